/*
 * Shows print progress and stops the job when the dialog goes away. Cancel runs through reject to
 * done, a window close through closeEvent, and both end in AbortRunningJob, which knows the job
 * just by the callbacks of SetPrintJob.
 */
#include "framework/ui/PrinterAbortDialog.h"

#include "System/Base/LocalizationUtils.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TPrinterAbortDialog::TPrinterAbortDialog(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(LangText(QStringLiteral("Cancel print")));
    auto* layout = new QVBoxLayout(this);
    m_label1 = new QLabel(LangText(QStringLiteral("Printing in progress...")), this);
    m_label1->setAlignment(Qt::AlignCenter);
    m_lblMessage = new QLabel(this);
    m_lblMessage->setAlignment(Qt::AlignCenter);
    m_lblMessage->setWordWrap(true);
    // Reserves two text lines, so a message that wraps once does not change the height.
    m_lblMessage->setMinimumHeight(2 * fontMetrics().lineSpacing());
    m_btnCancel = new QPushButton(LangText(QStringLiteral("Cancel")), this);
    layout->addWidget(m_label1);
    layout->addWidget(m_lblMessage);
    layout->addWidget(m_btnCancel, 0, Qt::AlignHCenter);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TPrinterAbortDialog::SetPrintJob(std::function<bool()> isPrinting, std::function<void()> abort)
{
    m_isPrinting = std::move(isPrinting);
    m_abort = std::move(abort);
}

void TPrinterAbortDialog::AbortRunningJob()
{
    // Asked at the moment of closing: a finished job, or a dialog without callbacks, closes with
    // nothing to abort.
    if (m_isPrinting && m_abort && m_isPrinting())
        m_abort();
}

void TPrinterAbortDialog::closeEvent(QCloseEvent* event)
{
    AbortRunningJob();
    event->accept();
}

void TPrinterAbortDialog::done(int result)
{
    AbortRunningJob();
    QDialog::done(result);
}

void SetPrintingText(TPrinterAbortDialog& dialog, const QString& text)
{
    dialog.LblMessage()->setText(LangText(QStringLiteral("Printing")) + u' ' + text);
    // Draws immediately; update() would wait for the event loop, which a busy print loop may not
    // reach.
    dialog.LblMessage()->repaint();
}

#include "moc_PrinterAbortDialog.cpp"
