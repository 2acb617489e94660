#include "common/TestSupport.h"
#include "TablesTestSupport.h"

#include "System/Base/DateRules.h"
#include "tables/TableFieldNote.h"

#include <QTest>
#include <QtEndian>

using namespace tabletest;

namespace {

std::unique_ptr<TBalanceGM> ReadTable(const QByteArray& block, const QString& version = QStringLiteral("2021.1"))
{
    QBuffer buffer;
    buffer.setData(block);
    buffer.open(QIODevice::ReadOnly);
    return std::make_unique<TBalanceGM>(buffer, version, nullptr);
}

QByteArray WriteTable(TGridManager& gm)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    gm.SaveToStream(buffer);
    return buffer.data();
}

// The kinds of the group columns in order, with each one's inner column ids where asked.
QString GroupKinds(const TGridManager& gm)
{
    QStringList kinds;
    for (int i = 0; i < gm.GroupGrid().GroupColumnCount(); ++i)
        kinds << QString::number(gm.GroupGrid().GetGroupColumn(i)->Kind());
    return kinds.join(u' ');
}

TableShape RichTable()
{
    TableShape shape = StandardTable(3);
    shape.CompanySum = {1000, -250.25, 0};
    shape.Groups[1].Inner.push_back(ColumnShape(QStringLiteral("{0B5C6E2A-1111-4222-8333-944455556666}"),
                                              QStringLiteral("Elim"), 1, {-100, 100, 0.5})
                                       .WithText(QStringLiteral("Eliminering"), {QStringLiteral("Intern handel")}));
    shape.Groups[3].Collapsed = true;
    shape.Groups[3].Inner.push_back(ColumnShape{QStringLiteral("556677-8899"), QStringLiteral("MOR"), 3, {12}});
    shape.GroupTotalPeriod = QStringLiteral("01012022-31122022");
    shape.Periods.push_back(
        ColumnShape({}, QStringLiteral("Forrige år"), 0, {900, 1, 2}).WithPeriod(QStringLiteral("01012021-31122021")));
    return shape;
}

// The block of a table of one row followed by Trailer, where the widths the user gave company
// columns stand (a count, then each company's id and width); the block's size counts it.
QByteArray BlockWithWidths(const QByteArray& trailer)
{
    QByteArray block = TableBlock(StandardTable(1)) + trailer;
    qToLittleEndian<qint32>(qint32(block.size()), block.data() + 41);
    return block;
}

QByteArray Int32Bytes(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<qint32>(value, bytes.data());
    return bytes;
}

QByteArray WidthEntry(const QByteArray& id, qint32 width)
{
    return char(id.size()) + id + Int32Bytes(width);
}

} // namespace

class TstTableBlock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { GetDateRules().Load(1044, vntest::BuildProgramDir()); }
    void init() { m_texts = std::make_unique<MessageTexts>(); }
    void cleanup() { m_texts.reset(); }

    // A block written by the format reads into the parts at their places and writes back
    // byte for byte; a note put on a cell survives a second round.
    void roundTrip()
    {
        const QByteArray block = TableBlock(RichTable());
        auto gm = ReadTable(block);
        QCOMPARE(gm->RowCount(), 3);
        QCOMPARE(gm->GetValue(1, 0, 1), -250.25);
        QCOMPARE(gm->GetGroupColumn(1)->GetCell(0)->GetValue(), -100.0);
        // Total column 0 sums the group columns (kind 3 holds 12 in row 0), column 1 adds the
        // company sum.
        QCOMPARE(gm->GetValue(3, 0, 0), -88.0);
        QCOMPARE(gm->GetValue(3, 1, 0), 912.0);
        QCOMPARE(gm->GetValue(3, 1, 2), 0.5);
        QCOMPARE(gm->GetReferenceValue(0), 900.0);
        QCOMPARE(gm->GetReferencePeriod(), QStringLiteral("01012021-31122021"));
        QCOMPARE(gm->GetGroupColumn(1)->GetColumn(0)->Comments(), QStringList{QStringLiteral("Intern handel")});
        QVERIFY(gm->GetGroupColumn(3)->Visible());
        QCOMPARE(WriteTable(*gm), block);

        TVnCell* cell = gm->GetCell(3, 2, 1);
        cell->FieldNote().SetTitle(QStringLiteral("Avstemt"));
        cell->FieldNote().AddItem({QStringLiteral("Bank"), 1.5});
        const QByteArray withNote = WriteTable(*gm);
        auto again = ReadTable(withNote);
        QCOMPARE(WriteTable(*again), withNote);
        const TVnCell* read = again->GetCell(3, 2, 1);
        QVERIFY(read->HasFieldNote());
        QCOMPARE(const_cast<TVnCell*>(read)->FieldNote().Item(0).Value, 1.5);
        QVERIFY(!again->GetCell(3, 2, 0)->HasFieldNote());
    }

    // The widths the user gave company columns follow the parts and write back byte for byte;
    // a block without them (as earlier builds wrote it) writes back without them.
    void companyWidthsRoundTrip()
    {
        const QByteArray withWidths =
            BlockWithWidths(Int32Bytes(2) + WidthEntry("556677-8899", 140) + WidthEntry("MOR", 95));
        QCOMPARE(WriteTable(*ReadTable(withWidths)), withWidths);
        const QByteArray without = TableBlock(StandardTable(1));
        QCOMPARE(WriteTable(*ReadTable(without)), without);
    }

    // Cells stored before field notes have no marker after their value: the next cell starts
    // right after it.
    void cellsWithoutMarker()
    {
        TableShape shape = RichTable();
        shape.CellMarkers = false;
        auto gm = ReadTable(TableBlock(shape));
        QCOMPARE(gm->GetValue(1, 0, 0), 1000.0);
        QCOMPARE(gm->GetValue(1, 0, 1), -250.25);
        QCOMPARE(gm->GetGroupColumn(1)->GetColumn(0)->GetCell(2)->GetValue(), 0.5);
        QCOMPARE(gm->GetReferenceValue(1), 1.0);
        QVERIFY(!gm->GetCell(1, 0, 0)->HasFieldNote());
    }

    // Sum columns stored without captions get theirs when read; a caption the user gave stays, and
    // the reference column keeps its own.
    void totalColumnCaptions_data()
    {
        QTest::addColumn<QString>("stored0");
        QTest::addColumn<QString>("stored1");
        QTest::addColumn<QString>("read");
        QTest::newRow("none stored") << "" << "" << "Sum justeringer|Konsern|Forrige år";
        QTest::newRow("one stored") << "Elimineringer" << "" << "Elimineringer|Konsern|Forrige år";
        QTest::newRow("both stored") << "Justert" << "Konsern AS" << "Justert|Konsern AS|Forrige år";
    }
    void totalColumnCaptions()
    {
        QFETCH(QString, stored0);
        QFETCH(QString, stored1);
        QFETCH(QString, read);
        TableShape shape = RichTable();
        shape.TotalCaptions[0] = stored0;
        shape.TotalCaptions[1] = stored1;
        auto gm = ReadTable(TableBlock(shape));
        QStringList captions;
        for (int i = 0; i < gm->TotalColumnCount(); ++i)
            captions << gm->GetColumn(TGridManager::kPartTotal, i)->Caption();
        QCOMPARE(captions.join(u'|'), read);
        // Stored so, the captions need no mending the next time.
        TableShape written = shape;
        written.TotalCaptions[0] = captions.value(0);
        written.TotalCaptions[1] = captions.value(1);
        QCOMPARE(WriteTable(*gm), TableBlock(written));
    }

    // A group part written before the marker gets the kind-7 group column after kind 3 and the
    // kind-8 group column with the special columns after kind 0; its kind-0 texts become
    // messages 356 and 355.
    void olderGroupPartIsCompleted()
    {
        TableShape shape = StandardTable(2);
        shape.Groups.resize(7); // kinds 0 to 6
        shape.GroupMarker = false;
        auto gm = ReadTable(TableBlock(shape));
        QCOMPARE(GroupKinds(*gm), QStringLiteral("0 8 1 2 3 7 4 5 6"));
        const TVnGroupColumn* kind0 = gm->GetGroupColumn(0);
        QCOMPARE(kind0->Text() + u'/' + kind0->GroupHeader(), QStringLiteral("m356/m355"));
        const TVnGroupColumn* kind7 = gm->GetGroupColumn(7);
        QCOMPARE(kind7->Caption() + u'/' + kind7->Text() + u'/' + kind7->GroupHeader(),
                 QStringLiteral("m280/m353/m354"));
        QCOMPARE(InnerCaptions(*gm, 7), QStringLiteral("m217"));
        QCOMPARE(gm->GetGroupColumn(7)->GetColumn(0)->Id().size(), 38);
        QCOMPARE(InnerCaptions(*gm, 8), QStringLiteral("m369 m370 m389"));
        QCOMPARE(gm->GetGroupColumn(8)->GetColumn(1)->Id(), QStringLiteral("102"));
        // Both new groups are shown expanded.
        QVERIFY(!gm->GetGroupColumn(8)->Visible());
        QVERIFY(gm->GetGroupColumn(8)->GetColumn(0)->Visible());
    }

    // A current group part only gains the special columns its kind-8 group lacks; a part that
    // has a kind-7 group column keeps it as it is.
    void missingSpecialColumn()
    {
        TableShape shape = StandardTable(2);
        shape.Groups[8].Inner.erase(shape.Groups[8].Inner.begin() + 1);
        auto gm = ReadTable(TableBlock(shape));
        QCOMPARE(InnerCaptions(*gm, 8), QStringLiteral("S101 S103 m370"));
        QCOMPARE(GroupKinds(*gm), QStringLiteral("0 1 2 3 4 5 6 7 8"));
        QCOMPARE(gm->GetGroupColumn(0)->Text(), QStringLiteral("G0"));
    }

    // A damaged block is a load error that names the reason, never a crash or a huge allocation.
    void damagedBlocks_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QString>("reason");
        TableShape moreCells = StandardTable(2);
        moreCells.CompanySumCells = 3;
        QTest::newRow("more cells than rows") << TableBlock(moreCells) << QStringLiteral("holds 3 cells");
        TableShape sevenGroups = StandardTable(2);
        sevenGroups.Groups.resize(7);
        QTest::newRow("under nine group columns") << TableBlock(sevenGroups) << QStringLiteral("8 group columns");
        QByteArray hugeRows = TableBlock(StandardTable(2));
        qToLittleEndian<qint32>(100000000, hugeRows.data() + 45);
        QTest::newRow("row count beyond the block") << hugeRows << QStringLiteral("does not fit");
        const QByteArray whole = TableBlock(RichTable());
        QTest::newRow("cut short") << whole.left(whole.size() / 2) << QStringLiteral("TGridManager.LoadFromStream");
        QByteArray badGroupCount = TableBlock(StandardTable(1));
        // Header and row count, the company-sum column (id, count, visible, kind, caption "Sum",
        // text, reserved, width, comment count, two dates, one cell with marker and flag), then
        // the group part's flattened count.
        const int groupCount = 45 + 4 + (1 + 4 + 1 + 4 + 4 + 1 + 1 + 4 + 4 + 8 + 17) + 4;
        qToLittleEndian<qint32>(0x7FFFFFFF, badGroupCount.data() + groupCount);
        QTest::newRow("group count beyond the block") << badGroupCount << QStringLiteral("does not fit");
        QTest::newRow("width count beyond the block")
            << BlockWithWidths(Int32Bytes(1000) + WidthEntry("MOR", 95)) << QStringLiteral("column widths does not fit");
        QTest::newRow("negative width") << BlockWithWidths(Int32Bytes(1) + WidthEntry("MOR", -5))
                                        << QStringLiteral("out of range");
        QTest::newRow("width cut short") << BlockWithWidths(Int32Bytes(1) + QByteArray("\x03MO"))
                                         << QStringLiteral("TGridManager");
    }
    void damagedBlocks()
    {
        QFETCH(QByteArray, block);
        QFETCH(QString, reason);
        const QString raised = vntest::RaisedText([&] { ReadTable(block); });
        QVERIFY2(!raised.isEmpty() && raised.contains(reason), qPrintable(raised));
    }

private:
    std::unique_ptr<MessageTexts> m_texts;
};

VN_TEST_CLASS(TstTableBlock);
#include "tst_TableBlock.moc"
