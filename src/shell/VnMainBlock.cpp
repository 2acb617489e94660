#include "shell/VnMainBlock.h"

#include "Engines/DuzoApi/DuzoApiLibrary.h"
#include "Engines/DuzoCore/DuzoCoreLibrary.h"
#include "Engines/DuzoModelManager/DuzoModelManagerLibrary.h"
#include "Engines/DuzoModelManager/ui/DuzoModelManagerUiLibrary.h"
#include "System/Base/BaseLibrary.h"
#include "System/Base/HelpSystemHtmlFolder.h"
#include "System/Base/TempFiles.h"
#include "System/Base/modelview/ModelViewLibrary.h"
#include "System/Base/storage/StorageLibrary.h"
#include "System/Base/ui/BaseUiLibrary.h"
#include "altinn/AltinnLibrary.h"
#include "altinn/ui/AltinnUiLibrary.h"
#include "clientregister/ClientRegisterLibrary.h"
#include "clientregister/ui/ClientRegisterUiLibrary.h"
#include "docgen/DocgenLibrary.h"
#include "docgen/StyleModelManager.h"
#include "docgen/ui/DocgenUiLibrary.h"
#include "wordproc/WordprocLibrary.h"
#include "wordproc/ui/WordprocUiLibrary.h"
#include "framework/FrameworkLibrary.h"
#include "framework/GloClass.h"
#include "framework/SeStartup.h"
#include "framework/TvBasic.h"
#include "dc/FrameworkDcLibrary.h"
#include "dc/ui/FrameworkDcUiLibrary.h"
#include "framework/ui/FrameworkUiLibrary.h"
#include "framework/ui/MonitorClasses.h"
#include "framework/ui/WindowManager.h"
#include "group/GroupLibrary.h"
#include "import/ImportLibrary.h"
#include "import/ui/ImportUiLibrary.h"
#include "notes/NotesLibrary.h"
#include "notes/ui/YearbookNotesForm.h"
#include "notes/ui/NoteTablesUiLibrary.h"
#include "platform/InstanceChannel.h"
#include "reports/ExportSupport.h"
#include "reports/ReportsLibrary.h"
#include "System/Data/ReportDataLibrary.h"
#include "System/Data/ui/ReportDataUiLibrary.h"
#include "group/ui/GroupUiLibrary.h"
#include "reports/group/ReportsGroupLibrary.h"
#include "reports/ui/ReportsUiLibrary.h"
#include "shell/MailInternetPage.h"
#include "shell/StartPageSplashScreen.h"
#include "shell/VnResourceDataModule.h"
#include "shell/mail/ui/MailUiLibrary.h"
#include "tables/TablesLibrary.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

void RegisterLibraries()
{
    RegisterBase();
    RegisterStorage();
    RegisterModelView();
    RegisterBaseUi();
    RegisterReportData();
    RegisterReportDataUi();
    RegisterFramework();
    RegisterFrameworkUi();
    RegisterDuzoCore();
    RegisterDuzoApi();
    RegisterDuzoModelManager();
    RegisterDuzoModelManagerUi();
    RegisterFrameworkDc();
    RegisterFrameworkDcUi();
    RegisterGroup();
    RegisterGroupUi();
    RegisterTables();
    RegisterTablesUi();
    RegisterReports();
    RegisterReportsUi();
    RegisterReportsGroup();
    RegisterNotes();
    RegisterYearbookNotesUi();
    RegisterNoteTablesUi();
    RegisterImport();
    RegisterImportUi();
    RegisterDGDStyleModelManager();
    RegisterDocgen();
    RegisterDocgenUi();
    RegisterWordproc();
    RegisterWordprocUi();
    RegisterClientRegister();
    RegisterClientRegisterUi();
    RegisterAltinn();
    RegisterAltinnUi();
    RegisterMailUi();
    RegisterShell();
    RegisterMailInternetPage();
}

void UnregisterLibraries()
{
    UnregisterMailInternetPage();
    UnregisterShell();
    UnregisterMailUi();
    UnregisterAltinnUi();
    UnregisterMonitorClasses();
    UnregisterWordproc();
    UnregisterDGDStyleModelManager();
    UnregisterDocgen();
    UnregisterReports();
    UnregisterFrameworkDcUi();
    UnregisterFrameworkDc();
    THelpSystem::SetHelpSystem(nullptr);
    UnregisterDuzoModelManager();
    UnregisterDuzoApi();
    UnregisterReportData();
}

namespace {
constexpr int kAlreadyRunningMessage = 433;

void CloseMainWindow(TVnApp& app)
{
    if (auto* wm = dynamic_cast<TWindowManager*>(app.WindowManager()); wm && wm->MainForm())
        wm->MainForm()->close();
}

// A refused start: another copy runs (it gets this start's parameters, or message 433 tells the
// user), or a start-up step failed and has shown its error.
bool StartRefused(TVnApp& app, const QStringList& parameters)
{
    if (app.SecondInstance()) {
        if (parameters.isEmpty() || HandOverToRunningCopy(parameters) != 0)
            TvShowMsg(QStringLiteral("V2500"), kAlreadyRunningMessage);
        return true;
    }
    return IsQuitState();
}
} // namespace

int RunMainBlock(const QStringList& parameters, const TVnAppFactory& createApp)
{
    // A start with something to open hands it to the copy that runs already.
    if (!parameters.isEmpty() && !SingleInstanceSwitchedOff(parameters)
        && vn::InstanceChannel::RunningElsewhere(QCoreApplication::applicationName()))
        return HandOverToRunningCopy(parameters);
    // Documents store the version: it is set before any of them exists.
    GetGloClass().SetVersion(kVnProgramVersion);
    // It goes by itself when the main window (or a message of the start) becomes active; a start
    // that never shows a window takes it down at the end.
    QPointer<TStartPageSplashScreen> splash = TStartPageSplashScreen::ShowSplash(
        QStringLiteral("Vantrel"), kVnProgramVersion, false, QStringLiteral("APPICON_MAINWINDOW"));
    // This run's private temp folder, removed with everything in it when the program ends.
    vn::TempSession tempSession;
    // Documents exported to the word processor and the spreadsheet stay for the user a while.
    RemoveOldExportFiles();
    std::unique_ptr<TVnApp> app = createApp(parameters);
    if (!app) {
        delete splash.data();
        return 1;
    }
    if (StartRefused(*app, parameters)) {
        CloseMainWindow(*app);
        // Queued, so the message loop ends as soon as it runs; without a window manager no loop runs.
        if (app->WindowManager())
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
                                      Qt::QueuedConnection);
    }
    app->Run();
    app.reset();
    delete splash.data();
    return 0;
}
