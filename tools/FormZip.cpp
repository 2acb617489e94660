/*
 * Builds a zip archive in memory whose entries are stored uncompressed. One loop writes each
 * entry's local header, name and data to the output and collects the matching directory record in
 * a second buffer. That buffer goes after the last entry, followed by the end record, since the
 * end record must state where the directory starts and how long it is. The fixed date and time
 * keep the bytes the same for the same entries.
 */
#include "FormCompiler.h"

#include <QtEndian>
#include <zlib.h>

namespace {

// 1 January 1980, 00:00, the earliest time a zip entry can carry.
constexpr quint16 kDosTime = 0;
// Year since 1980, month and day packed from the high bits down: 0, 1 and 1 give 33.
constexpr quint16 kDosDate = (0 << 9) | (1 << 5) | 1;

void Put16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void Put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// The fields a local header and a directory record share: version needed, flags, method (stored),
// time, date, CRC, both sizes, name length and (empty) extra field.
void PutEntryFields(QByteArray& out, quint32 crc, quint32 size, quint16 nameLength)
{
    Put16(out, 20);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, kDosTime);
    Put16(out, kDosDate);
    Put32(out, crc);
    Put32(out, size);
    Put32(out, size);
    Put16(out, nameLength);
    Put16(out, 0);
}

} // namespace

QByteArray WriteStoredZip(const std::vector<std::pair<QString, QByteArray>>& entries)
{
    QByteArray out;
    QByteArray directory;
    for (const auto& [name, data] : entries) {
        const QByteArray nameBytes = name.toUtf8();
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
        // Taken before the local header is appended, because the directory points at the header's
        // first byte. With a first entry "a.txt" of 3 bytes, the second offset is 30 + 5 + 3 = 38.
        const quint32 offset = quint32(out.size());
        Put32(out, 0x04034b50);
        PutEntryFields(out, crc, quint32(data.size()), quint16(nameBytes.size()));
        out.append(nameBytes);
        out.append(data);

        Put32(directory, 0x02014b50);
        Put16(directory, 20); // made by
        PutEntryFields(directory, crc, quint32(data.size()), quint16(nameBytes.size()));
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put32(directory, 0);
        Put32(directory, offset);
        directory.append(nameBytes);
    }
    const quint32 directoryOffset = quint32(out.size());
    out.append(directory);
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, quint16(entries.size()));
    Put16(out, quint16(entries.size()));
    Put32(out, quint32(directory.size()));
    Put32(out, directoryOffset);
    Put16(out, 0);
    return out;
}
