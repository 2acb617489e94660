/*
 * Sends rich text through the text XML of a document node and back, and checks what the round trip
 * keeps. A TextXmlNode holds the style, address, format and picture lists that writer and reader
 * share: Save clears the automatic entries, writes the text first and the lists after it, while
 * Load reads the lists before the text that refers to them. The main case builds one document with
 * many kinds of content and compares it with a golden file. The other cases cover sum fields,
 * unresolved references, bookmark actions, section nesting, address remapping and table cells. The
 * bookmark action factory is static state that a node installs and its destructor clears.
 */
#include "common/TestSupport.h"
#include "docgen/BookmarkManager.h"
#include "docgen/RichTextFormat.h"
#include "docgen/RichTextRemap.h"
#include "docgen/RichTextSections.h"
#include "docgen/TextReader.h"
#include "docgen/TextWriter.h"
#include "docgen/TkXmlAddressManager.h"
#include "docgen/TkXmlFieldFormatManager.h"
#include "docgen/TkXmlPictureManager.h"
#include "docgen/TkXmlStyleManager.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace vn::richtext;

namespace {

const QString kTextXmlNodeId = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
// Serves both as the picture's id and, with ".jpg" added, as its file name. The two must match for
// GetPicturePath to lead to the file the constructor writes.
const QString kTextXmlPicture = QStringLiteral("{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}");
// The %1 takes the children of the root. Save fills it with nothing and appends elements itself;
// the loading tests put stored XML there, and the prefixes that XML uses must be declared here for
// it to parse.
const QString kTextXmlRoot = QStringLiteral(
    "<tkab:content xmlns:tkab=\"urn:tarvesk:vantrel:document-generator\" xmlns:office=\"http://openoffice.org/2000/office\""
    " xmlns:style=\"http://openoffice.org/2000/style\" xmlns:text=\"http://openoffice.org/2000/text\""
    " xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" xmlns:draw=\"http://openoffice.org/2000/drawing\""
    " xmlns:svg=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">%1</tkab:content>");

// An action that keeps its parameter text, as the registered line actions do.
class TextXmlLineAction : public TBookmarkAction
{
public:
    using TBookmarkAction::TBookmarkAction;
    // Does nothing and reports success; the cases here only need an action that exists and carries
    // its parameter text.
    bool Execute(TTkXMLStyleManager*, const QString&) override { return true; }
    QString GetParams() const override { return m_params; }
    void SetParams(const QString& params) override { m_params = params; }

private:
    QString m_params;
};

// The lists of one text node, its picture folder and the bookmark registry, as the text frame
// holds them.
struct TextXmlNode
{
    // Must stay above the picture list, whose initializer calls base.path(). Members are built in
    // this order and destroyed in reverse, so the picture list is gone before the temporary folder
    // is removed.
    QTemporaryDir base;
    TTkXMLStyleManager styles{true};
    TTkXMLAddressManager addresses;
    TTkXMLFieldFormatManager formats;
    TTkXMLPictureManager pictures{kTextXmlNodeId, base.path() + u'/'};

    TextXmlNode()
    {
        // The factory belongs to the class and not to one manager, so all live nodes share it. The
        // first node destroyed clears it for the others too, so a test with two nodes must finish
        // its bookmark work before either goes.
        TBookmarkManager::SetActionFactory([](const QString& name, TBookmark* bookmark) {
            return std::make_unique<TextXmlLineAction>(name, bookmark);
        });
        // QImage::save makes no folders, so the picture folder has to exist before the image is
        // stored. The file is a plain 40 by 20 pixel JPEG.
        QDir().mkpath(pictures.PictureFolder());
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        image.save(pictures.PictureFolder() + u'/' + kTextXmlPicture + QStringLiteral(".jpg"), "JPG");
        // The picture went into the folder without AddPicture, so the list learns of it only by
        // reading the folder again, and that must come after the save.
        pictures.Refresh();
    }
    ~TextXmlNode() { TBookmarkManager::SetActionFactory({}); }

    // The node's content as the text frame stores it.
    QString Save(const QTextDocument& text, const QString& sumRef = QString())
    {
        // A node can be saved more than once. Dropping the automatic entries first keeps those of
        // an earlier save out of the output and lets the numbering start again, for styles at
        // "___A0".
        styles.RemoveAutomaticStyles();
        addresses.RemoveAutoAddresses();
        formats.RemoveAutoFormats();
        vn::XmlDocument document;
        document.LoadString(kTextXmlRoot.arg(QString()));
        vn::XmlNode content = document.DocumentElement();
        // The order of these calls is the order of the elements in the result: the lists stand
        // before the text frame, although their content is written after it. Moving one changes
        // the golden file.
        vn::XmlNode bookmarks = content.AppendElement(QStringLiteral("bookmarks"));
        vn::XmlNode addressList = content.AppendElement(QStringLiteral("special-field-addresses"));
        vn::XmlNode formatList = content.AppendElement(QStringLiteral("special-field-formats"));
        vn::XmlNode automatic = content.AppendElement(QStringLiteral("office:automatic-styles"));
        TBookmarkManager bookmarkList(kTextXmlNodeId);
        TTextWriter::TSaveParam params;
        params.Node = content.AppendElement(QStringLiteral("tkab:text-frame"));
        params.StyleList = &styles;
        params.AddressList = &addresses;
        params.FormatList = &formats;
        params.PictureList = &pictures;
        params.SumRef = sumRef;
        params.BookmarkList = &bookmarkList;
        // Writing the text comes before the lists are written, because it adds the automatic
        // styles, addresses, formats and bookmarks that the text refers to. With the order turned
        // round the lists would lack them.
        SaveRichTextToDgd(text, params);
        bookmarkList.WriteXML(bookmarks);
        addresses.WriteXML(addressList);
        formats.WriteXML(formatList, true);
        styles.WriteXML(automatic, true, false, false);
        return content.ToString();
    }

    // With the defaults this is a plain load. The actions used here are 1 to add a paragraph after
    // the named bookmark, 2 to remove its paragraph and 3 to add one before it.
    void Load(const QString& content, QTextDocument& text, quint8 action = 0, const QString& bookmark = {})
    {
        vn::XmlDocument document;
        document.LoadString(content);
        const vn::XmlNode root = document.DocumentElement();
        // The lists are read before the text so that its references can be looked up. The bookmark
        // cases store no lists at all, so these readers must accept what ChildElement gives for a
        // missing element.
        addresses.ReadXML(root.ChildElement(QStringLiteral("special-field-addresses")), false);
        formats.ReadXML(root.ChildElement(QStringLiteral("special-field-formats")), false);
        styles.ReadXML(root.ChildElement(QStringLiteral("office:automatic-styles")), false);
        TTextReader::TLoadParam params;
        params.Node = root.ChildElement(QStringLiteral("tkab:text-frame"));
        params.StyleList = &styles;
        params.AddressList = &addresses;
        params.FormatList = &formats;
        params.PictureList = &pictures;
        params.BookmarkAction = action;
        params.BookmarkName = bookmark;
        LoadRichTextFromDgd(text, params);
    }
};

// Opening and closing marker of one section must be given the same pairId; the nesting is built by
// the callers and not checked here.
void TextXmlInsertSection(QTextCursor& cursor, const QString& name, bool opening, int pairId,
                          const QString& condition = {}, const QString& loop = {})
{
    TSectionObject marker;
    // SetField takes the loop before the condition, while this helper takes the condition first.
    // Both are strings, so the compiler would not notice a swap.
    marker.SetField(true, name, opening, loop, condition);
    InsertFieldObject(cursor, marker, pairId);
}

void TextXmlNewParagraph(QTextCursor& cursor, const QTextBlockFormat& format = {})
{
    // The default style name is set on a copy and replaces one the caller may have put in its
    // format.
    QTextBlockFormat block = format;
    block.setProperty(kStyleName, QString::fromUtf16(TTkXMLStyleManager::kDefaultStyleName));
    // The empty character format keeps the bold text or image format of the previous paragraph
    // from carrying over into the new one.
    cursor.insertBlock(block, QTextCharFormat());
}

// Every case the text XML has to keep, built as a user would type it.
void TextXmlBuildDocument(QTextDocument& text, const QString& pictureFile)
{
    // A new QTextDocument already has one empty block, so the first paragraph only formats that
    // block and becomes number 0. Each TextXmlNewParagraph call adds the next number, and the
    // round trip test looks blocks up by these numbers.
    QTextCursor cursor(&text);
    QTextBlockFormat indented;
    indented.setProperty(kStyleName, QString::fromUtf16(TTkXMLStyleManager::kDefaultStyleName));
    // 10 mm is 566.9 twips, at 1440 to the inch, and is stored as 567, the value checked after
    // reading back.
    indented.setProperty(kLocalIndentLeft, MmToTwips(10));
    cursor.setBlockFormat(indented);
    cursor.insertText(QStringLiteral("Indented æøå"));

    TextXmlNewParagraph(cursor);
    cursor.insertText(QStringLiteral("Plain "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("bold"), bold);
    // The explicit empty format ends the bold run; without it the tab and the word would continue
    // in bold.
    cursor.insertText(QStringLiteral("\tafter"), QTextCharFormat());

    TextXmlNewParagraph(cursor);
    // This section starts its paragraph and so may run on into the next one. Inside it, the loop
    // "Inner" opens after some text and has to close within the same paragraph. The markers close
    // in reverse order, 2 before 1.
    TextXmlInsertSection(cursor, QStringLiteral("Loans"), true, 1, QStringLiteral("{DC,F1,0,5,1,0} > 0"));
    cursor.insertText(QStringLiteral("First of two"));
    TextXmlNewParagraph(cursor);
    cursor.insertText(QStringLiteral("Second with "));
    TextXmlInsertSection(cursor, QStringLiteral("Inner"), true, 2, QString(), QStringLiteral("{DC,F1,0,6,1,0}"));
    TFieldObject field;
    field.SetField(QStringLiteral("Amount"), TXMLAddress::CreateFromDescription(QStringLiteral("{DC,F1,0,7,1,0}")), true,
                   QStringLiteral("1,0,1,,\",\",2,2,0,0,0"));
    InsertFieldObject(cursor, field);
    TextXmlInsertSection(cursor, QStringLiteral("Inner"), false, 2, QString(), QStringLiteral("{DC,F1,0,6,1,0}"));
    TextXmlInsertSection(cursor, QStringLiteral("Loans"), false, 1, QStringLiteral("{DC,F1,0,5,1,0} > 0"));

    TextXmlNewParagraph(cursor);
    QTextImageFormat image;
    image.setName(pictureFile);
    // The size is given in twips apart from the file's pixels: 2400 by 1200 is 1.67 by 0.83
    // inches, the same 2:1 shape as the 40 by 20 picture.
    image.setProperty(kImageWidthTwips, 2400);
    image.setProperty(kImageHeightTwips, 1200);
    cursor.insertImage(image);

    QTextBlockFormat exact;
    // The minus sign marks the height as exact. 5 mm is 283.5 twips, stored as 283, so the block
    // holds -283.
    exact.setProperty(kLocalLineExact, -MmToTwips(5));
    TextXmlNewParagraph(cursor, exact);
    cursor.insertText(QStringLiteral("Exact 5 mm"));

    // Stays empty, since the next call starts another paragraph at once. It covers a paragraph
    // without any content as block 6.
    TextXmlNewParagraph(cursor);

    TextXmlNewParagraph(cursor);
    cursor.insertText(QStringLiteral("Sum "));
    TSumFieldObject sum;
    // A sum field without an address. The golden test saves with no sum reference, so the case
    // with one is left to sumFieldsOnlyWithSumReference.
    sum.SetField(false, QString(), false, nullptr, false);
    InsertFieldObject(cursor, sum);
}

// Golden files are compared as text. After a deliberate change of the writer, regenerate them with
//   VANTREL_WRITE_GOLDEN=1 build-test/tests/tst_docgen TstTextXml
// and review the difference before committing it.
void TextXmlCompareGolden(const QString& actual, const QString& name)
{
    const QString path = vntest::FixturesDir() + QStringLiteral("/docgen/richtext/") + name;
    // When the variable is set, the file is written first and then compared like any other. The
    // newline added at the end is taken off again by trimmed(), so it never counts as a
    // difference.
    if (qEnvironmentVariableIsSet("VANTREL_WRITE_GOLDEN"))
        QVERIFY(vntest::WriteFileBytes(path, actual.toUtf8() + '\n'));
    QCOMPARE(actual, vntest::FixtureText(QStringLiteral("docgen/richtext/") + name).trimmed());
}

} // namespace

class TstTextXml : public QObject
{
    Q_OBJECT

private slots:
    void writtenAsTheGoldenFileAndReadBackEqual()
    {
        TextXmlNode node;
        QTextDocument text;
        TextXmlBuildDocument(text, node.pictures.GetPicturePath(kTextXmlPicture));
        const QString written = node.Save(text);
        TextXmlCompareGolden(written, QStringLiteral("node.xml"));

        // A second node with its own lists and folder, so nothing left in the first can help the
        // reading. Its constructor stores a picture under the same id, which lets the picture
        // reference resolve here too.
        TextXmlNode again;
        QTextDocument read;
        // Reads the golden file and not the string just written, so the stored form itself is
        // shown to load. Saving it again must give exactly the first text.
        again.Load(vntest::FixtureText(QStringLiteral("docgen/richtext/node.xml")), read);
        QCOMPARE(again.Save(read), written);
        // Exact spacing is kept in twips with the editor's sign.
        QCOMPARE(read.findBlockByNumber(5).blockFormat().intProperty(kLocalLineExact), -283);
        QCOMPARE(read.findBlockByNumber(0).blockFormat().intProperty(kLocalIndentLeft), 567);
    }

    void sumFieldsOnlyWithSumReference()
    {
        TextXmlNode node;
        QTextDocument text;
        QTextCursor cursor(&text);
        cursor.setBlockFormat(QTextBlockFormat());
        TSumFieldObject sum;
        sum.SetField(true, QString(), true, TXMLAddress::CreateFromDescription(QStringLiteral("{Q,Total}")), true);
        InsertFieldObject(cursor, sum);
        // "sum-fld" is also part of "tot-sum-fld", so this one search rules out both kinds of
        // element.
        QVERIFY(!node.Save(text).contains(QLatin1String("sum-fld")));
        // The same node is saved a second time, now with a reference. The address is still
        // expected under the first automatic name, "_AF0".
        const QString cell = node.Save(text, QStringLiteral("1"));
        // Both spellings of the empty element are accepted, with and without a blank before the
        // slash, so the check does not depend on that detail of the serializer.
        QVERIFY2(cell.contains(QLatin1String("<tot-sum-fld sum-ref=\"1\" treat-as-label=\"on\" addr-ref=\"_AF0\" />"))
                     || cell.contains(QLatin1String("<tot-sum-fld sum-ref=\"1\" treat-as-label=\"on\" addr-ref=\"_AF0\"/>")),
                 qPrintable(cell));
    }

    void unknownReferencesAreKept()
    {
        TextXmlNode node;
        // The two lists are present but empty, so "gone", "F9", "lost" and "F8" match no entry.
        const QString stored = kTextXmlRoot.arg(QStringLiteral(
            "<bookmarks/><special-field-addresses/><special-field-formats/><office:automatic-styles/>"
            "<tkab:text-frame><text:p text:style-name=\"Normal tekst\"><addr-fld addr-ref=\"gone\" format-ref=\"F9\">Net</addr-fld>"
            "<sum-fld sum-ref=\"1\" format-ref=\"F8\" addr-ref=\"lost\"/></text:p></tkab:text-frame>"));
        QTextDocument text;
        node.Load(stored, text);
        QTextCursor cursor(&text);
        // A cursor's charFormat describes the character before it. One step forward therefore puts
        // the first field, a single object character, within reach.
        cursor.movePosition(QTextCursor::NextCharacter);
        const auto field = FieldObjectOf(cursor.charFormat());
        // The field has neither address nor format after loading, yet it must remember the names
        // it was stored with, or saving the text once would lose the references for good.
        QVERIFY(!static_cast<TFieldObject&>(*field).Address());
        QVERIFY(static_cast<TFieldObject&>(*field).Format().isEmpty());
        // The reference "1" is needed for the sum field to be written at all.
        const QString written = node.Save(text, QStringLiteral("1"));
        QVERIFY2(written.contains(QLatin1String("addr-ref=\"gone\" format-ref=\"F9\"")), qPrintable(written));
        QVERIFY2(written.contains(QLatin1String("sum-ref=\"1\" format-ref=\"F8\" addr-ref=\"lost\"")), qPrintable(written));
    }

    // Each row gives the paragraphs expected once the action has been applied at bookmark B1,
    // which stands in "two". Removing takes the whole paragraph and leaves no empty one behind;
    // adding puts in one empty paragraph.
    void bookmarkActions_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QStringList>("paragraphs");
        QTest::newRow("add after") << 1 << QStringList{"one", "two", "", "three"};
        QTest::newRow("remove") << 2 << QStringList{"one", "three"};
        QTest::newRow("add before") << 3 << QStringList{"one", "", "two", "three"};
    }
    void bookmarkActions()
    {
        QFETCH(int, action);
        QFETCH(QStringList, paragraphs);
        TextXmlNode node;
        const QString stored = kTextXmlRoot.arg(QStringLiteral(
            "<tkab:text-frame>"
            "<text:p text:style-name=\"Normal tekst\"><text:bookmark-start text:name=\"B0\"/>one</text:p>"
            "<text:p text:style-name=\"Normal tekst\"><text:bookmark-start text:name=\"B1\"/>two</text:p>"
            "<text:p text:style-name=\"Normal tekst\"><text:bookmark-start text:name=\"B2\"/>three</text:p>"
            "</tkab:text-frame>"));
        QTextDocument text;
        node.Load(stored, text, quint8(action), QStringLiteral("B1"));
        // toPlainText parts the blocks with newlines, so the split gives one entry for each
        // paragraph, empty ones included. The bookmarks must leave no character in the text.
        QCOMPARE(text.toPlainText().split(u'\n'), paragraphs);
    }

    void sectionCheck_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("error");
        // "(" opens, ")" closes, the letter names the section, "|" ends a paragraph.
        QTest::newRow("paragraph section over two paragraphs") << "(a x|y a)" << "";
        // "a" is closed while "b" is the innermost open section, and the message names the one
        // being closed.
        QTest::newRow("closing another than the innermost") << "(a (b x a) b)" << "Error at section: a";
        // The "x" before the marker makes "a" an inline section, which may not pass the end of its
        // paragraph. In the first row the marker starts the paragraph, and the same crossing is
        // allowed.
        QTest::newRow("inline section into the next paragraph") << "x (a y|z a)" << "Error at section: a";
        // Sections still open at the paragraph end are listed from the innermost outwards, hence
        // "b, a".
        QTest::newRow("two inline sections left open") << "x (a (b y|a) b)" << "Error at section: b, a";
    }
    void sectionCheck()
    {
        QFETCH(QString, layout);
        QFETCH(QString, error);
        QTextDocument text;
        QTextCursor cursor(&text);
        QMap<QString, int> ids;
        // Blanks only part the items and never reach the text, so "(a x" opens a section directly
        // before "x". An item can hold several signs: "y|a)" gives the letter y, a new paragraph
        // and the closing of a.
        for (const QString& item : layout.split(u' ')) {
            QString rest = item;
            while (!rest.isEmpty()) {
                if (rest.startsWith(u'|')) {
                    cursor.insertBlock();
                    rest.remove(0, 1);
                } else if (rest.startsWith(u'(')) {
                    const QString name = rest.mid(1, 1);
                    // Distinct names get distinct ids, and the closing marker below looks up the
                    // id its opening was given.
                    ids[name] = ids.size() + 1;
                    TextXmlInsertSection(cursor, name, true, ids[name]);
                    rest.remove(0, 2);
                } else if (rest.size() >= 2 && rest.at(1) == u')') {
                    TextXmlInsertSection(cursor, rest.left(1), false, ids[rest.left(1)]);
                    rest.remove(0, 2);
                } else {
                    cursor.insertText(rest.left(1));
                    rest.remove(0, 1);
                }
            }
        }
        if (error.isEmpty()) {
            // The valid layout holds one pair of markers and must come back as exactly one
            // section.
            QCOMPARE(CheckRichTextSections(text).size(), std::size_t(1));
            return;
        }
        QCOMPARE(vntest::RaisedText([&] { CheckRichTextSections(text); }), error);
    }

    void remappingFollowsOpenLoops()
    {
        QTextDocument text;
        QTextCursor cursor(&text);
        // Appends a field with the given address and an empty format, so a format found later can
        // only come from the converter.
        const auto field = [&cursor](const QString& description) {
            TFieldObject object;
            object.SetField(QStringLiteral("f"), TXMLAddress::CreateFromDescription(description), false, QString());
            InsertFieldObject(cursor, object);
        };
        TextXmlInsertSection(cursor, QStringLiteral("Rows"), true, 1, QStringLiteral("{Q,x}"), QStringLiteral("{DC,F1,2,6,1,0}"));
        field(QStringLiteral("{DC,F1,2,7,1,0}"));
        TextXmlInsertSection(cursor, QStringLiteral("Rows"), false, 1, QStringLiteral("{Q,x}"), QStringLiteral("{DC,F1,2,6,1,0}"));
        field(QStringLiteral("{DC,F1,0,8,1,0}"));
        TTkXmlAddressConverter converter;
        QList<unsigned> flags;
        // The callback changes address and format in place. Instance is the fifth value in the
        // braces: {DC,F1,2,6,1,0} becomes {DC,F1,2,6,5,0}.
        converter.OnMap = [&flags](unsigned loopFlags, TXMLAddress& address, QString& format) {
            flags << loopFlags;
            address.Instance = 5;
            format = QStringLiteral("4,");
        };
        // The 4 is the set of flags the walk starts with. The open loop adds 2, which gives 6 up
        // to and including its closing marker, and then the flags fall back to 4.
        RemapRichTextFieldAddresses(text, converter, 4);
        // Condition and loop of the opening marker, the field inside the kind-1 loop, the closing
        // marker's texts while the loop is still open, then the field after it.
        QCOMPARE(flags, (QList<unsigned>{4, 4, 6, 6, 6, 4}));
        // Each of the four objects takes one character, so position 1 lies behind the opening
        // marker and position 4 behind the last field.
        cursor.setPosition(1);
        const auto opening = FieldObjectOf(cursor.charFormat());
        QCOMPARE(static_cast<TSectionObject&>(*opening).Loop(), QStringLiteral("{DC,F1,2,6,5,0}"));
        cursor.setPosition(4);
        const auto last = FieldObjectOf(cursor.charFormat());
        QCOMPARE(static_cast<TFieldObject&>(*last).Address()->ToString(), QStringLiteral("{DC,F1,0,8,5,0}"));
        QCOMPARE(static_cast<TFieldObject&>(*last).Format(), QStringLiteral("4,"));
    }

    void tableCellEndsEachParagraphOnce()
    {
        TextXmlNode node;
        QTextDocument text;
        QTextCursor cursor(&text);
        // The section markers enclose the whole first paragraph, so a marker stands directly at
        // its end, where the writer must still close the paragraph's bookmark just once.
        TextXmlInsertSection(cursor, QStringLiteral("s"), true, 1);
        cursor.insertText(QStringLiteral("in"));
        TextXmlInsertSection(cursor, QStringLiteral("s"), false, 1);
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("after"));
        TBookmarkManager bookmarks(kTextXmlNodeId);
        // The cell needs a table bookmark that outlives the save; the manager is declared in the
        // test for that reason and hands out a plain pointer.
        auto* table = static_cast<TTableBookMark*>(bookmarks.AddTableBookmark(kTextXmlNodeId, nullptr));
        vn::XmlDocument document;
        document.LoadString(QStringLiteral("<celldata/>"));
        TTextWriter::TSaveParam params;
        params.Node = document.DocumentElement();
        params.StyleList = &node.styles;
        params.AddressList = &node.addresses;
        params.FormatList = &node.formats;
        params.CellMode = true;
        params.TableBookmark = table;
        params.CellRow = 2;
        params.CellColumn = 3;
        SaveRichTextToDgd(text, params);
        const QString xml = document.DocumentElement().ToString();
        // Two paragraphs, so two starts and two ends. A third end would mean that the closing
        // section marker had ended the paragraph as well.
        QCOMPARE(xml.count(QLatin1String("text:bookmark-start")), 2);
        QCOMPARE(xml.count(QLatin1String("text:bookmark-end")), 2);
    }
};

VN_TEST_CLASS(TstTextXml);
#include "tst_TextXml.moc"
