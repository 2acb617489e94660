/*
 * Turns a text file, split into lines and columns, into accounts and company details of one chosen
 * company. Loading fills the lines, and then each line can be given a field type, by hand or by an
 * automatic format, which says what its columns mean. Import walks the lines in file order and
 * writes those that have a type. What can be attached depends on the company's mode: row mode
 * offers the rows of the income and balance layouts, otherwise the account types are offered. The
 * list of available entries and the types on the lines must stay in step, so both are changed
 * together.
 */
#include "import/TextImport.h"

#include "System/Base/LocaleValueTexts.h"
#include "group/AccountClass.h"
#include "group/CompanyList.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "group/JuridicalPerson.h"
#include "group/SortedAccountList.h"
#include "group/VnRowManager.h"
#include "import/ImportPrompts.h"
#include "import/TextImportTexts.h"

#include <algorithm>

namespace textfield {
const QString kCompanyName = QStringLiteral("Företagsnamn");
const QString kClientNumber = QStringLiteral("Klientnummer");
const QString kZipCode = QStringLiteral("Postnummer");
const QString kCity = QStringLiteral("Stad");
const QString kZipCodeCity = QStringLiteral("Postnummer, stad");
const QString kTelephone = QStringLiteral("Telefonnummer");
const QString kMobilePhone = QStringLiteral("Mobiltelefonnummer");
const QString kContactPerson = QStringLiteral("Kontaktperson");
const QString kEMail = QStringLiteral("E-post");
const QString kFinancialYear = QStringLiteral("Räkenskapsår");
const QString kShortName = QStringLiteral("Kort företagsnamn");
// The star is more than decoration: IsMultiple looks for it, and an entry that has it may be
// attached to many lines. Without it the entry would leave the available list after its first use.
// These texts are also the keys that ImportLine and ImportCompanyField compare with.
const QString kMemoLine = QStringLiteral("Anteckningsrad *");
const QString kNumberNameAmount = QStringLiteral("Kontonr, namn, belopp *");
const QString kNumberName = QStringLiteral("Kontonr, namn *");
const QString kNumberAmount = QStringLiteral("Kontonr, belopp *");
const QString kNumber = QStringLiteral("Kontonr *");
const QString kName = QStringLiteral("Kontonamn *");
const QString kAmount = QStringLiteral("Belopp *");
// Both row prefixes must keep the length kTextRowPrefixLength, because FormatClosest and
// FindSaldoRow cut that many characters off to get the caption: "RR Hyra" gives "Hyra".
const QString kIncomeRowPrefix = QStringLiteral("RR ");
const QString kBalanceRowPrefix = QStringLiteral("BR ");
} // namespace textfield

namespace textformat {
const QString kNone = QStringLiteral("Ingen formatering");
const QString kClosestAll = QStringLiteral("Närmast lika (alla rader)");
const QString kClosestBalance = QStringLiteral("Närmast lika (balansrader)");
const QString kClosestResult = QStringLiteral("Närmast lika (resultatrader)");
const QString kClosestFlags = QStringLiteral("Närmast lika (med flaggor)");
const QString kOneLine = QStringLiteral("1 rad: Kontonr, namn, belopp");
const QString kThreeLines = QStringLiteral("3 rader: Kontonr, namn, belopp");
const QString kAllMemo = QStringLiteral("Alla rader som anteckningar");
} // namespace textformat

using namespace textfield;

namespace {

constexpr int kTextAccountNameWidth = 255;
// A closest match further away than this is listed as uncertain.
constexpr int kTextCertainDistance = 5;
// The prefix length of layout-row entries ("RR ", "BR ").
constexpr int kTextRowPrefixLength = 3;

const QStringList& CompanyFieldTypes()
{
    static const QStringList types{kCompanyName,   kClientNumber, kZipCode,       kCity,
                                   kZipCodeCity,   kTelephone,    kMobilePhone,   kContactPerson,
                                   kEMail,         kFinancialYear, kShortName,    kMemoLine};
    return types;
}

const QStringList& AccountFieldTypes()
{
    static const QStringList types{kNumberNameAmount, kNumberName, kNumberAmount, kNumber, kName, kAmount};
    return types;
}

bool IsAccountFieldType(const QString& type)
{
    return AccountFieldTypes().contains(type);
}

bool IsRowFieldType(const QString& type)
{
    return type.startsWith(kIncomeRowPrefix) || type.startsWith(kBalanceRowPrefix);
}

bool IsMultiple(const QString& entry)
{
    return entry.contains(u'*');
}

// Holds back the recalculation of both layouts and their group tables while listing their rows.
class LayoutUpdate
{
public:
    // A null root or a missing layout is stored as null and skipped, so the begin and end calls
    // stay paired for the layouts that exist.
    explicit LayoutUpdate(IGroupRoot* root)
        : m_layouts{root ? root->IncomeLayout() : nullptr, root ? root->BalanceLayout() : nullptr}
    {
        for (TVnRowManager* layout : m_layouts)
            if (layout)
                layout->BeginUpdate();
    }
    ~LayoutUpdate()
    {
        for (TVnRowManager* layout : m_layouts)
            if (layout)
                layout->EndUpdate();
    }
    // A copy would call EndUpdate a second time for a single BeginUpdate.
    LayoutUpdate(const LayoutUpdate&) = delete;
    LayoutUpdate& operator=(const LayoutUpdate&) = delete;

private:
    TVnRowManager* m_layouts[2];
};


} // namespace

// An account built over one or more lines until it has a number, a name and an amount.
class TTextImport::TPending
{
public:
    std::unique_ptr<TAccountClass> Account;
    // Flags rather than a look at the values, since an empty name and an amount of 0 both count as
    // read.
    bool NamePresent = false;
    bool AmountPresent = false;
};

TTextImport::TTextImport(IGroupRoot* root) : m_root(root)
{
    FillAvailableFields();
}

TTextImport::~TTextImport() = default;

// The position in this list is the entry number that SetCompanyEntry takes: 0 is the placeholder,
// 1 the parent company, 2 the first child and so on. Company() does the reverse, so the order here
// must not change alone. Without a parent company only the placeholder is offered.
QStringList TTextImport::CompanyEntries() const
{
    QStringList entries{QStringLiteral("<< Inget företag valt >>")};
    const TCompanyList* list = m_root ? m_root->CompanyList() : nullptr;
    if (!list || !list->HasParentCompany())
        return entries;
    auto caption = [](const TJuridicalPerson* company) {
        return company->Name().isEmpty() ? company->CompanyId() : company->Name();
    };
    entries << caption(list->GetParentCompany());
    for (int i = 0; i < list->GetChildCount(); ++i)
        entries << caption(list->GetChildCompany(i));
    return entries;
}

// The types go before the list is filled again, because row entries belong to the layouts as
// listed for the previous company, and the new one may be in the other mode.
void TTextImport::SetCompanyEntry(int entry)
{
    m_companyEntry = entry;
    ClearFieldTypes();
    FillAvailableFields();
}

// Entry 4 is child 2, since two places go to the placeholder and the parent. Entry 0 also gives
// the parent company, so a result other than null does not show that the user chose one; callers
// that attach types or write data ask CompanyChosen() as well.
TJuridicalPerson* TTextImport::Company() const
{
    const TCompanyList* list = m_root ? m_root->CompanyList() : nullptr;
    if (!list)
        return nullptr;
    return m_companyEntry <= 1 ? list->GetParentCompany() : list->GetChildCompany(m_companyEntry - 2);
}

bool TTextImport::RowMode() const
{
    const TJuridicalPerson* company = Company();
    return company && company->Accounts().RowMode();
}

// The raw lines are kept so that another separator or a skipped first column needs only
// SplitLines, while a change of Oem needs the file read again. The old lines are dropped before
// reading, and the split runs after a failed read too, so nothing of the previous file remains on
// the lines.
bool TTextImport::LoadTextFile(const QString& path)
{
    m_path = path;
    m_rawLines.clear();
    const bool read = ReadTextFileLines(path, Oem, m_rawLines);
    if (!read)
        ShowGroupMessage(TGroupMessage{QStringLiteral("F3643"), 10234, path, 0, {},
                                       {QStringLiteral("Filen finnes ikke, eller programmet har ikke lov til å "
                                                       "lese den.")}});
    SplitLines();
    return read;
}

// Builds the lines anew with empty field types, so what was attached before is lost and the
// available list is filled again. The format and import methods read columns 0 to 2 without asking
// for the size, which means SplitTextLine has to deliver at least three columns even for a short
// line.
void TTextImport::SplitLines()
{
    m_lines.clear();
    m_lines.reserve(size_t(m_rawLines.size()));
    for (const QString& raw : m_rawLines)
        m_lines.push_back({SplitTextLine(raw, m_separator, SkipFirstColumn), QString()});
    FillAvailableFields();
}

bool TTextImport::HasFourthColumn() const
{
    return std::any_of(m_lines.begin(), m_lines.end(), [](const TTextImportLine& l) { return l.Columns.size() > 3; });
}

// Finds the place by binary search, which needs the list to be in this same locale order already;
// for that reason entries are added through here and not appended.
void TTextImport::InsertAvailable(const QString& entry)
{
    const auto at = std::upper_bound(m_available.begin(), m_available.end(), entry,
                                     [](const QString& a, const QString& b) { return CompareLocaleText(a, b) < 0; });
    m_available.insert(at, entry);
}

// Lists the income rows first and the balance rows after them, in one vector. m_incomeRowCount is
// the border: with 12 income and 8 balance rows, positions 0 to 11 are income rows and 12 to 19
// balance rows. FillAvailableFields picks the prefix by this border and FindSaldoRow searches by
// it.
void TTextImport::CollectSaldoRows()
{
    m_saldoRows.clear();
    m_incomeRowCount = 0;
    const TJuridicalPerson* company = Company();
    if (!m_root || !company)
        return;
    LayoutUpdate update(m_root);
    for (TVnRowManager* layout : {m_root->IncomeLayout(), m_root->BalanceLayout()}) {
        if (!layout)
            continue;
        TAvsIndSaldoRowInfoList rows;
        layout->ExportSaldoRows(rows, company->CompanyId());
        for (int i = 0; i < rows.Count(); ++i)
            m_saldoRows.push_back({rows[i].Caption, rows[i].RowGuid});
        if (layout == m_root->IncomeLayout())
            m_incomeRowCount = int(m_saldoRows.size());
    }
}

void TTextImport::FillAvailableFields()
{
    m_available.clear();
    QStringList entries = CompanyFieldTypes();
    if (RowMode()) {
        CollectSaldoRows();
        for (int i = 0; i < int(m_saldoRows.size()); ++i)
            entries << (i < m_incomeRowCount ? kIncomeRowPrefix : kBalanceRowPrefix) + m_saldoRows[size_t(i)].Caption;
    } else {
        m_saldoRows.clear();
        m_incomeRowCount = 0;
        entries << AccountFieldTypes();
    }
    // An entry attached to a line stays out of the list until the line lets it go.
    for (const TTextImportLine& line : m_lines) {
        if (!line.FieldType.isEmpty() && !IsMultiple(line.FieldType))
            entries.removeOne(line.FieldType);
    }
    for (const QString& entry : entries)
        InsertAvailable(entry);
}

// The entry must still be in the available list, which is what keeps an entry without a star from
// being attached to two lines. A line that already has a type must be released first.
bool TTextImport::CanAddFieldType(int line, const QString& entry) const
{
    return CompanyChosen() && line >= 0 && line < LineCount() && m_lines[size_t(line)].FieldType.isEmpty() &&
           !entry.isEmpty() && m_available.contains(entry) && !m_path.isEmpty();
}

bool TTextImport::AddFieldType(int line, const QString& entry)
{
    if (!CanAddFieldType(line, entry))
        return false;
    m_lines[size_t(line)].FieldType = entry;
    if (!IsMultiple(entry))
        m_available.removeOne(entry);
    return true;
}

void TTextImport::RemoveFieldType(int line)
{
    if (line < 0 || line >= LineCount())
        return;
    QString& type = m_lines[size_t(line)].FieldType;
    if (type.isEmpty())
        return;
    // A starred entry never left the list, so putting it back would list it twice.
    if (!IsMultiple(type) && !m_available.contains(type))
        InsertAvailable(type);
    type.clear();
}

void TTextImport::ClearFieldTypes()
{
    for (int line = 0; line < LineCount(); ++line)
        RemoveFieldType(line);
}

int TTextImport::TypedLineCount() const
{
    return int(std::count_if(m_lines.begin(), m_lines.end(),
                             [](const TTextImportLine& l) { return !l.FieldType.isEmpty(); }));
}

QStringList TTextImport::AutoFormats() const
{
    if (RowMode())
        return {textformat::kNone,          textformat::kClosestAll,   textformat::kClosestBalance,
                textformat::kClosestResult, textformat::kClosestFlags, textformat::kAllMemo};
    return {textformat::kNone, textformat::kOneLine, textformat::kThreeLines, textformat::kAllMemo};
}

QString TTextImport::DefaultAutoFormat() const
{
    return RowMode() ? textformat::kClosestFlags : textformat::kOneLine;
}

// Types set by hand are cleared first, whatever the format, so choosing no formatting simply
// empties the lines and returns 0 without a message. Otherwise a result of 0 is reported, and
// uncertain lines are listed in a message of their own; both can appear after one call.
int TTextImport::AutoFormat(const QString& format)
{
    ClearFieldTypes();
    if (format == textformat::kNone || !CompanyChosen() || LineCount() == 0)
        return 0;
    int formatted = 0;
    QStringList uncertain;
    if (format == textformat::kAllMemo) {
        for (int line = 0; line < LineCount(); ++line)
            formatted += AddFieldType(line, kMemoLine) ? 1 : 0;
    } else if (RowMode()) {
        formatted = FormatClosest(format, uncertain);
    } else {
        formatted = FormatAccounts(format);
    }
    if (formatted == 0)
        ShowGroupMessage(QStringLiteral("I8776"), 146);
    if (!uncertain.isEmpty())
        ShowGroupMessage(QStringLiteral("I8775"), 148, uncertain.join(QStringLiteral(", ")));
    return formatted;
}

// Gives each suitable line the nearest layout row that is still free. The lines are served from
// the top and AddFieldType takes the chosen entry off the list, so an earlier line can take the
// row that a later one would have matched better. At equal distance the entry that sorts first
// wins.
int TTextImport::FormatClosest(const QString& format, QStringList& uncertain)
{
    const bool withFlags = format == textformat::kClosestFlags;
    QStringList prefixes{QStringLiteral("RR"), QStringLiteral("BR")};
    if (format == textformat::kClosestBalance)
        prefixes = {QStringLiteral("BR")};
    else if (format == textformat::kClosestResult)
        prefixes = {QStringLiteral("RR")};
    else if (format != textformat::kClosestAll && !withFlags)
        return 0;
    int formatted = 0;
    for (int line = 0; line < LineCount(); ++line) {
        const QStringList& columns = m_lines[size_t(line)].Columns;
        const QString& text = columns.at(0);
        // Only a line with text in the first column and a number in the second can be a layout
        // row; headings and lines that begin with a number are passed over without being called
        // uncertain.
        if (IsNumberText(text) || !IsNumberText(columns.at(1)) || NormalizeNumberText(text).isEmpty())
            continue;
        QString best;
        int bestDistance = 9999;
        for (const QString& entry : m_available) {
            if (!std::any_of(prefixes.begin(), prefixes.end(), [&](const QString& p) { return entry.contains(p); }))
                continue;
            // With flags the prefix takes part in the comparison, which suits files whose texts
            // begin with RR or BR themselves. Without flags "BR Kassa" is compared as "Kassa".
            const int distance = TextDistance(text, withFlags ? entry : entry.mid(kTextRowPrefixLength));
            if (distance < bestDistance) {
                bestDistance = distance;
                best = entry;
            }
        }
        const QString item = QString::number(line + 1) + QStringLiteral(" - ") + text;
        if (best.isEmpty() || !AddFieldType(line, best)) {
            uncertain << item;
            continue;
        }
        ++formatted;
        // An uncertain match stays attached and is only listed for the user to look at: distance 5
        // passes silently, 6 is listed. The line number shown counts from 1.
        if (bestDistance > kTextCertainDistance)
            uncertain << item;
    }
    return formatted;
}

int TTextImport::FormatAccounts(const QString& format)
{
    int formatted = 0;
    if (format == textformat::kOneLine) {
        for (int line = 0; line < LineCount(); ++line) {
            const QStringList& columns = m_lines[size_t(line)].Columns;
            if (IsIntegerText(columns.at(0)) && IsNumberText(columns.at(2)))
                formatted += AddFieldType(line, kNumberNameAmount) ? 1 : 0;
        }
    } else if (format == textformat::kThreeLines) {
        // A group is recognised by its first and third line; the name between them is not checked.
        // After a match the loop jumps past the group, otherwise it moves one line, so it finds
        // its place again after a heading. With the lines "Saldo", "1910", "Kassa", "500" the
        // first fails, and the next three become number, name and amount.
        int line = 0;
        while (line < LineCount()) {
            if (line + 2 < LineCount() && IsIntegerText(m_lines[size_t(line)].Columns.at(0)) &&
                IsNumberText(m_lines[size_t(line + 2)].Columns.at(0))) {
                formatted += AddFieldType(line, kNumber) ? 1 : 0;
                formatted += AddFieldType(line + 1, kName) ? 1 : 0;
                formatted += AddFieldType(line + 2, kAmount) ? 1 : 0;
                line += 3;
            } else {
                ++line;
            }
        }
    }
    return formatted;
}

// The member hides the free function of the same name, hence the "::" here and in the two methods
// below. They pass on EmptyStringAsZero, the same setting that the import gives to TextToNumber,
// so recognising and reading treat empty columns by one rule.
QString TTextImport::NormalizeNumberText(const QString& text) const
{
    return ::NormalizeNumberText(text, EmptyStringAsZero);
}

bool TTextImport::IsIntegerText(const QString& text) const
{
    return ::IsIntegerText(text, EmptyStringAsZero);
}

bool TTextImport::IsNumberText(const QString& text) const
{
    return ::IsNumberText(text, EmptyStringAsZero);
}

bool TTextImport::Import()
{
    // Company() alone would fall back to the parent company when the placeholder is selected.
    TJuridicalPerson* company = CompanyChosen() ? Company() : nullptr;
    if (!company)
        return false;
    TImportBusyCursor busy;
    {
        TGroupUpdate update(m_root);
        if (ClearAccountList) {
            // Emptied as a copy, so that the company keeps its mode, currency and difference row.
            std::unique_ptr<TSortedAccountList> empty = company->CopyAccounts();
            empty->Clear();
            company->SetAccounts(*empty);
        }
        // Lives through the whole loop, because number, name and amount may come from separate
        // lines, with untyped or company lines in between. An account that still lacks one of the
        // three after the last line is not added.
        TPending pending;
        for (const TTextImportLine& line : m_lines) {
            ImportLine(line, pending);
            FinishAccount(pending);
        }
        if (TCompanyList* list = m_root->CompanyList())
            list->SetModified(true);
    }
    return true;
}

void TTextImport::ImportLine(const TTextImportLine& line, TPending& pending)
{
    const QString& type = line.FieldType;
    if (type.isEmpty())
        return;
    // Row types must be sorted out before the next test: they are not account types either, and
    // ImportCompanyField has no branch for them.
    if (IsRowFieldType(type)) {
        ImportRowLine(line);
        return;
    }
    if (!IsAccountFieldType(type)) {
        ImportCompanyField(line);
        return;
    }
    if (!pending.Account) {
        pending.Account = std::make_unique<TAccountClass>(m_root);
        // Number 0 means that no number has been read yet; FinishAccount waits as long as it
        // stands.
        pending.Account->Number = 0;
        pending.Account->AccountClass = kAccountNeither;
    }
    TAccountClass& account = *pending.Account;
    auto setNumber = [&](const QString& text) {
        bool ok = false;
        // Blanks inside the number are allowed, so "19 10" is read as 1910. Letters, an empty text
        // or a value too large for an int make the conversion fail.
        const int number = QString(text).remove(u' ').toInt(&ok, 10);
        if (!ok) {
            ShowGroupMessage(QStringLiteral("V3640"), 88, text);
            // Not 0, which would keep the account pending and let its name and amount pass to the
            // next number. With 1 the account is completed as usual and then thrown away by
            // FinishAccount.
            account.Number = 1;
        } else {
            account.Number = number;
        }
        account.AccountClass = TextAccountClass(account.Number);
    };
    auto setName = [&](const QString& text) {
        account.Name = text.left(kTextAccountNameWidth);
        pending.NamePresent = true;
    };
    // An amount that cannot be read is reported and counts as 0, so the account is still added,
    // unlike one whose number cannot be read.
    auto setAmount = [&](const QString& text) {
        pending.AmountPresent = true;
        double value = 0;
        if (!TextToNumber(text, EmptyStringAsZero, value)) {
            ShowGroupMessage(QStringLiteral("V3641"), 89, text);
            value = 0;
        }
        account.Balance = value;
    };
    const QStringList& c = line.Columns;
    if (type == kNumberNameAmount) {
        setNumber(c.at(0));
        setName(c.at(1));
        setAmount(c.at(2));
    } else if (type == kNumberName) {
        setNumber(c.at(0));
        setName(c.at(1));
    } else if (type == kNumberAmount) {
        setNumber(c.at(0));
        setAmount(c.at(1));
    } else if (type == kNumber) {
        setNumber(c.at(0));
    } else if (type == kName) {
        setName(c.at(0));
    } else if (type == kAmount) {
        setAmount(c.at(0));
    }
}

void TTextImport::FinishAccount(TPending& pending)
{
    if (!pending.Account || pending.Account->Number == 0 || !pending.NamePresent || !pending.AmountPresent)
        return;
    std::unique_ptr<TAccountClass> account = std::move(pending.Account);
    // Reset before the test for number 1, so that a discarded account leaves neither its name nor
    // its flags to the next one.
    pending = TPending();
    // The class decides the rate: result accounts at the average rate, balance accounts at the
    // closing rate, whatever the number's length.
    account->RateKind = RateKindOfClass(account->AccountClass);
    // Number 1 marks a number that could not be read.
    if (account->Number == 1)
        return;
    if (TJuridicalPerson* company = Company())
        company->AddAccount(std::move(account));
}

// Searches only the half of the list that the prefix names, so the same caption in both layouts is
// kept apart. With 12 income rows, "BR Kassa" is looked for from position 12 on. The position
// counts across both halves and becomes the order of a new account; it means nothing when null is
// returned. The pointer holds until CollectSaldoRows runs again.
const TTextImport::TSaldoEntry* TTextImport::FindSaldoRow(const QString& fieldType, int& position) const
{
    const bool income = fieldType.startsWith(kIncomeRowPrefix);
    const QString caption = fieldType.mid(kTextRowPrefixLength);
    const int first = income ? 0 : m_incomeRowCount;
    const int last = income ? m_incomeRowCount : int(m_saldoRows.size());
    for (position = first; position < last; ++position) {
        if (m_saldoRows[size_t(position)].Caption == caption)
            return &m_saldoRows[size_t(position)];
    }
    return nullptr;
}

void TTextImport::ImportRowLine(const TTextImportLine& line)
{
    int position = -1;
    const TSaldoEntry* row = FindSaldoRow(line.FieldType, position);
    TJuridicalPerson* company = Company();
    if (!row || !company)
        return;
    double amount = 0;
    const QStringList& c = line.Columns;
    // The second column is tried first, as the amount normally follows the text; the first serves
    // lines that hold only the amount. When neither can be read, the texts are reported and the
    // row keeps the balance it had.
    const bool found = TextToNumber(c.at(1), EmptyStringAsZero, amount) || TextToNumber(c.at(0), EmptyStringAsZero, amount);
    if (!found) {
        QStringList texts;
        for (const QString& text : {c.at(0), c.at(1)})
            if (!text.isEmpty())
                texts << text;
        ShowGroupMessage(QStringLiteral("V3642"), 90, texts.join(u'/') + QStringLiteral(", ") + line.FieldType);
        return;
    }
    std::unique_ptr<TSortedAccountList> accounts = company->CopyAccounts();
    int index = -1;
    // The row's identifier is the account's key, so importing the same row again replaces its
    // balance instead of adding a second account. The copy is stored at the end of each line,
    // which lets the next line see this change.
    if (accounts->FindById(row->RowGuid, index)) {
        accounts->SetBalance(index, amount);
    } else {
        auto account = std::make_unique<TAccountClass>(m_root);
        // A layout row has no account number to derive a class from, so the rate is set below from
        // the prefix and not through RateKindOfClass.
        account->AccountClass = kAccountNeither;
        account->Id = row->RowGuid;
        account->Name = row->Caption.left(kTextAccountNameWidth);
        account->Balance = amount;
        account->Order = position;
        // Result rows at the average rate, balance-sheet rows at the closing rate.
        account->RateKind = line.FieldType.startsWith(kIncomeRowPrefix) ? kRateAverage : kRateClosing;
        accounts->Insert(std::move(account));
    }
    company->SetAccounts(*accounts);
}

void TTextImport::ImportCompanyField(const TTextImportLine& line)
{
    TJuridicalPerson* company = Company();
    if (!company)
        return;
    const QString& type = line.FieldType;
    const QString& first = line.Columns.at(0);
    if (type == kCompanyName) {
        company->SetCompanyName(first);
    } else if (type == kClientNumber) {
        company->ClientNumber = first;
    } else if (type == kZipCode) {
        company->ZipCode = first;
    } else if (type == kCity) {
        company->City = first;
    } else if (type == kZipCodeCity) {
        company->ZipCode = first;
        company->City = line.Columns.at(1);
    } else if (type == kTelephone) {
        company->Telephone = first;
    } else if (type == kMobilePhone) {
        company->MobilePhone = first;
    } else if (type == kContactPerson) {
        company->ReferencePerson = first;
    } else if (type == kEMail) {
        company->EMail = first;
    } else if (type == kFinancialYear) {
        // Checked on a copy, since ValidatePeriodText may rewrite the text it is given; the
        // company gets the checked form, and keeps its old period when the check fails.
        QString period = first;
        if (ValidatePeriodText(period, true))
            company->Period = period;
    } else if (type == kShortName) {
        company->SetShortName(first);
    } else if (type == kMemoLine) {
        // Memo lines are added after those the company already has, in file order, so a second
        // import adds them again. The other fields are overwritten.
        QStringList memo = company->MemoLines();
        memo << first;
        company->SetMemoLines(memo);
    }
}
