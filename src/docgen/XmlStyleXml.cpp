// The XML form of character and paragraph styles: a "style:style" element with its
// "style:properties", holding only the properties the style sets itself.

#include "docgen/StyleLengths.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/XmlStyle.h"

#include "System/Base/TextConvert.h"
#include "platform/FormatSettings.h"

using vn::docgen::CmText;
using vn::docgen::ReadWholeMm;

namespace {

// Turns character and paragraph styles into XML elements and reads their properties back. For
// writing, WriteXML creates the element with its name and links, then hands a properties child to
// the virtual WriteXMLProperties; reading goes from ReadXMLElement to the virtual
// ReadXMLProperties, and in both directions the paragraph class runs the character part first. The
// local flags join the two sides: writing consults them so that inherited values stay out of the
// XML, and reading sets them. Reading stores values directly in the fields without the setters, so
// a value equal to the parent's still becomes local. It also stores only the parent's name, so the
// link to the parent object has to be made separately.
QString DefaultStyleNameOf(const TXMLStyle& style)
{
    // An unbound style has no manager to ask, hence the null check.
    return style.Manager() ? style.Manager()->DefaultStyleName() : QString();
}

// The index is the stored alignment value, for example 2 for "center". Both the writer and the
// reader rely on this order, so reordering the entries would change the meaning of stored
// alignments.
const char* const kAlignments[] = {"start", "end", "center", "justify"};

} // namespace

// ---- character styles -------------------------------------------------------------------------

void TXMLFontStyle::ReadXMLElement(const vn::XmlNode& element, const QString& elementName)
{
    // Child elements of other names are ignored. Paragraph styles use this method too; the virtual
    // call takes them to their own ReadXMLProperties.
    if (elementName == QLatin1String("style:properties"))
        ReadXMLProperties(element);
}

void TXMLFontStyle::WriteXML(vn::XmlNode parent, bool) const
{
    // The parent attribute below depends on the linked parent object, not on ParentName alone, so
    // a style whose parent is not yet resolved is written without it.
    vn::XmlNode element = parent.AppendElement(QStringLiteral("style:style"));
    element.SetAttribute(QStringLiteral("style:name"), Name());
    element.SetAttribute(QStringLiteral("style:family"), QStringLiteral("text"));
    // A character style below the default paragraph style stands on its own in the text.
    if (Parent() && !SameStyleName(Parent()->Name(), DefaultStyleNameOf(*this)))
        element.SetAttribute(QStringLiteral("style:parent-style-name"), ParentName());
    // The properties element is appended even when no flag is set, in which case it stays empty.
    WriteXMLProperties(element.AppendElement(QStringLiteral("style:properties")));
}

void TXMLFontStyle::WriteXMLProperties(vn::XmlNode properties) const
{
    // With the flag set, the style's own field is the effective value, so the fields are read
    // directly instead of through the inheriting getters.
    const auto local = [this](TFontProperty property) { return m_localFlags.Contains(property); };
    const auto set = [&properties](const char* name, const QString& value) {
        properties.SetAttribute(QLatin1String(name), value);
    };
    if (local(fpFontName)) {
        set("style:font-style-name", m_fontName);
        set("style:font-family-generic", QStringLiteral("roman"));
        set("style:font-pitch", QStringLiteral("variable"));
    }
    if (local(fpFontSize))
        set("fo:font-size", QString::number(m_fontSize));
    if (local(fpBold))
        set("fo:font-weight", m_bold ? QStringLiteral("bold") : QStringLiteral("normal"));
    if (local(fpItalic))
        set("fo:font-style", m_italic ? QStringLiteral("italic") : QStringLiteral("normal"));
    // Underline and its kind share one attribute, governed by the fpUnderline flag. Kinds other
    // than 2 are written as "single", so an underline of kind 0 comes back as kind 1.
    if (local(fpUnderline))
        set("style:text-underline", !m_underline           ? QStringLiteral("none")
                                    : m_underlineKind == 2 ? QStringLiteral("double")
                                                           : QStringLiteral("single"));
    if (local(fpStrikeOut))
        set("style:text-crossign-out", m_strikeOut ? QStringLiteral("single-line") : QStringLiteral("none"));
    if (local(fpTextColor))
        set("fo:color", QString::number(m_textColor));
    if (local(fpBackgroundColor))
        set("style:text-background-color", QString::number(m_backgroundColor));
    // Only the sign of the position survives: -5 is written as "sub", which reads back as -10.
    if (local(fpPosition))
        set("style:text-position", m_position < 0   ? QStringLiteral("sub")
                                   : m_position == 0 ? QStringLiteral("0")
                                                     : QStringLiteral("super"));
}

void TXMLFontStyle::ReadXMLProperties(const vn::XmlNode& properties)
{
    // Without the attribute the style keeps the parent name it already has. Parent() does not
    // change here.
    if (properties.HasAttribute(QStringLiteral("style:parent-style-name")))
        SetParentName(properties.AttributeValue(QStringLiteral("style:parent-style-name")));
    // The flags are rebuilt from the attributes found, so a character property set before this
    // call but absent from the element is inherited again. Its old field value remains but no
    // longer counts.
    m_localFlags = {};
    // An attribute counts when it is there with a text.
    const auto read = [&](TFontProperty property, const char* name, const auto& apply) {
        const QString text = properties.AttributeValue(QLatin1String(name));
        if (text.isEmpty())
            return;
        m_localFlags.Include(property);
        apply(text);
    };
    read(fpFontName, "style:font-style-name", [this](const QString& t) { m_fontName = t; });
    read(fpFontSize, "fo:font-size", [this](const QString& t) { m_fontSize = StrToInt(t); });
    // Text other than "bold" gives false, yet still makes the property local, which is how
    // "normal" overrides a bold parent.
    read(fpBold, "fo:font-weight", [this](const QString& t) { m_bold = t == QLatin1String("bold"); });
    read(fpItalic, "fo:font-style", [this](const QString& t) { m_italic = t == QLatin1String("italic"); });
    read(fpUnderline, "style:text-underline", [this](const QString& t) {
        // One attribute supplies two properties, so the kind must be made local along with the
        // underline. A word other than the three below means underlined and leaves the kind as it
        // was.
        m_localFlags.Include(fpUnderlineKind);
        m_underline = t != QLatin1String("none");
        if (t == QLatin1String("none"))
            m_underlineKind = 0;
        else if (t == QLatin1String("single"))
            m_underlineKind = 1;
        else if (t == QLatin1String("double"))
            m_underlineKind = 2;
    });
    read(fpStrikeOut, "style:text-crossign-out",
         [this](const QString& t) { m_strikeOut = t == QLatin1String("single-line"); });
    read(fpTextColor, "fo:color", [this](const QString& t) { m_textColor = StrToInt(t); });
    read(fpBackgroundColor, "style:text-background-color",
         [this](const QString& t) { m_backgroundColor = StrToInt(t); });
    read(fpPosition, "style:text-position", [this](const QString& t) {
        // Text that is neither word is converted as a number, which covers the "0" the writer
        // produces for a normal position.
        m_position = t == QLatin1String("sub") ? -10 : t == QLatin1String("super") ? 10 : StrToInt(t);
    });
}

// ---- paragraph styles -------------------------------------------------------------------------

void TXMLParagraphStyle::WriteXML(vn::XmlNode parent, bool defaultStyle) const
{
    // Both branches set this node, and everything after them is added to it. In the default-style
    // case that is the style:default-style element, not the named one beside it.
    vn::XmlNode element;
    if (defaultStyle && SameStyleName(Name(), DefaultStyleNameOf(*this))) {
        // Office styles: the default style carries the properties, and a named style of the
        // same name lets paragraphs refer to it.
        element = parent.AppendElement(QStringLiteral("style:default-style"));
        vn::XmlNode named = parent.AppendElement(QStringLiteral("style:style"));
        named.SetAttribute(QStringLiteral("style:name"), Name());
        named.SetAttribute(QStringLiteral("style:next-style-name"), Name());
        named.SetAttribute(QStringLiteral("style:family"), QStringLiteral("paragraph"));
    } else {
        element = parent.AppendElement(QStringLiteral("style:style"));
        element.SetAttribute(QStringLiteral("style:name"), Name());
        // Unlike a character style, a paragraph style writes the parent's name even if the parent
        // is not linked.
        element.SetAttribute(QStringLiteral("style:parent-style-name"), ParentName());
    }
    const TXMLParagraphStyle* parentStyle = ParentParagraph();
    // The next style is left out only when the direct parent has the same one: if parent and child
    // both continue with "Body", the child does not repeat it. Without a parent it is written
    // whenever it is set.
    if (!m_nextStyleName.isEmpty() &&
        (!Parent() || !parentStyle || parentStyle->m_nextStyleName != m_nextStyleName))
        element.SetAttribute(QStringLiteral("style:next-style-name"), m_nextStyleName);
    element.SetAttribute(QStringLiteral("style:family"), QStringLiteral("paragraph"));
    if (!MasterPageName().isEmpty())
        element.SetAttribute(QStringLiteral("style:master-page-name"), MasterPageName());
    WriteXMLProperties(element.AppendElement(QStringLiteral("style:properties")));
}

void TXMLParagraphStyle::WriteXMLProperties(vn::XmlNode properties) const
{
    TXMLFontStyle::WriteXMLProperties(properties);
    WriteParagraphAttributes(properties);
}

void TXMLParagraphStyle::WriteParagraphAttributes(vn::XmlNode properties) const
{
    const auto local = [this](TParagraphProperty property) { return m_paragraphFlags.Contains(property); };
    const auto set = [&properties](const char* name, const QString& value) {
        properties.SetAttribute(QLatin1String(name), value);
    };
    // The range check keeps the index inside the four-entry table; an alignment of 7 is written as
    // "start".
    if (local(ppAlignment))
        set("fo:text-align", QLatin1String(kAlignments[m_alignment >= 0 && m_alignment <= 3 ? m_alignment : 0]));
    if (local(ppFirstLineIndent))
        set("fo:text-indent", CmText(m_firstLineIndent));
    if (local(ppMarginLeft))
        set("fo:margin-left", CmText(m_marginLeft));
    if (local(ppMarginRight))
        set("fo:margin-right", CmText(m_marginRight));
    if (local(ppMarginTop))
        set("fo:margin-top", CmText(m_marginTop));
    if (local(ppMarginBottom))
        set("fo:margin-bottom", CmText(m_marginBottom));
    // Kind and value share one attribute, so either flag is enough to write it. The kind decides
    // the text, and the value is used only for lsExact.
    if (local(ppLineSpacing) || local(ppLineSpacingValue)) {
        switch (m_lineSpacing) {
        case lsSingle: set("fo:line-height", QStringLiteral("100%")); break;
        case lsOneAndHalf: set("fo:line-height", QStringLiteral("150%")); break;
        case lsDouble: set("fo:line-height", QStringLiteral("200%")); break;
        case lsExact: set("fo:line-height", CmText(m_lineSpacingValue)); break;
        default:
            // By this point the style element and the attributes set earlier are already in the
            // tree, and the exception does not remove them.
            throw Exception(QStringLiteral("TXMLParagraphStyle.WriteXMLProperties: Unsupported line spacing."));
        }
    }
    // A false value writes nothing for this and the next two properties, because the reader takes
    // a missing attribute as false.
    if (local(ppBreakBefore) && m_breakBefore)
        set("fo:break-before", QStringLiteral("page"));
    if (local(ppKeepWithNext) && m_keepWithNext)
        set("fo:keep-with-next", QStringLiteral("true"));
    if (local(ppBreakInside) && m_breakInside)
        set("fo:break-inside", QStringLiteral("avoid"));
    // A local but empty list writes no element; reading such an element yields an empty local list
    // again.
    if (local(ppTabs) && !m_tabs.empty()) {
        static const char* const kTabTypes[] = {"left", "right", "center", "char"};
        vn::XmlNode stops = properties.AppendElement(QStringLiteral("style:tab-stops"));
        for (const TXMLTabInfo& tab : m_tabs) {
            vn::XmlNode stop = stops.AppendElement(QStringLiteral("style:tab-stop"));
            stop.SetAttribute(QStringLiteral("style:position"), CmText(tab.Position));
            // Kinds count from 1 and the table from 0, so kind 2 uses index 1, "right". A kind
            // outside 1 to 4 is written as "left".
            const int type = tab.Kind >= 1 && tab.Kind <= 4 ? tab.Kind - 1 : 0;
            stop.SetAttribute(QStringLiteral("style:type"), QLatin1String(kTabTypes[type]));
            // The separator is the one in the format settings at the time of writing. The reader
            // keeps only the kind, not this character.
            if (tab.Kind == 4)
                stop.SetAttribute(QStringLiteral("style:char"),
                                  QString(vn::FormatSettings::Current().DecimalSeparator));
        }
    }
}

void TXMLParagraphStyle::ReadXMLProperties(const vn::XmlNode& properties)
{
    TXMLFontStyle::ReadXMLProperties(properties);
    ReadParagraphAttributes(properties);
    ReadTabStops(properties);
}

void TXMLParagraphStyle::ReadParagraphAttributes(const vn::XmlNode& properties)
{
    const auto text = [&properties](const char* name) { return properties.AttributeValue(QLatin1String(name)); };
    const QString align = text("fo:text-align");
    if (!align.isEmpty()) {
        // The flag is set before the word is looked up, so a word outside the table makes the
        // alignment local with the value the field already had.
        m_paragraphFlags.Include(ppAlignment);
        for (int i = 0; i < 4; ++i) {
            if (align == QLatin1String(kAlignments[i]))
                m_alignment = i;
        }
    }
    // The field is passed by reference so that one helper serves all five lengths. A missing
    // length leaves both field and flag untouched.
    const auto length = [&](TParagraphProperty property, const char* name, int& value) {
        const QString t = text(name);
        if (t.isEmpty())
            return;
        m_paragraphFlags.Include(property);
        value = ReadWholeMm(t);
    };
    length(ppFirstLineIndent, "fo:text-indent", m_firstLineIndent);
    length(ppMarginLeft, "fo:margin-left", m_marginLeft);
    length(ppMarginRight, "fo:margin-right", m_marginRight);
    length(ppMarginTop, "fo:margin-top", m_marginTop);
    length(ppMarginBottom, "fo:margin-bottom", m_marginBottom);
    const QString height = text("fo:line-height");
    if (height.contains(u'%')) {
        // The percent sign is removed from a copy because remove changes the string in place.
        // "150%" gives 150 and so lsOneAndHalf; a percentage without a kind of its own, such as
        // 120%, becomes lsSingle.
        const int percent = StrToInt(QString(height).remove(u'%'));
        m_lineSpacing = percent == 150 ? lsOneAndHalf : percent == 200 ? lsDouble : lsSingle;
        m_paragraphFlags.Include(ppLineSpacing);
    } else if (!height.isEmpty()) {
        // A height without a percent sign is an exact length that supplies both kind and value, so
        // both flags are set.
        m_lineSpacing = lsExact;
        m_lineSpacingValue = ReadWholeMm(height);
        m_paragraphFlags.Include(ppLineSpacing);
        m_paragraphFlags.Include(ppLineSpacingValue);
    }
    // Present or not, these are the style's own: a missing page break is no page break.
    m_breakBefore = properties.HasAttribute(QStringLiteral("fo:break-before"));
    m_keepWithNext = properties.HasAttribute(QStringLiteral("fo:keep-with-next"));
    m_breakInside = properties.HasAttribute(QStringLiteral("fo:break-inside"));
    m_paragraphFlags.Include(ppBreakBefore);
    m_paragraphFlags.Include(ppKeepWithNext);
    m_paragraphFlags.Include(ppBreakInside);
}

void TXMLParagraphStyle::ReadTabStops(const vn::XmlNode& properties)
{
    // Stops are appended one by one below, so without clearing, a second read would add to the old
    // list.
    m_tabs.clear();
    const auto readStop = [this](const vn::XmlNode& stop) {
        TXMLTabInfo tab;
        tab.Position = ReadWholeMm(stop.AttributeValue(QStringLiteral("style:position")));
        const QString type = stop.AttributeValue(QStringLiteral("style:type"));
        // The reverse of the writer's table; a type that is not one of these three words counts as
        // left, kind 1.
        tab.Kind = type == QLatin1String("right") ? 2 : type == QLatin1String("center") ? 3
                 : type == QLatin1String("char")  ? 4 : 1;
        m_tabs.push_back(tab);
    };
    // Stops are accepted directly under the properties as well as inside a style:tab-stops
    // container, the form the writer produces. Document order is kept.
    for (const vn::XmlNode& child : properties.ChildElements()) {
        if (child.Name() == QLatin1String("style:tab-stop"))
            readStop(child);
        else if (child.Name() == QLatin1String("style:tab-stops")) {
            for (const vn::XmlNode& stop : child.ChildElements(QStringLiteral("style:tab-stop")))
                readStop(stop);
        }
    }
    // Set even when no stop was found, so that the empty list hides the tabs of an ancestor.
    m_paragraphFlags.Include(ppTabs);
}
