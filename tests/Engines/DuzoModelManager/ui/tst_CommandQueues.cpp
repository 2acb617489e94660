/*
 * Checks the queues that hand commands to owners and controls later from the event loop, and the
 * one call that reaches an owner at once. The tests queue commands for recording objects, let the
 * loop run by QTRY_COMPARE or flush the owner queue, and compare what arrived. The queues are
 * shared by the whole process and refer to owners and controls by pointer, so a test must see its
 * commands delivered or removed before its local objects go away.
 */
#include "Engines/DuzoModelManager/DuzoCommandQueues.h"
#include "common/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

namespace {

// Counts the parameter objects alive.
class CountedParam : public TIntegerObject
{
public:
    // The queue takes over the parameter objects, so this count shows when it destroys them. The
    // counter is held by reference and must outlive each parameter.
    explicit CountedParam(int value, int& alive) : TIntegerObject(value), m_alive(alive) { ++m_alive; }
    ~CountedParam() override { --m_alive; }

private:
    int& m_alive;
};

// An owner whose window is blocked while a modal dialog is open; notes what reaches it.
class RecordingOwner : public IControlOwner
{
public:
    // Notes the state at the moment of delivery, which can no longer be seen once the test
    // continues. The command being delivered is no longer part of leftInQueue.
    struct Delivery
    {
        quint8 command;
        int value;
        int leftInQueue;
        bool dialogOpen;
    };
    std::vector<Delivery> deliveries;
    bool enabled = true;

    int Notify(quint8 command, TObject* param) override
    {
        // Takes the number from either parameter type. A null or different parameter gives -1, as
        // dynamic_cast yields null for both.
        const auto* number = dynamic_cast<TIntegerObject*>(param);
        const auto* focus = dynamic_cast<TAskForFocusParam*>(param);
        deliveries.push_back({command, number ? number->Value : focus ? focus->FieldNo : -1, QueuedOwnerCommandCount(),
                              QApplication::activeModalWidget() != nullptr});
        return 1;
    }
    // Behaves like a real window under a modal dialog: it counts as disabled while one is open,
    // and the queue must then hold its commands back.
    bool IsEnabled() override { return enabled && !QApplication::activeModalWidget(); }
};

class RecordingControl : public IDuzoControl
{
public:
    std::vector<int> executed;
    QObject* GetControl() override { return nullptr; }
    int GetFieldNo() override { return 1; }
    int Execute(quint8 command, TObject*) override
    {
        executed.push_back(command);
        return 1;
    }
};

} // namespace

class TstCommandQueues : public QObject
{
    Q_OBJECT
private slots:
    void focusRequestWaitsForTheModalBox()
    {
        RecordingOwner owner;
        QDialog box;
        // The timer fires inside exec(), so the request is queued while the box is open. It has to
        // stay queued for the 60 ms until the box closes and arrive only afterwards.
        QTimer::singleShot(0, &box, [&] {
            QueueOwnerCommand(&owner, ocAskForFocus, std::make_unique<TAskForFocusParam>(nullptr, 12));
            // Several passes of the queue run while the box is open.
            QTimer::singleShot(60, &box, &QDialog::accept);
        });
        box.exec();
        QTRY_COMPARE(owner.deliveries.size(), size_t(1));
        QCOMPARE(owner.deliveries[0].command, quint8(ocAskForFocus));
        QCOMPARE(owner.deliveries[0].value, 12);
        QVERIFY(!owner.deliveries[0].dialogOpen);
    }

    // Commands for the same owner keep their order, and a pass delivers one of them, so the second
    // is still counted while the first runs.
    void requestsArriveInOrderOnePerPass()
    {
        RecordingOwner owner;
        QueueOwnerCommand(&owner, ocNavigateField, std::make_unique<TIntegerObject>(1));
        QueueOwnerCommand(&owner, ocNavigateField, std::make_unique<TIntegerObject>(2));
        QCOMPARE(QueuedOwnerCommandCount(), 2);
        QTRY_COMPARE(owner.deliveries.size(), size_t(2));
        QCOMPARE(owner.deliveries[0].value, 1);
        QCOMPARE(owner.deliveries[1].value, 2);
        // The second was still waiting while the first ran.
        QCOMPARE(owner.deliveries[0].leftInQueue, 1);
        QCOMPARE(QueuedOwnerCommandCount(), 0);
    }

    // The blocked owner's command is first in the queue, yet the flush must step over it and serve
    // the free owner. The skipped command is kept and delivered once its owner is enabled.
    void blockedOwnersDoNotHoldUpOthers()
    {
        RecordingOwner blocked;
        blocked.enabled = false;
        RecordingOwner free;
        QueueOwnerCommand(&blocked, ocNavigateField, std::make_unique<TIntegerObject>(1));
        QueueOwnerCommand(&free, ocNavigateField, std::make_unique<TIntegerObject>(2));
        FlushOwnerCommands();
        QCOMPARE(free.deliveries.size(), size_t(1));
        QVERIFY(blocked.deliveries.empty());
        blocked.enabled = true;
        QTRY_COMPARE(blocked.deliveries.size(), size_t(1));
    }

    // Follows the count of live parameters: 3 after queueing, 2 when the first owner's button
    // command is removed, 1 when the rest of that owner's commands go, and 0 after the second
    // owner's delivery. Removal and delivery both free the parameter.
    void removedCommandsFreeTheirParameters()
    {
        int alive = 0;
        RecordingOwner first;
        RecordingOwner second;
        QueueOwnerCommand(&first, ocNavigateField, std::make_unique<CountedParam>(1, alive));
        QueueOwnerCommand(&second, ocNavigateField, std::make_unique<CountedParam>(2, alive));
        QueueOwnerCommand(&first, ocButtonCommand, std::make_unique<CountedParam>(3, alive));
        QCOMPARE(alive, 3);
        RemoveOwnerCommandsOf(&first, ocButtonCommand);
        QCOMPARE(alive, 2);
        RemoveOwnerCommands(&first);
        QCOMPARE(alive, 1);
        QTRY_COMPARE(second.deliveries.size(), size_t(1));
        QCOMPARE(alive, 0);
        QVERIFY(first.deliveries.empty());
    }

    // Removing the commands of one control from the middle of the queue must free its parameter
    // and leave the others in their order.
    void controlCommandsRunInOrder()
    {
        int alive = 0;
        RecordingControl control;
        RecordingControl gone;
        QueueControlCommand(&control, dcRefreshRows, nullptr);
        QueueControlCommand(&gone, dcRepaint, std::make_unique<CountedParam>(0, alive));
        QueueControlCommand(&control, dcScrollRowsToEnd, nullptr);
        RemoveControlCommands(&gone);
        QCOMPARE(alive, 0);
        QTRY_COMPARE(QueuedControlCommandCount(), 0);
        QCOMPARE(control.executed, std::vector<int>({dcRefreshRows, dcScrollRowsToEnd}));
        QVERIFY(gone.executed.empty());
    }

    void messagesReachTheOwnerAtOnce()
    {
        class Answering : public RecordingOwner
        {
        public:
            int Notify(quint8 command, TObject* param) override
            {
                // The cast needs no check because this owner is reached by NotifyOwnerMessage
                // alone. The result is written into the caller's message, which works only because
                // the call is not queued.
                static_cast<TNotifyMessageParam*>(param)->Result = 7;
                return RecordingOwner::Notify(command, param);
            }
        } owner;
        TNotifyMessageParam message;
        message.Msg = 0x100;
        NotifyOwnerMessage(&owner, message);
        QCOMPARE(owner.deliveries.size(), size_t(1));
        QCOMPARE(owner.deliveries[0].command, quint8(ocNotifyMessage));
        QCOMPARE(message.Result, qintptr(7));
        // A null owner is accepted, and the call must simply return.
        NotifyOwnerMessage(nullptr, message);
    }
};

VN_TEST_CLASS(TstCommandQueues);
#include "tst_CommandQueues.moc"
