#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <memory>

namespace vntest {

// Drags item Line of Source to the point At of Target's viewport as a user's drag reaches it: the
// source's model gives the drag's data, the target's viewport gets the drag entering, moving to the
// point and, when both were accepted, the drop. Nothing scrolls on the way. Answers whether the
// drop was taken.
inline bool DragItemTo(QAbstractItemView& source, int line, QAbstractItemView& target, const QPoint& at)
{
    std::unique_ptr<QMimeData> data(source.model()->mimeData({source.model()->index(line, 0)}));
    if (!data)
        return false;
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

// Drags item Line of Source onto item Row of Target, scrolled into view first.
inline bool DragItemOnto(QAbstractItemView& source, int line, QAbstractItemView& target, int row)
{
    const QModelIndex item = target.model()->index(row, 0);
    target.scrollTo(item);
    return DragItemTo(source, line, target, target.visualRect(item).center());
}

} // namespace vntest
