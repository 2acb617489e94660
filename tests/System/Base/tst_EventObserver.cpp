/*
 * Checks the order and the bookkeeping of TEventObserver when handlers are added, removed,
 * disabled or changed in the middle of a notification. The listeners of a test write into one
 * shared log, so a comparison of that list shows who was called, in what order and with which
 * arguments.
 */
#include "common/TestSupport.h"
#include "System/Base/EventObserver.h"

#include <QTest>

namespace {

using TTextEvent = TEventObserver<const QString&, int>;

// A listener whose handlers record their calls in one shared log.
class TListener
{
public:
    // The log is held by reference, so it must outlive the listener; the tests declare it first
    // for that reason.
    TListener(QString name, QStringList& log) : m_name(std::move(name)), m_log(log) {}
    void Changed(const QString& what, int n) { m_log << m_name + u':' + what + QString::number(n); }
    void Other(const QString&, int) { m_log << m_name + QStringLiteral(":other"); }
    // Event must be set before this handler runs, as it is null by default. The entry is written
    // before the removal, so the log shows that the call took place.
    void RemoveSelf(const QString&, int)
    {
        m_log << m_name + QStringLiteral(":leaving");
        Event->RemoveHandler(this, &TListener::RemoveSelf);
    }
    TTextEvent* Event = nullptr;

private:
    QString m_name;
    QStringList& m_log;
};

} // namespace

class TstEventObserver : public QObject
{
    Q_OBJECT
private slots:
    void notifiesLastAddedFirst()
    {
        QStringList log;
        TListener a(QStringLiteral("a"), log), b(QStringLiteral("b"), log);
        TTextEvent event;
        event.AddHandler(&a, &TListener::Changed);
        event.AddHandler(&b, &TListener::Changed);
        event.AddHandler(&a, &TListener::Other); // same object, other operation: a new handler
        event.Notify(QStringLiteral("x"), 1);
        QCOMPARE(log, QStringList({"a:other", "b:x1", "a:x1"}));
    }

    void equalHandlerIsAddedOnce()
    {
        QStringList log;
        TListener a(QStringLiteral("a"), log);
        TTextEvent event;
        TMethodObj* first = event.AddHandler(&a, &TListener::Changed);
        // Adding an equal handler returns the object already registered, so the count stays 1.
        // Equality takes both the object and the operation, which is why removing Other below
        // leaves Changed alone.
        QCOMPARE(event.AddHandler(&a, &TListener::Changed), first);
        QCOMPARE(event.Count(), 1);
        event.RemoveHandler(&a, &TListener::Other); // not registered: nothing happens
        QCOMPARE(event.Count(), 1);
        event.RemoveHandler(&a, &TListener::Changed);
        event.Notify(QStringLiteral("x"), 1);
        QVERIFY(log.isEmpty());
    }

    // The calls run c, b, a. When b leaves during its own call, the handlers behind it move up in
    // the list, and a must still get its turn exactly once.
    void handlerRemovingItselfSkipsNoOne()
    {
        QStringList log;
        TListener a(QStringLiteral("a"), log), b(QStringLiteral("b"), log), c(QStringLiteral("c"), log);
        TTextEvent event;
        b.Event = &event;
        event.AddHandler(&a, &TListener::Changed);
        event.AddHandler(&b, &TListener::RemoveSelf);
        event.AddHandler(&c, &TListener::Changed);
        event.Notify(QStringLiteral("x"), 1);
        QCOMPARE(log, QStringList({"c:x1", "b:leaving", "a:x1"}));
        log.clear();
        event.Notify(QStringLiteral("y"), 2);
        QCOMPARE(log, QStringList({"c:y2", "a:y2"}));
    }

    void handlerAddedDuringNotifyWaitsForTheNext()
    {
        QStringList log;
        TTextEvent event;
        TListener late(QStringLiteral("late"), log);
        // The lambda is registered under a TMethod built by hand. It captures the event by
        // reference and adds to it while Notify is running.
        event.AddHandler(TMethod{&log, {}}, [&](const QString& what, int n) {
            log << QStringLiteral("adder");
            event.AddHandler(&late, &TListener::Changed);
            Q_UNUSED(what);
            Q_UNUSED(n);
        });
        event.Notify(QStringLiteral("x"), 1);
        QCOMPARE(log, QStringList({"adder"}));
        // The late handler was added last, so it now runs before the adder. The adder then adds it
        // again, which changes nothing because an equal handler is already registered.
        event.Notify(QStringLiteral("y"), 2);
        QCOMPARE(log, QStringList({"adder", "late:y2", "adder"}));
    }

    void disabledNotifiesNoOne()
    {
        QStringList log;
        TListener a(QStringLiteral("a"), log);
        TTextEvent event;
        event.AddHandler(&a, &TListener::Changed);
        event.SetDisabled(true);
        event.Notify(QStringLiteral("x"), 1);
        QVERIFY(log.isEmpty());
        // The handler stays registered while the event is disabled, but the notification made
        // meanwhile is not kept: only the second one reaches the log, hence a size of 1.
        event.SetDisabled(false);
        event.Notify(QStringLiteral("x"), 1);
        QCOMPARE(log.size(), 1);
    }
};

VN_TEST_CLASS(TstEventObserver);
#include "tst_EventObserver.moc"
