/*
 * Turns the Qt events of a document view into message records and routes them to the group it
 * shows. A key press becomes a key record and then a character record, which pass through WndProc
 * and HandleMessage to HandleCommand and on to the group; a record whose Msg comes back as 0
 * counts as handled. SetGroup keeps the observer registration in step with m_group, and closing,
 * releasing or destroying the monitor ends it. The docked state decides the window flags and who
 * gets Tab.
 */
#include "framework/ui/ProtoMonitor.h"

#include "framework/ProtoRoot.h"
#include "framework/ProtoWindowManager.h"
#include "System/Base/ui/UIHelpMethods.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

namespace {

// The key data of a key record: repeat count 1, the scan code, and the previous-state bit for an
// auto-repeated key.
std::intptr_t KeyData(const QKeyEvent& event)
{
    // Scan code 0x1E held down gives 0x401E0001: the count 1, 0x1E shifted by 16, and bit 30. Alt
    // adds bit 29.
    std::intptr_t data = 1 | std::intptr_t((event.nativeScanCode() & 0xFF) << 16);
    if (event.modifiers() & Qt::AltModifier)
        data |= std::intptr_t(1) << 29;
    if (event.isAutoRepeat())
        data |= std::intptr_t(1) << 30;
    return data;
}

} // namespace

TProtoMonitor::TProtoMonitor(QWidget* owner) : QWidget(owner, Qt::Window)
{
    // An accepted close deletes the monitor, so it must be created with new, and a plain pointer
    // to it is stale afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    OnActivate = [this] { UpdateInfoDocument(); };
}

TProtoMonitor::TProtoMonitor(QWidget* owner, TProtoMonitor* parentMonitor, const QString& monitorName, QWidget* host)
    : TProtoMonitor(owner)
{
    DockInto(host);
    m_parentMonitor = parentMonitor;
    m_monitorName = monitorName;
}

TProtoMonitor::TProtoMonitor(QWidget* owner, const QString& monitorName) : TProtoMonitor(owner)
{
    m_monitorName = monitorName;
    m_standAlone = true;
}

TProtoMonitor::~TProtoMonitor()
{
    // Set first, so that a record arriving during teardown stops in HandleMessage.
    m_destroying = true;
    if (m_group)
        m_group->RemoveObserver(this);
}

void TProtoMonitor::HandleCommand(TMessage& message)
{
    if (m_group)
        m_group->HandleCommand(message);
}

void TProtoMonitor::UpdateInfoDocument()
{
}

void TProtoMonitor::Notify(TProtoGroup*, int, std::intptr_t)
{
}

QString TProtoMonitor::GetDescription()
{
    return QString();
}

bool TProtoMonitor::WantsEnterKey(QWidget* control)
{
    if (qobject_cast<QPlainTextEdit*>(control) || qobject_cast<QTextEdit*>(control) ||
        qobject_cast<QAbstractButton*>(control) || qobject_cast<QTabBar*>(control) ||
        qobject_cast<QTabWidget*>(control))
        return true;
    // With its list closed, a combo box gives Enter up and the focus moves on; with the list open,
    // Enter picks an entry.
    auto* combo = qobject_cast<QComboBox*>(control);
    return combo && combo->view()->isVisible();
}

void TProtoMonitor::Replace(TProtoGroup*, std::intptr_t)
{
    throw Exception(QStringLiteral("Replace not implemented in ") + ClassNameOf(typeid(*this)));
}

int TProtoMonitor::Exec(QWidget*)
{
    throw Exception(QStringLiteral("Exec not implemented in ") + ClassNameOf(typeid(*this)));
}

void TProtoMonitor::ExecDone(int, bool)
{
}

bool TProtoMonitor::IsMonitorOf(TProtoGroup* group)
{
    return group && group == m_group;
}

int TProtoMonitor::MonitorClass()
{
    throw Exception(QStringLiteral("MonitorClass not implemented in ") + ClassNameOf(typeid(*this)));
}

bool TProtoMonitor::WantsDialogKeys()
{
    return !m_enterSwitch;
}

void TProtoMonitor::DockInto(QWidget* host)
{
    hide();
    m_host = host;
    m_docked = true;
    TUIHelpMethods::AlignClient(this, host);
    // Leaves the view hidden whatever AlignClient did to it; showing it is up to the caller.
    hide();
}

void TProtoMonitor::ApplyWindowFlags()
{
    // setWindowFlags hides a widget, so visibility is read before and restored after.
    const bool visible = isVisible();
    if (m_docked)
        setWindowFlags(Qt::Widget);
    else
        setWindowFlags(m_borderMode == 2 ? Qt::Dialog : Qt::Window);
    if (visible)
        show();
}

void TProtoMonitor::SetBorderMode(std::uint8_t mode)
{
    if (mode == m_borderMode)
        return;
    m_borderMode = mode;
    ApplyWindowFlags();
}

void TProtoMonitor::SetGroup(TProtoGroup* group)
{
    // Leaves the old group before joining the new one, so the monitor observes at most one;
    // nullptr just leaves.
    if (m_group)
        m_group->RemoveObserver(this);
    m_group = group;
    // typeid gives the class being constructed while a constructor runs, so the full view class
    // name is registered only when this is called later.
    if (m_group)
        m_group->AddObserver(this, ClassNameOf(typeid(*this)));
}

int TProtoMonitor::RootId() const
{
    return m_group ? GroupRootId(m_group) : -1;
}

TProtoMonitor* TProtoMonitor::TopMonitor()
{
    // The parent link is a QPointer: a deleted parent reads as null and the walk ends below it.
    TProtoMonitor* monitor = this;
    while (monitor->m_parentMonitor)
        monitor = monitor->m_parentMonitor;
    return monitor;
}

bool TProtoMonitor::MatchesTarget(const TRequestRecord& record, std::uint8_t kind) const
{
    // A monitor without a group has root id -1 and so matches just the records sent to -1.
    return record.Kind == kind && (record.RootId == -1 || record.RootId == RootId());
}

void TProtoMonitor::PostShellRequest(const QString& text)
{
    TRequestRecord record;
    record.Kind = kRequestKindText;
    record.RootId = -1;
    // Points at the caller's text from a record on this stack; both are valid only during the
    // call, so the receiver must copy what it keeps.
    record.Text = &text;
    if (TProtoWindowManager* wm = TProtoWindowManager::Instance())
        wm->SendToMainWindow(wm, kPlatformRequestMessage, reinterpret_cast<std::intptr_t>(&record), kRequestShellText);
}

void TProtoMonitor::HandleMessage(TMessage& message)
{
    TProtoWindowManager* wm = TProtoWindowManager::Instance();
    // The manager sees an accelerator first. The same record then goes on to HandleCommand unless
    // the manager has changed its Msg.
    if (wm && message.Msg == kWmCommand && CommandSource(message) == kCommandSourceAccelerator)
        wm->HandleAccelerator(message);
    if (m_destroying)
        return;
    if (message.Msg == kWmKeyDown || message.Msg == kWmChar || message.Msg == kWmCommand)
        HandleCommand(message);
}

void TProtoMonitor::WndProc(TMessage& message)
{
    HandleMessage(message);
    // A group that goes away says so before it is torn down (request 5217 naming itself); a
    // monitor still showing it lets go, so it never touches the freed group.
    if (message.Msg == kPlatformRequestMessage && (message.WParam & 0xFFFF) == kRequestGroupChanged &&
        message.LParam) {
        const auto& record = *reinterpret_cast<const TRequestRecord*>(message.LParam);
        if (record.Kind == kRequestKindGroup && record.Group && record.Group == m_group)
            SetGroup(nullptr);
    }
}

void TProtoMonitor::Detach()
{
    m_closed = true;
    SetGroup(nullptr);
}

void TProtoMonitor::Release()
{
    Detach();
    hide();
    // Deferred because the release may come from a handler further up this monitor's own call
    // stack.
    deleteLater();
}

bool TProtoMonitor::HandleEnterAsTab(QKeyEvent* event)
{
    if (!m_enterSwitch || (event->modifiers() & Qt::AltModifier) ||
        (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter))
        return false;
    // Null when nothing has the focus; the casts in WantsEnterKey then fail and Enter still moves
    // on.
    QWidget* control = window()->focusWidget();
    if ((event->modifiers() & Qt::ControlModifier) || WantsEnterKey(control))
        return false;
    // Calls the base directly, so a view that overrides WantsDialogKeys cannot block the move.
    QWidget::focusNextPrevChild(true);
    return true;
}

void TProtoMonitor::keyPressEvent(QKeyEvent* event)
{
    if (HandleEnterAsTab(event)) {
        event->accept();
        return;
    }
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    TMessage down{kWmKeyDown, std::uintptr_t(VirtualKeyFromQtKey(event->key(), keypad)), KeyData(*event), 0};
    WndProc(down);
    if (down.Msg == 0) {
        event->accept();
        return;
    }
    const QString text = event->text();
    // Reached when the key record was not handled. Just the first UTF-16 unit of the text is sent.
    if (!text.isEmpty()) {
        TMessage character{kWmChar, std::uintptr_t(text.at(0).unicode()), KeyData(*event), 0};
        WndProc(character);
        if (character.Msg == 0) {
            event->accept();
            return;
        }
    }
    // Docked, Tab belongs to the view even when nothing handled it: the main window around it
    // must not move the focus with it.
    if (m_docked && WantsDialogKeys() && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TProtoMonitor::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // The group is left at once, as the deletion asked for by WA_DeleteOnClose comes later.
    if (event->isAccepted())
        Detach();
}

void TProtoMonitor::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // Qt sends the same event for gaining and losing activation; the window state tells which it
    // was.
    const auto& handler = isActiveWindow() ? OnActivate : OnDeactivate;
    if (handler)
        handler();
}

bool TProtoMonitor::focusNextPrevChild(bool next)
{
    // Docked, the view keeps Tab for itself: the key reaches its window procedure instead of
    // moving the focus.
    if (m_docked && WantsDialogKeys())
        return false;
    return QWidget::focusNextPrevChild(next);
}

#include "moc_ProtoMonitor.cpp"
