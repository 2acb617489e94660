/*
 * Loads and saves the printer choice and its per-printer values through the settings store, and
 * holds the named x/y offsets. Load picks the printer, derives the section name from the device
 * and port that are really selected, then fills the render options, the device mode, the remaining
 * values and the offsets from that section. Save goes the other way, but stops early when the
 * desktop's default printer is in use. The printer device, render options and offset list belong
 * to the manager, so a load or reset here changes state shared with its other users. The section
 * name has to be set before per-printer keys are read or written.
 */
#include "reports/PrinterSettings.h"

#include "System/Base/MessageService.h"
#include "reports/RenderOptions.h"
#include "reports/ReportGeneratorManager.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/ZolSettings.h"

namespace {

const QString kPrinterPrefs = QStringLiteral("PrinterPrefs");
const QString kGeneralOffset = QStringLiteral("GeneralOffset");
// Serves both as the kind of the entries and as the prefix of their keys: "PageOffsetCount" holds
// the number, "PageOffset  1" the first value.
const QString kPageOffset = QStringLiteral("PageOffset");
constexpr int kDefaultDraftLeft = 100;

TZOLSettings& Store()
{
    return TZOLSettings::GetInstance();
}

QString ReadSectionString(const QString& section, const QString& name)
{
    QString value;
    // The flag is true for per-printer sections and false for "PrinterPrefs", in the reads and
    // writes alike.
    Store().ReadString(section, name, value, true);
    return value;
}

void ShowPrinterMissing()
{
    ShowMsg(TZOLMessageKind::Error, 1110,
            MessageFileText(1110, QStringLiteral("Can't find the selected printer. The default printer will be used.")));
}

} // namespace

// --- offsets -----------------------------------------------------------------------------------

void TOffsetList::Add(const TOffset& offset)
{
    // Updating in place keeps one entry per kind and name, in the order of first insertion.
    for (TOffset& item : m_items) {
        if (item.Kind == offset.Kind && item.Name == offset.Name) {
            item.X = offset.X;
            item.Y = offset.Y;
            return;
        }
    }
    m_items.push_back(offset);
}

// The pointer leads into the vector, so a later insertion or DeleteKind can invalidate it; use it
// before changing the list.
const TOffset* TOffsetList::Find(const QString& kind, const QString& name) const
{
    for (const TOffset& item : m_items) {
        if (item.Kind == kind && (name == u'*' || item.Name == name))
            return &item;
    }
    return nullptr;
}

void TOffsetList::DeleteKind(const QString& kind)
{
    std::erase_if(m_items, [&](const TOffset& item) { return item.Kind == kind; });
}

// Finds the entry or appends one at 0;0, so SetX on a new name leaves Y at 0 and on a known name
// leaves Y as it was. The reference holds until the list next changes.
TOffset& TOffsetList::Entry(const QString& kind, const QString& name)
{
    for (TOffset& item : m_items) {
        if (item.Kind == kind && item.Name == name)
            return item;
    }
    m_items.push_back({kind, name, 0, 0});
    return m_items.back();
}

void TOffsetList::SetX(const QString& kind, const QString& name, std::int32_t x)
{
    Entry(kind, name).X = x;
}

void TOffsetList::SetY(const QString& kind, const QString& name, std::int32_t y)
{
    Entry(kind, name).Y = y;
}

void TOffsetList::LoadPageOffsets(const QString& section, const QString& kind)
{
    // Clearing first keeps old entries from surviving when the new section lists fewer of them.
    DeleteKind(kind);
    const int count = Store().ReadInteger(section, kind + QStringLiteral("Count"), true, 0);
    for (int i = 1; i <= count; ++i) {
        // "%3d" pads the number with blanks to three places: 7 gives "PageOffset  7" and 12 gives
        // "PageOffset 12". The blanks are part of the key.
        const QString value = ReadSectionString(section, kind + QString::asprintf("%3d", i));
        if (value.isEmpty())
            continue;
        // "Cover;5;-3" has its semicolons at 5 and 7, so the name is "Cover", x is the one
        // character from 6, and y is the rest from 8. A third semicolon ends up in y, which then
        // fails to convert, and the value is skipped. If a name occurs twice, the later value wins
        // through Add.
        const int first = value.indexOf(u';');
        const int second = first < 0 ? -1 : value.indexOf(u';', first + 1);
        if (second < 0)
            continue;
        bool xOk = false;
        bool yOk = false;
        const int x = value.mid(first + 1, second - first - 1).trimmed().toInt(&xOk);
        const int y = value.mid(second + 1).trimmed().toInt(&yOk);
        if (xOk && yOk)
            Add({kind, value.left(first), x, y});
    }
}

// --- printer settings --------------------------------------------------------------------------

TPrinterSettings::TPrinterSettings(TReportGeneratorManager& manager) : m_manager(manager)
{
    // Defaults come first, so members that Load leaves alone on an early return already have a
    // value.
    ResetToDefaults();
    bool found = false;
    // Without printers Load is skipped, and with it the "No printer is installed." message.
    if (Device().PrinterCount() > 0) {
        Load(true, true);
        found = Device().IndexOfPrinter(m_printerData) != TPrinterDevice::kNoPrinter;
    }
    if (!found) {
        m_useWinDefault = true;
        // With m_useWinDefault set, Save records that flag and resets, but leaves the stored
        // device, driver and port keys as they are.
        if (Device().SelectDefaultPrinter())
            Save(true);
    }
}

TPrinterDevice& TPrinterSettings::Device()
{
    return m_manager.Device();
}

TRenderOptions& TPrinterSettings::Options()
{
    return m_manager.RenderOptions();
}

// The driver also decides when there is no tray list to pick from, whatever m_trayNumber says.
bool TPrinterSettings::GetTrayFromDriver()
{
    return m_trayNumber == 0 || !Options().Trays() || Options().Trays()->Count() == 0;
}

void TPrinterSettings::SetDuplexFromDriver(bool value)
{
    m_duplexFromDriver = value;
    // Turning the flag off leaves the duplex option as it stands; turning it on puts it back to 0.
    if (value)
        Options().SetDuplex(0);
}

void TPrinterSettings::SetOrientationFromDriver(bool value)
{
    m_orientationFromDriver = value;
    if (value)
        Options().SetOrientation(poPortrait);
}

void TPrinterSettings::SetTrayFromDriver(bool value)
{
    // There is no flag to clear: the answer is derived from m_trayNumber, so a tray is chosen
    // through SetTrayNumber.
    if (!value)
        return;
    Options().SetTray(-1);
    m_trayNumber = 0;
}

void TPrinterSettings::SetPaperSizeFromDriver(bool value)
{
    if (value)
        Options().SetPaperSize(psA4);
}

// Leaves m_useWinDefault, validation and collation untouched. The printer list is refreshed before
// the default is selected, and the options are set before they are written to the device mode.
void TPrinterSettings::ResetToDefaults()
{
    Device().RefreshPrinters();
    Device().SelectDefaultPrinter();
    TRenderOptions& options = Options();
    options.SetTray(-1);
    options.SetDuplex(0);
    options.SetPaperSize(psA4);
    options.SetOrientation(poPortrait);
    options.SetFolderPrint(false);
    options.SetScalingMode(0);
    if (Device().PrinterCount() > 0) {
        // The call demands these two margins as arguments; their values are not used afterwards.
        TMargins corrected, correctedEven;
        Device().WriteOptionsToDeviceMode(QString(), corrected, correctedEven);
    }
    m_printerData.Clear();
    // An empty name makes the next Save rebuild it through UpdateSection, and makes LoadOffsets
    // return at once.
    m_sectionName.clear();
    m_deviceModeData.clear();
    m_duplexFix = false;
    m_noDuplexForOnePage = false;
    m_duplexFromDriver = true;
    m_orientationFromDriver = true;
    m_printFrames = true;
    m_rsvFont = kDefaultRsvFont;
    m_trayNumber = 0;
    m_manager.Offsets().SetX(kGeneralOffset, QStringLiteral("DraftPrintout"), kDefaultDraftLeft);
}

void TPrinterSettings::UseDefaultPrinter()
{
    if (!Device().SelectDefaultPrinter())
        ShowPrinterMissing();
    // Runs even if no default could be selected, so values of the previous printer don't linger.
    ResetToDefaults();
}

void TPrinterSettings::UpdateSection()
{
    Device().GetPrinterData(m_printerData);
    // Device "Laser" on port "LPT1:" gives "Laser LPT1:". With both parts empty the name is a
    // single blank, which is why callers test the trimmed name.
    m_sectionName = m_printerData.Device + u' ' + m_printerData.Port;
}

void TPrinterSettings::Load(bool rereadPrinter, bool readUseWinDefault)
{
    if (readUseWinDefault)
        m_useWinDefault = Store().ReadBool(kPrinterPrefs, QStringLiteral("UseWinDefault"), false, true);
    if (Device().PrinterCount() == 0) {
        ShowMsg(TZOLMessageKind::Error, 1111, MessageFileText(1111, QStringLiteral("No printer is installed.")), QString(),
                QStringLiteral("INFO_10029"));
        return;
    }
    // Returns before any per-printer key is read; the default printer runs on the values of
    // ResetToDefaults.
    if (m_useWinDefault) {
        UseDefaultPrinter();
        return;
    }
    // With rereadPrinter false, a complete printer already in memory is kept instead of the stored
    // one.
    if (rereadPrinter || !m_printerData.IsComplete()) {
        Store().ReadString(kPrinterPrefs, QStringLiteral("Device"), m_printerData.Device, false);
        Store().ReadString(kPrinterPrefs, QStringLiteral("Driver"), m_printerData.Driver, false);
        Store().ReadString(kPrinterPrefs, QStringLiteral("Port"), m_printerData.Port, false);
    }
    // The copy is needed because UpdateSection overwrites m_printerData with the printer the
    // device reports, while the check below compares the one asked for.
    const TPrinterDeviceData stored = m_printerData;
    if (stored.IsComplete()) {
        Device().SelectPrinter(stored.Device, stored.Driver, stored.Port);
        UpdateSection();
    } else {
        m_printerData.Clear();
        m_sectionName.clear();
    }
    // Reached with an incomplete stored printer: the section then comes from whatever printer is
    // currently selected.
    if (m_sectionName.trimmed().isEmpty())
        UpdateSection();
    if (stored.IsComplete() && Device().IndexOfPrinter(stored) == TPrinterDevice::kNoPrinter) {
        // Keeps the stored printer, so that the creation sees it missing and turns to the default.
        m_printerData = stored;
        ShowPrinterMissing();
        return;
    }
    TRenderOptions& options = Options();
    options.SetValidationOff(Store().ReadBool(m_sectionName, QStringLiteral("ValidationOff"), true, false));
    options.SetCollate(Store().ReadBool(m_sectionName, QStringLiteral("CollateReports"), true, true));
    options.SetPaperSize(Store().ReadBool(m_sectionName, QStringLiteral("A3"), true, false) ? psA3 : psA4);
    ReadTray();
    ReadDuplexAndOrientation();
    options.SetFolderPrint(Store().ReadBool(m_sectionName, QStringLiteral("FolderPrint"), true, false));
    m_deviceModeData = ReadSectionString(m_sectionName, QStringLiteral("DeviceModeData"));
    // If the device mode can't be applied, the fallback resets the tray, duplex, orientation and
    // paper size read above, and the section's remaining values and offsets are not read.
    if (Device().ApplyDeviceMode(m_deviceModeData)) {
        ReadLegacyValues();
        LoadOffsets();
    } else {
        UseDefaultPrinter();
    }
}

void TPrinterSettings::ReadTray()
{
    const int bin = Store().ReadInteger(m_sectionName, QStringLiteral("Tray"), true, 0);
    int index = -1;
    const TPaperTrayList* trays = Options().Trays();
    // The store holds the driver's bin number, not the list position. A bin found at index 2 gives
    // m_trayNumber 3, as 0 is reserved for the driver's tray.
    if (Device().TrayFromBin(bin, index) && bin != 0 && trays && trays->Count() > 0) {
        Options().SetTray(index);
        m_trayNumber = index + 1;
    } else {
        Options().SetTray(-1);
        m_trayNumber = 0;
    }
}

void TPrinterSettings::ReadDuplexAndOrientation()
{
    int code = Store().ReadInteger(m_sectionName, QStringLiteral("Duplex"), true, 0);
    std::uint8_t duplex = 0;
    // An unknown code is turned into 0, so it counts as "from the driver" below rather than as a
    // chosen value.
    if (!TPrinterDevice::DuplexFromCode(code, duplex)) {
        duplex = 0;
        code = 0;
    }
    Options().SetDuplex(duplex);
    m_duplexFromDriver = code == 0;

    code = Store().ReadInteger(m_sectionName, QStringLiteral("Orientation"), true, 0);
    TPrinterOrientation orientation = poPortrait;
    if (!TPrinterDevice::OrientationFromCode(code, orientation)) {
        orientation = poPortrait;
        code = 0;
    }
    Options().SetOrientation(orientation);
    m_orientationFromDriver = code == 0;
}

void TPrinterSettings::ReadLegacyValues()
{
    m_duplexFix = Store().ReadBool(m_sectionName, QStringLiteral("DuplexFix"), true, false);
    m_printFrames = Store().ReadBool(m_sectionName, QStringLiteral("PrintFrames"), true, true);
    const int font = Store().ReadInteger(m_sectionName, QStringLiteral("RSVFont"), true, kDefaultRsvFont);
    // Accepts three font numbers; another one, such as 2100, becomes 2121.
    m_rsvFont = std::int16_t(font == 2000 || font == 2101 || font == 2121 ? font : kDefaultRsvFont);
    m_noDuplexForOnePage = Store().ReadBool(m_sectionName, QStringLiteral("NoDuplexForOnePage"), true, false);
}

void TPrinterSettings::LoadOffsets()
{
    if (m_sectionName.isEmpty())
        return;
    TOffsetList& offsets = m_manager.Offsets();
    const auto read = [this](const char* key, int defaultValue) {
        return Store().ReadInteger(m_sectionName, QString::fromLatin1(key), true, defaultValue);
    };
    offsets.SetY(kGeneralOffset, QStringLiteral("LayerOdd"), read("YLaser", 0));
    offsets.SetX(kGeneralOffset, QStringLiteral("LayerOdd"), read("OddXLaser", 0));
    // The even layers get just an X here; their Y stays as it was, 0 for a new entry.
    offsets.SetX(kGeneralOffset, QStringLiteral("LayerEven"), read("EvenXLaser", 0));
    offsets.SetY(kGeneralOffset, QStringLiteral("FieldLayerOdd"), read("YRSV", 0));
    offsets.SetX(kGeneralOffset, QStringLiteral("FieldLayerOdd"), read("OddXRSV", 0));
    offsets.SetX(kGeneralOffset, QStringLiteral("FieldLayerEven"), read("EvenXRSV", 0));
    offsets.SetX(kGeneralOffset, QStringLiteral("DraftPrintout"), read("DraftLeft", kDefaultDraftLeft));
    offsets.LoadPageOffsets(m_sectionName, kPageOffset);
}

// A section name that is already set is kept, so after another printer is selected UpdateSection
// has to run before this, or the values go to the former printer's section.
void TPrinterSettings::Save(bool withPrinterKeys)
{
    Store().WriteBool(kPrinterPrefs, QStringLiteral("UseWinDefault"), false, m_useWinDefault);
    if (m_sectionName.trimmed().isEmpty())
        UpdateSection();
    // Still blank after the update means no printer could be named; by then the UseWinDefault flag
    // has been written.
    if (m_sectionName.trimmed().isEmpty())
        return;
    if (m_useWinDefault) {
        ResetToDefaults();
        return;
    }
    // Takes the printer from the device, not from m_printerData, so what is stored is the actual
    // selection.
    TPrinterDeviceData selected;
    if (!Device().GetPrinterData(selected))
        return;
    Store().WriteString(kPrinterPrefs, QStringLiteral("Device"), false, selected.Device);
    Store().WriteString(kPrinterPrefs, QStringLiteral("Driver"), false, selected.Driver);
    Store().WriteString(kPrinterPrefs, QStringLiteral("Port"), false, selected.Port);
    m_printerData = selected;
    if (withPrinterKeys)
        WritePrinterSection();
}

void TPrinterSettings::WritePrinterSection()
{
    TZOLSettings& store = Store();
    const TRenderOptions& options = Options();
    const QString& section = m_sectionName;
    store.WriteBool(section, QStringLiteral("ValidationOff"), true, options.ValidationOff());
    store.WriteBool(section, QStringLiteral("CollateReports"), true, options.Collate());
    // Writing 0 for "from the driver" is what ReadDuplexAndOrientation turns back into the flag;
    // orientation works the same way.
    store.WriteInteger(section, QStringLiteral("Duplex"), true,
                       m_duplexFromDriver ? 0 : TPrinterDevice::DuplexCode(options.Duplex()));
    store.WriteInteger(section, QStringLiteral("Orientation"), true,
                       m_orientationFromDriver ? 0 : TPrinterDevice::OrientationCode(options.Orientation()));
    // Reverses ReadTray: tray number 3 is index 2, stored as its bin. The check before it keeps
    // number 0 from becoming index -1.
    store.WriteInteger(section, QStringLiteral("Tray"), true,
                       GetTrayFromDriver() ? 0 : Device().BinOfTray(m_trayNumber - 1));
    // A paper size other than A3 is stored as false and so comes back as A4.
    store.WriteBool(section, QStringLiteral("A3"), true, options.PaperSize() == psA3);
    store.WriteBool(section, QStringLiteral("FolderPrint"), true, options.FolderPrint());
    store.WriteString(section, QStringLiteral("DeviceModeData"), true, m_deviceModeData);
    store.WriteBool(section, QStringLiteral("DuplexFix"), true, m_duplexFix);
    store.WriteInteger(section, QStringLiteral("RSVFont"), true, m_rsvFont);
    store.WriteBool(section, QStringLiteral("PrintFrames"), true, m_printFrames);
    store.WriteBool(section, QStringLiteral("NoDuplexForOnePage"), true, m_noDuplexForOnePage);
}
