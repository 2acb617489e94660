#pragma once

#include "group/ForeignCarry.h"

#include <QString>

#include <utility>
#include <vector>

class TSortedAccountList;

// A foreign company's equity after "Nytt år", each row at the kroner the group carries it at: the
// rates of its accounts worked out from what "Nytt år" carried of them and what moved on them
// since in the company's currency.

// Equity that keeps its kroner while its balance does not move since "Nytt år": an account carried
// by its own key, or the accounts a row of the balance sheet holds, carried as that row (the
// company was kept by row when the year closed and by account now, or the other way round).
struct TCarriedUnit
{
    std::vector<int> Indexes;
    QString Row;
    TCarriedAmount Carried;
    double Own = 0;
};

// Gives the equity of Taking whose balance has not moved since "Nytt år" the rate of the kroner
// it was carried at, each row alike whether the company is kept by account or by row. The carried
// equity that moved goes to Moved, to keep its kroner by ShareMovedKroner; Taking keeps only what
// the carry does not hold (a new account), an account now empty and one carried at no rate above
// 0. What the kept equity was carried at leaves CarriedKr and CarriedOwn.
void KeepUnmovedKroner(const TSortedAccountList& accounts, const TForeignCarryRecord& carried, double average,
                       std::vector<std::pair<int, QString>>& taking, std::vector<TCarriedUnit>& moved,
                       std::vector<double>& rates, double& carriedKr, double& carriedOwn);

// Shares Total, the kroner of the equity that moved since "Nytt år" (Moved, carried, and Taking,
// not), among its rows so that each keeps its own kroner: what it was carried at and what moved
// on it at the rate it moved at. The balances tell what moved, not why. Where the equity has a
// row through which it comes and goes (MainRow: the other equity, which takes the year's result
// and pays the dividends), the other rows move only with it: a row that grew took its growth
// from MainRow at the kroner a unit of MainRow was carried at, a row that gave up gave to it at
// its own; MainRow's accounts take the rest. Without one (the paid-in equity), or where MainRow
// did not move, a row that gave up keeps its rate, and the rows that grew take their growth at
// the rate of what came to them: what the others gave up, last year's result as carried, and
// what came from outside at the average rate. Where no rate above 0 comes of it, every row takes
// Total's one rate.
void ShareMovedKroner(const TSortedAccountList& accounts, const TForeignCarryRecord& carried,
                      const std::vector<TCarriedUnit>& moved, const std::vector<std::pair<int, QString>>& taking,
                      double total, const QString& mainRow, std::vector<double>& rates);
