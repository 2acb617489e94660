#include "common/TestSupport.h"
#include "System/Base/LocaleValueTexts.h"
#include "platform/FormatSettings.h"

#include <QTest>
#include <cmath>

using vn::FormatSettings;

// The one reading of typed and pasted amounts, rates and shares. The keys a Norwegian accountant
// types give one figure whatever the field: "," is the decimal mark, a blank or a point groups
// thousands in threes, a lone point before other than three digits is the decimal mark.
class TstLocaleValueTexts : public QObject
{
    Q_OBJECT
private slots:
    void init() { FormatSettings::SetCurrentLcid(1044); }
    void cleanup() { FormatSettings::SetCurrentLcid(1044); }

    void readTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("read");
        QTest::addColumn<double>("number");
        QTest::addColumn<double>("wholeKroner");

        // The strings of the fields and cells tests, the same table everywhere.
        QTest::newRow("decimal comma") << "50375,78" << true << 50375.78 << 50376.0;
        QTest::newRow("blank groups") << "50 375,78" << true << 50375.78 << 50376.0;
        QTest::newRow("no-break space groups") << QStringLiteral("50\u00A0375,78") << true << 50375.78 << 50376.0;
        QTest::newRow("point as decimal mark") << "50375.78" << true << 50375.78 << 50376.0;
        QTest::newRow("point groups, comma decimal, sign") << "-1.234,5" << true << -1234.5 << -1235.0;
        QTest::newRow("point before three digits groups") << "12.500" << true << 12500.0 << 12500.0;
        QTest::newRow("one group of thousands") << "1.234" << true << 1234.0 << 1234.0;
        QTest::newRow("twelve and a half") << "12,5" << true << 12.5 << 13.0;
        QTest::newRow("letters") << "abc" << false << 0.0 << 0.0;
        QTest::newRow("empty") << "" << false << 0.0 << 0.0;
        // The edges of the rule.
        QTest::newRow("rate with four decimals after a point") << "1.2345" << true << 1.2345 << 1.0;
        QTest::newRow("rate with a comma") << "0,8812" << true << 0.8812 << 1.0;
        QTest::newRow("two point groups") << "1.234.567" << true << 1234567.0 << 1234567.0;
        QTest::newRow("blank groups and a decimal point") << "1 234.56" << true << 1234.56 << 1235.0;
        QTest::newRow("blanks around") << "  12 500  " << true << 12500.0 << 12500.0;
        QTest::newRow("plus sign") << "+7,5" << true << 7.5 << 8.0;
        QTest::newRow("sign and blank, as a worksheet writes it") << "- 1 234,50" << true << -1234.5 << -1235.0;
        QTest::newRow("half krone negative") << "-0,5" << true << -0.5 << -1.0;
        QTest::newRow("below half a krone") << "-0,4" << true << -0.4 << 0.0;
        QTest::newRow("comma alone after digits") << "12," << true << 12.0 << 12.0;
        QTest::newRow("decimals only") << ",5" << true << 0.5 << 1.0;
        QTest::newRow("group of two") << "1.23.456" << false << 0.0 << 0.0;
        QTest::newRow("group of four after blank") << "50 3750" << false << 0.0 << 0.0;
        QTest::newRow("first group of four") << "5037 578" << false << 0.0 << 0.0;
        QTest::newRow("two commas") << "1,234,5" << false << 0.0 << 0.0;
        QTest::newRow("point after comma") << "1,234.5" << false << 0.0 << 0.0;
        QTest::newRow("two points before other than three digits") << "1.234.56" << false << 0.0 << 0.0;
        QTest::newRow("double blank") << "50  375" << false << 0.0 << 0.0;
        QTest::newRow("mark at the end") << "12 " << true << 12.0 << 12.0;
        QTest::newRow("sign alone") << "-" << false << 0.0 << 0.0;
        QTest::newRow("sign twice") << "--5" << false << 0.0 << 0.0;
        QTest::newRow("sign at the end") << "5-" << false << 0.0 << 0.0;
        QTest::newRow("percent sign") << "50%" << false << 0.0 << 0.0;
        QTest::newRow("arabic-indic digits") << QStringLiteral("\u0661\u0662") << false << 0.0 << 0.0;
        // No one groups the thousands of nought: the point after a lone 0 is the decimal mark.
        QTest::newRow("rate after nought") << "0.880" << true << 0.88 << 1.0;
        QTest::newRow("negative rate after nought") << "-0.880" << true << -0.88 << -1.0;
    }

    void readTyped()
    {
        QFETCH(QString, text);
        QFETCH(bool, read);
        QFETCH(double, number);
        QFETCH(double, wholeKroner);
        double value = -99;
        QCOMPARE(ReadTypedNumber(text, value), read);
        QCOMPARE(value, read ? number : -99.0); // a refused text leaves the value alone
        double whole = -99;
        QCOMPARE(ReadTypedWholeKroner(text, whole), read);
        QCOMPARE(whole, read ? wholeKroner : -99.0);
        QVERIFY(!std::signbit(whole) || whole < 0); // never a negative zero
    }

    // A rate is written with a decimal point as often as with a comma, never with points between
    // its thousands: in a rate field a point is the decimal mark and only a blank groups.
    void readTypedRate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("read");
        QTest::addColumn<double>("rate");
        QTest::newRow("50375,78") << "50375,78" << true << 50375.78;
        QTest::newRow("50 375,78") << "50 375,78" << true << 50375.78;
        QTest::newRow("no-break space groups") << QStringLiteral("50\u00A0375,78") << true << 50375.78;
        QTest::newRow("50375.78") << "50375.78" << true << 50375.78;
        QTest::newRow("-1.234,5: a point and a comma") << "-1.234,5" << false << 0.0;
        QTest::newRow("12.500 is twelve and a half") << "12.500" << true << 12.5;
        QTest::newRow("1.234 is one and a bit") << "1.234" << true << 1.234;
        QTest::newRow("0.880") << "0.880" << true << 0.88;
        QTest::newRow("12,5") << "12,5" << true << 12.5;
        QTest::newRow("abc") << "abc" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("two points") << "1.234.567" << false << 0.0;
        QTest::newRow("blank groups and a point") << "1 234.5678" << true << 1234.5678;
        QTest::newRow("point alone") << "." << false << 0.0;
        QTest::newRow("trailing point") << "12." << true << 12.0;
    }
    void readTypedRate()
    {
        QFETCH(QString, text);
        QFETCH(bool, read);
        QFETCH(double, rate);
        double value = -99;
        QCOMPARE(ReadTypedRate(text, value), read);
        QCOMPARE(value, read ? rate : -99.0);
    }

    // What the program wrote itself, and files in the locale's form, are read strictly: a point or
    // a blank is no mark there, so a file's "1.250" is refused rather than taken as 1 250.
    void writtenReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("read");
        QTest::addColumn<double>("number");
        QTest::newRow("written amount") << QStringLiteral("-1\u00A0234,5") << true << -1234.5;
        QTest::newRow("ungrouped") << "50375,78" << true << 50375.78;
        QTest::newRow("point") << "1.250" << false << 0.0;
        QTest::newRow("blank") << "50 375,78" << false << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
    }
    void writtenReading()
    {
        QFETCH(QString, text);
        QFETCH(bool, read);
        QFETCH(double, number);
        double value = -99;
        QCOMPARE(TryStrToFloat(text, value), read);
        QCOMPARE(value, read ? number : -99.0);
    }

    void exponentInTheWrittenReading()
    {
        double value = 0;
        QVERIFY(!ReadTypedNumber(QStringLiteral("1E5"), value)); // typed, an exponent is refused
        QVERIFY(TryStrToFloat(QStringLiteral("1,5E-5"), value));
        QCOMPARE(value, 1.5e-5);
        QVERIFY(TryStrToFloat(QStringLiteral("1E20"), value));
        QCOMPARE(value, 1e20);
        QVERIFY(!TryStrToFloat(QStringLiteral("1E"), value));
        QVERIFY(!TryStrToFloat(QStringLiteral("1,5E-5,5"), value));
    }

    void englishLocaleReadsItsOwnMarks()
    {
        // Where the point is the decimal mark, it stays one and the comma groups.
        FormatSettings::SetCurrentLcid(1033);
        double value = 0;
        QVERIFY(ReadTypedNumber(QStringLiteral("50,375.78"), value));
        QCOMPARE(value, 50375.78);
        QVERIFY(ReadTypedNumber(QStringLiteral("12.500"), value));
        QCOMPARE(value, 12.5);
    }
};

VN_TEST_CLASS(TstLocaleValueTexts);
#include "tst_LocaleValueTexts.moc"
