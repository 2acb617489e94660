/*
 * Keeps tray, paper, duplex and orientation in step between the device mode, the printer itself
 * and the render options. A setter checks its value, makes sure the printer is open and hands a
 * driver code to WriteDeviceModeField, which resets the printer at once or, while m_inFormatJob is
 * set, leaves the reset to EndDeviceModeUpdate. WriteOptionsToDeviceMode chains these: it loads a
 * device mode, opens a batch, writes or reads back the settings and closes the batch. Margins are
 * checked after a reset, which also reads the device metrics again.
 */
#include "reports/PrinterDevice.h"

#include "reports/RenderOptions.h"
#include "reports/ReportGeneratorManager.h"

// The device-mode options of the selected printer: writers that put the render options into the
// device mode (alone, or batched so the printer is reset once), readers that take them back, and
// the driver codes.

bool TPrinterDevice::PaperSizeFromCode(int code, TPaperSize& size)
{
    // Code 0 counts as A4 just like 9. An unknown code leaves size untouched, so the caller needs
    // its own fallback.
    switch (code) {
    case 0:
    case 9:
        size = psA4;
        return true;
    case 8:
        size = psA3;
        return true;
    default:
        return false;
    }
}

bool TPrinterDevice::TrayFromBin(int bin, int& index) const
{
    // The two special bins are tested before the list, so they give the negative indexes even if
    // the driver lists them as trays. Other bins give their position: with bins 1, 7 and 15
    // listed, bin 7 gives index 1.
    if (bin == kManualFeedBin) {
        index = -2;
        return true;
    }
    if (bin == 0) {
        index = -1;
        return true;
    }
    const TPaperTrayList* trays = m_options.Trays();
    for (int i = 0; trays && i < trays->Count(); ++i) {
        if (trays->Item(i).Bin == bin) {
            index = i;
            return true;
        }
    }
    return false;
}

bool TPrinterDevice::DuplexFromCode(int code, std::uint8_t& mode)
{
    if (code < 0 || code > 3)
        return false;
    // Codes count from 1 and modes from 0, so 1, 2 and 3 become 0, 1 and 2. Code 0 is kept apart
    // because 0 - 1 would wrap to 255 in the unsigned mode.
    mode = std::uint8_t(code == 0 ? 0 : code - 1);
    return true;
}

bool TPrinterDevice::OrientationFromCode(int code, TPrinterOrientation& orientation)
{
    if (code < 0 || code > 2)
        return false;
    orientation = code == 2 ? poLandscape : poPortrait;
    return true;
}

std::int16_t TPrinterDevice::BinOfTray(int index) const
{
    const TPaperTrayList* trays = m_options.Trays();
    return trays ? trays->BinOf(index) : 0;
}

bool TPrinterDevice::ResetDevice()
{
    const bool ok = m_connection && m_deviceMode && m_connection->ResetDevice(*m_deviceMode);
    // The metrics are read again even when the reset was refused; the result speaks for the reset
    // alone.
    ReadDeviceMetrics(false);
    return ok;
}

bool TPrinterDevice::BeginDeviceModeUpdate()
{
    // Batches do not nest. A caller that gets false must not end the batch, since that would close
    // the one already open.
    if (m_inFormatJob)
        return false;
    m_inFormatJob = true;
    return true;
}

bool TPrinterDevice::EndDeviceModeUpdate(TMargins& corrected, TMargins& correctedEven)
{
    corrected = TMargins::Undefined();
    correctedEven = TMargins::Undefined();
    if (!m_inFormatJob)
        return false;
    // Cleared before the reset, so that a refused reset does not leave later setters batching.
    m_inFormatJob = false;
    const bool reset = ResetDevice();
    return reset && MarginsAccepted(corrected, correctedEven);
}

bool TPrinterDevice::EndDeviceModeUpdate()
{
    TMargins corrected, correctedEven;
    return EndDeviceModeUpdate(corrected, correctedEven);
}

// Writes one driver code into the device mode. In a batch only the render options follow; else
// the printer takes the device mode first and the options follow only when it did.
bool TPrinterDevice::WriteDeviceModeField(std::int16_t TDeviceMode::*field, std::int16_t code, std::uint32_t flag,
                                          const std::function<bool()>& updateOptions)
{
    (*m_deviceMode).*field = code;
    // Flags add up over several writes: paper size (2) and duplex (4096) give 4098.
    m_deviceMode->Fields |= flag;
    if (m_inFormatJob)
        return updateOptions();
    // Outside a batch the result is the printer's answer, and what the options setter returns is
    // dropped.
    const bool ok = ResetDevice();
    if (ok)
        updateOptions();
    return ok;
}

bool TPrinterDevice::SetTray(int index)
{
    const TPaperTrayList* trays = m_options.Trays();
    // The index is checked before EnsureOpen, so a refused one does not open the printer. With
    // three trays, -2 to 2 pass.
    if (index < -2 || (trays && index >= trays->Count()) || !EnsureOpen() || !m_deviceMode)
        return false;
    // Without trays there is nothing to choose: the call succeeds and changes neither device mode
    // nor options.
    if (!m_options.Trays() || m_options.Trays()->Count() == 0)
        return true;
    return WriteDeviceModeField(&TDeviceMode::DefaultSource, BinOfTray(index), TDeviceMode::kFieldDefaultSource,
                                [&] { return m_options.SetTray(index); });
}

bool TPrinterDevice::SetPaperSize(TPaperSize size, TMargins& corrected, TMargins& correctedEven)
{
    corrected = TMargins::Undefined();
    correctedEven = TMargins::Undefined();
    const bool allowed = m_options.PaperSizes().Contains(size) || m_options.ValidationOff();
    if (!allowed || !EnsureOpen() || !m_deviceMode)
        return false;
    if (!WriteDeviceModeField(&TDeviceMode::PaperSize, PaperSizeCode(size), TDeviceMode::kFieldPaperSize,
                              [&] { return m_options.SetPaperSize(size); }))
        return false;
    // In a batch the margins wait for EndDeviceModeUpdate. Outside one, false from the margin
    // check does not undo the paper size, which the printer and options already have.
    return m_inFormatJob || MarginsAccepted(corrected, correctedEven);
}

bool TPrinterDevice::SetDuplex(std::uint8_t mode)
{
    // Mode 0 is accepted from a printer that cannot duplex, so one-sided printing can always be
    // requested.
    if (mode > 2 || (mode != 0 && !m_options.CanDuplex()) || !EnsureOpen() || !m_deviceMode)
        return false;
    return WriteDeviceModeField(&TDeviceMode::Duplex, DuplexCode(mode), TDeviceMode::kFieldDuplex,
                                [&] { return m_options.SetDuplex(mode); });
}

bool TPrinterDevice::SetOrientation(TPrinterOrientation orientation, TMargins& corrected, TMargins& correctedEven)
{
    corrected = TMargins::Undefined();
    correctedEven = TMargins::Undefined();
    if ((orientation != poPortrait && !m_options.CanChangeOrientation()) || !EnsureOpen() || !m_deviceMode)
        return false;
    if (!WriteDeviceModeField(&TDeviceMode::Orientation, OrientationCode(orientation), TDeviceMode::kFieldOrientation,
                              [&] { return m_options.SetOrientation(orientation); }))
        return false;
    return m_inFormatJob || MarginsAccepted(corrected, correctedEven);
}

bool TPrinterDevice::SetOrientation(TPrinterOrientation orientation)
{
    TMargins corrected, correctedEven;
    return SetOrientation(orientation, corrected, correctedEven);
}

void TPrinterDevice::ReadTrayFromDeviceMode()
{
    if (!m_deviceMode)
        return;
    int index = -1;
    const int bin = m_deviceMode->DefaultSource;
    // Bin 0, manual feed and bins missing from the list all end as -1; the -2 that TrayFromBin
    // gives for manual feed is not passed on.
    if (bin == 0 || bin == kManualFeedBin || !TrayFromBin(bin, index))
        index = -1;
    m_options.SetTray(index);
}

void TPrinterDevice::ReadPaperSizeFromDeviceMode()
{
    TPaperSize size = psA4;
    if (m_deviceMode && !PaperSizeFromCode(m_deviceMode->PaperSize, size))
        size = psA4;
    // Without a device mode the options keep the size they hold; A4 replaces only a code that
    // could not be read.
    if (m_deviceMode)
        m_options.SetPaperSize(size);
}

void TPrinterDevice::ReadDuplexFromDeviceMode()
{
    std::uint8_t mode = 0;
    if (m_deviceMode && !DuplexFromCode(m_deviceMode->Duplex, mode))
        mode = 0;
    if (m_deviceMode)
        m_options.SetDuplex(mode);
}

void TPrinterDevice::ReadOrientationFromDeviceMode()
{
    TPrinterOrientation orientation = poPortrait;
    if (m_deviceMode && !OrientationFromCode(m_deviceMode->Orientation, orientation))
        orientation = poPortrait;
    if (m_deviceMode)
        m_options.SetOrientation(orientation);
}

std::shared_ptr<IPrinterSettings> TPrinterDevice::Settings() const
{
    return m_manager ? m_manager->GetPrinterSettings() : nullptr;
}

bool TPrinterDevice::WriteOptionsToDeviceMode(const QString& hexText, TMargins& corrected, TMargins& correctedEven)
{
    corrected = TMargins::Undefined();
    correctedEven = TMargins::Undefined();
    if (!EnsureOpen())
        return false;
    const bool stored = !hexText.isEmpty() && LoadStoredDeviceMode(hexText);
    // The driver's own device mode is the fallback for an empty text as well as for a stored
    // record that does not load.
    if ((!stored || !m_deviceMode) && !LoadDriverDeviceMode())
        return false;
    const std::shared_ptr<IPrinterSettings> settings = Settings();
    // A setting left to the driver is read from the device mode into the options; the others go
    // the opposite way. Without a settings object all four count as written.
    const bool writeTray = !settings || !settings->GetTrayFromDriver();
    const bool writePaper = !settings || !settings->GetPaperSizeFromDriver();
    const bool writeDuplex = !settings || !settings->GetDuplexFromDriver();
    const bool writeOrientation = !settings || !settings->GetOrientationFromDriver();
    if (!BeginDeviceModeUpdate())
        return false;
    bool ok = true;
    if (writeTray) {
        const int tray = m_options.GetTray();
        const int count = m_options.Trays() ? m_options.Trays()->Count() : 0;
        // An index beyond the present list, say 5 with three trays, falls back to -1. A failed
        // write only clears ok, so the remaining settings are still handled and the batch is still
        // closed.
        ok &= SetTray(tray >= -2 && tray < count ? tray : -1);
    } else {
        ReadTrayFromDeviceMode();
    }
    // Inside the batch the setters leave these undefined; the corrections for the caller come from
    // closing it.
    TMargins unused, unusedEven;
    if (writePaper) {
        const TPaperSize size = m_options.PaperSizes().Contains(m_options.PaperSize()) ? m_options.PaperSize() : psA4;
        ok &= SetPaperSize(size, unused, unusedEven);
    } else {
        ReadPaperSizeFromDeviceMode();
    }
    if (!writeDuplex)
        ReadDuplexFromDeviceMode();
    else if (m_options.CanDuplex())
        ok &= SetDuplex(m_options.Duplex());
    if (writeOrientation)
        ok &= SetOrientation(m_options.CanChangeOrientation() ? m_options.Orientation() : poPortrait, unused,
                             unusedEven);
    else
        ReadOrientationFromDeviceMode();
    // Closed before ok is looked at: returning early on a failed write would leave m_inFormatJob
    // set and block the next batch.
    const bool closed = EndDeviceModeUpdate(corrected, correctedEven);
    return closed && ok;
}

bool TPrinterDevice::ApplyDeviceMode(const QString& hexText)
{
    TMargins corrected, correctedEven;
    // The corrected margins are not used here; a successful write is followed by
    // ApplyPrinterMargins instead.
    const bool ok = WriteOptionsToDeviceMode(hexText, corrected, correctedEven);
    if (ok)
        ApplyPrinterMargins();
    return ok;
}

bool TPrinterDevice::OptionsDiffer(const TPrintoutOptions& options) const
{
    return options.Orientation != m_options.Orientation() || options.PaperSize != m_options.PaperSize()
           || options.Duplex != m_options.Duplex() || options.Tray != m_options.GetTray();
}
