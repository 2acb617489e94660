#include "System/Base/storage/StorageFiles.h"

#include "System/Base/FileUtils.h"
#include "System/Base/TempFiles.h"
#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vn::storage {

namespace {

QString ErrnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString RandomPart()
{
    return QString::number(QRandomGenerator::system()->generate64(), 36);
}

void SyncPath(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        throw EInOutError(QStringLiteral("Cannot open \"%1\": %2").arg(path, ErrnoText()));
    const int rc = ::fsync(fd);
    const int savedErrno = errno;
    ::close(fd);
    errno = savedErrno;
    if (rc != 0 && (flags & O_DIRECTORY) == 0)
        throw EInOutError(QStringLiteral("Cannot write \"%1\" to disk: %2").arg(path, ErrnoText()));
}

} // namespace

QString NewTempFolder()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString folder = CreateTempFileName(false, QStringLiteral("zs"));
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) == 0)
            return folder + u'/';
        if (errno != EEXIST)
            break;
    }
    throw EInOutError(QStringLiteral("Cannot create a temporary folder in \"%1\": %2").arg(GetTempFolder(), ErrnoText()));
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
    if (path.size() >= 2 && path[1] == u':')
        return false;
    return vn::IsSafeRelativePath(path);
}

QString CreateFileBeside(const QString& besideFile)
{
    const QFileInfo info(besideFile);
    const QString folder = info.absolutePath();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = folder + QStringLiteral("/.") + info.fileName() + u'.' + RandomPart() + QStringLiteral(".tmp");
        const int fd = ::open(QFile::encodeName(name).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST)
            break;
    }
    throw EInOutError(QStringLiteral("Cannot create a file in \"%1\": %2").arg(folder, ErrnoText()));
}

void ReplaceFileDurably(const QString& source, const QString& target)
{
    SyncPath(source, O_RDONLY);
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
        throw EInOutError(QStringLiteral("Cannot replace \"%1\": %2").arg(target, ErrnoText()));
    SyncPath(QFileInfo(target).absolutePath(), O_RDONLY | O_DIRECTORY);
}

bool IsReadOnlyFile(const QString& fileName)
{
    struct stat st {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

} // namespace vn::storage
