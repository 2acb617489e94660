/*
 * Builds notes, connects their sums, stores them as XML and maintains the members of a sum note. A
 * note's children are its name node and its groups, and in a sum note also the member notes, so
 * group indexes count the groups alone and differ from child indexes. A new sum note starts with
 * sum groups and an adjustment note. ConnectSums then links the columns inside each table and
 * afterwards the same-numbered groups of the members that are not removed; DisconnectSums releases
 * both kinds. The free functions at the end find, prune, configure and order members, mainly by
 * company id.
 */
#include "notes/NoteDefinitions.h"

#include "System/Base/modelview/MvValueNodes.h"
#include "notes/NoteListGroup.h"
#include "notes/NoteSums.h"

#include <climits>

namespace {

const QString kNoteNameNode = QStringLiteral("NoteName");

QString NoteFlagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

bool ReadNoteFlag(const vn::XmlNode& element, const QString& name)
{
    // Any non-zero integer counts as on; empty or non-numeric text counts as off.
    return LenientInteger(element.AttributeValue(name)) != 0;
}

void WriteNoteList(vn::XmlNode md, const QString& listName, const QString& itemName, const QStringList& items)
{
    vn::XmlNode list = md.AppendElement(listName);
    for (const QString& item : items)
        AppendNoteTextElement(list, itemName, item);
}

QStringList ReadNoteList(const vn::XmlNode& element, const QString& listName, const QString& itemName)
{
    QStringList items;
    for (const vn::XmlNode& item : element.ChildElement(listName).ChildElements(itemName))
        items.append(item.Text());
    return items;
}

// TSumNote derives from TNote, so the second cast is needed to rule it out. Groups, value nodes
// and null give false as well.
bool IsPlainNote(const TMd* node)
{
    return dynamic_cast<const TNote*>(node) && !dynamic_cast<const TSumNote*>(node);
}

// Members without an original id come from older files: the id they had becomes the original id
// and they get a new one, so that a company's own note ids stay apart from the group's.
void GiveMembersOriginalIds(const vn::XmlNode& element)
{
    for (vn::XmlNode member : element.ChildElement("mdl").ChildElements(QStringLiteral("md"))) {
        // The stored class name picks out plain notes. A member that already has an original id is
        // left alone, so its id stays the same from one reading to the next.
        if (member.ChildElement("cs").Text() != u"TNote" ||
            member.ChildElement("original-id"))
            continue;
        vn::XmlNode id = member.ChildElement("id");
        // The old id has to be copied before it is overwritten: a member with id X ends with
        // original id X and a fresh id.
        AppendNoteTextElement(member, QStringLiteral("original-id"), id.Text());
        id.SetText(NewNoteId());
    }
}

} // namespace

// This is a display name; the routines here recognise an adjustment note by its Adjust flag.
QString AdjustmentNoteName()
{
    return QStringLiteral("Justeringsnot");
}

// --- TNote -------------------------------------------------------------------------------------

TNote::TNote(const QString& id) : TMd(id)
{
}

TNote::~TNote() = default;

std::unique_ptr<TNote> TNote::Create(const QString& id, const QString& name, const QString& noteType)
{
    auto note = std::make_unique<TNote>(id);
    note->m_noteType = noteType;
    note->AddChild(std::make_unique<TStrMd>(kNoteNameNode, name));
    return note;
}

// Null when the child is missing or is not a text node, so callers must test the result.
TStrMd* TNote::NoteNameNode() const
{
    return dynamic_cast<TStrMd*>(ChildNamed(this, kNoteNameNode));
}

QString TNote::GetNoteName() const
{
    const TStrMd* node = NoteNameNode();
    return node ? node->GetValue() : QString();
}

void TNote::SetNoteName(const QString& name)
{
    if (TStrMd* node = NoteNameNode())
        node->SetValue(name);
    else
        InsertChild(0, std::make_unique<TStrMd>(kNoteNameNode, name));
}

int TNote::GroupCount() const
{
    int count = 0;
    for (int i = 0; i < GetChildCount(); ++i)
        count += dynamic_cast<TBaseGroup*>(GetChild(i)) ? 1 : 0;
    return count;
}

// Children of other kinds are passed over, so the result moves when a child is inserted in front
// of the group.
int TNote::GroupIndex(int index) const
{
    for (int i = 0; i < GetChildCount(); ++i) {
        // The countdown runs only for children that are groups, because && stops at the first
        // false operand. With children name, A, B and index 1, A lowers the index to 0 and B
        // returns child 2. A negative index never meets 0 and gives -1.
        if (dynamic_cast<TBaseGroup*>(GetChild(i)) && index-- == 0)
            return i;
    }
    return -1;
}

TBaseGroup* TNote::Group(int index) const
{
    const int child = GroupIndex(index);
    return child < 0 ? nullptr : static_cast<TBaseGroup*>(GetChild(child));
}

void TNote::InsertGroup(int index, std::unique_ptr<TBaseGroup> group)
{
    int child = GroupIndex(index);
    if (child < 0) {
        // After the last group, before any member of a sum note.
        const int last = GroupIndex(GroupCount() - 1);
        // With children name, A, B, member and index 2 there is no such group; the last one is
        // child 2, so the new group becomes child 3 and the member moves back. Without groups the
        // place is right after the name.
        child = last >= 0 ? last + 1 : IndexOfChild(NoteNameNode()) + 1;
    }
    InsertChild(child, std::move(group));
}

QString TNote::Signature() const
{
    QString signature;
    // The brackets keep kinds apart, so "ab" followed by "c" cannot equal "a" followed by "bc".
    // Members add nothing, which lets a sum note match a company note.
    for (int i = 0; i < GroupCount(); ++i)
        signature += u'[' + Group(i)->KindText() + u']';
    return signature;
}

// Walks the tables in child order and keeps two running lists of earlier tables, one for
// sub-totals and one for totals. For tables T1, T2, T3 where T3 clears the sub-total, T2's
// sub-total gets the list T1, T3's gets an empty list, and T3's total gets T1 and T2.
void TNote::ConnectSums(TModelManager& manager)
{
    TNoteSumBatch batch;
    std::vector<TListGroup*> subTotalChain;
    std::vector<TListGroup*> totalChain;
    for (int c = 0; c < GetChildCount(); ++c) {
        auto* table = dynamic_cast<TListGroup*>(GetChild(c));
        if (!table)
            continue;
        // Clearing comes before this table's sums are connected, so the option cuts off the tables
        // above and not the table itself.
        if (table->HasOption(loClearTotalSum))
            totalChain.clear();
        if (table->HasOption(loClearSubTotalSum))
            subTotalChain.clear();
        for (int i = 0; i < table->ColumnCount(); ++i) {
            // The presence of the sum node decides, not the column option; a column without the
            // node gets no sum.
            if (table->SumNode<TFloatMd>(i, nskSum))
                table->Sums().push_back(ConnectNoteSum<TColumnSum>(manager, table, i));
            if (table->SumNode<TFloatMd>(i, nskSubTotSum))
                table->Sums().push_back(ConnectNoteSum<TColumnTotSum>(manager, table, i, nskSubTotSum, subTotalChain));
            if (table->SumNode<TFloatMd>(i, nskTotSum))
                table->Sums().push_back(ConnectNoteSum<TColumnTotSum>(manager, table, i, nskTotSum, totalChain));
        }
        // Added after its own columns are connected, so the lists passed above hold earlier tables
        // only. Tables without sum nodes are added too.
        subTotalChain.push_back(table);
        totalChain.push_back(table);
    }
}

void TNote::DisconnectSums(TModelManager& manager)
{
    for (int c = 0; c < GetChildCount(); ++c) {
        if (auto* table = dynamic_cast<TListGroup*>(GetChild(c)))
            table->ReleaseColumnSums(manager);
    }
}

void TNote::StartNewPeriod()
{
    for (int i = 0; i < GroupCount(); ++i)
        Group(i)->StartNewPeriod();
}

// Moves the children instead of copying them, so the source is left without name node and groups.
// The source must be another note, since this note's children are cleared first. The adjustment,
// removed and not-imported flags and the original id stay as they were.
void TNote::AssignFrom(TNote& source)
{
    ClearChildren(true);
    // Taking child 0 until none is left keeps the order.
    while (source.GetChildCount() > 0)
        AddChild(source.ExtractChild(source.GetChild(0)));
    m_noteType = source.m_noteType;
    m_rowCaptions = source.m_rowCaptions;
    m_companyId = source.m_companyId;
    m_companyName = source.m_companyName;
}

bool TNote::GetTotal(double& value) const
{
    value = 0;
    bool contributed = false;
    // The call stands to the left of || so that it runs for every group, even after one has
    // contributed. All groups work on the same value, so the order from last to first is part of
    // the result.
    for (int i = GroupCount() - 1; i >= 0; --i)
        contributed = Group(i)->AddNoteTotal(value) || contributed;
    return contributed;
}

void TNote::ReadXml(const vn::XmlNode& element, const QString& version)
{
    m_originalId = element.ChildElement("original-id").Text();
    TMd::ReadXml(element, version);
    m_noteType = element.AttributeValue(QStringLiteral("note-type"));
    m_adjust = ReadNoteFlag(element, QStringLiteral("adjust-note"));
    m_removed = ReadNoteFlag(element, QStringLiteral("removed-note"));
    m_notImported = ReadNoteFlag(element, QStringLiteral("not-imported"));
    m_companyName = element.ChildElement("company-name").Text();
    m_companyId = element.ChildElement("company-id").Text();
    m_rowCaptions = ReadNoteList(element, QStringLiteral("row-captions"), QStringLiteral("row-caption"));
}

vn::XmlNode TNote::WriteXml(vn::XmlNode parent, int options) const
{
    vn::XmlNode md = TMd::WriteXml(parent, options);
    md.SetAttribute(QStringLiteral("note-type"), m_noteType);
    md.SetAttribute(QStringLiteral("adjust-note"), NoteFlagText(m_adjust));
    md.SetAttribute(QStringLiteral("removed-note"), NoteFlagText(m_removed));
    md.SetAttribute(QStringLiteral("not-imported"), NoteFlagText(m_notImported));
    AppendNoteTextElement(md, QStringLiteral("company-name"), m_companyName);
    AppendNoteTextElement(md, QStringLiteral("company-id"), m_companyId);
    // Left out when empty. A plain member stored without it is taken for one from an older file by
    // GiveMembersOriginalIds and gets a new id on reading.
    if (!m_originalId.isEmpty())
        AppendNoteTextElement(md, QStringLiteral("original-id"), m_originalId);
    WriteNoteList(md, QStringLiteral("row-captions"), QStringLiteral("row-caption"), m_rowCaptions);
    return md;
}

// --- TSumNote ----------------------------------------------------------------------------------

std::unique_ptr<TSumNote> TSumNote::CreateFor(const TNote& note)
{
    auto sum = std::make_unique<TSumNote>(NewNoteId());
    sum->SetNoteType(note.NoteType());
    sum->SetNoteName(note.GetNoteName());
    for (int i = 0; i < note.GroupCount(); ++i)
        sum->AddChild(note.Group(i)->CreateSumGroup());
    std::unique_ptr<TNote> adjustment = CloneNote(note, false, {});
    adjustment->SetNoteName(AdjustmentNoteName());
    adjustment->SetAdjust(true);
    // Its own id stands as its original id, so that reading it back never takes it for a member
    // of an older file (which would give it a new id each first reading).
    adjustment->SetOriginalId(adjustment->Name());
    sum->AddChild(std::move(adjustment));
    return sum;
}

// Includes the adjustment note and removed members; callers filter these out where they matter.
std::vector<TNote*> TSumNote::Members() const
{
    std::vector<TNote*> members;
    for (int i = 0; i < GetChildCount(); ++i) {
        if (auto* note = dynamic_cast<TNote*>(GetChild(i)))
            members.push_back(note);
    }
    return members;
}

void TSumNote::ConnectMembers(TModelManager& manager)
{
    std::vector<TNote*> active;
    for (TNote* member : Members()) {
        // Only removed members are dropped, so the adjustment note takes part in the sums like a
        // company note.
        if (!member->Removed())
            active.push_back(member);
    }
    for (int i = 0; i < GroupCount(); ++i) {
        std::vector<TBaseGroup*> groups;
        for (TNote* member : active) {
            // Groups are paired by position, not by kind or name, so members must keep their
            // groups in the sum note's order. A member with two groups simply adds nothing to a
            // third.
            if (TBaseGroup* group = member->Group(i))
                groups.push_back(group);
        }
        Group(i)->ConnectSums(manager, groups);
    }
}

void TSumNote::ConnectSums(TModelManager& manager)
{
    TNoteSumBatch batch;
    TNote::ConnectSums(manager);
    // Removed members get their own column sums as well; they are left out only when
    // ConnectMembers links them to the sum note.
    for (TNote* member : Members())
        member->ConnectSums(manager);
    ConnectMembers(manager);
}

void TSumNote::DisconnectSums(TModelManager& manager)
{
    TNote::DisconnectSums(manager);
    for (TNote* member : Members())
        member->DisconnectSums(manager);
    // Undoes what ConnectMembers set up; the base call above releases just the column sums of the
    // sum note's tables.
    for (int i = 0; i < GroupCount(); ++i)
        Group(i)->ReleaseSums(manager);
}

// The base version is not called: the sum note's own groups add up those of the members, so the
// move is made in the members.
void TSumNote::StartNewPeriod()
{
    for (TNote* member : Members())
        member->StartNewPeriod();
}

void TSumNote::ReadXml(const vn::XmlNode& element, const QString& version)
{
    // Has to come before the base reads the element, or the members would be read with their old
    // ids.
    GiveMembersOriginalIds(element);
    TNote::ReadXml(element, version);
    m_rowGuids = ReadNoteList(element, QStringLiteral("row-guids"), QStringLiteral("row-guid"));
}

vn::XmlNode TSumNote::WriteXml(vn::XmlNode parent, int options) const
{
    vn::XmlNode md = TNote::WriteXml(parent, options);
    WriteNoteList(md, QStringLiteral("row-guids"), QStringLiteral("row-guid"), m_rowGuids);
    return md;
}

// --- routines on notes -------------------------------------------------------------------------

std::unique_ptr<TNote> CloneNote(const TNote& note, bool copyValues, const QString& id)
{
    std::unique_ptr<TNote> clone = TNote::Create(id.isEmpty() ? NewNoteId() : id, note.GetNoteName(), note.NoteType());
    // Without values the clone has no captions, company or original id. The adjustment, removed
    // and not-imported flags are not carried over in either case.
    if (copyValues) {
        clone->RowCaptions() = note.RowCaptions();
        clone->SetOriginalId(note.OriginalId());
        clone->SetCompanyId(note.CompanyId());
        clone->SetCompanyName(note.CompanyName());
    }
    // Group indexes skip member notes, so cloning a sum note gives a plain note with its groups
    // and no members.
    for (int i = 0; i < note.GroupCount(); ++i)
        clone->AddChild(note.Group(i)->Clone(copyValues));
    return clone;
}

TNote* FindMember(const TSumNote& sumNote, const QString& companyId)
{
    for (int i = 0; i < sumNote.GetChildCount(); ++i) {
        TMd* child = sumNote.GetChild(i);
        if (!IsPlainNote(child))
            continue;
        auto* note = static_cast<TNote*>(child);
        // An adjustment note made by CreateFor has an empty company id, so without the flag test a
        // search for an empty id could return it.
        if (!note->Adjust() && note->CompanyId() == companyId)
            return note;
    }
    return nullptr;
}

// Besides answering, this can change the sum note. With one removed company member it returns true
// and still marks the sum note removed; it never clears that mark.
bool HasMembers(TSumNote& sumNote)
{
    bool found = false;
    bool active = false;
    for (TNote* member : sumNote.Members()) {
        if (!IsPlainNote(member) || member->Adjust())
            continue;
        found = true;
        active = active || !member->Removed();
    }
    if (!active)
        sumNote.SetRemoved(true);
    return found;
}

void RemoveOtherMembers(TSumNote& sumNote, const TNote* note)
{
    // Runs backwards so that a deletion does not shift the children still to be visited.
    for (int i = sumNote.GetChildCount() - 1; i >= 0; --i) {
        TMd* child = sumNote.GetChild(i);
        // A sum note holds its groups beside its members: only a member may be taken as a note.
        if (child == note || !IsPlainNote(child))
            continue;
        const auto* member = static_cast<const TNote*>(child);
        if (!member->Adjust() && member->CompanyId() == note->CompanyId())
            sumNote.DeleteChild(child);
    }
}

void CopyGroupSettings(TSumNote& sumNote, const TNote* note)
{
    // Adjustment and removed members are included, so their groups stay set up like the rest.
    // Where group counts differ, the shorter one limits the copy.
    std::vector<TNote*> targets{&sumNote};
    for (TNote* member : sumNote.Members()) {
        if (member != note)
            targets.push_back(member);
    }
    for (TNote* target : targets) {
        for (int i = 0; i < target->GroupCount() && i < note->GroupCount(); ++i)
            target->Group(i)->AssignSettings(*note->Group(i));
    }
}

void SortMembers(TSumNote& sumNote, const QStringList& companyOrder)
{
    std::vector<int> positions;
    std::vector<int> keys;
    for (int i = 0; i < sumNote.GetChildCount(); ++i) {
        auto* member = dynamic_cast<TNote*>(sumNote.GetChild(i));
        if (!member)
            continue;
        positions.push_back(i);
        // A company missing from the order gives -1 and sorts ahead of index 0. For order A, B, C
        // the members C, A, adjustment, X get keys 2, 0, INT_MAX, -1 and end as X, A, C,
        // adjustment.
        keys.push_back(member->Adjust() ? INT_MAX : int(companyOrder.indexOf(member->CompanyId())));
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        for (size_t j = i + 1; j < keys.size(); ++j) {
            if (keys[j] < keys[i]) {
                // Exchanges use the recorded member positions, so the name node and the groups
                // stay in place. The keys must be swapped along with the children to keep
                // describing them. Members with equal keys may change their relative order.
                sumNote.Exchange(positions[i], positions[j]);
                std::swap(keys[i], keys[j]);
            }
        }
    }
}
