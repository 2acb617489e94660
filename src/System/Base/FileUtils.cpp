/*
 * Gathers helpers for paths and file searches, length-prefixed strings on a stream, text trimming
 * and padding, a parser for shares, and a replaceable handler for file messages. A search splits
 * its masks once and then walks the folders recursively, merging the names into one sorted list.
 * Containment is tested at two levels: one judges the spelling of a relative path, the other
 * resolves symbolic links on disk before it compares.
 */
#include "System/Base/FileUtils.h"

#include "platform/FolderRoles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStandardPaths>
#include <QtEndian>
#include <cmath>
#include <unistd.h>

namespace {

QString WithSlash(QString path)
{
    // An empty path would turn into the root folder, so GetSpecialFolder and JoinPathInside rule
    // out an empty one before they come here.
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

vn::FileMessageHandler& MessageHandler()
{
    static vn::FileMessageHandler handler;
    return handler;
}

// Windows file masks: "*.*" matches every name, also names without a point.
QStringList SplitMasks(const QString& masks)
{
    // The text "*.txt; ;*.*" gives the masks "*.txt" and "*". A text without any mask gives an
    // empty list, which as the include list finds nothing.
    QStringList result;
    for (const QString& part : masks.split(u';')) {
        const QString mask = part.trimmed();
        if (mask.isEmpty())
            continue;
        result << (mask == QLatin1String("*.*") ? QStringLiteral("*") : mask);
    }
    return result;
}

// The list is kept sorted without regard to case and holds each name once.
void InsertSorted(QStringList& list, const QString& name)
{
    const auto less = [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    };
    // The binary search relies on the list being sorted by this same comparison, so a caller that
    // passes in a filled list must have it in that order.
    const auto it = std::lower_bound(list.begin(), list.end(), name, less);
    if (it != list.end() && QString::compare(*it, name, Qt::CaseInsensitive) == 0)
        return;
    list.insert(it, name);
}

void RemoveSorted(QStringList& list, const QString& name)
{
    list.removeIf([&](const QString& s) { return QString::compare(s, name, Qt::CaseInsensitive) == 0; });
}

void FindInFolder(const QString& folder, const QStringList& include, const QStringList& exclude,
                  bool recursive, bool fullPaths, QStringList& result)
{
    const QDir dir(folder);
    const auto filesOf = [&](const QString& mask) {
        return dir.entryList({mask}, QDir::Files | QDir::Hidden | QDir::System);
    };
    const QString prefix = fullPaths ? WithSlash(folder) : QString();
    for (const QString& mask : include)
        for (const QString& name : filesOf(mask))
            InsertSorted(result, prefix + name);
    // Exclusion runs after all include masks of this folder, so a file that matches both kinds is
    // dropped.
    for (const QString& mask : exclude)
        for (const QString& name : filesOf(mask))
            RemoveSorted(result, prefix + name);
    if (!recursive)
        return;
    // Linked folders are left out, so a link to a parent folder cannot send the recursion round in
    // a circle.
    const QStringList subs =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& sub : subs)
        FindInFolder(WithSlash(folder) + sub + u'/', include, exclude, recursive, fullPaths, result);
}

bool ToNumber(const QString& text, double& value)
{
    bool ok = false;
    value = text.toDouble(&ok); // C locale: "." is the only decimal point
    return ok && std::isfinite(value);
}

bool ReadExactly(QIODevice& stream, char* data, qint64 count)
{
    // A short read and an error (-1) both count as failure. A count of 0 succeeds without touching
    // the stream, so an empty string at the very end can still be read.
    return count <= 0 || stream.read(data, count) == count;
}

// The nearest existing ancestor of a clean absolute path, with symbolic links resolved, followed
// by the parts that do not exist yet.
QString ResolveExistingPart(const QString& path)
{
    // For /data/new/a.txt where only /data exists, the loop moves "a.txt" and then "new" into the
    // tail and returns the canonical form of /data followed by /new/a.txt.
    QString head = QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(path));
    QString tail;
    while (!head.isEmpty()) {
        const QFileInfo info(head);
        // exists() follows a link and is false when the target is missing, so links are tested
        // separately; a dangling one would otherwise pass as a name that does not exist yet.
        if (info.exists() || info.isSymLink()) {
            const QString canonical = info.canonicalFilePath();
            if (canonical.isEmpty())
                return QString(); // a dangling link: its target is unknown
            return tail.isEmpty() ? canonical : canonical + u'/' + tail;
        }
        const int slash = head.lastIndexOf(u'/');
        if (slash < 0)
            return QString();
        const QString name = head.mid(slash + 1);
        tail = tail.isEmpty() ? name : name + u'/' + tail;
        // The text before a slash at position 0 is empty and would end the loop without a result,
        // so the root is put in directly.
        head = slash == 0 ? QStringLiteral("/") : head.left(slash);
    }
    return QString();
}

} // namespace

QString GetModuleFolder()
{
    return WithSlash(vn::ProgramDir());
}

QString GetSpecialFolder(int shellFolderId)
{
    QStandardPaths::StandardLocation location;
    switch (shellFolderId) {
    case CSIDL_DESKTOP: location = QStandardPaths::DesktopLocation; break;
    case CSIDL_PERSONAL: location = QStandardPaths::DocumentsLocation; break;
    case CSIDL_APPDATA: location = QStandardPaths::GenericConfigLocation; break;
    case CSIDL_LOCAL_APPDATA: location = QStandardPaths::GenericDataLocation; break;
    default: return QString();
    }
    // The folder need not exist yet; Qt gives an empty string when it cannot determine the
    // location.
    const QString path = QStandardPaths::writableLocation(location);
    return path.isEmpty() ? QString() : WithSlash(path);
}

// Replaces only the first pair of percent signs per call: with DATA set to /srv, "%DATA%/in"
// becomes "/srv/in". An unset variable is replaced by nothing and still answers true.
bool ExpandEnvVariable(QString& path)
{
    const int open = path.indexOf(u'%');
    if (open < 0)
        return false;
    const int close = path.indexOf(u'%', open + 1);
    if (close < 0)
        return false;
    const QString name = path.mid(open + 1, close - open - 1);
    const QString value = name.isEmpty() ? QString() : qEnvironmentVariable(name.toLocal8Bit().constData());
    path.replace(open, close - open + 1, value);
    return true;
}

int MaxFileNameLength(const QString& path)
{
    constexpr int kShortNames = 12;
    if (path.isEmpty() || path.size() >= 512)
        return kShortNames;
    // pathconf gives -1 on an error, such as a path that does not exist, and also where there is
    // no limit; both fall back to the short length.
    const long max = ::pathconf(QFile::encodeName(path).constData(), _PC_NAME_MAX);
    return max > 0 ? static_cast<int>(max) : kShortNames;
}

bool NormalizeFolderPath(QString& folder)
{
    const QString input = folder.trimmed();
    if (input.isEmpty() || input == QLatin1String("/")) {
        // Empty input stands for the current folder, while "/" is already in its final form.
        folder = input.isEmpty() ? WithSlash(QDir::currentPath()) : input;
        return true;
    }
    QString text = input;
    const bool expanded = ExpandEnvVariable(text);
    text = QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(text));
    if (!QFileInfo(text).isDir()) {
        folder.clear();
        return false;
    }
    // Input with a variable is checked in its expanded form but handed back as typed, apart from
    // outer blanks, so it keeps following the variable and gets no slash added.
    folder = expanded ? input : WithSlash(text);
    return true;
}

bool IsValidFileName(const QString& name, const QString& folder)
{
    if (name.isEmpty() || name.size() >= 256 || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // The total includes the slash: a folder of 250 characters with its slash leaves room for a
    // name of 10, and 11 is refused.
    if (!folder.isEmpty() && WithSlash(folder).size() + name.size() > 260)
        return false;
    // These are the characters Windows forbids in file names.
    static const QString kInvalid = QStringLiteral("\\/:*?\"<>|");
    for (const QChar c : name)
        if (kInvalid.contains(c) || c.isNull())
            return false;
    return true;
}

// A file that cannot be opened answers 0, so the result does not tell a missing file from an empty
// one.
qint64 GetFileSizeOf(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.size();
}

void FindFiles(const QString& folder, const QString& includeMasks, const QString& excludeMasks,
               bool recursive, bool fullPaths, QStringList& result)
{
    FindInFolder(folder, SplitMasks(includeMasks), SplitMasks(excludeMasks), recursive, fullPaths, result);
}

bool ReadShortStringFromStream(QIODevice& stream, QByteArray& value)
{
    value.clear();
    char length = 0;
    if (!stream.getChar(&length))
        return false;
    // The length byte is unsigned; as a signed char a length of 200 would become -56.
    value.resize(static_cast<unsigned char>(length));
    return ReadExactly(stream, value.data(), value.size());
}

void WriteShortStringToStream(QIODevice& stream, const QByteArray& value)
{
    // One length byte can express at most 255, so longer text is cut to its first 255 bytes.
    const QByteArray text = value.left(255);
    QByteArray field(1, static_cast<char>(text.size()));
    field += text;
    stream.write(field);
}

bool ReadStringFromStream(QIODevice& stream, QByteArray& value)
{
    value.clear();
    char raw[4];
    if (!ReadExactly(stream, raw, 4))
        return false;
    const qint32 length = qFromLittleEndian<qint32>(raw);
    // A zero or negative length counts as an empty string, not as a failure.
    if (length <= 0)
        return true;
    if (stream.size() > 0 && !stream.isSequential() && length > stream.size() - stream.pos())
        return false; // a damaged length must not allocate gigabytes
    value.resize(length);
    return ReadExactly(stream, value.data(), length);
}

void WriteStringToStream(QIODevice& stream, const QByteArray& value)
{
    char raw[4];
    qToLittleEndian<qint32>(static_cast<qint32>(value.size()), raw);
    stream.write(raw, 4);
    if (!value.isEmpty())
        stream.write(value);
}

QString RemoveSpaces(const QString& text)
{
    QString result = text;
    result.remove(u' ');
    return result;
}

QString TrimControls(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // Every character up to and including the space is trimmed, so tabs and line breaks go as
    // well. In a text of nothing else, start meets end and the result is empty.
    while (start < end && text[start].unicode() <= u' ')
        ++start;
    while (end > start && text[end - 1].unicode() <= u' ')
        --end;
    return text.mid(start, end - start);
}

QString PadLeft(const QString& text, QChar fill, int length)
{
    // Text that is already long enough comes back whole, never cut; "7" filled with "0" to length
    // 3 gives "007".
    return text.size() >= length ? text : QString(length - text.size(), fill) + text;
}

QString PadRight(const QString& text, int length)
{
    return text.size() >= length ? text : text + QString(length - text.size(), u' ');
}

// Reads a percentage or a fraction: "12,5 %" gives 0.125 and "1/4" gives 0.25. A plain number with
// neither sign is refused.
bool ParseShareText(const QString& text, double& value)
{
    // Set first, so value is 0 whenever the answer is false.
    value = 0;
    QString s = RemoveSpaces(text);
    if (s.endsWith(u'%')) {
        s.chop(1);
        // Only the first comma becomes a point, so "1,234.5%" turns into "1.234.5" and is refused.
        const int comma = s.indexOf(u',');
        if (comma >= 0)
            s[comma] = u'.';
        double number = 0;
        if (!ToNumber(s, number))
            return false;
        value = number / 100;
        return true;
    }
    const int slash = s.indexOf(u'/');
    // Both sides of the slash need at least one character, so "/4" and "1/" are refused.
    if (slash <= 0 || slash >= s.size() - 1)
        return false;
    double first = 0;
    double second = 0;
    if (!ToNumber(s.left(slash), first) || !ToNumber(s.mid(slash + 1), second) || second == 0)
        return false;
    value = first / second;
    return true;
}

namespace vn {

// Judges the spelling alone and never touches the disk. "a//b" passes because empty parts are
// skipped, while "a/../b" is refused although it would stay inside.
bool IsSafeRelativePath(const QString& relativePath)
{
    if (relativePath.isEmpty() || relativePath.startsWith(u'/') || relativePath.contains(u'\\')
        || relativePath.contains(QChar(0)))
        return false;
    const QStringList parts = relativePath.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    return std::none_of(parts.begin(), parts.end(), [](const QString& part) {
        return part == QLatin1String(".") || part == QLatin1String("..");
    });
}

QString JoinPathInside(const QString& folder, const QString& relativePath)
{
    // A refused path gives an empty string, which the caller has to test before using the result.
    if (folder.isEmpty() || !IsSafeRelativePath(relativePath))
        return QString();
    return WithSlash(folder) + relativePath;
}

bool IsPathInside(const QString& folder, const QString& path)
{
    // The canonical path is empty for a folder that does not exist, so nothing counts as inside
    // such a folder.
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty() || path.isEmpty())
        return false;
    const QString resolved = ResolveExistingPart(path);
    // The slash after the root keeps neighbours out: /data2/x begins with /data but not with
    // /data/. The size test matters when the folder is / itself, where the path / would otherwise
    // count as inside.
    return !resolved.isEmpty() && resolved.startsWith(WithSlash(root)) && resolved.size() > WithSlash(root).size();
}

void SetFileMessageHandler(FileMessageHandler handler)
{
    MessageHandler() = std::move(handler);
}

void ShowFileMessage(int number, const QString& tag, const QString& text)
{
    // An empty handler tests false, so until one is installed the message goes to Qt's warning
    // log.
    if (MessageHandler())
        MessageHandler()(number, tag, text);
    else
        qWarning("message %d %s: %s", number, qPrintable(tag), qPrintable(text));
}

} // namespace vn
