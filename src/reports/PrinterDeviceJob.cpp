#include "reports/PrinterDevice.h"

#include "System/Base/MessageService.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportGeneratorManager.h"
#include "System/Base/ZolMessages.h"

#include <QCoreApplication>

// Print jobs and spooler documents of the selected printer. Between pages pending events run, so
// the Cancel button of the progress window reaches the job while it prints.

namespace {

// The answer of a page end while the job is being aborted (the application's abort).
constexpr int kPageEndAborted = -2;

} // namespace

bool TPrinterDevice::AbortProc()
{
    QCoreApplication::processEvents();
    return !m_abortingPrintJob;
}

bool TPrinterDevice::BeginPrintJob()
{
    if (m_inPrintJob || m_printing)
        return false;
    RefreshPrinters();
    // The refresh only logs a desktop without printers; a job that cannot print says so.
    // A job that cannot begin says why once and leaves no abort behind for the next one.
    if (PrinterCount() == 0) {
        ReportError(10032);
        m_abortingPrintJob = false;
        return false;
    }
    bool ok = false;
    if (m_autoReadSettings) {
        ok = OpenDevice();
        if (ok) {
            if (const std::shared_ptr<IPrinterSettings> settings = Settings())
                settings->LoadSettings();
        }
    } else {
        ok = SetPrinterIndex(-2);
    }
    if (!ok) {
        m_abortingPrintJob = false;
        return false;
    }
    m_printJobDialog = m_dialogFactory->CreateDialog(true);
    if (m_printJobDialog) {
        m_printJobDialog->SetCancelHandler([this] {
            if (m_inPrintJob)
                AbortPrintJob();
        });
    }
    m_abortingPrintJob = false;
    m_inPrintJob = true;
    return true;
}

bool TPrinterDevice::EndPrintJob()
{
    if (!m_inPrintJob)
        return false;
    EndDocument();
    m_inPrintJob = false;
    m_abortingPrintJob = false;
    m_dialogFactory->ReleaseDialog(m_printJobDialog);
    return true;
}

bool TPrinterDevice::BeginDocument(QPainter* canvas, const QString& documentName)
{
    if (m_printing)
        EndDocument();
    if (m_abortingPrintJob || !canvas)
        return false;
    if (m_printJobDialog)
        m_printJobDialog->SetDialogText(QStringLiteral("Printing %1").arg(documentName));
    if (!m_connection || !m_connection->StartDoc(*canvas, documentName)) {
        ReportError(10030);
        return false;
    }
    m_canvas = canvas;
    m_firstPage = true;
    m_printing = true;
    return true;
}

void TPrinterDevice::EndDocument()
{
    if (!m_printing)
        return;
    m_printing = false;
    const bool ok = m_abortingPrintJob ? m_connection->AbortDoc(*m_canvas) : m_connection->EndDoc(*m_canvas);
    m_canvas = nullptr;
    if (!ok)
        ReportError(10031);
}

int TPrinterDevice::StartPage()
{
    if (!m_printing)
        return 0;
    if (m_firstPage) {
        m_firstPage = false;
        return 1;
    }
    return m_connection->NewPage(*m_canvas) ? 1 : 0;
}

int TPrinterDevice::EndPage()
{
    if (!m_printing)
        return 0;
    return AbortProc() ? 1 : kPageEndAborted;
}

void TPrinterDevice::AbortPrintJob()
{
    m_abortingPrintJob = true;
    if (m_manager && m_manager->ActiveRendererIs(PrintoutRendererClass()) && !m_manager->JobAborted())
        m_manager->AbortJob();
}

QString TPrinterDevice::ErrorText(int code, int systemError)
{
    switch (code) {
    case 0:
        return QStringLiteral("Error printing.");
    case 10029:
    case 10032:
        return MessageFileText(1109, QStringLiteral("No printer is installed."));
    case 10030:
        return QStringLiteral("Error opening printout, error code %1.").arg(systemError);
    case 10031:
        return QStringLiteral("Error closing printout, error code %1.").arg(systemError);
    case 12030:
        return QStringLiteral("Error opening printer, error code %1.").arg(systemError);
    case 12031:
        return QStringLiteral("Error closing printer, error code %1.").arg(systemError);
    case -4:
        return QStringLiteral("Out of diskspace.");
    case -5:
        return QStringLiteral("Out of memory.");
    default:
        return code < 0 ? QStringLiteral("Error closing printout, error code %1.").arg(systemError) : QString();
    }
}

void TPrinterDevice::ReportError(int code)
{
    // Without a printer the step that failed has no reason of its own (its code would read 0):
    // the user is told that no printer is installed.
    if ((code == 10030 || code == 12030) && PrinterCount() == 0)
        code = 10032;
    // The reason of the step that failed, as the printer connection kept it: errno by now holds
    // whatever ran since.
    const int systemError = m_connection ? m_connection->LastError() : 0;
    ShowMsg(TZOLMessageKind::Error, 1109, ErrorText(code, systemError));
    AbortPrintJob();
}
