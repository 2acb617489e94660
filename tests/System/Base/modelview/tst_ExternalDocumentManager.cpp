/*
 * Checks how attached files and web addresses live in a storage unit: as working copies on disk
 * while the unit is open, and as entries in the storage file once it is saved. A test makes a unit
 * with a platform object that supplies the working folder, adds documents to the unit's manager,
 * saves, and loads into another unit to compare. Working copies get numbered folders below the
 * working folder, and these go away with the manager unless a document asks to keep its files.
 * Changes made by other programs are noticed through the files' time stamps, so the tests set
 * those stamps explicitly.
 */
#include "common/TestSupport.h"

#include "System/Base/ApplicationEvents.h"
#include "System/Base/FileUtils.h"
#include "System/Base/modelview/ExternalDocumentManager.h"
#include "System/Base/modelview/ModelViewLibrary.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/storage/StorageManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The application's side of a new manager: the folder of the working copies and the idle check.
class AttachmentPlatform : public TObject, public IZOLModelManagerInitializator
{
public:
    explicit AttachmentPlatform(QString folder) : m_folder(std::move(folder)) {}
    void InitModelManagerSettings(TObject* settings) override
    {
        // Settings of another type are left alone, so the same platform object can serve a unit
        // that has other managers too.
        if (auto* manager = dynamic_cast<TExternalDocumentManager*>(settings)) {
            manager->SetTempFolder(m_folder);
            manager->SetIdleCheckEnabled(idleCheck);
        }
    }
    // Read when a manager is set up; changing it later has no effect on managers that exist
    // already.
    bool idleCheck = true;

private:
    QString m_folder;
};

// Makes missing parent folders first. A failing QVERIFY returns from this helper alone: the test
// is marked as failed but its next lines still run.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // The marker keeps a missing file apart from an empty one, so a failed comparison tells which
    // it was.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Another program writing the file: a new time stamp.
void Touch(const QString& path, const QDateTime& when)
{
    // ReadWrite keeps the content, where WriteOnly would empty the file. The file has to be open
    // for its time to be set.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// A fixed starting time: tests add seconds or days to it and don't depend on the clock or on how
// fast they run.
const QDateTime kStored(QDate(2021, 3, 5), QTime(10, 0, 0));

// An attachment as the application makes one: the user's file copied into a new working copy.
std::unique_ptr<TExternalDocument> FileCopy(TExternalDocumentManager& manager, const QString& source,
                                            const QByteArray& bytes)
{
    // The document refers to the manager but doesn't belong to it until the caller passes it to
    // Add. The stamp is set before the document learns the path, so it never meets the file with
    // the time of writing.
    auto document = std::make_unique<TExternalDocument>(&manager);
    document->SetKind(edkFileCopy);
    document->SetSourceFileName(source);
    document->SetDescription(QStringLiteral("About ") + source);
    const QString workingCopy = MakeExternalTempPath(manager.TempFolder(), source);
    WriteFile(workingCopy, bytes);
    Touch(workingCopy, kStored);
    document->SetTempFile(workingCopy);
    return document;
}

// Makes expected paths independent of the random name of the temporary folder.
QString RelativeTo(const QString& folder, const QString& path)
{
    return QDir(folder).relativeFilePath(path);
}

} // namespace

class TstExternalDocumentManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!FindFactoryInfo(kZOLStorageUnitEntryType))
            RegisterModelView();
        RegisterExternalDocuments(); // a second registration changes nothing
    }

    void workingCopyNames_data()
    {
        // Stored names may come from another platform, so both kinds of slash and a drive prefix
        // end a folder part and just the last part is kept. Where no usable name is left, as with
        // ".." or a closing backslash, the result is "_". The characters ? and * are replaced one
        // by one.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Report.xls" << "Report.xls";
        QTest::newRow("windows path") << "C:\\Users\\kari\\Report.xls" << "Report.xls";
        QTest::newRow("climbing out") << "../../x" << "x";
        QTest::newRow("climbing out, backslashes") << "..\\..\\x" << "x";
        QTest::newRow("absolute") << "/etc/passwd" << "passwd";
        QTest::newRow("drive only") << "C:Report.xls" << "Report.xls";
        QTest::newRow("parent alone") << ".." << "_";
        QTest::newRow("folder only") << "C:\\temp\\" << "_";
        QTest::newRow("odd characters") << "a?b*c.txt" << "a_b_c.txt";
    }
    void workingCopyNames()
    {
        QFETCH(QString, stored);
        QFETCH(QString, name);
        // A new folder for each data row, so the numbering starts at ~TempDir1 every time.
        QTemporaryDir dir;
        const QString base = dir.filePath(QStringLiteral("work"));
        QCOMPARE(ExternalWorkingCopyName(stored), name);
        const QString path = MakeExternalTempPath(base, stored);
        // The name goes into a numbered folder and not directly into the base. The check below it
        // states the rule that matters: whatever was stored, the path stays inside the base.
        QCOMPARE(RelativeTo(base, path), QStringLiteral("~TempDir1/") + name);
        QVERIFY(vn::IsPathInside(base, path));
    }

    void attachmentsComeBackFromTheDocument()
    {
        QTemporaryDir dir;
        const QString work = dir.filePath(QStringLiteral("work"));
        AttachmentPlatform platform(work);
        TZOLStorageUnitManager& units = GetZOLStorageUnitManager();
        TZOLStorageUnit* saved = units.AddStorageUnit(&platform);
        auto manager = saved->GetModelManager<TExternalDocumentManager>();
        // The folder was given without a closing slash and comes back with one, so callers can
        // append a name directly.
        QCOMPARE(manager->TempFolder(), work + u'/');
        TExternalDocument* first = manager->Add(FileCopy(*manager, QStringLiteral("C:\\data\\Report.xls"), "first"));
        first->MetaDataDocument().LoadString(QStringLiteral("<meta kind=\"budget\"/>"));
        // Same file name as the first attachment: it gets a numbered folder of its own, so neither
        // copy overwrites the other.
        manager->Add(FileCopy(*manager, QStringLiteral("Report.xls"), "second"));
        // An attachment of this kind has no working copy; its address and group have to survive
        // without a file.
        auto web = std::make_unique<TExternalDocument>(manager.get());
        web->SetKind(edkUrl);
        web->SetUrl(QStringLiteral("https://example.com/rates"));
        web->SetGroupName(QStringLiteral("Links"));
        manager->Add(std::move(web));
        // Copied now, like the paths below, because the documents are gone once the unit is
        // removed.
        const QString uniqueId = first->UniqueId();
        QVERIFY(manager->IsModified());
        const QStringList workingCopies{manager->Items(0)->TempFile(), manager->Items(1)->TempFile()};
        QCOMPARE(RelativeTo(work, workingCopies[0]), QStringLiteral("~TempDir1/Report.xls"));
        QCOMPARE(RelativeTo(work, workingCopies[1]), QStringLiteral("~TempDir2/Report.xls"));

        const QString path = dir.filePath(QStringLiteral("group.vtr"));
        TStorageMetaData metaData;
        SaveStorage({StorageObjectOf(*saved)}, metaData, path, nullptr, nullptr);
        // Lets go of the test's own hold on the manager first. Otherwise it could outlive the
        // unit, and its working copies would still be there when the test looks.
        manager.reset();
        units.RemoveStorageUnit(saved->Id());
        // Closing the document takes its working copies with it.
        QVERIFY(!QFileInfo::exists(QFileInfo(workingCopies[0]).absolutePath()));
        QVERIFY(!QFileInfo::exists(QFileInfo(workingCopies[1]).absolutePath()));

        // Uses the same working folder. The numbered folders of the first unit are gone, so the
        // loaded copies are expected under ~TempDir1 and ~TempDir2 again.
        TZOLStorageUnit* loaded = units.AddStorageUnit(&platform);
        LoadStorage(path, nullptr, static_cast<TObject*>(loaded));
        // Looks the manager up instead of asking for one to be made, so it must have come from the
        // storage file.
        auto back = loaded->FindModelManager<TExternalDocumentManager>();
        QVERIFY(back);
        QCOMPARE(back->Count(), 3);
        QStringList seen;
        for (int i = 0; i < back->Count(); ++i) {
            TExternalDocument* doc = back->Items(i);
            // One line per document, so a single comparison covers the order and all the fields.
            // The texts go in through one arg call with several values, which keeps a percent sign
            // in a text from being taken as a place marker.
            seen << QStringLiteral("%1 %2 %3 [%4] %5 %6")
                        .arg(doc->Kind())
                        .arg(doc->TempFile().isEmpty() ? QString() : RelativeTo(work, doc->TempFile()),
                             doc->Extension(), doc->Description(), doc->Url(), doc->GroupName());
        }
        QCOMPARE(seen, (QStringList{"1 ~TempDir1/Report.xls .xls [About C:\\data\\Report.xls]  ",
                                    "1 ~TempDir2/Report.xls .xls [About Report.xls]  ",
                                    "3   [] https://example.com/rates Links"}));
        QCOMPARE(ReadFile(back->Items(0)->TempFile()), QByteArray("first"));
        QCOMPARE(ReadFile(back->Items(1)->TempFile()), QByteArray("second"));
        // The identifier belongs to the attachment and not to the session: it is stored and read
        // back, not made anew.
        QCOMPARE(back->Items(0)->UniqueId(), uniqueId);
        QCOMPARE(back->Items(0)->SourceFileName(), QStringLiteral("C:\\data\\Report.xls"));
        QCOMPARE(back->Items(0)->MetaDataDocument().DocumentElement().AttributeValue(QStringLiteral("kind")),
                 QStringLiteral("budget"));
        // The second document had no metadata, and loading must not give it an empty root element.
        QVERIFY(back->Items(1)->MetaDataDocument().DocumentElement().IsNull());
        // The loaded working copy gets the time of the stored file, not the time of loading.
        QCOMPARE(QFileInfo(back->Items(0)->TempFile()).lastModified(), kStored);
        // Reading the document is no change to it.
        QVERIFY(!back->IsModified());

        // The web address alone is stored with an empty file.
        const std::unique_ptr<IStorageReadManager> reader = OpenStorageReader(path);
        const TXMLEntryType& unitElement = reader->GetEntry(0).Element();
        // The storage is nested: the unit's entry holds the manager's entry, which holds one entry
        // per attachment in the order they were added. Index 2 is therefore the web address.
        const TXMLEntryType managerElement = unitElement.GetChildren().Entries().at(0);
        QCOMPARE(managerElement.GetType(), QStringLiteral("EXTERNAL_DOCUMENT_manager"));
        QCOMPARE(managerElement.GetDescr(), QStringLiteral("Embedded documents"));
        const TXMLEntryType webElement = managerElement.GetChildren().Entries().at(2);
        QCOMPARE(webElement.GetDescr(), QStringLiteral("Embedded document "));
        QCOMPARE(webElement.GetNames().Count(), 1);
        units.RemoveStorageUnit(loaded->Id());
    }

    void aManagerWithoutAttachmentsIsStillStored()
    {
        QTemporaryDir dir;
        AttachmentPlatform platform(dir.filePath(QStringLiteral("work")));
        TZOLStorageUnit unit(&platform);
        // Called for its effect alone: it creates the manager, which then has to appear in the
        // storage without children.
        unit.GetModelManager<TExternalDocumentManager>();
        const QString path = dir.filePath(QStringLiteral("empty.vtr"));
        TStorageMetaData metaData;
        SaveStorage({StorageObjectOf(unit)}, metaData, path, nullptr, nullptr);
        const std::unique_ptr<IStorageReadManager> reader = OpenStorageReader(path);
        const std::vector<TXMLEntryType> children = reader->GetEntry(0).Element().GetChildren().Entries();
        QCOMPARE(children.size(), size_t(1));
        QCOMPARE(children[0].GetType(), QStringLiteral("EXTERNAL_DOCUMENT_manager"));
        QVERIFY(!children[0].HasChildren());
    }

    void storedNamesStayInsideTheWorkFolder()
    {
        QTemporaryDir dir;
        // The working folder lies three levels down so that a name climbing two levels would still
        // land where the test can look: in a/x when counted from the working folder, in a/b/x when
        // counted from a numbered folder inside it.
        const QString work = dir.filePath(QStringLiteral("a/b/work"));
        AttachmentPlatform platform(work);
        const QString path = dir.filePath(QStringLiteral("hostile.vtr"));
        {
            // The inner block ends the first unit before the load, which frees ~TempDir1 for the
            // loaded copy.
            TZOLStorageUnit unit(&platform);
            auto manager = unit.GetModelManager<TExternalDocumentManager>();
            // The working copy is made under a harmless name. The stored name is changed
            // afterwards, so the climbing path first matters when the file is loaded.
            TExternalDocument* doc = manager->Add(FileCopy(*manager, QStringLiteral("x"), "payload"));
            // A file whose stored name climbs out of the working folder.
            doc->SetSourceFileName(QStringLiteral("../../x"));
            TStorageMetaData metaData;
            SaveStorage({StorageObjectOf(unit)}, metaData, path, nullptr, nullptr);
        }
        TZOLStorageUnit unit(&platform);
        LoadStorage(path, nullptr, static_cast<TObject*>(&unit));
        auto manager = unit.FindModelManager<TExternalDocumentManager>();
        QCOMPARE(RelativeTo(work, manager->Items(0)->TempFile()), QStringLiteral("~TempDir1/x"));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("a/x"))));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("a/b/x"))));
    }

    void closingDeletesOnlyTheFoldersItMade()
    {
        QTemporaryDir dir;
        const QString work = dir.filePath(QStringLiteral("work"));
        const QString userFile = dir.filePath(QStringLiteral("documents/Budget.xls"));
        WriteFile(userFile, "user's own");
        AttachmentPlatform platform(work);
        QString kept;
        {
            TZOLStorageUnit unit(&platform);
            auto manager = unit.GetModelManager<TExternalDocumentManager>();
            // A working copy the application pointed elsewhere is not ours to delete.
            auto elsewhere = std::make_unique<TExternalDocument>(manager.get());
            // The document points at a file outside the working folder. It has the same kind as an
            // ordinary working copy, so the kind alone must not decide what is deleted.
            elsewhere->SetKind(edkFileCopy);
            elsewhere->SetTempFile(userFile);
            manager->Add(std::move(elsewhere));
            TExternalDocument* keep = manager->Add(FileCopy(*manager, QStringLiteral("Keep.txt"), "kept"));
            // This copy does lie in a numbered folder; the flag is what makes it survive the end
            // of the unit.
            keep->SetKeepFiles(true);
            // The path is copied out because the document ends with the block.
            kept = keep->TempFile();
        }
        QCOMPARE(ReadFile(userFile), QByteArray("user's own"));
        QCOMPARE(ReadFile(kept), QByteArray("kept"));
    }

    void touchedWorkingCopyMakesTheDocumentModified()
    {
        QTemporaryDir dir;
        AttachmentPlatform platform(dir.filePath(QStringLiteral("work")));
        TZOLStorageUnit unit(&platform);
        auto manager = unit.GetModelManager<TExternalDocumentManager>();
        TExternalDocument* doc = manager->Add(FileCopy(*manager, QStringLiteral("Notes.txt"), "text"));
        QList<TExternalDocumentManager*> told;
        manager->OnChange = [&told](TExternalDocumentManager* changed) { told << changed; };
        unit.ClearModified();
        // Clearing the unit calls the handler once, with a null pointer instead of the manager, so
        // a handler has to check its argument before using it.
        QCOMPARE(told, (QList<TExternalDocumentManager*>{nullptr}));
        QVERIFY(!unit.IsModified());

        Touch(doc->TempFile(), kStored.addSecs(60));
        // The stamp is now 60 seconds past the stored one. The unit reports itself modified
        // through its manager, and clearing takes the new stamp as the one to compare with.
        QVERIFY(doc->HasChanged());
        QVERIFY(unit.IsModified());
        unit.ClearModified();
        QVERIFY(!unit.IsModified());
        // Once seen, a change stays seen even when the file gets its old time stamp back.
        Touch(doc->TempFile(), kStored.addSecs(120));
        // The idle notice is when the manager looks at the files by itself. It sees 120 seconds
        // against the accepted 60 and remembers the change. The next line puts the file back to
        // 60, so the result can come from that memory alone.
        TApplicationEvents::NotifyIdle();
        Touch(doc->TempFile(), kStored.addSecs(60));
        QVERIFY(manager->IsModified());
        manager->ClearModified();

        // Without the idle check nobody looks between the two changes.
        manager->SetIdleCheckEnabled(false);
        // The clear above accepted 60 seconds again. The file goes to 180 and back to 60 with the
        // check switched off, so the final comparison finds equal stamps and reports no change.
        Touch(doc->TempFile(), kStored.addSecs(180));
        TApplicationEvents::NotifyIdle();
        Touch(doc->TempFile(), kStored.addSecs(60));
        QVERIFY(!manager->IsModified());
    }

    void aWorkingCopyHeldElsewhere()
    {
        QTemporaryDir dir;
        AttachmentPlatform platform(dir.filePath(QStringLiteral("work")));
        TZOLStorageUnit unit(&platform);
        auto manager = unit.GetModelManager<TExternalDocumentManager>();
        TExternalDocument* sheet = manager->Add(FileCopy(*manager, QStringLiteral("Budget.XLS"), "sheet"));
        TExternalDocument* text = manager->Add(FileCopy(*manager, QStringLiteral("Notes.txt"), "text"));
        // Plays the part of another program. A shared lock from elsewhere is enough for the
        // document to count as open.
        vn::FileLock otherProgram;
        QCOMPARE(otherProgram.Lock(sheet->TempFile(), vn::FileLockMode::Shared), vn::FileLockResult::Locked);
        QVERIFY(sheet->IsOpen());
        QVERIFY(!text->IsOpen());

        // An open spreadsheet keeps the time stamp it had; other files are read again.
        Touch(sheet->TempFile(), kStored.addDays(1));
        Touch(text->TempFile(), kStored.addDays(1));
        // The sheet is held by the lock and still answers with its earlier time; the text file is
        // not held, and its new time is read at once.
        QCOMPARE(sheet->GetFileDateTime(), kStored);
        QCOMPARE(text->GetFileDateTime(), kStored.addDays(1));

        const QString path = dir.filePath(QStringLiteral("group.vtr"));
        TStorageMetaData metaData;
        // The whole save has to be refused, not just the one attachment: the check after the
        // message makes sure that no storage file is left at the path.
        const QString refused = vntest::RaisedText([&] { SaveStorage({StorageObjectOf(unit)}, metaData, path, nullptr, nullptr); });
        // The refusal as it is given, with the reason in the program's words: another program holds
        // the working copy (it once read "The file is in use by another process.").
        QCOMPARE(refused, QStringLiteral("Couldn't save the embedded file \"%1\". Make sure the file is not opened in an "
                                         "application.\r\n\r\n(Error message:\"filen er i bruk av et annet program\")")
                              .arg(sheet->TempFile()));
        QVERIFY(!QFileInfo::exists(path));
        // An automatic save takes the file as it is.
        TWriteSettings autoSave;
        // The other saves pass no settings and count as saves by the user. This flag is what lets
        // the held file through.
        autoSave.SetAutoSave(1);
        SaveStorage({StorageObjectOf(unit)}, metaData, path, &autoSave, nullptr);
        // Released after the save, so the save has been shown to work while the file was still
        // held.
        otherProgram.Unlock();
        TZOLStorageUnit loaded(&platform);
        LoadStorage(path, nullptr, static_cast<TObject*>(&loaded));
        QCOMPARE(ReadFile(loaded.FindModelManager<TExternalDocumentManager>()->Items(0)->TempFile()),
                 QByteArray("sheet"));
    }
};

VN_TEST_CLASS(TstExternalDocumentManager);
#include "tst_ExternalDocumentManager.moc"
