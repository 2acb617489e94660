/*
 * Holds the installed shell hooks without owning them, so the shell must remove them before
 * destroying its object.
 */
#include "group/VnShellHooks.h"

namespace {
IVnShellHooks* g_hooks = nullptr;
}

void SetVnShellHooks(IVnShellHooks* hooks)
{
    g_hooks = hooks;
}

IVnShellHooks* VnShellHooks()
{
    return g_hooks;
}

bool ShowSettingsDialog(IGroupRoot* root, int page, const QString& currency)
{
    return g_hooks && g_hooks->ShowSettingsDialog(root, page, currency);
}
