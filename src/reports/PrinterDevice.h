#pragma once

#include "reports/PrinterPlatform.h"
#include "reports/ReportTypes.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class IPrintJobWindow;
class TRenderOptions;
class TReportGeneratorManager;

// Device, driver and port of one printer.
struct TPrinterDeviceData
{
    QString Device;
    QString Driver;
    QString Port;

    void Clear() { *this = {}; }
    // Device and driver equal; the port is not compared.
    bool SameAs(const TPrinterDeviceData& other) const { return Device == other.Device && Driver == other.Driver; }
    bool IsComplete() const { return !Device.isEmpty() && !Driver.isEmpty() && !Port.isEmpty(); }
};

// Makes the progress window of a print job through the report dialogs.
class TPrintJobDialogFactory : public IDialogFactory
{
public:
    bool GetShowDialogs() override { return m_showDialogs; }
    void SetShowDialogs(bool value) override { m_showDialogs = value; }
    // Captioned "Cancel print"; shown when asked and dialogs are shown. None without installed
    // report dialogs.
    std::unique_ptr<IPrintJobWindow> CreateDialog(bool show) override;
    bool ReleaseDialog(std::unique_ptr<IPrintJobWindow>& form) override;

private:
    bool m_showDialogs = true;
};

// The report generator's printer: the installed printers, the selected one with its device mode
// (tray, paper, duplex, orientation), its paper size, resolution and unprintable margins, and the
// print jobs and documents with a progress window whose Cancel aborts them. What it learns of the
// printer goes into the render options.
class TPrinterDevice
{
public:
    static constexpr int kNoPrinter = -3;

    TPrinterDevice(TRenderOptions& options, TReportGeneratorManager* manager);
    ~TPrinterDevice();
    TPrinterDevice(const TPrinterDevice&) = delete;
    TPrinterDevice& operator=(const TPrinterDevice&) = delete;

    // Printer list and selection.
    void RefreshPrinters();
    int PrinterCount() const { return int(m_printers.size()); }
    const TPrinterDeviceData& Printer(int index) const { return m_printers.at(std::size_t(index)); }
    // The selected printer; false (and empty data) when none is selected.
    bool GetPrinterData(TPrinterDeviceData& data) const;
    // kNoPrinter when absent.
    int IndexOfPrinter(const TPrinterDeviceData& data) const;
    // -1 the default printer, -2 keep the current one.
    bool SetPrinterIndex(int index);
    int PrinterIndex() const { return m_printerIndex; }
    int DefaultPrinterIndex() const { return m_defaultPrinterIndex; }
    bool DefaultPrinterIsChosen() const { return m_defaultPrinterIsChosen; }
    bool SelectPrinter(const QString& device, const QString& driver, const QString& port);
    // Selects the default printer; false when there is none.
    bool SelectDefaultPrinter() { return SetPrinterIndex(-1); }

    // Device.
    bool OpenDevice();
    void CloseDevice();
    bool IsOpen() const { return m_connection != nullptr; }
    bool LoadDriverDeviceMode();
    bool LoadStoredDeviceMode(const QString& hexText);
    void FreeDeviceMode() { m_deviceMode.reset(); }
    const std::optional<TDeviceMode>& DeviceMode() const { return m_deviceMode; }
    void LoadDeviceOptions();
    void LoadPaperTrays();
    void LoadPaperSizes();
    void ReadDeviceMetrics(bool applyMargins);
    void ApplyPrinterMargins();
    const TMargins& PrinterMarginsMM() const { return m_printerMarginsMM; }
    const TDeviceMetrics& Metrics() const { return m_metrics; }
    double PaperWidthMM() const { return m_paperWidthMM; }
    double PaperHeightMM() const { return m_paperHeightMM; }

    // Device-mode options: each refuses what the render options do not allow.
    bool BeginDeviceModeUpdate();
    // Answers whether the printer took the device mode and the render options accept its margins
    // (else the corrections).
    bool EndDeviceModeUpdate(TMargins& corrected, TMargins& correctedEven);
    bool EndDeviceModeUpdate();
    bool SetTray(int index);
    bool SetPaperSize(TPaperSize size, TMargins& corrected, TMargins& correctedEven);
    bool SetDuplex(std::uint8_t mode);
    bool SetOrientation(TPrinterOrientation orientation, TMargins& corrected, TMargins& correctedEven);
    bool SetOrientation(TPrinterOrientation orientation);
    void ReadTrayFromDeviceMode();
    void ReadPaperSizeFromDeviceMode();
    void ReadDuplexFromDeviceMode();
    void ReadOrientationFromDeviceMode();
    bool WriteOptionsToDeviceMode(const QString& hexText, TMargins& corrected, TMargins& correctedEven);
    bool ApplyDeviceMode(const QString& hexText);
    bool OptionsDiffer(const TPrintoutOptions& options) const;

    // Driver codes. Each answers whether the code was recognised.
    static bool PaperSizeFromCode(int code, TPaperSize& size);
    bool TrayFromBin(int bin, int& index) const;
    static bool DuplexFromCode(int code, std::uint8_t& mode);
    static bool OrientationFromCode(int code, TPrinterOrientation& orientation);
    static std::int16_t PaperSizeCode(TPaperSize size) { return size == psA3 ? 8 : 9; }
    static std::int16_t OrientationCode(TPrinterOrientation o) { return o == poLandscape ? 2 : 1; }
    static std::int16_t DuplexCode(std::uint8_t mode) { return std::int16_t(mode + 1); }
    // The driver bin of a tray index of the render options.
    std::int16_t BinOfTray(int index) const;

    // Jobs and documents.
    bool BeginPrintJob();
    bool EndPrintJob();
    // Binds the canvas to the printer and starts a document with that name.
    bool BeginDocument(QPainter* canvas, const QString& documentName);
    void EndDocument();
    // Device pages: a start answers 1 (or below 1 on failure); an end lets pending events run
    // (so Cancel reaches the job) and answers 1, or -2 when the job is being aborted.
    int StartPage();
    int EndPage();
    void AbortPrintJob();
    // Shows message 1109 with the text of the code and aborts the job.
    void ReportError(int code);
    static QString ErrorText(int code, int systemError);

    bool InPrintJob() const { return m_inPrintJob; }
    bool Printing() const { return m_printing; }
    bool AbortingPrintJob() const { return m_abortingPrintJob; }
    bool AutoReadSettings() const { return m_autoReadSettings; }
    void SetAutoReadSettings(bool value) { m_autoReadSettings = value; }
    IDialogFactory& DialogFactory() { return *m_dialogFactory; }
    IPrintJobWindow* PrintJobDialog() const { return m_printJobDialog.get(); }

private:
    // Lets pending events run between pages; answers whether the job goes on.
    bool AbortProc();
    // Sends the device mode to the printer and re-reads the metrics.
    bool ResetDevice();
    bool EnsureOpen();
    bool WriteDeviceModeField(std::int16_t TDeviceMode::*field, std::int16_t code, std::uint32_t flag,
                              const std::function<bool()>& updateOptions);
    std::shared_ptr<IPrinterSettings> Settings() const;
    bool MarginsAccepted(TMargins& corrected, TMargins& correctedEven);

    TMargins m_printerMarginsMM = TMargins::Undefined();
    TDeviceMetrics m_metrics;
    double m_paperWidthMM = 0;
    double m_paperHeightMM = 0;
    std::vector<TPrinterDeviceData> m_printers;
    int m_printerIndex = kNoPrinter;
    int m_defaultPrinterIndex = kNoPrinter;
    std::unique_ptr<IPrinterConnection> m_connection;
    std::optional<TDeviceMode> m_deviceMode;
    TPrinterDeviceData m_lastLoadedOptionsDevice;
    bool m_inFormatJob = false;
    bool m_inPrintJob = false;
    bool m_printing = false;
    bool m_abortingPrintJob = false;
    bool m_autoReadSettings = true;
    bool m_defaultPrinterIsChosen = false;
    bool m_firstPage = true;
    QPainter* m_canvas = nullptr;
    TRenderOptions& m_options;
    TReportGeneratorManager* m_manager;
    std::unique_ptr<IDialogFactory> m_dialogFactory;
    std::unique_ptr<IPrintJobWindow> m_printJobDialog;
};
