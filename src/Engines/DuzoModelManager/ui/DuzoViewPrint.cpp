/*
 * Prints a view either on a named printer or into a PDF file. BeginPrint opens the printer and its
 * painter, PrintPage draws the controls of one page, and EndPrint closes the job. The steps share
 * m_printer and m_printPainter, which are both set or both empty between calls.
 */
#include "Engines/DuzoModelManager/DuzoViewBridge.h"
#include "Engines/DuzoModelManager/ui/DuzoView.h"
#include "Engines/DuzoModelManager/ui/FormProxy.h"
#include "System/Base/MessageService.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

bool TDuzoView::BeginPrint(const QString& deviceName, bool fieldsPlain, int margin, const QString& fileName)
{
    // A job still open is aborted first, so one printer and painter exist at a time.
    EndPrint(true);
    if (fileName.isEmpty()) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(deviceName);
        if (info.isNull())
            return false;
        m_printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    } else {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(fileName);
    }
    m_printer->setFullPage(true);
    m_printer->setDocName(ApplicationTitle());
    m_printMargin = margin;
    m_printFieldsPlain = fieldsPlain;
    m_printPainter = std::make_unique<QPainter>();
    if (!m_printPainter->begin(m_printer.get())) {
        m_printPainter.reset();
        m_printer.reset();
        return false;
    }
    return true;
}

bool TDuzoView::PrintPage(bool last)
{
    QCoreApplication::processEvents();
    // Checked after the event loop has run, as a handled event can end the job.
    if (!m_printPainter || !m_printPainter->isActive() || !m_proxy)
        return false;
    m_printPainter->save();
    m_proxy->PrintControls(*m_printPainter, m_printMargin, m_printFieldsPlain, m_bridge ? m_bridge->GetFooterText() : QString());
    m_printPainter->restore();
    if (!last)
        m_printer->newPage();
    return true;
}

void TDuzoView::EndPrint(bool aborted)
{
    if (m_printPainter && m_printPainter->isActive()) {
        if (aborted)
            m_printer->abort();
        // The painter ends before its printer is destroyed below.
        m_printPainter->end();
    }
    m_printPainter.reset();
    m_printer.reset();
}
