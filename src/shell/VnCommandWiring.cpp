// Attaches the file, edit, view and group command handlers to the data module's actions.
#include "shell/VnCommandHandlers.h"

#include "shell/VnApp.h"
#include "shell/VnResourceDataModule.h"
#include "tables/ui/NoCompanyListMonitorForm.h"

#include <utility>

namespace {

using TAppCommand = std::function<void(TVnApp& app, TVnAction& sender)>;
using TAppState = std::function<TVnActionState(TVnApp& app)>;

// Wraps a command as an action handler. The application is looked up each time the action fires,
// not when it is wired, so handlers may be attached before an application exists; with none, the
// action does nothing.
TVnAction::THandler OnApp(TAppCommand command)
{
    return [command = std::move(command)](TVnAction& sender) {
        if (TVnApp* app = CurrentVnApp())
            command(*app, sender);
    };
}

// Checked is copied only for checkable actions; for the others the Checked value of the state is
// ignored, so their check mark is left as it is.
void Apply(TVnAction& action, const TVnActionState& state, bool checkable)
{
    action.ApplyState(state.Enabled, state.Visible);
    if (checkable)
        action.setChecked(state.Checked);
}

// An Update handler whose state goes to the main list's action, also when a modal twin runs it:
// the twins keep their own (enabled) state, so their keys always reach the Execute handler.
void SetStateHandler(TVnResourceDataModule& module, const QString& handlerName, const QString& mainAction,
                     TAppState state, bool checkable = false)
{
    // The name and the state function are kept inside the handler, but the module is held by
    // reference: it must outlive the handlers it stores.
    module.SetUpdateHandler(handlerName, [&module, mainAction, state = std::move(state), checkable](TVnAction& sender) {
        // An empty main action means the sender shows its own state. Otherwise the target is
        // looked up by name at each update, so whichever action runs "CutActionUpdate", the result
        // lands on "CutAction". A name the module does not know gives null, and the update ends
        // below.
        TVnAction* target = mainAction.isEmpty() ? &sender : module.Action(mainAction);
        TVnApp* app = CurrentVnApp();
        if (!target)
            return;
        // Without an application the state function cannot be asked, so the target is only
        // disabled; its visibility and check mark stay as they were.
        if (!app) {
            target->setEnabled(false);
            return;
        }
        Apply(*target, state(*app), checkable);
    });
}

void WireFileCommands(TVnResourceDataModule& module)
{
    module.SetExecuteHandler(QStringLiteral("NewActionExecute"), OnApp([](TVnApp& app, TVnAction&) { NewActionExecute(app); }));
    // New is enabled without asking the application, since it needs no open document.
    module.SetUpdateHandler(QStringLiteral("NewActionUpdate"), [](TVnAction& sender) { sender.setEnabled(true); });
    module.SetExecuteHandler(QStringLiteral("OpenActionExecute"), OnApp([](TVnApp& app, TVnAction&) { OpenActionExecute(app); }));
    module.SetExecuteHandler(QStringLiteral("CloseActionExecute"),
                             OnApp([](TVnApp& app, TVnAction&) { CloseActionExecute(app); }));
    // One handler serves Save and Save as, and the sender's name tells them apart: only
    // "SaveAsAction" passes true. Renaming that action would turn it into a plain save.
    module.SetExecuteHandler(QStringLiteral("SaveActionExecute"), OnApp([](TVnApp& app, TVnAction& sender) {
                                 SaveActionExecute(app, sender.Name() == QLatin1String("SaveAsAction"));
                             }));
    // Both save actions depend on the same test and pass no main action, so each sender takes the
    // state itself.
    SetStateHandler(module, QStringLiteral("SaveActionUpdate"), QString(), DocumentPresentUpdate);
    SetStateHandler(module, QStringLiteral("SaveAsActionUpdate"), QString(), DocumentPresentUpdate);
    module.SetExecuteHandler(QStringLiteral("ExitActionExecute"), OnApp([](TVnApp& app, TVnAction&) { ExitActionExecute(app); }));
    // The menu entries of the recent files share this handler; the Tag of the sender tells which
    // one was chosen.
    module.SetExecuteHandler(QStringLiteral("MRUActionExecute"),
                             OnApp([](TVnApp& app, TVnAction& sender) { MRUActionExecute(app, sender.Tag()); }));
}

void WireEditCommands(TVnResourceDataModule& module)
{
    // These base names build the handler and action names: "Cut" gives "CutActionExecute",
    // "CutActionUpdate" and the main action "CutAction". A new entry must follow that pattern.
    const std::pair<const char*, TVnClipboardCommand> clipboard[] = {
        {"Cut", TVnClipboardCommand::Cut}, {"Copy", TVnClipboardCommand::Copy}, {"Paste", TVnClipboardCommand::Paste}};
    for (const auto& [name, command] : clipboard) {
        const QString base = QLatin1String(name);
        // The command is captured as a copy with its own name because C++17 does not let a lambda
        // capture a structured binding directly. The copy also lives on after the loop, when the
        // handler runs.
        module.SetExecuteHandler(
            base + QStringLiteral("ActionExecute"),
            OnApp([command = command](TVnApp& app, TVnAction&) { ClipboardActionExecute(app, command); }));
        // The state is written to the main action by name, so a twin that shares this handler
        // keeps its own enabled state.
        SetStateHandler(module, base + QStringLiteral("ActionUpdate"), base + QStringLiteral("Action"),
                        [command = command](TVnApp& app) { return ClipboardActionUpdate(app, command); });
    }
    // These actions differ only in the number passed to FormCommandExecute, so one loop attaches
    // them. The update handlers follow separately, because their rules differ.
    const std::pair<const char*, int> formCommands[] = {
        {"EditFieldActionExecute", kFormCommandEditField}, {"OpenFieldActionExecute", kFormCommandOpenField},
        {"RestoreCalculationActionExecute", kFormCommandRestoreCalculation}, {"DeleteActionExecute", kFormCommandDelete},
        {"InsertActionExecute", kFormCommandInsert}, {"PrevPageActionExecute", kFormCommandPreviousPage},
        {"NextPageActionExecute", kFormCommandNextPage}};
    for (const auto& [name, command] : formCommands)
        module.SetExecuteHandler(QLatin1String(name),
                                 OnApp([command = command](TVnApp& app, TVnAction&) { FormCommandExecute(app, command); }));
    SetStateHandler(module, QStringLiteral("EditFieldActionUpdate"), QStringLiteral("EditFieldAction"),
                    EditFieldActionUpdate);
    // Open field and restore calculation are both governed by DataEntryFormUpdate; edit field
    // above has a test of its own.
    SetStateHandler(module, QStringLiteral("OpenFieldActionUpdate"), QStringLiteral("OpenFieldAction"),
                    DataEntryFormUpdate);
    SetStateHandler(module, QStringLiteral("RestoreCalculationActionUpdate"),
                    QStringLiteral("RestoreCalculationAction"), DataEntryFormUpdate);
    // The first pass (false) wires the previous page, the second the next page. The answer comes
    // from the module and not from the application, which is why these two do not go through
    // SetStateHandler.
    for (bool next : {false, true}) {
        module.SetUpdateHandler(next ? QStringLiteral("NextPageActionUpdate") : QStringLiteral("PrevPageActionUpdate"),
                                [&module, next](TVnAction& sender) {
                                    // Both start as false, so the action is disabled unless the
                                    // module reports that the move is possible.
                                    bool previousPossible = false, nextPossible = false;
                                    module.PageNavigationState(previousPossible, nextPossible);
                                    sender.setEnabled(next ? nextPossible : previousPossible);
                                });
    }
    // The pass with false gives "BrowseBackAction", the one with true "BrowseForwardAction"; the
    // same flag is handed to both the execute and the update function, so the pair cannot get out
    // of step.
    for (bool forward : {false, true}) {
        const QString name = forward ? QStringLiteral("BrowseForwardAction") : QStringLiteral("BrowseBackAction");
        module.SetExecuteHandler(name + QStringLiteral("Execute"),
                                 OnApp([forward](TVnApp& app, TVnAction&) { BrowseActionExecute(app, forward); }));
        SetStateHandler(module, name + QStringLiteral("Update"), QString(),
                        [forward](TVnApp& app) { return BrowseActionUpdate(app, forward); });
    }
}

void WireViewCommands(TVnResourceDataModule& module)
{
    // Each name is the stem of two handlers: "ToggleWorkflowAction" gives
    // "ToggleWorkflowActionExecute" and "ToggleWorkflowActionUpdate", both bound to the same box.
    const std::pair<const char*, TVnNavBox> boxes[] = {{"ToggleNavPanelAction", TVnNavBox::NavigationPanel},
                                                       {"ToggleWorkflowAction", TVnNavBox::Workflow},
                                                       {"ToggleAcqAction", TVnNavBox::AcquisitionOverview},
                                                       {"ToggleAcqHelpAction", TVnNavBox::FieldHelp}};
    for (const auto& [name, box] : boxes) {
        const QString action = QLatin1String(name);
        module.SetExecuteHandler(action + QStringLiteral("Execute"),
                                 OnApp([box = box](TVnApp& app, TVnAction&) { ToggleNavBoxExecute(app, box); }));
        // The last argument makes the action checkable, so its check mark follows the Checked
        // value of the state as well.
        SetStateHandler(module, action + QStringLiteral("Update"), QString(),
                        [box = box](TVnApp& app) { return ToggleNavBoxUpdate(app, box); }, true);
    }
}

void WireGroupViews(TVnResourceDataModule& module)
{
    // RefreshAfterCompanyList is read from the module when the command runs, not when it is wired,
    // so a value assigned to it later is the one that is used.
    module.SetExecuteHandler(QStringLiteral("ShowCompanyListActionExecute"), OnApp([&module](TVnApp& app, TVnAction&) {
                                 ShowCompanyListActionExecute(app, module.RefreshAfterCompanyList);
                             }));
    // Views that need nothing but the application share one signature and can stand in a table.
    // The company list and the recreate command also need the module's refresh member and are
    // therefore wired on their own.
    const std::pair<const char*, void (*)(TVnApp&)> views[] = {
        {"ShowIncomeRowmanagerActionExecute", ShowIncomeRowmanagerActionExecute},
        {"ShowBalanceRowmanagerActionExecute", ShowBalanceRowmanagerActionExecute},
        {"ShowCashflowActionExecute", ShowCashflowActionExecute},
        {"ShowTableIncomeRowmanagerActionExecute", ShowTableIncomeRowmanagerActionExecute},
        {"ShowTableBalanceRowManagerActionExecute", ShowTableBalanceRowManagerActionExecute},
        {"ShowTableNotesActionExecute", ShowTableNotesActionExecute},
        {"ShowTableCashFlowActionExecute", ShowTableCashFlowActionExecute},
        {"ShowNotesActionExecute", ShowNotesActionExecute},
        {"RemoveCompanyNotesActionExecute", RemoveCompanyNotesActionExecute},
        {"ValidationActionExecute", ValidationActionExecute}};
    for (const auto& [name, execute] : views)
        module.SetExecuteHandler(QLatin1String(name), OnApp([execute = execute](TVnApp& app, TVnAction&) { execute(app); }));
    SetStateHandler(module, QStringLiteral("ShowNotesActionUpdate"), QString(), ShowNotesActionUpdate);
    module.SetExecuteHandler(QStringLiteral("ReCreateRowManagerActionExecute"),
                             OnApp([&module](TVnApp& app, TVnAction&) {
                                 ReCreateRowManagerActionExecute(app, module.RefreshAfterCompanyList);
                             }));
    SetStateHandler(module, QStringLiteral("ReCreateRowManagerActionUpdate"), QString(), ReCreateRowManagerActionUpdate);
    // This hook belongs to the form class and not to one window, so wiring again replaces it. It
    // captures nothing and so does not depend on the module's lifetime; the cast also covers the
    // case that no application exists.
    TNoCompanyListMonitorForm::OpenGroupFile = [](const QString& fileName) {
        if (auto* app = dynamic_cast<TVnApp*>(TProtoPlatForm::Application()))
            OpenSubGroupFile(*app, fileName);
    };
}

} // namespace

// The four groups register different handler names, so none replaces a handler of another.
void WireGroupCommandHandlers(TVnResourceDataModule& module)
{
    WireFileCommands(module);
    WireEditCommands(module);
    WireViewCommands(module);
    WireGroupViews(module);
}
