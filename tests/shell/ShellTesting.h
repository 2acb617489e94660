#pragma once

#include "common/TestSupport.h"
#include "Engines/DuzoApi/DuzoInterface.h"
#include "Engines/DuzoModelManager/DuzoModelManagerLibrary.h"
#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/modelview/ModelViewLibrary.h"
#include "System/Base/storage/StorageEntry.h"
#include "framework/GloClass.h"
#include "framework/QovDocument.h"
#include "dc/FrameworkDcLibrary.h"
#include "framework/ui/FrameworkUiLibrary.h"
#include "shell/VnResourceDataModule.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace vntest {

// What a test class of the main window and its actions needs before its first case: the
// program folder's data, the message file and the forms engine's registrations.
inline void InitShellTestCase()
{
    UseBuildProgramDir();
    RegisterFrameworkUi();
    InitMessages(QStringLiteral("VN"), 1044, false);
    QCoreApplication::setApplicationName(QStringLiteral("vantrel"));
    if (!FindFactoryInfo(QStringLiteral("ZOLStorageUnit")))
        RegisterModelView();
    RegisterDuzoModelManager();
    RegisterFrameworkDc();
}

inline void CleanupShellTestCase()
{
    FreeVnResourceDataModule();
    UnregisterFrameworkDc();
    UnregisterDuzoModelManager();
    FreeDuzoPackageData();
    FreeDuzoInterface();
}

// Each case starts with fresh globals and a fresh data module, so it attaches its own handlers.
inline void InitShellTestCaseRun()
{
    FreeGloClass();
    FreeVnResourceDataModule();
}

// A case of the program's own window and forms: fresh shell state, the program's code and the
// version its forms and group files are checked against, and the form document registered.
inline void InitProgramTestCaseRun()
{
    InitShellTestCaseRun();
    GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
    GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
    RegisterQovDocument();
}

// The item of that caption of a menu, popped up over the main window and clicked; false when the
// menu has no such item or does not come up.
inline bool ClickItemOf(QMainWindow& main, QMenu& popup, const QString& caption)
{
    for (QAction* item : popup.actions()) {
        if (item->text() != caption)
            continue;
        popup.popup(main.mapToGlobal(QPoint(0, 0)));
        if (!QTest::qWaitForWindowExposed(&popup))
            return false;
        QTest::mouseClick(&popup, Qt::LeftButton, {}, popup.actionGeometry(item).center());
        return true;
    }
    return false;
}

// Clicks the item of the main window's menu as a user does: the menu opens, the item is clicked.
inline bool ClickMenuItem(QMainWindow& main, const QString& menu, const QString& caption)
{
    for (QAction* top : main.menuBar()->actions()) {
        if (top->text() == menu && top->menu() && ClickItemOf(main, *top->menu(), caption))
            return true;
    }
    return false;
}

// The same in a submenu, found by its name ("&Import/Uppdatering/Export" of "&Arkiv").
inline bool ClickSubmenuItem(QMainWindow& main, const QString& submenu, const QString& caption)
{
    auto* popup = main.findChild<QMenu*>(submenu);
    return popup && ClickItemOf(main, *popup, caption);
}

} // namespace vntest
