/*
 * Opens the settings dialog inside a running program and checks which pages it shows, how its
 * controls depend on each other and what is stored on OK or Cancel. Each test builds a
 * SettingsRun, which starts the program with recording services in place of the real ones, and
 * hands a function to act on the dialog while it is modal. That function must be set up before the
 * dialog is opened, since the opening call does not return until the dialog closes. Checks after
 * the call then look at the group, the global settings, the messages and the recorded service
 * calls.
 */
#include "GroupFileTestSupport.h"
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "tables/TableExample.h"

#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "framework/ui/LegacyMRUFileList.h"
#include "System/Base/ui/MRUFileList.h"
#include "framework/AutoWrite.h"
#include "framework/ui/WindowManager.h"
#include "group/Broadcast.h"
#include "group/CurrencyTranslationForm.h"
#include "group/CompanyListHooks.h"
#include "group/VnSettings.h"
#include "platform/FolderRoles.h"
#include "group/ui/CurrencyTranslationDialog.h"
#include "import/ui/ImportUiLibrary.h"
#include "import/ui/ShowCompanyDataForm.h"
#include "clientregister/ui/ChangePathForm.h"
#include "shell/PropertyForm.h"
#include "shell/VnMainForm.h"
#include "shell/VnResourceDataModule.h"
#include "tables/GridManager.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace shelltest;

namespace {

// The client register and acquisition module as the settings dialog reaches them.
class SettingsServices : public ServicesDouble
{
public:
    bool BureauUsed() override { return bureauUsed; }
    bool SetConnectionMode(int mode) override
    {
        // Each attempt is recorded before the answer is decided, so refused modes appear in the
        // list as well.
        calls << QStringLiteral("mode %1").arg(mode);
        // Mode 0 is accepted whatever acceptModes says, so falling back to the stored mode, which
        // is 0 here, can succeed after another mode was refused.
        return mode == 0 || acceptModes;
    }
    int StoredConnectionMode() override { return 0; }
    void SetAcquisitionModule(TVnRoot&, bool on) override { calls << QStringLiteral("module %1").arg(on); }
    void StoreConnectionMode(int mode) override { calls << QStringLiteral("store %1").arg(mode); }
    bool bureauUsed = false;
    bool acceptModes = false;
};

// The program with the shell's handlers and its main window shown.
struct SettingsRun
{
    // Members are destroyed in reverse order, so left to itself app would go after services. The
    // destructor therefore resets app by hand while services still exists.
    std::unique_ptr<GroupFileApp> app;
    SettingsServices services;
    TVnMainForm* form = nullptr;
    // A member initializer runs before the constructor body, so the handler that answers No is
    // already in place when the program is created. The handler it replaces is kept for the
    // destructor to put back.
    TGroupQuestionHandler previousQuestions =
        SetGroupQuestionHandler([](const TGroupQuestion&) { return kGroupAnswerNo; });

    SettingsRun()
    {
        app = TProtoPlatForm::Create<GroupFileApp>();
        RegisterShell();
        // The services are set before the main window is fetched and shown, so from then on the
        // shell meets the recording double.
        SetVnGroupServices(&services);
        form = app->MainForm();
        form->show();
    }
    ~SettingsRun()
    {
        // The program goes first, while the shell's handlers, the question handler and the
        // services are still in place for whatever closing it calls.
        app.reset();
        UnregisterShell();
        SetGroupQuestionHandler(previousQuestions);
    }
    TVnRoot* OpenExampleGroup() const
    {
        // The new root is made active before the example is built into it, so commands run later
        // from the menu act on this group. The cast has to succeed, because the result is used at
        // once.
        auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
        app->ActivateRoot(root->RootId());
        tableexample::Build(*root);
        return root;
    }
    // Runs the menu command with `act` on the dialog.
    void RunSettings(std::function<void(TPropertyForm&)> act) const
    {
        // This must come before Execute, which blocks while the dialog is open. Because act runs
        // inside that call, it may capture the test's locals by reference. A failed QVERIFY or
        // QCOMPARE inside act leaves only act, and the lines after RunSettings still run.
        vntest::WhenModal<TPropertyForm>(std::move(act));
        QVERIFY(VnResourceDataModule().Action(QStringLiteral("ShowSettingsAction"))->Execute());
    }
};

QStringList ShownPages(const TPropertyForm& form)
{
    // Hidden tabs keep their index and are only left out of this list. The page constants
    // therefore stay valid with or without a group, while positions in the returned list shift.
    QStringList pages;
    for (int i = 0; i < form.PropertyPageControl->count(); ++i) {
        if (form.PropertyPageControl->isTabVisible(i))
            pages << form.PropertyPageControl->tabText(i);
    }
    return pages;
}

double SubsidiaryBank(TVnRoot& root)
{
    // Reads the calculated figure from the worksheet's grid, not from the currency table, so a
    // changed rate shows here only once the worksheet has been brought up to date. The row is
    // looked up by its label and does not depend on a fixed row number.
    TVnRowManager& layout = *root.GetBalanceLayout();
    auto* grid = dynamic_cast<TGridManager*>(layout.GridManager());
    return grid->GetValue(0, 1, tableexample::TableRow(layout, QStringLiteral("Bankinnskudd")));
}

void TypeClosingRate(TCurrencyTranslationDialog& currency, const QString& rate)
{
    // Selecting everything first makes the typed rate replace the old one; otherwise 90 would be
    // added to the text already there. Typed keys alone do not raise editingFinished, which
    // normally follows Return or loss of focus, so it is emitted by hand.
    currency.ClosingRateEdit->selectAll();
    QTest::keyClicks(currency.ClosingRateEdit, rate);
    emit currency.ClosingRateEdit->editingFinished();
}

} // namespace

// "Inställningar" from the tools menu: what it shows, how its controls hang together, and what OK
// stores, with the worked example's group open or without a group.
class TstPropertyForm : public QObject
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
    // Qt Test calls this before every test function and every data row, so settings stored by one
    // test are not carried into the next.
    void init() { ResetGroupFileGlobals(); }

    // SEK's closing rate 95 -> 90 reaches the subsidiary's bank in the worksheet and the saved
    // file; Cancel keeps the table; a given currency is chosen on the currency page.
    void currencyPageOfTheGroup()
    {
        // Declared before the run and therefore destroyed after it, so messages given while the
        // program closes still have somewhere to go.
        GroupFileMessages messages;
        QTemporaryDir dir;
        SettingsRun run;
        TVnRoot* root = run.OpenExampleGroup();
        // The starting point: 1500 at a rate of 95 per 100 is 1425. At 90 the same 1500 becomes
        // 1350, the figure expected after OK below.
        QCOMPARE(SubsidiaryBank(*root), 1425.0);

        run.RunSettings([](TPropertyForm& form) {
            QCOMPARE(ShownPages(form), (QStringList{"Allmänt", "Sökvägar", "Valutor", "Tillval"}));
            // The dialog opens on the general page even with a group open, so the currency page
            // has to be chosen explicitly.
            QCOMPARE(form.PropertyPageControl->currentIndex(), TPropertyForm::kGeneralPage);
            form.PropertyPageControl->setCurrentIndex(TPropertyForm::kCurrencyPage);
            QVERIFY(form.CurrencyForm()->SelectCurrency(QStringLiteral("SEK")));
            TypeClosingRate(*form.CurrencyForm(), QStringLiteral("90"));
            QTest::mouseClick(form.OKButton, Qt::LeftButton);
        });
        QCOMPARE(root->CurrencyTable()->RateText(0, kRateClosing), QStringLiteral("90"));
        QCOMPARE(SubsidiaryBank(*root), 1350.0);

        // The same steps with 80 and Cancel. Had the rate slipped through, the bank would read
        // 1200 and not 1350.
        run.RunSettings([](TPropertyForm& form) {
            form.PropertyPageControl->setCurrentIndex(TPropertyForm::kCurrencyPage);
            QVERIFY(form.CurrencyForm()->SelectCurrency(QStringLiteral("SEK")));
            TypeClosingRate(*form.CurrencyForm(), QStringLiteral("80"));
            QTest::mouseClick(form.CancelButton, Qt::LeftButton);
        });
        QCOMPARE(root->CurrencyTable()->RateText(0, kRateClosing), QStringLiteral("90"));
        QCOMPARE(SubsidiaryBank(*root), 1350.0);

        // A currency given by a caller (the company data dialog) in any case; without one the
        // currency page would start on USD.
        QVERIFY(root->CurrencyTable()->AddCurrency(QStringLiteral("US dollar"), QStringLiteral("USD"), 100));
        root->CurrencyTable()->CommitTable();
        vntest::WhenModal<TPropertyForm>([](TPropertyForm& form) {
            QCOMPARE(form.CurrencyForm()->InAbbreviationList->currentText().left(3), QStringLiteral("USD"));
        });
        // The function given to the dialog only looks and never accepts, and false is the expected
        // result for a dialog that was not accepted.
        QVERIFY(!ShowProgramSettings(root, TPropertyForm::kCurrencyPage));
        vntest::WhenModal<TPropertyForm>([](TPropertyForm& form) {
            QCOMPARE(form.PropertyPageControl->currentIndex(), TPropertyForm::kCurrencyPage);
            QCOMPARE(form.CurrencyForm()->InAbbreviationList->currentText().left(3), QStringLiteral("SEK"));
        });
        QVERIFY(!ShowProgramSettings(root, TPropertyForm::kCurrencyPage, QStringLiteral("sek")));
        // The lower libraries' way in lands on the same page.
        vntest::WhenModal<TPropertyForm>([](TPropertyForm& form) {
            QCOMPARE(form.PropertyPageControl->currentIndex(), TPropertyForm::kCurrencyPage);
            QCOMPARE(form.CurrencyForm()->InAbbreviationList->currentText().left(3), QStringLiteral("SEK"));
        });
        // True is expected here although the dialog is not accepted, so unlike ShowProgramSettings
        // this result does not tell whether the user chose OK.
        QVERIFY(ShowSettingsDialog(root, kSettingsCurrencyPage, QStringLiteral("SEK")));

        // "Valut&or..." of the subsidiary's company data lands on the currency page, SEK chosen.
        bool landed = false;
        // Two dialogs are nested, and the inner function is set up before the button is clicked
        // because the click blocks until the settings dialog closes. The result goes into a flag
        // checked at the end: if the settings dialog never opened, checks inside the inner
        // function would simply not run, whereas landed stays false and fails the test.
        vntest::WhenModal<TShowCompanyDataForm>([&landed](TShowCompanyDataForm& company) {
            vntest::WhenModal<TPropertyForm>([&landed](TPropertyForm& form) {
                landed = form.PropertyPageControl->currentIndex() == TPropertyForm::kCurrencyPage
                         && form.CurrencyForm()->InAbbreviationList->currentText().startsWith(QStringLiteral("SEK"));
            });
            QCOMPARE(company.SetCurrencyButton->text(), QStringLiteral("Valut&or..."));
            company.SetCurrencyButton->click();
        });
        ShowCompanyDataDialog(*root->GetCompanyList()->GetChildCompany(0), root);
        QVERIFY(landed);

        const QString path = dir.filePath(QStringLiteral("rates.vtr"));
        QVERIFY(TDefaultStorageManager::SaveDocument(root, path));
        // The group is closed before it is opened again, so the rate read below comes from the
        // file and not from the group in memory. From here on only reopened is used.
        run.app->CloseAllDocuments(true);
        auto* reopened = dynamic_cast<TVnRoot*>(run.app->OpenGroupFile(QStringLiteral("rates.vtr"), dir.path(), {}));
        QVERIFY(reopened);
        QCOMPARE(reopened->CurrencyTable()->RateText(0, kRateClosing), QStringLiteral("90"));
    }

    // Without a group there is no currency page and no event; with one, event 12 comes after the
    // folders are stored and before the panels are.
    void eventsAndOrderOfStoring()
    {
        GroupFileMessages messages;
        SettingsRun run;
        QTemporaryDir dir;
        // Run before any group is opened: the currency tab is hidden and CurrencyForm() returns
        // null.
        run.RunSettings([](TPropertyForm& form) {
            QCOMPARE(ShownPages(form), (QStringList{"Allmänt", "Sökvägar", "Tillval"}));
            QVERIFY(!form.CurrencyForm());
            form.accept();
        });

        TVnRoot* root = run.OpenExampleGroup();
        QStringList seen;
        // Each entry is a snapshot of the stored folder and panel setting at the moment the event
        // arrives, and that is how the order of storing becomes visible. The address of the list
        // also serves as the key for removing the listener.
        root->Broadcast()->AddListener(&seen, "settings", [&seen](int event, void*) {
            if (event == kbcCurrencyTableChanged || event == kbcGroupDataChanged)
                seen << QStringLiteral("%1 %2 %3").arg(event).arg(GetPdfFolder(false)).arg(GetUseNavigator());
        });
        const QString folder = dir.path() + u'/';
        run.RunSettings([folder](TPropertyForm& form) {
            // The text is put straight into row 4, the PDF folder, without the path dialog. The
            // closing slash is therefore added by the test itself.
            form.PathsListView->topLevelItem(4)->setText(1, folder);
            form.UseNavigatorCheckBox->setChecked(false);
            form.accept();
        });
        // The listener writes to a local list that is destroyed before the program is, so it must
        // be removed before the test ends.
        root->Broadcast()->RemoveListener(&seen, "settings");
        // The new folder together with a panel setting still at 1 shows that the event came
        // between the two. If no event came, value(0) gives an empty string and the comparison
        // fails cleanly.
        QCOMPARE(seen.value(0), QStringLiteral("12 %1 1").arg(folder));
        // Event 17 also arrives before the panel setting is stored. Only its presence is checked,
        // not its place among the later events.
        QVERIFY(seen.contains(QStringLiteral("17 %1 1").arg(folder)));
        QVERIFY(!GetUseNavigator());
        SetUseNavigator(true);
    }

    void rulesBetweenControls()
    {
        GroupFileMessages messages;
        QTemporaryDir dir;
        QStringList files;
        // One real group file is written and then copied, giving six different paths that all
        // exist on disk.
        for (int i = 0; i < 6; ++i) {
            files << dir.filePath(QStringLiteral("g%1.vtr").arg(i));
            if (i == 0)
                WriteGroup(files[0], false);
            else
                QVERIFY(QFile::copy(files[0], files[i]));
        }
        // The recent files are written before SettingsRun is created, so the program finds them
        // when it starts. The keys run from F0 to F5 while the menu actions count from 1, so the
        // sixth file belongs to MRUAction6.
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        for (int i = 0; i < files.size(); ++i)
            TZOLSettings::GetInstance().WriteString(QStringLiteral("Last files2"), QStringLiteral("F%1").arg(i), false,
                                                    files[i]);
        SettingsRun run;
        VnResourceDataModule().UpdateActions();
        QVERIFY(VnResourceDataModule().Action(QStringLiteral("MRUAction6"))->isVisible());

        run.RunSettings([](TPropertyForm& form) {
            QVERIFY(form.MakeAutoSaveCheckBox->isChecked());
            QCOMPARE(form.MakeAutoSaveTimeEdit->value(), 15);
            form.MakeAutoSaveCheckBox->click();
            QVERIFY(!form.MakeAutoSaveTimeEdit->isEnabled());
            // The composition combo needs both boxes.
            QVERIFY(form.CompositionFilenameComboBox->isEnabled());
            form.CompositionFilenameCheckBox->click();
            QVERIFY(!form.CompositionFilenameComboBox->isEnabled());
            form.CompositionFilenameCheckBox->click();
            // The composition box stays ticked here but is disabled together with its combo.
            // Ticking long file names again is then enough to bring the combo back.
            form.UseLongFilenamesCheckBox->click();
            QVERIFY(!form.CompositionFilenameCheckBox->isEnabled());
            QVERIFY(!form.CompositionFilenameComboBox->isEnabled());
            form.UseLongFilenamesCheckBox->click();
            QVERIFY(form.CompositionFilenameComboBox->isEnabled());
            // Recent files off and on again starts at 5.
            form.ShowLatestFilesCheckBox->setChecked(false);
            // The number is set to 0 while the box is off, so the 5 seen afterwards can only come
            // from ticking the box.
            form.NumberOfLatestFilesEdit->setValue(0);
            form.ShowLatestFilesCheckBox->click();
            QCOMPARE(form.NumberOfLatestFilesEdit->value(), 5);
            form.NumberOfLatestFilesEdit->setValue(4);
            form.accept();
        });
        // Auto save switched off is stored as 0 minutes; the 15 shown in the disabled field is not
        // kept as an interval.
        QCOMPARE(TAutoWrite::AutoSaveMinutes(), 0);
        VnResourceDataModule().UpdateActions();
        QVERIFY(VnResourceDataModule().Action(QStringLiteral("MRUAction4"))->isVisible());
        QVERIFY(!VnResourceDataModule().Action(QStringLiteral("MRUAction5"))->isVisible());
        // Lowering the limit also shortens the list itself, from six files to four, and does not
        // merely hide the last two menu items.
        QCOMPARE(GetMRUFileList().Files().size(), 4);
        QCOMPARE(run.form->RecentFiles()->Maximum(), 4);

        run.RunSettings([](TPropertyForm& form) {
            QVERIFY(!form.MakeAutoSaveCheckBox->isChecked());
            form.MakeAutoSaveCheckBox->click();
            // The stored value is now 0, yet ticking the box offers 15 minutes again and not 0.
            QCOMPARE(form.MakeAutoSaveTimeEdit->value(), 15);
            QVERIFY(form.MakeAutoSaveTimeEdit->isEnabled());
            QCOMPARE(form.NumberOfLatestFilesEdit->value(), 4);
        });

        // A bureau server in use: long file names are checked and fixed; a mode the connection
        // refuses gives message 101 and the stored mode back.
        run.services.bureauUsed = true;
        // Long file names are turned off first, so the ticked and locked box must come from the
        // bureau setting and not from the stored value.
        SetLongFileName(false);
        run.RunSettings([](TPropertyForm& form) {
            QVERIFY(form.UseLongFilenamesCheckBox->isChecked());
            QVERIFY(!form.UseLongFilenamesCheckBox->isEnabled());
            form.accept();
        });
        QVERIFY(messages.entries.contains(QStringLiteral("F3456 101")));
        // Only the last two calls matter: mode 1 is refused because acceptModes is false, then
        // mode 0, the stored one, is set again.
        QCOMPARE(run.services.calls.mid(run.services.calls.size() - 2), (QStringList{"mode 1", "mode 0"}));
        run.services.acceptModes = true;
        run.RunSettings([](TPropertyForm& form) { form.accept(); });
        // Once the mode is accepted it is also stored, and storing is the last call made.
        QCOMPARE(run.services.calls.last(), QStringLiteral("store 1"));
    }

    // With a group open, the module box asks before it changes the group's module, the client
    // mode cannot change, and Escape in the currency form cancels the whole dialog unasked.
    void questionsWithAGroup()
    {
        GroupFileMessages messages;
        SettingsRun run;
        run.OpenExampleGroup();
        SetAmModuleUseDefault(false);
        // Three clicks lead to four questions, hence four answers. Only two changes reach the
        // services, and after the final No the box is still ticked although the group's module was
        // not switched on again.
        messages.answers = {kYes, kYes, kYes, kNo};
        run.RunSettings([&](TPropertyForm& form) {
            form.UseAmModuleCheckBox->click();
            form.UseAmModuleCheckBox->click();
            form.UseAmModuleCheckBox->click();
            QCOMPARE(messages.entries, (QStringList{"?180", "?181", "?180", "?180"}));
            QCOMPARE(run.services.calls, (QStringList{"module 1", "module 0"}));
            QVERIFY(form.UseAmModuleCheckBox->isChecked());

            // Cleared so that the next comparison sees only the message from the client box.
            messages.entries.clear();
            form.ConnectKlientCheckBox->click();
            QCOMPARE(messages.entries, QStringList{"I2440 240"});
            QVERIFY(!form.ConnectKlientCheckBox->isChecked());
            QVERIFY(!form.ClientNetRadioButton->isEnabled());

            messages.entries.clear();
            form.PropertyPageControl->setCurrentIndex(TPropertyForm::kCurrencyPage);
            // The key goes to a field inside the embedded currency form, so the test covers Escape
            // being passed on to the dialog around it.
            QTest::keyClick(form.CurrencyForm()->ClosingRateEdit, Qt::Key_Escape);
            QVERIFY(!form.isVisible());
            QCOMPARE(form.result(), int(QDialog::Rejected));
            QCOMPARE(messages.entries, QStringList{});
        });
        // The box was left ticked when the dialog was cancelled, so the default must still be the
        // false set at the start.
        QVERIFY(!GetAmModuleUseDefault());
    }

    void foldersPage()
    {
        GroupFileMessages messages;
        vntest::DialogLog dialogs;
        SettingsRun run;
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("saknas"));
        const QString existing = dir.path();
        run.RunSettings([&](TPropertyForm& form) {
            QCOMPARE(form.PathsListView->currentItem(), form.PathsListView->topLevelItem(0));
            form.PathsListView->setCurrentItem(form.PathsListView->topLevelItem(4));
            QCOMPARE(form.PathsListView->currentItem()->text(0), QStringLiteral("PDF-filer"));
            vntest::WhenModal<TChangePathForm>([&](TChangePathForm& edit) {
                edit.PathEdit->setText(missing);
                // A folder that does not exist is refused: the dialog stays open with a message
                // and nothing is created on disk. The same dialog then accepts an existing folder.
                QTest::mouseClick(edit.OKButton, Qt::LeftButton);
                QVERIFY(edit.isVisible());
                QVERIFY(messages.entries.contains(QStringLiteral("V2100 10250")));
                QVERIFY(!QDir(missing).exists());
                edit.PathEdit->setText(existing);
                QTest::mouseClick(edit.OKButton, Qt::LeftButton);
                QVERIFY(!edit.isVisible());
            });
            form.ChangePathButton->click();
            // The path was typed without a closing slash and comes back with one; stored folders
            // have this form throughout these tests.
            QCOMPARE(form.PathText(4), existing + u'/');

            // Wider only on the folder page, and never past 1200.
            const int first = form.width();
            form.PropertyPageControl->setCurrentIndex(TPropertyForm::kPathsPage);
            form.resize(1500, form.height());
            QCOMPARE(form.width(), TPropertyForm::kMaxWidth);
            // Leaving the folder page takes the width back from 1200 to what it was at first, and
            // on other pages a resize has no effect on the width.
            form.PropertyPageControl->setCurrentIndex(TPropertyForm::kOptionsPage);
            QCOMPARE(form.width(), first);
            form.resize(first + 200, form.height());
            QCOMPARE(form.width(), first);
            form.accept();
        });
        QCOMPARE(GetPdfFolder(true), existing + u'/');

        // A caller that may create the folder gets it made.
        vntest::WhenModal<TChangePathForm>([&](TChangePathForm& edit) {
            QTest::mouseClick(edit.OKButton, Qt::LeftButton);
        });
        QString path = missing;
        // The third argument is what allows the folder to be created. The path is changed in place
        // and gains its closing slash, so the test passes a copy and keeps missing as it was for
        // the checks below.
        QVERIFY(EditPath(path, nullptr, true, {}));
        QVERIFY(QDir(missing).exists());
        QCOMPARE(path, missing + u'/');
        QVERIFY(messages.entries.contains(QStringLiteral("I2102 10666 %1").arg(missing)));
    }

    // Inställningar from the tools menu, Sökvägar, Ändra...: what the user types in the path
    // dialog replaces the path shown, as in any field that opens with its text.
    void typedPathReplacesTheShownOne()
    {
        GroupFileMessages messages;
        vntest::DialogLog dialogs;
        SettingsRun run;
        QTemporaryDir dir;
        // Gives the path dialog a text to open with. Without one, typing into an empty field would
        // prove nothing about replacing, which is also why shown is checked at the end.
        SetPdfFolder(vn::ProgramDir() + u'/');
        QString shown, typed = dir.path();
        vntest::WhenModal<TPropertyForm>([&](TPropertyForm& form) {
            form.PropertyPageControl->setCurrentIndex(TPropertyForm::kPathsPage);
            form.PathsListView->setCurrentItem(form.PathsListView->topLevelItem(4));
            vntest::WhenModal<TChangePathForm>([&](TChangePathForm& edit) {
                // Focus is settled only when the window is active. The keys then go to whichever
                // widget has focus, with no selectAll, so the test depends on the dialog itself
                // opening with its text selected.
                QVERIFY(QTest::qWaitForWindowActive(&edit));
                shown = edit.PathEdit->text();
                QCOMPARE(QApplication::focusWidget(), edit.PathEdit);
                QTest::keyClicks(QApplication::focusWidget(), typed);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            });
            QTest::mouseClick(form.ChangePathButton, Qt::LeftButton);
            QCOMPARE(form.PathText(4), typed + u'/');
            form.accept();
        });
        run.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(run.form));
        QVERIFY(vntest::ClickMenuItem(*run.form, QStringLiteral("&Verktyg"), QString::fromUtf8("&Inställningar...")));
        // QTRY_COMPARE keeps processing events and tries again until the value matches or time
        // runs out, so the check does not depend on the dialog having finished when the menu click
        // returns.
        QTRY_COMPARE(GetPdfFolder(true), typed + u'/');
        QVERIFY(!shown.isEmpty());
    }

    void backupFolder_data()
    {
        QTest::addColumn<bool>("inProgramFolder");
        QTest::newRow("inside the program folder") << true;
        QTest::newRow("a folder of the user's") << false;
    }
    // A backup folder inside the program folder is never used by a save: the user is told so when
    // choosing it, and the choice is still stored as made.
    void backupFolder()
    {
        QFETCH(bool, inProgramFolder);
        GroupFileMessages messages;
        vntest::DialogLog dialogs;
        SettingsRun run;
        QTemporaryDir dir;
        const QString chosen = (inProgramFolder ? vn::ProgramDir() : dir.path()) + QStringLiteral("/Backup");
        // The folder has to exist, because the path dialog refuses a missing one and would stay
        // open.
        QVERIFY(QDir().mkpath(chosen));
        run.RunSettings([&](TPropertyForm& form) {
            form.PathsListView->setCurrentItem(form.PathsListView->topLevelItem(3));
            QCOMPARE(form.PathsListView->currentItem()->text(0), QStringLiteral("Sikkerhetskopi"));
            vntest::WhenModal<TChangePathForm>([&](TChangePathForm& edit) {
                edit.PathEdit->setText(chosen);
                QTest::mouseClick(edit.OKButton, Qt::LeftButton);
            });
            form.ChangePathButton->click();
            QCOMPARE(form.PathText(3), chosen + u'/');
            form.accept();
        });
        // Other messages are filtered out, so the comparison demands exactly one warning for the
        // program folder and none for the user's own.
        const QStringList warned = messages.entries.filter(QStringLiteral("10760"));
        QCOMPARE(warned, inProgramFolder ? QStringList{QStringLiteral("V3457 10760 %1/").arg(chosen)} : QStringList{});
        QCOMPARE(GetBackupFolder(true), chosen + u'/');
        // For a folder inside the program folder the two getters differ: the stored choice is
        // returned as made, while the one meant for saving is empty.
        QCOMPARE(GetBackupFolderForSave(), inProgramFolder ? QString() : chosen + u'/');
    }

    // The network switch writes the master INI file at once; a file that cannot be written
    // gives message 1168 and the box back.
    void masterSwitches_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("writable") << true;
        QTest::newRow("a folder in its place") << false;
    }
    void masterSwitches()
    {
        QFETCH(bool, writable);
        GroupFileMessages messages;
        SettingsRun run;
        QTemporaryDir programDir;
        // The program folder is global and decides where the master INI file lies. It is moved to
        // a temporary folder before Init, so the path read below follows it and the real file is
        // left alone.
        const QString previous = GetZOLGlobal().ProgramFolder();
        GetZOLGlobal().SetProgramFolder(programDir.path() + u'/');
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        const QString ini = TZOLSettings::GetInstance().IniPath();
        QCOMPARE(QFileInfo(ini).fileName(), QStringLiteral("VNMASTER.INI"));
        // A folder bearing the file's name makes the write fail whatever rights the test runs
        // with, which a read-only file would not guarantee.
        if (!writable)
            QVERIFY(QDir().mkdir(ini));
        // The dialog is never accepted here, so whatever ends up in the file was written by the
        // click itself.
        run.RunSettings([&](TPropertyForm& form) {
            QVERIFY(!form.ActivateNetworkFunctionalityCheckBox->isChecked());
            form.ActivateNetworkFunctionalityCheckBox->click();
            QCOMPARE(form.ActivateNetworkFunctionalityCheckBox->isChecked(), writable);
        });
        // Put back before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the global pointing at a folder that is about to be deleted.
        GetZOLGlobal().SetProgramFolder(previous);
        if (writable) {
            QCOMPARE(messages.entries, QStringList{"I2167 1167"});
            QVERIFY(vntest::FileBytes(ini).contains("[Common]\r\nIsNetworkActive=1"));
        } else {
            QCOMPARE(messages.entries, QStringList{"I2168 1168"});
        }
    }

    // Unticking the navigation panel hides it, also in the next program; F1 names each page.
    void panelsAndHelp()
    {
        GroupFileMessages messages;
        vntest::DialogLog dialogs;
        {
            // The inner block ends this program before the next one starts. Settings are not reset
            // in between, since init() runs only between tests, so the second program sees what
            // the first one stored.
            SettingsRun run;
            QVERIFY(run.form->NavPanelVisible());
            run.RunSettings([](TPropertyForm& form) {
                // These are the indexes of the three pages visible without a group; the currency
                // page gets its turn in the second program, where a group is open.
                for (int page : {0, 1, 4}) {
                    form.PropertyPageControl->setCurrentIndex(page);
                    QTest::keyClick(&form, Qt::Key_F1);
                }
                form.UseNavigatorCheckBox->click();
                form.accept();
            });
            QVERIFY(!run.form->NavPanelVisible());
        }
        {
            SettingsRun run;
            QVERIFY(!run.form->NavPanelVisible());
            run.OpenExampleGroup();
            run.RunSettings([](TPropertyForm& form) {
                form.PropertyPageControl->setCurrentIndex(TPropertyForm::kCurrencyPage);
                QTest::keyClick(form.CurrencyForm()->ClosingRateEdit, Qt::Key_F1);
            });
        }
        // The topics of both programs are gathered in one log, in the order the keys were pressed,
        // so the currency topic comes last.
        QCOMPARE(dialogs.topics, (QStringList{"inst_allm_nt", "OptionsPaths", "InstallningarTillval", "Valuta"}));
    }
};

VN_TEST_CLASS(TstPropertyForm);
#include "tst_PropertyForm.moc"
