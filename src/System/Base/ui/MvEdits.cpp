/*
 * Line edits for text, whole numbers, decimals and dates that load a node's value as text and
 * parse the text back on leaving, on UpdateModel and, except for dates, on Enter. The base class
 * turns focus events into Enter and Leave and keeps a modified mark, which each Write checks
 * before it touches the node. Text that does not parse is dropped by refreshing from the model.
 * The number edits also filter the keys and hide the thousands separators while focused, because
 * the typed text must stay readable as a number.
 */
#include "System/Base/ui/MvEdits.h"

#include "System/Base/DecimalRounding.h"
#include "System/Base/LocaleValueTexts.h"
#include "System/Base/modelview/MvValueNodes.h"
#include "System/Base/ui/MessageInterface.h"
#include "platform/FormatSettings.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace {

bool IsEnterKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Where the number begins after leading blanks.
qsizetype NumberStart(const QString& text)
{
    // For "  -5" the result is 2, the place of the sign; a text of blanks alone gives its full
    // length.
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    return start;
}

} // namespace

TBaseMvEdit::TBaseMvEdit(QWidget* parent) : QLineEdit(parent), TMvBoundControl(this)
{
    connect(this, &QLineEdit::textChanged, this, [this] { m_modified = true; });
}

void TBaseMvEdit::SetModelText(const QString& text)
{
    setText(text);
    // Cleared after setText, which emits textChanged at once and so sets the mark. Code that calls
    // setText directly, such as ToggleSign, counts as an edit for that reason.
    m_modified = false;
}

void TBaseMvEdit::PostExit()
{
    if (OnPostExit)
        OnPostExit(this);
}

void TBaseMvEdit::Leave(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Written before PostExit, so an OnPostExit handler finds the new value in the model.
    Write();
    PostExit();
}

void TBaseMvEdit::focusInEvent(QFocusEvent* event)
{
    if (IsControlFocusChange(event))
        Enter();
    QLineEdit::focusInEvent(event);
}

void TBaseMvEdit::focusOutEvent(QFocusEvent* event)
{
    if (IsControlFocusChange(event))
        Leave(event);
    else
        QLineEdit::focusOutEvent(event);
}

TStrMvEdit::TStrMvEdit(QWidget* parent) : TBaseMvEdit(parent) {}

QString TStrMvEdit::DisplayText(const TMd* node) const
{
    const QString text = MvValueText(node);
    return OnConvertMdTextToUiText ? OnConvertMdTextToUiText(text) : text;
}

void TStrMvEdit::DoUpdateFromModel()
{
    SetModelText(DisplayText(Node()));
}

void TStrMvEdit::Write()
{
    // Writing does not clear the modified mark; that happens in SetModelText, at the next refresh.
    if (!Modified() || !View())
        return;
    QString value = text();
    if (OnConvertUiTextToMdText)
        value = OnConvertUiTextToMdText(value);
    if (auto* node = NodeToWrite<TStrMd>())
        node->SetValue(value);
}

void TStrMvEdit::keyPressEvent(QKeyEvent* event)
{
    if (!IsEnterKey(event)) {
        TBaseMvEdit::keyPressEvent(event);
        return;
    }
    // The key is not passed to QLineEdit, so returnPressed is not emitted, and being accepted it
    // does not reach a dialog's default button.
    event->accept();
    Write();
}

TNumMvEdit::TNumMvEdit(QWidget* parent) : TBaseMvEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TNumMvEdit::SetAllowNeg(bool on)
{
    m_allowNeg = on;
    const QString current = text();
    const qsizetype start = NumberStart(current);
    // "-12" becomes "12". The change marks the edit modified, so the next Write stores 12. A text
    // that does not read as a number stays untouched.
    if (!on && ReadsAsNumber(current) && current.mid(start).startsWith(u'-'))
        setText(current.left(start) + current.mid(start + 1));
}

void TNumMvEdit::SetShowZero(bool on)
{
    m_format.ShowZero = on;
    RefreshUnlessFocused();
}

void TNumMvEdit::SetThousandSep(bool on)
{
    m_format.ThousandSep = on;
    RefreshUnlessFocused();
}

void TNumMvEdit::RefreshUnlessFocused()
{
    if (!hasFocus())
        UpdateFromModel();
}

bool TNumMvEdit::ReadsAsNumber(const QString& text) const
{
    // With no decimals allowed the text must fit an int: "12.5" fails, and so does "3000000000",
    // which is too large.
    if (m_format.MaxDec > 0) {
        double value = 0;
        return ReadTypedNumber(text, value);
    }
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

void TNumMvEdit::DoUpdateFromModel()
{
    // Separators in the text being typed would make the number unreadable when it is written.
    SetModelText(NumberText(Node(), m_format.ThousandSep && !hasFocus()));
}

void TNumMvEdit::Enter()
{
    // The edit already has the focus here, so this refresh takes the thousands separators out.
    // Selecting has to follow it, since setText drops a selection; the first key typed then
    // replaces the old number.
    UpdateFromModel();
    selectAll();
}

void TNumMvEdit::Leave(QFocusEvent* event)
{
    Write();
    QLineEdit::focusOutEvent(event);
    PostExit();
    // The focus is gone by now, so this refresh brings the separators back, even when nothing was
    // written, and shows a value that OnPostExit may have changed.
    UpdateFromModel();
}

void TNumMvEdit::keyPressEvent(QKeyEvent* event)
{
    if (isReadOnly()) {
        TBaseMvEdit::keyPressEvent(event);
        return;
    }
    if (IsEnterKey(event)) {
        event->accept();
        Write();
        return;
    }
    if (!IsTypedCharacter(event)) {
        TBaseMvEdit::keyPressEvent(event);
        return;
    }
    // Relies on IsTypedCharacter having ruled out keys with an empty text.
    const QChar key = event->text().at(0);
    if (key >= u'0' && key <= u'9') {
        TBaseMvEdit::keyPressEvent(event);
        return;
    }
    // From here on the base class does not see the key: a letter is swallowed, and comma and point
    // both stand for the locale's decimal separator.
    event->accept();
    if (key == u',' || key == u'.') {
        TypeDecimalSeparator();
    } else if (key == u'-' && m_allowNeg) {
        // With a selection the minus replaces it and starts a new number; without one it flips the
        // sign of the number present.
        if (text().isEmpty() || hasSelectedText())
            insert(QStringLiteral("-"));
        else
            ToggleSign();
    }
}

void TNumMvEdit::TypeDecimalSeparator()
{
    if (m_format.MaxDec < 1)
        return;
    // The separator is looked for in what will remain after the insertion: in "12.5" with ".5"
    // selected that is "12", so a new separator may replace the selection.
    QString rest = text();
    if (hasSelectedText())
        rest.remove(selectionStart(), selectedText().size());
    const QChar separator = vn::FormatSettings::Current().DecimalSeparator;
    if (!rest.contains(separator))
        insert(QString(separator));
}

void TNumMvEdit::ToggleSign()
{
    const QString old = text();
    if (!ReadsAsNumber(old))
        return;
    QString flipped = old;
    const qsizetype start = NumberStart(old);
    if (old.mid(start).startsWith(u'-')) {
        flipped.remove(start, 1);
    } else {
        double value = 0;
        ReadTypedNumber(old, value);
        // Zero gets no sign.
        if (value == 0)
            return;
        flipped.insert(start, u'-');
    }
    // The caret stays between the same two digits.
    const int caret = cursorPosition();
    const bool negative = flipped.size() > old.size();
    setText(flipped);
    // "12" with the caret at 1 becomes "-12" with the caret at 2, and flipping again gives 1. The
    // lower bound serves a caret at 0, in front of the removed minus.
    setCursorPosition(negative ? caret + 1 : qMax(0, caret - 1));
}

TIntMvEdit::TIntMvEdit(QWidget* parent) : TNumMvEdit(parent) {}

QString TIntMvEdit::DisplayText(const TMd* node) const
{
    return MvIntegerText(node, m_format.ShowZero, m_format.ThousandSep);
}

QString TIntMvEdit::NumberText(const TMd* node, bool thousandSep) const
{
    return MvIntegerText(node, m_format.ShowZero, thousandSep);
}

void TIntMvEdit::Write()
{
    if (!Modified() || !View())
        return;
    const QString typed = text().trimmed();
    bool ok = typed.isEmpty();
    const int value = ok ? 0 : typed.toInt(&ok);
    // A lone "-" or a number beyond the int range ends here, and the node's old value returns to
    // the edit.
    if (!ok) {
        UpdateFromModel();
        return;
    }
    if (auto* node = NodeToWrite<TIntMd>()) {
        node->SetValue(value);
        // Set after the value, so the typed text has the last word on whether the node is defined.
        node->SetDefined(!typed.isEmpty());
    }
}

TFloatMvEdit::TFloatMvEdit(QWidget* parent) : TNumMvEdit(parent)
{
    m_format.MinDec = 2;
    m_format.MaxDec = 2;
}

void TFloatMvEdit::SetMinDec(int value)
{
    if (m_format.SetMinDec(value))
        RefreshUnlessFocused();
}

void TFloatMvEdit::SetMaxDec(int value)
{
    if (m_format.SetMaxDec(value))
        RefreshUnlessFocused();
}

void TFloatMvEdit::SetShowMaxDecIfAnyDecimals(bool on)
{
    m_format.ShowMaxDecIfAnyDecimals = on;
    RefreshUnlessFocused();
}

QString TFloatMvEdit::DisplayText(const TMd* node) const
{
    return MvFloatText(node, m_format);
}

QString TFloatMvEdit::NumberText(const TMd* node, bool thousandSep) const
{
    // A copy, so that m_format keeps the ThousandSep setting that DisplayText and the unfocused
    // edit use.
    TMvNumberFormat format = m_format;
    format.ThousandSep = thousandSep;
    return MvFloatText(node, format);
}

void TFloatMvEdit::Write()
{
    if (!Modified() || !View())
        return;
    const QString typed = text().trimmed();
    double value = 0;
    if (!typed.isEmpty() && !ReadTypedNumber(typed, value)) {
        UpdateFromModel();
        return;
    }
    if (auto* node = NodeToWrite<TFloatMd>()) {
        // With MaxDec 2, a typed 0.125 is stored as 0.12 and 0.375 as 0.38.
        node->SetValue(RoundHalfEven(m_format.MaxDec, value));
        node->SetDefined(!typed.isEmpty());
    }
}

QString TDateMvEdit::DisplayText(const TMd* node) const
{
    const auto* date = dynamic_cast<const TDateMd*>(node);
    return date ? MvDateText(date->GetValue()) : QString();
}

void TDateMvEdit::DoUpdateFromModel()
{
    SetModelText(DisplayText(Node()));
}

void TDateMvEdit::Write()
{
    if (!Modified() || !View())
        return;
    const QString typed = text();
    TDateTime date = 0;
    if (TDateFormatHandler::TextToDate(typed, date)) {
        if (auto* node = NodeToWrite<TDateMd>()) {
            node->SetValue(date);
            // Shows the date in its standard form in place of what was typed, and clears the
            // modified mark.
            UpdateFromModel();
        }
        return;
    }
    TMd* node = Node();
    auto* dateNode = dynamic_cast<TDateMd*>(node);
    // A node of another kind does not go to OnError, so the user gets the message instead.
    const bool handled = OnError && (!node || dateNode);
    if (handled)
        OnError(this, dateNode);
    // Follows OnError, so a date the handler put into the node shows at once.
    UpdateFromModel();
    if (!handled)
        ShowErrorMessageAfterEvent(NotACorrectDateText(typed));
}

#include "moc_MvEdits.cpp"
