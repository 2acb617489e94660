/*
 * Checks a report from its page geometry and unit conversions to its fonts and generated pages. A
 * scripted report takes header, body and footer as callbacks; Generate runs them, and the tests
 * read row positions and counts back from the pages. Margins are given in mm and positions in
 * units of 300 to the inch, so many expected numbers hang on rounding, where halves go to the even
 * number. The page tests count in rows of 43 units, a height that follows from the font metrics
 * checked here too.
 */
#include "ReportsTestSupport.h"
#include "ScriptedReport.h"
#include "common/TestSupport.h"

#include <QFontInfo>
#include <QTest>

namespace {

// Keeps the last font set, to see what ApplyFont chose.
class FontRecordingCanvas : public TMeasuringCanvas
{
public:
    // The font must still reach the base class after it is recorded, or the canvas would go on
    // measuring with the old one.
    void SetFont(const QFont& font) override
    {
        Font = font;
        TMeasuringCanvas::SetFont(font);
    }
    QFont Font;
};

// Hands out one static frame by plain pointer, so it outlasts the report that is given it; a local
// frame would leave the report with a dangling pointer. The tests share this object, so a setting
// changed in one would carry over to the next.
TZolReportFrame* AroundFrame()
{
    static TZolReportFrame frame;
    frame.SetBorders(BorderOnReportOf(borAroundReport));
    return &frame;
}

} // namespace

class TstZolReport : public QObject
{
    Q_OBJECT
private slots:
    // Margins in effect are whole mm; a report frame widens each by its inset (62 units, 5.25
    // mm) plus half a mm before rounding: 25 + 5.75 gives 31, 15 + 5.75 gives 21.
    void geometry_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<double>("topBottom"); // both margins, -1: default
        QTest::addColumn<bool>("framed");
        QTest::addColumn<TMargins>("effective");
        QTest::addColumn<int>("bodyHeight");
        // The width is the paper width less both side margins and a further 3 mm: 210 - 25 - 15 -
        // 3 = 167, and in landscape 297 - 15 - 15 - 3 = 264.
        QTest::addColumn<int>("printableWidth");
        // 267 mm are 3153.5 units: 3154, less half a unit ties to the even 3154.
        QTest::newRow("A4 portrait, default margins") << false << -1.0 << false << TMargins{25, 15, 15, 15} << 3154 << 167;
        // 257 mm are 3035.4 units: 3035, less half a unit ties to the even 3034.
        QTest::newRow("top and bottom 20 mm") << false << 20.0 << false << TMargins{25, 20, 15, 20} << 3034 << 167;
        // Left 25, top 15, right 15, bottom 15 turn into left 15, top 25, right 15, bottom 15.
        QTest::newRow("landscape") << true << -1.0 << false << TMargins{15, 25, 15, 15} << 2008 << 264;
        // In height 297 - 21 - 21 = 255 mm are 3011.8 units, so 3012, and half a unit less ties to
        // the even 3012. In width 210 - 31 - 21 - 3 = 155.
        QTest::newRow("report frame") << false << -1.0 << true << TMargins{31, 21, 21, 21} << 3012 << 155;
    }
    void geometry()
    {
        QFETCH(bool, landscape);
        QFETCH(double, topBottom);
        QFETCH(bool, framed);
        QFETCH(TMargins, effective);
        QFETCH(int, bodyHeight);
        QFETCH(int, printableWidth);
        auto report = MakeScriptedReport();
        if (landscape)
            report->SetOrientation(poLandscape);
        if (topBottom >= 0) {
            report->SetTopMargin(topBottom);
            report->SetBottomMargin(topBottom);
        }
        if (framed)
            report->SetReportFrame(AroundFrame());
        QCOMPARE(report->EffectiveMargins(1), effective);
        QCOMPARE(report->BodyHeight(1), bodyHeight);
        QCOMPARE(report->GetPrintableWidth(), printableWidth);
    }

    void pageMarginsAndPaper()
    {
        auto report = MakeScriptedReport();
        report->SetLeftMargin(25.4);
        report->SetReportFrame(AroundFrame());
        // Unrounded and without the frame's insets; page 0 is page 1.
        QCOMPARE(report->GetPageMargins(QString(), 0), (TMargins{25.4, 15, 15, 15}));
        // Turning the page moves the margins on by one side, so the 25.4 set as left margin is now
        // at the top.
        report->SetOrientation(poLandscape);
        QCOMPARE(report->GetPageMargins(QString(), 1), (TMargins{15, 25.4, 15, 15}));
        // The frame is drawn in the paper less those margins: 297 - 30 mm wide, 210 - 40.4 high.
        QCOMPARE(report->PrintableRect(1), QRect(QPoint(0, 0), QPoint(3154, 2003)));

        // The result tells whether the size was taken: A3 is refused and the paper stays A4.
        QVERIFY(!report->SetPaperSize(psA3));
        QCOMPARE(report->GetPaperSize(QString(), 1), psA4);
        QVERIFY(report->SetPaperSize(psA4));
        // The last argument picks the dimension, 1 for the height and 0 for the width, after the
        // orientation has been applied.
        QCOMPARE(TZolReport::GetPaperDimension(psA3, poPortrait, 1), 420.0);
        QCOMPARE(TZolReport::GetPaperDimension(psA4, poLandscape, 0), 297.0);
    }

    void conversions()
    {
        // A mm is 300 / 25.4 = 11.81 units and a point is 300 / 72 = 4.17. The tie cases guard the
        // rounding rule: rounding halves up would turn the second result from 0 into 1.
        auto report = MakeScriptedReport();
        QCOMPARE(report->MmToPixels(40), 472);         // 472.44
        QCOMPARE(report->MmToPixels(25.4 / 600), 0);   // half a unit ties to the even 0
        QCOMPARE(report->MmToPixels(25.4 / 200), 2);   // one and a half units tie to 2
        QCOMPARE(TZolReport::MmToTwips(180), 10205);   // 10204.72
        QCOMPARE(report->PointsToPixels(12), 50);
        QCOMPARE(report->PointsToPixels(9), 38);       // 37.5 ties to the even 38
        QCOMPARE(report->PixelsToMm(150), 12.7);
    }

    void textToFloat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("read");
        QTest::addColumn<double>("value");
        QTest::newRow("decimal with a point") << "1234.5" << true << 1234.5;
        QTest::newRow("negative, scientific") << "-1.5E+3" << true << -1500.0;
        QTest::newRow("stops where the number ends") << "12.5 kr" << true << 12.5;
        QTest::newRow("a comma ends the number") << "1,5" << true << 1.0;
        // Text without a number still counts as read and sets 0, so a true result does not prove
        // that a number was found. The empty text returns false and leaves the caller's value
        // alone, here the 99 set beforehand.
        QTest::newRow("no number at all") << "abc" << true << 0.0;
        QTest::newRow("empty keeps the value") << "" << false << 99.0;
    }
    void textToFloat()
    {
        QFETCH(QString, text);
        QFETCH(bool, read);
        QFETCH(double, value);
        double actual = 99;
        QCOMPARE(TZolReport::TextToFloat(text, actual), read);
        QCOMPARE(actual, value);
    }

    void fonts_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QString>("family");
        // Font sizes are points * 300 / 72 with the fraction dropped, so 9 pt gives 37 from 37.5.
        // PointsToPixels rounds the same 9 pt to 38, so the two cannot stand in for each other.
        QTest::newRow("NM, 9 pt") << "NM" << 37 << false << false << "Liberation Sans";
        QTest::newRow("BL, 12 pt") << "BL" << 50 << true << false << "Liberation Sans";
        QTest::newRow("H0, 20 pt") << "H0" << 83 << true << false << "Liberation Sans";
        QTest::newRow("BIS, 8 pt") << "BIS" << 33 << true << true << "Liberation Sans";
        QTest::newRow("FM, Courier New") << "FM" << 37 << false << false << "Liberation Mono";
    }
    void fonts()
    {
        QFETCH(QString, alias);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(QString, family);
        auto report = MakeScriptedReport();
        QCOMPARE(report->Fonts().Count(), 17);
        QCOMPARE(report->DefaultAlias(), QStringLiteral("NM"));
        FontRecordingCanvas canvas;
        QVERIFY(report->ApplyFont(&canvas, alias));
        QCOMPARE(canvas.Font.pixelSize(), pixels);
        QCOMPARE(canvas.Font.bold(), bold);
        QCOMPARE(canvas.Font.italic(), italic);
        // QFontInfo names the font that was really matched and not the one asked for, so this
        // check needs the Liberation fonts to be available where it runs.
        QCOMPARE(QFontInfo(canvas.Font).family(), family);
        // An alias is compared exactly: another letter case leaves the font as it was.
        QVERIFY(!report->ApplyFont(&canvas, alias.toLower()));
        QVERIFY(!report->ApplyFont(&canvas, QStringLiteral("XX")));
        QCOMPARE(canvas.Font.pixelSize(), pixels);
        QCOMPARE(canvas.Font.bold(), bold);
    }

    void defaultFontMetrics()
    {
        auto report = MakeScriptedReport();
        TMeasuringCanvas canvas;
        report->ApplyFont(&canvas, QStringLiteral("NM"));
        // Together 34 + 8 + 1 = 43, the row height used in the generation tests.
        QCOMPARE(canvas.Ascent(), 34);
        QCOMPARE(canvas.Descent(), 8);
        QCOMPARE(canvas.ExternalLeading(), 1);
    }

    // Header, body and footer of generated pages. Every "NM" row is 43 units high.
    void generation_data()
    {
        QTest::addColumn<int>("headerRows");
        QTest::addColumn<int>("bodyRows");
        QTest::addColumn<int>("footerRows");
        QTest::addColumn<bool>("lastFooterRowOpen");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("bodyTop");
        QTest::addColumn<int>("footerHeight");
        QTest::newRow("nothing printed: no pages") << 0 << 0 << 0 << false << 0 << 0 << 0;
        // A header without rows still takes the height of one, so the body starts at 43 and not at
        // 0.
        QTest::newRow("empty header takes one empty line") << 0 << 2 << 0 << false << 1 << 43 << 0;
        // Ending a row opens the next: two printed rows and the open one after them make 3 * 43 =
        // 129.
        QTest::newRow("header ending its rows adds a line") << 2 << 1 << 0 << false << 1 << 3 * 43 << 0;
        QTest::newRow("footer rows at the bottom") << 0 << 1 << 2 << false << 1 << 43 << 2 * 43;
        // The open row adds no height but is still counted among the footer rows, so two rows
        // stand against a height of 43.
        QTest::newRow("open last footer row takes no room") << 0 << 1 << 2 << true << 1 << 43 << 43;
    }
    void generation()
    {
        QFETCH(int, headerRows);
        QFETCH(int, bodyRows);
        QFETCH(int, footerRows);
        QFETCH(bool, lastFooterRowOpen);
        QFETCH(int, pages);
        QFETCH(int, bodyTop);
        QFETCH(int, footerHeight);
        auto report = MakeScriptedReport();
        // The callbacks hold the fetched values by reference, so they must not run after this
        // method has returned.
        report->Header = [&](ScriptedReport& r, int) {
            for (int i = 0; i < headerRows; ++i) {
                r.Text(QStringLiteral("Heading"), 0);
                r.EndRow();
            }
        };
        report->Body = [&](ScriptedReport& r) {
            for (int i = 0; i < bodyRows; ++i) {
                r.Text(QStringLiteral("Row"), 0);
                r.EndRow();
            }
        };
        report->Footer = [&](ScriptedReport& r, int) {
            for (int i = 0; i < footerRows; ++i) {
                r.Text(QStringLiteral("Footer"), 0);
                if (i + 1 < footerRows || !lastFooterRowOpen)
                    r.EndRow();
            }
        };
        QCOMPARE(report->Generate(), QString());
        QVERIFY(report->Generated());
        QCOMPARE(report->GetPageCount(QString()), pages);
        // Without any printed content there is no page 1 to look at.
        if (pages == 0)
            return;
        const TPage& page = report->Page(1);
        QCOMPARE(page.BodyTop, bodyTop);
        QCOMPARE(page.FooterHeight, footerHeight);
        QCOMPARE(int(page.FooterRows.size()), footerRows);
        // The footer is placed upward from the end of the body area: with two ended rows the first
        // one is at 3154 - 86 = 3068.
        if (footerRows > 0)
            QCOMPARE(page.FooterRows.front()->Y, 3154 - footerHeight);
        // The body rows follow the header; the row end after the body adds one empty row.
        QCOMPARE(int(page.BodyRows.size()), bodyRows + 1);
        QCOMPARE(page.BodyRows.front()->Y, bodyTop);
    }

    void generateOnce()
    {
        auto report = MakeScriptedReport();
        report->Body = [](ScriptedReport& r) {
            r.Text(QStringLiteral("Page one"), 0);
            r.EndRow();
            r.NextPage();
            r.Text(QStringLiteral("Page two"), 0);
            r.EndRow();
        };
        QCOMPARE(report->Generate(), QString());
        QCOMPARE(report->GetPageCount(QString()), 2);
        // The second call builds nothing. The page count stays 2 and the body and end counters
        // stay 1, so callers need not ask Generated before calling.
        QCOMPARE(report->Generate(), QString());
        QCOMPARE(report->GetPageCount(QString()), 2);
        QCOMPARE(report->BodyRuns, 1);
        QCOMPARE(report->EndRuns, 1);
        QCOMPARE(report->GetPrintPageNo(QString(), 2), 2);
    }

    void failingBody()
    {
        auto report = MakeScriptedReport();
        // The failure comes after the move to page two, so it leaves one page with a row and one
        // on which nothing was printed.
        report->Body = [](ScriptedReport& r) {
            r.Text(QStringLiteral("Before the failure"), 0);
            r.EndRow();
            r.NextPage();
            throw EArgumentError(QStringLiteral("Invalid class typecast"));
        };
        // The exception reaches the caller with its text unchanged, but the closing work is still
        // done: the end step has run once, the measuring canvas is gone and the report counts as
        // generated.
        QCOMPARE(vntest::RaisedText([&] { report->Generate(); }), QStringLiteral("Invalid class typecast"));
        QVERIFY(report->Generated());
        QCOMPARE(report->EndRuns, 1);
        QVERIFY(!report->MeasuringCanvas());
        // The pages built so far stay (no trimming ran), and nothing is built again.
        QCOMPARE(report->GetPageCount(QString()), 2);
        QCOMPARE(report->Page(1).BodyRows.front()->Items().Count(), 1);
        // A retry returns normally because the body is not run again, so the first call is the one
        // chance to notice the failure.
        QCOMPARE(report->Generate(), QString());
        QCOMPARE(report->BodyRuns, 1);
        QCOMPARE(report->EndRuns, 1);
    }

    void reportObject()
    {
        auto report = MakeScriptedReport();
        // The shared pointer has to stay alive for the whole test, since the cast below yields a
        // plain pointer into the same object.
        std::shared_ptr<IRendableReportData> data = report->GetNextReport();
        auto* object = dynamic_cast<IZolReportObject*>(data.get());
        QVERIFY(object);
        QCOMPARE(object->GetReportObject(), static_cast<TZolReport*>(report.get()));
        QVERIFY(!report->SuppressNoDataMessage());
        QCOMPARE(report->ExcelPageThreshold(), 0);
        QVERIFY(report->PageNumbersInBody());
        QVERIFY(!report->PrintLogo());
    }
};

VN_TEST_CLASS(TstZolReport);
#include "tst_ZolReport.moc"
