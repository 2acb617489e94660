#include "reports/ui/ReportsUiLibrary.h"

#include "reports/ui/ReportUiDialogs.h"

void RegisterReportsUi()
{
    static TReportUiDialogs dialogs;
    SetReportDialogs(&dialogs);
}
