#include "shell/VnApp.h"

#include "framework/SeStartup.h"
#include "framework/TvBasic.h"
#include "framework/ui/WindowManager.h"
#include "platform/InstanceChannel.h"

namespace {
const QString kApplicationCode = QStringLiteral("VN");
const QString kCompanyKey = QStringLiteral("Tarvesk");
// The product key is the text of message 430.
const QString kProductKey = QStringLiteral("Vantrel");
constexpr int kTitleMessage = 172;
} // namespace

TVnApp::TVnApp(const QStringList& parameters) : TSeBaseApp(kApplicationCode, kProductKey, kCompanyKey, parameters)
{
}

TVnApp::~TVnApp()
{
    Teardown();
}

std::unique_ptr<TProtoWindowManager> TVnApp::CreateWindowManager()
{
    return TWindowManager::Create(this, false, TvGetMsgText(kTitleMessage), kApplicationCode);
}

TProtoMonitor* TVnApp::CreateMonitor(TProtoGroup*, std::intptr_t, int)
{
    return nullptr;
}

TProtoMonitor* TVnApp::CreateDockedMonitor(TProtoGroup*, std::intptr_t, QWidget*)
{
    return nullptr;
}

bool TVnApp::HoldsRunningMark() const
{
    auto* wm = dynamic_cast<TWindowManager*>(WindowManager());
    return wm && wm->HoldsRunningMark();
}

int HandOverToRunningCopy(const QStringList& parameters)
{
    return vn::InstanceChannel::HandOver(HandOverLines(parameters)) ? 0 : 1;
}
