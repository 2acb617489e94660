/*
 * Runs the form actions and the settings of a group report. A form action first sets the workflow
 * kind, may then ask about the acquisition module, shows its form and at last refreshes the
 * navigation. The report command and its enabled state both rely on ActiveTableReport, so they
 * agree on which reports qualify.
 */
#include "shell/VnFormActions.h"

#include "System/Base/ui/ScreenCursor.h"
#include "group/GroupUtils.h"
#include "group/VnRoot.h"
#include "shell/VnGroupServices.h"
#include "shell/VnResourceDataModule.h"
#include "tables/GroupReportDocument.h"

namespace {

constexpr int kFormActionWorkflowGroup = 1;
constexpr int kFormActionWorkflowCashFlow = 2;

// The group report in front when it shows a balance-sheet or income-statement table.
IGroupReportDocument* ActiveTableReport(const TVnResourceDataModule& module)
{
    // The cast gives null both when no document is active and when it is no group report.
    auto* report = dynamic_cast<IGroupReportDocument*>(module.ActiveDocument());
    if (!report)
        return nullptr;
    const int kind = report->ReportKind();
    return kind == IGroupReportDocument::kReportKindBalanceTable
                   || kind == IGroupReportDocument::kReportKindIncomeTable
               ? report
               : nullptr;
}

void ReportSettingsActionExecute(const TVnResourceDataModule& module)
{
    IGroupReportDocument* report = ActiveTableReport(module);
    if (!report)
        return;
    // The pushed cursor must be popped on every way out, so an exception pops it before it is
    // thrown on.
    PushScreenCursor(Qt::WaitCursor);
    try {
        // The preview is rebuilt only when the settings call returns true.
        if (report->ExecuteTablePrintSettings())
            report->PreviewAgain();
    } catch (...) {
        PopScreenCursor();
        throw;
    }
    PopScreenCursor();
}

} // namespace

void TkFormActionExecute(TVnResourceDataModule& module, TVnAction& sender)
{
    // A sender of another type or a missing group ends the command before any workflow setting is
    // touched.
    auto* action = qobject_cast<TTkFormAction*>(&sender);
    TVnRoot* root = GetVnGroupRoot();
    if (!action || !root)
        return;
    IVnGroupServices& services = VnGroupServices();
    const bool groupStatements = action->Tag() == 1;
    services.SetWorkflowKind(*root, groupStatements ? kFormActionWorkflowGroup : kFormActionWorkflowCashFlow);
    // With Tag 1 the workflow kind is 1 and the question is asked; any other Tag gives kind 2 and
    // counts as accepted without a question.
    const bool accepted =
        !groupStatements
        || AskActivateAcquisition(
            services.AcquisitionInUse(*root), [&] { services.SetAcquisitionModule(*root, true); },
            [&](bool formsDisabled) { services.SetAcquisitionFormsDisabled(*root, formsDisabled); });
    if (accepted)
        action->ShowForm(action->Instance());
    // This also runs after the user declined, because the workflow kind was already set before the
    // question.
    module.RefreshNavigationLayout();
}

void WireFormActionHandlers(TVnResourceDataModule& module)
{
    module.SetExecuteHandler(QStringLiteral("TkFormActionExecute"),
                             [&module](TVnAction& sender) { TkFormActionExecute(module, sender); });
    module.SetExecuteHandler(QStringLiteral("ReportSettingsActionExecute"),
                             [&module](TVnAction&) { ReportSettingsActionExecute(module); });
    module.SetUpdateHandler(QStringLiteral("ReportSettingsActionUpdate"), [&module](TVnAction& sender) {
        sender.setEnabled(ActiveTableReport(module) != nullptr);
    });
}
