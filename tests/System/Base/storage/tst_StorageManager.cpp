/*
 * Saves, loads, locks and replaces real document files below a temporary folder and checks what
 * the caller and the objects see. Saved objects, read entries and hooks append a line to a shared
 * log as they are called, and the scripted steps throw for the names a test has chosen, so a test
 * can compare both the order of steps and the error that comes out. That log is a member of the
 * fixture, reached through a global pointer which init sets before a test body runs. A load test
 * first saves its document, then clears the log, because saving writes lines of its own.
 */
#include "common/TestSupport.h"
#include "System/Base/BaseObject.h"
#include "System/Base/storage/FileStorage.h"
#include "System/Base/storage/StorageManager.h"
#include "platform/FolderRoles.h"

#include <QBuffer>
#include <QSet>
#include <QTest>

namespace {

// Ties the two sides together: SavedObject saves under this type and initTestCase registers
// ScriptedReadEntry for it, so a saved entry comes back through the scripted reader.
const QString kEntryType = QStringLiteral("TstManagedEntry");

// What the test entries do and what happened to them, as "step name" lines.
struct Script
{
    // Kept in call order, which is what the tests compare; a step that throws is listed too.
    QStringList log;
    // Names for which a step throws. For failAfterLoad the name is the success flag as text, "0"
    // or "1", not an object's name.
    QSet<QString> failLoad, failEndLoad, failBeginSave, failEndSave, failAfterLoad;
};
// Global because the storage builds the read entries from their registered class, which leaves a
// test no chance to hand them its script. It is null until init runs, and the callbacks use it
// unchecked.
Script* g_script = nullptr;

// Logs first and throws second. With failLoad = {"b"} the log gets "load b" and the exception says
// "load b failed".
void Step(const QString& step, const QString& name, const QSet<QString>& failures)
{
    g_script->log << step + u' ' + name;
    if (failures.contains(name))
        throw EStorageException(QStringLiteral("%1 %2 failed").arg(step, name));
}

// A saved object: one entry with one stream holding its name, told around the save.
class SavedObject : public TObject, public IStorageWriteEntry, public IStorageSaveNotification
{
public:
    explicit SavedObject(QString name) : m_name(std::move(name)) {}
    QString GetEntryType() const override { return kEntryType; }
    QString GetDescription() const override { return m_name; }
    bool HasStreams() override { return true; }
    std::unique_ptr<QIODevice> FirstStream(TWriteSettings&) override
    {
        auto buffer = std::make_unique<QBuffer>();
        // QBuffer ignores setData while it is open, so the bytes must go in before open.
        buffer->setData(m_name.toUtf8());
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    }
    // Null ends the run of streams after the first, hence the single "read" line expected for an
    // entry.
    std::unique_ptr<QIODevice> NextStream(TWriteSettings&) override { return nullptr; }
    void WriteInfo(vn::XmlNode, TWriteSettings&) override {}
    void WriteChildren(IStorageWriteManager&, const TXMLEntryType&, TWriteSettings&) override {}
    void BeginSave(IStorageWriteManager&) override { Step(QStringLiteral("begin"), m_name, g_script->failBeginSave); }
    void EndSave(IStorageWriteManager&) override { Step(QStringLiteral("end"), m_name, g_script->failEndSave); }

private:
    QString m_name;
};

// Neither an entry nor a saver.
class StrangeObject : public TObject, public IStorageSaveNotification
{
public:
    // Logs directly instead of through Step, so it cannot throw: when a save with this object
    // fails, the object's kind is the cause and not a scripted failure.
    void BeginSave(IStorageWriteManager&) override { g_script->log << QStringLiteral("begin strange"); }
    void EndSave(IStorageWriteManager&) override { g_script->log << QStringLiteral("end strange"); }
};

class ScriptedReadEntry : public TStorageReadEntry
{
public:
    using TStorageReadEntry::TStorageReadEntry;
    void Load(void*) override { Step(QStringLiteral("load"), Name(), g_script->failLoad); }
    void EndLoad(void*) override { Step(QStringLiteral("endload"), Name(), g_script->failEndLoad); }
    void ReadStream(std::unique_ptr<QIODevice>& stream, int, void*) override
    {
        // Logs the entry's name beside the stream's contents. SavedObject stores its name as its
        // contents, so "read a:a" shows that the stream reached the entry it was saved with.
        g_script->log << QStringLiteral("read %1:%2").arg(Name(), QString::fromUtf8(stream->readAll()));
    }

private:
    // The description that SavedObject returned when it was saved, read back from the document's
    // element; this is how names in a load's log match those of the save.
    QString Name() const { return Element().GetDescr(); }
};

class RecordingHooks : public IMetaDataUtils
{
public:
    // The flag prints as a digit: "check 1" when a document is opened, "check 0" when one is
    // saved.
    void CheckMetaData(TStorageMetaData&, bool opening) override { g_script->log << QStringLiteral("check %1").arg(opening); }
    void BeforeLoad(IStorageReadManager&, void*) override { g_script->log << QStringLiteral("beforeload"); }
    void AfterLoad(IStorageReadManager&, void*, bool success) override
    {
        // Goes through Step so that it can fail: failAfterLoad = {"0"} makes it throw only when
        // the load before it has failed.
        Step(QStringLiteral("afterload"), QString::number(success), g_script->failAfterLoad);
    }
    void BeforeOverwrite(const TStorageMetaData&, const TStorageMetaData&) override { g_script->log << QStringLiteral("overwrite"); }
};

QString StorageDocumentPath(const QString& name)
{
    // mkpath also succeeds when the folder is already there. A file left under the same name
    // stays, so a test that needs it absent has to remove it.
    QDir().mkpath(vn::TempRootDir() + QStringLiteral("/docs"));
    return vn::TempRootDir() + QStringLiteral("/docs/") + name;
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray ReadBytes(const QString& path)
{
    // A file that is missing or cannot be opened gives the same empty array as an empty file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A document with one entry per name.
QString SaveDocument(const QString& fileName, const QStringList& names)
{
    // Holding the objects by pointer keeps their addresses fixed while the vector grows, since the
    // storage objects are made from references to them. They must live until SaveStorage returns.
    std::vector<std::unique_ptr<SavedObject>> owned;
    std::vector<TStorageObject> objects;
    for (const QString& name : names) {
        owned.push_back(std::make_unique<SavedObject>(name));
        objects.push_back(StorageObjectOf(*owned.back()));
    }
    TStorageMetaData metaData;
    const QString path = StorageDocumentPath(fileName);
    // Runs the objects' begin and end steps, which leaves lines such as "begin a" in the log for
    // the caller to clear.
    SaveStorage(objects, metaData, path, nullptr, nullptr);
    return path;
}

} // namespace

class TstStorageManager : public QObject
{
    Q_OBJECT
    Script m_script;

private slots:
    void initTestCase() { RegisterStorageEntry(kEntryType, ReadEntryClassOf<ScriptedReadEntry>(), true); }
    // The registered reader works through g_script, which points into this fixture, so the
    // registration must not outlast it.
    void cleanupTestCase() { UnregisterStorageEntry(kEntryType); }
    void init()
    {
        // A fresh Script drops the log and the failure sets together, so no scripted failure leaks
        // into the next test.
        m_script = Script();
        g_script = &m_script;
    }
    // The question installed by replacingAForeignFileAsksFirst captures that test's locals by
    // reference. Qt runs cleanup after a failed test as well, so the question is gone before those
    // references could be used again.
    void cleanup() { SetReplaceFileQuestion({}); }

    void loadReadsEveryEntryBetweenLoadAndEndLoad()
    {
        const QString path = SaveDocument(QStringLiteral("Group.vtr"), {"a", "b"});
        m_script.log.clear();
        RecordingHooks hooks;
        LoadStorage(path, &hooks, nullptr);
        // Loading goes in phases across the entries, not entry by entry: both are loaded before
        // the first stream is read, and both are read before the first is ended. The after hook
        // comes last.
        QCOMPARE(m_script.log, QStringList({"check 1", "beforeload", "load a", "load b", "read a:a", "read b:b",
                                            "endload a", "endload b", "afterload 1"}));
    }

    // The document is left as if never opened: what began is ended, nothing is read. The caller
    // learns of the load's own failure; a hook failing after it goes to the log.
    void failedLoadRollsBackTheEarlierEntries()
    {
        const QString path = SaveDocument(QStringLiteral("Group.vtr"), {"a", "b", "c"});
        m_script.log.clear();
        m_script.failLoad = {"b"};
        // "0" is the success flag passed after a failed load, so the hook throws on top of the
        // failure of "b".
        m_script.failAfterLoad = {"0"};
        RecordingHooks hooks;
        try {
            LoadStorage(path, &hooks, nullptr);
            QFAIL("no exception");
        } catch (const EStorageException& e) {
            // The first failure is the one thrown; "afterload 0 failed" must not take its place.
            QCOMPARE(e.Message(), QStringLiteral("load b failed"));
        }
        // Only "a" is ended: "b" threw while loading and so never began, and "c" was not reached.
        // There are no "read" lines because reading starts after the last load.
        QCOMPARE(m_script.log, QStringList({"check 1", "beforeload", "load a", "load b", "endload a", "afterload 0"}));
        const QStringList log = vntest::LogTexts();
        // last() needs a list that is not empty.
        QVERIFY(!log.isEmpty());
        QCOMPARE(log.last(), QStringLiteral("LoadStorage: after a failed load: afterload 0 failed"));
    }

    void failedEndLoadsAreReportedTogether()
    {
        const QString path = SaveDocument(QStringLiteral("Group.vtr"), {"a", "b", "c"});
        m_script.log.clear();
        m_script.failEndLoad = {"a", "c"};
        RecordingHooks hooks;
        try {
            LoadStorage(path, &hooks, nullptr);
            QFAIL("no exception");
        } catch (const EStorageException& e) {
            // The messages are put in double quotes and joined by a comma, so neither failure
            // hides the other.
            QCOMPARE(e.Message(), QStringLiteral("\"endload a failed\",\"endload c failed\""));
        }
        // "b" is still ended between the two failures, and the after hook gets 0 although the
        // streams were read.
        QCOMPARE(m_script.log.mid(m_script.log.indexOf("endload a")),
                 QStringList({"endload a", "endload b", "endload c", "afterload 0"}));
    }

    void loadRefusesWhatItCannotOpen_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // Empty content stands for no file at all. The messages are compared letter for letter, so
        // they follow the program's wording exactly as it stands.
        QTest::newRow("missing") << QByteArray() << "The file %1 don't exists.";
        QTest::newRow("not a document") << QByteArray("plain text") << "Unknown file format in file %1.";
    }
    void loadRefusesWhatItCannotOpen()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        const QString path = StorageDocumentPath(QStringLiteral("Odd.vtr"));
        // The rows share one path, so a file left by an earlier row or run would spoil the
        // "missing" row.
        QFile::remove(path);
        if (!content.isEmpty())
            WriteBytes(path, content);
        try {
            LoadStorage(path, nullptr, nullptr);
            QFAIL("no exception");
        } catch (const EStorageException& e) {
            QCOMPARE(e.Message(), message.arg(path));
        }
    }

    void saveStopsAtAnUnrecognisedObject()
    {
        const QString path = StorageDocumentPath(QStringLiteral("New.vtr"));
        SavedObject first(QStringLiteral("a"));
        StrangeObject strange;
        SavedObject last(QStringLiteral("c"));
        TStorageMetaData metaData;
        QVERIFY_THROWS_EXCEPTION(EStorageException,
                                 SaveStorage({StorageObjectOf(first), StorageObjectOf(strange), StorageObjectOf(last)},
                                             metaData, path, nullptr, nullptr));
        // The macro above checks only the exception's type; this second save, of the strange
        // object alone, checks its text.
        try {
            SaveStorage({StorageObjectOf(strange)}, metaData, path, nullptr, nullptr);
            QFAIL("no exception");
        } catch (const EStorageException& e) {
            QCOMPARE(e.Message(), QStringLiteral("Unrecognized interface in TStorageManager.Save"));
        }
        // The second save has added lines of its own, so only the first six are compared. All
        // three objects begin before the strange one is refused, and all three are then ended, in
        // the order they began.
        QCOMPARE(m_script.log.mid(0, 6), QStringList({"begin a", "begin strange", "begin c", "end a", "end strange", "end c"}));
        QVERIFY(!QFile::exists(path));
    }

    void failedBeginSaveEndsTheEarlierOnes()
    {
        const QString path = SaveDocument(QStringLiteral("Kept.vtr"), {"old"});
        const QByteArray before = ReadBytes(path);
        m_script.log.clear();
        m_script.failBeginSave = {"b"};
        SavedObject a(QStringLiteral("a")), b(QStringLiteral("b")), c(QStringLiteral("c"));
        TStorageMetaData metaData;
        QVERIFY_THROWS_EXCEPTION(EStorageException, SaveStorage({StorageObjectOf(a), StorageObjectOf(b), StorageObjectOf(c)},
                                                                metaData, path, nullptr, nullptr));
        // The object whose BeginSave threw is not ended, and "c" never began.
        QCOMPARE(m_script.log, QStringList({"begin a", "begin b", "end a"}));
        QCOMPARE(ReadBytes(path), before);

        m_script.log.clear();
        // Left in place, the failure of "b" would stop the save before the EndSave failures under
        // test.
        m_script.failBeginSave.clear();
        m_script.failEndSave = {"a", "c"};
        try {
            SaveStorage({StorageObjectOf(a), StorageObjectOf(b), StorageObjectOf(c)}, metaData, path, nullptr, nullptr);
            QFAIL("no exception");
        } catch (const EStorageException& e) {
            QCOMPARE(e.Message(), QStringLiteral("\"end a failed\",\"end c failed\""));
        }
        // A failing EndSave fails the whole save: the old document keeps its bytes though all
        // three objects had begun without error.
        QCOMPARE(ReadBytes(path), before);
    }

    void savingOverADocumentKeepsItsCreationDate()
    {
        const QString path = SaveDocument(QStringLiteral("Dated.vtr"), {"a"});
        TStorageMetaData first;
        QVERIFY(CheckStorageFile(path, &first, nullptr) == StorageStatus::Ok);
        // Give the old document a creation date of its own.
        {
            TStorageMetaData old;
            old.SetMetaData(QStringLiteral("Created"), QStringLiteral("2019-05-17 08:30"));
            SavedObject a(QStringLiteral("a"));
            // With the file still there, the save would carry over its creation date instead of
            // taking the one set in "old".
            QFile::remove(path);
            SaveStorage({StorageObjectOf(a)}, old, path, nullptr, nullptr);
        }
        m_script.log.clear();
        RecordingHooks hooks;
        TStorageMetaData fresh;
        SavedObject b(QStringLiteral("b"));
        SaveStorage({StorageObjectOf(b)}, fresh, path, nullptr, &hooks);
        // The overwrite hook runs because a readable document is at the path, and it runs before
        // the objects begin.
        QCOMPARE(m_script.log.mid(0, 2), QStringList({"check 0", "overwrite"}));
        TStorageMetaData read;
        QCOMPARE(CheckStorageFile(path, &read, nullptr), StorageStatus::Ok);
        QCOMPARE(read.GetMetaData(QStringLiteral("Created")), QStringLiteral("2019-05-17 08:30"));
        // Only the creation date comes from the old document; the modification date is that of the
        // metadata just saved.
        QCOMPARE(read.GetMetaData(QStringLiteral("LastModified")), fresh.GetMetaData(QStringLiteral("LastModified")));
    }

    // A file that is not a document is replaced only when the user agrees; automatic saves and
    // empty files need nobody's word.
    void replacingAForeignFileAsksFirst_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("autoSave");
        QTest::addColumn<int>("answer"); // -1 no question installed, 0 no, 1 yes
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("declined") << QByteArray("letter") << 0 << 0 << true << false;
        QTest::newRow("agreed") << QByteArray("letter") << 0 << 1 << true << true;
        // With no question installed the save is cancelled, as if the user had declined.
        QTest::newRow("nobody to ask") << QByteArray("letter") << 0 << -1 << false << false;
        // The installed question would answer no here and in the next row, so a replaced file
        // proves that it was not consulted.
        QTest::newRow("automatic save") << QByteArray("letter") << 1 << 0 << false << true;
        QTest::newRow("empty file") << QByteArray() << 0 << 0 << false << true;
    }
    void replacingAForeignFileAsksFirst()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, autoSave);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, replaced);
        const QString path = StorageDocumentPath(QStringLiteral("Letter.vtr"));
        // Truncates whatever the row before left at this path, which may be a saved document.
        WriteBytes(path, content);
        QStringList questions;
        if (answer >= 0)
            SetReplaceFileQuestion([&](const QString& fileName) {
                questions << fileName;
                return answer == 1;
            });
        TWriteSettings settings;
        settings.SetAutoSave(autoSave);
        SavedObject a(QStringLiteral("a"));
        TStorageMetaData metaData;
        bool cancelled = false;
        try {
            SaveStorage({StorageObjectOf(a)}, metaData, path, &settings, nullptr);
        } catch (const EStorageSaveCancelled&) {
            // Declining has its own exception type; any other exception escapes this catch and
            // fails the test.
            cancelled = true;
        }
        QCOMPARE(questions, asked ? QStringList({path}) : QStringList());
        QCOMPARE(cancelled, !replaced);
        // Neither "letter" nor an empty file is a document, so the status is Ok only if the save
        // went through.
        QCOMPARE(CheckStorageFile(path, nullptr, nullptr) == StorageStatus::Ok, replaced);
        if (!replaced)
            QCOMPARE(ReadBytes(path), content);
    }

    void readOnlyDocumentLoadsButIsNotReplaced()
    {
        const QString path = SaveDocument(QStringLiteral("ReadOnly.vtr"), {"a"});
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
        m_script.log.clear();
        LoadStorage(path, nullptr, nullptr);
        QVERIFY(m_script.log.contains("read a:a"));
        SavedObject b(QStringLiteral("b"));
        TStorageMetaData metaData;
        try {
            SaveStorage({StorageObjectOf(b)}, metaData, path, nullptr, nullptr);
            QFAIL("no exception");
        } catch (const EStorageException& e) {
            QCOMPARE(e.Message(), QStringLiteral("The file is read-only"));
        }
        // Gives write permission back so that the file can be replaced or removed later.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }

    // What a second copy of the program meets while the first holds the document open.
    void lockedDocumentIsNeitherOpenedNorReplaced()
    {
        const QString path = SaveDocument(QStringLiteral("Open.vtr"), {"a"});
        const QByteArray before = ReadBytes(path);
        // The lock is taken in this same process, yet the calls below must treat the file as held
        // by another application.
        LockStorageFile(path);
        QCOMPARE(CheckStorageFile(path, nullptr, nullptr), StorageStatus::NotExclusive);
        const QString locked = QStringLiteral("The file %1 is locked by another application").arg(path);
        try {
            LoadStorage(path, nullptr, nullptr);
            QFAIL("no exception");
        } catch (const EStorageException& e) {
            QCOMPARE(e.Message(), locked);
        }
        SavedObject b(QStringLiteral("b"));
        TStorageMetaData metaData;
        try {
            SaveStorage({StorageObjectOf(b)}, metaData, path, nullptr, nullptr);
            QFAIL("no exception");
        } catch (const EStorageException& e) {
            QCOMPARE(e.Message(), locked);
        }
        QCOMPARE(ReadBytes(path), before);
        UnlockStorageFile(path);
        // The same save that was refused now succeeds, so the lock alone stood in its way.
        SaveStorage({StorageObjectOf(b)}, metaData, path, nullptr, nullptr);
        QVERIFY(ReadBytes(path) != before);
    }

    void lockListNamesItsMisuse()
    {
        const QString path = SaveDocument(QStringLiteral("Twice.vtr"), {"a"});
        // A list of its own, apart from the one GetLockedFileList returns, so its count starts at
        // zero.
        TLockedFileList list;
        list.LockFile(path);
        // Changes the case of the file name only and leaves the folder as it is: "Twice.vtr"
        // becomes "tWICE.VTR", which the list must take for the same file.
        const QString otherCase = QFileInfo(path).path() + QStringLiteral("/tWICE.VTR");
        try {
            list.LockFile(otherCase);
            QFAIL("no exception");
        } catch (const EStorageException& e) {
            // The message quotes the name as passed to the failing call, not the spelling first
            // locked.
            QCOMPARE(e.Message(), QStringLiteral("TLockedFileList.LockFile called twice with filename %1").arg(otherCase));
        }
        QCOMPARE(list.Count(), 1);
        QCOMPARE(list.IndexOf(otherCase), 0);
        try {
            list.UnlockFile(QStringLiteral("/nowhere/Else.vtr"));
            QFAIL("no exception");
        } catch (const EStorageException& e) {
            QCOMPARE(e.Message(), QStringLiteral("TLockedFileList.UnlockFile called with not locked filename /nowhere/Else.vtr"));
        }
        QCOMPARE(list.Count(), 1);
        list.UnlockFile(otherCase);
        QCOMPARE(list.Count(), 0);
        QVERIFY_THROWS_EXCEPTION(vn::EFOpenError, list.LockFile(StorageDocumentPath(QStringLiteral("Absent.vtr"))));
        // A file that cannot be opened must not stay behind in the list.
        QCOMPARE(list.Count(), 0);
    }

    void fileStorageHandsTheHooksOn()
    {
        const QString path = SaveDocument(QStringLiteral("Hooks.vtr"), {"a"});
        TObject owner;
        QStringList events;
        {
            // Lives in an inner scope so that its destruction can be checked below, while the
            // owner and the events its callbacks refer to outlive it.
            TFileStorage storage(&owner);
            storage.SetFileName(path);
            storage.SetMetaData(std::make_unique<TStorageMetaData>());
            storage.Options().OnCheck = [&](void* unit, TStorageMetaData&, bool opening) {
                events << QStringLiteral("check %1 %2").arg(unit == &owner).arg(opening);
            };
            storage.Options().OnAfterLoad = [&](IStorageReadManager&, void*, bool success) {
                events << QStringLiteral("after %1").arg(success);
            };
            TStorageMetaData described;
            described.SetDescription(QStringLiteral("Group 2023"));
            SavedObject a(QStringLiteral("a"));
            // Saved without hooks, so "events" receives lines from the load alone.
            SaveStorage({StorageObjectOf(a)}, described, path, nullptr, nullptr);
            LoadStorage(path, &storage.MetaDataUtils(), nullptr);
            // In "check 1 1" the first digit says that the callback got the owner as its unit, the
            // second that the document was being opened.
            QCOMPARE(events, QStringList({"check 1 1", "after 1"}));
            // The description has gone from "described" into the file and from there into the
            // metadata object handed to the storage.
            QCOMPARE(storage.MetaData()->GetDescription(), QStringLiteral("Group 2023"));

            storage.Lock();
            QVERIFY(storage.Locked());
            // Index 0 also requires that no earlier test has left a file in this shared list.
            QCOMPARE(GetLockedFileList().IndexOf(path), 0);
        }
        // Freeing the storage released the file.
        QCOMPARE(GetLockedFileList().IndexOf(path), -1);
        // Being off the list is not enough: the file itself must be free to open exclusively.
        QVERIFY(vn::CanOpenExclusive(path));
    }
};

VN_TEST_CLASS(TstStorageManager);
#include "tst_StorageManager.moc"
