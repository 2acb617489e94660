/*
 * Checks a small message system of sent and posted records, a hook, a list of windows and a key
 * table. SendMessage calls the window procedure directly and returns its result; PostMessage
 * queues the record, and on delivery the hook sees it before the window does. The recording
 * windows and the hook write to one log, so its order shows the path the records took.
 */
#include "common/TestSupport.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QTest>
#include <memory>

namespace {

// Records what reaches its window procedure as "number:wparam" and answers a preset result.
class RecordingWindow : public IMessageWindow
{
public:
    // The log is kept by reference and has to outlive the window, so the tests declare it first.
    explicit RecordingWindow(QStringList& log, QString name, std::intptr_t answer = 0)
        : m_log(log), m_name(std::move(name)), m_answer(answer)
    {
    }
    void WndProc(TMessage& message) override
    {
        m_log << QStringLiteral("%1 %2:%3").arg(m_name).arg(message.Msg).arg(message.WParam);
        // The answer travels back in the record itself; SendMessage returns this field to its
        // caller.
        message.Result = m_answer;
    }

private:
    QStringList& m_log;
    QString m_name;
    std::intptr_t m_answer;
};

// Delivers what is queued without starting an event loop, so a test can first check that nothing
// has arrived yet.
void DeliverPosted()
{
    QCoreApplication::sendPostedEvents();
}

} // namespace

class TstMessages : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function, even a failed one. The hook is shared by the
    // process, and the one set below refers to local variables that are gone by then.
    void cleanup() { SetMessageHook(nullptr); }

    void sendRunsTheWindowProcedureAtOnce()
    {
        QStringList log;
        RecordingWindow window(log, QStringLiteral("w"), 42);
        QCOMPARE(SendMessage(&window, 5118, 5132, 0), std::intptr_t(42));
        QCOMPARE(log, QStringList{"w 5118:5132"});
        // Sending to no window is allowed and gives 0.
        QCOMPARE(SendMessage(nullptr, 5118, 5132, 0), std::intptr_t(0));
    }

    void postedRecordsWaitForTheQueueAndPassTheHookFirst()
    {
        QStringList log;
        RecordingWindow first(log, QStringLiteral("first"));
        RecordingWindow second(log, QStringLiteral("second"));
        SetMessageHook([&](IMessageWindow* window, TMessage& message) {
            log << QStringLiteral("hook %1").arg(message.WParam);
            // True keeps the record from the window. For the first window the hook returns false
            // and its procedure runs; for 5131 the log ends with the hook's own entry.
            return window == &second; // the hook keeps the records of the second window
        });
        PostMessage(&first, kWmCommand, 5130, 0);
        PostMessage(&second, kWmCommand, 5131, 0);
        QVERIFY(log.isEmpty());
        DeliverPosted();
        QCOMPARE(log, (QStringList{"hook 5130", "first 273:5130", "hook 5131"}));
    }

    void aRecordForAWindowThatWentIsDropped()
    {
        QStringList log;
        auto window = std::make_unique<RecordingWindow>(log, QStringLiteral("gone"));
        // The raw pointer is all the caller hands over, so the queue has to notice by itself that
        // the window is destroyed before delivery.
        PostMessage(window.get(), kWmCommand, 5126, 0);
        window.reset();
        // A new window may take the old address; the record is still not its.
        RecordingWindow newcomer(log, QStringLiteral("new"));
        DeliverPosted();
        QVERIFY(log.isEmpty());
    }

    void windowsAreListedInCreationOrder()
    {
        QStringList log;
        RecordingWindow a(log, QStringLiteral("a"));
        auto b = std::make_unique<RecordingWindow>(log, QStringLiteral("b"));
        RecordingWindow c(log, QStringLiteral("c"));
        const QList<IMessageWindow*> ours{&a, b.get(), &c};
        // Other windows may exist in the process, so the list is cut down to the three made here;
        // their order is kept.
        const auto listed = [&] {
            QList<IMessageWindow*> found;
            for (IMessageWindow* window : IMessageWindow::Windows())
                if (ours.contains(window))
                    found << window;
            return found;
        };
        QCOMPARE(listed(), ours);
        b.reset();
        QCOMPARE(listed(), (QList<IMessageWindow*>{&a, &c}));
    }

    void virtualKeys_data()
    {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<int>("virtualKey");
        QTest::newRow("letter") << int(Qt::Key_A) << false << 65;
        QTest::newRow("digit") << int(Qt::Key_5) << false << 53;
        // The keypad flag picks another code for the same Qt key: 5 is 53 in the main row and 96 +
        // 5 = 101 on the keypad.
        QTest::newRow("keypad digit") << int(Qt::Key_5) << true << 101;
        QTest::newRow("keypad plus") << int(Qt::Key_Plus) << true << 107;
        QTest::newRow("return") << int(Qt::Key_Return) << false << 13;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << true << 13;
        // Qt reports Shift+Tab as a key of its own, but it has to give 9, the code of the Tab key.
        QTest::newRow("backtab") << int(Qt::Key_Backtab) << false << 9;
        QTest::newRow("escape") << int(Qt::Key_Escape) << false << 27;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << false << 34;
        QTest::newRow("left") << int(Qt::Key_Left) << false << 37;
        QTest::newRow("delete") << int(Qt::Key_Delete) << false << 46;
        QTest::newRow("F1") << int(Qt::Key_F1) << false << 112;
        QTest::newRow("F12") << int(Qt::Key_F12) << false << 123;
        // A key without an entry gives 0, so callers can tell that there is no code.
        QTest::newRow("no code") << int(Qt::Key_VolumeUp) << false << 0;
    }
    void virtualKeys()
    {
        QFETCH(int, qtKey);
        QFETCH(bool, keypad);
        QFETCH(int, virtualKey);
        QCOMPARE(VirtualKeyFromQtKey(qtKey, keypad), virtualKey);
    }
};

VN_TEST_CLASS(TstMessages);
#include "tst_Messages.moc"
