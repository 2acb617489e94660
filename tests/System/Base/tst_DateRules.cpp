/*
 * Checks how date rule files are loaded and how date text turns into date values and back. The
 * shipped rules are loaded once into m_shipped, and most parse and format tests read that object
 * afterwards. Tests that need special or faulty rules write a DateRule file into a temporary
 * directory and load it into a TDateRules of their own. The ISO text functions are tested without
 * rules, whereas DateTextToIso depends on the object behind GetDateRules(), so its test loads that
 * one first.
 */
#include "ProcessLocale.h"
#include "System/Base/DateRules.h"
#include "System/Base/ZolDate.h"
#include "common/TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// A complete rule file with one pattern, to which a test adds or changes lines.
const char* const kMonths =
    "M1 = \"jan\"\nM2 = \"feb\"\nM3 = \"mar\"\nM4 = \"apr\"\nM5 = \"mai\"\nM6 = \"jun\"\n"
    "M7 = \"jul\"\nM8 = \"aug\"\nM9 = \"sep\"\nM10 = \"okt\"\nM11 = \"nov\"\nM12 = \"des\"\n";

// The file is closed when the function returns, so the content is on disk before the caller runs
// Load. WriteOnly truncates, so a second call with the same path replaces the old rules. A failing
// QVERIFY leaves only this helper: the test is marked as failed, but its caller goes on.
void WriteDateRulesFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// An invalid date gives an empty string, which lets the data rows write "" for "no date expected".
// Fields are padded with zeros, so 5 March 2021 becomes 2021-03-05.
QString IsoOf(const TZolDate& date)
{
    if (!date.IsValid())
        return {};
    return QStringLiteral("%1-%2-%3")
        .arg(date.GetYear(), 4, 10, QChar(u'0'))
        .arg(date.Month, 2, 10, QChar(u'0'))
        .arg(date.Day, 2, 10, QChar(u'0'));
}

} // namespace

// Qt Test calls each slot that has a partner ending in _data once per row of that partner, so the
// column names there must match the QFETCH and QTEST names exactly.
class TstDateRules : public QObject
{
    Q_OBJECT

    TDateRules m_shipped;

private slots:
    // Qt Test runs this slot before the others and skips them if it fails. The count is checked
    // because a failed load shows itself as 0 patterns in a fresh object.
    void initTestCase()
    {
        m_shipped.Load(1044, vntest::BuildProgramDir());
        QVERIFY(m_shipped.PatternCount() > 0);
    }

    void shippedNorwegianRules()
    {
        // Pattern numbers start at 1. %C and %Y take two digits each, so 2021 is read as century
        // 20 and year 21.
        QCOMPARE(m_shipped.GetPattern(1), QStringLiteral("%D.%M.%C%Y"));
        QCOMPARE(m_shipped.GetPattern(2), QStringLiteral("%C%Y-%M-%D"));
        QCOMPARE(m_shipped.GetPattern(3), QStringLiteral("%D%M%C%Y"));
        // One past the last pattern gives an empty string, as month 13 does below, so callers get
        // no error for a number out of range.
        QCOMPARE(m_shipped.GetPattern(m_shipped.PatternCount() + 1), QString());
        QCOMPARE(m_shipped.LongMonthName(3), QStringLiteral("mars"));
        QCOMPARE(m_shipped.ShortMonthName(12, true), QStringLiteral("Des"));
        QCOMPARE(m_shipped.ShortMonthName(13), QString());
        // Both cases of the today letter must be typable, because ParseDate accepts either one.
        QVERIFY(m_shipped.AllowedChars().contains(u'D'));
        QVERIFY(m_shipped.AllowedChars().contains(u'd'));
        QVERIFY(m_shipped.AllowedChars().contains(u'.'));
    }

    // The columns ok and iso are separate because success does not imply a date: empty text is
    // accepted and yields no date, while rejected text gives false and also yields none.
    void parseDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("iso");
        QTest::newRow("full date") << "31.12.2021" << "" << true << "2021-12-31";
        QTest::newRow("blanks around") << "  31.12.2021 " << "" << true << "2021-12-31";
        // With a two-digit year the shipped rules choose the century by a limit of 50: 49 becomes
        // 2049, and 50 in the next row becomes 1950.
        QTest::newRow("six digits, below 50") << "010149" << "" << true << "2049-01-01";
        QTest::newRow("six digits, 50 and above") << "010150" << "" << true << "1950-01-01";
        QTest::newRow("short year with points") << "01.01.49" << "" << true << "2049-01-01";
        QTest::newRow("file form") << "31122021" << "" << true << "2021-12-31";
        QTest::newRow("iso form") << "2021-12-31" << "" << true << "2021-12-31";
        // The text matches %D.%M.%C%Y, but February has no 30th day, so a matching pattern alone
        // is not enough.
        QTest::newRow("fits but invalid") << "30.02.2021" << "" << false << "";
        QTest::newRow("not a number") << "31.1x.2021" << "" << false << "";
        QTest::newRow("no pattern fits") << "31/12/2021" << "" << false << "";
        QTest::newRow("empty is no date") << "" << "" << true << "";
        // Eight digits fit the day-first pattern %D%M%C%Y, which reads day 20 and month 21. That
        // is no date, so the text is refused and not tried as year first.
        QTest::newRow("compact read as day first") << "20211231" << "" << false << "";
        // The preferred pattern goes before the rules and splits the same digits into 20, 21, 12
        // and 31, which is a valid date.
        QTest::newRow("compact with preferred") << "20211231" << "%C%Y%M%D" << true << "2021-12-31";
        // Ten characters with points cannot fit the eight-digit preferred pattern, so the search
        // falls back to the loaded rules.
        QTest::newRow("preferred misses, rules fit") << "31.12.2021" << "%C%Y%M%D" << true
                                                      << "2021-12-31";
        QTest::newRow("other letter") << "x" << "" << false << "";
    }
    void parseDate()
    {
        QFETCH(QString, text);
        QFETCH(QString, preferred);
        TZolDate date;
        // The date starts out valid so that the rows expecting "" prove that ParseDate clears it.
        // Without this, a date left untouched would pass unnoticed.
        date.SetDate(1999, 9, 9);
        QTEST(m_shipped.ParseDate(date, text, preferred), "ok");
        QTEST(IsoOf(date), "iso");
    }

    void todayLetter()
    {
        const QDate today = QDate::currentDate();
        // The letter counts in either case and with blanks around it.
        for (const char* letter : {"d", "D", " d "}) {
            TZolDate date;
            QVERIFY(m_shipped.ParseDate(date, QString::fromLatin1(letter)));
            QCOMPARE(IsoOf(date), today.toString(Qt::ISODate));
        }
    }

    void patternFieldsAndCentury()
    {
        QTemporaryDir dir;
        // These patterns take texts of 10, 6, 5 and 4 characters, so the length of each text below
        // decides which one can apply. C holds one fixed century here, so 010149 becomes 1949,
        // where the shipped rules give 2049.
        WriteDateRulesFile(dir.filePath(QStringLiteral("DateRule.NOR")),
                  QByteArray("R1 = \"%D.%M.%C%Y\"\nR2 = \"%D%M%Y\"\nR3 = \"%M/%Y\"\nR4 = \"%D%M\"\n"
                             "C = \"19\"\n") + kMonths);
        TDateRules rules;
        rules.Load(1044, dir.path());
        QCOMPARE(rules.PatternCount(), 4);
        TZolDate date;
        QVERIFY(!rules.ParseDate(date, QStringLiteral("31.12.21"))); // wrong length for R1
        QVERIFY(rules.ParseDate(date, QStringLiteral("010149")));    // fixed century
        QCOMPARE(IsoOf(date), QStringLiteral("1949-01-01"));
        QVERIFY(rules.ParseDate(date, QStringLiteral("03/21"))); // missing day is 1
        QCOMPARE(IsoOf(date), QStringLiteral("1921-03-01"));
        QVERIFY(!rules.ParseDate(date, QStringLiteral("0103"))); // no year: never fits
        QVERIFY(!rules.ParseDate(date, QStringLiteral("D")));    // no today letter in this file
    }

    // A count of 0 means that the file was refused as a whole: one bad line is enough, even when a
    // good R1 stands before it. Each row holds only the lines placed ahead of the month names.
    void loadFaults_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<int>("count");
        QTest::newRow("accepted") << QByteArray("R1 = \"%D.%M.%C%Y\"\n") << 1;
        QTest::newRow("blank lines and CR LF") << QByteArray("\r\n   \r\nR1 = \"%D%M%Y\"\r\n") << 1;
        // The value itself may contain an equals sign, so a line cannot simply be cut at every
        // "=".
        QTest::newRow("value holds =") << QByteArray("A = \"a=b\"\nR1 = \"%D%M%Y\"\n") << 1;
        // The lines of this row are valid in themselves. loadFaults recognises the row by its name
        // and removes a month, so the name must be the same in both places.
        QTest::newRow("eleven short names") << QByteArray("R1 = \"%D%M%Y\"\n") << 0;
        // Patterns R must come before patterns S. This row has S1 ahead of R1, and the next one
        // returns to R2 after S1.
        QTest::newRow("second pattern before first") << QByteArray("S1 = \"%D\"\nR1 = \"%D%M%Y\"\n") << 0;
        QTest::newRow("pattern after second") << QByteArray("R1 = \"%D%M%Y\"\nS1 = \"x\"\nR2 = \"%Y\"\n") << 0;
        QTest::newRow("no pattern") << QByteArray("D = \"I\"\n") << 0;
        QTest::newRow("no equals sign") << QByteArray("R1 \"%D%M%Y\"\n") << 0;
        QTest::newRow("no quotes") << QByteArray("R1 = %D%M%Y\n") << 0;
        QTest::newRow("key too long") << QByteArray("R1 = \"%D%M%Y\"\nR100 = \"%Y\"\n") << 0;
        QTest::newRow("lower-case key") << QByteArray("r1 = \"%D%M%Y\"\n") << 0;
        // Numbers must follow one another, so R3 straight after R1 is refused.
        QTest::newRow("gap in numbers") << QByteArray("R1 = \"%D%M%Y\"\nR3 = \"%Y\"\n") << 0;
        QTest::newRow("empty pattern") << QByteArray("R1 = \"\"\n") << 0;
        QTest::newRow("today letter of two") << QByteArray("R1 = \"%D%M%Y\"\nD = \"DD\"\n") << 0;
        QTest::newRow("bad century rule") << QByteArray("R1 = \"%D%M%Y\"\nC = \"20<50<19\"\n") << 0;
        QTest::newRow("century key too long") << QByteArray("R1 = \"%D%M%Y\"\nCC = \"20\"\n") << 0;
    }
    void loadFaults()
    {
        QFETCH(QByteArray, lines);
        QTemporaryDir dir;
        QByteArray months(kMonths);
        // Comparing with a QByteArray compares the characters of the tag; two plain char pointers
        // would be compared by address.
        if (QTest::currentDataTag() == QByteArray("eleven short names"))
            months.replace("M12 = \"des\"\n", "");
        WriteDateRulesFile(dir.filePath(QStringLiteral("DateRule.NOR")), lines + months);
        TDateRules rules;
        rules.Load(1044, dir.path());
        QTEST(rules.PatternCount(), "count");
    }

    // Load stores values while it reads but takes over the new count only when the whole file is
    // accepted. The second file fails at its second line, after R1 has been stored, so the count
    // stays 2 while pattern 1 is already the new one. An unchanged count therefore does not show
    // that the old rules are still in place.
    void faultyReloadKeepsCountButStoredValues()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("DateRule.NOR"));
        WriteDateRulesFile(path, QByteArray("R1 = \"%D.%M.%C%Y\"\nR2 = \"%D%M%Y\"\n") + kMonths);
        TDateRules rules;
        rules.Load(1044, dir.path());
        QCOMPARE(rules.PatternCount(), 2);
        WriteDateRulesFile(path, QByteArray("R1 = \"%C%Y%M%D\"\nbroken line\n") + kMonths);
        rules.Load(1044, dir.path());
        QCOMPARE(rules.PatternCount(), 2);
        QCOMPARE(rules.GetPattern(1), QStringLiteral("%C%Y%M%D"));
    }

    void missingFileAndFallbacks()
    {
        QTemporaryDir dir;
        TDateRules rules;
        rules.Load(1044, dir.path());
        QCOMPARE(rules.PatternCount(), 0);
        TZolDate date;
        // The today letter works even before any rule file has been loaded, unlike in a loaded
        // file that names no such letter.
        QVERIFY(rules.ParseDate(date, QStringLiteral("d")));
        QVERIFY(date.IsValid());
        // The date is valid at this point, so the empty text comes from the missing pattern.
        QCOMPARE(rules.FormatDate(date, 1), QString());
        QVERIFY(!rules.ParseDate(date, QStringLiteral("31.12.2021")));

        // The ".dat" name stands in when the language's own file is missing.
        WriteDateRulesFile(dir.filePath(QStringLiteral("DateRule.dat")), QByteArray("R1 = \"%D%M%C%Y\"\n") + kMonths);
        rules.Load(1044, dir.path());
        QCOMPARE(rules.PatternCount(), 1);
        // A locale the program does not know changes nothing.
        rules.Load(1030, QStringLiteral("/nonexistent"));
        QCOMPARE(rules.PatternCount(), 1);
    }

    void formatDate_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("expected");
        QTest::newRow("rule 0 is rule 1") << 0 << "05.03.2021";
        QTest::newRow("rule 1") << 1 << "05.03.2021";
        QTest::newRow("iso rule") << 2 << "2021-03-05";
        QTest::newRow("file form") << 3 << "05032021";
        // The month name comes from the rule file's long names, and the day keeps its leading
        // zero.
        QTest::newRow("long form") << 7 << "05. mars 2021";
        // This row relies on the shipped file having fewer than eight patterns, so it must be
        // changed if an eighth is added.
        QTest::newRow("beyond the count") << 8 << "";
    }
    void formatDate()
    {
        QFETCH(int, rule);
        TZolDate date;
        QVERIFY(date.SetDate(2021, 3, 5));
        QTEST(m_shipped.FormatDate(date, rule), "expected");
        // An invalid date gives empty text under every rule number in the table.
        QCOMPARE(m_shipped.FormatDate(TZolDate(), rule), QString());
        // A TDateTime counts days, so adding 0.5 means noon on the same day. The time must not
        // alter the date text.
        QTEST(m_shipped.FormatDateTime(rule, date.AsDateTime() + 0.5), "expected");
    }

    void isoTextToDateTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: the value 0
        QTest::newRow("date") << "2021-03-04" << QDateTime(QDate(2021, 3, 4), QTime(0, 0));
        QTest::newRow("date-time") << "2021-03-04T05:06:07" << QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7));
        QTest::newRow("blanks") << " 2021-03-04 " << QDateTime(QDate(2021, 3, 4), QTime(0, 0));
        // The fields are read at fixed positions, so other separators pass. The row has no hyphen
        // and is therefore left out of the write-back check, which would produce the hyphenated
        // form.
        QTest::newRow("separators not examined") << "2021/03/04 05.06.07"
                                                 << QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7));
        // Fixed positions also mean that month and day need two digits each.
        QTest::newRow("short form") << "2021-3-4" << QDateTime();
        QTest::newRow("no such day") << "2021-02-30" << QDateTime();
        QTest::newRow("no such hour") << "2021-03-04T24:00:00" << QDateTime();
        QTest::newRow("letters") << "2021-0a-04" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }
    void isoTextToDateTime()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const TDateTime value = IsoTextToDateTime(text);
        // QCOMPARE returns from the test when it fails, and the explicit return ends the row when
        // it passes, so no conversion of an invalid QDateTime is attempted.
        if (!expected.isValid()) {
            QCOMPARE(value, 0.0);
            return;
        }
        QCOMPARE(value, vn::FromQDateTime(expected));
        // Written back exactly as the files hold it.
        if (text.trimmed().contains(u'-'))
            QCOMPARE(DateTimeToIsoText(value), text.trimmed());
    }

    void dateTimeToIsoText()
    {
        // A value at midnight is written as a date alone; any of the times below adds the part
        // after T.
        QCOMPARE(DateTimeToIsoText(vn::FromQDate(QDate(1999, 12, 31))), QStringLiteral("1999-12-31"));
        QCOMPARE(DateTimeToIsoText(vn::FromQDateTime(QDateTime(QDate(2021, 1, 2), QTime(23, 59, 58)))),
                 QStringLiteral("2021-01-02T23:59:58"));
        // TDateTime conventionally counts from 1899-12-30 and lets the fraction run forward even
        // for negative days, so this moment is -1.25. It guards against taking the fraction as
        // negative, which would give the wrong hour.
        QCOMPARE(DateTimeToIsoText(vn::FromQDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0)))),
                 QStringLiteral("1899-12-29T06:00:00"));
    }

    void dateTextToIso_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full") << " 31.12.2021" << "2021-12-31";
        QTest::newRow("six digits") << "010149" << "2049-01-01";
        QTest::newRow("invalid") << "30.02.2021" << "";
        QTest::newRow("empty") << "" << "";
    }
    // Loading in every row keeps the row independent of what other tests did to the shared rules.
    // Invalid and empty text both come back as "", so the result does not tell them apart.
    void dateTextToIso()
    {
        QFETCH(QString, text);
        GetDateRules().Load(1044, vntest::BuildProgramDir());
        QTEST(DateTextToIso(text), "expected");
    }

    // Date texts come from the rules and format settings, never from the process locale.
    void independentOfProcessLocale_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::newRow("C") << QByteArray("C");
        QTest::newRow("nb_NO.UTF-8") << QByteArray("nb_NO.UTF-8");
        QTest::newRow("en_US.UTF-8") << QByteArray("en_US.UTF-8");
    }
    void independentOfProcessLocale()
    {
        QFETCH(QByteArray, locale);
        // The object needs a name: an unnamed temporary would be destroyed at the end of this
        // statement, before the checks below run.
        const vntest::ProcessLocale switched(locale);
        TZolDate date;
        QVERIFY(m_shipped.ParseDate(date, QStringLiteral("010149")));
        QCOMPARE(m_shipped.FormatDate(date, 7), QStringLiteral("01. januar 2049"));
        QCOMPARE(DateTimeToIsoText(IsoTextToDateTime(QStringLiteral("2021-03-04T05:06:07"))),
                 QStringLiteral("2021-03-04T05:06:07"));
    }
};

VN_TEST_CLASS(TstDateRules);
#include "tst_DateRules.moc"
