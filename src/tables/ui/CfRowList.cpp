/*
 * Gives a list view rows whose number, painting and moves come from callbacks, so no row data is
 * kept here. During a drag, startDrag notes the row in m_dragged, move events ask ZoneAt whether
 * the spot under the mouse takes it, and dropEvent hands over to DropAt, which runs MoveRow. Both
 * paths use CfDropZone on the flags from CanMove, so a drop lands where the move event said it
 * would. The scroll timer runs while the mouse is above or below the viewport.
 */
#include "tables/ui/CfRowList.h"

#include "group/VnRowDrawing.h"
#include "tables/ui/LayoutRowList.h"

#include <QDragEnterEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
constexpr int kCfDropEdge = 5;
constexpr int kCfScrollInterval = 50;
constexpr int kCfBefore = 1;
constexpr int kCfFirstChild = 2;
constexpr int kCfAfter = 4;
} // namespace

TCfRowListModel::TCfRowListModel(std::function<int()> count, QObject* parent)
    : QAbstractListModel(parent), m_count(std::move(count))
{
}

void TCfRowListModel::Reset()
{
    beginResetModel();
    endResetModel();
}

int TCfRowListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent has no children, and without a count callback the list is
    // empty.
    return parent.isValid() || !m_count ? 0 : m_count();
}

Qt::ItemFlags TCfRowListModel::flags(const QModelIndex& index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

TCfRowDelegate::TCfRowDelegate(TPaint paint, int rowHeight, QObject* parent)
    : QStyledItemDelegate(parent), m_paint(std::move(paint)), m_rowHeight(rowHeight)
{
}

void TCfRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    int state = 0;
    if (option.state & QStyle::State_Selected)
        state |= kRowStateSelected;
    if (option.state & QStyle::State_HasFocus)
        state |= kRowStateFocused;
    painter->save();
    // The rectangle handed to m_paint is shifted but not narrowed, so it reaches 2 pixels past the
    // item; the clip cuts that off.
    painter->setClipRect(option.rect);
    painter->fillRect(option.rect, RowTheme().Window);
    m_paint(index.row(), option.rect.translated(2, 0), state, painter);
    painter->restore();
}

QSize TCfRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {100, CompactRowHeight(option.font, m_rowHeight)};
}

// For an item from y 0 to 19, y 15 to 19 means after and y 0 to 4 before. With flags 5 (before and
// after), y 10 falls to zone 1, whose flag 2 is missing, so the answer is -1. In items too low for
// both edges, after wins.
int CfDropZone(const QRect& item, int y, int flags)
{
    int zone = 1;
    if (y > item.bottom() - kCfDropEdge && (flags & kCfAfter))
        zone = 2;
    else if (y < item.top() + kCfDropEdge && (flags & kCfBefore))
        zone = 0;
    static const int kZoneFlag[] = {kCfBefore, kCfFirstChild, kCfAfter};
    return (flags & kZoneFlag[zone]) ? zone : -1;
}

TCfRowListView::TCfRowListView(QWidget* parent) : QListView(parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setCursor(Qt::PointingHandCursor);
    m_scrollTimer.setInterval(kCfScrollInterval);
    connect(&m_scrollTimer, &QTimer::timeout, this, [this] {
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(bar->value() + (m_scrollUp ? -1 : 1));
    });
}

int TCfRowListView::ZoneAt(const QPoint& position, int dragged) const
{
    const QModelIndex target = indexAt(position);
    if (!target.isValid() || dragged < 0 || !CanMove)
        return -1;
    return CfDropZone(visualRect(target), position.y(), CanMove(target.row(), dragged));
}

int TCfRowListView::DropAt(const QPoint& position, int dragged)
{
    const int zone = ZoneAt(position, dragged);
    if (zone < 0 || !MoveRow)
        return -1;
    const int moved = MoveRow(indexAt(position).row(), dragged, zone);
    if (moved >= 0)
        setCurrentIndex(model()->index(moved, 0));
    return zone;
}

void TCfRowListView::startDrag(Qt::DropActions actions)
{
    // With no current row this stays -1, and ZoneAt then refuses every target.
    m_dragged = currentIndex().isValid() ? currentIndex().row() : -1;
    QListView::startDrag(actions);
    // The base call returns only when the drag is over, so the row had to be noted before it and
    // is cleared after it.
    m_dragged = -1;
    m_scrollTimer.stop();
}

void TCfRowListView::dragEnterEvent(QDragEnterEvent* event)
{
    m_scrollTimer.stop();
    event->setAccepted(event->source() == this);
}

void TCfRowListView::dragMoveEvent(QDragMoveEvent* event)
{
    m_scrollTimer.stop();
    event->setAccepted(event->source() == this && ZoneAt(event->position().toPoint(), m_dragged) >= 0);
}

void TCfRowListView::dragLeaveEvent(QDragLeaveEvent* event)
{
    const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
    if (at.y() < 0 || at.y() >= viewport()->height()) {
        m_scrollUp = at.y() < 0;
        m_scrollTimer.start();
    }
    QListView::dragLeaveEvent(event);
}

void TCfRowListView::dropEvent(QDropEvent* event)
{
    m_scrollTimer.stop();
    // The layout moves the row itself; the list's own move is never run.
    event->setDropAction(Qt::IgnoreAction);
    event->setAccepted(DropAt(event->position().toPoint(), m_dragged) >= 0);
}
