/*
 * Turns a TRtfDocument into RTF bytes. The texts are rendered first, and runs that name a font or
 * colour add it to two shared lists, whose positions become the numbers in the output; the header
 * with those lists is rendered afterwards and placed in front. Frames are walked recursively, with
 * tables written row by row and blocks written as paragraphs made of runs. Headers and footers
 * take the same path as the body, so they draw on the same lists. A later section begins where a
 * block carries its index.
 */
#include "docgen/RtfWriter.h"

#include "docgen/RichTextFormat.h"
#include "docgen/RtfDocument.h"
#include "platform/RtfText.h"

#include <QColor>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <limits>

using namespace vn::richtext;

namespace {


// Adds no delimiter: \li and 720 give \li720. The caller must follow it with a backslash, space,
// brace or semicolon, or following digits would join the number.
QByteArray RtfNumber(const char* word, int value)
{
    return QByteArray(word) + QByteArray::number(value);
}

// Writes the texts of one document; the font and colour tables grow as runs need them.
class RtfWriterBody
{
public:
    explicit RtfWriterBody(const TRtfDocument& document) : m_document(document) {}

    QByteArray Write();

private:
    QByteArray Header();
    QByteArray SectionProperties(std::size_t index);
    QByteArray Frame(const QTextFrame* frame, bool inTable);
    QByteArray Table(const QTextTable* table);
    QByteArray Paragraph(const QTextBlock& block, bool inTable);
    QByteArray ParagraphProperties(const QTextBlockFormat& format);
    QByteArray Run(const QTextDocument& document, const QTextFragment& fragment);
    QByteArray Object(const QTextDocument& document, const QTextCharFormat& format);
    QByteArray CharProperties(const QTextCharFormat& format);
    QByteArray Text(const QString& text);
    int FontIndex(const QString& family);
    int ColourIndex(const QColor& colour);

    const TRtfDocument& m_document;
    // Must stay first: the header's \deff0 makes entry 0 the font of runs that name none.
    QStringList m_fonts{QStringLiteral("Arial")};
    QList<QRgb> m_colours;
};

QByteArray RtfWriterBody::Write()
{
    // The tables of the header grow while the texts are written, so they are written last.
    const QByteArray sections = SectionProperties(0);
    // Frame writes properties only for sections above 0, which is why those of section 0 are put
    // in front of the body here.
    const QByteArray body = Frame(m_document.Body().rootFrame(), false);
    return Header() + sections + body + "}\r\n";
}

QByteArray RtfWriterBody::Header()
{
    QByteArray fonts = "{\\fonttbl";
    for (int i = 0; i < m_fonts.size(); ++i)
        fonts += "{\\f" + QByteArray::number(i) + "\\fnil " + vn::RtfEscapedText(m_fonts[i], true) + ";}";
    fonts += "}\r\n";
    // The bare semicolon is entry 0, the automatic colour, so the listed colours count from 1 as
    // ColourIndex does.
    QByteArray colours = "{\\colortbl;";
    for (const QRgb rgb : m_colours)
        colours += RtfNumber("\\red", qRed(rgb)) + RtfNumber("\\green", qGreen(rgb)) + RtfNumber("\\blue", qBlue(rgb)) + ';';
    colours += "}\r\n";
    QByteArray styles = "{\\stylesheet";
    // The number is the position in StyleNames, the same one ParagraphProperties looks up for \s.
    for (int i = 0; i < m_document.StyleNames.size(); ++i)
        styles += "{\\s" + QByteArray::number(i) + ' ' + vn::RtfEscapedText(m_document.StyleNames[i], true) + ";}";
    styles += "}\r\n";
    // The document-wide page values come from the first section, so Sections must not be empty.
    const TRtfPageSetup& page = m_document.Sections.front().Page;
    const QByteArray paper = RtfNumber("\\paperw", page.PaperWidth) + RtfNumber("\\paperh", page.PaperHeight)
                             + RtfNumber("\\margl", page.MarginLeft) + RtfNumber("\\margr", page.MarginRight)
                             + RtfNumber("\\margt", page.MarginTop) + RtfNumber("\\margb", page.MarginBottom) + "\r\n";
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n" + fonts + colours + styles + paper;
}

QByteArray RtfWriterBody::SectionProperties(std::size_t index)
{
    const TRtfSection& section = m_document.Sections[index];
    const TRtfPageSetup& page = section.Page;
    // \sectd resets the section to defaults, so sizes and margins are written in full for each
    // section, even when equal to the previous ones.
    QByteArray out = "\\sectd" + RtfNumber("\\pgwsxn", page.PaperWidth) + RtfNumber("\\pghsxn", page.PaperHeight)
                     + RtfNumber("\\marglsxn", page.MarginLeft) + RtfNumber("\\margrsxn", page.MarginRight)
                     + RtfNumber("\\margtsxn", page.MarginTop) + RtfNumber("\\margbsxn", page.MarginBottom)
                     + RtfNumber("\\headery", page.HeaderY) + RtfNumber("\\footery", page.FooterY);
    if (page.Landscape)
        out += "\\lndscpsxn";
    if (page.TitlePage)
        out += "\\titlepg";
    out += "\r\n";
    // Indexed by the numeric value of TPart, so the order here must follow that enum.
    static const char* const kPartWords[] = {"\\header", "\\footer", "\\headerf", "\\footerf"};
    for (int part = 0; part < 4; ++part) {
        if (const QTextDocument* text = section.FindPart(TRtfSection::TPart(part)))
            out += '{' + QByteArray(kPartWords[part]) + ' ' + Frame(text->rootFrame(), false) + "}\r\n";
    }
    return out;
}

QByteArray RtfWriterBody::Frame(const QTextFrame* frame, bool inTable)
{
    QByteArray out;
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (const auto* table = qobject_cast<const QTextTable*>(it.currentFrame())) {
            out += Table(table);
        } else if (it.currentFrame()) {
            // A plain nested frame leaves no mark of its own; its paragraphs simply continue those
            // of the parent.
            out += Frame(it.currentFrame(), inTable);
        } else {
            const QTextBlock block = it.currentBlock();
            // A block without the property gives 0, which counts as no section start. With two
            // sections, index 1 is accepted and 2 is ignored, which keeps the lookup within
            // Sections.
            const int section = block.blockFormat().intProperty(kSectionStart);
            if (section > 0 && std::size_t(section) < m_document.Sections.size())
                out += "\\pard\\sect" + SectionProperties(std::size_t(section));
            out += Paragraph(block, inTable);
            out += "\\par\r\n";
        }
    }
    return out;
}

// Each row is written as a definition with one \cellx per column, then contents with one \cell per
// column. The two counts must agree, or contents would land in the wrong cells.
QByteArray RtfWriterBody::Table(const QTextTable* table)
{
    const QVariantList widths = table->format().property(kTableColumnTwips).toList();
    QByteArray out;
    for (int r = 0; r < table->rows(); ++r) {
        out += "\\trowd\\trgaph108";
        qint64 right = 0;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // cellAt returns the spanning cell for every position it covers, so a differing row or
            // column means a covered position. A 2 by 2 span at the top left gives \clvmgf\clmgf,
            // then \clmrg in the first row, and \clvmrg, then \clvmrg\clmrg in the second.
            if (cell.row() != r)
                out += "\\clvmrg";
            else if (cell.rowSpan() > 1 && cell.column() == c)
                out += "\\clvmgf";
            if (cell.column() != c)
                out += "\\clmrg";
            else if (cell.columnSpan() > 1 && cell.row() == r)
                out += "\\clmgf";
            // \cellx takes the right edge, not the width: widths 1000 and 1500 give 1000 and 2500.
            // Columns past the end of the list use the default width.
            right += c < widths.size() ? widths[c].toInt() : kRtfDefaultCellTwips;
            // The sum is kept in 64 bits and clamped here, so large widths cannot overflow the
            // int.
            out += RtfNumber("\\cellx", int(std::clamp<qint64>(right, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
        }
        out += "\r\n";
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // A covered position still needs its empty \cell to keep the count equal to the \cellx
            // count.
            if (cell.row() != r || cell.column() != c) {
                out += "\\pard\\intbl\\cell\r\n";
                continue;
            }
            QByteArray paragraphs;
            // Stops at the block that holds the cell's last position. If that is 20, a block at 10
            // of length 5 ends at 15 and the loop goes on; the next, of length 6, reaches 21 and
            // ends it.
            for (QTextBlock block = cell.firstCursorPosition().block();; block = block.next()) {
                // Paragraph never returns empty bytes, so this separates blocks correctly even
                // when the first has no text. The last one gets no \par because \cell ends it.
                if (!paragraphs.isEmpty())
                    paragraphs += "\\par\r\n";
                paragraphs += Paragraph(block, true);
                if (block.position() + block.length() > cell.lastCursorPosition().position())
                    break;
            }
            out += paragraphs + "\\cell\r\n";
        }
        out += "\\row\r\n";
    }
    return out;
}

// Leaves the paragraph open: the caller adds \par or \cell. The leading \pard\plain stops
// formatting from the previous paragraph carrying over.
QByteArray RtfWriterBody::Paragraph(const QTextBlock& block, bool inTable)
{
    QByteArray out = "\\pard\\plain";
    if (inTable)
        out += "\\intbl";
    out += ParagraphProperties(block.blockFormat()) + ' ';
    for (auto it = block.begin(); !it.atEnd(); ++it)
        out += Run(*block.document(), it.fragment());
    return out;
}

QByteArray RtfWriterBody::ParagraphProperties(const QTextBlockFormat& format)
{
    QByteArray out;
    // An unlisted style name gives -1 and no \s word.
    const int style = m_document.StyleNames.indexOf(format.stringProperty(kStyleName));
    if (style >= 0)
        out += RtfNumber("\\s", style);
    if (format.hasProperty(kLocalAlignment)) {
        static const char* const kAlign[] = {"\\ql", "\\qr", "\\qc", "\\qj"};
        out += kAlign[std::clamp(format.intProperty(kLocalAlignment), 0, 3)];
    }
    // Tests for presence, not for a nonzero value, so an explicit 0 is still written.
    const auto length = [&](int property, const char* word) {
        if (format.hasProperty(property))
            out += RtfNumber(word, format.intProperty(property));
    };
    length(kLocalIndentLeft, "\\li");
    length(kLocalIndentRight, "\\ri");
    length(kLocalIndentFirst, "\\fi");
    length(kLocalSpaceBefore, "\\sb");
    length(kLocalSpaceAfter, "\\sa");
    // 240 stands for single spacing when \slmult1 is set, so 150 percent becomes \sl360. A
    // percentage takes precedence over an exact height if both are set.
    if (format.hasProperty(kLocalLineHeight))
        out += RtfNumber("\\sl", format.intProperty(kLocalLineHeight) * 240 / 100) + "\\slmult1";
    else if (format.hasProperty(kLocalLineExact))
        out += RtfNumber("\\sl", format.intProperty(kLocalLineExact)) + "\\slmult0";
    if (format.boolProperty(kPageBreakBefore))
        out += "\\pagebb";
    if (format.boolProperty(kKeepWithNext))
        out += "\\keepn";
    // The kind word must precede its \tx. Kind 3 at 4320 gives \tqc\tx4320, while kind 1, a left
    // tab, has no word; other values are clamped to 1 to 4.
    for (const TRichTextTab& tab : BlockTabs(format)) {
        static const char* const kKinds[] = {"", "", "\\tqr", "\\tqc", "\\tqdec"};
        out += kKinds[std::clamp(tab.Kind, 1, 4)] + RtfNumber("\\tx", tab.Twips);
    }
    return out;
}

QByteArray RtfWriterBody::Run(const QTextDocument& document, const QTextFragment& fragment)
{
    const QTextCharFormat format = fragment.charFormat();
    if (format.isImageFormat() || format.objectType() == kBookmarkObjectType
        || format.objectType() == kFieldResultObjectType) {
        QByteArray out;
        // Neighbouring objects with equal formats can share one fragment, one character each, so
        // each character is written as a separate object.
        for (int i = 0; i < fragment.length(); ++i)
            out += Object(document, format);
        return out;
    }
    // The braces keep the run's formatting from reaching the next run.
    return '{' + CharProperties(format) + ' ' + Text(fragment.text()) + '}';
}

QByteArray RtfWriterBody::Object(const QTextDocument& document, const QTextCharFormat& format)
{
    if (format.objectType() == kBookmarkObjectType)
        return (format.boolProperty(kBookmarkEnd) ? "{\\*\\bkmkend " : "{\\*\\bkmkstart ")
               + vn::RtfEscapedText(format.stringProperty(kBookmarkName), true) + '}';
    // Both the instruction and the stored result are written, so a reader that cannot evaluate the
    // field still has text to show.
    if (format.objectType() == kFieldResultObjectType)
        return "{\\field{\\*\\fldinst {" + vn::RtfEscapedText(format.stringProperty(kFieldInstruction), true)
               + "}}{\\fldrslt {" + CharProperties(format) + ' ' + Text(format.stringProperty(kFieldResult)) + "}}}";
    const QTextImageFormat image = format.toImageFormat();
    const QByteArray bytes = document.resource(QTextDocument::ImageResource, QUrl(image.name())).toByteArray();
    const QString kind = format.stringProperty(kImageKind);
    // An image with no bytes, or of another kind, is left out while the text around it stays.
    if (bytes.isEmpty() || (kind != QLatin1String("jpeg") && kind != QLatin1String("png")))
        return {};
    // The stored bytes go out unchanged as hex, two digits per byte, so the kind has to match
    // their real encoding.
    return "{\\pict" + QByteArray(kind == QLatin1String("png") ? "\\pngblip" : "\\jpegblip")
           + RtfNumber("\\picwgoal", format.intProperty(kImageWidthTwips))
           + RtfNumber("\\pichgoal", format.intProperty(kImageHeightTwips)) + "\r\n" + bytes.toHex() + "}";
}

// Starts from \plain, so only attributes that are on need a word and none has to be switched off.
QByteArray RtfWriterBody::CharProperties(const QTextCharFormat& format)
{
    QByteArray out = "\\plain";
    if (format.hasProperty(QTextFormat::FontFamilies))
        out += RtfNumber("\\f", FontIndex(format.fontFamilies().toStringList().value(0)));
    // \fs counts half points: 10.5 points becomes \fs21.
    if (format.hasProperty(QTextFormat::FontPointSize))
        out += RtfNumber("\\fs", qRound(format.fontPointSize() * 2));
    // Weights below bold, such as demi-bold, are written as normal.
    if (format.fontWeight() >= QFont::Bold)
        out += "\\b";
    if (format.fontItalic())
        out += "\\i";
    if (format.fontUnderline())
        out += "\\ul";
    if (format.fontStrikeOut())
        out += "\\strike";
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        out += RtfNumber("\\cf", ColourIndex(format.foreground().color()));
    if (format.hasProperty(QTextFormat::BackgroundBrush))
        out += RtfNumber("\\highlight", ColourIndex(format.background().color()));
    return out;
}

// Cuts the text at control characters and line separators, escaping the pieces between. Tabs and
// line separators become control words; other characters below 32 are dropped.
QByteArray RtfWriterBody::Text(const QString& text)
{
    QByteArray out;
    qsizetype from = 0;
    // Runs one step past the end so that the last piece is flushed too: for a, tab, b the cuts
    // fall at 1 and 3.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const QChar c = i < text.size() ? text.at(i) : QChar();
        if (i < text.size() && c != u'\t' && c != QChar::LineSeparator && c.unicode() >= 32)
            continue;
        out += vn::RtfEscapedText(text.mid(from, i - from), true);
        if (c == u'\t')
            out += "\\tab ";
        else if (c == QChar::LineSeparator)
            out += "\\line ";
        from = i + 1;
    }
    return out;
}

// New families go at the end, because numbers already written into the text rely on existing
// entries keeping their places.
int RtfWriterBody::FontIndex(const QString& family)
{
    const int index = int(m_fonts.indexOf(family));
    if (index >= 0)
        return index;
    m_fonts << family;
    return int(m_fonts.size()) - 1;
}

// Returns a number from 1, since 0 is the automatic colour: the first colour gets 1 when added and
// again when found. Alpha is not compared, so colours differing only in it share an entry.
int RtfWriterBody::ColourIndex(const QColor& colour)
{
    const int index = int(m_colours.indexOf(colour.rgb()));
    if (index >= 0)
        return index + 1;
    m_colours << colour.rgb();
    return int(m_colours.size());
}

} // namespace

QByteArray WriteRtf(const TRtfDocument& document)
{
    // A fresh writer for each call starts with its lists reset, so no font or colour carries over
    // from another document.
    RtfWriterBody writer(document);
    return writer.Write();
}
