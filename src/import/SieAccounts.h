#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <vector>

class TJuridicalPerson;

// What a balance line of a company file adds to an account.
enum class TSieAmount : uint8_t { OpeningBalance, ClosingBalance, Result, PreviousResult };

// One account of a company file as the lines name it: its SRU codes, name, closing balance and
// result of the current year, and whether it is a result or a balance account.
struct TBokItem
{
    static constexpr int kNameWidth = 80;
    enum Kind : uint8_t { kNone = 0, kResultAccount = 1, kBalanceAccount = 2 };

    int32_t Number = 0;
    // Ascending, each once; kept with the account and not stored with the company.
    std::vector<uint16_t> SruCodes;
    QString Name;
    double ClosingBalance = 0;
    double Result = 0;
    uint8_t AccountKind = kNone;

    void AddSruCode(uint16_t code);
};

// The accounts of one company file in ascending number order.
class TBokItemList
{
public:
    // nullptr when the file has not named the account.
    TBokItem* FindAccount(int32_t number);
    TBokItem& AddAccount(int32_t number);
    // The first name read wins.
    void SetAccountName(int32_t number, const QString& name);
    void LinkSru(int32_t number, uint16_t code);
    // Adds a balance line. An account no "#KONTO" or "#SRU" line declared is created here too,
    // so its balance is kept; its name is asked for when the accounts are stored.
    void AddAmount(int32_t number, TSieAmount kind, double amount);

    // Replaces the company's accounts by those of the file with a valid number (100 to 999999999)
    // and a balance (or every one, with the setting Import/BalanceZero): result accounts as class
    // R at the average rate, the others as class B at the closing rate. A missing name is asked.
    // A file on the current BAS chart whose year is not closed (its balance accounts leave the
    // year's result) is stored as closed: last year's result from 2099 to 2098, this year's (classes
    // 3 to 8; class 9 is internal accounting) on 2099 against 8999.
    void StoreAccounts(TJuridicalPerson& company);

    const std::map<int32_t, TBokItem>& Items() const { return m_items; }

    // What StoreAccounts booked of its own for a year the file left open: the year's result on
    // 2099 (against 8999) and last year's moved from 2099 to 2098, at the accounts' sign.
    struct TClosing
    {
        bool Booked = false;
        double Result = 0;
        double LastYear = 0;
    };
    const TClosing& Closing() const { return m_closing; }

private:
    void CloseOpenYear();
    std::map<int32_t, TBokItem> m_items;
    TClosing m_closing;
};
