#pragma once

#include "reports/BasePreviewGenerator.h"
#include "reports/PreviewInfo.h"

class TPreviewPanel;
class TPrintoutGenerator;

// The page renderer that puts a report on screen: it prepares the first report of a container as
// a printout would (generation, page range, printer metrics) and shows it in the given preview
// panel or in a preview window of its own.
class TPreviewGenerator : public TBasePreviewGenerator
{
public:
    // Without a panel every preview opens a window.
    explicit TPreviewGenerator(TPreviewPanel* panel = nullptr) : m_panel(panel) {}

    bool BeginJob() override { return true; }
    bool EndJob() override { return true; }
    void AbortJob() override {}
    bool IsPrinting() override { return true; }
    void RenderContainer(const std::shared_ptr<IRendableReportContainer>& container) override;

    int GetStartPage() override { return m_info.StartPage; }
    QString GetExportMethodNames() override { return m_info.ExportMethods; }
    void SetStartPage(int page) override { m_info.StartPage = page; }
    void SetExportMethodNames(const QString& names) override { m_info.ExportMethods = names; }
    // Prints through the registered printout generator when no print routine is set.
    void EnsurePrintCallback() override;
    void ShowReport(const std::shared_ptr<IRendableReportData>& report) override;

    const TPreviewInfo::TPrintCallback& GetPrintCallback() const { return m_info.PrintCallback; }
    void SetPrintCallback(TPreviewInfo::TPrintCallback callback) { m_info.PrintCallback = std::move(callback); }
    TPreviewInfo& Info() { return m_info; }
    // The printout generator's print routine, as a print callback.
    static TPreviewInfo::TPrintCallback PrintoutCallback(const std::shared_ptr<TPrintoutGenerator>& printout);

private:
    void PrepareAndShow(const std::shared_ptr<IRendableReportData>& report);

    TPreviewPanel* m_panel;
    TPreviewInfo m_info;
};
