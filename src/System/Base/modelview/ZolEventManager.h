#pragma once

#include "System/Base/modelview/DataModelTypes.h"

#include <initializer_list>
#include <vector>

// The listeners of one event kind, in the order of registration; a listener may stand in it more
// than once. Listeners are not kept alive by the list: each removes itself before it dies.
using TZOLEventList = std::vector<IZOLEventHubListener*>;

// The process-wide event hub through which storage units, model managers and models announce their
// life to whoever listens. User-interface thread only.
class TZOLEventManager
{
public:
    TZOLEventManager();

    void AddListener(uint8_t kind, IZOLEventHubListener* listener);
    // For each kind of the set from 0 to 8 in rising order (a kind named twice counts once).
    void AddListeners(std::initializer_list<uint8_t> kinds, IZOLEventHubListener* listener);
    // Removes the first registration of the listener for that kind; nothing when absent.
    void RemoveListener(uint8_t kind, IZOLEventHubListener* listener);
    void RemoveListenerFromAll(IZOLEventHubListener* listener);

    // Notify(kind, data) on every listener of the kind, first registered first. A listener's error
    // ends the notification and reaches the sender.
    void FireEvent(uint8_t kind, TObject* data);

    const TZOLEventList& Listeners(uint8_t kind) const;

private:
    TZOLEventList& ListOf(uint8_t kind);
    std::vector<TZOLEventList> m_lists;
};

// The hub, created with its nine empty lists on the first call.
TZOLEventManager& GetZOLEventManager();
