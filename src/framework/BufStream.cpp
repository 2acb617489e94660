/*
 * Reads and writes a file through one page held in memory over a POSIX handle, offered both as a
 * QIODevice and through Read, Write, Seek and SetSize. The position is the page start plus the
 * offset in the page, and the tracked file size includes bytes not yet written out. A changed page
 * is written when the stream leaves it or finishes. With a buffer size of 0 the calls go straight
 * to the handle. The named variant opens, locks and closes its own handle, and two helpers read
 * exact byte counts from any QIODevice.
 */
#include "framework/BufStream.h"

#include "framework/FsFile.h"

#include <QFileInfo>
#include <QtEndian>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMinPage = 1024;
constexpr int kMaxPage = 32768;

// Reads until count bytes or the end of the file; -1 on error.
qint64 ReadFull(int handle, char* data, qint64 count)
{
    // One read may deliver less than asked before the end of the file, so only a result of 0
    // counts as the end.
    qint64 done = 0;
    while (done < count) {
        const ssize_t n = ::read(handle, data + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

qint64 WriteFull(int handle, const char* data, qint64 count)
{
    // A failure shows as a count below the one asked for, never as -1; callers compare the two and
    // find the cause in errno.
    qint64 done = 0;
    while (done < count) {
        const ssize_t n = ::write(handle, data + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return done;
        done += n;
    }
    return done;
}

[[noreturn]] void Raise(const char* text, qint64 code)
{
    throw EBufStream(QString::fromLatin1(text), code);
}

int OpenNamedFile(const QString& name, int mode)
{
    const QByteArray native = QFile::encodeName(name);
    const bool create = mode == kFsCreateMode;
    // Programs started from this one must not inherit the handle, since the lock would live on
    // with it.
    int flags = O_CLOEXEC;
    int lock = LOCK_EX;
    if (create) {
        flags |= O_RDWR | O_CREAT;
    } else {
        const int access = mode & 3;
        flags |= access == fmOpenWrite ? O_WRONLY : access == fmOpenReadWrite ? O_RDWR : O_RDONLY;
        // Deny-write takes a shared lock, so several such readers can coexist; a mode that is
        // neither exclusive nor deny-write takes none.
        const int share = mode & 0x70;
        lock = share == fmShareExclusive ? LOCK_EX : share == fmShareDenyWrite ? LOCK_SH : 0;
    }
    const QString prefix = create ? QStringLiteral("TFsBufStream.Create: cannot create file ")
                                  : QStringLiteral("TFsBufStream.Create: cannot open file ");
    const int handle = ::open(native.constData(), flags, 0666);
    if (handle < 0)
        throw EBufStream(prefix + name, FsResultFromErrno(errno));
    // Lock before truncating, so a file another copy holds is never emptied.
    if (lock != 0 && ::flock(handle, lock | LOCK_NB) != 0) {
        // The error is saved first because close may overwrite errno.
        const int error = errno;
        ::close(handle);
        throw EBufStream(prefix + name, error == EWOULDBLOCK ? kFsAccessDenied : FsResultFromErrno(error));
    }
    if (create && ::ftruncate(handle, 0) != 0) {
        const int error = errno;
        ::close(handle);
        throw EBufStream(prefix + name, FsResultFromErrno(error));
    }
    return handle;
}

} // namespace

int TFsBufHandleStream::RoundBufferSize(int requested)
{
    // Rounds up to a power of two, which the mask in GoTo relies on: 1 gives 1024, 5000 gives
    // 8192, 100000 stops at 32768. Zero or less means unbuffered.
    if (requested <= 0)
        return 0;
    int size = kMinPage;
    while (size < requested && size < kMaxPage)
        size *= 2;
    return size;
}

TFsBufHandleStream::TFsBufHandleStream(int handle, int bufferSize)
    : m_handle(handle), m_bufferSize(RoundBufferSize(bufferSize))
{
    if (m_bufferSize > 0) {
        m_buffer.resize(m_bufferSize);
        const off_t end = ::lseek(m_handle, 0, SEEK_END);
        if (end < 0)
            Raise("TFsBufHandleStream.Create: seek EOF failed", FsResultFromErrno(errno));
        m_fileSize = end;
    }
    // Without the Unbuffered flag QIODevice would read ahead into a buffer of its own, and its
    // position would part from the one kept here.
    QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    SyncDevicePos();
}

TFsBufHandleStream::~TFsBufHandleStream()
{
    Finish();
}

void TFsBufHandleStream::Finish()
{
    if (m_finished)
        return;
    // Set before the work, so that the second call, from the base destructor after a derived one
    // has closed the handle, does nothing even if the flush failed.
    m_finished = true;
    try {
        FlushPage();
        // Only a handle supplied by the caller is synced; EINVAL and EROFS come from files that
        // cannot be synced and are no loss.
        if (!m_ownsHandle && ::fsync(m_handle) != 0 && errno != EINVAL && errno != EROFS)
            Raise("BUFFSTRM.FileFlush: flush failed", FsResultFromErrno(errno));
    } catch (const EBufStream& e) {
        // A destructor cannot raise: the loss is logged for whoever looks into it.
        qWarning("%s (%lld)", qPrintable(e.Message()), static_cast<long long>(e.Code()));
    }
    QIODevice::close();
}

void TFsBufHandleStream::SyncDevicePos()
{
    // The base version is named on purpose: it only moves the device's bookkeeping, while the
    // override would call Seek and come back here without end.
    QIODevice::seek(Position());
}

void TFsBufHandleStream::ReadPage()
{
    if (::lseek(m_handle, m_pageStart, SEEK_SET) < 0)
        Raise("TFsBufHandleStream.bhsReadBuffer: seek failed", FsResultFromErrno(errno));
    const qint64 n = ReadFull(m_handle, m_buffer.data(), m_bufferSize);
    // Callers load a page only where the tracked size promises bytes, so reading nothing is an
    // error too, reported with code 0.
    if (n <= 0)
        Raise("TFsBufHandleStream.bhsReadBuffer: read failed", n < 0 ? FsResultFromErrno(errno) : 0);
    m_valid = n;
}

void TFsBufHandleStream::WritePage()
{
    if (::lseek(m_handle, m_pageStart, SEEK_SET) < 0)
        Raise("TFsBufHandleStream.bhsWriteBuffer: seek failed", FsResultFromErrno(errno));
    // Only the valid bytes go out, so a partly filled last page does not lengthen the file to a
    // full page.
    if (WriteFull(m_handle, m_buffer.constData(), m_valid) != m_valid)
        Raise("TFsBufHandleStream.bhsWriteBuffer: write failed", FsResultFromErrno(errno));
}

void TFsBufHandleStream::FlushPage()
{
    if (m_dirty) {
        WritePage();
        // Cleared only after a successful write; when WritePage raises, the page still counts as
        // changed.
        m_dirty = false;
    }
}

// Every way off a page writes its changes first, so a page is never replaced while it holds
// unwritten bytes.
void TFsBufHandleStream::LeavePage()
{
    FlushPage();
    // Zero valid bytes mark the page as not loaded, which makes the next read or write fetch it if
    // the file has it.
    m_valid = 0;
}

void TFsBufHandleStream::MoveToNextPage()
{
    LeavePage();
    m_pageStart += m_bufferSize;
    m_pageOffset = 0;
}

qint64 TFsBufHandleStream::Position() const
{
    if (m_bufferSize == 0)
        return ::lseek(m_handle, 0, SEEK_CUR);
    return m_pageStart + m_pageOffset;
}

qint64 TFsBufHandleStream::ReadBuffered(char* data, qint64 count)
{
    // Cuts the request at the end of the file: at position 2900 of 3000, asking for 500 gives 100.
    count = std::min(count, m_fileSize - Position());
    if (count <= 0)
        return 0;
    if (m_valid == 0)
        ReadPage();
    qint64 remaining = count;
    for (;;) {
        const qint64 take = std::min(remaining, m_valid - m_pageOffset);
        std::memcpy(data, m_buffer.constData() + m_pageOffset, static_cast<size_t>(take));
        data += take;
        m_pageOffset += take;
        remaining -= take;
        // A page that is not full is the last one, so the loop ends here even if bytes are still
        // wanted.
        if (remaining == 0 || m_valid < m_bufferSize)
            break;
        MoveToNextPage();
        ReadPage();
    }
    // Keeps the offset below the page size: after bytes 0 to 1023 of a 1024-byte page, the state
    // is page start 1024, offset 0, not loaded.
    if (m_pageOffset == m_bufferSize)
        MoveToNextPage();
    return count - remaining;
}

qint64 TFsBufHandleStream::WriteBuffered(const char* data, qint64 count)
{
    if (count <= 0)
        return 0;
    if (m_valid == 0 && m_pageStart < m_fileSize)
        ReadPage(); // a partly rewritten page keeps its other bytes
    qint64 remaining = count;
    for (;;) {
        // With 1024-byte pages, 2000 bytes written from offset 1000 are split into 24, 1024 and
        // 952.
        const qint64 take = std::min(remaining, m_bufferSize - m_pageOffset);
        std::memcpy(m_buffer.data() + m_pageOffset, data, static_cast<size_t>(take));
        m_dirty = true;
        data += take;
        m_pageOffset += take;
        remaining -= take;
        m_valid = std::max(m_valid, m_pageOffset);
        // The size grows with the page in memory, before the bytes reach the file, so reads and
        // seeks can already use them.
        m_fileSize = std::max(m_fileSize, m_pageStart + m_valid);
        if (remaining == 0)
            break;
        MoveToNextPage();
        if (m_pageStart < m_fileSize)
            ReadPage();
    }
    if (m_pageOffset == m_bufferSize)
        MoveToNextPage();
    return count;
}

qint64 TFsBufHandleStream::Read(void* buffer, qint64 count)
{
    qint64 n = 0;
    // An unbuffered failure counts as nothing read; a buffered one raises.
    if (m_bufferSize == 0)
        n = std::max<qint64>(0, ReadFull(m_handle, static_cast<char*>(buffer), count));
    else
        n = ReadBuffered(static_cast<char*>(buffer), count);
    // This call bypasses QIODevice::read, so the device's position has to be brought along by
    // hand.
    SyncDevicePos();
    return n;
}

qint64 TFsBufHandleStream::Write(const void* buffer, qint64 count)
{
    qint64 n = 0;
    if (m_bufferSize == 0)
        n = std::max<qint64>(0, WriteFull(m_handle, static_cast<const char*>(buffer), count));
    else
        n = WriteBuffered(static_cast<const char*>(buffer), count);
    SyncDevicePos();
    return n;
}

void TFsBufHandleStream::GoTo(qint64 position)
{
    // With 4096-byte pages, position 5000 gives page 4096 and offset 904. A move within the page
    // keeps its bytes and pending changes.
    const qint64 page = position & ~static_cast<qint64>(m_bufferSize - 1);
    if (page != m_pageStart) {
        LeavePage();
        m_pageStart = page;
    }
    m_pageOffset = position - page;
}

qint64 TFsBufHandleStream::Seek(qint64 offset, int origin)
{
    if (m_bufferSize == 0) {
        // Here lseek judges the target: a failure comes back as its negative result instead of an
        // exception.
        const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
        const qint64 result = ::lseek(m_handle, offset, whence);
        SyncDevicePos();
        return result;
    }
    qint64 position = 0;
    switch (origin) {
    case 0: position = offset; break;
    case 1: position = Position() + offset; break;
    case 2: position = m_fileSize + offset; break;
    default: Raise("TFsBufHandleStream.Seek: invalid origin", origin);
    }
    // The end itself is a valid target, for appending; anything beyond it is refused.
    if (position < 0 || position > m_fileSize)
        Raise("TFsBufHandleStream.Seek: invalid new position", position);
    GoTo(position);
    SyncDevicePos();
    return position;
}

void TFsBufHandleStream::SetSize(qint64 size)
{
    if (m_bufferSize > 0) {
        // Bytes of the page beyond the new end are gone: a later write of the page must not bring
        // them back or lengthen the file again.
        if (m_pageStart >= size) {
            m_dirty = false;
            m_valid = 0;
        } else {
            m_valid = std::min(m_valid, size - m_pageStart);
        }
        m_fileSize = size;
        // Comes after the page was trimmed or dropped, because GoTo may write the page it leaves.
        // Cutting to 1500 with 1024-byte pages while on page 2048 lands on page 1024, offset 476.
        if (Position() > size)
            GoTo(size);
        if (::lseek(m_handle, size, SEEK_SET) < 0)
            Raise("BUFFSTRM.FileTruncate: seek failed", 0);
        if (::ftruncate(m_handle, size) != 0)
            Raise("BUFFSTRM.FileTruncate: set end of file failed", FsResultFromErrno(errno));
    } else {
        if (::lseek(m_handle, size, SEEK_SET) < 0 || ::ftruncate(m_handle, size) != 0)
            Raise("TFsBufHandleStream.SetSize: set end of file failed", FsResultFromErrno(errno));
    }
    SyncDevicePos();
}

qint64 TFsBufHandleStream::size() const
{
    // The handle would not yet know of appended bytes that are still in the page.
    if (m_bufferSize > 0)
        return m_fileSize;
    struct stat st {};
    return ::fstat(m_handle, &st) == 0 ? st.st_size : 0;
}

bool TFsBufHandleStream::seek(qint64 pos)
{
    try {
        // QIODevice expects a plain yes or no, so the exception is turned into false and an error
        // text.
        if (Seek(pos, 0) != pos)
            return false;
    } catch (const EBufStream& e) {
        setErrorString(e.Message());
        return false;
    }
    return true;
}

qint64 TFsBufHandleStream::readData(char* data, qint64 maxSize)
{
    // QIODevice moves its own position by the answer; ours moves here.
    try {
        if (m_bufferSize == 0)
            return ReadFull(m_handle, data, maxSize);
        return ReadBuffered(data, maxSize);
    } catch (const EBufStream& e) {
        setErrorString(e.Message());
        return -1;
    }
}

qint64 TFsBufHandleStream::writeData(const char* data, qint64 maxSize)
{
    try {
        if (m_bufferSize == 0)
            return WriteFull(m_handle, data, maxSize);
        return WriteBuffered(data, maxSize);
    } catch (const EBufStream& e) {
        setErrorString(e.Message());
        return -1;
    }
}

TFsBufStream::TFsBufStream(const QString& fileName, int bufferSize, int mode)
    : TFsBufHandleStream(OpenNamedFile(QFileInfo(fileName).absoluteFilePath(), mode), bufferSize),
      m_fileName(QFileInfo(fileName).absoluteFilePath())
{
    // Makes Finish skip the sync, which is kept for handles of others.
    m_ownsHandle = true;
}

TFsBufStream::~TFsBufStream()
{
    // The last page needs the open handle, so it is written before the close, which also gives up
    // the lock.
    Finish();
    ::close(Handle());
}

QByteArray ReadLegacyBytes(QIODevice& stream, qint64 size)
{
    // Checking the length against what is left avoids asking for a huge block on a wrong size; a
    // sequential device has no known end, so there the short result tells.
    const bool pastEnd = !stream.isSequential() && size > stream.size() - stream.pos();
    const QByteArray bytes = size > 0 && !pastEnd ? stream.read(size) : QByteArray();
    if (size < 0 || bytes.size() != size)
        throw EInOutError(QStringLiteral("Read beyond end of stream"));
    return bytes;
}

qint32 ReadLegacyInt32(QIODevice& stream)
{
    // The byte order is fixed whatever the machine: 01 02 00 00 gives 513.
    return qFromLittleEndian<qint32>(ReadLegacyBytes(stream, 4).constData());
}
