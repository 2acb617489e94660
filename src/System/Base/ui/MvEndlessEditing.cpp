// Editing in the endless grid: the cell controls, selection, keys and mouse.

#include "System/Base/modelview/MvTreeGrid.h"
#include "System/Base/modelview/MvValueNodes.h"
#include "System/Base/ui/EndlessColumnHandlers.h"
#include "System/Base/ui/ImageList.h"
#include "System/Base/ui/MvEndless.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Controls that keep Enter and Tab for themselves (multi-line texts).
bool WantsAllKeys(const QWidget* control)
{
    return qobject_cast<const QPlainTextEdit*>(control) || qobject_cast<const QTextEdit*>(control);
}

// Controls that move their caret or choice with the arrow keys.
bool WantsArrowKeys(const QWidget* control)
{
    // Derived classes count too: a QDateEdit passes as a QAbstractSpinBox. ChildKey gives plain
    // arrow keys to the grid for every control not named here, so a check box in a cell does not
    // hold the user there.
    return WantsAllKeys(control) || qobject_cast<const QLineEdit*>(control) ||
           qobject_cast<const QComboBox*>(control) || qobject_cast<const QAbstractSpinBox*>(control);
}

// Focus moving to another control, as opposed to a popup opening or another window activating.
bool IsFocusLeaving(const QFocusEvent* event)
{
    return event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
}

bool IsArrowKey(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

} // namespace

TInplaceEditor* TMvEndless::CreateEditor()
{
    return new TMvInplaceEdit(*this);
}

// m_pressHit is set only while mousePressEvent runs. A press on the expand button or an image
// therefore selects the cell without opening its control. The test of Col() against the column
// count comes before Items(Col()), which does no range check of its own.
bool TMvEndless::CanEditShow() const
{
    if (!TDrawGrid::CanEditShow() || m_pressHit != TTreeHit::None || Col() >= m_columns->Count())
        return false;
    const TMvEndlessColumn* column = m_columns->Items(Col());
    return column->Control() && column->Handler() && column->Control()->isEnabled();
}

void TMvEndless::HideEditors(bool focusGrid)
{
    HideEditor();
    // Must come before the loop below: the focused control has to lose the focus while it still
    // exists as the editor of its old address. The grid does not ask for the focus while it is
    // being destroyed, hidden, disabled or unable to take it.
    if (focusGrid && !m_destroying && isVisible() && isEnabled() && focusPolicy() != Qt::NoFocus)
        setFocus();
    for (int col = 0; col < m_columns->Count(); ++col) {
        QWidget* control = m_columns->Items(col)->Control();
        if (control && control->isVisible())
            control->hide();
    }
}

// The main image list takes its width in every row, even where the node has no image, so texts of
// one level line up; a state image takes room only when the node's index is valid. Level 2 with
// 16-pixel images and no state image gives 2 * 15 + 15 + 16 = 61. A negative level counts as 0.
int TMvEndless::TreeAreaWidth(const TTreeGridNode* node) const
{
    int width = qMax(0, node->Level()) * kTreeIndent + kTreeIndent;
    if (m_images)
        width += m_images->Width();
    if (m_stateImages && m_stateImages->IsValid(node->StateIndex()))
        width += m_stateImages->Width();
    return width;
}

void TMvEndless::ShowCellControl(int col, int row, bool focus)
{
    // Runs before the range check, so a column outside the collection still hides every control.
    for (int other = 0; other < m_columns->Count(); ++other) {
        QWidget* control = m_columns->Items(other)->Control();
        if (other != col && control && control->isVisible())
            control->hide();
    }
    if (col < 0 || col >= m_columns->Count())
        return;
    TMvEndlessColumn* column = m_columns->Items(col);
    QWidget* control = column->Control();
    IEndlessColumnHandler* handler = column->Handler();
    if (!control || !handler || !control->isEnabled())
        return;
    handler->PrepareControl(*this, control);
    // One control serves all rows of its column, so its address has to be changed for each cell: a
    // column address "Items" in model row 3 becomes "Items[3]".
    handler->SetControlAddress(control, CellAddress(col, row));
    QRect rect = CellRect(col, row);
    // setLeft keeps the right edge, so the control gets narrower by the tree area instead of
    // sliding into the next column.
    if (const TTreeGridNode* node = col == 0 ? NodeAtRow(row) : nullptr)
        rect.setLeft(rect.left() + TreeAreaWidth(node));
    // A multi-line control fills the cell; others keep their own height and sit at the cell's top
    // edge.
    if (handler->IsMultiLine(control))
        control->setGeometry(rect);
    else
        control->setGeometry(rect.left(), rect.top(), rect.width(), control->height());
    // Needed before the control takes the focus, because eventFilter is where its Tab, Enter,
    // Escape and focus loss are handled.
    FilterControl(control);
    control->show();
    control->raise();
    if (focus && control->focusPolicy() != Qt::NoFocus) {
        // As entering a field with Tab: edits select their text, so a character typed into the
        // cell replaces its value; a click sent on below places the caret instead.
        control->setFocus(Qt::TabFocusReason);
        ForwardPendingClick(control);
    }
}

// Hands the press that opened a control on to it, so one click both opens the cell and acts inside
// it. Outside a mouse press, for example when a key moved the focus, no click is pending and
// nothing is sent. A press outside the control's rectangle is not sent either.
void TMvEndless::ForwardPendingClick(QWidget* control)
{
    if (!m_pendingClick)
        return;
    const QPoint local = control->mapFromGlobal(m_pressPoint);
    if (!control->rect().contains(local))
        return;
    // Cleared before sending, so a cell shown as a result of this press cannot send it a second
    // time.
    m_pendingClick = false;
    // The press goes to the inner widget under the mouse, such as the line edit inside a spin box,
    // since an event sent directly is not passed down to children.
    QWidget* target = control->childAt(local);
    if (!target)
        target = control;
    // The release of this click reaches the grid, which sends it on to the same widget.
    m_forwardedPress = target;
    QMouseEvent press(QEvent::MouseButtonPress, target->mapFromGlobal(m_pressPoint), m_pressPoint, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    m_forwarding = true;
    QCoreApplication::sendEvent(target, &press);
    m_forwarding = false;
}

bool TMvEndless::SelectCell(int col, int row)
{
    // Comes first so that the open control writes its value while the old cell is still current.
    // This happens even when the base class then refuses the move.
    HideEditors(true);
    if (!TDrawGrid::SelectCell(col, row))
        return false;
    if (TTreeGridMd* tree = TreeGrid()) {
        const int dataRow = row - FixedRows();
        // The modifiers come from the key or mouse event being handled. A move made by code finds
        // them empty and selects like a plain click.
        const bool ctrl = m_eventModifiers.testFlag(Qt::ControlModifier);
        const bool shift = m_eventModifiers.testFlag(Qt::ShiftModifier);
        const int option = tree->SelectionOption();
        if (!ctrl || option == tsoNone)
            tree->ClearSelection();
        // Shift selects from the anchor to the new row and leaves the anchor alone: with anchor 2,
        // Shift on row 5 selects 2 to 5, then Shift on row 3 asks for 2 to 3. Any other move sets
        // the anchor anew.
        if (shift && (option == tsoMulti || option == tsoExtMulti)) {
            if (m_rangeAnchor < 0)
                m_rangeAnchor = dataRow;
            tree->SelectRange(m_rangeAnchor, dataRow);
        } else {
            m_rangeAnchor = dataRow;
            // Without Ctrl the selection was just cleared, so the toggle selects the node; with
            // Ctrl it can also take a selected node out.
            if (TTreeGridNode* node = tree->NodeAt(dataRow))
                node->Select(!node->IsSelected());
        }
    }
    // Row() is still the old row here. Both rows are repainted because the active row has a brush
    // of its own.
    if (row != Row()) {
        InvalidateRow(Row());
        InvalidateRow(row);
    }
    return true;
}

// --- Rows ---------------------------------------------------------------------------------------

bool TMvEndless::LastRowEmpty() const
{
    // An absent grid node or a grid without rows counts as empty, so MoveToNextCell appends
    // nothing then.
    const TCustomGridMd* grid = GridNode();
    if (!grid || grid->GetRowCount() == 0)
        return true;
    const int modelRow = grid->RowToModelRow(grid->GetRowCount() - 1);
    for (int col = 0; col < grid->GetChildCount(); ++col) {
        const auto* column = dynamic_cast<const TColMd*>(grid->GetChild(col));
        // Columns without a template have no say. If no column has one, the last row counts as
        // empty whatever it holds.
        if (!column || !column->Template() || modelRow < 0 || modelRow >= column->GetChildCount())
            continue;
        const TFldMd* cell = column->Cell(modelRow);
        if (cell && !column->Template()->SameValue(*cell))
            return false;
    }
    return true;
}

void TMvEndless::MoveToNextCell()
{
    RefreshGridModel();
    const int lastCol = ColCount() - 1;
    if (lastCol < 0)
        return;
    if (Col() < lastCol) {
        FocusCell(Col() + 1, Row());
        return;
    }
    if (Row() < RowCount() - 1) {
        FocusCell(0, Row() + 1);
        return;
    }
    if (!GridNode())
        return;
    // Only a TGridMd can take a new row; in a tree, or when the last row is still empty, the focus
    // just returns to column 0 of the last row.
    if (m_endlessOptions.testFlag(eoAllowAddRow) && GridMd() && !LastRowEmpty())
        GridMd()->AddRow();
    FocusCell(0, RowCount() - 1);
}

void TMvEndless::InsertRowKey()
{
    TGridMd* grid = GridMd();
    if (!grid)
        return;
    setFocus();
    // The control is addressed by row number, so its value has to be written before the rows
    // shift; afterwards the same address could name another row.
    HideEditors(true);
    grid->InsertRow(Row() - FixedRows());
    FocusCell(Col(), Row());
}

void TMvEndless::DeleteRowKey()
{
    // The handler is asked before anything changes and gets the grid row, fixed rows included,
    // whereas DeleteRow below takes the data row: with one fixed row, grid row 3 is data row 2.
    if (OnDeleteEndlessRow && !OnDeleteEndlessRow(*this, Row()))
        return;
    TGridMd* grid = GridMd();
    if (!grid)
        return;
    setFocus();
    HideEditors(true);
    // The one row an empty grid shows holds no model row.
    if (Row() - FixedRows() < grid->GetRowCount())
        grid->DeleteRow(Row() - FixedRows());
    // Deleting the only row appends a fresh one, so the user still has a row to edit.
    if (grid->GetRowCount() == 0)
        grid->AddRow();
    FocusCell(Col(), Row());
}

// --- Keys ---------------------------------------------------------------------------------------

bool TMvEndless::KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    RefreshGridModel();
    // Kept for SelectCell, which the base class reaches when a key moves the cell, and cleared
    // again below so that later moves do not see them.
    m_eventModifiers = modifiers;
    bool used = TDrawGrid::KeyDown(key, modifiers);
    if (!used) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            MoveToNextCell();
            used = true;
        } else if (key == Qt::Key_Insert && m_endlessOptions.testFlag(eoAllowInsertRow)) {
            InsertRowKey();
            used = true;
        } else if (key == Qt::Key_Delete && m_endlessOptions.testFlag(eoAllowDeleteRow)) {
            DeleteRowKey();
            used = true;
        }
    }
    m_eventModifiers = {};
    return used;
}

QWidget* TMvEndless::ColumnControlOf(QObject* object) const
{
    auto* widget = qobject_cast<QWidget*>(object);
    // Popups of a control (a combo box's list) are windows of their own and keep their keys.
    if (!widget || widget->window() != window())
        return nullptr;
    for (int col = 0; col < m_columns->Count(); ++col) {
        QWidget* control = m_columns->Items(col)->Control();
        if (control && (control == widget || control->isAncestorOf(widget)))
            return control;
    }
    return nullptr;
}

// The answer goes back through eventFilter: true swallows the key, false lets the control handle
// it as usual.
bool TMvEndless::ChildKey(QWidget* control, QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        const bool back = key == Qt::Key_Backtab || modifiers.testFlag(Qt::ShiftModifier);
        // A multi-line text would insert the Tab as a character, so the grid does the move itself;
        // other controls leave Tab to the normal focus handling.
        if (WantsAllKeys(control)) {
            HideEditors(false);
            if (!back)
                MoveToNextCell();
            return true;
        }
        if (back)
            HideEditors(false);
        return false;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (WantsAllKeys(control))
            return false;
        // The value must be in the model before the key is handled: in the last cell,
        // MoveToNextCell compares the last row with its template values to decide whether to
        // append.
        HideEditors(true);
        KeyDown(key, modifiers);
        return true;
    }
    if (key == Qt::Key_Escape) {
        HideEditors(true);
        return true;
    }
    // Arrow keys can carry KeypadModifier by themselves, on a numeric keypad or on macOS, so it is
    // masked out. With Shift, Ctrl or Alt they stay with the control.
    if (IsArrowKey(key) && (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier && !WantsArrowKeys(control)) {
        HideEditors(true);
        KeyDown(key, modifiers);
        return true;
    }
    return false;
}

bool TMvEndless::FocusLeftGrid() const
{
    // Parents are followed across windows: the open list of a cell's combo box stays inside.
    for (const QWidget* now = QApplication::focusWidget(); now; now = now->parentWidget()) {
        if (now == this)
            return false;
    }
    return true;
}

bool TMvEndless::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::FocusOut)
        return TDrawGrid::eventFilter(watched, event);
    QWidget* control = ColumnControlOf(watched);
    if (!control || !control->isVisible())
        return TDrawGrid::eventFilter(watched, event);
    if (type == QEvent::FocusOut) {
        // Leaving a cell control for a control outside the grid leaves the grid.
        if (IsFocusLeaving(static_cast<QFocusEvent*>(event)) && FocusLeftGrid())
            HideEditors(false);
        return false;
    }
    return ChildKey(control, static_cast<QKeyEvent*>(event));
}

void TMvEndless::focusOutEvent(QFocusEvent* event)
{
    TDrawGrid::focusOutEvent(event);
    // Focus passing to a cell control stays inside the grid.
    if (IsFocusLeaving(event) && FocusLeftGrid())
        HideEditors(false);
}

// --- Mouse --------------------------------------------------------------------------------------

TMvEndless::TTreeHit TMvEndless::TreeHitAt(const TTreeGridNode* node, int x) const
{
    // The zones follow the drawing: the button zone, then the image, then the state image.
    const int indent = qMax(0, node->Level()) * kTreeIndent;
    if (node->HasChildren() && x >= indent && x < indent + kTreeIndent)
        return TTreeHit::Button;
    int left = indent + kTreeIndent;
    if (m_images) {
        if (m_images->IsValid(node->ImageIndex()) && x >= left && x < left + m_images->Width())
            return TTreeHit::Image;
        left += m_images->Width();
    }
    if (m_stateImages && m_stateImages->IsValid(node->StateIndex()) && x >= left && x < left + m_stateImages->Width())
        return TTreeHit::StateImage;
    return TTreeHit::None;
}

// Runs before the base class handles the press, so the click handlers are called before the cell
// is selected. A hit on the button is only recorded; mousePressEvent expands the node later.
void TMvEndless::PressTreeArea(int col, int row, const QPoint& point)
{
    TTreeGridNode* node = col == 0 && row >= FixedRows() ? NodeAtRow(row) : nullptr;
    if (!node)
        return;
    m_pressHit = TreeHitAt(node, point.x() - CellRect(0, row).left());
    if (m_pressHit == TTreeHit::Image && OnImageClicked)
        OnImageClicked(*this, node, row);
    else if (m_pressHit == TTreeHit::StateImage && OnStateImageClicked)
        OnStateImageClicked(*this, node, row);
}

void TMvEndless::mousePressEvent(QMouseEvent* event)
{
    // An event the control ignores travels up to its parent, the grid. Handling it here would
    // close the control just opened and start the press over.
    if (m_forwarding)
        return;
    RefreshGridModel();
    HideEditors(true);
    // This state is read by SelectCell, CanEditShow and ForwardPendingClick while the base class
    // handles the press, so it has to be set before that call and reset at the end.
    m_pendingClick = true;
    m_pressPoint = event->globalPosition().toPoint();
    m_forwardedPress = nullptr;
    m_eventModifiers = event->modifiers();
    const QPoint point = event->position().toPoint();
    int col = -1;
    int row = -1;
    const bool inCell = MouseCoord(point, col, row) && event->button() == Qt::LeftButton;
    if (inCell)
        PressTreeArea(col, row, point);
    TTreeGridNode* pressedNode = m_pressHit == TTreeHit::Button ? NodeAtRow(row) : nullptr;
    TDrawGrid::mousePressEvent(event);
    if (EditorMode() && !CanEditShow())
        HideEditor();
    if (pressedNode) {
        HideEditor();
        // Expanding changes which rows are shown, so it waits until the selection has used the row
        // number under the mouse.
        pressedNode->SetExpanded(!pressedNode->Expanded());
    } else if (inCell && row >= FixedRows() && !ColumnSizing() && Col() < m_columns->Count()) {
        const TMvEndlessColumn* column = m_columns->Items(Col());
        // A visible control means the base class has already opened the cell.
        if (!column->Control() || !column->Control()->isVisible()) {
            const QRect cell = CellRect(col, row);
            const IEndlessColumnHandler* handler = column->Handler();
            // The handler gets cell coordinates: for a cell at (100, 40), a press at (108, 45)
            // arrives as (8, 5).
            if (!handler || (handler->ShowOnClick(column->Control(), QRect(QPoint(0, 0), cell.size()),
                                                  point - cell.topLeft()) &&
                             CanEditShow()))
                ShowEditor();
        }
    }
    // A click no control took is dropped here; otherwise a cell opened later by key would receive
    // it.
    m_pendingClick = false;
    m_pressHit = TTreeHit::None;
    m_eventModifiers = {};
}

void TMvEndless::mouseMoveEvent(QMouseEvent* event)
{
    TDrawGrid::mouseMoveEvent(event);
    if (!m_columnsUseHot)
        return;
    int col = -1;
    int row = -1;
    // Only row 0 counts as the header, even with several fixed rows, and no item turns hot while a
    // column is being sized.
    const bool overHeader =
        FixedRows() > 0 && !ColumnSizing() && MouseCoord(event->position().toPoint(), col, row) && row == 0;
    SetHotColumn(overHeader ? col : -1);
}

void TMvEndless::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_forwarding)
        return;
    TDrawGrid::mouseReleaseEvent(event);
    QWidget* target = m_forwardedPress.data();
    // Cleared before sending, so each forwarded press gets at most one release. The target is
    // already null if the widget was destroyed in between.
    m_forwardedPress = nullptr;
    if (!target || !target->isVisible())
        return;
    QMouseEvent release(QEvent::MouseButtonRelease, target->mapFromGlobal(event->globalPosition()),
                        event->globalPosition(), event->button(), event->buttons(), event->modifiers());
    m_forwarding = true;
    QCoreApplication::sendEvent(target, &release);
    m_forwarding = false;
}

bool TMvEndless::viewportEvent(QEvent* event)
{
    // No move event follows once the mouse is outside, so the hot header item has to be reset
    // here.
    if (event->type() == QEvent::Leave)
        SetHotColumn(-1);
    return TDrawGrid::viewportEvent(event);
}

void TMvEndless::SetHotColumn(int col)
{
    // Mouse moves within one header item end here without a repaint. On a change, repainting row 0
    // covers both the old and the new item.
    if (col == m_hotColumn)
        return;
    m_hotColumn = col;
    InvalidateRow(0);
}
