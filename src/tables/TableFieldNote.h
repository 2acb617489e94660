#pragma once

#include "System/Base/FieldNote.h"

class TGridManager;
class TVnCell;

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

private:
    TVnCell* m_cell;
    TGridManager* m_gridManager = nullptr;
    bool m_valueLocked = false;
};
