#include "shell/VnApp.h"

#include "shell/UpdateCheck.h"
#include "shell/VnApplicationConnection.h"
#include "shell/VnCommandHandlers.h"
#include "shell/VnGroupServices.h"
#include "shell/VnRegisterServices.h"
#include "clientregister/VnVorakConnection.h"
#include "clientregister/VorakConnection.h"
#include "group/AcquisitionModule.h"
#include "group/ui/VnWizard.h"
#include "shell/VnFormPages.h"

#include "altinn/VnAltinnManager.h"
#include "Engines/DuzoModelManager/VifStyleManager.h"
#include "Engines/DuzoModelManager/ui/DebugWindowForm.h"
#include "System/Base/HelpSystemHtmlFolder.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/MessageService.h"
#include "System/Base/TextConvert.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/storage/StorageFiles.h"
#include "System/Base/storage/StorageMetaData.h"
#include "System/Base/ui/FileDialogs.h"
#include "System/Base/ui/MRUFileList.h"
#include "framework/AutoWrite.h"
#include "framework/CommandLine.h"
#include "framework/DefaultStorageManager.h"
#include "framework/GloClass.h"
#include "framework/IndexStream.h"
#include "framework/RuntimeMenuHooks.h"
#include "framework/SeStartup.h"
#include "framework/StructuredInfoManager.h"
#include "framework/TvBasic.h"
#include "dc/LegacyDocument.h"
#include "framework/ui/MonitorClasses.h"
#include "framework/ui/WindowManager.h"
#include "group/CompanyList.h"
#include "group/CompanyListHooks.h"
#include "group/JuridicalPerson.h"
#include "group/VnDcApi.h"
#include "group/VnGlo.h"
#include "group/VnRoot.h"
#include "group/VnRootSave.h"
#include "group/VnShellHooks.h"
#include "platform/FolderRoles.h"
#include "platform/InstanceChannel.h"
#include "platform/Log.h"
#include "reports/ZolPrinter.h"
#include "reports/group/TestPrintForm.h"
#include "reports/group/DuzoViewDraftPrint.h"
#include "reports/group/VnForePage.h"
#include "dc/ui/FormManager.h"
#include "Engines/DuzoModelManager/ui/DuzoView.h"
#include "Engines/DuzoModelManager/DuzoModelManager.h"
#include "group/GroupUtils.h"
#include "shell/StartPageSupportForm.h"
#include "shell/VnMainForm.h"
#include "shell/VnResourceDataModule.h"

#include <QApplication>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <functional>

namespace {
const QString kApplicationCode = QStringLiteral("VN");
const QString kCompanyKey = QStringLiteral("Tarvesk");
constexpr int kProductKeyMessage = 430;
constexpr int kTitleMessage = 172;
constexpr int kNoServerStateMessage = 226;
constexpr int kWelcomePageMessage = 230;

// The product key names the settings of this program: the text of message 430. The message file
// is loaded first for it, since the key is needed before the framework layers start.
QString LoadedProductKey()
{
    InitMessages(kApplicationCode, 1044, false);
    return TvGetMsgText(kProductKeyMessage);
}

const QStringList& MonitorNames()
{
    static const QStringList names{
        QStringLiteral("VnTableMonitor"),         QStringLiteral("VnCompanyMonitor"),
        QStringLiteral("VnBalansAvsIndMonitor"),  QStringLiteral("VnResultatAvsIndMonitor"),
        QStringLiteral("VnCashFlowRMMonitor"),    QStringLiteral("VnAMMonitor"),
        QStringLiteral("VnCashFlowTableMonitor"), QStringLiteral("VnNoteMonitor"),
        QStringLiteral("NoNotesMonitor")};
    return names;
}

// A save killed in an earlier run left its staging folder beside the file; the folders of the
// recent files go at start, as the temporary folders of ended runs do. A save at work in another
// copy of the program holds its folder's lock, so its folder stays.
void RemoveLeftoversOfKilledSaves()
{
    if (!MRUFileListExists())
        return;
    for (const QString& file : GetMRUFileList().Files())
        vn::storage::RemoveLeftoverStagingFolders(file);
}

} // namespace

TVnApp::TVnApp(const QStringList& parameters)
    : TVnResApp(kApplicationCode, LoadedProductKey(), kCompanyKey, parameters), m_parameters(parameters)
{
    TVnSaveHooks hooks;
    hooks.SaveDialog = [](const QString& title, const QString& extension, const QString& filter, QString& name,
                              QString& folder) {
        return ExecuteSaveDialog(title, extension, filter, name, folder, kDocumentFileHistory, 0);
    };
    hooks.DefaultFileName = [this] { return DefaultExportFileName(); };
    hooks.Saved = [](const QString& path) { AddRecentFileAndSave(path); };
    SetVnSaveHooks(std::move(hooks));
    // Group documents offer the application every change first; it has no use for them.
    TVnRoot::ApplicationChangeHandler = [](int, void*) {};
    // Services a test installed before the program came up stay.
    m_registerServices = std::make_unique<TVnRegisterServices>();
    if (!InstalledVnGroupServices())
        SetVnGroupServices(m_registerServices.get());
    if (!InstalledVnSaveRegister())
        SetVnSaveRegister(m_registerServices.get());
    TVnClientGroupHooks groupHooks;
    groupHooks.ShowGroupWorkArea = [this] {
        bool refresh = false;
        ShowCompanyListActionExecute(*this, refresh);
    };
    groupHooks.CloseAllDocuments = [this] { CloseAllDocuments(true); };
    TVnVorakConnection::SetGroupHooks(std::move(groupHooks));
    SetWizardBureauFiles(RegisterWizardBureauFiles());
}

TVnApp::~TVnApp()
{
    // A list still on its way is abandoned before anything it would ask about goes.
    m_startupUpdateCheck.reset();
    FreeVnApplicationConnection();
    CloseIndexFiles();
    FreePrinterObjects();
    FreeDebugWindow();
    Teardown();
    FreeStructuredInfoManager();
    SetVnSaveHooks({});
    TVnVorakConnection::SetGroupHooks({});
    SetWizardBureauFiles({});
    TVnRoot::ApplicationChangeHandler = nullptr;
    if (InstalledVnGroupServices() == m_registerServices.get())
        SetVnGroupServices(nullptr);
    if (InstalledVnSaveRegister() == m_registerServices.get())
        SetVnSaveRegister(nullptr);
}

bool TVnApp::Initialize()
{
    m_autoSaveRestored = false;
    // Documents store the version; none may exist before it is set.
    GetGloClass().SetVersion(kVnProgramVersion);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        RunStartupSteps();
    } catch (const std::exception& e) {
        const auto* own = dynamic_cast<const Exception*>(&e);
        ShowStartupError(own ? own->Message() : QString::fromLocal8Bit(e.what()));
        GetGloClass().SetAppState(kAppStateQuit);
    }
    QApplication::restoreOverrideCursor();
    return true;
}

void TVnApp::RunStartupSteps()
{
    TGloClass& glo = GetGloClass();
    // Documents older than release 2002.0 are refused; new ones get the extension "vtr".
    SetLegacyMinimumVersion(QStringLiteral("2002"), QStringLiteral("0"));
    glo.SetFileExtension(kDocumentExtension);
    const QString programFolder = vn::ProgramDir();
    THelpSystem::SetHelpSystem(std::make_shared<THelpSystemHtmlFolder>(programFolder + QStringLiteral("/help"),
                                                                       programFolder + QStringLiteral("/vninf.arr")));
    // The framework chain: settings, client register, command line, window manager and main
    // window, data API, form package and the product globals.
    if (!TVnResApp::Initialize())
        throw Exception(QStringLiteral("TVnApp.Create: the form package of the program folder cannot be opened"));
    // The Altinn manager exists from here on; definitions are loaded only when Altinn is used.
    TVnAltinnManager::Initialize();
    // Auto-save runs without its status message.
    SetShowAutoSaveStatus(false);
    // The background charts of accounts, from which accounts keyed in by hand are looked up.
    StartStructuredInfo();
    SetWindowTitle();
    if (!IsQuitState())
        RunStartupUpdateCheck();
    if (auto* wm = WindowManager()) {
        for (const QString& name : MonitorNames())
            wm->RegisterMonitorName(name);
    }
    if (!CheckSingleInstance()) {
        glo.SetAppState(kAppStateQuit);
        m_secondInstance = true;
    }
    // The window was built before the settings were read; a start that ends here keeps what the
    // settings hold as it is.
    if (TVnMainForm* form = MainForm(); form && !IsQuitState())
        form->ApplySettings();
    if (auto* connection = dynamic_cast<TVorakConnection*>(ClientRegisterConnection())) {
        RegisterConnectionKindAtStart(*connection);
        RegisterLaunchPathAtStart(*connection);
    }
    {
        // The command-line values stay for the first content.
        TCommandLineResetOff resetOff(m_commandLineReset);
        ResetProductGlobals();
    }
    if (!IsQuitState()) {
        RemoveLeftoversOfKilledSaves();
        CleanHandOverFolder(QDateTime::currentDateTime());
        ChooseFirstContent();
        // Hidden until the debug command shows it; meanwhile it collects the engine's messages.
        if (GetZOLGlobal().InstallationData().IsDebugMode())
            CreateDebugWindow(dwfAllTabs);
    }
    // Nothing reads the two index files, so one that is missing or damaged is no reason to stop.
    try {
        OpenIndexFiles(vn::ProgramDir() + u'/' + ApplicationCode(), true);
    } catch (const std::exception&) {
        vn::LogCaughtError(QStringLiteral("TVnApp.Create"));
    }
    // The printer driver and its preferences; a desktop without printers still starts.
    CreatePrinterObjects();
    // Form pages take the look chosen in the settings section "More".
    ApplyVifStyleSettings(TZOLSettings::GetInstance());
    if (!IsQuitState()) {
        if (auto* connection = dynamic_cast<TVorakConnection*>(ClientRegisterConnection()))
            RegisterBureauConnectionAtStartEnd(*connection);
        StartVnApplicationConnection(glo.GetAppState());
    }
    CreateSupportPanel();
    if (!IsQuitState() && !m_autoSaveRestored && (!glo.ClientId().isEmpty() || !glo.DocumentFile().isEmpty()))
        QueueShellAction(kShowCompanyListAction);
}

void TVnApp::CreateSupportPanel()
{
    TVnMainForm* mainForm = MainForm();
    if (!mainForm)
        return;
    // The buttons run the commands' handlers, looked up when clicked so that a handler attached
    // later is the one that runs; a command without one leaves its button greyed.
    const auto runHandler = [](const QString& actionName) -> std::function<void()> {
        TVnAction* action = VnResourceDataModuleExists() ? VnResourceDataModule().Action(actionName) : nullptr;
        if (!action || !action->OnExecute())
            return {};
        return [actionName] {
            TVnAction* current = VnResourceDataModuleExists() ? VnResourceDataModule().Action(actionName) : nullptr;
            if (current && current->OnExecute())
                current->OnExecute()(*current);
        };
    };
    auto* panel = new TStartPageSupportForm(mainForm);
    mainForm->KeepRightEdgeFree(TStartPageSupportForm::kTabWidth);
    panel->SetSendToSupportClick(runHandler(QStringLiteral("NoHjelpSendTilSupportAction")));
    panel->SetUpdateClick(runHandler(QStringLiteral("UpdateProgramAction")));
    panel->show();
}

bool TVnApp::RestoreAutoSavedGroups()
{
    if (!AutoSaveFileExists())
        return false;
    TVn_Glo& globals = GetVnGlo();
    globals.RestoringAutoSave = true;
    try {
        m_autoSaveRestored = RecoverAutoSavedFiles(true);
    } catch (...) {
        globals.RestoringAutoSave = false;
        throw;
    }
    if (m_autoSaveRestored) {
        // A restored group that came from a file answers to that file's place, as an opened one does.
        for (int i = 0; i < Count(); ++i) {
            auto* restored = dynamic_cast<TVnRoot*>(RootAt(i));
            if (restored && !restored->DocumentFileName().isEmpty() && restored->SaveName().isEmpty()) {
                const QFileInfo file(restored->DocumentFileName());
                restored->SetSaveFolder(file.absolutePath() + u'/');
                restored->SetSaveName(file.fileName());
            }
        }
        if (auto* root = dynamic_cast<TVnRoot*>(CurrentRoot()))
            VnGroupServices().SynchronizeAcquisition(*root);
        ShowStartPage(false);
        UpdateGroupCaption();
        SetPeriodNotice(GetGroupPeriodText());
        QueueShellAction(kShowCompanyListAction);
    }
    globals.RestoringAutoSave = false;
    return m_autoSaveRestored;
}

void TVnApp::ChooseFirstContent()
{
    const TGloClass& glo = GetGloClass();
    // Documents left by a program that did not end normally come before anything asked for.
    if (RestoreAutoSavedGroups())
        return;
    if (!glo.DocumentFile().isEmpty()) {
        TCommandLineResetOff resetOff(m_commandLineReset);
        const QFileInfo file(glo.DocumentFile());
        OpenGroupFile(file.fileName(), file.absolutePath() + u'/', glo.ClientId());
    } else if (glo.ClientId().isEmpty()) {
        ShowStartPage(true);
    } else if (TZOLSettings::GetInstance().ReadBool(QStringLiteral("RoderuZodurido"), QStringLiteral("ServerState"),
                                                    false, false)) {
        StartGroupForClient(glo.ClientId());
    } else {
        TvShowMsgFmtEx(QStringLiteral("I2501"), kNoServerStateMessage, {VnSaveRegister().DisplayName()},
                       QStringLiteral("INFO_226"));
        ShowStartPage(false);
    }
}

// A new group for the client of the command line: its parent company comes from the client, the
// wizard sets up the rest, and a group whose K3 settings cannot be applied is closed again.
void TVnApp::StartGroupForClient(const QString& clientId)
{
    TVnRoot* root = GetVnGroupRoot(true);
    if (!root)
        return;
    VnGroupServices().ImportClient(*root, clientId);
    TCompanyList* companies = root->FindCompanyList();
    if (!companies || !companies->HasParentCompany())
        return;
    RunNewGroupWizard(companies->GetParentCompany(), root, MainForm());
    if (!companies->ApplyK3Settings()) {
        CloseAllDocuments(true);
        return;
    }
    if (TAcquisitionModule* module = root->FindAcquisitionModule())
        module->RecalculateRows();
}

std::unique_ptr<TVorakConnectionBase> TVnApp::CreateClientRegisterConnection()
{
    return std::make_unique<TVnVorakConnection>();
}

TVnApp* CurrentVnApp()
{
    return dynamic_cast<TVnApp*>(TProtoPlatForm::Application());
}

bool SingleInstanceSwitchedOff(const QStringList& parameters)
{
    for (const QString& parameter : parameters) {
        if (parameter.toUpper().contains(QStringLiteral("/NI")))
            return true;
    }
    return false;
}

bool TVnApp::CheckSingleInstance()
{
    return SingleInstanceSwitchedOff(m_parameters) || HoldsRunningMark();
}

void TVnApp::ShowStartupError(const QString& text)
{
    QMessageBox::critical(nullptr, QApplication::applicationDisplayName(), text);
}

bool TVnApp::InitProductGlobals()
{
    GetVnGlo().AmModuleDefault = 1;
    return true;
}

void TVnApp::ResetProductGlobals()
{
    TVn_Glo& globals = GetVnGlo();
    globals.ClientId.clear();
    globals.ClientText.clear();
    globals.ParentYearEndFile.clear();
    if (!m_commandLineReset)
        return;
    TGloClass& glo = GetGloClass();
    glo.SetSeValue(QString());
    glo.SetPeValue(QString());
    glo.SetStValue(QString());
}

void TVnApp::SetWindowTitle()
{
    auto* wm = dynamic_cast<TWindowManager*>(WindowManager());
    if (!wm || !wm->MainForm())
        return;
    QString title = QApplication::applicationDisplayName();
    const qsizetype at = title.indexOf(QStringLiteral("Tarvesk "));
    if (at >= 0)
        title.remove(at, 8);
    QApplication::setApplicationDisplayName(title);
    wm->MainForm()->setWindowTitle(title + u' ' + GetGloClass().GetVersion());
}

void TVnApp::ShowStartPage(bool show)
{
    m_shownPage = show ? 0 : 1;
    if (TVnMainForm* form = MainForm()) {
        form->ShowPage(show);
        if (!show)
            form->RefreshNavigationLayout();
    }
}

IMainWindowHost* TVnApp::CreateMainWindow()
{
    // The recent-file actions read the process-wide list of recent files.
    if (!MRUFileListExists())
        InitMRUFileList();
    else
        GetMRUFileList().LoadFromSettings();
    auto* form = new TVnMainForm(VnResourceDataModule());
    form->FormViewOf = FormViewOfMonitor;
    form->ApplyNavigationSettings();
    return form;
}

TVnMainForm* TVnApp::MainForm() const
{
    auto* wm = dynamic_cast<TWindowManager*>(WindowManager());
    return wm ? qobject_cast<TVnMainForm*>(wm->MainForm()) : nullptr;
}

void TVnApp::CloseAllDocuments(bool showStartPage)
{
    if (TProtoWindowManager* wm = WindowManager())
        wm->CloseAllMonitors();
    CloseAllRoots();
    ResetProductGlobals();
    UpdateGroupCaption();
    SetPeriodNotice(GetGroupPeriodText());
    ShowStartPage(showStartPage);
}

void TVnApp::SetPeriodNotice(const QString& text)
{
    if (TVnMainForm* form = MainForm())
        form->SetPeriodNotice(text);
}

void TVnApp::UpdateActiveDocumentStatus(TProtoGroup* document)
{
    if (TVnMainForm* form = MainForm())
        form->UpdateActiveDocumentStatus(document);
}

void TVnApp::RefreshNavigationLayout()
{
    if (TVnMainForm* form = MainForm())
        form->RefreshNavigationLayout();
}

bool TVnApp::NavPanelVisible() const
{
    const TVnMainForm* form = MainForm();
    return form && form->NavPanelVisible();
}

void TVnApp::SetNavPanelVisible(bool visible)
{
    if (TVnMainForm* form = MainForm())
        form->SetNavPanelVisible(visible);
}

bool TVnApp::WorkflowVisible() const
{
    const TVnMainForm* form = MainForm();
    return form && form->WorkflowVisible();
}

void TVnApp::SetWorkflowVisible(bool visible)
{
    if (TVnMainForm* form = MainForm())
        form->SetWorkflowVisible(visible);
}

bool TVnApp::AcqVisible() const
{
    const TVnMainForm* form = MainForm();
    return form && form->AcqVisible();
}

void TVnApp::SetAcqVisible(bool visible)
{
    if (TVnMainForm* form = MainForm())
        form->SetAcqVisible(visible);
}

bool TVnApp::AcqHelpVisible() const
{
    const TVnMainForm* form = MainForm();
    return form && form->AcqHelpVisible();
}

void TVnApp::SetAcqHelpVisible(bool visible)
{
    if (TVnMainForm* form = MainForm())
        form->SetAcqHelpVisible(visible);
}

std::unique_ptr<TProtoRoot> TVnApp::CreateRoot()
{
    return std::make_unique<TVnRoot>();
}

void TVnApp::NameRoot(TProtoRoot* root)
{
    TVnResApp::NameRoot(root);
    if (auto* group = dynamic_cast<TVnRoot*>(root))
        group->PrepareReports();
}

std::unique_ptr<TProtoDcApi> TVnApp::CreateDataApi()
{
    return std::make_unique<TVnDcApi>();
}

std::unique_ptr<TProtoWindowManager> TVnApp::CreateWindowManager()
{
    auto wm = TWindowManager::Create(this, false, TvGetMsgText(kTitleMessage), kApplicationCode);
    return wm;
}

namespace {
// The document types with a monitor, and whether it may stand free: the form view of other form
// documents (1) and the yearbook note overview (29) only show docked.
bool HasMonitor(std::uint8_t docType)
{
    return docType == 1 || docType == 7 || docType == 11 || docType == 18 || (docType >= 21 && docType <= 30);
}

bool MayStandFree(std::uint8_t docType)
{
    return HasMonitor(docType) && docType != 1 && docType != 29;
}

std::uint8_t DocTypeOf(TProtoGroup* document)
{
    auto* engine = dynamic_cast<TProtoEngine*>(document);
    return engine ? engine->DocType() : 0;
}

TProtoMonitor* MakeMonitor(TProtoGroup* document, std::intptr_t viewParameter, QWidget* host)
{
    const TMonitorClass* monitorClass = FindMonitorClass(DocTypeOf(document));
    if (!monitorClass || !monitorClass->Create)
        return nullptr;
    auto* wm = TWindowManager::Current();
    return monitorClass->Create(document, viewParameter, wm ? wm->MainForm() : nullptr, host);
}
} // namespace

TProtoMonitor* TVnApp::CreateMonitor(TProtoGroup* document, std::intptr_t viewParameter, int)
{
    if (!MayStandFree(DocTypeOf(document)))
        return nullptr;
    return MakeMonitor(document, viewParameter, nullptr);
}

TProtoMonitor* TVnApp::CreateDockedMonitor(TProtoGroup* document, std::intptr_t viewParameter, QWidget* host)
{
    if (!HasMonitor(DocTypeOf(document)))
        return nullptr;
    return MakeMonitor(document, viewParameter, host);
}

int TVnApp::DocTypeToMonitorKind(std::uint8_t docType)
{
    switch (docType) {
    case 21:
    case 22:
        return 21;
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
        return docType - 1;
    case 30:
        return 29;
    default:
        return TVnResApp::DocTypeToMonitorKind(docType);
    }
}

void TVnApp::FillDocumentMetaData(TStorageMetaData& metaData)
{
    TVnResApp::FillDocumentMetaData(metaData);
    auto* group = dynamic_cast<TVnRoot*>(CurrentRoot());
    TCompanyList* companies = group ? group->FindCompanyList() : nullptr;
    TJuridicalPerson* parent = companies ? companies->GetParentCompany() : nullptr;
    if (!parent)
        return;
    metaData.SetMetaData(QStringLiteral("Name"), parent->Name());
    metaData.SetMetaData(QStringLiteral("SSN"), parent->CompanyId());
    metaData.SetMetaData(QStringLiteral("FinancialYear"), parent->Period);
    if (companies->IsK3Group())
        metaData.SetMetaData(QStringLiteral("AccSetting"), QStringLiteral("K3"));
    FillChildCompanies(*companies, metaData);
}

void TVnApp::FillChildCompanies(const TCompanyList& companies, TStorageMetaData& metaData)
{
    const QString keys[] = {QStringLiteral("SSNChild"), QStringLiteral("ImportFileChild"),
                            QStringLiteral("FinancialYearChild")};
    // What an earlier save listed goes first: a company since removed is no longer listed.
    for (int i = 0;; ++i) {
        bool listed = false;
        for (const QString& key : keys) {
            listed = listed || !metaData.GetMetaData(key + QString::number(i)).isEmpty();
            metaData.SetMetaData(key + QString::number(i), QString());
        }
        if (!listed)
            break;
    }
    // The list lives in the archive comment beside the rest of the metadata, which has room for
    // some 32 KB: a group of some hundreds of companies with long file names would not fit, and
    // its save would fail. The companies are listed while they fit, with room kept for what the
    // save adds after; the list serves the client register's overviews only.
    constexpr int kRoomKept = 1024;
    int bytes = metaData.TextBytes();
    for (int i = 0; i < companies.GetChildCount(); ++i) {
        const TJuridicalPerson* child = companies.GetChildCompany(i);
        const QString n = QString::number(i);
        const QString values[] = {child->CompanyId(), child->SourceFile, child->Period};
        int added = 0;
        for (int k = 0; k < 3; ++k)
            added += values[k].isEmpty() ? 0 : TStorageMetaData::LineBytes(keys[k] + n, values[k]);
        if (bytes + added > TStorageMetaData::kMaxTextBytes - kRoomKept) {
            vn::LogLine(QStringLiteral("The file's overview lists the first %1 of %2 companies: no room for more")
                        .arg(i)
                        .arg(companies.GetChildCount()));
            break;
        }
        for (int k = 0; k < 3; ++k)
            metaData.SetMetaData(keys[k] + n, values[k]);
        bytes += added;
    }
}

bool TVnApp::AskGoToForm()
{
    QString formReference;
    int instance = 0;
    return AskGoToForm(formReference, instance);
}

bool TVnApp::AskGoToForm(QString& formReference, int& instance)
{
    QString answer;
    if (!InputQuery(TvGetMsgText(260), TvGetMsgText(261), 18, answer))
        return false;
    formReference = answer.remove(u' ').toUpper().left(22);
    QString instanceText;
    if (!InputQuery(TvGetMsgText(262), TvGetMsgText(263), 12, instanceText))
        return false;
    // Not a whole number: the conversion error goes to the application's error display.
    instance = StrToInt(instanceText.remove(u' '));
    return true;
}

bool TVnApp::InputQuery(const QString& caption, const QString& prompt, int maxLength, QString& value)
{
    QInputDialog dialog(TWindowManager::Current() ? TWindowManager::Current()->MainForm() : nullptr);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    if (auto* edit = dialog.findChild<QLineEdit*>())
        edit->setMaxLength(maxLength);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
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
    if (!RememberWhenDone(path, [&] { return LoadDocumentFile(path, true) != nullptr; }))
        return false;
    // An open document is shown in the work area.
    ShowStartPage(false);
    return true;
}

void TVnApp::HandleCommand(TMessage& message)
{
    TVnResApp::HandleCommand(message);
    if (message.Msg != kWmCommand)
        return;
    const int command = CommandId(message);
    if (command == kCommandOpenDocument) {
        OpenActionExecute(*this);
    } else if (command == kCommandSaveDocument || command == kCommandSaveDocumentAs) {
        SaveCurrentRoot(command == kCommandSaveDocumentAs, false);
    } else {
        return;
    }
    MarkCommandHandled(message);
}

void TVnApp::PostCommandId(int command)
{
    TPostedRequest request;
    request.Msg = kWmCommand;
    request.WParam = static_cast<std::uint16_t>(command);
    PostRequest(request);
}

int TVnApp::ExecDocumentModal(TProtoGroup* document, std::intptr_t viewParameter)
{
    TProtoWindowManager* wm = WindowManager();
    return wm ? wm->ExecMonitorModal(document, viewParameter) : 0;
}

void TVnApp::NewPeriod(TProtoRoot* root)
{
    if (auto* group = dynamic_cast<TVnRoot*>(root))
        group->StartNewPeriod(QString(), false, true);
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

// ---- operations whose work is not in this program yet ----
// Each answers as the program does without the feature: nothing is shown, printed or handed over,
// and nothing stops a close or an exit.

void TVnApp::TestPrint()
{
    QString reportId;
    bool preview = false;
    int mode = 0;
    if (ExecuteTestPrintDialog(reportId, preview, mode))
        RunVnForePage(reportId.toUpper(), QString(), 1, nullptr, preview, 1, mode);
}

bool TVnApp::ActivePageCommand(bool preview)
{
    QString pageName;
    QString formName;
    int instance = 1;
    TProtoWindowManager* wm = WindowManager();
    auto* formManager = qobject_cast<TFormManager*>(wm ? wm->ActiveMonitor() : nullptr);
    if (TDuzoView* view = formManager ? formManager->CurrentView() : nullptr; view && view->Model()) {
        formName = view->Model()->FormId().left(18);
        pageName = (view->Model()->FormId() + u'-' + QString::number(view->PageNo())).left(22);
        instance = view->Model()->Instance();
    }
    if (pageName.contains(QLatin1String("WELCOME-2"))) {
        TvShowMsg(QString(), kWelcomePageMessage);
        return true;
    }
    if (formName.isEmpty())
        return false;
    const QString compact = TvRemoveSpaces(pageName);
    const qsizetype dash = compact.indexOf(u'-');
    const int page = dash >= 0 ? compact.mid(dash + 1).toInt() : 0;
    QString reportId;
    int flags = 0;
    switch (GetFormDescription(formName, page, reportId, flags)) {
    case kFormDescriptionDraft:
        if (CreateDraftPrint()) {
            PrintDraftPage(pageName, instance, instance, 1);
            FreeDraftPrint();
        }
        return true;
    case kFormDescriptionBand:
        RunVnForePage(reportId, formName, std::uint16_t(instance), nullptr, preview, 1, flags);
        return true;
    default:
        return false;
    }
}
