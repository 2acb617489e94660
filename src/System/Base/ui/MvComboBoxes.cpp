/*
 * Combo boxes that show a model node as the selected item, or as text when editable, and write the
 * user's choice back to it. The base class decides when this happens: choosing an item calls
 * Write, gaining focus calls Enter, losing it calls Leave, and typed characters are first put to
 * RefusesKey. The derived classes convert between the node's value and the item text for strings,
 * integers and booleans. Reads change the box through setCurrentIndex or setEditText, which do not
 * emit activated, so showing a value does not write it back.
 */
#include "System/Base/ui/MvComboBoxes.h"

#include "System/Base/LocaleValueTexts.h"
#include "System/Base/modelview/MvValueNodes.h"
#include "platform/Exception.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>

namespace {

// Texts that are no integers count as 0 and stay as they are.
QString WithoutSign(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Widening to 64 bits before negating keeps the lowest int valid: "-2147483648" becomes
    // "2147483648". Likewise "-5" becomes "5".
    return ok && value < 0 ? QString::number(-qint64(value)) : text;
}

} // namespace

TBaseMvComboBox::TBaseMvComboBox(QWidget* parent) : QComboBox(parent), TMvBoundControl(this)
{
    // QComboBox emits activated for a choice by the user, even of the item already selected, and
    // not for index changes made by code.
    connect(this, &QComboBox::activated, this, [this] {
        if (isVisible())
            Write();
    });
}

int TBaseMvComboBox::DropDownWidth() const
{
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = qMax(widest, fontMetrics().horizontalAdvance(itemText(i)));
    // Leaves room for a vertical scroll bar beside the longest item: a text 120 pixels wide with a
    // bar of 17 needs 143.
    return widest + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 6;
}

void TBaseMvComboBox::showPopup()
{
    const int needed = m_adjustDropDownWidth ? DropDownWidth() : 0;
    // A minimum of 0 also undoes the one set at an earlier opening, when the box was narrower or
    // its items longer.
    view()->setMinimumWidth(width() < needed ? needed : 0);
    QComboBox::showPopup();
}

void TBaseMvComboBox::Leave()
{
    // Without an edit field the text can only come from an item, and choosing that has already
    // written it.
    if (isEditable())
        Write();
}

void TBaseMvComboBox::SelectText(const QString& text, bool keepWhenMissing)
{
    for (int i = 0; i < count(); ++i) {
        if (CompareLocaleText(itemText(i), text) == 0) {
            setCurrentIndex(i);
            return;
        }
    }
    if (!keepWhenMissing)
        setCurrentIndex(-1);
}

void TBaseMvComboBox::keyPressEvent(QKeyEvent* event)
{
    // Accepting the key while the list is closed keeps both QComboBox and the parent widgets from
    // acting on it. With the list open it goes the ordinary way.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !view()->isVisible()) {
        event->accept();
        return;
    }
    if (RefusesKey(event)) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TBaseMvComboBox::focusInEvent(QFocusEvent* event)
{
    if (IsControlFocusChange(event))
        Enter();
    QComboBox::focusInEvent(event);
}

void TBaseMvComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (!IsControlFocusChange(event))
        return;
    // Leaving writes first and OnPostExit runs last, so its handler finds the model already
    // updated by an editable box.
    Leave();
    if (OnPostExit)
        OnPostExit(this);
}

QString TStrMvComboBox::DisplayText(const TMd* node) const
{
    const QString text = MvStrText(node);
    return OnConvertMdTextToUiText ? OnConvertMdTextToUiText(text) : text;
}

void TStrMvComboBox::DoUpdateFromModel()
{
    const QString text = DisplayText(Node());
    if (isEditable())
        setEditText(text);
    else
        SelectText(text, false);
}

void TStrMvComboBox::Write()
{
    if (!View())
        return;
    QString value = currentText();
    // The counterpart of the conversion in DisplayText. The two handlers should be inverse to each
    // other, or a value that is shown and written back comes out changed.
    if (OnConvertUiTextToMdText)
        value = OnConvertUiTextToMdText(value);
    if (auto* node = NodeToWrite<TStrMd>())
        node->SetValue(value);
}

void TIntMvComboBox::SetAllowNeg(bool on)
{
    m_allowNeg = on;
    if (on)
        return;
    // Only the texts change here; the node keeps its value until the next write. Switching
    // AllowNeg on again does not bring dropped signs back.
    if (isEditable())
        setEditText(WithoutSign(currentText()));
    for (int i = 0; i < count(); ++i)
        setItemText(i, WithoutSign(itemText(i)));
}

void TIntMvComboBox::SetMaxLength(int length)
{
    m_maxLength = length;
    // 32767 is QLineEdit's own default, so 0 lifts the limit. A box without an edit field has the
    // length enforced only by AddItem, and items already in the list are not checked again.
    if (lineEdit())
        lineEdit()->setMaxLength(length > 0 ? length : 32767);
}

void TIntMvComboBox::AddItem(const QString& item)
{
    bool ok = false;
    const int value = item.toInt(&ok);
    if (!ok)
        throw EArgumentError(
            QStringLiteral("Value sent to TIntMvComboBox.AddItem must be an string representing an integer. Item=") +
            item);
    // Counts the digits of the value without its sign, so "-123" has length 3 and "007" has length
    // 1. The 64-bit step keeps qAbs valid for the lowest int.
    if (m_maxLength > 0 && QString::number(qAbs(qint64(value))).size() > m_maxLength)
        throw EArgumentError(QStringLiteral("Value longer than MaxLength. Item=%1, Maxlength=%2")
                                 .arg(item)
                                 .arg(m_maxLength));
    if (value < 0 && !m_allowNeg)
        throw EArgumentError(QStringLiteral("Not allowed to add negative values when AllowNeg is set to false."));
    addItem(item);
}

QString TIntMvComboBox::DisplayText(const TMd* node) const
{
    return MvIntegerText(node, m_showZero, m_thousandSep);
}

void TIntMvComboBox::DoUpdateFromModel()
{
    // As in the number edits, separators would make a typed number unreadable.
    const QString text = MvIntegerText(Node(), m_showZero, m_thousandSep && !hasFocus());
    if (isEditable())
        setEditText(text);
    else
        SelectText(text, true);
}

void TIntMvComboBox::Enter()
{
    // Reads before selecting, since the read replaces the text. The box has focus by now, so the
    // number appears without thousand separators and the whole of it can be typed over.
    UpdateFromModel();
    if (lineEdit())
        lineEdit()->selectAll();
}

void TIntMvComboBox::Write()
{
    if (!View())
        return;
    QString digits = currentText();
    // Drops thousand separators and other characters, so "1.234" is read as 1234. A minus sign is
    // kept wherever it stands, which leaves "12-3" for toInt to reject.
    digits.removeIf([](QChar c) { return c != u'-' && !(c >= u'0' && c <= u'9'); });
    if (isEditable() && digits != currentText())
        setEditText(digits);
    // An empty text counts as valid and is written as 0.
    bool ok = digits.isEmpty();
    const int value = ok ? 0 : digits.toInt(&ok);
    if (!ok) {
        // Text that is no integer, or one beyond the int range, is not written; the box goes back
        // to the node's value.
        UpdateFromModel();
        return;
    }
    if (auto* node = NodeToWrite<TIntMd>())
        node->SetValue(value);
}

bool TIntMvComboBox::RefusesKey(const QKeyEvent* event) const
{
    if (!IsTypedCharacter(event))
        return false;
    const QChar key = event->text().at(0);
    if (key >= u'0' && key <= u'9')
        return false;
    // A minus sign is accepted only in front of the number: with the caret after "12" it is
    // refused. A box without an edit field has no caret and counts as being at the start.
    const bool caretAtStart = !lineEdit() || lineEdit()->cursorPosition() == 0;
    return !(key == u'-' && m_allowNeg && caretAtStart);
}

TBooleanMvComboBox::TBooleanMvComboBox(QWidget* parent) : TBaseMvComboBox(parent)
{
    PutItems();
}

void TBooleanMvComboBox::SetFalseText(const QString& text)
{
    m_falseText = text;
    PutItems();
}

void TBooleanMvComboBox::SetTrueText(const QString& text)
{
    m_trueText = text;
    PutItems();
}

void TBooleanMvComboBox::PutItems()
{
    // Overwriting the texts in place leaves the current index alone, so a changed caption does not
    // lose the selection.
    if (count() >= 2) {
        setItemText(0, m_falseText);
        setItemText(1, m_trueText);
    } else {
        addItem(m_falseText);
        addItem(m_trueText);
    }
}

QString TBooleanMvComboBox::DisplayText(const TMd* node) const
{
    const auto* boolean = dynamic_cast<const TBoolMd*>(node);
    if (!boolean)
        return QString();
    return boolean->GetValue() ? m_trueText : m_falseText;
}

void TBooleanMvComboBox::DoUpdateFromModel()
{
    const auto* node = dynamic_cast<const TBoolMd*>(Node());
    // Relies on the order set by PutItems, with false at 0 and true at 1. A missing node, or one
    // of another class, selects nothing.
    setCurrentIndex(node ? (node->GetValue() ? 1 : 0) : -1);
    if (!node && isEditable())
        setEditText(QString());
}

void TBooleanMvComboBox::Write()
{
    if (!View())
        return;
    // Anything but an exact match with the second item writes false; with the default texts a
    // typed "True" does so too, as case counts here.
    const bool value = currentText() == itemText(1);
    if (auto* node = NodeToWrite<TBoolMd>())
        node->SetValue(value);
}

void TBooleanMvComboBox::Leave()
{
    // Unlike the base class, this writes on leaving even when the box is not editable.
    Write();
}

#include "moc_MvComboBoxes.cpp"
