/*
 * Fills groups of a document tree with nodes from an outside source while events are collected,
 * and puts the group's stored element back on unloading. Loading first keeps a copy of the stored
 * element, then lets the foreign nodes take its place; unloading reverses this and announces code
 * 1. For an imported document a link joins the root's notifier with the group's: codes 2 and 3 run
 * from root to group, code 0 runs back, and nodes are matched by id. The links sit in one static
 * set used without a lock, so loading, editing and unloading belong on one thread.
 */
#include "docgen/ExternalGroupNodes.h"
#include "docgen/NodeFrameRegistry.h"

#include "docgen/DgdCompileData.h"
#include "docgen/DgdStream.h"
#include "docgen/TkXmlAddressManager.h"
#include "docgen/TkXmlPictureManager.h"

#include <QFile>
#include <set>

namespace {

const QString kSourcedGroupData = QStringLiteral("tkab:groupdata");

// One document root linked with one group's notifier.
struct ExternalNotifierLink
{
    TTreeNodeDocumentInfoData* root = nullptr;
    TDGDExternalNodeNotifier* group = nullptr;
};

// Owns the links: RegisterExternalGroupNotifier enters each one as it is made, and
// EndExternalNotifierLink alone takes it out and deletes it.
std::set<ExternalNotifierLink*>& ExternalNotifierLinks()
{
    static std::set<ExternalNotifierLink*> links;
    return links;
}

// The link whose group reported the change that the root passes on; it must not hear it back.
ExternalNotifierLink* g_externalNotifierExcept = nullptr;

// Declared ahead because both handlers call it while it names both handlers itself.
void EndExternalNotifierLink(ExternalNotifierLink* link);

void ExternalLinkRootHandler(void* data, TDGDExternalNodeNotifier*, int code, TTreeNodeData* node)
{
    auto* link = static_cast<ExternalNotifierLink*>(data);
    if ((code != 2 && code != 3) || link == g_externalNotifierExcept)
        return;
    // This call can delete link: a group that unloads on the news sends code 1, and
    // ExternalLinkGroupHandler then ends the link. After it, link is only compared by its pointer
    // value and is read again only if the set still holds it.
    link->group->Notify(code, node);
    // A root that goes takes its links along, whether or not the groups let go first.
    if (code == 3 && ExternalNotifierLinks().count(link))
        EndExternalNotifierLink(link);
}

// Takes news from the group to the root. Codes 2 and 3 also arrive here, since
// ExternalLinkRootHandler sends them through the same notifier, and are dropped.
void ExternalLinkGroupHandler(void* data, TDGDExternalNodeNotifier*, int code, TTreeNodeData* node)
{
    auto* link = static_cast<ExternalNotifierLink*>(data);
    if (code == 1) {
        EndExternalNotifierLink(link);
        return;
    }
    if (code != 0 || !node)
        return;
    TTreeNodeData* found =
        link->root->FindNodeById(node->Id(), link->root, QString::fromUtf16(TTreeNodeData::kPrunedNodeId));
    // Nothing to do when the document has no node with this id, or when the changed node is the
    // document's own and not a copy.
    if (!found || found == node)
        return;
    found->ReplaceElement(node->Element());
    found->RebuildChildren();
    // Code 2 goes to every observer of the root, this link included. Skipping this link keeps the
    // group from replacing the very node that was just edited in it, while other groups showing
    // the document still get the change. The previous value is put back so that nested
    // notifications keep their own exception.
    ExternalNotifierLink* previous = std::exchange(g_externalNotifierExcept, link);
    link->root->Notifiers().Notify(2, found);
    g_externalNotifierExcept = previous;
}

// Can run in the middle of a Notify call of either notifier, so observers may leave during a
// round. The link is out of the set and off both notifiers before it is deleted, so neither can
// call a handler with a dead pointer.
void EndExternalNotifierLink(ExternalNotifierLink* link)
{
    ExternalNotifierLinks().erase(link);
    link->root->Notifiers().RemoveObserver(ExternalLinkRootHandler, link);
    link->group->RemoveObserver(ExternalLinkGroupHandler, link);
    delete link;
}

} // namespace

void RegisterExternalGroupNotifier(TTreeNodeDocumentInfoData* root, TDGDExternalNodeNotifier* notifier)
{
    if (!root || !notifier)
        return;
    // A second link for the same pair would deliver each change twice, so a repeated call does
    // nothing.
    for (ExternalNotifierLink* link : ExternalNotifierLinks()) {
        if (link->root == root && link->group == notifier)
            return;
    }
    auto* link = new ExternalNotifierLink{root, notifier};
    ExternalNotifierLinks().insert(link);
    root->Notifiers().AddObserver(ExternalLinkRootHandler, link);
    notifier->AddObserver(ExternalLinkGroupHandler, link);
}

// --- shared behaviour -------------------------------------------------------------------------

TTreeNodeSourcedGroupData::TTreeNodeSourcedGroupData(vn::XmlNode element)
    : TTreeNodeData(ntGroup, kSourcedGroupData, element), m_notifier(std::make_unique<TDGDExternalNodeNotifier>())
{
    m_notifier->AddObserver(NotifierHandler, this);
}

TTreeNodeSourcedGroupData::~TTreeNodeSourcedGroupData()
{
    // Code 1 ends the links while the notifier still exists, as ending them removes an observer
    // from it. The group's own handler ignores code 1, so Unload, which is pure virtual in this
    // class, is not reached from here.
    m_notifier->Notify(1, this);
    m_notifier->RemoveObserver(NotifierHandler, this);
}

void TTreeNodeSourcedGroupData::NotifierHandler(void* data, TDGDExternalNodeNotifier*, int code, TTreeNodeData* node)
{
    auto* group = static_cast<TTreeNodeSourcedGroupData*>(data);
    if (code == 3) {
        group->Unload();
        return;
    }
    if (code != 2 || !node)
        return;
    TTreeNodeData* found = group->FindNodeById(node->Id(), group, QString::fromUtf16(kPrunedNodeId));
    // A changed node without a copy here means that the shown content no longer matches the
    // document. The whole group is unloaded, and the next CollectEvents can load it afresh.
    if (!found) {
        group->Unload();
        return;
    }
    if (found == node)
        return;
    found->ReplaceElement(node->Element());
    found->RebuildChildren();
}

void TTreeNodeSourcedGroupData::DoNodeChanged(TTreeNodeData* node)
{
    // Code 0 lets a linked document take over an edit made in its copy; the group's own handler
    // ignores it.
    m_notifier->Notify(0, node);
    TTreeNodeData::DoNodeChanged(node);
}

// Remaps only the group's own conditions; the nodes shown inside it are not visited.
void TTreeNodeSourcedGroupData::RemapAddresses(ITkXmlAddressMapping& mapping, TTkXMLStyleManager*)
{
    RemapConditionAddresses(mapping);
}

void TTreeNodeSourcedGroupData::FlushContent()
{
    TTreeNodeData::FlushContent();
    // Comes last, so that after a flush the group holds its stored element and not the content
    // from elsewhere.
    Unload();
}

void TTreeNodeSourcedGroupData::DropNode(TTreeNodeData* dragged)
{
    AskMoveNode(dragged);
}

void TTreeNodeSourcedGroupData::SaveElement()
{
    // The copy lives in a document of its own, so changes to the group's element cannot touch it.
    // The handle is good only as long as that document.
    m_savedDocument = std::make_unique<vn::XmlDocument>();
    m_savedElement = m_savedDocument->Document().AppendCopy(Element());
}

void TTreeNodeSourcedGroupData::RestoreSavedElement()
{
    // ReplaceElement drops the child nodes first.
    ReplaceElement(m_savedElement);
    // An empty handle tells the loading code that no copy is kept and that the next load must make
    // one. It is cleared before the document that holds the element is freed.
    m_savedElement = {};
    m_savedDocument.reset();
}

// --- external groups --------------------------------------------------------------------------

TTreeNodeExternalGroupData::TTreeNodeExternalGroupData(vn::XmlNode element) : TTreeNodeSourcedGroupData(element)
{
}

QString TTreeNodeExternalGroupData::GetExternalAddress() const
{
    return Element().AttributeValue(QStringLiteral("tkab:externaladdress"));
}

void TTreeNodeExternalGroupData::SetExternalAddress(const QString& address)
{
    Element().SetAttribute(QStringLiteral("tkab:externaladdress"), address);
}

std::shared_ptr<IExternalGroupSettings> TTreeNodeExternalGroupData::Source() const
{
    TDGDStream* stream = GetStream();
    if (!stream)
        return nullptr;
    std::shared_ptr<void> source;
    stream->DoGetExternalNode(GetExternalAddress(), source);
    // The cast is unchecked: the pointer must have been stored as exactly an
    // IExternalGroupSettings*, since a void pointer loses any base class adjustment. An unset
    // answer gives null.
    return std::static_pointer_cast<IExternalGroupSettings>(source);
}

void TTreeNodeExternalGroupData::CollectEvents(TDataProviderEventList& events, int compileMode)
{
    if (const std::shared_ptr<IExternalGroupSettings> source = Source()) {
        // Called on each pass, also when the group is already filled; FillGroup runs only until it
        // succeeds once.
        source->PrepareContent(this, compileMode);
        if (!m_loaded) {
            // The copy stays for the next attempt when the source does not fill the group.
            if (!SavedElement())
                SaveElement();
            m_loaded = source->FillGroup(this, compileMode, m_pictureSource, Notifier());
        }
        if (m_loaded)
            source->CollectEvents(GetExternalAddress(), events);
    }
    TTreeNodeData::CollectEvents(events, compileMode);
}

void TTreeNodeExternalGroupData::Unload()
{
    if (!m_loaded)
        return;
    // The page-break mode of the loaded state is kept.
    const int mode = GetPageBreakMode();
    RestoreSavedElement();
    SetPageBreakMode(mode);
    m_pictureSource = nullptr;
    // Cleared before the notification, so an Unload reached again from an observer returns at
    // once.
    m_loaded = false;
    Notifier()->Notify(1, this);
}

std::unique_ptr<TTkXMLPictureManager> TTreeNodeExternalGroupData::CreatePictureManager(const QString& nodeId)
{
    return m_pictureSource ? m_pictureSource(nodeId) : TTreeNodeData::CreatePictureManager(nodeId);
}

bool TTreeNodeExternalGroupData::CanRestoreNodeFromTemplate(TTreeNodeData*)
{
    const std::shared_ptr<IExternalGroupSettings> source = m_loaded ? Source() : nullptr;
    return source && source->HasTemplate(GetExternalAddress());
}

void TTreeNodeExternalGroupData::DoRestoreFromTemplate(TTreeNodeData* node)
{
    const std::shared_ptr<IExternalGroupSettings> source = m_loaded ? Source() : nullptr;
    if (!source)
        return;
    bool deleteAfterUse = false;
    QString fileName;
    source->GetTemplateFile(GetExternalAddress(), deleteAfterUse, fileName);
    RestoreFromTemplateFile(node, fileName);
    // The file may be a temporary one made by the source, so it is removed only after the node has
    // been restored from it.
    if (deleteAfterUse && !fileName.isEmpty())
        QFile::remove(fileName);
}

// --- import groups ----------------------------------------------------------------------------

TTreeNodeImportGroupData::TTreeNodeImportGroupData(vn::XmlNode element) : TTreeNodeSourcedGroupData(element)
{
}

// Defined here because the header only forward-declares TTkXMLAddressManager, and the unique_ptr
// needs the complete type to delete it.
TTreeNodeImportGroupData::~TTreeNodeImportGroupData() = default;

QString TTreeNodeImportGroupData::GetImportFileName() const
{
    const vn::XmlNode element = m_loaded ? SavedElement() : Element();
    return element.AttributeValue(QStringLiteral("tkab:importfilename"));
}

void TTreeNodeImportGroupData::SetImportFileName(const QString& fileName)
{
    // A name set while loaded does not reload the group; it is used by the first CollectEvents
    // after an Unload.
    vn::XmlNode element = m_loaded ? SavedElement() : Element();
    element.SetAttribute(QStringLiteral("tkab:importfilename"), fileName);
}

void TTreeNodeImportGroupData::CollectEvents(TDataProviderEventList& events, int compileMode)
{
    if (!m_loaded) {
        TDGDStream* stream = GetStream();
        std::shared_ptr<void> found;
        if (stream)
            stream->DoGetImportNode(GetImportFileName(), found);
        const auto source = std::static_pointer_cast<IImportGroupSource>(found);
        // Without a stream, a source or an opened document the group stays unloaded, and the next
        // call tries again.
        if (TDGDStream* imported = source ? source->OpenStream(this, GetImportFileName()) : nullptr)
            Load(imported);
    }
    TTreeNodeData::CollectEvents(events, compileMode);
}

void TTreeNodeImportGroupData::Load(TDGDStream* imported)
{
    m_importedStream = imported;
    const QString name = GetName();
    // Element, conditions and page-break mode are saved together and only once, so
    // m_savedAddresses is set whenever a saved element exists.
    if (!SavedElement()) {
        SaveElement();
        m_savedAddresses = std::make_unique<TTkXMLAddressManager>();
        GetConditions(m_savedAnythingInFields, m_savedCondition, *m_savedAddresses, m_savedLoopReference);
        m_savedPageBreakMode = GetPageBreakMode();
    }
    // Set before the element is altered, so that Unload can undo a load that stops half way.
    m_loaded = true;
    // The group's own data element stays; the node elements and conditions go.
    vn::XmlNode element = Element();
    for (vn::XmlNode child = element.FirstChild(); child;) {
        // Fetched before the removal, since a removed child no longer leads to its siblings.
        const vn::XmlNode next = child.NextSibling();
        if (!(child == Content()))
            element.RemoveChild(child);
        child = next;
    }
    RebuildChildren();
    SetConditions(m_savedAnythingInFields, m_savedCondition, *m_savedAddresses, m_savedLoopReference);
    TTreeNodeDocumentInfoData* importedRoot = imported->Root();
    // Flushed before the copying below, so that the copies take the elements as the flush leaves
    // them.
    importedRoot->FlushContent();
    // Only mode 0 is taken over. If the group has 2 and the document 0, the group shows 0 until
    // Unload puts 2 back; with any other document mode the group keeps its 2.
    if (importedRoot->GetPageBreakMode() == 0)
        SetPageBreakMode(0);
    RegisterExternalGroupNotifier(importedRoot, Notifier());
    for (int i = 0; i < importedRoot->Count(); ++i)
        element.AppendCopy(importedRoot->Child(i)->Element());
    // Makes nodes for the copied elements. They carry the ids of the originals, by which changes,
    // pictures and template requests find their counterpart.
    RebuildChildren();
    SetName(name);
}

void TTreeNodeImportGroupData::Unload()
{
    if (!m_loaded)
        return;
    m_importedStream = nullptr;
    RestoreSavedElement();
    // Reads m_savedAddresses, which is therefore freed only afterwards. Unlike an external group,
    // an import group also returns to the page-break mode it had before loading.
    SetConditions(m_savedAnythingInFields, m_savedCondition, *m_savedAddresses, m_savedLoopReference);
    SetPageBreakMode(m_savedPageBreakMode);
    m_savedAddresses.reset();
    m_loaded = false;
    Notifier()->Notify(1, this);
}

// Finds the original of a copied node in the imported document, or null while nothing is loaded.
TTreeNodeData* TTreeNodeImportGroupData::ImportedNode(const QString& id) const
{
    if (!m_loaded || !m_importedStream || !m_importedStream->Root())
        return nullptr;
    TTreeNodeData* root = m_importedStream->Root();
    return root->FindNodeById(id, root, QString::fromUtf16(kPrunedNodeId));
}

std::unique_ptr<TTkXMLPictureManager> TTreeNodeImportGroupData::CreatePictureManager(const QString& nodeId)
{
    if (m_loaded && m_importedStream)
        return m_importedStream->CreatePictureManager(nodeId);
    return TTreeNodeData::CreatePictureManager(nodeId);
}

bool TTreeNodeImportGroupData::CanRestoreNodeFromTemplate(TTreeNodeData* node)
{
    TTreeNodeData* imported = node ? ImportedNode(node->Id()) : nullptr;
    return imported && imported->CanRestoreFromTemplate();
}

void TTreeNodeImportGroupData::DoRestoreFromTemplate(TTreeNodeData* node)
{
    // Restores the original in the imported document, not the copy in this group.
    if (TTreeNodeData* imported = node ? ImportedNode(node->Id()) : nullptr)
        imported->RestoreFromTemplate();
}

void TTreeNodeImportGroupData::Compile(TPreCompileData& data)
{
    // An excluded group writes nothing, not even the reset element, which otherwise precedes
    // whatever the base class writes.
    if (data.Stream && data.Stream->HasAnyKind(GetExcludedKinds()))
        return;
    if (GetResetSums())
        data.OutputParent.AppendElement(GetNoSubtotalReset() ? QStringLiteral("subtotal-reset") : QStringLiteral("sum-reset"));
    TTreeNodeData::Compile(data);
}

TIdBaseFrame* TTreeNodeExternalGroupData::CreateFrame(QWidget* owner, const TFrameParameters& parameters)
{
    // The frame is asked for by class name, so this code does not depend on the frame class
    // itself.
    return CreateRegisteredNodeFrame(QLatin1String(kFrameClass), *this, owner, parameters);
}

TIdBaseFrame* TTreeNodeImportGroupData::CreateFrame(QWidget* owner, const TFrameParameters& parameters)
{
    return CreateRegisteredNodeFrame(QLatin1String(kFrameClass), *this, owner, parameters);
}
