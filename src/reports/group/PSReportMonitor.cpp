/*
 * Shows a report document as pages in an embedded preview that fills the window. ShowPages builds
 * that preview from the document's page source and runs on the first show, after Replace and on
 * kShowAgain. Export and print events are passed to the preview's own buttons, and when the
 * preview finishes, the whole window goes with it. The window and its preview work on one
 * document, held in m_document and released through FreeDocument.
 */
#include "reports/group/PSReportMonitor.h"

#include "framework/ProtoWindowManager.h"
#include "framework/ui/MonitorClasses.h"
#include "System/Base/ZolMessages.h"
#include "reports/ReportGeneratorManager.h"

#include <QDateTime>
#include <QResizeEvent>

namespace {

QString DockedMonitorName()
{
    return QStringLiteral("PSReportMonitor") + QString::number(QDateTime::currentMSecsSinceEpoch());
}

TProtoMonitor* CreatePSReportMonitor(TProtoGroup* document, std::intptr_t, QWidget* owner, QWidget* host)
{
    // The cast also gives null for a null document, so anything but a report document yields no
    // monitor.
    auto* report = dynamic_cast<TPSReportPageDocument*>(document);
    if (!report)
        return nullptr;
    if (host)
        return new TPSReportMonitor(owner, report, nullptr, host);
    return new TPSReportMonitor(owner, report);
}

} // namespace

TPSReportMonitor::TPSReportMonitor(QWidget* owner, TPSReportPageDocument* document)
    : TProtoMonitor(owner, QStringLiteral("PSReportMonitor")), m_document(document)
{
    setObjectName(QStringLiteral("PSReportMonitor"));
    setWindowState(windowState() | Qt::WindowMaximized);
    SetGroup(document);
}

TPSReportMonitor::TPSReportMonitor(QWidget* owner, TPSReportPageDocument* document, TProtoMonitor* parentMonitor,
                                   QWidget* host)
    : TProtoMonitor(owner, parentMonitor, DockedMonitorName(), host), m_document(document)
{
    // Reads the name back from the base class; calling DockedMonitorName again could give a
    // different number.
    setObjectName(MonitorName());
    SetGroup(document);
}

TPSReportMonitor::~TPSReportMonitor()
{
    // Set before the deletes, so that a finish or focus event arriving meanwhile is ignored.
    m_destroying = true;
    // The preview goes before the document, since it was built on that document's page source.
    delete m_preview;
    FreeDocument();
}

void TPSReportMonitor::FreeDocument()
{
    TPSReportPageDocument* document = m_document;
    // Cleared first, so a nested call finds nothing left to free.
    m_document = nullptr;
    if (!document)
        return;
    if (Group() == document)
        SetGroup(nullptr);
    // A document with a parent must leave through it, or the parent would keep a dangling pointer.
    if (TProtoGroup* parent = document->Parent())
        parent->RemoveAndFree(document);
    else
        delete document;
}

void TPSReportMonitor::Notify(TProtoGroup* sender, int event, std::intptr_t data)
{
    // Before the first show there is no preview, and events are dropped, those for the base class
    // included.
    if (!m_preview)
        return;
    if (event == kPSReportRequestExport)
        m_preview->ExportButtonClick();
    else if (event == kPSReportRequestPrint)
        m_preview->PrintButtonClick();
    else if (event == TPSReportPageDocument::kShowAgain)
        ShowPages();
    else
        TProtoMonitor::Notify(sender, event, data);
}

void TPSReportMonitor::Replace(TProtoGroup* document, std::intptr_t)
{
    auto* report = dynamic_cast<TPSReportPageDocument*>(document);
    if (!report)
        return;
    // The same document passed again is kept and only its pages are rebuilt.
    if (report != m_document) {
        FreeDocument();
        m_document = report;
        SetGroup(report);
    }
    ShowPages();
}

void TPSReportMonitor::showEvent(QShowEvent* event)
{
    TProtoMonitor::showEvent(event);
    if (!m_preview)
        ShowPages();
}

// A new preview of the document's pages fills the window; the one before it goes.
void TPSReportMonitor::ShowPages()
{
    if (!m_document)
        return;
    const QString title = m_document->Title();
    setWindowTitle(title);
    TPsPreviewRecord record;
    record.Caption = title;
    record.PrinterDescription = GetReportGeneratorManager().GetPrinterDescription();
    auto* preview = new TFrmPreview(this, m_document->PreviewOwner(), m_document->PageSource(), record,
                                    m_document->AllowedExports());
    preview->move(0, 0);
    preview->resize(size());
    connect(preview, &QDialog::finished, this, [this, preview] { PreviewFinished(preview); });
    preview->show();
    delete m_preview;
    m_preview = preview;
    preview->setFocus();
}

void TPSReportMonitor::PreviewFinished(const TFrmPreview* preview)
{
    // A finish from a preview that has since been replaced must not close the window.
    if (preview != m_preview || m_destroying)
        return;
    // Run modally, hiding ends the run and the caller frees the window; otherwise the window
    // manager frees it, and the work area no longer shows an empty report under its caption.
    TProtoWindowManager* windows = m_modalLoop ? nullptr : TProtoWindowManager::Instance();
    if (windows)
        windows->FreeMonitor(this);
    else
        close();
}

int TPSReportMonitor::Exec(QWidget*)
{
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // The QPointer clears itself when the local loop is destroyed on return, so later hides find
    // no loop to quit.
    m_modalLoop = &loop;
    show();
    loop.exec(QEventLoop::DialogExec);
    return kMrCancel;
}

void TPSReportMonitor::hideEvent(QHideEvent* event)
{
    TProtoMonitor::hideEvent(event);
    if (m_modalLoop)
        m_modalLoop->quit();
}

void TPSReportMonitor::focusInEvent(QFocusEvent* event)
{
    TProtoMonitor::focusInEvent(event);
    if (m_preview && !m_destroying)
        m_preview->setFocus();
}

void TPSReportMonitor::resizeEvent(QResizeEvent* event)
{
    TProtoMonitor::resizeEvent(event);
    // The preview sits in no layout, so its size is carried over by hand.
    if (m_preview)
        m_preview->resize(event->size());
}

void RegisterPSReportMonitor()
{
    RegisterMonitorClass(kPSReportDocType, {CreatePSReportMonitor});
}

#include "moc_PSReportMonitor.cpp"
