/*
 * Builds the report of a worksheet and sends it to the printer, the preview or Excel. Both routes
 * get their report from CreateTablePage, which picks the report class by the options, so the print
 * dialog has to run before it. Printing makes a fresh report per copy, while the export generates
 * a single one itself and looks at its rows before passing it on.
 */
#include "reports/group/TablePrinting.h"

#include "group/GroupMessages.h"
#include "reports/ExportExcel.h"
#include "reports/ReportGeneratorManager.h"
#include "System/Data/DataProvider.h"
#include "reports/group/PrintGridManager.h"
#include "reports/group/PrintGroupAdjustments.h"
#include "reports/group/PrintTableForm.h"
#include "tables/GridManager.h"
#include "tables/TablePrintOptions.h"

namespace {
constexpr int kMsgAdjustmentsTitle = 259;
constexpr int kMsgExportTitle = 298;

bool HasBodyRows(TZolReport& report)
{
    for (const auto& page : report.Pages()) {
        if (!page->BodyRows.empty())
            return true;
    }
    return false;
}
} // namespace

std::shared_ptr<TZolReport> CreateTablePage(TGridManager& gridManager, const TTablePrintOptions& options,
                                            const QString& title, bool singlePage)
{
    auto provider = std::make_shared<TDataProvider>();
    // The adjustments list has a title of its own, so title and singlePage have no effect here.
    if (options.ElimColumns)
        return MakeReport<TPrintGroupAdjustments>(provider, options, gridManager,
                                                  GroupMessageText(kMsgAdjustmentsTitle));
    return MakeReport<TPrintGridManager>(provider, singlePage, options, gridManager, title);
}

bool PrintTable(TGridManager& gridManager, int mode, bool ask, TTablePrintOptions& options, const QString& title,
                int copies)
{
    if (ask && !ExecutePrintTableDialog(options, gridManager))
        return false;
    TReportGeneratorManager& manager = GetReportGeneratorManager();
    // With 0 or fewer copies nothing goes out, and the answer is false.
    bool done = copies > 0;
    for (int copy = 0; copy < copies; ++copy) {
        const auto page = CreateTablePage(gridManager, options, title, false);
        // The call stands before done, so a failed copy does not keep the later ones from going
        // out; true, false, true ends as false.
        done = (mode == 1 ? manager.Print(page) : manager.Preview(page, 1)) && done;
    }
    return done;
}

void ExportTable(TGridManager& gridManager, int tableKind)
{
    TTablePrintOptions options(tableKind, &gridManager);
    if (!ExecutePrintTableDialog(options, gridManager))
        return;
    const auto page = CreateTablePage(gridManager, options, GroupMessageText(kMsgExportTitle), true);
    // HasBodyRows looks at the generated pages, so this has to come first.
    page->Generate();
    if (HasBodyRows(*page))
        ExportReportToExcel(page.get());
}
