#pragma once

#include "tables/GridManager.h"

// The worksheet of the income statement. Its group part holds amounts with the opposite sign to
// the company part's. At the year-result row the group part and the total part show the year
// result computed from the total rows of each column, and the control rows compare it with the
// balance sheet's.
class TIncomeGM : public TGridManager
{
public:
    using TGridManager::TGridManager;

    TGridManager* GetPeerManager() override;
    TGridManager* GetIncomeManager() override { return this; }
    TGridManager* GetBalanceManager() override { return GetPeerManager(); }
    // A reference column of the year's group totals (the year-result row with the result the year
    // showed) becomes the reference period; the group columns are emptied unless the record
    // keeps them.
    void NewPeriod(const TbcNewPeriodRec& record) override;
    // Tables before "2001.1" kept amounts on the year-result row of their period columns.
    void Upgrade(const QString& version) override;
    // Change event 14, while no update bracket is open.
    void NotifyChanged() override;
    // "RR " + caption + tab + amount for each text row whose group total, rounded to two decimals,
    // is not 0; the year-result row with its sign reversed.
    void WriteNonZeroRows(QStringList& lines) override;
    // The group total of a row outside the result (the allocations) holds the group part's alone.
    double GetValue(int part, int column, int row) override;
    double GetColumnCheck(int part, int column) override;
    double GetCrossCheck(int part, int column) override;
    void NegateGroupPart() override;

private:
    // A row outside the result ("Overføringer og disponeringer", the minority's share).
    bool IsAllocationRow(int row) const;
    // What the companies' own closings put on the allocation rows, the sum of their results so moved.
    double CompaniesAllocations();
};
