/*
 * Brings the first report of a container to the screen. RenderContainer generates it and brackets
 * the work with the manager's before and after events; PrepareAndShow sets the page range, printer
 * metrics and start page; ShowReport picks the panel or a window. The sequence key from generation
 * is shared through m_sequenceKey, so generation has to come first.
 */
#include "reports/ui/PreviewGenerator.h"

#include "reports/PrinterDevice.h"
#include "reports/PrintoutGenerator.h"
#include "reports/RenderOptions.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/ui/PreviewForm.h"
#include "reports/ui/PreviewPanel.h"

void TPreviewGenerator::RenderContainer(const std::shared_ptr<IRendableReportContainer>& container)
{
    if (!container)
        return;
    // A preview shows one report: the container's first.
    container->ResetIteration();
    const std::shared_ptr<IRendableReportData> report = container->GetNextReport();
    if (!report)
        return;
    TReportGeneratorManager& manager = GetReportGeneratorManager();
    m_sequenceKey = report->Generate();
    manager.FireBeforeRenderReport(this, report.get());
    try {
        PrepareAndShow(report);
    } catch (...) {
        // The same closing steps as on the normal path, so a failed preview also ends its
        // after-event and its ReportPrinted call before the error goes on.
        manager.FireAfterRenderReport(this, report.get());
        report->ReportPrinted(m_sequenceKey);
        throw;
    }
    manager.FireAfterRenderReport(this, report.get());
    report->ReportPrinted(m_sequenceKey);
}

void TPreviewGenerator::PrepareAndShow(const std::shared_ptr<IRendableReportData>& report)
{
    TReportGeneratorManager& manager = GetReportGeneratorManager();
    TRenderOptions& options = manager.RenderOptions();
    const int pageCount = report->GetPageCount(QString());
    options.SetLastPage(pageCount);
    options.SetPageRangeText(report->GetPageRangeText());
    // A refused page range ends the preview quietly; RenderContainer still runs its closing steps.
    if (!report->SetPageRange(m_sequenceKey, options.GetPageRangeText(), false))
        return;
    manager.Device().ReadDeviceMetrics(true);
    // A start page outside the report falls back to the first: 12 in a report of 5 pages becomes
    // 1.
    if (m_info.StartPage < 1 || m_info.StartPage > pageCount)
        m_info.StartPage = 1;
    if (manager.FireQueryRenderReport(this, report->GetDocumentTitle(), false, -1, 0))
        ShowReport(report);
}

void TPreviewGenerator::EnsurePrintCallback()
{
    // A routine that was set from outside wins over the printout generator.
    if (m_info.PrintCallback)
        return;
    const auto printout = std::dynamic_pointer_cast<TPrintoutGenerator>(
        GetReportGeneratorManager().FindRenderer(PrintoutRendererClass()));
    if (printout)
        m_info.PrintCallback = PrintoutCallback(printout);
}

TPreviewInfo::TPrintCallback TPreviewGenerator::PrintoutCallback(const std::shared_ptr<TPrintoutGenerator>& printout)
{
    // The manager owns both generators; a weak reference keeps them from holding each other.
    const std::weak_ptr<TPrintoutGenerator> weak = printout;
    return [weak](const std::shared_ptr<IRendableReportData>& report, const QString& key, int mode, int page) {
        if (const auto generator = weak.lock())
            generator->PrintFromPreview(report, key, mode, page);
    };
}

void TPreviewGenerator::ShowReport(const std::shared_ptr<IRendableReportData>& report)
{
    // The report and printer names are filled in only for a window of its own.
    if (m_panel) {
        m_panel->ShowInPanel(report, m_sequenceKey, m_info);
        return;
    }
    m_info.ReportName = report->GetName();
    m_info.PrinterName = GetReportGeneratorManager().GetPrinterDeviceName();
    ShowPreviewForm(nullptr, report, m_sequenceKey, m_info);
}
