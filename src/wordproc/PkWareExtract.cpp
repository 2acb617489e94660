/*
 * Unpacks one part that stands behind a seven-byte mark, either by copying it or by decoding the
 * implode format. Extract opens the target file and calls Unpack, which recognises the head, reads
 * the size and then copies or runs Explode with callbacks bound to the two devices. The decoder
 * takes input in blocks, uses the bits lowest first and puts each decoded byte into a window that
 * is both the output buffer and the dictionary for copies. Exhausted input travels as a
 * PkInputEnded exception, which Run turns into a result code.
 */
#include "wordproc/PkWareExtract.h"

#include <QFile>
#include <QtEndian>

#include <array>
#include <vector>

namespace {

constexpr int kPkInputBlock = 2048;
constexpr int kPkOutputBlock = 4096;
constexpr int kPkMaxBits = 13;
constexpr int kPkEndCode = 519;

// A canonical prefix code given by the bit length of each symbol, read with the bits inverted as
// the format stores them.
struct PkHuffman
{
    // count[n] is the number of symbols whose code has n bits; symbol lists the symbols by code
    // length and, within one length, by value.
    std::array<short, kPkMaxBits + 1> count{};
    std::vector<short> symbol;
};

// The code lengths in the format's compact form: each byte holds a repeat count (high nibble + 1)
// and a length (low nibble).
PkHuffman PkBuildHuffman(std::initializer_list<unsigned char> compact)
{
    std::vector<int> lengths;
    for (unsigned char packed : compact) {
        // A byte of 0x23 stands for three symbols in a row with a length of 3 bits.
        const int repeat = (packed >> 4) + 1;
        for (int i = 0; i < repeat; ++i)
            lengths.push_back(packed & 15);
    }
    PkHuffman code;
    code.symbol.resize(lengths.size());
    for (int length : lengths)
        ++code.count[size_t(length)];
    std::array<short, kPkMaxBits + 1> offsets{};
    // offsets[n] is the place in symbol where the codes of n bits begin. With one code of 2 bits
    // and three of 3 bits, those of 3 bits begin at 1 and those of 4 bits at 4.
    for (int len = 1; len < kPkMaxBits; ++len)
        offsets[size_t(len + 1)] = short(offsets[size_t(len)] + code.count[size_t(len)]);
    // Taking the symbols in rising order keeps those of equal length sorted, which a canonical
    // code relies on. Length 0 means that the symbol has no code.
    for (size_t s = 0; s < lengths.size(); ++s) {
        if (lengths[s] != 0)
            code.symbol[size_t(offsets[size_t(lengths[s])]++)] = short(s);
    }
    return code;
}

const PkHuffman& PkLiteralCode()
{
    static const PkHuffman code = PkBuildHuffman(
        {11, 124, 8, 7, 28, 7, 188, 13, 76, 4, 10, 8, 12, 10, 12, 10, 8, 23, 8, 9, 7, 6, 7, 8, 7, 6, 55, 8, 23, 24,
         12, 11, 7, 9, 11, 12, 6, 7, 22, 5, 7, 24, 6, 11, 9, 6, 7, 22, 7, 11, 38, 7, 9, 8, 25, 11, 8, 11, 9, 12, 8, 12,
         5, 38, 5, 38, 5, 11, 7, 5, 6, 21, 6, 10, 53, 8, 7, 24, 10, 27, 44, 253, 253, 253, 252, 252, 252, 13, 12, 45,
         12, 45, 12, 61, 12, 45, 44, 173});
    return code;
}

const PkHuffman& PkLengthCode()
{
    static const PkHuffman code = PkBuildHuffman({2, 35, 36, 53, 38, 23});
    return code;
}

const PkHuffman& PkDistanceCode()
{
    static const PkHuffman code = PkBuildHuffman({2, 20, 53, 230, 247, 151, 248});
    return code;
}

// Raised inside the decoder when the input is done.
struct PkInputEnded
{
};

// One decoding run: the input block, the bit buffer and the sliding output window.
class PkExploder
{
public:
    PkExploder(const TPKWareExtract::TReadBlock& read, const TPKWareExtract::TWriteBlock& write)
        : m_read(read), m_write(write), m_input(kPkInputBlock), m_window(kPkOutputBlock)
    {
    }

    int Run();

private:
    int Bits(int need);
    int Decode(const PkHuffman& code);
    void Refill();
    void Put(unsigned char byte);
    bool Flush();
    int DecodeLength();
    bool Copy(int distance, int length);

    // Both callbacks are held by reference and must outlive the exploder.
    const TPKWareExtract::TReadBlock& m_read;
    const TPKWareExtract::TWriteBlock& m_write;
    std::vector<char> m_input;
    int m_inputSize = 0;
    int m_inputPos = 0;
    // Bits taken from the input but not yet used, lowest first; after a successful call of Bits
    // fewer than 8 are left.
    int m_bitBuffer = 0;
    int m_bitCount = 0;
    std::vector<unsigned char> m_window;
    int m_next = 0;
    // True until the window has been flushed once; until then a copy may not reach back past its
    // start.
    bool m_first = true;
    bool m_writeFailed = false;
};

void PkExploder::Refill()
{
    m_inputSize = m_read(m_input.data(), kPkInputBlock);
    m_inputPos = 0;
    if (m_inputSize <= 0)
        throw PkInputEnded();
}

int PkExploder::Bits(int need)
{
    // With an empty buffer, need 3 and an input byte of 0x0D, the result is 5, and the value 1
    // stays in the buffer with 5 bits left.
    int value = m_bitBuffer;
    while (m_bitCount < need) {
        if (m_inputPos == m_inputSize)
            Refill();
        value |= int(static_cast<unsigned char>(m_input[size_t(m_inputPos++)])) << m_bitCount;
        m_bitCount += 8;
    }
    m_bitBuffer = value >> need;
    m_bitCount -= need;
    return value & ((1 << need) - 1);
}

int PkExploder::Decode(const PkHuffman& code)
{
    // first is the lowest code of the current length and index the place of its symbol. With one
    // code of 1 bit and two of 2 bits, the inverted bits 1, 0 miss at length 1; at length 2 value
    // and first are both 2 and index is 1, so symbol[1] is the answer.
    int value = 0;
    int first = 0;
    int index = 0;
    for (int len = 1; len <= kPkMaxBits; ++len) {
        value |= Bits(1) ^ 1;
        const int count = code.count[size_t(len)];
        if (value < first + count)
            return code.symbol[size_t(index + (value - first))];
        index += count;
        first = (first + count) << 1;
        value <<= 1;
    }
    // No code of up to 13 bits fits. The callers test only for a negative value.
    return -9;
}

bool PkExploder::Flush()
{
    if (m_next == 0)
        return true;
    if (!m_write(reinterpret_cast<const char*>(m_window.data()), m_next))
        m_writeFailed = true;
    // Only the position goes back; the bytes stay in the window, where later copies still find
    // them.
    m_next = 0;
    m_first = false;
    return !m_writeFailed;
}

void PkExploder::Put(unsigned char byte)
{
    m_window[size_t(m_next++)] = byte;
    // Writing a full window at once keeps m_next a valid index for the next byte. A failed write
    // shows only in m_writeFailed, which the callers test.
    if (m_next == kPkOutputBlock)
        Flush();
}

// The length of a copy; kPkEndCode - 1 + 2 = 519 marks the end. Input that ends while the extra
// bits of the longest length are read still ends normally when what was read is the end code.
int PkExploder::DecodeLength()
{
    // Symbol 10 has base 16 and 3 extra bits, so it covers the lengths 16 to 23; symbol 11 goes on
    // from 24.
    static constexpr std::array<short, 16> base = {3, 2, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};
    static constexpr std::array<char, 16> extra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    const int symbol = Decode(PkLengthCode());
    if (symbol < 0)
        return symbol;
    const int count = extra[size_t(symbol)];
    int value = 0;
    for (int i = 0; i < count; ++i) {
        try {
            // Reading one bit at a time tells the handler below how many of the extra bits
            // arrived.
            value |= Bits(1) << i;
        } catch (const PkInputEnded&) {
            // The end code's extra bits are all ones; the part that arrived decides.
            if (symbol == 15 && value == (1 << i) - 1)
                return kPkEndCode;
            throw;
        }
    }
    return base[size_t(symbol)] + value;
}

bool PkExploder::Copy(int distance, int length)
{
    // Going byte by byte lets a copy overlap its own output: distance 1 and length 5 repeat the
    // last byte five times. The source position is worked out anew for each byte, because Put may
    // set m_next back to 0.
    while (length-- > 0) {
        int from = m_next - distance;
        // Before the first flush nothing lies behind the start of the window.
        if (from < 0) {
            if (m_first)
                return false;
            // The byte is left over from the previous round of the window: with m_next 10 and
            // distance 30, -20 becomes 4076.
            from += kPkOutputBlock;
        }
        Put(m_window[size_t(from)]);
        if (m_writeFailed)
            return false;
    }
    return true;
}

int PkExploder::Run()
{
    int literalMode = 0;
    int dictionaryBits = 0;
    try {
        // The first read does not go through Refill, because a very short input has a result of
        // its own.
        m_inputSize = m_read(m_input.data(), kPkInputBlock);
        if (m_inputSize <= 4)
            return 3;
        literalMode = Bits(8);
        dictionaryBits = Bits(8);
    } catch (const PkInputEnded&) {
        return 3;
    }
    if (literalMode > 1)
        return 2;
    if (dictionaryBits < 4 || dictionaryBits > 6)
        return 1;
    try {
        for (;;) {
            // A 1 bit announces a length and a distance, a 0 bit a single literal byte.
            if (Bits(1)) {
                const int length = DecodeLength();
                if (length == kPkEndCode)
                    break;
                if (length < 0)
                    return 4;
                const int symbol = Decode(PkDistanceCode());
                if (symbol < 0)
                    return 4;
                // Copies of two bytes take 2 low bits whatever the dictionary size. Otherwise,
                // with 4 dictionary bits, symbol 3 and low bits 5 give the distance (3 << 4) + 5 +
                // 1 = 54.
                const int lowBits = length == 2 ? 2 : dictionaryBits;
                const int distance = ((symbol << lowBits) + Bits(lowBits)) + 1;
                if (distance <= 0 || !Copy(distance, length))
                    return m_writeFailed ? 4 : 4;
            } else {
                const int symbol = literalMode ? Decode(PkLiteralCode()) : Bits(8);
                if (symbol < 0)
                    return 4;
                Put(static_cast<unsigned char>(symbol));
            }
            if (m_writeFailed)
                return 4;
        }
    } catch (const PkInputEnded&) {
        // What was decoded before the input broke off still goes to the target, although the
        // result reports the failure.
        Flush();
        return 4;
    }
    Flush();
    return m_writeFailed ? 4 : 0;
}

// A known head: the value that fills its bytes 2 to 5, whether the data is imploded, and how many
// bytes lie between the head and the size.
struct PkHead
{
    unsigned char mark;
    bool imploded;
    int skip;
};

constexpr std::array<PkHead, 4> kPkHeads = {{{0xC8, false, 2}, {0xC9, true, 2}, {0xE1, false, 13}, {0xE2, true, 13}}};

const PkHead* PkMatchHead(const QByteArray& head)
{
    // at() needs a valid index, so the head must hold seven bytes; Unpack checks that before the
    // call.
    const auto byte = [&](int i) { return static_cast<unsigned char>(head.at(i)); };
    if (byte(0) != 6 || byte(1) != 0x5B || byte(6) != 0x5D)
        return nullptr;
    for (const PkHead& known : kPkHeads) {
        if (byte(2) == known.mark && byte(3) == known.mark && byte(4) == known.mark && byte(5) == known.mark)
            return &known;
    }
    return nullptr;
}

int PkCopyStored(QIODevice& source, QIODevice& target, qint64 size)
{
    // The whole part is read before anything is written, so a source that is too short leaves the
    // target as it was.
    const QByteArray data = source.read(size);
    if (data.size() != size || target.write(data) != size)
        return 101;
    return 0;
}

} // namespace

int TPKWareExtract::Explode(const TReadBlock& read, const TWriteBlock& write)
{
    PkExploder exploder(read, write);
    return exploder.Run();
}

int TPKWareExtract::Unpack(QIODevice& source, QIODevice& target)
{
    // Kept so that the source can be put back where it stood when the head is cut short or
    // unknown.
    const qint64 start = source.pos();
    const QByteArray head = source.read(7);
    if (head.size() < 7) {
        source.seek(start);
        return 100;
    }
    const PkHead* known = PkMatchHead(head);
    if (!known) {
        source.seek(start);
        return 0;
    }
    const QByteArray skipped = source.read(known->skip);
    qint32 size = 0;
    if (skipped.size() != known->skip || source.read(reinterpret_cast<char*>(&size), 4) != 4) {
        source.seek(start);
        return 100;
    }
    size = qFromLittleEndian(size);
    // An empty part counts as done: the source stays behind the size field and nothing is written.
    if (size <= 0)
        return 0;
    target.seek(0);
    if (!known->imploded)
        return PkCopyStored(source, target, size);
    // Caps the input at the size from the head, so the decoder never reads into what follows the
    // part. When nothing is left, or the source fails, the callback answers 0, which the decoder
    // takes as the end of the input.
    qint64 left = size;
    const TReadBlock read = [&](char* buffer, int wanted) {
        const qint64 take = std::min<qint64>(wanted, left);
        const qint64 got = take > 0 ? source.read(buffer, take) : 0;
        left -= std::max<qint64>(got, 0);
        return int(std::max<qint64>(got, 0));
    };
    const TWriteBlock write = [&](const char* buffer, int count) { return target.write(buffer, count) == count; };
    return Explode(read, write);
}

int TPKWareExtract::Extract(QIODevice& source, const QString& targetFile)
{
    try {
        QFile target(targetFile);
        if (!target.open(QIODevice::ReadWrite | QIODevice::Truncate))
            return 101;
        // A result other than 0 does not remove the target file; it keeps whatever was written
        // before the failure.
        const int result = Unpack(source, target);
        target.close();
        return result;
    } catch (const std::exception&) {
        return 101;
    }
}
