/*
 * Moves a table between a document node's XML and an in-memory TXMLTable, and keeps it in step
 * with a shared style manager. Attach binds the node, the managers and the mode, then LoadContent
 * fills the table; SaveNode writes it back through SaveInto and restores the old content if that
 * throws. While attached, the object observes the style manager, whose events can trigger a save
 * or a reload. Automatic styles belong in that manager only while a load or save runs, so both
 * remove them when done. The remaining functions forward cell edits or hold the replaceable
 * column-width dialog.
 */
#include "docgen/XmlTableContent.h"

#include "docgen/BookmarkManager.h"
#include "docgen/DgdStream.h"
#include "docgen/TkXmlAddressManager.h"
#include "docgen/TkXmlFieldFormatManager.h"
#include "docgen/TkXmlPictureManager.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/TreeNodeKinds.h"

namespace {

const QString kTableGuideData = QStringLiteral("guide-data");

// The function-local static is built on first use, so a dialog can be installed even during static
// initialisation. Until then the slot holds an empty std::function, which callers must test before
// calling.
TXmlTableColumnsDialog& TableColumnsDialogSlot()
{
    static TXmlTableColumnsDialog dialog;
    return dialog;
}

} // namespace

void SetXmlTableColumnsDialog(TXmlTableColumnsDialog dialog)
{
    TableColumnsDialogSlot() = std::move(dialog);
}

const TXmlTableColumnsDialog& GetXmlTableColumnsDialog()
{
    return TableColumnsDialogSlot();
}

TXMLTableContent::TXMLTableContent() : m_addresses(std::make_unique<TTkXMLAddressManager>())
{
}

TXMLTableContent::~TXMLTableContent()
{
    Detach();
}

// Can be called repeatedly: clearing m_styles makes a second call do nothing. The observer has to
// go before this object dies, or the style manager would call into freed memory. The node and the
// other managers stay set.
void TXMLTableContent::Detach()
{
    if (m_styles)
        m_styles->RemoveObserver(this, &TXMLTableContent::StylesChanged);
    m_styles = nullptr;
}

void TXMLTableContent::Attach(TTreeNodeXMLTableData* node, const QStringList& documentKinds, int flag, int mode,
                              TDGDStream* stream, TTkXMLFieldFormatManager* fieldFormats, TTkXMLStyleManager* styles)
{
    Detach();
    m_node = node;
    m_documentKinds = documentKinds;
    m_styles = styles;
    m_fieldFormats = fieldFormats;
    m_stream = stream;
    // The mode must be set before LoadContent, because reading a cell branches on data-only. Mode
    // 3 gives both flags, mode 2 only the no-layout flag, and any other value gives 0.
    m_table.SetMode(mode == amProgrammatic ? (TXMLTable::tmDataOnly | TXMLTable::tmNoLayout)
                                           : (mode == amTransient ? TXMLTable::tmNoLayout : 0));
    m_flag = flag;
    if (m_styles)
        m_styles->AddObserver(this, &TXMLTableContent::StylesChanged);
    LoadContent();
    if (m_styles)
        m_styles->RemoveAutomaticStyles();
    SetModified(false);
}

void TXMLTableContent::LoadContent()
{
    const vn::XmlNode content = m_node->Content();
    // Automatic styles left over from another table must not mix with those this node brings in.
    // They can go again after the read because each cell with such a style has taken its own copy.
    if (m_styles)
        m_styles->RemoveAutomaticStyles();
    m_table.Attach(m_styles, m_stream && m_stream->TemplateMode(), m_node->GetPageSettings(), m_fieldFormats);
    // A node without guide data leaves the table's header setting untouched.
    if (const vn::XmlNode guide = m_node->Element().ChildElement(kTableGuideData))
        m_table.SetUseHeaders(guide.AttributeValue(QStringLiteral("useHeaders")) == QLatin1String("true"));
    std::unique_ptr<TTkXMLPictureManager> pictures;
    const TTextReader::TLoadParam params =
        ReadNodeContentManagers(*m_node, m_styles, *m_addresses, true, m_fieldFormats, pictures);
    try {
        m_table.ReadContent(content.ChildElement(QStringLiteral("tkab:table-frame")), params);
    } catch (const EXmlTableDamaged& error) {
        if (m_styles)
            m_styles->RemoveAutomaticStyles();
        // Rethrown with the node's name, since the table itself knows only what is wrong and not
        // where. Other exception types pass through unchanged.
        throw EXmlTableDamaged(QStringLiteral("The table \"%1\" is damaged and cannot be read: %2")
                                   .arg(m_node->GetName(), error.Message()));
    }
    TTkXMLAddressManager conditionAddresses;
    m_node->GetConditions(m_table.NodeAnythingInFields, m_table.NodeCondition, conditionAddresses,
                          m_table.NodeLoopAddress);
    if (m_styles)
        m_styles->RemoveAutomaticStyles();
}

// Clearing has to reach the table too, because GetModified reports true if either flag is set.
// Setting marks only this object.
void TXMLTableContent::SetModified(bool on)
{
    m_modified = on;
    if (!on)
        m_table.SetModified(false);
}

void TXMLTableContent::SaveNode()
{
    vn::XmlNode content = m_node->Content();
    // SaveInto starts by emptying the content, so the old children are first copied into a
    // separate document that the handler below can restore from.
    vn::XmlDocument kept;
    kept.CreateDocumentElement(QStringLiteral("kept"));
    for (const vn::XmlNode& child : content.ChildElements())
        kept.DocumentElement().AppendCopy(child);
    try {
        SaveInto(content);
    } catch (...) {
        content.RemoveChildren();
        for (const vn::XmlNode& child : kept.DocumentElement().ChildElements())
            content.AppendCopy(child);
        if (m_styles)
            m_styles->RemoveAutomaticStyles();
        throw;
    }
    // Reached only after a complete write, so a failed save leaves the version alone. The modified
    // state is cleared before Changed() runs, so code it calls already sees the table as saved.
    m_node->IncrementVersion();
    SetModified(false);
    m_node->Changed();
}

void TXMLTableContent::SaveInto(vn::XmlNode content)
{
    TBookmarkManager bookmarks(CreateNodeId());
    content.RemoveChildren();
    m_addresses->RemoveAutoAddresses();
    TTkXMLAddressManager conditionAddresses;
    m_node->SetConditions(m_table.NodeAnythingInFields, m_table.NodeCondition, conditionAddresses,
                          m_table.NodeLoopAddress);
    vn::XmlNode guide = m_node->Element().ChildElement(kTableGuideData);
    if (!guide)
        guide = m_node->Element().AppendElement(kTableGuideData);
    guide.SetAttribute(QStringLiteral("useHeaders"), m_table.UseHeaders() ? QStringLiteral("true") : QStringLiteral("false"));
    guide.SetAttribute(QStringLiteral("needYearConvert"),
                       m_table.NeedsYearConversion() ? QStringLiteral("true") : QStringLiteral("false"));
    m_addresses->RemoveAutoAddresses();
    if (m_fieldFormats)
        m_fieldFormats->RemoveAutoFormats();
    // The elements are created in their stored order but filled in a different one. Styles,
    // addresses, formats and bookmarks are gathered while the table is written, so their elements
    // stand before the frame yet get their content only after WriteContent.
    vn::XmlNode bookmarkElement = content.AppendElement(QStringLiteral("bookmarks"));
    vn::XmlNode addressElement = content.AppendElement(QStringLiteral("special-field-addresses"));
    vn::XmlNode formatElement = content.AppendElement(QStringLiteral("special-field-formats"));
    vn::XmlNode styleElement = content.AppendElement(QStringLiteral("office:automatic-styles"));
    std::unique_ptr<TTkXMLPictureManager> pictures = m_node->GetPictureManager();
    vn::XmlNode frame = content.AppendElement(QStringLiteral("tkab:table-frame"));
    TBookmark* tableBookmark = bookmarks.AddTableBookmark(m_node->GetFullId(), m_stream);
    TTextWriter::TSaveParam params;
    params.StyleList = m_styles;
    params.AddressList = m_addresses.get();
    params.FormatList = m_fieldFormats;
    params.PictureList = pictures.get();
    params.TableBookmark = static_cast<TTableBookMark*>(tableBookmark);
    params.BookmarkStream = m_stream;
    params.BookmarkNodeId = m_node->GetFullId();
    m_table.WriteContent(frame, params);
    if (m_stream && pictures)
        m_stream->PurgeNodePictures(*pictures);
    if (m_styles) {
        m_styles->WriteXML(styleElement, true, false, false);
        m_styles->RemoveAutomaticStyles();
    }
    m_addresses->WriteXML(addressElement);
    m_addresses->RemoveAutoAddresses();
    if (m_fieldFormats) {
        m_fieldFormats->WriteXML(formatElement, true);
        m_fieldFormats->RemoveAutoFormats();
    }
    m_node->SetAddActions(true);
    bookmarks.WriteXML(bookmarkElement);
}

void TXMLTableContent::StylesChanged(int event)
{
    // The callback comes first because closing an open cell editor can itself change the table,
    // and GetModified is asked only afterwards. Without that order the last typed text could miss
    // the save.
    if (event == TTkXMLStyleManager::seStoreEdits && OnStoreEdits)
        OnStoreEdits();
    if (event == TTkXMLStyleManager::seStoreEdits && GetModified()) {
        SaveNode();
        SetModified(false);
    } else if (event == TTkXMLStyleManager::seStylesReplaced) {
        // Reads the node's stored XML again, so edits that were not saved before the styles were
        // replaced are lost here.
        LoadContent();
        if (OnReloaded)
            OnReloaded();
    }
}

void TXMLTableContent::SetCellText(int row, int column, const TXMLParagraphStyle& style, const QString& text)
{
    m_table.SetCellText(row, column, -1, style, text);
}

void TXMLTableContent::SetCellTextWithStyleName(int row, int column, const QString& styleName, const QString& text)
{
    QString name = styleName;
    if (m_styles && !m_styles->FindStyle(name))
        name = m_styles->DefaultStyleName();
    m_table.SetCellTextWithStyleName(row, column, -1, name, text);
}

void TXMLTableContent::SetCellStyleName(int row, int column, const QString& name)
{
    QString cellStyle = name;
    if (m_styles && !m_styles->FindStyle(cellStyle))
        cellStyle = m_styles->DefaultCellStyleName();
    m_table.SetCellStyleName(row, column, -1, cellStyle);
}

bool TXMLTableContent::GetStartPageBreak() const
{
    return m_node->GetStartPageBreak();
}

void TXMLTableContent::SetStartPageBreak(bool on)
{
    // The qualified call runs the base class version directly, bypassing any override in the table
    // node's class.
    m_node->TTreeNodeData::SetStartPageBreak(on);
}
