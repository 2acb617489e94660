/*
 * Puts a cash-flow layout on top of two statements whose figures a test sets directly. A test
 * creates a CfRoot, fills Totals and References of its grids at key 0, adds rows with AddCf and
 * runs Calculate before it reads amounts. The cash-flow layout can reach both statements, the
 * currency table and the broadcast hub through the root it is given. The root owns the three
 * layouts, which take over their rows and grids, so the row and grid pointers kept here are
 * borrowed.
 */
#pragma once

// A group for the cash-flow tests: an income statement and a balance sheet with one row each,
// whose worksheet answers fixed group totals and previous-year figures, and a cash-flow layout
// built row by row.

#include "group/BalansAvsInd.h"
#include "group/Broadcast.h"
#include "group/CurrencyTranslationForm.h"
#include "group/GroupRoot.h"
#include "group/ResultatAvsInd.h"
#include "tables/CfGridManager.h"
#include "tables/VnCashFlowRowManager.h"

#include <QHash>
#include <QStringList>
#include <memory>

namespace cftest {

// Group totals and previous-year figures by table row; everything else does nothing.
class FixedGrid : public IVnGridManager
{
public:
    // Keyed by table row. A row without an entry reads as 0: with Totals[0] = 500, row 0 answers
    // 500 and row 1 answers 0.
    QHash<int, double> Totals;
    QHash<int, double> References;

    void BeginUpdate() override {}
    void EndUpdate() override {}
    void Refresh() override {}
    void InsertTableRow(int) override {}
    void DeleteTableRow(int) override {}
    void MoveTableRow(int, int) override {}
    bool HasTotalAmounts(int) const override { return false; }
    void SaveToStream(QIODevice&) override {}
    void ClearCellSums() override {}
    void ClearLocks() override {}
    void LockRow(int) override {}
    void SetRowSumSources(int, const std::vector<int>&) override {}
    void ClearTotalRows() override {}
    void SetTotalRows(const std::vector<int>&) override {}
    double GetGroupTotal(int row) const override { return Totals.value(row); }
    // No scaling here: both total getters give the same stored figure.
    double GetScaledGroupTotal(int row) const override { return Totals.value(row); }
    double GetReferenceValue(int row) const override { return References.value(row); }
    // One entry is enough, even one whose value is 0; an empty hash means there is no previous
    // year.
    bool HasReferenceValues() const override { return !References.isEmpty(); }
    void SetGroupTotalAdjustment(int, double) override {}
    void SetGroupTotalStored(int, double) override {}
};

class CfRoot : public IGroupRoot
{
public:
    CfRoot() : Table(TCurrencyTranslationForm::NoStandardFile{})
    {
        IncomeRow = AddStatementRow<TResultatSaldoRad>(Income, QStringLiteral("Driftsresultat"),
                                                        QStringLiteral("{11111111-0000-0000-0000-000000000001}"));
        BalanceRow = AddStatementRow<TBalansSaldoRad>(Balance, QStringLiteral("Kundefordringer"),
                                                       QStringLiteral("{22222222-0000-0000-0000-000000000002}"));
        auto incomeGrid = std::make_unique<FixedGrid>();
        auto balanceGrid = std::make_unique<FixedGrid>();
        // The raw pointers must be taken before the moves below, which leave the local unique_ptrs
        // null.
        IncomeGrid = incomeGrid.get();
        BalanceGrid = balanceGrid.get();
        Income.SetGridManager(std::move(incomeGrid));
        Balance.SetGridManager(std::move(balanceGrid));
        // Both rows get index 0, each in its own grid, so key 0 of IncomeGrid and of BalanceGrid
        // holds that statement's figure.
        static_cast<TVnRMRow*>(IncomeRow)->SetTableRowIndex(0);
        static_cast<TVnRMRow*>(BalanceRow)->SetTableRowIndex(0);
        Layout = std::make_unique<TVnCashflowRowManager>(this);
    }
    // Destroys the cash-flow layout while the other members still exist. reset() stores null
    // before it deletes, so an UnlinkLayoutRow call arriving meanwhile finds no layout and does
    // nothing.
    ~CfRoot() override { Layout.reset(); }

    TBroadcast* Broadcast() override { return &Hub; }
    TCurrencyTranslationForm* CurrencyTable() override { return &Table; }
    int RootId() const override { return 7; }
    bool HasBalanceLayout() const override { return true; }
    QString CurrencyDiffRowGuid() const override { return {}; }
    QString CurrencyDiffRowText() const override { return {}; }
    void SetCurrencyDiffRowGuid(const QString&) override {}
    void CollectSaldoRows(const QString&, TAvsIndSaldoRowInfoList&) override {}
    TVnRowManager* IncomeLayout() override { return &Income; }
    TVnRowManager* BalanceLayout() override { return &Balance; }
    TRowManager* CashFlowLayout() override { return Layout.get(); }
    void UnlinkLayoutRow(const TRMRow* row) override
    {
        // Layout is also null while the constructor adds the statement rows.
        if (Layout)
            Layout->UnlinkLayoutRow(row);
    }

    template <class Row>
    static TRMRow* AddStatementRow(TVnRowManager& layout, const QString& caption, const QString& guid)
    {
        auto row = std::make_unique<Row>(&layout);
        row->SetCaption(caption);
        row->SetGUID(guid);
        return layout.Root()->AddChild(std::move(row));
    }

    TBroadcast Hub;
    TCurrencyTranslationForm Table;
    // Takes the root while it is still being constructed; Hub and Table are declared earlier and
    // so already exist.
    TResultatAvsInd Income{this};
    TBalansAvsInd Balance{this};
    TRMRow* IncomeRow = nullptr;
    TRMRow* BalanceRow = nullptr;
    FixedGrid* IncomeGrid = nullptr;
    FixedGrid* BalanceGrid = nullptr;
    std::unique_ptr<TVnCashflowRowManager> Layout;
};

// A new row of a kind under Parent (the layout's root when null).
template <class Row>
Row* AddCf(TVnCashflowRowManager& layout, TRMRow* parent, const QString& caption, double amount = 0)
{
    auto row = std::make_unique<Row>(&layout);
    row->SetCaption(caption);
    // The qualified call runs the base class's SetUB even if Row has its own. An amount of 0
    // leaves the new row as constructed.
    if (amount != 0)
        row->TRMRow::SetUB(amount);
    return static_cast<Row*>((parent ? parent : layout.Root())->AddChild(std::move(row)));
}

// Runs one calculation pass as a caller that needs current figures does.
inline void Calculate(TVnCashflowRowManager& layout)
{
    // The empty update pair is what triggers the pass; rows or figures changed afterwards need
    // another call.
    layout.BeginUpdate();
    layout.EndUpdate();
}

} // namespace cftest
