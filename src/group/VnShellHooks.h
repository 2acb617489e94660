#pragma once

#include <QString>

// What the group program's data API asks of the application shell. The shell installs its object
// at start-up; until then the requests are dropped.
class IVnShellHooks
{
public:
    virtual ~IVnShellHooks() = default;
    // Queues the display of a form page ("B10-3") of the instance, run when the program is idle.
    virtual void QueueShowForm(const QString& pageName, int instance) = 0;
    // The application's active-page command (print with true).
    virtual void ActivePageCommand(bool flag) = 0;
    // Posts a command to the application (5236 shows the calculation of the active form).
    virtual void PostCommandId(int command) = 0;
};

// Installs the shell's hooks (nullptr removes them) and answers the installed ones.
void SetVnShellHooks(IVnShellHooks* hooks);
IVnShellHooks* VnShellHooks();
