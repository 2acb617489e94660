/*
 * Scrambles and descrambles the texts, streams and files of older documents. DescrambleText picks
 * a scheme from the document version and the text length, while the substitution, shift, stream
 * and file routines are called on their own. Key material sits in one static state, filled from
 * the settings at its first use after a reload. The XOR schemes with fixed keys serve both
 * directions with the same code; the shifting and substituting ones take a direction flag. Missing
 * keys raise no error: the running-key, stream and file schemes log it and pass the data through,
 * while the short and long schemes still apply their computed constant.
 */
#include "framework/legacy/LegacyTextScramble.h"

#include "platform/Log.h"
#include "platform/Text8.h"
#include "System/Base/ZolSettings.h"

#include <QFile>

namespace {

const QString kKeySection = QStringLiteral("LegacyText");

constexpr char kFirstAlphabet[] = "Hq4Zm8Rv2Lc6Wn0Tb3Gx7Ky1Fs5Dp9Ja!Ue@Io#Ok$Yh%Bw^Cl&Ej*Mf(Ni)Pg_Qd+Sr=Vt|Xu\\Az";
constexpr char kSecondAlphabet[] = "Mt9Ar7Xe5Bw3Qq1Cy8Vu6Di4No2Ep0Wa)Fs(Kd*Gf&Tg^Hh%Jj$Ik#Zl@Lz!Ox\\Pc|Sv=Rb+Un_Ym";
constexpr int kAlphabetSize = 77;
static_assert(sizeof(kFirstAlphabet) == kAlphabetSize + 1 && sizeof(kSecondAlphabet) == kAlphabetSize + 1);
constexpr int kSubstituteMaxText = 80;
constexpr int kSubstituteMaxKey = 5;
constexpr int kShiftMaxText = 80;
constexpr int kLongKeyLength = 12;
constexpr int kFileKeyLength = 5;
constexpr qint64 kFilePlainHead = 150;
constexpr qint64 kFileBlock = 8192;

struct KeyState
{
    TLegacyTextKeys keys;
    bool loaded = false;
    QStringList logged;
};

KeyState& State()
{
    static KeyState state;
    return state;
}

QByteArray KeySetting(const QString& name)
{
    QString value;
    TZOLSettings::GetInstance().ReadString(kKeySection, name, value, false, QString());
    return vn::ToText8(value);
}

// Without initialized settings the keys stay at their defaults. RunningKey is taken only when it
// has exactly three parts that all parse; base 0 accepts hexadecimal, so "0x10,3,7" gives 16, 3
// and 7. The long keys are named LongKey10 to LongKey12 for the first table and LongKey20 to
// LongKey22 for the second.
TLegacyTextKeys ReadKeysFromSettings()
{
    TLegacyTextKeys keys;
    if (!TZOLSettings::IsInitialized())
        return keys;
    const QList<QByteArray> running = KeySetting(QStringLiteral("RunningKey")).split(',');
    if (running.size() == 3) {
        std::array<quint16, 3> numbers{};
        bool ok = true;
        for (int i = 0; i < 3 && ok; ++i)
            numbers[size_t(i)] = quint16(running[i].trimmed().toUInt(&ok, 0));
        if (ok)
            keys.RunningKey = numbers;
    }
    for (int n = 0; n < 9; ++n)
        keys.ShortKeys[size_t(n)] = KeySetting(QStringLiteral("ShortKey%1").arg(n));
    for (int table = 0; table < 2; ++table)
        for (int i = 0; i < 3; ++i)
            keys.LongKeys[size_t(table)][size_t(i)] = KeySetting(QStringLiteral("LongKey%1%2").arg(table + 1).arg(i));
    keys.StreamKey = KeySetting(QStringLiteral("StreamKey"));
    keys.FileKeyFill = KeySetting(QStringLiteral("FileKey"));
    return keys;
}

// Missing key material is logged once per file read.
void LogMissingKey(const QString& scheme)
{
    QStringList& logged = State().logged;
    if (logged.contains(scheme))
        return;
    logged << scheme;
    vn::LogLine(QStringLiteral("Older document text: no key material for the %1 scheme in the settings section "
                               "\"LegacyText\"; the text is left as it is")
                    .arg(scheme));
}

std::uint8_t Byte(const QByteArray& bytes, qsizetype index)
{
    return std::uint8_t(bytes.at(index));
}

QByteArray RunningKeyText(const QByteArray& text)
{
    const auto& material = LegacyTextKeys().RunningKey;
    if (!material) {
        LogMissingKey(QStringLiteral("running-key"));
        return text;
    }
    auto key = quint16((*material)[0]);
    QByteArray result = text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const std::uint8_t c = Byte(text, i);
        result[i] = char(c ^ std::uint8_t(key >> 8));
        // The key moves on with the input byte c, not the result, so a byte's decoding depends on
        // the scrambled bytes before it, and running the function twice does not restore the text.
        key = quint16(quint16(c + key) * (*material)[1] + (*material)[2]);
    }
    return result;
}

QByteArray ShortKeyText(const QByteArray& text, int version, int fieldNumber)
{
    const auto& keys = LegacyTextKeys().ShortKeys;
    // The key is chosen by text length and must have exactly that length; otherwise only the
    // constant is applied.
    const bool haveKey = text.size() < qsizetype(keys.size()) && keys[size_t(text.size())].size() == text.size();
    const QByteArray key = haveKey ? keys[size_t(text.size())] : QByteArray();
    // Only the low byte is kept: version 1104 and field 1 give 1104 + (11 ^ 0x55) = 1104 + 94 =
    // 1198, which becomes 174. A wrong field number therefore garbles the text.
    const auto constant = std::uint8_t(version + ((fieldNumber * 11) ^ 0x55));
    QByteArray result = text;
    for (qsizetype i = 0; i < text.size(); ++i)
        result[i] = char(Byte(text, i) ^ (haveKey ? Byte(key, i) : 0) ^ constant);
    return result;
}

QByteArray LongKeyText(const QByteArray& text, int version, int fieldNumber)
{
    // Versions above 501 use the first table and their own constant; 501 and below use the second.
    // Within a table the text length modulo 3 picks the key.
    const int table = version > 501 ? 0 : 1;
    const QByteArray& key = LegacyTextKeys().LongKeys[size_t(table)][size_t(text.size() % 3)];
    const bool haveKey = key.size() == kLongKeyLength;
    const auto constant = version > 501 ? std::uint8_t(version + ((fieldNumber * 19) ^ 0x5A))
                                        : std::uint8_t(version - ((fieldNumber * 17) ^ 0x55) - 1);
    QByteArray result = text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Positions count from 1, so the first byte meets key byte 1, and key byte 0 is first used
        // at the twelfth.
        const auto position = int(i + 1);
        const std::uint8_t keyByte = haveKey ? Byte(key, position % kLongKeyLength) : 0;
        result[i] = char(Byte(text, i) ^ std::uint8_t(position) ^ keyByte ^ constant);
    }
    return result;
}

// Positions are counted from 1 so that 0 can mean "not in the alphabet"; SubstituteText leaves
// such characters as they are.
int AlphabetPosition(const char* alphabet, QChar c)
{
    for (int p = 0; p < kAlphabetSize; ++p)
        if (c == QLatin1Char(alphabet[p]))
            return p + 1;
    return 0;
}

} // namespace

// The result is kept even when the settings were not yet initialized, so those default keys stay
// in use until ReloadLegacyTextKeys is called.
const TLegacyTextKeys& LegacyTextKeys()
{
    KeyState& state = State();
    if (!state.loaded) {
        state.keys = ReadKeysFromSettings();
        state.loaded = true;
    }
    return state.keys;
}

void ReloadLegacyTextKeys()
{
    State().loaded = false;
    State().logged.clear();
}

// Keys set here last until the next ReloadLegacyTextKeys. Since the TGloBufStream constructor
// calls that, set them after opening a document.
void SetLegacyTextKeys(const TLegacyTextKeys& keys)
{
    State().keys = keys;
    State().loaded = true;
    State().logged.clear();
}

QByteArray PositionScrambleText(const QByteArray& text)
{
    const auto n = int(text.size());
    QByteArray result = text;
    // The mask depends only on length and position, so a second pass restores the text. For a text
    // of 3 bytes the first mask is 3 + 1 + 1 + 33 = 38.
    for (int i = 1; i <= n; ++i)
        result[i - 1] = char(Byte(text, i - 1) ^ std::uint8_t(n + i + (i % 5) + 33));
    return result;
}

// The tests run from old to new and rely on that order: each range starts where the one above it
// ended. From 399 to 500 the length decides too, as texts of up to 8 bytes already use the short
// keys.
QByteArray DescrambleText(const QByteArray& text, int version, int fieldNumber)
{
    const auto n = text.size();
    if (version <= 318)
        return text;
    if (version <= 361)
        return PositionScrambleText(text);
    if (version <= 371)
        return RunningKeyText(text);
    if (version <= 398 || (version <= 500 && n > 8))
        return DecodeWithLegacyDecoder(text);
    if (n <= 8)
        return ShortKeyText(text, version, fieldNumber);
    return LongKeyText(text, version, fieldNumber);
}

// From version 501 on this picks the same function as DescrambleText; both are plain XOR, so one
// undoes the other.
QByteArray ScrambleText(const QByteArray& text, int version, int fieldNumber)
{
    if (version >= 501 && text.size() > 8)
        return LongKeyText(text, version, fieldNumber);
    return ShortKeyText(text, version, fieldNumber);
}

QString SubstituteText(const QString& text, bool encode, const QString& key)
{
    const QString usedKey = key.left(kSubstituteMaxKey);
    if (text.size() > kSubstituteMaxText || usedKey.isEmpty())
        return text;
    QString result = text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int keyCode = usedKey.at(i % usedKey.size()).unicode();
        if (encode) {
            if (const int p = AlphabetPosition(kFirstAlphabet, text.at(i)))
                result[i] = QLatin1Char(kSecondAlphabet[(keyCode + p) % kAlphabetSize]);
        } else if (const int p = AlphabetPosition(kSecondAlphabet, text.at(i))) {
            // Encoding "H" (position 1) with key "A" (65) takes index 66 of the second alphabet.
            // Decoding finds position 67 there and gets 67 - 65 - 1 = 1. When encoding wrapped
            // past the end, the result is below 1 and 77 is added back.
            int q = p - (keyCode % kAlphabetSize) - 1;
            if (q < 1)
                q += kAlphabetSize;
            result[i] = QLatin1Char(kFirstAlphabet[q - 1]);
        }
    }
    return result;
}

QByteArray ShiftScrambleText(const QByteArray& text, bool encode)
{
    if (text.size() > kShiftMaxText)
        return text;
    QByteArray result = text;
    for (int i = 1; i <= int(text.size()); ++i) {
        // The shift depends on the position alone, so encoding and decoding agree: position 14
        // gives 14 % 4 + 90 = 92. Sums wrap within the byte.
        const int shift = (i % (i / 7 + 2)) + 90;
        result[i - 1] = char(Byte(text, i - 1) + (encode ? shift : -shift));
    }
    return result;
}

QByteArray ScrambleStreamBytes(const QByteArray& source, bool encode)
{
    const QByteArray& key = LegacyTextKeys().StreamKey;
    if (key.size() != 4) {
        LogMissingKey(QStringLiteral("stream"));
        return source;
    }
    QByteArray result = source;
    for (qsizetype i = 0; i < source.size(); ++i) {
        // Positions count from 0 here, unlike in ShiftScrambleText, and the four key bytes take
        // turns as the base of the shift.
        const auto shift = int((i % (i / 19 + 2)) + Byte(key, i % 4));
        result[i] = char(Byte(source, i) + (encode ? shift : -shift));
    }
    return result;
}

// The first 150 bytes are copied plain, and a shorter source fails after the target has already
// been emptied. A key of fewer than five bytes is completed from the same positions of the fill
// key; with neither long enough, the whole file is copied unchanged.
bool CopyScrambledFile(const QString& sourceName, const QString& targetName, const QString& key)
{
    QByteArray fileKey = vn::ToText8(key.left(kFileKeyLength));
    const QByteArray& fill = LegacyTextKeys().FileKeyFill;
    const bool haveKey = fileKey.size() == kFileKeyLength || fill.size() == kFileKeyLength;
    if (!haveKey)
        LogMissingKey(QStringLiteral("file"));
    else
        fileKey += fill.mid(fileKey.size());
    QFile source(sourceName);
    QFile target(targetName);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray head = source.read(kFilePlainHead);
    if (head.size() < kFilePlainHead)
        return false;
    if (target.write(head) != head.size())
        return false;
    // The counter runs on across blocks and wraps from 255 to 0, so the result does not depend on
    // the block size. It starts at 1, so the first scrambled byte meets key byte 1.
    std::uint8_t counter = 1;
    for (;;) {
        QByteArray block = source.read(kFileBlock);
        if (haveKey)
            for (qsizetype i = 0; i < block.size(); ++i, ++counter)
                block[i] = char(Byte(block, i) ^ Byte(fileKey, counter % kFileKeyLength) ^ counter);
        if (target.write(block) != block.size())
            return false;
        if (block.size() < kFileBlock)
            break;
    }
    return source.error() == QFileDevice::NoError && target.flush();
}

bool StartLegacyDecoder(int version)
{
    // True for just those versions whose texts DescrambleText does not hand to
    // DecodeWithLegacyDecoder, whatever their length.
    return version < 372 || version > 500;
}

bool CheckLegacyDecoder(int)
{
    // Without a decoder window the check answers true, as the older program did.
    return true;
}

void ResetLegacyDecoder(int)
{
}

void StopLegacyDecoder()
{
}

QByteArray DecodeWithLegacyDecoder(const QByteArray& text)
{
    return text;
}
