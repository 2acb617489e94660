/*
 * Reads records by text key from a file made of a 12-byte header, the records and an index at the
 * end. The constructor checks the header and loads the whole index into memory, sorted by key.
 * Read then searches that index, fetches the bytes and passes them to the derived class's
 * ReadRecord. Errors raise exceptions while the file is being opened, but Read catches them,
 * reports them and answers false.
 */
#include "System/Base/RecordStream.h"

#include <QtEndian>
#include <algorithm>

namespace {

constexpr qint64 kHeaderSize = 12;

std::function<void(const QString&)>& ErrorDisplay()
{
    static std::function<void(const QString&)> display;
    return display;
}

// Sorting and searching must both use this comparison; with two different orders the binary search
// would miss keys that are present.
int CompareKeys(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

[[noreturn]] void Damaged(const QString& fileName, const QString& what)
{
    throw ERecordStreamException(QStringLiteral("TRecordStream: %1 is damaged (%2).").arg(fileName, what));
}

} // namespace

void TRecordStream::SetErrorDisplay(std::function<void(const QString&)> display)
{
    ErrorDisplay() = std::move(display);
}

TRecordStream::TRecordStream(const QString& fileName, int mode, bool keepOpen)
    : m_fileName(fileName), m_mode(mode), m_keepOpen(keepOpen)
{
    if (mode != kModeRead)
        throw ERecordStreamException(QStringLiteral("TRecordStream: mode %1 is not supported.").arg(mode));
    ReadHeaderAndIndex();
}

TRecordStream::~TRecordStream() = default;

QFile& TRecordStream::OpenFile()
{
    // m_file is set only after a successful open, so a failed attempt leaves it null and the next
    // call tries again.
    if (!m_file) {
        auto file = std::make_unique<QFile>(m_fileName);
        if (!file->open(QIODevice::ReadOnly))
            throw ERecordStreamException(
                QStringLiteral("TRecordStream: cannot open %1: %2").arg(m_fileName, file->errorString()));
        m_file = std::move(file);
    }
    return *m_file;
}

void TRecordStream::CloseUnlessKept()
{
    if (!m_keepOpen)
        m_file.reset();
}

void TRecordStream::ReadHeaderAndIndex()
{
    QFile& file = OpenFile();
    const qint64 size = file.size();
    const QByteArray header = file.read(kHeaderSize);
    if (header.size() != kHeaderSize)
        Damaged(m_fileName, QStringLiteral("header missing"));
    // The numbers are little-endian: the record count at byte 4 and the index offset at byte 8.
    m_headerCount = qFromLittleEndian<qint32>(header.constData() + 4);
    m_indexOffset = qFromLittleEndian<qint32>(header.constData() + 8);
    if (m_headerCount < 0 || m_indexOffset < kHeaderSize || m_indexOffset > size)
        Damaged(m_fileName, QStringLiteral("bad header"));

    if (!file.seek(m_indexOffset))
        Damaged(m_fileName, QStringLiteral("index not reachable"));
    const QByteArray index = file.readAll();
    m_index.clear();
    qsizetype pos = 0;
    for (qint32 n = 0; n < m_headerCount; ++n) {
        if (index.size() - pos < 2)
            Damaged(m_fileName, QStringLiteral("index entry %1 cut off").arg(n));
        const quint16 keyLength = qFromLittleEndian<quint16>(index.constData() + pos);
        pos += 2;
        // An entry is a 2-byte key length, the key in Latin-1 and a 4-byte record offset, so the
        // key "1704" takes 10 bytes. The 4 covers the offset, so one check serves both reads
        // below.
        if (index.size() - pos < qsizetype(keyLength) + 4)
            Damaged(m_fileName, QStringLiteral("index entry %1 cut off").arg(n));
        TRecordData item;
        item.Key = QString::fromLatin1(index.constData() + pos, keyLength);
        pos += keyLength;
        item.Offset = qFromLittleEndian<qint32>(index.constData() + pos);
        pos += 4;
        // A record must start after the header and before the index; this also keeps the read
        // length in Read above zero.
        if (item.Offset < kHeaderSize || item.Offset >= m_indexOffset)
            Damaged(m_fileName, QStringLiteral("record of key %1 outside the file").arg(item.Key));
        m_index.push_back(std::move(item));
    }
    // Keys sort as text, so "10" comes before "9". The sort is stable, so of several equal keys
    // Find returns the one that stood first in the file.
    std::stable_sort(m_index.begin(), m_index.end(),
                     [](const TRecordData& a, const TRecordData& b) { return CompareKeys(a.Key, b.Key) < 0; });
    CloseUnlessKept();
}

const TRecordData* TRecordStream::Find(const QString& key) const
{
    auto it = std::lower_bound(m_index.begin(), m_index.end(), key,
                               [](const TRecordData& item, const QString& k) { return CompareKeys(item.Key, k) < 0; });
    if (it == m_index.end() || CompareKeys(it->Key, key) != 0)
        return nullptr;
    return &*it;
}

bool TRecordStream::Read(const QString& key)
{
    try {
        const TRecordData* item = Find(key);
        // A key that is not in the index is an ordinary answer and is not reported, unlike the
        // failures caught below.
        if (!item)
            return false;
        QFile& file = OpenFile();
        if (!file.seek(item->Offset))
            Damaged(m_fileName, QStringLiteral("record of key %1 not reachable").arg(key));
        // The index stores no record lengths, so everything up to the index is read: offset 100
        // with the index at 500 gives up to 400 bytes. ReadRecord takes what belongs to its record
        // from the front.
        const QByteArray data = file.read(m_indexOffset - item->Offset);
        CloseUnlessKept();
        ReadRecord(data);
        return true;
    } catch (const Exception& e) {
        // Needed for failures before the close above; after it, this does nothing.
        CloseUnlessKept();
        if (ErrorDisplay())
            ErrorDisplay()(e.Message());
        else
            qWarning("%s", qPrintable(e.Message()));
        return false;
    }
}
