// The form view's options as the data-entry monitor builds them, and the view's events bound to
// the shown form.
#include "dc/ui/FormManager.h"

#include "Engines/DuzoApi/DuzoAddress.h"
#include "Engines/DuzoApi/DcBinApi.h"
#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoModelManager/DuzoControl.h"
#include "Engines/DuzoModelManager/DuzoModelManager.h"
#include "Engines/DuzoModelManager/DuzoViewOptions.h"
#include "Engines/DuzoModelManager/ui/DuzoView.h"
#include "Engines/DuzoModelManager/ui/FormProxy.h"
#include "framework/GloClass.h"
#include "framework/ProtoForm.h"
#include "dc/DuzoForm.h"
#include "dc/FeDuzoViewBridge.h"

#include <QWidget>

// Turns the construction flags and the state of the shown form into the options of a form view,
// and connects the view's events to that form. BuildViewOptions first settles the button panels
// and the close item, then either takes over the current view's options or fills a new set and
// passes it through BindFormEvents and BindEditEvents. The handlers capture the monitor rather
// than a form and look the form up each time they fire, so they follow a change of form, and the
// monitor must still exist when they run. ValuePathOfAddress gives the handlers the path that the
// form's methods expect.
TValuePath ValuePathOfAddress(const IDuzoAddressPtr& address)
{
    return address ? DcPathOf(address->GetBinPath()) : TValuePath();
}

void TFormManager::UpdateButtonPanels(bool showPanel)
{
    TDuzoView* view = CurrentView();
    // Without a view or a proxy nothing is asked for, so the caller's flag alone decides whether
    // the panel shows.
    int asked = TFormProxy::mpbNone;
    if (view && view->Proxy())
        asked = view->Proxy()->ModalPanelButtons();
    const bool panel = showPanel || asked != TFormProxy::mpbNone;
    m_buttonPanel->setVisible(panel);
    // The help panel needs the proxy's request for Help; the flag alone does not bring it up. With
    // showPanel true and mpbNone asked, the button panel shows and the help panel is hidden.
    // Without a view its state is left as it was.
    if (view)
        m_helpPanel->setVisible(panel && asked == TFormProxy::mpbOkCancelHelp);
}

std::unique_ptr<TDuzoViewOptions> TFormManager::BuildViewOptions(TProtoForm* form)
{
    // Comes before the early return below, so the panels and the close item follow the flags even
    // when the view options are taken over.
    UpdateButtonPanels(m_flags & formflags::kShowButtons);
    m_closeItemDisabled = m_flags & formflags::kNoCloseItem;
    if (m_closeItemDisabled)
        setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto options = std::make_unique<TDuzoViewOptions>();
    TDuzoView* view = CurrentView();
    if ((m_flags & formflags::kKeepViewOptions) && view) {
        // On this path neither the form argument nor the remaining flag bits are read and no
        // events are bound here; the result is what Assign takes from the current view.
        options->Assign(view->Options());
        return options;
    }
    // Must be set before the start page is chosen, because that choice reads IsModal.
    options->IsModal = BorderMode() == 2;
    options->PrintOnly = m_embedded;
    options->ControlStyle = GetGloClass().UseEnter() ? 1 : 0;
    options->SingleBorder = m_flags & formflags::kSingleBorder;
    options->ShowExtraInfo = m_flags & formflags::kAlternativeLayout;
    options->SkipInitialFocus = m_flags & (1u << 10);
    options->FocusSavedField = m_flags & (1u << 11);
    options->CursorToDefault = m_flags & (1u << 14);
    options->WrapNavigation = m_flags & (1u << 15);
    // A query document outside a modal run reopens at the page it reports itself; any other form,
    // or none, starts at the page in the low byte of the flags. Flags 0x10003, for example, show
    // the buttons and start at page 3.
    auto* dcForm = dynamic_cast<TProtoDCForm*>(form);
    if (dcForm && dcForm->IsQueryDocument() && !options->IsModal)
        options->StartPage = dcForm->QueryCurrentPage() & 0xFF;
    else
        options->StartPage = int(m_flags & formflags::kStartPageMask);
    // The message is handled on a copy, so all four values are written back for the view to see
    // what the handler changed.
    options->OnNotifyMessage = [this](TNotifyMessageParam& param) {
        TMessage message{param.Msg, std::uintptr_t(param.WParam), param.LParam, param.Result};
        HandleMessage(message);
        param.Msg = message.Msg;
        param.WParam = qintptr(message.WParam);
        param.LParam = message.LParam;
        param.Result = message.Result;
    };
    options->OnShowHint = [this](const QString& hint, TDuzoViewOptions&) { PostShellRequest(hint); };
    // Only a form of the older layer gets its bridge here. For a forms-engine form, or data that
    // is no TProtoForm, the bridge argument stays untouched. Messages from the new bridge enter
    // the same HandleMessage as the view's notifications.
    options->OnCreateBridge = [this](TObject* viewData, bool isModal, IDuzoViewBridgePtr& bridge) {
        auto* legacyForm = dynamic_cast<TProtoForm*>(viewData);
        if (!legacyForm || legacyForm->IsFormsEngineForm())
            return;
        bridge = std::make_shared<TFeDuzoViewBridge>(
            *legacyForm, [this](TMessage& message) { HandleMessage(message); }, isModal);
    };
    BindFormEvents(*options);
    BindEditEvents(*options);
    return options;
}

// The page events of the engine bridge go to the shown forms-engine form.
void TFormManager::BindFormEvents(TDuzoViewOptions& options)
{
    options.OnBeforeDeleteRow = [this](TDuzoModel&, int, int, const IDuzoAddressPtr& address) {
        TProtoDCForm* form = ShownDcForm();
        const TValuePath path = ValuePathOfAddress(address);
        // Without a forms-engine form nobody objects and the answer is true.
        return !form || form->ConfirmDeleteRow(path, path.Words[4]);
    };
    options.OnPageShow = [this](TDuzoModel&, int page) {
        if (TProtoDCForm* form = ShownDcForm())
            form->PageStateChanged(page);
    };
    options.OnPageEnter = [this](TDuzoModel&, int page, bool previousExists, bool nextExists) {
        if (TProtoDCForm* form = ShownDcForm())
            form->PageShown(page, !previousExists, !nextExists);
    };
    options.OnPageHide = [this](TDuzoModel&, int page) {
        if (TProtoDCForm* form = ShownDcForm())
            form->ViewEvent24(page);
    };
    options.OnPageLeave = [this](TDuzoModel&, int page) {
        if (TProtoDCForm* form = ShownDcForm())
            form->ViewEvent25(page);
    };
    options.OnViewAttach = [this](TDuzoModel&, int page) {
        if (TProtoDCForm* form = ShownDcForm())
            form->UpdateCommands(page);
    };
    options.OnViewDetach = [this](TDuzoModel&, int page) {
        if (TProtoDCForm* form = ShownDcForm())
            form->ViewEvent27(page);
    };
    options.OnFieldChanged = [this](TDuzoModel&, int page, int fieldNo) {
        if (TProtoDCForm* form = ShownDcForm())
            form->DataChanged(page, fieldNo);
    };
    // Without a forms-engine form both the caption and the instance flag keep the values the view
    // passed in.
    options.OnGetPageTitle = [this](TDuzoModel&, int page, QString& caption, bool& showInstanceNo) {
        if (TProtoDCForm* form = ShownDcForm()) {
            form->GetPageHelp(page, caption);
            showInstanceNo = form->TitleFlag();
        }
    };
    // Asks the shown form of either layer, unlike the neighbouring handlers, and answers 0 when
    // there is none.
    options.OnGetPageKind = [this](TDuzoModel&, int) { return m_shownForm ? int(m_shownForm->FormTag()) : 0; };
    options.OnIsPageHidden = [this](TDuzoModel&, int page) {
        TProtoDCForm* form = ShownDcForm();
        // A page counts as hidden only when a form is there and answers nonzero.
        return form && form->ViewQuery31(page) != 0;
    };
    options.OnFieldDoubleClick = [this](TDuzoModel&, int, int fieldNo, bool& handled) {
        if (TProtoDCForm* form = ShownDcForm())
            handled = form->ViewQuery32(fieldNo) != 0;
    };
    options.OnFieldContextMenu = [this](TDuzoModel&, int, int fieldNo) {
        if (TProtoDCForm* form = ShownDcForm())
            form->ViewEvent29(fieldNo);
    };
    // Uses the shown form directly, so forms of the older layer receive page commands too.
    options.OnPageCommand = [this](TDuzoModel&, int page, int value) {
        if (m_shownForm)
            m_shownForm->FormPageEvent(page, value);
    };
}

// The texts the engine bridge asks of the shown form and the texts it stores through it.
void TFormManager::BindEditEvents(TDuzoViewOptions& options)
{
    options.OnGetNumericChars = [this](QString& text) {
        if (TProtoDCForm* form = ShownDcForm())
            text = form->AllowedCharacters();
    };
    options.OnGetEnclConText = [this](const TBinParamObj& parameter, QString& text) {
        // The text is replaced only when the shown form is a TDuzoForm; for other forms it stays
        // as passed in.
        if (auto* form = dynamic_cast<TDuzoForm*>(m_shownForm))
            text = form->GetInstanceListText(parameter);
    };
    options.OnGetEnclNoText = [this](const TBinParamObj& parameter, QString& text) {
        if (auto* form = dynamic_cast<TDuzoForm*>(m_shownForm))
            text = form->GetIntegerText(parameter);
    };
    options.OnSetEncodedText = [this](TDuzoModel&, const IDuzoAddressPtr& address, const QString& text) {
        // The form's call needs this third argument, but the event has no way to return it, so it
        // is dropped.
        QString shown;
        if (TProtoDCForm* form = ShownDcForm())
            form->SetInstanceListText(ValuePathOfAddress(address), text, shown);
    };
    options.OnSetIntegerText = [this](TDuzoModel&, const IDuzoAddressPtr& address, const QString& text) {
        if (TProtoDCForm* form = ShownDcForm())
            form->SetIntegerText(ValuePathOfAddress(address), text);
    };
    options.OnGetFooterText = [this](TDuzoModel&, int, QString& text) {
        IDuzoViewBridge* bridge = Bridge();
        // Field number 0 stands in when there is no bridge to name the current field.
        if (TProtoDCForm* form = ShownDcForm())
            text = form->GetViewText34(bridge ? bridge->GetCurrentFieldNo() : 0);
    };
    options.OnCommand = [this](TDuzoModel& model, int, quint16 command, QString& name, const IDuzoAddressPtr& address,
                               bool& handled) {
        // The event's own page number is ignored; word 2 of the address path is passed instead,
        // which for a null address comes from an unset path.
        if (TProtoDCForm* form = ShownDcForm())
            form->ExternalAction(ValuePathOfAddress(address).Words[2], command, handled, model.Instance(), name);
    };
}
