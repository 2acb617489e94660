/*
 * Keeps one company of the group with its texts, account list, forms, special rows and notes,
 * copies it, and moves it to and from the group stream. Setters store the new value first and then
 * broadcast it through the group root, several of them only while the company is in use; Assign
 * and loading write the fields directly and so skip those messages. The account list carries its
 * own copy of the company id, which is set again whenever the id or the list changes. The stream
 * has no field names, so loading must read in exactly the order in which saving writes.
 */
#include "group/JuridicalPerson.h"

#include "group/AccountClass.h"
#include "group/Broadcast.h"
#include "Engines/DuzoApi/DcProcedures.h"
#include "group/GroupRoot.h"
#include "group/GroupStream.h"
#include "group/GroupUtils.h"
#include "platform/Text8.h"

#include <QBuffer>
#include <QRegularExpression>
#include <cmath>

namespace {


// The share read from a form or given as a number, as the integer percent text.
bool ShareText(double percent, QString& text)
{
    // A refused value leaves `text` as it was, so the caller keeps its earlier share. The limit of
    // 2e9 stays within an int, which GetShareValue reads the text back into. Halves go to the even
    // neighbour: 50.5 gives "50", 51.5 gives "52".
    if (!std::isfinite(percent) || std::fabs(percent) > 2e9)
        return false;
    text = QString::number(qint64(RoundToInteger(percent)));
    return true;
}

// The notes as the record stores them: the document's written bytes, whose characters outside
// Windows-1252 are character references already, so the text survives the 8-bit record.
QString NotesText(TConsolidatedDataXml& notes)
{
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    notes.SaveToStream(bytes);
    return vn::FromText8(bytes.data());
}

// The notes of a company record: a consolidated-data document as text (empty for none). A text
// that does not read is a damaged record.
void ReadNotesText(TGroupReader& reader, const QString& text, TConsolidatedDataXml& notes)
{
    // Returns without touching `notes`, so the caller has to clear them beforehand.
    if (text.trimmed().isEmpty())
        return;
    try {
        notes.LoadFromString(text);
    } catch (const Exception& e) {
        reader.Fail(QStringLiteral("the notes do not read: %1").arg(e.Message()));
    }
}

} // namespace

TJuridicalPerson::TJuridicalPerson(IGroupRoot* root) : m_root(root)
{
    m_accounts = std::make_unique<TSortedAccountList>(root);
    m_accounts->SetSorted(false);
    m_forms = std::make_unique<TDcForms>(this);
    m_specialRows = std::make_unique<TSpecialRowHandling>(root, this);
    m_notes = std::make_unique<TConsolidatedDataXml>();
}

TJuridicalPerson::~TJuridicalPerson() = default;

// A person of another class is never equal, and the same person under another Relation counts as a
// different one.
bool TJuridicalPerson::Equals(const TPerson& other) const
{
    const auto* juridical = dynamic_cast<const TJuridicalPerson*>(&other);
    return juridical && Relation == juridical->Relation && TPerson::Equals(other);
}

void TJuridicalPerson::Assign(const TPerson& other)
{
    // The common part is taken from a person of either kind; everything below needs another
    // company.
    TPerson::Assign(other);
    const auto* o = dynamic_cast<const TJuridicalPerson*>(&other);
    if (!o)
        return;
    ClientNumber = o->ClientNumber;
    Relation = o->Relation;
    m_companyId = o->m_companyId;
    m_name = o->m_name;
    m_shortName = o->m_shortName;
    Share = o->Share;
    Address = o->Address;
    AddressRecordId = o->AddressRecordId;
    ZipCode = o->ZipCode;
    City = o->City;
    Period = o->Period;
    Telephone = o->Telephone;
    MobilePhone = o->MobilePhone;
    PhoneRecordId1 = o->PhoneRecordId1;
    PhoneRecordId2 = o->PhoneRecordId2;
    EMail = o->EMail;
    ReferencePerson = o->ReferencePerson;
    SourceFile = o->SourceFile;
    ClosingBooked = o->ClosingBooked;
    ImportTime = o->ImportTime;
    ImportDate = o->ImportDate;
    m_isForeign = o->m_isForeign;
    ChartOfAccounts = o->ChartOfAccounts;
    m_memoLines = o->m_memoLines;
    // Gives this company its own copy of the accounts. It must follow the assignment of
    // m_companyId, which ReplaceAccountList writes into the new list.
    ReplaceAccountList(TSortedAccountList::CreateCopy(*o->m_accounts));
    m_forms->Assign(*o->m_forms);
    SourceKind = o->SourceKind;
    SourceChosen = o->SourceChosen;
    K3Mode = o->K3Mode;
    ConsolidatedFile = o->ConsolidatedFile;
    ConsolidatedFileTime = o->ConsolidatedFileTime;
    ConsolidatedStamp = o->ConsolidatedStamp;
    m_notes->Clear();
    m_notes->Assign(*o->m_notes);
}

// `notes` must not be this company's own document, which the Clear would empty before the loop
// reads it. Each note is created by the class of its source, so a derived note keeps its class.
// The message goes out whether or not the company is in use.
void TJuridicalPerson::ReplaceNotes(const TConsolidatedDataXml& notes)
{
    m_notes->Clear();
    for (int i = 0; i < notes.NoteCount(); ++i) {
        const TConsolidatedDataNoteXml* note = notes.GetNote(i);
        m_notes->NewChildOfClass(note->ClassType())->Assign(*note);
    }
    TBroadcast::Send(m_root, kbcCompanyNotesReplaced);
}

// The pointers lead into m_notes, in its order; do not keep them across ReplaceNotes or Assign,
// which clear it.
std::vector<TConsolidatedDataNoteXml*> TJuridicalPerson::NotesWithNoteId(const QString& noteId) const
{
    std::vector<TConsolidatedDataNoteXml*> notes;
    for (int i = 0; i < m_notes->NoteCount(); ++i) {
        if (m_notes->GetNote(i)->NoteId() == noteId)
            notes.push_back(m_notes->GetNote(i));
    }
    return notes;
}

void TJuridicalPerson::SetCompanyId(const QString& id)
{
    // The old id is kept because the message carries both. The account list gets the new id before
    // the broadcast, so a receiver finds company and list in step. A first id, given while the old
    // one is empty, is not announced as a change.
    const QString oldId = m_companyId;
    m_companyId = id;
    m_accounts->SetCompanyId(id);
    if (InUse() && !oldId.isEmpty() && oldId != id) {
        TbcCompanyIDChangedRec rec{id, oldId};
        TBroadcast::Send(m_root, kbcCompanyIdChanged, &rec);
    }
}

void TJuridicalPerson::SetCompanyName(const QString& name)
{
    // Setting the same name again sends nothing.
    if (name == m_name)
        return;
    m_name = name;
    if (InUse()) {
        TbcCompanyNameChangedRec rec{m_companyId, name};
        TBroadcast::Send(m_root, kbcCompanyNameChanged, &rec);
    }
}

void TJuridicalPerson::SetShortName(const QString& name)
{
    if (name == m_shortName)
        return;
    m_shortName = name;
    if (InUse()) {
        TbcCompanyShortNameChangedRec rec{m_companyId, name, 6};
        TBroadcast::Send(m_root, kbcCompanyShortNameChanged, &rec);
    }
}

void TJuridicalPerson::SetForeign(bool flag)
{
    if (flag == m_isForeign)
        return;
    m_isForeign = flag;
    // Unlike the names, this is sent without asking whether the company is in use.
    TbcIsForeignCompanyChangedRec rec{m_companyId, flag};
    TBroadcast::Send(m_root, kbcIsForeignCompanyChanged, &rec);
}

// The caller owns the copy; changes made to it reach the company only when it is handed back
// through SetAccounts.
std::unique_ptr<TSortedAccountList> TJuridicalPerson::CopyAccounts() const
{
    return TSortedAccountList::CreateCopy(*m_accounts);
}

void TJuridicalPerson::ReplaceAccountList(std::unique_ptr<TSortedAccountList> list)
{
    // The list must not be null: the next line uses it at once, as do the other methods without a
    // test. Nothing is broadcast here; SetAccounts does that, while Assign replaces the list
    // silently.
    m_accounts = std::move(list);
    m_accounts->SetCompanyId(m_companyId);
}

void TJuridicalPerson::SetAccounts(const TSortedAccountList& list)
{
    // The copy is finished before the old list is released, so even the company's own list may be
    // passed in.
    ReplaceAccountList(TSortedAccountList::CreateCopy(list));
    NotifyAccountsReplaced();
}

void TJuridicalPerson::AddAccount(std::unique_ptr<TAccountClass> account)
{
    m_accounts->Insert(std::move(account));
    if (InUse()) {
        TbcAccountsChangedRec rec{m_companyId};
        TBroadcast::Send(m_root, kbcAccountsChanged, &rec);
    }
}

// A replaced list sends three messages in this order, where AddAccount sends only the first; the
// middle one carries no record.
void TJuridicalPerson::NotifyAccountsReplaced()
{
    if (!InUse())
        return;
    TbcAccountsChangedRec rec{m_companyId};
    TBroadcast::Send(m_root, kbcAccountsChanged, &rec);
    TBroadcast::Send(m_root, kbcGroupDataChanged, nullptr);
    TBroadcast::Send(m_root, kbcAccountsEdited, &rec);
}

namespace {
// One gate for finding and editing, so both accept the same numbers. A number outside the rules
// gives -1 without a search.
int IndexOfAccountNumber(const TSortedAccountList& accounts, int32_t number)
{
    // In row mode only the accounts by number that stand on no row (the pseudo account is a row's).
    const bool pseudo = number == kK3PseudoAccountNumber && !accounts.RowMode();
    if (!(IsValidAccountNumber(number) || pseudo))
        return -1;
    return accounts.IndexOfNumber(number);
}
} // namespace

const TAccountClass* TJuridicalPerson::FindAccountByNumber(int32_t number) const
{
    const int i = IndexOfAccountNumber(*m_accounts, number);
    return i >= 0 ? m_accounts->Items(i) : nullptr;
}

// Hands out the account for writing and sends no message about it.
TAccountClass* TJuridicalPerson::EditAccountByNumber(int32_t number)
{
    const int i = IndexOfAccountNumber(*m_accounts, number);
    return i >= 0 ? m_accounts->Edit(i) : nullptr;
}

// Balances of opposite sign must cancel. The tolerance is there because sums of doubles seldom hit
// 0 exactly: 0.1 + 0.2 - 0.3 leaves a tiny rest. A company without accounts is balanced.
bool TJuridicalPerson::IsBalanced() const
{
    double sum = 0;
    for (int i = 0; i < m_accounts->Count(); ++i)
        sum += m_accounts->Items(i)->Balance;
    return std::fabs(sum) < 0.0001;
}

// Not a plain getter: in K3 modes 1 and 2 with a purchase form it first refreshes Share from the
// forms. When no field is found, or the value is refused by ShareText, the stored text is returned
// unchanged.
QString TJuridicalPerson::GetShare()
{
    if ((K3Mode == 1 || K3Mode == 2) && m_forms->HasName(kForvarv)) {
        const TDcForm* form = m_forms->K3Purchase();
        TProtoDcApi* api = TProtoDcApi::Instance();
        TValuePath path;
        // Once shares are sold the share is what the purchase and its sales leave, as the
        // eliminations' page of the purchase's form counts it; before, the purchase's own.
        const TFormPages eliminations = EliminationsOf(*this);
        int first = -1;
        // One form of this name is the purchase itself; more than one means that sales have been
        // added. `first` only receives the call's second result.
        const bool sold = eliminations.OnK3Form() && m_forms->CountByName(kForvarv, first) > 1;
        // Forms hold the share as a fraction, so 0.75 becomes "75". If the eliminations' field
        // cannot be located, the purchase's own field is tried next.
        if (sold && eliminations.Field(1, 1, path))
            ShareText(DcGetFloat(path) * 100.0, Share);
        else if (api && DcLocateField(m_root ? m_root->RootId() : -1, form->FormName, form->Path.Instance(), 1, 11, path))
            ShareText(api->GetFloat(path) * 100.0, Share);
    }
    return Share;
}

// Reads the stored text only and does not ask the forms; call GetShare first where their value is
// wanted. A text that is no whole number, such as "" or "75,5", gives 0.
double TJuridicalPerson::GetShareValue() const
{
    bool ok = false;
    const int value = Share.trimmed().toInt(&ok);
    return ok ? double(value) : 0.0;
}

void TJuridicalPerson::SetShareValue(double value)
{
    ShareText(value, Share);
}

void TJuridicalPerson::SetK3Mode(uint8_t mode)
{
    // Setting mode 1 again must not get past this test, or the special rows would be reset a
    // second time.
    if (mode == K3Mode)
        return;
    K3Mode = mode;
    // Only the change to mode 1 resets the special rows and marks the company as pending; other
    // modes leave both as they are.
    if (mode == 1) {
        m_specialRows->Reset();
        K3Pending = 1;
    }
}

void TJuridicalPerson::AddK3DifferenceAccount()
{
    if (!m_root || !m_root->IsK3Group())
        return;
    m_root->SetCurrencyDiffRowGuid(kTranslationReserveRowGuid);
    m_accounts->AddCurrencyDiffAccount(this);
}

void TJuridicalPerson::RemoveDifferenceAccount()
{
    if (m_accounts->RowMode())
        return;
    int index = 0;
    // Reached only outside row mode; a list without the difference account is left as it is.
    if (m_accounts->FindById(m_accounts->GetDiffRowId(), index))
        m_accounts->Delete(index);
}

// Gives year and month of the period's end as one number. "20200101-20201231" takes "202012" from
// behind the dash; the short "200101-201231" takes "2012" and puts "20" in front, so both give
// 202012. No dash, or no number behind it, gives 0.
int TJuridicalPerson::PeriodEndNumber() const
{
    const int dash = int(Period.indexOf(u'-'));
    if (dash < 0)
        return 0;
    // A short period text (a "-" in seventh place) has a four-digit end in this century.
    const QString text = dash == 6 ? QStringLiteral("20") + Period.mid(dash + 1, 4) : Period.mid(dash + 1, 6);
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

// ---------------------------------------------------------------------------------------------

void TJuridicalPerson::SaveToStream(QIODevice& stream) const
{
    SaveThroughGroupWriter(*this, stream);
}

void TJuridicalPerson::LoadFromStream(QIODevice& stream, const QString& version)
{
    TGroupReader r(stream, QStringLiteral("TJuridicalPerson.LoadFromStream"));
    LoadFromStream(r, version);
}

// Writes every field without asking for a version, so the result has to be loaded with a version
// of at least 2015.1, the highest one LoadFromStream tests. With a lower one, fields would be left
// unread and all that follows would shift.
void TJuridicalPerson::SaveToStream(TGroupWriter& w) const
{
    // The position in this list is the format: LoadFromStream picks the texts by index 0 to 16, so
    // their order must not change. The booked closing accounts follow as one text at index 17,
    // such as "1930 2440".
    QStringList texts{ClientNumber, Relation, m_companyId, m_name, m_shortName, Share, Address, ZipCode, City,
                      Period, Telephone, MobilePhone, EMail, ReferencePerson, SourceFile, ImportTime, ImportDate};
    // A line after the others, which a reader of the seventeen passes over; written only when
    // there is something to mark, so that a company without it saves as before.
    if (!ClosingBooked.isEmpty()) {
        QStringList numbers;
        for (int32_t number : ClosingBooked)
            numbers << QString::number(number);
        texts << numbers.join(u' ');
    }
    w.WriteTextBlock(texts);
    w.WriteTextBlock(m_memoLines);
    w.WriteByte(ChartOfAccounts);
    w.WriteByte(m_isForeign ? 1 : 0);
    w.WriteByte(SourceChosen);
    w.WriteByte(K3Mode);
    // The date comes from the forms and goes out as a day number: 2020-01-01 is 43831, and 0 means
    // no date.
    w.WriteDouble(DateToDateTime(ParseGroupDate(m_forms->GetAcquisitionDate())));
    w.WriteString(ConsolidatedFile);
    w.WriteString(ConsolidatedFileTime);
    w.WriteInt32(ConsolidatedStamp);
    w.WriteString(ConsolidatedPeriod);
    w.WriteString(NotesText(*m_notes));
    m_accounts->SaveToStream(w);
    m_specialRows->SaveToStream(w);
    w.WriteByte(SourceKind);
}

// Each version test decides whether a field is read at all, not just whether it is kept: reading a
// byte that an older stream does not hold would shift everything after it.
void TJuridicalPerson::LoadFromStream(TGroupReader& r, const QString& version)
{
    // value() gives an empty text for a missing index, so a shorter block loads with the remaining
    // fields empty.
    const QStringList t = r.ReadTextBlock();
    ClientNumber = t.value(0);
    Relation = t.value(1);
    m_companyId = t.value(2);
    m_name = t.value(3);
    m_shortName = t.value(4);
    Share = t.value(5);
    Address = t.value(6);
    ZipCode = t.value(7);
    City = t.value(8);
    Period = t.value(9);
    Telephone = t.value(10);
    MobilePhone = t.value(11);
    EMail = t.value(12);
    ReferencePerson = t.value(13);
    SourceFile = t.value(14);
    ImportTime = t.value(15);
    ImportDate = t.value(16);
    // Cleared first because a block without the eighteenth text adds nothing below, and marks from
    // an earlier load would otherwise stay.
    ClosingBooked.clear();
    // Account numbers only, a few at most: anything else is no mark of ours.
    for (const QString& text : t.value(17).split(u' ', Qt::SkipEmptyParts).mid(0, 8)) {
        bool ok = false;
        const int number = text.toInt(&ok);
        if (ok && IsValidAccountNumber(number))
            ClosingBooked << number;
    }
    m_memoLines = r.ReadTextBlock();
    ChartOfAccounts = r.ReadByte();
    m_isForeign = VersionAtLeast(version, "2004.1") ? r.ReadByte() != 0 : false;
    SourceChosen = VersionAtLeast(version, "2013.1") ? r.ReadByte() : 0;
    const bool k3Fields = VersionAtLeast(version, "2014.2");
    K3Mode = 0;
    if (k3Fields) {
        // Set directly, not through SetK3Mode, which would reset the special rows and mark the
        // company as pending.
        K3Mode = r.ReadByte();
        const double acquired = r.ReadDouble();
        // 0 or less stands for no date; a positive number must be a day of the calendar.
        if (acquired > 0 || std::isnan(acquired)) {
            const QDate date = DateTimeToDate(acquired);
            if (!date.isValid())
                r.Fail(QStringLiteral("the acquisition date %1 is no date").arg(acquired));
            SetAcquisitionDate(date.toString(QStringLiteral("yyyy-MM-dd")));
        }
        ConsolidatedFile = r.ReadString();
        ConsolidatedFileTime = r.ReadString();
        ConsolidatedStamp = r.ReadInt32();
        ConsolidatedPeriod = r.ReadString();
        // Needed even when a notes text follows, since ReadNotesText leaves the document alone for
        // an empty text.
        m_notes->Clear();
        if (VersionAtLeast(version, "2015.1"))
            ReadNotesText(r, r.ReadString(), *m_notes);
    }
    m_accounts->LoadFromStream(r);
    // Puts the id read above into the freshly loaded list.
    m_accounts->SetCompanyId(m_companyId);
    // The rows stand behind the accounts, apart from the other K3 fields, but depend on the same
    // version.
    if (k3Fields)
        m_specialRows->LoadFromStream(r);
    // Older streams hold no kind, so it is told from the file name after the last slash or
    // backslash: "C:\data\Group.VTR" is a group file, while a folder called "old.vtr" does not
    // count. Without a separator lastIndexOf gives -1 and the whole text is examined; an empty
    // SourceFile ends as a company file.
    if (VersionAtLeast(version, "2005.1"))
        SourceKind = r.ReadByte();
    else
        SourceKind = SourceFile.mid(SourceFile.lastIndexOf(QRegularExpression(QStringLiteral("[\\\\/]"))) + 1)
                             .contains(QStringLiteral(".vtr"), Qt::CaseInsensitive)
                         ? kSourceGroupFile
                         : kSourceCompanyFile;
}
