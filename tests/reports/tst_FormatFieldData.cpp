/*
 * Checks how the format classes turn numbers and a date into text, write and read themselves as
 * XML, compare, clone and assign. FormatXml and FormatRead are the two halves of the XML round
 * trip: the first writes a format below an element f, the second loads such XML into a clone of a
 * prototype. The float format extends the integer format, which shapes the expected XML, the
 * one-way equality and the assignments that are allowed.
 */
#include "common/TestSupport.h"
#include "reports/FormatFieldData.h"

#include <QTest>
#include <memory>

// Lets a shared_ptr to a format be a test data column and be fetched again. The macro has to stand
// outside any namespace, hence its place above the helpers.
Q_DECLARE_METATYPE(std::shared_ptr<TFormatFieldData>)

namespace {

// The child elements a format writes, as raw XML inside <f>.
QString FormatXml(const TFormatFieldData& format)
{
    vn::XmlDocument doc;
    format.SaveToXml(doc.CreateDocumentElement(QStringLiteral("f")));
    return doc.DocumentElement().ToString();
}

// A format of the same class read back from XML.
std::unique_ptr<TFormatFieldData> FormatRead(const TFormatFieldData& prototype, const QString& xml)
{
    vn::XmlDocument doc;
    doc.LoadString(xml);
    // The clone supplies an object of the prototype's own class, so one helper serves all the
    // formats without choosing a class by name.
    auto format = prototype.Clone();
    format->LoadFromXml(doc.DocumentElement());
    return format;
}

} // namespace

class TstFormatFieldData : public QObject
{
    Q_OBJECT
private slots:
    // Norwegian settings (decimal ",", thousands U+00A0) are set by the test main.
    void floatFormat_data()
    {
        // The enumerations travel as int columns and are cast back in floatFormat, which spares
        // them a metatype declaration. Names and types here must match the QFETCH lines there.
        QTest::addColumn<int>("showZero");
        QTest::addColumn<int>("minDec");
        QTest::addColumn<int>("maxDec");
        QTest::addColumn<int>("decSep");
        QTest::addColumn<int>("thousands");
        QTest::addColumn<QString>("custom");
        QTest::addColumn<bool>("defined");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("min 2 pads 1.5") << 0 << 2 << 4 << 0 << 0 << "" << true << 1.5 << "1,50";
        QTest::newRow("max 4 rounds 1.23456") << 0 << 2 << 4 << 0 << 0 << "" << true << 1.23456 << "1,2346";
        QTest::newRow("space with 2 decimals") << 0 << 0 << 2 << 0 << int(stoSpace) << "" << true << 1234567.891
                                               << "1 234 567,89";
        QTest::newRow("default thousands is no-break space")
            << 0 << 0 << 0 << 0 << int(stoDefault) << "" << true << 1234.0 << QStringLiteral("1\u00A0234");
        // The sign stays in front and gets no separator after it, though the number is also passed
        // with the change-sign option on.
        QTest::newRow("custom thousands") << 0 << 0 << 0 << 0 << int(stoCustom) << "'" << true << -1234567.0
                                          << "-1'234'567";
        QTest::newRow("dot separator") << 0 << 2 << 2 << int(dsDot) << 0 << "" << true << 1.5 << "1.50";
        // A maximum of -1 rounds to a whole number rather than cutting: 1234.567 gives 1235, not
        // 1234.
        QTest::newRow("no max-dec: no decimals") << 0 << -1 << -1 << 0 << 0 << "" << true << 1234.567 << "1235";
        // The four rows from here tell the zero options apart: szDefined shows 0 only if the value
        // is defined, szNever hides even a defined 0, and szAlways shows even an undefined one.
        QTest::newRow("defined zero shows") << int(szDefined) << 0 << 2 << 0 << 0 << "" << true << 0.0 << "0";
        QTest::newRow("undefined zero is empty") << int(szDefined) << 0 << 2 << 0 << 0 << "" << false << 0.0 << "";
        QTest::newRow("never shows zero") << int(szNever) << 0 << 2 << 0 << 0 << "" << true << 0.0 << "";
        QTest::newRow("always shows undefined zero") << int(szAlways) << 0 << 2 << 0 << 0 << "" << false << 0.0
                                                     << "0";
    }
    void floatFormat()
    {
        QFETCH(int, showZero);
        QFETCH(int, minDec);
        QFETCH(int, maxDec);
        QFETCH(int, decSep);
        QFETCH(int, thousands);
        QFETCH(QString, custom);
        QFETCH(bool, defined);
        QFETCH(double, value);
        const TFormatFloat format(TShowZero(showZero), minDec, maxDec, TDecimalSeparator(decSep), true, custom,
                                  TShowThousandOptions(thousands));
        QTEST(format.Format(defined, value), "expected");
    }

    void integerFormat()
    {
        // The sign change is carried but never applied; no decimals whatever the value.
        const TFormatInteger format(szDefined, true, QString(), stoDefault);
        // The value comes first and the defined flag second, the reverse of TFormatFloat::Format.
        // Numbers and bool convert into each other, so swapped arguments would still compile. The
        // second call is an undefined zero, which szDefined turns into an empty text.
        QCOMPARE(format.Format(-1234567, true), QStringLiteral("-1\u00A0234\u00A0567"));
        QCOMPARE(format.Format(0, false), QString());
        QCOMPARE(format.Kind(), fkInteger);
    }

    void dateFormat()
    {
        TDateTime date = 0;
        QVERIFY(vn::TryEncodeDate(2021, 3, 15, date));
        // %C%Y together give the four-digit year 2021, and %M pads March to 03.
        QCOMPARE(TFormatDateTime::WithFormat(QStringLiteral("%C%Y-%M-%D")).Format(date), QStringLiteral("2021-03-15"));
    }

    // Each class writes exactly these elements, and reads them back to an equal format.
    void xmlRoundTrip_data()
    {
        QTest::addColumn<std::shared_ptr<TFormatFieldData>>("format");
        QTest::addColumn<QString>("xml");
        QTest::newRow("boolean") << std::shared_ptr<TFormatFieldData>(new TFormatBoolean("Ja", "Nei"))
                                 << "<f><false-text>Nei</false-text><true-text>Ja</true-text></f>";
        // An empty custom separator is still written, as an empty element, and a true flag is
        // written as t. The comparison is on the whole text, so the order of the elements counts
        // as well.
        QTest::newRow("integer") << std::shared_ptr<TFormatFieldData>(new TFormatInteger(szNever, true, "", stoSpace))
                                 << "<f><show-zero>Never</show-zero><show-thousand>Space</show-thousand>"
                                    "<show-thousand-custom/><change-sign>t</change-sign></f>";
        // The four elements of the integer format come first, then the three the float format
        // adds.
        QTest::newRow("float") << std::shared_ptr<TFormatFieldData>(
            new TFormatFloat(szDefined, 1, 3, dsComma, false, "'", stoCustom))
                               << "<f><show-zero>Defined</show-zero><show-thousand>Custom</show-thousand>"
                                  "<show-thousand-custom>'</show-thousand-custom><change-sign>f</change-sign>"
                                  "<dec-separator>Comma</dec-separator><min-dec>1</min-dec><max-dec>3</max-dec></f>";
        QTest::newRow("string") << std::shared_ptr<TFormatFieldData>(new TFormatString()) << "<f/>";
        QTest::newRow("date") << std::shared_ptr<TFormatFieldData>(
            new TFormatDateTime(TFormatDateTime::WithFormat("%D.%M.%C%Y")))
                              << "<f><format>%D.%M.%C%Y</format></f>";
    }
    void xmlRoundTrip()
    {
        QFETCH(std::shared_ptr<TFormatFieldData>, format);
        QFETCH(QString, xml);
        QCOMPARE(FormatXml(*format), xml);
        const auto same = FormatRead(*format, xml);
        // Compared in both directions, because Equals need not be symmetric when the classes
        // differ.
        QVERIFY(same->Equals(*format));
        QVERIFY(format->Equals(*same));
        QCOMPARE(FormatXml(*same), xml);
    }

    void xmlReading()
    {
        // Enumerated texts compare case-sensitively: "never" is no name and reads as Always.
        const auto lower = FormatRead(TFormatInteger(), "<f><show-zero>never</show-zero><change-sign>T</change-sign></f>");
        // The flag is read from a capital T as well, although t is what gets written. The
        // thousands element is absent from this XML and reads as no separation.
        const auto& integer = dynamic_cast<const TFormatInteger&>(*lower);
        QCOMPARE(integer.ShowZero(), szAlways);
        QCOMPARE(integer.ShowThousand(), stoNoSeparation);
        QVERIFY(integer.ChangeSign());

        const auto bare = FormatRead(TFormatFloat(), "<f/>");
        const auto& fl = dynamic_cast<const TFormatFloat&>(*bare);
        // Absent decimal elements read as -1 and not as 0, which leads to the rounding without
        // decimals checked below.
        QCOMPARE(fl.MinDecimals(), -1);
        QCOMPARE(fl.MaxDecimals(), -1);
        QCOMPARE(fl.DecimalSeparator(), dsDefault);
        QCOMPARE(fl.Format(true, 1234.567), QStringLiteral("1235"));
    }

    void xmlWritingRejectsUnknownValues_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("message");
        QTest::newRow("show zero") << 0 << "Unexpected value of TShowZero";
        QTest::newRow("show thousand") << 1 << "Unexpected value of TShowThousandOptions";
        QTest::newRow("decimal separator") << 2 << "Unexpected value of TDecimalSeparator";
    }
    void xmlWritingRejectsUnknownValues()
    {
        QFETCH(int, which);
        TFormatFloat format;
        if (which == 0)
            format.SetShowZero(TShowZero(3));
        else if (which == 1)
            format.SetShowThousand(TShowThousandOptions(4));
        else
            format.SetDecimalSeparator(TDecimalSeparator(3));
        vn::XmlDocument doc;
        const vn::XmlNode node = doc.CreateDocumentElement(QStringLiteral("f"));
        try {
            format.SaveToXml(node);
            QFAIL("no exception");
        } catch (const EArgumentError& e) {
            QTEST(e.Message(), "message");
        }
        // Nothing half-written.
        QVERIFY(node.FirstChild().IsNull());
    }

    void equalsAcrossClasses()
    {
        const TFormatInteger integer(szDefined, true, "'", stoCustom);
        const TFormatFloat fl(szDefined, 0, 2, dsDefault, true, "'", stoCustom);
        // The integer side compares just what it knows itself and ignores the decimals, so it
        // equals the float. The float side needs another float, so the reverse fails.
        QVERIFY(integer.Equals(fl));
        QVERIFY(!fl.Equals(integer));
        QVERIFY(!integer.Equals(TFormatInteger(szDefined, false, "'", stoCustom)));
        QVERIFY(!fl.Equals(TFormatFloat(szDefined, 0, 3, dsDefault, true, "'", stoCustom)));
        QVERIFY(TFormatString("a").Equals(TFormatString("b")));
        QVERIFY(!TFormatString().Equals(TFormatDateTime()));
        QVERIFY(!TFormatBoolean("J", "N").Equals(TFormatBoolean("J", "n")));
    }

    void cloneAndAssign()
    {
        TFormatBoolean yesNo("Ja", "Nei");
        yesNo.SetName(QStringLiteral("yn"));
        const auto copy = yesNo.Clone();
        const auto* boolean = dynamic_cast<const TFormatBoolean*>(copy.get());
        QVERIFY(boolean);
        QCOMPARE(boolean->TrueText(), QStringLiteral("Ja"));
        QCOMPARE(boolean->FalseText(), QStringLiteral("Nei"));
        QCOMPARE(boolean->Name(), QStringLiteral("yn"));

        // A descendant is a valid source; another class is not.
        TFormatInteger integer;
        integer.Assign(TFormatFloat(szNever, 0, 2, dsDot, true, "", stoSpace));
        QCOMPARE(integer.ShowZero(), szNever);
        QCOMPARE(integer.ShowThousand(), stoSpace);
        // Assign takes over the source's kind too: the object is still a TFormatInteger but now
        // reports fkFloat, so Kind cannot be used to tell an object's class.
        QCOMPARE(integer.Kind(), fkFloat);
        TFormatFloat fl;
        // The reverse direction fails, since an integer format has no decimals to give to a float.
        QVERIFY_THROWS_EXCEPTION(EInvalidCast, fl.Assign(TFormatInteger()));
        QVERIFY_THROWS_EXCEPTION(EInvalidCast, yesNo.Assign(TFormatString()));
    }
};

VN_TEST_CLASS(TstFormatFieldData);
#include "tst_FormatFieldData.moc"
