#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>

// Small file routines of the older document framework. They report failures as numeric result
// codes instead of exceptions: 0 for success, otherwise the code of the failing call in the
// numbering the stored data and the callers know (see FsResultFromErrno).

constexpr int kFsOk = 0;
constexpr int kFsSeekBeyondEnd = 1;
constexpr int kFsFileNotFound = 2;
constexpr int kFsPathNotFound = 3;
constexpr int kFsTooManyOpenFiles = 4;
constexpr int kFsAccessDenied = 5;
constexpr int kFsInvalidHandle = 6;
constexpr int kFsWriteProtected = 19;
constexpr int kFsGeneralFailure = 31;
constexpr int kFsSharingViolation = 32;
constexpr int kFsFileExists = 80;
constexpr int kFsInvalidParameter = 87;
constexpr int kFsDiskFull = 112;
constexpr int kFsNameTooLong = 206;
constexpr int kFsDiskWriteError = 101;
constexpr int kFsFileNotOpen = 103;
constexpr int kFsNegativeSeek = 156;

// The result code of a system error number.
int FsResultFromErrno(int error);

// A file of one-byte records, opened by FsOpenFile.
struct TFsFile
{
    int handle = -1;
    QString name;
};

// A text file, opened by FsOpenText. Lines end with CR LF on write; LF or CR LF on read.
struct TFsText
{
    std::unique_ptr<QFile> file;
};

// File modes of the class library: access in the low bits.
constexpr int fmOpenRead = 0x0000;
constexpr int fmOpenWrite = 0x0001;
constexpr int fmOpenReadWrite = 0x0002;

// create: a new empty file (read and write); otherwise the file is opened with the access of
// fileMode. 2 for an empty name.
int FsOpenFile(TFsFile& file, const QString& name, int fileMode, bool create);
int FsOpenText(TFsText& file, const QString& name, int fileMode, bool create);
int FsBlockRead(TFsFile& file, void* buffer, qint64 count, qint64& read);
int FsBlockWrite(TFsFile& file, const void* buffer, qint64 count, qint64& written);
// Writes the line and a line end; errors are ignored.
void FsWriteLn(TFsText& file, const QByteArray& line);
// Reads one line without its line end; false at the end of the file.
bool FsReadLn(TFsText& file, QByteArray& line);
// The current record number; raises EInOutError when the file is not open.
qint64 FsFilePos(TFsFile& file);
// 1 beyond the file size, 156 for a negative record, 103 when not open, else the seek's code.
int FsSeek(TFsFile& file, qint64 record);
// End of file; also true when the test fails.
bool FsEof(TFsText& file);
int FsCloseFile(TFsFile& file);
int FsCloseText(TFsText& file);
// Size in records; 0 on error.
qint64 FsFileSize(TFsFile& file);
int FsEraseFile(const QString& name);
bool FsFileExists(const QString& name);

// Copies source into a newly created target through two buffered streams. On failure the partial
// target is erased and the error is raised again. Raises EInOutError when both name the same file.
void FsCopyFile(const QString& source, const QString& target);
// Writes count bytes (at most 65535) of buffer to a new file, replacing an older one only when the
// whole content is written. On failure shows message 10011 (cannot create, "F1152"), 10012 (write
// error, "F1153") or 10013 (close error, "F1154") and answers false.
bool FsWriteWholeFile(const QString& name, const QByteArray& buffer, int count);

// A file search over one folder: FsFindFile with first true starts it with the pattern (folder and
// mask), later calls give the next name; the empty name when there is none.
struct TFsSearchRec
{
    QStringList names;
    int next = 0;
};
void FsFindFile(const QString& pattern, bool first, TFsSearchRec& search, QString& name);
void FsFindClose(TFsSearchRec& search);

// Replaces the first "%NAME%" by the environment variable NAME (upper-cased) and adds a trailing
// "/"; true only when the variable exists.
bool ExpandEnvInPath(QString& path);
// Normalises a folder (trims blanks and control characters, one environment variable, absolute
// against the current folder, trailing "/"); empties it when the folder does not exist. When a
// variable was expanded the trimmed input is kept. True when a folder results.
bool FsCheckDir(QString& folder);
// Folder with its trailing "/", the name without its extension, and the extension with its point.
void FsSplitPath(const QString& path, QString& folder, QString& name, QString& extension);
// Local paths have no drive letters: "/" and "\" (a network path) count as ready, letters do not.
bool FsDriveReady(QChar drive);
// The maximum file-name length of the path's file system; 12 when the path is empty, 512
// characters or longer, or the query fails.
int FsMaxNameLength(const QString& path);
// The folder (one environment variable expanded) with a "/" and the lower-cased name; an empty
// string when the name would leave the folder.
QString JoinPathLower(const QString& folder, const QString& name);
