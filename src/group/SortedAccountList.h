#pragma once

#include "group/AccountClass.h"

#include <QHash>
#include <QIODevice>
#include <QSet>
#include <QString>
#include <memory>
#include <vector>

class IGroupRoot;
class TJuridicalPerson;
class TCurrencyWarnings;
class TGroupReader;
class TGroupWriter;

// A saldo row of a layout with the amount of one company (in the group currency).
struct TAvsIndSaldoRowInfoObj
{
    QString Caption;
    QString RowGuid;
    double Amount = 0;
    bool IsResultRow = false;
    // The same in the company's currency, summed from the accounts the row takes, where the
    // company keeps accounts (not rows): the row then needs no rate to find it.
    double OwnAmount = 0;
    bool OwnAmountKnown = false;
    // Every account the row takes is a foreign company's equity at the rates it was bought and
    // earned at: the row keeps the company's own figure and those rates, not the closing rate.
    bool AtCarriedRates = false;
};

// The saldo rows of the layouts in layout order, filled by the layouts to rebuild a row-mode list.
class TAvsIndSaldoRowInfoList
{
public:
    void Add(TAvsIndSaldoRowInfoObj row) { m_rows.push_back(std::move(row)); }
    int Count() const { return int(m_rows.size()); }
    const TAvsIndSaldoRowInfoObj& operator[](int index) const { return m_rows[size_t(index)]; }

private:
    std::vector<TAvsIndSaldoRowInfoObj> m_rows;
};

// The translation-reserve row of K3 groups, and the K3 pseudo account number.
extern const QString kTranslationReserveRowGuid;
constexpr int32_t kK3PseudoAccountNumber = 22;

// What passing an account over reads of it, with the account, kept in one array beside the
// list's: a placement looks at every account of a company to find those of its statement, and the
// accounts themselves lie scattered on the heap, each on lines of its own.
struct TAccountKey
{
    int32_t Number = 0;
    uint8_t AccountClass = 0;
    // The rate kind where the account has no rate of its own and belongs to the list's document;
    // kOwnRate otherwise (its balance is translated as the account says, never as it stands).
    uint8_t Standing = 0;
    static constexpr uint8_t kOwnRate = 0xFF;
    const TAccountClass* Account = nullptr;
};

// Class 9 keeps internal (cost) accounting outside the external accounts: no part of the year's
// result, neither when an open year is closed nor when asking whether it is.
bool InExternalResult(int32_t accountNumber);
// Whether balance accounts summing to BalanceSum lack the year's result Result (both at the
// accounts' sign, Result over the accounts of the external result): the result narrows the gap the
// balance accounts leave. A year so left open is closed by the reader of a BAS file and taken from
// the income statement elsewhere.
bool YearLeftOpen(double balanceSum, double result);

// The accounts of one company, in the company's currency. In account mode the accounts by
// number; in row mode one entry per saldo row of the layouts, by the row's GUID. The list owns
// its accounts, accepts equal items and listens to the document's change events.
class TSortedAccountList
{
public:
    explicit TSortedAccountList(IGroupRoot* root = nullptr);
    // A copy with every account copied; it subscribes on its own.
    static std::unique_ptr<TSortedAccountList> CreateCopy(const TSortedAccountList& source);
    ~TSortedAccountList();
    TSortedAccountList(const TSortedAccountList&) = delete;
    TSortedAccountList& operator=(const TSortedAccountList&) = delete;

    int Count() const { return int(m_items.size()); }
    const TAccountClass* Items(int index) const { return m_items[size_t(index)].get(); }
    // The account to change in place: the keys are worked out again before they are read next.
    TAccountClass* Edit(int index)
    {
        m_keysStale = true;
        return m_items[size_t(index)].get();
    }
    // The same for an account of this list held by the caller (not looked up: the list made
    // every account it holds changeable).
    TAccountClass& Edit(const TAccountClass& account)
    {
        m_keysStale = true;
        return const_cast<TAccountClass&>(account);
    }
    // The accounts' keys, in the accounts' order.
    const TAccountKey* Keys() const
    {
        if (m_keysStale)
            RebuildKeys();
        return m_keys.data();
    }
    // Inserts at the sorted position (after equal items) when sorting is on, else appends.
    int Insert(std::unique_ptr<TAccountClass> account);
    void Delete(int index);
    void Clear()
    {
        m_items.clear();
        m_keys.clear();
        m_keysStale = false;
    }
    bool Sorted() const { return m_sorted; }
    // Switching sorting on sorts the accounts at once.
    void SetSorted(bool sorted);

    bool RowMode() const { return m_rowMode; }
    // A change to account mode frees all accounts; row mode rebuilds from the layouts, keeping
    // the accounts that stand on no row.
    void SetRowMode(bool value);

    void SetBalance(int index, double value);
    void AddPseudoAccount(const QString& id, const QString& name, double balance, uint8_t accountClass);
    bool FindById(const QString& id, int& index) const;
    // Balance of the account with that number (account mode: binary search; row mode: the
    // accounts by number after the rows); 0 when none.
    double BalanceOf(int32_t number) const;
    // Index of the account with that number (account mode: binary search; row mode: the accounts
    // by number after the rows); -1 when none.
    int IndexOfNumber(int32_t number) const;

    double BalanceSheetSum() const;
    double IncomeSum() const;
    // The year's result as the closing books it: the income accounts outside class 9.
    double YearResultSum() const;
    // Whether the balance accounts lack the year's result (a file exported before its closing);
    // the one answer every part of the program takes (see YearLeftOpen).
    bool YearOpen() const { return YearLeftOpen(BalanceSheetSum(), YearResultSum()); }
    double ResultDifference() const { return IncomeSum() - BalanceSheetSum(); }

    // The balance of an account in the group currency; a balance that cannot be translated is
    // used as it is and reported to `warnings` (once per company and currency).
    double TranslatedBalance(int index, TCurrencyWarnings* warnings) const;

    QString GetDiffRowId() const;
    QString GetDiffRowText() const;
    double GetCurrencyDiff() const { return m_currencyDiff; }
    void SetCurrencyDiff(double value) { m_currencyDiff = value; }
    void RemoveCurrencyDiffAccount(const TJuridicalPerson* company);
    void AddCurrencyDiffAccount(const TJuridicalPerson* company);

    // Row mode: one entry per saldo row of the layouts, in their order, then the accounts by number
    // that stand on no row.
    void SortByLayoutRows();

    void SaveToStream(QIODevice& stream) const;
    void LoadFromStream(QIODevice& stream);
    void SaveToStream(TGroupWriter& writer) const;
    void LoadFromStream(TGroupReader& reader);

    const QString& CompanyId() const { return m_companyId; }
    void SetCompanyId(const QString& id) { m_companyId = id; }
    const QString& Currency() const { return m_currency; }
    void SetCurrency(const QString& currency) { m_currency = currency; }
    const QString& DiffRowId() const { return m_diffRowId; }
    void SetDiffRowId(const QString& id) { m_diffRowId = id; }
    const QString& DiffRowText() const { return m_diffRowText; }
    bool DiffExcluded() const { return m_diffExcluded; }
    IGroupRoot* Root() const { return m_root; }

    // The change-event handler (events 9 and 12).
    void OnBroadcast(int event, void* data);
    // The GUID of the row on which the layouts place each numbered account of the list's company.
    QHash<int32_t, QString> RowsOfNumberedAccounts() const;

private:
    enum class Ordering { ByNumber, ByOrder };
    bool Less(const TAccountClass& a, const TAccountClass& b) const;
    void RemoveDiffAccountWithId(const QString& id);
    void Subscribe();
    TAccountKey KeyOf(const TAccountClass& account) const;
    void RebuildKeys() const;
    // The numbers of the list's company that the layouts list among the accounts on no row.
    QSet<int32_t> NumbersOnNoRow() const;

    std::vector<std::unique_ptr<TAccountClass>> m_items;
    // Kept with every insertion and deletion; an account changed in place or a list reordered
    // marks them stale.
    mutable std::vector<TAccountKey> m_keys;
    mutable bool m_keysStale = false;
    Ordering m_ordering = Ordering::ByNumber;
    bool m_sorted = true;
    bool m_subscribed = false;
    bool m_rowMode = true;
    QString m_companyId;
    QString m_diffRowId;
    QString m_diffRowText;
    double m_currencyDiff = 0;
    bool m_diffExcluded = false;
    IGroupRoot* m_root = nullptr;
    QString m_currency = QStringLiteral("NOK");
};
