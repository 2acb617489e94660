/*
 * Implements a list with a self-drawn header, per-column filter buttons with a drop-down of
 * choices, click sorting and drag moving. The header handles the mouse and keeps the hot and
 * pressed state, and the list view reads that state back when it paints each section. A press on a
 * filter button opens the choice list, keys then reach that list through the view, and accepting a
 * choice stores the filter and calls the owner's handler. Sorting runs from a header click through
 * SetSort to SortNow. Buttons, filters and choices sit in vectors indexed by column that grow on
 * demand.
 */
#include "System/Base/ui/ListView.h"

#include "System/Base/LocaleValueTexts.h"
#include "System/Base/ui/SystemColors.h"

#include <QApplication>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <algorithm>
#include <qdrawutil.h>

namespace {

const char* const kListViewMoveMime = "application/x-vantrel-listview-move";
const QColor kListViewFilterBlue(0x00, 0x00, 0xFF);

// 9 x 7 glyphs: sort arrows as triangles, filter arrows as a small downward triangle.
QPixmap ListViewGlyph(int kind, const QColor& colour)
{
    // A triangle is four rows high and 7, 5, 3 and 1 pixels wide, or the reverse for ascending.
    // With row 0, ascending gives half 0 and one pixel at x 4, while the other kinds give half 3
    // and pixels 1 to 7.
    QPixmap pixmap(9, 7);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    for (int row = 0; row < 4; ++row) {
        const int half = kind == TListView::glSortAscending ? row : 3 - row;
        // Sort glyphs start one row lower than filter glyphs, so they fill rows 1 to 4 of the
        // pixmap and filter glyphs rows 0 to 3.
        const int y = kind <= TListView::glSortDescending ? row + 1 : row;
        painter.fillRect(QRect(4 - half, y, 2 * half + 1, 1), colour);
    }
    return pixmap;
}

} // namespace

TListViewHeader::TListViewHeader(TListView* listView)
    : QHeaderView(Qt::Horizontal, listView)
    , m_listView(listView)
{
    setMouseTracking(true);
    setSectionsClickable(true);
    // Filter buttons are tied to their columns, so columns stay where they are.
    setSectionsMovable(false);
}

void TListViewHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // The state is saved because the drawing code, and a handler it may call, change the pen and
    // possibly more, which would leak into the next section.
    painter->save();
    m_listView->DrawColumnHeader(painter, rect, logicalIndex, m_pressedSection == logicalIndex);
    painter->restore();
}

void TListViewHeader::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const int column = logicalIndexAt(point);
    const bool onButton = column >= 0 && m_listView->FilterButtonRect(column).contains(point);
    // The header repaints just when the hot column or the on-button state changes, not on every
    // mouse move.
    if (column != m_hotColumn || onButton != m_hotOnButton) {
        m_hotColumn = column;
        m_hotOnButton = onButton;
        viewport()->update();
    }
    QHeaderView::mouseMoveEvent(event);
}

void TListViewHeader::mousePressEvent(QMouseEvent* event)
{
    // A press anywhere on the header first closes an open list, so pressing another column's
    // button replaces one list with the other.
    m_listView->CloseFilterList();
    if (event->button() == Qt::LeftButton) {
        const QPoint point = event->position().toPoint();
        const int column = logicalIndexAt(point);
        if (column >= 0 && m_listView->FilterButtonRect(column).contains(point)) {
            // The pressed button is recorded before the list opens so that it paints sunken.
            // Returning without the base call keeps the press from becoming a section click, which
            // would sort the column.
            m_pressedButton = column;
            viewport()->update();
            m_listView->OpenFilterList(column);
            return;
        }
        m_pressedSection = column;
    }
    QHeaderView::mousePressEvent(event);
}

void TListViewHeader::mouseReleaseEvent(QMouseEvent* event)
{
    // Both pressed states are cleared before the base call, because that call can emit
    // sectionClicked and so run a sort and its handlers.
    m_pressedButton = -1;
    m_pressedSection = -1;
    viewport()->update();
    QHeaderView::mouseReleaseEvent(event);
}

void TListViewHeader::leaveEvent(QEvent* event)
{
    m_hotColumn = -1;
    m_hotOnButton = false;
    viewport()->update();
    QHeaderView::leaveEvent(event);
}

TListView::TListView(QWidget* parent)
    : QTreeWidget(parent)
    , m_header(new TListViewHeader(this))
    , m_filterList(new TFilterListBox(this))
{
    setHeader(m_header);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    // Sorting is the list view's own: the header stays clickable without the view's sorting.
    m_header->setSectionsClickable(true);
    const QColor arrow = SystemColor(scBtnShadow, palette());
    m_glyphs[glSortAscending] = ListViewGlyph(glSortAscending, arrow);
    m_glyphs[glSortDescending] = ListViewGlyph(glSortDescending, arrow);
    m_glyphs[glFilter] = ListViewGlyph(glFilter, Qt::black);
    m_glyphs[glFilterActive] = ListViewGlyph(glFilterActive, kListViewFilterBlue);
    // The base header emits sectionClicked after a press and release on one section. Presses on a
    // filter button never reach the base, so they don't arrive here.
    connect(m_header, &QHeaderView::sectionClicked, this, &TListView::HeaderClicked);
}

TListView::~TListView() = default;

// The point is in viewport coordinates, so this is the item at the current scroll position, or
// null when nothing lies there.
QTreeWidgetItem* TListView::GetTopItem() const { return itemAt(QPoint(0, 0)); }

bool TListView::GetFilterButton(int column) const
{
    // A column outside the vector, negative ones included, simply has no button.
    return column >= 0 && size_t(column) < m_filterButtons.size() && m_filterButtons[size_t(column)];
}

void TListView::SetFilterButton(int column, bool on)
{
    if (column < 0)
        return;
    // Growing to column + 1 gives the columns skipped over no button.
    if (size_t(column) >= m_filterButtons.size())
        m_filterButtons.resize(size_t(column) + 1, false);
    m_filterButtons[size_t(column)] = on;
    m_header->viewport()->update();
}

TFilterItems& TListView::GetFilterItems(int column)
{
    // A negative column is treated as column 0. The choices are held by pointer, so a returned
    // reference stays valid when a later call grows the vector.
    const size_t index = size_t(std::max(column, 0));
    if (index >= m_filterItems.size())
        m_filterItems.resize(index + 1);
    if (!m_filterItems[index])
        m_filterItems[index] = std::make_unique<TFilterItems>();
    return *m_filterItems[index];
}

void TListView::SetFilterItems(int column, const TFilterItems& items) { GetFilterItems(column).Assign(items); }

QString TListView::GetFilter(int column) const
{
    return column >= 0 && size_t(column) < m_filters.size() ? m_filters[size_t(column)] : QString();
}

void TListView::SetFilter(int column, const QString& value)
{
    if (column < 0)
        return;
    if (size_t(column) >= m_filters.size())
        m_filters.resize(size_t(column) + 1);
    // The value is stored before the handler runs, so the handler reads the new filter through
    // GetFilter.
    m_filters[size_t(column)] = value;
    m_header->viewport()->update();
    if (OnFilterChange)
        OnFilterChange(this, column);
}

void TListView::SetSort(int column, int direction)
{
    // The handler can change both flags. Clearing allow leaves the old column and direction in
    // place, while clearing sortNow records the new sort and shows its arrow but leaves the rows
    // where they are.
    bool sortNow = true;
    bool allow = true;
    if (OnSortChanging)
        OnSortChanging(this, column, sortNow, allow, direction);
    if (!allow)
        return;
    m_sortDirection = direction;
    if (direction != 0 && column >= 0 && column < columnCount()) {
        m_sortColumn = column;
        if (sortNow)
            SortNow();
    } else {
        // Column -1 means unsorted: SortNow returns at once and no section matches it when the
        // arrow is drawn.
        m_sortColumn = -1;
    }
    m_header->viewport()->update();
}

void TListView::SortNow()
{
    if (m_sortColumn < 0 || m_sortDirection == 0)
        return;
    // Taking the items out of the tree changes the current item, so it is remembered here and
    // restored at the end.
    QTreeWidgetItem* current = currentItem();
    QList<QTreeWidgetItem*> items;
    while (topLevelItemCount() > 0)
        items.append(takeTopLevelItem(0));
    const int column = m_sortColumn;
    const bool descending = m_sortDirection == 2;
    // Items that compare equal keep their earlier order in both directions, because the descending
    // test is order > 0 and not a negated ascending test. Sorting by one column and then another
    // therefore leaves ties in the order of the first.
    std::stable_sort(items.begin(), items.end(), [this, column, descending](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        const int order = CompareItems(a, b, column);
        return descending ? order > 0 : order < 0;
    });
    addTopLevelItems(items);
    if (current)
        setCurrentItem(current);
}

void TListView::SetAllowItemMove(bool value)
{
    m_allowItemMove = value;
    setDragEnabled(value);
    setAcceptDrops(value);
    viewport()->setAcceptDrops(value);
    setDragDropMode(value ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
}

void TListView::FitColumn(int column)
{
    // With a viewport of 400 and other columns of 100 and 120, the column becomes 180 wide.
    int others = 0;
    for (int i = 0; i < columnCount(); ++i)
        if (i != column)
            others += columnWidth(i);
    setColumnWidth(column, viewport()->width() - others);
}

void TListView::AssignFrom(const TListView& other)
{
    // Buttons and filters are copied directly, so OnFilterChange isn't called for them.
    m_filterButtons = other.m_filterButtons;
    m_filters = other.m_filters;
    // Columns for which the other view has no choices are skipped and keep the choices they
    // already have here.
    for (size_t i = 0; i < other.m_filterItems.size(); ++i)
        if (other.m_filterItems[i] && other.m_filterItems[i]->Count() > 0)
            SetFilterItems(int(i), *other.m_filterItems[i]);
    // This goes through the normal path, so this view's OnSortChanging handler can refuse the
    // sort, and otherwise the rows may be reordered.
    SetSort(other.m_sortColumn, other.m_sortDirection);
}

int TListView::CompareItems(const QTreeWidgetItem* a, const QTreeWidgetItem* b, int column) const
{
    // The handler must return the ascending order, negative, zero or positive, since SortNow does
    // the reversing for a descending sort.
    if (OnCompare)
        return OnCompare(a, b, column);
    return CompareColumnTexts(a->text(column), b->text(column));
}

int TListView::CompareColumnTexts(const QString& a, const QString& b)
{
    // A type is used just when both texts convert to it, otherwise the next one is tried. Two
    // texts read as the numbers 9 and 10 give -1, whereas plain text order would put "10" first.
    TDateTime dateA = 0, dateB = 0;
    if (TryStrToDateTime(a, dateA) && TryStrToDateTime(b, dateB))
        return dateA < dateB ? -1 : dateA > dateB ? 1 : 0;
    double numberA = 0, numberB = 0;
    if (TryStrToFloat(a, numberA) && TryStrToFloat(b, numberB))
        return numberA < numberB ? -1 : numberA > numberB ? 1 : 0;
    return CompareLocaleText(a, b);
}

void TListView::HeaderClicked(int column)
{
    if (!m_autoSort)
        return;
    // Clicking the sorted column switches between 1 and 2, and a newly clicked column starts
    // ascending.
    if (column == m_sortColumn)
        SetSort(column, m_sortDirection == 1 ? 2 : 1);
    else
        SetSort(column, 1);
}

QRect TListView::FilterButtonRect(int column) const
{
    // The null rectangle contains no point, so the mouse handlers can test it without asking first
    // whether the column has a button.
    if (!GetFilterButton(column) || m_header->isSectionHidden(column))
        return QRect();
    const QRect item(m_header->sectionViewportPosition(column), 0, m_header->sectionSize(column), m_header->height());
    // For a section at x 100, 80 wide, in a header 20 high, the button runs from x 160 to 174 and
    // y 2 to 16, which is 15 by 15. An odd left edge is moved one pixel to the right.
    const int top = item.top() + 2;
    const int bottom = item.top() + item.height() - 3;
    const int right = item.left() + item.width() - 5;
    int left = item.left() + item.width() - item.height();
    if (left % 2 != 0)
        ++left;
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void TListView::DrawFilterButton(QPainter* painter, const QRect& button, int column, bool sectionPressed)
{
    QRect area = button;
    const bool buttonPressed = m_header->PressedButton() == column;
    // The panel frame shows just under the mouse. Without it the area shrinks evenly, which leaves
    // the glyph in place: for a width of 15 the offset is 4 with the frame and 1 + 3 without.
    if (m_header->HotColumn() == column && m_header->HotOnButton())
        qDrawShadePanel(painter, area, palette(), buttonPressed, 1);
    else
        area.adjust(1, 1, -1, -1);
    if (buttonPressed || sectionPressed)
        area.translate(1, 1);
    // A non-empty filter selects the blue glyph, which marks the filtered columns.
    const QPixmap& glyph = m_glyphs[GetFilter(column).isEmpty() ? glFilter : glFilterActive];
    painter->drawPixmap(area.left() + (area.width() - 7) / 2, area.top() + (area.height() - 3) / 2, glyph);
}

void TListView::DrawColumnHeader(QPainter* painter, const QRect& rect, int column, bool pressed)
{
    bool defaultDrawing = true;
    // The handler runs at stage 0 before anything is drawn. If it clears defaultDrawing, it has
    // taken over the section and isn't called again for stage 1.
    if (OnDrawColumnHeader)
        OnDrawColumnHeader(this, painter, defaultDrawing, 0, pressed, rect, column);
    if (!defaultDrawing)
        return;
    QStyleOptionHeader option;
    option.initFrom(m_header);
    option.rect = rect;
    option.section = column;
    option.state |= QStyle::State_Raised;
    if (pressed)
        option.state |= QStyle::State_Sunken;
    else if (m_header->HotColumn() == column)
        option.state |= QStyle::State_MouseOver;
    // This draws the section's background and frame. Icon, arrow and caption follow by hand, each
    // taking its space from area, so their order decides what the caption has left.
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, m_header);

    QRect area = rect;
    if (GetFilterButton(column)) {
        const QRect button = FilterButtonRect(column);
        DrawFilterButton(painter, button, column, pressed);
        area.setRight(button.left() - 1);
    }
    area.adjust(6, 2, -6, -2);
    if (pressed)
        area.translate(1, 1);
    const QIcon icon = headerItem()->icon(column);
    if (!icon.isNull()) {
        const int extent = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
        icon.paint(painter, QRect(area.topLeft(), QSize(extent, extent)));
        area.setLeft(area.left() + extent + 4);
    }
    if (column == m_sortColumn && m_sortDirection != 0) {
        const QPixmap& glyph = m_glyphs[m_sortDirection == 1 ? glSortAscending : glSortDescending];
        // The 9-pixel glyph ends at the area's right edge and the caption stops 4 pixels before
        // it. With a right edge of 99 the glyph covers 91 to 99 and the caption ends at 86.
        painter->drawPixmap(area.right() + 1 - 9, area.top() + (area.height() - 7) / 2, glyph);
        area.setRight(area.right() - 13);
    }
    const Qt::Alignment horizontal = Qt::Alignment(headerItem()->textAlignment(column)) & Qt::AlignHorizontal_Mask;
    const QString caption = painter->fontMetrics().elidedText(headerItem()->text(column), Qt::ElideRight, area.width());
    painter->setPen(palette().color(QPalette::ButtonText));
    // A header item without a horizontal alignment is drawn left-aligned.
    painter->drawText(area, (horizontal ? horizontal : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine, caption);
    // Stage 1 lets the handler paint on top of the finished section.
    if (OnDrawColumnHeader)
        OnDrawColumnHeader(this, painter, defaultDrawing, 1, pressed, rect, column);
}

void TListView::OpenFilterList(int column)
{
    m_filterColumn = column;
    TFilterItems& items = GetFilterItems(column);
    // The handler may fill or change the choices just before they are shown. If there are none
    // afterwards, no list opens.
    if (OnFilterDropDown)
        OnFilterDropDown(this, column, items);
    if (items.Count() == 0)
        return;
    m_filterList->setFont(font());
    m_filterList->clear();
    for (int i = 0; i < items.Count(); ++i)
        m_filterList->addItem(items.Items(i).Text());
    const QString filter = GetFilter(column);
    // The first choice whose value equals the filter is preselected. Rows are added in the order
    // of the items, so a row number is also an index into them.
    for (int i = 0; i < items.Count(); ++i)
        if (items.Items(i).Value() == filter) {
            m_filterList->setCurrentRow(i);
            break;
        }
    PlaceFilterList(column);
    m_filterList->show();
    m_filterListOpen = true;
    // Focus goes to the view and not to the list, because keyPressEvent passes the keys on and
    // focusOutEvent closes the list.
    setFocus();
}

void TListView::PlaceFilterList(int column)
{
    const int count = m_filterList->count();
    int widest = 0;
    for (int i = 0; i < count; ++i)
        widest = std::max(widest, m_filterList->fontMetrics().horizontalAdvance(m_filterList->item(i)->text()));
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_filterList);
    int width = std::max(columnWidth(column), widest + 6);
    // More than 9 choices need a scroll bar, and the widest text must still fit beside it. With a
    // column of 80, a widest text of 100 and a scroll bar of 17, the width is first 106, leaving
    // 81 for text, and so becomes 125.
    if (count > 9 && width - scrollBar - 8 < widest)
        width = scrollBar + widest + 8;
    // The first row's height stands for all of them, and OpenFilterList guarantees that there is
    // one. Twelve rows of 16 pixels give 9 * 16 + 2 = 146.
    const int rowHeight = m_filterList->sizeHintForRow(0);
    m_filterList->resize(width, std::min(count, 9) * rowHeight + 2);
    // Subtracting the offset allows for horizontal scrolling: a section starting at 300 in a
    // header scrolled by 120 is at 180.
    const int x = m_header->sectionPosition(column) - m_header->offset();
    m_filterList->move(m_header->mapToGlobal(QPoint(x, m_header->height())));
}

void TListView::AcceptFilterItem()
{
    if (!m_filterListOpen)
        return;
    // Row and column are read before the list closes and before SetFilter calls a handler that
    // might open another list.
    const int row = m_filterList->currentRow();
    const int column = m_filterColumn;
    CloseFilterList();
    // Nothing chosen (the filter matched none of the choices): the filter stays as it is.
    TFilterItems& items = GetFilterItems(column);
    if (row >= 0 && row < items.Count())
        SetFilter(column, items.Items(row).Value());
}

void TListView::CloseFilterList()
{
    if (!m_filterListOpen)
        return;
    // The flag is cleared before hiding, so a call that comes back here through focus events
    // returns at once.
    m_filterListOpen = false;
    m_filterList->hide();
    m_header->viewport()->update();
}

void TListView::keyPressEvent(QKeyEvent* event)
{
    // While the list is open, keys don't reach the tree, so its current item stays put. Keys not
    // handled here, such as the arrows, go to the list box and move its selection.
    if (!m_filterListOpen) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter: AcceptFilterItem(); break;
    case Qt::Key_Escape: CloseFilterList(); break;
    default: QApplication::sendEvent(m_filterList, event); break;
    }
}

void TListView::focusOutEvent(QFocusEvent* event)
{
    CloseFilterList();
    QTreeWidget::focusOutEvent(event);
}

void TListView::mousePressEvent(QMouseEvent* event)
{
    // The list closes before the base class handles the press and possibly changes the current
    // item.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        CloseFilterList();
    QTreeWidget::mousePressEvent(event);
}

QMimeData* TListView::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    QMimeData* data = QTreeWidget::mimeData(items);
    // The view's own address marks the drag, which lets IsOwnMove tell it from a drag started in
    // another list view.
    if (data)
        data->setData(QLatin1String(kListViewMoveMime), QByteArray::number(quintptr(this)));
    return data;
}

bool TListView::IsOwnMove(const QDropEvent* event) const
{
    return m_allowItemMove && event->mimeData()
           && event->mimeData()->data(QLatin1String(kListViewMoveMime)) == QByteArray::number(quintptr(this));
}

void TListView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!IsOwnMove(event)) {
        event->ignore();
        return;
    }
    // Null here means that the mouse is over blank space and not over an item.
    m_dropTarget = itemAt(event->position().toPoint());
    event->acceptProposedAction();
}

void TListView::dropEvent(QDropEvent* event)
{
    if (!IsOwnMove(event)) {
        event->ignore();
        return;
    }
    m_dropTarget = itemAt(event->position().toPoint());
    // The owner moves the item; the view itself must not.
    event->setDropAction(Qt::IgnoreAction);
    // Since the drag doesn't end as a move, the base class that started it doesn't remove the
    // dragged rows.
    event->accept();
    QTreeWidgetItem* focused = currentItem();
    if (!focused || !OnMoveItem)
        return;
    const int from = indexOfTopLevelItem(focused);
    // Without a target, or with the focused item as target, the last index is used: 4 in a list of
    // five. Otherwise it is the target's index, counted before anything moves.
    const int to = !m_dropTarget || m_dropTarget == focused ? topLevelItemCount() - 1 : indexOfTopLevelItem(m_dropTarget);
    // The pointer is dropped before the handler runs, because moving items may delete the one it
    // points to.
    m_dropTarget = nullptr;
    OnMoveItem(this, from, to);
}

int CountCheckedItems(const QTreeWidget* items)
{
    int count = 0;
    // Only the check box in column 0 counts, and a partially checked item is not included.
    for (int i = 0; i < items->topLevelItemCount(); ++i)
        if (items->topLevelItem(i)->checkState(0) == Qt::Checked)
            ++count;
    return count;
}

#include "moc_ListView.cpp"
