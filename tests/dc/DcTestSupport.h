#pragma once

// An application object of the full framework chain over the real window manager, whose roots are
// forms-engine roots, with the forms of tests/fixtures/dcforms compiled into the program folder.

#include "Engines/DuzoModelManager/FormsTestSupport.h"
#include "dc/FeRoot.h"
#include "dc/FrameworkDcLibrary.h"
#include "dc/ui/BaseApp.h"
#include "framework/QovDocument.h"
#include "framework/TvBasic.h"
#include "framework/ui/WindowManager.h"
#include "System/Base/ZolGlobal.h"

#include <QStringList>
#include <functional>

namespace dctest {

class TestBaseApp : public TBaseApp
{
public:
    explicit TestBaseApp(bool usesEngine)
        : TBaseApp(QStringLiteral("VN"), QStringLiteral("Vantrel"), QStringLiteral("Tarvesk"), QStringList{}),
          m_usesEngine(usesEngine)
    {
    }
    ~TestBaseApp() override { Teardown(); }

    bool UsesDcEngine() override { return m_usesEngine; }
    std::unique_ptr<TProtoWindowManager> CreateWindowManager() override
    {
        return TWindowManager::Create(this, false, QStringLiteral("Vantrel"), QStringLiteral("VN"));
    }
    TProtoMonitor* CreateMonitor(TProtoGroup*, std::intptr_t, int) override { return nullptr; }
    TProtoMonitor* CreateDockedMonitor(TProtoGroup*, std::intptr_t, QWidget*) override { return nullptr; }
    std::unique_ptr<TProtoRoot> CreateRoot() override
    {
        return rootMaker ? rootMaker() : std::make_unique<TFeRoot>();
    }

    std::function<std::unique_ptr<TProtoRoot>()> rootMaker;

private:
    bool m_usesEngine;
};

// Numbered messages shown and asked, as "tag number"; questions get `answer`.
struct MessageRecorder
{
    MessageRecorder()
    {
        TTvMessageHooks hooks;
        hooks.ShowByTag = [this](const QString& tag, int number, const QStringList&, bool&, bool, const QString&, int) {
            shown << QStringLiteral("%1 %2").arg(tag).arg(number);
        };
        hooks.Ask = [this](int number, const QStringList& parameters, int, bool&, bool, int, const QString&, int) {
            asked << QStringLiteral("%1 %2").arg(number).arg(parameters.join(u'|'));
            return answer;
        };
        SetTvMessageHooks(hooks);
    }
    ~MessageRecorder() { SetTvMessageHooks({}); }
    QStringList shown;
    QStringList asked;
    int answer = 7; // No
};

// The program's version and code, the forms compiled into the program folder and the engine.
struct DcEnvironment
{
    DcEnvironment()
    {
        GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
        GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
        RegisterQovDocument();
        RegisterFrameworkDc();
    }
    ~DcEnvironment()
    {
        UnregisterFrameworkDc();
        UnregisterQovDocument();
    }
    formstest::FormsEngine engine{vntest::FixturesDir() + QStringLiteral("/dcforms"), vn::ProgramDir()};
};

} // namespace dctest
