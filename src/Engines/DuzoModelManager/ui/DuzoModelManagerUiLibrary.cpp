/*
 * Turns the desktop side of the forms engine on and off in one place, so startup and shutdown each
 * need a single call.
 */
#include "Engines/DuzoModelManager/ui/DuzoModelManagerUiLibrary.h"
#include "Engines/DuzoModelManager/DuzoModelManager.h"
#include "Engines/DuzoModelManager/ui/DuzoViewCommands.h"

#include "Engines/DuzoModelManager/ui/BackgroundPicture.h"
#include "Engines/DuzoModelManager/ui/PageControlClasses.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"
#include "platform/FolderRoles.h"

#include <QDir>

void RegisterDuzoModelManagerUi()
{
    InstallQtVifDisplay();
    RegisterPageControlClasses();
    InstallDuzoViewFactory();
    SetBitmapLibrary(QDir(vn::ProgramDir()).filePath(QStringLiteral("bmp")));
}

// Empties the view factory, bitmap folder and display hook; the display, installed first, goes
// last.
void UnregisterDuzoModelManagerUi()
{
    UnregisterPageControlClasses();
    SetDuzoViewFactory({});
    SetBitmapLibrary(QString());
    SetVifDisplay(nullptr);
}
