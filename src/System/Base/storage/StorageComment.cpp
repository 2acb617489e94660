/*
 * Finds the metadata text in the comment at the end of a ZIP archive and can replace the
 * description in it. ChangeStorageDescription locks the file, reads and checks the metadata, then
 * builds the new file in a staging folder: the old bytes up to the comment's length field,
 * followed by a new length and comment. The original is touched only by the final replacement, so
 * a failure in any earlier step leaves it as it was.
 */
#include "System/Base/storage/StorageComment.h"

#include "System/Base/storage/StorageEntry.h"
#include "System/Base/storage/StorageFiles.h"
#include "System/Base/storage/StorageMetaData.h"
#include "System/Base/storage/ZipStorage.h"
#include "platform/FileLock.h"
#include "platform/SystemErrorText.h"
#include "platform/Text8.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <cstring>

namespace {

// The fixed part of the end record; an archive with an empty comment ends with exactly these
// bytes.
constexpr qint64 kCommentRecordSize = 22;
// The comment's length is the record's last field, just before the comment itself.
constexpr qint64 kCommentLengthAt = 20;

} // namespace

namespace vn::storage {

quint8 FindEndRecordComment(QIODevice& archive, QByteArray& comment, qint64* recordAt)
{
    // The length field has 16 bits, so the record takes at most 22 + 65535 = 65557 bytes and
    // searching further back is pointless.
    constexpr qint64 kLargestRecord = kCommentRecordSize + 0xffff;
    const qint64 size = archive.size();
    // Most comments are expected near the end, so little is read at first. A file of 5000 bytes is
    // searched in windows of 1024, 2048, 4096 and 5000 bytes; each is read anew in full, so a
    // record cut by one window's edge is whole in a later one.
    qint64 window = std::min<qint64>(1024, size);
    for (;;) {
        if (!archive.seek(size - window))
            throw EInOutError(archive.errorString());
        const QByteArray tail = archive.read(window);
        if (tail.size() != window)
            throw EInOutError(archive.errorString());
        // Starts at the last place where a whole record fits, which keeps p[20] and p[21] inside
        // the window. A file shorter than 22 bytes skips the loop and ends as NoEndRecord.
        for (qint64 k = window - kCommentRecordSize; k >= 0; --k) {
            const char* p = tail.constData() + k;
            if (std::memcmp(p, "PK\x05\x06", 4) != 0)
                continue;
            // Low byte first: 2C 01 gives 300.
            const qint64 length = static_cast<uchar>(p[20]) | (static_cast<uchar>(p[21]) << 8);
            // The signature may also occur by chance in the comment or in file data, so the record
            // must end exactly where the archive does. In a window of 1024 bytes a comment of 300
            // fits only k = 702.
            if (k + kCommentRecordSize + length != window)
                continue;
            if (length == 0)
                return StorageStatus::NotContainer;
            comment = tail.mid(k + kCommentRecordSize, length);
            // From window to file position: with size 5000, window 1024 and k = 702 the record
            // begins at 4678.
            if (recordAt)
                *recordAt = size - window + k;
            return StorageStatus::Ok;
        }
        if (window >= size || window >= kLargestRecord)
            return StorageStatus::NoEndRecord;
        window = std::min({window * 2, size, kLargestRecord});
    }
}

} // namespace vn::storage

namespace {

EStorageException DescriptionFailure(const QString& fileName, const QString& reason)
{
    return EStorageException(vn::FileFailureText(vn::FileAction::Write, fileName, reason));
}

// The file as it is up to the comment's length field, copied to `target`.
void CopyHeadOfArchive(QFile& source, qint64 length, QFile& target, const QString& fileName)
{
    // The search for the end record has left the read position near the end.
    if (!source.seek(0))
        throw DescriptionFailure(fileName, vn::FileErrorText(source));
    constexpr qint64 kChunk = qint64(1) << 20;
    for (qint64 left = length; left > 0;) {
        const QByteArray bytes = source.read(std::min(left, kChunk));
        // No bytes although some are still due means an error or a file that ended early; going on
        // would loop forever.
        if (bytes.isEmpty())
            throw DescriptionFailure(fileName, vn::FileErrorText(source));
        if (target.write(bytes) != bytes.size())
            throw DescriptionFailure(fileName, vn::FileErrorText(target));
        left -= bytes.size();
    }
}

} // namespace

bool ChangeStorageDescription(const QString& fileName, const QString& description, IMetaDataUtils* hooks)
{
    if (!vn::IsText8Representable(description))
        throw DescriptionFailure(fileName, QStringLiteral("beskrivelsen har tegn som filen ikke kan holde"));
    // Held for the whole change, so that no other program opens the file meanwhile.
    vn::FileLock lock;
    switch (lock.Lock(fileName, vn::FileLockMode::Exclusive)) {
    case vn::FileLockResult::Locked: break;
    case vn::FileLockResult::Missing: throw DescriptionFailure(fileName, vn::SystemErrorText(ENOENT));
    case vn::FileLockResult::HeldElsewhere: throw DescriptionFailure(fileName, vn::SystemErrorText(EWOULDBLOCK));
    default: throw DescriptionFailure(fileName, lock.ErrorString());
    }
    // Permission bits decide, as for a save: the file's owner may have made it read-only on
    // purpose, whoever runs the program.
    if (vn::storage::IsReadOnlyFile(fileName))
        throw DescriptionFailure(fileName, vn::SystemErrorText(EACCES));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw DescriptionFailure(fileName, vn::FileErrorText(file));
    const QString notDocument = QStringLiteral("filen er ikke et dokument fra programmet");
    QByteArray comment;
    qint64 recordAt = -1;
    TStorageMetaData metaData;
    try {
        // The first four bytes must be a local file header, so an archive without entries, which
        // starts with its end record, is refused as well. The exception raised here is the base
        // type of EStorageWrongFileFormat and so is not caught by the handler for that one.
        if (file.read(4) != QByteArray("PK\x03\x04", 4)
            || vn::storage::FindEndRecordComment(file, comment, &recordAt) != StorageStatus::Ok)
            throw DescriptionFailure(fileName, notDocument);
        metaData.LoadFromText(vn::FromText8(comment));
    } catch (const EStorageWrongFileFormat&) {
        throw DescriptionFailure(fileName, notDocument);
    } catch (const EInOutError&) {
        throw DescriptionFailure(fileName, vn::FileErrorText(file));
    }
    // Asked before the descriptions are compared, so a refusal is raised even when nothing would
    // change.
    if (hooks)
        hooks->CheckMetaData(metaData, false);
    if (metaData.GetDescription() == description)
        return false;
    metaData.SetDescription(description);
    if (metaData.TextBytes() > TStorageMetaData::kMaxTextBytes)
        throw DescriptionFailure(fileName, QStringLiteral("beskrivelsen er for lang"));
    const QByteArray newComment = vn::ToText8(metaData.SaveToText());

    vn::StagingFolder staging = vn::storage::StagingFolderBeside(fileName);
    const QString staged = staging.Path() + QStringLiteral("/document");
    {
        // The block ends before the replacement, so that the staged file is closed by then.
        QFile target(staged);
        if (!target.open(QIODevice::WriteOnly))
            throw DescriptionFailure(fileName, vn::FileErrorText(target));
        // Everything before the length field is copied as it is, so the offsets stored in the
        // archive stay right. For a record at 4678 that is 4698 bytes.
        CopyHeadOfArchive(file, recordAt + kCommentLengthAt, target, fileName);
        QByteArray tail(2, Qt::Uninitialized);
        qToLittleEndian(quint16(newComment.size()), tail.data());
        tail += newComment;
        // Flushed here because an error while the destructor closes the file would go unnoticed.
        if (target.write(tail) != tail.size() || !target.flush())
            throw DescriptionFailure(fileName, vn::FileErrorText(target));
    }
    file.close();
    // Done before the replacement, so the document does not appear under its name with other
    // permissions.
    vn::storage::TakeModeOf(staged, fileName);
    vn::storage::ReplaceFileDurably(staged, fileName);
    return true;
}
