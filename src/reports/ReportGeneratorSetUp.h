#pragma once

#include "reports/ReportGeneratorManager.h"

#include <functional>
#include <vector>

class IGroupRoot;

// Makes the page renderers of the program (printout, preview, PDF, in this order).
using TReportRendererFactory = std::function<std::vector<TPageRendererRef>()>;
void SetReportRendererFactory(TReportRendererFactory factory);

// The export methods the preview offers, in the order of its export list.
inline constexpr char16_t kPreviewExportMethods[] = u"RTF,EXCEL,WORD,TABFILE,TABCLIPBOARD,PDF";

// Configures the report generator manager for a group document root; run each time a root is set
// up. The renderers (with the preview's export list) are registered only while none are, so later roots do not stack further
// generators; the printer settings are made anew (they load the stored preferences); the two query
// handlers answer true and hold no root, so a closed root leaves nothing behind; per-report titles
// and restoring the options after a job are on, and the default title is the application's.
void SetUpReportGenerator(IGroupRoot& root);
