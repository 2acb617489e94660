/*
 * Checks that RTF can be read into a document, written and read again without change.
 * CanonicalDump gives a text form of a document for comparing content, and comparing the written
 * bytes shows that the writer is stable too. RtfTestBuild makes one rich document in code, while
 * the data rows hold short hand-written RTF with odd, damaged or oversized structure. A failed
 * read has to leave its target as it was, and small input must not grow into a huge document. The
 * last test sends the built document through an office program and looks for its main parts in the
 * result.
 */
#include "common/TestSupport.h"
#include "docgen/RichTextFormat.h"
#include "docgen/RtfDocument.h"
#include "docgen/RtfReader.h"
#include "docgen/RtfWriter.h"

#include <QDir>
#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>

#include <cctype>

using namespace vn::richtext;

namespace {

// Encodes a small blue picture in the given format. The buffer writes straight into the byte
// array, so the array is complete once save returns.
QByteArray RtfTestPicture(const char* format)
{
    QImage image(12, 6, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Bookmarks are kept in the text as one object replacement character whose format holds the type
// and the value. The end flag is set for bookmarks only, and a bookmark takes two calls with the
// same name: one for the start and one for the end.
void RtfTestInsertObject(QTextCursor& cursor, int type, int property, const QString& value, bool end = false)
{
    QTextCharFormat format;
    format.setObjectType(type);
    format.setProperty(property, value);
    if (type == kBookmarkObjectType)
        format.setProperty(kBookmarkEnd, end);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

// A field takes one character too. Its result is a property of that character, not text in the
// paragraph, so it does not show up as ordinary text.
void RtfTestInsertField(QTextCursor& cursor, const QString& instruction, const QString& result)
{
    QTextCharFormat format;
    format.setObjectType(kFieldResultObjectType);
    format.setProperty(kFieldInstruction, instruction);
    format.setProperty(kFieldResult, result);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

// The resource has to be added under the same name the image format uses, since that name is the
// only link between them. The kind is part of the name, which keeps the JPEG and the PNG apart in
// one document.
void RtfTestInsertPicture(QTextDocument& document, QTextCursor& cursor, const char* format, const QString& kind)
{
    const QString name = QStringLiteral("picture-") + kind;
    document.addResource(QTextDocument::ImageResource, QUrl(name), RtfTestPicture(format));
    QTextImageFormat image;
    image.setName(name);
    image.setProperty(kImageKind, kind);
    // The size in twips is set apart from the pixel size: 12 by 6 pixels are shown at 2400 by
    // 1200, in the same proportion.
    image.setProperty(kImageWidthTwips, 2400);
    image.setProperty(kImageHeightTwips, 1200);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), image);
}

QTextBlockFormat RtfTestParagraph(const QString& style)
{
    QTextBlockFormat format;
    format.setProperty(kStyleName, style);
    return format;
}

// A document with everything the reader and writer keep: styles, paragraph and character
// attributes, tabs, breaks, a table with merged cells, pictures, bookmarks, page fields, and two
// sections with their pages, headers and footers.
void RtfTestBuild(TRtfDocument& document)
{
    document.StyleNames = {QStringLiteral("Normal"), QStringLiteral("Heading 1")};
    QTextDocument& body = document.Body();
    QTextCursor cursor(&body);
    QTextBlockFormat heading = RtfTestParagraph(QStringLiteral("Heading 1"));
    heading.setProperty(kKeepWithNext, true);
    heading.setProperty(kLocalAlignment, 2);
    // A new QTextDocument already holds one empty block, so the first paragraph formats that
    // block. Inserting one here would leave an empty paragraph in front.
    cursor.setBlockFormat(heading);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontFamilies({QStringLiteral("Liberation Serif")});
    bold.setFontPointSize(14);
    // Braces are RTF syntax and the first letter is outside ASCII, so this text tests the writer's
    // escaping as well.
    cursor.insertText(QStringLiteral("Årsberetning {2026}"), bold);

    QTextBlockFormat body1 = RtfTestParagraph(QStringLiteral("Normal"));
    body1.setProperty(kLocalIndentLeft, 567);
    // A negative first indent makes a hanging one: the first line starts 283 twips to the left of
    // the rest.
    body1.setProperty(kLocalIndentFirst, -283);
    body1.setProperty(kLocalSpaceAfter, 120);
    body1.setProperty(kLocalLineExact, -283);
    SetBlockTabs(body1, {{1134, 1}, {4536, 2}, {6804, 4}});
    // The empty character format is passed so that the heading's bold does not carry over into the
    // new paragraph.
    cursor.insertBlock(body1, QTextCharFormat());
    RtfTestInsertObject(cursor, kBookmarkObjectType, kBookmarkName, QStringLiteral("Start"));
    cursor.insertText(QStringLiteral("Plain\tred"), QTextCharFormat());
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    red.setFontItalic(true);
    red.setFontUnderline(true);
    cursor.insertText(QStringLiteral(" 5 € æøå"), red);
    // A line separator breaks the line inside the paragraph, so both lines have to come back as
    // one paragraph.
    cursor.insertText(QString(QChar::LineSeparator) + QStringLiteral("next line"), QTextCharFormat());
    RtfTestInsertObject(cursor, kBookmarkObjectType, kBookmarkName, QStringLiteral("Start"), true);

    QTextBlockFormat broken = RtfTestParagraph(QStringLiteral("Normal"));
    broken.setProperty(kPageBreakBefore, true);
    broken.setProperty(kLocalLineHeight, 150);
    cursor.insertBlock(broken, QTextCharFormat());
    cursor.insertText(QStringLiteral("See page "));
    // The instruction refers to the bookmark "Start" set in the paragraph before.
    RtfTestInsertField(cursor, QStringLiteral("PAGEREF Start \\h"), QStringLiteral("1"));
    RtfTestInsertPicture(body, cursor, "JPG", QStringLiteral("jpeg"));
    RtfTestInsertPicture(body, cursor, "PNG", QStringLiteral("png"));

    QTextTableFormat tableFormat;
    tableFormat.setProperty(kTableColumnTwips, QVariantList{2000, 3000, 1500});
    QTextTable* table = cursor.insertTable(3, 3, tableFormat);
    // The first merge joins columns 0 and 1 of row 0, the second joins rows 1 and 2 of column 2.
    // The texts "wide" and "tall" go into these two cells.
    table->mergeCells(0, 0, 1, 2);
    table->mergeCells(1, 2, 2, 1);
    const QStringList texts = {"wide", "", "top", "a", "b", "tall", "c", "d", ""};
    for (int i = 0; i < 9; ++i) {
        const QTextTableCell cell = table->cellAt(i / 3, i % 3);
        // cellAt answers for a covered position with the merged cell that covers it. For i = 8 it
        // is asked for row 2, column 2 and returns the cell starting in row 1, so the position is
        // skipped and no text is added to the merged cell twice.
        if (cell.row() == i / 3 && cell.column() == i % 3 && !texts[i].isEmpty()) {
            QTextCursor in = cell.firstCursorPosition();
            in.setBlockFormat(RtfTestParagraph(QStringLiteral("Normal")));
            in.insertText(texts[i], i == 0 ? bold : QTextCharFormat());
        }
    }
    // Gives one cell two paragraphs, so paragraph ends inside a cell are tested apart from the end
    // of the cell.
    QTextCursor inCell = table->cellAt(1, 0).lastCursorPosition();
    inCell.insertBlock(RtfTestParagraph(QStringLiteral("Normal")));
    inCell.insertText(QStringLiteral("second line"));

    cursor = table->lastCursorPosition();
    // Inserting the table left a block behind it, and moving on from the last cell leads there.
    // That block is formatted rather than a new one inserted, so no empty paragraph follows the
    // table.
    cursor.movePosition(QTextCursor::NextBlock);
    QTextBlockFormat second = RtfTestParagraph(QStringLiteral("Normal"));
    // The value is the index of the section that begins here, so it has to match Sections[1],
    // added below.
    second.setProperty(kSectionStart, 1);
    cursor.setBlockFormat(second);
    cursor.insertText(QStringLiteral("Landscape section"));

    // The document already has its first section, so adding one makes two. It has to be added
    // before Sections[1] is used.
    document.Sections.emplace_back();
    document.Sections[0].Page.TitlePage = true;
    document.Sections[1].Page = {16838, 11906, 1000, 1000, 800, 800, 500, 500, true, false};
    // Fills one header or footer. With page set, the text is followed by "PAGE of NUMPAGES" as two
    // separate fields with plain text between them.
    const auto part = [](TRtfSection& section, TRtfSection::TPart which, const QString& text, bool page) {
        QTextCursor at(&section.Part(which));
        at.setBlockFormat(RtfTestParagraph(QStringLiteral("Normal")));
        at.insertText(text);
        if (page) {
            RtfTestInsertField(at, QStringLiteral("PAGE"), QStringLiteral("1"));
            at.insertText(QStringLiteral(" of "));
            RtfTestInsertField(at, QStringLiteral("NUMPAGES"), QStringLiteral("3"));
        }
    };
    part(document.Sections[0], TRtfSection::spHeader, QStringLiteral("Running head "), true);
    // A first page header goes with TitlePage, which is set for this section above.
    part(document.Sections[0], TRtfSection::spFirstHeader, QStringLiteral("Title page"), false);
    part(document.Sections[0], TRtfSection::spFooter, QStringLiteral("Page "), true);
    part(document.Sections[1], TRtfSection::spHeader, QStringLiteral("Appendix"), false);
}

} // namespace

class TstRtf : public QObject
{
    Q_OBJECT

private slots:
    void writtenAndReadBackUnchanged()
    {
        TRtfDocument document;
        RtfTestBuild(document);
        const QByteArray rtf = WriteRtf(document);
        TRtfDocument read;
        ReadRtf(rtf, read);
        // The dump is compared first, because a difference there can be read, while the byte
        // comparison only tells that something differs.
        QCOMPARE(read.CanonicalDump(), document.CanonicalDump());
        QCOMPARE(WriteRtf(read), rtf);
    }

    void handMadeTexts_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("plain");
        // An unknown word is skipped but the text after it stays, so A and D remain. A group that
        // starts with a star and an unknown word is dropped whole, including its inner group, and
        // so is the document information. That leaves "ADE".
        QTest::newRow("unknown words and starred destinations")
            << QByteArray("{\\rtf1\\ansi\\foo12 A{\\*\\unknown {B}C}\\bar D{\\info{\\title T}}E\\par}") << "ADE";
        // The same letter is given once as the escape \'e6 and once as the raw byte. Both have to
        // go through code page 1252.
        QTest::newRow("code page bytes") << QByteArray("{\\rtf1\\ansi\\ansicpg1252 \\'e6\\'f8\\'e5 \xe6\\par}") << "æøå æ";
        QTest::newRow("unicode with its replacement") << QByteArray("{\\rtf1\\uc1 \\u8364?5 \\uc2\\u8364\\'80\\'80x\\par}")
                                                       << "€5 €x";
        QTest::newRow("nested groups keep their own formatting")
            << QByteArray("{\\rtf1 a{\\b b{\\i c}d}e{{{f}}}\\par}") << "abcdef";
        QTest::newRow("an unknown field keeps its result")
            << QByteArray("{\\rtf1 x{\\field{\\*\\fldinst {DATE \\\\@ \"d\"}}{\\fldrslt {13.12.2026}}}y\\par}")
            << "x13.12.2026y";
    }
    void handMadeTexts()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, plain);
        TRtfDocument document;
        ReadRtf(rtf, document);
        QCOMPARE(document.Body().toPlainText(), plain);
    }

    void nestedGroupsRestoreAttributes()
    {
        TRtfDocument document;
        ReadRtf("{\\rtf1 a{\\b b{\\i c}d}e\\par}", document);
        // Leaving a group has to bring back the attributes from before it: d is bold again without
        // italic, and e has none.
        QCOMPARE(RtfTextDump(document.Body()),
                 QStringLiteral("P style=\n  [] a\n  [bold] b\n  [bold italic] c\n  [bold] d\n  [] e"));
    }

    void damagedTextLeavesTheTargetAlone_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("error");
        QTest::newRow("group not closed") << QByteArray("{\\rtf1 {\\b x}") << "a group is not closed";
        QTest::newRow("closed twice") << QByteArray("{\\rtf1 x}}") << "a group is closed that was not opened";
        // 300 groups are properly closed, so depth is the only reason to refuse them.
        QTest::newRow("nested too deep") << QByteArray(300, '{') + QByteArray(300, '}') << "groups are nested too deep";
        // The length claims 99999 bytes where only a few follow, so it has to be checked against
        // what is left before anything is taken.
        QTest::newRow("binary data too long") << QByteArray("{\\rtf1 {\\pict\\bin99999 ab}}") << "binary data runs past the end";
    }
    void damagedTextLeavesTheTargetAlone()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, error);
        TRtfDocument document;
        // The target gets content first, since an empty one could not show whether a failed read
        // had cleared or partly filled it.
        ReadRtf("{\\rtf1 kept\\par}", document);
        const QString before = document.CanonicalDump();
        const QString raised = vntest::RaisedText([&] { ReadRtf(rtf, document); });
        // Only the start of the message is fixed, so the reader may add details after it.
        QVERIFY2(raised.startsWith(QStringLiteral("ReadRtf: ") + error), qPrintable(raised));
        QCOMPARE(document.CanonicalDump(), before);
    }

    // Read, written and read again, the document is the same: the last section keeps its page
    // setup and header even without a paragraph of its own, and a last paragraph without "\\par"
    // gains nothing.
    void handMadeDocumentsSurviveAWrite_data()
    {
        // The number is the count of sections the first read has to give. A \sect in the body
        // opens a new section even if no paragraph follows, while one inside a header counts for
        // nothing.
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<int>("sections");
        QTest::newRow("empty last section")
            << QByteArray("{\\rtf1 A\\par\\sect\\sectd\\lndscpsxn{\\header H\\par}}") << 2;
        QTest::newRow("last section ended by sect")
            << QByteArray("{\\rtf1 A\\sect\\sectd\\pgwsxn16838{\\header H}}") << 2;
        QTest::newRow("last paragraph without par") << QByteArray("{\\rtf1 A\\par\\pard\\qc B}") << 1;
        QTest::newRow("last paragraph without par after a section")
            << QByteArray("{\\rtf1 A\\par\\sect\\sectd\\titlepg\\pard\\qr B}") << 2;
        QTest::newRow("last paragraph without par after a section's first")
            << QByteArray("{\\rtf1 A\\par\\sect\\sectd\\lndscpsxn B\\par C}") << 2;
        QTest::newRow("last paragraph ended by sect without par")
            << QByteArray("{\\rtf1 A\\sect\\sectd\\pard B}") << 2;
        QTest::newRow("last section after a table")
            << QByteArray("{\\rtf1\\trowd\\cellx1000\\intbl A\\cell\\row\\sect\\sectd\\lndscpsxn}") << 2;
        // The middle section has page settings but no paragraph of its own. It still counts, so
        // the settings of the third must not end up on the second.
        QTest::newRow("a section without a paragraph between two others")
            << QByteArray("{\\rtf1 A\\par\\sect\\sectd\\titlepg\\sect\\sectd\\lndscpsxn\\pard B\\par}") << 3;
        QTest::newRow("a table after two sections without a paragraph")
            << QByteArray("{\\rtf1\\sect\\sect\\cell\\row}") << 3;
        QTest::newRow("a field in italics with an empty result")
            << QByteArray("{\\rtf1{\\i{\\field{\\fldinst PAGE}{\\fldrslt}}}}") << 1;
        QTest::newRow("an instruction inside a field's result")
            << QByteArray("{\\rtf1{\\field{\\fldinst PAGE\\fldrslt{\\fldinst\\'e9}}}}") << 1;
        QTest::newRow("section breaks inside a header")
            << QByteArray("{\\rtf1 A\\par{\\header H\\sect\\sect}B\\par}") << 1;
        // One boundary is defined but three cells follow, so two cells have no width given in the
        // text.
        QTest::newRow("a row with more cells than definitions")
            << QByteArray("{\\rtf1\\trowd\\cellx1000\\intbl A\\cell B\\cell C\\cell\\row\\pard D\\par}") << 1;
        QTest::newRow("a row without cells") << QByteArray("{\\rtf1\\intbl C\\row\\pard D\\par}") << 1;
        // The zero bytes come from a counted array, because a string literal passed to QByteArray
        // would end at the first of them.
        QTest::newRow("control characters")
            << QByteArray("{\\rtf1 {\\\x01") + QByteArray(2, '\0') + QByteArray("\x08x\\u1?y\\'07z\\tab w}\\par}") << 1;
        QTest::newRow("only a paragraph without par") << QByteArray("{\\rtf1\\qc B}") << 1;
        // What follows the closing brace is not part of the document: neither the paragraph end
        // nor the bar may be added.
        QTest::newRow("text after the document's closing brace")
            << QByteArray("{\\rtf1 A\\par\\sect\\sectd\\lndscpsxn B}\\par|") << 2;
        QTest::newRow("style numbers with gaps")
            << QByteArray("{\\rtf1{\\stylesheet{\\s7 Sju;}{\\s2000000 Mange;}}\\s2000000 A\\par\\s7 B\\par}") << 1;
    }
    void handMadeDocumentsSurviveAWrite()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(int, sections);
        TRtfDocument first;
        ReadRtf(rtf, first);
        QCOMPARE(int(first.Sections.size()), sections);
        TRtfDocument second;
        const QByteArray written = WriteRtf(first);
        ReadRtf(written, second);
        // The first dump is the yardstick, so this finds what is lost or added in writing. Whether
        // the first read was right is checked here only by the number of sections.
        QCOMPARE(second.CanonicalDump(), first.CanonicalDump());
        QCOMPARE(WriteRtf(second), written);
        // Style numbers are labels, not positions: a list reaching up to number 2000000 would fail
        // here, while two styles in use need two names.
        QVERIFY(first.StyleNames.size() <= 2);
    }

    // Empty lines are paragraphs like any other, in headers and footers as in the body: read, they
    // are there, and written and read again they are still there.
    void emptyLinesOfHeadersAndFootersSurvive_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("parts"); // header, footer, first header, first footer
        // \par ends a paragraph and does not open another at the end of the text. Three of them
        // after A make three paragraphs, A and two empty ones, which plain text shows as "A\n\n".
        QTest::newRow("header ending in empty lines")
            << QByteArray("{\\rtf1{\\header A\\par\\par\\par}B\\par}") << "B" << QStringList{"A\n\n", {}, {}, {}};
        // Two empty paragraphs, then F, then one more empty paragraph make four paragraphs and so
        // three line breaks.
        QTest::newRow("footer beginning and ending in empty lines")
            << QByteArray("{\\rtf1{\\footer\\par\\par F\\par\\par}B\\par}") << "B" << QStringList{{}, "\n\nF\n", {}, {}};
        QTest::newRow("header of empty lines only")
            << QByteArray("{\\rtf1{\\header\\par\\par\\par}B\\par}") << "B" << QStringList{"\n\n", {}, {}, {}};
        QTest::newRow("first page's header and footer")
            << QByteArray("{\\rtf1\\titlepg{\\headerf T\\par\\par}{\\footerf\\par\\par}B\\par}") << "B"
            << QStringList{{}, {}, "T\n", "\n"};
        QTest::newRow("body ending in empty lines")
            << QByteArray("{\\rtf1{\\header H\\par}A\\par\\par\\par}") << "A\n\n" << QStringList{"H", {}, {}, {}};
        QTest::newRow("a header given twice keeps the later one")
            << QByteArray("{\\rtf1{\\header A\\par}{\\header B\\par\\par}C\\par}") << "C" << QStringList{"B\n", {}, {}, {}};
    }
    void emptyLinesOfHeadersAndFootersSurvive()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, body);
        QFETCH(QStringList, parts);
        // Collects the four parts of the first section in the order of TPart, the order the rows
        // use. A missing part gives an empty string, which compares equal to a part holding one
        // empty paragraph, so the dump comparison at the end is needed as well.
        const auto texts = [](const TRtfDocument& document) {
            QStringList found;
            for (int part = 0; part < 4; ++part) {
                const QTextDocument* text = document.Sections.front().FindPart(TRtfSection::TPart(part));
                found << (text ? text->toPlainText() : QString());
            }
            return found;
        };
        TRtfDocument first;
        ReadRtf(rtf, first);
        QCOMPARE(first.Body().toPlainText(), body);
        QCOMPARE(texts(first), parts);
        TRtfDocument second;
        ReadRtf(WriteRtf(first), second);
        QCOMPARE(second.Body().toPlainText(), body);
        QCOMPARE(texts(second), parts);
        QCOMPARE(second.CanonicalDump(), first.CanonicalDump());
    }

    // A field's instruction ends where its result begins: an instruction that follows, inside the
    // result or after it, changes nothing, and the field written reads back as the same field.
    void aFieldsInstructionEndsWithItsResult_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::newRow("an instruction inside the result")
            << QByteArray("{\\rtf1{\\field{\\fldinst PAGE\\fldrslt{\\fldinst\\'e9}}}}");
        QTest::newRow("an instruction after an empty result")
            << QByteArray("{\\rtf1{\\field{{\\fldinst PAGE\\fldrslt}\\fldinst ul}}}");
        QTest::newRow("an instruction group after the result group")
            << QByteArray("{\\rtf1{\\field{\\*\\fldinst PAGE}{\\fldrslt 3}{\\*\\fldinst ul}}}");
    }
    void aFieldsInstructionEndsWithItsResult()
    {
        QFETCH(QByteArray, rtf);
        TRtfDocument first;
        ReadRtf(rtf, first);
        // The bar right after PAGE shows that the instruction stopped there. Had the later one
        // been added, the text before the bar would be longer.
        QVERIFY2(first.CanonicalDump().contains(QStringLiteral("{field PAGE|")), qPrintable(first.CanonicalDump()));
        TRtfDocument second;
        ReadRtf(WriteRtf(first), second);
        QCOMPARE(second.CanonicalDump(), first.CanonicalDump());
    }

    // The cell boundaries a table is written with give back the widths it holds, however far
    // apart the boundaries it was read from lie.
    void tableWidthsAreWhatTheWrittenBoundariesSay_data()
    {
        QTest::addColumn<QByteArray>("cells");
        // The first boundary is beyond the range of a 32-bit integer and the second is its lowest
        // value, so both the positions and the difference between them can overflow if kept in 32
        // bits.
        QTest::newRow("far right, then far left") << QByteArray("\\cellx3666666000\\cellx-2147483648");
        // The two other columns have no boundary and need a place to the right of one that is
        // already the highest 32-bit value.
        QTest::newRow("far right, then columns without a boundary") << QByteArray("\\cellx2147483647");
        QTest::newRow("near the edge, then columns without a boundary") << QByteArray("\\cellx3666660");
    }
    void tableWidthsAreWhatTheWrittenBoundariesSay()
    {
        QFETCH(QByteArray, cells);
        TRtfDocument document;
        // Three cells are used with one or two boundaries defined, so the reader has to supply at
        // least one width itself.
        ReadRtf("{\\rtf1\\trowd" + cells + "\\intbl A\\cell B\\cell C\\cell\\row\\pard D\\par}", document);
        const QTextTable* table = nullptr;
        for (QTextFrame* frame : document.Body().rootFrame()->childFrames())
            table = table ? table : qobject_cast<const QTextTable*>(frame);
        QVERIFY(table);
        const QVariantList widths = table->format().property(kTableColumnTwips).toList();
        QCOMPARE(widths.size(), 3);
        const QByteArray written = WriteRtf(document);
        TRtfDocument again;
        ReadRtf(written, again);
        QCOMPARE(again.CanonicalDump(), document.CanonicalDump());
        // RTF gives the right edge of each cell, counted from the left of the table, so a width is
        // the distance to the edge before. The first is measured from 0.
        qint64 left = 0;
        qsizetype at = 0;
        for (const QVariant& width : widths) {
            // The 6 skips the length of "\cellx". If nothing is found, indexOf gives -1 and the
            // sum is 5, which the next line catches.
            at = written.indexOf("\\cellx", at) + 6;
            QVERIFY(at > 5);
            // Starts one character further on so that a minus sign is taken as part of the number.
            qsizetype end = at + 1;
            while (end < written.size() && std::isdigit(static_cast<unsigned char>(written.at(end))))
                ++end;
            const qint64 right = written.mid(at, end - at).toLongLong();
            QCOMPARE(right - left, width.toLongLong());
            left = right;
        }
    }

    // A short text must not make a document far larger than itself.
    void smallTextsStaySmall_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("error");
        // 2000 boundaries apply to 2000 rows of one cell each. Giving each row all the defined
        // cells would make 4000000 cells from a short text.
        QByteArray definitions("{\\rtf1\\trowd");
        for (int i = 1; i <= 2000; ++i)
            definitions += "\\cellx" + QByteArray::number(i * 10);
        QByteArray rows = definitions;
        for (int i = 0; i < 2000; ++i)
            rows += "\\intbl x\\cell\\row";
        QTest::newRow("many rows under many definitions") << rows + "}" << QString();
        // One row of 1000 cells is followed by 1000 rows of one cell. A regular grid pads them all
        // to 1000 columns, about 1001000 cells, which is over the limit named in the message.
        QByteArray padded("{\\rtf1\\trowd\\intbl");
        for (int i = 0; i < 1000; ++i)
            padded += "\\cell";
        padded += "\\row";
        for (int i = 0; i < 1000; ++i)
            padded += "\\intbl\\cell\\row";
        QTest::newRow("short rows padded to a wide one") << padded + "}" << "the tables have more than 500000 cells";
        QTest::newRow("high style number") << QByteArray("{\\rtf1{\\stylesheet{\\s2000000 S;}}x\\par}") << QString();
    }
    void smallTextsStaySmall()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, error);
        TRtfDocument document;
        const QString raised = vntest::RaisedText([&] { ReadRtf(rtf, document); });
        QVERIFY2(raised.contains(error), qPrintable(raised));
        // A refused text leaves no document to measure, so the size checks are for the rows that
        // are read.
        if (!error.isEmpty())
            return;
        // Counts text blocks. A table cell holds at least one, so the number of cells cannot be
        // higher than this.
        int cells = 0;
        for (QTextBlock block = document.Body().begin(); block.isValid(); block = block.next())
            ++cells;
        QVERIFY2(cells < 10000, qPrintable(QString::number(cells)));
        QVERIFY(document.StyleNames.size() <= 1);
        // The written form is limited in proportion to the input, so definitions repeated in full
        // for each row would fail even if the document itself is small.
        QVERIFY(WriteRtf(document).size() < 10 * rtf.size());
    }

    void officeSuiteReadsItBack()
    {
        QTemporaryDir folder;
        // The source gets a subfolder of its own, because the converted file is RTF as well and
        // goes into the folder above.
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("in")));
        TRtfDocument document;
        RtfTestBuild(document);
        const QString written = folder.filePath(QStringLiteral("in/doc.rtf"));
        QVERIFY(vntest::WriteFileBytes(written, WriteRtf(document)));
        QString error;
        const QString converted = vntest::OfficeConvert(written, QStringLiteral("rtf"), folder.path(), error);
        // An empty path means the conversion failed, and the text in error then becomes the
        // failure message.
        QVERIFY2(!converted.isEmpty(), qPrintable(error));
        TRtfDocument read;
        ReadRtf(vntest::FileBytes(converted), read);
        const QString dump = read.CanonicalDump();
        // Another program rewrites the RTF in its own way, so dumps cannot be compared as a whole.
        // Only texts, bookmarks and a few attributes that have to survive are looked for.
        for (const char* text : {"Årsberetning {2026}", "Plain", "5 € æøå", "wide", "tall", "second line",
                                 "Landscape section", "{bookmark-start Start}", "{bookmark-end Start}"})
            QVERIFY2(dump.contains(QString::fromUtf8(text)), qPrintable(QString::fromUtf8(text) + u'\n' + dump));
        QVERIFY2(dump.contains(QStringLiteral("bold")), qPrintable(dump));
        QVERIFY2(dump.contains(QStringLiteral("pagebreak")), qPrintable(dump));
        QVERIFY2(dump.contains(QStringLiteral("TABLE 3x3")), qPrintable(dump));
    }
};

// The class is defined in a .cpp file, so the code generated for Q_OBJECT has to be included below
// it.
VN_TEST_CLASS(TstRtf);
#include "tst_Rtf.moc"
