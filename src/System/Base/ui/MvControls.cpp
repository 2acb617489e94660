/*
 * Widgets that show a node of the bound view and put the user's edit back into it, plus a plain
 * button for grid cells. DoUpdateFromModel carries the node's value into the widget, and the write
 * method carries it back, doing nothing while there is no view. What triggers the write differs: a
 * click for the check box, loss of focus for the memo and the date picker, an explicit UpdateModel
 * for the string picker. Writing can cause a refresh of the same widget, so values are taken from
 * it before the node is touched.
 */
#include "System/Base/ui/MvControls.h"

#include "System/Base/modelview/MvValueNodes.h"
#include "System/Base/ui/MessageInterface.h"
#include "System/Base/ui/MvMemoEditForm.h"
#include "platform/FormatSettings.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace {

// Qt::Unchecked leaves the switch instead of returning, so the last line serves it together with a
// value outside the enumeration.
int CheckStateNumber(Qt::CheckState state)
{
    switch (state) {
    case Qt::Checked: return mbsSet;
    case Qt::PartiallyChecked: return mbsGrey;
    case Qt::Unchecked: break;
    }
    return mbsClear;
}

// The reverse of CheckStateNumber; a number other than mbsSet and mbsGrey shows as unticked.
Qt::CheckState CheckStateOf(int state)
{
    return state == mbsSet ? Qt::Checked : state == mbsGrey ? Qt::PartiallyChecked : Qt::Unchecked;
}

} // namespace

TMvCheckBox::TMvCheckBox(QWidget* parent) : QCheckBox(parent), TMvBoundControl(this)
{
    setTristate(true);
    // Qt emits clicked after nextCheckState has run, so Write already sees the new state.
    connect(this, &QCheckBox::clicked, this, [this] {
        if (!m_updating)
            Write();
    });
}

void TMvCheckBox::DoUpdateFromModel()
{
    // The earlier value is put back at the end instead of false, so a refresh nested in another
    // one does not lift the outer guard too soon.
    const bool wasUpdating = m_updating;
    m_updating = true;
    TMd* node = Node();
    if (const auto* boolean = dynamic_cast<const TBoolMd*>(node)) {
        setCheckState(CheckStateOf(boolean->GetState()));
    } else if (const auto* text = dynamic_cast<const TStrMd*>(node)) {
        // Case does not matter: with "yes" as ModelTrueText a node holding "YES" ticks the box. A
        // node of another kind, or none, leaves the box as it is.
        const bool ticked = text->GetValue().compare(m_modelTrueText, Qt::CaseInsensitive) == 0;
        if (ticked != (checkState() == Qt::Checked))
            setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    m_updating = wasUpdating;
}

void TMvCheckBox::Write()
{
    if (!View())
        return;
    // Taken first: the node's notices refresh the box while it is written.
    const bool ticked = checkState() == Qt::Checked;
    const int state = CheckStateNumber(checkState());
    TMd* node = Node();
    if (auto* boolean = dynamic_cast<TBoolMd*>(node)) {
        if (boolean->GetValue() != ticked)
            boolean->SetValue(ticked);
        // GetState is asked after SetValue, so if setting the value has already brought the state
        // to the wanted number, no second write and no second notice follow.
        if (boolean->GetState() != state)
            boolean->SetState(state);
    } else if (auto* text = dynamic_cast<TStrMd*>(node)) {
        text->SetValue(ticked ? m_modelTrueText : m_modelFalseText);
    } else if (node) {
        ReportWrongModelType();
    }
}

void TMvCheckBox::nextCheckState()
{
    // A grey box becomes ticked on a click, because only Checked leads to Unchecked.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void TMvCheckBox::focusInEvent(QFocusEvent* event)
{
    if (IsControlFocusChange(event))
        UpdateFromModel();
    QCheckBox::focusInEvent(event);
}

void TMvCheckBox::focusOutEvent(QFocusEvent* event)
{
    QCheckBox::focusOutEvent(event);
    // Nothing is written here, as the click has already done that; the handler runs once the
    // ordinary focus handling is finished.
    if (IsControlFocusChange(event) && OnPostExit)
        OnPostExit(this);
}

TMvMemo::TMvMemo(QWidget* parent) : QPlainTextEdit(parent), TMvBoundControl(this)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QString TMvMemo::GetValueFromAddress(const TView* view, const QString& address)
{
    return MvStrText(FindNodeAt(view, address));
}

void TMvMemo::DoUpdateFromModel()
{
    const QString text = MvValueText(Node());
    // Setting an equal text would only move the caret to the start.
    if (text != toPlainText())
        setPlainText(text);
    // Read back from the memo, not copied from text: a node's "a\r\nb" comes back as "a\nb", and
    // comparing with the node's own form would make Write take that for an edit.
    m_shownText = toPlainText();
}

void TMvMemo::Write()
{
    if (!View() || toPlainText() == m_shownText)
        return;
    if (auto* node = NodeToWrite<TStrMd>())
        node->SetValue(toPlainText());
}

void TMvMemo::focusInEvent(QFocusEvent* event)
{
    if (IsControlFocusChange(event))
        UpdateFromModel();
    QPlainTextEdit::focusInEvent(event);
}

void TMvMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (IsControlFocusChange(event))
        Write();
}

void TMvMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    // With the option off, or in a read-only memo, the double click keeps its usual meaning of
    // selecting a word.
    if (!m_options.testFlag(moDblClickShowEditForm) || isReadOnly()) {
        QPlainTextEdit::mouseDoubleClickEvent(event);
        return;
    }
    QString text = toPlainText();
    // The accepted text goes into the memo alone. As m_shownText still holds the old one, the next
    // Write sees a difference and stores it.
    if (TMvMemoEditForm::Execute(!isEnabled(), text))
        setPlainText(text);
}

TMvDateTimePicker::TMvDateTimePicker(QWidget* parent) : QDateEdit(parent), TMvBoundControl(this)
{
    setCalendarPopup(true);
    // The display format decides what text() returns, and Write hands that text to TextToDate, so
    // the two have to agree.
    setDisplayFormat(vn::FormatSettings::Current().ShortDateFormat);
}

namespace {

// The date a picker shows for a node: a TDateMd's date, a TStrMd's text read as a short date;
// 0 otherwise.
TDateTime PickerDate(const TMd* node)
{
    if (const auto* date = dynamic_cast<const TDateMd*>(node))
        return date->GetValue();
    TDateTime parsed = 0;
    if (const auto* text = dynamic_cast<const TStrMd*>(node); text && TDateFormatHandler::TextToDate(text->GetValue(), parsed))
        return parsed;
    return 0;
}

} // namespace

QString TMvDateTimePicker::DisplayText(const TMd* node) const
{
    // Goes through PickerDate like the refresh, so a text node is parsed first and shown as a
    // date, not as the raw text it stores.
    return MvDateText(PickerDate(node));
}

void TMvDateTimePicker::DoUpdateFromModel()
{
    setDate(vn::DateOf(PickerDate(Node())));
    // An equal date leaves a half-typed text in place; the model's date must show.
    const QString shown = textFromDateTime(dateTime());
    if (text() != shown)
        lineEdit()->setText(shown);
}

void TMvDateTimePicker::Write()
{
    if (!View())
        return;
    // Copied before a refresh can replace the edit's text: the error message below needs what the
    // user typed. A text node takes this text without parsing, while a date node takes it only if
    // it reads as a date.
    const QString typed = text();
    TMd* node = Node();
    if (auto* textNode = dynamic_cast<TStrMd*>(node)) {
        textNode->SetValue(typed);
    } else if (auto* dateNode = dynamic_cast<TDateMd*>(node)) {
        TDateTime date = 0;
        if (!TDateFormatHandler::TextToDate(typed, date)) {
            UpdateFromModel();
            ShowErrorMessageAfterEvent(NotACorrectDateText(typed));
            return;
        }
        dateNode->SetValue(date);
    } else if (node) {
        ReportWrongModelType();
    }
}

void TMvDateTimePicker::focusOutEvent(QFocusEvent* event)
{
    // Before the ordinary handling, which would quietly put back the last complete date.
    if (IsControlFocusChange(event))
        Write();
    QDateEdit::focusOutEvent(event);
}

void TMvDateTimePicker::keyPressEvent(QKeyEvent* event)
{
    QDateEdit::keyPressEvent(event);
    // Has to follow the base call, which ignores Enter in a spin box; the key would otherwise
    // travel on to the parent, for instance to a dialog's default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        event->accept();
}

TMvButton::TMvButton(QWidget* parent) : QPushButton(parent) {}

void TMvButton::PaintCell(QPainter& painter, const QRect& cell, bool currentRow, const QBrush& brush)
{
    // The picture is taken again only when the cell's width changes, and its first height is kept.
    // At a pixel ratio of 1, a cell of 100 by 21 gives a picture of 98 by 19; a later cell 120
    // wide gives 118 by 19, since 19 + 2 - 2 is 19 again.
    if (m_snapshot.isNull() || m_snapshot.width() != cell.width() - 2) {
        const int height = m_snapshot.isNull() ? cell.height() : m_snapshot.height() + 2;
        setGeometry(cell.left() + 1, cell.top() + 1, cell.width() - 2, height - 2);
        m_snapshot = grab();
    }
    painter.fillRect(cell, brush);
    if (currentRow || !m_drawButtonOnlyOnFocusedLine)
        painter.drawPixmap(cell.topLeft() + QPoint(1, 1), m_snapshot);
}

TMvStrPicker::TMvStrPicker(QWidget* parent)
    : QWidget(parent), TMvBoundControl(this), m_button(new QPushButton(QStringLiteral("..."), this))
{
    resize(150, 21);
    // Placed by hand because a hidden widget gets its resize event later, when shown. At width 150
    // the button covers x 130 to 149.
    m_button->setGeometry(width() - 20, 0, 20, height());
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the picker goes on to the button, so the keyboard can press it.
    setFocusProxy(m_button);
    connect(m_button, &QPushButton::clicked, this, [this] { ButtonClick(); });
}

void TMvStrPicker::SetCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

QString TMvStrPicker::ButtonCaption() const
{
    return m_button->text();
}

void TMvStrPicker::SetButtonCaption(const QString& caption)
{
    m_button->setText(caption);
    // The next PaintCell that draws the button takes a new picture with the new caption.
    m_buttonSnapshot = QPixmap();
}

int TMvStrPicker::ButtonWidth() const
{
    return m_button->width();
}

void TMvStrPicker::SetButtonWidth(int width)
{
    m_button->setGeometry(this->width() - width, 0, width, height());
    m_buttonSnapshot = QPixmap();
}

void TMvStrPicker::UpdateModel()
{
    if (!View())
        return;
    if (auto* node = NodeToWrite<TStrMd>())
        node->SetValue(m_caption);
}

void TMvStrPicker::DoUpdateFromModel()
{
    SetCaption(MvValueText(Node()));
}

void TMvStrPicker::ButtonClick()
{
    if (!OnBtnClick || !View())
        return;
    TMd* node = Node();
    // The cast gives null both for a missing node and for one of another kind; testing node as
    // well tells them apart, so the handler gets null just for the missing one.
    auto* text = dynamic_cast<TStrMd*>(node);
    if (!node || text)
        OnBtnClick(this, text);
}

void TMvStrPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(rect().adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_caption);
}

void TMvStrPicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && event->position().x() >= m_button->x()) {
        // click() emits the button's signal, so this press reaches OnBtnClick through ButtonClick
        // like an ordinary one.
        m_button->click();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TMvStrPicker::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The button keeps its width and moves with the right edge, so a width set through
    // SetButtonWidth survives resizing.
    const int buttonWidth = m_button->width();
    m_button->setGeometry(width() - buttonWidth, 0, buttonWidth, height());
}

void TMvStrPicker::PaintCell(QPainter& painter, const QRect& cell, const QString& text, bool currentRow,
                             const QBrush& brush)
{
    painter.fillRect(cell, brush);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(cell.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    if (!currentRow && m_drawButtonOnlyOnFocusedLine)
        return;
    if (m_buttonSnapshot.isNull())
        m_buttonSnapshot = m_button->grab();
    // QRect::right() is the last pixel inside, hence the + 1: a cell from x 100 with width 50 has
    // right() 149, and a picture 20 wide starts at 130 and ends flush at 149.
    painter.drawPixmap(cell.right() + 1 - m_buttonSnapshot.width(), cell.top(), m_buttonSnapshot);
}

#include "moc_MvControls.cpp"
