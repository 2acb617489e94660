/*
 * Writes a report as RTF into a new file and hands that file to a program that opens it.
 * ExportToWord fetches the report, creates the file, fills it and hands it over in this order, and
 * stops at the first step that fails, so an incomplete document is not opened. TExportWord runs
 * the same steps inside an export run.
 */
#include "reports/ExportWord.h"

#include "reports/ExportRtf.h"
#include "reports/ExportSupport.h"
#include "reports/ZolReport.h"
#include "platform/Log.h"

#include <QFile>

namespace {

const QString kRtfType = QStringLiteral("application/rtf");

} // namespace

void ExportToWord(IRendableReportContainer* container)
{
    const std::shared_ptr<TZolReport> report = ReportToExport(container);
    if (!report)
        return;
    // The file is written whether or not the desktop has a word processor: without one the user
    // is told where it is.
    QString fileName;
    try {
        fileName = CreateHandedOverFile(kRtfType, QStringLiteral(".rtf"));
    } catch (const Exception& e) {
        vn::LogLine(QStringLiteral("ExportToWord: ") + e.Message());
        // No file name exists yet at this point, so the message names the folder instead.
        ShowCannotOpenFile(GetExportFolder());
        return;
    }
    if (!WriteExportFile(fileName, RtfDocument(*report))) {
        // CreateHandedOverFile has already made the file, so a failed write would otherwise leave
        // it behind.
        QFile::remove(fileName);
        return;
    }
    HandOverExportFile(fileName, kRtfType, QStringLiteral("RTF"));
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
