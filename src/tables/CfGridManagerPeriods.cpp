/*
 * Handles the period columns of the sum grid, from column 2 on, and the change events that alter
 * them. A request method only fills a record and broadcasts it; the change itself happens when
 * OnBroadcast receives the event and calls the matching method. Closing a year runs through
 * NewPeriod, which freezes the total as a new reference column before the adjustments and typed
 * amounts are emptied.
 */
#include "tables/CfGridManager.h"

#include "group/Broadcast.h"
#include "group/GroupRoot.h"
#include "group/GroupStream.h"
#include "group/ResultatAvsInd.h"
#include "tables/GridManager.h"
#include "tables/TableDialogs.h"
#include "tables/VnCashFlowRowManager.h"

namespace {

constexpr int kCfTextCut = 255;
// Compared with captions already stored in columns, so changing this text would stop NewPeriod
// from recognising them.
const QString kCfPreviousYear = QStringLiteral("Föregående");
const QString kCfOlderValues = QStringLiteral("Äldre värden");

} // namespace

// ---------------------------------------------------------------------------------------------
// Requests: the period columns of the three tables change together, through event 23.

bool TCfGridManager::RequestNewPeriodColumn()
{
    ITableDialogs* dialogs = TableDialogs();
    TbcEditTableRefPeriod record;
    // The action codes are those OnBroadcast tests: 0 edits, 1 deletes and 2 adds.
    record.Action = 2;
    if (!dialogs || !dialogs->EditTotalColumn(record))
        return false;
    // The grid is not touched here; AddPeriodColumn does that when the event arrives. True
    // therefore means the request was sent.
    TBroadcast::Send(Root(), kbcEditTableRefPeriod, &record);
    return true;
}

bool TCfGridManager::RequestEditPeriodColumn(int index)
{
    TVnColumn* column = m_sums->GetColumn(index);
    ITableDialogs* dialogs = TableDialogs();
    if (!column || !dialogs)
        return false;
    TbcEditTableRefPeriod record;
    // The record names the column by index, not by pointer, as its receivers each have their own
    // grid.
    record.ColumnIndex = index;
    record.Header = column->Caption();
    record.Text = column->Text();
    record.Period = column->GetPeriod();
    record.Action = 0;
    if (!dialogs->EditTotalColumn(record))
        return false;
    TBroadcast::Send(Root(), kbcEditTableRefPeriod, &record);
    return true;
}

bool TCfGridManager::RequestDeletePeriodColumn(int index)
{
    TVnColumn* column = m_sums->GetColumn(index);
    // Columns 0 and 1 are the adjustment sum and the year's total, which the other methods expect
    // to find there.
    if (index < 2 || !column)
        return false;
    TbcEditTableRefPeriod record;
    record.ColumnIndex = index;
    // Sent along so that each receiver can check that the index means the same period in its own
    // grid.
    record.Period = column->GetPeriod();
    record.Action = 1;
    TBroadcast::Send(Root(), kbcEditTableRefPeriod, &record);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Period columns

void TCfGridManager::AddPeriodColumn(const TbcEditTableRefPeriod& record)
{
    // A plain column, not a sum column: a period's figures are stored, not added up from other
    // columns.
    auto column = std::make_unique<TVnColumn>(m_rowCount);
    column->SetCaption(record.Header.left(kCfTextCut));
    column->SetText(record.Text.left(kCfTextCut));
    column->SetPeriod(record.Period);
    m_sums->AppendColumn(std::move(column));
    SortPeriodColumns();
    // Comes after the append, so the new column gets its section sums too.
    m_layout.RebuildTableSums();
}

void TCfGridManager::EditPeriodColumn(const TbcEditTableRefPeriod& record)
{
    if (TVnColumn* column = m_sums->GetColumn(record.ColumnIndex)) {
        column->SetCaption(record.Header);
        column->SetText(record.Text);
        column->SetPeriod(record.Period);
    }
    // The edit may have changed the period, and with it the column's place.
    SortPeriodColumns();
}

void TCfGridManager::DeletePeriodColumn(const TbcEditTableRefPeriod& record)
{
    const int index = record.ColumnIndex;
    if (index < 2 || index >= m_sums->ColumnCount())
        return;
    // Index and period must both match. If this grid holds another period at that index, the
    // column is kept.
    if (TVnColumn* column = m_sums->GetColumn(index); column->GetPeriod() == record.Period)
        column->Delete();
}

void TCfGridManager::SortPeriodColumns()
{
    TGridManager::SortPeriodGrid(*m_sums);
}

void TCfGridManager::SelectReferencePeriod(const QString& period)
{
    // The reference is already in place, so neither a sort nor an event is needed.
    if (const TVnColumn* current = m_sums->GetColumn(2); current && current->GetPeriod() == period)
        return;
    for (int i = 2; i < m_sums->ColumnCount(); ++i) {
        if (m_sums->GetColumn(i)->GetPeriod() == period) {
            // Detaching hands over the column, which then goes in at position 2. As i is at least
            // 2, that position still exists afterwards. The indexes have now shifted, so the loop
            // must end.
            m_sums->InsertColumn(2, m_sums->DetachColumn(i));
            break;
        }
    }
    SortPeriodColumns();
    NotifyTableChanged();
}

void TCfGridManager::NewPeriod(const TbcNewPeriodRec& record)
{
    // A newer year is about to go in ahead of this column, so the caption for the previous year no
    // longer fits it.
    if (TVnColumn* last = m_sums->GetColumn(m_sums->ColumnCount() - 1); last && last->Caption() == kCfPreviousYear)
        last->SetCaption(kCfOlderValues);
    // The year's total becomes the previous-year figure.
    auto previous = std::make_unique<TVnColumn>(m_rowCount);
    previous->SetCaption(CfPeriodCaption(record.OldYearStart, record.OldYearEnd));
    // For a year from 01012023 to 31122023 the period is "01012023-31122023" and the caption
    // "0123-1223".
    previous->SetPeriod(record.OldYearStart + u'-' + record.OldYearEnd);
    // The totals must be copied before the adjustments and typed amounts are cleared below,
    // because they are made from them. Stored values keep the closed year fixed while column 1
    // goes on changing.
    for (int row = 0; row < m_rowCount; ++row)
        previous->GetCell(row)->SetStoredValue(TotalAt(row));
    // A year without last year's figures made no start, change lines, net change nor check:
    // its column keeps that, so no later year shows them as figures.
    previous->SetWithoutLastYear(m_baseWithoutLastYear);
    // Older periods move one step right, and ReferenceAt now reads the closed year. The total
    // keeps index 1.
    m_sums->InsertColumn(2, std::move(previous));
    TVnColumn* total = m_sums->GetColumn(1);
    total->SetPeriod(record.NewYearStart + u'-' + record.NewYearEnd);
    total->SetCaption(CfPeriodCaption(record.NewYearStart, record.NewYearEnd));
    if (!record.KeepAdjustments)
        ClearAdjustments();
    // An amount typed in a row of the layout ("Utbetalt utbytte", "Innbetalt egenkapital") is a
    // flow of the year closed, which last year's column now holds: the new year has none yet.
    for (TRMRow* row = m_layout.Root(); row; row = m_layout.NextRow(row))
        if (auto* amount = dynamic_cast<TVnAmountCfRow*>(row))
            amount->SetStreamedUB(0);
    // Waits until the columns and typed amounts are final; the event follows, so listeners see the
    // finished table.
    m_layout.RebuildTableSums();
    NotifyTableChanged();
}

// Changes only the heading and the period of the total; its figures stay as they are.
void TCfGridManager::UpdateTotalPeriod(const TbcUpdatedFYearRec& record)
{
    TVnColumn* total = m_sums->GetColumn(1);
    total->SetPeriod(record.YearStart + u'-' + record.YearEnd);
    total->SetCaption(CfPeriodCaption(record.YearStart, record.YearEnd));
    NotifyTableChanged();
}

void TCfGridManager::UpgradePeriodColumns(const QString& version)
{
    if (VersionAtLeast(version, "2001.1"))
        return;
    // The last period column is dropped before the income statement's periods are appended. With
    // only the two sum columns there is nothing to drop.
    if (m_sums->ColumnCount() > 2)
        m_sums->GetColumn(m_sums->ColumnCount() - 1)->Delete();
    IGroupRoot* root = Root();
    TVnRowManager* income = root ? root->IncomeLayout() : nullptr;
    auto* incomeTable = income ? dynamic_cast<TGridManager*>(income->GridManager()) : nullptr;
    // Without a root, an income layout or a table of the expected type, no periods are added and
    // only the sort remains.
    if (incomeTable) {
        TVnGrid& periods = incomeTable->TotalGrid();
        // Skips the two leading columns there as well: a total grid of five columns gives three
        // new ones. Only period, caption and text are taken over, not the figures.
        for (int i = 2; i < periods.ColumnCount(); ++i) {
            const TVnColumn* source = periods.GetColumn(i);
            auto column = std::make_unique<TVnColumn>(m_rowCount);
            column->SetPeriod(source->GetPeriod());
            column->SetCaption(source->Caption());
            column->SetText(source->Text());
            m_sums->AppendColumn(std::move(column));
        }
    }
    SortPeriodColumns();
}

// ---------------------------------------------------------------------------------------------
// Change events

void TCfGridManager::OnBroadcast(int event, void* data)
{
    // The event number alone tells which record the untyped pointer refers to, so each cast must
    // match its case. A null pointer is ignored.
    switch (event) {
    case kbcNewPeriod:
        if (const auto* rec = static_cast<const TbcNewPeriodRec*>(data))
            NewPeriod(*rec);
        break;
    case kbcFilePrefsChanged:
        // An empty reference means there is no period to select, so the column order is left
        // alone.
        if (const auto* rec = static_cast<const TbcFilePrefsChangeRec*>(data); rec && !rec->Reference.isEmpty())
            SelectReferencePeriod(rec->Reference);
        break;
    case kbcEditTableRefPeriod:
        if (const auto* rec = static_cast<const TbcEditTableRefPeriod*>(data)) {
            if (rec->Action == 0)
                EditPeriodColumn(*rec);
            else if (rec->Action == 1)
                DeletePeriodColumn(*rec);
            else if (rec->Action == 2)
                AddPeriodColumn(*rec);
        }
        break;
    case kbcUpdatedFYear:
        if (const auto* rec = static_cast<const TbcUpdatedFYearRec*>(data))
            UpdateTotalPeriod(*rec);
        break;
    default: break;
    }
}
