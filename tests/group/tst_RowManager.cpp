/*
 * Exercises the row layout tree: inserting, moving, hiding and deleting rows, the account
 * intervals that lead from an account number to a row, and saving and loading the tree as a
 * component stream. Rows are handed over as owning pointers and then used through the raw pointers
 * the layout returns, which hold only while the row stays in the tree. The stream tests compare
 * against one text of a small layout and derive damaged variants from it by replacing pieces. Deep
 * or looping parent chains are built directly as stream objects, as a layout that is too deep
 * refuses to be saved. The classes must be registered before the first stream is read.
 */
#include "common/TestSupport.h"
#include "group/GroupLibrary.h"
#include "group/RowManager.h"

#include <QBuffer>
#include <QTest>
#include <functional>
#include <algorithm>

namespace {

// Lines end in CR LF, the last one too, because the text is compared whole with what the stream
// converter writes, and some replacements below search across a line end.
QString Lines(const QStringList& lines)
{
    return lines.join("\r\n") + "\r\n";
}

// The stored form of a small layout as this program writes it: a heading row with two account
// rows, the second hidden, in a scale of thousands.
const QString kCurrentText = Lines({
    "object TRowManager",
    "  VersionNumber = '2021.1'",
    "  RootVisible = False",
    "  RootCaption = 'Balance'",
    "  ValueScale = vsThousend",
    "  object TRMRootRow",
    "    Caption = 'Balance'",
    "    RowType = 0",
    "    Level = -1",
    "    LevelWidth = 10",
    "    Visible = False",
    "    RowTypeIndex = 0",
    "    ListIndex = -1",
    "    GUIDStr = '{R}'",
    "    ChildCount = 1",
    "    ParentGUIDStr = ''",
    "    AccountInterval = (",
    "      ())",
    "    object TRMRow",
    "      Caption = 'Assets'",
    "      RowType = 1",
    "      Level = 0",
    "      LevelWidth = 10",
    "      Visible = True",
    "      RowTypeIndex = 0",
    "      ListIndex = 0",
    "      GUIDStr = '{A}'",
    "      ChildCount = 2",
    "      ParentGUIDStr = '{R}'",
    "      AccountInterval = (",
    "        ())",
    "      object TRMRow",
    "        IB = 100.500000000000000000",
    "        UB = -2.250000000000000000",
    "        Caption = 'Bank'",
    "        RowType = 4",
    "        Level = 1",
    "        LevelWidth = 10",
    "        Visible = True",
    "        RowTypeIndex = 3",
    "        ListIndex = 0",
    "        GUIDStr = '{B}'",
    "        ChildCount = 0",
    "        ParentGUIDStr = '{A}'",
    "        AccountInterval = (",
    "          (",
    "            '1900-1959,2081'))",
    "      end",
    "      object TRMRow",
    "        Caption = 'Hidden'",
    "        RowType = 4",
    "        Level = 1",
    "        LevelWidth = 10",
    "        Visible = False",
    "        RowTypeIndex = 0",
    "        ListIndex = 1",
    "        GUIDStr = '{C}'",
    "        ChildCount = 0",
    "        ParentGUIDStr = '{A}'",
    "        AccountInterval = (",
    "          (",
    "            '+3000'",
    "            '-3000-3999'))",
    "      end",
    "    end",
    "  end",
    "end",
});

// The same layout as an older program stored it: older class and property names, and the two
// account rows in the opposite order in the stream.
const QString kOlderText = Lines({
    "object TAvsnittsindelning",
    "  VersionNumber = '2000.2'",
    "  RootVisible = False",
    "  RootCaption = 'Balance'",
    "  ValueScale = vsThousend",
    "  object TAvsIndRotRad",
    "    Caption = 'Balance'",
    "    Level = -1",
    "    Visible = False",
    "    ListIndex = -1",
    "    GUIDStr = '{R}'",
    "    ChildCount = 1",
    "    ParentGUIDStr = ''",
    "    object TAvsIndRad",
    "      Caption = 'Assets'",
    "      RowType = 1",
    "      ListIndex = 0",
    "      GUIDStr = '{A}'",
    "      ChildCount = 2",
    "      ParentGUIDStr = '{R}'",
    "      object TAvsIndRad",
    "        Caption = 'Hidden'",
    "        RowType = 4",
    "        Level = 1",
    "        Visible = False",
    "        ListIndex = 1",
    "        GUIDStr = '{C}'",
    "        ChildCount = 0",
    "        ParentGUIDStr = '{A}'",
    "        KontoIntervall = (",
    "          '+3000'",
    "          '-3000-3999')",
    "      end",
    "      object TAvsIndRad",
    "        IB = 100.5",
    "        UB = -2.25",
    "        Caption = 'Bank'",
    "        RowType = 4",
    "        Level = 1",
    "        RadtypIndex = 3",
    "        ListIndex = 0",
    "        GUIDStr = '{B}'",
    "        ChildCount = 0",
    "        ParentGUIDStr = '{A}'",
    "        KontoIntervall = (",
    "          '1900-1959,2081')",
    "      end",
    "    end",
    "  end",
    "end",
});

// Gives the raw binary form; an error while saving passes straight through to the caller, which
// the depth test relies on.
QByteArray Save(TRowManager& layout)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    layout.SaveToStream(buffer);
    return buffer.data();
}

// The bytes are taken by value because QBuffer works on the array it is pointed to, which must be
// modifiable and outlive the reading.
void Load(TRowManager& layout, QByteArray data)
{
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    layout.LoadFromStream(buffer);
}

std::unique_ptr<TRMRow> NewRow(const QString& caption)
{
    auto row = std::make_unique<TRMRow>();
    row->SetCaption(caption);
    return row;
}

// A stream of rows written side by side below the root row "g0", each given as its GUID and the
// GUID of the parent it names.
QByteArray RowStream(const QList<QPair<QString, QString>>& rows)
{
    // Describes one row as a bare stream object. ChildCount is fixed at 1 whatever the row really
    // has, so the tree can only come out right if the parent GUIDs are followed.
    const auto row = [](const char* cls, const QString& guid, const QString& parent, int index) {
        vn::StreamObject object;
        object.ClassName = QString::fromLatin1(cls);
        object.Properties = {{"ListIndex", vn::StreamValue::Integer(index)},
                             {"GUIDStr", vn::StreamValue::Str(guid)},
                             {"ChildCount", vn::StreamValue::Integer(1)},
                             {"ParentGUIDStr", vn::StreamValue::Str(parent)}};
        return object;
    };
    vn::StreamObject layout;
    layout.ClassName = "TRowManager";
    vn::StreamObject root = row("TRMRootRow", "g0", QString(), -1);
    // The rows lie side by side in the stream, so its own nesting stays shallow however long the
    // chain of parents is; only the GUIDs carry the depth.
    for (const auto& [guid, parent] : rows)
        root.Children.push_back(row("TRMRow", guid, parent, 0));
    layout.Children.push_back(std::move(root));
    return vn::WriteComponentBinary(layout);
}

// A chain of rows below the root row, each naming the one before as its parent; child first
// writes the deepest row first, so no row's parent is known when the row is read.
QByteArray RowChain(int length, bool childFirst = false)
{
    // A length of 3 gives g1 under g0, g2 under g1 and g3 under g2; reversed, g3 comes first and
    // names a parent that has not been read yet.
    QList<QPair<QString, QString>> rows;
    for (int i = 1; i <= length; ++i)
        rows.append({QStringLiteral("g%1").arg(i), QStringLiteral("g%1").arg(i - 1)});
    if (childFirst)
        std::reverse(rows.begin(), rows.end());
    return RowStream(rows);
}

// Collects load errors in a list so that a test can look at the message, and counts the objects
// the reader hands over.
class TFailingLayout : public TRowManager
{
public:
    void HandleLoadError(const Exception& e) override { errors << e.Message(); }
    vn::Reflectable* AddStreamChild(std::unique_ptr<vn::Reflectable> child) override
    {
        // Counted before the base class takes the child, so one that it refuses is included as
        // well.
        ++rowsRead;
        return TRowManager::AddStreamChild(std::move(child));
    }
    QStringList errors;
    int rowsRead = 0;
};

// A row that asks to be left out of the stream; savesTheStandardStream uses it to show that
// neither the row nor its place in ChildCount is written.
class TUnstoredRow : public TRMRow
{
public:
    using TRMRow::TRMRow;
    bool IsStored() const override { return false; }
};

// Rows by caption, in depth-first order, with their level.
QStringList Walk(const TRowManager& layout)
{
    // Starting from null gives the root row, so the first entry is the root at level -1; many
    // tests cut it off with mid(1). Hidden rows are passed too.
    QStringList out;
    for (TRMRow* r = layout.NextRow(nullptr); r; r = r->NextRow())
        out << QString("%1:%2").arg(r->Caption()).arg(r->Level());
    return out;
}

} // namespace

class TstRowManager : public QObject
{
    Q_OBJECT
private slots:
    // The layout and row classes are known to the streams once the library is registered.
    void initTestCase() { RegisterGroup(); }
    void init()
    {
        // Fixes the version that new layouts and saved streams carry, so that the expected texts
        // do not depend on the program being built.
        TRowManager::ProgramVersion = [] { return QStringLiteral("2021.1"); };
    }

    // The root is a row like the others but starts hidden: it counts among all rows, not among the
    // visible ones, and has no visible row number until it is shown.
    void newLayoutHasOnlyTheHiddenRoot()
    {
        TRowManager layout;
        QCOMPARE(layout.CountRows(false), 1);
        QCOMPARE(layout.CountRows(true), 0);
        QCOMPARE(layout.GetVisibleRow(0), nullptr);
        layout.SetRootVisible(true);
        QCOMPARE(layout.GetVisibleRow(0), layout.Root());
        QCOMPARE(layout.VisibleRowCount(), 1);
        QCOMPARE(layout.VersionNumber(), QString("2021.1"));
    }

    void insertModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("order");
        // Target is B, the first child of A; A has children B and C.
        QTest::newRow("0 append to siblings") << 0 << QStringList{"A:0", "B:1", "C:1", "N:1"};
        // Same outcome as mode 4 here, because B already is the first sibling; mode 1 goes by the
        // family and mode 4 by the target row.
        QTest::newRow("1 first sibling") << 1 << QStringList{"A:0", "N:1", "B:1", "C:1"};
        QTest::newRow("2 last child") << 2 << QStringList{"A:0", "B:1", "N:2", "C:1"};
        // Modes 2 and 3 coincide because B has no children yet, so the first and the last place
        // are the same.
        QTest::newRow("3 first child") << 3 << QStringList{"A:0", "B:1", "N:2", "C:1"};
        QTest::newRow("4 before") << 4 << QStringList{"A:0", "N:1", "B:1", "C:1"};
        // Compare with mode 0: there N goes behind C at the end of the family, here directly
        // behind B.
        QTest::newRow("5 after") << 5 << QStringList{"A:0", "B:1", "N:1", "C:1"};
    }
    void insertModes()
    {
        QFETCH(int, mode);
        TRowManager layout;
        TRMRow* a = layout.AppendRow(nullptr, NewRow("A"));
        TRMRow* b = layout.AddChildRow(a, NewRow("B"));
        layout.AppendRow(b, NewRow("C"));
        TRMRow* n = b->InsertRow(NewRow("N"), mode);
        // Only modes 2 and 3 put the new row under the target; the others make it a sibling, so
        // its parent is A.
        QCOMPARE(n->GetParentRow(), mode == 2 || mode == 3 ? b : a);
        QCOMPARE(n->ParentGUID(), n->GetParentRow()->GUID());
        QStringList order = Walk(layout).mid(1);
        QTEST(order, "order");
        // A, B, C, N and the root make five; the visible count is one lower because the root is
        // hidden.
        QCOMPARE(layout.TotalRowCount(), 5);
        QCOMPARE(layout.VisibleRowCount(), 4);
    }

    void visibilityAndRowNumbers()
    {
        TRowManager layout;
        TRMRow* a = layout.AppendRow(nullptr, NewRow("A"));
        TRMRow* b = layout.AddChildRow(a, NewRow("B"));
        TRMRow* c = layout.AddChildRow(b, NewRow("C"));
        TRMRow* d = layout.AppendRow(a, NewRow("D"));
        QCOMPARE(layout.IndexOfRow(c), 2);
        QCOMPARE(c->PrevRow(), b);
        // The previous row is the one before it in depth-first order, not the previous sibling:
        // before D comes C, the last row inside A.
        QCOMPARE(d->PrevRow(), c);
        a->SetVisible(false);
        // Hiding a row hides everything below it.
        QVERIFY(!b->Visible() && !c->Visible());
        QCOMPARE(layout.VisibleRowCount(), 1);
        QCOMPARE(layout.GetVisibleRow(0), d);
        // Row numbers cover visible rows only, so a hidden row has none and -1 is returned.
        QCOMPARE(layout.IndexOfRow(c), -1);
        a->SetVisible(true);
        // Showing a row does not bring its descendants back, so only A and D are visible now.
        QVERIFY(!b->Visible());
        QCOMPARE(layout.VisibleRowCount(), 2);
        // A row put under a hidden parent (other than the root) is hidden.
        TRMRow* e = layout.AddChildRow(b, NewRow("E"));
        QVERIFY(!e->Visible());
        QCOMPARE(layout.CountRows(true), layout.VisibleRowCount());
        QCOMPARE(layout.CountRows(false), layout.TotalRowCount());
        // Visible row 0 is A, and deleting it takes B, C and E along; the root and D remain.
        QVERIFY(layout.DeleteRow(0));
        QCOMPARE(layout.TotalRowCount(), 2);
        QCOMPARE(layout.VisibleRowCount(), 1);
    }

    void moves()
    {
        TRowManager layout;
        TRMRow* a = layout.AppendRow(nullptr, NewRow("A"));
        TRMRow* b = layout.AddChildRow(a, NewRow("B"));
        layout.AppendRow(a, NewRow("C"));
        // Onto its own descendant: nothing moves, the current index comes back.
        QCOMPARE(layout.MoveRow(1, 0, 2), 0);
        QCOMPARE(Walk(layout).mid(1), (QStringList{"A:0", "B:1", "C:0"}));
        // Before the call A, B and C have the numbers 0, 1 and 2; under C the row B is last, so
        // its new number is 2.
        QCOMPARE(layout.MoveRow(2, 1, 1), 2); // B becomes C's first child
        QCOMPARE(Walk(layout).mid(1), (QStringList{"A:0", "C:0", "B:1"}));
        QCOMPARE(layout.MoveRow(0, 2, 0), 0); // B before A
        QCOMPARE(Walk(layout).mid(1), (QStringList{"B:0", "A:0", "C:0"}));
        QCOMPARE(b->GetParentRow(), layout.Root());
        QCOMPARE(layout.TotalRowCount(), 4);
        QCOMPARE(layout.VisibleRowCount(), 3);
        // Beside the root (which has no parent) a row would drop out of the tree: refused.
        layout.SetRootVisible(true);
        // MoveTo uses the insert modes, so 4 means before the target.
        b->MoveTo(layout.Root(), 4);
        QCOMPARE(b->GetParentRow(), layout.Root());
        // With the root shown, number 1 is B; a row set on itself has no position it could take.
        QCOMPARE(layout.CanMove(1, 1), TRMPositions(0));
    }

    // A row's place among its siblings stays right however the family changed since it was last
    // asked, and a walk passes every row once.
    void placeAmongSiblingsAfterChanges_data()
    {
        using Change = std::function<void(TRowManager&, TRMRow*)>;
        // The column holds the change itself as a function, so one test body can check every kind
        // of change in the same way.
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("order");
        QTest::newRow("first inserted") << Change([](TRowManager&, TRMRow* p) { p->InsertFirstChild(NewRow("N")); })
                                        << "N R0 R1 R2 R3 R4";
        QTest::newRow("middle deleted") << Change([](TRowManager&, TRMRow* p) { p->DeleteChild(2); })
                                        << "R0 R1 R3 R4";
        // R0 is placed with mode 5, after R4, which moves every other sibling one place up.
        QTest::newRow("first moved last")
            << Change([](TRowManager&, TRMRow* p) { p->GetChild(0)->MoveTo(p->GetChild(4), 5); }) << "R1 R2 R3 R4 R0";
        QTest::newRow("sorted backwards") << Change([](TRowManager&, TRMRow* p) {
            // The captions are compared in swapped order, which makes the sort run backwards.
            p->SetChildCompare([](const TRMRow* a, const TRMRow* b) { return QString::compare(b->Caption(), a->Caption()); });
            p->SortChildren();
        }) << "R4 R3 R2 R1 R0";
    }
    void placeAmongSiblingsAfterChanges()
    {
        using Change = std::function<void(TRowManager&, TRMRow*)>;
        QFETCH(Change, change);
        QFETCH(QString, order);
        TRowManager layout;
        TRMRow* parent = layout.AppendRow(nullptr, NewRow("P"));
        for (int i = 0; i < 5; ++i)
            parent->AddChild(NewRow(QStringLiteral("R%1").arg(i)));
        // Every row is asked for its place before the change, so that a place remembered from this
        // round would be found wrong in the loop after it.
        for (int i = 0; i < parent->ChildCount(); ++i)
            QCOMPARE(parent->GetChild(i)->IndexInParent(), i);
        change(layout, parent);
        QStringList captions;
        for (int i = 0; i < parent->ChildCount(); ++i) {
            QCOMPARE(parent->GetChild(i)->IndexInParent(), i);
            captions << parent->GetChild(i)->Caption();
        }
        QCOMPARE(captions.join(' '), order);
        // The first two entries, the root and P, are cut off, and so is the level. A row that the
        // walk missed or passed twice would make the text differ.
        QCOMPARE(Walk(layout).mid(2).join(' ').remove(QStringLiteral(":1")), order);
    }

    void nestedUpdatesNotifyOnce()
    {
        TRowManager layout;
        QList<int> calls;
        layout.OnLayoutChanged = [&](int visible) { calls << visible; };
        layout.BeginUpdate();
        layout.BeginUpdate();
        layout.AppendRow(nullptr, NewRow("A"))->SetVisible(false);
        layout.AppendRow(nullptr, NewRow("B"));
        layout.EndUpdate();
        // Closing the inner update stays silent; only the outermost one reports, however many
        // changes were made in between.
        QVERIFY(calls.isEmpty());
        layout.EndUpdate();
        // The value handed over is the number of visible rows: A is hidden, so only B counts.
        QCOMPARE(calls, QList<int>{1});
    }

    // With decimals on, scale 2 keeps one decimal and scale 1 keeps two; without them the amount
    // becomes whole. The amounts are exact in binary, so these are true halves and show rounding
    // to the even digit: 1.25 gives 1.2 and 0.125 gives 0.12.
    void roundAmount_data()
    {
        QTest::addColumn<bool>("decimals");
        QTest::addColumn<int>("scale");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("rounded");
        QTest::newRow("one decimal in millions") << true << 2 << 1.25 << 1.2;
        QTest::newRow("whole, half down to even") << false << 0 << 2.5 << 2.0;
        QTest::newRow("whole, half up to even") << false << 0 << 3.5 << 4.0;
        QTest::newRow("two decimals") << true << 1 << 0.125 << 0.12;
    }
    void roundAmount()
    {
        QFETCH(bool, decimals);
        QFETCH(int, scale);
        QFETCH(double, amount);
        QTEST(RoundAmount(decimals, scale, amount), "rounded");
        // Scaling only divides and does not round: 1500 in thousands is 1.5.
        QCOMPARE(ScaleValue(vsThousend, 1500.0), 1.5);
    }

    void rowIntervalsAreCanonicalAndExclusive()
    {
        TRowManager layout;
        TRMRow* a = layout.AppendRow(nullptr, NewRow("A"));
        TRMRow* b = layout.AppendRow(nullptr, NewRow("B"));
        QStringList texts{" 2081, 1900-1959 ", "  "};
        a->SetAccountIntervals(0, texts);
        // The caller's list is rewritten in the canonical form: blanks removed, intervals sorted
        // and the empty text dropped.
        QCOMPARE(texts, QStringList{"1900-1959,2081"});
        QCOMPARE(a->GetIntervalSet(0), texts);

        // 1950 lies inside A's 1900-1959. The plus sign does not help, since a plain interval and
        // a plus interval may not share an account.
        QStringList wanted{"+1950"};
        try {
            b->SetAccountIntervals(0, wanted);
            QFAIL("overlap accepted");
        } catch (const EAvsIntervallError& e) {
            QCOMPARE(e.Message(), QString("Error updating interval"));
            QCOMPARE(e.Row(), b);
            QCOMPARE(e.ConflictRow(), a);
        }
        // A row that conflicts with itself keeps its previous texts and registrations.
        QStringList own{"3000-3999,+3500"};
        QVERIFY_THROWS_EXCEPTION(EAvsIntervallError, a->SetAccountIntervals(0, own));
        QCOMPARE(a->GetIntervalSet(0), QStringList{"1900-1959,2081"});
        // One account can lead to a row in three ways: slot 0 is for plain intervals, slot 1 for
        // those with a plus and slot 2 for those with a minus.
        TRMRowFromAccountNo rows;
        QVERIFY(layout.FindRowsForAccount(2081, rows, 0));
        QCOMPARE(rows.Rows[0], a);
        // The refused text also began with 3000-3999; no part of it may be left in the lookup.
        QVERIFY(!layout.FindRowsForAccount(3000, rows, 0));

        // Freeing a row takes its intervals out of the lookup.
        a->DeleteSelf();
        QVERIFY(!layout.FindRowsForAccount(2081, rows, 0));
        // The same text that was refused while A held 1900-1959 is accepted once A is gone.
        QStringList again{"+1950"};
        b->SetAccountIntervals(0, again);
        QVERIFY(layout.FindRowsForAccount(1950, rows, 0));
        QCOMPARE(rows.Rows[1], b);
    }

    void savesTheStandardStream()
    {
        TRowManager layout;
        // GUIDs are set by hand throughout, as the saved text is compared in full and names them
        // both as GUIDStr and as ParentGUIDStr.
        layout.Root()->SetGUID("{R}");
        layout.SetRootCaption("Balance");
        layout.SetValueScale(vsThousend);
        TRMRow* assets = layout.AppendRow(nullptr, NewRow("Assets"));
        assets->SetGUID("{A}");
        assets->SetRowType(1);
        TRMRow* bank = layout.AddChildRow(assets, NewRow("Bank"));
        bank->SetGUID("{B}");
        bank->SetRowType(4);
        // Stored with eighteen decimals, as 100.500000000000000000. The other rows keep their
        // initial amounts, and for them no IB or UB line is written.
        bank->SetIB(100.5);
        bank->SetUB(-2.25);
        bank->SetRowTypeIndex(3);
        QStringList bankIntervals{"2081,1900-1959"};
        bank->SetAccountIntervals(0, bankIntervals);
        TRMRow* hidden = layout.AddChildRow(assets, NewRow("Hidden"));
        hidden->SetGUID("{C}");
        hidden->SetRowType(4);
        hidden->SetVisible(false);
        // A plus and a minus interval may share an account: 3000 is in both, and the row still
        // takes them. The inner blanks disappear in the stored text.
        QStringList hiddenIntervals{"+ 3000", "-3000 - 3999"};
        hidden->SetAccountIntervals(0, hiddenIntervals);
        // Assets now has three children in memory but is saved with ChildCount = 2.
        layout.AddChildRow(assets, std::make_unique<TUnstoredRow>());

        const QByteArray saved = Save(layout);
        // TPF0 is the signature that opens a binary component stream.
        QVERIFY(saved.startsWith("TPF0"));
        QCOMPARE(vn::ObjectBinaryToText(saved), kCurrentText);
    }

    void loadsIntoTheSameTree_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("current") << kCurrentText;
        QTest::newRow("older names, other order") << kOlderText;
    }
    void loadsIntoTheSameTree()
    {
        QFETCH(QString, text);
        TRowManager layout;
        QList<int> calls;
        layout.OnLayoutChanged = [&](int visible) { calls << visible; };
        // For the older text this also covers the renamed classes and properties, intervals stored
        // as a flat list, and rows such as Assets that give no Level and still end up at level 0.
        Load(layout, vn::ObjectTextToBinary(text));
        // Siblings are ordered by ListIndex and not by their order in the stream: the older text
        // has Hidden first, but with index 1, so Bank with index 0 precedes it.
        QCOMPARE(Walk(layout), (QStringList{"Balance:-1", "Assets:0", "Bank:1", "Hidden:1"}));
        QCOMPARE(layout.VisibleRowCount(), 2);
        QCOMPARE(layout.TotalRowCount(), 4);
        QCOMPARE(calls.last(), 2);
        // Visible row 0 is Assets, as the root is hidden, so row 1 is Bank.
        TRMRow* bank = layout.GetVisibleRow(1);
        QCOMPARE(bank->RowTypeIndex(), 3);
        QCOMPARE(bank->GetIB(), 100.5);
        QCOMPARE(bank->GetRowManager(), &layout);
        TRMRowFromAccountNo rows;
        // 1959 is the upper end of 1900-1959, so intervals include their last account.
        QVERIFY(layout.FindRowsForAccount(1959, rows, 0));
        QCOMPARE(rows.Rows[0], bank);
        // A hidden row is found as well; 3500 is covered only by its minus interval and therefore
        // appears in slot 2.
        QVERIFY(layout.FindRowsForAccount(3500, rows, 0));
        QCOMPARE(rows.Rows[2]->Caption(), QString("Hidden"));
        // Written back, it is the current form (the version is the program's).
        QCOMPARE(vn::ObjectBinaryToText(Save(layout)), kCurrentText);
    }

    // Unlike SetAccountIntervals, loading does not refuse an overlap. The row keeps its texts as
    // stored, but the account stays with the row that registered it, here Bank with 1900-1959.
    void conflictingTextsOfAStreamStayUnregistered()
    {
        QString text = kCurrentText;
        text.replace("'+3000'", "'1950'");
        TRowManager layout;
        Load(layout, vn::ObjectTextToBinary(text));
        TRMRow* hidden = layout.Root()->GetChild(0)->GetChild(1);
        QCOMPARE(hidden->GetIntervalSet(0), (QStringList{"1950", "-3000-3999"}));
        TRMRowFromAccountNo rows;
        QVERIFY(layout.FindRowsForAccount(1950, rows, 0));
        QCOMPARE(rows.Rows[0]->Caption(), QString("Bank"));
    }

    void damagedStreams_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("message");
        const QByteArray good = vn::ObjectTextToBinary(kCurrentText);
        QTest::newRow("truncated") << good.left(good.size() / 2) << "Stream read error";
        QTest::newRow("not a stream") << QByteArray("hello world") << "Invalid stream format";
        QString unknown = kCurrentText;
        // Bank is the only row with a RowTypeIndex of 3, so exactly one property gets the unknown
        // name.
        unknown.replace("RowTypeIndex = 3", "Colour = 3");
        QTest::newRow("unknown property") << vn::ObjectTextToBinary(unknown) << "Property Colour does not exist";
        QString wrongClass = kCurrentText;
        // The caption line is part of the search text so that only this row changes class; the
        // class line alone would match the other rows too.
        wrongClass.replace("object TRMRow\r\n      Caption = 'Assets'", "object TThing\r\n      Caption = 'Assets'");
        QTest::newRow("unknown class") << vn::ObjectTextToBinary(wrongClass) << "Class TThing not found";
        QString wrongValue = kCurrentText;
        wrongValue.replace("ChildCount = 2", "ChildCount = 'two'");
        QTest::newRow("wrong value") << vn::ObjectTextToBinary(wrongValue) << "Invalid property value";
        // Its rows were saved nested, deeper than a stream is read: refused when it is loaded.
        QTest::newRow("rows nested too deep") << vntest::SharedFixtureBytes("hostile/dataloss-layout-depth199.bin")
                                              << "nested more than 100 levels";
        QTest::newRow("chain of 50000 parents") << RowChain(50000) << "nested more than 100 levels";
    }
    void damagedStreams()
    {
        QFETCH(QByteArray, data);
        TFailingLayout layout;
        // A row from before the load, to show that a failed load leaves neither old nor half-read
        // rows: just the root remains.
        layout.AppendRow(nullptr, NewRow("before"));
        Load(layout, data);
        // The error ends in HandleLoadError and does not leave LoadFromStream, and it is reported
        // once.
        QCOMPARE(layout.errors.size(), 1);
        QFETCH(QString, message);
        QVERIFY2(layout.errors.first().contains(message), qPrintable(layout.errors.first()));
        QCOMPARE(layout.Root()->ChildCount(), 0);
        QCOMPARE(layout.CountRows(false), 1);
    }

    // One depth limit on both sides: a layout as deep as the reader takes saves and loads again;
    // one level more is not saved.
    void depthLimitOnBothSides()
    {
        TRowManager layout;
        TRMRow* last = layout.AppendRow(nullptr, NewRow("1"));
        // The first row is already at depth 1, so the loop ends with exactly kMaxRowDepth rows
        // below the root.
        for (int depth = 2; depth <= kMaxRowDepth; ++depth)
            last = layout.AddChildRow(last, NewRow(QString::number(depth)));
        const QByteArray saved = Save(layout);
        TFailingLayout back;
        Load(back, saved);
        QCOMPARE(back.errors, QStringList());
        QCOMPARE(back.TotalRowCount(), kMaxRowDepth + 1);
        // The tree itself accepts the extra level; it is the saving that refuses, so no stream is
        // produced that could not be read again.
        layout.AddChildRow(last, NewRow("too deep"));
        QVERIFY_THROWS_EXCEPTION(vn::EWriteError, Save(layout));
    }

    // Chains of parents are followed while the rows are read: one deeper than a layout may be is
    // refused a little past the limit, whatever the order of its rows, before the rest is built.
    void parentChainsWhileReading_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("message");
        // Counts the root: an accepted chain gives its length plus one, a refused one leaves 1.
        QTest::addColumn<int>("rows");
        const QString tooDeep = "nested more than 100 levels";
        QTest::newRow("as deep as allowed, child first") << RowChain(kMaxRowDepth, true) << "" << kMaxRowDepth + 1;
        QTest::newRow("one level more, child first") << RowChain(kMaxRowDepth + 1, true) << tooDeep << 1;
        QTest::newRow("100000 levels") << RowChain(100000) << tooDeep << 1;
        QTest::newRow("100000 levels, child first") << RowChain(100000, true) << tooDeep << 1;
        // A loop of parents never reaches the root row, but its chain has no end.
        QTest::newRow("rows naming each other") << RowStream({{"g1", "g0"}, {"a", "b"}, {"b", "a"}}) << tooDeep << 1;
        QTest::newRow("row naming itself") << RowStream({{"g1", "g0"}, {"a", "a"}}) << tooDeep << 1;
    }
    void parentChainsWhileReading()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, message);
        QFETCH(int, rows);
        TFailingLayout layout;
        Load(layout, data);
        QCOMPARE(layout.TotalRowCount(), rows);
        if (message.isEmpty()) {
            QCOMPARE(layout.errors, QStringList());
            return;
        }
        QCOMPARE(layout.errors.size(), 1);
        QVERIFY2(layout.errors.first().contains(message), qPrintable(layout.errors.first()));
        // Reading must stop near the limit: of 100000 rows, fewer than twice kMaxRowDepth may have
        // been handed over when the error comes.
        QVERIFY2(layout.rowsRead < 2 * kMaxRowDepth, qPrintable(QString::number(layout.rowsRead)));
    }

    void wrongChildCountsLinkEachRowOnce()
    {
        QString text = kCurrentText;
        // Bank and Hidden now claim five children each without having any.
        text.replace("ChildCount = 0", "ChildCount = 5");
        // The line end is part of the search so that only a count of exactly 1 matches, which is
        // the root's. Assets keeps its true count of 2.
        text.replace("ChildCount = 1\r\n", "ChildCount = 9\r\n");
        TRowManager layout;
        Load(layout, vn::ObjectTextToBinary(text));
        // The tree equals that of the unchanged text: a count that is too high neither repeats a
        // row nor takes one from another parent.
        QCOMPARE(Walk(layout), (QStringList{"Balance:-1", "Assets:0", "Bank:1", "Hidden:1"}));
    }

    void filesRoundTrip()
    {
        // The folder comes from the environment of the test run; with the variable unset the path
        // would be relative to the current directory.
        const QString path = QDir(qEnvironmentVariable("VANTREL_TEMP_DIR")).filePath("layout.avs");
        TRowManager first;
        first.AppendRow(nullptr, NewRow("Only"));
        first.SaveToFile(path);
        TRowManager second;
        second.CreateFromFile(path);
        QCOMPARE(second.FileName(), path);
        // The caption of the root was never set, so its entry is only the level.
        QCOMPARE(Walk(second), (QStringList{":-1", "Only:0"}));
        // A file that is not there raises an exception to the caller.
        QVERIFY_THROWS_EXCEPTION(EInOutError, second.LoadFromFile(path + ".missing"));
    }
};

VN_TEST_CLASS(TstRowManager);
#include "tst_RowManager.moc"
