/*
 * Checks how stored printer settings reach the report manager's options and how they are written
 * back. "PrinterPrefs" names the chosen printer, and a section called after device and port holds
 * that printer's values. A test first writes to the store and then calls Create, since the
 * settings are loaded there; after that it compares the options, or changes them, saves and reads
 * the store again. The store keeps its values between tests, so cleanup erases the sections that
 * were used.
 */
#include "FilePrinterCatalog.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "reports/PrinterSettings.h"
#include "reports/RenderOptions.h"
#include "reports/ReportGeneratorManager.h"
#include "System/Base/ZolSettings.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// This section is read, written and erased with the store's flag false, the printer sections with
// true. Mixing the two would miss the values.
const QString kPrefs = QStringLiteral("PrinterPrefs");
const QString kLaser = QStringLiteral("Office Laser");
// Device name, one space, port, as the settings object builds it.
const QString kLaserSection = QStringLiteral("Office Laser CUPS");

// Asked for anew on each use, because cleanup frees the instance and init makes another.
TZOLSettings& PrinterStore()
{
    return TZOLSettings::GetInstance();
}

// Chooses a printer in "PrinterPrefs" as the printer set-up dialog stores it.
void StorePrinter(const QString& device, bool writeUseWinDefault)
{
    // Without this write the key stays absent, which is a case of its own and differs from a
    // stored false. The first false below is the store's flag, the second the value.
    if (writeUseWinDefault)
        PrinterStore().WriteBool(kPrefs, QStringLiteral("UseWinDefault"), false, false);
    PrinterStore().WriteString(kPrefs, QStringLiteral("Device"), false, device);
    PrinterStore().WriteString(kPrefs, QStringLiteral("Driver"), false, QStringLiteral("Generic PDF"));
    PrinterStore().WriteString(kPrefs, QStringLiteral("Port"), false, QStringLiteral("CUPS"));
}

} // namespace

class TstPrinterSettings : public QObject
{
    Q_OBJECT
    std::unique_ptr<FilePrinterFixture> m_printers;
    // Owned by the fixture, so it is valid only until cleanup resets m_printers.
    FilePrinterCatalog* m_catalog = nullptr;
    std::shared_ptr<vntest::RecordingMessages> m_messages;

    TReportGeneratorManager& Manager() { return GetReportGeneratorManager(); }
    TRenderOptions& Options() { return Manager().RenderOptions(); }

    // Values must be in the store before this is called. The object is also handed to the manager,
    // which is how a print job can reload it later.
    std::shared_ptr<TPrinterSettings> Create()
    {
        auto settings = std::make_shared<TPrinterSettings>(Manager());
        Manager().SetPrinterSettings(settings);
        return settings;
    }

private slots:
    void init()
    {
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        m_printers = std::make_unique<FilePrinterFixture>();
        m_catalog = m_printers->Catalog;
        m_messages = m_printers->Messages;
        // The default is deliberately not the printer most tests store, so falling back to the
        // default shows in the result.
        m_catalog->Printers = {FilePrinter(QStringLiteral("Label Writer")), FilePrinter(kLaser)};
        m_catalog->Default = QStringLiteral("Label Writer");
    }
    void cleanup()
    {
        // The settings store lives as long as the test class: every case starts without values.
        for (const QString& section : {kLaserSection, QStringLiteral("Laser  CUPS"), QStringLiteral("Label Writer CUPS")})
            PrinterStore().EraseSection(section, true);
        // Erasing needs the store, so it comes before FreeInstance; the printers are released in
        // between, while the store still exists.
        PrinterStore().EraseSection(kPrefs, false);
        m_printers.reset();
        TZOLSettings::FreeInstance();
    }

    // The stored printer is used only when "UseWinDefault" says false; absent, it counts as true.
    void chosenOrDefaultPrinter_data()
    {
        QTest::addColumn<bool>("writeUseWinDefault");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("selected");
        QTest::newRow("UseWinDefault absent") << false << kLaser << "Label Writer";
        QTest::newRow("UseWinDefault false") << true << kLaser << kLaser;
        // "Gone" is not in the catalogue, so the default printer is taken although the store says
        // not to.
        QTest::newRow("stored printer missing") << true << "Gone" << "Label Writer";
    }
    void chosenOrDefaultPrinter()
    {
        QFETCH(bool, writeUseWinDefault);
        QFETCH(QString, device);
        QFETCH(QString, selected);
        StorePrinter(device, writeUseWinDefault);
        const auto settings = Create();
        TPrinterDeviceData data;
        QVERIFY(Manager().Device().GetPrinterData(data));
        QCOMPARE(data.Device, selected);
        // This follows the printer really in use: for "Gone" it is true, although false was
        // stored.
        QCOMPARE(settings->UseWinDefault(), selected != kLaser);
        // Only the missing printer brings up message 1110; using the default because the key is
        // absent is silent.
        QCOMPARE(m_messages->Numbers().contains(1110), device == QStringLiteral("Gone"));
    }

    // Values of the per-printer section as they load.
    void sectionValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("loaded");
        // The stored code is one above the option's value: 2 loads as 1 and 3 as 2. A code out of
        // range, 7, loads as 0 and leaves duplex to the driver.
        QTest::newRow("Duplex 2") << "Duplex" << 2 << "duplex 1 from driver 0";
        QTest::newRow("Duplex 3") << "Duplex" << 3 << "duplex 2 from driver 0";
        QTest::newRow("Duplex 7") << "Duplex" << 7 << "duplex 0 from driver 1";
        QTest::newRow("Orientation 2") << "Orientation" << 2 << "landscape 1 from driver 0";
        // A font number that is not accepted is replaced by 2121, while 2101 is kept.
        QTest::newRow("RSVFont 1234") << "RSVFont" << 1234 << "font 2121";
        QTest::newRow("RSVFont 2101") << "RSVFont" << 2101 << "font 2101";
        // The store holds the tray's number and the options its index: number 2 is found at index
        // 1. Number 9 is unknown to the printer and ends as the default tray with number 0.
        QTest::newRow("Tray of the printer") << "Tray" << 2 << "tray 1 number 2";
        QTest::newRow("Tray the printer lacks") << "Tray" << 9 << "tray default number 0";
        QTest::newRow("A3") << "A3" << 1 << "A3 1";
    }
    void sectionValues()
    {
        QFETCH(QString, key);
        QFETCH(int, value);
        QFETCH(QString, loaded);
        StorePrinter(kLaser, true);
        // Only the one key is written, so everything else in the section loads with its default.
        PrinterStore().WriteInteger(kLaserSection, key, true, value);
        const auto settings = Create();
        QCOMPARE(settings->SectionName(), kLaserSection);
        // Each kind of setting is turned into a short text, so one column of expected values
        // serves all keys.
        QString seen;
        if (key == QStringLiteral("Duplex"))
            seen = QStringLiteral("duplex %1 from driver %2").arg(Options().Duplex()).arg(settings->GetDuplexFromDriver());
        else if (key == QStringLiteral("Orientation"))
            seen = QStringLiteral("landscape %1 from driver %2")
                       .arg(Options().Orientation() == poLandscape)
                       .arg(settings->GetOrientationFromDriver());
        else if (key == QStringLiteral("RSVFont"))
            seen = QStringLiteral("font %1").arg(settings->RSVFont());
        else if (key == QStringLiteral("Tray"))
            seen = QStringLiteral("tray %1 number %2")
                       .arg(Options().GetTray() == Options().GetDefaultTray() ? QStringLiteral("default")
                                                                              : QString::number(Options().GetTray()))
                       .arg(settings->TrayNumber());
        else
            seen = QStringLiteral("A3 %1").arg(Options().PaperSize() == psA3);
        QCOMPARE(seen, loaded);
    }

    // Page offsets: a value without its y part is skipped, the others are kept.
    void pageOffsets()
    {
        StorePrinter(kLaser, true);
        PrinterStore().WriteInteger(kLaserSection, QStringLiteral("PageOffsetCount"), true, 3);
        // The parts are name, x and y. The key has two blanks before the digit and has to be
        // spelled so to be found.
        PrinterStore().WriteString(kLaserSection, QStringLiteral("PageOffset  1"), true, QStringLiteral("Front;10;-4"));
        PrinterStore().WriteString(kLaserSection, QStringLiteral("PageOffset  2"), true, QStringLiteral("Back;5"));
        // An x that is not a number makes the entry drop out as well, although all three parts are
        // there.
        PrinterStore().WriteString(kLaserSection, QStringLiteral("PageOffset  3"), true, QStringLiteral("Inner;x;1"));
        PrinterStore().WriteInteger(kLaserSection, QStringLiteral("YLaser"), true, 7);
        Create();
        const TOffsetList& offsets = Manager().Offsets();
        // "*" finds the one entry that is left, Front.
        const TOffset* front = offsets.Find(QStringLiteral("PageOffset"), QStringLiteral("*"));
        QVERIFY(front);
        QCOMPARE(front->Name + QStringLiteral(" %1 %2").arg(front->X).arg(front->Y), QStringLiteral("Front 10 -4"));
        QVERIFY(!offsets.Find(QStringLiteral("PageOffset"), QStringLiteral("Back")));
        QVERIFY(!offsets.Find(QStringLiteral("PageOffset"), QStringLiteral("Inner")));
        QCOMPARE(offsets.Find(QStringLiteral("GeneralOffset"), QStringLiteral("LayerOdd"))->Y, 7);
        // Nothing is stored for this offset, so 100 is its default.
        QCOMPARE(offsets.Find(QStringLiteral("GeneralOffset"), QStringLiteral("DraftPrintout"))->X, 100);
    }

    // The section is device, one space, port, also when the device name ends in a space.
    void deviceWithTrailingSpace()
    {
        m_catalog->Printers << FilePrinter(QStringLiteral("Laser "));
        // Device "Laser " plus one space plus "CUPS" gives two spaces in a row; trimming the name
        // would lead to another section.
        StorePrinter(QStringLiteral("Laser "), true);
        const auto settings = Create();
        QCOMPARE(settings->SectionName(), QStringLiteral("Laser  CUPS"));
    }

    // Save writes the driver codes of what the user chose back to the printer's section.
    void saveWritesCodes()
    {
        StorePrinter(kLaser, true);
        // Loads as option value 2 and must come back from saving as code 3.
        PrinterStore().WriteInteger(kLaserSection, QStringLiteral("Duplex"), true, 3);
        const auto settings = Create();
        // Orientation is taken from the driver until this is switched off, and the user's choice
        // is to be saved instead.
        settings->SetOrientationFromDriver(false);
        QVERIFY(Options().SetOrientation(poLandscape));
        QVERIFY(Options().SetTray(1));
        // The index chosen above and the tray number are set separately; it is the number 2 that
        // is saved, not the index 1.
        settings->SetTrayNumber(2);
        QVERIFY(Options().SetPaperSize(psA3));
        // Written after loading, so the settings object does not know of it. Saving replaces it
        // with the font it holds, 2121.
        PrinterStore().WriteInteger(kLaserSection, QStringLiteral("RSVFont"), true, 1234);
        settings->SaveSettings();
        // The default -1 shows up in the comparison if saving left a key out.
        const auto read = [](const char* key) {
            return PrinterStore().ReadInteger(kLaserSection, QString::fromLatin1(key), true, -1);
        };
        QCOMPARE(QList<int>({read("Duplex"), read("Orientation"), read("Tray"), read("A3"), read("RSVFont")}),
                 QList<int>({3, 2, 2, 1, 2121}));
        QVERIFY(!PrinterStore().ReadBool(kPrefs, QStringLiteral("UseWinDefault"), false, true));
        QString device;
        PrinterStore().ReadString(kPrefs, QStringLiteral("Device"), device, false);
        QCOMPARE(device, kLaser);

        // Back to the driver's own values.
        settings->SetDuplexFromDriver(true);
        // With duplex and tray given back to the driver, the duplex option drops to 0 at once, and
        // both keys are saved as 0.
        settings->SetTrayFromDriver(true);
        QCOMPARE(Options().Duplex(), 0);
        settings->SaveSettings();
        QCOMPARE(QList<int>({read("Duplex"), read("Tray")}), QList<int>({0, 0}));
    }

    // A print job reloads the settings, so what the set-up dialog saved holds from the next job.
    void printJobReloads()
    {
        StorePrinter(kLaser, true);
        const auto settings = Create();
        QCOMPARE(Options().PaperSize(), psA4);
        // Changed only in the store, as another dialog would do it; the options still say A4 until
        // the job begins.
        PrinterStore().WriteBool(kLaserSection, QStringLiteral("A3"), true, true);
        QVERIFY(Manager().Device().BeginPrintJob());
        QCOMPARE(Options().PaperSize(), psA3);
        // The reloaded size has also reached the device mode, where 8 is A3, so the printer uses
        // it and not just the options.
        QCOMPARE(Manager().Device().DeviceMode()->PaperSize, std::int16_t(8));
        QVERIFY(Manager().Device().EndPrintJob());
    }
};

VN_TEST_CLASS(TstPrinterSettings);
#include "tst_PrinterSettings.moc"
