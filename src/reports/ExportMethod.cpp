/*
 * Answers whether a container can be exported, fetches its report and keeps the open state of a
 * run. One search serves both the question and the fetching. The question turns an exception into
 * a no, while the fetching lets it through.
 */
#include "reports/ExportMethod.h"

#include "reports/ZolReport.h"
#include "platform/Log.h"

namespace {

// Walks the container's reports until one is built of print objects.
std::shared_ptr<TZolReport> FirstReportObject(IRendableReportContainer& container)
{
    container.ResetIteration();
    while (const std::shared_ptr<IRendableReportData> report = container.GetNextReport()) {
        // The result shares ownership with the container's report data, so that data lives as long
        // as the caller holds the report.
        if (auto* object = dynamic_cast<IZolReportObject*>(report.get()))
            return std::shared_ptr<TZolReport>(report, object->GetReportObject());
    }
    return nullptr;
}

} // namespace

bool ContainerQualifies(IRendableReportContainer* container, bool needsReportObjects)
{
    if (!container)
        return false;
    if (!needsReportObjects)
        return container->GetReportCount() > 0;
    try {
        return FirstReportObject(*container) != nullptr;
    } catch (...) {
        vn::LogCaughtError(QStringLiteral("ContainerQualifies"));
    }
    return false;
}

std::shared_ptr<TZolReport> FindReportObject(IRendableReportContainer* container)
{
    return container ? FirstReportObject(*container) : nullptr;
}

bool TExportMethod::BeginExport(const std::shared_ptr<IExportOptions>&)
{
    if (m_exporting)
        return false;
    m_exporting = true;
    return true;
}

bool TExportMethod::EndExport()
{
    const bool was = m_exporting;
    m_exporting = false;
    return was;
}

bool TExportMethod::CanExport(const std::shared_ptr<IRendableReportContainer>& container)
{
    // Supports is asked only after the standard rule has said no, so it can widen that rule but
    // not narrow it.
    return ContainerQualifies(container.get(), NeedsReportObjects()) || Supports(container);
}
