// Placing a whole group into an empty placement. The companies' accounts are placed one after
// another exactly as PlaceCompany places them, but onto drafts of the account rows whose records
// are staged in one run in placement order; the rows are made, filled, counted, indexed and
// reported once at the end. Nothing of the layout changes before that end, so a group the drafts
// cannot place as the general path would (see PlaceAllInBulk) is left to it untouched.

#include "group/VnRowManager.h"

#include "group/CurrencyWarnings.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "group/PlacementRules.h"
#include "group/SortedAccountList.h"

#include <array>

class TVnRowManager::BulkPlacement
{
public:
    explicit BulkPlacement(TVnRowManager& layout)
        : m_layout(layout), m_noNumberCaption(GroupMessageText(297)),
          m_recordsVisible(layout.m_showLevelState == slsEverything), m_watching(layout.WatchesCompanyAmounts())
    {
    }

    // Places the companies in order onto drafts; false when the general path must do it.
    bool Gather(const std::vector<const TJuridicalPerson*>& companies);
    // Makes the account rows of the drafts and enters what placing them reported.
    void Commit();

private:
    // An account row as placement builds it: where it goes, what it shows, how many records it
    // has and which it took last.
    struct Draft
    {
        TRMRow* Parent = nullptr;
        qint32 Number = 0;
        quint8 Set = 0;
        quint8 Class = 0;
        TIntervalKinds Kinds = 0;
        quint16 LastCompany = 0; // the placed company of the last record
        const QString* Caption = nullptr;
        qint32 Next = -1;        // the next draft of the same number and set (on another row)
        qint32 Count = 0;
        qint32 Last = -1;        // the last record staged
        qint32 LastIndex = -1;   // its company index, the highest of the draft
        // The text of the last caption kept, where the next company's account mostly matches.
        const QChar* LastCaptionData = nullptr;
        qsizetype LastCaptionSize = -1;
        std::vector<QString> Captions;
    };
    // A record as staged; its company index is the placed company's.
    struct Staged
    {
        double Ub;
        qint32 Draft;
        quint16 Caption;
        quint16 Company;
    };
    static_assert(sizeof(Staged) == 16);
    // A record's amount as it was set, for a layout that watches every change.
    struct Change
    {
        qint32 Draft;
        TIntervalKinds Kinds;
        quint16 Company;
        quint16 Caption;
        double Ub;
    };
    struct Company
    {
        PlacingCompany Placing;
        std::vector<TCurrencyProblem> Problems; // of its accounts that could not be translated
    };
    struct KeySlot
    {
        AccountKey Key{nullptr, 0, 0};
        qint32 Draft = -1;
    };

    void PlaceAccounts(Company& company);
    double Translated(const TAccountClass& account, Company& company, const bool* asItStands) const
    {
        // Most accounts of a group are kept in the group currency at no rate of their own.
        if (account.ExplicitRate == 0 && account.Root == m_layout.m_root && account.RateKind <= kRateOwn &&
            asItStands[account.RateKind])
            return account.Balance;
        return Translated(account, company);
    }
    double Translated(const TAccountClass& account, Company& company) const;
    void Take(TRMRow* row, int kind, bool merge, const TAccountClass& account, const PlacingCompany& company,
              double amount);
    // The company's record in a draft (TCompanyRecords::Find): its last or none. Anything else
    // would need records out of company order or two of one company: the general path's to do.
    qint32 RecordOf(const Draft& draft, const PlacingCompany& company);
    void Abandon() { m_abandoned = true; }

    // The draft of a key, made when new where Make.
    qint32 DraftOf(const AccountKey& key, bool make)
    {
        // Most keys are found by number.
        if (key.Set < kDirectSets) {
            const qint64 offset = qint64(key.Number) - m_numbersFrom[key.Set];
            const std::vector<qint32>& table = m_byNumber[key.Set];
            if (key.Number != 0 && offset >= 0 && offset < qint64(table.size())) {
                for (qint32 draft = table[size_t(offset)]; draft >= 0; draft = m_drafts[size_t(draft)].Next) {
                    if (m_drafts[size_t(draft)].Parent == key.Parent)
                        return draft;
                }
                // A number the table took on only later may have hashed drafts.
                if (m_hashedKeys == 0)
                    return make ? NewDraft(key) : -1;
            }
        }
        return OtherDraftOf(key, make);
    }
    qint32 OtherDraftOf(const AccountKey& key, bool make);
    qint32 NewDraft(const AccountKey& key);
    // The first draft of an account number in a set by number, where the numbers lie close
    // enough together; nullptr where the key is left to the hashed keys.
    qint32* FirstOfNumber(const AccountKey& key, bool make);
    qint32 MakeDraft(const AccountKey& key);
    qint32 HashedDraftOf(const AccountKey& key, bool make);
    void Changed(qint32 draft, const Staged& record)
    {
        if (m_watching)
            m_changes.push_back({draft, m_drafts[size_t(draft)].Kinds, record.Company, record.Caption, record.Ub});
    }

    TVnRowManager& m_layout;
    const QString m_noNumberCaption;
    const bool m_recordsVisible;
    const bool m_watching;
    std::vector<Company> m_companies;
    std::vector<Draft> m_drafts;
    // Large and needed only until the rows are made.
    placement::ReleasingVector<Staged> m_staged;
    placement::ReleasingVector<Change> m_changes;
    std::vector<TVnRMNotConnectedList::TPendingAdd> m_notConnected;
    // The first draft of each account number from m_numbersFrom on, per interval set 0 and 1.
    static constexpr size_t kDirectSets = 2;
    static constexpr qint64 kMostDirectNumbers = qint64(1) << 20;
    std::array<std::vector<qint32>, kDirectSets> m_byNumber;
    std::array<qint64, kDirectSets> m_numbersFrom{};
    std::vector<KeySlot> m_keys; // open addressing, a power of two, at most half full
    size_t m_hashedKeys = 0;
    bool m_anyChange = false;
    bool m_abandoned = false;
};

bool TVnRowManager::BulkPlacement::Gather(const std::vector<const TJuridicalPerson*>& companies)
{
    m_companies.reserve(companies.size());
    // Mostly an account makes a record or nothing.
    size_t accounts = 0;
    for (const TJuridicalPerson* company : companies)
        accounts += size_t(company->Accounts().Count());
    m_staged.reserve(accounts);
    if (m_watching)
        m_changes.reserve(accounts);
    for (const TJuridicalPerson* company : companies) {
        m_companies.push_back({m_layout.PrepareCompany(*company, -1, true), {}});
        PlaceAccounts(m_companies.back());
        if (m_abandoned)
            return false;
    }
    return true;
}

double TVnRowManager::BulkPlacement::Translated(const TAccountClass& account, Company& company) const
{
    const TTranslationResult translated = account.TranslateBalance(company.Placing.Currency, company.Placing.Rates);
    if (!translated.Ok && m_layout.m_root)
        company.Problems.push_back(translated.Problem);
    return translated.Value;
}

void TVnRowManager::BulkPlacement::PlaceAccounts(Company& company)
{
    const PlacingCompany& placing = company.Placing;
    if (placing.Slot > TCompanyAmount::kMaxCompany) {
        // Past what a record holds, company rows are made: the general path's to do.
        Abandon();
        return;
    }
    const TSortedAccountList& list = placing.Company->Accounts();
    const TCurrencyTranslationForm* table = m_layout.m_root ? m_layout.m_root->CurrencyTable() : nullptr;
    bool asItStands[kRateOwn + 1];
    for (size_t kind = 0; kind < placing.Rates.ByKind.size(); ++kind) {
        const TPreparedRate& rate = placing.Rates.ByKind[kind];
        asItStands[kind] = table && placing.Rates.Table == table && rate.Usable && rate.Identity;
    }
    const quint8 layoutClass = m_layout.m_layoutClass;
    for (int i = list.Count() - 1; i >= 0 && !m_abandoned; --i) {
        placement::PrefetchAccount(list, i);
        const TAccountClass* account = list.Items(i);
        if (!account)
            continue;
        const double amount = Translated(*account, company, asItStands);
        if (account->Number == 0) {
            // Balances delivered by layout row go to the row of that GUID, or nowhere.
            if (TRMRow* row = account->Id.isEmpty() ? nullptr : m_layout.RowByGuid(account->Id))
                Take(row, ikNone, false, *account, placing, amount);
            continue;
        }
        const TRMRowFromAccountNo& rows = placing.Rows->Find(account->Number);
        if (!rows.Any()) {
            m_notConnected.push_back(NotConnectedEntry(*account, placing, ikNone, amount));
            continue;
        }
        if (account->AccountClass != layoutClass)
            continue;
        placement::ForEachTakingRow(
            rows, amount,
            [&](int kind, bool merge) { Take(rows.Rows[size_t(kind)], kind, merge, *account, placing, amount); },
            [&](int kind) { m_notConnected.push_back(NotConnectedEntry(*account, placing, kind, amount)); });
    }
}

qint32 TVnRowManager::BulkPlacement::RecordOf(const Draft& draft, const PlacingCompany& company)
{
    // The bound answers for the company being placed, whose index is above all.
    if (draft.Last < 0 || company.Index > draft.LastIndex)
        return -1;
    if (company.Index == draft.LastIndex && draft.LastCompany == company.Slot)
        return draft.Last;
    Abandon();
    return -1;
}

void TVnRowManager::BulkPlacement::Take(TRMRow* row, int kind, bool merge, const TAccountClass& account,
                                        const PlacingCompany& company, double amount)
{
    const AccountKey key{row, account.Number, company.Set};
    qint32 index = DraftOf(key, false);
    if (index >= 0 && m_drafts[size_t(index)].Class == account.AccountClass) {
        Draft& draft = m_drafts[size_t(index)];
        const qint32 found = RecordOf(draft, company);
        if (m_abandoned)
            return;
        if (found >= 0) {
            Staged& record = m_staged[size_t(found)];
            TCompanyAmount taken;
            taken.Ub = record.Ub;
            placement::TakeIntoRecord(taken, draft.Kinds, kind, merge, amount);
            record.Ub = taken.Ub;
            m_anyChange = true;
            Changed(index, record);
            // An emptied record goes, and with the last the account row; one made later would
            // stand elsewhere. Only duplicate accounts of a company come here.
            if (std::fabs(record.Ub) < placement::kEmptyRow)
                Abandon();
            else if (draft.Count == 1)
                draft.Caption = &account.Name;
            return;
        }
    }
    if (placement::MakesNoRecord(kind, amount))
        return;
    if (index < 0) {
        index = DraftOf(key, true);
        m_drafts[size_t(index)].Class = account.AccountClass;
    }
    Draft& draft = m_drafts[size_t(index)];
    const QString& name = account.Name;
    const bool asLast = draft.LastCaptionSize == name.size() &&
                        (draft.LastCaptionData == name.constData() ||
                         std::memcmp(draft.LastCaptionData, name.constData(), size_t(name.size()) * sizeof(QChar)) == 0);
    const quint32 caption = asLast ? quint32(draft.Captions.size() - 1)
                                   : TCompanyRecords::CaptionIndexOf(draft.Captions, name);
    // What does not fit a record becomes a row, a record out of company order goes between
    // others, and a second record of one company is found after the first: all the general
    // path's to do.
    if (caption > TCompanyAmount::kMaxCaption || company.Index < draft.LastIndex ||
        (company.Index == draft.LastIndex && company.Slot == draft.LastCompany)) {
        Abandon();
        return;
    }
    // A row reached through both signs keeps both kinds, whichever company came first.
    draft.Kinds = TIntervalKinds(draft.Kinds | IntervalKindBit(kind));
    draft.Caption = account.Number == 0 ? &m_noNumberCaption : &account.Name;
    if (caption == draft.Captions.size()) {
        draft.Captions.push_back(name);
        draft.LastCaptionData = name.constData();
        draft.LastCaptionSize = name.size();
    }
    const Staged& record = m_staged.emplace_back(Staged{amount, index, quint16(caption), quint16(company.Slot)});
    draft.Last = qint32(m_staged.size() - 1);
    draft.LastCompany = quint16(company.Slot);
    draft.LastIndex = company.Index;
    ++draft.Count;
    m_anyChange = true;
    Changed(index, record);
}

// ---------------------------------------------------------------------------------------------
// Finding drafts

qint32* TVnRowManager::BulkPlacement::FirstOfNumber(const AccountKey& key, bool make)
{
    if (key.Set >= kDirectSets || key.Number == 0)
        return nullptr;
    std::vector<qint32>& table = m_byNumber[key.Set];
    qint64& from = m_numbersFrom[key.Set];
    const qint64 offset = qint64(key.Number) - from;
    if (offset >= 0 && offset < qint64(table.size()))
        return &table[size_t(offset)];
    if (!make)
        return nullptr;
    // Grown to take the number, with room on the side it grew to.
    const qint64 first = table.empty() ? qint64(key.Number) - 1024 : std::min<qint64>(from, key.Number - 1024);
    const qint64 end = table.empty() ? qint64(key.Number) + 3072
                                     : std::max<qint64>(from + qint64(table.size()), key.Number + 1024);
    if (end - first > kMostDirectNumbers)
        return nullptr;
    std::vector<qint32> grown(size_t(end - first), -1);
    std::copy(table.begin(), table.end(), grown.begin() + (from - first));
    table.swap(grown);
    from = first;
    return &table[size_t(qint64(key.Number) - from)];
}

qint32 TVnRowManager::BulkPlacement::OtherDraftOf(const AccountKey& key, bool make)
{
    if (m_hashedKeys > 0) {
        if (const qint32 draft = HashedDraftOf(key, false); draft >= 0)
            return draft;
    }
    if (!make)
        return -1;
    return FirstOfNumber(key, true) ? NewDraft(key) : HashedDraftOf(key, true);
}

qint32 TVnRowManager::BulkPlacement::NewDraft(const AccountKey& key)
{
    // A key by number: the number's drafts take it first.
    qint32* first = FirstOfNumber(key, true);
    const qint32 draft = MakeDraft(key);
    m_drafts[size_t(draft)].Next = *first;
    *first = draft;
    return draft;
}

qint32 TVnRowManager::BulkPlacement::MakeDraft(const AccountKey& key)
{
    Draft& draft = m_drafts.emplace_back();
    draft.Parent = const_cast<TRMRow*>(key.Parent);
    draft.Number = key.Number;
    draft.Set = key.Set;
    return qint32(m_drafts.size() - 1);
}

qint32 TVnRowManager::BulkPlacement::HashedDraftOf(const AccountKey& key, bool make)
{
    if (m_keys.empty())
        m_keys.resize(64);
    size_t mask = m_keys.size() - 1;
    for (size_t slot = AccountKeyHash()(key) & mask;; slot = (slot + 1) & mask) {
        KeySlot& entry = m_keys[slot];
        if (entry.Draft >= 0 && entry.Key == key)
            return entry.Draft;
        if (entry.Draft >= 0)
            continue;
        if (!make)
            return -1;
        const qint32 made = MakeDraft(key);
        entry = {key, made};
        if (++m_hashedKeys * 2 > m_keys.size()) {
            std::vector<KeySlot> old(m_keys.size() * 2);
            old.swap(m_keys);
            mask = m_keys.size() - 1;
            for (const KeySlot& moved : old) {
                if (moved.Draft < 0)
                    continue;
                size_t to = AccountKeyHash()(moved.Key) & mask;
                while (m_keys[to].Draft >= 0)
                    to = (to + 1) & mask;
                m_keys[to] = moved;
            }
        }
        return made;
    }
}

// ---------------------------------------------------------------------------------------------
// The rows

void TVnRowManager::BulkPlacement::Commit()
{
    std::vector<TVnAccountRow*> rows(m_drafts.size(), nullptr);
    std::vector<TCompanyRecords> records(m_drafts.size());
    std::vector<quint8> visible(m_drafts.size(), 0);
    for (size_t i = 0; i < m_drafts.size(); ++i) {
        const Draft& draft = m_drafts[i];
        std::unique_ptr<TVnAccountRow> made = m_layout.CreateAccountRow(draft.Number, draft.Class);
        made->m_intervalSet = draft.Set;
        auto* row = static_cast<TVnAccountRow*>(draft.Parent->AddChild(std::move(made)));
        if (!row)
            continue;
        m_layout.IndexAccountRow(row);
        row->SetKinds(draft.Kinds);
        placement::SetCaptionOnce(*row, *draft.Caption);
        // Shown as a company row made by CreateCompanyRow and added under the account row would be.
        visible[i] = m_recordsVisible && row->Visible() ? 1 : 0;
        records[i].Items.reserve(size_t(draft.Count));
        rows[i] = row;
    }
    std::vector<qint32> companyIndex(m_layout.m_placedCompanies.size(), -1);
    for (const Company& company : m_companies)
        companyIndex[company.Placing.Slot] = company.Placing.Index;
    // Each row's records in the order they were staged, which is company order. The rows' ends
    // are fetched a few records ahead, as every record goes to another row.
    constexpr size_t kAhead = 8;
    for (size_t j = 0; j < m_staged.size(); ++j) {
        if (j + kAhead < m_staged.size()) {
            const std::vector<TCompanyAmount>& ahead = records[size_t(m_staged[j + kAhead].Draft)].Items;
            __builtin_prefetch(ahead.data() + ahead.size(), 1);
        }
        const Staged& staged = m_staged[j];
        if (!rows[size_t(staged.Draft)])
            continue;
        TCompanyAmount record;
        record.Ub = staged.Ub;
        record.CompanyIndex = companyIndex[staged.Company];
        record.Company = staged.Company;
        record.Caption = staged.Caption;
        record.Visible = visible[size_t(staged.Draft)];
        records[size_t(staged.Draft)].Items.push_back(record);
    }
    for (size_t i = 0; i < m_drafts.size(); ++i) {
        TVnAccountRow* row = rows[i];
        if (!row)
            continue;
        Draft& draft = m_drafts[i];
        records[i].Captions = std::move(draft.Captions);
        records[i].MaxIndex = draft.LastIndex;
        row->m_store = std::move(records[i]);
        row->SyncCompactCount();
        row->CountChildrenInLayout(draft.Count, visible[i] ? draft.Count : 0);
    }
    if (m_watching) {
        for (const Change& change : m_changes) {
            if (TVnAccountRow* row = rows[size_t(change.Draft)]) {
                m_layout.CompanyAmountSet(
                    *row, {change.Kinds, change.Company, &row->m_store.Captions[change.Caption], change.Ub});
            }
        }
    } else if (m_anyChange) {
        m_layout.RowChanged();
    }
    if (!m_notConnected.empty())
        m_layout.m_notConnected->AddAll(m_notConnected);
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
    BulkPlacement bulk(*this);
    if (!bulk.Gather(companies)) {
        // The general path names the companies again, in the same order.
        m_placedCompanies.clear();
        m_placedCompanySlots.clear();
        return false;
    }
    bulk.Commit();
    return true;
}
