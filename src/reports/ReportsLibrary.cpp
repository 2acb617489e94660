#include "reports/ReportsLibrary.h"

#include "group/ReportGeneratorHook.h"
#include "reports/ReportGeneratorSetUp.h"

void RegisterReports()
{
    // Closing a root needs nothing here: the manager keeps no reference to a root.
    SetReportGeneratorHook([](IGroupRoot& root, TGroupRootEvent event) {
        if (event == TGroupRootEvent::SetUp)
            SetUpReportGenerator(root);
    });
}

void UnregisterReports()
{
    SetReportGeneratorHook({});
    FreeReportGeneratorManager();
}
