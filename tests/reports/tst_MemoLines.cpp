/*
 * Checks how a text is broken into lines of text and tab items, and what a canvas measures for a
 * real font. split() takes its rows from split_data(), runs Split on a canvas with fixed character
 * widths and compares the whole result as one string built by MemoLinesText. widths() reads the
 * line widths and the end position that the same call leaves behind, while measuringCanvas()
 * stands apart from the splitting.
 */
#include "ReportsTestSupport.h"
#include "common/TestSupport.h"
#include "reports/MeasuringCanvas.h"
#include "reports/MemoLines.h"

#include <QFontInfo>
#include <QTest>

namespace {

// The lines joined by "/", each line's items by "|"; a tab shows as "<width>".
QString MemoLinesText(const TMemoLines& lines)
{
    QStringList out;
    for (int i = 0; i < lines.Count(); ++i) {
        const TMemoLine& line = lines.GetLine(i);
        QStringList items;
        for (int j = 0; j < line.Count(); ++j) {
            const TLineItem& item = line.Item(j);
            // Printing the width lets a row state where a tab ended, as in "ab|<60>" for a tab
            // that runs from 20 to 80.
            if (dynamic_cast<const TMemoTab*>(&item))
                items << QStringLiteral("<%1>").arg(item.Width());
            else
                items << item.GetText();
        }
        out << items.join(u'|');
    }
    return out.join(u'/');
}

} // namespace

class TstMemoLines : public QObject
{
    Q_OBJECT
private slots:
    // Characters are 10 units wide ('.' 1 unit); tab stops every 80.
    void split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fits on one line") << "abc" << 100 << "abc";
        QTest::newRow("wraps after the first word's blank") << "hello world" << 80 << "hello /world";
        // Four characters reach 40 and a fifth would reach 50, which already counts as too wide.
        QTest::newRow("a long word is cut where it stops fitting") << "abcdefghij" << 50 << "abcd/efgh/ij";
        QTest::newRow("exactly the limit does not fit") << "abcde" << 50 << "abcd/e";
        QTest::newRow("tab at 0 moves to 80") << "\tx" << 200 << "<80>|x";
        QTest::newRow("tab at 78 moves to 80") << "aaaaaaa........\tx" << 200 << "aaaaaaa........|<2>|x";
        // The text ends at 79 and the stop at 80 is passed over, so the tab is 160 - 79 = 81 wide.
        // From 78, in the row above, it still takes the stop at 80.
        QTest::newRow("tab at 79 moves to 160") << "aaaaaaa.........\tx" << 200 << "aaaaaaa.........|<81>|x";
        // From 50 the next stop is 80, beyond the limit of 60, so the line breaks there and the
        // tab leaves no item.
        QTest::newRow("tab past the limit starts a line") << "aaaaa\tb" << 60 << "aaaaa/b";
        QTest::newRow("line feed") << "ab\ncd" << 100 << "ab/cd";
        QTest::newRow("CR LF splits as LF") << "ab\r\ncd" << 100 << "ab/cd";
        QTest::newRow("two line feeds give an empty line") << "a\n\nb" << 100 << "a//b";
        QTest::newRow("width below one character") << "abc" << 5 << "a/b/c";
    }
    void split()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        const FixedWidthCanvas canvas;
        TMemoLines lines;
        lines.Split(canvas, text, limit);
        QTEST(MemoLinesText(lines), "expected");
    }

    void widths()
    {
        const FixedWidthCanvas canvas;
        TMemoLines lines;
        // "ab" ends at 20, the tab fills up to 80 and "cd " ends at 110; "ef" would reach 130, so
        // it wraps. The blank before the break counts in the first line's width.
        lines.Split(canvas, QStringLiteral("ab\tcd ef"), 120);
        QCOMPARE(MemoLinesText(lines), QStringLiteral("ab|<60>|cd /ef"));
        QCOMPARE(lines.GetLine(0).TotalWidth(), 110);
        QCOMPARE(lines.GetLine(1).TotalWidth(), 20);
        QCOMPARE(lines.CurrentX(), 20);
    }

    // The program measures on a 300-dpi image: "Arial" is Liberation Sans, 9 points are 37 pixels.
    void measuringCanvas()
    {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(37);
        font.setHintingPreference(QFont::PreferNoHinting);
        TMeasuringCanvas canvas;
        canvas.SetFont(font);
        // The numbers below belong to this family, so a machine that substitutes another font
        // fails here first.
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(canvas.Ascent(), 34);
        QCOMPARE(canvas.Descent(), 8);
        QCOMPARE(canvas.ExternalLeading(), 1);
        QVERIFY(canvas.AverageCharWidth() > 0);
        QCOMPARE(canvas.TextWidth(QStringLiteral("ii")), 2 * canvas.TextWidth(QStringLiteral("i")));
        QVERIFY(canvas.TextWidth(QStringLiteral("W")) > canvas.TextWidth(QStringLiteral("i")));
    }
};

VN_TEST_CLASS(TstMemoLines);
#include "tst_MemoLines.moc"
