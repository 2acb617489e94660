#pragma once

#include <Qt>

// The screen-cursor stack: long operations push the hourglass and pop back to the cursor that was
// shown before. The outermost pop always ends at the default cursor, so an unbalanced pop cannot
// leave the hourglass behind.

// The cursor the whole application shows now (Qt::ArrowCursor when no cursor is set).
Qt::CursorShape ScreenCursor();

// Remembers the current screen cursor and shows the given one.
void PushScreenCursor(Qt::CursorShape cursor);
// Shows the cursor remembered last; with one entry or none, empties the stack and shows the
// default cursor.
void PopScreenCursor();

// Empties the stack and shows the default cursor.
void ResetScreenCursor();

// The screen's numbered cursors beside the built-in ones; an index never registered gives the
// default cursor.
void SetRegisteredCursor(int index, Qt::CursorShape cursor);
Qt::CursorShape RegisteredCursor(int index);

// Second names of the two operations, both in use.
void SaveAndSetCursor(Qt::CursorShape cursor);
void RestoreSavedCursor();
