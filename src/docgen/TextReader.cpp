/*
 * Builds the content of a QTextDocument from an XML text in one recursive pass with a single
 * cursor. LoadRichTextFromDgd clears the document and runs the reader; Walk inserts the texts and
 * hands elements to ReadElement, which picks a reader by name and often comes back to Walk for the
 * children. Fields and section marks become single placeholder characters whose format carries
 * their data. The methods share the current character format, with at most one span open over it,
 * and flags that one element sets for a later one, so the order of calls matters.
 */
#include "docgen/TextReader.h"

#include "System/Base/MessageDialogs.h"
#include "System/Base/TextConvert.h"
#include "docgen/RichTextFormat.h"
#include "docgen/RichTextStyles.h"
#include "docgen/TkXmlAddressManager.h"
#include "docgen/TkXmlFieldFormatManager.h"
#include "docgen/TkXmlPictureManager.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/TextWriter.h"

#include <QTextBlock>
#include <QTextDocument>

using namespace vn::richtext;

namespace {

// Collects the direct text and CDATA children; text inside nested elements is not included.
QString TextReaderChildText(const vn::XmlNode& element)
{
    QString text;
    for (const vn::XmlNode& child : element.Children()) {
        if (child.Type() == vn::XmlNodeType::Text || child.Type() == vn::XmlNodeType::CData)
            text += child.Value();
    }
    return text;
}

// "4.233cm" in twips; a length in other units reads as 0.
int TextReaderCmTwips(const QString& text)
{
    if (!text.endsWith(QLatin1String("cm")))
        return 0;
    bool ok = false;
    // The number is read with a decimal point whatever the system's locale. "2.54cm" gives 2.54,
    // one inch, hence 1440 twips; "cm" alone or a malformed number gives 0.
    const double cm = text.left(text.size() - 2).toDouble(&ok);
    return ok ? CmToTwips(cm) : 0;
}

} // namespace

TTextReader::TTextReader(QTextDocument& document, const TLoadParam& params)
    : m_document(document), m_params(params), m_cursor(&document)
{
    m_cursor.movePosition(QTextCursor::End);
    // First of the ids that ReadSection hands out, counting up by one per section.
    m_nextPairId = NewSectionPairId(document);
}

void TTextReader::Read()
{
    // Spans and sections are walked recursively.
    vn::RequireNodeDepth(m_params.Node, QStringLiteral("TTextReader.Read: the node's text"));
    // The edit block makes the many insertions one change for the document, instead of a separate
    // update after each.
    m_cursor.beginEditBlock();
    Walk(m_params.Node, QString());
    m_cursor.endEditBlock();
}

// Called before content is inserted. A paragraph sets m_justCompleted when it ends, and the next
// content turns that into the lasting m_completedBefore. With both flags clear at the start, the
// first paragraph therefore sees m_completedBefore false and the second sees it true.
void TTextReader::MarkContent()
{
    if (m_justCompleted)
        m_completedBefore = true;
    m_justCompleted = false;
}

// Replaces an unknown style name by the default one, so that reading goes on. The message appears
// only if the caller asked for warnings and a dialog service exists.
QString TTextReader::CheckedStyleName(const QString& name) const
{
    if (m_params.StyleList->FindStyle(name))
        return name;
    if (m_params.WarnMissingStyles && GetMessageDialogs())
        GetMessageDialogs()->ShowPlainMessage(
            QStringLiteral("Style %1 not found. Select correct style package (.dts file)").arg(name));
    return m_params.StyleList->DefaultStyleName();
}

void TTextReader::Walk(const vn::XmlNode& element, const QString& styleName)
{
    for (const vn::XmlNode& child : element.Children()) {
        if (child.Type() == vn::XmlNodeType::Text || child.Type() == vn::XmlNodeType::CData) {
            MarkContent();
            // A text that consists of nothing but a form feed marks the current paragraph to start
            // on a new page and inserts nothing. A form feed among other characters is inserted
            // along with them.
            if (child.Value() == QLatin1String("\f")) {
                QTextBlockFormat block = m_cursor.blockFormat();
                block.setProperty(kPageBreakBefore, true);
                m_cursor.setBlockFormat(block);
                continue;
            }
            // The span's format is applied when text arrives, not when the span element begins, so
            // an empty span changes nothing.
            ApplySpan(styleName);
            InsertText(child.Value());
        } else if (child.IsElement()) {
            ReadElement(child, styleName);
        }
    }
}

void TTextReader::InsertText(const QString& text)
{
    // A line end inside a text stays a line break of the paragraph, never a new paragraph.
    QString line = text;
    // The pair must be replaced before the single characters; otherwise "a\r\nb" would get two
    // line breaks instead of one.
    line.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    line.replace(u'\n', QChar::LineSeparator).replace(u'\r', QChar::LineSeparator);
    m_cursor.insertText(line, m_format);
}

void TTextReader::ReadElement(const vn::XmlNode& element, const QString& styleName)
{
    const QString name = element.Name();
    // Preparation for elements that insert something into the line: they count as content and take
    // the current style. Bookmarks do neither, so a bookmark between paragraphs does not disturb
    // m_justCompleted.
    const auto content = [&]() {
        MarkContent();
        ApplySpan(styleName);
    };
    if (name == QLatin1String("text:p")) {
        if (!SkipsParagraph(element))
            ReadParagraph(element);
    } else if (name == QLatin1String("text:span")) {
        ReadSpan(element, styleName);
    } else if (name == QLatin1String("text:bookmark-start")) {
        ReadBookmarkStart(element);
    } else if (name == QLatin1String("addr-fld")) {
        content();
        ReadField(element);
    } else if (name == QLatin1String("sum-fld") || name == QLatin1String("tot-sum-fld")) {
        content();
        ReadSumField(element);
    } else if (name == QLatin1String("inc-fld")) {
        content();
        TEnumFieldObject field;
        // Of the series name just the first character is used.
        field.SetField(TextReaderChildText(element), element.AttributeValue(QStringLiteral("serie")).left(1),
                       StrToInt(element.AttributeValue(QStringLiteral("level"))));
        InsertObject(field);
    } else if (name == QLatin1String("text:toc-mark")) {
        content();
        TTOCFieldObject field;
        field.SetField(element.AttributeValue(QStringLiteral("text:string-value")),
                       StrToInt(element.AttributeValue(QStringLiteral("text:outline-level"))));
        InsertObject(field);
    } else if (name == QLatin1String("pageno-fld")) {
        content();
        TPageNumberObject field;
        field.SetField(element.AttributeValue(QStringLiteral("format")));
        InsertObject(field);
    } else if (name == QLatin1String("text:tab-stop") || name == QLatin1String("text:line-break")) {
        content();
        InsertText(name == QLatin1String("text:tab-stop") ? QStringLiteral("\t") : QString(QChar::LineSeparator));
    } else if (name == QLatin1String("draw:image")) {
        MarkContent();
        ReadImage(element);
    } else if (name == QLatin1String("sec")) {
        ReadSection(element, styleName);
    } else {
        // An unknown element is transparent: its children are read as if they stood in its place,
        // with the same style.
        Walk(element, styleName);
    }
}

// A paragraph is dropped in two cases: a matching bookmark start met earlier has set m_skipNext,
// which serves for one paragraph, or the paragraph itself begins with the bookmark to remove. In
// the second case its children are never walked, so ReadBookmarkStart does not see the bookmark
// and the following paragraph stays.
bool TTextReader::SkipsParagraph(const vn::XmlNode& paragraph)
{
    if (m_skipNext) {
        m_skipNext = false;
        return true;
    }
    if (m_params.BookmarkAction != baRemove)
        return false;
    const vn::XmlNode first = paragraph.FirstChild();
    return first && first.Name() == QLatin1String("text:bookmark-start")
           && first.AttributeValue(QStringLiteral("text:name")) == m_params.BookmarkName;
}

void TTextReader::ReadParagraph(const vn::XmlNode& paragraph)
{
    // Must precede the page break test below, which depends on m_completedBefore being up to date.
    MarkContent();
    const QString styleName = CheckedStyleName(paragraph.AttributeValue(QStringLiteral("text:style-name")));
    // The style may be one derived for this paragraph alone. The block records the named ancestor,
    // and what the derived style changes is laid over it as direct formatting.
    const QString baseName = CheckedStyleName(m_params.StyleList->GetNamedAncestor(styleName));
    // Set by ReadSection after a section's opening mark: the paragraph continues in the block of
    // that mark instead of starting another.
    if (m_reuse)
        m_reuse = false;
    else
        m_cursor.insertBlock();
    // Starts from an empty format, and setBlockFormat replaces the whole of it, so nothing
    // inherited from the previous block, such as its page break, stays.
    QTextBlockFormat block;
    block.setProperty(kStyleName, baseName);
    // Closes a span left open by text before this paragraph, so that the paragraph's own
    // difference is not laid on top of it.
    EndSpan();
    const auto* style = dynamic_cast<const TXMLParagraphStyle*>(m_params.StyleList->FindStyle(styleName));
    const auto* base = dynamic_cast<const TXMLParagraphStyle*>(m_params.StyleList->FindStyle(baseName));
    if (style && base && styleName != baseName) {
        ApplyRichTextParagraphStyle(*style, block);
        ApplySpanOver(*style, *base);
    }
    m_paragraphStyle = style ? style : base;
    // A style that starts a new page has no effect on the first paragraph, where it would leave an
    // empty page in front.
    if (m_paragraphStyle && m_paragraphStyle->GetBreakBefore() && m_completedBefore)
        block.setProperty(kPageBreakBefore, true);
    m_cursor.setBlockFormat(block);
    Walk(paragraph, styleName);
    EndSpan();
    // Set while the children were walked, if the bookmark was among them. The added paragraph is
    // empty and takes over the block format.
    if (m_addAfter) {
        m_cursor.insertBlock(m_cursor.blockFormat());
        m_addAfter = false;
    }
    // Tells a section that follows directly that it stands between paragraphs and not within one.
    m_justCompleted = true;
}

void TTextReader::ReadSpan(const vn::XmlNode& span, const QString& styleName)
{
    Q_UNUSED(styleName);
    // One earlier format is remembered, not a stack, so an outer span is closed before an inner
    // one begins. If span B holds "a", then span C with "b", then "c", the letters get B, C and B:
    // the text "c" reopens B through ApplySpan.
    EndSpan();
    const QString name = CheckedStyleName(span.AttributeValue(QStringLiteral("text:style-name")));
    Walk(span, name);
    EndSpan();
}

void TTextReader::ReadBookmarkStart(const vn::XmlNode& element)
{
    // Without a bookmark name in the parameters no bookmark matches, not even one without a name.
    if (m_params.BookmarkName.isEmpty() || element.AttributeValue(QStringLiteral("text:name")) != m_params.BookmarkName)
        return;
    if (m_params.BookmarkAction == baAddAfter)
        m_addAfter = true;
    else if (m_params.BookmarkAction == baRemove)
        m_skipNext = true;
    else if (m_params.BookmarkAction == baAddBefore)
        m_cursor.insertBlock(m_cursor.blockFormat());
}

void TTextReader::InsertObject(const TAbstractFieldObject& object, const QTextCharFormat& extra, int pairId)
{
    QTextCharFormat format = FieldObjectFormat(object, m_format, pairId);
    // Merged last, so the extra properties win over those of the object's format.
    format.merge(extra);
    m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

void TTextReader::ReadField(const vn::XmlNode& element)
{
    QTextCharFormat kept;
    std::unique_ptr<TXMLAddress> address;
    const QString addressRef = element.AttributeValue(QStringLiteral("addr-ref"));
    if (const TXMLAddress* listed = m_params.AddressList->FindByName(m_params.AddressList->MapReadName(addressRef))) {
        // The field takes ownership of its address, so it gets a copy and the list keeps its own.
        address = listed->Clone();
        address->KeptXml = listed->KeptXml;
    } else if (element.HasAttribute(QStringLiteral("addr-ref"))) {
        // A reference that is not in the list is kept as a property of the character, so the name
        // is not lost.
        kept.setProperty(kKeptAddressRef, addressRef);
    }
    QString format;
    if (element.HasAttribute(QStringLiteral("format-ref"))) {
        const QString formatRef = element.AttributeValue(QStringLiteral("format-ref"));
        // Known formats are passed on by their description; an unknown reference is kept by name,
        // like an unknown address.
        if (m_params.FormatList->FindFormat(formatRef))
            format = m_params.FormatList->GetFormatDescription(formatRef);
        else
            kept.setProperty(kKeptFormatRef, formatRef);
    }
    const bool label = element.AttributeValue(QStringLiteral("treat-as-label")) == QLatin1String("on");
    // The mere presence of the attribute makes it a user field, whatever its value.
    std::unique_ptr<TFieldObject> field = element.HasAttribute(QStringLiteral("user"))
                                              ? std::make_unique<TUserFieldObject>()
                                              : std::make_unique<TFieldObject>();
    field->SetField(TextReaderChildText(element), std::move(address), label, format);
    InsertObject(*field, kept);
}

void TTextReader::ReadSumField(const vn::XmlNode& element)
{
    QTextCharFormat kept;
    QString format;
    if (element.HasAttribute(QStringLiteral("format-ref"))) {
        const QString formatRef = element.AttributeValue(QStringLiteral("format-ref"));
        if (m_params.FormatList->FindFormat(formatRef))
            format = m_params.FormatList->GetFormatDescription(formatRef);
        else
            kept.setProperty(kKeptFormatRef, formatRef);
    }
    // Handed to the field apart from the address, so a sum whose reference cannot be resolved
    // still differs from one without a reference. Without a reference, "treat-as-label" is
    // ignored.
    const bool hasAddress = element.HasAttribute(QStringLiteral("addr-ref"));
    std::unique_ptr<TXMLAddress> address;
    if (hasAddress) {
        const QString addressRef = element.AttributeValue(QStringLiteral("addr-ref"));
        if (const TXMLAddress* listed = m_params.AddressList->FindByName(m_params.AddressList->MapReadName(addressRef)))
            address = listed->Clone();
        else
            kept.setProperty(kKeptAddressRef, addressRef);
    }
    const bool label = hasAddress && element.AttributeValue(QStringLiteral("treat-as-label")) == QLatin1String("on");
    TSumFieldObject field;
    field.SetField(element.Name() == QLatin1String("tot-sum-fld"), format, label, std::move(address), hasAddress);
    InsertObject(field, kept);
}

void TTextReader::ReadImage(const vn::XmlNode& element)
{
    if (!m_params.PictureList)
        return;
    // A picture whose path cannot be determined is left out and the text goes on.
    const QString file = m_params.PictureList->GetPicturePathFromHref(element);
    if (file.isEmpty())
        return;
    const int width = TextReaderCmTwips(element.AttributeValue(QStringLiteral("svg:width")));
    const int height = TextReaderCmTwips(element.AttributeValue(QStringLiteral("svg:height")));
    QTextImageFormat image;
    image.merge(m_format);
    image.setName(file);
    // On the screen a twip is a fifteenth of a pixel at 96 dots per inch.
    image.setWidth(width / 15.0);
    image.setHeight(height / 15.0);
    image.setProperty(kImageWidthTwips, width);
    image.setProperty(kImageHeightTwips, height);
    m_cursor.insertImage(image);
}

void TTextReader::ReadSection(const vn::XmlNode& element, const QString& styleName)
{
    // Must be read before MarkContent, which clears the flag.
    const bool block = m_justCompleted;
    MarkContent();
    const QString loop = m_params.AddressList->StoredNamesToDescriptions(element.AttributeValue(QStringLiteral("loop-addr-ref")));
    const QString condition = m_params.AddressList->StoredNamesToDescriptions(element.AttributeValue(QStringLiteral("condition")));
    const QString name = element.AttributeValue(QStringLiteral("description"));
    const bool anything = element.AttributeValue(QStringLiteral("anything-in-fields")) == QLatin1String("on");
    // Between paragraphs the opening mark gets a new block, and m_reuse lets the first paragraph
    // inside join it, so the mark stands at the start of that paragraph. Within a paragraph the
    // mark goes in at the cursor.
    if (block) {
        m_cursor.insertBlock();
        m_reuse = true;
    }
    // Taken before the children are walked: if an outer section gets 5, a section inside it gets
    // 6, and both marks of the outer one still carry 5.
    const int pairId = m_nextPairId++;
    TSectionObject marker;
    marker.SetField(anything, name, true, loop, condition);
    InsertObject(marker, {}, pairId);
    Walk(element, styleName);
    // The closing mark repeats the data of the opening one and differs in the third argument. It
    // lands where the content ended, so after the last paragraph's text and not in a block of its
    // own.
    marker.SetField(anything, name, false, loop, condition);
    InsertObject(marker, {}, pairId);
}

void TTextReader::ApplySpan(const QString& styleName)
{
    // Nothing to do while a span is open, before the first paragraph style is known, or when the
    // text has the paragraph's own style.
    if (m_spanPending || !m_paragraphStyle || styleName == m_paragraphStyle->Name())
        return;
    const auto* style = dynamic_cast<const TXMLFontStyle*>(m_params.StyleList->FindStyle(styleName));
    if (style)
        ApplySpanOver(*style, *m_paragraphStyle);
}

void TTextReader::ApplySpanOver(const TXMLFontStyle& style, const TXMLParagraphStyle& paragraph)
{
    QTextCharFormat format = m_format;
    // The remembered format is what EndSpan restores. The style is tried on a copy, so when it
    // changes nothing m_format stays as it is and no span counts as open.
    m_formatBeforeSpan = m_format;
    if (ApplyRichTextTextStyle(style, paragraph, format)) {
        m_format = format;
        m_spanPending = true;
    }
}

void TTextReader::EndSpan()
{
    // Makes extra calls harmless; without it, a call with no open span would bring back an
    // outdated format.
    if (!m_spanPending)
        return;
    m_format = m_formatBeforeSpan;
    m_spanPending = false;
}

void LoadRichTextFromDgd(QTextDocument& document, const TTextReader::TLoadParam& params)
{
    document.clear();
    // An empty node first gets a paragraph in the default style, so the document has a styled
    // paragraph to start with. This must happen before Read walks the node.
    if (!params.Node.FirstChild())
        TTextWriter::AddTextParagraph(params.Node, params.StyleList->DefaultStyleName(), QString());
    TTextReader reader(document, params);
    reader.Read();
}
