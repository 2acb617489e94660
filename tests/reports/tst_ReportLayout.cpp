#include "ScriptedReport.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"

#include <QTest>

using Script = std::function<void(ScriptedReport&)>;
Q_DECLARE_METATYPE(Script)

namespace {

const QString kNM = QStringLiteral("NM");

// Labels at the left, data fields at 100 mm, so a row reads "label|value".
void Label(ScriptedReport& r, const QString& text, double x = 0)
{
    r.PrintText(text, kNM, false, nullptr, TPrnTextObj::kTextWidth, tabLeft, x);
}
void Data(ScriptedReport& r, const QString& value, double x = 100)
{
    r.PrintText(value, kNM, true, nullptr, TPrnTextObj::kTextWidth, tabLeft, x);
}
void Row(ScriptedReport& r)
{
    r.NewRow(rs1, 12);
}

// A row as the texts of its objects that show something, joined by "|".
QString RowText(const TRowObj& row)
{
    QStringList texts;
    for (int i = 0; i < row.Items().Count(); ++i) {
        const auto* text = dynamic_cast<const TPrnTextObj*>(row.Items().Item(i));
        if (text && !text->DisplayText.isEmpty())
            texts << text->DisplayText;
    }
    return texts.join(u'|');
}

QStringList PageTexts(ScriptedReport& report, int page)
{
    QStringList texts;
    for (const auto& row : report.Page(page).BodyRows)
        texts << RowText(*row);
    return texts;
}

// The body rows of every page, "--" between pages, without the empty row that the report's own
// last row end adds.
QStringList BodyTexts(ScriptedReport& report)
{
    QStringList texts;
    for (int page = 1; page <= report.GetPageCount(QString()); ++page) {
        if (page > 1)
            texts << QStringLiteral("--");
        texts << PageTexts(report, page);
    }
    if (!texts.isEmpty() && texts.last().isEmpty())
        texts.removeLast();
    return texts;
}

// Rows "1" to "count" with their row ends; before and after the given row numbers the caller's
// steps run.
void NumberedRows(ScriptedReport& r, int count, const std::function<void(int)>& before,
                  const std::function<void(int)>& after = {})
{
    for (int n = 1; n <= count; ++n) {
        before(n);
        Label(r, QString::number(n));
        Row(r);
        if (after)
            after(n);
    }
}

} // namespace

// Generation measures on a fixed-width canvas here: every row, empty or not, is 40 units high
// (ascent 32, descent 8), the empty header takes one line, so the body starts at 40 and the 78th
// row end reaches 40 + 78 x 40 = 3160, past the limit 3154 of an A4 body: 77 rows fit a page.
class TstReportLayout : public QObject
{
    Q_OBJECT

    std::shared_ptr<vntest::RecordingMessages> m_messages;

    std::shared_ptr<ScriptedReport> Run(const Script& body, bool fixedMetrics = true)
    {
        auto report = MakeScriptedReport();
        if (fixedMetrics)
            report->FixedCharWidth = 8;
        report->Body = body;
        report->Generate();
        return report;
    }

private slots:
    void init()
    {
        m_messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(m_messages);
    }
    void cleanup() { SetMessageHandler(nullptr); }

    void rowEnds()
    {
        int rowsAtTop = -1;
        int rowsAfter = -1;
        int yAfter = -1;
        auto report = Run([&](ScriptedReport& r) {
            Row(r);
            Row(r);
            rowsAtTop = int(r.Page(1).BodyRows.size());
            Label(r, QStringLiteral("Text"));
            Row(r);
            Row(r);
            rowsAfter = int(r.Page(1).BodyRows.size());
            yAfter = r.CurrentY();
        });
        QCOMPARE(rowsAtTop, 0);
        QCOMPARE(rowsAfter, 2);
        const TRowList& rows = report->Page(1).BodyRows;
        QCOMPARE(rows.at(0)->Items().Count(), 1);
        QCOMPARE(rows.at(1)->Items().Count(), 0);
        QCOMPARE(rows.at(0)->GetHeight(), 40);
        QCOMPARE(rows.at(1)->GetHeight(), 40);
        QCOMPARE(rows.at(1)->Y, 80);
        QCOMPARE(yAfter, 120);
    }

    void emptyLines_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<QStringList>("texts");
        const auto line = [](const QString& value, bool lineBlock) {
            return Script([=](ScriptedReport& r) {
                r.BeginDontPrintEmptyLines();
                Label(r, QStringLiteral("A"));
                Row(r);
                if (lineBlock)
                    r.LineBegin();
                Label(r, QStringLiteral("L1"));
                if (!value.isNull())
                    Data(r, value);
                Row(r);
                if (lineBlock) {
                    Label(r, QStringLiteral("L2"));
                    Row(r);
                    r.LineEnd();
                }
                Label(r, QStringLiteral("C"));
                Row(r);
                r.EndDontPrintEmptyLines();
            });
        };
        QTest::newRow("empty field and label vanish") << line(QStringLiteral(""), false) << QStringList{"A", "C"};
        QTest::newRow("labels only stay") << line(QString(), false) << QStringList{"A", "L1", "C"};
        QTest::newRow("field with a value stays") << line(QStringLiteral("42"), false)
                                                  << QStringList{"A", "L1|42", "C"};
        QTest::newRow("blank value counts as empty") << line(QStringLiteral("  "), false) << QStringList{"A", "C"};
        QTest::newRow("line block without value vanishes whole") << line(QStringLiteral(""), true)
                                                                 << QStringList{"A", "C"};
        QTest::newRow("line block with a value stays") << line(QStringLiteral("7"), true)
                                                       << QStringList{"A", "L1|7", "L2", "C"};
        QTest::newRow("reopened block counts as one") << Script([](ScriptedReport& r) {
            r.BeginDontPrintEmptyLines();
            r.BeginDontPrintEmptyLines();
            r.EndDontPrintEmptyLines();
            Label(r, QStringLiteral("L"));
            Data(r, QString());
            Row(r);
            r.EndDontPrintEmptyLines();
            Label(r, QStringLiteral("after"));
            Data(r, QString());
            Row(r);
        }) << QStringList{"after"};
    }
    void emptyLines()
    {
        QFETCH(Script, script);
        QFETCH(QStringList, texts);
        auto report = Run(script);
        QCOMPARE(BodyTexts(*report), texts);
        QCOMPARE(m_messages->shown, QStringList());
        // Lines taken back leave no gap.
        const TRowList& rows = report->Page(1).BodyRows;
        for (std::size_t i = 0; i < rows.size(); ++i)
            QCOMPARE(rows[i]->Y, 40 + 40 * int(i));
    }

    void misusedBlocks_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("nested LineBegin") << Script([](ScriptedReport& r) {
            r.BeginDontPrintEmptyLines();
            r.LineBegin();
            r.LineBegin();
            Label(r, QStringLiteral("A"));
            Row(r);
            r.EndDontPrintEmptyLines();
        }) << QStringList{"3700 error You can't nest LineBlock."} << QStringList{"A"};
        QTest::newRow("LineEnd before anything of the line") << Script([](ScriptedReport& r) {
            r.BeginDontPrintEmptyLines();
            Label(r, QStringLiteral("A"));
            Row(r);
            r.LineEnd();
            r.EndDontPrintEmptyLines();
        }) << QStringList{"3701 error LineBegin must be set before LineEnd."} << QStringList{"A"};
        QTest::newRow("LineEnd outside a block") << Script([](ScriptedReport& r) {
            Label(r, QStringLiteral("A"));
            Row(r);
            r.LineEnd();
        }) << QStringList{"3702 error Unneeded LineBlock."} << QStringList{"A"};
        QTest::newRow("LineBegin outside a block does nothing") << Script([](ScriptedReport& r) {
            r.LineBegin();
            Label(r, QStringLiteral("A"));
            Data(r, QString());
            Row(r);
        }) << QStringList() << QStringList{"A"};
        QTest::newRow("NewPage in a keep-together block") << Script([](ScriptedReport& r) {
            r.BeginNoPageBreak();
            Label(r, QStringLiteral("A"));
            Row(r);
            r.NewPage();
            Label(r, QStringLiteral("B"));
            Row(r);
            r.EndNoPageBreak();
        }) << QStringList{"3705 error NewPage is not allowed in NoPgBreakBegin."} << QStringList{"A", "B"};
        QTest::newRow("NewPage while a line is held") << Script([](ScriptedReport& r) {
            r.BeginDontPrintEmptyLines();
            Label(r, QStringLiteral("A"));
            r.NewPage();
            Row(r);
            r.EndDontPrintEmptyLines();
        }) << QStringList{"3705 error NewPage is not allowed in NoPgBreakBegin."} << QStringList{"A"};
        QTest::newRow("NewPage between lines of a block") << Script([](ScriptedReport& r) {
            r.BeginDontPrintEmptyLines();
            Label(r, QStringLiteral("A"));
            Row(r);
            r.NewPage();
            Label(r, QStringLiteral("B"));
            Row(r);
            r.EndDontPrintEmptyLines();
        }) << QStringList() << QStringList{"A", "--", "B"};
    }
    void misusedBlocks()
    {
        QFETCH(Script, script);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, texts);
        auto report = Run(script);
        QCOMPARE(m_messages->shown, messages);
        QCOMPARE(BodyTexts(*report), texts);
    }

    void anythingInFields_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<QStringList>("texts");
        const auto block = [](const QString& second) {
            return Script([=](ScriptedReport& r) {
                Label(r, QStringLiteral("A"));
                Row(r);
                r.BeginAnythingInFields();
                Label(r, QStringLiteral("L"));
                Data(r, QString());
                Row(r);
                Label(r, QStringLiteral("M"));
                Data(r, second);
                Row(r);
                r.EndAnythingInFields();
                Label(r, QStringLiteral("C"));
                Row(r);
            });
        };
        QTest::newRow("all fields empty: no trace") << block(QString()) << QStringList{"A", "C"};
        QTest::newRow("one value keeps it all") << block(QStringLiteral("5")) << QStringList{"A", "L", "M|5", "C"};
        QTest::newRow("a value marks the blocks around it") << Script([](ScriptedReport& r) {
            r.BeginAnythingInFields();
            Label(r, QStringLiteral("outer"));
            Row(r);
            r.BeginAnythingInFields();
            Data(r, QStringLiteral("9"));
            Row(r);
            r.EndAnythingInFields();
            r.EndAnythingInFields();
        }) << QStringList{"outer", "9"};
        QTest::newRow("empty inner block goes, outer stays") << Script([](ScriptedReport& r) {
            r.BeginAnythingInFields();
            Data(r, QStringLiteral("1"));
            Row(r);
            r.BeginAnythingInFields();
            Label(r, QStringLiteral("inner"));
            Data(r, QString());
            Row(r);
            r.EndAnythingInFields();
            r.EndAnythingInFields();
        }) << QStringList{"1"};
        // The row's objects sort by x; what goes is what came after the block began.
        QTest::newRow("begun mid-row: the row's earlier objects stay") << Script([](ScriptedReport& r) {
            Label(r, QStringLiteral("Total"), 100);
            r.BeginAnythingInFields();
            Data(r, QStringLiteral(""), 10);
            r.EndAnythingInFields();
            Row(r);
        }) << QStringList{"Total"};
        // The row end inside the block goes too: the row is open again for what follows.
        QTest::newRow("begun mid-row: its row end is taken back") << Script([](ScriptedReport& r) {
            Label(r, QStringLiteral("A"));
            r.BeginAnythingInFields();
            Row(r);
            Label(r, QStringLiteral("L"));
            Row(r);
            r.EndAnythingInFields();
            Label(r, QStringLiteral("B"), 50);
            Row(r);
        }) << QStringList{"A|B"};
    }
    void anythingInFields()
    {
        QFETCH(Script, script);
        QFETCH(QStringList, texts);
        auto report = Run(script);
        QCOMPARE(BodyTexts(*report), texts);
        const TRowList& rows = report->Page(1).BodyRows;
        for (std::size_t i = 0; i < rows.size(); ++i)
            QCOMPARE(rows[i]->Y, 40 + 40 * int(i));
    }

    // Rows "1" to "90"; a keep-together block from the row before which it begins to the row
    // after which it ends (0: none).
    void pageBreaks_data()
    {
        QTest::addColumn<int>("blockFrom");
        QTest::addColumn<int>("blockTo");
        QTest::addColumn<QString>("lastOnPage1");
        QTest::addColumn<QString>("firstOnPage2");
        QTest::newRow("no block: 77 rows fill page 1") << 0 << 0 << "77" << "78";
        QTest::newRow("begun mid-page: the block moves whole") << 71 << 80 << "70" << "71";
        QTest::newRow("begun at the top: breaks normally") << 1 << 90 << "77" << "78";
        QTest::newRow("ended before the break: no effect") << 10 << 20 << "77" << "78";
    }
    void pageBreaks()
    {
        QFETCH(int, blockFrom);
        QFETCH(int, blockTo);
        QFETCH(QString, lastOnPage1);
        QFETCH(QString, firstOnPage2);
        auto report = Run([&](ScriptedReport& r) {
            NumberedRows(
                r, 90, [&](int n) { if (n == blockFrom) r.BeginNoPageBreak(); },
                [&](int n) { if (n == blockTo) r.EndNoPageBreak(); });
        });
        QCOMPARE(report->GetPageCount(QString()), 2);
        QCOMPARE(PageTexts(*report, 1).last(), lastOnPage1);
        const TRowList& page2 = report->Page(2).BodyRows;
        QCOMPARE(RowText(*page2.front()), firstOnPage2);
        // The moved rows follow the new page's header, one under the other.
        QCOMPARE(page2.front()->Y, 40);
        QCOMPARE(page2.at(1)->Y, 80);
        QCOMPARE(RowText(*page2.back()), QString());
        QCOMPARE(RowText(*page2.at(page2.size() - 2)), QStringLiteral("90"));
    }

    // An outer block begun at row 60 moves rows 60 to 78 to page 2; the inner block begun at
    // row 70 moves with them, so when page 2 overflows it moves rows 70 on to page 3. An
    // anything-in-fields block open since row 1 (kept by its value) does not stop that.
    void laterBlocksFollowMovedRows()
    {
        auto report = Run([](ScriptedReport& r) {
            r.BeginAnythingInFields();
            Data(r, QStringLiteral("v"));
            NumberedRows(r, 140, [&](int n) {
                if (n == 60 || n == 70)
                    r.BeginNoPageBreak();
            });
            r.EndNoPageBreak();
            r.EndNoPageBreak();
            r.EndAnythingInFields();
        });
        QCOMPARE(report->GetPageCount(QString()), 3);
        QCOMPARE(PageTexts(*report, 1).last(), QStringLiteral("59"));
        QCOMPARE(PageTexts(*report, 2).first(), QStringLiteral("60"));
        QCOMPARE(PageTexts(*report, 2).last(), QStringLiteral("69"));
        QCOMPARE(PageTexts(*report, 3).first(), QStringLiteral("70"));
    }

    // A page the body runs onto by itself starts with the report's run-on heading "H", the moved
    // rows under it, and only "H" is marked as the page's repetition (the exports leave it out).
    // The outer block begun at row 60 moves rows 60 to 78 to page 2: H at 40, 60 at 80. Page 2
    // then holds H and 76 rows (H + 77 rows would end at 40 + 78 x 40 = 3160, past 3154):
    // - an inner block begun at row 70, which followed the rows past H, moves 70 on to page 3
    //   under its own H: page 2 ends with 69;
    // - an inner block begun at row 60 too begins right under H, at the top of page 2, so page 2
    //   breaks as usual after 135 (before, it moved on and left H alone on page 2).
    // A page the body breaks itself (NewPage) gets no H.
    void runOnPagesStartWithTheirHeading_data()
    {
        QTest::addColumn<int>("inner");
        QTest::addColumn<QString>("lastOnPage2");
        QTest::addColumn<QString>("afterHOnPage3");
        QTest::newRow("inner block lower down") << 70 << "69" << "70";
        QTest::newRow("inner block under the heading") << 60 << "135" << "136";
    }
    void runOnPagesStartWithTheirHeading()
    {
        QFETCH(int, inner);
        QFETCH(QString, lastOnPage2);
        QFETCH(QString, afterHOnPage3);
        auto report = Run([&](ScriptedReport& r) {
            r.RunOnHeading = [](ScriptedReport& on, int) {
                Label(on, QStringLiteral("H"));
                Row(on);
            };
            NumberedRows(r, 140, [&](int n) {
                if (n == 60)
                    r.BeginNoPageBreak();
                if (n == inner)
                    r.BeginNoPageBreak();
            });
            r.EndNoPageBreak();
            r.EndNoPageBreak();
            r.NewPage();
            Label(r, QStringLiteral("own"));
            Row(r);
        });
        QCOMPARE(report->GetPageCount(QString()), 4);
        QCOMPARE(PageTexts(*report, 1).last(), QStringLiteral("59"));
        QCOMPARE(PageTexts(*report, 2).mid(0, 2), (QStringList{"H", "60"}));
        QCOMPARE(PageTexts(*report, 2).last(), lastOnPage2);
        QCOMPARE(PageTexts(*report, 3).mid(0, 2), (QStringList{"H", afterHOnPage3}));
        QCOMPARE(PageTexts(*report, 4).first(), QStringLiteral("own"));
        const TRowList& page2 = report->Page(2).BodyRows;
        QCOMPARE(page2.at(0)->Y, 40);
        QCOMPARE(page2.at(1)->Y, 80);
        QCOMPARE(page2.at(2)->Y, 120);
        for (int page = 1; page <= 4; ++page) {
            const TRowList& rows = report->Page(page).BodyRows;
            for (std::size_t i = 0; i < rows.size(); ++i)
                QCOMPARE(rows[i]->Repeated, (page == 2 || page == 3) && i == 0);
        }
    }

    // An anything-in-fields block begun at row 66 inside a block that moves to page 2 follows
    // the rows: taken back there, it removes only its own rows, and printing goes on below row
    // 65 on page 2.
    void takenBackAfterMove()
    {
        auto report = Run([](ScriptedReport& r) {
            r.BeginAnythingInFields();
            Data(r, QStringLiteral("v"));
            for (int n = 1; n <= 80; ++n) {
                if (n == 60)
                    r.BeginNoPageBreak();
                if (n == 66)
                    r.BeginAnythingInFields();
                Label(r, QString::number(n));
                if (n >= 66)
                    Data(r, QString());
                Row(r);
            }
            r.EndAnythingInFields();
            r.EndNoPageBreak();
            Label(r, QStringLiteral("after"));
            Row(r);
            r.EndAnythingInFields();
        });
        QCOMPARE(report->GetPageCount(QString()), 2);
        QCOMPARE(PageTexts(*report, 1).last(), QStringLiteral("59"));
        QCOMPARE(BodyTexts(*report).mid(59),
                 (QStringList{"--", "60", "61", "62", "63", "64", "65", "after"}));
        QCOMPARE(report->Page(2).BodyRows.at(6)->Y, 40 + 6 * 40);
    }

    // With the fonts: "Arial" is Liberation Sans, every "NM" row and the empty header line 43
    // units. The limit is 3154: the 72nd row end reaches 43 + 72 x 43 = 3139, the 73rd 3182.
    void workedExample_data()
    {
        QTest::addColumn<bool>("keepTogether");
        QTest::addColumn<int>("rowsOnPage1");
        QTest::addColumn<QString>("firstOnPage2");
        QTest::newRow("100 rows") << false << 72 << "73";
        QTest::newRow("rows 70 to 74 kept together") << true << 69 << "70";
    }
    void workedExample()
    {
        QFETCH(bool, keepTogether);
        QFETCH(int, rowsOnPage1);
        QFETCH(QString, firstOnPage2);
        auto report = Run(
            [&](ScriptedReport& r) {
                NumberedRows(
                    r, 100, [&](int n) { if (keepTogether && n == 70) r.BeginNoPageBreak(); },
                    [&](int n) { if (keepTogether && n == 74) r.EndNoPageBreak(); });
            },
            false);
        QCOMPARE(report->GetPageCount(QString()), 2);
        const TRowList& page1 = report->Page(1).BodyRows;
        QCOMPARE(int(page1.size()), rowsOnPage1);
        QCOMPARE(page1.back()->Y, 43 * rowsOnPage1);
        const TRowList& page2 = report->Page(2).BodyRows;
        QCOMPARE(RowText(*page2.front()), firstOnPage2);
        // The other text rows, then the empty row of the report's last row end.
        QCOMPARE(int(page2.size()), 100 - rowsOnPage1 + 1);
        QCOMPARE(page2.back()->Items().Count(), 0);
        QCOMPARE(page2.back()->GetHeight(), 43);
    }
};

VN_TEST_CLASS(TstReportLayout);
#include "tst_ReportLayout.moc"
