/*
 * Feeds TDataCarrierForGraph small hand-made inputs and compares what its getters hand back, then
 * checks the two free colour functions against fixed RGB values. Each slot that needs a carrier
 * builds its own, so no state passes from one test to the next. Within a slot the order of calls
 * matters, since later checks often rely on what an earlier setter left behind.
 */
#include "tables/GraphCarrier.h"

#include <QDate>
#include <QTest>

#include "common/TestSupport.h"

// What a chart shows: series padded to one length, palette colours in turn, titles, year labels
// and the divisor.
class TstGraphCarrier : public QObject
{
    Q_OBJECT
private slots:
    void seriesArePaddedToTheLongest()
    {
        TDataCarrierForGraph carrier;
        carrier.SetDataSeries({QStringLiteral("A")}, {}, {{1, 2, 3}, {4, 5, 6, 7, 8}});
        QCOMPARE(carrier.SeriesCount(), 2);
        QCOMPARE(carrier.PointCount(), 5);
        QCOMPARE(carrier.VisibleCount(), 5);
        // Three values against five: two zeros fill the gap. The name list is one short as well,
        // which leaves the second name empty.
        QCOMPARE(carrier.Serie(0).Values, (std::vector<double>{1, 2, 3, 0, 0}));
        QCOMPARE(carrier.Serie(0).Name, QStringLiteral("A"));
        QCOMPARE(carrier.Serie(1).Name, QString());
        QCOMPARE(carrier.GetValue(1, 4), 8.0);
        // Series 2 and point 5 are each one past the end; such reads give 0.
        QCOMPARE(carrier.GetValue(2, 0), 0.0);
        QCOMPARE(carrier.GetValue(0, 5), 0.0);
        QVERIFY(!carrier.IsSeriesVisible(2));
    }

    void divisor_data()
    {
        QTest::addColumn<double>("divisor");
        QTest::addColumn<double>("shown");
        QTest::newRow("thousands") << 1000.0 << 125.0;
        // A divisor of 0 is stored as 1, so the amount comes back undivided.
        QTest::newRow("zero keeps one") << 0.0 << 125000.0;
    }
    void divisor()
    {
        QFETCH(double, divisor);
        QFETCH(double, shown);
        TDataCarrierForGraph carrier;
        carrier.SetDataSeries({}, {}, {{125000}});
        carrier.SetDivisor(divisor);
        QCOMPARE(carrier.GetValue(0, 0), shown);
        QCOMPARE(carrier.Divisor(), divisor == 0 ? 1.0 : divisor);
    }

    void titleSplitsAtSemicolon()
    {
        TDataCarrierForGraph carrier;
        carrier.SetTitle(QStringLiteral("  Omsättning ;  per år "));
        QCOMPARE(carrier.Title(), QStringLiteral("Omsättning"));
        QCOMPARE(carrier.SecondTitle(), QStringLiteral("per år"));
        carrier.SetTitle(QStringLiteral(" Resultat "));
        QCOMPARE(carrier.Title(), QStringLiteral("Resultat"));
    }

    void firstYearLabels()
    {
        TDataCarrierForGraph carrier;
        carrier.SetDataSeries({}, {}, {{1, 2, 3}});
        carrier.SetFirstYear(2021);
        // The year given labels the last point and the others count back from it: with three
        // points, 2021 - 2 = 2019 comes first.
        QCOMPARE(carrier.Labels, (QStringList{"2019", "2020", "2021"}));
        // A rejected year leaves the earlier labels standing. The upper case is taken from today's
        // date, so it stays in the future whenever the test runs.
        carrier.SetFirstYear(1900);
        QCOMPARE(carrier.Labels, (QStringList{"2019", "2020", "2021"}));
        carrier.SetFirstYear(QDate::currentDate().year() + 1);
        QCOMPARE(carrier.Labels, (QStringList{"2019", "2020", "2021"}));
    }

    void paletteWrapsAfterTen()
    {
        TDataCarrierForGraph carrier;
        carrier.SetDataSeries({}, {}, std::vector<std::vector<double>>(12, std::vector<double>{1}));
        QCOMPARE(carrier.Serie(0).BaseColor, QColor(25, 131, 206));
        QCOMPARE(carrier.Serie(9).BaseColor, QColor(35, 194, 158));
        // Index 10 starts the palette again, and 11 takes its second colour.
        QCOMPARE(carrier.Serie(10).BaseColor, carrier.Serie(0).BaseColor);
        QCOMPARE(carrier.Serie(11).BaseColor, QColor(255, 172, 0));
    }

    void seriesTypeAndVisibleCount()
    {
        TDataCarrierForGraph carrier;
        carrier.SetDataSeries({}, {}, {{1, 2, 3}, {4}});
        carrier.Serie(1).ChartType = gstPie;
        // A series already set to pie keeps its type; the other one changes.
        carrier.SetSeriesType(gstBar);
        QCOMPARE(int(carrier.Serie(0).ChartType), int(gstBar));
        QCOMPARE(int(carrier.Serie(1).ChartType), int(gstPie));
        carrier.SetVisibleCount(10);
        QCOMPARE(carrier.VisibleCount(), 3);
        carrier.SetVisibleCount(2);
        QCOMPARE(carrier.VisibleCount(), 2);
        // With three points, 7 is cut to 2, the last index.
        carrier.SetFirstVisible(7);
        QCOMPARE(carrier.FirstVisible(), 2);
        const auto copy = carrier.Clone();
        QCOMPARE(copy->Serie(0).Values, carrier.Serie(0).Values);
        QCOMPARE(copy->VisibleCount(), 2);
    }

    // Each component moves the percentage towards white or black, rounded.
    void colourArithmetic()
    {
        const QColor base(25, 131, 206);
        // Lightening adds a share of the distance to 255: 25 + 10% of 230 = 48.
        QCOMPARE(LightenColor(base, 10), QColor(48, 143, 211));
        QCOMPARE(DarkenColor(base, 45), QColor(14, 72, 113));
        // The red component is a tie: 25 * 0.7 = 17.5 must give 17, as when the 7.5 taken away is
        // rounded to 8. Rounding the result half up would give 18.
        QCOMPARE(DarkenColor(base, 30), QColor(17, 92, 144));
    }
};

VN_TEST_CLASS(TstGraphCarrier);
#include "tst_GraphCarrier.moc"
