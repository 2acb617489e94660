/*
 * Compiles small generator documents into packages and checks the entries that come out. A test
 * builds its nodes as XML, OpenCompileDocument writes them to a file and opens a stream on it, and
 * Compile writes the package, whose parts are then read from the zip. The content, style and
 * address parts refer to each other by names, so several tests follow a name from one part to
 * another. Each test first installs the address double, which outlives the stream declared after
 * it.
 */
#include "DgdAddressDouble.h"
#include "DgdTestDocuments.h"
#include "common/TestSupport.h"
#include "docgen/BookmarkManager.h"
#include "docgen/DgdStream.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/TreeNodeKinds.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

using namespace dgdtest;

namespace {

// Documents with two text nodes need a second id, different from the shared one.
const char* const kCompileOtherTextId = "{22222222-3333-4444-5555-666666666666}";

QString CompileParagraph(const QString& text)
{
    // The text is inserted as markup, so a paragraph can also hold an element, such as the
    // pictures below.
    return QStringLiteral("<text:p text:style-name=\"Normal tekst\">%1</text:p>").arg(text);
}

// The document opened from a file written with those nodes.
std::unique_ptr<TDGDStream> OpenCompileDocument(const QTemporaryDir& dir, const QString& nodes,
                                         const QList<std::pair<QString, QByteArray>>& more = {},
                                         const QString& kinds = {})
{
    // The file name is fixed, so a second document in the same folder would overwrite the first.
    const QString name = dir.filePath(QStringLiteral("doc.dgd"));
    WriteDgd(name, DocumentXml(QStringLiteral(" tkab:dgd-version=\"6\""), nodes), more);
    // The kinds are a comma-separated list, as in "Annual,tax", and are compared with the kinds a
    // node excludes. No style manager is passed in.
    return std::make_unique<TDGDStream>(kinds, nullptr, false, false, name);
}

QString CompiledEntry(TDGDStream& stream, const QString& fileName, const QString& entry)
{
    // Every call compiles again and leaves the package at fileName, so a test can read further
    // entries from it without another compile.
    stream.Compile(fileName, nullptr, 0, nullptr);
    return QString::fromUtf8(EntryBytes(fileName, entry));
}

QString CompiledBody(const QString& content)
{
    const int start = content.indexOf(QStringLiteral("<office:body>"));
    const int end = content.indexOf(QStringLiteral("</office:body>"));
    // 13 is the length of "<office:body>". In "x<office:body>Hi</office:body>" the tags start at 1
    // and 16, so the 16 - 1 - 13 = 2 characters from position 14 are taken: "Hi". A missing tag
    // gives an empty string, which makes the comparison in the test fail.
    return start < 0 || end < 0 ? QString() : content.mid(start + 13, end - start - 13);
}

} // namespace

class TstDgdCompile : public QObject
{
    Q_OBJECT

private slots:
    void documentWithoutSectionsHasTheStandardPage()
    {
        DgdAddressDoubleInstalled addresses;
        QTemporaryDir dir;
        auto stream = OpenCompileDocument(dir, TextNodeXml(QLatin1String(kTextId), CompileParagraph(QStringLiteral("Hello"))));
        const QString package = dir.filePath(QStringLiteral("out.sxw"));
        const QString content = CompiledEntry(*stream, package, QStringLiteral("content.xml"));
        // The node has no reset attribute, and a "sum-reset" element comes before its content.
        // Other tests here set "no-reset" to get none, or "no-sub-reset" to get "subtotal-reset".
        QCOMPARE(CompiledBody(content), QStringLiteral("<sum-reset/><text:p text:style-name=\"Normal tekst\">Hello</text:p>"));
        QVERIFY(content.contains(QStringLiteral("office:class=\"text\" office:version=\"1.0\"><office:body>")));
        const QString styles = QString::fromUtf8(EntryBytes(package, QStringLiteral("styles.xml")));
        QCOMPARE(styles.count(QStringLiteral("<style:master-page ")), 1);
        // The master page refers to its page layout by the name "___B0". The check after this one
        // makes sure that a layout of that name is really defined.
        QVERIFY2(styles.contains(QStringLiteral("<style:master-page style:name=\"Standard\" style:page-master-name=\"___B0\"/>")),
                 qPrintable(styles));
        QVERIFY(styles.contains(QStringLiteral("<style:page-master style:name=\"___B0\">")));
        const QString tkab = QString::fromUtf8(EntryBytes(package, QStringLiteral("tkab.xml")));
        // The declaration is followed by a carriage return and a line feed, and the empty address
        // list by the formats. The text in between is matched exactly, so a changed line ending
        // fails here.
        QVERIFY2(tkab.contains(QStringLiteral("?>\r\n<tkab:document-tkab "
                                                "xmlns:tkab=\"urn:tarvesk:vantrel:document-generator\">"
                                                "<special-field-addresses/><special-field-formats>")),
                 qPrintable(tkab));
        // trimmed() drops white space after the root element, so the check doesn't depend on how
        // the entry ends.
        QVERIFY2(tkab.trimmed().endsWith(QStringLiteral("</special-field-formats><tkab:events/></tkab:document-tkab>")),
                 qPrintable(tkab));
    }

    void twoSectionsGiveTwoMasterPages()
    {
        DgdAddressDoubleInstalled addresses;
        QTemporaryDir dir;
        // Each section holds one text node, with different ids and words, so the word "Two" finds
        // the second section's paragraph in the output.
        auto stream = OpenCompileDocument(dir, SectionXml(TextNodeXml(QLatin1String(kTextId), CompileParagraph(QStringLiteral("One")))) +
                                            SectionXml(TextNodeXml(QLatin1String(kCompileOtherTextId), CompileParagraph(QStringLiteral("Two")))));
        const QString package = dir.filePath(QStringLiteral("out.sxw"));
        const QString content = CompiledEntry(*stream, package, QStringLiteral("content.xml"));
        const QString styles = QString::fromUtf8(EntryBytes(package, QStringLiteral("styles.xml")));
        QCOMPARE(styles.count(QStringLiteral("<style:master-page ")), 2);
        // The first section takes over the name "Standard" and the second is called "section2" by
        // its position, so two sections give two master pages and not three.
        QVERIFY(styles.contains(QStringLiteral("<style:master-page style:name=\"Standard\"")));
        QVERIFY(styles.contains(QStringLiteral("<style:master-page style:name=\"section2\"")));
        // The second section's first paragraph opens its master page through a style of its own.
        const QRegularExpressionMatch second =
            QRegularExpression(QStringLiteral("<text:p text:style-name=\"([^\"]+)\">Two</text:p>")).match(content);
        // The style's name is generated, so it is captured from the paragraph and not spelled out.
        // The checks below follow it to its definition, which has a parent style and belongs to a
        // file that names the master page "section2".
        QVERIFY(second.hasMatch());
        QVERIFY(second.captured(1) != QLatin1String("Normal tekst"));
        QVERIFY(content.contains(QStringLiteral("style:name=\"%1\" style:parent-style-name").arg(second.captured(1))));
        QVERIFY(content.contains(QStringLiteral("style:master-page-name=\"section2\"")));
    }

    void compilingTwiceGivesTheSamePackage()
    {
        DgdAddressDoubleInstalled addresses;
        QTemporaryDir dir;
        // In the document file a picture lies under its node's id, while the markup refers to it
        // as "#Pictures/" and the picture's name. The package stores it under "Pictures/", so
        // compiling has to map one path to the other.
        const QString picture = QLatin1String(kTextId) + QStringLiteral("/") + QLatin1String(kPictureId) + QStringLiteral(".jpg");
        const QString image = QStringLiteral("<draw:image draw:style-name=\"fr1\" xlink:href=\"#Pictures/%1.jpg\"/>")
                                  .arg(QLatin1String(kPictureId));
        auto stream = OpenCompileDocument(dir, TextNodeXml(QLatin1String(kTextId), CompileParagraph(image)), {{picture, JpegBytes()}});
        TBookmarkManager bookmarks{QString::fromLatin1(kTextId)};
        // The bookmark is there to show that Compile empties the manager it is given: the count is
        // 0 afterwards.
        bookmarks.AddTableBookmark(QLatin1String(kTextId), stream.get());
        const QString first = dir.filePath(QStringLiteral("first.sxw"));
        const QString second = dir.filePath(QStringLiteral("second.sxw"));
        stream->Compile(first, nullptr, 0, &bookmarks);
        QCOMPARE(bookmarks.Count(), 0);
        // A zip entry's time counts in two-second steps: the second compile falls in another
        // step, so a part stamped with the time of writing instead of the document's shows.
        QThread::msleep(2100);
        stream->Compile(second, nullptr, 0, &bookmarks);
        // Comparing whole files covers the order, times and contents of the entries at once.
        // Generated names have to start afresh with each compile as well, or the second package
        // would differ.
        QCOMPARE(vntest::FileBytes(first), vntest::FileBytes(second));
        QCOMPARE(EntryNames(first), (QStringList{QStringLiteral("content.xml"), QStringLiteral("styles.xml"),
                                                 QStringLiteral("tkab.xml"),
                                                 QStringLiteral("Pictures/") + QLatin1String(kPictureId) + QStringLiteral(".jpg")}));
        QCOMPARE(EntryBytes(first, QStringLiteral("Pictures/") + QLatin1String(kPictureId) + QStringLiteral(".jpg")), JpegBytes());
    }

    void refusedPicturesPackNothing_data()
    {
        QTest::addColumn<QString>("nodeId");
        QTest::addColumn<QString>("href");
        // Each row spoils one of the two parts that make up the picture's path and leaves the
        // other well formed, so the refusal can be traced to that part.
        QTest::newRow("href leaving the folder") << QString::fromLatin1(kTextId) << QStringLiteral("#Pictures/../../../etc/passwd");
        QTest::newRow("node id that is a path") << QStringLiteral("../../X")
                                                << QStringLiteral("#Pictures/%1.jpg").arg(QLatin1String(kPictureId));
    }

    void refusedPicturesPackNothing()
    {
        QFETCH(QString, nodeId);
        QFETCH(QString, href);
        DgdAddressDoubleInstalled addresses;
        QTemporaryDir dir;
        const QString image = QStringLiteral("<draw:image xlink:href=\"%1\"/>").arg(href);
        auto stream = OpenCompileDocument(dir, TextNodeXml(nodeId, CompileParagraph(image)));
        const QString package = dir.filePath(QStringLiteral("out.sxw"));
        stream->Compile(package, nullptr, 0, nullptr);
        // Compile still finishes and writes a package. A refused picture is left out and logged,
        // and doesn't end the run with an error.
        QCOMPARE(EntryNames(package).filter(QStringLiteral("Pictures/")), QStringList());
        // The two filters work one after the other, so a single log text must hold both "is
        // refused" and the reference of this row.
        QVERIFY(vntest::LogTexts().filter(QStringLiteral("is refused")).filter(href).size() > 0);
    }

    void conditionAddressesAreMergedAndMapped()
    {
        DgdAddressDoubleInstalled addresses;
        QTemporaryDir dir;
        // Two nodes use the name "a" for different addresses: the second one's is renamed.
        const auto conditioned = [](const QString& id, const QString& desc) {
            // The address name "a" appears in the condition, in the loop reference and in the
            // node's own address list, so a renaming has to reach all three. "no-reset" keeps the
            // reset element out of the expected body.
            return QStringLiteral("<tkab:node tkab:id=\"%1\" tkab:name=\"T\" tkab:node_kind=\"text\" no-reset=\"1\">"
                                  "<tkab:content><tkab:text-frame><text:p>x</text:p></tkab:text-frame></tkab:content>"
                                  "<sec condition=\"[a] &gt; 0\" loop-addr-ref=\"[a]\"/><special-field-addresses>"
                                  "<addr-field name=\"a\" desc=\"%2\"/></special-field-addresses></tkab:node>")
                .arg(id, desc);
        };
        auto stream = OpenCompileDocument(dir, conditioned(QLatin1String(kTextId), QStringLiteral("FE,F1")) +
                                            conditioned(QLatin1String(kCompileOtherTextId), QStringLiteral("FE,F2")));
        const QString package = dir.filePath(QStringLiteral("out.sxw"));
        const QString body = CompiledBody(CompiledEntry(*stream, package, QStringLiteral("content.xml")));
        // The first node keeps "a" for "FE,F1". The second means "FE,F2" by the same name, so it
        // gets "_AF0", and its condition and loop reference follow. The "&gt;" of the input is
        // written as a plain ">", which XML allows in an attribute.
        QCOMPARE(body, QStringLiteral("<sec loop-addr-ref=\"[a]\" condition=\"[a] > 0\"><text:p>x</text:p></sec>"
                                      "<sec loop-addr-ref=\"[_AF0]\" condition=\"[_AF0] > 0\"><text:p>x</text:p></sec>"));
        const QString tkab = QString::fromUtf8(EntryBytes(package, QStringLiteral("tkab.xml")));
        // The merged list has both addresses, the first under its own name and the second under
        // the new one, in the order of the nodes.
        QVERIFY(tkab.contains(QStringLiteral("<addr-field name=\"a\" desc=\"FE,F1\"/><addr-field name=\"_AF0\" desc=\"FE,F2\"/>")));
    }

    void unclosedConditionFails()
    {
        DgdAddressDoubleInstalled addresses;
        QTemporaryDir dir;
        // The condition opens a bracket and never closes it. It sits on a group without any nodes,
        // so the error comes from the condition and not from content.
        auto stream = OpenCompileDocument(dir, QStringLiteral("<tkab:group tkab:id=\"%1\" tkab:name=\"G\"><tkab:groupdata/>"
                                                       "<sec condition=\"[a\"/></tkab:group>")
                                            .arg(QLatin1String(kTextId)));
        // The message quotes the condition as it was stored, so that the faulty one can be found
        // in a large document.
        QCOMPARE(vntest::RaisedText([&] { stream->Compile(dir.filePath(QStringLiteral("out.sxw")), nullptr, 0, nullptr); }),
                 QStringLiteral("Invalid condition. Missing ]. \"[a\""));
    }

    void excludedContentNodeProducesNothing()
    {
        DgdAddressDoubleInstalled addresses;
        QTemporaryDir dir;
        // The node excludes "Tax" and the stream is opened for "Annual,tax", so one common kind is
        // enough and case doesn't matter.
        const QString nodes = TextNodeXml(QLatin1String(kTextId), CompileParagraph(QStringLiteral("Out")),
                                          QStringLiteral(" tkab:excludedkinds=\"Tax\"")) +
                              TextNodeXml(QLatin1String(kCompileOtherTextId), CompileParagraph(QStringLiteral("In")),
                                          QStringLiteral(" no-sub-reset=\"1\""));
        auto stream = OpenCompileDocument(dir, nodes, {}, QStringLiteral("Annual,tax"));
        const QString body = CompiledBody(CompiledEntry(*stream, dir.filePath(QStringLiteral("out.sxw")), QStringLiteral("content.xml")));
        // The body starts with the second node's reset element. The excluded node leaves neither
        // its paragraph nor a "sum-reset" of its own.
        QCOMPARE(body, QStringLiteral("<subtotal-reset/><text:p text:style-name=\"Normal tekst\">In</text:p>"));
    }

    void fieldsAtTheTopOfContentAreRefused()
    {
        DgdAddressDoubleInstalled addresses;
        QTemporaryDir dir;
        // The address field stands directly in the text frame, with no paragraph around it.
        // Compiling such content raises an error and doesn't drop the field silently.
        auto stream = OpenCompileDocument(dir, TextNodeXml(QLatin1String(kTextId), QStringLiteral("<addr-fld addr-ref=\"[a]\"/>")));
        QCOMPARE(vntest::RaisedText([&] { stream->Compile(dir.filePath(QStringLiteral("out.sxw")), nullptr, 0, nullptr); }),
                 QStringLiteral("bugg ADDRESS_FIELD_ELEMENT"));
    }
};

VN_TEST_CLASS(TstDgdCompile);
#include "tst_DgdCompile.moc"
