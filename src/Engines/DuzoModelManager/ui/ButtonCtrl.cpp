/*
 * Puts a push button on a form page and links Qt's events with the engine behind the page.
 * Commands from the page arrive in Execute; dcInit has to come first, because it binds m_link, and
 * without an owner there the state updates and notifications do nothing. A click, Enter or dcClick
 * ends in Press, which runs the command through the bridge, tells the owner and may close a modal
 * dialog. Focus goes both ways: the page activates the button, and a button that Qt focused by
 * itself asks the owner for the focus. Navigation keys are queued rather than carried out on the
 * spot.
 */
#include "Engines/DuzoModelManager/ui/ButtonCtrl.h"

#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoCore/DuzoProtocol.h"
#include "Engines/DuzoModelManager/DuzoCommandQueues.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"
#include "platform/Exception.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// The navigation kind of a key on a push button; 0 for keys that do not navigate.
int PushButtonNavigation(int key, bool shift)
{
    // Shift turns the arrow codes 3 to 6 into 9 to 12. Paging, Home, End and Backspace count only
    // without Shift. Qt usually reports Shift+Tab as Key_Backtab, so both forms give 8.
    switch (key) {
    case Qt::Key_Backspace: return shift ? 0 : 2;
    case Qt::Key_Tab: return shift ? 8 : 7;
    case Qt::Key_Backtab: return 8;
    case Qt::Key_PageUp: return shift ? 0 : 13;
    case Qt::Key_PageDown: return shift ? 0 : 14;
    case Qt::Key_End: return shift ? 0 : 16;
    case Qt::Key_Home: return shift ? 0 : 15;
    case Qt::Key_Left: return shift ? 11 : 5;
    case Qt::Key_Up: return shift ? 9 : 3;
    case Qt::Key_Right: return shift ? 12 : 6;
    case Qt::Key_Down: return shift ? 10 : 4;
    default: return 0;
    }
}

} // namespace

const vn::ClassInfo& TButtonCtrl::StaticClassInfo()
{
    static const vn::ClassInfo info = [] {
        using T = TButtonCtrl;
        using vn::MakeProperty;
        using vn::PropKind;
        // There is no parent class info, since the button derives from QAbstractButton and not
        // from TPageControl; position, hint and help properties are therefore listed here in full.
        vn::ClassInfo c("TButtonCtrl", nullptr, vn::MakeFactory<T>());
        c.Add(MakeProperty("Left", PropKind::Integer, &T::Left, &T::SetLeft));
        c.Add(MakeProperty("Top", PropKind::Integer, &T::Top, &T::SetTop));
        c.Add(MakeProperty("Width", PropKind::Integer, &T::Width, &T::SetWidth));
        c.Add(MakeProperty("Height", PropKind::Integer, &T::Height, &T::SetHeight));
        c.Add(MakeProperty("Cursor", PropKind::Integer, &T::Cursor, &T::SetCursor)).WithDefault(0);
        c.Add(MakeProperty("Hint", PropKind::String, &T::Hint, &T::SetHint));
        c.Add(MakeProperty("HelpType", PropKind::Enumeration, &T::HelpType, &T::SetHelpType))
            .WithNames({"htKeyword", "htContext"})
            .WithDefault(1);
        c.Add(MakeProperty("HelpKeyword", PropKind::String, &T::HelpKeyword, &T::SetHelpKeyword));
        c.Add(MakeProperty("HelpContext", PropKind::Integer, &T::HelpContext, &T::SetHelpContext)).WithDefault(0);
        c.Add(MakeProperty("AlignWithMargins", PropKind::Boolean, &T::AlignWithMargins, &T::SetAlignWithMargins))
            .WithDefault(0);
        c.Add(vn::MakeObjectProperty("Margins", &T::Margins, TControlMargins::StaticClassInfo()));
        c.Add(MakeProperty("AssociateIdent", PropKind::String, &T::AssociateIdent, &T::SetAssociateIdent));
        c.Add(MakeProperty("Command", PropKind::Int64, &T::Command, &T::SetCommand));
        c.Add(MakeProperty("CommandParam", PropKind::String, &T::CommandParam, &T::SetCommandParam));
        c.Add(MakeProperty("Cancel", PropKind::Boolean, &T::Cancel, &T::SetCancel));
        c.Add(MakeProperty("EnterOrder", PropKind::Int64, &T::EnterOrder, &T::SetEnterOrder));
        c.Add(MakeProperty("FieldName", PropKind::String, &T::FieldName, &T::SetFieldName));
        c.Add(MakeProperty("Kind", PropKind::Enumeration, &T::Kind, &T::SetKind))
            .WithNames({"bkApplication", "bkStandard", "bkWindows"})
            .WithDefault(bkWindows);
        c.Add(MakeProperty("LongIdent", PropKind::String, &T::LongIdent, &T::SetLongIdent));
        c.Add(MakeProperty("ParentFont", PropKind::Boolean, &T::ParentFont, &T::SetParentFont)).WithDefault(0);
        c.Add(MakeProperty("ParentShowHint", PropKind::Boolean, &T::ParentShowHint, &T::SetParentShowHint))
            .WithDefault(0);
        c.Add(MakeProperty("Tag", PropKind::Integer, &T::Tag, &T::SetTag)).WithDefault(ckPushButton);
        c.Add(MakeProperty("Template", PropKind::String, &T::Template, &T::SetTemplate));
        c.Add(MakeProperty("TextStyle", PropKind::Enumeration, &T::TextStyle, &T::SetTextStyle))
            .WithNames(TextStyleNames())
            .WithDefault(tsNormal);
        c.Add(MakeProperty("AssociateAddress", PropKind::Integer, &T::AssociateAddress, &T::SetAssociateAddress))
            .WithDefault(0);
        c.Add(MakeProperty("ValueAddress", PropKind::Integer, &T::ValueAddress, &T::SetValueAddress)).WithDefault(0);
        c.Add(MakeProperty("EnabledAddress", PropKind::Integer, &T::EnabledAddress, &T::SetEnabledAddress)).WithDefault(0);
        c.Add(MakeProperty("VisibleAddress", PropKind::Integer, &T::VisibleAddress, &T::SetVisibleAddress)).WithDefault(0);
        c.Add(MakeProperty("Caption", PropKind::String, &T::Caption, &T::SetCaption));
        c.Add(MakeProperty("Default", PropKind::Boolean, &T::Default, &T::SetDefault)).WithDefault(0);
        c.Add(MakeProperty("Enabled", PropKind::Boolean, &T::Enabled, &T::SetEnabled)).WithDefault(1);
        c.Add(MakeProperty("ModalResult", PropKind::Integer, &T::ModalResult, &T::SetModalResult)).WithDefault(0);
        c.Add(MakeProperty("TabOrder", PropKind::Integer, &T::TabOrder, &T::SetTabOrder)).WithDefault(-1);
        c.Add(MakeProperty("TabStop", PropKind::Boolean, &T::TabStop, &T::SetTabStop)).WithDefault(1);
        c.Add(MakeProperty("Visible", PropKind::Boolean, &T::Visible, &T::SetVisible)).WithDefault(1);
        return c;
    }();
    return info;
}

TButtonCtrl::TButtonCtrl(QWidget* parent) : QAbstractButton(parent), m_margins(std::make_unique<TControlMargins>())
{
    resize(75, 22);
    setFocusPolicy(Qt::StrongFocus);
    SetTextStyle(tsNormal);
    connect(this, &QAbstractButton::clicked, this, &TButtonCtrl::Clicked);
    // Listens to the whole application, because the default look depends on focus moving between
    // other controls too. With this as context, Qt drops the connection when the button is
    // destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusChanged(now); });
}

TButtonCtrl::~TButtonCtrl()
{
    // Navigation requests are queued with a pointer to this button, so they have to go before it
    // does.
    RemoveControlCommands(this);
}

void TButtonCtrl::SetTextStyle(int v)
{
    m_textStyle = v;
    QFont buttonFont = font();
    ApplyTextStyle(buttonFont, m_fontColor, v);
    setFont(buttonFont);
}

void TButtonCtrl::SetDefault(bool v)
{
    // m_default is the published property; m_defaultLook starts equal to it and then follows the
    // focus in FocusChanged.
    m_default = v;
    m_defaultLook = v;
    update();
}

void TButtonCtrl::SetTabStop(bool v)
{
    m_tabStop = v;
    // Without a tab stop the button can still take the focus by a mouse click.
    setFocusPolicy(v ? Qt::StrongFocus : Qt::ClickFocus);
}

void TButtonCtrl::SetVisible(bool v)
{
    // The wish is kept even without a parent; calling setVisible(true) then would open the button
    // as a window of its own.
    m_visible = v;
    // Shown once it stands on a page.
    if (parentWidget())
        setVisible(v);
}

void TButtonCtrl::SetComponentName(const QString& name)
{
    // While loading, the first name given stays; afterwards each call renames the button.
    if (!m_loading || objectName().isEmpty())
        setObjectName(name);
}

vn::Reflectable* TButtonCtrl::AddStreamChild(std::unique_ptr<Reflectable> child)
{
    // The child must not be null, as its class name goes into the message; it is destroyed when
    // the exception leaves.
    throw vn::EReadError(QStringLiteral("TButtonCtrl cannot hold a %1").arg(child->ClassName()));
}

// ---- commands ----

int TButtonCtrl::Execute(quint8 command, TObject* param)
{
    // Redraw answers 1 when it used the notification and dcQueryEnabled 1 for an enabled button.
    // The other commands, unknown ones included, answer 0, so 0 does not mean failure.
    switch (command) {
    case dcRedraw: return Redraw(param);
    case dcSetFieldVisible:
    case dcSetFieldEnabled:
    case dcUpdateState2:
        UpdateState(m_link.Answer(m_enabledAddress, Enabled()), m_link.Answer(m_visibleAddress, m_visible));
        return 0;
    case dcSetIdentMode:
        // The cast is unchecked: dcSetIdentMode has to come with a TBooleanObject. On and off need
        // to come in pairs, because m_savedHint holds a single hint.
        if (static_cast<TBooleanObject*>(param)->Value) {
            m_savedHint = Hint();
            SetHint(IdentText(m_fieldName, m_valueAddress));
        } else {
            SetHint(m_savedHint);
        }
        return 0;
    case dcActivateControl: Activate(param); return 0;
    case dcDeactivateControl: m_active = false; return 0;
    case dcInit: Init(param); return 0;
    case dcClick: Press(); return 0;
    case dcQueryEnabled: return Enabled() ? 1 : 0;
    default: return 0;
    }
}

void TButtonCtrl::Init(TObject* param)
{
    // Null for another kind of parameter; a default button then keeps its default state.
    auto* init = dynamic_cast<TInitControlParam*>(param);
    // Has to come first: the address lookup, both answers and UpdateState below work through
    // m_link.
    m_link.Bind(param);
    m_associatedAddress = m_link.FormAddressFor(m_associateAddress);
    UpdateState(m_link.Answer(m_enabledAddress, Enabled()), m_link.Answer(m_visibleAddress, m_visible));
    setCursor(Qt::ArrowCursor);
    if (m_default) {
        // Only the plain page look shows default buttons; they show no accelerator.
        if (init && init->ControlStyle != 0)
            SetDefault(false);
        else
            setText(text().remove(u'&'));
    }
    // Comes after the caption was stripped of its accelerator, so a text from the engine replaces
    // that caption. An empty text or another value type leaves it alone.
    if (m_link.IsEngine()) {
        const IControlDataHandlePtr handle = m_link.Handle(m_valueAddress);
        const auto reply = handle && handle->GetAddress() ? QueryDuzoValue(*handle->GetAddress()) : nullptr;
        if (reply && reply->Params().Item(0).GetValueType() == vn::duzo::vtString &&
            !reply->Params().Item(0).Value.Text.isEmpty())
            setText(reply->Params().Item(0).Value.Text);
    }
    // The filter brings Enter and Escape to DialogKey while another control has the focus. A
    // button without a parent is its own window and needs none. On a repeated Init, Qt moves the
    // filter to the front and does not add a second one.
    if (QWidget* top = window(); top && top != this)
        top->installEventFilter(this);
}

void TButtonCtrl::UpdateState(bool enabled, bool visible)
{
    // Without an owner the new state is not even kept; both flags stay as they were.
    if (!m_link.Owner)
        return;
    TSetNavigateInfoParam info;
    SetNavigateBounds(info, this, geometry());
    info.FieldNo = quint16(GetFieldNo());
    info.TabStop = m_tabStop;
    info.EnterOrder = quint16(m_enterOrder);
    // The page knows one flag only, so a hidden button counts as disabled for navigation.
    info.Disabled = !(enabled && visible);
    info.IsDefault = m_default ? 1 : 0;
    // The kind gives the base and m_command is added to it; the sum is cut to 16 bits.
    info.CommandNo = quint16(ButtonCommandNumber(m_kind, 0) + m_command);
    info.Control = this;
    info.ParentFieldNo = EnclosingPanelFieldNo(this);
    m_link.SendNavigateInfo(info);
    // A focused button the engine disables hands the focus on to the right first.
    if (Enabled() && !enabled && hasFocus())
        RequestNavigation(6);
    // Must follow the focus test above: Qt takes the focus from a widget that is disabled, and
    // hasFocus() would then be false. The 6 used there is the code of the right arrow key.
    SetEnabled(enabled);
    SetVisible(visible);
}

void TButtonCtrl::Activate(TObject* param)
{
    // setFocus can call focusInEvent at once, while m_active is still false; this flag keeps that
    // handler from asking the owner for a focus it is just giving.
    m_activating = true;
    setFocus(Qt::OtherFocusReason);
    if (m_link.Bridge)
        m_link.Bridge->SetCurrentField(m_link.Handle(m_valueAddress).get(), GetFieldNo());
    m_active = true;
    if (auto* activate = dynamic_cast<TActivateControlParam*>(param))
        activate->Control = this;
    m_activating = false;
}

int TButtonCtrl::Redraw(TObject* param)
{
    int fieldNo = 0;
    const TBinParamObj* value = nullptr;
    // value is set only when this succeeds, so it must not be used before.
    if (!ReadNotification(param, fieldNo, value))
        return 0;
    // The addresses are tried in the order visible, enabled, value, and the first match ends the
    // search. Each state change passes the other flag on unchanged.
    if (fieldNo == m_visibleAddress) {
        UpdateState(Enabled(), IsTrueValue(*value));
        return 1;
    }
    if (fieldNo == m_enabledAddress) {
        UpdateState(IsTrueValue(*value), m_visible);
        return 1;
    }
    // A value of another type is not used and gives 0.
    if (fieldNo == m_valueAddress && value->GetValueType() == vn::duzo::vtString) {
        setText(value->Value.Text);
        return 1;
    }
    return 0;
}

void TButtonCtrl::Press()
{
    // A command may run an event loop of its own, for example for a modal page, and a second click
    // could arrive during it; that click is dropped.
    if (m_pressing)
        return;
    m_pressing = true;
    // The bridge may go while the command runs (a modal page closes); hold it for the press.
    const IDuzoViewBridgePtr bridge = m_link.Bridge;
    // Stays true without a bridge, so a button with a modal result can still close its dialog.
    bool ok = true;
    try {
        if (bridge)
            ok = bridge->HandleCommand(CommandNo(), m_commandParam, m_associatedAddress);
    } catch (...) {
        // Left set, the flag would make the button ignore every later press.
        m_pressing = false;
        throw;
    }
    // The owner hears of the command before the dialog is closed below. Buttons without a modal
    // result skip both steps.
    if (m_modalResult != 0 && m_link.Owner && ok) {
        TIntegerObject command(int(ButtonCommandNumber(m_kind, 0) + m_command));
        m_link.Owner->Notify(ocButtonCommand, &command);
    }
    // A command that failed keeps the modal page open.
    if (m_modalResult != 0 && ok)
        if (auto* dialog = qobject_cast<QDialog*>(window()); dialog && dialog != static_cast<QWidget*>(this))
            dialog->done(m_modalResult);
    m_pressing = false;
}

void TButtonCtrl::Clicked()
{
    // The focus is requested before the command runs, and the command runs whatever comes of the
    // request.
    if (!m_active && m_link.Owner) {
        m_link.AskForFocus(this, GetFieldNo());
    }
    Press();
}

void TButtonCtrl::RequestNavigation(int kind)
{
    // Queued, so the key or state handler that asked for it can finish before the focus moves.
    QueueFieldNavigation(this, false, m_link.Owner, GetFieldNo(), kind);
}

// ---- keys and focus ----

void TButtonCtrl::keyPressEvent(QKeyEvent* event)
{
    // Combinations with Alt or Ctrl skip both the press and the navigation and go straight to Qt.
    if (!(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
        const int key = event->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The focused push button is clicked, not the page's default button.
            Press();
            // An event not accepted would travel up to the window, where the filter could press
            // the default button as well.
            event->accept();
            return;
        }
        if (const int kind = PushButtonNavigation(key, event->modifiers() & Qt::ShiftModifier))
            RequestNavigation(kind);
    }
    // Reached by navigation keys too; Space keeps its usual effect on a Qt button.
    QAbstractButton::keyPressEvent(event);
}

bool TButtonCtrl::DialogKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad modifier is not in this mask, so Enter on the number pad works as well.
    if (modifiers & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier))
        return false;
    // Tests the look and not the property: while another push button has the focus, the default
    // button does not answer Enter.
    const bool enter = (key == Qt::Key_Return || key == Qt::Key_Enter) && m_defaultLook;
    const bool escape = key == Qt::Key_Escape && m_cancel;
    if (!(enter || escape) || !isEnabled() || !isVisible())
        return false;
    // Goes through Clicked, so unlike Enter on the focused button it also asks the owner for the
    // focus.
    click();
    return true;
}

bool TButtonCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // Keys the focused control left reach the window: Enter and Escape are the dialog keys.
    if (event->type() == QEvent::KeyPress && watched == window()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (DialogKey(key->key(), key->modifiers()))
            return true;
    }
    return QAbstractButton::eventFilter(watched, event);
}

void TButtonCtrl::FocusChanged(QWidget* now)
{
    const bool wasDefault = m_defaultLook;
    // A focused push button takes the default look, even when it is not the default one, and the
    // others lose it. When the focus goes to another kind of control, or to none, each button
    // returns to its own property.
    m_defaultLook = qobject_cast<TButtonCtrl*>(now) ? now == this : m_default;
    if (wasDefault != m_defaultLook)
        update();
}

void TButtonCtrl::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    // Reached when Qt moved the focus by mouse or Tab; during Activate, or once active, the owner
    // already knows.
    if (!m_active && !m_activating && m_link.Owner) {
        m_link.AskForFocus(this, GetFieldNo());
    }
}

void TButtonCtrl::focusOutEvent(QFocusEvent* event)
{
    if (m_visible && m_link.Owner) {
        // Names the widget that now has the focus, which is null when the focus left the
        // application.
        TFocusWindowObject window(QApplication::focusWidget());
        m_link.Owner->Notify(ocFocusMovedTo, &window);
    }
    QAbstractButton::focusOutEvent(event);
}

bool TButtonCtrl::event(QEvent* event)
{
    // Runs for every event of a visible button that has an owner, paint and mouse moves included,
    // so it has to stay cheap. The owner is told before Qt handles the event, under Qt's own event
    // number.
    if (m_visible && m_link.Owner) {
        TNotifyMessageParam message;
        message.Msg = quint32(event->type());
        NotifyOwnerMessage(m_link.Owner, message);
    }
    return QAbstractButton::event(event);
}

// ---- painting ----

void TButtonCtrl::paintEvent(QPaintEvent*)
{
    // Drawn off screen and copied in one step, so the button never flickers.
    QPixmap buffer(size());
    // A new pixmap has undefined content; the transparent fill lets the page show through where
    // the style paints nothing.
    buffer.fill(Qt::transparent);
    {
        // The inner block ends this painter before the pixmap is copied to the widget.
        QPainter painter(&buffer);
        painter.setFont(font());
        painter.setPen(ToQColor(m_fontColor));
        // Only the first matching state counts, in the order disabled, pressed, under the mouse,
        // default; focus is added to it. A focused button under the mouse gives 4 + 8 = 12, even
        // if it is the default one.
        int flags = 0;
        if (!isEnabled())
            flags = 1;
        else if (isDown())
            flags = 2;
        else if (underMouse())
            flags = 4;
        else if (m_default)
            flags = 16;
        if (hasFocus())
            flags |= 8;
        TVifStylePainter().DrawButton(painter, rect(), text(), flags);
    }
    QPainter(this).drawPixmap(0, 0, buffer);
}

void TButtonCtrl::PaintInto(QPainter& painter, int mode)
{
    if (mode == TPageControl::pmWindow) {
        painter.save();
        // Passing only DrawChildren leaves out the widget's window background, so what the page
        // has already painted stays visible around the button.
        render(&painter, painter.transform().map(QPoint(0, 0)), QRegion(), QWidget::DrawChildren);
        painter.restore();
        return;
    }
    // All other modes, printing included, get an outline with the field name.
    PaintControlOutline(painter, rect(), m_fieldName, font(), ToQColor(PageColors().TextColor), Qt::DashDotLine);
}

#include "moc_ButtonCtrl.cpp"
