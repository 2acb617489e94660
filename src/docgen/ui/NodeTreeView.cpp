/*
 * Wires a tree view to its model and to the owner's handlers, and gives the model its drag side. A
 * drag asks flags whether the item may move, then mimeData, which packs the bytes of DragData
 * under the model's own type. DroppedData is the way back: it unpacks those bytes for a subclass
 * that handles the drop.
 */
#include "docgen/ui/NodeTreeView.h"

#include <QMimeData>
#include <QTreeView>

void SetUpNodeTreeView(QTreeView* tree, QAbstractItemModel* model, QWidget* owner, const TNodeTreeViewHandlers& handlers)
{
    tree->setModel(model);
    tree->setHeaderHidden(true);
    tree->setIndentation(19);
    tree->setMinimumWidth(40);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setDragEnabled(true);
    tree->setAcceptDrops(true);
    tree->setDropIndicatorShown(true);
    tree->setDragDropMode(QAbstractItemView::DragDrop);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // setModel gives the tree its selection model, so this connection has to come after it.
    QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, owner, handlers.CurrentChanged);
    QObject::connect(tree, &QWidget::customContextMenuRequested, owner, handlers.Popup);
    // Copied, because the lambdas run long after the caller's handlers may be gone.
    const auto expanded = handlers.Expanded;
    QObject::connect(tree, &QTreeView::expanded, owner, [expanded](const QModelIndex& index) { expanded(index, true); });
    QObject::connect(tree, &QTreeView::collapsed, owner, [expanded](const QModelIndex& index) { expanded(index, false); });
}

TNodeTreeModel::TNodeTreeModel(const QString& mimeType, QObject* parent) : QStandardItemModel(parent), m_mimeType(mimeType)
{
}

Qt::ItemFlags TNodeTreeModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QStandardItemModel::flags(index) & ~Qt::ItemIsEditable;
    return index.isValid() ? result | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled : result;
}

QStringList TNodeTreeModel::mimeTypes() const
{
    return {m_mimeType};
}

QMimeData* TNodeTreeModel::mimeData(const QModelIndexList& indexes) const
{
    // Only the first index is carried, even when more are passed. Returning null for empty data
    // makes the view start no drag.
    const QByteArray carried = indexes.isEmpty() ? QByteArray() : DragData(indexes.first());
    if (carried.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setData(m_mimeType, carried);
    return data;
}

QByteArray TNodeTreeModel::DroppedData(const QMimeData* data) const
{
    return data && data->hasFormat(m_mimeType) ? data->data(m_mimeType) : QByteArray();
}

#include "moc_NodeTreeView.cpp"
