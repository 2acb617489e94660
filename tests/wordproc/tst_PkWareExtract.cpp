/*
 * Feeds hand-built parts to TPKWareExtract and checks what comes out. Extract reads one part, a
 * head followed by its data, from a stream into a target file, and each data row fixes its result
 * code, the file content and the stream position afterwards. The position matters because another
 * part may follow directly in the same stream. Explode is run on its own through a read and a
 * write callback, with output longer than its window.
 */
#include "wordproc/PkWareExtract.h"

#include "common/TestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The head of a part: length byte, mark, the uninterpreted bytes and the data size.
QByteArray PkHead(quint8 mark, qint32 size)
{
    // The length byte 06 counts the six bytes after it: 5B, the mark four times and 5D. This start
    // is therefore 7 bytes long.
    QByteArray head = QByteArray::fromHex("065B") + QByteArray(4, char(mark)) + QByteArray::fromHex("5D");
    // The mark decides where the data begins: at 7 + 2 + 4 = 13 for C8 and C9, otherwise at 7 + 13
    // + 4 = 24.
    head += QByteArray(mark == 0xC8 || mark == 0xC9 ? 2 : 13, '\x11');
    head += QByteArray(reinterpret_cast<const char*>(&size), 4);
    return head;
}

// "AIAIAIAIAIAIA" imploded in binary mode with a 1024-byte dictionary.
const QByteArray kPkImploded = QByteArray::fromHex("00048224258F807F");

} // namespace

class TstPkWareExtract : public QObject
{
    Q_OBJECT

private slots:
    void unpacksParts_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<int>("position");
        const QByteArray after = QByteArrayLiteral("next part");
        QTest::newRow("imploded") << PkHead(0xC9, 8) + kPkImploded + after << 0 << QByteArray("AIAIAIAIAIAIA")
                                  << 7 + 2 + 4 + 8;
        QTest::newRow("imploded, long head") << PkHead(0xE2, 8) + kPkImploded << 0 << QByteArray("AIAIAIAIAIAIA")
                                             << 7 + 13 + 4 + 8;
        // Size 6 holds back the last two of the eight bytes although the stream has them. What was
        // unpacked before the failure stays in the file.
        QTest::newRow("data ends before the end code")
            << PkHead(0xC9, 6) + kPkImploded << 4 << QByteArray("AIAIAIAIAIAIA") << 7 + 2 + 4 + 6;
        QTest::newRow("stored copies exactly the size") << PkHead(0xC8, 3) + QByteArray("abcdef") << 0
                                                        << QByteArray("abc") << 7 + 2 + 4 + 3;
        QTest::newRow("stored, long head") << PkHead(0xE1, 2) + QByteArray("xyz") << 0 << QByteArray("xy")
                                           << 7 + 13 + 4 + 2;
        QTest::newRow("dictionary 7") << PkHead(0xC9, 8) + QByteArray::fromHex("00078224258F807F") << 1
                                      << QByteArray() << 7 + 2 + 4 + 8;
        QTest::newRow("literal mode 2") << PkHead(0xC9, 8) + QByteArray::fromHex("02048224258F807F") << 2
                                        << QByteArray() << 7 + 2 + 4 + 8;
        QTest::newRow("only 4 bytes") << PkHead(0xC9, 4) + kPkImploded << 3 << QByteArray() << 7 + 2 + 4 + 4;
        QTest::newRow("size 0 writes nothing") << PkHead(0xC9, 0) + kPkImploded << 0 << QByteArray() << 7 + 2 + 4;
        // 5E stands where the head needs 5D. The result is 0 all the same, so the unmoved position
        // is the sign that no part was taken.
        QTest::newRow("unknown head keeps the position") << QByteArray::fromHex("065BC9C9C9C95E0000") << 0
                                                         << QByteArray() << 0;
        QTest::newRow("short head") << QByteArray::fromHex("065BC9C9") << 100 << QByteArray() << 0;
        // The full head is 13 bytes, so 11 leave only two of the four size bytes, and the stream
        // goes back to 0.
        QTest::newRow("size cut short") << PkHead(0xC9, 8).left(11) << 100 << QByteArray() << 0;
    }
    void unpacksParts()
    {
        QFETCH(QByteArray, source);
        QFETCH(int, result);
        QFETCH(QByteArray, written);
        QFETCH(int, position);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("part.bin"));
        // The target starts with other bytes, so the rows that expect nothing written also prove
        // that old content does not survive.
        QVERIFY(vntest::WriteFileBytes(target, QByteArray("old content")));
        QBuffer stream(&source);
        QVERIFY(stream.open(QIODevice::ReadOnly));
        QCOMPARE(TPKWareExtract::Extract(stream, target), result);
        QCOMPARE(vntest::FileBytes(target), written);
        QCOMPARE(stream.pos(), qint64(position));
    }

    // Output larger than the window comes back whole: the copies reach across the flushed block.
    void longOutputCrossesTheWindow()
    {
        // Literal 'A', then copies of length 518 at distance 1 until well past 4096 bytes.
        QByteArray bits;
        quint32 buffer = 0;
        int count = 0;
        // Packs values with the lowest bit first. At most 7 bits are left over between calls and n
        // is at most 8 here, so the 32-bit buffer cannot overflow.
        const auto put = [&](quint32 value, int n) {
            buffer |= value << count;
            count += n;
            while (count >= 8) {
                bits.append(char(buffer & 0xFF));
                buffer >>= 8;
                count -= 8;
            }
        };
        put(0, 1);
        put('A', 8);
        for (int i = 0; i < 10; ++i) {
            // Length 518: code 0000000 (inverted from the canonical 1111111), extra 254.
            put(1, 1);
            put(0, 7);
            put(254, 8);
            // Distance 1: code 11 (inverted 00), low bits 0.
            put(3, 2);
            put(0, 4);
        }
        // The same length code with extra 255 instead of 254 gives 519, which is the end code and
        // has no distance after it.
        put(1, 1);
        put(0, 7);
        put(255, 8);
        // The stream is 9 + 10 * 22 + 16 = 245 bits, so three zero bits fill the last byte.
        if (count)
            put(0, 8 - count);
        QByteArray data = QByteArray::fromHex("0004") + bits;
        QByteArray output;
        int offset = 0;
        const int code = TPKWareExtract::Explode(
            [&](char* out, int size) {
                const int take = std::min(size, int(data.size()) - offset);
                memcpy(out, data.constData() + offset, size_t(take));
                offset += take;
                return take;
            },
            [&](const char* in, int size) {
                output.append(in, size);
                return true;
            });
        QCOMPARE(code, 0);
        // The eighth copy runs from byte 3627 to 4145 and so crosses 4096; the total is 5181
        // bytes.
        QCOMPARE(output, QByteArray(1 + 10 * 518, 'A'));
    }
};

VN_TEST_CLASS(TstPkWareExtract);
#include "tst_PkWareExtract.moc"
