/*
 * Answers a grid's questions about the model-bound controls that stand in its columns, and paints
 * the cells that are more than plain text. CanHandle picks controls by exact class, while most
 * later questions go by kind through AsKind and IsKind. GetDisplayText turns a node into text, and
 * DrawControlCell picks the painting routine for combo box, date picker, check box, button and
 * text picker cells. The address and view methods share AddressedControl, and the two caret
 * methods share CaretPlace. The class adds no fields, so each answer depends on the control and
 * node passed in.
 */
#include "System/Base/ui/BaseEndlessColumn.h"

#include "System/Base/modelview/MvValueNodes.h"
#include "System/Base/ui/MvComboBoxes.h"
#include "System/Base/ui/MvControls.h"
#include "System/Base/ui/MvEdits.h"
#include "System/Base/ui/MvEndless.h"
#include "System/Base/ui/MvLabels.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <typeinfo>

namespace {

// Compares the dynamic type, so a class derived from T does not match. The null test has to come
// first, because typeid of a dereferenced null pointer throws std::bad_typeid.
template <class T>
bool IsExactly(const QWidget* control)
{
    return control && typeid(*control) == typeid(T);
}

template <class T>
const T* AsKind(const QWidget* control)
{
    // A null control gives null here, so AsKind and IsKind treat it as no match and need no test
    // of their own.
    return dynamic_cast<const T*>(control);
}

template <class T>
bool IsKind(const QWidget* control)
{
    return AsKind<T>(control) != nullptr;
}

// The bound controls whose Address the grid reads and sets.
TMvBoundControl* AddressedControl(QWidget* control)
{
    // Buttons are accepted by CanHandle but are not among these kinds: GetControlAddress answers
    // an empty string for them, and SetControlAddress and SetView leave them alone.
    if (IsKind<TMvLabel>(control) || IsKind<TBaseMvEdit>(control) || IsKind<TBaseMvComboBox>(control) ||
        IsKind<TMvCheckBox>(control) || IsKind<TMvDateTimePicker>(control) || IsKind<TMvMemo>(control) ||
        IsKind<TMvStrPicker>(control))
        return dynamic_cast<TMvBoundControl*>(control);
    return nullptr;
}

// Where the caret of a text control stands, when nothing is selected: 0 at the start, 1 at the
// end, 2 for both (an empty text); -1 with a selection or somewhere inside.
int CaretPlace(const QWidget* control)
{
    const QLineEdit* line = AsKind<QLineEdit>(control);
    // A combo box keeps its caret in its line edit. lineEdit() is null for a box that cannot be
    // edited, and such a box falls through to the last return.
    if (const auto* combo = AsKind<QComboBox>(control))
        line = combo->lineEdit();
    if (line) {
        if (line->hasSelectedText())
            return -1;
        const int position = line->cursorPosition();
        // Two bits are added up, 1 for the start and 2 for the end. In the text "abc" position 0
        // gives 1, position 2 gives 0 and position 3 gives 2; an empty text gives 3.
        return (position == 0 ? 1 : 0) + (position >= line->text().size() ? 2 : 0);
    }
    if (const auto* memo = AsKind<QPlainTextEdit>(control)) {
        const QTextCursor cursor = memo->textCursor();
        if (cursor.hasSelection())
            return -1;
        return (cursor.atStart() ? 1 : 0) + (cursor.atEnd() ? 2 : 0);
    }
    // A control without a caret counts as standing at both ends, so CaretAtStart and CaretAtEnd
    // both answer true for it.
    return 3;
}

} // namespace

// A null control gives false. A new control class has to be listed here by name, even when its
// base class already is.
bool TBaseEndlessColumn::CanHandle(const QWidget* control) const
{
    return IsExactly<TMvLabel>(control) || IsExactly<TStrMvEdit>(control) || IsExactly<TIntMvEdit>(control) ||
           IsExactly<TFloatMvEdit>(control) || IsExactly<TDateMvEdit>(control) ||
           IsExactly<TStrMvComboBox>(control) || IsExactly<TBooleanMvComboBox>(control) ||
           IsExactly<TMvCheckBox>(control) || IsExactly<TMvDateTimePicker>(control) || IsExactly<TMvMemo>(control) ||
           IsExactly<TMvButton>(control) || IsExactly<TMvStrPicker>(control);
}

Qt::Alignment TBaseEndlessColumn::GetControlAlignment(const QWidget* control) const
{
    // The mask drops the vertical part: a label set to AlignRight and AlignVCenter answers
    // AlignRight alone.
    if (const auto* label = AsKind<TMvLabel>(control))
        return label->alignment() & Qt::AlignHorizontal_Mask;
    if (const auto* edit = AsKind<TBaseMvEdit>(control))
        return edit->alignment() & Qt::AlignHorizontal_Mask;
    return Qt::AlignLeft;
}

bool TBaseEndlessColumn::IsReadOnly(const QWidget* control) const
{
    if (IsKind<TMvLabel>(control))
        return true;
    if (const auto* edit = AsKind<TBaseMvEdit>(control))
        return edit->isReadOnly();
    if (const auto* memo = AsKind<TMvMemo>(control))
        return memo->isReadOnly();
    // Of the kinds not asked above, only combo boxes count as writable; check boxes, date pickers,
    // buttons and text pickers come out as read-only.
    return !IsKind<TBaseMvComboBox>(control);
}

void TBaseEndlessColumn::ClearTextSelection(QWidget* control)
{
    if (auto* edit = dynamic_cast<TBaseMvEdit*>(control)) {
        edit->deselect();
    } else if (auto* memo = dynamic_cast<TMvMemo*>(control)) {
        // textCursor() returns a copy, so clearing its selection changes nothing in the memo until
        // the cursor is set back.
        QTextCursor cursor = memo->textCursor();
        cursor.clearSelection();
        memo->setTextCursor(cursor);
    } else if (auto* combo = dynamic_cast<TBaseMvComboBox*>(control); combo && combo->lineEdit()) {
        combo->lineEdit()->deselect();
    }
}

bool TBaseEndlessColumn::DrawsText(const QWidget* control) const
{
    // The kinds answered with false each have a branch of their own in DrawControlCell.
    return !IsKind<TMvCheckBox>(control) && !IsKind<TBaseMvComboBox>(control) && !IsKind<TMvButton>(control) &&
           !IsKind<TMvStrPicker>(control);
}

bool TBaseEndlessColumn::ApplyFont(const QWidget* control, QPainter& painter) const
{
    // For any other kind the painter keeps its font, and the false result tells the caller that
    // none was set.
    if (!IsKind<TBaseMvLabel>(control) && !IsKind<TBaseMvEdit>(control) && !IsKind<TBaseMvComboBox>(control) &&
        !IsKind<TMvCheckBox>(control) && !IsKind<TMvMemo>(control) && !IsKind<TMvDateTimePicker>(control) &&
        !IsKind<TMvButton>(control))
        return false;
    SetCellFont(painter, control->font());
    return true;
}

QString TBaseEndlessColumn::GetDisplayText(const QWidget* control, const TMd* cell) const
{
    if (IsKind<TMvLabel>(control))
        return MvValueText(cell);
    if (const auto* edit = AsKind<TStrMvEdit>(control))
        return edit->DisplayText(cell);
    if (const auto* edit = AsKind<TIntMvEdit>(control))
        return edit->DisplayText(cell);
    if (const auto* edit = AsKind<TFloatMvEdit>(control))
        return edit->DisplayText(cell);
    if (const auto* edit = AsKind<TDateMvEdit>(control))
        return edit->DisplayText(cell);
    // Must stay below the typed edits: one derived from TBaseMvEdit that got here first would show
    // the text the edit holds at the moment, not the text of the cell.
    if (const auto* edit = AsKind<TBaseMvEdit>(control))
        return edit->text();
    if (const auto* combo = AsKind<TStrMvComboBox>(control))
        return combo->DisplayText(cell);
    if (const auto* combo = AsKind<TBooleanMvComboBox>(control))
        return combo->DisplayText(cell);
    if (IsKind<TMvMemo>(control))
        return MvStrText(cell);
    if (const auto* picker = AsKind<TMvDateTimePicker>(control))
        return picker->DisplayText(cell);
    // Check boxes, buttons and text pickers end here; DrawControlCell finds their captions or
    // texts in another way.
    return QString();
}

TCheckCellImage TBaseEndlessColumn::CheckCellImage(const TMvCheckBox& box, const TMd* cell)
{
    // For a Boolean node the state alone decides and ModelTrueText plays no part. A null cell
    // fails this cast and the next one, and so comes out unchecked.
    if (const auto* boolean = dynamic_cast<const TBoolMd*>(cell)) {
        switch (boolean->GetState()) {
        case mbsSet: return cciChecked;
        case mbsGrey: return cciGrayed;
        default: return cciUnchecked;
        }
    }
    const auto* text = dynamic_cast<const TStrMd*>(cell);
    // With a ModelTrueText of "Yes", a node holding "YES" is checked and one holding "No" is not.
    if (text && text->GetValue().compare(box.ModelTrueText(), Qt::CaseInsensitive) == 0)
        return cciChecked;
    return cciUnchecked;
}

void TBaseEndlessColumn::DrawCheckBoxCell(TMvEndless& grid, QPainter& painter, QRect rect, const TMd* cell,
                                          const TMvCheckBox& box)
{
    // The background takes the brush the painter arrives with, so the caller has to set it
    // beforehand.
    painter.fillRect(rect, painter.brush());
    QStyleOptionButton option;
    option.initFrom(&box);
    option.rect = QRect(rect.left(), rect.top() + 3, kCheckImageSize, kCheckImageSize);
    // Replaces the state that initFrom copied from the widget, so that focus, hover or disabling
    // of the one real box does not show in the painted cells.
    option.state = QStyle::State_Enabled;
    switch (CheckCellImage(box, cell)) {
    case cciChecked: option.state |= QStyle::State_On; break;
    case cciGrayed: option.state |= QStyle::State_NoChange; break;
    case cciUnchecked: option.state |= QStyle::State_Off; break;
    }
    box.style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, &box);
    // The rectangle is passed by value, so moving its edge does not affect the caller. With a left
    // edge of 100 the picture covers 100 to 112 and the caption starts at 116.
    rect.setLeft(rect.left() + kCheckImageSize + 3);
    const QString caption = box.UseCaptionAsLabelText() && cell ? cell->GetCaption() : box.text();
    grid.DrawCellText(painter, rect, false, Qt::AlignLeft, caption);
}

void TBaseEndlessColumn::DrawDropDownCell(TMvEndless& grid, QPainter& painter, const QRect& rect, bool showButton,
                                          const QString& text)
{
    grid.DrawCellText(painter, rect, false, Qt::AlignLeft, text);
    if (!showButton)
        return;
    // The corners lie on the cell's outer right edge, one pixel past its last column.
    const int right = rect.left() + rect.width();
    // A triangle pointing down. For a cell with left 100, width 80 and top 20, right is 180 and
    // the corners are (169,32), (172,29) and (166,29).
    const QPoint triangle[3] = {QPoint(right - 11, rect.top() + 12), QPoint(right - 8, rect.top() + 9),
                                QPoint(right - 14, rect.top() + 9)};
    painter.setPen(grid.BlackPen());
    painter.setBrush(grid.BlackBrush());
    painter.drawPolygon(triangle, 3);
}

void TBaseEndlessColumn::DrawControlCell(TMvEndless& grid, QPainter& painter, const QRect& rect, bool currentRow,
                                         const TMd* cell, QWidget* control)
{
    // The drawing routines below may change pen and brush, so both are saved here and put back at
    // the end. The saved brush also serves as the background handed to buttons and text pickers. A
    // text picker without a view or a node paints nothing.
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    // The current row gets the drop-down mark in any case; other rows get it unless the control
    // limits it to the focused line.
    if (const auto* combo = AsKind<TBaseMvComboBox>(control)) {
        DrawDropDownCell(grid, painter, rect, currentRow || !combo->DrawButtonOnlyOnFocusedLine(),
                         GetDisplayText(control, cell));
    } else if (const auto* picker = AsKind<TMvDateTimePicker>(control)) {
        DrawDropDownCell(grid, painter, rect, currentRow || !picker->DrawButtonOnlyOnFocusedLine(),
                         picker->DisplayText(cell));
    } else if (const auto* box = AsKind<TMvCheckBox>(control)) {
        DrawCheckBoxCell(grid, painter, rect, cell, *box);
    } else if (auto* button = dynamic_cast<TMvButton*>(control)) {
        button->PaintCell(painter, rect, currentRow, brush);
    } else if (auto* textPicker = dynamic_cast<TMvStrPicker*>(control); textPicker && textPicker->View() && cell) {
        // The text the picker itself shows for the node, whatever its kind.
        textPicker->PaintCell(painter, rect, MvValueText(cell), currentRow, brush);
    }
    painter.setPen(pen);
    painter.setBrush(brush);
}

bool TBaseEndlessColumn::CaretAtStart(const QWidget* control) const
{
    return (CaretPlace(control) & 1) != 0;
}

bool TBaseEndlessColumn::CaretAtEnd(const QWidget* control) const
{
    return (CaretPlace(control) & 2) != 0;
}

bool TBaseEndlessColumn::IsMultiLine(const QWidget* control) const
{
    return IsKind<TMvMemo>(control);
}

QString TBaseEndlessColumn::GetControlAddress(const QWidget* control) const
{
    // The cast lets one helper serve reading and writing; the control is only read here.
    const TMvBoundControl* bound = AddressedControl(const_cast<QWidget*>(control));
    return bound ? bound->Address() : QString();
}

void TBaseEndlessColumn::SetControlAddress(QWidget* control, const QString& address)
{
    if (TMvBoundControl* bound = AddressedControl(control))
        bound->SetAddress(address);
}

void TBaseEndlessColumn::SetView(QWidget* control, TView* view)
{
    if (TMvBoundControl* bound = AddressedControl(control))
        bound->SetView(view);
}

// Tells whether a click at the point should bring up the control at once. Labels, edits and memos
// answer false wherever the click falls.
bool TBaseEndlessColumn::ShowOnClick(const QWidget* control, const QRect& cell, const QPoint& point) const
{
    if (IsExactly<TStrMvComboBox>(control) || IsExactly<TBooleanMvComboBox>(control) ||
        IsExactly<TMvCheckBox>(control) || IsExactly<TMvDateTimePicker>(control) || IsExactly<TMvButton>(control))
        return true;
    // Only the button strip at the right counts. In a cell with left 100 and width 80, a
    // ButtonWidth of 17 makes x from 164 on answer true. The exact type test is what makes the
    // static_cast valid.
    if (IsExactly<TMvStrPicker>(control))
        return point.x() > cell.left() + cell.width() - static_cast<const TMvStrPicker*>(control)->ButtonWidth();
    return false;
}
