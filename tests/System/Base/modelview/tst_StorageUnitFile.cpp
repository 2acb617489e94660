/*
 * Saves storage units to real files and loads them back, checking that managers, models, their
 * order and their loading state survive the trip. Two managers cover two ways of being written:
 * the notes manager is a single entry with one text stream, while the styles manager writes one
 * entry per model itself. On loading, the read entry registered for each entry type finds the unit
 * through the target pointer, asks it for the matching manager and adds the models. The target may
 * be an existing unit or the platform object, for which a new unit is made. Registrations are made
 * once for the whole class and must precede any load.
 */
#include "common/TestSupport.h"
#include "ModelViewFixtures.h"

#include "System/Base/modelview/ModelViewLibrary.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/storage/StorageManager.h"
#include "platform/FolderRoles.h"

#include <QBuffer>
#include <QTest>

namespace {

// These names are both the type written with each entry and the key under which its read class is
// registered, so the two uses must stay equal for a file to load.
const QString kNotesType = QStringLiteral("TstNotesManager");
const QString kStyleType = QStringLiteral("TstStyle");

std::unique_ptr<QIODevice> TextStream(const QString& text)
{
    auto buffer = std::make_unique<QBuffer>();
    // The data is set before opening, since QBuffer ignores setData on an open buffer.
    buffer->setData(text.toUtf8());
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

// The reference cast throws if the manager is of another kind, but the cast on each model is
// unchecked, so the manager passed in must hold nothing but NamedModel objects.
QStringList ModelNames(IZOLModelManager& manager)
{
    auto& base = dynamic_cast<TZOLModelManager&>(manager);
    QStringList names;
    for (int i = 0; i < base.GetModelCount(); ++i)
        names << static_cast<NamedModel*>(base.GetModel(i))->Name();
    return names;
}

// Saved as one entry whose stream lists its models' names.
class NotesFileManager : public NamedManager, public IStorageWriteEntry
{
public:
    NotesFileManager() { name = QStringLiteral("notes"); }
    QString GetEntryType() const override { return kNotesType; }
    QString GetDescription() const override { return QStringLiteral("Notes"); }
    bool HasStreams() override { return true; }
    // The single stream holds one name per line, for example "Note 1", "Note 2" and "Note 3"
    // joined by line breaks. NotesReadEntry splits at the same character, so a name must not
    // contain one. NextStream then returns null to end the sequence.
    std::unique_ptr<QIODevice> FirstStream(TWriteSettings&) override { return TextStream(ModelNames(*this).join(u'\n')); }
    std::unique_ptr<QIODevice> NextStream(TWriteSettings&) override { return nullptr; }
    void WriteInfo(vn::XmlNode, TWriteSettings&) override {}
    void WriteChildren(IStorageWriteManager&, const TXMLEntryType&, TWriteSettings&) override {}
};

// One entry per style model, written by the manager itself; told around the save.
class StyleEntry : public IStorageWriteEntry
{
public:
    explicit StyleEntry(QString style) : m_style(std::move(style)) {}
    QString GetEntryType() const override { return kStyleType; }
    QString GetDescription() const override { return m_style; }
    // Answers true although FirstStream has nothing to give. The style travels in the entry's
    // description, and StyleReadEntry picks it up in ReadStream.
    bool HasStreams() override { return true; }
    std::unique_ptr<QIODevice> FirstStream(TWriteSettings&) override { return nullptr; }
    std::unique_ptr<QIODevice> NextStream(TWriteSettings&) override { return nullptr; }
    void WriteInfo(vn::XmlNode, TWriteSettings&) override {}
    void WriteChildren(IStorageWriteManager&, const TXMLEntryType&, TWriteSettings&) override {}

private:
    QString m_style;
};

class StylesFileManager : public NamedManager, public IStorageSaver, public IStorageSaveNotification
{
public:
    StylesFileManager() { name = QStringLiteral("styles"); }
    // Each entry is a local object that dies at the end of its pass, so the writer must be
    // finished with it when WriteEntry returns. Writing in model order is what brings the styles
    // back in the same order.
    void Save(IStorageWriteManager& writer, const TXMLEntryType& parent) override
    {
        for (const QString& style : ModelNames(*this)) {
            StyleEntry entry(style);
            writer.WriteEntry(entry, parent);
        }
    }
    void BeginSave(IStorageWriteManager&) override { saveEvents << QStringLiteral("begin"); }
    void EndSave(IStorageWriteManager&) override { saveEvents << QStringLiteral("end"); }
    QStringList saveEvents;
};

// What the read entries saw of their manager's state.
QStringList g_loadingSeen;

// A void pointer can only be turned back into the type it was made from, so callers of LoadStorage
// must pass a TObject pointer. The dynamic cast then throws if the object is not a storage unit.
TZOLStorageUnit& UnitOf(void* target)
{
    return dynamic_cast<TZOLStorageUnit&>(*static_cast<TObject*>(target));
}

template <class Manager>
void AddModel(void* target, const QString& modelName)
{
    // Asking the unit for the manager creates it on first use; later calls for the same type find
    // the same one. Two style entries therefore fill one manager.
    auto manager = UnitOf(target).GetModelManager<Manager>();
    // The state is noted before the model is added, once per model. The flag is formatted as a
    // number, so a manager that is loading gives "styles 1".
    g_loadingSeen << QStringLiteral("%1 %2").arg(manager->name).arg(manager->GetState().testFlag(TZOLModelManagerState::Loading));
    manager->AddModel(std::make_shared<NamedModel>(manager, modelName));
}

class NotesReadEntry : public TStorageReadEntry
{
public:
    using TStorageReadEntry::TStorageReadEntry;
    // One call adds several models, one for each line of the stream.
    void ReadStream(std::unique_ptr<QIODevice>& stream, int, void* target) override
    {
        for (const QString& note : QString::fromUtf8(stream->readAll()).split(u'\n'))
            AddModel<NotesFileManager>(target, note);
    }
};

class StyleReadEntry : public TStorageReadEntry
{
public:
    using TStorageReadEntry::TStorageReadEntry;
    // The stream is ignored; the entry's description is the model name, and one call adds one
    // model.
    void ReadStream(std::unique_ptr<QIODevice>&, int, void* target) override
    {
        AddModel<StylesFileManager>(target, Element().GetDescr());
    }
};

// The application's platform object: owner of the units.
class Platform : public TObject, public IZOLModelManagerInitializator
{
public:
    // Called for a manager's settings when a unit makes that manager, so the list records which
    // managers were created and in what order.
    void InitModelManagerSettings(TObject* settings) override { initialised << HubRecorder::NameOf(settings); }
    QStringList initialised;
};

// Each test uses its own file name, so a test does not read what another one wrote.
QString DocumentPath(const QString& name)
{
    QDir().mkpath(vn::TempRootDir());
    return vn::TempRootDir() + u'/' + name;
}

} // namespace

class TstStorageUnitFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The library may already be registered in this process, so its own entry type is looked
        // up first. That registration is left in place by cleanupTestCase, which undoes just the
        // four made below.
        if (!FindFactoryInfo(kZOLStorageUnitEntryType))
            RegisterModelView();
        // Each manager type needs two registrations: a read entry under the type name found in the
        // file, and the manager class in the factory.
        RegisterStorageEntry(kNotesType, ReadEntryClassOf<NotesReadEntry>(), true);
        RegisterStorageEntry(kStyleType, ReadEntryClassOf<StyleReadEntry>(), true);
        GetZOLModelManagerFactory().RegisterModelManager<NotesFileManager>();
        GetZOLModelManagerFactory().RegisterModelManager<StylesFileManager>();
    }
    void cleanupTestCase()
    {
        UnregisterStorageEntry(kNotesType);
        UnregisterStorageEntry(kStyleType);
        GetZOLModelManagerFactory().UnregisterModelManager(typeid(NotesFileManager));
        GetZOLModelManagerFactory().UnregisterModelManager(typeid(StylesFileManager));
    }
    // Runs before each test, because the read entries are created by the storage code and can
    // report only through the global list.
    void init() { g_loadingSeen.clear(); }

    void documentWithTwoManagersComesBack()
    {
        Platform platform;
        TZOLStorageUnitManager& units = GetZOLStorageUnitManager();
        TZOLStorageUnit* saved = units.AddStorageUnit(&platform);
        // Styles is requested before notes, and this order of creation is the order in which the
        // managers are saved and later expected back.
        auto styles = saved->GetModelManager<StylesFileManager>();
        auto notes = saved->GetModelManager<NotesFileManager>();
        for (const QString& style : {QStringLiteral("Heading"), QStringLiteral("Body")})
            styles->AddModel(std::make_shared<NamedModel>(styles, style));
        for (const QString& note : {QStringLiteral("Note 1"), QStringLiteral("Note 2"), QStringLiteral("Note 3")})
            notes->AddModel(std::make_shared<NamedModel>(notes, note));

        const QString path = DocumentPath(QStringLiteral("Group.vtr"));
        TStorageMetaData metaData;
        SaveStorage({StorageObjectOf(*saved)}, metaData, path, nullptr, nullptr);
        QCOMPARE(styles->saveEvents, QStringList({"begin", "end"}));
        // The saved unit is taken out first, so that what is checked below can only have come from
        // the file.
        units.RemoveStorageUnit(saved->Id());

        TZOLStorageUnit* loaded = units.AddStorageUnit(&platform);
        // Dropped here so that the list later shows just the managers made by the load, not those
        // of the saved unit.
        platform.initialised.clear();
        // The explicit cast matters: the parameter loses the type, and UnitOf converts the pointer
        // back as a TObject.
        LoadStorage(path, nullptr, static_cast<TObject*>(loaded));

        QCOMPARE(loaded->GetModelManagerCount(), 2);
        // Read back in the order they were saved, each made while the unit was loading.
        QCOMPARE(dynamic_cast<NamedManager&>(*loaded->GetModelManagerAt(0)).name, QStringLiteral("styles"));
        QCOMPARE(ModelNames(*loaded->GetModelManager<StylesFileManager>()), QStringList({"Heading", "Body"}));
        QCOMPARE(ModelNames(*loaded->GetModelManager<NotesFileManager>()), QStringList({"Note 1", "Note 2", "Note 3"}));
        // Two style entries give two records, and the single notes stream gives three. Each record
        // ends in 1, so the managers were already marked as loading when their first model
        // arrived.
        QCOMPARE(g_loadingSeen, QStringList({"styles 1", "styles 1", "notes 1", "notes 1", "notes 1"}));
        QCOMPARE(platform.initialised, QStringList({"styles", "notes"}));
        QVERIFY(!loaded->GetState().testFlag(TZOLModelManagerState::Loading));
        // The loading mark must be gone from the unit and from each of its managers; one left set
        // would make a finished document look half read.
        for (int i = 0; i < loaded->GetModelManagerCount(); ++i)
            QCOMPARE(loaded->GetModelManagerAt(i)->GetState(), TZOLModelManagerStates());
        units.RemoveStorageUnit(loaded->Id());
    }

    void initializatorTargetGetsANewUnit()
    {
        Platform platform;
        // Made directly and not through the unit manager, so the count taken below does not
        // include it.
        TZOLStorageUnit unit(&platform);
        unit.GetModelManager<NotesFileManager>()->AddModel(
            std::make_shared<NamedModel>(unit.GetModelManager<NotesFileManager>(), QStringLiteral("Only")));
        const QString path = DocumentPath(QStringLiteral("ByPlatform.vtr"));
        TStorageMetaData metaData;
        SaveStorage({StorageObjectOf(unit)}, metaData, path, nullptr, nullptr);

        TZOLStorageUnitManager& units = GetZOLStorageUnitManager();
        const int before = units.GetCount();
        // Listening starts just before the load, so exactly one event of kind 3 means that a
        // single unit was added.
        HubRecorder hub({ekStorageUnitAdded});
        LoadStorage(path, nullptr, static_cast<TObject*>(&platform));
        QCOMPARE(hub.events, QStringList({"3:object"}));
        QCOMPARE(units.GetCount(), before + 1);
        // A new unit goes to the end of the list, so the last item is the one the load made. It
        // must be tied to the platform object that was given as target.
        TZOLStorageUnit* made = units.GetItem(units.GetCount() - 1);
        QCOMPARE(made->Initializator(), &platform);
        QCOMPARE(ModelNames(*made->GetModelManager<NotesFileManager>()), QStringList({"Only"}));
        units.RemoveStorageUnit(made->Id());

        // A plain object is neither a unit nor an initializator, so there is nowhere to load into
        // and the read entry refuses it.
        TObject stranger;
        try {
            LoadStorage(path, nullptr, &stranger);
            QFAIL("no exception");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QStringLiteral("TZOLStorageUnitReadEntry.GetStorageUnit: aInfo is not a valid parameter."));
        }
    }

    void unitWithoutManagersIsAnEmptyEntry()
    {
        TZOLStorageUnit unit(nullptr);
        const QString path = DocumentPath(QStringLiteral("Empty.vtr"));
        TStorageMetaData metaData;
        SaveStorage({StorageObjectOf(unit)}, metaData, path, nullptr, nullptr);
        // Opening a reader shows the entries as they stand in the file, without creating a unit.
        // The element is a reference into the reader, which therefore has to stay alive until the
        // last check.
        const std::unique_ptr<IStorageReadManager> reader = OpenStorageReader(path);
        QCOMPARE(reader->GetEntryCount(), 1);
        const TXMLEntryType& element = reader->GetEntry(0).Element();
        QCOMPARE(element.GetType(), QStringLiteral("ZOLStorageUnit"));
        QCOMPARE(element.GetDescr(), QStringLiteral("Storage unit"));
        QVERIFY(!element.HasChildren());
        QVERIFY(!element.HasNames());
    }
};

VN_TEST_CLASS(TstStorageUnitFile);
#include "tst_StorageUnitFile.moc"
