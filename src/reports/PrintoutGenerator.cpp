#include "reports/PrintoutGenerator.h"

#include "reports/FrameTypes.h"
#include "reports/PdfGenerator.h"
#include "reports/PrinterDevice.h"
#include "reports/RenderOptions.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportGeneratorManager.h"

#include <QPainter>
#include <vector>

namespace {

// The answers of a page end that stop the job without being errors: the application's abort and
// the user's.
constexpr int kApplicationAbort = -2;
constexpr int kUserAbort = -3;
constexpr int kManualFeedTray = -2;
constexpr double kPrintoutMmPerInch = 25.4;

bool IsMultiple(int value, int of)
{
    return of > 0 && value % of == 0;
}

} // namespace

// What a printout asks a report once per run, in this order: the pages first (Generate), then
// the texts and the page count.
struct TPrintoutGenerator::TReportData
{
    QString Title;
    QString Name;
    QString GenerateText;
    int PageCount = 0;
};

// The sheets of one report: the counter of sheet slots and the job's orientation at its start.
struct TPrintoutGenerator::TSheetState
{
    int Counter = 1;
    int Resolution = 300;
    TPrinterOrientation JobOrientation = poPortrait;
    bool KeepOrientation = false;
    QString Title;
    QString Name;
};

TPrintoutGenerator::TPrintoutGenerator() = default;
TPrintoutGenerator::~TPrintoutGenerator() = default;

TReportGeneratorManager& TPrintoutGenerator::Manager()
{
    return GetReportGeneratorManager();
}

TPrinterDevice& TPrintoutGenerator::Device()
{
    return Manager().Device();
}

TRenderOptions& TPrintoutGenerator::Options()
{
    return Manager().RenderOptions();
}

bool TPrintoutGenerator::BeginJob()
{
    m_containersInJob = 0;
    return Device().BeginPrintJob();
}

bool TPrintoutGenerator::EndJob()
{
    const bool ended = Device().EndPrintJob();
    m_canvas.reset();
    m_containersInJob = 0;
    return ended;
}

void TPrintoutGenerator::AbortJob()
{
    Device().AbortPrintJob();
}

bool TPrintoutGenerator::IsPrinting()
{
    return Device().Printing();
}

TPrintoutGenerator::TReportData TPrintoutGenerator::FillReportData(IRendableReportData& report)
{
    TReportData data;
    data.GenerateText = report.Generate();
    data.Title = report.GetDocumentTitle();
    data.Name = report.GetName();
    data.PageCount = report.GetPageCount(data.GenerateText);
    return data;
}

bool TPrintoutGenerator::QueryReport(const TReportData& data, bool jobRunning)
{
    // Page ranges are checked against the report's own page count.
    Options().SetLastPage(data.PageCount);
    return Manager().FireQueryRenderReport(this, data.Title, jobRunning, -1, 0);
}

void TPrintoutGenerator::RenderContainer(const std::shared_ptr<IRendableReportContainer>& container)
{
    if (!container || Options().Copies() == 0 || Device().AbortingPrintJob())
        return;
    const bool jobRunning = m_containersInJob++ > 0;
    if (Options().Collate())
        RenderCollated(*container, jobRunning);
    else
        RenderUncollated(*container, jobRunning);
}

void TPrintoutGenerator::RenderCollated(IRendableReportContainer& container, bool jobRunning)
{
    const int copies = Options().Copies();
    std::vector<TReportData> reports;
    for (int copy = 1; copy <= copies; ++copy) {
        container.ResetIteration();
        std::size_t index = 0;
        while (const std::shared_ptr<IRendableReportData> report = container.GetNextReport()) {
            // A container that grows between copies gets its newcomers generated once too.
            if (copy == 1 || index >= reports.size())
                reports.push_back(FillReportData(*report));
            const TReportData& data = reports[index++];
            if (QueryReport(data, jobRunning))
                PrintReport(*report);
            if (copy == copies)
                report->ReportPrinted(data.GenerateText);
        }
    }
}

void TPrintoutGenerator::RenderUncollated(IRendableReportContainer& container, bool jobRunning)
{
    container.ResetIteration();
    while (const std::shared_ptr<IRendableReportData> report = container.GetNextReport()) {
        const TReportData data = FillReportData(*report);
        if (QueryReport(data, jobRunning)) {
            for (int copy = 0; copy < Options().Copies(); ++copy)
                PrintReport(*report);
        }
        report->ReportPrinted(data.GenerateText);
    }
}

void TPrintoutGenerator::PrintReport(IRendableReportData& report)
{
    Manager().FireBeforeRenderReport(this, &report);
    // Only the range travels with the report; paper, copies and the rest are the job's.
    Options().SetPageRangeText(report.GetPrintoutOptions().PageRange);
    QString key;
    if (!report.SetPageRange(key, Options().GetPageRangeText(), Options().FolderPrint()))
        return;

    TSheetState state;
    state.JobOrientation = Options().Orientation();
    state.KeepOrientation = Options().KeepOrientation();
    if (Options().PagesPerSheet() > 1)
        Options().SetKeepOrientation(true);
    state.Resolution = report.GetResolution();
    state.Title = report.GetDocumentTitle();
    state.Name = report.GetName();
    if (IPrintJobWindow* window = Device().PrintJobDialog())
        window->SetDialogText(QStringLiteral("Printing %1").arg(state.Title));

    try {
        PrintPages(report, key, state);
    } catch (...) {
        EndDeviceDocument();
        throw;
    }
    EndDeviceDocument();
    if (Options().Orientation() != state.JobOrientation)
        Device().SetOrientation(state.JobOrientation);
    if (Options().KeepOrientation() != state.KeepOrientation)
        Options().SetKeepOrientation(state.KeepOrientation);
    Manager().FireAfterRenderReport(this, &report);
}

void TPrintoutGenerator::PrintPages(IRendableReportData& report, const QString& key, TSheetState& state)
{
    int page = 0;
    while (report.GetNextPage(page))
        PrintSlot(report, key, page, state);
}

// One slot of the page sequence: a page, or an empty slot (-1) of the folder order, which takes
// a place on the sheet but draws nothing.
void TPrintoutGenerator::PrintSlot(IRendableReportData& report, const QString& key, int page, TSheetState& state)
{
    const bool real = page != -1;
    const int printPageNo = real ? report.GetPrintPageNo(key, page) : -1;
    const TPaperSize paperSize = real ? report.GetPaperSize(key, page) : psA4;
    const TPrinterOrientation orientation = real ? report.GetPageOrientation(key, page) : poPortrait;
    const TMargins margins = real ? report.GetPageMargins(key, page) : TMargins::Undefined();
    const int numbering = Options().PageNumbering();
    const int shown = numbering == 0 ? printPageNo : numbering == 1 ? page : state.Counter;
    const int perSheet = Options().PagesPerSheet();

    EndSheet(state);
    if (perSheet == 1) {
        if (!Options().KeepOrientation() && orientation != Options().Orientation())
            Device().SetOrientation(orientation);
        else if (Options().KeepOrientation() && state.Counter > 1 && Options().Orientation() != state.JobOrientation)
            Device().SetOrientation(state.JobOrientation);
    }
    if (!Manager().FireQueryRenderSheet(this, state.Title, shown, state.Counter, paperSize, orientation, margins)
        || Device().AbortingPrintJob())
        return;
    if (!Device().Printing()) {
        if (!m_canvas)
            m_canvas = std::make_unique<QPainter>();
        if (!Device().BeginDocument(m_canvas.get(), state.Name))
            return;
        // The sheet is mapped in the printer's pixels of the paper the document starts on.
        Device().ReadDeviceMetrics(false);
    }
    m_canvas->resetTransform();
    if (IsMultiple(state.Counter - 1, perSheet) && Device().StartPage() < 1)
        Device().ReportError(10030);
    if (real && !Device().AbortingPrintJob())
        DrawOnSheet(report, key, page, printPageNo, paperSize, orientation, margins, state.Counter);
    ++state.Counter;
}

// Before the first page of a further sheet: the previous sheet leaves the printer, and with
// manual feed every sheet (or every two-sided sheet) is a document of its own.
void TPrintoutGenerator::EndSheet(const TSheetState& state)
{
    const int perSheet = Options().PagesPerSheet();
    if (state.Counter <= 1 || !Device().Printing() || !IsMultiple(state.Counter - 1, perSheet))
        return;
    EndDevicePage();
    if (Options().GetTray() != kManualFeedTray)
        return;
    const int sheetPages = Options().Duplex() == 0 ? perSheet : 2 * perSheet;
    if (IsMultiple(state.Counter - 1, sheetPages))
        Device().EndDocument();
}

void TPrintoutGenerator::DrawOnSheet(IRendableReportData& report, const QString& key, int page, int printPageNo,
                                     TPaperSize paperSize, TPrinterOrientation orientation, const TMargins& margins,
                                     int sheet)
{
    Manager().FireBeforeRenderPage(this, &report, page);
    TPageGeometry source, target;
    source.Margins = margins;
    Options().ComputePageGeometry(printPageNo, page, sheet, paperSize, orientation, source, target);
    const TMargins area = Options().ShiftedByOffsets(target.Margins);
    Options().SetLastTargetArea(area);
    Options().SetLastPageMargins(margins);

    // The page is drawn in its own units (Resolution per inch) and lands on the printer's pixels
    // scaled to the sheet's place for it.
    const TDeviceMetrics& metrics = Device().Metrics();
    const int resolution = report.GetResolution();
    QPainter& canvas = *m_canvas;
    canvas.save();
    canvas.setBackgroundMode(Qt::TransparentMode);
    canvas.setWindow(0, 0, RoundUnits(source.Width / kPrintoutMmPerInch * resolution),
                     RoundUnits(source.Height / kPrintoutMmPerInch * resolution));
    canvas.setViewport(RoundUnits(metrics.DpiX * area.Left / kPrintoutMmPerInch) - metrics.Offset.x(),
                       RoundUnits(metrics.DpiY * area.Top / kPrintoutMmPerInch) - metrics.Offset.y(),
                       RoundUnits(metrics.PaperPixels.width() * target.ScaleX * source.ScaleX),
                       RoundUnits(metrics.PaperPixels.height() * target.ScaleY * source.ScaleY));
    report.DrawPage(key, page, 100, &canvas);
    canvas.restore();
    Manager().FireAfterRenderPage(this, &report, page);
}

void TPrintoutGenerator::EndDevicePage()
{
    const int answer = Device().EndPage();
    if (answer < 1 && answer != kApplicationAbort && answer != kUserAbort)
        Device().ReportError(answer);
}

void TPrintoutGenerator::EndDeviceDocument()
{
    if (Device().Printing()) {
        EndDevicePage();
        Device().EndDocument();
    }
    m_canvas.reset();
}

void TPrintoutGenerator::PrintFromPreview(const std::shared_ptr<IRendableReportData>& report, const QString&,
                                          int mode, int pageNumber)
{
    TReportGeneratorManager& manager = Manager();
    if (!report || Options().Copies() == 0)
        return;
    // A PDF file that could not be begun or written is said once, with its cause; a job the user
    // chose not to print says nothing.
    QString failure;
    if (!manager.BeginJob(PrintoutRendererClass(), &failure)) {
        if (!failure.isEmpty())
            ShowPdfFailure(failure);
        return;
    }
    // Without a printer the job went into the PDF file the user named: the pages are drawn there,
    // not on a printer that is not there (which left the file with one empty page).
    const TPageRendererRef destination = manager.ActiveRenderer();
    try {
        if (manager.FireQueryRenderReport(this, report->GetDocumentTitle(), false, pageNumber, mode)
            && Options().Copies() > 0) {
            report->SetOptionsPageRange(mode == 1 ? QString::number(pageNumber) : report->GetPageRangeText());
            if (destination.get() == this) {
                for (int copy = 0; copy < Options().Copies(); ++copy)
                    PrintReport(*report);
            } else if (const auto container = std::dynamic_pointer_cast<IRendableReportContainer>(report)) {
                // The report is its own container; copies are sheets of paper, a file holds one.
                destination->RenderContainer(container);
            }
        }
    } catch (...) {
        manager.EndJob();
        throw;
    }
    if (!manager.EndJob(&failure) && !failure.isEmpty())
        ShowPdfFailure(failure);
}
