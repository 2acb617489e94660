/*
 * Writes text segment lists and SRU blocks to bytes, reads them back and compares the fields.
 * Sizes, leading bytes, older blocks and damaged ones are given by hand, so the layout itself is
 * pinned and not only the agreement of writer and reader. Damaged input has to raise
 * vn::EReadError. A function ending in _data supplies rows, and Qt Test runs the function of the
 * same name without that ending once for each row.
 */
#include "Engines/DuzoModelManager/PageControlData.h"
#include "common/TestSupport.h"
#include "platform/ComponentStream.h"

#include <QtEndian>
#include <QtTest>

namespace {

// Appends sizeof(T) bytes, low byte first on any host. Callers name T because a bare literal would
// be deduced as int and take four bytes where a 16-bit field has two.
template <class T>
void Put(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    out.append(bytes, qsizetype(sizeof(T)));
}

TLabelStringList TwoSegments()
{
    TLabelStringList segments(2);
    segments[0].Text = QStringLiteral("Les mer i ");
    segments[1].Text = QStringLiteral("veiledningen – side 2");
    segments[1].Data.Kind = bkStandard;
    segments[1].Data.Command = 12;
    segments[1].Data.CommandParam = QStringLiteral("https://example.org/hjelp");
    segments[1].Data.FirstCommand = 9;
    segments[1].Data.IsLink = true;
    return segments;
}

} // namespace

class TstPageControlData : public QObject
{
    Q_OBJECT
private slots:
    void textListRoundTrip()
    {
        // The total is 2 + 21 + 57 = 80 bytes. The 21 characters of the second text count as 21
        // bytes, so its dash has to take one byte; in UTF-8 it would take three.
        const QByteArray block = WriteTextList(TwoSegments());
        // Count, then per segment 1 + text + 1 + 2 + 4 + parameter + 2 + 1 bytes.
        QCOMPARE(block.size(), 2 + (11 + 10) + (11 + 21 + 25));
        const TLabelStringList read = ReadTextList(block);
        QCOMPARE(read.size(), std::size_t(2));
        QCOMPARE(read[0].Text, QStringLiteral("Les mer i "));
        QVERIFY(!read[0].Data.IsLink);
        QCOMPARE(read[1].Text, QStringLiteral("veiledningen – side 2"));
        QCOMPARE(read[1].Data.Kind, quint8(bkStandard));
        QCOMPARE(read[1].Data.Command, quint16(12));
        QCOMPARE(read[1].Data.CommandParam, QStringLiteral("https://example.org/hjelp"));
        QCOMPARE(read[1].Data.FirstCommand, quint16(9));
        QVERIFY(read[1].Data.IsLink);
        // Comparing the rewritten bytes also covers fields not checked above, such as the command
        // of the first segment.
        QCOMPARE(WriteTextList(read), block);
    }

    // A damaged block is a read error of the page, never an allocation sized by the damage.
    void damagedTextList_data()
    {
        QTest::addColumn<QByteArray>("block");
        // Announces 65535 segments of at least 11 bytes each, while the 20 bytes that follow have
        // room for one.
        QByteArray hugeCount;
        Put<quint16>(hugeCount, 0xFFFF);
        hugeCount.append(20, '\0');
        QByteArray hugeParameter;
        Put<quint16>(hugeParameter, 1);
        // A text length of 0 and a kind of 0, one byte each.
        hugeParameter.append(char(0)).append(char(0));
        Put<quint16>(hugeParameter, 1);
        Put<qint32>(hugeParameter, 0x7FFFFFF0);
        hugeParameter.append(8, 'x');
        QByteArray negativeParameter = hugeParameter;
        // The parameter length starts at offset 6, after the count (2), the text length (1), the
        // kind (1) and the command (2).
        qToLittleEndian<qint32>(-5, negativeParameter.data() + 6);
        const QByteArray whole = WriteTextList(TwoSegments());
        QTest::newRow("count beyond the bytes") << hugeCount;
        QTest::newRow("parameter length beyond the bytes") << hugeParameter;
        QTest::newRow("negative parameter length") << negativeParameter;
        // Just the final byte is missing, the link flag of the second segment.
        QTest::newRow("cut short") << whole.left(whole.size() - 1);
        QTest::newRow("empty") << QByteArray();
    }
    void damagedTextList()
    {
        QFETCH(QByteArray, block);
        QVERIFY_THROWS_EXCEPTION(vn::EReadError, ReadTextList(block));
    }

    void sruVersion2RoundTrip()
    {
        TSRUCtrl sru;
        sru.SruNo = 70123;
        sru.Number2 = -4;
        sru.B1 = 1, sru.B2 = 2, sru.B3 = 254, sru.B4 = 255;
        sru.Text = QStringLiteral("Næringsoppgave");
        sru.Version = 1; // always written as version 2
        const QByteArray block = WriteSruBlock(sru);
        // The length 13 is passed because the literal contains zero bytes, where a plain C string
        // would end. It covers a 32-bit length of 9 and the nine letters of the marker.
        QCOMPARE(block.left(13), QByteArray("\x09\x00\x00\x00SruHeader", 13));
        TSRUCtrl read;
        // Cleared first, so that the 2 expected below has to come from the reader.
        read.Version = 0;
        ReadSruBlock(read, block);
        QCOMPARE(read.Version, 2);
        QCOMPARE(read.SruNo, 70123);
        QCOMPARE(read.Number2, -4);
        QCOMPARE(read.B3, quint8(254));
        QCOMPARE(read.B4, quint8(255));
        QCOMPARE(read.Text, QStringLiteral("Næringsoppgave"));
    }

    void sruVersion1_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<int>("sruNo");
        QTest::addColumn<int>("number2");
        QByteArray older;
        Put<quint16>(older, 512);
        Put<quint16>(older, 7);
        older.append("\x01\x02\x03\x04", 4);
        Put<quint16>(older, 0xBEEF);
        // An older block whose SruNo happens to be 9: the marker is not there.
        QByteArray nine;
        // The 16-bit values 9 and 0 give the bytes 09 00 00 00, exactly the marker length of a
        // version 2 block. The number alone therefore can't tell the versions apart; the marker
        // text has to be compared too.
        Put<quint16>(nine, 9);
        Put<quint16>(nine, 0);
        nine.append("\x01\x02\x03\x04", 4);
        Put<quint16>(nine, 0);
        QTest::newRow("first value other than 9") << older << 512 << 7;
        QTest::newRow("9 without the marker") << nine << 9 << 0;
    }
    void sruVersion1()
    {
        QFETCH(QByteArray, block);
        QFETCH(int, sruNo);
        QFETCH(int, number2);
        TSRUCtrl sru;
        // An older block has no text, so the reader must clear what the object held before.
        sru.Text = QStringLiteral("left over");
        ReadSruBlock(sru, block);
        QCOMPARE(sru.Version, 1);
        QCOMPARE(sru.SruNo, sruNo);
        QCOMPARE(sru.Number2, number2);
        QCOMPARE(sru.B1, quint8(1));
        QCOMPARE(sru.B4, quint8(4));
        QVERIFY(sru.Text.isEmpty());
    }

    void damagedSruBlock()
    {
        QByteArray block = WriteSruBlock(TSRUCtrl{5, 0, 0, 0, 0, 0, QStringLiteral("abc"), 2});
        // The text takes the last 3 bytes and its 32-bit length the 4 before them, hence size - 7.
        qToLittleEndian<qint32>(0x7FFFFFFF, block.data() + block.size() - 7);
        TSRUCtrl sru;
        QVERIFY_THROWS_EXCEPTION(vn::EReadError, ReadSruBlock(sru, block));
        // Five bytes are too few for even the ten-byte older layout.
        QVERIFY_THROWS_EXCEPTION(vn::EReadError, ReadSruBlock(sru, QByteArray(5, '\1')));
    }
};

VN_TEST_CLASS(TstPageControlData);
#include "tst_PageControlData.moc"
