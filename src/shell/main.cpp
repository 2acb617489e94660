// Main block: hands the command line to a copy of the program that runs already, or registers the
// libraries, sets up the global data, starts the application object and runs the message loop.
#include "Engines/DuzoApi/DuzoApiLibrary.h"
#include "Engines/DuzoCore/DuzoCoreLibrary.h"
#include "Engines/DuzoModelManager/DuzoModelManagerLibrary.h"
#include "Engines/DuzoModelManager/ui/DuzoModelManagerUiLibrary.h"
#include "System/Base/BaseLibrary.h"
#include "System/Base/HelpSystemHtmlFolder.h"
#include "System/Base/MessageService.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/modelview/ModelViewLibrary.h"
#include "System/Base/storage/StorageLibrary.h"
#include "System/Base/ui/BaseUiLibrary.h"
#include "framework/FrameworkLibrary.h"
#include "framework/SeStartup.h"
#include "framework/dc/FrameworkDcLibrary.h"
#include "framework/ui/FrameworkApplication.h"
#include "framework/ui/FrameworkUiLibrary.h"
#include "framework/ui/WindowManager.h"
#include "reports/data/ReportDataLibrary.h"
#include "reports/data/ui/ReportDataUiLibrary.h"
#include "group/GroupLibrary.h"
#include "import/ImportLibrary.h"
#include "import/ui/ImportUiLibrary.h"
#include "tables/TablesLibrary.h"
#include "platform/Exception.h"
#include "platform/FolderRoles.h"
#include "platform/InstanceChannel.h"
#include "reports/ReportsLibrary.h"
#include "reports/ui/ReportsUiLibrary.h"
#include "clientregister/ClientRegisterLibrary.h"
#include "framework/GloClass.h"
#include "shell/VnApp.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace {
const QString kProgramName = QStringLiteral("Vantrel");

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
    RegisterGroup();
    RegisterTables();
    RegisterReports();
    RegisterReportsUi();
    RegisterImport();
    RegisterImportUi();
    RegisterClientRegister();
}

void CloseMainWindow(TVnApp& app)
{
    if (auto* wm = dynamic_cast<TWindowManager*>(app.WindowManager()); wm && wm->MainForm())
        wm->MainForm()->close();
}

} // namespace

int main(int argc, char* argv[])
{
    TFrameworkApplication app(argc, argv);
    // One copy runs per user; a later start hands its command line over and ends.
    if (vn::InstanceChannel::RunningElsewhere(QCoreApplication::applicationName()))
        return HandOverToRunningCopy();
    RegisterLibraries();

    TZOLGlobal& global = GetZOLGlobal();
    global.SetApplicationCode(QStringLiteral("VN"));
    global.SetShortVersion(QStringLiteral("2021.1"));
    QApplication::setApplicationDisplayName(kProgramName);
    InitMessages(global.ApplicationCode(), 1044, false);
    // Help: the pages of the folder "help" in the program folder, found through the topic list.
    const QString programFolder = vn::ProgramDir();
    THelpSystem::SetHelpSystem(std::make_shared<THelpSystemHtmlFolder>(programFolder + QStringLiteral("/help"),
                                                                       programFolder + QStringLiteral("/vninf.arr")));
    // This run's private temp folder, removed with everything in it when the program ends.
    vn::TempSession tempSession;
    // The application object starts the forms engine with its data API and opens the form package;
    // a package that cannot be opened ends the start.
    std::unique_ptr<TVnApp> vnApp;
    try {
        vnApp = TProtoPlatForm::Create<TVnApp>();
        if (!vnApp)
            return 1;
        // Another copy took the running mark while this one was starting.
        if (!vnApp->HoldsRunningMark()) {
            CloseMainWindow(*vnApp);
            return HandOverToRunningCopy();
        }
        if (IsQuitState()) {
            CloseMainWindow(*vnApp);
            return 0;
        }
    } catch (const Exception& e) {
        QMessageBox::critical(nullptr, kProgramName, e.Message());
        return 1;
    }
    if (const QString document = GetGloClass().DocumentFile(); !document.isEmpty())
        vnApp->OpenDocument(document);
    vnApp->Run();
    vnApp.reset();
    UnregisterReports();
    UnregisterFrameworkDc();
    THelpSystem::SetHelpSystem(nullptr);
    UnregisterDuzoModelManager();
    UnregisterDuzoApi();
    UnregisterReportData();
    return 0;
}
