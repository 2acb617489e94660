/*
 * Keeps a stack of cursor shapes over Qt's application override cursor, and a separate table of
 * numbered shapes. A push stores the shape shown now before setting the new one, and a pop sets
 * the stored one again.
 */
#include "System/Base/ui/ScreenCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHash>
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
        // Replaces the current override; setOverrideCursor here would add another to Qt's own
        // stack with each push.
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
    // After pushing wait and then cross from the default, the stack holds arrow and wait: the
    // first pop shows wait, the second finds one entry and resets.
    if (stack.size() >= 2) {
        SetScreenCursor(stack.takeLast());
        return;
    }
    ResetScreenCursor();
}

void ResetScreenCursor()
{
    Stack().clear();
    SetScreenCursor(Qt::ArrowCursor);
}

namespace {
QHash<int, Qt::CursorShape>& RegisteredCursors()
{
    static QHash<int, Qt::CursorShape> cursors;
    return cursors;
}
} // namespace

void SetRegisteredCursor(int index, Qt::CursorShape cursor)
{
    RegisteredCursors().insert(index, cursor);
}

Qt::CursorShape RegisteredCursor(int index)
{
    return RegisteredCursors().value(index, Qt::ArrowCursor);
}

void SaveAndSetCursor(Qt::CursorShape cursor)
{
    PushScreenCursor(cursor);
}

void RestoreSavedCursor()
{
    PopScreenCursor();
}
