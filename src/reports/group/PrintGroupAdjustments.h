#pragma once

#include "reports/group/VnPrnPageBase.h"
#include "tables/TablePrintOptions.h"

class TGridManager;
class TVnColumn;
class TVnGroupColumn;

// The group adjustments of a worksheet as a list: for each chosen group column, each of its
// columns with the income-statement and balance-sheet rows it touches, their amounts in a debit
// and a credit column with sums, and the group column's comments.
class TPrintGroupAdjustments : public TVnPrnPageBase
{
public:
    // Positions (mm) where the debit and credit amounts end.
    static constexpr int kDebitX = 95;
    static constexpr int kCreditX = 125;

    TPrintGroupAdjustments(TDataProviderRef dataProvider, const TTablePrintOptions& options, TGridManager& gridManager,
                           const QString& reportName);

    void PrintPageHeader(int page) override;
    void PrintBody() override;

    TGridManager* IncomeManager() const { return m_income; }
    TGridManager* BalanceManager() const { return m_balance; }

private:
    void PrintGroupColumn(int kind);
    void PrintColumnHeading(const TVnColumn& column);
    // The rows of one column in one statement with their sums; nothing when no row is listed.
    void PrintPart(TGridManager& manager, const TVnColumn& column, bool income);
    void PrintComments(const TVnGroupColumn* income, const TVnGroupColumn* balance);
    void PrintAmount(double value, const QString& font, int x);

    TGridManager& m_gridManager;
    TGridManager* m_income = nullptr;
    TGridManager* m_balance = nullptr;
    // A copy: a preview may outlive the caller's options.
    TTablePrintOptions m_options;
};
