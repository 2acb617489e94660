#pragma once

#include "reports/PrinterDevice.h"
#include "reports/ReportTypes.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TReportGeneratorManager;

// A printer offset of one kind ("GeneralOffset" or "PageOffset") and name.
struct TOffset
{
    QString Kind;
    QString Name;
    std::int32_t X = 0;
    std::int32_t Y = 0;
};

// The printer offsets read from the per-printer section, kept for the printing layer.
class TOffsetList
{
public:
    // An entry of the same kind and name takes the new one's x and y; else it is appended.
    void Add(const TOffset& offset);
    // The first entry of that kind and name ("*" matches any name); nullptr when absent.
    const TOffset* Find(const QString& kind, const QString& name) const;
    void DeleteKind(const QString& kind);
    void SetX(const QString& kind, const QString& name, std::int32_t x);
    void SetY(const QString& kind, const QString& name, std::int32_t y);
    // Replaces the offsets of the kind with "<kind>Count" values "<kind>%3d" ("name;x;y"); a
    // value that does not read is skipped.
    void LoadPageOffsets(const QString& section, const QString& kind);
    int Count() const { return int(m_items.size()); }
    const TOffset& Item(int index) const { return m_items.at(std::size_t(index)); }

private:
    TOffset& Entry(const QString& kind, const QString& name);
    std::vector<TOffset> m_items;
};

// The stored printer preferences of the report generator: which printer (the desktop's default
// or a chosen device, driver and port) and, per printer, its device mode, duplex, orientation,
// tray, A3, folder printing, collation and validation. It loads them into the printer device and
// the render options at creation and at the start of every print job, and tells the device which
// values follow the driver. Section "PrinterPrefs" holds the printer; the per-printer section is
// named device, one space, port.
class TPrinterSettings : public IPrinterSettings
{
public:
    static constexpr std::int16_t kDefaultRsvFont = 2121;

    explicit TPrinterSettings(TReportGeneratorManager& manager);

    // IPrinterSettings
    void LoadSettings() override { Load(true, true); }
    void SaveSettings() override { Save(true); }
    bool GetDuplexFromDriver() override { return m_duplexFromDriver; }
    bool GetOrientationFromDriver() override { return m_orientationFromDriver; }
    bool GetTrayFromDriver() override;
    bool GetPaperSizeFromDriver() override { return false; }
    void SetDuplexFromDriver(bool value) override;
    void SetOrientationFromDriver(bool value) override;
    void SetTrayFromDriver(bool value) override;
    void SetPaperSizeFromDriver(bool value) override;

    void Load(bool rereadPrinter, bool readUseWinDefault);
    void Save(bool withPrinterKeys);
    void ResetToDefaults();
    void UseDefaultPrinter();
    void UpdateSection();
    void LoadOffsets();

    const TPrinterDeviceData& PrinterData() const { return m_printerData; }
    bool UseWinDefault() const { return m_useWinDefault; }
    void SetUseWinDefault(bool value) { m_useWinDefault = value; }
    const QString& SectionName() const { return m_sectionName; }
    const QString& DeviceModeData() const { return m_deviceModeData; }
    bool DuplexFix() const { return m_duplexFix; }
    bool NoDuplexForOnePage() const { return m_noDuplexForOnePage; }
    bool PrintFrames() const { return m_printFrames; }
    std::int16_t RSVFont() const { return m_rsvFont; }
    // 0 the driver's tray; else the tray index + 1.
    std::int32_t TrayNumber() const { return m_trayNumber; }
    void SetTrayNumber(std::int32_t value) { m_trayNumber = value; }

private:
    TPrinterDevice& Device();
    TRenderOptions& Options();
    void ReadTray();
    void ReadDuplexAndOrientation();
    void ReadLegacyValues();
    void WritePrinterSection();

    TReportGeneratorManager& m_manager;
    TPrinterDeviceData m_printerData;
    bool m_useWinDefault = false;
    QString m_sectionName;
    QString m_deviceModeData;
    bool m_duplexFix = false;
    bool m_noDuplexForOnePage = false;
    bool m_duplexFromDriver = true;
    bool m_orientationFromDriver = true;
    bool m_printFrames = true;
    std::int16_t m_rsvFont = kDefaultRsvFont;
    std::int32_t m_trayNumber = 0;
};
