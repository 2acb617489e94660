/*
 * Exercises a calendar date that keeps century, year, month and day as separate numbers. The date
 * rules are loaded once before the first test, into the object behind GetDateRules, so that the
 * text checks near the end can rely on them. Table-driven tests pair a _data function with a
 * function of the same base name, and Make builds the dates they work on or compare with. An
 * invalid date counts as a state of its own: arithmetic refuses it, and conversions turn it into
 * empty text or -1.
 */
#include "System/Base/DateRules.h"
#include "System/Base/ZolDate.h"
#include "common/TestSupport.h"
#include "platform/Exception.h"

#include <QBuffer>
#include <QTest>

namespace {
// Drops the result of SetDate on purpose: an impossible date such as 30 February comes back as an
// invalid object that still holds its numbers, which invalidDateIsNotChanged depends on.
TZolDate Make(int year, int month, int day)
{
    TZolDate date;
    date.SetDate(year, month, day);
    return date;
}
} // namespace

class TstZolDate : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { GetDateRules().Load(1044, vntest::BuildProgramDir()); }

    void validity_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("daysInMonth");
        QTest::newRow("leap year") << 2020 << 2 << 29 << true << 29;
        QTest::newRow("no leap year") << 2021 << 2 << 29 << false << 0;
        // 1900 divides by 100 but not by 400, so February has 28 days; 2000 divides by 400 and
        // keeps the 29th.
        QTest::newRow("century, no leap") << 1900 << 2 << 29 << false << 0;
        QTest::newRow("400 years, leap") << 2000 << 2 << 29 << true << 29;
        // The expected 0 is not the length of April: an invalid date has no month length, even
        // when the month itself exists.
        QTest::newRow("30-day month") << 2021 << 4 << 31 << false << 0;
        QTest::newRow("month 13") << 2021 << 13 << 1 << false << 0;
        QTest::newRow("day 0") << 2021 << 1 << 0 << false << 0;
        QTest::newRow("year 10000") << 10000 << 1 << 1 << false << 0;
        QTest::newRow("december") << 2021 << 12 << 31 << true << 31;
    }
    void validity()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        TZolDate date;
        // A new date must start out invalid; otherwise the rows that expect a failure could pass
        // on a leftover state.
        QVERIFY(!date.IsValid());
        QTEST(date.SetDate(year, month, day), "valid");
        QTEST(date.IsValid(), "valid");
        QTEST(date.GetDaysInMonth(), "daysInMonth");
    }

    void addMonths_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("months");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("into leap february") << QDate(2020, 1, 31) << 1 << QDate(2020, 2, 29);
        QTest::newRow("into 30-day month") << QDate(2021, 3, 31) << 1 << QDate(2021, 4, 30);
        // November plus 14 gives 25, which is two full years and month 1, hence January 2023.
        QTest::newRow("fourteen months") << QDate(2021, 11, 15) << 14 << QDate(2023, 1, 15);
        QTest::newRow("one year") << QDate(2021, 12, 31) << 12 << QDate(2022, 12, 31);
        // August plus 6 is February of the next year, and day 31 is cut to the 28 days that month
        // has.
        QTest::newRow("over the year end") << QDate(2021, 8, 31) << 6 << QDate(2022, 2, 28);
        // 1 + 11 is exactly 12, the edge where a plain remainder by 12 would give month 0.
        QTest::newRow("december stays") << QDate(2021, 1, 10) << 11 << QDate(2021, 12, 10);
        QTest::newRow("none") << QDate(2021, 5, 10) << 0 << QDate(2021, 5, 10);
        QTest::newRow("century carry") << QDate(1999, 12, 1) << 1 << QDate(2000, 1, 1);
    }
    void addMonths()
    {
        QFETCH(QDate, start);
        QFETCH(int, months);
        QFETCH(QDate, expected);
        TZolDate date = Make(start.year(), start.month(), start.day());
        // The month count is unsigned 16-bit, so a negative number in the table would wrap to a
        // large positive one.
        date.AddMonths(std::uint16_t(months));
        QVERIFY(date.Equals(Make(expected.year(), expected.month(), expected.day())));
        // The century is a field of its own; December 1999 plus one month must carry it from 19 to
        // 20.
        QCOMPARE(date.Century, std::uint16_t(expected.year() / 100));
    }

    void invalidDateIsNotChanged()
    {
        TZolDate date = Make(2021, 2, 30);
        date.AddMonths(1);
        QVERIFY(!date.AddDays(1));
        QVERIFY(!date.IncDays(-1));
        QCOMPARE(date.Month, std::uint16_t(2));
        QCOMPARE(date.Day, std::uint16_t(30));
        QCOMPARE(date.AsDateTime(), -1.0);
        QCOMPARE(date.FormatWithRule(1), QString());
    }

    void monthsBetween_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("months");
        // Both end months count, so the result is the month difference plus one: January to
        // December is 11 + 1 = 12.
        QTest::newRow("calendar year") << QDate(2021, 1, 1) << QDate(2021, 12, 31) << 12;
        QTest::newRow("same month") << QDate(2021, 1, 1) << QDate(2021, 1, 31) << 1;
        QTest::newRow("over the year end") << QDate(2021, 11, 1) << QDate(2022, 2, 28) << 4;
        QTest::newRow("long year") << QDate(2021, 7, 1) << QDate(2022, 12, 31) << 18;
        // The plus one also applies backwards: December to January is -11 + 1 = -10.
        QTest::newRow("backwards") << QDate(2021, 12, 1) << QDate(2021, 1, 1) << -10;
    }
    void monthsBetween()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const TZolDate a = Make(from.year(), from.month(), from.day());
        const TZolDate b = Make(to.year(), to.month(), to.day());
        QTEST(a.MonthsBetween(b), "months");
    }

    void dayArithmetic()
    {
        TZolDate date = Make(2021, 12, 31);
        QVERIFY(date.AddDays(1));
        QVERIFY(date.Equals(Make(2022, 1, 1)));
        date = Make(2020, 3, 1);
        QVERIFY(date.SubtractDays(1));
        QVERIFY(date.Equals(Make(2020, 2, 29)));
        // 365 days back from 29 February 2020 is 1 March 2019, so one more day lands on 28
        // February.
        QVERIFY(date.IncDays(-366));
        QVERIFY(date.Equals(Make(2019, 2, 28)));
        date = Make(2000, 1, 1);
        // 65535 is the largest unsigned 16-bit number; QDate supplies the expected date
        // independently.
        QVERIFY(date.AddDays(65535));
        const QDate expected = QDate(2000, 1, 1).addDays(65535);
        QVERIFY(date.Equals(Make(expected.year(), expected.month(), expected.day())));
        QCOMPARE(Make(2021, 1, 1).DaysBetween(Make(2022, 1, 1)), 365);
        QCOMPARE(Make(2024, 3, 1).DaysBetween(Make(2024, 2, 1)), -29);
    }

    void ordering()
    {
        const TZolDate early = Make(2021, 1, 31);
        const TZolDate late = Make(2021, 2, 1);
        QVERIFY(early.IsBefore(late));
        QVERIFY(late.IsAfter(early));
        QVERIFY(!early.IsBefore(early));
        QVERIFY(TZolDate().IsBefore(early)); // an invalid date is before every valid one
        QVERIFY(!TZolDate().IsBefore(TZolDate()));
        QCOMPARE(late.CompactText(), QStringLiteral("20210201"));
        QCOMPARE(TZolDate().CompactText(), QString());
    }

    void dateTimeValues()
    {
        QCOMPARE(Make(1899, 12, 30).AsDateTime(), 0.0);
        QCOMPARE(Make(2021, 3, 4).AsDateTime(), 44259.0);
        // The number -1 stands both for this real date and for an invalid one, so a caller who
        // needs to tell them apart must ask IsValid.
        QCOMPARE(Make(1899, 12, 29).AsDateTime(), -1.0); // a real date, one day before day 0
        QCOMPARE(TZolDate().AsDateTime(), -1.0);
        TZolDate date;
        // The fraction .75 is 18:00; only the whole day number 44259 decides the date.
        QVERIFY(date.SetFromDateTime(44259.75));
        QVERIFY(date.Equals(Make(2021, 3, 4)));
        // The object held a valid date just before, so this shows that a failed conversion also
        // invalidates the old value.
        QVERIFY(!date.SetFromDateTime(1e9));
        QVERIFY(!date.IsValid());
    }

    void streamForm()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadWrite));
        Make(2021, 12, 31).WriteToStream(buffer);
        // One byte each for century 20, year 21, month 12 and day 31. The explicit length 4 fixes
        // how many bytes are compared.
        QCOMPARE(bytes, QByteArray("\x14\x15\x0c\x1f", 4));
        // Writing left the position at the end, so it has to go back before the date can be read.
        buffer.seek(0);
        TZolDate read;
        read.ReadFromStream(buffer);
        QVERIFY(read.Equals(Make(2021, 12, 31)));
        // The first read used up the four bytes, so this one meets the end of the stream and must
        // throw.
        QVERIFY_THROWS_EXCEPTION(EInOutError, read.ReadFromStream(buffer));
    }

    void dateRec()
    {
        // Starting from 1 proves that an invalid date really writes zeros to the outputs.
        std::uint16_t y = 1, m = 1, d = 1;
        TZolDate().GetDateRec(y, m, d);
        QCOMPARE(y + m + d, 0);
        TZolDate date;
        date.SetDateRec(2049, 1, 2);
        QCOMPARE(date.Century, std::uint16_t(20));
        QCOMPARE(date.Year, std::uint16_t(49));
        date.GetDateRec(y, m, d);
        QCOMPARE(y, std::uint16_t(2049));
        // Takes a full year and replaces the century too: 2049 becomes 1950, not 2050.
        date.SetYear(1950);
        QCOMPARE(date.GetYear(), 1950);
    }

    void textThroughTheRules()
    {
        TZolDate date;
        // Six digits without separators are read as day, month and two-digit year, and the loaded
        // rules place 49 in 2049.
        QVERIFY(date.SetFromText(QStringLiteral("010149")));
        QVERIFY(date.Equals(Make(2049, 1, 1)));
        QCOMPARE(date.FormatZolDate(), QStringLiteral("01.01.2049"));
        QCOMPARE(date.FormatWithRule(2), QStringLiteral("2049-01-01"));
        QVERIFY(TZolDate::IsValidText(QStringLiteral("31.12.2021")));
        QVERIFY(!TZolDate::IsValidText(QString()));
        QVERIFY(!TZolDate::IsValidText(QStringLiteral("30.02.2021")));
        // The single letter d is a shortcut for the current day.
        QVERIFY(date.SetFromText(QStringLiteral("d")));
        QCOMPARE(date.AsDateTime(), vn::TodayDate());
    }
};

VN_TEST_CLASS(TstZolDate);
#include "tst_ZolDate.moc"
