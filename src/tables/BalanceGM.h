#pragma once

#include "tables/GridManager.h"

// The worksheet of the balance sheet. Its peer is the income statement's worksheet; together they
// answer the year-result check (the income statement's result must reappear in the balance
// sheet). It also rolls its total columns into a new year, writes its balance rows for the
// year-end program and keeps the column the acquisition module writes intra-group differences to.
class TBalanceGM : public TGridManager
{
public:
    using TGridManager::TGridManager;

    TGridManager* GetPeerManager() override;
    TGridManager* GetIncomeManager() override { return GetPeerManager(); }
    TGridManager* GetBalanceManager() override { return this; }
    // The year's group totals become the previous-year column (rounded to kronor) and the total
    // column takes the new year.
    void NewPeriod(const TbcNewPeriodRec& record) override;
    // Change event 13, while no update bracket is open.
    void NotifyChanged() override;
    // "BR " + caption + tab + amount for each balance row whose group total, rounded to two
    // decimals, is not 0; amounts in the program language's number format.
    void WriteNonZeroRows(QStringList& lines) override;
    // Into the first kind-0 column whose id is a GUID text, made when there is none.
    void SetBalanceDifference(int row, double value) override;
    // The column's total over the total rows (part 2 by visible position).
    double GetColumnCheck(int part, int column) override;
    // The income statement's result against the balance sheet's (or, in a K3 group, against the
    // companies' K3 year results).
    double GetCrossCheck(int part, int column) override;

private:
    double K3YearResult(const TJuridicalPerson* company) const;
};
