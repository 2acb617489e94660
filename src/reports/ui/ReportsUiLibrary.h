#pragma once

#include "reports/ReportGeneratorManager.h"

#include <vector>

// Installs the report engine's windows (print-job window, save dialogs, PDF dialogs, preview) and
// the page renderers the group document set-up registers. Called once from the main block after
// the report engine's registration.
void RegisterReportsUi();

// The printout generator (one document a report), the preview generator that prints through it
// and the PDF generator, in this order.
std::vector<TPageRendererRef> MakeReportRenderers();
