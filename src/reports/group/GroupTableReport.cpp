/*
 * Lays out a worksheet's grid as a printable page and serves it to the preview for drawing,
 * printing and export. ShowGroupTableReport creates the document, whose constructor generates
 * m_page; the preview then sets the painter with BeginDrawing, calls DrawPage and clears it with
 * EndDrawing. Preview commands arrive through the PreviewOwner callback, which answers them or
 * passes them to Export. The page is null when the table has no grid, and PreviewAgain replaces it
 * after the settings change. The table is held by reference and must outlive the report.
 */
#include "reports/group/GroupTableReport.h"

#include "framework/ui/WindowManager.h"
#include "reports/ExportRtf.h"
#include "reports/ExportSupport.h"
#include "reports/ExportTabSeparated.h"
#include "reports/PdfGenerator.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/ReportGeneratorSetUp.h"
#include "reports/ZolReport.h"
#include "reports/group/TablePrinting.h"
#include "reports/ui/ExportPsForm.h"
#include "tables/VnTableDoc.h"

#include <QBuffer>
#include <QPainter>
#include <array>

namespace {

// Converts millimetres to drawing units at 300 to the inch, about 11.81 per mm, so a 20 mm margin
// becomes about 236 units.
constexpr double kTableReportUnitsPerMm = 300 / 25.4;

// The preview's export choices and commands under the names of the report generator's methods.
struct TTableExport
{
    const char* Name;
    int Bit;
    int Command;
};
constexpr std::array<TTableExport, 6> kTableExports = {{
    {"RTF", kPsExportRtf, kPsCommandRtf},
    {"EXCEL", kPsExportExcel, kPsCommandExcel},
    {"WORD", kPsExportWord, kPsCommandWord},
    {"TABFILE", kPsExportTabFile, kPsCommandTabFile},
    {"TABCLIPBOARD", kPsExportTabClipboard, kPsCommandTabClipboard},
    {"PDF", kPsExportPdf, kPsCommandPdf},
}};

// Null means the command is not an export, which Export turns into false.
const TTableExport* FindTableExport(int command)
{
    for (const TTableExport& item : kTableExports)
        if (item.Command == command)
            return &item;
    return nullptr;
}

// The text is built in memory first, so a failed conversion never touches the target file.
bool WriteTabFile(IRendableReportContainer* container, const QString& fileName)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    return WriteTabSeparated(container, buffer) && WriteExportFile(fileName, buffer.data());
}

// A PDF file named in the save dialog, opened in the reader afterwards when asked.
std::shared_ptr<IExportOptions> PdfOptions(bool view)
{
    auto settings = std::make_unique<TPdfExportSettings>();
    settings->ViewFile = view;
    auto options = std::make_shared<TPdfExportOptions>();
    options->SetSettings(std::move(settings));
    return options;
}

} // namespace

TVnGroupTableReport::TVnGroupTableReport(TVnTableDoc& table) : m_table(table)
{
    Generate();
}

TVnGroupTableReport::~TVnGroupTableReport() = default;

// Kinds other than kTableIncome report as the balance table, as the print tree also treats them.
int TVnGroupTableReport::ReportKind() const
{
    return m_table.TableKind() == kTableIncome ? kReportKindIncomeTable : kReportKindBalanceTable;
}

bool TVnGroupTableReport::ExecuteTablePrintSettings()
{
    return m_table.PrintSettings();
}

void TVnGroupTableReport::PreviewAgain()
{
    // The pages must be rebuilt before observers are told, or they would show the old settings
    // again.
    Generate();
    NotifyObservers(kShowAgain, 0);
}

QString TVnGroupTableReport::SettingsText() const
{
    return m_table.GetPrintDescription();
}

QString TVnGroupTableReport::Title() const
{
    return TableTitle(m_table.TableKind());
}

void TVnGroupTableReport::Generate()
{
    // Dropped first, so a table that has lost its grid leaves no outdated page behind.
    m_page.reset();
    if (TGridManager* grid = m_table.GridManager()) {
        m_page = CreateTablePage(*grid, m_table.PrintOptions(), Title(), false);
        m_page->Generate();
    }
}

int TVnGroupTableReport::PageCount()
{
    return m_page ? m_page->GetPageCount(QString()) : 0;
}

// The preview draws from the paper's corner; the report from its printable area.
void TVnGroupTableReport::DrawPage(int pageNumber)
{
    // The painter is set only between BeginDrawing and EndDrawing; outside that span nothing is
    // drawn.
    if (!m_page || !m_painter)
        return;
    const TMargins margins = m_page->GetPageMargins(QString(), pageNumber);
    // Margins are read for each page, and save and restore keep the shift from adding up over
    // successive pages.
    m_painter->save();
    m_painter->translate(margins.Left * kTableReportUnitsPerMm, margins.Top * kTableReportUnitsPerMm);
    m_page->DrawPage(QString(), pageNumber, 100, m_painter);
    m_painter->restore();
}

TPsPreviewCallback TVnGroupTableReport::PreviewOwner()
{
    // The callback captures this, so it may be called only while the report exists.
    return [this](int command, const QVariant& argument) {
        switch (command) {
        case kPsCommandActivate:
        case kPsCommandHasPages:
            return PageCount() > 0;
        case kPsCommandLandscape:
            // Page 1 decides the orientation for the whole preview.
            return m_page && m_page->GetPageOrientation(QString(), 1) == poLandscape;
        case kPsCommandPrint:
            // Printing starts again from the table with one copy in print mode; it does not send
            // the page held here.
            return PrintGroupTable(m_table, false, 1, 1);
        default:
            return Export(command, argument);
        }
    };
}

int TVnGroupTableReport::AllowedExports() const
{
    const QStringList offered = QString::fromUtf16(kPreviewExportMethods).split(u',');
    TReportGeneratorManager& manager = GetReportGeneratorManager();
    int allowed = 0;
    for (const TTableExport& item : kTableExports) {
        const QString name = QLatin1String(item.Name);
        // An export needs both the preview's list and a registered method: if RTF and PDF are
        // listed but only PDF is registered, the result is kPsExportPdf alone.
        if (offered.contains(name) && manager.FindExportMethod(name))
            allowed |= item.Bit;
    }
    return allowed;
}

// The RTF and tab files go where the preview's save dialog said; the other methods ask or hand
// the file to the desktop themselves.
bool TVnGroupTableReport::Export(int command, const QVariant& argument)
{
    const TTableExport* item = FindTableExport(command);
    // Checked again here, so a command whose export is not allowed does nothing and returns false.
    if (!item || !m_page || !(AllowedExports() & item->Bit))
        return false;
    TReportGeneratorManager& manager = GetReportGeneratorManager();
    switch (command) {
    case kPsCommandRtf:
        return WriteRtfFile(m_page.get(), argument.toString());
    case kPsCommandTabFile:
        return WriteTabFile(m_page.get(), argument.toString());
    case kPsCommandPdf:
        // An argument of 1 asks for the finished file to be opened in the reader.
        return manager.ExportContainer(m_page, PdfOptions(argument.toInt() == 1), QLatin1String(item->Name));
    default: {
        // Reached for Excel, Word and the tab clipboard. The method is found, because
        // AllowedExports sets the bit only when the same lookup succeeds.
        const TExportFilterRef method = manager.FindExportMethod(QLatin1String(item->Name));
        return manager.ExportContainer(m_page, method->GetOptions(), QLatin1String(item->Name));
    }
    }
}

bool ShowGroupTableReport(TVnTableDoc& table, bool ask)
{
    TGridManager* grid = table.GridManager();
    TWindowManager* windows = TWindowManager::Current();
    ITablePrintServices* services = TablePrintServices();
    // The dialog comes last in the condition, so the user is not asked for settings when there is
    // no grid, window or service to use them.
    if (!grid || !windows || !services || (ask && !services->ExecutePrintTableDialog(table.PrintOptions(), *grid)))
        return false;
    auto report = std::make_unique<TVnGroupTableReport>(table);
    windows->ShowDocument(report.get(), 0);
    TProtoMonitor* monitor = windows->ActiveMonitor();
    // Unless the active monitor shows this very report, it was not taken over, and the unique_ptr
    // deletes it on return.
    if (!monitor || monitor->Group() != report.get())
        return false;
    // The report monitor owns the document from here on.
    report.release();
    return true;
}
