/*
 * Keeps a group's notes: one group note for each note of the parent company, with the parent's
 * amounts in column 0 and the company at index j of the company list in column j + 1. A rebuild
 * sets the old notes aside, copies the parent's notes, links each company's matching note and
 * fills in its amounts, and then brings back the user's eliminations and field notes. Manual links
 * survive because they are read from the old notes before automatic linking starts. Company events
 * start a rebuild, while a new period just clears the amounts. Loading restores the pointers to
 * companies and their notes from stored positions and ids, and observers are told after each of
 * these changes.
 */
#include "notes/NoteTableManager.h"
#include "notes/NotesLibrary.h"

#include "System/Base/FieldNoteList.h"
#include "System/Base/ZolFormatting.h"
#include "group/Broadcast.h"
#include "group/CompanyList.h"
#include "group/JuridicalPerson.h"
#include "group/RowManager.h"
#include "group/VnRoot.h"

#include <QStringList>
#include <algorithm>
#include <functional>

namespace {

using TVantrolField = TConsolidatedDataVantrolNoteFieldXml;

// Returns a reference to the one shared printer, so SetNoteListPrinter can assign through it and
// PrintNoteList can test and call it.
TNoteListPrinter& NoteTablePrinter()
{
    static TNoteListPrinter printer;
    return printer;
}

// Visits every group-note field below the container in document order, groups entered where
// they stand.
template <class F>
void NoteTableForEachField(const TXmlObject& container, F&& visit)
{
    for (int i = 0; i < container.GetChildCount(); ++i) {
        TXmlObject* child = container.GetChild(i);
        // Children come back as non-const pointers even from a const container, so a visitor may
        // change the fields of a note passed as const.
        if (auto* field = dynamic_cast<TVantrolField*>(child))
            visit(*field);
        else if (dynamic_cast<TConsolidatedDataNoteGroupXml*>(child))
            NoteTableForEachField(*child, visit);
    }
}

// Copies what identifies and places a field, but neither amount nor company id; the callers set
// those afterwards.
void NoteTableCopyFieldAttributes(const TConsolidatedDataNoteFieldXml& from, TConsolidatedDataNoteFieldXml& to)
{
    to.SetFieldNo(from.FieldNo());
    to.SetVantrelFieldNo(from.VantrelFieldNo());
    to.SetName(from.Name());
    to.SetRow(from.Row());
    to.SetTitle(from.Title());
    to.SetTitleFieldNo(from.TitleFieldNo());
    to.SetUnique(from.Unique());
}

// Brings a stored amount to the unit of the company columns: 15000 gives 1.5.
double NoteTableAmountOf(const TConsolidatedDataNoteFieldXml& field)
{
    return double(field.GetAmount()) / 10000.0;
}

// The parent note's groups and fields as group-note groups and fields with the parent's amount in
// column 0; a group already in the target (by name, without regard to case) takes the children.
void NoteTableCopyParentChildren(const TXmlObject& source, TConsolidatedDataNoteContainerXml& target)
{
    for (int i = 0; i < source.GetChildCount(); ++i) {
        TXmlObject* child = source.GetChild(i);
        if (auto* group = dynamic_cast<TConsolidatedDataNoteGroupXml*>(child)) {
            TConsolidatedDataNoteGroupXml* into = target.FindGroup(group->Name(), false);
            if (!into) {
                into = target.AddGroup();
                into->SetName(group->Name());
                // AddGroup puts the group at the end, so it is moved to the place it has in the
                // source. The target can be shorter, as other kinds of children are not copied,
                // hence the cap: source index 3 with two children in the target gives index 1.
                target.MoveChild(into, std::min(group->GetIndexInOwner(), target.GetChildCount() - 1));
            }
            NoteTableCopyParentChildren(*group, *into);
        } else if (auto* field = dynamic_cast<TConsolidatedDataNoteFieldXml*>(child)) {
            // Fields are added without looking for an equal one, so copying the same source twice
            // into one target would double its rows.
            auto* copy = target.NewChild<TVantrolField>();
            NoteTableCopyFieldAttributes(*field, *copy);
            copy->SetCompanyAmount(0, NoteTableAmountOf(*field));
        }
    }
}

// The container a company field goes into: its enclosing groups, outermost first, each searched by
// name below the one reached so far and made at its end when missing.
TConsolidatedDataNoteContainerXml* NoteTableContainerOfPath(TConsolidatedDataNoteContainerXml& note,
                                                            const QStringList& path)
{
    // An empty path yields the note itself, which is where fields outside any group go.
    TConsolidatedDataNoteContainerXml* container = &note;
    for (const QString& name : path) {
        TConsolidatedDataNoteGroupXml* group = container->FindGroup(name, true);
        if (!group) {
            group = container->AddGroup();
            group->SetName(name);
        }
        container = group;
    }
    return container;
}

// The count serves as the next free row number for a subsidiary's own entry: with two fields of
// that number present, the new one gets row 2.
int NoteTableFieldCount(const TConsolidatedDataVantrolNoteXml& note, int fieldNo)
{
    int count = 0;
    NoteTableForEachField(note, [&](const TVantrolField& field) { count += field.FieldNo() == fieldNo ? 1 : 0; });
    return count;
}

// Finds the new field that continues an old one. An old row of -1 accepts any row and an empty
// company id any company; otherwise both must agree along with the field number.
TVantrolField* NoteTableFindOldFieldMatch(const TConsolidatedDataVantrolNoteXml& note, const TVantrolField& old)
{
    TVantrolField* found = nullptr;
    NoteTableForEachField(note, [&](TVantrolField& field) {
        // The walk cannot be stopped early, so once a field is found the remaining visits return
        // at once and the first match in document order stands.
        if (found || field.FieldNo() != old.FieldNo())
            return;
        if (old.Row() != -1 && field.Row() != old.Row())
            return;
        if (!old.CompanyId().isEmpty() && field.CompanyId() != old.CompanyId())
            return;
        found = &field;
    });
    return found;
}

} // namespace

TNoNoteManager::TNoNoteManager(TVnRoot* root)
    : TProtoEngine(10, 10), m_root(root), m_noteList(std::make_unique<TNoteList>())
{
    SetDocType(kNoteTableDocType);
    // Subscribed in the body, when the note list already exists, since a broadcast may lead
    // straight to a rebuild that uses it.
    TBroadcast::Subscribe(m_root, this, &TNoNoteManager::HandleBroadcast);
}

TNoNoteManager::~TNoNoteManager()
{
    // The body of a destructor runs before the members go, so no broadcast can reach a manager
    // whose note list is already freed.
    TBroadcast::Unsubscribe(m_root, this, &TNoNoteManager::HandleBroadcast);
}

int TNoNoteManager::NoteCount() const
{
    return m_noteList->GetChildCount();
}

// Null when the child is of another class, which LoadFromStream checks for after reading.
TConsolidatedDataVantrolNoteXml* TNoNoteManager::GetNote(int index) const
{
    return dynamic_cast<TConsolidatedDataVantrolNoteXml*>(m_noteList->GetChild(index));
}

TCompanyList* TNoNoteManager::CompanyList() const
{
    return m_root ? m_root->FindCompanyList() : nullptr;
}

// Reached through CompanyList(), so a parent that is not null also means that there is a company
// list.
TJuridicalPerson* TNoNoteManager::ParentCompany() const
{
    TCompanyList* list = CompanyList();
    return list ? list->GetParentCompany() : nullptr;
}

// Changes how amounts are shown, not the amounts: FormatAmount applies the scale each time it is
// called. Setting the current scale again does not call the handler.
void TNoNoteManager::SetValueScale(int scale)
{
    if (scale == m_valueScale)
        return;
    m_valueScale = scale;
    if (OnValueScaleChange)
        OnValueScaleChange(this);
}

// Cash-flow mode shows just the cash-flow notes, and the other mode all notes but those.
bool TNoNoteManager::ShownInMode(const TConsolidatedDataNoteXml& note) const
{
    return note.IsCashFlowNote() == m_cashFlowMode;
}

QString TNoNoteManager::FormatAmount(double amount) const
{
    const int decimals = m_valueScale == 2 ? 1 : 0;
    // The leading :: is needed because the member function of the same name hides the global one.
    return ::FormatAmount(ScaleValue(m_valueScale, amount), decimals, decimals, false, true, true);
}

// ---- change events ----------------------------------------------------------------------------

void TNoNoteManager::HandleBroadcast(int event, void* data)
{
    if (event == kbcNewPeriod) {
        // The notes and their links stay for the new period; only the amounts are cleared.
        ClearAmounts();
        NotifyObservers(kNotesChanged, 0);
    }
    // Done before the rebuild below, which returns at once without a parent company; the links to
    // the deleted company are gone even then.
    if (event == kbcCompanyDeleted && data)
        RemoveCompanyLinks(static_cast<TbcCompanyDeletedRec*>(data)->CompanyId);
    if (event == kbcCompanyAddedForms || event == kbcCompanyDeleted || event == kbcCompanyMoved
        || event == kbcK3SettingsApplied || event == kbcCompanyNotesReplaced)
        Rebuild();
}

// Does not tell the observers; the caller does so once after all notes are cleared.
void TNoNoteManager::ClearAmounts()
{
    for (int i = 0; i < NoteCount(); ++i)
        NoteTableForEachField(*GetNote(i), [](TVantrolField& field) { field.ClearAmounts(); });
}

void TNoNoteManager::RemoveCompanyLinks(const QString& companyId)
{
    for (int i = 0; i < NoteCount(); ++i) {
        TConsolidatedDataVantrolNoteXml* note = GetNote(i);
        for (int j = 0; j < note->DaughterNoteCount(); ++j) {
            TConsolidatedDataVantrolDaughterNoteXml* link = note->GetDaughterNote(j);
            if (link->CompanyId() == companyId) {
                note->FreeChild(link);
                // BuildNotes gives a note one link per company, so the search ends here, and the
                // loop does not go on over a list that has just lost a child.
                break;
            }
        }
    }
}

// ---- building ---------------------------------------------------------------------------------

void TNoNoteManager::Rebuild()
{
    // Without a parent company the present notes stay untouched and no notice is sent.
    TJuridicalPerson* parent = ParentCompany();
    if (!parent)
        return;
    // The old notes are kept aside for the manual links, eliminations and field notes they carry;
    // they go when this ends, also when a step fails.
    TNoteList oldList;
    // Adding a child to the other list takes it out of this one, so index 0 is the next note each
    // time and the loop ends when the list is empty.
    while (m_noteList->GetChildCount() > 0)
        oldList.AddChild(m_noteList->GetChild(0));
    try {
        // The order matters: matching needs the manual links that BuildNotes carries over, and
        // eliminations can return to a subsidiary's own rows only after MatchNotes has added them.
        BuildNotes(oldList);
        MatchNotes();
        TakeOverEliminations(oldList);
        // A negative difference puts the first note before the second: numbers 3 and 7 give -4.
        // Sorting comes after matching, so notes choose their company notes in the parent's order.
        m_noteList->SortChildren([](TXmlObject* a, TXmlObject* b) {
            return static_cast<TConsolidatedDataNoteXml*>(a)->NoteNumber()
                   - static_cast<TConsolidatedDataNoteXml*>(b)->NoteNumber();
        });
    } catch (...) {
        // The old notes have already left the list, so observers must drop what they show even
        // when the rebuild fails; the error then goes on to the caller.
        NotifyObservers(kNotesChanged, 0);
        throw;
    }
    NotifyObservers(kNotesChanged, 0);
}

// Relies on Rebuild having checked the parent company, which covers the company list as well.
void TNoNoteManager::BuildNotes(TNoteList& oldList)
{
    TJuridicalPerson* parent = ParentCompany();
    TCompanyList* companies = CompanyList();
    for (int i = 0; i < parent->NoteCount(); ++i) {
        TConsolidatedDataNoteXml* source = parent->GetNote(i);
        auto* note = m_noteList->NewChild<TConsolidatedDataVantrolNoteXml>();
        note->LinkCompanyNote(source);
        NoteTableCopyParentChildren(*source, *note);
        auto* old = dynamic_cast<TConsolidatedDataVantrolNoteXml*>(oldList.FindNote(note->Id()));
        for (int j = 0; j < companies->GetChildCount(); ++j) {
            TJuridicalPerson* company = companies->GetChildCompany(j);
            // Every company gets a link, with or without a note, so that link j, company j and
            // column j + 1 stay in step. MatchNotes, LinkNote, FillCompanyAmounts and
            // LoadFromStream all count on it.
            TConsolidatedDataVantrolDaughterNoteXml* link = note->AddDaughterNote(company, nullptr, false);
            TConsolidatedDataVantrolDaughterNoteXml* oldLink = old ? old->FindDaughterNote(company) : nullptr;
            if (oldLink && oldLink->ManuallyMatched()) {
                // An empty id on a manual link is the choice of no note. It is kept as such, and
                // the flag set next stops LinkNote from filling it.
                link->SetNote(oldLink->Id().isEmpty() ? nullptr : company->FindNote(oldLink->Id()));
                link->SetManuallyMatched(true);
            }
        }
    }
}

void TNoNoteManager::MatchNotes()
{
    for (int i = 0; i < NoteCount(); ++i) {
        TConsolidatedDataVantrolNoteXml* note = GetNote(i);
        for (int j = 0; j < note->DaughterNoteCount(); ++j) {
            LinkNote(*note, j);
            // Manual and automatic links are filled alike. The column is one past the link index
            // because column 0 holds the parent: link 2 fills column 3.
            if (TConsolidatedDataNoteXml* linked = note->GetDaughterNote(j)->Note())
                FillCompanyAmounts(*linked, *note, j + 1);
        }
    }
}

// An automatic link for a link without note that the user did not choose: the cash-flow note takes
// the company's first cash-flow note; any other takes a note of its kind not linked elsewhere, by
// number, else by name.
void TNoNoteManager::LinkNote(TConsolidatedDataVantrolNoteXml& note, int link)
{
    TConsolidatedDataVantrolDaughterNoteXml* daughter = note.GetDaughterNote(link);
    TJuridicalPerson* company = daughter->Company();
    if (daughter->Note() || daughter->ManuallyMatched() || !company)
        return;
    std::vector<TConsolidatedDataNoteXml*> candidates = company->NotesWithNoteId(note.NoteId());
    if (candidates.empty())
        return;
    // Decided before the filter below, so a cash-flow note takes the first candidate even if that
    // is linked elsewhere.
    if (note.IsCashFlowNote()) {
        daughter->SetNote(candidates.front());
        return;
    }
    // The same link index in every group note means the same company, so this drops the company's
    // notes that are already taken. Manual links of later notes count too, since BuildNotes set
    // them all beforehand.
    std::erase_if(candidates, [&](const TConsolidatedDataNoteXml* candidate) {
        for (int i = 0; i < NoteCount(); ++i) {
            TConsolidatedDataVantrolDaughterNoteXml* other = GetNote(i)->GetDaughterNote(link);
            if (other && other->Note() && other->Note()->Id() == candidate->Id())
                return true;
        }
        return false;
    });
    const TConsolidatedDataNoteXml* source = note.CompanyNote() ? note.CompanyNote() : &note;
    // All candidates are tried by number before any by name. For note 5 "Cash", a candidate 5
    // "Other" wins over an earlier candidate 4 "Cash".
    for (TConsolidatedDataNoteXml* candidate : candidates) {
        if (!candidate->IsCashFlowNote() && candidate->NoteNumber() == source->NoteNumber()) {
            daughter->SetNote(candidate);
            return;
        }
    }
    // When no name matches either, the link stays without a note and MatchNotes fills no amounts
    // for that company.
    for (TConsolidatedDataNoteXml* candidate : candidates) {
        if (!candidate->IsCashFlowNote() && candidate->Name().compare(source->Name(), Qt::CaseInsensitive) == 0) {
            daughter->SetNote(candidate);
            return;
        }
    }
}

// Walks the company's note and puts each amount into the given column of the matching group field,
// adding rows where needed. Own entries are added anew on every call, so a note must be filled
// once per column after BuildNotes.
void TNoNoteManager::FillCompanyAmounts(const TConsolidatedDataNoteXml& companyNote,
                                        TConsolidatedDataVantrolNoteXml& groupNote, int column)
{
    TCompanyList* companies = CompanyList();
    TJuridicalPerson* company = companies ? companies->GetChildCompany(column - 1) : nullptr;
    const QString companyId = company ? company->CompanyId() : QString();
    QStringList path;
    // A std::function because the lambda calls itself for nested groups. The path holds the names
    // of the groups entered so far, and each append is undone after the group's walk.
    std::function<void(const TXmlObject&)> walk = [&](const TXmlObject& container) {
        for (int i = 0; i < container.GetChildCount(); ++i) {
            TXmlObject* child = container.GetChild(i);
            if (auto* group = dynamic_cast<TConsolidatedDataNoteGroupXml*>(child)) {
                path.append(group->Name());
                walk(*group);
                path.removeLast();
                continue;
            }
            auto* field = dynamic_cast<TConsolidatedDataNoteFieldXml*>(child);
            if (!field)
                continue;
            TConsolidatedDataNoteFieldXml* target = nullptr;
            if (field->Unique()) {
                // A subsidiary's own entry: always a row of its own, numbered after those before.
                const int row = NoteTableFieldCount(groupNote, field->FieldNo());
                auto* added = NoteTableContainerOfPath(groupNote, path)->NewChild<TVantrolField>();
                NoteTableCopyFieldAttributes(*field, *added);
                // Must follow the copying of attributes, which sets the company's own row number.
                added->SetRow(row);
                added->SetCompanyId(companyId);
                target = added;
            } else if (field->Row() >= -1) {
                target = groupNote.FindField(field->FieldNo(), field->Row(), true);
                // A missing row is added just for a row number of 0 or more with an amount. A
                // field with row -1 or a zero amount that has no place in the group note is left
                // out.
                if (!target && field->Row() >= 0 && field->GetAmount() != 0) {
                    auto* added = NoteTableContainerOfPath(groupNote, path)->NewChild<TVantrolField>();
                    // No company id is set here: the row is shared, and a later company with the
                    // same field number and row puts its amount into its own column.
                    NoteTableCopyFieldAttributes(*field, *added);
                    target = added;
                }
            }
            // The cast gives null for a null target too, so fields that found no row are passed
            // over here.
            if (auto* vantrol = dynamic_cast<TVantrolField*>(target))
                vantrol->SetCompanyAmount(column, NoteTableAmountOf(*field));
        }
    };
    walk(companyNote);
}

// Eliminations and field notes the user entered stay with the field of the same number, row and
// (for a subsidiary's own entry) company.
void TNoNoteManager::TakeOverEliminations(const TNoteList& oldList)
{
    for (int i = 0; i < oldList.NoteCount(); ++i) {
        auto* old = dynamic_cast<TConsolidatedDataVantrolNoteXml*>(oldList.GetNote(i));
        auto* note = old ? dynamic_cast<TConsolidatedDataVantrolNoteXml*>(m_noteList->FindNote(old->Id())) : nullptr;
        // A note that the parent no longer has loses its eliminations and field notes with the old
        // list.
        if (!note)
            continue;
        NoteTableForEachField(*old, [&](const TVantrolField& oldField) {
            if (oldField.IsEmpty())
                return;
            if (TVantrolField* field = NoteTableFindOldFieldMatch(*note, oldField)) {
                field->SetElimination(oldField.Elimination());
                // Copied, not referred to, because the old list is freed when Rebuild ends.
                field->FieldNote().Assign(oldField.FieldNote());
            }
        });
    }
}

void TNoNoteManager::ResetManualMatching()
{
    for (int i = 0; i < NoteCount(); ++i) {
        TConsolidatedDataVantrolNoteXml* note = GetNote(i);
        // With the flags cleared, BuildNotes carries no link over and every link goes through
        // automatic matching again.
        for (int j = 0; j < note->DaughterNoteCount(); ++j)
            note->GetDaughterNote(j)->SetManuallyMatched(false);
    }
    // A rebuild rather than matching the filled notes again: a subsidiary's own entries would
    // otherwise be added a second time.
    Rebuild();
}

// ---- the entry --------------------------------------------------------------------------------

void TNoNoteManager::LoadFromStream(QIODevice& stream)
{
    // Cleared even when the stream is empty, so an empty entry leaves no notes from before.
    m_noteList->Clear();
    if (stream.bytesAvailable() > 0)
        m_noteList->LoadFromStream(stream);
    TJuridicalPerson* parent = ParentCompany();
    TCompanyList* companies = CompanyList();
    for (int i = 0; i < NoteCount(); ++i) {
        TConsolidatedDataVantrolNoteXml* note = GetNote(i);
        if (!note)
            continue;
        // A note the parent no longer has keeps what was stored; the next rebuild replaces it.
        if (TConsolidatedDataNoteXml* source = parent ? parent->FindNote(note->Id()) : nullptr)
            note->LinkCompanyNote(source);
        for (int j = 0; j < note->DaughterNoteCount(); ++j) {
            TConsolidatedDataVantrolDaughterNoteXml* link = note->GetDaughterNote(j);
            // Companies are assigned by position, in the order in which BuildNotes added the
            // links.
            TJuridicalPerson* company = companies ? companies->GetChildCompany(j) : nullptr;
            if (!company)
                continue;
            // Read before the company is set, so the search below uses the id as it was stored.
            const QString id = link->Id();
            link->SetCompany(company);
            // If the company no longer has the note, the link keeps what was read. Amounts are not
            // refilled here; the stored ones stand.
            if (TConsolidatedDataNoteXml* linked = id.isEmpty() ? nullptr : company->FindNote(id))
                link->SetNote(linked);
        }
    }
    NotifyObservers(kNotesChanged, 0);
}

void TNoNoteManager::SaveToStream(QIODevice& stream)
{
    m_noteList->SaveToStream(stream);
}

// ---- field notes and printing -----------------------------------------------------------------

bool TNoNoteManager::EditFieldNote(TConsolidatedDataVantrolNoteFieldXml& field)
{
    // The dialog works on a shared note; the field keeps its own, which takes what was saved.
    auto note = std::make_shared<TFieldNote>();
    note->Assign(field.FieldNote());
    TFieldNoteShowOptions options(true, FieldNotePrinter(), {}, 0, TTransferType::ttAlwaysAsk);
    if (!ShowFieldNoteDialog(note, options, false))
        return false;
    // The field note is kept whether or not the value is transferred.
    field.FieldNote().Assign(*note);
    // The result tells whether the elimination changed, so false can also mean that just the note
    // text was saved.
    if (!options.Transfer)
        return false;
    field.SetElimination(options.Value);
    return true;
}

void TNoNoteManager::PrintNoteList(int copies, int mode)
{
    // Does nothing while no printer is set.
    if (NoteTablePrinter())
        NoteTablePrinter()(*this, copies, mode);
}

// Replaces the printer for all managers; an empty one turns printing off.
void SetNoteListPrinter(TNoteListPrinter printer)
{
    NoteTablePrinter() = std::move(printer);
}

void RegisterNoteTables()
{
    // Made on first use: a group whose file kept no note tables shows its companies' notes at once
    // rather than after the next change of its companies. A file's entry replaces them on reading.
    SetNoteTableFactory([](TVnRoot& root) -> TProtoEngine* {
        // Held by the unique_ptr while Rebuild runs, so the manager is freed if that throws;
        // release then hands it to the caller of the factory.
        auto manager = std::make_unique<TNoNoteManager>(&root);
        manager->Rebuild();
        return manager.release();
    });
}
