#include "ImportedGroup.h"
#include "group/CompanyList.h"
#include "import/ui/ConvertYearForm.h"
#include "import/ui/ImportUiLibrary.h"
#include "shell/VnMainForm.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

using namespace shelltest;

// The new-year command of the main window rolls the group over through the wizard.
class VnNewYearTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterTablesUi();
        RegisterImportUi();
    }
    void cleanupTestCase() { UnregisterGroupFileLibraries(); }
    void init() { ResetGroupFileGlobals(); }

    void newYearFromTheMenu()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = dynamic_cast<TVnMainForm*>(group.Windows()->MainForm());
        QVERIFY(root && main);
        QCOMPARE(root->GetCompanyList()->GetYearEnd(), u"31122010"_qs);
        group.Module.UpdateActions();
        QAction* item = group.Module.Action(QStringLiteral("NewYearAction"));
        QVERIFY(item && item->isEnabled());
        QString proposed;
        vntest::WhenModal<TConvertYearForm>([&proposed](TConvertYearForm& form) {
            QCOMPARE(form.Pages->currentWidget()->objectName(), u"FirstPage"_qs);
            form.NextButton->click();
            proposed = form.FYNewYearEdit->text();
            // Pictures of the wizard for a look by hand.
            if (qEnvironmentVariableIsSet("VN_LOOK_DIR"))
                form.grab().save(qEnvironmentVariable("VN_LOOK_DIR") + u"/NewYearWizard.png"_qs);
            form.FinishButton->click();
        });
        item->trigger();
        group.RunQueue();
        QCOMPARE(proposed, u"01012011-31122011"_qs);
        QCOMPARE(group.Root(), root);
        QCOMPARE(root->GetCompanyList()->GetYearStart(), u"01012011"_qs);
        QCOMPARE(root->GetCompanyList()->GetYearEnd(), u"31122011"_qs);
        // The rolled-over group is a new file and changed.
        QVERIFY(root->DocumentFileName().isEmpty());
        QVERIFY(root->GetModified());
    }

    // Cancelling the wizard changes nothing.
    void cancelledWizardKeepsTheYear()
    {
        ImportedGroup group({QStringLiteral("Sie1.se")});
        QVERIFY(group.Imported);
        vntest::WhenModal<TConvertYearForm>([](TConvertYearForm& form) { form.CancelButton->click(); });
        group.Module.UpdateActions();
        group.Module.Action(QStringLiteral("NewYearAction"))->trigger();
        QCOMPARE(group.Root()->GetCompanyList()->GetYearEnd(), u"31122010"_qs);
        QVERIFY(!group.Messages.entries.contains(u"?241"_qs));
    }
};

VN_TEST_CLASS(VnNewYearTest);
#include "tst_VnNewYear.moc"
