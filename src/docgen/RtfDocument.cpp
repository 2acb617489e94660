/*
 * Holds a word-processor document in memory and writes it out as plain lines for comparison. The
 * dump walks the frame tree of a text recursively: frames lead to blocks and tables, tables to
 * cells, and cells to blocks and frames again, with the indent growing by two spaces inside a
 * cell. Blocks are then split into runs of text and embedded objects. CanonicalDump puts the style
 * names and the page setup and parts of the sections before the body, which goes through the same
 * walk.
 */
#include "docgen/RtfDocument.h"

#include "docgen/RichTextFormat.h"

#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>

using namespace vn::richtext;

namespace {

QString RtfDumpBlockFormat(const QTextBlockFormat& format)
{
    QStringList items{QStringLiteral("style=") + format.stringProperty(kStyleName)};
    const QList<int> ids = {kLocalAlignment, kLocalIndentFirst, kLocalIndentLeft, kLocalIndentRight, kLocalSpaceBefore,
                            kLocalSpaceAfter, kLocalLineHeight, kLocalLineExact, kSectionStart};
    for (const int id : ids) {
        // The test is for presence, not value: an indent explicitly set to 0 prints a line item,
        // while an unset one prints nothing, so the two stay distinguishable.
        if (format.hasProperty(id))
            items << QStringLiteral("%1=%2").arg(id - QTextFormat::UserProperty).arg(format.intProperty(id));
    }
    for (const TRichTextTab& tab : BlockTabs(format))
        items << QStringLiteral("tab=%1/%2").arg(tab.Twips).arg(tab.Kind);
    if (format.boolProperty(kPageBreakBefore))
        items << QStringLiteral("pagebreak");
    if (format.boolProperty(kKeepWithNext))
        items << QStringLiteral("keepn");
    return items.join(u' ');
}

QString RtfDumpCharFormat(const QTextCharFormat& format)
{
    QStringList items;
    if (format.hasProperty(QTextFormat::FontFamilies))
        items << QStringLiteral("font=") + format.fontFamilies().toStringList().value(0);
    if (format.hasProperty(QTextFormat::FontPointSize))
        items << QStringLiteral("size=%1").arg(format.fontPointSize());
    if (format.fontWeight() >= QFont::Bold)
        items << QStringLiteral("bold");
    if (format.fontItalic())
        items << QStringLiteral("italic");
    if (format.fontUnderline())
        items << QStringLiteral("underline");
    if (format.fontStrikeOut())
        items << QStringLiteral("strike");
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        items << QStringLiteral("colour=") + format.foreground().color().name();
    if (format.hasProperty(QTextFormat::BackgroundBrush))
        items << QStringLiteral("background=") + format.background().color().name();
    return items.join(u' ');
}

// Bookmarks and field results are recognised by their object type; whatever is left is taken as an
// image, so the caller must pass no other kind of format.
QString RtfDumpObject(const QTextDocument& document, const QTextCharFormat& format)
{
    if (format.objectType() == kBookmarkObjectType)
        return (format.boolProperty(kBookmarkEnd) ? QStringLiteral("{bookmark-end ") : QStringLiteral("{bookmark-start "))
               + format.stringProperty(kBookmarkName) + u'}';
    if (format.objectType() == kFieldResultObjectType)
        return QStringLiteral("{field %1|%2}").arg(format.stringProperty(kFieldInstruction),
                                                   format.stringProperty(kFieldResult));
    const QTextImageFormat image = format.toImageFormat();
    // The picture's data is looked up under the image name, but only its size is printed. The name
    // itself stays out of the dump, so documents that number their pictures differently still
    // compare equal.
    const QByteArray bytes = document.resource(QTextDocument::ImageResource, QUrl(image.name())).toByteArray();
    return QStringLiteral("{image %1 %2x%3 %4 bytes}")
        .arg(format.stringProperty(kImageKind))
        .arg(format.intProperty(kImageWidthTwips))
        .arg(format.intProperty(kImageHeightTwips))
        .arg(bytes.size());
}

void RtfDumpBlock(const QTextBlock& block, const QString& indent, QStringList& lines)
{
    lines << indent + QStringLiteral("P ") + RtfDumpBlockFormat(block.blockFormat());
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (format.isImageFormat() || format.objectType() == kBookmarkObjectType
            || format.objectType() == kFieldResultObjectType) {
            // Qt joins neighbouring characters of equal format into one fragment, so two identical
            // objects side by side arrive as one fragment of length 2. Its length therefore gives
            // the number of object lines.
            for (int i = 0; i < fragment.length(); ++i)
                lines << indent + QStringLiteral("  ") + RtfDumpObject(*block.document(), format);
            continue;
        }
        QString text = fragment.text();
        // Line separators and tabs are spelled out, which keeps a run on a single line of the
        // dump.
        text.replace(QChar::LineSeparator, QStringLiteral("\\n")).replace(u'\t', QStringLiteral("\\t"));
        lines << indent + QStringLiteral("  [") + RtfDumpCharFormat(format) + QStringLiteral("] ") + text;
    }
}

void RtfDumpFrame(const QTextFrame* frame, const QString& indent, QStringList& lines);

void RtfDumpTable(const QTextTable* table, const QString& indent, QStringList& lines)
{
    QStringList widths;
    for (const QVariant& width : table->format().property(kTableColumnTwips).toList())
        widths << QString::number(width.toInt());
    lines << indent + QStringLiteral("TABLE %1x%2 widths=%3").arg(table->rows()).arg(table->columns()).arg(widths.join(u','));
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // For a position covered by a span, cellAt returns the cell the span starts in.
            // Comparing the coordinates prints a merged cell once, at its upper left corner.
            if (cell.row() != r || cell.column() != c)
                continue;
            lines << indent + QStringLiteral(" CELL %1,%2 span %3x%4").arg(r).arg(c).arg(cell.rowSpan()).arg(cell.columnSpan());
            for (auto it = cell.begin(); !it.atEnd(); ++it) {
                if (it.currentFrame())
                    RtfDumpFrame(it.currentFrame(), indent + QStringLiteral("  "), lines);
                else
                    RtfDumpBlock(it.currentBlock(), indent + QStringLiteral("  "), lines);
            }
        }
    }
}

// A table is a frame too and has to be recognised before the general walk, which would otherwise
// lose its rows, columns and spans.
void RtfDumpFrame(const QTextFrame* frame, const QString& indent, QStringList& lines)
{
    if (const auto* table = qobject_cast<const QTextTable*>(frame)) {
        RtfDumpTable(table, indent, lines);
        return;
    }
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (it.currentFrame())
            RtfDumpFrame(it.currentFrame(), indent, lines);
        else
            RtfDumpBlock(it.currentBlock(), indent, lines);
    }
}

} // namespace

// The part's text is made on first request, so asking for it here is enough to give the section
// that header or footer. Code that only looks should use FindPart, which returns null for a part
// not yet made.
QTextDocument& TRtfSection::Part(TPart part)
{
    if (!Parts[part])
        Parts[part] = std::make_unique<QTextDocument>();
    return *Parts[part];
}

TRtfDocument::TRtfDocument() : m_body(std::make_unique<QTextDocument>())
{
    // A new document starts with one section, so its page setup exists before a section break has
    // been read.
    Sections.emplace_back();
}

void TRtfDocument::Swap(TRtfDocument& other)
{
    // Only the owning pointer changes hands: the text documents stay at their addresses, and
    // cursors into them now belong to the other TRtfDocument's body.
    std::swap(m_body, other.m_body);
    std::swap(StyleNames, other.StyleNames);
    std::swap(Sections, other.Sections);
}

QString RtfTextDump(const QTextDocument& document)
{
    QStringList lines;
    RtfDumpFrame(document.rootFrame(), QString(), lines);
    return lines.join(u'\n');
}

QString TRtfDocument::CanonicalDump() const
{
    QStringList lines{QStringLiteral("STYLES ") + StyleNames.join(u'|')};
    // The names are indexed by TPart and must keep its order.
    static const char* const kPartNames[] = {"header", "footer", "first header", "first footer"};
    for (std::size_t i = 0; i < Sections.size(); ++i) {
        const TRtfPageSetup& page = Sections[i].Page;
        // The last two places take the flags, which bring their own leading space and vanish when
        // unset.
        lines << QStringLiteral("SECTION %1 page %2x%3 margins %4,%5,%6,%7 header %8 footer %9%10%11")
                     .arg(i).arg(page.PaperWidth).arg(page.PaperHeight).arg(page.MarginLeft).arg(page.MarginRight)
                     .arg(page.MarginTop).arg(page.MarginBottom).arg(page.HeaderY).arg(page.FooterY)
                     .arg(page.Landscape ? QStringLiteral(" landscape") : QString())
                     .arg(page.TitlePage ? QStringLiteral(" titlepg") : QString());
        for (int part = 0; part < 4; ++part) {
            if (const QTextDocument* text = Sections[i].FindPart(TRtfSection::TPart(part)))
                lines << QStringLiteral("%1:").arg(QLatin1String(kPartNames[part])) << RtfTextDump(*text);
        }
    }
    lines << QStringLiteral("BODY") << RtfTextDump(*m_body);
    return lines.join(u'\n');
}
