#include "reports/ExportSupport.h"

#include "reports/ExportMethod.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/ZolReport.h"
#include "System/Base/ZolMessages.h"
#include "platform/Log.h"

#include <QSaveFile>

namespace {

constexpr int kNothingToExport = 5000;
constexpr int kCannotOpenFile = 5001;

} // namespace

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
