/*
 * Writes and reads the editor's objects as a plain byte sequence without tags or type marks, so a
 * reader must ask for the values in exactly the order they were written. The reader's calls all
 * pass through Need before they touch the bytes.
 */
#include "docgen/RichTextStream.h"

#include "platform/Exception.h"

void TRichTextStreamWriter::WriteString(const QString& text)
{
    // The count is in bytes, not characters: "é" is written as 2 and two bytes.
    const QByteArray utf8 = text.toUtf8();
    WriteInt(std::int32_t(utf8.size()));
    m_bytes.append(utf8);
}

void TRichTextStreamWriter::WriteWord(std::uint16_t value)
{
    m_bytes.append(char(value & 0xFF));
    m_bytes.append(char(value >> 8));
}

void TRichTextStreamWriter::WriteInt(std::int32_t value)
{
    const auto bits = std::uint32_t(value);
    for (int shift = 0; shift < 32; shift += 8)
        m_bytes.append(char((bits >> shift) & 0xFF));
}

void TRichTextStreamReader::Need(qsizetype count) const
{
    // Comparing with what is left avoids an overflow of position plus count; a negative count
    // comes from a damaged string length.
    if (count < 0 || m_bytes.size() - m_pos < count)
        throw EInOutError(QStringLiteral("TRichTextStreamReader: the stream ends early"));
}

std::uint8_t TRichTextStreamReader::ReadByte()
{
    Need(1);
    return std::uint8_t(m_bytes.at(m_pos++));
}

std::uint16_t TRichTextStreamReader::ReadWord()
{
    const std::uint16_t low = ReadByte();
    // The low byte is read in a statement of its own, since the operands of | have no fixed order
    // of evaluation.
    return std::uint16_t(low | (std::uint16_t(ReadByte()) << 8));
}

std::int32_t TRichTextStreamReader::ReadInt()
{
    std::uint32_t bits = 0;
    for (int shift = 0; shift < 32; shift += 8)
        bits |= std::uint32_t(ReadByte()) << shift;
    return std::int32_t(bits);
}

QString TRichTextStreamReader::ReadString()
{
    const std::int32_t count = ReadInt();
    Need(count);
    const QString text = QString::fromUtf8(m_bytes.constData() + m_pos, count);
    m_pos += count;
    return text;
}
