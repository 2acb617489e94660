/*
 * Lays out, paints and navigates a grid described by two vectors, the column widths and the row
 * heights. Cell positions are summed from them on demand, starting at the horizontal scroll value
 * and, for data rows, at m_topRow. The vertical bar holds the top row minus the fixed rows, so a
 * scroll by code goes through the bar and returns in scrollContentsBy, which updates m_topRow and
 * moves the editor. Navigation keys and clicks on another data cell lead to FocusCell, which asks
 * SelectCell first. Changes of size or count must be followed by UpdateScrollBars, because the
 * ranges and m_topRow depend on them.
 */
#include "System/Base/ui/DrawGrid.h"

#include "System/Base/ui/MvBoundControl.h"
#include "System/Base/ui/SystemColors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

// How close to a column's right edge a press in the fixed rows starts sizing it.
constexpr int kSizingZone = 3;

} // namespace

void TInplaceEditor::Place(const QRect& cell)
{
    // The geometry is set before show, so the editor does not appear for a moment at its former
    // place.
    setGeometry(cell);
    show();
    setFocus();
}

TDrawGrid::TDrawGrid(QWidget* parent)
    : QAbstractScrollArea(parent),
      m_fixedBrush(SystemColor(scBtnFace)),
      m_lineBrush(QColor(192, 192, 192)),
      m_fixedLineBrush(SystemColor(scBtnShadow))
{
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the exposed area itself, so an automatic background fill would be wasted
    // work.
    viewport()->setAutoFillBackground(false);
    // The bars count in different units: one step is one data row here, but 20 pixels on the
    // horizontal bar.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(20);
    SetColCount(5);
    SetRowCount(5);
}

TDrawGrid::~TDrawGrid() = default;

void TDrawGrid::SetColCount(int count)
{
    m_colWidths.resize(size_t(qMax(0, count)), m_defaultColWidth);
    // The current cell is clamped before the bars change, because their update can run
    // scrollContentsBy, which places the editor over that cell.
    ClampCurrent();
    UpdateScrollBars();
    viewport()->update();
}

void TDrawGrid::SetRowCount(int count)
{
    m_rowHeights.resize(size_t(qMax(0, count)), m_defaultRowHeight);
    ClampCurrent();
    UpdateScrollBars();
    viewport()->update();
}

void TDrawGrid::SetFixedRows(int count)
{
    m_fixedRows = qMax(0, count);
    // At least one row below the fixed ones is kept: with 1 row and a count of 2, the grid grows
    // to 3 rows.
    if (RowCount() <= m_fixedRows)
        SetRowCount(m_fixedRows + 1);
    ClampCurrent();
    UpdateScrollBars();
    viewport()->update();
}

void TDrawGrid::SetDefaultColWidth(int width)
{
    m_defaultColWidth = width;
    // This also overwrites widths that were set singly or dragged by the user.
    std::fill(m_colWidths.begin(), m_colWidths.end(), width);
    UpdateScrollBars();
    viewport()->update();
}

void TDrawGrid::SetDefaultRowHeight(int height)
{
    m_defaultRowHeight = height;
    std::fill(m_rowHeights.begin(), m_rowHeights.end(), height);
    UpdateScrollBars();
    viewport()->update();
}

// The index is not checked, so col must be an existing column. An unchanged width returns early,
// which spares a repaint when mouse moves leave a dragged column at its minimum of 1 pixel.
void TDrawGrid::SetColWidth(int col, int width)
{
    if (m_colWidths[size_t(col)] == width)
        return;
    m_colWidths[size_t(col)] = width;
    UpdateScrollBars();
    viewport()->update();
    PlaceEditor();
}

void TDrawGrid::SetRowHeight(int row, int height)
{
    if (m_rowHeights[size_t(row)] == height)
        return;
    m_rowHeights[size_t(row)] = height;
    UpdateScrollBars();
    viewport()->update();
    PlaceEditor();
}

void TDrawGrid::SetRowHeights(const std::vector<int>& heights)
{
    if (heights.size() != m_rowHeights.size() || heights == m_rowHeights)
        return;
    m_rowHeights = heights;
    UpdateScrollBars();
    viewport()->update();
    PlaceEditor();
}

void TDrawGrid::SetGridLineWidth(int width)
{
    m_gridLineWidth = qMax(0, width);
    UpdateScrollBars();
    viewport()->update();
}

void TDrawGrid::SetOptions(TGridOptions options)
{
    m_options = options;
    // Without tracking, moves with no button held would not arrive, and mouseMoveEvent could not
    // show the sizing cursor.
    if (options.testFlag(goColSizing))
        viewport()->setMouseTracking(true);
    if (options.testFlag(goAlwaysShowEditor))
        ShowEditor();
    viewport()->update();
}

void TDrawGrid::SetFixedColor(const QColor& color)
{
    m_fixedBrush = QBrush(color);
    viewport()->update();
}

// The upper bounds are raised to the lower ones, so qBound gets a valid range even in an empty
// grid. There m_col becomes 0 and m_row becomes m_fixedRows, a cell that does not exist, which is
// why CellRect and CanEditShow test against the counts.
void TDrawGrid::ClampCurrent()
{
    m_col = qBound(0, m_col, qMax(0, ColCount() - 1));
    m_row = qBound(m_fixedRows, m_row, qMax(m_fixedRows, RowCount() - 1));
}

// A refusal by SelectCell leaves the current cell, the scroll position and the editor as they
// were. The old position is kept to repaint the cell, or with goRowSelect the whole row, that
// loses the selection. Scrolling comes before the editor is placed, since it changes the cell's
// rectangle.
void TDrawGrid::FocusCell(int col, int row)
{
    if (col < 0 || col >= ColCount() || row < m_fixedRows || row >= RowCount())
        return;
    if (!SelectCell(col, row))
        return;
    const int oldCol = m_col;
    const int oldRow = m_row;
    m_col = col;
    m_row = row;
    if (m_options.testFlag(goRowSelect)) {
        InvalidateRow(oldRow);
        InvalidateRow(row);
    } else {
        InvalidateCell(oldCol, oldRow);
        InvalidateCell(col, row);
    }
    ScrollInView(col, row);
    if (m_options.testFlag(goAlwaysShowEditor))
        ShowEditor();
    else
        PlaceEditor();
}

bool TDrawGrid::SelectCell(int col, int row)
{
    return !OnSelectCell || OnSelectCell(col, row);
}

void TDrawGrid::SetTopRow(int row)
{
    // The bar cuts the value to its range, and a changed value reaches m_topRow through
    // scrollContentsBy.
    verticalScrollBar()->setValue(row - m_fixedRows);
}

int TDrawGrid::VisibleColCount() const
{
    int count = 0;
    for (int col = 0; col < ColCount(); ++col) {
        const int left = ColLeft(col);
        if (left >= 0 && left + ColWidth(col) <= viewport()->width())
            ++count;
    }
    return count;
}

int TDrawGrid::VisibleRowCount() const
{
    const int height = viewport()->height();
    int y = FixedHeight();
    int count = 0;
    for (int row = m_topRow; row < RowCount(); ++row) {
        y += RowHeight(row);
        // The line below the last row need not fit. In a viewport 100 high with one fixed row,
        // heights of 24 and lines of 1, the data rows end at 49, 74 and 99, so 3 are counted.
        if (y > height)
            break;
        ++count;
        y += m_gridLineWidth;
    }
    return count;
}

int TDrawGrid::ColLeft(int col) const
{
    // The sum starts left of the viewport when scrolled, so a column whose left edge is out of
    // sight gets a negative result.
    int x = -horizontalScrollBar()->value();
    for (int i = 0; i < col; ++i)
        x += ColWidth(i) + m_gridLineWidth;
    return x;
}

int TDrawGrid::FixedHeight() const
{
    int height = 0;
    for (int row = 0; row < m_fixedRows && row < RowCount(); ++row)
        height += RowHeight(row) + m_gridLineWidth;
    return height;
}

// Adds up heights from the last row backwards until one no longer fits. The sum starts at minus
// one line width because the last row needs no line below it. With 75 pixels available, five rows
// of 24 (the first one fixed) and lines of 1, it goes 24, 49, 74 and then 99, which is too much,
// so the result is 2.
int TDrawGrid::MaxTopRow() const
{
    const int available = viewport()->height() - FixedHeight();
    int top = RowCount();
    int used = -m_gridLineWidth;
    while (top > m_fixedRows) {
        used += RowHeight(top - 1) + m_gridLineWidth;
        if (used > available)
            break;
        --top;
    }
    // A last row higher than the viewport is still reached.
    return qMax(m_fixedRows, qMin(top, RowCount() - 1));
}

QRect TDrawGrid::CellRect(int col, int row) const
{
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount() || (row >= m_fixedRows && row < m_topRow))
        return {};
    int y = 0;
    const int first = row < m_fixedRows ? 0 : m_topRow;
    if (row >= m_fixedRows)
        y = FixedHeight();
    const int height = viewport()->height();
    for (int i = first; i < row; ++i) {
        y += RowHeight(i) + m_gridLineWidth;
        // A row that starts at or below the bottom has no rectangle, while a partly visible one
        // keeps its full height.
        if (y >= height)
            return {};
    }
    return QRect(ColLeft(col), y, ColWidth(col), RowHeight(row));
}

bool TDrawGrid::MouseCoord(const QPoint& point, int& col, int& row) const
{
    col = -1;
    row = -1;
    if (point.x() < 0 || point.y() < 0)
        return false;
    int x = -horizontalScrollBar()->value();
    for (int i = 0; i < ColCount(); ++i) {
        x += ColWidth(i) + m_gridLineWidth;
        // A grid line belongs to the cell before it: with unscrolled columns of 64 and lines of 1,
        // x 64 still gives column 0 and x 65 gives column 1.
        if (point.x() < x) {
            col = i;
            break;
        }
    }
    int y = 0;
    // The rows are walked in screen order, with a jump from the last fixed row to m_topRow. With
    // one fixed row of 24, a line of 1 and top row 5, y 30 lies past 25 and so falls in row 5.
    for (int i = m_fixedRows > 0 ? 0 : m_topRow; i < RowCount() && y <= point.y();
         i = (i + 1 == m_fixedRows ? m_topRow : i + 1)) {
        y += RowHeight(i) + m_gridLineWidth;
        if (point.y() < y)
            row = i;
    }
    return col >= 0 && row >= 0;
}

void TDrawGrid::InvalidateCell(int col, int row)
{
    const QRect rect = CellRect(col, row);
    if (!rect.isEmpty())
        viewport()->update(rect.adjusted(0, 0, m_gridLineWidth, m_gridLineWidth));
}

void TDrawGrid::InvalidateRow(int row)
{
    const QRect rect = CellRect(0, row);
    if (!rect.isEmpty())
        viewport()->update(0, rect.top(), viewport()->width(), rect.height() + m_gridLineWidth);
}

void TDrawGrid::UpdateScrollBars()
{
    const int maxTop = MaxTopRow();
    verticalScrollBar()->setRange(0, maxTop - m_fixedRows);
    verticalScrollBar()->setPageStep(qMax(1, VisibleRowCount()));
    int total = 0;
    for (int width : m_colWidths)
        total += width + m_gridLineWidth;
    horizontalScrollBar()->setRange(0, qMax(0, total - viewport()->width()));
    horizontalScrollBar()->setPageStep(qMax(1, viewport()->width()));
    // Still needed when the bar's value stays the same but m_fixedRows has changed: going from 1
    // to 2 fixed rows at value 0 must move m_topRow from 1 to 2.
    m_topRow = m_fixedRows + verticalScrollBar()->value();
}

void TDrawGrid::ScrollInView(int col, int row)
{
    if (row >= m_fixedRows) {
        if (row < m_topRow) {
            SetTopRow(row);
        } else {
            // The smallest top row with which this row is shown whole.
            const int available = viewport()->height() - FixedHeight();
            // Goes up from the wanted row while the rows above still fit, and reaches m_topRow
            // when no scrolling is needed. With 75 pixels available, rows of 24, lines of 1, top
            // row 1 and wanted row 5, the sum goes 24, 49, 74 and the new top row is 3.
            int top = row;
            int used = RowHeight(row);
            while (top > m_topRow && used + RowHeight(top - 1) + m_gridLineWidth <= available) {
                --top;
                used += RowHeight(top) + m_gridLineWidth;
            }
            if (top > m_topRow)
                SetTopRow(top);
        }
    }
    const int left = ColLeft(col);
    const int right = left + ColWidth(col);
    QScrollBar* bar = horizontalScrollBar();
    // The shift to the right is limited by left, so a column wider than the viewport shows its
    // beginning. In a viewport of 200, a column from 150 to 214 shifts by 14, and one from 50 to
    // 350 shifts by 50, not 150.
    if (left < 0)
        bar->setValue(bar->value() + left);
    else if (right > viewport()->width())
        bar->setValue(bar->value() + qMin(left, right - viewport()->width()));
}

void TDrawGrid::ShowEditor()
{
    if (!CanEditShow())
        return;
    // The editor is created once and then reused. If CreateEditor returns none, editor mode stays
    // off and the next call asks again.
    if (!m_editor)
        m_editor = CreateEditor();
    if (!m_editor)
        return;
    ScrollInView(m_col, m_row);
    // The mode is set first because PlaceEditor does nothing without it.
    m_editorMode = true;
    PlaceEditor();
}

void TDrawGrid::HideEditor()
{
    m_editorMode = false;
    if (!m_editor || m_editor->isHidden())
        return;
    // A focused editor that is hidden would send the focus on to the next control of the form.
    QWidget* focused = QApplication::focusWidget();
    if (focused && (focused == m_editor || m_editor->isAncestorOf(focused)))
        setFocus();
    m_editor->hide();
}

void TDrawGrid::PlaceEditor()
{
    if (m_editor && m_editorMode)
        m_editor->Place(CellRect(m_col, m_row));
}

bool TDrawGrid::CanEditShow() const
{
    // Comparing the two masked flags with goEditing demands that editing is on and row selection
    // is off.
    return (m_options & (goEditing | goRowSelect)) == goEditing && m_row >= m_fixedRows && m_row < RowCount() &&
           m_col < ColCount();
}

void TDrawGrid::DrawCell(QPainter& painter, int col, int row, const QRect& rect, TGridDrawState state)
{
    painter.fillRect(rect, state.testFlag(gdFixed) ? m_fixedBrush : palette().brush(QPalette::Base));
    if (OnDrawCell)
        OnDrawCell(painter, col, row, rect, state);
}

void TDrawGrid::DrawLines(QPainter& painter, const QRect& cell, bool fixed)
{
    if (m_gridLineWidth <= 0)
        return;
    const QBrush& brush = fixed ? m_fixedLineBrush : m_lineBrush;
    // QRect::right() is the last pixel inside the cell, so the line starts one further: at x 64
    // for a cell at 0 with width 64. Both lines run on by the line width, which fills the corner
    // where they meet.
    if (m_options.testFlag(fixed ? goFixedVertLine : goVertLine))
        painter.fillRect(QRect(cell.right() + 1, cell.top(), m_gridLineWidth, cell.height() + m_gridLineWidth), brush);
    if (m_options.testFlag(fixed ? goFixedHorzLine : goHorzLine))
        painter.fillRect(QRect(cell.left(), cell.bottom() + 1, cell.width() + m_gridLineWidth, m_gridLineWidth), brush);
}

void TDrawGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, palette().brush(QPalette::Base));
    const int height = viewport()->height();
    const bool focused = hasFocus();
    const bool focusFrame = !m_options.testFlag(goAlwaysShowEditor) && !m_options.testFlag(goRowSelect);
    int y = 0;
    for (int row = 0; row < RowCount() && y < height; ++row) {
        // The rows scrolled away are skipped without adding to y, so the top row follows directly
        // below the fixed ones.
        if (row == m_fixedRows && row < m_topRow)
            row = m_topRow;
        if (row >= RowCount())
            break;
        const int rowHeight = RowHeight(row);
        const bool fixed = row < m_fixedRows;
        // Cells outside the exposed area are not drawn, but x and y still advance past them so
        // that later cells land in their places.
        if (y + rowHeight + m_gridLineWidth > area.top() && y <= area.bottom()) {
            int x = -horizontalScrollBar()->value();
            for (int col = 0; col < ColCount() && x <= area.right(); ++col) {
                const QRect cell(x, y, ColWidth(col), rowHeight);
                x += cell.width() + m_gridLineWidth;
                if (x <= area.left())
                    continue;
                TGridDrawState state;
                if (fixed)
                    state |= gdFixed;
                else if (row == m_row && (col == m_col || m_options.testFlag(goRowSelect)))
                    state |= gdSelected;
                if (!fixed && row == m_row && col == m_col && focused)
                    state |= gdFocused;
                DrawCell(painter, col, row, cell, state);
                DrawLines(painter, cell, fixed);
                // The frame comes after the cell and its lines, so neither of them covers it.
                if (state.testFlag(gdFocused) && focusFrame) {
                    QStyleOptionFocusRect option;
                    option.initFrom(this);
                    option.rect = cell;
                    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
                }
            }
        }
        y += rowHeight + m_gridLineWidth;
    }
}

// A navigation key counts as used even when the current cell cannot move, so keyPressEvent accepts
// it and it does not go on to the parent widget.
bool TDrawGrid::KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    switch (key) {
    case Qt::Key_Up: MoveBy(0, -1); return true;
    case Qt::Key_Down: MoveBy(0, 1); return true;
    case Qt::Key_Left: MoveBy(-1, 0); return true;
    case Qt::Key_Right: MoveBy(1, 0); return true;
    case Qt::Key_PageUp: MoveBy(0, -qMax(1, VisibleRowCount())); return true;
    case Qt::Key_PageDown: MoveBy(0, qMax(1, VisibleRowCount())); return true;
    case Qt::Key_Home:
        if (ctrl)
            FocusCell(m_col, m_fixedRows);
        else
            FocusCell(0, m_row);
        return true;
    case Qt::Key_End:
        if (ctrl)
            FocusCell(m_col, RowCount() - 1);
        else
            FocusCell(ColCount() - 1, m_row);
        return true;
    case Qt::Key_F2:
        if (!m_options.testFlag(goEditing))
            return false;
        ShowEditor();
        return true;
    default: return false;
    }
}

// Cuts the target to the data cells, so paging down 5 from row 8 of 10 rows stops at row 9. At an
// edge nothing changes, and SelectCell is not asked again.
void TDrawGrid::MoveBy(int cols, int rows)
{
    const int col = qBound(0, m_col + cols, qMax(0, ColCount() - 1));
    const int row = qBound(m_fixedRows, m_row + rows, qMax(m_fixedRows, RowCount() - 1));
    if (col != m_col || row != m_row)
        FocusCell(col, row);
}

void TDrawGrid::EditorKey(QKeyEvent* event)
{
    ShowEditor();
    // ShowEditor may have refused, so the mode is tested before the key is passed on. sendEvent
    // delivers at once, while the caller's event still exists.
    if (m_editorMode && m_editor)
        QCoreApplication::sendEvent(m_editor, event);
}

void TDrawGrid::keyPressEvent(QKeyEvent* event)
{
    if (KeyDown(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    if (m_options.testFlag(goEditing) && IsTypedCharacter(event)) {
        event->accept();
        EditorKey(event);
        return;
    }
    event->ignore();
}

int TDrawGrid::SizingColumnAt(const QPoint& point) const
{
    if (!m_options.testFlag(goColSizing) || point.y() >= FixedHeight())
        return -1;
    for (int col = 0; col < ColCount(); ++col) {
        const int right = ColLeft(col) + ColWidth(col);
        // With a right edge at 64 and a line of 1, x from 61 to 68 matches. The first matching
        // column decides: if CanSizeColumn refuses it, the next one is not tried.
        if (point.x() >= right - kSizingZone && point.x() <= right + m_gridLineWidth + kSizingZone)
            return CanSizeColumn(col) ? col : -1;
    }
    return -1;
}

void TDrawGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    // A press on a column edge starts a drag; other presses in the fixed rows end at the row test
    // below and leave the focus and the current cell alone.
    const int sizing = SizingColumnAt(point);
    if (sizing >= 0) {
        m_sizingCol = sizing;
        m_sizingStartX = point.x();
        m_sizingStartWidth = ColWidth(sizing);
        return;
    }
    int col = 0;
    int row = 0;
    if (!MouseCoord(point, col, row) || row < m_fixedRows)
        return;
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    // A press on the current cell of an editing grid starts editing it.
    if (col == m_col && row == m_row && m_options.testFlag(goEditing))
        ShowEditor();
    else
        FocusCell(col, row);
}

void TDrawGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_sizingCol >= 0) {
        // The width is reckoned from the values at the press, so moves beyond the minimum leave no
        // error behind. A column of 64 pressed at x 62 and dragged to 80 becomes 82 wide.
        SetColWidth(m_sizingCol, qMax(1, m_sizingStartWidth + point.x() - m_sizingStartX));
        return;
    }
    if (SizingColumnAt(point) >= 0)
        viewport()->setCursor(Qt::SplitHCursor);
    else
        viewport()->unsetCursor();
}

void TDrawGrid::mouseReleaseEvent(QMouseEvent*)
{
    if (m_sizingCol < 0)
        return;
    // Cleared before the call, so ColumnSizing() is already false inside ColWidthsChanged. That
    // call also follows a press and release without movement.
    m_sizingCol = -1;
    ColWidthsChanged();
}

void TDrawGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
    PlaceEditor();
}

void TDrawGrid::scrollContentsBy(int, int)
{
    // The vertical bar counts rows, not pixels, so the contents are repainted as a whole instead
    // of being shifted. m_topRow must be current before PlaceEditor, which computes the cell's
    // rectangle from it.
    const int top = m_fixedRows + verticalScrollBar()->value();
    const bool topChanged = top != m_topRow;
    m_topRow = top;
    viewport()->update();
    PlaceEditor();
    // Horizontal scrolling alone does not raise this event.
    if (topChanged && OnTopLeftChanged)
        OnTopLeftChanged();
}

void TDrawGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The current cell's gdFocused state and focus frame depend on the focus, so that cell is
    // repainted.
    InvalidateCell(m_col, m_row);
}

void TDrawGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    InvalidateCell(m_col, m_row);
}

#include "moc_DrawGrid.cpp"
