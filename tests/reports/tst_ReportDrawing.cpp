#include "ReportsTestSupport.h"
#include "ScriptedReport.h"
#include "common/TestSupport.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QTest>
#include <cmath>

// Pages drawn on 300-dpi images with the origin at the top left of the printable area. Every
// report here has a frame around the page: its lines push the content 62 units (2 + 60) in from
// the left and from the top. The header prints nothing, so it takes one empty "NM" line of 43
// units and the body starts 62 + 43 = 105 units down.
namespace {

constexpr int kInset = 62;
constexpr int kBodyTop = kInset + 43;
// Ascent 34 plus external leading 1 of "NM" in Liberation Sans.
constexpr int kRowAscent = 35;
// 100 mm right of the frame's inset: Round((62 x 25.4 / 300 + 100) x 300 / 25.4) = Round(1243.1).
constexpr int kX0 = 1243;
// Left, top, right and bottom of a 100 % cell rule: Round(1 pt) = 4 units.
constexpr int kRule = 4;
// A4 portrait with default margins, 210 - 25 - 15 mm by 297 - 15 - 15 mm, last column and row
// included.
constexpr int kPageWidth = 2009;
constexpr int kPageHeight = 3155;

std::shared_ptr<ScriptedReport> FramedReport()
{
    auto report = MakeScriptedReport();
    TZolReportFrame frame;
    frame.SetBorders(BorderOnReportOf(borAroundReport));
    report->SetReportFrame(&frame);
    return report;
}

QImage DrawnPage(TZolReport& report, int page, int height = kPageHeight)
{
    QImage image(kPageWidth, height, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    report.DrawPage(report.GetName(), page, 100, &painter);
    return image;
}

bool Dark(const QImage& image, int x, int y)
{
    return PixelLevel(image, x, y) < 128;
}

// The smallest box holding every dark pixel of the area; empty when there is none.
QRect InkBox(const QImage& image, const QRect& area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (Dark(image, x, y))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

QFont NmFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(37);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

std::unique_ptr<TZolRowFrame> RuledRow()
{
    auto frame = std::make_unique<TZolRowFrame>();
    frame->GetCell(0).SetBorders(kAllBorders);
    return frame;
}

} // namespace

Q_DECLARE_METATYPE(TTabAlignment)

class TstReportDrawing : public QObject
{
    Q_OBJECT
private slots:
    void anyOrder_data()
    {
        QTest::addColumn<bool>("deviceTextAlign");
        QTest::newRow("device aligns") << true;
        QTest::newRow("engine shifts") << false;
    }
    // Header, texts left, centre and right, a framed amount, a rule, row frames, page numbers
    // and the report frame: drawing page 2 before page 1 changes nothing.
    void anyOrder()
    {
        QFETCH(bool, deviceTextAlign);
        auto report = FramedReport();
        report->SetDeviceTextAlign(deviceTextAlign);
        const auto ruled = RuledRow();
        TZolFrame box;
        box.SetBorders(kAllBorders);
        report->Header = [](ScriptedReport& r, int) {
            r.Text(QStringLiteral("Konsernregnskap 2021"), 0, tabLeft, QStringLiteral("BL"));
            r.EndRow();
        };
        report->Body = [&](ScriptedReport& r) {
            r.Text(QStringLiteral("Driftsinntekter"), 0);
            r.Text(QStringLiteral("Note 3"), 90, tabCenter);
            r.Text(QStringLiteral("1 234 567"), 150, tabRight, QStringLiteral("NM"), &box, 30);
            r.EndRow(rs1, 12, ruled.get());
            r.Line(2, 0, 150);
            r.EndRow();
            r.NextPage();
            r.Text(QStringLiteral("Balanse"), 0, tabLeft, QStringLiteral("H1"));
            r.EndRow(rs15);
        };
        report->Footer = [](ScriptedReport& r, int) {
            r.PageNo(QStringLiteral("Side %P av %T"), 150, tabRight);
            r.EndRow();
        };
        report->Generate();
        QCOMPARE(report->GetPageCount(QString()), 2);

        const QImage first = DrawnPage(*report, 1);
        const QImage second = DrawnPage(*report, 2);
        QVERIFY(first != second);
        QVERIFY(DrawnPage(*report, 2) == second);
        QVERIFY(DrawnPage(*report, 1) == first);
        QCOMPARE(report->CurrentPage(), 1);
    }

    // Where a text lands: its ink starts, is centred on or ends at the computed x, and sits on
    // the computed baseline; a framed text's box borders lie where the frame's paddings and
    // width put them.
    void textPlacement_data()
    {
        QTest::addColumn<TTabAlignment>("alignment");
        QTest::addColumn<bool>("deviceTextAlign");
        QTest::addColumn<bool>("framed");
        QTest::addColumn<int>("boxLeft");
        QTest::newRow("left, device aligns") << tabLeft << true << false << 0;
        QTest::newRow("centre, device aligns") << tabCenter << true << false << 0;
        QTest::newRow("right, device aligns") << tabRight << true << false << 0;
        QTest::newRow("left, engine shifts") << tabLeft << false << false << 0;
        QTest::newRow("centre, engine shifts") << tabCenter << false << false << 0;
        QTest::newRow("right, engine shifts") << tabRight << false << false << 0;
        // A 30 mm box (354 units) with 3 units of padding: left x0 - 3; centre x0 - (354 - 6)
        // div 2 - 3; right x0 + 3 - 354.
        QTest::newRow("framed left") << tabLeft << true << true << kX0 - 3;
        QTest::newRow("framed centre") << tabCenter << false << true << kX0 - 174 - 3;
        QTest::newRow("framed right") << tabRight << true << true << kX0 + 3 - 354;
    }
    void textPlacement()
    {
        QFETCH(TTabAlignment, alignment);
        QFETCH(bool, deviceTextAlign);
        QFETCH(bool, framed);
        QFETCH(int, boxLeft);
        const QString text = QStringLiteral("HH");
        auto report = FramedReport();
        report->SetDeviceTextAlign(deviceTextAlign);
        TZolFrame box;
        box.SetBorders(kAllBorders);
        report->Body = [&](ScriptedReport& r) {
            r.Text(text, 100, alignment, QStringLiteral("NM"), framed ? &box : nullptr, framed ? 30 : -1);
            r.EndRow();
        };
        report->Generate();
        const QImage image = DrawnPage(*report, 1, 400);

        // The frame's top padding (2 + 1) pushes the baseline down.
        const int padding = framed ? 3 : 0;
        const int baseline = kBodyTop + kRowAscent + padding;
        const QFont font = NmFont();
        const double exactWidth = QFontMetricsF(font, &image).horizontalAdvance(text);
        const int wholeWidth = QFontMetrics(font, &image).horizontalAdvance(text);
        const double shift = alignment == tabLeft ? 0
            : deviceTextAlign ? (alignment == tabRight ? exactWidth : exactWidth / 2)
                              : (alignment == tabRight ? wholeWidth : wholeWidth / 2);
        const QRectF glyphs = QFontMetricsF(font, &image).tightBoundingRect(text).translated(kX0 - shift, baseline);
        const int rowBottom = kBodyTop + 43 + 2 * padding;
        // Inside the box's borders, or clear of the page frame's lines.
        const int searchLeft = framed ? boxLeft + 1 : kInset;
        const int searchRight = framed ? boxLeft + 353 : kPageWidth - kInset;
        const QRect ink = InkBox(image, QRect(QPoint(searchLeft, kBodyTop + padding + 1),
                                              QPoint(searchRight, rowBottom - padding - 1)));
        QVERIFY2(std::abs(ink.left() - glyphs.left()) <= 1.5, qPrintable(QString::number(ink.left())));
        QVERIFY2(std::abs(ink.right() + 1 - glyphs.right()) <= 1.5, qPrintable(QString::number(ink.right())));
        QCOMPARE(ink.bottom(), baseline - 1);

        if (framed) {
            // Box from the row's top to its ascent, descent and paddings below; the right edge
            // 354 units on, each border one unit wide.
            const int top = kBodyTop;
            const int bottom = rowBottom;
            const int right = boxLeft + 354;
            const int middle = baseline - 10;
            QVERIFY(Dark(image, boxLeft, middle) && !Dark(image, boxLeft - 1, middle));
            QVERIFY(Dark(image, right, middle) && !Dark(image, right + 1, middle));
            QVERIFY(Dark(image, boxLeft + 20, top) && !Dark(image, boxLeft + 20, top - 1));
            QVERIFY(Dark(image, boxLeft + 20, bottom) && !Dark(image, boxLeft + 20, bottom + 1));
        }
    }

    // Row frames span the body between the layout margins, as high as the row; an empty ruled
    // row keeps the height it was laid out with. A horizontal rule lies on its row's top.
    void rulesAndRowFrames()
    {
        auto report = FramedReport();
        const auto ruled = RuledRow();
        report->Body = [&](ScriptedReport& r) {
            r.Text(QStringLiteral("Ruled"), 0);
            r.EndRow(rs1, 12, ruled.get());
            r.EndRow(rs1, 12, ruled.get());
            r.Text(QStringLiteral("Plain"), 0);
            r.EndRow();
            r.Line(2, 10, 100);
            r.EndRow();
        };
        report->Generate();
        const QImage image = DrawnPage(*report, 1, 400);

        // The page frame around the printable area.
        QVERIFY(Dark(image, 0, 300) && Dark(image, 1, 300) && !Dark(image, 2, 300));

        // Row 1 from 105 to 148; the body is 210 - 31 - 21 mm = 1866 units wide, so the right
        // rule ends at 62 + 1866.
        const int right = kInset + 1866;
        // Looked at between the top rule and the text's capitals.
        const int middle = kBodyTop + kRule + 3;
        QVERIFY(Dark(image, kInset, middle) && Dark(image, kInset + kRule - 1, middle));
        QVERIFY(!Dark(image, kInset - 1, middle) && !Dark(image, kInset + kRule, middle));
        QVERIFY(Dark(image, right - 1, middle) && Dark(image, right - kRule, middle) && !Dark(image, right, middle));
        QVERIFY(Dark(image, 1000, kBodyTop) && Dark(image, 1000, kBodyTop + kRule - 1));

        // Row 2, empty, from 148 to 191: its bottom rule.
        const int emptyBottom = kBodyTop + 2 * 43;
        QVERIFY(Dark(image, 1000, emptyBottom - 1) && Dark(image, 1000, emptyBottom - kRule));
        QVERIFY(!Dark(image, 1000, emptyBottom));
        QVERIFY(!Dark(image, 1000, emptyBottom - kRule - 1));

        // Row 4 starts at 105 + 3 x 43 = 234: the 2-unit rule from 10 mm to 100 mm after the inset.
        const int y = kBodyTop + 3 * 43;
        const int from = kInset + 118;
        const int to = kInset + 1181;
        QVERIFY(Dark(image, from + 1, y) && Dark(image, to - 1, y) && Dark(image, 600, y - 1));
        QVERIFY(!Dark(image, from - 2, y) && !Dark(image, to + 2, y));
        QVERIFY(!Dark(image, 600, y - 3) && !Dark(image, 600, y + 2));
    }

    // The same amount aligned right in two fonts on one page: each row's ink ends where its own
    // font's width puts it, and drawing the page again draws it alike.
    void sameTextInTwoFonts()
    {
        const QString text = QStringLiteral("1 234");
        auto report = FramedReport();
        report->Body = [&](ScriptedReport& r) {
            r.Text(text, 100, tabRight);
            r.EndRow();
            r.Text(text, 100, tabRight, QStringLiteral("BL"));
            r.EndRow();
            r.Text(text, 100, tabRight);
            r.EndRow();
        };
        report->Generate();
        const QImage image = DrawnPage(*report, 1, 600);
        QVERIFY(DrawnPage(*report, 1, 600) == image);
        QFont bold = NmFont();
        bold.setPixelSize(50);
        bold.setBold(true);
        const TRowList& rows = report->Page(1).BodyRows;
        for (int row = 0; row < 3; ++row) {
            const QFontMetricsF metrics(row == 1 ? bold : NmFont(), &image);
            const double right = kX0 - metrics.horizontalAdvance(text) + metrics.tightBoundingRect(text).right();
            const TRowObj& drawn = *rows.at(std::size_t(row));
            const QRect ink =
                InkBox(image, QRect(kInset, kInset + drawn.Y, kPageWidth - 2 * kInset, drawn.GetHeight()));
            QVERIFY2(std::abs(ink.right() + 1 - right) <= 1.5, qPrintable(QStringLiteral("row %1: %2 for %3")
                                                                             .arg(row)
                                                                             .arg(ink.right() + 1)
                                                                             .arg(right)));
        }
    }

    // Fonts are made once and painters keep the font they were given, yet a font item changed
    // after it was used measures and draws as the changed item: as a report that had it so from
    // the start, on a new painter as on the painter that drew before.
    void fontChangedAfterUse()
    {
        auto report = MakeScriptedReport();
        TFontItem* nm = report->Fonts().FindFont(QStringLiteral("NM"));
        report->Body = [&](ScriptedReport& r) {
            r.Text(QStringLiteral("Hg"), 0);
            r.EndRow();
            nm->Size = 18;
            nm->Style = 1;
            r.Text(QStringLiteral("Hg"), 0);
            r.EndRow();
        };
        report->Generate();
        auto large = MakeScriptedReport();
        TFontItem* largeNm = large->Fonts().FindFont(QStringLiteral("NM"));
        largeNm->Size = 18;
        largeNm->Style = 1;
        large->Body = [](ScriptedReport& r) {
            r.Text(QStringLiteral("Hg"), 0);
            r.EndRow();
        };
        large->Generate();
        const TRowList& rows = report->Page(1).BodyRows;
        QVERIFY(rows.size() >= 2);
        QCOMPARE(rows[0]->GetHeight(), 43);
        QCOMPARE(rows[1]->GetHeight(), large->Page(1).BodyRows.at(0)->GetHeight());
        QVERIFY(rows[1]->GetHeight() > 80);

        // Drawn now, both rows show the large font; back to 9 points on the same painter, the
        // page is the one a new painter draws.
        QImage image(kPageWidth, 400, QImage::Format_Grayscale8);
        image.fill(Qt::white);
        QPainter painter(&image);
        report->DrawPage(report->GetName(), 1, 100, &painter);
        const QImage drawnLarge = image.copy();
        nm->Size = 9;
        nm->Style = 0;
        painter.fillRect(image.rect(), Qt::white);
        report->DrawPage(report->GetName(), 1, 100, &painter);
        painter.end();
        const QImage drawnSmall = DrawnPage(*report, 1, 400);
        QVERIFY(drawnLarge != drawnSmall);
        QVERIFY(image == drawnSmall);
    }
};

VN_TEST_CLASS(TstReportDrawing);
#include "tst_ReportDrawing.moc"
