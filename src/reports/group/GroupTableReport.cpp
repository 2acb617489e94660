#include "reports/group/GroupTableReport.h"

#include "framework/ui/WindowManager.h"
#include "reports/ZolReport.h"
#include "reports/group/TablePrinting.h"
#include "tables/VnTableDoc.h"

#include <QPainter>

namespace {

constexpr double kTableReportUnitsPerMm = 300 / 25.4;

} // namespace

TVnGroupTableReport::TVnGroupTableReport(TVnTableDoc& table) : m_table(table)
{
    Generate();
}

TVnGroupTableReport::~TVnGroupTableReport() = default;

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
    Generate();
    NotifyObservers(kShowAgain, 0);
}

QString TVnGroupTableReport::Title() const
{
    return TableTitle(m_table.TableKind());
}

void TVnGroupTableReport::Generate()
{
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
    if (!m_page || !m_painter)
        return;
    const TMargins margins = m_page->GetPageMargins(QString(), pageNumber);
    m_painter->save();
    m_painter->translate(margins.Left * kTableReportUnitsPerMm, margins.Top * kTableReportUnitsPerMm);
    m_page->DrawPage(QString(), pageNumber, 100, m_painter);
    m_painter->restore();
}

TPsPreviewCallback TVnGroupTableReport::PreviewOwner()
{
    return [this](int command, const QVariant&) {
        switch (command) {
        case kPsCommandActivate:
        case kPsCommandHasPages:
            return PageCount() > 0;
        case kPsCommandLandscape:
            return m_page && m_page->GetPageOrientation(QString(), 1) == poLandscape;
        case kPsCommandPrint:
            return PrintGroupTable(m_table, false, 1, 1);
        default:
            return false;
        }
    };
}

bool ShowGroupTableReport(TVnTableDoc& table, bool ask)
{
    TGridManager* grid = table.GridManager();
    TWindowManager* windows = TWindowManager::Current();
    ITablePrintServices* services = TablePrintServices();
    if (!grid || !windows || !services || (ask && !services->ExecutePrintTableDialog(table.PrintOptions(), *grid)))
        return false;
    auto report = std::make_unique<TVnGroupTableReport>(table);
    windows->ShowDocument(report.get(), 0);
    TProtoMonitor* monitor = windows->ActiveMonitor();
    if (!monitor || monitor->Group() != report.get())
        return false;
    // The report monitor owns the document from here on.
    report.release();
    return true;
}
