/*
 * Implements what the rows of a document builder share: the link from a row to its nodes in the
 * generator document, held as one node id per language, plus further id sets for named
 * alternatives. The row stores ids only and looks nodes up through its TDocumentBuilderRows, so
 * most operations need the row to be attached to one. Edits made through the flag and rule setters
 * pass through SetModifiedFlag, which also marks the rows as modified. ReadFromXml and WriteToXml
 * carry the definition and hand the type-specific part to ReadContent and WriteContent. AssignRow
 * makes a row a copy of another, while UpdateFrom brings an existing row up to date node by node.
 */
#include "docgen/DocumentBuilderRow.h"

#include "System/Base/ZolMessages.h"
#include "docgen/DgdStream.h"
#include "docgen/DocumentBuilderRows.h"
#include "docgen/TreeNodeData.h"
#include "docgen/xbrl/XbrlValueDefinition.h"
#include "platform/Exception.h"

#include <QLoggingCategory>

namespace {

// The position in this table is the mode's number, for reading and for writing: "selected" is 1.
// Changing the order changes the meaning of stored definitions.
const char* const kBuilderSelectModes[] = {"rules", "selected", "unselected", "always"};

// Two whole numbers, not a decimal: 2 and 10 give "2.10", which is a later version than "2.9".
QString BuilderVersionText(int major, int minor)
{
    return QStringLiteral("%1.%2").arg(major).arg(minor);
}

// Compares exactly, including case; an empty or unknown text falls back to the rules mode.
quint8 BuilderSelectModeOf(const QString& text)
{
    for (quint8 mode = 0; mode < 4; ++mode) {
        if (text == QLatin1String(kBuilderSelectModes[mode]))
            return mode;
    }
    return TDocumentBuilderCustomRow::smRules;
}

} // namespace

// Each row starts with a fresh id; ReadFromXml, or AssignRow with keepIds, replaces it.
TDocumentBuilderCustomRow::TDocumentBuilderCustomRow(TDocumentBuilderRows* rows)
    : vn::rowtree::TRow(rows), Id(CreateNodeId())
{
}

// Deleting a row also deletes its nodes and those of its alternatives, unless the row has no
// manager or the manager asks for the nodes to be kept. An exception leaving a destructor would
// end the program, hence the catch.
TDocumentBuilderCustomRow::~TDocumentBuilderCustomRow()
{
    TDocumentBuilderRows* rows = Rows();
    if (!rows || rows->KeepsNodes())
        return;
    // A row that cannot reach its document any more leaves the nodes; freeing must not fail.
    try {
        for (const QString& id : AllNodeIds())
            DeleteNode(id);
    } catch (const std::exception& error) {
        qWarning("TDocumentBuilderCustomRow: nodes of a deleted row stay: %s", error.what());
    }
}

TDocumentBuilderRows* TDocumentBuilderCustomRow::Rows() const
{
    return static_cast<TDocumentBuilderRows*>(RowManager());
}

// Gathers the ids of all languages, the row's own first and then those of each alternative. Empty
// entries are dropped, so callers can look up every id they get.
QStringList TDocumentBuilderCustomRow::AllNodeIds() const
{
    QStringList ids;
    for (int i = 0; i < NodeIds.Count(); ++i)
        ids << NodeIds.ValueAt(i);
    for (const auto& alternative : m_alternatives) {
        for (int i = 0; i < alternative->NodeIds.Count(); ++i)
            ids << alternative->NodeIds.ValueAt(i);
    }
    ids.removeAll(QString());
    return ids;
}

// An empty id or a node that is already gone is quietly ignored, so callers need not check first.
void TDocumentBuilderCustomRow::DeleteNode(const QString& nodeId) const
{
    if (nodeId.isEmpty())
        return;
    if (TTreeNodeData* node = Rows()->FindNode(nodeId))
        node->Delete();
}

// Renames the nodes in every language and alternative along with the row, so all of them carry the
// same name.
void TDocumentBuilderCustomRow::SetCaption(const QString& caption)
{
    Caption = caption;
    for (const QString& id : AllNodeIds()) {
        if (TTreeNodeData* node = Rows()->FindNode(id))
            node->SetName(caption);
    }
}

// Fallback for a pair of row types that cannot be assigned: it raises with both class names.
void TDocumentBuilderCustomRow::Assign(TDocumentBuilderCustomRow* source, bool)
{
    throw Exception(QStringLiteral("Can not assign from row %1 to row %2")
                        .arg(source->ClassName(), ClassName()));
}

// This and the next two hooks do nothing here; a row type with content of its own overrides them.
void TDocumentBuilderCustomRow::ReadContent(const vn::XmlNode&, const TBuilderExtendedDataLookup&)
{
}

void TDocumentBuilderCustomRow::WriteContent(vn::XmlNode&, const TBuilderExtendedDataCallback&)
{
}

void TDocumentBuilderCustomRow::AddLanguage(int, std::optional<int>, TDocumentBuilderCustomRow*)
{
}

// Covers the row's own node and the one of each alternative for that language; other languages are
// untouched.
void TDocumentBuilderCustomRow::RemoveLanguage(int language)
{
    DeleteNode(GetNodeId(language));
    for (const auto& alternative : m_alternatives)
        DeleteNode(alternative->NodeIds.Value(QString::number(language)));
}

void TDocumentBuilderCustomRow::AddAlternative(const QString&)
{
    throw Exception(QStringLiteral("TDocumentBuilderCustomRow.AddAlternativeRow: Not implemented for %1.")
                        .arg(ClassName()));
}

void TDocumentBuilderCustomRow::SetXbrlValues(std::unique_ptr<TXbrlValueDefinitionList> values)
{
    m_xbrlValues = std::move(values);
}

// --- node ids ---------------------------------------------------------------------------------

QString TDocumentBuilderCustomRow::GetNodeId(int language) const
{
    return NodeIds.Value(QString::number(language));
}

// An empty alternative id means the row itself. An unknown alternative gives an empty id and is
// not created, unlike in SetNodeIdFor.
QString TDocumentBuilderCustomRow::GetNodeIdFor(int language, const QString& alternativeId) const
{
    if (alternativeId.isEmpty())
        return GetNodeId(language);
    for (const auto& alternative : m_alternatives) {
        if (alternative->AlternativeId == alternativeId)
            return alternative->NodeIds.Value(QString::number(language));
    }
    return {};
}

void TDocumentBuilderCustomRow::SetNodeId(int language, const QString& nodeId)
{
    NodeIds.SetValue(QString::number(language), nodeId);
}

// Creates the alternative when it does not exist yet.
void TDocumentBuilderCustomRow::SetNodeIdFor(int language, const QString& nodeId, const QString& alternativeId)
{
    if (alternativeId.isEmpty())
        SetNodeId(language, nodeId);
    else
        FindAlternative(alternativeId, true)->NodeIds.SetValue(QString::number(language), nodeId);
}

// --- alternatives -----------------------------------------------------------------------------

TDocumentBuilderCustomRow::TAlternativeDgdId* TDocumentBuilderCustomRow::FindAlternative(const QString& alternativeId,
                                                                                         bool create)
{
    // Alternative ids are unique among those added here, because an existing one is returned
    // before a new one is made. The objects are held by pointer, so the result stays valid while
    // further alternatives are added, until the list is cleared.
    for (const auto& alternative : m_alternatives) {
        if (alternative->AlternativeId == alternativeId)
            return alternative.get();
    }
    if (!create)
        return nullptr;
    m_alternatives.push_back(std::make_unique<TAlternativeDgdId>());
    m_alternatives.back()->AlternativeId = alternativeId;
    return m_alternatives.back().get();
}

// Deletes the nodes as well as the entries; clearing the list alone would leave nodes in the
// document that no row refers to.
void TDocumentBuilderCustomRow::ClearAlternatives()
{
    for (const auto& alternative : m_alternatives) {
        for (int i = 0; i < alternative->NodeIds.Count(); ++i)
            DeleteNode(alternative->NodeIds.ValueAt(i));
    }
    m_alternatives.clear();
}

// Settles on one alternative: the first in the row's own order whose id is in the given list,
// whatever the order of that list. When none matches, the row keeps its nodes and all alternatives
// are deleted.
void TDocumentBuilderCustomRow::ChooseAlternative(const QStringList& alternativeIds)
{
    // Collects the nodes to delete: at first those of every alternative, the winner's included.
    QStringList collected;
    for (const auto& alternative : m_alternatives) {
        for (int i = 0; i < alternative->NodeIds.Count(); ++i)
            collected << alternative->NodeIds.ValueAt(i);
    }
    for (const auto& alternative : m_alternatives) {
        if (!alternativeIds.contains(alternative->AlternativeId))
            continue;
        // The winner's nodes become the row's; the row's previous nodes go in their place.
        for (int language : Rows()->Languages) {
            const QString winner = alternative->NodeIds.Value(QString::number(language));
            const QString previous = GetNodeId(language);
            const int index = collected.indexOf(winner);
            // Swapping the ids spares the winner's node and dooms the replaced one. With row node
            // A and alternatives X (B) and Y (C), choosing X turns the list B, C into A, C; the
            // row then holds B, and A and C are deleted.
            if (index >= 0)
                collected[index] = previous;
            SetNodeId(language, winner);
        }
        break;
    }
    for (const QString& id : std::as_const(collected))
        DeleteNode(id);
    m_alternatives.clear();
}

// --- versions and flags -----------------------------------------------------------------------

QString TDocumentBuilderCustomRow::GetVersionText(const QString& alternativeId)
{
    if (alternativeId.isEmpty())
        return BuilderVersionText(VersionMajor, VersionMinor);
    // Asking for the version of an unknown alternative creates it.
    const TAlternativeDgdId* alternative = FindAlternative(alternativeId, true);
    return BuilderVersionText(alternative->VersionMajor, alternative->VersionMinor);
}

void TDocumentBuilderCustomRow::SetVersionText(const QString& text, const QString& alternativeId)
{
    int major = 0;
    int minor = 0;
    // Split into locals first, so that the same text can go to the row or to the alternative.
    SplitNodeVersion(text, major, minor);
    if (alternativeId.isEmpty()) {
        VersionMajor = major;
        VersionMinor = minor;
        return;
    }
    TAlternativeDgdId* alternative = FindAlternative(alternativeId, true);
    alternative->VersionMajor = major;
    alternative->VersionMinor = minor;
}

// Version 1.4 becomes 2.0 in template mode and 1.5 otherwise. The pointers select whether the
// row's own numbers or those of the alternative are raised.
void TDocumentBuilderCustomRow::BumpVersion(const QString& alternativeId)
{
    int* major = &VersionMajor;
    int* minor = &VersionMinor;
    if (!alternativeId.isEmpty()) {
        TAlternativeDgdId* alternative = FindAlternative(alternativeId, true);
        major = &alternative->VersionMajor;
        minor = &alternative->VersionMinor;
    }
    if (Rows()->TemplateMode) {
        ++*major;
        *minor = 0;
    } else {
        ++*minor;
    }
}

// Setting the flag is passed on to the rows; clearing it affects this row only, since other rows
// may still be modified.
void TDocumentBuilderCustomRow::SetModifiedFlag(bool flag)
{
    Modified = flag;
    if (flag)
        Rows()->SetModified(true);
}

void TDocumentBuilderCustomRow::SetSelectMode(quint8 mode)
{
    // An unchanged value returns early, so that setting the same mode again does not mark the
    // builder as modified. The two setters below do the same.
    if (SelectMode == mode)
        return;
    SelectMode = mode;
    SetModifiedFlag(true);
}

void TDocumentBuilderCustomRow::SetAlwaysIncluded(bool flag)
{
    if (AlwaysIncluded == flag)
        return;
    AlwaysIncluded = flag;
    SetModifiedFlag(true);
}

void TDocumentBuilderCustomRow::SetVisibleForEditing(bool flag)
{
    if (VisibleForEditing == flag)
        return;
    VisibleForEditing = flag;
    SetModifiedFlag(true);
}

// A row that is always selected cannot be changed this way. For others an explicit choice replaces
// the rules mode, so the rules no longer decide.
void TDocumentBuilderCustomRow::SetSelected(bool flag)
{
    if (SelectMode != smAlways)
        SetSelectMode(flag ? smSelected : smUnselected);
}

// Starts from the effective state: a row in rules mode that currently counts as selected becomes
// explicitly unselected.
void TDocumentBuilderCustomRow::ToggleSelected()
{
    if (SelectMode != smAlways)
        SetSelected(!IsSelected());
}

// The rows decide, as the mode alone does not settle it when rules apply.
bool TDocumentBuilderCustomRow::IsSelected() const
{
    return Rows()->IsSelected(this);
}

// --- rules and kinds --------------------------------------------------------------------------

bool TDocumentBuilderCustomRow::AddToList(QStringList& list, const QString& id)
{
    // Keeps the list free of duplicates and leaves the modified flag alone when nothing changes;
    // the result tells whether it did.
    if (list.contains(id))
        return false;
    list << id;
    SetModifiedFlag(true);
    return true;
}

bool TDocumentBuilderCustomRow::RemoveFromList(QStringList& list, const QString& id)
{
    if (!list.contains(id))
        return false;
    // Removes every occurrence, because a list read from a definition is not checked for
    // duplicates.
    list.removeAll(id);
    SetModifiedFlag(true);
    return true;
}

void TDocumentBuilderCustomRow::AddSelectionRule(const QString& id)
{
    AddToList(SelectionRuleIds, id);
}

void TDocumentBuilderCustomRow::RemoveSelectionRule(const QString& id)
{
    RemoveFromList(SelectionRuleIds, id);
}

void TDocumentBuilderCustomRow::AddInclusionRule(const QString& id)
{
    AddToList(InclusionRuleIds, id);
}

void TDocumentBuilderCustomRow::RemoveInclusionRule(const QString& id)
{
    RemoveFromList(InclusionRuleIds, id);
}

void TDocumentBuilderCustomRow::AddExcludedKind(const QString& id)
{
    AddToList(ExcludedKinds, id);
}

void TDocumentBuilderCustomRow::RemoveExcludedKind(const QString& id)
{
    RemoveFromList(ExcludedKinds, id);
}

// --- drag and drop ----------------------------------------------------------------------------

bool TDocumentBuilderCustomRow::CanAcceptDrop(TDocumentBuilderCustomRow* dragged)
{
    // The decision lies with the dragged row, so a row type can restrict its own moves by
    // overriding CanDropOn and DropOn.
    return dragged && dragged->CanDropOn(this);
}

void TDocumentBuilderCustomRow::AcceptDrop(TDocumentBuilderCustomRow* dragged)
{
    if (dragged)
        dragged->DropOn(this);
}

// Moving a row below one of its own descendants would cut the branch off from the tree.
bool TDocumentBuilderCustomRow::CanDropOn(TDocumentBuilderCustomRow* target)
{
    return !IsAncestorOf(target);
}

void TDocumentBuilderCustomRow::DropOn(TDocumentBuilderCustomRow* target)
{
    // On a header the drop is ambiguous, so the user chooses: yes places the row after it, no
    // makes it the last child, and cancel moves nothing.
    if (target->Kind == rkHeader) {
        const QString text = QStringLiteral("Do you want to move \"%1\" after \"%2\"? Select no to add \"%1\" as child to \"%2\".")
                                 .arg(Caption, target->Caption);
        switch (AskMsg(3801, text, TZOLQuestionButtons::YesNoCancel)) {
        case TZOLAnswer::Yes:
            MoveTo(target, rimAfter);
            break;
        case TZOLAnswer::No:
            MoveTo(target, rimLastChild);
            break;
        default:
            break;
        }
        return;
    }
    // Lets the row take the target's place in the direction of the drag. Among siblings, dragging
    // index 3 onto index 1 puts it before the target, and dragging index 1 onto index 3 puts it
    // after. Under another parent it goes after the target.
    if (target->Parent() == Parent() && target->GetIndex() < GetIndex())
        MoveTo(target, rimBefore);
    else
        MoveTo(target, rimAfter);
}

// --- definition XML ---------------------------------------------------------------------------

void TDocumentBuilderCustomRow::ReadFromXml(const vn::XmlNode& element, const TBuilderExtendedDataLookup& lookup)
{
    // Rows of older types carry no "kind": theirs comes with the type, from the creator.
    if (const vn::XmlNode kind = element.ChildElement(QStringLiteral("kind")))
        Kind = kind.Text() == QLatin1String("header") ? rkHeader : rkNode;
    // Replaces the id made in the constructor, so references to the row by id survive saving and
    // loading.
    Id = BuilderChildText(element, QStringLiteral("id"));
    NodeIds.SetItems(ParseBuilderStrictCommaText(BuilderChildText(element, QStringLiteral("dgd"))));
    Caption = BuilderChildText(element, QStringLiteral("caption"));
    ShowHelp = BuilderChildText(element, QStringLiteral("show-help")) == QLatin1String("1");
    HelpText = ParseBuilderStrictCommaText(BuilderChildText(element, QStringLiteral("help-text"))).join(u'\n');
    // Older files carry "selected", which then decides.
    if (const vn::XmlNode selected = element.ChildElement(QStringLiteral("selected")))
        SelectMode = selected.Text() == QLatin1String("true") ? smSelected : smUnselected;
    else
        SelectMode = BuilderSelectModeOf(BuilderChildText(element, QStringLiteral("select-mode")));
    SelectionRuleIds = ParseBuilderStrictCommaText(BuilderChildText(element, QStringLiteral("rules")));
    InclusionRuleIds = ParseBuilderStrictCommaText(BuilderChildText(element, QStringLiteral("visible-rules")));
    AlwaysIncluded = ParseBuilderBoolean(BuilderChildText(element, QStringLiteral("always-visible")), true);
    ExcludedKinds = ParseBuilderStrictCommaText(BuilderChildText(element, QStringLiteral("exclusions")));
    VisibleForEditing = ParseBuilderBoolean(BuilderChildText(element, QStringLiteral("visible-edit")), true);
    SplitNodeVersion(BuilderChildText(element, QStringLiteral("ver")), VersionMajor, VersionMinor);

    // Reading into a row that already has alternatives drops them, nodes included, before the
    // stored ones are added.
    ClearAlternatives();
    const vn::XmlNode list = element.ChildElement(QStringLiteral("alternative-dgd-list"));
    for (const vn::XmlNode& item : list ? list.ChildElements(QStringLiteral("item")) : std::vector<vn::XmlNode>()) {
        auto alternative = std::make_unique<TAlternativeDgdId>();
        alternative->AlternativeId = BuilderChildText(item, QStringLiteral("kind"));
        // This list uses the plain comma text while the row's own "dgd" uses the strict one;
        // WriteToXml makes the same distinction, and the two must match.
        alternative->NodeIds.SetItems(ParseBuilderPlainCommaText(BuilderChildText(item, QStringLiteral("dgd-id"))));
        SplitNodeVersion(BuilderChildText(item, QStringLiteral("version")), alternative->VersionMajor,
                         alternative->VersionMinor);
        m_alternatives.push_back(std::move(alternative));
    }
    // Without the element, the values the row already has stay in place.
    if (const vn::XmlNode xbrl = element.ChildElement(QStringLiteral("xbrl-def"))) {
        auto values = std::make_unique<TXbrlValueDefinitionList>();
        values->ReadXML(xbrl);
        m_xbrlValues = std::move(values);
    }
    // Comes last, so a row type's own reader finds the common fields filled in. The node passed on
    // is empty when the definition has no "content".
    ReadContent(element.ChildElement(QStringLiteral("content")), lookup);
}

// Writes the elements ReadFromXml looks for; a name or text format changed here must be changed
// there too. "type" is not read back by ReadFromXml, as the row's class must be known before the
// row exists.
void TDocumentBuilderCustomRow::WriteToXml(vn::XmlNode& element, const TBuilderExtendedDataCallback& callback)
{
    AddBuilderTextElement(element, QStringLiteral("kind"), Kind == rkHeader ? QStringLiteral("header") : QStringLiteral("node"));
    AddBuilderTextElement(element, QStringLiteral("type"), GetTypeId());
    AddBuilderTextElement(element, QStringLiteral("id"), Id);
    AddBuilderTextElement(element, QStringLiteral("ver"), BuilderVersionText(VersionMajor, VersionMinor));
    AddBuilderTextElement(element, QStringLiteral("caption"), Caption);
    AddBuilderTextElement(element, QStringLiteral("show-help"), ShowHelp ? QStringLiteral("1") : QStringLiteral("0"));
    // The help text travels as one comma text with a line per item; the reader joins the items
    // with line feeds again.
    AddBuilderTextElement(element, QStringLiteral("help-text"), BuilderStrictCommaText(BuilderTextLines(HelpText)));
    AddBuilderTextElement(element, QStringLiteral("dgd"), BuilderStrictCommaText(NodeIds.Items()));
    // A mode outside 0 to 3 is written as "rules", which also keeps the index inside the table.
    AddBuilderTextElement(element, QStringLiteral("select-mode"),
                          QLatin1String(kBuilderSelectModes[SelectMode < 4 ? SelectMode : quint8(smRules)]));
    AddBuilderTextElement(element, QStringLiteral("rules"), BuilderStrictCommaText(SelectionRuleIds));
    AddBuilderTextElement(element, QStringLiteral("visible-rules"), BuilderStrictCommaText(InclusionRuleIds));
    AddBuilderTextElement(element, QStringLiteral("always-visible"), BuilderBooleanText(AlwaysIncluded));
    AddBuilderTextElement(element, QStringLiteral("exclusions"), BuilderStrictCommaText(ExcludedKinds));
    AddBuilderTextElement(element, QStringLiteral("visible-edit"), BuilderBooleanText(VisibleForEditing));
    vn::XmlNode list;
    for (const auto& alternative : m_alternatives) {
        // The list element is made with the first alternative, so a row without alternatives
        // writes none.
        if (!list)
            list = element.AppendElement(QStringLiteral("alternative-dgd-list"));
        vn::XmlNode item = list.AppendElement(QStringLiteral("item"));
        AddBuilderTextElement(item, QStringLiteral("kind"), alternative->AlternativeId);
        AddBuilderTextElement(item, QStringLiteral("dgd-id"), BuilderPlainCommaText(alternative->NodeIds.Items()));
        AddBuilderTextElement(item, QStringLiteral("version"),
                              BuilderVersionText(alternative->VersionMajor, alternative->VersionMinor));
    }
    if (m_xbrlValues && m_xbrlValues->Count() > 0) {
        vn::XmlNode xbrl = element.AppendElement(QStringLiteral("xbrl-def"));
        m_xbrlValues->WriteXML(xbrl);
    }
    // Always written, even when the row type adds nothing to it.
    vn::XmlNode content = element.AppendElement(QStringLiteral("content"));
    WriteContent(content, callback);
}

// --- assign and update ------------------------------------------------------------------------

void TDocumentBuilderCustomRow::AssignRow(TDocumentBuilderCustomRow* source, bool keepIds)
{
    // The two rows may belong to different managers, so source nodes are looked up in sourceRows
    // and the results are placed in rows.
    TDocumentBuilderRows* rows = Rows();
    TDocumentBuilderRows* sourceRows = source->Rows();
    Kind = source->Kind;
    if (keepIds)
        Id = source->Id;
    // Deletes this row's old alternatives first; the loop below builds them anew from the source,
    // so none that the source lacks survives.
    ClearAlternatives();
    // One node per language: brought over from the source, or the entry removed.
    auto bring = [&](const QString& sourceId, const QString& ownId, const std::function<void(const QString&)>& set) {
        if (sourceId.isEmpty()) {
            set(QString());
            return;
        }
        // With kept ids the node is replaced in place under the source's id. If this document has
        // no such node afterwards, it is copied over instead, and the row refers to the same id as
        // the source.
        if (keepIds) {
            rows->ReplaceNodeFrom(sourceId, sourceRows);
            if (!rows->FindNode(sourceId))
                rows->CopyNode(sourceId, sourceRows, false, nullptr);
            set(sourceId);
            return;
        }
        // With new ids the copy is made before the old node is deleted, and the row then takes the
        // copy's id, or an empty one when no copy came about.
        TTreeNodeData* copy = rows->CopyNode(sourceId, sourceRows, true, nullptr);
        DeleteNode(ownId);
        set(copy ? copy->Id() : QString());
    };
    // Runs over this document's languages: one that only the source has is not brought over.
    for (int language : rows->Languages) {
        bring(source->GetNodeId(language), GetNodeId(language), [&](const QString& id) { SetNodeId(language, id); });
        for (const auto& alternative : source->m_alternatives) {
            const QString name = alternative->AlternativeId;
            bring(alternative->NodeIds.Value(QString::number(language)), GetNodeIdFor(language, name),
                  [&](const QString& id) { SetNodeIdFor(language, id, name); });
        }
    }
    Caption = source->Caption;
    SelectMode = source->SelectMode;
    AlwaysIncluded = source->AlwaysIncluded;
    SelectionRuleIds = source->SelectionRuleIds;
    InclusionRuleIds = source->InclusionRuleIds;
    ExcludedKinds = source->ExcludedKinds;
    VersionMajor = source->VersionMajor;
    VersionMinor = source->VersionMinor;
    // Copied directly instead of through SetModifiedFlag, so assigning does not mark the rows as
    // modified.
    Modified = source->Modified;
    Expanded = source->Expanded;
    ShowHelp = source->ShowHelp;
    HelpText = source->HelpText;
    VisibleForEditing = source->VisibleForEditing;
}

// Makes the own node match the source node and its whole subtree, and returns the id the row
// should hold afterwards: empty when the source has no node, the copy's id when the row had none,
// otherwise the unchanged own id. Keeping existing nodes keeps their ids valid for whoever refers
// to them.
QString TDocumentBuilderCustomRow::SyncNode(const QString& sourceId, const QString& ownId, TDocumentBuilderRows* sourceRows)
{
    TDocumentBuilderRows* rows = Rows();
    TTreeNodeData* source = sourceId.isEmpty() ? nullptr : sourceRows->FindNode(sourceId);
    TTreeNodeData* own = ownId.isEmpty() ? nullptr : rows->FindNode(ownId);
    if (!source) {
        if (own)
            own->Delete();
        return {};
    }
    if (!own) {
        TTreeNodeData* copy = rows->CopyNode(sourceId, sourceRows, true, nullptr);
        return copy ? copy->Id() : QString();
    }
    // Content is taken only from a newer source; an equal or newer own version keeps its content.
    // The children are compared in either case, as they have versions of their own.
    if (own->CompareVersion(source->GetVersion()) < 0)
        own->AssignContent(source);
    // Children pairwise by position; own children beyond the source's go, the source's further
    // ones come over as copies.
    const int common = std::min(own->Count(), source->Count());
    // The result can be ignored: both children exist, so the own child keeps its id.
    for (int i = 0; i < common; ++i)
        SyncNode(source->Child(i)->Id(), own->Child(i)->Id(), sourceRows);
    // Deletes from the end, so the children already matched keep their positions. With three own
    // children and one in the source, the third goes and then the second.
    while (own->Count() > source->Count())
        own->Child(own->Count() - 1)->Delete();
    // With two own children and four in the source, those at positions 2 and 3 are copied in below
    // the own node.
    for (int i = common; i < source->Count(); ++i)
        rows->CopyNode(source->Child(i)->Id(), sourceRows, true, own);
    return ownId;
}

// Unlike AssignRow, this keeps the row's id, its alternatives and its modified flag, and updates
// existing nodes instead of replacing them.
void TDocumentBuilderCustomRow::UpdateFrom(TDocumentBuilderCustomRow* source, bool takeSelectMode)
{
    Kind = source->Kind;
    // Goes through the source's languages, so the node of a language that only this row has is not
    // touched.
    for (int language : source->Rows()->Languages)
        SetNodeId(language, SyncNode(source->GetNodeId(language), GetNodeId(language), source->Rows()));
    Caption = source->Caption;
    AlwaysIncluded = source->AlwaysIncluded;
    SelectionRuleIds = source->SelectionRuleIds;
    InclusionRuleIds = source->InclusionRuleIds;
    ExcludedKinds = source->ExcludedKinds;
    VersionMajor = source->VersionMajor;
    VersionMinor = source->VersionMinor;
    ShowHelp = source->ShowHelp;
    HelpText = source->HelpText;
    VisibleForEditing = source->VisibleForEditing;
    // The user's own choice normally survives: a selected row stays selected when the source says
    // rules. If either side is "always", the source decides, so a row can become fixed or be
    // released again.
    if (takeSelectMode || SelectMode == smAlways || source->SelectMode == smAlways)
        SelectMode = source->SelectMode;
    // Cloned because each row owns its list; a source without values clears those of this row.
    m_xbrlValues = source->m_xbrlValues ? source->m_xbrlValues->Clone() : nullptr;
}
