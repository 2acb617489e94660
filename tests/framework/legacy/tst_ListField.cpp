/*
 * Checks list fields, which are columns over one TListFieldCollection that holds both the rows and
 * the current row they share. Each test builds a TwoColumns, changes rows through one of the
 * columns and reads the result back through the columns or the collection. The later tests replace
 * the stored rows with callbacks, write the rows to a legacy stream and fill in sample values.
 * Rows count from 0 in calls on the fields, but from 1 in the callbacks and in the written ids.
 */
#include "common/TestSupport.h"
#include "framework/TvBasic.h"
#include "framework/legacy/ListField.h"
#include "framework/legacy/LegacyStream.h"
#include "framework/legacy/ProtoDocument.h"
#include "platform/FormatSettings.h"
#include "platform/Text8.h"

#include <QBuffer>
#include <QTest>

namespace {

// A list of two columns: a text (field 3) and a number (field 4), up to `limit` rows.
struct TwoColumns
{
    // Field 3 reads cell 0 of a line and field 4 cell 1, in the order of the ids given to the
    // collection.
    explicit TwoColumns(int limit = 0)
        : collection({3, 4}, limit), text(3, 0, &collection), number(4, 1, &collection)
    {
        // Gives the list its one empty row, which the row counts in the tests start from.
        collection.ClearLines();
    }
    // Must stay declared before the two fields, because members are built in this order and both
    // fields take its address.
    TListFieldCollection collection;
    TTextListfield text;
    TRealListfield number;
};

} // namespace

class TstListField : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function, so each one starts with the same locale id.
    void init() { vn::FormatSettings::SetCurrentLcid(1044); }

    void rowRules()
    {
        TwoColumns list;
        QCOMPARE(list.text.RowCount(), 1);
        // No new row while the last one is empty, nor an insert at an empty current row.
        QCOMPARE(list.text.AddRow(), 0);
        // Row changes answer 1 when done and 0 when refused.
        QCOMPARE(list.text.InsertRow(), 0);
        list.text.SetValue(QStringLiteral("Aksjer"));
        QCOMPARE(list.number.AddRow(), 1);
        QCOMPARE(list.text.CurrentRow(), 1); // the columns share the current row
        QCOMPARE(list.number.RowCount(), 2);
        // The number column keeps whole numbers here: 12.7 is rounded to 13, not cut to 12.
        list.number.SetValue(12.7);
        QCOMPARE(list.number.Value(), 13.0);
        list.text.SetCurrentRow(0);
        QCOMPARE(list.text.Value(), QStringLiteral("Aksjer"));
        QCOMPARE(list.number.Value(), 0.0);
        // Inserting at a filled row puts an empty one before it.
        QCOMPARE(list.text.InsertRow(), 1);
        // The rows are now an empty one, the one with the text and the one with 13. The current
        // row stays 0, which is the new empty row.
        QCOMPARE(list.text.RowCount(), 3);
        QCOMPARE(list.text.Value(), QString());
        list.text.SetCurrentRow(1);
        QCOMPARE(list.text.Value(), QStringLiteral("Aksjer"));
        // Deleting the last row keeps the current row inside the list.
        list.text.SetCurrentRow(2);
        // Setting values, adding and inserting have not marked the collection as modified; the
        // deletion below does.
        QVERIFY(!list.collection.GetModified());
        QCOMPARE(list.text.DeleteRow(), 1);
        QVERIFY(list.collection.GetModified());
        QCOMPARE(list.text.CurrentRow(), 1);
        QCOMPARE(list.text.RowCount(), 2);
    }

    void deletingTheOnlyRowLeavesOneEmptyRow()
    {
        TwoColumns list;
        list.text.SetValue(QStringLiteral("x"));
        // A list never drops to no rows this way: the deleted row is replaced by an empty one, and
        // the change still counts as a modification.
        list.text.DeleteRow();
        QCOMPARE(list.text.RowCount(), 1);
        QVERIFY(list.collection.Line(0)->IsEmpty());
        QVERIFY(list.collection.GetModified());
    }

    void clearRowsLeavesOneEmptyRow()
    {
        TwoColumns list;
        // Selecting row 4 of a one-row list makes five rows, so ClearRows() has several to remove
        // and a current row to move back to 0.
        list.text.SetCurrentRow(4);
        list.text.SetValue(QStringLiteral("x"));
        list.text.ClearRows();
        QCOMPARE(list.text.RowCount(), 1);
        QCOMPARE(list.text.CurrentRow(), 0);
        QVERIFY(list.collection.Line(0)->IsEmpty());
    }

    void selectingABeyondRowAppendsRows()
    {
        TwoColumns list;
        list.text.SetValue(QStringLiteral("a"));
        list.text.AddRow();
        // Rows 2 to 5 are appended although row 1 is still empty, a state in which AddRow() would
        // refuse.
        list.number.SetCurrentRow(5);
        QCOMPARE(list.number.RowCount(), 6);
        QCOMPARE(list.text.CurrentRow(), 5);
        list.number.SetCurrentRow(-1); // ignored
        QCOMPARE(list.text.CurrentRow(), 5);
    }

    void rowLimit()
    {
        TwoColumns list(2);
        QCOMPARE(list.text.MaxRows(), 2);
        list.text.SetValue(QStringLiteral("a"));
        QCOMPARE(list.text.AddRow(), 1);
        list.text.SetValue(QStringLiteral("b"));
        // Row 1 is filled, so it is the limit of 2 that refuses here and not the rule about empty
        // rows. The same goes for the insert below.
        QCOMPARE(list.text.AddRow(), 0);
        QCOMPARE(list.text.InsertRow(), 0);
    }

    void cellsHandOutAShortStringAtMost()
    {
        TwoColumns list;
        // Puts 300 bytes straight into the cell, past SetValue(): a length byte of 255 and 299
        // characters. GetData() must cut this to the length byte plus 255 characters.
        list.text.Collection()->Line(0)->At(0).Data = QByteArray(1, char(255)) + QByteArray(299, 'x');
        QCOMPARE(list.text.GetData().size(), 256);
        QCOMPARE(list.text.Value(), QString(255, u'x'));
        // A line without any cells is refused by an exception.
        QCOMPARE(vntest::RaisedText([] { TListFieldLine line(0); }), QStringLiteral("TListFieldLine.Create failure"));
    }

    void showZeroPerCell()
    {
        TwoColumns list;
        QVERIFY(!list.number.GetAttribute(1));
        // Attribute 1 makes a zero show as "0" instead of as an empty text. It belongs to the
        // cell, so the row added below starts without it and row 0 still has it afterwards.
        list.number.SetAttribute(1, true);
        QVERIFY(list.number.GetAttribute(1));
        QCOMPARE(list.number.DisplayText(), QStringLiteral("0"));
        list.number.SetValue(5);
        list.number.AddRow();
        QVERIFY(!list.number.GetAttribute(1));
        QCOMPARE(list.number.DisplayText(), QString());
        list.number.SetCurrentRow(0);
        QVERIFY(list.number.GetAttribute(1));
    }

    void virtualList()
    {
        TwoColumns list;
        list.text.SetValue(QStringLiteral("stored"));
        int rows = 3;
        // From here the rows come from the two callbacks: the first gives a cell's content as an
        // encoded short string, the second the number of rows. The count is captured by reference
        // so that the test can change it later.
        list.text.SetVirtualSource(
            [](int field, int row, int) { return vn::EncodeShortString(QStringLiteral("%1/%2").arg(field).arg(row)); },
            [&rows](int) { return rows; });
        QCOMPARE(list.text.RowCount(), 3);
        list.text.SetCurrentRow(1);
        // Current row 1 is asked for as row 2, since the callback counts from 1.
        QCOMPARE(list.text.Value(), QStringLiteral("3/2"));
        // A virtual list is read-only: the value is dropped without an error, and adding or
        // deleting a row answers 0.
        list.text.SetValue(QStringLiteral("ignored"));
        QCOMPARE(list.text.Value(), QStringLiteral("3/2"));
        QCOMPARE(list.text.AddRow(), 0);
        QCOMPARE(list.text.DeleteRow(), 0);

        QStringList shown;
        // Catches the message in a list instead of showing it, so that its tag and number can be
        // compared.
        TTvMessageHooks hooks;
        hooks.ShowByTag = [&](const QString& tag, int number, const QStringList&, bool&, bool, const QString&, int) {
            shown << QStringLiteral("%1 %2").arg(tag).arg(number);
        };
        SetTvMessageHooks(hooks);
        rows = 0;
        // A callback that reports no rows gives a count of 0, unlike a stored list, and raises one
        // message.
        QCOMPARE(list.text.RowCount(), 0);
        // The hook refers to local variables of this test, so it has to be removed before they go
        // away.
        SetTvMessageHooks({});
        QCOMPARE(shown, QStringList{"Fxxxx 10099"});

        // Back to a stored list: the rows start anew.
        list.text.SetVirtualSource({}, {});
        QCOMPARE(list.text.RowCount(), 1);
        QCOMPARE(list.text.Value(), QString());
    }

    void writtenRowsCarryTheirRowInTheId()
    {
        TwoColumns list;
        list.number.SetValue(7);
        list.number.AddRow();
        list.number.SetValue(8);
        // Moves off the last row to show that WriteValue() writes all rows and then leaves the
        // current row where it was.
        list.number.SetCurrentRow(0);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        TLegacyWriter writer(buffer);
        list.number.WriteValue(writer);
        // Each row starts with the field and the row number, low byte first: 04000100 is field 4,
        // row 1. The value is an 8-byte double after its length byte 08, so 1c40 ends the 7 and
        // 2040 the 8. The closing 0000ffff comes once, after the last row.
        QCOMPARE(bytes.toHex(), QByteArray("04000100" "4006" "080000000000001c40"
                                           "04000200" "4006" "080000000000002040"
                                           "0000ffff"));
        QCOMPARE(list.number.CurrentRow(), 0);

        // An empty cell reads as a cleared value of the stored form's size.
        TListFieldCollection dates({9}, 0);
        dates.ClearLines();
        TDateListfield date(9, 0, &dates);
        QByteArray dateBytes;
        QBuffer dateBuffer(&dateBytes);
        dateBuffer.open(QIODevice::WriteOnly);
        TLegacyWriter dateWriter(dateBuffer);
        date.WriteValue(dateWriter);
        QCOMPARE(dateBytes.toHex(), QByteArray("09000100" "0307" "000000000000" "0000ffff"));
    }

    void sampleRows()
    {
        TwoColumns list(3);
        // Fills the list up to its limit of 3 rows. A sample is the field number times 100 plus
        // the row, so row 2 gives 302 in field 3 and 402 in field 4.
        list.number.FillSampleValue();
        list.text.FillSampleValue();
        QCOMPARE(list.text.RowCount(), 3);
        list.text.SetCurrentRow(2);
        QCOMPARE(list.text.Value(), QStringLiteral("302"));
        QCOMPARE(list.number.Value(), 402.0);

        TListFieldCollection dates({9}, 2);
        TDateListfield date(9, 0, &dates);
        date.FillSampleValue();
        date.SetCurrentRow(1);
        // A sample date carries the field number as its year and the row as its day: field 9, row
        // 1 gives year 9, month 0, day 1.
        QCOMPARE(date.Value().Year, 9);
        QCOMPARE(date.Value().Month, 0);
        QCOMPARE(date.Value().Day, 1);
        TListFieldCollection toggles({9}, 2);
        TToggleListfield onOff(9, 0, &toggles);
        onOff.FillSampleValue();
        // Toggle fields have no sample value, so not even a row is added. ClearLines() was not
        // called here, which is why the count is 0 and not 1.
        QCOMPARE(toggles.LineCount(), 0);
    }
};

VN_TEST_CLASS(TstListField);
#include "tst_ListField.moc"
