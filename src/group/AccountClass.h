#pragma once

#include "group/CurrencyTranslationForm.h"

#include <QIODevice>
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
uint8_t DefaultAccountClass(int32_t Number);
// 100 up to 999999999.
bool IsValidAccountNumber(int64_t Number);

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
    explicit TAccountClass(IGroupRoot* Root = nullptr);
    static std::unique_ptr<TAccountClass> CreateCopy(const TAccountClass& Source);

    // The balance in the group currency. An explicit rate wins; without a document the balance
    // is used as it is; otherwise the document's currency table translates it with RateKind. When
    // the table cannot, Value is the untranslated balance and Ok is false with the reason, so the
    // caller can report it.
    TTranslationResult TranslateBalance(const QString& Currency) const;
    // The same, taking the rate from Rates when they were prepared from the table of Root.
    TTranslationResult TranslateBalance(const QString& Currency, const TPreparedRates& Rates) const;
    double GetTranslatedBalance(const QString& Currency) const { return TranslateBalance(Currency).Value; }

    void SaveToStream(QIODevice& Stream) const;
    void LoadFromStream(QIODevice& Stream);
    void SaveToStream(TGroupWriter& Writer) const;
    void LoadFromStream(TGroupReader& Reader);

    double ExplicitRate = 0;  // a rate for this account alone; 0 = none
    uint8_t RateKind = kRateAverage;
    int32_t Number = 0;
    QString Name;             // at most 255 characters when stored
    uint8_t AccountClass = kAccountIncome;
    double Balance = 0;       // debit positive
    QString Id;               // row GUID in row mode, fixed id of pseudo accounts
    int32_t Order = 0;        // position in row mode
    IGroupRoot* Root = nullptr;
};
