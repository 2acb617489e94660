/*
 * Base behaviour for dialogs: cursor handling, the mouse jump to the default button, and Enter
 * acting as Tab. The options are read in showEvent, so they should be set before the dialog is
 * shown. Enter is caught in two places, the application-wide event filter for input fields and
 * keyPressEvent for the remaining controls, and both leave the decision to HandleEnterAsTab.
 */
#include "System/Base/ui/UiDlgForm.h"

#include "System/Base/ui/InfoForm.h"
#include "System/Base/ui/ScreenCursor.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeView>

TUiDlgForm::TUiDlgForm(QWidget* owner) : QDialog(owner)
{
    CloseInfoWindow();
    qApp->installEventFilter(this);
}

TUiDlgForm::~TUiDlgForm()
{
    qApp->removeEventFilter(this);
    if (m_restoreCursor && m_cursorSaved)
        PopScreenCursor();
}

void TUiDlgForm::showEvent(QShowEvent* event)
{
    // The flag pairs one push with the one pop in the destructor, however often the dialog is
    // hidden and shown again.
    if (m_restoreCursor && !m_cursorSaved) {
        m_cursorSaved = true;
        PushScreenCursor(Qt::ArrowCursor);
    }
    QDialog::showEvent(event);
    m_mouseMoved = false;
    const auto buttons = findChildren<QPushButton*>();
    for (QPushButton* button : buttons) {
        if (!button->isDefault() || !button->isVisibleTo(this))
            continue;
        if (m_moveMouse) {
            // Kept for the caller to read; nothing in this class moves the mouse back.
            m_savedMousePos = QCursor::pos();
            m_mouseMoved = true;
            QCursor::setPos(button->mapToGlobal(button->rect().center()));
        }
        // A button that stayed the default would be pressed by Enter in QDialog's own key
        // handling.
        if (m_enterAsTab)
            button->setDefault(false);
        else
            button->setText(button->text().remove(u'&'));
        break;
    }
}

bool TUiDlgForm::HandleEnterAsTab(QWidget* focused)
{
    // These controls need Enter themselves: to press, to break a line or to open an entry. An open
    // combo box list needs it to pick.
    if (!focused || qobject_cast<QPushButton*>(focused) || qobject_cast<QPlainTextEdit*>(focused) ||
        qobject_cast<QTextEdit*>(focused) || qobject_cast<QAbstractItemView*>(focused))
        return false;
    if (auto* combo = qobject_cast<QComboBox*>(focused); combo && combo->view()->isVisible())
        return false;
    focusNextChild();
    return true;
}

bool TUiDlgForm::eventFilter(QObject* watched, QEvent* event)
{
    // Enter goes to the focused control first; catch it there so a line edit or spin box in the
    // dialog moves on instead of pressing the default button.
    if (m_enterAsTab && event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        // The filter sees the events of the whole application, so it must be limited to the
        // focused widget of this very dialog.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && widget->window() == this &&
            widget == focusWidget() && (qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
                                        qobject_cast<QComboBox*>(widget)))
            return HandleEnterAsTab(widget);
    }
    return QDialog::eventFilter(watched, event);
}

void TUiDlgForm::keyPressEvent(QKeyEvent* event)
{
    // When the focused control keeps Enter for itself, the key goes on to the normal dialog
    // handling.
    if (m_enterAsTab && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        HandleEnterAsTab(focusWidget()))
        return;
    QDialog::keyPressEvent(event);
}

#include "moc_UiDlgForm.cpp"
