/*
 * Moves and deletes rows of the group tree, carrying out a move of an account row as interval
 * changes on two parent rows instead of a move in the tree. The up and down commands look for a
 * visible row that accepts the moved one and pass its index and a position to MoveRow, which sends
 * account rows to MoveAccountRow and other rows to the base class. MoveRowTo wraps the base move
 * so that the grid's table row follows the tree row. Changes run between BeginUpdate and
 * EndUpdate, and the failure paths end the update too before they rethrow.
 */
#include "group/VnRowManager.h"

#include "group/Broadcast.h"
#include "group/GroupMessages.h"
#include "group/SortedAccountList.h"

namespace {

// Bit n of a mask corresponds to position n as MoveRow takes it: 0b001 is position 0, 0b010 is 1
// and 0b100 is 2.
constexpr TRMPositions kBefore = 0b001;
constexpr TRMPositions kFirstChild = 0b010;
constexpr TRMPositions kAfter = 0b100;

// The next sibling of Row or of its nearest ancestor that has one.
TRMRow* NextCandidate(const TRMRow* row)
{
    for (const TRMRow* r = row; r && r->GetParentRow(); r = r->GetParentRow()) {
        const int index = r->IndexInParent();
        // If the row is the last child and its parent is at index 0 of 3, the loop climbs once and
        // returns child 1 of the grandparent. The row's own descendants are never candidates.
        if (index + 1 < r->GetParentRow()->ChildCount())
            return r->GetParentRow()->GetChild(index + 1);
    }
    return nullptr;
}

// The first row inside Candidate that takes Source (depth-first), with the position.
TRMRow* AcceptingChild(TRMRow* candidate, const TRMRow* source, int& position)
{
    for (int i = 0; i < candidate->ChildCount(); ++i) {
        TRMRow* child = candidate->GetChild(i);
        const TRMPositions allowed = child->MoveTargets(source);
        // Before wins when both bits are set, so 0b011 gives position 0. A child that allows only
        // kAfter is not taken itself, but its descendants are still searched.
        if (allowed & kBefore) {
            position = 0;
            return child;
        }
        if (allowed & kFirstChild) {
            position = 1;
            return child;
        }
        if (TRMRow* inner = AcceptingChild(child, source, position))
            return inner;
    }
    return nullptr;
}

} // namespace

int TVnRowManager::MoveRow(int targetIndex, int sourceIndex, int position)
{
    auto* source = dynamic_cast<TVnAccountRow*>(GetVisibleRow(sourceIndex));
    if (!source)
        return TRowManager::MoveRow(targetIndex, sourceIndex, position);
    if (source->AccountNo() == kK3PseudoAccountNumber) {
        ShowGroupMessage(QStringLiteral("Ixxxx"), 0,
                         QStringLiteral("\"%1\" går inte att flytta. Denna rad har fix funktionalitet.")
                             .arg(source->Caption()));
        return sourceIndex;
    }
    TRMRow* target = GetVisibleRow(targetIndex);
    return target ? MoveAccountRow(source, target, sourceIndex) : sourceIndex;
}

int TVnRowManager::MoveAccountRow(TVnAccountRow* source, TRMRow* target, int)
{
    // An account row as target stands for the row that holds it, so the account joins that parent;
    // the position given to MoveRow has no effect here.
    TRMRow* targetRow = dynamic_cast<TVnAccountRow*>(target) ? target->GetParentRow() : target;
    TRMRow* sourceParent = source->GetParentRow();
    // The account row is dissolved by the first interval change: keep what is needed of it.
    const qint32 accountNo = source->AccountNo();
    const quint8 set = source->IntervalSet();
    const TIntervalKinds kinds = source->Kinds();
    // Read before the removal below, because this is the state written back if the target refuses
    // the account.
    const QStringList previous = sourceParent->GetIntervalSet(set);
    int result = 0;
    BeginUpdate();
    try {
        ChangeAccountInterval(sourceParent, accountNo, set, false, kinds);
        try {
            ChangeAccountInterval(targetRow, accountNo, set, true, kinds);
        } catch (...) {
            // The target refused the account: it stays where it was.
            QStringList texts = previous;
            sourceParent->SetAccountIntervals(set, texts);
            throw;
        }
        result = ReplaceAccount(set, accountNo, kinds);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    // Sent after the update has ended and only on success, since a failed move rethrows before
    // this point.
    TBroadcast::Send(m_root, kbcGroupDataChanged);
    return result;
}

void TVnRowManager::MoveRowTo(TRMRow* target, TRMRow* source, int mode)
{
    // The old value is restored rather than cleared, so a nested move leaves the outer one still
    // marked as moving.
    const bool wasMoving = m_movingRows;
    m_movingRows = true;
    BeginUpdate();
    try {
        const bool tableRow = source && source->IsInTree() && dynamic_cast<TVnRMRow*>(source)
                              && static_cast<TVnRMRow*>(source)->IsTableRow();
        // Must be read before the base call changes the order; -1 means there is no table row to
        // follow. A change from 4 to 2 ends in MoveTableRow(4, 2).
        const int oldIndex = tableRow ? TableIndexOfRow(source) : -1;
        TRowManager::MoveRowTo(target, source, mode);
        ResetTableCursor();
        const int newIndex = tableRow ? TableIndexOfRow(source) : -1;
        if (m_gridManager && oldIndex >= 0 && newIndex >= 0 && oldIndex != newIndex)
            m_gridManager->MoveTableRow(oldIndex, newIndex);
    } catch (...) {
        m_movingRows = wasMoving;
        EndUpdate();
        throw;
    }
    m_movingRows = wasMoving;
    EndUpdate();
}

bool TVnRowManager::DeleteRow(int index)
{
    TRMRow* row = GetVisibleRow(index);
    if (!row || !row->CanDelete() || row->IsRootRow())
        return false;
    // Only the first child is examined: if it is not an account row, the deletion is refused with
    // a message.
    if (row->HasChildren() && !dynamic_cast<TVnAccountRow*>(row->GetChild(0))) {
        ShowGroupMessage(QStringLiteral("Ixxxx"), 93, row->Caption());
        return false;
    }
    const auto* vnRow = dynamic_cast<const TVnRMRow*>(row);
    if (vnRow && vnRow->IsTableRow() && m_gridManager) {
        const int tableIndex = TableIndexOfRow(row);
        // A table row with total amounts needs a yes from ConfirmHook; with no hook installed the
        // answer counts as no.
        if (tableIndex >= 0 && m_gridManager->HasTotalAmounts(tableIndex)
            && !(ConfirmHook && ConfirmHook(225, row->Caption())))
            return false;
    }
    BeginUpdate();
    try {
        row->DeleteSelf();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    return true;
}

int TVnRowManager::MoveRowUp(int index)
{
    TRMRow* row = GetVisibleRow(index);
    if (!row)
        return -1;
    for (TRMRow* r = row->PrevRow(); r && !r->IsRootRow(); r = r->PrevRow()) {
        const TRMPositions allowed = r->MoveTargets(row);
        // Hidden rows are passed over because MoveRow looks up its target by visible index.
        if (!allowed || !r->Visible())
            continue;
        // First child is preferred, then after, then before: 0b101 gives position 2 and 0b001
        // gives 0.
        const int position = (allowed & kFirstChild) ? 1 : (allowed & kAfter) ? 2 : 0;
        return MoveRow(IndexOfRow(r), index, position);
    }
    return -1;
}

int TVnRowManager::MoveRowDown(int index)
{
    TRMRow* row = GetVisibleRow(index);
    if (!row)
        return -1;
    // Each candidate is tried as the new parent first, then its descendants, then the place after
    // it, which follows the tree from top to bottom.
    for (TRMRow* candidate = NextCandidate(row); candidate; candidate = NextCandidate(candidate)) {
        if (candidate->Visible() && (candidate->MoveTargets(row) & kFirstChild))
            return MoveRow(IndexOfRow(candidate), index, 1);
        int position = 0;
        if (TRMRow* inner = AcceptingChild(candidate, row, position); inner && inner->Visible())
            return MoveRow(IndexOfRow(inner), index, position);
        if (candidate->Visible() && (candidate->MoveTargets(row) & kAfter))
            return MoveRow(IndexOfRow(candidate), index, 2);
    }
    return -1;
}
