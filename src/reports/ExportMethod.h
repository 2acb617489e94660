#pragma once

#include "reports/ReportTypes.h"

#include <QString>
#include <memory>

class TZolReport;

// Whether a container is worth exporting: without report objects it must hold a report; with
// them one of its reports must be built of print objects. Errors while asking count as no.
bool ContainerQualifies(IRendableReportContainer* container, bool needsReportObjects);
// The first report of the container built of print objects; none when there is none.
std::shared_ptr<TZolReport> FindReportObject(IRendableReportContainer* container);

// The base of every export method: a fixed name under which the manager finds it, and the
// begin/export/end protocol of an export run. The derived methods give caption, category,
// options frame and the export itself.
class TExportMethod : public IExportFilter
{
public:
    explicit TExportMethod(QString name) : m_name(std::move(name)) {}

    QString GetName() override { return m_name; }
    QString GetCaption() override { return {}; }
    QString GetCategory() override { return {}; }
    // Refuses while a run is open, so one method never serves two runs at a time.
    bool BeginExport(const std::shared_ptr<IExportOptions>& options) override;
    // Answers whether a run was open, and closes it.
    bool EndExport() override;
    void CancelExport() override { m_exporting = false; }
    bool IsExporting() override { return m_exporting; }
    void Export(const std::shared_ptr<IRendableReportContainer>&, const std::shared_ptr<IExportOptions>&) override {}
    bool NeedsReportObjects() override { return true; }
    bool CanExport(const std::shared_ptr<IRendableReportContainer>& container) override;
    bool HasOptionsFrame() override { return false; }
    std::unique_ptr<QObject> CreateOptionsFrame() override { return nullptr; }
    bool ApplyOptionsFrame(QObject*, QString&) override { return false; }
    std::shared_ptr<IExportOptions> GetOptions() override { return nullptr; }

protected:
    // Asked when the container does not qualify by the standard rule.
    virtual bool Supports(const std::shared_ptr<IRendableReportContainer>&) { return false; }

private:
    const QString m_name;
    bool m_exporting = false;
};
