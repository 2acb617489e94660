/*
 * Holds a tree of rows under one owned root and serves callers who address rows by visible index,
 * by walking the tree top down and counting the rows that show. Inserting, moving or hiding a row
 * changes the row and visible totals from the row's side, while Recount derives both afresh from
 * the tree. Edits are bracketed by BeginUpdate and EndUpdate so that listeners hear of them once.
 * The destroying flag tells rows being freed to leave the totals and the interval lists alone.
 * After ResetRows there is no root until the caller creates one.
 */
#include "group/RowManager.h"

#include "System/Base/ZolGlobal.h"

std::function<QString()> TRowManager::ProgramVersion = [] { return GetZOLGlobal().ShortVersion(); };

TRowManager::TRowManager()
{
    TRowManager::InitFields();
}

TRowManager::~TRowManager()
{
    // Set before the root goes, because a row's destructor otherwise unregisters its intervals and
    // changes the counts of the layout being torn down.
    m_destroying = true;
    m_root.reset();
    m_loadedRows.clear();
}

void TRowManager::InitFields()
{
    m_rootVisible = false;
    ResetRows();
    m_root = CreateRootRow();
    // The new root is itself a row, so the total starts at 1, but it is hidden and adds nothing to
    // the visible count.
    m_rowCount = 1;
    m_visibleCount = 0;
    m_notifyEnabled = true;
    m_intervals.AllowMultiple = false;
    m_versionNumber = ProgramVersion ? ProgramVersion() : QString();
}

void TRowManager::ResetRows()
{
    // Rows freed while the lists are rebuilt have nothing to take out of the layout.
    const bool destroying = m_destroying;
    m_destroying = true;
    m_root.reset();
    m_loadedRows.clear();
    m_loadedIndex.clear();
    // The earlier value is put back instead of false, so a reset during teardown stays silent and
    // skips RowsReplaced below.
    m_destroying = destroying;
    m_intervals.Clear();
    m_parentGuids.clear();
    EndParentChains();
    if (!m_destroying)
        RowsReplaced();
}

std::unique_ptr<TRMRow> TRowManager::CreateRootRow()
{
    return std::make_unique<TRMRootRow>(this);
}

void TRowManager::CreateFromFile(const QString& fileName)
{
    InitFields();
    m_fileName = fileName;
    LoadFromFile(fileName);
}

void TRowManager::SetRootVisible(bool value)
{
    // During a load the count is only provisional: BuildTree replaces the root and recounts.
    if (m_loading) {
        m_visibleCount = value ? 1 : 0;
    } else if (value != m_root->m_visible) {
        m_visibleCount += value ? 1 : -1;
    }
    m_rootVisible = value;
    // The levels below follow the root: its children are at level 1 when it shows and at level 0
    // when it is hidden.
    m_root->SetLevel(value ? 0 : -1);
    // Written directly, since SetVisible would adjust the count a second time and, on hiding,
    // would hide the rows below as well.
    m_root->m_visible = value;
    NotifyChanged();
}

QString TRowManager::GetRootCaption() const
{
    return m_root->Caption();
}

void TRowManager::SetRootCaption(const QString& value)
{
    m_root->SetCaption(value);
}

void TRowManager::DrawRow(int index, const QRect& rect, int state, QPainter* canvas)
{
    if (TRMRow* row = GetVisibleRow(index))
        row->Draw(rect, canvas, state);
}

int TRowManager::MoveRow(int targetIndex, int sourceIndex, int position)
{
    BeginUpdate();
    // Both rows are looked up before the move, because the move shifts visible indexes. Position 0
    // puts the source before the target, 1 makes it the first child, and other values put it
    // after.
    TRMRow* target = GetVisibleRow(targetIndex);
    TRMRow* source = GetVisibleRow(sourceIndex);
    if (target && source)
        MoveRowTo(target, source, position == 0 ? 4 : position == 1 ? 3 : 5);
    EndUpdate();
    return IndexOfRow(source);
}

int TRowManager::MoveElsewhere(int from, const std::function<int()>& move)
{
    const TRMRow* row = GetVisibleRow(from);
    if (!row)
        return -1;
    const TRMRow* parent = row->GetParentRow();
    const int place = row->IndexInParent();
    const int to = move();
    const TRMRow* moved = GetVisibleRow(to);
    // Parent and place are compared instead of indexes: a row that was child 2 of its parent and
    // still is has not moved, and gives -1.
    if (!moved || (moved->GetParentRow() == parent && moved->IndexInParent() == place))
        return -1;
    return to;
}

TRMPositions TRowManager::CanMove(int targetIndex, int sourceIndex)
{
    if (targetIndex == sourceIndex)
        return 0;
    TRMRow* target = GetVisibleRow(targetIndex);
    TRMRow* source = GetVisibleRow(sourceIndex);
    return target && source ? target->MoveTargets(source) : 0;
}

bool TRowManager::DeleteRow(int index)
{
    TRMRow* row = GetVisibleRow(index);
    if (!row)
        return false;
    row->DeleteSelf();
    NotifyChanged();
    return true;
}

void TRowManager::BeginUpdate()
{
    ++m_updateCount;
    m_notifyEnabled = false;
}

void TRowManager::EndUpdate()
{
    if (m_updateCount > 0)
        --m_updateCount;
    // Only the outermost EndUpdate turns notifications on again; after two BeginUpdate calls the
    // first EndUpdate leaves the count at 1 and the call below does nothing.
    if (m_updateCount == 0)
        m_notifyEnabled = true;
    NotifyChanged();
}

void TRowManager::MoveRowTo(TRMRow* target, TRMRow* source, int mode)
{
    source->MoveTo(target, mode);
}

// The walks below pass over children held in compact form by their counts, so that finding a
// row makes rows of no more compact children than the ones it has to go through.
TRMRow* TRowManager::GetVisibleRow(int index) const
{
    int count = -1;
    for (TRMRow* row = m_root.get(); row;) {
        if (row->Visible() && ++count == index)
            return row;
        if (row->CompactChildCount() > 0) {
            const int shown = row->CompactVisibleCount();
            // With count at 4 and 3 compact children showing, those hold indexes 5 to 7: index 8
            // skips them all, while index 6 walks into them.
            if (count + shown < index) {
                count += shown;
                row = row->NextRowAfterChildren();
                continue;
            }
        }
        row = row->NextRow();
    }
    return nullptr;
}

// Null starts the walk at the root, and null comes back after the last row, so a loop must stop
// there or it begins again.
TRMRow* TRowManager::NextRow(const TRMRow* row) const
{
    return row ? row->NextRow() : m_root.get();
}

int TRowManager::IndexOfRow(const TRMRow* row) const
{
    int count = -1;
    for (TRMRow* r = m_root.get(); r;) {
        if (r->Visible())
            ++count;
        if (r == row)
            return r->Visible() ? count : -1;
        // A compact child is no row anyone can hold.
        if (r->CompactChildCount() > 0) {
            count += r->CompactVisibleCount();
            r = r->NextRowAfterChildren();
        } else {
            r = r->NextRow();
        }
    }
    return -1;
}

int TRowManager::CountRows(bool visibleOnly) const
{
    int count = 0;
    for (TRMRow* r = m_root.get(); r;) {
        if (!visibleOnly || r->Visible())
            ++count;
        if (r->CompactChildCount() > 0) {
            count += visibleOnly ? r->CompactVisibleCount() : r->CompactChildCount();
            r = r->NextRowAfterChildren();
        } else {
            r = r->NextRow();
        }
    }
    return count;
}

vn::Reflectable* TRowManager::GetRow(int index) const
{
    TRMRow* row = GetVisibleRow(index);
    return row ? row->RowObject() : nullptr;
}

bool TRowManager::CanDragRow(int index) const
{
    TRMRow* row = GetVisibleRow(index);
    return row && row->CanDrag();
}

TRMRow* TRowManager::AppendRow(TRMRow* target, std::unique_ptr<TRMRow> row)
{
    // Mode 0 appends beside the target; the root has no parent, so a null target makes the row a
    // child of the root.
    return (target ? target : m_root.get())->InsertRow(std::move(row), 0);
}

TRMRow* TRowManager::AddChildRow(TRMRow* target, std::unique_ptr<TRMRow> row)
{
    return target->AddChild(std::move(row));
}

void TRowManager::NotifyChanged()
{
    if (!m_notifyEnabled || !OnLayoutChanged || m_notifying || m_destroying)
        return;
    // Keeps a handler that changes the layout from being called again inside its own call. It is
    // cleared on an exception too, or later notifications would be lost.
    m_notifying = true;
    try {
        OnLayoutChanged(m_visibleCount);
    } catch (...) {
        m_notifying = false;
        throw;
    }
    m_notifying = false;
}

bool TRowManager::FindRowsForAccount(qint32 accountNo, TRMRowFromAccountNo& rows, quint8 set,
                                     TRMRowFromAccountNoArray* all) const
{
    if (all)
        return ::FindRowsForAccount(m_intervals, accountNo, rows, set, all);
    rows = m_intervals.RowsOf(accountNo, set);
    return rows.Any();
}

// Needed after rows are linked straight into the child lists, as TakeChildren does without
// counting them.
void TRowManager::Recount()
{
    m_visibleCount = CountRows(true);
    m_rowCount = CountRows(false);
}

// Ownership of the old root passes to the caller; the counts stay as they were.
std::unique_ptr<TRMRow> TRowManager::ReplaceRoot(std::unique_ptr<TRMRow> root)
{
    std::unique_ptr<TRMRow> old = std::move(m_root);
    m_root = std::move(root);
    return old;
}
