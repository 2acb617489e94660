/*
 * Tests the field addresses that stand in texts as descriptions such as {DC,F1,0,5,1,0} and are
 * listed by a manager under short names such as _AF0. Texts go from descriptions to names and
 * back, lists go to XML and are read or merged, single addresses go through the binary stream, and
 * a converter rewrites or classifies the addresses in a text. The CA kind depends on a factory in
 * a manager shared beyond the single test, so tests using it hold an XmlAddressNaKind object while
 * they run.
 */
#include "common/TestSupport.h"
#include "docgen/RichTextStream.h"
#include "docgen/TkXmlAddressManager.h"
#include "platform/Exception.h"
#include "System/Data/NaZolAddress.h"

#include <QTest>

namespace {

// The named-address kind registered for the duration of a test, as the program's start-up does.
struct XmlAddressNaKind
{
    // Registration lasts as long as this object, so it is also undone when a failing check returns
    // from the test early.
    XmlAddressNaKind() { GetZolAddressManager().RegisterFactory(std::make_unique<TNaZolAddressFactory>()); }
    ~XmlAddressNaKind() { GetZolAddressManager().UnregisterFactory(kNaAddressKind); }
};

QString XmlAddressNaDescription(const QString& name)
{
    TNaZolAddress address;
    address.SetName(name);
    return QStringLiteral("{CA,") + address.AsXml() + u'}';
}

QString XmlAddressListXml(const TTkXMLAddressManager& list)
{
    vn::XmlDocument document;
    list.WriteXML(document.CreateDocumentElement(QStringLiteral("special-field-addresses")));
    return document.DocumentElement().ToString();
}

} // namespace

class TstXmlAddress : public QObject
{
    Q_OBJECT

private slots:
    void descriptionsToNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("back");
        // Items are trimmed, so both texts give one address and one name, and the way back writes
        // the form without blanks.
        QTest::newRow("blanks in items make no new address")
            << "{DC, F1 ,0,5,1,0} and {DC,F1,0,5,1,0}" << "[_AF0] and [_AF0]" << "{DC,F1,0,5,1,0} and {DC,F1,0,5,1,0}";
        // One counter serves the different kinds. The last item of a long-name kind keeps its
        // comma and blank: "Sum, all" is one name.
        QTest::newRow("kinds get their own names")
            << "a{FE,F2,1,12,2,0}b{DC_Long,F1,Net result}c{Q,Sum, all}" << "a[_AF0]b[_AF1]c[_AF2]"
            << "a{FE,F2,1,12,2,0}b{DC_Long,F1,Net result}c{Q,Sum, all}";
        QTest::newRow("an opening brace without a closing one stays")
            << "x{DC,F1,0,5,1,0} y {DC,F1" << "x[_AF0] y {DC,F1" << "x{DC,F1,0,5,1,0} y {DC,F1";
    }
    void descriptionsToNames()
    {
        QFETCH(QString, text);
        QFETCH(QString, names);
        QFETCH(QString, back);
        TTkXMLAddressManager list;
        QCOMPARE(list.DescriptionsToNames(text), names);
        // The second run finds the addresses already listed and must hand out the same names
        // instead of counting on.
        QCOMPARE(list.DescriptionsToNames(text), names);
        QCOMPARE(list.NamesToDescriptions(names), back);
    }

    void unknownNamesAndKindsAreErrorsOrKept()
    {
        TTkXMLAddressManager list;
        QCOMPARE(list.NamesToDescriptions(QStringLiteral("[nobody] [_AF0]")), QStringLiteral("[nobody] [_AF0]"));
        try {
            list.DescriptionsToNames(QStringLiteral("{XY,F1,0,5,1,0}"));
            QFAIL("an unknown kind was accepted");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QStringLiteral("Error in TXMLAddress.ParseDescription (Kind)"));
        }
        vn::XmlDocument stored;
        stored.LoadString(QStringLiteral("<s><addr-field name=\"a\" kind=\"XY\"/></s>"));
        try {
            list.ReadXML(stored.DocumentElement(), false);
            QFAIL("an unknown kind was read");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QStringLiteral("Unknown kind in TXMLAddress.Create (XY)"));
        }
        // The third item, the page, has to be a number.
        QVERIFY_THROWS_EXCEPTION(EConvertError, list.DescriptionsToNames(QStringLiteral("{DC,F1,x,5,1,0}")));
    }

    void loopKind_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        XmlAddressNaKind na;
        QTest::newRow("page 0") << "{DC,F1,0,5,1,0}" << 2;
        QTest::newRow("another page") << "{DC,F1,3,5,1,0}" << 1;
        // F1 sorts before F2, so the F2 address on page 3 comes last and gives 1, although the
        // text ends with a page 0 address, which alone would give 2.
        QTest::newRow("the last in address order decides") << "{DC,F2,3,5,1,0}{DC,F1,0,5,1,0}" << 1;
        QTest::newRow("no address") << "plain" << 0;
        QTest::newRow("a common address only") << XmlAddressNaDescription(QStringLiteral("Result")) << 0;
        // -1 is this table's mark for a kind that must be refused; the test then expects the
        // exception.
        QTest::newRow("forms-engine field") << "{FE,F1,0,5,1,0}" << -1;
        QTest::newRow("long name") << "{Q,Result}" << -1;
    }
    void loopKind()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        XmlAddressNaKind na;
        TTkXmlAddressConverter converter;
        if (kind >= 0) {
            QCOMPARE(converter.GetLoopKind(text), kind);
            return;
        }
        try {
            converter.GetLoopKind(text);
            QFAIL("the kind was accepted in a loop");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QStringLiteral("TTkXmlAddressConverter.GetLoopKind: Kind not supported."));
        }
    }

    void mappingRewritesEachAddress()
    {
        TTkXmlAddressConverter converter;
        QList<unsigned> seenFlags;
        converter.OnMap = [&seenFlags](unsigned flags, TXMLAddress& address, QString&) {
            seenFlags << flags;
            // The callback changes the address in place and the text is rebuilt from it. Instance
            // is the fifth item: 1 becomes 11 and 2 becomes 12. The flags 4 arrive unchanged at
            // each call.
            address.Instance += 10;
        };
        QCOMPARE(converter.MapFieldTextAddresses(4, QStringLiteral("{DC,F1,0,5,1,0} > {DC,F1,0,6,2,0}")),
                 QStringLiteral("{DC,F1,0,5,11,0} > {DC,F1,0,6,12,0}"));
        QCOMPARE(seenFlags, (QList<unsigned>{4, 4}));
    }

    void xmlRoundTripAndAutomaticCounter()
    {
        XmlAddressNaKind na;
        const QString stored = QStringLiteral(
            "<special-field-addresses>"
            "<addr-field name=\"_AF7\" kind=\"DC\" form=\"F1\" instance=\"1\" page=\"0\" field=\"5\" row=\"0\" field-type=\"number\"/>"
            "<addr-field name=\"Net\" kind=\"DC_Long\" form=\"F2\" longname=\"Net result\"/>"
            "<addr-field name=\"q\" kind=\"Q\" longname=\"Owner\" field-type=\"string\"/>"
            "<addr-field name=\"ca\" kind=\"CA\"><addr><k>NA</k><d><a>Result</a></d></addr></addr-field>"
            "<addr-field name=\"zz\" kind=\"CA\"><addr><k>ZZ</k><d><x>1</x></d></addr></addr-field>"
            "</special-field-addresses>");
        vn::XmlDocument document;
        document.LoadString(stored);
        TTkXMLAddressManager list;
        list.ReadXML(document.DocumentElement(), false);
        QCOMPARE(XmlAddressListXml(list), stored);
        // Reading moves the counter past the automatic name it found, _AF7, so a new address gets
        // _AF8 and cannot take a name in use.
        QCOMPARE(list.GetAddressName(*TXMLAddress::CreateFromDescription(QStringLiteral("{Q,Other}"))),
                 QStringLiteral("_AF8"));
        // The unknown kind is kept, but nothing can tell what it names, so nothing is equal to it.
        TXMLAddress kept = *list.FindByName(QStringLiteral("zz"));
        QVERIFY(!kept.IsEqual(*list.FindByName(QStringLiteral("zz"))));
        QCOMPARE(list.NamesToDescriptions(QStringLiteral("[ca]")), XmlAddressNaDescription(QStringLiteral("Result")));
    }

    void mergingReadRecordsRenames()
    {
        TTkXMLAddressManager list;
        list.DescriptionsToNames(QStringLiteral("{DC,F1,0,5,1,0}{Q,Owner}"));
        vn::XmlDocument document;
        document.LoadString(QStringLiteral(
            "<s><addr-field name=\"_AF3\" kind=\"Q\" longname=\"Owner\"/>"
            "<addr-field name=\"mine\" kind=\"Q\" longname=\"Other\"/>"
            "<addr-field name=\"_AF1\" kind=\"DC\" form=\"F1\" instance=\"1\" page=\"0\" field=\"5\" row=\"0\"/></s>"));
        // Merging matches by address, not by name. The owner and the DC address are listed
        // already, so the stored _AF3 and _AF1 map to _AF1 and _AF0; the new one loses its name
        // "mine" and becomes _AF2. Texts that use the stored names have to be translated with
        // MapReadName.
        list.ReadXML(document.DocumentElement(), true);
        QCOMPARE(list.GetCount(), 3);
        QCOMPARE(list.MapReadName(QStringLiteral("_AF3")), QStringLiteral("_AF1"));
        QCOMPARE(list.MapReadName(QStringLiteral("mine")), QStringLiteral("_AF2"));
        QCOMPARE(list.MapReadName(QStringLiteral("_AF1")), QStringLiteral("_AF0"));
        // All three have automatic names, so the list is emptied and the counter begins at 0
        // again.
        list.RemoveAutoAddresses();
        QCOMPARE(list.GetCount(), 0);
        QCOMPARE(list.DescriptionsToNames(QStringLiteral("{Q,x}")), QStringLiteral("[_AF0]"));
    }

    void addAddressKeepsTheListedEntry()
    {
        TTkXMLAddressManager list;
        list.AddAddress(QStringLiteral("a"), TXMLAddress::CreateFromDescription(QStringLiteral("{Q,one}")));
        // The name is taken, so the second address is dropped and the listed one stays, even
        // though the two differ.
        QCOMPARE(list.AddAddress(QStringLiteral("a"), TXMLAddress::CreateFromDescription(QStringLiteral("{Q,two}"))),
                 QStringLiteral("a"));
        QCOMPARE(list.GetCount(), 1);
        QCOMPARE(list.FindByName(QStringLiteral("a"))->LongName, QStringLiteral("one"));
    }

    void streamFormRoundTrips_data()
    {
        QTest::addColumn<QString>("description");
        XmlAddressNaKind na;
        QTest::newRow("DC") << "{DC,F1,2,5,1,3}";
        QTest::newRow("DC_Long") << "{DC_Long,F1,Net result}";
        QTest::newRow("common address") << XmlAddressNaDescription(QStringLiteral("Result"));
        // An address of an unregistered kind must also survive, with its XML unchanged.
        QTest::newRow("unknown common address") << "{CA,<addr><k>ZZ</k><d/></addr>}";
    }
    void streamFormRoundTrips()
    {
        QFETCH(QString, description);
        XmlAddressNaKind na;
        auto address = TXMLAddress::CreateFromDescription(description);
        address->Name = QStringLiteral("n");
        address->FieldType = 2;
        TRichTextStreamWriter out;
        address->WriteToStream(out);
        TRichTextStreamReader in(out.Bytes());
        TXMLAddress read;
        read.ReadFromStream(in);
        // The reader must use up exactly what the writer wrote, or whatever follows in a longer
        // stream would be read out of step.
        QVERIFY(in.AtEnd());
        QCOMPARE(read.ToString(), description);
        QCOMPARE(read.Name, QStringLiteral("n"));
        // A CA address does not carry its field type through the stream, so it comes back as 0
        // while the others keep 2.
        QCOMPARE(int(read.FieldType), address->Kind == akCA ? 0 : 2);
        // A stream cut short is refused, not read half.
        TRichTextStreamReader cut(out.Bytes().left(out.Bytes().size() - 1));
        QVERIFY_THROWS_EXCEPTION(EInOutError, read.ReadFromStream(cut));
    }
};

VN_TEST_CLASS(TstXmlAddress);
#include "tst_XmlAddress.moc"
