/*
 * Exercises the manager of word processor documents inside a storage unit and on its own. One test
 * follows events from the unit's style set through the manager to document observers and the event
 * hub. Two others save a unit to a group file, one loading it into a fresh unit and comparing what
 * both would write, the other making the second save fail. The last relinks a template that does
 * not exist. The unit manager, event manager and message handler are shared by the process, so the
 * tests take back the units, hub listener and handler they put there.
 */
#include "wordproc/WordProcessorModelManager.h"

#include "common/RecordingMessages.h"
#include "WpTestAttributes.h"
#include "common/TestSupport.h"
#include "System/Base/modelview/ModelViewLibrary.h"
#include "System/Base/modelview/ZolEventManager.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/storage/StorageManager.h"
#include "System/Base/storage/ZipFile.h"
#include "docgen/DgdHistory.h"
#include "docgen/StyleModelManager.h"
#include "docgen/Templates.h"
#include "docgen/WpAttributes.h"
#include "wordproc/WordProcessorModel.h"
#include "wordproc/WordprocLibrary.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Leaves the settings of a new manager alone, so the UseSumAddress value checked in the round trip
// can only come from the test or from the loaded file.
class WpTestPlatform : public TObject, public IZOLModelManagerInitializator
{
public:
    void InitModelManagerSettings(TObject*) override {}
};

// The files and the information of each document entry of the manager, as they would be written.
QStringList WpWrittenEntries(TWordProcessorModelManager& manager)
{
    QStringList written;
    TWriteSettings settings;
    for (int i = 0; i < manager.GetModelCount(); ++i) {
        TWordProcessorModel& model = *manager.GetModel(i);
        vn::XmlDocument document;
        model.WriteInfo(document.CreateDocumentElement(QStringLiteral("info")), settings);
        written << QString::fromUtf8(document.Save());
        // FirstStream starts the walk and NextStream continues it until a null stream; both get
        // the settings that WriteInfo was given.
        for (auto stream = model.FirstStream(settings); stream; stream = model.NextStream(settings))
            written << QString::fromLatin1(stream->readAll().toHex());
    }
    return written;
}

// What a document's view and the event hub are told.
class WpTestListener : public IZOLModelNotification, public IZOLEventHubListener
{
public:
    void Notify(TObject*, int32_t event, TObject*) override { modelEvents << event; }
    void Notify(uint8_t, TObject* data) override
    {
        // Other data sent through the hub, or none, makes the cast null and is left out of the
        // list.
        if (const auto* event = dynamic_cast<TWordProcessorViewEvent*>(data))
            viewEvents << event->Manager;
    }
    QList<int> modelEvents;
    QList<TWordProcessorModelManager*> viewEvents;
};

// Has to return void, because QVERIFY leaves the enclosing function with a plain return. The file
// is closed when the function ends, so the bytes are on disk before a save reads them.
void WpWriteFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class TstWordProcessorModelManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The model view registration may already be in place in this process, so it is made only
        // when its entry type is not found. The cleanup leaves it registered and undoes just the
        // other three.
        if (!FindFactoryInfo(kZOLStorageUnitEntryType))
            RegisterModelView();
        RegisterDGDStyleModelManager();
        RegisterWordproc();
        // Lets attributes with the id "wm" be created again when the group file of the round trip
        // is loaded.
        RegisterCreator(QStringLiteral("wm"), std::make_shared<wptest::WpTestAttributeCreator>());
    }
    void cleanupTestCase()
    {
        UnregisterCreator(QStringLiteral("wm"));
        UnregisterWordproc();
        UnregisterDGDStyleModelManager();
    }

    // The documents follow the unit's default style set: styles merged in update every document,
    // a request to store pending edits reaches the views, and a closed manager listens no more.
    void defaultStyleSetDrivesTheDocuments()
    {
        WpTestPlatform platform;
        TZOLStorageUnitManager& units = GetZOLStorageUnitManager();
        TZOLStorageUnit* unit = units.AddStorageUnit(&platform);
        auto manager = unit->GetModelManager<TWordProcessorModelManager>();
        WpTestListener listener;
        // The same listener is attached in two places: to document 1 as a view, and to the event
        // hub under number 2.
        manager->GetOrCreateModel(1, QString()).AddObserver(&listener, QStringLiteral("TZOLView"));
        GetZOLEventManager().AddListener(2, &listener);
        TTkXMLStyleManager& styles = *GetDGDStyleManager(*unit, QString());
        TTkXMLStyleManager package(false);
        package.AddStyle(QStringLiteral("Overskrift"), std::make_unique<TXMLParagraphStyle>(QStringLiteral("Overskrift"), QString()));

        styles.MergeStyles(package);
        QCOMPARE(listener.modelEvents, QList<int>{kWpNotifyStoreAndUpdate});
        styles.MergeStyles(package);
        // Merging the same package again changes no style, so the documents are not told a second
        // time and the count stays at 1.
        QCOMPARE(listener.modelEvents.size(), 1);
        styles.Observers().Notify(TTkXMLStyleManager::seStoreEdits);
        QCOMPARE(listener.viewEvents, QList<TWordProcessorModelManager*>{manager.get()});
        // The hub outlives this test while the listener is a local object, so it must be taken out
        // before the function ends.
        GetZOLEventManager().RemoveListener(2, &listener);

        unit->RemoveModelManager(typeid(TWordProcessorModelManager));
        // No observer is left on the style set once the manager is removed from the unit. This is
        // checked while the unit still exists, since the style set belongs to it.
        QCOMPARE(styles.Observers().Count(), 0);
        units.RemoveStorageUnit(unit->Id());
    }

    void groupFileRoundTrips()
    {
        QTemporaryDir dir;
        WpTestPlatform platform;
        TZOLStorageUnitManager& units = GetZOLStorageUnitManager();
        const QString first = dir.filePath(QStringLiteral("first.vtr"));
        // Declared outside the block because it is the only thing carried over from the first
        // unit; the unit and its manager are gone before the file is loaded.
        QStringList written;
        {
            TZOLStorageUnit* unit = units.AddStorageUnit(&platform);
            auto manager = unit->GetModelManager<TWordProcessorModelManager>();
            manager->Settings().UseSumAddress = true;
            TWordProcessorModel& report = manager->GetOrCreateModel(7, QString());
            report.Kind = 4;
            report.Title = QStringLiteral("Årsberetning");
            report.IdInfo.Compiled = true;
            report.CompileMode = 3;
            report.StylePackage = QStringLiteral("Standard");
            report.TitleLogo.TitleText = QStringLiteral("Konsern");
            report.HeaderLogo.OnFirstPage = 1;
            TDgdHistory::TVersion version;
            version.NodeId = QStringLiteral("{N}");
            version.Version = QStringLiteral("1.2");
            version.Major = 1;
            version.Minor = 2;
            report.History().AddVersion(version);
            // The round trip needs only the metadata of the template; the file mal.dgt is never
            // created.
            auto metadata = std::make_unique<TTemplateMetadata>(kTemplateFileKind, dir.filePath("mal.dgt"));
            metadata->Name = QStringLiteral("Mal");
            report.SetTemplate(std::move(metadata));
            report.TemplateDataFile = QStringLiteral("data.dgd");
            auto attribute = std::make_shared<wptest::WpTestAttribute>(QStringLiteral("wm"));
            attribute->bytes = QByteArrayLiteral("UTKAST");
            report.Attributes().push_back(attribute);
            // Document files are written straight to the paths the model gives, and the save picks
            // them up from there.
            WpWriteFile(report.ResultFile(), QByteArrayLiteral("{\\rtf1 result}"));
            WpWriteFile(report.SourceFile(), QByteArrayLiteral("source"));
            TWordProcessorModel& note = manager->GetOrCreateModel(8, QString());
            note.Title = QStringLiteral("Note");
            WpWriteFile(note.OlderFile(), QByteArrayLiteral("older"));
            TStorageMetaData metaData;
            SaveStorage({StorageObjectOf(*unit)}, metaData, first, nullptr, nullptr);
            // Has to be taken before the unit is removed, as it reads the live documents and their
            // files.
            written = WpWrittenEntries(*manager);
            units.RemoveStorageUnit(unit->Id());
        }
        TZOLStorageUnit* unit = units.AddStorageUnit(&platform);
        LoadStorage(first, nullptr, static_cast<TObject*>(unit));
        auto manager = unit->FindModelManager<TWordProcessorModelManager>();
        // Nothing in this half asks for a manager to be made, so loading must have brought it
        // along.
        QVERIFY(manager);
        QVERIFY(manager->Settings().UseSumAddress);
        QCOMPARE(manager->GetModelCount(), 2);
        TWordProcessorModel* report = manager->FindModel(7);
        QVERIFY(report);
        QCOMPARE(report->Title, QStringLiteral("Årsberetning"));
        QCOMPARE(report->CompileMode, 3);
        QCOMPARE(report->StylePackage, QStringLiteral("Standard"));
        QCOMPARE(vntest::FileBytes(report->ResultFile()), QByteArrayLiteral("{\\rtf1 result}"));
        QCOMPARE(vntest::FileBytes(manager->FindModel(8)->OlderFile()), QByteArrayLiteral("older"));
        QVERIFY(report->Template());
        QCOMPARE(report->Template()->Name, QStringLiteral("Mal"));
        QCOMPARE(report->Attributes().size(), size_t(1));
        // Covers what is not checked one by one above, such as the history, the logos, the source
        // file and the bytes of the attribute, as far as they are written.
        QCOMPARE(WpWrittenEntries(*manager), written);
        units.RemoveStorageUnit(unit->Id());
    }

    // A document file that cannot be read fails the save; the group file saved before stays.
    void unreadableDocumentFileKeepsTheOldGroupFile()
    {
        QTemporaryDir dir;
        WpTestPlatform platform;
        TZOLStorageUnitManager& units = GetZOLStorageUnitManager();
        const QString path = dir.filePath(QStringLiteral("group.vtr"));
        TZOLStorageUnit* unit = units.AddStorageUnit(&platform);
        auto manager = unit->GetModelManager<TWordProcessorModelManager>();
        TWordProcessorModel& model = manager->GetOrCreateModel(1, QString());
        WpWriteFile(model.ResultFile(), QByteArrayLiteral("first result"));
        TStorageMetaData metaData;
        SaveStorage({StorageObjectOf(*unit)}, metaData, path, nullptr, nullptr);
        const QByteArray saved = vntest::FileBytes(path);
        // With the file gone the document still expects a result file, which makes the next save
        // to the same path fail.
        QVERIFY(QFile::remove(model.ResultFile()));
        QVERIFY(vntest::RaisedText([&] { SaveStorage({StorageObjectOf(*unit)}, metaData, path, nullptr, nullptr); })
                    .contains(QStringLiteral("cannot be read")));
        units.RemoveStorageUnit(unit->Id());
        // Compared byte for byte with the content after the first save, so neither the failed save
        // nor the removal of the unit may touch the file.
        QCOMPARE(vntest::FileBytes(path), saved);
    }

    // Without template folders nothing is searched; the missing template is reported once and the
    // document opens with its metadata as it was.
    void missingTemplateWarnsAndOpens()
    {
        QTemporaryDir dir;
        // A file with the template's name lies in the current folder. A search that fell back on
        // that folder would find it and the warning would not come.
        QVERIFY(QDir::setCurrent(dir.path()));
        vntest::WriteFileBytes(dir.filePath(QStringLiteral("Mal.dgt")), QByteArray("not searched"));
        auto messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(messages);
        auto manager = std::make_shared<TWordProcessorModelManager>();
        TWordProcessorModel& model = manager->GetOrCreateModel(1, QString());
        auto metadata = std::make_unique<TTemplateMetadata>(kTemplateFileKind, QStringLiteral("/borte/Mal.dgt"));
        metadata->Description = QStringLiteral("Årsregnskap");
        metadata->BasedOnName = QStringLiteral("Standard");
        model.SetTemplate(std::move(metadata));
        manager->RelinkTemplates();
        // Taken out before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the recording handler in place for later tests.
        SetMessageHandler(nullptr);
        // The whole list is compared, so a second message would fail the test too. The text names
        // the template by its description and its base, not by its file name.
        QCOMPARE(messages->shown, QStringList{QStringLiteral(
                                      "1233 warning Can not find document template Årsregnskap, based on Standard")});
        QCOMPARE(model.Template()->FileName(), QStringLiteral("/borte/Mal.dgt"));
        // This manager was made without a storage unit, so no unit removes it and the test closes
        // it itself.
        manager->Close();
    }
};

VN_TEST_CLASS(TstWordProcessorModelManager);
#include "tst_WordProcessorModelManager.moc"
