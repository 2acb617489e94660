/*
 * Tests the application's actions: the properties they are created with, the handlers bound to
 * them by name, and the queue that runs them from the idle event. The tests share the module
 * returned by VnResourceDataModule(), and those that need a main form, a current root or the
 * status refresh first build and initialise a StatusCountingApp. Actions enter the queue through
 * QueueAction, QueueShowForm or the commands under test. IdlePass then plays the part of the event
 * loop, so a test decides exactly when the next entry is taken. Handlers write what they saw into
 * local variables, which are checked between passes.
 */
#include "common/DialogTesting.h"
#include "ShellTesting.h"
#include "framework/GloClass.h"
#include "framework/PlatForm.h"
#include "framework/ProtoRoot.h"
#include "framework/ui/WindowManager.h"
#include "group/AcquisitionModule.h"
#include "group/GroupUtils.h"
#include "group/VnGlo.h"
#include "group/VnRoot.h"
#include "import/ui/ImportCompanies.h"
#include "shell/VnActionHandlers.h"
#include "shell/VnApp.h"
#include "shell/VnMainForm.h"
#include "shell/VnResourceDataModule.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace {

// Counts the status updates that end the idle passes.
class StatusCountingApp : public TVnApp
{
public:
    // The empty argument list keeps the test runner's own command line away from the application.
    StatusCountingApp() : TVnApp(QStringList{}) {}
    // Teardown is called here and not left to the base destructor, because by then virtual calls
    // would no longer reach the override below.
    ~StatusCountingApp() override { Teardown(); }
    // Counts and then forwards, so the real status refresh still happens and its effects on the
    // main form can be checked too.
    void UpdateActiveDocumentStatus(TProtoGroup* document) override
    {
        ++statusUpdates;
        TVnApp::UpdateActiveDocumentStatus(document);
    }
    // Starts at 0 with the app object, so expected values count from the start of the test that
    // built it.
    int statusUpdates = 0;
};

// One idle pass; answers the pass's Done flag.
bool IdlePass(TVnResourceDataModule& module)
{
    // Done goes in as true because a pass only ever has to clear it. A false answer means entries
    // are still waiting; true means the queue ran empty or the pass left the flag alone, as it
    // does during a modal dialog.
    bool done = true;
    module.ApplicationEventsIdle(done);
    return done;
}

} // namespace

// Qt Test runs the private slots as test functions, apart from the fixture slots and those ending
// in _data, which only supply rows.
class TstVnResourceDataModule : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { vntest::InitShellTestCase(); }
    void cleanupTestCase() { vntest::CleanupShellTestCase(); }
    // Runs before every test function, and for actionTable before every row, whereas initTestCase
    // runs once for the whole class.
    void init() { vntest::InitShellTestCaseRun(); }

    // Qt pairs this with actionTable by the _data suffix. Values must be streamed in the order and
    // with the types of the columns declared first, so a new column means a new value in every
    // row.
    void actionTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("shortcuts");
        QTest::addColumn<int>("image");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("visible");
        // A typed empty list, since the shortcuts column accepts nothing but a QStringList.
        const QStringList none;
        QTest::newRow("navigation panel") << "ToggleNavPanelAction" << "&Visa" << "Navigasjonspanel" << none << 22
                                          << "Vis eller skjul hele det venstre panelet" << 0 << true;
        QTest::newRow("income table") << "ShowTableIncomeRowmanagerAction" << "&Vantrol"
                                      << QString::fromUtf8("Van&troltablå resultaträkning") << QStringList{"Ctrl+E"}
                                      << 31 << QString::fromUtf8("Vantroltablå resultaträkning") << 0 << true;
        // The order of the two keys counts: the lists are compared element by element, and the
        // first is the one QAction::shortcut() answers.
        QTest::newRow("two shortcuts, hidden at creation")
            << "ModuleCreateAction" << "&Vantrol" << QString::fromUtf8("N&ytt förvärv/avyttring...")
            << QStringList{"Ctrl+A", "Ctrl+Ins"} << 25 << QString::fromUtf8("Nytt förvärv/avyttring") << 0 << false;
        QTest::newRow("K3 switch hidden") << "HandleK3Action" << "&Vantrol"
                                          << QString::fromUtf8("Byt befintligt uppdrag till vantrolredovisning enligt K3...")
                                          << none << -1 << "" << 0 << false;
        // Shown only for an entry of the recent files, of which there are none.
        QTest::newRow("recent file 5") << "MRUAction5" << "MRU" << "MRUAction5" << none << -1 << "" << 5 << false;
        QTest::newRow("file list") << "FileListAction" << "Arkiv" << QString::fromUtf8("Öppna via förteckningen. . .")
                                   << none << 1 << "" << 1 << true;
        QTest::newRow("close") << "CloseAction" << "Arkiv" << QString::fromUtf8("S&täng / Nollställ")
                               << QStringList{"Ctrl+F4"} << 39 << QString::fromUtf8("Stäng nuvarande vantrolprojekt") << 0
                               << true;
        QTest::newRow("exit") << "ExitAction" << "Arkiv" << "&Avsluta" << QStringList{"Alt+F4"} << -1
                              << "Stäng aktuellt projekt och avsluta programmet" << 0 << true;
        QTest::newRow("print") << "PrintAction" << "Toolbar" << "Utskrift" << QStringList{"F6"} << 3 << "Skriv ut" << 0
                               << true;
        QTest::newRow("SIE import") << "ImportSIEAction" << "&Import/Uppdatering/Export"
                                    << QString::fromUtf8("Importera från &SIE...") << none << -1
                                    << QString::fromUtf8("Importera data från SIE-fil") << 0 << true;
        QTest::newRow("BAS stored hidden") << "StartBasCodeRightAction" << "&Verktyg" << "&BAS Selvarn" << none << 37
                                           << "" << 0 << false;
        // The caption ends in a blank on purpose; the comparison is exact, so trimming captions
        // when the actions are made would fail this row.
        QTest::newRow("trailing blank kept") << "ChangeStatusBureauAction" << "&Verktyg"
                                             << QString::fromUtf8("Ändra status i Tormelund Tolmå ") << none << 40 << ""
                                             << 0 << false;
        // Stored visible, hidden by its own update.
        QTest::newRow("client") << "StartKlientAction" << "&Tormelund Klient" << "&Starta Tormelund Klient" << none
                                << 38 << "Starta Tormelund Klient" << 0 << false;
        QTest::newRow("back") << "BrowseBackAction" << "&Redigera" << QString::fromUtf8("&Bakåt")
                              << QStringList{"Alt+Left"} << 15 << QString::fromUtf8("Bakåt") << 0 << true;
        QTest::newRow("restore calculation") << "RestoreCalculationAction" << "&Redigera"
                                             << QString::fromUtf8("Å&terställ beräkning")
                                             << QStringList{"Ctrl+Shift+T"} << -1 << "" << 0 << true;
        QTest::newRow("invisible list") << "ShowOrHideOutlookBarAction" << "Osynliga" << "ShowOrHideOutlookBarAction"
                                        << none << -1 << "" << 0 << true;
        QTest::newRow("field numbers") << "DebugShowFieldNumbersAction" << "&Debug" << QString::fromUtf8("&Visa fältnummer")
                                       << QStringList{"Ctrl+F"} << -1 << "" << 0 << true;
        QTest::newRow("send PDF") << "PostPDFAction" << "Ski&cka till" << "E-postmottagare (PDF)..." << none << -1 << ""
                                  << 0 << true;
        QTest::newRow("equity form") << "EquityTkFormAction" << "&Bilagor" << "&Eget kapital i vantrolen" << none << -1
                                     << "" << 1 << true;
        QTest::newRow("non-restricted equity hidden")
            << "NonRestrictedEquityTkFormAction" << "&Bilagor"
            << QString::fromUtf8("Potentiellt utdelningsbart kapital &i vantrolen") << none << -1 << "" << 1 << false;
        QTest::newRow("surplus values") << "ShowSumVardeTkFormAction" << "&Bilagor"
                                        << QString::fromUtf8("Sammanställning över-/&undervärden") << none << -1 << ""
                                        << 1 << true;
        QTest::newRow("Norwegian help") << "NoHjelpSendTilSupportAction" << "Norsk hjelp"
                                        << QString::fromUtf8("Send til brukerstøtte") << none << -1 << "" << 0 << true;
    }
    void actionTable()
    {
        QFETCH(QString, name);
        TVnAction* action = VnResourceDataModule().Action(name);
        // A failed QVERIFY returns from the test function, so a misspelt name ends this row before
        // the pointer is used.
        QVERIFY(action);
        QTEST(action->Category(), "category");
        QTEST(action->text(), "caption");
        QStringList keys;
        // PortableText gives the same spelling on every platform and in every language, such as
        // "Ctrl+Ins", which is what the rows hold.
        for (const QKeySequence& key : action->shortcuts())
            keys << key.toString(QKeySequence::PortableText);
        QTEST(keys, "shortcuts");
        QTEST(action->ImageIndex(), "image");
        QTEST(action->Hint(), "hint");
        QTEST(action->Tag(), "tag");
        // Reads the action's own visibility flag, so no menu or toolbar has to be on screen.
        QTEST(action->isVisible(), "visible");
    }

    // Covers what the table has no columns for: the derived action types with their extra fields,
    // the checkable flag, the modal list and the grouping into categories.
    void actionKinds()
    {
        TVnResourceDataModule& module = VnResourceDataModule();
        auto* news = module.ActionAs<TTkExtraStringAction>(QStringLiteral("HelpNewsAction"));
        QVERIFY(news);
        QCOMPARE(news->ExtraString(), QStringLiteral("News"));
        QCOMPARE(module.ActionAs<TTkExtraStringAction>(QStringLiteral("HelpWordFlowAction"))->ExtraString(),
                 QStringLiteral("Arbetsg_ng"));
        auto* welcome = module.ActionAs<TTkFormAction>(QStringLiteral("WelcomeTkFormAction"));
        QVERIFY(welcome);
        QCOMPARE(welcome->FormID(), QStringLiteral("WELCOME"));
        QCOMPARE(welcome->Instance(), 1);
        QVERIFY(module.Action(QStringLiteral("ToggleAcqAction"))->isCheckable());
        QVERIFY(!module.Action(QStringLiteral("ToggleNavPanelAction"))->isCheckable());
        // The modal twins: same captions and keys as their main-list actions.
        QCOMPARE(module.ModalActionList().size(), 11);
        QCOMPARE(module.ModalAction(QStringLiteral("CopyModalAction"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
        QCOMPARE(module.ModalAction(QStringLiteral("AllNotesModelAction"))->text(),
                 QString::fromUtf8("&Alla fältanteckningar..."));
        // Ctrl+F also belongs to DebugShowFieldNumbersAction in the main list; the key can appear
        // twice because the modal actions are kept in a list of their own.
        QCOMPARE(module.ModalAction(QStringLiteral("Action1"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
        // Every category with the number of its actions, in the order of the list.
        QStringList categories;
        // Runs parallel to categories: the entry at an index counts the actions of the category at
        // the same index.
        QList<int> counts;
        for (const TVnAction* action : module.ActionList()) {
            // A new entry starts whenever the category differs from the previous action's, so a
            // category split into two runs would be listed twice and fail the comparison. The
            // isEmpty test comes first because last() must not be called on an empty list.
            if (categories.isEmpty() || categories.last() != action->Category()) {
                categories << action->Category();
                counts << 0;
            }
            ++counts.last();
        }
        QCOMPARE(categories,
                 (QStringList{"&Visa", "&Vantrol", "MRU", "Arkiv", "Toolbar", "&Import/Uppdatering/Export", "&Verktyg",
                              "&Tormelund Klient", QString::fromUtf8("&Hjälp"), "&Redigera", "Osynliga", "&Debug",
                              "Ski&cka till", "&Bilagor", "Norsk hjelp"}));
        // The counts add up to 119 actions. Adding, removing or regrouping one means changing the
        // matching number here, for instance 17 to 18 for a new action under "&Vantrol".
        QCOMPARE(counts, (QList<int>{4, 17, 9, 12, 1, 6, 12, 1, 9, 16, 3, 12, 3, 7, 7}));
    }

    // Handlers are bound by handler name, not by action name, so one Execute handler can serve
    // several actions while their Update handlers stay separate.
    void handlersAttachByName()
    {
        TVnResourceDataModule& module = VnResourceDataModule();
        TVnAction* save = module.Action(QStringLiteral("SaveAction"));
        TVnAction* saveAs = module.Action(QStringLiteral("SaveAsAction"));
        // No Execute handler: disabled, whatever the Update says.
        module.SetExecuteHandler(QStringLiteral("SaveActionExecute"), nullptr);
        module.SetUpdateHandler(QStringLiteral("SaveAsActionUpdate"), nullptr);
        // This Update always enables, so the checks that follow show that a missing Execute
        // handler outranks it.
        module.SetUpdateHandler(QStringLiteral("SaveActionUpdate"), [](TVnAction& a) { a.setEnabled(true); });
        QVERIFY(!save->isEnabled());
        // Execute answers whether the action ran; here it must refuse.
        QVERIFY(!save->Execute());
        QStringList ran;
        // The result is the number of actions bound to that name: SaveAction and SaveAsAction
        // share this Execute handler, hence 2.
        QCOMPARE(module.SetExecuteHandler(QStringLiteral("SaveActionExecute"),
                                          [&ran](TVnAction& sender) { ran << sender.Name(); }),
                 2);
        // No Update call stands between the binding and this check, so binding a handler has to
        // bring the enabled state up to date itself.
        QVERIFY(save->isEnabled());
        // SaveAs has its own Update handler, still unset: enabled by its Execute handler alone.
        QVERIFY(saveAs->isEnabled());
        // trigger() takes Qt's own route, as a menu click would, and does nothing on a disabled
        // action. The shared handler tells the two apart by the sender's name.
        save->trigger();
        saveAs->trigger();
        QCOMPARE(ran, (QStringList{"SaveAction", "SaveAsAction"}));
        // The Update runs before each Execute and can refuse it.
        module.SetUpdateHandler(QStringLiteral("SaveAsActionUpdate"), [](TVnAction& a) { a.setEnabled(false); });
        QVERIFY(!saveAs->Execute());
        // Still the two entries from the triggers above: the refused Execute never reached the
        // handler.
        QCOMPARE(ran.size(), 2);
        // An unknown handler name is no error; it simply binds to 0 actions.
        QCOMPARE(module.SetExecuteHandler(QStringLiteral("NoSuchHandler"), [](TVnAction&) {}), 0);
    }

    void queueRunsOnePerPassInOrder()
    {
        StatusCountingApp app;
        QVERIFY(app.Initialize());
        TVnResourceDataModule& module = VnResourceDataModule();
        QStringList ran;
        // Captures the list by reference, so the copies stored under the different handler names
        // all write to the same list, in running order.
        const auto record = [&ran](TVnAction& sender) { ran << sender.Name(); };
        module.SetExecuteHandler(QStringLiteral("ShowCompanyListActionExecute"), record);
        module.SetExecuteHandler(QStringLiteral("CalculatorActionExecute"), record);
        module.SetExecuteHandler(QStringLiteral("ShowSettingsActionExecute"), record);
        // Replaces an Update handler bound under a shared name. Without a document open the queued
        // actions could otherwise come out disabled and be dropped instead of run.
        module.SetUpdateHandler(QStringLiteral("EnableOnDataPresent"), [](TVnAction& a) { a.setEnabled(true); });
        for (int i = 0; i < 3; ++i)
            module.QueueAction(QStringLiteral("ShowCompanyListAction"));
        // The queue now holds four entries. The three equal ones are not merged, so four passes
        // are needed to empty it.
        module.QueueAction(QStringLiteral("CalculatorAction"));
        // One entry ran and three remain, so Done comes back false and asks for another pass.
        QVERIFY(!IdlePass(module));
        QCOMPARE(ran, QStringList{"ShowCompanyListAction"});
        QVERIFY(!IdlePass(module));
        QVERIFY(!IdlePass(module));
        QCOMPARE(ran.size(), 3);
        // Passes that leave entries waiting skip the status refresh, so three passes have added
        // nothing.
        QCOMPARE(app.statusUpdates, 0);
        // The last one empties the queue: the pass ends done and refreshes the status once.
        QVERIFY(IdlePass(module));
        QCOMPARE(ran, (QStringList{"ShowCompanyListAction", "ShowCompanyListAction", "ShowCompanyListAction",
                                   "CalculatorAction"}));
        QCOMPARE(app.statusUpdates, 1);
        // A Done flag already false stays false.
        bool done = false;
        // Called directly because IdlePass always starts from true.
        module.ApplicationEventsIdle(done);
        QVERIFY(!done);
        // The queue was empty in this pass as well, yet the count stays at 1: the refresh also
        // depends on the flag the pass was given.
        QCOMPARE(app.statusUpdates, 1);
    }

    // An entry that turns out to be disabled when its turn comes is removed without running, and
    // is not kept for a later pass.
    void disabledActionIsDropped()
    {
        StatusCountingApp app;
        QVERIFY(app.Initialize());
        TVnResourceDataModule& module = VnResourceDataModule();
        QStringList ran;
        bool calculatorEnabled = true;
        module.SetExecuteHandler(QStringLiteral("CalculatorActionExecute"), [&ran](TVnAction& s) { ran << s.Name(); });
        module.SetExecuteHandler(QStringLiteral("ShowSettingsActionExecute"), [&ran](TVnAction& s) { ran << s.Name(); });
        TVnAction* calculator = module.Action(QStringLiteral("CalculatorAction"));
        // Set on this one action instead of by handler name. The flag is read through the
        // reference at each update, so the test can change the answer later.
        calculator->SetOnUpdate([&calculatorEnabled](TVnAction& a) { a.setEnabled(calculatorEnabled); });
        module.QueueAction(calculator);
        module.QueueAction(QStringLiteral("ShowSettingsAction"));
        // Changed only after queueing, which shows that the state that counts is the one at the
        // time of the pass.
        calculatorEnabled = false;
        // Dropping the entry uses up the pass: ShowSettingsAction does not run in its place, and
        // Done is false because it still waits.
        QVERIFY(!IdlePass(module));
        QVERIFY(ran.isEmpty());
        QCOMPARE(module.PendingCount(), 1);
        QVERIFY(IdlePass(module));
        QCOMPARE(ran, QStringList{"ShowSettingsAction"});
    }

    void nothingRunsWhileModalDialog()
    {
        StatusCountingApp app;
        QVERIFY(app.Initialize());
        TVnResourceDataModule& module = VnResourceDataModule();
        int ran = 0;
        module.SetExecuteHandler(QStringLiteral("CalculatorActionExecute"), [&ran](TVnAction&) { ++ran; });
        module.QueueAction(QStringLiteral("CalculatorAction"));
        // Starts false so that the test also fails if the callback never ran.
        bool doneInDialog = false;
        // Has to be arranged before exec(), which blocks until the dialog closes; the callback is
        // also what closes it.
        vntest::WhenModal<QDialog>([&](QDialog& dialog) {
            // Only stored here and checked after exec(): a failing QVERIFY inside the lambda would
            // return before accept() and leave the dialog open.
            doneInDialog = IdlePass(module);
            dialog.accept();
        });
        QDialog dialog(app.MainForm());
        dialog.exec();
        // The pass during the dialog left Done alone and ran nothing.
        QVERIFY(doneInDialog);
        QCOMPARE(ran, 0);
        QCOMPARE(app.statusUpdates, 0);
        // The entry queued before the dialog was kept, and runs in the first pass after it closes.
        QVERIFY(IdlePass(module));
        QCOMPARE(ran, 1);
    }

    void emptyQueueRefreshesCaptionAndStatus()
    {
        StatusCountingApp app;
        QVERIFY(app.Initialize());
        TVnResourceDataModule& module = VnResourceDataModule();
        // A marker text that the idle pass must overwrite; without it the last check could pass on
        // a caption set earlier.
        app.MainForm()->SetStatusText(QStringLiteral("old"));
        for (int pass = 1; pass <= 3; ++pass) {
            QVERIFY(IdlePass(module));
            // With nothing queued, every pass refreshes once, so after pass 3 the count is 3.
            QCOMPARE(app.statusUpdates, pass);
        }
        QCOMPARE(app.MainForm()->StatusPanel(0)->text(), GetGroupCaption());
    }

    // A refresh asked of the acquisition module is served once, at the next idle pass, by the
    // current group's module telling its observers (the overview) to rebuild.
    void idlePassRefreshesTheAcquisitionOverview()
    {
        // Records event numbers only; the group and the extra value are ignored.
        struct Observer : IGroupNotification
        {
            void Notify(TProtoGroup*, int event, std::intptr_t) override { events << event; }
            QList<int> events;
        } overview;
        // Built after the observer and therefore destroyed before it, so the observer outlives the
        // app even when a failed check returns early and skips RemoveObserver.
        StatusCountingApp app;
        QVERIFY(app.Initialize());
        TVnResourceDataModule& module = VnResourceDataModule();
        auto* root = dynamic_cast<TVnRoot*>(app.OpenNewRoot());
        QVERIFY(root);
        // The refresh goes to the current group's module, so the root being observed has to be the
        // current one.
        app.SetCurrentRoot(root->RootId());
        root->GetAcquisitionModule()->AddObserver(&overview, QStringLiteral("overview"));
        // A pass without a request must not notify, which makes the single event further down
        // attributable to the flag.
        QVERIFY(IdlePass(module));
        QVERIFY(overview.events.isEmpty());
        // The request is a plain flag, so asking twice before a pass still gives one notification.
        GetVnGlo().RefreshAcquisition = true;
        GetVnGlo().RefreshAcquisition = true;
        QVERIFY(IdlePass(module));
        // By this second pass the flag has been cleared, so no further event is added.
        QVERIFY(IdlePass(module));
        QCOMPARE(overview.events, QList<int>{1});
        QVERIFY(!GetVnGlo().RefreshAcquisition);
        root->GetAcquisitionModule()->RemoveObserver(&overview);
    }

    void queuedFormActionIsFreedAfterItRan()
    {
        StatusCountingApp app;
        QVERIFY(app.Initialize());
        TVnResourceDataModule& module = VnResourceDataModule();
        // A QPointer turns null when its object is destroyed, which lets the test see the release
        // without touching freed memory.
        QPointer<TTkFormAction> shown;
        QString page;
        int instance = 0;
        module.SetShowFormHandler([&](TTkFormAction& sender, int shownInstance) {
            shown = &sender;
            // Page and instance are copied inside the handler because the action is gone by the
            // time they are checked.
            page = sender.FormID();
            instance = shownInstance;
        });
        module.QueueShowForm(QStringLiteral("B10-3-A-VERY-LONG-PAGE-NAME"), 4);
        QVERIFY(IdlePass(module));
        // The page name is cut on its way through the queue: 27 characters went in and the first
        // 22 came out.
        QCOMPARE(page, QStringLiteral("B10-3-A-VERY-LONG-PAGE"));
        QCOMPARE(instance, 4);
        // The module owns the action made by QueueShowForm and has released it by the time the
        // pass returns, so a handler must not keep the pointer.
        QVERIFY(shown.isNull());
    }

    void formActionAssignAndShow()
    {
        TVnResourceDataModule& module = VnResourceDataModule();
        TTkFormAction* made = module.CreateFormAction(QStringLiteral("KOMPKF"), 2, QStringLiteral("Kassaflöde"));
        // Tags number the created form actions from 0 in order of creation, so the next one gets
        // 1.
        QCOMPARE(made->Tag(), 0);
        TTkFormAction* other = module.CreateFormAction(QStringLiteral("VARDE"), 3, QStringLiteral("Värde"));
        QCOMPARE(other->Tag(), 1);
        QList<int> shows;
        made->SetPage(5);
        made->SetParentMultiple(7);
        made->OnShowForm = [&shows](TTkFormAction&, int instance) { shows << instance; };
        TTkFormAction copy(QStringLiteral("Copy"), nullptr);
        // The object called on is the source and the argument receives the values.
        made->AssignTo(copy);
        QCOMPARE(copy.FormID(), QStringLiteral("KOMPKF"));
        QCOMPARE(copy.Instance(), 2);
        QCOMPARE(copy.Page(), 5);
        QCOMPARE(copy.ParentMultiple(), 7);
        QCOMPARE(copy.text(), made->text());
        // The handler was set on the original only, so it must have been copied along. The 9
        // passed here is what it receives, not the stored instance 2.
        copy.ShowForm(9);
        QCOMPARE(shows, QList<int>{9});
    }

    void importCommandsAndTheirShell()
    {
        StatusCountingApp app;
        QVERIFY(app.Initialize());
        TVnResourceDataModule& module = VnResourceDataModule();
        TVnAction* text = module.Action(QStringLiteral("ImportTextAction"));
        TVnAction* sie = module.Action(QStringLiteral("ImportSIEAction"));
        // Update is called by hand because the enabled state follows the application's situation,
        // which has changed since the actions were made.
        text->Update();
        sie->Update();
        // With no document open the text import is refused while the SIE import stays available.
        QVERIFY(!text->isEnabled());
        QVERIFY(sie->isEnabled());

        TProtoRoot* root = app.OpenNewRoot();
        app.SetCurrentRoot(root->RootId());
        // The text import is checked with a current root and the start page left, the state in
        // which a user works on a document.
        app.ShowStartPage(false);
        text->Update();
        QVERIFY(text->isEnabled());
        // The shell is the set of commands that the company import uses to reach the main form and
        // the queue; here they are called without the import itself.
        const TImportCompaniesShell shell = ImportCompaniesShell(module);
        shell.RefreshPeriodNotice();
        QCOMPARE(app.MainForm()->findChild<QLabel*>(QStringLiteral("PeriodNotice"))->text(), GetGroupPeriodText());
        QStringList ran;
        module.SetExecuteHandler(QStringLiteral("ShowCompanyListActionExecute"), [&ran](TVnAction& s) { ran << s.Name(); });
        // Only queues the action; the handler runs in the idle pass below and not inside this
        // call.
        shell.QueueShowCompanyList();
        QCOMPARE(module.PendingCount(), 1);
        QVERIFY(IdlePass(module));
        QCOMPARE(ran, QStringList{"ShowCompanyListAction"});
        // Switching the navigation panel with a document queues the navigation bar's action.
        app.MainForm()->SetNavPanelVisible(false);
        QCOMPARE(module.PendingCount(), 1);
        app.MainForm()->SetNavPanelVisible(true);
        // Hiding and showing again leaves two entries, since a second switch does not replace the
        // first.
        QCOMPARE(module.PendingCount(), 2);

        shell.CloseAllAndShowStartPage();
        QVERIFY(!app.CurrentRoot());
        // Page 0 is the start page, and closing has to drop the current root as well as switch the
        // page.
        QCOMPARE(app.MainForm()->PageIndex(), 0);
    }

    void copyKeyGoesToModalTwinInModalMonitor()
    {
        StatusCountingApp app;
        QVERIFY(app.Initialize());
        TVnResourceDataModule& module = VnResourceDataModule();
        QStringList ran;
        // Bound once, yet it serves both CopyAction and its modal twin; the sender's name shows
        // which of them took the key.
        module.SetExecuteHandler(QStringLiteral("CopyActionExecute"), [&ran](TVnAction& s) { ran << s.Name(); });
        // Copy serves the active view's kind; here every kind.
        module.SetUpdateHandler(QStringLiteral("CopyActionUpdate"), [](TVnAction& s) { s.setEnabled(true); });
        bool modalMonitor = true;
        // Asked again at each key press, so changing the flag while the dialog is open takes
        // effect at once.
        module.ModalMonitorRunning = [&modalMonitor] { return modalMonitor; };
        vntest::WhenModal<QDialog>([&](QDialog& dialog) {
            QTest::keyClick(&dialog, Qt::Key_C, Qt::ControlModifier);
            // No modal monitor: a plain dialog keeps its keys.
            modalMonitor = false;
            QTest::keyClick(&dialog, Qt::Key_C, Qt::ControlModifier);
            dialog.accept();
        });
        {
            QDialog dialog(app.MainForm());
            dialog.exec();
        }
        // Two presses but one entry: the second came after the monitor flag was cleared.
        QCOMPARE(ran, QStringList{"CopyModalAction"});
        QWidget* main = app.MainForm();
        main->activateWindow();
        // A window's shortcuts fire only while it is active, and activation can arrive late, so
        // the key must not be sent before this wait succeeds.
        QVERIFY(QTest::qWaitForWindowActive(main));
        QTest::keyClick(main, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(ran, (QStringList{"CopyModalAction", "CopyAction"}));
    }
};

// The moc output is included right after this because a Q_OBJECT class defined in a .cpp file
// needs its generated code in the same translation unit.
VN_TEST_CLASS(TstVnResourceDataModule);
#include "tst_VnResourceDataModule.moc"
