// The parent company's file gives the group its statement layouts: both are rebuilt from the
// document's row trees, keeping what the user attached to rows that keep their GUID.
#include "group/VnConsolidatedDataXml.h"

#include "group/BalansAvsInd.h"
#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "group/LayoutBackup.h"
#include "group/ResultatAvsInd.h"

namespace {

// The balance row that takes the currency difference when the row chosen before is gone.
const QString kTranslationReserveGuid = QStringLiteral("{9BD460E2-3A06-49AF-A763-CF0BF7F424B0}");
const QString kSecondTotalIds[] = {QStringLiteral("{85BBE641-E9FB-4BEC-8746-21964E0C432E}"),
                                   QStringLiteral("{ADA86776-E707-4F02-8CF8-C44152F4F884}")};

// The row of a GUID below the root row; none for an empty GUID.
TRMRow* RowOfGuid(const TVnRowManager& layout, const QString& guid)
{
    // A GUID that belongs to the root counts as not found, because callers want a row that was
    // built from the source.
    TRMRow* row = guid.isEmpty() ? nullptr : layout.FindRowByGuid(guid);
    return row == layout.Root() ? nullptr : row;
}

// Copies the source tree depth first, keeping the order of siblings; the template arguments are
// the layout's own row classes for headings, sums and values.
template <class Header, class Sum, class Value>
void BuildRows(TVnRowManager& layout, TRMRow* parent, const TConsolidatedDataRowXml& source)
{
    for (int i = 0; i < source.RowCount(); ++i) {
        const TConsolidatedDataRowXml* from = source.GetRow(i);
        std::unique_ptr<TRMRow> row;
        const int type = from->RowType();
        // Tested before the type, so the income result becomes a value row even if the source
        // calls it a heading or a sum.
        if (from->Id() == kConsolidatedIncomeResultGuid)
            row = std::make_unique<Value>(&layout);
        else if (type == cdrtHeader)
            row = std::make_unique<Header>(&layout);
        else if (type == cdrtSum || type == cdrtTotalSum)
            row = std::make_unique<Sum>(&layout);
        else
            row = std::make_unique<Value>(&layout);
        if (type == cdrtTotalSum)
            row->SetRowTypeIndex(1);
        // Comes after the total sum test, so a total sum with one of these ids ends with index 2,
        // not 1.
        if (from->Id() == kSecondTotalIds[0] || from->Id() == kSecondTotalIds[1])
            row->SetRowTypeIndex(2);
        row->SetGUID(from->Id());
        row->SetCaption(from->Caption());
        // The parent takes ownership here, so the recursion goes on with the returned pointer; if
        // that is null, the row's subtree is skipped.
        TRMRow* added = parent->AddChild(std::move(row));
        if (added)
            BuildRows<Header, Sum, Value>(layout, added, *from);
    }
}

template <class Header, class Sum, class Value>
void RebuildLayout(TVnRowManager& layout, const TConsolidatedDataRowXml& source, const QString& fallbackResultGuid)
{
    // Read before the rows are deleted and set again afterwards, so the chosen result row survives
    // if the new tree still has its GUID. An empty or vanished GUID gives way to the fallback.
    const QString resultGuid = layout.AretsResultatRowGUID();
    // Deletes from the end until the root is empty; the root itself stays.
    while (layout.Root()->ChildCount() > 0)
        layout.DeleteChildRow(layout.Root(), layout.Root()->ChildCount() - 1);
    BuildRows<Header, Sum, Value>(layout, layout.Root(), source);
    layout.SetAretsResultatRowGUID(resultGuid);
    if (!RowOfGuid(layout, resultGuid))
        layout.SetAretsResultatRowGUID(fallbackResultGuid);
    // The worksheet follows the layout row by row, so no table row is left without its row.
}

} // namespace

void TVnConsolidatedDataXml::RebuildLayouts(IGroupRoot* root)
{
    if (!root)
        return;
    TVnRowManager* income = root->IncomeLayout();
    // Null for a missing balance layout or one of another class; the balance part is then skipped
    // and the income part still runs.
    auto* balance = dynamic_cast<TBalansAvsInd*>(root->BalanceLayout());
    // Both backups are made before any row is deleted, since the rebuild discards the old rows.
    std::unique_ptr<TBackupManager> incomeBackup = income ? std::make_unique<TBackupManager>(*root, *income) : nullptr;
    std::unique_ptr<TBackupManager> balanceBackup =
        balance ? std::make_unique<TBackupManager>(*root, *balance) : nullptr;
    {
        // Each layout recalculates once, when its rows are all there.
        const TGroupUpdate update(root);
        if (income) {
            RebuildLayout<TResultatRubrikRad, TResultatSummaRad, TResultatSaldoRad>(*income, *GetIncomeStatement(),
                                                                                   kConsolidatedIncomeResultGuid);
        }
        if (balance) {
            // The GUID is kept, not the row, because the rebuild deletes the row.
            const QString diffGuid = balance->CurrencyDiffRowGuid();
            RebuildLayout<TBalansRubrikRad, TBalansSummaRad, TBalansSaldoRad>(*balance, *GetBalanceSheet(),
                                                                            kConsolidatedBalanceResultGuid);
            TRMRow* diffRow = RowOfGuid(*balance, diffGuid);
            // The same GUID in the new tree wins, then the translation reserve; with neither, the
            // row is set to null.
            balance->SetCurrencyDiffRow(diffRow ? diffRow : RowOfGuid(*balance, kTranslationReserveGuid));
        }
    }
    // Restoring waits until the new rows exist and the update scope above has ended.
    if (incomeBackup)
        incomeBackup->Restore();
    if (balanceBackup)
        balanceBackup->Restore();
}
