#pragma once

#include "reports/ReportTypes.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class TPreviewPanel;

// The settings of one preview: what the window shows in its caption and Print hint, where it
// starts, how Print and Export behave and which export methods it offers.
struct TPreviewInfo
{
    using TPrintCallback = std::function<void(const std::shared_ptr<IRendableReportData>& report,
                                              const QString& sequenceKey, int mode, int page)>;
    using TExportCallback = std::function<bool(const std::shared_ptr<IRendableReportData>& report)>;
    using TSwitchReportCallback = std::function<bool(TPreviewPanel& panel)>;

    QString ReportName;
    QString PrinterName;
    // Pixels kept between the preview window and the main window's edges.
    std::int32_t ScreenGap = 30;
    // The Print button's mode: 0 all pages, 1 the current page.
    std::uint8_t PrintMode = 0;
    // The sequence position shown first; below 1 means 1.
    std::int32_t StartPage = 0;
    // 1: next after the last page is the first, previous before the first is the last.
    std::int32_t WrapAround = 0;
    TPrintCallback PrintCallback;
    // Replaces the export dialog when it answers true.
    TExportCallback ExportCallback;
    TSwitchReportCallback PreviousReportCallback;
    TSwitchReportCallback NextReportCallback;
    // Comma-separated names of the export methods offered.
    QString ExportMethods;
    // The export dialog also lists the methods that do not apply, disabled.
    bool ExportShowAll = true;
};
