/*
 * Gives a line edit a number mode and a pair of step buttons. Keys pass AcceptsKey one at a time,
 * and the finished text is judged again when the focus leaves, since text set by code does not
 * come through the key filter. Turning the buttons on moves the edit into a framed panel that
 * takes its place in the parent's layout; turning them off moves it back. The limits live in the
 * edit and are copied to the button pair, so both must change together.
 */
#include "System/Base/ui/Edit.h"

#include "System/Base/LocaleValueTexts.h"
#include "System/Base/ui/MessageInterface.h"
#include "System/Base/ui/UIHelpMethods.h"
#include "platform/FormatSettings.h"

#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QToolButton>
#include <QVBoxLayout>

TUpDown::TUpDown(QLineEdit* associate, QWidget* parent)
    : QWidget(parent)
    , m_associate(associate)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {m_up, m_down}) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(button);
    }
    setFixedWidth(17);
    connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
}

void TUpDown::SetRange(int min, int max)
{
    m_min = min;
    m_max = max;
}

// The limits are sorted here because SetMinValue and SetMaxValue change one at a time: from 0 to
// 100, a new minimum of 200 gives 200 to 100 until the maximum follows, and std::clamp needs its
// lower bound first.
void TUpDown::SetPosition(int value) { m_position = std::clamp(value, std::min(m_min, m_max), std::max(m_min, m_max)); }

void TUpDown::Step(int delta)
{
    // The edit may hold a typed number: the buttons step from what it shows.
    bool ok = false;
    const int shown = m_associate->text().toInt(&ok);
    // Text that is no integer falls back to the last position. With a range of 0 to 100, a typed
    // 250 and a step up give 251, which is held at 100.
    SetPosition((ok ? shown : m_position) + delta);
    m_associate->setText(QString::number(m_position));
}

TEdit::TEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

TEdit::~TEdit() = default;

int TEdit::GetIntValue() const
{
    bool ok = false;
    const int value = text().trimmed().toInt(&ok);
    return ok ? value : 0;
}

void TEdit::SetIntValue(int value)
{
    setText(QString::number(value));
    if (m_upDown)
        m_upDown->SetPosition(value);
}

void TEdit::SetMaxValue(int value)
{
    m_maxValue = value;
    m_maxSet = true;
    if (m_upDown)
        m_upDown->SetRange(m_upDown->Min(), value);
}

void TEdit::SetMinValue(int value)
{
    m_minValue = value;
    m_minSet = true;
    if (m_upDown)
        m_upDown->SetRange(value, m_upDown->Max());
}

void TEdit::SetTextAlignment(Qt::Alignment value)
{
    m_textAlignment = value;
    setAlignment(value | Qt::AlignVCenter);
}

bool TEdit::AcceptsKey(const QString& text) const
{
    if (m_numberMode == nmAnyText || text.isEmpty())
        return true;
    const QChar c = text[0];
    if (c == u'\b')
        return true;
    // selectionStart is -1 without a selection, so a minus is taken at the very front, also over a
    // selection that starts there.
    if (c == u'-')
        return cursorPosition() == 0 && selectionStart() <= 0;
    const bool isDigit = c >= u'0' && c <= u'9';
    if (m_numberMode == nmInteger)
        return isDigit && !(c == u'0' && this->text().isEmpty());
    // A decimal number may start with "0" or the separator, so "0,5" can be typed in order.
    return isDigit || c == vn::FormatSettings::Current().DecimalSeparator;
}

void TEdit::keyPressEvent(QKeyEvent* event)
{
    if (!AcceptsKey(event->text())) {
        TUIHelpMethods::Beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEdit::CheckNumberOnExit()
{
    if (m_numberMode == nmAnyText || text().isEmpty())
        return;
    double value = 0;
    bool ok = false;
    if (m_numberMode == nmInteger)
        value = text().trimmed().toInt(&ok);
    else
        ok = ReadTypedNumber(text(), value);
    if (!ok) {
        // The message quotes the text, so it is put together before the clear. An integer too
        // large for int ends here as well.
        const QString message = QStringLiteral("'%1' is not a valid %2 value")
                                    .arg(text(), m_numberMode == nmInteger ? QStringLiteral("integer")
                                                                           : QStringLiteral("floating point"));
        clear();
        ShowPlainMessageAfterEvent(message);
        return;
    }
    // With limits 1 and 12, a 15 becomes 12 and a 0 becomes 1; a limit that was not set is
    // ignored.
    if (m_minSet && value < m_minValue)
        setText(QString::number(m_minValue));
    else if (m_maxSet && value > m_maxValue)
        setText(QString::number(m_maxValue));
}

void TEdit::focusOutEvent(QFocusEvent* event)
{
    // The base class goes first and may send editingFinished, whose receivers then see the text as
    // typed, before the limits.
    QLineEdit::focusOutEvent(event);
    CheckNumberOnExit();
}

void TEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && m_spinPanel) {
        m_spinPanel->setEnabled(isEnabled());
        m_upDown->setEnabled(isEnabled());
    }
}

void TEdit::setVisible(bool visible)
{
    QLineEdit::setVisible(visible);
    if (m_spinPanel)
        m_spinPanel->setVisible(visible);
}

void TEdit::SetSpinButtons(bool on)
{
    if (on == m_spinButtons)
        return;
    m_spinButtons = on;
    if (on)
        ShowSpinButtons();
    else
        HideSpinButtons();
}

void TEdit::ShowSpinButtons()
{
    QWidget* host = parentWidget();
    const bool wasShown = !isHidden();
    QRect bounds = geometry();
    if (bounds.height() % 2 != 0)
        bounds.setHeight(bounds.height() + 1);
    auto* panel = new QFrame(host);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setGeometry(bounds);
    panel->setEnabled(isEnabled());
    // The swap comes before the edit changes parent, while the layout still holds an item for it.
    // replaceWidget hands back the old item, which the caller must delete.
    if (host && host->layout())
        delete host->layout()->replaceWidget(this, panel);
    auto* layout = new QHBoxLayout(panel);
    layout->setSpacing(0);
    layout->setContentsMargins(1, bounds.height() % 2 != 0 ? 2 : 1, 0, 2);
    setParent(panel);
    setFrame(false);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(this);
    m_savedNumberMode = m_numberMode;
    m_numberMode = nmInteger;
    clear();
    auto* upDown = new TUpDown(this, panel);
    upDown->setEnabled(isEnabled());
    upDown->SetRange(m_minSet ? m_minValue : 0, m_maxSet ? m_maxValue : 100);
    upDown->SetPosition(0);
    layout->addWidget(upDown);
    // Limits that were not set became 0 and 100 above. The edit takes them over as its own, so
    // that leaving it holds to the same range as the buttons.
    m_minValue = upDown->Min();
    m_maxValue = upDown->Max();
    m_minSet = m_maxSet = true;
    m_spinPanel = panel;
    m_upDown = upDown;
    panel->setVisible(wasShown);
    // setParent left the edit hidden. The base version is called because the override would show
    // the panel too, even when the edit was hidden before.
    QLineEdit::setVisible(true);
}

void TEdit::HideSpinButtons()
{
    QFrame* panel = m_spinPanel;
    if (!panel)
        return;
    QWidget* host = panel->parentWidget();
    const bool shown = !panel->isHidden();
    QRect bounds = panel->geometry();
    if (bounds.height() % 2 == 0)
        bounds.setHeight(bounds.height() - 1);
    // The edit must leave the panel before the delete below, or it would be destroyed as its
    // child.
    setParent(host);
    if (host && host->layout())
        delete host->layout()->replaceWidget(panel, this);
    setGeometry(bounds);
    setFrame(true);
    SetTextAlignment(m_textAlignment);
    m_numberMode = m_savedNumberMode;
    delete panel; // owns the up-down
    QLineEdit::setVisible(shown);
}

void DisconnectEditsFrom(QWidget& window)
{
    // Lambdas connected with the window as their context are cut too; connections to other
    // receivers stay.
    for (QLineEdit* edit : window.findChildren<QLineEdit*>())
        QObject::disconnect(edit, nullptr, &window, nullptr);
}

#include "moc_Edit.cpp"
