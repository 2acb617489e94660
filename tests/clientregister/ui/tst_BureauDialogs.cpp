/*
 * Drives the bureau dialogs through their real widgets: folder paths, save names and the
 * checklist. init starts a server double and connects a fresh connection to it, a test then
 * changes the double's Store, and the outcome is read back from widgets, reference arguments,
 * message logs and the store's own log. A modal dialog blocks the call that opens it, so its
 * WhenModal handler is registered before that call. Forms built directly on the stack need no
 * handler, but the store must be filled before they are constructed.
 */
#include "clientregister/BureauFacadeHandler.h"
#include "clientregister/BureauFlags.h"
#include "clientregister/BureauRecords.h"
#include "clientregister/VorakBureauConnection.h"
#include "clientregister/VorakConnection.h"
#include "clientregister/ui/BureauCheckList.h"
#include "clientregister/ui/BureauSaveFileDialog.h"
#include "clientregister/ui/ChangePathForm.h"
#include "clientregister/ui/FolderDialogs.h"
#include "common/BureauServerDouble.h"
#include "common/DialogTesting.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "common/TvMessageLog.h"
#include "common/VorakBackEndDouble.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace F = BureauField;

namespace {

// Completed and NoCheckBox are stored as ints, so heading becomes 0 or 1. An item without children
// still gets a Children field holding an empty list.
TBureauObject ChecklistItem(int id, const QString& name, int completed, std::vector<TBureauObject> children = {},
                            bool heading = false)
{
    return {BureauKind::Operation,
            {{F::Id, id}, {F::Name, name}, {F::Completed, completed}, {F::NoCheckBox, int(heading)},
             {F::Children, BureauNestedList(children)}}};
}

// A heading with two steps, then a step with one check point.
std::vector<TBureauObject> Checklist(int ticked)
{
    // The heading's own Completed stays 0 whatever ticked is; ids 2 to 5 follow it. Ids run in
    // tree order, so Avtal (2) is the first leaf and Kassa (5) the last node, which
    // checklistChoosesTheStepToGoOnWith depends on.
    return {ChecklistItem(1, QStringLiteral("Planering"), 0,
                          {ChecklistItem(2, QStringLiteral("Avtal"), ticked), ChecklistItem(3, QStringLiteral("Risk"), ticked)},
                          true),
            ChecklistItem(4, QStringLiteral("Granskning"), ticked, {ChecklistItem(5, QStringLiteral("Kassa"), ticked)})};
}

// Steps lie below the top level, so without MatchRecursive only Planering and Granskning could be
// found. Returns null when nothing matches and the first hit when names repeat, so names in a test
// checklist should be unique.
QTreeWidgetItem* FindNode(QTreeWidget* tree, const QString& name)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// A key click acts on the current item, so the item is made current before space is sent. Going
// through the keyboard exercises the tree's own tick handling, which setting the check state from
// code would bypass.
void PressSpaceOn(QTreeWidget* tree, QTreeWidgetItem* item)
{
    tree->setCurrentItem(item);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Space);
}

} // namespace

class TstBureauDialogs : public QObject
{
    Q_OBJECT

    vntest::BureauTestBed m_bed;
    // Rebuilt by init for every data row, so no login or status object carries over between tests.
    std::unique_ptr<TVorakConnection> m_connection;


    // Only the number is set; the rest keeps its defaults. The same number comes back in the
    // expected log lines, as in "[912345688 ANNA 5]".
    TBureauChecklistSettings Settings() const
    {
        TBureauChecklistSettings settings;
        settings.OrganisationNumber = QStringLiteral("912345688");
        return settings;
    }

private slots:
    // Qt Test runs this before every test function and again for each of its data rows. The store
    // is filled before Connect, and the login given to the connection matches the user entered in
    // the store.
    void init()
    {
        m_bed.Start();
        m_connection = std::make_unique<TVorakConnection>();
        m_connection->SetLogin(QStringLiteral("ANNA"), QStringLiteral("pw"));
        m_bed.Store().users[QStringLiteral("ANNA")] = QStringLiteral("pw");
        // The checklist opens only when the server lists this feature;
        // checklistNeedsTheServersFeature clears it to get the refusal.
        m_bed.Store().features = {QStringLiteral("ShowIKryss")};
        // Order and ids both matter: Bokslut is first, so it is the type used when no chooser
        // picks another, and its id 5 is the key the tests use in checklists[5].
        m_bed.Store().operationTypes = {{BureauKind::OperationType, {{F::Id, 5}, {F::Name, QStringLiteral("Bokslut")}}},
                                  {BureauKind::OperationType, {{F::Id, 6}, {F::Name, QStringLiteral("Vantrolredovisning")}}}};
        m_connection->Connect(3);
    }
    void cleanup()
    {
        // The connection talks to the bed's double, so it goes before the bed is stopped.
        m_connection.reset();
        m_bed.Stop();
    }

    // The limit is 35 characters, but it gives way to two rules. The second row is 51 long and
    // stays whole because it has just two delimiters. The fourth keeps its last part, 35
    // characters by itself, and so ends up 40 long with "/.../" in front.
    void shortenPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expect");
        QTest::newRow("short enough") << QStringLiteral("/home/anna/kund") << QStringLiteral("/home/anna/kund");
        QTest::newRow("two delimiters stay")
            << QStringLiteral("/vantrelkunder2021arkiv/Nordlys_Eiendom_AS_2021.vtr")
            << QStringLiteral("/vantrelkunder2021arkiv/Nordlys_Eiendom_AS_2021.vtr");
        // 48 characters are cut to 34. Parts are kept from the end while they fit: putting
        // "/Vantrel" back as well would make 42.
        QTest::newRow("first part, dots, last parts that fit")
            << QStringLiteral("C:/Documents/Vantrel/Kunder/2021/Nordlys/Bokslut")
            << QStringLiteral("C:/.../Kunder/2021/Nordlys/Bokslut");
        QTest::newRow("one last part at least")
            << QStringLiteral("/srv/a/b/averyveryveryverylongfoldername2021")
            << QStringLiteral("/.../averyveryveryverylongfoldername2021");
    }
    void shortenPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, expect);
        QCOMPARE(ShortenPath(path, u'/', QStringLiteral("..."), 35), expect);
    }

    // The temporary folder's path differs between machines, so the expected label is computed with
    // ShortenPath instead of written out. The limit of 35 can be met because the last part has 18
    // characters: "/.../Nordlys Eiendom AS" is 23.
    void browserStatusLineShowsTheShortenedSelection()
    {
        QTemporaryDir dir;
        const QString deep = dir.path() + QStringLiteral("/Vantrel/Kunder/2021/Nordlys Eiendom AS");
        QVERIFY(QDir().mkpath(deep));
        TBrowseFolder browser;
        browser.SelectPath(deep);
        QCOMPARE(browser.Selection, deep);
        QCOMPARE(browser.StatusLabel->text(), ShortenPath(deep, u'/', QStringLiteral("..."), 35));
        QVERIFY(browser.StatusLabel->text().size() <= 35);
        QVERIFY(browser.OKButton->isEnabled());
    }

    // Both outcomes log exactly one message. expectAccepted also states whether the folder must
    // exist afterwards, so a refusal may leave nothing on disk.
    void pathDialogCreatesOrRefuses_data()
    {
        QTest::addColumn<bool>("mayCreate");
        QTest::addColumn<QStringList>("expectEntries");
        QTest::addColumn<bool>("expectAccepted");
        QTest::newRow("created") << true << QStringList{QStringLiteral("I2102 10666")} << true;
        QTest::newRow("refused") << false << QStringList{QStringLiteral("V2100 10250")} << false;
    }
    void pathDialogCreatesOrRefuses()
    {
        QFETCH(bool, mayCreate);
        QFETCH(QStringList, expectEntries);
        QFETCH(bool, expectAccepted);
        vntest::TvMessageLog log;
        QTemporaryDir dir;
        // Two levels below an existing folder, so accepting the path means creating Kunder as well
        // as Nordlys.
        const QString wanted = dir.path() + QStringLiteral("/Kunder/Nordlys");
        bool accepted = false;
        vntest::WhenModal<TChangePathForm>([&](TChangePathForm& form) {
            form.PathEdit->setText(wanted);
            QTest::mouseClick(form.OKButton, Qt::LeftButton);
            // Read inside the handler, while the form still exists; EditPath owns it and the test
            // has no other access to it.
            accepted = form.result() == QDialog::Accepted;
        });
        QString path = dir.path();
        EditPath(path, nullptr, mayCreate, {});
        QCOMPARE(log.entries, expectEntries);
        QCOMPARE(accepted, expectAccepted);
        QCOMPARE(QDir(wanted).exists(), expectAccepted);
    }

    // The name passed in is split for editing: "Nordlys.vtr" shows as "Nordlys" beside a ".vtr"
    // label. The typed "Bokslut.VTR" must come back unchanged, so the extension is recognised
    // regardless of case and not appended again as "Bokslut.VTR.vtr".
    void saveNameKeepsATypedExtension()
    {
        m_bed.Store().documentNames = {QStringLiteral("Bokslut 2020.vtr")};
        QString name = QStringLiteral("Nordlys.vtr");
        vntest::WhenModal<TBureauSaveFileDialog>([](TBureauSaveFileDialog& dialog) {
            QCOMPARE(dialog.FileExtensionLabel->text(), QStringLiteral(".vtr"));
            QCOMPARE(dialog.FileNameEdit->text(), QStringLiteral("Nordlys"));
            QVERIFY(dialog.ExistingFileNamesListBox->isVisible());
            dialog.FileNameEdit->setText(QStringLiteral("Bokslut.VTR"));
            QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        });
        QVERIFY(ShowBureauSaveFileDialog(QStringLiteral("K"), QStringLiteral("P"), QString(), name));
        QCOMPARE(name, QStringLiteral("Bokslut.VTR"));
    }

    void saveNameWithoutDocumentsHidesTheList()
    {
        TBureauSaveFileDialog dialog(QStringLiteral(".vtr"), {});
        // Children of an unshown dialog report themselves as not visible, so without this the two
        // checks on the hidden list would pass for the wrong reason.
        dialog.show();
        QApplication::processEvents();
        QVERIFY(!dialog.ExistingFileNamesListBox->isVisible());
        QVERIFY(!dialog.ExistingFileNamesLabel->isVisible());
        QVERIFY(!dialog.OKButton->isEnabled());
        dialog.FileNameEdit->setText(QStringLiteral("Nordlys"));
        QVERIFY(dialog.OKButton->isEnabled());
        // No extension was typed here, so the dialog's own is added, unlike in
        // saveNameKeepsATypedExtension.
        QCOMPARE(dialog.ChosenFileName(), QStringLiteral("Nordlys.vtr"));
    }

    void saveNameListDoubleClickTakesTheName()
    {
        TBureauSaveFileDialog dialog(QStringLiteral(".vtr"), {QStringLiteral("Bokslut 2020.vtr")});
        dialog.ExistingFileNamesListBox->item(0)->setSelected(true);
        // The dialog is not shown, so the signal is raised directly instead of by a mouse click.
        // The edit gets the name without its extension, since the label already carries that.
        emit dialog.ExistingFileNamesListBox->itemDoubleClicked(dialog.ExistingFileNamesListBox->item(0));
        QCOMPARE(dialog.FileNameEdit->text(), QStringLiteral("Bokslut 2020"));
    }

    // A node with children is passed over when looking for the first open step: Planering (1)
    // comes before Avtal (2) but is not a leaf.
    void checklistChoosesTheStepToGoOnWith_data()
    {
        QTest::addColumn<int>("ticked");
        QTest::addColumn<QString>("expect");
        QTest::newRow("all ticked: the last node") << 1 << QStringLiteral("Kassa");
        QTest::newRow("none ticked: the first leaf") << 0 << QStringLiteral("Avtal");
    }
    void checklistChoosesTheStepToGoOnWith()
    {
        QFETCH(int, ticked);
        QFETCH(QString, expect);
        // Set before the form is built, because the current item is checked straight after the
        // constructor, with no event loop in between.
        m_bed.Store().checklists[5] = Checklist(ticked);
        TBureauCheckListForm form(Settings(), {});
        QCOMPARE(form.Frame->TreeView->currentItem()->text(0), expect);
        QCOMPARE(form.Frame->NameLabel->text(), QStringLiteral("Nordlys Eiendom AS"));
        QCOMPARE(form.Frame->SsnLabel->text(), QStringLiteral("912345688"));
    }

    // The chooser answers with a zero-based index into the types offered. With two types, 0 and 1
    // are valid; -1 and 2 both fall back to index 0, Bokslut.
    void checklistChooserOutsideTheListPicksTheFirstType_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("expect");
        QTest::newRow("-1") << -1 << QStringLiteral("Bokslut");
        QTest::newRow("past the end") << 2 << QStringLiteral("Bokslut");
        QTest::newRow("second") << 1 << QStringLiteral("Vantrolredovisning");
    }
    void checklistChooserOutsideTheListPicksTheFirstType()
    {
        QFETCH(int, chosen);
        QFETCH(QString, expect);
        int offered = 0;
        // The chooser runs inside the constructor, so offered is already set when the next check
        // reads it. The other tests pass {} and have no chooser.
        TBureauCheckListForm form(Settings(), [&](const std::vector<TOperationType>& types) {
            offered = int(types.size());
            return chosen;
        });
        QCOMPARE(offered, 2);
        QCOMPARE(form.Frame->OperationComboBox->currentText(), expect);
    }

    // A log line gives the item's id and new state, then client, user and operation type: Risk is
    // 3, ticked is 1, Bokslut is 5. A refused tick is logged like an accepted one, so only the
    // final state tells them apart.
    void checklistTicks_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("serverAgrees");
        QTest::addColumn<QStringList>("expectLog");
        QTest::addColumn<bool>("expectTicked");
        QTest::newRow("a step is ticked") << QStringLiteral("Risk") << true
                                          << QStringList{QStringLiteral("SetCompleted 3 1 [912345688 ANNA 5]")} << true;
        QTest::newRow("a refused tick is taken back") << QStringLiteral("Risk") << false
                                                      << QStringList{QStringLiteral("SetCompleted 3 1 [912345688 ANNA 5]")}
                                                      << false;
        QTest::newRow("a heading sends nothing") << QStringLiteral("Planering") << true << QStringList{} << false;
    }
    void checklistTicks()
    {
        QFETCH(QString, node);
        QFETCH(bool, serverAgrees);
        QFETCH(QStringList, expectLog);
        QFETCH(bool, expectTicked);
        m_bed.Store().checklists[5] = Checklist(0);
        m_bed.Store().completedAnswer = serverAgrees;
        TBureauCheckListForm form(Settings(), {});
        form.show();
        QTreeWidgetItem* item = FindNode(form.Frame->TreeView, node);
        QVERIFY(item);
        PressSpaceOn(form.Frame->TreeView, item);
        QCOMPARE(m_bed.Store().statusLog, expectLog);
        // An item without a check box reads as Qt::Unchecked, so the heading row can share this
        // check. The record behind the item is compared too, since box and record must not drift
        // apart.
        QCOMPARE(item->checkState(0) == Qt::Checked, expectTicked);
        QCOMPARE(form.Frame->ItemData(item)->Completed, expectTicked);
    }

    void checklistAfterLostConnectionIsSetUpAgain()
    {
        m_bed.Store().checklists[5] = Checklist(0);
        // Makes the first tick fail and lets the second through, as the single log line below
        // shows.
        m_bed.Store().failCalls[QStringLiteral("IBureauOperationStatusFacade.18")] = 1;
        int showings = 0;
        const auto tickRisk = [&](TBureauCheckListForm& form) {
            ++showings;
            PressSpaceOn(form.Frame->TreeView, FindNode(form.Frame->TreeView, QStringLiteral("Risk")));
            // A form that the failed tick has already closed is left alone. One still open is
            // rejected, as ShowBureauCheckList would otherwise not return.
            if (form.isVisible())
                form.reject();
        };
        vntest::WhenModal<TBureauCheckListForm>([&](TBureauCheckListForm& form) {
            // The handler for the second showing is registered before the first tick, because that
            // tick is what brings the second form about.
            vntest::WhenModal<TBureauCheckListForm>(tickRisk);
            tickRisk(form);
        });
        ShowBureauCheckList(Settings(), {});
        QCOMPARE(showings, 2);
        QCOMPARE(m_bed.messages->Numbers(), QList<int>{10999});
        // The new status object was told the client, user and type before the second tick.
        QCOMPARE(m_bed.Store().statusLog, QStringList{QStringLiteral("SetCompleted 3 1 [912345688 ANNA 5]")});
        // One status object for the showing that lost its connection and one for the showing after
        // it.
        QCOMPARE(m_bed.Store().objectsCreated.value(QStringLiteral("IBureauOperationStatusFacade")), 2);
    }

    void checklistNeedsTheServersFeature()
    {
        // Cleared after init has connected, so the feature is looked up when the list is opened,
        // not remembered from Connect. No WhenModal handler is set, since the call should show its
        // message and return without a form.
        m_bed.Store().features.clear();
        ShowBureauCheckList(Settings(), {});
        QCOMPARE(m_bed.messages->Numbers(), QList<int>{10998});
    }

    void checklistPicture()
    {
        m_bed.Store().checklists[5] = Checklist(0);
        // Index 1 is the top-level step Granskning, so the picture includes an item with a
        // comment. The test checks only that the picture could be saved.
        m_bed.Store().checklists[5][1].Fields[F::Comment] = QStringLiteral("Kontrollera kassan");
        TBureauCheckListForm form(Settings(), {});
        form.show();
        QApplication::processEvents();
        QVERIFY(form.grab().save(vntest::GrabPath(QStringLiteral("bureau-checklist.png"))));
    }
};

// The moc file is included below because a Q_OBJECT class declared in a .cpp file needs its
// generated code in the same translation unit.
VN_TEST_CLASS(TstBureauDialogs);
#include "tst_BureauDialogs.moc"
