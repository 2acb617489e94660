/*
 * Checks the frame drawn around a box and the frame drawn around the parts of a report page, by
 * the room they take, their setters and the pixels they paint. Room is read from getters; drawing
 * goes to a white image, where single pixels are compared as gray levels from 0 for black to 255
 * for white. Several tests rely on default sizes and the default resolution, so a changed default
 * shows up as moved pixels. The tests share no frame, as a test or data row builds its own.
 */
#include "ReportsTestSupport.h"
#include "common/TestSupport.h"
#include "reports/ZolFrame.h"
#include "reports/ZolReportFrame.h"
#include "platform/ComponentStreamObjects.h"

#include <QPainter>
#include <QTest>

namespace {

constexpr TBorderSet kLeftTop = BorderSetOf(bsLeft) | BorderSetOf(bsTop);

// Draws a frame on a white 100 x 60 image in the box (10, 10)-(89, 49), last column and row
// included.
QImage FrameDrawn(const TZolFrame& frame)
{
    // QRect built from two points counts both as inside, so the box is 80 columns by 40 rows. The
    // 10 units around it stay white, which lets a probe catch paint outside the box.
    QImage image = WhiteCanvasImage(100, 60);
    QPainter painter(&image);
    frame.Draw(painter, QRect(QPoint(10, 10), QPoint(89, 49)));
    return image;
}

} // namespace

// Qt Test runs the private slots in order of declaration and gives a slot the rows of the one with
// the same name plus _data. Renaming one of such a pair without the other cuts the test off from
// its rows.
class TstZolFrame : public QObject
{
    Q_OBJECT
private slots:
    void paddings_data()
    {
        QTest::addColumn<int>("borders");
        QTest::addColumn<bool>("border3D");
        QTest::addColumn<int>("width3D");
        QTest::addColumn<int>("borderWidth");
        QTest::addColumn<QList<int>>("expected"); // left, top, right, bottom
        QTest::newRow("no borders") << 0 << false << 1 << 1 << QList<int>{0, 0, 0, 0};
        // A visible side takes the border width plus 2 units, 3 + 2 = 5 here, and a side without a
        // border takes nothing.
        QTest::newRow("left and top") << int(kLeftTop) << false << 1 << 3 << QList<int>{5, 5, 0, 0};
        // Left and top are 1 + 2 = 3; right and bottom add the shadow width, 3 + 4 = 7.
        QTest::newRow("all, 3D adds right and bottom") << int(kAllBorders) << true << 4 << 1 << QList<int>{3, 3, 7, 7};
    }
    void paddings()
    {
        QFETCH(int, borders);
        QFETCH(bool, border3D);
        QFETCH(int, width3D);
        QFETCH(int, borderWidth);
        QFETCH(QList<int>, expected);
        TZolFrame frame;
        // Borders go in before the 3D flag, because SetBorders refuses a partial set once that
        // flag is on.
        frame.SetBorders(TBorderSet(borders));
        frame.SetBorder3D(border3D);
        frame.SetWidth3D(width3D);
        frame.SetBorderWidth(borderWidth);
        const QList<int> actual{frame.LeftPadding(), frame.TopPadding(), frame.RightPadding(), frame.BottomPadding()};
        QCOMPARE(actual, expected);
    }

    void frameSetters()
    {
        TZolFrame frame;
        int changes = 0;
        frame.OnChange = [&](TZolFrame&) { ++changes; };
        frame.SetBorders(BorderSetOf(bsTop));
        // Turning the round edge on also widens the set from the top alone to all four sides. Both
        // happen under one notice, so the count is 2 after two calls.
        frame.SetRoundEdge(true);
        QCOMPARE(frame.Borders(), kAllBorders);
        QCOMPARE(changes, 2);
        frame.SetRoundEdge(true);
        QCOMPARE(changes, 2);
        try {
            frame.SetBorders(BorderSetOf(bsTop));
            QFAIL("no exception");
        } catch (const EArgumentError& e) {
            QCOMPARE(e.Message(),
                     QStringLiteral("Error in TZolFrame.SetBorders: RoundEdge and Border3D must have all edges visible"));
        }
        QCOMPARE(frame.Borders(), kAllBorders);

        // These setters must throw without storing or notifying: afterwards both widths are still
        // 1, the gray is 0 and the change count is 2.
        const std::pair<std::function<void()>, QString> invalid[] = {
            {[&] { frame.SetWidth3D(0); }, "Error in TZolFrame.SetWidth3D: Width3D must be bigger than 0"},
            {[&] { frame.SetBorderWidth(-1); }, "Error in TZolFrame.SetBorderWidth: BorderWidth must be bigger than 0"},
            {[&] { frame.SetGrayBackground(101); },
             "Error in TZolFrame.SetGrayBackground: Background must have a value between 0 and 100"},
        };
        for (const auto& [set, message] : invalid) {
            try {
                set();
                QFAIL(qPrintable(message));
            } catch (const EArgumentError& e) {
                QCOMPARE(e.Message(), message);
            }
        }
        QCOMPARE(frame.Width3D(), 1);
        QCOMPARE(frame.BorderWidth(), 1);
        QCOMPARE(frame.GrayBackground(), 0);
        QCOMPARE(changes, 2);

        const auto copy = frame.Clone();
        QVERIFY(copy->Equals(frame));
        copy->SetRes(96);
        QVERIFY(!copy->Equals(frame));
    }

    // The published properties stream with their names and defaults.
    void frameStreams()
    {
        TZolFrame frame;
        frame.SetBorders(kLeftTop);
        frame.SetGrayBackground(20);
        // Just the two properties that differ from a new frame are written. The reader fills in
        // the rest from the defaults of the frame it reads into, so changing a default also
        // changes what stored frames mean.
        const vn::StreamObject tree = vn::ComponentWriter().Write(frame);
        QCOMPARE(vn::WriteComponentText(tree),
                 QStringLiteral("object TZolFrame\r\n  Borders = [bsLeft, bsTop]\r\n  GrayBackground = 20\r\nend\r\n"));
        TZolFrame read;
        vn::ComponentReader().ReadInto(read, tree);
        QVERIFY(read.Equals(frame));
    }

    // Probes sit on both sides of an edge to pin its place and thickness. At 96 dpi the left
    // border ends at column 13 and the right one begins at 86, so borders grow inward and the box
    // keeps its outer size.
    void frameDraws_data()
    {
        QTest::addColumn<int>("gray");
        QTest::addColumn<bool>("roundEdge");
        QTest::addColumn<int>("res");
        QTest::addColumn<QPoint>("probe");
        QTest::addColumn<int>("level");
        // 255 * 50 / 100 is 127.5, and the fraction is dropped.
        QTest::newRow("gray 50 is 127") << 50 << false << 300 << QPoint(50, 30) << 127;
        QTest::newRow("gray 100 is black") << 100 << false << 300 << QPoint(50, 30) << 0;
        QTest::newRow("border at 300 dpi: 1 unit") << 0 << false << 300 << QPoint(10, 30) << 0;
        QTest::newRow("inside the 1-unit border") << 0 << false << 300 << QPoint(11, 30) << 255;
        QTest::newRow("96 dpi: left border 4 units") << 0 << false << 96 << QPoint(13, 30) << 0;
        QTest::newRow("96 dpi: inside left border") << 0 << false << 96 << QPoint(14, 30) << 255;
        QTest::newRow("96 dpi: right border ends on the last column") << 0 << false << 96 << QPoint(89, 30) << 0;
        QTest::newRow("96 dpi: right border 4 units") << 0 << false << 96 << QPoint(86, 30) << 0;
        QTest::newRow("96 dpi: inside right border") << 0 << false << 96 << QPoint(85, 30) << 255;
        QTest::newRow("96 dpi: bottom border on the last row") << 0 << false << 96 << QPoint(50, 49) << 0;
        QTest::newRow("96 dpi: outside the box") << 0 << false << 96 << QPoint(90, 30) << 255;
        QTest::newRow("round: corner cut") << 0 << true << 300 << QPoint(10, 10) << 255;
        QTest::newRow("round: side drawn") << 0 << true << 300 << QPoint(10, 30) << 0;
        QTest::newRow("round: gray inside") << 50 << true << 300 << QPoint(50, 30) << 127;
    }
    void frameDraws()
    {
        QFETCH(int, gray);
        QFETCH(bool, roundEdge);
        QFETCH(int, res);
        QFETCH(QPoint, probe);
        TZolFrame frame;
        // Rows with gray alone get no borders, so their probe sees nothing but the fill.
        frame.SetBorders(gray == 0 || roundEdge ? kAllBorders : 0);
        frame.SetRoundEdge(roundEdge);
        frame.SetGrayBackground(gray);
        frame.SetRes(res);
        QTEST(PixelLevel(FrameDrawn(frame), probe.x(), probe.y()), "level");
    }

    void shadowAndRule()
    {
        TZolFrame frame;
        frame.SetBorder3D(true);
        frame.SetWidth3D(3);
        QImage image = FrameDrawn(frame);
        // The shadow takes the last 3 columns and rows below the top-left offset; the box
        // border stands 3 units further in.
        QCOMPARE(PixelLevel(image, 89, 30), 0);
        // Column 89 is shadow at row 30 but still white at row 11, because the shadow starts 3
        // units below the box top at row 10.
        QCOMPARE(PixelLevel(image, 89, 11), 255);
        QCOMPARE(PixelLevel(image, 86, 30), 0);
        QCOMPARE(PixelLevel(image, 85, 30), 255);
        QCOMPARE(PixelLevel(image, 50, 47), 0);
        QCOMPARE(PixelLevel(image, 50, 45), 255);

        // The rule starts at the given position and is as thick as the border, rows 20 and 21. Its
        // right end is not included: column 88 is painted and 89 is not, unlike the box of Draw,
        // which reaches its last column. The painter is ended before the pixels are read.
        frame.SetBorderWidth(2);
        image = WhiteCanvasImage(100, 60);
        QPainter painter(&image);
        frame.DrawRule(painter, QRect(QPoint(10, 0), QPoint(89, 59)), 20);
        painter.end();
        QCOMPARE(PixelLevel(image, 10, 20), 0);
        QCOMPARE(PixelLevel(image, 88, 21), 0);
        QCOMPARE(PixelLevel(image, 89, 20), 255);
        QCOMPARE(PixelLevel(image, 50, 22), 255);
    }

    void reportFrameInsets_data()
    {
        QTest::addColumn<int>("borders");
        QTest::addColumn<bool>("border3D");
        // left, right, top, bottom insets; top and bottom extras
        QTest::addColumn<QList<int>>("expected");
        const auto set = [](std::initializer_list<TBorderOnReport> items) {
            int bits = 0;
            for (TBorderOnReport item : items)
                bits |= BorderOnReportOf(item);
            return bits;
        };
        // The 3D flag takes no room by itself; without borders no shadow width is added.
        QTest::newRow("none") << 0 << true << QList<int>{0, 0, 0, 0, 0, 0};
        // A border of 2 and a gap of 60 make 62; in the 3D row below, the shadow of 6 makes 68 on
        // the right and bottom.
        QTest::newRow("around") << set({borAroundReport}) << false << QList<int>{62, 62, 62, 62, 0, 0};
        QTest::newRow("around, 3D") << set({borAroundReport}) << true << QList<int>{62, 68, 62, 68, 0, 0};
        // A rule keeps 60 units free on both sides of its own 2: 60 + 2 + 60 = 122.
        QTest::newRow("rules in between") << set({borLinesBetweenParts}) << false
                                             << QList<int>{0, 0, 0, 0, 122, 122};
        // 24 + (2 + 60) + (2 + 72) = 160 above; 60 + (2 + 60) below.
        QTest::newRow("header and body") << set({borOnHeader, borOnBody}) << false
                                         << QList<int>{62, 62, 62, 0, 160, 122};
        // The top inset is 0 because the header has no box here, just as the bottom inset is 0 in
        // the row above, where the footer has none.
        QTest::newRow("body and footer, 3D") << set({borOnBody, borOnFooter}) << true
                                             << QList<int>{62, 68, 0, 68, 134, 154};
    }
    void reportFrameInsets()
    {
        QFETCH(int, borders);
        QFETCH(bool, border3D);
        TZolReportFrame frame;
        frame.SetBorders(TBorderOnReportSet(borders));
        frame.SetBorder3D(border3D);
        const QList<int> actual{frame.LeftInset(), frame.RightInset(), frame.TopInset(),
                                frame.BottomInset(), frame.TopExtra(), frame.BottomExtra()};
        QTEST(actual, "expected");
    }

    void reportFrameSetters()
    {
        TZolReportFrame frame;
        int changes = 0;
        frame.OnChange = [&](TZolReportFrame&) { ++changes; };
        const TBorderOnReportSet header = BorderOnReportOf(borOnHeader);
        frame.SetBorders(header);
        // A header box and rules between the parts exclude each other. The refused call keeps the
        // old set and sends no notice, so the count stays at 1.
        try {
            frame.SetBorders(header | BorderOnReportOf(borLinesBetweenParts));
            QFAIL("no exception");
        } catch (const EArgumentError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Error in TZolReportFrame.SetBorders: Can not mix items in that way"));
        }
        QCOMPARE(frame.Borders(), header);
        QCOMPARE(changes, 1);
        // The insets and positions expected of report frames in this class are worked out from
        // these defaults, shadow 6 and border 2.
        QCOMPARE(frame.Width3D(), 6);
        QCOMPARE(frame.BorderWidth(), 2);
        const auto copy = frame.Clone();
        QVERIFY(copy->Equals(frame));
        copy->SetRoundEdge(true);
        QVERIFY(!copy->Equals(frame));
    }

    void reportFrameDraws()
    {
        // A 200 x 400 printable area with a footer of 50 and the body from 100.
        const auto drawn = [](const TZolReportFrame& frame) {
            QImage image = WhiteCanvasImage(200, 400);
            QPainter painter(&image);
            frame.Draw(painter, QRect(QPoint(0, 0), QPoint(199, 399)), 50, 100);
            return image;
        };
        // Rules between header, body and footer: below the header at inset + body top + 60, above the footer
        // at bottom - footer - bottom extra (122) + 60; each 2 units thick.
        TZolReportFrame frame;
        frame.SetBorders(BorderOnReportOf(borLinesBetweenParts));
        QImage image = drawn(frame);
        QCOMPARE(PixelLevel(image, 100, 159), 255);
        QCOMPARE(PixelLevel(image, 100, 160), 0);
        QCOMPARE(PixelLevel(image, 100, 161), 0);
        QCOMPARE(PixelLevel(image, 100, 162), 255);
        // Counted from the last row, 399 - 50 - 122 + 60 = 287, so the rule covers rows 287 and
        // 288.
        QCOMPARE(PixelLevel(image, 100, 287), 0);
        QCOMPARE(PixelLevel(image, 100, 289), 255);

        // A header box runs from the top to inset + body top + 2 + 60, borders 2 wide.
        frame.SetBorders(BorderOnReportOf(borOnHeader));
        image = drawn(frame);
        QCOMPARE(PixelLevel(image, 100, 1), 0);
        QCOMPARE(PixelLevel(image, 100, 2), 255);
        // The box now brings a top inset of 62, so its last row is 62 + 100 + 2 + 60 = 224, and
        // the bottom border covers 223 and 224.
        QCOMPARE(PixelLevel(image, 100, 223), 0);
        QCOMPARE(PixelLevel(image, 100, 224), 0);
        QCOMPARE(PixelLevel(image, 100, 225), 255);
    }
};

VN_TEST_CLASS(TstZolFrame);
#include "tst_ZolFrame.moc"
