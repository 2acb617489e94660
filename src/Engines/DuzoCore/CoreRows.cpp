// Endless rows: adding, inserting and deleting rows, and the block's RowCount and CurrRow, which
// the core keeps in step with the rows and announces like every other change.
#include "Engines/DuzoCore/Core.h"

namespace vn::duzo {

void Core::UpdateInteger(Location loc, int node, qint64 value, Changes& changes)
{
    if (node < 0)
        return;
    loc.Kind = akAttribute;
    loc.Node = node;
    loc.Path.Attr = loc.Form->Nodes[node].Number;
    loc.Path.Row = -1;
    const CoreValue current = ValueAt(loc);
    CoreValue updated = CoreValue::MakeInteger(value);
    updated.Locked = current.Locked;
    if (!current.SameValue(updated))
        StoreValue(loc, updated, changes);
}

// RowCount becomes the number of rows; CurrRow the row given, within the rows (0 without rows).
void Core::SetRowState(const Location& loc, int block, int currentRow, Changes& changes)
{
    const auto rows = loc.Instance->Rows.constFind(loc.Form->Nodes[block].Number);
    const int count = rows == loc.Instance->Rows.cend() ? 0 : int(rows->size());
    UpdateInteger(loc, loc.Form->BuiltinOf(block, brRowCount), count, changes);
    UpdateInteger(loc, loc.Form->BuiltinOf(block, brCurrRow), std::clamp(currentRow, 0, std::max(count - 1, 0)), changes);
}

namespace {

int CurrentRowOf(const CoreValue& value)
{
    return value.Type == vtInteger ? int(value.Integer) : 0;
}

} // namespace

// 306 appends a row (the reply path names it), 309 inserts one before the path's row (or after the
// last one), 308 deletes the path's row. The path may name the block or anything inside it.
bool Core::ChangeRows(CoreMessage& message, Changes& changes)
{
    CorePath path = message.Path;
    const int row = path.Row;
    path.Row = -1;
    const std::optional<Location> loc = Locate(path);
    if (!loc || !loc->Instance || loc->Node < 0 || loc->Form->Nodes[loc->Node].Endless < 0)
        return false;
    const int block = loc->Form->Nodes[loc->Node].Endless;
    std::vector<RowData>& rows = loc->Instance->Rows[loc->Form->Nodes[block].Number];
    const int count = int(rows.size());
    Location currRow = *loc;
    currRow.Kind = akAttribute;
    currRow.Node = loc->Form->BuiltinOf(block, brCurrRow);
    currRow.Path.Attr = loc->Form->Nodes[currRow.Node].Number;
    int current = CurrentRowOf(ValueAt(currRow));
    switch (message.Command) {
    case cmdEndlessAddRow:
        if (count >= kMaxRows)
            return false;
        rows.emplace_back();
        current = count;
        message.Path.Row = count;
        MarkRowsChanged(changes, *loc, block, count, count + 1, false);
        break;
    case cmdEndlessInsertRow:
        if (row < 0 || row > count || count >= kMaxRows)
            return false;
        rows.insert(rows.begin() + row, RowData());
        current = row;
        MarkRowsChanged(changes, *loc, block, row, row + 1, row < count);
        break;
    default:
        if (row < 0 || row >= count)
            return false;
        rows.erase(rows.begin() + row);
        if (current > row)
            --current;
        MarkRowsChanged(changes, *loc, block, 0, 0, row < count - 1);
        break;
    }
    TouchInstance(*loc->Instance);
    RefreshKeys(*loc->Root, int(loc->Form - m_schema.Forms().data()), loc->Path.Inst);
    SetRowState(*loc, block, current, changes);
    return true;
}

// Writing RowCount adds empty rows at the end or drops the last rows, so that a reader that knows
// only values (the form-data XML) can restore the rows of a block.
bool Core::WriteRowCount(const Location& at, const CoreValue& value, Changes& changes)
{
    Location loc = at;
    loc.Path.Row = -1;
    if (value.Type != vtInteger || value.Integer < 0 || value.Integer > kMaxRows)
        return false;
    const int block = loc.Form->Nodes[loc.Node].Endless;
    const int currNode = loc.Form->BuiltinOf(block, brCurrRow);
    Location currRow = loc;
    currRow.Node = currNode;
    currRow.Path.Attr = loc.Form->Nodes[currNode].Number;
    const int current = CurrentRowOf(ValueAt(currRow));
    std::vector<RowData>& rows = loc.Instance->Rows[loc.Form->Nodes[block].Number];
    const int rowsBefore = int(rows.size());
    rows.resize(size_t(value.Integer));
    TouchInstance(*loc.Instance);
    RefreshKeys(*loc.Root, int(loc.Form - m_schema.Forms().data()), loc.Path.Inst);
    MarkRowsChanged(changes, loc, block, rowsBefore, int(value.Integer), false);
    const CoreValue before = ValueAt(loc);
    if (!before.SameValue(value) || before.Locked != value.Locked)
        StoreValue(loc, value, changes);
    SetRowState(loc, block, current, changes);
    return true;
}

} // namespace vn::duzo
