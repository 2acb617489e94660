/*
 * Pins the results of the decimal rounding functions down to the last bit and the sign of zero.
 * One table drives DecimalRound and DecimalRoundDefault through value, digits, tolerance and
 * control code, and a second drives RoundHalfEven. The remaining tests cover values that pass
 * through unchanged, the refused tolerances and the default tolerance itself.
 */
#include "common/TestSupport.h"
#include "System/Base/DecimalRounding.h"
#include "platform/Exception.h"

#include <QTest>
#include <cmath>
#include <limits>

namespace {
// Exact comparison: the rounding cases differ from their neighbours in the last bits only.
bool Same(double a, double b)
{
    // The sign bit is compared as well because 0.0 == -0.0 is true. NaN equals nothing, itself
    // included, so NaN results need std::isnan instead.
    return a == b && std::signbit(a) == std::signbit(b);
}
} // namespace

class TstDecimalRounding : public QObject
{
    Q_OBJECT
private slots:
    // The codes as the rows show them: 1 to 5 treat only ties differently (to even, up, down,
    // toward zero, away from zero), while 6 to 9 move any fraction (down, up, toward zero, away
    // from zero). Negative digits round to the left of the point.
    void decimalRound_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<double>("maxRelErr"); // 0: the default
        QTest::addColumn<int>("ctrl");
        QTest::addColumn<double>("expected");

        QTest::newRow("half even down") << 0.125 << 2 << 0.0 << 1 << 0.12;
        QTest::newRow("half even up") << 0.135 << 2 << 0.0 << 1 << 0.14;
        QTest::newRow("half even 2.5") << 2.5 << 0 << 0.0 << 1 << 2.0;
        QTest::newRow("half even 3.5") << 3.5 << 0 << 0.0 << 1 << 4.0;
        QTest::newRow("half even -2.5") << -2.5 << 0 << 0.0 << 1 << -2.0;
        QTest::newRow("half pos -2.5") << -2.5 << 0 << 0.0 << 2 << -2.0;
        QTest::newRow("half neg -2.5") << -2.5 << 0 << 0.0 << 3 << -3.0;
        QTest::newRow("half down -2.5") << -2.5 << 0 << 0.0 << 4 << -2.0;
        QTest::newRow("half up -2.5") << -2.5 << 0 << 0.0 << 5 << -3.0;
        QTest::newRow("half up 2.5") << 2.5 << 0 << 0.0 << 5 << 3.0;
        // With -2 digits the value is scaled to 12.345, rounded to 12 and scaled back to 1200. In
        // the next two rows the scaled values 12.5 and 13.5 are ties and go to the even neighbours
        // 12 and 14.
        QTest::newRow("hundreds 1234.5") << 1234.5 << -2 << 0.0 << 1 << 1200.0;
        QTest::newRow("hundreds tie 1250") << 1250.0 << -2 << 0.0 << 1 << 1200.0;
        QTest::newRow("hundreds tie 1350") << 1350.0 << -2 << 0.0 << 1 << 1400.0;
        QTest::newRow("floor 2.7") << 2.7 << 0 << 0.0 << 6 << 2.0;
        QTest::newRow("floor -2.7") << -2.7 << 0 << 0.0 << 6 << -3.0;
        QTest::newRow("ceil 2.1") << 2.1 << 0 << 0.0 << 7 << 3.0;
        QTest::newRow("ceil -2.1") << -2.1 << 0 << 0.0 << 7 << -2.0;
        QTest::newRow("trunc 2.7") << 2.7 << 0 << 0.0 << 8 << 2.0;
        QTest::newRow("trunc -2.7") << -2.7 << 0 << 0.0 << 8 << -2.0;
        QTest::newRow("away 2.1") << 2.1 << 0 << 0.0 << 9 << 3.0;
        QTest::newRow("away -2.1") << -2.1 << 0 << 0.0 << 9 << -3.0;
        QTest::newRow("plain 2.5") << 2.5 << 0 << 0.0 << 10 << 2.0;
        QTest::newRow("plain 0.135") << 0.135 << 2 << 0.0 << 255 << 0.14;

        // The default tolerance covers extended-precision noise, not a decimal constant's
        // representation error: the double nearest 1.005 lies below it.
        QTest::newRow("1.005 stays below the half") << 1.005 << 2 << 0.0 << 2 << 1.0;
        // Scaled by 100, the stored value lies about 1.1e-14 below 100.5. A relative tolerance of
        // 1e-15 allows about 1e-13 there, so it counts as a tie and mode 2 takes it up to 1.01.
        QTest::newRow("1.005 with a wide tolerance") << 1.005 << 2 << 1e-15 << 2 << 1.01;
        // 2.4999999999999996 lies 4.4e-16 below the tie: a tie only when e exceeds that.
        QTest::newRow("just outside the bound") << 2.4999999999999996 << 0 << 1e-16 << 2 << 2.0;
        // The tolerance is relative to the value: 2.5 times 2e-16 is 5e-16, more than the distance
        // of 4.4e-16, whereas 1e-16 in the row above allows only 2.5e-16.
        QTest::newRow("just inside the bound") << 2.4999999999999996 << 0 << 2e-16 << 2 << 3.0;
        // Directed modes snap a value within e of an integer to that integer.
        QTest::newRow("floor near-integer default") << 2.9999999999999996 << 0 << 0.0 << 6 << 2.0;
        QTest::newRow("floor near-integer snapped") << 2.9999999999999996 << 0 << 1e-15 << 6 << 3.0;
        // Without the snap, the 4.4e-16 above 3 would push the result up to 4.
        QTest::newRow("ceil near-integer snapped") << 3.0000000000000004 << 0 << 1e-15 << 7 << 3.0;

        // Rounding -0.4 toward zero could leave -0.0, which Same would tell apart from the 0.0
        // expected here.
        QTest::newRow("no negative zero") << -0.4 << 0 << 0.0 << 4 << 0.0;
        // Scaled by 100 this is 1e22, past the 64-bit integer limit of about 9.2e18, and the value
        // must come back as it was.
        QTest::newRow("beyond 2^63 when scaled") << 1e20 << 2 << 0.0 << 1 << 1e20;
        QTest::newRow("negative beyond 2^63") << -9.5e18 << 1 << 0.0 << 5 << -9.5e18;
    }
    void decimalRound()
    {
        QFETCH(double, value);
        QFETCH(int, digits);
        QFETCH(double, maxRelErr);
        QFETCH(int, ctrl);
        QFETCH(double, expected);
        // DecimalRound throws on a tolerance of 0, so those rows have to take the function that
        // supplies the default.
        const double result = maxRelErr == 0
                                  ? DecimalRoundDefault(value, digits, std::uint8_t(ctrl))
                                  : DecimalRound(value, digits, maxRelErr, std::uint8_t(ctrl));
        // Seventeen significant digits identify a double uniquely, so a failure in the last bit is
        // visible in the message.
        QVERIFY2(Same(result, expected),
                 qPrintable(QStringLiteral("got %1").arg(result, 0, 'g', 17)));
    }

    void passesUnchanged()
    {
        const double value = 1.2345678901234567;
        QVERIFY(Same(DecimalRound(value, 2, 0.0, 0), value)); // control 0 before the check
        QVERIFY(std::isnan(DecimalRoundDefault(std::numeric_limits<double>::quiet_NaN(), 2, 1)));
        QVERIFY(Same(DecimalRoundDefault(-std::numeric_limits<double>::infinity(), 2, 1),
                     -std::numeric_limits<double>::infinity()));
    }

    void nonPositiveMaxRelErrFails()
    {
        try {
            DecimalRound(1.5, 0, 0.0, 1);
            QFAIL("no exception");
        } catch (const EArgumentError& e) {
            QCOMPARE(e.Message(),
                     QStringLiteral(
                         "MaxRelErr param in call to DecimalRound() must be greater than zero."));
        }
        QVERIFY_THROWS_EXCEPTION(EArgumentError, DecimalRound(1.5, 0, -1e-19, 1));
    }

    void defaultMaxRelErrBits()
    {
        // This is roughly 830 times smaller than the relative step of a double, 2.2e-16. That is
        // why the default does not pull 1.005 onto its half.
        QCOMPARE(kDefaultMaxRelErr, 2.676624113359375e-19);
    }

    void roundHalfEven_data()
    {
        QTest::addColumn<int>("digits");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("0.5") << 0 << 0.5 << 0.0;
        QTest::newRow("1.5") << 0 << 1.5 << 2.0;
        // The tie goes to zero, and the sign must be dropped.
        QTest::newRow("-0.5") << 0 << -0.5 << 0.0;
        QTest::newRow("-1.5") << 0 << -1.5 << -2.0;
        // The nearest double to 2.675 is slightly smaller, so this is no tie; a true tie would go
        // to the even 2.68. In contrast, 0.125 and 1234567.125 are exact in binary and are real
        // ties.
        QTest::newRow("2.675 is below its half") << 2 << 2.675 << 2.67;
        QTest::newRow("0.125") << 2 << 0.125 << 0.12;
        QTest::newRow("amount in ore") << 2 << 1234567.125 << 1234567.12;
        QTest::newRow("thousands") << -3 << 2500.0 << 2000.0;
    }
    void roundHalfEven()
    {
        QFETCH(int, digits);
        QFETCH(double, value);
        QFETCH(double, expected);
        // The digits come first here, the reverse of DecimalRound.
        const double result = RoundHalfEven(digits, value);
        QVERIFY2(Same(result, expected),
                 qPrintable(QStringLiteral("got %1").arg(result, 0, 'g', 17)));
    }
};

VN_TEST_CLASS(TstDecimalRounding);
#include "tst_DecimalRounding.moc"
