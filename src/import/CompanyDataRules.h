#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class IGroupRoot;
class TAccountClass;
class TCompanyList;
class TJuridicalPerson;
class TSortedAccountList;

// The rules of the company data dialog that need no window: type codes, the financial-year and
// share texts, the rate column's entries, the control totals and the number texts of the accounts.

// Type codes of a company in the group: "MS" parent, "DS" subsidiary, "TS" associated company,
// "UK" sub-group, empty for none.
// The entry of the subsidiary type list for a code: "MS" and "DS" 0, "TS" 1, "UK" 2, else 3.
int CompanyTypeIndexOf(const QString& code);
// The code of a subsidiary list entry: 0 "DS", 1 "TS", 2 "UK", anything else empty.
QString CompanyTypeCodeOf(int index);
// The code a type message carries: 0 "DS", 1 "TS", 2 "UK", 3 empty, 4 "MS".
QString CompanyTypeCodeOfMessage(int parameter);

// The financial-year edit's text with every blank removed; a year alone ("2021") becomes the
// calendar year "01012021-31122021".
QString ExpandFinancialYearText(const QString& text);
// A share text is empty, or an amount as typed from 0 to 100.
bool IsValidShareText(const QString& text);

// The texts of the rate kinds ("GK", "BK", "EK" from the message file).
QString RateKindText(std::uint8_t kind);
QStringList RateKindTexts();
// What the user typed into the rate column.
enum class TRateEntry { Kind, Rate, Invalid };
// A rate-kind text (any case) gives Kind and `kind`; a rate above 0, by the reading of typed
// rates (ReadTypedRate: a point is the decimal mark), gives Rate and `rate`; anything else
// Invalid, with `kind` and `rate` untouched.
TRateEntry ReadRateEntry(const QString& text, std::uint8_t& kind, double& rate);
// The group's currency table's closing rate for one unit of currency, against which a typed rate
// is judged (IsUnusualRate); 0 or less where the table has none.
double TableRate(IGroupRoot* root, const QString& currency);
// The column's text of an account: the explicit rate when set, else its rate kind.
QString RateEntryText(double explicitRate, std::uint8_t kind);
// The rate column's text as shown and printed: the rate the account is translated at where it is
// no kind's. A foreign company's equity account that takes the rates its equity was bought and
// earned at shows that rate after "HK" (historisk kurs); its entry (RateEntryText) stays the
// kind, so that the rate is never taken for one the user typed.
QString RateShownText(const TAccountClass& account);

// The group's home currency: the currency table's group currency, or the text of message 118
// without a table.
QString HomeCurrencyText(IGroupRoot* root);
bool IsHomeCurrency(IGroupRoot* root, const QString& currency);

// The control totals of a company's accounts: the sum of the balances and the sum of the
// translated balances plus the stored translation difference, each balance rounded to cents first.
// The row of the year's result in the income statement counts with its sign turned.
struct TAccountTotals
{
    double Own = 0;
    double Group = 0;
    // False when a balance could not be translated (its currency has no rate): Group then adds
    // foreign figures as they stand and is no total in the group currency.
    bool Translated = true;
    // What of Group the rates left, the translation difference not yet booked: Group less what the
    // figures leave in the company's own currency (a file that does not balance, an account on no
    // row, a result not closed into the equity), which no rate explains: the balance sheet's part
    // at the closing rate, the income statement's at the average rate its rows take.
    double RatesLeft = 0;
};
TAccountTotals ComputeAccountTotals(const TSortedAccountList& accounts, IGroupRoot* root);
// A total is shown in bold when it is not zero to the cent.
bool IsTotalOff(double total);

// Number texts of the accounts: balances, totals and translated amounts alike, with two decimals
// and thousands separators (-23 874,40, 776,00, 0,00).
QString BalanceText(double value);
QString TranslatedText(double value);
// A balance typed into the grid or beside it, by the program's one reading of typed amounts; an
// empty text is 0; false when it is no amount.
bool ReadBalanceText(const QString& text, double& value);

// What the company data dialog asks of libraries above it (the client register, the K3 special
// rows, the calculator). Each is optional: without it the dialog answers as if the service were
// off.
struct TCompanyDataServices
{
    // The bureau's document store is used for company files.
    std::function<bool()> IsBureauUsed;
    // The client register runs as a server (the parent company's id is then fixed).
    std::function<bool()> ServerState;
    // Picks a company file among the client documents of the bureau: the extension and the year;
    // empty when cancelled.
    std::function<QString(const QString& extension, int year)> SelectBureauFile;
    // The special equity rows of a company in a K3 group, put into and taken out of its row-mode
    // accounts, and brought up to date after saving.
    std::function<void(TJuridicalPerson& company, TSortedAccountList& accounts)> PutSpecialRows;
    std::function<void(TJuridicalPerson& company, TSortedAccountList& accounts)> TakeSpecialRows;
    std::function<void(TJuridicalPerson& company)> UpdateSpecialRows;
    // Shows the calculator and pastes its result into the focused control.
    std::function<void()> PasteCalculatorResult;
};
// Installs the services and returns the previous ones.
TCompanyDataServices SetCompanyDataServices(TCompanyDataServices services);
const TCompanyDataServices& CompanyDataServices();
bool CompanyDataBureauUsed();

// The K3 acquisition check after a company was saved: true outside a K3 group, for the parent
// company and when nothing can check.
bool AcceptK3Acquisitions(TCompanyList* list, TJuridicalPerson& company);
