#pragma once

#include "System/Base/BaseObject.h"

#include <memory>
#include <vector>

class TCustomRowManager;

// What a row manager hears from its rows.
enum TRowChangeAction : int {
    rcaAdded = 0,   // the row was put into the tree
    rcaRemoved = 1, // the row is about to be freed (it is still whole)
    rcaMoved = 2,   // the row was moved to another place in the tree
};

// Where InsertRelative puts a row, relative to the row it is asked of.
enum TRowInsertMode : int {
    rimLastSibling = 0,  // a root: its last child
    rimFirstSibling = 1, // a root: its first child
    rimLastChild = 2,
    rimFirstChild = 3,
    rimBefore = 4, // refused for a root
    rimAfter = 5,  // refused for a root
};

// A row of a small general tree: it owns its children and tells its manager when rows are
// added, moved and freed. The tree-grid model and the document builder build on it.
//
// A row to be put into the tree is handed over as a std::unique_ptr; the tree takes it only when
// the insertion works, otherwise the caller keeps it.
class TCustomRow : public TObject
{
public:
    explicit TCustomRow(TCustomRowManager* manager);
    // Tells the manager of the removal (unless that was done already), then frees the children
    // from the last to the first, each telling in turn. The row does not leave its parent's list:
    // Delete and DeleteChild do that.
    ~TCustomRow() override;
    TCustomRow(const TCustomRow&) = delete;
    TCustomRow& operator=(const TCustomRow&) = delete;

    // A row with a parent is deleted from the parent's list, which frees it; the manager's root is
    // freed through FreeRootRow. A row outside any tree is left alone. The row is gone afterwards.
    virtual void Delete();

    // Puts a row into the tree relative to this row, without telling the manager. Refused (false)
    // without a row, for a mode above 5, and for modes 4 and 5 asked of a root.
    bool InsertRelative(std::unique_ptr<TCustomRow>& row, int mode);
    // Modes 0, 2 and 5, each telling the manager of the added row when it worked.
    bool AddSibling(std::unique_ptr<TCustomRow>& row);
    bool AddChild(std::unique_ptr<TCustomRow>& row);
    bool InsertRow(std::unique_ptr<TCustomRow>& row);
    // Moves this row relative to the target; refused when the target is this row or below it, or
    // when the insertion could not work (the row then stays where it was).
    bool MoveRow(TCustomRow* target, int mode);

    bool IsAncestorOf(const TCustomRow* row) const;
    // Depth-first pre-order: the first child, else the next sibling of this row or of its nearest
    // ancestor that has one; none after the last row.
    TCustomRow* GetNext() const;
    // None for a root; the parent for a first child; else the deepest last descendant of the
    // previous sibling.
    TCustomRow* GetPrevious() const;

    bool HasChildren() const { return !m_children.empty(); }
    bool HasParent() const { return m_parent != nullptr; }
    int GetChildCount() const { return int(m_children.size()); }
    // EListError for an index outside the list.
    TCustomRow* GetChild(int index) const;
    int IndexOfChild(const TCustomRow* row) const;
    // The position in the parent's list; -1 for a root.
    int GetIndex() const;
    // Frees the child (telling the manager first).
    void DeleteChild(int index);

    TCustomRowManager* Manager() const { return m_manager; }
    TCustomRow* Parent() const { return m_parent; }

    // Tells the manager that the row is about to go, once; FreeRow and the destructor call it.
    void NotifyRemoval();
    // Tells the manager first, while the row is still whole, then frees it.
    static void FreeRow(std::unique_ptr<TCustomRow> row);

private:
    bool CanInsertRelative(int mode) const;
    bool InsertAndTell(std::unique_ptr<TCustomRow>& row, int mode);
    std::unique_ptr<TCustomRow> TakeOutOfParent();

    TCustomRowManager* m_manager = nullptr;
    TCustomRow* m_parent = nullptr;
    std::vector<std::unique_ptr<TCustomRow>> m_children;
    bool m_removalNotified = false;
};

// Owns the root row of one tree and hears of every change in it.
//
// Removals reach RowChanged through virtual calls; a derived manager that listens to them frees
// the root in its own destructor (FreeRootRow), since during the base destructor the derived
// object is gone.
class TCustomRowManager
{
public:
    TCustomRowManager() = default;
    virtual ~TCustomRowManager();
    TCustomRowManager(const TCustomRowManager&) = delete;
    TCustomRowManager& operator=(const TCustomRowManager&) = delete;

    // A new row of this manager; the base makes a TCustomRow.
    virtual std::unique_ptr<TCustomRow> CreateRow();
    // action: TRowChangeAction. Empty here.
    virtual void RowChanged(int action, TCustomRow* row);

    // Created with CreateRow on first use.
    TCustomRow* GetRootRow();
    bool HasRootRow() const { return m_root != nullptr; }
    // Frees the root and its subtree (with their notifications) and forgets it.
    void FreeRootRow();
    // The row after the given one in pre-order; the root row (created when missing) for none.
    TCustomRow* GetNextRow(const TCustomRow* row);

private:
    std::unique_ptr<TCustomRow> m_root;
};
