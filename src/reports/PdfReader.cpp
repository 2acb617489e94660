/*
 * Finds the desktop's default application for a MIME type and starts it on a PDF document. A
 * lookup takes two steps: xdg-mime names a desktop entry, then the entry's Exec line gives the
 * program, which must resolve to an executable. The result is three-way, so ShowPdfFile can tell
 * the user "no reader" apart from "could not ask", while the Get functions fold both into an empty
 * string. Nothing is cached: a lookup runs xdg-mime anew and blocks the caller until it ends or
 * times out.
 */
#include "reports/PdfReader.h"

#include "System/Base/MessageService.h"
#include "System/Base/ZolMessages.h"
#include "platform/Launcher.h"
#include "platform/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// The texts of these messages are the PDF reader's own, whatever the message file holds.
constexpr int kDocumentMissing = 1104;
constexpr int kCannotStart = 1105;
constexpr int kNoReader = 1106;
constexpr int kDocumentVanished = 1107;
constexpr int kQueryFailed = 1108;
constexpr int kQueryTimeoutMs = 10000;

// None means the desktop answered but gave no usable program; Failed means the question itself
// went unanswered, and only then is the code set.
enum class TLookup { Found, None, Failed };

// Plain replacement, not printf formatting, so percent signs in a file name come through
// unchanged.
QString WithName(const char* text, const QString& name)
{
    return QString::fromUtf8(text).replace(QLatin1String("%s"), name);
}

// The desktop entry of the default application for PDF files; Failed (with the exit code, or -1
// when the query could not run) when the desktop could not be asked.
TLookup QueryDefaultEntry(const QString& mimeType, QString& entry, int& code)
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // A failed start, a timeout and a crash all end here with -1. The kill matters for the
    // timeout, where the process is still running as query goes out of scope.
    if (!query.waitForStarted() || !query.waitForFinished(kQueryTimeoutMs)
        || query.exitStatus() != QProcess::NormalExit) {
        query.kill();
        code = -1;
        return TLookup::Failed;
    }
    if (query.exitCode() != 0) {
        code = query.exitCode();
        return TLookup::Failed;
    }
    // The output ends in a line break, so "viewer.desktop\n" must be trimmed before it can serve
    // as a file name; blank output counts as None.
    entry = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
    return entry.isEmpty() ? TLookup::None : TLookup::Found;
}

// The value of a key in the group "Desktop Entry" of a desktop entry; empty when absent.
QString EntryValue(const QString& entry, const QString& key)
{
    // The user's own applications folder is searched before the system's; the path is empty when
    // no folder has the entry.
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    bool inEntryGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Each group header sets the flag anew, so the Name and Exec of action groups are passed
        // over. The equals sign belongs to the match: "Name" takes "Name=Viewer" and returns
        // "Viewer", but skips a translated "Name[nb]=" line.
        if (line.startsWith(u'['))
            inEntryGroup = line == QLatin1String("[Desktop Entry]");
        else if (inEntryGroup && line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    }
    return {};
}

// The program of a desktop entry: the first word of its "Exec" line in the group "Desktop Entry".
QString EntryProgram(const QString& entry)
{
    // Only the first word is kept, so "viewer %U" gives "viewer" and the placeholder is dropped.
    // Double quotes hold a path with spaces together.
    const QStringList words = QProcess::splitCommand(EntryValue(entry, QStringLiteral("Exec")));
    if (words.isEmpty())
        return {};
    const QString& program = words.first();
    // An absolute path must itself be executable; a bare name is looked up in PATH. Either way an
    // uninstalled program gives an empty string, which FindProgram turns into None.
    if (QFileInfo(program).isAbsolute())
        return QFileInfo(program).isExecutable() ? program : QString();
    return QStandardPaths::findExecutable(program);
}

TLookup FindProgram(const QString& mimeType, QString& program, int& code)
{
    QString entry;
    const TLookup lookup = QueryDefaultEntry(mimeType, entry, code);
    if (lookup != TLookup::Found)
        return lookup;
    program = EntryProgram(entry);
    return program.isEmpty() ? TLookup::None : TLookup::Found;
}

TLookup FindReader(QString& program, int& code)
{
    return FindProgram(QStringLiteral("application/pdf"), program, code);
}

} // namespace

QString GetDefaultProgramFor(const QString& mimeType)
{
    QString program;
    int code = 0;
    return FindProgram(mimeType, program, code) == TLookup::Found ? program : QString();
}

QString GetDefaultApplicationName(const QString& mimeType)
{
    QString entry;
    int code = 0;
    return QueryDefaultEntry(mimeType, entry, code) == TLookup::Found ? EntryValue(entry, QStringLiteral("Name"))
                                                                       : QString();
}

void ShowPdfFile(const QString& fileName)
{
    // Checked before the lookup, so a missing file costs no xdg-mime query. A folder fails the
    // test too.
    if (!QFileInfo(fileName).isFile()) {
        ShowMsg(TZOLMessageKind::Information, kDocumentMissing, WithName("The PDF document %s was not found.", fileName));
        return;
    }
    QString program;
    int code = 0;
    switch (FindReader(program, code)) {
    case TLookup::Failed:
        ShowMsg(TZOLMessageKind::Error, kQueryFailed,
                MessageFileText(kQueryFailed, QStringLiteral("Unknown error asking the system for the default PDF "
                                                             "reader. Error code: %d."))
                    .replace(QStringLiteral("%d"), QString::number(code)));
        return;
    case TLookup::None:
        ShowMsg(TZOLMessageKind::Information, kNoReader,
                QStringLiteral("No application found in the system that can read the PDF file format. If you want to "
                               "read this file you must install Adobe Reader or another PDF file reader on your "
                               "computer."));
        return;
    case TLookup::Found: break;
    }
    const QFileInfo file(fileName);
    // The query may have taken seconds, so the file is checked once more right before the start.
    if (!file.isFile()) {
        ShowMsg(TZOLMessageKind::Information, kDocumentVanished, WithName("The PDF document %s was not found.", fileName));
        return;
    }
    try {
        // An absolute path names the document whatever folder the reader runs in.
        vn::Launcher::StartProgram(program, {file.absoluteFilePath()}, file.absolutePath());
    } catch (const Exception& e) {
        vn::LogLine(QStringLiteral("ShowPdfFile: ") + e.Message());
        ShowMsg(TZOLMessageKind::Error, kCannotStart,
                QStringLiteral("A PDF reader could not start as the system is out of memory or resources."));
    }
}

QString GetDefaultPdfReader()
{
    QString program;
    int code = 0;
    return FindReader(program, code) == TLookup::Found ? program : QString();
}

// Costs a full lookup with its wait; a failed query also answers false.
bool IsPdfReaderAvailable()
{
    return !GetDefaultPdfReader().isEmpty();
}

bool IsAdobeReaderDefault()
{
    return false;
}

QString GetAdobeReaderVersion()
{
    return {};
}
