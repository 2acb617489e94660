#include "tables/TablesLibrary.h"

#include "tables/BalanceGM.h"

void RegisterTables()
{
    SetGridManagerFactory(
        [](QIODevice& stream, const QString& version, TVnRowManager& layout) -> std::unique_ptr<IVnGridManager> {
            if (layout.LayoutClass() == kLayoutBalance)
                return std::make_unique<TBalanceGM>(stream, version, &layout);
            // The income statement's worksheet has a class of its own, not made here yet.
            return nullptr;
        });
}
