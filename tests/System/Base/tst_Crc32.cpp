/*
 * Checks the CRC-32 functions in two forms. FileCrc32 and Crc32OfFile give the finished value of a
 * file, while Crc32OfBytes and Crc32OfStream carry on from a register passed in and return it
 * without the final inversion. A caller of the second form starts at 0xFFFFFFFF, feeds the parts
 * in order and inverts the last result.
 */
#include "common/TestSupport.h"
#include "System/Base/Crc32.h"
#include "platform/Exception.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

class TstCrc32 : public QObject
{
    Q_OBJECT
private slots:
    void fileCrc32OfKnownFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<uint32_t>("crc");
        QTest::newRow("empty") << QByteArray() << 0u;
        QTest::newRow("abc") << QByteArray("abc") << 0x352441C2u;
        // A service-pack list writes it as the signed number -873187034.
        QTest::newRow("123456789") << QByteArray("123456789") << uint32_t(qint32(-873187034));
    }
    void fileCrc32OfKnownFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(uint32_t, crc);
        QTemporaryDir dir;
        QVERIFY(vntest::WriteFileBytes(dir.filePath("file"), content));
        QCOMPARE(FileCrc32(dir.filePath("file")), crc);
    }

    void checkValueOfAFile()
    {
        QTemporaryDir dir;
        QFile file(dir.path() + "/check.txt");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("123456789");
        // Closing flushes QFile's write buffer; without it the checksum could be taken over an
        // empty file.
        file.close();
        QCOMPARE(Crc32OfFile(file.fileName()), 0xCBF43926u);
        QVERIFY_THROWS_EXCEPTION(EInOutError, Crc32OfFile(dir.path() + "/missing"));
    }

    void registerContinuesAcrossCalls()
    {
        // Longer than one 2048-byte block, so the stream is read in several parts.
        QByteArray data;
        for (int i = 0; i < 5000; ++i)
            data += char(i * 7);
        const uint32_t whole = Crc32OfBytes(data, 0xFFFFFFFFu);
        // The register after the first 1234 bytes is the start value for the other 3766, so the
        // split must not show in the result.
        QCOMPARE(Crc32OfBytes(data.mid(1234), Crc32OfBytes(data.left(1234), 0xFFFFFFFFu)), whole);

        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        // Reading starts at the current position: bytes 0 to 999 are already in the register, so
        // only the other 4000 may be added.
        buffer.seek(1000);
        QCOMPARE(Crc32OfStream(buffer, Crc32OfBytes(data.left(1000), 0xFFFFFFFFu)), whole);
        QCOMPARE(~Crc32OfBytes("123456789", 0xFFFFFFFFu), 0xCBF43926u);
    }

    void emptyInputKeepsTheRegister()
    {
        QBuffer empty;
        empty.open(QIODevice::ReadOnly);
        QCOMPARE(Crc32OfStream(empty, 0x12345678u), 0x12345678u);
        QCOMPARE(Crc32OfBytes(QByteArray(), 0xFFFFFFFFu), 0xFFFFFFFFu);
    }
};

VN_TEST_CLASS(TstCrc32);
#include "tst_Crc32.moc"
