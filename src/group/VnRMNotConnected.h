#pragma once

#include "group/AccountIntervals.h"
#include "group/CompanyRowPool.h"

#include <QString>
#include <QStringList>
#include <cmath>
#include <memory>
#include <memory_resource>
#include <new>
#include <set>
#include <utility>
#include <vector>

// An account of one company that found no row of a layout, or no row for the sign of its
// balance. Kind is the interval kind on whose side it found none (0: it found no row at all).
struct TVnRMNotConnected
{
    // Texts and amounts first, the small fields packed behind: a large group has tens of
    // thousands of entries.
    QString AccountName;
    QString CompanyId;
    double IB = 0;
    double UB = 0;
    qint32 AccountNo = 0;
    quint8 Kind = 0;
    quint8 IntervalSet = 0;
    quint8 AccountClass = 0;

    // Order of the list: interval set, account number, company id (case-sensitive), kind.
    static int Compare(const TVnRMNotConnected& a, const TVnRMNotConnected& b);
    // The same entry: the same account (of any company) through the same kind.
    bool SameEntry(const TVnRMNotConnected& other) const
    {
        return IntervalSet == other.IntervalSet && AccountNo == other.AccountNo && Kind == other.Kind;
    }
    // The same account of the same company.
    bool SameAccount(const TVnRMNotConnected& other) const
    {
        return AccountNo == other.AccountNo && CompanyId == other.CompanyId;
    }
};

// The not-connected accounts of a layout, sorted and owning. Accepts only entries of the layout's
// account class.
//
// The entries stand in one of two forms. Entered together (AddAll) they are kept in a vector in
// list order: made in one pass, with no block of memory each, and a company placed again is merged
// in. The first single change (Add) moves them into a balanced tree, where each change costs a
// logarithmic step; the index view the editors read of the tree is rebuilt after a change.
class TVnRMNotConnectedList
{
public:
    explicit TVnRMNotConnectedList(quint8 accountClass) : m_accountClass(accountClass) {}
    TVnRMNotConnectedList(const TVnRMNotConnectedList&) = delete;
    TVnRMNotConnectedList& operator=(const TVnRMNotConnectedList&) = delete;

    bool Accepts(const TVnRMNotConnected& entry) const { return entry.AccountClass == m_accountClass; }
    // Whether Add would record the entry of its own kind with its amounts into a list that holds
    // nothing of its company account.
    bool Keeps(const TVnRMNotConnected& entry) const;
    // For each company id, its place in the list's order of ids (equal ids share one).
    static std::vector<quint32> IdRanks(const std::vector<const QString*>& ids);
    // Records Entry for every kind in Kinds with the amounts IB and UB (kinds whose sign the
    // amounts do not have remove that kind's entries instead); complementary kinds of one company
    // account are then joined ("+" and "-" make kind 0).
    void Add(const TVnRMNotConnected& entry, TIntervalKinds kinds, double ib, double ub);
    // One Add, gathered to be entered with others.
    struct TPendingAdd
    {
        TVnRMNotConnected Entry;
        TIntervalKinds Kinds = 0;
        double IB = 0;
        double UB = 0;
    };
    // Enters the adds as Add would one by one, in their order. Adds of different company accounts,
    // none of them in the list yet, are sorted once and put in place together.
    void AddAll(std::vector<TPendingAdd>& adds);
    // Enters entries already in list order, each of its own kind with its amounts, no two of one
    // company account and each one the list keeps: an empty list takes them as they stand, any
    // other as Add would one by one.
    void AddSorted(std::vector<TVnRMNotConnected>& entries);
    void RemoveCompany(const QString& companyId);
    void Clear();
    // Takes every entry out of the list, in list order.
    std::vector<TVnRMNotConnected> TakeAll();

    int Count() const { return int(m_sorted.size() + m_items.size()); }
    const TVnRMNotConnected& Items(int index) const;
    // One line per run of the same entry (the same account of several companies): their indexes
    // joined by ",".
    void GroupLines(QStringList& lines) const;

private:
    struct Less
    {
        bool operator()(const TVnRMNotConnected& a, const TVnRMNotConnected& b) const
        {
            return TVnRMNotConnected::Compare(a, b) < 0;
        }
    };
    using Items_t = std::pmr::set<TVnRMNotConnected, Less>;

    // Whether the vector holds an entry of the entry's company account.
    bool SortedHoldsAccount(const TVnRMNotConnected& entry) const;
    // Moves the vector's entries into the tree.
    void ToTree();
    template <class F>
    void ForEachItem(F&& f) const
    {
        for (const TVnRMNotConnected& item : m_sorted)
            f(item);
        for (const TVnRMNotConnected& item : m_items)
            f(item);
    }
    // The entries of the same company account as Entry: they differ in kind only.
    std::pair<Items_t::iterator, Items_t::iterator> AccountRun(const TVnRMNotConnected& entry);
    void Put(const TVnRMNotConnected& entry);
    void RemoveKind(const TVnRMNotConnected& entry, quint8 kind);
    void JoinComplementary(const TVnRMNotConnected& entry);
    void Changed() { m_view.clear(); }

    quint8 m_accountClass;
    // The entries in list order, while they were only entered together; then m_items is empty.
    std::vector<TVnRMNotConnected> m_sorted;
    // The entries' nodes, tens of thousands for a large group, come from a pool of their own:
    // taken and given back without a call to the system allocator each.
    std::pmr::unsynchronized_pool_resource m_nodes;
    Items_t m_items{&m_nodes};
    mutable std::vector<const TVnRMNotConnected*> m_view;
};

// An account of one company allowed on the side of its balance's opposite sign (balance sheet).
struct TVnRMPosNeg
{
    // The small fields packed in front of the texts: a large group keeps tens of thousands of
    // entries side by side.
    qint32 AccountNo = 0;
    quint8 Kind = 3;        // 3 "+U", 4 "-U", 5 "+I", 6 "-I"
    quint8 ClosingFlag = 1; // 1 for the closing amount (kinds 3, 4)
    quint8 PositiveFlag = 1;
    quint8 IntervalSet = 1;
    QString Text;
    QString CompanyId;

    static TVnRMPosNeg Make(qint32 accountNo, bool positive, bool closing);
    // Order: interval set, account number, closing flag, company id.
    static int Compare(const TVnRMPosNeg& a, const TVnRMPosNeg& b);
    // A probe of the same company account matches when its kind is this kind or 0.
    bool Matches(const TVnRMPosNeg& probe) const
    {
        return probe.CompanyId == CompanyId && probe.AccountNo == AccountNo && (probe.Kind == Kind || probe.Kind == 0);
    }
    // "$<A1>+U1930": "#" for interval set 0, "$" for set 1.
    QString ToText() const;
    static bool FromText(const QString& text, TVnRMPosNeg& entry);
};

// The positive/negative list of the balance sheet, sorted and owning.
class TVnRMPosNegList
{
public:
    // Accounts for which no entry is kept, by the rule of the company's chart
    // (PosNegRuleOfChart): 0 the older BAS chart's, 1 the current BAS and the Norwegian chart's.
    static bool IsExempt(quint8 rule, qint32 accountNo);

    // Updates are gathered and entered together when the list is next read (or an outermost
    // batch closes), with the result entering them one by one gives. Rule: the exemptions of the
    // entry's company.
    void UpdatePosNeg(const TVnRMPosNeg& entry, quint8 rule, bool flag, double amount);
    // The same for the entry TVnRMPosNeg::Make makes of the account, with the interval set,
    // company id and text: made only where it is entered at once.
    void UpdatePosNeg(qint32 accountNo, bool positive, bool closing, quint8 intervalSet, quint8 rule,
                      const QString& companyId, const QString& text, bool flag, double amount);
    // A batch that offers many updates of a few companies and texts names each once and offers
    // its updates by those numbers, which hold until the batch's updates are entered; the
    // account is one IsExempt does not exempt for the company.
    quint32 BatchCompany(const QString& companyId);
    quint32 BatchText(const QString& text);
    // Inline: a placement of a large group offers two per company account, most of them
    // removals that change nothing.
    inline void UpdatePosNeg(qint32 accountNo, bool positive, bool closing, quint8 intervalSet, quint32 batchCompany,
                             quint32 batchText, bool flag, double amount);
    void RemoveMatching(const TVnRMPosNeg& probe);
    void RemoveCompany(const QString& companyId);
    TVnRMPosNegList();
    ~TVnRMPosNegList();
    void Clear();
    int Count() const
    {
        EnterPending();
        return int(m_items.size());
    }
    // The entry at Index, made of what the list keeps of it.
    TVnRMPosNeg Items(int index) const;
    // One line per run of entries of one account through one kind (the account of several
    // companies): their indexes joined by ",".
    void GroupLines(QStringList& lines) const;

    // A batch enters the updates gathered when its outermost level closes: of the updates of one
    // entry, only the last counts. A placement of a large group offers each company's amount of
    // each account, most into an empty list. Expected: about how many updates will come.
    void BeginBatch(size_t expected = 0);
    void EndBatch()
    {
        if (--m_batchDepth == 0)
            EnterPending();
    }

    // The entries' texts joined by ","; reading replaces the list (unreadable items are skipped).
    QString Text() const;
    void SetText(const QString& text);

private:
    // An entry as the list keeps it, and an update as a batch gathers it: the company id and the
    // text are named by their number in the list's tables (a large group's tens of thousands of
    // entries share a few hundred of each), so entries lie 16 bytes apart and hold no text.
    struct Kept
    {
        // No defaults: made as Kept{} where a value is meant, the room a batch sorts in is left
        // as it is until written.
        qint32 AccountNo;
        quint32 Company;
        quint32 Text;
        quint8 IntervalSet;
        quint8 Kind;
        quint8 Flags; // kClosing, kPositive
        quint8 Put;   // an update that puts the entry (not one that removes it)
    };
    static constexpr quint8 kClosing = 1;
    static constexpr quint8 kPositive = 2;
    // Large-page memory from half a large page on: a large group's entries would otherwise cost
    // a page fault per 4 KB. The buffer a batch gathers and sorts in becomes the entries; growing
    // it leaves the new room unwritten.
    template <class T>
    struct RoomAllocator : std::pmr::polymorphic_allocator<T>
    {
        using std::pmr::polymorphic_allocator<T>::polymorphic_allocator;
        template <class U>
        struct rebind
        {
            using other = RoomAllocator<U>;
        };
        template <class U>
        void construct(U* at) noexcept
        {
            ::new (static_cast<void*>(at)) U;
        }
        template <class U, class... Args>
        void construct(U* at, Args&&... args)
        {
            ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
        }
    };
    using KeptVector = std::vector<Kept, RoomAllocator<Kept>>;
    struct Tables;
    struct Pending;

    TVnRMPosNeg EntryOf(const Kept& kept) const;
    // The entry's fields with its company id and text named in the tables.
    Kept KeptOf(const TVnRMPosNeg& fields, const QString& companyId, const QString& text, bool put);
    // An entry read from a text goes to its place (texts are written in list order: mostly at
    // the end).
    void Put(const TVnRMPosNeg& entry);
    void EnterPending() const
    {
        if (m_pending)
            EnterPendingUpdates();
    }
    // The last update of each entry, sorted once and merged into the list in one pass.
    void EnterPendingUpdates() const;
    // Sorts the Count updates at Updates into list order, the updates of one entry in the order
    // they came, with room for as many at Spare and for twice as many keys at Keys; gives where
    // they stand sorted (one of the two).
    Kept* SortUpdates(Kept* updates, Kept* spare, size_t count, quint32* keys) const;
    // Gathers an update of a batch (nothing for a removal that cannot change anything); inline
    // where the updates are offered.
    [[gnu::always_inline]] inline void GatherKept(const Kept& update);
    // Whether an update that removes the entry could change anything.
    bool MayRemove(bool closing) const;
    // Opens the gathering of updates (none is open).
    Pending& OpenPending();
    static bool RemovesEntry(bool flag, double amount)
    {
        return std::fabs(amount) < 0.00000001 || (amount >= 0 && flag) || (amount <= 0 && !flag);
    }

    // The entries in list order (TVnRMPosNeg::Compare), side by side: read by index, and a
    // placement's updates are merged in with one pass instead of a search and a node each.
    // Updates gathered are entered on first use, also by the reading members.
    mutable KeptVector m_items;
    // The company ids and texts the entries and the gathered updates name.
    std::unique_ptr<Tables> m_tables;
    mutable std::unique_ptr<Pending> m_pending;
    size_t m_expectedUpdates = 0;
    int m_batchDepth = 0;
};

// The updates of a batch not entered yet, in the entries' form, in the order they came.
struct TVnRMPosNegList::Pending
{
    explicit Pending(std::pmr::memory_resource* memory) : Updates(memory) {}
    // The updates from First on. A batch into a list that holds nothing keeps a bit per hash of
    // the entries it puts in front of them (in room the entries take in the end): a removal of
    // an entry whose bit is clear finds nothing and is not gathered. A placement offers about as
    // many removals as puts, nearly all of entries it never put.
    KeptVector Updates;
    size_t First = 0;
    int Shift = 0; // 64 less the bits' number of bits; 0 without bits
    // Whether an entry was put, by closing flag: until then a removal finds nothing in a list
    // that held nothing.
    bool AnyPut[2] = {};

    size_t Bit(const Kept& update) const
    {
        const quint64 entry = quint64(quint32(update.AccountNo)) << 32 ^ quint64(update.Company) << 9 ^
                              quint64(update.IntervalSet) << 1 ^ quint64(update.Flags & kClosing);
        return size_t((entry * 0x9E3779B97F4A7C15ull) >> Shift);
    }
    unsigned char* Bits() { return reinterpret_cast<unsigned char*>(Updates.data()); }
    const unsigned char* Bits() const { return reinterpret_cast<const unsigned char*>(Updates.data()); }
    void MarkPut(const Kept& update)
    {
        const size_t bit = Bit(update);
        Bits()[bit >> 3] |= static_cast<unsigned char>(1u << (bit & 7));
    }
    bool MayHavePut(const Kept& update) const
    {
        if (!AnyPut[(update.Flags & kClosing) ? 1 : 0])
            return false;
        if (Shift == 0)
            return true;
        const size_t bit = Bit(update);
        return (Bits()[bit >> 3] >> (bit & 7)) & 1u;
    }
};

void TVnRMPosNegList::GatherKept(const Kept& update)
{
    // A placement offers hundreds of thousands of updates: the test of a removal and the
    // gathering stand together here, the gathering opened only once.
    Pending* pending = m_pending.get();
    if (!update.Put && m_items.empty() && !(pending && pending->MayHavePut(update)))
        return;
    if (!pending)
        pending = &OpenPending();
    pending->Updates.push_back(update);
    if (update.Put) {
        pending->AnyPut[(update.Flags & kClosing) ? 1 : 0] = true;
        if (pending->Shift != 0)
            pending->MarkPut(update);
    }
}

void TVnRMPosNegList::UpdatePosNeg(qint32 accountNo, bool positive, bool closing, quint8 intervalSet,
                                   quint32 batchCompany, quint32 batchText, bool flag, double amount)
{
    // The fields TVnRMPosNeg::Make gives, without making an entry.
    static constexpr quint8 kKinds[2][2] = {{ikMinusIB, ikPlusIB}, {ikMinusUB, ikPlusUB}};
    const bool put = !RemovesEntry(flag, amount);
    GatherKept({.AccountNo = accountNo,
                .Company = batchCompany,
                .Text = put ? batchText : 0,
                .IntervalSet = intervalSet,
                .Kind = kKinds[closing][positive],
                .Flags = quint8((closing ? kClosing : 0) | (positive ? kPositive : 0)),
                .Put = quint8(put ? 1 : 0)});
}
