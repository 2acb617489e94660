/*
 * Places windows, converts menu texts and plays the warning sound. CutTaskBar and CenteredPosition
 * work on rectangles alone, while CenterWindowOver and CenterFormOver collect the rectangles from
 * widgets, call CenteredPosition and move the window. The only state is the replaceable sound
 * handler, shared by the whole process.
 */
#include "System/Base/ui/UIHelpMethods.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

QRect TUIHelpMethods::GetWorkArea(const QWidget* window)
{
    QScreen* screen = nullptr;
    if (window)
        screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Without any screen a fixed area is assumed, so callers always get a usable rectangle.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QRect TUIHelpMethods::CutTaskBar(const QRect& monitor, const QRect& taskBar)
{
    QRect area = monitor;
    if (!taskBar.isValid() || !taskBar.intersects(monitor))
        return area;
    // On a monitor of 1920 by 1080 at (0, 0), a bar at (0, 1040) of 1920 by 40 touches left,
    // bottom and right, so the area's bottom becomes 1039. A bar touching fewer than three edges,
    // or all four, cuts nothing.
    const bool top = taskBar.top() <= monitor.top();
    const bool left = taskBar.left() <= monitor.left();
    const bool bottom = taskBar.bottom() >= monitor.bottom();
    const bool right = taskBar.right() >= monitor.right();
    if (top && left && bottom && !right)
        area.setLeft(taskBar.right() + 1);
    else if (top && left && right && !bottom)
        area.setTop(taskBar.bottom() + 1);
    else if (right && bottom && left && !top)
        area.setBottom(taskBar.top() - 1);
    else if (right && bottom && top && !left)
        area.setRight(taskBar.left() - 1);
    return area;
}

QPoint TUIHelpMethods::CenteredPosition(const QSize& size, QRect over, const QRect& workArea)
{
    // Right and bottom are exclusive edges here, as the system gives window rectangles.
    int overLeft = over.left(), overTop = over.top();
    int overRight = over.left() + over.width(), overBottom = over.top() + over.height();
    const int areaRight = workArea.left() + workArea.width();
    const int areaBottom = workArea.top() + workArea.height();
    if (over.right() == kDefaultPosition)
        overRight = areaRight;
    if (over.bottom() == kDefaultPosition)
        overBottom = areaBottom;
    // A 400 by 300 window over a rectangle at (100, 100) of 800 by 600 gets x = 500 - 200 = 300
    // and y = 400 - 150 = 250.
    int x = std::max((overLeft + overRight) / 2 - size.width() / 2, workArea.left());
    int y = std::max((overTop + overBottom) / 2 - size.height() / 2, workArea.top());
    // With the area ending at 1040, a 300 high window at y 900 moves up to 740. One taller than
    // the area stays at its top edge.
    if (y + size.height() > areaBottom)
        y = std::max(areaBottom - size.height(), workArea.top());
    if (x + size.width() > areaRight)
        x = std::max(areaRight - size.width(), workArea.left());
    return {x, y};
}

void TUIHelpMethods::CenterWindowOver(QWidget* window, const QWidget* over)
{
    if (!window)
        return;
    // The screen of the other window decides, so the window may change monitors. Frame sizes are
    // used, which include title bar and borders.
    const QRect area = GetWorkArea(over ? over : window);
    const QRect overRect = over ? over->frameGeometry() : area;
    window->move(CenteredPosition(window->frameGeometry().size(), overRect, area));
}

void TUIHelpMethods::CenterFormOver(QWidget* form, const QWidget* control)
{
    if (!form)
        return;
    const QRect area = GetWorkArea(control ? control : form);
    // A control may sit deep inside a window, where its own position is relative to its parent; it
    // is mapped to screen coordinates to match the work area.
    const QRect overRect = control ? QRect(control->mapToGlobal(QPoint(0, 0)), control->size()) : area;
    form->move(CenteredPosition(form->frameGeometry().size(), overRect, area));
}

void TUIHelpMethods::AlignClient(QWidget* control, QWidget* parent)
{
    // The parent must not be null. A layout it already has is kept, and the control then shares
    // the space with what is in it.
    QLayout* layout = parent->layout();
    if (!layout) {
        layout = new QVBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    control->setParent(parent);
    // The layout does its work later; this gives the control its full size at once.
    control->setGeometry(parent->rect());
    layout->addWidget(control);
}

QString TUIHelpMethods::TildeToAmpersand(const QString& text)
{
    QString out = text;
    const qsizetype first = out.indexOf(u'~');
    if (first < 0)
        return out;
    out[first] = u'&';
    // Only these two are treated: "A~B~C~D" gives "A&BC~D".
    const qsizetype second = out.indexOf(u'~', first + 1);
    if (second >= 0)
        out.remove(second, 1);
    return out;
}

namespace {
std::function<void()>& BeepHandler()
{
    // Created on first use, so a handler can be set at any point of the start-up.
    static std::function<void()> handler;
    return handler;
}
} // namespace

void TUIHelpMethods::Beep()
{
    if (BeepHandler())
        BeepHandler()();
    else
        QApplication::beep();
}

void TUIHelpMethods::SetBeepHandler(std::function<void()> handler)
{
    BeepHandler() = std::move(handler);
}
