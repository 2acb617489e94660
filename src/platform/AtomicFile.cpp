#include "platform/AtomicFile.h"

#include <QFile>
#include <QSaveFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vn {

UpdateLock::UpdateLock(const QString& path, int timeoutMs)
{
    const QByteArray lockPath = QFile::encodeName(path + QStringLiteral(".lock"));
    m_fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    int waited = 0;
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_locked = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        if (waited >= timeoutMs) {
            m_error = QStringLiteral("timed out waiting for the lock");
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
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok && mode >= 0)
        ok = ::fchmod(file.handle(), mode_t(mode)) == 0;
    if (ok)
        ok = file.write(data) == data.size();
    if (ok)
        ok = file.commit();
    if (!ok) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
    }
    return ok;
}

} // namespace vn
