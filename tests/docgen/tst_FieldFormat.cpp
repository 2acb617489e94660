/*
 * Tests field formats along the path their data takes: a comma-separated description is parsed
 * into a TFieldFormat, written back as text or XML, and held by name in a
 * TTkXMLFieldFormatManager. The early tests work mostly on single formats and their description
 * text, the later ones on the manager's automatic names, reading, writing, merging and cloning.
 * Tests that need a manager build their own, so each starts from the same ten numbering formats
 * and automatic names begin again at F0. Failures are checked through the text of the raised
 * error.
 */
#include "common/TestSupport.h"
#include "docgen/TkXmlFieldFormatManager.h"
#include "platform/FormatSettings.h"

#include <QTest>

namespace {

// The document belongs to the caller, so that it is still there while the returned node is being
// read.
vn::XmlNode Root(vn::XmlDocument& document, const QString& formats)
{
    // One arg() call does not scan the text it inserts, so the %1 and %2 inside a numbering format
    // survive. A second chained arg() would replace them.
    document.LoadString(QStringLiteral("<special-field-formats>%1</special-field-formats>").arg(formats));
    return document.DocumentElement();
}

// Keeps index order, so comparing two lists checks the position of the formats as well as their
// names.
QStringList Names(const TTkXMLFieldFormatManager& manager)
{
    QStringList names;
    for (int i = 0; i < manager.GetCount(); ++i)
        names << manager.GetFormat(i)->Name();
    return names;
}

// "incA" as the numbering dialog leaves it after the user gave it a second level.
const char* const kEditedIncA =
    "<enum-format name=\"incA\" start1=\"1\" format1=\"%1\" type1=\"A\" start2=\"3\" format2=\"%1-%2\" type2=\"a\"/>";

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot named before the suffix.
class TstFieldFormat : public QObject
{
    Q_OBJECT
private slots:
    void newListHoldsTheNumberingSeries()
    {
        TTkXMLFieldFormatManager manager;
        QCOMPARE(Names(manager), (QStringList{"incA", "incB", "incC", "incD", "incE", "incF", "incG",
                                             "incH", "incI", "incJ"}));
        QCOMPARE(manager.GetFormatDescription(QStringLiteral("incA")), QStringLiteral("5,1,1,1,%1"));
        // An empty or unknown name gives an empty description and raises nothing.
        QCOMPARE(manager.GetFormatDescription(QString()), QString());
        QCOMPARE(manager.GetFormatDescription(QStringLiteral("incK")), QString());
    }

    // The first item is the kind, and the items after it depend on that kind. An item holding a
    // comma, quote or blank is quoted, with inner quotes doubled: the row with "sant" has the true
    // text Ja, "sant" and the false text Nei. Empty items must keep their commas, or the item
    // count would change.
    void descriptionBothWays_data()
    {
        QTest::addColumn<QString>("description");
        QTest::newRow("default with divisor") << "0,1";
        QTest::newRow("number") << "1,0,1,,\",\",2,2,0,0,0";
        QTest::newRow("number, blank as thousands") << "1,1,0,\" \",.,0,0,1,1,1";
        QTest::newRow("boolean with quote and comma") << "2,\"Ja, \"\"sant\"\"\",Nei";
        QTest::newRow("boolean, empty texts") << "2,,";
        QTest::newRow("date") << "3,%D.%M.%C%Y";
        QTest::newRow("time, empty pattern") << "4,";
        // After the kind and the level count come three items per level: start, type and pattern.
        // Here level one is 1, 1, %1 and level two is 3, a, %1.%2.
        QTest::newRow("numbering of two levels") << "5,2,1,1,%1,3,a,%1.%2";
    }

    // Requires the very same text back, not just an equivalent one, because the manager's callers
    // pass and compare descriptions as strings.
    void descriptionBothWays()
    {
        QFETCH(QString, description);
        const TFieldFormat format(description);
        QCOMPARE(format.GetDescription(), description);
        QVERIFY(format.IsEqual(TFieldFormat(format.GetDescription())));
    }

    void numberDescription()
    {
        // Items after the kind: change sign 0, show zero 1, no thousand separator, decimal
        // separator "," (quoted), at most 2 and at least 2 decimals, then to-text, use-divisor and
        // maximum-decimals-if-any, all 0.
        const TFieldFormat format(QStringLiteral("1,0,1,,\",\",2,2,0,0,0"));
        QCOMPARE(format.Kind(), std::uint8_t(TFieldFormat::fkNumber));
        QVERIFY(!format.ChangeSign());
        QVERIFY(format.ShowZero());
        QCOMPARE(format.ThousandSeparator(), QString());
        QCOMPARE(format.DecimalSeparator(), QStringLiteral(","));
        QCOMPARE(format.MaxDecimals(), 2);
        QCOMPARE(format.MinDecimals(), 2);

        // Older descriptions end before the last item.
        TFieldFormat older(QStringLiteral("1,0,1,,\",\",2,2,0,0,1"));
        QVERIFY(older.MaxDecimalsIfAny());
        // The flag is on beforehand, so the shorter text has to clear it. An item left out means
        // off, not unchanged.
        older.SetDescription(QStringLiteral("1,0,1,,\",\",2,2,0,0"));
        QVERIFY(!older.MaxDecimalsIfAny());

        TFieldFormat grouped;
        grouped.SetKind(TFieldFormat::fkNumber);
        grouped.SetThousandSeparator(QString(QChar(0x00A0)));
        QCOMPARE(grouped.GetDescription(), QStringLiteral("1,0,0,\" \",,0,0,0,0,0"));
    }

    void badDescriptions_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("error");
        QTest::newRow("kind not a number") << "x,1" << "'x' is not a valid integer value";
        // Three items fill indexes 0 to 2, so the thousand separator at index 3 is the first one
        // missing.
        QTest::newRow("too few items") << "1,0,1" << "List index out of bounds (3)";
        // Index 2 holds the start of the first level, and its type at index 3 is missing. The
        // expected error is that missing item, not one caused by the size of the level count.
        QTest::newRow("levels the text cannot hold") << "5,1000000000,1" << "List index out of bounds (3)";
    }

    void badDescriptions()
    {
        QFETCH(QString, description);
        QFETCH(QString, error);
        QCOMPARE(vntest::RaisedText([&] { TFieldFormat format(description); }), error);
    }

    void levels()
    {
        TFieldFormat format(QStringLiteral("5,1,4,A,(%1)"));
        // Growing from one level to three keeps the first as it was. New levels start at 1 with
        // type 1, and their pattern joins one placeholder per level with dots, so index 2 gets
        // %1.%2.%3.
        format.SetLevelCount(3);
        QCOMPARE(format.GetLevelPattern(0), QStringLiteral("(%1)"));
        QCOMPARE(format.GetLevelStart(0), 4);
        QCOMPARE(format.GetLevelPattern(1), QStringLiteral("%1.%2"));
        QCOMPARE(format.GetLevelPattern(2), QStringLiteral("%1.%2.%3"));
        QCOMPARE(format.GetLevelType(2), QStringLiteral("1"));
        QCOMPARE(format.GetLevelStart(2), 1);
        // Only the first character of the type is kept.
        format.SetLevelType(1, QStringLiteral("abc"));
        QCOMPARE(format.GetLevelType(1), QStringLiteral("a"));
        // Levels are counted from zero, so 3 is one past the last.
        QVERIFY(!vntest::RaisedText([&] { format.GetLevelStart(3); }).isEmpty());
    }

    void equality()
    {
        // Both descriptions have to-text set to 1, the item after the two decimal counts. Sign,
        // zero, separators, decimals and the last flag differ, yet the formats are equal; the
        // divisor still counts.
        TFieldFormat a(QStringLiteral("1,0,1,,\",\",2,2,1,0,0"));
        TFieldFormat b(QStringLiteral("1,1,0,.,\",\",0,0,1,0,1"));
        // Shown as text, the number options do not count.
        QVERIFY(a.IsEqual(b));
        b.SetUseDivisor(true);
        QVERIFY(!a.IsEqual(b));
        // The same pattern under another kind is another format.
        QVERIFY(!TFieldFormat(QStringLiteral("3,%D")).IsEqual(TFieldFormat(QStringLiteral("4,%D"))));
    }

    // A format is looked up by content before a name is made up: the same description gives F0
    // twice, and one matching a built-in numbering gives incA. Without this, repeated use of a
    // format would pile up duplicates.
    void automaticNames()
    {
        TTkXMLFieldFormatManager manager;
        const QString twoDecimals = QStringLiteral("1,0,1,,\",\",2,2,0,0,0");
        QCOMPARE(manager.GetFormatNameFor(twoDecimals), QStringLiteral("F0"));
        QCOMPARE(manager.GetFormatNameFor(twoDecimals), QStringLiteral("F0"));
        QCOMPARE(manager.GetFormatNameFor(QStringLiteral("3,%Y")), QStringLiteral("F1"));
        QCOMPARE(manager.GetFormatNameFor(QStringLiteral("5,1,1,1,%1")), QStringLiteral("incA"));
        QCOMPARE(manager.GetFormatDescription(QStringLiteral("F0")), twoDecimals);

        manager.RemoveAutoFormats();
        QCOMPARE(manager.GetCount(), 10);
        // The same description was F1 before the removal. Numbering starts over once the automatic
        // formats are gone.
        QCOMPARE(manager.GetFormatNameFor(QStringLiteral("3,%Y")), QStringLiteral("F0"));
    }

    void xmlBothWays()
    {
        TTkXMLFieldFormatManager manager;
        manager.GetFormatNameFor(QStringLiteral("0,1"));
        manager.GetFormatNameFor(QStringLiteral("1,1,0,\" \",\",\",3,1,0,1,1"));
        manager.GetFormatNameFor(QStringLiteral("2,Ja,Nei"));
        manager.GetFormatNameFor(QStringLiteral("3,%D.%M.%C%Y"));
        manager.GetFormatNameFor(QStringLiteral("4,%H:%M"));
        manager.GetFormatNameFor(QStringLiteral("5,2,1,1,%1,3,a,%1.%2"));
        vn::XmlDocument document;
        vn::XmlNode root = document.CreateDocumentElement(QStringLiteral("special-field-formats"));
        manager.WriteXML(root, true);
        // The ten built-in formats stay out of the output. Attribute order differs from item
        // order: a level's description has start, type, pattern, while the XML has start, format,
        // type.
        QCOMPARE(root.ToString(),
                 QStringLiteral("<special-field-formats>"
                                "<def-format name=\"F0\" use-div=\"on\"/>"
                                "<number-format name=\"F1\" show-zero=\"off\" change-sign=\"on\" show-thousands=\" \" "
                                "dec-separator=\",\" max-dec=\"3\" min-dec=\"1\" max-dec-if-any=\"on\" to-text=\"off\" use-div=\"on\"/>"
                                "<boolean-format name=\"F2\" true-text=\"Ja\" false-text=\"Nei\"/>"
                                "<date-format name=\"F3\" format=\"%D.%M.%C%Y\"/>"
                                "<time-format name=\"F4\" format=\"%H:%M\"/>"
                                "<enum-format name=\"F5\" start1=\"1\" format1=\"%1\" type1=\"1\" start2=\"3\" format2=\"%1.%2\" type2=\"a\"/>"
                                "</special-field-formats>"));

        TTkXMLFieldFormatManager read;
        read.ReadXML(root, false);
        // The reader already holds its own ten formats, so the six read ones take indexes 10 to
        // 15.
        QCOMPARE(read.GetCount(), 16);
        for (int i = 10; i < 16; ++i) {
            const QString name = manager.GetFormat(i)->Name();
            QCOMPARE(read.GetFormatDescription(name), manager.GetFormatDescription(name));
        }
        // The next automatic name follows the highest one read.
        QCOMPARE(read.GetFormatNameFor(QStringLiteral("3,%C")), QStringLiteral("F6"));
    }

    // The element has no dec-separator, so reading takes it from the locale current at that
    // moment. The locale is switched before the check to show that the value is fixed by the read
    // and not looked up when asked for.
    void decimalSeparatorFromTheSystem()
    {
        vn::XmlDocument document;
        TTkXMLFieldFormatManager manager;
        vn::FormatSettings::SetCurrentLcid(1033);
        manager.ReadXML(Root(document, QStringLiteral(
            "<number-format name=\"F0\" show-zero=\"on\" max-dec=\"2\" min-dec=\"0\"/>")), false);
        vn::FormatSettings::SetCurrentLcid(1044);
        QCOMPARE(manager.FindFormat(QStringLiteral("F0"))->DecimalSeparator(), QStringLiteral("."));
    }

    // Each row begins with a valid F0 ahead of the bad element, because readFailures looks for it
    // after the error.
    void readFailures_data()
    {
        QTest::addColumn<QString>("formats");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown element") << "<date-format name=\"F0\" format=\"%Y\"/><string-format/>"
                                         << "Unsupported kind in TTkXMLFieldFormatManager.ReadXML";
        QTest::newRow("decimals not a number") << "<date-format name=\"F0\" format=\"%Y\"/>"
                                                  "<number-format name=\"F1\" max-dec=\"two\" min-dec=\"0\"/>"
                                               << "'two' is not a valid integer value";
    }

    void readFailures()
    {
        QFETCH(QString, formats);
        QFETCH(QString, error);
        vn::XmlDocument document;
        TTkXMLFieldFormatManager manager;
        QCOMPARE(vntest::RaisedText([&] { manager.ReadXML(Root(document, formats), false); }), error);
        // What was read before stays.
        QVERIFY(manager.FindFormat(QStringLiteral("F0")));
    }

    // With false as second argument, a read format replaces the one of the same name in place: the
    // count stays 10 and incA keeps index 0.
    void storedNumberingFormatReplacesTheBuiltInOne()
    {
        vn::XmlDocument document;
        TTkXMLFieldFormatManager manager;
        manager.ReadXML(Root(document, QString::fromLatin1(kEditedIncA)), false);
        QCOMPARE(manager.GetCount(), 10);
        QCOMPARE(manager.GetFormat(0)->Name(), QStringLiteral("incA"));
        QCOMPARE(manager.GetFormatDescription(QStringLiteral("incA")), QStringLiteral("5,2,1,A,%1,3,a,%1-%2"));

        // The clone must carry the edited incA, not a freshly built one.
        const auto clone = manager.Clone();
        QCOMPARE(Names(*clone), Names(manager));
        QCOMPARE(clone->GetFormatDescription(QStringLiteral("incA")), QStringLiteral("5,2,1,A,%1,3,a,%1-%2"));
    }

    // With true as second argument, existing formats are left alone. F0 matches in name and
    // content and is shared, F1 is new and keeps its name, and the edited incA clashes with the
    // built-in one, so it is added under the next free name, F2. That makes 10 + 1 + 1 + 1 = 13
    // formats.
    void mergingRead()
    {
        vn::XmlDocument document;
        TTkXMLFieldFormatManager compiled;
        compiled.GetFormatNameFor(QStringLiteral("3,%Y"));
        compiled.ReadXML(Root(document, QStringLiteral(
            "<date-format name=\"F0\" format=\"%Y\"/><time-format name=\"F1\" format=\"%H\"/>") +
            QString::fromLatin1(kEditedIncA)), true);
        using Renames = std::vector<std::pair<QString, QString>>;
        QCOMPARE(compiled.ReadRenames(), (Renames{{"incA", "F2"}}));
        QCOMPARE(compiled.GetCount(), 13);
        QCOMPARE(compiled.MapReadName(QStringLiteral("incA")), QStringLiteral("F2"));
        // A name that was not changed maps to itself, so callers can pass every name they read
        // through MapReadName.
        QCOMPARE(compiled.MapReadName(QStringLiteral("F0")), QStringLiteral("F0"));
    }

    // One format object supplies both the number and the boolean settings without its kind being
    // set, while the date and time patterns come in as arguments. The result also has a
    // string-format element, which the manager's ReadXML rejects.
    void defaultFormatsDocument()
    {
        TFieldFormat format;
        format.SetShowZero(true);
        format.SetDecimalSeparator(QStringLiteral(","));
        format.SetThousandSeparator(QString(QChar(0x00A0)));
        format.SetMaxDecimals(2);
        format.SetMinDecimals(2);
        format.SetTrueText(QStringLiteral("Ja"));
        format.SetFalseText(QStringLiteral("Nei"));
        vn::XmlDocument document;
        document.LoadString(format.WriteDefaultFormats(QStringLiteral("%M-%D-%C%Y"), QStringLiteral("%H:%M")));
        QStringList elements;
        for (const vn::XmlNode& child : document.DocumentElement().ChildElements())
            elements << child.Name();
        QCOMPARE(document.DocumentElement().Name(), QStringLiteral("default-field-formats"));
        QCOMPARE(elements, (QStringList{"number-format", "boolean-format", "date-format", "time-format",
                                        "string-format"}));
        const vn::XmlNode number = document.DocumentElement().ChildElement(QStringLiteral("number-format"));
        QCOMPARE(number.AttributeValue(QStringLiteral("show-thousands")), QStringLiteral(" "));
        QCOMPARE(number.AttributeValue(QStringLiteral("max-dec")), QStringLiteral("2"));
        QCOMPARE(document.DocumentElement().ChildElement(QStringLiteral("date-format")).AttributeValue(QStringLiteral("format")),
                 QStringLiteral("%M-%D-%C%Y"));
        QCOMPARE(document.DocumentElement().ChildElement(QStringLiteral("boolean-format")).AttributeValue(QStringLiteral("true-text")),
                 QStringLiteral("Ja"));
    }

    // An unknown kind survives as a description and fails only when written as XML. The error must
    // come before any element is added, so the root stays empty.
    void unsupportedKindIsNotWritten()
    {
        TFieldFormat format(QStringLiteral("9"));
        QCOMPARE(format.GetDescription(), QStringLiteral("9"));
        vn::XmlDocument document;
        vn::XmlNode root = document.CreateDocumentElement(QStringLiteral("x"));
        QCOMPARE(vntest::RaisedText([&] { format.WriteXML(root); }),
                 QStringLiteral("Unsupported kind in TFieldFormat.WriteXML"));
        QVERIFY(root.ChildElements().empty());
    }
};

VN_TEST_CLASS(TstFieldFormat);
#include "tst_FieldFormat.moc"
