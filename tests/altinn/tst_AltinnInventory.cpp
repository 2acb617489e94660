/*
 * Fills an inventory element through its setters, writes it as XML text, loads that text into a
 * second element and compares the two both as text and value by value. A schema can also be turned
 * into its attributes alone, which is how the form number is tested by itself. That number goes
 * out as SchemaId but does not come back, so the round trip removes it from the expected text.
 * RegisterAltinn runs once before both tests.
 */
#include "common/TestSupport.h"
#include "altinn/AltinnDataXml.h"
#include "altinn/AltinnInventoryXml.h"
#include "altinn/AltinnLibrary.h"

#include <QTest>

class TstAltinnInventory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterAltinn(); }

    void schemaIdOnlyWithAFormNumber_data()
    {
        QTest::addColumn<QString>("formNumber");
        QTest::addColumn<QString>("attributes");
        // Without a form number the SchemaId attribute is left out altogether, while the two
        // integers appear even at 0.
        QTest::newRow("empty") << QString() << QStringLiteral("SchemaNo=\"0\" SchemaVersion=\"0\"");
        QTest::newRow("RF-1028") << QStringLiteral("RF-1028")
                                 << QStringLiteral("SchemaNo=\"0\" SchemaVersion=\"0\" SchemaId=\"RF-1028\"");
    }
    void schemaIdOnlyWithAFormNumber()
    {
        QFETCH(QString, formNumber);
        TAltinnInventorySchemaXml schema;
        schema.FormData().SetFormNumber(formNumber);
        QTEST(schema.GetAttributesText().trimmed(), "attributes");
    }

    void elementsWrittenAndReadBackAreEqual()
    {
        TAltinnInventoryElementXml element;
        element.SetArchiveId(0);
        element.SetArchiveReference(QStringLiteral("AR-77"));
        element.SetChangedBy(QStringLiteral("Kari Revisor"));
        // The half day has an exact binary form, so the value read back can be compared for
        // equality.
        element.SetChangedDate(46083.5);
        element.SetOrgName(QStringLiteral("Testselskap & Co AS"));
        element.SetOrgNo(QStringLiteral("910000001"));
        element.SetServiceCode(QStringLiteral("2240"));
        element.SetState(isArchived);
        element.SetStatus(dsDownloadFailed);
        // The quotes here and the ampersand in OrgName must be escaped in the XML.
        element.SetTitle(QStringLiteral("Næringsoppgave \"2\""));
        TAltinnInventorySchemaXml* schema = element.AddSchema();
        schema->SetSchemaNo(890);
        schema->SetSchemaVersion(2);
        schema->FormData().SetFormNumber(QStringLiteral("RF-1028"));
        element.AddSchema()->SetSchemaNo(891);
        const QString text = element.AsString();
        // Integers and enumerations are always written, empty strings and dates of 0 never.
        QVERIFY(text.contains(u"ArchiveId=\"0\""));
        QVERIFY(text.contains(u"State=\"isArchived\""));
        QVERIFY(!text.contains(u"DueDate"));

        TAltinnInventoryElementXml read;
        read.LoadFromString(text);
        // The form number is written for the reader of the message box, not read back.
        QCOMPARE(read.AsString(), QString(text).remove(QStringLiteral(" SchemaId=\"RF-1028\"")));
        QCOMPARE(read.SchemaCount(), 2);
        QCOMPARE(read.Schema(0)->SchemaVersion(), 2);
        QCOMPARE(read.Title(), element.Title());
        QCOMPARE(read.Status(), dsDownloadFailed);
        QCOMPARE(read.ChangedDate(), 46083.5);
        QVERIFY(read.Schema(0)->FormData().FormNumber().isEmpty());
    }
};

VN_TEST_CLASS(TstAltinnInventory);
#include "tst_AltinnInventory.moc"
