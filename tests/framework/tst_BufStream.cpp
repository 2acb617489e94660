/*
 * Checks TFsBufStream and TFsBufHandleStream, which read and write a file through one page held in
 * memory. A changed page reaches the disk when the stream moves to another page, is flushed or is
 * destroyed. Many tests therefore put the stream in an inner block and compare the file after that
 * block has ended. The risky cases are shrinking the file under a changed page and reading past
 * the end of one; a random run against a byte array in memory covers the combinations.
 */
#include "common/TestSupport.h"
#include "framework/BufStream.h"
#include "framework/FsFile.h"
#include "System/Base/FileUtils.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

qint64 SizeOnDisk(const QString& name)
{
    // Asks the file system, so bytes still waiting in a stream's page are not counted. A missing
    // file gives -1.
    struct stat st {};
    return ::stat(QFile::encodeName(name).constData(), &st) == 0 ? st.st_size : -1;
}

QByteArray Pattern(int size, int seed = 0)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 31 + seed) % 251);
    return data;
}

QByteArray ReadAll(const QString& name)
{
    // Opens the file separately, so it sees what is on disk and not what a stream holds.
    QFile file(name);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

class TstBufStream : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString Name(const char* name) const { return m_dir.path() + "/" + name; }

private slots:
    void bufferSizes_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("used");
        QTest::newRow("1000") << 1000 << 1024;
        QTest::newRow("1024") << 1024 << 1024;
        QTest::newRow("2048") << 2048 << 2048;
        QTest::newRow("3000 becomes a power of two") << 3000 << 4096;
        QTest::newRow("5120 becomes a power of two") << 5120 << 8192;
        QTest::newRow("40000 is capped") << 40000 << 32768;
        QTest::newRow("0 is unbuffered") << 0 << 0;
        QTest::newRow("negative is unbuffered") << -5 << 0;
    }
    void bufferSizes()
    {
        QFETCH(int, requested);
        QFETCH(int, used);
        // A requested size is rounded up to a power of two from 1024 to 32768; zero and below turn
        // the buffer off.
        TFsBufStream stream(Name("sizes.bin"), requested, kFsCreateMode);
        QCOMPARE(stream.BufferSize(), used);
        // A page size that is not a power of two would put this byte on the wrong page.
        const QByteArray data = Pattern(20000);
        QCOMPARE(stream.Write(data.constData(), data.size()), qint64(data.size()));
        // With pages of 4096 bytes this is page 3, offset 12345 - 12288 = 57.
        QCOMPARE(stream.Seek(12345, 0), qint64(12345));
        char byte = 0;
        QCOMPARE(stream.Read(&byte, 1), qint64(1));
        QCOMPARE(byte, data[12345]);
    }

    void writeKeepsTheLastPartialPageUntilFreed()
    {
        const QString name = Name("pages.bin");
        const QByteArray data = Pattern(3000);
        {
            TFsBufStream stream(name, 1024, kFsCreateMode);
            QCOMPARE(stream.Write(data.constData(), data.size()), qint64(3000));
            QCOMPARE(stream.size(), qint64(3000));
            // Two full pages of 1024 are on disk, while the last 952 bytes wait in memory. size()
            // counts them already.
            QCOMPARE(SizeOnDisk(name), qint64(2048));
        }
        QCOMPARE(ReadAll(name), data);
    }

    void seekUpToTheEndOnly()
    {
        TFsBufStream stream(Name("seek.bin"), 1024, kFsCreateMode);
        const QByteArray data = Pattern(1500);
        stream.Write(data.constData(), data.size());
        // Origins are 0 for the start, 1 for the current position and 2 for the end.
        QCOMPARE(stream.Seek(0, 2), qint64(1500));
        QCOMPARE(stream.Seek(-500, 1), qint64(1000));
        try {
            stream.Seek(1, 2);
            QFAIL("seek beyond the end was allowed");
        } catch (const EBufStream& e) {
            QCOMPARE(e.Message(), QString("TFsBufHandleStream.Seek: invalid new position"));
            // The code carries the refused position, 1500 + 1; for an unknown origin it carries
            // that origin.
            QCOMPARE(e.Code(), qint64(1501));
        }
        try {
            stream.Seek(0, 3);
            QFAIL("an unknown origin was allowed");
        } catch (const EBufStream& e) {
            QCOMPARE(e.Message(), QString("TFsBufHandleStream.Seek: invalid origin"));
            QCOMPARE(e.Code(), qint64(3));
        }
        QVERIFY_THROWS_EXCEPTION(EBufStream, stream.Seek(-1, 0));
        // None of the failed seeks has moved the position.
        QCOMPARE(stream.Position(), qint64(1000));
    }

    void shrinkingBelowADirtyPageDoesNotGrowTheFileAgain()
    {
        const QString name = Name("shrink.bin");
        const QByteArray data = Pattern(3000);
        {
            TFsBufStream stream(name, 1024, kFsCreateMode);
            stream.Write(data.constData(), data.size()); // page 2048.. is dirty
            // The changed page lies wholly beyond the new end and must be dropped. Written at
            // closing, it would make the file 3000 bytes long again. The position moves back from
            // 3000 to the new end.
            stream.SetSize(1000);
            QCOMPARE(stream.Position(), qint64(1000));
        }
        QCOMPARE(ReadAll(name), data.left(1000));

        {
            TFsBufStream stream(name, 1024, fmOpenReadWrite);
            stream.Seek(990, 0);
            stream.Write("0123456789", 10); // dirty page 0 with 1000 valid bytes
            // The page stays but only 995 of its bytes remain valid, and the position goes back
            // from 1000 to 995. "xy" then follows "01234", and "56789" must not return.
            stream.SetSize(995);
            stream.Write("xy", 2);
        }
        QCOMPARE(ReadAll(name), data.left(990) + "01234xy");
    }

    void readingOffADirtyPageKeepsItsChanges()
    {
        const QString name = Name("dirtyread.bin");
        QByteArray data = Pattern(3000);
        {
            TFsBufStream stream(name, 1024, kFsCreateMode);
            stream.Write(data.constData(), data.size());
        }
        {
            TFsBufStream stream(name, 1024, fmOpenReadWrite);
            stream.Write("ABCDEFGHIJ", 10);
            // 10 + 1014 = 1024, so this read stops exactly at the end of page 0. The next byte
            // needs page 1, and the changed page 0 has to be written before it is replaced.
            QByteArray rest(1014, '\0');
            QCOMPARE(stream.Read(rest.data(), rest.size()), qint64(1014)); // to the page's end
            char byte = 0;
            QCOMPARE(stream.Read(&byte, 1), qint64(1));
            QCOMPARE(byte, data[1024]);
        }
        data.replace(0, 10, "ABCDEFGHIJ");
        QCOMPARE(ReadAll(name), data);
    }

    void randomOperationsMatchAPlainFile_data()
    {
        QTest::addColumn<int>("bufferSize");
        QTest::newRow("unbuffered") << 0;
        QTest::newRow("1024") << 1024;
        QTest::newRow("2048") << 2048;
    }
    void randomOperationsMatchAPlainFile()
    {
        QFETCH(int, bufferSize);
        const QString name = Name("random.bin");
        QByteArray model;
        // A fixed seed repeats the same steps in each run, so a failure can be reproduced.
        QRandomGenerator random(4711);
        {
            TFsBufStream stream(name, bufferSize, kFsCreateMode);
            qint64 pos = 0;
            for (int step = 0; step < 600; ++step) {
                // Of ten values, four write, three read, two seek and one shrinks the file.
                const int op = random.bounded(10);
                if (op < 4) {
                    const QByteArray part = Pattern(random.bounded(1, 3000), step);
                    QCOMPARE(stream.Write(part.constData(), part.size()), qint64(part.size()));
                    // The model grows first, so that the replacement below overwrites bytes of the
                    // same length in place.
                    if (pos + part.size() > model.size())
                        model.resize(pos + part.size());
                    model.replace(pos, part.size(), part);
                    pos += part.size();
                } else if (op < 7) {
                    QByteArray part(random.bounded(1, 3000), '\0');
                    const qint64 n = stream.Read(part.data(), part.size());
                    QCOMPARE(part.left(n), model.mid(pos, n));
                    // A read may come up short only at the end of the file.
                    QCOMPARE(n, std::min<qint64>(part.size(), model.size() - pos));
                    pos += n;
                } else if (op < 9) {
                    // bounded() excludes its upper limit, so the + 1 lets the position be the very
                    // end.
                    pos = random.bounded(int(model.size()) + 1);
                    QCOMPARE(stream.Seek(pos, 0), pos);
                } else {
                    const int size = random.bounded(int(model.size()) + 1);
                    stream.SetSize(size);
                    model.truncate(size);
                    pos = std::min<qint64>(pos, size);
                    // The buffered stream is expected to move its position back by itself; without
                    // a buffer the test does it.
                    if (bufferSize == 0)
                        stream.Seek(pos, 0);
                }
                QCOMPARE(stream.Position(), pos);
                QCOMPARE(stream.size(), qint64(model.size()));
            }
        }
        QCOMPARE(ReadAll(name), model);
    }

    void worksAsAnIODevice()
    {
        const QString name = Name("device.bin");
        {
            TFsBufStream stream(name, 1024, kFsCreateMode);
            // 2500 bytes reach across several pages, so the helpers depend on the stream joining
            // them correctly.
            WriteStringToStream(stream, Pattern(2500));
            WriteShortStringToStream(stream, "tail");
        }
        TFsBufStream stream(name, 1024, fmOpenRead);
        QByteArray value;
        QVERIFY(ReadStringFromStream(stream, value));
        QCOMPARE(value, Pattern(2500));
        QVERIFY(ReadShortStringFromStream(stream, value));
        QCOMPARE(value, QByteArray("tail"));
        QVERIFY(stream.atEnd());
        QVERIFY(stream.seek(4));
        QCOMPARE(stream.Position(), qint64(4));
        // The QIODevice seek() answers false for a position beyond the end, where Seek() throws.
        QVERIFY(!stream.seek(99999));
    }

    void borrowedHandleStaysOpen()
    {
        const QString name = Name("handle.bin");
        const int handle = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        QVERIFY(handle >= 0);
        {
            TFsBufHandleStream stream(handle, 1024);
            stream.Write("hello", 5);
        }
        // Works only if the handle is still open, and finds 5 bytes only if the stream wrote its
        // page when it was destroyed.
        QCOMPARE(::lseek(handle, 0, SEEK_END), off_t(5));
        ::close(handle);
        QCOMPARE(ReadAll(name), QByteArray("hello"));
    }

    void openFailures()
    {
        try {
            TFsBufStream stream(Name("missing/x.bin"), 1024, fmOpenRead);
            QFAIL("a missing file was opened");
        } catch (const EBufStream& e) {
            QCOMPARE(e.Message(), "TFsBufStream.Create: cannot open file " + Name("missing/x.bin"));
            QCOMPARE(e.Code(), qint64(kFsFileNotFound));
        }
        // A file another stream holds exclusively is not emptied by a second create.
        const QString name = Name("locked.bin");
        TFsBufStream holder(name, 1024, kFsCreateMode);
        holder.Write("keep", 4);
        // Puts "keep" on disk, so that the last comparison would notice if the second create had
        // emptied the file.
        holder.FlushPage();
        try {
            TFsBufStream second(name, 1024, kFsCreateMode);
            QFAIL("the file was created twice");
        } catch (const EBufStream& e) {
            QCOMPARE(e.Message(), "TFsBufStream.Create: cannot create file " + name);
            QCOMPARE(e.Code(), qint64(kFsAccessDenied));
        }
        // The stream's hold on the file does not stop a plain QFile from reading it.
        QCOMPARE(ReadAll(name), QByteArray("keep"));
    }
};

VN_TEST_CLASS(TstBufStream);
#include "tst_BufStream.moc"
