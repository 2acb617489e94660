#pragma once

#include "reports/ReportTypes.h"

#include <QString>
#include <memory>

class QPainter;
class TPrinterDevice;
class TRenderOptions;
class TReportGeneratorManager;

// The page renderer that puts reports on paper: it walks the reports of a container with copies
// and collation, asks each report for the pages of its page sequence and maps every page onto a
// sheet of the selected printer (two pages a sheet, manual feed, orientation changes). It is also
// the print routine of the preview.
class TPrintoutGenerator : public IPageRenderer
{
public:
    TPrintoutGenerator();
    ~TPrintoutGenerator() override;

    bool BeginJob() override;
    bool EndJob() override;
    void AbortJob() override;
    bool IsPrinting() override;
    void RenderContainer(const std::shared_ptr<IRendableReportContainer>& container) override;
    bool IsPreviewRenderer() override { return false; }
    bool IsExportRenderer() override { return false; }

    // Prints one report once, through its page sequence.
    void PrintReport(IRendableReportData& report);
    // The preview's print routine: mode 0 the report's whole page range, mode 1 the page
    // pageNumber, each Copies times in a job of its own; where the job went into a PDF file
    // instead (no printer), once into that file. The key is not used.
    void PrintFromPreview(const std::shared_ptr<IRendableReportData>& report, const QString& sequenceKey, int mode,
                          int pageNumber);

    // Each report becomes a spooler document of its own; the application turns it on.
    bool OneDocumentPerReport() const { return m_oneDocumentPerReport; }
    void SetOneDocumentPerReport(bool value) { m_oneDocumentPerReport = value; }

private:
    struct TReportData;
    struct TSheetState;

    static TReportGeneratorManager& Manager();
    static TPrinterDevice& Device();
    static TRenderOptions& Options();
    static TReportData FillReportData(IRendableReportData& report);
    bool QueryReport(const TReportData& data, bool jobRunning);
    void RenderCollated(IRendableReportContainer& container, bool jobRunning);
    void RenderUncollated(IRendableReportContainer& container, bool jobRunning);
    void PrintPages(IRendableReportData& report, const QString& key, TSheetState& state);
    void PrintSlot(IRendableReportData& report, const QString& key, int page, TSheetState& state);
    void EndSheet(const TSheetState& state);
    void DrawOnSheet(IRendableReportData& report, const QString& key, int page, int printPageNo,
                     TPaperSize paperSize, TPrinterOrientation orientation, const TMargins& margins, int sheet);
    void EndDeviceDocument();
    void EndDevicePage();

    std::unique_ptr<QPainter> m_canvas;
    // Containers rendered in the running job, so a report knows whether the job ran before it.
    int m_containersInJob = 0;
    bool m_oneDocumentPerReport = false;
};
