/*
 * Checks how client periods, period types and file details are read, searched and copied. Periods
 * are written to XML, read back as part of a larger document and then looked up by dates and by
 * id, so writing, reading and finding are tested as one chain. The date rules are loaded once
 * before the tests run.
 */
#include "System/Base/DateRules.h"
#include "clientregister/Periods.h"
#include "common/TestSupport.h"
#include "platform/Exception.h"
#include "platform/XmlDom.h"

#include <QTest>

namespace {
TDateTime PeriodDate(int y, int m, int d)
{
    TDateTime value = 0;
    // The success flag is dropped here, so callers must pass real calendar dates.
    vn::TryEncodeDate(y, m, d, value);
    return value;
}
} // namespace

class TstPeriods : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { GetDateRules().Load(1044, vntest::BuildProgramDir()); }

    void periodsRoundTrip()
    {
        TTiPeriods periods;
        TTiPeriod& first = periods.Add();
        first.PeriodId = QStringLiteral("{A&B}");
        first.StartDate = PeriodDate(2015, 1, 1);
        first.StopDate = PeriodDate(2015, 12, 31);
        TTiPeriod& second = periods.Add();
        second.PeriodId = QStringLiteral("2016");
        second.StartDate = PeriodDate(2016, 5, 1);
        second.StopDate = PeriodDate(2017, 4, 30);

        vn::XmlDocument doc;
        vn::XmlNode root = doc.CreateDocumentElement(QStringLiteral("PERIODS"));
        periods.WriteToXml(root);
        const QString text = root.ToString();
        QVERIFY(text.contains(QStringLiteral("PERIOD_START_DATE=\"20150101\"")));
        QVERIFY(text.contains(QStringLiteral("PERIOD_STOP_DATE=\"20170430\"")));

        // Rows are found at any depth below the element.
        vn::XmlDocument nested;
        // The written PERIODS element goes inside G, so its two rows come first and the hand-made
        // row, with one empty and one impossible date, becomes read[2].
        nested.LoadString(QStringLiteral("<T><G>%1</G><ROW PERIOD_ID=\"x\" PERIOD_START_DATE=\"\" "
                                         "PERIOD_STOP_DATE=\"2015-13-45\"/></T>")
                              .arg(text));
        TTiPeriods read;
        read.ReadFromXml(nested.DocumentElement());
        QCOMPARE(read.Count(), 3);
        QCOMPARE(read[0].PeriodId, QStringLiteral("{A&B}"));
        QCOMPARE(read[1].StopDate, PeriodDate(2017, 4, 30));
        // A date that can't be read becomes -1 and its row is kept. Zero is itself a day, 30
        // December 1899.
        QCOMPARE(read[2].StartDate, -1.0);
        QCOMPARE(read[2].StopDate, -1.0);

        // Both ends must match to the day. The result points into the list, so it is compared with
        // an element's address.
        QCOMPARE(read.FindByDates(PeriodDate(2015, 1, 1), PeriodDate(2015, 12, 31)), &read[0]);
        QCOMPARE(read.FindByDates(PeriodDate(2015, 1, 1), PeriodDate(2015, 12, 30)), nullptr);
        QCOMPARE(read.FindById(QStringLiteral("2016")), &read[1]);
        QCOMPARE(read.FindById(QStringLiteral("2016 ")), nullptr);
    }

    void periodTypes()
    {
        vn::XmlDocument doc;
        doc.LoadString(QStringLiteral(
            "<T><ROW PERIODTYPE_ID=\"1\" START_MONTH=\"1\" START_DAY=\"1\" STOP_MONTH=\"12\" STOP_DAY=\"31\"/>"
            "<ROW PERIODTYPE_ID=\"5\" START_MONTH=\"5\" START_DAY=\"1\" STOP_MONTH=\"4\" STOP_DAY=\"30\"/></T>"));
        TTiPeriodTypes types;
        types.ReadFromXml(doc.DocumentElement());
        QCOMPARE(types.Count(), 2);
        // A type holds months and days without years: 1 May 2019 to 30 April 2020 fits type 5,
        // whose stop falls in the following year. A stop on 29 April fits neither type.
        QCOMPARE(types.FindByDates(PeriodDate(2019, 5, 1), PeriodDate(2020, 4, 30)), types.FindById(5));
        QCOMPARE(types.FindByDates(PeriodDate(2021, 1, 1), PeriodDate(2021, 12, 31)), types.FindById(1));
        QCOMPARE(types.FindByDates(PeriodDate(2019, 5, 1), PeriodDate(2020, 4, 29)), nullptr);

        doc.LoadString(QStringLiteral("<T><ROW PERIODTYPE_ID=\"x\" START_MONTH=\"1\"/></T>"));
        // A row whose id is not a number isn't skipped; it ends the reading with an exception.
        QVERIFY_THROWS_EXCEPTION(EConvertError, types.ReadFromXml(doc.DocumentElement()));
    }

    void fileInfoAssign()
    {
        TZolFileInfo info;
        info.FileName = QStringLiteral("/a/b.vtr");
        info.Assign(nullptr);
        QCOMPARE(info.FileName, QStringLiteral("/a/b.vtr"));
        TZolFileInfo other;
        other.ClientNumber = QStringLiteral("17");
        // Empty fields are copied too, so the earlier file name is lost, whereas assigning null
        // changes nothing.
        info.Assign(&other);
        QCOMPARE(info.FileName, QString());
        QCOMPARE(info.ClientNumber, QStringLiteral("17"));
    }
};

VN_TEST_CLASS(TstPeriods);
#include "tst_Periods.moc"
