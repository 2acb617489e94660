/*
 * Checks the legacy form fields: how numbers become display text, how values and attributes
 * behave, and which bytes the fields read from a form definition and write as a value record.
 * Small helpers do the byte work in memory: one returns the record a field writes, another builds
 * a field from definition bytes and hands it over only if they were read to the end. Number and
 * date texts depend on the process-wide locale and date rules, so both are set before each test.
 */
#include "common/TestSupport.h"
#include "framework/TvBasic.h"
#include "framework/legacy/LegacyField.h"
#include "framework/legacy/LegacyStream.h"
#include "platform/FormatSettings.h"
#include "System/Base/DateRules.h"

#include <QBuffer>
#include <QTest>
#include <memory>

namespace {

// Returns exactly what WriteValue puts in the stream. A field that writes nothing gives an empty
// array, as the button does below.
QByteArray Record(TField& field)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TLegacyWriter writer(buffer);
    field.WriteValue(writer);
    return bytes;
}

// Parts are joined by their size, so zero bytes inside them survive. A plain literal ends at its
// first zero, which is why the flag parts are passed with an explicit length.
QByteArray Definition(std::initializer_list<QByteArray> parts)
{
    QByteArray bytes;
    for (const QByteArray& part : parts)
        bytes += part;
    return bytes;
}

// The bytes are taken by value because QBuffer works on a modifiable array that must outlive it. A
// read that stops early leaves bytes behind and gives null, so callers must check the result
// before using it.
template <class Field>
std::unique_ptr<Field> ReadDefinitionOf(std::uint32_t id, QByteArray bytes)
{
    auto field = std::make_unique<Field>(id);
    QBuffer reader(&bytes);
    reader.open(QIODevice::ReadOnly);
    field->ReadDefinition(reader);
    return reader.atEnd() ? std::move(field) : nullptr;
}

} // namespace

class TstLegacyField : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        vn::FormatSettings::SetCurrentLcid(1044);
        GetDateRules().Load(1044, vntest::BuildProgramDir());
    }

    // Decimals follow a comma and thousands are split by a blank, as locale 1044 wants. Width 0
    // sets no limit.
    void numberDisplay_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("decimal");
        QTest::addColumn<bool>("force");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("showZero");
        QTest::addColumn<bool>("noThousands");
        QTest::addColumn<QString>("expected");
        QTest::newRow("seven digits") << 2345678.0 << false << false << 0 << true << false << "2 345 678";
        QTest::newRow("eleven digits get two blanks") << 12345678901.0 << false << false << 0 << true << false
                                                      << "12345 678 901";
        QTest::newRow("four digits") << 1000.0 << false << false << 0 << true << false << "1 000";
        QTest::newRow("three digits") << 999.0 << false << false << 0 << true << false << "999";
        QTest::newRow("one and a half million with decimals") << 1500000.5 << true << false << 0 << true << false
                                                              << "1 500 000,5";
        QTest::newRow("fraction without the decimal attribute") << 1500000.5 << false << false << 0 << true << false
                                                                << "1 500 000";
        // The sign does not count as a digit: -123 has four characters but three digits, so no
        // blank follows the minus.
        QTest::newRow("minus keeps no blank") << -123.0 << false << false << 0 << true << false << "-123";
        QTest::newRow("minus with groups") << -123456.0 << false << false << 0 << true << false << "-123 456";
        QTest::newRow("zero shown") << 0.0 << false << false << 0 << true << false << "0";
        QTest::newRow("zero hidden") << 0.0 << false << false << 0 << false << false << "";
        QTest::newRow("force decimals keeps two") << 12.0 << true << true << 0 << true << false << "12,00";
        QTest::newRow("whole number without force") << 12.0 << true << false << 0 << true << false << "12";
        // The value is rounded, not cut: the sixth decimal, 6, lifts 0,12345 to 0,12346.
        QTest::newRow("five decimals at most") << 0.1234567 << true << false << 0 << true << false << "0,12346";
        // Seven digits cannot fit in six places, and dropping one would show a wrong number, so a
        // question mark is shown.
        QTest::newRow("wider than 6 is ?") << 1234567.0 << false << false << 6 << true << false << "?";
        // Here the decimals are cut, not rounded: 1234,5678 becomes 1234,5 and not 1234,6. That
        // fills all six places, so the thousands blank is left out.
        QTest::newRow("decimals cut to the width, no room to group") << 1234.5678 << true << false << 6 << true
                                                                     << false << "1234,5";
        // Six digits and one blank are exactly seven characters, so the grouping just fits.
        QTest::newRow("groups while they fit") << 123456.0 << false << false << 7 << true << false << "123 456";
        QTest::newRow("no thousands space") << 2345678.0 << false << false << 0 << true << true << "2345678";
    }
    void numberDisplay()
    {
        QFETCH(double, value);
        QFETCH(bool, decimal);
        QFETCH(bool, force);
        QFETCH(int, width);
        QFETCH(bool, showZero);
        QFETCH(bool, noThousands);
        QFETCH(QString, expected);
        QCOMPARE(LegacyNumberText(value, decimal, force, width, showZero, noThousands), expected);
    }

    // The overflow text comes through a message hook, so a hook that echoes the message number
    // shows which message was asked for. Ten digits do not fit in width 8; at width 6, in the rows
    // above, the result is a question mark.
    void numberWiderThanAWideFieldShowsTheOverflowMessage()
    {
        TTvMessageHooks hooks;
        hooks.Text = [](int number, const QStringList&, int, QString&, QString& text) {
            text = QStringLiteral("msg %1").arg(number);
        };
        SetTvMessageHooks(hooks);
        const QString text = LegacyNumberText(1234567890.0, false, false, 8, true, false);
        // The hooks are shared by the process and are emptied before the comparison, because a
        // failing QCOMPARE returns at once and would leave them set for later tests.
        SetTvMessageHooks({});
        QCOMPARE(text, QStringLiteral("msg 10262"));
    }

    void numbersAreStoredWholeWithoutTheDecimalAttribute()
    {
        TRealField field(1);
        // Without attribute 64 a value is rounded to a whole number as it is set, with halves
        // going to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
        field.SetValue(2.5);
        QCOMPARE(field.Value(), 2.0);
        field.SetValue(3.5);
        QCOMPARE(field.Value(), 4.0);
        field.SetAttribute(64, true);
        field.SetValue(2.5);
        QCOMPARE(field.Value(), 2.5);
        QCOMPARE(field.GetText(), QStringLiteral("2,5"));
        // Zero counts as empty only with show zero off.
        field.SetValue(0);
        QVERIFY(!field.IsEmpty());
        field.SetAttribute(1, false);
        QVERIFY(field.IsEmpty());
    }

    void identityAndAttributes()
    {
        // The id packs three numbers: in 0x0203000C the top byte 2 is the block, the next byte 3
        // the tag, and the rest, 0x000C, the number 12. The plain id 1 has no block part and so is
        // in no block.
        TTextField field(0x0203000Cu);
        QCOMPARE(field.Number(), 12);
        QCOMPARE(field.Tag(), 3);
        QCOMPARE(field.BlockNumber(), 2);
        QVERIFY(field.GetAttribute(32));
        field.SetAttribute(32, false);
        QVERIFY(field.GetAttribute(32)); // read only
        QVERIFY(!field.GetAttribute(8192));
        QCOMPARE(field.GetFlags(), std::uint8_t(0x07)); // show zero, unlocked, visible
        // Setting the flags replaces the whole set: 0x18 is 8 + 16, so those two come on while 4,
        // which was on in 0x07, goes off.
        field.SetFlags(0x18);
        QCOMPARE(field.GetFlags(), std::uint8_t(0x18));
        QVERIFY(field.GetAttribute(8) && field.GetAttribute(16) && !field.GetAttribute(4));
        QVERIFY(!TTextField(1).IsInBlock());

        TToggleField toggle(1);
        // Attribute 0 of a toggle is its value, so setting one changes the other.
        toggle.SetAttribute(0, true);
        QVERIFY(toggle.Value());
        QVERIFY(toggle.GetAttribute(0));
    }

    // Each expected record starts with the field id in four bytes, low byte first. One byte that
    // differs by field type follows, then the flags byte, 07 as for a new field, and then the
    // value.
    void valueRecordsOfTheCurrentVersion()
    {
        TTextField text(1);
        // Stored as length 01 and one scrambled byte, 0x41 xor 0xAE = 0xEF.
        text.SetValue(QStringLiteral("A"));
        // Short-key constant of field 1 at 1104: 0xAE.
        QCOMPARE(Record(text).toHex(), QByteArray("0100000080070" "1ef"));
        TLargeTextField memo(2);
        // A memo is written unscrambled behind a four-byte length, here 03000000 and then 414243.
        memo.SetValue(QStringLiteral("ABC"));
        QCOMPARE(Record(memo).toHex(), QByteArray("020000000107" "03000000414243"));
        TRealField number(5);
        number.SetValue(100);
        QCOMPARE(Record(number).toHex(), QByteArray("050000004007" "080000000000005940"));
        // Zero is written as length 00 with nothing after it, while 100 takes length 08 and the
        // eight bytes of the double.
        number.SetValue(0);
        QCOMPARE(Record(number).toHex(), QByteArray("050000004007" "00"));
        TToggleField toggle(3);
        toggle.SetValue(true);
        QCOMPARE(Record(toggle).toHex(), QByteArray("030000000407" "01"));
        TDateField date(4);
        // Three 16-bit words, low byte first: 2003 is 0x07D3 and gives d307, 12 gives 0c00 and 31
        // gives 1f00.
        date.SetData(TLegacyDate{2003, 12, 31}.ToStored());
        QCOMPARE(Record(date).toHex(), QByteArray("040000000307" "d3070c001f00"));
        // A button holds no value, so it writes no record at all, not even its id.
        TBtnField button(6);
        QCOMPARE(Record(button), QByteArray());
    }

    void definitions()
    {
        const auto word = [](int value) { return QByteArray(1, char(value & 0xFF)) + char(value >> 8); };
        // The parts are the size 30, a default text behind its length 3, and three flag bytes 1,
        // 0, 1, checked below as attributes 1024 on, 2 off and 4 on.
        auto text = ReadDefinitionOf<TTextField>(1, Definition({word(30), word(3), "Osl", QByteArray("\x01\x00\x01", 3)}));
        QVERIFY(text);
        QCOMPARE(text->Size(), 30);
        QCOMPARE(text->Value(), QStringLiteral("Osl"));
        QVERIFY(text->GetAttribute(1024) && !text->GetAttribute(2) && text->GetAttribute(4));
        text->SetValue(QStringLiteral("x"));
        // The default is kept apart from the value, so it comes back after the value was
        // overwritten.
        text->ResetToDefault();
        QCOMPARE(text->Value(), QStringLiteral("Osl"));

        const QByteArray twelve("\x00\x00\x00\x00\x00\x00\x28\x40", 8);
        const QByteArray flags("\x00\x00\x01\x01\x00\x01\x01\x01\x00\x01", 10);
        auto number = ReadDefinitionOf<TRealField>(2, Definition({word(9), twelve, word(4), flags}));
        QVERIFY(number);
        QCOMPARE(number->DisplayWidth(), 9);
        QCOMPARE(number->Value(), 12.0);
        QCOMPARE(number->DataSize(), 8);
        QCOMPARE(number->GetText(), QStringLiteral("12,00")); // decimal and force decimals
        QVERIFY(!number->ShowsZero());
        QVERIFY(number->GetAttribute(4096) && number->GetAttribute(16)); // transferable gives transfer on

        // The first byte switches the toggle on by default. The on text Ja follows its length 2,
        // and the off text has length 0, so switching off shows nothing.
        auto toggle = ReadDefinitionOf<TToggleField>(3, Definition({"\x01", "\x02Ja", QByteArray(1, '\0'), QByteArray("\x00\x01\x01", 3)}));
        QVERIFY(toggle);
        QCOMPARE(toggle->DisplayText(), QStringLiteral("Ja"));
        toggle->SetValue(false);
        QCOMPARE(toggle->DisplayText(), QString()); // no off text

        // The length byte is a literal of its own, or the digits of the date would be taken as
        // part of the hex escape.
        auto date = ReadDefinitionOf<TDateField>(4, Definition({"\x0a" "31.12.2003", QByteArray("\x00\x01\x01", 3)}));
        QVERIFY(date);
        QCOMPARE(date->Value().Year, 2003);
        QCOMPARE(date->GetDefault(), (TLegacyDate{2003, 12, 31}.ToStored()));
    }

    void sampleValues()
    {
        // Samples come from the field number: text 5 gives 500, memo 2 starts with 200, number 7
        // gives 700 and date 9 falls in year 9.
        TTextField text(5);
        text.FillSampleValue();
        QCOMPARE(text.Value(), QStringLiteral("500"));
        TLargeTextField memo(2);
        memo.FillSampleValue();
        // The memo is filled to 2047 characters, and DataSize reports one more than that, 2048.
        QCOMPARE(memo.Value().size(), 2047);
        QVERIFY(memo.Value().startsWith(QStringLiteral("200: MMM")));
        QCOMPARE(memo.DataSize(), 2048);
        TRealField number(7);
        number.FillSampleValue();
        QCOMPARE(number.Value(), 700.0);
        TDateField date(9);
        date.FillSampleValue();
        QCOMPARE(date.Value().Year, 9);
        QCOMPARE(date.Value().Month, 1);
        TToggleField toggle(1);
        toggle.FillSampleValue();
        QVERIFY(!toggle.IsEmpty());
    }

    // Blanks count as empty in a text field but not in a memo. A button is reported as not empty
    // although it holds no value, so IsEmpty cannot tell whether a field has a value; HoldsValue
    // does.
    void emptiness()
    {
        TTextField text(1);
        text.SetValue(QStringLiteral("   "));
        QVERIFY(text.IsEmpty());
        TLargeTextField memo(1);
        memo.SetValue(QStringLiteral(" "));
        QVERIFY(!memo.IsEmpty());
        TDateField date(1);
        QVERIFY(date.IsEmpty());
        QVERIFY(!TBtnField(1).IsEmpty());
        QVERIFY(!TBtnField(1).HoldsValue());
    }
};

VN_TEST_CLASS(TstLegacyField);
#include "tst_LegacyField.moc"
