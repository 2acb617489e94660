/*
 * Checks how the global event hub delivers events: repeated registrations, sets of kinds, changes
 * made while an event is being delivered, and a listener that throws. The hub is shared by all the
 * tests, so whatever a test registers must be gone when it ends. ScriptedListener takes care of
 * that in its destructor and runs a test's own reaction after recording the event.
 */
#include "common/TestSupport.h"
#include "ModelViewFixtures.h"

#include "platform/Exception.h"

#include <QTest>
#include <functional>

namespace {

// A listener whose reaction to an event is set by the test.
class ScriptedListener : public IZOLEventHubListener
{
public:
    // The hub keeps plain pointers, so a listener has to leave every kind before it dies. This
    // also cleans up when a test stops early.
    ~ScriptedListener() override { GetZOLEventManager().RemoveListenerFromAll(this); }
    void Notify(uint8_t kind, TObject*) override
    {
        // Recorded before the reaction runs, so a call that throws is counted too.
        kinds << kind;
        if (onNotify)
            onNotify();
    }
    QList<int> kinds;
    std::function<void()> onNotify;
};

} // namespace

class TstZolEventManager : public QObject
{
    Q_OBJECT
private slots:
    void registrationsCountOnePerEntry()
    {
        TZOLEventManager& hub = GetZOLEventManager();
        ScriptedListener listener;
        hub.FireEvent(ekModelAdded, nullptr); // nobody listens: nothing happens
        hub.AddListener(ekModelAdded, &listener);
        hub.AddListener(ekModelAdded, &listener);
        hub.FireEvent(ekModelAdded, nullptr);
        QCOMPARE(listener.kinds, QList<int>({5, 5}));
        // Removal takes away one registration, not both: the next event arrives once and brings
        // the total from 2 to 3.
        hub.RemoveListener(ekModelAdded, &listener);
        hub.FireEvent(ekModelAdded, nullptr);
        QCOMPARE(listener.kinds.size(), 3);
        hub.RemoveListener(ekModelAdded, &listener);
        hub.RemoveListener(ekModelAdded, &listener); // absent: nothing
        hub.FireEvent(ekModelAdded, nullptr);
        QCOMPARE(listener.kinds.size(), 3);
    }

    void addListenersTakesExactlyTheSet()
    {
        TZOLEventManager& hub = GetZOLEventManager();
        ScriptedListener listener;
        // Kind 8 is given twice but registered once. The events arrive in firing order, 1 and then
        // 8.
        hub.AddListeners({8, 1, 8}, &listener);
        for (uint8_t kind = 0; kind < kZOLEventKindCount; ++kind)
            hub.FireEvent(kind, nullptr);
        QCOMPARE(listener.kinds, QList<int>({1, 8}));
        hub.RemoveListenerFromAll(&listener);
        for (uint8_t kind = 0; kind < kZOLEventKindCount; ++kind)
            QVERIFY(hub.Listeners(kind).empty());
    }

    void changesDuringANotificationWaitForTheNext()
    {
        TZOLEventManager& hub = GetZOLEventManager();
        ScriptedListener first;
        ScriptedListener late;
        auto removed = std::make_unique<ScriptedListener>();
        hub.AddListener(ekModelClosed, &first);
        hub.AddListener(ekModelClosed, removed.get());
        first.onNotify = [&] {
            hub.AddListener(ekModelClosed, &late);
            removed.reset(); // unregisters and dies before its turn
        };
        hub.FireEvent(ekModelClosed, nullptr);
        QCOMPARE(first.kinds.size(), 1);
        QVERIFY(late.kinds.isEmpty());
        first.onNotify = nullptr;
        // The listener added during the previous event is now heard, exactly once.
        hub.FireEvent(ekModelClosed, nullptr);
        QCOMPARE(late.kinds.size(), 1);
    }

    void listenerErrorEndsTheNotification()
    {
        TZOLEventManager& hub = GetZOLEventManager();
        ScriptedListener failing;
        ScriptedListener after;
        failing.onNotify = [] { throw Exception(QStringLiteral("refused")); };
        hub.AddListener(ekStorageUnitAdded, &failing);
        hub.AddListener(ekStorageUnitAdded, &after);
        // The error is not caught by the hub: it reaches the caller, and listeners later in the
        // order are not told.
        QVERIFY_THROWS_EXCEPTION(Exception, hub.FireEvent(ekStorageUnitAdded, nullptr));
        QVERIFY(after.kinds.isEmpty());
    }
};

VN_TEST_CLASS(TstZolEventManager);
#include "tst_ZolEventManager.moc"
