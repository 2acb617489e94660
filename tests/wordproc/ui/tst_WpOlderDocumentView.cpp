/*
 * Takes one document in the older word processor's format through two rounds of saving and
 * loading. The bytes are built by hand and stored with a model in a group file; that file is
 * loaded into a fresh storage unit, the document is shown in a view, and the unit is saved to a
 * second file and loaded once more. The model is found by its number, 3, after each load. The last
 * comparison is with the bytes the test began with, so a change made by showing, saving or loading
 * would be seen.
 */
#include "WpViewTesting.h"

#include "../WpOldTestFiles.h"
#include "System/Base/storage/StorageManager.h"
#include "System/Base/ui/ZolViewManager.h"
#include "docgen/WpSettings.h"

#include <QtTest>

using namespace wpview;

class TstWpOlderDocumentView : public QObject
{
    Q_OBJECT

    std::unique_ptr<World> m_world;

private slots:
    void initTestCase() { m_world = std::make_unique<World>(); }
    void cleanupTestCase() { m_world.reset(); }

    // A group file with a compiled document of the older word processor: read back, it opens
    // through the view manager in the rich-text view, read-only, with its paragraphs and the
    // values between its field markers; saved again, the older file is kept byte for byte.
    void olderDocumentOpensReadOnlyAndIsKept()
    {
        using namespace wpoldtest;
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("first.vtr"));
        const QString second = dir.filePath(QStringLiteral("second.vtr"));
        // The second line puts "Group AS" between a start marker ending in [F] and an end marker
        // ending in [E]; the view must show "To: Group AS" without either marker. The 1 on the
        // first line picks the second font of the header, counted from zero, which is the Times
        // New Roman checked further down.
        const QByteArray older = Header(1440, {"Arial", "Times New Roman"}) + Line({Text("Annual report", 1)}) +
                                 Line({Text("To: "), Field("#Name.[F]"), Text("Group AS"), Field("#Name.[E]")}) +
                                 Line({Text("Oslo")}) + EndOfDocument();
        Platform platform;
        TZOLStorageUnitManager& units = GetZOLStorageUnitManager();
        TStorageMetaData metaData;
        {
            TZOLStorageUnit* unit = units.AddStorageUnit(&platform);
            TWordProcessorModel& model = unit->GetModelManager<TWordProcessorModelManager>()->GetOrCreateModel(3, QString());
            model.Kind = 2;
            model.EditorKind = 2;
            model.IdInfo.Compiled = true;
            model.Title = QStringLiteral("Letter");
            // Source and older file start with the same bytes, so both can be compared with one
            // array at the end.
            QVERIFY(vntest::WriteFileBytes(model.SourceFile(), older));
            QVERIFY(vntest::WriteFileBytes(model.OlderFile(), older));
            SaveStorage({StorageObjectOf(*unit)}, metaData, first, nullptr, nullptr);
            // The unit goes once it is saved, so what is examined next can only come from the
            // loaded file.
            units.RemoveStorageUnit(unit->Id());
        }
        TZOLStorageUnit* unit = units.AddStorageUnit(&platform);
        LoadStorage(first, nullptr, static_cast<TObject*>(unit));
        auto manager = unit->FindModelManager<TWordProcessorModelManager>();
        QVERIFY(manager);
        manager->Settings().OnGetDuzoRootId = [](TWpModel*) { return qint64(5); };
        QVERIFY(manager->FindModel(3));
        {
            // The block ends the life of the host and its view before the unit they show is saved
            // again and removed.
            TZOLViewManager host;
            host.resize(700, 600);
            TWordProcessorViewOptions options;
            host.ShowModelView(manager->GetModelIntf(0), &options);
            auto* view = dynamic_cast<TWpToolView*>(host.CurrentView());
            QVERIFY(view);
            QCOMPARE(Paragraphs(view->Document().Body()), (QStringList{"Annual report", "To: Group AS", "Oslo"}));
            QVERIFY(view->MainWPRichText->isReadOnly());
            // Read-only text does not bring up the lock panel by itself: these are default
            // options, without ShowEditingLock, and the panel stays hidden.
            QVERIFY(!view->ReadOnlyPanel->isVisibleTo(view));
            QCOMPARE(view->Document().Body().begin().begin().fragment().charFormat().fontFamilies().toStringList().value(0),
                     QStringLiteral("Times New Roman"));
        }
        // Saving comes after the document was shown, so the second file would also carry whatever
        // the view had changed.
        SaveStorage({StorageObjectOf(*unit)}, metaData, second, nullptr, nullptr);
        units.RemoveStorageUnit(unit->Id());
        unit = units.AddStorageUnit(&platform);
        LoadStorage(second, nullptr, static_cast<TObject*>(unit));
        // Until this assignment the handle still refers to the manager of the removed unit, so it
        // is looked up again before use.
        manager = unit->FindModelManager<TWordProcessorModelManager>();
        QVERIFY(manager && manager->FindModel(3));
        QCOMPARE(vntest::FileBytes(manager->FindModel(3)->OlderFile()), older);
        QCOMPARE(vntest::FileBytes(manager->FindModel(3)->SourceFile()), older);
        manager.reset();
        units.RemoveStorageUnit(unit->Id());
    }
};

VN_TEST_CLASS(TstWpOlderDocumentView);
#include "tst_WpOlderDocumentView.moc"
