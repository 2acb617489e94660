#include "group/ReportGeneratorHook.h"

namespace {

TReportGeneratorHook& InstalledHook()
{
    static TReportGeneratorHook hook;
    return hook;
}

} // namespace

void SetReportGeneratorHook(TReportGeneratorHook hook)
{
    InstalledHook() = std::move(hook);
}

void RunReportGeneratorHook(IGroupRoot& root, TGroupRootEvent event)
{
    if (const TReportGeneratorHook& hook = InstalledHook())
        hook(root, event);
}
