#include "import/SieAccounts.h"

#include "group/AccountClass.h"
#include "group/ChartOfAccounts.h"
#include "group/GroupMessages.h"
#include "group/JuridicalPerson.h"
#include "group/SortedAccountList.h"
#include "group/VnSettings.h"
#include "framework/TvBasic.h"
#include "import/ImportPrompts.h"
#include "import/SieLines.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kAccountNameWidth = 40;

// Asks the name of an account the file left unnamed; empty when the user cancels.
QString AskAccountName(int32_t number)
{
    const QString prompt = GroupMessageText(168) + u' ' + QString::number(number) + u' ' + GroupMessageText(169) +
                           u' ' + GroupMessageText(170);
    QString name;
    if (!AskImportText(GroupMessageText(167), prompt, kAccountNameWidth, name))
        return {};
    return name;
}

} // namespace

void TBokItem::AddSruCode(uint16_t code)
{
    const auto at = std::lower_bound(SruCodes.begin(), SruCodes.end(), code);
    if (at == SruCodes.end() || *at != code)
        SruCodes.insert(at, code);
}

TBokItem* TBokItemList::FindAccount(int32_t number)
{
    const auto found = m_items.find(number);
    return found == m_items.end() ? nullptr : &found->second;
}

TBokItem& TBokItemList::AddAccount(int32_t number)
{
    TBokItem& item = m_items[number];
    item.Number = number;
    return item;
}

void TBokItemList::SetAccountName(int32_t number, const QString& name)
{
    TBokItem& item = AddAccount(number);
    if (item.Name.isEmpty())
        item.Name = name.left(TBokItem::kNameWidth);
}

void TBokItemList::LinkSru(int32_t number, uint16_t code)
{
    AddAccount(number).AddSruCode(code);
}

void TBokItemList::AddAmount(int32_t number, TSieAmount kind, double amount)
{
    TBokItem& item = AddAccount(number);
    switch (kind) {
    case TSieAmount::ClosingBalance:
        item.ClosingBalance += amount;
        [[fallthrough]];
    case TSieAmount::OpeningBalance:
        item.AccountKind = TBokItem::kBalanceAccount;
        break;
    case TSieAmount::Result:
        item.Result += amount;
        [[fallthrough]];
    case TSieAmount::PreviousResult:
        item.AccountKind = TBokItem::kResultAccount;
        break;
    }
}

namespace {
// "Årets resultat" of the BAS chart, which every SIE file follows; the earned equity of earlier
// years ("Vinst eller förlust från föregående år"), and the closing entry's result account.
constexpr int32_t kBasYearResultAccount = 2099;
constexpr int32_t kBasPreviousResultAccount = 2098;
constexpr int32_t kBasClosingResultAccount = 8999;
} // namespace

void TBokItemList::CloseOpenYear()
{
    // A year not closed: the balance accounts lack the year's result, so they leave what the
    // result accounts sum to, and the year-result account still holds last year's result. The
    // group's balance sheet would lack the year's result, and last year's would count as this
    // year's; booked as the closing would book them, the file stands as a closed one. A result
    // account of class 9 stays as read: in neither the year's result nor the test whether the year
    // is closed, so that a closed file whose class 9 holds an amount is not booked again.
    double balance = 0, result = 0;
    for (const auto& [number, item] : m_items) {
        if (!IsValidAccountNumber(number))
            continue;
        if (item.AccountKind == TBokItem::kResultAccount)
            result += InExternalResult(number) ? item.Result : 0;
        else
            balance += item.ClosingBalance;
    }
    if (!YearLeftOpen(balance, result))
        return;
    // Accounts of these numbers of the other kind are the file's own arrangement: left as read.
    const auto ofKind = [this](int32_t number, uint8_t kind) {
        const TBokItem* item = FindAccount(number);
        return item && item->AccountKind == kind;
    };
    if (ofKind(kBasYearResultAccount, TBokItem::kResultAccount) || ofKind(kBasPreviousResultAccount, TBokItem::kResultAccount)
        || ofKind(kBasClosingResultAccount, TBokItem::kBalanceAccount))
        return;
    const auto book = [this](int32_t number, int kind, const char* name, double amount) {
        TBokItem& item = AddAccount(number);
        if (item.Name.isEmpty())
            item.Name = QString::fromUtf8(name);
        item.AccountKind = kind;
        if (kind == TBokItem::kResultAccount)
            item.Result += amount;
        else
            item.ClosingBalance += amount;
    };
    const TBokItem* yearResult = FindAccount(kBasYearResultAccount);
    const double lastYear = yearResult ? yearResult->ClosingBalance : 0;
    if (std::fabs(lastYear) >= 0.005) {
        book(kBasPreviousResultAccount, TBokItem::kBalanceAccount, "Vinst eller förlust från föregående år", lastYear);
        book(kBasYearResultAccount, TBokItem::kBalanceAccount, "Årets resultat", -lastYear);
    }
    book(kBasYearResultAccount, TBokItem::kBalanceAccount, "Årets resultat", result);
    book(kBasClosingResultAccount, TBokItem::kResultAccount, "Årets resultat", -result);
    m_closing = {true, result, lastYear};
}

void TBokItemList::StoreAccounts(TJuridicalPerson& company)
{
    TvShowStatusMsg(54);
    std::unique_ptr<TSortedAccountList> accounts = company.CopyAccounts();
    accounts->SetRowMode(false);
    // A company read again keeps the rate kind the user gave an account that is still there (the
    // equity of a foreign company at its own rate, say): a second update of the year would lose it.
    // What the user gave an account of the same number and class: its rate kind and a rate typed.
    struct TKept
    {
        uint8_t AccountClass, RateKind;
        double ExplicitRate;
    };
    QHash<int32_t, TKept> kept;
    for (int i = 0; i < accounts->Count(); ++i) {
        const TAccountClass* account = accounts->Items(i);
        kept.insert(account->Number, {account->AccountClass, account->RateKind, account->ExplicitRate});
    }
    accounts->Clear();
    accounts->SetSorted(true);
    if (company.ChartOfAccounts == kChartBas)
        CloseOpenYear();
    company.ClosingBooked.clear();
    if (m_closing.Booked) {
        if (std::fabs(m_closing.LastYear) >= 0.005)
            company.ClosingBooked << kBasPreviousResultAccount;
        company.ClosingBooked << kBasYearResultAccount << kBasClosingResultAccount;
    }
    const bool takeZero = GetImportBalanceZero();
    for (auto& [number, item] : m_items) {
        if (!IsValidAccountNumber(number))
            continue;
        if (item.Result == 0 && item.ClosingBalance == 0 && !takeZero)
            continue;
        if (TrimSie(item.Name).isEmpty())
            item.Name = AskAccountName(number);
        auto account = std::make_unique<TAccountClass>(company.Root());
        account->ExplicitRate = 0;
        account->Number = number;
        account->Name = item.Name;
        if (item.AccountKind == TBokItem::kResultAccount) {
            account->AccountClass = kAccountIncome;
            account->Balance = item.Result;
            account->RateKind = kRateAverage;
        } else {
            account->AccountClass = kAccountBalance;
            account->Balance = item.ClosingBalance;
            // The year's result in the balance sheet is carried at the rate the result is
            // translated at, so that a foreign company's balance and income statement agree.
            account->RateKind = number == kBasYearResultAccount ? kRateAverage : kRateClosing;
        }
        // The year's result in the balance sheet an earlier version read at the closing rate (its
        // default then) takes the average rate as the result does: that kind cannot be told from a
        // user's choice, and the closing rate would leave the result's translation on the page.
        const auto found = kept.constFind(number);
        if (found != kept.cend() && found->AccountClass == account->AccountClass) {
            if (number != kBasYearResultAccount || found->RateKind != kRateClosing)
                account->RateKind = found->RateKind;
            account->ExplicitRate = found->ExplicitRate;
        }
        accounts->Insert(std::move(account));
    }
    company.SetAccounts(*accounts);
    TvHideStatusMsg();
}
