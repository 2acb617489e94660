/*
 * Guards files shared between processes: UpdateLock polls for a lock on a companion file, and
 * WriteFileAtomically swaps in new contents through QSaveFile. The two are independent, so a
 * caller that changes existing contents must hold the lock itself and check IsLocked, since a
 * failed constructor only leaves an error text.
 */
#include "platform/AtomicFile.h"

#include "platform/SystemErrorText.h"

#include <QFile>
#include <QSaveFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vn {

UpdateLock::UpdateLock(const QString& path, int timeoutMs)
{
    const QByteArray lockPath = QFile::encodeName(path + QStringLiteral(".lock"));
    // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor and, with it, the
    // lock.
    m_fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
        m_error = SystemErrorText(errno);
        return;
    }
    int waited = 0;
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_locked = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            m_error = SystemErrorText(errno);
            return;
        }
        // Tested after a failed attempt, so a timeout of 0 still tries once; 25 gives four tries,
        // with waited at 0, 10, 20 and 30.
        if (waited >= timeoutMs) {
            m_error = QStringLiteral("filen er i bruk av et annet program");
            return;
        }
        QThread::msleep(10);
        waited += 10;
    }
}

UpdateLock::~UpdateLock()
{
    if (m_fd >= 0) {
        if (m_locked)
            ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

bool WriteFileAtomically(const QString& path, const QByteArray& data, int mode, QString* error)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    // The system's reason of the step that failed, said in the program's words; Qt's own text
    // where the step left none.
    errno = 0;
    bool ok = file.open(QIODevice::WriteOnly);
    // Set on the temporary file before any data goes in, so the contents never exist under other
    // permissions.
    if (ok && mode >= 0)
        ok = ::fchmod(file.handle(), mode_t(mode)) == 0;
    if (ok)
        ok = file.write(data) == data.size();
    if (ok)
        ok = file.commit();
    if (!ok) {
        // Saved first, as later calls may overwrite errno.
        const int reason = errno;
        if (error)
            *error = reason != 0 ? SystemErrorText(reason) : file.errorString();
        file.cancelWriting();
    }
    return ok;
}

} // namespace vn
