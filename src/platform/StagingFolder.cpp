#include "platform/StagingFolder.h"

#include "platform/Exception.h"
#include "platform/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vn {

namespace {

// The folder opened and locked without waiting; -1 when it cannot be opened or another holds it.
int LockFolder(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

StagingFolder::StagingFolder(const QString& parent, const QString& prefix, const QString& suffix)
{
    int error = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = parent + u'/' + prefix +
                             QString::number(QRandomGenerator::system()->generate64(), 36) + suffix;
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0) {
            error = errno;
            if (error == EEXIST)
                continue;
            break;
        }
        // A sweep of another process may have locked the new folder first; it then takes it away,
        // and this one tries another name.
        m_fd = LockFolder(path);
        if (m_fd >= 0) {
            m_path = path;
            return;
        }
    }
    throw EInOutError(FileFailureText(FileAction::CreateFolderIn, parent, SystemErrorText(error ? error : EEXIST)));
}

StagingFolder::~StagingFolder()
{
    Remove();
}

StagingFolder::StagingFolder(StagingFolder&& other) noexcept
    : m_path(std::exchange(other.m_path, QString()))
    , m_fd(std::exchange(other.m_fd, -1))
{
}

StagingFolder& StagingFolder::operator=(StagingFolder&& other) noexcept
{
    if (this != &other) {
        Remove();
        m_path = std::exchange(other.m_path, QString());
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

void StagingFolder::Remove()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, so no sweep takes it halfway.
    QDir(m_path).removeRecursively();
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

int RemoveStaleFolders(const QString& parent, const QString& prefix, const QString& suffix)
{
    int removed = 0;
    // Names are compared as they are: a document's name may hold wildcard characters.
    const QStringList names = QDir(parent).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (name.size() <= prefix.size() + suffix.size() || !name.startsWith(prefix) || !name.endsWith(suffix))
            continue;
        const QString path = parent + u'/' + name;
        const int fd = LockFolder(path);
        if (fd < 0)
            continue;
        if (QDir(path).removeRecursively())
            ++removed;
        ::close(fd);
    }
    return removed;
}

} // namespace vn
