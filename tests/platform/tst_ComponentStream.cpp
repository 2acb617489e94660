/*
 * Checks that component trees survive the way through their text and binary forms, and that
 * damaged or unwritable input is refused with the right exception. One hand-written layout,
 * EveryKindText, feeds the round trip, the tag checks and the truncation test, so a change to it
 * reaches all three. The readers turn text or bytes into a StreamObject tree and the writers turn
 * it back. Faults are expected as EReadError from the binary reader, EParserError from the text
 * reader and EWriteError from the writers.
 */
#include "common/TestSupport.h"
#include "platform/ComponentStream.h"

#include <QBuffer>
#include <QTest>

using namespace vn;

namespace {

// 100 letters running from a to z and over again, enough to pass the 64 characters after which a
// string is continued on the next line.
QString LongText()
{
    QString s;
    for (int i = 0; i < 100; ++i)
        s += QChar(u'a' + i % 26);
    return s;
}

// A layout in the text form with every kind of value, written the way the writer writes it.
QString EveryKindText()
{
    const QString l = LongText();
    // The round trip compares this text character by character, so spacing, digits and line ends
    // have to be just what the writer produces. The suffix picks the kind: 0.5s is a single, the d
    // after 45000.5 makes a date, -12.5c is a currency, and a real number without a suffix is an
    // extended. Small to Huge grow so that each width of integer occurs; -128 is the lowest that
    // fits 8 bits.
    const QStringList lines = {
        "object Layout: TTestLayout",
        "  Tag = 5",
        "  Small = -128",
        "  Medium = 1000",
        "  Large = 100000",
        "  Huge = 10000000000",
        "  Amount = 1234.500000000000000000",
        "  Tenth = 0.100000000000000006",
        "  Tiny = 1E-20",
        "  Ratio = 0.5s",
        "  When = 45000.500000000000000000d",
        "  Price = -12.5c",
        "  Caption = 'It'#39's a '#197'r'#13#10'row'",
        "  Euro = '100 '#8364",
        "  Wide = 'Ord '#1046",
        "  Long = ",
        "    '" + l.left(64) + "' +",
        "    '" + l.mid(64) + "'",
        "  Empty = ''",
        "  Align = alClient",
        "  Enabled = True",
        "  Visible = False",
        "  Link = nil",
        "  Anchors = [akLeft, akTop]",
        "  NoAnchors = []",
        "  Lines.Strings = (",
        "    'One'",
        "    'Two')",
        "  Nested = (",
        "    (",
        "      1",
        "      2)",
        "    ())",
        "  Data = {",
        "    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F",
        "    FF}",
        "  NoData = {}",
        "  Columns = <",
        "    item",
        "      Width = 10",
        "      Title = 'A'",
        "    end",
        "    item [3]",
        "    end>",
        "  NoColumns = <>",
        "  object Child: TTestRow [2]",
        "    Caption = 'Row'",
        "    object Grandchild: TTestRow",
        "    end",
        "  end",
        "  inherited Base: TTestRow",
        "  end",
        "  inline Frame1: TTestFrame",
        "  end",
        "  object TNoName",
        "  end",
        "end",
    };
    return lines.join("\r\n") + "\r\n";
}

QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

} // namespace

class TstComponentStream : public QObject
{
    Q_OBJECT
private slots:
    void everyKindRoundTrips()
    {
        const QString text = EveryKindText();
        const StreamObject fromText = ReadComponentText(text);
        QCOMPARE(WriteComponentText(fromText), text);

        const QByteArray binary = WriteComponentBinary(fromText);
        const StreamObject fromBinary = ReadComponentBinary(binary);
        QVERIFY(fromBinary == fromText);
        QCOMPARE(WriteComponentBinary(fromBinary), binary);
        QCOMPARE(ObjectBinaryToText(binary), text);
    }

    void valueTagsChosenByContent()
    {
        const StreamObject o = ReadComponentText(EveryKindText());
        // Takes for granted that the property exists, so a name used here has to stay in
        // EveryKindText.
        auto type = [&](const char* name) { return o.FindProperty(name)->Value.Type; };
        QCOMPARE(type("Small"), ValueType::Int8);
        QCOMPARE(type("Medium"), ValueType::Int16);
        QCOMPARE(type("Large"), ValueType::Int32);
        QCOMPARE(type("Huge"), ValueType::Int64);
        QCOMPARE(type("Amount"), ValueType::Extended);
        QCOMPARE(type("Ratio"), ValueType::Single);
        QCOMPARE(type("When"), ValueType::Date);
        QCOMPARE(type("Price"), ValueType::Currency);
        // Euro is a String and Wide a WString because of their characters: code 8364 has a byte in
        // Windows-1252, code 1046 has none.
        QCOMPARE(type("Euro"), ValueType::String);
        QCOMPARE(type("Wide"), ValueType::WString);
        QCOMPARE(type("Long"), ValueType::String);
        QCOMPARE(type("Align"), ValueType::Ident);
        // A currency is held as an integer of ten-thousandths: -12.5 times 10000 is -125000.
        QCOMPARE(o.FindProperty("Price")->Value.Int, -125000);
        QCOMPARE(o.FindProperty("Caption")->Value.Text, QString("It's a \u00C5r\r\nrow"));
        QCOMPARE(o.FindProperty("Euro")->Value.Text, QString("100 \u20AC"));
        QCOMPARE(o.Children.at(0).ChildPos, 2);
        QCOMPARE(o.Children.at(1).Flags, quint8(ffInherited));
        QCOMPARE(o.Children.at(2).Flags, quint8(ffInline));
    }

    void binaryLayoutIsTheStandardOne()
    {
        // Built by hand and compared with fixed bytes, because a round trip would not notice an
        // error that reader and writer share.
        StreamObject o;
        o.ClassName = "TX";
        o.Name = "A";
        o.Properties = {{"Tag", StreamValue::Integer(5)},
                        {"S", StreamValue::Str(QString::fromUtf8("\u00E5\u20AC"))},
                        {"B", StreamValue::Boolean(true)},
                        {"F", StreamValue::Float64(1.0)},
                        {"N", StreamValue::Integer(-2)},
                        {"W", StreamValue::Integer(300)},
                        {"Set", StreamValue::SetOf({"a"})},
                        {"L", StreamValue::ListOf({StreamValue::Str("x")})},
                        {"Bin", StreamValue::BinaryData("\x01\x02")}};
        StreamObject child;
        // With this flag the child begins with F2, whose low half holds the flags, followed by 02
        // 01, the integer 1 as its position.
        child.Flags = ffChildPos;
        child.ChildPos = 1;
        child.ClassName = "TY";
        o.Children.push_back(child);
        // Names carry a length byte: 02 TX, 01 A. Each value starts with its tag: 02 05 is the
        // 8-bit 5, 03 2C01 the 16-bit 300, low byte first, and 06 02 E5 80 a string of two
        // Windows-1252 bytes. 1.0 takes ten bytes, the mantissa 8000000000000000 and then the
        // exponent 3FFF. A 00 ends a set, a list, the properties and the children, which is why TY
        // is followed by 00 for its empty name, two for its own properties and children and a last
        // one for the root's children.
        const QByteArray expected =
            QByteArray("TPF0") + Hex("02") + "TX" + Hex("01") + "A" + Hex("03") + "Tag" + Hex("0205") + Hex("01") +
            "S" + Hex("0602E580") + Hex("01") + "B" + Hex("09") + Hex("01") + "F" + Hex("050000000000000080FF3F") +
            Hex("01") + "N" + Hex("02FE") + Hex("01") + "W" + Hex("032C01") + Hex("03") + "Set" + Hex("0B01") +
            "a" + Hex("00") + Hex("01") + "L" + Hex("01060178") + Hex("00") + Hex("03") + "Bin" +
            Hex("0A020000000102") + Hex("00") + Hex("F20201") + Hex("02") + "TY" + Hex("00") + Hex("00") +
            Hex("00") + Hex("00");
        QCOMPARE(WriteComponentBinary(o).toHex(), expected.toHex());
    }

    void unicodeAndLongStringsOfTheBinaryForm()
    {
        StreamValue utf8;
        utf8.Type = ValueType::Utf8String;
        utf8.Text = QString::fromUtf8("\u00C5\u0416");
        StreamValue extended = StreamValue::Float64(0);
        extended.RawExtended = Hex("0100000000000000FF3F"); // not a double: kept as read
        StreamObject o;
        o.ClassName = "T";
        o.Properties = {{"U", utf8}, {"Long", StreamValue::Str(QString(300, u'x'))}, {"E", extended}};
        const QByteArray data = WriteComponentBinary(o);
        // Tag 14, the length 4 in four bytes, low byte first, then C3 85 and D0 96, the UTF-8 of
        // the two letters.
        QVERIFY(data.contains(Hex("1404000000C385D096")));
        // 2C010000 is 300: too long for a one-byte length, so the string is written with tag 0C
        // and a four-byte one, and comes back as LString.
        QVERIFY(data.contains(Hex("0C2C010000")));
        const StreamObject back = ReadComponentBinary(data);
        QCOMPARE(back.FindProperty("U")->Value.Text, utf8.Text);
        QCOMPARE(back.FindProperty("Long")->Value.Type, ValueType::LString);
        // Writing again gives the same bytes only if the ten raw bytes of E were kept and not
        // rounded to a double.
        QCOMPARE(WriteComponentBinary(back), data);
    }

    void readerStopsBehindTheStream()
    {
        StreamObject o;
        o.ClassName = "T";
        // The stream starts at offset 45 and ends before other data, so the reader must neither go
        // back to the beginning nor consume a byte past the last 00.
        QByteArray data = QByteArray(45, '\0') + WriteComponentBinary(o) + "TAIL";
        QBuffer buffer(&data);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QVERIFY(buffer.seek(45));
        QCOMPARE(ReadComponentBinary(buffer).ClassName, QString("T"));
        QCOMPARE(buffer.readAll(), QByteArray("TAIL"));
    }

    void everyTruncationFails()
    {
        const QByteArray full = ObjectTextToBinary(EveryKindText());
        // Tries each shorter length from 0 up to one byte less than the whole. An exception of
        // another type would not be caught here.
        for (qsizetype n = 0; n < full.size(); ++n) {
            try {
                ReadComponentBinary(full.left(n));
                QFAIL(qPrintable(QString("truncated at %1 was accepted").arg(n)));
            } catch (const EReadError& e) {
                QVERIFY(!e.Message().isEmpty());
            }
        }
    }

    void damagedBinary_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("message");
        // A sound beginning: signature, class T, empty name, then the property name P. Most rows
        // append a damaged value to it.
        const QByteArray head = QByteArray("TPF0") + Hex("0154") + Hex("00") + Hex("0150");
        QTest::newRow("wrong signature") << QByteArray("TPF1") + Hex("015400") << "Invalid stream format";
        QTest::newRow("unknown tag") << head + Hex("63") << "unknown value type 99";
        QTest::newRow("value missing") << head + Hex("00") << "value missing";
        QTest::newRow("binary past end") << head + Hex("0AFFFFFF7F01") << "past the end";
        QTest::newRow("negative length") << head + Hex("0CFFFFFFFF") << "past the end";
        QTest::newRow("wide string past end") << head + Hex("1200000040") << "past the end";
        QTest::newRow("collection item") << head + Hex("0E07") << "collection item";
        // Each byte 01 opens another list, so the reader has to stop by its own limit instead of
        // running out of stack.
        QTest::newRow("deep lists") << head + QByteArray(100000, char(ValueType::List)) << "nesting too deep";
    }
    void damagedBinary()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, message);
        try {
            ReadComponentBinary(data);
            QFAIL("damaged stream accepted");
        } catch (const EReadError& e) {
            QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
        }
    }

    void damagedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("no end") << "object A: T\r\n  X = 1\r\n" << "'end' expected on line 3";
        QTest::newRow("unterminated string") << "object A: T\n X = 'abc\nend" << "Unterminated string on line 2";
        QTest::newRow("odd hex") << "object A: T\n X = {ABC}\nend" << "Invalid binary value";
        QTest::newRow("not hex") << "object A: T\n X = {GG}\nend" << "Invalid binary value";
        QTest::newRow("no keyword") << "thing A: T\nend" << "'object' expected";
        QTest::newRow("missing value") << "object A: T\n X =" << "Value expected";
        QTest::newRow("trailing text") << "object A: T\nend\nend" << "Text after the last end";
        QTest::newRow("bad set") << "object A: T\n X = [a b]\nend" << "',' expected";
        QTest::newRow("unclosed collection") << "object A: T\n X = <\n item\nend" << "'item' expected on line 4";
        // Numbers that do not fit what they are read into are refused, never wrapped.
        QTest::newRow("currency overflows when scaled")
            << QString::fromLatin1(vntest::SharedFixtureBytes("hostile/ubsan-currency-overflow.txt")) << "Invalid currency value";
        QTest::newRow("negated smallest integer")
            << QString::fromLatin1(vntest::SharedFixtureBytes("hostile/ubsan-negate-int64-min.txt")) << "Invalid integer";
        QTest::newRow("integer past 64 bits") << "object A: T\n X = 9223372036854775808\nend" << "Invalid integer";
        QTest::newRow("single past its range") << "object A: T\n X = 1E39s\nend" << "Invalid floating point";
        // 4294967296 is 2 to the power of 32, the first index with no room in 32 bits.
        QTest::newRow("collection index past 32 bits")
            << "object A: T\n X = <\n item [4294967296]\n end>\nend" << "out of range";
        QTest::newRow("objects nested too deep") << QString("object A: T\n").repeated(100000) << "Nesting too deep";
    }
    void damagedText()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            ReadComponentText(text);
            QFAIL("damaged text accepted");
        } catch (const EParserError& e) {
            QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
        }
    }

    // The extremes of each number kind come back from the text form as they were.
    void numberExtremesRoundTrip()
    {
        StreamObject object;
        object.ClassName = "T";
        const qint64 smallest = std::numeric_limits<qint64>::min();
        const qint64 largest = std::numeric_limits<qint64>::max();
        // The largest finite single, built as a double and then retagged, so that it is written
        // and read as a single.
        StreamValue single = StreamValue::Float64(3.4028234663852886e38);
        single.Type = ValueType::Single;
        object.Properties = {{"Smallest", StreamValue::Integer(smallest)},
                             {"Largest", StreamValue::Integer(largest)},
                             {"LowestAmount", StreamValue::CurrencyValue(smallest)},
                             {"HighestAmount", StreamValue::CurrencyValue(largest)},
                             {"Single", single}};
        const QString text = WriteComponentText(object);
        QCOMPARE(ReadComponentText(text), object);
        QCOMPARE(ReadComponentBinary(WriteComponentBinary(object)), object);
        // "$FFFFFFFFFFFFFFFF" is the 64 bits of -1.
        QCOMPARE(ReadComponentText("object A: T\n X = $FFFFFFFFFFFFFFFF\nend").Properties[0].Value.Int, -1);
    }

    // What the text or the binary form could not give back as it was is not written.
    void writersRefuseWhatWouldReadOtherwise_data()
    {
        // The number picks what is wrong: 0 only the name, 1 an identifier, 2 a value that is no
        // number, 3 a child with no class, 4 a collection index. For 1 to 4 the name X is
        // harmless, so the refusal can only come from the change.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("change");
        QTest::newRow("property named end") << "text" << "end" << 0;
        QTest::newRow("name with a blank") << "text" << "A B" << 0;
        // In the text form True stands for the Boolean, so an identifier of that spelling would
        // come back as another kind.
        QTest::newRow("identifier that reads as Boolean") << "text" << "X" << 1;
        QTest::newRow("float that is no number") << "text" << "X" << 2;
        QTest::newRow("name outside Windows-1252") << "binary" << QString::fromUtf8("\u0141") << 0;
        QTest::newRow("child without class") << "binary" << "X" << 3;
        QTest::newRow("collection index of 64 bits") << "binary" << "X" << 4;
    }
    void writersRefuseWhatWouldReadOtherwise()
    {
        QFETCH(QString, form);
        QFETCH(QString, name);
        QFETCH(int, change);
        StreamObject object;
        object.ClassName = "T";
        StreamValue value = StreamValue::Integer(1);
        if (change == 1)
            value = StreamValue::Identifier("True");
        if (change == 2)
            value = StreamValue::Float64(std::nan(""));
        if (change == 3)
            object.Children.push_back(StreamObject{});
        if (change == 4) {
            value.Type = ValueType::Collection;
            StreamCollectionItem item;
            item.HasIndex = true;
            // 1 << 40 is 1099511627776; the shift is done in qint64 because an int has too few
            // bits for it.
            item.Index = StreamValue::Integer(qint64(1) << 40);
            value.Collection = {item};
        }
        object.Properties = {{name, value}};
        if (form == "text")
            QVERIFY_THROWS_EXCEPTION(EWriteError, WriteComponentText(object));
        else
            QVERIFY_THROWS_EXCEPTION(EWriteError, WriteComponentBinary(object));
    }

    // One limit on both sides: a tree nested as deep as the readers take is written and read back;
    // one level more is refused by the writers.
    void nestingLimitIsTheSameOnBothSides()
    {
        // chain(n) gives a root with n objects below it, one inside the other.
        const auto chain = [](int depth) {
            StreamObject root;
            root.ClassName = "T";
            StreamObject* last = &root;
            for (int i = 0; i < depth; ++i) {
                last->Children.push_back(StreamObject{});
                // The pointer moves on to the new child at once, and a parent gets no second
                // child, so no container grows while last points into it.
                last = &last->Children.back();
                last->ClassName = "T";
            }
            return root;
        };
        const StreamObject deepest = chain(kMaxStreamDepth);
        QCOMPARE(ReadComponentText(WriteComponentText(deepest)), deepest);
        QCOMPARE(ReadComponentBinary(WriteComponentBinary(deepest)), deepest);
        const StreamObject tooDeep = chain(kMaxStreamDepth + 1);
        QVERIFY_THROWS_EXCEPTION(EWriteError, WriteComponentText(tooDeep));
        QVERIFY_THROWS_EXCEPTION(EWriteError, WriteComponentBinary(tooDeep));
    }

    // A class name of 240 bytes or more begins with a length byte that looks like the flags of an
    // object; the writer marks the object so that the name reads back.
    void longClassNameRoundTrips()
    {
        StreamObject object;
        // 250 is FA in hex. Its upper half is F, as in the F2 that begins a child with flags.
        object.ClassName = QString(250, u'C');
        QCOMPARE(ReadComponentBinary(WriteComponentBinary(object)), object);
    }
};

VN_TEST_CLASS(TstComponentStream);
#include "tst_ComponentStream.moc"
