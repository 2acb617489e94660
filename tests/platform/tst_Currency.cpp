/*
 * Checks the conversion between double and a currency value held as a 64-bit integer counting
 * ten-thousandths. The table rows cover rounding and size limits in both directions, the refusal
 * of values that do not fit, and the independence of the half-to-even helper from the
 * floating-point rounding mode.
 */
#include "common/TestSupport.h"
#include "platform/Currency.h"
#include "platform/Exception.h"

#include <QTest>
#include <cfenv>
#include <limits>

using vn::Currency;

class TstCurrency : public QObject
{
    Q_OBJECT
private slots:
    // Halves at the fourth decimal that a double holds exactly (k/32), where rounding away from
    // zero and rounding to even differ.
    void fromDouble_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("scaled");
        QTest::newRow("half, even below") << 0.03125 << qint64(312);
        QTest::newRow("negative half, even below") << -0.03125 << qint64(-312);
        // 0.09375 x 10000 = 937.5, and the even neighbour is 938. In the next row 1562.5 goes down
        // to 1562.
        QTest::newRow("half, even above") << 0.09375 << qint64(938);
        QTest::newRow("whole half") << 0.15625 << qint64(1562);
        QTest::newRow("below a half") << 0.00004 << qint64(0);
        QTest::newRow("four decimals") << 19.99 << qint64(199900);
        // Close to the upper limit: the largest qint64 is 9223372036854775807, just 5807 units
        // above this result.
        QTest::newRow("large") << 922337203685477.0 << qint64(9223372036854770000);
    }
    void fromDouble()
    {
        QFETCH(double, value);
        QFETCH(qint64, scaled);
        QCOMPARE(Currency::FromDouble(value).Scaled(), scaled);
        QCOMPARE(Currency::FromScaled(scaled).ToDouble(), double(scaled) / 10000.0);
    }

    void outsideTheRangeIsRefused_data()
    {
        QTest::addColumn<double>("value");
        // Scaled by 10000 this is 1e19, beyond the roughly 9.22e18 that a qint64 can hold.
        QTest::newRow("too large") << 1e15;
        QTest::newRow("too small") << -1e15;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
    }
    void outsideTheRangeIsRefused()
    {
        QFETCH(double, value);
        QVERIFY_THROWS_EXCEPTION(EConvertError, Currency::FromDouble(value));
    }

    void halvesGoToEvenInEveryRoundingMode()
    {
        // The mode belongs to the thread, so it is put back before the comparisons: a failing
        // QCOMPARE returns at once and would leave it changed for later tests.
        const int mode = std::fegetround();
        std::fesetround(FE_UPWARD);
        // A rounding that followed the current mode would give 3 here.
        const long double up = vn::RoundHalfToEven(2.5L);
        std::fesetround(FE_DOWNWARD);
        const long double down = vn::RoundHalfToEven(-3.5L);
        std::fesetround(mode);
        QCOMPARE(double(up), 2.0);
        QCOMPARE(double(down), -4.0);
    }
};

VN_TEST_CLASS(TstCurrency);
#include "tst_Currency.moc"
