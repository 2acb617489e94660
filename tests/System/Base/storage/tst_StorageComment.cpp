#include "common/TestSupport.h"
#include "System/Base/storage/StorageComment.h"
#include "System/Base/storage/StorageManager.h"
#include "System/Base/storage/StorageMetaData.h"
#include "platform/FileLock.h"
#include "platform/Text8.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where the archive's end record begins: the last "PK\5\6" of the file.
qint64 EndRecordAt(const QByteArray& bytes)
{
    return bytes.lastIndexOf(QByteArrayView("PK\x05\x06", 4));
}

QStringList MetaDataLines(const QString& path)
{
    TStorageMetaData metaData;
    if (QuickCheckStorageFile(path, &metaData) != StorageStatus::Ok)
        return {QStringLiteral("not usable")};
    return metaData.Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// A document file saved by an earlier build, copied where the test may change it.
QString DocumentCopy(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("minimal.vtr"));
    QFile::copy(vntest::FixturesDir() + QStringLiteral("/storage/minimal.vtr"), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

} // namespace

class TstStorageComment : public QObject
{
    Q_OBJECT

private slots:
    // Only the comment changes: every byte before the end record's comment length stays, the
    // metadata keep each line in its order with the description added at the end, and the
    // archive reads as before. Emptying the description takes its line out again.
    void onlyTheCommentChanges()
    {
        QTemporaryDir dir;
        const QString path = DocumentCopy(dir);
        const QByteArray before = FileBytes(path);
        const QStringList linesBefore = MetaDataLines(path);
        QVERIFY(!linesBefore.isEmpty() && linesBefore != QStringList{QStringLiteral("not usable")});
        int entriesBefore = 0;
        {
            auto reader = OpenStorageReader(path);
            QCOMPARE(reader->GetStatus(), StorageStatus::Ok);
            entriesBefore = reader->GetEntryCount();
            reader->Close();
        }

        // An en dash and "Ø": Windows-1252 holds both.
        const QString text = QString::fromUtf8("Konsern Øst – utkast 2");
        QVERIFY(ChangeStorageDescription(path, text, nullptr));
        const QByteArray after = FileBytes(path);
        // The end record's fixed part ends at 20 bytes with the comment's length (2 bytes).
        const qint64 headSize = EndRecordAt(before) + 20;
        QVERIFY(headSize > 20);
        QCOMPARE(after.left(headSize), before.left(headSize));
        QCOMPARE(EndRecordAt(after), EndRecordAt(before));
        const QByteArray comment = after.mid(headSize + 2);
        QCOMPARE(qsizetype(uchar(after[headSize]) | (uchar(after[headSize + 1]) << 8)), comment.size());
        QCOMPARE(MetaDataLines(path), linesBefore + QStringList{QStringLiteral("Description=") + text});
        {
            auto reader = OpenStorageReader(path);
            QCOMPARE(reader->GetStatus(), StorageStatus::Ok);
            QCOMPARE(reader->GetEntryCount(), entriesBefore);
            QCOMPARE(reader->GetMetaData().GetDescription(), text);
            reader->Close();
        }
        // Nothing is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("minimal.vtr")});

        QVERIFY(ChangeStorageDescription(path, QString(), nullptr));
        QCOMPARE(MetaDataLines(path), linesBefore);
        QCOMPARE(FileBytes(path).left(headSize), before.left(headSize));
    }

    // The description the file holds already: nothing is written, not even the file's time.
    void theSameTextWritesNothing()
    {
        QTemporaryDir dir;
        const QString path = DocumentCopy(dir);
        QVERIFY(ChangeStorageDescription(path, QStringLiteral("Konsern Vest"), nullptr));
        const QDateTime written = QFileInfo(path).lastModified();
        const QByteArray bytes = FileBytes(path);
        QTest::qWait(20);
        QVERIFY(!ChangeStorageDescription(path, QStringLiteral("Konsern Vest"), nullptr));
        QCOMPARE(FileBytes(path), bytes);
        QCOMPARE(QFileInfo(path).lastModified(), written);
    }

    // A file that cannot be given the text says why, in the words of a failed file write, and
    // stays as it was, with nothing left beside it.
    void refusalsSayWhyAndChangeNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only") << "read-only" << "Ny" << "ingen tilgang";
        QTest::newRow("open in another program") << "locked" << "Ny" << "filen er i bruk av et annet program";
        QTest::newRow("gone") << "gone" << "Ny" << "finnes ikke";
        QTest::newRow("no document") << "text" << "Ny" << "filen er ikke et dokument fra programmet";
        // Greek delta: Windows-1252 has no such character.
        QTest::newRow("outside the code page") << "document" << QString::fromUtf8("Δ-konsern")
                                               << "beskrivelsen har tegn som filen ikke kan holde";
        // The comment holds at most 65535 hex digits, so some 32 000 characters of text.
        QTest::newRow("too long") << "document" << QString(40000, u'a') << "beskrivelsen er for lang";
    }
    void refusalsSayWhyAndChangeNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString path = DocumentCopy(dir);
        vn::FileLock otherProgram;
        if (kind == QLatin1String("read-only")) {
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
        } else if (kind == QLatin1String("locked")) {
            QCOMPARE(otherProgram.Lock(path, vn::FileLockMode::Shared), vn::FileLockResult::Locked);
        } else if (kind == QLatin1String("gone")) {
            QVERIFY(QFile::remove(path));
        } else if (kind == QLatin1String("text")) {
            path = dir.filePath(QStringLiteral("notes.vtr"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Description=Test\r\n");
        }
        const QByteArray before = FileBytes(path);
        const QStringList names = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(vntest::RaisedText([&] { ChangeStorageDescription(path, text, nullptr); }),
                 QString::fromUtf8("Kan ikke skrive filen «%1»: %2").arg(path, reason));
        QCOMPARE(FileBytes(path), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), names);
    }
};

VN_TEST_CLASS(TstStorageComment);
#include "tst_StorageComment.moc"
