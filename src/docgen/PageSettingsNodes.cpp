// The page of the document and of its sections, and the document's own settings.

#include "docgen/TreeNodeKinds.h"
#include "docgen/TkXmlFieldFormatManager.h"

#include "System/Base/DecimalRounding.h"
#include "System/Base/TextConvert.h"
#include "docgen/xbrl/XbrlValueDefinition.h"

#include <cmath>

namespace {

// Keeps page measures and document settings in the node's own XML. Page lengths are read from and
// written to attributes of one style element on every call, as centimetre text that DgdLengthText
// formats and DgdCmToFloat parses. The XBRL value definitions also live in a member list: setting
// them writes the list through to the XML, and ReadXbrlValueDefs fills it from there.
const QString kPageStyleElement = QStringLiteral("tkab:defaultpagestyle");
const QString kXbrlValueDefsElement = QStringLiteral("xbrl-valuedefs");

} // namespace

// Rounds to two decimals, half to even, and right-aligns the number in 15 characters: 21 becomes
// ten spaces and "21.00cm". Readers of the text have to trim it.
QString DgdLengthText(double cm)
{
    return QStringLiteral("%1cm").arg(QString::number(RoundHalfEven(2, cm), 'f', 2), 15);
}

double DgdCmToFloat(const QString& text)
{
    const qsizetype unit = text.indexOf(QStringLiteral("cm"));
    bool ok = false;
    const double value = (unit >= 0 ? text.left(unit) : text).trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

// The fallback stands in only for blank text. Text that is there but cannot be parsed gives 0, not
// the fallback.
double TTreeNodePageSettingsData::PageLength(const char* attribute, double fallback) const
{
    const QString text = Content().ChildElement(kPageStyleElement).AttributeValue(QLatin1String(attribute)).trimmed();
    return text.isEmpty() ? fallback : DgdCmToFloat(text);
}

void TTreeNodePageSettingsData::SetPageLength(const char* attribute, double cm)
{
    vn::XmlNode page = Content().ChildElement(kPageStyleElement);
    if (!page)
        page = Content().AppendElement(kPageStyleElement);
    page.SetAttribute(QLatin1String(attribute), DgdLengthText(cm));
}

double TTreeNodePageSettingsData::GetPageWidth() const { return PageLength("fo:page-width", 21.0); }
double TTreeNodePageSettingsData::GetPageHeight() const { return PageLength("fo:page-height", 29.7); }
double TTreeNodePageSettingsData::GetMarginTop() const { return PageLength("fo:margin-top", 1.5); }
double TTreeNodePageSettingsData::GetMarginBottom() const { return PageLength("fo:margin-bottom", 1.5); }
double TTreeNodePageSettingsData::GetMarginLeft() const { return PageLength("fo:margin-left", 2.5); }
double TTreeNodePageSettingsData::GetMarginRight() const { return PageLength("fo:margin-right", 2.0); }
void TTreeNodePageSettingsData::SetPageWidth(double cm) { SetPageLength("fo:page-width", cm); }
void TTreeNodePageSettingsData::SetPageHeight(double cm) { SetPageLength("fo:page-height", cm); }
void TTreeNodePageSettingsData::SetMarginTop(double cm) { SetPageLength("fo:margin-top", cm); }
void TTreeNodePageSettingsData::SetMarginBottom(double cm) { SetPageLength("fo:margin-bottom", cm); }
void TTreeNodePageSettingsData::SetMarginLeft(double cm) { SetPageLength("fo:margin-left", cm); }
void TTreeNodePageSettingsData::SetMarginRight(double cm) { SetPageLength("fo:margin-right", cm); }

// Rebuilds the member list from the XML on each call and returns a reference to it, so a caller
// that keeps the reference sees it change with the next call.
const QStringList& TTreeNodeDocumentInfoData::GetDocumentKinds()
{
    m_documentKinds.clear();
    const vn::XmlNode kinds = Content().ChildElement(QStringLiteral("tkab:documentkinds"));
    if (kinds)
        m_documentKinds = ParseCommaText(kinds.Text());
    return m_documentKinds;
}

void TTreeNodeDocumentInfoData::SetContentText(const QString& name, const QString& value)
{
    if (!value.isEmpty())
        Content().AppendElement(name).SetText(value);
}

void TTreeNodeDocumentInfoData::SetDocumentKinds(const QStringList& kinds)
{
    SetContentText(QStringLiteral("tkab:documentkinds"), CommaText(kinds));
}

QString TTreeNodeDocumentInfoData::GetHelpTopic() const
{
    return Content().ChildElement(QStringLiteral("tkab:helptopic")).Text();
}

void TTreeNodeDocumentInfoData::SetHelpTopic(const QString& topic)
{
    SetContentText(QStringLiteral("tkab:helptopic"), topic);
}

void TTreeNodeDocumentInfoData::SetPreCompileEvent(const QString& event)
{
    SetContentText(QStringLiteral("tkab:precompileevent"), event);
}

void TTreeNodeDocumentInfoData::SetPostCompileEvent(const QString& event)
{
    SetContentText(QStringLiteral("tkab:postcompileevent"), event);
}

void TTreeNodeDocumentInfoData::SetTitle(const QString& title)
{
    SetName(title);
    NotifyViews();
}

// Makes the XML match the list: no list, or an empty one, leaves no element behind.
void TTreeNodeDocumentInfoData::StoreXbrlValueDefs()
{
    vn::XmlNode stored = Content().ChildElement(kXbrlValueDefsElement);
    if (!m_xbrlValueDefs || m_xbrlValueDefs->Count() == 0) {
        if (stored)
            Content().RemoveChild(stored);
        return;
    }
    // An element already there is emptied first; otherwise the old definitions would stay beside
    // the new ones.
    if (stored)
        stored.RemoveChildren();
    else
        stored = Content().AppendElement(kXbrlValueDefsElement);
    m_xbrlValueDefs->WriteXML(stored);
}

// Works on a copy, so the caller keeps its own list; null drops the definitions and, through the
// store step, their element.
void TTreeNodeDocumentInfoData::SetXbrlValueDefs(const TXbrlValueDefinitionList* list)
{
    if (!list)
        m_xbrlValueDefs.reset();
    else if (m_xbrlValueDefs)
        m_xbrlValueDefs->Assign(*list);
    else
        m_xbrlValueDefs = list->Clone();
    StoreXbrlValueDefs();
}

// Definitions go through SetXbrlValueDefs, so this node gets a list of its own and writes it to
// its XML. From another kind of node no definitions are taken.
void TTreeNodeDocumentInfoData::AssignContent(TTreeNodeData* other)
{
    TTreeNodeData::AssignContent(other);
    if (auto* document = dynamic_cast<TTreeNodeDocumentInfoData*>(other))
        SetXbrlValueDefs(document->GetXbrlValueDefs());
}

void TTreeNodeDocumentInfoData::ReadXbrlValueDefs()
{
    const vn::XmlNode stored = Content().ChildElement(kXbrlValueDefsElement);
    if (!stored)
        return;
    m_xbrlValueDefs = std::make_unique<TXbrlValueDefinitionList>();
    m_xbrlValueDefs->ReadXML(stored);
}

void TTreeNodeDocumentInfoData::LoadFieldFormats(TTkXMLFieldFormatManager& manager) const
{
    manager.RemoveAutoFormats();
    if (const vn::XmlNode formats = Element().ChildElement(QStringLiteral("special-field-formats")))
        manager.ReadXML(formats, false);
}

// Needs m_fieldFormats to be set. The automatic formats are dropped from that manager itself, not
// from a copy, so it no longer holds them after a save.
void TTreeNodeDocumentInfoData::StoreFieldFormats()
{
    m_fieldFormats->RemoveAutoFormats();
    vn::XmlNode formats = Element().ChildElement(QStringLiteral("special-field-formats"));
    if (formats)
        formats.RemoveChildren();
    else
        formats = Element().AppendElement(QStringLiteral("special-field-formats"));
    m_fieldFormats->WriteXML(formats, false);
}

namespace {

// Searches depth first in child order and does not test the start node itself. With the children
// header, group holding text A, and table B, the answer is text A; null when nothing matches.
TTreeNodeData* PageSettingsFirstContentNode(const TTreeNodeData& node)
{
    for (int i = 0; i < node.Count(); ++i) {
        TTreeNodeData* child = node.Child(i);
        // Passing over the group also passes over its whole subtree, so text in a header or footer
        // is never the answer.
        if (dynamic_cast<TTreeNodeHeaderGroupData*>(child) || dynamic_cast<TTreeNodeFooterGroupData*>(child))
            continue;
        if (child->NodeType() == TTreeNodeData::ntTable || child->NodeType() == TTreeNodeData::ntText)
            return child;
        if (TTreeNodeData* found = PageSettingsFirstContentNode(*child))
            return found;
    }
    return nullptr;
}

} // namespace

TTreeNodeData* TTreeNodeDocumentInfoData::FirstContentNode() const
{
    return PageSettingsFirstContentNode(*this);
}
