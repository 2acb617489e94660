/*
 * Runs a main window's menu commands, shortcuts and modal dialogs against an imported group and
 * checks what they leave in the group's forms, rows, menus and layouts. Each test starts from its
 * own program folder and its own import with the acquisition module switched on, so changes to a
 * group do not carry over to the next test. A modal dialog blocks the command that opens it, so a
 * test registers a WhenModal handler first, then runs the command, then compares what the handler
 * noted. Showing a form is queued on the module, so RunQueue has to come before a look at the
 * active document. The free helpers reach form fields through Dc paths, and the two small recorder
 * types plug into global hooks for as long as they live.
 */
#include "FixtureProgramFolder.h"
#include "ImportedGroup.h"
#include "LayoutWindowKeys.h"
#include "TreeWidgetLines.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoModelManager/ui/DuzoModelManagerUiLibrary.h"
#include "Engines/DuzoApi/DcHooks.h"
#include "framework/DataApi.h"
#include "System/Base/HelpSystem.h"
#include "framework/QovDocument.h"
#include "dc/ui/FrameworkDcUiLibrary.h"
#include "framework/ui/MonitorClasses.h"
#include "group/AcquisitionModule.h"
#include "group/BalansAvsInd.h"
#include "group/Broadcast.h"
#include "group/CompanyList.h"
#include "group/CompanyListHooks.h"
#include "group/DcForms.h"
#include "group/GroupPrinting.h"
#include "group/VnGlo.h"
#include "group/JuridicalPerson.h"
#include "group/VnDuzoForm.h"
#include "group/ui/AcquisitionDialogs.h"
#include "group/ui/AmConnectDialogs.h"
#include "group/ui/AmGfoMonitor.h"
#include "group/ui/GroupUiLibrary.h"
#include "group/ui/VnBasDialogForm.h"
#include "shell/VnCalculator.h"
#include "shell/VnMainForm.h"
#include "System/Base/ui/NoCalcDialog.h"
#include "tables/GridManager.h"
#include "tables/ui/AvsIndMonitor.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace shelltest;

namespace {

// The fixture forms as the form compiler reads them: it takes a form's id from its folder's name,
// and the equity-statement form's folder has a descriptive name in the fixtures, so the forms are
// staged with that one under its id "EKSPEC".
QString StagedFixtureForms()
{
    const QDir source(vntest::FixturesDir() + QStringLiteral("/acquisition/forms"));
    const QString target = vn::EnsureTempRootDir() + QStringLiteral("/acquisition-forms");
    // Cleared first because QFile::copy refuses to overwrite: a file left from an earlier staging
    // would otherwise stay in place of the current fixture.
    QDir(target).removeRecursively();
    for (const QFileInfo& form : source.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString id = form.fileName() == QLatin1String("EquityStatement") ? QStringLiteral("EKSPEC") : form.fileName();
        const QString folder = target + u'/' + id;
        // Creates the target folder too, which was just removed; QFile::copy makes no directories
        // of its own. One level is copied: the files directly in each form's folder, not nested
        // folders.
        QDir().mkpath(folder);
        for (const QFileInfo& file : QDir(form.filePath()).entryInfoList(QDir::Files))
            QFile::copy(file.filePath(), folder + u'/' + file.fileName());
    }
    return target;
}

// The lookup's return value is not used. A missing instance shows as a path whose IsValid() is
// false, and the tests rely on that to tell deleted forms from remaining ones.
TValuePath FormPath(TVnRoot& root, const char* form, int instance)
{
    TValuePath path;
    DcFindFormPath(root.RootId(), QLatin1String(form), instance, path);
    return path;
}

// Reads a number at a space-separated path below the form, such as "sid1 F2 value". A missing
// field gives NaN, which equals none of the numbers the tests expect, so it fails the comparison
// instead of passing for 0.
double FieldValue(TVnRoot& root, const char* form, int instance, const char* field)
{
    TValuePath path;
    if (!DcChildPath(FormPath(root, form, instance), QLatin1String(field), path))
        return std::nan("");
    return DcGetFloat(path);
}

// Appends a row to the table of the acquisition's first page naming a valuation form.
void AddValuationRow(TVnRoot& root, int acquisition, const char* table, const char* field, int valuation)
{
    TValuePath block, value;
    // A failing QVERIFY in here returns from this helper alone. The test is marked failed, but the
    // caller goes on with its next statement.
    QVERIFY(DcChildPath(FormPath(root, "ACQ", acquisition), QStringLiteral("sid1 ") + QLatin1String(table), block));
    QVERIFY(TProtoDcApi::Instance()->EngineQuery306(block));
    TValuePath rows;
    QVERIFY(DcChildPath(block, QStringLiteral("RowCount"), rows));
    // Read after the block has got its new row, which is taken to be the last. Rows count from 0,
    // so a RowCount of 3 means that row 2 is written.
    const int row = DcGetInteger(rows) - 1;
    QVERIFY(DcChildPath(FormPath(root, "ACQ", acquisition),
                        QStringLiteral("sid1 %1 %2 %3 value").arg(QLatin1String(table)).arg(row).arg(QLatin1String(field)), value));
    // The row stores the instance number of the VARDE form located below. That shared number is
    // what ties a valuation to its acquisition when the acquisition is deleted.
    QVERIFY(DcSetInteger(value, valuation));
    QVERIFY(DcLocateForm(root.RootId(), QStringLiteral("VARDE"), valuation, value));
}

// The kind-2 group cell of the company on the layout row; NaN without one.
double GroupCell(TVnRowManager* layout, const TVnRMRow* row, const QString& companyId)
{
    // The cast gives null for another kind of grid manager. That, a missing group column and a
    // null row all stop the loop before its first round, so the function falls through to NaN.
    auto* grid = dynamic_cast<TGridManager*>(layout->GridManager());
    const TVnGroupColumn* group = grid ? grid->GetGroupColumn(2) : nullptr;
    // Columns are matched by company id, not by position, and the cell is then picked by the row's
    // index in the table.
    for (int i = 0; group && row && i < group->ColumnCount(); ++i)
        if (group->GetColumn(i)->Id() == companyId)
            return group->GetColumn(i)->GetCell(row->TableRowIndex())->GetValue();
    return std::nan("");
}

// Collects the balance sheet's TBalansSaldoRad rows in layout order and leaves other row kinds
// out. The static_cast relies on the type test before it. The pointers refer to the layout's own
// rows, so they must not be used once the group is closed.
std::vector<TVnRMRow*> BalanceRows(TVnRoot& root)
{
    std::vector<TVnRMRow*> rows;
    root.GetBalanceLayout()->ForEachRowButCompanyRows([&](TRMRow* row) {
        if (dynamic_cast<TBalansSaldoRad*>(row))
            rows.push_back(static_cast<TVnRMRow*>(row));
    });
    return rows;
}

// A form view in front whose focused field is the given one.
struct FocusedField : IDcActiveFormView
{
    // The provider lambda captures this, so the object must stay where it is, neither copied nor
    // moved, until the destructor has registered the regular provider again.
    explicit FocusedField(const TValuePath& field) : Field(field)
    {
        SetDcActiveFormViewProvider([this]() -> IDcActiveFormView* { return this; });
    }
    // The data-entry monitor's own provider back.
    ~FocusedField() override { RegisterFrameworkDcUi(); }
    // These answers describe a live form with nothing half typed, so code that asks first finds a
    // usable field and no edit to commit.
    bool IsModelActive() override { return true; }
    bool IsEngineBridge() override { return true; }
    bool HasPendingEdit() override { return false; }
    void CommitEdit() override {}
    // The part that matters to the calculator test: whoever asks for the focused field gets the
    // path given at construction, whatever has the real focus.
    int ActiveFieldPath(TValuePath& path) override
    {
        path = Field;
        return 0;
    }
    void ActivePagePath(TValuePath&, QString&) override {}
    void ActiveFormPath(TValuePath&, QString&) override {}
    int ActiveInstance() override { return Field.Instance(); }
    void GetPageButtonsState(bool&, bool&) override {}
    int CurrentFieldNo() override { return 0; }
    // Held by value, so the view does not depend on the lifetime of the path it was built from.
    TValuePath Field;
};

// Notes the preference changes broadcast on one root for as long as it is in scope. It subscribes
// with its own address, so it must not be copied or moved, and the destructor passes the same
// three values to end that subscription.
struct EventLog
{
    explicit EventLog(IGroupRoot* root) : Root(root) { TBroadcast::Subscribe(Root, this, &EventLog::OnEvent); }
    ~EventLog() { TBroadcast::Unsubscribe(Root, this, &EventLog::OnEvent); }
    void OnEvent(int event, void* data)
    {
        // What data points to depends on the event, so the cast is made for this event alone. The
        // record is copied, which lets a test examine it after the broadcast has returned.
        if (event == kbcFilePrefsChanged)
            Prefs << *static_cast<TbcFilePrefsChangeRec*>(data);
    }
    // Has to outlive the log, because the destructor still uses it to unsubscribe.
    IGroupRoot* Root;
    QList<TbcFilePrefsChangeRec> Prefs;
};

} // namespace

// The acquisition commands of the main window on a group made by importing two companies, with a
// small form package in place of the program's: the base form, an acquisition form exporting
// goodwill to row 292, valuation forms and forms of both workflows for the overview.
class TstVnAcquisitionCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureProgramFolder> m_program;
    std::unique_ptr<ImportedGroup> m_group;
    // Two plain group files to open over the imported one.
    QTemporaryDir m_otherGroups;

    // Looked up anew on each call, since opening another group replaces the root. A reference kept
    // from before such a change would point to the old group.
    TVnRoot& Root() { return *m_group->Root(); }
    TAcquisitionModule& Module() { return *Root().GetAcquisitionModule(); }
    // The first subsidiary. Child 0 has to exist, which init() verifies before a test body runs.
    TJuridicalPerson& Daughter() { return *Root().GetCompanyList()->GetChildCompany(0); }
    // Null when the main form is of another type. Most callers dereference the result directly, so
    // they count on the imported group having a TVnMainForm.
    TVnMainForm* MainForm() { return dynamic_cast<TVnMainForm*>(m_group->Windows()->MainForm()); }

private slots:
    // Registrations are made once for the whole class, because they are global and not tied to one
    // group. The two extra group files are also written once, for the test that opens them in
    // turn.
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterTablesUi();
        RegisterDuzoModelManagerUi();
        RegisterFrameworkDcUi();
        RegisterGroupUi();
        RegisterQovDocument();
        for (const char* name : {"annet1.vtr", "annet2.vtr"})
            WriteGroup(m_otherGroups.filePath(QLatin1String(name)), false);
    }
    // Handlers and registrations are global and would outlive this class, so they are taken back
    // here. AskConnectModule is left answering false, which means a later question gets an answer
    // without a dialog.
    void cleanupTestCase()
    {
        SetGroupK3Handler(nullptr);
        TAcquisitionModule::AskConnectModule = [] { return false; };
        UnregisterMonitorClasses();
        UnregisterGroupFileLibraries();
    }
    // The order matters: globals are reset first, then the program folder with the staged forms is
    // set up, and then the group is imported.
    void init()
    {
        ResetGroupFileGlobals();
        m_program = std::make_unique<FixtureProgramFolder>(StagedFixtureForms());
        m_group = std::make_unique<ImportedGroup>(QStringList{QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(m_group->Imported);

        QVERIFY(Root().GetCompanyList()->GetChildCount() >= 1);
        // After activation and synchronizing, the daughter has ACQ instance 1. The tests count
        // from there, so the first acquisition they add is expected to be instance 2.
        Module().SetActive(true);
        Module().Synchronize();
    }
    void cleanup()
    {
        // Reverse order of init(): the group and its windows go while the program folder they were
        // opened with still exists.
        m_group.reset();
        m_program.reset();
    }

    void newAcquisitionFromTheMenu()
    {
        // The share sets the limits of the dialog: with 70 % owned the change may run from -70 to
        // 30, which keeps the total between 0 and 100.
        Daughter().Share = QStringLiteral("70");
        QVERIFY(FormPath(Root(), "ACQ", 1).IsValid());
        QStringList seen;
        vntest::WhenModal<TNewAcquisitionForm>([&seen](TNewAcquisitionForm& form) {
            seen << QStringLiteral("%1..%2 from %3, %4").arg(form.ChangeSpin->minimum()).arg(form.ChangeSpin->maximum())
                        .arg(form.ChangeSpin->value()).arg(form.TotalLabel->text());
            // Setting the change to 10 must update the total at once, 70 + 10 = 80 %. The texts
            // are collected here and compared after the dialog has closed, where a failure can end
            // the test itself.
            form.ChangeSpin->setValue(10);
            seen << form.TotalLabel->text();
            form.OkButton->click();
        });
        QVERIFY(m_group->Run("ModuleCreateAction"));
        QCOMPARE(seen, (QStringList{QStringLiteral("-70..30 from 0, 70 %"), QStringLiteral("80 %")}));
        // The change is stored as a fraction, so the 10 entered in the dialog is read back as
        // 0.10. A ParentInstance of -1 marks an acquisition that follows no other one.
        QCOMPARE(FieldValue(Root(), "ACQ", 2, "sid1 F2 value"), 0.10);
        QCOMPARE(FieldValue(Root(), "ACQ", 2, "ParentInstance"), -1.0);
        // The command has created the form, but showing it is still queued; without this call the
        // active document would not yet be the new acquisition.
        m_group->RunQueue();
        auto* shown = dynamic_cast<TVnDuzoForm*>(m_group->Module.ActiveDocument());
        QVERIFY(shown);
        QCOMPARE(shown->FormRecord().FormId, QStringLiteral("ACQ"));
        QCOMPARE(int(shown->InstanceNo()), 2);
    }

    void noCandidateNoDialog()
    {
        // With K3Mode set on the subsidiaries, neither command has a company to offer. No modal
        // handler is registered, as no dialog is expected.
        Daughter().K3Mode = 1;
        const int subsidiaries = Root().GetCompanyList()->GetChildCount();
        for (int i = 0; i < subsidiaries; ++i)
            Root().GetCompanyList()->GetChildCompany(i)->K3Mode = 1;
        // Drops whatever was recorded before, so that the comparison covers the two commands
        // alone: one message from each, in the order they were run.
        m_group->Recorder.Messages.clear();
        QVERIFY(m_group->Run("ModuleCreateAction"));
        QVERIFY(m_group->Run("ModuleDestroyAction"));
        QCOMPARE(m_group->Recorder.Messages, (QStringList{QStringLiteral("145"), QStringLiteral("204")}));
        QCOMPARE(m_group->Module.PendingCount(), 0);
    }

    // The acquisition goes with its follow-up and the valuation forms their rows name; another
    // acquisition and valuation stay.
    void deleteAcquisitionWithFollowUp()
    {
        const QString id = Daughter().CompanyId();
        // The third argument is the acquisition being followed: instance 2 follows 1, while
        // instance 3 gets -1 and stands alone.
        QCOMPARE(AddAcquisition(Root(), id, 1, 0), 2);
        QCOMPARE(AddAcquisition(Root(), id, -1, 5), 3);
        // Valuations 4, 5 and 6 belong to acquisitions 1, 2 and 3. The numbers do not overlap, and
        // both the Assets and the Debts table are used, so deleting has to follow the rows in
        // either table.
        AddValuationRow(Root(), 1, "Assets", "F56", 4);
        AddValuationRow(Root(), 2, "Debts", "F71", 5);
        AddValuationRow(Root(), 3, "Assets", "F56", 6);
        QStringList lines;
        vntest::WhenModal<TDelAcquisitionForm>([&lines](TDelAcquisitionForm& form) {
            // Keeps the text after the first tab of each item, which leaves out the leading
            // column.
            for (int i = 0; i < form.AcquisitionList->count(); ++i)
                lines << form.AcquisitionList->item(i)->text().section(u'\t', 1);
            // Selects the first acquisition alone. Its follow-up is not selected and has to go
            // because of the link between them.
            form.AcquisitionList->setCurrentRow(0);
            form.OkButton->click();
        });
        QVERIFY(m_group->Run("ModuleDestroyAction"));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(2), QStringLiteral("0,05%"));
        // Deleting 1 takes 2 along as its follow-up, and with them valuations 4 and 5, which their
        // rows name. Acquisition 3 and its valuation 6 must both remain.
        for (auto [form, instance, exists] : {std::tuple{"ACQ", 1, false}, std::tuple{"ACQ", 2, false}, std::tuple{"ACQ", 3, true},
                                              std::tuple{"VARDE", 4, false}, std::tuple{"VARDE", 5, false},
                                              std::tuple{"VARDE", 6, true}})
            QVERIFY2(FormPath(Root(), form, instance).IsValid() == exists, qPrintable(QStringLiteral("%1 %2").arg(form).arg(instance)));
        // The company's own form list has to agree with the engine: of three acquisitions one is
        // left. The queue is not run here, so the one piece of work the command queued is still
        // pending.
        QCOMPARE(int(AcquisitionForms(Daughter()).size()), 1);
        QCOMPARE(m_group->Module.PendingCount(), 1);
    }

    // Each expected line is indented by two spaces per tree level. Company names come from the
    // imported files, so %parent and %daughter stand in for them until the test fills them in.
    void overviewTree_data()
    {
        QTest::addColumn<int>("workflow");
        QTest::addColumn<QStringList>("tree");
        // The deeper "Förvärv" is the follow-up that the test adds as instance 2, shown under
        // instance 1.
        QTest::newRow("group statements") << 1 << QStringList{"WELCOME", "%parent", "%daughter", "  Förvärv", "    Förvärv"};
        QTest::newRow("cash flow") << 2
                                   << QStringList{"m256", "  KOMPKFSUM", "%parent", "  KOMPKF", "%daughter", "  KOMPKF"};
    }
    void overviewTree()
    {
        QFETCH(int, workflow);
        QFETCH(QStringList, tree);
        QCOMPARE(AddAcquisition(Root(), Daughter().CompanyId(), 1, 0), 2);
        Module().SetWorkflowKind(workflow);
        // The action toggles, so it is run only while the overview is hidden; otherwise it would
        // close the box the test is about to read.
        if (!MainForm()->AcqVisible())
            QVERIFY(m_group->Run("ToggleAcqAction"));
        m_group->RunQueue();
        QVERIFY(MainForm()->AcqVisible());
        TAmGfoMonitor* overview = MainForm()->AcquisitionOverview();
        QVERIFY(overview);
        // Asks the module's listeners to refresh, so that the tree is read in the state that
        // belongs to the chosen workflow and the added acquisition.
        Module().Notify(1);
        TJuridicalPerson* parent = Root().ParentCompany();
        tree.replaceInStrings(QStringLiteral("%parent"), parent->Name() + QStringLiteral(" - ") + parent->CompanyId());
        tree.replaceInStrings(QStringLiteral("%daughter"), Daughter().Name() + QStringLiteral(" - ") + Daughter().CompanyId());
        // Only the first subsidiary has forms of its own beyond KOMPKF here.
        QStringList lines = TreeLines(overview->GfoTreeView());
        // Compares the beginning of the tree, because further subsidiaries may follow. A tree that
        // is too short still fails, since mid() then returns fewer lines than expected.
        QCOMPARE(lines.mid(0, tree.size()), tree);
    }

    // Opening another group (Ctrl+O) while one is open leaves one overview in the box: the open
    // group's, not a tree per opening stacked under each other.
    void anotherGroupLeavesOneOverview()
    {
        if (!MainForm()->AcqVisible())
            QVERIFY(m_group->Run("ToggleAcqAction"));
        m_group->RunQueue();
        const QDir dir(m_otherGroups.path());
        TVnMainForm* main = MainForm();
        // The group is opened with a real key press, and a shortcut is delivered to the active
        // window, so the main window has to be shown and active first.
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        // The trees the box shows, whether their monitors are still open or not.
        const auto liveOverviews = [main] {
            QList<TAmGfoMonitor*> shown;
            // Searches the whole box instead of asking for the current overview, since a leftover
            // tree would be found in no other way. isVisibleTo leaves out monitors that are hidden
            // within the main window.
            for (TAmGfoMonitor* monitor : main->findChild<QWidget*>(QStringLiteral("AcqGroupBox"))->findChildren<TAmGfoMonitor*>())
                if (monitor->isVisibleTo(main))
                    shown << monitor;
            return shown;
        };
        QCOMPARE(liveOverviews().size(), 1);
        for (const QString& name : {QStringLiteral("annet1.vtr"), QStringLiteral("annet2.vtr")}) {
            const QString other = dir.filePath(name);
            // Registered before the key press, which blocks in the file dialog. The path is
            // captured by reference and stays alive through this round of the loop.
            vntest::WhenModal<QFileDialog>([&other](QFileDialog& dialog) { vntest::TypeFileName(dialog, other); });
            // Brings the enabled state of the actions up to date, because a disabled action would
            // ignore its shortcut.
            m_group->Module.UpdateActions();
            QTest::keyClick(main, Qt::Key_O, Qt::ControlModifier);
            m_group->RunQueue();
            // Retries until the new group is in place. The root is checked for null because there
            // may be none between closing one group and opening the next.
            QTRY_COMPARE(m_group->Root() ? m_group->Root()->SaveName() : QString(), name);
            m_group->RunQueue();
            const QList<TAmGfoMonitor*> shown = liveOverviews();
            QCOMPARE(shown.size(), 1);
            // One tree is not enough: it must also show the new group's module, so Root() is asked
            // again after the change.
            QVERIFY(shown.first()->Group() == Root().GetAcquisitionModule());
        }
        // The picture goes to the directory named by the environment variable when it is set.
        // Otherwise it lands in the temporary folder and disappears with it.
        const QString folder = qEnvironmentVariableIsSet("VANTREL_GRAB_DIR") ? qEnvironmentVariable("VANTREL_GRAB_DIR")
                                                                             : dir.path();
        QVERIFY(main->grab().save(QDir(folder).filePath(QStringLiteral("one-overview.png"))));
        m_group->RunQueue();
    }

    // Clicking a form opens it; clicking it again while its page is in front does nothing.
    void clickingTheShownPageDoesNothing()
    {
        Module().SetWorkflowKind(1);
        if (!MainForm()->AcqVisible())
            QVERIFY(m_group->Run("ToggleAcqAction"));
        m_group->RunQueue();
        QVERIFY(MainForm()->AcqVisible());
        TAmGfoMonitor* overview = MainForm()->AcquisitionOverview();
        QVERIFY(overview);
        Module().Notify(1);
        QTreeWidget* tree = overview->GfoTreeView();
        // The search covers all levels. No follow-up is added in this test, so exactly one item
        // bears the caption.
        const QList<QTreeWidgetItem*> found = tree->findItems(QStringLiteral("Förvärv"), Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        tree->setCurrentItem(found.first());
        overview->TreeClicked();
        // The first click queues one piece of work, the showing of the form, and RunQueue then
        // carries it out.
        QCOMPARE(m_group->Module.PendingCount(), 1);
        m_group->RunQueue();
        auto* shown = dynamic_cast<TVnDuzoForm*>(m_group->Module.ActiveDocument());
        QVERIFY(shown && shown->FormRecord().FormId == QLatin1String("ACQ"));
        // Overview, tree and item are fetched again, because opening the form and the refresh may
        // have rebuilt the tree and left the earlier item pointers dangling.
        overview = MainForm()->AcquisitionOverview();
        Module().Notify(1);
        tree = overview->GfoTreeView();
        tree->setCurrentItem(tree->findItems(QStringLiteral("Förvärv"), Qt::MatchRecursive).first());
        overview->TreeClicked();
        // Nothing may be queued this time, as the clicked form is already the active document.
        QCOMPARE(m_group->Module.PendingCount(), 0);
    }

    // The company trees of "&Bilagor" and "&Vantrol", as the menus show them, and an item opening
    // its form instance.
    void companyTreeMenus()
    {
        QCOMPARE(AddAcquisition(Root(), Daughter().CompanyId(), 1, 0), 2);
        // The menus are brought up to date here, so this has to come after the acquisition is
        // added; the follow-up would otherwise be absent from the daughter's submenu.
        m_group->Module.UpdateActions();
        QAction* tree = MainForm()->MenuItemOfTag(99);
        QVERIFY(tree && tree->isEnabled() && tree->menu<QMenu*>());
        TJuridicalPerson* parent = Root().ParentCompany();
        const QString parentCaption = parent->Name() + QStringLiteral(" - ") + parent->CompanyId();
        const QString daughterCaption = Daughter().Name() + QStringLiteral(" - ") + Daughter().CompanyId();
        const QList<QAction*> companies = tree->menu<QMenu*>()->actions();
        QVERIFY(companies.size() >= 2);
        QCOMPARE(companies.at(0)->text(), parentCaption);
        QCOMPARE(companies.at(1)->text(), daughterCaption);
        // The parent has no forms in this tree, so its entry is there as a caption but cannot be
        // chosen.
        QVERIFY(!companies.at(0)->isEnabled());
        QMenu* daughterForms = companies.at(1)->menu();
        QVERIFY(daughterForms);
        QStringList captions;
        for (QAction* item : daughterForms->actions())
            captions << item->text();
        // Instances 1 and 2 have the same caption, so their position is what tells them apart. The
        // second item, triggered further down, must open instance 2.
        QCOMPARE(captions, (QStringList{QStringLiteral("Förvärv"), QStringLiteral("Förvärv")}));

        QAction* cashFlow = m_group->Module.Action(QStringLiteral("CompanyGroupTreeCashFlowAction"));
        QVERIFY(cashFlow->isEnabled() && cashFlow->menu<QMenu*>());
        captions.clear();
        for (QAction* item : cashFlow->menu<QMenu*>()->actions())
            captions << item->text();
        // The summary form comes before the companies. Only the first three entries are compared,
        // which leaves room for further subsidiaries.
        QCOMPARE(captions.mid(0, 3), (QStringList{QStringLiteral("KOMPKFSUM"), parentCaption, daughterCaption}));

        daughterForms->actions().at(1)->trigger();
        m_group->RunQueue();
        auto* shown = dynamic_cast<TVnDuzoForm*>(m_group->Module.ActiveDocument());
        QVERIFY(shown);
        QCOMPARE(shown->FormRecord().FormId, QStringLiteral("ACQ"));
        QCOMPARE(int(shown->InstanceNo()), 2);
        QCOMPARE(Module().WorkflowKind(), 1);

        // Declined analysis: the company tree is greyed, the cash-flow tree stays.
        Module().SetActive(false);
        m_group->Module.UpdateActions();
        QVERIFY(!tree->isEnabled());
        QVERIFY(cashFlow->isEnabled());
    }

    // A form's overview caption changed in the engine reaches the company's form list, the menus
    // and the overview's refresh.
    void overviewCaptionFollowsTheForm()
    {
        TValuePath caption;
        QVERIFY(DcChildPath(FormPath(Root(), "ACQ", 1), QStringLiteral("GfoCaption"), caption));
        // Cleared just before the change, so that finding it true afterwards proves that setting
        // the caption raised it.
        GetVnGlo().RefreshAcquisition = false;
        QVERIFY(DcSetString(caption, QStringLiteral("Förvärv 2021")));
        // The form list must have followed the engine already, without any update call. The menu
        // text is checked after UpdateActions, which is when the menus catch up.
        const std::vector<TDcForm*> acquisitions = AcquisitionForms(Daughter());
        QCOMPARE(int(acquisitions.size()), 1);
        QCOMPARE(acquisitions.front()->SortText, QStringLiteral("Förvärv 2021"));
        QVERIFY(GetVnGlo().RefreshAcquisition);
        m_group->Module.UpdateActions();
        QMenu* daughterForms = MainForm()->MenuItemOfTag(99)->menu<QMenu*>()->actions().at(1)->menu();
        QCOMPARE(daughterForms->actions().at(0)->text(), QStringLiteral("Förvärv 2021"));
    }

    void debugPrintFromTheMenu()
    {
        QList<TAcquisitionModule*> printed;
        TGroupPrinters printers;
        // Replaces the real printing with a recorder, so the command can be checked by which
        // module it hands over and how many times.
        printers.AcquisitionDebug = [&printed](TAcquisitionModule& module) { printed << &module; };
        const TGroupPrinters previous = SetGroupPrinters(printers);
        const bool ran = m_group->Run("DebugAcqDebugPrintAction");
        // The previous printers are put back before anything is verified, because a failing
        // QVERIFY returns at once and would leave the recorder with a reference to a dead local.
        SetGroupPrinters(previous);
        QVERIFY(ran);
        QCOMPARE(printed, (QList<TAcquisitionModule*>{&Module()}));
    }

    // F1 with a form page in front asks for the help of that page where the help has one, else
    // for the help's contents.
    void helpOfTheFormPage_data()
    {
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("shown");
        // The first column is the form topic the help knows, the second is the topic that must be
        // shown. An empty first column means that the form's topic is unknown to it.
        QTest::newRow("a page of the form's own") << "ACQ-1" << "ACQ-1";
        QTest::newRow("no page of the form's") << "" << "Welcome";
    }
    void helpOfTheFormPage()
    {
        QFETCH(QString, listed);
        QFETCH(QString, shown);
        struct TopicLog : IHelpSystemProvider
        {
            QString listed;
            QStringList topics;
            void ShowTopic(const QString& topic) override { topics << topic; }
            std::int32_t GetTopicId(const QString& topic) override
            {
                // A known topic gets 1 and an unknown one -1. "Welcome" is always known, so with
                // nothing listed a lookup of "ACQ-1" gives -1 and the command has to fall back to
                // "Welcome".
                return topic == listed || topic == u"Welcome" ? 1 : -1;
            }
        };
        // Shared between the test and the help system, so the recorded topics can still be read
        // after the help system has let go of it.
        auto log = std::make_shared<TopicLog>();
        log->listed = listed;
        m_group->Module.QueueShowForm(QStringLiteral("ACQ"), 1);
        m_group->RunQueue();
        QVERIFY(dynamic_cast<TVnDuzoForm*>(m_group->Module.ActiveDocument()));
        THelpSystem::SetHelpSystem(log);
        QVERIFY(m_group->Run("HelpF1Action"));
        m_group->RunQueue();
        QCoreApplication::processEvents();
        // Detached before the comparison, so that a failure cannot leave this local provider
        // installed for later tests.
        THelpSystem::SetHelpSystem(nullptr);
        // Compares the whole list, so showing the right topic twice, or another one as well, also
        // fails.
        QCOMPARE(log->topics, QStringList{shown});
    }

    // "&Kalkylator" hands its result to the control that had the focus and leaves the clipboard
    // as it was; handing it to a form writes the focused field.
    void calculatorHandsOverItsResult()
    {
        QLineEdit target;
        target.show();
        target.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&target));
        // The calculator returns its result to the control that had the focus when it was opened,
        // so the line edit must be active and focused before the command runs.
        target.setFocus();
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        vntest::WhenModal<TNoCalcDialog>([](TNoCalcDialog& calculator) {
            // The keys spell 2 times 21, which gives 42, and Transfer hands that over and ends the
            // dialog.
            for (const char* key : {"Button2", "MultiplyButton", "Button2", "Button1", "EqualButton", "TransferButton"})
                calculator.Button(QLatin1String(key))->click();
        });
        QVERIFY(m_group->Run("CalculatorAction"));
        QCOMPARE(target.text(), QStringLiteral("42"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
        target.close();

        // The second half needs a form page as the active document, since here the result goes to
        // a form field and not to a widget.
        m_group->Module.QueueShowForm(QStringLiteral("ACQ"), 1);
        m_group->RunQueue();
        QVERIFY(dynamic_cast<TVnDuzoForm*>(m_group->Module.ActiveDocument()));
        // The focused field of the form in front: the acquisition's share.
        TValuePath field;
        QVERIFY(DcChildPath(FormPath(Root(), "ACQ", 1), QStringLiteral("sid1 F2 value"), field));
        FocusedField focused(field);
        vntest::WhenModal<TNoCalcDialog>([](TNoCalcDialog& calculator) {
            // Typed as 1, 2, decimal sign, 5 and transferred without pressing the equals button:
            // the number on display, 12.5, must be handed over as it stands.
            for (const char* key : {"Button1", "Button2", "DecimalButton", "Button5", "TransferButton"})
                calculator.Button(QLatin1String(key))->click();
        });
        CalculatorToField();
        QCOMPARE(DcGetFloat(field), 12.5);
        // Closed without Transfer: the field keeps its value.
        vntest::WhenModal<TNoCalcDialog>([](TNoCalcDialog& calculator) {
            calculator.Button(QStringLiteral("Button7"))->click();
            calculator.Button(QStringLiteral("CloseButton"))->click();
        });
        CalculatorToField();
        QCOMPARE(DcGetFloat(field), 12.5);
    }

    // The row choice offers "next" only while another row waits; disconnecting row 292 through
    // the layout's command clears the goodwill the acquisition wrote on it.
    void connectAndDisconnectGoodwill()
    {
        std::vector<TVnRMRow*> rows = BalanceRows(Root());
        // Three rows are the minimum: two that stay free for the row choice and at least one to
        // connect to 211.
        QVERIFY(rows.size() >= 3);
        TAmRowConnections connections(Module(), kAmKindBalance);
        // Clears the connections the rows already have, so that the count of unconnected rows
        // below depends on this test alone.
        for (TVnRMRow* row : rows)
            connections.Disconnect(*row);
        // All but two rows go to the multi-row 211.
        for (size_t i = 2; i < rows.size(); ++i)
            QVERIFY(connections.Connect(*Module().Rows().Find(211), *rows[i]));
        QStringList nextEnabled;
        for (int round = 0; round < 2; ++round) {
            // The callback fills the dialog's model: the first call offers rows[0], later ones the
            // first row still free. In round 0 rows 0 and 1 are free, so 2 > 1 enables "next"; in
            // round 1 rows[1] is taken, and 1 > 1 is false.
            TNewAmConnectionForm choice(connections, [&](TNewAmConnection& model, bool first) {
                model.LayoutKind = kAmKindBalance;
                model.MoreRows = connections.UnconnectedCount() > 1;
                model.LayoutRow = first ? rows[0] : connections.FirstUnconnected();
            });
            nextEnabled << QString::number(choice.ConnectNextButton->isEnabled());
            QCOMPARE(choice.RowEdit->text(), rows[0]->Caption());
            // Goodwill is the only single row of the balance sheet left to choose.
            QCOMPARE(choice.SingleList->count(), 2);
            if (round == 0)
                connections.Connect(*Module().Rows().Find(211), *rows[1]);
        }
        QCOMPARE(nextEnabled, (QStringList{QStringLiteral("1"), QStringLiteral("0")}));
        // Undoes the connection made in round 0, so that the goodwill part starts with both rows
        // free.
        connections.Disconnect(*rows[1]);

        TVnRMRow* goodwill = rows[0];
        QVERIFY(connections.Connect(*Module().Rows().Find(292), *goodwill));
        // The goodwill reaches the layout through this calculation; connecting the row does not by
        // itself stand for the amount checked next.
        Module().RecalculateRows();
        const QString id = Daughter().CompanyId();
        QCOMPARE(GroupCell(Root().GetBalanceLayout(), goodwill, id), 5000.0);

        QVERIFY(m_group->Run("ShowBalanceRowmanagerAction"));
        m_group->RunQueue();
        auto* view = MainForm()->findChild<TvnAvsIndMonitor*>();
        QVERIFY(view);
        view->SetCurrentIndex(0);
        QString grid;
        vntest::WhenModal<TConnectAmRowForm>([&grid, goodwill](TConnectAmRowForm& form) {
            // Selects the row before its text is read and the disconnect action is triggered, so
            // that both concern the goodwill row.
            form.SelectRow(goodwill);
            grid = form.Grid->item(form.Grid->currentRow(), 1)->text();
            form.DisconnectAction->trigger();
            form.CloseAction->trigger();
        });
        view->Action(QStringLiteral("ConnectRowToAMAction"))->trigger();
        QCOMPARE(grid, QStringLiteral("Goodwill"));
        // A row id of -1 means that the row is not connected. The cell must read 0.0 and not NaN:
        // the company's column is still there, but its amount has been cleared.
        QCOMPARE(goodwill->FmRowId(), -1);
        QCOMPARE(GroupCell(Root().GetBalanceLayout(), goodwill, id), 0.0);
    }

    // Ctrl+F10 in the balance-sheet layout opens the row connections: a row connected there
    // ("&Koppla rad" and the row choice), disconnected ("&Ta bort koppling") or all emptied
    // ("Töm") changes the group, and closing asks; "Stäng" alone leaves the group as it was.
    void rowConnectionsAskBeforeClosing_data()
    {
        // The command is the caption of the tool button to press, and an empty one presses nothing
        // before "Stäng". The last column tells whether closing the group has to ask about saving.
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("connectedBefore");
        QTest::addColumn<bool>("connectedAfter");
        QTest::addColumn<bool>("asks");
        QTest::newRow("Koppla rad") << u"&Koppla rad"_qs << false << true << true;
        QTest::newRow("Ta bort koppling") << u"&Ta bort koppling"_qs << true << false << true;
        QTest::newRow("Töm") << QString::fromUtf8("Töm") << true << false << true;
        QTest::newRow("Stäng alone") << QString() << true << true << false;
    }
    void rowConnectionsAskBeforeClosing()
    {
        QFETCH(QString, command);
        QFETCH(bool, connectedBefore);
        // The first row of the balance sheet, to be connected to the acquisition's goodwill, which
        // no row takes yet.
        const std::vector<TVnRMRow*> rows = BalanceRows(Root());
        TVnRMRow* layoutRow = rows.front();
        TAmRowConnections connections(Module(), kAmKindBalance);
        // Starts with no balance row connected, so that row 292 is free and the first row's state
        // depends on connectedBefore alone.
        for (TVnRMRow* row : rows)
            connections.Disconnect(*row);
        if (connectedBefore)
            QVERIFY(connections.Connect(*Module().Rows().Find(292), *layoutRow));
        // As the group stands after it was opened: what the user does next is the only change.
        Root().SetModified(false);
        QWidget* main = ActiveMainWindow(*m_group);
        QVERIFY(main);
        // This shortcut brings the balance-sheet layout to the front, which the next check
        // confirms. Ctrl+F10 further down is meant for that monitor.
        PressInMainWindow(main, QKeySequence(u"Ctrl+W"_qs));
        QVERIFY(MonitorInFront<TvnBalansAvsIndMonitor>(*m_group));

        bool shown = false;
        vntest::WhenModal<TConnectAmRowForm>([&](TConnectAmRowForm& form) {
            shown = true;
            // The grid shows one line per entry of the connection rows, so the position of the
            // layout row in that list is also its line in the grid.
            const std::vector<TVnRMRow*>& lines = form.Connections().Rows();
            const int line = int(std::find(lines.begin(), lines.end(), layoutRow) - lines.begin());
            // Item views take mouse events on their viewport, so the click goes there, at the
            // centre of the line's first cell.
            QTest::mouseClick(form.Grid->viewport(), Qt::LeftButton, {},
                              form.Grid->visualItemRect(form.Grid->item(line, 0)).center());
            // "Koppla rad" chooses the acquisition's goodwill.
            vntest::WhenModal<TNewAmConnectionForm>([](TNewAmConnectionForm& choice) {
                const QList<QListWidgetItem*> found = choice.SingleList->findItems(u"Goodwill"_qs, Qt::MatchExactly);
                if (found.isEmpty())
                    return;
                QTest::mouseClick(choice.SingleList->viewport(), Qt::LeftButton, {},
                                  choice.SingleList->visualItemRect(found.front()).center());
                QTest::mouseClick(choice.ConnectCloseButton, Qt::LeftButton);
            });
            // Presses the command first and "Stäng" last, which closes the dialog and lets the
            // shortcut's handler return. Buttons without a default action are passed over.
            for (const QString& caption : {command, QString::fromUtf8("Stäng")}) {
                for (auto* tool : form.findChildren<QToolButton*>()) {
                    if (!caption.isEmpty() && tool->defaultAction() && tool->defaultAction()->text() == caption)
                        QTest::mouseClick(tool, Qt::LeftButton);
                }
            }
        });
        PressInMainWindow(main, QKeySequence(u"Ctrl+F10"_qs));
        m_group->RunQueue();
        // Guards the checks that follow: if the dialog never opened, an unchanged row could pass
        // for a correct result in the "Stäng alone" case.
        QVERIFY(shown);
        QTEST(layoutRow->FmRowId() != -1, "connectedAfter");
        QTEST(CloseAsksToSave(*m_group, main), "asks");
    }

    void baseDataClearsThePreviousYear()
    {
        TCompanyList* list = Root().GetCompanyList();
        list->LastYearStart = QStringLiteral("01012020");
        list->LastYearEnd = QStringLiteral("31122020");
        vntest::WhenModal<TVnBasDialogForm>([](TVnBasDialogForm& form) {
            // The two stored dates are shown in one field as start and end joined by a hyphen, so
            // emptying that single field has to clear both.
            QCOMPARE(form.LastFYearEdit->text(), QStringLiteral("01012020-31122020"));
            form.LastFYearEdit->clear();
            form.OkButton->click();
        });
        QVERIFY(m_group->Run("ShowBasicInfoAction"));
        QVERIFY(list->LastYearStart.isEmpty());
        QVERIFY(list->LastYearEnd.isEmpty());
    }

    // Changing only the previous financial year, or only the first-year box, makes the group
    // modified, so it is saved and asked for on close.
    void baseDataChangeAloneModifiesTheGroup_data()
    {
        QTest::addColumn<bool>("firstYear");
        QTest::newRow("previous financial year") << false;
        QTest::newRow("first financial year") << true;
    }
    void baseDataChangeAloneModifiesTheGroup()
    {
        QFETCH(bool, firstYear);
        TCompanyList* list = Root().GetCompanyList();
        // Starts with all the values involved empty or false, so that each data row makes exactly
        // one change. The modified flag is cleared after this, as the dialog must be what sets it.
        list->FirstYear = false;
        list->LastYearStart.clear();
        list->LastYearEnd.clear();
        m_group->Root()->SetModified(false);
        QVERIFY(!m_group->Root()->GetModified());
        vntest::WhenModal<TVnBasDialogForm>([firstYear](TVnBasDialogForm& form) {
            if (firstYear) {
                form.FirstFYearCheckBox->click();
            } else {
                form.LastFYearEdit->setFocus();
                // Typed key by key, as a user would, instead of setting the text directly, so the
                // field's handling of input is part of the test.
                QTest::keyClicks(form.LastFYearEdit, QStringLiteral("01012020-31122020"));
            }
            form.OkButton->click();
        });
        QVERIFY(m_group->Run("ShowBasicInfoAction"));
        QCOMPARE(list->FirstYear, firstYear);
        // With the box ticked the previous year stays empty. Otherwise the part after the hyphen,
        // 31122020, must have been stored as the end date.
        QCOMPARE(list->LastYearEnd, firstYear ? QString() : QStringLiteral("31122020"));
        QVERIFY(m_group->Root()->GetModified());
    }

    // A new comparison period alone tells the tables, and leaves the module as it was.
    void comparisonPeriodAlone()
    {
        EventLog log(&Root());
        TBasDialogValues values;
        // Matches the state init() left the module in, so the event must report it as on but not
        // as changed.
        values.ModuleOn = true;
        values.ReferenceEnabled = true;
        values.ReferenceIndex = 1;
        values.Reference = QStringLiteral("01012019-31122019");
        ApplyGroupBaseData(Root(), values, {});
        QCOMPARE(log.Prefs.size(), 1);
        QCOMPARE(int(log.Prefs.first().AcquisitionOn), 1);
        QCOMPARE(int(log.Prefs.first().AcquisitionChanged), 0);
        QCOMPARE(log.Prefs.first().Reference, values.Reference);
        QVERIFY(Module().Active());
        // Applying the values again with index 0 and the same reference text must send no further
        // event, so the log still holds one entry.
        values.ReferenceIndex = 0;
        ApplyGroupBaseData(Root(), values, {});
        QCOMPARE(log.Prefs.size(), 1);
    }

    void templateNames_data()
    {
        QTest::addColumn<int>("k3Mode");
        QTest::addColumn<bool>("functionDivided");
        QTest::addColumn<QString>("name");
        // The number in the extension starts at 1, and function-divided adds 1 and K3 adds 2; with
        // both it becomes 1 + 1 + 2 = 4.
        QTest::newRow("by nature") << 0 << false << "VNMALL.001";
        QTest::newRow("function-divided") << 0 << true << "VNMALL.002";
        QTest::newRow("K3 by nature") << 1 << false << "VNMALL.003";
        QTest::newRow("K3 function-divided") << 1 << true << "VNMALL.004";
    }
    void templateNames()
    {
        QFETCH(int, k3Mode);
        QFETCH(bool, functionDivided);
        QFETCH(QString, name);
        Root().ParentCompany()->K3Mode = uint8_t(k3Mode);
        Root().IncomeLayout()->SetFunktionsIndelad(functionDivided);
        QTemporaryDir folder;
        QString shown;
        vntest::WhenModal<TSaveTemplateForm>([&](TSaveTemplateForm& form) {
            form.PathEdit->setText(folder.path());
            // Registered inside the outer handler because the message box opens while the save
            // dialog is still running, during the click on the next line.
            vntest::WhenModal<QMessageBox>([&shown](QMessageBox& box) { shown = box.text(); });
            form.SaveButton->click();
        });
        QVERIFY(m_group->Run("DebugSaveTemplateAction"));
        const QString path = QDir(folder.path()).filePath(name);
        QCOMPARE(shown, QStringLiteral("Saved: ") + path);
        // The message alone does not prove a save, so the file itself must exist with content;
        // size() is 0 for a missing file.
        QVERIFY(QFileInfo(path).size() > 0);
    }

    void readOnlyTemplateStays()
    {
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(QStringLiteral("VNMALL.001"));
        QVERIFY(vntest::WriteFileBytes(path, "kept"));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser);
        // These two settings make VNMALL.001 the name to be written, so the save meets the
        // read-only file prepared above.
        Root().ParentCompany()->K3Mode = 0;
        Root().IncomeLayout()->SetFunktionsIndelad(false);
        // Starts as true, so that finding it false afterwards shows that the function reported the
        // failure itself.
        bool saved = true;
        QCOMPARE(SaveLayoutTemplateFile(Root(), folder.path(), saved), path + QStringLiteral(" could not be deleted."));
        QVERIFY(!saved);
        // A refused save must leave the old template intact, not emptied or half written.
        QCOMPARE(vntest::FileBytes(path), QByteArray("kept"));
        // Makes the file writable again so that the temporary folder can be removed, as some
        // platforms refuse to delete a read-only file.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
};

VN_TEST_CLASS(TstVnAcquisitionCommands);
#include "tst_VnAcquisitionCommands.moc"
