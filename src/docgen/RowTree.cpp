/*
 * Binds the general row tree to typed rows: new rows come from an overridable factory, and change
 * notices are passed on only for rows that really are TRow objects.
 */
#include "docgen/RowTree.h"

namespace vn::rowtree {

TRow::TRow(TRowManager* manager) : TCustomRow(manager)
{
}

TRowManager* TRow::RowManager() const
{
    // The cast relies on the constructor, which takes no other kind of manager.
    return static_cast<TRowManager*>(Manager());
}

std::unique_ptr<TCustomRow> TRowManager::CreateRow()
{
    return CreateTypedRow();
}

void TRowManager::RowChanged(int action, TCustomRow* row)
{
    if (auto* typed = dynamic_cast<TRow*>(row))
        TypedRowChanged(action, typed);
}

std::unique_ptr<TRow> TRowManager::CreateTypedRow()
{
    return std::make_unique<TRow>(this);
}

void TRowManager::TypedRowChanged(int, TRow*)
{
}

} // namespace vn::rowtree
