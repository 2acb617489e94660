/*
 * Wraps POSIX descriptors and QFile in routines that mostly answer numeric result codes instead of
 * throwing. TFsFile works on a raw descriptor, TFsText on a QFile that owns its descriptor; both
 * are opened through OpenHandle, and failing system calls are translated by FsResultFromErrno. A
 * file has to be opened before it is read, written or positioned, and closed by the routine of its
 * own kind. The later routines take names instead of open files: they copy, write, search, and
 * take apart or normalise paths, with ExpandEnvInPath shared by the folder check and the path
 * join.
 */
#include "framework/FsFile.h"

#include "System/Base/FileUtils.h"
#include "framework/BufStream.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The handle is set to -1 before anything can fail, so a failed open leaves a value the other
// routines recognise as not open. With create set, fileMode is ignored and an existing file is
// emptied.
int OpenHandle(const QString& name, int fileMode, bool create, int& handle)
{
    handle = -1;
    if (name.isEmpty())
        return kFsFileNotFound;
    // Keeps the descriptor from being inherited by programs this process starts.
    int flags = O_CLOEXEC;
    if (create) {
        flags |= O_RDWR | O_CREAT | O_TRUNC;
    } else {
        // Only the two low bits select the access; share flags above them are dropped. The value 3
        // matches neither write mode and opens read-only.
        const int access = fileMode & 3;
        flags |= access == fmOpenWrite ? O_WRONLY : access == fmOpenReadWrite ? O_RDWR : O_RDONLY;
    }
    handle = ::open(QFile::encodeName(name).constData(), flags, 0666);
    return handle < 0 ? FsResultFromErrno(errno) : kFsOk;
}

// An empty path becomes "/", so callers must handle an empty folder first.
QString WithSlash(QString path)
{
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

} // namespace

// Several system errors share one code, so the original errno cannot be recovered from the result.
// Any number not listed becomes 31.
int FsResultFromErrno(int error)
{
    switch (error) {
    case 0: return kFsOk;
    case ENOENT: return kFsFileNotFound;
    case ENOTDIR: return kFsPathNotFound;
    case EMFILE:
    case ENFILE: return kFsTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR: return kFsAccessDenied;
    case EBADF: return kFsInvalidHandle;
    case EROFS: return kFsWriteProtected;
    case EWOULDBLOCK:
    case EBUSY:
    case ETXTBSY: return kFsSharingViolation;
    case EEXIST: return kFsFileExists;
    case EINVAL: return kFsInvalidParameter;
    case ENOSPC:
    case EDQUOT: return kFsDiskFull;
    case ENAMETOOLONG: return kFsNameTooLong;
    default: return kFsGeneralFailure;
    }
}

// The old handle is overwritten without being closed, so a TFsFile that is still open must go
// through FsCloseFile first.
int FsOpenFile(TFsFile& file, const QString& name, int fileMode, bool create)
{
    const int code = OpenHandle(name, fileMode, create, file.handle);
    file.name = code == kFsOk ? name : QString();
    return code;
}

int FsOpenText(TFsText& file, const QString& name, int fileMode, bool create)
{
    // Closes a file still held from an earlier open; after a failure the TFsText is therefore
    // empty, not left on the old file.
    file.file.reset();
    int handle = -1;
    const int code = OpenHandle(name, fileMode, create, handle);
    if (code != kFsOk)
        return code;
    const int access = fileMode & 3;
    // Must agree with the flags OpenHandle used: a created file was opened for reading and writing
    // whatever fileMode says.
    const QIODevice::OpenMode mode = create || access == fmOpenReadWrite ? QIODevice::ReadWrite
                                     : access == fmOpenWrite             ? QIODevice::WriteOnly
                                                                         : QIODevice::ReadOnly;
    auto qfile = std::make_unique<QFile>();
    // With AutoCloseHandle the QFile owns the descriptor once open succeeds. After a failed open
    // it does not, so the descriptor is closed by hand.
    if (!qfile->open(handle, mode, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return kFsGeneralFailure;
    }
    file.file = std::move(qfile);
    return kFsOk;
}

// Repeats the system call because one call may deliver less than asked. Reaching the end is no
// error: asking for 1000 bytes of a 300-byte file answers kFsOk with read at 300, so callers must
// compare read with count. After an error, read still tells how many bytes arrived before it.
int FsBlockRead(TFsFile& file, void* buffer, qint64 count, qint64& read)
{
    read = 0;
    if (file.handle < 0)
        return kFsFileNotOpen;
    char* data = static_cast<char*>(buffer);
    while (read < count) {
        const ssize_t n = ::read(file.handle, data + read, static_cast<size_t>(count - read));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FsResultFromErrno(errno);
        if (n == 0)
            break;
        read += n;
    }
    return kFsOk;
}

// Continues after partial writes until count bytes are out; written holds the progress even when
// an error is returned.
int FsBlockWrite(TFsFile& file, const void* buffer, qint64 count, qint64& written)
{
    written = 0;
    if (file.handle < 0)
        return kFsFileNotOpen;
    const char* data = static_cast<const char*>(buffer);
    while (written < count) {
        const ssize_t n = ::write(file.handle, data + written, static_cast<size_t>(count - written));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes sets no errno and would repeat forever, so it ends the loop with
        // its own code.
        if (n <= 0)
            return n < 0 ? FsResultFromErrno(errno) : kFsDiskWriteError;
        written += n;
    }
    return kFsOk;
}

void FsWriteLn(TFsText& file, const QByteArray& line)
{
    if (file.file)
        file.file->write(line + "\r\n");
}

bool FsReadLn(TFsText& file, QByteArray& line)
{
    line.clear();
    // Testing for the end first is what separates an empty line, which answers true with no bytes,
    // from the end of the file.
    if (!file.file || file.file->atEnd())
        return false;
    line = file.file->readLine();
    // The LF has to go first, since the CR stands before it: "ab\r\n" becomes "ab\r" and then
    // "ab". At most one of each is removed.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return true;
}

qint64 FsFilePos(TFsFile& file)
{
    // Seeking by zero from the current position moves nothing and returns the byte offset, which
    // is the record number because records are one byte long.
    const off_t pos = file.handle < 0 ? -1 : ::lseek(file.handle, 0, SEEK_CUR);
    if (pos < 0)
        throw EInOutError(QStringLiteral("FsFilePos: I/O error %1").arg(file.handle < 0 ? kFsFileNotOpen
                                                                                       : FsResultFromErrno(errno)));
    return pos;
}

int FsSeek(TFsFile& file, qint64 record)
{
    if (file.handle < 0)
        return kFsFileNotOpen;
    struct stat st {};
    if (::fstat(file.handle, &st) != 0)
        return FsResultFromErrno(errno);
    // The position just past the last byte is allowed, so that writing can append: in a 100-byte
    // file 100 is accepted and 101 gives kFsSeekBeyondEnd.
    if (record > st.st_size)
        return kFsSeekBeyondEnd;
    if (record < 0)
        return kFsNegativeSeek;
    return ::lseek(file.handle, record, SEEK_SET) < 0 ? FsResultFromErrno(errno) : kFsOk;
}

bool FsEof(TFsText& file)
{
    return !file.file || file.file->atEnd();
}

int FsCloseFile(TFsFile& file)
{
    if (file.handle < 0)
        return kFsFileNotOpen;
    const int rc = ::close(file.handle);
    // Cleared even when close reports an error, because Linux has released the descriptor by then
    // and its number may soon belong to another file. A second FsCloseFile answers kFsFileNotOpen.
    file.handle = -1;
    file.name.clear();
    return rc == 0 ? kFsOk : FsResultFromErrno(errno);
}

int FsCloseText(TFsText& file)
{
    if (!file.file)
        return kFsFileNotOpen;
    // Flushed explicitly because destroying the QFile closes it without reporting a write error.
    const bool flushed = file.file->flush();
    file.file.reset();
    return flushed ? kFsOk : kFsDiskWriteError;
}

// A result of 0 can mean an empty file, one that is not open, or a failed query.
qint64 FsFileSize(TFsFile& file)
{
    struct stat st {};
    if (file.handle < 0 || ::fstat(file.handle, &st) != 0)
        return 0;
    return st.st_size;
}

int FsEraseFile(const QString& name)
{
    if (name.isEmpty())
        return kFsFileNotFound;
    return ::unlink(QFile::encodeName(name).constData()) == 0 ? kFsOk : FsResultFromErrno(errno);
}

// Directories do not count as files. Symbolic links are followed, so a link whose target is gone
// answers false.
bool FsFileExists(const QString& name)
{
    const QFileInfo info(name);
    return !name.isEmpty() && info.exists() && !info.isDir();
}

void FsCopyFile(const QString& source, const QString& target)
{
    const QFileInfo sourceInfo(source);
    // Canonical paths resolve symbolic links and "..", so two spellings of one file are
    // recognised. The target must exist for this, as a missing file has no canonical path.
    const QFileInfo targetInfo(target);
    // Creating the target empties it: copying a file onto itself would destroy it.
    if (targetInfo.exists() && sourceInfo.canonicalFilePath() == targetInfo.canonicalFilePath())
        throw EInOutError(QStringLiteral("FsCopyFile: \"%1\" cannot be copied onto itself").arg(source));
    std::unique_ptr<TFsBufStream> in;
    std::unique_ptr<TFsBufStream> out;
    try {
        in = std::make_unique<TFsBufStream>(source, 1024, fmOpenRead | fmShareDenyWrite);
        // Opened after the source, so a source that fails to open leaves an existing target
        // untouched.
        out = std::make_unique<TFsBufStream>(target, 1024, kFsCreateMode);
        char block[1024];
        for (;;) {
            const qint64 n = in->Read(block, sizeof block);
            if (n <= 0)
                break;
            out->Write(block, n);
        }
        // Done inside the try block so that an error raised here still leads to the removal of the
        // partial target.
        out->FlushPage();
    } catch (...) {
        // The target is erased only if its stream was constructed; otherwise an older file of that
        // name could be lost. Both streams are destroyed before the erase.
        const bool created = out != nullptr;
        out.reset();
        in.reset();
        if (created)
            FsEraseFile(target);
        throw;
    }
}

bool FsWriteWholeFile(const QString& name, const QByteArray& buffer, int count)
{
    // A negative count becomes 0 and one beyond the buffer is reduced to its size: 20 for a
    // 10-byte buffer writes 10.
    count = std::clamp(count, 0, static_cast<int>(std::min<qsizetype>(buffer.size(), 65535)));
    // QSaveFile writes to a temporary file and puts it under the final name in commit, so an
    // earlier failure leaves the older file as it was.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        vn::ShowFileMessage(10011, QStringLiteral("F1152"), name);
        return false;
    }
    if (file.write(buffer.constData(), count) != count) {
        file.cancelWriting();
        vn::ShowFileMessage(10012, QStringLiteral("F1153"), name);
        return false;
    }
    if (!file.commit()) {
        vn::ShowFileMessage(10013, QStringLiteral("F1154"), name);
        return false;
    }
    return true;
}

void FsFindFile(const QString& pattern, bool first, TFsSearchRec& search, QString& name)
{
    if (first) {
        const QFileInfo info(pattern);
        QString mask = info.fileName();
        // In Qt "*.*" matches only names containing a point, while callers mean every file.
        if (mask == QLatin1String("*.*"))
            mask = QStringLiteral("*");
        // The names are read once and sorted, so files added or removed during the search do not
        // change the list.
        search.names = info.dir().entryList({mask}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        search.next = 0;
    }
    name = search.next < search.names.size() ? search.names[search.next++] : QString();
}

void FsFindClose(TFsSearchRec& search)
{
    search.names.clear();
    search.next = 0;
}

// Only the first pair of percent signs is handled. With DATA set to "/srv", "%data%/x" becomes
// "/srv/x/". On false the path is unchanged, without an added slash.
bool ExpandEnvInPath(QString& path)
{
    const int open = path.indexOf(u'%');
    const int close = open < 0 ? -1 : path.indexOf(u'%', open + 1);
    if (close < 0)
        return false;
    const QByteArray variable = path.mid(open + 1, close - open - 1).toUpper().toLocal8Bit();
    if (variable.isEmpty() || !qEnvironmentVariableIsSet(variable.constData()))
        return false;
    path = WithSlash(path.left(open) + qEnvironmentVariable(variable.constData()) + path.mid(close + 1));
    return true;
}

bool FsCheckDir(QString& folder)
{
    const QString input = TrimControls(folder);
    // Blank input selects the current folder; "/" is returned at once as it already ends in its
    // slash.
    if (input.isEmpty() || input == QLatin1String("/")) {
        folder = input.isEmpty() ? WithSlash(QDir::currentPath()) : input;
        return true;
    }
    QString text = input;
    const bool expanded = ExpandEnvInPath(text);
    // cleanPath drops a trailing slash, which is why one is added again at the end.
    text = QDir::cleanPath(QDir::current().absoluteFilePath(text));
    if (!QFileInfo(text).isDir()) {
        folder.clear();
        return false;
    }
    folder = expanded ? input : WithSlash(text);
    return true;
}

// Without a slash the index is -1, so the folder is empty and the whole text is the file.
// "/a/b.tar.gz" gives "/a/", "b.tar" and ".gz"; ".profile" gives an empty name and the extension
// ".profile".
void FsSplitPath(const QString& path, QString& folder, QString& name, QString& extension)
{
    const int slash = path.lastIndexOf(u'/');
    folder = path.left(slash + 1);
    const QString file = path.mid(slash + 1);
    const int point = file.lastIndexOf(u'.');
    name = point < 0 ? file : file.left(point);
    extension = point < 0 ? QString() : file.mid(point);
}

bool FsDriveReady(QChar drive)
{
    return drive == u'/' || drive == u'\\';
}

int FsMaxNameLength(const QString& path)
{
    return MaxFileNameLength(path);
}

QString JoinPathLower(const QString& folder, const QString& name)
{
    QString expanded = folder;
    // The result can be ignored: without a known variable the folder stays as given.
    ExpandEnvInPath(expanded);
    // Only the name is lower-cased: local folder names are case-sensitive.
    return vn::JoinPathInside(expanded, name.toLower());
}
