#include "GroupFileTestSupport.h"
#include "ImportedGroup.h"
#include "common/DialogTesting.h"

#include "System/Base/ui/MessageInterface.h"
#include "System/Base/ui/MsgDlgForms.h"
#include "group/ChartOfAccounts.h"
#include "group/VnRowManager.h"
#include "group/VnRoot.h"
#include "group/CompanyList.h"
#include "group/GroupMessages.h"
#include "group/JuridicalPerson.h"
#include "import/ImportLibrary.h"
#include "import/ui/ImportUiLibrary.h"
#include "import/ui/UpdateWithSieForm.h"
#include "shell/VnApp.h"
#include "shell/VnMainForm.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <QTest>

using namespace shelltest;

namespace {

// The main window's menu item at the end of Path ("Arkiv", "Import/Uppdatering/Export", ...), by
// the captions the user sees (without their accelerator marks); nullptr when there is none.
QAction* VisibleMenuItem(QMainWindow& main, const QStringList& path)
{
    QList<QAction*> items = main.menuBar()->actions();
    QAction* found = nullptr;
    for (const QString& caption : path) {
        found = nullptr;
        for (QAction* item : items) {
            if (item->isVisible() && item->text().remove(u'&') == caption)
                found = item;
        }
        if (!found)
            return nullptr;
        items = found->menu() ? found->menu()->actions() : QList<QAction*>{};
    }
    return found;
}

// Clicks the item at the end of Path as a user does: each menu opens and the pointer goes to the
// next item in it, clicking the last; false when an item is missing or a menu does not open.
bool ClickMenuPath(QMainWindow& main, const QStringList& path)
{
    QAction* top = VisibleMenuItem(main, path.mid(0, 1));
    QMenu* menu = top ? top->menu() : nullptr;
    if (!menu)
        return false;
    menu->popup(main.mapToGlobal(QPoint(0, 0)));
    for (qsizetype i = 1; i < path.size(); ++i) {
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }) || !QTest::qWaitForWindowExposed(menu))
            return false;
        QAction* item = VisibleMenuItem(main, path.mid(0, i + 1));
        if (!item)
            return false;
        // A submenu opens as the pointer rests on its item; an item is clicked.
        const QPoint at = menu->actionGeometry(item).center();
        QTest::mouseMove(menu, at);
        if (!item->menu())
            QTest::mouseClick(menu, Qt::LeftButton, {}, at);
        menu = item->menu();
        if (!menu && i + 1 < path.size())
            return false;
    }
    return true;
}

// Every account the group's income-statement and balance-sheet layouts place, each as
// "account: row caption", sorted: where the statements show its figures.
QStringList Placement(TVnRoot* root)
{
    QStringList placed;
    for (TVnRowManager* layout : {root ? root->IncomeLayout() : nullptr, root ? root->BalanceLayout() : nullptr}) {
        if (!layout)
            continue;
        layout->ForEachRowButCompanyRows([&placed](TRMRow* row) {
            const auto* account = dynamic_cast<const TVnAccountRow*>(row);
            if (account && row->GetParentRow())
                placed << QStringLiteral("%1: %2").arg(account->AccountNo()).arg(row->GetParentRow()->Caption());
        });
    }
    placed.sort();
    return placed;
}

// The accounts the group places on another row than Fresh does. The rows a later template added
// (untaxed reserves, appropriations, other restricted funds) are not in an earlier group's layout:
// their accounts stand on no row there, which the steps do not change.
QStringList PlacedElsewhere(TVnRoot* root, const QStringList& fresh)
{
    QStringList elsewhere;
    for (const QString& line : Placement(root)) {
        if (!fresh.contains(line))
            elsewhere << line;
    }
    return elsewhere;
}

// The program as a user starts it, its main window shown, the messages of the group in the
// program's own message boxes.
struct PlacementRun
{
    PlacementRun()
    {
        GetZOLGlobal().SetShortVersion(kVnProgramVersion);
        App = TProtoPlatForm::Create<TVnApp>(QStringList{});
        RegisterShell();
        m_previousDialogs = GetMessageDialogs();
        SetMessageDialogs(&Dialogs);
        Main = dynamic_cast<TVnMainForm*>(App->MainForm());
        Main->resize(1000, 700);
        Main->show();
        QApplication::setActiveWindow(Main);
    }
    ~PlacementRun()
    {
        SetMessageDialogs(m_previousDialogs);
        App.reset();
        UnregisterShell();
    }
    PlacementRun(const PlacementRun&) = delete;
    PlacementRun& operator=(const PlacementRun&) = delete;

    void RunQueue()
    {
        for (bool done = false; !done;) {
            done = true;
            VnResourceDataModule().ApplicationEventsIdle(done);
        }
    }
    // Runs Act; the texts of every message box it shows, each box looked at and closed.
    QStringList BoxesWhile(const std::function<void()>& act)
    {
        QStringList boxes;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [this, &boxes] {
            auto* box = qobject_cast<TMsgDlgForm*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            boxes << box->TextMemo()->toPlainText() + u'\n' + box->DetailMemo()->toPlainText();
            Tags << box->TagLabel()->text();
            SaveLook(box, QStringLiteral("earlier-bas-placement-%1.png").arg(boxes.size()));
            box->reject();
        });
        watch.start();
        act();
        watch.stop();
        return boxes;
    }
    // Runs Act; the texts of every question it asks, each answered Yes, and of every message box
    // it shows, each closed. A file dialog that follows a question naming a company of Files
    // takes that company's file.
    QStringList AnswersWhile(const QMap<QString, QString>& files, const std::function<void()>& act)
    {
        QStringList texts;
        QString file;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&texts, &file, &files] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                texts << QStringLiteral("file dialog: ") + file;
                if (file.isEmpty())
                    dialog->reject();
                else
                    vntest::TypeFileName(*dialog, file);
                return;
            }
            // A question without a number is the program's plain box.
            if (auto* plain = qobject_cast<QMessageBox*>(modal)) {
                texts << plain->text();
                if (QAbstractButton* yes = plain->button(QMessageBox::Yes))
                    yes->click();
                else
                    plain->reject();
                return;
            }
            auto* box = qobject_cast<TBaseMsgDlgForm*>(modal);
            if (!box)
                return;
            texts << box->TextMemo()->toPlainText();
            file.clear();
            for (auto company = files.begin(); company != files.end(); ++company) {
                if (texts.back().contains(company.key()))
                    file = company.value();
            }
            if (auto* question = qobject_cast<TQuestionDlgForm*>(box); question && question->Button(kMrYes))
                question->Button(kMrYes)->click();
            else
                box->reject();
        });
        watch.start();
        act();
        watch.stop();
        return texts;
    }
    // "Arkiv" > "Öppna..." with File typed into the open dialog; the texts of every message box
    // the open shows.
    QStringList Open(const QString& file)
    {
        bool clicked = false;
        const QStringList boxes = BoxesWhile([this, &clicked, file] {
            vntest::WhenModal<QFileDialog>([file](QFileDialog& dialog) { vntest::TypeFileName(dialog, file); });
            VnResourceDataModule().UpdateActions();
            clicked = vntest::ClickMenuItem(*Main, QStringLiteral("&Arkiv"), QString::fromUtf8("&Öppna..."));
            RunQueue();
        });
        return clicked ? boxes : QStringList{QStringLiteral("no open command")};
    }
    TVnRoot* Group() const { return dynamic_cast<TVnRoot*>(App->CurrentRoot()); }

    TBaseUiMessageDialogs Dialogs;
    // The labels under the icons of the boxes shown.
    QStringList Tags;
    std::unique_ptr<TVnApp> App;
    TVnMainForm* Main = nullptr;

private:
    IMessageDialogs* m_previousDialogs = nullptr;
};

} // namespace

// A group saved before companies read from SIE files were placed by BAS says so when it opens,
// naming those companies, the commands that move them and its number, and again at every opening,
// a save by this version included, until the group stands as a fresh import of the same files
// would place it: after the companies are read again from their files (the first step) it says
// that the second is left, until the rows take the default intervals.
class TstVnEarlierBasPlacement : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterTablesUi();
        RegisterImportUi();
        // The SIE reader, as the program's start installs it: the update reads the files.
        RegisterImport();
    }
    void cleanupTestCase() { UnregisterGroupFileLibraries(); }
    void init() { ResetGroupFileGlobals(); }

    void earlierGroupTellsUntilTheBasPlacementIsTaken()
    {
        QTemporaryDir folder;
        const QString earlier = folder.filePath(QStringLiteral("Konsern-2021.1.vtr"));
        QVERIFY(QFile::copy(vntest::FixturesDir() + QStringLiteral("/compat/Konsern-2021.1.vtr"), earlier));
        QFile(earlier).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QString saved = folder.filePath(QStringLiteral("Konsern.vtr"));
        const QString names = QString::fromUtf8("«Övningsbolaget AB», «Exempelföretag 44»");
        // Where a fresh import of the same files places every account.
        QStringList fresh;
        {
            ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
            QVERIFY(group.Imported);
            QCOMPARE(group.Recorder.MessageNumbers().count(6145) + group.Recorder.MessageNumbers().count(6146), 0);
            fresh = Placement(group.Root());
            QVERIFY(fresh.size() > 20);
        }
        {
            PlacementRun run;
            const QStringList boxes = run.Open(earlier);
            QVERIFY(run.Group());
            QCOMPARE(boxes.size(), 1);
            const QString& box = boxes.front();
            QVERIFY2(box.contains(names), qPrintable(box));
            // The commands and the choices it names are those of the main window and the dialog.
            const QStringList commands{
                QString::fromUtf8("Arkiv > Import/Uppdatering/Export > Uppdatera vantrolföretag..."),
                QStringLiteral("Debug > Koble standard kontointervall")};
            for (const QString& path : commands) {
                QVERIFY2(box.contains(path), qPrintable(box));
                QVERIFY2(VisibleMenuItem(*run.Main, path.split(QStringLiteral(" > "))), qPrintable(path));
            }
            for (const QString& choice : {QString::fromUtf8("«Samtliga företag»"), QString::fromUtf8("«Uppdatera:»"),
                                          QString::fromUtf8("«Uppdatera»")})
                QVERIFY2(box.contains(choice), qPrintable(box));
            QVERIFY2(!box.contains(QStringLiteral("saldon")), qPrintable(box));
            QVERIFY2(box.contains(QString::fromUtf8("Begge trinnene nedenfor gjenstår.")), qPrintable(box));
            // Its number stands under its icon, as other messages show theirs.
            QCOMPARE(run.Tags, QStringList{QStringLiteral("I6145")});
            vntest::WhenModal<QFileDialog>([saved](QFileDialog& dialog) { vntest::TypeFileName(dialog, saved); });
            QVERIFY(vntest::ClickMenuItem(*run.Main, QStringLiteral("&Arkiv"), QStringLiteral("S&para som...")));
            run.RunQueue();
            QVERIFY(QFile::exists(saved));
        }
        {
            // Saved by this version, the companies still stand on the earlier placement.
            PlacementRun run;
            const QStringList boxes = run.Open(saved);
            QVERIFY(run.Group());
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(boxes.front().contains(names), qPrintable(boxes.front()));
            // Read again from their SIE files, the companies take the chart the files name, BAS.
            TCompanyList& list = *run.Group()->FindCompanyList();
            QCOMPARE(list.GetChildCount(), 1);
            std::vector<TJuridicalPerson*> companies{list.GetParentCompany(), list.GetChildCompany(0)};
            for (TJuridicalPerson* company : companies)
                QCOMPARE(int(company->ChartOfAccounts), int(kChartNorwegian));
            // The files stand where the earlier build read them no more: the update asks for each.
            QMap<QString, QString> files;
            for (const QString& name : {QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")})
                QVERIFY(QFile::copy(vntest::SharedFixturesDir() + QStringLiteral("/sie/") + name, folder.filePath(name)));
            files.insert(QString::fromUtf8("Övningsbolaget AB"), folder.filePath(QStringLiteral("Sie1.se")));
            files.insert(QString::fromUtf8("Exempelföretag 44"), folder.filePath(QStringLiteral("Test1.SE")));
            const QStringList asked = run.AnswersWhile(files, [&run] {
                vntest::WhenModal<TUpdateWithSIEForm>([](TUpdateWithSIEForm& form) {
                    form.AltComboBox->setCurrentIndex(TUpdateWithSIEForm::kAllCompanies);
                    form.AltComboBoxChange();
                    QTest::mouseClick(form.UpdateButton, Qt::LeftButton);
                    form.reject();
                });
                QVERIFY(ClickMenuPath(*run.Main, {QStringLiteral("Arkiv"), QStringLiteral("Import/Uppdatering/Export"),
                                                  QString::fromUtf8("Uppdatera vantrolföretag...")}));
                run.RunQueue();
            });
            // Asked once to go on, then for each company's file, each read; and each file, its year
            // not closed, is said to have been read as its closing would book it.
            QVERIFY2(asked.size() == 7, qPrintable(asked.join(u'\n')));
            for (auto company = files.begin(); company != files.end(); ++company)
                QVERIFY2(asked.contains(QStringLiteral("file dialog: ") + company.value()), qPrintable(asked.join(u'\n')));
            for (TJuridicalPerson* company : companies)
                QCOMPARE(int(company->ChartOfAccounts), int(kChartBas));
            QVERIFY(vntest::ClickMenuItem(*run.Main, QStringLiteral("&Arkiv"), QStringLiteral("&Spara")));
            run.RunQueue();
            QVERIFY(!run.Group()->GetModified());
        }
        {
            // Read by BAS, the companies' accounts still stand on the rows of the older intervals,
            // not where a fresh import puts them: the opening says that the second step is left.
            PlacementRun run;
            const QStringList boxes = run.Open(saved);
            QVERIFY(run.Group());
            QCOMPARE(run.Tags, QStringList{QStringLiteral("I6146")});
            QCOMPARE(boxes.size(), 1);
            const QString& box = boxes.front();
            QVERIFY2(box.contains(names), qPrintable(box));
            QVERIFY2(box.contains(QStringLiteral("Trinn 2 gjenstår.")), qPrintable(box));
            QVERIFY2(box.contains(QStringLiteral("Debug > Koble standard kontointervall")), qPrintable(box));
            const QStringList elsewhere = PlacedElsewhere(run.Group(), fresh);
            for (const char* line : {"8400: Ekstraordinære inntekter", "5010: Lønnskostnad"})
                QVERIFY2(elsewhere.contains(QString::fromUtf8(line)), line);
            // The second step, both questions answered Yes, places them as a fresh import does.
            const QStringList asked = run.AnswersWhile({}, [&run] {
                QVERIFY(ClickMenuPath(*run.Main, {QStringLiteral("Debug"), QStringLiteral("Koble standard kontointervall")}));
                run.RunQueue();
            });
            QCOMPARE(asked.size(), 2);
            QCOMPARE(PlacedElsewhere(run.Group(), fresh), QStringList());
            QVERIFY(run.Group()->GetModified());
            QVERIFY(vntest::ClickMenuItem(*run.Main, QStringLiteral("&Arkiv"), QStringLiteral("&Spara")));
            run.RunQueue();
            QVERIFY(!run.Group()->GetModified());
        }
        // Placed as a fresh import, the group opens without a word.
        PlacementRun run;
        QCOMPARE(run.Open(saved), QStringList());
        QVERIFY(run.Group());
        QCOMPARE(run.Group()->FindCompanyList()->GetChildCount(), 1);
        QCOMPARE(PlacedElsewhere(run.Group(), fresh), QStringList());
    }

    // A group of an earlier version imported as a sub-group is read beside the group only to
    // take its figures: its opening says nothing.
    void earlierSubGroupImportedSaysNothing()
    {
        // Its balances do not add up: the company data are not opened for them.
        ImportedGroup group({QStringLiteral("Sie2.se")}, {}, {kGroupAnswerNo});
        QVERIFY(group.Imported);
        GetZOLGlobal().SetShortVersion(kVnProgramVersion);
        QTemporaryDir folder;
        const QString earlier = folder.filePath(QStringLiteral("Konsern-2021.1.vtr"));
        QVERIFY(QFile::copy(vntest::FixturesDir() + QStringLiteral("/compat/Konsern-2021.1.vtr"), earlier));
        auto* main = dynamic_cast<TVnMainForm*>(group.Windows()->MainForm());
        main->show();
        QApplication::setActiveWindow(main);
        group.Module.UpdateActions();
        vntest::WhenModal<QFileDialog>([earlier](QFileDialog& dialog) { vntest::TypeFileName(dialog, earlier); });
        group.Recorder.Messages.clear();
        QVERIFY(ClickMenuPath(*main, {QStringLiteral("Arkiv"), QStringLiteral("Import/Uppdatering/Export"),
                                      QStringLiteral("Importera undervantrol...")}));
        group.RunQueue();
        QCOMPARE(group.Root()->FindCompanyList()->GetChildCount(), 1);
        QCOMPARE(group.Recorder.MessageNumbers().count(6145), 0);
    }
};

VN_TEST_CLASS(TstVnEarlierBasPlacement);
#include "tst_VnEarlierBasPlacement.moc"
