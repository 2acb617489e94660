#include "group/VnRowManager.h"

#include "group/Broadcast.h"
#include "group/ChartOfAccounts.h"
#include "group/CompanyRowPool.h"
#include "group/CurrencyWarnings.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "group/PlacementRules.h"
#include "group/SortedAccountList.h"

#include <QHash>
#include <algorithm>
#include <bit>
#include <cmath>

namespace {

quint8 IntervalSetOf(const TJuridicalPerson& company)
{
    return IntervalSetOfChart(company.ChartOfAccounts);
}

// Rows to try for the first kind of a set, in order.
const std::vector<int>& ReplaceOrder(int kind)
{
    static const std::vector<int> kOrder[kIntervalKindCount] = {{0},       {1, 0},    {2, 0},   {3, 1, 0},
                                                                 {4, 2, 0}, {5, 1, 0}, {6, 2, 0}};
    return kOrder[kind];
}

int FirstKind(TIntervalKinds kinds)
{
    for (int kind = 1; kind < kIntervalKindCount; ++kind) {
        if (kinds & IntervalKindBit(kind))
            return kind;
    }
    return 0;
}

// Runs Work inside an update bracket of Layout, closing it also when Work raises.
template <class F>
void InBracket(TVnRowManager& layout, F&& work)
{
    layout.BeginUpdate();
    try {
        work();
    } catch (...) {
        layout.EndUpdate();
        throw;
    }
    layout.EndUpdate();
}

} // namespace

bool TVnRowManager::IsNegligible(double amount)
{
    return std::fabs(amount) < placement::kNegligible;
}

// ---------------------------------------------------------------------------------------------
// Account and company rows

std::unique_ptr<TVnAccountRow> TVnRowManager::CreateAccountRow(qint32 accountNo, quint8 accountClass)
{
    return MakeAccountRow<TVnAccountRow>(accountNo, accountClass);
}

std::unique_ptr<TVnBolagRad> TVnRowManager::CreateCompanyRow()
{
    return MakeCompanyRow<TVnBolagRad>();
}

TVnRowManager::AccountCacheSlot* TVnRowManager::AccountCacheSet(const AccountKey& key) const
{
    if (m_accountCache.empty())
        return nullptr;
    // Two ways per key, so that two keys that meet in one slot do not keep pushing each other out.
    const size_t set = AccountKeyHash()(key) & (m_accountCache.size() / 2 - 1);
    return &m_accountCache[set * 2];
}

TVnAccountRow* TVnRowManager::FindAccountRow(const TRMRow* parent, qint32 number, quint8 set, int accountClass,
                                             bool* first) const
{
    const AccountKey key{parent, number, set};
    GrowAccountCache(m_accountIndex.size());
    AccountCacheSlot* ways = AccountCacheSet(key);
    for (int i = 0; ways && i < 2; ++i) {
        const AccountCacheSlot& slot = ways[i];
        if (slot.Row && slot.Key == key && (accountClass < 0 || slot.Row->AccountClass() == accountClass)) {
            // A slot holds the first row of its key.
            if (first)
                *first = true;
            return slot.Row;
        }
    }
    if (first)
        *first = false;
    const auto it = m_accountIndex.find(key);
    if (it == m_accountIndex.end())
        return nullptr;
    if (ways && !it->second.empty()) {
        // The newer entry stays in the first slot, the one it pushes aside moves to the second.
        if (ways[0].Key == key || ways[1].Key == key)
            ways[ways[0].Key == key ? 0 : 1] = {key, it->second.front()};
        else {
            ways[1] = ways[0];
            ways[0] = {key, it->second.front()};
        }
    }
    for (TVnAccountRow* row : it->second) {
        if (accountClass < 0 || row->AccountClass() == accountClass) {
            if (first)
                *first = row == it->second.front();
            return row;
        }
    }
    return nullptr;
}

void TVnRowManager::IndexAccountRow(TVnAccountRow* row)
{
    m_accountIndex[{row->GetParentRow(), row->AccountNo(), row->IntervalSet()}].push_back(row);
    row->m_indexed = true;
}

void TVnRowManager::ReserveAccountIndex(size_t keys)
{
    m_accountIndex.reserve(keys);
}

void TVnRowManager::GrowAccountCache(size_t keys) const
{
    // Eight slots a key: with fewer, enough sets draw three keys or more that a placement, which
    // visits the keys in turn, misses on them every time and searches the index. Grown when a
    // lookup needs it, not as rows are indexed: a whole group's placement looks up nothing.
    if (keys * 8 <= m_accountCache.size())
        return;
    const size_t wanted = std::max(kAccountCacheSlots, std::bit_ceil(keys * 8));
    if (m_accountCache.size() < wanted) {
        m_accountCache.clear();
        m_accountCache.resize(wanted);
    }
}

void TVnRowManager::AccountRowRemoved(TVnAccountRow* row)
{
    const AccountKey key{row->GetParentRow(), row->AccountNo(), row->IntervalSet()};
    if (AccountCacheSlot* ways = AccountCacheSet(key)) {
        for (int i = 0; i < 2; ++i) {
            if (ways[i].Row == row)
                ways[i] = {};
        }
    }
    const auto it = m_accountIndex.find(key);
    if (it == m_accountIndex.end())
        return;
    std::erase(it->second, row);
    if (it->second.empty())
        m_accountIndex.erase(it);
}

void TVnRowManager::ClearAccountIndex()
{
    m_accountIndex.clear();
    m_accountCache.clear();
}

void TVnRowManager::RebuildAccountIndex()
{
    ClearAccountIndex();
    ForEachRowButCompanyRows([this](TRMRow* row) {
        if (auto* account = dynamic_cast<TVnAccountRow*>(row))
            IndexAccountRow(account);
    });
}

void TVnRowManager::DeleteCompanyRow(TVnAccountRow* accountRow, TVnBolagRad* companyRow)
{
    accountRow->DeleteChild(companyRow->IndexInParent());
    DeleteEmptyAccountRow(accountRow);
}

void TVnRowManager::DeleteEmptyAccountRow(TVnAccountRow* accountRow)
{
    if (!accountRow->HasChildren()) {
        TRMRow* parent = accountRow->GetParentRow();
        parent->DeleteChild(accountRow->IndexInParent());
    }
}

void TVnRowManager::CompanyAmountChanged(TVnAccountRow& account, int record)
{
    const TCompanyAmount& amount = account.m_store.Items[size_t(record)];
    CompanyAmountSet(account, {account.Kinds(), amount.Company, &account.m_store.Captions[amount.Caption], amount.Ub});
}

void TVnRowManager::CompanyAmountSet(TVnAccountRow&, const TCompanyAmountChange&)
{
    RowChanged();
}

void TVnRowManager::CompanyAmountsSet(const std::vector<TVnAccountRow*>& rows, std::span<const TPlacedAmount> amounts)
{
    for (const TPlacedAmount& amount : amounts) {
        if (TVnAccountRow* row = rows[size_t(amount.Row)])
            CompanyAmountSet(*row, {amount.Kinds, amount.Company, &row->m_store.Captions[amount.Caption], amount.Ub});
    }
}

quint32 TVnRowManager::PlacedCompanySlot(const QString& id, const QString& name, quint8 chart)
{
    const auto it = m_placedCompanySlots.constFind(id);
    if (it != m_placedCompanySlots.constEnd()) {
        m_placedCompanies[it.value()].Name = name;
        m_placedCompanies[it.value()].Chart = chart;
        return it.value();
    }
    const auto slot = quint32(m_placedCompanies.size());
    m_placedCompanies.push_back({id, name, chart});
    m_placedCompanySlots.insert(id, slot);
    return slot;
}

int TVnRowManager::FindPlacedCompany(const QString& id) const
{
    const auto it = m_placedCompanySlots.constFind(id);
    return it == m_placedCompanySlots.constEnd() ? -1 : int(it.value());
}

quint8 TVnRowManager::PlacedCompanyChart(const QString& id) const
{
    const int slot = FindPlacedCompany(id);
    return slot < 0 ? quint8(kChartNorwegian) : PlacedCompanyChart(quint32(slot));
}

// ---------------------------------------------------------------------------------------------
// Placing accounts

int TVnRowManager::CompanyIndex(const QString& companyId) const
{
    if (!m_root)
        return -1;
    if (m_batch)
        return BatchCompanyIndex(companyId);
    if (const TJuridicalPerson* parent = m_root->ParentCompany(); parent && parent->CompanyId() == companyId)
        return 0;
    const std::vector<TJuridicalPerson*> owned = m_root->OwnedCompanies();
    for (size_t i = 0; i < owned.size(); ++i) {
        if (owned[i] && owned[i]->CompanyId() == companyId)
            return int(i) + 1;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// One placement

class TVnRowManager::PlacementBatch
{
public:
    explicit PlacementBatch(TVnRowManager& layout) : m_layout(layout), m_outer(!layout.m_batch)
    {
        if (m_outer)
            layout.m_batch = this;
    }
    PlacementBatch(const PlacementBatch&) = delete;
    PlacementBatch& operator=(const PlacementBatch&) = delete;
    ~PlacementBatch()
    {
        if (m_outer)
            m_layout.m_batch = nullptr;
    }
    // Enters what was gathered; the outermost placement does it as it ends.
    void Finish()
    {
        if (!m_outer)
            return;
        m_layout.m_batch = nullptr;
        Flush();
    }
    void Flush()
    {
        std::vector<TVnRMNotConnectedList::TPendingAdd> pending;
        pending.swap(Pending);
        if (!pending.empty())
            m_layout.m_notConnected->AddAll(pending);
    }

    // The index CompanyIndex finds for the id, looked up: the group's companies stay as they are
    // while a placement runs, and a whole group's placement asks it of every company.
    int CompanyIndex(IGroupRoot& root, const QString& companyId)
    {
        if (!m_indexesMade) {
            m_indexesMade = true;
            // Whom the search finds first: the parent, then the first owned company of an id.
            if (const TJuridicalPerson* parent = root.ParentCompany())
                m_indexById.insert(parent->CompanyId(), 0);
            const std::vector<TJuridicalPerson*> owned = root.OwnedCompanies();
            for (size_t i = 0; i < owned.size(); ++i) {
                if (owned[i] && !m_indexById.contains(owned[i]->CompanyId()))
                    m_indexById.insert(owned[i]->CompanyId(), int(i) + 1);
            }
        }
        return m_indexById.value(companyId, -1);
    }

    std::vector<TVnRMNotConnectedList::TPendingAdd> Pending;
    QHash<QString, TRMRow*> RowsByGuid;

private:
    QHash<QString, int> m_indexById;
    bool m_indexesMade = false;
    TVnRowManager& m_layout;
    bool m_outer;
};

int TVnRowManager::BatchCompanyIndex(const QString& companyId) const
{
    return m_batch->CompanyIndex(*m_root, companyId);
}

template <class F>
void TVnRowManager::InPlacement(F&& work)
{
    PlacementBatch batch(*this);
    try {
        work();
    } catch (...) {
        batch.Finish();
        throw;
    }
    batch.Finish();
}

TVnRowManager::PlacingCompany TVnRowManager::PrepareCompany(const TJuridicalPerson& company, int companyIndex,
                                                           bool prepareRates)
{
    PlacingCompany placing;
    placing.Company = &company;
    placing.Slot = PlacedCompanySlot(company.CompanyId(), company.Name(), company.ChartOfAccounts);
    placing.Index = companyIndex == -1 ? CompanyIndex(company.CompanyId()) : companyIndex;
    placing.Set = IntervalSetOf(company);
    placing.Currency = company.GetCurrency();
    placing.Rows = &IntervalLists().TableOf(placing.Set);
    if (prepareRates && m_root)
        placing.Rates.Prepare(m_root->CurrencyTable(), placing.Currency);
    return placing;
}

TRMRow* TVnRowManager::RowByGuid(const QString& guid)
{
    // Placement adds and removes account and company rows only, which no GUID names, so a row
    // found once stays the answer for the rest of the placement.
    if (!m_batch)
        return FindRowByGuid(guid);
    const auto it = m_batch->RowsByGuid.constFind(guid);
    if (it != m_batch->RowsByGuid.constEnd())
        return it.value();
    TRMRow* row = FindRowByGuid(guid);
    m_batch->RowsByGuid.insert(guid, row);
    return row;
}

void TVnRowManager::FlushNotConnected()
{
    if (m_batch)
        m_batch->Flush();
}

void TVnRowManager::PlaceAccount(const TAccountClass* account, const TJuridicalPerson* company, int companyIndex)
{
    if (!account || !company)
        return;
    InPlacement([&] { PlaceOne(*account, PrepareCompany(*company, companyIndex, false)); });
}

void TVnRowManager::PlaceOne(const TAccountClass& account, const PlacingCompany& company)
{
    const TTranslationResult translated = account.TranslateBalance(company.Currency, company.Rates);
    if (!translated.Ok && m_root) {
        m_translationFailed = true;
        if (TCurrencyWarnings* warnings = m_root->CurrencyWarnings())
            warnings->Report(company.Company->CompanyId(), company.Currency, translated.Problem);
    }
    const double amount = translated.Value;
    // Inside a bracket already, one more around the account would change nothing.
    auto bracketed = [this](auto&& work) {
        if (UpdateDepth() > 0)
            work();
        else
            InBracket(*this, work);
    };
    if (account.Number == 0) {
        // Balances delivered by layout row go to the row of that GUID, or nowhere.
        TRMRow* row = account.Id.isEmpty() ? nullptr : RowByGuid(account.Id);
        if (row)
            bracketed([&] { TakeAccount(row, ikNone, false, account, company, amount); });
        return;
    }
    // Neither a row nor the not-connected list of the layout takes an account of another class.
    if (account.AccountClass != m_layoutClass)
        return;
    const TRMRowFromAccountNo& rows = company.Rows->Find(account.Number);
    if (!rows.Any()) {
        RecordNotConnected(account, company, ikNone, amount);
        return;
    }
    bracketed([&] { PlaceFoundRows(rows, account, company, amount); });
}

void TVnRowManager::PlaceFoundRows(const TRMRowFromAccountNo& found, const TAccountClass& account,
                                   const PlacingCompany& company, double amount)
{
    placement::ForEachTakingRow(
        found, amount,
        [&](int kind, bool merge) { TakeAccount(found.Rows[size_t(kind)], kind, merge, account, company, amount); },
        [&](int kind) { RecordNotConnected(account, company, kind, amount); });
}


void TVnRowManager::TakeAccount(TRMRow* row, int kind, bool merge, const TAccountClass& account,
                                const PlacingCompany& company, double amount)
{
    bool first = false;
    TVnAccountRow* accountRow = FindAccountRow(row, account.Number, company.Set, account.AccountClass, &first);
    if (accountRow && UpdateCompanyAmount(*accountRow, kind, merge, account, company, amount))
        return;
    if (placement::MakesNoRecord(kind, amount))
        return;
    // The first account row of the key, whatever its class (mostly the one just found).
    if (!accountRow || !first)
        accountRow = FindAccountRow(row, account.Number, company.Set, -1);
    if (!accountRow) {
        std::unique_ptr<TVnAccountRow> made = CreateAccountRow(account.Number, account.AccountClass);
        made->m_intervalSet = company.Set;
        accountRow = static_cast<TVnAccountRow*>(row->AddChild(std::move(made)));
        IndexAccountRow(accountRow);
    }
    // A row reached through both signs keeps both kinds, whichever company came first.
    accountRow->SetKinds(TIntervalKinds(accountRow->Kinds() | IntervalKindBit(kind)));
    // Not through a conditional expression: that would copy the name (two atomic count changes).
    if (account.Number == 0)
        placement::SetCaptionOnce(*accountRow, GroupMessageText(297));
    else
        placement::SetCaptionOnce(*accountRow, account.Name);
    if (accountRow->HoldsCompanyRecords()) {
        // Shown as a company row made by CreateCompanyRow and added under the account row would be.
        const bool visible = m_showLevelState == slsEverything && accountRow->Visible();
        const int added = accountRow->AddRecord(company.Slot, company.Index, account.Name, amount, visible);
        if (added >= 0) {
            CompanyAmountChanged(*accountRow, added);
            return;
        }
        // What does not fit a record is placed as a row (the records then become rows).
    }
    std::unique_ptr<TVnBolagRad> companyMade = CreateCompanyRow();
    companyMade->SetCompanyId(company.Company->CompanyId());
    companyMade->SetCompanyIndex(company.Index);
    companyMade->SetCompanyName(company.Company->Name());
    companyMade->SetCaption(account.Name);
    // The amount is set once the row hangs under its account row, so that a layout that reacts
    // to a company row's change (the balance sheet's positive/negative list) sees where it is.
    TVnBolagRad* placed = companyMade.get();
    accountRow->AddCompanyRow(std::move(companyMade));
    placed->SetUB(amount);
}

bool TVnRowManager::UpdateCompanyAmount(TVnAccountRow& accountRow, int kind, bool merge, const TAccountClass& account,
                                        const PlacingCompany& company, double amount)
{
    if (accountRow.HoldsCompanyRecords()) {
        const int found = accountRow.FindRecord(company.Slot, company.Index);
        if (found < 0)
            return false;
        placement::TakeIntoRecord(accountRow.m_store.Items[size_t(found)], accountRow.m_kinds, kind, merge, amount);
        accountRow.InvalidateSum();
        CompanyAmountChanged(accountRow, found);
        if (std::fabs(accountRow.m_store.Items[size_t(found)].Ub) < placement::kEmptyRow) {
            const bool lastRow = accountRow.ChildCount() == 1;
            accountRow.RemoveRecord(found);
            DeleteEmptyAccountRow(&accountRow);
            if (lastRow)
                return true;
        }
    } else {
        TVnBolagRad* companyRow = accountRow.CompanyRowOf(company.Company->CompanyId(), company.Index);
        if (!companyRow)
            return false;
        accountRow.SetKinds(merge ? TIntervalKinds(accountRow.Kinds() | IntervalKindBit(kind)) : IntervalKindBit(kind));
        // The stored amount: a concrete layout may show it with its sign reversed.
        companyRow->SetUB(placement::TakenAmount(companyRow->TRMRow::GetUB(), kind, merge, amount));
        if (std::fabs(companyRow->GetUB()) < placement::kEmptyRow) {
            const bool lastRow = accountRow.ChildCount() == 1;
            DeleteCompanyRow(&accountRow, companyRow);
            if (lastRow)
                return true;
        }
    }
    if (accountRow.ChildCount() == 1)
        placement::SetCaptionOnce(accountRow, account.Name);
    return true;
}

void TVnRowManager::RecordNotConnected(const TAccountClass& account, const PlacingCompany& company, int kind,
                                       double amount)
{
    TVnRMNotConnectedList::TPendingAdd add = NotConnectedEntry(account, company, kind, amount);
    if (m_batch)
        m_batch->Pending.push_back(std::move(add));
    else
        m_notConnected->Add(add.Entry, add.Kinds, add.IB, add.UB);
}

TVnRMNotConnectedList::TPendingAdd TVnRowManager::NotConnectedEntry(const TAccountClass& account,
                                                                   const PlacingCompany& company, int kind,
                                                                   double amount)
{
    // Made whole, not assigned field by field: each text assigned would first be made empty.
    return {TVnRMNotConnected{.AccountName = account.Name,
                              .CompanyId = company.Company->CompanyId(),
                              .AccountNo = account.Number,
                              .Kind = quint8(kind),
                              .IntervalSet = company.Set,
                              .AccountClass = account.AccountClass},
            IntervalKindBit(kind), 0, amount};
}

void TVnRowManager::PlaceCompany(const TJuridicalPerson* company)
{
    if (!company)
        return;
    ++m_companyPlacements;
    InBracket(*this, [&] {
        InPlacement([&] {
            // Placement sends no events until the bracket closes, so the list cannot change under us.
            const TSortedAccountList& list = company->Accounts();
            const PlacingCompany placing = PrepareCompany(*company, -1, true);
            m_translationFailed = false;
            const bool names = placement::FetchesNames(m_root);
            for (int i = list.Count() - 1; i >= 0; --i) {
                placement::PrefetchAccount(list, i, names);
                if (const TAccountClass* account = list.Items(i))
                    PlaceOne(*account, placing);
            }
        });
        // A warning stays as long as the company's balances still cannot be translated; it is
        // not dropped and raised again by every placement, so it is shown once.
        TCurrencyWarnings* warnings = m_root ? m_root->CurrencyWarnings() : nullptr;
        if (warnings && !m_translationFailed)
            warnings->ClearCompany(company->CompanyId());
    });
}

bool TVnRowManager::PlaceAddedCompany(const QString& companyId)
{
    // Placing the whole group again puts a company added after all the others after them, into
    // what the others made: placing only it does the same, at the cost of one company and not of
    // the whole group at each addition. A company placed already (an id twice), the parent or an
    // empty placement (placed at once, in bulk) take the whole placement again.
    if (!m_root || m_placedCompanies.empty() || FindPlacedCompany(companyId) >= 0)
        return false;
    const std::vector<TJuridicalPerson*> owned = m_root->OwnedCompanies();
    const TJuridicalPerson* parent = m_root->ParentCompany();
    const TJuridicalPerson* added = owned.empty() ? nullptr : owned.back();
    if (!parent || !added || added->CompanyId() != companyId || parent->CompanyId() == companyId)
        return false;
    PlaceCompany(added);
    return true;
}

void TVnRowManager::PlaceAllAgain()
{
    InBracket(*this, [&] {
        ClearPlacement();
        PlaceAllCompanies();
    });
}

void TVnRowManager::PlaceAllCompanies()
{
    if (!m_root)
        return;
    InBracket(*this, [&] {
        TJuridicalPerson* parent = m_root->ParentCompany();
        QStringList placed;
        if (parent) {
            const bool outermost = !m_batch;
            InPlacement([&] {
                // Into an empty placement the whole group goes at once, as one company after
                // another would put it.
                const bool inBulk = outermost && PlaceAllInBulk(parent);
                if (!inBulk)
                    PlaceCompany(parent);
                placed << parent->CompanyId();
                for (TJuridicalPerson* company : m_root->OwnedCompanies()) {
                    if (!inBulk)
                        PlaceCompany(company);
                    if (company)
                        placed << company->CompanyId();
                }
            });
        }
        // Companies that left the group leave their warnings behind them.
        if (TCurrencyWarnings* warnings = m_root->CurrencyWarnings()) {
            QStringList gone;
            for (const TCurrencyWarning& w : warnings->Items()) {
                if (!placed.contains(w.CompanyId))
                    gone << w.CompanyId;
            }
            for (const QString& id : gone)
                warnings->ClearCompany(id);
        }
    });
}

void TVnRowManager::ClearPlacement()
{
    InBracket(*this, [&] {
        // Only the account rows are looked for: their company rows, the bulk of a placement,
        // go with them without being visited.
        const std::vector<TVnAccountRow*> accounts = PlacedAccountRows();
        for (auto it = accounts.rbegin(); it != accounts.rend(); ++it)
            (*it)->GetParentRow()->DeleteChild((*it)->IndexInParent());
        if (m_posNeg)
            m_posNeg->Clear();
        FlushNotConnected();
        m_notConnected->Clear();
        // No record names a placed company any more.
        m_placedCompanies.clear();
        m_placedCompanySlots.clear();
    });
}

void TVnRowManager::RemoveCompany(const QString& companyId, bool keepWarnings)
{
    InBracket(*this, [&] {
        // Every row of a company carries the company's index (a move renumbers them all), and
        // an account row keeps its company rows in index order: once one row of the company is
        // found, the others are a binary search away instead of a look at every company row.
        int companyIndex = -1;
        const int slot = FindPlacedCompany(companyId);
        for (TVnAccountRow* account : PlacedAccountRows()) {
            if (account->HoldsCompanyRecords()) {
                if (slot >= 0)
                    account->RemoveRecordsOf(quint32(slot), companyIndex);
                if (!account->HasChildren())
                    account->GetParentRow()->DeleteChild(account->IndexInParent());
                continue;
            }
            for (int i = 0; companyIndex < 0 && i < account->ChildCount(); ++i) {
                if (account->CompanyRow(i)->CompanyId() == companyId)
                    companyIndex = account->CompanyRow(i)->CompanyIndex();
            }
            if (companyIndex >= 0) {
                while (TVnBolagRad* row = account->CompanyRowOf(companyId, companyIndex))
                    account->DeleteChild(row->IndexInParent());
            }
            if (!account->HasChildren())
                account->GetParentRow()->DeleteChild(account->IndexInParent());
        }
        if (m_posNeg)
            m_posNeg->RemoveCompany(companyId);
        FlushNotConnected();
        m_notConnected->RemoveCompany(companyId);
        TCurrencyWarnings* warnings = m_root ? m_root->CurrencyWarnings() : nullptr;
        if (warnings && !keepWarnings)
            warnings->ClearCompany(companyId);
    });
}

void TVnRowManager::ReplaceCompany(const QString& removeId, const QString& placeId)
{
    InBracket(*this, [&] {
        RemoveCompany(removeId, removeId == placeId);
        if (TJuridicalPerson* company = m_root ? m_root->FindCompany(placeId) : nullptr)
            PlaceCompany(company);
    });
}

void TVnRowManager::UnlockPlacement()
{
    if (m_placementLock > 0)
        --m_placementLock;
    RebuildNotConnected();
}

void TVnRowManager::RebuildNotConnected()
{
    if (m_placementLock > 0)
        return;
    InBracket(*this, [&] {
        FlushNotConnected();
        InPlacement([&] {
            const std::vector<TVnRMNotConnected> entries = m_notConnected->TakeAll();
            for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
                TJuridicalPerson* company = m_root ? m_root->FindCompany(it->CompanyId) : nullptr;
                const TAccountClass* account = company ? company->FindAccountByNumber(it->AccountNo) : nullptr;
                if (account)
                    PlaceAccount(account, company, -1);
            }
        });
        if (!m_posNeg)
            return;
        FlushNotConnected();
        for (int i = 0; i < m_notConnected->Count(); ++i) {
            const TVnRMNotConnected& entry = m_notConnected->Items(i);
            TVnRMPosNeg probe;
            probe.AccountNo = entry.AccountNo;
            probe.CompanyId = entry.CompanyId;
            probe.Kind = entry.Kind;
            m_posNeg->RemoveMatching(probe);
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Connecting accounts to rows

void TVnRowManager::ChangeAccountInterval(TRMRow* row, qint32 accountNo, quint8 intervalSet, bool add,
                                          TIntervalKinds kinds)
{
    if (!row || intervalSet >= row->IntervalSetCount())
        return;
    InBracket(*this, [&] {
        QStringList texts = row->GetIntervalSet(intervalSet);
        const TAccountIntervalInfo info{accountNo, accountNo, row, intervalSet};
        bool merged = false;
        if (texts.isEmpty())
            texts << QString();
        // A row that takes the account whatever its sign keeps no signed claim on it: the claim
        // would clash with the row's own unsigned one.
        const bool whole = add && (kinds & IntervalKindBit(0));
        const auto signedKinds = TIntervalKinds(((1u << kIntervalKindCount) - 1) & ~unsigned(IntervalKindBit(0)));
        for (int i = 0; i < texts.size(); ++i) {
            QString text = texts.at(i);
            if (whole) {
                bool ignored = false;
                NormalizeIntervals(texts.at(i), &info, signedKinds, text, intervalSet, ignored, false);
            }
            QString result;
            bool joined = false;
            // The account is added to the first text only, but taken out of every text: a range
            // typed on a later line would otherwise keep it on this row and refuse it elsewhere.
            const bool touched = i == 0 || !add;
            NormalizeIntervals(text, touched ? &info : nullptr, touched ? kinds : TIntervalKinds(0), result,
                               intervalSet, joined, touched ? add : true);
            texts[i] = result;
            merged = merged || (i == 0 && joined);
        }
        row->SetAccountIntervals(intervalSet, texts);
        if (!add || !merged)
            return;
        std::vector<TVnAccountRow*> same;
        for (int i = 0; i < row->ChildCount(); ++i) {
            auto* account = dynamic_cast<TVnAccountRow*>(row->GetChild(i));
            if (account && account->AccountNo() == accountNo)
                same.push_back(account);
        }
        if (same.size() < 2)
            return;
        if (same[0]->GetIB() == 0)
            same[0]->SetIB(same[1]->GetIB());
        if (same[0]->GetUB() == 0)
            same[0]->SetUB(same[1]->GetUB());
        row->DeleteChild(same[1]->IndexInParent());
    });
}

int TVnRowManager::ReplaceAccount(quint8 intervalSet, qint32 accountNo, TIntervalKinds kinds)
{
    TRMRowFromAccountNo rows;
    if (!FindRowsForAccount(accountNo, rows, intervalSet))
        return 0;
    for (int kind : ReplaceOrder(FirstKind(kinds))) {
        TRMRow* row = rows.Rows[size_t(kind)];
        if (!row)
            continue;
        const TVnAccountRow* account = FindAccountRow(row, accountNo, intervalSet, -1);
        return account && account->Visible() ? IndexOfRow(account) : 0;
    }
    return 0;
}

int TVnRowManager::ConnectNotConnected(int index, const QString& itemText)
{
    bool ok = false;
    int entryIndex = itemText.section(QLatin1Char(','), 0, 0).trimmed().toInt(&ok);
    if (!ok)
        entryIndex = -1;
    int result = -1;
    TRMRow* row = GetVisibleRow(index);
    InBracket(*this, [&] {
        if (!row || entryIndex < 0 || entryIndex >= m_notConnected->Count())
            return;
        const TVnRMNotConnected entry = m_notConnected->Items(entryIndex);
        if (entry.AccountNo == 0)
            return;
        ChangeAccountInterval(row, entry.AccountNo, entry.IntervalSet, true, IntervalKindBit(entry.Kind));
        result = ReplaceAccount(entry.IntervalSet, entry.AccountNo, IntervalKindBit(entry.Kind));
    });
    TBroadcast::Send(m_root, kbcGroupDataChanged);
    return result;
}
