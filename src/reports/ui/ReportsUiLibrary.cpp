/*
 * Plugs the Qt dialogs, the printer platform and the renderer factory into the report engine
 * through its global setters, and builds the set of renderers which that factory returns.
 */
#include "reports/ui/ReportsUiLibrary.h"

#include "reports/PdfGenerator.h"
#include "reports/PrintoutGenerator.h"
#include "reports/ReportGeneratorSetUp.h"
#include "reports/ui/PdfUiDialogs.h"
#include "reports/ui/PreviewGenerator.h"
#include "reports/ui/QtPrinterPlatform.h"
#include "reports/ui/ReportUiDialogs.h"

void RegisterReportsUi()
{
    // Static because the setter receives a plain address, so the object has to outlive this call.
    static TReportUiDialogs dialogs;
    SetReportDialogs(&dialogs);
    static TPdfUiDialogs pdfDialogs;
    SetPdfDialogs(&pdfDialogs);
    static TQtPrinterPlatform printers(std::make_unique<TCupsPrinterCatalog>());
    SetPrinterPlatform(&printers);
    SetReportRendererFactory(&MakeReportRenderers);
}

std::vector<TPageRendererRef> MakeReportRenderers()
{
    auto printout = std::make_shared<TPrintoutGenerator>();
    printout->SetOneDocumentPerReport(true);
    auto preview = std::make_shared<TPreviewGenerator>();
    preview->SetPrintCallback(TPreviewGenerator::PrintoutCallback(printout));
    preview->Info().PrintMode = 0;
    return {printout, preview, std::make_shared<TPdfGenerator>()};
}
