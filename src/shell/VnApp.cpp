#include "shell/VnApp.h"

#include "Engines/DuzoModelManager/VifStyleManager.h"
#include "framework/DefaultStorageManager.h"
#include "framework/SeStartup.h"
#include "framework/TvBasic.h"
#include "framework/dc/LegacyDocument.h"
#include "group/VnDcApi.h"
#include "framework/ui/WindowManager.h"
#include "platform/InstanceChannel.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/ZolSettings.h"

namespace {
const QString kApplicationCode = QStringLiteral("VN");
const QString kCompanyKey = QStringLiteral("Tarvesk");
// The product key is the text of message 430.
const QString kProductKey = QStringLiteral("Vantrel");
constexpr int kTitleMessage = 172;
} // namespace

TVnApp::TVnApp(const QStringList& parameters) : TBaseApp(kApplicationCode, kProductKey, kCompanyKey, parameters)
{
    // Single-file documents older than release 2002.0 are not accepted.
    SetLegacyMinimumVersion(QStringLiteral("2002"), QStringLiteral("0"));
    // Form pages take the look chosen in the settings section "More".
    if (TZOLSettings::IsInitialized())
        ApplyVifStyleSettings(TZOLSettings::GetInstance());
}

std::unique_ptr<TProtoDcApi> TVnApp::CreateDataApi()
{
    return std::make_unique<TVnDcApi>();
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

void TVnApp::OpenDocumentFromCommandLine(const QString& documentFile, const QString&, const QString&,
                                         const QString&)
{
    OpenDocument(documentFile);
}

bool TVnApp::OpenDocument(const QString& fileName)
{
    try {
        return LoadDocumentFile(fileName, true) != nullptr;
    } catch (const Exception& e) {
        ShowSeriousError(e.Message());
        return false;
    }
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
