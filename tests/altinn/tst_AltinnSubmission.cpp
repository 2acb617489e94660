/*
 * Runs an Altinn manager and its shipment objects through signing, sending, receipt handling,
 * status updates and the consent question, with a loopback server giving scripted replies and a
 * recorder in place of the dialogs. Before each test init starts the server and hands out the
 * manager and the clock, so tests share no server state. A test scripts a path first, then calls
 * the manager, then checks the recorded dialog calls, the request bodies and the shipment. Tests
 * that submit must go through LogOn first, while receipt and update tests work without it.
 */
#include "AltinnDialogsDouble.h"
#include "AltinnStandIn.h"
#include "altinn/AltinnLibrary.h"
#include "altinn/AltinnServices.h"
#include "altinn/AltinnShipmentXml.h"
#include "altinn/VnAltinnManager.h"
#include "System/Base/DateTimeValue.h"
#include "System/Base/HttpProxy.h"
#include "common/LoopbackHttpServer.h"
#include "common/TestSupport.h"
#include "platform/secrets/SecretStore.h"

#include <QTest>

namespace {

// Supplies the host's own data system logon. The password differs from the "pw" that shipments
// carry, so a request body shows which of the two was used.
class SubmissionTestManager : public TVnAltinnManager
{
public:
    QString GetDataSystemId() const override { return QStringLiteral("4711"); }
    QString GetDataSystemPassword() const override { return hostPassword; }
    QString hostPassword = QStringLiteral("vertspassord");
};

// One schema (890, not SERES) of reportee 910000001, sent by data system 4711.
std::unique_ptr<TAltinnShipmentXml> SubmissionShipment(bool signing)
{
    // The organisation number is set with blanks on purpose: Submit must turn it into 910000001
    // for the manager, while the built request keeps it as entered. No receipt id is set, so the
    // shipment counts as unsent.
    auto shipment = std::make_unique<TAltinnShipmentXml>();
    shipment->SetOrgNo(QStringLiteral("910 000 001"));
    shipment->SetSchemaId(QStringLiteral("RF-1028"));
    shipment->SetServiceCode(QStringLiteral("2240"));
    shipment->SetDataSystemId(QStringLiteral("4711"));
    shipment->SetDataSystemPassword(QStringLiteral("pw"));
    shipment->SetSigning(signing);
    TAltinnShipmentSchemaXml* schema = shipment->AddSchema();
    schema->SetSchemaNo(890);
    schema->SetSchemaId(QStringLiteral("RF-1028"));
    return shipment;
}

// The error entries of the first schema as "type|message|path", joined by ";".
QString SubmissionEntries(const TAltinnShipmentXml& shipment)
{
    // Needs at least one schema, since the first is used unchecked. A schema without entries gives
    // an empty string, which is what the rows expecting no entries compare with.
    QStringList entries;
    const TAltinnShipmentSchemaXml* schema = shipment.Schema(0);
    for (int i = 0; i < schema->ErrorEntryCount(); ++i) {
        const TAltinnShipmentErrorEntryXml* entry = schema->ErrorEntry(i);
        // The two texts go into one arg call so that they are filled in together; chained calls
        // would treat a "%3" inside a message as a place marker.
        entries << QStringLiteral("%1|%2|%3").arg(int(entry->ErrorType())).arg(entry->Message(), entry->Path());
    }
    return entries.join(u';');
}

} // namespace

// Submission, receipts and the reports to support, against a loopback Altinn.
class TstAltinnSubmission : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<vntest::LoopbackHttpServer> m_server;
    SubmissionTestManager* m_manager = nullptr;
    // The tests' clock, handed to StartAltinnTest in init. Assigning to it moves time, as the
    // consent test does.
    QDateTime m_now;

    // Answers the pincode challenge through the scripted authentication path and then marks the
    // session valid. False means the challenge failed, and the caller should stop there.
    bool LogOn(altinntest::RecordingAltinnDialogs& dialogs)
    {
        m_manager->SetDataSystemId(QStringLiteral("4711"));
        m_manager->SetDataSystemPassword(QStringLiteral("pw"));
        m_server->Script(altinntest::kAuthPath, altinntest::StandInChallenge(QStringLiteral("Ok"), QStringLiteral("Kode")));
        if (!m_manager->AskForPincode(QStringLiteral("12345678901"), QStringLiteral("hemmelig"), 0))
            return false;
        m_manager->SetSessionValid(true);
        // Callers compare the full list of dialog calls, so whatever the logon recorded must be
        // dropped first.
        dialogs.calls.clear();
        return true;
    }
    // True stops the consent question. It is written before each test because
    // consentRestsFor30Days turns it off, and this class frees the settings only in
    // cleanupTestCase.
    void SetReportsDontShow(bool on)
    {
        TZOLSettings::GetInstance().WriteBool(QStringLiteral("Altinn"), QStringLiteral("Tracking Dont Show"), false, on);
    }

private slots:
    void initTestCase()
    {
        altinntest::InitAltinnTestSettings();
    }
    void init()
    {
        m_server = altinntest::StartAltinnTest(m_manager, m_now);
        SetReportsDontShow(true);
    }
    void cleanup()
    {
        altinntest::StopAltinnTest(m_server);
    }
    void cleanupTestCase() { TZOLSettings::FreeInstance(); }

    void faultsInTheSignedLoop_data()
    {
        QTest::addColumn<int>("errorId");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("sessionKept");
        // Each row starts with this call: the user signs before the form is sent, so the fault
        // always arrives after the signing dialog. The text combines the shipment's schema id with
        // the scripted signing text.
        const QString sign = QStringLiteral("sign RF-1028 | Jeg bekrefter");
        // 30008: the message once, and the logon stays.
        QTest::newRow("30008") << 30008 << QStringList{sign, QStringLiteral("error Skjemaet er ikke klart")} << true;
        // 989: no message; the logon goes and the loop opens the logon dialog again.
        QTest::newRow("989") << 989 << QStringList{sign, QStringLiteral("connect 0")} << false;
        // Any other: the logon goes and the user may try again.
        QTest::newRow("other") << 30 << QStringList{sign, QStringLiteral("retry Skjemaet er ikke klart")} << false;
    }
    void faultsInTheSignedLoop()
    {
        QFETCH(int, errorId);
        altinntest::RecordingAltinnDialogs dialogs;
        QVERIFY(LogOn(dialogs));
        m_server->Script(altinntest::kWorkflowPath, altinntest::StandInSigningText(QStringLiteral("Jeg bekrefter")));
        m_server->Script(altinntest::kInboundPath, altinntest::StandInFault(errorId, QStringLiteral("Skjemaet er ikke klart")));
        const auto shipment = SubmissionShipment(true);
        // Submit fails in all three rows; they differ only in what the user sees and whether the
        // session survives.
        QVERIFY(!m_manager->Submit(*shipment));
        QTEST(dialogs.calls, "calls");
        QTEST(m_manager->IsSessionValid(), "sessionKept");
        QCOMPARE(m_manager->ReporteeNumber(), QStringLiteral("910000001"));
        // The request carried the whole logon and the shipment's form.
        const QByteArray body = m_server->Requests().last().body;
        // The angle brackets pin a whole element value, so 890 inside a longer number would not
        // match. The check relies on the submission being the last request made.
        QVERIFY(body.contains(">12345<"));
        QVERIFY(body.contains(">890<"));
    }

    void requestOfAShipment()
    {
        // Signing asked for, but no signature made yet: none travels; the attachments are always
        // there, also when empty.
        const auto shipment = SubmissionShipment(true);
        shipment->SetCompleted(true);
        const TSoapTypeLibrary& types = *IntermediaryInboundContract()->types;
        auto request = shipment->BuildFormTaskShipment(types);
        QCOMPARE(request->Text(QStringLiteral("Reportee")), QStringLiteral("910 000 001"));
        QVERIFY(request->IsPresent(QStringLiteral("Attachments")));
        QVERIFY(request->Items(QStringLiteral("Attachments")).empty());
        // These must be left out of the request altogether, unlike Attachments, which is present
        // with no items.
        for (const char* unset : {"Signatures", "Users", "EncryptedKey", "CaseID", "IsUserDelegationLocked",
                                  "UserDefinedNumberOfSignaturesRequired"})
            QVERIFY2(!request->IsPresent(QLatin1String(unset)), unset);
        const TRemotable* task = request->Object(QStringLiteral("FormTasks"));
        QVERIFY(task);
        QCOMPARE(task->Text(QStringLiteral("ServiceCode")), QStringLiteral("2240"));
        const auto& forms = task->Items(QStringLiteral("Forms"));
        QCOMPARE(int(forms.size()), 1);
        const TRemotable* form = forms.front().ObjectOrLent();
        // The data format is the schema number 890 as text, not the schema id RF-1028.
        QCOMPARE(form->Text(QStringLiteral("DataFormatId")), QStringLiteral("890"));
        QVERIFY(form->Boolean(QStringLiteral("Completed")));
        QVERIFY(!form->IsPresent(QStringLiteral("ParentReference")));
        QVERIFY(!form->Text(QStringLiteral("FormData")).startsWith(QStringLiteral("<?xml")));

        TAltinnShipmentSignatureXml* signature = shipment->AddSignature();
        signature->SetUsername(QStringLiteral("kari"));
        // Built anew because the signature came after the first build. The pointers task and form
        // belong to the replaced request and must not be used past this point.
        request = shipment->BuildFormTaskShipment(types);
        // The trailing underscore is needed because signed is a C++ keyword.
        const TRemotable* signed_ = request->Object(QStringLiteral("Signatures"));
        QVERIFY(signed_);
        QCOMPARE(signed_->Text(QStringLiteral("EndUserSystemUserId")), QStringLiteral("kari"));
        QCOMPARE(signed_->Text(QStringLiteral("EndUserSystemReference")), signature->Reference());
    }

    void receipts_data()
    {
        QTest::addColumn<int>("receiptStatus");
        QTest::addColumn<QString>("receiptText");
        QTest::addColumn<QString>("archive");
        QTest::addColumn<QString>("subText");
        QTest::addColumn<int>("schemaStatus");
        QTest::addColumn<QString>("entries");
        // Reading stops at the success line, so the "Error :" line after it gives no entry and the
        // archive reference decides the status.
        QTest::newRow("archived") << int(rsOK) << "" << "AR-1" << "SchemaValidationSuccess\nError : later lines do not count"
                                  << int(ssArchived) << "";
        // The prefix is cut off and the text splits at "Full feltbane er". In the path, /Skjema
        // becomes the schema number and the trailing " x" is dropped, giving
        // 890/Belop-datadef-1234. The error outweighs the archive reference AR-1.
        QTest::newRow("field error") << int(rsOK) << "" << "AR-1"
                                     << "Error : Belop mangler Full feltbane er /Skjema/Belop-datadef-1234 x"
                                     << int(ssValidationError) << "0|Belop mangler|890/Belop-datadef-1234";
        QTest::newRow("path before the colon") << int(rsOK) << "" << "" << "/Skjema/Navn-datadef-1 : Navn mangler"
                                               << int(ssValidationError) << "0|Navn mangler|890/Navn-datadef-1";
        // The one-blank prefix counts at the start of a line only.
        QTest::newRow("blank prefix") << int(rsOK) << "" << "" << " Dokumentet er mottatt\nBelop er feil"
                                      << int(ssValidationError) << "1|Dokumentet er mottatt|;0|Belop er feil|";
        // A warning becomes an entry of type 1 and does not make the schema invalid; with no
        // archive reference it stays at sent.
        QTest::newRow("warning only") << int(rsOK) << "" << "" << "Warning : Sjekk summen" << int(ssSent)
                                      << "1|Sjekk summen|";
        // The receipt text alone marks the deletion, even with an archive reference present. Case
        // does not matter: the update test gets the same status from "Deleted".
        QTest::newRow("deleted") << int(rsOK) << "deleted" << "AR-1" << "" << int(ssDeleted) << "";
        QTest::newRow("rejected") << int(rsRejected) << "Avvist av Altinn" << "" << "" << int(ssRejected) << "";
    }
    void receipts()
    {
        QFETCH(int, receiptStatus);
        QFETCH(QString, receiptText);
        QFETCH(QString, archive);
        QFETCH(QString, subText);
        const auto shipment = SubmissionShipment(false);
        TAltinnShipmentReceiptXml* receipt = shipment->AddReceipt();
        receipt->SetReceiptId(77);
        receipt->SetStatus(TAltinnShipmentReceiptStatus(receiptStatus));
        receipt->SetTextValue(receiptText);
        if (!archive.isEmpty()) {
            TAltinnShipmentReferenceXml* reference = receipt->AddReference();
            reference->SetReferenceType(rtArchiveReference);
            reference->SetValue(archive);
        }
        if (!subText.isEmpty()) {
            TAltinnShipmentReceiptXml* sub = receipt->AddSubReceipt();
            sub->SetTextValue(subText);
            TAltinnShipmentReferenceXml* reference = sub->AddReference();
            reference->SetReferenceType(rtSendersReference);
            // The sub-receipt carries the schema's own reference, which ties its text to that
            // schema.
            reference->SetValue(shipment->Schema(0)->EndUserSystemReference());
        }
        m_manager->ProcessReceipt(*shipment, nullptr);
        QCOMPARE(shipment->ReceiptId(), 77);
        QCOMPARE(shipment->ArchiveReference(), archive);
        QTEST(int(shipment->Schema(0)->Status()), "schemaStatus");
        QTEST(SubmissionEntries(*shipment), "entries");
        if (receiptStatus == rsRejected)
            QCOMPARE(shipment->GetStatusText(), QStringLiteral("Forsendelsen ble avvist. Avvist av Altinn"));
    }

    void updateFetchesWithTheShipmentsCredentials()
    {
        altinntest::RecordingAltinnDialogs dialogs;
        m_server->Script(altinntest::kReceiptPath, altinntest::StandInReceipt(5, QStringLiteral("OK"), QStringLiteral("Deleted")));
        auto unsent = SubmissionShipment(false);
        // Without a receipt id there is nothing to ask for, so Update returns false before any
        // request is made.
        QVERIFY(!m_manager->Update(*unsent, true));
        QVERIFY(m_server->Requests().isEmpty());

        // A shipment read back from its archive has its password masked: the host's stands in.
        unsent->SetReceiptId(5);
        TAltinnShipmentXml stored;
        stored.LoadFromString(unsent->AsString());
        QVERIFY(stored.DataSystemPassword().isEmpty());
        QVERIFY(m_manager->Update(stored, true));
        QCOMPARE(m_server->Requests().size(), 1);
        const QByteArray body = m_server->Requests().first().body;
        QVERIFY2(body.contains(">vertspassord<"), body.constData());
        QVERIFY(body.contains(">4711<"));
        QCOMPARE(stored.ReceiptCount(), 1);
        QCOMPARE(stored.Receipt(0)->Text(), QStringLiteral("Deleted"));
        QCOMPARE(stored.Schema(0)->Status(), ssDeleted);
        // Update works without LogOn and must not open a dialog.
        QVERIFY(dialogs.calls.isEmpty());
    }

    void consentRestsFor30Days()
    {
        SetReportsDontShow(false);
        altinntest::RecordingAltinnDialogs dialogs;
        QVERIFY(!m_manager->AskTrackingConsent(false));
        QCOMPARE(dialogs.calls.size(), 1);
        const QDateTime postponed = m_now;
        // Day 30 still falls within the rest, so the answer is no and the count stays at 1; on day
        // 31 the question comes back.
        m_now = postponed.addDays(30);
        QVERIFY(!m_manager->AskTrackingConsent(false));
        QCOMPARE(dialogs.calls.size(), 1);
        m_now = postponed.addDays(31);
        dialogs.consentGiven = true;
        QVERIFY(m_manager->AskTrackingConsent(false));
        QCOMPARE(dialogs.calls.size(), 2);
        // Given once, reports go without a question; ticked "never again" with a no, never asked.
        QVERIFY(m_manager->AskTrackingConsent(false));
        QCOMPARE(dialogs.calls.size(), 2);
        dialogs.consentGiven = false;
        dialogs.consentDontShow = true;
        // Passing true asks again although consent was already given, taking the count from 2 to
        // 3. The no given here also replaces the earlier yes.
        QVERIFY(!m_manager->AskTrackingConsent(true));
        // Far beyond the 30 days, to show that "never again" does not expire as a plain no does.
        m_now = postponed.addDays(400);
        QVERIFY(!m_manager->AskTrackingConsent(false));
        QCOMPARE(dialogs.calls.size(), 3);
    }
};

// The test class is declared in a source file, so the moc output has to be included below for its
// Q_OBJECT code to be compiled.
VN_TEST_CLASS(TstAltinnSubmission);
#include "tst_AltinnSubmission.moc"
