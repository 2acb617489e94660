/*
 * Rebuilds the layouts from a template file without losing the reference amounts of the chosen
 * statements. Whatever is needed from the old layouts has to be taken before the template is read,
 * and the amounts go back only after both events are sent. The cash-flow flag merely travels in
 * the event record; no amounts are kept for that statement.
 */
#include "tables/ReCreateLayouts.h"

#include "group/Broadcast.h"
#include "group/CompanyList.h"
#include "group/LayoutFile.h"
#include "group/ResultatAvsInd.h"
#include "group/VnRoot.h"
#include "platform/FolderRoles.h"
#include "tables/GridManager.h"
#include "tables/PreviousYearValues.h"

#include <QDir>
#include <optional>

namespace {
TGridManager* GridOfLayout(TVnRowManager* layout)
{
    // The cast gives nullptr for a missing grid manager or one of another class, so callers test
    // only the result.
    return layout ? dynamic_cast<TGridManager*>(layout->GridManager()) : nullptr;
}

// The reference values of a layout chosen for re-creation; none for a layout not chosen or
// without a table.
std::optional<TPreviuosYearValuesList> Collect(TVnRowManager* layout, bool chosen)
{
    TGridManager* grid = GridOfLayout(layout);
    if (!chosen || !grid)
        return std::nullopt;
    TPreviuosYearValuesList list;
    list.Collect(*layout, grid->TotalGrid());
    return list;
}

void Restore(std::optional<TPreviuosYearValuesList>& list, TVnRowManager* layout)
{
    if (TGridManager* grid = GridOfLayout(layout); list && grid)
        list->Restore(*layout, grid->TotalGrid());
}
} // namespace

void ReCreateRowManagers(TVnRoot& root, bool income, bool balance, bool cashFlow)
{
    // Taken before the reading, because it helps choose the template and is set again on the
    // result layout afterwards.
    const bool functionDivided = root.ResultLayout() && root.ResultLayout()->GetFunktionsIndelad();
    const TCompanyList* companies = root.FindCompanyList();
    const bool k3 = companies && companies->IsK3Group();
    auto incomeValues = Collect(root.IncomeLayout(), income);
    auto balanceValues = Collect(root.BalanceLayout(), balance);
    // The template is read for every layout; only the chosen ones keep their reference values.
    ReadLayoutFile(QDir(vn::ProgramDir()).filePath(LayoutTemplateName(k3, functionDivided)), root, true, true, true);
    if (root.ResultLayout())
        root.ResultLayout()->SetFunktionsIndelad(functionDivided);
    TbcLayoutsRebuiltRec rebuilt{income, balance, cashFlow};
    TBroadcast::Send(&root, kbcLayoutsRebuilt, &rebuilt);
    TBroadcast::Send(&root, kbcGroupDataChanged);
    // The root is asked for its layouts again, so the amounts reach the ones it holds after the
    // reading.
    Restore(incomeValues, root.IncomeLayout());
    Restore(balanceValues, root.BalanceLayout());
}
