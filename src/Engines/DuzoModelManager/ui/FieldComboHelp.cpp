#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/DuzoCommandQueues.h"
#include "Engines/DuzoModelManager/DuzoModelManagerUtils.h"
#include "Engines/DuzoModelManager/DuzoViewBridge.h"
#include "Engines/DuzoModelManager/VifStyleManager.h"
#include "Engines/DuzoModelManager/ui/FieldCtrl.h"
#include "Engines/DuzoModelManager/ui/FlyWeights.h"
#include "Engines/DuzoModelManager/ui/LabelCtrl.h"
#include "Engines/DuzoModelManager/ui/PageControl.h"
#include "System/Base/ZolMessages.h"
#include "framework/TypedFigures.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusTipEvent>
#include <utility>

namespace {

constexpr int kAskPasteMessage = 3500;

bool IsPrintable(QChar ch)
{
    return ch.unicode() >= 32;
}

} // namespace

int EditorNavigationKind(int key, bool shift, bool editing, bool caretAtStart, bool caretAtEnd)
{
    switch (key) {
    case Qt::Key_Backspace: return !shift && !editing ? 2 : 0;
    case Qt::Key_Tab: return 7;
    case Qt::Key_Backtab: return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter: return shift ? 0 : 1;
    case Qt::Key_PageUp: return shift ? 0 : 13;
    case Qt::Key_PageDown: return shift ? 0 : 14;
    case Qt::Key_Home: return !shift && !editing ? 15 : 0;
    case Qt::Key_End: return !shift && !editing ? 16 : 0;
    case Qt::Key_Up: return shift ? 9 : 3;
    case Qt::Key_Down: return shift ? 10 : 4;
    case Qt::Key_Left:
        if (shift)
            return editing ? 0 : 11;
        return !editing ? 5 : (caretAtStart ? 2 : 0);
    case Qt::Key_Right:
        if (shift)
            return editing ? 0 : 12;
        return !editing ? 6 : (caretAtEnd ? 1 : 0);
    default: return 0;
    }
}

QRect OffsetRectByPanels(QRect rect, const QWidget* control)
{
    const QWidget* parent = control ? control->parentWidget() : nullptr;
    auto kindOf = [](const QWidget* widget) {
        const auto* page = dynamic_cast<const TPageControl*>(widget);
        return page ? page->Tag() : -1;
    };
    if (parent && kindOf(parent) == ckEndlessColumn)
        parent = parent->parentWidget();
    if (parent && kindOf(parent) == ckEndlessTable)
        parent = parent->parentWidget();
    while (parent && kindOf(parent) == ckPanel) {
        rect.translate(parent->x(), parent->y());
        parent = parent->parentWidget();
    }
    return rect;
}

bool TextFitsWidth(const QFont& font, const QString& text, int width)
{
    return QFontMetrics(font).horizontalAdvance(text) <= width;
}

TFieldComboHelpClass::TFieldComboHelpClass(QWidget* editor, QLineEdit* line, TComboFlyWeight* combo,
                                           IControlOwner* owner, int controlStyle)
    : m_editor(editor), m_line(line), m_combo(combo), m_owner(owner), m_controlStyle(controlStyle)
{
    m_editor->installEventFilter(this);
    if (m_line != m_editor)
        m_line->installEventFilter(this);
}

int TFieldComboHelpClass::FieldNo() const
{
    return int(m_fieldKey & 0xFFFF);
}

bool TFieldComboHelpClass::IsListBox() const
{
    return m_control && m_control->SelectionListKind() == skListBox;
}

// ---- attaching ----

void TFieldComboHelpClass::Attach(IFlyWeightField* control)
{
    if (m_attaching)
        return;
    m_attaching = true;
    Detach();
    m_control = control;
    m_fieldKey = quint32(FieldNoFromName(control->FieldName(), 0) & 0xFFFF) | (quint32(control->CurrentRow()) << 16);
    m_editor->setFont(control->FieldWidget()->font());
    if (m_combo)
        m_combo->GetComboBox()->PlaceCombo(control);
    else
        PlaceEditor();
    LoadValue(false);
    m_line->setMaxLength(control->MaxLength() > 0 ? control->MaxLength() : 32767);
    m_toldTooLong = false;
    if (const int spin = control->SpinButtonWidth(); spin > 0) {
        m_editor->resize(qMax(0, m_editor->width() - spin), m_editor->height());
        control->SetSpinHook([this] { LoadValue(false); });
    }
    m_editing = false;
    if (!m_combo) {
        m_line->setReadOnly(control->ReadOnly() || (IsNumberFieldKind(control->Kind()) && control->IsNoteValue()));
        m_line->setEchoMode(control->PasswordChar().isNull() ? QLineEdit::Normal : QLineEdit::Password);
    }
    m_editor->setToolTip(control->Hint());
    m_allowedChars = IsListBox() ? QString() : control->GetValidChars();
    m_editor->raise();
    m_editor->show();
    m_attachTick.start();
    m_editor->setFocus(Qt::OtherFocusReason);
    m_editor->update();
    m_attaching = false;
}

void TFieldComboHelpClass::PlaceEditor()
{
    QWidget* field = m_control->FieldWidget();
    QRect rect = field->geometry();
    if (!m_control->GetInColumn()) {
        const bool flat = TVifStyleManager::GetInstance().UsesFlatLook();
        rect = QRect(QPoint(field->x() + (flat ? 2 : 3), field->y() + 2),
                     QSize(field->width() - (flat ? 3 : 5), field->height() - 4));
        if (!m_control->FieldCaption().isEmpty()) {
            const int b = flat ? 3 : 5;
            const int boxWidth = m_control->BoxSize().width();
            switch (m_control->Alignment()) {
            case taLeftJustify: rect.setLeft(rect.right() + 1 + b - boxWidth); break;
            case taRightJustify: rect.setRight(rect.left() + boxWidth - b - 1); break;
            case taCenter:
                rect.setRight(field->x() + boxWidth - 2);
                rect.setTop(rect.top() + m_control->GetBoxTopOffset());
                break;
            default: break;
            }
        }
    }
    m_editor->setGeometry(OffsetRectByPanels(rect, field));
    m_line->setSelection(0, 0);
    m_line->setCursorPosition(0);
}

void TFieldComboHelpClass::Detach()
{
    if (m_detaching)
        return;
    m_detaching = true;
    if (m_editing && m_control) {
        QString text = m_line->text();
        if (m_combo && m_control->SelectionListKind() == skEditListBox && m_combo->GetComboBox()->currentIndex() >= 0)
            text = m_combo->GetComboBox()->currentText();
        m_control->SetText(text);
    }
    SetEditMode(false);
    if (m_control) {
        QWidget* field = m_control->FieldWidget();
        m_editor->setGeometry(field->x(), field->y(), 0, 0);
    }
    m_detaching = false;
}

void TFieldComboHelpClass::Release()
{
    m_control = nullptr;
    m_editor->hide();
    m_editor->setParent(nullptr);
}

void TFieldComboHelpClass::RefreshIfAttached(IFlyWeightField* control)
{
    if (control && control == m_control && !m_editing)
        LoadValue(true);
}

// ---- editing ----

void TFieldComboHelpClass::LoadValue(bool reloadOnlyIfChanged)
{
    if (!m_control)
        return;
    QString text;
    if (m_control->ShowsValue()) {
        text = m_control->GetValueText();
        if (m_editing && (IsNumberFieldKind(m_control->Kind()) || m_control->Kind() == fkEnclNo)) {
            text.remove(u' ');
            text.remove(QChar(0x00A0));
        }
        if (m_combo && !reloadOnlyIfChanged) {
            QStringList items = m_control->FillSelectionList();
            for (QString& item : items) {
                if (m_control->Kind() == fkDate)
                    item = TDuzoModelManagerUtils::StripEncodedBrackets(item);
                else if (m_control->Kind() == fkPercent || m_control->Kind() == fkShare)
                    item.replace(u'.', vn::FormatSettings::Current().DecimalSeparator);
            }
            QComboBox* box = m_combo->GetComboBox();
            const QSignalBlocker block(box);
            box->clear();
            box->addItems(items);
        }
    }
    if (reloadOnlyIfChanged && text == m_line->text())
        return;
    int itemIndex = -1;
    if (m_combo) {
        QComboBox* box = m_combo->GetComboBox();
        itemIndex = box->findText(text, Qt::MatchExactly);
        const QSignalBlocker block(box);
        box->setCurrentIndex(itemIndex);
    }
    if (!IsListBox() || itemIndex == -1)
        m_line->setText(text);
}

void TFieldComboHelpClass::SetEditMode(bool on)
{
    if (m_editing == on)
        return;
    m_editing = on && !(m_combo == nullptr && m_line->isReadOnly());
    m_editor->update();
    m_line->update();
}

bool TFieldComboHelpClass::BeginEdit()
{
    if (m_editing)
        return !IsListBox();
    if (!m_line->text().isEmpty() && !IsListBox()) {
        SetEditMode(true);
        LoadValue(false);
    }
    return !IsListBox();
}

void TFieldComboHelpClass::CancelEdit()
{
    SetEditMode(false);
    LoadValue(true);
    m_line->setSelection(0, 0);
    m_line->setCursorPosition(0);
}

void TFieldComboHelpClass::DeleteKey()
{
    if (!m_control || IsListBox())
        return;
    if (!m_editing)
        BeginEdit();
    if (m_editing)
        m_line->del();
}

void TFieldComboHelpClass::InsertKey()
{
    if (m_control && !IsListBox() && !m_editing)
        BeginEdit();
}

bool TFieldComboHelpClass::PaintsFocusedValue() const
{
    return m_control && !m_editing && (m_editor->hasFocus() || m_line->hasFocus());
}

// ---- events of the editor ----

bool GuardedEvent(const std::function<bool()>& handler)
{
    try {
        return handler();
    } catch (const Exception& error) {
        ShowMsg(TZOLMessageKind::Error, 0, error.Message());
    } catch (const std::exception& error) {
        ShowMsg(TZOLMessageKind::Error, 0, QString::fromUtf8(error.what()));
    }
    return true;
}

bool TFieldComboHelpClass::eventFilter(QObject* watched, QEvent* event)
{
    return GuardedEvent([&] { return FilterEvent(watched, event); });
}

bool TFieldComboHelpClass::FilterEvent(QObject* watched, QEvent* event)
{
    if (watched != m_line && watched != m_editor)
        return false;
    // The owner sees every event of a visible editor first, as the page's message hook.
    if (m_editor->isVisible() && watched == m_line) {
        TNotifyMessageParam message;
        message.Msg = quint32(event->type());
        NotifyOwnerMessage(m_owner, message);
    }
    switch (event->type()) {
    case QEvent::KeyPress: return watched == m_line && KeyPressed(static_cast<QKeyEvent*>(event));
    case QEvent::ShortcutOverride: {
        // Paste is ours; the line edit would otherwise take it as a shortcut of its own.
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_line && key->matches(QKeySequence::Paste)) {
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::FocusIn:
        if (watched == m_line && m_editor->isVisible() && m_control && !m_attaching && !m_detaching)
            QueueOwnerCommand(m_owner, ocAskForFocus, std::make_unique<TAskForFocusParam>(nullptr, FieldNo()));
        return false;
    case QEvent::FocusOut:
        if (watched == m_line && m_editor->isVisible() && !m_attaching && !m_detaching) {
            TFocusWindowObject window(QApplication::focusWidget());
            if (m_owner)
                m_owner->Notify(ocFocusMovedTo, &window);
        }
        return false;
    case QEvent::MouseButtonPress:
        return watched == m_line && MouseButtonPressed(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonDblClick:
        if (watched != m_line || !m_control)
            return false;
        if (m_control->Bridge() && m_control->Bridge()->FieldDoubleClick(FieldNo()))
            return true;
        return !BeginEdit();
    case QEvent::ContextMenu: return watched == m_line;
    case QEvent::Paint: {
        // The combo's edit part shows an unchanged current value in the focused colours.
        if (!m_combo || watched != m_line || !PaintsFocusedValue())
            return false;
        QPainter painter(m_line);
        const QRect area = m_control->GetInColumn() ? m_line->rect().adjusted(0, 0, -1, 0) : m_line->rect().adjusted(-1, 0, 1, 0);
        PaintFocusedFieldValue(painter, area, *m_control, m_line->text(), m_line->font(), true);
        return true;
    }
    default: return false;
    }
}

bool TFieldComboHelpClass::MouseButtonPressed(QMouseEvent* event)
{
    if (!m_control)
        return false;
    if (event->button() == Qt::RightButton) {
        if (m_control->Bridge())
            m_control->Bridge()->FieldContextMenu(FieldNo());
        return true;
    }
    if (event->button() != Qt::LeftButton)
        return false;
    if (m_attachTick.isValid() && m_attachTick.elapsed() <= QApplication::doubleClickInterval()) {
        // The click that entered the field: a double-click action, or the whole text selected.
        if (m_control->Bridge() && m_control->Bridge()->FieldDoubleClick(FieldNo()))
            return true;
        if (BeginEdit())
            m_line->selectAll();
        return true;
    }
    return !BeginEdit();
}

bool TFieldComboHelpClass::KeyPressed(QKeyEvent* event)
{
    if (!m_control)
        return false;
    if (m_combo && m_combo->GetComboBox()->IsDroppedDown())
        return false;
    if (event->matches(QKeySequence::Paste))
        return Paste();
    if (event->key() == Qt::Key_Delete && !m_editing && !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier))) {
        // Deleting in the shown value starts editing it, so that the change is handed back.
        DeleteKey();
        return true;
    }
    if (NavigationKey(event))
        return true;
    return TypedCharacter(event);
}

bool TFieldComboHelpClass::NavigationKey(QKeyEvent* event)
{
    if (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
        return false;
    const bool inColumnStyle0 = m_editing && m_control->GetInColumn() && m_controlStyle == 0 && !m_line->hasSelectedText();
    const bool atStart = inColumnStyle0 && m_line->cursorPosition() == 0;
    const bool atEnd = inColumnStyle0 && m_line->cursorPosition() == m_line->text().size();
    const int kind = EditorNavigationKind(event->key(), event->modifiers() & Qt::ShiftModifier, m_editing, atStart, atEnd);
    if (kind == 0) {
        // Keys of the table that do not navigate now still belong to the line edit.
        return false;
    }
    m_control->RequestNavigation(kind);
    return true;
}

bool TFieldComboHelpClass::TypedCharacter(QKeyEvent* event)
{
    const QString typed = event->text();
    QChar ch;
    if (event->key() == Qt::Key_Backspace)
        ch = QChar(8);
    else if (event->key() == Qt::Key_Escape)
        ch = QChar(27);
    else if (typed.size() == 1)
        ch = typed.at(0);
    else
        return false;

    // In a number field that takes a decimal separator it is typed once: a second one is a slip
    // of the finger. A point goes in as typed; the field reads it when the entry ends (a lone point
    // before other than three digits is the decimal mark, else it groups the thousands).
    const QChar separator = vn::FormatSettings::Current().DecimalSeparator;
    if (ch == separator && TakesDecimalSeparator()) {
        QString rest = m_editing ? m_line->text() : QString();
        if (m_editing && m_line->hasSelectedText())
            rest.remove(m_line->selectionStart(), m_line->selectedText().size());
        if (rest.contains(separator))
            return true;
    }
    // A key past the figure's room is said, not dropped without a word.
    if (TakesTypedNumber() && IsPrintable(ch) && !m_line->isReadOnly() && TooLongForField(QString(ch)))
        return true;
    // In an amount field every printable key goes in: what is no amount is refused with a word
    // when the entry ends, rather than dropped key by key into another figure.
    if (TakesTypedNumber() && IsPrintable(ch) && !m_allowedChars.contains(ch)) {
        if (!m_editing) {
            SetEditMode(true);
            if (!m_editing)
                return true;
            m_line->clear();
        }
        return false;
    }

    const bool allowed = (m_allowedChars == QLatin1String("ALL") && IsPrintable(ch)) || m_allowedChars.contains(ch);
    if (!allowed) {
        if (IsPrintable(ch) || ch == u'\r' || ch == QChar(27) || ch == u'\t')
            return true;
        if (ch == QChar(8) && m_line->text().isEmpty()) {
            // Backspace past the empty text brings the value back.
            SetEditMode(false);
            LoadValue(false);
            return true;
        }
        return false;
    }
    if (!m_editing) {
        SetEditMode(true);
        if (!m_editing) {
            if (IsPrintable(ch))
                TellWhyReadOnly();
            return true;
        }
        // Typing replaces the value.
        m_line->clear();
    }
    if (IsPrintable(ch) && !m_line->hasSelectedText() && m_control->MaxLength() == 0) {
        const bool fits = m_combo ? m_combo->FitsText(m_line->text() + ch)
                                  : TextFitsWidth(m_line->font(), m_line->text() + ch, m_line->contentsRect().width() - 4);
        if (!fits)
            return true;
    }
    return false;
}

bool TFieldComboHelpClass::TooLongForField(const QString& added)
{
    const int maxLength = m_control ? m_control->MaxLength() : 0;
    if (maxLength <= 0)
        return false;
    // What the entry would hold: the text kept beside the selection (all of it replaced when the
    // field is not being edited) and what is added.
    QString result = m_editing ? m_line->text() : QString();
    int at = m_editing ? m_line->cursorPosition() : 0;
    if (m_editing && m_line->hasSelectedText()) {
        at = m_line->selectionStart();
        result.remove(at, m_line->selectedText().size());
    }
    result.insert(at, added);
    if (result.size() <= maxLength)
        return false;
    // The line edit would cut it without a word, and a figure cut short is another figure.
    if (std::exchange(m_toldTooLong, true))
        return true;
    const auto* field = dynamic_cast<const TFieldCtrl*>(m_control);
    const QString caption = field ? field->CaptionForMessage() : m_control->FieldCaption();
    PostTooLongFigure(m_line, result, caption.isEmpty() ? QStringLiteral("feltet") : QStringLiteral("feltet «%1»").arg(caption),
                      maxLength);
    return true;
}

bool TFieldComboHelpClass::TakesTypedNumber() const
{
    return m_control && IsNumberFieldKind(m_control->Kind()) && m_control->Kind() != fkEnclNo && !IsListBox()
           && m_allowedChars != QLatin1String("ALL");
}

bool TFieldComboHelpClass::TakesDecimalSeparator() const
{
    return m_control && IsNumberFieldKind(m_control->Kind()) && m_control->Kind() != fkEnclNo
           && m_allowedChars.contains(vn::FormatSettings::Current().DecimalSeparator);
}

QString TFieldComboHelpClass::PastedNumber(QString text) const
{
    // A figure copied from a sheet comes with a line end; the blanks and marks in it are read by
    // the field's one reading of typed amounts when the entry ends.
    for (const QChar end : {QChar(u'\t'), QChar(u'\r'), QChar(u'\n')})
        text.remove(end);
    return text.trimmed();
}

void TFieldComboHelpClass::TellWhyReadOnly()
{
    if (!m_control || m_control->ReadOnly() || !IsNumberFieldKind(m_control->Kind()) || !m_control->IsNoteValue())
        return;
    // The status bar of the window shows it; the event climbs to the first widget that answers.
    QStatusTipEvent tip(QStringLiteral("Värdet kommer från fältanteckningen och ändras där (Shift+F2)."));
    QApplication::sendEvent(m_line, &tip);
}

bool TFieldComboHelpClass::Paste()
{
    if (IsListBox())
        return true;
    QClipboard* clipboard = QApplication::clipboard();
    QString text = clipboard->text();
    const bool number = m_control && IsNumberFieldKind(m_control->Kind());
    if (number)
        text = PastedNumber(text);
    // A figure pasted is a figure typed: nothing pasted keeps the value as nothing typed does,
    // and what the field reads when the entry ends is refused there with the message that
    // refuses a typed text. Other fields paste what they take no key for only when the user says so.
    const bool figure = TakesTypedNumber();
    if (figure && text.isEmpty()) {
        // Nothing pasted over a selection takes it away, as Delete does, and the entry's end reads
        // what is left as a typed figure (an emptied amount is 0); over no selection it changes nothing.
        if (m_line->hasSelectedText())
            DeleteKey();
        return true;
    }
    if (!figure && !PasteAllowed(text))
        return true;
    if (m_control && m_control->Kind() == fkSSN && text.size() > m_control->MaxLength()) {
        text.remove(u' ');
        clipboard->setText(text);
    }
    const bool wasEditing = m_editing;
    if (!wasEditing)
        m_line->clear();
    if (number) {
        // A figure pasted with its marks ("1.234.567,49") may be longer than the figure it reads
        // as: nothing of it is cut here, and the figure read is judged when the entry ends.
        if (figure)
            m_line->setMaxLength(32767);
        m_line->insert(text);
    } else {
        m_line->paste();
    }
    if (!wasEditing)
        SetEditMode(true);
    return true;
}

bool TFieldComboHelpClass::PasteAllowed(const QString& text)
{
    if (m_allowedChars == QLatin1String("ALL"))
        return true;
    const QString accepted = m_allowedChars + QStringLiteral("\r\n");
    if (std::all_of(text.begin(), text.end(), [&accepted](QChar ch) { return accepted.contains(ch); }))
        return true;
    const TZOLAnswer answer = AskMsg(
        kAskPasteMessage,
        QStringLiteral("You are about to paste %1 into the field. At least one of the characters you are trying to "
                       "paste are not allowed for this field. You should for example not paste negative values into "
                       "positive only fields. Are you sure you want to continue?")
            .arg(text),
        TZOLQuestionButtons::OkCancel);
    QCoreApplication::processEvents();
    FlushOwnerCommands();
    return answer == TZOLAnswer::Ok;
}
