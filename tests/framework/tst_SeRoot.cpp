/*
 * Exercises the root object behind an open document: the number and auto-save name it gets, how it
 * learns that its contents changed, and how it reads, skips and creates info and query documents.
 * Tests that need numbering or a whole object tree open their roots through an application object,
 * while the name, stream and document tests put a bare root on the stack. The document creators,
 * the form model services and the extra model manager are registered globally, so the tests that
 * install them also take them out again. Expected file names depend on the application code and
 * user name, which are reset before every test.
 */
#include "common/TestSupport.h"
#include "FrameworkTestSupport.h"

#include "framework/ProtoForm.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/modelview/ExternalDocumentManager.h"
#include "System/Base/modelview/ZolModelManager.h"
#include "System/Base/modelview/ZolModelManagerFactory.h"
#include "System/Base/modelview/ZolStorageUnit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QtEndian>

using frametest::TestApp;

namespace {

// Hands ownership to the caller. A missing application is reported by an exception because QVERIFY
// contains a plain return, which does not compile in a function with a return value.
std::unique_ptr<TestApp> NewSeApp()
{
    auto app = TProtoPlatForm::Create<TestApp>();
    if (!app)
        throw Exception(QStringLiteral("no application object"));
    return app;
}

// The cast is unchecked and holds as long as TestApp makes its roots as TSeRoot. The pointer is
// borrowed: the application owns the root, and the pointer is dead after CloseRoot with that
// root's id.
TSeRoot* OpenSeRoot(TestApp& app)
{
    return static_cast<TSeRoot*>(app.OpenNewRoot());
}

// Installs the test document classes for one test and removes them again.
struct SeDocumentCreators
{
    SeDocumentCreators()
    {
        SetInfoDocumentCreator([](int id) { return std::make_unique<frametest::TestInfoDocument>(id); });
        SetQovDocumentCreator([](int id, std::uint8_t mode, const QString& name) {
            return std::make_unique<frametest::TestQovDocument>(id, mode, name);
        });
    }
    ~SeDocumentCreators()
    {
        // Empty functions take the creators out. queryOverviewDocuments first expects failures
        // without creators, so creators left behind by another test would break it. Being a
        // destructor, this also runs when a failed check returns early.
        SetInfoDocumentCreator({});
        SetQovDocumentCreator({});
    }
};

// A model manager whose state is a public flag: a test sets it to play a change in the document
// and reads it to see whether clearing the root's state reached ClearModified. It makes no views
// and hands back the current one.
class SeModifiedManager : public TZOLModelManager
{
public:
    IZOLView* CreateView(TZOLViewManager*, const std::shared_ptr<IZOLModel>&, TObject*, IZOLView* current) override
    {
        return current;
    }
    bool IsModified() override { return modified; }
    void ClearModified() override { modified = false; }
    bool modified = false;
};

// Four bytes, lowest first, whatever the byte order of the machine: 2 becomes 02 00 00 00.
QByteArray SeInt(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// One length byte and then the text, so "QOVINFO" takes 8 bytes and starts with 7. The single byte
// limits the text to 255 bytes.
QByteArray SeMarker(const QByteArray& text)
{
    return char(text.size()) + text;
}

// An info document record: id, text length, text.
QByteArray SeInfoRecord(qint32 id, const QByteArray& text)
{
    // The length counts the text alone. Id 5 with "first" gives 4 + 4 + 5 = 13 bytes.
    return SeInt(id) + SeInt(qint32(text.size())) + text;
}

// A minimal form. Its definition starts with the length byte 4 before the name, and FormName is
// expected to give "KONS" without it. The K also ends the hex escape; a name starting with a
// letter from A to F would be swallowed into it.
class SeTestForm : public TProtoDCForm
{
public:
    SeTestForm() : TProtoDCForm(1, 1) {}
    QByteArray FormDefinition() const override { return QByteArrayLiteral("\x04KONS"); }
    // This number comes back as the instance in "KONS(3)", the text formsAndEngines builds from
    // the model request.
    std::uint16_t InstanceNo() const override { return 3; }
    void RegisterNavigator() override {}
};

// Adds nothing to its base; it serves as a middle level between a root and a form.
class SeTestEngine : public TProtoEngine
{
public:
    SeTestEngine() : TProtoEngine(1, 1) {}
};

} // namespace

class TstSeRoot : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Runs before every test and every data row. The code gives the ending ".vn~" and the
        // empty user name gives "master", so a user set by autoSaveNames does not reach the names
        // that other tests expect.
        GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
        GetZOLGlobal().SetUserName(QString());
    }

    // Four roots get 0 to 3. Closing the one with number 2 leaves a gap, and the next root takes 2
    // rather than 4.
    void rootNumbersTakeTheLowestFree()
    {
        auto app = NewSeApp();
        std::vector<TSeRoot*> roots;
        for (int i = 0; i < 4; ++i) {
            roots.push_back(OpenSeRoot(*app));
            QCOMPARE(roots.back()->RootNumber(), i);
        }
        // After this call roots[2] dangles, so the vector is not read again below.
        app->CloseRoot(roots[2]->RootId());
        QCOMPARE(OpenSeRoot(*app)->RootNumber(), 2);
        // Fills every remaining number. With none left, FreeRootNumber answers -1 instead of
        // raising.
        while (app->Count() < kMaxOpenRoots)
            OpenSeRoot(*app)->RootNumber();
        QCOMPARE(app->FreeRootNumber(), -1);
        // This root is not closed through the application, so the unique_ptr frees it. It can
        // still be made when the numbers are used up, but carries -1.
        std::unique_ptr<TProtoRoot> extra(app->NewRoot(false));
        auto* unnumbered = static_cast<TSeRoot*>(extra.get());
        QCOMPARE(unnumbered->RootNumber(), -1);
        // For a root without a number the -1 is written into the name as it is.
        // GetAutoSaveFileName(-1) differs: it gives a pattern with "*", as autoSaveNames shows.
        QVERIFY(unnumbered->AutoSaveFileName().endsWith(QStringLiteral("master_-1.vn~")));
    }

    // Another copy of the program holds number 0 (its lock file); ours must not take it, and
    // closing our root must not delete that copy's auto-save file.
    void numbersHeldByAnotherCopyAreNotFree()
    {
        auto app = NewSeApp();
        TSeRoot* probe = OpenSeRoot(*app);
        const QString otherAutoSave = probe->GetAutoSaveFileName(0);
        const QString otherLock = otherAutoSave + QStringLiteral(".lock");
        // The probe served to learn the file names and holds number 0 itself, so it has to go
        // before the other copy can be played.
        app->CloseRoot(probe->RootId());
        // Both files are made by hand and closed at once. The auto-save file must exist, or the
        // later check that it survived would prove nothing.
        QFile(otherLock).open(QIODevice::WriteOnly);
        QFile(otherAutoSave).open(QIODevice::WriteOnly);
        vn::FileLock otherCopy;
        // The other copy is played by a second lock object in this process, holding the lock file
        // that belongs to number 0.
        QCOMPARE(otherCopy.Lock(otherLock, vn::FileLockMode::Exclusive), vn::FileLockResult::Locked);

        TSeRoot* root = OpenSeRoot(*app);
        QCOMPARE(root->RootNumber(), 1);
        app->CloseRoot(root->RootId());
        // The closed root had number 1, so the files of number 0 were not its own to delete.
        QVERIFY(QFile::exists(otherAutoSave));

        // After unlocking, both files are still on disk and yet number 0 is free again: the held
        // lock decides, not the existence of the file.
        otherCopy.Unlock();
        root = OpenSeRoot(*app);
        QCOMPARE(root->RootNumber(), 0);
        QCOMPARE(root->AutoSaveFileName(), otherAutoSave);
        app->CloseRoot(root->RootId());
        // This time the root held number 0, so closing it removes the auto-save file and the lock
        // file, though neither was created by this root.
        QVERIFY(!QFile::exists(otherAutoSave));
        QVERIFY(!QFile::exists(otherLock));
    }

    void autoSaveNames_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("no user") << "" << 0 << "master_0.vn~";
        QTest::newRow("user lower-cased") << "OLA" << 3 << "ola_3.vn~";
        // The number -1 asks for a pattern that matches the auto-save files of this user under any
        // number.
        QTest::newRow("pattern") << "OLA" << -1 << "ola_*.vn~";
    }
    void autoSaveNames()
    {
        QFETCH(QString, user);
        QFETCH(int, number);
        // A temporary root with capitals: only the file name is lower-cased.
        QTemporaryDir base;
        const QString folder = base.path() + QStringLiteral("/Home/Ola");
        QVERIFY(QDir().mkpath(folder));
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QByteArray previous = qgetenv("VANTREL_TEMP_DIR");
        // The variable has to be set before the root is asked for a name, because the folder part
        // of the name comes from it.
        qputenv("VANTREL_TEMP_DIR", folder.toUtf8());
        GetZOLGlobal().SetUserName(user);
        TSeRoot root;
        const QString name = root.GetAutoSaveFileName(number);
        // Restored before the checks, since a failing check returns at once and would leave the
        // variable pointing at a folder that is about to be removed.
        qputenv("VANTREL_TEMP_DIR", previous);
        QTEST(QFileInfo(name).fileName(), "fileName");
        QCOMPARE(QFileInfo(name).absolutePath(), folder);
    }

    void modifiedComesFromTheStorageUnit()
    {
        // The class must be registered before the storage unit is asked for it; GetModelManager
        // below finds it by its type.
        GetZOLModelManagerFactory().RegisterModelManager<SeModifiedManager>();
        auto app = NewSeApp();
        TSeRoot* root = OpenSeRoot(*app);
        auto manager = root->StorageUnit()->GetModelManager<SeModifiedManager>();
        QVERIFY(!root->GetModified());
        QVERIFY(!root->NeedsAutoSave());
        // Nobody tells the root about the change. The root asks the managers of its storage unit
        // and the application asks its roots, so the flag alone turns both answers.
        manager->modified = true;
        QVERIFY(root->GetModified());
        QVERIFY(app->GetModified());
        // Clearing runs the other way, from the root down to ClearModified of the manager.
        // EverModified still remembers that there was a change.
        root->SetModified(false);
        QVERIFY(!manager->modified);
        QVERIFY(!root->GetModified());
        QVERIFY(root->EverModified());
        // Saving the document is no automatic save: the mark stays until one is written.
        QVERIFY(root->NeedsAutoSave());
        // The application and its root go first, so the storage unit that used the manager is gone
        // when the class is unregistered.
        app.reset();
        GetZOLModelManagerFactory().UnregisterModelManager(typeid(SeModifiedManager));
    }

    void attachmentsHearTheDocumentIsClean()
    {
        RegisterExternalDocuments();
        auto app = NewSeApp();
        TSeRoot* root = OpenSeRoot(*app);
        auto attachments = root->StorageUnit()->GetModelManager<TExternalDocumentManager>();
        auto doc = std::make_unique<TExternalDocument>(attachments.get());
        doc->SetKind(edkFileCopy);
        // The working copy gets a folder of its own; the last check of this test expects that
        // whole folder to be gone.
        const QString workingCopy = MakeExternalTempPath(attachments->TempFolder(), QStringLiteral("Report.xls"));
        QFile file(workingCopy);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        doc->SetTempFile(workingCopy);
        // The attachment now belongs to the manager, and adding it is enough to make the root
        // modified.
        attachments->Add(std::move(doc));
        QVERIFY(root->GetModified());
        bool toldClean = false;
        // A call with a null manager is the sign that the document is clean. The flag follows the
        // latest call, so a call with a manager would set it back to false.
        attachments->OnChange = [&toldClean](TExternalDocumentManager* manager) { toldClean = !manager; };
        root->SetModified(false);
        QVERIFY(toldClean);
        QVERIFY(!root->GetModified());
        // Another program writes the working copy.
        QVERIFY(file.open(QIODevice::ReadWrite));
        // ReadWrite does not truncate, so the file stays empty and its time is the one thing that
        // changes. The time lies in the past, which shows that a different time counts and not
        // just a newer one. The file must be open for setFileTime.
        QVERIFY(file.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(12, 0)), QFileDevice::FileModificationTime));
        file.close();
        QVERIFY(root->GetModified());
        // This shared pointer would keep the manager alive beyond CloseRoot, while the check below
        // expects its folder to be removed by then.
        attachments.reset();
        app->CloseRoot(root->RootId());
        QVERIFY(!QFileInfo::exists(QFileInfo(workingCopy).absolutePath()));
    }

    void legacyBlocks_data()
    {
        QTest::addColumn<int>("seVer");
        QTest::addColumn<bool>("withQov");
        QTest::newRow("770 without block lengths") << 770 << false;
        QTest::newRow("771 with block lengths") << 771 << false;
        QTest::newRow("771 both blocks") << 771 << true;
    }
    void legacyBlocks()
    {
        QFETCH(int, seVer);
        QFETCH(bool, withQov);
        SeDocumentCreators creators;
        // A count followed by the records: 4 + 13 + 14 = 31 bytes here. The query body is 12 bytes
        // and adds two documents to the root.
        const QByteArray infoBody = SeInt(2) + SeInfoRecord(5, "first") + SeInfoRecord(9, "second");
        const QByteArray qovBody = SeInt(2) + SeInt(4) + SeInt(6);
        // Above version 770 a block carries the length of its body between marker and body. At 771
        // the info block is 13 + 4 + 31 = 48 bytes; at 770 the four length bytes are missing.
        auto block = [seVer](const QByteArray& marker, const QByteArray& body) {
            return SeMarker(marker) + (seVer > 770 ? SeInt(qint32(body.size())) : QByteArray()) + body;
        };
        // The query block comes first and may be absent. "tail" shows that reading stops right
        // behind the last block and takes no byte too many.
        QByteArray data = (withQov ? block("QOVINFO", qovBody) : QByteArray()) + block("INFODOCUMENT", infoBody) + "tail";
        QBuffer stream(&data);
        stream.open(QIODevice::ReadOnly);
        TSeRoot root;
        root.ReadLegacyStream(stream, seVer);
        QCOMPARE(stream.read(4), QByteArrayLiteral("tail"));
        QCOMPARE(root.GetInfoDocument(9)->DocType(), kDocTypeInfoDocument);
        QCOMPARE(static_cast<frametest::TestInfoDocument*>(root.GetInfoDocument(5))->text, QStringLiteral("first"));
        QCOMPARE(static_cast<frametest::TestInfoDocument*>(root.GetInfoDocument(9))->text, QStringLiteral("second"));
        // Both kinds of document are counted together: two info documents, and two query documents
        // when that block is there.
        QCOMPARE(root.Count(), withQov ? 4 : 2);

        // Skipping: a file of 770 or older carries no lengths to skip by.
        stream.seek(0);
        if (seVer <= 770) {
            QVERIFY_THROWS_EXCEPTION(EInOutError, SkipInfoDocumentBlock(stream, seVer));
            return;
        }
        // In the row without a query block this must leave the stream where it is, or the info
        // block would not be found next.
        SkipQovDocumentBlock(stream, seVer);
        SkipInfoDocumentBlock(stream, seVer);
        QCOMPARE(stream.read(4), QByteArrayLiteral("tail"));
    }

    void skipErrorTexts()
    {
        QByteArray data = SeMarker("QOVINFO") + SeInt(0) + SeMarker("INFODOCUMENT") + SeInt(0);
        QBuffer stream(&data);
        stream.open(QIODevice::ReadOnly);
        try {
            SkipInfoDocumentBlock(stream, 771); // not at an info block: the stream stays
            QCOMPARE(stream.pos(), qint64(0));
            // The stream still stands at the query block, so this version, which has no lengths,
            // must raise. Being elsewhere is no error, but standing at a block that cannot be
            // skipped is.
            SkipQovDocumentBlock(stream, 700);
            QFAIL("no exception");
        } catch (const EInOutError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Can not skip QOVDocument in this fileversion"));
        }
        // Marker length byte, seven letters and the four bytes after them: 12 is where the info
        // marker starts, wherever the failed skip left the stream.
        stream.seek(1 + 7 + 4);
        try {
            SkipInfoDocumentBlock(stream, 770);
            QFAIL("no exception");
        } catch (const EInOutError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Can not skip InfoDocument in this fileversion"));
        }
    }

    void queryOverviewDocuments()
    {
        TSeRoot root;
        // No creators are installed yet, so a document cannot be made and both kinds of request
        // raise. The creators must therefore not be declared further up.
        QVERIFY_THROWS_EXCEPTION(Exception, root.NewQovDocument(7, "X"));
        try {
            root.GetInfoDocument(1);
            QFAIL("no exception");
        } catch (const Exception& e) {
            QVERIFY(e.Message().contains(QStringLiteral("TInfoDocument")));
        }
        SeDocumentCreators creators;
        // Asking for an id that is missing creates the document. Ids 0 and 2 leave a gap, so the
        // next new document gets 1 and the one after it 3.
        root.GetQovDocument(0, 7, "A");
        root.GetQovDocument(2, 7, "B");
        QCOMPARE(root.NewQovDocument(7, "FORM"), 1);
        // Document 1 exists already and is returned as it is; the mode and name passed here do not
        // replace "FORM".
        QCOMPARE(root.GetQovDocument(1, 0, QString())->DocumentName(), QStringLiteral("FORM"));
        QCOMPARE(root.NewQovDocument(7, "NEXT"), 3);
        // The first request creates the document and the second returns the same object.
        QCOMPARE(root.GetInfoDocument(4), root.GetInfoDocument(4));
    }

    void reportDataCallsRaise_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("text");
        QTest::newRow("ValueType") << 0 << "Call to TProtoRoot.ValueType(I,\"\")";
        QTest::newRow("ValueAsBoolean") << 1 << "Call to TProtoRoot.ValueAsBoolean(I,\"\")";
        QTest::newRow("ValueAsInteger") << 2 << "Call to TProtoRoot.ValueAsInteger(I,\"\")";
        QTest::newRow("ValueAsFloat") << 3 << "Call to TProtoRoot.ValueAsFloat(I,\"\")";
        QTest::newRow("ValueAsString") << 4 << "Call to TProtoRoot.ValueAsString(I,\"\")";
        QTest::newRow("ValueAsDateTime") << 5 << "Call to TProtoRoot.ValueAsDateTime(I,\"\")";
        QTest::newRow("AnythingIn") << 6 << "Call to TProtoRoot.AnythingIn(I,\"\")";
        QTest::newRow("GetLoopIterator") << 7 << "Call to TProtoRoot.GetLoopIterator(I,\"\")";
        QTest::newRow("InitSectionData") << 8 << "Call to TProtoRoot.InitSectionData(\"S1\")";
        QTest::newRow("DoneSectionData") << 9 << "Call to TProtoRoot.DoneSectionData(\"S1\")";
    }
    void reportDataCallsRaise()
    {
        QFETCH(int, operation);
        TProtoRoot root;
        IDataProviderItem& item = root;
        QVERIFY(!item.Accepts(QStringLiteral("DC")));
        const TZolAddressRef none;
        // The position in this array is the "operation" number of the data rows, so both must keep
        // the same order. Null arguments are enough, because each call is expected to raise and
        // not to look anything up.
        const std::function<void()> calls[] = {
            [&] { item.ValueType(nullptr, nullptr, none); },
            [&] { item.ValueAsBoolean(nullptr, nullptr, none); },
            [&] { item.ValueAsInteger(nullptr, nullptr, none); },
            [&] { item.ValueAsFloat(nullptr, nullptr, none); },
            [&] { item.ValueAsString(nullptr, nullptr, none); },
            [&] { item.ValueAsDateTime(nullptr, nullptr, none); },
            [&] { item.AnythingIn(nullptr, nullptr, true, none); },
            [&] { item.GetLoopIterator(nullptr, nullptr, none); },
            [&] { item.InitSectionData(QStringLiteral("S1")); },
            [&] { item.DoneSectionData(QStringLiteral("S1")); },
        };
        try {
            calls[operation]();
            QFAIL("no exception");
        } catch (const Exception& e) {
            QTEST(e.Message(), "text");
        }
    }

    void formsAndEngines()
    {
        SeTestForm form;
        form.SetMonitorUseCount(2);
        // A count below zero is stored as 0, so it does not carry over to later counting.
        form.SetMonitorUseCount(-1);
        QCOMPARE(form.MonitorUseCount(), 0);
        QCOMPARE(form.FormName(), QStringLiteral("KONS"));
        QVERIFY(form.IsFormsEngineForm());
        try {
            // A form without a parent has no root to take the id from, and the error names the
            // class of the form.
            form.RootId();
            QFAIL("no exception");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QStringLiteral("TProtoEngine.RootId didn't find root owner in class SeTestForm"));
        }

        auto app = NewSeApp();
        TSeRoot* root = OpenSeRoot(*app);
        // The engine and the form are handed to the tree with AddChild and not deleted here. The
        // form then finds its root two levels up, through the engine.
        auto* engine = new SeTestEngine;
        root->AddChild(engine);
        auto* inner = new SeTestForm;
        engine->AddChild(inner);
        QCOMPARE(inner->RootId(), root->RootId());
        QCOMPARE(inner->GetModel(), nullptr); // no model services registered
        QString asked;
        // Returns no model but records what was asked. That it is asked at all, after the earlier
        // GetModel gave null, shows that a null result is not kept.
        SetFormModelServices({[&](TZOLStorageUnit& unit, const QString& name, int instance, TProtoForm&) {
                                  asked = QStringLiteral("%1 %2(%3)").arg(unit.Id()).arg(name).arg(instance);
                                  return std::shared_ptr<IZOLModel>();
                              },
                              {}});
        inner->GetModel();
        // The service refers to the local variable "asked", so it must be taken out before this
        // function ends.
        SetFormModelServices({});
        QCOMPARE(asked, QStringLiteral("%1 KONS(3)").arg(root->RootId()));
        QVERIFY(!inner->IsQueryDocument());
    }
};

VN_TEST_CLASS(TstSeRoot);
#include "tst_SeRoot.moc"
