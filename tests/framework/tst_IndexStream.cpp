/*
 * Checks the loading of index files, first one at a time through TIndexStream and then as the pair
 * that OpenIndexFiles keeps for the whole program. Files are built byte by byte, so that header
 * and content can be made to disagree; a file that does not fit its header must be refused with
 * EInOutError. The pair is global state and is closed after each test.
 */
#include "common/TestSupport.h"
#include "framework/IndexStream.h"
#include "platform/FileLock.h"
#include "platform/FolderRoles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// An index file: the header at offset 8 behind four filler bytes, count entries of 31 bytes.
QByteArray IndexFileBytes(qint16 count, qint32 dataSize, int entryBytes)
{
    // The first four bytes say where the header begins. The header takes six: the count in two,
    // the data size in four. The entry bytes are passed separately from the count, so a file can
    // promise more than it holds.
    QByteArray bytes(4, '\0');
    // Byte order is fixed as little-endian here, whatever the processor running the test uses.
    qToLittleEndian<quint32>(8, bytes.data());
    bytes.append("fill");
    QByteArray header(6, '\0');
    qToLittleEndian<qint16>(count, header.data());
    qToLittleEndian<qint32>(dataSize, header.data() + 2);
    bytes.append(header);
    bytes.append(QByteArray(entryBytes, 'e'));
    return bytes;
}

} // namespace

class TstIndexStream : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    // Returns the full path, ready to be opened; the file is closed by then.
    QString Write(const QString& name, const QByteArray& content)
    {
        QFile file(m_dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return file.fileName();
    }

private slots:
    void cleanup() { CloseIndexFiles(); }

    void loading_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<int>("count");
        // The largest data size accepted; one more is refused in the next row. Two entries of 31
        // bytes make the 62.
        QTest::newRow("data size 262127") << IndexFileBytes(2, 262127, 62) << true << 2;
        QTest::newRow("data size 262128") << IndexFileBytes(2, 262128, 62) << false << 0;
        QTest::newRow("no entries") << IndexFileBytes(0, 0, 0) << true << 0;
        // Two entries need 62 bytes and the file has 40.
        QTest::newRow("entries cut short") << IndexFileBytes(2, 10, 40) << false << 0;
        QTest::newRow("negative count") << IndexFileBytes(-1, 10, 0) << false << 0;
        // The offset reads as 255 in a file of four bytes, so there is no header to be found.
        QTest::newRow("offset beyond the end") << QByteArray("\xff\x00\x00\x00", 4) << false << 0;
        QTest::newRow("empty file") << QByteArray() << false << 0;
    }
    void loading()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, loads);
        QFETCH(int, count);
        const QString name = Write(QStringLiteral("XXDGN.ARR"), content);
        // Both outcomes are checked: a bad file that loads fails at the first QVERIFY, a good one
        // that throws fails in the handler.
        try {
            TIndexStream index(name);
            QVERIFY(loads);
            QCOMPARE(index.EntryCount(), count);
            QCOMPARE(index.Entries().size(), count * TIndexStream::kEntrySize);
            // The test file ends behind its entries, so the size of the data area comes from the
            // header and not from bytes in the file.
            QCOMPARE(index.Data().size(), index.DataSize());
            // No entry is selected after loading, even when there are some.
            QCOMPARE(index.CurrentEntry(), -1);
        } catch (const EInOutError&) {
            QVERIFY(!loads);
        }
    }

    void theProgramsOwnFilesLoad()
    {
        // Needed before ProgramDir is asked for, as the files are looked up relative to it.
        vntest::UseBuildProgramDir();
        OpenIndexFiles(vn::ProgramDir() + QStringLiteral("/VN"), true);
        QVERIFY(DgnIndex() && RsvIndex());
        QCOMPARE(DgnIndex()->EntryCount(), 0);
        QCOMPARE(RsvIndex()->DataSize(), 0);
        CloseIndexFiles();
        QVERIFY(!DgnIndex() && !RsvIndex());
    }

    void missingFiles()
    {
        const QString prefix = m_dir.filePath(QStringLiteral("ZZ"));
        Write(QStringLiteral("ZZRSV.ARR"), IndexFileBytes(0, 0, 0));
        // With false a missing file just leaves its pointer null and the other one still loads;
        // with true the same gap throws.
        OpenIndexFiles(prefix, false);
        QVERIFY(!DgnIndex());
        QVERIFY(RsvIndex());
        QVERIFY_THROWS_EXCEPTION(vn::EFOpenError, OpenIndexFiles(prefix, true));
    }
};

VN_TEST_CLASS(TstIndexStream);
#include "tst_IndexStream.moc"
