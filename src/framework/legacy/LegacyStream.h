#pragma once

#include "framework/BufStream.h"
#include "framework/legacy/LegacyDate.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <memory>

class TStorageMetaData;

// The data format ("SeVer") this program writes into single-file documents.
constexpr int kLegacyWriteVersion = 1104;
// The id that ends the rows of a list field: row 65535, field 0. It is never converted.
constexpr std::uint32_t kLegacyListEndMarker = 0xFFFF0000u;

// A buffered read stream on a single-file document with the metadata a zip document would carry
// in its comment: the file's date as Created and LastModified, and later the "SeVer" and
// "FileVersion" of its header.
class TGloBufStream : public TFsBufStream
{
public:
    // Looks the file up first for its date and read-only attribute; a file that is not there
    // still goes on to the open, which raises the stream's error.
    TGloBufStream(const QString& fileName, int bufferSize, int mode);
    ~TGloBufStream() override;

    TStorageMetaData& MetaData() { return *m_metaData; }
    bool ReadOnly() const { return m_readOnly; }
    // The file's "FileVersion" compares below the program's version as text.
    bool IsOlderFileVersion() const;

private:
    std::unique_ptr<TStorageMetaData> m_metaData;
    bool m_readOnly = false;
};

// ---- readers of one item written by framework version `version` ----
// Each raises the stream's read error (EInOutError, ReadLegacyBytes) when the stream ends first.
// Lengths read from the file are checked against the bytes left before anything is reserved, so
// a damaged length fails at once.

std::uint8_t ReadLegacyByte(QIODevice& stream);
std::uint16_t ReadLegacyWord(QIODevice& stream);
// Field id; before 508 the row moves from bits 8-23 to bits 16-31 (the end marker stays).
std::uint32_t ReadFieldId(QIODevice& stream, int version);
// 16-bit above 507, else 8-bit.
int ReadVersionedSmall(QIODevice& stream, int version);
// 16-bit above 510, else 8-bit.
int ReadCount8or16(QIODevice& stream, int version);
// One length byte, then that many bytes of a 48-bit real (before 394) or a double.
double ReadLegacyReal(QIODevice& stream, int version);
// A short text, descrambled after 318 and from the OEM code page before 506.
QString ReadLegacyText(QIODevice& stream, int fieldNumber, int version);
// A long text: a 32-bit count after 513, else 16-bit; then the characters.
QString ReadLegacyMemo(QIODevice& stream, int version);
// Before 504 a short text read with the date rules (no date when they cannot read it).
TLegacyDate ReadLegacyDate(QIODevice& stream, int fieldNumber, int version);
// Before 507 a short text, on when it holds nothing but blanks; else one byte.
std::uint8_t ReadLegacyToggle(QIODevice& stream, int fieldNumber, int version);
// The name in a header block of 19 (from 777), 16 or 5 (before 512) bytes.
QString ReadHeaderBlock(QIODevice& stream, int version);
// The mask of a value record's attribute byte: 0x17 up to 400, 0x1F after.
std::uint8_t AttributeMask(int version);

// The 6-byte real of the older compilers (exponent byte with bias 129, 0 meaning zero; 39 bits of
// mantissa; the sign in the highest bit of the last byte).
QByteArray DoubleToReal48(double value);
double Real48ToDouble(const QByteArray& bytes);

// Writes value records in the current data format, little-endian; a failed write raises
// EBufStream.
class TLegacyWriter
{
public:
    explicit TLegacyWriter(QIODevice& stream) : m_stream(stream) {}

    int Version() const { return kLegacyWriteVersion; }
    void WriteBytes(const QByteArray& bytes);
    void WriteByte(std::uint8_t value);
    void WriteWord(std::uint16_t value);
    void WriteInt32(std::int32_t value);
    void WriteUInt32(std::uint32_t value);
    void WriteDouble(double value);

private:
    QIODevice& m_stream;
};
