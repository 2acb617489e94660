#include "ActiveDocumentSupport.h"
#include "GroupFileTestSupport.h"
#include "common/TestSupport.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoModelManager/DuzoModelManagerLibrary.h"
#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/modelview/ModelViewLibrary.h"
#include "framework/GloClass.h"
#include "framework/ProtoRoot.h"
#include "dc/FrameworkDcLibrary.h"
#include "framework/ui/FrameworkUiLibrary.h"
#include "framework/ui/MonitorClasses.h"
#include "framework/ui/ProtoMonitor.h"
#include "framework/ui/WindowManager.h"
#include "group/GroupLibrary.h"
#include "group/CompanyListHooks.h"
#include "group/GroupMessages.h"
#include "group/SortedAccountList.h"
#include "group/AccountClass.h"
#include "group/VnGlo.h"
#include "group/VnSettings.h"
#include "shell/VnCommandHandlers.h"
#include "shell/VnMainForm.h"
#include "shell/VnResourceDataModule.h"
#include "tables/TablesLibrary.h"

#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace {

using namespace shelltest;

std::unique_ptr<GroupFileApp> StartHandlerApp()
{
    return TProtoPlatForm::Create<GroupFileApp>();
}

} // namespace

class TstVnCommandHandlers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterPlainMonitors();
    }
    void cleanupTestCase()
    {
        UnregisterMonitorClasses();
        UnregisterGroupFileLibraries();
    }
    void init() { ResetGroupFileGlobals(); }

    // Cut and copy serve form views and the tables and layouts, not the company list; paste also
    // needs text on the clipboard. Outside the tables the command goes to the form view.
    void clipboardCommands_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("table");
        QTest::newRow("data-entry form") << 7 << true << false;
        QTest::newRow("information") << 11 << false << false;
        QTest::newRow("balance-sheet table") << 21 << true << true;
        QTest::newRow("income-statement table") << 22 << true << true;
        QTest::newRow("company list") << 23 << false << false;
        QTest::newRow("balance-sheet layout") << 24 << true << true;
        QTest::newRow("income-statement layout") << 25 << true << true;
        QTest::newRow("cash-flow layout") << 26 << true << true;
        QTest::newRow("cash-flow table") << 27 << true << true;
    }
    void clipboardCommands()
    {
        QFETCH(int, type);
        QFETCH(bool, enabled);
        QFETCH(bool, table);
        auto app = StartHandlerApp();
        ActiveDocument active(*app, type);
        QCOMPARE(app->WindowManager()->ActiveDocType(), type);
        QApplication::clipboard()->clear();
        QCOMPARE(ClipboardActionUpdate(*app, TVnClipboardCommand::Cut).Enabled, enabled);
        QCOMPARE(ClipboardActionUpdate(*app, TVnClipboardCommand::Copy).Enabled, enabled);
        QVERIFY(!ClipboardActionUpdate(*app, TVnClipboardCommand::Paste).Enabled);
        QApplication::clipboard()->setText(QStringLiteral("12,50"));
        QCOMPARE(ClipboardActionUpdate(*app, TVnClipboardCommand::Paste).Enabled, enabled);

        // The modal twins run whatever the main list's state: a command outside the tables goes
        // to the form view.
        QCOMPARE(IsTableKind(type), table);
        ClipboardActionExecute(*app, TVnClipboardCommand::Copy);
        ClipboardActionExecute(*app, TVnClipboardCommand::Cut);
        ClipboardActionExecute(*app, TVnClipboardCommand::Paste);
        QCOMPARE(app->posted, (table ? QList<int>{} : QList<int>{5243, 5244, 5245}));

        // The same through the actions: Ctrl+C of the main list runs when copy serves the view; the
        // modal twin of Cut keeps its own state and runs in every view.
        app->posted.clear();
        TVnResourceDataModule& module = VnResourceDataModule();
        QCOMPARE(module.Action(QStringLiteral("CopyAction"))->Execute(), enabled);
        QVERIFY(module.ModalAction(QStringLiteral("CutModalAction"))->Execute());
        QCOMPARE(module.Action(QStringLiteral("CutAction"))->isEnabled(), enabled);
        QList<int> posted;
        if (!table && enabled)
            posted << 5243;
        if (!table)
            posted << 5244;
        QCOMPARE(app->posted, posted);
    }

    // Ctrl+C in the main window while a form view is active: the copy command goes to the view.
    void copyKeyInAFormView()
    {
        auto app = StartHandlerApp();
        ActiveDocument active(*app, 7);
        QWidget* main = app->MainForm();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        VnResourceDataModule().UpdateActions();
        QTest::keyClick(main, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(app->posted, QList<int>{kFormCommandCopy});
    }

    // In a table the focused control takes the clipboard command itself.
    void tableCopiesThroughTheFocusedControl()
    {
        auto app = StartHandlerApp();
        ActiveDocument active(*app, 22);
        QLineEdit edit(QStringLiteral("1 234,00"));
        edit.show();
        edit.activateWindow();
        edit.setFocus();
        QTRY_VERIFY(edit.hasFocus());
        edit.selectAll();
        QApplication::clipboard()->clear();
        ClipboardActionExecute(*app, TVnClipboardCommand::Copy);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1 234,00"));
        ClipboardActionExecute(*app, TVnClipboardCommand::Cut);
        QVERIFY(edit.text().isEmpty());
        ClipboardActionExecute(*app, TVnClipboardCommand::Paste);
        QCOMPARE(edit.text(), QStringLiteral("1 234,00"));
        QVERIFY(app->posted.isEmpty());
    }

    // The form-view commands by active type.
    void formCommands()
    {
        auto app = StartHandlerApp();
        {
            ActiveDocument active(*app, 7);
            QVERIFY(EditFieldActionUpdate(*app).Enabled);
            QVERIFY(DataEntryFormUpdate(*app).Enabled);
        }
        {
            ActiveDocument active(*app, 21);
            QVERIFY(!EditFieldActionUpdate(*app).Enabled);
            QVERIFY(!DataEntryFormUpdate(*app).Enabled);
        }
        for (int command : {kFormCommandEditField, kFormCommandOpenField, kFormCommandRestoreCalculation,
                            kFormCommandDelete, kFormCommandInsert, kFormCommandPreviousPage, kFormCommandNextPage})
            FormCommandExecute(*app, command);
        QCOMPARE(app->posted, (QList<int>{5222, 5234, 5247, 5238, 5239, 5227, 5226}));
    }

    // The acquisition boxes serve only a group whose acquisition analysis is in use; the other
    // boxes toggle and store their settings.
    void viewToggles()
    {
        SetShowAcqusitionModule(true);
        SetUseNavigator(true);
        auto app = StartHandlerApp();
        TVnAction* toggleAcq = VnResourceDataModule().Action(QStringLiteral("ToggleAcqAction"));
        toggleAcq->Update();
        QVERIFY(!toggleAcq->isEnabled());
        QVERIFY(!toggleAcq->isChecked());
        for (TVnNavBox box : {TVnNavBox::AcquisitionOverview, TVnNavBox::FieldHelp}) {
            const TVnActionState state = ToggleNavBoxUpdate(*app, box);
            QVERIFY(!state.Enabled);
            QVERIFY(!state.Checked);
        }
        TProtoRoot* root = app->OpenNewRoot();
        app->ActivateRoot(root->RootId());
        QVERIFY(!ToggleNavBoxUpdate(*app, TVnNavBox::AcquisitionOverview).Enabled);
        app->services.acquisitionInUse = true;
        TVnActionState state = ToggleNavBoxUpdate(*app, TVnNavBox::AcquisitionOverview);
        QVERIFY(state.Enabled && state.Checked);
        ToggleNavBoxExecute(*app, TVnNavBox::AcquisitionOverview);
        QVERIFY(!GetShowAcqusitionModule());
        QVERIFY(!ToggleNavBoxUpdate(*app, TVnNavBox::AcquisitionOverview).Checked);

        QVERIFY(ToggleNavBoxUpdate(*app, TVnNavBox::NavigationPanel).Checked);
        ToggleNavBoxExecute(*app, TVnNavBox::NavigationPanel);
        QVERIFY(!GetUseNavigator());
        QVERIFY(!ToggleNavBoxUpdate(*app, TVnNavBox::NavigationPanel).Checked);
        ToggleNavBoxExecute(*app, TVnNavBox::NavigationPanel);
        QVERIFY(GetUseNavigator());
    }

    // The company list and the layouts open through the group root in the work area, each with
    // the group-statements workflow; the company list refreshes the overview once when asked.
    void groupViews()
    {
        auto app = StartHandlerApp();
        bool refresh = true;
        ShowCompanyListActionExecute(*app, refresh);
        QVERIFY(app->services.calls.isEmpty());
        TProtoRoot* root = app->OpenNewRoot();
        app->ActivateRoot(root->RootId());
        QVERIFY(DocumentPresentUpdate(*app).Enabled);
        ShowCompanyListActionExecute(*app, refresh);
        QCOMPARE(app->WindowManager()->ActiveDocType(), 23);
        QCOMPARE(app->ShownPage(), 1);
        QVERIFY(!refresh);
        ShowCompanyListActionExecute(*app, refresh);
        ShowIncomeRowmanagerActionExecute(*app);
        QCOMPARE(app->WindowManager()->ActiveDocType(), 25);
        ShowBalanceRowmanagerActionExecute(*app);
        QCOMPARE(app->WindowManager()->ActiveDocType(), 24);
        // The group root holds the cash-flow layout's document: the window manager shows it.
        ShowCashflowActionExecute(*app);
        QCOMPARE(app->WindowManager()->ActiveDocType(), 26);
        QCOMPARE(app->services.calls, (QStringList{"workflow 1", "overview", "workflow 1", "workflow 1", "workflow 1",
                                                   "workflow 2"}));
        ValidationActionExecute(*app);
        QCOMPARE(app->shownPages, QStringList{"FELKONTROLL-1 1 0"});
        QVERIFY(!ShowNotesActionUpdate(*app).Visible);
        QVERIFY(ShowNotesActionUpdate(*app).Enabled);
        app->CloseAllDocuments(true);
        QVERIFY(!DocumentPresentUpdate(*app).Enabled);
        QCOMPARE(app->ShownPage(), 0);
    }

    // New: the company list of a new group asks for the first company; cancelling it closes the
    // group again. Open, save and close work on the current group file.
    void fileCommands()
    {
        QTemporaryDir dir;
        WriteGroup(dir.filePath(QStringLiteral("g.vtr")), false);
        GroupFileMessages messages;
        auto app = StartHandlerApp();
        SetSaveFolder(dir.path() + u'/');
        bool accept = false;
        const TShowCompanyDataDialogHook previous =
            SetShowCompanyDataDialogHook([&accept](TJuridicalPerson& company, IGroupRoot*) {
                company.SetCompanyId(QStringLiteral("556000-0009"));
                company.SetCompanyName(QStringLiteral("Ny AB"));
                return accept;
            });
        NewActionExecute(*app);
        QVERIFY(!app->CurrentRoot());
        QCOMPARE(app->ShownPage(), 0);
        accept = true;
        NewActionExecute(*app);
        SetShowCompanyDataDialogHook(previous);
        QVERIFY(app->Group());
        QCOMPARE(app->Group()->FindCompanyList()->GetParentCompany()->Name(), QStringLiteral("Ny AB"));
        QCOMPARE(app->WindowManager()->ActiveDocType(), 23);
        QCOMPARE(app->ShownPage(), 1);

        // The new group's changes: No, and the file dialog opens the file.
        app->dialogName = QStringLiteral("g.vtr");
        OpenActionExecute(*app);
        QCOMPARE(messages.entries, QStringList{"?29"});
        QCOMPARE(app->Group()->SaveName(), QStringLiteral("g.vtr"));
        QCOMPARE(app->ShownPage(), 1);
        QCOMPARE(app->dialogFolders.size(), 1);

        app->Group()->SetModified(true);
        SaveActionExecute(*app, false);
        QVERIFY(!app->IsAnyModified());
        CloseActionExecute(*app);
        QCOMPARE(messages.entries.size(), 1);
        QVERIFY(!app->CurrentRoot());
        QCOMPARE(app->ShownPage(), 0);
        MRUActionExecute(*app, 1);
        QCOMPARE(app->Group()->SaveName(), QStringLiteral("g.vtr"));

        // A recent file while the open group has changes: the close question first; Cancel keeps
        // the group as it is.
        TProtoRoot* open = app->CurrentRoot();
        open->SetModified(true);
        messages.entries.clear();
        messages.answers = {kCancel};
        MRUActionExecute(*app, 1);
        QCOMPARE(messages.entries, QStringList{"?29"});
        QCOMPARE(app->CurrentRoot(), open);
        QVERIFY(open->GetModified());
    }

    // A layout not ready for its table (accounts not connected, the user goes to the layout):
    // the layout's action is queued in place of the table.
    void tableWaitsForItsLayout_data()
    {
        QTest::addColumn<bool>("unconnected");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("queued");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("ready") << false << kNo << QStringList{} << QStringList{"workflow 1"};
        QTest::newRow("not connected, go to the layout")
            << true << kGroupAnswerYes << QStringList{"ShowIncomeRowmanagerAction"} << QStringList{"workflow 1"};
        QTest::newRow("not connected, show the table") << true << kNo << QStringList{} << QStringList{"workflow 1"};
    }
    void tableWaitsForItsLayout()
    {
        QFETCH(bool, unconnected);
        QFETCH(int, answer);
        QFETCH(QStringList, queued);
        QFETCH(QStringList, calls);
        QStringList asked;
        const TGroupQuestionHandler previous = SetGroupQuestionHandler([&](const TGroupQuestion& question) {
            asked << QString::number(question.Number);
            return answer;
        });
        auto app = StartHandlerApp();
        auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
        app->ActivateRoot(root->RootId());
        if (unconnected) {
            auto parent = std::make_unique<TJuridicalPerson>(root);
            parent->SetCompanyId(QStringLiteral("556000-0001"));
            TSortedAccountList accounts(root);
            accounts.SetRowMode(false);
            auto account = std::make_unique<TAccountClass>(root);
            account->Number = 99999;
            account->Balance = 10;
            accounts.Insert(std::move(account));
            parent->SetAccounts(accounts);
            root->GetCompanyList()->AddCompany(std::move(parent), true, false);
        }
        QVERIFY(VnResourceDataModule().Action(QStringLiteral("ShowTableIncomeRowmanagerAction"))->Execute());
        SetGroupQuestionHandler(previous);
        QCOMPARE(asked, unconnected ? QStringList{"74"} : QStringList{});
        QCOMPARE(app->queue.names, queued);
        QCOMPARE(app->services.calls, calls);
        // The table shown is the group root's own table document.
        if (queued.isEmpty())
            QCOMPARE(app->WindowManager()->ActiveDocType(), 22);
    }
};

VN_TEST_CLASS(TstVnCommandHandlers);
#include "tst_VnCommandHandlers.moc"
