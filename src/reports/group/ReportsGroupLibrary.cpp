#include "reports/group/ReportsGroupLibrary.h"
#include "reports/group/PSReportMonitor.h"

#include "group/GroupPrinting.h"
#include "reports/group/AcqDebugPrint.h"
#include "reports/group/CashFlowPrints.h"
#include "reports/group/FieldNotePrint.h"
#include "reports/group/GroupListPrints.h"
#include "reports/group/PrintTableForm.h"
#include "reports/group/TablePrinting.h"
#include "tables/VnCashFlowRowManager.h"
#include "tables/VnTableDoc.h"

namespace {

class TTablePrintServices : public ITablePrintServices
{
public:
    bool ExecutePrintTableDialog(TTablePrintOptions& options, TGridManager& gridManager) override
    {
        return ::ExecutePrintTableDialog(options, gridManager);
    }
    bool PrintTable(TGridManager& gridManager, int mode, bool ask, TTablePrintOptions& options, const QString& title,
                    int copies) override
    {
        return ::PrintTable(gridManager, mode, ask, options, title, copies);
    }
    void ExportTable(TGridManager& gridManager, int tableKind) override { ::ExportTable(gridManager, tableKind); }
    // The workbook is written here and handed to the desktop's spreadsheet program, so the export
    // does not depend on an installed program of a given version; a desktop without one is told
    // so by the export itself.
    int ExcelVersionKind() override { return 2; }
};

} // namespace

void RegisterReportsGroup()
{
    static TTablePrintServices services;
    SetTablePrintServices(&services);
    SetGroupPrinters({PrintCurrencyPages, PrintCompanyListPages, PrintLayoutPageCopies, PreviewAcqDebugPrint});
    SetCfPrintHook(PrintCashFlowPages);
    RegisterFieldNotePrint();
    RegisterPSReportMonitor();
}
