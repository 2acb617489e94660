/*
 * Checks how Altinn definitions are read, searched and written back. A test gets its tree from the
 * shared fixture text, from inline XML or by adding elements with NewChild, and then compares
 * getters, lookups or attribute text with expected values. Values missing on a field or group are
 * taken from its owners, so several tests build a whole chain of authority, schema and group
 * before asking the innermost element. The last tests go through files, where the extension
 * decides between plain text and a packed document.
 */
#include "AltinnFixture.h"
#include "common/TestSupport.h"
#include "altinn/AltinnDefXml.h"
#include "altinn/AltinnLibrary.h"

#include <QTemporaryDir>
#include <QTest>

class TstAltinnDef : public QObject
{
    Q_OBJECT

    static std::unique_ptr<TAltinnDefXml> Fixture()
    {
        // Parses the text anew on each call, so a test that changes its tree, as
        // inheritedReferences does, leaves nothing behind for the next one.
        auto defs = std::make_unique<TAltinnDefXml>();
        defs->LoadFromString(altinntest::DefinitionsText());
        return defs;
    }

private slots:
    void initTestCase() { RegisterAltinn(); }

    // Default values are left out; the words of the reference values are written back as read.
    void attributesAndDefaults()
    {
        TAltinnDefXml defs;
        auto* schema = defs.NewChild<TAltinnDefAuthorityXml>()->NewChild<TAltinnDefSchemaXml>();
        // These three attributes are written even at their initial values, unlike the defaults
        // checked below.
        QCOMPARE(schema->GetAttributesText().trimmed(),
                 QStringLiteral("PartialShipment=\"False\" SchemaNo=\"0\" SchemaVersion=\"0\""));
        auto* group = schema->NewChild<TAltinnDefGroupXml>();
        group->SetRequirement(agrNormal);
        QVERIFY(!group->GetAttributesText().contains(u"Requirement"));
        QVERIFY(!group->GetAttributesText().contains(u"MaxCount"));
        // A nested group without a requirement of its own answers with its owner's. Setting the
        // same value explicitly must still be written, since leaving it out would turn it back
        // into an inherited one on the next read.
        auto* nested = group->NewChild<TAltinnDefGroupXml>();
        QCOMPARE(nested->GetRequirement(), agrNormal);
        QVERIFY(nested->RequirementInherited());
        nested->SetRequirement(agrNormal);
        // The number 0 stands for no upper limit and is written as the word "Unlimited".
        nested->SetMaxCount(0);
        QVERIFY(nested->GetAttributesText().contains(u"Requirement=\"Normal\""));
        QVERIFY(nested->GetAttributesText().contains(u"MaxCount=\"Unlimited\""));

        // Words and numbers are mixed here on purpose of the mapping: "New" reads as -2 for
        // PrefillInstance, while the -2 given for Instance is written back as "All". The same
        // number thus has a different word in each attribute.
        defs.LoadFromString(QStringLiteral(
            "<AltinnDef><Authority><Schema SchemaNo=\"1\" PrefillInstance=\"New\" Instance=\"First\" PageNo=\"Inherited\">"
            "<Group Name=\"G\" PrefillInstance=\"New\" Instance=\"-2\" Row=\"Automatic\" MaxCount=\"Unlimited\" GroupId=\"7\"/>"
            "</Schema></Authority></AltinnDef>"));
        const TAltinnDefSchemaXml* read = defs.FindSchemaByNo(1);
        QCOMPARE(read->PrefillInstance(), -2);
        QCOMPARE(read->PageNo(), 0);
        // On a schema "New" and "First" are the defaults and drop out of the text; on the group
        // below, "New" is written.
        QVERIFY(!read->GetAttributesText().contains(u"PrefillInstance"));
        QVERIFY(!read->GetAttributesText().contains(u"Instance=\"First\""));
        const TAltinnDefGroupXml* readGroup = read->Group(0);
        QCOMPARE(readGroup->PrefillInstance(), -2);
        QCOMPARE(readGroup->MaxCount(), 0);
        const QString groupText = readGroup->GetAttributesText();
        QVERIFY2(groupText.contains(u"Instance=\"All\"") && groupText.contains(u"PrefillInstance=\"New\"")
                     && groupText.contains(u"Row=\"Automatic\""),
                 qPrintable(groupText));
        // GroupId is accepted when reading but does not come back in the attribute text.
        QVERIFY(!groupText.contains(u"GroupId"));
    }

    void inheritedReferences()
    {
        const auto defs = Fixture();
        const TAltinnDefFieldXml* field = defs->FindFieldByOrid(201, 890);
        QVERIFY(field);
        // The field finds its form by going up through its owners.
        QCOMPARE(field->GetForm(), QStringLiteral("RF1028"));
        QCOMPARE(field->GetRow(), kVifRowAutomatic);
        QCOMPARE(field->GetErrorRefSource(), aersDefault);
        // With no schema above the group the search for a form ends empty, and the error reference
        // source falls back to aersPrefill instead of aersDefault.
        TAltinnDefGroupXml detached;
        auto* loose = detached.NewChild<TAltinnDefFieldXml>();
        QCOMPARE(loose->GetForm(), QString());
        QCOMPARE(loose->GetErrorRefSource(), aersPrefill);

        TAltinnDefSchemaXml* schema = defs->FindSchemaByNo(890);
        schema->SetPrefillForm(QStringLiteral("PREFILL"));
        schema->SetCustomForm(QStringLiteral("CUSTOM"));
        schema->SetErrorRefSource(aersGeneral);
        // GetCustomForm depends on the error reference source: aersGeneral gives the schema's
        // ordinary form, aersPrefill the prefill form, aersCustom the custom form. An empty
        // prefill form falls back to the ordinary one.
        QCOMPARE(schema->GetCustomForm(), QStringLiteral("RF1028"));
        schema->SetErrorRefSource(aersPrefill);
        QCOMPARE(schema->GetCustomForm(), QStringLiteral("PREFILL"));
        schema->SetPrefillForm(QString());
        QCOMPARE(schema->GetCustomForm(), QStringLiteral("RF1028"));
        schema->SetErrorRefSource(aersCustom);
        QCOMPARE(schema->GetCustomForm(), QStringLiteral("CUSTOM"));
    }

    void lookups()
    {
        const auto defs = Fixture();
        // A path is schema number, group, field and possibly option. Names match without regard to
        // case, and an index such as [2] is accepted although the definition stands there once.
        const TAltinnDefXmlObject* field = defs->FindElementByPath(QStringLiteral("890/eiendeler-grp-200/Belop[2]"));
        QVERIFY(field);
        QCOMPARE(static_cast<const TAltinnDefFieldXml*>(field)->Orid(), 201);
        QCOMPARE(defs->FindElementByPath(QStringLiteral("999/Eiendeler-grp-200")), nullptr);
        QCOMPARE(defs->FindElementByPath(QString()), nullptr);
        const TAltinnDefXmlObject* option = defs->FindElementByPath(QStringLiteral("890/Type-grp-400/Selskapstype/asa"));
        QVERIFY(dynamic_cast<const TAltinnDefOptionXml*>(option));
        // The path leads to a group, so the lookup for fields gives null rather than an element of
        // another type.
        QCOMPARE(defs->FindFieldByPath(QStringLiteral("890/Type-grp-400")), nullptr);
        QCOMPARE(static_cast<const TAltinnDefFieldXml*>(field)->GetPath(), QStringLiteral("890/Eiendeler-grp-200/Belop"));
        // Schema number 0 does not stop the field from being found, whereas 891 in the next check
        // rules out a field that belongs to 890.
        QCOMPARE(defs->FindFieldByName(QStringLiteral("MERKNAD"), 0)->Orid(), 301);
        QCOMPARE(defs->FindFieldByOrid(301, 891), nullptr);
        QCOMPARE(defs->FindFieldByOridAndForm(100, QStringLiteral("RF1028"))->Name(), QStringLiteral("Navn"));
    }

    void decimals_data()
    {
        QTest::addColumn<int>("precision");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("mandatory");
        QTest::addColumn<int>("minDecimals");
        QTest::addColumn<int>("maxDecimals");
        // A precision above 0 wins over the format: 2 gives exactly two decimals although the
        // pattern allows four.
        QTest::newRow("precision") << 2 << "[0-9]+(\\.[0-9]{0,4})?" << false << 2 << 2;
        QTest::newRow("optional group") << 0 << "[0-9]+(\\.[0-9]{0,4})?" << false << 0 << 4;
        // A pattern without an upper bound gets 20 as its maximum.
        QTest::newRow("mandatory, open end") << 0 << "[0-9]+\\.[0-9]{3,}" << true << 3 << 20;
        QTest::newRow("mandatory, fixed") << 0 << "[0-9]+\\.[0-9]{2}" << true << 2 << 2;
        // The {1,5} counts digits of the whole number; without a point in the pattern there are no
        // decimals.
        QTest::newRow("no point") << 0 << "[0-9]{1,5}" << false << 0 << 0;
    }
    void decimals()
    {
        QFETCH(int, precision);
        QFETCH(QString, format);
        TAltinnDefFieldXml field;
        field.SetPrecision(precision);
        field.SetFormat(format);
        bool mandatory = true;
        // No row expects -1, so an output that GetDecimals leaves unset fails the comparison.
        int minDecimals = -1;
        int maxDecimals = -1;
        field.GetDecimals(mandatory, minDecimals, maxDecimals);
        QTEST(mandatory, "mandatory");
        QTEST(minDecimals, "minDecimals");
        QTEST(maxDecimals, "maxDecimals");
    }

    void relationships()
    {
        TAltinnDefXml defs;
        defs.LoadFromString(QStringLiteral(
            "<AltinnDef><Authority><Schema SchemaNo=\"1\"/><Schema SchemaNo=\"2\"/><Schema SchemaNo=\"3\"/></Authority>"
            "<Relationship MainSchemaNo=\"1\" SubSchemaNo=\"3\"/><Relationship MainSchemaNo=\"2\" SubSchemaNo=\"3\"/>"
            "<Relationship MainSchemaNo=\"1\" SubSchemaNo=\"9\"/></AltinnDef>"));
        // Schema 1 stands in two relationships, but number 9 has no schema, which leaves one.
        // Schema 3 counts both of its main schemas.
        QCOMPARE(defs.FindSchemaByNo(1)->RelatedSchemaCount(), 1);
        QCOMPARE(defs.FindSchemaByNo(2)->RelatedSchemaCount(), 1);
        QCOMPARE(defs.FindSchemaByNo(3)->RelatedSchemaCount(), 2);
        QVERIFY(defs.FindSchemaByNo(3)->IsSubSchema());
        QVERIFY(!defs.FindSchemaByNo(3)->AllowsAttachments());
        QVERIFY(defs.FindSchemaByNo(1)->AllowsAttachments());
    }

    void periods()
    {
        TAltinnDefXml defs;
        // The start comes from the authority and the end from the schema, and both limit the
        // schema's period.
        defs.LoadFromString(QStringLiteral(
            "<AltinnDef><Authority PeriodStart=\"2024-01-01\"><Schema SchemaNo=\"1\" PeriodEnd=\"2024-05-31T00:00:00+02:00\"/>"
            "</Authority></AltinnDef>"));
        const TAltinnDefSchemaXml* schema = defs.FindSchemaByNo(1);
        const TDateTime may31 = TXmlObject::XmlTextToDateTime(QStringLiteral("2024-05-31"));
        QVERIFY(schema->IsInPeriod(may31));
        // Adding 1 moves a TDateTime one day on. The end date itself is still inside the period.
        QVERIFY(!schema->IsInPeriod(may31 + 1));
        QVERIFY(!schema->IsInPeriod(TXmlObject::XmlTextToDateTime(QStringLiteral("2023-12-31"))));
        QVERIFY(schema->GetAttributesText().contains(u"PeriodEnd=\"2024-05-31\""));
    }

    void readFailures()
    {
        TAltinnDefXml defs;
        try {
            defs.LoadFromString(QStringLiteral("<AltinnDef><Authority><Schema SchemaNo=\"1\"><Field Orid=\"1\"/></Schema>"
                                               "</Authority></AltinnDef>"));
            QFAIL("a field directly under a schema was read");
        } catch (const EXmlException& e) {
            QCOMPARE(e.Message(), QStringLiteral("TAltinnDefSchemaXml cannot contain a TAltinnDefFieldXml"));
        }
        // Only ".def" exactly is a packed file.
        QTemporaryDir dir;
        // The content is plain text, so this load succeeds only if the upper-case extension is not
        // taken for a packed file.
        const QString upper = dir.filePath(QStringLiteral("plain.DEF"));
        QVERIFY(vntest::WriteFileBytes(upper, altinntest::DefinitionsText().toLatin1()));
        defs.LoadFromFile(upper);
        QVERIFY(defs.FindSchemaByNo(890));
    }

    // A packed definition file written and opened again reads as the same document, sorted.
    void packedRoundTrip()
    {
        const auto defs = Fixture();
        auto* second = defs->NewChild<TAltinnDefAuthorityXml>();
        second->SetName(QStringLiteral("Brønnøysund"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("AltinnDef.def"));
        defs->SaveToFile(file);
        // A zip file begins with the bytes "PK".
        QCOMPARE(vntest::FileBytes(file).left(2), QByteArray("PK"));
        TAltinnDefXml read;
        read.LoadFromFile(file);
        QCOMPARE(read.AsString(), defs->AsString());
        // This authority was added last but is read as the first, which shows the sorting.
        QCOMPARE(read.Authority(0)->Name(), QStringLiteral("Brønnøysund"));
        QVERIFY(read.FindSchemaByNo(891)->IsSubSchema());
        QVERIFY(read.FindFieldByOrid(201, 890)->IsSameAs(*defs->FindFieldByOrid(201, 890)));
        QVERIFY(!read.FindFieldByOrid(201, 890)->IsSameAs(*defs->FindFieldByOrid(301, 890)));
        // Saving over the existing packed file must again give a packed one.
        defs->SaveToFile(file);
        QCOMPARE(vntest::FileBytes(file).left(2), QByteArray("PK"));
    }
};

VN_TEST_CLASS(TstAltinnDef);
#include "tst_AltinnDef.moc"
