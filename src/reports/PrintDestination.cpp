/*
 * Decides whether a printout goes to a printer, into a PDF file or nowhere; the save dialog opens
 * only when no printer is found.
 */
#include "reports/PrintDestination.h"

#include "group/VnSettings.h"
#include "reports/PdfDialogs.h"
#include "reports/PdfExportSettings.h"
#include "reports/PrinterPlatform.h"

bool PrinterInstalled()
{
    // A null platform counts as having no printer.
    IPrinterPlatform* platform = GetPrinterPlatform();
    return platform && !platform->Printers().isEmpty();
}

TPrintDestination ChoosePrintDestination(const QString& title, std::unique_ptr<TPdfExportSettings>& pdfSettings)
{
    // Cleared first, so that pdfSettings is set on return only together with PdfFile.
    pdfSettings.reset();
    if (PrinterInstalled())
        return TPrintDestination::Printer;
    // With no printer on the machine the printout goes into a PDF file rather than being refused.
    auto settings = std::make_unique<TPdfExportSettings>();
    settings->SetFileName((title.isEmpty() ? QStringLiteral("Utskrift") : title) + QStringLiteral(".pdf"));
    if (!ExecuteSavePdfDialog(settings.get(), GetPdfFolder(true), false))
        return TPrintDestination::Nowhere;
    pdfSettings = std::move(settings);
    return TPrintDestination::PdfFile;
}
