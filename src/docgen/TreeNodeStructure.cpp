// Document tree nodes: building the tree, adding, deleting, moving, copying, pasting and
// restoring nodes. Element and object always change together.

#include "docgen/TreeNodeData.h"

#include "System/Base/ZolMessages.h"
#include "docgen/DgdStream.h"
#include "docgen/StrictCommaText.h"
#include "docgen/TkXmlAddresses.h"
#include "docgen/ExternalGroupNodes.h"
#include "docgen/TreeNodeKinds.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Keeps the tree of node objects and the XML elements beneath it in step. An insertion places the
// element first, creates the object whose class fits the placed element, adopts it at the matching
// position and then builds its descendants from the XML. The Add methods and the clipboard paste
// all end in InsertNode, so they share its choice of place. A move takes the object out of its
// parent's list, moves the element and adopts the object again under the new parent. Parents own
// their children through unique pointers, so dropping an object drops its whole subtree.
const QString kDgdGroupElement = QStringLiteral("tkab:group");
const QString kDgdNodeElement = QStringLiteral("tkab:node");
const QString kDgdDocumentElement = QStringLiteral("tkab:document");

// Climbs to the topmost node, so two elements belong to the same document exactly when their
// results are equal. Callers use that to choose between moving and copying an element.
vn::XmlNode DgdDocumentOf(vn::XmlNode node)
{
    while (node.Parent())
        node = node.Parent();
    return node;
}

// Steps over text and comment nodes, such as the blanks of an indented document; an empty handle
// comes back when there is no element child.
vn::XmlNode DgdFirstChildElement(const vn::XmlNode& element)
{
    for (vn::XmlNode child = element.FirstChild(); child; child = child.NextSibling()) {
        if (child.IsElement())
            return child;
    }
    return {};
}

// The attributes a pasted element must not keep: the declarations and office attributes of the
// clipboard's root that travelled with the copy.
bool IsDgdClipboardAttribute(const QString& name)
{
    // Matches prefixed declarations such as "xmlns:office" in any letter case; a plain "xmlns" has
    // no colon and does not match.
    return name.contains(QLatin1String("xmlns:"), Qt::CaseInsensitive) ||
           name.compare(QLatin1String("office:class"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("office:version"), Qt::CaseInsensitive) == 0;
}

// Null when there is no GUI application, since the clipboard needs one, or when the clipboard
// lacks the generator's format. The data stays the clipboard's own: use it at once and do not
// delete it.
const QMimeData* DgdClipboardData()
{
    if (!qGuiApp)
        return nullptr;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(kDgdClipboardFormat) ? data : nullptr;
}

} // namespace

// Picks the class from the element name and then from its kind attribute. Null means that no
// object may stand for the element; callers that have already placed it in the tree must take it
// out again.
std::unique_ptr<TTreeNodeData> TTreeNodeData::CreateNodeFromElement(vn::XmlNode element, TDGDStream* stream)
{
    const QString name = element.Name();
    if (name == kDgdDocumentElement)
        return std::make_unique<TTreeNodeDocumentInfoData>(element, stream);
    if (name == kDgdNodeElement) {
        const QString kind = element.AttributeValue(QStringLiteral("tkab:node_kind"));
        if (kind == QLatin1String("text"))
            return std::make_unique<TTreeNodeWpToolData>(element, stream);
        if (kind == QLatin1String("table"))
            return std::make_unique<TTreeNodeXMLTableData>(element, stream);
        // A node kind other than "text" and "table" ends up here, a missing one included.
        return std::make_unique<TTreeNodeTOCData>(element);
    }
    if (name != kDgdGroupElement)
        return nullptr;
    const QString kind = element.AttributeValue(QStringLiteral("tkab:group_kind"));
    if (kind == QLatin1String("external"))
        return std::make_unique<TTreeNodeExternalGroupData>(element);
    if (kind == QLatin1String("import"))
        return std::make_unique<TTreeNodeImportGroupData>(element);
    // Header and footer groups of an older layout: their content moved to the sections.
    if (kind == QLatin1String("firstheader") || kind == QLatin1String("header") ||
        kind == QLatin1String("firstfooter") || kind == QLatin1String("footer"))
        return nullptr;
    if (kind == QLatin1String("section"))
        return std::make_unique<TTreeNodeHeadFootGroupData>(element);
    if (kind == QLatin1String("head"))
        return std::make_unique<TTreeNodeHeaderGroupData>(element);
    if (kind == QLatin1String("foot"))
        return std::make_unique<TTreeNodeFooterGroupData>(element);
    // The fallback for a group without a kind, which is how AddGroup writes one, and for a kind
    // not tested above.
    return std::make_unique<TTreeNodeGroupData>(element);
}

// Takes ownership and links the object only; the caller has to put the element at the
// corresponding place itself. The index is clamped: with three children, 9 becomes 3 and -1
// becomes 0.
TTreeNodeData* TTreeNodeData::AdoptChild(std::unique_ptr<TTreeNodeData> child, int index)
{
    child->m_parent = this;
    index = std::clamp(index, 0, Count());
    m_children.insert(m_children.begin() + index, std::move(child));
    return m_children[size_t(index)].get();
}

// The counterpart of AdoptChild: the object leaves the list and its element stays where it is in
// the XML. The moves rely on this, because they relocate the element afterwards. Dropping the
// result destroys the node.
std::unique_ptr<TTreeNodeData> TTreeNodeData::ReleaseChild(TTreeNodeData* child)
{
    const int index = IndexOf(child);
    if (index < 0)
        throw EArgumentError(QStringLiteral("TTreeNodeData.ReleaseChild: not a child"));
    std::unique_ptr<TTreeNodeData> released = std::move(m_children[size_t(index)]);
    m_children.erase(m_children.begin() + index);
    released->m_parent = nullptr;
    return released;
}

// Takes out both halves, the element from the XML and the object from the list, and hands the
// object to the caller.
std::unique_ptr<TTreeNodeData> TTreeNodeData::Detach(TTreeNodeData* child)
{
    m_element.RemoveChild(child->m_element);
    return ReleaseChild(child);
}

// Discards the child objects and makes them anew from the XML, so pointers to former descendants
// are dead afterwards. Because it starts from an empty list, it can be called repeatedly without
// doubling children.
void TTreeNodeData::RebuildChildren()
{
    m_children.clear();
    TDGDStream* stream = GetStream();
    for (vn::XmlNode child = m_element.FirstChild(); child;) {
        // Fetched before the child may be removed below, since a removed element no longer leads
        // to its sibling.
        const vn::XmlNode next = child.NextSibling();
        const QString name = child.IsElement() ? child.Name() : QString();
        if (name == kDgdGroupElement || name == kDgdNodeElement) {
            std::unique_ptr<TTreeNodeData> node = CreateNodeFromElement(child, stream);
            if (!node) {
                // Reached for the older header and footer groups, so building the tree also
                // deletes them from the document.
                m_element.RemoveChild(child);
            } else {
                TTreeNodeData* added = AdoptChild(std::move(node), Count());
                // Groups nest, so the descent goes on in them; content nodes have no child nodes
                // to build.
                if (name == kDgdGroupElement)
                    added->RebuildChildren();
            }
        }
        child = next;
    }
}

// Gives the element and the nodes nested directly in it fresh ids, level by level. Other child
// elements, such as the content, are not entered.
void TTreeNodeData::AssignNewIds(vn::XmlNode element)
{
    element.SetAttribute(QStringLiteral("tkab:id"), CreateNodeId());
    for (vn::XmlNode child = element.FirstChild(); child; child = child.NextSibling()) {
        const QString name = child.IsElement() ? child.Name() : QString();
        if (name == kDgdGroupElement || name == kDgdNodeElement || name == kDgdDocumentElement)
            AssignNewIds(child);
    }
}

// Puts the element after this node when it is a content node with a parent, and otherwise last
// inside this node. An element of the same document is moved, so it leaves its old place; one of
// another document is copied and its source stays intact. Answers null when no object can be made
// for it.
TTreeNodeData* TTreeNodeData::InsertNode(vn::XmlNode element, bool newIds)
{
    TTreeNodeData* parent = IsContentNode() && m_parent ? m_parent : this;
    vn::XmlNode placed;
    const bool sameDocument = DgdDocumentOf(element) == DgdDocumentOf(m_element);
    if (parent != this) {
        placed = sameDocument ? parent->m_element.InsertMoveAfter(element, m_element)
                              : parent->m_element.InsertCopyAfter(element, m_element);
    } else {
        placed = sameDocument ? m_element.AppendMove(element) : m_element.AppendCopy(element);
    }
    if (!placed)
        throw EArgumentError(QStringLiteral("TTreeNodeData.InsertNode: the element cannot go there"));
    // Done on the placed element and before the objects are made, so the source of a copy keeps
    // its ids.
    if (newIds)
        AssignNewIds(placed);
    std::unique_ptr<TTreeNodeData> node = CreateNodeFromElement(placed, GetStream());
    if (!node) {
        parent->m_element.RemoveChild(placed);
        return nullptr;
    }
    // Mirrors the element's place in the object list: if this is child 2 of its parent, the new
    // node becomes child 3.
    const int index = parent == this ? Count() : parent->IndexOf(this) + 1;
    TTreeNodeData* added = parent->AdoptChild(std::move(node), index);
    added->RebuildChildren();
    return added;
}

// Always copies, even within one document, and does nothing for a node without a parent. A new id
// goes to the top element alone; nested nodes keep the ids they were copied with.
TTreeNodeData* TTreeNodeData::InsertNodeBefore(vn::XmlNode element, bool newId)
{
    if (!m_parent)
        return nullptr;
    vn::XmlNode placed = m_parent->m_element.InsertCopyBefore(element, m_element);
    if (newId)
        placed.SetAttribute(QStringLiteral("tkab:id"), CreateNodeId());
    std::unique_ptr<TTreeNodeData> node = CreateNodeFromElement(placed, GetStream());
    if (!node) {
        m_parent->m_element.RemoveChild(placed);
        return nullptr;
    }
    // Adopting at this node's own index pushes this node one place back, which matches the element
    // inserted before it.
    TTreeNodeData* added = m_parent->AdoptChild(std::move(node), m_parent->IndexOf(this));
    added->RebuildChildren();
    return added;
}

// The kind attributes have to be complete before the insertion, because CreateNodeFromElement
// chooses the class from them. An empty id is replaced by a generated one.
TTreeNodeData* TTreeNodeData::NewChildElement(const QString& elementName, const QString& name, const QString& id,
                                              const QString& contentName, const TDgdAttributes& attributes)
{
    // Made apart and copied in, so that the new element joins the tree at the place InsertNode picks.
    vn::XmlDocument scratch;
    vn::XmlNode element = scratch.CreateDocumentElement(elementName);
    element.SetAttribute(QStringLiteral("tkab:id"), id.isEmpty() ? CreateNodeId() : id);
    element.SetAttribute(QStringLiteral("tkab:name"), name);
    element.SetAttribute(QStringLiteral("tkab:version"),
                         TemplateModeOfStream() ? QStringLiteral("1.0") : QStringLiteral("0.1"));
    vn::XmlNode content = element.AppendElement(contentName);
    for (const auto& [attribute, value] : attributes) {
        // A name with a colon becomes an attribute of the node element. For any other name only
        // the value counts: it names an empty element added inside the content.
        if (attribute.contains(u':'))
            element.SetAttribute(attribute, value);
        else
            content.AppendElement(value);
    }
    // No new ids here, or an id given by the caller would be overwritten.
    return InsertNode(element, false);
}

TTreeNodeData* TTreeNodeData::AddNewNode(int contentKind, const QString& name, const QString& id)
{
    static const char* const kinds[] = {"text", "table", "toc"};
    static const char* const frames[] = {"tkab:text-frame", "tkab:table-frame", "tkab:toc-frame"};
    // Guards the two parallel arrays, which are indexed by the kind. Kind 1, for example, gives
    // tkab:node_kind "table" and a "tkab:table-frame" inside the content.
    if (contentKind < 0 || contentKind > 2)
        throw EArgumentError(QStringLiteral("TTreeNodeData.AddNewNode: unknown content kind %1").arg(contentKind));
    // The frame element (an entry without a prefixed name) goes inside the content.
    return NewChildElement(kDgdNodeElement, name, id, QStringLiteral("tkab:content"),
                           {{QStringLiteral("tkab:node_kind"), QLatin1String(kinds[contentKind])},
                            {QStringLiteral("frame"), QLatin1String(frames[contentKind])}});
}

TTreeNodeData* TTreeNodeData::AddGroup(const QString& name, const QString& id)
{
    return NewChildElement(kDgdGroupElement, name, id, QStringLiteral("tkab:groupdata"), {});
}

TTreeNodeData* TTreeNodeData::AddExternalGroup(const QString& name, const QString& externalAddress)
{
    return NewChildElement(kDgdGroupElement, name, QString(), QStringLiteral("tkab:groupdata"),
                           {{QStringLiteral("tkab:group_kind"), QStringLiteral("external")},
                            {QStringLiteral("tkab:externaladdress"), externalAddress}});
}

TTreeNodeData* TTreeNodeData::AddImportGroup(const QString& name, const QString& importFileName, const QString& id)
{
    return NewChildElement(kDgdGroupElement, name, id, QStringLiteral("tkab:groupdata"),
                           {{QStringLiteral("tkab:group_kind"), QStringLiteral("import")},
                            {QStringLiteral("tkab:importfilename"), importFileName}});
}

// A node without a parent, such as the root, stays. Otherwise this object and its descendants are
// destroyed before the call returns, so the caller must not touch them again.
void TTreeNodeData::Delete()
{
    if (!m_parent)
        return;
    // The object goes last: it is this one.
    m_parent->Detach(this).reset();
}

// Refuses a node without a parent, this node itself and a node that contains this one, which would
// otherwise end up inside its own subtree.
void TTreeNodeData::MoveAsFirstChild(TTreeNodeData* node)
{
    if (!node || node == this || IsInside(node) || !node->m_parent)
        return;
    std::unique_ptr<TTreeNodeData> moving = node->m_parent->ReleaseChild(node);
    // Counted after the release, so a node that was the sole child here takes the append branch.
    if (Count() > 0) {
        m_element.InsertMoveBefore(moving->m_element, m_element.FirstChild());
        AdoptChild(std::move(moving), 0);
    } else {
        m_element.AppendMove(moving->m_element);
        AdoptChild(std::move(moving), 0);
    }
}

// Among siblings the node lands on the side it is heading for, unless forceAfter is set. With A,
// B, C, moving C to A gives C, A, B, and moving A to C gives B, C, A. A node from another parent
// goes after this one.
void TTreeNodeData::MoveNodeNextTo(TTreeNodeData* node, bool forceAfter)
{
    if (!node || node == this || IsInside(node) || !node->m_parent || !m_parent)
        return;
    TTreeNodeData* parent = m_parent;
    // Worked out before the release, while both nodes still have an index under the parent.
    const bool before = !forceAfter && node->m_parent == parent && parent->IndexOf(node) > parent->IndexOf(this);
    std::unique_ptr<TTreeNodeData> moving = node->m_parent->ReleaseChild(node);
    // Asked again after the release, because taking out an earlier sibling shifts this node down
    // by one.
    const int index = parent->IndexOf(this);
    if (before) {
        parent->m_element.InsertMoveBefore(moving->m_element, m_element);
        parent->AdoptChild(std::move(moving), index);
    } else {
        parent->m_element.InsertMoveAfter(moving->m_element, m_element);
        parent->AdoptChild(std::move(moving), index + 1);
    }
}

// Without a new parent the node moves within its own. The index counts the children as they are
// before the move, and one out of range, such as -1, means the end.
void TTreeNodeData::MoveNodeTo(TTreeNodeData* node, int index, TTreeNodeData* newParent)
{
    if (!node || !node->m_parent)
        return;
    TTreeNodeData* target = newParent ? newParent : node->m_parent;
    if (target == node || target->IsInside(node))
        return;
    // The neighbour is remembered as an object because the release can shift indexes. With A, B,
    // C, D, moving A to index 2 picks C, which then stands at 1, and the result is B, A, C, D.
    TTreeNodeData* before = index >= 0 && index < target->Count() ? target->Child(index) : nullptr;
    if (before == node)
        return;
    std::unique_ptr<TTreeNodeData> moving = node->m_parent->ReleaseChild(node);
    if (before) {
        target->m_element.InsertMoveBefore(moving->m_element, before->m_element);
        target->AdoptChild(std::move(moving), target->IndexOf(before));
    } else {
        target->m_element.AppendMove(moving->m_element);
        target->AdoptChild(std::move(moving), target->Count());
    }
}

void TTreeNodeData::AskMoveNode(TTreeNodeData* dragged)
{
    const QString text = QStringLiteral("Do you want to add \"%1\" as a child to \"%2\"? No means adding \"%1\" after \"%2\".")
                             .arg(dragged->GetName(), GetName());
    switch (AskMsg(3000, text, TZOLQuestionButtons::YesNoCancel)) {
    case TZOLAnswer::Yes:
        MoveAsFirstChild(dragged);
        break;
    case TZOLAnswer::No:
        // Forced after, as the question promises; otherwise a later sibling would land before this
        // node.
        MoveNodeNextTo(dragged, true);
        break;
    default:
        break;
    }
}

// Swaps the element under a living object, so pointers to this node stay valid while those to its
// descendants do not.
void TTreeNodeData::ReplaceElement(vn::XmlNode element)
{
    const QString contentName = m_content ? m_content.Name() : QString();
    // The child objects hold elements of the subtree that goes; the caller rebuilds them.
    m_children.clear();
    vn::XmlNode parentElement = m_element.Parent();
    const vn::XmlNode placed = DgdDocumentOf(element) == DgdDocumentOf(m_element)
                                   ? parentElement.InsertMoveBefore(element, m_element)
                                   : parentElement.InsertCopyBefore(element, m_element);
    // The old element goes after the insertion, since it marks the place for the new one.
    parentElement.RemoveChild(m_element);
    m_element = placed;
    // The content handle still pointed into the removed element, so it is looked up again by the
    // name saved at the start.
    m_content = contentName.isEmpty() ? vn::XmlNode() : FindChildElement(m_element, contentName);
}

// Looks at the format alone; a paste can still answer null when the data holds no generator node.
bool TTreeNodeData::CanPaste() const
{
    return DgdClipboardData() != nullptr;
}

void TTreeNodeData::CopyToClipboard() const
{
    if (!qGuiApp)
        return;
    vn::XmlDocument document;
    vn::XmlNode root = document.CreateDocumentElement(QStringLiteral("root"));
    // The wrapping root declares the prefixes used by the copied node, so the saved text can be
    // parsed on its own.
    TDGDStream::AddOfficeNamespaces(root);
    root.AppendCopy(m_element);
    auto* data = new QMimeData;
    data->setData(kDgdClipboardFormat, document.Save());
    // The clipboard takes ownership of the data object.
    QGuiApplication::clipboard()->setMimeData(data);
}

TTreeNodeData* TTreeNodeData::PasteFromClipboard()
{
    const QMimeData* data = DgdClipboardData();
    if (!data)
        return nullptr;
    vn::XmlDocument document;
    document.Load(data->data(kDgdClipboardFormat));
    const vn::XmlNode first = DgdFirstChildElement(document.DocumentElement());
    // Only generator nodes are pasted; anything else under the format is somebody else's.
    if (!first || (first.Name() != kDgdGroupElement && first.Name() != kDgdNodeElement))
        return nullptr;
    // New ids throughout the subtree, because the copied original may still be in this document.
    TTreeNodeData* node = InsertNode(first, true);
    if (!node)
        return nullptr;
    // A list taken beforehand, so removing attributes does not disturb the loop.
    const std::vector<vn::XmlAttribute> attributes = node->m_element.Attributes();
    for (auto it = attributes.rbegin(); it != attributes.rend(); ++it) {
        if (IsDgdClipboardAttribute(it->Name()))
            node->m_element.RemoveAttribute(it->Name());
    }
    node->RebuildChildren();
    return node;
}

// Takes over the other node's content and settings by copying, and leaves this node's id and name
// alone. The content is replaced only when both nodes have one.
void TTreeNodeData::AssignContent(TTreeNodeData* other)
{
    if (m_content && other->m_content) {
        // The copy goes in before the old content is removed, because the old content marks its
        // place.
        const vn::XmlNode copy = m_element.InsertCopyBefore(other->m_content, m_content);
        m_element.RemoveChild(m_content);
        m_content = copy;
    }
    // Also entered when only this node has conditions, so that the other node's state replaces
    // them.
    if (other->HasConditions() || HasConditions()) {
        std::unique_ptr<ITkXmlAddressManager> addresses = CreateTkXmlAddressManager();
        bool anything = false;
        QString condition, loop;
        other->GetConditions(anything, condition, *addresses, loop);
        SetConditions(anything, condition, *addresses, loop);
    }
    SetComment(other->GetComment());
    SetExcludedKinds(other->GetExcludedKinds());
    SetResetSums(other->GetResetSums());
    SetNoSubtotalReset(other->GetNoSubtotalReset());
    SetVersionText(other->GetVersion());
    SetPageBreakMode(other->GetPageBreakMode());
    CopyPictures(other, false);
}

bool TTreeNodeData::CanRestoreFromTemplate()
{
    return CanRestoreNodeFromTemplate(this);
}

void TTreeNodeData::RestoreFromTemplate()
{
    DoRestoreFromTemplate(this);
}

// Finds the node with the same id in the given file and puts a copy of its element in place of the
// current one. Without a match the node stays as it is.
void TTreeNodeData::RestoreFromTemplateFile(TTreeNodeData* node, const QString& fileName)
{
    if (fileName.isEmpty() || !node)
        return;
    TDGDStream* stream = GetStream();
    // A separate document that lives until the end of this method; its elements are copied by
    // ReplaceElement, so nothing of it is needed afterwards.
    TDGDStream source(QString(), stream ? stream->StyleManager() : nullptr, false, false, fileName);
    TTreeNodeData* found = source.Root()
                               ? source.Root()->FindNodeById(node->Id(), nullptr, QString::fromUtf16(kPrunedNodeId))
                               : nullptr;
    if (!found)
        return;
    node->ReplaceElement(found->Element());
    node->RebuildChildren();
    // Reported last, when the element and the child objects agree again.
    node->Changed();
}
