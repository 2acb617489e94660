/*
 * Checks how numbers, amounts, page numbers and date macros become text under Norwegian (1044) and
 * English (1033) format settings. The current LCID is shared state: a table row sets it before
 * formatting, and cleanup puts 1044 back, which the tests that set no LCID expect. Much of the
 * tables probes edges: ties that round to even, a minus sign on a value that rounds to zero, and
 * the step from 15 to 16 digits. A separate test switches the process locale to show that the
 * texts follow the format settings instead.
 */
#include "common/TestSupport.h"
#include "ProcessLocale.h"
#include "System/Base/ZolFormatting.h"
#include "platform/FormatSettings.h"

#include <QTest>

using vn::FormatSettings;

namespace {
const QString kNbsp = QString(QChar(0x00A0));
// Keeps the no-break space visible in the source, where it would look just like the plain blank
// that stoSpace produces.
QString Nb(const char* text)
{
    // "_" marks the Norwegian thousands separator (no-break space) in the expected texts.
    return QString::fromUtf8(text).replace(u'_', QChar(0x00A0));
}
} // namespace

class TstZolFormatting : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function and every data row, so a row that switched to
    // 1033 cannot affect the next one.
    void cleanup() { FormatSettings::SetCurrentLcid(1044); }

    void formatFloatTrim_data()
    {
        QTest::addColumn<int>("lcid");
        QTest::addColumn<int>("minDec");
        QTest::addColumn<int>("maxDec");
        QTest::addColumn<bool>("allOrMin");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // With allOrMin false, trailing zeros are trimmed only down to minDec: 1.5 keeps two
        // decimals out of a possible four.
        QTest::newRow("pads to minimum") << 1033 << 2 << 4 << false << 1.5 << "1.50";
        QTest::newRow("rounds to maximum") << 1033 << 0 << 4 << false << 1.23456 << "1.2346";
        // With allOrMin true the text gets either minDec or maxDec decimals, nothing between:
        // 1.234 needs three, so it is filled to four, while 1.2 fits in two and stays at 1.20.
        QTest::newRow("all decimals") << 1033 << 2 << 4 << true << 1.234 << "1.2340";
        QTest::newRow("minimum decimals") << 1033 << 2 << 4 << true << 1.2 << "1.20";
        QTest::newRow("norwegian comma") << 1044 << 2 << 4 << false << 1.5 << "1,50";
        QTest::newRow("trims to integer") << 1044 << 0 << 2 << false << 3.0 << "3";
        // 0.125 is exact in binary, so this is a true tie and goes to the even digit 2; rounding
        // half up would give 0,13.
        QTest::newRow("half even at max") << 1044 << 0 << 2 << false << 0.125 << "0,12";
        QTest::newRow("tie to even integer") << 1044 << 0 << 0 << false << 2.5 << "2";
        QTest::newRow("negative") << 1044 << 0 << 2 << false << -1234.567 << "-1234,57";
        // -0.001 rounds to zero at two decimals, and the sign must go with the digits.
        QTest::newRow("no minus on zero") << 1044 << 0 << 2 << false << -0.001 << "0";
        QTest::newRow("no minus on padded zero") << 1044 << 2 << 2 << false << -0.004 << "0,00";
        // Precision stops at 15 significant digits: nine before the comma leave room for six after
        // it, although maxDec allows eight.
        QTest::newRow("15 significant digits") << 1044 << 0 << 8 << false << 123456789.123456789
                                               << "123456789,123457";
        // 1e16 has 17 digits before the comma. Past the 15-digit limit both decimals stay, even
        // though minDec is 0.
        QTest::newRow("beyond 15 digits") << 1044 << 0 << 2 << false << 1e16
                                          << "10000000000000000,00";
        // Whole amounts: the last of 15 digits, the first of 16, a negative tie.
        QTest::newRow("whole, 15 digits") << 1044 << 0 << 0 << false << 999999999999999.0 << "999999999999999";
        // A whole number keeps its 16th digit; rounding to 15 significant digits would change the
        // final 6.
        QTest::newRow("whole, 16 digits") << 1044 << 0 << 0 << false << 1234567890123456.0 << "1234567890123456";
        QTest::newRow("whole, negative tie") << 1044 << 0 << 0 << false << -2.5 << "-2";
        QTest::newRow("whole, decimals asked") << 1044 << 2 << 2 << false << -1234567.0 << "-1234567,00";
        // 12 digits plus 3 decimals make exactly 15, so the zeros are still trimmed away.
        QTest::newRow("whole, 15 digits with decimals") << 1044 << 0 << 3 << false << 123456789012.0
                                                       << "123456789012";
        // 13 digits plus 3 decimals make 16, one past the limit; minDec 3 asks for the zeros here.
        QTest::newRow("whole, 16 digits with decimals") << 1044 << 3 << 3 << false << 1234567890123.0
                                                       << "1234567890123,000";
    }
    void formatFloatTrim()
    {
        QFETCH(int, lcid);
        QFETCH(int, minDec);
        QFETCH(int, maxDec);
        QFETCH(bool, allOrMin);
        QFETCH(double, value);
        // Must come before the call, because the separators are taken from the current settings
        // and not passed as arguments.
        FormatSettings::SetCurrentLcid(lcid);
        QTEST(FormatFloatTrim(minDec, maxDec, allOrMin, value), "expected");
    }

    void formatNumberValue_data()
    {
        // The enum options travel through the table as int and are cast back in formatNumberValue,
        // so the columns must keep the order in which the rows are streamed.
        QTest::addColumn<int>("lcid");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("defined");
        QTest::addColumn<int>("showZero");
        QTest::addColumn<int>("decSep");
        QTest::addColumn<int>("thousands");
        QTest::addColumn<QString>("custom");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("minDecimals");
        QTest::addColumn<QString>("expected");
        // szNever wins even over a zero that is marked as defined.
        QTest::newRow("zero never") << 1044 << 0.0 << true << int(szNever) << 0 << 1 << "" << 2 << 0 << "";
        // With szDefined the flag decides: an undefined zero gives empty text, a defined one gives
        // 0 in the next row.
        QTest::newRow("zero undefined") << 1044 << 0.0 << false << int(szDefined) << 0 << 1 << "" << 0 << 0 << "";
        QTest::newRow("zero defined") << 1044 << 0.0 << true << int(szDefined) << 0 << 1 << "" << 0 << 0 << "0";
        // szAlways ignores the flag, and the zero is still padded to the minimum of two decimals.
        QTest::newRow("zero always") << 1044 << 0.0 << false << int(szAlways) << 0 << 1 << "" << 2 << 2 << "0,00";
        // The value is marked undefined but still printed, since the flag matters only for zero in
        // these rows.
        QTest::newRow("default separators") << 1044 << 1234567.891 << false << 0 << int(dsDefault)
                                            << int(stoDefault) << "" << 2 << 0 << Nb("1_234_567,89");
        // Explicit options override the locale: a dot instead of the Norwegian comma, and a plain
        // blank instead of the no-break space.
        QTest::newRow("dot and space") << 1044 << 1234567.891 << false << 0 << int(dsDot)
                                       << int(stoSpace) << "" << 2 << 0 << "1 234 567.89";
        QTest::newRow("custom thousands") << 1044 << 1234567.891 << false << 0 << int(dsComma)
                                          << int(stoCustom) << "'" << 2 << 0 << "1'234'567,89";
        QTest::newRow("no separation") << 1044 << 1234.5 << false << 0 << int(dsComma)
                                       << int(stoNoSeparation) << "" << 2 << 2 << "1234,50";
        // -1234.5 lies halfway and goes to the even -1234; the next row goes to -1236 for the same
        // reason.
        QTest::newRow("integer half even") << 1044 << -1234.5 << false << 0 << 0 << int(stoDefault)
                                           << "" << 0 << 0 << Nb("-1_234");
        // A decimal count of -1 gives a whole number here, just as 0 does.
        QTest::newRow("integer half even up") << 1044 << -1235.5 << false << 0 << 0
                                              << int(stoDefault) << "" << -1 << 0 << Nb("-1_236");
        // When no decimals remain, the decimal separator disappears as well.
        QTest::newRow("no fraction left") << 1044 << 1234.0 << false << 0 << 0 << int(stoDefault)
                                          << "" << 2 << 0 << Nb("1_234");
        QTest::newRow("whole, 15 digits") << 1044 << 999999999999999.0 << false << 0 << 0 << int(stoSpace)
                                          << "" << 0 << 0 << "999 999 999 999 999";
        QTest::newRow("whole, 16 digits") << 1044 << 1e15 << false << 0 << 0 << int(stoSpace) << "" << 0 << 0
                                          << "1 000 000 000 000 000";
        // A separator may be longer than one character, and its dashes must not be mixed up with
        // the leading minus sign.
        QTest::newRow("whole, long group") << 1044 << -1234567.0 << false << 0 << 0 << int(stoCustom) << "--"
                                           << 0 << 0 << "-1--234--567";
        // The minus sign is not a digit: counting it would put a separator right after it.
        QTest::newRow("whole, three digits") << 1044 << -999.0 << false << 0 << 0 << int(stoSpace) << "" << 0
                                             << 0 << "-999";
        // -0.25 is a tie that goes to the even 2, and the minus stays because the rounded value is
        // not zero.
        QTest::newRow("below one, negative") << 1044 << -0.25 << false << 0 << int(dsDefault) << int(stoSpace) << ""
                                             << 1 << 0 << "-0,2";
        // At one decimal -0.04 becomes 0.0; the minus goes, and the minimum of 0 lets the decimal
        // go too.
        QTest::newRow("decimals, round to zero") << 1044 << -0.04 << false << 0 << int(dsDot) << int(stoSpace) << ""
                                                 << 1 << 0 << "0";
        // Up to three decimals are allowed, but trimming 500 stops at the minimum of two.
        QTest::newRow("decimals padded to minimum") << 1044 << -12345.5 << false << 0 << int(dsComma)
                                                    << int(stoSpace) << "" << 3 << 2 << "-12 345,50";
        QTest::newRow("whole, rounds to zero") << 1044 << -0.4 << false << 0 << 0 << int(stoSpace) << "" << 0
                                               << 0 << "0";
        QTest::newRow("english") << 1033 << 1234.5 << false << 0 << int(dsDefault) << int(stoDefault)
                                 << "" << 2 << 2 << "1,234.50";
        QTest::newRow("english, comma asked") << 1033 << 1234.5 << false << 0 << int(dsComma)
                                              << int(stoSpace) << "" << 2 << 2 << "1 234,50";
    }
    void formatNumberValue()
    {
        QFETCH(int, lcid);
        QFETCH(double, value);
        QFETCH(bool, defined);
        QFETCH(int, showZero);
        QFETCH(int, decSep);
        QFETCH(int, thousands);
        QFETCH(QString, custom);
        QFETCH(int, decimals);
        QFETCH(int, minDecimals);
        FormatSettings::SetCurrentLcid(lcid);
        QTEST(FormatNumberValue(value, defined, TShowZero(showZero), TDecimalSeparator(decSep),
                                TShowThousandOptions(thousands), custom, decimals, minDecimals,
                                false),
              "expected");
    }

    void insertThousandSeparators_data()
    {
        QTest::addColumn<int>("lcid");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        // Only the digits before the decimal sign are grouped. The text carries the decimal sign
        // of the row's LCID: a point for 1033, a comma for 1044.
        QTest::newRow("blank, decimal point") << 1033 << "-1234.5" << " " << "-1 234.5";
        QTest::newRow("short") << 1033 << "123" << "" << "123";
        // An empty separator asks for the one of the current locale; it does not turn grouping
        // off.
        QTest::newRow("locale separator") << 1044 << "-1234567,891" << "" << Nb("-1_234_567,891");
        // A length that divides evenly by three must not get a separator in front of the first
        // group.
        QTest::newRow("six digits") << 1044 << "123456" << "" << Nb("123_456");
        QTest::newRow("long separator") << 1044 << "1234567" << "--" << "1--234--567";
        QTest::newRow("negative short") << 1044 << "-123" << "" << "-123";
    }
    void insertThousandSeparators()
    {
        QFETCH(int, lcid);
        QFETCH(QString, text);
        QFETCH(QString, separator);
        FormatSettings::SetCurrentLcid(lcid);
        QTEST(InsertThousandSeparators(text, separator), "expected");
    }

    void formatAmount()
    {
        // The fifth argument decides whether zero is shown: false gives empty text, true gives
        // 0,00.
        QCOMPARE(FormatAmount(0, 2, 2, false, false, true), QString());
        QCOMPARE(FormatAmount(0, 2, 2, false, true, true), QStringLiteral("0,00"));
        QCOMPARE(FormatAmount(1234.5, 2, 2, false, false, true), Nb("1_234,50"));
        // The last argument turns grouping off, and the minimum of 0 decimals leaves 1234,5
        // without a padding zero.
        QCOMPARE(FormatAmount(1234.5, 0, 2, false, false, false), QStringLiteral("1234,5"));
    }

    void smallHelpers()
    {
        QCOMPARE(FormatPageNumber(3, 12, QStringLiteral("Side %p av %T")), QStringLiteral("Side 3 av 12"));
        // Placeholders work in either case, and the page number is filled in at both places where
        // it occurs.
        QCOMPARE(FormatPageNumber(1, 2, QStringLiteral("%P/%t %p")), QStringLiteral("1/2 1"));
        QCOMPARE(TwoDigits(7), QStringLiteral("07"));
        QCOMPARE(TwoDigits(12), QStringLiteral("12"));
        QString text = QStringLiteral("%D-%D");
        // Changes the text in place and stops after one hit, so the second %D must survive.
        ReplaceFirst(QStringLiteral("%D"), QStringLiteral("05"), text);
        QCOMPARE(text, QStringLiteral("05-%D"));
    }

    void zeroTolerance_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        // The expected values fit 10 to the power of the rounded log10 minus 14: 1234.5 has log10
        // near 3.09, which rounds to 3 and gives 1e-11.
        QTest::newRow("1234.5") << 1234.5 << 1e-11;
        QTest::newRow("below one") << 0.5 << 1e-14;
        // Zero has no logarithm, so it needs a result of its own, the same as for 0.5.
        QTest::newRow("zero") << 0.0 << 1e-14;
        // The sign is ignored, and log10 of 99999.9 is just under 5, so it rounds up to 5 and
        // gives 1e-9; cutting it off would give 1e-10.
        QTest::newRow("negative, log rounds up") << -99999.9 << 1e-9;
        QTest::newRow("million") << 1e6 << 1e-8;
    }
    void zeroTolerance()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        // QCOMPARE allows a tiny relative difference between doubles, so the last bit of a
        // computed power of ten does not matter.
        QCOMPARE(ZeroTolerance(value), expected);
    }

    // Texts depend on the format settings alone, never on the process locale.
    void independentOfProcessLocale_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::newRow("C") << QByteArray("C");
        QTest::newRow("C.UTF-8") << QByteArray("C.UTF-8");
        QTest::newRow("nb_NO.UTF-8") << QByteArray("nb_NO.UTF-8");
        QTest::newRow("en_US.UTF-8") << QByteArray("en_US.UTF-8");
    }
    void independentOfProcessLocale()
    {
        QFETCH(QByteArray, locale);
        // Needs a name: an unnamed temporary would be destroyed at the end of this statement,
        // before the checks run.
        const vntest::ProcessLocale switched(locale);
        QCOMPARE(FormatFloatTrim(2, 4, false, 1234.5), QStringLiteral("1234,50"));
        // .125 is an exact tie between ,12 and ,13, so half to even is checked under each process
        // locale as well.
        QCOMPARE(FormatAmount(-1234567.125, 2, 2, false, false, true), Nb("-1_234_567,12"));
        QCOMPARE(FormatNumberValue(9876.5, false, szAlways, dsDefault, stoDefault, QString(), 1, 0,
                                   false),
                 Nb("9_876,5"));
        // The process locale stays as it is while the LCID changes, so the new separators can only
        // come from the format settings.
        FormatSettings::SetCurrentLcid(1033);
        QCOMPARE(FormatAmount(-1234567.125, 2, 2, false, false, true),
                 QStringLiteral("-1,234,567.12"));
    }

    void expandDateMacros()
    {
        TDateTime value = 0;
        TDateTime time = 0;
        QVERIFY(vn::TryEncodeDate(2021, 3, 5, value));
        // Date and time are encoded apart and added: whole days in one, the fraction of a day in
        // the other.
        QVERIFY(vn::TryEncodeTime(10, 7, 0, 0, time));
        // %C gives the century and %Y two digits, so together they form 2021. %TM must be read as
        // minutes and not as the month %M.
        QCOMPARE(ExpandDateMacros(QStringLiteral("%D %LM %C%Y kl. %TH:%TM"), value + time),
                 QStringLiteral("05 mars 2021 kl. 10:07"));
        // Only the first %D is replaced, the later one stays as plain text, and %WD leaves nothing
        // behind.
        QCOMPARE(ExpandDateMacros(QStringLiteral("%D.%M.%Y %SM%WD %D"), value),
                 QStringLiteral("05.03.21 mar %D"));
        // A day has 86400 seconds, so the added fraction is nine seconds, printed with a leading
        // zero.
        QCOMPARE(ExpandDateMacros(QStringLiteral("%TS"), value + time + 9.0 / 86400),
                 QStringLiteral("09"));
    }
};

VN_TEST_CLASS(TstZolFormatting);
#include "tst_ZolFormatting.moc"
