/*
 * Checks how items of the legacy file format are read at each file version, how stored text is
 * scrambled and restored, and how whole files are copied in scrambled form. The version given to a
 * reader picks both the byte layout and the text scheme, so many cases sit in pairs on either side
 * of a version where something changes. The key material is process-wide state: it is cleared
 * before each test, and tests that need keys set them first. Text comes back right only when it is
 * restored with the version and field it was stored with.
 */
#include "common/TestSupport.h"
#include "framework/legacy/LegacyStream.h"
#include "framework/legacy/LegacyTextScramble.h"
#include "platform/FormatSettings.h"
#include "platform/Text8.h"
#include "System/Base/DateRules.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/storage/StorageMetaData.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One item read by the reader named `reader`, as text.
QString ReadItem(const QString& reader, QIODevice& stream, int version)
{
    // The field number is part of the key schemes for short and long text, so the expected bytes
    // in the rows hold for field 1 only.
    constexpr int kField = 1;
    if (reader == "id")
        return QString::number(ReadFieldId(stream, version), 16);
    if (reader == "small")
        return QString::number(ReadVersionedSmall(stream, version));
    if (reader == "count")
        return QString::number(ReadCount8or16(stream, version));
    if (reader == "real")
        return QString::number(ReadLegacyReal(stream, version));
    if (reader == "text")
        return ReadLegacyText(stream, kField, version);
    if (reader == "memo")
        return ReadLegacyMemo(stream, version);
    if (reader == "toggle")
        return QString::number(ReadLegacyToggle(stream, kField, version));
    if (reader == "header")
        return ReadHeaderBlock(stream, version);
    if (reader == "date") {
        const TLegacyDate date = ReadLegacyDate(stream, kField, version);
        return QStringLiteral("%1-%2-%3").arg(date.Year).arg(date.Month).arg(date.Day);
    }
    // A misspelt reader name in a row ends here and fails the comparison, instead of passing as an
    // empty text.
    return QStringLiteral("unknown reader");
}

QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

QByteArray ShortText(const QByteArray& bytes)
{
    // The length goes into a single byte, so the text must not be longer than 255 bytes.
    return char(bytes.size()) + bytes;
}

} // namespace

class TstLegacyStream : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        vn::FormatSettings::SetCurrentLcid(1044);
        GetDateRules().Load(1044, vntest::BuildProgramDir());
        SetLegacyTextKeys({});
    }

    void readersFollowTheVersion_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<int>("version");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        // Field ids: before 508 the row moves from bits 8-23 to bits 16-31.
        QTest::newRow("id 0x50C at 507 is row 5 field 12") << "id" << 507 << Hex("0c050000") << "5000c";
        // The stored value is 0x0203: row 2 moves up to bit 16 and field 3 stays in the low byte,
        // which gives 0x20003.
        QTest::newRow("id 515 at 507 is row 2 field 3") << "id" << 507 << Hex("03020000") << "20003";
        QTest::newRow("id at 508 as stored") << "id" << 508 << Hex("0c050000") << "50c";
        // The stored value is 0xFF00050C. FF is dropped, and then row 5 moves up as in the first
        // row.
        QTest::newRow("top byte dropped before 508") << "id" << 300 << Hex("0c0500ff") << "5000c";
        // Converting 0xFFFF0000 like any other id would give 0xFF000000, and the end of the list
        // would no longer be recognised.
        QTest::newRow("end marker never converted") << "id" << 507 << Hex("0000ffff") << "ffff0000";
        QTest::newRow("small 8-bit at 507") << "small" << 507 << Hex("07") << "7";
        // Low byte first, so 34 12 is 0x1234, which is 4660.
        QTest::newRow("small 16-bit at 508") << "small" << 508 << Hex("3412") << "4660";
        QTest::newRow("count 8-bit at 510") << "count" << 510 << Hex("07") << "7";
        QTest::newRow("count 16-bit at 511") << "count" << 511 << Hex("3412") << "4660";
        QTest::newRow("real of length 0 at 390") << "real" << 390 << Hex("00") << "0";
        QTest::newRow("real of length 0 at 1104") << "real" << 1104 << Hex("00") << "0";
        // 0x87: exponent 6; 0x48: fraction .5625 -> 1.5625 x 64.
        QTest::newRow("48-bit real at 390") << "real" << 390 << Hex("06870000000048") << "100";
        // 0x81 is exponent 0. The byte 0xC0 holds the sign bit and the fraction .5, so the value
        // is -1.5 x 1.
        QTest::newRow("negative 48-bit real") << "real" << 393 << Hex("068100000000c0") << "-1.5";
        QTest::newRow("double at 394") << "real" << 394 << Hex("080000000000005940") << "100";
        // The length 10 is more than a double needs. The first eight bytes give 100, and the other
        // two must still be consumed, or the next item would be read from the wrong place.
        QTest::newRow("overlong real reads its bytes") << "real" << 394 << Hex("0a0000000000005940ffff") << "100";
        QTest::newRow("plain text up to 318") << "text" << 318 << ShortText("AB") << "AB";
        QTest::newRow("position scheme at 340") << "text" << 340 << ShortText("de") << "AB";
        // Short-key scheme without key material: XOR with the low byte of 505 + (11 xor 0x55) = 0x57
        // (0x58 at 506); 0x9B is "ø" in the OEM code page and "›" in Windows-1252.
        QTest::newRow("OEM text at 505") << "text" << 505 << ShortText(Hex("cc")) << QString(u'ø');
        // Both rows come down to 0x9B, as 0xCC xor 0x57 and 0xC3 xor 0x58, so only the code page
        // chosen by the version makes the difference.
        QTest::newRow("no OEM text at 506") << "text" << 506 << ShortText(Hex("c3")) << QString(u'›');
        QTest::newRow("decoder text at 390 stays") << "text" << 390 << ShortText("xy") << "xy";
        QTest::newRow("memo 16-bit count at 513") << "memo" << 513 << QByteArray("\x03\x00" "ABC", 5) << "ABC";
        QTest::newRow("memo 32-bit count at 514") << "memo" << 514 << QByteArray("\x03\x00\x00\x00" "ABC", 7) << "ABC";
        // The count is signed, so FFFFFFFF is -1 and gives an empty text. A large positive count
        // raises the read error instead, as the damaged rows show.
        QTest::newRow("memo negative count is empty") << "memo" << 514 << Hex("ffffffff") << "";
        QTest::newRow("OEM memo at 505") << "memo" << 505 << Hex("01009b") << QString(u'ø');
        QTest::newRow("date text before 504") << "date" << 340 << ShortText(PositionScrambleText("31.12.2003"))
                                              << "2003-12-31";
        // Text that is no date gives the zero date without an error, and its bytes are consumed
        // all the same.
        QTest::newRow("date text the rules cannot read") << "date" << 340 << ShortText(PositionScrambleText("hei"))
                                                         << "0-0-0";
        QTest::newRow("date stored at 504") << "date" << 504 << Hex("d3070c001f00") << "2003-12-31";
        // Text is still plain at version 318, so the X and the blanks of these two rows can be
        // written without scrambling.
        QTest::newRow("toggle text X before 507 is off") << "toggle" << 318 << ShortText("X") << "0";
        QTest::newRow("toggle of blanks before 507 is on") << "toggle" << 318 << ShortText("  ") << "1";
        QTest::newRow("toggle byte at 507") << "toggle" << 507 << Hex("01") << "1";
        QTest::newRow("header block of 5 before 512") << "header" << 511 << QByteArray("\x04ZZZZ", 5) << "ZZZZ";
        // A header block has a fixed size that includes its length byte: 5, 16 or 19 bytes by
        // version. The padding after the text must be read as well, or the next item would start
        // inside it.
        QTest::newRow("header block of 16") << "header" << 512 << ShortText("RESMOD").leftJustified(16, '\0')
                                            << "RESMOD";
        QTest::newRow("header block of 19 from 777") << "header" << 777 << ShortText("RESMOD").leftJustified(19, '\0')
                                                     << "RESMOD";
    }
    void readersFollowTheVersion()
    {
        QFETCH(QString, reader);
        QFETCH(int, version);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        QCOMPARE(ReadItem(reader, stream, version), expected);
        // Each layout is read whole.
        QCOMPARE(stream.pos(), stream.size());
    }

    // The two masks differ only in the bit of value 8, which is let through from version 401.
    void attributeMask()
    {
        QCOMPARE(AttributeMask(400), std::uint8_t(0x17));
        QCOMPARE(AttributeMask(401), std::uint8_t(0x1F));
    }

    // In each row more bytes are announced or needed than follow: the first memo claims 0x7FFFFFFF
    // with two left, the text 10 with two left and the real 200 with three left. All must end in
    // the same error, not in a shortened value.
    void damagedLengthsRaiseTheReadError_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<int>("version");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("memo of 2 GB") << "memo" << 1104 << Hex("ffffff7f4142");
        QTest::newRow("memo longer than the file") << "memo" << 513 << Hex("05004142");
        QTest::newRow("text longer than the file") << "text" << 1104 << Hex("0a4142");
        QTest::newRow("real longer than the file") << "real" << 1104 << Hex("c8000000");
        QTest::newRow("id cut short") << "id" << 1104 << Hex("0100");
        QTest::newRow("date cut short") << "date" << 1104 << Hex("d307");
        QTest::newRow("nothing left") << "toggle" << 1104 << QByteArray();
    }
    void damagedLengthsRaiseTheReadError()
    {
        QFETCH(QString, reader);
        QFETCH(int, version);
        QFETCH(QByteArray, bytes);
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        QCOMPARE(vntest::RaisedText([&] { ReadItem(reader, stream, version); }),
                 QStringLiteral("Read beyond end of stream"));
    }

    void positionScheme()
    {
        // Version 340 stores "AB" as "de": 0x41 xor 37, 0x42 xor 39.
        QCOMPARE(PositionScrambleText("AB"), QByteArray("de"));
        // The scheme depends on the position alone, so field 7 must make no difference: 0x64 xor
        // 37 is 0x41 and 0x65 xor 39 is 0x42.
        QCOMPARE(DescrambleText("de", 340, 7), QByteArray("AB"));
        // 361 still uses the position scheme, while 362, further down, already needs the running
        // key.
        QCOMPARE(DescrambleText(PositionScrambleText("Konsern AS 2021"), 361, 1), QByteArray("Konsern AS 2021"));
    }

    // One character takes the short-key scheme and ten take the long-key one. With no keys set,
    // the bytes are changed only by the constant made from version and field and, for the long
    // key, by the position.
    void keySchemesWithoutMaterial_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("firstByte");
        // Short key: low byte of 1104 + ((1 x 11) xor 0x55) = 0xAE.
        QTest::newRow("short key") << QByteArray("A") << 1 << (0x41 ^ 0xAE);
        // Long key: position 1 and the low byte of 1104 + ((1 x 19) xor 0x5A) = 0x99.
        QTest::newRow("long key") << QByteArray("ABCDEFGHIJ") << 1 << (0x41 ^ 1 ^ 0x99);
        // -1 means that there is no first byte: an empty text must stay empty.
        QTest::newRow("empty") << QByteArray() << 3 << -1;
    }
    void keySchemesWithoutMaterial()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, field);
        QFETCH(int, firstByte);
        const QByteArray stored = ScrambleText(text, kLegacyWriteVersion, field);
        QCOMPARE(stored.isEmpty() ? -1 : int(std::uint8_t(stored.at(0))), firstByte);
        QCOMPARE(DescrambleText(stored, kLegacyWriteVersion, field), text);
        // Another field's text reads differently.
        if (!text.isEmpty())
            QVERIFY(DescrambleText(stored, kLegacyWriteVersion, field + 1) != text);
    }

    void keyMaterialFromTheSettings()
    {
        TLegacyTextKeys keys;
        keys.ShortKeys[2] = "xy";
        // The index 10 % 3 = 1 follows the length of the ten-letter text used below.
        keys.LongKeys[1][10 % 3] = "0123456789ab";
        keys.RunningKey = std::array<quint16, 3>{0x1234, 3, 7};
        SetLegacyTextKeys(keys);
        // 2 x 11 = 22, xor 0x55 is 67, and 501 + 67 = 568 has the low byte 0x38. "A" is thus
        // stored as 0x41 xor 0x78 xor 0x38 = 0x01, and "B" as 0x03.
        const quint8 constant = (501 + ((2 * 11) ^ 0x55)) & 0xFF;
        QCOMPARE(ScrambleText("AB", 501, 2), QByteArray(1, char(0x41 ^ 'x' ^ constant)) + char(0x42 ^ 'y' ^ constant));
        // Version 501 uses the second long-key table and its own constant; key index 1 for position 1.
        const quint8 longConstant = (501 - ((2 * 17) ^ 0x55) - 1) & 0xFF;
        QCOMPARE(std::uint8_t(ScrambleText("ABCDEFGHIJ", 501, 2).at(0)), std::uint8_t(0x41 ^ 1 ^ '1' ^ longConstant));
        QCOMPARE(DescrambleText(ScrambleText("ABCDEFGHIJ", 501, 2), 501, 2), QByteArray("ABCDEFGHIJ"));
        // Running key: the first byte is XORed with the seed's high byte.
        QCOMPARE(DescrambleText("A", 365, 1), QByteArray("S"));
    }

    void keyMaterialIsReadFromTheSettings()
    {
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        TZOLSettings& settings = TZOLSettings::GetInstance();
        settings.WriteString(QStringLiteral("LegacyText"), QStringLiteral("ShortKey2"), false, QStringLiteral("xy"));
        // The running key is one text with three numbers split by commas, and hexadecimal and
        // decimal may be mixed.
        settings.WriteString(QStringLiteral("LegacyText"), QStringLiteral("RunningKey"), false,
                             QStringLiteral("0x1234, 3, 7"));
        ReloadLegacyTextKeys();
        QCOMPARE(LegacyTextKeys().ShortKeys[2], QByteArray("xy"));
        // With no key, value_or gives three zeros, so a failed load shows up as a mismatch and an
        // empty optional is not read.
        QCOMPARE(LegacyTextKeys().RunningKey.value_or(std::array<quint16, 3>{}), (std::array<quint16, 3>{0x1234, 3, 7}));
        QVERIFY(LegacyTextKeys().StreamKey.isEmpty());
        TZOLSettings::FreeInstance();
        // Once the settings are gone, a reload must end without keys and not keep the last ones.
        ReloadLegacyTextKeys();
        QVERIFY(!LegacyTextKeys().RunningKey);
    }

    void missingRunningKeyLeavesTheTextAndIsLoggedOncePerFile()
    {
        const auto logged = [] { return vntest::LogTexts().filter(QStringLiteral("running-key")).size(); };
        // Other tests may have logged the same message already, so only the increase is compared.
        const qsizetype before = logged();
        // Versions 362 and 371 both need the running key. Without it the text comes back as
        // stored, and the two calls together add one log line until the keys are reloaded.
        QCOMPARE(DescrambleText("abc", 362, 1), QByteArray("abc"));
        QCOMPARE(DescrambleText("def", 371, 2), QByteArray("def"));
        QCOMPARE(logged(), before + 1);
        // The next file logs it again.
        ReloadLegacyTextKeys();
        DescrambleText("abc", 362, 1);
        QCOMPARE(logged(), before + 2);
    }

    // StartLegacyDecoder refuses 372 and 500, the ends of the range, and accepts 501. Texts of
    // versions in between come back as stored, the long one at 450 and the short one at 398 alike.
    void decoderVersionsStayUndecoded()
    {
        QVERIFY(!StartLegacyDecoder(372));
        QVERIFY(!StartLegacyDecoder(500));
        QVERIFY(StartLegacyDecoder(501));
        QCOMPARE(DescrambleText("ABCDEFGHIJ", 450, 1), QByteArray("ABCDEFGHIJ"));
        QCOMPARE(DescrambleText("AB", 398, 1), QByteArray("AB"));
    }

    void substitutionScheme_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("encoded");
        // "H" is first in the first alphabet: (65 + 1) mod 77 + 1 = 67th of the second, "S";
        // "q" (2nd) with "B": 69th, "="; "z" (77th) with "B": 67th; the blank is in neither.
        QTest::newRow("by hand") << "Hq z" << "AB" << "S= S";
        // Cut to ABABA, the key meets the four characters with A, B, A, B, just as the repeated AB
        // does, so ZZZ must have no effect.
        QTest::newRow("long key cut to five") << "Hq z" << "ABABAZZZ" << "S= S";
        // The empty expected text means that the encoded form is not checked, only that decoding
        // brings the plain text back.
        QTest::newRow("letters outside the alphabets") << QStringLiteral("Øre 100") << "key" << QString();
        // With 81 characters the text is one past the limit. Both directions must leave it alone,
        // as changing it in only one would break the way back.
        QTest::newRow("longer than 80 unchanged") << QString(81, u'H') << "A" << QString(81, u'H');
        QTest::newRow("no key unchanged") << "Hq" << "" << "Hq";
    }
    void substitutionScheme()
    {
        QFETCH(QString, plain);
        QFETCH(QString, key);
        QFETCH(QString, encoded);
        const QString result = SubstituteText(plain, true, key);
        if (!encoded.isEmpty())
            QCOMPARE(result, encoded);
        QCOMPARE(SubstituteText(result, false, key), plain);
    }

    void shiftAndStreamSchemes()
    {
        // Byte 1 is shifted by (1 mod 2) + 90 = 91.
        QCOMPARE(ShiftScrambleText("A", true), QByteArray(1, char(0x41 + 91)));
        const QByteArray text = "Konsernregnskap 2021";
        QCOMPARE(ShiftScrambleText(ShiftScrambleText(text, true), false), text);
        QCOMPARE(ShiftScrambleText(QByteArray(81, 'x'), true), QByteArray(81, 'x'));
        // The 100 bytes are more than the shift scheme's limit of 80, yet the stream scheme does
        // change them once a key is set.
        QByteArray bytes(100, 'z');
        QCOMPARE(ScrambleStreamBytes(bytes, true), bytes); // no stream key
        TLegacyTextKeys keys;
        keys.StreamKey = "\x01\x02\x03\x04";
        SetLegacyTextKeys(keys);
        QCOMPARE(std::uint8_t(ScrambleStreamBytes(bytes, true).at(1)), std::uint8_t('z' + 1 + 2));
        QCOMPARE(ScrambleStreamBytes(ScrambleStreamBytes(bytes, true), false), bytes);
    }

    void scrambledFileCopies()
    {
        QTemporaryDir folder;
        QByteArray content;
        // The cast keeps the low byte of i * 7. As 7 is odd, each run of 256 bytes holds all byte
        // values, zero included.
        for (int i = 0; i < 9000; ++i)
            content.append(char(i * 7));
        const QString plain = folder.filePath("plain.dat");
        QVERIFY(vntest::WriteFileBytes(plain, content));
        QVERIFY(CopyScrambledFile(plain, folder.filePath("s.dat"), "NØKKEL"));
        const QByteArray scrambled = vntest::FileBytes(folder.filePath("s.dat"));
        QCOMPARE(scrambled.size(), content.size());
        // The first 150 bytes are copied as they are. At index 150 the content is the low byte of
        // 1050, 0x1A, so the next check expects 0x1A xor 0xD8 xor 1 = 0xC3.
        QCOMPARE(scrambled.left(150), content.left(150));
        // Byte 151: counter 1, key character 1 ("Ø").
        QCOMPARE(std::uint8_t(scrambled.at(150)), std::uint8_t(std::uint8_t(content.at(150)) ^ 0xD8 ^ 1));
        // The scheme is an XOR, so the same call with the same key restores the file, and no
        // direction has to be given.
        QVERIFY(CopyScrambledFile(folder.filePath("s.dat"), folder.filePath("back.dat"), "NØKKEL"));
        QCOMPARE(vntest::FileBytes(folder.filePath("back.dat")), content);

        // 149 bytes are one fewer than the unscrambled head. The copy must report failure and
        // leave no content under the target name.
        QVERIFY(vntest::WriteFileBytes(plain, content.left(149)));
        QVERIFY(!CopyScrambledFile(plain, folder.filePath("short.dat"), "NØKKEL"));
        QCOMPARE(vntest::FileBytes(folder.filePath("short.dat")), QByteArray());
    }

    void bufStreamCarriesTheFileData()
    {
        QTemporaryDir folder;
        const QString name = folder.filePath("OLD.DAT");
        QVERIFY(vntest::WriteFileBytes(name, "data"));
        // With write permission taken away, the stream must still open and report itself as
        // read-only.
        QFile::setPermissions(name, QFileDevice::ReadOwner);
        TGloBufStream stream(name, 4096, 0);
        QVERIFY(stream.ReadOnly());
        QCOMPARE(stream.MetaData().GetLastModified(), stream.MetaData().GetCreated());
        QVERIFY(stream.MetaData().GetCreated() > 40000);
        GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
        stream.MetaData().SetMetaData(QStringLiteral("FileVersion"), QStringLiteral("2019.1"));
        // 2019.1 is before the program's 2021.1 and counts as older, while an equal version does
        // not.
        QVERIFY(stream.IsOlderFileVersion());
        stream.MetaData().SetMetaData(QStringLiteral("FileVersion"), QStringLiteral("2021.1"));
        QVERIFY(!stream.IsOlderFileVersion());
        // Low byte first, "data" is 64 61 74 61 and so 0x61746164. It also shows that the stream
        // still stands at the start of the file after the metadata calls.
        QCOMPARE(ReadLegacyInt32(stream), 0x61746164);

        // The error comes from the constructor, so the stream has to be created inside the lambda
        // for its message to be caught.
        QVERIFY(vntest::RaisedText([&] { TGloBufStream(folder.filePath("NONE.DAT"), 4096, 0); })
                    .startsWith(QStringLiteral("TFsBufStream.Create: cannot open file")));
    }
};

VN_TEST_CLASS(TstLegacyStream);
#include "tst_LegacyStream.moc"
