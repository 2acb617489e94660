/*
 * Connects named tool, folder, help and debug commands to the code that carries them out.
 * WireToolHandlers walks kToolCommands and registers each entry under its name plus "Execute";
 * WireToolUpdates then registers the handlers that set the enabled, visible, checked or text state
 * of an action. The handlers store no pointer to the application or the document but look up the
 * current one when they run, so wiring does not need an open document. The two bureau switches and
 * their update handlers meet in the flags of BureauFlagManager: one side flips a flag, the other
 * shows it as a tick.
 */
#include "shell/VnToolHandlers.h"

#include "Engines/DuzoApi/DuzoInterface.h"
#include "System/Base/MakerAddresses.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/ShellLaunch.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/ui/AboutDlg.h"
#include "System/Base/ui/SysInfoDlg.h"
#include "System/Base/ui/UserNameDlg.h"
#include "clientregister/BureauFlags.h"
#include "framework/TvBasic.h"
#include "group/DefaultIntervals.h"
#include "group/VnRoot.h"
#include "group/VnSettings.h"
#include "platform/FolderRoles.h"
#include "platform/Launcher.h"
#include "platform/Registry.h"
#include "shell/VnApp.h"
#include "shell/VnMainForm.h"
#include "shell/VnGroupServices.h"
#include "shell/VnResourceDataModule.h"
#include "tables/GridManager.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>

namespace {

constexpr int kQuesValidateTables = 426;
constexpr int kMsgProgramFolderShown = 431;
constexpr int kMsgNewsletterOff = 10461;
constexpr int kCommandFillAllFields = 9990;
constexpr int kCommandShowFieldNumbers = 5233;
constexpr int kToolAnswerOk = 1;
const QString kToolKey = QStringLiteral("Software\\Tormelund Lavrenk\\BASSelvarn");
// Texts of the about box's credits: the roles and who filled them.
const QStringList kCredits{QStringLiteral("Utvikling"), QStringLiteral("Tarvesk Vantrel-teamet"),
                           QStringLiteral("Fagansvar"), QStringLiteral("Konsernregnskap"),
                           QStringLiteral("Testing"), QStringLiteral("Brukerstøtten"),
                           QStringLiteral("Dokumentasjon"), QStringLiteral("Hjelpetekstene"),
                           QStringLiteral("Takk til"), QStringLiteral("Alle som har meldt feil"),
                           QStringLiteral("og forslag")};

// False both when there is no application object and when the application has no current root, so
// update handlers can use it without checking either.
bool DocumentCurrent()
{
    const TVnApp* app = CurrentVnApp();
    return app && app->CurrentRoot();
}

// The engine's debug log of this user: the temporary folder, the program's code and the user.
QString DebugLogFile()
{
    // StopDebugLog finds the log by building this name again, so the application code and the user
    // name must be the same when the log is stopped as when it was started. No separator is added
    // between the parts.
    return GetTempFolder() + GetZOLGlobal().ApplicationCode() + GetZOLGlobal().UserName() + QStringLiteral(".dbg");
}

bool AskYesNo(const QString& text)
{
    return AskMsg(0, text, TZOLQuestionButtons::YesNo) == TZOLAnswer::Yes;
}

void ValidateTables()
{
    if (TvAskMsg(kQuesValidateTables, kTvButtonsOkCancel, 0) != kToolAnswerOk)
        return;
    TVnRoot* root = GetVnGroupRoot();
    if (!root)
        return;
    // Asked once, before the loop, so both tables are checked under the same setting.
    const bool acquisition = VnGroupServices().AcquisitionInUse(*root);
    // A missing layout is turned into a null pointer, which dynamic_cast passes on as null; that
    // table is then skipped and the other one is still checked.
    for (TVnRowManager* layout : {root->IncomeLayout(), root->BalanceLayout()})
        if (auto* grid = dynamic_cast<TGridManager*>(layout ? layout->GridManager() : nullptr))
            grid->ValidateGrid(acquisition);
}

void StopDebugLog()
{
    // Logging is switched off before the file is offered. Without a file on disk the question is
    // not asked at all.
    GetDuzoInterface().SetDebugLog(false);
    const QString file = DebugLogFile();
    if (QFileInfo::exists(file) && AskYesNo(QStringLiteral("Vill du öppna debug-filen i Notepad nu?")))
        OpenInNotepad(file);
}

void SetDefaultIntervals()
{
    // Both questions are asked before anything is changed, and the answers are independent: Yes
    // then No passes (true, false), which asks for the income statement's intervals alone.
    const bool income = AskYesNo(QStringLiteral(
        "Vill du lägga till standardkontointervall för resultaträkningen? Befintliga intervall försvinner.?"));
    const bool balance = AskYesNo(QStringLiteral(
        "Vill du lägga till standardkontointervall för balansräkningen? Befintliga intervall försvinner.?"));
    SetDefaultAccountIntervals(income, balance);
}

void ChangePassword()
{
    QString password;
    TVnApp* app = CurrentVnApp();
    // The order of the test matters: without an application the password box is not opened, since
    // there would be nowhere to store the answer. A cancelled box leaves the owner code as it was.
    if (app && AskPassword(password))
        app->SetDocumentOwnerCode(password);
}

void PostCommand(int command)
{
    if (TVnApp* app = CurrentVnApp())
        app->PostCommandId(command);
}

void SwitchBureauUse()
{
    // Flips the flag first and then passes the connection mode back through its own setter. The
    // value is the same, but the setter runs with the new flag in force, so the two steps must
    // keep this order.
    TBureauFlagManager& flags = BureauFlagManager();
    flags.SetShutOffIsBureauUsed(!flags.GetShutOffIsBureauUsed());
    VnGroupServices().SetConnectionMode(VnGroupServices().ConnectionMode());
}

// Unlike SwitchBureauUse, this flips its flag and leaves the connection mode alone.
void SwitchBureauConnection()
{
    TBureauFlagManager& flags = BureauFlagManager();
    flags.SetShutOffIsBureauConnected(!flags.GetShutOffIsBureauConnected());
}

TBASApplicationClass& BasTool()
{
    // Created on the first call and shared by later calls.
    static TBASApplicationClass tool;
    return tool;
}

// The remote-help program is a local command the installation sets up; it is never fetched.
void RunRemoteHelp()
{
    const QString command = MakerAddressOrMessage(TMakerAddress::RemoteHelpCommand);
    if (command.isEmpty())
        return;
    // A failed start is reported here with the exception's own message and goes no further, so
    // callers need no handler for it.
    try {
        vn::Launcher::StartCommandLine(command, vn::ProgramDir());
    } catch (const Exception& e) {
        ShowMsg(TZOLMessageKind::Error, 0, e.Message());
    }
}

QString RemoteHelpQuestion()
{
    const QString breaks = QStringLiteral("\n\n");
    return QStringLiteral("For å kunne hjelpe deg på best mulig måte, trenger vi av og til å se skjermen din via "
                          "supportverktøyet TeamViewer. For å dele skjermen din må du laste ned TeamViewer på din "
                          "PC. TeamViewer installeres midlertidig, og når du lukker programmet kan vi ikke lenger se "
                          "skjermen din.")
           + breaks
           + QStringLiteral("For å oppfylle GDPR må du anonymisere informasjonen som vises dersom supporten gjelder "
                            "en fysisk person. Lukk åpne program eller vinduer som ikke trengs vises før du kobler "
                            "opp. Vi tar personvern på alvor og behandler all informasjon konfidensielt. Mer info "
                            "finner du på ")
           + MakerAddress(TMakerAddress::Privacy) + u'.' + breaks
           + QStringLiteral("For å opprette forbindelsen med supporten må du oppgi den ID som vises når du har "
                            "lastet ned TeamViewer.")
           + breaks + QStringLiteral("Jeg har lest ovenstående informasjon og ønsker å laste ned TeamViewer:");
}

} // namespace

// The path is appended to the address as it stands, so a non-empty path has to bring its own
// leading "/". An empty path opens the address itself.
void OpenMakerPage(TMakerAddress site, const QString& path)
{
    const QString base = MakerAddressOrMessage(site);
    if (!base.isEmpty())
        OpenWebAddress(base + path);
}

void OpenMakerPageOrHelp(TMakerAddress site, const QString& path, const QString& topic)
{
    // Uses MakerAddress and not MakerAddressOrMessage: a missing address is no failure here,
    // because the help topic takes the page's place.
    const QString base = MakerAddress(site);
    if (base.isEmpty())
        ShowHelpTopic(topic);
    else
        OpenWebAddress(base + path);
}

void AskAndStartRemoteHelp()
{
    // The question belongs to this function and not to RunRemoteHelp. The table entry
    // "NoHjelpFjernhjelpAction" calls RunRemoteHelp directly and so starts the command without
    // asking.
    if (AskMsg(0, RemoteHelpQuestion(), TZOLQuestionButtons::YesNo) == TZOLAnswer::Yes)
        RunRemoteHelp();
}

namespace {

// Execute is a plain function pointer, so a lambda in the table can be used only if it captures
// nothing; whatever a command works on must be looked up inside it.
struct TToolCommand
{
    const char* Name;
    void (*Execute)();
};

// Names stand here without their suffix: "AboutAction" is registered as "AboutActionExecute". A
// name that differs from the one the data module knows would leave that command unconnected, and
// the compiler cannot notice it.
const TToolCommand kToolCommands[] = {
    {"ExploreSaveFolderAction", [] { ShowInExplorer(GetSaveFolder(true, true)); }},
    {"ExploreHarvelinFilesFolderAction", [] { ShowInExplorer(GetYearEndFilesFolder(true)); }},
    {"ExploreSieFilesFolderAction", [] { ShowInExplorer(GetSieImportFolder(true)); }},
    {"ExploreRootFolderOfFirstFixedDiskAction", [] { ShowInExplorer(QDir::rootPath()); }},
    {"ExploreProgramFolderAction",
     [] {
         // The message comes before the folder window is opened.
         TvShowMsg(QStringLiteral("I0431"), kMsgProgramFolderShown);
         ShowInExplorer(vn::ProgramDir());
     }},
    {"StartHarvelinAction", [] { if (TVnApp* app = CurrentVnApp()) app->TransferToYearEnd(); }},
    {"StartBasCodeRightAction", [] { BasTool().Start(); }},
    {"StartKlientAction", [] { if (TVnApp* app = CurrentVnApp()) app->StartClientRegister(); }},
    {"toolsChangePasswordAction", ChangePassword},
    {"ValidateGridAction", ValidateTables},
    {"AboutAction", [] { if (TVnApp* app = CurrentVnApp()) app->ShowAboutBox(); }},
    {"NewsletterSubscriptionAction", NewsletterSubscription},
    {"TKDirectAction", TISLLight::StartRemoteSupport},
    {"NoHjelpNyheterAction",
     [] {
         OpenMakerPageOrHelp(TMakerAddress::SoftwareSite, QStringLiteral("/support/vantrel/nyheter.pdf"),
                             QStringLiteral("News"));
     }},
    {"NoHjelpArbeidsgangAction",
     [] {
         OpenMakerPageOrHelp(TMakerAddress::SoftwareSite, QStringLiteral("/support/vantrel/arbeidsgang.pdf"),
                             QStringLiteral("Arbetsg_ng"));
     }},
    {"NoHjelpTarveskHjemmesideAction", [] { OpenMakerPage(TMakerAddress::HomePage, QString()); }},
    {"NoHjelpSupportAction", [] { OpenMakerPage(TMakerAddress::HomePage, QStringLiteral("/kundestotte-vantrel")); }},
    {"NoHjelpFjernhjelpAction", RunRemoteHelp},
    {"NoHjelpGenerelleVilkarAction",
     [] { OpenPdfFile(QDir(vn::ProgramDir()).filePath(QStringLiteral("Generelle-vilkaar.pdf"))); }},
    {"DebugFillAllFieldsAction", [] { PostCommand(kCommandFillAllFields); }},
    {"DebugShowFieldNumbersAction", [] { PostCommand(kCommandShowFieldNumbers); }},
    {"DebugStartDcDebugAction", [] { GetDuzoInterface().SetDebugLog(true, DebugLogFile()); }},
    {"DebugStopDcDebugAction", StopDebugLog},
    {"ShutOffIsBureauUsedAction", SwitchBureauUse},
    {"ShutOffIsBureauConnectedAction", SwitchBureauConnection},
    {"SetDefaultAccountIntervalAction", SetDefaultIntervals},
};

// The names given here are complete, "Update" included, unlike those in kToolCommands. Each
// handler sets just the properties it names and leaves the others of the action as they are.
void WireToolUpdates(TVnResourceDataModule& module)
{
    // The lambda asks again at every update, so the action follows documents being opened and
    // closed.
    const auto enabledWithDocument = [](TVnAction& sender) { sender.setEnabled(DocumentCurrent()); };
    module.SetUpdateHandler(QStringLiteral("StartHarvelinActionUpdate"), enabledWithDocument);
    // These two stay enabled without a document; ChangePassword makes its own check for an
    // application.
    for (const char* name : {"toolsChangePasswordActionUpdate", "NewsletterSubscriptionActionUpdate"})
        module.SetUpdateHandler(QLatin1String(name), [](TVnAction& sender) { sender.setEnabled(true); });
    // The text is composed at each update from the root path of the system: where that is "/", the
    // menu shows "Vis mappen /". The "&" marks the "a" as the shortcut letter.
    module.SetUpdateHandler(QStringLiteral("ExploreRootFolderOfFirstFixedDiskActionUpdate"), [](TVnAction& sender) {
        sender.setVisible(true);
        sender.setText(QStringLiteral("Vis m&appen ") + QDir::rootPath());
    });
    module.SetUpdateHandler(QStringLiteral("ExploreProgramFolderActionUpdate"),
                            [](TVnAction& sender) { sender.setVisible(true); });
    // Hidden by their own update wherever they are listed; the commands themselves stay usable
    // when asked for by name. The main window hides the client register's submenu besides.
    for (const char* name : {"StartBasCodeRightActionUpdate", "StartKlientActionUpdate"})
        module.SetUpdateHandler(QLatin1String(name), [](TVnAction& sender) { sender.ApplyState(true, false); });
    // SetDefaultIntervals does not check for a group root itself; this condition is what keeps the
    // menu item unavailable without one.
    module.SetUpdateHandler(QStringLiteral("SetDefaultAccountIntervalActionUpdate"), [](TVnAction& sender) {
        sender.setVisible(true);
        sender.setEnabled(GetVnGroupRoot() != nullptr);
    });
    // The tick shows the shut-off flag as it is stored, not its opposite, so a ticked item means
    // the flag is set. The switch can be used only while no document is current.
    module.SetUpdateHandler(QStringLiteral("ShutOffIsBureauUsedActionUpdate"), [](TVnAction& sender) {
        sender.setCheckable(true);
        sender.setChecked(BureauFlagManager().GetShutOffIsBureauUsed());
        sender.setEnabled(!DocumentCurrent());
    });
    module.SetUpdateHandler(QStringLiteral("ShutOffIsBureauConnectedActionUpdate"), [](TVnAction& sender) {
        sender.setCheckable(true);
        sender.setChecked(BureauFlagManager().GetShutOffIsBureauConnected());
        sender.setEnabled(!DocumentCurrent());
    });
}

} // namespace

void TBASApplicationClass::GetToolSettings(QString& folder, QString& caption) const
{
    // Both results are emptied first, so a missing key gives two empty strings and not whatever
    // the caller's variables held before.
    folder.clear();
    caption.clear();
    vn::Registry registry(vn::RegistryHive::LocalMachine, true);
    if (!registry.OpenKeyReadOnly(kToolKey))
        return;
    folder = registry.ReadString(QStringLiteral("ProgPath"));
    caption = registry.ReadString(QStringLiteral("ApplicationCaption"));
}

void TBASApplicationClass::Start()
{
    QString folder;
    QString caption;
    GetToolSettings(folder, caption);
    // The folder serves twice: it completes the program's path and is passed on as the folder to
    // start in. Nothing is caught here, so a failed start reaches the caller as an exception.
    vn::Launcher::StartProgram(QDir(folder).filePath(QStringLiteral("BasSV.exe")), {}, folder);
}

void NewsletterSubscription()
{
    ShowMsg(TZOLMessageKind::Warning, kMsgNewsletterOff, TvGetMsgText(kMsgNewsletterOff));
}

void TVnApp::ShowAboutBox()
{
    TUiAboutDlg box(MainForm());
    TZOLSettings& settings = TZOLSettings::GetInstance();
    // A stored 1 is passed to Setup as 1 and any other value as 2. Clearing the check box
    // therefore stores 0, which reads back as 2 the next time the box is shown.
    const int state = settings.ReadInteger(QStringLiteral("About"), QStringLiteral("State"), false, 1);
    box.Setup(kCredits, [](const QString&, QObject*) { ShowSystemInformation(nullptr); }, QString(),
              state == 1 ? 1 : 2);
    box.exec();
    // The dialog is already closed here, so isVisible would be false for the check box in any
    // case. isHidden tells instead whether the box itself was hidden, and then the stored state is
    // left untouched.
    if (box.ShowStartCheckBox() && !box.ShowStartCheckBox()->isHidden())
        settings.WriteInteger(QStringLiteral("About"), QStringLiteral("State"), false,
                              box.ShowStartCheckBox()->isChecked() ? 1 : 0);
}

void WireToolHandlers(TVnResourceDataModule& module)
{
    // The function pointer is copied into the lambda, so the handler does not depend on the loop
    // variable. The action that triggers it is ignored.
    for (const TToolCommand& command : kToolCommands)
        module.SetExecuteHandler(QLatin1String(command.Name) + QStringLiteral("Execute"),
                                 [execute = command.Execute](TVnAction&) { execute(); });
    WireToolUpdates(module);
}
