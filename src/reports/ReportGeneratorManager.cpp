/*
 * Runs print, preview and export work for report containers, choosing the renderer or export
 * method from registries filled beforehand. A print job or export run goes through begin, any
 * number of containers, and end; the active renderer or method marks it as open and refuses a
 * second one of its kind. RenderContainer and ExportContainer open and close a run themselves when
 * none is open, and otherwise join the open one. The print options are saved at the start and can
 * be put back at the end. Print and Preview are the outer entry points, where exceptions are
 * logged and answered as false.
 */
#include "reports/ReportGeneratorManager.h"

#include "reports/BasePreviewGenerator.h"
#include "reports/ExportSupport.h"
#include "reports/PrintDestination.h"
#include "reports/PdfExportSettings.h"
#include "reports/PdfGenerator.h"
#include "reports/PrinterDevice.h"
#include "reports/PrinterSettings.h"
#include "reports/RenderOptions.h"
#include "reports/ReportCommon.h"
#include "platform/Log.h"


namespace {

std::unique_ptr<TReportGeneratorManager> g_manager;

// The printout is defined by exclusion: a renderer that is neither a preview nor an export
// renderer counts as one.
bool IsPrintoutRenderer(IPageRenderer& renderer)
{
    return !renderer.IsPreviewRenderer() && !renderer.IsExportRenderer();
}

// Runs `end` when leaving the scope, also by an exception, when `active` is set.
template <class End>
class TEndGuard
{
public:
    TEndGuard(bool active, End end) : m_active(active), m_end(std::move(end)) {}
    ~TEndGuard()
    {
        if (m_active)
            m_end();
    }
    // A copy would run the end action a second time, closing a job twice.
    TEndGuard(const TEndGuard&) = delete;
    TEndGuard& operator=(const TEndGuard&) = delete;

private:
    bool m_active;
    End m_end;
};

} // namespace

TRendererClass PrintoutRendererClass()
{
    return TRendererClass(&IsPrintoutRenderer);
}

TRendererClass PreviewRendererClass()
{
    return TRendererClass::Of<TBasePreviewGenerator>();
}

// The options come first because the device is constructed with a reference to them.
TReportGeneratorManager::TReportGeneratorManager()
    : m_renderOptions(std::make_unique<TRenderOptions>()),
      m_device(std::make_unique<TPrinterDevice>(*m_renderOptions, this)),
      m_offsets(std::make_unique<TOffsetList>())
{
}

TReportGeneratorManager::~TReportGeneratorManager() = default;

// --- registries ------------------------------------------------------------------------------

int TReportGeneratorManager::RegisterRenderer(const TPageRendererRef& renderer)
{
    // Duplicates are not filtered. FindRenderer answers the first match, so among several
    // renderers of a matching class the one registered earliest wins.
    m_renderers.push_back(renderer);
    return int(m_renderers.size()) - 1;
}

TPageRendererRef TReportGeneratorManager::FindRenderer(TRendererClass rendererClass) const
{
    // An empty class means the printout, which is what Print passes on when its caller names no
    // renderer.
    if (rendererClass.IsEmpty())
        rendererClass = PrintoutRendererClass();
    for (const TPageRendererRef& renderer : m_renderers) {
        if (rendererClass.Matches(renderer.get()))
            return renderer;
    }
    return nullptr;
}

void TReportGeneratorManager::RegisterExportMethod(const TExportFilterRef& method)
{
    m_exportMethods.push_back(method);
}

TExportFilterRef TReportGeneratorManager::GetExportMethod(int index) const
{
    if (index < 0 || index >= int(m_exportMethods.size()))
        return nullptr;
    return m_exportMethods[std::size_t(index)];
}

TExportFilterRef TReportGeneratorManager::FindExportMethod(const QString& name) const
{
    // An empty name means the method of the open run, or nullptr when no run is open. BeginExport
    // looks up its method while none is active, so an empty name makes it fail.
    if (name.isEmpty())
        return m_activeExport;
    for (const TExportFilterRef& method : m_exportMethods) {
        if (method->GetName() == name)
            return method;
    }
    return nullptr;
}

// --- render job ------------------------------------------------------------------------------

namespace {

// Why the renderer's job failed, as a file output keeps it; empty for a renderer that says so
// itself.
QString JobFailure(const TPageRendererRef& renderer)
{
    const auto* generator = dynamic_cast<const TPdfGenerator*>(renderer.get());
    return generator ? generator->ErrorText() : QString();
}

} // namespace

// Opens a job in a fixed order: find the renderer, settle the destination of a printout, save the
// options, then start the renderer between the two hooks. The failure text is filled only when the
// renderer itself refuses. It stays empty when a job is already open, no renderer matches or the
// printout has no destination.
bool TReportGeneratorManager::BeginJob(TRendererClass rendererClass, QString* failure)
{
    if (failure)
        failure->clear();
    if (m_activeRenderer)
        return false;
    // Reset only after the test for an open job, so a refused second BeginJob leaves the abort
    // state of the running job as it is.
    m_jobAborted = false;
    m_activeRenderer = FindRenderer(rendererClass);
    if (!m_activeRenderer)
        return false;
    if (PrintoutRendererClass().Matches(m_activeRenderer.get())) {
        // From here on the job may belong to the PDF renderer instead of the one asked for. A null
        // answer leaves no active renderer, so the next BeginJob is not blocked.
        m_activeRenderer = PrintoutDestination();
        if (!m_activeRenderer)
            return false;
    }
    // Saved before the first hook, so that option changes made by OnBeforeBeginJob are undone as
    // well when the options are restored at the end of the job.
    m_savedOptions = m_renderOptions->GetPrintoutOptions();
    Fire(OnBeforeBeginJob);
    // The renderer may end or abort the job re-entrantly; keep it alive for the answer.
    const TPageRendererRef renderer = m_activeRenderer;
    const bool begun = renderer->BeginJob();
    Fire(OnAfterBeginJob);
    if (!begun) {
        // A job the renderer refused (no printer, say) never ran: the abort it reported on the
        // way must not hold back the next job or preview.
        m_activeRenderer.reset();
        m_jobAborted = false;
        if (failure)
            *failure = JobFailure(renderer);
    }
    return begun;
}

// Answers the active renderer for the printer, the registered PDF renderer for a file, or nullptr
// when the printout goes nowhere. BeginJob must have set the active renderer before the call.
TPageRendererRef TReportGeneratorManager::PrintoutDestination()
{
    const TRendererClass pdfClass = TRendererClass::Of<TPdfGenerator>();
    const TPageRendererRef pdfRenderer = FindRenderer(pdfClass);
    // The cast of a null pointer gives null, so one test covers both an unregistered PDF renderer
    // and one of another type.
    auto* generator = dynamic_cast<TPdfGenerator*>(pdfRenderer.get());
    // Without a PDF output the printout stays the printer's, which says what it lacks.
    if (!generator)
        return m_activeRenderer;
    std::unique_ptr<TPdfExportSettings> settings;
    switch (ChoosePrintDestination(ExportFileTitle(), settings)) {
    case TPrintDestination::Printer:
        return m_activeRenderer;
    case TPrintDestination::PdfFile:
        // Ownership of the chosen settings passes to the generator here, before BeginJob starts
        // it.
        generator->Options().SetSettings(std::move(settings));
        return pdfRenderer;
    case TPrintDestination::Nowhere:
        break;
    }
    return nullptr;
}

// Closes the open job. The active renderer stays set until both hooks have run and the options are
// back, so a BeginJob called from a hook is refused rather than nested. False means that no job
// was open or that the renderer reported failure; the failure text is filled only in the second
// case.
bool TReportGeneratorManager::EndJob(QString* failure)
{
    if (failure)
        failure->clear();
    if (!m_activeRenderer)
        return false;
    // The local reference keeps the renderer alive through the hooks and for JobFailure after the
    // member is reset.
    const TPageRendererRef renderer = m_activeRenderer;
    Fire(OnBeforeEndJob);
    const bool ended = renderer->EndJob();
    Fire(OnAfterEndJob);
    // Runs after OnAfterEndJob, so that hook still sees the options the job ended with.
    if (m_restoreOptions)
        RestoreSavedOptions(PrintoutRendererClass().Matches(renderer.get()));
    m_activeRenderer.reset();
    m_jobAborted = false;
    ClearJobTitle();
    if (!ended && failure)
        *failure = JobFailure(renderer);
    return ended;
}

// Puts back the options of the job's start: the page range and everything else a report set
// during the job. The printer's device mode follows only where the paper, orientation, duplex or
// tray changed, and only for the printout.
void TReportGeneratorManager::RestoreSavedOptions(bool touchDevice)
{
    // Compared before the restore: the device works on the same render options, and once the saved
    // values are back a change would no longer show.
    const bool differ = m_device->OptionsDiffer(m_savedOptions);
    m_renderOptions->SetPrintoutOptions(m_savedOptions);
    if (differ && touchDevice) {
        // The call needs places for margin corrections; the restore does not use them.
        TMargins corrected, correctedEven;
        m_device->WriteOptionsToDeviceMode(QString(), corrected, correctedEven);
    }
}

// Aborting does not close the job. The renderer stays active with the flag set, RenderContainer
// refuses further containers, and EndJob is still needed to clear both. For an export renderer the
// abort goes to the open export run instead.
void TReportGeneratorManager::AbortJob()
{
    if (!m_activeRenderer)
        return;
    m_jobAborted = true;
    if (m_activeRenderer->IsExportRenderer())
        AbortExport();
    else
        m_activeRenderer->AbortJob();
    m_jobTitle.clear();
}

// Renders one container, in its own job when none is open. After an explicit BeginJob, two calls
// put two containers into one job and the caller ends it; without it, the same two calls make two
// jobs. The container must not be null; Print checks this before calling.
bool TReportGeneratorManager::RenderContainer(const TReportContainerRef& container, TRendererClass rendererClass)
{
    const bool began = !m_activeRenderer;
    if (began) {
        // The title is set before BeginJob, so the hooks and the renderer can already read it
        // while the job starts.
        TitleJob(*container);
        if (!BeginJob(rendererClass))
            return false;
    } else if (m_jobAborted) {
        return false;
    }
    const TPageRendererRef renderer = m_activeRenderer;
    // Armed only when this call opened the job, and created only after BeginJob succeeded. A hook
    // or renderer that throws therefore still leaves the job ended.
    TEndGuard guard(began, [this] { EndJob(); });
    if (OnBeforeRenderContainer)
        OnBeforeRenderContainer(renderer.get(), container.get());
    renderer->RenderContainer(container);
    if (OnAfterRenderContainer)
        OnAfterRenderContainer(renderer.get(), container.get());
    return true;
}

// --- export run ------------------------------------------------------------------------------

bool TReportGeneratorManager::BeginExport(const QString& name, const std::shared_ptr<IExportOptions>& options)
{
    if (m_activeExport)
        return false;
    m_exportAborted = false;
    m_activeExport = FindExportMethod(name);
    if (!m_activeExport)
        return false;
    // Kept for Print, which hands them on with each container it exports during this run.
    m_exportOptions = options;
    bool begun = false;
    // An exception from a hook or from the method counts as a refused start: it is logged, and the
    // caller sees false.
    try {
        m_savedOptions = m_renderOptions->GetPrintoutOptions();
        if (OnBeforeBeginExport)
            OnBeforeBeginExport(name, options);
        begun = m_activeExport->BeginExport(options);
        if (OnAfterBeginExport)
            OnAfterBeginExport(name, options);
    } catch (...) {
        vn::LogCaughtError(QStringLiteral("TReportGeneratorManager.BeginExport"));
        begun = false;
    }
    // Without the reset a refused start would look like an open run and block the next
    // BeginExport.
    if (!begun)
        m_activeExport.reset();
    return begun;
}

// Follows the order of EndJob, with the method active until the hooks are done, but puts back only
// the render options and leaves the printer's device mode alone.
bool TReportGeneratorManager::EndExport()
{
    if (!m_activeExport)
        return false;
    const TExportFilterRef method = m_activeExport;
    Fire(OnBeforeEndExport);
    const bool ended = method->EndExport();
    Fire(OnAfterEndExport);
    if (m_restoreOptions)
        m_renderOptions->SetPrintoutOptions(m_savedOptions);
    m_activeExport.reset();
    m_exportAborted = false;
    ClearJobTitle();
    m_exportOptions.reset();
    return ended;
}

void TReportGeneratorManager::AbortExport()
{
    if (!m_activeExport)
        return;
    // The flag makes ExportContainer refuse more containers until EndExport clears it; the run
    // itself stays open.
    m_exportAborted = true;
    m_activeExport->CancelExport();
    m_jobTitle.clear();
}

bool TReportGeneratorManager::ExportContainer(const TReportContainerRef& container,
                                              const std::shared_ptr<IExportOptions>& options, const QString& name)
{
    // FindExportMethod would take an empty name as the open run's method, so it is refused here
    // first.
    if (name.isEmpty())
        return false;
    const TExportFilterRef method = FindExportMethod(name);
    bool proceed = method && !m_exportAborted;
    // With no run open, this call begins one and the guard ends it. With a run open, the container
    // is exported and the run stays open for the next. After an abort, proceed is already false
    // and nothing is begun.
    const bool began = proceed && !m_activeExport;
    if (began) {
        TitleJob(*container);
        proceed = BeginExport(name, options);
    }
    // Leaving before the guard exists keeps EndExport from running for an export that did not
    // start.
    if (!proceed)
        return false;
    TEndGuard guard(began, [this] { EndExport(); });
    if (OnBeforeExportContainer)
        OnBeforeExportContainer(method.get(), container.get());
    method->Export(container, options);
    if (OnAfterExportContainer)
        OnAfterExportContainer(method.get(), container.get());
    return true;
}

// --- entry points ----------------------------------------------------------------------------

bool TReportGeneratorManager::Print(const TReportContainerRef& container, TRendererClass rendererClass)
{
    try {
        if (!container)
            return false;
        // An open export run takes precedence: the container goes to its method with the run's
        // options, and the renderer class is ignored.
        if (IsExporting())
            return ExportContainer(container, m_exportOptions, m_activeExport->GetName());
        return RenderContainer(container, rendererClass);
    } catch (...) {
        vn::LogCaughtError(QStringLiteral("TReportGeneratorManager.Print"));
    }
    return false;
}

bool TReportGeneratorManager::Preview(const TReportContainerRef& container, int startPage, TRendererClass previewClass)
{
    try {
        return container && PreviewContainer(container, startPage, previewClass);
    } catch (...) {
        vn::LogCaughtError(QStringLiteral("TReportGeneratorManager.Preview"));
        return false;
    }
}

// A preview opens no job: it saves no options, sets no title and leaves the active renderer alone,
// so it can also run while a print job is open.
bool TReportGeneratorManager::PreviewContainer(const TReportContainerRef& container, int startPage,
                                               TRendererClass previewClass)
{
    const TPageRendererRef renderer = FindRenderer(previewClass.IsEmpty() ? PreviewRendererClass() : previewClass);
    // Only a job still open in its aborted state holds previews back.
    if (!renderer || !renderer->IsPreviewRenderer() || (m_activeRenderer && m_jobAborted))
        return false;
    try {
        auto* preview = dynamic_cast<TBasePreviewGenerator*>(renderer.get());
        if (!preview)
            return false;
        // The print callback and the start page are handed over before RenderContainer, which then
        // starts with both in place.
        preview->EnsurePrintCallback();
        preview->SetStartPage(startPage);
        if (OnBeforeRenderContainer)
            OnBeforeRenderContainer(renderer.get(), container.get());
        renderer->RenderContainer(container);
        if (OnAfterRenderContainer)
            OnAfterRenderContainer(renderer.get(), container.get());
        return true;
    } catch (...) {
        vn::LogCaughtError(QStringLiteral("TReportGeneratorManager.PreviewContainer"));
    }
    return false;
}

// --- texts -----------------------------------------------------------------------------------

void TReportGeneratorManager::DetermineJobTitle(IRendableReportContainer& container)
{
    // A report's own title is used only for a container with exactly one report; several reports
    // in one job share the default title. A missing report gives an empty title.
    if (container.GetReportCount() == 1 && m_perReportTitle) {
        container.ResetIteration();
        const std::shared_ptr<IRendableReportData> report = container.GetNextReport();
        m_jobTitle = report ? report->GetDocumentTitle() : QString();
    } else {
        m_jobTitle = m_defaultTitle;
    }
}

void TReportGeneratorManager::TitleJob(IRendableReportContainer& container)
{
    DetermineJobTitle(container);
    // A report title equal to the default counts as not in use.
    m_reportTitleInUse = m_jobTitle != m_defaultTitle;
}

void TReportGeneratorManager::ClearJobTitle()
{
    m_reportTitleInUse = false;
    m_jobTitle.clear();
}

QString TReportGeneratorManager::GetJobFileName() const
{
    QString name = GetJobTitle();
    // Quotes, slashes and colons become underscores: "Sales 3/4: 'A'" turns into "Sales 3_4_ _A_".
    for (const QChar c : {u'\'', u'\\', u'/', u':'})
        name.replace(c, u'_');
    return name;
}

QString TReportGeneratorManager::GetPrinterDeviceName()
{
    TPrinterDeviceData data;
    return m_device->GetPrinterData(data) ? data.Device : QString();
}

QString TReportGeneratorManager::GetPrinterPortName()
{
    TPrinterDeviceData data;
    return m_device->GetPrinterData(data) ? data.Port : QString();
}

// Refreshes the printers before reading the names. One missing part is shown as a question mark,
// as in "Laser on ?", while two missing parts give an empty text.
QString TReportGeneratorManager::GetPrinterDescription()
{
    m_device->RefreshPrinters();
    QString device = GetPrinterDeviceName();
    QString port = GetPrinterPortName();
    if (device.isEmpty())
        device = QStringLiteral("?");
    if (port.isEmpty())
        port = QStringLiteral("?");
    if (device == u'?' && port == u'?')
        return {};
    // Passing both texts in one call fills the places in a single pass, so a "%2" inside a device
    // name is not replaced by the port.
    return QStringLiteral("%1 on %2").arg(device, port);
}

// --- hooks -----------------------------------------------------------------------------------

bool TReportGeneratorManager::FireInitDefaultFonts(TFontList& fonts, const QString& className)
{
    return Fire(OnInitDefaultFonts, fonts, className, QStringLiteral("InitDefaultFonts"));
}

bool TReportGeneratorManager::FireBeforeRenderReport(IPageRenderer* renderer, IRendableReportData* report)
{
    return Fire(OnBeforeRenderReport, renderer, report);
}

bool TReportGeneratorManager::FireAfterRenderReport(IPageRenderer* renderer, IRendableReportData* report)
{
    return Fire(OnAfterRenderReport, renderer, report);
}

bool TReportGeneratorManager::FireBeforeRenderPage(IPageRenderer* renderer, IRendableReportData* report, int page)
{
    return Fire(OnBeforeRenderPage, renderer, report, page);
}

bool TReportGeneratorManager::FireAfterRenderPage(IPageRenderer* renderer, IRendableReportData* report, int page)
{
    return Fire(OnAfterRenderPage, renderer, report, page);
}

bool TReportGeneratorManager::FireQueryRenderReport(IPageRenderer* renderer, const QString& title, bool jobRunning,
                                                    int page, int printMode)
{
    // Without a hook the answer is true, so rendering is held back only by a hook that answers
    // false. FireQueryRenderSheet follows the same rule.
    return !OnQueryRenderReport || OnQueryRenderReport(renderer, title, jobRunning, page, printMode);
}

bool TReportGeneratorManager::FireQueryRenderSheet(IPageRenderer* renderer, const QString& title, int shownPage,
                                                   int sheetCounter, TPaperSize paperSize,
                                                   TPrinterOrientation orientation, const TMargins& margins)
{
    return !OnQueryRenderSheet
           || OnQueryRenderSheet(renderer, title, shownPage, sheetCounter, paperSize, orientation, margins);
}

TReportGeneratorManager& GetReportGeneratorManager()
{
    // Created on first use. After FreeReportGeneratorManager the next call makes a new manager, so
    // renderers, export methods and hooks have to be set up again.
    if (!g_manager)
        g_manager = std::make_unique<TReportGeneratorManager>();
    return *g_manager;
}

void FreeReportGeneratorManager()
{
    // References obtained earlier from GetReportGeneratorManager are invalid after this.
    g_manager.reset();
}
