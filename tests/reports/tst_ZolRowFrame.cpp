/*
 * Checks row frames, whose cells have a right edge in mm, borders, a gray and a line width.
 * Neighbouring cells share the border between them, so setting it on one changes the other; the
 * tests follow this through setting, resizing, copying and drawing. Others cover the stored form
 * of the cells, the refusal of damaged data and the RTF text for borders. Painting is compared by
 * pixel, also for the batch that gathers fills by colour and must give the same picture as filling
 * in order.
 */
#include "ReportsTestSupport.h"
#include "common/TestSupport.h"
#include "reports/FrameTypes.h"
#include "reports/ZolRowFrame.h"
#include "platform/ComponentStreamObjects.h"

#include <QPainter>
#include <QTest>

namespace {

constexpr TBorderSet kLeft = BorderSetOf(bsLeft);
constexpr TBorderSet kRight = BorderSetOf(bsRight);

// A frame of cells with these edges (mm), borders and grays.
std::unique_ptr<TZolRowFrame> RowFrameOf(const QList<int>& edges, const QList<int>& borders, const QList<int>& grays)
{
    // The lists run in parallel and need an entry for each cell, with at least one cell. Cells are
    // set from left to right, and the later one decides about a shared border: a right border on
    // cell 0 lasts only if cell 1 is given a left one, since otherwise setting cell 1 clears it
    // again.
    auto frame = std::make_unique<TZolRowFrame>();
    frame->SetCellCount(int(edges.size()));
    for (int i = 0; i < edges.size(); ++i) {
        frame->GetCell(i).SetEdge(edges[i]);
        frame->GetCell(i).SetBorders(TBorderSet(borders[i]));
        frame->GetCell(i).SetGrayBackground(grays[i]);
    }
    return frame;
}

} // namespace

class TstZolRowFrame : public QObject
{
    Q_OBJECT
private slots:
    void cellsStream()
    {
        const auto framed = RowFrameOf({0}, {kAllBorders}, {0});
        QCOMPARE(framed->CellsData(), QByteArray::fromHex("01000000010101010000"));
        const vn::StreamObject tree = vn::ComponentWriter().Write(*framed);
        QVERIFY(tree.FindProperty(QStringLiteral("Cells")));
        TZolRowFrame read;
        // The tree goes through the binary form and back, so both the property and its encoding
        // have to keep the cells.
        vn::ComponentReader().ReadInto(read, vn::ReadComponentBinary(vn::WriteComponentBinary(tree)));
        QVERIFY(read.Equals(*framed));
        QCOMPARE(read.GetCell(0).LineWidth(), 1.0);

        // A plain one-cell frame is not stored at all.
        const TZolRowFrame plain;
        QVERIFY(!vn::ComponentWriter().Write(plain).FindProperty(QStringLiteral("Cells")));

        // Several cells keep their edges, borders and grays, little-endian.
        const auto three = RowFrameOf({40, 300, 0}, {kRight, kLeft | BorderSetOf(bsBottom), 0}, {0, 20, 0});
        QCOMPARE(three->CellsData(), QByteArray::fromHex("0300" "2800000001000000" "2c01010000011400" "0000000000000000"));
        TZolRowFrame copy;
        copy.SetCellsData(three->CellsData());
        QVERIFY(copy.Equals(*three));
    }

    void damagedCells_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no cells") << QByteArray::fromHex("0000");
        QTest::newRow("cut short") << QByteArray::fromHex("0200" "2800000001000000");
        QTest::newRow("gray above 100") << QByteArray::fromHex("0100" "0000000000006500");
    }
    void damagedCells()
    {
        QFETCH(QByteArray, data);
        // SetCellsData takes all or nothing: after a refusal the frame must give the same bytes as
        // before. The frame starts with edges, borders and a gray of its own, so a reset to a new
        // frame would be noticed as well.
        const auto frame = RowFrameOf({40, 0}, {kRight, kLeft}, {0, 10});
        const QByteArray before = frame->CellsData();
        QVERIFY_THROWS_EXCEPTION(Exception, frame->SetCellsData(data));
        QCOMPARE(frame->CellsData(), before);
    }

    void sharedBorders()
    {
        const auto frame = RowFrameOf({10, 20, 0}, {0, 0, 0}, {0, 0, 0});
        int changes = 0;
        frame->OnChange = [&](TZolRowFrame&) { ++changes; };
        // The right border of cell 0 and the left border of cell 1 are one line, so setting or
        // clearing it on one side does the same on the other.
        frame->GetCell(0).SetBorders(kRight);
        QCOMPARE(frame->GetCell(1).Borders(), kLeft);
        QVERIFY(changes > 0);
        frame->GetCell(0).SetBorders(0);
        QCOMPARE(frame->GetCell(1).Borders(), TBorderSet(0));
        // Toward the previous cell as well.
        frame->GetCell(2).SetBorders(kLeft | BorderSetOf(bsTop));
        // Cell 1 takes over the shared line but not the top border, and the change goes no
        // further: cell 0 stays without borders.
        QCOMPARE(frame->GetCell(1).Borders(), kRight);
        QCOMPARE(frame->GetCell(0).Borders(), TBorderSet(0));
    }

    void cellCount()
    {
        auto frame = RowFrameOf({30}, {kRight}, {0});
        frame->SetCellCount(3);
        // The new cell next to cell 0 gets its left border at once, because cell 0 already has a
        // right one.
        QCOMPARE(frame->GetCell(1).Borders(), kLeft);
        QCOMPARE(frame->GetCell(2).Borders(), TBorderSet(0));
        frame->GetCell(1).SetEdge(60);
        frame->SetCellCount(2);
        QCOMPARE(frame->GetCellCount(), 2);
        // Cell 1 is now the last cell, so its edge of 60 gives way to 0, with which a last cell
        // runs to the end of the row. Cell 0 keeps its 30.
        QCOMPARE(frame->GetCell(1).Edge(), 0);
        QCOMPARE(frame->GetCell(0).Edge(), 30);

        // A frame needs at least one cell, so a count of 0 throws and both cells stay. Index 2 is
        // then the first one out of range.
        QVERIFY_THROWS_EXCEPTION(EArgumentError, frame->SetCellCount(0));
        QCOMPARE(frame->GetCellCount(), 2);
        try {
            frame->GetCell(2);
            QFAIL("no exception");
        } catch (const EArgumentError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Error in TZolRowFrame.GetCell: GetCell index error"));
        }
        QVERIFY_THROWS_EXCEPTION(EArgumentError, frame->GetCell(0).SetGrayBackground(-1));
    }

    void cloneAndEquals()
    {
        const auto frame = RowFrameOf({40, 0}, {kRight | BorderSetOf(bsTop), kLeft}, {0, 30});
        frame->GetCell(0).SetLineWidth(2.5);
        const auto copy = frame->Clone();
        QVERIFY(copy->Equals(*frame));
        QCOMPARE(copy->GetCell(0).LineWidth(), 2.5);
        // Cell 0 has a top border and so needs room above; no cell has a bottom border, so the
        // room below is 0.
        QCOMPARE(copy->RowFrameTop(), 4);
        QCOMPARE(copy->RowFrameBottom(), 0);
        // The copy keeps its own borders consistent.
        copy->GetCell(1).SetBorders(0);
        // Clearing the left border of cell 1 takes the right one from cell 0 of the copy, while
        // the original keeps it. The cells of a copy are tied to each other and not to the frame
        // they came from.
        QCOMPARE(copy->GetCell(0).Borders(), BorderSetOf(bsTop));
        QCOMPARE(frame->GetCell(0).Borders(), kRight | BorderSetOf(bsTop));
        QVERIFY(!copy->Equals(*frame));
        // The line width is not compared.
        const auto other = frame->Clone();
        other->GetCell(0).SetLineWidth(1);
        // Widths of 1 and 2.5 count as equal, so Equals cannot be used to detect a changed line
        // width.
        QVERIFY(other->Equals(*frame));
    }

    // Cells of edges 40 and 90 mm at 300 dpi: 472 and 1063 units; the last cell runs to the
    // row's right edge (1400, not included).
    void draw_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("level");
        // Gray 20 leaves 255 * 80 / 100 = 204. Column 471 is the last of the first cell and shows
        // no line although that cell has a right border: the shared line is painted once, inside
        // the cell to its right.
        QTest::newRow("first cell, gray 20") << 471 << 10 << 204;
        QTest::newRow("second cell's left border") << 472 << 10 << 0;
        // One point is 300 / 72 = 4.17 units, so the line covers the 4 columns 472 to 475.
        QTest::newRow("left border 4 units") << 475 << 10 << 0;
        QTest::newRow("second cell, gray 50") << 476 << 10 << 127;
        QTest::newRow("second cell ends at 90 mm") << 1062 << 10 << 127;
        QTest::newRow("third cell, gray 100") << 1063 << 10 << 0;
        QTest::newRow("third cell to the end") << 1399 << 10 << 0;
        QTest::newRow("past the row") << 1400 << 10 << 255;
        QTest::newRow("first cell's bottom border") << 100 << 38 << 0;
        QTest::newRow("above the bottom border") << 100 << 35 << 204;
    }
    void draw()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        const auto frame = RowFrameOf({40, 90, 0}, {BorderSetOf(bsBottom) | kRight, kLeft, 0}, {20, 50, 100});
        QImage image = WhiteCanvasImage(1410, 50);
        QPainter painter(&image);
        // Draw fills in its own colours but has to give the caller's brush back, which is compared
        // right after it.
        const QBrush brush(Qt::red);
        painter.setBrush(brush);
        frame->Draw(painter, QRect(QPoint(0, 0), QPoint(1400, 40)), 300);
        QCOMPARE(painter.brush(), brush);
        painter.end();
        QTEST(PixelLevel(image, x, y), "level");
    }

    // Fills gathered by colour paint what filling one by one paints, also where a later fill of
    // one colour lies over an earlier fill of another; pen and brush stay as they were.
    void fillBatchAsOneByOne_data()
    {
        QTest::addColumn<QList<QRect>>("rects");
        QTest::addColumn<QList<int>>("grays");
        // Gray 100 is black, 0 white; each rect filled in the gray on its row.
        QTest::newRow("apart, colours mixed") << QList<QRect>{{0, 0, 10, 10}, {20, 0, 10, 10}, {40, 0, 10, 10}}
                                              << QList<int>{100, 20, 100};
        // The shade covers columns 2 to 31. It must hide the first rule in columns 2 and 3 but lie
        // under the second in 30 and 31. Painting all of gray 100 first and gray 20 after it would
        // hide the second rule there.
        QTest::newRow("shade over an earlier rule") << QList<QRect>{{0, 0, 4, 20}, {2, 0, 30, 20}, {30, 0, 4, 20}}
                                                    << QList<int>{100, 20, 100};
        // Neither colour can be painted in one go: the shade hides the top band, the bottom band
        // lies over the shade, and the last strip cuts through that band again.
        QTest::newRow("rule, shade, rule of the shade's colour again")
            << QList<QRect>{{0, 0, 30, 4}, {0, 0, 30, 20}, {0, 16, 30, 4}, {10, 0, 4, 20}}
            << QList<int>{100, 50, 100, 50};
        // The overlap, columns and rows 10 to 19, must stay filled; one joined shape with an
        // odd-even fill would leave a hole there.
        QTest::newRow("same colour overlapping") << QList<QRect>{{0, 0, 20, 20}, {10, 10, 20, 20}}
                                                 << QList<int>{100, 100};
    }
    void fillBatchAsOneByOne()
    {
        QFETCH(QList<QRect>, rects);
        QFETCH(QList<int>, grays);
        QImage oneByOne = WhiteCanvasImage(60, 30);
        QImage batched = WhiteCanvasImage(60, 30);
        {
            QPainter painter(&oneByOne);
            // The fill takes right and bottom edges that are not included, hence left + width.
            // QRect::right() is one less and would lose a column.
            for (int i = 0; i < rects.size(); ++i)
                FrameFillEdges(painter, rects[i].left(), rects[i].top(), rects[i].left() + rects[i].width(),
                               rects[i].top() + rects[i].height(), FrameGrayColor(grays[i]));
        }
        QPainter painter(&batched);
        // The unusual pen and brush make it visible if the batch paints with them, draws outlines
        // or does not put them back.
        const QPen pen(Qt::red, 3);
        const QBrush brush(Qt::blue, Qt::Dense4Pattern);
        painter.setPen(pen);
        painter.setBrush(brush);
        TFrameFillBatch fills;
        for (int i = 0; i < rects.size(); ++i)
            fills.Add(rects[i].left(), rects[i].top(), rects[i].left() + rects[i].width(),
                      rects[i].top() + rects[i].height(), FrameGrayColor(grays[i]));
        fills.Paint(painter);
        QCOMPARE(painter.pen(), pen);
        QCOMPARE(painter.brush(), brush);
        painter.end();
        QVERIFY(batched == oneByOne);
    }

    // A cell narrower than its left rule: the next cell's shade covers what sticks out, as it did
    // when every edge was filled on its own.
    void narrowCellUnderNextShade()
    {
        // Equal edges give cell 1 no width at all. Its 8 points are 8 * 300 / 72 = 33.3 units, so
        // the rule covers columns 118 to 150, and the probe at 130 falls on it. Column 117 stays
        // white, so nothing is painted on the side of cell 0.
        const auto frame = RowFrameOf({10, 10, 40, 0}, {kLeft, kLeft, 0, 0}, {0, 0, 30, 0});
        QImage image = WhiteCanvasImage(600, 50);
        QPainter painter(&image);
        frame->GetCell(1).SetLineWidth(8);
        frame->Draw(painter, QRect(QPoint(0, 0), QPoint(590, 40)), 300);
        painter.end();
        // Cell 1 starts and ends at 118 units; its 33-unit rule reaches into cell 2, whose shade
        // (gray 30) was filled after it.
        QCOMPARE(PixelLevel(image, 130, 20), FrameGrayColor(30).red());
        QCOMPARE(PixelLevel(image, 117, 20), 255);
    }

    void rtfBorders_data()
    {
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("borders");
        QTest::addColumn<int>("gray");
        QTest::addColumn<double>("lineWidth");
        QTest::addColumn<QString>("expected");
        // Widths are in twips, 20 to a point, so 1.0 gives 20 here and 0.5 gives 10 in the next
        // row. The sides are written in the order top, bottom, right, left.
        QTest::newRow("all borders, gray 20")
            << 1 << int(kAllBorders) << 20 << 1.0
            << "\\cbpat18\\brdrt\\brdrs\\brdrw20\\brsp20\\brdrb\\brdrs\\brdrw20\\brsp20\\brdrr\\brdrs\\brdrw20\\brsp20"
               "\\brdrl\\brdrs\\brdrw20\\brsp20\\plain";
        QTest::newRow("top only, half a point") << 1 << int(BorderSetOf(bsTop)) << 0 << 0.5
                                                << "\\brdrt\\brdrs\\brdrw10\\brsp20\\plain";
        // 25 / 10 = 2.5 ties to the even 2, so gray 25 gets the same colour number 18 as gray 20.
        QTest::newRow("gray 25: the half to even") << 1 << 0 << 25 << 1.0 << "\\cbpat18\\plain";
        QTest::newRow("nothing") << 1 << 0 << 0 << 1.0 << "";
        QTest::newRow("two cells") << 2 << int(kAllBorders) << 20 << 1.0 << "";
    }
    void rtfBorders()
    {
        QFETCH(int, cells);
        QFETCH(int, borders);
        QFETCH(int, gray);
        QFETCH(double, lineWidth);
        TZolRowFrame frame;
        frame.SetCellCount(cells);
        frame.GetCell(0).SetBorders(TBorderSet(borders));
        frame.GetCell(0).SetGrayBackground(gray);
        frame.GetCell(0).SetLineWidth(lineWidth);
        QTEST(frame.GetRtfBorders(), "expected");
    }
};

VN_TEST_CLASS(TstZolRowFrame);
#include "tst_ZolRowFrame.moc"
