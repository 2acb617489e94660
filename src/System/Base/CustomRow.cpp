/*
 * Keeps a tree of rows in which a parent owns its children through unique pointers and a child
 * points back to its parent with a plain one. Insertions and moves end in InsertRelative, which
 * links the row in silently; its callers then report to the manager. Removals go through
 * NotifyRemoval, which reports a row before it is destroyed. The manager owns the root, makes it
 * on demand and walks the tree in pre-order.
 */
#include "System/Base/CustomRow.h"

#include <algorithm>

TCustomRow::TCustomRow(TCustomRowManager* manager) : m_manager(manager)
{
}

TCustomRow::~TCustomRow()
{
    NotifyRemoval();
    // A child leaves the list before it is freed, so a manager that looks at this row from
    // RowChanged finds just the children still alive.
    while (!m_children.empty()) {
        std::unique_ptr<TCustomRow> child = std::move(m_children.back());
        m_children.pop_back();
        FreeRow(std::move(child));
    }
}

void TCustomRow::NotifyRemoval()
{
    if (m_removalNotified)
        return;
    // Set before the call, so that neither a call back from RowChanged nor the destructor after
    // FreeRow reports the row twice.
    m_removalNotified = true;
    if (m_manager)
        m_manager->RowChanged(rcaRemoved, this);
}

void TCustomRow::FreeRow(std::unique_ptr<TCustomRow> row)
{
    if (row)
        row->NotifyRemoval();
}

void TCustomRow::Delete()
{
    if (m_parent) {
        // This object is destroyed inside the call, so nothing may touch its members afterwards.
        m_parent->DeleteChild(GetIndex());
        return;
    }
    // HasRootRow is asked first because GetRootRow would create a root just to compare it.
    if (m_manager && m_manager->HasRootRow() && m_manager->GetRootRow() == this)
        m_manager->FreeRootRow();
}

bool TCustomRow::CanInsertRelative(int mode) const
{
    if (mode < rimLastSibling || mode > rimAfter)
        return false;
    return m_parent || (mode != rimBefore && mode != rimAfter);
}

bool TCustomRow::InsertRelative(std::unique_ptr<TCustomRow>& row, int mode)
{
    if (!row || !CanInsertRelative(mode))
        return false;
    // The sibling modes of a root put the row below the root, as there is no level above it.
    const bool asSibling = m_parent && mode != rimLastChild && mode != rimFirstChild;
    TCustomRow* parent = asSibling ? m_parent : this;
    auto& list = parent->m_children;
    qsizetype position = 0;
    switch (mode) {
    case rimLastSibling:
    case rimLastChild:
        position = qsizetype(list.size());
        break;
    case rimFirstSibling:
    case rimFirstChild:
        position = 0;
        break;
    case rimBefore:
        position = GetIndex();
        break;
    case rimAfter:
        position = GetIndex() + 1;
        break;
    }
    row->m_parent = parent;
    list.insert(list.begin() + position, std::move(row));
    return true;
}

bool TCustomRow::InsertAndTell(std::unique_ptr<TCustomRow>& row, int mode)
{
    // InsertRelative empties the pointer when it works, so the address for the notification is
    // noted first.
    TCustomRow* added = row.get();
    if (!InsertRelative(row, mode))
        return false;
    if (m_manager)
        m_manager->RowChanged(rcaAdded, added);
    return true;
}

bool TCustomRow::AddSibling(std::unique_ptr<TCustomRow>& row)
{
    return InsertAndTell(row, rimLastSibling);
}

bool TCustomRow::AddChild(std::unique_ptr<TCustomRow>& row)
{
    return InsertAndTell(row, rimLastChild);
}

bool TCustomRow::InsertRow(std::unique_ptr<TCustomRow>& row)
{
    return InsertAndTell(row, rimAfter);
}

std::unique_ptr<TCustomRow> TCustomRow::TakeOutOfParent()
{
    // Needs a parent, which MoveRow checks; the row is then in that list, so the search result is
    // used untested.
    auto& list = m_parent->m_children;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& child) { return child.get() == this; });
    std::unique_ptr<TCustomRow> self = std::move(*it);
    list.erase(it);
    m_parent = nullptr;
    return self;
}

bool TCustomRow::MoveRow(TCustomRow* target, int mode)
{
    if (!target || target == this || IsAncestorOf(target))
        return false;
    // Checked before the row leaves its place, so that a refused move leaves the tree as it was.
    if (!target->CanInsertRelative(mode) || !m_parent)
        return false;
    // The row is taken out before InsertRelative works out the position, so an index in the same
    // list is already right: with A, B, C, moving A after C finds C at 1 and inserts at 2, giving
    // B, C, A.
    std::unique_ptr<TCustomRow> self = TakeOutOfParent();
    target->InsertRelative(self, mode);
    if (m_manager)
        m_manager->RowChanged(rcaMoved, this);
    return true;
}

bool TCustomRow::IsAncestorOf(const TCustomRow* row) const
{
    for (const TCustomRow* up = row ? row->m_parent : nullptr; up; up = up->m_parent) {
        if (up == this)
            return true;
    }
    return false;
}

TCustomRow* TCustomRow::GetNext() const
{
    if (!m_children.empty())
        return m_children.front().get();
    for (const TCustomRow* row = this; row->m_parent; row = row->m_parent) {
        const int next = row->GetIndex() + 1;
        if (next < row->m_parent->GetChildCount())
            return row->m_parent->GetChild(next);
    }
    return nullptr;
}

TCustomRow* TCustomRow::GetPrevious() const
{
    if (!m_parent)
        return nullptr;
    const int index = GetIndex();
    if (index == 0)
        return m_parent;
    TCustomRow* row = m_parent->GetChild(index - 1);
    while (row->HasChildren())
        row = row->m_children.back().get();
    return row;
}

TCustomRow* TCustomRow::GetChild(int index) const
{
    if (index < 0 || index >= GetChildCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_children[size_t(index)].get();
}

int TCustomRow::IndexOfChild(const TCustomRow* row) const
{
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() == row)
            return int(i);
    }
    return -1;
}

int TCustomRow::GetIndex() const
{
    return m_parent ? m_parent->IndexOfChild(this) : -1;
}

void TCustomRow::DeleteChild(int index)
{
    // Called for its range check alone: a bad index throws before the list is changed.
    GetChild(index);
    std::unique_ptr<TCustomRow> child = std::move(m_children[size_t(index)]);
    m_children.erase(m_children.begin() + index);
    child->m_parent = nullptr;
    FreeRow(std::move(child));
}

// --- TCustomRowManager -------------------------------------------------------------------------

TCustomRowManager::~TCustomRowManager()
{
    FreeRootRow();
}

std::unique_ptr<TCustomRow> TCustomRowManager::CreateRow()
{
    return std::make_unique<TCustomRow>(this);
}

void TCustomRowManager::RowChanged(int, TCustomRow*)
{
}

TCustomRow* TCustomRowManager::GetRootRow()
{
    if (!m_root)
        m_root = CreateRow();
    return m_root.get();
}

void TCustomRowManager::FreeRootRow()
{
    // Moving the root into the parameter empties m_root first, so HasRootRow already answers false
    // while the removals are reported.
    TCustomRow::FreeRow(std::move(m_root));
}

TCustomRow* TCustomRowManager::GetNextRow(const TCustomRow* row)
{
    // A walk starts with null and ends at the null after the last row; passing that null on would
    // start again at the root.
    return row ? row->GetNext() : GetRootRow();
}
