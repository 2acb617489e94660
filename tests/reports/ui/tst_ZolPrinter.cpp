/*
 * Tests the printer driver from its fonts up to whole jobs: font selection and text sorting,
 * printing and aborting on a recording printer, output to PDF files, stored preferences and the
 * spool route. The driver is reached through global objects, so the settings a case needs are
 * stored before CreatePrinterObjects, and a job then follows the order PrnBeginDoc, pages,
 * PrnEndDoc. Results are read from the recorded calls, the messages or the files written.
 * FreshSettings gives a case its own store and frees the global printer objects at its end.
 */
#include "FilePrinterCatalog.h"
#include "PrinterDriverDoubles.h"
#include "common/RecordingDialogs.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "reports/FtInfo.h"
#include "reports/PdfExportSettings.h"
#include "reports/PrintOutStruct.h"
#include "reports/PrinterOption.h"
#include "reports/ScriptedReportDialogs.h"
#include "reports/ZolPrinter.h"
#include "System/Base/MessageService.h"
#include "System/Base/TempFiles.h"
#include "platform/FolderRoles.h"
#include "System/Base/ZolSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// Values of one printer are kept under its device name, a space and its port; the Office printer's
// section is "Office CUPS" by the same rule.
const QString kDriverLaserSection = QStringLiteral("Laser LPT1:");

TZOLSettings& DriverStore()
{
    return TZOLSettings::GetInstance();
}

// Fresh settings of their own for each case, so stored printers never leak between cases.
struct FreshSettings
{
    FreshSettings()
    {
        // The folder goes into the environment before Init, so the settings object is created with
        // it in place. Config is a member and therefore exists by the time this body runs.
        qputenv("VANTREL_CONFIG_DIR", QFile::encodeName(Config.path()));
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
    }
    ~FreshSettings()
    {
        // The printer objects are freed while the settings still exist. The temporary folder goes
        // last, since members are destroyed after the destructor's body.
        FreePrinterObjects();
        TZOLSettings::FreeInstance();
    }
    QTemporaryDir Config;
};

void StorePrinter(const QString& device, const QString& driver, const QString& port)
{
    TZOLSettings& store = TZOLSettings::GetInstance();
    // A stored device counts only while UseWinDefault is false; with it true, TPrinterOption
    // reports no device even if a name is stored.
    store.WriteBool(kPrinterPrefsSection, QStringLiteral("UseWinDefault"), false, false);
    store.WriteString(kPrinterPrefsSection, QStringLiteral("Device"), false, device);
    store.WriteString(kPrinterPrefsSection, QStringLiteral("Driver"), false, driver);
    store.WriteString(kPrinterPrefsSection, QStringLiteral("Port"), false, port);
}

void StoreOffice()
{
    StorePrinter(QStringLiteral("Office"), QStringLiteral("Generic PDF"), QStringLiteral("CUPS"));
}

int PrintedPageCount(const QString& file)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {file});
    // A pdfinfo that fails to start leaves its output empty, no line matches, and the result is
    // -1, which no expected count equals.
    process.waitForFinished();
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

qint32 SpoolIntAt(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

// One page of the driver on the global printer.
void DriverPage(const std::function<void(TZolPrinter&)>& draw)
{
    // Needs an open job. Text added in draw waits until EndPage, so what a case expects of the
    // output holds only after this function has returned.
    TZolPrinter& printer = GetZolPrinter();
    printer.NewPage();
    printer.StartPage(false);
    draw(printer);
    printer.EndPage();
}

} // namespace

// The logical fonts: the table, the heights and the waiting texts of a page.
class TstLogicalFonts : public QObject
{
    Q_OBJECT
private slots:
    void selectFont_data()
    {
        // The column "before" is a code selected first, with 0 for none; an empty family means
        // that the painter's font must stay as it was.
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("lineHeight");
        QTest::addColumn<QString>("family");
        QTest::newRow("no such row") << 0 << 150 << 0 << 42 << "";
        // Code 0 asks for a Courier font: after 101 it selects 2100, but when a Courier such as
        // 2121 is already current nothing changes.
        QTest::newRow("0 after Helvetica is Courier 10") << 101 << 0 << 2100 << 42 << "Liberation Mono";
        QTest::newRow("0 after Courier keeps it") << 2121 << 0 << 2121 << 50 << "Liberation Mono";
        QTest::newRow("narrow printer font") << 0 << 2000 << 2000 << 50 << "Liberation Sans Narrow";
        QTest::newRow("Helvetica 9") << 0 << 90 << 90 << 38 << "Liberation Sans";
    }
    void selectFont()
    {
        QFETCH(int, before);
        QFETCH(int, code);
        QImage image(8, 8, QImage::Format_ARGB32);
        QPainter painter(&image);
        TFtInfo info;
        info.SetDevice(&painter);
        if (before != 0)
            info.SelectFont(std::int16_t(before));
        const QFont previous = painter.font();
        info.SelectFont(std::int16_t(code));
        QFETCH(int, current);
        QCOMPARE(int(info.CurrentCode()), current);
        QTEST(info.LineHeight(), "lineHeight");
        QFETCH(QString, family);
        if (family.isEmpty()) {
            QCOMPARE(painter.font(), previous);
            return;
        }
        // QFontInfo gives the font the system really matched, not the one asked for, so this check
        // needs the Liberation fonts installed.
        QCOMPARE(QFontInfo(painter.font()).family(), family);
        if (code == 2000)
            QCOMPARE(painter.font().pixelSize(), 50);
    }

    void heights_data()
    {
        // The height carries a minus sign and otherwise matches the line heights of the selectFont
        // rows: 38 for 9 points, 42 for 10, 50 for 12.
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("height");
        QTest::newRow("9 pt") << 9 << -38;
        QTest::newRow("10 pt") << 10 << -42;
        QTest::newRow("12 pt") << 12 << -50;
    }
    void heights()
    {
        QFETCH(int, points);
        const TLogFont font = MakeLogFontForPoints(kFtBold, QStringLiteral("COURIER"), points);
        QTEST(font.Height, "height");
        QCOMPARE(font.FaceName, QStringLiteral("Courier New"));
        QCOMPARE(font.Weight, 700);
        QCOMPARE(int(font.PitchAndFamily), 49);
    }

    void waitingTexts()
    {
        TDrawTextColl list;
        // Add refuses an exact repeat and returns false, so four calls leave three entries.
        // Sorting goes by font code first: 100 comes ahead of 2101 though it was added later.
        // Within 2101 "a" stays ahead of "b" although its second number, 100, is larger than 50.
        QVERIFY(list.Add({2101, 100, QStringLiteral("a"), 200}));
        QVERIFY(!list.Add({2101, 100, QStringLiteral("a"), 200}));
        QVERIFY(list.Add({100, 100, QStringLiteral("a"), 200}));
        QVERIFY(list.Add({2101, 50, QStringLiteral("b"), 200}));
        QCOMPARE(list.Count(), 3);
        QCOMPARE(int(list.Item(0).FontCode), 100);
        QCOMPARE(list.Item(1).Text, QStringLiteral("a"));
        QCOMPARE(list.Item(2).Text, QStringLiteral("b"));
    }

    void tableLivesWithItsFontStates()
    {
        {
            // Instances share one font table: it exists from the first instance to the last and is
            // built anew for the next. The count of 2 holds only while no other TFtInfo lives in
            // the process.
            TFtInfo first;
            TFtInfo second;
            QCOMPARE(TFtInfo::InstanceCount(), 2);
            QCOMPARE(TFtInfo::FontBag()->Count(), 36);
        }
        QVERIFY(!TFtInfo::FontBag());
        TFtInfo again;
        QVERIFY(TFtInfo::FontBag()->Find(5121));
    }
};

// The driver on a recording printer of 600 dpi and on print-to-file printers.
class TstZolPrinter : public QObject
{
    Q_OBJECT
    std::unique_ptr<FreshSettings> m_settings;
    std::shared_ptr<vntest::RecordingMessages> m_messages;
    std::unique_ptr<RecordingPlatform> m_platform;
    ScriptedReportDialogs m_dialogs;

private slots:
    void init()
    {
        m_settings = std::make_unique<FreshSettings>();
        m_messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(m_messages);
        m_platform = std::make_unique<RecordingPlatform>();
        SetPrinterPlatform(m_platform.get());
        SetReportDialogs(&m_dialogs);
    }
    void cleanup()
    {
        // The settings go first, because their destructor frees the global printer objects; the
        // platform, dialogs and message handler are still in place while that happens.
        m_settings.reset();
        SetPrinterPlatform(nullptr);
        SetReportDialogs(nullptr);
        SetMessageHandler(nullptr);
    }

    void printableAreaLinesAndOneJobAtATime()
    {
        QVERIFY(CreatePrinterObjects());
        TZolPrinter& printer = GetZolPrinter();
        QCOMPARE(printer.DeviceName(), QStringLiteral("Laser"));
        QCOMPARE(printer.GetPrintableArea(), (TTenthMMRect{50, 50, 2049, 2919}));
        QCOMPARE(printer.LinesPerPage(), 0);
        QVERIFY(PrnBeginDoc());
        QCOMPARE(printer.LinesPerPage(), 67);
        // A second job is refused while one is open, without a message, and the first goes on
        // undisturbed: its page is still printed and the job ended.
        QVERIFY(!printer.BeginDoc(true, true));
        DriverPage([](TZolPrinter& p) { p.WriteLine(QStringLiteral("Linje")); });
        PrnEndDoc();
        QVERIFY(m_platform->Record.Ended);
        QCOMPARE(m_platform->Record.Texts.size(), 1);
        QVERIFY(m_messages->shown.isEmpty());
        QCOMPARE(m_dialogs.OpenWindows, 0);
    }

    // Texts wait for the page end and are drawn font by font; a text without a font takes the
    // preferences' font (bold Courier 12).
    void textsAreDrawnFontByFont()
    {
        QVERIFY(CreatePrinterObjects());
        QVERIFY(PrnBeginDoc());
        DriverPage([](TZolPrinter& p) {
            // Page 1 is added in the order 2101, 100, 2101 but comes out as second, first, third:
            // code 100 is drawn first, then both texts of 2101 in the order they were added.
            p.AddText(100, 300, QStringLiteral("first"), 2101);
            p.AddText(100, 400, QStringLiteral("second"), 100);
            p.AddText(100, 500, QStringLiteral("third"), 2101);
        });
        DriverPage([](TZolPrinter& p) { p.AddText(100, 600, QStringLiteral("plain"), 0); });
        PrnEndDoc();
        const QList<RecordedText>& texts = m_platform->Record.Texts;
        QCOMPARE(texts.size(), 4);
        QCOMPARE(texts[0].Text, QStringLiteral("second"));
        QCOMPARE(texts[0].Family, QStringLiteral("Arial"));
        QCOMPARE(texts[1].Text, QStringLiteral("first"));
        QCOMPARE(texts[2].Text, QStringLiteral("third"));
        QCOMPARE(texts[2].Family, QStringLiteral("Courier New"));
        QCOMPARE(texts[2].PixelSize, 42);
        // Counts font changes on page 1. It starts at 1 for the first text and adds 1 where family
        // or weight differs from the text before: Arial, Courier New, Courier New gives 2.
        int selections = 1;
        for (int i = 1; i < 3; ++i)
            selections += texts[i].Family != texts[i - 1].Family || texts[i].Bold != texts[i - 1].Bold ? 1 : 0;
        QCOMPARE(selections, 2);
        QCOMPARE(texts[3].Text, QStringLiteral("plain"));
        QCOMPARE(texts[3].Page, 2);
        QCOMPARE(texts[3].PixelSize, 50);
        QVERIFY(texts[3].Bold);
    }

    void cancelAbortsSilently()
    {
        QVERIFY(CreatePrinterObjects());
        QVERIFY(PrnBeginDoc());
        // The title is set after PrnBeginDoc, and the window text is built from it: "Liste"
        // becomes "Printing Liste".
        PrnSetJobTitle(QStringLiteral("Liste"));
        QCOMPARE(m_dialogs.WindowTexts, QStringList({"Printing Liste"}));
        DriverPage([this](TZolPrinter& p) {
            p.WriteLine(QStringLiteral("Linje"));
            // Cancelling in the middle of a page still lets the page run to EndPage. The job must
            // still be closed with PrnEndDoc, which then aborts the platform's document instead of
            // ending it.
            m_dialogs.Cancel();
        });
        QVERIFY(PrnAborted());
        PrnEndDoc();
        QVERIFY(m_platform->Record.Aborted);
        QVERIFY(!m_platform->Record.Ended);
        QVERIFY(m_messages->shown.isEmpty());
    }

    // A stored printer that is gone: message 1110, the job prints on the default, which is stored.
    void uninstalledPrinterFallsBackToTheDefault()
    {
        // Gone has to be installed while the printer objects are created, so that it is chosen; it
        // is taken away only before the job, so that PrnBeginDoc is the one to find it missing.
        m_platform->Names = {QStringLiteral("Laser"), QStringLiteral("Gone")};
        StorePrinter(QStringLiteral("Gone"), QStringLiteral("Recording"), QStringLiteral("LPT1:"));
        QVERIFY(CreatePrinterObjects());
        QCOMPARE(GetZolPrinter().DeviceName(), QStringLiteral("Gone"));
        m_platform->Names = {QStringLiteral("Laser")};
        QVERIFY(PrnBeginDoc());
        DriverPage([](TZolPrinter& p) { p.WriteLine(QStringLiteral("Linje")); });
        PrnEndDoc();
        QCOMPARE(m_messages->Numbers(), QList<int>({1110}));
        QVERIFY(m_platform->Record.Ended);
        QString device;
        DriverStore().ReadString(kPrinterPrefsSection, QStringLiteral("Device"), device, false);
        QCOMPARE(device, QStringLiteral("Laser"));
    }

    void noPrinterAtAll()
    {
        m_platform->Names.clear();
        // A lack of printers does not stop CreatePrinterObjects; it shows only when a job is
        // started. With no printer stored, the single message is 1109.
        QVERIFY(CreatePrinterObjects());
        QVERIFY(!PrnBeginDoc());
        QCOMPARE(m_messages->shown, QStringList({"1109 error No printer is installed."}));
        QVERIFY(PrnAborted());
    }

    // A stored printer that is gone, and no other: 1110 (not found) and 1111 (none installed) say
    // why, once each; no "Error opening printout" with a code that names no cause follows.
    void storedPrinterGoneAndNoOther()
    {
        m_platform->Names = {QStringLiteral("Gone")};
        StorePrinter(QStringLiteral("Gone"), QStringLiteral("Recording"), QStringLiteral("LPT1:"));
        QVERIFY(CreatePrinterObjects());
        m_platform->Names.clear();
        QVERIFY(!PrnBeginDoc());
        QCOMPARE(m_messages->Numbers(), QList<int>({1110, 1111}));
        QVERIFY(PrnAborted());
    }

    // The stored device mode counts only when it is a whole record of this printer.
    void storedDeviceMode_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("orientation");
        TDeviceMode own;
        own.DeviceName = QStringLiteral("Laser");
        own.Orientation = 2;
        TDeviceMode other = own;
        other.DeviceName = QStringLiteral("Plotter");
        QTest::newRow("this printer's") << own.ToHex() << 2;
        QTest::newRow("another printer's") << other.ToHex() << 1;
        QTest::newRow("cut short") << own.ToHex().left(40) << 1;
        // Swapping each 0 for x keeps the length, so this row fails by its characters and not by
        // its size.
        QTest::newRow("not hexadecimal") << QString(own.ToHex()).replace(u'0', u'x') << 1;
    }
    void storedDeviceMode()
    {
        QFETCH(QString, stored);
        StorePrinter(QStringLiteral("Laser"), QStringLiteral("Recording"), QStringLiteral("LPT1:"));
        DriverStore().WriteString(kDriverLaserSection, QStringLiteral("DeviceModeData"), true, stored);
        QVERIFY(CreatePrinterObjects());
        TZolPrinter& printer = GetZolPrinter();
        // Opening succeeds for all four rows: an unusable record is not an error, and a mode for
        // Laser with orientation 1 is used instead.
        QVERIFY(printer.OpenPrinter());
        QCOMPARE(printer.DeviceMode()->DeviceName, QStringLiteral("Laser"));
        QTEST(int(printer.DeviceMode()->Orientation), "orientation");
    }

    // Two jobs into one held PDF document: a page each, in job order; the printer draws nothing.
    void jobsIntoAPdfDocument()
    {
        QTemporaryDir folder;
        TPdfExportSettings settings;
        settings.SetFileName(folder.filePath(QStringLiteral("jobs.pdf")));
        settings.SetViewFile(false);
        QVERIFY(CreatePrinterObjects());
        TZolPrinter& printer = GetZolPrinter();
        // The held document spans both jobs: PrnEndDoc ends a job but not the PDF, and the file is
        // read only after EndPdfDocument.
        printer.BeginPdfDocument(settings, nullptr);
        for (const QString& text : {QStringLiteral("Forste jobb"), QStringLiteral("Andre jobb")}) {
            QVERIFY(PrnBeginDoc());
            DriverPage([&text](TZolPrinter& p) {
                p.AddText(200, 300, text, 100);
                p.DrawLine(200, 400, 1000, 400, 1);
            });
            PrnEndDoc();
        }
        printer.EndPdfDocument();
        QVERIFY(!printer.IsPdfActive());
        QCOMPARE(PrintedPageCount(settings.GetFileName()), 2);
        const QString text = PdfText(settings.GetFileName());
        QVERIFY2(text.indexOf(QStringLiteral("Forste jobb")) < text.indexOf(QStringLiteral("Andre jobb")), qPrintable(text));
        QCOMPARE(m_platform->Record.Documents, 0);
        QVERIFY(m_messages->shown.isEmpty());
    }

    // Duplex on a print-to-file printer: an odd job gets an empty back page, an even one none.
    void duplexSheet_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("printed");
        QTest::newRow("three pages") << 3 << 4;
        QTest::newRow("two pages") << 2 << 2;
    }
    void duplexSheet()
    {
        QFETCH(int, pages);
        FilePrinterFixture files;
        files.Catalog->Printers = {FilePrinter(QStringLiteral("Office"))};
        files.Catalog->Default = QStringLiteral("Office");
        StoreOffice();
        DriverStore().WriteInteger(QStringLiteral("Office CUPS"), QStringLiteral("Duplex"), true, 2);
        QVERIFY(CreatePrinterObjects());
        QVERIFY(PrnBeginDoc());
        QVERIFY(GetZolPrinter().DuplexOn());
        PrnSetJobTitle(QStringLiteral("Sider"));
        for (int page = 1; page <= pages; ++page)
            DriverPage([page](TZolPrinter& p) { p.WriteLine(QStringLiteral("Side %1").arg(page)); });
        // Belongs after the last page and before PrnEndDoc, since it depends on the pages printed
        // so far: 3 becomes 4, 2 stays 2.
        PrnFillDuplexSheet();
        PrnEndDoc();
        QTEST(PrintedPageCount(files.Catalog->OutputFile(QStringLiteral("Office"), 1)), "printed");
        QVERIFY2(files.Messages->shown.isEmpty(), qPrintable(files.Messages->shown.join(u'\n')));
    }
};

// The driver's preferences.
class TstPrinterOption : public QObject
{
    Q_OBJECT
    std::unique_ptr<FreshSettings> m_settings;
    RecordingPlatform m_platform;

private slots:
    void init()
    {
        m_settings = std::make_unique<FreshSettings>();
        SetPrinterPlatform(&m_platform);
        StorePrinter(QStringLiteral("Laser"), QStringLiteral("Recording"), QStringLiteral("LPT1:"));
    }
    void cleanup()
    {
        m_settings.reset();
        SetPrinterPlatform(nullptr);
    }

    void rsvFont_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("read");
        // 2120 is read as 2121, while 2101 and 2000 come back as stored, so not every code is
        // moved by one.
        QTest::newRow("2120") << 2120 << 2121;
        QTest::newRow("2101") << 2101 << 2101;
        QTest::newRow("2000") << 2000 << 2000;
    }
    void rsvFont()
    {
        QFETCH(int, stored);
        DriverStore().WriteInteger(kDriverLaserSection, QStringLiteral("RSVFont"), true, stored);
        TPrinterOption options;
        QVERIFY(options.HasDevice());
        QTEST(int(options.GetRSVFont()), "read");
    }

    // With the default printer chosen, no printer is written and the per-printer values stay
    // unread at the next start.
    void defaultPrinterSavedWritesNoDevice()
    {
        DriverStore().WriteInteger(kDriverLaserSection, QStringLiteral("Tray"), true, 2);
        {
            TPrinterOption options;
            QCOMPARE(options.Tray, 2);
            options.UseWinDefault = true;
            options.Tray = 1;
            // Save drops the tray of 1 set just before: the field goes back to the default and the
            // printer's section keeps its old 2.
            options.Save(true);
            QCOMPARE(options.Tray, TPrinterOption::kDefaultTray);
        }
        // A device name in the store must not bring the printer back: UseWinDefault, saved as
        // true, outranks it.
        DriverStore().WriteString(kPrinterPrefsSection, QStringLiteral("Device"), false, QStringLiteral("Other"));
        TPrinterOption again;
        QVERIFY(again.UseWinDefault);
        QVERIFY(!again.HasDevice());
        QCOMPARE(again.Tray, TPrinterOption::kDefaultTray);
        QCOMPARE(DriverStore().ReadInteger(kDriverLaserSection, QStringLiteral("Tray"), true, 0), 2);
    }

};

// The spool route: records, the list file, and the print of both.
class TstPrintSpool : public QObject
{
    Q_OBJECT
private slots:
    void spoolJob()
    {
        FreshSettings settings;
        FilePrinterFixture files;
        vntest::RecordingDialogs dialogs;
        SetMessageDialogs(&dialogs);
        files.Catalog->Printers = {FilePrinter(QStringLiteral("Office"))};
        files.Catalog->Default = QStringLiteral("Office");
        StoreOffice();
        DriverStore().WriteBool(QStringLiteral("Office CUPS"), QStringLiteral("PCLPattern32"), true, true);
        QVERIFY(CreatePrinterObjects());
        QVERIFY(PrnBeginDoc());
        QVERIFY(GetZolPrinter().Spooling());
        DriverPage([](TZolPrinter& p) {
            p.AddText(200, 400, QStringLiteral("Konsernregnskap"), 121);
            p.AddText(200, 500, QStringLiteral("Resultat"), 100);
            p.AddText(200, 600, QStringLiteral("Balanse"), 100);
        });
        DriverPage([](TZolPrinter& p) {
            p.DrawLine(200, 1065, 900, 1065, 1);
            p.DrawLine(300, 465, 300, 1065, 2);
        });
        // The printer is gone when the job ends: the files stay and the user is told.
        files.Catalog->Printers.clear();
        PrnEndDoc();
        SetMessageDialogs(nullptr);
        QCOMPARE(dialogs.shown, QStringList({"Kan ikke starte hjelpeprogrammet for utskrift."}));

        const QStringList spoolFiles = QDir(GetTempFolder()).entryList({QStringLiteral("PCL*.tmp")});
        QCOMPARE(spoolFiles.size(), 1);
        const QString spool = QDir(GetTempFolder()).filePath(spoolFiles.first());
        const QByteArray bytes = vntest::FileBytes(spool);
        // Six records: one for the device, three texts of page 1 and two lines of page 2. Counted
        // from 0, the lines are records 4 and 5.
        QCOMPARE(bytes.size(), 6 * TPrintOutStruct::kRecordSize);
        const QByteArray rule = bytes.mid(4 * TPrintOutStruct::kRecordSize, TPrintOutStruct::kRecordSize);
        const QByteArray thick = bytes.mid(5 * TPrintOutStruct::kRecordSize, TPrintOutStruct::kRecordSize);
        // The edges are stored as left, right, top and bottom. The line at y 1065 ends at 1065 -
        // 65 = 1000, and its thickness of 2 is taken off upwards: 1000 - 2 = 998.
        QCOMPARE((QList<int>{SpoolIntAt(rule, 0), SpoolIntAt(rule, 4), SpoolIntAt(rule, 8), SpoolIntAt(rule, 12), SpoolIntAt(rule, 20),
                             SpoolIntAt(rule, 24)}),
                 (QList<int>{200, 900, 998, 1000, 1, 2}));
        // The upright line comes out 7 wide, 300 + 7 = 307. Its ends 465 and 1065 are moved up by
        // 65 to 400 and 1000, and the start by 7 more, which gives 393.
        QCOMPARE((QList<int>{SpoolIntAt(thick, 0), SpoolIntAt(thick, 4), SpoolIntAt(thick, 8), SpoolIntAt(thick, 12), SpoolIntAt(thick, 20),
                             SpoolIntAt(thick, 24)}),
                 (QList<int>{300, 307, 393, 1000, 1, 5}));
        // Page 1's texts come font by font: the two of Helvetica 10, then the bold heading.
        const QByteArray heading = bytes.mid(3 * TPrintOutStruct::kRecordSize, TPrintOutStruct::kRecordSize);
        QCOMPARE(SpoolIntAt(heading, 16), 2);
        QCOMPARE(SpoolIntAt(heading, 20), 2);
        QCOMPARE(SpoolIntAt(heading, 24), 12);
        // The list file sits beside the spool file under the same name; the four characters cut
        // off are ".tmp".
        const QString list = spool.left(spool.size() - 4) + QStringLiteral(".dat");
        const QStringList lines = QString::fromLatin1(vntest::FileBytes(list)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 5);
        QCOMPARE(QFileInfo(lines[0]).canonicalFilePath(), QFileInfo(spool).canonicalFilePath());
        // The list has four lines, each ended by CR LF, so the split gives an empty fifth part.
        QCOMPARE(lines.mid(1), QStringList({ApplicationTitle() + QStringLiteral(" 16"), "3", "5", ""}));

        // Printed once the printer is there again.
        files.Catalog->Printers = {FilePrinter(QStringLiteral("Office"))};
        QVERIFY(RenderSpoolJob(list));
        const QString text = PdfText(files.Catalog->OutputFile(QStringLiteral("Office"), 1));
        for (const char* expected : {"Konsernregnskap", "Resultat", "Balanse"})
            QVERIFY2(text.contains(QLatin1String(expected)), qPrintable(text));
    }

    void recordFields_data()
    {
        QTest::addColumn<int>("sizeAndStyle");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("points");
        // The last digit gives the style and the rest the points: 121 is 12 points with digit 1,
        // stored as style 2; 93 is 9 points with digit 3, stored as style 4. Digit 4 is stored as
        // 0.
        QTest::newRow("regular") << 100 << 1 << 10;
        QTest::newRow("bold") << 121 << 2 << 12;
        QTest::newRow("bold italic") << 93 << 4 << 9;
        QTest::newRow("underlined") << 104 << 0 << 10;
    }
    void recordFields()
    {
        QFETCH(int, sizeAndStyle);
        TPrintOutStruct writer(vn::ProgramDir() + QStringLiteral("/usersp.dmp"), QStringLiteral("T 16"));
        writer.WriteDeviceRecord(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"));
        writer.WriteTextRecord(10, 20, 0, QStringLiteral("COURIER"), sizeAndStyle, QString(300, u'x'));
        writer.EndPageMark();
        const QByteArray bytes = vntest::FileBytes(writer.SpoolFileName());
        // The file is removed once its bytes are in memory, before the checks, so a failing check
        // leaves nothing behind.
        QFile::remove(writer.SpoolFileName());
        QCOMPARE(bytes.size(), 2 * TPrintOutStruct::kRecordSize);
        const QByteArray text = bytes.mid(TPrintOutStruct::kRecordSize);
        QTEST(SpoolIntAt(text, 20), "style");
        QTEST(SpoolIntAt(text, 24), "points");
        // Byte 288 of a record is the length of the text that starts at 289. A single byte holds
        // 255 at most, so the 300 characters are cut.
        QCOMPARE(int(static_cast<unsigned char>(text.at(288))), 255);
        // This reads the first record, since bytes begins with the device record; its three parts
        // are each followed by a semicolon.
        QCOMPARE(bytes.mid(289, 6), QByteArray("A;B;C;"));
    }
};

VN_TEST_CLASS(TstLogicalFonts);
VN_TEST_CLASS(TstZolPrinter);
VN_TEST_CLASS(TstPrinterOption);
VN_TEST_CLASS(TstPrintSpool);
#include "tst_ZolPrinter.moc"
