/*
 * Adds rows to the cash-flow layout and moves them, keeping the rows of the attached table in step
 * with the tree. A new row is placed by its own kind and the kind of the selected row. Moves up
 * and down search for the nearest row whose MoveTargets accepts the moved one, then hand over to
 * MoveRowTo, which changes the tree first and the table after it. Callers pass visible indexes and
 * get back the index where the row landed, or -1 when nothing was placed or moved.
 */
#include "tables/VnCashFlowRowManager.h"

#include "tables/CfGridManager.h"

namespace {

// These are bits that can be combined, while the modes below are plain numbers. The two must not
// be mixed: 4 means after as a flag but before as a mode.
constexpr TRMPositions kPlaceBefore = 1;
constexpr TRMPositions kPlaceFirstChild = 2;
constexpr TRMPositions kPlaceAfter = 4;
// Insert and move modes of a row relative to a target.
constexpr int kModeAppendChild = 2;
constexpr int kModeFirstChild = 3;
constexpr int kModeBefore = 4;
constexpr int kModeAfter = 5;

// The mode a set of acceptance flags stands for: first child, else after, else before.
int ModeOfFlags(TRMPositions flags)
{
    // Flags 5 (before and after) give mode 5, after; flags 1 alone give mode 4, before.
    if (flags & kPlaceFirstChild)
        return kModeFirstChild;
    return (flags & kPlaceAfter) ? kModeAfter : kModeBefore;
}

bool IsLeafKind(int type)
{
    return type == kCfAmount || type == kCfImport || type == kCfDifference;
}

// The row after Row's subtree in depth-first order; nullptr at the end.
TRMRow* NextAfterSubtree(const TRMRow* row)
{
    // Climbs until some ancestor has a next sibling. It relies on GetChild giving null for an
    // index past the last child, and ends at the root, which has no parent.
    for (const TRMRow* r = row; r && r->GetParentRow(); r = r->GetParentRow()) {
        if (TRMRow* sibling = r->GetParentRow()->GetChild(r->IndexInParent() + 1))
            return sibling;
    }
    return nullptr;
}

// The first place for Moved inside or right after Candidate, searched downwards.
TRMRow* FindPlaceDown(TRMRow* candidate, const TRMRow* moved, int& mode)
{
    const TRMPositions flags = candidate->MoveTargets(moved);
    if (flags & kPlaceFirstChild) {
        mode = kModeFirstChild;
        return candidate;
    }
    // The children come before the place after the candidate, because that place lies below the
    // candidate's whole subtree. Mode is written only when a place is found.
    for (int i = 0; i < candidate->ChildCount(); ++i) {
        if (TRMRow* found = FindPlaceDown(candidate->GetChild(i), moved, mode))
            return found;
    }
    if (flags & kPlaceAfter) {
        mode = kModeAfter;
        return candidate;
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Adding

TRMRow* TVnCashflowRowManager::PlaceNewRow(TVnCashflowRow* selected, std::unique_ptr<TVnCashflowRow> row)
{
    // Read before the row is moved into InsertRow, after which the pointer is empty.
    const int kind = row->RowType();
    const int selectedKind = selected->RowType();
    switch (kind) {
    case kCfHeader:
        if (selectedKind == kCfHeader)
            return selected->InsertRow(std::move(row), kModeBefore);
        if (selectedKind == kCfSum || selectedKind == kCfTotalSum)
            return selected->InsertRow(std::move(row), kModeAfter);
        return Root()->InsertRow(std::move(row), kModeAppendChild);
    case kCfSum:
        if (selectedKind == kCfHeader)
            return selected->InsertRow(std::move(row), kModeFirstChild);
        if (selectedKind == kCfCollection || selectedKind == kCfAmount || selectedKind == kCfDifference)
            return Root()->InsertRow(std::move(row), kModeAppendChild);
        return selected->InsertRow(std::move(row), kModeBefore);
    case kCfTotalSum: return Root()->InsertRow(std::move(row), kModeAppendChild);
    case kCfCollection:
    case kCfAmount:
    case kCfImport:
    case kCfDifference:
        // These kinds go last inside a header or collection, or just before a selected leaf.
        // Beside a sum there is no place: the new row is destroyed on return and AddRowAt reports
        // -1.
        if (selectedKind == kCfHeader || selectedKind == kCfCollection)
            return selected->InsertRow(std::move(row), kModeAppendChild);
        if (IsLeafKind(selectedKind))
            return selected->InsertRow(std::move(row), kModeBefore);
        return nullptr;
    default: return nullptr;
    }
}

int TVnCashflowRowManager::AddRowAt(int visibleIndex)
{
    auto* selected = dynamic_cast<TVnCashflowRow*>(GetVisibleRow(visibleIndex));
    if (!selected)
        return -1;
    std::unique_ptr<TVnCashflowRow> row = ShowCfAddRowDialog(selected);
    if (!row)
        return -1;
    // The dialog has closed by now, so the update spans only the insertion. The index is looked up
    // afterwards, since inserting shifts the visible rows.
    TRMRow* placed = InUpdate([&] { return PlaceNewRow(selected, std::move(row)); });
    return placed ? IndexOfRow(placed) : -1;
}

// ---------------------------------------------------------------------------------------------
// Moving

void TVnCashflowRowManager::MoveRowTo(TRMRow* target, TRMRow* source, int mode)
{
    // Lowered before EndUpdate on both ways out, so whatever EndUpdate sets off no longer sees a
    // move in progress. An exception also closes the update before it travels on.
    m_moving = true;
    BeginUpdate();
    try {
        // The table rows of the moved subtree lie together and move as one block.
        const int oldFirst = TableRowOf(source);
        int count = 0;
        for (TRMRow* r = source; r && (r == source || source->IsDescendant(r)); r = r->NextRow())
            count += TableRowOf(r) >= 0 ? 1 : 0;
        // The moved row may have no table row of its own; the block then starts at the first
        // descendant that has one.
        int first = oldFirst;
        if (first < 0) {
            for (TRMRow* r = source; r && (r == source || source->IsDescendant(r)); r = r->NextRow()) {
                if ((first = TableRowOf(r)) >= 0)
                    break;
            }
        }
        // The old position and the count must be taken before this call and the new position after
        // it, because the tree's order decides both.
        TCashflowRowManager::MoveRowTo(target, source, mode);
        ResetCursor();
        int newFirst = -1;
        for (TRMRow* r = source; r && (r == source || source->IsDescendant(r)); r = r->NextRow()) {
            if ((newFirst = TableRowOf(r)) >= 0)
                break;
        }
        if (Table() && count > 0 && first >= 0 && newFirst >= 0 && newFirst != first) {
            // Moving down, the rest of the block slides up after each step, so the source index
            // stays put: three rows from 2 to 5 are three moves from 2 to 7. Moving up, it
            // advances: two rows from 5 to 1 are 5 to 1, then 6 to 2.
            for (int i = 0; i < count; ++i) {
                if (newFirst > first)
                    Table()->MoveRow(first, newFirst + count - 1);
                else
                    Table()->MoveRow(first + i, newFirst + i);
            }
        }
    } catch (...) {
        m_moving = false;
        EndUpdate();
        throw;
    }
    m_moving = false;
    EndUpdate();
}

int TVnCashflowRowManager::MoveRowUp(int visibleIndex)
{
    TRMRow* moved = GetVisibleRow(visibleIndex);
    if (!moved || moved == Root())
        return -1;
    // Walks backwards in depth-first order and stops at the first row that accepts the moved one
    // in any position.
    for (TRMRow* target = moved->PrevRow(); target; target = target->PrevRow()) {
        if (const TRMPositions flags = target->MoveTargets(moved)) {
            MoveRowTo(target, moved, ModeOfFlags(flags));
            return IndexOfRow(moved);
        }
    }
    return -1;
}

int TVnCashflowRowManager::MoveRowDown(int visibleIndex)
{
    TRMRow* moved = GetVisibleRow(visibleIndex);
    if (!moved || moved == Root())
        return -1;
    // Starts below the row's own subtree, since a row cannot land inside itself. FindPlaceDown has
    // already searched all of a candidate's descendants, so the next step skips past them.
    for (TRMRow* candidate = NextAfterSubtree(moved); candidate; candidate = NextAfterSubtree(candidate)) {
        int mode = kModeAfter;
        if (TRMRow* target = FindPlaceDown(candidate, moved, mode)) {
            MoveRowTo(target, moved, mode);
            return IndexOfRow(moved);
        }
    }
    return -1;
}
