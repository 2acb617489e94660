#pragma once

#include <QString>

class IGroupRoot;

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

    // What the group's form documents ask of the shell; nothing until the shell gives them.
    // The main window's menu command of that id enabled or disabled.
    virtual void EnableCommand(int /*command*/, bool /*enabled*/) {}
    // The active-page command with a text.
    virtual void ActivePageCommandText(const QString& /*text*/) {}
    // Runs the active monitor's calculation display when it is a data-entry form.
    virtual void ShowActiveCalculation() {}
    // Queues an action of the action module by name ("AddZeroAcquisitionAction"), run when idle.
    virtual void QueueAction(const QString& /*actionName*/) {}
    // The acquisition module was switched off: a data-entry form in front gives way to the company
    // list, and the history drops the places that are gone.
    virtual void AcquisitionSwitchedOff() {}
    // The shell's shared form command for a form of the acquisition module: the form, instance,
    // caption and workflow tag (1 group statements), queued.
    virtual void QueueFormAction(const QString& /*formName*/, int /*instance*/, const QString& /*caption*/, int /*tag*/) {}
    // The main window's indicator that the page shown is hidden.
    virtual void SetHiddenPageIndicator(bool /*hidden*/) {}
    // Shows the current group's cash-flow table in the work area once the program is idle.
    virtual void ShowCashFlowTable() {}
    // The program settings dialog for the group document (nullptr: none) on the page of that
    // index, with the currency (when given) chosen on the currency page; false when the shell has
    // no such dialog.
    virtual bool ShowSettingsDialog(IGroupRoot* /*root*/, int /*page*/, const QString& /*currency*/) { return false; }
    // The start page's notice of the group period.
    virtual void SetPeriodNotice(const QString& /*text*/) {}
};

// Installs the shell's hooks (nullptr removes them) and answers the installed ones.
void SetVnShellHooks(IVnShellHooks* hooks);
IVnShellHooks* VnShellHooks();

// The settings page that holds the group's currency table.
inline constexpr int kSettingsCurrencyPage = 2;
// The program settings dialog through the installed hooks; false while none are installed.
bool ShowSettingsDialog(IGroupRoot* root, int page, const QString& currency = QString());
