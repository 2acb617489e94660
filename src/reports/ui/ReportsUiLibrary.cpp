#include "reports/ui/ReportsUiLibrary.h"

#include "reports/ui/QtPrinterPlatform.h"
#include "reports/ui/ReportUiDialogs.h"

void RegisterReportsUi()
{
    static TReportUiDialogs dialogs;
    SetReportDialogs(&dialogs);
    static TQtPrinterPlatform printers(std::make_unique<TCupsPrinterCatalog>());
    SetPrinterPlatform(&printers);
}
