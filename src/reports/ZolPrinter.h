#pragma once

#include "reports/PdfDocument.h"

#include <memory>

class TPdfExportSettings;

// The form information of a fillable first PDF page. No caller passes one; the type only keeps
// the operation's shape.
class TPdfFormInfo;

// The printer driver's PDF output: while a PDF document is held, the driver's jobs draw on its
// pages instead of a printer. At the end the caller either ends the document (the file is written
// and, when asked, opened in the reader) or detaches it and hands it to the PDF export method,
// which appends its own pages to the same file.
class TZolPrinter
{
public:
    TZolPrinter();
    ~TZolPrinter();
    TZolPrinter(const TZolPrinter&) = delete;
    TZolPrinter& operator=(const TZolPrinter&) = delete;

    // Frees a document still held and creates a new one from the settings. The first job begins
    // it.
    void BeginPdfDocument(const TPdfExportSettings& settings, TPdfFormInfo* formInfo);
    bool IsPdfActive() const { return m_pdfDocument != nullptr; }
    // Writes the file when a job began the document (and opens it in the reader when asked);
    // a document no job began writes nothing and starts no reader.
    void EndPdfDocument();
    // Hands the held document over without ending it; the driver forgets it.
    std::unique_ptr<TPdfDocument> DetachPdfDocument();

    // The held document, for the driver's jobs; none while no PDF document is held.
    TPdfDocument* PdfDocument() const { return m_pdfDocument.get(); }
    int PdfPageCount() const { return m_pdfPageCount; }
    void SetPdfPageCount(int count) { m_pdfPageCount = count; }
    bool Started() const { return m_started; }
    void SetStarted(bool value) { m_started = value; }

private:
    void ForgetPdfDocument();

    std::unique_ptr<TPdfDocument> m_pdfDocument;
    int m_pdfPageCount = 0;
    TPdfFormInfo* m_pdfFormInfo = nullptr;
    bool m_started = false;
};

// The printer driver's single PDF output.
TZolPrinter& GetZolPrinter();
