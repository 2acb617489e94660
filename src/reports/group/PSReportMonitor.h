#pragma once

#include "framework/legacy/ProtoPSReportDocument.h"
#include "framework/ui/ProtoMonitor.h"
#include "reports/ui/FrmPreview.h"

#include <QEventLoop>
#include <QPointer>

class IQRPageSource;

// A report document whose pages a report monitor shows: the pages, the owner that answers the
// preview's commands, and the title.
class TPSReportPageDocument : public TProtoPSReportDocument
{
public:
    // Asks the monitor to show the document again (its pages changed).
    static constexpr int kShowAgain = 3;

    virtual IQRPageSource* PageSource() = 0;
    virtual TPsPreviewCallback PreviewOwner() = 0;
    virtual QString Title() const = 0;
    // The exports the preview offers, as its export bits; none unless the owner answers them.
    virtual int AllowedExports() const { return 0; }
};

// The document window of report documents (document type 18): the pages in an embedded preview,
// whose export and print the export-report and print commands run. The window owns the document
// it shows and frees it when another takes its place or the window goes.
class TPSReportMonitor : public TProtoMonitor
{
    Q_OBJECT
public:
    static constexpr int kMonitorClass = 9;

    // A free-standing window named "PSReportMonitor".
    TPSReportMonitor(QWidget* owner, TPSReportPageDocument* document);
    // Docked into the host; named "PSReportMonitor" and the tick count, so that several coexist.
    TPSReportMonitor(QWidget* owner, TPSReportPageDocument* document, TProtoMonitor* parentMonitor, QWidget* host);
    ~TPSReportMonitor() override;

    void Notify(TProtoGroup* sender, int event, std::intptr_t data) override;
    void Replace(TProtoGroup* document, std::intptr_t viewParameter) override;
    int MonitorClass() override { return kMonitorClass; }
    // Shows the window modally until it closes and answers its modal result: the window has no
    // buttons of its own, so closing it answers Cancel.
    int Exec(QWidget* ownerWindow) override;

    TFrmPreview* Preview() const { return m_preview; }
    TPSReportPageDocument* Document() const { return m_document; }

protected:
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowPages();
    // The preview's own Close (or Esc) ends the report's window, not only the preview in it.
    void PreviewFinished(const TFrmPreview* preview);
    void FreeDocument();

    QPointer<TFrmPreview> m_preview;
    TPSReportPageDocument* m_document = nullptr;
    bool m_destroying = false;
    QPointer<QEventLoop> m_modalLoop;
};

// Registers the monitor for report documents.
void RegisterPSReportMonitor();
