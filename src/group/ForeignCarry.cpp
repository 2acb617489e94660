/*
 * Holds what a closing year hands on to the next one for foreign companies: closing rates by
 * currency, and by company an equity record, row amounts and the eliminated amounts.
 * CarryForeignCompanies fills the carry from the group's current state, then lets the registered
 * parts add theirs. The setters drop or zero figures that are not usable, and loading applies the
 * same tests but fails instead of repairing. Two later steps restate equity from the closing rate
 * to the purchase's rate, one on a copy and one in the stored carry.
 */
#include "group/ForeignCarry.h"

#include "group/AccountClass.h"
#include "group/AcquisitionModule.h"
#include "group/AmRows.h"
#include "group/CurrencyTranslationForm.h"
#include "group/GroupRoot.h"
#include "group/GroupStream.h"
#include "group/JuridicalPerson.h"
#include "group/SortedAccountList.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <QSet>

namespace {

// 1: rates and equity; 2: with the companies' rows; 3: with each company's equity accounts; 4: with
// what the purchases eliminated of each paid-in row.
constexpr int32_t kCarryFormat = 4;
// The acquisition rows of the rest of the equity beside the paid-in: earned equity and the year's
// result; the translation difference and the minority are not the company's equity as carried.
constexpr int32_t kEarnedAmRows[] = {kEarnedEquityAmRow, kYearResultAmRow};

// Currencies are compared and stored through this key, so " eur" and "EUR" share one rate.
QString CurrencyKey(const QString& currency)
{
    return currency.trimmed().toUpper();
}

// The one measure of what the carry holds, kept by the setters and asked of the entry when read,
// so that a carry the program saves always opens again: a known rate is one a currency table holds
// (0 stands for "not known"), an amount a finite figure.
bool IsKnownRate(double rate)
{
    return IsHeldRate(rate);
}

bool IsRecordRate(double rate)
{
    // Zero passes here but not as the rate of a currency, because a record may lack a rate while
    // the currency table simply has no entry for one.
    return rate == 0 || IsKnownRate(rate);
}

bool IsAmount(double amount)
{
    return std::isfinite(amount);
}

// The equity accounts are not looked at here; SetRecord and LoadFromStream test their amounts one
// by one.
bool IsSoundRecord(const TForeignCarryRecord& r)
{
    return IsRecordRate(r.ClosingRate) && IsRecordRate(r.AverageRate) && IsAmount(r.PaidInKr) && IsAmount(r.PaidInOwn)
           && IsAmount(r.EarnedKr) && IsAmount(r.EarnedOwn);
}

} // namespace

QString CarriedAccountKey(const TAccountClass& account)
{
    // An account without a valid number is known by its id instead. The leading @ keeps such keys
    // apart from the plain digits of a numbered account, so both kinds can share one table.
    return IsValidAccountNumber(account.Number) ? QString::number(account.Number) : CarriedRowKey(account.Id);
}

QString CarriedRowKey(const QString& rowGuid)
{
    return u'@' + rowGuid;
}

const TForeignCarryRecord* TForeignCarry::Find(const QString& companyId) const
{
    const auto it = m_companies.constFind(companyId);
    return it == m_companies.constEnd() ? nullptr : &it.value();
}

// The company's own rate is used while its currency is the one asked for. A company recorded in
// EUR but now asked about in USD gets the carried USD rate instead, or 0 when there is none.
double TForeignCarry::LastClosingRate(const QString& companyId, const QString& currency) const
{
    const TForeignCarryRecord* record = Find(companyId);
    if (record && record->ClosingRate > 0 && CurrencyKey(record->Currency) == CurrencyKey(currency))
        return record->ClosingRate;
    return LastClosingRateOfCurrency(currency);
}

double TForeignCarry::LastClosingRateOfCurrency(const QString& currency) const
{
    return m_closingRates.value(CurrencyKey(currency), 0.0);
}

void TForeignCarry::Clear()
{
    m_companies.clear();
    m_closingRates.clear();
    m_rows.clear();
    m_paidInEliminated.clear();
}

const TCarriedRows* TForeignCarry::Rows(const QString& companyId) const
{
    const auto it = m_rows.constFind(companyId);
    return it == m_rows.constEnd() ? nullptr : &it.value();
}

void TForeignCarry::SetRows(const QString& companyId, const TCarriedRows& rows)
{
    // A row amount that is not a figure is not carried: the row reads as not known.
    TCarriedRows kept = rows;
    // erase returns the iterator after the removed entry, so the loop advances by that or by
    // std::next, not by both.
    for (QHash<QString, double>* amounts : {&kept.OwnKr, &kept.GroupKr})
        for (auto it = amounts->begin(); it != amounts->end();)
            it = IsAmount(it.value()) ? std::next(it) : amounts->erase(it);
    // The entry is stored even when no amount is left, so Rows() then returns empty tables and not
    // null.
    m_rows.insert(companyId, kept);
}

const QHash<QString, double>* TForeignCarry::PaidInEliminated(const QString& companyId) const
{
    const auto it = m_paidInEliminated.constFind(companyId);
    return it == m_paidInEliminated.constEnd() ? nullptr : &it.value();
}

void TForeignCarry::SetPaidInEliminated(const QString& companyId, const QHash<QString, double>& rows)
{
    QHash<QString, double> kept = rows;
    for (auto it = kept.begin(); it != kept.end();)
        it = IsAmount(it.value()) ? std::next(it) : kept.erase(it);
    // An empty result removes the company's entry, so PaidInEliminated() gives null both for a
    // company never set and for one with nothing eliminated.
    if (kept.isEmpty())
        m_paidInEliminated.remove(companyId);
    else
        m_paidInEliminated.insert(companyId, kept);
}

// The rates are repaired before the soundness test, so a bad rate alone does not cost the company
// its equity. With a closing rate of NaN and finite amounts, the rate becomes 0 and the amounts
// stay; with a paid-in amount of NaN, all four amounts and the equity accounts are dropped.
void TForeignCarry::SetRecord(const QString& companyId, const TForeignCarryRecord& record)
{
    TForeignCarryRecord kept = record;
    // A rate that is not a figure above 0 is not known; equity that is not a figure is not known.
    for (double* rate : {&kept.ClosingRate, &kept.AverageRate})
        if (!IsKnownRate(*rate))
            *rate = 0;
    if (!IsSoundRecord(kept)) {
        kept.PaidInKr = kept.PaidInOwn = kept.EarnedKr = kept.EarnedOwn = 0;
        kept.EquityKnown = false;
        kept.EquityAccounts.clear();
    }
    // One bad account is dropped on its own, and the record's totals and its other accounts stay.
    for (auto it = kept.EquityAccounts.begin(); it != kept.EquityAccounts.end();)
        it = IsAmount(it->Kr) && IsAmount(it->Own) ? std::next(it) : kept.EquityAccounts.erase(it);
    m_companies.insert(companyId, kept);
}

void TForeignCarry::SetClosingRateOfCurrency(const QString& currency, double rate)
{
    if (IsKnownRate(rate))
        m_closingRates.insert(CurrencyKey(currency), rate);
    else
        m_closingRates.remove(CurrencyKey(currency));
}

// The three tables are moved separately because a company need not be in all of them. An entry
// already held under the new id is replaced where the old id has one of the same kind. The closing
// rates are kept by currency and are not touched.
void TForeignCarry::RenameCompany(const QString& oldId, const QString& newId)
{
    if (oldId == newId)
        return;
    if (m_companies.contains(oldId))
        m_companies.insert(newId, m_companies.take(oldId));
    if (m_rows.contains(oldId))
        m_rows.insert(newId, m_rows.take(oldId));
    if (m_paidInEliminated.contains(oldId))
        m_paidInEliminated.insert(newId, m_paidInEliminated.take(oldId));
}

void TForeignCarry::RemoveCompany(const QString& companyId)
{
    m_companies.remove(companyId);
    m_rows.remove(companyId);
    m_paidInEliminated.remove(companyId);
}

// Returns the number of companies removed, not of entries: a company found in all three tables
// counts once.
int TForeignCarry::KeepOnlyCompanies(const QSet<QString>& companyIds)
{
    int removed = 0;
    QSet<QString> carried;
    // The ids are gathered in a set of their own first, since RemoveCompany changes the tables
    // they come from.
    for (const QString& id : m_companies.keys() + m_rows.keys() + m_paidInEliminated.keys())
        carried.insert(id);
    for (const QString& id : std::as_const(carried))
        if (!companyIds.contains(id)) {
            RemoveCompany(id);
            ++removed;
        }
    return removed;
}

// Keys are sorted before writing because a hash has no fixed order, so equal carries give equal
// bytes. The sections follow the order in which the formats added them: rates and records, rows,
// equity accounts, eliminated amounts. LoadFromStream depends on this order, and a new section
// belongs at the end with a higher format number.
void TForeignCarry::SaveToStream(QIODevice& stream) const
{
    TGroupWriter w(stream);
    w.WriteInt32(kCarryFormat);
    QStringList currencies = m_closingRates.keys();
    currencies.sort();
    w.WriteInt32(int32_t(currencies.size()));
    for (const QString& currency : currencies) {
        w.WriteString(currency);
        w.WriteDouble(m_closingRates.value(currency));
    }
    QStringList ids = m_companies.keys();
    ids.sort();
    w.WriteInt32(int32_t(ids.size()));
    for (const QString& id : ids) {
        const TForeignCarryRecord& r = m_companies[id];
        w.WriteString(id);
        w.WriteString(r.Currency);
        for (double value : {r.ClosingRate, r.AverageRate, r.PaidInKr, r.PaidInOwn, r.EarnedKr, r.EarnedOwn})
            w.WriteDouble(value);
        w.WriteByte(r.EquityKnown ? 1 : 0);
    }
    ids = m_rows.keys();
    ids.sort();
    w.WriteInt32(int32_t(ids.size()));
    for (const QString& id : ids) {
        w.WriteString(id);
        const TCarriedRows& rows = m_rows[id];
        for (const QHash<QString, double>* amounts : {&rows.OwnKr, &rows.GroupKr}) {
            QStringList guids = amounts->keys();
            guids.sort();
            w.WriteInt32(int32_t(guids.size()));
            for (const QString& guid : guids) {
                w.WriteString(guid);
                w.WriteDouble(amounts->value(guid));
            }
        }
    }
    ids = m_companies.keys();
    // Companies without equity accounts are left out of this section. The ids come from the
    // records, which keeps the reader's demand that a company with accounts also has a record.
    ids.removeIf([this](const QString& id) { return m_companies[id].EquityAccounts.isEmpty(); });
    ids.sort();
    w.WriteInt32(int32_t(ids.size()));
    for (const QString& id : ids) {
        w.WriteString(id);
        const QHash<QString, TCarriedAmount>& amounts = m_companies[id].EquityAccounts;
        QStringList keys = amounts.keys();
        keys.sort();
        w.WriteInt32(int32_t(keys.size()));
        for (const QString& key : keys) {
            w.WriteString(key);
            w.WriteDouble(amounts[key].Kr);
            w.WriteDouble(amounts[key].Own);
        }
    }
    ids = m_paidInEliminated.keys();
    ids.sort();
    w.WriteInt32(int32_t(ids.size()));
    for (const QString& id : ids) {
        w.WriteString(id);
        const QHash<QString, double>& amounts = m_paidInEliminated[id];
        QStringList guids = amounts.keys();
        guids.sort();
        w.WriteInt32(int32_t(guids.size()));
        for (const QString& guid : guids) {
            w.WriteString(guid);
            w.WriteDouble(amounts.value(guid));
        }
    }
}

// Everything is read into a separate object that replaces this one at the very end, so a load that
// fails part way leaves the present carry as it was. The code counts on Fail not returning: the
// account section uses its iterator straight after the test for a missing company.
void TForeignCarry::LoadFromStream(QIODevice& stream)
{
    TGroupReader r(stream, QStringLiteral("TForeignCarry.LoadFromStream"));
    const int32_t format = r.ReadInt32();
    if (format < 1 || format > kCarryFormat)
        r.Fail(QStringLiteral("unknown format %1").arg(format));
    TForeignCarry loaded;
    const int32_t currencies = r.ReadInt32();
    // A currency takes at least a length and a rate.
    if (currencies < 0 || qint64(currencies) * 12 > r.BytesLeft())
        r.Fail(QStringLiteral("currency count %1 exceeds the data").arg(currencies));
    for (int32_t i = 0; i < currencies; ++i) {
        const QString currency = r.ReadString();
        const double rate = r.ReadDouble();
        // The program writes only known rates, each currency once as it compares them.
        if (!IsKnownRate(rate))
            r.Fail(QStringLiteral("the rate %1 of %2 is not a rate a currency table holds").arg(rate).arg(currency));
        // The test uses the comparison key, so "EUR" and "eur" in one stream count as the same
        // currency written twice.
        if (loaded.m_closingRates.contains(CurrencyKey(currency)))
            r.Fail(QStringLiteral("the currency %1 is written twice").arg(currency));
        loaded.SetClosingRateOfCurrency(currency, rate);
    }
    const int32_t companies = r.ReadInt32();
    // A company takes at least 57 bytes: two string lengths of 4, six doubles of 8 and one byte
    // for the flag, 8 + 48 + 1. The product is formed in 64 bits so that a huge count cannot
    // overflow and slip past the test.
    if (companies < 0 || qint64(companies) * 57 > r.BytesLeft())
        r.Fail(QStringLiteral("company count %1 exceeds the data").arg(companies));
    for (int32_t i = 0; i < companies; ++i) {
        const QString id = r.ReadString();
        TForeignCarryRecord record;
        record.Currency = r.ReadString();
        for (double* value : {&record.ClosingRate, &record.AverageRate, &record.PaidInKr, &record.PaidInOwn,
                              &record.EarnedKr, &record.EarnedOwn})
            *value = r.ReadDouble();
        record.EquityKnown = r.ReadByte() != 0;
        // SetRecord would quietly zero such figures, so they are tested before it is called and
        // fail the load.
        if (!IsSoundRecord(record))
            r.Fail(QStringLiteral("the rates or equity of %1 are not figures").arg(id));
        if (loaded.m_companies.contains(id))
            r.Fail(QStringLiteral("the company %1 is written twice").arg(id));
        loaded.SetRecord(id, record);
    }
    // Format 1 ends after the records. A count of 0 stands in for the section, so nothing is read
    // and the loop does not run; the later sections do the same for formats 2 and 3.
    const int32_t withRows = format >= 2 ? r.ReadInt32() : 0;
    // The 12 bytes are the length of the id and the two row counts, 4 each, for a company whose id
    // and tables are empty.
    if (withRows < 0 || qint64(withRows) * 12 > r.BytesLeft())
        r.Fail(QStringLiteral("row company count %1 exceeds the data").arg(withRows));
    for (int32_t i = 0; i < withRows; ++i) {
        const QString id = r.ReadString();
        TCarriedRows rows;
        for (QHash<QString, double>* amounts : {&rows.OwnKr, &rows.GroupKr}) {
            const int32_t count = r.ReadInt32();
            // Here the 12 bytes are a GUID's length of 4 and an amount of 8.
            if (count < 0 || qint64(count) * 12 > r.BytesLeft())
                r.Fail(QStringLiteral("row count %1 exceeds the data").arg(count));
            for (int32_t k = 0; k < count; ++k) {
                const QString guid = r.ReadString();
                const double amount = r.ReadDouble();
                if (!IsAmount(amount))
                    r.Fail(QStringLiteral("the amount of row %1 of %2 is not a figure").arg(guid, id));
                if (amounts->contains(guid))
                    r.Fail(QStringLiteral("the row %1 of %2 is written twice").arg(guid, id));
                amounts->insert(guid, amount);
            }
        }
        if (loaded.m_rows.contains(id))
            r.Fail(QStringLiteral("the rows of %1 are written twice").arg(id));
        loaded.SetRows(id, rows);
    }
    const int32_t withAccounts = format >= 3 ? r.ReadInt32() : 0;
    // A company takes at least the length of its id and its account count, 4 bytes each.
    if (withAccounts < 0 || qint64(withAccounts) * 8 > r.BytesLeft())
        r.Fail(QStringLiteral("account company count %1 exceeds the data").arg(withAccounts));
    QSet<QString> companiesWithAccounts;
    for (int32_t i = 0; i < withAccounts; ++i) {
        const QString id = r.ReadString();
        // Duplicates are tracked in a set because the record alone cannot show them: a company
        // written with a count of 0 would leave its EquityAccounts empty.
        if (companiesWithAccounts.contains(id))
            r.Fail(QStringLiteral("the accounts of %1 are written twice").arg(id));
        companiesWithAccounts.insert(id);
        const int32_t count = r.ReadInt32();
        // An account takes at least a length and two amounts.
        if (count < 0 || qint64(count) * 20 > r.BytesLeft())
            r.Fail(QStringLiteral("account count %1 exceeds the data").arg(count));
        // The accounts belong to a record read earlier in the stream, so they are put straight
        // into it, and a company without one is an error.
        auto it = loaded.m_companies.find(id);
        if (it == loaded.m_companies.end())
            r.Fail(QStringLiteral("accounts of company %1, which has no record").arg(id));
        for (int32_t k = 0; k < count; ++k) {
            const QString key = r.ReadString();
            TCarriedAmount amount;
            amount.Kr = r.ReadDouble();
            amount.Own = r.ReadDouble();
            if (!IsAmount(amount.Kr) || !IsAmount(amount.Own))
                r.Fail(QStringLiteral("the amounts of account %1 of %2 are not figures").arg(key, id));
            if (it->EquityAccounts.contains(key))
                r.Fail(QStringLiteral("the account %1 of %2 is written twice").arg(key, id));
            it->EquityAccounts.insert(key, amount);
        }
    }
    const int32_t withEliminated = format >= 4 ? r.ReadInt32() : 0;
    if (withEliminated < 0 || qint64(withEliminated) * 8 > r.BytesLeft())
        r.Fail(QStringLiteral("eliminated company count %1 exceeds the data").arg(withEliminated));
    for (int32_t i = 0; i < withEliminated; ++i) {
        const QString id = r.ReadString();
        if (loaded.m_paidInEliminated.contains(id))
            r.Fail(QStringLiteral("the eliminated rows of %1 are written twice").arg(id));
        const int32_t count = r.ReadInt32();
        if (count < 0 || qint64(count) * 12 > r.BytesLeft())
            r.Fail(QStringLiteral("eliminated row count %1 exceeds the data").arg(count));
        QHash<QString, double> amounts;
        for (int32_t k = 0; k < count; ++k) {
            const QString guid = r.ReadString();
            const double amount = r.ReadDouble();
            if (!IsAmount(amount))
                r.Fail(QStringLiteral("the eliminated amount of row %1 of %2 is not a figure").arg(guid, id));
            if (amounts.contains(guid))
                r.Fail(QStringLiteral("the eliminated row %1 of %2 is written twice").arg(guid, id));
            amounts.insert(guid, amount);
        }
        // A company with no eliminated rows is not kept, as in SetPaidInEliminated, so the lookup
        // gives null for it.
        if (!amounts.isEmpty())
            loaded.m_paidInEliminated.insert(id, amounts);
    }
    // Leftover bytes mean that the counts and the data disagree, so the load fails before the
    // present carry is replaced.
    if (r.BytesLeft() > 0)
        r.Fail(QStringLiteral("%1 bytes follow the end").arg(r.BytesLeft()));
    *this = std::move(loaded);
}

// ---------------------------------------------------------------------------------------------

namespace {

// The list is a static inside the function, so it is built on first use and is ready even for a
// part registered during static initialization. Its order is the order in which the parts run.
std::vector<std::pair<QString, TForeignCarryPart>>& CarryParts()
{
    static std::vector<std::pair<QString, TForeignCarryPart>> parts;
    return parts;
}

// The company's sums of one acquisition row, or nothing when the row is not in the layouts.
bool RowSums(TAcquisitionModule& module, int32_t id, const QString& companyId, double& kroner, double& own)
{
    const TAmRow* row = module.Rows().Find(id);
    if (!row || !row->IsConnected())
        return false;
    for (const TAmCompanyAmount& amount : module.CompanyAmounts(*row)) {
        if (amount.CompanyId != companyId)
            continue;
        // The amounts are added to what the caller passes in, which lets EquityOf gather both
        // earned rows in one pair of totals. A connected row without amounts for the company adds
        // nothing and still counts as found.
        kroner += amount.LayoutAmount;
        own += amount.AccountAmount;
    }
    return true;
}

// The company's equity at the end of the closing year as its balance sheet carries it. A company
// whose balance does not hold the year's result (its file's year is not closed) adds the result
// from its income statement, in kroner at the rates it was translated at.
TForeignCarryRecord EquityOf(IGroupRoot& root, TJuridicalPerson& company)
{
    TForeignCarryRecord record;
    TAcquisitionModule* module = root.AcquisitionModule();
    if (!module)
        return record;
    bool known = RowSums(*module, kPaidInEquityAmRow, company.CompanyId(), record.PaidInKr, record.PaidInOwn);
    // The call stands before known, so the second earned row is summed even when an earlier row
    // was missing.
    for (int32_t id : kEarnedAmRows)
        known = RowSums(*module, id, company.CompanyId(), record.EarnedKr, record.EarnedOwn) && known;
    // The record may hold partial sums at this point. EquityKnown is still false, which tells
    // readers not to use them.
    if (!known)
        return record;
    const TSortedAccountList& accounts = company.Accounts();
    QHash<QString, TCarriedAmount> rows;
    for (int32_t id : {kPaidInEquityAmRow, kEarnedAmRows[0], kEarnedAmRows[1]})
        for (const auto& [index, row] : module->RowAccountsWithRows(id, company)) {
            const TAccountClass* account = accounts.Items(index);
            const QString key = CarriedAccountKey(*account);
            if (record.EquityAccounts.contains(key))
                continue;
            const TCarriedAmount amount{account->GetTranslatedBalance(accounts.Currency()), account->Balance};
            record.EquityAccounts.insert(key, amount);
            // An account without a number can have the row's own key. It is then the row's entry
            // itself and is not added to a row total.
            if (key != row) {
                rows[row].Kr += amount.Kr;
                rows[row].Own += amount.Own;
            }
        }
    // The row totals are added after all the accounts, so a total does not take the place of an
    // account that has the same key.
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        if (!record.EquityAccounts.contains(it.key()))
            record.EquityAccounts.insert(it.key(), it.value());
    // In an open year the income accounts still hold the result, so it is added to the earned
    // totals. Both the own amount and the kroner amount are added, which keeps the two totals
    // comparable; the equity accounts get no entry for it.
    if (accounts.YearOpen()) {
        for (int i = 0; i < accounts.Count(); ++i) {
            const TAccountClass* account = accounts.Items(i);
            if (account->AccountClass != kAccountIncome || !InExternalResult(account->Number))
                continue;
            record.EarnedOwn += account->Balance;
            record.EarnedKr += account->GetTranslatedBalance(accounts.Currency());
        }
    }
    record.EquityKnown = true;
    return record;
}

} // namespace

// Registering a known name again replaces its function in place, so the part keeps its position
// and does not run twice.
void RegisterForeignCarryPart(const QString& name, TForeignCarryPart part)
{
    for (auto& [known, registered] : CarryParts())
        if (known == name) {
            registered = std::move(part);
            return;
        }
    CarryParts().emplace_back(name, std::move(part));
}

void UnregisterForeignCarryPart(const QString& name)
{
    auto& parts = CarryParts();
    parts.erase(std::remove_if(parts.begin(), parts.end(), [&](const auto& part) { return part.first == name; }),
                parts.end());
}

// The order matters: the eliminated amounts are read while the old carry still stands, then the
// carry is cleared and refilled. The registered parts run last, when the rates, records and
// eliminated amounts are in place for them to read or add to.
void CarryForeignCompanies(IGroupRoot& root)
{
    TForeignCarry* carry = root.ForeignCarry();
    if (!carry)
        return;
    // What the purchases eliminate of each paid-in row and of each earned-equity row beside the
    // other equity is shared by what the carry held of it, so it is taken before the carry is
    // cleared; domestic companies' too.
    QHash<QString, QHash<QString, double>> eliminated;
    if (TAcquisitionModule* module = root.AcquisitionModule())
        for (TJuridicalPerson* company : root.OwnedCompanies())
            if (company) {
                QHash<QString, double> rows = module->PaidInEliminated(company->CompanyId());
                // Where both tables have the same key, the earned amount replaces the paid-in one,
                // since insert overwrites.
                rows.insert(module->EarnedEliminated(company->CompanyId()));
                eliminated.insert(company->CompanyId(), rows);
            }
    carry->Clear();
    for (auto it = eliminated.cbegin(); it != eliminated.cend(); ++it)
        carry->SetPaidInEliminated(it.key(), it.value());
    const TCurrencyTranslationForm* table = root.CurrencyTable();
    if (table)
        for (const QString& currency : table->Abbreviations())
            carry->SetClosingRateOfCurrency(currency, table->GetRatePerUnit(currency, kRateClosing));
    for (TJuridicalPerson* company : root.OwnedCompanies()) {
        if (!company || !company->IsForeign())
            continue;
        TForeignCarryRecord record = EquityOf(root, *company);
        record.Currency = company->GetCurrency();
        if (table) {
            // A negative answer from the table becomes 0, the record's mark for a rate that is not
            // known.
            record.ClosingRate = std::max(0.0, table->GetRatePerUnit(record.Currency, kRateClosing));
            record.AverageRate = std::max(0.0, table->GetRatePerUnit(record.Currency, kRateAverage));
        }
        carry->SetRecord(company->CompanyId(), record);
    }
    for (const auto& [name, part] : CarryParts())
        if (part)
            part(root, *carry);
}

// Returns the record with its equity at the purchase's rate, leaving the stored carry alone. With
// closing 11, average 10 and purchase 12, paid-in equity of 100 goes from 1100 to 1200 kroner.
// Earned equity of 50 at 530 kroner holds a result of (550 - 530) / 1 = 20; the other 30 move up
// by 1 each, giving 560, which is 30 x 12 + 20 x 10.
TForeignCarryRecord CarriedAtThePurchase(const TForeignCarryRecord& record, double purchaseRate)
{
    const double closing = record.ClosingRate, average = record.AverageRate;
    // The record comes back unchanged unless its paid-in kroner equal the own amount at the
    // closing rate within half an øre, since a figure at another rate must not be moved again.
    // Tests such as !(closing > 0) also turn away NaN, which closing <= 0 would let through.
    if (!record.EquityKnown || !(purchaseRate > 0) || !(closing > 0) || std::fabs(purchaseRate - closing) < 1e-9
        || std::fabs(record.PaidInOwn) < 0.005 || std::fabs(record.PaidInKr - record.PaidInOwn * closing) >= 0.005)
        return record;
    TForeignCarryRecord rebased = record;
    rebased.PaidInKr = record.PaidInOwn * purchaseRate;
    // The rest held the year's result R at the average rate and the other accounts at the
    // closing: Earned = (Own - R) x C + R x A, so R = (Own x C - Earned) / (C - A).
    const double result = average > 0 && std::fabs(closing - average) >= 1e-9
                              ? (record.EarnedOwn * closing - record.EarnedKr) / (closing - average)
                              : 0;
    rebased.EarnedKr = record.EarnedKr + (record.EarnedOwn - result) * (purchaseRate - closing);
    // An account moves when its own figures show the closing rate. With the rates 11 and 12, 30 at
    // 330 kroner becomes 360, while a result of 20 at 200 kroner stays at its average rate.
    // Amounts under half an øre are skipped because they match almost any rate.
    for (auto it = rebased.EquityAccounts.begin(); it != rebased.EquityAccounts.end(); ++it)
        if (std::fabs(it->Own) >= 0.005 && std::fabs(it->Kr - it->Own * closing) < 0.005)
            it->Kr = it->Own * purchaseRate;
    return rebased;
}

// Restates stored records in place and returns the old and new kroner amounts of the companies it
// changed. Running it again normally changes nothing: once paid-in equity of 100 has gone from
// 1100 to 1200 at a closing rate of 11, it no longer matches the closing rate and is passed over.
std::vector<TCarryCorrection> CorrectCarryOfEarlierBuild(IGroupRoot& root)
{
    std::vector<TCarryCorrection> corrected;
    TForeignCarry* carry = root.ForeignCarry();
    TAcquisitionModule* module = root.AcquisitionModule();
    if (!carry || !module)
        return corrected;
    for (TJuridicalPerson* company : root.OwnedCompanies()) {
        const TForeignCarryRecord* found = company && company->IsForeign() ? carry->Find(company->CompanyId()) : nullptr;
        // A record with its equity accounts was carried by a build that took the purchase's rate.
        if (!found || !found->EquityKnown || !found->EquityAccounts.isEmpty()
            || CurrencyKey(found->Currency) != CurrencyKey(company->GetCurrency()))
            continue;
        bool boughtLastYear = false;
        // The call also fills boughtLastYear, which the test below needs, so it has to come first.
        const double purchase = module->FirstPurchaseRate(company->CompanyId(), &boughtLastYear);
        const double closing = found->ClosingRate, average = found->AverageRate;
        // Only the earlier build's own figure: the paid-in equity at the closing rate to the øre
        // where the purchase's rate differs from it.
        if (!boughtLastYear || !(closing > 0) || std::fabs(purchase - closing) < 1e-9
            || std::fabs(found->PaidInKr - found->PaidInOwn * closing) >= 0.005
            || std::fabs(found->PaidInOwn) < 0.005)
            continue;
        TForeignCarryRecord record = *found;
        record.PaidInKr = found->PaidInOwn * purchase;
        // The rest held the year's result R at the average rate and the other accounts at the
        // closing: Earned = (Own - R) x C + R x A, so R = (Own x C - Earned) / (C - A).
        if (average > 0 && std::fabs(closing - average) >= 1e-9) {
            const double result = (found->EarnedOwn * closing - found->EarnedKr) / (closing - average);
            record.EarnedKr = found->EarnedKr + (found->EarnedOwn - result) * (purchase - closing);
        }
        // The old figures are read through found, which points into the carry, so they are noted
        // before SetRecord overwrites that entry.
        corrected.push_back({company->Name(), found->PaidInKr, record.PaidInKr, found->EarnedKr, record.EarnedKr});
        carry->SetRecord(company->CompanyId(), record);
    }
    return corrected;
}
