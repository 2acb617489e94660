#pragma once

#include "System/Base/ZolGlobal.h"
#include "platform/Exception.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

// A group-file block that cannot be read: truncated, a count or length larger than the bytes left,
// or an unknown record kind. The text names the reader and the reason.
VN_DECLARE_EXCEPTION(EGroupReadError, Exception);
// A block that cannot be written (the stream refused the bytes).
VN_DECLARE_EXCEPTION(EGroupWriteError, Exception);

// Little-endian reader of the group's byte formats. Every read checks the bytes left first, so a
// damaged count or length is a load error, never a huge allocation or a silent misread. Texts are
// 8-bit (Windows-1252) on disk.
class TGroupReader
{
public:
    // `where` names the reader in error texts ("TAccountClass.LoadFromStream").
    TGroupReader(QIODevice& stream, QString where);

    uint8_t ReadByte();
    int16_t ReadInt16();
    int32_t ReadInt32();
    double ReadDouble();
    QByteArray ReadBytes(qint64 count);
    // A 32-bit length followed by that many bytes; a length of 0 or less reads as empty.
    QString ReadString();
    // A length byte followed by that many bytes (at most 255).
    QString ReadShortString();
    // A short string in a fixed field of 1 + `width` bytes.
    QString ReadFixedShortString(int width);
    // A text block: 32-bit length N, then N bytes of CR LF-ended lines and a closing zero byte.
    QStringList ReadTextBlock();

    // Reads Bytes when they are what comes next and answers true; otherwise reads nothing.
    bool SkipIfNext(const QByteArray& bytes);

    qint64 BytesLeft() const;
    QIODevice& Stream() const { return m_stream; }
    [[noreturn]] void Fail(const QString& reason) const;
    const QString& Where() const { return m_where; }
    void SetWhere(const QString& where) { m_where = where; }

private:
    friend class TGroupNesting;
    void Need(qint64 count, const char* what) const;
    // Count bytes into Into; fails as ReadBytes does.
    void ReadInto(char* into, qint64 count, const char* what);

    QIODevice& m_stream;
    QString m_where;
    int m_nesting = 0;
};

// Little-endian writer of the same formats; a stream that refuses bytes raises EGroupWriteError.
class TGroupWriter
{
public:
    explicit TGroupWriter(QIODevice& stream);

    void WriteByte(uint8_t value);
    void WriteInt16(int16_t value);
    void WriteInt32(int32_t value);
    void WriteDouble(double value);
    void WriteBytes(const QByteArray& bytes);
    void WriteString(const QString& text);
    // At most 255 bytes; longer texts are cut by bytes.
    void WriteShortString(const QString& text);
    // A length byte and exactly `width` bytes (zero-filled); the text is cut to `width` bytes.
    void WriteFixedShortString(const QString& text, int width);
    // The lines, each ended by CR LF, and a closing zero byte. A NUL, CR or LF inside a line could
    // not be read back (the reader would end the block or the line there): it is dropped, logged.
    void WriteTextBlock(const QStringList& lines);
    QIODevice& Stream() const { return m_stream; }

private:
    friend class TGroupNesting;
    QIODevice& m_stream;
    int m_nesting = 0;
};

// One level of records nested in one another (the nodes of the ownership tree), counted while a
// reader or writer works through it. A level deeper than MaxDepth fails like a damaged block
// (EGroupReadError) or refuses the save (EGroupWriteError), so reading and writing use one limit
// and the recursion stays within the stack.
class TGroupNesting
{
public:
    TGroupNesting(TGroupReader& reader, int maxDepth);
    TGroupNesting(TGroupWriter& writer, int maxDepth);
    ~TGroupNesting() { --m_depth; }
    TGroupNesting(const TGroupNesting&) = delete;
    TGroupNesting& operator=(const TGroupNesting&) = delete;

private:
    int& m_depth;
};

// Version texts of stored data ("2000.2" ... "2021.10") compare by their numbers: "2021.10" is
// later than "2021.9".
inline bool VersionAtLeast(const QString& version, const char* minimum)
{
    return CompareReleaseTexts(version, QLatin1String(minimum)) >= 0;
}
inline bool VersionLater(const QString& version, const char* than)
{
    return CompareReleaseTexts(version, QLatin1String(than)) > 0;
}

// The plain-stream forms of an object that writes itself to a TGroupWriter and reads itself from a
// TGroupReader; Where names the reader in error texts.
template <class T>
void SaveThroughGroupWriter(const T& object, QIODevice& stream)
{
    TGroupWriter w(stream);
    object.SaveToStream(w);
}
template <class T>
void LoadThroughGroupReader(T& object, QIODevice& stream, const QString& where)
{
    TGroupReader r(stream, where);
    object.LoadFromStream(r);
}
