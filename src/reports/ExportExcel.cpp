#include "reports/ExportExcel.h"

#include "reports/ExportSupport.h"
#include "reports/ReportCommon.h"
#include "reports/ReportDialogs.h"
#include "reports/ZolReport.h"
#include "System/Base/ZolMessages.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <map>
#include <vector>
#include <xlsxwriter.h>

namespace {

constexpr int kLargeReport = 10685;
// Widest column the format allows, in characters.
constexpr double kMaxColumnWidth = 255;
constexpr int kMessagesEveryRows = 10;
constexpr std::uint8_t kTextFormatIndex = 49;

const QString kSpreadsheetType = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");

// The cells of one worksheet, written row by row. Formats are made once per combination of font,
// alignment and number format, as the workbook keeps every format it is given.
class TSheetWriter
{
public:
    TSheetWriter(TZolReport& report, lxw_workbook* workbook, const std::function<void(int)>& progress)
        : m_report(report), m_workbook(workbook), m_sheet(workbook_add_worksheet(workbook, nullptr)),
          m_progress(progress)
    {
    }

    // The row procedure: an empty row takes a worksheet row but writes nothing; when the list
    // ends in one, the next list starts on that row, so the footer follows without a gap.
    void WriteRows(const TRowList& rows)
    {
        bool lastEmpty = false;
        for (const auto& row : rows) {
            // A heading the printout repeats on a page would stand among the figures.
            if (row->Repeated)
                continue;
            if (m_progress)
                m_progress(m_row);
            lastEmpty = row->IsEmpty();
            if (!lastEmpty)
                WriteRow(*row);
            ++m_row;
            if (m_row % kMessagesEveryRows == 0)
                QCoreApplication::processEvents();
        }
        if (lastEmpty)
            --m_row;
    }

    // Columns as wide as their longest text.
    void SetColumnWidths()
    {
        for (std::size_t c = 0; c < m_widths.size(); ++c) {
            if (m_widths[c] > 0)
                worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), std::min(kMaxColumnWidth, m_widths[c] + 1.0),
                                     nullptr);
        }
    }

private:
    void WriteRow(const TRowObj& row)
    {
        int column = 0;
        for (int i = 0; i < row.Items().Count(); ++i) {
            if (const auto* text = dynamic_cast<const TPrnTextObj*>(row.Items().Item(i)))
                WriteCell(*text, ++column);
        }
    }

    // A cell the worksheet cannot take (beyond its last row or column) is left out, and the
    // export goes on.
    void WriteCell(const TPrnTextObj& object, int column)
    {
        const TFontItem* font = m_report.Fonts().FindFont(object.FontAlias);
        const lxw_row_t row = lxw_row_t(m_row - 1);
        const lxw_col_t col = lxw_col_t(column - 1);
        const QString exportText = object.ExportText();
        if (exportText.isEmpty()) {
            // A blank value (a zero shown as nothing) still carries its font.
            if (font)
                worksheet_write_blank(m_sheet, row, col, Format(font, -1, false));
            return;
        }
        if (object.ValueKind == vkNumber) {
            double value = 0;
            TZolReport::TextToFloat(exportText, value);
            worksheet_write_number(m_sheet, row, col, value, Format(font, object.Alignment, false));
        } else {
            worksheet_write_string(m_sheet, row, col, ExportedText(object).toUtf8().constData(),
                                   Format(font, object.Alignment, true));
        }
        if (m_widths.size() < std::size_t(column))
            m_widths.resize(std::size_t(column), 0);
        m_widths[std::size_t(column - 1)] = std::max(m_widths[std::size_t(column - 1)], double(ExportedText(object).size()));
    }

    // alignment -1: none.
    lxw_format* Format(const TFontItem* font, int alignment, bool asText)
    {
        const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                                .arg(font ? font->FontName : QString())
                                .arg(font ? font->Size : 0)
                                .arg(font ? font->Style : 0)
                                .arg(alignment)
                                .arg(asText);
        if (const auto found = m_formats.find(key); found != m_formats.end())
            return found->second;
        lxw_format* format = workbook_add_format(m_workbook);
        if (font) {
            format_set_font_name(format, font->FontName.toUtf8().constData());
            format_set_font_size(format, font->Size);
            if (font->Style & kFontBoldBit)
                format_set_bold(format);
            if (font->Style & kFontItalicBit)
                format_set_italic(format);
            if (font->Style & kFontUnderlineBit)
                format_set_underline(format, LXW_UNDERLINE_SINGLE);
        }
        if (alignment == tabLeft)
            format_set_align(format, LXW_ALIGN_LEFT);
        else if (alignment == tabCenter)
            format_set_align(format, LXW_ALIGN_CENTER);
        else if (alignment == tabRight)
            format_set_align(format, LXW_ALIGN_RIGHT);
        // The built-in text format "@", so the spreadsheet never reads a text as a number or a date.
        if (asText)
            format_set_num_format_index(format, kTextFormatIndex);
        m_formats.emplace(key, format);
        return format;
    }

    TZolReport& m_report;
    lxw_workbook* m_workbook;
    lxw_worksheet* m_sheet;
    const std::function<void(int)>& m_progress;
    int m_row = 1;
    std::map<QString, lxw_format*> m_formats;
    std::vector<double> m_widths;
};

bool AskLargeReport(int pageCount)
{
    const QString text =
        QStringLiteral("The report consists of %d pages. To get a faster export without formating, you are "
                       "recommended to select \"File\", \"Export report\" in the menu and then choose \"Tab separated "
                       "to clipboard\" or \"Tab separated to file\".")
            .replace(QLatin1String("%d"), QString::number(pageCount))
        + QStringLiteral("\n\nDo you still want to export the report with formating?");
    return AskMsg(kLargeReport, text, TZOLQuestionButtons::YesNoCancel) == TZOLAnswer::Yes;
}

// Writes the workbook into a new file behind a wait window; the window (and with it the disabled
// main window) is gone when this returns. Empty when nothing was written. With a spreadsheet
// program on the desktop the file goes to the export folder, as the program opens it as a
// document of its own; without one to the user's output folder, where the user finds it.
QString WriteWorkbook(TZolReport& report)
{
    QString fileName;
    try {
        fileName = CreateHandedOverFile(kSpreadsheetType, QStringLiteral(".xlsx"));
    } catch (const Exception& e) {
        vn::LogLine(QStringLiteral("ExportReportToExcel: ") + e.Message());
        ShowCannotOpenFile(GetExportFolder());
        return {};
    }
    std::unique_ptr<IExportWaitWindow> wait;
    if (IReportDialogs* dialogs = GetReportDialogs())
        wait = dialogs->CreateExportWaitWindow(QStringLiteral("Exporting to Excel"),
                                               QStringLiteral("Please wait. Exporting to Microsoft Excel."),
                                               ExcelRowCount(report));
    const bool written = WriteExcelFile(report, fileName, [&wait](int row) {
        if (wait)
            wait->SetPosition(row);
    });
    wait.reset();
    if (!written) {
        QFile::remove(fileName);
        ShowCannotOpenFile(fileName);
        return {};
    }
    return fileName;
}

} // namespace

int ExcelRowCount(TZolReport& report)
{
    const TPage& first = report.Page(1);
    int total = int(first.HeaderRows.size() + first.FooterRows.size());
    for (const auto& page : report.Pages())
        total += int(std::count_if(page->BodyRows.begin(), page->BodyRows.end(),
                                   [](const auto& row) { return !row->Repeated; }));
    return total;
}

bool WriteExcelFile(TZolReport& report, const QString& fileName, const std::function<void(int)>& progress)
{
    lxw_workbook* workbook = workbook_new(QFile::encodeName(fileName).constData());
    if (!workbook)
        return false;
    TSheetWriter sheet(report, workbook, progress);
    sheet.WriteRows(report.Page(1).HeaderRows);
    for (const auto& page : report.Pages()) {
        sheet.WriteRows(page->BodyRows);
        QCoreApplication::processEvents();
    }
    sheet.WriteRows(report.Page(1).FooterRows);
    sheet.SetColumnWidths();
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        vn::LogLine(QStringLiteral("WriteExcelFile %1: %2").arg(fileName, QString::fromUtf8(lxw_strerror(error))));
    return error == LXW_NO_ERROR;
}

void ExportReportToExcel(IRendableReportContainer* container)
{
    const std::shared_ptr<TZolReport> report = ReportToExport(container);
    if (!report)
        return;
    const int pageCount = int(report->Pages().size());
    const int threshold = report->ExcelPageThreshold();
    if (threshold != 0 && pageCount >= threshold && !AskLargeReport(pageCount))
        return;
    const QString fileName = WriteWorkbook(*report);
    if (!fileName.isEmpty())
        HandOverExportFile(fileName, kSpreadsheetType, QStringLiteral("xlsx"));
}

TExportExcel::TExportExcel() : TExportMethod(GetExcelExportMethodName()) {}

QString TExportExcel::GetCaption()
{
    return QStringLiteral("Export to Excel");
}

QString TExportExcel::GetCategory()
{
    return QStringLiteral("Spread sheet");
}

void TExportExcel::Export(const std::shared_ptr<IRendableReportContainer>& container,
                          const std::shared_ptr<IExportOptions>& options)
{
    TExportRun run(*this, options);
    ExportReportToExcel(container.get());
}

QString GetExcelExportMethodName()
{
    return QStringLiteral("EXCEL");
}
