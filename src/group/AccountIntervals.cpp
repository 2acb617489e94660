/*
 * Turns interval texts such as "+U1000-1999,3000" into sorted lists of account ranges, one list
 * per sign kind, and answers which layout rows hold an account. Registration parses a text item by
 * item, checks the lists the item must not overlap and then adds it; lookup probes the unsigned
 * list first and goes on to the signed ones when that finds nothing. Row tables keep the lookup
 * answers of a set as account ranges and are built again once the lists' revisions, drawn from one
 * shared counter, no longer match. Rewriting a text to its canonical form works on temporary lists
 * and leaves the registered ones alone.
 */
#include "group/AccountIntervals.h"

#include <atomic>
#include <functional>
#include <limits>

namespace {

// Rows order by identity; an interval without row sorts first.
bool RowBefore(const TRMRow* a, const TRMRow* b)
{
    // The built-in < on pointers to unrelated objects has no guaranteed order; std::less gives the
    // total order that sorting needs.
    return std::less<const TRMRow*>()(a, b);
}

// Storage order: by set, then position, then row. For the disjoint entries of one set this is the
// order "overlapping compares equal, otherwise the lower numbers first".
bool EntryBefore(const TAccountIntervalInfo& a, const TAccountIntervalInfo& b)
{
    if (a.Set != b.Set)
        return a.Set < b.Set;
    if (a.From != b.From)
        return a.From < b.From;
    if (a.To != b.To)
        return a.To < b.To;
    return RowBefore(a.Row, b.Row);
}

// Revisions are drawn from one counter, so a list copied from another never passes for a state
// of itself it has not been in.
std::atomic<quint64> g_intervalListRevision{0};

// Gives 0 for text that is no number or does not fit 32 bits; the parser treats account 0 as "no
// account", so such items drop out.
qint32 TextToInt(const QString& text)
{
    bool ok = false;
    const qint32 value = text.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TAccountIntervalInfoList

void TAccountIntervalInfoList::Touch()
{
    // The increment comes first, so the earliest revision handed out is 1 and 0 remains the mark
    // of a list that was never changed.
    m_revision = ++g_intervalListRevision;
}

// Refuses an overlap only within the same row and set. Overlaps between different rows are
// accepted here, so where they are forbidden the caller has to look with FindOverlapping first, as
// RegisterRowIntervals does.
int TAccountIntervalInfoList::Add(const TAccountIntervalInfo& info)
{
    for (const auto& entry : m_items) {
        if (entry.Set == info.Set && entry.Row == info.Row && entry.SharesAccountWith(info))
            return -1;
    }
    // The index is taken before the insert, which may move the storage and invalidate pos.
    const auto pos = std::lower_bound(m_items.begin(), m_items.end(), info, EntryBefore);
    const auto index = pos - m_items.begin();
    m_items.insert(pos, info);
    Touch();
    return int(index);
}

// The index must be valid, as nothing checks it. Later entries move down by one, so loops that
// delete run from the end.
void TAccountIntervalInfoList::Delete(int index)
{
    m_items.erase(m_items.begin() + index);
    Touch();
}

// Three binary searches: the start of the set, the end of the entries starting at or before
// info.To, and in between the first entry ending at or after info.From. The last one relies on
// disjoint entries, whose To values rise along with From. With 1000-1999 and 3000-3999 registered,
// 2500-3200 finds the second entry, while 2500-2600 leaves no candidate and gives -1.
int TAccountIntervalInfoList::FindOverlapping(const TAccountIntervalInfo& info) const
{
    const auto setBegin = std::partition_point(m_items.begin(), m_items.end(),
                                               [&](const auto& e) { return e.Set < info.Set; });
    const auto candidatesEnd = std::partition_point(
        setBegin, m_items.end(), [&](const auto& e) { return e.Set == info.Set && e.From <= info.To; });
    const auto first = std::partition_point(setBegin, candidatesEnd,
                                            [&](const auto& e) { return e.To < info.From; });
    if (first != candidatesEnd && first->SharesAccountWith(info))
        return int(first - m_items.begin());
    return -1;
}

// Scans the whole list, because with overlapping entries To need not rise: 1000-9999 sorts before
// 2000-2099, which a binary search on To could not handle.
TIndexList TAccountIntervalInfoList::FindAllOverlapping(const TAccountIntervalInfo& info) const
{
    TIndexList result;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].Set == info.Set && m_items[i].SharesAccountWith(info))
            result.append(int(i));
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Interval texts

int ParseIntervalSign(QString& item)
{
    // The two-character prefixes must stand before "+" and "-". Otherwise "+U1000" would match "+"
    // and leave "U1000", which reads as 0.
    static const struct
    {
        const char* prefix;
        int kind;
    } kPrefixes[] = {{"+U", ikPlusUB}, {"+I", ikPlusIB}, {"-U", ikMinusUB}, {"-I", ikMinusIB},
                     {"+", ikPlus},    {"-", ikMinus}};
    for (const auto& p : kPrefixes) {
        const QLatin1String prefix(p.prefix);
        if (item.startsWith(prefix)) {
            item.remove(0, prefix.size());
            return p.kind;
        }
    }
    return ikNone;
}

// Cuts the first item off text, which ends up holding what follows the comma, or nothing after the
// last item. Callers can therefore loop until text is empty.
void ParseIntervalItem(QString& text, qint32& from, qint32& to, int& kind)
{
    text.remove(QLatin1Char(' '));
    text = text.toUpper();
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    QString item = comma < 0 ? text : text.left(comma);
    text = comma < 0 ? QString() : text.mid(comma + 1);

    // The sign has to go before the search for a dash, or the minus of "-1000" would be taken for
    // a range separator.
    kind = ParseIntervalSign(item);
    const qsizetype dash = item.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        from = TextToInt(item.left(dash));
        to = TextToInt(item.mid(dash + 1));
    } else {
        from = to = TextToInt(item);
    }
    // A reversed range shrinks to its lower number: "2000-1000" gives 1000 to 1000. A missing or
    // unreadable end counts as 0, so "1000-" becomes 0 to 0 and names no account.
    if (to < from)
        from = to;
    if (from == 0)
        to = 0;
    if (to == 0)
        to = from;
}

namespace {

// Calls visit(from, to, kind) for every item of an interval text that names an account range,
// until visit answers false.
template <class Visit>
void ForEachIntervalItem(const QString& text, Visit visit)
{
    // Works on a copy, since parsing consumes the text.
    QString rest = text;
    while (!rest.isEmpty()) {
        qint32 from = 0;
        qint32 to = 0;
        int kind = 0;
        ParseIntervalItem(rest, from, to, kind);
        if ((from != 0 || to != 0) && !visit(from, to, kind))
            return;
    }
}

using TempList = std::vector<TAccountIntervalInfo>; // sorted by From, disjoint

// Inserts unless it shares an account with an interval already there.
void AddDisjoint(TempList& list, const TAccountIntervalInfo& info)
{
    for (const auto& e : list) {
        if (e.SharesAccountWith(info))
            return;
    }
    list.insert(std::lower_bound(list.begin(), list.end(), info, EntryBefore), info);
}

// Compares account numbers only, not sets; the temporary lists of one normalization all carry the
// same set.
int FindShared(const TempList& list, const TAccountIntervalInfo& info)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].SharesAccountWith(info))
            return int(i);
    }
    return -1;
}

// Takes one account out of the interval that holds it, by dropping, shortening or splitting that
// interval. Removing 1500 from 1000-1999 leaves 1000-1499 and 1501-1999. As the list is disjoint,
// at most one interval is affected and the search ends there.
void RemoveAccount(TempList& list, qint32 account)
{
    for (size_t i = 0; i < list.size(); ++i) {
        TAccountIntervalInfo& e = list[i];
        if (account < e.From || account > e.To)
            continue;
        if (e.From == account && e.To == account) {
            list.erase(list.begin() + qsizetype(i));
        } else if (e.From == account) {
            e.From = account + 1;
        } else if (e.To == account) {
            e.To = account - 1;
        } else {
            // The front part is shortened before the insert, because the insert may move the
            // elements and leave e dangling. Placing the back part directly behind it keeps the
            // list sorted.
            TAccountIntervalInfo back = e;
            back.From = account + 1;
            e.To = account - 1;
            list.insert(list.begin() + qsizetype(i) + 1, back);
        }
        return;
    }
}

// Joins the intervals that the first and second list share into the third one.
void JoinPair(TempList& first, TempList& second, TempList& third, bool& merged)
{
    // Runs backwards so that erasing entry i does not shift the entries still to be visited.
    for (int i = int(first.size()) - 1; i >= 0; --i) {
        TAccountIntervalInfo& a = first[size_t(i)];
        const int j = FindShared(second, a);
        if (j < 0)
            continue;
        TAccountIntervalInfo& b = second[size_t(j)];
        // The lengths are computed in 64 bits, as the difference of two 32-bit numbers can
        // overflow.
        const qint64 lenA = qint64(a.To) - a.From;
        const qint64 lenB = qint64(b.To) - b.From;
        if (a.From == b.From && a.To == b.To) {
            // Copied first, because a refers into the list that the next line erases from.
            const TAccountIntervalInfo joined = a;
            first.erase(first.begin() + i);
            second.erase(second.begin() + j);
            AddDisjoint(third, joined);
        } else if (a.From == b.From || a.To == b.To) {
            // With one common end, the shorter interval moves to the third list and the longer
            // keeps the remainder. From +U1000-1999 and +I1000-1499, 1000-1499 becomes "+" and
            // +U1500-1999 stays.
            const bool sameStart = a.From == b.From;
            TempList& shorterList = lenA < lenB ? first : second;
            const int shorterIndex = lenA < lenB ? i : j;
            TAccountIntervalInfo& longer = lenA < lenB ? b : a;
            const TAccountIntervalInfo shorter = shorterList[size_t(shorterIndex)];
            if (sameStart)
                longer.From = shorter.To + 1;
            else
                longer.To = shorter.From - 1;
            shorterList.erase(shorterList.begin() + shorterIndex);
            AddDisjoint(third, shorter);
        } else {
            // Intervals that overlap without a common start or end stay as they are and do not
            // count as merged.
            continue;
        }
        merged = true;
    }
}

// Also joins direct neighbours: 1000-1499 and 1500-1999 become 1000-1999, while 1000 and 1002 stay
// apart. Going backwards lets a whole chain collapse into its first entry.
void JoinTouching(TempList& list)
{
    for (int i = int(list.size()) - 1; i >= 1; --i) {
        TAccountIntervalInfo& prev = list[size_t(i) - 1];
        const TAccountIntervalInfo& next = list[size_t(i)];
        if (qint64(prev.To) >= qint64(next.From) - 1) {
            prev.To = std::max(prev.To, next.To);
            list.erase(list.begin() + i);
        }
    }
}

// The array is indexed by TIntervalKind, so its order must follow the enum, not the order of the
// prefix table used for parsing.
QString KindPrefix(int kind)
{
    static const char* const kPrefix[kIntervalKindCount] = {"", "+", "-", "+U", "-U", "+I", "-I"};
    return QLatin1String(kPrefix[kind]);
}

} // namespace

// Sorts the items into one temporary list per kind, joins matching signed halves, then touching
// ranges, and writes the lists out in kind order. " 3000-3099, 1000, 1001-1010" becomes
// "1000-1010,3000-3099".
void NormalizeIntervals(const QString& text, const TAccountIntervalInfo* info, TIntervalKinds kinds,
                        QString& result, quint8 set, bool& merged, bool add)
{
    merged = false;
    std::array<TempList, kIntervalKindCount> lists;
    if (info && add) {
        for (int k = 0; k < kIntervalKindCount; ++k) {
            if (kinds & IntervalKindBit(k))
                AddDisjoint(lists[size_t(k)], TAccountIntervalInfo{info->From, info->To, nullptr, set});
        }
    }
    ForEachIntervalItem(text, [&](qint32 from, qint32 to, int kind) {
        AddDisjoint(lists[size_t(kind)], TAccountIntervalInfo{from, to, nullptr, set});
        return true;
    });
    // Removal has to wait until the text has filled the lists. It takes out the single account
    // info->From; info->To plays no part.
    if (info && !add) {
        for (int k = 0; k < kIntervalKindCount; ++k) {
            if (kinds & IntervalKindBit(k))
                RemoveAccount(lists[size_t(k)], info->From);
        }
    }
    JoinPair(lists[ikPlusUB], lists[ikPlusIB], lists[ikPlus], merged);
    JoinPair(lists[ikMinusUB], lists[ikMinusIB], lists[ikMinus], merged);
    JoinPair(lists[ikPlus], lists[ikMinus], lists[ikNone], merged);

    QStringList parts;
    for (int k = 0; k < kIntervalKindCount; ++k) {
        TempList& list = lists[size_t(k)];
        JoinTouching(list);
        for (const auto& e : list) {
            if (e.From == 0)
                continue;
            QString part = KindPrefix(k) + QString::number(e.From);
            if (e.To != e.From)
                part += QLatin1Char('-') + QString::number(e.To);
            parts.append(part);
        }
    }
    result = parts.join(QLatin1Char(','));
}

QString NormalizeIntervalText(const QString& text, quint8 set)
{
    QString result;
    bool merged = false;
    // Without an info, the kinds and the add flag have no effect.
    NormalizeIntervals(text, nullptr, IntervalKindBit(ikNone), result, set, merged, false);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Registration and lookup

namespace {

// The lists an item of each kind must not overlap (besides its own kind's list).
TIntervalKinds ConflictKinds(int kind)
{
    switch (kind) {
    case ikNone:
        return IntervalKindBit(ikNone);
    case ikPlus:
        return IntervalKindBit(ikNone) | IntervalKindBit(ikPlus);
    case ikMinus:
        return IntervalKindBit(ikNone) | IntervalKindBit(ikMinus);
    case ikPlusUB:
    case ikPlusIB:
        return IntervalKindBit(ikNone) | IntervalKindBit(ikPlus) | IntervalKindBit(kind);
    default:
        return IntervalKindBit(ikNone) | IntervalKindBit(ikMinus) | IntervalKindBit(kind);
    }
}

} // namespace

// Items registered before a conflict stay in the lists; UnregisterRowIntervals takes them out
// again. The returned row can be the row itself, for instance when its text names an account
// twice, as in "1000,1000".
TRMRow* RegisterRowIntervals(TAccountIntervalLists& layout, TRMRow* row, const QString& text, quint8 set)
{
    TRMRow* conflicting = nullptr;
    ForEachIntervalItem(text, [&](qint32 from, qint32 to, int kind) {
        const TAccountIntervalInfo info{from, to, row, set};
        // With multiple placement nothing conflicts, and every item goes into the unsigned list
        // whatever its prefix.
        if (layout.AllowMultiple) {
            layout.Lists[ikNone].Add(info);
            return true;
        }
        const TIntervalKinds conflicts = ConflictKinds(kind);
        for (int k = 0; k < kIntervalKindCount; ++k) {
            if (!(conflicts & IntervalKindBit(k)))
                continue;
            const int found = layout.Lists[size_t(k)].FindOverlapping(info);
            if (found >= 0) {
                conflicting = layout.Lists[size_t(k)].Items(found).Row;
                return false;
            }
        }
        layout.Lists[size_t(kind)].Add(info);
        return true;
    });
    return conflicting;
}

void UnregisterRowIntervals(TAccountIntervalLists& layout, TRMRow* row, quint8 set)
{
    for (auto& list : layout.Lists) {
        for (int i = list.Count() - 1; i >= 0; --i) {
            if (list.Items(i).Row == row && list.Items(i).Set == set)
                list.Delete(i);
        }
    }
}

namespace {

// Looks in one list; true when something was found.
bool FindInList(const TAccountIntervalLists& layout, int kind, const TAccountIntervalInfo& probe,
                TRMRowFromAccountNoArray& records)
{
    // Several hits of one kind spread over several records: each takes the first record whose slot
    // for this kind is still empty, and a new record is appended when there is none. Three rows
    // holding an account in the unsigned list fill slot 0 of three records.
    const TAccountIntervalInfoList& list = layout.Lists[size_t(kind)];
    TIndexList hits;
    if (layout.AllowMultiple) {
        hits = list.FindAllOverlapping(probe);
    } else {
        const int index = list.FindOverlapping(probe);
        if (index >= 0)
            hits.append(index);
    }
    for (int index : hits) {
        TRMRow* row = list.Items(index).Row;
        auto free = std::find_if(records.begin(), records.end(),
                                 [&](const TRMRowFromAccountNo& r) { return r.Rows[size_t(kind)] == nullptr; });
        if (free == records.end())
            free = records.insert(records.end(), TRMRowFromAccountNo{});
        free->Rows[size_t(kind)] = row;
    }
    return !hits.isEmpty();
}

} // namespace

bool FindRowsForAccount(const TAccountIntervalLists& layout, qint32 accountNo, TRMRowFromAccountNo& rows,
                        quint8 set, TRMRowFromAccountNoArray* all)
{
    // Starts with one empty record, so that front() below is valid even when nothing is found.
    TRMRowFromAccountNoArray records(1);
    const TAccountIntervalInfo probe{accountNo, accountNo, nullptr, set};
    if (!FindInList(layout, ikNone, probe, records)) {
        if (!FindInList(layout, ikPlus, probe, records)) {
            FindInList(layout, ikPlusUB, probe, records);
            FindInList(layout, ikPlusIB, probe, records);
        }
        if (!FindInList(layout, ikMinus, probe, records)) {
            FindInList(layout, ikMinusUB, probe, records);
            FindInList(layout, ikMinusIB, probe, records);
        }
    }
    rows = records.front();
    if (all)
        *all = records;
    return rows.Any();
}

// ---------------------------------------------------------------------------------------------
// TAccountRowTable

void TAccountRowTable::Build(const TAccountIntervalLists& lists, quint8 set)
{
    // Every interval starts a range at its From and ends one before To + 1; between two such
    // bounds the same intervals hold every account, so the search answers the same for all.
    std::vector<qint64> bounds;
    // With row A on 1000-1999 and row B on 3000-3099 the bounds are 1000, 2000, 3000 and 3100,
    // giving the ranges A, none, B, none. The last range is open upwards and has no rows.
    for (const TAccountIntervalInfoList& list : lists.Lists) {
        for (int i = 0; i < list.Count(); ++i) {
            const TAccountIntervalInfo& info = list.Items(i);
            if (info.Set != set || info.From > info.To)
                continue;
            bounds.push_back(info.From);
            // Widened before adding 1, because To may be the largest 32-bit number.
            bounds.push_back(qint64(info.To) + 1);
        }
    }
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    m_starts.clear();
    m_rows.clear();
    for (qint64 start : bounds) {
        TRMRowFromAccountNo rows;
        // A bound just above the 32-bit range belongs to no account number, so its rows stay
        // empty.
        if (start <= std::numeric_limits<qint32>::max())
            FindRowsForAccount(lists, qint32(start), rows, set);
        // Neighbouring ranges with the same rows are one range.
        if (!m_rows.empty() && m_rows.back().Rows == rows.Rows)
            continue;
        m_starts.push_back(start);
        m_rows.push_back(rows);
    }
    // A table by number where the ranges span at most this many numbers (a quarter MB).
    constexpr qint64 kDenseSpan = 65536;
    m_dense.clear();
    m_denseFrom = m_starts.empty() ? 0 : m_starts.front();
    // The table ends just before the last range's start; numbers from there on, and those below
    // the first start, go through Search.
    if (!m_starts.empty() && m_starts.back() - m_starts.front() < kDenseSpan) {
        m_dense.resize(size_t(m_starts.back() - m_starts.front()));
        size_t range = 0;
        // Numbers and range starts both rise, so one forward pass fills the table. With starts
        // 1000, 2000, 3000 and 3100, account 2500 has index 1500 and gets range 1.
        for (size_t i = 0; i < m_dense.size(); ++i) {
            while (range + 1 < m_starts.size() && m_starts[range + 1] <= m_denseFrom + qint64(i))
                ++range;
            m_dense[i] = qint32(range);
        }
    }
    for (size_t k = 0; k < m_revisions.size(); ++k)
        m_revisions[k] = lists.Lists[k].Revision();
    m_allowMultiple = lists.AllowMultiple;
    m_built = true;
}

// Takes the last range starting at or before the account. The returned reference points into the
// table, or to a static empty record below the first range, and may not be kept across a new
// Build.
const TRMRowFromAccountNo& TAccountRowTable::Search(qint32 accountNo) const
{
    static const TRMRowFromAccountNo kNoRows;
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), qint64(accountNo));
    if (it == m_starts.begin())
        return kNoRows;
    return m_rows[size_t(it - m_starts.begin() - 1)];
}

// The built flag is needed because a new table's zero revisions equal those of lists never
// changed. The set is not compared: a table's position in m_tables stands for it.
bool TAccountRowTable::BuiltFrom(const TAccountIntervalLists& lists) const
{
    if (!m_built || m_allowMultiple != lists.AllowMultiple)
        return false;
    for (size_t k = 0; k < m_revisions.size(); ++k) {
        if (m_revisions[k] != lists.Lists[k].Revision())
            return false;
    }
    return true;
}

// Growing a deque at its end leaves existing elements in place, so references to other sets'
// tables stay valid. Although const, this may grow m_tables or rebuild a table in place, so
// concurrent calls need a lock outside.
const TAccountRowTable& TAccountIntervalLists::TableOf(quint8 set) const
{
    if (m_tables.size() <= set)
        m_tables.resize(size_t(set) + 1);
    TAccountRowTable& table = m_tables[set];
    if (!table.BuiltFrom(*this))
        table.Build(*this, set);
    return table;
}

// ---------------------------------------------------------------------------------------------
// Account-number arithmetic

std::optional<QString> SteppedAccount(const QString& text, int delta)
{
    // The length test covers both directions: "1000" minus 1 gives "999" and "9999" plus 1 gives
    // "10000", both refused. Leading zeros are lost in the conversion, so "0100" plus 1 gives
    // "101" and is refused as well.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    QString result = QString::number(value + delta);
    if (result.size() != text.size())
        return std::nullopt;
    return result;
}

namespace {

QString StepAccount(const QString& text, int delta, const char* failure)
{
    if (std::optional<QString> result = SteppedAccount(text, delta))
        return *std::move(result);
    // Parsed again only to tell the two failures apart: text that is no number, or a result of
    // another length.
    bool ok = false;
    text.toLongLong(&ok);
    if (!ok)
        throw EZOLAccountException(QStringLiteral("'%1' is not a valid integer value").arg(text));
    // The message is decoded as UTF-8 because one of the callers' texts contains a non-ASCII
    // letter.
    throw EZOLAccountException(QString::fromUtf8(failure));
}

} // namespace

QString DecrementAccount(const QString& text)
{
    return StepAccount(text, -1, "Fel vid minskning av konto");
}

QString IncrementAccount(const QString& text)
{
    return StepAccount(text, 1, "Fel vid ökning av konto");
}
