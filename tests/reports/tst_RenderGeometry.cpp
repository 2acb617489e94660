/*
 * Checks where a page lands on a printed sheet and how much it is scaled. Each data row pairs the
 * sheet's options with one page and gives the expected target margins and scale factors. The test
 * body applies the options to a fresh TRenderOptions, has it compute the geometry and compares the
 * result. Margins are in millimetres, in the order left, top, right, bottom. The source scale
 * shrinks the page's content, while the target scale is the share of the sheet that one page
 * takes.
 */
#include "ReportsTestSupport.h"
#include "common/TestSupport.h"
#include "reports/RenderOptions.h"

#include <QTest>

namespace {

// The options a case sets before placing a page; printer margins 0 unless given.
struct GeometrySetup
{
    TPaperSize PaperSize = psA4;
    TPrinterOrientation Orientation = poPortrait;
    int PagesPerSheet = 1;
    // In the rows below, 1 mirrors the odd margins on even pages and 2 uses a separate set for
    // even pages.
    std::uint8_t TwoSidedMargins = 0;
    std::uint8_t PageNumbering = 0;
    // In the rows below, 0 leaves the page alone, 1 shifts it, 2 scales both axes by the same
    // factor and 3 scales each axis by itself.
    std::uint8_t ScalingMode = 0;
    TMargins MarginsOdd = TMargins::Undefined();
    TMargins MarginsEven = TMargins::Undefined();
};

// The page being placed: its paper, its margins and its numbers.
struct GeometryPage
{
    TPaperSize PaperSize = psA4;
    TPrinterOrientation Orientation = poPortrait;
    TMargins Margins;
    // With -1 the page has no print number, and the sheet counter decides whether it is odd or
    // even.
    int PrintPageNo = 1;
    int SheetCounter = 1;
};

} // namespace

// Qt needs this to carry the structs through addColumn and QFETCH. It stands outside the unnamed
// namespace, after the definitions it refers to.
Q_DECLARE_METATYPE(GeometrySetup)
Q_DECLARE_METATYPE(GeometryPage)

class TstRenderGeometry : public QObject
{
    Q_OBJECT
private slots:
    void placePage_data()
    {
        QTest::addColumn<GeometrySetup>("setup");
        QTest::addColumn<GeometryPage>("page");
        QTest::addColumn<TMargins>("targetMargins");
        QTest::addColumn<double>("sourceScaleX");
        QTest::addColumn<double>("sourceScaleY");
        QTest::addColumn<double>("targetScaleX");
        QTest::addColumn<double>("targetScaleY");

        // A3 landscape (420 x 297, margins 15/25/15/15) on A4 portrait (210 x 297) without
        // margins: 210 across for 420 - 15 of the page, 210 / 405 on both axes; the target margins
        // are the page's scaled: 15, 25, 15, 15 times 0.5185.
        const GeometryPage a3Landscape{psA3, poLandscape, {15, 25, 15, 15}, 1, 1};
        const double shrink = 210.0 / 405.0;
        GeometrySetup symmetric;
        symmetric.ScalingMode = 2;
        QTest::newRow("A3 landscape on A4, symmetric")
            << symmetric << a3Landscape << TMargins{7.78, 12.96, 7.78, 7.78} << shrink << shrink << 1.0 << 1.0;
        GeometrySetup asymmetric = symmetric;
        asymmetric.ScalingMode = 3;
        // Vertically 297 - 15 fits in 297, so that axis keeps its size.
        QTest::newRow("A3 landscape on A4, each axis")
            << asymmetric << a3Landscape << TMargins{7.78, 25, 7.78, 15} << shrink << 1.0 << 1.0 << 1.0;
        QTest::newRow("no scaling keeps the page as it is")
            << GeometrySetup() << a3Landscape << TMargins{15, 25, 15, 15} << 1.0 << 1.0 << 1.0 << 1.0;

        // Two A4 portrait pages side by side on A3 landscape (420 x 297), each at full size: half
        // the sheet's width holds the page's 210.
        GeometrySetup twoUp;
        twoUp.PaperSize = psA3;
        twoUp.Orientation = poLandscape;
        twoUp.PagesPerSheet = 2;
        const TMargins tens{10, 10, 10, 10};
        // Margins are measured from the edges of the whole sheet, not of the half. Page 1 keeps 10
        // on the left, and its right margin is its own 10 plus the other half's 210, which makes
        // 220. Page 2 is the reverse.
        QTest::newRow("two per sheet, page 1 on the left")
            << twoUp << GeometryPage{psA4, poPortrait, tens, 1, 1} << TMargins{10, 10, 220, 10} << 1.0 << 1.0 << 0.5 << 1.0;
        QTest::newRow("two per sheet, page 2 on the right")
            << twoUp << GeometryPage{psA4, poPortrait, tens, 2, 2} << TMargins{220, 10, 10, 10} << 1.0 << 1.0 << 0.5 << 1.0;
        // A portrait sheet is divided by height instead: half of 297 is 148.5, so page 2 starts at
        // 148.5 + 10 = 158.5 from the top.
        GeometrySetup twoUpPortrait;
        twoUpPortrait.PagesPerSheet = 2;
        QTest::newRow("two per sheet on portrait, page 2 below")
            << twoUpPortrait << GeometryPage{psA4, poLandscape, tens, 2, 2} << TMargins{10, 158.5, 10, 10} << 1.0
            << 1.0 << 1.0 << 0.5;

        GeometrySetup mirrored;
        mirrored.TwoSidedMargins = 1;
        // Mirroring swaps left and right only: an even page gets 10, 15, 25, 15.
        mirrored.MarginsOdd = {25, 15, 10, 15};
        const TMargins zero{0, 0, 0, 0};
        QTest::newRow("mirrored, even page")
            << mirrored << GeometryPage{psA4, poPortrait, zero, 2, 1} << TMargins{10, 15, 25, 15} << 1.0 << 1.0 << 1.0 << 1.0;
        QTest::newRow("mirrored, odd page")
            << mirrored << GeometryPage{psA4, poPortrait, zero, 3, 2} << TMargins{25, 15, 10, 15} << 1.0 << 1.0 << 1.0 << 1.0;
        QTest::newRow("mirrored, no print number: the sheet counter decides")
            << mirrored << GeometryPage{psA4, poPortrait, zero, -1, 2} << TMargins{10, 15, 25, 15} << 1.0 << 1.0 << 1.0 << 1.0;
        GeometrySetup bySheet = mirrored;
        // Now the sheet counter decides even though a print number exists: page 2 on sheet 3
        // counts as odd and keeps 25 on the left.
        bySheet.PageNumbering = 2;
        QTest::newRow("mirrored, counted by sheet")
            << bySheet << GeometryPage{psA4, poPortrait, zero, 2, 3} << TMargins{25, 15, 10, 15} << 1.0 << 1.0 << 1.0 << 1.0;
        GeometrySetup separate;
        separate.TwoSidedMargins = 2;
        separate.MarginsOdd = {25, 15, 10, 15};
        // The undefined top margin comes out as 0; it is not taken from the odd margins.
        separate.MarginsEven = {5, U, 5, 5};
        QTest::newRow("separate even margins, undefined side zeroed")
            << separate << GeometryPage{psA4, poPortrait, zero, 4, 1} << TMargins{5, 0, 5, 5} << 1.0 << 1.0 << 1.0 << 1.0;

        // Shifting moves a page whose left margin is narrower than the sheet's to the right.
        GeometrySetup shift;
        shift.ScalingMode = 1;
        // The page's left margin of 5 has to become 12, so it moves 7 to the right and its right
        // margin drops from 20 to 13. Its size and its top and bottom margins stay the same.
        shift.MarginsOdd = {12, 0, 0, 0};
        QTest::newRow("shift into the printable area")
            << shift << GeometryPage{psA4, poPortrait, {5, 5, 20, 5}, 1, 1} << TMargins{12, 5, 13, 5} << 1.0 << 1.0 << 1.0
            << 1.0;
    }
    void placePage()
    {
        QFETCH(GeometrySetup, setup);
        QFETCH(GeometryPage, page);
        QFETCH(TMargins, targetMargins);
        TRenderOptions options;
        TMargins corrected;
        TMargins correctedEven;
        // Zero printer margins keep the unprintable border out of the expected values. The two
        // corrected margin sets are required by the call but not used here.
        QVERIFY(options.SetPrinterMargins(TMargins{0, 0, 0, 0}, corrected, correctedEven));
        options.ResetOptions(false);
        // Each setter's answer is checked, so a refused option fails here and not later as a
        // puzzling difference in the geometry.
        QVERIFY(options.SetPaperSize(setup.PaperSize));
        QVERIFY(options.SetOrientation(setup.Orientation));
        QVERIFY(options.SetPagesPerSheet(setup.PagesPerSheet));
        QVERIFY(options.SetPageNumbering(setup.PageNumbering));
        QVERIFY(options.SetScalingMode(setup.ScalingMode));
        QVERIFY(options.SetMarginsOdd(setup.MarginsOdd));
        QVERIFY(options.SetTwoSidedMargins(setup.TwoSidedMargins));
        QVERIFY(options.SetMarginsEven(setup.MarginsEven));

        TPageGeometry source;
        // The source geometry goes both ways: it brings in the page's margins and comes back with
        // the scale factors checked below.
        source.Margins = page.Margins;
        TPageGeometry target;
        options.ComputePageGeometry(page.PrintPageNo, page.PrintPageNo, page.SheetCounter, page.PaperSize,
                                    page.Orientation, source, target);
        // The expected margins are rounded to two decimals, for example 12.96 for 25 x 210 / 405 =
        // 12.963, so the comparison allows for that rounding.
        for (int side = 0; side < TMargins::kSides; ++side)
            QVERIFY2(qAbs(target.Margins[side] - targetMargins[side]) < 0.005, qPrintable(QString::number(side)));
        QTEST(source.ScaleX, "sourceScaleX");
        QTEST(source.ScaleY, "sourceScaleY");
        QTEST(target.ScaleX, "targetScaleX");
        QTEST(target.ScaleY, "targetScaleY");
        const bool landscapeSheet = setup.Orientation == poLandscape;
        // The width is that of the full sheet, even when two pages share it: A3 landscape gives
        // 420, which is the paper's portrait height.
        QCOMPARE(target.Width, landscapeSheet ? PaperHeightMM(setup.PaperSize) : PaperWidthMM(setup.PaperSize));
    }
};
VN_TEST_CLASS(TstRenderGeometry);
#include "tst_RenderGeometry.moc"
