/*
 * Drives the program's show actions against an example group and checks which monitor becomes
 * active and which document it displays. The setup writes a second group file to a temporary
 * directory and links it to the first subsidiary. Balance layout, income layout and company list
 * are then opened in turn through the window manager, and the list's own open action finally
 * replaces the group with the linked file.
 */
#include "GroupFileTestSupport.h"
#include "common/TestSupport.h"
#include "tables/TableExample.h"

#include "framework/ui/MonitorClasses.h"
#include "framework/ui/WindowManager.h"
#include "group/VnAvsIndDoc.h"
#include "shell/VnResourceDataModule.h"
#include "tables/ui/AvsIndMonitor.h"
#include "tables/ui/NoCompanyListMonitorForm.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace shelltest;

// The company list and the two layouts as the program's show actions open them, and a sub-group
// file opened from the company list.
class TstVnGroupViews : public QObject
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
    // Qt Test runs this before each test function, whereas the registrations above happen once for
    // the class.
    void init() { ResetGroupFileGlobals(); }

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
        // This link is what the open action follows later, so it must be set before the list's row
        // is opened.
        root->GetCompanyList()->GetChildCompany(0)->ConsolidatedFile = subGroup;
        auto* wm = dynamic_cast<TWindowManager*>(app->WindowManager());
        TVnResourceDataModule& module = VnResourceDataModule();

        QVERIFY(module.Action(QStringLiteral("ShowBalanceRowmanagerAction"))->Execute());
        // The cast yields null when the active monitor is of another class, and QVERIFY then
        // leaves the function before the pointer is used.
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

        // Yes to closing the group (saved, so nothing is asked about its changes): the sub-group
        // file becomes the group document.
        app->ClearModified();
        // Row 1 has to be the subsidiary linked above, otherwise the file name compared below
        // would not match.
        list->SelectPosition(1);
        QVERIFY(list->Action(QStringLiteral("OpenAction"))->isEnabled());
        list->Action(QStringLiteral("OpenAction"))->trigger();
        QCOMPARE(questions.Asked.first(), QStringLiteral("text"));
        QVERIFY(app->Group());
        // The save name carries no directory: the full temporary path given above comes back as
        // under.vtr. From here the group is reached through app, since root belonged to the group
        // just closed.
        QCOMPARE(app->Group()->SaveName(), QStringLiteral("under.vtr"));
        QCOMPARE(app->Group()->GetCompanyList()->GetParentCompany()->Name(), QStringLiteral("Mor AB"));
        app->CloseAllDocuments(true);
    }
};

VN_TEST_CLASS(TstVnGroupViews);
#include "tst_VnGroupViews.moc"
