#include "group/VnRMNotConnected.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <bit>
#include <tuple>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {

constexpr double kNoAmount = 0.0001;

template <class T>
int Cmp(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Whether amounts have the sign a kind stands for.
bool HasKindSign(quint8 kind, double ib, double ub)
{
    switch (kind) {
    case ikNone: return true;
    case ikPlus: return ub > 0 || ib > 0;
    case ikMinus: return ub < 0 || ib < 0;
    case ikPlusUB: return ub > 0;
    case ikMinusUB: return ub < 0;
    case ikPlusIB: return ib > 0;
    case ikMinusIB: return ib < 0;
    default: return false;
    }
}

// The kind two entries of one company account join into; -1 when they do not join. A later
// entry of kind 0 is absorbed by the earlier one, which keeps its kind.
int JoinedKind(quint8 earlier, quint8 later)
{
    if (later == ikNone)
        return earlier;
    const auto pair = [&](int x, int y) { return (earlier == x && later == y) || (earlier == y && later == x); };
    if (pair(ikPlus, ikMinus))
        return ikNone;
    if (pair(ikPlusUB, ikPlusIB))
        return ikPlus;
    if (pair(ikMinusUB, ikMinusIB))
        return ikMinus;
    return -1;
}

const char* const kPosNegPrefix[] = {"", "", "", "+U", "-U", "+I", "-I"};

} // namespace

// ---------------------------------------------------------------------------------------------
// TVnRMNotConnected

int TVnRMNotConnected::Compare(const TVnRMNotConnected& a, const TVnRMNotConnected& b)
{
    if (int c = Cmp(a.IntervalSet, b.IntervalSet))
        return c;
    if (int c = Cmp(a.AccountNo, b.AccountNo))
        return c;
    if (int c = QString::compare(a.CompanyId, b.CompanyId, Qt::CaseSensitive))
        return c < 0 ? -1 : 1;
    return Cmp(a.Kind, b.Kind);
}

// ---------------------------------------------------------------------------------------------
// TVnRMNotConnectedList

const TVnRMNotConnected& TVnRMNotConnectedList::Items(int index) const
{
    if (!m_sorted.empty())
        return m_sorted.at(size_t(index));
    if (m_view.size() != m_items.size()) {
        m_view.clear();
        m_view.reserve(m_items.size());
        for (const TVnRMNotConnected& item : m_items)
            m_view.push_back(&item);
    }
    return *m_view.at(size_t(index));
}

void TVnRMNotConnectedList::Clear()
{
    m_items.clear();
    m_nodes.release();
    std::vector<TVnRMNotConnected>().swap(m_sorted);
    Changed();
}

void TVnRMNotConnectedList::ToTree()
{
    if (m_sorted.empty())
        return;
    for (TVnRMNotConnected& item : m_sorted)
        m_items.insert(m_items.end(), std::move(item));
    std::vector<TVnRMNotConnected>().swap(m_sorted);
    Changed();
}

bool TVnRMNotConnectedList::SortedHoldsAccount(const TVnRMNotConnected& entry) const
{
    // The first entry not before the company account's entry of the lowest kind.
    TVnRMNotConnected probe = entry;
    probe.Kind = 0;
    const auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), probe, Less());
    return it != m_sorted.end() && it->IntervalSet == entry.IntervalSet && it->SameAccount(entry);
}

auto TVnRMNotConnectedList::AccountRun(const TVnRMNotConnected& entry) -> std::pair<Items_t::iterator, Items_t::iterator>
{
    TVnRMNotConnected probe = entry;
    probe.Kind = 0;
    auto first = m_items.lower_bound(probe);
    auto last = first;
    while (last != m_items.end() && last->IntervalSet == entry.IntervalSet && last->SameAccount(entry))
        ++last;
    return {first, last};
}

void TVnRMNotConnectedList::Put(const TVnRMNotConnected& entry)
{
    // An equal entry (same kind) is replaced by the new one with its amounts.
    m_items.erase(entry);
    m_items.insert(entry);
    Changed();
}

void TVnRMNotConnectedList::RemoveKind(const TVnRMNotConnected& entry, quint8 kind)
{
    TVnRMNotConnected probe = entry;
    probe.Kind = kind;
    if (m_items.erase(probe) > 0)
        Changed();
}

void TVnRMNotConnectedList::JoinComplementary(const TVnRMNotConnected& entry)
{
    // Only the entries of the changed company account can join; the rest of the list was joined
    // before, so looking at that run alone gives what a pass over the whole list would.
    bool changed = true;
    while (changed) {
        changed = false;
        const auto [first, last] = AccountRun(entry);
        std::vector<TVnRMNotConnected> run(first, last);
        for (int later = int(run.size()) - 1; later > 0 && !changed; --later) {
            for (int earlier = later - 1; earlier >= 0; --earlier) {
                const int kind = JoinedKind(run[size_t(earlier)].Kind, run[size_t(later)].Kind);
                if (kind < 0)
                    continue;
                TVnRMNotConnected joined = run[size_t(earlier)];
                joined.Kind = quint8(kind);
                m_items.erase(run[size_t(later)]);
                m_items.erase(run[size_t(earlier)]);
                Put(joined);
                changed = true;
                break;
            }
        }
    }
}

void TVnRMNotConnectedList::Add(const TVnRMNotConnected& entry, TIntervalKinds kinds, double ib, double ub)
{
    if (!Accepts(entry))
        return;
    ToTree();
    if (std::fabs(ib) <= kNoAmount && std::fabs(ub) <= kNoAmount) {
        for (quint8 kind = 0; kind < kIntervalKindCount; ++kind) {
            if (kinds & IntervalKindBit(kind))
                RemoveKind(entry, kind);
        }
        return;
    }
    const size_t before = m_items.size();
    TVnRMNotConnected amounts = entry;
    amounts.IB = ib;
    amounts.UB = ub;
    for (quint8 kind = 0; kind < kIntervalKindCount; ++kind) {
        if (!(kinds & IntervalKindBit(kind)))
            continue;
        amounts.Kind = kind;
        if (HasKindSign(kind, ib, ub))
            Put(amounts);
        else
            RemoveKind(amounts, kind);
    }
    if (m_items.size() != before)
        JoinComplementary(entry);
}

namespace {

// Numbers the distinct company ids of a batch in the order first seen. The entries of one company
// come together and share the id's text, so most take the number of the one before them without a
// lookup; the id before is held, so that no other text can take its place in memory.
class CompanyIdNumbers
{
public:
    quint32 Number(const QString& id)
    {
        if (m_ids.empty() || id.constData() != m_lastId.constData() || id.size() != m_lastId.size()) {
            const auto it = m_numbers.constFind(id);
            if (it != m_numbers.constEnd()) {
                m_last = it.value();
            } else {
                m_last = quint32(m_ids.size());
                m_numbers.insert(id, m_last);
                m_ids.push_back(id);
            }
            m_lastId = id;
        }
        return m_last;
    }
    const QString& Id(quint32 number) const { return m_ids[number]; }
    size_t Count() const { return m_ids.size(); }
    // The number of an id named before; -1 for one never named.
    qint64 Find(const QString& id) const
    {
        const auto it = m_numbers.constFind(id);
        return it == m_numbers.constEnd() ? -1 : qint64(it.value());
    }
    // For each number, a rank that orders like its id (case-sensitive).
    std::vector<quint32> Ranks() const
    {
        std::vector<const QString*> ids(m_ids.size());
        for (size_t i = 0; i < ids.size(); ++i)
            ids[i] = &m_ids[i];
        return TVnRMNotConnectedList::IdRanks(ids);
    }

private:
    QHash<QString, quint32> m_numbers;
    std::vector<QString> m_ids;
    QString m_lastId;
    quint32 m_last = 0;
};

// For each add, a number that orders like its company id (case-sensitive), so that sorting the
// adds of a whole group compares numbers and not texts.
std::vector<int> CompanyRanks(const std::vector<TVnRMNotConnectedList::TPendingAdd>& adds)
{
    std::vector<int> ranks(adds.size());
    CompanyIdNumbers numbers;
    for (size_t i = 0; i < adds.size(); ++i)
        ranks[i] = int(numbers.Number(adds[i].Entry.CompanyId));
    const std::vector<quint32> rankOf = numbers.Ranks();
    for (int& rank : ranks)
        rank = int(rankOf[size_t(rank)]);
    return ranks;
}

// Sorts items with a 64-bit Key by it, a byte at a time from the lowest (stable in each step);
// the keys of a group's not-connected accounts share most bytes, whose steps are left out.
template <class Items, class KeyOf>
void SortByKey(Items& items, KeyOf keyOf)
{
    using Item = typename Items::value_type;
    if (items.empty())
        return;
    quint64 varying = 0;
    const quint64 first = keyOf(items.front());
    for (const Item& item : items)
        varying |= keyOf(item) ^ first;
    if (varying == 0)
        return;
    Items other(items.size(), items.get_allocator());
    for (int shift = 0; shift < 64; shift += 8) {
        if (((varying >> shift) & 0xFF) == 0)
            continue;
        std::array<size_t, 257> starts{};
        for (const Item& item : items)
            ++starts[((keyOf(item) >> shift) & 0xFF) + 1];
        for (size_t digit = 1; digit < starts.size(); ++digit)
            starts[digit] += starts[digit - 1];
        for (const Item& item : items)
            other[starts[(keyOf(item) >> shift) & 0xFF]++] = item;
        items.swap(other);
    }
}

template <class Items>
void SortByKey(Items& items)
{
    SortByKey(items, [](const typename Items::value_type& item) { return item.Key; });
}

} // namespace

std::vector<quint32> TVnRMNotConnectedList::IdRanks(const std::vector<const QString*>& ids)
{
    std::vector<quint32> byText(ids.size());
    for (size_t i = 0; i < byText.size(); ++i)
        byText[i] = quint32(i);
    std::sort(byText.begin(), byText.end(), [&](quint32 a, quint32 b) {
        return QString::compare(*ids[a], *ids[b], Qt::CaseSensitive) < 0;
    });
    std::vector<quint32> ranks(ids.size());
    for (size_t r = 1; r < byText.size(); ++r)
        ranks[byText[r]] = ranks[byText[r - 1]] + (*ids[byText[r - 1]] == *ids[byText[r]] ? 0 : 1);
    return ranks;
}

bool TVnRMNotConnectedList::Keeps(const TVnRMNotConnected& entry) const
{
    return Accepts(entry) && (std::fabs(entry.IB) > kNoAmount || std::fabs(entry.UB) > kNoAmount) &&
           HasKindSign(entry.Kind, entry.IB, entry.UB);
}

void TVnRMNotConnectedList::AddSorted(std::vector<TVnRMNotConnected>& entries)
{
    if (entries.empty())
        return;
    if (Count() > 0) {
        for (const TVnRMNotConnected& entry : entries)
            Add(entry, IntervalKindBit(entry.Kind), entry.IB, entry.UB);
        return;
    }
    m_sorted.swap(entries);
    entries.clear();
    Changed();
}

void TVnRMNotConnectedList::AddAll(std::vector<TPendingAdd>& adds)
{
    // An add can meet an earlier entry only of its own company account; with none in the list and
    // no two adds of one company account, each add is the single kept kind or nothing. (Entries in
    // the tree are not looked up: single changes came before, and single changes go on.)
    bool independent = m_items.empty() && adds.size() < (size_t(1) << 32);
    for (const TPendingAdd& add : adds) {
        const TIntervalKinds kinds = add.Kinds;
        independent = independent && kinds != 0 && (kinds & (kinds - 1)) == 0;
    }
    // The list's order (interval set, account number, company id, kind) as one number, with the
    // add it stands for; a company's adds all carry its interval set.
    struct Kept
    {
        quint64 Key;
        size_t Add;
    };
    std::vector<Kept> kept;
    if (independent) {
        const std::vector<int> ranks = CompanyRanks(adds);
        kept.reserve(adds.size());
        for (size_t i = 0; i < adds.size() && independent; ++i) {
            const TVnRMNotConnected& add = adds[i].Entry;
            const auto kind = quint64(std::countr_zero(unsigned(adds[i].Kinds)));
            independent = ranks[i] < (1 << 20) && kind < 16;
            kept.push_back({quint64(add.IntervalSet) << 56 | quint64(quint32(add.AccountNo) ^ 0x80000000u) << 24 |
                                quint64(ranks[i]) << 4 | kind,
                            i});
        }
        SortByKey(kept);
        // No two adds of one company account: they would stand together, differing in kind only.
        for (size_t j = 1; j < kept.size() && independent; ++j)
            independent = (kept[j - 1].Key >> 4) != (kept[j].Key >> 4);
        for (size_t j = 0; j < kept.size() && independent && !m_sorted.empty(); ++j) {
            independent = !SortedHoldsAccount(adds[kept[j].Add].Entry);
        }
    }
    if (!independent) {
        for (const TPendingAdd& add : adds)
            Add(add.Entry, add.Kinds, add.IB, add.UB);
        return;
    }
    // In list order the adds are read all over their vector: the ones a few places on are fetched
    // while this one is put in place.
    constexpr size_t kAhead = 8;
    // Into an empty list the entries go straight to their places; a list that holds some takes
    // them in one merge.
    std::vector<TVnRMNotConnected> fresh;
    std::vector<TVnRMNotConnected>& into = m_sorted.empty() ? m_sorted : fresh;
    into.reserve(kept.size());
    for (size_t j = 0; j < kept.size(); ++j) {
        if (j + kAhead < kept.size()) {
            const char* ahead = reinterpret_cast<const char*>(&adds[kept[j + kAhead].Add]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + sizeof(TPendingAdd) - 1);
        }
        TPendingAdd& add = adds[kept[j].Add];
        TVnRMNotConnected entry = std::move(add.Entry);
        entry.IB = add.IB;
        entry.UB = add.UB;
        entry.Kind = quint8(kept[j].Key & 0xF);
        if (Keeps(entry))
            into.push_back(std::move(entry));
    }
    if (!fresh.empty()) {
        // From the back, each place taking the larger of the two vectors' last entries not yet
        // placed; no two are equal, as no add meets an entry of its company account.
        size_t old = m_sorted.size();
        size_t added = fresh.size();
        m_sorted.resize(old + added);
        for (size_t at = old + added; added > 0;) {
            if (old > 0 && TVnRMNotConnected::Compare(fresh[added - 1], m_sorted[old - 1]) < 0)
                m_sorted[--at] = std::move(m_sorted[--old]);
            else
                m_sorted[--at] = std::move(fresh[--added]);
        }
    }
    if (!into.empty())
        Changed();
}

void TVnRMNotConnectedList::RemoveCompany(const QString& companyId)
{
    const auto ofCompany = [&](const TVnRMNotConnected& item) { return item.CompanyId == companyId; };
    if (std::erase_if(m_sorted, ofCompany) + std::erase_if(m_items, ofCompany) > 0)
        Changed();
}

std::vector<TVnRMNotConnected> TVnRMNotConnectedList::TakeAll()
{
    std::vector<TVnRMNotConnected> taken = std::move(m_sorted);
    taken.insert(taken.end(), m_items.begin(), m_items.end());
    Clear();
    return taken;
}

void TVnRMNotConnectedList::GroupLines(QStringList& lines) const
{
    lines.clear();
    QString line;
    const TVnRMNotConnected* previous = nullptr;
    int index = 0;
    ForEachItem([&](const TVnRMNotConnected& item) {
        if (previous && item.SameEntry(*previous)) {
            line += QLatin1Char(',') + QString::number(index);
        } else {
            if (previous)
                lines << line;
            line = QString::number(index);
        }
        previous = &item;
        ++index;
    });
    if (previous)
        lines << line;
}

// ---------------------------------------------------------------------------------------------
// TVnRMPosNeg

TVnRMPosNeg TVnRMPosNeg::Make(qint32 accountNo, bool positive, bool closing)
{
    TVnRMPosNeg e;
    e.AccountNo = accountNo;
    e.PositiveFlag = positive ? 1 : 0;
    e.ClosingFlag = closing ? 1 : 0;
    e.Kind = closing ? (positive ? ikPlusUB : ikMinusUB) : (positive ? ikPlusIB : ikMinusIB);
    return e;
}

int TVnRMPosNeg::Compare(const TVnRMPosNeg& a, const TVnRMPosNeg& b)
{
    if (int c = Cmp(a.IntervalSet, b.IntervalSet))
        return c;
    if (int c = Cmp(a.AccountNo, b.AccountNo))
        return c;
    if (int c = Cmp(a.ClosingFlag, b.ClosingFlag))
        return c;
    const int c = QString::compare(a.CompanyId, b.CompanyId, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QString TVnRMPosNeg::ToText() const
{
    const char* prefix = Kind < 7 ? kPosNegPrefix[Kind] : "";
    return QStringLiteral("%1<%2>%3%4")
        .arg(IntervalSet == 0 ? QLatin1Char('#') : QLatin1Char('$'))
        .arg(CompanyId, QLatin1String(prefix))
        .arg(AccountNo);
}

bool TVnRMPosNeg::FromText(const QString& text, TVnRMPosNeg& entry)
{
    const int close = int(text.indexOf(QLatin1Char('>'), 2));
    if (text.size() < 3 || close < 0)
        return false;
    entry = TVnRMPosNeg();
    entry.IntervalSet = text.startsWith(QLatin1Char('#')) ? 0 : 1;
    entry.CompanyId = text.mid(2, close - 2);
    QString rest = text.mid(close + 1);
    qint32 from = 0;
    qint32 to = 0;
    int kind = 0;
    try {
        ParseIntervalItem(rest, from, to, kind);
    } catch (const Exception&) {
        return false;
    }
    if (kind < ikPlusUB || kind > ikMinusIB)
        return false;
    const TVnRMPosNeg made = Make(from, kind == ikPlusUB || kind == ikPlusIB, kind <= ikMinusUB);
    entry.AccountNo = made.AccountNo;
    entry.Kind = made.Kind;
    entry.ClosingFlag = made.ClosingFlag;
    entry.PositiveFlag = made.PositiveFlag;
    return true;
}

// ---------------------------------------------------------------------------------------------
// TVnRMPosNegList

bool TVnRMPosNegList::IsExempt(quint8 rule, qint32 n)
{
    if (rule == 0) {
        return (n >= 170 && n <= 199) || (n >= 1700 && n <= 1999) || (n >= 17000 && n <= 19999)
               || (n >= 170000 && n <= 199999) || n == 1199 || n == 1290;
    }
    if ((n > 100 && n < 130) || (n > 1009 && n < 1300) || (n > 10099 && n < 13000) || (n > 100999 && n < 130000))
        return true;
    static const qint32 kSingles[] = {1319, 1329, 1339, 1349, 1359, 1389, 1390, 1409, 1419, 1429, 1449, 1459,
                                      1469, 1479, 1490, 1519, 1529, 1569, 1579, 1590, 1690, 1890};
    if (n < kSingles[0] || n > 2439)
        return false;
    return std::binary_search(std::begin(kSingles), std::end(kSingles), n) || n >= 2430;
}

// The company ids and texts of the entries, each kept once and named by its number: equal texts
// share one number, so an entry's company is found by its number alone.
struct TVnRMPosNegList::Tables
{
    CompanyIdNumbers Companies;
    CompanyIdNumbers Texts;
};

TVnRMPosNegList::TVnRMPosNegList() : m_items(TLargePageResource::Instance()), m_tables(std::make_unique<Tables>()) {}
TVnRMPosNegList::~TVnRMPosNegList() = default;

void TVnRMPosNegList::Clear()
{
    m_pending.reset();
    // The entries' room stays for the next placement: it is in memory already.
    m_items.clear();
    m_tables = std::make_unique<Tables>();
}

TVnRMPosNeg TVnRMPosNegList::EntryOf(const Kept& kept) const
{
    TVnRMPosNeg entry;
    entry.AccountNo = kept.AccountNo;
    entry.Kind = kept.Kind;
    entry.ClosingFlag = (kept.Flags & kClosing) ? 1 : 0;
    entry.PositiveFlag = (kept.Flags & kPositive) ? 1 : 0;
    entry.IntervalSet = kept.IntervalSet;
    entry.CompanyId = m_tables->Companies.Id(kept.Company);
    entry.Text = m_tables->Texts.Id(kept.Text);
    return entry;
}

auto TVnRMPosNegList::KeptOf(const TVnRMPosNeg& fields, const QString& companyId, const QString& text, bool put) -> Kept
{
    Kept kept{};
    kept.AccountNo = fields.AccountNo;
    kept.Company = m_tables->Companies.Number(companyId);
    kept.Text = put ? m_tables->Texts.Number(text) : 0;
    kept.IntervalSet = fields.IntervalSet;
    kept.Kind = fields.Kind;
    kept.Flags = quint8((fields.ClosingFlag ? kClosing : 0) | (fields.PositiveFlag ? kPositive : 0));
    kept.Put = put ? 1 : 0;
    return kept;
}

void TVnRMPosNegList::Put(const TVnRMPosNeg& entry)
{
    EnterPending();
    // An entry read has no empty text: the tables name an empty one too, as any other.
    const Kept kept = KeptOf(entry, entry.CompanyId, entry.Text, true);
    // TVnRMPosNeg::Compare on what the list keeps.
    const auto less = [this](const Kept& a, const Kept& b) {
        if (int c = Cmp(a.IntervalSet, b.IntervalSet))
            return c < 0;
        if (int c = Cmp(a.AccountNo, b.AccountNo))
            return c < 0;
        if (int c = Cmp(a.Flags & kClosing, b.Flags & kClosing))
            return c < 0;
        return a.Company != b.Company &&
               QString::compare(m_tables->Companies.Id(a.Company), m_tables->Companies.Id(b.Company), Qt::CaseSensitive) < 0;
    };
    if (m_items.empty() || less(m_items.back(), kept)) {
        m_items.push_back(kept);
        return;
    }
    const auto at = std::lower_bound(m_items.begin(), m_items.end(), kept, less);
    if (at != m_items.end() && !less(kept, *at))
        *at = kept;
    else
        m_items.insert(at, kept);
}

void TVnRMPosNegList::BeginBatch(size_t expected)
{
    if (m_batchDepth++ == 0)
        m_expectedUpdates = expected;
}

auto TVnRMPosNegList::SortUpdates(Kept* updates, Kept* spare, size_t count, quint32* keys) const -> Kept*
{
    if (count < 2)
        return updates;
    const std::vector<quint32> ranks = m_tables->Companies.Ranks();
    // The order of TVnRMPosNeg::Compare as one number of as few bits as these updates need:
    // interval set and account number from the lowest, closing flag, the rank of the company's
    // id. A large group's updates then sort in two passes of a digit of ten or eleven bits.
    quint8 lowSet = updates[0].IntervalSet;
    quint8 highSet = lowSet;
    qint32 lowNo = updates[0].AccountNo;
    qint32 highNo = lowNo;
    for (const Kept* update = updates; update != updates + count; ++update) {
        lowSet = std::min(lowSet, update->IntervalSet);
        highSet = std::max(highSet, update->IntervalSet);
        lowNo = std::min(lowNo, update->AccountNo);
        highNo = std::max(highNo, update->AccountNo);
    }
    const int setBits = std::bit_width(unsigned(highSet - lowSet));
    const int noBits = std::bit_width(quint32(highNo) - quint32(lowNo));
    const int rankBits = std::bit_width(quint64(ranks.size() - 1));
    const int bits = setBits + noBits + 1 + rankBits;
    if (bits > 64 || count > std::numeric_limits<quint32>::max()) {
        // Past what one number holds: by comparing, keeping the order of the updates of one entry.
        std::stable_sort(updates, updates + count, [&](const Kept& x, const Kept& y) {
            return std::tuple(x.IntervalSet, x.AccountNo, x.Flags & kClosing, ranks[x.Company]) <
                   std::tuple(y.IntervalSet, y.AccountNo, y.Flags & kClosing, ranks[y.Company]);
        });
        return updates;
    }
    const auto keyOf = [&](const Kept& update) {
        const quint64 place = quint64(update.IntervalSet - lowSet) << noBits | (quint32(update.AccountNo) - quint32(lowNo));
        return (place << 1 | quint64(update.Flags & kClosing)) << rankBits | ranks[update.Company];
    };
    // From the lowest digit, each pass stable; the counts of every digit are taken in one pass.
    const int passes = (bits + 10) / 11;
    const int digitBits = (bits + passes - 1) / passes;
    const quint64 digitMask = (quint64(1) << digitBits) - 1;
    // Two digits' counts (up to 22 bits, a large group's updates) on the stack: fresh memory
    // from the heap costs a page fault.
    std::array<quint32, 2 << 11> near{};
    std::vector<quint32> far;
    quint32* counts = near.data();
    if ((size_t(passes) << digitBits) > near.size()) {
        far.resize(size_t(passes) << digitBits);
        counts = far.data();
    }
    // A key of up to 32 bits (a large group's) is worked out once, in the count pass, and moves
    // with its update from pass to pass; a longer one is worked out again in each pass.
    const bool keysKept = keys && bits <= 32;
    quint32* fromKeys = keys;
    quint32* toKeys = keys ? keys + count : nullptr;
    if (keysKept && passes == 2) {
        // A large group's two digits, counted without a loop over the passes.
        quint32* high = counts + (size_t(1) << digitBits);
        for (size_t j = 0; j < count; ++j) {
            const quint32 key = quint32(keyOf(updates[j]));
            fromKeys[j] = key;
            ++counts[key & digitMask];
            ++high[key >> digitBits];
        }
    } else if (keysKept) {
        for (size_t j = 0; j < count; ++j) {
            quint32 key = quint32(keyOf(updates[j]));
            fromKeys[j] = key;
            for (int pass = 0; pass < passes; ++pass, key >>= digitBits)
                ++counts[(size_t(pass) << digitBits) + size_t(key & digitMask)];
        }
    } else {
        for (const Kept* update = updates; update != updates + count; ++update) {
            quint64 key = keyOf(*update);
            for (int pass = 0; pass < passes; ++pass, key >>= digitBits)
                ++counts[(size_t(pass) << digitBits) + size_t(key & digitMask)];
        }
    }
    Kept* from = updates;
    Kept* to = spare;
    for (int pass = 0; pass < passes; ++pass) {
        quint32* starts = counts + (size_t(pass) << digitBits);
        const int shift = pass * digitBits;
        const quint64 firstKey = keysKept ? fromKeys[0] : keyOf(*from);
        if (starts[(firstKey >> shift) & digitMask] == count)
            continue; // one digit for all
        quint32 start = 0;
        for (size_t digit = 0; digit <= digitMask; ++digit)
            start += std::exchange(starts[digit], start);
        if (keysKept) {
            for (size_t j = 0; j < count; ++j) {
                const quint32 key = fromKeys[j];
                const quint32 at = starts[(key >> shift) & digitMask]++;
                to[at] = from[j];
                toKeys[at] = key;
            }
            std::swap(fromKeys, toKeys);
        } else {
            for (const Kept* update = from; update != from + count; ++update)
                to[starts[(keyOf(*update) >> shift) & digitMask]++] = *update;
        }
        std::swap(from, to);
    }
    return from;
}

void TVnRMPosNegList::EnterPendingUpdates() const
{
    const std::unique_ptr<Pending> pending = std::move(m_pending);
    KeptVector& room = pending->Updates;
    const size_t first = pending->First;
    const size_t count = room.size() - first;
    // Sorted in the room a batch reserved past its updates where there is enough, which is
    // already in memory on the same large page; else in room of its own. Behind the sort's
    // second half, two keys of 32 bits per update (half an update's room).
    const size_t sortRoom = count + (count + 1) / 2;
    KeptVector ownRoom(room.get_allocator());
    Kept* spare = nullptr;
    if (room.capacity() - room.size() >= sortRoom) {
        room.resize(room.size() + sortRoom);
        spare = room.data() + first + count;
    } else {
        ownRoom.resize(sortRoom);
        spare = ownRoom.data();
    }
    const Kept* updates = SortUpdates(room.data() + first, spare, count, reinterpret_cast<quint32*>(spare + count));
    // One entry: equal fields of the order (equal ids have one number).
    const auto same = [](const Kept& a, const Kept& b) {
        return a.IntervalSet == b.IntervalSet && a.AccountNo == b.AccountNo &&
               (a.Flags & kClosing) == (b.Flags & kClosing) && a.Company == b.Company;
    };
    // Of the updates of one entry only the last counts, and it counts where it puts the entry.
    const auto isLast = [&](size_t j) { return j + 1 == count || !same(updates[j], updates[j + 1]); };
    if (m_items.empty()) {
        // Into an empty list the updates that count become the entries at the front of the
        // room, behind the updates still to be read.
        size_t kept = 0;
        for (size_t j = 0; j < count; ++j) {
            if (isLast(j) && updates[j].Put)
                room[kept++] = updates[j];
        }
        room.resize(kept);
        m_items.swap(room);
        return;
    }
    // Merged: the entries before each update stay, an equal entry is replaced or removed.
    const std::vector<quint32> ranks = m_tables->Companies.Ranks();
    const auto less = [&](const Kept& a, const Kept& b) {
        return std::tuple(a.IntervalSet, a.AccountNo, a.Flags & kClosing, ranks[a.Company]) <
               std::tuple(b.IntervalSet, b.AccountNo, b.Flags & kClosing, ranks[b.Company]);
    };
    KeptVector merged(m_items.get_allocator());
    merged.reserve(m_items.size() + count);
    size_t at = 0;
    for (size_t j = 0; j < count; ++j) {
        if (!isLast(j))
            continue;
        const Kept& update = updates[j];
        while (at < m_items.size() && less(m_items[at], update))
            merged.push_back(m_items[at++]);
        if (at < m_items.size() && same(m_items[at], update))
            ++at;
        if (update.Put)
            merged.push_back(update);
    }
    merged.insert(merged.end(), m_items.begin() + std::ptrdiff_t(at), m_items.end());
    m_items.swap(merged);
}

TVnRMPosNeg TVnRMPosNegList::Items(int index) const
{
    EnterPending();
    return EntryOf(m_items.at(size_t(index)));
}

void TVnRMPosNegList::GroupLines(QStringList& lines) const
{
    EnterPending();
    lines.clear();
    const Kept* previous = nullptr;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Kept& item = m_items[i];
        if (previous && previous->IntervalSet == item.IntervalSet && previous->AccountNo == item.AccountNo &&
            previous->Kind == item.Kind)
            lines.last() += u',' + QString::number(i);
        else
            lines << QString::number(i);
        previous = &item;
    }
}

bool TVnRMPosNegList::MayRemove(bool closing) const
{
    // Removing what no update put from a list that held nothing changes nothing.
    return !m_items.empty() || (m_pending && m_pending->AnyPut[closing]);
}


TVnRMPosNegList::Pending& TVnRMPosNegList::OpenPending()
{
    m_pending = std::make_unique<Pending>(m_items.get_allocator().resource());
    // Only a batch says how many will come; single updates are few. An empty list lends
    // the room its entries had, which is in memory already.
    if (m_batchDepth > 0) {
        Pending& pending = *m_pending;
        if (m_items.empty()) {
            pending.Updates.swap(m_items);
            if (m_expectedUpdates > 0) {
                // About four bits per update: a removal of an entry never put is gathered
                // only where the bit of one put is set (a few in a hundred).
                const size_t bits = std::clamp(std::bit_ceil(4 * std::min(m_expectedUpdates, size_t(1) << 20)),
                                               size_t(1024), size_t(1) << 20);
                pending.First = bits / (8 * sizeof(Kept));
                pending.Shift = 64 - std::countr_zero(bits);
            }
        }
        // Room for the expected updates; a batch gathers fewer than half of them where it passes
        // over removals, and the room past them is where they are sorted.
        pending.Updates.reserve(pending.First + m_expectedUpdates);
        if (pending.First > 0) {
            pending.Updates.resize(pending.First);
            std::memset(pending.Bits(), 0, pending.First * sizeof(Kept));
        }
    }
    return *m_pending;
}

quint32 TVnRMPosNegList::BatchCompany(const QString& companyId)
{
    return m_tables->Companies.Number(companyId);
}

quint32 TVnRMPosNegList::BatchText(const QString& text)
{
    return m_tables->Texts.Number(text);
}

void TVnRMPosNegList::UpdatePosNeg(const TVnRMPosNeg& entry, quint8 rule, bool flag, double amount)
{
    if (IsExempt(rule, entry.AccountNo))
        return;
    const bool put = !RemovesEntry(flag, amount);
    if (put || MayRemove(entry.ClosingFlag != 0))
        GatherKept(KeptOf(entry, entry.CompanyId, entry.Text, put));
}

void TVnRMPosNegList::UpdatePosNeg(qint32 accountNo, bool positive, bool closing, quint8 intervalSet, quint8 rule,
                                   const QString& companyId, const QString& text, bool flag, double amount)
{
    if (IsExempt(rule, accountNo))
        return;
    TVnRMPosNeg entry = TVnRMPosNeg::Make(accountNo, positive, closing);
    entry.IntervalSet = intervalSet;
    const bool put = !RemovesEntry(flag, amount);
    if (put || MayRemove(closing))
        GatherKept(KeptOf(entry, companyId, text, put));
}

void TVnRMPosNegList::RemoveMatching(const TVnRMPosNeg& probe)
{
    EnterPending();
    const qint64 company = m_tables->Companies.Find(probe.CompanyId);
    if (company < 0)
        return;
    std::erase_if(m_items, [&](const Kept& item) {
        return item.Company == quint32(company) && item.AccountNo == probe.AccountNo &&
               (probe.Kind == item.Kind || probe.Kind == 0);
    });
}

void TVnRMPosNegList::RemoveCompany(const QString& companyId)
{
    EnterPending();
    const qint64 company = m_tables->Companies.Find(companyId);
    if (company >= 0)
        std::erase_if(m_items, [&](const Kept& item) { return item.Company == quint32(company); });
}

QString TVnRMPosNegList::Text() const
{
    EnterPending();
    QStringList parts;
    parts.reserve(qsizetype(m_items.size()));
    for (const Kept& item : m_items)
        parts << EntryOf(item).ToText();
    return parts.join(QLatin1Char(','));
}

void TVnRMPosNegList::SetText(const QString& text)
{
    Clear();
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        TVnRMPosNeg entry;
        if (TVnRMPosNeg::FromText(part.trimmed(), entry))
            Put(entry);
    }
}
