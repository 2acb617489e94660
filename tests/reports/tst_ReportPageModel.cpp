/*
 * Checks the parts a report page is built from: row heights, the order of items in a row, page
 * number texts, orientation and margins per page, and the stacks that remember print positions.
 * Most tests give a scripted report a Body or Header function, call Generate(), which runs it, and
 * then inspect the rows of page 1. Others build a single object on a report that is not generated.
 * The functions write their findings into local variables of the test, which must therefore live
 * until Generate() returns.
 */
#include "ScriptedReport.h"
#include "common/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <QTest>

// Heights below come from "Arial" as Liberation Sans (fonts-liberation2) at 300 dpi: "NM" (9 pt,
// 37 pixels) has ascent 34, descent 8 and external leading 1, so a text row is 35 + 8 = 43 units
// and an empty line 1 + 34 + 8 = 43 as well.
class TstReportPageModel : public QObject
{
    Q_OBJECT
private slots:
    void rowHeight_data()
    {
        QTest::addColumn<QString>("content"); // "text", "framed", "line" or "none"
        QTest::addColumn<QString>("alias");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("height");
        QTest::newRow("NM single") << "text" << "NM" << int(rs1) << 12 << 43;
        // One and a half rows are 43 * 1.5 = 64.5 units; the tie goes to the even number, 64, not
        // 65.
        QTest::newRow("NM one and a half: Round(64.5)") << "text" << "NM" << int(rs15) << 12 << 64;
        QTest::newRow("NM double") << "text" << "NM" << int(rs2) << 12 << 86;
        // 12 points at 300 dpi are 12 * 300 / 72 = 50 units, and the font's own height plays no
        // part.
        QTest::newRow("12 points whatever the font") << "text" << "H0" << int(rsUserDefinedPoints) << 12 << 50;
        QTest::newRow("framed text adds the frame's paddings") << "framed" << "NM" << int(rs1) << 12 << 43 + 3 + 3;
        // The row does hold an object here, but a ruled line has no font, so the height is that of
        // an empty line.
        QTest::newRow("a line gives no metrics: empty line") << "line" << "NM" << int(rs1) << 12 << 43;
        QTest::newRow("empty line, double") << "none" << "NM" << int(rs2) << 12 << 86;
    }
    void rowHeight()
    {
        QFETCH(QString, content);
        QFETCH(QString, alias);
        QFETCH(int, spacing);
        QFETCH(int, points);
        QFETCH(int, height);
        auto report = MakeScriptedReport();
        TZolFrame frame;
        frame.SetBorders(kAllBorders); // 2 + 1 units of padding on every side
        int measured = -1;
        int yGrowth = -1;
        report->Body = [&](ScriptedReport& r) {
            r.Text(QStringLiteral("first"), 0); // something above, so the row end is not at the top
            r.EndRow();
            if (content == QLatin1String("text"))
                r.Text(QStringLiteral("Amount"), 10, tabLeft, alias);
            else if (content == QLatin1String("framed"))
                r.Text(QStringLiteral("Amount"), 10, tabLeft, alias, &frame);
            else if (content == QLatin1String("line"))
                r.Line(2, 0, 100);
            // Taken after the content is placed and just before the row ends, so the difference is
            // what EndRow alone adds.
            const int before = r.CurrentY();
            r.EndRow(TRowSpacing(spacing), points);
            yGrowth = r.CurrentY() - before;
            measured = r.Page(1).BodyRows.back()->GetHeight();
        };
        report->Generate();
        QCOMPARE(measured, height);
        QCOMPARE(yGrowth, height);
        // The height stays the same once the measuring canvas is gone, so an empty ruled row
        // is drawn as high as it was laid out.
        QVERIFY(!report->MeasuringCanvas());
        // Row 0 is the one with "first"; the measured row is the second.
        QCOMPARE(report->Page(1).BodyRows.at(1)->GetHeight(), height);
    }

    void unknownSpacing()
    {
        auto report = MakeScriptedReport();
        TRowObj row(*report);
        // A number that GetHeight does not know as a spacing must raise instead of giving some
        // height. The row is built directly on the report, with no page needed.
        row.Spacing = TRowSpacing(7);
        QCOMPARE(vntest::RaisedText([&] { row.GetHeight(); }), QStringLiteral("RowSpaceing error"));
    }

    void rowOrder()
    {
        auto report = MakeScriptedReport();
        // The objects are placed out of order on purpose, and the line comes last.
        report->Body = [](ScriptedReport& r) {
            r.Text(QStringLiteral("at 40, first"), 40);
            r.Text(QStringLiteral("at 10"), 10);
            r.Text(QStringLiteral("at 40, second"), 40);
            r.Line(1, 0, 100);
            r.EndRow();
        };
        report->Generate();
        const TPsSortedRowItemsList& items = report->Page(1).BodyRows.front()->Items();
        QCOMPARE(items.Count(), 4);
        // The line leads the row although it was placed last.
        QVERIFY(dynamic_cast<TPrnLineObj*>(items.Item(0)));
        QStringList texts;
        // The unchecked cast rests on the two checks above: of four items the first is the line,
        // which leaves the three texts.
        for (int i = 1; i < items.Count(); ++i)
            texts << static_cast<TPrnTextObj*>(items.Item(i))->DisplayText;
        // Texts are sorted by position, and at the same position the one placed later comes first.
        QCOMPARE(texts, (QStringList{"at 10", "at 40, second", "at 40, first"}));
        // An item points back to the row that holds it.
        QCOMPARE(items.Item(1)->Row, report->Page(1).BodyRows.front().get());
    }

    void rowEmptiness()
    {
        auto report = MakeScriptedReport();
        report->Body = [](ScriptedReport& r) {
            r.Line(1, 0, 100);
            r.EndRow();
            r.PageNo(QStringLiteral("%P"), 0, tabLeft);
            r.EndRow();
        };
        report->Generate();
        // A ruled line alone leaves a row empty, while a page number fills it.
        QVERIFY(report->Page(1).BodyRows.at(0)->IsEmpty());
        QVERIFY(!report->Page(1).BodyRows.at(1)->IsEmpty());
    }

    void pageNumberText_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        QTest::newRow("upper case") << "%P (%T)" << "3 (7)";
        QTest::newRow("lower case") << "%p (%t)" << "3 (7)";
        QTest::newRow("page alone") << "Side %P" << "Side 3";
    }
    void pageNumberText()
    {
        QFETCH(QString, format);
        QFETCH(QString, shown);
        auto report = MakeScriptedReport();
        TPrnPageNoObj pageNo(*report, format);
        QCOMPARE(pageNo.ValueKind, vkPageNumber);
        QVERIFY(pageNo.IsData);
        QImage image(10, 10, QImage::Format_RGB32);
        QPainter painter(&image);
        // Page 3 of 7 is handed over only here, so DisplayText is compared after drawing. The
        // image serves as a surface for the painter and its pixels are not read.
        pageNo.Draw(painter, 3, 7, 0, 0, 0, 0);
        QCOMPARE(pageNo.DisplayText, shown);
    }

    void pageSettings()
    {
        auto report = MakeScriptedReport();
        report->SetOrientation(poLandscape);
        // Without entries for single pages, the general orientation holds for whatever page is
        // asked for, page 0 included.
        for (const int page : {0, 1, 2, 9})
            QCOMPARE(report->GetPageOrientation(QString(), page), poLandscape);
        report->Orientations().Set(3, poPortrait);
        // Setting the same page again adds no entry, so the list stays at two.
        report->Orientations().Set(3, poPortrait);
        QCOMPARE(report->Orientations().Count(), 2);
        QCOMPARE(report->GetPageOrientation(QString(), 2), poLandscape);
        // An entry holds from its page onwards: page 2 is still landscape, page 4 takes the
        // portrait set at page 3.
        QCOMPARE(report->GetPageOrientation(QString(), 4), poPortrait);

        report->SetOrientation(poPortrait);
        report->SetTopMargin(20);
        report->MarginsList().Set(2, TMargins{10, 10, 10, 10});
        // The margins follow the same rule: pages 0 and 1 keep the general ones with the new top
        // margin of 20, and page 5 takes those set at page 2.
        QCOMPARE(report->GetPageMargins(QString(), 0), (TMargins{25, 20, 15, 15}));
        QCOMPARE(report->GetPageMargins(QString(), 1), (TMargins{25, 20, 15, 15}));
        QCOMPARE(report->GetPageMargins(QString(), 5), (TMargins{10, 10, 10, 10}));
    }

    // The block stacks, run while the page header prints so that the header is where the
    // report prints; entries are made in the header ("H") or the body ("B"), oldest first, each
    // with the flag opposite to the value set.
    void savePosFlags_data()
    {
        QTest::addColumn<bool>("depthStack");
        QTest::addColumn<QString>("entries");
        QTest::addColumn<bool>("value");
        QTest::addColumn<QString>("changed"); // oldest first
        QTest::newRow("true marks the entries of the same rows") << false << "BHH" << true << "-xx";
        // Marking goes from the newest entry back and stops at the body entry, so the oldest one
        // stays unmarked although it was made in the header.
        QTest::newRow("true stops at an entry made elsewhere") << false << "HBH" << true << "--x";
        QTest::newRow("made elsewhere: the anything stack stays") << false << "HB" << true << "--";
        QTest::newRow("made elsewhere: the newest of a depth stack") << true << "HB" << true << "-x";
        QTest::newRow("false: the anything stack stays") << false << "HH" << false << "--";
        QTest::newRow("false: only the newest of a depth stack") << true << "HH" << false << "-x";
    }
    void savePosFlags()
    {
        QFETCH(bool, depthStack);
        QFETCH(QString, entries);
        QFETCH(bool, value);
        QFETCH(QString, changed);
        auto report = MakeScriptedReport();
        QString actual;
        report->Header = [&](ScriptedReport& r, int) {
            TSavePosStack stack(r, depthStack);
            // An empty stack still answers Current(), with a position in the body on page 0.
            QCOMPARE(stack.Current().ReportPart, rpBody);
            QCOMPARE(stack.Current().Page, 0);
            for (const QChar where : entries) {
                TSavePos entry;
                entry.ReportPart = where == u'H' ? rpHeader : rpBody;
                entry.HasData = !value; // so that setting false shows
                stack.Push(entry);
            }
            stack.SetHasData(value);
            // Item 0 is the oldest entry, which gives the string the same order as "entries". The
            // string grows with each call of the header function, so the expected values hold for
            // a header that prints once.
            for (int i = 0; i < stack.Count(); ++i)
                actual += stack.Item(i).HasData == value ? u'x' : u'-';
        };
        report->Generate();
        QCOMPARE(actual, changed);
    }
};

VN_TEST_CLASS(TstReportPageModel);
#include "tst_ReportPageModel.moc"
