#pragma once

#include <QRect>
#include <QString>
#include <functional>

class QWidget;

// Window placement inside the usable area of a monitor, menu texts with "~" accelerators, and the
// warning sound of refused input.
class TUIHelpMethods
{
public:
    // The system's marker for "default position" in a window rectangle edge.
    static constexpr int kDefaultPosition = -2147483647 - 1;

    // The available area (without task bars and panels) of the screen that shows the window; the
    // primary screen when there is no window or it is on none.
    static QRect GetWorkArea(const QWidget* window);
    // The work area of a monitor with a task bar cut off the side it sits on (top, left, bottom or
    // right, recognised by the three monitor edges it touches); without overlap nothing is cut.
    static QRect CutTaskBar(const QRect& monitor, const QRect& taskBar);
    // Top-left position that centres a window of `size` over `over` within `workArea`: never left
    // of or above the work area, moved back inside at the right and bottom but not past the top
    // and left. A right or bottom edge of `over` holding kDefaultPosition counts as the work
    // area's right or bottom.
    static QPoint CenteredPosition(const QSize& size, QRect over, const QRect& workArea);
    // Centres the window over another window (or over its work area when there is none).
    static void CenterWindowOver(QWidget* window, const QWidget* over);
    static void CenterFormOver(QWidget* form, const QWidget* control);
    // Makes the control a child that fills the parent's client area and follows its size (through
    // a margin-less layout of the parent, made when it has none).
    static void AlignClient(QWidget* control, QWidget* parent);
    // The first "~" becomes "&" and the next one is removed: "~File~" gives "&File".
    static QString TildeToAmpersand(const QString& text);
    // The system's warning sound; a replaced handler plays instead (an empty one restores the
    // system's).
    static void Beep();
    static void SetBeepHandler(std::function<void()> handler);
};
