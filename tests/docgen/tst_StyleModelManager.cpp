/*
 * Tests how a TDGDStyleModelManager hands out its style sets as streams and how it merges package
 * styles from template folders into its base set. The helpers make the inputs: style XML,
 * descriptions, and a platform that passes the folders to a manager. The largest test saves one
 * storage unit to a file, loads the file into a new unit and compares the style names in order.
 * The storage units need the registration done in initTestCase() before they can supply a style
 * manager.
 */
#include "docgen/StyleModelManager.h"

#include "common/TestSupport.h"
#include "docgen/TemplateTestFiles.h"
#include "System/Base/modelview/ModelViewLibrary.h"
#include "System/Base/modelview/ZolModelManagerFactory.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/storage/StorageManager.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The result holds the named styles and no default ones, which is why the merge tests can list the
// expected names in full.
QByteArray StylesXml(const QStringList& paragraphStyles)
{
    TTkXMLStyleManager styles(false);
    for (const QString& name : paragraphStyles)
        styles.AddStyle(name, std::make_unique<TXMLParagraphStyle>(name, QString()));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    styles.SaveToStream(buffer);
    return buffer.data();
}

// Names come in list order, so comparing the result checks the order of merging as well as the
// content.
QStringList StyleNames(const TTkXMLStyleManager& styles)
{
    QStringList names;
    for (int i = 0; i < styles.GetCount(); ++i)
        names << styles.GetStyle(i)->Name();
    return names;
}

// Walks the entry as a writer would: FirstStream() starts, NextStream() goes on, and a null stream
// ends the loop. Each stream is read to its end before the next is asked for, and the assignment
// destroys the old stream only after NextStream() has returned.
QList<QByteArray> StreamsOf(IStorageWriteEntry& entry)
{
    TWriteSettings settings;
    QList<QByteArray> streams;
    for (std::unique_ptr<QIODevice> stream = entry.FirstStream(settings); stream; stream = entry.NextStream(settings))
        streams << stream->readAll();
    return streams;
}

// The file name is a fixed path that no test creates, so a package that gets merged must have been
// found by its name in the template folders.
std::unique_ptr<TTemplateMetadata> Description(const QString& name, TTemplateState state, const QString& basedOn)
{
    auto description = std::make_unique<TTemplateMetadata>(kTemplateFileKind, QStringLiteral("/old/place.dts"));
    description->Name = name;
    description->State = state;
    description->BasedOnName = basedOn;
    return description;
}

// The host of the storage units: hands every style manager its template folders.
class StylePlatform : public TObject, public IZOLModelManagerInitializator
{
public:
    // Settings objects of other types fail the cast and are left as they are.
    void InitModelManagerSettings(TObject* settings) override
    {
        if (auto* manager = dynamic_cast<TDGDStyleModelManager*>(settings))
            manager->Settings().TemplateFolders = folders;
    }
    QString folders;
};

} // namespace

class TstStyleModelManager : public QObject
{
    Q_OBJECT

private slots:
    // Registers the model view only if its storage unit type is still unknown, so an earlier
    // registration in the same process is kept. cleanupTestCase() takes back the style manager's
    // registration alone.
    void initTestCase()
    {
        if (!FindFactoryInfo(kZOLStorageUnitEntryType))
            RegisterModelView();
        RegisterDGDStyleModelManager();
    }
    void cleanupTestCase() { UnregisterDGDStyleModelManager(); }

    void streamsComeInTheirOrder()
    {
        TDGDStyleModelManager manager;
        vn::XmlDocument document;
        const vn::XmlNode info = document.CreateDocumentElement(QStringLiteral("info"));
        TWriteSettings settings;
        // A set gives two streams, its description and then its styles. The base set has no
        // description yet, so the first stream is there but empty, which keeps the positions
        // fixed.
        QCOMPARE(StreamsOf(manager).size(), 2);
        QVERIFY(StreamsOf(manager).front().isEmpty());
        manager.WriteInfo(info, settings);
        QVERIFY(!info.ChildElement(QStringLiteral("extendedCount")));

        // The return value decides whether the new set is kept. For "none" a style is added, yet
        // the result is false, so the caller gets null and the set is not counted. Only "A"
        // receives a description.
        manager.Settings().OnCreateExtended = [](TDGDStyleModelManager&, const QString& id,
                                                 std::unique_ptr<TTemplateMetadata>& description,
                                                 TTkXMLStyleManager& styles) {
            if (id == QLatin1String("A"))
                description = Description(QStringLiteral("Pakke A"), tsSystem, QString());
            styles.AddStyle(QStringLiteral("Stil ") + id, std::make_unique<TXMLParagraphStyle>(id, QString()));
            return id != QLatin1String("none");
        };
        TTkXMLStyleManager* a = manager.GetExtendedStyleManager(QStringLiteral("A"));
        QVERIFY(a);
        // A second request returns the stored set without making a new one. Ids differ by case, so
        // "a" gets a set of its own and the count below is 2.
        QCOMPARE(manager.GetExtendedStyleManager(QStringLiteral("A")), a);
        QVERIFY(manager.GetExtendedStyleManager(QStringLiteral("a")) != a);
        QVERIFY(!manager.GetExtendedStyleManager(QStringLiteral("none")));
        QCOMPARE(manager.ExtendedCount(), 2);
        // Without the callback an unknown id gives null, while the sets already made stay for the
        // streams below.
        manager.Settings().OnCreateExtended = nullptr;
        QVERIFY(!manager.GetExtendedStyleManager(QStringLiteral("B")));

        manager.WriteInfo(info, settings);
        QCOMPARE(info.ChildElement(QStringLiteral("extendedCount")).Text(), QStringLiteral("A,a"));
        const QList<QByteArray> streams = StreamsOf(manager);
        // Two streams for the base set and two for each extended set: 2 + 2 * 2 = 6. Positions 2
        // and 3 belong to "A", 4 and 5 to "a", whose description stream is empty.
        QCOMPARE(streams.size(), 6);
        QVERIFY(streams[0].isEmpty());
        QVERIFY(streams[2].contains("<name>Pakke A</name>"));
        QVERIFY(streams[3].contains("Stil A"));
        QVERIFY(streams[4].isEmpty());
        QVERIFY(streams[5].contains("Stil a"));
    }

    void loadingMergesThePackageTemplates_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("withFolders");
        QTest::addColumn<QStringList>("styles");
        // The saved "Lagret" stays first. The origin "Basis" then adds "Grunn" and "Felles", and
        // the package itself adds "Egen"; its own "Felles" is already listed and makes no second
        // entry. A system package skips the origin, so "Felles" then comes from the package.
        QTest::newRow("user: origin, then own")
            << int(tsUser) << true << QStringList{"Lagret", "Grunn", "Felles", "Egen"};
        QTest::newRow("system: own only") << int(tsSystem) << true << QStringList{"Lagret", "Felles", "Egen"};
        QTest::newRow("no folders") << int(tsUser) << false << QStringList{"Lagret"};
    }
    void loadingMergesThePackageTemplates()
    {
        QFETCH(int, state);
        QFETCH(bool, withFolders);
        QFETCH(QStringList, styles);
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/maler/");
        QVERIFY(QDir().mkpath(folder));
        templatetest::WriteTemplate(folder + "basis.dts", {"Basis", "Basis"},
                                    {{"style.xml", StylesXml({"Grunn", "Felles"})}});
        templatetest::WriteTemplate(folder + "egen.dts", {"Egen pakke", "Egen", tsUser},
                                    {{"style.xml", StylesXml({"Felles", "Egen"})}});
        // Another type is never merged.
        templatetest::WriteTemplate(folder + "annen.dts", {"Egen pakke", "Annen", tsSystem, "WpDocument"},
                                    {{"style.xml", StylesXml({"Fremmed"})}});

        StylePlatform platform;
        // Must be set before a unit makes its manager, because the platform copies the folders
        // into the manager's settings at that moment.
        platform.folders = withFolders ? folder : QString();
        const QString path = dir.filePath(QStringLiteral("Konsern.vtr"));
        TZOLStorageUnitManager& units = GetZOLStorageUnitManager();
        {
            TZOLStorageUnit* saved = units.AddStorageUnit(&platform);
            auto manager = saved->GetModelManager<TDGDStyleModelManager>();
            // Clears the set so that "Lagret" is the only style that goes into the file.
            manager->BaseStyles().Clear();
            manager->BaseStyles().AddStyle(QStringLiteral("Lagret"),
                                           std::make_unique<TXMLParagraphStyle>(QStringLiteral("Lagret"), QString()));
            manager->SetBaseDescription(Description(QStringLiteral("Egen pakke"), TTemplateState(state), "Basis"));
            TStorageMetaData metaData;
            SaveStorage({StorageObjectOf(*saved)}, metaData, path, nullptr, nullptr);
            units.RemoveStorageUnit(saved->Id());
        }

        TZOLStorageUnit* loaded = units.AddStorageUnit(&platform);
        LoadStorage(path, nullptr, static_cast<TObject*>(loaded));
        auto manager = loaded->FindModelManager<TDGDStyleModelManager>();
        QVERIFY(manager);
        QVERIFY(manager->BaseDescription());
        QCOMPARE(manager->BaseDescription()->Name, QStringLiteral("Egen pakke"));
        // The stored file name survives the load unchanged, although the package was merged from
        // another folder.
        QCOMPARE(manager->BaseDescription()->FileName(), QStringLiteral("/old/place.dts"));
        // The empty id selects the base set.
        QCOMPARE(StyleNames(*GetDGDStyleManager(*loaded, QString())), styles);
        units.RemoveStorageUnit(loaded->Id());
    }

    // The template's name is empty too, so this shows that an empty description does not match it
    // by comparing two empty names.
    void anEmptyDescriptionMergesNothing()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/");
        templatetest::WriteTemplate(folder + "basis.dts", {"", "Tom"}, {{"style.xml", StylesXml({"Grunn"})}});
        TDGDStyleModelManager manager;
        manager.Settings().TemplateFolders = folder;
        manager.BaseStyles().Clear();
        manager.RefreshAll();
        QCOMPARE(manager.BaseStyles().GetCount(), 0);
    }
};

VN_TEST_CLASS(TstStyleModelManager);
#include "tst_StyleModelManager.moc"
