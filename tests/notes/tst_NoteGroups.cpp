/*
 * Checks what single note groups do with their own structure and values: changing columns,
 * cloning, moving to a new period, finding a heading group and adding up a note total. The table
 * tests build a small TListGroup, apply one operation and compare the whole table as one string
 * from DescribeGroupTable. Their expected strings begin with the row count, so lost or added rows
 * show at once. The last two tests put groups in a note, since they depend on its other groups.
 */
#include "NoteTestSupport.h"
#include "common/TestSupport.h"

#include <QTest>

using namespace notestest;

namespace {

// "rows" then each row's cell texts ("a|1|X"), then the text of "Sum0" when it exists.
QString DescribeGroupTable(const TListGroup& table)
{
    QStringList parts{QString::number(table.RowCount())};
    for (int r = 0; r < table.RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.ColumnCount(); ++c)
            cells.append(table.Grid()->GetCell(c, r)->GetValueText());
        // A table with the rows a, 1 and b, 2 gives "2;a|1;b|2".
        parts.append(cells.join(u'|'));
    }
    // A sum node with no text still gives "Sum0=", so an empty sum text can be told from a missing
    // one.
    if (const TStrMd* sum = table.SumNode<TStrMd>(0, nskSum))
        parts.append(QStringLiteral("Sum0=") + sum->GetValue());
    return parts.join(u';');
}

// Edits of the table's columns, in the order they are applied.
enum GroupColumnChange { ChangeTextToAmount, AddCheckColumn, DropTextSum, DropAndRestoreTextSum };

} // namespace

class TstNoteGroups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterNoteClasses(); }

    // A table of a text column with a sum text and an amount column, two rows, restructured.
    void setColumns_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("expected");
        // The rebuilt grid has a single row with default values, so both old rows are lost, along
        // with the sum text.
        QTest::newRow("another type rebuilds the grid") << int(ChangeTextToAmount) << "1;0|0";
        // The new check cell is empty, which gives the bar at the end of each row.
        QTest::newRow("a new column keeps the rows") << int(AddCheckColumn) << "2;a|1|;b|2|;Sum0=Summa";
        QTest::newRow("no sum, no sum text") << int(DropTextSum) << "2;a|1;b|2";
        // Bringing the sum back creates a new, empty node. The text "Summa" does not return.
        QTest::newRow("a sum text dropped is lost") << int(DropAndRestoreTextSum) << "2;a|1;b|2;Sum0=";
    }
    void setColumns()
    {
        QFETCH(int, change);
        TColumns columns{MakeColumn(nftText, {coHasSum}), MakeColumn(nftAmount, {coHasSum})};
        std::unique_ptr<TListGroup> table = TListGroup::Create(columns, 0, 1);
        SetRow(*table, 0, {QStringLiteral("a"), 1.0});
        SetRow(*table, 1, {QStringLiteral("b"), 2.0});
        table->SumNode<TStrMd>(0, nskSum)->SetValue(QStringLiteral("Summa"));
        // The original columns are left as they were, because one case sets them again after the
        // change.
        TColumns changed = columns;
        switch (GroupColumnChange(change)) {
        case ChangeTextToAmount:
            // The new column has no HasSum option, so the sum text is dropped together with the
            // column type.
            changed[0] = MakeColumn(nftAmount);
            break;
        case AddCheckColumn:
            changed.push_back(MakeColumn(nftCheck));
            break;
        case DropTextSum:
        case DropAndRestoreTextSum:
            changed[0].Set(coHasSum, false);
            break;
        }
        table->SetColumns(changed, 0);
        if (GroupColumnChange(change) == DropAndRestoreTextSum)
            table->SetColumns(columns, 0);
        QFETCH(QString, expected);
        QCOMPARE(DescribeGroupTable(*table), expected);
        // The kind text has one bracket pair for the row rule, one for the column count and two
        // for each column. Two columns give 6 and three give 8.
        QCOMPARE(table->KindText().count(u'('), 2 + 2 * table->ColumnCount());
    }

    // A clone without values keeps the Clone columns, and a fixed-row table only its fixed rows.
    void clone_data()
    {
        QTest::addColumn<bool>("copyValues");
        QTest::addColumn<QString>("expected");
        QTest::newRow("with values") << true << "3;a|1;b|2;extra|3";
        // Without values the extra row is left out, the amounts become 0 and the texts a and b
        // stay because their column is flagged Clone.
        QTest::newRow("without values") << false << "2;a|0;b|0";
    }
    void clone()
    {
        QFETCH(bool, copyValues);
        std::unique_ptr<TListGroup> table = TListGroup::Create(
            {MakeColumn(nftText, {coClone}), MakeColumn(nftAmount)}, ListOptions({loFixedRowCount}), 2);
        table->SetHasCaption(true);
        table->SetCaption(QStringLiteral("Rubrik"));
        SetRow(*table, 0, {QStringLiteral("a"), 1.0});
        SetRow(*table, 1, {QStringLiteral("b"), 2.0});
        // The row is added as an extra row before SetRow fills it, as SetRow would otherwise
        // append an ordinary row to the grid.
        table->AddExtraRow();
        SetRow(*table, 2, {QStringLiteral("extra"), 3.0});
        std::unique_ptr<TBaseGroup> copy = table->Clone(copyValues);
        auto* cloned = dynamic_cast<TListGroup*>(copy.get());
        // The copy must be a plain table and not the derived sum table.
        QVERIFY(cloned && !dynamic_cast<TSumListGroup*>(cloned));
        QFETCH(QString, expected);
        QCOMPARE(DescribeGroupTable(*cloned), expected);
        QCOMPARE(cloned->GetCaption(), QStringLiteral("Rubrik"));
        // Holds for both data rows, although one copy has two rows and the table three, so the
        // kind does not follow the extra row.
        QCOMPARE(cloned->KindText(), table->KindText());
        // A copy gets a name of its own, also when its values are the same.
        QVERIFY(cloned->Name() != table->Name());
    }

    // Closing values move into the opening column; without an opening column nothing moves.
    void startNewPeriod_data()
    {
        QTest::addColumn<bool>("withOpening");
        QTest::addColumn<QString>("expected");
        // The closing 100 replaces the opening 5 and the closing column is set to 0. The texts on
        // both sides stay.
        QTest::newRow("closing into opening") << true << "1;Utg|100|0|x";
        QTest::newRow("no opening column") << false << "1;Utg|5|100|x";
    }
    void startNewPeriod()
    {
        QFETCH(bool, withOpening);
        // The second column is the opening column in one case and an ordinary NoteSum column in
        // the other. The rest of the table is the same.
        std::unique_ptr<TListGroup> table = TListGroup::Create(
            {MakeColumn(nftText), MakeColumn(nftAmount, {withOpening ? coIB : coNoteSum}), MakeColumn(nftAmount, {coUB}),
             MakeColumn(nftText)},
            0, 1);
        SetRow(*table, 0, {QStringLiteral("Utg"), 5.0, 100.0, QStringLiteral("x")});
        table->StartNewPeriod();
        QFETCH(QString, expected);
        QCOMPARE(DescribeGroupTable(*table), expected);
    }

    // The header group of a table is the nearest one before it, unless a text stands between or
    // it has printed its headings already.
    void findHeaderGroup()
    {
        std::unique_ptr<TNote> note = TNote::Create(NewNoteId(), QStringLiteral("Not"), QString());
        // The note owns the groups. The pointers are borrowed and are valid as long as the note
        // lives.
        auto* header = static_cast<TListHeaderGroup*>(note->AddChild(TListHeaderGroup::Create({MakeColumn(nftText)}, 0)));
        auto* first = static_cast<TListGroup*>(note->AddChild(TListGroup::Create({MakeColumn(nftText)}, 0, 1)));
        note->AddChild(TTextGroup::Create());
        auto* second = static_cast<TListGroup*>(note->AddChild(TListGroup::Create({MakeColumn(nftText)}, 0, 1)));
        QCOMPARE(first->FindHeaderGroup(), header);
        // The header group also stands before this table, but the text group between them ends the
        // search.
        QCOMPARE(second->FindHeaderGroup(), nullptr);
        // The printed mark is state on the header group itself, so the same call that found it
        // above now gives null.
        header->SetPrinted(true);
        QCOMPARE(first->FindHeaderGroup(), nullptr);
    }

    // Only a NoteSum column with a sum node adds to the note total.
    void noteTotal()
    {
        std::unique_ptr<TNote> note = TNote::Create(NewNoteId(), QStringLiteral("Not"), QString());
        auto* without = static_cast<TListGroup*>(
            note->AddChild(TListGroup::Create({MakeColumn(nftText), MakeColumn(nftAmount, {coNoteSum})}, 0, 1)));
        SetRow(*without, 0, {QStringLiteral("a"), 7.0});
        // Starts at 1 to show that GetTotal writes 0 even when it returns false.
        double total = 1;
        QVERIFY(!note->GetTotal(total));
        QCOMPARE(total, 0.0);
        auto* with = static_cast<TListGroup*>(
            note->AddChild(TListGroup::Create({MakeColumn(nftAmount, {coNoteSum, coHasSum})}, 0, 1)));
        with->SumNode<TFloatMd>(0, nskSum)->SetValue(12);
        QVERIFY(note->GetTotal(total));
        // The total is 12 and not 19: the 7 in the first table is left out because its column has
        // no sum node. The value comes from the sum node, which is set by hand here.
        QCOMPARE(total, 12.0);
    }
};

VN_TEST_CLASS(TstNoteGroups);
#include "tst_NoteGroups.moc"
