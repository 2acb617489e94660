// The worksheet window's panes and column widths: kept, restored, reset, and fitted to what
// each pane shows whenever the window changes size.
#include "tables/ui/TableMonitorForm.h"

#include "System/Base/ui/SplitterWnd.h"
#include "group/VnRowDrawing.h"
#include "group/VnRowManager.h"
#include "tables/GridManager.h"
#include "tables/VnTableDoc.h"

#include <cmath>
#include <vector>

namespace {
constexpr double kPaneShares[TTableMonitorForm::kPanes] = {0.2, 0.19, 0.1, 0.3, 0.21};
// Room beside a row caption: the list draws it two pixels in from its edge, and a margin after it
// keeps it off the company columns.
constexpr int kCaptionMargins = 8;

constexpr int kCaptionPane = 0;
constexpr int kCompanyPane = 1;
constexpr int kCompanySumPane = 2;
constexpr int kAdjustmentPane = 3;
constexpr int kTotalPane = 4;
// Which pane gets its room first: the totals with "Konsern", the company sum, the row captions,
// the companies, and last the adjustments, whose many columns scroll anyway.
constexpr std::array<int, TTableMonitorForm::kPanes> kPanePriority{kTotalPane, kCompanySumPane, kCaptionPane,
                                                                   kCompanyPane, kAdjustmentPane};

void ApplyPaneWidths(TSplitterWnd& splitter, const QList<int>& widths)
{
    splitter.SetPaneSizes(std::vector<int>(widths.begin(), widths.end()));
}

// The sum of the table's column widths, or the widest of them.
int ColumnsWidth(const TTkOvcTable& table, bool widestOnly)
{
    int columns = 0;
    for (int c = 0; c < table.PartModel()->columnCount(); ++c)
        columns = widestOnly ? qMax(columns, table.columnWidth(c)) : columns + table.columnWidth(c);
    return columns;
}

using TPaneNeed = TTableMonitorForm::TPaneNeed;

// Which panes give room to another: only what they hold beyond all they show, that and more from
// the panes after it in priority, or from any pane, each keeping its least width.
enum class TDonors { Spare, Later, Any };

// Widens pane Receiver towards Target: first with the room any other pane has beyond all it
// shows, then, as Donors says, from the other panes down to their least widths, the panes last
// in priority first.
void GrowPane(QList<int>& widths, const std::array<TPaneNeed, TTableMonitorForm::kPanes>& needs, int receiver,
              int target, TDonors donors)
{
    const auto take = [&](int donor, int floor) {
        const int grow = qMax(0, qMin(target - widths[receiver], widths[donor] - floor));
        widths[donor] -= grow;
        widths[receiver] += grow;
    };
    for (int donor = 0; donor < TTableMonitorForm::kPanes; ++donor) {
        if (donor != receiver)
            take(donor, needs[size_t(donor)].Whole);
    }
    for (auto donor = kPanePriority.rbegin(); donor != kPanePriority.rend() && donors != TDonors::Spare; ++donor) {
        if (*donor == receiver && donors == TDonors::Later)
            break;
        if (*donor != receiver)
            take(*donor, needs[size_t(*donor)].Least);
    }
}
} // namespace

void TTableMonitorForm::SavePaneSizes()
{
    m_document->PaneWidths.clear();
    for (TPane* pane : m_panes)
        m_document->PaneWidths << pane->PaneSize();
    m_document->PaneWidthsSaved = true;
}

void TTableMonitorForm::RestorePaneSizes()
{
    ApplyPaneWidths(*m_splitter, m_document->PaneWidths);
    FitPanesToContent();
}

std::array<TTableMonitorForm::TPaneNeed, TTableMonitorForm::kPanes> TTableMonitorForm::PaneNeeds() const
{
    const int thickness = m_splitter->Thickness();
    // A pane's frame, its table's frame and its share of the splitter bars come on top of the
    // columns.
    const auto paneWidth = [this, thickness](int pane, int columns) {
        const TTkOvcTable* table = pane > 0 ? Table(pane - 1) : nullptr;
        // The last pane gives only half a bar to the splitter.
        const int bar = pane == kPanes - 1 ? (thickness + 1) / 2 : thickness;
        return columns + 2 * m_panes[size_t(pane)]->frameWidth() + (table ? 2 * table->frameWidth() : 0) + bar;
    };
    std::array<TPaneNeed, kPanes> needs{};
    // A caption cut short would leave the user guessing what the row holds: the pane shows them
    // all whole, however narrow the window.
    const int captions = m_rowManager ? m_rowManager->TableCaptionWidth(m_rowList->font()) + kCaptionMargins : 0;
    needs[kCaptionPane] = {paneWidth(0, captions), paneWidth(0, captions)};
    // The company and adjustment panes scroll their columns: at least one of them shows whole.
    needs[kCompanyPane] = {paneWidth(kCompanyPane, ColumnsWidth(*CompanyTable(), true)),
                           paneWidth(kCompanyPane, ColumnsWidth(*CompanyTable(), false))};
    const int sum = qMax(paneWidth(kCompanySumPane, WidestAmountWidth(CompanyTotSumTable(), 0)),
                         int(m_panes[kCompanySumPane]->MinPaneSize()));
    needs[kCompanySumPane] = {sum, sum};
    const int firstAdjustment =
        EliminateTable()->PartModel()->columnCount() > 0 ? EliminateTable()->columnWidth(0) : 0;
    needs[kAdjustmentPane] = {paneWidth(kAdjustmentPane, firstAdjustment),
                              paneWidth(kAdjustmentPane, ColumnsWidth(*EliminateTable(), false))};
    // The totals ("Konsern" among them) are what the worksheet is for: all of them, or the pane
    // scrolls them where even that does not fit.
    const int totals = paneWidth(kTotalPane, ColumnsWidth(*TotSumTable(), false));
    needs[kTotalPane] = {totals, totals};
    return needs;
}

void TTableMonitorForm::FitPanesToContent(bool shareSpareRoom)
{
    if (!m_gridManager || m_splitter->width() <= 0)
        return;
    const std::array<TPaneNeed, kPanes> needs = PaneNeeds();
    // Nor does the user's drag of the bar after them cut the captions short.
    m_panes[kCaptionPane]->SetMinPaneSize(quint16(qBound(0, needs[kCaptionPane].Least, 0xFFFF)));
    // The panes never get less than their least widths: where the window is narrower, the
    // splitter keeps their sum and the body scrolls sideways.
    int least = 0;
    for (const TPaneNeed& need : needs)
        least += need.Least;
    if (m_splitter->minimumWidth() != least) {
        m_splitter->setMinimumWidth(least);
        // A body wider than the window needed before shrinks back to the window.
        m_splitter->resize(qMax(least, m_body->viewport()->width()), m_splitter->height());
    }
    QList<int> widths;
    for (TPane* pane : m_panes)
        widths << pane->PaneSize();
    const QList<int> before = widths;
    // Each pane its least width, in order of priority, then the companies their columns.
    for (const int pane : kPanePriority)
        GrowPane(widths, needs, pane, needs[size_t(pane)].Least, TDonors::Any);
    GrowPane(widths, needs, kCompanyPane, needs[kCompanyPane].Whole, TDonors::Later);
    if (shareSpareRoom) {
        GrowPane(widths, needs, kAdjustmentPane, needs[kAdjustmentPane].Whole, TDonors::Spare);
    }
    if (widths != before)
        ApplyPaneWidths(*m_splitter, widths);
}

void TTableMonitorForm::ResetPanes()
{
    m_document->PaneWidths.clear();
    for (double share : kPaneShares)
        m_document->PaneWidths << int(std::lround(m_splitter->width() * share));
    m_document->PaneWidthsSaved = true;
    // Applied as they are: a restore that reads the stored widths again would undo the reset.
    TTableMonitorForm::RestorePaneSizes();
}

void TTableMonitorForm::SaveColumnWidths()
{
    m_document->CompanyColumnWidths.clear();
    for (int c = 0; c < CompanyTable()->PartModel()->columnCount(); ++c)
        m_document->CompanyColumnWidths << CompanyTable()->columnWidth(c);
    m_document->TotalColumnWidths.clear();
    for (int c = 0; c < TotSumTable()->PartModel()->columnCount(); ++c)
        m_document->TotalColumnWidths << TotSumTable()->columnWidth(c);
    m_document->ColumnWidthsSaved = true;
}

void TTableMonitorForm::RestoreColumnWidths()
{
    const auto apply = [this](int part, const QList<int>& widths) {
        for (int c = 0; c < m_tables[size_t(part)]->PartModel()->columnCount(); ++c) {
            int width = UserSizedWidth(part, c);
            if (width <= 0)
                width = c < widths.size() ? widths[c] : 80;
            m_tables[size_t(part)]->setColumnWidth(c, width);
            ControlTable(part)->setColumnWidth(c, width);
        }
    };
    apply(TGridManager::kPartCompany, m_document->CompanyColumnWidths);
    apply(TGridManager::kPartTotal, m_document->TotalColumnWidths);
}
