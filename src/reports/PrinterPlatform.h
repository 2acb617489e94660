#pragma once

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class QPainter;

// What the report generator needs of the installed printers, in the driver's terms it keeps in its
// settings: printer names with driver and port, a device mode per printer, the driver's bins and
// paper codes, metrics in device pixels, and documents drawn with a QPainter. The user-interface
// library installs the implementation over the desktop's print system (RegisterReportsUi); tests
// install print-to-file printers.

// The device mode of a printer: the settings a print job runs with. The codes are the driver codes
// stored in the settings: paper 8 A3, 9 A4; orientation 1 portrait, 2 landscape; duplex 1 one-sided,
// 2 long edge, 3 short edge; default source the bin number (4 manual feed).
struct TDeviceMode
{
    static constexpr std::uint32_t kFieldOrientation = 1;
    static constexpr std::uint32_t kFieldPaperSize = 2;
    static constexpr std::uint32_t kFieldDefaultSource = 512;
    static constexpr std::uint32_t kFieldDuplex = 4096;
    // The device name holds at most this many characters, as the stored records do.
    static constexpr int kDeviceNameLength = 31;
    // Bytes of the stored record: the name in UTF-16 (32 units), the field flags and four codes.
    static constexpr int kSize = 76;

    QString DeviceName;
    std::uint32_t Fields = 0;
    std::int16_t Orientation = 1;
    std::int16_t PaperSize = 9;
    std::int16_t DefaultSource = 0;
    std::int16_t Duplex = 1;

    // The record as upper-case hexadecimal text (two digits a byte).
    QString ToHex() const;
    // Reads a record from hexadecimal text; false when the text is not kSize bytes of hex digits.
    static bool FromHex(const QString& text, TDeviceMode& mode);
    bool operator==(const TDeviceMode&) const = default;
};

// One installed printer: its name, driver (make and model) and port.
struct TPlatformPrinter
{
    QString Name;
    QString Driver;
    QString Port;
};

// Sizes of the printer's paper in device pixels with the current device mode.
struct TDeviceMetrics
{
    QSize PaperPixels;
    QSize PrintablePixels;
    int DpiX = 0;
    int DpiY = 0;
    // The unprintable offset left and top.
    QPoint Offset;
};

// An opened printer.
class IPrinterConnection
{
public:
    virtual ~IPrinterConnection() = default;
    // The driver's current device mode, with the flags of the fields it supports.
    virtual TDeviceMode DriverDeviceMode() = 0;
    // Lets the driver check and complete a stored device mode; false when it refuses it.
    virtual bool ValidateDeviceMode(TDeviceMode& mode) = 0;
    // The driver's bin numbers and bin names, in its order, and its paper codes.
    virtual QList<std::int16_t> Bins() = 0;
    virtual QStringList BinNames() = 0;
    virtual QList<std::int16_t> PaperCodes() = 0;
    // Applies a device mode to the printer; false when the printer refuses it.
    virtual bool ResetDevice(const TDeviceMode& mode) = 0;
    virtual TDeviceMetrics Metrics() = 0;
    // Documents: the canvas draws on the printer between StartDoc and EndDoc or AbortDoc; NewPage
    // starts a further page. Each answers false on failure.
    virtual bool StartDoc(QPainter& canvas, const QString& name) = 0;
    virtual bool NewPage(QPainter& canvas) = 0;
    virtual bool EndDoc(QPainter& canvas) = 0;
    // Ends the document so that it is not printed.
    virtual bool AbortDoc(QPainter& canvas) = 0;
    // The system's error number of the document step that answered false last (the output
    // file's, say); 0 when the system gave none.
    virtual int LastError() const { return 0; }
};

class IPrinterPlatform
{
public:
    virtual ~IPrinterPlatform() = default;
    virtual QList<TPlatformPrinter> Printers() = 0;
    // The desktop's default printer; empty when there is none.
    virtual QString DefaultPrinterName() = 0;
    // nullptr when the printer cannot be opened.
    virtual std::unique_ptr<IPrinterConnection> Open(const TPlatformPrinter& printer) = 0;
};

// Installs the printers (not owned; nullptr removes them). Without one no printer is installed.
void SetPrinterPlatform(IPrinterPlatform* platform);
IPrinterPlatform* GetPrinterPlatform();
