/*
 * Restores a main window's bounds and maximised state from stored start-up values and writes them
 * back when asked. ApplyWindowPlacement has LoadWindowPlacement check the bounds against the whole
 * virtual desktop, then sizes and moves the form; SaveWindowPlacement is its counterpart. An
 * embedded start gets fixed bounds and saves nothing.
 */
#include "framework/ui/WindowPlacement.h"

#include "framework/GloClass.h"
#include "System/Base/ZolSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
qint32 ReadValue(const char* name, qint32 defaultValue)
{
    return ReadInitAppInteger(QLatin1String(name), defaultValue, false);
}
void WriteValue(const char* name, qint32 value)
{
    WriteInitAppInteger(QLatin1String(name), value, false);
}
} // namespace

bool ReadMaximised()
{
    return ReadValue("Maximised", 1) != 0;
}

TWindowPlacement LoadWindowPlacement(const QRect& desktop)
{
    TWindowPlacement placement;
    if (GetGloClass().EmbeddedStart()) {
        placement.Bounds = QRect(-200, 0, 100, 100);
        return placement;
    }
    int x = ReadValue("Left", 0);
    int y = ReadValue("Top", 0);
    const int height = ReadValue("Height", 0);
    const int width = ReadValue("Width", 0);
    // Width defaults to 0 when nothing is stored, so a zero width marks a first start.
    placement.DefaultPosition = width == 0;
    const int desktopRight = desktop.left() + desktop.width();
    const int desktopBottom = desktop.top() + desktop.height();
    // At least 20 pixels must stay reachable sideways. On a desktop from 0 to 1920, a left of 1910
    // exceeds 1900 and becomes 10; so does -790 with width 800, whose right edge is 10.
    if (!placement.DefaultPosition && (x > desktopRight - 20 || x + width < desktop.left() + 20)) {
        x = desktop.left() + 10;
        WriteValue("Left", x);
    }
    // Only 15 pixels above the desktop are tolerated, which keeps the title bar in reach: with a
    // top of 0, -10 stays and -16 becomes 10.
    if (y > desktopBottom - 20 || y < desktop.top() - 15) {
        y = desktop.top() + 10;
        WriteValue("Top", y);
    }
    placement.Bounds = QRect(x, y, width, height);
    return placement;
}

void SaveWindowPlacement(const QWidget& form)
{
    if (GetGloClass().EmbeddedStart())
        return;
    // Returning before the bounds are written keeps the last normal bounds in store instead of the
    // maximised size.
    if (form.isMaximized()) {
        WriteValue("Maximised", 1);
        return;
    }
    WriteValue("Left", form.x());
    WriteValue("Top", form.y());
    WriteValue("Height", form.height());
    WriteValue("Width", form.width());
    WriteValue("Maximised", 0);
}

void ApplyWindowPlacement(QWidget& form)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->virtualGeometry() : QRect(0, 0, 1024, 768);
    const QRect available = screen ? screen->availableGeometry() : desktop;
    const TWindowPlacement placement = LoadWindowPlacement(desktop);
    const bool maximised = ReadMaximised() && !GetGloClass().EmbeddedStart();
    if (placement.DefaultPosition) {
        // Nothing stored: the window takes the screen's work area, also where no window manager
        // honours the maximised state, and restores to a usable size, not to the least size of
        // its controls.
        QSize size = maximised ? available.size() : available.size() * 0.8;
        if (placement.Bounds.height() > 0)
            size.setHeight(placement.Bounds.height());
        form.resize(size);
        // A work area of 1920 by 1040 at 0, 0 gives a size of 1536 by 832 when not maximised,
        // placed at 191, 103.
        form.move(available.center() - QPoint(size.width() / 2, size.height() / 2));
    } else {
        form.move(placement.Bounds.topLeft());
        form.resize(placement.Bounds.size());
    }
    if (maximised)
        form.setWindowState(form.windowState() | Qt::WindowMaximized);
}
