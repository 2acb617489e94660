#pragma once

#include "System/Base/CustomRow.h"

#include <memory>

// The typed layer of the general row tree for the document builder. It lives in a namespace of its
// own: the group layouts have a TRowManager of the same name that has nothing to do with it.
namespace vn::rowtree {

class TRowManager;

class TRow : public TCustomRow
{
public:
    explicit TRow(TRowManager* manager);

    TRow* GetChild(int index) const { return static_cast<TRow*>(TCustomRow::GetChild(index)); }
    TRow* GetParent() const { return static_cast<TRow*>(Parent()); }
    TRowManager* RowManager() const;
    // The typed rows' own way to go; the base only leaves the tree.
    virtual void DeleteRow() { Delete(); }
    // Moves this row relative to the target; refused when the target is this row or below it.
    bool MoveTo(TRow* target, int mode) { return MoveRow(target, mode); }
};

// Hands its rows out typed: CreateRow makes them through CreateTypedRow, and RowChanged passes the
// changes of typed rows on to TypedRowChanged.
class TRowManager : public TCustomRowManager
{
public:
    std::unique_ptr<TCustomRow> CreateRow() final;
    void RowChanged(int action, TCustomRow* row) final;

    // A new row of this manager; the base makes a TRow.
    virtual std::unique_ptr<TRow> CreateTypedRow();
    // action: TRowChangeAction. Empty here.
    virtual void TypedRowChanged(int action, TRow* row);

    TRow* GetRootRow() { return static_cast<TRow*>(TCustomRowManager::GetRootRow()); }
};

} // namespace vn::rowtree
