/*
 * Implements two controls of a form page: a panel that carries other controls, and a spin button
 * that stands beside another one. Both are driven by the engine through Execute, where dcInit
 * binds the link that later commands, focus requests and notifications go through. The panel takes
 * ownership of the controls read into it, passes painting on to them and tells its owner when its
 * visibility address changes. The spin button turns keys into navigation commands and mouse
 * presses into focus requests; it does not change a value.
 */
#include "Engines/DuzoModelManager/ui/PanelCtrl.h"

#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoModelManager/DuzoCommandQueues.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"
#include "System/Base/SimpleObjects.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>


const vn::ClassInfo& TPanelCtrl::StaticClassInfo()
{
    static const vn::ClassInfo info = [] {
        using T = TPanelCtrl;
        using vn::MakeProperty;
        using vn::PropKind;
        // The parent description is that of TPageControl, not of the bevel the class derives from.
        // The shared properties and the bevel ones are therefore added by hand, which lets the tag
        // default be ckPanel.
        vn::ClassInfo c("TPanelCtrl", &TPageControl::StaticClassInfo(), vn::MakeFactory<T>());
        AddControlProperties(c, ckPanel, true);
        c.Add(MakeProperty("Enabled", PropKind::Boolean, &T::Enabled, &T::SetEnabled)).WithDefault(1);
        c.Add(MakeProperty("FieldName", PropKind::String, &T::FieldName, &T::SetFieldName));
        c.Add(MakeProperty("EnabledAddress", PropKind::Integer, &T::EnabledAddress, &T::SetEnabledAddress)).WithDefault(0);
        c.Add(MakeProperty("VisibleAddress", PropKind::Integer, &T::VisibleAddress, &T::SetVisibleAddress)).WithDefault(0);
        // The names stand in the order of TPanelAlign, from alNone = 0 to alCustom = 6; the two
        // lists have to stay in step.
        c.Add(MakeProperty("Align", PropKind::Enumeration, &T::Align, &T::SetAlign))
            .WithNames({"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"})
            .WithDefault(alNone);
        c.Add(MakeProperty("Caption", PropKind::String, &T::Caption, &T::SetCaption));
        c.Add(MakeProperty("TabOrder", PropKind::Integer, &T::TabOrder, &T::SetTabOrder)).WithDefault(-1);
        c.Add(MakeProperty("ParentFont", PropKind::Boolean, &T::ParentFont, &T::SetParentFont)).WithDefault(1);
        // A new panel is invisible; the stored default is the lowered bevel, so a stream without a
        // style gives an invisible panel.
        AddBevelProperties(c);
        c.Add(MakeProperty("TabStop", PropKind::Boolean, &T::TabStop, &T::SetTabStop)).WithDefault(1);
        c.Add(MakeProperty("LongIdent", PropKind::String, &T::LongIdent, &T::SetLongIdent));
        c.Add(MakeProperty("Template", PropKind::String, &T::Template, &T::SetTemplate));
        return c;
    }();
    return info;
}

// Runs after the bevel's constructor and so replaces the tag and style set there. Without
// setAcceptDrops, Qt would deliver no drag or drop events to the panel.
TPanelCtrl::TPanelCtrl(QWidget* parent) : TBevelCtrl(parent)
{
    SetTag(ckPanel);
    SetStyle(bvlInvisible);
    setAcceptDrops(true);
}

// The cast comes before anything is moved, so a child that is no widget still reaches the base
// class intact. For a widget, setParent makes the panel its Qt owner, and only then does release
// give up the unique_ptr; without the release it would be deleted on return.
vn::Reflectable* TPanelCtrl::AddStreamChild(std::unique_ptr<Reflectable> child)
{
    auto* widget = dynamic_cast<QWidget*>(child.get());
    if (!widget)
        return TBevelCtrl::AddStreamChild(std::move(child));
    widget->setParent(this);
    return child.release();
}

// Lists direct children only, skipping those that are not Reflectable; a nested panel reports its
// own children itself. The pointers stay owned by the panel.
std::vector<const vn::Reflectable*> TPanelCtrl::StreamChildren() const
{
    std::vector<const Reflectable*> out;
    for (QObject* child : children())
        if (auto* object = dynamic_cast<const Reflectable*>(child))
            out.push_back(object);
    return out;
}

void TPanelCtrl::Loaded()
{
    TBevelCtrl::Loaded();
    // Taken here because the stored position and size have been read by now. This copy, not the
    // live geometry, is what SetScale works on.
    m_loaded = geometry();
    // Controls read without a parent show only once they stand on the panel.
    for (QObject* child : children())
        if (auto* control = dynamic_cast<TPageControl*>(child))
            control->setVisible(control->Visible());
}

void TPanelCtrl::SetScale(int numerator, int denominator)
{
    // Scales only the remembered size; the position and the widget itself stay as they are. The
    // division drops the fraction, so repeated calls drift: 101 times 3/2 gives 151, and 151 times
    // 2/3 gives 100. A denominator of 0 or less leaves the size alone.
    if (denominator > 0)
        m_loaded.setSize(QSize(m_loaded.width() * numerator / denominator, m_loaded.height() * numerator / denominator));
}

// The addresses, caption, tab settings, loaded geometry and engine link of the target are left
// untouched, so the copy still needs its own dcInit.
void TPanelCtrl::Assign(const TPanelCtrl& source)
{
    TBevelCtrl::Assign(source);
    m_longIdent = source.m_longIdent;
    SetEnabled(source.Enabled());
    m_template = source.m_template;
    m_fieldName = source.m_fieldName;
    SetVisible(source.Visible());
    SetBevelColor(source.BevelColor());
    SetAlign(source.Align());
}

void TPanelCtrl::UpdateState()
{
    m_link.ApplyControlState(*this, this, m_enabledAddress, m_visibleAddress, false, 0);
}

// Returns 1 only if the notification concerns one of the panel's two addresses. With
// EnabledAddress 12 and VisibleAddress 15, field 12 refreshes the state, field 15 also asks for a
// new layout, and field 20 is ignored. Notifications before dcInit are dropped, as the link is not
// bound yet.
int TPanelCtrl::Redraw(TObject* param)
{
    int fieldNo = 0;
    const TBinParamObj* value = nullptr;
    if (!m_initialised || !ReadNotification(param, fieldNo, value))
        return 0;
    if (fieldNo != m_enabledAddress && fieldNo != m_visibleAddress)
        return 0;
    // Comes before the notification, so the owner lays out the page with the new visibility.
    UpdateState();
    if (fieldNo == m_visibleAddress && m_link.Owner)
        m_link.Owner->Notify(ocLayoutChanged, param);
    return 1;
}

int TPanelCtrl::Execute(quint8 command, TObject* param)
{
    switch (command) {
    case dcRedraw: return Redraw(param);
    case dcSetFieldVisible:
    case dcSetFieldEnabled: UpdateState(); return 0;
    case dcInit:
        // Bind has to come first, since UpdateState works through the link.
        m_link.Bind(param);
        m_initialised = true;
        UpdateState();
        return 0;
    case dcQueryEnabled: return Enabled() ? 1 : 0;
    default: return 0;
    }
}

// Draws the controls on the panel but not the bevel. Nested panels go through the same method, so
// the offsets add up: a control at 10 on a panel at 50 is painted at 60.
void TPanelCtrl::PaintInto(QPainter& painter, int mode)
{
    if (!Visible())
        return;
    // isVisibleTo asks whether the control would show if the panel did. A plain isVisible would be
    // false for every control while the page itself is not on the screen.
    for (QObject* child : children())
        if (auto* control = dynamic_cast<TPageControl*>(child); control && control->isVisibleTo(this))
            PaintControlAt(painter, *control, control->pos(), mode);
}

bool TPanelCtrl::event(QEvent* event)
{
    // The owner hears of the event before the panel handles it, and the event goes on to the base
    // class in either case.
    NotifyOwnerOfEvent(m_link.Owner, this, event);
    return TBevelCtrl::event(event);
}

void TPanelCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags that carry text are accepted; Qt sends no drop for a drag that was not accepted.
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void TPanelCtrl::dropEvent(QDropEvent* event)
{
    if (!m_link.Owner)
        return;
    // The text is added to the caption only if the owner answers the focus request with something
    // other than 0. The same request goes out again after the change, and that second answer is
    // not looked at.
    TAskForFocusParam ask(this, GetFieldNo());
    if (m_link.Owner->Notify(ocAskForFocus, &ask) == 0)
        return;
    m_caption += event->mimeData()->text();
    m_link.Owner->Notify(ocAskForFocus, &ask);
    event->acceptProposedAction();
}

// Descends only into panels. Other controls are not touched: Qt shows them with the cursor of
// their parent unless they have set their own, as the spin button does in dcInit. A null control
// is ignored.
void SetCursorDeep(QWidget* control, const QCursor& cursor)
{
    if (!control)
        return;
    control->setCursor(cursor);
    for (QObject* child : control->children())
        if (auto* panel = qobject_cast<TPanelCtrl*>(child))
            SetCursorDeep(panel, cursor);
}

// ---- spin button ----

const vn::ClassInfo& TSpinCtrl::StaticClassInfo()
{
    static const vn::ClassInfo info = [] {
        using T = TSpinCtrl;
        using vn::MakeProperty;
        using vn::PropKind;
        vn::ClassInfo c("TSpinCtrl", &TPageControl::StaticClassInfo(), vn::MakeFactory<T>());
        AddControlProperties(c, ckSpinButton, true);
        c.Add(MakeProperty("FieldName", PropKind::String, &T::FieldName, &T::SetFieldName));
        c.Add(MakeProperty("ValueAddress", PropKind::Integer, &T::ValueAddress, &T::SetValueAddress)).WithDefault(0);
        c.Add(vn::MakeComponentProperty("Associate", &T::Associate, &T::SetAssociate));
        c.Add(MakeProperty("AssociateIdent", PropKind::String, &T::AssociateIdent, &T::SetAssociateIdent));
        c.Add(MakeProperty("AlignButton", PropKind::Enumeration, &T::AlignButton, &T::SetAlignButton))
            .WithNames({"udLeft", "udRight"})
            .WithDefault(udRight);
        // Increment, Max and Min are texts, so their defaults are stated as a comparison of text:
        // "1" counts as the default, "1.0" does not. The literals have to match the initial values
        // of the members.
        c.Add(MakeProperty("Increment", PropKind::String, &T::Increment, &T::SetIncrement))
            .WithStored([](const vn::Reflectable& o) { return static_cast<const T&>(o).Increment() != u"1"; });
        c.Add(MakeProperty("Max", PropKind::String, &T::Max, &T::SetMax))
            .WithStored([](const vn::Reflectable& o) { return static_cast<const T&>(o).Max() != u"100"; });
        c.Add(MakeProperty("Min", PropKind::String, &T::Min, &T::SetMin))
            .WithStored([](const vn::Reflectable& o) { return static_cast<const T&>(o).Min() != u"0"; });
        c.Add(MakeProperty("Wrap", PropKind::Boolean, &T::Wrap, &T::SetWrap));
        c.Add(MakeProperty("EnterOrder", PropKind::Int64, &T::EnterOrder, &T::SetEnterOrder));
        c.Add(MakeProperty("TabStop", PropKind::Boolean, &T::TabStop, &T::SetTabStop)).WithDefault(0);
        c.Add(MakeProperty("ParentFont", PropKind::Boolean, &T::ParentFont, &T::SetParentFont)).WithDefault(0);
        c.Add(MakeProperty("ParentShowHint", PropKind::Boolean, &T::ParentShowHint, &T::SetParentShowHint))
            .WithDefault(0);
        return c;
    }();
    return info;
}

TSpinCtrl::TSpinCtrl(QWidget* parent) : TPageControl(parent)
{
    SetTag(ckSpinButton);
    resize(20, 22);
}

void TSpinCtrl::SetAssociate(TPageControl* control)
{
    // Drops the connection to the former control first. Otherwise its later destruction would
    // clear the pointer to the new one.
    QObject::disconnect(m_associateGone);
    m_associate = control;
    // A removed control is no longer the one the button stands beside.
    if (control)
        m_associateGone = connect(control, &QObject::destroyed, this, [this] { m_associate = nullptr; });
    PlaceBesideAssociate();
}

void TSpinCtrl::SetAlignButton(int v)
{
    m_alignButton = v;
    PlaceBesideAssociate();
}

void TSpinCtrl::PlaceBesideAssociate()
{
    // While a layout is being read, the button keeps its stored position, as the other control may
    // not have its geometry yet.
    if (!m_associate || IsLoading())
        return;
    const QRect beside = m_associate->geometry();
    // Beside a control at left 100, top 40 and 80 wide, a button 20 wide goes to 80, 40 with
    // udLeft and to 180, 40 with udRight. Left plus width is used because QRect::right() would be
    // one less. The button does not follow later moves of the control.
    move(m_alignButton == udLeft ? beside.left() - width() : beside.left() + beside.width(), beside.top());
}

void TSpinCtrl::Assign(const TSpinCtrl& source)
{
    // The bounds come first, so the placement done by SetAssociate has the last word on the
    // position. It uses the target's own AlignButton, which is not copied.
    CopyControlBounds(*this, source);
    SetAssociate(source.m_associate);
    m_enterOrder = source.m_enterOrder;
    m_increment = source.m_increment;
    m_max = source.m_max;
    m_min = source.m_min;
    m_wrap = source.m_wrap;
    SetVisible(source.Visible());
}

void TSpinCtrl::UpdateState()
{
    // The button has no address for either state and switches both on. On a disabled panel Qt
    // still keeps it disabled, so the last argument below is not always false.
    SetEnabled(true);
    SetVisible(true);
    m_link.SendControlInfo(this, this, m_tabStop, m_enterOrder, !(Enabled() && Visible()));
}

int TSpinCtrl::Execute(quint8 command, TObject* param)
{
    switch (command) {
    case dcSetFieldVisible:
    case dcSetFieldEnabled: UpdateState(); return 0;
    case dcActivateControl:
        // The tab stop is forced on while the button is active and put back by
        // dcDeactivateControl. The two commands have to alternate: a second activation in a row
        // would save the forced value.
        m_savedTabStop = m_tabStop;
        m_tabStop = true;
        m_active = true;
        // Clicks and Tab can give Qt focus only while the button is active. At other times a press
        // goes through AskForFocus, which leaves the decision to the owner.
        setFocusPolicy(Qt::StrongFocus);
        setFocus(Qt::OtherFocusReason);
        m_link.SetCurrentCell(m_valueAddress, GetFieldNo(), 0, -1);
        // The cast gives null for a null parameter or one of another type, and the activation then
        // simply reports no control.
        if (auto* activate = dynamic_cast<TActivateControlParam*>(param))
            activate->Control = this;
        update();
        return 0;
    case dcDeactivateControl:
        m_tabStop = m_savedTabStop;
        m_active = false;
        setFocusPolicy(Qt::NoFocus);
        update();
        return 0;
    case dcInit:
        m_link.Bind(param);
        // Needs the bound link, so it has to follow Bind.
        m_handle = m_link.Handle(m_valueAddress);
        UpdateState();
        setCursor(Qt::ArrowCursor);
        return 0;
    case dcQueryEnabled: return Enabled() ? 1 : 0;
    default: return 0;
    }
}

// Ctrl and Alt combinations give 0. Qt usually reports Shift+Tab as Key_Backtab, so that key is
// tested on its own ahead of the Shift table. Up and Down navigate only with Shift, while
// Shift+Home and Shift+End give 0.
int TSpinCtrl::NavigationKind(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
        return 0;
    if (key == Qt::Key_Backtab)
        return nkShiftTab;
    if (modifiers & Qt::ShiftModifier) {
        switch (key) {
        case Qt::Key_Tab: return nkShiftTab;
        case Qt::Key_Left: return nkScrollLeft;
        case Qt::Key_Up: return nkScrollUp;
        case Qt::Key_Right: return nkScrollRight;
        case Qt::Key_Down: return nkScrollDown;
        default: return 0;
        }
    }
    switch (key) {
    case Qt::Key_Tab: return nkTab;
    case Qt::Key_PageUp: return nkPageUp;
    case Qt::Key_PageDown: return nkPageDown;
    case Qt::Key_End: return nkEnd;
    case Qt::Key_Home: return nkHome;
    case Qt::Key_Left: return nkLeft;
    case Qt::Key_Right: return nkRight;
    default: return 0;
    }
}

// QWidget::event would use Tab to move the focus and not call keyPressEvent, so both tab keys are
// taken out before it.
bool TSpinCtrl::event(QEvent* event)
{
    // Tab and Shift+Tab are the page's navigation, not the widget focus chain.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return TPageControl::event(event);
}

void TSpinCtrl::keyPressEvent(QKeyEvent* event)
{
    const int kind = NavigationKind(event->key(), event->modifiers());
    if (kind == 0) {
        TPageControl::keyPressEvent(event);
        return;
    }
    // Ownership of the parameter passes to the queue. The field number is cut to 16 bits, so only
    // numbers up to 65535 arrive unchanged. Without an owner the key is swallowed, since it is not
    // passed to the base class.
    if (m_link.Owner)
        QueueOwnerCommand(m_link.Owner, ocNavigateField, std::make_unique<TNavigateParam>(quint16(GetFieldNo()), kind));
}

void TSpinCtrl::mousePressEvent(QMouseEvent* event)
{
    // Either arrow only brings the focus to the button.
    if (!m_active)
        m_link.AskForFocus(this, GetFieldNo());
    // Accepting keeps the press from going on to the parent, also when the button is active and
    // nothing is asked.
    event->accept();
}

void TSpinCtrl::PaintControl(QPainter& painter)
{
    DrawSpinButtons(painter, rect());
    // At the initial size of 20 by 22, the focus frame gets a rectangle of 15 by 17 at 2, 2, which
    // lies inside the button's edge.
    if (m_active)
        DrawDottedFrame(painter, rect().adjusted(2, 2, -3, -3));
}

void TSpinCtrl::PaintInto(QPainter& painter, int mode)
{
    // Mode 0 is none of the TPaintMode values and gives the look on the screen. Modes 1 to 4 draw
    // a dash-dot outline with the field name instead.
    if (mode == 0) {
        PaintControl(painter);
        return;
    }
    painter.save();
    QPen pen(Qt::black);
    pen.setStyle(Qt::DashDotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setFont(ScaledStyleFont(tsNormal, 100));
    // TextDontClip lets a name longer than the narrow button run past its edge instead of being
    // cut off.
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, m_fieldName);
    painter.restore();
}

#include "moc_PanelCtrl.cpp"
