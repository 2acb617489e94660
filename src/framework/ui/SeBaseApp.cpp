/*
 * Runs the application object's life: start-up with command line, login and settings, then command
 * dispatch, and finally the closing of windows and documents. Initialize must run in its given
 * order, since the settings depend on the user that Login determines. Window traffic goes through
 * the window manager, and requests made while there is none are dropped. Several methods are plain
 * defaults that do nothing or return nothing, while HandleCommand and ParseCommandLine decide when
 * such methods are called. The global object behind GetGloClass carries the start-up values and
 * the owner code between these steps.
 */
#include "framework/ui/SeBaseApp.h"

#include "framework/ClientRegisterConnection.h"
#include "framework/GloClass.h"
#include "framework/ListCollection.h"
#include "framework/ProtoWindowManager.h"
#include "framework/QueryFieldInterface.h"
#include "framework/SeLogin.h"
#include "framework/SeRoot.h"
#include "framework/SeStartup.h"
#include "framework/TvBasic.h"
#include "framework/ui/RuntimeMenu.h"
#include "framework/ui/WmMainForm.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/modelview/ExternalDocumentManager.h"
#include "System/Base/ui/UserNameDlg.h"

#include <QCoreApplication>

namespace {

TSeBaseApp* g_seApplication = nullptr;
// Owner codes and entered passwords are cut to this many characters.
constexpr int kOwnerCodeWidth = 5;

// Settings and root names follow the logged-in user in a network installation.
class TNetworkInstallationData : public TZOLInstallationData
{
public:
    bool IsMultiUser() const override { return true; }
};

} // namespace

TSeBaseApp::TSeBaseApp(const QString& applicationCode, const QString& productKey, const QString& companyKey,
                       const QStringList& parameters)
    : TProtoPlatForm(applicationCode), m_productKey(productKey), m_companyKey(companyKey), m_parameters(parameters)
{
    // The latest constructed object becomes the instance; the destructor clears the pointer only
    // if it still refers to that same object.
    g_seApplication = this;
}

TSeBaseApp::~TSeBaseApp()
{
    // Virtual calls in a destructor do not reach derived classes, so the qualified name states
    // which version runs. It may follow an earlier Teardown; resetting the two members again is
    // harmless.
    TSeBaseApp::Teardown();
    if (g_seApplication == this)
        g_seApplication = nullptr;
}

TSeBaseApp* TSeBaseApp::Instance()
{
    return g_seApplication;
}

bool TSeBaseApp::Initialize()
{
    TGloClass& glo = GetGloClass();
    SetInitAppKey(m_companyKey, m_productKey);
    glo.ReadUseEnter();
    m_clientRegister = CreateClientRegisterConnection();
    // The client register must exist by now, because the parser is given a pointer to it. The
    // object keeps ownership.
    ParseStartupCommandLine(glo, m_parameters, m_clientRegister.get());
    glo.SetStartFolder(ReadStartFolder(glo));
    if (!TProtoPlatForm::Initialize())
        return false;
    // If the program is already quitting, the login is skipped but the remaining steps still run
    // and the result is true.
    if (!IsQuitState())
        Login();
    // Has to follow Login, because the settings are opened under the user name.
    TZOLSettings::Init(m_companyKey, m_productKey, SettingsUserName());
    InitCommonSettings(m_companyKey);
    // The main window's menu came before the settings: its recent files are read now.
    AttachRecentFiles();
    m_looseDocuments = std::make_unique<TListCollection>(10, 10);
    // Set last: InitModelManagerSettings passes this flag on, so attachment managers set up during
    // start-up get their idle check switched off.
    m_initialised = true;
    return true;
}

void TSeBaseApp::Login()
{
    TGloClass& glo = GetGloClass();
    const bool network = IsNetworkInstallation(ApplicationCode());
    // Installed before any login attempt, so that the installation already counts as multi-user
    // when names are worked out.
    if (network)
        GetZOLGlobal().SetInstallationData(std::make_unique<TNetworkInstallationData>());
    if (!network && !RequiresUserLogin()) {
        // The password login is not used in this program.
        SetDocumentOwnerCode(QString());
        SetWorkFileNames(glo, ApplicationCode());
        return;
    }
    const TAskUserName ask = [this](QString& name) { return AskLoginName(name); };
    // The work is done in the condition: the login repeats until it succeeds or the program is
    // quitting. The callback leads back to AskLoginName for the name.
    while (!NetworkLogin(glo, ApplicationCode(), !network, ask) && !IsQuitState()) {
    }
}

void TSeBaseApp::Teardown()
{
    m_clientRegister.reset();
    m_looseDocuments.reset();
    TProtoPlatForm::Teardown();
}

bool TSeBaseApp::AskLoginName(QString& name)
{
    return AskUserName(name);
}

bool TSeBaseApp::GetModified() const
{
    // One modified root is enough; with no open roots the answer is false.
    for (int i = 0; i < Count(); ++i) {
        if (RootAt(i)->GetModified())
            return true;
    }
    return false;
}

void TSeBaseApp::HandleCommand(TMessage& message)
{
    // The base class handles the message first, and messages other than window commands end here.
    TProtoPlatForm::HandleCommand(message);
    if (message.Msg != kWmCommand)
        return;
    const std::intptr_t lparam = message.LParam;
    switch (CommandId(message)) {
    case kCommandRootOpened:
    case kCommandRootClosed:
        // The main window and the layers above see these too.
        RefreshRootMenus();
        // Returns instead of breaking, so the command is not marked as handled, in contrast to
        // 5211 to 5216.
        return;
    case kCommand5211:
        OnCommand5211(lparam);
        break;
    case kCommand5212:
        OnCommand5212(lparam);
        break;
    case kCommand5213:
        OnCommand5213(lparam);
        break;
    case kCommand5214:
        OnCommand5214(lparam);
        break;
    case kCommand5215:
        OnCommand5215();
        break;
    case kCommand5216:
        OnCommand5216(lparam);
        break;
    default:
        return;
    }
    MarkCommandHandled(message);
}

std::intptr_t TSeBaseApp::SendRequest(TObject* target, std::uint32_t message, std::intptr_t lparam,
                                      std::uint16_t wparam)
{
    TProtoWindowManager* wm = WindowManager();
    // A null target stands for the window manager itself. Without a window manager the answer is
    // 0, which callers cannot tell from a real result of 0.
    return wm ? wm->SendToMainWindow(target ? target : wm, message, lparam, wparam) : 0;
}

void TSeBaseApp::PostRequest(const TPostedRequest& request)
{
    if (TProtoWindowManager* wm = WindowManager())
        wm->PostToMainWindow(request);
}

void TSeBaseApp::InitModelManagerSettings(TObject* settings)
{
    TProtoPlatForm::InitModelManagerSettings(settings);
    // The two casts are independent: an object that supports both roles receives both sets of
    // values, and one that supports neither gets just the base class's treatment.
    if (auto* attachments = dynamic_cast<TExternalDocumentManager*>(settings)) {
        attachments->SetTempFolder(GetTempFolder());
        attachments->SetIdleCheckEnabled(m_initialised);
    }
    if (auto* receiver = dynamic_cast<IFieldNotesSettingsReceiver*>(settings))
        receiver->TakeFieldNotesValues(m_fieldNotesSettings);
}

IMainWindowHost* TSeBaseApp::CreateMainWindow()
{
    return new TWmMainForm;
}

// Several document types share a kind, for example 14 and 15 both give 7. Types not listed give 0.
int TSeBaseApp::DocTypeToMonitorKind(std::uint8_t docType)
{
    switch (docType) {
    case 1:
    case 7:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    case 11:
        return 5;
    case 13:
        return 6;
    case 14:
    case 15:
        return 7;
    case 18:
        return 9;
    default:
        return 0;
    }
}

std::unique_ptr<TProtoRoot> TSeBaseApp::CreateRoot()
{
    // GetRootInfoDocument casts roots to this class, so a root of an unrelated class would yield
    // no info document there.
    return std::make_unique<TSeRoot>();
}

void TSeBaseApp::IdleCheck()
{
    TvHideStatusMsg();
    if (ShutdownRequested())
        Shutdown();
}

void TSeBaseApp::ParseCommandLine(const QStringList& lines)
{
    TGloClass& glo = GetGloClass();
    ReadHandedOverLines(glo, lines);
    // A document file takes precedence: if both a file and a client id are present, only the
    // document is opened. The two calls take their text arguments in different orders (St before
    // Pe for the document, Pe first and St last for the client), and the compiler would not notice
    // a swap.
    if (!glo.DocumentFile().isEmpty())
        OpenDocumentFromCommandLine(glo.DocumentFile(), glo.ClientId(), glo.StValue(), glo.PeValue());
    else if (!glo.ClientId().isEmpty())
        OpenClientFromCommandLine(glo.ClientId(), glo.PeValue(), glo.NewFileName(), glo.StValue());
}

std::unique_ptr<TVorakConnectionBase> TSeBaseApp::CreateClientRegisterConnection()
{
    return std::make_unique<TVorakConnectionBase>();
}

bool TSeBaseApp::RequiresUserLogin()
{
    return false;
}

void TSeBaseApp::CloseAllWindows()
{
    if (TProtoWindowManager* wm = WindowManager())
        wm->CloseAllMonitors();
}

void TSeBaseApp::ClearModified()
{
    SetModified(false);
}

// Does nothing by default, yet HandleCommand still marks command 5211 as handled.
void TSeBaseApp::OnCommand5211(std::intptr_t)
{
}

std::unique_ptr<TProtoQfIdInterFace> TSeBaseApp::CreateQueryFieldIdInterface(bool)
{
    return nullptr;
}

void TSeBaseApp::OpenDocumentFromCommandLine(const QString&, const QString&, const QString&, const QString&)
{
}

void TSeBaseApp::OpenClientFromCommandLine(const QString&, const QString&, const QString&, const QString&)
{
}

void TSeBaseApp::CloseEverything()
{
    // Windows are closed before the roots. The collection is emptied but kept, and it does not
    // exist if start-up failed early. The modified flag is cleared last, after the closing steps.
    CloseAllWindows();
    CloseAllRoots();
    if (m_looseDocuments)
        m_looseDocuments->FreeAll();
    ClearModified();
}

void TSeBaseApp::Shutdown()
{
    CloseEverything();
    // Asks the event loop to end with code 0; control still returns to the caller first.
    QCoreApplication::exit(0);
}

TProtoInfoDocument* TSeBaseApp::GetRootInfoDocument(int rootId, int id)
{
    // An unknown root id and a root of another class both give nullptr.
    auto* root = dynamic_cast<TSeRoot*>(FindRoot(rootId));
    return root ? root->GetInfoDocument(id) : nullptr;
}

void TSeBaseApp::SetDocumentOwnerCode(const QString& code)
{
    // Longer codes are cut, so "ABCDEFG" is stored as "ABCDE"; an empty code clears the stored
    // one.
    GetGloClass().SetPassword(code.left(kOwnerCodeWidth));
}

void AskUserPassword(bool force, QString& password)
{
    const TGloClass& glo = GetGloClass();
    // The stored value is the answer unless the user confirms a new one, so cancelling the dialog
    // keeps it.
    password = glo.Password();
    // With a hand-over id the question is skipped, unless the caller forces it.
    if (!force && !glo.HandOverId().isEmpty())
        return;
    QString entered;
    if (AskPassword(entered))
        password = entered.left(kOwnerCodeWidth).toUpper();
}
