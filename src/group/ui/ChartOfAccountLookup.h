#pragma once

#include <QString>

// One account of a background chart of accounts.
struct TChartOfAccountRec
{
    QString Account;
    QString Name;
    int Sru1 = 0;
    int Sru2 = 0;
};

// The structured-information list of the chart chosen in the company data dialog (0 or 1); empty
// for any other selection.
QString ChartListName(int selection);

// The chart's row whose account equals `text`; false when there is no chart or no such row.
bool LookupChartAccount(int selection, const QString& text, TChartOfAccountRec& entry);
// The chart's list for the user to choose from, the row of `text` preselected; false when there
// is no chart or nothing was chosen.
bool ChooseChartAccount(int selection, const QString& text, TChartOfAccountRec& entry);
