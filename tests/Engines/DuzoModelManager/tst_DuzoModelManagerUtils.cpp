/*
 * Checks the text helpers that turn field values into what a form shows: numbers fitted into a
 * limited width, parameter values of each kind as text, and encoded values without their brackets.
 * Each test is a table of rows run through one static function. The expected texts use a decimal
 * comma and no-break spaces between thousands, so the locale is set before every test.
 */
#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/DuzoModelManagerUtils.h"
#include "common/TestSupport.h"
#include "platform/FormatSettings.h"

#include <QTest>

class TstDuzoModelManagerUtils : public QObject
{
    Q_OBJECT
private slots:
    // 1044 is Norwegian Bokmål; with another locale the separators in the expected texts would
    // differ.
    void init() { vn::FormatSettings::SetCurrentLcid(1044); }

    // The rows follow the steps a number goes through as its room shrinks: separators go first,
    // then trailing decimal zeros, then the number gives way to a message and at last to a row of
    // #.
    void formatFieldNumber_data()
    {
        QTest::addColumn<unsigned>("style");
        QTest::addColumn<int>("visibleLength");
        QTest::addColumn<int>("minDecimals");
        QTest::addColumn<int>("maxDecimals");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("overflow");

        const QString nbsp(QChar(0x00A0));
        // 1234567.891 with two decimals is "1 234 567,89": 12 characters.
        QTest::newRow("fits with separators") << 0u << 12 << 2 << 2 << 1234567.891
                                              << QStringLiteral("1") + nbsp + QStringLiteral("234") + nbsp + QStringLiteral("567,89") << false;
        // Ten characters is exactly the length without separators: seven digits, the comma and two
        // decimals.
        QTest::newRow("fits without separators") << 0u << 10 << 2 << 2 << 1234567.891 << "1234567,89" << false;
        QTest::newRow("too long: To high") << 0u << 8 << 2 << 2 << 1234567.891 << "To high" << true;
        // "To high" takes seven characters and only five are visible, so the field is filled with
        // five #.
        QTest::newRow("To high itself too long") << 0u << 5 << 2 << 2 << 1234567.891 << "#####" << true;
        // "1234,500" takes eight characters; dropping two zeros gives exactly six. No digit that
        // matters is lost, so this is no overflow.
        QTest::newRow("trailing decimal zeros dropped") << 0u << 6 << 3 << 3 << 1234.5 << "1234,5" << false;
        QTest::newRow("all decimals dropped with their comma") << 0u << 4 << 2 << 2 << 1234.0 << "1234" << false;
        // Twelve characters would hold "1 234 567" with room to spare, so it is the style flag and
        // not the width that removes the separators.
        QTest::newRow("no thousands asked") << FieldStyleFlag(fsNoThousand) << 12 << 0 << 0 << 1234567.0 << "1234567" << false;
        QTest::newRow("zero shown") << 0u << 10 << 0 << 0 << 0.0 << "0" << false;
        // An empty text is the wanted result here and does not count as an overflow.
        QTest::newRow("zero hidden") << FieldStyleFlag(fsNoZero) << 10 << 0 << 0 << 0.0 << "" << false;
        // Shown decimals are all or the minimum.
        QTest::newRow("negative, all decimals once one shows") << 0u << 10 << 0 << 2 << -12.5 << "-12,50" << false;
    }

    void formatFieldNumber()
    {
        QFETCH(unsigned, style);
        QFETCH(int, visibleLength);
        QFETCH(int, minDecimals);
        QFETCH(int, maxDecimals);
        QFETCH(double, value);
        QFETCH(QString, text);
        QFETCH(bool, overflow);

        // Both results start out wrong on purpose: a call that leaves the text or the flag alone
        // fails the row.
        QString result = QStringLiteral("stale");
        bool resultOverflow = !overflow;
        TDuzoModelManagerUtils::FormatFieldNumber(style, visibleLength, minDecimals, result, resultOverflow, 0, true,
                                                  maxDecimals, value);
        QCOMPARE(result, text);
        QCOMPARE(resultOverflow, overflow);
    }

    void valueToText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");

        QTest::newRow("small integer") << "smallint" << "-12";
        QTest::newRow("integer") << "integer" << "123456";
        // 3.14159 with two decimals is "3,14", filled up with four spaces on the left to the
        // length 8.
        QTest::newRow("double padded to the length") << "double" << "    3,14";
        // A single takes neither the length 8 nor the two decimals: 3.25 becomes "3" in a wider
        // column.
        QTest::newRow("single") << "single" << "              3";
        QTest::newRow("Boolean") << "boolean" << "True";
        QTest::newRow("string") << "string" << "abc";
        // Encoded text keeps its << and >> here; taking them off is the work of
        // StripEncodedBrackets.
        QTest::newRow("encoded as stored") << "encoded" << "<<2024-1-2>>";
        QTest::newRow("Nothing") << "nothing" << "Nothing";
        QTest::newRow("Undefined") << "undefined" << "Undefined";
        QTest::newRow("date: empty") << "date" << "";
        // None of the branches below matches "none", so the parameter stays without a value and
        // the earlier text must survive.
        QTest::newRow("no value: unchanged") << "none" << "before";
    }

    void valueToText()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);

        TBinParamObj value;
        if (kind == "smallint")
            value.SetAsSmallInt(-12);
        else if (kind == "integer")
            value.SetAsInteger(123456);
        else if (kind == "double")
            value.SetAsDouble(3.14159);
        else if (kind == "single")
            value.SetAsSingle(3.25f);
        else if (kind == "boolean")
            value.SetAsBoolean(true);
        else if (kind == "string")
            value.SetAsString(QStringLiteral("abc"));
        else if (kind == "encoded")
            value.SetAsEncoded(QStringLiteral("<<2024-1-2>>"));
        else if (kind == "nothing")
            value.SetNothing();
        else if (kind == "undefined")
            value.SetUndefined();
        else if (kind == "date")
            value.SetAsDate(45000);
        // Stands for what the caller had before, so that a kind which writes an empty text, such
        // as the date, differs from one which writes nothing.
        QString result = QStringLiteral("before");
        TDuzoModelManagerUtils::ValueToText(value, 8, result, 2);
        QCOMPARE(result, text);
    }

    // Brackets are removed only when both pairs are complete.
    void stripEncodedBrackets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stripped");

        QTest::newRow("encoded date") << "<<2024-4-1>>" << "2024-4-1";
        QTest::newRow("empty brackets") << "<<>>" << "";
        // Opens with two brackets but closes with one, so it stays as it is; one more > in the
        // next row makes it "a".
        QTest::newRow("four characters") << "<<a>" << "<<a>";
        QTest::newRow("five characters") << "<<a>>" << "a";
        QTest::newRow("plain text") << "2024-4-1" << "2024-4-1";
    }

    void stripEncodedBrackets()
    {
        QFETCH(QString, text);
        QFETCH(QString, stripped);
        QCOMPARE(TDuzoModelManagerUtils::StripEncodedBrackets(text), stripped);
    }
};

VN_TEST_CLASS(TstDuzoModelManagerUtils);
#include "tst_DuzoModelManagerUtils.moc"
