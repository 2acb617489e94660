#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The binary form in which the rich-text editor keeps its objects on the clipboard and in its
// undo steps: little-endian integers, one byte per boolean, strings as a 32-bit byte count
// followed by their UTF-8 bytes.
class TRichTextStreamWriter
{
public:
    void WriteString(const QString& text);
    void WriteBool(bool value) { m_bytes.append(char(value ? 1 : 0)); }
    void WriteByte(std::uint8_t value) { m_bytes.append(char(value)); }
    void WriteWord(std::uint16_t value);
    void WriteInt(std::int32_t value);
    const QByteArray& Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Reads what the writer wrote; a stream that ends early, or a string longer than what is left,
// raises EInOutError, so a damaged clipboard never yields half an object.
class TRichTextStreamReader
{
public:
    explicit TRichTextStreamReader(const QByteArray& bytes) : m_bytes(bytes) {}

    QString ReadString();
    bool ReadBool() { return ReadByte() != 0; }
    std::uint8_t ReadByte();
    std::uint16_t ReadWord();
    std::int32_t ReadInt();
    bool AtEnd() const { return m_pos >= m_bytes.size(); }

private:
    void Need(qsizetype count) const;

    QByteArray m_bytes;
    qsizetype m_pos = 0;
};
