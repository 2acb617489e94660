/*
 * Checks how the next financial year, the next period and a complete new-period record are worked
 * out from "ddmmyyyy-ddmmyyyy" texts. The first two tests call plain text-to-text functions, table
 * by table. The last builds a small group with one company, lets PrepareNewPeriod fill a record
 * from it and compares the kind, the old and new dates and the global state it resets.
 */
#include "import/ImportTestSupport.h"

#include "group/Broadcast.h"
#include "group/CompanyList.h"
#include "group/JuridicalPerson.h"
#include "import/NewPeriod.h"
#include "group/VnGlo.h"

#include <QTest>

using namespace importtest;

class NewPeriodTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { vntest::UseBuildProgramDir(); }

    void nextFinancialYear_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::newRow("calendar year") << u"01012021-31122021"_qs << u"01012022-31122022"_qs;
        QTest::newRow("broken year") << u"01072020-30062021"_qs << u"01072021-30062022"_qs;
        // Both ends move one year on. 29 February 2020 has no counterpart in 2021, so the end
        // becomes 28 February.
        QTest::newRow("leap day end is clamped") << u"01032019-29022020"_qs << u"01032020-28022021"_qs;
        // Without an end date there is nothing to move, and the result is empty.
        QTest::newRow("no date") << u"01012021-"_qs << QString();
    }
    void nextFinancialYear()
    {
        QFETCH(QString, current);
        QFETCH(QString, next);
        ImportRecorder recorder;
        QCOMPARE(NextFinancialYear(current), next);
    }

    void nextPeriod_data()
    {
        QTest::addColumn<QString>("period");
        // An index into kNewPeriodIntervalMonths, not a number of months: 0 moves the end one
        // month, 1 a quarter and 3 half a year.
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("expected");
        // A period that is the whole year counts from the year's start.
        QTest::newRow("half year of a full year") << u"01012021-31122021"_qs << 3 << u"01012021-30062021"_qs;
        // The start stays and only the end moves, 31 March to 30 June, so the period grows from
        // the year's start.
        QTest::newRow("quarter after a quarter") << u"01012021-31032021"_qs << 1 << u"01012021-30062021"_qs;
        // 28 February goes to 31 March, not 28 March.
        QTest::newRow("month ends at the month's end") << u"01012021-28022021"_qs << 0 << u"01012021-31032021"_qs;
        QTest::newRow("no current period") << QString() << 0 << QString();
    }
    void nextPeriod()
    {
        QFETCH(QString, period);
        QFETCH(int, interval);
        QFETCH(QString, expected);
        ImportRecorder recorder;
        QCOMPARE(NextPeriodText(period, u"01012021-31122021"_qs, kNewPeriodIntervalMonths[interval]), expected);
    }

    // Without a given period a new year comes; a given period on a half year is a new period.
    void prepareNewPeriod_data()
    {
        QTest::addColumn<QString>("groupYearEnd");
        QTest::addColumn<bool>("given");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("newYear");
        // The period 2021 is passed in on every row, but it counts only where `given` is true;
        // otherwise the new year follows the old one and becomes 2022.
        QTest::newRow("given, half year") << u"30062021"_qs << true << 2 << u"01012021-31122021"_qs;
        QTest::newRow("not given, half year") << u"30062021"_qs << false << 1 << u"01012022-31122022"_qs;
        QTest::newRow("given, full year") << u"31122021"_qs << true << 1 << u"01012021-31122021"_qs;
    }
    void prepareNewPeriod()
    {
        QFETCH(QString, groupYearEnd);
        QFETCH(bool, given);
        QFETCH(int, kind);
        QFETCH(QString, newYear);
        ImportRecorder recorder;
        grouptest::ListRoot root;
        root.List->AddGroupCompany(
            grouptest::MakeCompany(&root, u"911111111"_qs, u"Mor AS"_qs, {}, u"01012021-31122021"_qs));
        root.List->SetYearStart(u"01012021"_qs);
        root.List->SetYearEnd(groupYearEnd);
        // Global state that outlives a row, so it is filled each time to let the last check see it
        // emptied.
        GetVnGlo().ParentYearEndFile = u"mor.bks"_qs;
        TbcNewPeriodRec record;
        QCOMPARE(PrepareNewPeriod(record, root, given, u"01012021-31122021"_qs), kind);
        QCOMPARE(int(record.Kind), kind);
        QCOMPARE(record.NewYearStart + u'-' + record.NewYearEnd, newYear);
        QCOMPARE(record.NewPeriodStart + u'-' + record.NewPeriodEnd, newYear);
        QCOMPARE(record.OldYearStart + u'-' + record.OldYearEnd, u"01012021-31122021"_qs);
        // The old period ends at the group's year end, 30 June on the half-year rows, while the
        // old year keeps the company's full 2021.
        QCOMPARE(record.OldPeriodEnd, groupYearEnd);
        QVERIFY(!record.KeepAdjustments && !record.KeepBalances);
        QVERIFY(GetVnGlo().ParentYearEndFile.isEmpty());
    }
};

VN_TEST_CLASS(NewPeriodTest);
#include "tst_NewPeriod.moc"
