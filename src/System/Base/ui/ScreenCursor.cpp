#include "System/Base/ui/ScreenCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QList>

namespace {

QList<Qt::CursorShape>& Stack()
{
    static QList<Qt::CursorShape> stack;
    return stack;
}

// The default cursor is shown by having no application override at all.
void SetScreenCursor(Qt::CursorShape cursor)
{
    if (cursor == Qt::ArrowCursor) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    } else if (QGuiApplication::overrideCursor()) {
        QGuiApplication::changeOverrideCursor(QCursor(cursor));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(cursor));
    }
}

} // namespace

Qt::CursorShape ScreenCursor()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

void PushScreenCursor(Qt::CursorShape cursor)
{
    Stack().append(ScreenCursor());
    SetScreenCursor(cursor);
}

void PopScreenCursor()
{
    QList<Qt::CursorShape>& stack = Stack();
    if (stack.size() >= 2) {
        SetScreenCursor(stack.takeLast());
        return;
    }
    stack.clear();
    SetScreenCursor(Qt::ArrowCursor);
}

void SaveAndSetCursor(Qt::CursorShape cursor)
{
    PushScreenCursor(cursor);
}

void RestoreSavedCursor()
{
    PopScreenCursor();
}
