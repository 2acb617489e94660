/*
 * Keeps the installed dialogs and cursor hooks in function-local statics, which are made on first
 * use and so exist even for a caller that runs during static initialisation.
 */
#include "tables/TableDialogs.h"

namespace {

ITableDialogs*& Dialogs()
{
    static ITableDialogs* dialogs = nullptr;
    return dialogs;
}

struct BusyHooks
{
    std::function<void()> Show;
    std::function<void()> Restore;
};

BusyHooks& Hooks()
{
    static BusyHooks hooks;
    return hooks;
}

} // namespace

ITableDialogs* SetTableDialogs(ITableDialogs* dialogs)
{
    ITableDialogs* previous = Dialogs();
    Dialogs() = dialogs;
    return previous;
}

ITableDialogs* TableDialogs()
{
    return Dialogs();
}

void SetBusyCursorHooks(std::function<void()> show, std::function<void()> restore)
{
    Hooks() = BusyHooks{std::move(show), std::move(restore)};
}

TBusyCursor::TBusyCursor()
{
    if (Hooks().Show)
        Hooks().Show();
}

TBusyCursor::~TBusyCursor()
{
    // Nested objects each call the hook; nothing here counts them.
    if (Hooks().Restore)
        Hooks().Restore();
}
