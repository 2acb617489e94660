// Drawing and measuring the cells of the endless grid. Painting looks every column's node up once;
// a cell then takes its node by index and its text from the handler, so the work per cell does not
// build addresses or texts of its own and does not grow with the number of rows.

#include "System/Base/modelview/MvTreeGrid.h"
#include "System/Base/ui/EndlessColumnHandlers.h"
#include "System/Base/ui/ImageList.h"
#include "System/Base/ui/MvEndless.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

namespace {

// Cell texts stand at the top: a vertically centred text would not grow its row downwards.
int TextFlags(bool split, Qt::Alignment alignment)
{
    // Only the horizontal part of the given alignment is kept, so a vertical flag in it cannot
    // combine with AlignTop.
    return int(alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop | (split ? Qt::TextWordWrap : 0);
}

} // namespace

void TMvEndless::paintEvent(QPaintEvent* event)
{
    RefreshGridModel();
    // Must come before the base paint, because the cells drawn there take their nodes by column
    // index from this lookup.
    ResolveColumnNodes();
    TDrawGrid::paintEvent(event);
    // The nodes are good for this paint only: the model may change before the next one.
    m_columnNodes.clear();
}

void TMvEndless::DrawCell(QPainter& painter, int col, int row, const QRect& rect, TGridDrawState state)
{
    const bool fixed = state.testFlag(gdFixed);
    // The background comes first, so OnDrawCell paints over it, and the column's own drawing below
    // may in turn cover what OnDrawCell drew.
    painter.fillRect(rect, fixed ? FixedBrush() : palette().brush(QPalette::Base));
    if (OnDrawCell)
        OnDrawCell(painter, col, row, rect, state);
    // A grid column without an entry in m_columns keeps the background and whatever OnDrawCell put
    // there.
    if (col >= m_columns->Count())
        return;
    if (fixed)
        DrawFixedCell(painter, col, row, rect);
    else
        DrawDataCell(painter, col, row, rect, state);
}

void TMvEndless::DrawFixedCell(QPainter& painter, int col, int row, const QRect& rect)
{
    SetCellFont(painter, font());
    // Row 0 is left to the widget style; the other fixed rows are drawn by hand, as a text with a
    // raised edge.
    if (row == 0) {
        DrawHeaderCell(painter, col, rect);
        return;
    }
    painter.setPen(m_blackPen);
    // DrawCellText fills the cell with the painter's brush, so the brush has to be set before the
    // call.
    painter.setBrush(FixedBrush());
    const TMvEndlessColumn* column = m_columns->Items(col);
    DrawCellText(painter, rect, false, column->Alignment(), column->CaptionLine(row));
    // Raised inner edges on the sides whose fixed lines are drawn.
    const QBrush& light = palette().brush(QPalette::Light);
    // The edges come after the text because DrawCellText fills the whole rectangle and would paint
    // over them.
    const QBrush& dark = palette().brush(QPalette::Dark);
    if (Options().testFlag(goFixedVertLine)) {
        painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), light);
        painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), dark);
    }
    // Drawn after the vertical edges, so with both options set the top right corner ends up light
    // and the bottom left one dark.
    if (Options().testFlag(goFixedHorzLine)) {
        painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), light);
        painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), dark);
    }
}

void TMvEndless::DrawHeaderCell(QPainter& painter, int col, const QRect& rect)
{
    QStyleOptionHeader option;
    option.initFrom(this);
    option.rect = rect;
    option.section = col;
    option.orientation = Qt::Horizontal;
    option.state = QStyle::State_Enabled | QStyle::State_Raised | QStyle::State_Horizontal;
    if (col == m_hotColumn)
        option.state |= QStyle::State_MouseOver;
    style()->drawControl(QStyle::CE_HeaderSection, &option, &painter, this);
    const TMvEndlessColumn* column = m_columns->Items(col);
    // Leaves 4 pixels at each side and lifts the text by one: a 100 x 20 header at (0, 0) gives a
    // text area from x 4 to 95 and y 0 to 17. The caption is shortened to that width of 92.
    const QRect textRect = rect.adjusted(4, 1, -4, -1).translated(0, -1);
    const QString text = painter.fontMetrics().elidedText(column->CaptionLine(0), Qt::ElideRight, textRect.width());
    painter.setPen(m_blackPen);
    painter.drawText(textRect, int(column->Alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter |
                                   Qt::TextSingleLine, text);
}

// Being current or selected wins over the striping, and only the current cell of a focused grid
// differs from the rest of its row. Otherwise the stripes count from the first data row: with 2
// fixed rows, row 2 gives 0 and takes m_evenRowBrush, row 3 gives 1 and takes m_oddRowBrush.
const QBrush& TMvEndless::RowBrush(int col, int row, const TTreeGridNode* node) const
{
    if (row == Row() || (node && node->IsSelected()))
        return col == Col() && row == Row() && hasFocus() ? m_activeCellBrush : m_activeRowBrush;
    // The first data row counts as even.
    return (row - FixedRows()) % 2 != 0 ? m_oddRowBrush : m_evenRowBrush;
}

void TMvEndless::DrawDataCell(QPainter& painter, int col, int row, const QRect& rect, TGridDrawState state)
{
    const TMvEndlessColumn* column = m_columns->Items(col);
    QWidget* control = column->Control();
    // Without a control or a handler there is nothing to ask for a text or a drawing, so the cell
    // keeps its plain background.
    IEndlessColumnHandler* handler = column->Handler();
    if (!control || !handler)
        return;
    const TTreeGridNode* node = NodeAtRow(row);
    const int modelRow = ModelRowNumber(row);
    // ApplyFont returns false when the handler sets no font; the grid's own font is used then.
    // OnGetCellFont below starts from whichever was chosen and has the last word.
    if (!handler->ApplyFont(control, painter))
        SetCellFont(painter, font());
    // A copy, because DrawTreeArea moves its left edge past the tree; all later steps, the special
    // draw hook included, see only the remaining part.
    QRect cellRect = rect;
    if (col == 0 && node)
        DrawTreeArea(painter, cellRect, node);
    // Set after the tree area, which changes pen and brush for its box. The row brush therefore
    // fills only the part right of the tree.
    painter.setPen(m_blackPen);
    painter.setBrush(RowBrush(col, row, node));
    if (OnGetCellFont) {
        QFont cellFont = painter.font();
        OnGetCellFont(*this, col, row, cellFont);
        painter.setFont(cellFont);
    }
    // False means that the hook has drawn the cell itself and the normal drawing is skipped.
    if (!DoSpecialDrawCell(col, row, state, cellRect, painter))
        return;
    const TMd* cell = CellNode(col, modelRow);
    // A text handler supplies only alignment and text, and DrawCellText fills and paints; any
    // other handler paints the whole cell with the painter as prepared above.
    if (handler->DrawsText(control))
        DrawCellText(painter, cellRect, column->SplitTextInLines(), handler->GetControlAlignment(control),
                     handler->GetDisplayText(control, cell));
    else
        handler->DrawControlCell(*this, painter, cellRect, row == Row(), cell, control);
}

bool TMvEndless::DoSpecialDrawCell(int col, int row, TGridDrawState state, const QRect& rect, QPainter& painter)
{
    // With no hook set the answer is true, so normal drawing goes on.
    return !OnSpecialDrawCellEvent || OnSpecialDrawCellEvent(*this, col, row, rect, state, painter);
}

// Draws lines, button and images from left to right and hands back in rect what is left for the
// cell's content. Each level takes kTreeIndent pixels, and a negative level counts as 0.
void TMvEndless::DrawTreeArea(QPainter& painter, QRect& rect, const TTreeGridNode* node)
{
    const int indent = qMax(0, node->Level()) * kTreeIndent;
    const int top = rect.top();
    // One past the last pixel row, as the vertical lines exclude their end: top 20 and height 18
    // give 38, and the line fills 20 to 37.
    const int bottom = rect.top() + rect.height();
    // The line centre is 7 pixels into the level's strip, which is also the middle of the 9 pixel
    // box that starts 3 pixels in. Changing one offset without the other moves the lines off the
    // box.
    const int x = qMax(3, rect.left() + indent + 7);
    const int y = qMax(3, rect.top() + rect.height() / 2);
    const int buttonEnd = rect.left() + indent + kTreeIndent;
    const auto vertical = [&](int lineX, int from, int to) {
        painter.fillRect(QRect(lineX, from, 1, to - from), m_dotBrush);
    };
    // A line both up and down crosses the full row; with only one of them it stops or starts at
    // the middle, where the line to the right joins it.
    const int flags = node->LineFlags();
    if ((flags & tlfLineUp) && (flags & tlfLineDown))
        vertical(x, top, bottom);
    else if (flags & tlfLineUp)
        vertical(x, top, y);
    else if (flags & tlfLineDown)
        vertical(x, y, bottom);
    if (flags & tlfLineRight)
        painter.fillRect(QRect(x, y, buttonEnd - x, 1), m_dotBrush);
    // Each ancestor's line stands one indent further left: for a level 2 node these are the strips
    // of levels 1 and 0. The walk stops at a negative level, so such a root gets no line.
    int ancestorX = x - kTreeIndent;
    for (const TTreeGridNode* ancestor = node->ParentNode(); ancestor && ancestor->Level() >= 0;
         ancestor = ancestor->ParentNode(), ancestorX -= kTreeIndent) {
        if (ancestor->LineFlags() & tlfLineDown)
            vertical(ancestorX, top, bottom);
    }
    // Drawn after the lines, so that the box's fill hides them where they cross it.
    if (node->HasChildren()) {
        // The 9 x 9 box with a minus, or a plus for a collapsed node.
        const QRect box(qMax(0, rect.left() + indent + 3), qMax(0, y - 4), 9, 9);
        painter.fillRect(box, palette().brush(QPalette::Base));
        painter.setPen(m_boxPen);
        painter.setBrush(Qt::NoBrush);
        // With a one-pixel pen drawRect covers one pixel more than the given size, so an 8 x 8
        // rectangle outlines the 9 x 9 box.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.fillRect(QRect(box.left() + 2, box.top() + 4, 5, 1), m_blackBrush);
        if (!node->Expanded())
            painter.fillRect(QRect(box.left() + 4, box.top() + 2, 1, 5), m_blackBrush);
    }
    rect.setLeft(buttonEnd);
    // The image list takes its width in every row, whatever the index; a state image takes room
    // only where its index is valid, and then pushes the text further right.
    if (m_images) {
        m_images->Draw(painter, rect.left(), rect.top() + (rect.height() - m_images->Height()) / 2, node->ImageIndex());
        rect.setLeft(rect.left() + m_images->Width());
    }
    if (m_stateImages && m_stateImages->IsValid(node->StateIndex())) {
        m_stateImages->Draw(painter, rect.left(), rect.top() + (rect.height() - m_stateImages->Height()) / 2,
                            node->StateIndex());
        rect.setLeft(rect.left() + m_stateImages->Width());
    }
}

// Fills the rectangle with the painter's brush, then draws the text 3 pixels in from the sides and
// 2 from the top. The result is the measured text height plus 4, or just 4 when m_fixedLineHeight
// skips the measuring.
int TMvEndless::DrawCellText(QPainter& painter, QRect rect, bool split, Qt::Alignment alignment, const QString& text)
{
    painter.fillRect(rect, painter.brush());
    rect.adjust(3, 0, -3, 0);
    const int flags = TextFlags(split, alignment);
    int height = 0;
    if (!m_fixedLineHeight)
        height = painter.fontMetrics().boundingRect(rect, flags, text).height();
    rect.setTop(rect.top() + 2);
    if (!text.isEmpty())
        painter.drawText(rect, flags, text);
    return height + 4;
}

int TMvEndless::MeasureCellText(const QFont& font, int width, bool split, Qt::Alignment alignment,
                                const QString& text) const
{
    // The 6 pixels are the two side margins of DrawCellText; both must agree, or lines would wrap
    // differently when drawn. The huge height leaves the text free to grow: a text measured 45
    // high gives 49.
    const QRect rect(0, 0, qMax(0, width - 6), 1 << 20);
    return QFontMetrics(font).boundingRect(rect, TextFlags(split, alignment), text).height() + 4;
}

int TMvEndless::MeasureRow(int row)
{
    // The hook decides alone, for fixed rows as well, and its result is not raised to the default
    // height.
    if (OnMeasureRow)
        return OnMeasureRow(*this, row);
    int height = DefaultRowHeight();
    if (row < FixedRows())
        return height;
    const int modelRow = ModelRowNumber(row);
    // The tallest wrapped text sets the height, never below the default: with a default of 20 and
    // texts of 34 and 49 the row becomes 49. Columns that do not wrap have no say.
    for (int col = 0; col < m_columns->Count(); ++col) {
        const TMvEndlessColumn* column = m_columns->Items(col);
        QWidget* control = column->Control();
        const IEndlessColumnHandler* handler = column->Handler();
        if (!column->SplitTextInLines() || !handler || !handler->DrawsText(control))
            continue;
        const QString text = handler->GetDisplayText(control, CellNode(col, modelRow));
        height = qMax(height, MeasureCellText(control->font(), column->Width(), true,
                                              handler->GetControlAlignment(control), text));
    }
    return height;
}

void TMvEndless::RecalcRowHeights()
{
    // Measuring needs the column nodes just as painting does; they are looked up once for all rows
    // and dropped again before the new heights are set.
    ResolveColumnNodes();
    std::vector<int> heights(static_cast<size_t>(RowCount()));
    for (int row = 0; row < RowCount(); ++row)
        heights[size_t(row)] = MeasureRow(row);
    m_columnNodes.clear();
    SetRowHeights(heights);
}
