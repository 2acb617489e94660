#pragma once

#include "common/TestSupport.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/ui/BaseUiLibrary.h"

#include <QApplication>

namespace vntest {

// The program's message boxes as the program shows them: fresh global data and settings, the
// build's message file, the program's dialogs and the application title "Vantrel".
inline void StartMessageBoxes()
{
    UseBuildProgramDir();
    FreeZOLGlobal();
    TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
    QApplication::setApplicationDisplayName(QStringLiteral("Vantrel"));
    RegisterBaseUi();
    InitMessages(QStringLiteral("VN"), 1044, false);
}

inline void StopMessageBoxes()
{
    UnloadMessageFile();
    SetMessageHandler(nullptr);
    SetMessageDialogs(nullptr);
    SetApplicationTitleSource(nullptr);
}

} // namespace vntest
