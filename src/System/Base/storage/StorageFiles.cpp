#include "System/Base/storage/StorageFiles.h"

#include "platform/Exception.h"
#include "platform/FolderRoles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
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
    const QString root = vn::EnsureTempRootDir();
    if (root.isEmpty())
        throw EInOutError(QStringLiteral("No private temporary folder is available."));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString folder = root + QStringLiteral("/zs") + RandomPart();
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) == 0)
            return folder + u'/';
        if (errno != EEXIST)
            break;
    }
    throw EInOutError(QStringLiteral("Cannot create a temporary folder in \"%1\": %2").arg(root, ErrnoText()));
}

void RemoveTempFolder(const QString& folder)
{
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
}

bool IsSafeEntryName(const QString& name)
{
    if (name.isEmpty() || name.contains(QChar(0)))
        return false;
    QString path = name;
    path.replace(u'\\', u'/');
    if (path.startsWith(u'/'))
        return false;
    if (path.size() >= 2 && path[1] == u':')
        return false;
    const QStringList parts = path.split(u'/');
    for (const QString& part : parts) {
        if (part == QStringLiteral(".") || part == QStringLiteral(".."))
            return false;
    }
    return true;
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

bool CanOpenExclusively(const QString& fileName)
{
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return locked;
}

bool IsReadOnlyFile(const QString& fileName)
{
    struct stat st {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

namespace {
const uchar kHexKey[4] = {0x5d, 0x3a, 0xc7, 0x19};
}

QString EncodeHexText(const QByteArray& text)
{
    QByteArray bytes(8 + text.size(), '\0');
    const qint32 n = static_cast<qint32>(text.size());
    bytes[0] = 1;
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<char>((n >> (8 * i)) & 0xff);
    std::memcpy(bytes.data() + 8, text.constData(), static_cast<size_t>(text.size()));
    for (qsizetype i = 4; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(static_cast<uchar>(bytes[i]) ^ kHexKey[i % 4]);
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QByteArray DecodeHexText(const QString& hexText)
{
    const qsizetype m = hexText.size() / 2;
    QByteArray bytes(m, '\0');
    for (qsizetype i = 0; i < m; ++i) {
        bool ok = false;
        const uint value = hexText.mid(2 * i, 2).toUInt(&ok, 16);
        if (!ok)
            throw EArgumentError(QStringLiteral("'%1' is not a valid hexadecimal value").arg(hexText.mid(2 * i, 2)));
        bytes[i] = static_cast<char>(value);
    }
    for (qsizetype i = 4; i < m; ++i)
        bytes[i] = static_cast<char>(static_cast<uchar>(bytes[i]) ^ kHexKey[i % 4]);
    return m <= 8 ? QByteArray() : bytes.mid(8);
}

} // namespace vn::storage
