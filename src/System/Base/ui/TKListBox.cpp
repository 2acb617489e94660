/*
 * A list view that switches between two models it owns: one with strings, and one that knows only
 * a row count and leaves the content to OnDrawItem. Painting goes through a delegate that calls
 * OnDrawItem when it is set. During a drag, OnDragOver names the accepted row zones, RowZoneAt
 * picks the one under the mouse, and SetMarker stores it for paintEvent to draw over the rows. A
 * drop clears the marker, works the zone out again and reports it through OnDragDrop.
 */
#include "System/Base/ui/TKListBox.h"

#include <QAbstractListModel>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPainter>
#include <QStringListModel>
#include <QStyledItemDelegate>

// The rows of a virtual list box: only their number.
class TCountOnlyModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // A list has no nested rows, so a valid parent has none.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_count; }
    QVariant data(const QModelIndex&, int) const override { return QVariant(); }
    void SetCount(int count)
    {
        // A full reset makes attached views drop their selection and current row, even when the
        // count stays the same.
        beginResetModel();
        m_count = std::max(0, count);
        endResetModel();
    }

private:
    int m_count = 0;
};

namespace {

// Hands the rows to the owner's drawing: no focus rectangle, and the focus flag on every row
// while the list has the focus, so the owner can tell active from inactive selection.
class TTKListBoxDelegate : public QStyledItemDelegate
{
public:
    explicit TTKListBoxDelegate(TTKListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Without a handler the standard drawing applies; in virtual mode it finds no text, as the
        // model's data is empty.
        if (!m_list->OnDrawItem) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The view sets this flag for the current row only, so it is cleared and then set again
        // from the focus of the whole list.
        QStyle::State state = option.state & ~QStyle::State_HasFocus;
        if (m_list->hasFocus())
            state |= QStyle::State_HasFocus;
        m_list->OnDrawItem(m_list, painter, index.row(), option.rect, state);
    }

private:
    TTKListBox* m_list;
};

} // namespace

TTKListBox::TTKListBox(QWidget* parent)
    : QListView(parent)
    , m_strings(new QStringListModel(this))
    , m_countModel(new TCountOnlyModel(this))
{
    setModel(m_strings);
    setItemDelegate(new TTKListBoxDelegate(this));
    setAcceptDrops(true);
    // Drag events of a scrolling view arrive at its viewport, so that has to accept drops too.
    viewport()->setAcceptDrops(true);
    // Qt's own drop indicator would appear beside the marker drawn in paintEvent.
    setDropIndicatorShown(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

TTKListBox::~TTKListBox() = default;

void TTKListBox::SetShowScrollbars(bool value)
{
    m_showScrollbars = value;
    const Qt::ScrollBarPolicy policy = value ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setVerticalScrollBarPolicy(policy);
    setHorizontalScrollBarPolicy(policy);
}

void TTKListBox::SetHandleStrings(bool value)
{
    if (value == m_handleStrings)
        return;
    m_handleStrings = value;
    // Both models are emptied, so switching back later does not bring old rows to light.
    m_strings->setStringList({});
    m_countModel->SetCount(0);
    // setModel does not delete the model it replaces; both stay children of the list box and can
    // be set again.
    setModel(value ? static_cast<QAbstractItemModel*>(m_strings) : m_countModel);
}

int TTKListBox::GetCount() const { return m_handleStrings ? m_strings->rowCount() : m_countModel->rowCount(); }

void TTKListBox::SetCount(int count)
{
    if (!m_handleStrings) {
        m_countModel->SetCount(count);
        return;
    }
    // With 3 strings, a count of 5 inserts 2 empty rows at row 3, and a count of 1 removes 2 rows
    // from row 1 on. The strings that remain are untouched.
    count = std::max(0, count);
    const int current = m_strings->rowCount();
    if (count > current)
        m_strings->insertRows(current, count - current);
    else if (count < current)
        m_strings->removeRows(count, current - count);
}

// For a row with top 100 and height 20, y from 116 to 120 is the bottom zone and 100 to 104 the
// top zone. The bottom is tested first and wins where the two overlap in a low row. rzMiddle is
// also the answer when it is not among the accepted zones, so callers that care must test its bit
// themselves.
TRowZone TTKListBox::RowZoneAt(int y, const QRect& row, TRowZones accepted)
{
    const int bottom = row.top() + row.height(); // one past the last pixel row
    if ((accepted & RowZoneBit(rzBottom)) && bottom - 5 < y && y <= bottom)
        return rzBottom;
    if ((accepted & RowZoneBit(rzTop)) && row.top() <= y && y < row.top() + 5)
        return rzTop;
    return rzMiddle;
}

TRowZones TTKListBox::AskAcceptedZones(QObject* source, const QPoint& point, TDragState state)
{
    // Starts empty: without a handler, or with one that sets nothing, the drag is refused.
    TRowZones zones = 0;
    if (OnDragOver)
        OnDragOver(this, source, point.x(), point.y(), state, zones);
    return zones;
}

void TTKListBox::dragEnterEvent(QDragEnterEvent* event)
{
    // Entering needs just one accepted zone, wherever the mouse is; the exact zone is settled by
    // the move events, which follow only if this event is accepted.
    const QPoint point = event->position().toPoint();
    if (AskAcceptedZones(event->source(), point, dsDragEnter) != 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TTKListBox::dragMoveEvent(QDragMoveEvent* event)
{
    const QPoint point = event->position().toPoint();
    const TRowZones accepted = AskAcceptedZones(event->source(), point, dsDragMove);
    const QModelIndex index = indexAt(point);
    const TRowZone zone = index.isValid() ? RowZoneAt(point.y(), visualRect(index), accepted) : rzMiddle;
    // This test refuses empty space below the rows as well as a middle zone that was not accepted.
    if (index.isValid() && (accepted & RowZoneBit(zone))) {
        SetMarker(index.row(), zone);
        event->acceptProposedAction();
    } else {
        SetMarker(-1, rzMiddle);
        event->ignore();
    }
}

void TTKListBox::dragLeaveEvent(QDragLeaveEvent* event)
{
    SetMarker(-1, rzMiddle);
    QListView::dragLeaveEvent(event);
}

void TTKListBox::dropEvent(QDropEvent* event)
{
    // Cleared before the handler runs, so no marker is left on a row that the handler moves or
    // deletes.
    SetMarker(-1, rzMiddle);
    const QPoint point = event->position().toPoint();
    // The accepted zones are not kept from the last move, so the handler is asked again, with the
    // move state. A drop outside the rows is reported as rzMiddle.
    const TRowZones accepted = AskAcceptedZones(event->source(), point, dsDragMove);
    const QModelIndex index = indexAt(point);
    const TRowZone zone = index.isValid() ? RowZoneAt(point.y(), visualRect(index), accepted) : rzMiddle;
    event->acceptProposedAction();
    if (OnDragDrop)
        OnDragDrop(this, event->source(), point.x(), point.y(), zone);
}

void TTKListBox::SetMarker(int row, TRowZone zone)
{
    // Move events come in quick succession; repainting only on a change avoids needless drawing.
    if (row == m_markedRow && zone == m_markedZone)
        return;
    m_markedRow = row;
    m_markedZone = zone;
    viewport()->update();
}

void TTKListBox::paintEvent(QPaintEvent* event)
{
    // The rows are painted first, as the marker has to lie on top of them.
    QListView::paintEvent(event);
    if (m_markedRow < 0)
        return;
    const QModelIndex index = model()->index(m_markedRow, 0);
    const QRect row = visualRect(index);
    QPainter painter(viewport());
    const QColor text = palette().color(QPalette::Text);
    switch (m_markedZone) {
    case rzTop: painter.fillRect(QRect(row.left(), row.top(), row.width(), 1), text); break;
    case rzBottom: painter.fillRect(QRect(row.left(), row.bottom(), row.width(), 1), text); break;
    case rzMiddle:
        // The middle zone shows the whole row in swapped colours, while the edge zones get a line
        // one pixel high. In virtual mode there is no text to draw, so the row becomes a plain
        // bar.
        painter.fillRect(row, text);
        painter.setPen(palette().color(QPalette::Base));
        painter.drawText(row.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
        break;
    }
}

#include "moc_TKListBox.cpp"
