#pragma once

#include "import/CompanyDataRules.h"
#include "reports/group/VnPrnPageBase.h"

class IGroupRoot;
class TSortedAccountList;

// What the account printout shows of a company data dialog: the company as in the edits, the
// working copy of its accounts, the rounding row and the totals.
struct TAccountGridData
{
    QString CompanyName;
    QString CompanyId;
    const TSortedAccountList* Accounts = nullptr;
    IGroupRoot* Root = nullptr;
    QString RoundText;
    TAccountTotals Totals;
};

// "Företagskonton": a company's accounts with their balances, and for a foreign company the rates
// per unit, the rate of each account, the translated balances and the translation difference,
// closed by the control totals.
class TAccountGridPrint : public TVnPrnPage
{
public:
    TAccountGridPrint(TDataProviderRef dataProvider, TAccountGridData data);

    void PrintPageHeader(int page) override;
    void PrintBody() override;

private:
    bool Foreign() const;
    void PrintRatesLine();
    void PrintColumnHeadings();
    void PrintAmount(double value, double x);

    TAccountGridData m_data;
};

// Prints or previews the given number of account printouts.
void PrintAccountGrid(const TAccountGridData& data, int copies, bool preview);
