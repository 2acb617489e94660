/*
 * Tests the page engine from layout to printed file: margins, rows and page breaks, blocks,
 * copies, the preview window and the hooks that print messages and dialogs. A typical case builds
 * a ScriptedPage, whose lambda writes the body; Print or PageCount runs that lambda and leaves
 * page records, which BodyTexts turns into strings. Printed output is read back from PDF files
 * with pdftotext and pdfinfo. Settings, printer platform and printer objects are global, so the
 * fixtures set them up in that order and take them down when the case ends.
 */
#include "FilePrinterCatalog.h"
#include "common/TestSupport.h"
#include "common/TvMessageLog.h"
#include "framework/GloClass.h"
#include "framework/legacy/ProtoDataContainer.h"
#include "reports/PdfExportSettings.h"
#include "reports/PrinterOption.h"
#include "reports/PrintoutDoubles.h"
#include "reports/PrnPage.h"
#include "reports/ZolPrinter.h"
#include "reports/PrnPagePrints.h"
#include "reports/PdfTestSupport.h"
#include "reports/ui/ExportPsForm.h"
#include "reports/ui/FrmPreview.h"
#include "framework/legacy/ui/QRPreview.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/ui/SysInfoDlg.h"
#include "common/DialogTesting.h"
#include "framework/QovDocument.h"
#include "framework/TvBasic.h"
#include "System/Base/ZolSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPicture>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace pe = pageengine;

namespace {

// Settings of their own for each case, and the printer objects freed with them.
struct PageEngineSettings
{
    // The variable must be set before Init, so that the settings are created with this case's own
    // folder in force.
    PageEngineSettings()
    {
        qputenv("VANTREL_CONFIG_DIR", QFile::encodeName(Config.path()));
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
    }
    ~PageEngineSettings()
    {
        // The body runs before the Config folder is removed, so both are freed while it still
        // exists. FreePrinterObjects may have run already, as in PageEngineAreaFixture, and has to
        // bear a second call.
        FreePrinterObjects();
        TZOLSettings::FreeInstance();
    }
    QTemporaryDir Config;
};

// The file printer "Office" chosen in the preferences, its printer driver made and opened; with
// duplex the preferences ask for long-edge duplex.
struct PageEnginePrinter
{
    explicit PageEnginePrinter(bool duplex = false)
    {
        // The members are built before this body runs, so settings and platform exist here.
        // Catalog and preferences have to be filled before CreatePrinterObjects and OpenPrinter,
        // which work from them.
        Files.Catalog->Printers = {FilePrinter(QStringLiteral("Office"))};
        Files.Catalog->Default = QStringLiteral("Office");
        TZOLSettings& store = TZOLSettings::GetInstance();
        store.WriteBool(kPrinterPrefsSection, QStringLiteral("UseWinDefault"), false, false);
        store.WriteString(kPrinterPrefsSection, QStringLiteral("Device"), false, QStringLiteral("Office"));
        store.WriteString(kPrinterPrefsSection, QStringLiteral("Driver"), false, QStringLiteral("Generic PDF"));
        store.WriteString(kPrinterPrefsSection, QStringLiteral("Port"), false, QStringLiteral("CUPS"));
        // The section name is the device and the port joined by a blank, here "Office" and "CUPS";
        // it has to follow if either value above changes.
        if (duplex)
            store.WriteInteger(QStringLiteral("Office CUPS"), QStringLiteral("Duplex"), true, 2);
        CreatePrinterObjects();
        GetZolPrinter().OpenPrinter();
    }
    QString Output(int document = 1) const { return Files.Catalog->OutputFile(QStringLiteral("Office"), document); }

    // Declared before Files so that it is built first and destroyed last: the file printers' own
    // teardown still finds the settings.
    PageEngineSettings Settings;
    FilePrinterFixture Files;
};

// A printer of 254 dpi (a pixel is a tenth of a millimetre) whose printable area is (50, 50, 2049,
// 2919) tenths of a millimetre; it supports duplex and draws into a picture.
class PageEngineAreaPrinter : public IPrinterPlatform
{
public:
    QList<TPlatformPrinter> Printers() override
    {
        return {{QStringLiteral("Area"), QStringLiteral("Area printer"), QStringLiteral("LPT1")}};
    }
    QString DefaultPrinterName() override { return QStringLiteral("Area"); }
    std::unique_ptr<IPrinterConnection> Open(const TPlatformPrinter&) override { return std::make_unique<Connection>(); }

private:
    class Connection : public IPrinterConnection
    {
    public:
        TDeviceMode DriverDeviceMode() override
        {
            TDeviceMode mode;
            mode.DeviceName = QStringLiteral("Area");
            mode.Fields = TDeviceMode::kFieldOrientation | TDeviceMode::kFieldPaperSize | TDeviceMode::kFieldDuplex;
            return mode;
        }
        bool ValidateDeviceMode(TDeviceMode&) override { return true; }
        QList<std::int16_t> Bins() override { return {1}; }
        QStringList BinNames() override { return {QStringLiteral("Tray")}; }
        QList<std::int16_t> PaperCodes() override { return {9}; }
        bool ResetDevice(const TDeviceMode&) override { return true; }
        TDeviceMetrics Metrics() override
        {
            TDeviceMetrics metrics;
            // At 254 dpi the sheet of 210 x 297 mm is 2100 x 2970 pixels. The offset of 49 and the
            // width of 1999 come out of GetPrintableArea as 50 to 2049, each edge one tenth above
            // 49 to 2048, which leaves 51 tenths on the right and at the bottom.
            metrics.PaperPixels = QSize(2100, 2970);
            metrics.PrintablePixels = QSize(1999, 2869);
            metrics.DpiX = metrics.DpiY = 254;
            metrics.Offset = QPoint(49, 49);
            return metrics;
        }
        bool StartDoc(QPainter& canvas, const QString&) override { return canvas.begin(&m_picture); }
        bool NewPage(QPainter&) override { return true; }
        bool EndDoc(QPainter& canvas) override { return canvas.end(); }
        bool AbortDoc(QPainter& canvas) override { return canvas.end(); }

    private:
        QPicture m_picture;
    };
};

// The area printer chosen in the preferences, with long-edge duplex when asked.
struct PageEngineAreaFixture
{
    explicit PageEngineAreaFixture(bool duplex = false)
    {
        // Set before CreatePrinterObjects, so that the printer objects are made for this platform.
        SetPrinterPlatform(&Platform);
        TZOLSettings& store = TZOLSettings::GetInstance();
        if (duplex) {
            store.WriteBool(kPrinterPrefsSection, QStringLiteral("UseWinDefault"), false, false);
            store.WriteString(kPrinterPrefsSection, QStringLiteral("Device"), false, QStringLiteral("Area"));
            store.WriteString(kPrinterPrefsSection, QStringLiteral("Driver"), false, QStringLiteral("Area printer"));
            store.WriteString(kPrinterPrefsSection, QStringLiteral("Port"), false, QStringLiteral("LPT1"));
            store.WriteInteger(QStringLiteral("Area LPT1"), QStringLiteral("Duplex"), true, 2);
        }
        CreatePrinterObjects();
        GetZolPrinter().OpenPrinter();
    }
    ~PageEngineAreaFixture()
    {
        // The printer objects go first, then the pointer to the platform, since Platform itself is
        // destroyed right after this body.
        FreePrinterObjects();
        SetPrinterPlatform(nullptr);
    }
    PageEngineSettings Settings;
    PageEngineAreaPrinter Platform;
};

// A page whose parts a test writes.
class ScriptedPage : public pe::TPrnPage
{
public:
    explicit ScriptedPage(std::function<void(ScriptedPage&)> body = {}, const QString& title = QStringLiteral("Test"))
        : pe::TPrnPage(title, true), Body(std::move(body))
    {
    }
    void PrintBody() override
    {
        // Calling an empty std::function throws, so a page without a body writes nothing instead.
        // The empty page of pagesDecideTheButtons relies on it.
        if (Body)
            Body(*this);
    }
    std::function<void(ScriptedPage&)> Body;
};

// A list field of texts: row r (from 1) holds Rows[r - 1].
class PageEngineValue : public TProtoDataContainer
{
public:
    explicit PageEngineValue(QStringList rows = {}) : Rows(std::move(rows)) {}
    int Tag() const override { return 0; }
    void SetData(const QByteArray&) override {}
    QByteArray GetData() const override { return {}; }
    int DataSize() const override { return 0; }
    int CurrentRow() const override { return m_row; }
    void SetCurrentRow(int row) override { m_row = row; }
    // A single text counts as a plain value, not a list, so the row count is 0; only two or more
    // texts make rows, such as the 8 in loopSkipsEmptyRows.
    int RowCount() const override { return Rows.size() > 1 ? int(Rows.size()) : 0; }
    void SetAttribute(int, bool) override {}
    bool GetAttribute(int) const override { return false; }
    bool IsEmpty() const override { return GetText().isEmpty(); }
    QString GetText() const override
    {
        // A plain value reads the same whatever the current row is. For a list, a row outside 1 to
        // Rows.size() gives an empty text, and so does a field without texts.
        if (Rows.size() == 1)
            return Rows.first();
        return m_row >= 1 && m_row <= Rows.size() ? Rows.at(m_row - 1) : QString();
    }
    int AddRow() override { return 0; }
    int InsertRow() override { return 0; }
    int DeleteRow() override { return 0; }
    void ClearRows() override {}
    int MaxRows() const override { return 0; }
    QStringList Rows;

private:
    int m_row = 0;
};

// The texts of the body rows of a page that hold anything, a row's texts joined by "|".
QStringList BodyTexts(pe::TPrnPage& page, int number)
{
    // Pages count from 1. Callers run Print or PageCount first, which lay out the pages whose
    // records are read here.
    QStringList texts;
    for (const auto& row : page.PageRecord(number).BodyRows) {
        // The document's last row end leaves an empty row of no height.
        if (row->Items.empty())
            continue;
        QStringList items;
        // Other kinds of items are passed over, while an empty text still counts: a filled and an
        // empty field give "Verdi|".
        for (const auto& item : row->Items)
            if (const auto* text = dynamic_cast<const pe::TPrnTextObj*>(item.get()))
                items << text->Text;
        texts << items.join(u'|');
    }
    return texts;
}

QString PageEnginePdfText(const QString& file, int page)
{
    QProcess process;
    // First and last page are the same number, which limits the text to that page, and "-" sends
    // it to standard output.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                QString::number(page), file, QStringLiteral("-")});
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput());
}

int PageEnginePdfPages(const QString& file)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {file});
    process.waitForFinished();
    // pdfinfo prints a line such as "Pages:          2"; the label is six characters long and the
    // rest, trimmed, is the number. Without such a line, also when the program did not run, the
    // answer is -1, which no test expects.
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

int Tenths(double mm)
{
    return qRound(mm * 10);
}

// Rows "Rad 1" .. "Rad n" of 4 mm.
void FixedRows(pe::TPrnPage& page, int from, int to)
{
    // Each row takes 47 units, so 66 of them fit on a page of 3130 units; the expected counts
    // below rest on this. Nothing is written when to is less than from.
    for (int n = from; n <= to; ++n) {
        page.Text(QStringLiteral("Rad %1").arg(n), 100, false, nullptr, 0, 0);
        page.NewRow(nullptr, 4);
    }
}

} // namespace

// Margins and usable area from a printer whose printable area is (50, 50, 2049, 2919) tenths of a
// millimetre.
class TstPageEngineGeometry : public QObject
{
    Q_OBJECT
private slots:
    void printerArea()
    {
        PageEngineAreaFixture printer;
        const TTenthMMRect area = GetZolPrinter().GetPrintableArea();
        QCOMPARE(area, (TTenthMMRect{50, 50, 2049, 2919}));
    }

    void margins_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("pdf");
        QTest::addColumn<QList<int>>("unprintable");
        QTest::addColumn<QList<int>>("effective");
        // The unprintable right and bottom margins are 51 because 2100 - 2049 and 2970 - 2919 are
        // 51. The effective left margin is wider than the others by 10, the room for binding.
        QTest::newRow("portrait") << 0 << false << QList<int>{50, 50, 51, 51} << QList<int>{26, 16, 16, 16};
        // The unprintable edges turn with the sheet: the portrait left edge becomes the top and
        // the top becomes the right. The binding margin moves to the top as well.
        QTest::newRow("landscape") << 1 << false << QList<int>{51, 50, 50, 51} << QList<int>{16, 26, 16, 16};
        // An open PDF document has no unprintable edge, yet the page's own margins stay as in
        // portrait.
        QTest::newRow("pdf document open") << 0 << true << QList<int>{0, 0, 0, 0} << QList<int>{26, 16, 16, 16};
    }
    void margins()
    {
        QFETCH(int, orientation);
        QFETCH(bool, pdf);
        PageEngineAreaFixture printer;
        QTemporaryDir folder;
        TPdfExportSettings settings;
        settings.SetFileName(folder.filePath(QStringLiteral("m.pdf")));
        settings.SetViewFile(false);
        if (pdf)
            GetZolPrinter().BeginPdfDocument(settings, nullptr);
        ScriptedPage page;
        page.SetPaperAndOrientation(3, std::uint8_t(orientation));
        QList<int> unprintable, effective;
        for (pe::TMarginSide side : {pe::msLeft, pe::msTop, pe::msRight, pe::msBottom}) {
            unprintable << Tenths(page.UnprintableMargin(side));
            effective << page.EffectiveMargin(side);
        }
        QTEST(unprintable, "unprintable");
        QTEST(effective, "effective");
        if (orientation == 0) {
            QCOMPARE(page.DefaultTextWidth(), 165.0);
            // The height is 297 mm less the two effective margins of 16 mm: 265 mm, or 3130 units
            // as in roundingOfUnits.
            QCOMPARE(page.UsableHeight(), 3130);
        }
        if (pdf)
            GetZolPrinter().EndPdfDocument();
    }

    // Long-edge duplex puts the binding margin of even pages on the right.
    void duplexMirrorsEvenPages()
    {
        PageEngineAreaFixture printer(true);
        QCOMPARE(GetZolPrinter().DuplexValue(), std::int16_t(2));
        ScriptedPage page;
        // The page counter is set by hand, so the margins of an odd and an even page can be
        // compared without printing. On page 2 left and right change places, 25 and 15 mm, while
        // the top stays.
        page.CallBack().PageCounter = 1;
        QCOMPARE(page.PageMargin(pe::msLeft), 25.0);
        page.CallBack().PageCounter = 2;
        QCOMPARE(page.PageMargin(pe::msLeft), 15.0);
        QCOMPARE(page.PageMargin(pe::msRight), 25.0);
        QCOMPARE(page.PageMargin(pe::msTop), 15.0);
    }

    void onlyA4IsAccepted()
    {
        PageEnginePrinter printer;
        ScriptedPage page;
        // Paper 2 and landscape are asked for together, and the refusal covers both: paper stays
        // 3, which is 297 mm high, and orientation stays 0.
        page.SetPaperAndOrientation(2, 1);
        QCOMPARE(int(page.Paper()), 3);
        QCOMPARE(int(page.Orientation()), 0);
        QCOMPARE(page.PaperHeight(), 297.0);
    }

    void roundingOfUnits_data()
    {
        QTest::addColumn<double>("mm");
        QTest::addColumn<int>("units");
        // Both lengths fit 300 units to the inch: 4 / 25.4 * 300 is 47.2 and gives 47, 265 / 25.4
        // * 300 is 3129.9 and gives 3130, so the result is rounded and not cut off.
        QTest::newRow("4 mm") << 4.0 << 47;
        QTest::newRow("265 mm") << 265.0 << 3130;
        QTest::newRow("0") << 0.0 << 0;
    }
    void roundingOfUnits()
    {
        QFETCH(double, mm);
        QTEST(pe::Units(mm), "units");
    }
};

// Rows, page breaks, numbers and macros.
class TstPageEngineLayout : public QObject
{
    Q_OBJECT
private slots:
    void hundredRowsOnTwoPages()
    {
        PageEnginePrinter printer;
        QTemporaryDir folder;
        TPdfExportSettings settings;
        settings.SetFileName(folder.filePath(QStringLiteral("rows.pdf")));
        settings.SetViewFile(false);
        // While this document is open, Print writes into its file, so the file named in the
        // settings is the one checked below.
        GetZolPrinter().BeginPdfDocument(settings, nullptr);
        ScriptedPage page([](ScriptedPage& p) { FixedRows(p, 1, 100); });
        page.Print(1);
        GetZolPrinter().EndPdfDocument();

        QCOMPARE(page.PageListCount(), 2);
        // 66 rows of 47 units end at 3102; a 67th would end at 3149, past the 3130 that are
        // usable. The other 34 go to page 2.
        QCOMPARE(page.PageRecord(1).BodyRows.size(), std::size_t(66));
        const pe::TRowObj& last = *page.PageRecord(1).BodyRows.back();
        QCOMPARE(last.Y + last.HeightUnits(), 3102);
        QCOMPARE(BodyTexts(page, 2).first(), QStringLiteral("Rad 67"));
        QCOMPARE(BodyTexts(page, 2).size(), 34);
        QCOMPARE(PageEnginePdfPages(settings.GetFileName()), 2);
        const QString first = PageEnginePdfText(settings.GetFileName(), 1);
        const QString second = PageEnginePdfText(settings.GetFileName(), 2);
        QVERIFY(first.contains(QStringLiteral("Rad 66")));
        QVERIFY(!first.contains(QStringLiteral("Rad 67")));
        QVERIFY(second.contains(QStringLiteral("Rad 67")));
        QVERIFY(second.contains(QStringLiteral("Rad 100")));
    }

    void keepTogetherMovesTheBlock()
    {
        PageEngineSettings settings;
        ScriptedPage page([](ScriptedPage& p) {
            // 62 rows use 2914 units and leave 216, enough for four rows but not for the five of
            // the block (235). So the whole block moves to page 2, though without it rows 63 to 66
            // would have fitted.
            FixedRows(p, 1, 62);
            p.BeginKeepTogether();
            FixedRows(p, 63, 67);
            p.EndKeepTogether();
            FixedRows(p, 68, 70);
        });
        // PageCount lays the document out by itself, without Print or an opened printer; the
        // records read next come from that call.
        QCOMPARE(page.PageCount(), 2);
        QCOMPARE(BodyTexts(page, 1).size(), 62);
        QCOMPARE(BodyTexts(page, 1).last(), QStringLiteral("Rad 62"));
        QCOMPARE(BodyTexts(page, 2).mid(0, 6),
                 (QStringList{"Rad 63", "Rad 64", "Rad 65", "Rad 66", "Rad 67", "Rad 68"}));
        // The moved rows start at the new page's top, one under the other.
        QCOMPARE(page.PageRecord(2).BodyRows.at(1)->Y, 47);
    }

    void numbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("text");
        // Flag 0x08 groups the thousands with blanks; the decimal sign is a comma wherever
        // decimals are shown, even with no flags set.
        QTest::newRow("blanks") << 7654321.5 << 2 << 0x08 << "7 654 321,50";
        // -0.004 rounds to zero at two decimals, and the zero must not keep its minus sign.
        QTest::newRow("minus zero") << -0.004 << 2 << 0x08 << "0,00";
        QTest::newRow("negative grouped") << -1234.5 << 1 << 0x08 << "-1 234,5";
        // Here the groups are parted by no-break spaces (U+00A0), unlike the ordinary blanks of
        // flag 0x08, so the two must not be mixed up in the expected text.
        QTest::newRow("locale separator") << 7654321.5 << 2 << 0x100 << QStringLiteral("7\u00A0654\u00A0321,50");
        QTest::newRow("plain") << 1234.5 << 2 << 0 << "1234,50";
        QTest::newRow("six decimals") << 0.5 << -1 << 0 << "0,500000";
        QTest::newRow("zero hidden") << 0.0 << 2 << 0x10 << "";
        QTest::newRow("empty flag") << 12.0 << 2 << 0x40 << "";
    }
    void numbers()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(int, flags);
        QTEST(pe::TPrnPage::FormatNumber(value, decimals, flags), "text");
    }

    void macros_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expanded");
        QTest::newRow("version in capitals") << "Versjon %VER" << "Versjon 7.3";
        QTest::newRow("percent") << "100%% ferdig" << "100% ferdig";
        // An unknown macro is replaced by nothing. The blanks on both its sides stay, which makes
        // two between A and B, while those at the ends are cut.
        QTest::newRow("unknown") << "  A %ukjent B " << "A  B";
        // The hash parts the name from a following letter and is itself dropped; without it the
        // name would read "verx".
        QTest::newRow("hash ends the name") << "%ver#x" << "7.3x";
    }
    void macros()
    {
        QFETCH(QString, text);
        GetGloClass().SetVersion(QStringLiteral("7.3"));
        ScriptedPage page;
        QTEST(page.ExpandMacros(text), "expanded");
    }

    void centredAndRightTexts()
    {
        // A text starts left of its x by its whole width (right) or half of it (centred).
        PageEngineSettings settings;
        // Justification 2 is right and 4 centred. "Høyre" is written first but starts right of
        // "Midt", and the record lists the texts from left to right, hence "Midt|Høyre" below.
        ScriptedPage page([](ScriptedPage& p) {
            p.Text(QStringLiteral("Høyre"), 100, false, nullptr, 2, 100);
            p.Text(QStringLiteral("Midt"), 100, false, nullptr, 4, 50);
            p.NewRow(nullptr, 0);
        });
        QCOMPARE(page.PageCount(), 1);
        QCOMPARE(BodyTexts(page, 1), QStringList{"Midt|Høyre"});
        QVERIFY(page.PageRecord(1).BodyRows.front()->HeightUnits() > 0);
    }
};

// Empty-row, field, keep-together and loop blocks, and their misuse.
class TstPageEngineBlocks : public QObject
{
    Q_OBJECT
private slots:
    void emptyRowBlock()
    {
        PageEngineSettings settings;
        PageEngineValue empty, filled({QStringLiteral("Verdi")});
        ScriptedPage page([&](ScriptedPage& p) {
            // Three rows are tried: one with both fields empty, which vanishes, one with a single
            // filled field, which stays whole, and one of fixed text, which stays too.
            p.BeginEmptyRowBlock();
            p.ValueField(&empty, 100, nullptr, 0, 0, 0);
            p.ValueField(&empty, 100, nullptr, 0, 0, 50);
            p.NewRow(nullptr, 4);
            p.ValueField(&filled, 100, nullptr, 0, 0, 0);
            p.ValueField(&empty, 100, nullptr, 0, 0, 50);
            p.NewRow(nullptr, 4);
            p.Text(QStringLiteral("Fast"), 100, false, nullptr, 0, 0);
            p.NewRow(nullptr, 4);
            p.EndEmptyRowBlock();
        });
        QCOMPARE(page.PageCount(), 1);
        QCOMPARE(BodyTexts(page, 1), (QStringList{"Verdi|", "Fast"}));
        QCOMPARE(page.PageRecord(1).BodyRows.at(1)->Y, 47);
    }

    void fieldBlockOfEmptyFieldsVanishes()
    {
        PageEngineSettings settings;
        PageEngineValue empty;
        ScriptedPage page([&](ScriptedPage& p) {
            FixedRows(p, 1, 1);
            p.BeginFieldBlock();
            // 80 rows of 47 units would need 3760 and break the page at 3130. The empty fields
            // must leave no row and no page break behind, so "Rad 2" follows directly at 47.
            for (int n = 0; n < 80; ++n) {
                p.ValueField(&empty, 100, nullptr, 0, 0, 0);
                p.NewRow(nullptr, 4);
            }
            p.EndFieldBlock();
            FixedRows(p, 2, 2);
        });
        QCOMPARE(page.PageCount(), 1);
        QCOMPARE(BodyTexts(page, 1), (QStringList{"Rad 1", "Rad 2"}));
        QCOMPARE(page.PageRecord(1).BodyRows.at(1)->Y, 47);
    }

    void loopSkipsEmptyRows()
    {
        PageEngineSettings settings;
        PageEngineValue list({"1", "", "3", "4", "", "6", "7", "8"});
        ScriptedPage page([&](ScriptedPage& p) {
            // One row is written between BeginLoop and EndLoop and comes out once for each list
            // row that holds text: eight entries, two of them empty, give six rows.
            p.BeginLoop();
            p.ValueField(&list, 100, nullptr, 0, 0, 0);
            p.NewRow(nullptr, 4);
            p.EndLoop();
        });
        QCOMPARE(page.PageCount(), 1);
        QCOMPARE(BodyTexts(page, 1), (QStringList{"1", "3", "4", "6", "7", "8"}));
    }

    void misuse_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("rows");
        // Each misuse has to log its one message and be ignored otherwise: the rows written before
        // and after it appear on the one page as if nothing had happened.
        QTest::newRow("fifth EndKeepTogether") << "F0024 10224" << QStringList{"Rad 1", "Rad 2"};
        QTest::newRow("NewPage in keep-together") << "F0056 10232" << QStringList{"Rad 1", "Rad 2"};
        QTest::newRow("Text in a loop") << "F0025 10226" << QStringList{"Rad 1", "Rad 2"};
        QTest::newRow("EndLoop without BeginLoop") << "F0026 10225" << QStringList{"Rad 1", "Rad 2"};
        QTest::newRow("rewind outside a block") << "F0020 10222" << QStringList{"Rad 1", "Rad 2"};
        QTest::newRow("second KeepRow") << "F0022 10220" << QStringList{"Rad 1", "Rad 2"};
    }
    void misuse()
    {
        QFETCH(QString, message);
        PageEngineSettings settings;
        vntest::TvMessageLog log;
        // The row's tag picks the misuse to commit, so a renamed data row needs the same change
        // here; a tag that matches none falls through to the KeepRow case.
        const QString tag = QString(QTest::currentDataTag());
        ScriptedPage page([&](ScriptedPage& p) {
            FixedRows(p, 1, 1);
            if (tag == QStringLiteral("fifth EndKeepTogether")) {
                // Four levels may be nested, so four of the five closing calls have a partner and
                // just the fifth is reported.
                for (int n = 0; n < 4; ++n)
                    p.BeginKeepTogether();
                for (int n = 0; n < 5; ++n)
                    p.EndKeepTogether();
            } else if (tag == QStringLiteral("NewPage in keep-together")) {
                p.BeginKeepTogether();
                p.NewPage();
                p.EndKeepTogether();
            } else if (tag == QStringLiteral("Text in a loop")) {
                p.BeginLoop();
                p.Text(QStringLiteral("Nei"), 100, false, nullptr, 0, 0);
                p.EndLoop();
            } else if (tag == QStringLiteral("EndLoop without BeginLoop")) {
                p.EndLoop();
            } else if (tag == QStringLiteral("rewind outside a block")) {
                p.RewindEmptyRowBlock();
            } else {
                p.BeginEmptyRowBlock();
                p.KeepRow();
                p.KeepRow();
                p.EndEmptyRowBlock();
            }
            FixedRows(p, 2, 2);
        });
        // This call runs the lambda, so the log must be read after it.
        QCOMPARE(page.PageCount(), 1);
        QCOMPARE(log.entries, QStringList{message});
        QTEST(BodyTexts(page, 1), "rows");
    }
};

// Printing: copies, duplex backs, an empty document and the HP 4050 fix.
class TstPageEngineRun : public QObject
{
    Q_OBJECT
private slots:
    void copies_data()
    {
        QTest::addColumn<bool>("duplex");
        QTest::addColumn<int>("printed");
        // Five pages in two copies are 10. With duplex each copy is filled up to an even number, 6
        // pages, so that the next copy begins on a new sheet: 12.
        QTest::newRow("simplex") << false << 10;
        QTest::newRow("duplex") << true << 12;
    }
    void copies()
    {
        QFETCH(bool, duplex);
        PageEnginePrinter printer(duplex);
        ScriptedPage page([](ScriptedPage& p) {
            for (int n = 1; n <= 5; ++n) {
                FixedRows(p, n, n);
                // The call after page 5 opens a page that gets no content and must not count, so
                // the list has 5 pages and not 6.
                p.NewPage();
            }
        });
        page.Print(2);
        QCOMPARE(page.PageListCount(), 5);
        QTEST(PageEnginePdfPages(printer.Output()), "printed");
        // Page 3 of the file belongs to the first copy, so copies follow each other as whole sets
        // rather than page by page.
        QVERIFY(PageEnginePdfText(printer.Output(), 3).contains(QStringLiteral("Rad 3")));
        QVERIFY2(printer.Files.Messages->shown.isEmpty(), qPrintable(printer.Files.Messages->shown.join(u'\n')));
    }

    void emptyDocumentPrintsNothing()
    {
        PageEnginePrinter printer;
        vntest::TvMessageLog log;
        int begun = 0;
        // The document is already started when the body runs. As nothing is written, Print then
        // has to call it off: no document is left started, a message is logged and no file
        // remains.
        ScriptedPage page([&](ScriptedPage&) { begun = GetZolPrinter().Started() ? 1 : 0; });
        page.Print(1);
        QCOMPARE(begun, 1);
        QVERIFY(!GetZolPrinter().Started());
        QCOMPARE(log.entries, QStringList{"I5010 10708"});
        QVERIFY(!QFile::exists(printer.Output()));
    }

    // The fix sets paper and orientation on every started page instead of once before the first.
    void hp4050FixSetsEveryPage()
    {
        QList<int> resets;
        for (bool fix : {false, true}) {
            PageEngineSettings settings;
            QStringList log;
            RecordingPrinter recorder(log);
            SetPrinterPlatform(&recorder);
            TZOLSettings::GetInstance().WriteBool(kPrinterPrefsSection, QStringLiteral("HP4050Fix"), false, fix);
            CreatePrinterObjects();
            ScriptedPage page([](ScriptedPage& p) {
                for (int n = 1; n <= 3; ++n) {
                    FixedRows(p, n, n);
                    p.NewPage();
                }
            });
            // Settings made while the printer objects were created are dropped, so that just those
            // of Print are counted.
            recorder.Orientations.clear();
            page.Print(1);
            resets << int(recorder.Orientations.size());
            QCOMPARE(log.count(QStringLiteral("sheet")), 2);
            // The recorder is local to this round of the loop, so the printer objects and the
            // platform pointer must be let go before it is destroyed.
            FreePrinterObjects();
            SetPrinterPlatform(nullptr);
        }
        // Without the fix: once before the pages; with it: once more on each of the three pages.
        QCOMPARE(resets.at(1) - resets.at(0), 3 - 1);
    }
};

// The preview window of page-engine documents and its export question.
class TstPageEnginePreview : public QObject
{
    Q_OBJECT
private slots:
    void percentBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("zoom");
        // The zoom is kept between 10 and 200 percent; text that holds no number gives 100.
        QTest::newRow("above the limit") << "350" << 200;
        QTest::newRow("unreadable") << "abc" << 100;
        QTest::newRow("with sign") << "75%" << 75;
        QTest::newRow("below the limit") << "5" << 10;
    }
    // Typed into the box and confirmed with Enter, as a user does: the zoom changes, the focus
    // goes to "&Print", and nothing is printed.
    void percentBox()
    {
        QFETCH(QString, typed);
        QFETCH(int, zoom);
        PageEngineSettings settings;
        ScriptedPage page([](ScriptedPage& p) { FixedRows(p, 1, 3); });
        int printed = 0;
        TFrmPreview form(nullptr, [&printed](int command, const QVariant&) {
            printed += command == kPsCommandPrint;
            return command != kPsCommandLandscape;
        }, &page, {}, kPsExportPdf);
        form.show();
        // Key presses and focus need an active window; without the wait the focus check at the end
        // could fail.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QLineEdit* box = form.PercentBox()->lineEdit();
        box->selectAll();
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(form.Preview()->Zoom(), zoom);
        // The box shows the zoom in force, not the typed text: after "350" it reads "200%".
        QCOMPARE(form.PercentBox()->currentText(), QString::number(zoom) + u'%');
        QCOMPARE(printed, 0);
        QVERIFY(form.PrintButton()->hasFocus());
    }

    void pagesDecideTheButtons()
    {
        PageEngineSettings settings;
        ScriptedPage empty;
        TFrmPreview none(nullptr, PageEnginePreviewOwner(empty), &empty, {}, kPsExportPdf);
        none.show();
        QVERIFY(!none.PrintButton()->isEnabled());
        QVERIFY(!none.ExportButton()->isEnabled());
        QVERIFY(none.HelpButton()->isHidden());

        TTvMessageHooks texts;
        // Text 10703 is the page label; any other number gives an empty text. The hook is global,
        // so it is set before the window builds its label and removed once the label has been
        // read.
        texts.Text = [](int number, const QStringList& parameters, int, QString&, QString& text) {
            text = number == 10703 ? QStringLiteral("Side %1 av %2").arg(parameters.value(0), parameters.value(1))
                                   : QString();
        };
        SetTvMessageHooks(texts);
        ScriptedPage two([](ScriptedPage& p) { FixedRows(p, 1, 100); });
        TFrmPreview form(nullptr, PageEnginePreviewOwner(two), &two, {QStringLiteral("Oversikt"), {}}, kPsExportPdf);
        form.resize(700, 900);
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Oversikt"));
        QVERIFY(form.PrintButton()->isEnabled());
        QVERIFY(form.ExportButton()->isEnabled());
        QCOMPARE(form.PageLabel()->text(), QStringLiteral("Side 1 av 2"));
        SetTvMessageHooks({});
        QVERIFY(!form.PreviousButton()->isEnabled());
        form.NextButton()->click();
        QCOMPARE(form.Preview()->PageNumber(), 2);
        QVERIFY(!form.NextButton()->isEnabled());
        QVERIFY(form.FirstButton()->isEnabled());
        form.FirstButton()->click();
        const QImage image = form.grab().toImage();
        image.save(QDir::temp().filePath(QStringLiteral("vantrel-page-engine-preview.png")));
        // Something dark is drawn inside the page.
        bool ink = false;
        for (int y = image.height() / 4; y < image.height() / 2 && !ink; ++y)
            for (int x = 0; x < image.width() && !ink; ++x)
                ink = qGray(image.pixel(x, y)) < 80;
        QVERIFY(ink);
    }

    // The window restores the page-width or whole-page state, not its percentage.
    void zoomStateIsRestored()
    {
        PageEngineSettings settings;
        ScriptedPage page([](ScriptedPage& p) { FixedRows(p, 1, 3); });
        {
            // The inner block destroys the first window before the second is made, so the state
            // has to travel through the settings, which both share.
            TFrmPreview form(nullptr, PageEnginePreviewOwner(page), &page, {}, kPsExportPdf);
            form.show();
            form.FullPageButton()->click();
        }
        TFrmPreview again(nullptr, PageEnginePreviewOwner(page), &page, {}, kPsExportPdf);
        again.show();
        QVERIFY(again.FullPageButton()->isChecked());
        QCOMPARE(again.Preview()->ZoomState(), TQRZoomState::FitPage);
    }

    void exportChoices_data()
    {
        QTest::addColumn<int>("allowed");
        QTest::addColumn<QList<bool>>("visible");
        QTest::addColumn<QList<bool>>("headings");
        QTest::addColumn<int>("preselected");
        // Choices 3 and 4 stand under heading 1 and choice 5 under heading 2, so a heading shows
        // just when one of its choices does. The first visible choice is preselected. A mask of 0
        // allows all.
        QTest::newRow("PDF only") << 64 << QList<bool>{false, false, false, false, false, true}
                                  << QList<bool>{false, false, true} << 5;
        QTest::newRow("all") << 0 << QList<bool>{true, true, true, true, true, true} << QList<bool>{true, true, true}
                             << 0;
        QTest::newRow("spreadsheet") << (kPsExportExcel | kPsExportTabFile)
                                     << QList<bool>{false, false, false, true, true, false}
                                     << QList<bool>{false, true, false} << 3;
    }
    void exportChoices()
    {
        QFETCH(int, allowed);
        QFETCH(int, preselected);
        TExportPsForm form(allowed);
        QList<bool> visible, headings;
        // isHidden is asked instead of isVisible, since the form is never shown and isVisible
        // would be false for each child.
        for (int index = 0; index < 6; ++index)
            visible << !form.Choice(index)->isHidden();
        for (int group = 0; group < 3; ++group)
            headings << !form.Heading(group)->isHidden();
        QTEST(visible, "visible");
        QTEST(headings, "headings");
        QVERIFY(form.Choice(preselected)->isChecked());
        // Opening in a reader is offered for PDF alone; with its box ticked, the answer changes to
        // pecPdfOpened.
        QCOMPARE(form.OpenInReader()->isEnabled(), preselected == 5);
        if (preselected == 5) {
            QCOMPARE(form.Choice(5)->text(), QStringLiteral("&PDF file"));
            form.OpenInReader()->setChecked(true);
            QCOMPARE(form.Chosen(), pecPdfOpened);
        }
    }

    // Export to PDF from the preview writes the pages into the file the user chose.
    void exportToPdf()
    {
        PageEnginePrinter printer;
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("forhåndsvisning.pdf"));
        // The hook answers in place of the question dialog. It gives pecNone for another mask, so
        // the test also fails when the preview passes on the wrong choices.
        SetExportPsChoiceHook([](int allowed) { return allowed == kPsExportPdf ? pecPdf : pecNone; });
        ScriptedPdfDialogs dialogs;
        dialogs.ChosenFile = file;
        ScriptedPage page([](ScriptedPage& p) { FixedRows(p, 1, 70); });
        TFrmPreview form(nullptr, PageEnginePreviewOwner(page), &page, {}, kPsExportPdf);
        form.show();
        form.ExportButton()->click();
        SetExportPsChoiceHook({});
        QCOMPARE(PageEnginePdfPages(file), 2);
        QVERIFY(PageEnginePdfText(file, 2).contains(QStringLiteral("Rad 70")));
        // Printing goes to the chosen printer.
        form.PrintButton()->click();
        QCOMPARE(PageEnginePdfPages(printer.Output()), 2);
    }
};

// The hooks the page engine fills: message boxes print exactly when the printer objects exist.
class TstPageEngineHooks : public QObject
{
    Q_OBJECT
private slots:
    void messagePrinter()
    {
        PageEngineSettings settings;
        pe::RegisterPagePrints();
        QVERIFY(GetMessagePrinter());
        // The hook is registered but no printer objects exist yet, so it cannot print; that
        // changes in the inner block, where PageEnginePrinter makes them.
        QVERIFY(!GetMessagePrinter()->CanPrint());
        {
            PageEnginePrinter printer;
            QVERIFY(GetMessagePrinter()->CanPrint());
            GetMessagePrinter()->PrintMessage(QStringLiteral("Melding"), QStringLiteral("Teksten i meldingen"),
                                              QStringLiteral("Hva du kan gjøre"));
            const QString text = PageEnginePdfText(printer.Output(), 1);
            QVERIFY2(text.contains(QStringLiteral("Melding")), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("Teksten i meldingen")));
            QVERIFY(text.contains(QStringLiteral("Hva du kan gjøre")));
        }
        // The hook is global and has to be taken out again, or it would stay for the next case.
        pe::UnregisterPagePrints();
        QVERIFY(!GetMessagePrinter());
    }

    // A query overview prints its title and date line as the header and one list line a row.
    void queryOverview()
    {
        PageEnginePrinter printer;
        pe::RegisterPagePrints();
        TTvMessageHooks texts;
        texts.Text = [](int number, const QStringList& parameters, int, QString&, QString& text) {
            text = number == 10313 ? QStringLiteral("Oversikt: %1").arg(parameters.value(0))
                 : number == 10314 ? QStringLiteral("Utskrevet %1").arg(parameters.value(0))
                                   : QString();
        };
        SetTvMessageHooks(texts);
        TQOVDocument document(1, 3, QStringLiteral("Selskaper"));
        document.PrintOverview({QStringLiteral("Morselskapet AS"), QStringLiteral("Datter AB")});
        SetTvMessageHooks({});
        pe::UnregisterPagePrints();
        const QString text = PageEnginePdfText(printer.Output(), 1);
        QVERIFY2(text.contains(QStringLiteral("Oversikt: Selskaper")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Utskrevet ")));
        QVERIFY(text.indexOf(QStringLiteral("Morselskapet AS")) < text.indexOf(QStringLiteral("Datter AB")));
    }

    // The system information dialog offers "&Print" once the engine is installed, and prints its
    // lists.
    void systemInformationDialog()
    {
        PageEnginePrinter printer;
        pe::RegisterPagePrints();
        bool offered = false;
        // The lambda runs while ShowSystemInformation is showing the dialog: it prints first and
        // then rejects, which ends the call. The flag is checked afterwards, so that a failure
        // ends the test and not only the lambda.
        vntest::WhenModal<TSysInfoDlg>([&offered](TSysInfoDlg& dialog) {
            offered = !dialog.PrintBtn()->isHidden();
            dialog.PrintBtn()->click();
            dialog.reject();
        });
        ShowSystemInformation({});
        pe::UnregisterPagePrints();
        QVERIFY(offered);
        const QString text = PageEnginePdfText(printer.Output(), 1);
        QVERIFY2(text.contains(QStringLiteral("System information, page 1")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("System components:")));
    }

    void systemInformationColumns()
    {
        PageEnginePrinter printer;
        QStringList lines{QStringLiteral("Komponent\t1.2"), QStringLiteral("Modul\tA\tB")};
        int next = 0;
        pe::TSysInfoDlgPrnPage page(QStringLiteral("System"), QStringLiteral("System information, page"),
                                    [&](QString& text, bool& bold, QList<int>& tabs) {
                                        if (next >= lines.size())
                                            return false;
                                        text = lines.at(next++);
                                        // next has already been raised, so 1 here means the first
                                        // line, which alone is bold.
                                        bold = next == 1;
                                        // Three positions for up to three parts: the tab
                                        // characters split the second line into texts at 0, 90 and
                                        // 120, and the first line uses just two of them.
                                        tabs = {0, 90, 120};
                                        return true;
                                    });
        page.Print(1);
        QCOMPARE(BodyTexts(page, 1), (QStringList{"Komponent|1.2", "Modul|A|B"}));
        const QString text = PageEnginePdfText(printer.Output(), 1);
        // The page number is added to the heading text passed in above, "System information,
        // page", which makes "System information, page 1".
        QVERIFY2(text.contains(QStringLiteral("System information, page 1")), qPrintable(text));
    }
};

VN_TEST_CLASS(TstPageEngineGeometry);
VN_TEST_CLASS(TstPageEngineLayout);
VN_TEST_CLASS(TstPageEngineBlocks);
VN_TEST_CLASS(TstPageEngineRun);
VN_TEST_CLASS(TstPageEnginePreview);
VN_TEST_CLASS(TstPageEngineHooks);
#include "tst_PageEngine.moc"
