/*
 * Ties the data-entry monitor to the forms-engine layer through callbacks. Registration stores
 * monitor creators by document type, a provider that answers for the active form view, and makers
 * for two kinds of address frame. When asked, the provider goes from the window manager to the
 * active monitor and its current view, then hands out one shared adapter that forwards questions
 * to that view. Unregistering clears the provider and the frame makers.
 */
#include "dc/ui/FrameworkDcUiLibrary.h"

#include "Engines/DuzoApi/DcBinApi.h"
#include "Engines/DuzoApi/DcHooks.h"
#include "Engines/DuzoModelManager/DuzoViewBridge.h"
#include "Engines/DuzoModelManager/DuzoModelManager.h"
#include "Engines/DuzoModelManager/ui/DuzoView.h"
#include "Engines/DuzoModelManager/ui/DuzoViewCommands.h"
#include "framework/ProtoWindowManager.h"
#include "dc/DuzoForm.h"
#include "dc/DcZolAddress.h"
#include "dc/FeZolAddress.h"
#include "dc/ui/DcZolAddressFrame.h"
#include "dc/ui/FeZolAddressFrame.h"
#include "dc/ui/FormManager.h"
#include "framework/ui/MonitorClasses.h"

namespace {

constexpr std::uint8_t kDocTypeOlderForm = 1;


// The form view of the active data-entry monitor, as the forms-engine data layer asks it.
class TActiveFormView : public IDcActiveFormView
{
public:
    // Not owned. ActiveFormView sets it before handing the adapter out, and the methods use it
    // without a null check.
    TDuzoView* view = nullptr;

    bool IsModelActive() override { return view->Activated(); }
    bool IsEngineBridge() override { return view->Bridge()->IsEngineBridge(); }
    bool HasPendingEdit() override { return view->Commands().IsEditing(); }
    void CommitEdit() override { view->CommitEdit(); }
    int ActiveFieldPath(TValuePath& Path) override
    {
        // The bridge fills in an address object, while callers work with value paths, so the
        // address is converted before returning. The result code passes through unchanged.
        IDuzoAddressPtr address;
        const int result = view->Bridge()->GetCurrentField(address);
        Path = ValuePathOfAddress(address);
        return result;
    }
    void ActivePagePath(TValuePath& Path, QString& PageName) override
    {
        IDuzoAddressPtr address;
        view->Bridge()->GetPageAddress(address, PageName);
        Path = ValuePathOfAddress(address);
    }
    void ActiveFormPath(TValuePath& Path, QString& FormName) override
    {
        IDuzoAddressPtr address;
        view->Bridge()->GetCurrentFormId(address, FormName);
        Path = ValuePathOfAddress(address);
    }
    // -1 stands for a view without a model.
    int ActiveInstance() override { return view->Model() ? view->Model()->Instance() : -1; }
    void GetPageButtonsState(bool& CanGoBack, bool& CanGoForward) override
    {
        view->Bridge()->GetPageButtonsState(CanGoBack, CanGoForward);
    }
    int CurrentFieldNo() override { return view->Bridge()->GetCurrentFieldNo(); }
};

// One adapter serves all callers, so a pointer kept from an earlier call follows whichever view
// the latest successful call found.
TActiveFormView g_activeView;

// Only a form view over the forms engine answers; older forms have no engine paths.
IDcActiveFormView* ActiveFormView()
{
    TProtoWindowManager* wm = TProtoWindowManager::Instance();
    // The cast also yields null for a monitor of another class, which ends in the same "no view"
    // answer as having no monitor.
    auto* monitor = wm ? dynamic_cast<TFormManager*>(wm->ActiveMonitor()) : nullptr;
    TDuzoView* view = monitor ? monitor->CurrentView() : nullptr;
    // The adapter's methods call Bridge() unchecked and rely on this test having passed.
    if (!view || !view->Bridge() || !view->Bridge()->IsEngineBridge())
        return nullptr;
    g_activeView.view = view;
    return &g_activeView;
}

TProtoMonitor* CreateFormManager(TProtoGroup* document, std::intptr_t viewParameter, QWidget* owner, QWidget* host)
{
    const auto flags = std::uint32_t(viewParameter);
    if (host)
        return new TFormManager(owner, flags, document, nullptr, host);
    // Without a host panel the monitor runs as a modal dialog.
    return new TFormManager(owner, false, 2, flags, document);
}

} // namespace

void RegisterFrameworkDcUi()
{
    RegisterMonitorClass(kDocTypeDcForm, TMonitorClass{CreateFormManager});
    RegisterMonitorClass(kDocTypeOlderForm,
                         TMonitorClass{[](TProtoGroup* document, std::intptr_t viewParameter, QWidget* owner,
                                          QWidget* host) -> TProtoMonitor* {
                             // Without a host this type gets no monitor, so it does not reach the
                             // modal dialog branch of CreateFormManager.
                             return host ? CreateFormManager(document, viewParameter, owner, host) : nullptr;
                         }});
    SetDcActiveFormViewProvider(ActiveFormView);
    TDcZolAddressFactory::SetFrameMaker([](QWidget* owner) { return new TDcZolAddressFrame(owner); });
    TFeZolAddressFactory::SetFrameMaker([](QWidget* owner) { return new TFeZolAddressFrame(owner); });
}

void UnregisterFrameworkDcUi()
{
    SetDcActiveFormViewProvider({});
    TDcZolAddressFactory::SetFrameMaker({});
    TFeZolAddressFactory::SetFrameMaker({});
}
