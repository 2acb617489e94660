#include "ImportedGroup.h"

#include "Engines/DuzoApi/DuzoApiLibrary.h"
#include "Engines/DuzoModelManager/ui/DuzoModelManagerUiLibrary.h"
#include "System/Base/HelpSystem.h"
#include "framework/QovDocument.h"
#include "dc/ui/FrameworkDcUiLibrary.h"
#include "group/CompanyList.h"
#include "group/JuridicalPerson.h"
#include "group/ui/GroupUiLibrary.h"
#include "framework/ui/MonitorClasses.h"
#include "group/AcquisitionModule.h"
#include "shell/VnActionTable.h"
#include "shell/VnMainForm.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QClipboard>
#include <QHash>
#include <QTest>

using namespace shelltest;

namespace {

// Records the topics the help system is asked for.
class RecordingHelp : public IHelpSystemProvider
{
public:
    void ShowTopic(const QString& topicName) override { Topics << topicName; }
    std::int32_t GetTopicId(const QString&) override { return -1; }
    QStringList Topics;
};

// The widget a key goes to: the focused one inside the window, else the window.
QWidget* KeyTarget(QWidget* main)
{
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == main ? focus : main;
}

void Press(QWidget* main, const QKeySequence& key)
{
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    QTest::keySequence(KeyTarget(main), key);
}

// The commands that bring each view of the rows to the front: a worksheet, the equity form page,
// the welcome form (two pages), and a form page with a view to go back to or forward to.
QStringList StepsTo(const QString& view)
{
    static const QHash<QString, QStringList> steps{
        {QStringLiteral("worksheet"), {QStringLiteral("ShowTableBalanceRowManagerAction")}},
        {QStringLiteral("form"), {QStringLiteral("EquityTkFormAction")}},
        {QStringLiteral("welcome"), {QStringLiteral("WelcomeTkFormAction")}},
        {QStringLiteral("welcome, second page"), {QStringLiteral("WelcomeTkFormAction"), QStringLiteral("NextPageAction")}},
        {QStringLiteral("after the worksheet"),
         {QStringLiteral("ShowTableBalanceRowManagerAction"), QStringLiteral("EquityTkFormAction")}},
        {QStringLiteral("back"),
         {QStringLiteral("ShowTableBalanceRowManagerAction"), QStringLiteral("EquityTkFormAction"),
          QStringLiteral("BrowseBackAction")}},
    };
    return steps.value(view);
}

// Brings the view to the front, with the group's acquisition analysis switched on and a
// subsidiary's acquisition pages made.
void BringView(ImportedGroup& group, const QString& view)
{
    TAcquisitionModule& module = *group.Root()->GetAcquisitionModule();
    module.SetActive(true);
    module.Synchronize();
    if (TJuridicalPerson* subsidiary = group.Root()->FindCompanyList()->GetChildCompany(0)) {
        for (const char* form : {"ACQ", "KOPPLING"})
            if (!subsidiary->Forms().HasName(QLatin1String(form)))
                module.AddForm(subsidiary->CompanyId(), QLatin1String(form), -1, true);
    }
    const QStringList steps = StepsTo(view);
    QVERIFY2(!steps.isEmpty(), qPrintable(view));
    for (const QString& step : steps) {
        group.Module.UpdateActions();
        QVERIFY2(group.Module.Action(step)->Execute(), qPrintable(step));
        group.RunQueue();
        QApplication::processEvents();
    }
}

void Bring(ImportedGroup& group, const QString& view)
{
    try {
        BringView(group, view);
    } catch (const Exception& e) {
        QFAIL(qPrintable(e.Message()));
    }
}

} // namespace

// The keys of the main window, pressed as a user presses them.
class TstVnMainFormKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterFormPageLibraries();
    }
    void cleanupTestCase()
    {
        THelpSystem::SetHelpSystem(nullptr);
        UnregisterFormPageLibraries();
    }
    void init()
    {
        ResetGroupFileGlobals();
        RegisterQovDocument();
    }

    // Every command of the action table that has a key runs from it, pressed on the widget that
    // has the focus, also the commands no menu or bar shows (F1, the acquisition keys, Del and
    // Ins): each row names a view in which the command's Update handler enables it.
    void everyShortcutRunsItsCommand_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("view");
        const char* const rows[][3] = {
            {"ShowIncomeRowmanagerAction", "Ctrl+Q", "worksheet"},
            {"ShowBalanceRowmanagerAction", "Ctrl+W", "worksheet"},
            {"ShowTableIncomeRowmanagerAction", "Ctrl+E", "worksheet"},
            {"ShowTableBalanceRowManagerAction", "Ctrl+R", "form"},
            {"ModuleCreateAction", "Ctrl+A", "form"},
            {"ModuleCreateAction", "Ctrl+Ins", "form"},
            {"ModuleDestroyAction", "Ctrl+D", "form"},
            {"ModuleDestroyAction", "Ctrl+Del", "form"},
            {"NewAction", "Ctrl+N", "worksheet"},
            {"OpenAction", "Ctrl+O", "worksheet"},
            {"CloseAction", "Ctrl+F4", "worksheet"},
            {"SaveAction", "Ctrl+S", "worksheet"},
            {"ExitAction", "Alt+F4", "worksheet"},
            {"PreviewAction", "Ctrl+F2", "worksheet"},
            {"PrintDlgAction", "Ctrl+P", "worksheet"},
            {"PrintAction", "F6", "form"},
            {"StartHarvelinAction", "F9", "worksheet"},
            {"CalculatorAction", "Ctrl+K", "worksheet"},
            {"HelpF1Action", "F1", "worksheet"},
            {"HelpF1Action", "F1", "form"},
            {"EditFieldAction", "F2", "form"},
            {"BrowseBackAction", "Alt+Left", "after the worksheet"},
            {"BrowseForwardAction", "Alt+Right", "back"},
            {"PrevPageAction", "F11", "welcome, second page"},
            {"NextPageAction", "F12", "welcome"},
            {"OpenFieldAction", "Ctrl+Shift+S", "form"},
            {"RestoreCalculationAction", "Ctrl+Shift+T", "form"},
            {"CutAction", "Ctrl+X", "form"},
            {"CopyAction", "Ctrl+C", "worksheet"},
            {"PasteAction", "Ctrl+V", "form"},
            {"FieldNoteAction", "Shift+F2", "form"},
            {"ShowAllFieldNotesAction", "Shift+F3", "form"},
            {"DeleteAction", "Del", "form"},
            // The same key on the numeric pad.
            {"DeleteAction", "Num+Del", "form"},
            {"InsertAction", "Ins", "form"},
            {"DebugShowFieldNumbersAction", "Ctrl+F", "form"},
        };
        for (const auto& row : rows)
            QTest::addRow("%s %s", row[0], row[1]) << row[0] << row[1] << row[2];
    }
    void everyShortcutRunsItsCommand()
    {
        QFETCH(QString, action);
        QFETCH(QString, key);
        QFETCH(QString, view);
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        QWidget* main = group.Windows()->MainForm();
        main->resize(1200, 800);
        main->show();
        QApplication::clipboard()->setText(QStringLiteral("12"));
        Bring(group, view);
        // The command's own work is not what is tested here: its handler records that it ran.
        QStringList ran;
        for (const TVnActionDef& def : MainActionTable()) {
            if (*def.Shortcuts)
                group.Module.SetExecuteHandler(QLatin1String(def.ExecuteHandler),
                                               [&ran](TVnAction& sender) { ran << sender.Name(); });
        }
        QVERIFY2(group.Module.Action(action)->UpdatedEnabled(), "the view does not enable the command");
        group.Module.UpdateActions();
        Press(main, QKeySequence(key));
        QCOMPARE(ran, QStringList{action});
    }

    void f1ShowsTheHelpOfTheViewInFront_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("topic");
        QTest::newRow("start page") << "start page" << "StartPage";
        QTest::newRow("worksheet") << "worksheet" << "vantroltabl_";
        // The help lists no page of the form's: its contents.
        QTest::newRow("form page") << "form" << "Welcome";
    }
    void f1ShowsTheHelpOfTheViewInFront()
    {
        QFETCH(QString, view);
        QFETCH(QString, topic);
        auto help = std::make_shared<RecordingHelp>();
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        THelpSystem::SetHelpSystem(help);
        auto* main = dynamic_cast<TVnMainForm*>(group.Windows()->MainForm());
        main->resize(1200, 800);
        main->show();
        if (view == QLatin1String("start page"))
            group.App->ShowStartPage(true);
        else
            Bring(group, view);
        group.Module.UpdateActions();
        Press(main, QKeySequence(Qt::Key_F1));
        // The form page answers through its view, a moment later.
        QTRY_VERIFY(!help->Topics.isEmpty());
        QCOMPARE(help->Topics, QStringList{topic});
        THelpSystem::SetHelpSystem(nullptr);
    }
};

VN_TEST_CLASS(TstVnMainFormKeys);
#include "tst_VnMainFormKeys.moc"
