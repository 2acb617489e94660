#pragma once

// What the window tests of the tables library share: the shell's hooks and the set-up.

#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "common/TestSupport.h"
#include "framework/ui/MonitorClasses.h"
#include "group/VnShellHooks.h"
#include "tables/TablesLibrary.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QStringList>

// The shell's hooks while the object lives: the actions queued by name, nothing else done.
class QueuedShellHooks : public IVnShellHooks
{
public:
    QueuedShellHooks() { SetVnShellHooks(this); }
    ~QueuedShellHooks() override { SetVnShellHooks(nullptr); }
    void QueueShowForm(const QString&, int) override {}
    void ActivePageCommand(bool) override {}
    void PostCommandId(int) override {}
    void QueueAction(const QString& name) override { Queued << name; }
    QStringList Queued;
};

// The program folder, the tables and their windows, and the settings; TearDownTablesUi undoes it.
inline void SetUpTablesUi()
{
    vntest::UseBuildProgramDir();
    RegisterTables();
    RegisterTablesUi();
    GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
    TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
}

inline void TearDownTablesUi()
{
    UnregisterMonitorClasses();
    TZOLSettings::FreeInstance();
}
