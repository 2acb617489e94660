/*
 * Pins the XML form of group templates and their metadata from both sides: a group built through
 * the typed wrappers is compared with exact serialized text, and hand-written XML is read back
 * through the same wrappers. The wrappers are handles on shared document nodes, so setters called
 * on const objects still change what the group saves. Tests with a _data partner run once for each
 * row it adds.
 */
#include "docgen/TemplateXml.h"

#include "common/TestSupport.h"
#include "platform/FormatSettings.h"

#include <QtTest>

class TstTemplateXml : public QObject
{
    Q_OBJECT

private slots:
    // The whole text is compared, so a change in element order, line ends or empty-element form
    // fails here even if reading would tolerate it.
    void aGroupIsWrittenAsTheTemplateHandlingReadsIt()
    {
        const TXMLGrouptemplateType group = NewGroupTemplate();
        const TXMLMetadataType metadata = group.Metadata();
        metadata.SetState(tsSystem);
        metadata.SetName(QStringLiteral("Årsregnskap"));
        metadata.SetFileVersion(QStringLiteral("1.0.0"));
        // Each line becomes one comma-separated item, and an item holding a comma is quoted: the
        // lines a, b,c and d are stored as a,"b,c",d.
        metadata.SetLongDescription(QStringLiteral("a\r\nb,c\r\nd"));
        metadata.SetCreationDate(vn::FromQDate(QDate(2021, 3, 5)));
        const TXMLLanguageType language = group.Languages().Add();
        language.SetLang(QStringLiteral("nb"));
        language.SetText(QStringLiteral("Norsk"));
        const TXMLTemplateType item = language.Templates().Add();
        item.SetName(QStringLiteral("Konsern"));
        item.SetPurewp(true);
        // Zero means no date. It is written as an empty element and reads back as 0.0.
        item.UserChanges().SetDate(0);
        QCOMPARE(QString::fromUtf8(group.Document()->Save(vn::XmlEncoding::Utf8, false)),
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                "<group-template><metadata><state>system</state><name>Årsregnskap</name>"
                                "<file-version>1.0.0</file-version><long-description>a,\"b,c\",d</long-description>"
                                "<creation-date>2021-3-5</creation-date></metadata><languages>"
                                "<language lang=\"nb\" text=\"Norsk\"><templates><template><name>Konsern</name>"
                                "<purewp>true</purewp><user-changes><date/></user-changes></template></templates>"
                                "</language></languages></group-template>\r\n"));

        const TXMLGrouptemplateType read = LoadGroupTemplate(group.Save());
        QCOMPARE(read.Metadata().LongDescription(), QStringLiteral("a\r\nb,c\r\nd"));
        QCOMPARE(vn::DateOf(read.Metadata().CreationDate()), QDate(2021, 3, 5));
        const TXMLLanguageType nb = read.Languages().Language(0);
        QCOMPARE(nb.Text(), QStringLiteral("Norsk"));
        QVERIFY(nb.FindTemplate(QStringLiteral("Konsern")).Purewp());
        QCOMPARE(nb.FindTemplate(QStringLiteral("Konsern")).UserChanges().Date(), 0.0);
        // Lookup by name is case-sensitive, and a miss gives a wrapper with a null node instead of
        // raising.
        QVERIFY(!nb.FindTemplate(QStringLiteral("konsern")).Node());
    }

    void valuesReadAsTheRulesSay_data()
    {
        QTest::addColumn<QString>("metadata");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("longDescription");
        // The state word is matched without regard to case, while an unknown or missing word falls
        // back to system.
        QTest::newRow("capital USER") << "<state>USER</state>" << int(tsUser) << "";
        QTest::newRow("another word") << "<state>admin</state>" << int(tsSystem) << "";
        QTest::newRow("one empty line") << "<long-description>\"\"</long-description>" << int(tsSystem) << "";
        // Doubled quotes inside a quoted item stand for one quote, and the comma after the closing
        // quote starts a new line.
        QTest::newRow("quoted quotes") << "<long-description>\"say \"\"hi\"\"\",x</long-description>" << int(tsSystem)
                                       << "say \"hi\"\r\nx";
    }
    void valuesReadAsTheRulesSay()
    {
        QFETCH(QString, metadata);
        const TXMLMetadataType read = LoadTemplateMetadata(("<metadata>" + metadata + "</metadata>").toUtf8());
        QFETCH(int, state);
        QCOMPARE(int(read.State()), state);
        QTEST(read.LongDescription(), "longDescription");
    }

    void aGroupWithoutMetadataReadsEmptyAndGainsTheElement()
    {
        const TXMLGrouptemplateType group = LoadGroupTemplate("<group-template><languages/></group-template>");
        const TXMLMetadataType metadata = group.Metadata();
        QCOMPARE(metadata.Name(), QString());
        QCOMPARE(metadata.State(), tsSystem);
        QCOMPARE(metadata.CreationDate(), 0.0);
        // The loaded XML had no metadata element, so its presence here shows that asking for the
        // metadata is not free of side effects on the document.
        QVERIFY(group.Node().ChildElement(QStringLiteral("metadata")));
        // A different root element is refused with an exception rather than read as an empty
        // group.
        QVERIFY_THROWS_EXCEPTION(EInvalidCast, LoadGroupTemplate("<metadata/>"));
    }

    void purewpReadsUnderEitherSpelling_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<bool>("value");
        QTest::newRow("as written") << "<purewp>true</purewp>" << true;
        QTest::newRow("older spelling") << "<Purewp>true</Purewp>" << true;
        // The element name has two accepted spellings, but the value has to be lower-case true.
        QTest::newRow("True is not true") << "<purewp>True</purewp>" << false;
        QTest::newRow("missing") << "" << false;
    }
    void purewpReadsUnderEitherSpelling()
    {
        QFETCH(QString, element);
        const TXMLGrouptemplateType group = LoadGroupTemplate(
            ("<group-template><languages><language><templates><template><name>T</name>" + element
             + "</template></templates></language></languages></group-template>")
                .toUtf8());
        QTEST(group.Languages().Language(0).Templates().Template(0).Purewp(), "value");
    }

    void datesAndTimes()
    {
        QCOMPARE(DateToXmlText(0), QString());
        QCOMPARE(XmlTextToDate(QString()), 0.0);
        // Zero-padded dates are accepted although writing does not pad, as in 2021-3-5.
        QCOMPARE(XmlTextToDate(QStringLiteral("2021-03-05")), vn::FromQDate(QDate(2021, 3, 5)));
        // The expected 07:05 below depends on a colon as separator, so this precondition is
        // checked first.
        QCOMPARE(vn::FormatSettings::Current().TimeSeparator, QChar(u':'));
        TDateTime time = 0;
        QVERIFY(vn::TryEncodeTime(7, 5, 0, 0, time));
        QCOMPARE(TimeToXmlText(time), QStringLiteral("07:05"));
        QCOMPARE(XmlTextToTime(QStringLiteral("07:05")), time);
        // The message quotes the rejected input, and the day-first form is not accepted as a date.
        QCOMPARE(vntest::RaisedText([] { XmlTextToDate(QStringLiteral("5.3.2021")); }),
                 QStringLiteral("'5.3.2021' is not a valid date"));
        QCOMPARE(vntest::RaisedText([] { XmlTextToTime(QStringLiteral("25:00")); }),
                 QStringLiteral("'25:00' is not a valid time"));
    }
};

VN_TEST_CLASS(TstTemplateXml);
#include "tst_TemplateXml.moc"
