/*
 * Plays the part of an installed printer and its driver, so that tests can look at what was
 * printed without any device. RecordingPlatform opens a RecordingConnection by name; StartDoc lets
 * the caller's painter begin on a RecordingDevice, whose engine writes texts and line counts into
 * a PrinterRecord. That record belongs to the platform and is passed down by reference, so the
 * platform has to outlive its connections. Texts and lines pile up over all documents; only the
 * page count starts afresh.
 */
#pragma once

#include "reports/PrinterPlatform.h"
#include "reports/FixedPageDevice.h"

#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStringList>
#include <memory>

// A printer of 600 dpi whose pages record what is drawn on them: the texts with their font, the
// lines, and how the document ended. Its printable area is 4724 x 6778 pixels, 118 pixels in from
// the paper's top left corner.
struct RecordedText
{
    QString Text;
    QString Family;
    int PixelSize = 0;
    bool Bold = false;
    // The value of Pages when the text was drawn, so 1 on a document's first page.
    int Page = 0;
};

struct PrinterRecord
{
    QList<RecordedText> Texts;
    int Lines = 0;
    // Set to 1 by StartDoc and raised by NewPage, so it tells of the latest document alone,
    // whereas Documents, Lines and Texts add up.
    int Pages = 0;
    int Documents = 0;
    bool Ended = false;
    bool Aborted = false;
    TDeviceMode LastMode;
};

class RecordingEngine : public QPaintEngine
{
public:
    explicit RecordingEngine(PrinterRecord& record) : QPaintEngine(QPaintEngine::AllFeatures), m_record(record) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawLines(const QLineF*, int count) override { m_record.Lines += count; }
    void drawLines(const QLine*, int count) override { m_record.Lines += count; }
    void drawTextItem(const QPointF&, const QTextItem& item) override
    {
        const QFont font = item.font();
        // A font sized in points has a pixelSize of -1, so PixelSize is meaningful only for fonts
        // sized in pixels.
        m_record.Texts << RecordedText{item.text(), font.family(), font.pixelSize(), font.bold(), m_record.Pages};
    }
    Type type() const override { return QPaintEngine::User; }

private:
    PrinterRecord& m_record;
};

class RecordingDevice : public FixedPageDevice
{
public:
    explicit RecordingDevice(PrinterRecord& record) : FixedPageDevice(4724, 6778, 600), m_engine(record) {}
    // Qt declares this method const but wants a writable engine, hence the cast.
    QPaintEngine* paintEngine() const override { return const_cast<RecordingEngine*>(&m_engine); }


private:
    RecordingEngine m_engine;
};

class RecordingConnection : public IPrinterConnection
{
public:
    RecordingConnection(QString name, PrinterRecord& record, bool duplex)
        : m_name(std::move(name)), m_record(record), m_device(record), m_duplex(duplex)
    {
    }
    TDeviceMode DriverDeviceMode() override
    {
        TDeviceMode mode;
        mode.DeviceName = m_name;
        mode.Fields = TDeviceMode::kFieldOrientation | TDeviceMode::kFieldPaperSize | TDeviceMode::kFieldDefaultSource;
        if (m_duplex)
            mode.Fields |= TDeviceMode::kFieldDuplex;
        return mode;
    }
    bool ValidateDeviceMode(TDeviceMode&) override { return true; }
    QList<std::int16_t> Bins() override { return {1, 2}; }
    QStringList BinNames() override { return {QStringLiteral("Upper tray"), QStringLiteral("Lower tray")}; }
    QList<std::int16_t> PaperCodes() override { return {9}; }
    bool ResetDevice(const TDeviceMode& mode) override
    {
        m_record.LastMode = mode;
        return true;
    }
    TDeviceMetrics Metrics() override
    {
        TDeviceMetrics metrics;
        // 210 x 297 mm at 600 dpi is 4960 x 7016 pixels, and the offset of 118 pixels is 5 mm. The
        // printable size must stay equal to the one given to RecordingDevice, or a page laid out
        // by these metrics would not match the surface it is drawn on.
        metrics.PaperPixels = QSize(4960, 7016);
        metrics.PrintablePixels = QSize(4724, 6778);
        metrics.DpiX = metrics.DpiY = 600;
        metrics.Offset = QPoint(118, 118);
        return metrics;
    }
    bool StartDoc(QPainter& canvas, const QString&) override
    {
        ++m_record.Documents;
        // The first page comes without a NewPage call, so counting starts at 1: two calls of
        // NewPage give 3.
        m_record.Pages = 1;
        return canvas.begin(&m_device);
    }
    bool NewPage(QPainter&) override
    {
        ++m_record.Pages;
        return true;
    }
    bool EndDoc(QPainter& canvas) override
    {
        m_record.Ended = true;
        return canvas.end();
    }
    bool AbortDoc(QPainter& canvas) override
    {
        m_record.Aborted = true;
        return canvas.end();
    }

private:
    QString m_name;
    PrinterRecord& m_record;
    RecordingDevice m_device;
    bool m_duplex;
};

// Installed printers that record; the first is the default.
class RecordingPlatform : public IPrinterPlatform
{
public:
    QList<TPlatformPrinter> Printers() override
    {
        QList<TPlatformPrinter> printers;
        for (const QString& name : Names)
            printers << TPlatformPrinter{name, QStringLiteral("Recording"), QStringLiteral("LPT1:")};
        return printers;
    }
    QString DefaultPrinterName() override { return Names.value(0); }
    std::unique_ptr<IPrinterConnection> Open(const TPlatformPrinter& printer) override
    {
        // An unknown name yields no connection and leaves no trace in Opened; a printer opened
        // twice is listed twice.
        if (!Names.contains(printer.Name))
            return nullptr;
        Opened << printer.Name;
        return std::make_unique<RecordingConnection>(printer.Name, Record, Duplex);
    }

    QStringList Names{QStringLiteral("Laser")};
    QStringList Opened;
    PrinterRecord Record;
    bool Duplex = true;
};
