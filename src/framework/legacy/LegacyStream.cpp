/*
 * Reads the items of older single-file documents and writes value records in the current format.
 * Most readers take the version the document was written in, which picks an item's width, number
 * format, code page and scrambling. They consume the stream strictly in order, so one item read at
 * the wrong width shifts all that follow. Short texts are descrambled as bytes first and turned
 * into characters afterwards. TGloBufStream opens the document, notes its date and read-only
 * state, and marks the shared text keys for a fresh read.
 */
#include "framework/legacy/LegacyStream.h"

#include "framework/GloClass.h"
#include "framework/legacy/LegacyTextScramble.h"
#include "platform/Text8.h"
#include "System/Base/DateRules.h"
#include "System/Base/DateTimeValue.h"
#include "System/Base/ZolDate.h"
#include "System/Base/storage/StorageMetaData.h"

#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Older documents kept their texts in the Norwegian DOS code page.
constexpr vn::CodePage kLegacyOemCodePage = vn::CodePage::Dos865;

vn::CodePage TextCodePage(int version)
{
    return version < 506 ? kLegacyOemCodePage : vn::CodePage::Windows1252;
}

// The bytes of a short text: the length byte and the characters, descrambled.
QByteArray ReadShortTextBytes(QIODevice& stream, int fieldNumber, int version)
{
    // The length byte is read first and counts bytes, not characters; descrambling needs the raw
    // bytes, so the code page conversion waits for the caller.
    const QByteArray text = ReadLegacyBytes(stream, ReadLegacyByte(stream));
    return version > 318 ? DescrambleText(text, version, fieldNumber) : text;
}

} // namespace

TGloBufStream::TGloBufStream(const QString& fileName, int bufferSize, int mode)
    : TFsBufStream(fileName, bufferSize, mode), m_metaData(std::make_unique<TStorageMetaData>())
{
    const QFileInfo info(fileName);
    if (info.exists()) {
        const TDateTime date = vn::FromQDateTime(info.lastModified());
        m_metaData->SetCreated(date);
        m_metaData->SetLastModified(date);
        m_readOnly = !(info.permissions() & QFileDevice::WriteOwner);
    }
    // Keys are read again at their first use after this, so a newly opened document sees changed
    // settings and may log missing keys anew.
    ReloadLegacyTextKeys();
}

// Defined here because the header only forward-declares TStorageMetaData, and the unique_ptr needs
// the complete type to delete it.
TGloBufStream::~TGloBufStream() = default;

bool TGloBufStream::IsOlderFileVersion() const
{
    return m_metaData->GetMetaData(QStringLiteral("FileVersion")) < GetGloClass().GetVersion();
}

std::uint8_t ReadLegacyByte(QIODevice& stream)
{
    return std::uint8_t(ReadLegacyBytes(stream, 1).at(0));
}

std::uint16_t ReadLegacyWord(QIODevice& stream)
{
    return qFromLittleEndian<quint16>(ReadLegacyBytes(stream, 2).constData());
}

std::uint32_t ReadFieldId(QIODevice& stream, int version)
{
    const auto stored = std::uint32_t(ReadLegacyInt32(stream));
    // The marker must be caught before the conversion, which would turn 0xFFFF0000 into 0xFF000000
    // and hide the end of the list.
    if (version >= 508 || stored == kLegacyListEndMarker)
        return stored;
    // Below 508 the field number has 8 bits: 0x00000305 is field 5, row 3, and becomes 0x00030005.
    // The old top byte is dropped.
    return (stored & 0xFFu) | (((stored >> 8) & 0xFFFFu) << 16);
}

int ReadVersionedSmall(QIODevice& stream, int version)
{
    return version > 507 ? ReadLegacyWord(stream) : ReadLegacyByte(stream);
}

int ReadCount8or16(QIODevice& stream, int version)
{
    // The limit differs from ReadVersionedSmall: versions 508 to 510 read a word there but a
    // single byte here.
    return version > 510 ? ReadLegacyWord(stream) : ReadLegacyByte(stream);
}

// Zero, infinities and NaN all give six zero bytes. For -3, frexp yields 0.75 and exponent 2, so
// the exponent byte is 130, the fraction 0.5 sets bit 38, and the last byte is 0x40 with the sign
// added, 0xC0.
QByteArray DoubleToReal48(double value)
{
    QByteArray bytes(6, '\0');
    if (value == 0 || !std::isfinite(value))
        return bytes;
    int exponent = 0;
    // value = m * 2^exponent with 0.5 <= |m| < 1; the stored form is 1.f * 2^(e - 129).
    const double m = std::frexp(std::fabs(value), &exponent);
    int stored = exponent - 1 + 129;
    quint64 mantissa = quint64(std::ldexp(m * 2.0 - 1.0, 39) + 0.5);
    if (mantissa >> 39) { // rounded up to the next power of two
        mantissa = 0;
        ++stored;
    }
    if (stored <= 0)
        return bytes; // too small for the format: zero
    if (stored > 255) { // too large: the largest magnitude
        stored = 255;
        mantissa = (quint64(1) << 39) - 1;
    }
    bytes[0] = char(stored);
    for (int i = 0; i < 5; ++i)
        bytes[1 + i] = char((mantissa >> (8 * i)) & 0xFF);
    if (value < 0)
        bytes[5] = char(uint8_t(bytes[5]) | 0x80);
    return bytes;
}

double Real48ToDouble(const QByteArray& bytes)
{
    if (bytes.size() != 6 || uint8_t(bytes[0]) == 0)
        return 0;
    quint64 mantissa = 0;
    for (int i = 4; i >= 0; --i)
        mantissa = (mantissa << 8) | uint8_t(bytes[1 + i]);
    // Bit 39 is the sign and has to be taken out before the lower 39 bits count as the fraction.
    const bool negative = (mantissa >> 39) & 1;
    mantissa &= (quint64(1) << 39) - 1;
    const double value = std::ldexp(1.0 + std::ldexp(double(mantissa), -39), int(uint8_t(bytes[0])) - 129);
    return negative ? -value : value;
}

double ReadLegacyReal(QIODevice& stream, int version)
{
    const int length = ReadLegacyByte(stream);
    if (length == 0)
        return 0.0;
    // A longer item than the value's size is read whole, and only the value's bytes are used.
    const QByteArray bytes = ReadLegacyBytes(stream, length);
    // Padding or cutting to six bytes is needed because Real48ToDouble answers 0 for any other
    // size.
    if (version < 394)
        return Real48ToDouble(bytes.leftJustified(6, '\0', true));
    char value[8] = {};
    std::memcpy(value, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), 8)));
    return qFromLittleEndian<double>(value);
}

QString ReadLegacyText(QIODevice& stream, int fieldNumber, int version)
{
    return vn::FromText8(ReadShortTextBytes(stream, fieldNumber, version), TextCodePage(version));
}

QString ReadLegacyMemo(QIODevice& stream, int version)
{
    const qint64 length = version > 513 ? qint64(ReadLegacyInt32(stream)) : qint64(ReadLegacyWord(stream));
    // A negative 32-bit count is treated like zero: an empty text, with no further bytes read.
    if (length <= 0)
        return QString();
    return vn::FromText8(ReadLegacyBytes(stream, length), TextCodePage(version));
}

TLegacyDate ReadLegacyDate(QIODevice& stream, int fieldNumber, int version)
{
    if (version >= 504)
        return TLegacyDate::FromStored(ReadLegacyBytes(stream, TLegacyDate::kStoredSize));
    const QString text = ReadLegacyText(stream, fieldNumber, version);
    TZolDate date;
    if (!GetDateRules().ParseDate(date, text) || !date.IsValid())
        return TLegacyDate();
    return TLegacyDate{std::uint16_t(date.GetYear()), date.Month, date.Day};
}

std::uint8_t ReadLegacyToggle(QIODevice& stream, int fieldNumber, int version)
{
    if (version >= 507)
        return ReadLegacyByte(stream);
    const QString text = ReadLegacyText(stream, fieldNumber, version);
    // An empty text also counts as on, since all_of is true for an empty range.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' '; }) ? 1 : 0;
}

QString ReadHeaderBlock(QIODevice& stream, int version)
{
    const int size = version >= 777 ? 19 : version < 512 ? 5 : 16;
    const QByteArray block = ReadLegacyBytes(stream, size);
    // The block is read whole to keep the stream aligned, and the length byte is limited to what
    // fits: a 5-byte block claiming 9 characters gives 4.
    const int length = std::min(int(std::uint8_t(block.at(0))), size - 1);
    return vn::FromText8(block.mid(1, length), TextCodePage(version));
}

std::uint8_t AttributeMask(int version)
{
    // 0x17 leaves out bit 3, so that bit is ignored in records up to version 400.
    return version <= 400 ? 0x17 : 0x1F;
}

// The other writers all end here, so a short write raises the same error as a failed one; an empty
// array writes nothing.
void TLegacyWriter::WriteBytes(const QByteArray& bytes)
{
    if (!bytes.isEmpty() && m_stream.write(bytes) != bytes.size())
        throw EBufStream(QStringLiteral("TLegacyWriter.Write: %1").arg(m_stream.errorString()), 101);
}

void TLegacyWriter::WriteByte(std::uint8_t value)
{
    WriteBytes(QByteArray(1, char(value)));
}

void TLegacyWriter::WriteWord(std::uint16_t value)
{
    char bytes[2];
    qToLittleEndian<quint16>(value, bytes);
    WriteBytes(QByteArray(bytes, 2));
}

void TLegacyWriter::WriteInt32(std::int32_t value)
{
    WriteUInt32(std::uint32_t(value));
}

void TLegacyWriter::WriteUInt32(std::uint32_t value)
{
    char bytes[4];
    qToLittleEndian<quint32>(value, bytes);
    WriteBytes(QByteArray(bytes, 4));
}

void TLegacyWriter::WriteDouble(double value)
{
    char bytes[8];
    qToLittleEndian<double>(value, bytes);
    WriteBytes(QByteArray(bytes, 8));
}
