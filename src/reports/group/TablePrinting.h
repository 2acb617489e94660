#pragma once

#include <QString>
#include <memory>

class TGridManager;
class TTablePrintOptions;
class TZolReport;

// The printed pages of a worksheet: the table page, or with "ElimColumns" the list of group
// adjustments. SinglePage puts every column on one page (for the export).
std::shared_ptr<TZolReport> CreateTablePage(TGridManager& gridManager, const TTablePrintOptions& options,
                                            const QString& title, bool singlePage);

// Asks the print dialog first when Ask is set (nothing happens when it is cancelled), then prints
// (mode 1) or previews (any other mode) the worksheet's page Copies times. True when every page
// went out.
bool PrintTable(TGridManager& gridManager, int mode, bool ask, TTablePrintOptions& options, const QString& title,
                int copies);

// The worksheet to the spreadsheet program, with print options of its own for the table kind
// (0 balance sheet, 1 income statement) that the dialog sets and that are not kept. A page
// without rows is not exported.
void ExportTable(TGridManager& gridManager, int tableKind);
