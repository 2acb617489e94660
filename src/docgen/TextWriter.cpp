/*
 * Walks a rich text document block by block and builds the matching XML tree under the target
 * node. Each block opens a paragraph element, its fragments become runs, field objects, images or
 * section markers inside it, and the start of the next block or the end of the walk closes it. Two
 * insertion points steer where output lands: one for whole paragraphs and one for content inside
 * the current paragraph; sections redirect them and a stack brings them back. Styles, addresses,
 * formats and pictures are registered in the caller's lists while the text is written, so those
 * lists are complete only after the walk.
 */
#include "docgen/TextWriter.h"

#include "docgen/BookmarkManager.h"
#include "docgen/RichTextFormat.h"
#include "docgen/TkXmlAddressManager.h"
#include "docgen/TkXmlFieldFormatManager.h"
#include "docgen/TkXmlPictureManager.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/RichTextSections.h"
#include "docgen/RichTextStyles.h"

#include <QFileInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace vn::richtext;

TTextWriter::TTextWriter(const TSaveParam& params, std::set<int> paragraphSections)
    : m_params(params), m_paragraphSections(std::move(paragraphSections)), m_blockContainer(params.Node)
{
}

TTextWriter::~TTextWriter() = default;

// Works without any writer state: no section, bookmark or automatic style is involved, and the
// style name is written as given, without a lookup in a style list.
void TTextWriter::AddTextParagraph(vn::XmlNode container, const QString& styleName, const QString& text)
{
    vn::XmlNode paragraph = container.AppendElement(QStringLiteral("text:p"));
    paragraph.SetAttribute(QStringLiteral("text:style-name"), styleName);
    AppendRichTextRun(paragraph, text);
}

void TTextWriter::Write(const QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        StartParagraph(block);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // Equal objects next to each other share a fragment; each is written.
            if (IsFieldObject(format) || format.isImageFormat()) {
                // Each object takes one character, so the fragment length is the number of equal
                // objects: two identical images side by side give a length of 2 and two elements.
                for (int i = 0; i < fragment.length(); ++i)
                    format.isImageFormat() ? WriteImage(format) : WriteObject(format);
            } else {
                AppendRun(fragment.text(), format);
            }
        }
    }
    // No further block follows to close the last paragraph, so its bookmark end has to be written
    // here.
    EndParagraph();
}

// Falls back to the default style when the block's name is unknown or belongs to a style that is
// not a paragraph style. If the default is no paragraph style either, the default name is still
// returned but named stays null, and the paragraph is then written without local paragraph or run
// styles.
QString TTextWriter::ParagraphStyleName(const QTextBlock& block, const TXMLParagraphStyle*& named) const
{
    QString name = block.blockFormat().stringProperty(kStyleName);
    named = dynamic_cast<const TXMLParagraphStyle*>(m_params.StyleList->FindStyle(name));
    if (!named) {
        name = m_params.StyleList->DefaultStyleName();
        named = dynamic_cast<const TXMLParagraphStyle*>(m_params.StyleList->FindStyle(name));
    }
    return named ? named->Name() : name;
}

// The order matters: the previous paragraph is closed first, then the sections that begin in this
// block are opened, and only then is the paragraph element appended, so that it lands inside those
// sections and not before them.
void TTextWriter::StartParagraph(const QTextBlock& block)
{
    EndParagraph();
    QString styleName = ParagraphStyleName(block, m_namedStyle);
    std::unique_ptr<TXMLParagraphStyle> local;
    if (m_namedStyle)
        local = RichTextLocalParagraphStyle(block.blockFormat(), *m_namedStyle, *m_params.StyleList);
    OpenParagraphSections(block);
    // An automatic style is needed only when the block differs from its named style. An equal
    // style already in the list is reused, so many paragraphs with the same deviation share one
    // entry.
    if (local && !local->ParagraphFlags().IsEmpty()) {
        const QString equal = m_params.StyleList->FindEqualStyle(*local);
        styleName = equal.isEmpty() ? m_params.StyleList->AddStyle(QString(), std::move(local)) : equal;
    }
    m_paragraph = m_blockContainer.AppendElement(QStringLiteral("text:p"));
    m_paragraph.SetAttribute(QStringLiteral("text:style-name"), styleName);
    m_inline = m_paragraph;
    // Outside cells each paragraph gets its own bookmark from the list, kept open until
    // EndParagraph. In cell mode the one table bookmark is written into each paragraph with the
    // cell's row and column instead.
    if (!m_params.CellMode && m_params.BookmarkList) {
        m_openBookmark = m_params.BookmarkList->AddBookmarkAt(m_paragraph, m_params.BookmarkNodeId, m_params.BookmarkStream);
        AttachLineAction(m_openBookmark, QStringLiteral("AEL"), QStringLiteral("1"));
        AttachLineAction(m_openBookmark, QStringLiteral("AEL"), QStringLiteral("0"));
    } else if (m_params.CellMode && m_params.TableBookmark) {
        WriteBookmarkStart(*m_params.TableBookmark, m_params.CellRow, m_params.CellColumn, false, m_paragraph,
                           m_params.CellHeader);
    }
}

// An action name that the manager can't create is skipped silently, and the bookmark stays without
// it.
void TTextWriter::AttachLineAction(TBookmark* bookmark, const QString& name, const QString& params)
{
    auto action = TBookmarkManager::CreateAction(name, bookmark);
    if (!action)
        return;
    action->SetParams(params);
    bookmark->AddAction(std::move(action));
}

// Runs once per paragraph: a paragraph that a section's closing marker ended is not ended again
// when the next one starts, so a table cell gets one bookmark end per paragraph.
void TTextWriter::EndParagraph()
{
    if (!m_paragraph)
        return;
    if (m_openBookmark) {
        // A paragraph whose sole child is the bookmark start has no content and gets the extra REL
        // action. The test counts children, so it has to run before WriteEnd is handed the
        // paragraph.
        const std::vector<vn::XmlNode> children = m_paragraph.Children();
        if (children.size() == 1 && children.front().Name() == QLatin1String("text:bookmark-start"))
            AttachLineAction(m_openBookmark, QStringLiteral("REL"), QString());
        m_openBookmark->WriteEnd(m_paragraph);
        m_openBookmark = nullptr;
    } else if (m_params.CellMode && m_params.TableBookmark) {
        WriteBookmarkEnd(*m_params.TableBookmark, m_params.CellRow, m_params.CellColumn, m_paragraph,
                         m_params.CellHeader);
    }
    // Both handles become null together. Until the next StartParagraph, runs, fields and images
    // find no insertion point and are skipped, and a second EndParagraph returns at once.
    m_paragraph = vn::XmlNode();
    m_inline = vn::XmlNode();
}

// Looks ahead through the block's fragments for markers of sections that span whole paragraphs,
// before the paragraph element exists. Text and other objects are passed over. Several such
// openings in one block nest, each new section element becoming the container of the next.
void TTextWriter::OpenParagraphSections(const QTextBlock& block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (!format.hasProperty(kSectionPairId))
            continue;
        const auto object = FieldObjectOf(format);
        const auto* section = dynamic_cast<const TSectionObject*>(object.get());
        if (!section)
            continue;
        // The first closing marker, or the first opening of a section that lies within a
        // paragraph, ends the search. Those markers are left to WriteSection, which handles them
        // in their place among the runs.
        if (!section->Opening() || !m_paragraphSections.count(format.intProperty(kSectionPairId)))
            return;
        vn::XmlNode sec = AppendSection(m_blockContainer, *section);
        // The container is saved before it is replaced; the true flag tells the closing marker to
        // restore the paragraph level and not the inline one.
        m_saved.push_back({m_blockContainer, true});
        m_blockContainer = sec;
    }
}

// Returns where a run or field belongs: the current insertion point itself if the format adds
// nothing to the paragraph's named style, otherwise a new span with an equal listed style or a
// newly added one. Each call that needs a span appends one, so call it only when something will be
// put inside.
vn::XmlNode TTextWriter::RunContainer(const QTextCharFormat& format)
{
    if (!m_namedStyle)
        return m_inline;
    std::unique_ptr<TXMLFontStyle> style = RichTextLocalTextStyle(format, *m_namedStyle);
    if (!style)
        return m_inline;
    QString name = m_params.StyleList->FindEqualStyle(*style);
    if (name.isEmpty())
        name = m_params.StyleList->AddStyle(QString(), std::move(style));
    vn::XmlNode span = m_inline.AppendElement(QStringLiteral("text:span"));
    span.SetAttribute(QStringLiteral("text:style-name"), name);
    return span;
}

void TTextWriter::AppendRun(const QString& text, const QTextCharFormat& format)
{
    if (!m_inline || text.isEmpty())
        return;
    AppendRichTextRun(RunContainer(format), text);
}

// Section markers are passed on even when no paragraph is open, since a closing marker must still
// take its entry off the stack. Other fields need an insertion point.
void TTextWriter::WriteObject(const QTextCharFormat& format)
{
    const auto object = FieldObjectOf(format);
    if (dynamic_cast<const TSectionObject*>(object.get()))
        WriteSection(*object, format.intProperty(kSectionPairId));
    else if (m_inline)
        WriteField(*object, format);
}

void TTextWriter::WriteField(const TAbstractFieldObject& object, const QTextCharFormat& format)
{
    // A format known by its description is looked up for its current name. Without a description,
    // the reference kept in the character format is written back unchanged, so it survives a load
    // and save.
    const auto formatRef = [&](const QString& description, vn::XmlNode element) {
        if (!description.isEmpty())
            element.SetAttribute(QStringLiteral("format-ref"), m_params.FormatList->GetFormatNameFor(description));
        else if (format.hasProperty(kKeptFormatRef))
            element.SetAttribute(QStringLiteral("format-ref"), format.stringProperty(kKeptFormatRef));
    };
    // Same scheme for addresses: a resolved address gets its name from the list, which may add it,
    // and an unresolved one keeps the reference stored in the character format.
    const auto addressRef = [&](const TXMLAddress* address, vn::XmlNode element) {
        if (address)
            element.SetAttribute(QStringLiteral("addr-ref"), m_params.AddressList->GetAddressName(*address));
        else if (format.hasProperty(kKeptAddressRef))
            element.SetAttribute(QStringLiteral("addr-ref"), format.stringProperty(kKeptAddressRef));
    };
    if (const auto* sum = dynamic_cast<const TSumFieldObject*>(&object)) {
        // Tested before RunContainer is called, so a sum field that is left out leaves no empty
        // span behind.
        if (m_params.SumRef.isEmpty())
            return;
        vn::XmlNode element = RunContainer(format).AppendElement(sum->Total() ? QStringLiteral("tot-sum-fld")
                                                                               : QStringLiteral("sum-fld"));
        element.SetAttribute(QStringLiteral("sum-ref"), m_params.SumRef);
        formatRef(sum->Format(), element);
        // A sum field with neither an address nor a kept reference gets no label attribute, even
        // if the object is marked as a label.
        if (sum->HasAddress() || format.hasProperty(kKeptAddressRef)) {
            if (sum->TreatAsLabel())
                element.SetAttribute(QStringLiteral("treat-as-label"), QStringLiteral("on"));
            addressRef(sum->Address(), element);
        }
        return;
    }
    vn::XmlNode container = RunContainer(format);
    if (const auto* field = dynamic_cast<const TFieldObject*>(&object)) {
        vn::XmlNode element = container.AppendElement(QStringLiteral("addr-fld"));
        addressRef(field->Address(), element);
        formatRef(field->Format(), element);
        if (field->TreatAsLabel())
            element.SetAttribute(QStringLiteral("treat-as-label"), QStringLiteral("on"));
        // A user field is written as an ordinary address field and differs by this attribute
        // alone.
        if (dynamic_cast<const TUserFieldObject*>(field))
            element.SetAttribute(QStringLiteral("user"), QStringLiteral("true"));
        element.AppendText(field->DisplayText());
    } else if (const auto* numbering = dynamic_cast<const TEnumFieldObject*>(&object)) {
        vn::XmlNode element = container.AppendElement(QStringLiteral("inc-fld"));
        element.SetAttribute(QStringLiteral("serie"), numbering->Series());
        element.SetAttribute(QStringLiteral("level"), QString::number(numbering->Level()));
        element.AppendText(numbering->DisplayText());
    } else if (const auto* toc = dynamic_cast<const TTOCFieldObject*>(&object)) {
        vn::XmlNode element = container.AppendElement(QStringLiteral("text:toc-mark"));
        element.SetAttribute(QStringLiteral("text:string-value"), toc->EntryText());
        element.SetAttribute(QStringLiteral("text:outline-level"), QString::number(toc->Level()));
    } else if (const auto* page = dynamic_cast<const TPageNumberObject*>(&object)) {
        container.AppendElement(QStringLiteral("pageno-fld")).SetAttribute(QStringLiteral("format"), page->Format());
    }
}

void TTextWriter::WriteImage(const QTextCharFormat& format)
{
    if (!m_inline || !m_params.PictureList)
        return;
    const QString file = format.toImageFormat().name();
    QString name = QFileInfo(file).completeBaseName();
    // A picture of the node's own folder is stored already; anything else is taken in.
    const QFileInfo own(m_params.PictureList->GetPicturePath(name));
    // The base name alone does not prove that the picture is stored, as another folder may hold a
    // file of the same name. Both paths must denote the same existing file; otherwise AddPicture
    // takes it in and its returned name replaces the base name.
    if (!(own.exists() && own == QFileInfo(file))) {
        double widthMm = 0;
        double heightMm = 0;
        name = m_params.PictureList->AddPicture(file, widthMm, heightMm);
    }
    // No name means the picture could not be taken in, and the image is left out of the paragraph.
    if (name.isEmpty())
        return;
    // The size comes from the character format in twips, 1440 to the inch, not from the
    // millimetres AddPicture reports: 1440 twips become "2.540cm".
    const auto cm = [](int twips) { return QString::number(TwipsToCm(twips), 'f', 3) + QStringLiteral("cm"); };
    vn::XmlNode image = m_inline.AppendElement(QStringLiteral("draw:image"));
    image.SetAttribute(QStringLiteral("draw:style-name"), QString());
    image.SetAttribute(QStringLiteral("draw:name"), name);
    image.SetAttribute(QStringLiteral("text:anchor-type"), QStringLiteral("as-char"));
    image.SetAttribute(QStringLiteral("svg:width"), cm(format.intProperty(kImageWidthTwips)));
    image.SetAttribute(QStringLiteral("svg:height"), cm(format.intProperty(kImageHeightTwips)));
    image.SetAttribute(QStringLiteral("xlink:href"), QStringLiteral("#Pictures/") + name + QStringLiteral(".jpg"));
    image.SetAttribute(QStringLiteral("xlink:type"), QStringLiteral("simple"));
    image.SetAttribute(QStringLiteral("xlink:show"), QStringLiteral("embed"));
    image.SetAttribute(QStringLiteral("xlink:actuate"), QStringLiteral("onLoad"));
}

// The object must be a section object, as the cast is unchecked; both callers have tested this.
// Loop, condition and name may hold addresses in braces, which are turned into bracketed names and
// listed in the address list on the way.
vn::XmlNode TTextWriter::AppendSection(vn::XmlNode parent, const TAbstractFieldObject& object)
{
    const auto& section = static_cast<const TSectionObject&>(object);
    vn::XmlNode sec = parent.AppendElement(QStringLiteral("sec"));
    sec.SetAttribute(QStringLiteral("loop-addr-ref"), m_params.AddressList->DescriptionsToNames(section.Loop()));
    sec.SetAttribute(QStringLiteral("condition"), m_params.AddressList->DescriptionsToNames(section.Condition()));
    sec.SetAttribute(QStringLiteral("description"), m_params.AddressList->DescriptionsToNames(section.Name()));
    if (section.AnythingInFields())
        sec.SetAttribute(QStringLiteral("anything-in-fields"), QStringLiteral("on"));
    return sec;
}

void TTextWriter::WriteSection(const TAbstractFieldObject& object, int pairId)
{
    const auto& section = static_cast<const TSectionObject&>(object);
    if (section.Opening()) {
        // Sections over whole paragraphs were already opened by OpenParagraphSections, so their
        // opening marker does nothing here.
        if (m_paragraphSections.count(pairId) || !m_inline)
            return;
        vn::XmlNode sec = AppendSection(m_inline, section);
        m_saved.push_back({m_inline, false});
        m_inline = sec;
        return;
    }
    if (m_saved.empty())
        return;
    // The closing marker takes the newest entry whatever its pair id, so sections must be properly
    // nested, which the section check before writing is there for.
    const TSavedContainer saved = m_saved.back();
    m_saved.pop_back();
    if (saved.block) {
        // With a section over paragraphs 1 and 2, the marker in paragraph 2 sets the container
        // back to the section's parent and ends that paragraph. Paragraph 3 then starts outside
        // the section.
        m_blockContainer = saved.container;
        EndParagraph();
    } else {
        m_inline = saved.container;
    }
}

void AppendRichTextRun(vn::XmlNode element, const QString& text)
{
    QString pending;
    // Text gathered so far must go out before a tab or break element to keep the order: "a", tab,
    // "b" gives a text, a tab-stop and a text. Nothing is appended for an empty piece, so two tabs
    // in a row have no text between them.
    const auto flush = [&]() {
        if (!pending.isEmpty())
            element.AppendText(pending);
        pending.clear();
    };
    for (const QChar c : text) {
        if (c == u'\t') {
            flush();
            element.AppendElement(QStringLiteral("text:tab-stop"));
        } else if (c == u'\n' || c == QChar::LineSeparator) {
            flush();
            element.AppendElement(QStringLiteral("text:line-break"));
        } else if (c != QChar(2) && c != QChar(3)) {
            pending += c;
        }
    }
    flush();
}

void SaveRichTextToDgd(const QTextDocument& document, const TTextWriter::TSaveParam& params)
{
    // The check is evaluated as the writer's argument, so if it throws, the target node has not
    // been touched.
    TTextWriter writer(params, CheckRichTextSections(document));
    writer.Write(document);
}
