#include "reports/ZolPrinter.h"

#include "reports/PdfExportSettings.h"

TZolPrinter::TZolPrinter() = default;
TZolPrinter::~TZolPrinter() = default;

void TZolPrinter::BeginPdfDocument(const TPdfExportSettings& settings, TPdfFormInfo* formInfo)
{
    if (m_pdfDocument && m_pdfDocument->Printing())
        m_pdfDocument->Abort();
    m_pdfDocument = std::make_unique<TPdfDocument>();
    ApplyPdfSettings(settings, *m_pdfDocument);
    m_pdfFormInfo = formInfo;
    m_pdfPageCount = 0;
}

void TZolPrinter::EndPdfDocument()
{
    m_pdfFormInfo = nullptr;
    std::unique_ptr<TPdfDocument> document = std::move(m_pdfDocument);
    ForgetPdfDocument();
    if (document && document->Printing())
        document->EndDoc();
}

std::unique_ptr<TPdfDocument> TZolPrinter::DetachPdfDocument()
{
    std::unique_ptr<TPdfDocument> document = std::move(m_pdfDocument);
    ForgetPdfDocument();
    return document;
}

void TZolPrinter::ForgetPdfDocument()
{
    m_pdfDocument.reset();
    m_pdfFormInfo = nullptr;
    m_pdfPageCount = 0;
    m_started = false;
}

TZolPrinter& GetZolPrinter()
{
    static TZolPrinter printer;
    return printer;
}
