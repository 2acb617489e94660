/*
 * Reads and writes the group's binary blocks on a QIODevice. Numbers are read through ReadInto and
 * byte runs through ReadBytes; both compare the wanted count with BytesLeft before they touch the
 * stream and raise EGroupReadError through Fail. On the writing side everything ends in
 * WriteBytes, which raises EGroupWriteError. The values carry no type marks, so a block must be
 * read with the calls that match those that wrote it, in the same order. TGroupNesting keeps its
 * level count in the reader or writer it is given.
 */
#include "group/GroupStream.h"

#include "platform/Log.h"
#include "platform/Text8.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

using vn::FromText8;
using vn::ToText8;

// ---------------------------------------------------------------------------------------------

TGroupReader::TGroupReader(QIODevice& stream, QString where) : m_stream(stream), m_where(std::move(where))
{
}

qint64 TGroupReader::BytesLeft() const
{
    // A sequential device has no size or position to subtract, so only the bytes that have already
    // arrived count.
    if (m_stream.isSequential())
        return m_stream.bytesAvailable();
    return m_stream.size() - m_stream.pos();
}

bool TGroupReader::SkipIfNext(const QByteArray& bytes)
{
    // Peeking leaves the position alone, so after a mismatch the next read still starts at the
    // same byte.
    if (BytesLeft() < bytes.size() || m_stream.peek(bytes.size()) != bytes)
        return false;
    ReadBytes(bytes.size());
    return true;
}

void TGroupReader::Fail(const QString& reason) const
{
    throw EGroupReadError(m_where + QStringLiteral(": ") + reason);
}

void TGroupReader::Need(qint64 count, const char* what) const
{
    // A negative count is refused explicitly, since the comparison with the bytes left would let
    // it through.
    if (count < 0 || count > BytesLeft())
        Fail(QStringLiteral("%1 needs %2 bytes, only %3 left").arg(QLatin1String(what)).arg(count).arg(BytesLeft()));
}

QByteArray TGroupReader::ReadBytes(qint64 count)
{
    Need(count, "data");
    QByteArray bytes = m_stream.read(count);
    if (bytes.size() != count)
        Fail(QStringLiteral("the stream ended early"));
    return bytes;
}

uint8_t TGroupReader::ReadByte()
{
    char byte = 0;
    ReadInto(&byte, 1, "byte");
    return uint8_t(byte);
}

int16_t TGroupReader::ReadInt16()
{
    char raw[2];
    ReadInto(raw, sizeof raw, "16-bit integer");
    return qFromLittleEndian<int16_t>(raw);
}

int32_t TGroupReader::ReadInt32()
{
    char raw[4];
    ReadInto(raw, sizeof raw, "32-bit integer");
    return qFromLittleEndian<int32_t>(raw);
}

double TGroupReader::ReadDouble()
{
    char raw[8];
    ReadInto(raw, sizeof raw, "double");
    // The byte order is settled on an integer, and memcpy then carries the bits into the double
    // unchanged.
    const quint64 bits = qFromLittleEndian<quint64>(raw);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void TGroupReader::ReadInto(char* into, qint64 count, const char* what)
{
    // A group file holds a few numbers for each of hundreds of thousands of accounts: they are
    // read in place, without a byte array made and freed for each.
    Need(count, what);
    if (m_stream.read(into, count) != count)
        Fail(QStringLiteral("the stream ended early"));
}

QString TGroupReader::ReadString()
{
    const int32_t length = ReadInt32();
    if (length <= 0)
        return {};
    Need(length, "string");
    return FromText8(ReadBytes(length));
}

QString TGroupReader::ReadShortString()
{
    const int length = ReadByte();
    Need(length, "short string");
    return FromText8(ReadBytes(length));
}

QString TGroupReader::ReadFixedShortString(int width)
{
    // The whole field is consumed whatever the length byte says, so the next field starts in the
    // right place: with width 10 and length 3, 11 bytes are read and 3 kept. A length byte above
    // the width is capped to it.
    Need(1 + width, "short string field");
    const int length = ReadByte();
    const QByteArray field = ReadBytes(width);
    return FromText8(field.left(qMin(length, width)));
}

QStringList TGroupReader::ReadTextBlock()
{
    const int32_t length = ReadInt32();
    if (length <= 0)
        return {};
    Need(length, "text block");
    QByteArray bytes = ReadBytes(length);
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    // Lines end with CR LF; a lone CR or LF also ends a line, as the writer's list reader did.
    QStringList lines;
    QByteArray line;
    // "A" CR LF CR LF "B" gives three lines: "A", an empty one and "B".
    for (int i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines << FromText8(line);
            line.clear();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            line.append(c);
        }
    }
    // A last line without an ending is kept, while a block that ends with CR LF gets no extra
    // empty line.
    if (!line.isEmpty())
        lines << FromText8(line);
    return lines;
}

// ---------------------------------------------------------------------------------------------

TGroupWriter::TGroupWriter(QIODevice& stream) : m_stream(stream) {}

void TGroupWriter::WriteBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    if (m_stream.write(bytes) != bytes.size())
        throw EGroupWriteError(QStringLiteral("TGroupWriter.WriteBytes: ") + m_stream.errorString());
}

void TGroupWriter::WriteByte(uint8_t value)
{
    WriteBytes(QByteArray(1, char(value)));
}

void TGroupWriter::WriteInt16(int16_t value)
{
    char buf[2];
    qToLittleEndian(value, buf);
    WriteBytes(QByteArray(buf, 2));
}

void TGroupWriter::WriteInt32(int32_t value)
{
    char buf[4];
    qToLittleEndian(value, buf);
    WriteBytes(QByteArray(buf, 4));
}

void TGroupWriter::WriteDouble(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    char buf[8];
    qToLittleEndian(bits, buf);
    WriteBytes(QByteArray(buf, 8));
}

void TGroupWriter::WriteString(const QString& text)
{
    const QByteArray bytes = ToText8(text);
    // The length counts the converted bytes, which is what ReadString takes from the stream.
    WriteInt32(int32_t(bytes.size()));
    WriteBytes(bytes);
}

void TGroupWriter::WriteShortString(const QString& text)
{
    // The cut comes before the length is written, because one byte cannot express more than 255.
    const QByteArray bytes = ToText8(text).left(255);
    WriteByte(uint8_t(bytes.size()));
    WriteBytes(bytes);
}

void TGroupWriter::WriteFixedShortString(const QString& text, int width)
{
    // The length written is that of the cut text, and the zero filling is not counted in it. The
    // width must not exceed 255, or the length may not fit its byte.
    QByteArray bytes = ToText8(text).left(width);
    WriteByte(uint8_t(bytes.size()));
    bytes.append(QByteArray(width - bytes.size(), '\0'));
    WriteBytes(bytes);
}

namespace {

// A line of a text block as the reader gets it back: the block ends at its first NUL and a line
// at any CR or LF, so a line that holds one loses them here rather than the record its later
// fields.
QByteArray TextBlockLine(const QString& line)
{
    QByteArray bytes = ToText8(line);
    const auto unreadable = [](char c) { return c == '\0' || c == '\r' || c == '\n'; };
    if (std::none_of(bytes.cbegin(), bytes.cend(), unreadable))
        return bytes;
    bytes.removeIf(unreadable);
    vn::LogLine(QStringLiteral("TGroupWriter.WriteTextBlock: NUL, CR and LF characters dropped from the text \"%1\"")
                    .arg(FromText8(bytes)));
    return bytes;
}

} // namespace

void TGroupWriter::WriteTextBlock(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += TextBlockLine(line);
        bytes += "\r\n";
    }
    // The zero byte counts in the length: the lines "a" and "bc" give 3 + 4 + 1 = 8. An empty list
    // still writes length 1 and the zero byte, which reads back as no lines.
    bytes.append('\0');
    WriteInt32(int32_t(bytes.size()));
    WriteBytes(bytes);
}

// ---------------------------------------------------------------------------------------------

TGroupNesting::TGroupNesting(TGroupReader& reader, int maxDepth) : m_depth(reader.m_nesting)
{
    // The check precedes the increment because no destructor runs for an object whose constructor
    // threw, and the count would stay one too high. With maxDepth 3, depths 0, 1 and 2 are
    // accepted and a fourth nested level fails.
    if (m_depth >= maxDepth)
        reader.Fail(QStringLiteral("records nested more than %1 levels deep").arg(maxDepth));
    ++m_depth;
}

TGroupNesting::TGroupNesting(TGroupWriter& writer, int maxDepth) : m_depth(writer.m_nesting)
{
    if (m_depth >= maxDepth)
        throw EGroupWriteError(QStringLiteral("TGroupWriter: records nested more than %1 levels deep").arg(maxDepth));
    ++m_depth;
}
