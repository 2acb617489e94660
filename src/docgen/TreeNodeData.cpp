// Document tree nodes: identity, navigation, attributes, versions and conditions. Structure
// changes are in TreeNodeStructure.cpp, the compile protocol in TreeNodeCompile.cpp.

#include "docgen/TreeNodeData.h"

#include "System/Base/TextConvert.h"
#include "docgen/DgdStream.h"
#include "docgen/StrictCommaText.h"
#include "docgen/TkXmlAddresses.h"
#include "docgen/TkXmlPictureManager.h"
#include "docgen/ExternalGroupNodes.h"
#include "docgen/TreeNodeKinds.h"

#include <algorithm>

namespace {

const QString kDgdId = QStringLiteral("tkab:id");
const QString kDgdName = QStringLiteral("tkab:name");
const QString kDgdVersionAttr = QStringLiteral("tkab:version");
const QString kDgdExcluded = QStringLiteral("tkab:excludedkinds");
const QString kDgdExpanded = QStringLiteral("tkab:expanded");
const QString kDgdStartPb = QStringLiteral("start-pb");
const QString kDgdNoPb = QStringLiteral("no-pb");
const QString kDgdNoReset = QStringLiteral("no-reset");
const QString kDgdNoSubReset = QStringLiteral("no-sub-reset");
const QString kDgdSec = QStringLiteral("sec");
const QString kDgdAddresses = QStringLiteral("special-field-addresses");

// The registered document views, and whether a notification is running (a nested one returns).
struct DgdViewRegistry
{
    // These are bare pointers the registry never deletes, so a view has to unregister before it is
    // destroyed.
    std::vector<IDGDDocumentView*> views;
    bool notifying = false;
};

DgdViewRegistry& DgdViews()
{
    static DgdViewRegistry registry;
    return registry;
}

// Writes a Boolean node attribute that counts when present.
void DgdSetPresenceFlag(vn::XmlNode element, const QString& name, bool on)
{
    if (on)
        element.SetAttribute(name, QStringLiteral("1"));
    else
        element.RemoveAttribute(name);
}

} // namespace

// Cuts at the first dot and converts each part as a number: "2.15" gives 2 and 15. Without a dot
// the minor part is converted from an empty text, so a bare "2" is rejected and not read as "2.0".
void SplitNodeVersion(const QString& version, int& major, int& minor)
{
    const int dot = version.indexOf(u'.');
    major = StrToInt(dot < 0 ? version : version.left(dot));
    minor = StrToInt(dot < 0 ? QString() : version.mid(dot + 1));
}

// Cuts between the two braces, so each id keeps its own pair: in "{A}{B}" the boundary is at 2,
// the first piece is the three characters "{A}" and the search goes on at 3. An empty text gives a
// list holding one empty string, which FindNodeByFullId skips.
QStringList SplitFullId(const QString& fullId)
{
    QStringList ids;
    int start = 0;
    while (true) {
        const int boundary = fullId.indexOf(QStringLiteral("}{"), start);
        if (boundary < 0) {
            ids << fullId.mid(start);
            return ids;
        }
        ids << fullId.mid(start, boundary + 1 - start);
        start = boundary + 1;
    }
}

// The id is read once here, and lookups compare this copy, not the attribute. The content element
// stays null when the kind names none. Children are not built here and the node has no parent yet.
TTreeNodeData::TTreeNodeData(quint8 nodeType, const QString& contentName, vn::XmlNode element)
    : m_nodeType(nodeType), m_element(element)
{
    m_id = element.AttributeValue(kDgdId);
    if (!contentName.isEmpty())
        m_content = FindChildElement(element, contentName);
}

// Freeing a tree never edits the XML: only Delete removes an element.
TTreeNodeData::~TTreeNodeData() = default;

// Compares object addresses among the direct children only; a deeper descendant gives -1 as well.
int TTreeNodeData::IndexOf(const TTreeNodeData* child) const
{
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() == child)
            return int(i);
    }
    return -1;
}

// GetFullId and this method call each other up the tree, so a full id is the ids from the root
// down to the node, joined without a separator. A kind can override this to change the prefix of
// its whole subtree.
QString TTreeNodeData::GetParentFullId() const
{
    return m_parent ? m_parent->GetFullId() : QString();
}

void TTreeNodeData::RemapAddresses(ITkXmlAddressMapping&, TTkXMLStyleManager*)
{
}

// The node that changed travels up unaltered until an override handles it, as the document node
// does. In a tree whose root has no override the message ends without effect.
void TTreeNodeData::DoNodeChanged(TTreeNodeData* node)
{
    if (m_parent)
        m_parent->DoNodeChanged(node);
}

std::unique_ptr<TTkXMLPictureManager> TTreeNodeData::CreatePictureManager(const QString& nodeId)
{
    return m_parent ? m_parent->CreatePictureManager(nodeId) : nullptr;
}

void TTreeNodeData::DoRestoreFromTemplate(TTreeNodeData* node)
{
    if (m_parent)
        m_parent->DoRestoreFromTemplate(node);
}

bool TTreeNodeData::CanRestoreNodeFromTemplate(TTreeNodeData* node)
{
    return m_parent && m_parent->CanRestoreNodeFromTemplate(node);
}

// The default only passes the call on to the children, so an override that does not call it cuts
// off the nodes below.
void TTreeNodeData::UpgradeFromVersion(const QString& version)
{
    for (const auto& child : m_children)
        child->UpgradeFromVersion(version);
}

void TTreeNodeData::UpdateHook()
{
    for (const auto& child : m_children)
        child->UpdateHook();
}

TIdBaseFrame* TTreeNodeData::CreateFrame(QWidget*, const TFrameParameters&)
{
    return nullptr;
}

void TTreeNodeData::CollectEvents(TDataProviderEventList& events, int compileMode)
{
    for (const auto& child : m_children)
        child->CollectEvents(events, compileMode);
}

void TTreeNodeData::FlushContent()
{
    for (const auto& child : m_children)
        child->FlushContent();
}

bool TTreeNodeData::IsOutsideSection() const
{
    return m_parent ? m_parent->IsOutsideSection() : true;
}

// A node may not be dropped on itself or anywhere in its own subtree, since the move would make it
// its own ancestor.
bool TTreeNodeData::CanAcceptDrop(TTreeNodeData* dragged) const
{
    if (!dragged || dragged == this || IsInside(dragged))
        return false;
    if (dragged->NodeType() == ntTable || dragged->NodeType() == ntText)
        return true;
    // The class is tested because several group kinds share the type ntGroup. Header and footer
    // groups are of that type too, but they match none of these casts and are refused.
    return dynamic_cast<TTreeNodeGroupData*>(dragged) || dynamic_cast<TTreeNodeImportGroupData*>(dragged) ||
           dynamic_cast<TTreeNodeExternalGroupData*>(dragged) || dynamic_cast<TTreeNodeHeadFootGroupData*>(dragged);
}

void TTreeNodeData::DropNode(TTreeNodeData*)
{
}

TDGDStream* TTreeNodeData::GetStream() const
{
    return m_parent ? m_parent->GetStream() : nullptr;
}

TTreeNodeData* TTreeNodeData::GetRoot()
{
    TTreeNodeData* node = this;
    while (node->m_parent)
        node = node->m_parent;
    return node;
}

TTkXMLFieldFormatManager* TTreeNodeData::GetFieldFormatManager()
{
    // The cast fails in a tree that does not hang under a document node, and the caller then gets
    // null.
    auto* root = dynamic_cast<TTreeNodeDocumentInfoData*>(GetRoot());
    return root ? root->FieldFormatManager() : nullptr;
}

// Steps back one node in document order. If P has the children A and B, and A has A1 and A2, then
// B goes to A2, A2 to A1, A1 to A and A to P. The root has no predecessor, which ends a backward
// walk such as the one in GetPageSettings.
TTreeNodeData* TTreeNodeData::GetPrevious() const
{
    if (!m_parent)
        return nullptr;
    const int index = m_parent->IndexOf(this);
    if (index == 0)
        return m_parent;
    TTreeNodeData* node = m_parent->Child(index - 1);
    while (node->Count() > 0)
        node = node->Child(node->Count() - 1);
    return node;
}

vn::XmlNode TTreeNodeData::FindChildElement(const vn::XmlNode& element, const QString& name)
{
    return element.ChildElement(name);
}

QString TTreeNodeData::GetFullId() const
{
    return GetParentFullId() + m_id;
}

// Starts at the parent, so a node is not inside itself.
bool TTreeNodeData::IsInside(const TTreeNodeData* ancestor) const
{
    for (const TTreeNodeData* node = m_parent; node; node = node->m_parent) {
        if (node == ancestor)
            return true;
    }
    return false;
}

// Searches depth first, a node before its children, and returns the first match. A null start
// means the whole tree. The pruned id is tested before the wanted one, so a pruned node is not
// found even when its own id is asked for.
TTreeNodeData* TTreeNodeData::FindNodeById(const QString& id, TTreeNodeData* start, const QString& prunedId)
{
    TTreeNodeData* node = start ? start : GetRoot();
    // An empty pruned id prunes nothing: the root's own id is empty too.
    if (!prunedId.isEmpty() && node->m_id == prunedId)
        return nullptr;
    if (node->m_id == id)
        return node;
    for (const auto& child : node->m_children) {
        if (TTreeNodeData* found = FindNodeById(id, child.get(), prunedId))
            return found;
    }
    return nullptr;
}

TTreeNodeData* TTreeNodeData::FindNodeByFullIdStrict(const QString& fullId, bool& exact)
{
    return FindNodeByFullId(fullId, false, exact);
}

TTreeNodeData* TTreeNodeData::FindNodeByFullIdLoose(const QString& fullId, bool& exact)
{
    return FindNodeByFullId(fullId, true, exact);
}

// Walks down from the root one id per level, whichever node it is called on. An id that no child
// carries ends the walk: the strict form then answers null, the loose form the deepest node
// reached. For "{A}{B}{C}" with no {C} below {B}, the loose form gives {B} and sets exact to
// false.
TTreeNodeData* TTreeNodeData::FindNodeByFullId(const QString& fullId, bool loose, bool& exact)
{
    QStringList levels = SplitFullId(fullId);
    TTreeNodeData* node = GetRoot();
    // The root's own id heads the path: empty for a document whose root carries none.
    if (!node->m_id.isEmpty() && !levels.isEmpty() && levels.first() == node->m_id)
        levels.removeFirst();
    for (const QString& level : std::as_const(levels)) {
        if (level.isEmpty())
            continue;
        if (node->m_children.empty()) {
            // Groups that make their children on demand make them when asked for events.
            TDataProviderEventList scratch;
            node->CollectEvents(scratch, node->GetStream() ? node->GetStream()->CompileMode() : 0);
        }
        TTreeNodeData* next = nullptr;
        for (const auto& child : node->m_children) {
            if (child->m_id == level) {
                next = child.get();
                break;
            }
        }
        if (!next) {
            exact = false;
            return loose ? node : nullptr;
        }
        node = next;
    }
    // Finding every level is not enough for an exact match. With a root id "{R}", the path "{A}"
    // reaches the child {A}, but its full id is "{R}{A}", so exact is false.
    exact = node->GetFullId() == fullId;
    return node;
}

QString TTreeNodeData::GetName() const
{
    return m_element.AttributeValue(kDgdName);
}

void TTreeNodeData::SetName(const QString& name)
{
    m_element.SetAttribute(kDgdName, name);
}

QStringList TTreeNodeData::GetComment() const
{
    const vn::XmlNode comment = FindChildElement(m_content, QStringLiteral("tkab:comment"));
    return comment ? ParseStrictCommaText(comment.Text()) : QStringList();
}

// The comment lives in the content element, so a node without one keeps none. An empty list
// removes the element instead of leaving an empty one behind.
void TTreeNodeData::SetComment(const QStringList& lines)
{
    if (!m_content)
        return;
    vn::XmlNode comment = FindChildElement(m_content, QStringLiteral("tkab:comment"));
    if (lines.isEmpty()) {
        if (comment)
            m_content.RemoveChild(comment);
        return;
    }
    if (!comment)
        comment = m_content.AppendElement(QStringLiteral("tkab:comment"));
    comment.SetText(StrictCommaText(lines));
}

QString TTreeNodeData::GetExcludedKinds() const
{
    return m_element.AttributeValue(kDgdExcluded);
}

// An empty list is stored as no attribute, so a cleared setting looks the same as one never made.
void TTreeNodeData::SetExcludedKinds(const QString& kinds)
{
    if (kinds.isEmpty())
        m_element.RemoveAttribute(kDgdExcluded);
    else
        m_element.SetAttribute(kDgdExcluded, kinds);
}

bool TTreeNodeData::IsExpanded() const
{
    return m_element.AttributeValue(kDgdExpanded) == QLatin1String("1");
}

void TTreeNodeData::SetExpanded(bool expanded)
{
    m_element.SetAttribute(kDgdExpanded, expanded ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TTreeNodeData::GetStartPageBreak() const
{
    return m_element.AttributeValue(kDgdStartPb) == QLatin1String("1");
}

void TTreeNodeData::SetStartPageBreak(bool on)
{
    m_element.SetAttribute(kDgdStartPb, on ? QStringLiteral("1") : QStringLiteral("0"));
}

// Answers 0 when the node itself carries the attribute, 1 when it does not, and 2 when an ancestor
// carries it. The ancestors win over the node's own attribute, and only presence counts, not the
// value.
int TTreeNodeData::GetPageBreakMode() const
{
    std::vector<const TTreeNodeData*> ancestors;
    for (const TTreeNodeData* node = m_parent; node; node = node->m_parent)
        ancestors.push_back(node);
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        if ((*it)->m_element.HasAttribute(kDgdNoPb))
            return 2;
    }
    return m_element.HasAttribute(kDgdNoPb) ? 0 : 1;
}

// Mode 2 comes from an ancestor and cannot be set here: while it holds, the node's own attribute
// stays as it is. Values other than 0 and 1 change nothing.
void TTreeNodeData::SetPageBreakMode(int mode)
{
    if (GetPageBreakMode() == 2)
        return;
    if (mode == 0)
        m_element.SetAttribute(kDgdNoPb, QStringLiteral("1"));
    else if (mode == 1)
        m_element.RemoveAttribute(kDgdNoPb);
}

// The attribute is stored in the negative, so a node without it resets its sums.
bool TTreeNodeData::GetResetSums() const
{
    return !m_element.HasAttribute(kDgdNoReset);
}

void TTreeNodeData::SetResetSums(bool on)
{
    DgdSetPresenceFlag(m_element, kDgdNoReset, !on);
}

bool TTreeNodeData::GetNoSubtotalReset() const
{
    return m_element.HasAttribute(kDgdNoSubReset);
}

void TTreeNodeData::SetNoSubtotalReset(bool on)
{
    DgdSetPresenceFlag(m_element, kDgdNoSubReset, on);
}

bool TTreeNodeData::TemplateModeOfStream() const
{
    const TDGDStream* stream = GetStream();
    return stream && stream->TemplateMode();
}

// A node without a stored version counts as "1.0" in template mode and as "0.1" otherwise. The
// default is only answered, not written to the element.
QString TTreeNodeData::GetVersion() const
{
    const vn::XmlAttribute version = m_element.Attribute(kDgdVersionAttr);
    if (version)
        return version.Value();
    return TemplateModeOfStream() ? QStringLiteral("1.0") : QStringLiteral("0.1");
}

// Answers 1 when the given version is newer than the node's, 2 when both are equal and 0 when it
// is older. The parts are compared as numbers: against an own "1.4", the version "1.10" is newer
// because 10 is above 4.
int TTreeNodeData::CompareVersion(const QString& version) const
{
    int major = 0, minor = 0, ownMajor = 0, ownMinor = 0;
    SplitNodeVersion(version, major, minor);
    SplitNodeVersion(GetVersion(), ownMajor, ownMinor);
    if (major > ownMajor || (major == ownMajor && minor > ownMinor))
        return 1;
    return major == ownMajor && minor == ownMinor ? 2 : 0;
}

// Template mode raises the major number and starts the minor again, so "2.3" becomes "3.0";
// otherwise it becomes "2.4". A node with no stored version counts on from its default, for
// example from "0.1" to "0.2".
void TTreeNodeData::IncrementVersion()
{
    int major = 0, minor = 0;
    SplitNodeVersion(GetVersion(), major, minor);
    if (TemplateModeOfStream()) {
        ++major;
        minor = 0;
    } else {
        ++minor;
    }
    SetVersionText(QStringLiteral("%1.%2").arg(major).arg(minor));
}

void TTreeNodeData::SetVersionText(const QString& version)
{
    m_element.SetAttribute(kDgdVersionAttr, version);
}

// Takes the nearest page settings at or before the node in document order, not just among its
// ancestors. A node that follows a head and foot group therefore gets that group's page. If the
// walk finds none, all measures are zero.
TDgdPageSettings TTreeNodeData::GetPageSettings() const
{
    for (const TTreeNodeData* node = this; node; node = node->GetPrevious()) {
        if (const auto* page = dynamic_cast<const TTreeNodePageSettingsData*>(node))
            return page->PageSettings();
    }
    return {};
}

std::unique_ptr<TTkXMLPictureManager> TTreeNodeData::GetPictureManager()
{
    return CreatePictureManager(m_id);
}

// Pictures are kept under the node id, so both nodes need a proper id and a picture manager. The
// deep copy pairs children by position, not by id, so both subtrees must have the same shape;
// surplus children on either side are passed over.
void TTreeNodeData::CopyPictures(TTreeNodeData* source, bool deep)
{
    if (IsDgdNodeId(m_id) && IsDgdNodeId(source->m_id)) {
        std::unique_ptr<TTkXMLPictureManager> own = GetPictureManager();
        std::unique_ptr<TTkXMLPictureManager> theirs = source->GetPictureManager();
        if (own && theirs)
            own->CopyFrom(*theirs);
    }
    if (!deep)
        return;
    for (int i = 0; i < std::min(Count(), source->Count()); ++i)
        Child(i)->CopyPictures(source->Child(i), true);
}

void TTreeNodeData::GetRawConditions(bool& anythingInFields, QString& condition, QString& loopAddress) const
{
    const vn::XmlNode sec = FindChildElement(m_element, kDgdSec);
    condition = sec.AttributeValue(QStringLiteral("condition"));
    loopAddress = sec.AttributeValue(QStringLiteral("loop-addr-ref"));
    anythingInFields = sec.AttributeValue(QStringLiteral("anything-in-fields")) == QLatin1String("on");
}

// Translates the stored names into descriptions with the help of the node's own address list. The
// manager passed in is changed by this: it is loaded with that list before the translation.
void TTreeNodeData::GetConditions(bool& anythingInFields, QString& condition, ITkXmlAddressManager& addresses,
                                  QString& loopAddress) const
{
    GetRawConditions(anythingInFields, condition, loopAddress);
    const vn::XmlNode stored = FindChildElement(m_element, kDgdAddresses);
    // Without the stored addresses the names cannot be translated, so both texts come back empty.
    // The flag anythingInFields keeps the value read above.
    if ((condition.isEmpty() && loopAddress.isEmpty()) || !stored) {
        condition.clear();
        loopAddress.clear();
        return;
    }
    addresses.RemoveAutoAddresses();
    addresses.ReadXML(stored, false);
    condition = addresses.NamesToDescriptions(condition);
    loopAddress = addresses.NamesToDescriptions(loopAddress);
}

// The reverse of GetConditions: descriptions come in and names are stored. With nothing to store,
// both elements are removed; otherwise both exist afterwards, even if only the flag is set.
void TTreeNodeData::SetConditions(bool anythingInFields, const QString& condition, ITkXmlAddressManager& addresses,
                                  const QString& loopAddress)
{
    vn::XmlNode sec = FindChildElement(m_element, kDgdSec);
    vn::XmlNode stored = FindChildElement(m_element, kDgdAddresses);
    if (condition.isEmpty() && loopAddress.isEmpty() && !anythingInFields) {
        if (sec)
            m_element.RemoveChild(sec);
        if (stored)
            m_element.RemoveChild(stored);
        return;
    }
    if (!sec)
        sec = m_element.AppendElement(kDgdSec);
    sec.RemoveChildren();
    if (!stored)
        stored = m_element.AppendElement(kDgdAddresses);
    stored.RemoveChildren();
    addresses.RemoveAutoAddresses();
    const QString loopNames = addresses.DescriptionsToNames(loopAddress);
    const QString conditionNames = addresses.DescriptionsToNames(condition);
    const auto setOrRemove = [&sec](const QString& name, const QString& value) {
        if (value.isEmpty())
            sec.RemoveAttribute(name);
        else
            sec.SetAttribute(name, value);
    };
    setOrRemove(QStringLiteral("loop-addr-ref"), loopNames);
    setOrRemove(QStringLiteral("condition"), conditionNames);
    setOrRemove(QStringLiteral("anything-in-fields"), anythingInFields ? QStringLiteral("on") : QString());
    // Written after both translations, so the stored list matches the manager's state once the
    // names have been made.
    addresses.WriteXML(stored);
}

// Works on the raw texts, so it needs no address manager and also counts a condition whose address
// list is absent, which GetConditions would clear.
bool TTreeNodeData::HasConditions() const
{
    bool anything = false;
    QString condition, loop;
    GetRawConditions(anything, condition, loop);
    return anything || !condition.isEmpty() || !loop.isEmpty();
}

// The loop kind becomes one bit of the result: kind 3 gives 8, and a kind of 0 or less gives no
// bit. The condition is mapped with that bit, the loop address itself with none. The flags are
// returned even when nothing was rewritten. The kind must stay below the number of bits in an
// unsigned.
unsigned TTreeNodeData::RemapConditionAddresses(ITkXmlAddressMapping& mapping)
{
    bool anything = false;
    QString condition, loop;
    GetConditions(anything, condition, mapping.AddressManager(), loop);
    const int loopKind = mapping.GetLoopKind(loop);
    const unsigned flags = loopKind > 0 ? (1u << loopKind) : 0u;
    const QString newCondition = mapping.MapFieldTextAddresses(flags, condition);
    const QString newLoop = mapping.MapFieldTextAddresses(0, loop);
    // The XML is rewritten only if a text really changed.
    if (newCondition != condition || newLoop != loop)
        SetConditions(anything, newCondition, mapping.AddressManager(), newLoop);
    return flags;
}

void TTreeNodeData::Changed()
{
    DoNodeChanged(this);
}

// Unlike Changed, which climbs to this node's own root, this tells every registered view, whatever
// document it shows. A change reported while views are being told is dropped, not queued.
void TTreeNodeData::NotifyViews()
{
    DgdViewRegistry& registry = DgdViews();
    if (registry.notifying)
        return;
    registry.notifying = true;
    try {
        // The loop runs over a copy, so a view that registers or unregisters from within
        // NodeChanged does not invalidate the iteration.
        const std::vector<IDGDDocumentView*> views = registry.views;
        for (IDGDDocumentView* view : views)
            view->NodeChanged(this);
    } catch (...) {
        // Without this reset, one throwing view would leave the flag set and silence all later
        // notifications.
        registry.notifying = false;
        throw;
    }
    registry.notifying = false;
}

void TTreeNodeData::RegisterDocumentView(IDGDDocumentView* view)
{
    DgdViews().views.push_back(view);
}

// Removes every entry of the view, so one call is enough even if it was registered more than once.
void TTreeNodeData::UnregisterDocumentView(IDGDDocumentView* view)
{
    auto& views = DgdViews().views;
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
}
