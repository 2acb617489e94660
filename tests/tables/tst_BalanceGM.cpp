#include "common/TestSupport.h"
#include "TablesTestSupport.h"

#include "System/Base/DateRules.h"
#include "group/Broadcast.h"

#include <QTest>

using namespace tabletest;

namespace {

// A balance sheet without companies: a heading, four text rows and their sum row, and an
// elimination column that carries the amounts.
struct Sheet
{
    explicit Sheet(const std::vector<double>& amounts, bool withPreviousYear = true)
    {
        const std::vector<RowShape> rows = {{QStringLiteral("Eiendeler"), {}, 1},
                                           {QStringLiteral("Kundefordringer")},
                                           {QStringLiteral("Bank")},
                                           {QStringLiteral("Lager")},
                                           {QStringLiteral("Kontanter")},
                                           {QStringLiteral("Sum eiendeler"), {}, 3}};
        Group::AddRows(group.Balance, rows);
        Group::AddRows(group.Income, rows);
        TableShape shape = StandardTable(int(rows.size()));
        shape.Groups[1].Inner.push_back(ColumnShape{kElimId, QStringLiteral("Elim"), 1});
        shape.GroupTotalPeriod = QStringLiteral("01012021-31122021");
        if (withPreviousYear)
            shape.Periods.push_back(
                ColumnShape({}, QStringLiteral("Forrige år")).WithPeriod(QStringLiteral("01012020-31122020")));
        group.Open(shape);
        for (size_t i = 0; i < amounts.size(); ++i)
            Balance().SetGroupValue(Elim(), int(i) + 1, amounts[i]);
    }
    TGridManager& Balance() { return group.BalanceGM(); }
    int Elim()
    {
        for (int i = 0; i < Balance().GroupColumnCount(); ++i) {
            if (Balance().GetColumn(2, i)->Id() == kElimId)
                return i;
        }
        return -1;
    }
    Group group;
};

} // namespace

class TstBalanceGM : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { GetDateRules().Load(1044, vntest::BuildProgramDir()); }

    // A new year: the previous year's group totals, adjustments included, as the year holds them
    // become the column at position 2 captioned by the old year; "Forrige år" becomes "Eldre
    // verdier"; the group columns are emptied unless kept. The rebuilt sum is the year's: 400,5 +
    // 401,5 + 0,5 + 0,5 = 803, as the year showed it (rows rounded one by one, 400 + 402 + 0 + 0,
    // would have made it 802). Headings are locked in the new column too.
    void newPeriod_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("group columns emptied") << false;
        QTest::newRow("group columns kept") << true;
    }
    void newPeriod()
    {
        QFETCH(bool, keep);
        Sheet sheet({400.5, 401.5, 0.5, 0.5});
        TGridManager& gm = sheet.Balance();
        QCOMPARE(gm.GetGroupTotal(5), 803.0);
        grouptest::EventLog events(sheet.group.Root.Hub);
        TbcNewPeriodRec rec;
        rec.Kind = 1;
        rec.KeepAdjustments = keep ? 1 : 0;
        rec.OldYearStart = QStringLiteral("01012021");
        rec.OldYearEnd = QStringLiteral("31122021");
        rec.NewYearStart = QStringLiteral("01012022");
        rec.NewYearEnd = QStringLiteral("31122022");
        rec.Reference = QStringLiteral("01012021-31122021");
        TBroadcast::Send(&sheet.group.Root, kbcNewPeriod, &rec);

        QCOMPARE(gm.TotalColumnCount(), 4);
        const TVnColumn* previous = gm.GetColumn(3, 2);
        QCOMPARE(previous->Caption(), QStringLiteral("0121-1221"));
        QCOMPARE(previous->GetPeriod(), QStringLiteral("01012021-31122021"));
        QCOMPARE(gm.GetReferenceValue(1), 400.5);
        QCOMPARE(gm.GetReferenceValue(2), 401.5);
        QCOMPARE(gm.GetReferenceValue(3), 0.5);
        QCOMPARE(gm.GetReferenceValue(5), 803.0);
        QVERIFY(gm.GetCell(3, 2, 0)->Locked());
        QCOMPARE(gm.GetColumn(3, 3)->Caption(), QStringLiteral("Eldre verdier"));
        QCOMPARE(gm.GetColumn(3, 1)->GetPeriod(), QStringLiteral("01012022-31122022"));
        QCOMPARE(gm.GetGroupTotal(1), keep ? 400.5 : 0.0);
        // Both worksheets are told, once the roll-over is complete.
        const auto sent = [&events](int event) {
            return std::find(events.Events.begin(), events.Events.end(), event) != events.Events.end();
        };
        QVERIFY(sent(kbcBalanceTableChanged) && sent(kbcIncomeTableChanged));
    }

    // Only a last column captioned "Forrige år" is renamed.
    void newPeriodKeepsOtherCaptions()
    {
        Sheet sheet({1}, false);
        TbcNewPeriodRec rec;
        rec.OldYearStart = QStringLiteral("01012020");
        rec.OldYearEnd = QStringLiteral("31122020");
        rec.KeepAdjustments = 1;
        sheet.Balance().NewPeriod(rec);
        QCOMPARE(sheet.Balance().GetColumn(3, 2)->Caption(), QStringLiteral("0120-1220"));
        sheet.Balance().GetColumn(3, 2)->SetCaption(QStringLiteral("Forrige år"));
        rec.OldYearStart = QStringLiteral("01012021");
        rec.OldYearEnd = QStringLiteral("31122021");
        sheet.Balance().NewPeriod(rec);
        QCOMPARE(sheet.Balance().GetColumn(3, 3)->Caption(), QStringLiteral("Eldre verdier"));
        sheet.Balance().NewPeriod(rec);
        QCOMPARE(sheet.Balance().GetColumn(3, 4)->Caption(), QStringLiteral("Eldre verdier"));
        QCOMPARE(sheet.Balance().GetColumn(3, 3)->Caption(), QStringLiteral("0121-1221"));
    }

    // Intra-group differences go to one generated kind-0 column, made once and then reused.
    void balanceDifference()
    {
        Sheet sheet({});
        TGridManager& gm = sheet.Balance();
        auto own = std::make_unique<TVnColumn>(gm.RowCount());
        own->SetId(QStringLiteral("7"));
        own->SetCaption(QStringLiteral("Egen"));
        gm.AddGroupColumn(std::move(own));
        gm.SetBalanceDifference(1, 25);
        gm.SetBalanceDifference(2, -5);
        const TVnGroupColumn* kind0 = gm.GetGroupColumn(0);
        QCOMPARE(kind0->ColumnCount(), 2);
        QCOMPARE(InnerCaptions(gm, 0), QStringLiteral("m217 Egen"));
        QCOMPARE(kind0->GetColumn(0)->Id().size(), 38);
        QCOMPARE(kind0->GetColumn(0)->GetCell(1)->GetValue(), 25.0);
        QCOMPARE(kind0->GetColumn(0)->GetCell(2)->GetValue(), -5.0);
        QCOMPARE(gm.GetGroupTotal(5), 20.0);
    }

    // The year-end program's lines: balance rows whose total rounds to a non-zero amount, with
    // the program language's decimal comma; headings and sums are left out.
    void nonZeroRows()
    {
        Sheet sheet({1234.567, 0.004, -0.5});
        QStringList lines;
        sheet.Balance().WriteNonZeroRows(lines);
        QCOMPARE(lines, (QStringList{QStringLiteral("BR Kundefordringer\t1234,57"), QStringLiteral("BR Lager\t-0,5")}));
    }

    // Control row 0 is the column total over the total rows (the sum row here); the group part is
    // addressed by visible position.
    void columnCheck()
    {
        Sheet sheet({10, 20});
        TGridManager& gm = sheet.Balance();
        QCOMPARE(gm.GetColumnCheck(2, sheet.Elim()), 30.0);
        QCOMPARE(gm.GetColumnCheck(3, 1), 30.0);
        QCOMPARE(gm.GetColumnCheck(0, 5), 0.0);
    }

    // Control row 1: the income statement's result row against the balance sheet's, or in a K3
    // group against the companies' K3 year results.
    void crossCheck_data()
    {
        QTest::addColumn<bool>("k3");
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("column"); // -1: the elimination column
        QTest::addColumn<double>("expected");
        QTest::newRow("parent") << false << 0 << 0 << 0.0;
        QTest::newRow("subsidiary") << false << 0 << 1 << -10.0;
        QTest::newRow("company sum") << false << 1 << 0 << -10.0;
        QTest::newRow("group column") << false << 2 << -1 << 0.0;
        QTest::newRow("group-part total") << false << 3 << 0 << 10.0;
        QTest::newRow("group total") << false << 3 << 1 << 0.0;
        QTest::newRow("K3 last company") << true << 0 << 1 << -3.0;
        QTest::newRow("K3 company sum") << true << 1 << 0 << 53.0;
        QTest::newRow("K3 column named after a company") << true << 2 << -1 << 38.0;
        QTest::newRow("K3 group total") << true << 3 << 1 << 58.0;
    }
    void crossCheck()
    {
        QFETCH(bool, k3);
        QFETCH(int, part);
        QFETCH(int, column);
        Group g;
        g.AddCompany(QStringLiteral("P"), QStringLiteral("MOR"),
                     {{1930, 500}, {2050, -100}, {3010, -1000}, {8800, 100}, {2099, -77}});
        g.AddCompany(QStringLiteral("D"), QStringLiteral("DATTER"), {{2050, -40}, {8800, 30}, {2099, -33}});
        g.Root.K3Group = k3;
        Group::AddRows(g.Balance, {{QStringLiteral("Bank"), QStringLiteral("1900-1999")},
                                   {QStringLiteral("Årets resultat"), QStringLiteral("2050-2059")}});
        Group::AddRows(g.Income, {{QStringLiteral("Salg"), QStringLiteral("3000-3999")},
                                  {QStringLiteral("Årets resultat"), QStringLiteral("8800-8899")}});
        g.Balance.SetAretsResultatRow(g.Balance.TableRowAt(1));
        g.Income.SetAretsResultatRow(g.Income.TableRowAt(1));
        TableShape shape = StandardTable(2);
        shape.Groups[1].Inner.push_back(ColumnShape{kElimId, QStringLiteral("Company D"), 1, {0, 5}});
        g.Open(shape);
        const int elim = 0;
        QCOMPARE(g.BalanceGM().GetColumn(2, elim)->Id(), kElimId);
        QTEST(g.BalanceGM().GetCrossCheck(part, column < 0 ? elim : column), "expected");

        // Without the income statement's year-result row there is nothing to check.
        g.Income.SetAretsResultatRow(nullptr);
        QCOMPARE(g.BalanceGM().GetCrossCheck(part, column < 0 ? elim : column), 0.0);
    }
};

VN_TEST_CLASS(TstBalanceGM);
#include "tst_BalanceGM.moc"
