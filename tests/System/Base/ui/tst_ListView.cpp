/*
 * Qt Test cases for TListView: how it orders column texts, sorts on header clicks, filters through
 * a list opened from a header button and reports drops of its own items. FillRows gives both
 * columns of a row the same text, so a test can sort on one column and read the order back from
 * either with ColumnTexts. Tests that click the header or grab its pixels show the view and wait
 * for the window first. What the view reports is caught by lambdas assigned to its On... members,
 * which write to locals of the test.
 */
#include "common/TestSupport.h"
#include "System/Base/LocaleValueTexts.h"
#include "System/Base/ui/ListView.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <memory>

namespace {

// Exposes the drag data the view makes for its own items, as a real drag carries it, and the drop
// handler: outside a running drag the application does not deliver drop events.
class DraggableListView : public TListView
{
public:
    using TListView::dropEvent;
    using TListView::mimeData;
};

QStringList ColumnTexts(const QTreeWidget& view, int column)
{
    QStringList texts;
    for (int i = 0; i < view.topLevelItemCount(); ++i)
        texts << view.topLevelItem(i)->text(column);
    return texts;
}

void FillRows(QTreeWidget& view, const QStringList& texts)
{
    view.setColumnCount(2);
    // The view takes ownership of added items, so nothing is deleted here.
    for (const QString& text : texts)
        view.addTopLevelItem(new QTreeWidgetItem(QStringList{text, text}));
}

// Number of pure-blue pixels inside the filter button of a column.
int BluePixels(TListView& view, int column)
{
    // The button rectangle is used as image coordinates without scaling, which presumes a device
    // pixel ratio of 1.
    const QImage image = view.Header()->viewport()->grab().toImage();
    int count = 0;
    const QRect button = view.FilterButtonRect(column);
    // QRect's bottom() and right() are the last pixels inside the rectangle, hence <= in both
    // loops.
    for (int y = button.top(); y <= button.bottom(); ++y)
        for (int x = button.left(); x <= button.right(); ++x)
            if (QColor(image.pixel(x, y)) == QColor(0, 0, 0xFF))
                ++count;
    return count;
}

} // namespace

class TstListView : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the test of the same name once for each row. expected is the order of a against
    // b: -1 before, 0 equal, 1 after.
    void compareReadsDatesNumbersAndText_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        // A no-break space groups the thousands and a comma marks the decimals, so this reads as
        // 1234.5.
        const QString thousands = QStringLiteral("1\u00A0234,50");
        // As text "10" would come before "9", so -1 can only come from a comparison as numbers.
        QTest::newRow("9 before 10 as numbers") << "9" << "10" << -1;
        QTest::newRow("10 before a grouped amount") << "10" << thousands << -1;
        QTest::newRow("decimal comma") << "0,5" << "0,25" << 1;
        // Text order would put "31..." after "01...", so -1 shows that the year decides before the
        // day.
        QTest::newRow("dates chronologically") << "31.12.2020" << "01.01.2021" << -1;
        QTest::newRow("date with time") << "01.01.2021 10:00" << "01.01.2021 09:30" << 1;
        QTest::newRow("number against text is text") << "10" << "abc" << -1;
        QTest::newRow("text ignores case") << "Abc" << "abc" << 0;
        // The Norwegian alphabet ends in Æ, Ø, Å. Plain code point order would put Å (U+00C5)
        // before Ø (U+00D8) and give 1.
        QTest::newRow("Norwegian letters in their order") << "Ørsta" << "Ålesund" << -1;
        // Read as numbers, 9.5 against 10.5 would give -1. As text "9" comes after "1", which
        // gives 1.
        QTest::newRow("dot is no decimal separator") << "9.5" << "10.5" << 1;
    }
    void compareReadsDatesNumbersAndText()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        QCOMPARE(TListView::CompareColumnTexts(a, b), expected);
        // Swapping the arguments must flip the sign, as sorting needs a consistent order. QCOMPARE
        // wants exactly -1, 0 or 1, not just a value of the right sign.
        QCOMPARE(TListView::CompareColumnTexts(b, a), -expected);
    }

    void sortByHeaderClicks()
    {
        TListView view;
        FillRows(view, {"10", "9", "1\u00A0234,50"});
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QStringList ascending{"9", "10", "1\u00A0234,50"};
        const QStringList descending{"1\u00A0234,50", "10", "9"};
        // The second argument is the direction: 1 sorts ascending, 2 descending.
        view.SetSort(1, 1);
        QCOMPARE(ColumnTexts(view, 1), ascending);
        // Ten pixels into the section keeps the click away from its edge, where a press could
        // start a column resize instead of a sort.
        const QPoint onSection(view.Header()->sectionViewportPosition(1) + 10, view.Header()->height() / 2);
        QTest::mouseClick(view.Header()->viewport(), Qt::LeftButton, {}, onSection);
        QCOMPARE(view.SortDirection(), 2);
        QCOMPARE(ColumnTexts(view, 1), descending);
        QTest::mouseClick(view.Header()->viewport(), Qt::LeftButton, {}, onSection);
        QCOMPARE(view.SortDirection(), 1);
        QCOMPARE(ColumnTexts(view, 1), ascending);
    }

    // The view has two columns, so column 5 does not exist: SetSort answers it by clearing the
    // sort column to -1, not by keeping column 0.
    void setSortOutsideTheColumnsLeavesNoSortColumn()
    {
        TListView view;
        FillRows(view, {"b", "a"});
        view.SetSort(0, 1);
        QCOMPARE(view.SortColumn(), 0);
        view.SetSort(5, 1);
        QCOMPARE(view.SortColumn(), -1);
        bool allow = false;
        // allow stays false, so this handler turns down the next sort. Column and direction must
        // then keep their values, -1 and 1, although SetSort asked for 1 and 2.
        view.OnSortChanging = [&](TListView*, int, bool&, bool& allowed, int) { allowed = allow; };
        view.SetSort(1, 2);
        QCOMPARE(view.SortColumn(), -1);
        QCOMPARE(view.SortDirection(), 1);
    }

    void filterListShowsNineRowsAndWidensForLongTexts()
    {
        TListView view;
        view.setFont(QFont(QStringLiteral("Liberation Sans"), 9));
        FillRows(view, {"a"});
        // Much narrower than the texts below, so the width of the list has to come from its items
        // and not from the column.
        view.setColumnWidth(0, 60);
        view.SetFilterButton(0, true);
        view.OnFilterDropDown = [](TListView*, int, TFilterItems& items) {
            // Choices are added only while there are none, so a repeated call does not double the
            // twelve items. The index serves as the value behind each shown text.
            if (items.Count() == 0)
                for (int i = 0; i < 12; ++i)
                    items.Add(QStringLiteral("Selskap nummer %1 med langt navn").arg(i), QString::number(i));
        };
        view.resize(400, 300);
        view.show();
        // The focus checks further down need an active window; an exposed one is not enough.
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QTest::mouseClick(view.Header()->viewport(), Qt::LeftButton, {}, view.FilterButtonRect(0).center());
        QVERIFY(view.FilterListOpen());
        TFilterListBox* list = view.FilterListBox();
        QVERIFY(list->isVisible());
        const QRect visible = list->viewport()->rect();
        // Nine visible rows means that row 8 lies wholly inside the viewport while row 9 does not
        // even touch it.
        QVERIFY(visible.contains(list->visualItemRect(list->item(8))));
        QVERIFY(!visible.intersects(list->visualItemRect(list->item(9))));
        int widest = 0;
        for (int i = 0; i < list->count(); ++i)
            widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->item(i)->text()));
        const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
        // The width is made of the scroll bar, the longest text and 8 pixels in addition.
        QCOMPARE(list->width(), scrollBar + widest + 8);
        QVERIFY(view.hasFocus()); // the list never takes the focus
        QCOMPARE(QApplication::activeWindow(), &view);

        QTest::keyClick(&view, Qt::Key_Down); // handed to the list
        QTest::keyClick(&view, Qt::Key_Return);
        QVERIFY(!view.FilterListOpen());
        // Down reaches the first item and Return accepts it. The filter takes the item's value
        // "0", not the text shown in the list.
        QCOMPARE(view.GetFilter(0), QStringLiteral("0"));
    }

    void acceptingWithNothingChosenKeepsTheFilter()
    {
        TListView view;
        FillRows(view, {"a"});
        view.GetFilterItems(0).Add(QStringLiteral("En"), QStringLiteral("1"));
        // No choice has the value "gone", so the list opens without a current row, and accepting
        // then has nothing to take over.
        view.SetFilter(0, QStringLiteral("gone"));
        int changes = 0;
        // Assigned after SetFilter, so only a change made by accepting would be counted.
        view.OnFilterChange = [&](TListView*, int) { ++changes; };
        view.OpenFilterList(0);
        QVERIFY(view.FilterListOpen());
        QCOMPARE(view.FilterListBox()->currentRow(), -1);
        view.AcceptFilterItem();
        QCOMPARE(view.GetFilter(0), QStringLiteral("gone"));
        QCOMPARE(changes, 0);
    }

    // The handler is asked for choices but adds none, so the list stays closed.
    void emptyChoicesOpenNoList()
    {
        TListView view;
        FillRows(view, {"a"});
        int asked = 0;
        view.OnFilterDropDown = [&](TListView*, int, TFilterItems&) { ++asked; };
        view.OpenFilterList(0);
        QCOMPARE(asked, 1);
        QVERIFY(!view.FilterListOpen());
    }

    void blueGlyphExactlyWhileFiltered()
    {
        TListView view;
        FillRows(view, {"a"});
        view.setColumnWidth(0, 120);
        view.SetFilterButton(0, true);
        // Column 1 has a button but never a filter. It shows that the blue follows the filter of
        // its own column, not the mere presence of a button.
        view.SetFilterButton(1, true);
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(BluePixels(view, 0), 0);
        view.SetFilter(0, QStringLiteral("x"));
        QVERIFY(BluePixels(view, 0) > 0);
        QCOMPARE(BluePixels(view, 1), 0);
        view.SetFilter(0, QString());
        QCOMPARE(BluePixels(view, 0), 0);
    }

    // The item dragged is row 1 of five. Dropping it on itself gives the same target as dropping
    // it below the last item: 4, the last row. A targetRow of -1 stands for the empty space under
    // the items.
    void dropBelowTheLastItemMovesItToTheEnd_data()
    {
        QTest::addColumn<int>("targetRow");
        QTest::addColumn<int>("expectedTo");
        QTest::newRow("on another item") << 3 << 3;
        QTest::newRow("on itself") << 1 << 4;
        QTest::newRow("below the last item") << -1 << 4;
    }
    void dropBelowTheLastItemMovesItToTheEnd()
    {
        QFETCH(int, targetRow);
        QFETCH(int, expectedTo);
        DraggableListView view;
        FillRows(view, {"a", "b", "c", "d", "e"});
        view.SetAllowItemMove(true);
        view.resize(300, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.setCurrentItem(view.topLevelItem(1));
        int from = -1, to = -1;
        view.OnMoveItem = [&](TListView*, int f, int t) { from = f; to = t; };
        // The view is 400 pixels high so that room is left below the five rows, and a point 5
        // pixels above the bottom edge hits no item.
        const QPoint point = targetRow >= 0 ? view.visualItemRect(view.topLevelItem(targetRow)).center()
                                            : QPoint(20, view.viewport()->height() - 5);
        // mimeData hands its result over to the caller. The event keeps only a pointer to it, so
        // the data is declared first and outlives the event.
        std::unique_ptr<QMimeData> data(view.mimeData({view.topLevelItem(1)}));
        QDropEvent drop(point, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        view.dropEvent(&drop);
        QCOMPARE(from, 1);
        QCOMPARE(to, expectedTo);
        QCOMPARE(ColumnTexts(view, 0), (QStringList{"a", "b", "c", "d", "e"})); // the owner moves
    }

    void foreignDropIsRefused()
    {
        DraggableListView view;
        FillRows(view, {"a", "b"});
        view.SetAllowItemMove(true);
        int moves = 0;
        view.OnMoveItem = [&](TListView*, int, int) { ++moves; };
        // With a current item set, the refusal below must come from the foreign data and not from
        // a lack of something to move.
        view.setCurrentItem(view.topLevelItem(0));
        QMimeData data;
        data.setText(QStringLiteral("x"));
        QDropEvent drop(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        view.dropEvent(&drop);
        QCOMPARE(moves, 0);
        // Same point and same action, but with the data the view makes for its own item: this drop
        // is reported, so the data alone makes the difference.
        std::unique_ptr<QMimeData> own(view.mimeData({view.topLevelItem(1)}));
        QDropEvent ownDrop(QPoint(5, 5), Qt::MoveAction, own.get(), Qt::LeftButton, Qt::NoModifier);
        view.dropEvent(&ownDrop);
        QCOMPARE(moves, 1);
    }

    void assignCopiesFiltersAndSorting()
    {
        TListView source;
        FillRows(source, {"b", "a"});
        source.SetFilterButton(1, true);
        source.GetFilterItems(1).Add(QStringLiteral("A"), QStringLiteral("a"));
        source.SetFilter(1, QStringLiteral("a"));
        source.SetSort(1, 2);
        TListView copy;
        // The rows start in the opposite order to the source's, so "b", "a" at the end shows that
        // the copy sorted its own rows by the descending order it took over.
        FillRows(copy, {"a", "b"});
        copy.AssignFrom(source);
        QVERIFY(copy.GetFilterButton(1));
        QCOMPARE(copy.GetFilter(1), QStringLiteral("a"));
        QCOMPARE(copy.GetFilterItems(1).Count(), 1);
        QCOMPARE(copy.SortColumn(), 1);
        QCOMPARE(ColumnTexts(copy, 0), (QStringList{"b", "a"}));
    }
};

// The moc output is included below because a Q_OBJECT class declared in a .cpp file needs its
// meta-object code in the same translation unit.
VN_TEST_CLASS(TstListView);
#include "tst_ListView.moc"
