/*
 * Takes a builder through its whole way: a unit is filled, saved, loaded, edited in the real view
 * through the real dialogs, saved again and loaded into a fresh unit. The first test changes a row
 * caption and compares everything the models would write before and after; the second puts a user
 * field into a row's text and looks for it after loading. Dialogs are modal, so what is to be done
 * in one is queued before the click that opens it. Views are closed before their unit is removed,
 * and what is registered in shared managers is taken back at the end.
 */
#include "../BuilderTestModels.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "docgen/DgdTestDocuments.h"
#include "docgen/ui/DocgenDialogTesting.h"
#include "System/Base/modelview/ModelViewLibrary.h"
#include "System/Base/storage/StorageManager.h"
#include "System/Base/ui/ZolViewManager.h"
#include "docgen/DocgenLibrary.h"
#include "docgen/FieldObjects.h"
#include "docgen/StyleModelManager.h"
#include "docgen/ui/DocgenUiLibrary.h"
#include "docgen/ui/DocumentBuilderDialogs.h"
#include "docgen/ui/DocumentBuilderRowFrames.h"
#include "docgen/ui/DocumentBuilderView.h"
#include "docgen/ui/WpToolFrame.h"
#include "platform/XmlDom.h"
#include "wordproc/WordProcessorModel.h"
#include "wordproc/WordProcessorModelManager.h"
#include "wordproc/UserFields.h"
#include "wordproc/WordprocLibrary.h"
#include "wordproc/ui/SelectUserFieldForm.h"
#include "wordproc/ui/WordprocUiLibrary.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

using namespace buildertest;

namespace {

// Every entry of a model as it would be written: its information, then its streams. A stream that
// is a zip archive (the builder's generator document, made anew on every save) is compared by
// its "DGD.XML", since the archive's times differ.
QStringList BuilderE2eWritten(IStorageWriteEntry& entry)
{
    // The result has the information at index 0 and then one entry for each stream in order, so
    // two lists are equal only if number, order and content of the streams agree.
    QStringList written;
    TWriteSettings settings;
    QTemporaryDir dir;
    // The entry keeps its own position: FirstStream starts over, NextStream goes on, and a null
    // stream ends the loop.
    for (auto stream = entry.FirstStream(settings); stream; stream = entry.NextStream(settings)) {
        QByteArray bytes = stream->readAll();
        // These four bytes open a zip archive that has at least one entry.
        if (bytes.startsWith("PK\x03\x04")) {
            // The same file name serves each archive in turn, which works because an archive is
            // read back before the next one is written.
            const QString archive = dir.filePath(QStringLiteral("stream.zip"));
            vntest::WriteFileBytes(archive, bytes);
            bytes = dgdtest::EntryBytes(archive, QStringLiteral("DGD.XML"));
        }
        // As hex, any byte survives the change to text, and a failed comparison prints something
        // readable.
        written << QString::fromLatin1(bytes.toHex());
    }
    // The information is asked for after the streams have been gone through, and then put in front
    // of them.
    vn::XmlDocument document;
    entry.WriteInfo(document.CreateDocumentElement(QStringLiteral("info")), settings);
    written.prepend(QString::fromUtf8(document.Save()));
    return written;
}

// The one kind of user field the test offers: a customer number.
class BuilderE2eCustomerField : public TUserField
{
public:
    BuilderE2eCustomerField() : TUserField(QStringLiteral("Kundnummer"), QStringLiteral("The client's number")) {}
    // Goes by the name alone, which is why the test types exactly this word into the dialog.
    bool Matches(const TUserFieldData& data) const override { return data.Name == QLatin1String("Kundnummer"); }
};

} // namespace

class TstDocumentBuilderEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Stays registered after cleanup, so it may be there already from another test class in
        // the process.
        if (!FindFactoryInfo(kZOLStorageUnitEntryType))
            RegisterModelView();
        RegisterDGDStyleModelManager();
        RegisterWordproc();
        RegisterDocgen();
        // The dialogs of the word-processor library are not registered here; the user-field test
        // does that itself.
        RegisterDocgenUi();
    }
    void cleanupTestCase()
    {
        UnregisterDocgen();
        UnregisterWordproc();
        UnregisterDGDStyleModelManager();
    }

    // A group file with a word-processor document and a builder in two languages opens, the
    // builder view shows the rows, a caption is changed through the row settings, and the saved
    // file opens again with the new caption and everything else as it was.
    void captionChangeSurvivesSaveAndOpen()
    {
        QTemporaryDir dir;
        // Each unit is given its address, so it is declared before them and outlives them all.
        BuilderTestPlatform platform;
        auto messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(messages);
        TZOLStorageUnitManager& units = GetZOLStorageUnitManager();
        // Two files, so the one being loaded is never the one written to, and the second load
        // cannot pick up the unchanged start file.
        const QString first = dir.filePath(QStringLiteral("first.vtr"));
        const QString second = dir.filePath(QStringLiteral("second.vtr"));
        {
            // This unit only produces the first file. It is removed afterwards, so everything
            // checked later has come from the disk.
            TZOLStorageUnit* unit = units.AddStorageUnit(&platform);
            TWordProcessorModel& report = unit->GetModelManager<TWordProcessorModelManager>()->GetOrCreateModel(5, {});
            report.Title = QStringLiteral("Årsredovisning");
            // The external group carries the address "DBD_STUB1", the same as the builder added
            // below; this is the link by which the document finds its builder.
            dgdtest::WriteDgd(report.SourceFile(),
                              dgdtest::DocumentXml(QStringLiteral(" tkab:dgd-version=\"6\""),
                                                   QStringLiteral("<tkab:group tkab:group_kind=\"external\" tkab:id="
                                                                  "\"{EEEEEEEE-0000-0000-0000-000000000001}\" tkab:name="
                                                                  "\"Builder\" tkab:version=\"1.0\" tkab:externaladdress="
                                                                  "\"DBD_STUB1\"><tkab:groupdata/></tkab:group>")));
            AddTwoLanguageBuilder(*unit->GetModelManager<TDocumentBuilderModelManager>(), 1, QStringLiteral("DBD_STUB1"));
            TStorageMetaData metaData;
            SaveStorage({StorageObjectOf(*unit)}, metaData, first, nullptr, nullptr);
            units.RemoveStorageUnit(unit->Id());
        }

        TZOLStorageUnit* unit = units.AddStorageUnit(&platform);
        LoadStorage(first, nullptr, static_cast<TObject*>(unit));
        auto documents = unit->FindModelManager<TWordProcessorModelManager>();
        auto builders = unit->FindModelManager<TDocumentBuilderModelManager>();
        QVERIFY(documents && builders);
        // Taken before anything is edited, as the measure for the document at the very end.
        const QStringList documentWritten = BuilderE2eWritten(*documents->FindModel(5));
        // The row-settings command needs the node-settings flag, which a host gives the builders.
        builders->Settings().Flags = 1;
        TDocumentBuilderModel* model = builders->FindModel(1);
        QVERIFY(model);
        // Looked up by address through the document's manager, the source must be the very same
        // object as the builder in this unit, not a second copy.
        QCOMPARE(std::dynamic_pointer_cast<TDocumentBuilderModel>(documents->GetExternalGroupSource(nullptr,
                                                                                                   model->ExternalAddress))
                     .get(),
                 model);

        // On the heap, so that the view can be closed before the unit is saved and removed.
        auto viewManager = std::make_unique<TZOLViewManager>();
        viewManager->resize(800, 600);
        QString title;
        // Writes into a local variable by reference, so the variable must outlive the view
        // manager; it is declared before it.
        viewManager->OnUpdateTitle = [&](TZOLViewManager*, const QString& text) { title = text; };
        TDocumentBuilderViewOptions options;
        viewManager->ShowModelView(builders->GetModelIntf(0), &options);
        auto* view = dynamic_cast<TDocumentBuilderView*>(viewManager->CurrentView());
        QVERIFY(view);
        QCOMPARE(title, QStringLiteral("Builder 1"));
        QCOMPARE(viewManager->History().Count(), 1);
        QVERIFY(viewManager->History().Item(0)->IsValid());
        QCOMPARE(view->TreeModel()->rowCount(), 2);
        QCOMPARE(view->TreeModel()->index(0, 0).data().toString(), QStringLiteral("Introduction"));
        QCOMPARE(view->TreeModel()->index(1, 0).data().toString(), QStringLiteral("Signatures"));
        // The first row is current on opening, and the edit command below works on the current
        // row.
        QCOMPARE(view->CurrentRow(), model->GetRows().RootRow()->GetChildRow(0));
        // Queued first, because the trigger below returns only after the dialog has been closed.
        dgdui::WhenModalSoon<TDocumentBuilderRowSettingsForm>([](TDocumentBuilderRowSettingsForm& form) {
            form.NameEdit()->setText(QStringLiteral("Inledning"));
            dgdui::ClickOk(form);
        });
        view->EditNodeAction()->trigger();
        // The tree shows the new caption at once, without the view being opened again.
        QCOMPARE(view->TreeModel()->index(0, 0).data().toString(), QStringLiteral("Inledning"));
        QVERIFY(unit->IsModified());
        // Closed before the unit goes, since the view works on its models.
        viewManager.reset();

        TStorageMetaData metaData;
        SaveStorage({StorageObjectOf(*unit)}, metaData, second, nullptr, nullptr);
        // Read after the save and before the unit is removed, because the model is gone after
        // that.
        const QStringList builderWritten = BuilderE2eWritten(*model);
        units.RemoveStorageUnit(unit->Id());

        TZOLStorageUnit* reopened = units.AddStorageUnit(&platform);
        LoadStorage(second, nullptr, static_cast<TObject*>(reopened));
        TDocumentBuilderModel* again = reopened->FindModelManager<TDocumentBuilderModelManager>()->FindModel(1);
        QVERIFY(again);
        // The second caption is checked as well, to show that only the edited row changed.
        QCOMPARE(BuilderRowCaptions(again->GetRows().RootRow()),
                 (QStringList{QStringLiteral("Inledning"), QStringLiteral("Signatures")}));
        // Compared as a list, so the order of the languages has to survive too.
        QCOMPARE(again->GetRows().Languages, (std::vector<int>{kSv, kEn}));
        // Saving and loading must lose nothing: the loaded builder would write the same again as
        // the edited one did.
        QCOMPARE(BuilderE2eWritten(*again), builderWritten);
        // The document was never edited, so it is held against the state from before the builder's
        // change.
        QCOMPARE(BuilderE2eWritten(*reopened->FindModelManager<TWordProcessorModelManager>()->FindModel(5)),
                 documentWritten);
        units.RemoveStorageUnit(reopened->Id());
        // The handler serves the whole process, so it must not stay behind for other tests.
        SetMessageHandler(nullptr);
    }

    // The add-field button of a builder's text offers the user-field dialog; the chosen field
    // lands in the row's text and is there when the group is opened again.
    void userFieldLandsInTheRowTextAndSurvivesSave()
    {
        QTemporaryDir dir;
        BuilderTestPlatform platform;
        // Supplies the dialog that the add-field button opens; the last line of this test takes it
        // out again.
        RegisterWordprocUi();
        auto kind = std::make_unique<BuilderE2eCustomerField>();
        // The manager takes over the object, so its address is kept here to name it for removal at
        // the end.
        const TUserField* kindAddress = kind.get();
        TUserFieldManager::Instance().AddKind(std::move(kind));
        TZOLStorageUnitManager& units = GetZOLStorageUnitManager();
        const QString file = dir.filePath(QStringLiteral("fields.vtr"));
        TZOLStorageUnit* unit = units.AddStorageUnit(&platform);
        TDocumentBuilderModel& model =
            AddTwoLanguageBuilder(*unit->GetModelManager<TDocumentBuilderModelManager>(), 1, QStringLiteral("DBD_STUB1"));
        // The id of the Swedish text in the first row. It is stored with the node, so it finds the
        // same text in the loaded unit, where all objects are new.
        const QString nodeId = model.GetRows().RootRow()->GetChildRow(0)->GetNodeId(kSv);

        auto viewManager = std::make_unique<TZOLViewManager>();
        // Wide enough for the tool bar to show the add-field button itself; a button that does not
        // fit is hidden and cannot be clicked.
        viewManager->resize(1600, 700);
        viewManager->show();
        // The clicks below go to real widgets, so the window has to be on the screen first.
        QVERIFY(QTest::qWaitForWindowExposed(viewManager.get()));
        TDocumentBuilderViewOptions options;
        // Off unless asked for; the button is part of what the caller chooses for the view.
        options.ShowAddFieldButton = true;
        viewManager->ShowModelView(unit->GetModelManager<TDocumentBuilderModelManager>()->GetModelIntf(0), &options);
        auto* view = dynamic_cast<TDocumentBuilderView*>(viewManager->CurrentView());
        QVERIFY(view);
        auto* rowFrame = dynamic_cast<TTextRowFrame*>(view->CurrentFrame());
        QVERIFY(rowFrame);
        TWpToolFrame* text = rowFrame->TextNode()->Frame();
        QVERIFY(text->AddFieldAction()->isVisible() && text->AddFieldAction()->isEnabled());
        // Starts as false, so the test also fails when the dialog never appears and the queued
        // action does not run.
        bool offered = false;
        dgdui::WhenModalSoon<TSelectUserFieldForm>([&offered](TSelectUserFieldForm& form) {
            // One kind is registered and the field is new, so the list has one entry and the name
            // is empty.
            offered = form.FieldListBox->count() == 1 && form.DescriptionEdit->text().isEmpty();
            QListWidgetItem* item = form.FieldListBox->item(0);
            QVERIFY(item);
            // The click goes to the viewport, because that is where a list receives its mouse
            // events and what the item's rectangle is measured in.
            QTest::mouseClick(form.FieldListBox->viewport(), Qt::LeftButton, {},
                              form.FieldListBox->visualItemRect(item).center());
            QTest::keyClicks(form.DescriptionEdit, QStringLiteral("Kundnummer"));
            QTest::mouseClick(form.OkButton, Qt::LeftButton);
        });
        auto* bar = text->findChild<QToolBar*>(QStringLiteral("WPToolBar"));
        // Going through the button instead of the action also proves that a user can reach the
        // command.
        QWidget* button = bar->widgetForAction(text->AddFieldAction());
        QVERIFY(button && button->isVisible());
        // Returns after the dialog has been closed, so the results can be checked right away.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(offered);
        // The field is so far only in the editor; the flag is what tells the later save that there
        // is text to store.
        QVERIFY(text->GetModified());
        // Saved with the view open: the view stores its text as the group is written.
        TStorageMetaData metaData;
        SaveStorage({StorageObjectOf(*unit)}, metaData, file, nullptr, nullptr);
        // Closed only after the save, which needs the open view, but still before its unit is
        // removed.
        viewManager.reset();
        units.RemoveStorageUnit(unit->Id());
        TZOLStorageUnit* reopened = units.AddStorageUnit(&platform);
        LoadStorage(file, nullptr, static_cast<TObject*>(reopened));
        TDocumentBuilderModel* again = reopened->FindModelManager<TDocumentBuilderModelManager>()->FindModel(1);
        QVERIFY(again);
        TTreeNodeData* node = again->GetRows().FindNode(nodeId);
        QVERIFY(node);
        // Searches the node's whole XML, so the check does not depend on which element or
        // attribute holds the name. On failure the XML is printed.
        const QString stored = node->Element().ToString();
        QVERIFY2(stored.contains(QStringLiteral("Kundnummer")), qPrintable(stored));
        units.RemoveStorageUnit(reopened->Id());
        // Both belong to the process and not to the unit, so removing the unit does not clear
        // them.
        TUserFieldManager::Instance().RemoveKind(kindAddress);
        SetSelectUserFieldDialog(nullptr);
    }
};

VN_TEST_CLASS(TstDocumentBuilderEndToEnd);
#include "tst_DocumentBuilderEndToEnd.moc"
