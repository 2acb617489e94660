/*
 * Turns the reports of a container into pages of one PDF document, either for an export or for a
 * print job. Both entries meet in OpenPdf, RenderToPdf and ClosePdf, and the options object holds
 * the document between those calls. Whichever call finds no document opens one and closes it
 * again, so a document that was already being written stays open for its owner. Reports are
 * generated in turn and their pages pass through the manager's events before they are drawn. The
 * page number is carried across reports, so they follow one another in the same file.
 */
#include "reports/PdfGenerator.h"

#include "group/VnSettings.h"
#include "reports/ExportSupport.h"
#include "reports/FrameTypes.h"
#include "reports/PdfDialogs.h"
#include "reports/RenderOptions.h"
#include "reports/ReportGeneratorManager.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolMessages.h"
#include "platform/Log.h"
#include "platform/SystemErrorText.h"

#include <QPainter>

namespace {

constexpr double kPdfPageMmPerInch = 25.4;
constexpr int kWrongFrame = 1110;
constexpr int kPdfWriteFailed = 1109;

TReportGeneratorManager& PdfManager()
{
    return GetReportGeneratorManager();
}

TRenderOptions& PdfRenderOptions()
{
    // A reference to the manager's own options, so what the rendering code sets here is seen by
    // whoever else reads them through the manager.
    return PdfManager().RenderOptions();
}

// Draws a report as a file wants it: without the device's text alignment and with labels whole,
// since a PDF is read and searched where a printed page is only looked at. Puts both flags back,
// also when rendering raises.
class TFileDrawingFlags
{
public:
    // The old flags are read in the initialisers, before the body overwrites them. The report is
    // held by reference and must outlive this object.
    explicit TFileDrawingFlags(IRendableReportData& report)
        : m_report(report), m_value(report.GetDeviceTextAlign()), m_wholeLabels(report.GetWholeLabels())
    {
        m_report.SetDeviceTextAlign(false);
        m_report.SetWholeLabels(true);
    }
    ~TFileDrawingFlags()
    {
        m_report.SetDeviceTextAlign(m_value);
        m_report.SetWholeLabels(m_wholeLabels);
    }
    TFileDrawingFlags(const TFileDrawingFlags&) = delete;
    TFileDrawingFlags& operator=(const TFileDrawingFlags&) = delete;

private:
    IRendableReportData& m_report;
    bool m_value;
    bool m_wholeLabels;
};

} // namespace

QString GetPdfExportMethodName()
{
    return QStringLiteral("PDF");
}

// --- options ---------------------------------------------------------------------------------

TPdfExportOptions::~TPdfExportOptions()
{
    // Goes through the setter so that a document still being written is aborted before it is
    // destroyed.
    SetDocument(nullptr);
    SetSettings(nullptr);
}

void TPdfExportOptions::SetSettings(std::unique_ptr<TPdfExportSettings> settings)
{
    if (settings.get() != m_settings.get())
        m_settings = std::move(settings);
}

void TPdfExportOptions::SetDocument(std::unique_ptr<TPdfDocument> document)
{
    // The abort has to come before the assignment, which destroys the held document.
    if (m_document && m_document->Printing())
        m_document->Abort();
    m_document = std::move(document);
}

// --- export method ---------------------------------------------------------------------------

TPdfGenerator::TPdfGenerator() : TExportMethod(GetPdfExportMethodName()) {}

QString TPdfGenerator::GetCaption()
{
    return QStringLiteral("Export to PDF-file");
}

QString TPdfGenerator::GetCategory()
{
    return QStringLiteral("Other document formats");
}

bool TPdfGenerator::Writing() const
{
    return m_options->Document() && m_options->Document()->Printing();
}

bool TPdfGenerator::BeginExport(const std::shared_ptr<IExportOptions>& options)
{
    if (!TExportMethod::BeginExport(options))
        return false;
    // Options of another type give null here and are ignored; the generator then goes on with what
    // its own options hold. The document is moved out of the caller's options, while the settings
    // are copied and stay with the caller.
    const auto given = std::dynamic_pointer_cast<TPdfExportOptions>(options);
    if (given && given != m_options) {
        m_options->SetDocument(given->TakeDocument());
        if (given->Settings())
            m_options->SetSettings(TPdfExportSettings::Copy(*given->Settings()));
    }
    // The user is asked for a name only when there are settings without one. With no settings at
    // all, CreateDocument picks the name.
    if (TPdfExportSettings* settings = m_options->Settings(); settings && settings->FileName.isEmpty()) {
        settings->FileName = ExportFileTitle() + QStringLiteral(".pdf");
        if (!ExecuteSavePdfDialog(settings, GetPdfFolder(true), false)) {
            // Undoes the base class's begin and drops the settings, so the next export does not
            // start with those of the cancelled one.
            EndExport();
            return false;
        }
    }
    if (OpenPdf())
        return true;
    ShowError();
    return false;
}

bool TPdfGenerator::EndExport()
{
    // The result is kept from this first call, because ClosePdf ends the base export once more and
    // ignores what that returns.
    const bool ended = TExportMethod::EndExport();
    if (ClosePdf())
        return ended;
    ShowError();
    return false;
}

void TPdfGenerator::ShowError() const
{
    ShowPdfFailure(m_errorText);
}

void ShowPdfFailure(const QString& reason)
{
    ShowMsg(TZOLMessageKind::Error, kPdfWriteFailed, reason);
}

void TPdfGenerator::CancelExport()
{
    // The document stays in the options after the abort; ClosePdf is what takes it out.
    AbortPdf();
}

bool TPdfGenerator::IsExporting()
{
    return Writing() && TExportMethod::IsExporting();
}

void TPdfGenerator::Export(const std::shared_ptr<IRendableReportContainer>& container,
                           const std::shared_ptr<IExportOptions>& options)
{
    if (!container || (m_options->Document() && !Writing()) || container->GetReportCount() == 0)
        return;
    // With a document already being written, the options passed in are not read and the pages are
    // added to that document.
    const bool beganHere = !m_options->Document();
    // A run the user cancelled in the save dialog writes nothing.
    if (beganHere && !BeginExport(options))
        return;
    try {
        RenderToPdf(container);
    } catch (...) {
        // Closes the document this call began before the exception goes on to the caller;
        // otherwise it would stay in the options and the next export would find it there.
        if (beganHere)
            EndExport();
        throw;
    }
    if (beganHere)
        EndExport();
}

std::unique_ptr<QObject> TPdfGenerator::CreateOptionsFrame()
{
    IPdfDialogs* dialogs = GetPdfDialogs();
    return dialogs ? dialogs->CreatePdfExportMethodFrame() : nullptr;
}

bool TPdfGenerator::ApplyOptionsFrame(QObject* frame, QString& errorText)
{
    // A null frame fails the cast as well and is answered like a frame of the wrong type.
    const auto* pdfFrame = dynamic_cast<const IPdfExportMethodFrame*>(frame);
    if (!pdfFrame) {
        ShowMsg(TZOLMessageKind::Error, kWrongFrame, errorText);
        return false;
    }
    auto settings = std::make_unique<TPdfExportSettings>();
    settings->KeyLength = kPdfKeyLengthAes256;
    settings->ViewFile = pdfFrame->ViewPdfFile();
    settings->EMailFile = false;
    settings->RemoveFile = false;
    m_options->SetSettings(std::move(settings));
    return true;
}

// --- the document ----------------------------------------------------------------------------

void TPdfGenerator::CreateDocument()
{
    m_options->SetDocument(std::make_unique<TPdfDocument>());
    TPdfDocument& document = *m_options->Document();
    if (const TPdfExportSettings* settings = m_options->Settings()) {
        ApplyPdfSettings(*settings, document);
        // Frees the object that the local pointer refers to, so the settings must not be read
        // after this.
        m_options->SetSettings(nullptr);
    } else {
        document.AutoLaunch = true;
    }
    if (!document.FileName.isEmpty())
        return;
    // A bare job name would land in whatever folder the program runs in: the temporary folder
    // takes it.
    const QString job = ExportFileTitle();
    // The folder and the job name are joined without a separator, so the folder has to end with
    // one. A job named Sales gives Sales.pdf in that folder.
    document.FileName = job.isEmpty() ? CreateUniqueTempFile(QString(), QStringLiteral("pdf"))
                                      : GetTempFolder() + job + QStringLiteral(".pdf");
}

bool TPdfGenerator::OpenPdf()
{
    TExportMethod::BeginExport(nullptr);
    // For a document already at page index 0 the number becomes 2, and RenderPage calls NewPage
    // for any number above 1.
    if (Writing()) {
        // Begun by the printer driver: the first page of ours starts a new PDF page.
        m_pageNumber = m_options->Document()->CurrentPageIndex() + 2;
        return true;
    }
    m_errorText.clear();
    try {
        CreateDocument();
        m_options->Document()->BeginDoc();
    } catch (const Exception& e) {
        // The name is copied now because ClosePdf, called below, releases the document that holds
        // it.
        const QString fileName = m_options->Document() ? m_options->Document()->FileName : QString();
        m_errorText = vn::FileFailureText(vn::FileAction::Create, fileName, e.Message());
        vn::LogLine(QStringLiteral("TPdfGenerator.OpenPdf: ") + m_errorText);
        ClosePdf();
        return false;
    }
    m_pageNumber = 1;
    return true;
}

bool TPdfGenerator::ClosePdf()
{
    bool written = true;
    // Taken out before it is finished, so the options are empty whatever EndDoc does and the local
    // pointer frees the document.
    std::unique_ptr<TPdfDocument> document = m_options->TakeDocument();
    m_options->SetSettings(nullptr);
    // A document that is no longer printing is only released, without EndDoc.
    if (document && document->Printing()) {
        try {
            document->EndDoc();
        } catch (const Exception& e) {
            m_errorText = e.Message();
            vn::LogLine(QStringLiteral("TPdfGenerator.ClosePdf: ") + m_errorText);
            written = false;
        }
    }
    TExportMethod::EndExport();
    return written;
}

void TPdfGenerator::AbortPdf()
{
    if (Writing())
        m_options->Document()->Abort();
}

// --- rendering -------------------------------------------------------------------------------

void TPdfGenerator::RenderToPdf(const std::shared_ptr<IRendableReportContainer>& container)
{
    if (!container || (m_options->Document() && !Writing()) || container->GetReportCount() == 0)
        return;
    // False when Export has already opened the document, which leaves the closing to Export.
    const bool openedHere = !m_options->Document();
    if (openedHere && !OpenPdf())
        return;
    try {
        container->ResetIteration();
        while (const std::shared_ptr<IRendableReportData> report = container->GetNextReport()) {
            // Tested again for each report, since the document can be aborted or taken away
            // between two of them; the remaining reports are then passed over.
            if (TPdfDocument* document = m_options->Document(); document && document->Printing())
                RenderReport(*report, *document);
        }
    } catch (...) {
        if (openedHere)
            ClosePdf();
        throw;
    }
    if (openedHere)
        ClosePdf();
}

void TPdfGenerator::RenderReport(IRendableReportData& report, TPdfDocument& document)
{
    // The text is kept until the end, where ReportPrinted takes it.
    const QString generateText = report.Generate();
    PdfRenderOptions().SetLastPage(report.GetPageCount(report.GetName()));
    PdfManager().FireBeforeRenderReport(this, &report);
    PdfRenderOptions().SetPrintoutOptions(report.GetPrintoutOptions());
    {
        // The block bounds the life of the flags: the after-render event still sees the file's
        // values, while ReportPrinted runs with the report's own values restored.
        TFileDrawingFlags textAlign(report);
        if (PdfManager().FireQueryRenderReport(this, report.GetDocumentTitle(), true, -1, 0)) {
            QString key;
            if (report.SetPageRange(key, PdfRenderOptions().GetPageRangeText(), PdfRenderOptions().FolderPrint())) {
                int page = 0;
                while (report.GetNextPage(page))
                    RenderPage(report, key, page, document);
            }
        }
        PdfManager().FireAfterRenderReport(this, &report);
    }
    report.ReportPrinted(generateText);
}

// One page of the sequence on a PDF page of its paper and orientation; an inserted blank page
// (-1) takes a PDF page but draws nothing.
void TPdfGenerator::RenderPage(IRendableReportData& report, const QString& key, int page, TPdfDocument& document)
{
    const bool blank = page == -1;
    const TPaperSize paper = blank ? PdfRenderOptions().PaperSize() : report.GetPaperSize(key, page);
    const TPrinterOrientation orientation = blank ? PdfRenderOptions().Orientation() : report.GetPageOrientation(key, page);
    TMargins margins = blank ? PdfRenderOptions().MarginsOdd() : report.GetPageMargins(key, page);
    const int shown = blank ? -1 : report.GetPrintPageNo(key, page);
    // A refused sheet returns before NewPage and before the count goes up, so it leaves neither an
    // empty page nor a gap in the numbers.
    if (!PdfManager().FireQueryRenderSheet(this, report.GetDocumentTitle(), shown, m_pageNumber, paper, orientation,
                                        margins))
        return;
    // Page 1 uses the page the document began with. Size and orientation are set after NewPage so
    // that they apply to the new page.
    if (m_pageNumber > 1)
        document.NewPage();
    document.SetPageSize(paper);
    document.SetPageOrientation(orientation);
    PdfManager().FireBeforeRenderPage(this, &report, page);

    double width = PaperWidthMM(paper);
    double height = PaperHeightMM(paper);
    // Paper sizes are given upright: A4 in landscape turns 210 by 297 mm into 297 by 210.
    if (orientation == poLandscape)
        std::swap(width, height);
    PdfRenderOptions().FillUndefinedMargins(margins, true);
    const TMargins shifted = PdfRenderOptions().ShiftedByOffsets(margins);
    PdfRenderOptions().SetLastTargetArea(shifted);
    PdfRenderOptions().SetLastPageMargins(margins);
    if (!blank) {
        const int r = report.GetResolution();
        const int p = document.Resolution;
        QPainter& canvas = document.Canvas();
        // Window, viewport and background mode are put back after the page, so they do not carry
        // over to the next one.
        canvas.save();
        canvas.setBackgroundMode(Qt::TransparentMode);
        // The window is the whole paper in the report's units: 210 mm at 600 per inch is about
        // 4961.
        canvas.setWindow(0, 0, RoundUnits(r * width / kPdfPageMmPerInch), RoundUnits(r * height / kPdfPageMmPerInch));
        // The viewport has the size of the whole paper too, in the document's dots, so margins
        // move the drawing without shrinking it. At 1200 dots per inch a report of 600 is scaled
        // by 2, and a left margin of 10 mm shifts it by about 472 dots.
        canvas.setViewport(RoundUnits(p * shifted.Left / kPdfPageMmPerInch), RoundUnits(p * shifted.Top / kPdfPageMmPerInch),
                           RoundUnits(p * width / kPdfPageMmPerInch), RoundUnits(p * height / kPdfPageMmPerInch));
        report.DrawPage(key, page, 100, &canvas);
        canvas.restore();
        PdfManager().FireAfterRenderPage(this, &report, page);
    }
    // Blank pages count as well, so the page after one starts a new PDF page.
    ++m_pageNumber;
}
