/*
 * Drives the new-group wizard as a user would and checks what ends up in the group. Most tests
 * hand Run a script that works the pages inside the modal dialog and puts what it sees into locals
 * captured by reference; the checks after it read those locals, the group root and the doubles of
 * a WizardWorld that each test builds for itself. The last two tests leave the dialog out and pass
 * a filled TVnWizardData straight to ImportWizardCompanies. Up to Finish the wizard only collects
 * choices, so a cancelled run must leave the root empty.
 */
#include "WizardTestSupport.h"

#include "FieldTesting.h"
#include "System/Base/ZolSettings.h"
#include "common/DialogTesting.h"
#include "group/ChartOfAccounts.h"
#include "group/CompanyList.h"
#include "group/CompanyListHooks.h"
#include "group/JuridicalPerson.h"
#include "group/SortedAccountList.h"
#include "group/VnRoot.h"
#include "group/ui/VnWizard.h"
#include "group/ui/VnWizardData.h"
#include "group/ui/VnWizardFilePages.h"
#include "group/ui/VnWizardFinalForm.h"
#include "group/ui/VnWizardPages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using namespace wizardtest;

namespace {

// The row of the grid whose file cell ends with `file`; -1 when none.
int RowOf(const QTableWidget* grid, const QString& file)
{
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QTableWidgetItem* item = grid->item(row, 3);
        // The cell may hold a whole path, so only its end is compared. The comparison is
        // case-sensitive: "Test4.SE" and "Test4.se" are different files here.
        if (item && item->text().endsWith(file))
            return row;
    }
    // The callers pass the result straight to setCurrentCell, where -1 selects no row; a file
    // missing from the grid therefore shows up in the checks that follow.
    return -1;
}

// Lists the file names in row order, cut after the last slash: "/srv/tolma/Dotter.bks" gives
// "Dotter.bks". Rows with an empty file cell are skipped, so a grid holding only its blank row
// gives an empty list.
QStringList Files(const QTableWidget* grid)
{
    QStringList files;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QTableWidgetItem* item = grid->item(row, 3);
        if (item && !item->text().isEmpty())
            files << item->text().section(u'/', -1);
    }
    return files;
}

// Clicks the button itself instead of calling the action, so a disabled Next ignores the click and
// the wizard stays on its page, as it would for the user.
void Next(TVnWizard& wizard)
{
    QTest::mouseClick(wizard.NextButton, Qt::LeftButton);
}

// Runs the wizard over the world's root with `script` as the user.
bool Run(WizardWorld& world, std::function<void(TVnWizard&)> script, TJuridicalPerson* parent = nullptr)
{
    // The script has to be registered before the wizard is started, because the call below does
    // not return until the dialog is closed. It is captured by value, so the stored callback owns
    // its copy.
    vntest::WhenModal<TVnWizard>([script](TVnWizard& wizard) {
        // Qt gives keyboard focus only to widgets in the active window, and the edit boxes are
        // checked when the focus leaves them.
        QApplication::setActiveWindow(&wizard);
        script(wizard);
    });
    // The result is true after Finish and false after Cancel; the import has already been made
    // when it returns true.
    return RunNewGroupWizard(parent, &world.Root);
}

// Page 0 to page 3 with the parent typed in: a K3 group when `k3`.
void TypeInParent(TVnWizard& wizard, bool k3)
{
    wizard.WelcomeForm->Sources->ManuellRadioButton->click();
    Next(wizard);
    TVnWizardManualMotherForm& page = *wizard.ManualMotherForm;
    // The number typed here, 556000-0001, is the one other tests use as the parent's own: bureau
    // documents and subsidiaries carrying it must be turned away.
    wizardtest::TypeAndLeave(page.NameEdit, u"Moder AB"_qs, page.ClientNumberEdit);
    wizardtest::TypeAndLeave(page.OrgNoEdit, u"556000-0001"_qs, page.FinancialYearEdit);
    // A financial year is typed as first day, hyphen, last day, each as day, month and year
    // without separators. A single date is not enough, as navigation() shows.
    wizardtest::TypeAndLeave(page.FinancialYearEdit, u"01012026-31122026"_qs, page.ShortNameEdit);
    // setChecked gives the wanted state whatever the box showed before; a click would only flip
    // it, and the wizard starts with K3 on.
    page.K3CheckBox->setChecked(k3);
    Next(wizard);
}

} // namespace

// Qt Test runs each private slot as a test, apart from initTestCase and the _data slot, which
// supplies rows to the slot it is named after. The class has no fields, so tests share nothing
// through it; what a test changes outside its own world it has to put back itself.
class VnWizardTest : public QObject
{
    Q_OBJECT
private slots:
    // Called once before the first test, so the program directory and the settings are in place
    // before any WizardWorld is built.
    void initTestCase()
    {
        vntest::UseBuildProgramDir();
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
    }

    // Connected to the bureau, the year-end documents of the register's file store are offered for
    // the subsidiaries, without the parent's own and without a folder to browse.
    void bureauDocumentsForSubsidiaries()
    {
        WizardWorld world;
        QStringList asked;
        TWizardBureauFiles files;
        files.Connected = [] { return true; };
        // Records the arguments of each listing and answers with two documents. The first carries
        // the number of the parent typed in by TypeInParent, the second another number, so exactly
        // one of them may be offered.
        files.List = [&asked](const QString& pattern, const QString& orgNo, int period) {
            asked << QStringLiteral("%1|%2|%3").arg(pattern, orgNo).arg(period);
            return std::vector<TWizardBureauDocument>{
                {u"/srv/tolma/Moder.bks"_qs, u"Moder AB"_qs, u"2026"_qs, u"556000-0001"_qs},
                {u"/srv/tolma/Dotter.bks"_qs, u"Dotter AB"_qs, u"2026"_qs, u"556000-0002"_qs}};
        };
        // The bureau functions are replaced for the whole program, so the earlier set is kept for
        // restoring.
        const TWizardBureauFiles previous = SetWizardBureauFiles(files);
        QStringList available;
        bool boxChecked = false;
        bool browseShown = true;
        Run(world, [&](TVnWizard& wizard) {
            TypeInParent(wizard, false);
            wizard.ChildTypeForm->Sources->HarvelinRadioButton->click();
            // Read without any click on the box: choosing this source while connected must tick
            // it.
            boxChecked = wizard.ChildTypeForm->Sources->FromBureauCheckBox->isChecked();
            Next(wizard);
            available = Files(wizard.ChildForm->AvailableCompaniesStringGrid);
            // isVisibleTo asks whether the button would show if its form did, so the answer does
            // not depend on the form itself being on screen.
            browseShown = wizard.ChildForm->BrowseButton->isVisibleTo(wizard.ChildForm);
            wizard.reject();
        });
        // Restored before the first check, since a failing QVERIFY or QCOMPARE returns from the
        // test at once and would leave the doubles in place for the tests after it.
        SetWizardBureauFiles(previous);
        QVERIFY(boxChecked);
        // One entry means one listing: the pattern "*.bks", an empty organisation number and
        // period 0, joined by bars. The number is not used to narrow the listing, so the parent's
        // document is sorted out afterwards.
        QCOMPARE(asked, QStringList{u"*.bks||0"_qs});
        QCOMPARE(available, QStringList{u"Dotter.bks"_qs});
        QVERIFY(!browseShown);
    }

    // The parent from a SIE file, two subsidiaries from SIE files: Finish brings them in, in that
    // order, under one event 17; the unbalanced file asks question 13 during Finish.
    void finishImportsParentAndSubsidiaries()
    {
        WizardWorld world;
        world.Recorder.Questions.DefaultAnswer = kGroupAnswerNo;
        // The counters are read before the run and compared as differences, so recalculations made
        // while the world was built do not matter.
        const int balanceRecalcs = world.Root.Balance.Recalcs;
        const int incomeRecalcs = world.Root.Income.Recalcs;
        QStringList available;
        QList<int> pages;
        const bool finished = Run(world, [&](TVnWizard& wizard) {
            wizard.WelcomeForm->Sources->SIERadioButton->click();
            Next(wizard);
            QTableWidget* grid = wizard.MotherForm->MotherCompanyStringGrid;
            grid->setCurrentCell(RowOf(grid, u"BL0001_typ4.SE"_qs), 0);
            // With K3 off the wizard has no acquisition dates to check, which is why page 7 is
            // absent from the pages compared below.
            wizard.MotherForm->K3CheckBox->setChecked(false);
            Next(wizard);
            pages << wizard.CurrentPage();
            wizard.ChildTypeForm->Sources->SIERadioButton->click();
            Next(wizard);
            pages << wizard.CurrentPage();
            TVnWizardChildForm& files = *wizard.ChildForm;
            available = Files(files.AvailableCompaniesStringGrid);
            // No file has been added yet, and the files page does not let the user on without one.
            QVERIFY(!wizard.NextAction->isEnabled());
            // Three files are added but only two become subsidiaries: Sie2.se is offered in the
            // list, yet gives no company. The summary therefore has 2 rows, and message 77 is
            // recorded once.
            for (const QString& file : {u"Sie4.se"_qs, u"Sie2.se"_qs, u"Test4.SE"_qs}) {
                files.AvailableCompaniesStringGrid->setCurrentCell(RowOf(files.AvailableCompaniesStringGrid, file), 0);
                files.AddButtonClick();
            }
            Next(wizard);
            pages << wizard.CurrentPage();
            wizard.MoreChildrenForm->NoRadioButton->click();
            Next(wizard);
            pages << wizard.CurrentPage();
            QCOMPARE(wizard.SummaryForm->CompaniesStringGrid->rowCount(), 2);
            // Even on the summary page the root has no companies; the import starts with the click
            // on Finish.
            QVERIFY(world.Root.List->GetCompanyCount() == 0);
            QTest::mouseClick(wizard.FinishButton, Qt::LeftButton);
        });
        QVERIFY(finished);
        // Page 3 asks for the source, 4 lists the files, 6 asks for more subsidiaries and 8 is the
        // summary.
        QCOMPARE(pages, (QList<int>{3, 4, 6, 8}));
        QVERIFY(!available.contains(u"BL0001_typ1.SE"_qs));
        QVERIFY(available.contains(u"Sie2.se"_qs) && available.contains(u"Test4.SE"_qs));
        QCOMPARE(world.Recorder.Messages.filter(u"77 "_qs).size(), 1);

        TCompanyList& list = *world.Root.List;
        QCOMPARE(list.GetParentCompany()->CompanyId(), u"556265-1892"_qs);
        QVERIFY(!list.IsK3Group());
        QCOMPARE(list.GetChildCount(), 2);
        // Sie4.se was added first and Test4.SE last, and the children keep that order although the
        // file between them fell away.
        QCOMPARE(list.GetChildCompany(0)->Name(), u"Demoföretaget AB"_qs);
        QCOMPARE(list.GetChildCompany(1)->Name(), u"Exempelföretag 44"_qs);
        // Placed by their intervals, with one recalculation of each layout for the whole import.
        QCOMPARE(grouptest::Placed(world.Root.BalanceRow, 1910, u"556265-1892"_qs), u"85404"_qs);
        // Sie4.se names no chart type: a BAS company, placed beside the others. Its year not
        // closed, it is stored as closed: with its result on 2099 against 8999, 2 accounts more
        // than the file's 42.
        QCOMPARE(list.GetChildCompany(0)->Accounts().Count(), 44);
        QVERIFY(list.GetChildCompany(0)->FindAccountByNumber(8999));
        QCOMPARE(grouptest::Placed(world.Root.BalanceRow, 1010, u"556654-7898"_qs), u"1000"_qs);
        QCOMPARE(grouptest::Placed(world.Root.BalanceRow, 1200, u"556488-2362"_qs), u"82817"_qs);
        QCOMPARE(world.Root.Balance.Recalcs, balanceRecalcs + 1);
        QCOMPARE(world.Root.Income.Recalcs, incomeRecalcs + 1);
        QCOMPARE(world.EventCount(kbcGroupDataChanged), 1);
        // Sie4.se does not balance (-33125.72); answered No, nothing more is opened.
        QCOMPARE(world.Recorder.Questions.Asked, QStringList{u"13 Demoföretaget AB"_qs});
        // The group check belongs to K3 groups; the tests that finish with K3 on expect it exactly
        // once.
        QCOMPARE(world.K3.GroupChecks, 0);
    }

    // The same road through the program's own group document.
    void finishIntoTheGroupDocument()
    {
        WizardWorld world;
        world.Recorder.Questions.DefaultAnswer = kGroupAnswerNo;
        // This root replaces world.Root as the target. The world is still needed for its SIE
        // files, its recorded answers and its K3 dates.
        TVnRoot root;
        int groupDataEvents = 0;
        // The address of the counter and the name "events" together identify the listener, so
        // RemoveListener must be given the same pair. Other events add 0 to the count.
        root.Broadcast()->AddListener(&groupDataEvents, QByteArray("events"), [&groupDataEvents](int event, void*) {
            groupDataEvents += event == kbcGroupDataChanged ? 1 : 0;
        });
        // Registered directly, because Run always starts the wizard over the world's own root.
        vntest::WhenModal<TVnWizard>([&world](TVnWizard& wizard) {
            wizard.WelcomeForm->Sources->SIERadioButton->click();
            Next(wizard);
            QTableWidget* grid = wizard.MotherForm->MotherCompanyStringGrid;
            grid->setCurrentCell(RowOf(grid, u"BL0001_typ4.SE"_qs), 0);
            // The K3 box is left untouched here, and the result is still a K3 group: K3 is what
            // the wizard proposes for this parent.
            Next(wizard);
            wizard.ChildTypeForm->Sources->SIERadioButton->click();
            Next(wizard);
            QTableWidget* available = wizard.ChildForm->AvailableCompaniesStringGrid;
            available->setCurrentCell(RowOf(available, u"Test4.SE"_qs), 0);
            wizard.ChildForm->AddButtonClick();
            Next(wizard);
            wizard.MoreChildrenForm->NoRadioButton->click();
            Next(wizard);
            // The date has to be queued before the button is clicked, since the click is what asks
            // for it and takes the queued answer.
            world.K3.Dates = QStringList{u"2009-07-01"_qs};
            QTest::mouseClick(wizard.CheckingForm->AcquisitionDateButton, Qt::LeftButton);
            Next(wizard);
            QTest::mouseClick(wizard.FinishButton, Qt::LeftButton);
        });
        QVERIFY(RunNewGroupWizard(nullptr, &root));
        root.Broadcast()->RemoveListener(&groupDataEvents, QByteArray("events"));
        TCompanyList& list = *root.CompanyList();
        QCOMPARE(list.GetParentCompany()->Name(), u"SEEE Speak Easy Executive English AB"_qs);
        QVERIFY(list.IsK3Group());
        QCOMPARE(list.GetChildCount(), 1);
        QCOMPARE(list.GetChildCompany(0)->GetAcquisitionDate(), u"2009-07-01"_qs);
        QVERIFY(list.GetChildCompany(0)->IsK3());
        // A single entry: the prompt opened from the checking page is the only one, and Finish
        // finds the date already filled in.
        QCOMPARE(world.K3.Asked, QStringList{u"Exempelföretag 44|2026-06-15"_qs});
        QCOMPARE(groupDataEvents, 1);
        QCOMPARE(world.K3.GroupChecks, 1);
    }

    // The number is how many moves are made before Cancel, each followed by Next. With 1 only the
    // parent's source has been chosen; with 3 the files page is open with nothing added; 5 runs
    // through all the moves.
    void cancelImportsNothing_data()
    {
        QTest::addColumn<int>("steps");
        QTest::newRow("welcome") << 0;
        QTest::newRow("parent file") << 1;
        QTest::newRow("subsidiary files") << 3;
        QTest::newRow("summary") << 5;
    }
    void cancelImportsNothing()
    {
        QFETCH(int, steps);
        WizardWorld world;
        const bool finished = Run(world, [steps](TVnWizard& wizard) {
            // Each move prepares the page that is open so that Next can leave it, so the list must
            // follow the order of the pages. The lambdas refer to the wizard and are used only
            // within this script.
            const QList<std::function<void()>> moves{
                [&] { wizard.WelcomeForm->Sources->SIERadioButton->click(); },
                [&] {
                    QTableWidget* grid = wizard.MotherForm->MotherCompanyStringGrid;
                    grid->setCurrentCell(RowOf(grid, u"BL0001_typ4.SE"_qs), 0);
                },
                [&] { wizard.ChildTypeForm->Sources->SIERadioButton->click(); },
                [&] {
                    QTableWidget* grid = wizard.ChildForm->AvailableCompaniesStringGrid;
                    grid->setCurrentCell(RowOf(grid, u"Sie4.se"_qs), 0);
                    wizard.ChildForm->AddButtonClick();
                },
                [&] { wizard.MoreChildrenForm->NoRadioButton->click(); },
            };
            for (int i = 0; i < steps; ++i) {
                moves.at(i)();
                Next(wizard);
            }
            QTest::mouseClick(wizard.CancelButton, Qt::LeftButton);
        });
        QVERIFY(!finished);
        QCOMPARE(world.Root.List->GetCompanyCount(), 0);
        QCOMPARE(world.EventCount(kbcGroupDataChanged), 0);
    }

    // Previous from the files page goes back to where the companies' source was chosen; Next
    // waits for a file row, a valid typed-in company and, in a K3 wizard, an acquisition date.
    void navigation()
    {
        WizardWorld world;
        QList<int> pages;
        QList<bool> nextEnabled;
        Run(world, [&](TVnWizard& wizard) {
            QVERIFY(!wizard.PreviousAction->isEnabled());
            QVERIFY(!wizard.FinishAction->isEnabled());
            // An empty folder leaves one empty row: nothing to choose.
            wizard.WelcomeForm->Sources->SIERadioButton->click();
            // Set before Next, so that the parent's file page is filled from the empty folder when
            // it opens.
            SetSieImportFolder(world.Empty.path() + u'/');
            Next(wizard);
            nextEnabled << wizard.NextAction->isEnabled();
            QCOMPARE(wizard.MotherForm->MotherCompanyStringGrid->rowCount(), 1);
            QTest::mouseClick(wizard.PreviousButton, Qt::LeftButton);
            // The real folder is put back before TypeInParent, which starts from the welcome page
            // that Previous has just returned to.
            SetSieImportFolder(world.Sie.path() + u'/');
            TypeInParent(wizard, true);
            wizard.ChildTypeForm->Sources->SIERadioButton->click();
            Next(wizard);
            QTest::mouseClick(wizard.PreviousButton, Qt::LeftButton);
            pages << wizard.CurrentPage();
            wizard.ChildTypeForm->Sources->ManuellRadioButton->click();
            Next(wizard);
            pages << wizard.CurrentPage();
            TVnWizardManualChildForm& child = *wizard.ManualChildForm;
            // isHidden looks at the widget's own hidden state, so this tells whether the K3 fields
            // are offered, whatever their form shows.
            QVERIFY(!child.K3CheckBox->isHidden() && !child.AcquisitionDateEdit->isHidden());
            wizardtest::TypeAndLeave(child.NameEdit, u"Dotter AB"_qs, child.ClientNumberEdit);
            wizardtest::TypeAndLeave(child.OrgNoEdit, u"556000-0002"_qs, child.FinancialYearEdit);
            wizardtest::TypeAndLeave(child.FinancialYearEdit, u"31122026"_qs, child.ShareEdit);
            nextEnabled << wizard.NextAction->isEnabled(); // an invalid financial year
            wizardtest::TypeAndLeave(child.FinancialYearEdit, u"01012026-31122026"_qs, child.ShareEdit);
            nextEnabled << wizard.NextAction->isEnabled(); // no acquisition date
            wizardtest::TypeAndLeave(child.AcquisitionDateEdit, u"2025-03-01"_qs, child.NameEdit);
            nextEnabled << wizard.NextAction->isEnabled();
            Next(wizard);
            wizard.MoreChildrenForm->YesRadioButton->click();
            wizard.MoreChildrenForm->Sources->SIERadioButton->click();
            Next(wizard);
            pages << wizard.CurrentPage();
            // The same files page as before, but this time its source was chosen on page 6, so
            // Previous leads there and not to page 3.
            QTest::mouseClick(wizard.PreviousButton, Qt::LeftButton);
            pages << wizard.CurrentPage();
            wizard.MoreChildrenForm->NoRadioButton->click();
            Next(wizard);
            pages << wizard.CurrentPage();
            QTest::mouseClick(wizard.PreviousButton, Qt::LeftButton);
            pages << wizard.CurrentPage();
        });
        // In order: the empty folder, the single date as financial year, the missing acquisition
        // date, and at last the complete company.
        QCOMPARE(nextEnabled, (QList<bool>{false, false, false, true}));
        // Back from the files to 3, on to the typed-in company on 5, through page 6 to the files
        // on 4, back to 6, on to the checking page 7 and back to 6.
        QCOMPARE(pages, (QList<int>{3, 5, 4, 6, 7, 6}));
    }

    // Page 5: the checks of the typed-in company; in a K3 wizard the K3 rule of acquisition
    // dates, the checking page's dates and the summary in order of date.
    void typedInCompanies()
    {
        WizardWorld world;
        QStringList summary;
        QStringList shares;
        const bool finished = Run(world, [&](TVnWizard& wizard) {
            TypeInParent(wizard, true);
            wizard.ChildTypeForm->Sources->ManuellRadioButton->click();
            Next(wizard);
            TVnWizardManualChildForm& child = *wizard.ManualChildForm;
            // The parent's own number is refused for a subsidiary: the box is emptied and message
            // 26 recorded.
            wizardtest::TypeAndLeave(child.OrgNoEdit, u"556000-0001"_qs, child.FinancialYearEdit);
            QCOMPARE(child.OrgNoEdit->text(), QString());
            // The comma in "75,5" is turned into a point. "101" and "abc" each draw message 43 but
            // stay in the box, so a valid share has to be typed again before going on.
            for (const QString& share : {u"75,5"_qs, u"101"_qs, u"abc"_qs}) {
                wizardtest::TypeAndLeave(child.ShareEdit, share, child.NameEdit);
                shares << child.ShareEdit->text();
            }
            wizardtest::TypeAndLeave(child.NameEdit, u"Utan K3 AB"_qs, child.ClientNumberEdit);
            wizardtest::TypeAndLeave(child.OrgNoEdit, u"556000-0002"_qs, child.FinancialYearEdit);
            wizardtest::TypeAndLeave(child.FinancialYearEdit, u"01012026-31122026"_qs, child.ShareEdit);
            wizardtest::TypeAndLeave(child.ShareEdit, u"75,5"_qs, child.NameEdit);
            child.K3CheckBox->click(); // a company without K3
            wizardtest::TypeAndLeave(child.AcquisitionDateEdit, u"2025-05-01"_qs, child.NameEdit);
            QVERIFY(!child.K3CheckBox->isChecked());
            Next(wizard);
            wizard.MoreChildrenForm->YesRadioButton->click();
            wizard.MoreChildrenForm->Sources->ManuellRadioButton->click();
            Next(wizard);
            // A K3 company acquired before the one without K3 loses its mark.
            wizardtest::TypeAndLeave(child.NameEdit, u"Med K3 AB"_qs, child.ClientNumberEdit);
            wizardtest::TypeAndLeave(child.OrgNoEdit, u"556000-0003"_qs, child.FinancialYearEdit);
            wizardtest::TypeAndLeave(child.FinancialYearEdit, u"01012026-31122026"_qs, child.ShareEdit);
            // The form is reused for the second company, and its K3 mark is on again although the
            // first company had it removed.
            QVERIFY(child.K3CheckBox->isChecked());
            wizardtest::TypeAndLeave(child.AcquisitionDateEdit, u"2025-02-01"_qs, child.NameEdit);
            // 2025-02-01 lies before 2025-05-01, the date of the company without K3, so leaving
            // the date box takes the mark away and shows the message numbered 0.
            QVERIFY(!child.K3CheckBox->isChecked());
            Next(wizard);
            wizard.MoreChildrenForm->NoRadioButton->click();
            Next(wizard);
            QCOMPARE(wizard.CurrentPage(), int(TVnWizard::kChecking));
            Next(wizard);
            QTableWidget* grid = wizard.SummaryForm->CompaniesStringGrid;
            for (int row = 0; row < grid->rowCount(); ++row)
                summary << grid->item(row, 0)->text() + u' ' + grid->item(row, 4)->text();
            QTest::mouseClick(wizard.FinishButton, Qt::LeftButton);
        });
        QVERIFY(finished);
        QCOMPARE(shares, (QStringList{u"75.5"_qs, u"101"_qs, u"abc"_qs}));
        QCOMPARE(world.Recorder.MessageNumbers(), (QList<int>{26, 43, 43, 0}));
        QVERIFY(world.Recorder.Messages.at(3).contains(u"förvärvat 2025-05-01 som inte är i K3"_qs));
        // The company typed in last comes first, because the summary goes by acquisition date; the
        // imported children have the same order.
        QCOMPARE(summary, (QStringList{u"Med K3 AB 2025-02-01"_qs, u"Utan K3 AB 2025-05-01"_qs}));
        QCOMPARE(world.K3.WizardChecks, 1);
        TCompanyList& list = *world.Root.List;
        // Neither subsidiary is marked K3 any longer; the group is K3 because of the choice made
        // for the parent.
        QVERIFY(list.IsK3Group());
        QCOMPARE(list.GetChildCount(), 2);
        QCOMPARE(list.GetChildCompany(0)->GetAcquisitionDate(), u"2025-02-01"_qs);
        QCOMPARE(list.GetChildCompany(1)->Share, u"75.5"_qs);
        QCOMPARE(world.K3.GroupChecks, 1);
    }

    // Finish in a K3 group asks for a missing acquisition date; a cancelled box ends the asking,
    // the company comes in without a date and the others follow.
    void finishPromptCanBeCancelled()
    {
        WizardWorld world;
        TVnWizardData data;
        data.MotherImportKind = kWizardManual;
        data.MotherName = u"Moder AB"_qs;
        data.MotherOrgNo = u"556000-0001"_qs;
        data.MotherFinancialYear = u"01012026-31122026"_qs;
        data.K3 = true;
        for (const QString& file : {u"Sie4.se"_qs, u"Test4.SE"_qs}) {
            // The company is filled in before it is handed over: after the move the data owns it
            // and this pointer is empty. Its name is left out, since it comes from the SIE file.
            auto child = std::make_unique<TCompany>();
            child->Kind = kWizardSie;
            child->File = world.Sie.path() + u'/' + file;
            child->K3 = true;
            data.AddChild(std::move(child));
        }
        // The answers are taken in order: the empty one stands for a cancelled box at the first
        // company, the second goes to the next company.
        world.K3.Dates = QStringList{QString(), u"2025-01-01"_qs};
        ImportWizardCompanies(world.Root, data);
        // Both companies are asked about, so a cancelled box ends the asking for that one company
        // only.
        QCOMPARE(world.K3.Required, (QStringList{u"Demoföretaget AB"_qs, u"Exempelföretag 44"_qs}));
        TCompanyList& list = *world.Root.List;
        QCOMPARE(list.GetChildCount(), 2);
        QCOMPARE(list.GetChildCompany(0)->GetAcquisitionDate(), QString());
        QCOMPARE(list.GetChildCompany(1)->GetAcquisitionDate(), u"2025-01-01"_qs);
        QCOMPARE(world.EventCount(kbcGroupDataChanged), 1);
    }

    // A parent that came from a year-end archive (the Norwegian chart), read again from the SIE
    // file chosen in the wizard, is read as that file is, on BAS: each account lands on the row
    // its own chart means. A file that cannot be read leaves the parent as it was.
    void parentOfAnArchiveReadAgainFromSie()
    {
        WizardWorld world;
        TVnWizardData data;
        data.MotherImportKind = kWizardSie;
        data.MotherFile = world.Sie.path() + u"/Sie1.se"_qs;
        // The first import creates the parent; the later ones run with NewGroup off and read into
        // the group that already exists.
        data.NewGroup = true;
        ImportWizardCompanies(world.Root, data);
        TJuridicalPerson* parent = world.Root.List->GetParentCompany();
        QVERIFY(parent);
        QCOMPARE(int(parent->ChartOfAccounts), int(kChartBas));
        // The two fields are set by hand to look like a parent read from an archive, so no archive
        // is needed.
        parent->SourceKind = kSourceYearEnd;
        parent->ChartOfAccounts = kChartNorwegian;

        data.NewGroup = false;
        // The unreadable file is tried first, while the archive's values are still in place; a
        // successful reading would overwrite them and the check would prove nothing.
        data.MotherFile = world.Sie.path() + u"/no-such-file.se"_qs;
        ImportWizardCompanies(world.Root, data);
        QCOMPARE(int(parent->SourceKind), int(kSourceYearEnd));
        QCOMPARE(int(parent->ChartOfAccounts), int(kChartNorwegian));

        data.MotherFile = world.Sie.path() + u"/Sie1.se"_qs;
        ImportWizardCompanies(world.Root, data);
        // The parent is filled anew in the same object, so pointers to it stay valid after the
        // second reading.
        QCOMPARE(world.Root.List->GetParentCompany(), parent);
        QCOMPARE(int(parent->SourceKind), int(kSourceCompanyFile));
        QCOMPARE(int(parent->ChartOfAccounts), int(kChartBas));
    }
};

VN_TEST_CLASS(VnWizardTest);
#include "tst_VnWizard.moc"
