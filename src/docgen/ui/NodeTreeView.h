#pragma once

#include <QModelIndex>
#include <functional>

class QAbstractItemModel;
class QPoint;
class QTreeView;
class QWidget;

// The tree on the left of the structure view and of the builder view: no header, no editing in
// place, items moved by dragging, a popup on request. The owner hears of the current item, of
// the popup's place and of an item opened (true) or closed (false).
struct TNodeTreeViewHandlers
{
    std::function<void(const QModelIndex& current, const QModelIndex& previous)> CurrentChanged;
    std::function<void(const QPoint& position)> Popup;
    std::function<void(const QModelIndex& index, bool expanded)> Expanded;
};
void SetUpNodeTreeView(QTreeView* tree, QAbstractItemModel* model, QWidget* owner, const TNodeTreeViewHandlers& handlers);
