// Window placement of the settings store: the only code of the store that touches widgets.
#include "System/Base/ZolSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// The bounding rectangle around the screens. A null QRect united with another gives that other
// one, so the first screen sets the start; without screens the result stays null. Screens of
// different sizes can leave areas in it that no screen shows.
QRect DesktopRect()
{
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    return desktop;
}

// Minimised is tested first, so a window with both flags set is stored as 1.
int StateNumber(Qt::WindowStates state)
{
    if (state & Qt::WindowMinimized)
        return 1;
    if (state & Qt::WindowMaximized)
        return 2;
    return 0;
}

} // namespace

// Moves without resizing. With a desktop from 0 to 1920, a 400 wide window stored at left 1800
// goes to min(1920, 2200) - 400 = 1520.
QRect TZOLSettings::ClampToDesktop(const QRect& stored, const QRect& desktop)
{
    const int width = stored.width();
    const int height = stored.height();
    int left = std::max(stored.left(), desktop.left());
    int top = std::max(stored.top(), desktop.top());
    // Desktop right and bottom as the outer edges (left + width), so a window may end exactly there.
    left = std::min(desktop.left() + desktop.width(), left + width) - width;
    top = std::min(desktop.top() + desktop.height(), top + height) - height;
    return QRect(left, top, width, height);
}

void TZOLSettings::WriteFormPlacement(const QString& section, QWidget* form, bool encodeNames)
{
    // "Left" doubles as the sign that a placement is stored: ReadFormPlacement does nothing
    // without it.
    WriteInteger(section, QStringLiteral("Left"), encodeNames, form->x());
    WriteInteger(section, QStringLiteral("Top"), encodeNames, form->y());
    WriteInteger(section, QStringLiteral("Width"), encodeNames, form->width());
    WriteInteger(section, QStringLiteral("Height"), encodeNames, form->height());
    WriteInteger(section, QStringLiteral("Window State"), encodeNames, StateNumber(form->windowState()));
}

void TZOLSettings::ReadFormPlacement(const QString& section, QWidget* form, bool encodeNames)
{
    if (!ValueExists(section, QStringLiteral("Left"), encodeNames))
        return;
    const int left = ReadInteger(section, QStringLiteral("Left"), encodeNames, form->x());
    const int top = ReadInteger(section, QStringLiteral("Top"), encodeNames, form->y());
    const int width = ReadInteger(section, QStringLiteral("Width"), encodeNames, form->width());
    const int height = ReadInteger(section, QStringLiteral("Height"), encodeNames, form->height());
    // Resized before the clamp, because the form's minimum and maximum size can alter the stored
    // size; the clamp needs the size it really took.
    form->resize(width, height);
    const QRect placed = ClampToDesktop(QRect(left, top, form->width(), form->height()), DesktopRect());
    form->move(placed.topLeft());

    int state = ReadInteger(section, QStringLiteral("Window State"), encodeNames, StateNumber(form->windowState()));
    if (state > 2 || state < 0)
        state = 0;
    // Other state flags, such as full screen, stay as they are.
    const Qt::WindowStates kept = form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    form->setWindowState(state == 1 ? kept | Qt::WindowMinimized
                                    : state == 2 ? kept | Qt::WindowMaximized : kept);
}
