#include "System/Base/ApplicationEvents.h"

#include <QAbstractEventDispatcher>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

std::vector<TApplicationEvents*>& ApplicationEventHolders()
{
    // Never freed: holders that live until the program ends (in objects freed at exit) still
    // find it.
    static auto* holders = new std::vector<TApplicationEvents*>;
    return *holders;
}

bool& PassRequested()
{
    static bool requested = false;
    return requested;
}

} // namespace

TApplicationEvents::TApplicationEvents()
{
    ApplicationEventHolders().push_back(this);
}

TApplicationEvents::~TApplicationEvents()
{
    auto& holders = ApplicationEventHolders();
    holders.erase(std::remove(holders.begin(), holders.end(), this), holders.end());
}

void TApplicationEvents::NotifyIdle()
{
    // A handler may free holders (its own included), so each is looked up again before its call.
    const std::vector<TApplicationEvents*> pass = ApplicationEventHolders();
    for (auto it = pass.rbegin(); it != pass.rend(); ++it) {
        const auto& holders = ApplicationEventHolders();
        if (std::find(holders.begin(), holders.end(), *it) == holders.end())
            continue;
        // A copy, as the handler may free its holder.
        const std::function<void()> handler = (*it)->OnIdle;
        if (handler)
            handler();
    }
}

void TApplicationEvents::RequestPass()
{
    PassRequested() = true;
    // The loop may be waiting for events: it is woken to run the pass.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

bool TApplicationEvents::TakePassRequest()
{
    return std::exchange(PassRequested(), false);
}
