/*
 * Drives the screen cursor stack through pushes and pops and compares ScreenCursor() after each
 * step. The stack and Qt's override cursor belong to the whole application, so cleanup() clears
 * both after every case.
 */
#include "common/TestSupport.h"
#include "System/Base/ui/ScreenCursor.h"

#include <QGuiApplication>
#include <QTest>

using Shapes = QList<int>;

class TstScreenCursor : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        // Qt keeps its overrides on a stack of its own, so a single restore is not enough when
        // several are in place.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        PopScreenCursor(); // empties the stack between cases
    }

    void pushAndPop_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<Shapes>("pushes");
        QTest::addColumn<Shapes>("afterPops");
        QTest::newRow("hourglass twice") << int(Qt::ArrowCursor) << Shapes{Qt::WaitCursor, Qt::WaitCursor}
                                         << Shapes{Qt::WaitCursor, Qt::ArrowCursor, Qt::ArrowCursor};
        // The cross cursor set before the first push is not what comes back in the end: the last
        // pop gives the arrow.
        QTest::newRow("starting at another cursor")
            << int(Qt::CrossCursor) << Shapes{Qt::WaitCursor, Qt::CrossCursor, Qt::WaitCursor}
            << Shapes{Qt::CrossCursor, Qt::WaitCursor, Qt::ArrowCursor};
        QTest::newRow("pop on an empty stack") << int(Qt::WaitCursor) << Shapes{} << Shapes{Qt::ArrowCursor};
    }
    void pushAndPop()
    {
        QFETCH(int, start);
        QFETCH(Shapes, pushes);
        QFETCH(Shapes, afterPops);
        // An arrow start means that no override is set at all.
        if (start != Qt::ArrowCursor)
            QGuiApplication::setOverrideCursor(QCursor(Qt::CursorShape(start)));
        for (int shape : pushes) {
            PushScreenCursor(Qt::CursorShape(shape));
            QCOMPARE(int(ScreenCursor()), shape);
        }
        // There may be more pops than pushes: in the first row the third pop finds nothing left,
        // and the arrow stays.
        for (int expected : afterPops) {
            PopScreenCursor();
            QCOMPARE(int(ScreenCursor()), expected);
        }
        // The outermost pop leaves no override behind.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void secondNamesShareTheStack()
    {
        SaveAndSetCursor(Qt::WaitCursor);
        PushScreenCursor(Qt::BusyCursor);
        RestoreSavedCursor();
        QCOMPARE(ScreenCursor(), Qt::WaitCursor);
        PopScreenCursor();
        QCOMPARE(ScreenCursor(), Qt::ArrowCursor);
    }
};

VN_TEST_CLASS(TstScreenCursor);
#include "tst_ScreenCursor.moc"
