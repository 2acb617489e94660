#include "group/VnShellHooks.h"

namespace {
IVnShellHooks* g_hooks = nullptr;
}

void SetVnShellHooks(IVnShellHooks* Hooks)
{
    g_hooks = Hooks;
}

IVnShellHooks* VnShellHooks()
{
    return g_hooks;
}
