#pragma once

// Auto-save of open documents into the temporary folder. The interval lives in the settings store
// ("Application"/"AutoSaveMinutes", default 15, 0 off) and belongs to this class; the timer that
// uses it runs in the application layer.
class TAutoWrite
{
public:
    // The interval in minutes; 0 while the settings store is not set up.
    static int AutoSaveMinutes();
    // Writes the interval; the settings store's exception while it is not set up.
    static void SetAutoSaveMinutes(int minutes);
};
