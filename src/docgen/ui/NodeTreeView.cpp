#include "docgen/ui/NodeTreeView.h"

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
    QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, owner, handlers.CurrentChanged);
    QObject::connect(tree, &QWidget::customContextMenuRequested, owner, handlers.Popup);
    const auto expanded = handlers.Expanded;
    QObject::connect(tree, &QTreeView::expanded, owner, [expanded](const QModelIndex& index) { expanded(index, true); });
    QObject::connect(tree, &QTreeView::collapsed, owner, [expanded](const QModelIndex& index) { expanded(index, false); });
}
