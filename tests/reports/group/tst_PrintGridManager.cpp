#include "GroupPagesExample.h"
#include "common/TestSupport.h"
#include "System/Base/DateRules.h"
#include "reports/MeasuringCanvas.h"
#include "reports/RendableReport.h"
#include "System/Data/DataProvider.h"
#include "reports/group/PrintGridManager.h"
#include "tables/TableFieldNote.h"
#include "tables/TablePrintOptions.h"

#include <QFontInfo>
#include <QTest>

using namespace grouppages;

namespace {

// Options with only the parts named set.
TTablePrintOptions PartOptions(TGridManager& gm, bool companies, bool companySum, bool group, bool totals)
{
    TTablePrintOptions options(1, &gm);
    options.CompanyColumns = companies;
    options.CompanySumColumn = companySum;
    options.EliminateColumns = group;
    options.TotSumColumns = totals;
    return options;
}

std::shared_ptr<TPrintGridManager> Printed(TGridManager& gm, const TTablePrintOptions& options)
{
    auto page = MakeReport<TPrintGridManager>(std::make_shared<TDataProvider>(), false, options, gm,
                                              QStringLiteral("Konsernresultat"));
    page->SetReportDate(QDateTime(QDate(2023, 3, 14), QTime(9, 30)));
    page->Generate();
    return page;
}

QString Captions(const TPrintGridManager& page)
{
    QStringList captions;
    for (const TPrintColumn& column : page.Columns())
        captions << column.Column->Caption();
    return captions.join(u' ');
}

QString Breaks(const TPrintGridManager& page)
{
    QStringList breaks;
    for (const TPageBreakData& data : page.PageBreaks())
        breaks << QStringLiteral("%1-%2").arg(data.FirstColumn).arg(data.LastColumn);
    return breaks.join(u' ');
}

void AddNote(TVnCell* cell, const QString& title)
{
    cell->FieldNote().SetTitle(title);
    cell->FieldNote().AddItem({QStringLiteral("Avskrivning"), 1250.5});
}

} // namespace

// The printed worksheet: which columns, how wide, how they fall on pages, and what each row holds.
class TstPrintGridManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { GetDateRules().Load(1044, vntest::BuildProgramDir()); }

    void columnsPerOption_data()
    {
        QTest::addColumn<bool>("companies");
        QTest::addColumn<bool>("companySum");
        QTest::addColumn<bool>("group");
        QTest::addColumn<bool>("totals");
        QTest::addColumn<QString>("captions");
        QTest::newRow("all, in part order") << true << true << true << true
                                            << "Mor DatterA DatterB Sum E1 E2 C8 Justert Konsern";
        QTest::newRow("companies only") << true << false << false << false << "Mor DatterA DatterB";
        QTest::newRow("company sum and totals") << false << true << false << true << "Sum Justert Konsern";
        QTest::newRow("group part, collapsed group as its sum") << false << false << true << false << "E1 E2 C8";
        QTest::newRow("nothing") << false << false << false << false << "";
    }
    void columnsPerOption()
    {
        QFETCH(bool, companies);
        QFETCH(bool, companySum);
        QFETCH(bool, group);
        QFETCH(bool, totals);
        Example example;
        const auto page = Printed(example.Income(), PartOptions(example.Income(), companies, companySum, group, totals));
        QTEST(Captions(*page), "captions");
        // A table without columns has no pages of its own: only the heading's.
        QCOMPARE(page->PageBreaks().empty(), !(companies || companySum || group || totals));
    }

    void width30Geometry()
    {
        Example example;
        const auto page = Printed(example.Income(), PartOptions(example.Income(), false, true, true, false));
        QCOMPARE(page->ColumnWidth(), 30);
        const TRowList& body = page->Page(1).BodyRows;
        // The group head: the company sum alone, then E1 and E2 under one caption of their group, then
        // the collapsed group.
        QCOMPARE(RowTexts(*body[0]), QStringLiteral("0:l:BS: | 61:l:BS:m280 | 91:l:BS:C1 | 100:l:BS: | 151:l:BS:C8"));
        QCOMPARE(FrameCells(*body[0]), QStringLiteral("60:rb:0 90:ltrb:0 150:ltrb:0 180:ltrb:0 0:l:0"));
        QCOMPARE(RowTexts(*body[1]), QStringLiteral("0:l:BS: | 61:l:BS:Sum | 91:l:BS:E1 | 121:l:BS:E2 | 151:l:BS:C8"));
        QCOMPARE(FrameCells(*body[1]), QStringLiteral("60:lrb:15 90:lrb:15 120:lrb:15 150:lrb:15 180:lrb:15 0:l:0"));
        // Captions from 0 to 60, values right-aligned at 89 + k x 30, rows ruled without shade. E2
        // (at 149) and the collapsed group (at 179) hold no sales: blank, as the worksheet shows
        // them. (Sum: -5 000 - 700 - 1 234 567,89 = -1 240 267,89.)
        const TRowObj* sales = BodyRow(*page, 1, QStringLiteral("Salgsinntekt"));
        QVERIFY(sales);
        QCOMPARE(RowTexts(*sales), QStringLiteral("1:l:NS:Salgsinntekt | 89:r:NS:-1 240 268 | 119:r:NS:-100"));
        QCOMPARE(FrameCells(*sales), QStringLiteral("60:lrb:0 90:lrb:0 120:lrb:0 150:lrb:0 180:lrb:0 0:l:0"));
        // A sum row of the layout: bold caption, shaded values.
        const TRowObj* sum = BodyRow(*page, 1, QStringLiteral("Driftsresultat"));
        QVERIFY(sum);
        QCOMPARE(dynamic_cast<const TPrnTextObj*>(sum->Items().Item(0))->FontAlias, QStringLiteral("BS"));
        QCOMPARE(FrameCells(*sum), QStringLiteral("60:lrb:0 90:lrb:15 120:lrb:15 150:lrb:15 180:lrb:15 0:l:0"));
    }

    void sevenColumnsGiveSixAndOne()
    {
        Example example;
        const auto page = Printed(example.Income(), PartOptions(example.Income(), true, true, true, false));
        QCOMPARE(page->Columns().size(), std::size_t(7));
        QCOMPARE(Breaks(*page), QStringLiteral("0-5 6-6"));
        // Page 2 starts again with the head lines and holds the last column at the first position.
        const TRowObj* sales = BodyRow(*page, 2, QStringLiteral("Salgsinntekt"));
        QVERIFY(sales);
        // C8 holds no sales: its cell is blank; its caption starts at 91 + (0 - 1) x 30.
        QCOMPARE(RowTexts(*sales), QStringLiteral("1:l:NS:Salgsinntekt"));
        QCOMPARE(RowTexts(*page->Page(2).BodyRows[1]), QStringLiteral("0:l:BS: | 61:l:BS:C8"));
        QCOMPARE(RowStrings(*page->Page(2).HeaderRows[0]), QStringList{QStringLiteral("Konsernresultat")});
    }

    void fittedWidth_data()
    {
        QTest::addColumn<double>("bigSale");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("breaks");
        QTest::newRow("largest 999 gives 10 mm, 20 a page") << -999.0 << 10 << "0-2";
        QTest::newRow("huge amounts stay at 30 mm") << -4.0e14 << 30 << "0-2";
    }
    void fittedWidth()
    {
        QFETCH(double, bigSale);
        QFETCH(int, width);
        Example example(bigSale);
        // Only the company columns, whose largest amount is the subsidiary's sale or 5 000 kronor.
        TGridManager& gm = example.Income();
        for (int row = 0; row < gm.RowCount(); ++row) {
            for (int c = 0; c < gm.CompanyColumnCount(); ++c) {
                if (std::fabs(gm.GetValue(0, c, row)) > std::fabs(bigSale))
                    gm.GetCell(0, c, row)->SetValue(0);
            }
        }
        TTablePrintOptions options = PartOptions(gm, true, false, false, false);
        options.OptColWidth = true;
        const auto page = Printed(gm, options);
        QCOMPARE(page->ColumnWidth(), width);
        QTEST(Breaks(*page), "breaks");
        QCOMPARE(TPrintGridManager::kColumnRoom / page->ColumnWidth(), width == 10 ? 20 : 6);
    }

    // The worked example: the largest amount 1 234 567,89 is written "1 234 568,0--", which measures
    // 196 pixels in "NS" (Liberation Sans for Arial, unhinted), so 17 mm and 11 columns a page.
    void workedExampleWidth()
    {
        QCOMPARE(QFontInfo(QFont(QStringLiteral("Arial"))).family(), QStringLiteral("Liberation Sans"));
        Example example;
        TGridManager& gm = example.Income();
        TTablePrintOptions options = PartOptions(gm, true, false, false, false);
        options.OptColWidth = true;
        const auto page = Printed(gm, options);
        TMeasuringCanvas canvas;
        QVERIFY(page->ApplyFont(&canvas, QStringLiteral("NS")));
        QCOMPARE(canvas.TextWidth(QStringLiteral("1\u00a0234\u00a0568,0--")), 196);
        QCOMPARE(page->ColumnWidth(), 17);
        QCOMPARE(TPrintGridManager::kColumnRoom / page->ColumnWidth(), 11);
    }

    void emptyRows_data()
    {
        QTest::addColumn<bool>("emptyRows");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("rows with amounts only")
            << false << QStringList{"Salgsinntekt", "Varekostnad", "Driftsresultat", "Årets resultat"};
        QTest::newRow("every row") << true
                                   << QStringList{"Driftsinntekter", "Salgsinntekt", "Varekostnad", "Andre kostnader",
                                                  "Driftsresultat", "Årets resultat"};
    }
    void emptyRows()
    {
        QFETCH(bool, emptyRows);
        // "Andre kostnader" holds only two eliminations that cancel out: without EmptyRows it counts
        // as empty, since the group part is not looked at.
        Example example;
        TTablePrintOptions options = PartOptions(example.Income(), true, true, true, true);
        options.EmptyRows = emptyRows;
        const auto page = Printed(example.Income(), options);
        QStringList captions;
        for (const auto& row : page->Page(1).BodyRows) {
            const QStringList texts = RowStrings(*row);
            // The head lines start with an empty text; a heading row prints only its caption.
            if (!texts.isEmpty() && !texts[0].isEmpty())
                captions << texts[0];
        }
        QTEST(captions, "captions");
    }

    void yearResultRowBoldAndShaded()
    {
        Example example;
        TGridManager& gm = example.Income();
        const auto page = Printed(gm, PartOptions(gm, false, true, true, true));
        const TRowObj* result = BodyRow(*page, 1, QStringLiteral("Årets resultat"));
        QVERIFY(result);
        QCOMPARE(dynamic_cast<const TPrnTextObj*>(result->Items().Item(0))->FontAlias, QStringLiteral("BS"));
        QCOMPARE(FrameCells(*result),
                 QStringLiteral("60:lrb:0 90:lrb:15 120:lrb:15 150:lrb:15 180:lrb:15 210:lrb:15 240:lrb:15 0:l:0"));
        // The group part shows each column's year result, the total part the table's values there.
        // (E1 sums -35 and E2 -25 on the sum row, the layout's only total row.)
        // C8 (at 179) and Justert (at 209) hold 0 there and stay blank, as the worksheet shows them;
        // Konsern (at 239) prints its figure.
        QVERIFY2(RowTexts(*result).startsWith(QStringLiteral(
                     "1:l:BS:Årets resultat | 89:r:NS:2 000 | 119:r:NS:-35 | 149:r:NS:-25 | 239:r:NS:")),
                 qPrintable(RowTexts(*result)));
        QVERIFY(!TextAt(*result, 239).isEmpty());
    }

    // A cell prints blank where the worksheet shows it blank: a figure that rounds to 0 in the
    // table's scale. The export keeps its 0, and a note on a blank cell still prints its number.
    void blankWhereTheWorksheetIsBlank_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<double>("sale");
        QTest::addColumn<QString>("printed");
        QTest::newRow("kroner: nothing") << int(vsNothing) << 0.0 << QString();
        QTest::newRow("kroner: -0,4 rounds to 0") << int(vsNothing) << -0.4 << QString();
        QTest::newRow("kroner: -0,6 rounds to -1") << int(vsNothing) << -0.6 << QStringLiteral("-1");
        QTest::newRow("thousands: -400 is -0,4") << int(vsThousend) << -400.0 << QString();
        QTest::newRow("thousands: -600 is -0,6") << int(vsThousend) << -600.0 << QStringLiteral("-1");
        QTest::newRow("millions: -40 000 is -0,04") << int(vsMillion) << -40000.0 << QString();
        QTest::newRow("millions: -60 000 is -0,06") << int(vsMillion) << -60000.0 << QStringLiteral("-0,1");
    }
    void blankWhereTheWorksheetIsBlank()
    {
        QFETCH(int, scale);
        QFETCH(double, sale);
        QFETCH(QString, printed);
        Example example(sale);
        TGridManager& gm = example.Income();
        gm.RowManager()->SetValueScale(scale);
        const TTablePrintOptions options = PartOptions(gm, true, false, false, false);
        // DatterB is the third company column: its figures end at 89 + 2 x 30.
        const auto page = Printed(gm, options);
        const TRowObj* sales = BodyRow(*page, 1, QStringLiteral("Salgsinntekt"));
        QVERIFY(sales);
        QCOMPARE(TextAt(*sales, 149), printed);
        QCOMPARE(gm.CellText(gm.GetValue(TGridManager::kPartCompany, 2, kSales)).isEmpty(), printed.isEmpty());

        // The export: every 0 a figure.
        auto exported = MakeReport<TPrintGridManager>(std::make_shared<TDataProvider>(), true, options, gm,
                                                      QStringLiteral("Eksport"));
        exported->Generate();
        const TRowObj* exportedSales = BodyRow(*exported, 1, QStringLiteral("Salgsinntekt"));
        QVERIFY(exportedSales);
        QCOMPARE(TextAt(*exportedSales, 149), printed.isEmpty() ? QStringLiteral("0") : printed);

        // A note on the cell: its number alone where the cell is blank.
        AddNote(gm.GetCell(TGridManager::kPartCompany, 2, kSales), QStringLiteral("Salg"));
        const auto noted = Printed(gm, options);
        QCOMPARE(TextAt(*BodyRow(*noted, 1, QStringLiteral("Salgsinntekt")), 149),
                 printed.isEmpty() ? QStringLiteral("(1)") : QStringLiteral("(1) ") + printed);
        QCOMPARE(noted->Notes().size(), std::size_t(1));
    }

    void fieldNotesNumberedAcrossPages()
    {
        Example example;
        TGridManager& gm = example.Income();
        // One note on page 1 (DatterA's sales), one on page 2 (the group total of the costs), and an
        // empty one that does not count.
        AddNote(gm.GetCell(0, 1, kSales), QStringLiteral("Salg til utlandet"));
        AddNote(gm.GetCell(3, 1, kCosts), QStringLiteral("Varelager"));
        gm.GetCell(0, 0, kCosts)->FieldNote().SetCaption(QStringLiteral("only a caption"));
        const auto page = Printed(gm, PartOptions(gm, true, true, true, true));
        QCOMPARE(page->PageBreaks().size(), std::size_t(2));
        // Page 1 holds Mor, DatterA, DatterB, Sum, E1 and E2, page 2 C8, Justert and Konsern; the
        // figures end at 89 + k x 30 for position k.
        QCOMPARE(TextAt(*BodyRow(*page, 1, QStringLiteral("Salgsinntekt")), 119), QStringLiteral("(1) -700"));
        QCOMPARE(TextAt(*BodyRow(*page, 1, QStringLiteral("Varekostnad")), 89), QStringLiteral("3 000"));
        // Konsern: 3 000 + 300 + 40.
        QCOMPARE(TextAt(*BodyRow(*page, 2, QStringLiteral("Varekostnad")), 149), QStringLiteral("(2) 3\u00a0340"));
        QCOMPARE(page->Notes().size(), std::size_t(2));
        // The listing on a page of its own, in number order.
        QCOMPARE(int(page->Pages().size()), 3);
        const TRowList& listing = page->Page(3).BodyRows;
        QCOMPARE(RowStrings(*listing[0]), QStringList{QStringLiteral("m10552")});
        QCOMPARE(RowStrings(*listing[1]), QStringList{QStringLiteral("1: Salg til utlandet")});
        QStringList all;
        for (const auto& row : listing)
            all << RowStrings(*row);
        QVERIFY(all.indexOf(QStringLiteral("2: Varelager")) > all.indexOf(QStringLiteral("1: Salg til utlandet")));
        QVERIFY(all.contains(QStringLiteral("1\u00a0250,50")));

        TTablePrintOptions without = PartOptions(gm, true, true, true, true);
        without.FieldNotes = false;
        const auto plain = Printed(gm, without);
        QCOMPARE(int(plain->Pages().size()), 2);
        QCOMPARE(TextAt(*BodyRow(*plain, 1, QStringLiteral("Salgsinntekt")), 119), QStringLiteral("-700"));
    }
};

VN_TEST_CLASS(TstPrintGridManager);
#include "tst_PrintGridManager.moc"
