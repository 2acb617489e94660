/*
 * Wraps the POSIX and Qt file calls behind temporary folders, staging folders and the replacement
 * of a document file. Failed system calls surface as EInOutError whose text is built from errno,
 * so errno must still belong to the failed call at that moment. New staging folders and the search
 * for leftover ones share one prefix and suffix, which is how a later save recognises what an
 * earlier one left behind.
 */
#include "System/Base/storage/StorageFiles.h"

#include "System/Base/FileUtils.h"
#include "System/Base/TempFiles.h"
#include "platform/Exception.h"
#include "platform/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vn::storage {

namespace {

QString ErrnoText()
{
    return vn::SystemErrorText(errno);
}

void SyncPath(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        throw EInOutError(vn::FileFailureText(vn::FileAction::Open, path, ErrnoText()));
    const int rc = ::fsync(fd);
    // The close below may overwrite errno, so the value fsync left is kept and put back for the
    // error text.
    const int savedErrno = errno;
    ::close(fd);
    errno = savedErrno;
    // A failed flush of a folder is tolerated, since some file systems cannot sync one; failing to
    // open the folder still throws above.
    if (rc != 0 && (flags & O_DIRECTORY) == 0)
        throw EInOutError(vn::FileFailureText(vn::FileAction::Write, path, ErrnoText()));
}

} // namespace

QString NewTempFolder()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString folder = CreateTempFileName(false, QStringLiteral("zs"));
        // Creating the folder is itself the test for a free name, so two processes cannot both get
        // the same one. Only EEXIST leads to another attempt.
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) == 0)
            return folder + u'/';
        if (errno != EEXIST)
            break;
    }
    throw EInOutError(vn::FileFailureText(vn::FileAction::CreateFolderIn, GetTempFolder(), ErrnoText()));
}

void RemoveTempFolder(const QString& folder)
{
    if (!folder.isEmpty())
        TFileUtils::DeleteFiles(QDir::cleanPath(folder));
}

bool IsSafeEntryName(const QString& name)
{
    QString path = name;
    path.replace(u'\\', u'/');
    // "C:/x" has its colon at index 1 and is refused, and so is "a:b"; "ab:c" goes on to the
    // general check.
    if (path.size() >= 2 && path[1] == u':')
        return false;
    return vn::IsSafeRelativePath(path);
}

namespace {

const QString kStagingSuffix = QStringLiteral(".save");

QString StagingPrefix(const QFileInfo& file)
{
    return u'.' + file.fileName() + u'.';
}

} // namespace

int RemoveLeftoverStagingFolders(const QString& file)
{
    const QFileInfo info(file);
    return vn::RemoveStaleFolders(info.absolutePath(), StagingPrefix(info), kStagingSuffix);
}

vn::StagingFolder StagingFolderBeside(const QString& besideFile)
{
    RemoveLeftoverStagingFolders(besideFile);
    const QFileInfo info(besideFile);
    return vn::StagingFolder(info.absolutePath(), StagingPrefix(info), kStagingSuffix);
}

void TakeModeOf(const QString& file, const QString& model)
{
    const QByteArray path = QFile::encodeName(file);
    struct stat st {};
    if (::stat(QFile::encodeName(model).constData(), &st) == 0) {
        // Only a member of the group may give it; otherwise the file keeps the user's group.
        if (::chown(path.constData(), uid_t(-1), st.st_gid) != 0)
            errno = 0;
        ::chmod(path.constData(), st.st_mode & 07777);
        return;
    }
    // The mask can be read only by setting it, so it is put back at once. With mask 022 the file
    // gets 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(path.constData(), 0666 & ~mask);
}

void ReplaceFileDurably(const QString& source, const QString& target)
{
    // The contents reach the disk before the rename; otherwise a crash could leave the target's
    // name on incomplete data.
    SyncPath(source, O_RDONLY);
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
        throw EInOutError(vn::FileFailureText(vn::FileAction::Replace, target, ErrnoText()));
    SyncPath(QFileInfo(target).absolutePath(), O_RDONLY | O_DIRECTORY);
}

bool IsReadOnlyFile(const QString& fileName)
{
    struct stat st {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return false;
    // Judges the mode bits, not the current user's access: 0444 gives true, 0644 false.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

} // namespace vn::storage
