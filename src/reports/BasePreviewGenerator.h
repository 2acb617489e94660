#pragma once

#include "reports/ReportTypes.h"

#include <QString>

// The page renderer that shows a report on screen. The manager finds it among the renderers by
// this class, hands it the page to start with and makes sure it can print from the preview before
// it renders a container.
class TBasePreviewGenerator : public IPageRenderer
{
public:
    virtual int GetStartPage() = 0;
    virtual QString GetExportMethodNames() = 0;
    virtual void SetStartPage(int page) = 0;
    virtual void SetExportMethodNames(const QString& names) = 0;
    // Finds the printout generator's print routine when none is set yet.
    virtual void EnsurePrintCallback() = 0;
    virtual void ShowReport(const std::shared_ptr<IRendableReportData>& report) = 0;

    bool IsPreviewRenderer() override { return true; }
    bool IsExportRenderer() override { return false; }

    // The page-sequence key of the report shown.
    const QString& SequenceKey() const { return m_sequenceKey; }

protected:
    QString m_sequenceKey;
};
