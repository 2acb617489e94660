/*
 * Carries out the file menu's print, preview, export, import and send commands and decides when
 * they are enabled. WirePrintHandlers attaches everything to the data module by handler name, and
 * most commands go through WirePrint, which finds the current application at each call. Printing
 * and previewing share PrintActive, which picks the routine by the active document's type number;
 * the Update functions test the same numbers, so the two sides must be changed together. The send
 * commands also depend on the e-mail settings and give a reason when they are disabled.
 */
#include "shell/VnPrintHandlers.h"

#include "framework/ProtoForm.h"
#include "framework/ProtoWindowManager.h"
#include "framework/legacy/ProtoPSReportDocument.h"
#include "framework/ui/MonitorClasses.h"
#include "framework/ui/ProtoMonitor.h"
#include "framework/ui/WindowManager.h"
#include "group/CompanyList.h"
#include "group/GroupMessages.h"
#include "group/GroupPrinting.h"
#include "group/GroupUtils.h"
#include "group/VnAvsIndDoc.h"
#include "group/VnRoot.h"
#include "import/ui/ImportCompanies.h"
#include "import/ui/UpdateWithSieForm.h"
#include "notes/NoteTableManager.h"
#include "reports/group/GroupTableReport.h"
#include "reports/PdfExportSettings.h"
#include "reports/group/PrintDialogs.h"
#include "reports/group/PrintTreeToPdf.h"
#include "shell/VnActionHandlers.h"
#include "shell/VnApp.h"
#include "shell/VnGroupServices.h"
#include "notes/VnNoteManager.h"
#include "shell/VnResourceDataModule.h"
#include "tables/VnCashFlowDocs.h"
#include "tables/VnTableDoc.h"

#include <QFileInfo>

namespace {

constexpr int kPrintTypeForm = 1;
constexpr int kPrintTypeDataEntryForm = 7;
constexpr int kPrintTypeCompanyList = 23;
constexpr int kPrintTypeBalanceLayout = 24;
constexpr int kPrintTypeIncomeLayout = 25;
constexpr int kPrintTypeCashFlowLayout = 26;
constexpr int kPrintTypeCashFlowTable = 27;
constexpr int kPrintTypeNoteOverview = 29;
constexpr int kPrintTypeNoteTable = 30;
constexpr int kMsgSendGroupFile = 399;

TProtoGroup* ActiveDocumentOf(TVnApp& app)
{
    TProtoWindowManager* wm = app.WindowManager();
    TProtoMonitor* monitor = wm ? wm->ActiveMonitor() : nullptr;
    return monitor ? monitor->Group() : nullptr;
}

// A document that is not a TProtoEngine, or no document at all, gives 0. No case in PrintActive
// and no test in IsPrintableType matches that, so 0 means nothing to print.
int ActivePrintType(TVnApp& app)
{
    auto* engine = dynamic_cast<TProtoEngine*>(ActiveDocumentOf(app));
    return engine ? engine->DocType() : 0;
}

TVnActionState PrintStateWhen(bool enabled)
{
    TVnActionState state;
    state.Enabled = enabled;
    return state;
}

// Print (mode 1) or preview (mode 0) of the active window's document.
void PrintActive(TVnApp& app, bool preview)
{
    // The type number picks the case and the cast then checks the class, so a document whose class
    // does not fit its number is passed over without any action.
    TProtoGroup* document = ActiveDocumentOf(app);
    switch (ActivePrintType(app)) {
    case kPrintTypeForm:
    case kPrintTypeDataEntryForm:
        app.ActivePageCommand(preview);
        break;
    case kPSReportDocType:
        // A report can only be printed from here; the preview command does nothing for it, in line
        // with PreviewActionUpdate.
        if (auto* report = dynamic_cast<TProtoPSReportDocument*>(document); report && !preview)
            report->RequestPrint();
        break;
    case kDocTypeBalanceTable:
    case kDocTypeIncomeTable:
        // Previewing a table opens its report instead of calling the print routine with mode 0.
        // The casts to void give both branches of the conditional the same type.
        if (auto* table = dynamic_cast<TVnTableDoc*>(document))
            preview ? (void)ShowGroupTableReport(*table, true) : (void)PrintGroupTable(*table, true, 1, 1);
        break;
    case kPrintTypeCompanyList:
        // The mode is the second argument here and in PrintRowLayout, but the last one in
        // PrintGroupTable and PrintNoteList.
        if (auto* list = dynamic_cast<TCompanyList*>(document))
            PrintCompanyList(*list, preview ? 0 : 1, 1);
        break;
    case kPrintTypeBalanceLayout:
    case kPrintTypeIncomeLayout:
        if (auto* layout = dynamic_cast<TVnAvsIndDoc*>(document))
            PrintRowLayout(*layout, preview ? 0 : 1, 1);
        break;
    case kPrintTypeCashFlowLayout:
        if (auto* layout = dynamic_cast<TVnCashFlowRMDoc*>(document))
            preview ? layout->Preview() : layout->Print(1, 1);
        break;
    case kPrintTypeCashFlowTable:
        if (auto* table = dynamic_cast<TVnCashFlowTableDoc*>(document))
            preview ? table->Preview() : table->Print(1, 1);
        break;
    case kPrintTypeNoteOverview:
        // The view prints what it shows.
        if (auto* notes = dynamic_cast<TVnNoteManager*>(document))
            preview ? notes->NotifyObservers(yvePreview, 0) : notes->PrintView();
        break;
    case kPrintTypeNoteTable:
        if (auto* notes = dynamic_cast<TNoNoteManager*>(document))
            notes->PrintNoteList(1, preview ? 0 : 1);
        break;
    default:
        break;
    }
}

bool IsPrintableType(int type)
{
    // The range takes in everything from the balance table up to 27, so a new type number placed
    // inside it is enabled at once and needs its own case in PrintActive. Number 28 lies between
    // the range and the note overview and is not printable.
    return type == kPrintTypeForm || type == kPrintTypeDataEntryForm || type == kPSReportDocType ||
           (type >= kDocTypeBalanceTable && type <= kPrintTypeCashFlowTable) || type == kPrintTypeNoteOverview ||
           type == kPrintTypeNoteTable;
}

// Both must hold: a document is open in the application, and there is a group root for the dialogs
// and the mailing to work on.
bool GroupDocumentCurrent(TVnApp& app)
{
    return app.CurrentRoot() != nullptr && GetVnGroupRoot() != nullptr;
}

void ApplyPrintState(TVnAction& sender, TVnActionState state)
{
    sender.setEnabled(state.Enabled);
    sender.setVisible(state.Visible);
    // An empty tooltip gives the action's caption back.
    sender.setToolTip(state.Enabled ? QString() : state.DisabledReason);
    if (sender.isCheckable())
        sender.setChecked(state.Checked);
}

// Wires an Execute and an Update handler that answer from the current application.
void WirePrint(TVnResourceDataModule& module, const QString& action, std::function<void(TVnApp&)> execute,
          std::function<TVnActionState(TVnApp&)> update)
{
    // The handler name is the action name plus a suffix: "PDFAction" gives "PDFActionExecute" here
    // and "PDFActionUpdate" below. The application is looked up when the command runs, so wiring
    // does not need one to exist yet.
    module.SetExecuteHandler(action + QStringLiteral("Execute"), [execute = std::move(execute)](TVnAction&) {
        if (TVnApp* app = CurrentVnApp())
            execute(*app);
    });
    module.SetUpdateHandler(action + QStringLiteral("Update"), [update = std::move(update)](TVnAction& sender) {
        // With no application the action is disabled rather than left in its last state.
        TVnApp* app = CurrentVnApp();
        ApplyPrintState(sender, app ? update(*app) : PrintStateWhen(false));
    });
}

} // namespace

void PrintActionExecute(TVnApp& app)
{
    PrintActive(app, false);
}

void PreviewActionExecute(TVnApp& app)
{
    PrintActive(app, true);
}

TVnActionState PrintActionUpdate(TVnApp& app)
{
    return PrintStateWhen(IsPrintableType(ActivePrintType(app)));
}

TVnActionState PreviewActionUpdate(TVnApp& app)
{
    // Preview needs an open document root, a condition PrintActionUpdate does not have, so a
    // window without a root can be printable and still have no preview.
    if (!app.CurrentRoot())
        return PrintStateWhen(false);
    const int type = ActivePrintType(app);
    if (type == kPrintTypeForm || type == kPrintTypeDataEntryForm) {
        // Among the forms only the one named "WELCOME" has no preview. A document of these types
        // that is not a TProtoForm has no name to test and stays enabled.
        auto* form = dynamic_cast<TProtoForm*>(ActiveDocumentOf(app));
        return PrintStateWhen(!form || form->FormName() != QLatin1String("WELCOME"));
    }
    // A report preview previews nothing further: the preview documents of the group's own reports,
    // which could return to the view they came from, are not part of the program.
    return PrintStateWhen(type != kPSReportDocType && IsPrintableType(type));
}

void PrintDlgActionExecute(TVnApp& app)
{
    if (app.CurrentRoot())
        ExecutePrintDialog(GetVnGroupRoot());
}

void PSExportActionExecute(TVnApp& app)
{
    // Goes by the document's class, while PSExportActionUpdate goes by its type number; without an
    // active document the cast gives null and nothing is exported.
    if (auto* report = dynamic_cast<TProtoPSReportDocument*>(ActiveDocumentOf(app)))
        report->RequestExport();
}

TVnActionState PSExportActionUpdate(TVnApp& app)
{
    return PrintStateWhen(ActivePrintType(app) == kPSReportDocType);
}

void PostProjectFileActionExecute(TVnApp& app)
{
    TVnRoot* root = GetVnGroupRoot();
    // Any answer other than yes stops here, before anything is saved or closed.
    if (!root || AskGroupQuestion(kMsgSendGroupFile) != kGroupAnswerYes)
        return;
    // The recipient, and the path further down, are read from the root before the document is
    // closed, since the root cannot be relied on after that.
    const QString recipient = GetParentEMail(root);
    // A file that could not be saved, or a document the user kept open, is not sent.
    if (!app.SaveCurrentRoot(false, false))
        return;
    const QString path = root->DocumentFileName();
    CloseActionExecute(app);
    if (app.CurrentRoot() || path.isEmpty() || !QFileInfo::exists(path))
        return;
    // "$$$" keeps the compose form's own text in the message.
    SendFileByEmail(recipient, path, QString(), QStringLiteral("$$$"));
    // OpenGroupFile takes name and folder apart: "/data/group.x" is passed as "group.x" and
    // "/data".
    const QFileInfo file(path);
    app.OpenGroupFile(file.fileName(), file.absolutePath(), QString());
}

TVnActionState SendActionUpdate(TVnApp& app)
{
    // All three conditions are needed to enable the command. The chain below gives only the first
    // one that fails, so with no group open and e-mail off the user is first told to open a group.
    TVnActionState state = PrintStateWhen(GroupDocumentCurrent(app) && IsSmtpMailActivated() && HasSendFileByEmail());
    if (!GroupDocumentCurrent(app))
        state.DisabledReason = QStringLiteral("Åpne en vantrel først: det er vantrelen som sendes.");
    else if (!IsSmtpMailActivated())
        state.DisabledReason = QStringLiteral("E-post er ikke slått på. Kryss av for «Aktivera e-postfunktionen» på "
                                              "siden «Internet» under Verktyg > Inställningar.");
    else if (!HasSendFileByEmail())
        state.DisabledReason = QStringLiteral("Programmet har ingen e-postforbindelse å sende med.");
    return state;
}

void PdfContentActionExecute(TVnApp& app, bool email)
{
    if (GroupDocumentCurrent(app))
        ExecutePdfContentDialog(GetVnGroupRoot(), email);
}

TVnActionState PDFActionUpdate(TVnApp& app)
{
    return PrintStateWhen(GroupDocumentCurrent(app));
}

void WirePrintHandlers(TVnResourceDataModule& module)
{
    // The strings must match the action names used in the data module, because the name is the
    // only link between a command and its handler.
    WirePrint(module, QStringLiteral("PrintAction"), PrintActionExecute, PrintActionUpdate);
    WirePrint(module, QStringLiteral("PreviewAction"), PreviewActionExecute, PreviewActionUpdate);
    // Only an Execute handler is attached, so the enabled state of this command is not decided
    // here; the function itself does nothing without an open root.
    module.SetExecuteHandler(QStringLiteral("PrintDlgActionExecute"), [](TVnAction&) {
        if (TVnApp* app = CurrentVnApp())
            PrintDlgActionExecute(*app);
    });
    WirePrint(module, QStringLiteral("PSExportAction"), PSExportActionExecute, PSExportActionUpdate);
    WirePrint(module, QStringLiteral("PostProjectFileAction"), PostProjectFileActionExecute, SendActionUpdate);
    // The same dialog serves both PDF commands. The mailing one uses the send conditions and so
    // also needs e-mail, while the plain one further down needs only a group document.
    WirePrint(module, QStringLiteral("PostPDFAction"), [](TVnApp& app) { PdfContentActionExecute(app, true); },
         SendActionUpdate);
    WirePrint(module, QStringLiteral("PDFAction"), [](TVnApp& app) { PdfContentActionExecute(app, false); },
         PDFActionUpdate);

    // Year-end files with notes: kept hidden.
    module.SetExecuteHandler(QStringLiteral("ImportHarvelinWithNotesActionExecute"),
                             [&module](TVnAction&) { ImportCompanies(3, ImportCompaniesShell(module)); });
    module.SetUpdateHandler(QStringLiteral("ImportHarvelinWithNotesActionUpdate"),
                            [](TVnAction& sender) { sender.setVisible(false); });
    WirePrint(module, QStringLiteral("ExportGroupTotalToTextAction"), [](TVnApp& app) { app.ExportGroupTotalToText(); },
              [](TVnApp& app) { return PrintStateWhen(app.CurrentRoot() != nullptr); });
    module.SetExecuteHandler(QStringLiteral("ImportSubGroupActionExecute"),
                             [&module](TVnAction&) { ImportCompanies(0, ImportCompaniesShell(module)); });
    module.SetUpdateHandler(QStringLiteral("ImportSubGroupActionUpdate"),
                            [](TVnAction& sender) { sender.setEnabled(GetVnRoot(false) != nullptr); });
    module.SetExecuteHandler(QStringLiteral("UpdateGroupCompanyActionExecute"), [&module](TVnAction&) {
        TVnApp* app = CurrentVnApp();
        IGroupRoot* root = GetVnRoot(false);
        if (!app || !root)
            return;
        // The windows are closed before the dialog starts changing the companies. The root was
        // fetched and checked first, so without one no window is closed.
        if (auto* wm = dynamic_cast<TWindowManager*>(app->WindowManager()))
            wm->CloseAllMonitors();
        // Connected is a function and not a stored flag, so the dialog gets the state at the
        // moment it asks.
        TCompanyUpdateBureau bureau;
        // The register's store is searched only while the program is connected to it.
        bureau.Connected = [] { return VnGroupServices().BureauConnected(); };
        ShowUpdateDialog(*root, false, true, bureau);
        // The flag is set before the action is queued, so it is already in place when the company
        // list is shown again.
        module.RefreshAfterCompanyList = true;
        module.QueueAction(kShowCompanyListAction);
    });
    module.SetUpdateHandler(QStringLiteral("UpdateGroupCompanyActionUpdate"),
                            [](TVnAction& sender) { sender.setEnabled(GetVnRoot(false) != nullptr); });
}
