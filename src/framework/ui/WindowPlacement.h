#pragma once

#include <QRect>

class QWidget;

// Where a main window opens, kept in the per-product start-up values "Maximised", "Left", "Top",
// "Height" and "Width".
struct TWindowPlacement
{
    QRect Bounds;
    // No width stored: the window system chooses position and width.
    bool DefaultPosition = false;
};

// "Maximised", default 1.
bool ReadMaximised();
// The stored bounds on the given desktop. A window that would lie off the desktop (a monitor that
// is no longer there) comes back at its left or top edge plus 10, and the corrected value is
// written back. An embedded start opens off screen, at -200, 0, 100 by 100.
TWindowPlacement LoadWindowPlacement(const QRect& desktop);
// Nothing for an embedded start; a maximised window stores only "Maximised" = 1, any other its
// bounds and "Maximised" = 0.
void SaveWindowPlacement(const QWidget& form);
// Sets the form's stored bounds and maximised state, for the desktop of the primary screen.
void ApplyWindowPlacement(QWidget& form);
