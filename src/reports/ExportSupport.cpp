/*
 * Shared steps of the export methods: fetching a generated report, choosing a file name, writing
 * the file and opening it. A method either asks the user for a name and writes through
 * WriteExportFile, or creates a file with CreateHandedOverFile, fills it and passes it to
 * HandOverExportFile. Both hand-over steps ask FindDocumentOpener, which decides where the file is
 * put and how it is opened. TExportRun brackets a run around either way.
 */
#include "reports/ExportSupport.h"

#include "reports/ExportMethod.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/ZolReport.h"
#include "reports/PdfReader.h"
#include "reports/PrnObj.h"
#include "System/Base/FileUtils.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolMessages.h"
#include "group/VnRootSave.h"
#include "group/VnSettings.h"
#include "platform/Exception.h"
#include "platform/Launcher.h"
#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

constexpr int kNothingToExport = 5000;
constexpr int kCannotOpenFile = 5001;
constexpr int kExportKeptNoProgram = 10761;
constexpr int kExportKeptNotOpened = 10762;
// Tries of " (n)" before a kept export gives up.
constexpr int kKeptNameTries = 1000;
// Room for the unique part and the extension within a file name.
constexpr int kExportNameLength = 60;

// The job's name as the start of a file name: what no file name may hold becomes "_".
QString ExportNamePart()
{
    // 60 characters take at most 180 bytes in UTF-8, which leaves room for the unique part and the
    // extension within the 255 bytes common file systems allow.
    QString name = ExportFileTitle().trimmed().left(kExportNameLength);
    for (QChar& c : name) {
        if (c.isNull() || c == u'/' || c.category() == QChar::Other_Control)
            c = u'_';
    }
    // A leading dot would make the file hidden: ".list" becomes "_list".
    if (name.startsWith(u'.'))
        name[0] = u'_';
    return name.isEmpty() ? QStringLiteral("Rapport") : name;
}

// A message of the message file with %1 and %2 filled; the given texts without the file.
void ShowExportMessage(int number, const QString& text, const QString& detail, const QStringList& parameters)
{
    QString shownText = text;
    QString shownDetail = detail;
    if (IsMessageFileLoaded())
        GetMessageText(number, parameters, int(parameters.size()) - 1, shownDetail, shownText);
    // Placeholders count from 1 and the list from 0, so %1 takes parameters[0]. This runs for the
    // given texts as well as for those of the message file.
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        const QString placeholder = u'%' + QString::number(i + 1);
        shownText.replace(placeholder, parameters[i]);
        shownDetail.replace(placeholder, parameters[i]);
    }
    ShowMsg(TZOLMessageKind::Information, number, shownText, shownDetail);
}

// The office suite's own starter on the path. An office suite installed without its desktop
// entries (Debian's "-nogui" packages) is no default of the desktop's for any type, yet it opens
// word-processor and spreadsheet documents given on its command line.
QString OfficeProgram()
{
    for (const char* name : {"soffice", "libreoffice"}) {
        const QString program = QStandardPaths::findExecutable(QLatin1String(name));
        if (!program.isEmpty())
            return program;
    }
    return {};
}

} // namespace

QString ExportedText(const TPrnTextObj& object)
{
    // Numbers and other values that aren't plain text go out as displayed. A plain text prefers
    // its export text and falls back to the displayed one when that is empty.
    if (object.ValueKind != vkText)
        return object.DisplayText;
    const QString whole = object.ExportText();
    return whole.isEmpty() ? object.DisplayText : whole;
}

QString CreateKeptExportFile(const QString& extension)
{
    const QString folder = GetPdfFolder(true);
    if (folder.trimmed().isEmpty() || !QDir().mkpath(folder))
        throw EInOutError(QStringLiteral("CreateKeptExportFile: the folder \"%1\" cannot be made").arg(folder));
    const QString base = QDir(folder).filePath(ExportNamePart());
    // The first try has no number, the next ones do: "Rapport.xlsx", "Rapport (2).xlsx", up to "
    // (1000)".
    for (int n = 1; n <= kKeptNameTries; ++n) {
        const QString name = base + (n == 1 ? QString() : QStringLiteral(" (%1)").arg(n)) + extension;
        QFile file(name);
        // NewOnly checks and creates in one step, so an existing file is never overwritten. The
        // empty file left behind holds the name for the caller, who has to remove it if the export
        // fails.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return name;
        // If the file exists, the name is taken and the next number is tried. If it doesn't, the
        // folder refuses new files and further numbers would not help.
        if (!file.exists())
            throw EInOutError(QStringLiteral("CreateKeptExportFile: cannot create \"%1\": %2").arg(name, file.errorString()));
    }
    throw EInOutError(QStringLiteral("CreateKeptExportFile: every name of \"%1\" is taken").arg(base));
}

TDocumentOpener FindDocumentOpener(const QString& mimeType)
{
    if (const QString program = GetDefaultProgramFor(mimeType); !program.isEmpty())
        return {program, true};
    // This fallback does not look at the type, so it suits only documents an office suite can
    // read. Program is empty when there is no suite either.
    return {OfficeProgram(), false};
}

QString CreateHandedOverFile(const QString& mimeType, const QString& extension)
{
    // With a program to open it, the file goes to the export folder that RemoveOldExportFiles
    // clears; without one, to the user's output folder.
    return FindDocumentOpener(mimeType).Program.isEmpty() ? CreateKeptExportFile(extension)
                                                          : CreateExportFile(extension);
}

void HandOverExportFile(const QString& fileName, const QString& mimeType, const QString& kindName)
{
    const TDocumentOpener opener = FindDocumentOpener(mimeType);
    if (opener.Program.isEmpty()) {
        ShowExportMessage(kExportKeptNoProgram, QStringLiteral("Eksporten er lagret i %1."),
                          QStringLiteral("Maskinen har ikke noe program som åpner %2-filer. Filen kan åpnes når et "
                                         "slikt program er installert."),
                          {QDir::toNativeSeparators(fileName), kindName});
        return;
    }
    // When the desktop cannot open the file, control falls through to the log line and message
    // 10762, as it does when the office program fails to start.
    if (opener.ByDesktop && vn::Launcher::OpenLocalPath(fileName))
        return;
    if (!opener.ByDesktop) {
        try {
            vn::Launcher::StartProgram(opener.Program, {fileName}, QFileInfo(fileName).absolutePath());
            return;
        } catch (const EOSError& e) {
            vn::LogLine(QStringLiteral("HandOverExportFile: ") + e.Message());
        }
    }
    vn::LogLine(QStringLiteral("HandOverExportFile: the desktop did not open ") + fileName);
    ShowExportMessage(kExportKeptNotOpened, QStringLiteral("Eksporten er lagret i %1, men skrivebordet kunne ikke åpne den."),
                      QString(), {QDir::toNativeSeparators(fileName)});
}

QString GetExportFolder()
{
    const QString data = GetSpecialFolder(CSIDL_LOCAL_APPDATA);
    // The parts are joined without a separator, so the special folder's path has to end in a
    // slash. The result ends in one too, which CreateExportFile relies on when it appends the file
    // name.
    return data.isEmpty() ? QString() : data + QStringLiteral("Tarvesk/Vantrel/Export/");
}

QString CreateExportFile(const QString& extension)
{
    const QString folder = GetExportFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw EInOutError(QStringLiteral("CreateExportFile: the export folder \"%1\" cannot be made").arg(folder));
    // Sets the folder's access to the owner alone, also when it existed before.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QTemporaryFile file(folder + ExportNamePart() + QStringLiteral("-XXXXXX") + extension);
    // Otherwise the file would be deleted as this function returns, before the caller could write
    // to it.
    file.setAutoRemove(false);
    if (!file.open())
        throw EInOutError(
            QStringLiteral("CreateExportFile: cannot create a file in \"%1\": %2").arg(folder, file.errorString()));
    return file.fileName();
}

void RemoveOldExportFiles(const QDateTime& now)
{
    const QString folder = GetExportFolder();
    // An empty path would make QDir mean the current working folder, and old files there would be
    // deleted.
    if (folder.isEmpty())
        return;
    const QDateTime limit = now.addDays(-kExportFileDays);
    // Subfolders and symbolic links are left alone. A file that cannot be removed is logged, and
    // the loop goes on.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& info : files) {
        if (info.lastModified() < limit && !QFile::remove(info.filePath()))
            vn::LogLine(QStringLiteral("RemoveOldExportFiles: %1 could not be removed").arg(info.filePath()));
    }
}

std::shared_ptr<TZolReport> ReportToExport(IRendableReportContainer* container)
{
    std::shared_ptr<TZolReport> report = FindReportObject(container);
    // The pages are counted only after generating, since a report may turn out to have none.
    if (report)
        report->Generate();
    if (report && !report->Pages().empty())
        return report;
    // Only a report that was found can ask for silence; a container without one always brings the
    // message.
    if (!report || !report->SuppressNoDataMessage())
        ShowMsg(TZOLMessageKind::Information, kNothingToExport, QStringLiteral("No information to export exists."));
    return nullptr;
}

void ShowCannotOpenFile(const QString& fileName)
{
    ShowMsg(TZOLMessageKind::Information, kCannotOpenFile,
            QStringLiteral("Couldn't open file %s.").replace(QLatin1String("%s"), fileName));
}

bool WriteExportFile(const QString& fileName, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed or short
    // write leaves an existing file as it was.
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    vn::LogLine(QStringLiteral("WriteExportFile %1: %2").arg(fileName, file.errorString()));
    ShowCannotOpenFile(fileName);
    return false;
}

QString ExportFileTitle()
{
    const TReportGeneratorManager& manager = GetReportGeneratorManager();
    const QString job = manager.GetJobFileName();
    // The job's name counts only when a title other than the default is set. Otherwise the group's
    // title is used, and the job's name again when the group has none; the result can be empty.
    if (manager.GetJobTitle() != manager.DefaultTitle() && !job.isEmpty())
        return job;
    const QString group = CurrentGroupFileTitle();
    return group.isEmpty() ? job : group;
}

bool AskExportFileName(const QString& title, const QString& defaultExt, const QString& filter, QString& fileName)
{
    IReportDialogs* dialogs = GetReportDialogs();
    // Without dialogs the answer is the same as when the user cancels, so nothing is exported.
    if (!dialogs)
        return false;
    TSaveFileRequest request;
    request.Title = title;
    request.DefaultExt = defaultExt;
    request.Filter = filter;
    request.FileName = ExportFileTitle() + defaultExt;
    // Beside the group being worked on, as documents are saved beside their own file; a group not
    // saved yet has no folder, and the user's output folder stands in for it (never the folder
    // the program happens to run in).
    request.InitialFolder = CurrentGroupFileFolder();
    if (request.InitialFolder.isEmpty())
        request.InitialFolder = GetPdfFolder(true);
    return dialogs->ExecuteSaveDialog(request, fileName);
}

TExportRun::TExportRun(IExportFilter& method, const std::shared_ptr<IExportOptions>& options) : m_method(method)
{
    // A run the caller has already opened is left to the caller to close; m_began records whether
    // this object opened it.
    if (!method.IsExporting())
        m_began = method.BeginExport(options);
}

TExportRun::~TExportRun()
{
    if (m_began)
        m_method.EndExport();
}
