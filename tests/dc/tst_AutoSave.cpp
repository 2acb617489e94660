/*
 * Checks auto-save from the file names, through the idle check that decides when to write, to the
 * recovery of files after a crash. Time is steered by two replaceable clocks, one for minutes and
 * one for date and time, while the files are real ones in the folder that TSeRoot names. Roots are
 * numbered and marked as modified before they are written, since the number gives the file its
 * name. For recovery, one application writes the files and ends, and a second one finds them.
 */
#include "DcTestSupport.h"

#include "Engines/DuzoApi/DcHooks.h"
#include "framework/AutoWrite.h"
#include "framework/DefaultStorageManager.h"
#include "framework/GloClass.h"
#include "System/Base/DateTimeValue.h"
#include "System/Base/storage/StorageMetaData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace dctest;

namespace {

// The data-entry view of a page with a field being edited; it records the commit and whether the
// auto-save file was there already.
class AutoSaveEditingView : public IDcActiveFormView
{
public:
    bool IsModelActive() override { return true; }
    bool IsEngineBridge() override { return true; }
    bool HasPendingEdit() override { return pending; }
    // The event tells the order of the two steps: if the file exists by now, the save ran before
    // the commit and the event differs from what the test expects. Clearing pending ends the edit,
    // so that HasPendingEdit answers false from then on.
    void CommitEdit() override
    {
        events << (QFile::exists(watchedFile) ? QStringLiteral("commit after save") : QStringLiteral("commit"));
        pending = false;
    }
    int ActiveFieldPath(TValuePath&) override { return 0; }
    void ActivePagePath(TValuePath&, QString&) override {}
    void ActiveFormPath(TValuePath&, QString&) override {}
    int ActiveInstance() override { return 1; }
    void GetPageButtonsState(bool&, bool&) override {}
    int CurrentFieldNo() override { return 1; }

    bool pending = false;
    QString watchedFile;
    QStringList events;
};

// The auto-save clock set to a minute while it lives.
struct AutoSaveMinuteClock
{
    // The installed function reads minute through this object, so a test moves time by assigning
    // to the member. A copy of the object would not be the one that is read.
    AutoSaveMinuteClock() { TAutoWrite::SetMinuteClock([this] { return minute; }); }
    // Takes the function out again before minute is gone, as it would otherwise read a destroyed
    // object.
    ~AutoSaveMinuteClock() { TAutoWrite::SetMinuteClock({}); }
    qint64 minute = 0;
};

std::unique_ptr<TestBaseApp> NewAutoSaveApp()
{
    return TProtoPlatForm::Create<TestBaseApp>(true);
}

// A root written to its auto-save file, then the files kept aside while the application ends
// normally (which erases them) and put back: what a crashed run leaves.
QStringList LeaveAutoSaveAsAfterACrash(std::unique_ptr<TestBaseApp>& app)
{
    QStringList names;
    // The number 0 serves just to find the folder; the file name is dropped and the file need not
    // exist.
    QDir temp(QFileInfo(TSeRoot::AutoSaveFileOfNumber(0)).absolutePath());
    // Removes itself and its copies when this function returns, after the files have been put
    // back.
    QTemporaryDir aside;
    for (const QString& name : temp.entryList({QStringLiteral("*.vn~")}, QDir::Files)) {
        names << name;
        QFile::copy(temp.filePath(name), aside.filePath(name));
    }
    // Has to come between the two rounds of copying: before the first, there would be nothing left
    // to copy, and after the second, the files put back would be erased as well. The caller's
    // pointer is null afterwards.
    app.reset();
    // QFile::copy does not overwrite, so this works because the originals have been erased by now.
    for (const QString& name : names)
        QFile::copy(aside.filePath(name), temp.filePath(name));
    // QDir lists by name unless told otherwise, so a test can compare with a fixed list.
    return names;
}

// Gives null when the new root is of another type or the number is refused, which the callers
// check. The number must be set before the write: 3 leads to master_3.vn~. The application keeps
// the root.
TFeRoot* AutoSavedRoot(TestBaseApp& app, int number)
{
    auto* root = dynamic_cast<TFeRoot*>(app.OpenNewRoot());
    if (!root || !root->AssignRootNumber(number))
        return nullptr;
    root->SetModified(true);
    TDefaultStorageManager::AutoSaveDocument(root);
    return root;
}

} // namespace

class TstAutoSave : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_env = std::make_unique<DcEnvironment>();
        FreeGloClass();
        // The version goes into each file written and is compared on recovery, so it is set before
        // a test creates a root.
        GetGloClass().SetVersion(QStringLiteral("2021.1"));
        QDir temp(QFileInfo(TSeRoot::AutoSaveFileOfNumber(0)).absolutePath());
        // The pattern also covers names ending in .bad, which a normal end of the application
        // leaves in place and which the next test would otherwise find.
        for (const QString& name : temp.entryList({QStringLiteral("master_*")}, QDir::Files))
            temp.remove(name);
    }
    // Runs even when a check has ended the test early. The provider and the date clock may still
    // refer to local variables of that test, so both are taken out before the environment goes.
    void cleanup()
    {
        SetDcActiveFormViewProvider({});
        vn::SetClock({});
        m_env.reset();
    }

    // 0 to 9 give digits, 10 to 35 capitals and 36 to 61 small letters, with both ends of each
    // range tried. From 62 on, the answer is an underscore.
    void base62Digits_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("digit");
        QTest::newRow("0") << 0 << "0";
        QTest::newRow("9") << 9 << "9";
        QTest::newRow("10") << 10 << "A";
        QTest::newRow("35") << 35 << "Z";
        QTest::newRow("36") << 36 << "a";
        QTest::newRow("61") << 61 << "z";
        QTest::newRow("62") << 62 << "_";
        QTest::newRow("255") << 255 << "_";
    }
    void base62Digits()
    {
        QFETCH(int, value);
        QFETCH(QString, digit);
        QCOMPARE(QString(Base62Char(quint8(value))), digit);
    }

    void uniqueFileNamesComeFromTheClock()
    {
        // 17 November 2031 09:41:05.007: year 2081 mod 256 = 33 "X", month "B", day "H", then
        // 9, 41 "f", 5 and the milliseconds "07"; the prefix keeps two characters.
        QDateTime moment(QDate(2031, 11, 17), QTime(9, 41, 5, 7));
        // The clock refers to moment, so the assignment further down changes the time without
        // installing a new clock.
        vn::SetClock([&moment] { return moment; });
        // The X in the result is the digit of the year; the third letter of the prefix has been
        // cut off. The next line shows the last argument adding a dollar sign at the end.
        QCOMPARE(MakeUniqueFileName(QString(), QStringLiteral("VNX"), false), QStringLiteral("VNXBH9f5.07"));
        QCOMPARE(MakeUniqueFileName(QString(), QStringLiteral("VNX"), true), QStringLiteral("VNXBH9f5.07$"));
        moment = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 345));
        // The year 2024 counts as 2074, and 2074 mod 256 = 26 gives Q; then come 3, 5, 14 as E, 7
        // and 9. Of 345 milliseconds the first two digits remain, 34.
        QCOMPARE(MakeUniqueFileName(QString(), QString(), false), QStringLiteral("Q35E79.34"));

        // A name that is taken makes it read the clock again.
        QTemporaryDir folder;
        const QString prefix = folder.path() + u'/';
        QFile taken(prefix + QStringLiteral("VNQ35E79.34"));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        int reads = 0;
        vn::SetClock([&reads] {
            ++reads;
            // The first two reads give the taken name ending in .34; the third gives 456
            // milliseconds and so .45, which is free. That makes exactly three reads.
            return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, reads < 3 ? 345 : 456));
        });
        QCOMPARE(MakeUniqueFileName(prefix, QStringLiteral("VN"), false), prefix + QStringLiteral("VNQ35E79.45"));
        QCOMPARE(reads, 3);
    }

    void autoSaveFileNames()
    {
        GetGloClass().SetAppState(QString());
        QCOMPARE(QFileInfo(TSeRoot::AutoSaveFileOfNumber(2)).fileName(), QStringLiteral("master_2.vn~"));
        // The number -1 gives a pattern in place of a name, which matches the files of all root
        // numbers.
        QCOMPARE(QFileInfo(TSeRoot::AutoSaveFileOfNumber(-1)).fileName(), QStringLiteral("master_*.vn~"));
    }

    // The interval is measured from the last auto-save on a monotonic minute clock; the start
    // counts as an auto-save.
    void timerRunsOnceTheIntervalHasPassed_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<bool>("editPending");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QStringList>("events");
        // Minutes are counted from midnight here: 10 times 60. The interval is 15 minutes and has
        // to be exceeded: at 615 the difference is 15 and nothing runs, at 616 it is 16 and the
        // save runs.
        const qint64 tenOClock = 600;
        QTest::newRow("10:15 is not past the interval") << tenOClock << tenOClock + 15 << false << true << QStringList{};
        QTest::newRow("10:16 saves") << tenOClock << tenOClock + 16 << false << true << QStringList{"saved"};
        // A pending edit holds the save back for one more minute. At 16 minutes the edit is left
        // alone; at 17 it is committed, and the save follows so that the file holds the committed
        // value.
        QTest::newRow("an edit in progress waits at 10:16")
            << tenOClock << tenOClock + 16 << true << true << QStringList{};
        QTest::newRow("and is committed first at 10:17")
            << tenOClock << tenOClock + 17 << true << true << QStringList{"commit", "saved"};
        // 23:50 to 00:06 of the next day, which the time of day alone never reached.
        QTest::newRow("across midnight") << qint64(1430) << qint64(1446) << false << true << QStringList{"saved"};
        // With nothing to save, the last auto-save minute stays at the start as well.
        QTest::newRow("nothing modified") << tenOClock << tenOClock + 16 << false << false << QStringList{};
    }
    void timerRunsOnceTheIntervalHasPassed()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, now);
        QFETCH(bool, editPending);
        QFETCH(bool, modified);
        QFETCH(QStringList, events);
        // Set before the application is created, because the application takes its first auto-save
        // minute from it, and declared before it so that the clock is destroyed later.
        AutoSaveMinuteClock clock;
        clock.minute = start;
        auto app = NewAutoSaveApp();
        QVERIFY(app);
        QVERIFY(app->AutoSaveTimer() && app->AutoSaveTimer()->isActive());
        QCOMPARE(app->LastAutoSaveMinute(), start);
        auto* root = dynamic_cast<TSeRoot*>(app->OpenNewRoot());
        QVERIFY(root && root->AssignRootNumber(0));
        root->SetModified(modified);
        AutoSaveEditingView view;
        view.pending = editPending;
        // Read after the number has been assigned, as the name depends on it.
        view.watchedFile = root->AutoSaveFileName();
        SetDcActiveFormViewProvider([&view] { return &view; });

        clock.minute = now;
        // Called directly, so the test does not wait for the timer to fire.
        app->IdleCheck();
        // The save itself leaves no event, so it is seen by its file and added last. A save that
        // ran before the commit would already show in the text of the commit event.
        if (QFile::exists(root->AutoSaveFileName()))
            view.events << QStringLiteral("saved");
        QCOMPARE(view.events, events);
        // The minute moves on when a save ran and stays at the start otherwise, so a check that
        // was held back does not begin a new interval.
        QCOMPARE(app->LastAutoSaveMinute(), events.isEmpty() ? start : now);
        QCOMPARE(root->NeedsAutoSave(), modified && events.isEmpty());
        // The busy mark must be down again after the check, whether or not a file was written.
        QVERIFY(!app->AutoSaveBusy());
    }

    void unmodifiedRootsAreSavedWhileTheyNeedIt()
    {
        AutoSaveMinuteClock clock;
        clock.minute = 600;
        auto app = NewAutoSaveApp();
        auto* clean = dynamic_cast<TSeRoot*>(app->OpenNewRoot());
        auto* changed = dynamic_cast<TSeRoot*>(app->OpenNewRoot());
        QVERIFY(clean && changed);
        // Setting the mark and taking it back leaves the root unmodified but still in need of an
        // auto-save, so the idle check has to go by the need and not by the modified mark.
        clean->SetModified(true);
        clean->SetModified(false);
        QVERIFY(clean->NeedsAutoSave());
        changed->SetModified(true);
        clock.minute = 616;
        app->IdleCheck();
        QVERIFY(QFile::exists(clean->AutoSaveFileName()));
        QVERIFY(QFile::exists(changed->AutoSaveFileName()));
        QVERIFY(!clean->NeedsAutoSave() && !changed->NeedsAutoSave());
        // Switched off, nothing runs however long it waits.
        TAutoWrite::SetAutoSaveMinutes(0);
        changed->SetModified(true);
        clock.minute = 10000;
        app->IdleCheck();
        QVERIFY(changed->NeedsAutoSave());
        // Still the minute of the save above, although more than 9000 minutes have passed on the
        // clock.
        QCOMPARE(app->LastAutoSaveMinute(), qint64(616));
        // The interval is shared by all applications of the process, and the other tests count on
        // 15 minutes.
        TAutoWrite::SetAutoSaveMinutes(15);
    }

    void recoveryOfTwoFiles_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes restores both") << 6;
        QTest::newRow("No erases both") << 7;
    }
    void recoveryOfTwoFiles()
    {
        QFETCH(int, answer);
        auto app = NewAutoSaveApp();
        QVERIFY(AutoSavedRoot(*app, 0) && AutoSavedRoot(*app, 3));
        TDateTime written = 0;
        QString version;
        // Read while the first application still runs; the question asked later must show the date
        // found here.
        QVERIFY(ReadAutoSaveInfo(TSeRoot::AutoSaveFileOfNumber(0), written, version));
        QCOMPARE(version, QStringLiteral("2021.1"));
        QCOMPARE(LeaveAutoSaveAsAfterACrash(app), (QStringList{"master_0.vn~", "master_3.vn~"}));
        QVERIFY(AutoSaveFileExists());

        app = NewAutoSaveApp();
        MessageRecorder messages;
        messages.answer = answer;
        const bool restored = app->RecoverAutoSavedFiles(true);
        // One question covers both files.
        QCOMPARE(messages.asked.size(), 1);
        // The whole part of the value is the day and the fraction the time: 0.25 times 86400000
        // gives 21600000 milliseconds, 06:00. Rounding takes away the small error of the
        // floating-point fraction.
        const QDateTime when(vn::DateOf(written), QTime(0, 0).addMSecs(qRound((written - int(written)) * 86400000.0)));
        QCOMPARE(messages.asked.first(), QStringLiteral("10001 ") + when.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
        QCOMPARE(restored, answer == 6);
        // After No, nothing is opened and the files are gone at once, without waiting for the
        // application to end.
        if (answer != 6) {
            QCOMPARE(app->Count(), 0);
            QVERIFY(!AutoSaveFileExists());
            return;
        }
        QCOMPARE(app->Count(), 2);
        QList<int> numbers;
        for (int i = 0; i < app->Count(); ++i) {
            auto* root = dynamic_cast<TFeRoot*>(app->RootAt(i));
            QVERIFY(root);
            numbers << root->AssignedRootNumber();
            // A restored root counts as a changed document without a file of its own: modified,
            // with no file name and no lock.
            QVERIFY(root->GetModified());
            QVERIFY(root->DocumentFileName().isEmpty());
            QVERIFY(!root->FileLocked());
        }
        QCOMPARE(numbers, (QList<int>{0, 3}));
        // The root restored last becomes the current one.
        QCOMPARE(app->CurrentRoot(), app->RootAt(1));
        // The files stay until the roots write them again, and a normal end erases them.
        QVERIFY(QFile::exists(TSeRoot::AutoSaveFileOfNumber(3)));
        app.reset();
        QVERIFY(!AutoSaveFileExists());
    }

    void filesOfOtherVersionsAndDamagedFiles()
    {
        auto app = NewAutoSaveApp();
        QVERIFY(AutoSavedRoot(*app, 1));
        QVERIFY(AutoSavedRoot(*app, 2));
        LeaveAutoSaveAsAfterACrash(app);
        // Number 1 was written by another version; number 4 is damaged.
        GetGloClass().SetVersion(QStringLiteral("2022.1"));
        app = NewAutoSaveApp();
        // Writes number 2 again under the new version, while the file of number 1 keeps the old
        // one.
        QVERIFY(AutoSavedRoot(*app, 2));
        LeaveAutoSaveAsAfterACrash(app);
        QFile damaged(TSeRoot::AutoSaveFileOfNumber(4));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // Begins with the mark of a zip file but has no zip content behind it.
        damaged.write("PK\x03\x04 not a document");
        damaged.close();

        app = NewAutoSaveApp();
        MessageRecorder messages;
        messages.answer = 6;
        // The answer is true although one of the files could not be loaded.
        QVERIFY(app->RecoverAutoSavedFiles(true));
        // The first file that passes is number 2, of this version.
        QCOMPARE(messages.asked.size(), 1);
        QVERIFY(messages.asked.first().startsWith(QStringLiteral("10001 ")));
        QCOMPARE(app->Count(), 1);
        QCOMPARE(dynamic_cast<TSeRoot*>(app->RootAt(0))->AssignedRootNumber(), 2);
        // The damaged file is named and kept beside itself.
        const QString kept = TSeRoot::AutoSaveFileOfNumber(4) + QStringLiteral(".bad");
        QCOMPARE(messages.shown, QStringList{QStringLiteral("F2521 10070")});
        QVERIFY(QFile::exists(kept));
        // Recovery passes over the file of the other version without loading or erasing it. It
        // goes when the application ends, while the file ending in .bad outlives that end.
        QVERIFY(QFile::exists(TSeRoot::AutoSaveFileOfNumber(1)));
        app.reset();
        QVERIFY(!QFile::exists(TSeRoot::AutoSaveFileOfNumber(1)));
        QVERIFY(QFile::exists(kept));
    }

    void unreadableFileIsOfferedWithoutDate()
    {
        QFile damaged(TSeRoot::AutoSaveFileOfNumber(0));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("damaged");
        damaged.close();
        auto app = NewAutoSaveApp();
        MessageRecorder messages;
        messages.answer = 6;
        QVERIFY(app->RecoverAutoSavedFiles(true));
        // Neither date nor version can be read from these bytes, so another question is asked and
        // nothing follows its number. Yes still counts as a recovery, though no root is opened and
        // the file is kept under the name ending in .bad.
        QCOMPARE(messages.asked, QStringList{QStringLiteral("10746 ")});
        QCOMPARE(app->Count(), 0);
        QVERIFY(QFile::exists(TSeRoot::AutoSaveFileOfNumber(0) + QStringLiteral(".bad")));
    }

    void withoutAskingEveryFileIsLoaded()
    {
        auto app = NewAutoSaveApp();
        QVERIFY(AutoSavedRoot(*app, 5));
        LeaveAutoSaveAsAfterACrash(app);
        app = NewAutoSaveApp();
        MessageRecorder messages;
        // With false the files are loaded as if the user had agreed, and the recorder must stay
        // empty.
        QVERIFY(app->RecoverAutoSavedFiles(false));
        QVERIFY(messages.asked.isEmpty());
        QCOMPARE(app->Count(), 1);
    }

private:
    std::unique_ptr<DcEnvironment> m_env;
};

VN_TEST_CLASS(TstAutoSave);
#include "tst_AutoSave.moc"
