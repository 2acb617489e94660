#include "import/SieReader.h"

#include "System/Base/MessageService.h"
#include "framework/TvBasic.h"
#include "group/CompanyList.h"
#include "group/ChartOfAccounts.h"
#include "group/CompanyListHooks.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "group/JuridicalPerson.h"
#include "import/CompanyDataRules.h"
#include "import/ImportPrompts.h"
#include "import/SieAccounts.h"
#include "import/SieLines.h"
#include "platform/FormatSettings.h"

#include <QDateTime>
#include <QFile>
#include <array>
#include <cmath>

namespace {

constexpr int kOrgNoWidth = 11;
constexpr uint8_t kAllNewCompanyOptions = kReadNewCompany | kReadAddress | kReadAccounts;

// The keyword pairs of SIE and of the program's own text format that act the same.
enum class TSieKey { OrgNo, Address, Name, Year, Account, Sru, Opening, Closing, Result, ClientNumber, ChartType, Currency };

bool FindSieKey(const QString& keyword, TSieKey& key)
{
    struct Entry
    {
        const char16_t* Sie;
        const char16_t* Own;
        TSieKey Key;
    };
    static const std::array<Entry, 12> kKeys{{
        {u" ORGNR ", u" ORGID ", TSieKey::OrgNo},
        {u" ADRESS ", u" ADDRESS ", TSieKey::Address},
        {u" FNAMN ", u" CNAME ", TSieKey::Name},
        {u" RAR ", u" FINANCEYR ", TSieKey::Year},
        {u" KONTO ", u" ACCOUNT ", TSieKey::Account},
        {u" SRU ", u" XREF ", TSieKey::Sru},
        {u" IB ", u" OPENBAL ", TSieKey::Opening},
        {u" UB ", u" CLOSEBAL ", TSieKey::Closing},
        {u" RES ", u" RES ", TSieKey::Result},
        {u" FNR ", u" CLIENTID ", TSieKey::ClientNumber},
        {u" KPTYP ", nullptr, TSieKey::ChartType},
        {u" VALUTA ", nullptr, TSieKey::Currency},
    }};
    for (const Entry& entry : kKeys) {
        if (keyword == QStringView(entry.Sie) || (entry.Own && keyword == QStringView(entry.Own))) {
            key = entry.Key;
            return true;
        }
    }
    return false;
}

bool ReadInteger(QString& line, qint64 low, qint64 high, qint64& value)
{
    bool ok = false;
    value = NextSieNumber(line).toLongLong(&ok);
    return ok && value >= low && value <= high;
}

bool ReadAmount(QString& line, double& value)
{
    bool ok = false;
    value = NextSieNumber(line).toDouble(&ok);
    return ok;
}

QString HeaderText(const QString& text)
{
    return text.left(TSieHeader::kFieldWidth);
}

// A balance line: year index, account number, amount. False when a field cannot be read.
bool ReadBalanceLine(QString& line, TSieKey key, TBokItemList& items)
{
    qint64 year = 0;
    qint64 number = 0;
    double amount = 0;
    if (!ReadInteger(line, INT32_MIN, INT32_MAX, year) || !ReadInteger(line, INT32_MIN, INT32_MAX, number) ||
        !ReadAmount(line, amount))
        return false;
    if (key == TSieKey::Result)
        items.AddAmount(int32_t(number), year == 0 ? TSieAmount::Result : TSieAmount::PreviousResult, amount);
    else if (year == 0)
        items.AddAmount(int32_t(number), key == TSieKey::Closing ? TSieAmount::ClosingBalance
                                                                 : TSieAmount::OpeningBalance,
                        amount);
    return true;
}

void ReadKeywordLine(TSieKey key, QString& line, TSieHeader& header, TBokItemList& items)
{
    qint64 number = 0;
    switch (key) {
    case TSieKey::OrgNo:
        header.OrgNo = HeaderText(UnquoteSieText(NextSieField(line)));
        break;
    case TSieKey::Name:
        header.CompanyName = HeaderText(UnquoteSieText(NextSieField(line)));
        break;
    case TSieKey::ClientNumber:
        header.ClientNumber = HeaderText(UnquoteSieText(NextSieField(line)));
        break;
    case TSieKey::ChartType:
        header.ChartType = HeaderText(NextSieField(line));
        break;
    case TSieKey::Currency:
        header.Currency = HeaderText(UnquoteSieText(NextSieField(line))).toUpper();
        break;
    case TSieKey::Address: {
        const std::array<QString, 4> fields = ReadSieAddress(line);
        header.StreetAddress = fields[1];
        header.PostalAddress = fields[2];
        break;
    }
    case TSieKey::Year:
        if (ReadInteger(line, INT32_MIN, INT32_MAX, number) && number == 0) {
            header.YearStart = ReadSieDate(line);
            header.YearEnd = ReadSieDate(line);
        }
        break;
    case TSieKey::Account:
        if (ReadInteger(line, INT32_MIN, INT32_MAX, number))
            items.SetAccountName(int32_t(number), UnquoteSieText(TrimSie(line)));
        break;
    case TSieKey::Sru: {
        qint64 code = 0;
        if (ReadInteger(line, INT32_MIN, INT32_MAX, number) && ReadInteger(line, 0, 65535, code))
            items.LinkSru(int32_t(number), uint16_t(code));
        break;
    }
    case TSieKey::Opening:
    case TSieKey::Closing:
    case TSieKey::Result:
        ReadBalanceLine(line, key, items);
        break;
    }
}

// The company's file lives in the bureau's document store: it keeps its own year, client number
// and, as parent company, its address.
bool FromBureau(const TJuridicalPerson& company)
{
    return company.SourceChosen != 0;
}

TCompanyList* GroupListOf(const TJuridicalPerson& company)
{
    return company.Root() ? company.Root()->CompanyList() : nullptr;
}

bool AskOrgNo(const TJuridicalPerson& company, const TSieHeader& header, QString& orgNo)
{
    // A new company has no name yet; the file's name tells the user which company is meant.
    const QString name = company.Name().isEmpty() ? header.CompanyName : company.Name();
    return AskImportText(GroupMessageText(182), GroupMessageText(183) + u' ' + name + u':', kOrgNoWidth, orgNo);
}

void ApplyPeriod(const QString& period, const QString& normalized, TJuridicalPerson& company)
{
    if (!company.Period.isEmpty() && company.Period != normalized && company.Period != period) {
        bool dontShow = false;
        const QStringList parameters{period, company.Period};
        ShowMessageByTag(QStringLiteral("I7334"), 176, parameters, dontShow, false, QString(), 1);
        return;
    }
    if (!FromBureau(company))
        company.Period = normalized;
}

} // namespace

void ParseSieFile(QIODevice& file, TSieHeader& header, TBokItemList& items)
{
    QString keyword;
    QString rest;
    while (ReadSieLine(file, keyword, rest, true)) {
        if (keyword == kSieNoKeyword)
            continue;
        ++header.KeywordLines;
        TSieKey key;
        if (FindSieKey(keyword, key))
            ReadKeywordLine(key, rest, header, items);
    }
}

bool CheckSieCompanyId(const QString& id, const TJuridicalPerson& company, uint8_t options)
{
    // The number check only warns; the id is used as the file has it.
    QString checked = id;
    // SIE is the Swedish format: its companies carry Swedish numbers.
    CheckSsn(checked, kCheckSsnReport | kCheckSsnSwedish);
    const TCompanyList* list = GroupListOf(company);
    const TJuridicalPerson* holder = list ? list->FindCompany(id) : nullptr;
    if (options & kReadNewCompany) {
        if (holder) {
            ShowGroupMessage(QStringLiteral("I2121"), 64, id);
            return false;
        }
        return true;
    }
    if (id == company.CompanyId())
        return true;
    if (holder && holder != &company) {
        ShowGroupMessage(QStringLiteral("I2120"), 64, id);
        return false;
    }
    return AskGroupQuestion(33, id) == kGroupAnswerYes;
}

bool ApplySieHeader(const TSieHeader& header, TJuridicalPerson& company, uint8_t options)
{
    // Everything that can refuse the file comes before the first change, so a refused file leaves
    // the company as it was, and the user is asked for nothing when the year is wrong anyway.
    const QString period = header.YearStart + u'-' + header.YearEnd;
    QString normalized = period;
    if (!ValidatePeriodText(normalized, false)) {
        ShowGroupMessage(QStringLiteral("F7335"), 7335, period);
        return false;
    }
    QString orgNo = header.OrgNo;
    // A file without a number does not make the user type the number of a company the group
    // already knows again each time the company is updated from it.
    if (orgNo.isEmpty() && !(options & kReadNewCompany))
        orgNo = company.CompanyId();
    if (orgNo.isEmpty() && !AskOrgNo(company, header, orgNo))
        return false;
    if (!CheckSieCompanyId(orgNo, company, options))
        return false;

    TvShowStatusMsg(54);
    company.SetCompanyId(orgNo);
    TvHideStatusMsg();
    if (header.CompanyName != company.Name()) {
        company.SetShortName(MakeCompanyShortName(header.CompanyName));
        company.SetCompanyName(header.CompanyName);
    }
    if (company.Relation.isEmpty()) {
        const TCompanyList* list = GroupListOf(company);
        company.Relation = list && list->HasParentCompany() ? QStringLiteral("DS") : QStringLiteral("MS");
        if (company.Relation == u"DS")
            company.Share = QStringLiteral("100");
    }
    ApplyPeriod(period, normalized, company);
    if (options & kReadAccounts) {
        // A year-end archive carries a Norwegian company's figures in SIE form, whatever chart type
        // its export names; a plain SIE file is a Swedish company on BAS.
        company.ChartOfAccounts =
            company.SourceKind == kSourceYearEnd ? uint8_t(kChartNorwegian) : SieChartOfAccounts(header.ChartType);
    }
    if ((options & kReadAddress) && (!FromBureau(company) || company.Relation == u"DS")) {
        SplitPostalAddress(header.PostalAddress, company.ZipCode, company.City);
        company.Address = header.StreetAddress;
    }
    if ((options & kReadNewCompany) && !FromBureau(company))
        company.ClientNumber = header.ClientNumber;
    return true;
}

// A subsidiary whose books are kept in another currency than the group's comes in as a foreign
// company in that currency, and the user is told: left in kroner, its figures would be added to
// the group's untranslated.
void ApplySieCurrency(const QString& fileName, const TSieHeader& header, TJuridicalPerson& company)
{
    constexpr int kMarkedForeign = 10880;
    if (header.Currency.isEmpty() || company.Relation != u"DS" || IsHomeCurrency(company.Root(), header.Currency))
        return;
    company.Accounts().SetCurrency(header.Currency);
    company.SetForeign(true);
    ShowGroupMessage({QStringLiteral("I2122"), kMarkedForeign, company.Name(), 0, {}, {header.Currency, fileName}});
}

bool ApplySieData(const QString& fileName, TBokItemList& items, const TSieHeader& header, uint8_t options,
                  TJuridicalPerson& company)
{
    if (!ApplySieHeader(header, company, options))
        return false;
    if (options & kReadAccounts) {
        items.StoreAccounts(company);
        // Booked by the program, not by the file: said once for the file, with what was booked,
        // so that no one takes the year-result accounts for the accounting's own.
        const TBokItemList::TClosing& closing = items.Closing();
        if (closing.Booked) {
            TGroupMessage message{QStringLiteral("I0000"), std::fabs(closing.LastYear) >= 0.005 ? 10867 : 10868,
                                  fileName, 0, {}, {BalanceText(closing.Result)}};
            if (message.Number == 10867)
                message.MoreParameters << BalanceText(closing.LastYear);
            ShowGroupMessage(message);
        }
    }
    if (options & kReadNewCompany)
        ApplySieCurrency(fileName, header, company);
    company.SourceFile = fileName;
    const QDateTime now = QDateTime::currentDateTime();
    const vn::FormatSettings& format = vn::FormatSettings::Current();
    company.ImportDate = now.date().toString(format.ShortDateFormat);
    company.ImportTime = now.time().toString(format.LongTimeFormat);
    return true;
}

bool ReadSieFile(const QString& fileName, TJuridicalPerson& company, uint8_t options)
{
    if (options & kReadNewCompany)
        options = kAllNewCompanyOptions;
    const TImportBusyCursor busy;
    if (fileName.isEmpty())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing file is the caller's to ask about; one that is there but cannot be read (a
        // folder, no permission) is named, or an update of several companies stops without a word.
        if (file.exists())
            ShowGroupMessage(QStringLiteral("V4056"), 23, fileName);
        return false;
    }
    TSieHeader header;
    TBokItemList items;
    ParseSieFile(file, header, items);
    const bool readFailed = file.error() != QFileDevice::NoError;
    file.close();
    if (readFailed)
        ShowGroupMessage(QStringLiteral("V4056"), 23, fileName);
    if (header.KeywordLines == 0) {
        // Not a company file at all (a saved web page, say): refused before anything is asked.
        if (!readFailed)
            ShowGroupMessage(QStringLiteral("V4056"), 23, fileName);
        return false;
    }
    return ApplySieData(fileName, items, header, options, company);
}
