#pragma once

#include "platform/Exception.h"

#include <QString>

// Advisory locks on open documents. Linux has no share modes, so every program of ours that opens a
// document takes an flock() lock on it, and the answers below stand in for the share-mode checks:
//
//   holding a document open, others may read (deny write)   Lock(Shared)
//   opening an archive for our use alone (share exclusive)  Lock(Exclusive)
//   "could it be opened exclusively for reading and writing" ProbeExclusive
//
// One policy for "open elsewhere": a lock of another process and a lock of this very process (on
// another open of the same file) count alike, because flock() locks belong to the open file, not to
// the process; a file we may not open for writing cannot be opened exclusively either. Descriptors
// are opened close-on-exec so programs we start never inherit a document's lock.
namespace vn {

// The class library's file-open error: "Cannot open file "%s". <reason>".
VN_DECLARE_EXCEPTION(EFOpenError, EInOutError);

enum class FileLockMode {
    Shared,    // others may read and take shared locks; nobody may take an exclusive one
    Exclusive, // nobody else may hold any lock
};

enum class FileLockResult {
    Locked,        // the lock is held (ProbeExclusive: it could have been)
    Missing,       // no such file
    HeldElsewhere, // another open of the file holds a conflicting lock
    NoAccess,      // the file may not be opened in the needed mode
    Failed,        // any other failure (a folder, an I/O error)
};

// Removes the files of the folder whose names match the pattern ("*.lock") and that no process
// holds a lock on: what programs that were killed left behind. With emptyOnly, only files of
// 0 bytes go (lock files that carry nothing). The number removed.
int RemoveUnheldFiles(const QString& folder, const QString& pattern, bool emptyOnly);

// True for the answers that mean "the document is open elsewhere or not ours to change": the
// statuses the container reports as "locked by another application".
bool IsHeldElsewhere(FileLockResult result);

// A lock on one file, held until Unlock or destruction. Never blocks.
class FileLock
{
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;

    // Opens the file for reading and takes the lock; releases a lock held before.
    FileLockResult Lock(const QString& fileName, FileLockMode mode);
    void Unlock();

    bool IsLocked() const { return m_fd >= 0; }
    const QString& FileName() const { return m_fileName; }
    // The open descriptor (read-only), -1 when not locked.
    int Handle() const { return m_fd; }
    // Why the last Lock failed, for messages.
    const QString& ErrorString() const { return m_error; }

private:
    int m_fd = -1;
    QString m_fileName;
    QString m_error;
};

// Whether the file could be opened exclusively for reading and writing right now; the descriptor is
// closed again at once. Locked means it could; otherwise `why`, when given, takes the system's
// reason.
FileLockResult ProbeExclusive(const QString& fileName, QString* why = nullptr);
bool CanOpenExclusive(const QString& fileName);

// A shared lock as a value, raising EFOpenError when it cannot be taken.
FileLock LockSharedOrThrow(const QString& fileName);

} // namespace vn
