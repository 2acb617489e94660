/*
 * Checks how a splitter shares its extent among its panes when they are added, sized, dragged or
 * removed, and when the window is resized or turned. Several tests build the same stack through
 * BuildStack, do one thing to it and compare PaneSizes with figures worked out by hand. A pane's
 * size includes its share of the bars, so the sizes add up to the whole extent: 50 + 75 + 75 =
 * 200.
 */
#include "common/TestSupport.h"
#include "System/Base/ui/SplitterWnd.h"

#include <QTest>
#include <vector>

namespace {

using Sizes = std::vector<int>;

Sizes PaneSizes(const TSplitterWnd& splitter)
{
    Sizes sizes;
    for (int i = 0; i < splitter.GetPaneCount(); ++i)
        sizes.push_back(splitter.GetPane(i)->PaneSize());
    return sizes;
}

// A shown splitter 400 x height with panes of the given sizes, stacked top to bottom. It lives in
// a host window, so its own resizes arrive at once.
void BuildStack(QWidget& host, TSplitterWnd*& splitterOut, int height, const Sizes& sizes, int minPaneSize = 10)
{
    host.resize(500, 400);
    // A failing check leaves this function by a plain return, so it has to be void and hands the
    // splitter out through splitterOut before the first check. The host owns the splitter and
    // deletes it.
    auto* splitterPtr = new TSplitterWnd(&host);
    splitterOut = splitterPtr;
    TSplitterWnd& splitter = *splitterPtr;
    splitter.SetOrientation(swHorizontal);
    splitter.resize(400, height);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    for (size_t i = 0; i < sizes.size(); ++i) {
        auto* pane = new TPane;
        pane->SetMinPaneSize(quint16(minPaneSize));
        pane->SetSplitterWnd(&splitter);
    }
    // The last pane is left out because it takes what the others leave: 200 - 50 - 75 = 75. The
    // order is first to last, since sizing a pane takes the space from the one after it.
    for (size_t i = 0; i + 1 < sizes.size(); ++i)
        splitter.GetPane(int(i))->SetPaneSize(sizes[i]);
    QCOMPARE(PaneSizes(splitter), sizes);
}

} // namespace

// Lets a column of test data hold Sizes. The macro specialises a Qt template, so it stands outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Sizes)

class TstSplitterWnd : public QObject
{
    Q_OBJECT
private slots:
    void workedExample()
    {
        QWidget host;
        TSplitterWnd* splitterPtr = nullptr;
        BuildStack(host, splitterPtr, 200, {50, 75, 75});
        TSplitterWnd& splitter = *splitterPtr;
        // The inner borders lie at 50 and 125. A pane ends 1 pixel before its lower border and
        // starts 2 pixels after its upper one, which leaves a gap of 3 for the bar. The middle
        // pane thus runs from 52 up to 124, a height of 72.
        const std::vector<QRect> expected{{0, 0, 400, 49}, {0, 52, 400, 72}, {0, 127, 400, 73}};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(splitter.GetPane(i)->geometry(), expected[size_t(i)]);

        splitter.GetPane(0)->SetPaneSize(120); // next pane keeps its minimum and the bar
        // The first two panes share 125, and the second needs 10 for itself and 3 for the bar, so
        // the first stops at 125 - 13 = 112. The third pane is not touched.
        QCOMPARE(PaneSizes(splitter), (Sizes{112, 13, 75}));
    }

    void resizeScalesAndGivesTheRemainderToTheLastPane()
    {
        QWidget host;
        TSplitterWnd* splitterPtr = nullptr;
        BuildStack(host, splitterPtr, 200, {50, 75, 75});
        TSplitterWnd& splitter = *splitterPtr;
        splitter.resize(400, 300);
        // Scaling by 300 / 200 gives 75 and 112.5. The half is dropped, and the last pane gets 300
        // - 75 - 112 = 113.
        QCOMPARE(PaneSizes(splitter), (Sizes{75, 112, 113}));
        splitter.resize(0, 300); // a collapsed window says nothing about the proportions
        QCOMPARE(PaneSizes(splitter), (Sizes{75, 112, 113}));
        splitter.SetProportionalResize(false);
        // With scaling off, the last pane alone takes the change: 250 - 75 - 112 = 63.
        splitter.resize(400, 250);
        QCOMPARE(PaneSizes(splitter), (Sizes{75, 112, 63}));
    }

    void dragStopsAtTheMinimumSizes_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<Sizes>("expected");
        QTest::newRow("far up: first pane at its minimum") << 0 << Sizes{10, 115, 75};
        QTest::newRow("within the panes") << 80 << Sizes{80, 45, 75};
        QTest::newRow("far down: second pane at its minimum and the bar") << 190 << Sizes{112, 13, 75};
    }
    void dragStopsAtTheMinimumSizes()
    {
        QFETCH(int, target);
        QFETCH(Sizes, expected);
        QWidget host;
        TSplitterWnd* splitterPtr = nullptr;
        BuildStack(host, splitterPtr, 200, {50, 75, 75});
        TSplitterWnd& splitter = *splitterPtr;
        int resized = 0;
        std::vector<QRect> drawn;
        splitter.OnPaneResize = [&](TSplitterWnd*) { ++resized; };
        splitter.OnDrawDragRect = [&](TSplitterWnd*, const QRect& rect, bool&) { drawn.push_back(rect); };
        // The first bar covers y 49 to 51, so a press at 50 takes hold of it.
        QTest::mousePress(&splitter, Qt::LeftButton, {}, QPoint(200, 50));
        QTest::mouseMove(&splitter, QPoint(200, target));
        QTest::mouseRelease(&splitter, Qt::LeftButton, {}, QPoint(200, target));
        QCOMPARE(PaneSizes(splitter), expected);
        QCOMPARE(resized, 1);
        QCOMPARE(drawn.front(), QRect(0, 49, 400, 4));
    }

    void addedPaneStartsAtItsDefaultSize_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<Sizes>("expected");
        // A third pane of 50 leaves 150 for the first two, which stood at 150 and 50: 150 * 150 /
        // 200 is 112 after rounding down, and 38 remains. Side by side, 325 and 75 shrink to 264
        // and 61 in the same way.
        QTest::newRow("stacked") << int(swHorizontal) << Sizes{112, 38, 50};
        QTest::newRow("side by side") << int(swVertical) << Sizes{264, 61, 75};
    }
    void addedPaneStartsAtItsDefaultSize()
    {
        QFETCH(int, orientation);
        QFETCH(Sizes, expected);
        TSplitterWnd splitter; // 400 x 200
        splitter.SetOrientation(TOrientation(orientation));
        auto* first = new TPane;
        first->SetSplitterWnd(&splitter);
        QCOMPARE(first->PaneSize(), splitter.Extent()); // one pane fills all
        first->SetPaneSize(30);
        QCOMPARE(first->PaneSize(), splitter.Extent());
        (new TPane)->SetSplitterWnd(&splitter);
        (new TPane)->SetSplitterWnd(&splitter);
        QCOMPARE(PaneSizes(splitter), expected);
    }

    void removingAPaneRescalesTheRest()
    {
        QWidget host;
        TSplitterWnd* splitterPtr = nullptr;
        BuildStack(host, splitterPtr, 200, {50, 75, 75});
        TSplitterWnd& splitter = *splitterPtr;
        delete splitter.GetPane(1);
        // The remaining 50 and 75 add up to 125 and are scaled to 200: 50 * 200 / 125 = 80, and
        // the last pane gets 120. Its index moves down from 2 to 1.
        QCOMPARE(PaneSizes(splitter), (Sizes{80, 120}));
        QCOMPARE(splitter.GetPane(1)->PaneIndex(), 1);
    }

    void thicknessZeroStoresOne()
    {
        TSplitterWnd splitter;
        splitter.SetThickness(0);
        QCOMPARE(int(splitter.Thickness()), 1);
    }

    void sizesWithoutProportionStayUnchanged()
    {
        QWidget host;
        auto& splitter = *new TSplitterWnd(&host); // 400 x 200, panes side by side
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        (new TPane)->SetSplitterWnd(&splitter);
        (new TPane)->SetSplitterWnd(&splitter);
        QCOMPARE(PaneSizes(splitter), (Sizes{325, 75}));
        splitter.resize(400, 0); // ignored as a resize, but the height is now 0
        splitter.SetOrientation(swHorizontal);
        QCOMPARE(PaneSizes(splitter), (Sizes{0, 0}));
        splitter.SetOrientation(swVertical); // from extent 0: nothing to scale by
        // The first pane stays at 0 and the last one takes the whole width.
        QCOMPARE(PaneSizes(splitter), (Sizes{0, 400}));
        splitter.SetOrientation(swHorizontal);
        splitter.resize(400, 300); // pane sum 0 after the conversion above
        QCOMPARE(PaneSizes(splitter), (Sizes{0, 300}));
    }
};

// The .moc file holds the meta-object code of a Q_OBJECT class defined in a .cpp file, so it is
// included after the class.
VN_TEST_CLASS(TstSplitterWnd);
#include "tst_SplitterWnd.moc"
