/*
 * Takes flock() locks without waiting and translates the errno of a failed attempt into a
 * FileLockResult. Both FileLock::Lock and ProbeExclusive go through OpenLocked, which hands back
 * either a locked descriptor or -1 with errno telling why. A FileLock owns its descriptor, and the
 * lock lives exactly as long as that descriptor stays open. The functions at the end build on
 * these two to answer yes or no, to throw, or to clear away leftover files.
 */
#include "platform/FileLock.h"

#include "platform/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vn {

namespace {

FileLockResult ResultOfErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FileLockResult::Missing;
    // With LOCK_NB, flock answers this instead of waiting when another open of the file holds a
    // conflicting lock.
    case EWOULDBLOCK:
        return FileLockResult::HeldElsewhere;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return FileLockResult::NoAccess;
    default:
        return FileLockResult::Failed;
    }
}

int OpenCloseOnExec(const QString& fileName, int access)
{
    const QByteArray path = QFile::encodeName(fileName);
    int fd;
    do {
        fd = ::open(path.constData(), access | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int LockWithoutWaiting(int fd, int operation)
{
    int rc;
    do {
        rc = ::flock(fd, operation | LOCK_NB);
    } while (rc < 0 && errno == EINTR);
    return rc;
}

// Opens and locks; answers the descriptor, or -1 with errno set.
int OpenLocked(const QString& fileName, int access, int operation)
{
    if (fileName.isEmpty()) {
        errno = ENOENT;
        return -1;
    }
    const int fd = OpenCloseOnExec(fileName, access);
    if (fd < 0)
        return -1;
    struct stat st;
    const bool statOk = ::fstat(fd, &st) == 0;
    // A folder opens without error for reading only, so it has to be turned away here; EISDIR then
    // comes out as Failed.
    if (!statOk || S_ISDIR(st.st_mode)) {
        const int error = statOk ? EISDIR : errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    if (LockWithoutWaiting(fd, operation) != 0) {
        // Saved first because close may overwrite errno, which the callers read to learn the
        // reason.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

} // namespace

bool IsHeldElsewhere(FileLockResult result)
{
    return result == FileLockResult::HeldElsewhere || result == FileLockResult::NoAccess;
}

FileLock::~FileLock()
{
    Unlock();
}

// The source is left with -1, so its destructor closes nothing and the descriptor keeps a single
// owner.
FileLock::FileLock(FileLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_fileName(std::move(other.m_fileName)),
      m_error(std::move(other.m_error))
{
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        Unlock();
        m_fd = std::exchange(other.m_fd, -1);
        m_fileName = std::move(other.m_fileName);
        m_error = std::move(other.m_error);
    }
    return *this;
}

FileLockResult FileLock::Lock(const QString& fileName, FileLockMode mode)
{
    // The old lock goes first: locking the same file again through a second descriptor would
    // otherwise conflict with our own lock. A failed call therefore leaves the object unlocked,
    // even if it held a lock before.
    Unlock();
    m_fileName = fileName;
    m_error.clear();
    const int operation = mode == FileLockMode::Shared ? LOCK_SH : LOCK_EX;
    m_fd = OpenLocked(fileName, O_RDONLY, operation);
    if (m_fd >= 0)
        return FileLockResult::Locked;
    const int error = errno;
    m_error = SystemErrorText(error);
    return ResultOfErrno(error);
}

void FileLock::Unlock()
{
    if (m_fd >= 0) {
        // Closing the only descriptor of this open file releases its lock.
        ::close(m_fd);
        m_fd = -1;
    }
}

FileLockResult ProbeExclusive(const QString& fileName, QString* why)
{
    // Opening for writing as well makes a read-only file answer NoAccess, although flock itself
    // would accept a descriptor opened for reading.
    const int fd = OpenLocked(fileName, O_RDWR, LOCK_EX);
    if (fd < 0) {
        const int error = errno;
        if (why)
            *why = SystemErrorText(error);
        return ResultOfErrno(error);
    }
    ::close(fd);
    return FileLockResult::Locked;
}

bool CanOpenExclusive(const QString& fileName)
{
    return ProbeExclusive(fileName) == FileLockResult::Locked;
}

FileLock LockSharedOrThrow(const QString& fileName)
{
    FileLock lock;
    if (lock.Lock(fileName, FileLockMode::Shared) != FileLockResult::Locked)
        throw EFOpenError(FileFailureText(FileAction::Open, fileName, lock.ErrorString()));
    return lock;
}

int RemoveUnheldFiles(const QString& folder, const QString& pattern, bool emptyOnly)
{
    const QDir dir(folder);
    int removed = 0;
    for (const QFileInfo& info : dir.entryInfoList({pattern}, QDir::Files | QDir::Hidden | QDir::System)) {
        // Links are passed over because the lock would land on the target while the removal takes
        // the link.
        if (info.isSymLink() || (emptyOnly && info.size() != 0))
            continue;
        // Holding the lock while the file goes: no process can take it up meanwhile.
        FileLock probe;
        if (probe.Lock(info.absoluteFilePath(), FileLockMode::Exclusive) == FileLockResult::Locked
            && QFile::remove(info.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

} // namespace vn
