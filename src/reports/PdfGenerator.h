#pragma once

#include "reports/ExportMethod.h"
#include "reports/PdfDocument.h"
#include "reports/PdfExportSettings.h"

#include <memory>

// The PDF export method's options: a document to continue (one the printer driver began) and the
// settings of a new one. Both are owned; settings are consumed when a document opens with them.
class TPdfExportOptions : public IExportOptions
{
public:
    ~TPdfExportOptions() override;

    TPdfDocument* Document() const { return m_document.get(); }
    TPdfExportSettings* Settings() const { return m_settings.get(); }
    // Keeps the new settings, freeing (and so storing) the held ones.
    void SetSettings(std::unique_ptr<TPdfExportSettings> settings);
    // Keeps the new document; a held one still being written is aborted first.
    void SetDocument(std::unique_ptr<TPdfDocument> document);
    std::unique_ptr<TPdfDocument> TakeDocument() { return std::move(m_document); }

private:
    std::unique_ptr<TPdfDocument> m_document;
    std::unique_ptr<TPdfExportSettings> m_settings;
};

// Writes report pages into a PDF file, as an export method ("PDF") and as a page renderer, so a
// print job can go into a PDF file exactly as it would go to the printer. Each rendered page is
// drawn at its paper size on a PDF page of that size and orientation. It starts a new document
// from settings, or continues one handed over in the options.
class TPdfGenerator : public TExportMethod, public IPageRenderer
{
public:
    TPdfGenerator();

    // Export method.
    bool BeginExport(const std::shared_ptr<IExportOptions>& options) override;
    bool EndExport() override;
    void CancelExport() override;
    bool IsExporting() override;
    void Export(const std::shared_ptr<IRendableReportContainer>& container,
                const std::shared_ptr<IExportOptions>& options) override;
    bool NeedsReportObjects() override { return false; }
    bool HasOptionsFrame() override { return true; }
    std::unique_ptr<QObject> CreateOptionsFrame() override;
    bool ApplyOptionsFrame(QObject* frame, QString& errorText) override;
    std::shared_ptr<IExportOptions> GetOptions() override { return m_options; }
    QString GetCaption() override;
    QString GetCategory() override;

    // Page renderer.
    bool BeginJob() override { return OpenPdf(); }
    bool EndJob() override { return ClosePdf(); }
    void AbortJob() override { AbortPdf(); }
    bool IsPrinting() override { return Writing(); }
    void RenderContainer(const std::shared_ptr<IRendableReportContainer>& container) override
    {
        RenderToPdf(container);
    }
    bool IsPreviewRenderer() override { return false; }
    bool IsExportRenderer() override { return true; }

    virtual void RenderToPdf(const std::shared_ptr<IRendableReportContainer>& container);

    bool OpenPdf();
    bool ClosePdf();
    void AbortPdf();

    TPdfExportOptions& Options() { return *m_options; }
    // The number of the next page; above 1 the next page starts a new PDF page.
    int PageNumber() const { return m_pageNumber; }
    // Why the last document could not be begun or written, naming its file; empty after a
    // document that began and was written. As a renderer the caller shows it; as an export
    // method it is shown here.
    const QString& ErrorText() const { return m_errorText; }

private:
    bool Writing() const;
    void ShowError() const;
    void CreateDocument();
    void RenderReport(IRendableReportData& report, TPdfDocument& document);
    void RenderPage(IRendableReportData& report, const QString& key, int page, TPdfDocument& document);

    std::shared_ptr<TPdfExportOptions> m_options = std::make_shared<TPdfExportOptions>();
    int m_pageNumber = -1;
    QString m_errorText;
};

// "PDF".
QString GetPdfExportMethodName();

// Says that a PDF file could not be begun or written (message 1109), with the reason that names
// the file and its cause.
void ShowPdfFailure(const QString& reason);
