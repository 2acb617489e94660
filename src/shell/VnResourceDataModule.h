#pragma once

#include "System/Base/ApplicationEvents.h"
#include "shell/VnActions.h"

#include <QHash>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>

class TProtoGroup;
class TVnActionLinks;

// The holder of every user command: the main list of actions in their menu categories, the eleven
// twins used inside modal monitors, the queue that runs one action per idle pass, the routing of
// shortcuts inside modal monitors and the Update handlers several actions share.
//
// Execute and Update handlers are attached by the handler names of the action table
// (SetExecuteHandler("SaveActionExecute", ...) serves SaveAction and SaveAsAction), so each part of
// the program wires its own commands without touching the table.
class TVnResourceDataModule : public QObject
{
    Q_OBJECT
public:
    explicit TVnResourceDataModule(QObject* parent = nullptr);
    ~TVnResourceDataModule() override;

    // ---- the actions ----
    const QList<TVnAction*>& ActionList() const { return m_actions; }
    const QList<TVnAction*>& ModalActionList() const { return m_modalActions; }
    // The action of the main list with that name; nullptr when there is none.
    TVnAction* Action(const QString& name) const;
    TVnAction* ModalAction(const QString& name) const;
    template <class T> T* ActionAs(const QString& name) const { return qobject_cast<T*>(Action(name)); }

    // Attaches a handler to every action (of both lists) whose table entry names it; answers how
    // many actions took it. The actions update at once.
    int SetExecuteHandler(const QString& handlerName, TVnAction::THandler handler);
    int SetUpdateHandler(const QString& handlerName, TVnAction::THandler handler);
    // The handler that shows the form of a form action ("TkFormActionShowForm"); form actions ask
    // for it each time they show a form.
    void SetShowFormHandler(TTkFormAction::TShowForm handler) { m_showForm = std::move(handler); }
    // Runs every action's Update handler.
    void UpdateActions();

    // ---- the queue ----
    void QueueAction(TVnAction* action);
    // Queues the action of the main list with that name; unknown names are ignored.
    void QueueAction(const QString& name);
    // Queues a new form action that shows the form page (at most 22 characters) and instance; the
    // queue owns it and frees it once it ran or was dropped.
    void QueueShowForm(const QString& pageId, int instance);
    int PendingCount() const { return int(m_pending.size()); }
    // How many idle passes ran (a count the tests read).
    int IdlePasses() const { return m_idlePasses; }
    // A form action owned by the module, for menu items of the acquisition module.
    TTkFormAction* CreateFormAction(const QString& formId, int instance, const QString& caption);

    // ---- events ----
    // One idle pass: runs the first queued action while the main window accepts input; done stays
    // true only when the queue is empty, and then the caption, the status and the actions update.
    void ApplicationEventsIdle(bool& done);
    // A key pressed outside the main window while a modal monitor runs goes to the modal twins;
    // true when one of them ran.
    bool ApplicationEventsShortCut(const QKeySequence& key);
    // A key of the main window that no control took: the main list's action with that shortcut
    // runs when its Update handler enables it, whether or not any menu or bar shows it; true when
    // one ran.
    bool ExecuteShortCut(const QKeySequence& key);

    // ---- the active document ----
    TProtoGroup* ActiveDocument() const;
    // The action that shows the active document's kind; nullptr for other kinds or none.
    TVnAction* ActionForActiveDocument() const;
    void PageNavigationState(bool& previousPossible, bool& nextPossible) const;
    void RefreshNavigationLayout();
    // The linked view actions, made with the module and lent to the product globals.
    TVnActionLinks* ActionLinks() const { return m_actionLinks.get(); }

    // The next display of the company list refreshes the acquisition overview.
    bool RefreshAfterCompanyList = false;

    // ---- shared Update handlers ----
    static void EnableOnDataPresent(TVnAction& sender);
    static void DisableWhenK3(TVnAction& sender);
    static void DisableWhenAllInK3(TVnAction& sender);
    static void ModuleActionUpdate(TVnAction& sender);
    static void PostShowFormExecute(TVnAction& sender);

    // The icon of an image index of the image lists, in 16 and 24 pixels.
    static QIcon ImageIcon(int index);

    // Tells whether a modal monitor runs; the window manager's answer unless a test replaces it.
    std::function<bool()> ModalMonitorRunning;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TPending
    {
        QPointer<TVnAction> Action;
        std::unique_ptr<TVnAction> Owned;
    };

    void CreateActions();
    TVnAction* MakeAction(const struct TVnActionDef& def, QList<TVnAction*>& list);
    void HideAtCreation();
    void ShowFormOf(TTkFormAction& action, int instance);
    int AttachHandler(const QString& handlerName, const TVnAction::THandler& handler, bool execute);

    QList<TVnAction*> m_actions;
    QList<TVnAction*> m_modalActions;
    QHash<QString, TVnAction*> m_byName;
    QHash<QString, TVnAction*> m_modalByName;
    QMultiHash<QString, TVnAction*> m_byExecuteHandler;
    QMultiHash<QString, TVnAction*> m_byUpdateHandler;
    std::deque<TPending> m_pending;
    int m_idlePasses = 0;
    TTkFormAction::TShowForm m_showForm;
    TApplicationEvents m_applicationEvents;
    std::unique_ptr<TVnActionLinks> m_actionLinks;
};

// The one data module, made on first use; freed at the end of the program (and by tests).
TVnResourceDataModule& VnResourceDataModule();
bool VnResourceDataModuleExists();
void FreeVnResourceDataModule();

// Makes the data module, wires the shell's handlers and hands the group model its shell hooks.
void RegisterShell();
void UnregisterShell();
