/*
 * Routes events to listeners through one list per event kind, with the kind as the index.
 * Registration, removal and firing all reach their list through ListOf, which raises for a kind
 * out of range. The lists hold bare pointers and are created once in the constructor, so a
 * reference to one stays good while listeners come and go.
 */
#include "System/Base/modelview/ZolEventManager.h"

#include "platform/Exception.h"

#include <algorithm>

TZOLEventManager::TZOLEventManager() : m_lists(kZOLEventKindCount)
{
}

TZOLEventList& TZOLEventManager::ListOf(uint8_t kind)
{
    if (kind >= m_lists.size())
        throw EArgumentError(QStringLiteral("TZOLEventManager: unknown event kind %1").arg(kind));
    return m_lists[kind];
}

const TZOLEventList& TZOLEventManager::Listeners(uint8_t kind) const
{
    // The cast lets the const form share the range check; nothing is changed through it.
    return const_cast<TZOLEventManager*>(this)->ListOf(kind);
}

void TZOLEventManager::AddListener(uint8_t kind, IZOLEventHubListener* listener)
{
    ListOf(kind).push_back(listener);
}

void TZOLEventManager::AddListeners(std::initializer_list<uint8_t> kinds, IZOLEventHubListener* listener)
{
    for (int kind = 0; kind < kZOLEventKindCount; ++kind) {
        // The set {5, 1, 5} registers the listener once for kind 1 and then once for kind 5; a
        // number past the last kind is passed over here, whereas AddListener raises.
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
            AddListener(uint8_t(kind), listener);
    }
}

void TZOLEventManager::RemoveListener(uint8_t kind, IZOLEventHubListener* listener)
{
    TZOLEventList& list = ListOf(kind);
    const auto it = std::find(list.begin(), list.end(), listener);
    if (it != list.end())
        list.erase(it);
}

void TZOLEventManager::RemoveListenerFromAll(IZOLEventHubListener* listener)
{
    for (int kind = 0; kind < kZOLEventKindCount; ++kind)
        RemoveListener(uint8_t(kind), listener);
}

void TZOLEventManager::FireEvent(uint8_t kind, TObject* data)
{
    // Walk the listeners registered when the event began. One that was removed meanwhile (perhaps
    // destroyed) is skipped rather than called; one added meanwhile waits for the next event.
    const TZOLEventList snapshot = ListOf(kind);
    const TZOLEventList& live = m_lists[kind];
    for (IZOLEventHubListener* listener : snapshot) {
        // A listener registered twice is called twice; if it drops one registration during the
        // first call, the other still lets the second go through.
        if (std::find(live.begin(), live.end(), listener) != live.end())
            listener->Notify(kind, data);
    }
}

TZOLEventManager& GetZOLEventManager()
{
    static TZOLEventManager hub;
    return hub;
}
