/*
 * Ties a form to the shell, the group document and the help. Commands sent to the form are sorted
 * into those answered here, those left alone and those for the base class. Showing a page sets the
 * shell's page commands and then broadcasts the page to the owning root, unless the page is
 * hidden. Actions asked for by the form itself are turned into shell calls, most of them queued or
 * skipped when no shell is installed.
 */
#include "group/VnDuzoForm.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "framework/TvBasic.h"
#include "group/AcquisitionModule.h"
#include "group/Broadcast.h"
#include "group/GroupRoot.h"
#include "group/VnShellHooks.h"
#include "System/Base/HelpSystem.h"

namespace {

constexpr int kMsgDeleteRow = 65;
constexpr int kMsgUnlockField = 231;
constexpr int kAnswerYes = 6;
// Page commands the shown page enables.
constexpr int kPageCommands[] = {5230, 5231, 5232, 5241};
constexpr int kCommandPreviousPage = 5226;
constexpr int kCommandNextPage = 5227;
// Commands for the active form view; the view takes them from the monitor.
constexpr std::uint16_t kViewCommands[] = {5224, 5230, 5231, 5232, 5241};
constexpr std::uint16_t kIgnoredCommands[] = {5238, 5239, 5242};

// Compares the whole value without narrowing it: 70760 (65536 + 5224) does not match 5224.
template <class List>
bool Contains(const List& list, std::uintptr_t value)
{
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

void EnablePageCommands(IVnShellHooks& shell)
{
    for (int command : kPageCommands)
        shell.EnableCommand(command, true);
}

} // namespace

// Each command takes exactly one branch, and only the last one hands it to the base class. A
// command that should keep its base handling must therefore not be added to the lists above.
void TVnDuzoForm::HandleFormCommand(int position, TMessage& message)
{
    if (message.Msg != kWmCommand) {
        TDuzoForm::HandleFormCommand(position, message);
        return;
    }
    const std::uintptr_t command = message.WParam;
    if (command == kCommandPageHelp) {
        ShowPageHelp(position);
    } else if (Contains(kViewCommands, command)) {
        // Without an active form view the message stays unmarked, and the base class is not called
        // either.
        if (DcHasActiveFormView())
            MarkCommandHandled(message);
    } else if (command == kCommandShowCalculation) {
        if (IVnShellHooks* shell = VnShellHooks())
            shell->ShowActiveCalculation();
        // Marked as handled even when there is no shell to show the calculation.
        MarkCommandHandled(message);
    } else if (Contains(kIgnoredCommands, command)) {
        // Dropped here: neither marked as handled nor given to the base class.
        return;
    } else if (command == kCommandUnlockField) {
        TValuePath field;
        // The active field is looked up only after a Yes, and its attribute is set to 0 only if a
        // field was found.
        if (TvAskMsg(kMsgUnlockField, kTvButtonsYesNo, 0) == kAnswerYes && DcActiveFieldPath(field) != 0)
            DcSetAttribute(field, 0);
    } else {
        TDuzoForm::HandleFormCommand(position, message);
    }
}

void TVnDuzoForm::PageShown(int pageNo, bool firstFlag, bool secondFlag)
{
    TDuzoForm::PageShown(pageNo, firstFlag, secondFlag);
    if (IVnShellHooks* shell = VnShellHooks()) {
        EnablePageCommands(*shell);
        // Each flag switches off one direction: when both are true, as for a form's single page,
        // neither command is enabled.
        shell->EnableCommand(kCommandPreviousPage, !firstFlag);
        shell->EnableCommand(kCommandNextPage, !secondFlag);
    }
    // A hidden page still updates the commands above but is not announced to the root.
    if (!IsPageVisible(pageNo))
        return;
    // The record lives on the stack, so a receiver must copy what it needs and not keep the
    // pointer.
    TbcPreSelectDcPageRec record;
    record.FormName = FormRecord().FormId;
    record.PageName = PageName(pageNo);
    record.PageNumber = pageNo;
    record.Instance = InstanceNo();
    // A cash-flow form's page keeps the module in the cash-flow workflow.
    record.WorkflowKind = uint8_t(TAcquisitionModule::FormWorkflowKind(record.FormName));
    record.CompanyId = GetCompanyId();
    TBroadcast::Send(FindVnRoot(OwnerRootId()), kbcPreSelectDcPage, &record);
}

void TVnDuzoForm::UpdateCommands(int)
{
    if (IVnShellHooks* shell = VnShellHooks())
        EnablePageCommands(*shell);
}

void TVnDuzoForm::DataChanged(int, int)
{
    SetModified(true);
}

// A page unknown to the package data counts as visible, so the indicator is turned off for it.
void TVnDuzoForm::PageStateChanged(int pageNo)
{
    if (IVnShellHooks* shell = VnShellHooks())
        shell->SetHiddenPageIndicator(!IsPageVisible(pageNo));
}

void TVnDuzoForm::GetPageHelp(int pageNo, QString& text)
{
    text = GetDuzoPackageData().GetPageCaption(PageName(pageNo));
}

bool TVnDuzoForm::ConfirmDeleteRow(const TValuePath&, int)
{
    const bool yes = TvAskMsgFmt(kMsgDeleteRow, {TvMsgParam(QStringLiteral("Vil du slette denne raden?"))}, 0,
                                 kTvButtonsYesNo) == kAnswerYes;
    // The parent is marked as modified on the Yes itself, before the caller has the answer and can
    // delete the row.
    if (yes && Parent())
        Parent()->SetModified(true);
    return yes;
}

// Only the show-page action sets handled; the others leave it as the caller passed it.
void TVnDuzoForm::ExternalAction(int, int action, bool& handled, int, QString& text)
{
    IVnShellHooks* shell = VnShellHooks();
    switch (action) {
    case kFormActionActivePage:
        // Text given by the form goes along to the shell; with empty text the plain command is
        // sent, with false where the "PrintPageExternal" function sends true.
        if (shell && !text.isEmpty())
            shell->ActivePageCommandText(text);
        else if (shell)
            shell->ActivePageCommand(false);
        break;
    case kFormActionShowPage: {
        handled = true;
        QString pageName;
        int instance = 1;
        ParseShowPageText(text, InstanceNo(), pageName, instance);
        if (shell)
            shell->QueueShowForm(pageName, instance);
        break;
    }
    case kFormActionZeroAcquisition: {
        TValuePath form;
        QString formName;
        DcActiveFormPath(form, formName);
        // Queued only while the active form is "ACQ", whichever form raised the action.
        if (shell && formName == QLatin1String("ACQ"))
            shell->QueueAction(QStringLiteral("AddZeroAcquisitionAction"));
        break;
    }
    default:
        break;
    }
}

// Splits "form,page,MULTn". For "acq,2,mult3" the text is upper-cased, the first comma becomes a
// dash ("ACQ-2,MULT3"), and the second comma cuts it into page "ACQ-2" and instance 3. Without a
// second comma the whole text is the page and the instance is 1.
void TVnDuzoForm::ParseShowPageText(const QString& text, int currentInstance, QString& pageName, int& instance)
{
    QString page = TvRemoveSpaces(text).toUpper();
    const qsizetype first = page.indexOf(u',');
    if (first >= 0)
        page[first] = u'-';
    instance = 1;
    const qsizetype second = first >= 0 ? page.indexOf(u',', first + 1) : -1;
    if (second < 0) {
        pageName = page;
        return;
    }
    pageName = page.left(second);
    const QString rest = page.mid(second + 1);
    if (rest.startsWith(QLatin1String("MULT"))) {
        bool ok = false;
        const int number = rest.mid(4).toInt(&ok);
        // "MULT" without a valid number means the current instance. A third part that does not
        // start with "MULT" leaves the instance at 1.
        instance = ok ? number : currentInstance;
    }
}

// Gives an empty string when the form has no "CompanyId" child.
QString TVnDuzoForm::GetCompanyId() const
{
    TValuePath company;
    return DcChildPath(ValuePath(), QStringLiteral("CompanyId"), company) ? DcGetText(company) : QString();
}

void TVnDuzoForm::ShowPageHelp(int position)
{
    // Positions count from 1, so position 1 reads the first entry of Pages; anything outside the
    // range opens no help.
    if (position <= 0 || position > PageCount())
        return;
    // The help has no pages of the forms' own: it opens at its contents instead of answering that
    // the page is missing.
    const QString topic = PageName(FormRecord().Pages.at(size_t(position - 1)));
    THelpSystem::ShowTopic(THelpSystem::HasTopic(topic) ? topic : QStringLiteral("Welcome"));
}

bool TVnDuzoForm::IsPageVisible(int pageNo) const
{
    const TDuzoPageData* page = GetDuzoPackageData().FindPageByName(PageName(pageNo));
    // Hidden only when the package data knows the page and flags it; a page it does not know is
    // visible and gets broadcast.
    return !page || page->Hidden == 0;
}
