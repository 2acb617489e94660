// The table-of-contents node: its definition in the text-document form, kept in the node.

#include "docgen/TreeNodeKinds.h"

#include "docgen/DgdCompileData.h"
#include "docgen/DgdStream.h"

namespace {

// Keeps the definition of a table of contents as XML below the node's content element; the getters
// and setters work straight on that XML, so no second copy can drift from it. Construction finds
// or creates the table and its source element, and gives a new source one entry template and one
// source-style list for each of the levels 1 to 9. Alignment, leader and page numbers are read
// from level 1 but written to every template, which keeps the levels alike. Compiling copies the
// whole table element into the output body.
const QString kTocLevelAttribute = QStringLiteral("text:outline-level");
const QString kTocTemplate = QStringLiteral("text:table-of-content-entry-template");
const QString kTocSourceStyles = QStringLiteral("text:index-source-styles");
const QString kTocTabStop = QStringLiteral("text:index-entry-tab-stop");
const QString kTocPageNumber = QStringLiteral("text:index-entry-page-number");

QString TocFlag(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// Without a content element the constructor stops early, and the node then has neither a table nor
// a source element. Otherwise it adds only what is lacking, so opening a stored node keeps its
// settings.
TTreeNodeTOCData::TTreeNodeTOCData(vn::XmlNode element) : TTreeNodeData(ntTOC, QStringLiteral("tkab:content"), element)
{
    vn::XmlNode content = Content();
    if (!content)
        return;
    m_toc = content.ChildElement(QStringLiteral("text:table-of-content"));
    if (!m_toc) {
        m_toc = content.AppendElement(QStringLiteral("text:table-of-content"));
        m_toc.SetAttribute(QStringLiteral("text:protected"), QStringLiteral("true"));
        // The generated id makes the name distinct; it is set only on creation, so a stored table
        // keeps its name.
        m_toc.SetAttribute(QStringLiteral("text:name"), QStringLiteral("TOC") + CreateNodeId());
    }
    m_source = m_toc.ChildElement(QStringLiteral("text:table-of-content-source"));
    if (m_source) {
        // The old attribute marks a source that still needs converting. ConvertOlderSource removes
        // it, so the conversion runs once per source.
        if (m_source.HasAttribute(QStringLiteral("text:use-source-styles")))
            ConvertOlderSource();
        return;
    }
    m_source = m_toc.AppendElement(QStringLiteral("text:table-of-content-source"));
    // Three levels are in use at first, yet templates for all nine are added below, so
    // SetOutlineLevel can raise the number later without creating any.
    m_source.SetAttribute(kTocLevelAttribute, QStringLiteral("3"));
    m_source.SetAttribute(QStringLiteral("text:use-outline-level"), TocFlag(false));
    m_source.SetAttribute(QStringLiteral("text:use-index-marks"), TocFlag(false));
    m_source.SetAttribute(QStringLiteral("text:use-index-source-styles"), TocFlag(true));
    for (int level = 1; level <= 9; ++level)
        AddLevelTemplate(level, QStringLiteral("Normal"), true, true, true);
}

// Older sources held templates only up to their outline level.
void TTreeNodeTOCData::ConvertOlderSource()
{
    m_source.RemoveAttribute(QStringLiteral("text:use-source-styles"));
    m_source.SetAttribute(QStringLiteral("text:use-index-source-styles"), TocFlag(true));
    // The added levels take their looks from level 1. With an outline level of 3, levels 4 to 9
    // are added; a missing or unreadable outline level counts as 0, so the loop then starts at
    // level 1.
    const QString style = GetEntryStyle(1);
    const bool rightAlign = GetRightAlign();
    const bool leader = GetLeader();
    const bool pageNumbers = GetShowPageNumbers();
    for (int level = GetOutlineLevel() + 1; level <= 9; ++level)
        AddLevelTemplate(level, style, pageNumbers, leader, rightAlign);
}

// Each level gets two siblings under the source, a template and a source-style list, tied together
// only by their equal outline-level attribute. The children of the template stand in the order in
// which an entry shows them: text, tab, page number.
void TTreeNodeTOCData::AddLevelTemplate(int level, const QString& style, bool pageNumbers, bool leader, bool rightAlign)
{
    vn::XmlNode entry = m_source.AppendElement(kTocTemplate);
    entry.SetAttribute(kTocLevelAttribute, QString::number(level));
    entry.SetAttribute(QStringLiteral("text:style-name"), style);
    entry.AppendElement(QStringLiteral("text:index-entry-text"));
    vn::XmlNode tab = entry.AppendElement(kTocTabStop);
    tab.SetAttribute(QStringLiteral("style:type"), rightAlign ? QStringLiteral("right") : QStringLiteral("left"));
    if (leader)
        tab.SetAttribute(QStringLiteral("style:leader-char"), QStringLiteral("."));
    if (pageNumbers)
        entry.AppendElement(kTocPageNumber);
    vn::XmlNode sources = m_source.AppendElement(kTocSourceStyles);
    sources.SetAttribute(kTocLevelAttribute, QString::number(level));
    // Starts without a style name, so GetSourceStyle gives an empty string until SetSourceStyle
    // fills it in.
    sources.AppendElement(QStringLiteral("text:index-source-style"));
}

// The first child of that name with the wanted level wins. An attribute that is missing or not a
// number converts to 0 and so matches none of the levels 1 to 9; without a match the result is a
// null node.
vn::XmlNode TTreeNodeTOCData::LevelElement(const QString& name, int level) const
{
    for (const vn::XmlNode& child : m_source.ChildElements(name)) {
        if (child.AttributeValue(kTocLevelAttribute).toInt() == level)
            return child;
    }
    return {};
}

int TTreeNodeTOCData::GetOutlineLevel() const
{
    return m_source.AttributeValue(kTocLevelAttribute).toInt();
}

void TTreeNodeTOCData::SetOutlineLevel(int levels)
{
    // Changes the number alone; the templates above the new level stay and keep their styles for
    // when it is raised again.
    m_source.SetAttribute(kTocLevelAttribute, QString::number(levels));
}

bool TTreeNodeTOCData::GetRightAlign() const
{
    const vn::XmlNode tab = LevelElement(kTocTemplate, 1).ChildElement(kTocTabStop);
    // Only an explicit "left" counts as not right-aligned; a missing tab or another type reads as
    // right.
    return !tab || tab.AttributeValue(QStringLiteral("style:type")) != QLatin1String("left");
}

bool TTreeNodeTOCData::GetShowPageNumbers() const
{
    const vn::XmlNode entry = LevelElement(kTocTemplate, 1);
    // A missing level 1 template reads as page numbers shown, the same default a new source gets.
    return !entry || entry.ChildElement(kTocPageNumber);
}

bool TTreeNodeTOCData::GetLeader() const
{
    const vn::XmlNode tab = LevelElement(kTocTemplate, 1).ChildElement(kTocTabStop);
    // A missing tab reads as leader on, but a tab without a leader character reads as off.
    return !tab || !tab.AttributeValue(QStringLiteral("style:leader-char")).isEmpty();
}

bool TTreeNodeTOCData::GetUseIndexMarks() const
{
    return m_source && m_source.AttributeValue(QStringLiteral("text:use-index-marks")) == QLatin1String("true");
}

bool TTreeNodeTOCData::GetUseSourceStyles() const
{
    return m_source && m_source.AttributeValue(QStringLiteral("text:use-index-source-styles")) == QLatin1String("true");
}

void TTreeNodeTOCData::SetUseIndexMarks(bool on)
{
    m_source.SetAttribute(QStringLiteral("text:use-index-marks"), TocFlag(on));
}

void TTreeNodeTOCData::SetUseSourceStyles(bool on)
{
    m_source.SetAttribute(QStringLiteral("text:use-index-source-styles"), TocFlag(on));
}

void TTreeNodeTOCData::SetRightAlign(bool on)
{
    // A template without a tab gets one here, since the alignment has no other place to be stored.
    for (vn::XmlNode entry : m_source.ChildElements(kTocTemplate)) {
        vn::XmlNode tab = entry.ChildElement(kTocTabStop);
        if (!tab)
            tab = entry.AppendElement(kTocTabStop);
        tab.SetAttribute(QStringLiteral("style:type"), on ? QStringLiteral("right") : QStringLiteral("left"));
    }
}

void TTreeNodeTOCData::SetShowPageNumbers(bool on)
{
    for (vn::XmlNode entry : m_source.ChildElements(kTocTemplate)) {
        const vn::XmlNode number = entry.ChildElement(kTocPageNumber);
        // Acts only where the state differs, so a repeated call neither adds a second number nor
        // removes a missing one.
        if (on && !number)
            entry.AppendElement(kTocPageNumber);
        else if (!on && number)
            entry.RemoveChild(number);
    }
}

void TTreeNodeTOCData::SetLeader(bool on)
{
    for (vn::XmlNode entry : m_source.ChildElements(kTocTemplate)) {
        vn::XmlNode tab = entry.ChildElement(kTocTabStop);
        if (!tab)
            tab = entry.AppendElement(kTocTabStop);
        if (on)
            tab.SetAttribute(QStringLiteral("style:leader-char"), QStringLiteral("."));
        else
            tab.RemoveAttribute(QStringLiteral("style:leader-char"));
    }
}

QString TTreeNodeTOCData::GetEntryStyle(int level) const
{
    const vn::XmlNode entry = LevelElement(kTocTemplate, level);
    // Empty means that the level has no template; a template that names no style gives "Normal"
    // instead.
    if (!entry)
        return {};
    const QString style = entry.AttributeValue(QStringLiteral("text:style-name"));
    return style.isEmpty() ? QStringLiteral("Normal") : style;
}

void TTreeNodeTOCData::SetEntryStyle(int level, const QString& style)
{
    if (vn::XmlNode entry = LevelElement(kTocTemplate, level))
        entry.SetAttribute(QStringLiteral("text:style-name"), style);
}

QString TTreeNodeTOCData::GetSourceStyle(int level) const
{
    return LevelElement(kTocSourceStyles, level)
        .ChildElement(QStringLiteral("text:index-source-style"))
        .AttributeValue(QStringLiteral("text:style-name"));
}

void TTreeNodeTOCData::SetSourceStyle(int level, const QString& style)
{
    vn::XmlNode sources = LevelElement(kTocSourceStyles, level);
    // A level without a source-style list is ignored, while a list that lacks its inner element
    // gets one.
    if (!sources)
        return;
    vn::XmlNode source = sources.ChildElement(QStringLiteral("text:index-source-style"));
    if (!source)
        source = sources.AppendElement(QStringLiteral("text:index-source-style"));
    source.SetAttribute(QStringLiteral("text:style-name"), style);
}

void TTreeNodeTOCData::Compile(TPreCompileData& data)
{
    // Goes to the body itself, not to the current output parent, and no section element is built
    // for it; the style names are copied unmapped.
    if (m_toc)
        data.Body.AppendCopy(m_toc);
}

void TTreeNodeTOCData::RemapAddresses(ITkXmlAddressMapping& mapping, TTkXMLStyleManager*)
{
    // Only the node's conditions are remapped; the table definition is left alone and the style
    // manager is not used.
    RemapConditionAddresses(mapping);
}
