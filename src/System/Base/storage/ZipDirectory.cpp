/*
 * Finds a zip archive's central directory from the end of the file, turns it into entry records,
 * and uses those to compare or overwrite the matching local headers. Reading starts at the end
 * record, or at its zip64 counterpart when the 32-bit fields are full, and walks the directory
 * from the offset found there. The state lives in the file itself, and calls that need the
 * directory offset or the records read them afresh. Multi-byte values are little-endian, and the
 * helpers that decode them leave bounds to their callers.
 */
#include "System/Base/storage/ZipDirectory.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <limits>

namespace vn::storage {

namespace {

constexpr qint64 kEndRecordSize = 22;
constexpr qint64 kCentralRecordSize = 46;
constexpr qint64 kLocalHeaderSize = 30;
constexpr qint64 kZip64LocatorSize = 20;
constexpr qint64 kZip64EndSize = 56;
// A comment is at most 65535 bytes, so the end record lies within this much of the end.
constexpr qint64 kEndSearch = kEndRecordSize + 0xffff;
// A central directory larger than this is no archive the program reads.
constexpr qint64 kMaxDirectory = qint64(256) << 20;
// In a 32-bit size or offset field this value says that the real number stands in the zip64 data,
// so it must not be taken as a length.
constexpr quint32 kNoSize32 = 0xffffffffu;

// Like its two siblings it checks no bounds: the caller must already know that the bytes from at
// onwards are there.
quint16 U16(const QByteArray& bytes, qint64 at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}
quint32 U32(const QByteArray& bytes, qint64 at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}
quint64 U64(const QByteArray& bytes, qint64 at)
{
    return qFromLittleEndian<quint64>(bytes.constData() + at);
}

// Fewer bytes than asked for come back when the file ends early, and none for an offset outside
// it, so callers compare the length or content of the result before they decode it.
QByteArray ReadAt(QIODevice& archive, qint64 at, qint64 size)
{
    if (at < 0 || size < 0 || at > archive.size() || !archive.seek(at))
        return {};
    return archive.read(size);
}

bool WriteAt(QIODevice& archive, qint64 at, const QByteArray& bytes)
{
    return archive.seek(at) && archive.write(bytes) == bytes.size();
}

QByteArray Le32(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Once ReadEndRecord returns one, the directory it describes lies within the file and is no larger
// than kMaxDirectory.
struct TEndRecord
{
    qint64 DirectoryAt = -1;
    qint64 DirectorySize = 0;
    qint64 Entries = 0;
};

std::optional<TEndRecord> ReadEndRecord(QIODevice& archive)
{
    const qint64 size = archive.size();
    if (size < kEndRecordSize)
        return std::nullopt;
    const qint64 tailAt = std::max<qint64>(0, size - kEndSearch);
    const QByteArray tail = ReadAt(archive, tailAt, size - tailAt);
    // Searching backwards begins at the last place where a whole end record fits, so the fixed
    // fields read below are within the tail. In a 1000-byte archive without a comment that place
    // is 978.
    const qsizetype end = tail.lastIndexOf(QByteArrayView("PK\x05\x06", 4), tail.size() - kEndRecordSize);
    if (end < 0)
        return std::nullopt;
    TEndRecord record;
    record.Entries = U16(tail, end + 10);
    record.DirectorySize = U32(tail, end + 12);
    record.DirectoryAt = U32(tail, end + 16);
    // One full field is enough to need the zip64 record, and all three values are then taken from
    // it.
    if (record.Entries == 0xffff || record.DirectorySize == kNoSize32 || record.DirectoryAt == kNoSize32) {
        // The zip64 locator has a fixed size and stands directly before the end record, so its
        // place follows from that record's.
        const qint64 locatorAt = tailAt + end - kZip64LocatorSize;
        const QByteArray locator = ReadAt(archive, locatorAt, kZip64LocatorSize);
        if (locator.size() != kZip64LocatorSize || !locator.startsWith("PK\x06\x07"))
            return std::nullopt;
        const quint64 zip64At = U64(locator, 8);
        // Compared while still unsigned: a value above the signed range would turn negative in the
        // cast.
        const QByteArray zip64 = zip64At > quint64(size) ? QByteArray() : ReadAt(archive, qint64(zip64At), kZip64EndSize);
        if (zip64.size() != kZip64EndSize || !zip64.startsWith("PK\x06\x06"))
            return std::nullopt;
        const quint64 entries = U64(zip64, 32), directorySize = U64(zip64, 40), directoryAt = U64(zip64, 48);
        // Bounding each value by the file size keeps the casts below in range and the sum of
        // offset and size from overflowing.
        if (entries > quint64(size) || directorySize > quint64(size) || directoryAt > quint64(size))
            return std::nullopt;
        record.Entries = qint64(entries);
        record.DirectorySize = qint64(directorySize);
        record.DirectoryAt = qint64(directoryAt);
    }
    if (record.DirectoryAt + record.DirectorySize > size || record.DirectorySize > kMaxDirectory)
        return std::nullopt;
    return record;
}

// The zip64 extra field's values in their order, for the fields the record marks as held there.
bool ReadZip64Extra(const QByteArray& extra, TCentralRecord& record, bool size, bool packed, bool local)
{
    // Each extra field is a two-byte id, a two-byte length and that many bytes of data. A field of
    // length 5 at offset 0 puts the next one at 9.
    for (qsizetype at = 0; at + 4 <= extra.size();) {
        const quint16 id = U16(extra, at), length = U16(extra, at + 2);
        if (at + 4 + length > extra.size())
            return false;
        if (id == 0x0001) {
            qsizetype field = at + 4;
            // Takes the next eight bytes and moves on. Values the record does not mark are absent
            // from the field, so the calls must keep the order size, packed size, local offset:
            // with only size and offset marked, they stand at 0 and 8 of the field's data.
            const auto next = [&](qint64& value) {
                if (field + 8 > at + 4 + length)
                    return false;
                const quint64 read = U64(extra, field);
                if (read > quint64(std::numeric_limits<qint64>::max()))
                    return false;
                value = qint64(read);
                field += 8;
                return true;
            };
            return (!size || next(record.Size)) && (!packed || next(record.PackedSize)) && (!local || next(record.LocalAt));
        }
        at += 4 + length;
    }
    // Without a zip64 field the record is complete only if none of its values was marked as held
    // there.
    return !size && !packed && !local;
}

} // namespace

qint64 CentralDirectoryOffset(QIODevice& archive)
{
    const std::optional<TEndRecord> end = ReadEndRecord(archive);
    return end ? end->DirectoryAt : -1;
}

std::optional<std::vector<TCentralRecord>> ReadCentralDirectory(QIODevice& archive)
{
    const std::optional<TEndRecord> end = ReadEndRecord(archive);
    if (!end)
        return std::nullopt;
    const QByteArray directory = ReadAt(archive, end->DirectoryAt, end->DirectorySize);
    if (directory.size() != end->DirectorySize)
        return std::nullopt;
    std::vector<TCentralRecord> records;
    qsizetype at = 0;
    // A stated count higher than the records present fails at the check below instead of giving a
    // partial list.
    for (qint64 i = 0; i < end->Entries; ++i) {
        if (at + kCentralRecordSize > directory.size() || !QByteArrayView(directory).sliced(at).startsWith("PK\x01\x02"))
            return std::nullopt;
        const qsizetype nameLength = U16(directory, at + 28), extraLength = U16(directory, at + 30),
                        commentLength = U16(directory, at + 32);
        // Needed before the cuts below, since mid would quietly return a shortened name or extra
        // field.
        if (at + kCentralRecordSize + nameLength + extraLength + commentLength > directory.size())
            return std::nullopt;
        TCentralRecord record;
        // Kept as an offset in the file, not in the directory, because RestateEntry writes there:
        // a record 120 bytes into a directory at 5000 gets 5120.
        record.RecordAt = end->DirectoryAt + at;
        record.VersionNeeded = U16(directory, at + 6);
        record.Method = U16(directory, at + 10);
        record.Time = U32(directory, at + 12);
        record.Crc = U32(directory, at + 16);
        const quint32 packed = U32(directory, at + 20), size = U32(directory, at + 24), local = U32(directory, at + 42);
        record.PackedSize = packed;
        record.Size = size;
        record.LocalAt = local;
        // A local offset held in zip64 does not count here, as only the two sizes decide whether
        // they can be rewritten in their 32-bit fields.
        record.PlainSizes = packed != kNoSize32 && size != kNoSize32;
        record.Name = directory.mid(at + kCentralRecordSize, nameLength);
        const QByteArray extra = directory.mid(at + kCentralRecordSize + nameLength, extraLength);
        // Replaces the marker values just stored in the record with the real ones.
        if (!ReadZip64Extra(extra, record, size == kNoSize32, packed == kNoSize32, local == kNoSize32))
            return std::nullopt;
        records.push_back(std::move(record));
        at += kCentralRecordSize + nameLength + extraLength + commentLength;
    }
    return records;
}

bool LocalHeaderAgrees(QIODevice& archive, const TCentralRecord& record, qint64 directoryAt)
{
    const QByteArray header = ReadAt(archive, record.LocalAt, kLocalHeaderSize);
    if (header.size() != kLocalHeaderSize || !header.startsWith("PK\x03\x04"))
        return false;
    const qint64 nameLength = U16(header, 26);
    // The local header may ask for a lower version than the central record, but not a higher one.
    // Reading the name by the local length makes a differing length fail the comparison too.
    if (U16(header, 4) > record.VersionNeeded || U16(header, 8) != record.Method || U32(header, 10) != record.Time
        || ReadAt(archive, record.LocalAt + kLocalHeaderSize, nameLength) != record.Name)
        return false;
    const bool descriptor = U16(header, 6) & 0x0008;
    const quint32 crc = U32(header, 14), packed = U32(header, 18), size = U32(header, 22);
    // A data descriptor carries them instead (some writers state them in both places).
    const bool deferred = descriptor && crc == 0 && packed == 0 && size == 0;
    // Sizes in a zip64 extra field are the central record's business only.
    const auto sameSize = [&](quint32 stated, qint64 central) {
        // A marker in the local header is accepted only if the central record also moved at least
        // one of its sizes to zip64.
        return stated == kNoSize32 ? !record.PlainSizes : qint64(stated) == central;
    };
    if (!deferred && (crc != record.Crc || !sameSize(packed, record.PackedSize) || !sameSize(size, record.Size)))
        return false;
    return record.LocalAt + kLocalHeaderSize + qint64(record.Name.size()) + record.PackedSize <= directoryAt;
}

// Works on the first entry with exactly this name. The writes go to the central record, then the
// local header, then the descriptor, and those already made stay in the file if a later step
// returns false.
bool RestateEntry(QIODevice& archive, const QByteArray& name, quint32 crc, qint64 size)
{
    const std::optional<std::vector<TCentralRecord>> records = ReadCentralDirectory(archive);
    if (!records)
        return false;
    const auto record = std::find_if(records->begin(), records->end(), [&](const TCentralRecord& r) { return r.Name == name; });
    // The new size goes into 32-bit fields, so it must stay below the marker value: 0xfffffffe is
    // the largest accepted.
    if (record == records->end() || !record->PlainSizes || size < 0 || size >= qint64(kNoSize32))
        return false;
    const QByteArray header = ReadAt(archive, record->LocalAt, kLocalHeaderSize);
    if (header.size() != kLocalHeaderSize || !header.startsWith("PK\x03\x04"))
        return false;
    const bool descriptor = U16(header, 6) & 0x0008;
    // Zeros that defer to the descriptor are left as zeros. With a checksum filled in beside a
    // packed size of 0, LocalHeaderAgrees would no longer see the header as deferred and would
    // compare its fields.
    const bool deferred = descriptor && U32(header, 14) == 0 && U32(header, 18) == 0 && U32(header, 22) == 0;
    if (!WriteAt(archive, record->RecordAt + 16, Le32(crc)) || !WriteAt(archive, record->RecordAt + 24, Le32(quint32(size))))
        return false;
    if (!deferred
        && (!WriteAt(archive, record->LocalAt + 14, Le32(crc)) || !WriteAt(archive, record->LocalAt + 22, Le32(quint32(size)))))
        return false;
    if (!descriptor)
        return true;
    // The local header's own extra length is used, as it can differ from the central record's.
    // With the header at 100, an 8-byte name, no extra field and 50 packed bytes, the descriptor
    // starts at 188.
    qint64 at = record->LocalAt + kLocalHeaderSize + U16(header, 26) + U16(header, 28) + record->PackedSize;
    // The descriptor's signature is optional in the format; when present, the fields start four
    // bytes later.
    const QByteArray signature = ReadAt(archive, at, 4);
    if (signature == QByteArrayView("PK\x07\x08", 4))
        at += 4;
    // crc, packed size, size; the packed size as the central record states it shows the place.
    const QByteArray fields = ReadAt(archive, at, 12);
    if (fields.size() != 12 || qint64(U32(fields, 4)) != record->PackedSize)
        return false;
    return WriteAt(archive, at, Le32(crc)) && WriteAt(archive, at + 8, Le32(quint32(size)));
}

} // namespace vn::storage
