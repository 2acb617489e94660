#include "reports/ReportsLibrary.h"

#include "group/ReportGeneratorHook.h"
#include "reports/ExportExcel.h"
#include "reports/ExportRtf.h"
#include "reports/ExportTabSeparated.h"
#include "reports/ExportWord.h"
#include "reports/PdfGenerator.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/ReportGeneratorSetUp.h"
#include "reports/PrintTree.h"
#include "reports/PrnPagePrints.h"
#include "reports/ZolPrinter.h"

void RegisterReports()
{
    // Closing a root needs nothing here: the manager keeps no reference to a root.
    SetReportGeneratorHook([](IGroupRoot& root, TGroupRootEvent event) {
        if (event == TGroupRootEvent::SetUp)
            SetUpReportGenerator(root);
    });
    // The export methods in the order the user sees them; PDF comes last.
    TReportGeneratorManager& manager = GetReportGeneratorManager();
    manager.RegisterExportMethod(std::make_shared<TExportRtf>());
    manager.RegisterExportMethod(std::make_shared<TExportWord>());
    manager.RegisterExportMethod(std::make_shared<TExportExcel>());
    manager.RegisterExportMethod(std::make_shared<TExportTabSeparatedFile>());
    manager.RegisterExportMethod(std::make_shared<TExportTabSeparatedInClipboard>());
    manager.RegisterExportMethod(std::make_shared<TPdfGenerator>());
    // Pages of the older print interface print through the printer driver.
    SetPrinterDriverJob({PrnBeginDoc, PrnEndDoc});
    // Message boxes, the system information, query overviews and info texts print on the page
    // engine.
    pageengine::RegisterPagePrints();
}

void UnregisterReports()
{
    SetReportGeneratorHook({});
    SetPrinterDriverJob({});
    pageengine::UnregisterPagePrints();
    FreeReportGeneratorManager();
}
