#pragma once

#include "reports/ReportTypes.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TFontList;
class TOffsetList;
class TPrinterDevice;
class TRenderOptions;

// A class of page renderers, in place of the class references renderers are looked up by: it
// answers whether a renderer object is of that class or derives from it. An empty class stands
// for the manager's default (the printout generator, or the preview generator for previews).
class TRendererClass
{
public:
    using TMatch = bool (*)(IPageRenderer&);

    TRendererClass() = default;
    explicit TRendererClass(TMatch match) : m_match(match) {}
    template <class T>
    static TRendererClass Of()
    {
        return TRendererClass([](IPageRenderer& renderer) { return dynamic_cast<T*>(&renderer) != nullptr; });
    }

    bool IsEmpty() const { return m_match == nullptr; }
    bool Matches(IPageRenderer* renderer) const { return m_match && renderer && m_match(*renderer); }

private:
    TMatch m_match = nullptr;
};

// The renderer that puts reports on paper: the one that neither shows a preview nor exports.
TRendererClass PrintoutRendererClass();
// Every preview renderer (the preview generator's base class).
TRendererClass PreviewRendererClass();

using TPageRendererRef = std::shared_ptr<IPageRenderer>;
using TExportFilterRef = std::shared_ptr<IExportFilter>;
using TReportContainerRef = std::shared_ptr<IRendableReportContainer>;

// The one coordinator of every printout, preview and export: it owns the render options, the
// printer device and the printer offsets, holds the printer settings, keeps the registries of page
// renderers and export methods, and runs one render job and one export run at a time around any
// number of report containers.
class TReportGeneratorManager
{
public:
    TReportGeneratorManager();
    ~TReportGeneratorManager();
    TReportGeneratorManager(const TReportGeneratorManager&) = delete;
    TReportGeneratorManager& operator=(const TReportGeneratorManager&) = delete;

    TRenderOptions& RenderOptions() { return *m_renderOptions; }
    TPrinterDevice& Device() { return *m_device; }
    TOffsetList& Offsets() { return *m_offsets; }

    // Registries: registration order is search order (renderers) and the order shown to the user
    // (export methods).
    int RegisterRenderer(const TPageRendererRef& renderer);
    int GetRendererCount() const { return int(m_renderers.size()); }
    // The first renderer of that class; an empty class means the printout generator.
    TPageRendererRef FindRenderer(TRendererClass rendererClass) const;
    void RegisterExportMethod(const TExportFilterRef& method);
    int GetExportMethodCount() const { return int(m_exportMethods.size()); }
    TExportFilterRef GetExportMethod(int index) const;
    // An empty name answers the active method; otherwise the first whose name equals it exactly,
    // letter case included.
    TExportFilterRef FindExportMethod(const QString& name) const;
    TExportFilterRef GetActiveExportMethod() const { return m_activeExport; }

    // Render job. A printout begun on a machine with no printer goes into a PDF file the user
    // names in the save dialog (refused when the dialog is cancelled). Where the job's file could
    // not be begun or written, failure (when given) gets the reason, naming the file; it stays
    // empty where nothing failed or the user chose not to print, and for the printer, which says
    // itself what it lacks.
    bool BeginJob(TRendererClass rendererClass = {}, QString* failure = nullptr);
    bool EndJob(QString* failure = nullptr);
    void AbortJob();
    // Ends a job it began itself, also when the renderer raises (the error then passes on).
    bool RenderContainer(const TReportContainerRef& container, TRendererClass rendererClass = {});
    bool IsJobActive() const { return m_activeRenderer && !m_jobAborted; }
    bool IsPrinting() const { return IsJobActive() && m_activeRenderer->IsPrinting(); }
    bool HasReportJobTitle() const { return IsJobActive() && m_reportTitleInUse; }
    bool ActiveRendererIs(TRendererClass rendererClass) const { return rendererClass.Matches(m_activeRenderer.get()); }
    bool JobAborted() const { return m_jobAborted; }
    TPageRendererRef ActiveRenderer() const { return m_activeRenderer; }

    // Export run.
    bool BeginExport(const QString& name, const std::shared_ptr<IExportOptions>& options);
    bool EndExport();
    void AbortExport();
    bool ExportContainer(const TReportContainerRef& container, const std::shared_ptr<IExportOptions>& options,
                         const QString& name);
    bool IsExporting() const { return m_activeExport && !m_exportAborted; }

    // Entry points: they never raise; any error answers false. While an export run is open, a
    // print request becomes an export with the run's method and options. A missing container
    // answers false.
    bool Print(const TReportContainerRef& container, TRendererClass rendererClass = {});
    bool Preview(const TReportContainerRef& container, int startPage, TRendererClass previewClass = {});
    bool PreviewContainer(const TReportContainerRef& container, int startPage, TRendererClass previewClass = {});

    // Texts.
    void DetermineJobTitle(IRendableReportContainer& container);
    QString GetJobTitle() const { return m_jobTitle.isEmpty() ? m_defaultTitle : m_jobTitle; }
    // The job title with every "'", "\", "/" and ":" turned into "_".
    QString GetJobFileName() const;
    QString GetPrinterDeviceName();
    QString GetPrinterPortName();
    // "%s on %s" (device, port), a missing one shown as "?"; empty when both are missing.
    QString GetPrinterDescription();

    // Printer settings: none until the application stores them; replaced by a later store.
    std::shared_ptr<IPrinterSettings> GetPrinterSettings() const { return m_printerSettings; }
    void SetPrinterSettings(std::shared_ptr<IPrinterSettings> settings) { m_printerSettings = std::move(settings); }

    bool RestoreOptions() const { return m_restoreOptions; }
    void SetRestoreOptions(bool value) { m_restoreOptions = value; }
    bool PerReportTitle() const { return m_perReportTitle; }
    void SetPerReportTitle(bool value) { m_perReportTitle = value; }
    const QString& DefaultTitle() const { return m_defaultTitle; }
    void SetDefaultTitle(const QString& title) { m_defaultTitle = title; }
    const TPrintoutOptions& SavedOptions() const { return m_savedOptions; }

    // Hooks: extension points, all empty at creation. The firing routines answer whether a
    // handler was installed; the two queries answer the handler's answer, or true without one.
    using TNotify = std::function<void()>;
    using TExportNotify = std::function<void(const QString& name, const std::shared_ptr<IExportOptions>& options)>;
    using TRendererNotify = std::function<void(IPageRenderer* renderer, IRendableReportContainer* container)>;
    using TMethodNotify = std::function<void(IExportFilter* method, IRendableReportContainer* container)>;
    using TReportNotify = std::function<void(IPageRenderer* renderer, IRendableReportData* report)>;
    using TPageNotify = std::function<void(IPageRenderer* renderer, IRendableReportData* report, int page)>;
    using TFontsNotify = std::function<void(TFontList& fonts, const QString& className, const QString& what)>;
    using TQueryReport = std::function<bool(IPageRenderer* renderer, const QString& title, bool jobRunning,
                                            int page, int printMode)>;
    using TQuerySheet = std::function<bool(IPageRenderer* renderer, const QString& title, int shownPage,
                                           int sheetCounter, TPaperSize paperSize, TPrinterOrientation orientation,
                                           const TMargins& margins)>;

    TFontsNotify OnInitDefaultFonts;
    TNotify OnBeforeBeginJob, OnAfterBeginJob, OnBeforeEndJob, OnAfterEndJob;
    TExportNotify OnBeforeBeginExport, OnAfterBeginExport;
    TNotify OnBeforeEndExport, OnAfterEndExport;
    TRendererNotify OnBeforeRenderContainer, OnAfterRenderContainer;
    TMethodNotify OnBeforeExportContainer, OnAfterExportContainer;
    TReportNotify OnBeforeRenderReport, OnAfterRenderReport;
    TPageNotify OnBeforeRenderPage, OnAfterRenderPage;
    TQueryReport OnQueryRenderReport;
    TQuerySheet OnQueryRenderSheet;

    bool FireInitDefaultFonts(TFontList& fonts, const QString& className);
    bool FireBeforeRenderReport(IPageRenderer* renderer, IRendableReportData* report);
    bool FireAfterRenderReport(IPageRenderer* renderer, IRendableReportData* report);
    bool FireBeforeRenderPage(IPageRenderer* renderer, IRendableReportData* report, int page);
    bool FireAfterRenderPage(IPageRenderer* renderer, IRendableReportData* report, int page);
    bool FireQueryRenderReport(IPageRenderer* renderer, const QString& title, bool jobRunning, int page,
                               int printMode);
    bool FireQueryRenderSheet(IPageRenderer* renderer, const QString& title, int shownPage, int sheetCounter,
                              TPaperSize paperSize, TPrinterOrientation orientation, const TMargins& margins);

private:
    // The renderer a printout begun now goes to: the printout, the PDF output with its file chosen
    // where no printer is installed, or nullptr when the user cancelled the save dialog.
    TPageRendererRef PrintoutDestination();
    void RestoreSavedOptions(bool touchDevice);
    // The title of a job or export run the manager opens itself for the container.
    void TitleJob(IRendableReportContainer& container);
    void ClearJobTitle();
    template <class Hook, class... Args>
    static bool Fire(const Hook& hook, Args&&... args)
    {
        if (!hook)
            return false;
        hook(std::forward<Args>(args)...);
        return true;
    }

    std::unique_ptr<TRenderOptions> m_renderOptions;
    std::unique_ptr<TPrinterDevice> m_device;
    std::shared_ptr<IPrinterSettings> m_printerSettings;
    TPrintoutOptions m_savedOptions;
    std::vector<TPageRendererRef> m_renderers;
    std::vector<TExportFilterRef> m_exportMethods;
    std::unique_ptr<TOffsetList> m_offsets;
    TPageRendererRef m_activeRenderer;
    bool m_jobAborted = false;
    TExportFilterRef m_activeExport;
    std::shared_ptr<IExportOptions> m_exportOptions;
    bool m_exportAborted = false;
    bool m_restoreOptions = false;
    bool m_perReportTitle = true;
    bool m_reportTitleInUse = false;
    QString m_defaultTitle;
    QString m_jobTitle;
};

// The single manager, created on first use.
TReportGeneratorManager& GetReportGeneratorManager();
// Frees the manager (program end; tests start afresh with it).
void FreeReportGeneratorManager();
