#pragma once

#include <functional>

// The application's idle pass for objects below the window layer: such an object holds a
// TApplicationEvents and sets OnIdle; the window manager calls NotifyIdle once each time its
// message queue has emptied after outside events (input, the window system), as the platform's
// idle event runs: what a pass itself sets off starts no other pass. An object that goes away
// stops hearing of it with its TApplicationEvents.
class TApplicationEvents
{
public:
    TApplicationEvents();
    ~TApplicationEvents();
    TApplicationEvents(const TApplicationEvents&) = delete;
    TApplicationEvents& operator=(const TApplicationEvents&) = delete;

    std::function<void()> OnIdle;

    // Runs every OnIdle that is set, the newest holder first. A holder made or freed by a handler
    // counts from the next pass.
    static void NotifyIdle();
    // Work waits that only an idle pass does (queued actions): another pass follows soon, even
    // without outside events.
    static void RequestPass();
    // Whether a pass was requested since the last call; the request is taken.
    static bool TakePassRequest();
};
