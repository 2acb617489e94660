/*
 * Checks a set of free helper functions for rounding, number and text conversion, ordering,
 * trimming, padding, byte sets and Excel detection. Most checks are table driven: Qt Test runs a
 * slot named with the suffix _data first, then calls the matching slot once per row, where QFETCH
 * reads the columns by name. The functions take no context object, but some depend on state
 * outside their arguments, namely the current LCID and the registry. Tests that change the LCID
 * rely on cleanup to restore it, while the Excel tests prepare their own registry keys.
 */
#include "common/TestSupport.h"
#include "framework/TvBasic.h"

#include "platform/FormatSettings.h"
#include "platform/Lcid.h"
#include "platform/Registry.h"

#include <QTest>

class TstTvBasic : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and after each data row. The LCID is set through
    // a static call and outlives the test that changed it, so without this the English setting
    // from oemToAnsiText would reach later tests.
    void cleanup() { vn::FormatSettings::SetCurrentLcid(vn::kLcidNorwegian); }

    void roundHalfEven_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("expected");
        // Halves such as 0.5 and 2.5 are exact in binary, so these rows are true ties and go to
        // the even neighbour: 1.5 and 2.5 both end at 2.
        QTest::newRow("0.5 to even 0") << 0.5 << 0.0;
        QTest::newRow("1.5 to even 2") << 1.5 << 2.0;
        QTest::newRow("2.5 to even 2") << 2.5 << 2.0;
        QTest::newRow("3.5 to even 4") << 3.5 << 4.0;
        // A result of negative zero would pass as well, since it compares equal to 0.0.
        QTest::newRow("-0.5 to 0") << -0.5 << 0.0;
        QTest::newRow("-1.5 to -2") << -1.5 << -2.0;
        QTest::newRow("-2.5 to -2") << -2.5 << -2.0;
        QTest::newRow("2.6 up") << 2.6 << 3.0;
        QTest::newRow("2.4 down") << 2.4 << 2.0;
        QTest::newRow("-2.6 down") << -2.6 << -3.0;
        QTest::newRow("noise below a half is a tie") << 2.499999999999999 << 2.0;
        // This row and the next one show the tolerance around a half. Plain nearest rounding would
        // give 3 for both, but values this close to a half count as ties, so 3.499999999999999
        // goes to 4 and 2.500000000000001 goes to 2.
        QTest::newRow("noise below an odd half goes up to even") << 3.499999999999999 << 4.0;
        QTest::newRow("noise above an even half stays even") << 2.500000000000001 << 2.0;
        QTest::newRow("amount 1234566.5") << 1234566.5 << 1234566.0;
        QTest::newRow("amount 1234567.5") << 1234567.5 << 1234568.0;
        // The value lies above 2147483647, so an implementation that passes through a signed
        // 32-bit integer fails here. The tie lies between 3000000001 and 3000000002, and the even
        // one is expected.
        QTest::newRow("beyond 32 bits, tie") << 3000000001.5 << 3000000002.0;
        QTest::newRow("beyond 32 bits, negative") << -3000000000.7 << -3000000001.0;
        QTest::newRow("large amount with fraction below a half") << 15000000000000.3 << 15000000000000.0;
        QTest::newRow("large whole value stays") << 1e15 << 1e15;
    }
    void roundHalfEven()
    {
        QFETCH(double, x);
        QFETCH(double, expected);
        QCOMPARE(RoundHalfEven(x), expected);
    }

    void roundingEpsilon_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("expected");
        // The expected values follow 10 to the power (size - 14), where size is the base 10
        // logarithm of the absolute value rounded to a whole number. For 1234.5 the logarithm is
        // about 3.09, so size is 3 and the result 1e-11.
        QTest::newRow("1234.5") << 1234.5 << 1e-11;
        QTest::newRow("-1234.5") << -1234.5 << 1e-11;
        QTest::newRow("0.7") << 0.7 << 1e-14;
        // Zero has no logarithm; it is expected to give the same result as a value of size 0.
        QTest::newRow("0") << 0.0 << 1e-14;
        QTest::newRow("99999 rounds its size up") << 99999.0 << 1e-9;
        // The logarithm of 31622 is just under 4.5, so size is 4 and the result 1e-10. For 99999
        // it is just under 5, which rounds to 5 and gives 1e-9.
        QTest::newRow("31622 rounds its size down") << 31622.0 << 1e-10;
        QTest::newRow("beyond 64 bits") << 1e20 << 1e6;
    }
    void roundingEpsilon()
    {
        QFETCH(double, x);
        QFETCH(double, expected);
        QCOMPARE(RoundingEpsilon(x), expected);
    }

    void roundToMultiple_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("up");
        QTest::addColumn<double>("down");
        QTest::newRow("5 and 11") << 5 << 11.0 << 15.0 << 10.0;
        // Up means towards positive infinity and down towards negative infinity, not away from and
        // towards zero: -11 lies between -15 and -10, so up gives -10.
        QTest::newRow("5 and -11") << 5 << -11.0 << -10.0 << -15.0;
        QTest::newRow("a multiple stays") << 5 << 10.0 << 10.0 << 10.0;
        // Without snapping to the nearby whole number first, the tiny excess over 10 would push
        // the upward result to 15. The next row is the mirror case, where rounding down would give
        // 9.
        QTest::newRow("near-integer snaps first") << 5 << 10.00000000000001 << 10.0 << 10.0;
        QTest::newRow("near-integer below snaps") << 1 << 9.999999999999999 << 10.0 << 10.0;
        QTest::newRow("1 and 2.3") << 1 << 2.3 << 3.0 << 2.0;
        QTest::newRow("1 and -2.3") << 1 << -2.3 << -2.0 << -3.0;
        // The upward result is exactly the largest signed 32-bit integer. The rows after it go
        // past that limit, so the quotient and the product must not be held in an int.
        QTest::newRow("just inside 32 bits") << 1 << 2147483646.5 << 2147483647.0 << 2147483646.0;
        QTest::newRow("beyond 32 bits") << 100 << 3000000001.0 << 3000000100.0 << 3000000000.0;
        QTest::newRow("beyond 32 bits, negative") << 1 << -3000000000.5 << -3000000000.0 << -3000000001.0;
    }
    void roundToMultiple()
    {
        QFETCH(int, n);
        QFETCH(double, x);
        QFETCH(double, up);
        QFETCH(double, down);
        QCOMPARE(RoundUpToMultiple(n, x), up);
        QCOMPARE(RoundDownToMultiple(n, x), down);
    }

    void floatToTextDec_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // 0.125 and 0.375 have exact binary forms, so both are real ties at two decimals and the
        // even last digit wins: 0.12 and 0.38.
        QTest::newRow("half to even down") << 2 << 0.125 << "0.12";
        QTest::newRow("half to even up") << 2 << 0.375 << "0.38";
        QTest::newRow("no decimals") << 0 << 2.5 << "2";
        QTest::newRow("fills decimals") << 3 << 1234.5 << "1234.500";
        QTest::newRow("negative") << 2 << -1.5 << "-1.50";
        // The value rounds to zero at two decimals, and the minus sign must go with it.
        QTest::newRow("no negative zero") << 2 << -0.001 << "0.00";
        QTest::newRow("negative decimals count as 0") << -1 << 7.4 << "7";
    }
    void floatToTextDec()
    {
        QFETCH(int, decimals);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(FloatToTextDec(decimals, value), expected);
    }

    void textToFloatDef_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("decimal comma") << "1,5" << 1.5;
        QTest::newRow("decimal point") << "1.5" << 1.5;
        // Text that is only partly a number is rejected as a whole and yields the fallback, rather
        // than the 1.5 that could be read from its start.
        QTest::newRow("trailing garbage") << "1,5x" << -99.0;
        QTest::newRow("leading blanks and sign") << "  -2,25" << -2.25;
        // Blanks are accepted before the number but not after it, as the row above and this one
        // show together.
        QTest::newRow("trailing blank") << "1 " << -99.0;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("leading comma") << ",5" << 0.5;
        // Comma and point each work as a decimal separator, but there is no support for thousands
        // separators, so a text holding both yields the fallback.
        QTest::newRow("thousands and decimals") << "1.234,5" << -99.0;
        QTest::newRow("empty") << "" << -99.0;
        QTest::newRow("not a number") << "nan" << -99.0;
    }
    void textToFloatDef()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        // The fallback -99.0 is not the numeric value of any text in the table, so a row expecting
        // it proves that parsing was refused.
        QCOMPARE(TextToFloatDef(text, -99.0), expected);
    }

    void textToIntDef_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("decimal") << "42" << 42;
        QTest::newRow("negative") << "-7" << -7;
        // Both the dollar and the 0x prefix select base 16: $1F is 1 * 16 + 15 = 31.
        QTest::newRow("dollar hex") << "$1F" << 31;
        QTest::newRow("0x hex") << "0x10" << 16;
        QTest::newRow("trailing garbage") << "12a" << -1;
        QTest::newRow("empty") << "" << -1;
        // This is one more than the largest 32-bit int. It must give the fallback instead of
        // wrapping to a negative number.
        QTest::newRow("beyond 32 bits") << "2147483648" << -1;
    }
    void textToIntDef()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(TextToIntDef(text, -1), expected);
    }

    void compareOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("strOrder");
        QTest::addColumn<int>("textOrder");
        QTest::newRow("equal") << "abc" << "abc" << 0 << 0;
        QTest::newRow("less") << "abc" << "abd" << -1 << -1;
        QTest::newRow("longer is greater") << "ab" << "a" << 1 << 1;
        // The two functions differ here: by character code A (65) comes before a (97), while the
        // text order ignores case and finds the strings equal.
        QTest::newRow("case") << "ABC" << "abc" << -1 << 0;
        // Windows-1252 order, not Unicode order: the euro sign is byte 0x80.
        QTest::newRow("euro before a-umlaut") << "€" << "ä" << -1 << -1;
        // In Windows-1252 æ is 0xE6 and Å is 0xC5. With case ignored the capitals are 0xC6 and
        // 0xC5, so æ still comes last. Norwegian alphabetical order would put å after æ, so a
        // locale-aware comparison must not replace this one.
        QTest::newRow("æ after Å") << "æ" << "Å" << 1 << 1;
    }
    void compareOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, strOrder);
        QFETCH(int, textOrder);
        QCOMPARE(CompareStrOrder(a, b), strOrder);
        QCOMPARE(CompareTextOrder(a, b), textOrder);
    }

    void upperCaseText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Norwegian letters") << "æøå abc" << "ÆØÅ ABC";
        QTest::newRow("y diaeresis") << "ÿñ" << "ŸÑ";
        // Full Unicode upper-casing turns ß into SS and µ into a Greek capital that Windows-1252
        // lacks. Both must stay as they are, so QString::toUpper is no drop-in replacement.
        QTest::newRow("sharp s stays") << "straße" << "STRAßE";
        QTest::newRow("micro stays") << "µ" << "µ";
    }
    void upperCaseText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(UpperCaseText(text), expected);
    }

    void trimCtl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("both");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::newRow("tabs and blanks") << "\t \t " << "" << "" << "";
        // The escape is a tab followed by the letters ab. Control characters are trimmed like
        // blanks at the ends, while the blank inside the text stays.
        QTest::newRow("control characters") << " \tab c\r\n" << "ab c" << "ab c\r\n" << " \tab c";
        // QString::trimmed would remove U+00A0, so it cannot stand in for these functions.
        QTest::newRow("no-break space is kept") << "\u00A0x\u00A0" << "\u00A0x\u00A0" << "\u00A0x\u00A0"
                                                << "\u00A0x\u00A0";
    }
    void trimCtl()
    {
        QFETCH(QString, text);
        QFETCH(QString, both);
        QFETCH(QString, left);
        QFETCH(QString, right);
        QCOMPARE(TrimCtl(text), both);
        QCOMPARE(TrimLeftCtl(text), left);
        QCOMPARE(TrimRightCtl(text), right);
    }

    void padding()
    {
        QCOMPARE(PadRightChar("ab", u'*', 5), QStringLiteral("ab***"));
        // Text already longer than the requested width comes back whole; padding never cuts.
        QCOMPARE(PadRightChar("abcdef", u'*', 3), QStringLiteral("abcdef"));
        // Results stop at 255 characters, whatever larger width is asked for.
        QCOMPARE(PadRightChar("", u'-', 300).size(), 255);
        QCOMPARE(PadLeftChar("7", u'0', 3), QStringLiteral("007"));
        QCOMPARE(PadRightSpaces("ab", 4), QStringLiteral("ab  "));
        QCOMPARE(CharString(u'x', 300).size(), 255);
        // A negative count gives an empty string.
        QCOMPARE(CharString(u'x', -1), QString());
        QCOMPARE(Spaces(3), QStringLiteral("   "));
        QCOMPARE(TvRemoveSpaces(" a b "), QStringLiteral("ab"));
    }

    void nextSetMember_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("from 0") << 0 << 3;
        // The search starts strictly above the given value, so 3 leads to 9 and not to itself.
        QTest::newRow("from a member") << 3 << 9;
        QTest::newRow("to the last member") << 9 << 200;
        QTest::newRow("none above") << 200 << 256;
        QTest::newRow("from 255") << 255 << 256;
    }
    void nextSetMember()
    {
        QFETCH(int, value);
        QFETCH(int, expected);
        TByteSet set;
        set.set(3).set(9).set(200);
        const int next = NextSetMember(quint8(value), set);
        QCOMPARE(next, expected);
        // 256 marks that no higher member exists. A caller that stores the result in a byte gets 0
        // instead, which can't be told from a real member 0.
        if (next == 256)
            QCOMPARE(quint8(next), quint8(0));
    }

    void oemToAnsiText()
    {
        // These bytes are æ, ø and å in code page 850. In code page 437 byte 0x9B is the cent
        // sign, while the other two are the same, so only the middle character changes once the
        // LCID is English.
        const QByteArray oem("\x91\x9B\x86", 3);
        QCOMPARE(OemToAnsiText(oem), QString::fromUtf8("æøå"));
        vn::FormatSettings::SetCurrentLcid(vn::kLcidEnglish);
        QCOMPARE(OemToAnsiText(oem), QString::fromUtf8("æ¢å"));
    }

    void excelVersionKind_data()
    {
        QTest::addColumn<QString>("curVer");
        QTest::addColumn<int>("expected");
        // A null string means that the key is not created at all; the test checks isNull for this
        // row.
        QTest::newRow("no key") << QString() << 0;
        QTest::newRow("version 7") << "Excel.Application.7" << 1;
        QTest::newRow("version 8") << "Excel.Application.8" << 2;
        QTest::newRow("version 11") << "Excel.Application.11" << 2;
        QTest::newRow("no version number") << "Excel.Application" << 0;
        QTest::newRow("another program") << "Calc.Application.7" << 0;
    }
    void excelVersionKind()
    {
        QFETCH(QString, curVer);
        QFETCH(int, expected);
        vn::Registry reg;
        // Registry content survives from row to row and cleanup doesn't touch it, so the key is
        // removed first. Otherwise the row without a key could read the value of an earlier run.
        reg.DeleteKey(QStringLiteral("\\Software\\Classes\\Excel.Application"));
        if (!curVer.isNull()) {
            QVERIFY(reg.OpenKey(QStringLiteral("\\Software\\Classes\\Excel.Application\\CurVer"), true));
            reg.WriteString(QString(), curVer);
        }
        QCOMPARE(ExcelVersionKind(), expected);
    }

    void excelVersionOfAnotherType()
    {
        vn::Registry reg;
        QVERIFY(reg.OpenKey(QStringLiteral("\\Software\\Classes\\Excel.Application\\CurVer"), true));
        // An integer is stored where ExcelVersionKind expects text. The function must report 0 and
        // log the type error instead of letting it reach the caller.
        reg.WriteInteger(QString(), 11);
        QCOMPARE(ExcelVersionKind(), 0);
        const QStringList log = vntest::LogTexts();
        QVERIFY(!log.isEmpty());
        QCOMPARE(log.last(), QStringLiteral("ExcelVersionKind: Invalid data type for ''"));
    }

    void softGridExcel()
    {
        // The answer is checked in three stages: before the key is written, with the .xls
        // association alone, and with SoftGridSource added. Only the last may turn it to true, so
        // the order of the writes matters.
        QVERIFY(!IsSoftGridExcel());
        vn::Registry reg;
        QVERIFY(reg.OpenKey(QStringLiteral("\\Software\\Classes\\.xls"), true));
        reg.WriteString(QString(), QStringLiteral("Excel.Sheet.8"));
        QVERIFY(!IsSoftGridExcel());
        reg.WriteInteger(QStringLiteral("SoftGridSource"), 1);
        QVERIFY(IsSoftGridExcel());
    }
};

VN_TEST_CLASS(TstTvBasic);
#include "tst_TvBasic.moc"
