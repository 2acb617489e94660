#include "shell/VnApp.h"

#include "Engines/DuzoModelManager/VifStyleManager.h"
#include "framework/DefaultStorageManager.h"
#include "framework/GloClass.h"
#include "framework/RuntimeMenuHooks.h"
#include "framework/SeRoot.h"
#include "framework/SeStartup.h"
#include "framework/TvBasic.h"
#include "framework/dc/LegacyDocument.h"
#include "group/VnDcApi.h"
#include "group/VnRoot.h"
#include "group/VnRootSave.h"
#include "framework/ui/WindowManager.h"
#include "platform/InstanceChannel.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/ui/FileDialogs.h"

#include <QFileInfo>
#include <functional>

namespace {
const QString kApplicationCode = QStringLiteral("VN");
const QString kCompanyKey = QStringLiteral("Tarvesk");
// The product key is the text of message 430.
const QString kProductKey = QStringLiteral("Vantrel");
constexpr int kTitleMessage = 172;
const QString kDocumentExtension = QStringLiteral("vtr");
const QString kDocumentFilter = QStringLiteral("Konsernfiler (*.vtr)|*.vtr");
} // namespace

TVnApp::TVnApp(const QStringList& parameters) : TBaseApp(kApplicationCode, kProductKey, kCompanyKey, parameters)
{
    // Single-file documents older than release 2002.0 are not accepted.
    SetLegacyMinimumVersion(QStringLiteral("2002"), QStringLiteral("0"));
    // Form pages take the look chosen in the settings section "More".
    if (TZOLSettings::IsInitialized())
        ApplyVifStyleSettings(TZOLSettings::GetInstance());
    TVnSaveHooks hooks;
    hooks.SaveDialog = [this](const QString& title, const QString& extension, const QString& filter, QString& name,
                              QString& folder) {
        if (!ExecuteSaveDialog(title, extension, filter, name, folder, kDocumentFileHistory, 0))
            return false;
        m_documentFolder = folder;
        return true;
    };
    hooks.Saved = [](const QString& path) { AddRecentFileAndSave(path); };
    SetVnSaveHooks(std::move(hooks));
}

std::unique_ptr<TProtoRoot> TVnApp::CreateRoot()
{
    return std::make_unique<TVnRoot>();
}

void TVnApp::NameRoot(TProtoRoot* root)
{
    TBaseApp::NameRoot(root);
    if (auto* group = dynamic_cast<TVnRoot*>(root))
        group->PrepareReports();
}

std::unique_ptr<TProtoDcApi> TVnApp::CreateDataApi()
{
    return std::make_unique<TVnDcApi>();
}

TVnApp::~TVnApp()
{
    Teardown();
    SetVnSaveHooks({});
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

namespace {

// Runs an open or a save of the file; a refusal is shown. A file opened or saved goes first among
// the recent files.
bool RememberWhenDone(const QString& path, const std::function<bool()>& step)
{
    try {
        if (!step())
            return false;
    } catch (const Exception& e) {
        ShowSeriousError(e.Message());
        return false;
    }
    AddRecentFileAndSave(path);
    return true;
}

} // namespace

bool TVnApp::OpenDocument(const QString& fileName)
{
    const QString path = QFileInfo(fileName).absoluteFilePath();
    return RememberWhenDone(path, [&] { return LoadDocumentFile(path, true) != nullptr; });
}

bool TVnApp::SaveCurrentDocument(bool chooseName)
{
    auto* group = dynamic_cast<TVnRoot*>(CurrentRoot());
    return group && group->SaveDocument(chooseName, false);
}

void TVnApp::OpenWithDialog()
{
    QString name;
    QString folder = m_documentFolder.isEmpty() ? GetGloClass().GetStartFolder() : m_documentFolder;
    if (!ExecuteOpenDialog(QString::fromUtf8("Åpne"), kDocumentExtension, kDocumentFilter, name, folder,
                           kDocumentFileHistory, 0))
        return;
    m_documentFolder = folder;
    OpenDocument(folder + name);
}

void TVnApp::OpenRecentFile(int commandId)
{
    QString name, folder;
    GetRecentFileByCommand(commandId, name, folder);
    if (!name.isEmpty())
        OpenDocument(folder + name);
}

void TVnApp::HandleCommand(TMessage& message)
{
    TSeBaseApp::HandleCommand(message);
    if (message.Msg != kWmCommand)
        return;
    const int command = CommandId(message);
    if (command == kCommandOpenDocument)
        OpenWithDialog();
    else if (command == kCommandSaveDocument || command == kCommandSaveDocumentAs)
        SaveCurrentDocument(command == kCommandSaveDocumentAs);
    else if (command >= kCommandFirstRecentFile && command <= kCommandLastRecentFile)
        OpenRecentFile(command);
    else
        return;
    MarkCommandHandled(message);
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
