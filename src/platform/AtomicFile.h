#pragma once

#include <QByteArray>
#include <QString>

namespace vn {

// Exclusive advisory lock (flock) on the file "<path>.lock", held while the object lives. Files that
// several processes read, change and write back (the registry hives, INI files) take it around the
// whole read-modify-write, so that no process loses another's change. The kernel releases the lock
// when a process dies, so no stale lock survives a crash.
class UpdateLock
{
public:
    // Waits up to timeoutMs for the lock.
    explicit UpdateLock(const QString& path, int timeoutMs = 10000);
    ~UpdateLock();
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;

    bool IsLocked() const { return m_locked; }
    const QString& ErrorText() const { return m_error; }

private:
    int m_fd = -1;
    bool m_locked = false;
    QString m_error;
};

// Replaces the file's contents through a temporary file beside it and a rename, so readers see the
// old or the new file, never a half-written one, and a failed write leaves the old file intact.
// mode >= 0 sets the permissions of the new file (for example 0600); otherwise an existing file's
// permissions are kept. Returns false and fills error on failure.
bool WriteFileAtomically(const QString& path, const QByteArray& data, int mode = -1, QString* error = nullptr);

} // namespace vn
