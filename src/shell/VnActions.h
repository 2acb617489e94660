#pragma once

#include <QAction>
#include <QString>
#include <functional>

// One command of the program. Menus, tool bars and tabs only point at it; its caption, hint,
// image, shortcut and states live here. Execute and Update handlers are plain functions that tell
// the actions sharing them apart by the sender. As in the class library, an action without an
// Execute handler stays disabled, unless it opens a submenu whose items do the work.
class TVnAction : public QAction
{
    Q_OBJECT
public:
    using THandler = std::function<void(TVnAction& sender)>;

    TVnAction(const QString& name, QObject* owner);

    QString Name() const { return objectName(); }
    const QString& Category() const { return m_category; }
    void SetCategory(const QString& category) { m_category = category; }
    // The action's Tag (the recent-file number, the workflow of a form action).
    int Tag() const;
    void SetTag(int tag);
    // The index into the program's image lists; -1 without an image.
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);
    // The hint shown in the status bar and as tool tip.
    QString Hint() const { return statusTip(); }
    void SetHint(const QString& hint);

    const THandler& OnExecute() const { return m_onExecute; }
    const THandler& OnUpdate() const { return m_onUpdate; }
    void SetOnExecute(THandler handler);
    void SetOnUpdate(THandler handler);

    // Runs the Update handler; without an Execute handler the action is disabled afterwards.
    void Update();
    // Update, then the Execute handler when the action is enabled; true when it ran.
    bool Execute();
    // Update, then whether the Update handler enabled the action, also while it is hidden.
    bool UpdatedEnabled();
    // What an Update handler decides: Qt disables whatever it hides, so the enabled state is also
    // kept for a command hidden from the menus that still runs when asked for by name.
    void ApplyState(bool enabled, bool visible);

private:
    // The last state given by ApplyState: -1 none, else whether it was enabled.
    int m_appliedEnabled = -1;
    QString m_category;
    int m_imageIndex = -1;
    THandler m_onExecute;
    THandler m_onUpdate;
};

// An action with one further text, here the help topic it opens.
class TTkExtraStringAction : public TVnAction
{
    Q_OBJECT
public:
    using TVnAction::TVnAction;
    const QString& ExtraString() const { return m_extraString; }
    void SetExtraString(const QString& text) { m_extraString = text; }

private:
    QString m_extraString;
};

// An action that opens a form instance of the forms engine.
class TTkFormAction : public TVnAction
{
    Q_OBJECT
public:
    using TShowForm = std::function<void(TTkFormAction& sender, int instance)>;

    using TVnAction::TVnAction;

    const QString& FormID() const { return m_formId; }
    void SetFormID(const QString& id) { m_formId = id; }
    int Instance() const { return m_instance; }
    void SetInstance(int instance) { m_instance = instance; }
    QChar Module() const { return m_module; }
    void SetModule(QChar module) { m_module = module; }
    int Page() const { return m_page; }
    void SetPage(int page) { m_page = page; }
    int ParentMultiple() const { return m_parentMultiple; }
    void SetParentMultiple(int value) { m_parentMultiple = value; }
    TShowForm OnShowForm;

    // Copies the form fields and the show handler into another form action, then the action's own
    // properties (caption, hint, image, shortcuts, states, tag, category, handlers).
    void AssignTo(TVnAction& destination) const;
    // Fires OnShowForm with this action and the instance when it is set.
    void ShowForm(int instance);

private:
    QString m_formId;
    int m_instance = 0;
    QChar m_module;
    int m_page = 0;
    int m_parentMultiple = 0;
};
