#pragma once

#include <functional>

// The application's idle pass for objects below the window layer: such an object holds a
// TApplicationEvents and sets OnIdle; the window manager calls NotifyIdle once on every pass of
// its message loop. An object that goes away stops hearing of it with its TApplicationEvents.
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
};
