/*
 * Keeps a list of subscriptions and calls their handlers one after another on the sender's thread.
 * The static forwarders find the hub through the group root and end in the same instance methods.
 * Handlers may add or remove subscriptions while Notify walks the list.
 */
#include "group/Broadcast.h"

#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "platform/Exception.h"

TBroadcast::TBroadcast()
{
    m_subscriptions.reserve(10);
}

TBroadcast::~TBroadcast() = default;

void TBroadcast::AddListener(const void* object, const QByteArray& code, TBroadcastHandler handler)
{
    auto item = std::make_unique<TBroadcastObj>();
    item->Data = object;
    item->Code = code;
    item->Handler = std::move(handler);
    m_subscriptions.push_back(std::move(item));
}

void TBroadcast::RemoveListener(const void* object, const QByteArray& code)
{
    for (auto it = m_subscriptions.rbegin(); it != m_subscriptions.rend(); ++it) {
        if ((*it)->Data == object && (*it)->Code == code) {
            // A reverse iterator's base lies one element further on, hence the step: for a match
            // at index 1, it.base() is index 2 and next(it).base() is index 1.
            m_subscriptions.erase(std::next(it).base());
            return;
        }
    }
}

void TBroadcast::Notify(int event, void* data)
{
    if (!m_enabled)
        return;
    // Subscriptions added during the delivery first hear the next event.
    const size_t count = m_subscriptions.size();
    try {
        // The size is tested again each round because a handler may have removed subscriptions,
        // leaving fewer than count.
        for (size_t i = 0; i < count && i < m_subscriptions.size(); ++i) {
            // A copy, so that a handler removing its own subscription does not destroy the
            // function that is running.
            const TBroadcastHandler handler = m_subscriptions[i]->Handler;
            handler(event, data);
        }
    } catch (const Exception& e) {
        ShowGroupMessage(QStringLiteral("F7612"), 24, e.Message());
    }
}

TBroadcast* TBroadcast::HubOf(IGroupRoot* root)
{
    return root ? root->Broadcast() : nullptr;
}

void TBroadcast::Send(IGroupRoot* root, int event, void* data)
{
    if (TBroadcast* hub = HubOf(root))
        hub->Notify(event, data);
}
