/*
 * Keeps a tree of sum notes with the companies' notes as members, takes in notes from a company's
 * own manager, and carries out the user's changes to the tree. Edits of a connected tree follow
 * one pattern: disconnect the sums concerned, change the nodes, reconnect, with NoteBracket making
 * sure of the last step. A sum note left without members is deleted in that step.
 * AttachCompanyNotes and MergeCompanyNotes do not connect anything themselves; ConnectAll does
 * that for the whole tree. Name and signature decide which sum note a note belongs to, and the
 * original id recognises it at the next import.
 */
#include "notes/NoteManager.h"

#include "System/Base/WorkProgress.h"
#include "System/Base/ZolMessages.h"
#include "notes/NoteSums.h"
#include <QHash>

#include <algorithm>
#include <vector>

namespace {

constexpr int kRestoreRemovedNoteQuestion = 2100;

// Runs the change, then the reconnection, also when the change fails: a failed edit must not
// leave notes without their sums.
template <class Change, class Reconnect>
void NoteBracket(Change change, Reconnect reconnect)
{
    // The caller disconnects before the bracket. The first failure is passed on after the
    // reconnection, but an exception thrown by reconnect itself would take its place.
    try {
        change();
    } catch (...) {
        reconnect();
        throw;
    }
    reconnect();
}

// Every note of the tree, descending into sum notes, depth first.
template <class Visit>
void VisitNotes(const TMd& node, Visit visit)
{
    // Walks the live child list by index, so visit must not add or remove notes. Sum notes are
    // visited too, before their members.
    for (int i = 0; i < node.GetChildCount(); ++i) {
        auto* note = dynamic_cast<TNote*>(node.GetChild(i));
        if (!note)
            continue;
        visit(note);
        if (dynamic_cast<TSumNote*>(note))
            VisitNotes(*note, visit);
    }
}

bool IsPlainNoteNode(const TNote* note)
{
    return !dynamic_cast<const TSumNote*>(note);
}

} // namespace

TNoteManager::TNoteManager() : TMd(QStringLiteral("NoteManager"))
{
}

TNoteManager::~TNoteManager() = default;

std::vector<TSumNote*> TNoteManager::SumNotes() const
{
    // The result is a separate list in child order, so a caller can delete sum notes while going
    // through it.
    std::vector<TSumNote*> notes;
    for (int i = 0; i < GetChildCount(); ++i) {
        if (auto* sum = dynamic_cast<TSumNote*>(GetChild(i)))
            notes.push_back(sum);
    }
    return notes;
}

void TNoteManager::AttachCompanyNotes(TNoteManager& source)
{
    // Each note's sum note found by its name and signature in a table made once, the first in
    // order as FindSumNoteFor finds it: looked for among every sum note, the notes of a company
    // that brings thousands cost the square of their number.
    const auto key = [](const TNote& note) { return note.GetNoteName() + u'\n' + note.Signature(); };
    QHash<QString, TSumNote*> sums;
    const auto keep = [&sums, &key](TSumNote* sum) {
        const QString found = key(*sum);
        // QHash::insert replaces the value of an existing key; the test keeps the first sum note
        // instead.
        if (!sums.contains(found))
            sums.insert(found, sum);
    };
    for (TSumNote* sum : SumNotes())
        keep(sum);
    std::vector<TNote*> attached;
    for (int index = 0; index < source.GetChildCount(); ++index) {
        auto* note = dynamic_cast<TNote*>(source.GetChild(index));
        if (!note)
            continue;
        // The note's name in the source becomes its original id, which MergeCompanyNotes looks up
        // at the next import. It is set before the note is cloned below.
        note->SetOriginalId(note->Name());
        note->SetCompanyId(source.CompanyId());
        note->SetCompanyName(source.CompanyName());
        TSumNote* sum = sums.value(key(*note));
        if (!sum) {
            sum = static_cast<TSumNote*>(AddChild(TSumNote::CreateFor(*note)));
            // Entered at once, so a later note in the same source with the same name and signature
            // finds this sum note and does not create another.
            keep(sum);
        }
        auto* member = static_cast<TNote*>(sum->AddChild(CloneNote(*note, true, {})));
        CopyGroupSettings(*sum, member);
        sum->SetRemoved(false);
        RemoveOtherMembers(*sum, member);
        // Deletion waits until the loop is over: removing a child here would shift the indexes and
        // skip the next note.
        attached.push_back(note);
    }
    // Taken from the source last first: each is then at the end of its list.
    for (auto it = attached.rbegin(); it != attached.rend(); ++it)
        source.DeleteChild(*it);
}

void TNoteManager::MergeCompanyNotes(TModelManager&, TNoteManager& source)
{
    std::vector<TNote*> held;
    // Starts as all of the company's notes and shrinks with each match; what remains was not
    // delivered. Say A, B and C are held, and A arrives unchanged in structure and C with a new
    // signature: A is updated, old B and C are deleted unless marked NotImported, and the new C
    // stays in source.
    CollectCompanyNotes(source.CompanyId(), held);
    // Goes backwards because matched notes are deleted from source on the way.
    for (int i = source.GetChildCount() - 1; i >= 0; --i) {
        auto* incoming = dynamic_cast<TNote*>(source.GetChild(i));
        TNote* note = incoming ? FindByOriginalId(incoming->Name(), source.CompanyId()) : nullptr;
        if (!note || note->Signature() != incoming->Signature())
            continue;
        held.erase(std::remove(held.begin(), held.end(), note), held.end());
        note->AssignFrom(*incoming);
        note->SetCompanyId(source.CompanyId());
        note->SetCompanyName(source.CompanyName());
        // From now on the note counts as delivered, so a later import without it deletes it.
        note->SetNotImported(false);
        if (auto* sum = dynamic_cast<TSumNote*>(note->Parent())) {
            CopyGroupSettings(*sum, note);
            RemoveOtherMembers(*sum, note);
        }
        source.DeleteChild(incoming);
    }
    // What the company no longer delivers goes, unless the user made it by hand.
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        TNote* note = *it;
        // Read before the deletion, since the note cannot be asked for its parent afterwards.
        TMd* parent = note->Parent();
        if (!note->NotImported())
            parent->DeleteChild(note);
        auto* sum = dynamic_cast<TSumNote*>(parent);
        if (sum && !HasMembers(*sum) && sum->Parent())
            sum->Parent()->DeleteChild(sum);
    }
}

void TNoteManager::ConnectAll(TModelManager& manager)
{
    // Lives until the function returns, so the sums add up once all notes are connected and not
    // after each one.
    TNoteSumBatch batch;
    for (int i = 0; i < GetChildCount(); ++i) {
        if (auto* note = dynamic_cast<TNote*>(GetChild(i)))
            note->ConnectSums(manager);
    }
}

void TNoteManager::DisconnectAll(TModelManager& manager)
{
    for (int i = 0; i < GetChildCount(); ++i) {
        if (auto* note = dynamic_cast<TNote*>(GetChild(i)))
            note->DisconnectSums(manager);
    }
}

void TNoteManager::ChangeCompanyId(const QString& oldId, const QString& newId)
{
    VisitNotes(*this, [&](TNote* note) {
        // Adjustment notes keep their id even when it equals oldId. Sum notes are visited as well
        // and change if theirs matches.
        if (!note->Adjust() && note->CompanyId() == oldId)
            note->SetCompanyId(newId);
    });
}

void TNoteManager::RenameCompany(const QString& companyId, const QString& newName)
{
    VisitNotes(*this, [&](TNote* note) {
        if (!note->Adjust() && note->CompanyId() == companyId)
            note->SetCompanyName(newName);
    });
}

// The sum note may be gone afterwards, so callers must not use the pointer again. It has to be a
// direct child of this manager.
void TNoteManager::ReconnectOrDelete(TModelManager& manager, TSumNote* sumNote)
{
    if (HasMembers(*sumNote))
        sumNote->ConnectSums(manager);
    else
        DeleteChild(sumNote);
}

void TNoteManager::RemoveCompany(TModelManager& manager, const QString& companyId)
{
    const std::vector<TSumNote*> sums = SumNotes();
    for (auto it = sums.rbegin(); it != sums.rend(); ++it) {
        TSumNote* sum = *it;
        TNote* member = FindMember(*sum, companyId);
        // Sum notes without the company are skipped before anything is disconnected, so their sums
        // stay as they are.
        if (!member)
            continue;
        sum->DisconnectSums(manager);
        NoteBracket([&] { sum->DeleteChild(member); }, [&] { ReconnectOrDelete(manager, sum); });
    }
}

void TNoteManager::RemoveNote(TModelManager& manager, TNote* note)
{
    auto* sum = dynamic_cast<TSumNote*>(note->Parent());
    // A note outside a sum note has no members to keep in step, so it is deleted outright, whether
    // imported or not.
    if (!sum) {
        note->DisconnectSums(manager);
        note->Parent()->DeleteChild(note);
        return;
    }
    sum->DisconnectSums(manager);
    NoteBracket(
        [&] {
            // A hand-made note goes; an imported one stays marked, so that it can be restored and
            // is not imported again.
            if (note->Adjust() || note->NotImported())
                sum->DeleteChild(note);
            else
                note->SetRemoved(true);
        },
        [&] { ReconnectOrDelete(manager, sum); });
}

bool TNoteManager::AddCompanyNote(TModelManager& manager, TSumNote* sumNote, bool adjust, const QString& companyName,
                                  const QString& companyId)
{
    // An adjustment note is always new, so no existing member is looked for and no question is
    // asked.
    TNote* found = adjust ? nullptr : FindMember(*sumNote, companyId);
    if (found) {
        const TZOLAnswer answer = AskMsg(kRestoreRemovedNoteQuestion,
                                         QStringLiteral("En not av denna typen för dotterbolaget är borttagen. Vill du "
                                                        "återställa den borttagna noten istället för att skapa en ny?"),
                                         TZOLQuestionButtons::YesNoCancel);
        if (answer == TZOLAnswer::Yes) {
            RestoreNote(manager, sumNote, found);
            return true;
        }
        // Cancel leaves before the sums are disconnected, so nothing has changed. With No the code
        // goes on and replaces the found note.
        if (answer == TZOLAnswer::Cancel)
            return false;
    }
    sumNote->DisconnectSums(manager);
    NoteBracket(
        [&] {
            std::unique_ptr<TNote> note;
            if (found) {
                // The replacement takes over the id of the found note but not its values. It is
                // cloned before its source is deleted, and the source goes before the clone is
                // added, so the sum note does not hold two children with the same id.
                note = CloneNote(*found, false, found->Name());
                sumNote->DeleteChild(found);
            } else {
                // The first member serves as the pattern for the structure, so the sum note must
                // have at least one.
                note = CloneNote(*sumNote->Members().front(), false, {});
            }
            note->SetCompanyId(companyId);
            note->SetCompanyName(companyName);
            note->SetAdjust(adjust);
            // The mark protects the note from deletion in MergeCompanyNotes and makes RemoveNote
            // delete it instead of just marking it.
            note->SetNotImported(true);
            // An adjustment note's own id stands as its original id (see TSumNote::CreateFor).
            if (adjust) {
                note->SetNoteName(AdjustmentNoteName());
                if (note->OriginalId().isEmpty())
                    note->SetOriginalId(note->Name());
            }
            sumNote->AddChild(std::move(note));
            sumNote->SetRemoved(false);
            SortMembers(*sumNote, m_companyOrder);
        },
        [&] { sumNote->ConnectSums(manager); });
    return true;
}

void TNoteManager::RestoreNote(TModelManager& manager, TSumNote* sumNote, TNote* note)
{
    sumNote->DisconnectSums(manager);
    NoteBracket(
        [&] {
            // RemoveNote left the values in place, so clearing the marks is enough. The sum note's
            // own mark goes too, or the restored note would lie under a removed one.
            note->SetRemoved(false);
            sumNote->SetRemoved(false);
        },
        [&] { sumNote->ConnectSums(manager); });
}

void TNoteManager::MoveToSumNote(TModelManager& manager, TSumNote* target, TNote* note)
{
    auto* old = dynamic_cast<TSumNote*>(note->Parent());
    // Returns before any disconnection, so moving a note to where it already is costs nothing.
    if (!old || old == target)
        return;
    old->DisconnectSums(manager);
    target->DisconnectSums(manager);
    NoteBracket(
        [&] {
            // ExtractChild hands over the node itself, so the note keeps its id and values, and
            // pointers to it stay valid.
            target->AddChild(old->ExtractChild(note));
            target->SetRemoved(false);
            SortMembers(*target, m_companyOrder);
        },
        [&] {
            // The old sum note is deleted if this was its last member, so the caller must not rely
            // on it after the move.
            ReconnectOrDelete(manager, old);
            target->ConnectSums(manager);
        });
}

TSumNote* TNoteManager::NewSumNote(TModelManager& manager, const QStringList& rowGuids, TNote* note)
{
    auto* sum = static_cast<TSumNote*>(AddChild(TSumNote::CreateFor(*note)));
    sum->RowGuids() = rowGuids;
    // The note must already lie under a sum note, since MoveToSumNote does nothing otherwise. The
    // manager owns the sum note that is returned.
    MoveToSumNote(manager, sum, note);
    return sum;
}

TSumNote* TNoteManager::NewSumNoteForRow(TModelManager& manager, const QString& rowGuid, TNote* note)
{
    return NewSumNote(manager, QStringList{rowGuid}, note);
}

void TNoteManager::SetCompanyOrder(const QStringList& ids, TModelManager& manager)
{
    DisconnectAll(manager);
    NoteBracket([&] { SortByCompanyOrder(ids); }, [&] { ConnectAll(manager); });
}

void TNoteManager::SortByCompanyOrder(const QStringList& ids)
{
    // The order is remembered, because AddCompanyNote and MoveToSumNote sort by it when a member
    // arrives. The sums are not disconnected here; SetCompanyOrder does that around the call.
    m_companyOrder = ids;
    for (TSumNote* sum : SumNotes())
        SortMembers(*sum, m_companyOrder);
}

void TNoteManager::StartNewPeriod()
{
    for (int i = 0; i < GetChildCount(); ++i) {
        WorkProgressAt(i, GetChildCount());
        if (auto* note = dynamic_cast<TNote*>(GetChild(i))) {
            // The sums hear of each member table moved; they add up once the note has moved, not
            // at each table (a sum table adds every member's rows again at each recompute).
            const TNoteSumBatch batch;
            note->StartNewPeriod();
        }
    }
}

std::unique_ptr<TNote> TNoteManager::CopyNote(const TNote& note) const
{
    // The copy keeps the id and values of the note and is not placed in the tree; the caller owns
    // it.
    return CloneNote(note, true, note.Name());
}

TSumNote* TNoteManager::FindSumNoteFor(const TNote& note) const
{
    const QString name = note.GetNoteName();
    const QString signature = note.Signature();
    // The first match in child order wins. The table in AttachCompanyNotes follows the same rule,
    // so a change to the matching must be made in both places.
    for (TSumNote* sum : SumNotes()) {
        if (sum->GetNoteName() == name && sum->Signature() == signature)
            return sum;
    }
    return nullptr;
}

TNote* TNoteManager::FindByOriginalId(const QString& originalId, const QString& companyId) const
{
    TNote* found = nullptr;
    VisitNotes(*this, [&](TNote* note) {
        // VisitNotes cannot stop early, so the test on found keeps the first match while the walk
        // runs to its end.
        if (!found && IsPlainNoteNode(note) && note->OriginalId() == originalId && note->CompanyId() == companyId)
            found = note;
    });
    return found;
}

void TNoteManager::CollectCompanyNotes(const QString& companyId, std::vector<TNote*>& list) const
{
    VisitNotes(*this, [&](TNote* note) {
        // Adds to the list without clearing it. Adjustment notes with the company's id are
        // included; MergeCompanyNotes spares them through the NotImported mark that AddCompanyNote
        // sets.
        if (IsPlainNoteNode(note) && note->CompanyId() == companyId)
            list.push_back(note);
    });
}

void TNoteManager::ListRowGuids(std::vector<std::pair<QString, TSumNote*>>& list) const
{
    for (TSumNote* sum : SumNotes()) {
        // A sum note appears once for each of its rows, so three guids give three pairs and a sum
        // note without guids gives none.
        for (const QString& guid : sum->RowGuids())
            list.emplace_back(guid, sum);
    }
}

void TNoteManager::ReadXml(const vn::XmlNode& element, const QString& version)
{
    TMd::ReadXml(element, version);
    m_companyId = element.ChildElement("company-id").Text();
    m_companyName = element.ChildElement("company-name").Text();
    m_financialYear = element.ChildElement("financial-year").Text();
    // Any text other than "1" reads as false, which fits WriteXml, where the element is left out
    // when the flag is off.
    m_newVersion = element.ChildElement("new-version").Text() == u"1";
}

vn::XmlNode TNoteManager::WriteXml(vn::XmlNode parent, int options) const
{
    vn::XmlNode md = TMd::WriteXml(parent, options);
    AppendNoteTextElement(md, QStringLiteral("company-id"), m_companyId);
    AppendNoteTextElement(md, QStringLiteral("company-name"), m_companyName);
    AppendNoteTextElement(md, QStringLiteral("financial-year"), m_financialYear);
    if (m_newVersion)
        AppendNoteTextElement(md, QStringLiteral("new-version"), QStringLiteral("1"));
    return md;
}
