// Placing a whole group into an empty placement, with the result PlaceCompany gives placing its
// companies one after another.
//
// An account row's records depend only on the accounts of its own number, taken in company order.
// So the group is placed a stretch of numbers at a time, and in each stretch company after company:
// every account row still takes its accounts in company order, while the account rows of the
// stretch are at hand as drafts (records, captions, kinds) and each company's accounts are read in
// one run. A stretch's drafts get their records in one block each when it is done. The rows are made,
// counted, indexed and reported at the end, in the order placing the companies one after another
// makes them. Nothing of the layout changes before that end, so a group the drafts cannot place as
// the general path would (see PlaceAllInBulk) is left to it untouched.

#include "group/VnRowManager.h"

#include "group/CurrencyWarnings.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "group/PlacementRules.h"
#include "group/SortedAccountList.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <new>

class TVnRowManager::BulkPlacement
{
public:
    explicit BulkPlacement(TVnRowManager& layout)
        : m_layout(layout), m_root(layout.m_root), m_class(layout.m_layoutClass), m_noNumberCaption(GroupMessageText(297)),
          m_recordsVisible(layout.m_showLevelState == slsEverything), m_watching(layout.WatchesCompanyAmounts()),
          m_prefetchNames(placement::FetchesNames(layout.m_root))
    {
    }

    // Places the companies onto drafts; false when the general path must do it.
    bool Gather(const std::vector<const TJuridicalPerson*>& companies);
    // Makes the account rows of the drafts and enters what placing them reported.
    void Commit();

private:
    static constexpr qint64 kNoMore = std::numeric_limits<qint64>::min();

    // An account row as placement builds it: where it goes, what it shows, its records.
    struct Draft
    {
        TRMRow* Parent = nullptr;
        qint32 Number = 0;
        quint8 Set = 0;
        quint8 Class = 0;
        TIntervalKinds Kinds = 0;
        quint16 LastCompany = 0; // the placed company of the last record
        qint32 LastIndex = -1;   // its company index, the highest of the draft
        const QString* Caption = nullptr;
        // When placing the companies one after another would make the row: company, account
        // and take, as one number.
        quint64 Made = 0;
        qint32 OfNumber = -1; // the next draft of the number (on another row or for another set)
        qint32 At = -1;       // its records' place among the stretch's
        TCompanyRecords Records;
        // The draft's last caption (its text), and a record naming it, copied for each company
        // whose account of that name adds one.
        const QChar* LastCaption = nullptr;
        qsizetype LastCaptionSize = -1;
        TCompanyAmount NamingLast;
    };
    // The drafts in chunks that never move, beside the records (TakeSmall): a vector grown by
    // copies would first touch twice their memory.
    class Drafts
    {
    public:
        Drafts() = default;
        Drafts(const Drafts&) = delete;
        Drafts& operator=(const Drafts&) = delete;
        ~Drafts()
        {
            for (size_t i = 0; i < m_size; ++i)
                (*this)[i].~Draft();
            for (Draft* chunk : m_chunks)
                TCompanyRecordMemory::Instance()->GiveSmall(chunk, kChunk * sizeof(Draft));
        }
        Draft& operator[](size_t index) { return m_chunks[index / kChunk][index % kChunk]; }
        const Draft& operator[](size_t index) const { return m_chunks[index / kChunk][index % kChunk]; }
        size_t size() const { return m_size; }
        Draft& emplace_back()
        {
            if (m_size == m_chunks.size() * kChunk) {
                m_chunks.reserve(m_chunks.size() + 1);
                m_chunks.push_back(static_cast<Draft*>(TCompanyRecordMemory::Instance()->TakeSmall(kChunk * sizeof(Draft))));
            }
            Draft* made = ::new (static_cast<void*>(&(*this)[m_size])) Draft;
            ++m_size;
            return *made;
        }

    private:
        static constexpr size_t kChunk = 64;
        std::vector<Draft*> m_chunks;
        size_t m_size = 0;
    };
    // A record's amount as it was set, for a layout that watches every change (Row: the draft).
    using Change = TPlacedAmount;
    struct Company
    {
        PlacingCompany Placing;
        quint32 IdRank = 0; // its id's place among the group's ids (equal ids share one)
        bool AsItStands[kRateOwn + 1] = {};
        // The same for an account's key: also false where the company's accounts belong to
        // another document than the layout.
        bool KeyStands[kRateOwn + 1] = {};
        std::vector<TCurrencyProblem> Problems; // of its accounts that could not be translated
    };

    // Where a company's accounts are placed, from the last down; kept apart from the companies, as
    // every number looks at every company's.
    struct Cursor
    {
        const TSortedAccountList* Accounts = nullptr;
        const TAccountKey* Keys = nullptr;      // theirs
        const TAccountClass* Account = nullptr; // placed next
        int Next = -1;                          // its place
    };
    // The company's account at the cursor's place or the first before it (kNoMore past the first).
    void Advance(size_t company);
    // Places the company's accounts of the stretch being placed, from its next down.
    void PlaceRun(size_t company);
    void PlaceAccount(Company& company, const TAccountClass& account, quint64 made);
    // Most accounts of a group add one more company to a row the stretch has begun, named as the
    // company before named it; such an account is placed here without the general path's steps
    // (false: nothing was done, PlaceAccount's to do).
    bool PlaceOnBegunRow(Company& company, const TAccountClass& account);
    // Most accounts of a group are kept in the group currency at no rate of their own.
    bool AsItStands(const TAccountClass& account, const Company& company) const
    {
        return account.ExplicitRate == 0 && (account.CarriedRate == 0 || account.RateKind == kRateOwn) && account.Root == m_root
               && account.RateKind <= kRateOwn &&
               company.AsItStands[account.RateKind];
    }
    double Translated(const TAccountClass& account, Company& company) const
    {
        return AsItStands(account, company) ? account.Balance : TranslatedByTable(account, company);
    }
    double TranslatedByTable(const TAccountClass& account, Company& company) const;
    // An account PlaceAccount would do nothing with: one of another class (numbered, so not
    // placed by GUID) whose balance translates as it stands, so it reports no problem. Read from
    // its key alone, as half the accounts are passed over and their objects lie apart.
    bool PassedOver(const TAccountKey& key, const Company& company) const
    {
        return key.AccountClass != m_class && key.Number != 0 && key.Standing <= kRateOwn &&
               company.KeyStands[key.Standing];
    }
    void Take(TRMRow* row, int kind, bool merge, const TAccountClass& account, const PlacingCompany& company,
              double amount, quint64 made);
    // The draft of a number of the stretch on Row for the set, or -1.
    qint32 DraftOf(const TRMRow* row, qint32 number, quint8 set) const
    {
        for (qint32 draft = m_firstOfNumber[size_t(number - m_stretchFrom)]; draft >= 0;
             draft = m_drafts[size_t(draft)].OfNumber) {
            if (m_drafts[size_t(draft)].Parent == row && m_drafts[size_t(draft)].Set == set)
                return draft;
        }
        return -1;
    }
    // Inlined: reached for every record a watching layout's placement makes.
    [[gnu::always_inline]] void Changed(qint32 index, const Draft& draft, const TCompanyAmount& record)
    {
        if (m_watching)
            m_changes.push_back({index, draft.Kinds, record.Company, quint16(record.Caption), record.Ub});
    }
    void NotConnected(const TAccountClass& account, const Company& company, int kind, double amount)
    {
        // The list's order in the stretch (interval set, account number, company id, kind) as one
        // number, above the entry's place in the stretch.
        const quint8 set = company.Placing.Set;
        const quint64 key = quint64(set != 0) << 30 | quint64(account.Number - m_stretchFrom) << 24 |
                            quint64(company.IdRank) << 4 | quint64(kind);
        m_notConnectedKeys.push_back(key << 32 | quint64(m_notConnected.size() - m_stretchNotConnected));
        m_notConnected.push_back({.AccountName = account.Name,
                                  .CompanyId = company.Placing.Company->CompanyId(),
                                  .UB = amount,
                                  .AccountNo = account.Number,
                                  .Kind = quint8(kind),
                                  .IntervalSet = set,
                                  .AccountClass = account.AccountClass});
    }
    // The records of the stretch's drafts, gathered at hand, go to the drafts in one block each.
    void FinishStretch();
    // Puts the stretch's not-connected entries in the list's order, from the last.
    void SortStretchNotConnected();
    // Numbers placed together: their drafts stay at hand while every company places them.
    static constexpr qint64 kStretchNumbers = 64;
    void Abandon() { m_abandoned = true; }

    TVnRowManager& m_layout;
    // The layout's, read for every account.
    IGroupRoot* const m_root;
    const quint8 m_class;
    const QString m_noNumberCaption;
    const bool m_recordsVisible;
    const bool m_watching;
    const bool m_prefetchNames;
    std::vector<Company> m_companies;
    std::vector<Cursor> m_cursors;
    std::vector<qint64> m_nextNumbers; // of the companies' accounts placed next
    Drafts m_drafts;
    qint64 m_stretchFrom = 0;      // the lowest number of the stretch being placed
    std::vector<qint32> m_firstOfNumber = std::vector<qint32>(size_t(kStretchNumbers), -1);
    std::vector<qint32> m_current; // the drafts of the stretch
    // By number of the stretch, the draft the usual account of the number joins, for the
    // companies with the rows table and interval set of the company that found it first: the
    // companies after it skip the look-up of the row and the walk along the number's drafts.
    struct Begun
    {
        const TAccountRowTable* Rows = nullptr;
        qint32 Draft = -1;
        quint8 Set = 0;
        struct Draft* At = nullptr; // the draft itself (drafts never move)
    };
    std::array<Begun, size_t(kStretchNumbers)> m_begun{};
    // The records of the stretch's drafts while it is placed (one per draft, by its At).
    using Gathering = std::vector<TCompanyAmount, TPlacementAllocator<TCompanyAmount>>;
    std::vector<Gathering> m_gathering;
    placement::ReleasingVector<Change> m_changes;
    // The not-connected entries, stretch by stretch, each stretch's in the list's order from the
    // last; the keys of the stretch's being placed, from m_stretchNotConnected on.
    std::vector<TVnRMNotConnected> m_notConnected;
    std::vector<quint64> m_notConnectedKeys;
    std::vector<quint64> m_sortedKeys;
    size_t m_stretchNotConnected = 0;
    // Whether the companies' ids rank as the companies come.
    bool m_ranksFollowCompanies = true;
    bool m_anyChange = false;
    bool m_abandoned = false;
};

bool TVnRowManager::BulkPlacement::Gather(const std::vector<const TJuridicalPerson*>& companies)
{
    if (companies.size() > size_t(TCompanyAmount::kMaxCompany)) {
        // Past what a record holds, company rows are made: the general path's to do.
        return false;
    }
    const TCurrencyTranslationForm* table = m_layout.m_root ? m_layout.m_root->CurrencyTable() : nullptr;
    m_companies.resize(companies.size());
    m_cursors.resize(companies.size());
    m_nextNumbers.resize(companies.size(), kNoMore);
    for (size_t c = 0; c < companies.size(); ++c) {
        Company& company = m_companies[c];
        company.Placing = m_layout.PrepareCompany(*companies[c], -1, true);
        if (company.Placing.Slot > TCompanyAmount::kMaxCompany)
            return false;
        for (size_t kind = 0; kind < company.Placing.Rates.ByKind.size(); ++kind) {
            const TPreparedRate& rate = company.Placing.Rates.ByKind[kind];
            company.AsItStands[kind] = table && company.Placing.Rates.Table == table && rate.Usable && rate.Identity;
            company.KeyStands[kind] = company.AsItStands[kind] && companies[c]->Accounts().Root() == m_root;
        }
        m_cursors[c].Accounts = &companies[c]->Accounts();
        m_cursors[c].Keys = companies[c]->Accounts().Keys();
        m_cursors[c].Next = m_cursors[c].Accounts->Count() - 1;
        Advance(c);
    }
    std::vector<const QString*> ids(companies.size());
    for (size_t c = 0; c < ids.size(); ++c)
        ids[c] = &companies[c]->CompanyId();
    const std::vector<quint32> ranks = TVnRMNotConnectedList::IdRanks(ids);
    for (size_t c = 0; c < ranks.size(); ++c)
        m_companies[c].IdRank = ranks[c];
    for (size_t c = 1; c < m_companies.size(); ++c)
        m_ranksFollowCompanies = m_ranksFollowCompanies && m_companies[c - 1].IdRank <= m_companies[c].IdRank;
    size_t accounts = 0;
    for (const TJuridicalPerson* company : companies)
        accounts += size_t(company->Accounts().Count());
    if (m_watching)
        m_changes.reserve(accounts);
    // Mostly a few accounts in a hundred are connected to no row; what is reserved and not used
    // takes no memory.
    m_notConnected.reserve(accounts / 8);
    // Stretch by stretch from the highest numbers, as each company places its accounts from the
    // last; in a stretch, company after company.
    for (;;) {
        qint64 highest = kNoMore;
        for (qint64 next : m_nextNumbers)
            highest = std::max(highest, next);
        if (highest == kNoMore)
            break;
        m_stretchFrom = highest - kStretchNumbers + 1;
        for (size_t c = 0; c < m_companies.size() && !m_abandoned; ++c)
            PlaceRun(c);
        if (m_abandoned)
            return false;
        FinishStretch();
        if (m_abandoned)
            return false;
    }
    return true;
}

// Inlined into the run: it is reached for every account, and a call saves and restores a dozen registers.
[[gnu::always_inline]] inline bool TVnRowManager::BulkPlacement::PlaceOnBegunRow(Company& company,
                                                                                 const TAccountClass& account)
{
    if (account.Number == 0 || account.AccountClass != m_class || !AsItStands(account, company))
        return false;
    const PlacingCompany& placing = company.Placing;
    // A draft is never dropped nor made twice for one row, number and set while its stretch is
    // placed: once found, it stays the one.
    Begun& begun = m_begun[size_t(account.Number - m_stretchFrom)];
    qint32 index = begun.Draft;
    if (index < 0 || begun.Rows != placing.Rows || begun.Set != placing.Set) {
        // A row that takes the account whatever its sign takes it alone (ForEachTakingRow).
        TRMRow* row = placing.Rows->Find(account.Number).Rows[ikNone];
        if (!row)
            return false;
        index = DraftOf(row, account.Number, placing.Set);
        if (index < 0)
            return false;
        begun = {.Rows = placing.Rows, .Draft = index, .Set = placing.Set, .At = &m_drafts[size_t(index)]};
    }
    Draft& draft = *begun.At;
    // A company after the draft's last one adds a record (Take); the caption the draft took last
    // is the one Take's search would try first.
    if (draft.Class != account.AccountClass || placing.Index <= draft.LastIndex ||
        account.Name.size() != draft.LastCaptionSize ||
        (account.Name.constData() != draft.LastCaption &&
         std::memcmp(account.Name.constData(), draft.LastCaption, size_t(draft.LastCaptionSize) * sizeof(QChar)) != 0))
        return false;
    const double amount = account.Balance;
    if (placement::MakesNoRecord(ikNone, amount))
        return true;
    draft.Kinds = TIntervalKinds(draft.Kinds | IntervalKindBit(ikNone));
    draft.Caption = &account.Name;
    TCompanyAmount whole = draft.NamingLast;
    whole.Ub = amount;
    whole.CompanyIndex = placing.Index;
    whole.Company = quint16(placing.Slot);
    Gathering& records = m_gathering[size_t(draft.At)];
    records.push_back(whole);
    const TCompanyAmount& record = records.back();
    draft.LastCompany = quint16(placing.Slot);
    draft.LastIndex = placing.Index;
    m_anyChange = true;
    Changed(index, draft, record);
    return true;
}

inline void TVnRowManager::BulkPlacement::Advance(size_t company)
{
    Cursor& cursor = m_cursors[company];
    const Company& owner = m_companies[company];
    // Half the accounts are of the other statement: passed over in a loop of their own, which
    // keeps the place in a register.
    const TAccountKey* keys = cursor.Keys;
    int next = cursor.Next;
    while (next >= 0 && PassedOver(keys[next], owner))
        --next;
    cursor.Next = next;
    if (next < 0) {
        m_nextNumbers[company] = kNoMore;
        cursor.Account = nullptr;
        return;
    }
    const TAccountKey& key = keys[next];
    cursor.Account = key.Account;
    m_nextNumbers[company] = key.Number;
    // The company's accounts are placed in a run, a stretch at a time: the keys a stretch or so
    // on, and the accounts a few places on, are fetched meanwhile (not those of the other
    // statement, which are mostly passed over).
    constexpr int kAhead = 8;
    if (next >= 2 * kAhead)
        __builtin_prefetch(&keys[next - 2 * kAhead]);
    if (next >= kAhead && keys[next - kAhead].AccountClass == m_class)
        placement::PrefetchAccountObject(keys[next - kAhead].Account);
    if (m_prefetchNames && next >= kAhead / 2)
        __builtin_prefetch(keys[next - kAhead / 2].Account->Name.constData());
}

void TVnRowManager::BulkPlacement::PlaceRun(size_t c)
{
    Cursor& cursor = m_cursors[c];
    Company& company = m_companies[c];
    const int count = cursor.Accounts->Count();
    const qint64 from = m_stretchFrom;
    for (qint64 number = m_nextNumbers[c]; number >= from && !m_abandoned;) {
        const TAccountClass& account = *cursor.Account;
        const int place = cursor.Next--;
        Advance(c);
        const qint64 next = m_nextNumbers[c];
        // An account list not in number order is not placed stretch by stretch.
        if (next > number)
            Abandon();
        if (!PlaceOnBegunRow(company, account)) {
            // Placing the companies one after another takes this account as the company's
            // (list count - place)th, after every account of the companies before.
            PlaceAccount(company, account, quint64(c) << 40 | quint64(count - place) << 2);
        }
        number = next;
    }
}

double TVnRowManager::BulkPlacement::TranslatedByTable(const TAccountClass& account, Company& company) const
{
    const TTranslationResult translated = account.TranslateBalance(company.Placing.Currency, company.Placing.Rates);
    if (!translated.Ok && m_layout.m_root)
        company.Problems.push_back(translated.Problem);
    return translated.Value;
}

void TVnRowManager::BulkPlacement::PlaceAccount(Company& company, const TAccountClass& account, quint64 made)
{
    const PlacingCompany& placing = company.Placing;
    const double amount = Translated(account, company);
    if (account.Number == 0) {
        // Balances delivered by layout row go to the row of that GUID, or nowhere.
        if (TRMRow* row = account.Id.isEmpty() ? nullptr : m_layout.RowByGuid(account.Id))
            Take(row, ikNone, false, account, placing, amount, made);
        return;
    }
    // Neither a row nor the not-connected list of the layout takes an account of another class
    // (half the accounts of a group): it is not looked up.
    if (account.AccountClass != m_layout.m_layoutClass)
        return;
    const TRMRowFromAccountNo& rows = placing.Rows->Find(account.Number);
    if (!rows.Any()) {
        NotConnected(account, company, ikNone, amount);
        return;
    }
    quint64 take = 0;
    placement::ForEachTakingRow(
        rows, amount,
        [&](int kind, bool merge) { Take(rows.Rows[size_t(kind)], kind, merge, account, placing, amount, made + take++); },
        [&](int kind) { NotConnected(account, company, kind, amount); });
}

void TVnRowManager::BulkPlacement::Take(TRMRow* row, int kind, bool merge, const TAccountClass& account,
                                        const PlacingCompany& company, double amount, quint64 made)
{
    qint32 index = DraftOf(row, account.Number, company.Set);
    if (index >= 0 && m_drafts[size_t(index)].Class == account.AccountClass) {
        Draft& draft = m_drafts[size_t(index)];
        Gathering& records = m_gathering[size_t(draft.At)];
        // The company's record (TCompanyRecords::Find) is the draft's last, or it has none:
        // anything else needs records out of company order or two of one company, the general
        // path's to do.
        if (!records.empty() && company.Index <= draft.LastIndex) {
            if (company.Index != draft.LastIndex || draft.LastCompany != company.Slot) {
                Abandon();
                return;
            }
            TCompanyAmount& record = records.back();
            placement::TakeIntoRecord(record, draft.Kinds, kind, merge, amount);
            m_anyChange = true;
            Changed(index, draft, record);
            // An emptied record goes, and with the last the account row; one made later would
            // stand elsewhere. Only duplicate accounts of a company come here.
            if (std::fabs(record.Ub) < placement::kEmptyRow)
                Abandon();
            else if (records.size() == 1)
                draft.Caption = &account.Name;
            return;
        }
    }
    if (placement::MakesNoRecord(kind, amount))
        return;
    if (index < 0) {
        index = qint32(m_drafts.size());
        Draft& fresh = m_drafts.emplace_back();
        fresh.Parent = row;
        fresh.Number = account.Number;
        fresh.Set = company.Set;
        fresh.Class = account.AccountClass;
        fresh.Made = made;
        fresh.At = qint32(m_current.size());
        qint32& first = m_firstOfNumber[size_t(account.Number - m_stretchFrom)];
        fresh.OfNumber = first;
        first = index;
        m_current.push_back(index);
        if (m_gathering.size() < m_current.size()) {
            // A draft takes at most a record per company (a second is the general path's): its
            // room, beside the records (TakeSmall), never grows by copies.
            m_gathering.emplace_back().reserve(m_companies.size());
        }
    }
    Draft& draft = m_drafts[size_t(index)];
    Gathering& records = m_gathering[size_t(draft.At)];
    const quint32 caption = TCompanyRecords::CaptionIndexOf(draft.Records.Captions, account.Name);
    // What does not fit a record becomes a row, a record out of company order goes between
    // others, and a second record of one company is found after the first: all the general
    // path's to do.
    if (caption > TCompanyAmount::kMaxCaption || company.Index < draft.LastIndex ||
        (!records.empty() && company.Index == draft.LastIndex && company.Slot == draft.LastCompany)) {
        Abandon();
        return;
    }
    // A row reached through both signs keeps both kinds, whichever company came first.
    draft.Kinds = TIntervalKinds(draft.Kinds | IntervalKindBit(kind));
    draft.Caption = account.Number == 0 ? &m_noNumberCaption : &account.Name;
    if (caption == draft.Records.Captions.size())
        draft.Records.Captions.push_back(account.Name);
    // Made whole and stored as bytes: setting or copying the bit fields in place would read the
    // fresh slot back first.
    TCompanyAmount whole;
    whole.Ub = amount;
    whole.CompanyIndex = company.Index;
    whole.Company = quint16(company.Slot);
    whole.Caption = quint16(caption);
    whole.Visible = m_recordsVisible ? 1 : 0;
    TCompanyAmount& record = records.emplace_back();
    std::memcpy(&record, &whole, sizeof whole);
    if (caption + 1 == draft.Records.Captions.size()) {
        const QString& last = draft.Records.Captions.back();
        draft.LastCaption = last.constData();
        draft.LastCaptionSize = last.size();
        draft.NamingLast = whole;
    }
    draft.LastCompany = quint16(company.Slot);
    draft.LastIndex = company.Index;
    m_anyChange = true;
    Changed(index, draft, record);
}

void TVnRowManager::BulkPlacement::FinishStretch()
{
    for (size_t at = 0; at < m_current.size(); ++at) {
        Draft& draft = m_drafts[size_t(m_current[at])];
        Gathering& records = m_gathering[at];
        draft.Records.Items.assign(records.begin(), records.end());
        draft.Records.MaxIndex = draft.LastIndex;
        records.clear();
        m_firstOfNumber[size_t(draft.Number - m_stretchFrom)] = -1;
    }
    m_current.clear();
    m_begun.fill({});
    SortStretchNotConnected();
}

void TVnRowManager::BulkPlacement::SortStretchNotConnected()
{
    std::vector<quint64>& keys = m_notConnectedKeys;
    if (m_ranksFollowCompanies) {
        // Counted into their places by interval set and account number from the highest, each
        // number's from the last company, which has the highest id; two entries of one number and
        // company stand together.
        const auto number = [](quint64 key) { return size_t(key >> 56) & 0x7F; };
        std::array<quint32, 128> ends{};
        for (quint64 key : keys)
            ++ends[number(key)];
        quint32 end = 0;
        for (size_t n = ends.size(); n-- > 0;)
            ends[n] = end += ends[n];
        m_sortedKeys.resize(keys.size());
        for (quint64 key : keys)
            m_sortedKeys[--ends[number(key)]] = key;
        keys.swap(m_sortedKeys);
    } else {
        std::sort(keys.begin(), keys.end(), std::greater<>());
    }
    // Two entries of one company account stand together, differing in kind only; the list joins
    // or replaces them in the order they came, the general path's to do.
    for (size_t i = 1; i < keys.size(); ++i) {
        if (keys[i - 1] >> 36 == keys[i] >> 36) {
            Abandon();
            return;
        }
    }
    // Each entry moves to its place, following the cycles of the order: the place an entry comes
    // from is below its key, and a place filled is marked above it.
    constexpr quint64 kFilled = quint64(1) << 31;
    TVnRMNotConnected* entries = m_notConnected.data() + m_stretchNotConnected;
    for (size_t start = 0; start < keys.size(); ++start) {
        if (keys[start] & kFilled)
            continue;
        TVnRMNotConnected held = std::move(entries[start]);
        for (size_t at = start;;) {
            const auto from = size_t(keys[at] & (kFilled - 1));
            keys[at] |= kFilled;
            if (from == start) {
                entries[at] = std::move(held);
                break;
            }
            entries[at] = std::move(entries[from]);
            at = from;
        }
    }
    // What the list would not keep (another class, no amount) is left out.
    const TVnRMNotConnectedList& list = *m_layout.m_notConnected;
    m_notConnected.erase(std::remove_if(m_notConnected.begin() + qsizetype(m_stretchNotConnected), m_notConnected.end(),
                                        [&](const TVnRMNotConnected& entry) { return !list.Keeps(entry); }),
                         m_notConnected.end());
    keys.clear();
    m_stretchNotConnected = m_notConnected.size();
}

// ---------------------------------------------------------------------------------------------
// The rows

void TVnRowManager::BulkPlacement::Commit()
{
    // In the order placing the companies one after another makes them: where a parent row keeps
    // its children as they come, that is their order.
    std::vector<qint32> order(m_drafts.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = qint32(i);
    std::sort(order.begin(), order.end(),
              [&](qint32 a, qint32 b) { return m_drafts[size_t(a)].Made < m_drafts[size_t(b)].Made; });
    std::vector<TVnAccountRow*> rows(m_drafts.size(), nullptr);
    m_layout.ReserveAccountIndex(m_drafts.size());
    for (qint32 i : order) {
        Draft& draft = m_drafts[size_t(i)];
        std::unique_ptr<TVnAccountRow> made = m_layout.CreateAccountRow(draft.Number, draft.Class);
        made->m_intervalSet = draft.Set;
        auto* row = static_cast<TVnAccountRow*>(draft.Parent->AddChild(std::move(made)));
        if (!row)
            continue;
        m_layout.IndexAccountRow(row);
        row->SetKinds(draft.Kinds);
        placement::SetCaptionOnce(*row, *draft.Caption);
        // Shown as a company row made by CreateCompanyRow and added under the account row would be.
        const bool visible = m_recordsVisible && row->Visible();
        if (visible != m_recordsVisible) {
            for (TCompanyAmount& record : draft.Records.Items)
                record.Visible = visible ? 1 : 0;
        }
        const int count = int(draft.Records.Items.size());
        row->m_store = std::move(draft.Records);
        row->m_shownRecords = visible ? count : 0;
        row->SyncCompactCount();
        row->CountChildrenInLayout(count, visible ? count : 0);
        rows[size_t(i)] = row;
    }
    if (m_watching) {
        // What the changes offer the positive/negative list is entered together.
        TVnRMPosNegList* posNeg = m_layout.m_posNeg.get();
        if (posNeg)
            posNeg->BeginBatch(2 * m_changes.size());
        try {
            m_layout.CompanyAmountsSet(rows, m_changes);
        } catch (...) {
            if (posNeg)
                posNeg->EndBatch();
            throw;
        }
        if (posNeg)
            posNeg->EndBatch();
    } else if (m_anyChange) {
        m_layout.RowChanged();
    }
    if (!m_notConnected.empty()) {
        // The stretches came from the highest numbers, each in the list's order from the last:
        // turned round, the entries stand in the list's order, but where companies of both
        // interval sets left some, which come first in it.
        std::reverse(m_notConnected.begin(), m_notConnected.end());
        const auto bySet = [](const TVnRMNotConnected& a, const TVnRMNotConnected& b) {
            return a.IntervalSet < b.IntervalSet;
        };
        if (!std::is_sorted(m_notConnected.begin(), m_notConnected.end(), bySet))
            std::stable_sort(m_notConnected.begin(), m_notConnected.end(), bySet);
        m_layout.m_notConnected->AddSorted(m_notConnected);
    }
    // A warning stays as long as the company's balances still cannot be translated; it is not
    // dropped and raised again by every placement, so it is shown once.
    TCurrencyWarnings* warnings = m_layout.m_root ? m_layout.m_root->CurrencyWarnings() : nullptr;
    for (const Company& company : m_companies) {
        m_layout.m_translationFailed = !company.Problems.empty();
        if (!warnings)
            continue;
        const QString& id = company.Placing.Company->CompanyId();
        for (TCurrencyProblem problem : company.Problems)
            warnings->Report(id, company.Placing.Currency, problem);
        if (company.Problems.empty())
            warnings->ClearCompany(id);
    }
}

bool TVnRowManager::PlaceAllInBulk(TJuridicalPerson* parent)
{
    if (!m_root || !parent || !m_placedCompanies.empty() || !m_accountIndex.empty() || !PlacedAccountRows().empty())
        return false;
    std::vector<const TJuridicalPerson*> companies{parent};
    for (const TJuridicalPerson* company : m_root->OwnedCompanies()) {
        if (company)
            companies.push_back(company);
    }
    // The records the placement keeps go to one slab, closed however the placement ends.
    size_t accounts = 0;
    for (const TJuridicalPerson* company : companies)
        accounts += size_t(company->Accounts().Count());
    TCompanyRecordMemory& memory = *TCompanyRecordMemory::Instance();
    memory.OpenSlab(accounts * sizeof(TCompanyAmount));
    const std::unique_ptr<TCompanyRecordMemory, void (*)(TCompanyRecordMemory*)> closing(
        &memory, [](TCompanyRecordMemory* open) { open->CloseSlab(); });
    BulkPlacement bulk(*this);
    if (!bulk.Gather(companies)) {
        // The general path names the companies again, in the same order.
        m_placedCompanies.clear();
        m_placedCompanySlots.clear();
        return false;
    }
    bulk.Commit();
    m_companyPlacements += companies.size();
    return true;
}
