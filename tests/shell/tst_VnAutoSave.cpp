#include "ImportedGroup.h"
#include "LayoutWindowKeys.h"

#include "framework/AutoWrite.h"
#include "framework/QovDocument.h"
#include "framework/SeRoot.h"
#include "framework/ui/MonitorClasses.h"
#include "shell/VnResourceDataModule.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QDateTime>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace shelltest;

namespace {

// The auto-save clock set to a minute while it lives; it must be in place before the program
// starts, which takes the start as its first auto-save.
struct VnAutoSaveClock
{
    VnAutoSaveClock() { TAutoWrite::SetMinuteClock([this] { return minute; }); }
    ~VnAutoSaveClock() { TAutoWrite::SetMinuteClock({}); }
    qint64 minute = 600;
};

// Every company of the group as "id name period", in the list's order.
QStringList CompanyRows(TVnRoot* root)
{
    QStringList rows;
    if (!root || !root->GetCompanyList())
        return rows;
    for (const auto& company : root->GetCompanyList()->Companies())
        rows << QStringLiteral("%1 %2 %3").arg(company->CompanyId(), company->Name(), company->Period);
    return rows;
}

// The program, with a failed start-up step recorded instead of shown.
class VnAutoSaveApp : public TVnApp
{
public:
    VnAutoSaveApp() : TVnApp(QStringList{}) {}
    void ShowStartupError(const QString& text) override { errors << text; }
    QStringList errors;
};

QDir AutoSaveFolder()
{
    return QDir(QFileInfo(TSeRoot::AutoSaveFileOfNumber(0)).absolutePath());
}

// The program ends without its clean-up, leaving its auto-save file on disk, and starts again: it
// asks once and, answered Yes, restores the group.
void RestartAfterCrash(ImportedGroup& group, const QString& autoSaveFile)
{
    // What a normal end erases is still on disk.
    QTemporaryDir aside;
    QVERIFY(QFile::copy(autoSaveFile, aside.filePath(QStringLiteral("kept"))));
    group.App.reset();
    QVERIFY(!QFile::exists(autoSaveFile));
    QVERIFY(QFile::copy(aside.filePath(QStringLiteral("kept")), autoSaveFile));
    group.Messages.entries.clear();
    group.Messages.answers = {kYes};
    auto second = TProtoPlatForm::Create<VnAutoSaveApp>();
    QVERIFY(second);
    QVERIFY2(second->errors.isEmpty(), qPrintable(second->errors.join(u'\n')));
    group.App = std::move(second);
    QCOMPARE(group.Messages.entries.filter(QStringLiteral("?")), QStringList{QStringLiteral("?10001")});
    QVERIFY(group.App->AutoSaveRestored());
}

} // namespace

// Auto-save and recovery as the user meets them: a changed group is written while the program
// waits, a program that did not end normally offers it again at the next start.
class TstVnAutoSave : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterTablesUi();
        RegisterQovDocument();
    }
    void cleanupTestCase()
    {
        UnregisterQovDocument();
        UnregisterMonitorClasses();
        UnregisterGroupFileLibraries();
    }
    void init() { ResetGroupFileGlobals(); }

    // An auto-save that cannot be written (a folder stands where its file goes) says so once,
    // with the folder and the system's cause in the program's words ("er en mappe": the file's
    // name is a folder), not at every auto-save; the log says the cause too and blames no other
    // application. Once an auto-save has worked, a new failure is said again.
    void failedAutoSaveSaysWhyOnce()
    {
        VnAutoSaveClock clock;
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        QVERIFY(root && root->NeedsAutoSave());
        const QString target = TSeRoot::AutoSaveFileOfNumber(0);
        QFile::remove(target);
        const auto clear = qScopeGuard([target] { QDir(target).removeRecursively(); });
        const auto block = [target] { return QDir().mkpath(target + QStringLiteral("/inne")); };
        QVERIFY(block());
        const auto failures = [] { return vntest::LogTexts().filter(QStringLiteral("TBaseApp.AutoSave")).size(); };
        const qsizetype logged = failures();
        group.Messages.entries.clear();
        // The program's own timer, three times a quarter of an hour apart.
        const auto autoSave = [&clock, &group] {
            clock.minute += 16;
            group.App->AutoSaveTimer()->start(1);
        };
        for (int pass = 1; pass <= 3; ++pass) {
            autoSave();
            QTRY_COMPARE(failures(), logged + pass);
            QVERIFY(root->NeedsAutoSave());
        }
        const QString said = QStringLiteral("F2520 10291 %1|er en mappe")
                                 .arg(QDir::toNativeSeparators(QFileInfo(target).absolutePath()));
        QCOMPARE(group.Messages.entries, QStringList{said});
        const QStringList log = vntest::LogTexts().filter(QStringLiteral("TBaseApp.AutoSave"));
        QVERIFY2(log.last().contains(QStringLiteral("er en mappe")), qPrintable(log.last()));
        QVERIFY2(log.filter(QStringLiteral("another application")).isEmpty(), qPrintable(log.join(u'\n')));

        // The folder gone, the next auto-save writes the group; a new failure is said again.
        QVERIFY(QDir(target).removeRecursively());
        autoSave();
        QTRY_VERIFY(QFileInfo(target).isFile());
        QVERIFY(!root->NeedsAutoSave());
        root->SetNeedsAutoSave(true);
        QVERIFY(QFile::remove(target));
        QVERIFY(block());
        autoSave();
        QTRY_COMPARE(failures(), logged + 4);
        QCOMPARE(group.Messages.entries, (QStringList{said, said}));
    }

    void crashedGroupIsRestoredAtTheNextStart()
    {
        VnAutoSaveClock clock;
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        QVERIFY(root && root->GetModified());
        const QStringList companies = CompanyRows(root);
        QVERIFY(companies.size() >= 2);

        // Sixteen minutes later the program's own timer writes the group.
        clock.minute += 16;
        QVERIFY(group.App->AutoSaveTimer());
        group.App->AutoSaveTimer()->start(1);
        const QString autoSaveFile = root->AutoSaveFileName();
        QTRY_VERIFY(QFile::exists(autoSaveFile));
        QVERIFY(!root->NeedsAutoSave());

        // The program ends without its clean-up; the next start asks once and restores the group,
        // changed and without a file name.
        RestartAfterCrash(group, autoSaveFile);
        if (QTest::currentTestFailed())
            return;
        TVnRoot* restored = group.Root();
        QVERIFY(restored);
        QVERIFY(restored->GetModified());
        QVERIFY(restored->DocumentFileName().isEmpty());
        QVERIFY(restored->SaveName().isEmpty());
        QCOMPARE(restored->AssignedRootNumber(), 0);
        QCOMPARE(CompanyRows(restored), companies);
        QCOMPARE(group.App->ShownPage(), 1);
        group.RunQueue();

        // Saving asks for a name of its own; the saved group opens again the same.
        QTemporaryDir target;
        const QString file = target.filePath(QStringLiteral("Restored.vtr"));
        vntest::WhenModal<QFileDialog>([file](QFileDialog& dialog) { vntest::TypeFileName(dialog, file); });
        QVERIFY(group.Run("SaveAction"));
        QVERIFY(QFile::exists(file));
        QVERIFY(!group.Root()->GetModified());
        vntest::WhenModal<QFileDialog>([file](QFileDialog& dialog) { vntest::TypeFileName(dialog, file); });
        QVERIFY(group.Run("OpenAction"));
        group.RunQueue();
        QVERIFY(group.Root());
        QCOMPARE(QFileInfo(group.Root()->DocumentFileName()).fileName(), QStringLiteral("Restored.vtr"));
        QCOMPARE(CompanyRows(group.Root()), companies);
        QVERIFY(!group.Root()->GetModified());

        // A normal end leaves no auto-save file.
        group.App.reset();
        QCOMPARE(AutoSaveFolder().entryList({QStringLiteral("*.vn~")}, QDir::Files), QStringList{});
    }

    // An account moved by Ctrl+Up in the income-statement layout of a saved group is a change the
    // auto-save writes: after a crash the next start restores the group with the account moved.
    void movedAccountIsAutoSaved()
    {
        VnAutoSaveClock clock;
        ImportedGroup group(
            {}, {CompanyWithStrayAccount(QStringLiteral("556000-0001"), QStringLiteral("Mor AB"), 100000, 8482)});
        QVERIFY(group.Imported);
        QTemporaryDir folder;
        QVERIFY(group.SaveCloseAndReopen(folder.filePath(QStringLiteral("Konsern.vtr"))));
        QVERIFY(group.Root() && !group.Root()->NeedsAutoSave());
        const QString autoSaveFile = group.Root()->AutoSaveFileName();
        QFile::remove(autoSaveFile);
        QWidget* main = ActiveMainWindow(group);
        QVERIFY(main);
        const QString before = IncomeRowOf(group, 6110);
        QVERIFY(MoveIncomeAccountUp(group, main, 6110));
        const QString after = IncomeRowOf(group, 6110);
        QVERIFY2(!after.isEmpty() && after != before, qPrintable(after));
        QVERIFY(group.Root()->NeedsAutoSave());

        // Sixteen minutes later the program's own timer writes the group.
        clock.minute += 16;
        group.App->AutoSaveTimer()->start(1);
        QTRY_VERIFY(QFile::exists(autoSaveFile));
        RestartAfterCrash(group, autoSaveFile);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(group.Root() && group.Root()->GetModified());
        QCOMPARE(IncomeRowOf(group, 6110), after);
    }

    // Work restored from the auto-save of a group that has a file of its own is saved there again:
    // Ctrl+S on the main window writes the group's file without asking for a name.
    void restoredGroupSavesToItsOwnFile()
    {
        VnAutoSaveClock clock;
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        QTemporaryDir target;
        const QString file = target.filePath(QStringLiteral("Konsern.vtr"));
        vntest::WhenModal<QFileDialog>([file](QFileDialog& dialog) { vntest::TypeFileName(dialog, file); });
        QVERIFY(group.Run("SaveAction"));
        QCOMPARE(group.Root()->DocumentFileName(), file);
        const QStringList companies = CompanyRows(group.Root());

        // A change, written by the auto-save; then the program ends without its clean-up.
        const QString autoSaveFile = group.Root()->AutoSaveFileName();
        // An auto-save of the import, before the group had its file, must not pass for this one.
        QFile::remove(autoSaveFile);
        group.Root()->SetModified(true);
        clock.minute += 16;
        group.App->AutoSaveTimer()->start(1);
        QTRY_VERIFY(QFile::exists(autoSaveFile));
        QTemporaryDir aside;
        QVERIFY(QFile::copy(autoSaveFile, aside.filePath(QStringLiteral("kept"))));
        group.App.reset();
        QVERIFY(QFile::copy(aside.filePath(QStringLiteral("kept")), autoSaveFile));
        const QDateTime savedAt = QFileInfo(file).lastModified();
        // Each program run has a resource module of its own.
        const auto runQueue = [] {
            for (bool done = false; !done;) {
                done = true;
                VnResourceDataModule().ApplicationEventsIdle(done);
            }
        };

        group.Messages.entries.clear();
        group.Messages.answers = {kYes};
        group.App = TProtoPlatForm::Create<VnAutoSaveApp>();
        QVERIFY(group.App);
        QVERIFY(group.App->AutoSaveRestored());
        TVnRoot* restored = group.Root();
        QVERIFY(restored && restored->GetModified());
        QCOMPARE(restored->DocumentFileName(), file);
        QCOMPARE(QDir(restored->SaveFolder()).filePath(restored->SaveName()), file);
        runQueue();

        // One watcher for the file dialogs: Ctrl+S must not ask; the reopening below types the name.
        bool asked = false;
        bool reopening = false;
        vntest::WhenModal<QFileDialog>([&asked, &reopening, file](QFileDialog& dialog) {
            if (reopening) {
                vntest::TypeFileName(dialog, file);
                return;
            }
            asked = true;
            dialog.reject();
        });
        QWidget* main = group.App->MainForm();
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        VnResourceDataModule().UpdateActions();
        QTest::qWait(1100);
        QTest::keyClick(main, Qt::Key_S, Qt::ControlModifier);
        runQueue();
        QVERIFY(!asked);
        QVERIFY(!group.Root()->GetModified());
        QVERIFY(QFileInfo(file).lastModified() > savedAt);
        QCOMPARE(QDir(target.path()).entryList({QStringLiteral("*.vtr")}, QDir::Files), QStringList{"Konsern.vtr"});

        // What was written is the group: it opens again with its companies.
        group.App.reset();
        ResetGroupFileGlobals();
        group.App = TProtoPlatForm::Create<VnAutoSaveApp>();
        reopening = true;
        QVERIFY(VnResourceDataModule().Action(QStringLiteral("OpenAction"))->Execute());
        runQueue();
        QCOMPARE(CompanyRows(group.Root()), companies);
    }

    // The group's file saved again after the auto-save (by another run, after the crash) may hold
    // work the restored copy lacks: Ctrl+S asks before writing over it. Yes writes over it; No asks
    // for another name and leaves the file as it is.
    void restoredGroupAsksBeforeWritingOverANewerFile_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("written over") << int(kGroupAnswerYes);
        QTest::newRow("kept") << int(kGroupAnswerNo);
    }
    void restoredGroupAsksBeforeWritingOverANewerFile()
    {
        QFETCH(int, answer);
        VnAutoSaveClock clock;
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        QTemporaryDir target;
        const QString file = target.filePath(QStringLiteral("Konsern.vtr"));
        vntest::WhenModal<QFileDialog>([file](QFileDialog& dialog) { vntest::TypeFileName(dialog, file); });
        QVERIFY(group.Run("SaveAction"));
        const QString autoSaveFile = group.Root()->AutoSaveFileName();
        QFile::remove(autoSaveFile);
        group.Root()->SetModified(true);
        clock.minute += 16;
        group.App->AutoSaveTimer()->start(1);
        QTRY_VERIFY(QFile::exists(autoSaveFile));
        QTemporaryDir aside;
        QVERIFY(QFile::copy(autoSaveFile, aside.filePath(QStringLiteral("kept"))));
        group.App.reset();
        QVERIFY(QFile::copy(aside.filePath(QStringLiteral("kept")), autoSaveFile));

        // Saved again since, by another run: the group as another copy has it, a minute newer.
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::copy(autoSaveFile, file));
        QFile newer(file);
        QVERIFY(newer.open(QIODevice::ReadWrite));
        QVERIFY(newer.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        newer.close();
        const QByteArray elsewhere = vntest::FileBytes(file);

        group.Messages.answers = {kYes};
        group.App = TProtoPlatForm::Create<VnAutoSaveApp>();
        QVERIFY(group.App->AutoSaveRestored());
        QCOMPARE(group.Root()->DocumentFileName(), file);
        group.RunQueue();
        group.Recorder.Questions.Asked.clear();
        group.Recorder.Questions.Answers = {answer};
        const QString other = target.filePath(QStringLiteral("Gjenopprettet.vtr"));
        // A watcher for a save dialog that must not come for Yes, gone with the test.
        QStringList dialogs;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&dialogs, other] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            dialogs << dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            vntest::TypeFileName(*dialog, other);
        });
        watcher.start(10);
        QWidget* main = group.App->MainForm();
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        VnResourceDataModule().UpdateActions();
        QTest::keyClick(main, Qt::Key_S, Qt::ControlModifier);
        group.RunQueue();

        QVERIFY2(group.Messages.entries.filter(QStringLiteral("F")).isEmpty(), qPrintable(group.Messages.entries.join(u'\n')));
        QCOMPARE(group.Recorder.Questions.Asked.size(), 1);
        QVERIFY2(group.Recorder.Questions.Asked.first().contains(file), qPrintable(group.Recorder.Questions.Asked.first()));
        QVERIFY(!group.Root()->GetModified());
        if (answer == kGroupAnswerYes) {
            QCOMPARE(dialogs, QStringList());
            QVERIFY(vntest::FileBytes(file) != elsewhere);
            QVERIFY(!QFile::exists(other));
        } else {
            QCOMPARE(dialogs, QStringList{QStringLiteral("Konsern.vtr")});
            QCOMPARE(vntest::FileBytes(file), elsewhere);
            QVERIFY(QFile::exists(other));
            QCOMPARE(group.Root()->DocumentFileName(), other);
        }
        // Saved once, the group's file is its own again: the next save does not ask.
        group.Root()->SetModified(true);
        group.Recorder.Questions.Asked.clear();
        QTest::keyClick(main, Qt::Key_S, Qt::ControlModifier);
        group.RunQueue();
        QCOMPARE(group.Recorder.Questions.Asked, QStringList());
        QVERIFY(!group.Root()->GetModified());
    }

    void refusedRestoreStartsAsUsual()
    {
        // The name of the user's files, as the program sees it while it runs.
        QString name;
        {
            auto first = TProtoPlatForm::Create<VnAutoSaveApp>();
            QVERIFY(first);
            name = TSeRoot::AutoSaveFileOfNumber(2);
        }
        ResetGroupFileGlobals();
        QFile leftover(name);
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.write("damaged");
        leftover.close();
        GroupFileMessages messages;
        messages.answers = {kNo};
        auto app = TProtoPlatForm::Create<VnAutoSaveApp>();
        QVERIFY(app);
        QVERIFY2(app->errors.isEmpty(), qPrintable(app->errors.join(u'\n') + QFileInfo(leftover).absoluteFilePath()));
        QCOMPARE(messages.entries, QStringList{QStringLiteral("?10746")});
        QVERIFY(!app->AutoSaveRestored());
        QCOMPARE(app->ShownPage(), 0);
        QVERIFY(!QFile::exists(name));
    }
};

VN_TEST_CLASS(TstVnAutoSave);
#include "tst_VnAutoSave.moc"
