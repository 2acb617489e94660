#include "common/TestSupport.h"
#include "TablesTestSupport.h"

#include "tables/TableFieldNote.h"
#include "tables/VnGrid.h"
#include "System/Base/DateRules.h"

#include <QTest>

namespace {

// Values of a column's cells, joined by blanks.
QString Values(const TVnColumn& column)
{
    QStringList values;
    for (int r = 0; r < column.CellCount(); ++r)
        values << QString::number(column.GetCell(r)->GetValue());
    return values.join(u' ');
}

// A group grid with group columns of kinds 1 and 2, kind 1 holding two columns.
struct SmallGroup
{
    SmallGroup()
    {
        for (int kind : {1, 2}) {
            auto group = std::make_unique<TVnGroupColumn>(3);
            group->SetKind(kind);
            grid.AppendGroupColumn(std::move(group));
        }
        for (const char* caption : {"a", "b"}) {
            auto column = std::make_unique<TVnColumn>(3);
            column->SetKind(1);
            column->SetCaption(QString::fromLatin1(caption));
            grid.AddToGroup(std::move(column), 99);
        }
        total.AddToSum(&sum);
        grid.GetGroupColumn(0)->AddToSum(&sum);
        grid.ExpandGroup(1);
    }
    TVnGroupGrid grid{3};
    TVnSumColumn sum{3};
    TVnColumn total{3};
};

} // namespace

class TstVnColumns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { GetDateRules().Load(1044, vntest::BuildProgramDir()); }

    // A value typed into an inner column reaches its group column and every sum above it at
    // once; a column that feeds no sum changes nothing else.
    void valueTravelsThroughSums()
    {
        SmallGroup g;
        TVnGroupColumn* kind1 = g.grid.GetGroupColumn(0);
        kind1->GetColumn(0)->GetCell(1)->SetValue(40);
        kind1->GetColumn(1)->GetCell(1)->SetValue(2);
        QCOMPARE(Values(*kind1), QStringLiteral("0 42 0"));
        QCOMPARE(Values(g.sum), QStringLiteral("0 42 0"));
        g.total.GetCell(2)->SetValue(5);
        QCOMPARE(Values(g.sum), QStringLiteral("0 42 5"));
        QCOMPARE(Values(*kind1), QStringLiteral("0 42 0"));
        // The adjustment of a sum cell is added on top when its value is read.
        g.sum.GetCell(1)->SetAdjustment(0.5);
        QCOMPARE(g.sum.GetCell(1)->GetValue(), 42.5);
    }

    // Cell sums inside a column: the sum row follows its sources, keeps its value once it leaves
    // them, and keeps summing the same cells while rows are inserted, moved and deleted.
    void cellSumsFollowTheirRows()
    {
        TVnColumn column(6);
        column.GetCell(1)->SetValue(10);
        column.GetCell(2)->SetValue(5);
        column.GetCell(5)->SetSources({1, 2});
        QVERIFY(column.GetCell(5)->IsSum());
        QCOMPARE(column.GetCell(5)->GetValue(), 15.0);
        column.GetCell(1)->SetValue(20);
        QCOMPARE(column.GetCell(5)->GetValue(), 25.0);

        column.InsertCell(0);  // sources now at 2 and 3, the sum at 6
        column.MoveCell(3, 0); // the source of 5 moves to the top
        column.GetCell(0)->SetValue(7);
        QCOMPARE(column.GetCell(6)->GetValue(), 27.0);
        column.DeleteCell(3); // the other source (20) goes; the sum is now at 5
        QCOMPARE(column.GetCell(5)->GetValue(), 27.0);
        column.GetCell(0)->SetValue(8);
        QCOMPARE(column.GetCell(5)->GetValue(), 8.0);

        column.GetCell(5)->ClearSources();
        QVERIFY(!column.GetCell(5)->IsSum());
        column.GetCell(0)->SetValue(100);
        QCOMPARE(column.GetCell(5)->GetValue(), 8.0);
    }

    // Columns whose rows sum alike share one sum structure: each sums its own values, and a row
    // inserted into one of them moves its sums only; a column with sums of its own keeps them.
    void sharedSumsStayPerColumn()
    {
        TVnColumn a(4);
        TVnColumn b(4);
        a.AddSharedSources(3, {0, 1});
        QVERIFY(b.ShareSums(a));
        a.GetCell(0)->SetValue(1);
        b.GetCell(0)->SetValue(10);
        b.GetCell(1)->SetValue(20);
        QVERIFY(a.GetCell(3)->IsSum() && b.GetCell(3)->IsSum());
        QCOMPARE(a.GetCell(3)->GetValue(), 1.0);
        QCOMPARE(b.GetCell(3)->GetValue(), 30.0);

        a.InsertCell(0); // a's sum now at 4 over 1 and 2; b's stays at 3 over 0 and 1
        a.GetCell(2)->SetValue(2);
        b.GetCell(1)->SetValue(5);
        QCOMPARE(a.GetCell(4)->GetValue(), 3.0);
        QVERIFY(!a.GetCell(3)->IsSum());
        QCOMPARE(b.GetCell(3)->GetValue(), 15.0);
        QVERIFY(!b.ShareSums(a));

        TVnColumn c(4);
        c.GetCell(2)->SetSources({0});
        QVERIFY(!c.ShareSums(b));
        c.GetCell(0)->SetValue(4);
        QCOMPARE(c.GetCell(2)->GetValue(), 4.0);
        QCOMPARE(b.GetCell(2)->GetValue(), 0.0);
    }

    // A column's total is the sum over the rows the layout names, recomputed on every change.
    void totalOverTotalRows()
    {
        TVnColumn column(4);
        column.SetTotalRows({1, 3});
        column.GetCell(0)->SetValue(100);
        column.GetCell(1)->SetValue(2);
        column.GetCell(3)->SetValue(3);
        QCOMPARE(column.Total(), 5.0);
        column.ClearTotalRows();
        QCOMPARE(column.Total(), 0.0);
    }

    // Deleting an inner column takes its amounts out of the group column and off the screen.
    void deleteDropsAmounts()
    {
        SmallGroup g;
        TVnGroupColumn* kind1 = g.grid.GetGroupColumn(0);
        kind1->GetColumn(0)->GetCell(0)->SetValue(7);
        kind1->GetColumn(1)->GetCell(0)->SetValue(3);
        kind1->GetColumn(0)->Delete();
        QCOMPARE(kind1->ColumnCount(), 1);
        QCOMPARE(Values(*kind1), QStringLiteral("3 0 0"));
        QCOMPARE(Values(g.sum), QStringLiteral("3 0 0"));
        QCOMPARE(g.grid.GetVisibleColumn(0)->Caption(), QStringLiteral("b"));
    }

    // A shown group column is the group collapsed into its sum: its inner columns leave the
    // visible list, and expanding brings them back.
    void collapseAndExpand()
    {
        SmallGroup g;
        const auto visible = [&g] {
            QStringList captions;
            for (int i = 0; i < g.grid.VisibleColumnCount(); ++i) {
                const TVnColumn* c = g.grid.GetVisibleColumn(i);
                captions << (c->Caption().isEmpty() ? QStringLiteral("G%1").arg(c->Kind()) : c->Caption());
            }
            return captions.join(u' ');
        };
        // A new group column starts collapsed.
        g.grid.ExpandGroup(2);
        QCOMPARE(visible(), QStringLiteral("a b"));
        QCOMPARE(g.grid.ShownGroupColumnCount(), 1);
        g.grid.CollapseGroup(1);
        QCOMPARE(visible(), QStringLiteral("G1"));
        QVERIFY(g.grid.GetGroupColumn(0)->IsShown());
        QVERIFY(!g.grid.GetGroupColumn(1)->IsShown());
        // A column joining a collapsed group stays hidden with the others.
        auto column = std::make_unique<TVnColumn>(3);
        column->SetKind(1);
        column->SetCaption(QStringLiteral("c"));
        g.grid.AddToGroup(std::move(column), 0);
        QCOMPARE(visible(), QStringLiteral("G1"));
        g.grid.ExpandGroup(1);
        QCOMPARE(visible(), QStringLiteral("c a b"));
    }

    void periodAndTexts()
    {
        TVnColumn column(1);
        QCOMPARE(column.GetPeriod(), QString());
        column.SetPeriod(QStringLiteral("01012021-31122021"));
        QCOMPARE(column.GetPeriod(), QStringLiteral("01012021-31122021"));
        TVnColumn other(1);
        other.AssignTexts(column);
        column.SetCaption(QStringLiteral("Elim"));
        other.SetCaption(QStringLiteral("elim"));
        QVERIFY(!column.SameTexts(other));
        other.SetCaption(QStringLiteral("Elim"));
        QVERIFY(column.SameTexts(other));
    }

    // A cell's note stays with the cell when rows move under it.
    void noteStaysWithItsCell()
    {
        TVnColumn column(3);
        column.GetCell(1)->SetValue(9);
        column.GetCell(1)->FieldNote().SetTitle(QStringLiteral("Why"));
        column.InsertCell(0);
        column.InsertCell(0);
        TVnCell* cell = column.GetCell(3);
        QVERIFY(cell->HasFieldNote());
        QCOMPARE(cell->FieldNote().Title(), QStringLiteral("Why"));
        QCOMPARE(cell->FieldNote().Cell(), cell);
        QCOMPARE(cell->GetValue(), 9.0);
        QVERIFY(!column.GetCell(0)->HasFieldNote());
    }
};

VN_TEST_CLASS(TstVnColumns);
#include "tst_VnColumns.moc"
