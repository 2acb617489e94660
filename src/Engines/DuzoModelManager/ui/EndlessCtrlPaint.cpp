// How an endless table draws its rows, prints every row and answers the mouse.

#include "Engines/DuzoModelManager/ui/EndlessCtrl.h"
#include "Engines/DuzoModelManager/ui/EndlessHeaderCtrl.h"
#include "Engines/DuzoModelManager/ui/ParentFieldCtrl.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

// Answers -1 when every column is hidden, so a caller that indexes with the result has to handle
// that first.
int TEndlessCtrl::FirstVisibleColumn() const
{
    for (TColumnCtrl* column : m_columns)
        if (!column->Hidden())
            return column->Index();
    return -1;
}

QRect TEndlessCtrl::CellRect(int column, int row) const
{
    const TColumnCtrl& c = *m_columns[size_t(column)];
    const int line = row - m_bar->Position() - 1;
    const int width = c.Cell() ? c.Cell()->width() : 0;
    return {c.x() + ColumnSpacing() / 2, c.y() + m_rowSpacing + line * (m_rowHeight + m_rowSpacing), width, m_rowHeight};
}

void TEndlessCtrl::PlaceCell(TColumnCtrl& column, int row)
{
    // The cell control stands over the cell of the row, in the coordinates of the table's parent,
    // where the page's shared editors place themselves.
    if (TParentFieldCtrl* cell = column.Cell()) {
        const QRect r = CellRect(column.Index(), row);
        cell->setGeometry(r.translated(pos()));
    }
}

// Draws one line of the table and leaves the cell controls standing on it, so the row painted last
// decides where they end up. A row past the count is drawn with empty cells for an engine link and
// skipped for the older bridge.
void TEndlessCtrl::PaintRow(QPainter& painter, int row)
{
    if (m_columns.empty() || !m_link.Bridge)
        return;
    const int count = RowCount();
    const TVifBaseColorMap& map = PageColors();
    const bool current = row == m_currentRow;
    // Every cell control reads the row the table points it at: switched for this row, then back.
    TEngineRowSwitch rowSwitch(m_engineRow, row <= count ? row - 1 : -1);
    // The older bridge reads values from its own current row, so that row is moved for the
    // painting and set back to the table's current row at the end.
    if (!m_link.IsEngine() && row <= count)
        m_link.Bridge->SetCurrentRow(RowHandle(m_currentRowAddress).get(), qint16(row - 1));
    for (TColumnCtrl* column : m_columns) {
        if (column->Hidden())
            continue;
        PlaceCell(*column, row);
        const QRect cell = CellRect(column->Index(), row);
        // The band takes half the spacing on both sides: a row 20 high with a spacing of 4 gets a
        // band of 24, the distance between rows, so neighbouring bands meet without a gap.
        const QRect band = cell.adjusted(0, -m_rowSpacing / 2, 0, m_rowSpacing / 2);
        if (row > count && !m_link.IsEngine())
            continue;
        painter.fillRect(band, ToQColor(current ? map.SelectedRowColor : map.RowColor));
        painter.setPen(ToQColor(current ? map.SelectedRowTextColor : map.RowTextColor));
        painter.setFont(column->Cell() ? column->Cell()->font() : column->font());
        column->PaintCell(painter, cell, row <= count ? row : -1);
    }
    if (!m_link.IsEngine())
        m_link.Bridge->SetCurrentRow(RowHandle(m_currentRowAddress).get(), qint16(m_currentRow - 1));
}

// A line stands one pixel left of each visible column except the first, and starts below the
// headers or the border, whichever reaches lower.
void TEndlessCtrl::PaintGridLines(QPainter& painter)
{
    const int border = Border();
    const QColor line = ToQColor(PageColors().ColumnLineColor);
    const int first = FirstVisibleColumn();
    for (TColumnCtrl* column : m_columns) {
        if (column->Hidden() || column->Index() == first)
            continue;
        DrawLineTo(painter, line, {column->x() - 1, qMax(m_headerHeight, border / 2)},
                   {column->x() - 1, height() - border / 2});
    }
}

void TEndlessCtrl::PaintFrame(QPainter& painter)
{
    if (PageFlatLook()) {
        painter.setPen(ToQColor(PageColors().FrameColor));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle given,
        // so it is made smaller by one to keep them inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    } else {
        DrawSunkenFrame(painter, rect(), true, clBtnFace, false);
    }
}

void TEndlessCtrl::PaintControl(QPainter& painter)
{
    if (!m_link.Bridge)
        return;
    const int position = m_bar->Position();
    // All visual lines are visited, also those past the last row; PaintRow decides what they show.
    // Painting the current row last also leaves the cell controls on it.
    for (int row = position + 1; row <= position + m_visualRowCount; ++row)
        if (row != m_currentRow)
            PaintRow(painter, row);
    // The current row last, so that its band lies over the spacing of its neighbours.
    if (IsRowVisible(m_currentRow))
        PaintRow(painter, m_currentRow);
    PaintGridLines(painter);
    m_bar->Widget()->setEnabled(RowCount() > m_visualRowCount);
    PaintFrame(painter);
}

void TEndlessCtrl::paintEvent(QPaintEvent* event)
{
    if (!m_link.Bridge)
        return;
    QPainter painter(this);
    const QRect update = event->rect();
    // An update that touches the headers repaints everything, because the partial path below draws
    // rows, grid lines and frame but leaves the scroll bar's enabled state alone.
    const bool whole = update.contains(rect()) || (m_showHeaders && update.intersects(QRect(0, 0, width(), m_headerHeight)));
    if (whole || m_columns.empty()) {
        PaintControl(painter);
        return;
    }
    // Only the rows the update covers.
    const int step = qMax(1, m_rowHeight + m_rowSpacing);
    const int firstTop = m_columns[size_t(qMax(0, FirstVisibleColumn()))]->y();
    const int first = qMax(0, (update.top() - firstTop - m_rowSpacing / 2) / step) + 1;
    const int rows = (update.height() + step - 1) / step + 1;
    const int position = m_bar->Position();
    for (int line = first; line < first + rows && line <= m_visualRowCount; ++line)
        PaintRow(painter, position + line);
    // The cell controls go back over the current row, where the shared editor stands.
    for (TColumnCtrl* column : m_columns)
        if (!column->Hidden())
            PlaceCell(*column, m_currentRow);
    PaintGridLines(painter);
    PaintFrame(painter);
}

// ---- printing ----

void TEndlessCtrl::PaintInto(QPainter& painter, int mode)
{
    if (mode == pmPrint || mode == pmCell) {
        PrintRows(painter, mode);
        return;
    }
    // Other modes draw one cell for each visible column, whatever the row count.
    FrameControl(painter, rect());
    for (TColumnCtrl* column : m_columns) {
        if (column->Hidden())
            continue;
        if (TEndlessHeaderCtrl* header = column->Header())
            PaintControlAt(painter, *header, header->pos(), mode);
        // A cell of a column draws itself from its column's place on.
        if (TParentFieldCtrl* cell = column->Cell())
            PaintControlAt(painter, *cell, QPoint(ColumnSpacing() / 2, 0), mode);
    }
}

void TEndlessCtrl::PrintRows(QPainter& painter, int mode)
{
    const int count = RowCount();
    // The table grows before the frame is drawn, so that rect() already holds the rows beyond the
    // visual ones.
    if (count > m_visualRowCount)
        resize(width(), height() + VisibleDiff());
    FrameControl(painter, rect());
    for (TColumnCtrl* column : m_columns)
        if (TEndlessHeaderCtrl* header = column->Header(); header && !column->Hidden() && mode == pmPrint)
            PaintControlAt(painter, *header, header->pos(), mode);
    // The engine row is saved by hand, so a return added inside the loop would have to restore it,
    // and the older bridge's current row too.
    const int saved = m_engineRow;
    for (int row = 0; row < count; ++row) {
        m_engineRow = row;
        if (!m_link.IsEngine() && m_link.Bridge)
            m_link.Bridge->SetCurrentRow(RowHandle(m_currentRowAddress).get(), qint16(row));
        for (TColumnCtrl* column : m_columns) {
            TParentFieldCtrl* cell = column->Cell();
            if (column->Hidden() || !cell)
                continue;
            cell->SetPaintRow(row + 1);
            // Printed rows follow each other by the row height alone, without the spacing CellRect
            // adds: with a height of 20, the third row starts 40 down. Cells are painted in print
            // mode even when the table was asked for pmCell.
            PaintControlAt(painter, *cell, QPoint(ColumnSpacing() / 2, m_rowHeight * row), pmPrint);
        }
    }
    m_engineRow = saved;
    if (!m_link.IsEngine() && m_link.Bridge)
        m_link.Bridge->SetCurrentRow(RowHandle(m_currentRowAddress).get(), qint16(m_currentRow - 1));
}

// ---- mouse ----

bool TEndlessCtrl::HitTest(QPoint point, int& column, int& row)
{
    if (point.x() > width() - m_bar->BarWidth() || point.y() < m_headerHeight + Border() / 2)
        return false;
    column = -1;
    // The first visible column whose right edge lies beyond the point wins, which relies on
    // m_columns running from left to right. Callers use the index as a position in m_columns, so
    // the two must agree.
    for (TColumnCtrl* c : m_columns)
        if (!c->Hidden() && c->x() + c->width() > point.x()) {
            column = c->Index();
            break;
        }
    if (column < 0)
        return false;
    const int position = m_bar->Position();
    for (int r = position + 1; r <= position + m_visualRowCount; ++r) {
        const QRect cell = CellRect(column, r);
        // A row reaches half the spacing below its cell: with a height of 20, a spacing of 4 and a
        // top of 14, it takes points down to y 35, and 36 belongs to the next row. Rows past the
        // count can be hit too, so callers compare the row themselves.
        if (cell.bottom() + m_rowSpacing / 2 >= point.y()) {
            row = r;
            return true;
        }
    }
    return false;
}

void TEndlessCtrl::mousePressEvent(QMouseEvent* event)
{
    int column = 0, row = 0;
    const bool left = event->button() == Qt::LeftButton;
    const bool right = event->button() == Qt::RightButton;
    // One row past the last is accepted, so a click there asks GotoCell for row count + 1. The
    // cell is entered before its toggle is clicked.
    if ((left || right) && HitTest(event->position().toPoint(), column, row) && row <= RowCount() + 1) {
        GotoCell(column, row);
        m_columns[size_t(column)]->ClickToggle();
        if (right && m_link.Bridge)
            m_link.Bridge->FieldContextMenu(m_columns[size_t(column)]->CellFieldNo());
        return;
    }
    TPageControl::mousePressEvent(event);
}

void TEndlessCtrl::mouseMoveEvent(QMouseEvent* event)
{
    int column = 0, row = 0;
    QString hint = m_designHint;
    if (HitTest(event->position().toPoint(), column, row) && row <= RowCount()) {
        // The display text is read for the row under the mouse, not the current one, and the
        // engine row is put back when the block ends.
        TEngineRowSwitch rowSwitch(m_engineRow, row - 1);
        TStringObject text;
        if (IDuzoControl* cell = m_columns[size_t(column)]->CellControl(); cell && cell->Execute(dcGetDisplayText, &text))
            hint = text.Value;
    }
    if (hint != Hint()) {
        QToolTip::hideText();
        SetHint(hint);
    }
    TPageControl::mouseMoveEvent(event);
}
