/*
 * Drives the debug window through a running application object, once by its menu command and once
 * by starting in debug mode. The first test opens a group, triggers the command and reads the
 * window's tree; the second swaps the global installation data before the application is created
 * and expects a hidden window. Both end by destroying the application and checking that
 * DebugWindow() is null again. The installation data is shared by the tests, so cleanup puts the
 * plain one back after each.
 */
#include "FixtureProgramFolder.h"
#include "ShellTesting.h"
#include "common/TestSupport.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoModelManager/ui/DebugWindowForm.h"
#include "Engines/DuzoModelManager/ui/DuzoModelManagerUiLibrary.h"
#include "System/Base/ZolGlobal.h"
#include "framework/QovDocument.h"
#include "dc/ui/FrameworkDcUiLibrary.h"
#include "group/VnRoot.h"
#include "platform/FolderRoles.h"
#include "shell/VnApp.h"
#include "shell/VnMainForm.h"

#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

class DebugWindowApp : public TVnApp
{
public:
    DebugWindowApp() : TVnApp(QStringList{}) {}
    // Runs on app.reset(), so the null checks on DebugWindow() after that call cover what is torn
    // down here.
    ~DebugWindowApp() override { Teardown(); }
};

class DebugModeInstallation : public TZOLInstallationData
{
public:
    bool IsDebugMode() const override { return true; }
};

// The item of the main window's menu bar that a user reaches through the menu and the caption.
QAction* MenuItem(QMenuBar& bar, const QString& menu, const QString& caption)
{
    // Both texts must match exactly, including the & of the shortcut and the letter case. Only
    // direct entries of a top-level menu are searched, not nested submenus, and no match gives
    // null.
    for (QAction* top : bar.actions()) {
        if (top->text() != menu || !top->menu())
            continue;
        for (QAction* item : top->menu()->actions())
            if (item->text() == caption)
                return item;
    }
    return nullptr;
}

} // namespace

// Debug > "V&isa debug-fönster för blanketter" in the real main window with a group open.
class TstVnDebugWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { vntest::InitShellTestCase(); }
    void cleanupTestCase() { vntest::CleanupShellTestCase(); }
    void init()
    {
        vntest::InitProgramTestCaseRun();
    }
    // Qt Test calls this even when a check has failed, so debug mode can't leak into a test that
    // expects no window at start.
    void cleanup() { GetZOLGlobal().SetInstallationData(std::make_unique<TZOLInstallationData>()); }

    void theMenuCommandShowsTheTreeOfTheOpenGroup()
    {
        shelltest::FixtureProgramFolder program(vntest::FixturesDir() + QStringLiteral("/forms"));
        RegisterDuzoModelManagerUi();
        RegisterFrameworkDcUi();
        auto app = TProtoPlatForm::Create<DebugWindowApp>();
        QVERIFY(app && app->MainForm());
        QVERIFY(!DebugWindow()); // made at start in debug mode only
        auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
        QVERIFY(root);
        TValuePath form;
        QVERIFY(DcLocateForm(root->RootId(), QStringLiteral("K1"), 1, form));
        app->SetCurrentRoot(root->RootId());

        QAction* show = MenuItem(*app->MainForm()->menuBar(), QStringLiteral("&Debug"),
                                 QString::fromUtf8("V&isa debug-fönster för blanketter"));
        QVERIFY(show);
        VnResourceDataModule().UpdateActions();
        QVERIFY(show->isEnabled());
        show->trigger();
        TDebugWindowForm* window = DebugWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        window->PageControl()->setCurrentIndex(0);
        QTreeWidget& tree = *window->Outline();
        QVERIFY(tree.topLevelItemCount() >= 1);
        // With root id 3 the top item must read "RootId 3" and one of its children "3 BK1:> ",
        // trailing space included.
        const QString rootText = QStringLiteral("RootId %1").arg(root->RootId());
        // The last top-level item is the one compared, so others may stand before it; the count
        // check above keeps the index from becoming -1.
        QTreeWidgetItem* top = tree.topLevelItem(tree.topLevelItemCount() - 1);
        QCOMPARE(top->text(0), rootText);
        QStringList forms;
        for (int i = 0; i < top->childCount(); ++i)
            forms << top->child(i)->text(0);
        QVERIFY2(forms.contains(QStringLiteral("%1 BK1:> ").arg(root->RootId())), qPrintable(forms.join(u'|')));
        tree.expandAll();
        QVERIFY(window->grab().save(vntest::GrabPath(QStringLiteral("debugwindow-group.png"))));

        show->trigger(); // shown again, still the one window
        QCOMPARE(DebugWindow(), window);
        // The local window pointer must not be used from here on; only DebugWindow() is asked.
        app.reset();
        QVERIFY(!DebugWindow()); // freed at program end
    }

    void debugModeMakesTheWindowAtStart()
    {
        // Must come before Create, because the mode decides during start whether the window is
        // made.
        GetZOLGlobal().SetInstallationData(std::make_unique<DebugModeInstallation>());
        auto app = TProtoPlatForm::Create<DebugWindowApp>();
        QVERIFY(app);
        QVERIFY(DebugWindow());
        QVERIFY(!DebugWindow()->isVisible());
        QVERIFY(DebugWindow()->Memo()->toPlainText().contains("param(0): "));
        app.reset();
        QVERIFY(!DebugWindow());
    }
};

VN_TEST_CLASS(TstVnDebugWindow);
#include "tst_VnDebugWindow.moc"
