#pragma once

// The rules of placing one company account on the rows its number falls in, shared by the
// placement of single accounts and companies and the placement of a whole group at once.

#include "group/AccountIntervals.h"
#include "group/SortedAccountList.h"
#include "group/VnRowManager.h"

#include <algorithm>
#include <cmath>

namespace placement {

// Balances below this (in kronor) make no company row. The shown scale plays no part: a
// thousand balances of 5 are 5,000 whatever unit the layout is shown in.
constexpr double kNegligible = 0.01;
// A company row whose amount has dropped below this is removed.
constexpr double kEmptyRow = 0.00000001;

// A company row's amount after a row takes the account with Kind (its amount before: Ub).
inline double TakenAmount(double ub, int kind, bool merge, double amount)
{
    if (kind == ikNone)
        return amount;
    if ((kind == ikPlus || kind == ikPlusUB) && !(merge && amount <= 0))
        return std::max(0.0, amount);
    if ((kind == ikMinus || kind == ikMinusUB) && !(merge && amount >= 0))
        return std::min(0.0, amount);
    return ub;
}

// Whether a row of Kind that has no company row for the company yet makes none of Amount: too
// small, or of the sign the kind does not take.
inline bool MakesNoRecord(int kind, double amount)
{
    const bool positiveKind = kind % 2 == 1;
    return std::fabs(amount) < kNegligible || (kind != ikNone && (positiveKind ? amount <= 0 : amount >= 0));
}

// A company's record takes the account with Kind: the account row's kinds become the kind (or
// gain it, merging), the record's amount the taken amount.
inline void TakeIntoRecord(TCompanyAmount& record, TIntervalKinds& kinds, int kind, bool merge, double amount)
{
    kinds = merge ? TIntervalKinds(kinds | IntervalKindBit(kind)) : IntervalKindBit(kind);
    record.Ub = TakenAmount(record.Ub, kind, merge, amount);
}

// Which of the rows found for an account take it: Take(kind, merge) for each, in order, and
// NotConnected(kind) for a sign no row takes.
template <class TakeF, class NotConnectedF>
void ForEachTakingRow(const TRMRowFromAccountNo& found, double amount, TakeF&& take, NotConnectedF&& notConnected)
{
    const auto& rows = found.Rows;
    if (rows[ikNone]) {
        take(ikNone, false);
        return;
    }
    const bool negligible = std::fabs(amount) < kNegligible;
    if (rows[ikPlus])
        take(ikPlus, false);
    else if (rows[ikPlusUB])
        take(ikPlusUB, false);
    else if (amount > 0 && !negligible)
        notConnected(ikPlusUB);

    if (rows[ikMinus])
        take(ikMinus, rows[ikMinus] == rows[ikPlusUB] || rows[ikMinus] == rows[ikPlusIB]);
    else if (rows[ikMinusUB])
        take(ikMinusUB, rows[ikMinusUB] == rows[ikPlus] || rows[ikMinusUB] == rows[ikPlusUB]);
    else if (amount < 0 && !negligible)
        notConnected(ikMinusUB);
}

// Sets the caption unless the row has that text already (most accounts of a group are named
// alike, and the copy costs more than the look).
inline void SetCaptionOnce(TRMRow& row, const QString& caption)
{
    if (!SameText(row.Caption(), caption))
        row.SetCaption(caption);
}

// Accounts lie scattered on the heap, each with its name elsewhere again: the accounts a few
// places ahead of Index (placement runs from the last) are fetched while this one is placed, and
// the name of the one just before it, whose row takes the name.
inline void PrefetchAccount(const TSortedAccountList& list, int index)
{
    constexpr int kAhead = 4;
    if (index >= kAhead) {
        if (const TAccountClass* ahead = list.Items(index - kAhead)) {
            // An account spans two cache lines where it does not start on one.
            __builtin_prefetch(ahead);
            __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 63);
        }
    }
    if (index >= kAhead / 2) {
        if (const TAccountClass* next = list.Items(index - kAhead / 2))
            __builtin_prefetch(next->Name.constData());
    }
}

} // namespace placement
