#include "group/ui/ChartOfAccountLookup.h"

QString ChartListName(int selection)
{
    switch (selection) {
    case 0: return QStringLiteral("chart-of-accounts96AB.xml");
    case 1: return QStringLiteral("chart-of-accountsAB.xml");
    default: return {};
    }
}

// The charts are lists of the structured-information manager, which this program does not have
// yet: until it does, there is no chart to look in and accounts are keyed in by hand.
bool LookupChartAccount(int, const QString&, TChartOfAccountRec&)
{
    return false;
}

bool ChooseChartAccount(int, const QString&, TChartOfAccountRec&)
{
    return false;
}
