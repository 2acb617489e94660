/*
 * Builds shipments in memory and checks what they report about themselves: the status gathered
 * from schemas and attachments, the texts shown for it, the limits on attachment sizes and the XML
 * they are written to and read from. Objects are made through the shipment's Add methods, which
 * hand back a pointer for the test to fill in. RegisterAltinn runs once before the first test.
 */
#include "common/TestSupport.h"
#include "altinn/AltinnExceptions.h"
#include "altinn/AltinnLibrary.h"
#include "altinn/AltinnShipmentXml.h"

#include <QBuffer>
#include <QTest>
#include <functional>

namespace {

// Adds an attachment of the given number of bytes. The file name is set before the content is
// loaded, because the errors raised during loading quote it, without its folder. The buffer reads
// from the local array, so both last only for this call.
void AddAttachmentOfSize(TAltinnShipmentXml& shipment, qint64 size)
{
    QByteArray bytes(size, 'a');
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TAltinnShipmentAttachmentXml* attachment = shipment.AddAttachment();
    attachment->SetFileName(QStringLiteral("/tmp/Bilag.pdf"));
    attachment->LoadFromStream(buffer);
}

} // namespace

class TstAltinnShipment : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterAltinn(); }

    void statusAndNames()
    {
        TAltinnShipmentXml shipment;
        shipment.SetSchemaId(QStringLiteral("RF-1028"));
        // With no name given, the shipment goes by its schema id, and the attribute text carries
        // the same name.
        QCOMPARE(shipment.Name(), QStringLiteral("RF-1028"));
        QVERIFY(shipment.GetAttributesText().contains(u"Name=\"RF-1028\""));
        shipment.SetStatus(ssSent);
        TAltinnShipmentSchemaXml* first = shipment.AddSchema();
        first->SetSchemaId(QStringLiteral("RF-1028"));
        first->SetInstance(2);
        first->SetStatus(ssValidationError);
        shipment.AddAttachment()->SetStatus(ssDeleted);
        // The status is worked out from the parts as well as the shipment's own value: one schema
        // that failed validation outweighs Sent on the shipment and Deleted on the attachment.
        QCOMPARE(shipment.Status(), ssValidationError);
        QCOMPARE(shipment.GetStatusName(), QStringLiteral("Validering feilet"));
        first->SetStatusMessage(QStringLiteral("Mangler felt"));
        // One failed schema is named together with its own message. As soon as a second fails, the
        // text becomes a common one followed by the shipment's message.
        QCOMPARE(shipment.GetStatusText(), QStringLiteral("Feil i skjemaet RF-1028: Mangler felt"));
        TAltinnShipmentSchemaXml* second = shipment.AddSchema();
        second->SetStatus(ssUnknownError);
        shipment.SetStatusMessage(QStringLiteral("Se loggen."));
        QCOMPARE(shipment.GetStatusText(), QStringLiteral("Feil i flere skjemaer Se loggen."));
        // An element is found by its id with the instance in brackets, or by its end-user system
        // reference. Instance 2 does not answer to "(1)", which gives a null pointer.
        QCOMPARE(shipment.FindElement(QStringLiteral("RF-1028 (2)")), first);
        QCOMPARE(shipment.FindElement(second->EndUserSystemReference()), second);
        QCOMPARE(shipment.FindElement(QStringLiteral("RF-1028 (1)")), nullptr);
        first->SetForm(QStringLiteral("RF1028"));
        QCOMPARE(first->GetCaption(), QStringLiteral("M2RF1028"));
    }

    void errorSummary_data()
    {
        QTest::addColumn<int>("errors");
        QTest::addColumn<int>("warnings");
        QTest::addColumn<QString>("message");
        // A count of one is written as a word, larger counts as digits, and a part with count zero
        // is left out along with the "og".
        QTest::newRow("3 and 2") << 3 << 2 << "3 feil og 2 advarsler er funnet";
        QTest::newRow("one error") << 1 << 0 << "En feil er funnet";
        QTest::newRow("two warnings") << 0 << 2 << "2 advarsler er funnet";
        QTest::newRow("one of each") << 1 << 1 << "En feil og en advarsel er funnet";
    }
    void errorSummary()
    {
        QFETCH(int, errors);
        QFETCH(int, warnings);
        TAltinnShipmentSchemaXml schema;
        // The first entries are errors and the rest warnings: with 3 and 2, entries 0 to 2 are
        // errors and 3 and 4 warnings. No message is set, so StatusMessage has to make the summary
        // from the entries.
        for (int i = 0; i < errors + warnings; ++i)
            schema.AddErrorEntry()->SetErrorType(i < errors ? etError : etWarning);
        QTEST(schema.StatusMessage(), "message");
    }

    void attachmentSizes()
    {
        const auto failure = [](const std::function<void()>& run) {
            try {
                run();
            } catch (const EAltinnShipmentException& e) {
                return e.Message();
            }
            return QString();
        };
        TAltinnShipmentXml shipment;
        // The limit is inclusive: exactly kMaxAttachmentsSize passes, while one byte more is
        // refused below.
        AddAttachmentOfSize(shipment, kMaxAttachmentsSize);
        QCOMPARE(shipment.AttachmentsSize(), kMaxAttachmentsSize);
        TAltinnShipmentXml other;
        QCOMPARE(failure([&] { AddAttachmentOfSize(other, kMaxAttachmentsSize + 1); }),
                 QStringLiteral("Vedlegget Bilag.pdf overskrider maksimal størrelse på 20 MB"));
        QCOMPARE(failure([&] { AddAttachmentOfSize(other, 0); }), QStringLiteral("Vedlegget Bilag.pdf er tomt"));
        TAltinnShipmentXml two;
        // Each file of 15 MB is within the limit by itself; it is their sum of 30 MB that the
        // second call refuses.
        AddAttachmentOfSize(two, 15 * 1048576);
        QCOMPARE(failure([&] { AddAttachmentOfSize(two, 15 * 1048576); }),
                 QStringLiteral("Den totale størrelsen på vedleggene overskrider maksimal størrelse på 20 MB"));
    }

    // Written and read again: equal, without signature, with the status message's quotes and
    // ampersands and without the data-system password; a receipt type the names do not cover
    // keeps its number.
    void roundTrip()
    {
        TAltinnShipmentXml shipment;
        shipment.SetOrgNo(QStringLiteral("910000001"));
        shipment.SetDataSystemPassword(QStringLiteral("hemmelig"));
        shipment.SetStatusMessage(QStringLiteral("Svar \"OK\" & videre"));
        TAltinnShipmentSchemaXml* schema = shipment.AddSchema();
        schema->SetSchemaNo(890);
        schema->AddErrorEntry()->SetPath(QStringLiteral("890/A/B"));
        shipment.AddSignature()->SetUsername(QStringLiteral("ola"));
        TAltinnShipmentReceiptXml* receipt = shipment.AddReceipt();
        // No name covers 20, so the number itself is written and must come back as 20.
        receipt->SetReceiptType(20);
        auto* reference = receipt->AddSubReceipt()->AddReference();
        reference->SetReferenceType(rtArchiveReference);
        reference->SetValue(QStringLiteral("AR1"));
        const QString text = shipment.AsString();
        QVERIFY(text.contains(u"<Shipment:Signature"));
        QVERIFY(!text.contains(u"hemmelig"));
        QVERIFY(text.contains(u"DataSystemPassword=\"XXXXX\""));
        QVERIFY(text.contains(u"ReceiptType=\"20\""));

        TAltinnShipmentXml read;
        read.LoadFromString(text);
        QCOMPARE(read.Signature(), nullptr);
        QCOMPARE(read.StatusMessage(), shipment.StatusMessage());
        QCOMPARE(read.DataSystemPassword(), QString());
        QCOMPARE(read.Receipt(0)->ReceiptType(), 20);
        // The search goes by both value and type of a reference and returns the sub-receipt that
        // holds it.
        QCOMPARE(read.Receipt(0)->FindReceipt(QStringLiteral("AR1"), rtArchiveReference), read.Receipt(0)->SubReceipt(0));
        QCOMPARE(read.Schema(0)->ErrorEntry(0)->Path(), QStringLiteral("890/A/B"));
        // The signature and the password are the two things that do not survive reading. They are
        // taken out of the original, by deleting the one and emptying the other, so that the
        // remaining text can be compared as a whole.
        delete shipment.Signature();
        shipment.SetDataSystemPassword(QString());
        QCOMPARE(read.AsString(), shipment.AsString());
    }
};

VN_TEST_CLASS(TstAltinnShipment);
#include "tst_AltinnShipment.moc"
