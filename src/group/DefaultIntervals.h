#pragma once

#include <QString>
#include <QStringList>

class TVnRowManager;

// The default account intervals of the rows of the standard group layouts, one interval text per
// line, for interval set 0 (`set0`: the BAS companies, by the current BAS chart or, with
// `olderBas`, by BAS 95/96) or set 1 (the Norwegian chart). A row GUID not in the table gives an
// empty list.
QStringList DefaultIncomeIntervals(const QString& rowGuid, bool set0, bool olderBas = false);
QStringList DefaultBalanceIntervals(const QString& rowGuid, bool set0, bool olderBas = false);

// Replaces the intervals of every heading and text row (RowType 1 or 2) of an income-statement
// layout, or every text row (RowType 2) of a balance-sheet layout, hidden rows included, by their
// defaults, in one update bracket. Set 0 takes the older BAS chart's defaults when the group's BAS
// companies are all on that chart, the current BAS chart's otherwise. When a default conflicts
// with an interval of a row that keeps its own, the conflict is shown, every row keeps its
// previous intervals and false is returned.
bool ApplyDefaultIntervals(TVnRowManager& layout, bool incomeStatement);

// Whether the layout's rows still stand on the older BAS chart's default intervals (set 0) where
// the current BAS chart's differ: a row that holds exactly the older chart's default, other than
// the current one's, is enough. A group saved before companies read from SIE files took the current
// BAS chart keeps those intervals until the defaults are applied again.
bool StandsOnOlderBasIntervals(TVnRowManager& layout, bool incomeStatement);

// The operation of the shell's action: the current group's layouts as the two answers ask.
// Without a current group it shows "Ingen root finns!" and returns false.
bool SetDefaultAccountIntervals(bool incomeStatement, bool balanceSheet);
