/*
 * Runs the window manager and its main window inside a small test application and checks docking,
 * modal runs, command routing, idle passes, exception reports and the command line of a second
 * start. Tests that need windows create their own application, which records the monitors it made
 * and the messages it heard. A heard message is written as message number, colon, command, so
 * command 6000 sent to the main window reads "273:6000". Error boxes close themselves through an
 * observer set for the whole class, and their texts gather in one list that is emptied before each
 * test. Closing a monitor and deleting it are two steps, so tests that check the deletion run the
 * deferred deletes first.
 */
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "framework/DcEngineException.h"
#include "framework/GloClass.h"
#include "framework/TvBasic.h"
#include "framework/ui/FrameworkApplication.h"
#include "framework/ui/WindowTestSupport.h"
#include "System/Base/ApplicationEvents.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/ui/MessageInterface.h"
#include "System/Base/ui/MsgDlgForms.h"
#include "System/Base/ui/ScreenCursor.h"
#include "System/Base/ZolSettings.h"
#include "platform/Log.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace wintest;

namespace {

// The texts of the error boxes shown, each closed at once.
QStringList& ShownErrorTexts()
{
    // The list lives as long as the process and is handed out by reference, so the observer fills
    // the same list that init() clears and the tests compare.
    static QStringList texts;
    return texts;
}

// Numbered messages as "tag number parameters".
struct WmMessageRecorder
{
    QStringList shown;
    WmMessageRecorder()
    {
        TTvMessageHooks hooks;
        // The hook captures this recorder, so the destructor must take the hooks out before the
        // object goes. It sets empty hooks and does not restore earlier ones: a recorder nested in
        // another would leave none active.
        hooks.ShowByTag = [this](const QString& tag, int number, const QStringList& parameters, bool&, bool,
                                 const QString&, int) {
            // A message without parameters would end in a space; trimmed() drops it, which is why
            // the tests can compare with "I3811 10217" exactly.
            shown << QStringLiteral("%1 %2 %3").arg(tag).arg(number).arg(parameters.join(u',')).trimmed();
        };
        SetTvMessageHooks(hooks);
    }
    ~WmMessageRecorder() { SetTvMessageHooks({}); }
};

class Thrower : public QObject
{
public:
    bool event(QEvent* event) override
    {
        // Events of other types, such as those Qt sends by itself, must pass on undisturbed, so
        // the throw is tied to the one type the test sends.
        if (event->type() == QEvent::User)
            throw EArgumentError(QStringLiteral("TThrower.Click: bad row"));
        return QObject::event(event);
    }
};

// Logs its name when the platform request arrives and answers with a fixed number, where 0 stands
// for no answer. It holds the log by reference, so the list has to be declared before the windows
// and outlive them.
class AnsweringWindow : public IMessageWindow
{
public:
    AnsweringWindow(QStringList& log, QString name, std::intptr_t answer) : m_log(log), m_name(name), m_answer(answer) {}
    void WndProc(TMessage& message) override
    {
        if (message.Msg != kPlatformRequestMessage)
            return;
        m_log << m_name;
        message.Result = m_answer;
    }

private:
    QStringList& m_log;
    QString m_name;
    std::intptr_t m_answer;
};

QStringList LogLines()
{
    QFile file(vn::LogFilePath());
    // A log that cannot be opened gives an empty list, so the checks on its lines fail instead of
    // the helper.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    // The text begins two characters after the first ") ": in "(x) abc" that is found at 2 and
    // mid(4) leaves "abc". A later ") " in the message itself is kept.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts))
        lines << line.mid(line.indexOf(QStringLiteral(") ")) + 2); // without date and program
    return lines;
}

} // namespace

class TstWindowManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        SetInitAppKey(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"));
        SetMessageFormObserver([](TBaseMsgDlgForm& form) {
            // Reading and rejecting wait for the event loop, so the box is already running when it
            // is told to close. With the form as context object the call is dropped if the form
            // goes first, and the captured reference cannot dangle.
            QTimer::singleShot(0, &form, [&form] {
                ShownErrorTexts() << form.TextMemo()->toPlainText();
                form.reject();
            });
        });
    }
    void cleanupTestCase() { SetMessageFormObserver(nullptr); }
    void init() { ShownErrorTexts().clear(); }

    // Types 1 and 7 under one root share a monitor, which is handed the second document. Type 21
    // under a root of its own cannot use that monitor, so a second one takes its place.
    void dockedViewsAreReplacedInPlace()
    {
        auto app = TProtoPlatForm::Create<WinTestApp>();
        QVERIFY(app);
        TWindowManager& wm = app->Wm();
        TestDocument* first = app->NewDocument(1);
        TestDocument* sameKind = app->NewDocument(7, WinTestApp::RootOf(first));
        TestDocument* otherKind = app->NewDocument(21);

        wm.ShowDocument(first, 0);
        QCOMPARE(app->made.size(), 1);
        TestMonitor* monitor = app->made[0];
        QCOMPARE(wm.MonitorCount(), 1);
        QVERIFY(monitor->Shown());
        QCOMPARE(monitor->parentWidget(), app->MainForm().HostingPanel());
        QCOMPARE(app->CurrentRoot(), WinTestApp::RootOf(first));

        wm.ShowDocument(sameKind, 0);
        QCOMPARE(app->made.size(), 1);
        QCOMPARE(monitor->replaced, QList<TProtoGroup*>{sameKind});

        wm.ShowDocument(otherKind, 0);
        QCOMPARE(app->made.size(), 2);
        // The plain pointer may still be read here: closing a monitor only queues its deletion,
        // and no event loop runs between the close and this line.
        QVERIFY(monitor->Closed());
        QCOMPARE(wm.MonitorCount(), 1);
        QCOMPARE(wm.ActiveMonitor(), app->made[1]);
        QCOMPARE(wm.ActiveDocType(), 21);
        QCOMPARE(app->CurrentRoot(), WinTestApp::RootOf(otherKind));

        wm.CloseMonitorsOfGroup(otherKind);
        QCOMPARE(wm.MonitorCount(), 0);
        wm.ScreenActiveFormChange();
        // 5130 goes with the first monitor opened and 5131 with the last one closed. Exchanging
        // one monitor for another in between counts as neither, so three shown documents still
        // give one of each.
        QCOMPARE(app->Count(QStringLiteral("273:5130")), 1);
        QCOMPARE(app->Count(QStringLiteral("273:5131")), 1);
        QCOMPARE(app->Count(QStringLiteral("273:5128")), 2);
    }

    void statusCaptionReachesTheMainWindow()
    {
        ShowStatusCaption(QStringLiteral("before any window")); // nothing to show it: no effect
        auto app = TProtoPlatForm::Create<WinTestApp>();
        QVERIFY(app);
        ShowStatusCaption(QStringLiteral("Moder AB, 01072009 - 30062010"));
        QCOMPARE(app->MainForm().DefaultStatusText(), QStringLiteral("Moder AB, 01072009 - 30062010"));
    }

    void monitorsLetGoOfDocumentsThatGo()
    {
        auto app = TProtoPlatForm::Create<WinTestApp>();
        TestDocument* document = app->NewDocument(1);
        app->Wm().OpenMonitor(document, 0);
        // A QPointer turns null when its object is deleted, which lets the test tell a closed
        // monitor from a deleted one. value(0) gives null if no monitor was made, and the check
        // below then fails cleanly.
        QPointer<TestMonitor> monitor = app->made.value(0);
        QVERIFY(monitor);
        app->CloseRoot(GroupRootId(document));
        QVERIFY(monitor->Closed());
        RunDeferredDeletes();
        QVERIFY(!monitor);

        TestDocument* other = app->NewDocument(21);
        app->Wm().OpenMonitor(other, 0);
        TestMonitor* shown = app->made.value(1);
        WinTestApp::RootOf(other)->RemoveAndFree(other); // says so to the main window before it goes
        // The document is freed by now while the monitor object still exists, so a pointer left in
        // it would refer to freed memory.
        QCOMPARE(shown->Group(), nullptr);
        // Ending the program with a monitor still docked frees it without touching freed roots.
        app->Wm().OpenMonitor(app->NewDocument(1), 0);
    }

    void modalMonitors()
    {
        auto app = TProtoPlatForm::Create<WinTestApp>();
        TWindowManager& wm = app->Wm();
        QCOMPARE(wm.ExecMonitorModal(app->NewDocument(99), 0), 2); // no monitor for the type
        // A missing document gives the same 2 as a type without a monitor, so a caller cannot tell
        // the two cases apart by the result.
        QCOMPARE(wm.ExecMonitorModal(nullptr, 0), 2);

        TestDocument* document = app->NewDocument(7);
        TestDocument* next = app->NewDocument(1, WinTestApp::RootOf(document));
        QPointer<TestMonitor> modal;
        bool runningWhileExec = false;
        // ExecMonitorModal makes the monitor itself and returns only after the run, so its result
        // and the work done during the run have to be set here, at the moment it is made.
        app->onMonitorMade = [&](TestMonitor* made) {
            modal = made;
            made->execResult = 6;
            made->duringExec = [&, made] {
                runningWhileExec = wm.RunningModalMonitor() == made && wm.IsModalRunning();
                wm.ShowDocumentModal(next, 0); // same kind and root: shown in the running monitor
            };
        };
        const int madeBefore = app->made.size();
        const int openedBefore = app->Count(QStringLiteral("273:5130"));
        // The 6 is the execResult set in the callback, passed through unchanged.
        QCOMPARE(wm.ExecMonitorModal(document, 0), 6);
        QVERIFY(runningWhileExec);
        QCOMPARE(app->made.size(), madeBefore + 1);
        QCOMPARE(app->made.last()->replaced, QList<TProtoGroup*>{next});
        QCOMPARE(app->made.last()->execDone, (QStringList{"1/0", "6/1"}));
        QVERIFY(!wm.RunningModalMonitor());
        QVERIFY(!wm.IsModalRunning());
        // Until this call the finished monitor still exists, which is what allows the reads
        // through made.last() above. Afterwards the entry in made points to a deleted object.
        RunDeferredDeletes();
        QVERIFY(!modal);
        // A modal run with no docked monitor counts as first opened and last closed.
        QCOMPARE(app->Count(QStringLiteral("273:5130")), openedBefore + 1);
        QCOMPARE(app->Count(QStringLiteral("273:5131")), 1);
    }

    void aLayerRefusingTheCloseKeepsTheWindowOpen()
    {
        auto app = TProtoPlatForm::Create<WinTestApp>();
        app->Wm().OpenMonitor(app->NewDocument(1), 0);
        // Listing a message in handles makes the application claim it; for 5121 this means the
        // close is refused. The question comes before anything is torn down, so both the window
        // and its monitor are still there afterwards.
        app->handles << QStringLiteral("273:5121");
        QVERIFY(!app->MainForm().close());
        QVERIFY(app->MainForm().isVisible());
        QCOMPARE(app->Wm().MonitorCount(), 1);
        app->handles.clear();
        QVERIFY(app->MainForm().close());
        QCOMPARE(app->Wm().MonitorCount(), 0);
        // The application was asked once in each attempt, the refused one and the accepted one,
        // which makes two.
        QCOMPARE(app->Count(QStringLiteral("273:5121")), 2);
    }

    void mainWindowRoutesCommandsAndRequests()
    {
        auto app = TProtoPlatForm::Create<WinTestApp>();
        TWmMainForm& main = app->MainForm();
        TestDocument* document = app->NewDocument(1);
        app->Wm().OpenMonitor(document, 0);
        // A command no layer handles reaches the active monitor and through it the document.
        SendMessage(&main, kWmCommand, 6000, 0);
        QCOMPARE(app->Count(QStringLiteral("273:6000")), 1);
        QCOMPARE(document->heard.count(QStringLiteral("273:6000")), 1);
        QCOMPARE(main.CommandTarget(), app->made[0]);
        // A command the application handles goes no further.
        app->handles << QStringLiteral("273:6001");
        SendMessage(&main, kWmCommand, 6001, 0);
        QVERIFY(!document->heard.contains(QStringLiteral("273:6001")));
        // 5126 frees the active monitor.
        SendMessage(&main, kWmCommand, kCommandFreeActiveMonitor, 0);
        QCOMPARE(app->Wm().MonitorCount(), 0);

        // The platform request goes to the other forms in creation order until one answers.
        QStringList asked;
        AnsweringWindow silent(asked, QStringLiteral("silent"), 0);
        AnsweringWindow answering(asked, QStringLiteral("answering"), 7);
        AnsweringWindow late(asked, QStringLiteral("late"), 9);
        // The silent window leaves 0, so the search goes on; the next gives 7 and ends it, and the
        // window with 9 is never asked.
        QCOMPARE(app->Wm().SendToMainWindow(&app->Wm(), kPlatformRequestMessage, 0, kRequestIdle), std::intptr_t(7));
        QCOMPARE(asked, (QStringList{"silent", "answering"}));
        // Only the window manager itself may send.
        QCOMPARE(app->Wm().SendToMainWindow(app.get(), kPlatformRequestMessage, 0, kRequestIdle), std::intptr_t(0));
    }

    void postedRecordsPassTheApplicationFirst()
    {
        auto app = TProtoPlatForm::Create<WinTestApp>();
        TestDocument* document = app->NewDocument(1);
        app->Wm().OpenMonitor(document, 0);
        TestMonitor* monitor = app->made[0];
        app->handles << QStringLiteral("273:6101");
        // Three records are queued: 6101 stops at the application because it is listed in handles,
        // 6102 goes on to the document of the monitor, and 6103 is meant for the main window.
        PostMessage(monitor, kWmCommand, 6101, 0);
        PostMessage(monitor, kWmCommand, 6102, 0);
        app->Wm().PostToMainWindow(TPostedRequest{kWmCommand, 6103, 0});
        // This check must stand before sendPostedEvents(): it shows that posting does not deliver
        // within the call.
        QVERIFY(!app->heard.contains(QStringLiteral("273:6102")));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(document->heard.count(QStringLiteral("273:6101")), 0);
        QCOMPARE(document->heard.count(QStringLiteral("273:6102")), 1);
        // Records for the main window reach the chain once, through its own window procedure.
        QCOMPARE(app->Count(QStringLiteral("273:6103")), 1);
    }

    void idlePassRunsOnceEachTimeTheQueueEmpties()
    {
        auto app = TProtoPlatForm::Create<WinTestApp>();
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        // Passes may already have run while the application was created, so the test counts from
        // this number and not from zero.
        const int before = app->Count(QStringLiteral("5118:5132"));
        // Objects below the windows hear of the same passes.
        TApplicationEvents events;
        int heard = 0;
        events.OnIdle = [&heard] { ++heard; };
        QTest::keyClick(&app->MainForm(), Qt::Key_Shift);
        // Emitting the dispatcher's signal by hand stands for the queue running empty, so the test
        // needs no running event loop. The key press before it arms exactly one pass.
        emit dispatcher->aboutToBlock();
        emit dispatcher->aboutToBlock(); // no events since: no second pass
        QCOMPARE(app->Count(QStringLiteral("5118:5132")), before + 1);
        QCOMPARE(heard, 1);
        // What the program posts itself is no outside event; a requested pass still runs.
        QCoreApplication::postEvent(&app->MainForm(), new QEvent(QEvent::User));
        QCoreApplication::sendPostedEvents();
        emit dispatcher->aboutToBlock();
        QCOMPARE(heard, 1);
        // A request arms a pass without any outside event. The count of passes thus goes 1 after
        // the key, still 1 after the posted event, 2 here and 3 after the second key.
        TApplicationEvents::RequestPass();
        emit dispatcher->aboutToBlock();
        QCOMPARE(app->Count(QStringLiteral("5118:5132")), before + 2);
        QCOMPARE(heard, 2);
        QTest::keyClick(&app->MainForm(), Qt::Key_Shift);
        emit dispatcher->aboutToBlock();
        QCOMPARE(heard, 3);
    }

    void exceptionReport_data()
    {
        QTest::addColumn<bool>("component");
        QTest::addColumn<QStringList>("senderLines");
        QTest::newRow("component with owner")
            << true
            << QStringList{"Sender classname: QPushButton", "TComponent(sender).name: OkButton",
                           "TComponent(sender).ComponentCount: 1", "TComponent(sender).owner.classname: QWidget",
                           "TComponent(sender).owner.name: Form"};
        // A sender known by class name alone has no object to question, so one line about the
        // failed cast replaces the name, child count and owner.
        QTest::newRow("other sender") << false
                                      << QStringList{"Sender classname: TWindowManager",
                                                     "Typecast to TComponent not successful."};
    }
    void exceptionReport()
    {
        QFETCH(bool, component);
        QFETCH(QStringList, senderLines);
        QWidget form;
        form.setObjectName(QStringLiteral("Form"));
        auto* button = new QPushButton(&form);
        button->setObjectName(QStringLiteral("OkButton"));
        // This child, owned by the button, is what makes the expected ComponentCount 1.
        new QObject(button);
        const TExceptionSender sender = component ? TExceptionSender::Of(button)
                                                  : TExceptionSender::Named(QStringLiteral("TWindowManager"));
        const QStringList lines = ExceptionReportLines(sender, EArgumentError(QStringLiteral("TX.Y: bad")));
        const QString stars(54, u'*');
        // Four fixed lines, the sender's lines and a closing row of stars: ten lines for the
        // button, seven for the named sender.
        const QStringList expected = QStringList{stars, "New exception caught in wmEngine:", "Message: TX.Y: bad",
                                                 "Exception Class: EArgumentError"} +
                                     senderLines + QStringList{stars};
        QCOMPARE(lines, expected);
    }

    void exceptionsInHandlersAreLoggedAndShownAndTheProgramGoesOn()
    {
        auto app = TProtoPlatForm::Create<WinTestApp>();
        vntest::DialogLog dialogs;
        // The wait cursor imitates a handler that failed in the middle of long work; handling the
        // exception has to bring the arrow back, as checked below.
        PushScreenCursor(Qt::WaitCursor);
        Thrower thrower;
        thrower.setObjectName(QStringLiteral("Thrower"));
        QEvent click(QEvent::User);
        // The guard catches what the handler throws inside notify() and reports it by returning
        // false, so nothing escapes into the test.
        QVERIFY(!DeliverGuarded(&thrower, [&] { return qApp->notify(&thrower, &click); }));
        QCOMPARE(ShownErrorTexts(), QStringList{"TThrower.Click: bad row"});
        const QStringList log = LogLines();
        QVERIFY(log.contains(QStringLiteral("New exception caught in wmEngine:")));
        QVERIFY(log.contains(QStringLiteral("TComponent(sender).name: Thrower")));
        QCOMPARE(ScreenCursor(), Qt::ArrowCursor);

        // A forms-engine failure opens the serious-error dialog instead.
        app->Wm().AppException(TExceptionSender::Of(&thrower),
                               EDcEngineException(QStringLiteral("EDcEngineException;Node 12;state 3")));
        QCOMPARE(dialogs.seriousErrors, QStringList{"EDcEngineException;Node 12;state 3"});
        // The count is still the 1 from the first exception, so the engine failure opened no
        // ordinary error box beside the serious one.
        QCOMPARE(ShownErrorTexts().size(), 1);
    }

    void commandLineOfASecondStart()
    {
        auto app = TProtoPlatForm::Create<WinTestApp>();
        WmMessageRecorder messages;
        const QStringList lines{QStringLiteral("/DC:\\Data\\Group.vtr")};
        app->Wm().DdeExecuteMacro(lines); // the message loop has not started
        // Only the first 11 characters are compared, the tag and the number: "I3810" is 5, the
        // space 1 and "10216" 5. Parameters after them do not matter here.
        QCOMPARE(messages.shown.value(0).left(11), QStringLiteral("I3810 10216"));
        QVERIFY(app->parsed.isEmpty());

        // The timer can fire only once Run() has entered the loop, which is the state the second
        // call needs.
        QTimer::singleShot(0, qApp, [&] {
            app->Wm().DdeExecuteMacro(lines); // inside the loop, no dialog up
            QDialog dialog(&app->MainForm());
            QTimer::singleShot(0, &dialog, [&] {
                app->Wm().DdeExecuteMacro(lines); // a modal dialog is up
                dialog.reject();
            });
            // exec() runs a nested loop that fires the inner timer; that makes the third call and
            // closes the dialog, and then exit() can end Run().
            dialog.exec();
            QCoreApplication::exit(0);
        });
        app->Run();
        // The lines were given three times but parsed once: the calls before the loop and under
        // the dialog were refused, each with a message number of its own.
        QCOMPARE(app->parsed, lines);
        QCOMPARE(messages.shown.value(1), QStringLiteral("I3811 10217"));
    }

    void screenSizeCheck()
    {
        // Exactly 640x480 is still enough; the second size fails by its width alone. The check is
        // static and needs no application object.
        QVERIFY(TWindowManager::CheckScreenSize(QSize(640, 480)));
        QVERIFY(ShownErrorTexts().isEmpty());
        QVERIFY(!TWindowManager::CheckScreenSize(QSize(600, 480)));
        QCOMPARE(ShownErrorTexts(), QStringList{QString::fromUtf8("För låg skärmupplösning:600.480 Krävs 640x480")});
    }

    void mdiModeIsRefused()
    {
        // Creation itself throws when the second argument is true, so no manager comes into being
        // that would need cleaning up.
        QVERIFY_THROWS_EXCEPTION(Exception, TWindowManager::Create(nullptr, true, QString(), QString()));
    }
};

VN_TEST_CLASS(TstWindowManager);
#include "tst_WindowManager.moc"
