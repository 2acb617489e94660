/*
 * Pins the results of TCrypt in its two forms: a hex text with an 8-byte header, written by
 * EncodeHexText and read back by DecodeHexText in either letter case, and XorWithKey, which undoes
 * itself when applied twice to the texts here.
 */
#include "common/TestSupport.h"
#include "System/Base/Crypt.h"
#include "platform/Exception.h"

#include <QTest>

class TstCrypt : public QObject
{
    Q_OBJECT
private slots:
    void hexFormOfKnownTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("hex");
        // Format number unscrambled, then length and bytes combined with 5D 3A C7 19.
        QTest::newRow("empty") << QByteArray() << "010000005D3AC719";
        // Length 3 goes low byte first: 03 xor 5D = 5E, and 3A C7 19 stay. The text starts the
        // four bytes again: 61 xor 5D = 3C, 62 xor 3A = 58, 63 xor C7 = A4.
        QTest::newRow("abc") << QByteArray("abc") << "010000005E3AC7193C58A4";
        QTest::newRow("five bytes") << QByteArray("ABCDE") << "01000000583AC7191C78845D18";
    }
    void hexFormOfKnownTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, hex);
        QCOMPARE(TCrypt::EncodeHexText(text), hex);
        QCOMPARE(TCrypt::DecodeHexText(hex), text);
        QCOMPARE(TCrypt::DecodeHexText(hex.toLower()), text);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("line breaks") << QByteArray("Created=2024-01-31 12:00\r\nUser=ola\n");
        QTest::newRow("code page bytes") << QByteArray("\xe6\xf8\xe5 \x80 \xff");
        // The explicit size keeps the zero bytes; without it the array would end after "a".
        QTest::newRow("zero bytes") << QByteArray("a\0b\0", 4);
        QTest::newRow("long") << QByteArray(1000, 'q');
    }
    void roundTrip()
    {
        QFETCH(QByteArray, text);
        const QString hex = TCrypt::EncodeHexText(text);
        // Two digits per byte, and 8 header bytes even for an empty text.
        QCOMPARE(hex.size(), 2 * (text.size() + 8));
        QCOMPARE(TCrypt::DecodeHexText(hex), text);
    }

    void decodeOfShortOrBadText()
    {
        QVERIFY(TCrypt::DecodeHexText("").isEmpty());
        // Seven digits cannot hold the header, which gives an empty result; a bad digit in a
        // full-length header throws instead.
        QVERIFY(TCrypt::DecodeHexText("0100000").isEmpty());
        QVERIFY_THROWS_EXCEPTION(EArgumentError, TCrypt::DecodeHexText("01000000ZZ3AC719"));
    }

    void xorWithKey_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("result");
        // The key is used from its last character backwards, so c meets c, b meets b and a meets
        // a. Equal pairs would give zero and are left as they are.
        QTest::newRow("each character equals its partner") << QByteArray("cba") << QByteArray("abc") << QByteArray("cba");
        // The literal is split because b is a hex digit and would otherwise be taken into the \x02
        // escape.
        QTest::newRow("middle character equals its partner")
            << QByteArray("abc") << QByteArray("abc") << QByteArray("\x02" "b" "\x02");
        QTest::newRow("key starts again at its end")
            << QByteArray("zzzz") << QByteArray("xy") << QByteArray("\x03\x02\x03\x02");
        QTest::newRow("empty key") << QByteArray("secret") << QByteArray() << QByteArray("secret");
        QTest::newRow("empty text") << QByteArray() << QByteArray("key") << QByteArray();
    }
    void xorWithKey()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, result);
        const QByteArray once = TCrypt::XorWithKey(text, key);
        QCOMPARE(once, result);
        QVERIFY(!once.contains('\0'));
        QCOMPARE(TCrypt::XorWithKey(once, key), text);
    }
};

VN_TEST_CLASS(TstCrypt);
#include "tst_Crypt.moc"
