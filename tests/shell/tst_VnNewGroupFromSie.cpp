#include "GroupFileTestSupport.h"
#include "FreshHome.h"
#include "ImportedGroup.h"
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "import/ImportTestSupport.h"
#include "framework/ui/WindowManager.h"
#include "group/CompanyList.h"
#include "group/JuridicalPerson.h"
#include "group/VnRoot.h"
#include "import/ui/ImportSieForm.h"
#include "import/ui/ShowCompanyDataForm.h"
#include "shell/VnMainForm.h"
#include "import/ui/ImportUiLibrary.h"
#include "tables/ui/TablesUiLibrary.h"
#include "framework/ui/MonitorClasses.h"
#include "framework/QovDocument.h"
#include "shell/VnOutlookForm.h"
#include "shell/VnResourceDataModule.h"
#include "reports/ExportSupport.h"
#include "reports/ui/ReportsUiLibrary.h"
#include "group/VnSettings.h"
#include "System/Base/ui/GradientPanel.h"
#include "System/Base/ui/TKABStyleManager.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace shelltest;

namespace {

// A company of 2021 whose every account is named, so that the import asks for nothing.
SieText Company(const QString& file, const QString& orgNo, const QString& name)
{
    return {file,
            {u"#FLAGGA 0"_qs, u"#ORGNR "_qs + orgNo, u"#FNAMN \""_qs + name + u'"', u"#RAR 0 20210101 20211231"_qs,
             u"#KPTYP EUBAS97"_qs, u"#KONTO 1930 \"Bank\""_qs, u"#KONTO 2081 \"Aktiekapital\""_qs,
             u"#KONTO 3010 \"Försäljning\""_qs, u"#UB 0 1930 50000.00"_qs, u"#UB 0 2081 -40000.00"_qs,
             u"#RES 0 3010 -10000.00"_qs}};
}

// The program as a user starts it on a fresh home: its main window shown and active, no group.
struct NewUserRun
{
    NewUserRun()
    {
        App = TProtoPlatForm::Create<TVnApp>(QStringList{});
        RegisterShell();
        Main = dynamic_cast<TVnMainForm*>(dynamic_cast<TWindowManager*>(App->WindowManager())->MainForm());
        if (!Main)
            return;
        Main->resize(1200, 800);
        Main->show();
        QApplication::setActiveWindow(Main);
        RunQueue();
    }
    ~NewUserRun()
    {
        App.reset();
        UnregisterShell();
    }
    NewUserRun(const NewUserRun&) = delete;
    NewUserRun& operator=(const NewUserRun&) = delete;

    void RunQueue()
    {
        for (bool done = false; !done;) {
            done = true;
            Module.ApplicationEventsIdle(done);
        }
        QApplication::processEvents();
    }
    TCompanyList* Companies() const
    {
        auto* root = dynamic_cast<TVnRoot*>(App->CurrentRoot());
        return root ? root->FindCompanyList() : nullptr;
    }
    // A key pressed where the focus is in the main window, as a user presses it.
    void Press(int key, Qt::KeyboardModifiers modifiers)
    {
        Main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Main));
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == Main ? focus : static_cast<QWidget*>(Main), Qt::Key(key),
                        modifiers);
    }

    importtest::ImportRecorder Recorder;
    GroupFileMessages Messages;
    std::unique_ptr<TVnApp> App;
    TVnResourceDataModule& Module = VnResourceDataModule();
    TVnMainForm* Main = nullptr;
};

// Types into the widget that has the keyboard focus inside the dialog, as a user types: with no
// field focused the text goes to the dialog itself and is lost.
void TypeIntoFocus(QWidget& dialog, const QString& text)
{
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClicks(focus && focus->window() == &dialog ? focus : &dialog, text);
}

// The dialog is the active window and the keyboard focus has moved into it.
void WaitForDialogFocus(QWidget& dialog)
{
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == &dialog);
}

void ClickInto(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(widget->width() - 4, widget->height() / 2));
    // A click puts the cursor after the mark set when the field took the focus: the mark comes
    // back once the click is handled.
    QApplication::processEvents();
}

// What the new parent company's dialog showed and took, as the user fills it in.
struct ParentEntry
{
    bool NameFocused = false;
    QString NameAfterTyping;
    QString ShortNameProposed;
    QString ShortNameAfterTyping;
    bool Saved = false;
};

void FillInParent(TShowCompanyDataForm& form, ParentEntry& entry)
{
    WaitForDialogFocus(form);
    entry.NameFocused = QApplication::focusWidget() == form.CompanyNameEdit;
    TypeIntoFocus(form, QStringLiteral("MAMUT"));
    entry.NameAfterTyping = form.CompanyNameEdit->text();
    // Into the short name with the mouse: the program proposes one from the name.
    ClickInto(form.CompanyShortNameEdit);
    entry.ShortNameProposed = form.CompanyShortNameEdit->text();
    TypeIntoFocus(form, QStringLiteral("MOR"));
    entry.ShortNameAfterTyping = form.CompanyShortNameEdit->text();
    ClickInto(form.JPIDEdit);
    TypeIntoFocus(form, QStringLiteral("556000-0001"));
    ClickInto(form.FinancialYearEdit);
    TypeIntoFocus(form, QStringLiteral("2021"));
    QTest::mouseClick(form.OKButton, Qt::LeftButton);
    entry.Saved = form.result() == QDialog::Accepted;
}

// The menu of the workflow bar's "Import" link, opened by a click as a user opens it.
QMenu* OpenImportLink(TVnMainForm& main)
{
    TVnOutlookForm* bar = main.OutlookForm();
    if (!bar || !bar->isVisible())
        return nullptr;
    QMenu* menu = bar->LinkMenu(QStringLiteral("ImportItem"));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->LinkRect(QStringLiteral("ImportItem")).center());
    return menu && QTest::qWaitForWindowExposed(menu) ? menu : nullptr;
}

void ClickMenuAction(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text) {
            QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, menu.actionGeometry(action).center());
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no item ") + text));
}

QStringList GridFiles(const TImportSIEForm& form)
{
    QStringList files;
    for (int row = 0; row < form.ImportStringGrid()->rowCount(); ++row) {
        const QTableWidgetItem* item = form.ImportStringGrid()->item(row, 4);
        files << (item ? item->text() : QString());
    }
    return files;
}

} // namespace

// A new user's way to a group from SIE files: Ctrl+N for the parent, the workflow bar's import of
// the subsidiaries, then saving; on a home folder the program has not used yet.
class TstVnNewGroupFromSie : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterTablesUi();
        RegisterImportUi();
    }
    void cleanupTestCase()
    {
        UnregisterMonitorClasses();
        UnregisterGroupFileLibraries();
    }
    void init()
    {
        ResetGroupFileGlobals();
        RegisterQovDocument();
    }

    // Ctrl+N's dialog takes the first typed text into the name; the short name the program
    // proposes is replaced by what the user types, not added to.
    void parentDialogTakesWhatIsTyped()
    {
        FreshHome home;
        NewUserRun run;
        QVERIFY(run.Main);
        ParentEntry entry;
        vntest::WhenModal<TShowCompanyDataForm>([&entry](TShowCompanyDataForm& form) { FillInParent(form, entry); });
        run.Press(Qt::Key_N, Qt::ControlModifier);
        run.RunQueue();
        QVERIFY(entry.NameFocused);
        QCOMPARE(entry.NameAfterTyping, QStringLiteral("MAMUT"));
        QCOMPARE(entry.ShortNameProposed, QStringLiteral("MAMUT"));
        QCOMPARE(entry.ShortNameAfterTyping, QStringLiteral("MOR"));
        QVERIFY(entry.Saved);
        TCompanyList* companies = run.Companies();
        QVERIFY(companies && companies->GetParentCompany());
        QCOMPARE(companies->GetParentCompany()->Name(), QStringLiteral("MAMUT"));
        QCOMPARE(companies->GetParentCompany()->ShortName(), QStringLiteral("MOR"));
        QCOMPARE(companies->GetParentCompany()->CompanyId(), QStringLiteral("556000-0001"));
    }

    // Return moves down the fields in the order they stand: from the name to the short name,
    // whose proposal the next typing replaces.
    void returnGoesToTheShortName()
    {
        FreshHome home;
        NewUserRun run;
        QVERIFY(run.Main);
        QString shortName, focused;
        vntest::WhenModal<TShowCompanyDataForm>([&](TShowCompanyDataForm& form) {
            WaitForDialogFocus(form);
            TypeIntoFocus(form, QStringLiteral("Datter Holding AS"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QApplication::processEvents();
            focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            TypeIntoFocus(form, QStringLiteral("DH"));
            shortName = form.CompanyShortNameEdit->text();
            QTest::keyClick(&form, Qt::Key_Escape);
        });
        run.Press(Qt::Key_N, Qt::ControlModifier);
        run.RunQueue();
        QCOMPARE(focused, QStringLiteral("CompanyShortNameEdit"));
        QCOMPARE(shortName, QStringLiteral("DH"));
    }

    // The import of the workflow bar on a fresh home: no message about a folder never made; the
    // parent typed in by hand has its file left out and the dialog says where it is given; the
    // Return after choosing the folder imports nothing the user did not mark.
    void firstImportOnAFreshHome()
    {
        FreshHome home;
        const QString work = home.Path(QStringLiteral("Regnskap"));
        QVERIFY(QDir().mkpath(work));
        for (const SieText& file : {Company(u"mor.se"_qs, u"556000-0001"_qs, u"MAMUT"_qs),
                                    Company(u"datter.se"_qs, u"556000-0002"_qs, u"Datter AS"_qs)})
            importtest::WriteSieFile(work, file.Name, file.Lines);
        // The program's default folder lies under Documents, which a fresh home does not have.
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY2(documents.startsWith(home.Path()), qPrintable(documents));
        QVERIFY(!QFileInfo::exists(documents));

        NewUserRun run;
        QVERIFY(run.Main);
        ParentEntry entry;
        vntest::WhenModal<TShowCompanyDataForm>([&entry](TShowCompanyDataForm& form) { FillInParent(form, entry); });
        run.Press(Qt::Key_N, Qt::ControlModifier);
        run.RunQueue();
        QVERIFY(entry.Saved);
        run.Messages.entries.clear();
        run.Recorder.Messages.clear();

        QString startFolder, note, caption;
        QStringList listed;
        int subsidiariesAfterReturn = -1;
        bool noteShown = false;
        vntest::WhenModal<TImportSIEForm>([&](TImportSIEForm& form) {
            startFolder = form.Folder();
            caption = form.windowTitle();
            SaveLook(&form, QStringLiteral("import-fresh-home.png"));
            vntest::WhenModal<QFileDialog>([work](QFileDialog& dialog) { vntest::TypeFileName(dialog, work); });
            QTest::mouseClick(form.BrowseButton(), Qt::LeftButton);
            listed = GridFiles(form);
            noteShown = form.ParentFileNote()->isVisible();
            note = form.ParentFileNote()->text();
            SaveLook(&form, QStringLiteral("import-parent-file-note.png"));
            // A second Return right after the folder was chosen.
            QTest::keyClick(form.ImportStringGrid(), Qt::Key_Return);
            subsidiariesAfterReturn = run.Companies()->GetChildCount();
            // The user marks the company and imports it with Return.
            const QRect cell = form.ImportStringGrid()->visualItemRect(form.ImportStringGrid()->item(0, 0));
            QTest::mouseClick(form.ImportStringGrid()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
            QTest::keyClick(form.ImportStringGrid(), Qt::Key_Return);
            QTest::keyClick(&form, Qt::Key_Escape);
        });
        QMenu* menu = OpenImportLink(*run.Main);
        QVERIFY(menu);
        ClickMenuAction(*menu, QStringLiteral("Importera från &SIE..."));
        run.RunQueue();

        const QStringList shown = run.Messages.entries + run.Recorder.Messages;
        QVERIFY2(!shown.join(u'\n').contains(QStringLiteral("10173")), qPrintable(shown.join(u'\n')));
        QVERIFY2(QFileInfo(startFolder).isDir(), qPrintable(startFolder));
        QVERIFY2(documents.startsWith(QDir::cleanPath(startFolder)), qPrintable(startFolder));
        QVERIFY(caption.endsWith(startFolder));
        QCOMPARE(listed, QStringList{u"datter.se"_qs});
        QVERIFY(noteShown);
        QVERIFY2(note.contains(u"mor.se"_qs) && note.contains(QString::fromUtf8("Uppdatera vantrolföretag"))
                     && note.contains(QStringLiteral("Välj import-fil")),
                 qPrintable(note));
        QCOMPARE(subsidiariesAfterReturn, 0);
        TCompanyList* companies = run.Companies();
        QCOMPARE(companies->GetChildCount(), 1);
        QCOMPARE(companies->GetChildCompany(0)->CompanyId(), QStringLiteral("556000-0002"));
    }

    // Ctrl+S of a new group asks in the default save folder (as the save is meant to); once the
    // group has its file, "Spara som..." and the export dialogs start beside it.
    void saveDialogsStartBesideTheGroup()
    {
        FreshHome home;
        const QString work = home.Path(QStringLiteral("Regnskap"));
        QVERIFY(QDir().mkpath(work));
        ImportedGroup group({}, {Company(u"mor.se"_qs, u"556000-0001"_qs, u"MAMUT"_qs)});
        QVERIFY(group.Imported && group.Root());
        auto* main = dynamic_cast<TVnMainForm*>(group.Windows()->MainForm());
        QVERIFY(main);
        main->show();
        QApplication::setActiveWindow(main);
        group.Module.UpdateActions();

        QString firstFolder;
        const QString file = QDir(work).filePath(QStringLiteral("Konsern.vtr"));
        vntest::WhenModal<QFileDialog>([&firstFolder, file](QFileDialog& dialog) {
            firstFolder = dialog.directory().absolutePath();
            vntest::TypeFileName(dialog, file);
        });
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == main ? focus : main, Qt::Key_S, Qt::ControlModifier);
        group.RunQueue();
        QTRY_VERIFY(QFile::exists(file));
        QCOMPARE(firstFolder + u'/', QDir::cleanPath(GetSaveFolder(true)) + u'/');

        QString saveAsFolder;
        vntest::WhenModal<QFileDialog>([&saveAsFolder](QFileDialog& dialog) {
            saveAsFolder = dialog.directory().absolutePath();
            dialog.reject();
        });
        QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Arkiv"), QStringLiteral("S&para som...")));
        group.RunQueue();
        QCOMPARE(saveAsFolder, work);

        RegisterReportsUi();
        QString exportFolder;
        vntest::WhenModal<QFileDialog>([&exportFolder](QFileDialog& dialog) {
            exportFolder = dialog.directory().absolutePath();
            dialog.reject();
        });
        QString exported;
        QVERIFY(!AskExportFileName(QStringLiteral("Eksport"), QStringLiteral(".rtf"),
                                   QStringLiteral("RTF-files (*.rtf)|*.RTF"), exported));
        QCOMPARE(exportFolder, work);
    }

    // The main window switches the program's own colours on when it is made, and gives the look
    // again to the panels that take it when the desktop's theme changes.
    void mainWindowKeepsTheProgramsLook()
    {
        TTKABStyleManager& look = GetTKABStyleManager();
        look.SetUseApplicationColors(false);
        NewUserRun run;
        QVERIFY(run.Main);
        QVERIFY(look.UseApplicationColors());
        QWidget frame;
        auto* panel = new TGradientPanel(&frame);
        look.RegisterFrame(&frame);
        panel->SetBeginColor(Qt::red);
        QEvent themeChange(QEvent::ThemeChange);
        QApplication::sendEvent(run.Main, &themeChange);
        QCOMPARE(panel->BeginColor(), QColor(0x64, 0x87, 0xDC));
        look.UnregisterFrame(&frame);
    }
};

VN_TEST_CLASS(TstVnNewGroupFromSie);
#include "tst_VnNewGroupFromSie.moc"
