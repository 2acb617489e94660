#pragma once

#include "group/CurrencyTranslationForm.h"

#include <QIODevice>
#include <QSet>
#include <QString>
#include <array>
#include <memory>

class IGroupRoot;
class TGroupReader;
class TGroupWriter;

// Account classes: income statement, balance sheet, neither (pseudo and row-mode entries).
enum TAccountKind : uint8_t { kAccountIncome = 0, kAccountBalance = 1, kAccountNeither = 2 };

// 1 "B" for 100-299, 1000-2999, 10000-29999 and 100000-299999; 0 "R" for 300-999, 3000-9999,
// 30000-99999 and 300000-999999; 2 "N" for every other number.
uint8_t DefaultAccountClass(int32_t number);
// 100 up to 999999999.
bool IsValidAccountNumber(int64_t number);

// One account of a company, with its closing balance in the company's currency.
// The rates of one currency for every rate kind, prepared from one currency table.
struct TPreparedRates
{
    const TCurrencyTranslationForm* Table = nullptr;
    std::array<TPreparedRate, kRateOwn + 1> ByKind;

    void Prepare(const TCurrencyTranslationForm* table, const QString& currency);
};

class TAccountClass
{
public:
    explicit TAccountClass(IGroupRoot* root = nullptr);
    static std::unique_ptr<TAccountClass> CreateCopy(const TAccountClass& source);

    // The balance in the group currency. An explicit rate wins; without a document the balance
    // is used as it is; otherwise the document's currency table translates it with RateKind. When
    // the table cannot, Value is the untranslated balance and Ok is false with the reason, so the
    // caller can report it.
    TTranslationResult TranslateBalance(const QString& currency) const;
    // The same, taking the rate from `rates` when they were prepared from the document's table.
    TTranslationResult TranslateBalance(const QString& currency, const TPreparedRates& rates) const;
    double GetTranslatedBalance(const QString& currency) const { return TranslateBalance(currency).Value; }

    void SaveToStream(QIODevice& stream) const;
    void LoadFromStream(QIODevice& stream);
    void SaveToStream(TGroupWriter& writer) const;
    void LoadFromStream(TGroupReader& reader);

    // What placing reads of every account stands together at the start (kPlacedBytes), so that
    // placing a group's accounts mostly reads one cache line of each.
    double Balance = 0;       // debit positive
    double ExplicitRate = 0;  // a rate for this account alone; 0 = none
    // The rate a foreign company's equity account takes from the rates its equity was bought and
    // earned at, worked out by the group whenever its figures change; never stored. A rate typed
    // on the account, or the table's own rate (EK) chosen for it, wins over it; 0 = none, the rate
    // kind applies.
    double CarriedRate = 0;
    IGroupRoot* Root = nullptr;
    int32_t Number = 0;
    uint8_t RateKind = kRateAverage;
    uint8_t AccountClass = kAccountIncome;
    QString Name;             // at most 255 characters when stored
    QString Id;               // row GUID in row mode, fixed id of pseudo accounts
    int32_t Order = 0;        // position in row mode
};
// The bytes of an account up to the end of its name.
inline constexpr size_t kAccountPlacedBytes = offsetof(TAccountClass, Name) + sizeof(QString);

// The account names of a group document, each text kept once. A group's companies mostly share one
// chart of accounts, so a large group repeats every name company after company: an account
// entering a company's list takes the kept copy of its name, which saves the memory of the copies
// and lets placement find two captions equal by their data alone. A name stays kept while the
// document is open, also after its accounts are gone.
class TAccountNames
{
public:
    // Makes Name share the kept text equal to it; a text not kept yet is kept as Name has it.
    void Share(QString& name);
    qsizetype Count() const { return m_names.size(); }

private:
    QSet<QString> m_names;
};
