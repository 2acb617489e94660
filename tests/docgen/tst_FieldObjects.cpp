/*
 * Builds one document field object of a chosen kind and checks the three things that identify it:
 * the text shown, the field name and the byte stream. FieldTestObject turns the kind named in a
 * data row into a filled object, which textsAndStreamForm writes to bytes, reads back and writes
 * again. The remaining tests look closer at the sum field's stream without an address and at
 * copying data into and out of a user field.
 */
#include "common/TestSupport.h"
#include "docgen/FieldObjects.h"
#include "docgen/RichTextStream.h"
#include "platform/Exception.h"

#include <QTest>

namespace {

// Makes a new address on each call, because the caller hands the pointer over to the field it
// fills.
std::unique_ptr<TXMLAddress> FieldTestAddress()
{
    return TXMLAddress::CreateFromDescription(QStringLiteral("{DC,F1,0,5,1,0}"));
}

// Builds the object for a row's kind. A kind that matches none of the comparisons ends up as the
// contents mark at the bottom, which is how the "toc" row gets its object, so a misspelt kind
// shows up as wrong texts rather than as a missing object.
std::unique_ptr<TAbstractFieldObject> FieldTestObject(const QString& kind)
{
    if (kind == QLatin1String("data")) {
        auto field = std::make_unique<TFieldObject>();
        // The comma inside the text is deliberate input: the field name is comma separated, so
        // this text has to come out in quotes there.
        field->SetField(QStringLiteral("Net, result"), FieldTestAddress(), true, QStringLiteral("N2"));
        return field;
    }
    if (kind == QLatin1String("user")) {
        auto field = std::make_unique<TUserFieldObject>();
        TUserFieldData data;
        data.Name = QStringLiteral("Net result");
        DataToUserField(*field, data);
        return field;
    }
    if (kind == QLatin1String("enum")) {
        auto field = std::make_unique<TEnumFieldObject>();
        field->SetField(QStringLiteral("1."), QStringLiteral("B"), 2);
        return field;
    }
    if (kind == QLatin1String("sum") || kind == QLatin1String("total with address")) {
        auto field = std::make_unique<TSumFieldObject>();
        // One flag drives three arguments. For "sum" the address is null and both flags are false;
        // for "total with address" both are true and an address is given.
        const bool total = kind != QLatin1String("sum");
        field->SetField(total, QStringLiteral("N0"), true, total ? FieldTestAddress() : nullptr, total);
        return field;
    }
    if (kind == QLatin1String("opening") || kind == QLatin1String("closing")) {
        auto field = std::make_unique<TSectionObject>();
        // The two markers differ in the third argument alone. It decides between "@Loans<" with a
        // final -1 in the field name and "@Loans>" with a final 0.
        field->SetField(true, QStringLiteral("Loans"), kind == QLatin1String("opening"), QStringLiteral("{DC,F1,0,5,1,0}"),
                        QStringLiteral("{Q,x} > 0"));
        return field;
    }
    if (kind == QLatin1String("page")) {
        auto field = std::make_unique<TPageNumberObject>();
        field->SetField(QStringLiteral("Page %P of %T"));
        return field;
    }
    auto field = std::make_unique<TTOCFieldObject>();
    field->SetField(QStringLiteral("Notes, all"), 3);
    return field;
}

} // namespace

class TstFieldObjects : public QObject
{
    Q_OBJECT

private slots:
    void textsAndStreamForm_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("fieldName");
        QTest::newRow("data field") << "data" << "Net, result" << "FIELD,\"Net, result\",\"{DC,F1,0,5,1,0}\"";
        // The user field is filled without an address, so its field name ends right after the
        // second comma.
        QTest::newRow("user field") << "user" << "#Net result#" << "FIELD,\"#Net result#\",";
        QTest::newRow("numbering") << "enum" << "1." << "ENUMFIELD,1.,B,2";
        QTest::newRow("sum") << "sum" << "#sum#" << "";
        QTest::newRow("total sum") << "total with address" << "#tot-sum#" << "";
        QTest::newRow("opening marker") << "opening" << "@Loans<" << "SECTION,Loans,\"{Q,x} > 0\",\"{DC,F1,0,5,1,0}\",-1";
        QTest::newRow("closing marker") << "closing" << "@Loans>" << "SECTION,Loans,\"{Q,x} > 0\",\"{DC,F1,0,5,1,0}\",0";
        QTest::newRow("page number") << "page" << "#PgNo#" << "";
        QTest::newRow("contents mark") << "toc" << "TC" << "TOCFIELD,TC,\"Notes, all\",3";
    }
    void textsAndStreamForm()
    {
        QFETCH(QString, kind);
        QFETCH(QString, display);
        QFETCH(QString, fieldName);
        const auto object = FieldTestObject(kind);
        QCOMPARE(object->DisplayText(), display);
        QCOMPARE(object->FieldName(), fieldName);
        // Comparing the bytes of the object read with the first bytes also covers values that
        // neither text shows, such as a sum's number format.
        const QByteArray bytes = FieldObjectToBytes(*object);
        const auto read = FieldObjectFromBytes(bytes);
        QCOMPARE(read->ClassName(), object->ClassName());
        QCOMPARE(read->DisplayText(), display);
        QCOMPARE(read->FieldName(), fieldName);
        QCOMPARE(FieldObjectToBytes(*read), bytes);
        // Cutting off just the last byte has to raise, so the reader may not fill in a default for
        // a value that ends too early.
        QVERIFY_THROWS_EXCEPTION(EInOutError, FieldObjectFromBytes(bytes.left(bytes.size() - 1)));
    }

    void sumWithoutAddressHasNoLabelByte()
    {
        TSumFieldObject sum;
        sum.SetField(false, QStringLiteral("N0"), true, nullptr, false);
        // The expected stream is written by hand to pin its order: class name, display text,
        // number format and two flags. With no address the stream stops there, and the label flag
        // has to read back as false.
        TRichTextStreamWriter expected;
        expected.WriteString(QStringLiteral("TSumFieldObject"));
        expected.WriteString(QStringLiteral("#sum#"));
        expected.WriteString(QStringLiteral("N0"));
        expected.WriteBool(false);
        expected.WriteBool(false);
        QCOMPARE(FieldObjectToBytes(sum), expected.Bytes());
        const auto read = FieldObjectFromBytes(expected.Bytes());
        // The cast is unchecked and relies on the class name at the start of the stream having
        // selected this type.
        QVERIFY(!static_cast<TSumFieldObject&>(*read).HasAddress());
        QVERIFY(!static_cast<TSumFieldObject&>(*read).TreatAsLabel());
    }

    void userFieldData()
    {
        TUserFieldObject field;
        TUserFieldData data;
        data.Name = QStringLiteral("Net result");
        data.Address = FieldTestAddress();
        DataToUserField(field, data);
        TUserFieldData back;
        UserFieldToData(field, back);
        QCOMPARE(back.Name, QStringLiteral("Net result"));
        QCOMPARE(back.Address->ToString(), QStringLiteral("{DC,F1,0,5,1,0}"));
        // Assigning empty data has to drop the address held before, not keep it.
        back.Assign(TUserFieldData());
        QVERIFY(!back.Address);
    }
};

VN_TEST_CLASS(TstFieldObjects);
#include "tst_FieldObjects.moc"
