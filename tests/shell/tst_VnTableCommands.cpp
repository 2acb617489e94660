#include "GroupFileTestSupport.h"
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "tables/TableExample.h"

#include "framework/ui/MonitorClasses.h"
#include "framework/ui/WindowManager.h"
#include "shell/VnCommandHandlers.h"
#include "shell/VnMainForm.h"
#include "shell/VnResourceDataModule.h"
#include "tables/VnTableDoc.h"
#include "tables/ui/NoTableMonitorForm.h"
#include "tables/ui/ReCreateRowmanagerForm.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QClipboard>
#include <QPushButton>
#include <QTest>

using namespace shelltest;

// The worksheet window as the program's commands reach it: the show-table actions, the edit
// actions and the clear command, and re-creating the layouts.
class TstVnTableCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterTablesUi();
    }
    void cleanupTestCase()
    {
        UnregisterMonitorClasses();
        UnregisterGroupFileLibraries();
    }
    void init() { ResetGroupFileGlobals(); }

    void tablesThroughTheActions()
    {
        tabletest::MessageTexts texts;
        const TGroupQuestionHandler previous = SetGroupQuestionHandler([](const TGroupQuestion&) { return kNo; });
        auto app = TProtoPlatForm::Create<GroupFileApp>();
        auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
        app->ActivateRoot(root->RootId());
        tableexample::Build(*root);
        auto* wm = dynamic_cast<TWindowManager*>(app->WindowManager());
        wm->MainForm()->show();
        QApplication::setActiveWindow(wm->MainForm());

        TVnResourceDataModule& module = VnResourceDataModule();
        QVERIFY(module.Action(QStringLiteral("ShowTableBalanceRowManagerAction"))->Execute());
        auto* monitor = dynamic_cast<TNoTableMonitorForm*>(wm->ActiveMonitor());
        QVERIFY(monitor);
        QCOMPARE(monitor->Document(), root->FindTableDoc(kTableBalance));

        // The edit actions reach the focused grid; the clear command comes through the main window.
        const int bank = tableexample::TableRow(*root->BalanceLayout(), QStringLiteral("Bankinnskudd"));
        TTkOvcTable* group = monitor->EliminateTable();
        int elim = 0;
        while (monitor->GridManager()->GetColumn(2, elim)->Caption() != QLatin1String("Elim"))
            ++elim;
        group->setFocus();
        group->SetActiveCell(bank, elim);
        QCOMPARE(QApplication::focusWidget(), group);
        QApplication::clipboard()->setText(QStringLiteral("250"));
        QVERIFY(module.Action(QStringLiteral("PasteAction"))->Execute());
        QCOMPARE(monitor->GridManager()->GetValue(2, elim, bank), 250.0);
        QApplication::clipboard()->clear();
        QVERIFY(module.Action(QStringLiteral("CopyAction"))->Execute());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("250"));
        SendMessage(dynamic_cast<IMessageWindow*>(wm->MainForm()), kWmCommand, 5238, 0);
        QCOMPARE(monitor->GridManager()->GetValue(2, elim, bank), 0.0);

        // The other table replaces the document in the same window.
        QVERIFY(module.Action(QStringLiteral("ShowTableIncomeRowmanagerAction"))->Execute());
        QCOMPARE(wm->ActiveMonitor(), monitor);
        QCOMPARE(monitor->Document(), root->FindTableDoc(kTableIncome));

        // Re-creating the layouts closes the windows, reads the template and queues the company list.
        SetGroupQuestionHandler([](const TGroupQuestion&) { return kYes; });
        vntest::WhenModal<TReCreateRowmanagerForm>([](TReCreateRowmanagerForm& form) {
            form.StatementsCheckBox()->setChecked(true);
            form.findChild<QPushButton*>(QStringLiteral("ReCreateButton"))->click();
        });
        // The action is hidden (so not enabled); its handler runs as its other callers run it.
        ReCreateRowManagerActionExecute(*app, module.RefreshAfterCompanyList);
        SetGroupQuestionHandler(previous);
        QVERIFY(!wm->ActiveMonitor());
        QVERIFY(root->BalanceLayout()->TableRowCount() > 20);
        QVERIFY(app->queue.names.contains(QStringLiteral("ShowCompanyListAction")));
        QVERIFY(module.RefreshAfterCompanyList);
    }
};

VN_TEST_CLASS(TstVnTableCommands);
#include "tst_VnTableCommands.moc"
