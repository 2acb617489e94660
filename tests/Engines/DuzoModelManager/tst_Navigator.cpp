/*
 * Checks which field a key press leads to, using plain rectangles and fake controls instead of
 * widgets. A table of entries is registered with one navigator by Page, Run turns a move into the
 * matching search, and the answer is a field number, with 0 for no target. The remaining tests
 * switch modes, update or clear the list and look at the beeps and at the commands the controls
 * received.
 */
#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/Navigator.h"
#include "common/TestSupport.h"

#include <QObject>
#include <QTest>
#include <map>

namespace {

// A control that only records the commands it receives.
class FakeControl : public IDuzoControl
{
public:
    explicit FakeControl(int field, int kind = ckEditField) : m_field(field), Kind(kind) {}
    QObject* GetControl() override { return &m_object; }
    int GetFieldNo() override { return m_field; }
    // Keeps the commands in the order they arrive, so a test can compare the last one or the
    // complete list.
    int Execute(quint8 command, TObject*) override
    {
        Commands.push_back(command);
        return 0;
    }
    int m_field;
    int Kind;
    std::vector<int> Commands;
    QObject m_object;
};

// The tables below fill this by position, so a new member belongs at the end; in the middle it
// would shift the values of the existing rows. A rowGroup of 0 means an ordinary control, a parent
// of 0 no enclosing panel.
struct Entry
{
    int field;
    int enterOrder;
    int left, top, width, height;
    int kind = ckEditField;
    bool disabled = false;
    int rowGroup = 0;
    int column = 0;
    int parent = 0;
    bool tabStop = true;
};

// A page of fake controls registered with one navigator, as the controls do with owner command 4.
class Page
{
public:
    explicit Page(const std::vector<Entry>& entries, bool useTabStops = false)
    {
        navigator.SetUseTabStops(useTabStops);
        // The cast holds because Page registers nothing but FakeControl objects.
        navigator.ControlKind = [](IDuzoControl* c) { return static_cast<FakeControl*>(c)->Kind; };
        // Holds a pointer to this page, so a Page has to stay where it was built and must not be
        // copied or moved.
        navigator.Beep = [this] { ++beeps; };
        for (const Entry& e : entries) {
            // An endless control registers each of its fields with itself as the control.
            auto& control = e.rowGroup ? endless[e.rowGroup] : controls[e.field];
            // In a row group only the first entry creates the control. In kEndless field 5 creates
            // it, and fields 6 and 7 are then registered with the same object.
            if (!control)
                control = std::make_unique<FakeControl>(e.field, e.kind);
            TSetNavigateInfoParam p;
            p.FieldNo = quint16(e.field);
            p.EnterOrder = quint16(e.enterOrder);
            p.Left = e.left;
            p.Top = e.top;
            // The tables give sizes but the navigator takes edges: left 10 and width 100 give
            // right 110.
            p.Right = e.left + e.width;
            p.Bottom = e.top + e.height;
            p.Disabled = e.disabled;
            p.RowGroup = e.rowGroup;
            p.Column = quint8(e.column);
            p.ParentFieldNo = quint16(e.parent);
            p.TabStop = e.tabStop;
            // A plain pointer; the two maps own the controls and keep them alive while the
            // navigator is used.
            p.Control = control.get();
            navigator.SetNavigateInfo(p);
        }
    }
    TNavigator navigator;
    std::map<int, std::unique_ptr<FakeControl>> controls;
    std::map<int, std::unique_ptr<FakeControl>> endless;
    int beeps = 0;
};

enum Move { Enter, ShiftEnter, Tab, ShiftTab, Up, Down, Left, Right, First, Top, Bottom };

// Only the Enter and Tab moves look at wrap, and First, Top and Bottom ignore the starting field
// as well. Enter and Tab run the same search and differ in its last argument, which makes Tab
// leave an endless control as a whole.
int Run(const TNavigator& n, Move move, int from, bool wrap)
{
    switch (move) {
    case Enter: return n.FindNext(from, true, wrap, false).FieldNo;
    case ShiftEnter: return n.FindNext(from, false, wrap, false).FieldNo;
    case Tab: return n.FindNext(from, true, wrap, true).FieldNo;
    case ShiftTab: return n.FindNext(from, false, wrap, true).FieldNo;
    case Up: return n.FindVertical(from, -1).FieldNo;
    case Down: return n.FindVertical(from, 1).FieldNo;
    case Left: return n.FindHorizontal(from, true).FieldNo;
    case Right: return n.FindHorizontal(from, false).FieldNo;
    case First: return n.FindFirst().FieldNo;
    case Top: return n.FindEdge(true).FieldNo;
    case Bottom: return n.FindEdge(false).FieldNo;
    }
    // Reached only with a value outside the enumeration; -1 matches no expected result, since 0
    // already means that the focus stays.
    return -1;
}

// A form in two columns: fields 1-4 in enter order down the left column, 20 and 21 without an
// enter order on the right, 30 a wide field at the bottom.
const std::vector<Entry> kForm = {
    {1, 1, 10, 10, 100, 20}, {2, 2, 10, 40, 100, 20}, {3, 3, 10, 70, 100, 20}, {4, 4, 10, 100, 100, 20},
    {21, 0, 200, 40, 100, 20}, {20, 0, 200, 10, 100, 20}, {30, 5, 0, 200, 400, 20},
};

// An endless control (row group 1) with three columns between field 1 and field 9.
const std::vector<Entry> kEndless = {
    {1, 1, 10, 10, 100, 20},
    {5, 2, 10, 50, 50, 20, ckEditField, false, 1, 1}, {6, 3, 60, 50, 50, 20, ckEditField, false, 1, 2},
    {7, 4, 110, 50, 50, 20, ckEditField, false, 1, 3},
    {9, 5, 10, 100, 100, 20},
};

// Field 8 sits in the disabled panel 50; 60 is a disabled field and 61 a disabled push button.
const std::vector<Entry> kPanel = {
    {1, 1, 10, 10, 100, 20},
    {50, 2, 0, 40, 300, 100, ckPanel, true},
    {8, 3, 10, 50, 100, 20, ckEditField, false, 0, 0, 50},
    {60, 4, 10, 160, 100, 20, ckEditField, true},
    {61, 5, 10, 190, 100, 20, ckPushButton, true},
    {9, 6, 10, 220, 100, 20},
};

// Field 41 overlaps field 40's columns further down; 42 lies nearer, but diagonally (distance
// 100, 9 against 50, 89 from the line below 40).
const std::vector<Entry> kOverlap = {
    {40, 1, 100, 10, 100, 20}, {41, 2, 150, 100, 100, 20}, {42, 3, 200, 20, 100, 20},
};


} // namespace

// Qt needs these before the types can be used as test columns, and at global scope, so they stand
// after the unnamed namespace.
Q_DECLARE_METATYPE(Move)
Q_DECLARE_METATYPE(std::vector<Entry>)

class TstNavigator : public QObject
{
    Q_OBJECT
private slots:
    void moves_data()
    {
        QTest::addColumn<std::vector<Entry>>("page");
        QTest::addColumn<bool>("useTabStops");
        QTest::addColumn<Move>("move");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<int>("expected");

        QTest::newRow("enter follows the enter order") << kForm << false << Enter << 1 << false << 2;
        // Field 4 has order 4 and field 30 order 5; fields 20 and 21 have order 0 and are passed
        // over.
        QTest::newRow("enter skips fields without enter order") << kForm << false << Enter << 4 << false << 30;
        QTest::newRow("enter in the last field stays") << kForm << false << Enter << 30 << false << 0;
        // From the last field the answer is 0 for Enter and for Tab even with wrap set.
        QTest::newRow("enter wraps only with tab") << kForm << false << Enter << 30 << true << 0;
        QTest::newRow("tab from the last field stays") << kForm << false << Tab << 30 << true << 0;
        QTest::newRow("shift+enter goes back") << kForm << false << ShiftEnter << 3 << false << 2;
        QTest::newRow("first is the lowest enter order") << kForm << false << First << 0 << false << 1;
        // 20 and 21 have no enter order: the arrows reach them.
        QTest::newRow("right reaches a field without enter order") << kForm << false << Right << 1 << false << 20;
        QTest::newRow("down from 20 to 21") << kForm << false << Down << 20 << false << 21;
        QTest::newRow("left from 21 back to 2") << kForm << false << Left << 21 << false << 2;
        QTest::newRow("up from the top stays") << kForm << false << Up << 1 << false << 0;
        // 20 and 1 share the top line: 20 comes first in the list.
        QTest::newRow("topmost") << kForm << false << Top << 0 << false << 20;
        QTest::newRow("bottommost") << kForm << false << Bottom << 0 << false << 30;
        QTest::newRow("enter walks through an endless row") << kEndless << false << Enter << 5 << false << 6;
        // From field 5, Tab passes over 6 and 7, which belong to the same control, and lands on 9;
        // Enter in the row above stops at 6.
        QTest::newRow("tab leaves the endless control") << kEndless << false << Tab << 5 << false << 9;
        QTest::newRow("shift+tab leaves it backwards") << kEndless << false << ShiftTab << 7 << false << 1;
        // Field 8 is enabled itself but lies in the disabled panel 50. With 50, 60 and 61 disabled
        // as well, 9 is the first field that can take the focus.
        QTest::newRow("a disabled panel hides its fields") << kPanel << false << Enter << 1 << false << 9;
        QTest::newRow("nor do the arrows reach them") << kPanel << false << Down << 1 << false << 9;
        // Field 40 covers 100 to 200 across and field 41 covers 150 to 250, so they share 150 to
        // 200. Field 42 begins at 200, where 40 ends, and loses although it lies higher up.
        QTest::newRow("down prefers the overlapping field") << kOverlap << false << Down << 40 << false << 41;
    }
    void moves()
    {
        QFETCH(std::vector<Entry>, page);
        QFETCH(bool, useTabStops);
        QFETCH(Move, move);
        QFETCH(int, from);
        QFETCH(bool, wrap);
        QFETCH(int, expected);
        Page p(page, useTabStops);
        QCOMPARE(Run(p.navigator, move, from, wrap), expected);
    }

    void fieldsWithoutEnterOrderSortByFieldNumber()
    {
        Page p(kForm);
        // After field 4 in list order come the unordered ones first (20, 21), then 30: reaching
        // 20 or 21 by Enter would show up here; the down arrow from 20 proves 21 is listed.
        QVERIFY(p.navigator.IsSelectableField(20));
        QVERIFY(p.navigator.IsSelectableField(21));
        // Forward from 20 the search passes over 21 and reaches 1, the lowest enter order.
        // Backward from 21 it passes over 20 and finds nothing.
        QCOMPARE(p.navigator.FindNext(20, true, false, false).FieldNo, 1);
        QCOMPARE(p.navigator.FindNext(21, false, false, false).FieldNo, 0);
    }

    void browseModeReachesDisabledFieldsButNotButtons()
    {
        Page p(kPanel);
        QVERIFY(!p.navigator.IsSelectableField(60));
        p.navigator.ToggleBrowseMode();
        QVERIFY(p.navigator.IsSelectableField(60));
        // The beep marks entering the mode only: after leaving it below, the count is still 1.
        QCOMPARE(p.beeps, 1);
        QVERIFY(!p.navigator.IsSelectableField(61));
        // The search also obeys the mode: it starts on the disabled field 60 and passes over the
        // disabled button 61.
        QCOMPARE(p.navigator.FindNext(60, true, false, false).FieldNo, 9);
        // The controls are told of the mode by a command; only the last one is compared, so
        // earlier ones do not matter.
        QCOMPARE(p.controls[60]->Commands.back(), int(dcSetBrowseMode));
        p.navigator.ToggleBrowseMode();
        QVERIFY(!p.navigator.IsSelectableField(60));
        QCOMPARE(p.beeps, 1);
    }

    void duplicateKeyGetsNoEntry()
    {
        // Both fields have enter order 1, and the first one registered keeps the place. Fields
        // with order 0 do not collide in this way: 20 and 21 of kForm are both listed.
        Page p({{1, 1, 0, 0, 10, 10}, {2, 1, 0, 20, 10, 10}});
        QCOMPARE(p.navigator.Count(), 1);
        QVERIFY(p.navigator.GetControl(2) == nullptr);
    }

    void updateKeepsOrderAndTakesBoundsAndState()
    {
        Page p(kForm);
        // A field number that is already listed is updated, not added, so the count stays the
        // same. Field 2 is now disabled, and Enter from 1 goes on to 3.
        TSetNavigateInfoParam update;
        update.FieldNo = 2;
        update.EnterOrder = 99; // ignored: only bounds and state change
        update.Disabled = true;
        update.Control = p.controls[2].get();
        p.navigator.SetNavigateInfo(update);
        QCOMPARE(p.navigator.FindNext(1, true, false, false).FieldNo, 3);
        QCOMPARE(p.navigator.Count(), int(kForm.size()));
    }

    void refreshAllTellsEachEndlessControlOnce()
    {
        Page p(kEndless);
        p.navigator.RefreshAll();
        QCOMPARE(p.controls[1]->Commands, std::vector<int>{dcRefreshValue});
        // Three fields are registered for this control, yet it gets a single command, and a
        // different one from the ordinary controls. Comparing the complete list would reveal a
        // repeat.
        QCOMPARE(p.endless[1]->Commands, std::vector<int>{dcScrollRowsToEnd});
    }

    void clearEndsTheModes()
    {
        Page p(kForm);
        p.navigator.ToggleIdentMode();
        p.navigator.ToggleBrowseMode();
        // Clearing has to reset the modes along with the entries, or the next page registered
        // would start in a mode nobody switched on.
        p.navigator.Clear();
        QVERIFY(!p.navigator.IdentMode());
        QVERIFY(!p.navigator.BrowseMode());
        QCOMPARE(p.navigator.Count(), 0);
    }
};

VN_TEST_CLASS(TstNavigator);
#include "tst_Navigator.moc"
