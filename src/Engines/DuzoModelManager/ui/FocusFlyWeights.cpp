/*
 * Holds the keyboard focus on behalf of toggles and buttons and turns keys into actions on them.
 * Attach() binds the control and takes the focus through TakeFocusAt(); from then on keys flip the
 * toggle, press the button through mouse events sent to it, or ask the control for navigation.
 * Focus gained or lost is reported to the owner. m_attaching is set for the whole of Attach(): it
 * stops a nested Attach() and keeps focusInEvent() from asking the owner for a focus that is just
 * being given.
 */
#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/DuzoCommandQueues.h"
#include "Engines/DuzoModelManager/DuzoViewBridge.h"
#include "Engines/DuzoModelManager/ui/FlyWeights.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// The first letter in both cases, so "Ja" gives "Jj"; an empty text gives no keys.
QString CaseKeys(const QString& text)
{
    if (text.isEmpty())
        return {};
    return text.left(1).toUpper() + text.left(1).toLower();
}

} // namespace

// ---- focus carrier ----

TFocusFlyWeight::TFocusFlyWeight(QWidget* view, IControlOwner* owner, const char* name) : QWidget(view), m_owner(owner)
{
    setObjectName(QLatin1String(name));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(0, 0);
    hide();
}

void TFocusFlyWeight::Release()
{
    // Cleared first, so that a focus event caused by the steps below finds no control to ask for.
    ClearControl();
    hide();
    // Without a parent, show() would open the carrier as a window of its own, so it needs the page
    // as parent again before the next Attach().
    setParent(nullptr);
}

void TFocusFlyWeight::TakeFocusAt(const QWidget* control, const QString& hint)
{
    setGeometry(control->x(), control->y(), 0, 0);
    setToolTip(hint);
    raise();
    show();
    // Comes after show(), because a hidden widget does not get the focus at once. It can run
    // focusInEvent() directly, which is why the callers set m_attaching first.
    setFocus(Qt::OtherFocusReason);
}

void TFocusFlyWeight::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (isVisible() && HasControl() && !m_attaching && m_owner) {
        // The parameter lives on the stack, so the owner may use it only during Notify().
        TAskForFocusParam param(nullptr, FocusFieldNo());
        m_owner->Notify(ocAskForFocus, &param);
    }
}

void TFocusFlyWeight::focusOutEvent(QFocusEvent* event)
{
    if (isVisible() && m_owner) {
        // Qt has already moved the focus by now, so this is the new holder, or null when the focus
        // went to no widget of this application.
        TFocusWindowObject window(QApplication::focusWidget());
        m_owner->Notify(ocFocusMovedTo, &window);
    }
    QWidget::focusOutEvent(event);
}

bool TFocusFlyWeight::event(QEvent* event)
{
    return GuardedEvent([&] {
        if (isVisible()) {
            TNotifyMessageParam message;
            message.Msg = quint32(event->type());
            NotifyOwnerMessage(m_owner, message);
        }
        // Tab and Backtab are navigation here, not the widget's focus chain.
        if (event->type() == QEvent::KeyPress) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            // Keys that a handler leaves to QWidget::keyPressEvent() are marked ignored there, and
            // Qt still offers those to the parent.
            return true;
        }
        return QWidget::event(event);
    });
}

// ---- toggle ----

void TToggleFlyWeight::SetFieldNo(int fieldNo)
{
    // Stored before the request, so an owner that reads FieldNo() while answering gets the new
    // number.
    m_fieldNo = fieldNo;
    TAskForFocusParam param(nullptr, fieldNo);
    if (m_owner)
        m_owner->Notify(ocAskForFocus, &param);
}

void TToggleFlyWeight::Attach(IFlyWeightToggle* toggle)
{
    if (m_attaching)
        return;
    m_attaching = true;
    if (m_control) {
        const QWidget* previous = m_control->ToggleWidget();
        setGeometry(previous->x(), previous->y(), 0, 0);
    }
    // Bound before SetFieldNo(), whose call to the owner may look at Control().
    m_control = toggle;
    SetFieldNo(toggle->FieldNo());
    m_checked = toggle->Checked();
    QWidget* widget = toggle->ToggleWidget();
    m_savedBounds = widget->geometry();
    // Only these two kinds can be set by letter: with the texts "Ja" and "Nei" the keys are J and
    // N in either case. The other kinds react to Space and X alone.
    const bool textKeys = toggle->ToggleKind() == tkCustomText || toggle->ToggleKind() == tkYesNo;
    m_trueKeys = textKeys ? CaseKeys(toggle->TrueText()) : QString();
    m_falseKeys = textKeys ? CaseKeys(toggle->FalseText()) : QString();
    TakeFocusAt(widget, toggle->Hint());
    m_attaching = false;
}

// A read-only toggle stays as it is and nothing is reported. During SetChecked() the carrier's own
// Checked() already gives the new state after a key, but still the old one after a click.
void TToggleFlyWeight::Flip(bool byKey)
{
    if (!m_control || m_control->ReadOnly())
        return;
    const bool checked = !m_control->Checked();
    if (byKey)
        m_checked = checked;
    m_control->SetChecked(checked);
    if (!byKey)
        m_checked = checked;
    // Reported after SetChecked(), so that the bridge finds the new value in the toggle.
    if (IDuzoViewBridge* bridge = m_control->Bridge())
        bridge->FieldChanged(m_control->FieldNo());
    // The calls above may have moved a column's widget, so the carrier goes back to its corner.
    if (m_control->GetInColumn()) {
        const QWidget* widget = m_control->ToggleWidget();
        setGeometry(widget->x(), widget->y(), 0, 0);
    }
}

void TToggleFlyWeight::keyPressEvent(QKeyEvent* event)
{
    if (!m_control || (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
        QWidget::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    if (typed.size() == 1) {
        const QChar ch = typed.at(0);
        // A letter works only towards its own state: J sets an unchecked "Ja"/"Nei" toggle and
        // does nothing on a checked one. If both texts start with the same letter, that letter
        // flips the toggle each time.
        if (m_toggleKeys.contains(ch) || (m_trueKeys.contains(ch) && !m_control->Checked())
            || (m_falseKeys.contains(ch) && m_control->Checked())) {
            Flip(true);
            event->accept();
            return;
        }
    }
    // There is no text and no caret here, so the editing and caret arguments are all false.
    const int kind = EditorNavigationKind(event->key(), event->modifiers() & Qt::ShiftModifier, false, false, false);
    if (kind != 0) {
        m_control->RequestNavigation(kind);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TToggleFlyWeight::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // The menu also opens for a read-only toggle, since only Flip() checks for that.
        if (m_control && m_control->Bridge())
            m_control->Bridge()->FieldContextMenu(m_control->FieldNo());
        return;
    }
    if (event->button() == Qt::LeftButton)
        Flip(false);
}

// ---- speed button ----

void TSpeedFlyWeight::Attach(IFlyWeightButton* button)
{
    if (m_attaching)
        return;
    m_attaching = true;
    // Unlike the toggle's Attach(), this sends the owner no focus request of its own.
    m_control = button;
    TakeFocusAt(button->ButtonWidget(), button->Hint());
    m_attaching = false;
}

// A press or release of the left button in the middle of the button.
void TSpeedFlyWeight::SendMouse(QEvent::Type type)
{
    QWidget* button = m_control->ButtonWidget();
    const QPointF centre = QRectF(button->rect()).center();
    // By Qt's convention the held buttons include the left one during a press and no longer do so
    // at its release.
    QMouseEvent mouse(type, centre, button->mapToGlobal(centre), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    // Delivered before sendEvent() returns, so the local event lives long enough. The button's
    // reaction may already have changed the page by then; both callers return straight away.
    QCoreApplication::sendEvent(button, &mouse);
}

void TSpeedFlyWeight::keyPressEvent(QKeyEvent* event)
{
    if (!m_control || (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        // A held key presses the button once; its repeats are swallowed here.
        if (!event->isAutoRepeat())
            SendMouse(QEvent::MouseButtonPress);
        return;
    }
    if (const int kind = EditorNavigationKind(key, event->modifiers() & Qt::ShiftModifier, false, false, false)) {
        m_control->RequestNavigation(kind);
        return;
    }
    QWidget::keyPressEvent(event);
}

void TSpeedFlyWeight::keyReleaseEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Repeats also send releases, and only the real one may let the button go. Modifiers are not
    // checked, so a button pressed by key is released even if Ctrl went down meanwhile.
    if (m_control && !event->isAutoRepeat() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        SendMouse(QEvent::MouseButtonRelease);
        return;
    }
    QWidget::keyReleaseEvent(event);
}
