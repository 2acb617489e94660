/*
 * Runs the structure view of a generator document through its tree, start node, saving on leaving
 * a node, delete, paste and drop. Each test makes a DocGenWorld, adds nodes through Root(), and
 * then calls Show(), which attaches the model and activates the view; one test lets the view
 * manager make the view instead. Checks go by tree captions, the selected node and the document's
 * modified flag, which is cleared just before the step under test. The message handler and the
 * frame registry are shared by the whole process, so what a test replaces there has to be put
 * back.
 */
#include "../BuilderTestModels.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "docgen/DgdTestDocuments.h"
#include "System/Base/modelview/ModelViewLibrary.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "docgen/DgdStream.h"
#include "docgen/DocgenLibrary.h"
#include "docgen/NodeFrameRegistry.h"
#include "docgen/RichTextSections.h"
#include "docgen/StyleModelManager.h"
#include "docgen/TreeNodeKinds.h"
#include "docgen/ui/DgdRichText.h"
#include "docgen/ui/DocGenView.h"
#include "docgen/ui/DocgenUiLibrary.h"
#include "docgen/ui/GroupFrames.h"
#include "docgen/ui/WpToolFrame.h"
#include "wordproc/WordProcessorModel.h"
#include "wordproc/WordProcessorModelManager.h"
#include "wordproc/WordprocLibrary.h"
#include "wordproc/ui/WordprocUiLibrary.h"
#include "System/Base/ui/ZolViewManager.h"

#include <QAction>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

namespace {

// A group frame that refuses to save while told to.
class DocGenRefusingFrame : public TIdBaseFrame
{
public:
    using TIdBaseFrame::TIdBaseFrame;
    // The exception is how a frame refuses: the view catches it, asks the user, and goes by the
    // answer. The attempt is counted before the refusal, so refused saves count too.
    void SaveNode() override
    {
        ++saves;
        if (refuse)
            throw EAbortSaveData(QStringLiteral("Sections do not pair"), 0);
    }
    // Static because the view makes the frames through the registry and the test cannot reach one
    // before it exists. The value outlasts the test and has to be set back.
    static inline bool refuse = false;
    static inline int saves = 0;
};

// A word-processor document of a storage unit whose generator document the test builds.
struct DocGenWorld
{
    QTemporaryDir dir;
    // The unit is given its address, so it must live until the destructor has removed the unit.
    buildertest::BuilderTestPlatform platform;
    TZOLStorageUnit* unit = nullptr;
    // Belongs to the unit's manager and is gone once the unit is removed.
    TWordProcessorModel* model = nullptr;
    std::unique_ptr<TDocGenView> view;
    std::shared_ptr<vntest::RecordingMessages> messages = std::make_shared<vntest::RecordingMessages>();

    // The kinds are those of the document; tree nodes that exclude one of them are not shown.
    explicit DocGenWorld(const QString& kinds = QString())
    {
        SetMessageHandler(messages);
        unit = GetZOLStorageUnitManager().AddStorageUnit(&platform);
        auto manager = unit->GetModelManager<TWordProcessorModelManager>();
        model = &manager->GetOrCreateModel(1, kinds);
        // The source file must exist before Root() reads it. With no child nodes given, the tree
        // consists of the root "Report" until the test adds more.
        dgdtest::WriteDgd(model->SourceFile(), dgdtest::DocumentXml(QStringLiteral(" tkab:dgd-version=\"6\""), {}));
    }
    ~DocGenWorld()
    {
        // The view goes first because it works on the model, which disappears with the unit. The
        // handler goes last, so a message during the removal still reaches the recorder.
        view.reset();
        GetZOLStorageUnitManager().RemoveStorageUnit(unit->Id());
        SetMessageHandler(nullptr);
    }
    // Gives the live tree of the model, so nodes added here are seen by a view attached later
    // without writing the file again.
    TTreeNodeDocumentInfoData* Root() { return model->GetDgdStream().Root(); }
    // Each call makes a new view and drops the earlier one, so references from an earlier call are
    // no longer valid. The window itself is not shown.
    TDocGenView& Show()
    {
        view = std::make_unique<TDocGenView>();
        view->resize(800, 600);
        TWordProcessorViewOptions options;
        view->SetModel(model, &options);
        // Selects the start node, so SelectedCaption() has a value as soon as this returns.
        view->Activate();
        return *view;
    }
    // Walks the tree depth first with two more spaces for each level: a root, a group and its text
    // give "Report", "  Group" and "    Text". One list comparison thus checks captions, order and
    // nesting together.
    QStringList TreeCaptions(const QModelIndex& parent = QModelIndex(), const QString& indent = QString()) const
    {
        QStringList captions;
        QAbstractItemModel* tree = view->TreeModel();
        for (int i = 0; i < tree->rowCount(parent); ++i) {
            const QModelIndex index = tree->index(i, 0, parent);
            captions << indent + index.data().toString();
            captions << TreeCaptions(index, indent + QStringLiteral("  "));
        }
        return captions;
    }
    // Empty when nothing is selected, since an invalid index has no data.
    QString SelectedCaption() const { return view->TreeView()->currentIndex().data().toString(); }
};

} // namespace

class TstDocGenView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Cleanup leaves this registration in place, so another test class in the same process may
        // have made it already.
        if (!FindFactoryInfo(kZOLStorageUnitEntryType))
            RegisterModelView();
        RegisterDGDStyleModelManager();
        RegisterWordproc();
        RegisterDocgen();
        RegisterDocgenUi();
        RegisterWordprocUi();
    }
    void cleanupTestCase()
    {
        // Runs after the last test, when each world has removed its unit and no model depends on
        // these managers.
        UnregisterDocgen();
        UnregisterWordproc();
        UnregisterDGDStyleModelManager();
    }

    // A document whose view options ask for its structure opens in this view, through the
    // word-processor manager, and the view tells the view manager its place.
    void structureOptionChoosesTheView()
    {
        DocGenWorld world;
        world.Root()->AddNewNode(0, QStringLiteral("Intro"));
        // Declared after the world and so destroyed before it, which closes the view while its
        // model still exists.
        TZOLViewManager viewManager;
        TWordProcessorViewOptions options;
        // This option is what makes the word-processor manager choose the structure view; the cast
        // below fails if another view is opened.
        options.ShowStructure = true;
        auto documents = world.unit->FindModelManager<TWordProcessorModelManager>();
        viewManager.ShowModelView(documents->GetModelIntf(0), &options);
        auto* view = dynamic_cast<TDocGenView*>(viewManager.CurrentView());
        QVERIFY(view);
        // No start node was set, so the first content node is selected.
        QCOMPARE(view->TreeView()->currentIndex().data().toString(), QStringLiteral("Intro"));
        QCOMPARE(viewManager.History().Count(), 1);
        // An entry is valid only if the view supplied a place that can be returned to.
        QVERIFY(viewManager.History().Item(0)->IsValid());
        QVERIFY(!view->SaveAction()->isVisible());
    }

    // Nodes that exclude one of the document's kinds are missing with their descendants; external
    // and import groups show no children.
    void treeLeavesOutExcludedAndSourcedChildren()
    {
        // The document has kind K2, the same kind that the first group excludes.
        DocGenWorld world(QStringLiteral("K2"));
        TTreeNodeDocumentInfoData* root = world.Root();
        TTreeNodeData* excluded = root->AddGroup(QStringLiteral("Parent only"));
        excluded->SetExcludedKinds(QStringLiteral("K2"));
        // This node excludes nothing itself, so its absence shows that a hidden group takes its
        // descendants along.
        excluded->AddNewNode(0, QStringLiteral("Hidden text"));
        root->AddNewNode(0, QStringLiteral("Shown text"));
        root->AddExternalGroup(QStringLiteral("Builder"), QStringLiteral("DBD_STUB1"));
        TTreeNodeData* imported = root->AddImportGroup(QStringLiteral("Imported"), QStringLiteral("notes.dgd"));
        // A real child, so the missing caption below proves that the tree hides it and not that
        // there was none.
        imported->AddNewNode(0, QStringLiteral("Imported text"));
        world.Show();
        QCOMPARE(world.TreeCaptions(), (QStringList{QStringLiteral("Report"), QStringLiteral("  Shown text"),
                                                    QStringLiteral("  Builder"), QStringLiteral("  Imported")}));
        // Child() counts the hidden group as well: 0 is "Parent only", 1 is "Shown text" and 2 is
        // "Builder". The text node has state image 0, while the external group has none at all.
        QCOMPARE(world.view->FindTreeNode(root->Child(1)).data(TDocGenTreeModel::StateImageRole).toInt(), 0);
        QVERIFY(!world.view->FindTreeNode(root->Child(2)).data(TDocGenTreeModel::StateImageRole).isValid());
    }

    // Activating selects the start node; without one the first text or table node, and the root
    // when the start node is gone. The shown node becomes the start node.
    void activationSelectsTheStartNode_data()
    {
        QTest::addColumn<QString>("startNode");
        QTest::addColumn<QString>("selected");
        QTest::newRow("none: first content node") << QString() << QStringLiteral("First");
        // Well formed, but no node has this id.
        QTest::newRow("gone: root") << QStringLiteral("{00000000-0000-0000-0000-00000000DEAD}") << QStringLiteral("Report");
        // The word stands for the id of the second node, which is known only once the node has
        // been added.
        QTest::newRow("known") << QStringLiteral("second") << QStringLiteral("Second");
    }
    // The tree is "Report" with the group "Intro", which holds "First", and then "Second". With no
    // start node the search passes over the root and the group and goes down into "Intro" before
    // it looks at "Second".
    void activationSelectsTheStartNode()
    {
        QFETCH(QString, startNode);
        QFETCH(QString, selected);
        DocGenWorld world;
        TTreeNodeData* intro = world.Root()->AddGroup(QStringLiteral("Intro"));
        intro->AddNewNode(0, QStringLiteral("First"));
        TTreeNodeData* second = world.Root()->AddNewNode(0, QStringLiteral("Second"));
        // Set before Show(), because activation reads it.
        world.model->StartNodeId = startNode == QLatin1String("second") ? second->Id() : startNode;
        world.Show();
        QCOMPARE(world.SelectedCaption(), selected);
        QCOMPARE(world.view->TitleLabel()->text(), selected);
        // Checks the way back: in the row with the unknown id, the start node is now the root's id
        // and the stale one is gone.
        QCOMPARE(world.model->StartNodeId, TDocGenTreeModel::NodeOf(world.view->TreeView()->currentIndex())->Id());
    }

    // Leaving a modified frame saves it first and marks the document modified; a refusal keeps
    // the selection when the user answers No and lets it go unsaved with Yes.
    void leavingANodeSavesItsFrame()
    {
        DocGenWorld world;
        TTreeNodeData* group = world.Root()->AddGroup(QStringLiteral("Group"));
        TTreeNodeData* text = world.Root()->AddNewNode(0, QStringLiteral("Text"));
        // Replaces the frame for groups in the whole process until the last line of this test
        // registers the normal one again.
        RegisterNodeFrame(QLatin1String(TTreeNodeGroupData::kFrameClass),
                          [](TTreeNodeData&, QWidget* owner, const TFrameParameters&) { return new DocGenRefusingFrame(owner); });
        TDocGenView& view = world.Show();
        view.SelectNode(text);
        auto* textFrame = dynamic_cast<TWpToolFrame*>(view.CurrentFrame());
        QVERIFY(textFrame);
        textFrame->Editor()->insertPlainText(QStringLiteral("Koncernen"));
        // Typing may have marked the document already; cleared here, the flag can only come from
        // the save on leaving.
        world.model->SetModified(false);
        view.SelectNode(group);
        QVERIFY(world.model->GetModified());
        QVERIFY(dynamic_cast<DocGenRefusingFrame*>(view.CurrentFrame()));
        view.SelectNode(text);
        // The frame is fetched again because a selection may make a new one. The text shown has
        // therefore been stored in the node and read back.
        QCOMPARE(dynamic_cast<TWpToolFrame*>(view.CurrentFrame())->Editor()->toPlainText(), QStringLiteral("Koncernen"));

        view.SelectNode(group);
        DocGenRefusingFrame::refuse = true;
        // Without this the frame counts as unchanged and would be left without an attempt to save.
        view.CurrentFrame()->SetModified(true);
        world.messages->answer = TZOLAnswer::No;
        view.SelectNode(text);
        // One question only, and it came from the refusal; the earlier changes of node asked
        // nothing.
        QCOMPARE(world.messages->asked, QList<int>{1263});
        QCOMPARE(world.SelectedCaption(), QStringLiteral("Group"));
        // The frame still refuses, so the selection can move on only because the changes are given
        // up.
        world.messages->answer = TZOLAnswer::Yes;
        view.SelectNode(text);
        QCOMPARE(world.SelectedCaption(), QStringLiteral("Text"));
        // Both the flag and the registration outlast this test; left as they are, later tests
        // would get the refusing frame for their groups.
        DocGenRefusingFrame::refuse = false;
        RegisterNodeFrame(QLatin1String(TTreeNodeGroupData::kFrameClass), CreateGroupFrame);
    }

    // After Delete and after Paste the root is selected and the document is modified.
    void deleteAndPasteSelectTheRoot()
    {
        DocGenWorld world;
        world.Root()->AddNewNode(0, QStringLiteral("Intro"));
        TTreeNodeData* doomed = world.Root()->AddNewNode(0, QStringLiteral("Doomed"));
        TDocGenView& view = world.Show();
        view.SelectNode(doomed);
        // The actions are enabled by the selected node, and triggering a disabled action does
        // nothing.
        view.UpdateActions();
        // Copied before the deletion, so the paste below works from the copy while the node itself
        // no longer exists.
        view.CopyNodeAction()->trigger();
        world.model->SetModified(false);
        view.DeleteAction()->trigger();
        QCOMPARE(world.TreeCaptions(), (QStringList{QStringLiteral("Report"), QStringLiteral("  Intro")}));
        QCOMPARE(world.SelectedCaption(), QStringLiteral("Report"));
        QVERIFY(world.model->GetModified());

        // With the text node "Intro" selected, the copy is placed behind it as a sibling, which
        // the equal indent of the two captions below shows.
        view.SelectNode(world.Root()->Child(0));
        view.UpdateActions();
        QVERIFY(view.PasteNodeAction()->isEnabled());
        // Deleting has set the flag already; cleared again, it tells about the paste alone.
        world.model->SetModified(false);
        view.PasteNodeAction()->trigger();
        QCOMPARE(world.TreeCaptions(), (QStringList{QStringLiteral("Report"), QStringLiteral("  Intro"),
                                                    QStringLiteral("  Doomed")}));
        QCOMPARE(world.SelectedCaption(), QStringLiteral("Report"));
        QVERIFY(world.model->GetModified());
    }

    // A header/footer container takes only what the base rule allows; a drop moves the node and
    // marks the document modified.
    void dropsFollowTheRulesAndModify()
    {
        DocGenWorld world;
        TTreeNodeDocumentInfoData* root = world.Root();
        TTreeNodeData* outer = root->AddGroup(QStringLiteral("Outer"));
        vn::XmlDocument xml;
        xml.LoadString(TDGDStream::NewPageGroupXml());
        TTreeNodeData* section = outer->InsertNode(xml.DocumentElement(), false);
        // Makes sure that the inserted XML became a header/footer container, as the rules below
        // are about that type.
        QVERIFY(dynamic_cast<TTreeNodeHeadFootGroupData*>(section));
        TTreeNodeData* elsewhere = root->AddGroup(QStringLiteral("Elsewhere"));
        TTreeNodeData* text = elsewhere->AddNewNode(0, QStringLiteral("Moved"));
        TDocGenView& view = world.Show();
        // The first argument is the target. The root and "Outer" both contain the section, so
        // dropping either there would put a node inside itself; the third check drops the section
        // on itself.
        QVERIFY(!view.CanDrop(section, root));
        QVERIFY(!view.CanDrop(section, outer));
        QVERIFY(!view.CanDrop(section, section));
        QVERIFY(view.CanDrop(section, text));

        world.model->SetModified(false);
        // The caller owns the object that mimeData() returns, hence the smart pointer.
        std::unique_ptr<QMimeData> data(view.TreeModel()->mimeData({view.FindTreeNode(text)}));
        // The result is false although the node moves: the view does the move itself, and true
        // would tell Qt that the model had taken the data.
        QVERIFY(!view.TreeModel()->dropMimeData(data.get(), Qt::MoveAction, -1, 0, view.FindTreeNode(section)));
        // Gives work that the drop left to the event loop its turn before the result is checked.
        QCoreApplication::processEvents();
        QCOMPARE(text->Parent(), outer);
        // The container does not take the text in; it lands directly behind it in the same group,
        // so with the section at 0 the text is at 1.
        QCOMPARE(outer->IndexOf(text), outer->IndexOf(section) + 1);
        QVERIFY(world.model->GetModified());
        QCOMPARE(world.SelectedCaption(), QStringLiteral("Moved"));
        // Only with this variable set is the window shown and a picture of it written to the
        // directory named there.
        if (qEnvironmentVariableIsSet("VANTREL_GRAB_DIR")) {
            view.show();
            view.grab().save(qEnvironmentVariable("VANTREL_GRAB_DIR") + QStringLiteral("/structure.png"));
        }
    }
};

VN_TEST_CLASS(TstDocGenView);
#include "tst_DocGenView.moc"
