/*
 * Implements the acquisition, K3 and base-data commands of the group shell and hooks them up by
 * name. WireAcquisitionHandlers registers the handlers, which look up the current group root anew
 * at each call, so they follow a change of group and do nothing or disable their command when
 * there is none. Follow-up work such as opening a form is mostly queued on the module instead of
 * run inside the handler. The registered lambdas hold the module by reference, so it must outlive
 * them.
 */
#include "shell/VnAcquisitionHandlers.h"

#include "group/AcquisitionModule.h"
#include "group/Broadcast.h"
#include "group/CompanyList.h"
#include "group/CompanyListHooks.h"
#include "group/DcForms.h"
#include "group/GroupMessages.h"
#include "group/GroupUtils.h"
#include "group/JuridicalPerson.h"
#include "group/VnDuzoForm.h"
#include "group/VnGlo.h"
#include "group/VnRoot.h"
#include "group/ui/AcquisitionDialogs.h"
#include "group/ui/AmGfoMonitor.h"
#include "group/ui/VnBasDialogForm.h"
#include "shell/VnApp.h"
#include "shell/VnGroupServices.h"
#include "shell/VnResourceDataModule.h"
#include "group/ui/AmConnectDialogs.h"
#include "tables/GridManager.h"
#include "tables/ui/AvsIndMonitor.h"
#include "group/VnAvsIndDoc.h"
#include "group/VnShellHooks.h"

#include <QMenu>

namespace {

const QString kAcqInfoTag = QStringLiteral("I0006");
// Which events the acquisition dialogs handle in a K3 group.
const QString kK3AcquisitionNote = QStringLiteral(
    "Denne dialogen registrerer kun oppkjøp og salg til og med 01-01-2013 for datterselskaper som ikke har "
    "oppkjøpsanalyse etter ny standard (enhetssyn). Senere hendelser, og alle hendelser for datterselskaper "
    "som følger ny standard, registreres i oversikten og på fanen \"Oppkjøp/Salg\" hos datterselskapet.");

// The group form in front: its form id, instance and company id.
TVnDuzoForm* ActiveGroupForm(const TVnResourceDataModule& module)
{
    // Null when no document is active or it is of another kind, so callers have to test the
    // result.
    return dynamic_cast<TVnDuzoForm*>(module.ActiveDocument());
}

void ShowK3AcquisitionNote(TVnRoot& root)
{
    if (root.IsK3Group())
        ShowGroupMessage(kAcqInfoTag, 0, kK3AcquisitionNote);
}

// Fills in the module's one shared form action and queues it; without that action the call does
// nothing. The default form name serves callers that have only an instance number.
void QueueAcquisitionForm(TVnResourceDataModule& module, int instance, const QString& formName = kAcqFormName)
{
    auto* action = module.ActionAs<TTkFormAction>(QStringLiteral("TkFormAction"));
    if (!action)
        return;
    action->SetFormID(formName);
    action->SetInstance(instance);
    action->setText(QString());
    action->SetTag(1);
    module.QueueAction(action);
}

void ModuleCreateActionExecute(TVnResourceDataModule& module)
{
    TVnRoot* root = GetVnGroupRoot();
    if (!root)
        return;
    ShowK3AcquisitionNote(*root);
    const TVnDuzoForm* form = ActiveGroupForm(module);
    QString formName;
    // The dialog gets the company of the form in front, or an empty id when there is none. It
    // returns the instance to open and hands back the form id through formName; -1 means there is
    // nothing to open.
    const int instance = ShowNewAcquisitionDialog(*root, form ? form->GetCompanyId() : QString(), &formName);
    if (instance != -1)
        QueueAcquisitionForm(module, instance, formName);
}

void ModuleDestroyActionExecute(TVnResourceDataModule& module)
{
    TVnRoot* root = GetVnGroupRoot();
    if (!root)
        return;
    ShowK3AcquisitionNote(*root);
    const TVnDuzoForm* form = ActiveGroupForm(module);
    // The instance number of the form in front is passed on only when that form is one of these
    // two kinds, compared without regard to case. For another form, or none, the dialog gets -1.
    const bool acquisition = form && (form->FormRecord().FormId.compare(kAcqFormName, Qt::CaseInsensitive) == 0
                                      || form->FormRecord().FormId.compare(kForvarv, Qt::CaseInsensitive) == 0);
    if (ShowDeleteAcquisitionDialog(*root, form ? form->GetCompanyId() : QString(), acquisition ? form->InstanceNo() : -1))
        module.QueueAction(QStringLiteral("ShowCompanyListAction"));
}

// Unlike the create command this needs a group form in front, because the company and the instance
// are both taken from it.
void AddZeroAcquisitionActionExecute(TVnResourceDataModule& module)
{
    TVnRoot* root = GetVnGroupRoot();
    const TVnDuzoForm* form = ActiveGroupForm(module);
    if (!root || !form)
        return;
    const int instance = AddAcquisition(*root, form->GetCompanyId(), form->InstanceNo(), 0);
    if (instance != -1)
        QueueAcquisitionForm(module, instance);
}

void ResetFormActionExecute(TVnResourceDataModule& module)
{
    TVnRoot* root = GetVnGroupRoot();
    const TVnDuzoForm* form = ActiveGroupForm(module);
    if (!root || !form)
        return;
    // Name and instance are copied out first, so nothing reads through the form pointer once
    // ResetForm has run. The id is cut to 18 characters, so one of 20 loses its last two;
    // ResetFormActionUpdate makes the same cut, and the two must agree or the command would be
    // enabled for a different form than it resets.
    const QString name = form->FormRecord().FormId.left(18);
    const int instance = form->InstanceNo();
    if (root->GetAcquisitionModule()->ResetForm(name, instance))
        module.QueueShowForm(name, instance);
}

void ResetFormActionUpdate(TVnResourceDataModule& module, TVnAction& sender)
{
    TVnRoot* root = GetVnGroupRoot();
    const TVnDuzoForm* form = ActiveGroupForm(module);
    TAcquisitionModule* acquisition = root ? root->FindAcquisitionModule() : nullptr;
    sender.setEnabled(form && acquisition
                      && acquisition->CanResetForm(form->FormRecord().FormId.left(18), form->InstanceNo()));
}

// Collects what the base-data dialog needs from the shell: the periods as a list, the rest as a
// flag and callbacks. The reference periods stay unfilled when the income layout has no
// TGridManager. QueueNewYear refers to the module, so the services must not outlive it.
TBasDialogServices BaseDataServices(TVnResourceDataModule& module, TVnRoot& root)
{
    TBasDialogServices services;
    TVnRowManager* income = root.IncomeLayout();
    if (auto* grid = dynamic_cast<TGridManager*>(income ? income->GridManager() : nullptr))
        grid->GetPeriodList(services.ReferencePeriods);
    TVnAction* newYear = module.Action(QStringLiteral("NewYearAction"));
    // The new-year command counts as available only if it exists, is enabled and has an execute
    // handler assigned.
    services.NewYearEnabled = newYear && newYear->isEnabled() && newYear->OnExecute();
    services.InBureauRepository = [](const QString& path) { return VnGroupServices().InBureauRepository(path); };
    services.QueueNewYear = [&module] { module.QueueAction(QStringLiteral("NewYearAction")); };
    services.PeriodChanged = [] {
        if (TVnApp* app = CurrentVnApp())
            app->SetPeriodNotice(GetGroupPeriodText());
    };
    return services;
}

void ShowBasicInfoActionExecute(TVnResourceDataModule& module)
{
    TVnRoot* root = GetVnGroupRoot();
    if (!root)
        return;
    // Read before the dialog opens, because the dialog can change it and only the change matters
    // below.
    const bool wasInUse = VnGroupServices().AcquisitionInUse(*root);
    ShowGroupBaseData(*root, BaseDataServices(module, *root));
    TJuridicalPerson* parent = root->ParentCompany();
    // K3 handling follows only when use of the acquisition module went from false to true and the
    // parent company is not yet under K3. If it was in use already, this is skipped. The company
    // list is shown at once, while the K3 command waits in the queue.
    if (!wasInUse && VnGroupServices().AcquisitionInUse(*root) && parent && !parent->IsK3()) {
        if (TVnAction* list = module.Action(QStringLiteral("ShowCompanyListAction")))
            list->Execute();
        module.QueueAction(QStringLiteral("HandleK3Action"));
    }
    module.RefreshNavigationLayout();
}

void HandleK3ActionExecute(TVnResourceDataModule& module)
{
    TVnRoot* root = GetVnGroupRoot();
    TCompanyList* list = root ? root->GetCompanyList() : nullptr;
    IGroupK3Handler* k3 = GroupK3Handler();
    if (!list || !k3)
        return;
    // Must be read before SwitchGroupToK3: afterwards a group just switched could not be told from
    // one that was K3 already, and the conversion below would be skipped.
    const bool wasK3 = list->IsK3Group();
    if (TVnAction* show = module.Action(QStringLiteral("ShowCompanyListAction")))
        show->Execute();
    // A refusal ends the command here; the company list has been shown by then, but nothing is
    // rebuilt, broadcast or saved.
    if (!k3->SwitchGroupToK3(*list, QStringLiteral("Byt befintligt uppdrag till vantrolredovisning enligt K3")))
        return;
    // Conversion for a group that has just become K3. The layout template is read before the K3
    // refresh and the rebuild broadcast, and the difference accounts are added before the parent
    // company is told that accounts were replaced. A group that was K3 already goes straight to
    // the settings broadcast.
    if (!wasK3) {
        TVnRowManager* income = root->IncomeLayout();
        // Template 004 is for an income layout divided by function; 003 serves the others and also
        // the case of no income layout.
        root->ReadLayoutTemplate(income && income->GetFunktionsIndelad() ? QStringLiteral("VNMALL.004")
                                                                          : QStringLiteral("VNMALL.003"));
        VnGroupServices().RefreshK3(*root);
        TbcLayoutsRebuiltRec rebuilt{true, true, true};
        TBroadcast::Send(root, kbcLayoutsRebuilt, &rebuilt);
        VnGroupServices().SynchronizeAcquisition(*root);
        list->AddK3DifferenceAccounts();
        list->ResetSpecialRows();
        if (TJuridicalPerson* parent = list->GetParentCompany())
            parent->NotifyAccountsReplaced();
    }
    TBroadcast::Send(root, kbcK3SettingsApplied);
    GetVnGlo().RefreshAcquisition = true;
    // Saving comes last, so that the saved group includes the new template, accounts and rows.
    if (!wasK3)
        if (TVnApp* app = CurrentVnApp())
            app->SaveCurrentRoot(true, true);
}

// The menu of a company-tree command, made once with the command and going with it.
QMenu* TreeMenu(TVnAction& action)
{
    if (QMenu* menu = action.menu<QMenu*>())
        return menu;
    auto* menu = new QMenu;
    menu->setObjectName(action.Name() + QStringLiteral("Menu"));
    // QAction does not take ownership of its menu, and this one has no parent widget, so it is
    // deleted when the action goes. With the menu as context the connection vanishes if the menu
    // is destroyed first, which rules out a second delete.
    QObject::connect(&action, &QObject::destroyed, menu, [menu] { delete menu; });
    action.setMenu(menu);
    return menu;
}

// What a menu shows, to rebuild it only when that changed (the Update handlers run at idle time).
QString MenuSignature(const std::vector<TAmMenuEntry>& entries)
{
    QString text;
    // An entry "A" for form "F" with instance 3, tag 1 and no children gives A, F, 3 and 1 parted
    // by the separator character, then "{}". The separators keep "AB","C" apart from "A","BC", and
    // the braces make a change of nesting visible. Every field the click handler uses must be part
    // of this, or a menu would keep items with old values.
    for (const TAmMenuEntry& entry : entries)
        text += entry.Caption + u'\x1f' + entry.FormName + u'\x1f' + QString::number(entry.Instance) + u'\x1f'
                + QString::number(entry.Tag) + u'{' + MenuSignature(entry.Children) + u'}';
    return text;
}

void AddMenuEntries(QMenu& menu, const std::vector<TAmMenuEntry>& entries)
{
    for (const TAmMenuEntry& entry : entries) {
        // An entry without a form name is a submenu; one without children is still shown, but
        // disabled.
        if (entry.FormName.isEmpty()) {
            QMenu* sub = menu.addMenu(entry.Caption);
            AddMenuEntries(*sub, entry.Children);
            sub->setEnabled(!entry.Children.empty());
            continue;
        }
        QAction* item = menu.addAction(entry.Caption);
        // The entry is captured by value, because the vector it comes from is local to the Update
        // handler and gone by the time of a click.
        QObject::connect(item, &QAction::triggered, &menu, [entry] {
            if (IVnShellHooks* shell = VnShellHooks())
                shell->QueueFormAction(entry.FormName, entry.Instance, entry.Caption, entry.Tag);
        });
    }
}

void ShowMenuEntries(QMenu& menu, const std::vector<TAmMenuEntry>& entries)
{
    const QString signature = MenuSignature(entries);
    if (menu.property("entries").toString() == signature)
        return;
    menu.clear();
    AddMenuEntries(menu, entries);
    // Kept on the menu itself, so the two trees are compared independently of each other.
    menu.setProperty("entries", signature);
}

// The company trees of the "&Bilagor" and "&Vantrol" menus, filled by the acquisition module: the
// first only while the analysis's commands are not disabled.
void CompanyTreeActionUpdate(TVnAction& sender, bool cashFlow)
{
    TVnRoot* root = GetVnGroupRoot();
    TAcquisitionModule* acquisition = root ? root->FindAcquisitionModule() : nullptr;
    const bool enabled = acquisition && (cashFlow || !acquisition->FormsDisabled());
    sender.setEnabled(enabled);
    // Stays empty while the command is disabled, so ShowMenuEntries then clears out the items of
    // an earlier group.
    std::vector<TAmMenuEntry> entries;
    if (enabled) {
        if (cashFlow)
            acquisition->FillCashFlowFormMenu(entries);
        else
            acquisition->FillCompanyFormMenu(entries);
    }
    ShowMenuEntries(*TreeMenu(sender), entries);
}

} // namespace

void WireAcquisitionHandlers(TVnResourceDataModule& module)
{
    // The menus are made at wiring time, so the commands own one before their first Update. The
    // handler name is the action name plus "Update", for example "CompanyGroupTreeActionUpdate".
    for (const auto& [name, cashFlow] : {std::pair{"CompanyGroupTreeAction", false}, std::pair{"CompanyGroupTreeCashFlowAction", true}}) {
        if (TVnAction* action = module.Action(QLatin1String(name)))
            TreeMenu(*action);
        module.SetUpdateHandler(QLatin1String(name) + QStringLiteral("Update"),
                                [cashFlow = cashFlow](TVnAction& sender) { CompanyTreeActionUpdate(sender, cashFlow); });
    }
    module.SetExecuteHandler(QStringLiteral("DebugAcqDebugPrintActionExecute"), [](TVnAction&) {
        if (TVnRoot* root = GetVnGroupRoot())
            root->GetAcquisitionModule()->DebugPrint();
    });
    const std::pair<const char*, void (*)(TVnResourceDataModule&)> commands[] = {
        {"ModuleCreateActionExecute", ModuleCreateActionExecute},
        {"ModuleDestroyActionExecute", ModuleDestroyActionExecute},
        {"AddZeroAcquisitionActionExecute", AddZeroAcquisitionActionExecute},
        {"ResetFormActionExecute", ResetFormActionExecute},
        {"ShowBasicInfoActionExecute", ShowBasicInfoActionExecute},
        {"HandleK3ActionExecute", HandleK3ActionExecute}};
    // The capture copies the function pointer, since the commands array ends with this function
    // while the handlers live on.
    for (const auto& [name, execute] : commands)
        module.SetExecuteHandler(QLatin1String(name), [&module, execute = execute](TVnAction&) { execute(module); });
    module.SetUpdateHandler(QStringLiteral("ResetFormActionUpdate"),
                            [&module](TVnAction& sender) { ResetFormActionUpdate(module, sender); });
    module.SetExecuteHandler(QStringLiteral("DebugSaveTemplateActionExecute"), [](TVnAction&) {
        if (TVnRoot* root = GetVnGroupRoot())
            SaveLayoutTemplate(*root);
    });
    TvnAvsIndMonitor::ConnectRowsDialog = [](TVnAvsIndDoc& document) {
        TRMRow* row = document.Layout().GetVisibleRow(document.GetCurrentRow());
        // The cast gives null for a row that is not a TVnRMRow, and that null is passed on to the
        // dialog.
        OpenRowConnectionDialog(document.Layout(), dynamic_cast<TVnRMRow*>(row));
    };
    TAmGfoMonitor::ActivePage = [&module](QString& pageName, int& instance) {
        const TVnDuzoForm* form = ActiveGroupForm(module);
        TVnRoot* root = GetVnGroupRoot();
        TAcquisitionModule* acquisition = root ? root->FindAcquisitionModule() : nullptr;
        // On false both output arguments are left as the caller set them.
        if (!form || !acquisition)
            return false;
        instance = form->InstanceNo();
        // The part of the preselected page before its first hyphen is compared with the form in
        // front. With "ABC-2" preselected, form "abc" gets "ABC-2", while form "XYZ" gets its own
        // first page, "XYZ-1".
        pageName = acquisition->PreselectedPage().section(u'-', 0, 0).compare(form->FormRecord().FormId, Qt::CaseInsensitive) == 0
                       ? acquisition->PreselectedPage()
                       : form->FormRecord().FormId + QStringLiteral("-1");
        return true;
    };
}
