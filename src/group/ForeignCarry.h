#pragma once

#include <QHash>
#include <QSet>
#include <QIODevice>
#include <QString>

#include <functional>
#include <vector>

class IGroupRoot;
class TAccountClass;

// What the group carried of one foreign company when its last year closed ("Nytt år"): the rates
// of that year and its equity at the end of it, in kroner as the group carried it and in the
// company's own currency. Amounts are in the accounts' sign (equity credit, so negative); rates
// are kroner for one unit of the currency.
struct TCarriedAmount
{
    double Kr = 0, Own = 0;
    bool operator==(const TCarriedAmount&) const = default;
};

struct TForeignCarryRecord
{
    QString Currency;
    double ClosingRate = 0; // last year's closing rate; 0 when not known
    double AverageRate = 0; // last year's average rate; 0 when not known
    // The paid-in equity (the acquisition row of share capital) and the rest of the equity (earned
    // equity and the year's result) at the start of this year. The translation difference is not
    // in them: it stands on its own row.
    double PaidInKr = 0, PaidInOwn = 0;
    double EarnedKr = 0, EarnedOwn = 0;
    bool EquityKnown = false;
    // Each equity account of the company at the end of the year, in kroner as the group carried
    // it and in the company's currency, by CarriedAccountKey: an account whose balance has not
    // moved since keeps its kroner. A company kept by account also has each of its equity rows
    // of the balance sheet, by CarriedRowKey, so that its rows keep their kroner when it is kept
    // by row the next year, as a company kept by row has them for its accounts read from a file.
    // A group carried by an earlier build has none; its accounts then share the rate of the rest
    // of their equity.
    QHash<QString, TCarriedAmount> EquityAccounts;

    double EquityKr() const { return PaidInKr + EarnedKr; }
    double EquityOwn() const { return PaidInOwn + EarnedOwn; }
    bool operator==(const TForeignCarryRecord&) const = default;
};

// The key an equity account is carried by: its number, or its row in row mode.
QString CarriedAccountKey(const TAccountClass& account);
// The key of the balance sheet's row with RowGuid: the key its entry carries in row mode, and the
// key of the sum of the accounts that stood on it in account mode.
QString CarriedRowKey(const QString& rowGuid);

// What a company's rows of the balance sheet held in kroner when last year closed, by row GUID:
// in the company's own worksheet column, and in the group columns that belong to it (its
// eliminations). Kept for every company, domestic ones too, by whoever needs them (the cash flow).
struct TCarriedRows
{
    QHash<QString, double> OwnKr;
    QHash<QString, double> GroupKr;
    bool operator==(const TCarriedRows&) const = default;
};

// The one place that keeps what "Nytt år" carries for the group's foreign companies from the year
// it closed into the next: each company's record, and last year's closing rate of each currency.
// The translation of a foreign company's equity, the forms and the cash flow all read it here.
// A group in its first year, or given its year by an earlier version, has nothing carried: every
// question then answers 0 ("not known").
class TForeignCarry
{
public:
    const TForeignCarryRecord* Find(const QString& companyId) const;
    // Last year's closing rate of the company for its balances in Currency: the rate carried with
    // the company serves only the currency it was carried in; a company whose record has none, or
    // kept in another currency since (made EUR after a year carried in SEK), takes Currency's own
    // rate of last year. 0 when not known.
    double LastClosingRate(const QString& companyId, const QString& currency) const;
    double LastClosingRateOfCurrency(const QString& currency) const;
    bool IsEmpty() const
    {
        return m_companies.isEmpty() && m_closingRates.isEmpty() && m_rows.isEmpty() && m_paidInEliminated.isEmpty();
    }

    // Replaced as a whole by each closing of a year. The carry keeps figures only: a rate that is
    // not one a currency table holds (IsHeldRate) is kept as not known (0), a record whose equity
    // is not finite as equity not known, and a row amount that is not finite not at all.
    void Clear();
    void SetRecord(const QString& companyId, const TForeignCarryRecord& record);
    void SetClosingRateOfCurrency(const QString& currency, double rate);
    // Nothing when nothing was carried for the company's rows.
    const TCarriedRows* Rows(const QString& companyId) const;
    void SetRows(const QString& companyId, const TCarriedRows& rows);
    // What the purchases of the company eliminated of each of its paid-in rows of the balance
    // sheet, and of each earned-equity row beside its other equity (the funds), when last year
    // closed, in kroner by row GUID: the rows' parts as they stood at the purchase, which a share
    // issue or what the rows earned since does not change. Nothing when the year was closed by an
    // earlier version (or the company had no such elimination); an amount that is not a figure is
    // not carried.
    const QHash<QString, double>* PaidInEliminated(const QString& companyId) const;
    void SetPaidInEliminated(const QString& companyId, const QHash<QString, double>& rows);
    void RenameCompany(const QString& oldId, const QString& newId);
    void RemoveCompany(const QString& companyId);
    // Leaves out what is carried of any company but those given (the group's companies): a file
    // whose carry names a company the group does not hold is damaged, and the save would write it
    // back. The number of companies left out.
    int KeepOnlyCompanies(const QSet<QString>& companyIds);

    // The group-file entry. A damaged entry raises EGroupReadError and leaves the carry as it was:
    // its structure, and values the setters would not keep (a rate or amount that is not such a
    // figure, a currency, compared as the program compares currency codes, or a company written
    // twice, bytes after the end).
    void SaveToStream(QIODevice& stream) const;
    void LoadFromStream(QIODevice& stream);

    bool operator==(const TForeignCarry& other) const = default;

private:
    QHash<QString, TForeignCarryRecord> m_companies; // by company id
    QHash<QString, double> m_closingRates;           // by currency, upper case
    QHash<QString, TCarriedRows> m_rows;             // by company id
    QHash<QString, QHash<QString, double>> m_paidInEliminated; // by company id, then row GUID
};

// "Nytt år" for a new financial year, before the forms close the year and the roll-over: keeps
// the closing year's rates of every currency of the table and, for each foreign company, its rates
// and its equity as the balance sheet carries it, in the root's carry.
// Then it runs every part registered here, in the order registered, for what other libraries carry
// (the cash flow its rows). A second registration of the same name replaces the first.
void CarryForeignCompanies(IGroupRoot& root);
using TForeignCarryPart = std::function<void(IGroupRoot& root, TForeignCarry& carry)>;
void RegisterForeignCarryPart(const QString& name, TForeignCarryPart part);
void UnregisterForeignCarryPart(const QString& name);

// The record as the group holds it once the company's first purchase is typed at PurchaseRate.
// "Nytt år" of a year in which the purchase was not typed yet (its analysis blank, or without its
// rate) could only carry the company's equity at that year's closing rate; the equity the purchase
// bought is the group's at the purchase's rate all the same, and the purchase's elimination takes
// it at that rate. Such a record is told by its paid-in equity standing at its closing rate to the
// øre where the purchase's rate differs from it: its paid-in equity is then at the purchase's rate,
// and so is the rest but for the year's result, which kept the average rate (its part follows
// from the two rates; where they were the same, all of the rest had the closing rate). Each equity
// account carried at the closing rate goes to the purchase's rate with them. Any other record, or
// a PurchaseRate of 0 (none typed), is returned as it is.
TForeignCarryRecord CarriedAtThePurchase(const TForeignCarryRecord& record, double purchaseRate);

// What a carry of a build before 2022.1 got wrong: it carried a foreign company's equity at last
// year's closing rate where the purchase's rate was typed after the currency's rates. Put right,
// for a company bought in the year that was carried whose analysis gives the purchase's rate and
// whose paid-in equity stands at exactly that closing rate: the paid-in equity at the purchase's
// rate, and the rest at the purchase's rate but for the year's result, which kept the average
// rate (what of the rest that was follows from the two rates; where they were the same it does
// not, and the rest stays as carried). Only a record without its equity accounts, which a build
// before 2022.1 carried, is looked at. One line per company put right, before and after, in kroner
// at the accounts' sign.
struct TCarryCorrection
{
    QString CompanyName;
    double PaidInWas = 0, PaidIn = 0, EarnedWas = 0, Earned = 0;
};
std::vector<TCarryCorrection> CorrectCarryOfEarlierBuild(IGroupRoot& root);
