#pragma once

#include "System/Base/FieldNoteList.h"

#include <memory>

class TGridManager;
class TVnCell;
class TVnRoot;

// The field note of one worksheet cell. It lives as long as its cell and is stored with it in the
// table block. The worksheet tells it its grid manager and whether the cell's value may be
// replaced before the note is edited.
class TTableFieldNote : public TFieldNote
{
public:
    explicit TTableFieldNote(TVnCell* cell) : m_cell(cell) {}

    TVnCell* Cell() const { return m_cell; }
    // The cell moved within its column's storage.
    void SetCell(TVnCell* cell) { m_cell = cell; }
    TGridManager* GridManager() const { return m_gridManager; }
    void SetGridManager(TGridManager* manager) { m_gridManager = manager; }
    bool ValueLocked() const { return m_valueLocked; }
    void SetValueLocked(bool value) { m_valueLocked = value; }

    // The cell's value; setting it also recomputes the sums that use the cell.
    void SetFieldValue(double value) override;
    double GetFieldValue() override;
    // A note emptied of its lines leaves the cell's value as it is: the value is the user's own
    // entry as much as the note's.
    void ClearField() override {}
    IFieldNotePtr Clone() const override;

private:
    TVnCell* m_cell;
    TGridManager* m_gridManager = nullptr;
    bool m_valueLocked = false;
};

// The notes of the worksheets' cells. The cells store their notes, so saving the list stores
// nothing.
class TTableFieldNotesList : public TFieldNoteList
{
public:
    void Save() override {}
    // The cell's value (to 4 decimals) as an amount the user is always asked to replace.
    std::unique_ptr<TFieldNoteShowOptions> CreateShowOptions(const IFieldNotePtr& note,
                                                             const TFieldNotePrintEvent& onPrint,
                                                             const TPrintFieldNoteHeader& onPrintHeader) override;
    // Adds every non-empty note of the table: column by column, the company columns, the
    // company-sum column, the group columns, then the total columns. The walk ends at the first
    // part without a first cell.
    void CollectFromGrid(TGridManager& grid);
};

// The notes of the income-statement worksheet and then of the balance-sheet worksheet; nullptr
// when they hold none.
std::unique_ptr<TTableFieldNotesList> GetTableFieldNotes(TVnRoot* root);
