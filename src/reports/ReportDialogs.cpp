/*
 * Holds one process-wide pointer to the installed dialogs, null until one is set.
 */
#include "reports/ReportDialogs.h"

namespace {
IReportDialogs* g_reportDialogs = nullptr;
} // namespace

void SetReportDialogs(IReportDialogs* dialogs)
{
    g_reportDialogs = dialogs;
}

IReportDialogs* GetReportDialogs()
{
    return g_reportDialogs;
}
