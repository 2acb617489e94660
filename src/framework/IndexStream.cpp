/*
 * Loads two index files into process-wide objects and hands them out as read-only pointers. The
 * TIndexStream constructor does all the reading and checking and throws on the first mismatch, so
 * an existing object has passed every check. OpenIndexFiles fills both holders, DgnIndex and
 * RsvIndex look into them, and CloseIndexFiles empties them.
 */
#include "framework/IndexStream.h"

#include "platform/FileLock.h"
#include "platform/SystemErrorText.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

std::unique_ptr<TIndexStream>& IndexStreamDgn()
{
    static std::unique_ptr<TIndexStream> index;
    return index;
}

std::unique_ptr<TIndexStream>& IndexStreamRsv()
{
    static std::unique_ptr<TIndexStream> index;
    return index;
}

[[noreturn]] void IndexStreamFail(const QString& fileName, const QString& reason)
{
    throw EInOutError(QStringLiteral("TIndexStream.Create: %1: %2").arg(fileName, reason));
}

void IndexStreamLoadInto(std::unique_ptr<TIndexStream>& index, const QString& fileName, bool always)
{
    // The old index is freed before loading, so a missing or faulty file leaves the holder empty
    // and not on outdated content.
    index.reset();
    // Only absence is forgiven: a file that exists but is damaged raises even when always is
    // false.
    if (!always && !QFileInfo::exists(fileName))
        return;
    index = std::make_unique<TIndexStream>(fileName);
}

} // namespace

TIndexStream::TIndexStream(const QString& fileName) : m_fileName(fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw vn::EFOpenError(vn::FileFailureText(vn::FileAction::Open, fileName, vn::FileErrorText(file)));
    const QByteArray offsetBytes = file.read(4);
    if (offsetBytes.size() != 4)
        IndexStreamFail(fileName, QStringLiteral("no header offset"));
    const quint32 offset = qFromLittleEndian<quint32>(offsetBytes.constData());
    // An offset equal to the file size passes here and is caught by the header read, which then
    // gets no bytes.
    if (offset > quint64(file.size()) || !file.seek(offset))
        IndexStreamFail(fileName, QStringLiteral("header offset beyond the end"));
    const QByteArray header = file.read(6);
    if (header.size() != 6)
        IndexStreamFail(fileName, QStringLiteral("short header"));
    // The count fills bytes 0 and 1, the data size bytes 2 to 5. Both are signed, so count bytes
    // FF FF read as -1 and are rejected below.
    m_entryCount = qFromLittleEndian<qint16>(header.constData());
    m_dataSize = qFromLittleEndian<qint32>(header.constData() + 2);
    if (m_entryCount < 0 || m_dataSize < 0 || m_dataSize >= kDataSizeLimit)
        IndexStreamFail(fileName, QStringLiteral("sizes out of range"));
    // The entries follow the header directly: two entries mean 62 bytes starting at offset + 6.
    // The largest count, 32767, needs 1015777 bytes.
    m_entries = file.read(qint64(m_entryCount) * kEntrySize);
    if (m_entries.size() != m_entryCount * kEntrySize)
        IndexStreamFail(fileName, QStringLiteral("entries cut short"));
    // Filled with zeros, not read from the file; the limit checked above keeps it below 262128
    // bytes.
    m_data = QByteArray(m_dataSize, '\0');
}

void OpenIndexFiles(const QString& prefix, bool always)
{
    // If this load throws, the second index is not touched and keeps whatever it held before.
    IndexStreamLoadInto(IndexStreamDgn(), prefix + QStringLiteral("DGN.ARR"), always);
    IndexStreamLoadInto(IndexStreamRsv(), prefix + QStringLiteral("RSV.ARR"), always);
}

void CloseIndexFiles()
{
    IndexStreamDgn().reset();
    IndexStreamRsv().reset();
}

// The pointer stays owned by the holder and is valid only until the next OpenIndexFiles or
// CloseIndexFiles.
const TIndexStream* DgnIndex()
{
    return IndexStreamDgn().get();
}

const TIndexStream* RsvIndex()
{
    return IndexStreamRsv().get();
}
