/*
 * Carries a window's bounds and state to the settings store and back by way of a TFormPlacement.
 * Restoring starts from the window's present placement, then sets size, position and state in that
 * order, since the position is clamped with the size the window really took.
 */
#include "System/Base/ui/ZolSettingsForm.h"

#include "System/Base/ZolSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

QRect DesktopRect()
{
    QRect desktop;
    // Screens of 1920x1080 at 0,0 and 1280x1024 at 1920,0 give 3200x1080.
    for (const QScreen* screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    return desktop;
}

int StateNumber(Qt::WindowStates state)
{
    if (state & Qt::WindowMinimized)
        return 1;
    if (state & Qt::WindowMaximized)
        return 2;
    return 0;
}

TFormPlacement PlacementOf(const QWidget& form)
{
    // x() and y() include the frame, as move() expects; width() and height() leave it out, as
    // resize() does.
    return {QRect(form.x(), form.y(), form.width(), form.height()), StateNumber(form.windowState())};
}

} // namespace

void WriteFormPlacement(TZOLSettings& settings, const QString& section, QWidget* form, bool encodeNames)
{
    settings.WritePlacement(section, PlacementOf(*form), encodeNames);
}

void ReadFormPlacement(TZOLSettings& settings, const QString& section, QWidget* form, bool encodeNames)
{
    TFormPlacement placement = PlacementOf(*form);
    if (!settings.ReadPlacement(section, placement, encodeNames))
        return;
    // The size the window accepts (its minimum and maximum apply) is the one kept on the desktop.
    form->resize(placement.Bounds.size());
    const QRect placed = TZOLSettings::ClampToDesktop(QRect(placement.Bounds.topLeft(), form->size()), DesktopRect());
    form->move(placed.topLeft());
    // Other state flags, such as full screen, are carried over unchanged.
    const Qt::WindowStates kept = form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    form->setWindowState(placement.State == 1   ? kept | Qt::WindowMinimized
                         : placement.State == 2 ? kept | Qt::WindowMaximized
                                                : kept);
}
