/*
 * Checks conversion between Unicode text and four single-byte code pages, and the two byte layouts
 * built on it: strings with a length byte in front and fields of fixed width. The data-driven
 * tests run each sample in both directions where nothing is lost, and otherwise check the
 * replacement. The string tests go on to the limits: text that is too long, data that end too
 * early and the position kept between reads.
 */
#include "common/TestSupport.h"
#include "platform/Exception.h"
#include "platform/Text8.h"

#include <QTest>

using vn::CodePage;

// Lets Qt Test keep a CodePage in a data column, which is stored by its meta type.
Q_DECLARE_METATYPE(vn::CodePage)

class TstText8 : public QObject
{
    Q_OBJECT
private slots:
    void everyByteRoundTrips_data()
    {
        QTest::addColumn<CodePage>("codePage");
        QTest::newRow("1252") << CodePage::Windows1252;
        QTest::newRow("437") << CodePage::Dos437;
        QTest::newRow("850") << CodePage::Dos850;
        QTest::newRow("865") << CodePage::Dos865;
    }
    void everyByteRoundTrips()
    {
        QFETCH(CodePage, codePage);
        QByteArray all;
        // Takes in the bytes that a code page leaves undefined, such as 0x81 in 1252; they must
        // come back unchanged too.
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = vn::FromText8(all, codePage);
        // One UTF-16 unit for each byte, so no byte disappears or turns into two.
        QCOMPARE(text.size(), 256);
        QCOMPARE(vn::ToText8(text, codePage), all);
        QVERIFY(vn::IsText8Representable(text, codePage));
    }

    void knownCharacters_data()
    {
        QTest::addColumn<CodePage>("codePage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("1252 nordic") << CodePage::Windows1252 << QStringLiteral("æøåÆØÅ")
                                     << QByteArray("\xE6\xF8\xE5\xC6\xD8\xC5");
        QTest::newRow("1252 euro and quotes") << CodePage::Windows1252 << QStringLiteral("€“”–")
                                              << QByteArray("\x80\x93\x94\x96");
        QTest::newRow("865 nordic") << CodePage::Dos865 << QStringLiteral("æøåÆØÅ")
                                    << QByteArray("\x91\x9B\x86\x92\x9D\x8F");
        QTest::newRow("865 currency sign") << CodePage::Dos865 << QStringLiteral("¤") << QByteArray("\xAF");
        // The byte 0xAF is ¤ in 865 and » in 437, so this row and the one above fail if the two
        // tables are mixed up.
        QTest::newRow("437 same byte is guillemet") << CodePage::Dos437 << QStringLiteral("»")
                                                    << QByteArray("\xAF");
        QTest::newRow("850 o-slash") << CodePage::Dos850 << QStringLiteral("øØ") << QByteArray("\x9B\x9D");
        QTest::newRow("437 box drawing") << CodePage::Dos437 << QStringLiteral("╔═╗") << QByteArray("\xC9\xCD\xBB");
        QTest::newRow("ascii") << CodePage::Dos850 << QStringLiteral("#FNAMN \"A/S\"")
                               << QByteArray("#FNAMN \"A/S\"");
    }
    void knownCharacters()
    {
        QFETCH(CodePage, codePage);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(vn::ToText8(text, codePage), bytes);
        QCOMPARE(vn::FromText8(bytes, codePage), text);
    }

    void unmappableBecomesQuestionMark_data()
    {
        QTest::addColumn<CodePage>("codePage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("euro in 437") << CodePage::Dos437 << QStringLiteral("5 €") << QByteArray("5 ?");
        QTest::newRow("box drawing in 1252") << CodePage::Windows1252 << QStringLiteral("a╔b") << QByteArray("a?b");
        QTest::newRow("cyrillic in 865") << CodePage::Dos865 << QStringLiteral("Жx") << QByteArray("?x");
        // A surrogate pair is one character and becomes one '?'.
        QTest::newRow("emoji") << CodePage::Windows1252 << QString::fromUcs4(U"a\U0001F600b") << QByteArray("a?b");
    }
    void unmappableBecomesQuestionMark()
    {
        QFETCH(CodePage, codePage);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(vn::ToText8(text, codePage), bytes);
        // A '?' cannot be turned back into the character it replaced, so there is no return trip
        // to compare. This function tells beforehand whether text would be lost.
        QVERIFY(!vn::IsText8Representable(text, codePage));
    }

    void shortStringsTruncateByBytes()
    {
        // One length byte can count to 255. Each ø is one byte in 1252, 0xF8, so 255 of the 300
        // are kept, and with the length in front that makes 256 bytes.
        const QString long300(300, u'ø');
        const QByteArray encoded = vn::EncodeShortString(long300);
        QCOMPARE(encoded.size(), 256);
        // Converted to uchar because char may be signed, and 255 would then read as -1.
        QCOMPARE(uchar(encoded[0]), uchar(255));
        QCOMPARE(uchar(encoded[1]), uchar(0xF8));

        QCOMPARE(vn::ShortStringText(QStringLiteral("Konsern AS"), 6), QStringLiteral("Konser"));
        // The limit counts encoded bytes: each emoji becomes one '?', which leaves room for the a.
        // Cutting the text at three UTF-16 units would instead split the second pair.
        QCOMPARE(vn::ShortStringText(QString::fromUcs4(U"\U0001F600\U0001F600abc"), 3), QStringLiteral("??a"));
        // A limit of 256 is one more than the length byte can express.
        QVERIFY_THROWS_EXCEPTION(EArgumentError, vn::ToShortStringBytes(QStringLiteral("x"), 256));
    }

    void shortStringsDecodeInSequence()
    {
        // Takes 1+2, 1+0 and 1+10 bytes, 15 in all. The empty string still has its length byte.
        const QByteArray data = vn::EncodeShortString(QStringLiteral("VN")) + vn::EncodeShortString(QString())
                                + vn::EncodeShortString(QStringLiteral("Årsoppgjør"), 255, CodePage::Dos865);
        // Each call moves pos past the string it read, here to 3, 4 and 15, so the calls must
        // follow the order of writing and use the matching code page.
        qsizetype pos = 0;
        QCOMPARE(vn::DecodeShortString(data, pos), QStringLiteral("VN"));
        QCOMPARE(vn::DecodeShortString(data, pos), QString());
        QCOMPARE(vn::DecodeShortString(data, pos, CodePage::Dos865), QStringLiteral("Årsoppgjør"));
        QCOMPARE(pos, data.size());
        QVERIFY_THROWS_EXCEPTION(EInOutError, vn::DecodeShortString(data, pos));

        // A length byte that promises more than the data hold.
        qsizetype start = 0;
        // Five bytes are promised and three are there. The literal is in two parts because a, b
        // and c are hexadecimal digits and would otherwise join the escape. A failed read leaves
        // the position where it was.
        QVERIFY_THROWS_EXCEPTION(EInOutError, vn::DecodeShortString(QByteArray("\x05" "abc"), start));
        QCOMPARE(start, 0);
    }

    void fixedFields()
    {
        QCOMPARE(vn::ToFixedText8(QStringLiteral("Ola"), 5), QByteArray("Ola\0\0", 5));
        // Too long for the field, so it is cut and the space given as filler is not used.
        QCOMPARE(vn::ToFixedText8(QStringLiteral("Nordmann"), 4, CodePage::Windows1252, ' '), QByteArray("Nord"));
        // Reading stops at the first zero byte, so whatever follows it in the field is ignored.
        QCOMPARE(vn::FromFixedText8(QByteArray("Ola\0xx", 6)), QStringLiteral("Ola"));
    }
};

VN_TEST_CLASS(TstText8);
#include "tst_Text8.moc"
