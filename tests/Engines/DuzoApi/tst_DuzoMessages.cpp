/*
 * Checks the binary form of Duzo messages and the text and number conversions around it. Int32,
 * MessageStart and ParamStart build little-endian byte strings by hand, so the stream tests can
 * feed ReadDuzoMessage exact layouts, while the round trip plays WriteDuzoMessage and
 * ReadDuzoMessage against each other. The later slots need no stream and pin down paths, typed
 * getters, encoded texts, dates, floats, text paths and meta texts. The slots share no state: each
 * builds its own objects, and the _data slots supply rows for the slot of the same name.
 */
#include "Engines/DuzoApi/DuzoExceptions.h"
#include "Engines/DuzoApi/DuzoMessageStream.h"
#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoApi/DuzoValueTexts.h"

#include <QTest>
#include <QtEndian>

#include "common/TestSupport.h"

using namespace vn::duzo;

namespace {

QByteArray Int32(qint32 value)
{
    // The byte order is fixed whatever the host: 301 becomes 2D 01 00 00. The explicit length 4
    // keeps the zero bytes, at which a plain C string would end.
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

// Header, command and an empty path.
QByteArray MessageStart(int command)
{
    // The third number is the length 0 of the path's text, and the loop adds its five numbers as
    // -1, the value for "not set". That makes 32 bytes, after which a caller has to append the
    // parameter count.
    QByteArray bytes = Int32(0) + Int32(command) + Int32(0);
    for (int i = 0; i < 5; ++i)
        bytes += Int32(-1);
    return bytes;
}

// One parameter up to and including its text, with value type and empty text.
QByteArray ParamStart(int kind, int fieldType, qint16 valueType)
{
    // Yields 44 bytes that end with the length of an empty text. The caller appends the rest: the
    // value bytes, if command and value type have any, and then one byte 0 for "no storage path".
    QByteArray bytes = Int32(kind) + Int32(fieldType) + Int32(0);
    for (int i = 0; i < 5; ++i)
        bytes += Int32(-1);
    char word[2];
    qToLittleEndian(valueType, word);
    bytes += QByteArray(word, 2) + QByteArray(6, '\0') + Int32(0);
    return bytes;
}

} // namespace

// QTest fills a table in each slot ending in _data and runs the slot without that ending once per
// row. QFETCH finds columns by name and type, so both slots of a pair must be changed together.
class TstDuzoMessages : public QObject
{
    Q_OBJECT
private slots:
    void streamRoundTrip()
    {
        TBinMsgArgObj message;
        message.Header = 991;
        message.Command = 317;
        message.Path().Package = "pakke";
        // SetPathRec empties Package, so the first text is gone after this call. The text has to
        // be assigned after the numbers to reach the stream.
        message.Path().SetPathRec({3, 1, 13, 2, -1});
        message.Path().Package = QString::fromUtf8("pakke \u20ac\u00e6");
        message.Params().Add().SetAsSmallInt(-7);
        message.Params().Add().SetAsInteger(-123456);
        message.Params().Add().SetAsSingle(1.5f);
        // -0.1 has no exact binary form, so a detour over single precision would change it and
        // fail the comparison below.
        message.Params().Add().SetAsDouble(-0.1);
        message.Params().Add().SetAsCurrency(1234.5678L);
        message.Params().Add().SetAsDate(44197);
        message.Params().Add().SetAsError(5);
        message.Params().Add().SetAsBoolean(true);
        message.Params().Add().SetAsByte(200);
        message.Params().Add().SetAsString(QString::fromUtf8("\u201cNår\u201d"));
        message.Params().Add().SetAsEncoded("<<2021-1-31>>");
        message.Params().Add().SetNothing();
        TBinParamObj& last = message.Params().Add();
        last.SetUndefined();
        last.SetLocked(0x181); // low 7 bits only
        last.Value.Reserved1 = 11;
        last.Value.Reserved2 = -12;
        last.Meta.Kind = akType;
        last.Meta.Type().FieldType = ftEncoded;
        TStoragePathObj storage;
        storage.Form = "BK1";
        storage.Inst = 2;
        storage.Attr = "value";
        storage.Group = "Lines";
        last.SetStoragePath(&storage);
        last.StoragePath()->Package = "other";

        TBinMsgArgObj read;
        ReadDuzoMessage(WriteDuzoMessage(message), read);
        // Comparing a second write covers all streamed fields at once. It cannot see a field that
        // writer and reader both drop, which is why single values are compared with the originals
        // afterwards.
        QCOMPARE(WriteDuzoMessage(read), WriteDuzoMessage(message));
        QCOMPARE(read.Path().Package, message.Path().Package);
        QCOMPARE(read.Params().Count(), 13);
        QCOMPARE(read.Params().Item(0).GetAsSmallInt(), qint16(-7));
        QCOMPARE(read.Params().Item(1).GetAsInteger(), -123456);
        QCOMPARE(read.Params().Item(3).GetAsDouble(), -0.1);
        QCOMPARE(read.Params().Item(4).GetAsCurrency(), 1234.5678L);
        QCOMPARE(read.Params().Item(7).GetAsBoolean(), true);
        QCOMPARE(read.Params().Item(8).GetAsByte(), quint8(200));
        QCOMPARE(read.Params().Item(9).GetAsString(), QString::fromUtf8("\u201cNår\u201d"));
        const TBinParamObj& back = read.Params().Item(12);
        // 0x181 masked with the low seven bits, 0x7F, leaves 1.
        QCOMPARE(back.Value.Locked, qint16(1));
        QCOMPARE(back.Value.Reserved2, qint16(-12));
        QCOMPARE(back.Meta.Kind, quint8(akType));
        QVERIFY(back.StoragePath());
        QCOMPARE(back.StoragePath()->Package, QString("other"));
        QCOMPARE(back.StoragePath()->Group, QString("Lines"));
    }

    void streamEdgeCases_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("params");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("valueType");
        QTest::addColumn<QString>("value");
        QTest::newRow("count 0") << MessageStart(301) + Int32(0) << 0 << 0 << 0 << "";
        // A negative count is taken as an empty list and not as damage.
        QTest::newRow("count -5") << MessageStart(301) + Int32(-5) << 0 << 0 << 0 << "";
        // The byte after ParamStart is already the storage path flag here. For command 301 an
        // integer takes four value bytes at this place, as the row with 42 shows; for 312 the
        // value stays 0.
        QTest::newRow("312 has no value bytes")
            << MessageStart(312) + Int32(1) + ParamStart(5, 3, vtInteger) + QByteArray(1, '\0') << 1 << 5 << int(vtInteger) << "0";
        QTest::newRow("331 has no value bytes")
            << MessageStart(331) + Int32(1) + ParamStart(0, 0, vtDouble) + QByteArray(1, '\0') << 1 << 0 << int(vtDouble) << "0";
        // 0x0105 is read as 0x05, so the kind is 5. The high byte must neither reach the result
        // nor make the reader refuse the message.
        QTest::newRow("kind keeps its low byte")
            << MessageStart(301) + Int32(1) + ParamStart(0x0105, 0x0209, vtInteger) + Int32(42) + QByteArray(1, '\0')
            << 1 << 5 << int(vtInteger) << "42";
        QTest::newRow("boolean byte 7 reads true")
            << MessageStart(301) + Int32(1) + ParamStart(7, 4, vtBoolean) + QByteArray(1, 7) + QByteArray(1, '\0')
            << 1 << 7 << int(vtBoolean) << "True";
        // The reader must skip nothing for type 99. If it took value bytes, it would lose step
        // with the storage path flag that follows directly.
        QTest::newRow("unknown value type has no value bytes")
            << MessageStart(301) + Int32(1) + ParamStart(7, 0, 99) + QByteArray(1, '\0') << 1 << 7 << 99 << "";
    }
    void streamEdgeCases()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, params);
        QFETCH(int, kind);
        QFETCH(int, valueType);
        QFETCH(QString, value);
        TBinMsgArgObj message;
        // A parameter that is there beforehand proves that reading replaces the list: in the rows
        // with count 0 or -5 it has to be gone.
        message.Params().Add().SetAsInteger(1);
        ReadDuzoMessage(bytes, message);
        QCOMPARE(message.Params().Count(), params);
        if (params == 0)
            return;
        const TBinParamObj& param = message.Params().Item(0);
        QCOMPARE(int(param.Meta.Kind), kind);
        QCOMPARE(param.GetValueType(), valueType);
        QCOMPARE(param.AsText(), value);
        QVERIFY(!param.StoragePath());
    }

    void booleanWordIsWrittenAsOneByte()
    {
        TBinMsgArgObj message;
        message.Command = 317;
        TBinParamObj& param = message.Params().Add();
        param.SetAsBoolean(false);
        // The word 0x0100 lies in memory as 00 01. Its low byte alone would read as false, so the
        // writer has to test the whole word and write a single 01.
        qToLittleEndian<qint16>(0x0100, param.Value.Data.data());
        const QByteArray bytes = WriteDuzoMessage(message);
        QCOMPARE(bytes.right(2), QByteArray("\x01\x00", 2)); // the value byte, then no storage path
    }

    void damagedStreamsRaiseAndChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        // Twenty bytes hold header, command, text length and two of the five path numbers.
        QTest::newRow("cut in the path") << MessageStart(301).left(20);
        QTest::newRow("count beyond the data") << MessageStart(301) + Int32(1000000);
        // chopped(4) removes the length of the empty text, so that 50 takes its place with no text
        // behind it.
        QTest::newRow("text beyond the data") << MessageStart(301) + Int32(1) + ParamStart(0, 0, vtString).chopped(4) + Int32(50);
    }
    void damagedStreamsRaiseAndChangeNothing()
    {
        QFETCH(QByteArray, bytes);
        TBinMsgArgObj message;
        // These values must survive the failed read, so a caller that catches the exception still
        // holds its old message and not a half-filled one.
        message.Command = 77;
        message.Params().Add().SetAsInteger(5);
        QVERIFY_THROWS_EXCEPTION(EDuzoException, ReadDuzoMessage(bytes, message));
        QCOMPARE(message.Command, 77);
        QCOMPARE(message.Params().Item(0).GetAsInteger(), 5);
    }

    void pathsCopyNumbersOnly()
    {
        // SetPathRec, Clone and CopyNumbers leave the package out, yet IsEqual compares it. A
        // clone therefore differs from a path with a package until the text is set by hand.
        TBinPathObj path;
        path.Package = "pkg";
        path.SetPathRec({1, 2, 3, 4, 5});
        QVERIFY(path.Package.isEmpty());
        path.Package = "pkg";
        const auto clone = path.Clone();
        QVERIFY(clone->Package.isEmpty());
        QVERIFY(!clone->IsEqual(path));
        clone->Package = "pkg";
        QVERIFY(clone->IsEqual(path));
        TBinPathObj target;
        target.Package = "keep";
        target.CopyNumbers(&path);
        QCOMPARE(target.Package, QString("keep"));
        QCOMPARE(target.NumbersText(), QString("1 2 3 4 5"));
        // A null source is allowed and resets the five numbers to -1.
        target.CopyNumbers(nullptr);
        QCOMPARE(target.NumbersText(), QString("-1 -1 -1 -1 -1"));
    }

    void typedGetters()
    {
        TBinParamObj param;
        param.SetAsInteger(2);
        QVERIFY_THROWS_EXCEPTION(EDuzoException, param.GetAsBoolean());
        // The macro above checks only the exception's type, so the call is repeated to see its
        // text. The 3 in it is the value type of the integer.
        try {
            param.GetAsBoolean();
        } catch (const EDuzoException& e) {
            QCOMPARE(e.Message(), QString("Wrong type in TBinParamObj.GetAsBoolean ValueType=3"));
        }
        param.SetAsInteger(1);
        QVERIFY(param.GetAsBoolean());
        QCOMPARE(param.GetAsDouble(), 1.0);
        param.SetAsEncoded("<<2021-2-3>>");
        QCOMPARE(param.GetAsDate(), DuzoDateToDateTime(QDate(2021, 2, 3)));
        // A day that does not exist gives date 0 without raising, and the encoded text itself is
        // kept.
        param.SetAsEncoded("<<2021-2-30>>");
        QCOMPARE(param.GetAsDate(), 0.0);
        QCOMPARE(param.GetAsEncoded(), QString("<<2021-2-30>>"));
        // A double can be had as text, but 1234.5 as an integer raises instead of being rounded.
        param.SetAsDouble(1234.5);
        QCOMPARE(param.GetAsString(), QString("1234.5"));
        QVERIFY_THROWS_EXCEPTION(EDuzoException, param.GetAsInteger());
        param.SetUndefined();
        // An undefined value reads as 0 in the plain getter; only AsIntegerDefault lets the caller
        // tell it from a real 0.
        QCOMPARE(param.GetAsInteger(), 0);
        QCOMPARE(param.AsIntegerDefault(-4), -4);
        QCOMPARE(param.AsText(), QString());
    }

    void decodeEncoded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        // Only the opening brackets are looked at; then two characters go from either end, and 5 -
        // 4 leaves one. A text of "<<" alone is too short for that and comes back unchanged.
        QTest::newRow("five characters") << "<<abc" << "a";
        QTest::newRow("brackets alone") << "<<" << "<<";
        QTest::newRow("empty encoded") << "<<>>" << "";
        QTest::newRow("ends only") << "abc>>" << "abc>>";
        QTest::newRow("ordinary") << "<<01017012345>>" << "01017012345";
    }
    void decodeEncoded()
    {
        QFETCH(QString, text);
        QFETCH(QString, decoded);
        QCOMPARE(DecodeEncoded(text), decoded);
    }

    void parseDuzoDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ordinary") << "2021-2-3" << true;
        // Leading zeros are optional, but three parts separated by hyphens are required.
        QTest::newRow("leading zeros") << "2021-02-03" << true;
        QTest::newRow("no such day") << "2021-2-30" << false;
        QTest::newRow("no day") << "2021-12" << false;
        QTest::newRow("year is a letter") << "x-1-1" << false;
        QTest::newRow("no separator") << "20210203" << false;
    }
    void parseDuzoDate()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QDate date;
        QCOMPARE(TryParseDuzoDate(text, date), valid);
    }

    void valueTexts()
    {
        QCOMPARE(EncodeDuzoDate(QDate(2021, 1, 5), 0), QString("<<2021-1-5>>"));
        // The second argument chooses the text: 0 writes the value, 1 "Nothing" and 2 "Undefined",
        // whatever the value is.
        QCOMPARE(EncodeDuzoDate(QDate(2021, 1, 5), 1), QString("Nothing"));
        QCOMPARE(EncodeTextValue("x", 2), QString("Undefined"));
        QCOMPARE(DuzoFloatToStr(1234567.25), QString("1234567.25"));
        // The sum is 0.30000000000000004 as a double, so the text must be rounded to fewer digits
        // than the type can hold.
        QCOMPARE(DuzoFloatToStr(0.1 + 0.2), QString("0.3"));
        QCOMPARE(DuzoStrToFloat("1.5", false), 1.5);
        // With false a bad text gives the third argument, here -1; with true it raises. The comma
        // is refused because engine numbers use a point.
        QCOMPARE(DuzoStrToFloat("1,5", false, -1), -1.0);
        QVERIFY_THROWS_EXCEPTION(EDuzoException, DuzoStrToFloat("abc", true));
    }

    void makeTextPath()
    {
        // The arguments stand in another order than the text: the last one, 2, follows the form,
        // which gets a "B" in front. Parts that are empty or -1 are left out, and the package
        // "pkg" below does not appear.
        QCOMPARE(MakeTextPath("", "3", "K1", "", "", -1, "", "", "", 2), QString("3 BK1 2"));
        QCOMPARE(MakeTextPath("", "-1", "K1", "", "", -1, "", "", "", -1), QString("BK1"));
        QCOMPARE(MakeTextPath("pkg", "0", "K1", "value", "F7", 2, "Rows", "Lines", "sid2", 1),
                 QString("0 BK1 1 sid2 Lines Rows 2 F7 value"));
        QCOMPARE(MakeTextPath("", "0", "-1", "-1", "", -1, "-1", "", "sid1", -1), QString("0 sid1"));
    }

    void metaText()
    {
        TMetaObj meta;
        meta.Path().SetPathRec({1, 2, 3, 4, -1});
        meta.Kind = akField;
        QCOMPARE(meta.AsText(), QString("Field 1 2 3 4 -1"));
        // The kind decides the wording around the same five numbers: akType puts "Type" behind
        // them, and akNone gives an empty text although the path is set.
        meta.Kind = akType;
        QCOMPARE(meta.AsText(), QString("Attr 1 2 3 4 -1 Type"));
        meta.Kind = akRoot;
        QCOMPARE(meta.AsText(), QString("Root 1 2 3 4 -1"));
        meta.Kind = akNone;
        QCOMPARE(meta.AsText(), QString());
    }
};

// The include that follows is needed because a Q_OBJECT class is declared in a source file;
// without it the class has no meta-object to link.
VN_TEST_CLASS(TstDuzoMessages);
#include "tst_DuzoMessages.moc"
