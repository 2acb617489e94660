/*
 * Connects the shell's named commands to the code that carries them out, and lets the group model
 * reach the shell without knowing it. RegisterShell first makes the data module, which runs
 * WireShellActionHandlers, and then installs the one static hooks object. From there, control
 * comes in two ways: an action runs the function registered under its handler name, or the group
 * model calls a hook, which queues an action on the module or talks to the current application.
 * The application is looked up on each call and may be absent. UnregisterShell detaches the hooks
 * before it frees the module they use.
 */
#include "shell/StartPageContent.h"
#include "shell/VnActionHandlers.h"
#include "shell/VnAcquisitionHandlers.h"
#include "shell/VnExternalFunctions.h"
#include "shell/VnFormActions.h"

#include "System/Base/ui/MRUFileList.h"
#include "altinn/ui/AltinnSupportForm.h"
#include "framework/ProtoWindowManager.h"
#include "framework/RuntimeMenuHooks.h"
#include "group/GroupUtils.h"
#include "group/VnShellHooks.h"
#include "import/ui/ImportCompanies.h"
#include "group/VnRoot.h"
#include "group/VnSettings.h"
#include "shell/InfoMonitor.h"
#include "shell/PropertyForm.h"
#include "shell/VnApp.h"
#include "shell/VnFormPages.h"
#include "shell/VnCommandHandlers.h"
#include "shell/VnFieldNoteHandlers.h"
#include "shell/VnHelpHandlers.h"
#include "shell/UpdateCheck.h"
#include "shell/VnCalculator.h"
#include "shell/VnClientDocuments.h"
#include "shell/VnToolHandlers.h"
#include "shell/VnBureauHandlers.h"
#include "shell/VnPrintHandlers.h"
#include "shell/VnResourceDataModule.h"

#include <QApplication>
#include <QTimer>

namespace {

// What the group model asks of the shell, answered through the data module and the application.
class TVnShellHooksOfModule : public IVnShellHooks
{
public:
    void QueueShowForm(const QString& pageName, int instance) override
    {
        VnResourceDataModule().QueueShowForm(pageName, instance);
    }
    void ActivePageCommand(bool flag) override
    {
        if (TVnApp* app = CurrentVnApp())
            app->ActivePageCommand(flag);
    }
    void PostCommandId(int command) override
    {
        if (TVnApp* app = CurrentVnApp())
            app->PostCommandId(command);
    }
    void QueueAction(const QString& actionName) override { VnResourceDataModule().QueueAction(actionName); }
    void QueueFormAction(const QString& formName, int instance, const QString& caption, int tag) override
    {
        // There is a single TkFormAction object, filled in anew for each request. All four values
        // are written before it is queued, since anything left out would keep the value of the
        // previous request. If the module has no such action, the request is dropped.
        TVnResourceDataModule& module = VnResourceDataModule();
        auto* action = module.ActionAs<TTkFormAction>(QStringLiteral("TkFormAction"));
        if (!action)
            return;
        action->SetFormID(formName);
        action->SetInstance(instance);
        action->setText(caption);
        action->SetTag(tag);
        module.QueueAction(action);
    }
    void AcquisitionSwitchedOff() override
    {
        // The history drops the places that are gone by itself whenever it moves.
        TVnApp* app = CurrentVnApp();
        TProtoWindowManager* windows = app ? app->WindowManager() : nullptr;
        // Without an application or a window manager the type stays 0, which matches neither 1 nor
        // 7, so nothing is queued.
        const int type = windows ? windows->ActiveDocType() : 0;
        if (type == 1 || type == 7)
            VnResourceDataModule().QueueAction(QStringLiteral("ShowCompanyListAction"));
    }
    void ShowCashFlowTable() override
    {
        // The window that asks (a worksheet's switch box) finishes its own handler first.
        QTimer::singleShot(0, qApp, [] {
            // The application is looked up when the timer fires, not when it is set, as it may
            // have gone in between.
            if (TVnApp* app = CurrentVnApp())
                ShowCashFlowTableView(*app);
        });
    }
    bool ShowSettingsDialog(IGroupRoot* root, int page, const QString& currency) override
    {
        // A root that is not a TVnRoot, or a null one, reaches the dialog as nullptr.
        ShowProgramSettings(dynamic_cast<TVnRoot*>(root), page, currency);
        // The result is true whatever happened in the dialog, so callers cannot read from it
        // whether a setting was changed.
        return true;
    }
    void SetPeriodNotice(const QString& text) override
    {
        if (TVnApp* app = CurrentVnApp())
            app->SetPeriodNotice(text);
    }
};

// Its address is handed out in RegisterShell and compared in UnregisterShell, so it has to be one
// object that lives as long as the hooks are set.
TVnShellHooksOfModule g_shellHooks;

// Shared by the nine MRU rows of the action table. The sender is passed on so that the list can
// tell which entry it is filling in; with no list the entry is hidden.
void MRUActionUpdate(TVnAction& sender)
{
    if (MRUFileListExists())
        GetMRUFileList().UpdateAction(&sender);
    else
        sender.setVisible(false);
}

} // namespace

TImportCompaniesShell ImportCompaniesShell(TVnResourceDataModule& module)
{
    TImportCompaniesShell shell;
    shell.RefreshPeriodNotice = [] {
        UpdateGroupCaption();
        if (TVnApp* app = CurrentVnApp())
            app->SetPeriodNotice(GetGroupPeriodText());
    };
    // The module is captured by reference, so the returned struct must not be used after the
    // module is freed.
    shell.QueueShowCompanyList = [&module] { module.QueueAction(QStringLiteral("ShowCompanyListAction")); };
    shell.CloseAllAndShowStartPage = [] {
        if (TVnApp* app = CurrentVnApp())
            app->CloseAllDocuments(true);
    };
    return shell;
}

void WireShellActionHandlers(TVnResourceDataModule& module)
{
    // The strings here must match the handler names in the action table letter for letter, because
    // the name is what ties a row to its function.
    module.SetUpdateHandler(QStringLiteral("MRUActionUpdate"), MRUActionUpdate);
    module.SetExecuteHandler(QStringLiteral("ImportSIEActionExecute"),
                             [&module](TVnAction&) { ImportCompanies(1, ImportCompaniesShell(module)); });
    module.SetUpdateHandler(QStringLiteral("ImportSIEActionUpdate"), [](TVnAction& sender) { sender.setEnabled(true); });
    // Year-end files with notes are never brought in here: the command stays hidden wherever it
    // is listed.
    module.SetUpdateHandler(QStringLiteral("ImportHarvelinWithNotesActionUpdate"),
                            [](TVnAction& sender) { sender.setVisible(false); });
    module.SetExecuteHandler(QStringLiteral("ImportTextActionExecute"),
                             [&module](TVnAction&) { ImportTextActionExecute(ImportCompaniesShell(module)); });
    module.SetUpdateHandler(QStringLiteral("ImportTextActionUpdate"),
                            [](TVnAction& sender) { sender.setEnabled(ImportTextActionEnabled()); });
    module.SetExecuteHandler(QStringLiteral("NewYearActionExecute"), [](TVnAction&) {
        TVnApp* app = CurrentVnApp();
        if (!app)
            return;
        app->NewPeriod(app->CurrentRoot());
        // The caption and the notice are read back from the group, so they are refreshed after
        // NewPeriod; done earlier, they would show the old period.
        UpdateGroupCaption();
        app->SetPeriodNotice(GetGroupPeriodText());
        app->RefreshNavigationLayout();
    });
    module.SetUpdateHandler(QStringLiteral("NewYearActionUpdate"), [](TVnAction& sender) {
        const TVnApp* app = CurrentVnApp();
        // A null root and a root of another class both give nullptr from the cast, so the command
        // is disabled in either case, as it is for a bureau document.
        const auto* root = app ? dynamic_cast<const TVnRoot*>(app->CurrentRoot()) : nullptr;
        sender.setEnabled(root && !root->IsBureauDocument());
    });
    module.SetExecuteHandler(QStringLiteral("PostShowFormExecute"), TVnResourceDataModule::PostShowFormExecute);
    // The settings of the current group document, from the first page.
    module.SetExecuteHandler(QStringLiteral("ShowSettingsActionExecute"), [](TVnAction&) {
        // With no application, or with a current document that is not a group, the settings are
        // opened with a null root.
        TProtoRoot* current = CurrentVnApp() ? CurrentVnApp()->CurrentRoot() : nullptr;
        ShowProgramSettings(dynamic_cast<TVnRoot*>(current), TPropertyForm::kGeneralPage);
    });
    // Queued whenever "UseNavigator" is written while a group is open: the navigation panel
    // follows the setting, whoever wrote it.
    module.SetExecuteHandler(QStringLiteral("ShowOrHideOutlookBarActionExecute"), [](TVnAction&) {
        if (TVnApp* app = CurrentVnApp())
            app->SetNavPanelVisible(GetUseNavigator());
    });
    // "Send til brukerstøtte": the program's support form, without a context text.
    module.SetExecuteHandler(QStringLiteral("NoHjelpSendTilSupportActionExecute"), [](TVnAction&) {
        ShowSupportForm(QStringLiteral("TVnAltinnSupportForm"), QString());
    });
    WireFormPageHandlers(module);
    WireFormActionHandlers(module);
    WireGroupCommandHandlers(module);
    WirePrintHandlers(module);
    WireFieldNoteHandlers(module);
    WireAcquisitionHandlers(module);
    WireHelpHandlers(module);
    WireUpdateHandlers(module);
    WireCalculatorHandlers(module);
    WireClientDocumentHandlers(module);
    WireToolHandlers(module);
    WireBureauHandlers(module);
}

void RegisterShell()
{
    // The module wires the shell's handlers as it is made.
    VnResourceDataModule();
    SetVnShellHooks(&g_shellHooks);
    RegisterInfoMonitor();
    RegisterShellExternalFunctions();
    RegisterStartPageXmlClasses();
}

void UnregisterShell()
{
    // The hooks are cleared only while they are still the ones set here, so hooks installed by
    // someone else stay in place. This comes before the module is freed, because the hook methods
    // call into it.
    if (VnShellHooks() == &g_shellHooks)
        SetVnShellHooks(nullptr);
    UnregisterShellExternalFunctions();
    FreeVnResourceDataModule();
    // The list goes after the module, whose MRU update handler reads it.
    FreeMRUFileList();
}
