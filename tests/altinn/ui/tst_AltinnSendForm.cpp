/*
 * Drives the send form from ticked schemas to archived and submitted shipments. A test manager
 * supplies form instances and answers submissions, and a recording dialog object collects the
 * messages. init installs a new manager and definition set before a form is built, and tests that
 * need other definitions load them before they create their form. SendActionExecute then does the
 * whole run, after which the tests compare the messages, the submitted schemas and the contents of
 * the archive.
 */
#include "altinn/AltinnDefXml.h"
#include "altinn/AltinnStandIn.h"
#include "altinn/AltinnLibrary.h"
#include "altinn/VnAltinnManager.h"
#include "altinn/ui/AltinnPreviewDataForm.h"
#include "altinn/ui/AltinnSendForm.h"
#include "altinn/ui/AltinnStatusForm.h"
#include "altinn/ui/AltinnUiLibrary.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/storage/ZipFile.h"
#include "System/Base/ui/ListView.h"
#include "common/DialogTesting.h"
#include "common/RecordingDialogs.h"
#include "common/TestSupport.h"
#include "platform/FormatSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// One authority with main schema 890 (form RF1028, all instances, at most two attachments) and
// its sub-schema 891, and a second authority whose schema 900 allows partial shipments.
QString SendDefinitionsText(bool partial)
{
    // The single placeholder sets PartialShipment on schema 890. The Relationship element is what
    // makes 891 its sub-schema; without it the tree would have no child node to test.
    return QStringLiteral(R"(<?xml version="1.0" encoding="iso-8859-1"?>
<AltinnDef Version="1">
  <Authority AuthorityId="SKD" Name="Skatteetaten">
    <Schema Form="RF1028" SchemaId="RF-1028" SchemaNo="890" SchemaVersion="2" MaxAttachments="2" PartialShipment="%1" ServiceCode="2240">
      <Group Name="Selskap-grp-100">
        <Field FieldNo="1" Name="Navn" Orid="100" />
      </Group>
    </Schema>
    <Schema Form="RF1029" SchemaId="RF-1029" SchemaNo="891" SchemaVersion="1">
      <Group Name="Under-grp-500">
        <Field FieldNo="1" Name="Tekst" Orid="500" />
      </Group>
    </Schema>
  </Authority>
  <Relationship MainSchemaNo="890" SubSchemaNo="891" />
</AltinnDef>
)")
        .arg(partial ? QStringLiteral("True") : QStringLiteral("False"));
}

// Forms RF1028 and RF1029 exist with the instances given; every field reads "Verdi". Submit and
// Update answer from the statuses the test sets, one per submitted shipment in turn.
class SendTestManager : public TVnAltinnManager
{
public:
    // The folder is passed with a trailing slash, as init does.
    explicit SendTestManager(const QString& folder) : m_folder(folder) {}
    QString GetArchiveFolder() const override { return m_folder; }
    QString GetOrgNo(const TAltinnDefSchemaXml*) const override { return QStringLiteral("910000001"); }
    QString GetOrgName(const TAltinnDefSchemaXml*) const override { return QStringLiteral("Testselskap AS"); }
    QString GetClientFileName() const override { return QStringLiteral("klient.vnk"); }
    int GetFiscalYear() const override { return 2025; }
    // The lists are kept in ascending order, so the first entry is the lowest instance. An unknown
    // form or an empty list gives 0.
    int FirstFormInstance(const QString& form) override { return instances.value(form).value(0, 0); }
    // For an empty list the index becomes -1, which value() answers with the default 0. With {1,
    // 2, 4} the result is 4.
    int LastFormInstance(const QString& form) override { return instances.value(form).value(instances.value(form).size() - 1, 0); }
    bool FormInstanceExists(const QString& form, int instance) override
    {
        // A positive number asks for that exact instance, so 3 is missing in {1, 2, 4}. Zero or a
        // negative number asks whether the form has at least one instance.
        return instance > 0 ? instances.value(form).contains(instance) : !instances.value(form).isEmpty();
    }
    bool GetFieldValueAt(const QString&, int, int, int, int, TAltinnVifValue& value) override
    {
        value.Empty = false;
        value.Text = QStringLiteral("Verdi");
        return true;
    }
    // Must match the name that previewDecidesWhetherTheRunGoesOn registers its preview under.
    QString PreviewDataFormClass() const override { return QStringLiteral("TSendTestPreviewForm"); }
    bool Submit(TAltinnShipmentXml& shipment) override
    {
        // The schema is added before the receipt is computed, so the first shipment gets 101 and
        // the second 102. Tests use these numbers to tell shipments apart.
        submitted << shipment.SchemaId();
        shipment.SetStatus(ssSent);
        shipment.SetReceiptId(100 + int(submitted.size()));
        return true;
    }
    bool Update(TAltinnShipmentXml& shipment, bool) override
    {
        // Statuses are handed out in the order of the calls, whichever shipment is asked about.
        // Once the list is used up, or if it is empty, the answer is ssWorkflow.
        shipment.SetStatus(statuses.value(updates++, ssWorkflow));
        return true;
    }

    // Public so that a test can change the instances before it runs the form. Each test gets a new
    // manager and so starts from these values.
    QMap<QString, QList<int>> instances{{QStringLiteral("RF1028"), {1}}, {QStringLiteral("RF1029"), {1}}};
    QList<TAltinnShipmentStatus> statuses;
    QStringList submitted;
    int updates = 0;

private:
    QString m_folder;
};

// Message dialogs whose offered box ("open the status window") is ticked when the test says so.
class SendTestDialogs : public vntest::RecordingDialogs
{
public:
    int MessageDialog(TZOLMessageKind kind, const QString& caption, const QString& text, const QString& detail,
                      bool& ticked, bool offer, const QString& help) override
    {
        const int result = RecordingDialogs::MessageDialog(kind, caption, text, detail, ticked, offer, help);
        // Set after the base call so that this is the value the caller sees. A box that was not
        // offered is never reported as ticked.
        ticked = offer && tickOffered;
        return result;
    }
    bool tickOffered = false;
};

} // namespace

class TstAltinnSendForm : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TAltinnDefXml> m_defs;
    // Borrowed pointer: TAltinnManager owns the object from init until cleanup, and it must not be
    // used after that.
    SendTestManager* m_manager = nullptr;
    // Registered as the dialog handler for the whole class, so it has to outlive each test; init
    // only clears what it recorded.
    SendTestDialogs m_messages;

    // Replaces the whole set and destroys the previous one. Schema pointers taken earlier become
    // invalid, and changes such as SetInstance or SetEnabled have to be made again.
    void LoadDefinitions(bool partial)
    {
        m_defs = std::make_unique<TAltinnDefXml>();
        m_defs->LoadFromString(SendDefinitionsText(partial));
        SetAltinnDefinitions(m_defs.get());
    }
    std::unique_ptr<TAltinnSendForm> NewForm(bool send = true)
    {
        auto form = std::make_unique<TAltinnSendForm>(nullptr, false);
        // The preview is switched off so that a run does not stop in a dialog. Tests that want it
        // tick the box again.
        form->PreviewDataCheckBox->setChecked(false);
        form->SendToAltinnCheckBox->setChecked(send);
        return form;
    }
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir->filePath(name);
        // A failed write gives an empty path instead of the name of a file that is not there.
        return vntest::WriteFileBytes(path, bytes) ? path : QString();
    }

private slots:
    void initTestCase()
    {
        // Settings come first and are freed last in cleanupTestCase, because the registered UI and
        // the forms rely on them.
        altinntest::InitAltinnTestSettings();
        RegisterAltinnUi();
        SetMessageDialogs(&m_messages);
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        auto manager = std::make_unique<SendTestManager>(m_dir->filePath(QStringLiteral("arkiv")) + u'/');
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
        m_manager = manager.get();
        TAltinnManager::SetInstance(std::move(manager));
        LoadDefinitions(false);
        m_messages.shown.clear();
        m_messages.tickOffered = false;
        // The repository is one shared instance that outlives the forms, so attachments from one
        // test would otherwise turn up in the next one's form.
        TAttachmentRepository::Instance().Clear();
    }
    void cleanup()
    {
        // Done here as well as in the test, because a failed check returns early and would leave
        // the test's clock installed.
        vn::SetClock({});
        TAltinnManager::SetInstance(nullptr);
        // The global pointer is cleared before the definitions it points to are destroyed.
        SetAltinnDefinitions(nullptr);
        m_defs.reset();
        m_dir.reset();
    }
    void cleanupTestCase()
    {
        SetMessageDialogs(nullptr);
        UnregisterAltinnUi();
        TZOLSettings::FreeInstance();
    }

    void authorityFillsTheTreeWithItsSubSchemas()
    {
        auto form = NewForm();
        // The form is never shown, so isVisible() would be false in any case. isVisibleTo() tells
        // whether the panel itself is hidden, as it is with a single authority.
        QVERIFY(!form->AuthorityPanel->isVisibleTo(form.get()));
        QCOMPARE(form->AuthorityComboBox->currentText(), QStringLiteral("Skatteetaten"));
        QCOMPARE(form->TopNodeCount(), 1);
        TSchemaNode* main = form->TopNode(0);
        QCOMPARE(main->text(0), QStringLiteral("RF-1028"));
        QCOMPARE(main->childCount(), 1);
        // The only main schema starts checked with its sub-schema; without partial shipments
        // unchecking the sub-schema unchecks the main schema too.
        QVERIFY(main->Checked());
        QVERIFY(main->ChildSchemaNode(0)->Checked());
        main->ChildSchemaNode(0)->SetChecked(false);
        QVERIFY(!main->Checked());
    }

    void attachmentsComeBackInTheSameRun()
    {
        const QString pdf = WriteFile(QStringLiteral("regnskap.pdf"), "%PDF-1.4 test");
        {
            auto form = NewForm(false);
            // One file exists and the other does not. The missing one gives a warning without
            // stopping the call, so the list ends up with a single row.
            form->AddFiles({pdf, m_dir->filePath(QStringLiteral("mangler.pdf"))});
            QCOMPARE(m_messages.shown, QStringList{QStringLiteral("warning: Filen ") +
                                                   m_dir->filePath(QStringLiteral("mangler.pdf")) +
                                                   QStringLiteral(" er tom!")});
            QCOMPARE(form->AttachmentListView->topLevelItemCount(), 1);
            // The run hands the attachments to the repository. The block then destroys the form,
            // so the next one can only get them from there.
            form->SendActionExecute();
        }
        auto again = NewForm(false);
        // The new form finds them again because the organisation number and the schema number are
        // the same.
        QCOMPARE(again->AttachmentListView->topLevelItemCount(), 1);
        QCOMPARE(again->TopNode(0)->Attachment(0)->FileName, pdf);
        // Another client does not get them.
        QCOMPARE(TAttachmentRepository::Instance().Count(QStringLiteral("910000002"), 890), 0);
    }

    void saveOnlyArchivesTheAttachmentBytes()
    {
        const QString pdf = WriteFile(QStringLiteral("regnskap.pdf"), "%PDF-1.4 innhold");
        auto form = NewForm(false);
        QCOMPARE(form->ButtonSend->text(), QStringLiteral("&Lagre"));
        // Order matters: without partial shipments, unticking the sub-schema unticks the main
        // schema too, so the main schema is ticked afterwards.
        form->TopNode(0)->ChildSchemaNode(0)->SetChecked(false);
        form->TopNode(0)->SetChecked(true);
        form->AddFiles({pdf});
        form->SendActionExecute();
        QVERIFY(form->RunSucceeded());
        QVERIFY(m_manager->submitted.isEmpty());
        // No summary after a save without sending.
        QCOMPARE(m_messages.shown, QStringList());
        // The listed shipments belong to the caller, which is why the test deletes them at the
        // end.
        QList<TAltinnShipmentXml*> shipments;
        m_manager->ListShipments(shipments);
        QCOMPARE(shipments.size(), 1);
        // The archive is opened by organisation number, so this must be the number GetOrgNo
        // returns.
        auto zip = m_manager->OpenShipmentArchive(QStringLiteral("910000001"));
        QVERIFY(zip);
        const QString member = shipments.first()->Name() + u'/';
        bool found = false;
        for (int i = 0; i < zip->GetCount(); ++i) {
            const QString name = zip->GetZipEntry(i).GetName();
            // A version folder stands between the shipment name and the file, so only the start
            // and the end of the entry name are compared.
            if (name.startsWith(member) && name.endsWith(QStringLiteral("regnskap.pdf"))) {
                QCOMPARE(zip->ExtractIndexToBytes(i, 1 << 20), QByteArray("%PDF-1.4 innhold"));
                found = true;
            }
        }
        QVERIFY(found);
        qDeleteAll(shipments);
    }

    void everyInstanceGivesAShipment()
    {
        m_manager->instances[QStringLiteral("RF1028")] = {1, 2, 4};
        // With -2 the run covers the form's existing instances instead of a single one. The list
        // {1, 2, 4} gives three shipments, and the gap at 3 gives none.
        m_defs->FindSchemaByNo(890)->SetInstance(-2);
        auto form = NewForm(true);
        form->SendActionExecute();
        QCOMPARE(m_manager->submitted,
                 (QStringList{QStringLiteral("RF-1028"), QStringLiteral("RF-1028"), QStringLiteral("RF-1028")}));
    }

    void validationStopsTheRun_data()
    {
        QTest::addColumn<bool>("partial");
        QTest::addColumn<int>("attachments");
        QTest::addColumn<QString>("message");
        QTest::newRow("partial shipment without sub-schemas")
            << true << 0 << QStringLiteral("error: Skjemaet RF-1028 må ha minst et underskjema");
        QTest::newRow("too many attachments")
            << false << 3 << QStringLiteral("error: Maks 2 vedlegg kan sendes inn med skjemaet RF-1028");
    }
    void validationStopsTheRun()
    {
        QFETCH(bool, partial);
        QFETCH(int, attachments);
        // Replaces the definitions from init, and has to come before the form because the form
        // builds its tree from them.
        LoadDefinitions(partial);
        auto form = NewForm(true);
        TSchemaNode* main = form->TopNode(0);
        // With partial shipments the main schema stays checked without its sub-schema.
        if (partial)
            main->ChildSchemaNode(0)->SetChecked(false);
        // Guards the setup: with the main schema unticked, the run would have nothing to validate
        // and the expected message would prove nothing.
        QVERIFY(main->Checked());
        QStringList files;
        // Three files, v0.txt to v2.txt, exceed the MaxAttachments of 2 by one.
        for (int i = 0; i < attachments; ++i)
            files << WriteFile(QStringLiteral("v%1.txt").arg(i), "vedlegg");
        form->AddFiles(files);
        form->SendActionExecute();
        QVERIFY(!form->RunSucceeded());
        QVERIFY(m_manager->submitted.isEmpty());
        // value(0) gives an empty string if no message was shown, so the comparison fails cleanly
        // instead of reading past the end.
        QTEST(m_messages.shown.value(0), "message");
    }

    void silentRunAnswersItsOutcome()
    {
        LoadDefinitions(true);
        // Disabling the sub-schema leaves RF-1028 without one, which partial shipments do not
        // accept. The error is reported even in a silent run.
        m_defs->FindSchemaByNo(891)->SetEnabled(false);
        QVERIFY(!TAltinnSendForm::Execute(true));
        QCOMPARE(m_messages.shown, QStringList{QStringLiteral("error: Skjemaet RF-1028 må ha minst et underskjema")});
        m_messages.shown.clear();
        // The new set has 891 enabled again, so the second run passes. Its success is told by the
        // return value alone, without a summary.
        LoadDefinitions(false);
        QVERIFY(TAltinnSendForm::Execute(true));
        QCOMPARE(m_manager->submitted.size(), 1);
        QVERIFY(m_messages.shown.isEmpty());
    }

    void summaryOfTheStatuses()
    {
        m_manager->instances[QStringLiteral("RF1028")] = {1, 2};
        m_defs->FindSchemaByNo(890)->SetInstance(-2);
        // Instance 1 gets ssWorkflow and instance 2 ssRejected. A single rejection is enough to
        // turn the summary into an error, worded for one shipment out of several.
        m_manager->statuses = {ssWorkflow, ssRejected};
        auto form = NewForm(true);
        form->SendActionExecute();
        QCOMPARE(m_messages.shown, QStringList{QStringLiteral(
                                       "error: En av forsendelsene ble avvist. Sjekk skjemakontrollen eller statusen i "
                                       "Altinn-status vinduet!")});
    }

    // Two instances of one form sent in one run are two shipments: each keeps its own archived
    // copy with its own receipt and form data, whether the clock moved between them or not.
    void instancesKeepTheirOwnArchivedCopies_data()
    {
        QTest::addColumn<int>("tick");
        QTest::newRow("same second") << 0;
        QTest::newRow("a second apart") << 1;
    }
    void instancesKeepTheirOwnArchivedCopies()
    {
        QFETCH(int, tick);
        QDateTime now(QDate(2026, 3, 2), QTime(8, 0));
        // The clock moves by tick at each reading, not once per shipment; with 0 it stands still
        // at 08:00:00. It refers to the local variable now, so it must be removed before this
        // function returns.
        vn::SetClock([&now, tick] { return now = now.addSecs(tick); });
        m_manager->instances[QStringLiteral("RF1028")] = {1, 2};
        m_defs->FindSchemaByNo(890)->SetInstance(-2);
        m_manager->statuses = {ssWorkflow, ssRejected};
        auto form = NewForm(true);
        form->SendActionExecute();
        vn::SetClock({});
        QVERIFY(form->RunSucceeded());

        QList<TAltinnShipmentXml*> listed;
        m_manager->ListShipments(listed);
        // Takes ownership at once, so the shipments are freed even when a later check returns
        // early.
        std::vector<std::unique_ptr<TAltinnShipmentXml>> owned(listed.cbegin(), listed.cend());
        QStringList entries;
        {
            // The names are copied inside a block so that the archive is closed before the manager
            // is asked for versions below.
            const std::unique_ptr<IZipFile> zip = m_manager->OpenShipmentArchive(QStringLiteral("910000001"));
            for (int i = 0; i < zip->GetCount(); ++i)
                entries << zip->GetZipEntry(i).GetName();
        }
        QStringList names, members;
        QList<int> receipts, earlierVersions;
        QList<TAltinnShipmentStatus> statuses;
        for (const auto& shipment : owned) {
            names << shipment->Name();
            receipts << shipment->ReceiptId();
            statuses << shipment->Status();
            const QList<TAltinnShipmentXml*> earlier = m_manager->ListShipmentVersions(*shipment);
            earlierVersions << int(earlier.size());
            qDeleteAll(earlier);
            // One version folder per shipment, holding its own instance's form data.
            QSet<QString> folders;
            QStringList files;
            for (const QString& entry : std::as_const(entries)) {
                const QStringList parts = entry.split(u'/');
                // Entries have the form shipment name, version folder, file. Comparing the whole
                // first part matters, since "RF-1028" is also the beginning of "RF-1028 (2)".
                if (parts.size() == 3 && parts.at(0) == shipment->Name()) {
                    folders << parts.at(1);
                    files << parts.at(2);
                }
            }
            QCOMPARE(folders.size(), 1);
            // Sorted so that the order of the entries in the archive does not affect the
            // comparison.
            files.sort();
            members << files.join(u',');
        }
        // The number here tells two shipments of the same schema apart. In the file names below,
        // the number in brackets is the form instance instead, so RF-1029 has (1) in both
        // shipments.
        QCOMPARE(names, (QStringList{QStringLiteral("RF-1028"), QStringLiteral("RF-1028 (2)")}));
        QCOMPARE(receipts, (QList<int>{101, 102}));
        QCOMPARE(statuses, (QList<TAltinnShipmentStatus>{ssWorkflow, ssRejected}));
        // Zero earlier versions shows that the second shipment was not stored as a newer version
        // of the first.
        QCOMPARE(earlierVersions, (QList<int>{0, 0}));
        QCOMPARE(members, (QStringList{QStringLiteral("RF-1028 (1).xml,RF-1029 (1).xml,Shipment.xml"),
                                       QStringLiteral("RF-1028 (2).xml,RF-1029 (1).xml,Shipment.xml")}));
    }

    void overviewOpensOnTheFirstReceipt()
    {
        m_messages.tickOffered = true;
        int selected = 0;
        int listed = 0;
        // Must be set up before the run, because the status window is modal and SendActionExecute
        // does not return until it is closed. If no window opens, both numbers stay 0 and the
        // checks fail.
        vntest::WhenModal<TAltinnStatusForm>([&selected, &listed](TAltinnStatusForm& overview) {
            listed = overview.ShipmentListView->topLevelItemCount();
            if (TShipmentListItem* item = overview.FocusedShipmentItem())
                selected = item->Shipment()->ReceiptId();
        });
        auto form = NewForm(true);
        form->SendActionExecute();
        QCOMPARE(listed, 1);
        QCOMPARE(selected, 101);
    }

    void previewDecidesWhetherTheRunGoesOn_data()
    {
        QTest::addColumn<bool>("proceed");
        QTest::addColumn<int>("submitted");
        QTest::newRow("Fortsett") << true << 1;
        QTest::newRow("Avbryt") << false << 0;
    }
    void previewDecidesWhetherTheRunGoesOn()
    {
        QFETCH(bool, proceed);
        QStringList previewed;
        // The manager's preview class, answered as the user would.
        RegisterAltinnFormClass(QStringLiteral("TSendTestPreviewForm"), [&previewed, proceed](QWidget* parent) {
            auto* preview = new TAltinnPreviewDataForm(parent);
            // The zero timer fires only when the dialog's event loop runs, so the click comes
            // after the preview has been filled. With preview as its context, the call is dropped
            // if the dialog is destroyed first.
            QTimer::singleShot(0, preview, [preview, &previewed, proceed]() {
                previewed << preview->ShipmentsTreeList->topLevelItem(0)->text(0);
                proceed ? preview->ButtonSend->click() : preview->ButtonCancel->click();
            });
            return preview;
        });
        auto form = NewForm(true);
        // NewForm turned the preview off, so it is turned on again here.
        form->PreviewDataCheckBox->setChecked(true);
        form->SendActionExecute();
        QCOMPARE(previewed, QStringList{QStringLiteral("RF-1028")});
        QTEST(int(m_manager->submitted.size()), "submitted");
        QList<TAltinnShipmentXml*> saved;
        m_manager->ListShipments(saved);
        // Cancelling leaves nothing in the archive, so the preview comes before both saving and
        // submitting.
        QCOMPARE(int(saved.size()), proceed ? 1 : 0);
        qDeleteAll(saved);
    }

    void queueTimeRemark_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("remark");
        // The limit lies between the rows: 20 seconds gives no remark and 21 does. A failed
        // estimate, passed as -1, is silent too. Longer times are given in minutes, so 90 / 60
        // becomes 1,5.
        QTest::newRow("20 s") << 20 << QString();
        QTest::newRow("failed") << -1 << QString();
        QTest::newRow("21 s") << 21 << QStringLiteral("Ventetid for innsendelser til Altinn er estimert til 21 sek.");
        QTest::newRow("90 s") << 90 << QStringLiteral("Ventetid for innsendelser til Altinn er estimert til 1,5 min.");
    }
    void queueTimeRemark()
    {
        QFETCH(int, seconds);
        // The decimal comma in "1,5 min." depends on the current format settings, so they are
        // fixed before the text is made.
        vn::FormatSettings::SetCurrentLcid(1044);
        auto form = NewForm();
        form->QueueTimeEstimated(seconds);
        // The label may be null when there is nothing to say, which counts as an empty remark.
        QTEST(form->RemarkLabel ? form->RemarkLabel->text() : QString(), "remark");
    }
};

VN_TEST_CLASS(TstAltinnSendForm);
#include "tst_AltinnSendForm.moc"
