/*
 * Checks the path from a document package to a finished RTF file. Helper functions build small
 * packages from XML strings and write them as zip files; the tests compile them, either through a
 * word processor model and its Update or straight through CompileFile, then read the RTF back and
 * compare its paragraphs, tables, sections and styles. Field values come from WpcValues, which
 * also supplies a loop of three rows, or from a list of named values. The number locale is set
 * once before the first test, and the expected number texts depend on it.
 */
#include "wordproc/WpReportCompiler.h"

#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "docgen/DgdStream.h"
#include "docgen/DocgenLibrary.h"
#include "docgen/RtfDocument.h"
#include "docgen/RichTextFormat.h"
#include "docgen/RtfReader.h"
#include "docgen/XmlAddress.h"
#include "platform/FormatSettings.h"
#include "System/Data/DataProvider.h"
#include "System/Data/DataProviderItem.h"
#include "System/Data/NamedValues.h"
#include "System/Data/NaZolAddress.h"
#include "System/Data/ReportDataLibrary.h"
#include "System/Data/ZolAddressIterator.h"
#include "System/Data/ZolAddressManager.h"
#include "System/Base/storage/ZipFile.h"
#include "wordproc/WordProcessorModel.h"
#include "wordproc/WordProcessorModelManager.h"
#include "wordproc/WpJni.h"
#include "wordproc/WpStylePackage.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextTable>
#include <QtTest>

namespace {

// Namespace declarations for the root elements built below. The text starts with a space so that
// it can be put right after an element name.
const char* const kWpcNs = " xmlns:tkab=\"urn:tarvesk:vantrel:document-generator\" xmlns:office=\"http://openoffice.org/2000/office\""
                           " xmlns:style=\"http://openoffice.org/2000/style\" xmlns:text=\"http://openoffice.org/2000/text\""
                           " xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" xmlns:table=\"http://openoffice.org/2000/table\"";

// The loop over the rows of a named list; the row being read is the iterator's.
class WpcRowIterator : public IZolAddressIterator
{
public:
    WpcRowIterator(int rows, TZolAddressRef address) : m_rows(rows), m_address(std::move(address)) {}
    void Next() override { ++row; }
    // The row starts at 0 and the loop ends when it reaches the count, so three rows are read as
    // 0, 1 and 2. A count of 0 ends the loop before the first row.
    bool Eof() override { return row >= m_rows; }
    // Sorting and filtering are ignored, so the rows come in counting order whatever the document
    // asks for.
    void SetSort(TZolExprEval*, TDataProviderSortOrder) override {}
    void SetFilter(TZolExprEval*) override {}
    QString GetLoopPageId() override { return QString(); }
    TZolAddressRef GetLoopAddress() override { return m_address; }
    void Apply(const TZolAddressRef&) override {}
    // Public because WpcValues reads it to name the current row while the loop runs.
    int row = 0;

private:
    int m_rows;
    TZolAddressRef m_address;
};

// "Resultat" is a number, "Rader" a loop of three rows and "Rad" the name of the current row.
class WpcValues : public IDataProviderItem
{
public:
    TObject* GetObject() override { return nullptr; }
    bool InitSectionData(const QString&) override { return false; }
    bool DoneSectionData(const QString&) override { return false; }
    bool Accepts(const QString& kind) override { return kind == kNaAddressKind; }
    int ValueType(TLoopIteratorStack*, TProviderDefaultList*, const TZolAddressRef& address) override
    {
        const QString name = NameOf(address);
        // "Rader" has no value type and falls through to dvtNone, as an unknown name does; it
        // serves only as the address of a loop.
        return name == QLatin1String("Resultat") ? dvtFloat : name == QLatin1String("Rad") ? dvtString : dvtNone;
    }
    bool ValueAsBoolean(TLoopIteratorStack*, TProviderDefaultList*, const TZolAddressRef&) override { return false; }
    int ValueAsInteger(TLoopIteratorStack*, TProviderDefaultList*, const TZolAddressRef&) override { return 0; }
    double ValueAsFloat(TLoopIteratorStack*, TProviderDefaultList*, const TZolAddressRef& address) override
    {
        // The third decimal does not reach the text: the value prints as 1 234 567,89. It does
        // count in a sum, where three of them make 3 703 703,673 and print with ,67 at the end.
        return NameOf(address) == QLatin1String("Resultat") ? 1234567.891 : 0.0;
    }
    QString ValueAsString(TLoopIteratorStack*, TProviderDefaultList*, const TZolAddressRef& address) override
    {
        // The text depends on the loop handed out last: at row 0 it is "Rad 1", at row 2 "Rad 3".
        // Before any loop has started there is no current row, and the text is empty.
        return NameOf(address) == QLatin1String("Rad") && loop ? QStringLiteral("Rad %1").arg(loop->row + 1) : QString();
    }
    double ValueAsDateTime(TLoopIteratorStack*, TProviderDefaultList*, const TZolAddressRef&) override { return 0; }
    bool AnythingIn(TLoopIteratorStack*, TProviderDefaultList*, bool, const TZolAddressRef&) override { return true; }
    std::shared_ptr<IZolAddressIterator> GetLoopIterator(TLoopIteratorStack*, TProviderDefaultList*,
                                                         const TZolAddressRef& address) override
    {
        // Each request starts a new loop at row 0, whatever the address names. The caller advances
        // the same object that ValueAsString reads, so the two must share it; with a copy the text
        // would stay at "Rad 1".
        loop = std::make_shared<WpcRowIterator>(3, address);
        return loop;
    }
    std::shared_ptr<WpcRowIterator> loop;

private:
    static QString NameOf(const TZolAddressRef& address)
    {
        // An address of another class, or a null one, gives an empty name, which matches none of
        // the names above.
        const auto* named = dynamic_cast<const TNaZolAddress*>(address.get());
        return named ? named->Name() : QString();
    }
};

// Lets TXMLAddress write its own XML instead of spelling it out, so the fixtures keep to the
// format that class uses. The first argument is the id that fields and sections refer to, the
// second the name the data provider is asked for. The root element is only a holder: WriteXML puts
// its element under it, and that first child is what is returned.
QString WpcAddressXml(const QString& name, const QString& named)
{
    TXMLAddress address;
    address.Name = name;
    address.Kind = akCA;
    auto target = std::make_shared<TNaZolAddress>();
    target->SetName(named);
    address.Address = target;
    vn::XmlDocument document;
    vn::XmlNode root = document.CreateDocumentElement(QStringLiteral("x"));
    address.WriteXML(root);
    return root.FirstChild().ToString();
}

// A generator document with a result line, a loop of rows and a page number.
QString WpcDocumentXml()
{
    const QString addresses = WpcAddressXml(QStringLiteral("res"), QStringLiteral("Resultat")) +
                              WpcAddressXml(QStringLiteral("rows"), QStringLiteral("Rader")) +
                              WpcAddressXml(QStringLiteral("row"), QStringLiteral("Rad"));
    // Fields refer to an address by its bare id, while the loop attribute puts the id in square
    // brackets. The section is compiled once per row, so its single paragraph comes out three
    // times.
    const QString text =
        QStringLiteral("<text:p text:style-name=\"Normal tekst\">Resultat <addr-fld addr-ref=\"res\"/></text:p>"
                       "<sec loop-addr-ref=\"[rows]\"><text:p text:style-name=\"Normal tekst\">Rad: "
                       "<addr-fld addr-ref=\"row\"/></text:p></sec>"
                       "<text:p text:style-name=\"Normal tekst\">Side <pageno-fld format=\"1\"/></text:p>");
    // The three texts go in with one arg call, which replaces the markers in a single pass. With
    // chained calls, a percent sign followed by a digit inside an inserted text would be taken for
    // a marker.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tkab:document%1 tkab:name=\"Report\" "
                          "tkab:version=\"1.0\" tkab:dgd-version=\"6\"><tkab:documentdata/>"
                          "<tkab:node tkab:id=\"{11111111-2222-3333-4444-555555555555}\" tkab:name=\"Text\" "
                          "tkab:version=\"1.0\" tkab:node_kind=\"text\"><tkab:content><special-field-addresses>%2"
                          "</special-field-addresses><special-field-formats/><office:automatic-styles/>"
                          "<tkab:text-frame>%3</tkab:text-frame></tkab:content></tkab:node></tkab:document>")
        .arg(QLatin1String(kWpcNs), addresses, text);
}

// Walks the blocks of the document in order. Paragraphs inside table cells are blocks too, so a
// test with a table has to filter for the ones it wants.
QStringList WpcParagraphs(const QTextDocument& document)
{
    QStringList paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        paragraphs << block.text();
    return paragraphs;
}

// A package as the generator compiles it: the body, the styles with their master pages, and the
// addresses ("name=Named" pairs, all common addresses) with the formats.
QString WpcPackage(const QString& directory, const QString& body, const QStringList& addresses,
                   const QString& formats = QString(), const QString& automaticStyles = QString())
{
    QString fields;
    // A pair is split at its equals sign: "big=Big" gives the id big and the name Big. Without the
    // sign the name would be empty.
    for (const QString& pair : addresses)
        fields += WpcAddressXml(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    // P2 is built into every package; a paragraph that uses it moves to the master page section2.
    // Further automatic styles, such as those for column widths, are put in beside it through the
    // last parameter.
    const QString content =
        QStringLiteral("<office:document-content%1><office:automatic-styles><style:style style:name=\"P2\" "
                       "style:family=\"paragraph\" style:master-page-name=\"section2\"/>%3</office:automatic-styles>"
                       "<office:body>%2</office:body></office:document-content>")
            .arg(QLatin1String(kWpcNs), body, automaticStyles);
    // The two master pages differ on purpose of the section test: Standard has a header but names
    // no page master, while section2 has no header and takes its page size from pm1. The office
    // styles hold "Normal tekst" alone, so a test can tell when another style was brought in.
    const QString styles = QStringLiteral(
        "<office:document-styles%1><office:styles><style:style style:name=\"Normal tekst\" style:family=\"paragraph\"/>"
        "</office:styles><office:automatic-styles><style:page-master style:name=\"pm1\"><style:properties "
        "fo:page-width=\"29.7cm\" fo:page-height=\"21.0cm\"/></style:page-master></office:automatic-styles>"
        "<office:master-styles><style:master-page style:name=\"Standard\"><style:header><text:p>Topp</text:p>"
        "</style:header></style:master-page><style:master-page style:name=\"section2\" "
        "style:page-master-name=\"pm1\"/></office:master-styles></office:document-styles>")
                               .arg(QLatin1String(kWpcNs));
    const QString tkab = QStringLiteral("<tkab:document-tkab xmlns:tkab=\"urn:tarvesk:vantrel:document-generator\">"
                                        "<special-field-addresses>%1</special-field-addresses><special-field-formats>%2"
                                        "</special-field-formats><tkab:events/></tkab:document-tkab>")
                             .arg(fields, formats);
    // The file name is fixed, so two packages built in one directory would share one file. Each
    // test that builds one uses a temporary directory of its own.
    const QString package = directory + QStringLiteral("/package.sxw");
    WriteZipEntries(package, {{QStringLiteral("content.xml"), content.toUtf8()},
                              {QStringLiteral("styles.xml"), styles.toUtf8()},
                              {QStringLiteral("tkab.xml"), tkab.toUtf8()}});
    return package;
}

QString WpcP(const QString& inner, const QString& style = QString())
{
    // An empty style leaves the attribute out instead of naming a style without a name.
    return style.isEmpty() ? QStringLiteral("<text:p>%1</text:p>").arg(inner)
                           : QStringLiteral("<text:p text:style-name=\"%1\">%2</text:p>").arg(style, inner);
}

QByteArray WpcEntry(const QString& package, const QString& entry)
{
    std::unique_ptr<IZipFile> zip = CreateZipFile();
    zip->Open(package, true);
    const QByteArray bytes = zip->ExtractToBytes(entry, 1 << 24);
    zip->Close();
    return bytes;
}

// A paragraph of a cell whose numbers count towards the sums of column "c".
QString WpcSumAdd(const QString& inner)
{
    return QStringLiteral("<sum-add sum-ref=\"c\">%1</sum-add>").arg(WpcP(inner));
}

// A style package whose "Overskrift 1" is bold at 16 points and that adds "Notetekst".
QString WpcStylePackage(const QString& directory)
{
    const QByteArray metadata = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><metadata><file-version>1.0.0"
                                "</file-version><name>Stil</name><template-type>DgdStyleManager</template-type>"
                                "</metadata>";
    // Both other styles have "Normal tekst" as parent, which is also named as the default style.
    // The three sizes 11, 16 and 9 differ, so a size alone tells which style it came from.
    const QString styles = QStringLiteral(
        "<tkab:styles%1 tkab:defaultstyle=\"Normal tekst\" tkab:defaultcellstyle=\"NormalCell\">"
        "<style:style style:name=\"Normal tekst\" style:family=\"paragraph\"><style:properties fo:font-size=\"11\"/>"
        "</style:style><style:style style:name=\"Overskrift 1\" style:parent-style-name=\"Normal tekst\" "
        "style:family=\"paragraph\"><style:properties fo:font-size=\"16\" fo:font-weight=\"bold\"/></style:style>"
        "<style:style style:name=\"Notetekst\" style:parent-style-name=\"Normal tekst\" style:family=\"paragraph\">"
        "<style:properties fo:font-size=\"9\"/></style:style></tkab:styles>")
                               .arg(QLatin1String(kWpcNs));
    const QString file = directory + QStringLiteral("/Stil.dts");
    WriteZipEntries(file, {{QStringLiteral("metadata.xml"), metadata}, {QStringLiteral("style.xml"), styles.toUtf8()}});
    return file;
}

} // namespace

class TstWpReportCompiler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RegisterReportData();
        RegisterDocgen();
        // This locale gives the number format the tests expect, with a decimal comma and
        // non-breaking spaces between the thousands. Another one would make the number comparisons
        // fail although the compiler did its work.
        vn::FormatSettings::SetCurrentLcid(1044);
    }
    void cleanupTestCase() { UnregisterReportData(); }

    void generatorDocumentUpdatesIntoRtf()
    {
        auto messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(messages);
        auto manager = std::make_shared<TWordProcessorModelManager>();
        manager->Settings().OnGetDuzoRootId = [](TWpModel*) { return qint64(5); };
        TWordProcessorModel& model = manager->GetOrCreateModel(1, QString());
        model.Kind = 4;
        model.Title = QStringLiteral("Rapport");
        // The source has to be in place before Update runs: a zip whose entry DGD.XML holds the
        // generator document.
        WriteZipEntries(model.SourceFile(), {{QStringLiteral("DGD.XML"), WpcDocumentXml().toUtf8()}});
        auto values = std::make_shared<WpcValues>();
        TDataProviderEventList events;
        // The callback holds the shared pointer by value, so the values live as long as the event
        // list keeps the callback. They are registered only when a provider is passed to it.
        events.Add([values](IDataProvider* provider, int) { provider->RegisterItemProvider(QString(), values); });

        QVERIFY(model.Update(&events));
        QCOMPARE(messages->shown, QStringList());
        QVERIFY(model.IdInfo.Compiled);
        const QByteArray rtf = vntest::FileBytes(model.ResultFile());
        TRtfDocument document;
        ReadRtf(rtf, document);
        const QStringList paragraphs = WpcParagraphs(document.Body());
        // Calling value(0) on an empty list gives an empty string, so a result without paragraphs
        // shows up as a mismatch and not as a crash.
        QCOMPARE(paragraphs.value(0), QStringLiteral("Resultat 1\u00A0234\u00A0567,89"));
        QCOMPARE(paragraphs.filter(QStringLiteral("Rad: ")),
                 (QStringList{QStringLiteral("Rad: Rad 1"), QStringLiteral("Rad: Rad 2"), QStringLiteral("Rad: Rad 3")}));
        // The page number must stay a live RTF field and not become fixed digits, so the raw bytes
        // are searched and not the paragraph texts.
        QVERIFY(rtf.contains("{\\field{\\*\\fldinst {PAGE}}"));

        // Opened for editing by hand after the update: not updated again.
        model.IdInfo.AllowEditing = true;
        // The result is replaced by bytes that a compile would not produce. Update still returns
        // true afterwards, so only the unchanged bytes show that it left the file alone.
        QVERIFY(vntest::WriteFileBytes(model.ResultFile(), QByteArray("hand edited")));
        QVERIFY(model.Update(&events));
        QCOMPARE(vntest::FileBytes(model.ResultFile()), QByteArray("hand edited"));
        SetMessageHandler(nullptr);
        manager->Close();
    }

    // The package's styles replace the office styles of their name and join the missing ones;
    // the others stay, and a package already in line is not written again.
    void stylePackageBringsTheOfficeStylesInLine()
    {
        QTemporaryDir dir;
        const QString package = WpcPackage(dir.path(), WpcP("Tekst"), {});
        ImportStylePackage(WpcStylePackage(dir.path()), package);
        vn::XmlDocument document;
        document.Load(WpcEntry(package, QStringLiteral("styles.xml")));
        // The key is the element name, a space and the style name. A default style has no name, so
        // its key is "style:default-style " with the space at the end.
        QMap<QString, QString> sizes;
        for (const vn::XmlNode& style : document.DocumentElement().ChildElement(QStringLiteral("office:styles")).ChildElements()) {
            sizes.insert(style.Name() + u' ' + style.AttributeValue(QStringLiteral("style:name")),
                         style.ChildElement(QStringLiteral("style:properties")).AttributeValue(QStringLiteral("fo:font-size")));
        }
        QCOMPARE(sizes.value(QStringLiteral("style:style Overskrift 1")), QStringLiteral("16"));
        QCOMPARE(sizes.value(QStringLiteral("style:style Notetekst")), QStringLiteral("9"));
        // The 11 is the size of "Normal tekst", which the style package names as its default
        // style.
        QCOMPARE(sizes.value(QStringLiteral("style:default-style ")), QStringLiteral("11"));
        QVERIFY(sizes.contains(QStringLiteral("style:style Normal tekst")));
        QVERIFY(document.DocumentElement().ChildElement(QStringLiteral("office:master-styles")));

        // The second import finds the styles as it would set them. The whole zip is compared and
        // not just its styles, so that writing the file again with equal content can show up too.
        const QByteArray first = vntest::FileBytes(package);
        ImportStylePackage(WpcStylePackage(dir.path()), package);
        QCOMPARE(vntest::FileBytes(package), first);
    }

    // An office document (kind 5) compiles with the style package applied to a copy: the result
    // knows the package's styles, the document keeps its own.
    void officeDocumentCompilesWithTheStylePackage()
    {
        QTemporaryDir dir;
        auto manager = std::make_shared<TWordProcessorModelManager>();
        manager->Settings().OnGetDuzoRootId = [](TWpModel*) { return qint64(5); };
        const QString stylePackage = WpcStylePackage(dir.path());
        manager->Settings().OnGetStylePackage = [stylePackage] { return stylePackage; };
        TWordProcessorModel& model = manager->GetOrCreateModel(1, QString());
        model.Kind = 5;
        const QString package = WpcPackage(dir.path(), WpcP("Noter", "Notetekst"), {});
        // QFile::copy fails when the target exists, so a source file that is already there has to
        // be removed first.
        QFile::remove(model.SourceFile());
        QVERIFY(QFile::copy(package, model.SourceFile()));
        // Taken before Update, so that the comparison after it shows whether the styles went into
        // a copy or into the document itself.
        const QByteArray source = vntest::FileBytes(model.SourceFile());

        QVERIFY(model.Update(nullptr));
        QCOMPARE(vntest::FileBytes(model.SourceFile()), source);
        TRtfDocument document;
        ReadRtf(vntest::FileBytes(model.ResultFile()), document);
        // The document uses "Notetekst" without defining it, so its name among the result's styles
        // comes from the style package.
        QVERIFY(document.StyleNames.contains(QStringLiteral("Notetekst")));
        QCOMPARE(WpcParagraphs(document.Body()), QStringList{"Noter"});
        manager->Close();
    }

    // Each row holds a body, the flag passed last to CompileFile and the paragraphs expected in
    // order. The values behind the ids are set in packageElements: big is 10, small is 3, empty is
    // a text with nothing in it and name is "Konsern AS".
    void packageElements_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("useSumAddress");
        QTest::addColumn<QStringList>("paragraphs");
        const QStringList none;
        QTest::newRow("condition that holds")
            << QStringLiteral("<sec condition=\"GetFloatData([big], 0.0) &gt; 5\">%1</sec>").arg(WpcP("Stor"))
            << false << QStringList{"Stor"};
        // 3 is not above 5, so the section goes with its content. The paragraph after it shows
        // that compiling continues.
        QTest::newRow("condition that fails")
            << QStringLiteral("<sec condition=\"GetFloatData([small], 0.0) &gt; 5\">%1</sec>%2").arg(WpcP("Stor"), WpcP("Slutt"))
            << false << QStringList{"Slutt"};
        // The fixed text "Tom: " does not count as content. The only field in the section is
        // empty, so the whole paragraph goes, fixed text included.
        QTest::newRow("nothing in the fields")
            << QStringLiteral("<sec anything-in-fields=\"on\">%1</sec>%2")
                   .arg(WpcP("Tom: <addr-fld addr-ref=\"empty\"/>"), WpcP("Slutt"))
            << false << QStringList{"Slutt"};
        QTest::newRow("something in the fields")
            << QStringLiteral("<sec anything-in-fields=\"on\">%1</sec>").arg(WpcP("Navn: <addr-fld addr-ref=\"name\"/>"))
            << false << QStringList{"Navn: Konsern AS"};
        // A sum-add paragraph is printed as well as counted. The first sum is 10 + 3 = 13 and
        // starts the count again, so the second holds only the 10 that follows it. The total is
        // not affected by those restarts: 10 + 3 + 10 = 23.
        QTest::newRow("sums since the last sum, and the total")
            << WpcSumAdd("<addr-fld addr-ref=\"big\"/>") + WpcSumAdd("<addr-fld addr-ref=\"small\"/>") +
                   WpcP("<sum-fld sum-ref=\"c\"/>") + WpcSumAdd("<addr-fld addr-ref=\"big\"/>") +
                   WpcP("<sum-fld sum-ref=\"c\"/>") + WpcP("<tot-sum-fld sum-ref=\"c\"/>")
            << false << QStringList{"10,00", "3,00", "13,00", "10,00", "10,00", "23,00"};
        // The field names both a column and an address. With the flag on, the value at the address
        // is printed, 10,00, although the column has only gathered 3.
        QTest::newRow("addressed sum with use-sum-address")
            << WpcSumAdd("<addr-fld addr-ref=\"small\"/>") + WpcP("<tot-sum-fld sum-ref=\"c\" addr-ref=\"big\"/>")
            << true << QStringList{"3,00", "10,00"};
        // The same body with the flag off: the address is passed over and the column's own total
        // is printed.
        QTest::newRow("addressed sum without use-sum-address")
            << WpcSumAdd("<addr-fld addr-ref=\"small\"/>") + WpcP("<tot-sum-fld sum-ref=\"c\" addr-ref=\"big\"/>")
            << false << QStringList{"3,00", "3,00"};
        // Each series counts for itself, so B starts at 1 in between the A numbers. A step at
        // level 0 restarts level 1 below it: after 1.2 come 2 and then 2.1, not 2.3.
        QTest::newRow("numbering by series and level")
            << WpcP("<inc-fld serie=\"A\" level=\"0\"/>") + WpcP("<inc-fld serie=\"A\" level=\"1\"/>") +
                   WpcP("<inc-fld serie=\"A\" level=\"1\"/>") + WpcP("<inc-fld serie=\"B\" level=\"0\"/>") +
                   WpcP("<inc-fld serie=\"A\" level=\"0\"/>") + WpcP("<inc-fld serie=\"A\" level=\"1\"/>")
            << false << QStringList{"1", "1.1", "1.2", "1", "2", "2.1"};
    }
    // Runs once per data row, with a new directory, provider and manager each time, so that the
    // sums and numbers of one row start without those of the row before.
    void packageElements()
    {
        QFETCH(QString, body);
        QFETCH(bool, useSumAddress);
        QFETCH(QStringList, paragraphs);
        QTemporaryDir dir;
        const QString package = WpcPackage(dir.path(), body,
                                           {"big=Big", "small=Small", "empty=Empty", "name=Name"});
        auto values = std::make_shared<TNamedValues>();
        values->values.insert(QStringLiteral("Big"), {dvtFloat, 10.0});
        values->values.insert(QStringLiteral("Small"), {dvtFloat, 3.0});
        // A known name with a typed but empty value, which is what the section test for empty
        // fields needs; it is not the same as an unknown name.
        values->values.insert(QStringLiteral("Empty"), {dvtString, QString()});
        values->values.insert(QStringLiteral("Name"), {dvtString, QStringLiteral("Konsern AS")});
        auto provider = std::make_shared<TDataProvider>();
        provider->RegisterItemProvider(QString(), values);
        auto manager = std::make_shared<TWordProcessorModelManager>();
        const QString target = dir.filePath(QStringLiteral("out.rtf"));
        TReportCompilerAPI().CompileFile(manager.get(), package, target, 0, 1, QString(), 1, QString(), provider, 1,
                                         useSumAddress);
        TRtfDocument document;
        ReadRtf(vntest::FileBytes(target), document);
        QCOMPARE(WpcParagraphs(document.Body()), paragraphs);
    }

    // 100000 nested spans go far past the limit of 256 levels. The whole message is compared
    // because it has to name both the entry and the package, which is how a user finds the file at
    // fault. No output file may be left behind, not even an empty one.
    void aPackageNestedBeyondAnyWriterIsRefusedByName()
    {
        QTemporaryDir dir;
        const QString package =
            WpcPackage(dir.path(), WpcP(QString::fromLatin1(vntest::Nested("<text:span>", "</text:span>", 100000))), {});
        const QString target = dir.filePath(QStringLiteral("out.rtf"));
        auto manager = std::make_shared<TWordProcessorModelManager>();
        const QString raised = vntest::RaisedText([&] {
            TReportCompilerAPI().CompileFile(manager.get(), package, target, 0, 1, QString(), 1, QString(),
                                             std::make_shared<TDataProvider>(), 1, false);
        });
        QCOMPARE(raised, QStringLiteral("The entry content.xml of the package \"%1\": the elements nest more than 256 "
                                        "levels deep")
                             .arg(package));
        QVERIFY(!QFile::exists(target));
    }

    // Tables come out as RTF tables: the widths of their column styles, the header row, a row per
    // pass of a row loop with its column's sum, a spanned cell, and a column whose condition fails
    // left out with its cells.
    void tablesBecomeRtfTables()
    {
        QTemporaryDir dir;
        // [res] is 1234567.891, so the test for less than 5 fails wherever this wrapper is used:
        // around column K2 and around its cell in the header row and in the loop row. These have
        // to be dropped together, or the remaining cells would no longer line up with their
        // columns.
        const QString failing = QStringLiteral("<sec condition=\"GetFloatData([res], 0.0) &lt; 5\">%1</sec>");
        const QString cell = QStringLiteral("<table:table-cell table:style-name=\"NormalCell\">%1</table:table-cell>");
        const QString column = QStringLiteral("<table:table-column table:style-name=\"%1\"/>");
        // Sections stand directly around columns, cells and rows here, not just around paragraphs.
        // The loop row adds its number to column "2" on each pass, and the sum field in the last
        // row reads that column, so it has to come after the loop.
        const QString body =
            QStringLiteral("<table:table table:name=\"Table\">") + column.arg("K1") + failing.arg(column.arg("K2")) +
            column.arg("K3") + QStringLiteral("<table:table-header-rows><table:table-row>") + cell.arg(WpcP("Post")) +
            failing.arg(cell.arg(WpcP("Skjult"))) + cell.arg(WpcP("Beløp")) +
            QStringLiteral("</table:table-row></table:table-header-rows><sec loop-addr-ref=\"[rows]\" condition=\"\">"
                           "<table:table-row>") +
            cell.arg(WpcP("<addr-fld addr-ref=\"row\"/>")) + failing.arg(cell.arg(WpcP("x"))) +
            cell.arg(QStringLiteral("<sum-add sum-ref=\"2\">%1</sum-add>").arg(WpcP("<addr-fld addr-ref=\"res\"/>"))) +
            QStringLiteral("</table:table-row></sec><table:table-row><table:table-cell table:number-columns-spanned=\"3\">") +
            WpcP("Sum <sum-fld sum-ref=\"2\"/>") +
            QStringLiteral("</table:table-cell><table:covered-table-cell/><table:covered-table-cell/></table:table-row>"
                           "</table:table>") +
            WpcP("Etter");
        QString columnStyles;
        // K2 gets a width although it is dropped: if it stayed, a third width would turn up in the
        // list checked below.
        for (const auto& [name, width] : {std::pair{"K1", "4.00cm"}, std::pair{"K2", "2.50cm"}, std::pair{"K3", "6.00cm"}})
            columnStyles += QStringLiteral("<style:style style:name=\"%1\" style:family=\"table-column\"><style:properties "
                                           "style:column-width=\"%2\"/></style:style>")
                                .arg(QLatin1String(name), QLatin1String(width));
        const QString package = WpcPackage(dir.path(), body, {"res=Resultat", "rows=Rader", "row=Rad"}, QString(), columnStyles);
        auto provider = std::make_shared<TDataProvider>();
        provider->RegisterItemProvider(QString(), std::make_shared<WpcValues>());
        auto manager = std::make_shared<TWordProcessorModelManager>();
        const QString target = dir.filePath(QStringLiteral("out.rtf"));
        TReportCompilerAPI().CompileFile(manager.get(), package, target, 0, 1, QString(), 1, QString(), provider, 1, false);

        TRtfDocument document;
        ReadRtf(vntest::FileBytes(target), document);
        const QList<QTextFrame*> frames = document.Body().rootFrame()->childFrames();
        QCOMPARE(frames.size(), 1);
        const auto* table = qobject_cast<const QTextTable*>(frames.front());
        QVERIFY(table);
        // Widths are in twips, 1440 to the inch: 4.00 cm is 2267.7, rounded to 2268, and 6.00 cm
        // is 3401.6, rounded to 3402.
        QCOMPARE(table->format().property(vn::richtext::kTableColumnTwips).toList(), (QVariantList{2268, 3402}));
        QStringList cells;
        for (int r = 0; r < table->rows(); ++r) {
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell at = table->cellAt(r, c);
                // For a merged cell, cellAt returns the same cell at every position it covers.
                // Only its top left position is listed, or the last row would appear twice.
                if (at.row() == r && at.column() == c)
                    cells << QStringLiteral("%1,%2x%3 %4").arg(r).arg(c).arg(at.columnSpan())
                                 .arg(QTextCursor(at.firstCursorPosition()).block().text());
            }
        }
        const QString result = QStringLiteral("1\u00A0234\u00A0567,89");
        // Each entry is the row, the column, the column span and the text. The last cell was
        // written with a span of 3 and has 2 once K2 is gone. Its sum is 3 times 1234567.891,
        // which is 3703703.673.
        QCOMPARE(cells, (QStringList{"0,0x1 Post", "0,1x1 Beløp", "1,0x1 Rad 1", "1,1x1 " + result, "2,0x1 Rad 2",
                                     "2,1x1 " + result, "3,0x1 Rad 3", "3,1x1 " + result,
                                     QStringLiteral("4,0x2 Sum 3\u00A0703\u00A0703,67")}));
        // The cell texts are among the paragraphs too, so the list is filtered down to the
        // paragraph after the table, which must come out exactly once.
        QCOMPARE(WpcParagraphs(document.Body()).filter(QStringLiteral("Etter")), QStringList{"Etter"});
    }

    // Master pages become sections with their pages and headers; a paragraph whose style names a
    // master page opens its section.
    void masterPagesBecomeSections()
    {
        QTemporaryDir dir;
        // "En" has no style and lands in the first section, under Standard. "To" uses P2, which
        // names section2, and so opens the second.
        const QString package = WpcPackage(dir.path(), WpcP("En") + WpcP("To", "P2"), {});
        const QString target = dir.filePath(QStringLiteral("out.rtf"));
        auto manager = std::make_shared<TWordProcessorModelManager>();
        // No data provider is passed: this body has no field, loop or condition that would ask for
        // a value.
        TReportCompilerAPI().CompileFile(manager.get(), package, target, 0, 1, QString(), 1, QString(), nullptr, 1,
                                         false);
        TRtfDocument document;
        ReadRtf(vntest::FileBytes(target), document);
        QCOMPARE(document.Sections.size(), size_t(2));
        QVERIFY(document.Sections[0].FindPart(TRtfSection::spHeader));
        QCOMPARE(document.Sections[0].FindPart(TRtfSection::spHeader)->toPlainText(), QStringLiteral("Topp"));
        // 29.7 cm is 16837.8 twips, rounded to 16838. The page master states no orientation, so
        // landscape has to follow from a width greater than the height of 21.0 cm.
        QCOMPARE(document.Sections[1].Page.PaperWidth, 16838);
        QVERIFY(document.Sections[1].Page.Landscape);
        QCOMPARE(WpcParagraphs(document.Body()), (QStringList{"En", "To"}));
        QVERIFY(document.StyleNames.contains(QStringLiteral("Normal tekst")));
    }
};

VN_TEST_CLASS(TstWpReportCompiler);
#include "tst_WpReportCompiler.moc"
