#pragma once

// The archive's own records read and mended where libzip offers no way: the local header beside
// each central record, and the checksum and size an entry kept as stored must go on stating.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

class QIODevice;

namespace vn::storage {

// One entry as the central directory places it.
struct TCentralRecord
{
    QByteArray Name;
    qint64 RecordAt = 0; // of the central record
    qint64 LocalAt = 0;  // of the local header
    qint64 PackedSize = 0;
    qint64 Size = 0;
    quint32 Crc = 0;
    quint32 Time = 0; // MS-DOS time and date
    quint16 Method = 0;
    quint16 VersionNeeded = 0;
    // The 32-bit fields hold the sizes (no zip64 extra field for them).
    bool PlainSizes = true;
};

// The central directory's records, or nothing when it cannot be found or read whole.
std::optional<std::vector<TCentralRecord>> ReadCentralDirectory(QIODevice& archive);

// True when the entry's local header is there and states what its central record does (method,
// time, name, and checksum and sizes unless a data descriptor carries them), and its data end
// before the central directory; the comparison the zip format asks a consistent archive to pass.
bool LocalHeaderAgrees(QIODevice& archive, const TCentralRecord& record, qint64 directoryAt);

// Where the central directory begins, as the end record states it; -1 when it cannot be read.
qint64 CentralDirectoryOffset(QIODevice& archive);

// Sets the checksum and stated size of the named entry, wherever the archive states them (central
// record, local header, data descriptor), leaving its data as they are. False when the entry is
// not found or its records cannot be written so.
bool RestateEntry(QIODevice& archive, const QByteArray& name, quint32 crc, qint64 size);

} // namespace vn::storage
