#pragma once

#include <QModelIndex>
#include <QStandardItemModel>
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

// The model under such a tree: no item is edited in place, every item can be dragged (carrying
// what DragData gives under the model's own type) and dropped on.
class TNodeTreeModel : public QStandardItemModel
{
    Q_OBJECT
public:
    TNodeTreeModel(const QString& mimeType, QObject* parent);

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

protected:
    // What a drag of the item carries; empty: the item is not dragged.
    virtual QByteArray DragData(const QModelIndex& index) const = 0;
    // What a drag of this model carries; empty for other data.
    QByteArray DroppedData(const QMimeData* data) const;

private:
    QString m_mimeType;
};
