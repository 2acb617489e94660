// Moving between the cells of an endless table, and inserting and deleting its rows.

#include "Engines/DuzoModelManager/DuzoCommandQueues.h"
#include "Engines/DuzoModelManager/ui/EndlessCtrl.h"
#include "System/Base/ZolMessages.h"

// Bounds are checked here, so callers may pass any index, including the -1 that stands for no
// column.
bool TEndlessCtrl::Enterable(int column) const
{
    if (column < 0 || column >= int(m_columns.size()))
        return false;
    // Browse mode reaches every column.
    return m_browseMode || m_columns[size_t(column)]->IsEnterable();
}

// Searches from the column beside from in the direction of step and answers -1 when none fits. The
// column from itself isn't tested, so NextColumn(-1, 1, false) starts at column 0. With tabStop
// set, the cell must be a tab stop as well as enterable.
int TEndlessCtrl::NextColumn(int from, int step, bool tabStop)
{
    for (int c = from + step; c >= 0 && c < int(m_columns.size()); c += step) {
        // The column is asked with the engine row on the current row: row 3, counted from 1, is
        // engine row 2. The old engine row comes back at the end of each pass, also on the early
        // return.
        TEngineRowSwitch rowSwitch(m_engineRow, m_currentRow - 1);
        if (Enterable(c) && (!tabStop || m_columns[size_t(c)]->CellTabStop()))
            return c;
    }
    return -1;
}

// Queues the move for the owner with the field number of the current column, or 0 when there is
// none.
void TEndlessCtrl::PassToOwner(int kind)
{
    if (!m_link.Owner)
        return;
    TColumnCtrl* column = CurrentColumnCtrl();
    QueueOwnerCommand(m_link.Owner, ocNavigateField,
                      std::make_unique<TNavigateParam>(quint16(column ? column->CellFieldNo() : 0), kind));
}

void TEndlessCtrl::Navigate(int kind)
{
    // A value being typed is committed by going to its cell again.
    if (IDuzoControl* cell = CurrentCell(); cell && cell->Execute(dcIsEditing, nullptr))
        GotoCell(m_currentColumn, m_currentRow);
    const int count = RowCount();
    switch (kind) {
    // Past the last enterable column Right stays put, while Enter wraps to the first enterable
    // column of the following row, which isn't compared with count here.
    case nkEnter:
    case nkRight: {
        const int next = NextColumn(m_currentColumn, 1, false);
        if (next >= 0) {
            GotoCell(next, m_currentRow);
        } else if (kind == nkEnter) {
            const int first = NextColumn(-1, 1, false);
            if (first >= 0)
                GotoCell(first, m_currentRow + 1);
        }
        break;
    }
    case nkLeft:
        if (const int previous = NextColumn(m_currentColumn, -1, false); previous >= 0)
            GotoCell(previous, m_currentRow);
        break;
    case nkTab:
    case nkShiftTab: {
        // Tab doesn't wrap to another row: without a further tab stop in this one, the owner takes
        // over.
        const int next = NextColumn(m_currentColumn, kind == nkTab ? 1 : -1, true);
        if (next >= 0)
            GotoCell(next, m_currentRow);
        else
            PassToOwner(kind);
        break;
    }
    case nkUp:
        if (m_currentRow > 1)
            GotoCell(m_currentColumn, m_currentRow - 1);
        else
            PassToOwner(nkScrollUp);
        break;
    case nkDown:
        if (m_currentRow < count || m_addPastEnd)
            GotoCell(m_currentColumn, m_currentRow + 1);
        else
            PassToOwner(nkScrollDown);
        break;
    case nkPageUp:
        // The scroll position is the number of rows above the view. At position 10 with a large
        // change of 5 the target is row 6, and row 1 is the floor.
        if (m_currentRow >= 2)
            GotoCell(m_currentColumn, qMax(1, m_bar->Position() - m_bar->LargeChange() + 1));
        break;
    case nkPageDown:
        // From position 0, with a large change of 5, 5 visual rows and 20 rows in all, the target
        // is row 10.
        if (m_currentRow < count)
            GotoCell(m_currentColumn,
                     qMin(count, m_bar->Position() + m_bar->LargeChange() + qMin(m_visualRowCount, count)));
        break;
    case nkHome: GotoCell(m_currentColumn, 1); break;
    case nkEnd: GotoCell(m_currentColumn, qMax(1, count)); break;
    case nkInsertRow: InsertRow(); break;
    case nkDeleteRow: DeleteRow(); break;
    default: PassToOwner(kind); break;
    }
}

void TEndlessCtrl::InsertRow()
{
    if (!m_intAdd || !m_link.Bridge)
        return;
    // A maximum of 0 means no limit; with a maximum of 5, a table of 5 rows refuses another.
    if (m_maxRow > 0 && RowCount() >= m_maxRow) {
        ShowMsg(TZOLMessageKind::Information, 3501, QStringLiteral("Can't insert more lines."));
        return;
    }
    m_engineRow = m_currentRow - 1;
    if (m_link.Bridge->InsertEndlessRow(Handle(m_endlessAddress, m_engineRow).get()))
        Execute(dcRowAdded, nullptr);
}

void TEndlessCtrl::DeleteRow()
{
    if (!m_intAdd || !m_link.Bridge)
        return;
    if (m_minRow > 0 && m_minRow >= RowCount()) {
        ShowMsg(TZOLMessageKind::Information, 3502, QStringLiteral("Can't remove line."));
        return;
    }
    if (m_link.IsEngine()) {
        // The handle is built for the row counted from 0. Unlike with TEngineRowSwitch, the engine
        // row stays there after the call.
        m_engineRow = m_currentRow - 1;
        if (m_link.Bridge->DeleteEndlessRow(Handle(m_endlessAddress, m_engineRow).get(), GetFieldNo()))
            Execute(dcRowDeleted, nullptr);
        return;
    }
    // The older bridge deletes the current row of the block; its values are emptied first.
    for (TColumnCtrl* column : m_columns)
        column->ClearCurrentRow();
    if (m_link.Bridge->DeleteEndlessRow(nullptr, 0))
        Execute(dcRowDeleted, nullptr);
}
