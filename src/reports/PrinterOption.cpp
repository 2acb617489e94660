/*
 * Loads and stores the printer choice and its options, picks pens for drawing and lists the
 * installed printers. The store has one shared section for the choice and one section per printer,
 * named by device and port, so Load must settle m_sectionName before ReadPrinterSection runs. The
 * constructor sets defaults, loads, and falls back to the default printer when the stored one is
 * not in the list built from the platform. SelectPen and ReleasePen work as a pair around drawing
 * and share the cached pen state.
 */
#include "reports/PrinterOption.h"

#include "System/Base/ZolSettings.h"
#include "reports/PrinterPlatform.h"
#include "reports/ZolPrinter.h"

#include <QPainter>

namespace {

TZOLSettings& OptionStore()
{
    return TZOLSettings::GetInstance();
}

bool SameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

TPrinterOption::TPrinterOption()
{
    SetDefaults();
    if (PrintersInstalled()) {
        Load(true);
        // A stored printer must still match an installed one in driver, device and port. Otherwise
        // the fallback is saved at once, and Save then also clears the device held in memory.
        if (!DeviceInstalled()) {
            UseWinDefault = true;
            Save(false);
        }
    } else if (!UseWinDefault) {
        // Load has not run on this path, so the flag still has its initial false and the fallback
        // gets stored.
        UseWinDefault = true;
        Save(false);
    }
    ResetPenCache();
}

void TPrinterOption::SetDefaults()
{
    PrintFrames = true;
    DuplexFix = false;
    FolderPrint = false;
    A3 = false;
    PCLPattern32 = false;
    DraftLeft = kDefaultDraftLeft;
    Duplex = kDefaultDuplex;
    Orientation = kDefaultOrientation;
    Tray = kDefaultTray;
    TTAsBitMap = 0;
    m_device.clear();
    m_driver.clear();
    m_port.clear();
    m_sectionName.clear();
    DeviceModeData.clear();
    m_rsvFont = kDefaultRsvFont;
}

bool TPrinterOption::Load(bool withDevice)
{
    UseWinDefault = OptionStore().ReadBool(kPrinterPrefsSection, QStringLiteral("UseWinDefault"), false, false);
    // With the default printer chosen nothing more is read, and the other members keep their
    // values.
    if (UseWinDefault)
        return true;
    if (withDevice) {
        OptionStore().ReadString(kPrinterPrefsSection, QStringLiteral("Device"), m_device, false);
        OptionStore().ReadString(kPrinterPrefsSection, QStringLiteral("Driver"), m_driver, false);
        OptionStore().ReadString(kPrinterPrefsSection, QStringLiteral("Port"), m_port, false);
    }
    // With neither device nor port known, the section is that of the current printer, while
    // m_device and m_port stay empty.
    if (m_device.isEmpty() && m_port.isEmpty()) {
        m_sectionName = CurrentPrinterDevice() + u' ' + CurrentPrinterPort();
    } else {
        m_sectionName = m_device + u' ' + m_port;
    }
    ReadPrinterSection();
    return true;
}

void TPrinterOption::ReadPrinterSection()
{
    TZOLSettings& store = OptionStore();
    const QString& s = m_sectionName;
    const auto readInt = [&](const char* key, int fallback) {
        return store.ReadInteger(s, QLatin1String(key), true, fallback);
    };
    const auto readBool = [&](const char* key, bool fallback) {
        return store.ReadBool(s, QLatin1String(key), true, fallback);
    };
    store.ReadString(s, QStringLiteral("DeviceModeData"), DeviceModeData, true);
    // A missing key reads as 0, not as the 1 that SetDefaults gives. MapDeviceValue refuses 0,
    // which leaves duplex and orientation to the driver.
    Duplex = readInt("Duplex", 0);
    Orientation = readInt("Orientation", 0);
    Tray = readInt("Tray", 0);
    TTAsBitMap = readInt("TTAsBitMap", 0);
    PCLPattern32 = readBool("PCLPattern32", false);
    A3 = readBool("A3", false);
    DuplexFix = readBool("DuplexFix", false);
    FolderPrint = readBool("FolderPrint", false);
    // SetRSVFont takes any code, so the check happens on reading: a stored 2050 comes back as
    // 2121.
    m_rsvFont = ValidRsvFont(readInt("RSVFont", kDefaultRsvFont));
    PrintFrames = readBool("PrintFrames", true);
    DraftLeft = readInt("DraftLeft", kDefaultDraftLeft);
    OddXLaser = readInt("OddXLaser", 0);
    EvenXLaser = readInt("EvenXLaser", 0);
    OddXRSV = readInt("OddXRSV", 0);
    EvenXRSV = readInt("EvenXRSV", 0);
    YRSV = readInt("YRSV", 0);
    YLaser = readInt("YLaser", 0);
}

void TPrinterOption::Save(bool withDeviceSettings)
{
    TZOLSettings& store = OptionStore();
    // Written before the early returns below, so the choice is stored even when no printer section
    // is known.
    store.WriteBool(kPrinterPrefsSection, QStringLiteral("UseWinDefault"), false, UseWinDefault);
    // Two empty parts joined by a space give a name of one blank, hence the trim.
    if (m_sectionName.trimmed().isEmpty())
        return;
    // Only the members are reset; the device keys and printer section in the store stay as they
    // were. SetDefaults leaves UseWinDefault alone, so the choice survives, and it empties the
    // section name, so a further Save stops at the check above.
    if (UseWinDefault) {
        SetDefaults();
        return;
    }
    store.WriteString(kPrinterPrefsSection, QStringLiteral("Device"), false, m_device);
    store.WriteString(kPrinterPrefsSection, QStringLiteral("Driver"), false, m_driver);
    store.WriteString(kPrinterPrefsSection, QStringLiteral("Port"), false, m_port);
    if (!withDeviceSettings)
        return;
    const QString& s = m_sectionName;
    store.WriteString(s, QStringLiteral("DeviceModeData"), true, DeviceModeData);
    store.WriteInteger(s, QStringLiteral("Duplex"), true, Duplex);
    store.WriteInteger(s, QStringLiteral("Orientation"), true, Orientation);
    store.WriteInteger(s, QStringLiteral("Tray"), true, Tray);
    store.WriteInteger(s, QStringLiteral("TTAsBitMap"), true, TTAsBitMap);
    store.WriteBool(s, QStringLiteral("PCLPattern32"), true, PCLPattern32);
    store.WriteBool(s, QStringLiteral("A3"), true, A3);
    store.WriteBool(s, QStringLiteral("DuplexFix"), true, DuplexFix);
    store.WriteBool(s, QStringLiteral("FolderPrint"), true, FolderPrint);
    store.WriteInteger(s, QStringLiteral("RSVFont"), true, m_rsvFont);
    store.WriteBool(s, QStringLiteral("PrintFrames"), true, PrintFrames);
}

void TPrinterOption::SetDevice(const QString& driver, const QString& device, const QString& port)
{
    m_driver = driver;
    m_device = device;
    m_port = port;
    // Must be built the same way as in Load, device, space, port, or the saved values would not be
    // found again. Nothing is read or stored here.
    m_sectionName = device + u' ' + port;
}

bool TPrinterOption::DeviceInstalled() const
{
    TPrinterDeviceList list;
    // The list is built afresh on each call, so printers added or removed meanwhile are noticed.
    FillPrinterDeviceList(list);
    return list.IndexOf(m_driver, m_device, m_port) >= 0;
}

bool TPrinterOption::MapDeviceValue(int index, TDeviceValueKind kind, std::int16_t& value)
{
    switch (kind) {
    case TDeviceValueKind::Duplex:
        // A refused index leaves value untouched. Duplex 2 gives 2, while orientation 2 is
        // refused.
        if (index < 1 || index > 3)
            return false;
        value = std::int16_t(index);
        return true;
    case TDeviceValueKind::Orientation:
    case TDeviceValueKind::TrueType:
        if (index != 1)
            return false;
        value = 1;
        return true;
    }
    return false;
}

QPen TPrinterOption::PenOfLineType(int lineType)
{
    QPen pen(Qt::black);
    pen.setStyle(lineType == 3 ? Qt::DotLine : Qt::SolidLine);
    // Width 0 is the device's thinnest line.
    pen.setWidth(lineType == 1 || lineType == 3 ? 1 : std::max(lineType, 0));
    // A flat cap ends the line exactly at its end points; Qt's default square cap would extend it
    // by half the pen width.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void TPrinterOption::SelectPen(QPainter& painter, int lineType)
{
    // The type alone is not enough: after a reset m_lineType is 0, and a first request for type 0
    // must still set the pen. The painter is not part of the test, so release the pen before
    // drawing with another one.
    if (lineType == m_lineType && m_penSaved)
        return;
    if (!m_penSaved) {
        // Saved only on the first selection, so later changes of type do not overwrite the
        // painter's own pen.
        m_savedPen = painter.pen();
        m_penSaved = true;
    }
    painter.setPen(PenOfLineType(lineType));
    m_lineType = lineType;
}

void TPrinterOption::ReleasePen(QPainter& painter)
{
    // Qt cannot set a pen on a painter that is not active; the cache is reset in either case.
    if (m_penSaved && painter.isActive())
        painter.setPen(m_savedPen);
    ResetPenCache();
}

std::int16_t TPrinterOption::ValidRsvFont(int code)
{
    return code == 2000 || code == 2101 || code == 2121 ? std::int16_t(code) : kDefaultRsvFont;
}

// ---- device list ----

int TPrinterDeviceList::IndexOf(const QString& driver, const QString& device, const QString& port) const
{
    for (int i = 0; i < Count(); ++i) {
        const TPrinterDevice& entry = m_items[std::size_t(i)];
        if (SameText(entry.Driver, driver) && SameText(entry.Device, device) && SameText(entry.Port, port))
            return i;
    }
    return -1;
}

void FillPrinterDeviceList(TPrinterDeviceList& list)
{
    IPrinterPlatform* platform = GetPrinterPlatform();
    if (!platform)
        return;
    // Entries are added to whatever the list already holds. The port text "LPT1:,FILE:" gives two
    // entries and an empty one gives none, so a printer without a port does not count in
    // PrintersInstalled.
    for (const TPlatformPrinter& printer : platform->Printers()) {
        // A printer the system lists with several ports is one entry per port.
        for (const QString& port : printer.Port.split(u',', Qt::SkipEmptyParts))
            list.Add({printer.Name, printer.Driver, port.trimmed()});
    }
}

bool PrintersInstalled()
{
    TPrinterDeviceList list;
    FillPrinterDeviceList(list);
    return list.Count() > 0;
}
