/*
 * Starts the program's main window under Qt Test and checks its tool bar, placement, menus, keys,
 * navigation panel, status bar, hints and tab row. A test slot builds an application, acts on the
 * form that application hands out, and reads back widgets or stored settings. The settings outlive
 * an application, which is how one window's state reaches the next one within a slot. For the same
 * reason a slot that changes a stored value should set it back before it ends. The helpers at the
 * top turn menus, bars and tabs into string lists, so that order and grouping are compared in one
 * step.
 */
#include "ShellTesting.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/ui/MRUFileList.h"
#include "clientregister/BureauFlags.h"
#include "framework/DefaultStorageManager.h"
#include "framework/GloClass.h"
#include "framework/QovDocument.h"
#include "framework/SeRoot.h"
#include "framework/ui/ProtoMonitor.h"
#include "shell/VnApp.h"
#include "shell/VnMainForm.h"
#include "shell/VnResourceDataModule.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

class MainFormApp : public TVnApp
{
public:
    MainFormApp() : TVnApp(QStringList{}) {}
    // Teardown runs here, while the object is still a complete MainFormApp; inside a base class
    // destructor virtual calls no longer reach this class.
    ~MainFormApp() override { Teardown(); }
};

// The caller owns the application. Pointers taken from it, such as MainForm(), are good only until
// this unique_ptr is reset or leaves its scope, which also runs Teardown.
std::unique_ptr<MainFormApp> StartMainFormApp()
{
    return TProtoPlatForm::Create<MainFormApp>();
}

// The visible items of a menu or bar: captions, "-" for separators, submenus by title.
QStringList VisibleItems(const QList<QAction*>& items)
{
    QStringList shown;
    for (const QAction* item : items) {
        if (!item->isVisible())
            continue;
        // A separator normally has no text, so it gets a mark of its own; the expected lists can
        // then pin where the groups begin and end.
        shown << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    return shown;
}

// Every visible item of the menu bar, submenus included.
QStringList AllVisibleItems(const QList<QAction*>& items)
{
    QStringList shown;
    for (const QAction* item : items) {
        // Skipping a hidden item also skips its submenu, as the recursion comes after this check:
        // what lies under a hidden menu does not count as visible.
        if (!item->isVisible() || item->isSeparator())
            continue;
        // The title goes in before its submenu's items, so the list reads in the order of the
        // menus, depth first.
        shown << item->text();
        if (item->menu())
            shown << AllVisibleItems(item->menu()->actions());
    }
    return shown;
}

// Names the buttons by object name, which holds the command's name, in the order they have on the
// bar. Separators are dropped, so the grouping is not compared here.
QStringList VisibleButtons(const QToolBar& bar)
{
    QStringList shown;
    for (const QAction* item : bar.actions()) {
        if (item->isVisible() && !item->isSeparator())
            shown << item->objectName();
    }
    return shown;
}

// A group file the program can open, written by the program itself.
void WriteMainFormGroupFile(const QString& path)
{
    RegisterQovDocument();
    // Code and version are set before the application starts, so they are in place when the file
    // is saved.
    GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
    GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
    auto app = StartMainFormApp();
    // The cast is unchecked: it relies on this application's OpenNewRoot giving a TSeRoot.
    auto* root = static_cast<TSeRoot*>(app->OpenNewRoot());
    root->NewQovDocument(2, QStringLiteral("Resultat"));
    // A failing QVERIFY returns from this helper only. The calling slot goes on with the failure
    // recorded, and then meets a missing file at its first copy.
    QVERIFY(TDefaultStorageManager::SaveDocument(root, path));
}

// Replaces the whole stored list of recent files, with keys counted from F0: four files give F0 to
// F3. An empty list just empties the section.
void StoreRecentFiles(const QStringList& files)
{
    TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
    TZOLSettings& settings = TZOLSettings::GetInstance();
    // Erased first, since writing a shorter list would otherwise leave the higher numbered keys of
    // a longer one behind.
    settings.EraseSection(QStringLiteral("Last files2"), false);
    for (int i = 0; i < files.size(); ++i)
        settings.WriteString(QStringLiteral("Last files2"), QStringLiteral("F%1").arg(i), false, files[i]);
}

// A monitor of a form view as the tab row sees it: its form id and page selector.
TProtoMonitor* FormViewDouble(QWidget* dock, const QString& formId, const QStringList& pages, int current)
{
    // The dock is the parent and owns the monitor, so callers must not delete it. The form id
    // travels as a dynamic property and the page selector as a child; the FormViewOf hook in
    // tabRowFollowsFormViews finds both there.
    auto* monitor = new TProtoMonitor(dock);
    monitor->setProperty("formId", formId);
    auto* selector = new QTabBar(monitor);
    for (const QString& page : pages)
        selector->addTab(page);
    // Set after the tabs are added: QTabBar ignores an index it has no tab for.
    selector->setCurrentIndex(current);
    // A child added to a parent that is already visible stays hidden until it is shown itself.
    monitor->show();
    return monitor;
}

QStringList TabCaptions(const QTabBar& tabs)
{
    QStringList captions;
    for (int i = 0; i < tabs.count(); ++i)
        captions << tabs.tabText(i);
    return captions;
}

} // namespace

// Qt Test runs the slots in the order they are declared, so new tests belong after toolBarSize,
// which needs a store without a tool bar size.
class TstVnMainForm : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { vntest::InitShellTestCase(); }
    void cleanupTestCase() { vntest::CleanupShellTestCase(); }
    void init() { vntest::InitShellTestCaseRun(); }

    // First in the class: no size is stored yet.
    void toolBarSize()
    {
        // The limit is inclusive: a width of 1024 gives size 1, one pixel less gives size 0. The
        // 800 pixels below therefore fall to size 0.
        QCOMPARE(TVnMainForm::DefaultToolBarSize(1024), 1);
        QCOMPARE(TVnMainForm::DefaultToolBarSize(1023), 0);
        {
            // The offscreen screen is 800 pixels wide: the small bar.
            auto app = StartMainFormApp();
            QCOMPARE(app->MainForm()->ToolBarSize(), 0);
            QCOMPARE(app->MainForm()->MainToolBar()->height(), 25);
            QCOMPARE(app->MainForm()->MainToolBar()->iconSize(), QSize(16, 16));
        }
        // The window stored its size as it went.
        QCOMPARE(ReadInitAppInteger(QStringLiteral("ToolBarSize"), -1, false), 0);
        // Written between two applications, because the window that has just gone stored its own
        // size.
        WriteInitAppInteger(QStringLiteral("ToolBarSize"), 1, false);
        {
            auto app = StartMainFormApp();
            QToolBar* bar = app->MainForm()->MainToolBar();
            QCOMPARE(bar->height(), 33);
            QCOMPARE(bar->iconSize(), QSize(24, 24));
            // The bar makes the button for an action itself, so it is reached through the action;
            // widgetForAction returns null for an action that is not on the bar.
            QCOMPARE(bar->widgetForAction(VnResourceDataModule().Action(QStringLiteral("NewAction")))->size(),
                     QSize(30, 31));
            // Changed on a live window this time, not through the store before a start.
            app->MainForm()->SetToolBarSize(0);
        }
        // The default of -1 is no size at all, so reading 0 proves that the value was really
        // written.
        QCOMPARE(ReadInitAppInteger(QStringLiteral("ToolBarSize"), -1, false), 0);
        WriteInitAppInteger(QStringLiteral("ToolBarSize"), 7, false);
        {
            // An unknown size leaves the bar as made and is kept as it was.
            auto app = StartMainFormApp();
            QCOMPARE(app->MainForm()->ToolBarSize(), 7);
        }
        QCOMPARE(ReadInitAppInteger(QStringLiteral("ToolBarSize"), -1, false), 7);
        // Set back to 0, otherwise the windows of the later slots would start with the unknown
        // size 7.
        WriteInitAppInteger(QStringLiteral("ToolBarSize"), 0, false);
    }

    // Started as the program starts, the window is built before the settings are read: it opens
    // maximised the first time and as the user left it on later starts.
    void windowPlacementAtStart()
    {
        // The placement a run before this one left, written before any application starts.
        SetInitAppKey(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"));
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        // The stored rectangle is 0 by 0 and Maximised is 1: the window has to open maximised and
        // not take the empty rectangle.
        for (const char* name : {"Left", "Top", "Width", "Height"})
            WriteInitAppInteger(QLatin1String(name), 0, false);
        WriteInitAppInteger(QStringLiteral("Maximised"), 1, false);
        // Dropped so that the application starts with no settings loaded, as a new process does.
        // With the instance kept, a window built too early would still find its values and the
        // check would prove nothing.
        TZOLSettings::FreeInstance();
        {
            auto app = StartMainFormApp();
            TVnMainForm* form = app->MainForm();
            QVERIFY(form->isMaximized());
            // The maximised state is left first, so that the rectangle set next is the window's
            // normal one and the next start is not maximised.
            form->showNormal();
            form->setGeometry(40, 30, 700, 500);
            // Makes sure the window accepted 700 by 500. If its minimum size had enlarged it, the
            // comparison after the restart would be made against the wrong rectangle.
            QCOMPARE(form->size(), QSize(700, 500));
        }
        TZOLSettings::FreeInstance();
        {
            auto app = StartMainFormApp();
            TVnMainForm* form = app->MainForm();
            QVERIFY(!form->isMaximized());
            QCOMPARE(form->geometry(), QRect(40, 30, 700, 500));
        }
    }

    void menusToolBarAndKeys()
    {
        QTemporaryDir dir;
        QStringList files;
        for (int i = 0; i < 4; ++i)
            files << dir.filePath(QStringLiteral("g%1.vtr").arg(i));
        // This starts and ends an application of its own, so it comes before the one under test is
        // created.
        WriteMainFormGroupFile(files[0]);
        for (int i = 1; i < 4; ++i)
            QVERIFY(QFile::copy(files[0], files[i]));
        StoreRecentFiles(files);
        // Drops the action module that earlier slots have used, so that this window's commands do
        // not carry over their state and the list just stored is the one in effect.
        FreeVnResourceDataModule();
        auto app = StartMainFormApp();
        TVnMainForm* form = app->MainForm();
        TVnResourceDataModule& module = VnResourceDataModule();
        // The Update handlers decide which commands are visible and enabled, so they must have run
        // before the menus are read.
        module.UpdateActions();

        // The start page without a document.
        QCOMPARE(form->PageIndex(), 0);
        // The captions keep their ampersands, so a changed access key fails here as well as a
        // changed word.
        QCOMPARE(VisibleItems(form->menuBar()->actions()),
                 (QStringList{"&Arkiv", "&Redigera", "&Vantrol", "&Bilagor", "V&isa", "&Verktyg",
                              QString::fromUtf8("&Hjälp"), "&Debug"}));
        // The display names are asked for instead of typed in, because the folder they come from
        // has a new name on each run.
        QStringList recent;
        for (int i = 0; i < 4; ++i)
            recent << GetMRUFileList().GetDisplayName(i);
        // Without the bureau its list is not offered.
        QCOMPARE(VisibleItems(form->Menu(QStringLiteral("&Arkiv"))->actions()),
                 (QStringList{"&Ny...", QString::fromUtf8("&Öppna..."), QString::fromUtf8("Öppna via förteckningen. . ."),
                              QString::fromUtf8("S&täng / Nollställ"),
                              "-", "&Spara", "S&para som...", "-", QString::fromUtf8("N&ytt räkenskapsår / Ny period..."),
                              "-", "&Import/Uppdatering/Export", "-", QString::fromUtf8("För&handsgranska"),
                              "E&xportera rapport...", "Skriv &ut...", "S&kicka till", "-"}
                  + recent + QStringList{"-", "&Avsluta"}));
        // The commands count from 1 and the stored keys from F0: with four files F3 is the last,
        // so MRUAction4 is shown and MRUAction5 is not.
        QVERIFY(!module.Action(QStringLiteral("MRUAction5"))->isVisible());
        QVERIFY(module.Action(QStringLiteral("MRUAction4"))->isVisible());
        QMenu* import = form->findChild<QMenu*>(QStringLiteral("&Import/Uppdatering/Export"));
        QVERIFY(import);
        // The year-end import with notes is kept hidden by its own update.
        QCOMPARE(VisibleItems(import->actions()),
                 (QStringList{QString::fromUtf8("Importera från &SIE..."),
                              QString::fromUtf8("Importera från &textfil..."), "Importera &undervantrol...", "-",
                              QString::fromUtf8("U&ppdatera vantrolföretag..."), "-",
                              "&Exportera vantroltotal till textfil..."}));
        // The search covers submenus too, so a hidden command may not turn up at any depth. It
        // goes by caption, hence another visible item with the same text would also fail it.
        const QStringList everything = AllVisibleItems(form->menuBar()->actions());
        for (const char* hidden : {"HandleK3Action", "ModuleCreateAction", "ModuleDestroyAction", "ValidationAction",
                                   "RemoveCompanyNotesAction", "ReCreateRowManagerAction",
                                   "NonRestrictedEquityTkFormAction", "TKDirectAction", "StartBasCodeRightAction",
                                   "CompanyGroupTreeCashFlowAction"})
            QVERIFY2(!everything.contains(module.Action(QLatin1String(hidden))->text()), hidden);
        QVERIFY(!everything.contains(QStringLiteral("T&ormelund Klient")));
        // The two are hidden by their own update, wherever they are listed, and still run when asked
        // for by name; the BAS tool's item is the command's own, not a stand-in of the window.
        for (const char* name : {"StartKlientAction", "StartBasCodeRightAction"}) {
            TVnAction* action = module.Action(QLatin1String(name));
            QVERIFY2(!action->isVisible(), name);
            QVERIFY2(action->UpdatedEnabled(), name);
        }
        QVERIFY(form->Menu(QStringLiteral("&Verktyg"))->actions().contains(module.Action(QStringLiteral("StartBasCodeRightAction"))));
        QCOMPARE(form->MenuItemOfTag(99), module.Action(QStringLiteral("CompanyGroupTreeAction")));

        QCOMPARE(VisibleButtons(*form->MainToolBar()),
                 (QStringList{"BrowseBackAction", "BrowseForwardAction", "ToggleNavPanelAction", "NewAction",
                              "OpenAction", "CloseAction", "SaveAction", "PrintAction", "PreviewAction", "CutAction",
                              "CopyAction", "PasteAction", "ShowBasicInfoAction", "ShowTableIncomeRowmanagerAction",
                              "ShowTableBalanceRowManagerAction", "ShowTableCashFlowAction", "PrevPageAction",
                              "NextPageAction", "StartHarvelinAction", "CalculatorAction"}));

        QStringList ran;
        // The recorder replaces the commands' own work: the key for printing, for instance, only
        // adds a name and opens no dialog.
        const auto record = [&ran](TVnAction& sender) { ran << sender.Name(); };
        // No document is open, so these commands could be disabled, and a disabled action does not
        // answer its shortcut. The replaced Update handlers keep them enabled.
        const auto enable = [](TVnAction& sender) { sender.setEnabled(true); };
        for (const char* name : {"NewAction", "CloseAction", "PrintAction", "BrowseBackAction",
                                 "ShowTableIncomeRowmanagerAction"})
            module.SetExecuteHandler(QLatin1String(name) + QStringLiteral("Execute"), record);
        for (const char* name : {"NewActionUpdate", "EnableOnDataPresent", "PrintActionUpdate", "BrowseBackActionUpdate"})
            module.SetUpdateHandler(QLatin1String(name), enable);
        form->activateWindow();
        // Shortcuts are only matched in the active window, so the keys have to wait for it.
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTest::keyClick(form, Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(form, Qt::Key_F4, Qt::ControlModifier);
        QTest::keyClick(form, Qt::Key_F6);
        QTest::keyClick(form, Qt::Key_Left, Qt::AltModifier);
        QTest::keyClick(form, Qt::Key_E, Qt::ControlModifier);
        // One name for each key, in the order pressed: a key that runs nothing, runs twice or runs
        // another command changes the list.
        QCOMPARE(ran, (QStringList{"NewAction", "CloseAction", "PrintAction", "BrowseBackAction",
                                   "ShowTableIncomeRowmanagerAction"}));
        // Ended before the list is emptied, so that nothing the application stores on its way out
        // can bring the names back. Later slots then see no files from a folder that is gone.
        app.reset();
        StoreRecentFiles({});
    }

    void navigationLayout()
    {
        auto app = StartMainFormApp();
        TVnMainForm* form = app->MainForm();
        // The navigation panel is looked at beside the work area, which is page 1; the start page
        // is page 0.
        app->ShowStartPage(false);
        QCOMPARE(form->PageIndex(), 1);
        auto* panel = form->findChild<QWidget*>(QStringLiteral("NavPanel"));
        auto* splitter = form->findChild<QWidget*>(QStringLiteral("Splitter"));
        auto* acq = form->findChild<QWidget*>(QStringLiteral("AcqGroupBox"));
        auto* acqSplitter = form->findChild<QWidget*>(QStringLiteral("AcqSplitter"));
        auto* helpSplitter = form->findChild<QWidget*>(QStringLiteral("AcqHelpSplitter"));
        QVERIFY(form->NavPanelVisible());
        QVERIFY(!panel->isHidden() && !splitter->isHidden());
        // Nothing stored: the acquisition box takes a third of the panel, whatever its height,
        // while the panel has the room for it beside the others.
        for (int height : {700, 600}) {
            form->resize(1000, height);
            // Handling a layout request can post another one for a parent or child. Four rounds
            // let the sizes settle without running the whole event loop.
            for (int pass = 0; pass < 4; ++pass)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // Whole-number division: a panel of 650 pixels would give the box 216.
            QCOMPARE(acq->height(), panel->height() / 3);
        }
        // Lower, the window still takes the height asked for: the acquisition box gives way
        // where the workflow box is down to the least it needs. Before, the third worked out at
        // 600 px was its least and held the window at 569 px.
        form->resize(1000, 500);
        for (int pass = 0; pass < 4; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(form->height(), 500);
        auto* workflow = form->findChild<QWidget*>(QStringLiteral("WorkflowGroupBox"));
        QCOMPARE(workflow->height(), workflow->minimumSizeHint().height());
        QVERIFY(acq->height() < panel->height() / 3);
        QVERIFY(!acqSplitter->isHidden() && !helpSplitter->isHidden());

        // Without the workflow the acquisition box fills the panel and its splitter goes.
        form->SetWorkflowVisible(false);
        // The fallback is true, so this passes only if SetWorkflowVisible has stored false.
        QVERIFY(!TZOLSettings::GetInstance().ReadBool(QStringLiteral("More"), QStringLiteral("ShowWorkflow"), false, true));
        QVERIFY(acqSplitter->isHidden());
        // QWIDGETSIZE_MAX is Qt's value for no limit, so nothing holds the box to a third any
        // longer.
        QCOMPARE(acq->maximumHeight(), QWIDGETSIZE_MAX);
        QCOMPARE(form->findChild<QWidget*>(QStringLiteral("AcqHelpGroupBox"))->height(), 150);

        // All three boxes hidden: no panel and no splitter, whatever "UseNavigator" says.
        form->SetAcqVisible(false);
        form->SetAcqHelpVisible(false);
        // Hiding the boxes must leave the user's own switch alone. That is why showing one box
        // below brings the panel back without a call to SetNavPanelVisible.
        QVERIFY(TZOLSettings::GetInstance().ReadBool(QStringLiteral("Application"), QStringLiteral("UseNavigator"), false,
                                                     true));
        QVERIFY(panel->isHidden());
        QVERIFY(splitter->isHidden());
        form->SetAcqHelpVisible(true);
        QVERIFY(!panel->isHidden());
        QVERIFY(helpSplitter->isHidden());
        // The help box is still on here, so it is this switch alone that hides the panel, and
        // unlike hiding the boxes it is stored.
        form->SetNavPanelVisible(false);
        QVERIFY(panel->isHidden());
        QVERIFY(!TZOLSettings::GetInstance().ReadBool(QStringLiteral("Application"), QStringLiteral("UseNavigator"),
                                                      false, true));
        // A new window takes the stored switches.
        app.reset();
        // The assignment alone would build the new application while the old one still exists, as
        // the right side is evaluated first; hence the reset before it.
        app = StartMainFormApp();
        QVERIFY(!app->MainForm()->NavPanelVisible());
        QVERIFY(!app->MainForm()->WorkflowVisible());
        QVERIFY(app->MainForm()->AcqHelpVisible());
        // Turns the switches back on for the slots that follow; the help box is on already.
        app->MainForm()->SetNavPanelVisible(true);
        app->MainForm()->SetWorkflowVisible(true);
        app->MainForm()->SetAcqVisible(true);
    }

    void statusPanels()
    {
        auto app = StartMainFormApp();
        TVnMainForm* form = app->MainForm();
        // Each width adds a panel after panel 0, so two widths make three. Panel 0 takes what is
        // left: at 500 pixels 500 - 120 - 80 = 300, and panel 2 begins at 300 + 120 = 420.
        form->SetStatusPanels(QStringLiteral("Klar"), {120, 80});
        QCOMPARE(form->StatusPanelCount(), 3);
        QCOMPARE(form->StatusPanel(0)->text(), QStringLiteral("Klar"));
        QWidget* bar = form->StatusBarWidget();
        bar->resize(500, bar->height());
        QCOMPARE(form->StatusPanel(0)->width(), 300);
        QCOMPARE(form->StatusPanel(2)->x(), 420);
        bar->resize(150, bar->height());
        // 150 - 200 would be -50; the width stops at 0.
        QCOMPARE(form->StatusPanel(0)->width(), 0);
        // A first width of 0: panel 0 only.
        form->SetStatusPanels(QStringLiteral("Klar"), {0, 80});
        QCOMPARE(form->StatusPanelCount(), 1);
        // One width gives the window a panel 1 again, which the checks below read.
        form->SetStatusPanels(QStringLiteral("Klar"), {100});

        bool connected = false;
        BureauFlagManager().OnGetConnected = [&connected](bool& value) { value = connected; };
        int kind = 0;
        form->ConnectionKind = [&kind] { return kind; };
        // The text is worked out during UpdateActiveDocumentStatus, so each reading asks for an
        // update first; null stands for no active document.
        const auto panel1 = [form] {
            form->UpdateActiveDocumentStatus(nullptr);
            return form->StatusPanel(1)->text();
        };
        QCOMPARE(panel1(), QString());
        kind = 1;
        QCOMPARE(panel1(), QStringLiteral("Nettverk"));
        kind = 2;
        QCOMPARE(panel1(), QStringLiteral("Lokalt"));
        // The kind is still 2 here, so the bureau connection takes precedence over it.
        connected = true;
        QCOMPARE(panel1(), QString::fromUtf8("Koblet til Tolmå"));
        // A group document stored locally while the bureau server is connected.
        TProtoRoot* root = app->OpenNewRoot();
        app->SetCurrentRoot(root->RootId());
        QCOMPARE(panel1(), QStringLiteral("Lokal fil"));
        connected = false;
        QCOMPARE(panel1(), QStringLiteral("Lokal fil"));
        // The lambda refers to a local variable of this slot, so it must not stay in the manager
        // after the slot ends.
        BureauFlagManager().OnGetConnected = nullptr;
    }

    void hints_data()
    {
        // In the repository row everything up to and including "Vantrel\" is cut off. The folder
        // name alone is not enough for that: the third row has it too and is shown whole.
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("shown");
        QTest::newRow("bureau repository") << "X:\\Bureau document repository\\Vantrel\\Client\\a.vtr"
                                           << "Client\\a.vtr";
        QTest::newRow("ordinary hint") << "Spara" << "Spara";
        QTest::newRow("Vantrel outside the repository") << "C:\\Vantrel\\a.vtr" << "C:\\Vantrel\\a.vtr";
        QTest::newRow("empty: the status text") << "" << "Klar";
    }
    void hints()
    {
        QFETCH(QString, hint);
        auto app = StartMainFormApp();
        TVnMainForm* form = app->MainForm();
        form->SetStatusText(QStringLiteral("Klar"));
        // Qt sends this event when the mouse is over an action. sendEvent delivers it at once and
        // does not take ownership, so it can live on the stack.
        QStatusTipEvent tip(hint);
        QApplication::sendEvent(form, &tip);
        QTEST(form->StatusPanel(0)->text(), "shown");
    }

    void tabRowFollowsFormViews()
    {
        auto app = StartMainFormApp();
        TVnMainForm* form = app->MainForm();
        app->ShowStartPage(false);
        // The window asks this hook what a monitor is. A monitor without the property gives an
        // empty id, and with it a null selector and the answer false.
        form->FormViewOf = [](QWidget* monitor, QString& formId, QTabBar*& selector) {
            formId = monitor->property("formId").toString();
            selector = formId.isEmpty() ? nullptr : monitor->findChild<QTabBar*>();
            return !formId.isEmpty();
        };
        QWidget* dock = form->DockHost();
        // The second page is the current one, so a row that merely starts on its first tab would
        // not pass.
        TProtoMonitor* first = FormViewDouble(dock, QStringLiteral("F1"), {"Side 1", "Side 2"}, 1);
        form->UpdateActiveDocumentStatus(nullptr);
        QCOMPARE(TabCaptions(*form->DockTabs()), (QStringList{"Side 1", "Side 2"}));
        QCOMPARE(form->DockTabs()->currentIndex(), 1);
        form->UpdateHeader();
        QCOMPARE(form->DockBorder(), 0);
        // Choosing a tab turns the view's page selector.
        form->DockTabs()->setCurrentIndex(0);
        QCOMPARE(first->findChild<QTabBar*>()->currentIndex(), 0);

        // Another view of the same form keeps the row; another form rebuilds it.
        FormViewDouble(dock, QStringLiteral("F1"), {"Annen"}, 0);
        form->UpdateActiveDocumentStatus(nullptr);
        // The second view has a page "Annen" that does not appear: the row is keyed by form id,
        // not by the view.
        QCOMPARE(TabCaptions(*form->DockTabs()), (QStringList{"Side 1", "Side 2"}));
        FormViewDouble(dock, QStringLiteral("F2"), {"A", "B", "C"}, 2);
        form->UpdateActiveDocumentStatus(nullptr);
        QCOMPARE(TabCaptions(*form->DockTabs()), (QStringList{"A", "B", "C"}));
        QCOMPARE(form->DockTabs()->currentIndex(), 2);
        // A view that is no form view clears the row.
        auto* plain = new TProtoMonitor(dock);
        plain->show();
        form->UpdateActiveDocumentStatus(nullptr);
        QCOMPARE(form->DockTabs()->count(), 0);
        // Without tabs the border is 4 pixels, against 0 while the row has some.
        QCOMPARE(form->DockBorder(), 4);
    }
};

VN_TEST_CLASS(TstVnMainForm);
#include "tst_VnMainForm.moc"
