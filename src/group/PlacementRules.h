#pragma once

// The rules of placing one company account on the rows its number falls in, shared by the
// placement of single accounts and companies and the placement of a whole group at once.

#include "group/AccountIntervals.h"
#include "group/CompanyRowPool.h"
#include "group/GroupRoot.h"
#include "group/SortedAccountList.h"
#include "group/VnRowManager.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <new>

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

// Fetches the lines of what placing reads of an account: one or two.
inline void PrefetchAccountObject(const TAccountClass* account)
{
    const char* bytes = reinterpret_cast<const char*>(account);
    __builtin_prefetch(bytes);
    __builtin_prefetch(bytes + kAccountPlacedBytes - 1);
}

// Whether placing a group's accounts fetches their names ahead: not where the group shares its
// account names, as an account's name is then mostly a row's caption already, compared by its
// data alone, and fetching it would only wait on the account.
inline bool FetchesNames(IGroupRoot* root)
{
    return !root || !root->AccountNames();
}

// Accounts lie scattered on the heap, each with its name elsewhere again: the accounts a few
// places ahead of Index (placement runs from the last) are fetched while this one is placed, and
// with Names the name of the one just before it, whose row takes the name.
inline void PrefetchAccount(const TSortedAccountList& list, int index, bool names)
{
    constexpr int kAhead = 8;
    if (index >= kAhead) {
        if (const TAccountClass* ahead = list.Items(index - kAhead))
            PrefetchAccountObject(ahead);
    }
    if (names && index >= kAhead / 2) {
        if (const TAccountClass* next = list.Items(index - kAhead / 2))
            __builtin_prefetch(next->Name.constData());
    }
}

// Memory for the large buffers a placement needs only while it runs, taken from the system and
// given back when freed: from the heap, what is freed below the rows made after it would stay
// with the process as long as those rows. From half a large page on, they are whole large pages
// kept for the next placement once freed (TakeLargePages).
template <class T>
struct ReleasingAllocator
{
    using value_type = T;
    ReleasingAllocator() = default;
    template <class U>
    ReleasingAllocator(const ReleasingAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t count)
    {
        const size_t bytes = count * sizeof(T);
        // Raised to whole large pages: touching the rest costs less than the faults of small
        // pages (nothing is touched past what the buffer holds).
        if (bytes >= kLargePage / 2)
            return static_cast<T*>(TakeLargePages(WholeLargePages(bytes)));
        return static_cast<T*>(MapOnLargePages(bytes));
    }
    void deallocate(T* memory, size_t count) noexcept
    {
        const size_t bytes = count * sizeof(T);
        if (bytes >= kLargePage / 2)
            GiveLargePages(memory, WholeLargePages(bytes));
        else
            munmap(memory, bytes);
    }
    template <class U>
    bool operator==(const ReleasingAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <class T>
using ReleasingVector = std::vector<T, ReleasingAllocator<T>>;

} // namespace placement
