/*
 * Runs TProgressDialog over small lists of processes and checks the order of events, the result of
 * Execute() and the state of the window. ProgressRun builds the processes and hooks their events
 * and the dialog's into one shared log; a test then sets act or replaces a handler before it calls
 * Execute(). From a process's step handler control goes into act, which plays the failing step,
 * the user's click or the thrown error. Both levels write to the same log, so a change in their
 * relative order fails the comparison.
 */
#include "common/TestSupport.h"
#include "System/Base/ui/ProgressDialog.h"
#include "platform/Exception.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Runs a dialog over processes of the given step counts, recording every event in order:
// dialog events plainly ("Start", "Step 0.1", "Done+"), process events after the process index
// ("0 Exec 1", "0 Done-"). `act` runs inside each step, before the step's own work.
class ProgressRun
{
public:
    // Declared before the dialog, so it is destroyed after it and the handlers that write to it do
    // not outlive it.
    QStringList log;
    TProgressDialog dialog;
    std::function<void(int process, int step, bool& succeeded)> act;
    bool refuseInProcess = false;
    bool refuseInDialog = false;

    explicit ProgressRun(const QList<int>& steps)
    {
        for (int i = 0; i < steps.size(); ++i) {
            TProcess* process = dialog.Processes().Add();
            // A count of n gives the steps 0 to n - 1: RunUntil(2) leads to Exec 0 and Exec 1.
            process->RunUntil(steps[i]);
            Hook(process, QString::number(i));
        }
        dialog.OnStart = [this](TProgressDialog*) { log << QStringLiteral("Start"); };
        dialog.OnStep = [this](TProgressDialog*, int process, bool&, int step) {
            log << QStringLiteral("Step %1.%2").arg(process).arg(step);
        };
        dialog.OnFinished = [this](TProgressDialog*) { log << QStringLiteral("Finished"); };
        dialog.OnCanCancel = [this](TProgressDialog*, bool& allow) {
            log << QStringLiteral("CanCancel");
            allow = !refuseInDialog;
        };
        dialog.OnCancel = [this](TProgressDialog*) { log << QStringLiteral("Cancel"); };
        dialog.OnDone = [this](TProgressDialog*, bool ok) { log << (ok ? QStringLiteral("Done+") : QStringLiteral("Done-")); };
    }

    // Sends a mouse click to the button found by its object name. findChild() gives null when
    // there is no such button, so the window must have one.
    void ClickCancel() { QTest::mouseClick(dialog.Window()->findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton); }

private:
    // The handlers keep this and a copy of id, so a ProgressRun must stay where it was built.
    void Hook(TProcess* process, const QString& id)
    {
        process->OnStart = [this, id](TProcess*) { log << id + QStringLiteral(" Start"); };
        process->OnFinish = [this, id](TProcess*) { log << id + QStringLiteral(" Finish"); };
        process->OnDone = [this, id](TProcess*, bool ok) { log << id + (ok ? QStringLiteral(" Done+") : QStringLiteral(" Done-")); };
        process->OnCancel = [this, id](TProcess*) { log << id + QStringLiteral(" Cancel"); };
        process->OnCanCancel = [this, id](TProcess*, bool& allow) {
            log << id + QStringLiteral(" CanCancel");
            allow = !refuseInProcess;
        };
        process->OnExecuteStep = [this, id](TProcess*, int step, bool& succeeded) {
            log << id + QStringLiteral(" Exec %1").arg(step);
            if (act)
                act(id.toInt(), step, succeeded);
        };
    }
};

// Each comma starts a new entry. An empty text would give a list with one empty string, not an
// empty list.
QStringList Words(const char* text)
{
    return QString::fromLatin1(text).split(u',');
}

} // namespace

class TstProgressDialog : public QObject
{
    Q_OBJECT
private slots:
    void runs_data()
    {
        QTest::addColumn<QList<int>>("steps");
        QTest::addColumn<QString>("action"); // "fail" or "cancel" at process 0, step 0
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no processes") << QList<int>{} << "" << "" << true << Words("Start,Finished,Done+");
        // With a count of 0 the process reports Finish and Done+, but neither Start nor a step.
        QTest::newRow("no steps") << QList<int>{0} << "" << "" << true
                                  << Words("Start,0 Finish,0 Done+,Finished,Done+");
        QTest::newRow("process without steps passed over")
            << QList<int>{0, 1} << "" << "" << true
            << Words("Start,0 Finish,0 Done+,1 Start,Step 1.0,1 Exec 0,1 Finish,1 Done+,Finished,Done+");
        QTest::newRow("two processes") << QList<int>{2, 1} << "" << "" << true
                                       << Words("Start,0 Start,Step 0.0,0 Exec 0,Step 0.1,0 Exec 1,0 Finish,0 Done+,"
                                                "1 Start,Step 1.0,1 Exec 0,1 Finish,1 Done+,Finished,Done+");
        // A failing step ends the whole run: process 0 gets Cancel and Done- in place of Finish,
        // CanCancel is not asked, and process 1 does not start.
        QTest::newRow("failing step") << QList<int>{2, 1} << "fail" << "" << false
                                      << Words("Start,0 Start,Step 0.0,0 Exec 0,0 Cancel,0 Done-,Cancel,Done-");
        // The click comes during Exec 0, and the process is asked before the dialog. Both agree,
        // so Step 0.1 does not follow.
        QTest::newRow("cancel") << QList<int>{2} << "cancel" << "" << false
                                << Words("Start,0 Start,Step 0.0,0 Exec 0,0 CanCancel,CanCancel,0 Cancel,0 Done-,"
                                         "Cancel,Done-");
        // A refusal by the process settles the matter: the dialog's CanCancel is missing from the
        // list, and the run goes on with step 1.
        QTest::newRow("cancel refused by the process")
            << QList<int>{2} << "cancel" << "process" << true
            << Words("Start,0 Start,Step 0.0,0 Exec 0,0 CanCancel,Step 0.1,0 Exec 1,0 Finish,0 Done+,Finished,Done+");
        QTest::newRow("cancel refused by the dialog")
            << QList<int>{2} << "cancel" << "dialog" << true
            << Words("Start,0 Start,Step 0.0,0 Exec 0,0 CanCancel,CanCancel,Step 0.1,0 Exec 1,0 Finish,0 Done+,"
                     "Finished,Done+");
    }
    void runs()
    {
        QFETCH(QList<int>, steps);
        QFETCH(QString, action);
        QFETCH(QString, refusal);
        QFETCH(bool, result);
        QFETCH(QStringList, expected);
        ProgressRun run(steps);
        run.refuseInProcess = refusal == QLatin1String("process");
        run.refuseInDialog = refusal == QLatin1String("dialog");
        run.act = [&](int process, int step, bool& succeeded) {
            // Acts once, at the very first step, so the remaining steps show how the run goes on
            // after it.
            if (process != 0 || step != 0)
                return;
            if (action == QLatin1String("fail"))
                succeeded = false;
            else if (action == QLatin1String("cancel"))
                run.ClickCancel();
        };
        QCOMPARE(run.dialog.Execute(), result);
        QCOMPARE(run.log, expected);
        QVERIFY(!run.dialog.Window()->isVisible());
    }

    void stepHandlerCanStopTheRun()
    {
        ProgressRun run({3});
        // Replaces the logging handler, so no Step entries are expected. go is true for step 0 and
        // false for step 1, which stops the run before Exec 1.
        run.dialog.OnStep = [&](TProgressDialog*, int, bool& go, int step) { go = step < 1; };
        QVERIFY(!run.dialog.Execute());
        QCOMPARE(run.log, Words("Start,0 Start,0 Exec 0,0 Cancel,0 Done-,Cancel,Done-"));
    }

    void captionShowsAtAProcessFirstStepOnly()
    {
        // Process 1 is left without a caption. Step 0 of process 0 overwrites the caption just
        // shown, and the new text lasts through step 1 and process 1 until process 2 brings its
        // own.
        ProgressRun run({2, 1, 1});
        run.dialog.Processes().Items(0)->SetCaption(QStringLiteral("Sender skjema"));
        run.dialog.Processes().Items(2)->SetCaption(QStringLiteral("Henter kvittering"));
        QStringList seen;
        run.act = [&](int process, int step, bool&) {
            seen << run.dialog.GetStatusText();
            if (process == 0 && step == 0)
                run.dialog.SetStatusText(QStringLiteral("Sender 1 av 2"));
        };
        QVERIFY(run.dialog.Execute());
        QCOMPARE(seen, (QStringList{QStringLiteral("Sender skjema"), QStringLiteral("Sender 1 av 2"),
                                    QStringLiteral("Sender 1 av 2"), QStringLiteral("Henter kvittering")}));
    }

    void waitAnswersFalseAtOnceAfterCancel()
    {
        ProgressRun run({});
        // No step counts were given above; this call provides the process read from Items(0). It
        // has not gone through Hook(), so only dialog events reach the log.
        run.dialog.SetStepCount(3);
        TProcess* process = run.dialog.Processes().Items(0);
        bool quietWait = false;
        bool waitAfterCancel = true;
        qint64 waited = -1;
        process->OnExecuteStep = [&](TProcess*, int step, bool&) {
            if (step == 0)
                quietWait = run.dialog.Wait(2);
            if (step != 1)
                return;
            run.ClickCancel();
            QElapsedTimer clock;
            clock.start();
            // The click came before the wait begins, so the wait has to notice a cancel that is
            // already in place: the clock must stay under 1000 although 60000 was asked for.
            waitAfterCancel = run.dialog.Wait(60000);
            waited = clock.elapsed();
        };
        QVERIFY(!run.dialog.Execute());
        QVERIFY(quietWait);
        QVERIFY(!waitAfterCancel);
        QVERIFY(waited < 1000);
        QCOMPARE(run.log.mid(run.log.size() - 3), Words("CanCancel,Cancel,Done-"));
    }

    void errorOfAHandlerEndsTheRunAndReachesTheCaller()
    {
        ProgressRun run({2});
        run.act = [](int, int step, bool&) {
            if (step == 1)
                throw Exception(QStringLiteral("TSendProcess.ExecuteStep: the service refused the form"));
        };
        QCOMPARE(vntest::RaisedText([&] { run.dialog.Execute(); }),
                 QStringLiteral("TSendProcess.ExecuteStep: the service refused the form"));
        // The process gets neither Cancel nor Done- when its step throws; the dialog still reports
        // both before the exception reaches the caller.
        QCOMPARE(run.log, Words("Start,0 Start,Step 0.0,0 Exec 0,Step 0.1,0 Exec 1,Cancel,Done-"));
        QVERIFY(!run.dialog.Window()->isVisible());
        // The processes stay: the same dialog runs again.
        run.act = nullptr;
        run.log.clear();
        QVERIFY(run.dialog.Execute());
        QCOMPARE(run.log.last(), QStringLiteral("Done+"));
    }

    void windowWithAndWithoutCancelButton()
    {
        ProgressRun run({2});
        QSize withButton;
        QSize withoutButton;
        bool closeButton = true;
        // Runs in both executions and records the size under the current Cancelable() value. A
        // failed QCOMPARE in here returns from the lambda only, not from the test.
        run.act = [&](int, int, bool&) {
            QDialog* window = run.dialog.Window();
            (run.dialog.Cancelable() ? withButton : withoutButton) = window->size();
            if (!run.dialog.Cancelable())
                closeButton = window->windowFlags().testFlag(Qt::WindowCloseButtonHint);
            QCOMPARE(window->windowTitle(), QStringLiteral("Progress..."));
            // Escape asks to cancel, only while the run can be cancelled.
            QTest::keyClick(window, Qt::Key_Escape);
        };
        // Escape cancels at the first step, so this run answers false. The second run ignores the
        // same key and completes.
        QVERIFY(!run.dialog.Execute());
        run.dialog.SetCancelable(false);
        run.log.clear();
        QVERIFY(run.dialog.Execute());
        QCOMPARE(withButton, QSize(350, 160));
        QCOMPARE(withoutButton, QSize(350, 125));
        QVERIFY(!closeButton);
    }
};

VN_TEST_CLASS(TstProgressDialog);
#include "tst_ProgressDialog.moc"
