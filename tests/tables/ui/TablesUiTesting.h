#pragma once

// What the window tests of the tables library share: the shell's hooks and the set-up.

#include "System/Base/MessageRecordStream.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "common/TestSupport.h"
#include "framework/ui/MonitorClasses.h"
#include "group/GroupMessages.h"
#include "group/VnShellHooks.h"
#include "tables/TablesLibrary.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QStringList>
#include <QTest>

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

namespace tabletest {

// A refusal's message: the program's own Norwegian text of that number, naming the row and
// saying Why.
inline void VerifyRefusal(const TGroupMessage& shown, int number, const QString& row, const QString& why)
{
    QCOMPARE(shown.Number, number);
    QCOMPARE(shown.Parameter, row);
    QVERIFY(shown.Tag.startsWith(u'I'));
    TMessageRecordStream file(MessageFileName(u"VN"_qs, 1044), TRecordStream::kModeRead, false);
    QString text;
    QString detail;
    QVERIFY(file.GetMessage(number, {row}, 0, detail, text));
    QVERIFY2(text.contains(u'"' + row + u'"') && text.contains(why), qPrintable(text));
    QVERIFY(!detail.isEmpty());
}

} // namespace tabletest
