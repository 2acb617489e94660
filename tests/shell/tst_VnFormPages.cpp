#include "FixtureProgramFolder.h"
#include "ShellTesting.h"
#include "common/TestSupport.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoModelManager/DuzoControl.h"
#include "Engines/DuzoModelManager/ui/DuzoModelManagerUiLibrary.h"
#include "Engines/DuzoModelManager/ui/DuzoView.h"
#include "Engines/DuzoModelManager/ui/FormProxy.h"
#include "Engines/DuzoModelManager/ui/PageFormSupport.h"
#include "System/Base/HelpSystem.h"
#include "System/Base/ZolGlobal.h"
#include "framework/QovDocument.h"
#include "dc/ui/FormManager.h"
#include "dc/ui/FrameworkDcUiLibrary.h"
#include "framework/ui/MonitorClasses.h"
#include "framework/ui/WindowManager.h"
#include "group/VnRoot.h"
#include "platform/FolderRoles.h"
#include "shell/VnApp.h"
#include "shell/VnFormPages.h"
#include "shell/VnMainForm.h"
#include "tables/TablesLibrary.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// The program's application; the two questions of the page choice take the answers given.
class FormPagesApp : public TVnApp
{
public:
    FormPagesApp() : TVnApp(QStringList{}) {}
    ~FormPagesApp() override { Teardown(); }
    bool InputQuery(const QString&, const QString&, int, QString& value) override
    {
        if (answers.isEmpty())
            return false;
        value = answers.takeFirst();
        return true;
    }
    QStringList answers;
};

TFormManager* ActiveFormManager()
{
    TWindowManager* wm = TWindowManager::Current();
    return wm ? dynamic_cast<TFormManager*>(wm->ActiveMonitor()) : nullptr;
}

// Runs act on the data-entry monitor as soon as it runs as a dialog.
void WhenModalMonitor(std::function<void(TFormManager&)> act)
{
    QTimer::singleShot(0, qApp, [act] {
        auto* dialog = qobject_cast<TFormManager*>(QApplication::activeModalWidget());
        if (dialog)
            act(*dialog);
        else
            WhenModalMonitor(act);
    });
}

// A help system that lists only its contents page and records what it is asked to show.
class ContentsOnlyHelp : public IHelpSystemProvider
{
public:
    void ShowTopic(const QString& topicName) override { shown << topicName; }
    std::int32_t GetTopicId(const QString& topicName) override
    {
        return topicName.compare(QLatin1String("Welcome"), Qt::CaseInsensitive) == 0 ? 1 : -1;
    }
    QStringList shown;
};

} // namespace

class TstVnFormPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        vntest::InitShellTestCase();
        RegisterTables();
    }
    void cleanupTestCase() { vntest::CleanupShellTestCase(); }
    void init()
    {
        vntest::InitProgramTestCaseRun();
    }

    void pageIdsGetTheDefaultInstanceSuffix_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("id");
        QTest::newRow("form only") << "K1" << "K1-1";
        QTest::newRow("ends with the dash") << "K1-" << "K1-1";
        QTest::newRow("page given") << "K1-2" << "K1-2";
        QTest::newRow("at most 22 characters") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ" << "ABCDEFGHIJKLMNOPQRSTUV";
    }
    void pageIdsGetTheDefaultInstanceSuffix()
    {
        QFETCH(QString, page);
        QFETCH(QString, id);
        QCOMPARE(PageIdWithDefaultSuffix(page), id);
    }

    // A group with K1(1) and K2(1): "&Sidval..." docks page K1-1 in the work area, F12 and F11 step
    // through the pages, a typed amount reaches the engine, and the hidden page K2-3 runs as a
    // dialog.
    void formPagesEndToEnd()
    {
        try { endToEnd(); } catch (const Exception& e) { QFAIL(qPrintable(e.Message())); } catch (const std::exception& e) { QFAIL(e.what()); }
    }
public:
    void endToEnd()
    {
        shelltest::FixtureProgramFolder program(vntest::FixturesDir() + QStringLiteral("/forms"));
        RegisterDuzoModelManagerUi();
        RegisterFrameworkDcUi();
        auto app = TProtoPlatForm::Create<FormPagesApp>();
        QVERIFY(app);
        auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
        QVERIFY(root);
        TValuePath form, amount;
        QVERIFY(DcLocateForm(root->RootId(), QStringLiteral("K1"), 1, form));
        QVERIFY(DcLocateForm(root->RootId(), QStringLiteral("K2"), 1, form));
        QVERIFY(DcLocateField(root->RootId(), QStringLiteral("K1"), 1, 1, 4, amount));
        app->SetCurrentRoot(root->RootId());

        app->answers = QStringList{QStringLiteral("k1"), QStringLiteral(" 1")};
        VnResourceDataModule().Action(QStringLiteral("DebugJumpToPageAction"))->trigger();
        TFormManager* monitor = ActiveFormManager();
        QVERIFY(monitor);
        QVERIFY(monitor->Docked());
        QCOMPARE(app->ShownPage(), 1);
        TDuzoView* view = monitor->CurrentView();
        QVERIFY(view);
        QCOMPARE(view->PageNo(), 1);
        QVERIFY(DcHasActiveFormView());
        // The main window's tab row lists the form's pages in place of the view's own.
        app->MainForm()->UpdateActiveDocumentStatus(monitor->Group());
        QCOMPARE(app->MainForm()->Tabs().size(), view->TabPageSelector()->count());
        QCOMPARE(view->TabPageSelector()->height(), 0);

        // An amount typed on page 1 reaches the engine when F12 leaves the page; F11 comes back.
        IDuzoControl* field = pagetest::ControlNamed(*view, "Amount");
        QVERIFY(field);
        QVERIFY(view->ActivateField(field, field->GetFieldNo()));
        QWidget* editor = qobject_cast<QWidget*>(view->FlyWeight(0));
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("1234"));
        QWidget* main = app->MainForm();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        VnResourceDataModule().UpdateActions();
        QTest::keyClick(main, Qt::Key_F12);
        QTRY_COMPARE(view->PageNo(), 2);
        QCOMPARE(DcGetFloat(amount), 1234.0);
        VnResourceDataModule().UpdateActions();
        QTest::keyClick(main, Qt::Key_F11);
        QTRY_COMPARE(view->PageNo(), 1);

        // The help has no page of a form page: F1 there opens its contents.
        auto help = std::make_shared<ContentsOnlyHelp>();
        THelpSystem::SetHelpSystem(help);
        VnResourceDataModule().UpdateActions();
        QTest::keyClick(main, Qt::Key_F1);
        QTRY_COMPARE(help->shown, QStringList{QStringLiteral("Welcome")});
        THelpSystem::SetHelpSystem(nullptr);

        int shownPage = 0;
        bool modal = false;
        WhenModalMonitor([&](TFormManager& dialog) {
            modal = dialog.BorderMode() == 2 && dialog.isModal();
            shownPage = dialog.CurrentView() ? dialog.CurrentView()->PageNo() : 0;
            dialog.CancelButton()->click();
        });
        app->ShowFormPage(QStringLiteral("K2-3"), 1, false);
        QVERIFY(modal);
        QCOMPARE(shownPage, 3);
        // The docked page stays where it was.
        QCOMPARE(ActiveFormManager(), monitor);

        app.reset();
        UnregisterFrameworkDcUi();
        UnregisterMonitorClasses();
    }
};

VN_TEST_CLASS(TstVnFormPages);
#include "tst_VnFormPages.moc"
