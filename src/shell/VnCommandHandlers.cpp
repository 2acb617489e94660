/*
 * Carries out the file, edit, view and group commands and works out when they are enabled, visible
 * or checked. The handlers look up the current group root afresh on each call, and the group
 * commands do nothing without one. Group views are shown mainly through ShowGroupView, which
 * leaves the start page, shows the document, sets the workflow and refreshes the navigation.
 * Commands that replace the open group first ask CloseDocumentQuery and stop when it refuses. Some
 * follow-up work is queued as a named action instead of being called directly.
 */
#include "shell/VnCommandHandlers.h"

#include "System/Base/modelview/ZolNavigator.h"
#include "framework/ProtoWindowManager.h"
#include "framework/RuntimeMenuHooks.h"
#include "framework/TvBasic.h"
#include "framework/ui/WindowManager.h"
#include "group/BalansAvsInd.h"
#include "group/CompanyList.h"
#include "group/GroupMessages.h"
#include "group/NoteTableHooks.h"
#include "group/ResultatAvsInd.h"
#include "group/YearbookNotesHook.h"
#include "notes/ui/YearbookNotesForm.h"
#include "group/VnAvsIndDoc.h"
#include "group/VnRoot.h"
#include "group/VnRootSave.h"
#include "notes/NoteTableManager.h"
#include "platform/Messages.h"
#include "shell/VnApp.h"
#include "shell/VnGroupServices.h"
#include "tables/ReCreateLayouts.h"
#include "tables/ui/ReCreateRowmanagerForm.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace {
// Document types as ActiveDocType reports them; the update handlers compare against these to
// decide what is enabled.
constexpr int kDocTypeForm = 1;
constexpr int kDocTypeDataEntryForm = 7;
constexpr int kDocTypeBalanceTable = 21;
constexpr int kDocTypeResultTable = 22;
constexpr int kDocTypeCompanyList = 23;
constexpr int kWorkflowGroupStatements = 1;
constexpr int kWorkflowCashFlow = 2;
constexpr int kAnswerOk = 1;
// "The notes could not be read when the group opened ..."
constexpr int kMsgNotesRefused = 10764;

// Gives 0 when there is no window manager. That matches none of the types tested here, so the
// type-dependent commands come out disabled.
int ActiveDocType(TVnApp& app)
{
    TProtoWindowManager* wm = app.WindowManager();
    return wm ? wm->ActiveDocType() : 0;
}

TVnActionState EnabledWhen(bool enabled)
{
    TVnActionState state;
    state.Enabled = enabled;
    return state;
}

// The group root shows one of its views in the work area and makes the workflow the active one.
void ShowGroupView(TVnApp& app, TProtoGroup* document, int docType, int workflow)
{
    // Checked here as well as in the callers, so a caller may pass a null document when there is
    // no root.
    TVnRoot* root = GetVnGroupRoot();
    if (!root)
        return;
    app.ShowStartPage(false);
    if (document) {
        if (TProtoWindowManager* wm = app.WindowManager())
            wm->ShowDocument(document, 0);
    } else {
        // Without a ready document the group services are asked to show the view by its type
        // alone.
        VnGroupServices().ShowGroupView(*root, docType);
    }
    VnGroupServices().SetWorkflowKind(*root, workflow);
    app.RefreshNavigationLayout();
}

// The table of a layout when the layout says it is ready (it may ask the user first); otherwise
// the layout itself, through the queue.
template <class Layout>
void ShowTableOfLayout(TVnApp& app, Layout* layout, int tableType, const QString& layoutAction)
{
    // Stays 0 when there is no layout; otherwise the check may set it to the page that needs
    // attention.
    int page = 0;
    if (layout && layout->CheckBeforeTable(page)) {
        // The group root hands out the table's document once its group part is recalculated.
        TVnRoot* root = GetVnGroupRoot();
        // A null table is allowed: ShowGroupView then falls back on the table type.
        TProtoEngine* table = !root ? nullptr
                              : tableType == kDocTypeResultTable ? root->GetResultTableDoc()
                                                                 : root->GetBalanceTableDoc();
        ShowGroupView(app, table, tableType, kWorkflowGroupStatements);
    } else {
        // The layout's view opens with the page the check names in front.
        if (TVnRoot* root = GetVnGroupRoot()) {
            // The page is requested before the action is queued, so the request is already in
            // place when the layout's view is shown.
            TVnAvsIndDoc* view = tableType == kDocTypeResultTable ? root->GetResultLayoutDoc()
                                                                  : root->GetBalanceLayoutDoc();
            if (view)
                view->RequestPage(page);
        }
        QueueShellAction(layoutAction);
        if (TVnRoot* root = GetVnGroupRoot())
            VnGroupServices().SetWorkflowKind(*root, kWorkflowGroupStatements);
        app.RefreshNavigationLayout();
    }
}

// The control with the keyboard focus takes the clipboard command: an edit control through its
// own slot, a control with a window procedure through the clipboard message.
void SendClipboardToFocus(TVnClipboardCommand command)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return;
    // Both arrays follow the order of TVnClipboardCommand (Cut 0, Copy 1, Paste 2), so Paste picks
    // "paste" and kWmPaste. A change to the enum has to be made here too, and in kCommands of
    // ClipboardActionExecute.
    static const char* const kSlots[] = {"cut", "copy", "paste"};
    static const std::uint32_t kMessages[] = {kWmCut, kWmCopy, kWmPaste};
    const auto index = static_cast<size_t>(command);
    // Tested first, so a control that has a window procedure gets the message even if it also has
    // a slot of that name.
    if (auto* window = dynamic_cast<IMessageWindow*>(focus)) {
        SendMessage(window, kMessages[index], 0, 0);
        return;
    }
    // A control without such a slot ignores the command; the failed call has no other effect.
    QMetaObject::invokeMethod(focus, kSlots[index]);
}
} // namespace

// ---- file menu ----

void NewActionExecute(TVnApp& app)
{
    if (!app.CloseDocumentQuery())
        return;
    // False here because a new group is to follow. The ways out that give up pass true, as the
    // Close command does.
    app.CloseAllDocuments(false);
    IVnSaveRegister& reg = VnSaveRegister();
    if (reg.ConnectedToBureauServer()) {
        const QString name = reg.DisplayName();
        // The placeholder occurs four times in the text, and replace fills in each of them with
        // the register's name.
        const QString text =
            QString::fromUtf8("%0:s er aktiv. Nye oppdrag skal startes derfra for at de skal kunne kobles sammen med "
                              "mappen til klienten. Dersom du isteden vil starte oppdraget lokalt utenfor %0:s skal du "
                              "velge OK. Det går også å koble oppdraget til %0:s senere ved å dra oppdragsfilen til "
                              "mappen Handlinger.\r\n\r\nVil du starte nytt oppdrag uten kobling til %0:s?")
                .replace(QStringLiteral("%0:s"), name);
        // The old group is already closed at this point, so declining leaves no group open rather
        // than bringing the old one back.
        if (app.AskOkCancel(text) != kAnswerOk) {
            app.CloseAllDocuments(true);
            return;
        }
    }
    TVnRoot* root = GetVnGroupRoot(true);
    if (!root)
        return;
    // A throwaway flag: being false, it keeps the company list from refreshing the acquisition
    // overview, and the action module's own flag is not touched.
    bool ignored = false;
    ShowCompanyListActionExecute(app, ignored);
    TCompanyList* companies = root->GetCompanyList();
    // A group is not kept without its first company: when none is made, everything is closed
    // again.
    if (!companies->NewCompany())
        app.CloseAllDocuments(true);
}

void OpenActionExecute(TVnApp& app)
{
    // The order matters: the question about unsaved changes comes before the open. The start page
    // stays when either step fails.
    if (app.CloseDocumentQuery() && app.OpenGroupFile(QString(), QString(), QString()))
        app.ShowStartPage(false);
}

void CloseActionExecute(TVnApp& app)
{
    if (app.CloseDocumentQuery())
        app.CloseAllDocuments(true);
}

void SaveActionExecute(TVnApp& app, bool saveAs)
{
    app.SaveCurrentRoot(saveAs, false);
}

void ExitActionExecute(TVnApp& app)
{
    // The cast gives null both for a missing manager and for one of another class; the command
    // then does nothing.
    auto* wm = dynamic_cast<TWindowManager*>(app.WindowManager());
    if (wm && wm->MainForm())
        wm->MainForm()->close();
}

// The tags start at 1, hence the minus 1: tag 1 gives kCommandFirstRecentFile itself and tag 9
// gives that plus 8.
void MRUActionExecute(TVnApp& app, int tag)
{
    // Opening closes the open group without asking: unsaved changes get their question first, as
    // on the other ways to a recent file.
    if (app.CloseDocumentQuery())
        app.OpenRecentFile(kCommandFirstRecentFile - 1 + tag);
}

TVnActionState DocumentPresentUpdate(TVnApp& app)
{
    return EnabledWhen(app.CurrentRoot() != nullptr);
}

// ---- edit menu ----

bool IsTableKind(int docType)
{
    return docType >= kDocTypeBalanceTable && docType <= kDocTypeCashFlowTable && docType != kDocTypeCompanyList;
}

void ClipboardActionExecute(TVnApp& app, TVnClipboardCommand command)
{
    // A table's focused control is served directly. Any other view, and also the case of no active
    // view, goes through a posted command.
    if (IsTableKind(ActiveDocType(app))) {
        SendClipboardToFocus(command);
        return;
    }
    static const int kCommands[] = {kFormCommandCut, kFormCommandCopy, kFormCommandPaste};
    app.PostCommandId(kCommands[static_cast<size_t>(command)]);
}

namespace {
// Whether the clipboard holds text. Asked on every idle pass, so the answer is kept until the
// clipboard announces new content: asking its owner is a round trip to the display server.
bool ClipboardHasText()
{
    // Empty means that the clipboard has not been asked since its last change, which is different
    // from a known false.
    static std::optional<bool> known;
    static QPointer<QClipboard> watched;
    QClipboard* clipboard = QApplication::clipboard();
    // True on the first call, and again if the clipboard object was replaced. Without this test
    // each idle pass would add another connection.
    if (watched != clipboard) {
        watched = clipboard;
        known.reset();
        // The clipboard is also the context object, so the connection ends with it. The lambda
        // needs no capture because known is static.
        QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, [] { known.reset(); });
    }
    if (!known) {
        const QMimeData* data = clipboard->mimeData();
        // Missing clipboard data counts as no text, and that answer is kept too.
        known = data && data->hasText();
    }
    return *known;
}
} // namespace

TVnActionState ClipboardActionUpdate(TVnApp& app, TVnClipboardCommand command)
{
    const int type = ActiveDocType(app);
    // The company list, type 23, is left out between the tables 21 and 22 and the range 24 to 27.
    bool enabled = type == kDocTypeForm || type == kDocTypeDataEntryForm || type == kDocTypeBalanceTable ||
                   type == kDocTypeResultTable || (type >= 24 && type <= 27);
    // The clipboard is asked only for Paste, and only when the view could take it; Cut and Copy do
    // not depend on its content.
    if (enabled && command == TVnClipboardCommand::Paste)
        enabled = ClipboardHasText();
    return EnabledWhen(enabled);
}

void FormCommandExecute(TVnApp& app, int command)
{
    app.PostCommandId(command);
}

TVnActionState EditFieldActionUpdate(TVnApp& app)
{
    const int type = ActiveDocType(app);
    return EnabledWhen(type == kDocTypeForm || type == kDocTypeDataEntryForm);
}

TVnActionState DataEntryFormUpdate(TVnApp& app)
{
    return EnabledWhen(ActiveDocType(app) == kDocTypeDataEntryForm);
}

void BrowseActionExecute(TVnApp& app, bool forward)
{
    // Without a history there is nothing to step through, but the navigation layout is still
    // refreshed.
    if (TZOLNavigatorList* history = app.NavigatorList()) {
        if (forward)
            history->GoForward();
        else
            history->GoBack();
    }
    app.RefreshNavigationLayout();
}

TVnActionState BrowseActionUpdate(TVnApp& app, bool forward)
{
    TZOLNavigatorList* history = app.NavigatorList();
    return EnabledWhen(history && (forward ? history->CanGoForward() : history->CanGoBack()));
}

// ---- view menu ----

namespace {
// The acquisition boxes only serve a group whose acquisition analysis is in use.
bool AcquisitionBoxUsable(TVnNavBox box)
{
    // The navigation panel and the workflow box do not depend on the group, so they are usable
    // even when none is open.
    if (box != TVnNavBox::AcquisitionOverview && box != TVnNavBox::FieldHelp)
        return true;
    TVnRoot* root = GetVnGroupRoot();
    return root && VnGroupServices().AcquisitionInUse(*root);
}
} // namespace

bool NavBoxVisible(TVnApp& app, TVnNavBox box)
{
    switch (box) {
    case TVnNavBox::AcquisitionOverview:
        return app.AcqVisible();
    case TVnNavBox::FieldHelp:
        return app.AcqHelpVisible();
    case TVnNavBox::NavigationPanel:
        return app.NavPanelVisible();
    case TVnNavBox::Workflow:
        return app.WorkflowVisible();
    }
    // Reached only by a value outside the enum, which counts as not visible.
    return false;
}

void ToggleNavBoxExecute(TVnApp& app, TVnNavBox box)
{
    // The new state is the reverse of the current one, read once before anything is set.
    const bool visible = !NavBoxVisible(app, box);
    switch (box) {
    case TVnNavBox::AcquisitionOverview:
        app.SetAcqVisible(visible);
        break;
    case TVnNavBox::FieldHelp:
        app.SetAcqHelpVisible(visible);
        break;
    case TVnNavBox::NavigationPanel:
        app.SetNavPanelVisible(visible);
        break;
    case TVnNavBox::Workflow:
        app.SetWorkflowVisible(visible);
        break;
    }
}

TVnActionState ToggleNavBoxUpdate(TVnApp& app, TVnNavBox box)
{
    TVnActionState state = EnabledWhen(AcquisitionBoxUsable(box));
    // A box that cannot be used is shown unchecked even if its own setting says visible. The
    // setting itself is left alone, so the check mark returns once the box is usable.
    state.Checked = state.Enabled && NavBoxVisible(app, box);
    return state;
}

// ---- group menu ----

void ShowCompanyListActionExecute(TVnApp& app, bool& refreshAfterCompanyList)
{
    TVnRoot* root = GetVnGroupRoot();
    if (!root)
        return;
    ShowGroupView(app, root->GetCompanyList(), kDocTypeCompanyList, kWorkflowGroupStatements);
    // ReCreateRowManagerActionExecute sets this flag before queueing the company list. It is used
    // up here, so later visits do not refresh again. Without a root the method has returned before
    // this, and the flag stays set for the next time.
    if (refreshAfterCompanyList) {
        VnGroupServices().RefreshAcquisitionOverview(*root);
        refreshAfterCompanyList = false;
    }
}

void ShowIncomeRowmanagerActionExecute(TVnApp& app)
{
    if (TVnRoot* root = GetVnGroupRoot())
        ShowGroupView(app, root->GetResultLayoutDoc(), kDocTypeResultLayout, kWorkflowGroupStatements);
}

void OpenSubGroupFile(TVnApp& app, const QString& fileName)
{
    // The open group is replaced only after its unsaved changes had their question; a refusal
    // keeps it and ignores the chosen file.
    if (!app.CloseDocumentQuery())
        return;
    const QFileInfo file(fileName);
    if (app.OpenGroupFile(file.fileName(), file.absolutePath() + u'/', QString()))
        app.ShowStartPage(false);
}

void ShowBalanceRowmanagerActionExecute(TVnApp& app)
{
    if (TVnRoot* root = GetVnGroupRoot())
        ShowGroupView(app, root->GetBalanceLayoutDoc(), kDocTypeBalanceLayout, kWorkflowGroupStatements);
}

void ShowCashflowActionExecute(TVnApp& app)
{
    TVnRoot* root = GetVnGroupRoot();
    // Without a root the null document does no harm, since ShowGroupView looks for the root itself
    // and returns.
    ShowGroupView(app, root ? root->GetCashFlowLayoutDoc() : nullptr, kDocTypeCashFlowLayout, kWorkflowCashFlow);
}

void ShowCashFlowTableView(TVnApp& app)
{
    if (TVnRoot* root = GetVnGroupRoot())
        ShowGroupView(app, root->GetCashFlowTableDoc(), kDocTypeCashFlowTable, kWorkflowCashFlow);
}

void ShowTableIncomeRowmanagerActionExecute(TVnApp& app)
{
    TVnRoot* root = GetVnGroupRoot();
    // The layout may be null here; ShowTableOfLayout then queues the action that opens the
    // layout's view.
    if (root)
        ShowTableOfLayout(app, root->ResultLayout(), kDocTypeResultTable, QStringLiteral("ShowIncomeRowmanagerAction"));
}

void ShowTableBalanceRowManagerActionExecute(TVnApp& app)
{
    TVnRoot* root = GetVnGroupRoot();
    if (root)
        ShowTableOfLayout(app, root->GetBalanceLayout(), kDocTypeBalanceTable,
                          QStringLiteral("ShowBalanceRowmanagerAction"));
}

void ReCreateRowManagerActionExecute(TVnApp& app, bool& refreshAfterCompanyList)
{
    TVnRoot* root = GetVnGroupRoot();
    auto* wm = dynamic_cast<TWindowManager*>(app.WindowManager());
    // Filled in by the dialog, one flag for each layout to make again. A cancelled dialog returns
    // before any window is closed.
    bool income = false, balance = false, cashFlow = false;
    if (!root || !ExecuteReCreateRowmanagerDialog(wm ? wm->MainForm() : nullptr, income, balance, cashFlow))
        return;
    // The windows close before the layouts are made again, so that none of them is showing a
    // layout while it is replaced.
    if (wm)
        wm->CloseAllMonitors();
    ReCreateRowManagers(*root, income, balance, cashFlow);
    // Set before the action is queued, so that the company list finds it and refreshes the
    // acquisition overview.
    refreshAfterCompanyList = true;
    QueueShellAction(kShowCompanyListAction);
}

TVnActionState ReCreateRowManagerActionUpdate(TVnApp&)
{
    // Hidden since creation; nothing shows it again.
    TVnActionState state = EnabledWhen(GetVnGroupRoot() != nullptr);
    state.Visible = false;
    return state;
}

// The group's note tables in notes or cash-flow mode; the view takes the mode when it attaches.
void ShowNoteTables(TVnApp& app, bool cashFlow)
{
    TVnRoot* root = GetVnGroupRoot();
    // A missing root, a missing note table and one of another class all end up as null, and
    // nothing is shown.
    auto* notes = root ? dynamic_cast<TNoNoteManager*>(GetNoteTable(*root)) : nullptr;
    if (!notes)
        return;
    // Has to come before ShowDocument, because the view reads the mode when it attaches.
    notes->SetCashFlowMode(cashFlow);
    app.ShowStartPage(false);
    if (TProtoWindowManager* wm = app.WindowManager())
        wm->ShowDocument(notes, 0);
    app.RefreshNavigationLayout();
}

void ShowTableNotesActionExecute(TVnApp& app)
{
    ShowNoteTables(app, false);
}

// The cash-flow note the companies' year-end data delivered, in the note tables; a group whose
// companies delivered none (made by SIE import) would get an empty window there, so it gets the
// cash-flow table of its layout.
void ShowTableCashFlowActionExecute(TVnApp& app)
{
    TVnRoot* root = GetVnGroupRoot();
    const auto* notes = root ? dynamic_cast<TNoNoteManager*>(GetNoteTable(*root)) : nullptr;
    // The null test sits in the loop condition, so a group without note tables skips the loop and
    // gets the layout's table. One cash-flow note is enough to choose the note tables.
    for (int i = 0; notes && i < notes->NoteCount(); ++i) {
        if (notes->GetNote(i)->IsCashFlowNote()) {
            ShowNoteTables(app, true);
            return;
        }
    }
    ShowCashFlowTableView(app);
}

void ShowNotesActionExecute(TVnApp& app)
{
    TVnRoot* root = GetVnGroupRoot();
    // Notes refused at the open are not shown as an empty set the user could fill and save.
    if (root && YearbookNotesRefused(*root)) {
        ShowGroupMessage(QStringLiteral("F3616"), kMsgNotesRefused);
        return;
    }
    // The start page is left only when the view was really shown; a failure keeps the user where
    // they were.
    if (root && VnGroupServices().ShowGroupView(*root, kDocTypeYearbookNotes))
        app.ShowStartPage(false);
}

void RemoveCompanyNotesActionExecute(TVnApp&)
{
    if (TVnRoot* root = GetVnGroupRoot())
        RunRemoveCompanyNotes(*root, QApplication::activeWindow());
}

TVnActionState ShowNotesActionUpdate(TVnApp& app)
{
    // Enabled still follows the current document; only the visibility is overridden.
    TVnActionState state = DocumentPresentUpdate(app);
    state.Visible = false;
    return state;
}

void ValidationActionExecute(TVnApp& app)
{
    app.ShowFormPage(QStringLiteral("FELKONTROLL-1"), 1, false);
}
