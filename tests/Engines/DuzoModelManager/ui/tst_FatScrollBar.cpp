/*
 * Pins down how a scroll bar widget lays out its parts, answers the mouse and treats property
 * values out of range. Mouse tests send hand-made events straight to the bar, so their effect can
 * be read as soon as the call returns; stepping is driven by RepeatStep, or by the real timer in
 * one test. The expected numbers rest on a new bar: 150 x 18 pixels, range 0 to 100, position 0,
 * steps 1 and 5, arrows and scroller of 18, interval 50.
 */
#include "Engines/DuzoModelManager/ui/FatScrollBar.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"
#include "common/TestSupport.h"

#include <QMouseEvent>
#include <QtTest>

namespace {

// The point is local to the widget; the global one is worked out from it. sendEvent delivers
// before it returns and takes no ownership, so the event can live on the stack.
void SendMouse(QWidget& widget, QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, point, widget.mapToGlobal(point), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void Press(QWidget& widget, QPoint point)
{
    SendMouse(widget, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
}

// A move changes no button, so the button is NoButton, while the buttons still tell that the left
// one is down. Without that the bar would see a hover and not a drag.
void MoveHeld(QWidget& widget, QPoint point)
{
    SendMouse(widget, QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton);
}

void Release(QWidget& widget, QPoint point)
{
    SendMouse(widget, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
}

using Setter = void (TFatScrollBar::*)(int);
using Getter = int (TFatScrollBar::*)() const;

struct TAccess
{
    Setter set;
    Getter get;
};

// An unknown name gives a TAccess of null member pointers, and calling through those is undefined,
// so a name used in setters_data needs its entry here.
TAccess Access(const QString& name)
{
    static const QMap<QString, TAccess> access = {
        {"Min", {&TFatScrollBar::SetMin, &TFatScrollBar::Min}},
        {"Max", {&TFatScrollBar::SetMax, &TFatScrollBar::Max}},
        {"Position", {&TFatScrollBar::SetPosition, &TFatScrollBar::Position}},
        {"SmallChange", {&TFatScrollBar::SetSmallChange, &TFatScrollBar::SmallChange}},
        {"LargeChange", {&TFatScrollBar::SetLargeChange, &TFatScrollBar::LargeChange}},
        {"ArrowWidth", {&TFatScrollBar::SetArrowWidth, &TFatScrollBar::ArrowWidth}},
        {"ArrowStretch", {&TFatScrollBar::SetArrowStretch, &TFatScrollBar::ArrowStretch}},
        {"ScrollerWidth", {&TFatScrollBar::SetScrollerWidth, &TFatScrollBar::ScrollerWidth}},
        {"ScrollInterval", {&TFatScrollBar::SetScrollInterval, &TFatScrollBar::ScrollInterval}},
    };
    return access.value(name);
}

} // namespace

class TstFatScrollBar : public QObject
{
    Q_OBJECT
private slots:
    void geometry_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("max");
        QTest::addColumn<QRect>("scroller");
        // A 150 x 18 bar: arrows of 18, a scroller of 18, so 96 pixels of travel.
        QTest::newRow("start") << 0 << 100 << QRect(18, 0, 18, 18);
        // The left edge is 18 + 96 * position / max: here 18 + 48 = 66, at the end 18 + 96 = 114.
        QTest::newRow("half way") << 50 << 100 << QRect(66, 0, 18, 18);
        QTest::newRow("end") << 100 << 100 << QRect(114, 0, 18, 18);
        // 96 * 1/4 = 24 exactly; 96 / 3 = 32.
        QTest::newRow("a third") << 1 << 3 << QRect(50, 0, 18, 18);
        QTest::newRow("max 0 puts the scroller at the start") << 0 << 0 << QRect(18, 0, 18, 18);
    }
    void geometry()
    {
        QFETCH(int, position);
        QFETCH(int, max);
        QFETCH(QRect, scroller);
        TFatScrollBar bar;
        QCOMPARE(bar.size(), QSize(150, 18));
        // Max goes first because SetPosition limits to the max in force; a row with a position
        // above 100 would otherwise be cut to 100.
        bar.SetMax(max);
        bar.SetPosition(position);
        QCOMPARE(bar.PartRect(TFatScrollBar::ptFirstArrow), QRect(0, 0, 18, 18));
        QCOMPARE(bar.PartRect(TFatScrollBar::ptSecondArrow), QRect(132, 0, 18, 18));
        QCOMPARE(bar.PartRect(TFatScrollBar::ptScroller), scroller);
        // QRect::right() is the last pixel inside, hence the + 1 below. At the start this track
        // has width 0; at the end the other one has, 132 - 131 - 1 = 0.
        QCOMPARE(bar.PartRect(TFatScrollBar::ptTrackBefore), QRect(18, 0, scroller.left() - 18, 18));
        QCOMPARE(bar.PartRect(TFatScrollBar::ptTrackAfter), QRect(scroller.right() + 1, 0, 132 - scroller.right() - 1, 18));
    }

    void verticalArrowsAndStretch()
    {
        TFatScrollBar bar;
        bar.SetKind(sbVertical);
        bar.resize(20, 200);
        QCOMPARE(bar.PartRect(TFatScrollBar::ptSecondArrow), QRect(0, 182, 20, 18));
        // Up arrow: (pct(20, 50), pct(18, 35)), (pct(20, 35), pct(18, 65)), (pct(20, 65), pct(18, 65)).
        QCOMPARE(bar.Arrow(0), QPolygon({QPoint(10, 6), QPoint(7, 12), QPoint(13, 12)}));
        // The down arrow mirrors the up arrow inside its own box, which starts at 200 - 18 = 182:
        // tip at 182 + 12, base at 182 + 6.
        QCOMPARE(bar.Arrow(1), QPolygon({QPoint(10, 194), QPoint(7, 188), QPoint(13, 188)}));
        bar.SetArrowStretch(50);
        const QPolygon point = bar.Arrow(0);
        // With a stretch of 50 the insets 50 and 100 - 50 meet, so the triangle shrinks to one
        // point.
        QVERIFY(point[0] == point[1] && point[1] == point[2]);
    }

    // A row may set one property first, then sets the one under test and reads it back. A value
    // out of range is either refused, which leaves the old one, or moved to the nearest allowed
    // one; expected tells which.
    void setters_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("firstValue");
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("small change cannot equal large change") << "" << 0 << "SmallChange" << 5 << 1;
        QTest::newRow("small change below large change") << "" << 0 << "SmallChange" << 4 << 4;
        // Small change has to stay below large change when it is the one being set, yet large
        // change may come down to equal it.
        QTest::newRow("large change can equal small change") << "" << 0 << "LargeChange" << 1 << 1;
        QTest::newRow("large change not below small change") << "SmallChange" << 3 << "LargeChange" << 2 << 5;
        QTest::newRow("no zero large change") << "" << 0 << "LargeChange" << 0 << 5;
        QTest::newRow("max below min refused") << "Min" << 10 << "Max" << 5 << 100;
        QTest::newRow("negative max refused") << "" << 0 << "Max" << -1 << 100;
        QTest::newRow("min above max refused") << "" << 0 << "Min" << 101 << 0;
        QTest::newRow("position clamped to max") << "" << 0 << "Position" << 500 << 100;
        QTest::newRow("position clamped to min") << "Min" << 10 << "Position" << 3 << 10;
        QTest::newRow("arrow width 1 becomes 2") << "" << 0 << "ArrowWidth" << 1 << 2;
        QTest::newRow("arrow width at most half the bar") << "" << 0 << "ArrowWidth" << 100 << 75;
        QTest::newRow("stretch 0 becomes 1") << "" << 0 << "ArrowStretch" << 0 << 1;
        QTest::newRow("stretch above 100 becomes 100") << "" << 0 << "ArrowStretch" << 150 << 100;
        // 150 - 2 * 18 = 114 pixels lie between the arrows, and the limit is one less.
        QTest::newRow("scroller fits between the arrows") << "" << 0 << "ScrollerWidth" << 500 << 113;
        QTest::newRow("scroller 1 becomes 2") << "" << 0 << "ScrollerWidth" << 1 << 2;
        QTest::newRow("interval 0 refused") << "" << 0 << "ScrollInterval" << 0 << 50;
        QTest::newRow("interval 9999 taken") << "" << 0 << "ScrollInterval" << 9999 << 9999;
        QTest::newRow("interval 10000 refused") << "" << 0 << "ScrollInterval" << 10000 << 50;
    }
    void setters()
    {
        QFETCH(QString, first);
        QFETCH(int, firstValue);
        QFETCH(QString, property);
        QFETCH(int, value);
        QFETCH(int, expected);
        TFatScrollBar bar;
        if (!first.isEmpty())
            (bar.*Access(first).set)(firstValue);
        const TAccess access = Access(property);
        (bar.*access.set)(value);
        QCOMPARE((bar.*access.get)(), expected);
    }

    void maxBelowPositionMovesPosition()
    {
        TFatScrollBar bar;
        bar.SetPosition(80);
        int changes = 0;
        // Set after SetPosition(80), so that call is not counted and either SetMax below must add
        // just one.
        bar.OnChange = [&] { ++changes; };
        bar.SetMax(40);
        QCOMPARE(bar.Position(), 40);
        QCOMPARE(changes, 1);
        bar.SetMax(0);
        QCOMPARE(bar.Position(), 0);
        QCOMPARE(bar.PartRect(TFatScrollBar::ptScroller).left(), 18);
        QCOMPARE(changes, 2);
    }

    // The first step comes one interval after the press; moving off the arrow stops the steps
    // until the mouse comes back while still held.
    void heldArrowStepsOncePerInterval()
    {
        TFatScrollBar bar;
        bar.SetScrollInterval(30);
        const QPoint onArrow(140, 9);
        Press(bar, onArrow);
        QCOMPARE(bar.Position(), 0);
        QVERIFY(bar.IsRepeating());
        QCOMPARE(bar.ScrollInterval(), 30);
        QCOMPARE(bar.PartState(TFatScrollBar::ptSecondArrow), int(TStateStyleProperty::stDown));
        // RepeatStep is called by hand, and no event loop runs in this test, so the timer cannot
        // add steps of its own.
        bar.RepeatStep();
        bar.RepeatStep();
        QCOMPARE(bar.Position(), 2);

        MoveHeld(bar, QPoint(60, 9));
        bar.RepeatStep();
        QCOMPARE(bar.Position(), 2);
        QVERIFY(!bar.IsRepeating());
        QCOMPARE(bar.PartState(TFatScrollBar::ptSecondArrow), int(TStateStyleProperty::stCold));

        MoveHeld(bar, onArrow);
        QVERIFY(bar.IsRepeating());
        QCOMPARE(bar.PartState(TFatScrollBar::ptSecondArrow), int(TStateStyleProperty::stDown));
        bar.RepeatStep();
        QCOMPARE(bar.Position(), 3);

        Release(bar, onArrow);
        QVERIFY(!bar.IsRepeating());
        QCOMPARE(bar.PressedPart(), int(TFatScrollBar::ptNone));
        QCOMPARE(bar.PartState(TFatScrollBar::ptSecondArrow), int(TStateStyleProperty::stHot));
    }

    void timerDrivesTheSteps()
    {
        TFatScrollBar bar;
        bar.SetScrollInterval(1);
        Press(bar, QPoint(100, 9)); // the track after the scroller: page steps
        // The macro runs the event loop that the timer needs. Further steps may come before it
        // looks again, so the test asks for at least 10 and a multiple of the page step 5, not for
        // an exact position.
        QTRY_VERIFY_WITH_TIMEOUT(bar.Position() >= 10, 2000);
        QCOMPARE(bar.Position() % 5, 0);
        Release(bar, QPoint(100, 9));
    }

    void draggingTheScroller()
    {
        TFatScrollBar bar;
        Press(bar, QPoint(20, 9)); // grabbed 2 pixels into the scroller
        QVERIFY(!bar.IsRepeating());
        // The 2 pixels of the grab are kept as an offset; without them 50 / 96 would give 52.
        MoveHeld(bar, QPoint(68, 9));
        // (68 - 18 - 2) / 96 = half way.
        QCOMPARE(bar.Position(), 50);
        MoveHeld(bar, QPoint(400, 9));
        QCOMPARE(bar.Position(), 100);
    }

    void partsPaintInTheirStateColours()
    {
        TFatScrollBar bar;
        const QImage image = bar.grab().toImage();
        // The points follow from the default layout: the scroller covers x 18 to 35, the track
        // after it 36 to 131.
        QCOMPARE(image.pixelColor(60, 9), ToQColor(clWindow));        // track fill, cold
        QCOMPARE(image.pixelColor(18, 0), ToQColor(clBtnShadow));     // scroller border
        QCOMPARE(image.pixelColor(25, 9), ToQColor(clBtnFace));       // scroller fill
    }
};

VN_TEST_CLASS(TstFatScrollBar);
#include "tst_FatScrollBar.moc"
