/*
 * Keeps the list of installed printers, the selected one and its open connection, and passes what
 * the printer offers to the render options. Selecting a different printer by index opens it, which
 * loads the driver's device mode and then the trays, paper sizes and supported features. A refresh
 * rebuilds the list and looks for the former selection by device and driver. Metrics are read in
 * pixels, turned into millimetres and handed to the options, which may correct the page margins.
 */
#include "reports/PrinterDevice.h"

#include "reports/RenderOptions.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportGeneratorManager.h"
#include "System/Base/ZolMessages.h"
#include "platform/Log.h"


namespace {

constexpr double kDeviceMmPerInch = 25.4;
// A resolution of 0 gives 0 instead of a division by zero; 300 pixels at 600 dpi give 300 / 600 *
// 25.4 = 12.7 mm.
double PixelsToMM(int pixels, int dpi)
{
    return dpi > 0 ? pixels / double(dpi) * kDeviceMmPerInch : 0;
}

} // namespace

// --- print-job dialog factory ------------------------------------------------------------------

std::unique_ptr<IPrintJobWindow> TPrintJobDialogFactory::CreateDialog(bool show)
{
    IReportDialogs* dialogs = GetReportDialogs();
    return dialogs ? dialogs->CreatePrintJobWindow(show && m_showDialogs) : nullptr;
}

bool TPrintJobDialogFactory::ReleaseDialog(std::unique_ptr<IPrintJobWindow>& form)
{
    form.reset();
    return false;
}

// --- printer list and selection ----------------------------------------------------------------

TPrinterDevice::TPrinterDevice(TRenderOptions& options, TReportGeneratorManager* manager)
    : m_options(options), m_manager(manager), m_dialogFactory(std::make_unique<TPrintJobDialogFactory>())
{
}

TPrinterDevice::~TPrinterDevice()
{
    m_dialogFactory->ReleaseDialog(m_printJobDialog);
    m_inPrintJob = false;
    m_printing = false;
    m_connection.reset();
}

void TPrinterDevice::RefreshPrinters()
{
    try {
        // The selection is copied before the list is cleared, because the old index means nothing
        // in the new list. A printer found again gets its new index without being reopened.
        TPrinterDeviceData remembered;
        const bool hadPrinter = GetPrinterData(remembered);
        m_printers.clear();
        m_printerIndex = kNoPrinter;
        m_defaultPrinterIndex = kNoPrinter;
        IPrinterPlatform* platform = GetPrinterPlatform();
        const QList<TPlatformPrinter> printers = platform ? platform->Printers() : QList<TPlatformPrinter>();
        const QString defaultName = platform ? platform->DefaultPrinterName() : QString();
        for (const TPlatformPrinter& printer : printers) {
            m_printers.push_back({printer.Name, printer.Driver, printer.Port});
            const int index = int(m_printers.size()) - 1;
            if (hadPrinter && m_printerIndex == kNoPrinter && m_printers.back().SameAs(remembered))
                m_printerIndex = index;
            if (printer.Name == defaultName && m_defaultPrinterIndex == kNoPrinter)
                m_defaultPrinterIndex = index;
        }
        // A desktop without a default printer prints on the first one.
        if (m_defaultPrinterIndex == kNoPrinter && !m_printers.empty())
            m_defaultPrinterIndex = 0;
        // Besides replacing a printer that is gone, this follows a changed default if the default
        // was chosen: with the old printer at 0 and the default now at 2, printer 2 is opened.
        // With an empty list both indexes are kNoPrinter and nothing is opened.
        if (m_printerIndex == kNoPrinter || (m_defaultPrinterIsChosen && m_printerIndex != m_defaultPrinterIndex)) {
            // A desktop without printers is ordinary here (PDF output needs none): the refresh
            // that every new document runs only logs it, and a print job reports 10032 when it
            // begins without a device.
            if (m_printers.empty())
                vn::LogLine(QStringLiteral("TPrinterDevice.RefreshPrinters: no printer installed"));
            SetPrinterIndex(-1);
        }
    } catch (...) {
        vn::LogCaughtError(QStringLiteral("TPrinterDevice.RefreshPrinters"));
    }
}

bool TPrinterDevice::GetPrinterData(TPrinterDeviceData& data) const
{
    if (m_printerIndex < 0 || m_printerIndex >= PrinterCount()) {
        data.Clear();
        return false;
    }
    data = m_printers[std::size_t(m_printerIndex)];
    return true;
}

int TPrinterDevice::IndexOfPrinter(const TPrinterDeviceData& data) const
{
    for (int i = 0; i < PrinterCount(); ++i) {
        if (m_printers[std::size_t(i)].SameAs(data))
            return i;
    }
    return kNoPrinter;
}

bool TPrinterDevice::SetPrinterIndex(int index)
{
    if (index < -2 || index >= PrinterCount())
        return false;
    m_defaultPrinterIsChosen = index == -1;
    // Choosing -1 while the default is already selected changes only the flag, so the device is
    // not reopened. With the default at 0 and printer 2 selected, -1 does open printer 0.
    const bool unchanged = index == m_printerIndex || (index == -1 && m_printerIndex == m_defaultPrinterIndex);
    bool ok = true;
    if (!unchanged && index != -2) {
        const int newIndex = index == -1 ? m_defaultPrinterIndex : index;
        const bool changed = newIndex != m_printerIndex;
        m_printerIndex = newIndex;
        // The index is set by now, as OpenDevice finds the printer through it. It stays on the new
        // printer even when opening fails and the result is false.
        if (changed)
            ok = OpenDevice();
    }
    return ok && m_printerIndex >= 0 && m_printerIndex < PrinterCount();
}

bool TPrinterDevice::SelectPrinter(const QString& device, const QString& driver, const QString& port)
{
    try {
        if (m_printers.empty())
            RefreshPrinters();
        if (m_printers.empty())
            return false;
        const int index = IndexOfPrinter({device, driver, port});
        if (index == kNoPrinter)
            return false;
        if (index == m_printerIndex)
            return true;
        return SetPrinterIndex(index);
    } catch (...) {
        vn::LogCaughtError(QStringLiteral("TPrinterDevice.SelectPrinter"));
        return false;
    }
}

// --- device ------------------------------------------------------------------------------------

bool TPrinterDevice::OpenDevice()
{
    TPrinterDeviceData data;
    if (!GetPrinterData(data) || !data.IsComplete())
        return false;
    if (m_connection)
        CloseDevice();
    IPrinterPlatform* platform = GetPrinterPlatform();
    m_connection = platform ? platform->Open({data.Device, data.Driver, data.Port}) : nullptr;
    if (!m_connection) {
        ReportError(12030);
        return false;
    }
    if (!LoadDriverDeviceMode()) {
        CloseDevice();
        return false;
    }
    return true;
}

void TPrinterDevice::CloseDevice()
{
    // The job is ended while the connection is still there. The device mode belongs to that
    // connection's printer and is dropped with it.
    if (m_inPrintJob)
        EndPrintJob();
    m_connection.reset();
    m_deviceMode.reset();
}

bool TPrinterDevice::EnsureOpen()
{
    return m_connection || OpenDevice();
}

bool TPrinterDevice::LoadDriverDeviceMode()
{
    TPrinterDeviceData data;
    if (!m_connection || !GetPrinterData(data))
        return false;
    m_deviceMode = m_connection->DriverDeviceMode();
    LoadDeviceOptions();
    return true;
}

bool TPrinterDevice::LoadStoredDeviceMode(const QString& hexText)
{
    TPrinterDeviceData data;
    if (hexText.isEmpty() || !m_connection || !GetPrinterData(data))
        return false;
    TDeviceMode mode;
    if (!TDeviceMode::FromHex(hexText, mode) || !m_connection->ValidateDeviceMode(mode))
        return false;
    // A record made on another printer would print with that printer's trays and codes.
    if (!mode.DeviceName.contains(data.Device) && !data.Device.contains(mode.DeviceName))
        return false;
    const bool hadNone = !m_deviceMode;
    m_deviceMode = mode;
    if (hadNone)
        LoadDeviceOptions();
    return true;
}

void TPrinterDevice::LoadDeviceOptions()
{
    // Opening the device loads the device mode and calls this method again from within. A device
    // already open but without a mode is not reloaded, so nothing is done then.
    if (!m_deviceMode && !(EnsureOpen() && m_deviceMode))
        return;
    TPrinterDeviceData data;
    GetPrinterData(data);
    // Reopening the same printer does not load the lists again. The test for an empty name makes
    // the first call load them even when there is no printer data to compare.
    if (!data.SameAs(m_lastLoadedOptionsDevice) || m_lastLoadedOptionsDevice.Device.isEmpty()) {
        m_lastLoadedOptionsDevice = data;
        LoadPaperTrays();
        LoadPaperSizes();
        // Fields must be read before it is cleared below. On a later call for the same printer the
        // support flags in the options are left as they are.
        m_options.SetDuplexSupported(m_deviceMode->Fields & TDeviceMode::kFieldDuplex);
        m_options.SetOrientationSupported(m_deviceMode->Fields & TDeviceMode::kFieldOrientation);
    }
    m_deviceMode->Fields = 0;
}

void TPrinterDevice::LoadPaperTrays()
{
    auto trays = std::make_unique<TPaperTrayList>();
    int defaultTray = 0;
    if (m_connection && m_deviceMode) {
        const QList<std::int16_t> bins = m_connection->Bins();
        const QStringList names = m_connection->BinNames();
        // Names and bins are paired by position; with unequal counts no pair can be relied on and
        // the list stays empty.
        if (bins.size() == names.size()) {
            for (int i = 0; i < bins.size(); ++i)
                trays->Add(names[i], bins[i]);
        }
        m_options.SetPaperTrays(std::move(trays));
        if (!TrayFromBin(m_deviceMode->DefaultSource, defaultTray) || defaultTray < 0)
            defaultTray = 0;
    } else {
        m_options.SetPaperTrays(std::move(trays));
        TPrinterDeviceData data;
        GetPrinterData(data);
        ShowMsg(TZOLMessageKind::Warning, 1115, QStringLiteral("Cannot initialize driver %1.").arg(data.Device));
    }
    m_options.SetDefaultTray(defaultTray);
    m_options.SetTray(-1);
}

void TPrinterDevice::LoadPaperSizes()
{
    auto sizes = std::make_unique<TPaperSizeList>();
    if (m_printers.empty()) {
        sizes->Add(psA4);
    } else if (m_connection) {
        for (const std::int16_t code : m_connection->PaperCodes()) {
            TPaperSize size;
            if (PaperSizeFromCode(code, size) && !sizes->Contains(size))
                sizes->Add(size);
        }
    }
    m_options.SetPaperSizes(std::move(sizes));
    if (!m_options.PaperSizes().Contains(m_options.PaperSize())) {
        // A4 even where the printer offers neither size: the options' own setter would refuse it.
        const bool validationOff = m_options.ValidationOff();
        m_options.SetValidationOff(true);
        m_options.SetPaperSize(psA4);
        // The former setting is put back rather than plain false, in case validation was already
        // off before this call.
        m_options.SetValidationOff(validationOff);
    }
}

void TPrinterDevice::ReadDeviceMetrics(bool applyMargins)
{
    std::unique_ptr<IPrinterConnection> temporary;
    IPrinterConnection* connection = m_connection.get();
    TPrinterDeviceData data;
    // Without an open device a connection is made only for this reading: it is freed on return and
    // m_connection is not set. If none can be had, the old metrics stay.
    if (!connection && GetPrinterData(data) && GetPrinterPlatform()) {
        temporary = GetPrinterPlatform()->Open({data.Device, data.Driver, data.Port});
        connection = temporary.get();
    }
    if (!connection)
        return;
    m_metrics = connection->Metrics();
    const TDeviceMetrics& m = m_metrics;
    // What the left offset and the printable width leave over is the right margin: 5000 - 120 -
    // 4760 = 120 pixels, which at 600 dpi is 5.08 mm.
    const int right = m.PaperPixels.width() - m.Offset.x() - m.PrintablePixels.width();
    const int bottom = m.PaperPixels.height() - m.Offset.y() - m.PrintablePixels.height();
    m_printerMarginsMM = {PixelsToMM(m.Offset.x(), m.DpiX), PixelsToMM(m.Offset.y(), m.DpiY),
                          PixelsToMM(right, m.DpiX), PixelsToMM(bottom, m.DpiY)};
    m_paperWidthMM = PixelsToMM(m.PaperPixels.width(), m.DpiX);
    m_paperHeightMM = PixelsToMM(m.PaperPixels.height(), m.DpiY);
    if (applyMargins)
        ApplyPrinterMargins();
}

void TPrinterDevice::ApplyPrinterMargins()
{
    TMargins corrected, correctedEven;
    // A false answer means the options did not accept the printer's margins, and the corrections
    // become the new odd and even page margins at once.
    if (!m_options.SetPrinterMargins(m_printerMarginsMM, corrected, correctedEven)) {
        m_options.SetMarginsOdd(corrected);
        m_options.SetMarginsEven(correctedEven);
    }
}

// Puts the same question as ApplyPrinterMargins but does not set the page margins from the
// corrections; the caller receives them and decides.
bool TPrinterDevice::MarginsAccepted(TMargins& corrected, TMargins& correctedEven)
{
    return m_options.SetPrinterMargins(m_printerMarginsMM, corrected, correctedEven);
}
