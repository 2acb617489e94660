/*
 * Feeds XML nested 100000 times to five different readers and compares the exact text of the error
 * each one raises. A data row picks the reader; ReadNested builds input in that reader's own
 * format, runs it under RaisedText and hands the message back. Three readers load a file from a
 * temporary folder, while the builder definition and the node text are passed in memory. The
 * expected messages share one ending, and the file path is put in just before the comparison.
 */
#include "DgdTestDocuments.h"
#include "common/TestSupport.h"
#include "docgen/DgdStream.h"
#include "docgen/DocumentBuilderRows.h"
#include "docgen/TextReader.h"
#include "docgen/TkXmlAddressManager.h"
#include "docgen/TkXmlFieldFormatManager.h"
#include "docgen/TkXmlPictureManager.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/xbrl/XbrlExportSettings.h"
#include "docgen/xbrl/XbrlTaxonomy.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

namespace {

// Far deeper than any reader walks: each of them used to recurse once per level.
constexpr int kHostileDepth = 100000;

// The data table carries these values as int, so the test converts them back before the call.
enum class NestedReader { GeneratorDocument, BuilderDefinition, NodeText, XbrlSchema, XbrlExportSettings };

// Repeats the opening and closing parts equally often, so the input stays well formed and its
// depth is the one thing to object to. A part made of two elements, such as row-list with row,
// nests twice as deep in elements.
QByteArray Nested(const QByteArray& open, const QByteArray& close)
{
    return vntest::Nested(open, close, kHostileDepth);
}

// Loads the frame and reads its root as rich text. The parameters hold plain pointers to the
// managers, so these locals have to live until LoadRichTextFromDgd returns.
void ReadNodeText(const QByteArray& frame)
{
    vn::XmlDocument document;
    document.Load(frame);
    QTemporaryDir pictures;
    TTkXMLStyleManager styles{true};
    TTkXMLAddressManager addresses;
    TTkXMLFieldFormatManager formats;
    TTkXMLPictureManager pictureList{QString::fromLatin1(dgdtest::kTextId), pictures.path() + u'/'};
    TTextReader::TLoadParam params;
    params.Node = document.DocumentElement();
    params.StyleList = &styles;
    params.AddressList = &addresses;
    params.FormatList = &formats;
    params.PictureList = &pictureList;
    QTextDocument text;
    LoadRichTextFromDgd(text, params);
}

// Reads the hostile input of the reader from the folder; the text of what it raised.
QString ReadNested(NestedReader reader, const QString& folder)
{
    const QString file = folder + QStringLiteral("/input");
    switch (reader) {
    case NestedReader::GeneratorDocument:
        dgdtest::WriteDgd(file, dgdtest::DocumentXml(
                                    QString(), QString::fromUtf8(Nested("<tkab:group tkab:group_kind=\"section\">",
                                                                        "</tkab:group>"))));
        // The constructor itself loads the file, so creating the stream is enough to raise the
        // error.
        return vntest::RaisedText([&] { TDGDStream stream(QString(), nullptr, false, false, file); });
    case NestedReader::BuilderDefinition:
        return vntest::RaisedText([&] {
            TDocumentBuilderRows rows(true);
            rows.ReadTree("<?xml version=\"1.0\"?><document-builder><version>4</version><root-row>"
                              + Nested("<row-list><row><type>{FEED}</type>", "</row></row-list>")
                              + "</root-row></document-builder>",
                          true);
        });
    case NestedReader::NodeText:
        return vntest::RaisedText([&] {
            // This fragment is parsed on its own, so its root has to declare both prefixes used
            // below it.
            ReadNodeText("<tkab:text-frame xmlns:tkab=\"urn:t\" xmlns:text=\"urn:x\"><text:p>"
                         + Nested("<text:span>", "</text:span>") + "</text:p></tkab:text-frame>");
        });
    case NestedReader::XbrlSchema:
        // The schema is complete apart from its depth: it has a target namespace and a prefix
        // bound to it, so loading gets as far as the nested annotations.
        vntest::WriteFileBytes(file, "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                                     "targetNamespace=\"http://example.test/vt\" xmlns:vt=\"http://example.test/vt\">"
                                         + Nested("<xs:annotation>", "</xs:annotation>") + "</xs:schema>");
        return vntest::RaisedText([&] {
            TXbrlTaxonomy taxonomy;
            taxonomy.Load(file);
        });
    case NestedReader::XbrlExportSettings:
        vntest::WriteFileBytes(file, "<export-settings><element-settings>"
                                         + Nested("<item kind=\"1\"><child-list>", "</child-list></item>")
                                         + "</element-settings></export-settings>");
        return vntest::RaisedText([&] {
            TXbrlExportSettings settings;
            settings.LoadFromFile(file);
        });
    }
    // Reached only with a value outside the enum. The empty text then fails the comparison, since
    // each row expects a message.
    return QString();
}

} // namespace

// Every reader of the library that walks its input recursively refuses a nesting far beyond any
// real document with a message that names the input, instead of running out of stack.
class TstNestedInput : public QObject
{
    Q_OBJECT
private slots:
    void hostileNestingIsRefusedByName_data()
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<QString>("error");
        // The limit of 256 is part of the expected text, so changing it in the readers means
        // changing it here too.
        const QString tooDeep = QStringLiteral("the elements nest more than 256 levels deep");
        QTest::newRow("generator document")
            << int(NestedReader::GeneratorDocument)
            << "TDGDStream.LoadFromFile: the document %1 cannot be read. TDGDStream.OpenXML: DGD.XML: " + tooDeep;
        QTest::newRow("builder definition") << int(NestedReader::BuilderDefinition)
                                            << "TDocumentBuilderRows.ReadTree: the definition: " + tooDeep;
        QTest::newRow("node text") << int(NestedReader::NodeText) << "TTextReader.Read: the node's text: " + tooDeep;
        QTest::newRow("xbrl schema") << int(NestedReader::XbrlSchema) << "TXbrlSchema.Load: %1: " + tooDeep;
        QTest::newRow("xbrl export settings") << int(NestedReader::XbrlExportSettings)
                                              << "TXbrlExportSettings.LoadFromFile: %1: " + tooDeep;
    }
    void hostileNestingIsRefusedByName()
    {
        QFETCH(int, reader);
        QFETCH(QString, error);
        QTemporaryDir folder;
        // The cleaned path goes into the reader and, below, into the expected message, so both
        // sides spell the folder alike on each platform.
        const QString raised = ReadNested(NestedReader(reader), QDir::cleanPath(folder.path()));
        // The folder is not known when the rows are made, so they hold %1 in its place. Rows
        // without %1 pass through unchanged.
        QCOMPARE(raised, error.replace(QStringLiteral("%1"), QDir::cleanPath(folder.path()) + QStringLiteral("/input")));
    }
};

VN_TEST_CLASS(TstNestedInput);
#include "tst_NestedInput.moc"
