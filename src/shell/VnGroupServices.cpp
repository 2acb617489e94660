#include "shell/VnGroupServices.h"

#include "group/BalansAvsInd.h"
#include "group/VnRoot.h"
#include "group/VnShellHooks.h"

namespace {
IVnGroupServices* g_services = nullptr;
} // namespace

void IVnGroupServices::RefreshK3(TVnRoot& root)
{
    root.ConnectK3FixedAccount();
    if (TBalansAvsInd* balance = root.GetBalanceLayout())
        balance->PlaceAllAgain();
}

void SetVnGroupServices(IVnGroupServices* services)
{
    g_services = services;
}

IVnGroupServices& VnGroupServices()
{
    static IVnGroupServices none;
    return g_services ? *g_services : none;
}

void QueueShellAction(const QString& name)
{
    if (IVnShellHooks* hooks = VnShellHooks())
        hooks->QueueAction(name);
}
