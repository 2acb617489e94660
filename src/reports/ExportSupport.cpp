#include "reports/ExportSupport.h"

#include "reports/ExportMethod.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/ZolReport.h"
#include "System/Base/FileUtils.h"
#include "System/Base/ZolMessages.h"
#include "platform/Exception.h"
#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace {

constexpr int kNothingToExport = 5000;
constexpr int kCannotOpenFile = 5001;
// Room for the unique part and the extension within a file name.
constexpr int kExportNameLength = 60;

// The job's name as the start of a file name: what no file name may hold becomes "_".
QString ExportNamePart()
{
    QString name = GetReportGeneratorManager().GetJobFileName().trimmed().left(kExportNameLength);
    for (QChar& c : name) {
        if (c.isNull() || c == u'/' || c.category() == QChar::Other_Control)
            c = u'_';
    }
    if (name.startsWith(u'.'))
        name[0] = u'_';
    return name.isEmpty() ? QStringLiteral("Rapport") : name;
}

} // namespace

QString GetExportFolder()
{
    const QString data = GetSpecialFolder(CSIDL_LOCAL_APPDATA);
    return data.isEmpty() ? QString() : data + QStringLiteral("Tarvesk/Vantrel/Export/");
}

QString CreateExportFile(const QString& extension)
{
    const QString folder = GetExportFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw EInOutError(QStringLiteral("CreateExportFile: the export folder \"%1\" cannot be made").arg(folder));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QTemporaryFile file(folder + ExportNamePart() + QStringLiteral("-XXXXXX") + extension);
    file.setAutoRemove(false);
    if (!file.open())
        throw EInOutError(
            QStringLiteral("CreateExportFile: cannot create a file in \"%1\": %2").arg(folder, file.errorString()));
    return file.fileName();
}

void RemoveOldExportFiles(const QDateTime& now)
{
    const QString folder = GetExportFolder();
    if (folder.isEmpty())
        return;
    const QDateTime limit = now.addDays(-kExportFileDays);
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& info : files) {
        if (info.lastModified() < limit && !QFile::remove(info.filePath()))
            vn::LogLine(QStringLiteral("RemoveOldExportFiles: %1 could not be removed").arg(info.filePath()));
    }
}

std::shared_ptr<TZolReport> ReportToExport(IRendableReportContainer* container)
{
    std::shared_ptr<TZolReport> report = FindReportObject(container);
    if (report)
        report->Generate();
    if (report && !report->Pages().empty())
        return report;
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
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    vn::LogLine(QStringLiteral("WriteExportFile %1: %2").arg(fileName, file.errorString()));
    ShowCannotOpenFile(fileName);
    return false;
}

bool AskExportFileName(const QString& title, const QString& defaultExt, const QString& filter, QString& fileName)
{
    IReportDialogs* dialogs = GetReportDialogs();
    if (!dialogs)
        return false;
    TSaveFileRequest request;
    request.Title = title;
    request.DefaultExt = defaultExt;
    request.Filter = filter;
    request.FileName = GetReportGeneratorManager().GetJobFileName() + defaultExt;
    return dialogs->ExecuteSaveDialog(request, fileName);
}

TExportRun::TExportRun(IExportFilter& method, const std::shared_ptr<IExportOptions>& options) : m_method(method)
{
    if (!method.IsExporting())
        m_began = method.BeginExport(options);
}

TExportRun::~TExportRun()
{
    if (m_began)
        m_method.EndExport();
}
