#include "reports/ExportWord.h"

#include "reports/ExportRtf.h"
#include "reports/ExportSupport.h"
#include "reports/PdfReader.h"
#include "reports/ZolReport.h"
#include "System/Base/ZolMessages.h"
#include "platform/Launcher.h"
#include "platform/Log.h"

#include <QFile>

namespace {

constexpr int kNoWordProcessor = 1104;

void ShowNoWordProcessor()
{
    ShowMsg(TZOLMessageKind::Warning, kNoWordProcessor, QStringLiteral("Microsoft Word is not installed."));
}

} // namespace

void ExportToWord(IRendableReportContainer* container)
{
    const std::shared_ptr<TZolReport> report = ReportToExport(container);
    if (!report)
        return;
    if (GetDefaultProgramFor(QStringLiteral("application/rtf")).isEmpty()) {
        ShowNoWordProcessor();
        return;
    }
    // The desktop's program opens the file as a document of its own, which the user may edit and
    // save: it goes to the export folder, which outlives the run, not to the run's temporary folder.
    QString fileName;
    try {
        fileName = CreateExportFile(QStringLiteral(".rtf"));
    } catch (const Exception& e) {
        vn::LogLine(QStringLiteral("ExportToWord: ") + e.Message());
        ShowCannotOpenFile(GetExportFolder());
        return;
    }
    if (!WriteExportFile(fileName, RtfDocument(*report))) {
        QFile::remove(fileName);
        return;
    }
    if (!vn::Launcher::OpenLocalPath(fileName)) {
        vn::LogLine(QStringLiteral("ExportToWord: the desktop did not open ") + fileName);
        QFile::remove(fileName);
        ShowNoWordProcessor();
    }
}

TExportWord::TExportWord() : TExportMethod(GetWordExportMethodName()) {}

QString TExportWord::GetCaption()
{
    return QStringLiteral("Export to Word");
}

QString TExportWord::GetCategory()
{
    return QStringLiteral("Word processor");
}

void TExportWord::Export(const std::shared_ptr<IRendableReportContainer>& container,
                         const std::shared_ptr<IExportOptions>& options)
{
    TExportRun run(*this, options);
    ExportToWord(container.get());
}

QString GetWordExportMethodName()
{
    return QStringLiteral("WORD");
}
