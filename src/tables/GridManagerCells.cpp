// The cells of a table row kept across a rebuild of the layout that owns the worksheet.
#include "tables/GridManager.h"

#include "tables/TableFieldNote.h"
#include "tables/VnColumn.h"

namespace {

// Lifts one row's cells out of the group and total parts and later puts them back. TakeRowCells
// makes one backup per flat group column and one per total column, and RestoreRowCells matches
// them by index alone, so columns must not be added, removed or reordered in between. Sum and
// locked cells hand over just their field note, never an amount.
TVnCellBackup TakeCell(TVnCell* cell)
{
    TVnCellBackup backup;
    if (!cell)
        return backup;
    backup.Sum = cell->IsSum();
    backup.Locked = cell->Locked();
    if (!backup.Sum && !backup.Locked) {
        backup.Value = cell->StoredValue();
        backup.Adjustment = cell->Adjustment();
    }
    // The note moves rather than being shared: its contents go to the backup and the cell's own
    // note is emptied, so a second take of the same row finds none.
    if (cell->HasFieldNote()) {
        backup.Note = std::make_unique<TFieldNote>();
        backup.Note->Assign(cell->FieldNote());
        cell->FieldNote().Clear();
    }
    return backup;
}

// A sum column's cells follow their sources; only the note goes back there.
void RestoreCell(TVnColumn* column, int row, TVnCellBackup& backup)
{
    TVnCell* cell = column ? column->GetCell(row) : nullptr;
    if (!cell)
        return;
    if (backup.Note)
        cell->FieldNote().Assign(*backup.Note);
    if (backup.Sum || backup.Locked || dynamic_cast<TVnSumColumn*>(column))
        return;
    cell->SetAdjustment(backup.Adjustment);
    cell->SetValue(backup.Value);
}

} // namespace

void TGridManager::TakeRowCells(int row, std::vector<TVnCellBackup>& groupPart, std::vector<TVnCellBackup>& totalPart)
{
    groupPart.clear();
    totalPart.clear();
    if (row < 0 || row >= m_rowCount)
        return;
    m_group->ForEachFlatColumn([&](TVnColumn* column) { groupPart.push_back(TakeCell(column->GetCell(row))); });
    for (int i = 0; i < m_total->ColumnCount(); ++i)
        totalPart.push_back(TakeCell(m_total->GetColumn(i)->GetCell(row)));
}

void TGridManager::RestoreRowCells(int row, std::vector<TVnCellBackup>& groupPart,
                                   std::vector<TVnCellBackup>& totalPart)
{
    if (row < 0 || row >= m_rowCount)
        return;
    size_t index = 0;
    m_group->ForEachFlatColumn([&](TVnColumn* column) {
        // Columns beyond the end of the backups stay as they are, so the empty lists that an
        // out-of-range take leaves behind restore nothing.
        if (index < groupPart.size())
            RestoreCell(column, row, groupPart[index]);
        ++index;
    });
    for (int i = 0; i < m_total->ColumnCount() && size_t(i) < totalPart.size(); ++i)
        RestoreCell(m_total->GetColumn(i), row, totalPart[size_t(i)]);
}

void TGridManager::ClearGroupAndTotalParts()
{
    ClearGroupColumns();
    ClearTotalColumns();
}
