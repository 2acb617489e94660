#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <QTimer>
#include <functional>

// Rows of a cash-flow layout as list items that the layout paints: the visible rows of the layout
// editor or the table rows of the table view.
class TCfRowListModel : public QAbstractListModel
{
public:
    TCfRowListModel(std::function<int()> count, QObject* parent);
    void Reset();
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex&, int) const override { return {}; }
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

private:
    std::function<int()> m_count;
};

// Paints an item through the layout (index, rectangle moved 2 pixels right, owner-draw state).
class TCfRowDelegate : public QStyledItemDelegate
{
public:
    using TPaint = std::function<void(int index, const QRect& rect, int state, QPainter* canvas)>;
    TCfRowDelegate(TPaint paint, int rowHeight, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TPaint m_paint;
    int m_rowHeight;
};

// Where a row dropped at height Y of the target item goes: 0 before, 1 first child, 2 after, or
// -1 when the zone under the mouse is not among the target's acceptance flags (1 before, 2 first
// child, 4 after). The lowest and the top 5 pixels mean after and before where those are allowed.
int CfDropZone(const QRect& item, int y, int flags);

// The layout editor's row list: rows are dragged onto the zones of other rows; dragging out above
// or below scrolls the list a row every 50 ms.
class TCfRowListView : public QListView
{
public:
    explicit TCfRowListView(QWidget* parent = nullptr);
    // The target's acceptance flags for the dragged row (the layout's CanMove).
    std::function<int(int target, int dragged)> CanMove;
    // Moves the dragged row; answers its new index.
    std::function<int(int target, int dragged, int zone)> MoveRow;
    // A drop at Position of the row dragged from Dragged: the zone taken, or -1.
    int DropAt(const QPoint& position, int dragged);

protected:
    void startDrag(Qt::DropActions actions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int ZoneAt(const QPoint& position, int dragged) const;
    QTimer m_scrollTimer;
    bool m_scrollUp = false;
    int m_dragged = -1;
};
