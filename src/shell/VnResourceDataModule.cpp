/*
 * Builds the program's actions from two tables, attaches behaviour to them by handler name and
 * runs queued ones one at a time when the program is idle. Callers put actions in the queue, each
 * idle pass executes at most one, and once the queue is empty the caption, the document status and
 * the Update handlers are refreshed. Keys pressed in windows other than the main one arrive
 * through an application-wide event filter and are matched against the modal actions. A single
 * module object is shared through VnResourceDataModule(), and its destructor takes back the hooks
 * it lent out.
 */
#include "shell/VnResourceDataModule.h"

#include "Engines/DuzoModelManager/ui/DuzoView.h"
#include "framework/ProtoRoot.h"
#include "framework/ui/WindowManager.h"
#include "group/CompanyList.h"
#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "group/VnGlo.h"
#include "group/VnRoot.h"
#include "group/VnSettings.h"
#include "shell/VnActionHandlers.h"
#include "shell/VnActionLinks.h"
#include "shell/VnActionTable.h"
#include "shell/VnApp.h"
#include "shell/VnGroupServices.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QTabBar>

namespace {

TVnResourceDataModule* g_module = nullptr;

QString Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Splits the table text at each bar, so "Ctrl+C|Ctrl+Ins" gives two sequences; empty parts are
// skipped and an empty text gives no shortcut. PortableText keeps the parsing independent of the
// user's language.
QList<QKeySequence> Shortcuts(const char* text)
{
    QList<QKeySequence> keys;
    for (const QString& part : Text(text).split(u'|', Qt::SkipEmptyParts))
        keys << QKeySequence::fromString(part, QKeySequence::PortableText);
    return keys;
}

// The current group document; none when no document (or one of another kind) is current.
IGroupRoot* CurrentGroup()
{
    // A standard exception from the lookup is taken as "no group", so Update handlers can ask
    // during idle time without a document being open.
    try {
        return GetVnRoot(false);
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool DocumentPresent()
{
    const TProtoPlatForm* app = TProtoPlatForm::Application();
    return (app && app->CurrentRoot()) || CurrentGroup();
}

// Also false when there is no group at all, so callers that negate it must test DocumentPresent as
// well.
bool GroupFollowsK3()
{
    IGroupRoot* group = CurrentGroup();
    return group && group->IsK3Group();
}

// Image indexes to icons of the desktop theme, with a built-in icon of the style where the theme
// has none.
struct TImageName
{
    int Index;
    const char* Theme;
    QStyle::StandardPixmap Fallback;
};

// Searched by Index, not by position: the numbers have gaps and the order of the rows is free, but
// an index listed twice would only ever give its first row.
const TImageName kImages[] = {
    {0, "document-new", QStyle::SP_FileIcon},
    {1, "document-open", QStyle::SP_DialogOpenButton},
    {2, "document-save", QStyle::SP_DialogSaveButton},
    {3, "document-print", QStyle::SP_FileDialogDetailedView},
    {4, "document-print-preview", QStyle::SP_FileDialogContentsView},
    {5, "go-previous", QStyle::SP_ArrowLeft},
    {6, "go-next", QStyle::SP_ArrowRight},
    {9, "edit-cut", QStyle::SP_DialogDiscardButton},
    {10, "edit-copy", QStyle::SP_FileLinkIcon},
    {11, "edit-paste", QStyle::SP_DialogApplyButton},
    {13, "application-x-executable", QStyle::SP_ComputerIcon},
    {14, "help-contents", QStyle::SP_DialogHelpButton},
    {15, "go-previous", QStyle::SP_ArrowBack},
    {16, "go-next", QStyle::SP_ArrowForward},
    {22, "view-sidetree", QStyle::SP_FileDialogListView},
    {23, "accessories-calculator", QStyle::SP_DesktopIcon},
    {24, "list-remove", QStyle::SP_TrashIcon},
    {25, "list-add", QStyle::SP_FileDialogNewFolder},
    {30, "x-office-spreadsheet", QStyle::SP_FileDialogDetailedView},
    {31, "x-office-spreadsheet", QStyle::SP_FileDialogDetailedView},
    {32, "x-office-spreadsheet", QStyle::SP_FileDialogDetailedView},
    {33, "document-properties", QStyle::SP_FileDialogInfoView},
    {34, "accessories-text-editor", QStyle::SP_FileDialogContentsView},
    {35, "dialog-ok", QStyle::SP_DialogApplyButton},
    {36, "folder", QStyle::SP_DirIcon},
    {37, "accessories-dictionary", QStyle::SP_FileDialogInfoView},
    {38, "system-users", QStyle::SP_DirHomeIcon},
    {39, "document-close", QStyle::SP_DialogCloseButton},
    {40, "view-refresh", QStyle::SP_BrowserReload},
    {41, "folder-remote", QStyle::SP_DriveNetIcon},
};

} // namespace

// The order counts: the actions must exist before HideAtCreation looks them up by name and before
// handlers can be attached, since attaching reaches only actions already made.
TVnResourceDataModule::TVnResourceDataModule(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("VnResourceDataModule"));
    CreateActions();
    HideAtCreation();
    WireShellActionHandlers(*this);
    m_actionLinks = std::make_unique<TVnActionLinks>(*this);
    GetVnGlo().ActionLinks = m_actionLinks.get();
    // Without a window manager the answer is false, which keeps the modal shortcuts off.
    ModalMonitorRunning = [] {
        TWindowManager* wm = TWindowManager::Current();
        return wm && wm->RunningModalMonitor();
    };
    m_applicationEvents.OnIdle = [this] {
        bool done = true;
        ApplicationEventsIdle(done);
        // More actions wait: another idle pass follows.
        if (!done)
            TApplicationEvents::RequestPass();
    };
    if (qApp)
        qApp->installEventFilter(this);
    // The action is queued rather than run here, so the work happens in a later idle pass and not
    // inside the change that triggered the hook.
    SetUseNavigatorChangedHook([this] {
        const TProtoPlatForm* app = TProtoPlatForm::Application();
        if (app && app->CurrentRoot())
            QueueAction(QStringLiteral("ShowOrHideOutlookBarAction"));
    });
}

// The idle callback and the navigator hook capture this object, so both are cleared before its
// members go. Clearing the queue frees the form actions it owns.
TVnResourceDataModule::~TVnResourceDataModule()
{
    m_applicationEvents.OnIdle = nullptr;
    SetUseNavigatorChangedHook(nullptr);
    m_pending.clear();
    // Withdrawn only while the globals still point at this module's links, so a pointer set by
    // someone else stays.
    if (GetVnGlo().ActionLinks == m_actionLinks.get())
        GetVnGlo().ActionLinks = nullptr;
}

// Makes one action from its table row, with the module as parent and therefore owner. The action
// is filed under its handler names, where several actions may share one name; the caller files it
// under its own name.
TVnAction* TVnResourceDataModule::MakeAction(const TVnActionDef& def, QList<TVnAction*>& list)
{
    TVnAction* action = nullptr;
    switch (def.Kind) {
    case TVnActionKind::ExtraString: {
        auto* extra = new TTkExtraStringAction(Text(def.Name), this);
        extra->SetExtraString(Text(def.Extra));
        action = extra;
        break;
    }
    case TVnActionKind::Form: {
        auto* form = new TTkFormAction(Text(def.Name), this);
        form->SetFormID(Text(def.Extra));
        form->SetInstance(def.Instance);
        // Goes through ShowFormOf instead of copying m_showForm, so a handler set after the
        // actions were made is still used.
        form->OnShowForm = [this](TTkFormAction& sender, int instance) { ShowFormOf(sender, instance); };
        action = form;
        break;
    }
    case TVnActionKind::Plain: action = new TVnAction(Text(def.Name), this); break;
    }
    action->setText(Text(def.Caption));
    action->SetCategory(Text(def.Category));
    action->SetHint(Text(def.Hint));
    action->setShortcuts(Shortcuts(def.Shortcuts));
    action->setShortcutContext(Qt::WindowShortcut);
    action->SetImageIndex(def.Image);
    if (def.Image >= 0)
        action->setIcon(ImageIcon(def.Image));
    action->SetTag(def.Tag);
    action->setCheckable(def.Checkable);
    action->setVisible(def.Visible);
    // Looks at the first character: an empty string means no handler, and the pointer itself must
    // not be null.
    if (*def.ExecuteHandler)
        m_byExecuteHandler.insert(Text(def.ExecuteHandler), action);
    if (*def.UpdateHandler)
        m_byUpdateHandler.insert(Text(def.UpdateHandler), action);
    list << action;
    return action;
}

// Main and modal actions get separate name maps, so a modal twin may carry the name of a main
// action without replacing it. The handler maps are shared, so one attached handler serves both
// lists.
void TVnResourceDataModule::CreateActions()
{
    for (const TVnActionDef& def : MainActionTable()) {
        TVnAction* action = MakeAction(def, m_actions);
        m_byName.insert(action->Name(), action);
    }
    for (const TVnActionDef& def : ModalActionTable()) {
        TVnAction* action = MakeAction(def, m_modalActions);
        m_modalByName.insert(action->Name(), action);
    }
    // The handlers this module gives itself.
    SetUpdateHandler(QStringLiteral("EnableOnDataPresent"), EnableOnDataPresent);
    // These calls must follow both loops, because a handler is given only to actions that are
    // already filed.
    SetUpdateHandler(QStringLiteral("DisableWhenK3"), DisableWhenK3);
    SetUpdateHandler(QStringLiteral("DisableWhenAllInK3"), DisableWhenAllInK3);
    SetUpdateHandler(QStringLiteral("ModuleActionUpdate"), ModuleActionUpdate);
}

void TVnResourceDataModule::HideAtCreation()
{
    static const char* const kHidden[] = {
        "ValidationAction",         "RemoveCompanyNotesAction",        "TKDirectAction",
        "ReCreateRowManagerAction", "NonRestrictedEquityTkFormAction", "ChangeStatusBureauAction",
        "ModuleCreateAction",       "ModuleDestroyAction",             "HandleK3Action"};
    // Each name must stand in the main table, as the action found is used without a null test.
    // This overrides the visibility the table gave.
    for (const char* name : kHidden)
        Action(Text(name))->setVisible(false);
}

TVnAction* TVnResourceDataModule::Action(const QString& name) const
{
    return m_byName.value(name);
}

TVnAction* TVnResourceDataModule::ModalAction(const QString& name) const
{
    return m_modalByName.value(name);
}

int TVnResourceDataModule::AttachHandler(const QString& handlerName, const TVnAction::THandler& handler,
                                         bool execute)
{
    // A name no action carries gives an empty list and the answer 0; if two actions name the
    // handler, both get it and the answer is 2.
    const QList<TVnAction*> actions =
        execute ? m_byExecuteHandler.values(handlerName) : m_byUpdateHandler.values(handlerName);
    for (TVnAction* action : actions) {
        if (execute)
            action->SetOnExecute(handler);
        else
            action->SetOnUpdate(handler);
    }
    return int(actions.size());
}

int TVnResourceDataModule::SetExecuteHandler(const QString& handlerName, TVnAction::THandler handler)
{
    return AttachHandler(handlerName, handler, true);
}

int TVnResourceDataModule::SetUpdateHandler(const QString& handlerName, TVnAction::THandler handler)
{
    return AttachHandler(handlerName, handler, false);
}

void TVnResourceDataModule::UpdateActions()
{
    for (TVnAction* action : std::as_const(m_actions))
        action->Update();
    for (TVnAction* action : std::as_const(m_modalActions))
        action->Update();
}

// ---- the queue ----

void TVnResourceDataModule::QueueAction(TVnAction* action)
{
    // A null action is dropped here, which is how an unknown name is ignored. The queue holds only
    // a guarded pointer and owns nothing in this case; queueing the same action twice runs it
    // twice.
    if (action) {
        m_pending.push_back(TPending{action, nullptr});
        TApplicationEvents::RequestPass();
    }
}

void TVnResourceDataModule::QueueAction(const QString& name)
{
    QueueAction(Action(name));
}

void TVnResourceDataModule::QueueShowForm(const QString& pageId, int instance)
{
    // Made without a parent, because the queue entry is its only owner.
    auto action = std::make_unique<TTkFormAction>(QStringLiteral("QueuedFormAction"), nullptr);
    const QString page = pageId.left(22);
    action->SetFormID(page);
    action->SetInstance(instance);
    action->OnShowForm = [this](TTkFormAction& sender, int shown) { ShowFormOf(sender, shown); };
    // When the queue executes the action, this handler calls ShowForm, which leads back through
    // OnShowForm to ShowFormOf.
    action->SetOnExecute(PostShowFormExecute);
    // Kept before the move, after which the unique pointer is empty; the entry needs the address
    // for its guarded pointer too.
    TVnAction* raw = action.get();
    m_pending.push_back(TPending{raw, std::move(action)});
    TApplicationEvents::RequestPass();
}

// The form identifier doubles as the action's name. The new action joins neither the lists nor the
// handler maps, so handlers attached by name later do not reach it.
TTkFormAction* TVnResourceDataModule::CreateFormAction(const QString& formId, int instance, const QString& caption)
{
    auto* action = new TTkFormAction(formId, this);
    action->setText(caption);
    action->SetFormID(formId);
    action->SetInstance(instance);
    action->OnShowForm = [this](TTkFormAction& sender, int shown) { ShowFormOf(sender, shown); };
    // These two forms get tag 0 and no Update handler; other forms get tag 1 and are enabled only
    // while a document is present.
    const bool cashFlow = formId == QLatin1String("KOMPKF") || formId == QLatin1String("KOMPKFSUM");
    action->SetTag(cashFlow ? 0 : 1);
    if (!cashFlow)
        action->SetOnUpdate(ModuleActionUpdate);
    // Takes over the Execute handler that TkFormAction has at this moment, so the shell's handlers
    // should be wired before form actions are created.
    if (TVnAction* shared = Action(QStringLiteral("TkFormAction")))
        action->SetOnExecute(shared->OnExecute());
    return action;
}

void TVnResourceDataModule::ShowFormOf(TTkFormAction& action, int instance)
{
    // Until a handler is set, showing a form does nothing.
    if (m_showForm)
        m_showForm(action, instance);
}

void TVnResourceDataModule::PostShowFormExecute(TVnAction& sender)
{
    // An action of another kind is passed over silently.
    if (auto* form = qobject_cast<TTkFormAction*>(&sender))
        form->ShowForm(form->Instance());
}

// ---- events ----

void TVnResourceDataModule::ApplicationEventsIdle(bool& done)
{
    // While the main window is disabled, as under a modal window, the queue stays untouched and
    // done keeps the caller's value.
    TWindowManager* wm = TWindowManager::Current();
    if (!wm || !wm->IsMainWindowEnabled())
        return;
    ++m_idlePasses;
    if (!m_pending.empty()) {
        // Taken off the list first: the action may queue more, or free itself, while it runs.
        TPending entry = std::move(m_pending.front());
        m_pending.pop_front();
        // The pointer is null when the action was deleted while waiting; its entry is still used
        // up. An action owned by the queue is freed when entry leaves this block.
        if (entry.Action)
            entry.Action->Execute();
    }
    // With three actions queued, the first two passes leave done false and the third makes it
    // true, so the refresh below follows once after the whole series.
    done = m_pending.empty() && done;
    if (done) {
        UpdateGroupCaption();
        if (TVnApp* app = CurrentVnApp())
            app->UpdateActiveDocumentStatus(ActiveDocument());
        UpdateActions();
    }
    // Served on every pass that gets this far, even with actions still waiting. The request is
    // dropped when there is no group root.
    TVn_Glo& globals = GetVnGlo();
    if (globals.RefreshAcquisition) {
        // Taken first: the rebuild may ask for another refresh, which the next idle pass serves.
        globals.RefreshAcquisition = false;
        if (TVnRoot* root = GetVnGroupRoot())
            VnGroupServices().RefreshAcquisitionOverview(*root);
    }
}

bool TVnResourceDataModule::ApplicationEventsShortCut(const QKeySequence& key)
{
    TWindowManager* wm = TWindowManager::Current();
    // All conditions must hold: a window manager, a disabled main window and a running modal
    // monitor. Otherwise the key is left to its normal receiver.
    if (!wm || wm->IsMainWindowEnabled() || !ModalMonitorRunning || !ModalMonitorRunning())
        return false;
    for (TVnAction* action : std::as_const(m_modalActions)) {
        // A matching action whose Execute answers false does not end the search, so a later action
        // with the same shortcut still gets its chance.
        if (action->shortcuts().contains(key) && action->Execute())
            return true;
    }
    return false;
}

bool TVnResourceDataModule::ExecuteShortCut(const QKeySequence& key)
{
    // An empty sequence is turned away before it can match an empty entry in an action's
    // shortcuts.
    if (key.isEmpty())
        return false;
    for (TVnAction* action : std::as_const(m_actions)) {
        if (action->shortcuts().contains(key) && action->Execute())
            return true;
    }
    return false;
}

bool TVnResourceDataModule::eventFilter(QObject* watched, QEvent* event)
{
    // Installed on the application, the filter sees the events of every object; the widget test
    // skips other receivers and makes the cast below valid.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        TWindowManager* wm = TWindowManager::Current();
        // Keys of the main window are left alone here; ExecuteShortCut serves those.
        if (wm && widget->window() != wm->MainForm()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Unknown keys and empty combinations are not matched. Returning true consumes the
            // key, so the focused control does not receive it after a modal action has run.
            if (key->key() != Qt::Key_unknown && !QKeySequence(key->keyCombination()).isEmpty()
                && ApplicationEventsShortCut(QKeySequence(key->keyCombination())))
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- the active document ----

TProtoGroup* TVnResourceDataModule::ActiveDocument() const
{
    TWindowManager* wm = TWindowManager::Current();
    TProtoMonitor* monitor = wm ? wm->ActiveMonitor() : nullptr;
    return monitor ? monitor->Group() : nullptr;
}

TVnAction* TVnResourceDataModule::ActionForActiveDocument() const
{
    // The cast gives null both for no document and for a document that is not an engine, so one
    // test covers the two cases.
    auto* engine = dynamic_cast<TProtoEngine*>(ActiveDocument());
    if (!engine)
        return nullptr;
    switch (engine->DocType()) {
    case 21: return Action(QStringLiteral("ShowTableBalanceRowManagerAction"));
    case 22: return Action(QStringLiteral("ShowTableIncomeRowmanagerAction"));
    case 23: return Action(QStringLiteral("ShowCompanyListAction"));
    case 24: return Action(QStringLiteral("ShowBalanceRowmanagerAction"));
    case 25: return Action(QStringLiteral("ShowIncomeRowmanagerAction"));
    case 26: return Action(QStringLiteral("ShowCashflowAction"));
    case 27: return Action(QStringLiteral("ShowTableCashFlowAction"));
    default: return nullptr;
    }
}

void TVnResourceDataModule::PageNavigationState(bool& previousPossible, bool& nextPossible) const
{
    // Both answers are set first, so each early return below leaves them false.
    previousPossible = false;
    nextPossible = false;
    auto* engine = dynamic_cast<TProtoEngine*>(ActiveDocument());
    TWindowManager* wm = TWindowManager::Current();
    TProtoMonitor* monitor = wm ? wm->ActiveMonitor() : nullptr;
    if (!engine || engine->DocType() != 7 || !monitor)
        return;
    // The form view steps through the pages its selector lists.
    const auto* view = monitor->findChild<TDuzoView*>();
    const QTabBar* tabs = view ? view->TabPageSelector() : nullptr;
    if (!tabs || tabs->count() == 0)
        return;
    // With three pages, index 0 gives false and true, index 1 gives true for both, and index 2
    // gives true and false; a single page gives false for both.
    previousPossible = tabs->currentIndex() > 0;
    nextPossible = tabs->currentIndex() < tabs->count() - 1;
}

void TVnResourceDataModule::RefreshNavigationLayout()
{
    if (TVnApp* app = CurrentVnApp())
        app->RefreshNavigationLayout();
}

// ---- shared Update handlers ----

void TVnResourceDataModule::EnableOnDataPresent(TVnAction& sender)
{
    sender.setEnabled(DocumentPresent());
}

void TVnResourceDataModule::DisableWhenK3(TVnAction& sender)
{
    // Both parts are needed: without a document GroupFollowsK3 is false, and its negation alone
    // would enable the action.
    sender.setEnabled(DocumentPresent() && !GroupFollowsK3());
}

void TVnResourceDataModule::DisableWhenAllInK3(TVnAction& sender)
{
    sender.setEnabled(DocumentPresent() && !GroupFollowsK3());
}

void TVnResourceDataModule::ModuleActionUpdate(TVnAction& sender)
{
    // A group without an acquisition module has not declined the analysis.
    sender.setEnabled(DocumentPresent());
}

QIcon TVnResourceDataModule::ImageIcon(int index)
{
    for (const TImageName& image : kImages) {
        if (image.Index != index)
            continue;
        // The style's icon is used where the theme lacks the name; without a style the fallback is
        // an empty icon.
        const QIcon fallback = QApplication::style() ? QApplication::style()->standardIcon(image.Fallback) : QIcon();
        QIcon icon = QIcon::fromTheme(QLatin1String(image.Theme), fallback);
        QIcon sized;
        // Copies the two sizes into a new icon, so the result holds fixed pixmaps and no longer
        // depends on the theme.
        for (int size : {16, 24})
            sized.addPixmap(icon.pixmap(size, size));
        return sized;
    }
    // An index the table does not list, such as 7, gives an empty icon.
    return QIcon();
}

// ---- the one module ----

TVnResourceDataModule& VnResourceDataModule()
{
    // Made without a parent, so it lives until FreeVnResourceDataModule deletes it.
    if (!g_module)
        g_module = new TVnResourceDataModule;
    return *g_module;
}

// Lets callers test for the module without creating it, which VnResourceDataModule() would do.
bool VnResourceDataModuleExists()
{
    return g_module != nullptr;
}

void FreeVnResourceDataModule()
{
    // A repeated call is harmless, since deleting null does nothing. Resetting the pointer lets
    // the next use build a new module.
    delete g_module;
    g_module = nullptr;
}

#include "moc_VnResourceDataModule.cpp"
