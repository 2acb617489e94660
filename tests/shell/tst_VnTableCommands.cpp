#include "GroupFileTestSupport.h"
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "tables/TableExample.h"

#include "framework/ui/MonitorClasses.h"
#include "framework/ui/WindowManager.h"
#include "shell/VnCommandHandlers.h"
#include "shell/VnMainForm.h"
#include "shell/VnResourceDataModule.h"
#include "group/GroupPrinting.h"
#include "group/VnAvsIndDoc.h"
#include "tables/VnTableDoc.h"
#include "tables/ui/AvsIndMonitor.h"
#include "tables/ui/NoCompanyListMonitorForm.h"
#include "tables/ui/NoTableMonitorForm.h"
#include "tables/ui/ReCreateRowmanagerForm.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QClipboard>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace shelltest;

// The worksheet window as the program's commands reach it: the show-table actions, the edit
// actions and the clear command, and re-creating the layouts; the company list and the layouts
// through their show actions, and a sub-group file opened from the company list.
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

    // The company list and the two layouts open in their own windows.
    void viewsThroughTheActions()
    {
        tabletest::MessageTexts texts;
        tabletest::Questions questions;
        QTemporaryDir dir;
        const QString subGroup = dir.filePath(QStringLiteral("under.vtr"));
        WriteGroup(subGroup, false);

        auto app = TProtoPlatForm::Create<GroupFileApp>();
        auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
        app->ActivateRoot(root->RootId());
        tableexample::Build(*root);
        root->GetCompanyList()->GetChildCompany(0)->ConsolidatedFile = subGroup;
        auto* wm = dynamic_cast<TWindowManager*>(app->WindowManager());
        TVnResourceDataModule& module = VnResourceDataModule();

        QVERIFY(module.Action(QStringLiteral("ShowBalanceRowmanagerAction"))->Execute());
        auto* balance = dynamic_cast<TvnBalansAvsIndMonitor*>(wm->ActiveMonitor());
        QVERIFY(balance);
        QCOMPARE(balance->Document(), root->GetBalanceLayoutDoc());
        QVERIFY(module.Action(QStringLiteral("ShowIncomeRowmanagerAction"))->Execute());
        auto* income = dynamic_cast<TvnResultatAvsIndMonitor*>(wm->ActiveMonitor());
        QVERIFY(income);
        QCOMPARE(income->Document(), root->GetResultLayoutDoc());

        QVERIFY(module.Action(QStringLiteral("ShowCompanyListAction"))->Execute());
        auto* list = dynamic_cast<TNoCompanyListMonitorForm*>(wm->ActiveMonitor());
        QVERIFY(list);
        QCOMPARE(list->ListView()->topLevelItemCount(), 2);
        // Delete in the list removes the company, though the main window edits forms on that key.
        root->GetCompanyList()->AddOwnedCompany(
            tableexample::Company(*root, QStringLiteral("977777777"), QStringLiteral("Tredje AS"), QStringLiteral("T"),
                                  {}, QStringLiteral("NOK")),
            false);
        QCOMPARE(list->ListView()->topLevelItemCount(), 3);
        wm->MainForm()->show();
        QApplication::setActiveWindow(wm->MainForm());
        list->ListView()->setFocus();
        list->SelectPosition(2);
        QTest::keyClick(list->ListView(), Qt::Key_Delete);
        QCOMPARE(questions.Asked.last(), QStringLiteral("49"));
        QCOMPARE(list->ListView()->topLevelItemCount(), 2);

        // F6 prints the active view, Ctrl+F2 previews it.
        QStringList printed;
        TGroupPrinters printers;
        printers.CompanyList = [&](TCompanyList&, int mode, int copies) { printed << QStringLiteral("list %1 %2").arg(mode).arg(copies); };
        printers.LayoutPages = [&](TVnRowManager& layout, int mode, int count) {
            printed << QStringLiteral("%1 %2 %3").arg(&layout == root->BalanceLayout() ? "balance" : "income").arg(mode).arg(count);
        };
        const TGroupPrinters previous = SetGroupPrinters(printers);
        QVERIFY(module.Action(QStringLiteral("PrintAction"))->Execute());
        QVERIFY(module.Action(QStringLiteral("ShowBalanceRowmanagerAction"))->Execute());
        QVERIFY(module.Action(QStringLiteral("PreviewAction"))->Execute());
        QVERIFY(module.Action(QStringLiteral("ShowCompanyListAction"))->Execute());
        SetGroupPrinters(previous);
        QCOMPARE(printed, (QStringList{u"list 1 1"_qs, u"balance 0 1"_qs}));

        // Yes to closing the group (saved, so nothing is asked about its changes): the sub-group
        // file becomes the group document.
        app->ClearModified();
        list->SelectPosition(1);
        QVERIFY(list->Action(QStringLiteral("OpenAction"))->isEnabled());
        list->Action(QStringLiteral("OpenAction"))->trigger();
        QCOMPARE(questions.Asked.last(), QStringLiteral("text"));
        QVERIFY(app->Group());
        QCOMPARE(app->Group()->SaveName(), QStringLiteral("under.vtr"));
        QCOMPARE(app->Group()->GetCompanyList()->GetParentCompany()->Name(), QStringLiteral("Mor AB"));
        app->CloseAllDocuments(true);
    }
};

VN_TEST_CLASS(TstVnTableCommands);
#include "tst_VnTableCommands.moc"
