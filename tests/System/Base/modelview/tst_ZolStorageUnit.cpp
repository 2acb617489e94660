#include "common/TestSupport.h"
#include "ModelViewFixtures.h"

#include "System/Base/modelview/ZolStorageUnit.h"
#include "platform/Exception.h"

#include <QTest>

namespace {

class NotesManager : public NamedManager
{
public:
    NotesManager() { name = QStringLiteral("notes"); }
};

class StylesManager : public NamedManager
{
public:
    StylesManager() { name = QStringLiteral("styles"); }
};

// Derived with another name: not found under its base class.
class SpecialNotesManager : public NotesManager
{
};

// A manager that cannot close, as one whose data cannot be written.
class StubbornManager : public NamedManager
{
public:
    bool Close() override { throw EInOutError(QStringLiteral("styles could not be written")); }
};

class RecordingPlatform : public IZOLModelManagerInitializator
{
public:
    void InitModelManagerSettings(TObject* settings) override { initialised << HubRecorder::NameOf(settings); }
    QStringList initialised;
};

// Registers the test managers for one test and removes them again.
struct Registered
{
    Registered()
    {
        GetZOLModelManagerFactory().RegisterModelManager<NotesManager>();
        GetZOLModelManagerFactory().RegisterModelManager<StylesManager>();
        GetZOLModelManagerFactory().RegisterModelManager<SpecialNotesManager>();
        GetZOLModelManagerFactory().RegisterModelManager<StubbornManager>();
    }
    ~Registered()
    {
        GetZOLModelManagerFactory().UnregisterModelManager(typeid(NotesManager));
        GetZOLModelManagerFactory().UnregisterModelManager(typeid(StylesManager));
        GetZOLModelManagerFactory().UnregisterModelManager(typeid(SpecialNotesManager));
        GetZOLModelManagerFactory().UnregisterModelManager(typeid(StubbornManager));
    }
};

} // namespace

class TstZolStorageUnit : public QObject
{
    Q_OBJECT
private slots:
    void registryRefusesDuplicatesAndStrangers()
    {
        Registered registered;
        TZOLModelManagerFactory& factory = GetZOLModelManagerFactory();
        try {
            factory.RegisterModelManager<NotesManager>();
            QFAIL("no exception");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QStringLiteral("Class NotesManager already registred in "
                                                 "TZOLModelManagerFactory.RegisterModelManager"));
        }
        factory.UnregisterModelManager(typeid(NamedManager)); // never registered: nothing
        try {
            factory.CreateModelManager(typeid(NamedManager));
            QFAIL("no exception");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QStringLiteral("Class NamedManager not registred in TZOLModelManagerFactory"));
        }
        QCOMPARE(ZOLClassName(typeid(TZOLStorageUnit)), QStringLiteral("TZOLStorageUnit"));
    }

    void managersAreMadeOnceOnDemand()
    {
        Registered registered;
        RecordingPlatform platform;
        TZOLStorageUnit unit(&platform);
        QVERIFY(!unit.FindModelManager<NotesManager>());
        QCOMPARE(unit.GetModelManagerCount(), 0);

        auto notes = unit.GetModelManager<NotesManager>();
        QVERIFY(notes);
        QCOMPARE(unit.GetModelManager<NotesManager>(), notes);
        QCOMPARE(unit.FindModelManager<NotesManager>(), notes);
        QCOMPARE(notes->initializeCount, 1);
        QCOMPARE(notes->initializedWith, &platform);
        QCOMPARE(notes->GetStorageUnit(), &unit);
        QCOMPARE(platform.initialised, QStringList({"notes"}));
        QVERIFY(!unit.FindModelManager<SpecialNotesManager>());

        auto special = unit.GetModelManager<SpecialNotesManager>();
        QVERIFY(special != notes);
        QCOMPARE(unit.GetModelManagerCount(), 2);
        QVERIFY_THROWS_EXCEPTION(Exception, unit.GetModelManager<NamedManager>());
        QCOMPARE(unit.GetModelManagerCount(), 2);
    }

    void modifiedAsksEveryManager()
    {
        Registered registered;
        TZOLStorageUnit unit(nullptr);
        QVERIFY(!unit.IsModified());
        auto notes = unit.GetModelManager<NotesManager>();
        auto styles = unit.GetModelManager<StylesManager>();
        styles->AddModel(std::make_shared<NamedModel>(styles, QStringLiteral("s1")));
        QVERIFY(!unit.IsModified());
        styles->GetModelIntf(0)->SetModified(true);
        QVERIFY(unit.IsModified());
        unit.ClearModified();
        QVERIFY(!unit.IsModified());
    }

    void loadingIsHandedToTheManagers()
    {
        Registered registered;
        TZOLStorageUnit unit(nullptr);
        auto before = unit.GetModelManager<NotesManager>();
        unit.SetState(TZOLModelManagerState::Loading);
        auto during = unit.GetModelManager<StylesManager>();
        QVERIFY(before->GetState().testFlag(TZOLModelManagerState::Loading));
        QVERIFY(during->GetState().testFlag(TZOLModelManagerState::Loading));

        unit.SetState(TZOLModelManagerState::Loading | TZOLModelManagerState::Closing);
        QVERIFY(!during->GetState().testFlag(TZOLModelManagerState::Closing));
        unit.SetState({});
        QCOMPARE(before->GetState(), TZOLModelManagerStates());
        QCOMPARE(during->GetState(), TZOLModelManagerStates());
    }

    void removingAUnitClosesItsManagersLastFirst()
    {
        Registered registered;
        RecordingPlatform platform;
        TZOLStorageUnitManager& units = GetZOLStorageUnitManager();
        HubRecorder hub({ekModelClosed, ekStorageUnitAdded, ekStorageUnitRemoved, ekModelManagerRemoved});
        TZOLStorageUnit* unit = units.AddStorageUnit(&platform);
        unit->SetId(4711);
        QCOMPARE(units.FindStorageUnit(4711), unit);
        QCOMPARE(units.GetItem(units.GetCount() - 1), unit);
        auto notes = unit->GetModelManager<NotesManager>();
        auto styles = unit->GetModelManager<StylesManager>();
        styles->AddModel(std::make_shared<NamedModel>(styles, QStringLiteral("s1")));

        units.RemoveStorageUnit(815); // not open: nothing
        units.RemoveStorageUnit(4711);
        QVERIFY(!units.FindStorageUnit(4711));
        QCOMPARE(hub.events, QStringList({"3:object", "4:object", "7:styles", "1:s1", "7:notes"}));
        QVERIFY(notes->GetState().testFlag(TZOLModelManagerState::Closing));
        QCOMPARE(styles->GetModelCount(), 0);
        QVERIFY(!styles->GetStorageUnit());
    }

    void removingOneManager()
    {
        Registered registered;
        TZOLStorageUnit unit(nullptr);
        HubRecorder hub({ekModelManagerRemoved});
        auto notes = unit.GetModelManager<NotesManager>();
        unit.RemoveModelManager(typeid(StylesManager)); // absent: nothing
        unit.RemoveModelManager(typeid(NotesManager));
        QCOMPARE(hub.events, QStringList({"7:notes"}));
        QCOMPARE(unit.GetModelManagerCount(), 0);
        QVERIFY(unit.GetModelManager<NotesManager>() != notes);
    }

    void aManagerThatCannotCloseIsLoggedAndTheOthersStillClose()
    {
        Registered registered;
        std::shared_ptr<NotesManager> notes;
        {
            TZOLStorageUnit unit(nullptr);
            notes = unit.GetModelManager<NotesManager>();
            unit.GetModelManager<StubbornManager>();
        }
        QVERIFY(notes->GetState().testFlag(TZOLModelManagerState::Closing));
        QVERIFY(!notes->GetStorageUnit());
        const QStringList log = vntest::LogTexts();
        QVERIFY(!log.isEmpty());
        QCOMPARE(log.last(), QStringLiteral("TZOLStorageUnit: closing a model manager: styles could not be written"));
    }
};

VN_TEST_CLASS(TstZolStorageUnit);
#include "tst_ZolStorageUnit.moc"
