#pragma once

#include "group/AccountClass.h"

#include <QIODevice>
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
};

// The saldo rows of the layouts in layout order, filled by the layouts to rebuild a row-mode list.
class TAvsIndSaldoRowInfoList
{
public:
    void Add(TAvsIndSaldoRowInfoObj Row) { m_rows.push_back(std::move(Row)); }
    int Count() const { return int(m_rows.size()); }
    const TAvsIndSaldoRowInfoObj& operator[](int Index) const { return m_rows[size_t(Index)]; }

private:
    std::vector<TAvsIndSaldoRowInfoObj> m_rows;
};

// The translation-reserve row of K3 groups, and the K3 pseudo account number.
extern const QString kTranslationReserveRowGuid;
constexpr int32_t kK3PseudoAccountNumber = 22;

// The accounts of one company, in the company's currency. In account mode the accounts by
// number; in row mode one entry per saldo row of the layouts, by the row's GUID. The list owns
// its accounts, accepts equal items and listens to the document's change events.
class TSortedAccountList
{
public:
    explicit TSortedAccountList(IGroupRoot* Root = nullptr);
    // A copy with every account copied; it subscribes on its own.
    static std::unique_ptr<TSortedAccountList> CreateCopy(const TSortedAccountList& Source);
    ~TSortedAccountList();
    TSortedAccountList(const TSortedAccountList&) = delete;
    TSortedAccountList& operator=(const TSortedAccountList&) = delete;

    int Count() const { return int(m_items.size()); }
    TAccountClass* Items(int Index) const { return m_items[size_t(Index)].get(); }
    // Inserts at the sorted position (after equal items) when sorting is on, else appends.
    int Insert(std::unique_ptr<TAccountClass> Account);
    void Delete(int Index);
    void Clear() { m_items.clear(); }
    bool Sorted() const { return m_sorted; }
    // Switching sorting on sorts the accounts at once.
    void SetSorted(bool Sorted);

    bool RowMode() const { return m_rowMode; }
    // A change frees all accounts; row mode then rebuilds from the layouts.
    void SetRowMode(bool Value);

    void SetBalance(int Index, double Value);
    void AddPseudoAccount(const QString& Id, const QString& Name, double Balance, uint8_t AccountClass);
    bool FindById(const QString& Id, int& Index) const;
    // Balance of the account with that number (account mode: binary search); 0 when none.
    double BalanceOf(int32_t Number) const;
    // Index of the account with that number (account mode: binary search); -1 when none.
    int IndexOfNumber(int32_t Number) const;

    double BalanceSheetSum() const;
    double IncomeSum() const;
    double ResultDifference() const { return IncomeSum() - BalanceSheetSum(); }

    // The balance of an account in the group currency; a balance that cannot be translated is
    // used as it is and reported to Warnings (once per company and currency).
    double TranslatedBalance(int Index, TCurrencyWarnings* Warnings) const;

    QString GetDiffRowId() const;
    QString GetDiffRowText() const;
    double GetCurrencyDiff() const { return m_currencyDiff; }
    void SetCurrencyDiff(double Value) { m_currencyDiff = Value; }
    void RemoveCurrencyDiffAccount(const TJuridicalPerson* Company);
    void AddCurrencyDiffAccount(const TJuridicalPerson* Company);

    void SortByLayoutRows();

    void SaveToStream(QIODevice& Stream) const;
    void LoadFromStream(QIODevice& Stream);
    void SaveToStream(TGroupWriter& Writer) const;
    void LoadFromStream(TGroupReader& Reader);

    const QString& CompanyId() const { return m_companyId; }
    void SetCompanyId(const QString& Id) { m_companyId = Id; }
    const QString& Currency() const { return m_currency; }
    void SetCurrency(const QString& Currency) { m_currency = Currency; }
    const QString& DiffRowId() const { return m_diffRowId; }
    void SetDiffRowId(const QString& Id) { m_diffRowId = Id; }
    const QString& DiffRowText() const { return m_diffRowText; }
    bool DiffExcluded() const { return m_diffExcluded; }
    IGroupRoot* Root() const { return m_root; }

    // The change-event handler (events 9 and 12).
    void OnBroadcast(int Event, void* Data);

private:
    enum class Ordering { ByNumber, ByOrder };
    bool Less(const TAccountClass& a, const TAccountClass& b) const;
    void RemoveDiffAccountWithId(const QString& Id);
    void Subscribe();

    std::vector<std::unique_ptr<TAccountClass>> m_items;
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
