/*
 * Supplies the default behaviour of the group services and keeps the one pointer through which the
 * shell reaches them. The defaults hold no state: they work on the group root handed in, often
 * through its acquisition module. An installed object overrides them; until then callers share one
 * plain instance.
 */
#include "shell/VnGroupServices.h"

#include "framework/ProtoWindowManager.h"
#include "group/AcquisitionModule.h"
#include "group/BalansAvsInd.h"
#include "group/CashFlowLayoutHooks.h"
#include "group/VnRoot.h"
#include "group/VnShellHooks.h"
#include "group/YearbookNotesHook.h"

namespace {
// Not owned: nothing here deletes it, so the object must outlive its installation.
IVnGroupServices* g_services = nullptr;
} // namespace

void IVnGroupServices::RefreshK3(TVnRoot& root)
{
    root.ConnectK3FixedAccount();
    if (TBalansAvsInd* balance = root.GetBalanceLayout())
        balance->PlaceAllAgain();
}

void IVnGroupServices::SynchronizeAcquisition(TVnRoot& root)
{
    root.GetAcquisitionModule()->Synchronize();
}

void IVnGroupServices::SetWorkflowKind(TVnRoot& root, int kind)
{
    root.GetAcquisitionModule()->SetWorkflowKind(kind);
}

void IVnGroupServices::RefreshAcquisitionOverview(TVnRoot& root)
{
    // Without a module there are no observers to tell, and the call does nothing.
    if (TAcquisitionModule* module = root.FindAcquisitionModule())
        module->NotifyObservers(1, 0);
}

bool IVnGroupServices::AcquisitionInUse(TVnRoot& root)
{
    return root.IsAcquisitionActive();
}

void IVnGroupServices::SetAcquisitionModule(TVnRoot& root, bool on)
{
    root.SetAcquisitionActive(on);
}

void IVnGroupServices::SetAcquisitionFormsDisabled(TVnRoot& root, bool disabled)
{
    root.SetAcquisitionFormsDisabled(disabled);
}

bool IVnGroupServices::ShowGroupView(TVnRoot& root, int docType)
{
    // Any other type, such as 30 for the note table, ends as nullptr and is answered with false.
    TProtoEngine* document = docType == kDocTypeCashFlowLayout  ? root.GetCashFlowLayoutDoc()
                             : docType == kDocTypeCashFlowTable ? root.GetCashFlowTableDoc()
                             : docType == kDocTypeYearbookNotes ? GetYearbookNotesDoc(root)
                                                                : nullptr;
    TProtoWindowManager* windows = TProtoWindowManager::Instance();
    if (!document || !windows)
        return false;
    windows->ShowDocument(document, 0);
    return true;
}

void SetVnGroupServices(IVnGroupServices* services)
{
    g_services = services;
}

IVnGroupServices* InstalledVnGroupServices()
{
    return g_services;
}

IVnGroupServices& VnGroupServices()
{
    // The pointer is read on each call, so a reference kept by a caller does not follow a later
    // installation.
    static IVnGroupServices none;
    return g_services ? *g_services : none;
}

void QueueShellAction(const QString& name)
{
    if (IVnShellHooks* hooks = VnShellHooks())
        hooks->QueueAction(name);
}
