#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <memory>

namespace vntest {

// Drags item Line of Source onto item Row of Target as a user's drag reaches the target: the
// source's model gives the drag's data, the target's viewport gets the drag entering, moving over
// the item and, when both were accepted, the drop. Answers whether the drop was taken.
inline bool DragItemOnto(QAbstractItemView& source, int line, QAbstractItemView& target, int row)
{
    std::unique_ptr<QMimeData> data(source.model()->mimeData({source.model()->index(line, 0)}));
    if (!data)
        return false;
    const QModelIndex item = target.model()->index(row, 0);
    target.scrollTo(item);
    const QPoint at = target.visualRect(item).center();
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target.viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target.viewport(), &move);
    if (!enter.isAccepted() || !move.isAccepted())
        return false;
    QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target.viewport(), &drop);
    return drop.isAccepted();
}

} // namespace vntest
