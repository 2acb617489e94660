/*
 * Parses RTF bytes in one forward pass and builds the text documents of the body, headers and
 * footers. Braces save and restore a state holding the formats, the destination and the index of
 * the current sink; control words change that state, and characters go wherever the destination
 * sends them. Document text is gathered in a pending string and written through Target(), which
 * chooses between the sink's own cursor and the cell of a buffered table. Tables are collected row
 * by row and inserted once text follows them or the sink is finished. Errors leave through Fail()
 * as exceptions.
 */
#include "docgen/RtfReaderText.h"

#include "docgen/RichTextFormat.h"
#include "docgen/RtfReader.h"
#include "platform/RtfText.h"

#include <QTextBlock>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <cstring>

using namespace vn::richtext;

namespace {

// Deeper nesting than any word processor writes is taken as damage, not followed.
constexpr std::size_t kRtfMaxDepth = 200;
// Each table cell costs a text block and frame entries; far more than any report holds.
constexpr qsizetype kRtfMaxTableCells = 500000;
// A cell boundary lies within about 17 metres of the margin, so the widths between boundaries,
// added up again by a writer, stay far inside an int.
constexpr int kRtfMaxCellTwips = 1000000;

// Removes the empty block the cursor stands in. Joined to the paragraph before, it would lend
// that paragraph its own format, and a section or page starting there would be lost.
void RtfJoinEmptyBlock(QTextCursor& cursor)
{
    // The format has to be read before the deletion, which merges the two blocks. The caller makes
    // sure that a previous block exists.
    const QTextBlockFormat kept = cursor.block().previous().blockFormat();
    cursor.deletePreviousChar();
    cursor.setBlockFormat(kept);
}

bool RtfIsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int RtfHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Copies the blocks of a scratch text to the cursor, the first into the cursor's block.
void RtfCopyText(const QTextDocument& from, QTextCursor& to)
{
    bool first = true;
    for (QTextBlock block = from.begin(); block.isValid(); block = block.next()) {
        if (first)
            to.setBlockFormat(block.blockFormat());
        else
            to.insertBlock(block.blockFormat());
        first = false;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            to.insertText(it.fragment().text(), it.fragment().charFormat());
    }
}

} // namespace

TRtfReaderText::TRtfReaderText(const QByteArray& rtf, TRtfDocument& document) : m_rtf(rtf), m_document(document)
{
    // The body becomes sink 0, and the section code relies on that index to tell body text from
    // headers and footers.
    auto body = std::make_unique<TSink>();
    body->document = &document.Body();
    body->cursor = QTextCursor(body->document);
    m_sinks.push_back(std::move(body));
}

TRtfReaderText::~TRtfReaderText() = default;

void TRtfReaderText::Fail(const QString& what) const
{
    // Control never returns from here. The byte given is the read position, which usually lies
    // just behind the character that caused the failure.
    throw ERtfError(QStringLiteral("ReadRtf: %1 (at byte %2)").arg(what).arg(m_pos));
}

void TRtfReaderText::Parse()
{
    while (m_pos < m_rtf.size()) {
        const char c = m_rtf.at(m_pos);
        if (c == '{') {
            // The position moves past the brace before the handler runs, so handlers find it at
            // the first unread byte.
            ++m_pos;
            OpenGroup();
        } else if (c == '}') {
            ++m_pos;
            CloseGroup();
            // The document ends with its outermost group: what follows (a stray "\par", a
            // transfer's padding) is no part of it, and a writer would not write it back. A
            // group closed after it is still the damage it always was.
            if (m_stack.empty()) {
                if (m_rtf.indexOf('}', m_pos) >= 0) {
                    m_pos = m_rtf.indexOf('}', m_pos) + 1;
                    Fail(QStringLiteral("a group is closed that was not opened"));
                }
                break;
            }
        } else if (c == '\\') {
            ++m_pos;
            if (m_pos < m_rtf.size() && RtfIsLetter(m_rtf.at(m_pos)))
                ControlWord();
            else
                ControlSymbol();
        } else {
            ++m_pos;
            // Bare line ends only wrap the RTF source and are no text; paragraphs come from
            // control words.
            if (c != '\r' && c != '\n')
                TextByte(uchar(c));
        }
    }
    if (!m_stack.empty())
        Fail(QStringLiteral("a group is not closed"));
    // Text may still be pending when the input had no outer group. It must be written before the
    // sinks are finished, since finishing settles the last paragraph.
    Flush();
    for (auto& sink : m_sinks)
        FinishSink(*sink);
    // Paragraphs name their style, so the numbers need not survive: only the styles defined are
    // kept, however high their numbers.
    for (const QString& name : std::as_const(m_styles))
        m_document.StyleNames << name;
}

// Saves the state for the matching brace. The formats and the destination are inherited by the
// inner group, but its kind and star are not: with an inherited kind, closing a group inside a
// field would end the field early.
void TRtfReaderText::OpenGroup()
{
    Flush();
    if (m_stack.size() >= kRtfMaxDepth)
        Fail(QStringLiteral("groups are nested too deep"));
    m_stack.push_back(m_state);
    m_state.kind = gkNone;
    m_state.starred = false;
}

void TRtfReaderText::CloseGroup()
{
    if (m_stack.empty())
        Fail(QStringLiteral("a group is closed that was not opened"));
    // Pending text still belongs to the inner group and is written with its format and into its
    // sink, so this comes before the state is restored.
    Flush();
    const TState closing = m_state;
    // The outer state is back before the group's effect is carried out. A picture, field or
    // bookmark is therefore inserted where the surrounding text stands, while the copy still tells
    // which kind of group has ended.
    m_state = m_stack.back();
    m_stack.pop_back();
    switch (closing.kind) {
    case gkField:
        EndField();
        break;
    case gkPicture:
        EndPicture();
        break;
    case gkPart:
        // The sink index is taken from the closed group, because the current state already points
        // back to the text around the header or footer.
        FinishSink(*m_sinks[std::size_t(closing.sink)]);
        break;
    case gkBookmark: {
        QTextCharFormat format;
        format.setObjectType(kBookmarkObjectType);
        format.setProperty(kBookmarkName, m_bookmarkName.trimmed());
        // Start and end share one group kind; only the destination of the closed group tells them
        // apart.
        format.setProperty(kBookmarkEnd, closing.destination == dBookmarkEnd);
        InsertObject(format);
        break;
    }
    default:
        break;
    }
}

// Reads a word of letters, an optional signed number and one optional space. The space is a
// delimiter and is swallowed, so "\b text" yields "text" without a leading blank, while a second
// space would be text.
void TRtfReaderText::ControlWord()
{
    const qsizetype start = m_pos;
    while (m_pos < m_rtf.size() && RtfIsLetter(m_rtf.at(m_pos)))
        ++m_pos;
    const QByteArray word = m_rtf.mid(start, m_pos - start);
    bool hasParam = false;
    bool negative = false;
    qint64 param = 0;
    if (m_pos < m_rtf.size() && m_rtf.at(m_pos) == '-') {
        negative = true;
        ++m_pos;
    }
    while (m_pos < m_rtf.size() && m_rtf.at(m_pos) >= '0' && m_rtf.at(m_pos) <= '9') {
        hasParam = true;
        // The value is capped at 2^31 after each digit, so a number of any length cannot overflow.
        // The cap still lets -2147483648 through, and the positive side is clamped to INT_MAX
        // below.
        param = std::min<qint64>(param * 10 + (m_rtf.at(m_pos) - '0'), 1LL << 31);
        ++m_pos;
    }
    if (m_pos < m_rtf.size() && m_rtf.at(m_pos) == ' ')
        ++m_pos;
    Word(word, hasParam, int(std::clamp<qint64>(negative ? -param : param, INT_MIN, INT_MAX)));
}

void TRtfReaderText::ControlSymbol()
{
    if (m_pos >= m_rtf.size())
        return;
    const char c = m_rtf.at(m_pos++);
    switch (c) {
    case '\'': {
        // Both digits must be present and valid: "\'e9" gives 14 * 16 + 9 = 233, which then passes
        // through the code page. Otherwise nothing but the quote is consumed and the following
        // bytes are read as usual.
        const int high = m_pos < m_rtf.size() ? RtfHexValue(m_rtf.at(m_pos)) : -1;
        const int low = m_pos + 1 < m_rtf.size() ? RtfHexValue(m_rtf.at(m_pos + 1)) : -1;
        if (high >= 0 && low >= 0) {
            m_pos += 2;
            TextByte(uchar(high * 16 + low));
        }
        break;
    }
    case '*':
        m_state.starred = true;
        break;
    case '~':
        AddChar(QChar(0xA0));
        break;
    case '_':
        AddChar(QChar(0x2011));
        break;
    case '\r':
    case '\n':
        // A backslash before a line end counts as "\par". It goes through Word(), so it has no
        // effect inside a skipped group.
        Word("par", false, 0);
        break;
    case '\\':
    case '{':
    case '}':
        AddChar(QLatin1Char(c));
        break;
    default:
        break;
    }
}

// Acts on one control word according to the destination. The order of the tests matters: words
// handled early work in every destination that is not skipped, while the formatting words at the
// end are reached only once the tables and pictures have taken theirs.
void TRtfReaderText::Word(const QByteArray& word, bool hasParam, int param)
{
    // Handled even in skipped groups, because the raw bytes behind it may contain braces or
    // backslashes that must not be parsed.
    if (word == "bin") {
        Binary(param);
        return;
    }
    if (m_state.destination == dSkip)
        return;
    if (word == "u") {
        // The number is a signed 16-bit value, so -4051 means 65536 - 4051 = 61485. The skip count
        // is set after the character is added, or the character would be taken as its own
        // fallback.
        AddChar(QChar(char16_t(param < 0 ? param + 65536 : param)));
        m_skipChars = m_state.uc;
        return;
    }
    if (word == "uc") {
        m_state.uc = std::max(param, 0);
        return;
    }
    if (word == "ansicpg") {
        m_codePage = param;
        return;
    }
    if (DestinationWord(word))
        return;
    if (m_state.starred) {
        // An optional destination this reader does not know: its whole group is passed over.
        Flush();
        m_state.destination = dSkip;
        return;
    }
    if (m_state.destination == dPicture) {
        PictureWord(word, param);
        return;
    }
    // Formatting words inside these tables describe the entry and must not change the format of
    // the document text, so they end here.
    if (m_state.destination == dFontTable || m_state.destination == dStyleSheet) {
        if (word == "f" || word == "s")
            m_entryIndex = param;
        else if (word == "cs" || word == "ds" || word == "ts" || word == "tsrowd")
            m_entryIndex = -1;
        return;
    }
    if (m_state.destination == dColourTable) {
        if (word == "red")
            m_red = param;
        else if (word == "green")
            m_green = param;
        else if (word == "blue")
            m_blue = param;
        return;
    }
    if (CharacterWord(word, hasParam, param)) {
        // A field's format is that of its result, which a written field states even when the
        // result holds no character to carry it.
        if (m_state.destination == dFieldResult && m_fieldResult.isEmpty())
            m_fieldFormat = m_state.chars;
        return;
    }
    if (ParagraphWord(word, hasParam, param) || SectionWord(word, param))
        return;
    TableWord(word, param);
}

// Answers whether the word opened a destination. Skipped ones count as handled too, so the caller
// does not go on to treat them as formatting.
bool TRtfReaderText::DestinationWord(const QByteArray& word)
{
    static const char* const kSkipped[] = {"info", "listtext", "pntext", "nonshppict", "revtbl", "object",
                                           "comment", "footnote", "xe", "tc", "txe", "rxe", "annotation",
                                           "atnid", "atnauthor", "private", "pgdsctbl"};
    for (const char* skipped : kSkipped) {
        if (word == skipped) {
            Flush();
            m_state.destination = dSkip;
            return true;
        }
    }
    // Text before the word still belongs to the old destination and is written first. Destination
    // and kind then hold until the group closes.
    const auto open = [&](TDestination destination, TGroupKind kind) {
        Flush();
        m_state.destination = destination;
        m_state.kind = kind;
        return true;
    };
    if (word == "fonttbl")
        return open(dFontTable, gkNone);
    if (word == "colortbl") {
        // -1 marks a component not given, which lets an entry without colour values be told from
        // black.
        m_red = m_green = m_blue = -1;
        return open(dColourTable, gkNone);
    }
    if (word == "stylesheet")
        return open(dStyleSheet, gkNone);
    // The wrapper is read as plain text so that the picture group inside it is found. Its
    // counterpart "nonshppict" is among the skipped words, which keeps the same picture from
    // appearing twice.
    if (word == "shppict")
        return open(dText, gkNone);
    if (word == "pict") {
        m_pictureHex.clear();
        m_pictureBytes.clear();
        m_pictureKind.clear();
        m_pictureWidth = m_pictureHeight = 0;
        return open(dPicture, gkPicture);
    }
    if (word == "field") {
        m_fieldInstruction.clear();
        m_fieldResult.clear();
        m_fieldKnown = false;
        m_fieldResultBegun = false;
        // The field group keeps the destination around it; the instruction and the result switch
        // it in groups of their own.
        return open(m_state.destination, gkField);
    }
    // The instruction is settled once the result begins: an instruction inside or after the
    // result would otherwise change the field after it was known ("PAGE" going on as "PAGEul"),
    // and the written field would no longer read as one.
    if (word == "fldinst")
        return open(m_state.destination == dFieldResult || m_fieldResultBegun ? dSkip : dFieldInstruction, gkNone);
    if (word == "fldrslt") {
        m_fieldResultBegun = true;
        // The first word decides: "PAGEREF mark \h" is known by "PAGEREF". The result of a known
        // field is collected as a string for one object, whereas that of an unknown field flows
        // into the document as ordinary text.
        const QString first = m_fieldInstruction.simplified().section(u' ', 0, 0);
        m_fieldKnown = first == QLatin1String("PAGE") || first == QLatin1String("NUMPAGES")
                       || first == QLatin1String("PAGEREF");
        m_fieldFormat = QTextCharFormat();
        return open(m_fieldKnown ? dFieldResult : dText, gkNone);
    }
    if (word == "bkmkstart" || word == "bkmkend") {
        m_bookmarkName.clear();
        return open(word == "bkmkstart" ? dBookmarkStart : dBookmarkEnd, gkBookmark);
    }
    static const struct { const char* word; TRtfSection::TPart part; } kParts[] = {
        {"header", TRtfSection::spHeader},  {"headerr", TRtfSection::spHeader},  {"headerl", TRtfSection::spHeader},
        {"footer", TRtfSection::spFooter},  {"footerr", TRtfSection::spFooter},  {"footerl", TRtfSection::spFooter},
        {"headerf", TRtfSection::spFirstHeader}, {"footerf", TRtfSection::spFirstFooter}};
    for (const auto& [name, part] : kParts) {
        if (word == name) {
            auto sink = std::make_unique<TSink>();
            // Right and left page variants share one part with the plain header or footer. The
            // pointer stays valid when sections are added later, since the section owns the
            // document through a unique_ptr.
            sink->document = &CurrentSection().Part(part);
            // A part given twice keeps the later text; the earlier writer is done with it.
            for (auto& earlier : m_sinks) {
                if (earlier->document == sink->document)
                    earlier->finished = true;
            }
            sink->document->clear();
            sink->cursor = QTextCursor(sink->document);
            m_sinks.push_back(std::move(sink));
            // From here until the group closes, text goes to the new sink. Paragraph format and
            // table state start afresh, so a header given inside a table row does not write into
            // that row's cells.
            m_state.sink = int(m_sinks.size()) - 1;
            m_state.paragraph = QTextBlockFormat();
            m_state.inTable = false;
            return open(dText, gkPart);
        }
    }
    return false;
}

// Answers whether the word was a character word. "\b" and "\b1" switch on, "\b0" switches off by
// removing the property, so the run equals one that was never bold. Sizes are in half points:
// "\fs24" is 12 points. An unknown font number or a size of 0 is accepted without changing the
// format.
bool TRtfReaderText::CharacterWord(const QByteArray& word, bool hasParam, int param)
{
    QTextCharFormat& chars = m_state.chars;
    const bool on = !hasParam || param != 0;
    if (word == "plain")
        chars = QTextCharFormat();
    else if (word == "b")
        on ? chars.setFontWeight(QFont::Bold) : chars.clearProperty(QTextFormat::FontWeight);
    else if (word == "i")
        on ? chars.setFontItalic(true) : chars.clearProperty(QTextFormat::FontItalic);
    else if (word == "ul")
        on ? chars.setFontUnderline(true) : chars.clearProperty(QTextFormat::TextUnderlineStyle);
    else if (word == "ulnone")
        chars.clearProperty(QTextFormat::TextUnderlineStyle);
    else if (word == "strike")
        on ? chars.setFontStrikeOut(true) : chars.clearProperty(QTextFormat::FontStrikeOut);
    else if (word == "f" && m_fonts.contains(param))
        chars.setFontFamilies({m_fonts.value(param)});
    else if (word == "fs" && param > 0)
        chars.setFontPointSize(param / 2.0);
    else if (word == "cf")
        param > 0 && param < m_colours.size() && m_colours[param].isValid()
            ? chars.setForeground(m_colours[param]) : chars.clearForeground();
    else if (word == "highlight" || word == "cb")
        param > 0 && param < m_colours.size() && m_colours[param].isValid()
            ? chars.setBackground(m_colours[param]) : chars.clearBackground();
    else if (word == "tab")
        AddChar(u'\t');
    else if (word == "line")
        AddChar(QChar::LineSeparator);
    else if (word == "emdash")
        AddChar(QChar(0x2014));
    else if (word == "endash")
        AddChar(QChar(0x2013));
    else if (word == "lquote")
        AddChar(QChar(0x2018));
    else if (word == "rquote")
        AddChar(QChar(0x2019));
    else if (word == "ldblquote")
        AddChar(QChar(0x201C));
    else if (word == "rdblquote")
        AddChar(QChar(0x201D));
    else if (word == "bullet")
        AddChar(QChar(0x2022));
    else
        return word == "f" || word == "fs";
    return true;
}

bool TRtfReaderText::ParagraphWord(const QByteArray& word, bool hasParam, int param)
{
    QTextBlockFormat& paragraph = m_state.paragraph;
    // The index is the stored alignment: start, end, center, justify.
    static const char* const kAlign[] = {"ql", "qr", "qc", "qj"};
    for (int i = 0; i < 4; ++i) {
        if (word == kAlign[i]) {
            paragraph.setProperty(kLocalAlignment, i);
            return true;
        }
    }
    static const struct { const char* word; int property; } kLengths[] = {
        {"li", kLocalIndentLeft}, {"ri", kLocalIndentRight}, {"fi", kLocalIndentFirst},
        {"sb", kLocalSpaceBefore}, {"sa", kLocalSpaceAfter}};
    for (const auto& [name, property] : kLengths) {
        if (word == name) {
            paragraph.setProperty(property, param);
            return true;
        }
    }
    if (word == "pard") {
        paragraph = QTextBlockFormat();
        m_state.inTable = false;
        // Line spacing and tab kind live outside the block format, so "\pard" has to reset them
        // separately.
        m_state.lineSpacing = m_state.lineMultiple = 0;
        m_state.tabKind = 1;
    } else if (word == "s") {
        // A number missing from the style sheet leaves the paragraph's style name as it was.
        const auto style = m_styles.constFind(param);
        if (style != m_styles.constEnd())
            paragraph.setProperty(kStyleName, *style);
    } else if (word == "sl") {
        // Only noted here, because "\slmult" may follow and change what the number means;
        // BlockFormat() combines the two.
        m_state.lineSpacing = param;
    } else if (word == "slmult") {
        m_state.lineMultiple = param;
    } else if (word == "tqr" || word == "tqc" || word == "tqdec") {
        // The kind applies to the next "\tx" and then falls back to 1: "\tqr\tx1000\tx2000" gives
        // a right stop at 1000 and a plain one at 2000.
        m_state.tabKind = word == "tqr" ? 2 : (word == "tqc" ? 3 : 4);
    } else if (word == "tx") {
        QVector<TRichTextTab> tabs = BlockTabs(paragraph);
        tabs.append({param, m_state.tabKind});
        SetBlockTabs(paragraph, tabs);
        m_state.tabKind = 1;
    } else if (word == "pagebb") {
        paragraph.setProperty(kPageBreakBefore, !hasParam || param != 0);
    } else if (word == "keepn") {
        paragraph.setProperty(kKeepWithNext, !hasParam || param != 0);
    } else if (word == "par") {
        EndParagraph();
    } else if (word == "page") {
        // A page break inside a paragraph breaks before the next one.
        EndParagraph();
        // The mark waits in the sink and is merged into the next paragraph that ends outside a
        // table.
        m_sinks[std::size_t(m_state.sink)]->pending.setProperty(kPageBreakBefore, true);
    } else {
        return false;
    }
    return true;
}

// Document-wide lengths change both the defaults and the current section, those of a section only
// the section itself. With "\margl1000", later sections start with 1000 too; "\marglsxn1000"
// leaves them at the default.
bool TRtfReaderText::SectionWord(const QByteArray& word, int param)
{
    static const struct { const char* word; int TRtfPageSetup::*field; bool document; } kLengths[] = {
        {"paperw", &TRtfPageSetup::PaperWidth, true},   {"paperh", &TRtfPageSetup::PaperHeight, true},
        {"margl", &TRtfPageSetup::MarginLeft, true},    {"margr", &TRtfPageSetup::MarginRight, true},
        {"margt", &TRtfPageSetup::MarginTop, true},     {"margb", &TRtfPageSetup::MarginBottom, true},
        {"pgwsxn", &TRtfPageSetup::PaperWidth, false},  {"pghsxn", &TRtfPageSetup::PaperHeight, false},
        {"marglsxn", &TRtfPageSetup::MarginLeft, false}, {"margrsxn", &TRtfPageSetup::MarginRight, false},
        {"margtsxn", &TRtfPageSetup::MarginTop, false}, {"margbsxn", &TRtfPageSetup::MarginBottom, false},
        {"headery", &TRtfPageSetup::HeaderY, false},    {"footery", &TRtfPageSetup::FooterY, false}};
    for (const auto& [name, field, document] : kLengths) {
        if (word == name) {
            if (document)
                m_defaultPage.*field = param;
            CurrentSection().Page.*field = param;
            return true;
        }
    }
    if (word == "sectd") {
        CurrentSection().Page = m_defaultPage;
    } else if (word == "lndscpsxn" || word == "landscape") {
        CurrentSection().Page.Landscape = true;
    } else if (word == "titlepg") {
        CurrentSection().Page.TitlePage = true;
    } else if (word == "sect") {
        // "\\sect" ends the paragraph it stands in; after a "\\par" or a table there is none.
        // A section with no paragraph of its own gets an empty one, which carries its page setup.
        // Sections divide the body: within a header or footer the word breaks nothing.
        if (m_state.sink != 0)
            return true;
        Flush();
        // Leaving the table first makes Target() insert a buffered table, so it stays in the
        // section that is ending.
        m_state.inTable = false;
        // A block's length includes its separator, so more than 1 means that it holds text.
        if (Target().block().length() > 1
            || (m_state.sink == 0 && m_sinks.front()->pending.hasProperty(kSectionStart)))
            EndParagraph();
        m_document.Sections.emplace_back();
        CurrentSection().Page = m_defaultPage;
        // Set only after the old paragraph has ended, as that paragraph would otherwise take the
        // mark. The number is the index of the new section: the first break leaves two sections
        // and marks the next paragraph with 1.
        m_sinks.front()->pending.setProperty(kSectionStart, int(m_document.Sections.size()) - 1);
    } else {
        return false;
    }
    return true;
}

// The merge words describe the cell whose "\cellx" comes next, which completes the definition with
// its right boundary. The finished definitions stay until the next "\trowd", so a row without its
// own uses those of the row before.
bool TRtfReaderText::TableWord(const QByteArray& word, int param)
{
    if (word == "trowd") {
        m_rowDefs.clear();
        m_nextDef = TCellDef();
    } else if (word == "intbl") {
        m_state.inTable = true;
    } else if (word == "clmgf") {
        m_nextDef.mergeFirst = true;
    } else if (word == "clmrg") {
        m_nextDef.merged = true;
    } else if (word == "clvmgf") {
        m_nextDef.vmergeFirst = true;
    } else if (word == "clvmrg") {
        m_nextDef.vmerged = true;
    } else if (word == "cellx") {
        m_nextDef.right = param;
        m_rowDefs.push_back(m_nextDef);
        m_nextDef = TCellDef();
    } else if (word == "cell") {
        EndCell();
    } else if (word == "row") {
        EndRow();
    } else {
        return false;
    }
    return true;
}

void TRtfReaderText::PictureWord(const QByteArray& word, int param)
{
    if (word == "jpegblip")
        m_pictureKind = QStringLiteral("jpeg");
    else if (word == "pngblip")
        m_pictureKind = QStringLiteral("png");
    else if (word == "picwgoal")
        m_pictureWidth = param;
    else if (word == "pichgoal")
        m_pictureHeight = param;
}

void TRtfReaderText::Binary(int count)
{
    // The count is compared with the bytes that remain, which avoids adding it to the position and
    // overflowing. Zero is allowed and consumes nothing.
    if (count < 0 || count > m_rtf.size() - m_pos)
        Fail(QStringLiteral("binary data runs past the end"));
    if (m_state.destination == dPicture)
        m_pictureBytes.append(m_rtf.constData() + m_pos, count);
    m_pos += count;
}

void TRtfReaderText::TextByte(uchar byte)
{
    if (m_state.destination == dPicture) {
        // Spaces and other bytes between the hex digits are dropped. Decoding waits until the
        // picture group closes.
        if (RtfHexValue(char(byte)) >= 0)
            m_pictureHex.append(char(byte));
        return;
    }
    AddChar(vn::RtfCodePageChar(byte, m_codePage));
}

void TRtfReaderText::AddChar(QChar c)
{
    if (m_skipChars > 0) {
        --m_skipChars;
        return;
    }
    // Control characters other than the tab are no text of a document (a writer would not give
    // them back as they came).
    if (c.unicode() < 0x20 && c != u'\t')
        return;
    switch (m_state.destination) {
    case dText:
        m_pending += c;
        break;
    case dFontTable:
    case dStyleSheet:
        if (c == u';') {
            // An entry ends at its semicolon. A negative index marks an entry that is no paragraph
            // style, and its name is discarded.
            if (m_state.destination == dFontTable)
                m_fonts.insert(m_entryIndex, m_entryText.trimmed());
            else if (m_entryIndex >= 0)
                m_styles.insert(m_entryIndex, m_entryText.trimmed());
            m_entryText.clear();
            m_entryIndex = 0;
        } else {
            m_entryText += c;
        }
        break;
    case dColourTable:
        if (c == u';') {
            // An entry with no red value becomes an invalid colour but still takes its place in
            // the list, so the numbers of later colours stay right. Using such an entry clears the
            // colour of the text.
            m_colours << (m_red < 0 ? QColor() : QColor(m_red, std::max(m_green, 0), std::max(m_blue, 0)));
            m_red = m_green = m_blue = -1;
        }
        break;
    case dFieldInstruction:
        m_fieldInstruction += c;
        break;
    case dFieldResult:
        // The first character of the result sets the format of the whole field; later changes
        // within the result are not kept.
        if (m_fieldResult.isEmpty())
            m_fieldFormat = m_state.chars;
        m_fieldResult += c;
        break;
    case dBookmarkStart:
    case dBookmarkEnd:
        m_bookmarkName += c;
        break;
    default:
        break;
    }
}

void TRtfReaderText::Flush()
{
    // Returning early is more than a shortcut: calling Target() between two rows, where the table
    // state is off, would insert the table and split it there.
    if (m_pending.isEmpty())
        return;
    const QString text = m_pending;
    m_pending.clear();
    Output(text);
}

void TRtfReaderText::Output(const QString& text)
{
    Target().insertText(text, m_state.chars);
}

// Gives the cursor for the next output and makes the state of the table follow: the first use
// inside a row starts a buffer, and the first use outside one inserts it. Call it only when
// something is about to be written.
QTextCursor& TRtfReaderText::Target()
{
    TSink& sink = *m_sinks[std::size_t(m_state.sink)];
    if (m_state.inTable) {
        if (!sink.table) {
            sink.table = std::make_unique<TTableBuffer>();
            sink.table->cell = std::make_unique<QTextDocument>();
            sink.table->cellCursor = QTextCursor(sink.table->cell.get());
        }
        return sink.table->cellCursor;
    }
    if (sink.table)
        FlushTable(sink);
    return sink.cursor;
}

QTextBlockFormat TRtfReaderText::BlockFormat() const
{
    QTextBlockFormat format = m_state.paragraph;
    // As a multiple, 240 is single spacing, so 360 gives 360 * 100 / 240 = 150 percent. Otherwise
    // the amount is stored as negative twips whatever its sign was, and 0 leaves the spacing to
    // the style.
    if (m_state.lineSpacing != 0) {
        if (m_state.lineMultiple == 1)
            format.setProperty(kLocalLineHeight, m_state.lineSpacing * 100 / 240);
        else
            format.setProperty(kLocalLineExact, -std::abs(m_state.lineSpacing));
    }
    return format;
}

void TRtfReaderText::EndParagraph()
{
    Flush();
    TSink& sink = *m_sinks[std::size_t(m_state.sink)];
    QTextCursor& cursor = Target();
    QTextBlockFormat format = BlockFormat();
    // Section and page marks wait for a paragraph outside a table; one that ends inside a cell
    // leaves them pending.
    if (!m_state.inTable) {
        format.merge(sink.pending);
        sink.pending = QTextBlockFormat();
        sink.closedAny = true;
    }
    cursor.setBlockFormat(format);
    // The next paragraph starts from this one's format, but a section or page starts here only:
    // a last paragraph without "\\par" would otherwise start it again.
    format.clearProperty(kSectionStart);
    format.clearProperty(kPageBreakBefore);
    cursor.insertBlock(format);
}

void TRtfReaderText::EndCell()
{
    Flush();
    // A "\cell" without "\intbl" still belongs to a table. Setting the flag makes Target() provide
    // the buffer that is used without a check below.
    m_state.inTable = true;
    QTextCursor& cursor = Target();
    cursor.setBlockFormat(BlockFormat());
    TTableBuffer& table = *m_sinks[std::size_t(m_state.sink)]->table;
    // Counting comes before the cell is stored, so reading stops at the limit. The cursor must be
    // renewed along with the document, since the old one still points into the cell just handed
    // over.
    CountTableCells(1);
    table.current.cells.push_back(std::move(table.cell));
    table.cell = std::make_unique<QTextDocument>();
    table.cellCursor = QTextCursor(table.cell.get());
}

void TRtfReaderText::EndRow()
{
    Flush();
    TSink& sink = *m_sinks[std::size_t(m_state.sink)];
    if (!sink.table)
        return;
    // A row takes the definitions of its own cells only: one long definition list closing many
    // short rows must not become rows x definitions cells.
    TRow& row = sink.table->current;
    // Fifty definitions closing a row of three cells leave three. A row with more cells than
    // definitions keeps them all, and its extra cells get default widths later.
    row.defs.assign(m_rowDefs.begin(), m_rowDefs.begin() + std::min(m_rowDefs.size(), row.cells.size()));
    sink.table->rows.push_back(std::move(row));
    sink.table->current = TRow();
    // What follows a row belongs to the table only when it says so again.
    m_state.inTable = false;
}

void TRtfReaderText::FlushTable(TSink& sink)
{
    // Taking the buffer out first leaves the sink without a table, so a row that follows starts a
    // new one. A buffer without a finished row is dropped.
    std::unique_ptr<TTableBuffer> buffer = std::move(sink.table);
    if (buffer->rows.empty())
        return;
    int columns = 0;
    qsizetype given = 0;
    for (const TRow& row : buffer->rows) {
        columns = std::max({columns, int(row.cells.size()), int(row.defs.size())});
        // EndCell() has already counted these cells. For rows of three and one cells, the grid has
        // 2 * 3 = 6 places, of which 4 are counted, so only the 2 padding cells are added below.
        given += qsizetype(row.cells.size());
    }
    // A table has a column even when no row has a cell.
    columns = std::max(columns, 1);
    // The table is a full grid: the cells that pad short rows to the widest count too.
    CountTableCells(qsizetype(buffer->rows.size()) * columns - given);
    // The row with the most definitions gives the widths for the whole table; among equals it is
    // the first.
    const TRow& widest = *std::max_element(buffer->rows.begin(), buffer->rows.end(),
                                           [](const TRow& a, const TRow& b) { return a.defs.size() < b.defs.size(); });
    QTextTableFormat format;
    QVariantList widths;
    QList<QTextLength> constraints;
    // Columns beyond every row's definitions take the width a writer gives them. Every boundary,
    // those a writer makes of them too, is held within reach, so that the boundaries written give
    // these widths back.
    int left = 0;
    for (int c = 0; c < columns; ++c) {
        const qint64 right = c < int(widest.defs.size()) ? widest.defs[std::size_t(c)].right
                                                         : qint64(left) + kRtfDefaultCellTwips;
        const int bounded = int(std::clamp<qint64>(right, -kRtfMaxCellTwips, kRtfMaxCellTwips));
        // Boundaries are measured from the margin, widths from the boundary before: 2000 and 5000
        // give 2000 and 3000. The layout takes pixels at 15 twips each, so 3000 becomes 200.
        widths << bounded - left;
        constraints << QTextLength(QTextLength::FixedLength, (bounded - left) / 15.0);
        left = bounded;
    }
    format.setProperty(kTableColumnTwips, widths);
    format.setColumnWidthConstraints(constraints);
    // A table follows the paragraph before it; the empty paragraph the last "\\par" opened goes.
    if (sink.cursor.block().length() == 1 && sink.cursor.block().previous().isValid()
        && !QTextCursor(sink.cursor.block().previous()).currentTable()) {
        RtfJoinEmptyBlock(sink.cursor);
    }
    QTextTable* table = sink.cursor.insertTable(int(buffer->rows.size()), columns, format);
    const int rows = int(buffer->rows.size());
    const auto def = [&](int r, int c) -> const TCellDef* {
        const auto& defs = buffer->rows[std::size_t(r)].defs;
        return c < int(defs.size()) ? &defs[std::size_t(c)] : nullptr;
    };
    // Spans are made while the cells are still empty, so that merging has no text to join. A cell
    // marked as first takes in the marked cells directly beside or below it; one "\clmgf" followed
    // by two "\clmrg" spans three columns.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const TCellDef* d = def(r, c);
            if (!d || d->merged || d->vmerged)
                continue;
            int columnSpan = 1;
            while (d->mergeFirst && def(r, c + columnSpan) && def(r, c + columnSpan)->merged)
                ++columnSpan;
            int rowSpan = 1;
            while (d->vmergeFirst && r + rowSpan < rows && def(r + rowSpan, c) && def(r + rowSpan, c)->vmerged)
                ++rowSpan;
            if (rowSpan > 1 || columnSpan > 1)
                table->mergeCells(r, c, rowSpan, columnSpan);
        }
    }
    for (int r = 0; r < rows; ++r) {
        const TRow& row = buffer->rows[std::size_t(r)];
        for (int c = 0; c < int(row.cells.size()) && c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // A position inside a span has no cell of its own, and the text the file gave for it
            // is left out.
            if (cell.row() != r || cell.column() != c)
                continue;
            QTextCursor cursor = cell.firstCursorPosition();
            RtfCopyText(*row.cells[std::size_t(c)], cursor);
        }
    }
    // Moves to the block behind the table, where the text after it continues.
    sink.cursor = table->lastCursorPosition();
    sink.cursor.movePosition(QTextCursor::NextBlock);
}

void TRtfReaderText::FinishSink(TSink& sink)
{
    // Parts are finished when their group closes and visited again at the end of parsing; the flag
    // makes the second visit do nothing. It also protects a part whose document has been taken
    // over by a later sink.
    if (sink.finished)
        return;
    sink.finished = true;
    if (sink.table)
        FlushTable(sink);
    QTextCursor& cursor = sink.cursor;
    const QTextBlock block = cursor.block();
    // The block behind a table stays even when empty, because joining it to the block before would
    // reach into the last cell.
    const bool afterTable = block.previous().isValid() && QTextCursor(block.previous()).currentTable();
    // The "\par" of the last paragraph leaves an empty block behind, which is no paragraph,
    // unless a section begins there: the last section needs a paragraph to carry its page setup
    // and header into the next writing.
    const bool startsSection = sink.pending.hasProperty(kSectionStart);
    if (block.length() == 1 && sink.closedAny && !afterTable && !startsSection && block.previous().isValid()) {
        cursor.movePosition(QTextCursor::End);
        RtfJoinEmptyBlock(cursor);
    } else if (!sink.pending.properties().isEmpty()) {
        // The last paragraph had no "\par" to give it the waiting section or page mark, so it is
        // set here.
        QTextBlockFormat format = cursor.blockFormat();
        format.merge(sink.pending);
        cursor.setBlockFormat(format);
    }
}

void TRtfReaderText::CountTableCells(qsizetype count)
{
    // The count runs over the whole document, headers and footers included, so many small tables
    // reach the limit just as one large table does.
    m_tableCells += count;
    if (m_tableCells > kRtfMaxTableCells)
        Fail(QStringLiteral("the tables have more than %1 cells").arg(kRtfMaxTableCells));
}

void TRtfReaderText::InsertObject(const QTextCharFormat& format)
{
    // Earlier text has to be written first, or the object would land before it. The object takes
    // the surrounding character format, and its own properties win where both set one.
    Flush();
    QTextCharFormat object = m_state.chars;
    object.merge(format);
    Target().insertText(QString(QChar::ObjectReplacementCharacter), object);
}

void TRtfReaderText::EndField()
{
    // The result of an unknown field is already in the text. A field that never had a result group
    // also ends here and leaves nothing.
    if (!m_fieldKnown)
        return;
    QTextCharFormat format = m_fieldFormat;
    format.setObjectType(kFieldResultObjectType);
    format.setProperty(kFieldInstruction, m_fieldInstruction.simplified());
    format.setProperty(kFieldResult, m_fieldResult);
    InsertObject(format);
}

void TRtfReaderText::EndPicture()
{
    // Binary data takes precedence over hex digits. Without a supported kind or without data, no
    // object is inserted.
    QByteArray bytes = m_pictureBytes.isEmpty() ? QByteArray::fromHex(m_pictureHex) : m_pictureBytes;
    if (m_pictureKind.isEmpty() || bytes.isEmpty())
        return;
    TSink& sink = *m_sinks[std::size_t(m_state.sink)];
    const QUrl name(QStringLiteral("rtf-picture-%1").arg(++m_pictureCount));
    // The data goes to the sink's document even when the picture stands in a table cell. The
    // cell's scratch document is discarded after copying, while the copied format still finds the
    // picture here by its name.
    sink.document->addResource(QTextDocument::ImageResource, name, bytes);
    QTextImageFormat image;
    image.setName(name.toString());
    // The layout gets pixels, 1440 twips being 96, while the exact twips are kept as properties of
    // their own.
    image.setWidth(m_pictureWidth / 15.0);
    image.setHeight(m_pictureHeight / 15.0);
    image.setProperty(kImageKind, m_pictureKind);
    image.setProperty(kImageWidthTwips, m_pictureWidth);
    image.setProperty(kImageHeightTwips, m_pictureHeight);
    InsertObject(image);
}
