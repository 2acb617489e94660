#pragma once

#include "reports/ExportMethod.h"

#include <QString>
#include <functional>

class TZolReport;

// Hands a report to the desktop's spreadsheet program: one worksheet row per report row and one
// cell per text, numbers as numbers, texts as text cells, with the texts' alignment and fonts. The
// workbook is written into the program's temporary folder and stays there until the program
// ends, since the spreadsheet program reads it after the export has returned.
class TExportExcel : public TExportMethod
{
public:
    TExportExcel();

    void Export(const std::shared_ptr<IRendableReportContainer>& container,
                const std::shared_ptr<IExportOptions>& options) override;
    QString GetCaption() override;
    QString GetCategory() override;
};

// "EXCEL".
QString GetExcelExportMethodName();

// The export of the container's first report, also used by the tables' own export: message 5000
// when there is nothing to export; from the report's page threshold on question 10685, where only
// Yes goes on; 5001 when the workbook cannot be written; 10761 with the file's place when the
// desktop has no spreadsheet program, which would otherwise open it. A wait window shows the
// progress meanwhile.
void ExportReportToExcel(IRendableReportContainer* container);

// Writes the workbook of a generated report: the first page's header rows, the body rows of every
// page, then the first page's footer rows. progress hears each row's number (from 1) as it is
// written. Answers whether the file was written.
bool WriteExcelFile(TZolReport& report, const QString& fileName, const std::function<void(int)>& progress);
// The rows the workbook gets, for the progress bar.
int ExcelRowCount(TZolReport& report);
