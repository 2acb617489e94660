/*
 * Tests the model manager of form instances with a running engine: which instances count as
 * modified, what a save writes, how models are found, and what becomes of a root when its storage
 * unit closes. A new engine is started before each test and ended after the test's own units and
 * managers have gone out of scope. The helper classes play the surroundings: a writer that notes
 * entries, an observer that notes events, a platform that fills in settings and a manager that
 * breaks a save. Tests that add to the process-wide unit manager or factory take their additions
 * out again themselves.
 */
#include "FormsTestSupport.h"

#include "Engines/DuzoApi/DuzoForms.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoModelManager/DuzoModelManager.h"
#include "Engines/DuzoModelManager/DuzoStorageEntries.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/storage/ZipStorage.h"
#include "framework/DefaultStorageManager.h"
#include "framework/FrameworkTestSupport.h"

#include <QTest>

namespace {

// Notes the entries a save writes and keeps its settings and metadata.
class RecordingWriter : public IStorageWriteManager
{
public:
    // Only the entry's type is kept; its content is never asked for, so a test sees which entries
    // a save makes and in what order, not their bytes.
    void WriteEntry(IStorageWriteEntry& entry, const TXMLEntryType&) override { entries << entry.GetEntryType(); }
    void Commit() override {}
    TStorageMetaData& GetMetaData() override { return metaData; }
    // Handed out by reference, so what Save puts into the settings can be read from the member
    // afterwards.
    TWriteSettings& GetWriteSettings() override { return settings; }

    QStringList entries;
    TStorageMetaData metaData;
    TWriteSettings settings;
};

// Keeps the event numbers in the order they arrive; sender and data are dropped.
class EventRecorder : public IZOLModelNotification
{
public:
    void Notify(TObject*, int32_t event, TObject*) override { events << event; }
    QList<int> events;
};

// The owner given to a storage unit. It is asked to fill in the settings of a new model manager,
// which is how a version gets into them without an application.
class Platform : public TObject, public IZOLModelManagerInitializator
{
public:
    void InitModelManagerSettings(TObject* settings) override
    {
        // The settings arrive as a plain TObject, so those of another kind of manager pass through
        // untouched.
        if (auto* duzo = dynamic_cast<TDuzoModelManagerSettings*>(settings))
            duzo->Version = QStringLiteral("2021.1");
    }
};

// A manager whose part of a save fails, after the forms were written.
class FailingSaveManager : public TZOLModelManager, public IStorageSaver
{
public:
    IZOLView* CreateView(TZOLViewManager*, const std::shared_ptr<IZOLModel>&, TObject*, IZOLView*) override
    {
        return nullptr;
    }
    // The text is looked for in the error that SaveDocument raises, which ties the failure to this
    // manager.
    void Save(IStorageWriteManager&, const TXMLEntryType&) override { throw EStorageException(QStringLiteral("disk full")); }
};

} // namespace

class TstDuzoModelManager : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_engine = std::make_unique<formstest::FormsEngine>(); }
    void cleanup() { m_engine.reset(); }

    // Instances are noted as "form(instance)" whatever the case of the form id, and a save empties
    // the list.
    void modifiedInstancesByKey()
    {
        Platform platform;
        TZOLStorageUnit unit(&platform);
        auto manager = GetDuzoModelManager(unit, true);
        QCOMPARE(manager->Settings().Version, QStringLiteral("2021.1"));
        QCOMPARE(TDuzoModelManager::InstanceKey(QStringLiteral("B10"), 2), QStringLiteral("B10(2)"));
        manager->SetInstanceModified(QStringLiteral("k1"), 1, true);
        // The same instance in another case adds no second key; the first spelling, "k1(1)", is
        // the one kept.
        manager->SetInstanceModified(QStringLiteral("K1"), 1, true);
        QCOMPARE(manager->ModifiedInstances(), QStringList({"k1(1)"}));
        QVERIFY(manager->IsInstanceModified(QStringLiteral("K1"), 1));
        QVERIFY(!manager->IsInstanceModified(QStringLiteral("K1"), 2));
        QVERIFY(manager->IsModified());

        RecordingWriter writer;
        manager->Save(writer, TXMLEntryType());
        QCOMPARE(writer.entries, QStringList({"DC_Data"}));
        QCOMPARE(writer.settings.GetSetting(kSaveDuzoRootCrcSetting), QString());
        QVERIFY(!manager->IsModified());

        // Kept as XML elsewhere: no entry, but the checksum setting and the cleared list still.
        manager->Settings().SaveAsXml = true;
        // The hook says yes only for this very unit, so the "True" read below also proves that the
        // manager passes its own unit along.
        manager->Settings().OnGetUseFileValidation = [&unit](TZOLStorageUnit* of, bool& value) { value = of == &unit; };
        manager->SetInstanceModified(QStringLiteral("K2"), 1, true);
        RecordingWriter xmlWriter;
        manager->Save(xmlWriter, TXMLEntryType());
        QVERIFY(xmlWriter.entries.isEmpty());
        QCOMPARE(xmlWriter.settings.GetSetting(kSaveDuzoRootCrcSetting), QStringLiteral("True"));
        QVERIFY(!manager->IsModified());
    }

    // A model is found by form id and instance number, and asking for one that does not exist yet
    // also creates the form instance in the root.
    void modelsByFormIdInEitherCase()
    {
        Platform platform;
        TZOLStorageUnit unit(&platform);
        auto manager = GetDuzoModelManager(unit, true);
        QCOMPARE(FindDuzoModelManagerByRoot(manager->Root()), nullptr); // the unit is not an open one
        auto model = manager->GetModel(QStringLiteral("k1"), 2);
        QCOMPARE(manager->GetModel(QStringLiteral("K1"), 2), model);
        QCOMPARE(manager->GetModelCount(), 1);
        QVERIFY(TDuzoForms::FormExists(QString(), manager->Root(), QStringLiteral("K1"), 2));
        QCOMPARE(model->Address()->GetInstance(), 2);

        // The model keeps no separate state as far as a caller can tell: the flag set here shows
        // up in the manager under the same key, and GetModified agrees with it.
        model->SetModified(true);
        QVERIFY(manager->IsInstanceModified(QStringLiteral("K1"), 2));
        QVERIFY(model->GetModified());
        QCOMPARE(manager->FindModelByFormNo(1, 2), model);

        // A form without engine part asks the core for nothing.
        auto info = manager->GetModel(QStringLiteral("INFO"), 1);
        QVERIFY(!info->Address());
        QVERIFY(!info->IsQueryDocument());
        QCOMPARE(info->GetQueryCurrentPage(), 0);

        // Two different failures: K9 is a form id the package does not have, while K2 is known but
        // its instance 5 cannot be created. Each has its own message, so a caller can tell them
        // apart.
        QCOMPARE(vntest::RaisedText([&] { manager->GetModel(QStringLiteral("K9"), 1); }),
                 QStringLiteral("TDuzoModel.Create: FormId \"K9\" does not exist."));
        QCOMPARE(vntest::RaisedText([&] { manager->GetModel(QStringLiteral("K2"), 5); }),
                 QStringLiteral("TDuzoModel.Create: CreateForm \"K2, 5\" failed."));
        // The local pointer still holds the model, so finding nothing afterwards means that the
        // manager's own list let go of it.
        manager->RemoveModel(QStringLiteral("k1"), 2);
        QCOMPARE(manager->FindModel(QStringLiteral("K1"), 2), nullptr);
    }

    // Two open units hold the same form, instance and field, so the root is all that tells their
    // data apart.
    void dataChangedReachesOnlyItsOwnRoot()
    {
        Platform platform;
        TZOLStorageUnitManager& units = GetZOLStorageUnitManager();
        // Units added here count as open, which is what lets FindDuzoModelManagerByRoot find their
        // managers, unlike a unit made on the stack.
        TZOLStorageUnit* first = units.AddStorageUnit(&platform);
        TZOLStorageUnit* second = units.AddStorageUnit(&platform);
        auto mine = GetDuzoModelManager(*first, true);
        auto other = GetDuzoModelManager(*second, true);
        QCOMPARE(FindDuzoModelManagerByRoot(other->Root()), other);
        auto model = mine->GetModel(QStringLiteral("K1"), 1);
        auto otherModel = other->GetModel(QStringLiteral("K1"), 1);
        EventRecorder recorder;
        model->AddObserver(&recorder, QStringLiteral("view"));

        // The write to the other root comes first, while the list is still empty; an event leaking
        // across would show at once.
        SetDuzoInteger(*NewFieldValueAddress(QString(), other->Root(), QStringLiteral("K1"), true, 1, 1, 1), 7);
        QVERIFY(recorder.events.isEmpty());
        SetDuzoInteger(*NewFieldValueAddress(QString(), mine->Root(), QStringLiteral("K1"), true, 1, 1, 1), 7);
        QCOMPARE(recorder.events, QList<int>({kDuzoModelDataChanged}));
        // The recorder is destroyed before the model, which was declared earlier, so it has to be
        // taken off the model's observers first.
        model->RemoveObserver(&recorder);
        // The units live in the process-wide manager and were given a pointer to the local
        // platform, so they must go before this test returns.
        units.RemoveStorageUnit(second->Id());
        units.RemoveStorageUnit(first->Id());
    }

    // A manager's Save clears its list of modified instances, as the first test shows. When a
    // later manager then throws, the document as a whole must still report that it is modified.
    void failedDocumentSaveLeavesItModified()
    {
        GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
        GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
        // The type must be registered before the unit is asked for it below.
        GetZOLModelManagerFactory().RegisterModelManager<FailingSaveManager>();
        {
            auto app = frametest::NewApp();
            auto* root = static_cast<TSeRoot*>(app->OpenNewRoot());
            TZOLStorageUnit* unit = root->StorageUnit();
            GetDuzoModelManager(*unit, true)->SetInstanceModified(QStringLiteral("K1"), 1, true);
            // Called for its effect alone: the unit now has the failing manager, which thereby
            // takes part in the save.
            unit->GetModelManager<FailingSaveManager>();
            const QString path = vn::EnsureTempRootDir() + QStringLiteral("/Failing.vtr");
            QVERIFY(vntest::RaisedText([&] { TDefaultStorageManager::SaveDocument(root, path); }).contains(QStringLiteral("disk full")));
            // The user is still asked before the document closes.
            QVERIFY(root->GetModified());

            // With the failing manager gone, the same document saved to the same path succeeds,
            // and only then is it no longer modified.
            unit->RemoveModelManager(typeid(FailingSaveManager));
            QVERIFY(TDefaultStorageManager::SaveDocument(root, path));
            QVERIFY(!root->GetModified());
        }
        // The factory outlives the test, so the type is taken out again, after the block above has
        // closed the application and its document.
        GetZOLModelManagerFactory().UnregisterModelManager(typeid(FailingSaveManager));
    }

    void closingTheUnitDeletesTheRoot()
    {
        Platform platform;
        int root = -1;
        {
            // The inner block ends the unit while the engine keeps running, so it is the unit's
            // end that deletes the root. The manager is held only for the one statement below and
            // cannot keep the root alive.
            TZOLStorageUnit unit(&platform);
            root = GetDuzoModelManager(unit, true)->Root();
            QVERIFY(TBinPathObj::CreateFromText(QString::number(root))->Root == root);
        }
        // The same number read as a path gives -1 once the root no longer exists.
        QCOMPARE(TBinPathObj::CreateFromText(QString::number(root))->Root, -1);
    }

private:
    std::unique_ptr<formstest::FormsEngine> m_engine;
};

VN_TEST_CLASS(TstDuzoModelManager);
#include "tst_DuzoModelManager.moc"
