/*
 * Lets a printout run without a device by pairing a report double with a printer double. Given the
 * same list as their log, they show how page drawing interleaves with the printer's documents and
 * sheets. On the printer side, Open yields a connection, ResetDevice fixes the orientation that
 * Metrics then reports, and StartDoc begins the painter that EndDoc or AbortDoc ends. Connections
 * write back into their printer, which must therefore outlive them, as the log must outlive both
 * doubles.
 */
#pragma once

#include "reports/PrinterPlatform.h"
#include "reports/RendableReport.h"

#include <QHash>
#include <QPainter>
#include <QPicture>
#include <QRect>
#include <QStringList>
#include <functional>
#include <memory>

// A report of a given number of A4 pages that records, in a shared log, what a renderer asks of
// it ("<name> generate", "<name> draw <page>", "<name> printed"), and the window and viewport each
// page was drawn with.
class RecordingReport : public TRendableReport
{
public:
    // The one name serves as report name and document title, so log lines built from either agree.
    RecordingReport(QStringList& log, QString name, int pages)
        : TRendableReport(std::make_shared<TDataProvider>()), Log(log), Pages(pages)
    {
        SetName(name);
        SetDocumentTitle(name);
    }

    // Requires the report to be owned by a shared_ptr; on a plain local object shared_from_this
    // throws.
    std::shared_ptr<IRendableReportData> GetReportData() override { return shared_from_this(); }
    QString Generate() override
    {
        Log << GetName() + QStringLiteral(" generate");
        // The text is derived from the name so that ReportPrinted can show which text came back:
        // report A logs "A printed A-text".
        return GetName() + QStringLiteral("-text");
    }
    void ReportPrinted(const QString& text) override { Log << GetName() + QStringLiteral(" printed ") + text; }
    int GetPageCount(const QString&) override { return Pages; }
    int GetPrintPageNo(const QString&, int page) override { return page; }
    TMargins GetPageMargins(const QString&, int) override { return {10, 10, 10, 10}; }
    TPrinterOrientation GetPageOrientation(const QString&, int page) override
    {
        // Landscape holds page numbers, not indexes, counted as the caller counts them.
        return Landscape.contains(page) ? poLandscape : poPortrait;
    }
    void DrawPage(const QString&, int page, int, QPainter* canvas) override
    {
        Log << GetName() + QStringLiteral(" draw %1").arg(page);
        // Both lists grow together, so the same index in Windows and Viewports belongs to the same
        // draw call.
        Windows << canvas->window();
        Viewports << canvas->viewport();
        // Runs last, when the log and both lists already include this page.
        if (OnDraw)
            OnDraw(page);
    }

    QStringList& Log;
    int Pages;
    QList<int> Landscape;
    QList<QRect> Windows;
    QList<QRect> Viewports;
    std::function<void(int page)> OnDraw;
};

// One A4 printer at 300 dpi whose documents are recorded in a shared log ("doc <name>", "sheet"
// for every further device page, "end doc", "abort doc") and drawn into a picture.
class RecordingPrinter : public IPrinterPlatform
{
public:
    // Unprintable border on each side of the sheet, in device pixels.
    static constexpr int kOffset = 50;

    explicit RecordingPrinter(QStringList& log) : Log(log) {}

    QList<TPlatformPrinter> Printers() override
    {
        return {{QStringLiteral("Recorder"), QStringLiteral("Recording"), QStringLiteral("LPT1")}};
    }
    QString DefaultPrinterName() override { return QStringLiteral("Recorder"); }
    std::unique_ptr<IPrinterConnection> Open(const TPlatformPrinter&) override
    {
        // Every call gives a fresh connection, which starts in portrait with an empty picture.
        return std::make_unique<Connection>(*this);
    }

    QStringList& Log;
    // Orientation codes the device mode was reset to, in order.
    QList<int> Orientations;

private:
    class Connection : public IPrinterConnection
    {
    public:
        explicit Connection(RecordingPrinter& owner) : m_owner(owner) {}
        TDeviceMode DriverDeviceMode() override
        {
            TDeviceMode mode;
            mode.DeviceName = QStringLiteral("Recorder");
            // Marks just these four fields as present in the device mode.
            mode.Fields = TDeviceMode::kFieldOrientation | TDeviceMode::kFieldPaperSize
                          | TDeviceMode::kFieldDefaultSource | TDeviceMode::kFieldDuplex;
            return mode;
        }
        bool ValidateDeviceMode(TDeviceMode&) override { return true; }
        // Pairs with BinNames by index: bin 1 is "Tray" and bin 4 is "Manual", so both lists must
        // keep the same length and order.
        QList<std::int16_t> Bins() override { return {1, 4}; }
        QStringList BinNames() override { return {QStringLiteral("Tray"), QStringLiteral("Manual")}; }
        QList<std::int16_t> PaperCodes() override { return {8, 9}; }
        bool ResetDevice(const TDeviceMode& mode) override
        {
            m_owner.Orientations << mode.Orientation;
            // Code 2 means landscape; every other value counts as portrait.
            m_landscape = mode.Orientation == 2;
            return true;
        }
        TDeviceMetrics Metrics() override
        {
            TDeviceMetrics metrics;
            // A4 is 210 by 297 mm, and 210 / 25.4 * 300 is about 2480, 297 / 25.4 * 300 about
            // 3508. The sides swap for landscape, so metrics read before ResetDevice describe a
            // portrait sheet.
            metrics.PaperPixels = m_landscape ? QSize(3508, 2480) : QSize(2480, 3508);
            // The border comes off both sides: 2480 by 3508 leaves 2380 by 3408.
            metrics.PrintablePixels = metrics.PaperPixels - QSize(2 * kOffset, 2 * kOffset);
            metrics.DpiX = metrics.DpiY = 300;
            metrics.Offset = QPoint(kOffset, kOffset);
            return metrics;
        }
        bool StartDoc(QPainter& canvas, const QString& name) override
        {
            m_owner.Log << QStringLiteral("doc ") + name;
            // The painter draws into this connection's picture, so it has to be ended before the
            // connection goes.
            return canvas.begin(&m_picture);
        }
        bool NewPage(QPainter&) override
        {
            // The painter stays active on the same picture, so all sheets of a document are drawn
            // over one another there.
            m_owner.Log << QStringLiteral("sheet");
            return true;
        }
        bool EndDoc(QPainter& canvas) override
        {
            m_owner.Log << QStringLiteral("end doc");
            return canvas.end();
        }
        bool AbortDoc(QPainter& canvas) override
        {
            m_owner.Log << QStringLiteral("abort doc");
            // The painter must be released here too, or it could not begin another document.
            canvas.end();
            return true;
        }

    private:
        RecordingPrinter& m_owner;
        QPicture m_picture;
        bool m_landscape = false;
    };
};
