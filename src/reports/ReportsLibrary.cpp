#include "reports/ReportsLibrary.h"

#include "group/ReportGeneratorHook.h"
#include "reports/PdfGenerator.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/ReportGeneratorSetUp.h"

void RegisterReports()
{
    // Closing a root needs nothing here: the manager keeps no reference to a root.
    SetReportGeneratorHook([](IGroupRoot& root, TGroupRootEvent event) {
        if (event == TGroupRootEvent::SetUp)
            SetUpReportGenerator(root);
    });
    // The export methods in the order the user sees them; PDF comes last.
    GetReportGeneratorManager().RegisterExportMethod(std::make_shared<TPdfGenerator>());
}

void UnregisterReports()
{
    SetReportGeneratorHook({});
    FreeReportGeneratorManager();
}
