/*
 * Tests saving documents as zip containers and loading them again, along with the opening checks,
 * backups, unpack limits and clean-up around a save. A test builds a tree of Node objects, Save
 * passes it through a TZipWriteManager to Commit, and a TZipReadManager on the same path feeds the
 * entries to whichever reader class is registered for kType. NodeReader is registered for the
 * whole run and logs text; tests that need memory addresses or failures swap in another reader and
 * put NodeReader back through a scope guard. Some archives are built or altered by hand to reach
 * states a normal save does not produce. Each test works in its own temporary folder, so the
 * folder's listing shows exactly what a save left.
 */
#include "System/Base/storage/ZipStorage.h"
#include "System/Base/storage/StorageFiles.h"

#include "System/Base/TempFiles.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"

#include <QBuffer>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QScopeGuard>
#include <QTest>

#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <zip.h>

#include "common/TestSupport.h"

namespace {

// Links what Node writes to the reader class registered for it. The hand-written indexes below
// spell the same text out as type="TstNode", so a change here has to be made there too.
const QString kType = QStringLiteral("TstNode");

// An object saved as one entry: its payloads as streams, a tag in "info", and child nodes.
struct Node : IStorageWriteEntry
{
    QString tag;
    // One data file is written for each payload, in list order; an empty list gives an entry
    // without files.
    QList<QByteArray> payloads;
    // Or its one file as another document stored it.
    std::shared_ptr<const TZipStoredEntry> stored;
    // When false the writer drops the whole entry, children included, as
    // entryWithoutStreamsLeavesNoTrace checks.
    bool hasStreams = true;
    // Held by pointer so that a reference returned by Add stays valid when the vector grows.
    std::vector<std::unique_ptr<Node>> children;
    // Index of the payload NextStream hands out next; FirstStream sets it back to 0.
    int next = 0;

    // Returns the new child rather than this node, so a call on the result goes one level deeper:
    // root.Add("child").Add("grandchild") nests twice.
    Node& Add(const QString& childTag, QList<QByteArray> childPayloads = {})
    {
        auto child = std::make_unique<Node>();
        child->tag = childTag;
        child->payloads = std::move(childPayloads);
        children.push_back(std::move(child));
        return *children.back();
    }

    QString GetEntryType() const override { return kType; }
    QString GetDescription() const override { return QStringLiteral("node ") + tag; }
    bool HasStreams() override { return hasStreams; }
    std::unique_ptr<QIODevice> FirstStream(TWriteSettings& settings) override
    {
        // Rewinding here lets the same Node be saved more than once, as saveKeepsTheDocumentsMode
        // does. Without it a second save would find the payloads used up and write no files.
        next = 0;
        if (stored)
            return std::make_unique<TStoredEntryStream>(stored);
        return NextStream(settings);
    }
    std::unique_ptr<QIODevice> NextStream(TWriteSettings&) override
    {
        // A null stream ends the entry's files. With two payloads the calls give payload 0,
        // payload 1, then null.
        if (next >= payloads.size())
            return nullptr;
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(payloads[next++]);
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    }
    void WriteInfo(vn::XmlNode info, TWriteSettings&) override { info.SetAttribute(QStringLiteral("tag"), tag); }
    // Passes this node's own element on as the parent, which is what nests the children in the
    // index; a top-level entry is written with an empty element instead.
    void WriteChildren(IStorageWriteManager& manager, const TXMLEntryType& element, TWriteSettings&) override
    {
        for (auto& child : children)
            manager.WriteEntry(*child, element);
    }
};

// Reads a node back into a log of lines "tag: file number = content".
class NodeReader : public TStorageReadEntry
{
public:
    using TStorageReadEntry::TStorageReadEntry;
    // The tag has to be known before the files arrive, because ReadStream puts it at the front of
    // each line.
    void ReadInfo(vn::XmlNode info) override { m_tag = info.AttributeValue(QStringLiteral("tag")); }
    // The target is the pointer the test gave to ReadEntryAt and is cast without a check, so it
    // must be a QStringList while this reader is registered. An entry without files still gets one
    // call, with number 0 and a null stream, and logs "tag: 0 = (none)".
    void ReadStream(std::unique_ptr<QIODevice>& stream, int number, void* target) override
    {
        const QString content = stream ? QString::fromUtf8(stream->readAll()) : QStringLiteral("(none)");
        static_cast<QStringList*>(target)->append(QStringLiteral("%1: %2 = %3").arg(m_tag).arg(number).arg(content));
    }

private:
    QString m_tag;
};

// Reads a node's files, noting where the bytes of each stand in memory.
class BufferReader : public TStorageReadEntry
{
public:
    using TStorageReadEntry::TStorageReadEntry;
    // Static because the manager creates the reader objects itself and the test has no hold on
    // them. It outlives a test, so it is cleared before a load.
    static inline QList<std::pair<QByteArray, const char*>> read;
    void ReadStream(std::unique_ptr<QIODevice>& stream, int, void*) override
    {
        // Only a QBuffer exposes its memory; any other stream is noted as an empty array and a
        // null address. The array kept beside the address shares the same bytes, so that memory
        // cannot be freed and handed out again before the test compares addresses.
        auto* buffer = qobject_cast<QBuffer*>(stream.get());
        read.append({buffer ? buffer->data() : QByteArray(), buffer ? buffer->data().constData() : nullptr});
    }
};

// Reads a node's files to a bound of its own and answers itself for a file it cannot unpack,
// noting the sizes read and the failures handed to it.
class OwnBoundReader : public TStorageReadEntry
{
public:
    using TStorageReadEntry::TStorageReadEntry;
    // The test sets this before the load, as it cannot reach the reader object. The two lists
    // below are static for the same reason and are cleared before each run.
    static inline qint64 bound = 0;
    static inline QList<qint64> read;
    static inline QList<TUnpackFailure> failures;
    qint64 MaxBytesInMemory() const override { return bound; }
    // Notes -1 for a missing stream, so that it differs from an empty file of size 0.
    void ReadStream(std::unique_ptr<QIODevice>& stream, int, void*) override { read << (stream ? stream->size() : -1); }
    // Returning true says the entry has dealt with the failure, so the load goes on without an
    // exception.
    bool TakeUnpackFailure(const TUnpackFailure& failure, int, void*) override
    {
        failures << failure;
        return true;
    }
};

// A file that cannot be opened gives the same empty array as an empty file, so comparisons against
// it need a known non-empty content to mean much.
QByteArray ReadAll(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFileBytes(const QString& fileName, const QByteArray& bytes)
{
    // The file is closed when this helper returns, so the bytes are on disk before the caller
    // changes the mode or opens a reader.
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A zip archive with one stored entry and the given comment, written without libzip's help so the
// comment can be anything.
QByteArray ZipWithComment(const QByteArray& comment)
{
    int error = 0;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.zip"));
    zip_t* za = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE, &error);
    // The last argument 0 tells libzip not to free the buffer, which is a string literal. The
    // bytes must stay valid until zip_close, since that is when the archive is really written.
    zip_source_t* source = zip_source_buffer(za, "data", 4, 0);
    zip_file_add(za, "a.txt", source, 0);
    // The comment length is a 16-bit number in the zip format, so a comment can hold at most 65535
    // bytes.
    zip_set_archive_comment(za, comment.constData(), static_cast<zip_uint16_t>(comment.size()));
    zip_close(za);
    return ReadAll(file);
}

// Keeps the permission bits together with set-uid, set-gid and sticky, and masks off the file
// type: 0100644 gives 0644. A file that cannot be examined gives 0.
mode_t ModeOf(const QString& fileName)
{
    struct stat st {};
    return ::stat(QFile::encodeName(fileName).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Loads every top-level entry, nested ones included, into one log. It relies on NodeReader being
// registered, because the log is passed as the untyped target.
QStringList ReadDocument(const QString& fileName)
{
    TZipReadManager reader(fileName);
    QStringList log;
    for (int i = 0; i < reader.GetEntryCount(); ++i)
        reader.ReadEntryAt(i, &log);
    return log;
}

} // namespace

// Runs the storage tests, each in a fresh folder with backups switched off. The registered reader
// class and the backup settings are global, so a test that changes the reader must restore it,
// while init resets the backup settings.
class TstZipStorage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterStorageEntry(kType, ReadEntryClassOf<NodeReader>()); }
    void cleanupTestCase() { UnregisterStorageEntry(kType); }
    // Runs before every test and every data row. Replacing m_dir deletes the previous folder with
    // its contents, and the two settings are reset so that a test which turns backups on does not
    // affect the next.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        SetBackupOnSave(false);
        SetStorageBackupFolder(QString());
    }

    void roundTripWithNestedEntriesAndMetaData()
    {
        const QString file = Path(QStringLiteral("Group.vtr"));
        Node root;
        root.tag = QStringLiteral("root");
        root.payloads = {"first", "second"};
        Node& child = root.Add(QStringLiteral("child"), {"child data"});
        child.Add(QStringLiteral("grandchild"), {"deep"});
        root.Add(QStringLiteral("empty"));

        TStorageMetaData meta;
        // The reader below is given nothing but the path, so the load has to succeed without the
        // caller repeating this password.
        meta.SetPassword(QStringLiteral("ABC"));
        meta.SetMetaData(QStringLiteral("SCO_CHECKEDOUT"), QStringLiteral("LOCKED"));
        meta.SetMetaData(QStringLiteral("Handläggare"), QStringLiteral("Åse"));
        Save(file, meta, {&root});

        TStorageMetaData quick;
        QCOMPARE(QuickCheckStorageFile(file, &quick), StorageStatus::Ok);
        QCOMPARE(quick.Text(), meta.Text());

        TZipReadManager reader(file);
        QCOMPARE(reader.GetStatus(), StorageStatus::Ok);
        // Stored as "Handläggare" and asked for in lower case: names of metadata are matched
        // without regard to case, also for letters outside ASCII.
        QCOMPARE(reader.GetMetaData().GetMetaData(QStringLiteral("handläggare")), QStringLiteral("Åse"));
        QCOMPARE(reader.GetEntryCount(), 1);
        QCOMPARE(reader.GetEntry(0).Element().GetDescr(), QStringLiteral("node root"));
        QStringList log;
        reader.ReadEntryAt(0, &log);
        // The order is depth first: an entry's own files, then each child with everything below it
        // before the next sibling.
        QCOMPARE(log, QStringList({QStringLiteral("root: 0 = first"), QStringLiteral("root: 1 = second"),
                                   QStringLiteral("child: 0 = child data"), QStringLiteral("grandchild: 0 = deep"),
                                   QStringLiteral("empty: 0 = (none)")}));

        // Data files are numbered in write order; "index.xml" comes last.
        QStringList names;
        for (int i = 0; i < reader.Archive().GetCount(); ++i)
            names << reader.Archive().GetZipEntry(i).GetName();
        QCOMPARE(names.last(), QStringLiteral("index.xml"));
        // Two files of root, one of child and one of grandchild make four, and the index makes
        // five. The node "empty" has no payload and adds no file.
        QCOMPARE(names.size(), 5);

        TXMLFileType index;
        std::vector<std::unique_ptr<TStorageReadEntry>> found;
        reader.FindEntries(kType, ReadEntryClassOf<NodeReader>(), index, found);
        // The search goes through all levels in the same depth-first order: root, child,
        // grandchild, empty. Index 2 is therefore the grandchild.
        QCOMPARE(found.size(), size_t(4));
        QCOMPARE(found[2]->Element().GetDescr(), QStringLiteral("node grandchild"));
    }

    void savedDocumentIsAStandardZip()
    {
        const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
        if (unzip.isEmpty())
            QSKIP("unzip is not installed");
        const QString file = Path(QStringLiteral("Standard.vtr"));
        Node root;
        root.payloads = {"x"};
        TStorageMetaData meta;
        Save(file, meta, {&root});
        QProcess process;
        // Option -l lists the names from the archive's directory without unpacking, so no password
        // is needed.
        process.start(unzip, {QStringLiteral("-l"), file});
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 0);
        const QString listing = QString::fromLocal8Bit(process.readAllStandardOutput());
        QVERIFY2(listing.contains(QStringLiteral("0.tmp")) && listing.contains(QStringLiteral("index.xml")),
                 qPrintable(listing));
    }

    // The two status columns hold StorageStatus values as plain numbers, one for the full reader
    // and one for the quick check. A mode of -1 means that no file is created.
    void openStatus_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("openStatus");
        QTest::addColumn<int>("quickStatus");
        const QByteArray noComment = ZipWithComment({});
        TStorageMetaData meta;
        // A zip's end record stands in front of the comment, so a long description moves that
        // record far from the end of the file, where a search over just the last few bytes would
        // miss it.
        meta.SetDescription(QString(1500, u'x'));
        const QByteArray longComment = ZipWithComment(meta.SaveToText().toLatin1());
        QTest::newRow("shorter than 4 bytes") << QByteArray("PK\x03", 3) << 0644 << 2 << 2;
        QTest::newRow("not a zip") << QByteArray("hello, this is text") << 0644 << 2 << 2;
        QTest::newRow("zip without comment") << noComment << 0644 << 2 << 2;
        // A comment is all it takes to look like a container; loading then finds no index.
        QTest::newRow("zip of another program") << ZipWithComment("made by another program") << 0644 << 0 << 0;
        QTest::newRow("long comment") << longComment << 0644 << 0 << 0;
        QTest::newRow("read-only") << longComment << 0444 << 5 << 5;
        QTest::newRow("missing") << QByteArray() << -1 << 6 << 6;
        // Ten bytes after the comment make its stated length disagree with the end of the file.
        // This is the one row where the reader and the quick check answer differently, 2 against
        // 1.
        QTest::newRow("comment not at the end") << longComment + QByteArray(10, 'x') << 0644 << 2 << 1;
    }

    void openStatus()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, mode);
        QFETCH(int, openStatus);
        QFETCH(int, quickStatus);
        const QString file = Path(QStringLiteral("Crafted.vtr"));
        if (mode >= 0) {
            WriteFileBytes(file, content);
            QCOMPARE(::chmod(QFile::encodeName(file).constData(), static_cast<mode_t>(mode)), 0);
        }
        TStorageMetaData meta;
        // The quick check has to be finished with the file before the reader opens it, or the
        // reader could not report the expected status.
        QCOMPARE(int(QuickCheckStorageFile(file, &meta)), quickStatus);
        {
            TZipReadManager reader(file);
            QCOMPARE(int(reader.GetStatus()), openStatus);
            if (openStatus == StorageStatus::Ok) {
                try {
                    // Opening succeeds without looking at the index; the index is first needed
                    // when entries are counted, so that is where its absence comes out.
                    reader.GetEntryCount();
                    QFAIL("no exception");
                } catch (const EZipFileException& error) {
                    QCOMPARE(error.Message(), QStringLiteral("Entry index.xml does not exist."));
                }
            }
        }
        // Neither check may alter the file, whatever status it gave. The row without a file has
        // nothing to compare.
        if (mode >= 0)
            QCOMPARE(ReadAll(file), content);
    }

    void heldFileIsReported()
    {
        const QString file = Path(QStringLiteral("Held.vtr"));
        Node root;
        root.payloads = {"x"};
        Save(file, TStorageMetaData(), {&root});
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        // A flock lock belongs to the open file description, not to the process, so this shared
        // lock also stands in the way of a reader in the same process that wants the file for
        // itself.
        QCOMPARE(::flock(fd, LOCK_SH), 0);
        QCOMPARE(int(TZipReadManager(file).GetStatus()), int(StorageStatus::OpenError));
        // The quick check takes a null metadata pointer when just the status is wanted. It reports
        // the same lock as NotExclusive where the reader says OpenError.
        QCOMPARE(int(QuickCheckStorageFile(file, nullptr)), int(StorageStatus::NotExclusive));
        ::close(fd);
        // Closing the descriptor dropped the lock, so the same file opens normally again.
        QCOMPARE(int(TZipReadManager(file).GetStatus()), int(StorageStatus::Ok));
    }

    void backupNames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("backup");
        // A sign is put in front of the extension and the result is cut to three characters: "vtr"
        // becomes "~vt". An extension that already starts with "~" gets "$" instead, so "~vt"
        // becomes "$~v" and the two backups do not share a name.
        QTest::newRow("document") << "/d/Report.vtr" << "" << "/d/Report.~vt";
        QTest::newRow("backup of a backup") << "/d/Report.~vt" << "" << "/d/Report.$~v";
        QTest::newRow("backup folder") << "/d/Report.vtr" << "/b" << "/b/Report.~vt";
    }

    void backupNames()
    {
        QFETCH(QString, file);
        QFETCH(QString, folder);
        QFETCH(QString, backup);
        QCOMPARE(TZipWriteManager::BackupFileName(file, folder), backup);
    }

    void saveKeepsOldFileAsBackup()
    {
        const QString file = Path(QStringLiteral("Report.vtr"));
        Node first;
        first.tag = QStringLiteral("old");
        first.payloads = {"old"};
        Save(file, TStorageMetaData(), {&first});
        const QByteArray oldBytes = ReadAll(file);

        // Turned on after the first save, so that the second one is the first to have a file to
        // keep.
        SetBackupOnSave(true);
        Node second;
        second.tag = QStringLiteral("new");
        second.payloads = {"new"};
        Save(file, TStorageMetaData(), {&second});

        QCOMPARE(ReadAll(Path(QStringLiteral("Report.~vt"))), oldBytes);
        QCOMPARE(ReadDocument(file), QStringList({QStringLiteral("new: 0 = new")}));
        // The sort is by character code, which puts "v" before "~" and so the document before its
        // backup.
        QCOMPARE(LeftOvers(), QStringList({QStringLiteral("Report.vtr"), QStringLiteral("Report.~vt")}));
    }

    // A missing backup folder is made and holds the copy; one that cannot be made (a file stands
    // in its path) is logged and named to the application, and the save goes on.
    void failedBackupIsLoggedAndTheSaveGoesOn()
    {
        const QString file = Path(QStringLiteral("Report.vtr"));
        Node first;
        first.tag = QStringLiteral("old");
        Save(file, TStorageMetaData(), {&first});
        const QByteArray oldBytes = ReadAll(file);

        SetBackupOnSave(true);
        SetStorageBackupFolder(Path(QStringLiteral("no such folder")));
        Node second;
        second.tag = QStringLiteral("new");
        second.payloads = {"new"};
        Save(file, TStorageMetaData(), {&second});
        QCOMPARE(ReadAll(Path(QStringLiteral("no such folder/Report.~vt"))), oldBytes);
        // A backup that worked leaves the failure text empty, which shows that the text checked
        // further down comes from the third save.
        QCOMPARE(StorageBackupFailure(), QString());

        QVERIFY(vntest::WriteFileBytes(Path(QStringLiteral("file")), "not a folder"));
        const QString blocked = Path(QStringLiteral("file/Backup"));
        SetStorageBackupFolder(blocked);
        Node third;
        third.tag = QStringLiteral("newer");
        third.payloads = {"newer"};
        Save(file, TStorageMetaData(), {&third});

        QCOMPARE(ReadDocument(file), QStringList({QStringLiteral("newer: 0 = newer")}));
        // What is reported is the full path the backup would have had, not just the folder.
        QCOMPARE(StorageBackupFailure(), QDir(blocked).filePath(QStringLiteral("Report.~vt")));
        const QStringList log = vntest::LogTexts();
        // Checked first because last() may not be called on an empty list.
        QVERIFY(!log.isEmpty());
        // Only the beginning of the logged line is fixed; what follows the folder name is left
        // open.
        const QString expected =
            QStringLiteral("TZipWriteManager.MakeBackup: Cannot create the folder \"%1\"").arg(blocked);
        QVERIFY2(log.last().startsWith(expected), qPrintable(log.last()));
    }

    void entryWithoutStreamsLeavesNoTrace()
    {
        const QString file = Path(QStringLiteral("Trace.vtr"));
        Node root;
        root.tag = QStringLiteral("root");
        Node& hidden = root.Add(QStringLiteral("hidden"), {"hidden data"});
        // The hidden node has a payload and a child of its own, so the test shows that neither
        // gets through once HasStreams says no.
        hidden.hasStreams = false;
        hidden.Add(QStringLiteral("hidden child"), {"more"});
        Save(file, TStorageMetaData(), {&root});

        TZipReadManager reader(file);
        QCOMPARE(reader.Archive().GetCount(), 1); // index.xml only
        QBuffer index;
        index.open(QIODevice::WriteOnly);
        reader.Archive().ExtractToStream(index, QStringLiteral("index.xml"));
        QVERIFY(!index.data().contains("hidden"));
        // Root is left with no written child and no file, so the index must not hold empty
        // elements for either list.
        QVERIFY(!index.data().contains("<children"));
        QVERIFY(!index.data().contains("<names"));
        QStringList log;
        reader.ReadEntryAt(0, &log);
        QCOMPARE(log, QStringList({QStringLiteral("root: 0 = (none)")}));
    }

    void indexWithTrailingNul()
    {
        const QString file = Path(QStringLiteral("Nul.vtr"));
        TStorageMetaData meta;
        auto zip = CreateZipFile();
        zip->SetFileName(file);
        zip->SetPassword(ArchivePasswordFor(QString()));
        zip->SetComment(meta.SaveToText());
        QBuffer data;
        // Built by hand with one name element directly under the entry. The zero byte has to be
        // added separately, because constructing a QByteArray from a literal stops at its
        // terminator.
        data.setData(QByteArray("<?xml version=\"1.0\"?><file><entry type=\"TstNode\"><descr>d</descr>"
                                "<name>data.bin</name><info tag=\"old\"/></entry></file>") + '\0');
        data.open(QIODevice::ReadOnly);
        zip->AddStream(data, QStringLiteral("index.xml"));
        QBuffer payload;
        payload.setData("payload");
        payload.open(QIODevice::ReadOnly);
        // The index says "data.bin" and the archive "DATA.BIN", so the load also depends on file
        // names being matched without regard to case.
        zip->AddStream(payload, QStringLiteral("DATA.BIN"));
        zip->Close();

        QCOMPARE(ReadDocument(file), QStringList({QStringLiteral("old: 0 = payload")}));
    }

    void damagedIndexIsRefused()
    {
        const QString file = Path(QStringLiteral("Damaged.vtr"));
        TStorageMetaData meta;
        auto zip = CreateZipFile();
        zip->SetFileName(file);
        zip->SetPassword(ArchivePasswordFor(QString()));
        zip->SetComment(meta.SaveToText());
        QBuffer data;
        // Neither element is closed, so the index is found and unpacked but cannot be parsed.
        data.setData("<file><entry>");
        data.open(QIODevice::ReadOnly);
        zip->AddStream(data, QStringLiteral("index.xml"));
        zip->Close();

        TZipReadManager reader(file);
        QCOMPARE(reader.GetStatus(), StorageStatus::Ok);
        try {
            // The status is still Ok at this point, and the parse error arrives as
            // EStorageException when the entries are counted. A missing index, by contrast, gives
            // an EZipFileException in openStatus.
            reader.GetEntryCount();
            QFAIL("no exception");
        } catch (const EStorageException& error) {
            QVERIFY2(error.Message().startsWith(QStringLiteral("Error parsing Index.xml. (")), qPrintable(error.Message()));
        }
    }

    // An entry read into memory keeps to the unpack limits: one that would grow past 64 MB more than
    // 100-fold is refused from its stated sizes, with the document's message naming the file; a
    // small one may grow as much as it likes.
    void entryInMemoryKeepsToTheUnpackLimits_data()
    {
        QTest::addColumn<qsizetype>("zeros");
        QTest::addColumn<bool>("refused");
        QTest::newRow("70 MB of zeros") << qsizetype(70) * 1024 * 1024 << true;
        QTest::newRow("1 MB of zeros") << qsizetype(1024) * 1024 << false;
    }
    void entryInMemoryKeepsToTheUnpackLimits()
    {
        QFETCH(qsizetype, zeros);
        QFETCH(bool, refused);
        const QString file = Path(QStringLiteral("Dense.vtr"));
        {
            // The inner scope frees the large payload before the document is read back.
            Node root;
            root.tag = QStringLiteral("dense");
            root.payloads = {QByteArray(zeros, '\0')};
            Save(file, TStorageMetaData(), {&root});
        }
        QStringList log;
        const QString raised = vntest::RaisedText([&] {
            TZipReadManager reader(file);
            reader.ReadEntryAt(0, &log);
        });
        QCOMPARE(raised, refused ? QStringLiteral("The file \"%1\" is corrupt and cannot be read.").arg(file) : QString());
        // A refused file never reaches ReadStream, so not even a "(none)" line is logged.
        QCOMPARE(log.size(), refused ? 0 : 1);
        if (refused)
            QVERIFY(vntest::LogTexts().last().contains(QStringLiteral("unpacks to more than 100 times its packed size")));
    }

    // An entry that bounds its files itself is held to that bound alone: 70 MB of zeros, which the
    // ratio rule refuses a file of unknown origin, are read within it. Past it, or damaged, the
    // file is handed to the entry as stored with what is wrong, and a new document written with
    // it holds the file as it stood.
    void anEntryOfItsOwnBoundIsHeldToItAlone_data()
    {
        // The file is 70 MB when unpacked: a bound of 80 MB leaves room, one of 69 MB falls a
        // single megabyte short, and the damaged row uses 80 MB so that size cannot be the cause.
        QTest::addColumn<qint64>("bound");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<QString>("failure"); // empty when it is read
        QTest::newRow("within its bound") << (qint64(80) << 20) << false << QString();
        QTest::newRow("past its bound") << (qint64(69) << 20) << false << QStringLiteral("too large");
        QTest::newRow("damaged") << (qint64(80) << 20) << true << QStringLiteral("damaged");
    }
    void anEntryOfItsOwnBoundIsHeldToItAlone()
    {
        QFETCH(qint64, bound);
        QFETCH(bool, damaged);
        QFETCH(QString, failure);
        const qsizetype zeros = qsizetype(70) << 20;
        const QString file = Path(QStringLiteral("Own.vtr"));
        TStorageMetaData meta;
        meta.SetPassword(QStringLiteral("ABC"));
        {
            Node root;
            root.tag = QStringLiteral("own");
            root.payloads = {QByteArray(zeros, '\0')};
            Save(file, meta, {&root});
        }
        if (damaged) {
            QByteArray bytes = ReadAll(file);
            // The root's only payload is the first data file and is therefore named "0.tmp".
            QVERIFY(vntest::DamageZipEntryData(bytes, "0.tmp", 1));
            WriteFileBytes(file, bytes);
        }
        RegisterStorageEntry(kType, ReadEntryClassOf<OwnBoundReader>(), true);
        // Restores NodeReader however the test ends, including the early return below and a failed
        // check. The last argument true is what both calls use to put one class in the place of
        // another.
        const auto nodeReader = qScopeGuard([] { RegisterStorageEntry(kType, ReadEntryClassOf<NodeReader>(), true); });
        OwnBoundReader::bound = bound;
        OwnBoundReader::read.clear();
        OwnBoundReader::failures.clear();
        {
            TZipReadManager reader(file);
            reader.ReadEntryAt(0, nullptr);
        }
        if (failure.isEmpty()) {
            // Exactly one file of 70 << 20 = 73400320 bytes, delivered whole.
            QCOMPARE(OwnBoundReader::read, QList<qint64>{zeros});
            QVERIFY(OwnBoundReader::failures.isEmpty());
            return;
        }
        QVERIFY(OwnBoundReader::read.isEmpty());
        QCOMPARE(OwnBoundReader::failures.size(), 1);
        const TUnpackFailure taken = OwnBoundReader::failures.first();
        // The flag separates the two causes: true when the bound is exceeded, false when the data
        // is damaged.
        QCOMPARE(taken.TooLarge, failure == u"too large");
        QVERIFY(!taken.Message.isEmpty());
        // The reader is already gone here, so the stored file must own its bytes rather than point
        // into the reader's archive.
        QVERIFY(taken.Stored);
        QCOMPARE(taken.Stored->Size, zeros);

        Node copy;
        copy.tag = QStringLiteral("copy");
        // FirstStream now hands the writer the stored file instead of a payload. With no payloads
        // set, NextStream then ends the entry, and the copy holds this one file as "0.tmp".
        copy.stored = taken.Stored;
        const QString saved = Path(QStringLiteral("Copy.vtr"));
        Save(saved, meta, {&copy});
        const auto storedIn = [](const QString& path) {
            const std::unique_ptr<IZipFile> zip = OpenZipFile(path);
            zip->SetPassword(ArchivePasswordFor(QStringLiteral("ABC")));
            return zip->ExtractStored(QStringLiteral("0.tmp"));
        };
        const TZipStoredEntry was = storedIn(file);
        const TZipStoredEntry now = storedIn(saved);
        // Equal packed bytes, checksum and size show that the file was carried over as it stood.
        // Unpacking and packing it again could not work for the damaged row.
        QVERIFY(now.Packed == was.Packed);
        QCOMPARE(now.Crc, was.Crc);
        QCOMPARE(now.Size, was.Size);
    }

    // The largest entry is unpacked ahead on a helper thread and handed to the preparer there; the
    // reader gets those very bytes, and what the preparer made lives until the load ends.
    void theLargestEntryIsUnpackedAheadAndPrepared()
    {
        const QString file = Path(QStringLiteral("Ahead.vtr"));
        QByteArray large;
        // Gives 188890 bytes: 5 fixed characters in each of 20000 rows and 88890 digits. That
        // makes it by far the largest of the three files.
        for (int i = 0; i < 20000; ++i)
            large += "row " + QByteArray::number(i) + '\n';
        {
            Node root;
            root.tag = QStringLiteral("root");
            root.payloads = {"small", large};
            root.Add(QStringLiteral("child"), {"child data"});
            TStorageMetaData meta;
            meta.SetPassword(QStringLiteral("ABC"));
            Save(file, meta, {&root});
        }
        QList<std::pair<QByteArray, Qt::HANDLE>> prepared;
        std::weak_ptr<void> made;
        SetEntryBytesPreparer([&](const QByteArray& bytes) {
            prepared.append({bytes, QThread::currentThreadId()});
            auto token = std::make_shared<int>(1);
            // A weak pointer watches the prepared object without keeping it alive, so its end can
            // be seen when the reader goes.
            made = token;
            return token;
        });
        // The preparer holds references to the two locals above. The guard is declared after them
        // and so runs before they are destroyed.
        const auto noPreparer = qScopeGuard([] { SetEntryBytesPreparer(nullptr); });
        RegisterStorageEntry(kType, ReadEntryClassOf<BufferReader>(), true);
        const auto nodeReader = qScopeGuard([] { RegisterStorageEntry(kType, ReadEntryClassOf<NodeReader>(), true); });
        BufferReader::read.clear();
        {
            TZipReadManager reader(file);
            reader.ReadEntryAt(0, nullptr);
            QVERIFY(!made.expired());
        }
        QVERIFY(made.expired());
        QCOMPARE(prepared.size(), 1);
        QCOMPARE(prepared[0].first, large);
        // Different thread ids show that the preparer ran on the helper thread and not in the load
        // itself.
        QVERIFY(prepared[0].second != QThread::currentThreadId());
        QCOMPARE(BufferReader::read.size(), 3);
        QCOMPARE(BufferReader::read[0].first, QByteArray("small"));
        QCOMPARE(BufferReader::read[1].first, large);
        // Equal addresses, not just equal contents: the bytes unpacked ahead reach the reader
        // without being copied.
        QCOMPARE(BufferReader::read[1].second, prepared[0].first.constData());
        QCOMPARE(BufferReader::read[2].first, QByteArray("child data"));
    }

    void deletedTempFileFailsTheSave()
    {
        const QString file = Path(QStringLiteral("Keep.vtr"));
        Node first;
        first.payloads = {"old"};
        Save(file, TStorageMetaData(), {&first});
        const QByteArray oldBytes = ReadAll(file);

        Node second;
        second.payloads = {"new one", "new two"};
        // Declared outside the try block because the writer is destroyed before the handler runs,
        // and the folder is checked after that.
        QString tempFolder;
        try {
            TZipWriteManager writer(file, nullptr);
            tempFolder = writer.TempFolder();
            writer.WriteEntry(second, TXMLEntryType());
            // Removes the second payload's file, "1.tmp", after it was written and before Commit
            // collects the files into the archive.
            QVERIFY(QFile::remove(writer.TempFiles().at(1)));
            writer.Commit();
            QFAIL("no exception");
        } catch (const Exception& error) {
            QVERIFY2(error.Message().startsWith(QStringLiteral("Some temporary files created during the storage of the "
                                                               "file have been deleted by another application. The file ") +
                                                file + QStringLiteral(" has failed to be saved.\r\n\r\nFiles deleted: ")),
                     qPrintable(error.Message()));
            QVERIFY(error.Message().endsWith(QStringLiteral("1.tmp")));
        }
        QCOMPARE(ReadAll(file), oldBytes);
        // The failed save must clean up as well: its temporary folder is gone, and the old
        // document stands unchanged with nothing beside it.
        QVERIFY(!QFileInfo::exists(tempFolder));
        QCOMPARE(LeftOvers(), QStringList({QStringLiteral("Keep.vtr")}));
    }

    // A replaced document keeps its permissions; a new one gets those of any new file.
    void saveKeepsTheDocumentsMode()
    {
        const QString file = Path(QStringLiteral("Shared.vtr"));
        Node root;
        root.payloads = {"x"};
        Save(file, TStorageMetaData(), {&root});
        // The mask can be read only by setting it, so it is set to 0 and put back at once. With a
        // mask of 022 a new file gets 0666 & ~022 = 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        QCOMPARE(ModeOf(file), 0666 & ~mask);
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0664), 0);
        Save(file, TStorageMetaData(), {&root});
        QCOMPARE(ModeOf(file), 0664u);
    }

    // What a save that was killed left beside the document (its staging folder with a partial
    // archive) goes at the next save of that document; a save still at work keeps its folder.
    void leftoversOfAKilledSaveGoAtTheNextSave()
    {
        const QString file = Path(QStringLiteral("Killed.vtr"));
        const QString left = Path(QStringLiteral(".Killed.vtr.k1ll3d.save"));
        QVERIFY(QDir().mkpath(left));
        QVERIFY(vntest::WriteFileBytes(left + QStringLiteral("/document.AbC123"), QByteArray(1000, 'p')));
        // Stands for a save still at work: it has the same prefix and suffix as the leftover
        // folder, but its owner is alive throughout the next save, so it must survive.
        const vn::StagingFolder working(m_dir->path(), QStringLiteral(".Killed.vtr."), QStringLiteral(".save"));
        Node root;
        root.payloads = {"x"};
        Save(file, TStorageMetaData(), {&root});
        // The leading dot sorts the staging folder before the document. The abandoned folder is
        // missing from the list, together with the partial archive in it.
        QCOMPARE(LeftOvers(), QStringList({QFileInfo(working.Path()).fileName(), QStringLiteral("Killed.vtr")}));
        QCOMPARE(ReadDocument(file), QStringList({QStringLiteral(": 0 = x")}));
    }

    // Loading an index of many sibling entries takes time in proportion to them.
    void manySiblingEntriesLoad()
    {
        // With 100000 siblings, reaching each one by walking from the first would take about 5
        // billion steps. No time is measured here; such a load would show as a very long run.
        const int count = 100000;
        QByteArray index = "<file>";
        for (int i = 0; i < count; ++i)
            index += "<entry type=\"TstNode\"><info tag=\"" + QByteArray::number(i) + "\"/></entry>";
        index += "</file>";
        const QString file = Path(QStringLiteral("Siblings.vtr"));
        auto zip = CreateZipFile();
        zip->SetFileName(file);
        zip->SetPassword(ArchivePasswordFor(QString()));
        QBuffer data;
        data.setData(index);
        data.open(QIODevice::ReadOnly);
        zip->AddStream(data, QStringLiteral("index.xml"));
        zip->SetComment(TStorageMetaData().SaveToText());
        zip->Close();

        TZipReadManager reader(file);
        QCOMPARE(reader.GetEntryCount(), count);
        // Asks for the last entry, the one furthest from the start, and checks by its tag that it
        // is the right one.
        QCOMPARE(reader.GetEntry(count - 1).Element().GetInfo().AttributeValue(QStringLiteral("tag")),
                 QString::number(count - 1));
    }

    // Saves killed at random moments never lose the document, and the next start of the program
    // leaves nothing of them behind: neither the staging folders beside the document, one of its
    // recent files, nor the temporary folders of the killed runs.
    void killedSavesLeaveNothingAfterTheNextStart()
    {
        const QString file = Path(QStringLiteral("Busy.vtr"));
        Node root;
        root.payloads = {QByteArray(200000, 'b'), "second"};
        Save(file, TStorageMetaData(), {&root});
        const QStringList saved = ReadDocument(file);
        QCOMPARE(saved.size(), 2);
        const QString temp = m_dir->filePath(QStringLiteral("temp"));
        QVERIFY(QDir().mkpath(temp));
        // A fixed seed gives the same series of delays in every run, although the moment a kill
        // hits still depends on the machine.
        QRandomGenerator random(17);
        // The next save clears what the last killed one left beside the file, so only the last
        // kill's leftovers remain: kill on, within bounds, until one was caught inside a save.
        for (int kill = 0; kill < 50 || (LeftOvers().size() <= 2 && kill < 500); ++kill) {
            QProcess saver;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("VANTREL_TEMP_DIR"), temp);
            saver.setProcessEnvironment(environment);
            saver.start(QStringLiteral(VN_SAVE_CHILD), {file});
            // Waits up to 10 seconds for the child's first output, so that the kill does not fall
            // in its start-up.
            QVERIFY(saver.waitForReadyRead(10000));
            // The child saves in a loop once it has said so; it is killed somewhere in a save.
            ::usleep(useconds_t(random.bounded(15000)));
            saver.kill();
            saver.waitForFinished();
            // Checked after each kill, so a document lost or half replaced is noticed at the kill
            // that caused it. The content must equal what was read before the first one.
            QCOMPARE(ReadDocument(file), saved);
        }
        // Without a leftover folder the clean-up below would have nothing to remove and would
        // prove nothing.
        QVERIFY(LeftOvers().size() > 2);
        // Set before the session is created, so that the session works in the folder the killed
        // children used and finds what they left.
        qputenv("VANTREL_TEMP_DIR", QFile::encodeName(temp));
        {
            // What the program does at start: a session of its own, and the recent files cleared
            // of what killed saves left beside them.
            const vn::TempSession restarted;
            vn::storage::RemoveLeftoverStagingFolders(file);
            QCOMPARE(LeftOvers(), QStringList({QStringLiteral("Busy.vtr"), QStringLiteral("temp")}));
            // Only the new session's own folder may remain. Its path ends in a separator, which is
            // cut off because fileName() would otherwise be empty.
            QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{QFileInfo(restarted.Folder().chopped(1)).fileName()});
        }
        QCOMPARE(ReadDocument(file), saved);
    }

    void readerNeverWrites()
    {
        const QString file = Path(QStringLiteral("Read.vtr"));
        Node root;
        root.payloads = {"x"};
        Save(file, TStorageMetaData(), {&root});
        const QByteArray before = ReadAll(file);
        {
            TZipReadManager reader(file);
            // Changes the reader's own metadata through the returned reference. The file is
            // compared after the reader is destroyed, so a write in its destructor would show as
            // well.
            reader.GetMetaData().SetDescription(QStringLiteral("changed in memory"));
            QVERIFY(reader.GetMetaData().Modified());
            QCOMPARE(reader.GetEntryCount(), 1);
        }
        QCOMPARE(ReadAll(file), before);
    }

    void otherArchiveWordsCannotOpen()
    {
        const QString file = Path(QStringLiteral("Words.vtr"));
        Node root;
        root.payloads = {"x"};
        Save(file, TStorageMetaData(), {&root});

        GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        // Changes one of the words the archive password is built from, so the reader arrives at a
        // different password than the one used for the save.
        TZOLSettings::GetInstance().WriteString(QStringLiteral("Storage"), QStringLiteral("ArchiveWordAfter"), false,
                                                QStringLiteral("Havbrisen"));
        QString message;
        {
            TZipReadManager reader(file);
            // Opening does not touch an encrypted entry, so the status is still Ok; the password
            // is first tried when the index is read.
            QCOMPARE(reader.GetStatus(), StorageStatus::Ok);
            try {
                reader.GetEntryCount();
            } catch (const EZipBadPassword& error) {
                message = error.Message();
            }
        }
        // Done before the checks, because a failed check leaves the test at once and the changed
        // word would then apply to later tests. The final read, with the word gone, shows that the
        // document itself was unharmed.
        TZOLSettings::FreeInstance();
        QCOMPARE(message, QStringLiteral("Bad password."));
        QCOMPARE(ReadDocument(file).size(), 1);
    }

private:
    QString Path(const QString& name) const { return m_dir->filePath(name); }

    // Writes the entries in list order as top-level ones, which the empty parent element means,
    // and then commits. An exception from the writer is not caught and fails the test.
    void Save(const QString& file, const TStorageMetaData& meta, const QList<Node*>& entries)
    {
        TZipWriteManager writer(file, &meta);
        for (Node* entry : entries)
            writer.WriteEntry(*entry, TXMLEntryType());
        writer.Commit();
    }

    // Every file and folder in the test folder (hidden ones included): nothing staged may stay.
    QStringList LeftOvers() const
    {
        QStringList names = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // Sorted by character code, so expected lists must follow that order: names with a leading
        // dot first, capitals before small letters.
        names.sort();
        return names;
    }

    // Held by pointer so that init can swap in a new folder for each test; destroying the old
    // object deletes its folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The moc include that follows is needed because a class with Q_OBJECT is declared in a .cpp,
// where its generated code is not built separately.
VN_TEST_CLASS(TstZipStorage);
#include "tst_ZipStorage.moc"
