/*
 * Writes a group's consolidated figures as an XML document, and reads such documents back from
 * archive files into the accounts of member companies. Writing walks the income and balance
 * layouts and stores the exported rows with group total and reference value. Reading opens the
 * company's file, checks organisation number and financial year, turns rows into a fresh account
 * list and only then changes the company. A checksum and a file time kept on the company after a
 * successful read let a later check find files that have changed since.
 */
#include "group/VnConsolidatedDataXml.h"

#include "System/Base/Crc32.h"
#include "System/Base/storage/StorageManager.h"
#include "System/Base/storage/ZipStorage.h"
#include "group/BalansAvsInd.h"
#include "group/BkFile.h"
#include "group/CompanyList.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "group/NoConsolidatedDataVantrolXml.h"
#include "group/NoteTableHooks.h"
#include "group/ResultatAvsInd.h"
#include "group/SortedAccountList.h"
#include "group/VnArchiveEntries.h"
#include "group/VnFileUtils.h"
#include "group/VnRoot.h"
#include "group/VnSettings.h"
#include "platform/Currency.h"
#include "platform/Log.h"

#include <QBuffer>
#include <QDate>
#include <QHash>

// The row with this GUID becomes an account whatever its row type; the balance counterpart below
// only steers the choice of rate kind.
const QString kConsolidatedIncomeResultGuid = QStringLiteral("SUM{C9C70D4D-1DCC-4718-9676-A973F21CC194}");
const QString kConsolidatedBalanceResultGuid = QStringLiteral("{22CCADC9-BFCF-4149-9EB9-2D9674FD7ACB}");

namespace {

// Both the full read and the quick change check find the archive entry by this type, so they must
// go on sharing it.
const QString kEntryType = QStringLiteral("ConsolidatedData");
const QString kChangedFilesQuestion = QStringLiteral(
    "Noen selskapsfiler i Harvedål er endret siden forrige oppdatering. Vil du oppdatere selskapene i Vantrel "
    "med de nye?");

// A layout row's group total and reference value, by row GUID.
struct TTempValue
{
    // Both amounts are in the scaled form that ToFixed gives and that Take turns back with
    // FromScaled.
    TFixedAmount GroupTotal = 0;
    TFixedAmount Reference = 0;
};
using TTempValues = QHash<QString, TTempValue>;

TFixedAmount ToFixed(double amount)
{
    return vn::Currency::FromDouble(amount).Scaled();
}

// A "ddmmyyyy" text as a date-time; 0 when it is no date.
TDateTime DateOfText(const QString& text)
{
    // The parts are cut by position: "31122014" gives year 2014, month 12, day 31, which is day
    // 42004 counted from 30 December 1899. Empty or short text yields zeros, which make no valid
    // date.
    const QDate date(text.mid(4, 4).toInt(), text.mid(2, 2).toInt(), text.mid(0, 2).toInt());
    return date.isValid() ? TDateTime(QDate(1899, 12, 30).daysTo(date)) : 0;
}

// The group totals and reference values of the rows the layout's worksheet shows, where either is
// not 0; the first value of a GUID counts.
void CollectTempValues(TVnRowManager* layout, TTempValues& values)
{
    // Without a layout or its grid manager nothing is collected, and the rows are then written
    // without values.
    IVnGridManager* grid = layout ? layout->GridManager() : nullptr;
    if (!grid)
        return;
    for (int i = 0; i < layout->TableRowCount(); ++i) {
        const TVnRMRow* row = layout->TableRowAt(i);
        if (!row)
            continue;
        // The grid is asked by table row index, while the result is keyed by GUID, because
        // AddLayoutRows later walks the row tree and has no table index.
        const TTempValue value{ToFixed(grid->GetGroupTotal(i)), ToFixed(grid->GetReferenceValue(i))};
        if ((value.GroupTotal != 0 || value.Reference != 0) && !values.contains(row->GUID()))
            values.insert(row->GUID(), value);
    }
}

// The result is decided by the row's class, with the income and balance variants of a kind mapped
// to the same type. A null row or any other class gives cdrtNone, which makes AddLayoutRows skip
// it.
int ExportedRowType(const TRMRow* row)
{
    if (dynamic_cast<const TResultatRubrikRad*>(row) || dynamic_cast<const TBalansRubrikRad*>(row))
        return cdrtHeader;
    if (dynamic_cast<const TResultatSaldoRad*>(row) || dynamic_cast<const TBalansSaldoRad*>(row))
        return cdrtValue;
    if (dynamic_cast<const TResultatSummaRad*>(row) || dynamic_cast<const TBalansSummaRad*>(row))
        return cdrtSum;
    return cdrtNone;
}

// Headers, value rows and sum rows become Rows, each with its group total and reference value when
// it has one; the rows placement makes (and anything below them) are left out.
void AddLayoutRows(const TRMRow* parent, TConsolidatedDataRowXml& target, const TTempValues& values)
{
    for (int i = 0; i < parent->ChildCount(); ++i) {
        const TRMRow* child = parent->GetChild(i);
        const int type = ExportedRowType(child);
        if (type == cdrtNone)
            continue;
        TConsolidatedDataRowXml* row = target.AddRow();
        row->SetId(child->GUID());
        row->SetCaption(child->Caption());
        row->SetRowType(type);
        const auto value = values.constFind(child->GUID());
        if (value != values.constEnd()) {
            // The order matters to readers: values are fetched by financial year position, so in a
            // document with one year position 0 picks the group total. A row with no values at all
            // is read back as balance 0.
            row->AddValue(value->GroupTotal);
            row->AddValue(value->Reference);
        }
        AddLayoutRows(child, *row, values);
    }
}

void AddLayout(TVnRowManager* layout, TConsolidatedDataRowXml& top, const TTempValues& values)
{
    if (layout && layout->Root())
        AddLayoutRows(layout->Root(), top, values);
}

QString FileNameOnly(const QString& path)
{
    // With no separator both searches give -1, so mid(0) returns the whole text. Both kinds of
    // slash count, whatever the platform.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

// Company ids must stay unique: placements, worksheet columns and forms are keyed by them.
void CheckCompanyId(const TJuridicalPerson& company, const TConsolidatedDataXml& document, const QString& fileName)
{
    const QString id = document.OrgNo();
    TCompanyList* list = company.Root() ? company.Root()->CompanyList() : nullptr;
    // An empty number or the company's present one cannot create a new clash, so the list is
    // searched only when the id would change.
    if (id.isEmpty() || id == company.CompanyId() || !list)
        return;
    for (const auto& other : list->Companies()) {
        // The company itself is left out by address, not by id, since its own id may be about to
        // be replaced.
        if (other.get() != &company && other->CompanyId() == id)
            throw EConsolidatedDataError(fileName + QStringLiteral(" har organisasjonsnummer ") + id
                                         + QStringLiteral(", som et annet selskap i konsernet allerede har."));
    }
}

// The position of the Values of the group year; 0 for a group without parent company.
int ValuePosition(IGroupRoot& root, const TVnConsolidatedDataXml& document, const QString& fileName)
{
    if (!root.ParentCompany())
        return 0;
    const QString start = root.GroupYearStart();
    const QString end = root.GroupYearEnd();
    for (int i = 0; i < document.FinancialYearCount(); ++i) {
        const TConsolidatedDataFinancialYearXml* year = document.GetFinancialYear(i);
        // Start and end are compared as text and must both match exactly. If the group year is the
        // second one in the file, the result is 1 and Take reads the second value of every row.
        if (year->StartText() == start && year->EndText() == end)
            return i;
    }
    throw EConsolidatedDataError(fileName + QStringLiteral(" mangler aktuelt regnskapsår!"));
}

// Turns the row tree into a flat account list. One instance must serve both statements, because
// the GUIDs it remembers are what stops a row found in both from becoming two accounts.
class TAccountsFromRows
{
public:
    TAccountsFromRows(TSortedAccountList& accounts, int position) : m_accounts(accounts), m_position(position) {}

    void Add(const TConsolidatedDataRowXml& parent, bool incomeSide)
    {
        for (int i = 0; i < parent.RowCount(); ++i) {
            const TConsolidatedDataRowXml* row = parent.GetRow(i);
            // Headers and sums make no account of their own, but the recursion below still goes
            // through their children, so value rows at any depth are found.
            if (row->RowType() == cdrtValue || row->Id() == kConsolidatedIncomeResultGuid)
                Take(*row, incomeSide);
            Add(*row, incomeSide);
        }
    }

private:
    void Take(const TConsolidatedDataRowXml& row, bool incomeSide)
    {
        // A row may hold fewer values than there are years, or none; a missing value counts as 0
        // instead of being read out of range.
        const double balance = m_position < row.ValueCount()
                                   ? vn::Currency::FromScaled(row.GetValue(m_position)->GetAmount()).ToDouble()
                                   : 0;
        // The later balance replaces the earlier one and is not added: 100 followed by 250 leaves
        // 250. Name and rate kind stay as the first meeting set them.
        if (const TAccountClass* known = m_byId.value(row.Id())) {
            // A row met again sets the account made for it: changed in place through the list.
            TAccountClass& account = m_accounts.Edit(*known);
            account.AccountClass = kAccountNeither;
            account.Balance = balance;
            return;
        }
        auto created = std::make_unique<TAccountClass>(m_accounts.Root());
        created->Id = row.Id();
        created->Name = row.Caption().left(255);
        // Balance sheet rows get the closing rate, except the result row, which takes the average
        // rate like the income rows it corresponds to. CopyAccountSettings may later replace this
        // default with the company's earlier choice.
        created->RateKind = incomeSide || row.Id() == kConsolidatedBalanceResultGuid ? kRateAverage : kRateClosing;
        created->AccountClass = kAccountNeither;
        created->Balance = balance;
        // The pointer has to be taken before the move on the next line, after which created is
        // null. The map does not own the account.
        m_byId.insert(row.Id(), created.get());
        m_accounts.Insert(std::move(created));
    }

    TSortedAccountList& m_accounts;
    int m_position;
    QHash<QString, const TAccountClass*> m_byId;
};

// Reading needs neither exclusive nor write access, so a file opened with those limits is still
// accepted.
bool UsableStatus(quint8 status)
{
    return status == StorageStatus::Ok || status == StorageStatus::NotExclusive || status == StorageStatus::ReadOnly;
}

} // namespace

// The start value must be the same in both overloads, and changing it would make stamps already
// stored on companies differ from those of unchanged files.
std::uint32_t ConsolidatedStampOf(QIODevice& stream)
{
    return Crc32OfStream(stream, 0xFFFFFFFFu);
}

std::uint32_t ConsolidatedStampOf(const QByteArray& bytes)
{
    return Crc32OfBytes(bytes, 0xFFFFFFFFu);
}

// ---- the document ------------------------------------------------------------------------------

const vn::ClassInfo& TVnConsolidatedDataXml::StaticClassInfo()
{
    static const vn::ClassInfo info("TVnConsolidatedDataXml", &TConsolidatedDataXml::StaticClassInfo(),
                                    vn::MakeFactory<TVnConsolidatedDataXml>(), QStringLiteral("VnConsolidatedDataXml"));
    return info;
}

void TVnConsolidatedDataXml::LoadFromStream(QIODevice& stream)
{
    // An empty entry (a group without parent company) holds no document.
    if (stream.bytesAvailable() > 0)
        TConsolidatedDataXml::LoadFromStream(stream);
    else
        Clear();
    // The stamp covers the whole stream, as the read entry's does.
    stream.seek(0);
    // Parsing has moved the read position, so without the rewind the checksum would miss the part
    // already consumed.
    m_crc = ConsolidatedStampOf(stream);
}

// ---- writing ---------------------------------------------------------------------------------

void WriteGroupConsolidatedData(IGroupRoot* root, QIODevice& stream)
{
    // With no parent company nothing is written, and the resulting empty entry is what
    // LoadFromStream answers with Clear.
    TJuridicalPerson* parent = root ? root->ParentCompany() : nullptr;
    if (!parent)
        return;
    TVnConsolidatedDataXml document;
    document.SetClientNo(parent->ClientNumber);
    document.SetOrgNo(parent->CompanyId());
    document.SetName(parent->Name());
    document.SetAddress(parent->Address);
    document.SetZipCode(parent->ZipCode);
    document.SetCity(parent->City);
    document.AddFinancialYear(DateOfText(root->GroupYearStart()), DateOfText(root->GroupYearEnd()));
    TTempValues values;
    // Both layouts are collected before any row is written, into one map; for a GUID present in
    // both, the income value is the one kept.
    CollectTempValues(root->IncomeLayout(), values);
    CollectTempValues(root->BalanceLayout(), values);
    AddLayout(root->IncomeLayout(), *document.GetIncomeStatement(), values);
    AddLayout(root->BalanceLayout(), *document.GetBalanceSheet(), values);
    if (TVnRoot* group = TVnRoot::FindById(root->RootId())) {
        if (IVnNoteTable* notes = FindNoteTable(*group)) {
            for (int i = 0; i < notes->NoteCount(); ++i)
                document.NewChild<TConsolidatedDataVantrolNoteXml>()->Assign(*notes->GetNote(i));
        }
    }
    document.SaveToStream(stream);
}

// ---- reading ---------------------------------------------------------------------------------

bool ReadCompanyConsolidatedData(TJuridicalPerson& company, TSortedAccountList& accounts, bool rebuildLayouts,
                                 TVnConsolidatedDataXml& document)
{
    // Expects the document's source file to be set. Returns false when there is no root or the
    // user declines, and throws EConsolidatedDataError for an unreadable archive, a missing entry,
    // an id clash or a missing year. All of these come before accounts, layouts or notes are
    // touched.
    IGroupRoot* root = company.Root();
    if (!root)
        return false;
    const QString fileName = FileNameOnly(document.SourceFile());
    // The extension only selects the wording of the two error messages; the file is read the same
    // way in either case.
    const bool yearEndFile = fileName.endsWith(QStringLiteral(".bks"), Qt::CaseInsensitive);
    TBkFile archive(document.SourceFile());
    if (!archive.IsOpen())
        throw EConsolidatedDataError(fileName + QStringLiteral(" er ikke en gyldig fil fra ")
                                     + (yearEndFile ? QStringLiteral("Harvedål") : QStringLiteral("Vantrel")));
    const std::unique_ptr<QBuffer> entry = archive.ExtractToStream(kEntryType);
    if (!entry)
        throw EConsolidatedDataError(fileName + QStringLiteral(" er en eldre fil enn fra ")
                                     + (yearEndFile ? QStringLiteral("Harvedål 2014.1") : QStringLiteral("Vantrel 2014.2")));
    document.LoadFromStream(*entry);
    CheckCompanyId(company, document, fileName);
    const int position = ValuePosition(*root, document, fileName);
    // The question is asked only if both statements are empty, thanks to the short-circuit. Any
    // answer but yes, a cancel included, stops the import.
    if (document.GetIncomeStatement()->RowCount() == 0 && document.GetBalanceSheet()->RowCount() == 0
        && AskGroupQuestion(0, fileName + QStringLiteral(" inneholder ikke noen verdier fra linjeinndelingen. Vil du "
                                                         "likevel importere selskapsinformasjonen?"))
               != kGroupAnswerYes)
        return false;
    // For a group without parent company the position is 0 even if the document lists no years, so
    // the index needs this guard.
    if (position < document.FinancialYearCount()) {
        const TConsolidatedDataFinancialYearXml* year = document.GetFinancialYear(position);
        document.SetPeriodText(year->StartText() + u'-' + year->EndText());
    }
    TAccountsFromRows fromRows(accounts, position);
    fromRows.Add(*document.GetIncomeStatement(), true);
    fromRows.Add(*document.GetBalanceSheet(), false);
    if (rebuildLayouts)
        document.RebuildLayouts(root);
    company.ReplaceNotes(document);
    if (TCompanyList* list = root->CompanyList())
        list->SetModified(true);
    return true;
}

// Reads into a local list and document first, so a false return or an exception from the read
// leaves the name, address, stamp and accounts set below as they were.
bool UpdateCompanyFromFile(TJuridicalPerson& company)
{
    IGroupRoot* root = company.Root();
    TSortedAccountList accounts(root);
    TVnConsolidatedDataXml document;
    document.SetSourceFile(company.ConsolidatedFile);
    // Only the parent company's file rebuilds the group's layouts; a child's file supplies
    // accounts and notes.
    const bool parent = root && root->ParentCompany() == &company;
    if (!ReadCompanyConsolidatedData(company, accounts, parent, document))
        return false;
    // The stamp is stored signed and cast back to unsigned when compared: 0xFFFFFFFE is kept as -2
    // and becomes 0xFFFFFFFE again.
    company.ConsolidatedStamp = std::int32_t(document.Crc());
    company.ConsolidatedPeriod = document.PeriodText();
    company.SetCompanyName(document.Name());
    company.ClientNumber = document.ClientNo();
    // A file without organisation number leaves the company its id.
    if (!document.OrgNo().isEmpty())
        company.SetCompanyId(document.OrgNo());
    company.Address = document.Address();
    company.ZipCode = document.ZipCode();
    company.City = document.City();
    // Must come before SetAccounts, while the company still holds the old list whose currency,
    // sorting and rate kinds are carried over.
    CopyAccountSettings(company.Accounts(), accounts, true);
    company.SetAccounts(accounts);
    company.ConsolidatedFileTime = FileDateTimeText(company.ConsolidatedFile);
    return true;
}

// Tells whether the company's file differs from the one last imported, without importing it. The
// cheap time test comes first, and the archive is opened only for a newer file.
bool ReadConsolidatedEntry(const TJuridicalPerson& company)
{
    const QString& file = company.ConsolidatedFile;
    const QString time = FileDateTimeText(file);
    // The times are compared as text, so the format must sort in time order. An empty time ends
    // the check as unchanged.
    if (time.isEmpty() || time <= company.ConsolidatedFileTime)
        return false;
    try {
        const std::unique_ptr<IStorageReadManager> reader = OpenStorageReader(file);
        if (!UsableStatus(reader->GetStatus()))
            return false;
        TXMLFileType index;
        std::vector<std::unique_ptr<TStorageReadEntry>> entries;
        reader->FindEntries(kEntryType, ReadEntryClassOf<TConsolidatedReadEntry>(), index, entries);
        if (entries.size() != 1)
            return false;
        reader->ReadEntry(*entries.front(), nullptr);
        // The cast relies on FindEntries having been given the TConsolidatedReadEntry class. A
        // file saved again with the same content has a newer time but an equal stamp, and so
        // counts as unchanged.
        return static_cast<const TConsolidatedReadEntry&>(*entries.front()).Crc()
               != std::uint32_t(company.ConsolidatedStamp);
    } catch (const std::exception& e) {
        // A file that cannot be read is no changed file; opening the group goes on.
        vn::LogLine(QStringLiteral("ReadConsolidatedEntry: %1: %2").arg(file, QString::fromUtf8(e.what())));
        return false;
    }
}

void UpdateChangedCompanies(TCompanyList& companies, bool force, bool includeChildren, bool includeParent)
{
    // Without a parent company nothing is updated, even when only children were asked for.
    TJuridicalPerson* parent = companies.GetParentCompany();
    if (!parent)
        return;
    std::vector<TJuridicalPerson*> candidates;
    // The parent goes first, so its layouts are rebuilt before the children's files are read.
    if (includeParent)
        candidates.push_back(parent);
    if (includeChildren) {
        for (int i = 0; i < companies.GetChildCount(); ++i)
            candidates.push_back(companies.GetChildCompany(i));
    }
    bool asked = false;
    for (TJuridicalPerson* company : candidates) {
        if (!company)
            continue;
        // Forced updates skip both the change check and the question.
        if (!force) {
            if (!ReadConsolidatedEntry(*company))
                continue;
            if (!asked) {
                asked = true;
                // Asked once, at the first changed file, and the answer covers the rest: with
                // three changed files a yes updates all three, and anything else ends the run
                // before the first update.
                if (AskGroupQuestion(0, kChangedFilesQuestion) != kGroupAnswerYes)
                    return;
            }
        }
        // The result is not used, so declining one file's import lets the loop go on to the next
        // company, while an exception ends it and leaves earlier updates in place.
        UpdateCompanyFromFile(*company);
    }
}

void CheckCompanyFileUpdates(IGroupRoot& root)
{
    TCompanyList* list = root.CompanyList();
    if (list && GetCheckFileUpdatesOnStartup())
        UpdateChangedCompanies(*list, false, true, true);
}

void CopyAccountSettings(const TSortedAccountList& oldAccounts, TSortedAccountList& newAccounts, bool copyListSettings)
{
    if (copyListSettings) {
        newAccounts.SetCurrency(oldAccounts.Currency());
        newAccounts.SetSorted(oldAccounts.Sorted());
        newAccounts.SetCurrencyDiff(oldAccounts.GetCurrencyDiff());
    }
    QHash<QString, const TAccountClass*> oldById;
    // Going backwards lets the first of several accounts with the same id win, as insert replaces:
    // with equal ids at 0 and 2, item 2 goes in first and item 0 then takes its place.
    for (int i = oldAccounts.Count() - 1; i >= 0; --i)
        oldById.insert(oldAccounts.Items(i)->Id, oldAccounts.Items(i));
    for (int i = 0; i < newAccounts.Count(); ++i) {
        // Accounts with no old counterpart keep the rate kind they were created with.
        if (const TAccountClass* old = oldById.value(newAccounts.Items(i)->Id))
            newAccounts.Edit(i)->RateKind = old->RateKind;
    }
}
