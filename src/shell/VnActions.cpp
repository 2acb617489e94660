#include "shell/VnActions.h"

#include <QMenu>

#include <QSignalBlocker>

#include "System/Base/ui/MRUFileList.h"

TVnAction::TVnAction(const QString& name, QObject* owner) : QAction(owner)
{
    setObjectName(name);
    // Menus and keys trigger the action; it runs through Execute so the Update comes first.
    connect(this, &QAction::triggered, this, [this] { Execute(); });
    setEnabled(false);
}

int TVnAction::Tag() const
{
    return ActionTag(this);
}

void TVnAction::SetTag(int tag)
{
    SetActionTag(this, tag);
}

void TVnAction::SetImageIndex(int index)
{
    m_imageIndex = index;
}

void TVnAction::SetHint(const QString& hint)
{
    setStatusTip(hint);
    setToolTip(hint.isEmpty() ? text().remove(u'&') : hint);
}

void TVnAction::SetOnExecute(THandler handler)
{
    // An action disabled only for want of a handler takes its stored state (enabled) back; an
    // Update handler that sets only other states (the recent files' visibility) relies on it.
    if (!m_onExecute && handler)
        setEnabled(true);
    m_onExecute = std::move(handler);
    Update();
}

void TVnAction::SetOnUpdate(THandler handler)
{
    m_onUpdate = std::move(handler);
    Update();
}

void TVnAction::Update()
{
    if (m_onUpdate)
        m_onUpdate(*this);
    // A submenu command has no Execute handler: its items do the work.
    if (!m_onExecute && !menu<QMenu*>())
        setEnabled(false);
    else if (!m_onUpdate)
        setEnabled(true);
}

void TVnAction::ApplyState(bool enabled, bool visible)
{
    m_appliedEnabled = enabled ? 1 : 0;
    setEnabled(enabled);
    setVisible(visible);
}

bool TVnAction::UpdatedEnabled()
{
    m_appliedEnabled = -1;
    Update();
    if (isVisible())
        return isEnabled();
    if (m_appliedEnabled >= 0)
        return m_appliedEnabled == 1 && m_onExecute;
    // Qt disables whatever it hides; a command hidden from the menus still runs when queued or
    // asked for by name, as its own Update handler decides.
    const QSignalBlocker quiet(this);
    setVisible(true);
    Update();
    const bool enabled = isEnabled();
    setVisible(false);
    return enabled;
}

bool TVnAction::Execute()
{
    if (!UpdatedEnabled() || !m_onExecute)
        return false;
    // The handler may free the action (a queued form action); it works on a copy.
    const THandler handler = m_onExecute;
    handler(*this);
    return true;
}

void TTkFormAction::AssignTo(TVnAction& destination) const
{
    if (auto* form = qobject_cast<TTkFormAction*>(&destination)) {
        form->m_formId = m_formId;
        form->m_instance = m_instance;
        form->m_module = m_module;
        form->m_page = m_page;
        form->m_parentMultiple = m_parentMultiple;
        form->OnShowForm = OnShowForm;
    }
    destination.setText(text());
    destination.SetHint(Hint());
    destination.SetImageIndex(ImageIndex());
    destination.setIcon(icon());
    destination.setShortcuts(shortcuts());
    destination.setCheckable(isCheckable());
    destination.setChecked(isChecked());
    destination.setVisible(isVisible());
    destination.SetTag(Tag());
    destination.SetCategory(Category());
    destination.SetOnUpdate(OnUpdate());
    destination.SetOnExecute(OnExecute());
    destination.setEnabled(isEnabled() && OnExecute());
}

void TTkFormAction::ShowForm(int instance)
{
    if (OnShowForm)
        OnShowForm(*this, instance);
}

#include "moc_VnActions.cpp"
