/*
 * Checks how TRenderOptions accepts, refuses and hands back print settings such as copies, trays,
 * duplex, page ranges and margins. Values go in through single setters or together as one
 * TPrintoutOptions record, and are read back to see that a refused value left the earlier one
 * standing. The validation switch is set before the value under test, because it decides during
 * that call whether the printer's limits count. Lists of trays and sizes and the printer's margins
 * supply those limits, so they too are in place before the setting they judge.
 */
#include "ReportsTestSupport.h"
#include "common/TestSupport.h"
#include "reports/RenderOptions.h"

#include <QTest>

namespace {

TMargins RenderOptionsMargins(double left, double top, double right, double bottom)
{
    return {left, top, right, bottom};
}

// Two trays, the second the printer's default.
std::unique_ptr<TPaperTrayList> RenderOptionsTrays()
{
    auto trays = std::make_unique<TPaperTrayList>();
    trays->Add(QStringLiteral("Upper"), 15);
    trays->Add(QStringLiteral("Lower"), 7);
    // Default is a position in the list, not a bin number: 1 means "Lower", whose bin is 7.
    trays->Default = 1;
    return trays;
}

// The corrections are dropped because callers expect acceptance. A failing QVERIFY by default
// returns only from this helper, so the calling test would run on with the printer margins unset.
void RenderOptionsSetPrinterMargins(TRenderOptions& options, const TMargins& margins)
{
    TMargins corrected;
    TMargins correctedEven;
    QVERIFY(options.SetPrinterMargins(margins, corrected, correctedEven));
}

} // namespace

// Qt Test runs a slot once for each row its _data twin adds, and the names in QFETCH and QTEST
// must match the column names there. Every test builds its own TRenderOptions, so no setting
// carries over between rows.
class TstRenderOptions : public QObject
{
    Q_OBJECT
private slots:
    // Counts above a byte are kept whole; the options refuse what the printer cannot take unless
    // validation is off.
    void copies_data()
    {
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("validationOff");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("300 copies") << 300 << false << true;
        QTest::newRow("the most") << 99999 << false << true;
        // Refused, so the object seeded with 3 copies still answers 3, while the fresh one filled
        // from a record still answers its initial 1.
        QTest::newRow("one too many") << 100000 << false << false;
        QTest::newRow("none") << 0 << false << false;
        QTest::newRow("too many, validation off") << 100000 << true << true;
    }
    void copies()
    {
        QFETCH(int, copies);
        QFETCH(bool, validationOff);
        QFETCH(bool, accepted);
        TRenderOptions options;
        // Seeded with a count other than the initial 1, so that a refusal which keeps the old
        // value can be told from one that resets it.
        QVERIFY(options.SetCopies(3));
        options.SetValidationOff(validationOff);
        QCOMPARE(options.SetCopies(copies), accepted);
        QCOMPARE(options.Copies(), accepted ? copies : 3);

        // The same count travels through the record both ways.
        TRenderOptions other;
        // Must come before SetPrintoutOptions, which applies the same limit to the record's count
        // as SetCopies does.
        other.SetValidationOff(validationOff);
        TPrintoutOptions record;
        record.Copies = copies;
        QCOMPARE(other.SetPrintoutOptions(record), accepted);
        QCOMPARE(other.GetPrintoutOptions().Copies, accepted ? copies : 1);
    }

    void pagesPerSheet_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("validationOff");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("2") << 2 << false << true;
        QTest::newRow("3") << 3 << false << false;
        // Switching validation off does not admit every number: 3 and 0 stay refused, while 4 is
        // refused only as long as validation is on.
        QTest::newRow("3, validation off") << 3 << true << false;
        QTest::newRow("4") << 4 << false << false;
        QTest::newRow("4, validation off") << 4 << true << true;
        QTest::newRow("0, validation off") << 0 << true << false;
    }
    void pagesPerSheet()
    {
        QFETCH(int, count);
        QFETCH(bool, validationOff);
        QFETCH(bool, accepted);
        TRenderOptions options;
        options.SetValidationOff(validationOff);
        QCOMPARE(options.SetPagesPerSheet(count), accepted);
        QCOMPARE(options.PagesPerSheet(), accepted ? count : 1);
    }

    void tray_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("validationOff");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("bin");
        // -1 is resolved when it is set: GetTray answers 1, the default tray's index, and not -1.
        // Manual feed differs, as -2 is kept as it is and has a bin of its own, 4.
        QTest::newRow("default tray") << -1 << false << true << 1 << 7;
        QTest::newRow("manual feed") << -2 << false << true << -2 << 4;
        QTest::newRow("first tray") << 0 << false << true << 0 << 15;
        QTest::newRow("past the list") << 2 << false << false << 0 << 15;
        QTest::newRow("below manual feed") << -3 << false << false << 0 << 15;
        // The index is kept although the list has only entries 0 and 1, so looking up its bin has
        // to cope with a position past the end and answers 0.
        QTest::newRow("past the list, validation off") << 2 << true << true << 2 << 0;
    }
    void tray()
    {
        QFETCH(int, index);
        QFETCH(bool, validationOff);
        QFETCH(bool, accepted);
        TRenderOptions options;
        QVERIFY(options.SetPaperTrays(RenderOptionsTrays()));
        // Done while validation is still on, to give the refused rows a known tray to fall back
        // on: index 0, bin 15.
        QVERIFY(options.SetTray(0));
        options.SetValidationOff(validationOff);
        QCOMPARE(options.SetTray(index), accepted);
        QTEST(options.GetTray(), "selected");
        QTEST(int(options.Trays()->BinOf(options.GetTray())), "bin");
    }

    void capabilities_data()
    {
        QTest::addColumn<bool>("validationOff");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("printer decides") << false << false;
        QTest::newRow("validation off") << true << true;
    }
    void capabilities()
    {
        QFETCH(bool, validationOff);
        QFETCH(bool, accepted);
        TRenderOptions options;
        options.SetDuplexSupported(false);
        options.SetOrientationSupported(false);
        options.SetValidationOff(validationOff);
        // Duplex value 0 has to be accepted even when the printer cannot print on both sides; only
        // the change to 1 depends on the validation switch.
        QVERIFY(options.SetDuplex(0));
        QCOMPARE(options.SetDuplex(1), accepted);
        QCOMPARE(options.Duplex(), accepted ? 1 : 0);
        QCOMPARE(options.CanDuplex(), accepted);
        QCOMPARE(options.SetOrientation(poLandscape), accepted);
        // The printer offers A4 alone, so A3 can be chosen only if validation is off when the list
        // is handed over.
        auto sizes = std::make_unique<TPaperSizeList>();
        sizes->Add(psA4);
        QVERIFY(options.SetPaperSizes(std::move(sizes)));
        // Validation off puts both sizes back whatever the printer offers.
        QCOMPARE(options.SetPaperSize(psA3), accepted);
        QCOMPARE(options.PaperSizes().Contains(psA3), validationOff);
    }

    // "?" keeps the range, and a refused field does not stop the ones after it.
    void setPrintoutOptions_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("rangeAfter");
        QTest::newRow("no range given") << "?" << "2-3";
        QTest::newRow("range given") << "1,4" << "1,4";
        // Differs from the accepted "1,4" only in its first page, so the page number 0 is what
        // gets the text refused. The earlier "2-3" must then survive.
        QTest::newRow("range refused") << "0,4" << "2-3";
    }
    void setPrintoutOptions()
    {
        QFETCH(QString, range);
        TRenderOptions options;
        options.SetLastPage(10);
        QVERIFY(options.SetPageRangeText(QStringLiteral("2-3")));
        TPrintoutOptions record;
        record.PageRange = range;
        record.Copies = 2;
        // Refused with validation on, as in pagesPerSheet. This makes SetPrintoutOptions answer
        // false in every row, even where the range is good, so false means that some field was
        // refused and not that the record was ignored.
        record.PagesPerSheet = 3;
        record.Orientation = poLandscape;
        record.Tray = -2;
        record.ScalingMode = 2;
        record.MarginsOdd = RenderOptionsMargins(20, 10, 15, 10);
        QVERIFY(!options.SetPrintoutOptions(record));
        QTEST(options.GetPageRangeText(), "rangeAfter");
        const TPrintoutOptions after = options.GetPrintoutOptions();
        QCOMPARE(after.PagesPerSheet, 1);
        QCOMPARE(after.Copies, 2);
        QCOMPARE(after.Orientation, poLandscape);
        QCOMPARE(after.Tray, -2);
        QCOMPARE(after.ScalingMode, std::uint8_t(2));
        QCOMPARE(after.MarginsOdd, record.MarginsOdd);
    }

    void printoutOptionsRoundTrip()
    {
        TRenderOptions options;
        // The last page and the trays are set first because the record refers to both: its range
        // reaches page 5 and its tray is index 0 of the list.
        options.SetLastPage(20);
        QVERIFY(options.SetPaperTrays(RenderOptionsTrays()));
        // The fields are given values that differ from those of a default record wherever the
        // reset below has to be noticed. A field lost on the way in or out then breaks the
        // comparison of whole records.
        TPrintoutOptions record;
        record.PageRange = QStringLiteral("1,3-5");
        record.FolderPrint = true;
        record.PageNumbering = 2;
        record.Copies = 300;
        record.Collate = false;
        record.Reserved = true;
        record.PagesPerSheet = 2;
        record.Orientation = poLandscape;
        record.PaperSize = psA3;
        record.Duplex = 2;
        record.Tray = 0;
        record.KeepOrientation = true;
        record.TwoSidedMargins = 2;
        record.MarginsOdd = RenderOptionsMargins(25, 15, 10, 15);
        record.MarginsEven = RenderOptionsMargins(10, 15, 25, 15);
        record.ScalingMode = 3;
        QVERIFY(options.SetPrintoutOptions(record));
        QCOMPARE(options.GetPrintoutOptions(), record);
        options.ResetOptions(true);
        TPrintoutOptions reset = options.GetPrintoutOptions();
        QCOMPARE(reset.PageRange, QString());
        QCOMPARE(reset.Tray, 1);
        QCOMPARE(reset.MarginsOdd, TMargins::Undefined());
        // Three things read back differently from a default record even after a reset: the range
        // is empty instead of "?", the tray is the resolved index 1 instead of -1, and the margins
        // are undefined. They are set to the record's own defaults here so that one comparison
        // covers all remaining fields.
        reset.PageRange = QStringLiteral("?");
        reset.Tray = -1;
        reset.MarginsOdd = reset.MarginsEven = TMargins();
        QCOMPARE(reset, TPrintoutOptions());
    }

    void checkMargins_data()
    {
        QTest::addColumn<TMargins>("printer");
        QTest::addColumn<TMargins>("margins");
        QTest::addColumn<TMargins>("even");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<TMargins>("corrected");
        QTest::addColumn<TMargins>("correctedEven");
        const TMargins none = TMargins::Undefined();
        const TMargins leftOnly = RenderOptionsMargins(4.2, 0, 0, 0);
        // 2 is less than the printer's 4.2, so the check fails and proposes 4.2 for the left. The
        // sides that fit hold U in the corrected margins.
        QTest::newRow("2 mm inside the printer's left")
            << leftOnly << RenderOptionsMargins(2, 2, 2, 2) << none << 0 << false
            << RenderOptionsMargins(4.2, U, U, U) << none;
        QTest::newRow("fits") << leftOnly << RenderOptionsMargins(5, 2, 2, 2) << none << 0 << true << none << none;
        QTest::newRow("undefined side takes the printer's")
            << leftOnly << RenderOptionsMargins(U, 2, 2, 2) << none << 0 << true << none << none;
        QTest::newRow("undefined printer margins fit anything")
            << none << RenderOptionsMargins(0, 0, 0, 0) << none << 0 << true << none << none;
        // The right margin 3.5 clears the printer's right of 3, but in mode 1 it becomes the left
        // margin on the mirrored page, where 4.2 is needed. The correction is therefore reported
        // for the right side, as 4.2.
        QTest::newRow("mirrored: right side too small for the swapped left")
            << RenderOptionsMargins(4.2, 0, 3, 0) << RenderOptionsMargins(10, 5, 3.5, 5) << none << 1 << false
            << RenderOptionsMargins(U, U, 4.2, U) << none;
        QTest::newRow("same mode ignores the swap")
            << RenderOptionsMargins(4.2, 0, 3, 0) << RenderOptionsMargins(10, 5, 3.5, 5) << none << 0 << true
            << none << none;
        // In mode 2 the odd margins of 5 pass and the even left of 1 fails against 4.2, so the
        // correction arrives in the second output and the first stays undefined.
        QTest::newRow("separate even margins checked")
            << leftOnly << RenderOptionsMargins(5, 5, 5, 5) << RenderOptionsMargins(1, 1, 1, 1) << 2 << false
            << none << RenderOptionsMargins(4.2, U, U, U);
    }
    void checkMargins()
    {
        QFETCH(TMargins, printer);
        QFETCH(TMargins, margins);
        QFETCH(TMargins, even);
        QFETCH(int, mode);
        TRenderOptions options;
        RenderOptionsSetPrinterMargins(options, printer);
        // CheckMargins is given the odd margins and the mode as arguments but takes the even
        // margins from the options, so they have to be stored first. Even margins of 1 are
        // accepted here despite a printer left of 4.2; they are judged in the check below, under
        // mode 2.
        QVERIFY(options.SetMarginsEven(even));
        TMargins corrected;
        TMargins correctedEven;
        QTEST(options.CheckMargins(margins, corrected, correctedEven, std::uint8_t(mode)), "ok");
        QTEST(corrected, "corrected");
        QTEST(correctedEven, "correctedEven");
    }

    // Printer margins the page margins do not clear are refused and the old ones stay, unless
    // validation is off.
    void printerMarginsMustFitThePage()
    {
        TRenderOptions options;
        // Accepted because no printer margins are known yet, and undefined printer margins fit
        // anything.
        QVERIFY(options.SetMarginsOdd(RenderOptionsMargins(2, 2, 2, 2)));
        TMargins corrected;
        TMargins correctedEven;
        QVERIFY(!options.SetPrinterMargins(RenderOptionsMargins(4.2, 0, 0, 0), corrected, correctedEven));
        QCOMPARE(corrected, RenderOptionsMargins(4.2, U, U, U));
        QCOMPARE(options.PrinterMargins(), TMargins::Undefined());
        options.SetValidationOff(true);
        QVERIFY(options.SetPrinterMargins(RenderOptionsMargins(4.2, 0, 0, 0), corrected, correctedEven));
        QCOMPARE(options.PrinterMargins(), RenderOptionsMargins(4.2, 0, 0, 0));
        // Switching validation on again does not re-examine what is stored: the printer's left of
        // 4.2 and the page's 2 now stand side by side. Only the next change is judged, so 3 is
        // refused and the 2 stays.
        options.SetValidationOff(false);
        QVERIFY(!options.SetMarginsOdd(RenderOptionsMargins(3, 3, 3, 3)));
        QCOMPARE(options.MarginsOdd(), RenderOptionsMargins(2, 2, 2, 2));
    }
};
VN_TEST_CLASS(TstRenderOptions);
#include "tst_RenderOptions.moc"
