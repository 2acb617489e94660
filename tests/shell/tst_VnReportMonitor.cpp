#include "GroupFileTestSupport.h"
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "tables/TableExample.h"

#include "framework/ui/MonitorClasses.h"
#include "framework/ui/WindowManager.h"
#include "reports/group/GroupTableReport.h"
#include "reports/group/PrintTableForm.h"
#include "reports/group/ReportsGroupLibrary.h"
#include "shell/VnResourceDataModule.h"
#include "tables/VnTableDoc.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace shelltest;

// A worksheet previewed from the main window is a report document in its own window; the report
// settings command then opens the worksheet's print settings and shows the report again.
class TstVnReportMonitor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterTablesUi();
        RegisterReportsGroup();
    }
    void cleanupTestCase()
    {
        SetTablePrintServices(nullptr);
        UnregisterMonitorClasses();
        UnregisterGroupFileLibraries();
    }
    void init() { ResetGroupFileGlobals(); }

    void worksheetReportAndItsSettings()
    {
        tabletest::MessageTexts texts;
        const TGroupQuestionHandler previous = SetGroupQuestionHandler([](const TGroupQuestion&) { return kNo; });
        auto app = TProtoPlatForm::Create<GroupFileApp>();
        auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
        app->ActivateRoot(root->RootId());
        tableexample::Build(*root);
        auto* wm = dynamic_cast<TWindowManager*>(app->WindowManager());
        wm->MainForm()->resize(1000, 800);
        wm->MainForm()->show();
        QApplication::setActiveWindow(wm->MainForm());

        TVnResourceDataModule& module = VnResourceDataModule();
        TVnAction* settings = module.Action(QStringLiteral("ReportSettingsAction"));
        QVERIFY(module.Action(QStringLiteral("ShowTableBalanceRowManagerAction"))->Execute());
        module.UpdateActions();
        QVERIFY(!settings->isEnabled());

        int dialogs = 0;
        const auto acceptSettings = [&](TPrintTableForm& form) {
            ++dialogs;
            form.OkButton()->click();
        };
        vntest::WhenModal<TPrintTableForm>(acceptSettings);
        QVERIFY(module.Action(QStringLiteral("PreviewAction"))->Execute());
        QCOMPARE(dialogs, 1);
        auto* monitor = dynamic_cast<TPSReportMonitor*>(wm->ActiveMonitor());
        QVERIFY(monitor);
        QCOMPARE(monitor->MonitorClass(), 9);
        auto* report = dynamic_cast<TVnGroupTableReport*>(monitor->Document());
        QVERIFY(report);
        QCOMPARE(report->ReportKind(), int(IGroupReportDocument::kReportKindBalanceTable));
        QCOMPARE(&report->Table(), root->FindTableDoc(kTableBalance));
        QVERIFY(report->PageCount() > 0);
        QVERIFY(monitor->Preview());
        QCOMPARE(monitor->windowTitle(), TableTitle(kTableBalance));
        // The preview fills the window once the main window laid it out.
        QTest::qWait(50);
        QVERIFY(monitor->height() > 100);
        QCOMPARE(monitor->Preview()->size(), monitor->size());
        QCOMPARE(monitor->Preview()->PageLabel()->text(), QStringLiteral("Side 1 av %1").arg(report->PageCount()));

        module.UpdateActions();
        QVERIFY(settings->isEnabled());
        const TFrmPreview* before = monitor->Preview();
        vntest::WhenModal<TPrintTableForm>(acceptSettings);
        settings->trigger();
        QCOMPARE(dialogs, 2);
        QCOMPARE(wm->ActiveMonitor(), monitor);
        QVERIFY(monitor->Preview() && monitor->Preview() != before);

        // Cancelled settings leave the report as it is.
        const TFrmPreview* shown = monitor->Preview();
        vntest::WhenModal<TPrintTableForm>([](TPrintTableForm& form) { form.CancelButton()->click(); });
        settings->trigger();
        QCOMPARE(monitor->Preview(), shown);

        // The income statement's report replaces it in the same window.
        QVERIFY(module.Action(QStringLiteral("ShowTableIncomeRowmanagerAction"))->Execute());
        vntest::WhenModal<TPrintTableForm>(acceptSettings);
        QVERIFY(module.Action(QStringLiteral("PreviewAction"))->Execute());
        auto* income = dynamic_cast<TPSReportMonitor*>(wm->ActiveMonitor());
        QVERIFY(income);
        auto* incomeReport = dynamic_cast<TVnGroupTableReport*>(income->Document());
        QVERIFY(incomeReport);
        QCOMPARE(incomeReport->ReportKind(), int(IGroupReportDocument::kReportKindIncomeTable));
        SetGroupQuestionHandler(previous);
    }
};

VN_TEST_CLASS(TstVnReportMonitor);
#include "tst_VnReportMonitor.moc"
