/*
 * Gives the node kinds of a generator document their behaviour: where a dropped node goes, which
 * editing frame they open, and how a head and foot group starts a new page style. The document
 * node is the end of the calls that the base class passes up from parent to parent; it answers
 * them from its stream or hands them to its observers. Observers hear code 2 with the changed node
 * and code 3 when the document node is destroyed. Compiling a head and foot group first adds its
 * page style to the shared compile data and then compiles its children, so their output can open
 * that page.
 */
#include "docgen/TreeNodeKinds.h"

#include "docgen/DgdCompileData.h"
#include "docgen/DgdStream.h"
#include "docgen/NodeFrameRegistry.h"
#include "docgen/TkXmlFieldFormatManager.h"
#include "docgen/TkXmlPictureManager.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/xbrl/XbrlValueDefinition.h"

#include <QFile>

namespace {

const QString kDgdGroupData = QStringLiteral("tkab:groupdata");
const QString kDgdContent = QStringLiteral("tkab:content");

// A child of the content element, as text.
QString DgdContentText(const vn::XmlNode& content, const QString& name)
{
    return content.ChildElement(name).Text();
}

} // namespace

void TDGDExternalNodeNotifier::Notify(int code, TTreeNodeData* node)
{
    // From the last: an observer may remove itself while it is told.
    for (int i = ObserverCount() - 1; i >= 0; --i) {
        // One callback may remove several observers, so the index is checked again before it is
        // used.
        if (i < ObserverCount())
            m_observers[size_t(i)].first(m_observers[size_t(i)].second, this, code, node);
    }
}

// The returned index is the observer's place at this moment; removing an earlier entry shifts it.
// That is why RemoveObserver goes by callback and data.
int TDGDExternalNodeNotifier::AddObserver(TCallback callback, void* data)
{
    m_observers.emplace_back(callback, data);
    return ObserverCount() - 1;
}

// Removes every entry with this pair and does nothing if there is none. Both parts must match, so
// one callback can serve several data pointers.
void TDGDExternalNodeNotifier::RemoveObserver(TCallback callback, void* data)
{
    std::erase_if(m_observers, [&](const auto& entry) { return entry.first == callback && entry.second == data; });
}

// Reads the page style from the XML at each call, so later edits show at once. A width of 210 in
// the page master is answered as 21 centimetres.
TDgdPageSettings TTreeNodePageSettingsData::PageSettings() const
{
    TXMLPageMasterStyle page{QString(), QString()};
    page.ReadXMLElement(Content().ChildElement(QStringLiteral("tkab:defaultpagestyle")), QStringLiteral("style:properties"));
    // The page master holds millimetres.
    return {page.PageWidth / 10, page.PageHeight / 10, page.MarginLeft / 10,
            page.MarginRight / 10, page.MarginTop / 10, page.MarginBottom / 10};
}

TTreeNodeDocumentInfoData::TTreeNodeDocumentInfoData(vn::XmlNode element, TDGDStream* stream)
    : TTreeNodePageSettingsData(ntDocument, QStringLiteral("tkab:documentdata"), element),
      m_stream(stream),
      m_fieldFormats(std::make_unique<TTkXMLFieldFormatManager>())
{
    const vn::XmlNode formats = element.ChildElement(QStringLiteral("special-field-formats"));
    if (formats)
        m_fieldFormats->ReadXML(formats, false);
    ReadXbrlValueDefs();
    // Comes last, so the stream, the field formats and the value definitions are in place when the
    // children are made.
    RebuildChildren();
}

// The observers are told in the destructor body, while the children and the other members still
// exist. Parts of a derived class would already be gone.
TTreeNodeDocumentInfoData::~TTreeNodeDocumentInfoData()
{
    m_notifiers.Notify(3, this);
}

// The climb from the changed node ends here. Observers receive that node, not the document.
void TTreeNodeDocumentInfoData::DoNodeChanged(TTreeNodeData* node)
{
    m_notifiers.Notify(2, node);
}

std::unique_ptr<TTkXMLPictureManager> TTreeNodeDocumentInfoData::CreatePictureManager(const QString& nodeId)
{
    return m_stream ? m_stream->CreatePictureManager(nodeId) : nullptr;
}

// The stream names the template file and says whether it is to be deleted. The file is removed
// only after the restore has read it, and an empty name is not passed to the removal.
void TTreeNodeDocumentInfoData::DoRestoreFromTemplate(TTreeNodeData* node)
{
    if (!m_stream)
        return;
    bool deleteAfterUse = false;
    QString fileName;
    m_stream->DoGetTemplateFile(deleteAfterUse, fileName);
    RestoreFromTemplateFile(node, fileName);
    if (deleteAfterUse && !fileName.isEmpty())
        QFile::remove(fileName);
}

// The answer depends on the stream alone and is the same for each node.
bool TTreeNodeDocumentInfoData::CanRestoreNodeFromTemplate(TTreeNodeData*)
{
    return m_stream && m_stream->DoCanRestoreFromTemplate();
}

void TTreeNodeDocumentInfoData::DropNode(TTreeNodeData* dragged)
{
    MoveAsFirstChild(dragged);
}

QString TTreeNodeDocumentInfoData::PreCompileEvent() const
{
    return DgdContentText(Content(), QStringLiteral("tkab:precompileevent"));
}

QString TTreeNodeDocumentInfoData::PostCompileEvent() const
{
    return DgdContentText(Content(), QStringLiteral("tkab:postcompileevent"));
}

TTreeNodeHeadFootGroupData::TTreeNodeHeadFootGroupData(vn::XmlNode element)
    : TTreeNodePageSettingsData(ntGroup, kDgdGroupData, element)
{
}

void TTreeNodeHeadFootGroupData::DropNode(TTreeNodeData* dragged)
{
    MoveNodeNextTo(dragged, false);
}

// Needs a default page style in the data. A page still pending from an earlier group is given up
// here, because this group brings its own.
void TTreeNodeHeadFootGroupData::Compile(TPreCompileData& data)
{
    data.PageStylePending = false;
    auto pageMaster = std::make_unique<TXMLPageMasterStyle>(QString(), QString());
    // The default style is copied first and the group's own properties are read over it, so what
    // the group leaves out keeps the default.
    pageMaster->Assign(*data.DefaultPageStyle);
    pageMaster->SetName(QString());
    pageMaster->ReadXMLElement(Content().ChildElement(QStringLiteral("tkab:defaultpagestyle")),
                               QStringLiteral("style:properties"));
    TPreCompilePageStyle page;
    // Only the first page style, made at the start of the document, is called "Standard". Others
    // are numbered by their place in the list: with two styles present the next is "section3".
    page.MasterPageName = data.AtDocumentStart && data.PageStyles.empty()
                              ? QStringLiteral("Standard")
                              : QStringLiteral("section%1").arg(data.PageStyles.size() + 1);
    const QString pageMasterName = data.PageStylesStyles->AddStyle(QString(), std::move(pageMaster));
    // The style object was moved into the style list, so it is looked up again under the name that
    // AddStyle returned.
    page.PageMaster = dynamic_cast<TXMLPageMasterStyle*>(data.PageStylesStyles->FindStyle(pageMasterName));
    page.PageMaster->HasHeader = GetUseHeader();
    page.PageMaster->HasFooter = GetUseFooter();
    // Worked out before the page is moved into the list, since its name cannot be relied on
    // afterwards.
    const bool standard = page.MasterPageName == QLatin1String("Standard");
    data.PageStyles.push_back(std::move(page));
    // The section's first paragraph or table opens its master page.
    data.PageStylePending = !standard;
    // The output targets are saved before the children compile and put back afterwards, so that
    // nodes after this group go on writing where they would have without it.
    vn::XmlDocument* document = data.OutputDocument;
    TTkXMLStyleManager* styles = data.OutputStyles;
    const vn::XmlNode parent = data.OutputParent;
    TTreeNodeData::Compile(data);
    data.OutputDocument = document;
    data.OutputStyles = styles;
    data.OutputParent = parent;
}

TTreeNodeHeaderGroupData::TTreeNodeHeaderGroupData(vn::XmlNode element) : TTreeNodeData(ntGroup, kDgdGroupData, element)
{
}

void TTreeNodeHeaderGroupData::DropNode(TTreeNodeData* dragged)
{
    MoveAsFirstChild(dragged);
}

TTreeNodeFooterGroupData::TTreeNodeFooterGroupData(vn::XmlNode element) : TTreeNodeData(ntGroup, kDgdGroupData, element)
{
}

void TTreeNodeFooterGroupData::DropNode(TTreeNodeData* dragged)
{
    MoveAsFirstChild(dragged);
}

TTreeNodeGroupData::TTreeNodeGroupData(vn::XmlNode element) : TTreeNodeData(ntGroup, kDgdGroupData, element)
{
}

// Groups and tables of contents leave the choice of place to AskMoveNode, whereas tables and text
// nodes always use MoveNodeNextTo.
void TTreeNodeGroupData::DropNode(TTreeNodeData* dragged)
{
    AskMoveNode(dragged);
}


void TTreeNodeTOCData::DropNode(TTreeNodeData* dragged)
{
    AskMoveNode(dragged);
}


TTreeNodeXMLTableData::TTreeNodeXMLTableData(vn::XmlNode element, TDGDStream*)
    : TTreeNodeData(ntTable, kDgdContent, element)
{
}

void TTreeNodeXMLTableData::DropNode(TTreeNodeData* dragged)
{
    MoveNodeNextTo(dragged, false);
}

TTreeNodeWpToolData::TTreeNodeWpToolData(vn::XmlNode element, TDGDStream*) : TTreeNodeData(ntText, kDgdContent, element)
{
}

void TTreeNodeWpToolData::DropNode(TTreeNodeData* dragged)
{
    MoveNodeNextTo(dragged, false);
}


// Each kind asks for its own frame class; the frames are registered by the user-interface library.

TIdBaseFrame* TTreeNodeDocumentInfoData::CreateFrame(QWidget* owner, const TFrameParameters& parameters)
{
    // The name kFrameClass is resolved in the class that defines the method, so each kind needs
    // this body for itself; a single one in the base class would not see the constants of the
    // kinds.
    return CreateRegisteredNodeFrame(QLatin1String(kFrameClass), *this, owner, parameters);
}

TIdBaseFrame* TTreeNodeHeadFootGroupData::CreateFrame(QWidget* owner, const TFrameParameters& parameters)
{
    return CreateRegisteredNodeFrame(QLatin1String(kFrameClass), *this, owner, parameters);
}

TIdBaseFrame* TTreeNodeHeaderGroupData::CreateFrame(QWidget* owner, const TFrameParameters& parameters)
{
    return CreateRegisteredNodeFrame(QLatin1String(kFrameClass), *this, owner, parameters);
}

TIdBaseFrame* TTreeNodeFooterGroupData::CreateFrame(QWidget* owner, const TFrameParameters& parameters)
{
    return CreateRegisteredNodeFrame(QLatin1String(kFrameClass), *this, owner, parameters);
}

TIdBaseFrame* TTreeNodeGroupData::CreateFrame(QWidget* owner, const TFrameParameters& parameters)
{
    return CreateRegisteredNodeFrame(QLatin1String(kFrameClass), *this, owner, parameters);
}

TIdBaseFrame* TTreeNodeTOCData::CreateFrame(QWidget* owner, const TFrameParameters& parameters)
{
    return CreateRegisteredNodeFrame(QLatin1String(kFrameClass), *this, owner, parameters);
}

TIdBaseFrame* TTreeNodeXMLTableData::CreateFrame(QWidget* owner, const TFrameParameters& parameters)
{
    return CreateRegisteredNodeFrame(QLatin1String(kFrameClass), *this, owner, parameters);
}

// A new kind needs such an override as well, otherwise the base class answers null and the node
// has no editing frame.
TIdBaseFrame* TTreeNodeWpToolData::CreateFrame(QWidget* owner, const TFrameParameters& parameters)
{
    return CreateRegisteredNodeFrame(QLatin1String(kFrameClass), *this, owner, parameters);
}
