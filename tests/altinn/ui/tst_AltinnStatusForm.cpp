#include "altinn/AltinnDefXml.h"
#include "altinn/AltinnStandIn.h"
#include "altinn/ui/AltinnStatusForm.h"
#include "altinn/ui/AltinnSupportForm.h"
#include "altinn/ui/AltinnUiLibrary.h"
#include "System/Base/ui/ListView.h"
#include "common/DialogTesting.h"
#include "common/RecordingDialogs.h"
#include "common/RecordingLauncher.h"
#include "common/TestSupport.h"
#include "reports/PrintoutGenerator.h"
#include "reports/ui/FilePrinterCatalog.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// The data system id as a word of its own: the support text also carries times and ids whose
// digits may run "4711" inside a longer number.
const QRegularExpression kDataSystemIdWord(QStringLiteral("\\b4711\\b"));

// Archives of fiscal year 2025 in the test's folder, data system 4711; the form-field lookup of
// error entries answers what the test sets.
class StatusTestManager : public TVnAltinnManager
{
public:
    // init sets this to a path ending in a slash. Shipment files lie in a subfolder per fiscal
    // year, as in arkiv/2025/910000009.ais.
    QString GetArchiveFolder() const override { return folder; }
    int GetFiscalYear() const override { return 2025; }
    QString GetDataSystemId() const override { return QStringLiteral("4711"); }
    QString GetDataSystemPassword() const override { return QStringLiteral("pw"); }
    // Succeeds for whatever field is passed in. The form and instance match those the tests set on
    // their schemas, and the remaining numbers come from the members below.
    bool FindFieldReference(TAltinnDefFieldXml&, QString& form, int& instance, int& page, int& fieldNo,
                            int& row) override
    {
        form = QStringLiteral("RF1028");
        instance = 1;
        page = referencePage;
        fieldNo = referenceFieldNo;
        row = referenceRow;
        return true;
    }

    QString folder;
    // A row of 0 stands for a field outside any table row, and the error text then has no "Rad"
    // line.
    int referencePage = 0, referenceFieldNo = 0, referenceRow = 0;
};

// Questions answered Yes, messages recorded.
class StatusTestDialogs : public vntest::RecordingDialogs
{
public:
    // Records the question text alone. The flag passed by reference is left as the caller set it.
    int QuestionDialog(const QString&, const QString& text, const QString&, bool&, bool, int, TZOLQuestionButtons,
                       const QString&) override
    {
        questions << text;
        return 6;
    }
    QStringList questions;
};

// One schema with one field, found by Orid 100, which the error entry test uses. That test expects
// "Navn (12)": the name comes from here, but the number comes from the manager's lookup and not
// from FieldNo 1. The XML declaration has to follow the opening parenthesis directly, since
// nothing may precede it in an XML document.
const QString kStatusDefinitions = QStringLiteral(R"(<?xml version="1.0" encoding="iso-8859-1"?>
<AltinnDef Version="1">
  <Authority AuthorityId="SKD" Name="Skatteetaten">
    <Schema Form="RF1028" SchemaId="RF-1028" SchemaNo="890" SchemaVersion="2">
      <Group Name="Selskap-grp-100">
        <Field FieldNo="1" Name="Navn" Orid="100" />
      </Group>
    </Schema>
  </Authority>
</AltinnDef>
)");

} // namespace

class TstAltinnStatusForm : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<vntest::LoopbackHttpServer> m_server;
    // Filled by StartAltinnTest in init. The fixture does not delete it, and it is to be used only
    // between init and cleanup.
    StatusTestManager* m_manager = nullptr;
    QDateTime m_now;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Registered globally by raw pointer, so it has to stay alive until cleanup has unregistered
    // it.
    std::unique_ptr<TAltinnDefXml> m_defs;
    // Installed once for the whole run, so init has to empty its lists or a test would count the
    // questions of the one before it.
    StatusTestDialogs m_messages;

    // A shipment of one schema in the given status, saved as a new version at the clock's time.
    void Save(const QString& orgNo, const QString& schemaId, TAltinnShipmentStatus status, int receiptId = 0,
              int minutesLater = 0)
    {
        TAltinnShipmentXml shipment;
        // Organisation number and schema id together tell shipments apart. Saving the same pair
        // three times gives versions 1, 2 and 3 of one shipment, while another schema id for the
        // same client gives a second shipment.
        shipment.SetOrgNo(orgNo);
        shipment.SetOrgName(QStringLiteral("Selskap ") + orgNo);
        shipment.SetSchemaId(schemaId);
        shipment.SetReceiptId(receiptId);
        // The id and the file name below are the values the masking tests search for in copied and
        // support texts, so changing them here means changing those tests.
        shipment.SetDataSystemId(QStringLiteral("4711"));
        shipment.SetFileName(QStringLiteral("/home/kari/klienter/klient.vnk"));
        shipment.SetStatus(status);
        // Gives versions distinct times: minutesLater 1 is m_now plus 60 seconds, which the delete
        // test uses to recognise version 2.
        shipment.SetTimeStamp(vn::FromQDateTime(m_now.addSecs(60 * minutesLater)));
        TAltinnShipmentSchemaXml* schema = shipment.AddSchema();
        schema->SetSchemaNo(890);
        schema->SetSchemaId(schemaId);
        schema->SetForm(QStringLiteral("RF1028"));
        schema->SetInstance(1);
        // The status is set on the schema as well as on the shipment, so the two agree.
        schema->SetStatus(status);
        m_manager->SaveShipmentArchive(shipment, false);
    }
    // The caller owns the form. Held in a local variable, it is destroyed when the test function
    // ends, before cleanup takes away the manager's setup and the archive folder.
    std::unique_ptr<TAltinnStatusForm> ShownForm()
    {
        auto form = std::make_unique<TAltinnStatusForm>();
        form->show();
        return form;
    }
    // Returns the texts in list order. Expanded versions are top-level rows too, so they are
    // included, while rows filtered away are not. In these tests column 0 is the client, 2 the
    // schema id, 3 the status time and 4 the status.
    static QStringList Column(const TAltinnStatusForm& form, int column)
    {
        QStringList texts;
        for (int i = 0; i < form.ShipmentListView->topLevelItemCount(); ++i)
            texts << form.ShipmentListView->topLevelItem(i)->text(column);
        return texts;
    }
    // Picks a filter choice as the user does in the header's drop-down list.
    static void PickFilter(TAltinnStatusForm& form, int column, const QString& text)
    {
        TListView* list = form.ShipmentListView;
        // Opening comes first because the choices and the list box are then read for this column.
        // Looking the row up by its text keeps the tests independent of the order of the choices.
        list->OpenFilterList(column);
        const TFilterItems& items = list->GetFilterItems(column);
        list->FilterListBox()->setCurrentRow(items.IndexOfText(text));
        list->AcceptFilterItem();
    }
    // The stored shipments as "orgNo name", sorted.
    QStringList Stored() const
    {
        QList<TAltinnShipmentXml*> shipments;
        // Asks the manager and not the form, so it shows what is really left in the archive. The
        // caller has to delete the shipments it gets, hence qDeleteAll once the names are copied.
        m_manager->ListShipments(shipments);
        QStringList names;
        for (TAltinnShipmentXml* shipment : shipments)
            names << shipment->OrgNo() + u' ' + shipment->Name();
        qDeleteAll(shipments);
        names.sort();
        return names;
    }

private slots:
    void initTestCase()
    {
        altinntest::InitAltinnTestSettings();
        RegisterAltinnUi();
        // The address of a member is handed out here, so cleanupTestCase has to withdraw it before
        // the fixture is destroyed.
        SetMessageDialogs(&m_messages);
        TZOLSettings::GetInstance().WriteBool(QStringLiteral("Altinn"), QStringLiteral("Tracking Dont Show"), false, true);
    }
    void init()
    {
        // Has to come first, since it sets m_manager, which is dereferenced two lines down, and
        // the clock value that Save counts from.
        m_server = altinntest::StartAltinnTest(m_manager, m_now);
        m_dir = std::make_unique<QTemporaryDir>();
        m_manager->folder = m_dir->filePath(QStringLiteral("arkiv")) + u'/';
        m_defs = std::make_unique<TAltinnDefXml>();
        m_defs->LoadFromString(kStatusDefinitions);
        SetAltinnDefinitions(m_defs.get());
        m_messages.shown.clear();
        m_messages.questions.clear();
        // Settings saved under this section by one test would otherwise carry over into the form
        // of the next.
        TZOLSettings::GetInstance().EraseSection(QStringLiteral("Altinn\\Status"), false);
    }
    void cleanup()
    {
        // The definitions are unregistered before they are freed, so the global pointer does not
        // dangle. The temporary folder goes last, after the server and manager setup have been
        // stopped.
        SetAltinnDefinitions(nullptr);
        m_defs.reset();
        altinntest::StopAltinnTest(m_server);
        m_dir.reset();
    }
    void cleanupTestCase()
    {
        SetMessageDialogs(nullptr);
        UnregisterAltinnUi();
        TZOLSettings::FreeInstance();
    }

    void statusFilterListsOnlyThatStatus()
    {
        Save(QStringLiteral("910000001"), QStringLiteral("RF-1028"), ssRejected);
        Save(QStringLiteral("910000001"), QStringLiteral("RF-1029"), ssArchived);
        Save(QStringLiteral("910000002"), QStringLiteral("RF-1028"), ssRejected);
        auto form = ShownForm();
        QCOMPARE(form->ShipmentListView->topLevelItemCount(), 3);
        PickFilter(*form, 4, QStringLiteral("Avvist"));
        // The filter holds a key, not the shown text: picking "Avvist" stores "6". Picking
        // "(Alle)" clears the key again and brings back all three rows.
        QCOMPARE(form->ShipmentListView->GetFilter(4), QStringLiteral("6"));
        QCOMPARE(Column(*form, 4), (QStringList{QStringLiteral("Avvist"), QStringLiteral("Avvist")}));
        PickFilter(*form, 4, QStringLiteral("(Alle)"));
        QCOMPARE(form->ShipmentListView->GetFilter(4), QString());
        QCOMPARE(form->ShipmentListView->topLevelItemCount(), 3);
    }

    void earlierVersionsShowBelowTheirShipmentInGrey()
    {
        // Minutes 0, 1 and 2 give versions 1 to 3 of one shipment. The newest stands for the
        // shipment itself, so two earlier versions remain to be shown.
        for (int minute = 0; minute < 3; ++minute)
            Save(QStringLiteral("910000001"), QStringLiteral("RF-1028"), ssSent, 0, minute);
        Save(QStringLiteral("910000002"), QStringLiteral("RF-1029"), ssSent);
        auto form = ShownForm();
        // The versions action concerns the current row, so a row with earlier versions has to be
        // selected before its visibility means anything.
        form->ShipmentListView->setCurrentItem(form->ShipmentListView->topLevelItem(0));
        QVERIFY(form->ActionShowVersions->isVisible());
        form->ActionShowVersions->trigger();
        QVERIFY(!form->ActionShowVersions->isVisible() && form->ActionHideVersions->isVisible());
        // Newest first: row 0 is version 3 under the client's number, rows 1 and 2 are versions 2
        // and 1, and the other client moves down to row 3.
        QCOMPARE(Column(*form, 0), (QStringList{QStringLiteral("910000001"), QStringLiteral("Versjon 2"),
                                                QStringLiteral("Versjon 1"), QStringLiteral("910000002")}));
        // Checking column 0 on one version and column 4 on the other shows that the grey is not
        // confined to the first column. The shipment's own row has no brush set at all, so it
        // keeps the list's normal colour.
        QCOMPARE(form->ShipmentListView->topLevelItem(1)->foreground(0).color(), QColor(0x808080));
        QCOMPARE(form->ShipmentListView->topLevelItem(2)->foreground(4).color(), QColor(0x808080));
        QCOMPARE(form->ShipmentListView->topLevelItem(0)->foreground(0).style(), Qt::NoBrush);
        // Sorted the other way round, the versions stay below their shipment.
        form->ShipmentListView->SetSort(0, 2);
        QCOMPARE(Column(*form, 0), (QStringList{QStringLiteral("910000002"), QStringLiteral("910000001"),
                                                QStringLiteral("Versjon 2"), QStringLiteral("Versjon 1")}));
        form->ActionHideVersions->trigger();
        // Four rows shrink to two once the versions are hidden, one for each shipment.
        QCOMPARE(form->ShipmentListView->topLevelItemCount(), 2);
    }

    void deletingWithoutEarlierVersionsKeepsThem()
    {
        for (int minute = 0; minute < 3; ++minute)
            Save(QStringLiteral("910000001"), QStringLiteral("RF-1028"), ssSent, 0, minute);
        auto form = ShownForm();
        form->ShipmentListView->setCurrentItem(form->ShipmentListView->topLevelItem(0));
        QCOMPARE(form->StoredShipments().front()->VersionNumber(), 3);
        // Has to be registered before the trigger, because the action does not return until the
        // modal box is closed. The box starts with earlier versions included, and the callback
        // unticks that before answering Yes.
        vntest::WhenModal<QMessageBox>([](QMessageBox& box) {
            QVERIFY(box.checkBox() && box.checkBox()->isChecked());
            QCOMPARE(box.checkBox()->text(), QStringLiteral("Slett også tidligere versjoner"));
            box.checkBox()->setChecked(false);
            box.button(QMessageBox::Yes)->click();
        });
        form->ActionDelete->trigger();
        QCOMPARE(form->ShipmentListView->topLevelItemCount(), 1);
        // With version 3 gone, version 2 becomes the newest and takes over the row. It was saved
        // at minute 1, hence the 60 seconds in the time compared below.
        QCOMPARE(form->StoredShipments().front()->VersionNumber(), 2);
        QCOMPARE(form->ShipmentListView->topLevelItem(0)->text(3),
                 AltinnStatusTimeText(vn::FromQDateTime(m_now.addSecs(60))));
    }

    void deleteAllTakesOnlyTheListedShipments()
    {
        Save(QStringLiteral("910000001"), QStringLiteral("RF-1028"), ssRejected);
        Save(QStringLiteral("910000001"), QStringLiteral("RF-1029"), ssArchived);
        Save(QStringLiteral("910000002"), QStringLiteral("RF-1028"), ssRejected);
        auto form = ShownForm();
        // Filters on different columns combine: the client filter leaves two of the three
        // shipments, and the status filter then leaves one.
        PickFilter(*form, 0, QStringLiteral("910000001"));
        PickFilter(*form, 4, QStringLiteral("Avvist"));
        QCOMPARE(Column(*form, 2), QStringList{QStringLiteral("RF-1028")});
        form->ActionDeleteAll->trigger();
        QCOMPARE(m_messages.questions.size(), 1);
        QVERIFY(m_messages.questions.first().contains(QStringLiteral("som vises i listen")));
        // The filters are still set, so the list is empty and the action disabled although two
        // shipments remain in the archive.
        QCOMPARE(form->ShipmentListView->topLevelItemCount(), 0);
        QVERIFY(!form->ActionDeleteAll->isEnabled());
        // The rejected shipment's sibling of the same client and the other client's stay.
        QCOMPARE(Stored(), (QStringList{QStringLiteral("910000001 RF-1029"), QStringLiteral("910000002 RF-1028")}));
    }

    void unreadableArchiveListsWithoutStatusActions()
    {
        Save(QStringLiteral("910000001"), QStringLiteral("RF-1028"), ssSent);
        // A file with the name and place of a client's archive but with content that cannot be
        // parsed. Its higher number puts it on the second row, after the readable shipment.
        QVERIFY(vntest::WriteFileBytes(m_dir->filePath(QStringLiteral("arkiv/2025/910000009.ais")), "ikke et arkiv"));
        auto form = ShownForm();
        QCOMPARE(Column(*form, 4), (QStringList{QStringLiteral("Sendt"), QStringLiteral("Uleselig")}));
        form->ShipmentListView->setCurrentItem(form->ShipmentListView->topLevelItem(1));
        // These actions need the content of the selected shipment, so they are off for this row.
        // The message names the action that failed the check, since the loop shares one line.
        for (QAction* action : {form->ActionRetrieveStatus, form->ActionDelete, form->ActionExport, form->ActionSendToSupport})
            QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
        QVERIFY(!form->ActionShowVersions->isVisible());
        // Deleting all does not follow the selected row, so it stays available while the
        // unreadable archive is selected.
        QVERIFY(form->ActionDeleteAll->isEnabled());
        form->ShipmentListView->setCurrentItem(form->ShipmentListView->topLevelItem(0));
        QVERIFY(form->ActionRetrieveStatus->isEnabled());
    }

    // The expected texts start with the one tab passed as indent, and the detail lines have one
    // tab more. The rows differ in the "Rad" line alone, which appears for row 2 and is left out
    // for row 0.
    void errorEntryNamesTheFormField_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::newRow("no row") << 0
                                << QStringLiteral("\tNavn mangler\r\n\t\tSkjema:\tRF1028\r\n\t\tSide:\t3\r\n"
                                                  "\t\tFelt:\tNavn (12)\r\n\t\tOrid:\t100");
        QTest::newRow("row 2") << 2
                               << QStringLiteral("\tNavn mangler\r\n\t\tSkjema:\tRF1028\r\n\t\tSide:\t3\r\n"
                                                 "\t\tFelt:\tNavn (12)\r\n\t\tRad:\t2\r\n\t\tOrid:\t100");
    }
    void errorEntryNamesTheFormField()
    {
        QFETCH(int, row);
        m_manager->referencePage = 3;
        m_manager->referenceFieldNo = 12;
        m_manager->referenceRow = row;
        TAltinnShipmentXml shipment;
        TAltinnShipmentSchemaXml* schema = shipment.AddSchema();
        schema->SetForm(QStringLiteral("RF1028"));
        schema->SetInstance(1);
        TAltinnShipmentErrorEntryXml* entry = schema->AddErrorEntry();
        entry->SetMessage(QStringLiteral("Navn mangler"));
        entry->SetOrid(100);
        // The form is never shown and no shipment is saved: the text is built from the entry
        // passed in, its schema and the manager's lookup.
        TAltinnStatusForm form;
        QTEST(form.ErrorEntryText(*entry, QStringLiteral("\t")), "text");
        // With warnings shown the entry's type leads.
        form.ShowWarningsCheckBox->setChecked(true);
        // An empty indent puts the type at the very start. The entry's type was not set by the
        // test, so "Feil" is what a new entry gives.
        QVERIFY(form.ErrorEntryText(*entry, QString()).startsWith(QStringLiteral("Feil: Navn mangler\r\n")));
    }

    void copyWithShiftEndsWithTheMaskedXml()
    {
        Save(QStringLiteral("910000001"), QStringLiteral("RF-1028"), ssSent);
        auto form = ShownForm();
        form->ShipmentListView->setCurrentItem(form->ShipmentListView->topLevelItem(0));
        // Stands in for the Shift key: 1 acts as held down and 0, further down, as released. The
        // second copy replaces the clipboard text, which then lacks the XML part.
        form->SetShiftOverride(1);
        form->ActionCopy->trigger();
        const QString text = QApplication::clipboard()->text();
        QVERIFY(text.startsWith(QStringLiteral("Utklipp fra Oversikt over forsendelser til Altinn\r\n\r\nKlient:\t910000001\r\n")));
        // Masked from the same stored shipment that was copied, so the clipboard must end with
        // exactly this text. The checks below then look at the mask itself: replaced values read
        // XXXXX, and neither the id nor the file name is found.
        const QString xml = form->MaskedShipmentXml(*form->StoredShipments().front());
        QVERIFY(text.endsWith(QStringLiteral("\r\nXml:\r\n") + xml));
        QVERIFY(xml.contains(QStringLiteral("DataSystemId=\"XXXXX\"")));
        QVERIFY(xml.contains(QStringLiteral("FileName=\"XXXXX\"")));
        QVERIFY(!xml.contains(kDataSystemIdWord) && !xml.contains(QStringLiteral("klient.vnk")));
        form->SetShiftOverride(0);
        form->ActionCopy->trigger();
        QVERIFY(!QApplication::clipboard()->text().contains(QStringLiteral("Xml:")));

        // A shipment still holding its password never shows it.
        TAltinnShipmentXml held;
        held.SetDataSystemPassword(QStringLiteral("hemmelig"));
        const QString heldXml = TAltinnStatusForm::MaskedShipmentXml(held);
        QVERIFY(heldXml.contains(QStringLiteral("DataSystemPassword=\"XXXXX\"")) && !heldXml.contains(QStringLiteral("hemmelig")));
    }

    void supportGetsTheMaskedXml()
    {
        Save(QStringLiteral("910000001"), QStringLiteral("RF-1028"), ssRejected);
        auto form = ShownForm();
        form->ShipmentListView->setCurrentItem(form->ShipmentListView->topLevelItem(0));
        QString context;
        // The text is read inside the callback, while the modal form still exists. Capturing the
        // local by reference works because the trigger below returns after the form has closed.
        vntest::WhenModal<TAltinnSupportForm>([&context](TAltinnSupportForm& support) { context = support.ContextText(); });
        form->ActionSendToSupport->trigger();
        QVERIFY(context.contains(QStringLiteral("Status:\tAvvist")));
        QVERIFY(context.contains(QStringLiteral("DataSystemId=\"XXXXX\"")));
        QVERIFY(!context.contains(kDataSystemIdWord) && !context.contains(QStringLiteral("klient.vnk")));
    }

    void fetchingAStatusRewritesTheLatestVersion()
    {
        // Receipt id 5 is the one the scripted answer below is about. The answer has to be in
        // place before the action sends its request.
        Save(QStringLiteral("910000001"), QStringLiteral("RF-1028"), ssSent, 5);
        m_server->Script(altinntest::kReceiptPath,
                         altinntest::StandInReceipt(5, QStringLiteral("OK"), QStringLiteral("Deleted")));
        auto form = ShownForm();
        form->ShipmentListView->setCurrentItem(form->ShipmentListView->topLevelItem(0));
        form->ActionRetrieveStatus->trigger();
        QCOMPARE(m_server->Requests().size(), 1);
        QCOMPARE(form->ShipmentListView->topLevelItem(0)->text(4), QStringLiteral("Slettet i Altinn"));
        QList<TAltinnShipmentXml*> stored;
        m_manager->ListShipments(stored);
        // A fetched status is written into the existing version: there is still one shipment and
        // its number is still 1, where a new save would have made it 2.
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first()->Status(), ssDeleted);
        QCOMPARE(stored.first()->VersionNumber(), 1);
        qDeleteAll(stored);
    }

    void fetchingAllStatusesTakesFilteredShipmentsToo()
    {
        // Both shipments carry receipt id 5, so the one scripted answer fits either request.
        Save(QStringLiteral("910000001"), QStringLiteral("RF-1028"), ssSent, 5);
        Save(QStringLiteral("910000002"), QStringLiteral("RF-1028"), ssSent, 5);
        m_server->Script(altinntest::kReceiptPath,
                         altinntest::StandInReceipt(5, QStringLiteral("OK"), QStringLiteral("Deleted")));
        auto form = ShownForm();
        PickFilter(*form, 0, QStringLiteral("910000002"));
        form->ActionRetrieveAllStatuses->trigger();
        QCOMPARE(m_messages.questions, QStringList{QStringLiteral("Vil du hente alle forsendelsene? (Dette kan ta noe tid!)")});
        // Two requests although the filter lists one shipment. Removing the filter afterwards
        // shows that the hidden shipment got its new status too.
        QCOMPARE(m_server->Requests().size(), 2);
        QCOMPARE(Column(*form, 4), QStringList{QStringLiteral("Slettet i Altinn")});
        PickFilter(*form, 0, QStringLiteral("(Alle)"));
        QCOMPARE(Column(*form, 4), (QStringList{QStringLiteral("Slettet i Altinn"), QStringLiteral("Slettet i Altinn")}));
    }

    void printedOverview_data()
    {
        // The count is used as a yes or no: above 0 saves two fixed shipments, and 0 leaves the
        // archive empty.
        QTest::addColumn<int>("shipments");
        QTest::newRow("two shipments") << 2;
        QTest::newRow("empty list") << 0;
    }
    void printedOverview()
    {
        QFETCH(int, shipments);
        if (shipments > 0) {
            Save(QStringLiteral("910000001"), QStringLiteral("RF-1028"), ssArchived);
            Save(QStringLiteral("910000002"), QStringLiteral("RF-1167"), ssRejected);
        }
        FilePrinterFixture printers;
        printers.Catalog->Printers = {FilePrinter(QStringLiteral("Office"))};
        printers.Catalog->Default = QStringLiteral("Office");
        GetReportGeneratorManager().RegisterRenderer(std::make_shared<TPrintoutGenerator>());
        auto form = ShownForm();
        form->ActionPrint->trigger();
        const QString file = printers.Catalog->OutputFile(QStringLiteral("Office"), 1);
        // If no file was made, the failure message shows the messages recorded while printing,
        // which may tell why.
        QVERIFY2(QFile::exists(file), qPrintable(printers.Messages->shown.join(u'\n')));
        const QString text = PdfText(file);
        // The title, export line and page number are expected for the empty list as well.
        QVERIFY(text.contains(QStringLiteral("Oversikt over forsendelser til Altinn")));
        QVERIFY(text.contains(QStringLiteral("Eksportert")));
        QVERIFY(text.contains(QStringLiteral("Side 1")));
        const QStringList rows = {QStringLiteral("Selskap 910000001"), QStringLiteral("RF-1028"), QStringLiteral("Arkivert"),
                                  QStringLiteral("Selskap 910000002"), QStringLiteral("RF-1167"), QStringLiteral("Avvist")};
        // Works in both directions: with shipments each text has to be present, and with the empty
        // list each has to be absent.
        for (const QString& row : rows)
            QCOMPARE(text.contains(row), shipments > 0);
    }

    void altinnOverviewPageLinksToTheSetAddress()
    {
        vntest::RecordingLauncher launcher;
        {
            // Kept in a scope of its own so that this form is gone before the address is set. The
            // form built after the setting is the one expected to show the link.
            TAltinnStatusForm form;
            QCOMPARE(form.OverviewLabel->text(), QStringLiteral("Ingen adresse til oversikten i Altinn er satt opp."));
        }
        altinntest::StandInSetting(QStringLiteral("Altinn"), QStringLiteral("Oversikt Address"),
                                   QStringLiteral("https://altinn.test/ui/MessageBox"));
        TAltinnStatusForm form;
        QVERIFY(form.OverviewLabel->text().contains(QStringLiteral("href=\"https://altinn.test/ui/MessageBox\"")));
        // Emitting the signal does what a click on the link would do, and the recording launcher
        // notes the address instead of opening a browser.
        emit form.OverviewLabel->linkActivated(QStringLiteral("https://altinn.test/ui/MessageBox"));
        QCOMPARE(launcher.calls, QStringList{QStringLiteral("open https://altinn.test/ui/MessageBox")});
        // Put back here because the erase in init covers just the Altinn\Status section, so this
        // address could reach later tests.
        altinntest::StandInSetting(QStringLiteral("Altinn"), QStringLiteral("Oversikt Address"), QString());
    }

    void showStatusFormSelectsTheReceipt()
    {
        Save(QStringLiteral("910000001"), QStringLiteral("RF-1028"), ssSent, 41);
        // The wanted receipt belongs to the second shipment, so a form that merely selected its
        // first row would fail.
        Save(QStringLiteral("910000002"), QStringLiteral("RF-1028"), ssSent, 42);
        QString selected;
        vntest::WhenModal<TAltinnStatusForm>([&selected](TAltinnStatusForm& form) {
            // With nothing focused the text stays empty, and the comparison after the call fails
            // instead of the test crashing on a null item. The click on the close button lets the
            // modal call return.
            selected = form.FocusedShipmentItem() ? form.FocusedShipmentItem()->text(0) : QString();
            form.findChild<QPushButton*>(QStringLiteral("CloseButton"))->click();
        });
        QVERIFY(ShowStatusForm(m_manager->StatusFormClass(), 42));
        QCOMPARE(selected, QStringLiteral("910000002"));
    }
};

VN_TEST_CLASS(TstAltinnStatusForm);
#include "tst_AltinnStatusForm.moc"
