/*
 * Hands the group layer the functions through which it reaches this library's worksheets, column
 * synchronisation and cash-flow layout, and registers the table documents.
 */
#include "tables/TablesLibrary.h"

#include "group/GroupColumnSync.h"
#include "group/VnRoot.h"
#include "tables/BalanceGM.h"
#include "tables/IncomeGM.h"
#include "tables/VnCashFlowRowManager.h"
#include "tables/VnTableDoc.h"

void RegisterTables()
{
    SetGridManagerFactory(
        [](QIODevice& stream, const QString& version, TVnRowManager& layout) -> std::unique_ptr<IVnGridManager> {
            // Only the balance layout is tested for; a layout of any other class gets the income
            // worksheet.
            if (layout.LayoutClass() == kLayoutBalance)
                return std::make_unique<TBalanceGM>(stream, version, &layout);
            return std::make_unique<TIncomeGM>(stream, version, &layout);
        });
    SetGroupColumnSync([](IVnGridManager& income, IVnGridManager& balance) {
        auto* incomeGrid = dynamic_cast<TGridManager*>(&income);
        auto* balanceGrid = dynamic_cast<TGridManager*>(&balance);
        // If either manager is not a TGridManager the result is false and nothing is synchronised.
        return incomeGrid && balanceGrid && SyncGroupColumns(*incomeGrid, *balanceGrid);
    });
    RegisterCashFlowClasses();
    SetCashFlowLayoutFactory([](TVnRoot* root) -> std::unique_ptr<IVnCashFlowLayout> {
        return std::make_unique<TVnCashflowRowManager>(root);
    });
    RegisterTableDocumentFactory();
}
