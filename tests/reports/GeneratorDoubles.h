/*
 * Provides doubles for the rendering, preview and export interfaces, plus a container to feed
 * them. The recording classes hold the log by reference, so one list shows the order of calls
 * across several objects and must outlive them all. RecordingRenderer does the most: it walks the
 * container from the start and puts each report to the global manager's queries before logging it
 * as rendered. The other doubles mostly log the call and return a fixed answer.
 */
#pragma once

#include "reports/BasePreviewGenerator.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/RenderOptions.h"

#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

// Page renderers and export methods that record what the report generator manager asks of them,
// in one shared log ("<name> <call>").

// A container of several reports, walked in order.
class ReportList : public IRendableReportContainer
{
public:
    // The list must hold no null entry: one would end a walk early, and FindReport would
    // dereference it.
    explicit ReportList(std::vector<std::shared_ptr<IRendableReportData>> reports) : Reports(std::move(reports)) {}
    void ResetIteration() override { m_next = 0; }
    // Returns null after the last report and keeps doing so until ResetIteration.
    std::shared_ptr<IRendableReportData> GetNextReport() override
    {
        return m_next < Reports.size() ? Reports[m_next++] : nullptr;
    }
    // With duplicate names the first report wins. The walk's position is left alone, so a search
    // during a walk does no harm to it.
    std::shared_ptr<IRendableReportData> FindReport(const QString& name) override
    {
        for (const auto& report : Reports) {
            if (report->GetName() == name)
                return report;
        }
        return nullptr;
    }
    int GetReportCount() override { return int(Reports.size()); }
    TBooleanPropertyList* GetBooleanProperties() override { return nullptr; }
    bool GetLocked() override { return false; }
    void SetLocked(bool) override {}
    void SetPrintoutOptions(const TPrintoutOptions&) override {}

    std::vector<std::shared_ptr<IRendableReportData>> Reports;

private:
    std::size_t m_next = 0;
};

// A renderer whose start answer and side effects the test scripts through BeginAnswer, OnBegin and
// OnRender.
class RecordingRenderer : public IPageRenderer
{
public:
    RecordingRenderer(QStringList& log, QString name) : Log(log), Name(std::move(name)) {}

    bool BeginJob() override
    {
        Log << Name + QStringLiteral(" begin");
        if (OnBegin)
            OnBegin();
        // Read after OnBegin has run, so the hook can still change the answer of this very call.
        return BeginAnswer;
    }
    bool EndJob() override
    {
        Log << Name + QStringLiteral(" end");
        return true;
    }
    void AbortJob() override { Log << Name + QStringLiteral(" abort"); }
    bool IsPrinting() override { return false; }
    // Asks the manager's two queries as a printout does, then runs what the test set.
    void RenderContainer(const std::shared_ptr<IRendableReportContainer>& container) override
    {
        TReportGeneratorManager& manager = GetReportGeneratorManager();
        // Needed because the container keeps its position; without it a second rendering would
        // find no reports left.
        container->ResetIteration();
        while (const auto report = container->GetNextReport()) {
            const QString title = report->GetDocumentTitle();
            // The sheet is asked about only if the report was accepted, and the log line needs
            // both. If renderer P has reports A and B and the sheet of B is refused, only "P
            // render A" is logged.
            if (manager.FireQueryRenderReport(this, title, true, -1, 0)
                && manager.FireQueryRenderSheet(this, title, 1, 1, psA4, poPortrait, TMargins()))
                Log << Name + QStringLiteral(" render ") + title;
        }
        // Runs once after the whole walk, even when the container is empty or every report was
        // refused.
        if (OnRender)
            OnRender();
    }
    bool IsPreviewRenderer() override { return false; }
    bool IsExportRenderer() override { return false; }

    QStringList& Log;
    QString Name;
    bool BeginAnswer = true;
    std::function<void()> OnBegin;
    std::function<void()> OnRender;
};

// Logs only rendering and the print callback; its job calls succeed without leaving a line.
class RecordingPreview : public TBasePreviewGenerator
{
public:
    explicit RecordingPreview(QStringList& log) : Log(log) {}

    bool BeginJob() override { return true; }
    bool EndJob() override { return true; }
    void AbortJob() override {}
    bool IsPrinting() override { return true; }
    void RenderContainer(const std::shared_ptr<IRendableReportContainer>&) override
    {
        // Shows the start page in force at this moment, which is 0 unless SetStartPage came first.
        Log << QStringLiteral("preview page %1").arg(m_startPage);
    }
    int GetStartPage() override { return m_startPage; }
    QString GetExportMethodNames() override { return m_exportNames; }
    void SetStartPage(int page) override { m_startPage = page; }
    void SetExportMethodNames(const QString& names) override { m_exportNames = names; }
    void EnsurePrintCallback() override { Log << QStringLiteral("preview callback"); }
    void ShowReport(const std::shared_ptr<IRendableReportData>&) override {}

    QStringList& Log;

private:
    int m_startPage = 0;
    QString m_exportNames;
};

// An export method that accepts every container and offers no options of its own, so options seen
// by Export must come from the caller.
class RecordingExport : public IExportFilter
{
public:
    RecordingExport(QStringList& log, QString name) : Log(log), Name(std::move(name)) {}

    QString GetName() override { return Name; }
    QString GetCaption() override { return Name; }
    QString GetCategory() override { return {}; }
    bool BeginExport(const std::shared_ptr<IExportOptions>&) override
    {
        Log << Name + QStringLiteral(" begin");
        return true;
    }
    bool EndExport() override
    {
        Log << Name + QStringLiteral(" end");
        return true;
    }
    void CancelExport() override { Log << Name + QStringLiteral(" cancel"); }
    bool IsExporting() override { return false; }
    void Export(const std::shared_ptr<IRendableReportContainer>& container,
                const std::shared_ptr<IExportOptions>& options) override
    {
        // The arg calls bind to the literal before the name is put in front, so a "%1" in the name
        // stays untouched. For a filter X, two reports and null options the line is "X export 2
        // none".
        Log << Name + QStringLiteral(" export %1 %2").arg(container->GetReportCount()).arg(options ? "options" : "none");
    }
    bool NeedsReportObjects() override { return false; }
    bool CanExport(const std::shared_ptr<IRendableReportContainer>&) override { return true; }
    bool HasOptionsFrame() override { return false; }
    std::unique_ptr<QObject> CreateOptionsFrame() override { return nullptr; }
    bool ApplyOptionsFrame(QObject*, QString&) override { return true; }
    std::shared_ptr<IExportOptions> GetOptions() override { return nullptr; }

    QStringList& Log;
    QString Name;
};
