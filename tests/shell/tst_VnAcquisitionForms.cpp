#include "ImportedGroup.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoApi/DuzoApiLibrary.h"
#include "Engines/DuzoModelManager/DuzoControl.h"
#include "Engines/DuzoModelManager/ui/ButtonCtrl.h"
#include "Engines/DuzoModelManager/ui/DuzoModelManagerUiLibrary.h"
#include "Engines/DuzoModelManager/ui/DuzoView.h"
#include "Engines/DuzoModelManager/ui/FormProxy.h"
#include "Engines/DuzoModelManager/ui/PageFormSupport.h"
#include "framework/QovDocument.h"
#include "framework/dc/ui/FormManager.h"
#include "framework/dc/ui/FrameworkDcUiLibrary.h"
#include "framework/ui/MonitorClasses.h"
#include "group/CompanyList.h"
#include "group/DcForms.h"
#include "group/JuridicalPerson.h"
#include "group/AcquisitionModule.h"
#include "tables/GridManager.h"

#include <QTest>

using namespace shelltest;

namespace {

TFormManager* ActiveFormManager(ImportedGroup& group)
{
    return dynamic_cast<TFormManager*>(group.Windows()->ActiveMonitor());
}

// The form and instance the data-entry monitor shows; empty without one.
QString ShownForm(ImportedGroup& group)
{
    TFormManager* monitor = ActiveFormManager(group);
    TDuzoView* view = monitor ? monitor->CurrentView() : nullptr;
    TDuzoModel* model = view ? view->Model() : nullptr;
    return model ? QStringLiteral("%1(%2) page %3").arg(model->FormId()).arg(model->Instance()).arg(view->PageNo())
                 : QString();
}

void SaveLook(QWidget* widget, const QString& name)
{
    widget->grab().save(QDir(vn::TempRootDir()).filePath(name));
}

} // namespace

// The acquisition analysis of an imported group's subsidiary, as the user works it in the form
// pages of the main window.
class TstVnAcquisitionForms : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        // The engine's own functions, as the main block registers them: the forms create their
        // surplus values and ask for their pages through them.
        RegisterDuzoApi();
        RegisterDuzoModelManagerUi();
        RegisterFrameworkDcUi();
    }
    void cleanupTestCase()
    {
        UnregisterFrameworkDcUi();
        UnregisterMonitorClasses();
        UnregisterDuzoApi();
        UnregisterGroupFileLibraries();
    }
    void init()
    {
        ResetGroupFileGlobals();
        RegisterQovDocument();
    }

    // "Spesifiser" on the first asset row makes the surplus value VARDE 101 and shows it; the
    // values entered there reach the row of the analysis and the subsidiary's column
    // "Eliminering av aksjer".
    void specifyOpensTheSurplusValue()
    {
        try { specify(); } catch (const Exception& e) { QFAIL(qPrintable(e.Message())); } catch (const std::exception& e) { QFAIL(e.what()); }
    }

public:
    void specify()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        QWidget* main = group.Windows()->MainForm();
        main->resize(1200, 800);
        main->show();
        TVnRoot* root = group.Root();
        TJuridicalPerson* subsidiary = root->FindCompanyList()->GetChildCompany(0);
        QVERIFY(subsidiary);
        // The forms of a new acquisition, as its dialog adds them (an imported group gets them
        // when its file is next opened).
        TAcquisitionModule& module = *root->GetAcquisitionModule();
        for (const char* form : {"ACQ", "KOPPLING"})
            if (!subsidiary->Forms().HasName(QLatin1String(form)))
                module.AddForm(subsidiary->CompanyId(), QLatin1String(form), -1, true);
        const TValuePath acq = subsidiary->Forms().PathOfName(QStringLiteral("ACQ"));
        QVERIFY(acq.IsValid());
        QCOMPARE(acq.Instance(), 1);

        group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 1);
        group.RunQueue();
        QCOMPARE(ShownForm(group), QStringLiteral("ACQ(1) page 1"));
        TDuzoView* view = ActiveFormManager(group)->CurrentView();
        auto* specify = dynamic_cast<TButtonCtrl*>(pagetest::ControlNamed(*view, "SpecifyAsset"));
        QVERIFY(specify);
        QCOMPARE(specify->text(), QStringLiteral("Spesifiser"));
        SaveLook(main, QStringLiteral("acq-page.png"));
        specify->click();
        group.RunQueue();
        QCOMPARE(ShownForm(group), QStringLiteral("VARDE(101) page 1"));

        TValuePath fair, book, surplus;
        QVERIFY(DcLocateField(root->RootId(), QStringLiteral("VARDE"), 101, 1, 3, fair));
        QVERIFY(DcLocateField(root->RootId(), QStringLiteral("VARDE"), 101, 1, 4, book));
        QVERIFY(DcSetInteger(book, 900));
        QVERIFY(DcSetInteger(fair, 1300));
        QApplication::processEvents();
        SaveLook(main, QStringLiteral("varde-page.png"));
        QVERIFY(DcChildPath(acq, QStringLiteral("sid1 Assets 0 F54 value"), surplus));
        QCOMPARE(DcGetFloat(surplus), 400.0);

        // No date of acquisition, no amortisation: the whole surplus value is on the row.
        auto* grid = dynamic_cast<TGridManager*>(root->BalanceLayout()->GridManager());
        QVERIFY(grid);
        TVnRMRow* buildings = nullptr;
        root->BalanceLayout()->ForEachRowButCompanyRows([&](TRMRow* row) {
            if (!buildings && row->Caption() == QStringLiteral("Tomter, bygninger og annen fast eiendom"))
                buildings = dynamic_cast<TVnRMRow*>(row);
        });
        QVERIFY(buildings);
        const TVnGroupColumn* eliminations = grid->GetGroupColumn(2);
        double cell = std::nan("");
        for (int i = 0; eliminations && i < eliminations->ColumnCount(); ++i)
            if (eliminations->GetColumn(i)->Id() == subsidiary->CompanyId())
                cell = eliminations->GetColumn(i)->GetCell(buildings->TableRowIndex())->GetValue();
        QCOMPARE(cell, 400.0);
    }
};

VN_TEST_CLASS(TstVnAcquisitionForms);
#include "tst_VnAcquisitionForms.moc"
