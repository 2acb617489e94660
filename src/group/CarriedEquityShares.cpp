#include "group/CarriedEquityShares.h"

#include "group/AccountClass.h"
#include "group/SortedAccountList.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// The units of Taking (accounts with their rows' keys) that the carry holds: each account by its
// own key, and the other accounts of a row by the row's key, unless an account of that row is
// carried by its own. What the carry does not hold is left in Taking.
std::vector<TCarriedUnit> CarriedUnits(const TSortedAccountList& accounts, const TForeignCarryRecord& carried,
                                       std::vector<std::pair<int, QString>>& taking)
{
    std::vector<TCarriedUnit> units;
    QSet<QString> rowsByAccount;
    std::vector<std::pair<int, QString>> rest;
    for (const auto& [index, row] : taking) {
        const auto it = carried.EquityAccounts.constFind(CarriedAccountKey(*accounts.Items(index)));
        if (it == carried.EquityAccounts.constEnd()) {
            rest.emplace_back(index, row);
            continue;
        }
        units.push_back({{index}, row, *it});
        rowsByAccount.insert(row);
    }
    taking.clear();
    const size_t byAccount = units.size();
    for (const auto& [index, row] : rest) {
        const auto it = rowsByAccount.contains(row) ? carried.EquityAccounts.constEnd()
                                                    : carried.EquityAccounts.constFind(row);
        if (it == carried.EquityAccounts.constEnd()) {
            taking.emplace_back(index, row);
            continue;
        }
        const auto unit = std::find_if(units.begin() + ptrdiff_t(byAccount), units.end(),
                                       [&account = row](const TCarriedUnit& u) { return u.Row == account; });
        if (unit == units.end())
            units.push_back({{index}, row, *it});
        else
            unit->Indexes.push_back(index);
    }
    for (TCarriedUnit& unit : units)
        for (int index : unit.Indexes)
            unit.Own += accounts.Items(index)->Balance;
    return units;
}

// Whether the unit's balance came nearer 0 since "Nytt år" (or past it): it gave up equity.
bool GaveUp(const TCarriedUnit& unit)
{
    return std::fabs(unit.Carried.Own) >= 0.005 && (unit.Own - unit.Carried.Own) * unit.Carried.Own < 0;
}

// The rate of each account of Units and Taking in Rates, when every one is a figure above 0.
bool SetRatesIfAbove0(const std::vector<std::pair<const TCarriedUnit*, double>>& units,
                      const std::vector<std::pair<int, QString>>& taking, double takingRate, std::vector<double>& rates)
{
    const bool above0 = std::all_of(units.begin(), units.end(),
                                    [](const auto& unit) { return unit.second > 0 && std::isfinite(unit.second); })
                        && (taking.empty() || (takingRate > 0 && std::isfinite(takingRate)));
    if (!above0)
        return false;
    for (const auto& [unit, rate] : units)
        for (int index : unit->Indexes)
            rates[size_t(index)] = rate;
    for (const auto& [index, row] : taking)
        rates[size_t(index)] = takingRate;
    return true;
}

// Total shared among Moved and Taking by what came to them: a unit that gave up equity keeps the
// rate it was carried at (what it gave leaves at its kroner per unit); the units that grew, and
// the accounts the carry does not hold, keep what they were carried at and take their growth at
// one rate, that of what came to them: what the units that gave up and the carried accounts now
// empty (last year's result) held, and what came from outside the equity at the average rate
// Total counts it at. False, and no rate set, where nothing grew or a rate would not be above 0.
bool ShareByWhatCameIn(const TSortedAccountList& accounts, const std::vector<const TCarriedUnit*>& moved,
                       const std::vector<std::pair<int, QString>>& taking, double total, std::vector<double>& rates)
{
    double given = 0, grownCarried = 0, growth = 0;
    for (const auto& [index, row] : taking)
        growth += accounts.Items(index)->Balance;
    for (const TCarriedUnit* unit : moved)
        if (GaveUp(*unit)) {
            given += unit->Own * unit->Carried.Kr / unit->Carried.Own;
        } else {
            grownCarried += unit->Carried.Kr;
            growth += unit->Own - unit->Carried.Own;
        }
    if (std::fabs(growth) < 0.005)
        return false;
    const double cameIn = (total - given - grownCarried) / growth;
    std::vector<std::pair<const TCarriedUnit*, double>> unitRates;
    for (const TCarriedUnit* unit : moved)
        unitRates.emplace_back(unit, GaveUp(*unit) ? unit->Carried.Kr / unit->Carried.Own
                                                   : (unit->Carried.Kr + (unit->Own - unit->Carried.Own) * cameIn) / unit->Own);
    return SetRatesIfAbove0(unitRates, taking, cameIn, rates);
}

// Total in one rate for all of Moved and Taking, as the equity that moved shared it before each
// row kept its kroner; nothing when its balance is 0.
void ShareOneRate(const TSortedAccountList& accounts, const std::vector<const TCarriedUnit*>& moved,
                  const std::vector<std::pair<int, QString>>& taking, double total, std::vector<double>& rates)
{
    double own = 0;
    for (const auto& [index, row] : taking)
        own += accounts.Items(index)->Balance;
    for (const TCarriedUnit* unit : moved)
        own += unit->Own;
    if (std::fabs(own) < 0.005)
        return;
    const double rate = std::max(total / own, 0.0);
    for (const TCarriedUnit* unit : moved)
        for (int index : unit->Indexes)
            rates[size_t(index)] = rate;
    for (const auto& [index, row] : taking)
        rates[size_t(index)] = rate;
}

} // namespace

void KeepUnmovedKroner(const TSortedAccountList& accounts, const TForeignCarryRecord& carried, double average,
                       std::vector<std::pair<int, QString>>& taking, std::vector<TCarriedUnit>& moved,
                       std::vector<double>& rates, double& carriedKr, double& carriedOwn)
{
    std::vector<TCarriedUnit> kept;
    for (TCarriedUnit& unit : CarriedUnits(accounts, carried, taking)) {
        const bool unmoved = std::fabs(unit.Carried.Own - unit.Own) < 0.005;
        const bool atARate = unmoved ? unit.Carried.Kr / unit.Own > 0
                                     : std::fabs(unit.Carried.Own) < 0.005 || unit.Carried.Kr / unit.Carried.Own > 0;
        if (std::fabs(unit.Own) < 0.005 || !atARate) {
            for (int index : unit.Indexes)
                taking.emplace_back(index, unit.Row);
            continue;
        }
        if (!unmoved) {
            moved.push_back(std::move(unit));
            continue;
        }
        for (int index : unit.Indexes)
            rates[size_t(index)] = unit.Carried.Kr / unit.Own;
        carriedKr -= unit.Carried.Kr;
        carriedOwn -= unit.Carried.Own;
        kept.push_back(std::move(unit));
    }
    double movedOwn = 0;
    for (const auto& [index, row] : taking)
        movedOwn += accounts.Items(index)->Balance;
    for (const TCarriedUnit& unit : moved)
        movedOwn += unit.Own;
    // Every account kept its balance, yet the rest moved: what the group carried on accounts that
    // are now empty (last year's result a file left out of its equity) went out at the average
    // rate. No account is left to hold the kroner that leaves over, so the largest row kept holds
    // them, and the rows add up to the equity the "Saldo" page works out.
    const double rest = carriedKr - carriedOwn * average;
    if (std::fabs(movedOwn) >= 0.005 || std::fabs(rest) < 0.005 || kept.empty())
        return;
    QHash<QString, double> rowOwn;
    QString largest;
    for (const TCarriedUnit& unit : kept) {
        const double own = rowOwn[unit.Row] += unit.Own;
        if (largest.isEmpty() || std::fabs(own) > std::fabs(rowOwn[largest]))
            largest = unit.Row;
    }
    const double ownOfLargest = rowOwn[largest];
    if (std::fabs(ownOfLargest) < 0.005)
        return;
    for (const TCarriedUnit& unit : kept)
        if (unit.Row == largest)
            for (int index : unit.Indexes) {
                const double rate = rates[size_t(index)] + rest / ownOfLargest;
                rates[size_t(index)] = rate > 0 ? rate : 0;
            }
}

void ShareMovedKroner(const TSortedAccountList& accounts, const TForeignCarryRecord& carried,
                      const std::vector<TCarriedUnit>& moved, const std::vector<std::pair<int, QString>>& taking,
                      double total, const QString& mainRow, std::vector<double>& rates)
{
    std::vector<const TCarriedUnit*> all, onMain, others;
    for (const TCarriedUnit& unit : moved) {
        all.push_back(&unit);
        (!mainRow.isEmpty() && unit.Row == mainRow ? onMain : others).push_back(&unit);
    }
    std::vector<std::pair<int, QString>> takingOnMain, takingElsewhere;
    for (const auto& account : taking)
        (!mainRow.isEmpty() && account.second == mainRow ? takingOnMain : takingElsewhere).push_back(account);
    const auto main = mainRow.isEmpty() ? carried.EquityAccounts.constEnd() : carried.EquityAccounts.constFind(mainRow);
    const double mainRate = main == carried.EquityAccounts.constEnd() || std::fabs(main->Own) < 0.005
                                ? 0
                                : main->Kr / main->Own;
    if (mainRate > 0 && (!onMain.empty() || !takingOnMain.empty())) {
        std::vector<double> trial = rates;
        std::vector<std::pair<const TCarriedUnit*, double>> otherRates;
        double othersKr = 0;
        for (const TCarriedUnit* unit : others) {
            const double rate = GaveUp(*unit) ? unit->Carried.Kr / unit->Carried.Own
                                              : (unit->Carried.Kr + (unit->Own - unit->Carried.Own) * mainRate) / unit->Own;
            otherRates.emplace_back(unit, rate);
            othersKr += unit->Own * rate;
        }
        for (const auto& [index, row] : takingElsewhere)
            othersKr += accounts.Items(index)->Balance * mainRate;
        if (SetRatesIfAbove0(otherRates, takingElsewhere, mainRate, trial)) {
            // MainRow's accounts share the rest as the rows of a group without one do; all of
            // it at one rate where none of them grew (a dividend beyond the result).
            const double rest = total - othersKr;
            bool shared = ShareByWhatCameIn(accounts, onMain, takingOnMain, rest, trial);
            if (!shared) {
                double mainOwn = 0;
                for (const TCarriedUnit* unit : onMain)
                    mainOwn += unit->Own;
                for (const auto& [index, row] : takingOnMain)
                    mainOwn += accounts.Items(index)->Balance;
                shared = std::fabs(mainOwn) >= 0.005 && rest / mainOwn > 0;
                if (shared)
                    ShareOneRate(accounts, onMain, takingOnMain, rest, trial);
            }
            if (shared) {
                rates = std::move(trial);
                return;
            }
        }
    }
    if (!ShareByWhatCameIn(accounts, all, taking, total, rates))
        ShareOneRate(accounts, all, taking, total, rates);
}
