#include "common/TestSupport.h"
#include "ImportedGroup.h"
#include "ShellTesting.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoApi/DuzoApiLibrary.h"
#include "Engines/DuzoModelManager/ui/ButtonCtrl.h"
#include "Engines/DuzoModelManager/ui/DuzoModelManagerUiLibrary.h"
#include "Engines/DuzoModelManager/ui/DuzoView.h"
#include "Engines/DuzoModelManager/ui/PageFormSupport.h"
#include "framework/QovDocument.h"
#include "dc/ui/FormManager.h"
#include "dc/ui/FrameworkDcUiLibrary.h"
#include "framework/ui/MonitorClasses.h"
#include "group/AcquisitionModule.h"
#include "group/BalansAvsInd.h"
#include "group/CompanyList.h"
#include "group/DcForms.h"
#include "group/JuridicalPerson.h"
#include "group/SortedAccountList.h"
#include "group/VnRoot.h"
#include "group/ui/GroupUiLibrary.h"
#include "group/ui/VnBasDialogForm.h"
#include "shell/VnMainForm.h"
#include "tables/ui/NoCompanyListMonitorForm.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QFileDialog>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

using namespace shelltest;

namespace {

// The form, instance and page the data-entry monitor shows; empty without one.
QString GuideShownForm(ImportedGroup& group)
{
    auto* monitor = dynamic_cast<TFormManager*>(group.Windows()->ActiveMonitor());
    TDuzoView* view = monitor ? monitor->CurrentView() : nullptr;
    TDuzoModel* model = view ? view->Model() : nullptr;
    return model ? QStringLiteral("%1(%2) page %3").arg(model->FormId()).arg(model->Instance()).arg(view->PageNo())
                 : QString();
}

TDuzoView* GuideView(ImportedGroup& group)
{
    auto* monitor = dynamic_cast<TFormManager*>(group.Windows()->ActiveMonitor());
    return monitor ? monitor->CurrentView() : nullptr;
}

TButtonCtrl* GuideButton(ImportedGroup& group, const char* name)
{
    TDuzoView* view = GuideView(group);
    return view ? dynamic_cast<TButtonCtrl*>(pagetest::ControlNamed(*view, name)) : nullptr;
}

void GuideSaveLook(QWidget* widget, const QString& name)
{
    QApplication::processEvents();
    widget->grab().save(vntest::GrabPath(name));
}

// The company's form's field; invalid when the company has no such form.
TValuePath GuideCompanyField(TJuridicalPerson& company, const char* form, const char* child)
{
    TValuePath field;
    DcChildPath(company.Forms().PathOfName(QLatin1String(form)), QLatin1String(child), field);
    return field;
}

// What makes a group follow K3, as one line: the parent's K3 mode, the group's K3 state and the K3
// pseudo account on the balance row of earned equity.
QString GroupK3State(TVnRoot& root)
{
    TCompanyList& list = *root.FindCompanyList();
    const TRMRow* row = root.GetBalanceLayout()->FindRowByGuid(kBalanceK3AccountRowGuid);
    const bool pseudo = row && row->GetIntervalSet(0).join(u',').split(u',').contains(QString::number(kK3PseudoAccountNumber));
    return QStringLiteral("parent mode %1, %2, pseudo account %3")
        .arg(list.GetParentCompany()->K3Mode)
        .arg(list.IsK3Group() ? QStringLiteral("K3 group") : QStringLiteral("not K3"))
        .arg(pseudo ? QStringLiteral("on its row") : QStringLiteral("missing"));
}

// An imported group with the acquisition module on and its main window shown; the first
// subsidiary has its acquisition and consolidation forms.
struct GuideGroup : ImportedGroup
{
    GuideGroup() : ImportedGroup({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")})
    {
        Main = dynamic_cast<TVnMainForm*>(Windows()->MainForm());
        if (!Imported || !Main)
            return;
        Main->resize(1200, 800);
        Main->show();
        TAcquisitionModule& module = *Root()->GetAcquisitionModule();
        module.SetActive(true);
        module.Synchronize();
        Subsidiary = Root()->FindCompanyList()->GetChildCompany(0);
        if (!Subsidiary)
            return;
        for (const char* form : {"ACQ", "KOPPLING"})
            if (!Subsidiary->Forms().HasName(QLatin1String(form)))
                module.AddForm(Subsidiary->CompanyId(), QLatin1String(form), -1, true);
        Module.UpdateActions();
    }
    QAction* MenuItem(const QString& menu, const QString& name)
    {
        for (QAction* entry : Main->Menu(menu)->actions())
            if (entry->objectName() == name)
                return entry;
        return nullptr;
    }
    // The guide from menu "&Bilagor", as the user opens it.
    bool OpenGuide()
    {
        QAction* item = MenuItem(QStringLiteral("&Bilagor"), QStringLiteral("WelcomeTkFormAction"));
        if (!item || !item->isEnabled())
            return false;
        item->trigger();
        RunQueue();
        return GuideShownForm(*this) == QLatin1String("WELCOME(1) page 1");
    }

    TVnMainForm* Main = nullptr;
    TJuridicalPerson* Subsidiary = nullptr;
};

} // namespace

// The step-by-step guide, the cash-flow forms and the K3 acquisition form, as the user reaches
// them in the main window of an imported group.
class TstVnGroupGuide : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterDuzoApi();
        RegisterTablesUi();
        RegisterDuzoModelManagerUi();
        RegisterFrameworkDcUi();
        RegisterGroupUi();
    }
    void cleanupTestCase()
    {
        UnregisterFormPageLibraries();
    }
    void init()
    {
        ResetGroupFileGlobals();
        RegisterQovDocument();
    }

    // Each button of the guide's first page opens its group form; the K3 page's button is not
    // there for a group that is not under K3.
    void guideButtonsOpenTheGroupForms_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("shown");
        QTest::newRow("equity") << "ShowEquity" << "EKKC(1) page 1";
        QTest::newRow("balances") << "ShowBalances" << "SUMMAMELLANHAV(1) page 1";
        QTest::newRow("internal sales") << "ShowSales" << "SUMMAINTERNFORSALJ(1) page 1";
        QTest::newRow("surplus values") << "ShowSurplus" << "SUMVARDE(1) page 1";
        QTest::newRow("distributable equity") << "ShowDistributable" << "EKSPEC(1) page 1";
        QTest::newRow("status") << "ShowStatus" << "WELCOME(1) page 2";
    }
    void guideButtonsOpenTheGroupForms()
    {
        QFETCH(QString, button);
        GuideGroup group;
        QVERIFY(group.Imported && group.Main && group.Subsidiary);
        QVERIFY(group.OpenGuide());
        TButtonCtrl* k3 = GuideButton(group, "ShowK3");
        QVERIFY(k3 && !k3->isVisible());
        GuideSaveLook(group.Main, QStringLiteral("welcome-1.png"));
        TButtonCtrl* pressed = GuideButton(group, button.toLatin1().constData());
        QVERIFY(pressed && pressed->isVisible());
        pressed->click();
        group.RunQueue();
        QTEST(GuideShownForm(group), "shown");
        GuideSaveLook(group.Main, button + QStringLiteral(".png"));
    }

    // The cash-flow menu opens the group's cash-flow form and each company's; what the companies
    // type reaches the group's form with the outflows negative.
    void cashFlowFormsFromTheMenu()
    {
        GuideGroup group;
        QVERIFY(group.Imported && group.Main && group.Subsidiary);
        QAction* tree = group.Module.Action(QStringLiteral("CompanyGroupTreeCashFlowAction"));
        QVERIFY(tree && tree->isEnabled() && tree->menu<QMenu*>());
        const QList<QAction*> items = tree->menu<QMenu*>()->actions();
        QVERIFY(items.size() >= 3);
        QCOMPARE(items.at(0)->text(), QStringLiteral("Kontantstrøm i konsernet"));
        // Each company's cash-flow form is an item captioned with the company.
        QAction* subsidiaryForm = nullptr;
        for (QAction* item : items)
            if (item->text() == group.Subsidiary->Name() + QStringLiteral(" - ") + group.Subsidiary->CompanyId())
                subsidiaryForm = item;
        QVERIFY(subsidiaryForm);
        subsidiaryForm->trigger();
        group.RunQueue();
        const int instance = group.Subsidiary->Forms().PathOfName(QStringLiteral("KOMPKF")).Instance();
        QCOMPARE(GuideShownForm(group), QStringLiteral("KOMPKF(%1) page 1").arg(instance));
        QCOMPARE(group.Root()->GetAcquisitionModule()->WorkflowKind(), 2);
        QVERIFY(DcSetInteger(GuideCompanyField(*group.Subsidiary, "KOMPKF", "sid1 F10 value"), 120));
        QVERIFY(DcSetInteger(GuideCompanyField(*group.Subsidiary, "KOMPKF", "sid1 F22 value"), 400));
        GuideSaveLook(group.Main, QStringLiteral("kompkf-1.png"));

        items.at(0)->trigger();
        group.RunQueue();
        QCOMPARE(GuideShownForm(group), QStringLiteral("KOMPKFSUM(1) page 1"));
        TValuePath purchases, debt;
        QVERIFY(DcLocateField(group.Root()->RootId(), QStringLiteral("KOMPKFSUM"), 1, 1, 10, purchases));
        QVERIFY(DcLocateField(group.Root()->RootId(), QStringLiteral("KOMPKFSUM"), 1, 1, 22, debt));
        QCOMPARE(DcGetFloat(purchases), -120.0);
        QCOMPARE(DcGetFloat(debt), 400.0);
        GuideSaveLook(group.Main, QStringLiteral("kompkfsum-1.png"));
    }

    // Switching the group to K3 with the real command gives the subsidiary its K3 acquisition
    // form, dated as its acquisition; the share written there is the company list's, and the
    // guide shows its K3 page.
    void switchingToK3MakesTheAcquisitionForm()
    {
        GuideGroup group;
        QVERIFY(group.Imported && group.Main && group.Subsidiary);
        QVERIFY(DcSetString(GuideCompanyField(*group.Subsidiary, "ACQ", "sid1 F1 value"), QStringLiteral("2022-3-1")));
        QVERIFY(!group.Subsidiary->Forms().HasName(QStringLiteral("FORVARV")));
        // The switch saves the group, which asks for its file name.
        QTemporaryDir target;
        const QString file = target.filePath(QStringLiteral("Konsern.vtr"));
        vntest::WhenModal<QFileDialog>([file](QFileDialog& dialog) { vntest::TypeFileName(dialog, file); });
        QVERIFY(group.Run("HandleK3Action"));
        QVERIFY(QFile::exists(file));
        group.RunQueue();
        QCOMPARE(int(group.Subsidiary->K3Mode), 1);
        QVERIFY(group.Subsidiary->Forms().HasName(QStringLiteral("FORVARV")));
        QCOMPARE(DcGetName(GuideCompanyField(*group.Subsidiary, "FORVARV", "sid1 F55 value")), QStringLiteral("<<2022-3-1>>"));
        QCOMPARE(group.Subsidiary->GetAcquisitionDate(), QStringLiteral("01.03.2022"));
        QVERIFY(DcGetBool(GuideCompanyField(*group.Subsidiary, "FORVARV", "K3Konvertering")));

        QVERIFY(DcSetFloat(GuideCompanyField(*group.Subsidiary, "FORVARV", "sid1 F11 value"), 0.65));
        QVERIFY(group.Run("ShowCompanyListAction"));
        auto* list = dynamic_cast<TNoCompanyListMonitorForm*>(group.Windows()->ActiveMonitor());
        QVERIFY(list);
        list->RefreshList();
        QString shown;
        for (int i = 0; i < list->ListView()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->ListView()->topLevelItem(i);
            if (item->text(TNoCompanyListMonitorForm::colName) == group.Subsidiary->Name())
                shown = item->text(TNoCompanyListMonitorForm::colShare);
        }
        QCOMPARE(shown, QStringLiteral("65"));
        GuideSaveLook(group.Main, QStringLiteral("company-list-k3.png"));

        group.Module.QueueShowForm(QStringLiteral("FORVARV-1"), group.Subsidiary->Forms().PathOfName(QStringLiteral("FORVARV")).Instance());
        group.RunQueue();
        QVERIFY(GuideShownForm(group).startsWith(QStringLiteral("FORVARV(")));
        // Its ACQ and KOPPLING keep the work: the form shows page 1 only.
        QVERIFY(!DcGetBool(GuideCompanyField(*group.Subsidiary, "FORVARV", "Carries")));
        QVERIFY(!GuideView(group)->TabPageSelector()->isVisible());
        GuideSaveLook(group.Main, QStringLiteral("forvarv-1.png"));

        group.Module.UpdateActions();
        QVERIFY(group.OpenGuide());
        TButtonCtrl* k3 = GuideButton(group, "ShowK3");
        QVERIFY(k3 && k3->isVisible());
        k3->click();
        group.RunQueue();
        QCOMPARE(GuideShownForm(group), QStringLiteral("WELCOMEK3(1) page 1"));
        GuideSaveLook(group.Main, QStringLiteral("welcomek3-1.png"));
    }

    // A subsidiary added to a group switched to K3 as a K3 company gets no KOPPLING: its FORVARV
    // carries the analysis and the eliminations; page 2 shows the analysis without a date and
    // share of its own (page 1 holds them), and the price entered there reaches the eliminations.
    void k3SubsidiaryWorksItsAnalysisOnTheK3Form()
    {
        GuideGroup group;
        QVERIFY(group.Imported && group.Main && group.Subsidiary);
        QVERIFY(DcSetString(GuideCompanyField(*group.Subsidiary, "ACQ", "sid1 F1 value"), QStringLiteral("2022-3-1")));
        QTemporaryDir target;
        const QString file = target.filePath(QStringLiteral("Konsern.vtr"));
        vntest::WhenModal<QFileDialog>([file](QFileDialog& dialog) { vntest::TypeFileName(dialog, file); });
        QVERIFY(group.Run("HandleK3Action"));
        group.RunQueue();
        TCompanyList& list = *group.Root()->FindCompanyList();
        auto added = std::make_unique<TJuridicalPerson>(group.Root());
        added->SetCompanyId(QStringLiteral("933333333"));
        added->SetCompanyName(QStringLiteral("Datter K3 AS"));
        added->Relation = QStringLiteral("DS");
        added->Share = QStringLiteral("100");
        added->Period = list.GetParentCompany()->Period;
        added->K3Mode = 1;
        added->SetAcquisitionDate(QStringLiteral("01.06.2023"));
        TJuridicalPerson* k3 = list.AddOwnedCompany(std::move(added), false);
        QVERIFY(k3);
        group.RunQueue();
        QVERIFY(k3->Forms().HasName(QStringLiteral("FORVARV")));
        QVERIFY(!k3->Forms().HasName(QStringLiteral("KOPPLING")));
        QVERIFY(DcGetBool(GuideCompanyField(*k3, "FORVARV", "Carries")));
        QCOMPARE(DcGetName(GuideCompanyField(*k3, "FORVARV", "sid1 F55 value")), QStringLiteral("<<2023-6-1>>"));

        const int instance = k3->Forms().PathOfName(QStringLiteral("FORVARV")).Instance();
        group.Module.QueueShowForm(QStringLiteral("FORVARV-2"), instance);
        group.RunQueue();
        QCOMPARE(GuideShownForm(group), QStringLiteral("FORVARV(%1) page 2").arg(instance));
        TDuzoView* view = GuideView(group);
        QVERIFY(view->TabPageSelector()->isVisible());
        QCOMPARE(view->TabPageSelector()->count(), 6);
        auto* date = dynamic_cast<QWidget*>(pagetest::ControlNamed(*view, "FieldDate"));
        auto* price = dynamic_cast<QWidget*>(pagetest::ControlNamed(*view, "FieldPrice"));
        QVERIFY(date && price);
        QVERIFY(!date->isVisible());
        QVERIFY(price->isVisible());

        QVERIFY(DcSetFloat(GuideCompanyField(*k3, "FORVARV", "sid1 F11 value"), 1.0));
        QVERIFY(DcSetInteger(GuideCompanyField(*k3, "FORVARV", "sid2 F3 value"), 2600));
        QCOMPARE(DcGetFloat(GuideCompanyField(*k3, "FORVARV", "sid6 F201 value")), -2600.0);
        QCOMPARE(DcGetFloat(GuideCompanyField(*k3, "FORVARV", "sid2 F22 value")), 2600.0);
        GuideSaveLook(group.Main, QStringLiteral("forvarv-2.png"));
    }

    // Turning the acquisition analysis on in the base data switches the group to K3 with the real
    // command: the parent company then follows K3 together with the K3 layouts the switch reads,
    // also when the group holds its parent alone, and the saved group opens again as K3.
    void switchingToK3FromTheBaseData_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::newRow("parent alone") << QStringList{QStringLiteral("Sie1.se")};
        QTest::newRow("parent and subsidiary") << QStringList{QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")};
    }
    void switchingToK3FromTheBaseData()
    {
        QFETCH(QStringList, files);
        ImportedGroup group(files);
        QVERIFY(group.Imported);
        auto* main = dynamic_cast<TVnMainForm*>(group.Windows()->MainForm());
        QVERIFY(main);
        main->resize(1200, 800);
        main->show();
        TCompanyList& list = *group.Root()->FindCompanyList();
        QCOMPARE(list.GetChildCount(), files.size() - 1);
        QVERIFY(list.GetParentCompany());
        // A group whose acquisition analysis is off; the parent keeps the earlier rules and the
        // layouts carry nothing of K3.
        group.Root()->GetAcquisitionModule()->SetActive(false);
        QCOMPARE(GroupK3State(*group.Root()), QStringLiteral("parent mode 0, not K3, pseudo account missing"));

        QTemporaryDir target;
        const QString file = target.filePath(QStringLiteral("Konsern.vtr"));
        // Yes to turning the analysis on.
        group.Recorder.Questions.Answers = {kGroupAnswerYes};
        vntest::WhenModal<TVnBasDialogForm>([](TVnBasDialogForm& form) {
            QVERIFY(!form.AmModuleOnCheckBox->isChecked());
            form.AmModuleOnCheckBox->click();
            form.OkButton->click();
        });
        // The switch saves the group as a new file.
        vntest::WhenModal<QFileDialog>([file](QFileDialog& dialog) { vntest::TypeFileName(dialog, file); });
        QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Vantrol"), QString::fromUtf8("&Basuppgifter för vantrolen...")));
        group.RunQueue();
        QVERIFY(QFile::exists(file));

        // After: the parent follows K3 with the K3 layouts, every subsidiary with it.
        QVERIFY(group.Root()->GetAcquisitionModule()->Active());
        const QString k3 = QStringLiteral("parent mode 1, K3 group, pseudo account on its row");
        QCOMPARE(GroupK3State(*group.Root()), k3);
        for (int i = 0; i < list.GetChildCount(); ++i)
            QCOMPARE(int(list.GetChildCompany(i)->K3Mode), 1);
        group.Module.UpdateActions();
        QVERIFY(!group.Module.Action(QStringLiteral("HandleK3Action"))->isEnabled());
        GuideSaveLook(main, QStringLiteral("k3-switch-%1.png").arg(list.GetChildCount()));

        // The saved group comes back as K3.
        QVERIFY(group.Run("CloseAction"));
        QVERIFY(!group.Root());
        QVERIFY(group.Run("MRUAction1"));
        group.RunQueue();
        QVERIFY(group.Root());
        QCOMPARE(GroupK3State(*group.Root()), k3);
    }
};

VN_TEST_CLASS(TstVnGroupGuide);
#include "tst_VnGroupGuide.moc"
