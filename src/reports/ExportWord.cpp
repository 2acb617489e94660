#include "reports/ExportWord.h"

#include "reports/ExportRtf.h"
#include "reports/ExportSupport.h"
#include "reports/PdfReader.h"
#include "reports/ZolReport.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolMessages.h"
#include "platform/Launcher.h"
#include "platform/Log.h"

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
    QString fileName;
    try {
        fileName = CreateUniqueTempFile(QStringLiteral("wrd"), QStringLiteral(".rtf"));
    } catch (const Exception& e) {
        vn::LogLine(QStringLiteral("ExportToWord: ") + e.Message());
        ShowCannotOpenFile(GetTempFolder());
        return;
    }
    if (!WriteExportFile(fileName, RtfDocument(*report)))
        return;
    if (!vn::Launcher::OpenLocalPath(fileName)) {
        vn::LogLine(QStringLiteral("ExportToWord: the desktop did not open ") + fileName);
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
