#include "import/CompanyDataRules.h"

#include "System/Base/LocaleValueTexts.h"
#include "System/Base/ZolFormatting.h"
#include "framework/TvBasic.h"
#include "framework/TypedFigures.h"
#include "group/AccountClass.h"
#include "group/CompanyList.h"
#include "group/CompanyListHooks.h"
#include "group/CurrencyTranslationForm.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "group/SortedAccountList.h"
#include "group/VnRowManager.h"
#include "platform/FormatSettings.h"

#include <cmath>

namespace {

constexpr int kMsgHomeCurrency = 118;
// Messages of the rate kinds, by kind: average, closing, own rate.
constexpr int kMsgRateKinds[] = {122, 121, 123};
const char* const kRateKindDefaults[] = {"GK", "BK", "EK"};

QString MessageOr(int number, const char* fallback)
{
    const QString text = TvGetMsgText(number);
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}


TCompanyDataServices& Services()
{
    static TCompanyDataServices services;
    return services;
}

// Balances are summed in whole cents, so the totals show what the user typed.
double Cents(double value)
{
    return RoundHalfEven(value * 100);
}

} // namespace

int CompanyTypeIndexOf(const QString& code)
{
    if (code == u"MS" || code == u"DS")
        return 0;
    if (code == u"TS")
        return 1;
    if (code == u"UK")
        return 2;
    return 3;
}

QString CompanyTypeCodeOf(int index)
{
    switch (index) {
    case 0: return QStringLiteral("DS");
    case 1: return QStringLiteral("TS");
    case 2: return QStringLiteral("UK");
    default: return {};
    }
}

QString CompanyTypeCodeOfMessage(int parameter)
{
    return parameter == 4 ? QStringLiteral("MS") : CompanyTypeCodeOf(parameter);
}

QString ExpandFinancialYearText(const QString& text)
{
    QString result = text;
    result.remove(u' ');
    if (result.size() == 4)
        result = QStringLiteral("0101") + result + QStringLiteral("-3112") + result;
    return result;
}

bool IsValidShareText(const QString& text)
{
    if (text.trimmed().isEmpty())
        return true;
    double value = 0;
    return ReadTypedNumber(text, value) && value >= 0 && value <= 100;
}

QString RateKindText(std::uint8_t kind)
{
    const int index = kind <= kRateOwn ? int(kind) : int(kRateAverage);
    return MessageOr(kMsgRateKinds[index], kRateKindDefaults[index]);
}

QStringList RateKindTexts()
{
    return {RateKindText(kRateAverage), RateKindText(kRateClosing), RateKindText(kRateOwn)};
}

TRateEntry ReadRateEntry(const QString& text, std::uint8_t& kind, double& rate)
{
    const QString upper = text.trimmed().toUpper();
    for (std::uint8_t k = kRateAverage; k <= kRateOwn; ++k) {
        if (upper == RateKindText(k).toUpper()) {
            kind = k;
            return TRateEntry::Kind;
        }
    }
    double value = 0;
    // A rate is what one unit of the currency costs: nothing, or less, is no rate.
    if (!ReadTypedRate(text, value) || !(value > 0))
        return TRateEntry::Invalid;
    rate = value;
    return TRateEntry::Rate;
}

double TableRate(IGroupRoot* root, const QString& currency)
{
    const TCurrencyTranslationForm* table = root ? root->CurrencyTable() : nullptr;
    return table ? table->GetRatePerUnit(currency, kRateClosing) : 0;
}

QString RateEntryText(double explicitRate, std::uint8_t kind)
{
    if (explicitRate != 0)
        return FormatAmount(explicitRate, 0, 6, false, true, false);
    return RateKindText(kind);
}

QString RateShownText(const TAccountClass& account)
{
    // As the translation takes them: a typed rate first, then the carried rate unless EK is chosen.
    if (account.ExplicitRate == 0 && account.CarriedRate > 0 && account.RateKind != kRateOwn)
        return QStringLiteral("HK ") + FormatAmount(account.CarriedRate, 0, 6, false, true, false);
    return RateEntryText(account.ExplicitRate, account.RateKind);
}

QString HomeCurrencyText(IGroupRoot* root)
{
    if (root && root->CurrencyTable())
        return root->CurrencyTable()->GroupCurrency();
    return MessageOr(kMsgHomeCurrency, "NOK");
}

bool IsHomeCurrency(IGroupRoot* root, const QString& currency)
{
    if (root && root->CurrencyTable())
        return root->CurrencyTable()->IsGroupCurrency(currency);
    return currency.trimmed().compare(HomeCurrencyText(root), Qt::CaseInsensitive) == 0;
}

namespace {

// Whether the account stands on the income statement: by its class, or in row mode, where the
// rows carry neither class, by the layout that holds its row.
bool OnIncomeStatement(const TAccountClass& account, const TVnRowManager* income)
{
    if (account.AccountClass != kAccountNeither)
        return account.AccountClass == kAccountIncome;
    return income && !account.Id.isEmpty() && income->FindRowByGuid(account.Id);
}

} // namespace

TAccountTotals ComputeAccountTotals(const TSortedAccountList& accounts, IGroupRoot* root)
{
    TVnRowManager* income = root ? root->IncomeLayout() : nullptr;
    const QString resultRow = income ? income->AretsResultatRowGUID() : QString();
    double own = 0;
    double group = 0;
    // In the company's currency: the balance sheet's accounts, the income statement's (the row of
    // the year's result turned), and the year's result of the income statement's accounts.
    double ownBalance = 0, ownIncome = 0, result = 0;
    bool translated = true;
    for (int i = 0; i < accounts.Count(); ++i) {
        const TAccountClass* account = accounts.Items(i);
        const bool resultTurned = !resultRow.isEmpty() && account->Id == resultRow;
        const double sign = resultTurned ? -1 : 1;
        const double cents = Cents(sign * account->Balance);
        own += cents;
        if (resultTurned || OnIncomeStatement(*account, income)) {
            ownIncome += cents;
            if (!resultTurned && InExternalResult(account->Number))
                result += cents;
        } else {
            ownBalance += cents;
        }
        const TTranslationResult r = account->TranslateBalance(accounts.Currency());
        translated = translated && r.Ok;
        group += Cents(sign * r.Value);
    }
    const TCurrencyTranslationForm* table = root ? root->CurrencyTable() : nullptr;
    const double closing = table ? table->GetRatePerUnit(accounts.Currency(), kRateClosing) : -1;
    const double average = table ? table->GetRatePerUnit(accounts.Currency(), kRateAverage) : -1;
    const double groupTotal = group / 100 + accounts.GetCurrencyDiff();
    // What the figures leave in the company's own currency is no rate's: what the balance sheet
    // leaves at the closing rate, what the income statement leaves (a result not closed into the
    // equity) at the average rate its rows take. A balance sheet that lacks the year's result (a
    // year left open) takes it from the income statement, which then leaves nothing.
    const bool open = YearLeftOpen(ownBalance / 100, result / 100);
    const double balanceGap = (open ? ownBalance + result : ownBalance) / 100;
    const double incomeGap = (open ? ownIncome - result : ownIncome) / 100;
    const double figures = closing > 0 ? Cents(balanceGap * closing) / 100
                                             + Cents(incomeGap * (average > 0 ? average : closing)) / 100
                                       : own / 100;
    return {own / 100, groupTotal, translated, groupTotal - figures};
}

bool IsTotalOff(double total)
{
    return std::fabs(total) > 0.0099;
}

QString BalanceText(double value)
{
    return FormatAmount(value, 2, 2, false, true, true);
}

QString TranslatedText(double value)
{
    // Beside the balances and the totals, which keep their two decimals, a whole amount in
    // kroner without ",00" reads as another kind of figure; a balance of 0 is 0 kroner.
    return BalanceText(value);
}

bool ReadBalanceText(const QString& text, double& value)
{
    if (text.trimmed().isEmpty()) {
        value = 0;
        return EmptiedFigureIsZero(TTypedFigure::Amount);
    }
    return ReadTypedNumber(text, value);
}

TCompanyDataServices SetCompanyDataServices(TCompanyDataServices services)
{
    TCompanyDataServices previous = std::move(Services());
    Services() = std::move(services);
    return previous;
}

const TCompanyDataServices& CompanyDataServices()
{
    return Services();
}

bool CompanyDataBureauUsed()
{
    return Services().IsBureauUsed && Services().IsBureauUsed();
}

bool AcceptK3Acquisitions(TCompanyList* list, TJuridicalPerson& company)
{
    if (!list || !list->IsK3Group() || company.Relation == u"MS")
        return true;
    IGroupK3Handler* handler = GroupK3Handler();
    return !handler || handler->CheckK3Dates(*list, &company, true);
}
