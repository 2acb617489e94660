/*
 * Prepares the shared report manager whenever a group root is set up. A factory stored beforehand
 * makes the renderers, which are registered only while the registry is empty; the printer
 * settings, query hooks and flags are set again on each call. With no factory stored, no renderer
 * is registered and a later call tries again.
 */
#include "reports/ReportGeneratorSetUp.h"

#include "reports/BasePreviewGenerator.h"
#include "reports/PrinterSettings.h"
#include "System/Base/MessageService.h"

namespace {

TReportRendererFactory& RendererFactory()
{
    static TReportRendererFactory factory;
    return factory;
}

} // namespace

void SetReportRendererFactory(TReportRendererFactory factory)
{
    RendererFactory() = std::move(factory);
}

void SetUpReportGenerator(IGroupRoot&)
{
    TReportGeneratorManager& manager = GetReportGeneratorManager();
    if (manager.GetRendererCount() == 0 && RendererFactory()) {
        for (const TPageRendererRef& renderer : RendererFactory()())
            manager.RegisterRenderer(renderer);
        // The cast gives null when no preview generator is registered, and the export list is then
        // not set.
        if (const auto preview = std::dynamic_pointer_cast<TBasePreviewGenerator>(manager.FindRenderer(PreviewRendererClass())))
            preview->SetExportMethodNames(QString::fromUtf16(kPreviewExportMethods));
    }
    manager.SetPrinterSettings(std::make_shared<TPrinterSettings>(manager));
    manager.OnQueryRenderReport = [](IPageRenderer*, const QString&, bool, int, int) { return true; };
    manager.OnQueryRenderSheet = [](IPageRenderer*, const QString&, int, int, TPaperSize, TPrinterOrientation,
                                    const TMargins&) { return true; };
    manager.SetRestoreOptions(true);
    manager.SetPerReportTitle(true);
    manager.SetDefaultTitle(ApplicationTitle());
}
