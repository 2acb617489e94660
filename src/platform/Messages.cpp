/*
 * Delivers numbered messages to registered windows, either by a direct call or through Qt's event
 * queue. Constructing a window enters it in a mutex-guarded registry under a serial number, and
 * destroying it takes it out. A posted record carries that serial to a sink object, which compares
 * it with the registry before the hook runs and again before the window procedure is called. Sent
 * messages bypass the queue, the hook and the registry. Key translation stands apart as a plain
 * mapping without state.
 */
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QThread>

namespace {

// The live windows in creation order, each with a serial number that is never reused, so a
// record posted to a window that is gone is recognised even when a new window got its address.
struct TWindowRegistry
{
    QMutex mutex;
    QList<IMessageWindow*> windows;
    QHash<IMessageWindow*, quint64> serials;
    quint64 nextSerial = 1;

    // Answers 0 for an unregistered window; no live window has that number because counting starts
    // at 1. The pointer is only a lookup key and is never dereferenced, so it may belong to a
    // destroyed window. The function takes the mutex itself, which is not recursive, so callers
    // must not hold it.
    quint64 SerialOf(IMessageWindow* window)
    {
        QMutexLocker lock(&mutex);
        return serials.value(window, 0);
    }
};

TWindowRegistry& Registry()
{
    static TWindowRegistry registry;
    return registry;
}

TMessageHook& Hook()
{
    static TMessageHook hook;
    return hook;
}

// Reserves a number of its own, so the sink can tell these events from Qt's and from other custom
// ones.
const QEvent::Type kPostedMessageEvent = QEvent::Type(QEvent::registerEventType());

class TPostedMessageEvent : public QEvent
{
public:
    TPostedMessageEvent(IMessageWindow* window, quint64 serial, const TMessage& message)
        : QEvent(kPostedMessageEvent), Window(window), Serial(serial), Message(message)
    {
    }
    IMessageWindow* Window;
    quint64 Serial;
    TMessage Message;
};

// Receives the posted records on the GUI thread and hands each to the hook, then to its window.
class TPostedMessageSink : public QObject
{
public:
    bool event(QEvent* event) override
    {
        if (event->type() != kPostedMessageEvent)
            return QObject::event(event);
        auto* posted = static_cast<TPostedMessageEvent*>(event);
        // A window with serial 5 may be destroyed and another built at its address with serial 6;
        // the record still carries 5 and is dropped here as handled.
        if (Registry().SerialOf(posted->Window) != posted->Serial)
            return true;
        // The hook and the window share this one copy, so a change made by the hook reaches the
        // window. Its Result goes nowhere, as the poster does not wait.
        TMessage message = posted->Message;
        if (Hook() && Hook()(posted->Window, message))
            return true;
        // The hook may have closed the window.
        if (Registry().SerialOf(posted->Window) == posted->Serial)
            posted->Window->WndProc(message);
        return true;
    }
};

// Builds the sink on first use, which may happen in any posting thread, hence the mutex. The
// QPointer becomes null when the application object deletes its child, so a later call does not
// return a dangling pointer.
QObject* Sink()
{
    static QPointer<TPostedMessageSink> sink;
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    if (!sink) {
        sink = new TPostedMessageSink;
        if (QCoreApplication::instance()) {
            // Must come before setParent: Qt requires parent and child to live in the same thread
            // and refuses to move an object that has a parent.
            sink->moveToThread(QCoreApplication::instance()->thread());
            sink->setParent(QCoreApplication::instance());
        }
    }
    return sink;
}

} // namespace

int VirtualKeyFromQtKey(int qtKey, bool keypad)
{
    // Tested first because Qt uses the same key codes for both digit rows: Key_5 gives 96 + 5 =
    // 101 here but 53 below. Keypad keys not listed here, such as Enter, fall through to the
    // general mapping.
    if (keypad) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return vk::Numpad0 + (qtKey - Qt::Key_0);
        switch (qtKey) {
        case Qt::Key_Asterisk: return vk::Multiply;
        case Qt::Key_Plus: return vk::Add;
        case Qt::Key_Minus: return vk::Subtract;
        case Qt::Key_Period:
        case Qt::Key_Comma: return vk::Decimal;
        case Qt::Key_Slash: return vk::Divide;
        default: break;
        }
    }
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey; // Qt uses the upper-case character codes, as the virtual keys do
    // Both ranges are contiguous, so the offset carries over: F5 gives 112 + 4 = 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return vk::F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vk::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Shift: return vk::Shift;
    case Qt::Key_Control: return vk::Control;
    case Qt::Key_Alt: return vk::Menu;
    case Qt::Key_Pause: return vk::Pause;
    case Qt::Key_CapsLock: return vk::Capital;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_PageUp: return vk::Prior;
    case Qt::Key_PageDown: return vk::Next;
    case Qt::Key_End: return vk::End;
    case Qt::Key_Home: return vk::Home;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Insert: return vk::Insert;
    case Qt::Key_Delete: return vk::Delete;
    default: return 0;
    }
}

IMessageWindow::IMessageWindow()
{
    TWindowRegistry& registry = Registry();
    QMutexLocker lock(&registry.mutex);
    registry.windows.append(this);
    registry.serials.insert(this, registry.nextSerial++);
}

// Once the serial is gone, records still queued for this window no longer match and are discarded
// by the sink.
IMessageWindow::~IMessageWindow()
{
    TWindowRegistry& registry = Registry();
    QMutexLocker lock(&registry.mutex);
    registry.windows.removeOne(this);
    registry.serials.remove(this);
}

// Returns a copy taken under the lock, so windows may be created or closed while a caller walks
// it. The list does not keep its windows alive.
QList<IMessageWindow*> IMessageWindow::Windows()
{
    TWindowRegistry& registry = Registry();
    QMutexLocker lock(&registry.mutex);
    return registry.windows;
}

std::intptr_t SendMessage(IMessageWindow* window, std::uint32_t message, std::uintptr_t wparam,
                          std::intptr_t lparam)
{
    if (!window)
        return 0;
    // Result starts at 0, so that is the answer when the handler leaves it untouched.
    TMessage record{message, wparam, lparam, 0};
    window->WndProc(record);
    return record.Result;
}

void PostMessage(IMessageWindow* window, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam)
{
    if (!window)
        return;
    // The serial is taken at posting time, which ties the record to this particular window and not
    // just to its address.
    const quint64 serial = Registry().SerialOf(window);
    if (serial == 0)
        return;
    // The event queue takes ownership of the event and deletes it after delivery.
    QCoreApplication::postEvent(Sink(), new TPostedMessageEvent(window, serial, TMessage{message, wparam, lparam, 0}));
}

void SetMessageHook(TMessageHook hook)
{
    // An empty function switches the hook off, since the sink tests it before calling.
    Hook() = std::move(hook);
}
