#include "tables/TablesLibrary.h"

#include "tables/BalanceGM.h"
#include "tables/IncomeGM.h"
#include "tables/VnCashFlowRowManager.h"
#include "group/VnRoot.h"
#include "tables/VnTableDoc.h"

void RegisterTables()
{
    SetGridManagerFactory(
        [](QIODevice& stream, const QString& version, TVnRowManager& layout) -> std::unique_ptr<IVnGridManager> {
            if (layout.LayoutClass() == kLayoutBalance)
                return std::make_unique<TBalanceGM>(stream, version, &layout);
            return std::make_unique<TIncomeGM>(stream, version, &layout);
        });
    RegisterCashFlowClasses();
    SetCashFlowLayoutFactory([](TVnRoot* root) -> std::unique_ptr<IVnCashFlowLayout> {
        return std::make_unique<TVnCashflowRowManager>(root);
    });
    RegisterTableDocumentFactory();
}
