#include "Engines/DuzoModelManager/DuzoCommandQueues.h"

#include <QCoreApplication>
#include <QTimer>

#include <deque>

namespace {

// While every queued owner waits behind a modal dialog the timer backs off, so a dialog that
// stays open does not keep the processor busy.
constexpr int kBlockedRetryMs = 50;

template <typename Target>
struct TQueueItem
{
    Target* target;
    quint8 command;
    std::unique_ptr<TObject> param;
};

// The items of one queue and the timer that runs them while there are any.
template <typename Target>
class TCommandQueue
{
public:
    TCommandQueue()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Step(); });
    }
    virtual ~TCommandQueue() = default;

    void Append(Target* target, quint8 command, std::unique_ptr<TObject> param)
    {
        m_items.push_back({target, command, std::move(param)});
        m_timer.start(0);
    }

    // Drops the target's items (with that command number when it is not negative), last first.
    void Remove(Target* target, int command)
    {
        for (auto it = m_items.end(); it != m_items.begin();) {
            --it;
            if (it->target == target && (command < 0 || it->command == command))
                it = m_items.erase(it);
        }
    }

    int Count() const { return int(m_items.size()); }

    // Runs one item. True when the queue is now empty or every item left waits.
    virtual bool Step() = 0;

protected:
    std::deque<TQueueItem<Target>> m_items;
    QTimer m_timer;
};

class TDuzoControlCommandQueue : public TCommandQueue<IDuzoControl>
{
public:
    bool Step() override
    {
        if (!m_items.empty()) {
            TQueueItem<IDuzoControl> item = std::move(m_items.front());
            m_items.pop_front();
            item.target->Execute(item.command, item.param.get());
        }
        if (m_items.empty())
            m_timer.stop();
        return m_items.empty();
    }
};

// Items of owners whose window a modal dialog blocks stay queued, in order.
class TControlOwnerCommandQueue : public TCommandQueue<IControlOwner>
{
public:
    bool Step() override
    {
        bool ran = false;
        for (auto it = m_items.begin(); it != m_items.end(); ++it) {
            if (!it->target->IsEnabled())
                continue;
            TQueueItem<IControlOwner> item = std::move(*it);
            m_items.erase(it);
            item.target->Notify(item.command, item.param.get());
            ran = true;
            break;
        }
        if (m_items.empty())
            m_timer.stop();
        else
            m_timer.start(ran ? 0 : kBlockedRetryMs);
        return !ran || m_items.empty();
    }
};

// Both queues live from their first use to program end; the timers need the application object.
TDuzoControlCommandQueue& ControlQueue()
{
    static TDuzoControlCommandQueue* queue = new TDuzoControlCommandQueue;
    return *queue;
}

TControlOwnerCommandQueue& OwnerQueue()
{
    static TControlOwnerCommandQueue* queue = new TControlOwnerCommandQueue;
    return *queue;
}

} // namespace

void QueueControlCommand(IDuzoControl* control, quint8 command, std::unique_ptr<TObject> param)
{
    if (control)
        ControlQueue().Append(control, command, std::move(param));
}

void QueueOwnerCommand(IControlOwner* owner, quint8 command, std::unique_ptr<TObject> param)
{
    if (owner)
        OwnerQueue().Append(owner, command, std::move(param));
}

void RemoveOwnerCommands(IControlOwner* owner)
{
    OwnerQueue().Remove(owner, -1);
}

void RemoveOwnerCommandsOf(IControlOwner* owner, quint8 command)
{
    OwnerQueue().Remove(owner, command);
}

void RemoveControlCommands(IDuzoControl* control)
{
    ControlQueue().Remove(control, -1);
}

void FlushOwnerCommands()
{
    while (!OwnerQueue().Step()) {
    }
}

void NotifyOwnerMessage(IControlOwner* owner, TNotifyMessageParam& message)
{
    if (!owner)
        return;
    TNotifyMessageParam copy = message;
    owner->Notify(ocNotifyMessage, &copy);
    message = copy;
}

int QueuedControlCommandCount()
{
    return ControlQueue().Count();
}

int QueuedOwnerCommandCount()
{
    return OwnerQueue().Count();
}
