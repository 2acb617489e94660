#include "group/SortedAccountList.h"

#include "group/Broadcast.h"
#include "group/CurrencyWarnings.h"
#include "group/GroupRoot.h"
#include "group/GroupStream.h"
#include "group/JuridicalPerson.h"
#include "group/VnRowManager.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <optional>

const QString kTranslationReserveRowGuid = QStringLiteral("{9BD460E2-3A06-49AF-A763-CF0BF7F424B0}");

namespace {
// The balance-sheet row whose entries take the average rate like result rows.
const QString kAverageRateBalanceRow = QStringLiteral("{22CCADC9-BFCF-4149-9EB9-2D9674FD7ACB}");
// The smallest stored account: empty text block (4 + 1), rate, kind, number, balance, order.
constexpr qint64 kMinAccountBytes = 5 + 8 + 1 + 4 + 8 + 4;
} // namespace

TSortedAccountList::TSortedAccountList(IGroupRoot* root) : m_root(root)
{
    m_items.reserve(10);
    if (m_root && m_root->HasBalanceLayout())
        Subscribe();
}

std::unique_ptr<TSortedAccountList> TSortedAccountList::CreateCopy(const TSortedAccountList& source)
{
    auto copy = std::make_unique<TSortedAccountList>(nullptr);
    copy->m_root = source.m_root;
    copy->m_ordering = source.m_ordering;
    copy->m_sorted = source.m_sorted;
    copy->m_currency = source.m_currency;
    copy->m_rowMode = source.m_rowMode;
    copy->m_companyId = source.m_companyId;
    copy->m_diffRowId = source.GetDiffRowId();
    copy->m_diffRowText = source.GetDiffRowText();
    copy->m_currencyDiff = source.m_currencyDiff;
    copy->m_diffExcluded = source.m_diffExcluded;
    for (const auto& account : source.m_items)
        copy->m_items.push_back(TAccountClass::CreateCopy(*account));
    copy->RebuildKeys();
    copy->Subscribe();
    return copy;
}

TSortedAccountList::~TSortedAccountList()
{
    if (m_subscribed)
        TBroadcast::Unsubscribe(m_root, this, &TSortedAccountList::OnBroadcast);
}

void TSortedAccountList::Subscribe()
{
    if (!m_root || m_subscribed)
        return;
    TBroadcast::Subscribe(m_root, this, &TSortedAccountList::OnBroadcast);
    m_subscribed = true;
}

TAccountKey TSortedAccountList::KeyOf(const TAccountClass& account) const
{
    const bool standing = account.ExplicitRate == 0 && (account.CarriedRate == 0 || account.RateKind == kRateOwn)
                          && account.Root == m_root;
    return {.Number = account.Number,
            .AccountClass = account.AccountClass,
            .Standing = standing ? account.RateKind : TAccountKey::kOwnRate,
            .Account = &account};
}

void TSortedAccountList::RebuildKeys() const
{
    m_keys.resize(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i)
        m_keys[i] = KeyOf(*m_items[i]);
    m_keysStale = false;
}

bool TSortedAccountList::Less(const TAccountClass& a, const TAccountClass& b) const
{
    return m_ordering == Ordering::ByNumber ? a.Number < b.Number : a.Order < b.Order;
}

int TSortedAccountList::Insert(std::unique_ptr<TAccountClass> account)
{
    if (TAccountNames* names = m_root ? m_root->AccountNames() : nullptr)
        names->Share(account->Name);
    const TAccountKey key = KeyOf(*account);
    if (!m_sorted) {
        m_items.push_back(std::move(account));
        if (!m_keysStale)
            m_keys.push_back(key);
        return Count() - 1;
    }
    // After any equal items, so that a list read back keeps the order it was written in.
    auto pos = std::upper_bound(m_items.begin(), m_items.end(), account,
                                [this](const auto& a, const auto& b) { return Less(*a, *b); });
    const auto at = pos - m_items.begin();
    m_items.insert(pos, std::move(account));
    if (!m_keysStale)
        m_keys.insert(m_keys.begin() + at, key);
    return int(at);
}

void TSortedAccountList::Delete(int index)
{
    m_items.erase(m_items.begin() + index);
    if (!m_keysStale)
        m_keys.erase(m_keys.begin() + index);
}

void TSortedAccountList::SetSorted(bool sorted)
{
    if (sorted && !m_sorted) {
        std::stable_sort(m_items.begin(), m_items.end(), [this](const auto& a, const auto& b) { return Less(*a, *b); });
        RebuildKeys();
    }
    m_sorted = sorted;
}

void TSortedAccountList::SetRowMode(bool value)
{
    if (value == m_rowMode)
        return;
    m_rowMode = value;
    if (!m_rowMode) {
        Clear();
        m_ordering = Ordering::ByNumber;
        return;
    }
    // The rows take the amounts of the accounts placed on them; an account that stands on no row
    // is kept as it is (SortByLayoutRows), or its amount would be gone from the company.
    std::erase_if(m_items, [](const auto& account) { return !IsValidAccountNumber(account->Number); });
    m_keysStale = true;
    SortByLayoutRows();
}

QSet<int32_t> TSortedAccountList::NumbersOnNoRow() const
{
    QSet<int32_t> numbers;
    if (!m_root)
        return numbers;
    for (TVnRowManager* layout : {m_root->IncomeLayout(), m_root->BalanceLayout()}) {
        if (!layout)
            continue;
        const TVnRMNotConnectedList& list = layout->NotConnected();
        for (int i = 0; i < list.Count(); ++i) {
            if (list.Items(i).CompanyId == m_companyId)
                numbers.insert(list.Items(i).AccountNo);
        }
    }
    return numbers;
}

QHash<int32_t, QString> TSortedAccountList::RowsOfNumberedAccounts() const
{
    QHash<int32_t, QString> rows;
    if (!m_root)
        return rows;
    for (TVnRowManager* layout : {m_root->IncomeLayout(), m_root->BalanceLayout()}) {
        if (!layout)
            continue;
        layout->ForEachRowButCompanyRows([&](TRMRow* row) {
            const TVnAccountRow* account = AsAccountRow(row);
            if (!account || account->AccountNo() == 0 || !account->GetParentRow())
                return;
            bool ours = false;
            account->ForEachCompanyUB([&](int, const QString& id, double) { ours = ours || id == m_companyId; });
            if (ours)
                rows.insert(account->AccountNo(), account->GetParentRow()->GUID());
        });
    }
    return rows;
}

void TSortedAccountList::SetBalance(int index, double value)
{
    m_items[size_t(index)]->Balance = value;
}

void TSortedAccountList::AddPseudoAccount(const QString& id, const QString& name, double balance,
                                          uint8_t accountClass)
{
    auto account = std::make_unique<TAccountClass>(m_root);
    account->Id = id;
    account->Name = name;
    account->Balance = balance;
    account->AccountClass = accountClass;
    Insert(std::move(account));
}

bool TSortedAccountList::FindById(const QString& id, int& index) const
{
    for (index = 0; index < Count(); ++index) {
        if (m_items[size_t(index)]->Id == id)
            return true;
    }
    return false;
}

int TSortedAccountList::IndexOfNumber(int32_t number) const
{
    if (m_rowMode) {
        // The few accounts by number stand after the rows, in no order of their own.
        if (number == 0)
            return -1;
        for (int i = Count() - 1; i >= 0; --i) {
            if (m_items[size_t(i)]->Number == number)
                return i;
        }
        return -1;
    }
    auto pos = std::lower_bound(m_items.begin(), m_items.end(), number,
                                [](const auto& a, int32_t n) { return a->Number < n; });
    return pos != m_items.end() && (*pos)->Number == number ? int(pos - m_items.begin()) : -1;
}

double TSortedAccountList::BalanceOf(int32_t number) const
{
    const int i = IndexOfNumber(number);
    return i >= 0 ? m_items[size_t(i)]->Balance : 0.0;
}

double TSortedAccountList::BalanceSheetSum() const
{
    double sum = 0;
    for (const auto& a : m_items)
        if (a->AccountClass == kAccountBalance)
            sum += a->Balance;
    return sum;
}

double TSortedAccountList::IncomeSum() const
{
    double sum = 0;
    for (const auto& a : m_items)
        if (a->AccountClass == kAccountIncome)
            sum += a->Balance;
    return sum;
}

double TSortedAccountList::YearResultSum() const
{
    double sum = 0;
    for (const auto& a : m_items)
        if (a->AccountClass == kAccountIncome && InExternalResult(a->Number))
            sum += a->Balance;
    return sum;
}

bool InExternalResult(int32_t accountNumber)
{
    while (accountNumber >= 10)
        accountNumber /= 10;
    return accountNumber != 9;
}

bool YearLeftOpen(double balanceSum, double result)
{
    return std::fabs(balanceSum) >= 0.005 && std::fabs(balanceSum + result) < std::fabs(balanceSum);
}

double TSortedAccountList::TranslatedBalance(int index, TCurrencyWarnings* warnings) const
{
    const TTranslationResult r = m_items[size_t(index)]->TranslateBalance(m_currency);
    if (!r.Ok && warnings)
        warnings->Report(m_companyId, m_currency, r.Problem);
    return r.Value;
}

QString TSortedAccountList::GetDiffRowId() const
{
    if (!m_root)
        return m_diffRowId;
    if (m_root->IsK3Group())
        return kTranslationReserveRowGuid;
    return m_root->CurrencyDiffRowGuid();
}

QString TSortedAccountList::GetDiffRowText() const
{
    return m_root ? m_root->CurrencyDiffRowText() : m_diffRowText;
}

void TSortedAccountList::RemoveDiffAccountWithId(const QString& id)
{
    if (id.isEmpty())
        return;
    for (int i = 0; i < Count(); ++i) {
        const TAccountClass& a = *m_items[size_t(i)];
        if ((a.Number == 0 && a.Id == id) || a.Number == kK3PseudoAccountNumber) {
            Delete(i);
            return;
        }
    }
}

void TSortedAccountList::RemoveCurrencyDiffAccount(const TJuridicalPerson* company)
{
    m_diffExcluded = true;
    if (company && company->IsK3())
        m_diffRowId = kTranslationReserveRowGuid;
    RemoveDiffAccountWithId(GetDiffRowId());
}

void TSortedAccountList::AddCurrencyDiffAccount(const TJuridicalPerson*)
{
    const QString id = GetDiffRowId();
    int index = 0;
    if (id.isEmpty() || FindById(id, index))
        return;
    auto account = std::make_unique<TAccountClass>(m_root);
    account->ExplicitRate = 1.0; // already in the group currency: never translated again
    account->Balance = m_currencyDiff;
    account->Id = id;
    account->AccountClass = kAccountNeither;
    Insert(std::move(account));
    // Remembered so that the account can be found again after the layout has moved the row.
    m_diffRowId = id;
    m_diffExcluded = false;
}

void TSortedAccountList::SortByLayoutRows()
{
    if (!m_rowMode)
        return;
    m_sorted = false;
    TAvsIndSaldoRowInfoList rows;
    if (m_root)
        m_root->CollectSaldoRows(m_companyId, rows);

    std::vector<std::unique_ptr<TAccountClass>> old = std::move(m_items);
    m_items.clear();
    // Accounts by number: a company's accounts brought into row mode, and one connected later to a
    // row from the list of accounts on no row.
    std::vector<std::unique_ptr<TAccountClass>> numbered;
    for (auto& account : old) {
        if (IsValidAccountNumber(account->Number))
            numbered.push_back(std::move(account));
    }
    std::erase(old, nullptr);
    std::stable_sort(old.begin(), old.end(), [](const auto& a, const auto& b) { return a->Id < b->Id; });
    const QString diffRowId = GetDiffRowId();
    const TCurrencyTranslationForm* table = m_root ? m_root->CurrencyTable() : nullptr;
    // The rows whose entry is kept from before, not made from the row's amount.
    QSet<QString> keptRows;

    for (int i = 0; i < rows.Count(); ++i) {
        const TAvsIndSaldoRowInfoObj& row = rows[i];
        if (m_diffExcluded && row.RowGuid == diffRowId)
            continue;
        std::unique_ptr<TAccountClass> account;
        auto found = std::find_if(old.begin(), old.end(), [&](const auto& a) { return a && a->Id == row.RowGuid; });
        if (found != old.end()) {
            account = std::move(*found);
            old.erase(found);
            keptRows.insert(row.RowGuid);
        } else {
            account = std::make_unique<TAccountClass>(m_root);
            account->Id = row.RowGuid;
            account->AccountClass = kAccountNeither;
            const bool average =
                row.IsResultRow || row.RowGuid.compare(kAverageRateBalanceRow, Qt::CaseInsensitive) == 0;
            account->RateKind = average ? kRateAverage : kRateClosing;
            // The row's amount is in the group currency, the balance in the company's. The
            // balance sheet's year result takes the rate of the result, not the closing rate its
            // accounts were translated at: its company-currency figure is the accounts' own, so
            // that a foreign company's file that balances shows no difference.
            const double rate = table ? table->GetRatePerUnit(m_currency, account->RateKind) : -1.0;
            if (row.OwnAmountKnown && row.AtCarriedRates && std::fabs(row.OwnAmount) >= 0.005) {
                account->Balance = row.OwnAmount;
                account->CarriedRate = row.Amount / row.OwnAmount;
            } else if (average && !row.IsResultRow && row.OwnAmountKnown)
                account->Balance = row.OwnAmount;
            else
                account->Balance = rate > 0 ? row.Amount / rate : row.Amount;
        }
        account->Name = row.Caption;
        account->Order = i;
        m_items.push_back(std::move(account));
    }
    // An account by number stays while it stands on no row (the layouts list it among the accounts
    // on no row for the user to place; one of neither class no layout takes): nothing else holds
    // its amount. On a row it stays only beside that row's own entry kept from before; a row whose
    // entry was made here from the row's amount holds the account's amount already.
    const QSet<int32_t> onNoRow = numbered.empty() ? QSet<int32_t>() : NumbersOnNoRow();
    std::optional<QHash<int32_t, QString>> placedOn;
    int order = rows.Count();
    for (auto& account : numbered) {
        if (std::fabs(account->Balance) < 0.005)
            continue;
        bool kept = account->AccountClass == kAccountNeither || onNoRow.contains(account->Number);
        if (!kept && !keptRows.isEmpty()) {
            // Read only when a list already in row mode is rebuilt: a walk of both layouts.
            if (!placedOn)
                placedOn = RowsOfNumberedAccounts();
            const auto placed = placedOn->constFind(account->Number);
            kept = placed == placedOn->cend() || keptRows.contains(placed.value());
        }
        if (!kept)
            continue;
        account->Order = order++;
        m_items.push_back(std::move(account));
    }
    m_ordering = Ordering::ByOrder;
    RebuildKeys();
}

// ---------------------------------------------------------------------------------------------

void TSortedAccountList::SaveToStream(QIODevice& stream) const
{
    SaveThroughGroupWriter(*this, stream);
}

void TSortedAccountList::LoadFromStream(QIODevice& stream)
{
    LoadThroughGroupReader(*this, stream, QStringLiteral("TSortedAccountList.LoadFromStream"));
}

void TSortedAccountList::SaveToStream(TGroupWriter& w) const
{
    w.WriteTextBlock({m_companyId, m_diffRowId, m_diffRowText, m_currency});
    w.WriteByte(m_rowMode ? 1 : 0);
    w.WriteByte(m_diffExcluded ? 1 : 0);
    w.WriteDouble(m_currencyDiff);
    w.WriteInt32(int32_t(Count()));
    for (const auto& account : m_items)
        account->SaveToStream(w);
}

void TSortedAccountList::LoadFromStream(TGroupReader& r)
{
    const QStringList lines = r.ReadTextBlock();
    m_companyId = lines.value(0);
    m_diffRowId = lines.value(1);
    m_diffRowText = lines.value(2);
    m_currency = lines.value(3);
    m_rowMode = r.ReadByte() != 0;
    m_diffExcluded = r.ReadByte() != 0;
    m_currencyDiff = r.ReadDouble();
    const int32_t count = r.ReadInt32();
    if (count < 0 || count * kMinAccountBytes > r.BytesLeft())
        r.Fail(QStringLiteral("account count %1 exceeds the data").arg(count));
    for (int32_t i = 0; i < count; ++i) {
        auto account = std::make_unique<TAccountClass>(m_root);
        account->LoadFromStream(r);
        Insert(std::move(account));
    }
}

void TSortedAccountList::OnBroadcast(int event, void* data)
{
    if (event == kbcCurrencyRoundRowChanged && data) {
        const auto* rec = static_cast<const TbcCurrencyRoundRowChangedRec*>(data);
        m_diffRowText = rec->RowText;
        // The layout has already moved to the new row: the account still carries the old id.
        m_diffExcluded = true;
        RemoveDiffAccountWithId(m_diffRowId.isEmpty() ? GetDiffRowId() : m_diffRowId);
        m_diffRowId = rec->RowGuid;
        AddCurrencyDiffAccount(nullptr);
    } else if (event == kbcCurrencyTableChanged) {
        const TCurrencyTranslationForm* table = m_root ? m_root->CurrencyTable() : nullptr;
        if (table && table->IsGroupCurrency(m_currency))
            return;
        TbcAccountsChangedRec rec{m_companyId};
        TBroadcast::Send(m_root, kbcAccountsChanged, &rec);
    }
}
