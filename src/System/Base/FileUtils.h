#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QIODevice;

// Free-standing file, folder and text routines used throughout the program. Paths are local
// paths with "/" separators; folders returned by these routines end with "/".

// Folder of the running program file, with a trailing "/".
QString GetModuleFolder();

// Shell folder ids the program asks for, mapped onto the desktop's standard folders.
enum TShellFolderId : int {
    CSIDL_DESKTOP = 0x0000,
    CSIDL_PERSONAL = 0x0005,
    CSIDL_APPDATA = 0x001a,
    CSIDL_LOCAL_APPDATA = 0x001c,
};
// The path of a shell special folder with a trailing "/"; empty for an id this system does not
// know.
QString GetSpecialFolder(int shellFolderId);

// Replaces the first "%NAME%" in path by the value of that environment variable (empty when the
// variable is unknown). True when a replacement was made.
bool ExpandEnvVariable(QString& path);

// Cleans a folder path in place: trims it, expands one environment variable, makes it absolute
// against the current folder and adds a trailing "/". Empties it and answers false when the folder
// does not exist. When a variable was expanded the trimmed input is kept unchanged.
bool NormalizeFolderPath(QString& folder);

// The maximum file-name length of the path's file system; 12 when the path is empty, 512
// characters or longer, or the query fails.
int MaxFileNameLength(const QString& path);

// A usable file name: not empty, shorter than 256 characters, not "." or "..", none of
// \ / : * ? " < > | (nor NUL), and, when a folder is given, folder + "/" + name at most 260
// characters.
bool IsValidFileName(const QString& name, const QString& folder = QString());

// Size in bytes of a file; 0 on any error.
qint64 GetFileSizeOf(const QString& fileName);

// Fills result (sorted, without regard to case, no duplicates) with the files of folder that match
// one of the ";"-separated include masks and none of the exclude masks; recursive searches
// sub-folders too (symbolic links to folders are not followed); fullPaths prefixes each name with
// its folder.
void FindFiles(const QString& folder, const QString& includeMasks, const QString& excludeMasks,
               bool recursive, bool fullPaths, QStringList& result);

// String fields of binary streams. A short string is one length byte and up to 255 bytes; a long
// string is a 32-bit signed little-endian length and that many bytes (a length of 0 or less reads
// as empty). Reads return false when the stream ends early.
bool ReadShortStringFromStream(QIODevice& stream, QByteArray& value);
void WriteShortStringToStream(QIODevice& stream, const QByteArray& value);
bool ReadStringFromStream(QIODevice& stream, QByteArray& value);
void WriteStringToStream(QIODevice& stream, const QByteArray& value);

// The text with every blank removed.
QString RemoveSpaces(const QString& text);
// The text without characters of codes 0 to 32 at either end (the classic Trim, which leaves other
// Unicode spaces alone).
QString TrimControls(const QString& text);
// A text shorter than length (0..255) extended with fill on the left, or with blanks on the right.
QString PadLeft(const QString& text, QChar fill, int length);
QString PadRight(const QString& text, int length);

// An ownership share typed as "12,5%" or as a fraction "1/3" (blanks ignored). False for anything
// else, a zero divisor included; value is 0 then.
bool ParseShareText(const QString& text, double& value);

namespace vn {

// Path checks for names and relative paths that come from documents, settings or other outside
// input. A relative path is safe when it is not empty, not absolute, has no "\" or NUL and no "."
// or ".." component, so joining it below a folder can never leave that folder.
bool IsSafeRelativePath(const QString& relativePath);
// folder + "/" + relativePath, or an empty string when relativePath is not safe.
QString JoinPathInside(const QString& folder, const QString& relativePath);
// True when path lies strictly below folder, after resolving symbolic links of the parts that
// exist ("folder/../x" and links that point out of folder are outside).
bool IsPathInside(const QString& folder, const QString& path);

// Shows a numbered error message of the file routines (number, location tag or empty, text). The
// message service installs its own handler at start-up; until then the messages are logged.
using FileMessageHandler = std::function<void(int number, const QString& tag, const QString& text)>;
void SetFileMessageHandler(FileMessageHandler handler);
void ShowFileMessage(int number, const QString& tag, const QString& text);

} // namespace vn
