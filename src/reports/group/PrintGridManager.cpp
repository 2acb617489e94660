/*
 * Prints a worksheet table in landscape, with the row captions at the left and the chosen value
 * columns beside them. PrintBody collects the columns, then settles the column width, the caption
 * edge and the page breaks, in that order, since each step reads what the one before it stored.
 * Each break then gets a group head line, a caption line and the table's rows. Notes met while
 * cells are printed are numbered on the way and listed at the end. Lengths are in millimetres,
 * turned from measured pixels where text decides them. In single-page mode all columns share one
 * break, and blank cells keep their 0.
 */
#include "reports/group/PrintGridManager.h"
#include "reports/group/GroupPageTexts.h"

#include "System/Base/DecimalRounding.h"
#include "System/Base/FieldNote.h"
#include "group/BalansAvsInd.h"
#include "group/GroupMessages.h"
#include "group/ResultatAvsInd.h"
#include "group/VnRowManager.h"
#include "reports/FormatFieldData.h"
#include "reports/ZolRowFrame.h"
#include "tables/GridManager.h"
#include "tables/TableFieldNote.h"
#include "tables/TablePrintOptions.h"
#include "tables/VnTableDoc.h"

#include <algorithm>
#include <cmath>

using grouppage::kMsgSum;

namespace {
constexpr int kMsgTotalPart = 266;
constexpr int kMsgCompanies = 367;
// Both the width used when no fitting is asked for and the upper limit of a fitted one; kNarrowest
// is the lower limit.
constexpr int kDefaultWidth = 30;
constexpr int kNarrowest = 10;
constexpr int kShade = 15;
// Pixels per inch of the measured text: 300 pixels make 25.4 mm.
constexpr int kResolution = 300;

// Worksheet cells: a blank groups the thousands.
const TFormatFloat& CellFormat()
{
    static const TFormatFloat format(szAlways, 0, 1, dsDefault, false, QString(), stoSpace);
    return format;
}

// Amounts with the thousands separator of the format settings and the given decimals.
QString SeparatedAmount(double value, int decimals)
{
    return TFormatFloat(szAlways, decimals, decimals, dsDefault, false, QString(), stoDefault).Format(true, value);
}

// There is no top border, because the bottom line of the row above closes the cell.
constexpr TBorderSet kSidesAndBottom = BorderSetOf(bsLeft) | BorderSetOf(bsRight) | BorderSetOf(bsBottom);
} // namespace

using namespace grouppage;

TPrintGridManager::TPrintGridManager(TDataProviderRef dataProvider, bool singlePage, const TTablePrintOptions& options,
                                     TGridManager& gridManager, const QString& title)
    : TVnPrnPageBase(std::move(dataProvider), title), m_gridManager(gridManager), m_options(options),
      m_title(title), m_singlePage(singlePage)
{
    SetOrientation(poLandscape);
    // PrintPageHeader reads this root back through GroupRoot for the report header.
    SetGroupRoot(gridManager.GetRoot());
}

TPrintGridManager::~TPrintGridManager() = default;

void TPrintGridManager::PrintPageHeader(int page)
{
    TVnPrnPageBase::PrintPageHeader(page);
    PrintGroupReportHeader(*this, m_title, GroupRoot());
    NewRow(rs1, 0);
    // The income statement's unit, which the balance sheet's page shows too.
    TGridManager* income = m_gridManager.GetIncomeManager();
    // Falls back on the table's own rows when there is no income statement to take the unit from.
    const TVnRowManager* layout = income ? income->RowManager() : m_gridManager.RowManager();
    PrintText(GetAmountUnitText(layout), kPlainFont, false, nullptr, TPrnTextObj::kTextWidth, tabLeft, 0);
    NewRow(rs1, 0);
}

void TPrintGridManager::PrintBody()
{
    CollectColumns();
    // Has to be set before FitCaptions and CutPages, which both calculate with it.
    m_columnWidth = m_options.OptColWidth ? FittedColumnWidth() : kDefaultWidth;
    FitCaptions();
    CutPages();
    // With no columns chosen there are no breaks, and neither head lines nor rows are printed.
    for (int p = 0; p < int(m_pageBreaks.size()); ++p) {
        m_currentBreak = p;
        // The first break uses the page already begun; only the later ones start a new one.
        if (p > 0)
            NewPage();
        const TPageBreakData& page = m_pageBreaks[std::size_t(p)];
        PrintGroupHeadLine(page);
        PrintCaptionLine(page);
        // Every row of a page of columns has one of two frames; a row keeps a copy of its own.
        const int columnCount = page.LastColumn - page.FirstColumn + 1;
        // Index 0 is the plain frame and index 1 the one with shaded values; PrintTableRow picks
        // by IsSumRow.
        const std::unique_ptr<TZolRowFrame> frames[2] = {ColumnFrame(columnCount, false, false),
                                                         ColumnFrame(columnCount, false, true)};
        for (int row = 0; row < m_gridManager.RowCount(); ++row) {
            if (!m_options.EmptyRows && m_gridManager.IsRowEmpty(row))
                continue;
            PrintTableRow(page, row, frames);
        }
    }
    if (m_options.FieldNotes)
        PrintFieldNotes(m_notes);
}

// The order of the blocks is the order on paper, from left to right: companies, their sum, group
// columns, totals. Columns of one block must stay next to each other, because PrintGroupHeadLine
// joins only neighbours with the same group caption.
void TPrintGridManager::CollectColumns()
{
    TGridManager& gm = m_gridManager;
    const auto add = [this](int part, int index, TVnColumn* column, const QString& groupCaption) {
        // A missing column is left out, so the later steps can use Column without testing it.
        if (column)
            m_columns.push_back(TPrintColumn{column, part, index, groupCaption});
    };
    if (m_options.CompanyColumns) {
        const QString caption = GroupMessageText(kMsgCompanies);
        for (int i = 0; i < gm.CompanyColumnCount(); ++i)
            add(TGridManager::kPartCompany, i, gm.GetColumn(TGridManager::kPartCompany, i), caption);
    }
    if (m_options.CompanySumColumn)
        add(TGridManager::kPartCompanySum, 0, &gm.CompanySumColumn(), GroupMessageText(kMsgSum));
    if (m_options.EliminateColumns) {
        for (int i = 0; i < gm.GroupColumnCount(); ++i) {
            TVnColumn* column = gm.GetColumn(TGridManager::kPartGroup, i);
            // A collapsed group shows as its own sum column.
            const auto* group = dynamic_cast<const TVnGroupColumn*>(column);
            // An ordinary column is no group itself, but its sum column is, and that one carries
            // the caption. When neither is a group the caption stays empty.
            if (!group && column)
                group = dynamic_cast<const TVnGroupColumn*>(column->SumColumn());
            add(TGridManager::kPartGroup, i, column, group ? group->Caption() : QString());
        }
    }
    if (m_options.TotSumColumns) {
        const QString caption = GroupMessageText(kMsgTotalPart);
        for (int i = 0; i < gm.TotalColumnCount(); ++i)
            add(TGridManager::kPartTotal, i, gm.GetColumn(TGridManager::kPartTotal, i), caption);
    }
}

// Finds one width for all value columns from the largest amount, whatever its sign. The two dashes
// added to the text leave some spare room. For example, 260 pixels * 25.4 / 300 is 22.01, so 22
// mm; 90 pixels would give 8 and are raised to 10, while 400 would give 34 and are cut to 30. If
// the font can't be applied the pixels stay 0 and the result is 10.
int TPrintGridManager::FittedColumnWidth()
{
    double largest = 0;
    for (const TPrintColumn& column : m_columns) {
        for (int row = 0; row < column.Column->CellCount(); ++row)
            largest = std::max(largest, std::fabs(column.Column->GetCell(row)->GetValue()));
    }
    const double rounded = RoundHalfEven(0, largest);
    const QString text = (rounded == 0 ? QString() : SeparatedAmount(rounded, 1)) + QStringLiteral("--");
    int pixels = 0;
    if (ApplyFont(MeasuringCanvas(), kPlainFont))
        pixels = MeasuringCanvas()->TextWidth(text);
    const int mm = int(RoundHalfEven(0, pixels * 25.4 / kResolution));
    return std::clamp(mm, kNarrowest, kDefaultWidth);
}

void TPrintGridManager::FitCaptions()
{
    int widest = 0;
    TVnRowManager* layout = m_gridManager.RowManager();
    IMeasuringCanvas* canvas = MeasuringCanvas();
    for (int row = 0; layout && canvas && row < m_gridManager.RowCount(); ++row) {
        // Each caption is measured in the font PrintTableRow will use for it, as bold text runs
        // wider.
        const TVnRMRow* layoutRow = layout->TableRowAt(row);
        // A pixel's rounding on top.
        if (layoutRow && ApplyFont(canvas, IsBoldRow(row) ? kBoldFont : kPlainFont))
            widest = std::max(widest, canvas->TextWidth(layoutRow->Caption()) + 1);
    }
    // Rounded up, so that the widest caption is not cut by a fraction of a millimetre.
    const int mm = int(std::ceil(widest * 25.4 / kResolution));
    // The caption's cell reaches 2 mm past the caption; a page keeps room for one value column,
    // and a caption wider than that is cut there.
    const int widestEdge = kCaptionEdge + kColumnRoom - m_columnWidth;
    // m_captionEdge is the right side of the first value column, not of the captions, hence the
    // added column width. With 700 pixels, 59.27 becomes 60 mm, and a 30 mm column gives 60 + 2 +
    // 30 = 92 before the limits. std::clamp needs its lower limit not to exceed the upper, which
    // holds while m_columnWidth is at most kColumnRoom.
    m_captionEdge = std::clamp(mm + 2 + m_columnWidth, kCaptionEdge, widestEdge);
    // Takes the same parts off again: 92 - 30 - 2 = 60 mm for the text, though not less than
    // kRowCaptionWidth.
    m_captionWidth = std::max(kRowCaptionWidth, m_captionEdge - m_columnWidth - 2);
}

void TPrintGridManager::CutPages()
{
    const int count = int(m_columns.size());
    if (count == 0)
        return;
    if (m_singlePage) {
        m_pageBreaks.push_back({0, count - 1});
        return;
    }
    // What a wider caption takes comes off the value columns' room.
    const int perPage = std::max(1, (kColumnRoom - (m_captionEdge - kCaptionEdge)) / m_columnWidth);
    // Both ends of a break are inclusive: seven columns at three per page give 0-2, 3-5 and 6-6.
    for (int first = 0; first < count; first += perPage)
        m_pageBreaks.push_back({first, std::min(first + perPage - 1, count - 1)});
}

// Joins neighbouring columns with the same group caption under one heading. Captions A, A, B at 20
// mm give A 40 mm over two columns and B 20 mm over one. The entries are made anew for each page,
// so a group cut by a page break gets its heading on both pages.
void TPrintGridManager::PrintGroupHeadLine(const TPageBreakData& page)
{
    std::vector<TGroupHeaderData> entries;
    for (int c = page.FirstColumn; c <= page.LastColumn; ++c) {
        const QString& caption = m_columns[std::size_t(c)].GroupCaption;
        if (!entries.empty() && entries.back().Caption == caption) {
            entries.back().Width += m_columnWidth;
            ++entries.back().ColumnCount;
            continue;
        }
        entries.push_back({caption, ColumnLeft(c - page.FirstColumn), m_columnWidth, 1});
    }
    PrintText(QString(), kBoldFont, false, nullptr, TPrnTextObj::kTextWidth, tabLeft, 0);
    auto frame = std::make_unique<TZolRowFrame>();
    // One cell for the row captions, one per heading, and a last one that only draws the closing
    // line.
    frame->SetCellCount(int(entries.size()) + 2);
    int edge = m_captionEdge - m_columnWidth;
    frame->GetCell(0).SetEdge(edge);
    frame->GetCell(0).SetBorders(BorderSetOf(bsRight) | BorderSetOf(bsBottom));
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const TGroupHeaderData& entry = entries[e];
        PrintText(entry.Caption, kBoldFont, false, nullptr, entry.Width, tabLeft, entry.Left + 1);
        // Empty texts stand in for the joined columns, so this line holds as many texts as the
        // caption line below it.
        for (int i = 1; i < entry.ColumnCount; ++i)
            PrintText(QString(), kBoldFont, false, nullptr, TPrnTextObj::kTextWidth, tabLeft, entry.Left + 10);
        edge += entry.Width;
        TCell& cell = frame->GetCell(int(e) + 1);
        cell.SetEdge(edge);
        cell.SetBorders(kAllBorders);
    }
    frame->GetCell(frame->GetCellCount() - 1).SetBorders(BorderSetOf(bsLeft));
    NewRow(rs1, 0, frame.get());
}

std::unique_ptr<TZolRowFrame> TPrintGridManager::ColumnFrame(int columnCount, bool shadeCaption,
                                                             bool shadeValues) const
{
    auto frame = std::make_unique<TZolRowFrame>();
    // Three columns make five cells: the caption, three values and a closing one.
    const int cells = columnCount + 2;
    frame->SetCellCount(cells);
    for (int i = 0; i < cells - 1; ++i) {
        TCell& cell = frame->GetCell(i);
        // The edge is a cell's right side, which is where the next column begins; cell 0 therefore
        // ends at the left of column 0.
        cell.SetEdge(ColumnLeft(i));
        cell.SetBorders(kSidesAndBottom);
        if (i == 0 ? shadeCaption : shadeValues)
            cell.SetGrayBackground(kShade);
    }
    frame->GetCell(cells - 1).SetBorders(BorderSetOf(bsLeft));
    return frame;
}

void TPrintGridManager::PrintCaptionLine(const TPageBreakData& page)
{
    PrintText(QString(), kBoldFont, false, nullptr, TPrnTextObj::kTextWidth, tabLeft, 0);
    for (int c = page.FirstColumn; c <= page.LastColumn; ++c) {
        const int position = c - page.FirstColumn;
        PrintText(m_columns[std::size_t(c)].Column->Caption(), kBoldFont, false, nullptr, m_columnWidth, tabLeft,
                  ColumnLeft(position) + 1);
    }
    const auto frame = ColumnFrame(page.LastColumn - page.FirstColumn + 1, true, true);
    NewRow(rs1, 0, frame.get());
}

void TPrintGridManager::PrintTableRow(const TPageBreakData& page, int row,
                                      const std::unique_ptr<TZolRowFrame> (&frames)[2])
{
    // A row without a layout row still prints its values, beside an empty caption.
    TVnRMRow* layoutRow = m_gridManager.RowManager() ? m_gridManager.RowManager()->TableRowAt(row) : nullptr;
    PrintText(layoutRow ? layoutRow->Caption() : QString(), IsBoldRow(row) ? kBoldFont : kPlainFont, false, nullptr,
              m_captionWidth, tabLeft, 1);
    for (int c = page.FirstColumn; c <= page.LastColumn; ++c)
        PrintValueCell(m_columns[std::size_t(c)], c - page.FirstColumn, row);
    NewRow(rs1, 0, frames[IsSumRow(row) ? 1 : 0].get());
    ++m_printedRows;
}

double TPrintGridManager::CellValue(const TPrintColumn& column, int row) const
{
    // The total part as the worksheet shows it: the year result worked from its rows, the group's
    // own allocations.
    if (column.Part == TGridManager::kPartTotal)
        return m_gridManager.GetValue(TGridManager::kPartTotal, column.Index, row);
    // In the result row a group column gives its total instead of the content of its cell.
    if (IsResultRow(row) && column.Part == TGridManager::kPartGroup)
        return column.Column->Total();
    const TVnCell* cell = column.Column->GetCell(row);
    return cell ? cell->GetValue() : 0;
}

void TPrintGridManager::PrintValueCell(const TPrintColumn& column, int position, int row)
{
    const double amount = CellValue(column, row);
    // Only the printed figure is scaled; CellText below is given the unscaled amount.
    const double value = m_gridManager.ScaleForDisplay(amount);
    // On paper a cell is blank where the worksheet leaves it blank; the export keeps its 0, a
    // figure a spreadsheet reckons with.
    const bool blank = !m_singlePage && m_gridManager.CellText(amount).isEmpty();
    // The right end of the text, 1 mm inside the column: with an edge of 92 and 30 mm columns,
    // position 2 ends at 92 - 1 + 60 = 151.
    const double x = m_captionEdge - 1 + position * m_columnWidth;
    TVnCell* cell = column.Column->GetCell(row);
    const TFieldNote* note = m_options.FieldNotes && cell && cell->HasFieldNote() ? &cell->FieldNote() : nullptr;
    if (!note || note->IsEmpty()) {
        if (!blank)
            PrintFloat(value, CellFormat(), kPlainFont, true, nullptr, tabRight, x);
        return;
    }
    // A note on a blank cell still carries its number, which the list of notes refers to.
    m_notes.push_back(note);
    const QString number = QStringLiteral("(%1)").arg(m_nextNoteNumber);
    // In millions the figure keeps the decimal the worksheet shows, as the cells without notes do.
    const TVnRowManager* layout = m_gridManager.RowManager();
    const int decimals = layout && layout->ValueScale() == vsMillion ? 1 : 0;
    // Rounded before formatting, with halves going to the even neighbour: without decimals 2.5
    // becomes 2, and in millions 12.34 becomes 12.3.
    const QString text =
        blank ? number : number + u' ' + SeparatedAmount(RoundHalfEven(decimals, value), decimals);
    PrintText(text, kPlainFont, true, nullptr, m_columnWidth, tabRight, x);
    ++m_nextNoteNumber;
}

bool TPrintGridManager::IsIncomeTable() const
{
    // The income statement is recognised by being its own income manager; a balance sheet does not
    // answer itself here.
    return m_gridManager.GetIncomeManager() == &m_gridManager;
}

bool TPrintGridManager::IsResultRow(int row) const
{
    // The table is tested first, so a row of another table that happens to have the same index
    // does not count.
    return IsIncomeTable() && row == m_gridManager.GetResultRowIndex();
}

bool TPrintGridManager::IsSumRow(int row) const
{
    TVnRMRow* layoutRow = m_gridManager.RowManager() ? m_gridManager.RowManager()->TableRowAt(row) : nullptr;
    // A cast of a null row gives null, so a table without row manager has no sum rows by type. The
    // answer also decides which rows are shaded.
    return dynamic_cast<TBalansSummaRad*>(layoutRow) || dynamic_cast<TResultatSummaRad*>(layoutRow) ||
           IsResultRow(row);
}

// Headings and sum rows are bold. FitCaptions and PrintTableRow both ask here, which keeps the
// measured and the printed font the same.
bool TPrintGridManager::IsBoldRow(int row) const
{
    TVnRMRow* layoutRow = m_gridManager.RowManager() ? m_gridManager.RowManager()->TableRowAt(row) : nullptr;
    return dynamic_cast<TBalansRubrikRad*>(layoutRow) || dynamic_cast<TResultatRubrikRad*>(layoutRow) ||
           IsSumRow(row);
}
