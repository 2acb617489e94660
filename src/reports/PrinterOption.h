#pragma once

#include <QPen>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

// The printer driver's preferences, kept in the user settings: which printer (or the desktop's
// default), its stored device mode and a handful of options per printer. The report generator's
// printer settings read and write the same keys with their own defaults.
inline const QString kPrinterPrefsSection = QStringLiteral("PrinterPrefs");

class TPrinterOption
{
public:
    // Values in effect before any load, and again after saving with the default printer chosen.
    static constexpr int kDefaultDuplex = 1;
    static constexpr int kDefaultOrientation = 1;
    static constexpr int kDefaultTray = 7;
    static constexpr std::int16_t kDefaultRsvFont = 2121;
    static constexpr int kDefaultDraftLeft = 100;

    TPrinterOption();

    // Reads UseWinDefault and, unless it is on, the printer (with device) and its section.
    bool Load(bool withDevice);
    void Save(bool withDeviceSettings);
    void SetDefaults();
    // Reads the per-printer values of the current printer's section.
    void ReadPrinterSection();

    void SetDevice(const QString& driver, const QString& device, const QString& port);
    bool HasDevice() const { return !m_device.isEmpty() && !m_driver.isEmpty() && !m_port.isEmpty(); }
    // An installed printer has this driver, device and port (compared case-insensitively).
    bool DeviceInstalled() const;

    // The device value of a combo index (duplex 1..3, orientation 1, TrueType 1); false for an
    // index that leaves the field to the driver.
    enum class TDeviceValueKind { Duplex, Orientation, TrueType };
    static bool MapDeviceValue(int index, TDeviceValueKind kind, std::int16_t& value);

    // The pen of a line type: solid black, dotted for type 3, one unit wide for types 1 and 3 and
    // the type's number of units otherwise (0 the thinnest line). Kept while the type is the same.
    void SelectPen(QPainter& painter, int lineType);
    // Puts back the pen the painter had before the first selection.
    void ReleasePen(QPainter& painter);
    void ResetPenCache() { m_lineType = 0; m_penSaved = false; }
    static QPen PenOfLineType(int lineType);

    std::int16_t GetRSVFont() const { return m_rsvFont; }
    void SetRSVFont(std::int16_t code) { m_rsvFont = code; }
    // 2000, 2101 and 2121 are kept; any other code reads as 2121.
    static std::int16_t ValidRsvFont(int code);

    bool UseWinDefault = false;
    QString Device() const { return m_device; }
    QString Driver() const { return m_driver; }
    QString Port() const { return m_port; }
    QString SectionName() const { return m_sectionName; }
    QString DeviceModeData;
    bool DuplexFix = false;
    bool FolderPrint = false;
    bool PrintFrames = true;
    int Duplex = kDefaultDuplex;
    int DraftLeft = kDefaultDraftLeft;
    int OddXLaser = 0;
    int EvenXLaser = 0;
    int OddXRSV = 0;
    int EvenXRSV = 0;
    int YRSV = 0;
    int YLaser = 0;
    int Orientation = kDefaultOrientation;
    bool A3 = false;
    bool PCLPattern32 = false;
    int Tray = kDefaultTray;
    int TTAsBitMap = 0;

private:
    int m_lineType = 0;
    bool m_penSaved = false;
    QPen m_savedPen;
    std::int16_t m_rsvFont = kDefaultRsvFont;
    QString m_device;
    QString m_driver;
    QString m_port;
    QString m_sectionName;
};

// The setup dialog's list of installed printers: one entry per printer and port.
class TPrinterDeviceList
{
public:
    class TPrinterDevice
    {
    public:
        QString Device;
        QString Driver;
        QString Port;
        // "<device> on <port>".
        QString DisplayName() const { return QStringLiteral("%1 on %2").arg(Device, Port); }
    };

    int Count() const { return int(m_items.size()); }
    const TPrinterDevice& Item(int index) const { return m_items.at(std::size_t(index)); }
    void Add(TPrinterDevice device) { m_items.push_back(std::move(device)); }
    // The entry with this driver, device and port (case-insensitive); -1 when none.
    int IndexOf(const QString& driver, const QString& device, const QString& port) const;

private:
    std::vector<TPrinterDevice> m_items;
};

void FillPrinterDeviceList(TPrinterDeviceList& list);
bool PrintersInstalled();

// The process-wide preferences; none before CreatePrinterObjects.
TPrinterOption* GetPrinterOption();
