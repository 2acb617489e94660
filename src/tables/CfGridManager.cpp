/*
 * Builds, stores and evaluates the cash-flow worksheet. Amounts come from the layout through
 * LoadRowValues into the base grid, join the typed adjustments in the linked sum columns, and
 * leave through ShownValue, which decides what a cell displays. The three grids and m_rowCount
 * must keep the same height, so a row change is made in all of them before the layout is asked to
 * rebuild its sums. That rebuild matters because sum links are kept as row indexes. Both
 * constructors follow one order: grids, sum columns, links, then the subscription to change
 * events.
 */
#include "tables/CfGridManager.h"

#include "System/Base/DecimalRounding.h"
#include "group/Broadcast.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/GroupStream.h"
#include "group/VnRowManager.h"
#include "tables/GridManager.h"
#include "tables/TableDialogs.h"
#include "tables/VnCashFlowRowManager.h"

#include <utility>

namespace {

// Used both for the placeholder that SaveToStream writes and for the bytes the reading constructor
// skips, so another value would make stored tables unreadable.
constexpr int kCfTableHeaderSize = 45;
constexpr int kCfTableTagWidth = 40;
const QString kCfTableTag = QStringLiteral("CashflowTable");
constexpr int kQuestionDeleteCfColumn = 423;

// Returned by reference so that SetCfColumnDialog can replace it. It starts as an empty function,
// which callers must test before calling.
TCfColumnDialog& ColumnDialog()
{
    static TCfColumnDialog dialog;
    return dialog;
}

// A position without a cell reads as 0, so a caller need not check first whether the column
// exists.
double CellValue(const TVnGrid& grid, int column, int row)
{
    const TVnCell* cell = grid.GetCell(column, row);
    return cell ? cell->GetValue() : 0;
}

// The grid is const but its cells are not. A value for a position without a cell is dropped.
void SetCellValue(const TVnGrid& grid, int column, int row, double value)
{
    if (TVnCell* cell = grid.GetCell(column, row))
        cell->SetValue(value);
}

} // namespace

// Hands back the dialog installed before, so a caller can put it back afterwards.
TCfColumnDialog SetCfColumnDialog(TCfColumnDialog dialog)
{
    return std::exchange(ColumnDialog(), std::move(dialog));
}

QString CfPeriodCaption(const QString& start, const QString& end)
{
    return TGridManager::PeriodColumnCaption(start, end);
}

// ---------------------------------------------------------------------------------------------
// Construction and storage

TCfGridManager::TCfGridManager(TVnCashflowRowManager& layout) : m_layout(layout), m_rowCount(layout.TableRowCount())
{
    CreateGrids();
    // The order matters: the first column becomes the sum of the adjustments, the second the
    // year's total. LinkSumColumns and the value methods address them by these positions.
    m_sums->AppendColumn(std::make_unique<TVnSumColumn>(m_rowCount));
    m_sums->AppendColumn(std::make_unique<TVnSumColumn>(m_rowCount));
    LinkSumColumns();
    Subscribe();
}

TCfGridManager::TCfGridManager(TVnCashflowRowManager& layout, QIODevice& stream, const QString& version)
    : m_layout(layout)
{
    TGroupReader reader(stream, QStringLiteral("TCfGridManager.Create"));
    reader.ReadBytes(kCfTableHeaderSize);
    // The stored count is checked against the layout's rows plus the bytes left after it. With 60
    // layout rows and 200 bytes left, 260 is accepted, while 261 and -1 fail.
    m_rowCount = reader.ReadInt32();
    // Sum columns store no cells, so the block need not grow with its rows; but a table holds
    // the layout's rows, and rows beyond them are only read to be dropped, so a count past the
    // layout's rows and the bytes left is a damaged block (and no allocation follows it).
    if (m_rowCount < 0 || qint64(m_rowCount) > qint64(layout.TableRowCount()) + reader.BytesLeft())
        reader.Fail(QStringLiteral("the row count %1 does not fit the block").arg(m_rowCount));
    // The grids get the stored row count first, since the block was written with that height;
    // FitRowCount adapts them to the layout afterwards.
    CreateGrids();
    // Same order as in SaveToStream: adjustments, then sums. The base grid is not in the block, so
    // its amounts have to come from LoadRowValues.
    m_adjustments->LoadFromStream(reader, version, m_rowCount);
    m_sums->LoadFromStream(reader, version, m_rowCount);
    // LinkSumColumns casts columns 0 and 1 without a check, so their type has to be proved here.
    if (m_sums->ColumnCount() < 2 || !dynamic_cast<TVnSumColumn*>(m_sums->GetColumn(0))
        || !dynamic_cast<TVnSumColumn*>(m_sums->GetColumn(1)))
        reader.Fail(QStringLiteral("the table has no sum columns"));
    FitRowCount();
    LinkSumColumns();
    Subscribe();
}

// The subscription holds a pointer to this object, so it is ended before the grids go. Without a
// root at construction there was none to end.
TCfGridManager::~TCfGridManager()
{
    if (m_subscribed)
        TBroadcast::Unsubscribe(Root(), this, &TCfGridManager::OnBroadcast);
    // Sum columns forget their sources first, so no column calls a freed one.
    m_sums.reset();
    m_adjustments.reset();
    m_base.reset();
}

// The base grid gets its single column here. The sum grid stays empty because one constructor
// appends its columns and the other loads them.
void TCfGridManager::CreateGrids()
{
    m_base = std::make_unique<TVnGrid>();
    m_base->AppendColumn(std::make_unique<TVnColumn>(m_rowCount));
    m_adjustments = std::make_unique<TVnGrid>();
    m_sums = std::make_unique<TVnGrid>();
}

void TCfGridManager::Subscribe()
{
    if (IGroupRoot* root = Root()) {
        TBroadcast::Subscribe(root, this, &TCfGridManager::OnBroadcast);
        m_subscribed = true;
    }
}

IGroupRoot* TCfGridManager::Root() const
{
    return m_layout.GroupRoot();
}

// Rows are dropped from the end and added at the end, so the surviving rows keep their indexes.
// With 12 stored rows and 10 in the layout, row 11 goes first, then row 10.
void TCfGridManager::FitRowCount()
{
    const int wanted = m_layout.TableRowCount();
    while (m_rowCount > wanted) {
        --m_rowCount;
        for (TVnGrid* grid : {m_base.get(), m_adjustments.get(), m_sums.get()})
            grid->DeleteRow(m_rowCount);
    }
    while (m_rowCount < wanted) {
        for (TVnGrid* grid : {m_base.get(), m_adjustments.get(), m_sums.get()})
            grid->InsertRow(m_rowCount);
        ++m_rowCount;
    }
}

void TCfGridManager::SaveToStream(QIODevice& stream) const
{
    TGroupWriter writer(stream);
    const qint64 start = stream.pos();
    // The block's length is known only after the grids are written, so zeros hold the header's
    // place until then. This needs a stream that can seek.
    writer.WriteBytes(QByteArray(kCfTableHeaderSize, '\0'));
    writer.WriteInt32(m_rowCount);
    m_adjustments->SaveToStream(writer);
    m_sums->SaveToStream(writer);
    const qint64 end = stream.pos();
    if (!stream.seek(start))
        throw EGroupWriteError(QStringLiteral("TCfGridManager.SaveToStream: the stream cannot seek"));
    writer.WriteFixedShortString(kCfTableTag, kCfTableTagWidth);
    // The length counts the header too: a block from position 100 to 1145 stores 1045.
    writer.WriteInt32(qint32(end - start));
    // Back to the end, so whatever is written next follows the table instead of overwriting it.
    if (!stream.seek(end))
        throw EGroupWriteError(QStringLiteral("TCfGridManager.SaveToStream: the stream cannot seek"));
}

// ---------------------------------------------------------------------------------------------
// Structure

void TCfGridManager::Rebuild()
{
    LoadRowValues();
    m_layout.RebuildTableSums();
    NotifyTableChanged();
}

void TCfGridManager::LoadRowValues()
{
    TVnColumn* base = m_base->GetColumn(0);
    for (int row = 0; row < m_rowCount; ++row)
        base->GetCell(row)->SetValue(m_layout.TableAmountAt(row));
    // Taken together with the amounts, so the flag describes the figures now in the base column
    // even if the layout changes later.
    m_baseWithoutLastYear = m_layout.MissingReference();
}

// Stays silent while the layout's update count is not 0.
void TCfGridManager::NotifyTableChanged()
{
    if (m_layout.UpdateCount() == 0)
        TBroadcast::Send(Root(), kbcCashFlowTableChanged);
}

void TCfGridManager::LinkSumColumns()
{
    // The casts rely on both constructors having made sure that columns 0 and 1 are sum columns.
    auto* adjustmentSum = static_cast<TVnSumColumn*>(m_sums->GetColumn(0));
    auto* total = static_cast<TVnSumColumn*>(m_sums->GetColumn(1));
    for (int i = 0; i < m_adjustments->ColumnCount(); ++i)
        m_adjustments->GetColumn(i)->AddToSum(adjustmentSum);
    m_base->GetColumn(0)->AddToSum(total);
    adjustmentSum->AddToSum(total);
    // The adjustment sum is a source of the total, so it is worked out first. A base of 100 with
    // adjustments of 5 and -2 gives 3 here and then a total of 103.
    adjustmentSum->RecalcAll();
    total->RecalcAll();
}

// The new row shifts the ones below it, so the layout has to set the row-based sum links again,
// after the count is raised.
void TCfGridManager::InsertRow(int index)
{
    for (TVnGrid* grid : {m_base.get(), m_adjustments.get(), m_sums.get()})
        grid->InsertRow(index);
    ++m_rowCount;
    m_layout.RebuildTableSums();
}

void TCfGridManager::DeleteRow(int index)
{
    // An index outside the table must not reach the count below, or it would no longer match the
    // grids.
    if (index < 0 || index >= m_rowCount)
        return;
    for (TVnGrid* grid : {m_base.get(), m_adjustments.get(), m_sums.get()})
        grid->DeleteRow(index);
    --m_rowCount;
    m_layout.RebuildTableSums();
}

void TCfGridManager::MoveRow(int from, int to)
{
    for (TVnGrid* grid : {m_base.get(), m_adjustments.get(), m_sums.get()})
        grid->MoveRow(from, to);
    m_layout.RebuildTableSums();
}

// ---------------------------------------------------------------------------------------------
// Sum structure

template <class F>
void TCfGridManager::ForEachSummingColumn(F f) const
{
    for (int i = 0; i < m_adjustments->ColumnCount(); ++i)
        f(m_adjustments->GetColumn(i));
    // Starts at 2 because columns 0 and 1 add across columns; their cells are not given rows to
    // sum.
    for (int i = 2; i < m_sums->ColumnCount(); ++i)
        f(m_sums->GetColumn(i));
}

// Makes the cell at this row the sum of the given rows, separately within each adjustment and
// period column.
void TCfGridManager::SetRowSums(int index, const std::vector<int>& rows)
{
    ForEachSummingColumn([&](TVnColumn* column) {
        if (TVnCell* cell = column->GetCell(index))
            cell->SetSources(rows);
    });
}

void TCfGridManager::MarkHeaderRow(int index)
{
    ForEachSummingColumn([&](TVnColumn* column) {
        if (TVnCell* cell = column->GetCell(index))
            cell->SetLocked(true);
    });
}

// Unlike ForEachSummingColumn, this also goes through sum columns 0 and 1. The base grid is left
// out, as its sum rows arrive ready from the layout.
void TCfGridManager::ClearSumLinks()
{
    for (TVnGrid* grid : {m_adjustments.get(), m_sums.get()}) {
        for (int i = 0; i < grid->ColumnCount(); ++i)
            grid->GetColumn(i)->ClearCellSums();
    }
}

void TCfGridManager::ClearHeaderMarks()
{
    for (TVnGrid* grid : {m_adjustments.get(), m_sums.get()}) {
        for (int i = 0; i < grid->ColumnCount(); ++i) {
            TVnColumn* column = grid->GetColumn(i);
            for (int row = 0; row < column->CellCount(); ++row)
                column->GetCell(row)->SetLocked(false);
        }
    }
}

// Only the adjustment columns that exist at the call receive the rows; m_contentRows keeps the
// list for ContentRows.
void TCfGridManager::SetContentRows(const std::vector<int>& rows)
{
    m_contentRows = rows;
    for (int i = 0; i < m_adjustments->ColumnCount(); ++i)
        m_adjustments->GetColumn(i)->SetTotalRows(rows);
}

void TCfGridManager::ClearContentRows()
{
    m_contentRows.clear();
    for (int i = 0; i < m_adjustments->ColumnCount(); ++i)
        m_adjustments->GetColumn(i)->ClearTotalRows();
}

// ---------------------------------------------------------------------------------------------
// Values

double TCfGridManager::BaseValueAt(int column, int row) const
{
    return CellValue(*m_base, column, row);
}

double TCfGridManager::AdjustmentValueAt(int column, int row) const
{
    return CellValue(*m_adjustments, column, row);
}

double TCfGridManager::SumValueAt(int column, int row) const
{
    return CellValue(*m_sums, column, row);
}

void TCfGridManager::SetAdjustmentValue(int column, int row, double value)
{
    SetCellValue(*m_adjustments, column, row, value);
}

void TCfGridManager::SetSumValue(int column, int row, double value)
{
    SetCellValue(*m_sums, column, row, value);
}

// Column 2 exists only once there is a period column; until then the reference is 0.
double TCfGridManager::ReferenceAt(int row) const
{
    return m_sums->ColumnCount() < 3 ? 0 : SumValueAt(2, row);
}

// Thousands and plain amounts become whole numbers, millions keep one decimal: 1234567 gives 1235
// in thousands. In millions it becomes 12.34567, is rounded to 12 and ends as 1.2.
double TCfGridManager::ScaledAmount(double amount) const
{
    switch (m_layout.ValueScale()) {
    case vsThousend: return RoundHalfEven(0, amount * 0.001);
    case vsMillion: return RoundHalfEven(0, amount * 0.000001 * 10) * 0.1;
    default: return RoundHalfEven(0, amount);
    }
}

bool TCfGridManager::IsCheckRow(int row) const
{
    const TVnCashflowRow* layoutRow = m_layout.RowAtTableRow(row);
    return layoutRow && layoutRow->GUID() == kCfCheckRowGuid;
}

// Columns are recognised by address. A period column answers with its own flag; all others share
// the one stored with the base amounts.
bool TCfGridManager::YearWithoutLastYear(const TVnColumn& column) const
{
    for (int i = 2; i < m_sums->ColumnCount(); ++i) {
        if (m_sums->GetColumn(i) == &column)
            return column.WithoutLastYear();
    }
    return m_baseWithoutLastYear;
}

bool TCfGridManager::ShownValue(const TVnColumn& column, int row, double& value) const
{
    const TVnCell* cell = column.GetCell(row);
    // Set before any return, so the caller gets a defined value whatever the result. A missing
    // cell counts as a figure of 0.
    value = cell ? cell->GetValue() : 0;
    if (!cell)
        return true;
    const bool check = IsCheckRow(row);
    if (m_layout.NeedsLastYear(row) && YearWithoutLastYear(column)) {
        bool adjustment = false;
        for (int i = 0; i < m_adjustments->ColumnCount() && !adjustment; ++i)
            adjustment = m_adjustments->GetColumn(i) == &column;
        // A typed adjustment does not depend on last year's figures and stays visible. Sums and
        // the check row do depend on them and go blank.
        if (adjustment && !check && !cell->IsSum())
            return true;
        value = 0;
        return false;
    }
    if (!check)
        return true;
    // The check of the column's own figures, each rounded as shown: a period column typed or
    // carried over, or an adjustment of a line, would leave a stored check behind.
    const int start = m_layout.TableRowOfGuid(kCfStartCashRowGuid);
    const int net = m_layout.TableRowOfGuid(kCfNetChangeRowGuid);
    const int end = m_layout.TableRowOfGuid(kCfEndCashRowGuid);
    // Without all three rows the check cannot be worked out, and the stored value stands.
    if (start < 0 || net < 0 || end < 0)
        return true;
    const bool decimals = m_layout.WithDecimals();
    const int scale = m_layout.ValueScale();
    const auto shown = [&](int at) {
        const TVnCell* figure = column.GetCell(at);
        return ShownCashflowAmount(decimals, scale, figure ? figure->GetValue() : 0);
    };
    // Worked from the rounded figures so it agrees with what the reader can add up. If 1400, 1400
    // and 2800 show in whole thousands as 1, 1 and 3, the check is -1 although the exact amounts
    // agree.
    double difference = RoundAmount(decimals, scale, shown(start) + shown(net) - shown(end));
    // No "-0".
    if (difference == 0)
        difference = 0;
    // Brought back to the unit of the stored cells, so callers can treat the check like any other
    // value.
    value = UnscaleValue(scale, difference);
    return true;
}

double TCfGridManager::ShownSumValue(int column, int row) const
{
    const TVnColumn* sumColumn = m_sums->GetColumn(column);
    double value = 0;
    return sumColumn && ShownValue(*sumColumn, row, value) ? value : 0;
}

QString TCfGridManager::ColumnCaption(const TVnColumn& column) const
{
    if (!column.Caption().isEmpty())
        return column.Caption();
    for (int i = 0; i < m_base->ColumnCount(); ++i)
        if (m_base->GetColumn(i) == &column)
            return QStringLiteral("Innan justeringar");
    for (int i = 0; i < m_adjustments->ColumnCount(); ++i)
        if (m_adjustments->GetColumn(i) == &column)
            return QStringLiteral("Justeringar");
    if (m_sums->GetColumn(0) == &column)
        return QStringLiteral("Justeringar");
    // A period is two eight-character dates with a dash at position 8, so the second starts at 9:
    // "01012023-31122023" is captioned "0123-1223".
    if (!column.GetPeriod().isEmpty())
        return CfPeriodCaption(column.GetPeriod().left(8), column.GetPeriod().mid(9, 8));
    const IGroupRoot* root = m_layout.GroupRoot();
    if (m_sums->GetColumn(1) == &column && root)
        return CfPeriodCaption(root->GroupYearStart(), root->GroupYearEnd());
    return QString();
}

// The grids keep ownership; the pointers hold only until a column is deleted.
std::vector<TVnColumn*> TCfGridManager::AllColumns() const
{
    std::vector<TVnColumn*> columns;
    for (TVnGrid* grid : {m_base.get(), m_adjustments.get(), m_sums.get()}) {
        for (int i = 0; i < grid->ColumnCount(); ++i)
            columns.push_back(grid->GetColumn(i));
    }
    return columns;
}

// ---------------------------------------------------------------------------------------------
// Adjustment columns

bool TCfGridManager::NewAdjustmentColumn()
{
    // The column stays outside the grid while the dialog edits it, so cancelling simply discards
    // it.
    auto column = std::make_unique<TVnColumn>(m_rowCount);
    if (!ColumnDialog() || !ColumnDialog()(*column, TCfColumnDialogKind::NewColumn))
        return false;
    column->AddToSum(static_cast<TVnSumColumn*>(m_sums->GetColumn(0)));
    m_adjustments->AppendColumn(std::move(column));
    // Sum links and locks are set column by column, so the layout must set them again for the new
    // column to take part.
    m_layout.RebuildTableSums();
    return true;
}

bool TCfGridManager::DeleteAdjustmentColumn(int index)
{
    TVnColumn* column = m_adjustments->GetColumn(index);
    // Any answer but yes keeps the column, as does an index without one.
    if (!column || AskGroupQuestion(kQuestionDeleteCfColumn, column->Caption()) != kGroupAnswerYes)
        return false;
    column->Delete();
    return true;
}

// The dialog works on the column in place. False means no column, no dialog or a cancelled one.
bool TCfGridManager::EditAdjustmentColumn(int index)
{
    TVnColumn* column = m_adjustments->GetColumn(index);
    return column && ColumnDialog() && ColumnDialog()(*column, TCfColumnDialogKind::EditColumn);
}

bool TCfGridManager::EditAdjustmentComment(int index)
{
    TVnColumn* column = m_adjustments->GetColumn(index);
    return column && ColumnDialog() && ColumnDialog()(*column, TCfColumnDialogKind::EditComment);
}

// Empties the cells but keeps the columns with their captions and comments.
void TCfGridManager::ClearAdjustments()
{
    for (int i = 0; i < m_adjustments->ColumnCount(); ++i) {
        TVnColumn* column = m_adjustments->GetColumn(i);
        for (int row = 0; row < column->CellCount(); ++row)
            column->GetCell(row)->SetValue(0);
    }
}

void TCfGridManager::PrintTable(int mode, int copies)
{
    m_layout.PrintTablePages(mode, copies);
}
