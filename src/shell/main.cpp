// Main block. Until the application object exists this registers the libraries, sets up the global
// data and the settings store, and shows an empty main window.
#include "Engines/DuzoApi/DuzoApiLibrary.h"
#include "Engines/DuzoCore/DuzoCoreLibrary.h"
#include "System/Base/BaseLibrary.h"
#include "System/Base/HelpSystemHtmlFolder.h"
#include "System/Base/MessageService.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/modelview/ModelViewLibrary.h"
#include "System/Base/storage/StorageLibrary.h"
#include "System/Base/ui/BaseUiLibrary.h"
#include "framework/FrameworkLibrary.h"
#include "framework/ui/FrameworkApplication.h"
#include "framework/ui/FrameworkUiLibrary.h"
#include "reports/data/ReportDataLibrary.h"
#include "reports/data/ui/ReportDataUiLibrary.h"
#include "group/GroupLibrary.h"
#include "group/VnDcApi.h"
#include "platform/Exception.h"
#include "platform/FolderRoles.h"
#include "reports/ui/ReportsUiLibrary.h"
#include "clientregister/ClientRegisterLibrary.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

namespace {
const QString kCompanyKey = QStringLiteral("Tarvesk");
// The product key is the text of message 430 once the message file is read at start.
const QString kProductKey = QStringLiteral("Vantrel");
const QString kProgramName = QStringLiteral("Vantrel");
} // namespace

int main(int argc, char* argv[])
{
    TFrameworkApplication app(argc, argv);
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
    RegisterGroup();
    RegisterReportsUi();
    RegisterClientRegister();

    TZOLGlobal& global = GetZOLGlobal();
    global.SetApplicationCode(QStringLiteral("VN"));
    global.SetShortVersion(QStringLiteral("2021.1"));
    SetInitAppKey(kCompanyKey, kProductKey);
    TZOLSettings::Init(kCompanyKey, kProductKey, QString());
    InitCommonSettings(kCompanyKey);
    QApplication::setApplicationDisplayName(kProgramName);
    InitMessages(global.ApplicationCode(), 1044, false);
    // Help: the pages of the folder "help" in the program folder, found through the topic list.
    const QString programFolder = vn::ProgramDir();
    THelpSystem::SetHelpSystem(std::make_shared<THelpSystemHtmlFolder>(programFolder + QStringLiteral("/help"),
                                                                       programFolder + QStringLiteral("/vninf.arr")));
    // This run's private temp folder, removed with everything in it when the program ends.
    vn::TempSession tempSession;
    // The program's data API; creating it connects the forms engine. Without it the program
    // cannot work with form data, so a failure ends the start.
    std::unique_ptr<TVnDcApi> dataApi;
    try {
        dataApi = std::make_unique<TVnDcApi>();
    } catch (const Exception& e) {
        QMessageBox::critical(nullptr, kProgramName, e.Message());
        return 1;
    }

    QMainWindow window;
    window.setWindowTitle(kProgramName);
    window.resize(1024, 768);
    window.show();
    const int result = app.exec();
    THelpSystem::SetHelpSystem(nullptr);
    UnregisterDuzoApi();
    UnregisterReportData();
    return result;
}
