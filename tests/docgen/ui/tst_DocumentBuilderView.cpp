/*
 * Runs the document builder's view and its row frames against a small builder made in memory.
 * BuilderWorld makes the model, records message boxes and puts a view over the rows; a test adds
 * rows, sets their properties, calls Show and then works through actions, tree indexes and
 * dialogs. Text typed into a frame reaches the row's node when the frame is left or saved. A
 * change can show in three places: the row's version text, its Modified flag and the model's
 * modified flag. The second class attaches row frames directly, without a view around them.
 */
#include "DocgenDialogTesting.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "docgen/DocgenLibrary.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/ui/DgdRichText.h"
#include "docgen/ui/DocgenUiLibrary.h"
#include "docgen/ui/DocumentBuilderDialogs.h"
#include "docgen/ui/DocumentBuilderRowFrames.h"
#include "docgen/ui/DocGenView.h"
#include "docgen/ui/DocumentBuilderView.h"
#include "System/Base/ui/GradientPanel.h"
#include "System/Base/ui/TKABStyleManager.h"
#include "docgen/ui/WpToolFrame.h"
#include "docgen/ui/XmlTableFrame.h"
#include "wordproc/BuilderTestModels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

using namespace buildertest;

namespace {

// A builder without storage unit, its rows on a style set of their own, shown in a view.
struct BuilderWorld
{
    // Declared first, hence destroyed last: the rows are given its address, and the manager
    // holding them is closed before it goes.
    TTkXMLStyleManager styles{true};
    std::shared_ptr<TDocumentBuilderModelManager> manager = std::make_shared<TDocumentBuilderModelManager>();
    // Belongs to the manager, which hands out a reference to it, so it is not deleted here and
    // ends with the manager.
    TDocumentBuilderModel* model = nullptr;
    std::unique_ptr<TDocumentBuilderView> view;
    // Shared with the global message handler, so a test can read the numbers asked and set the
    // answer while the view is using it.
    std::shared_ptr<vntest::RecordingMessages> messages = std::make_shared<vntest::RecordingMessages>();

    // Needs at least one language, because the first becomes the edit language. Template mode and
    // flags are in the settings before the model is made. The rows are added by the test
    // afterwards, before it calls Show.
    explicit BuilderWorld(const std::vector<int>& languages = {kSv, kEn}, bool templateMode = false, quint8 flags = 0)
    {
        SetMessageHandler(messages);
        manager->Settings().TemplateMode = templateMode;
        manager->Settings().Flags = flags;
        model = &manager->GetOrCreateModel(1);
        model->Title = QStringLiteral("Årsredovisning");
        Rows().StyleManager = &styles;
        Rows().Languages = languages;
        Rows().EditLanguage = languages.front();
    }
    ~BuilderWorld()
    {
        // The view goes first, since it works on the model that the manager closes. The message
        // handler is taken away last, so a message during the shutdown still reaches the recorder.
        view.reset();
        manager->Close();
        SetMessageHandler(nullptr);
    }
    TDocumentBuilderRows& Rows() { return model->GetRows(); }
    // Makes a new view, gives it the model and then activates it. The widget is not put on screen
    // here; a test that needs layout or a picture calls show() itself.
    TDocumentBuilderView& Show(TDocumentBuilderViewOptions* options = nullptr)
    {
        view = std::make_unique<TDocumentBuilderView>();
        view->resize(800, 600);
        TDocumentBuilderViewOptions defaults;
        view->SetModel(model, options ? options : &defaults);
        view->Activate();
        return *view;
    }
    // The captions of the tree, depth first, children indented by two blanks.
    QStringList TreeCaptions(const QModelIndex& parent = QModelIndex(), const QString& indent = QString()) const
    {
        // Walks the tree's model and not the widget, so children of a collapsed row are listed
        // too. Show must have run before, since there is no view until then.
        QStringList captions;
        QAbstractItemModel* tree = view->TreeModel();
        for (int i = 0; i < tree->rowCount(parent); ++i) {
            const QModelIndex index = tree->index(i, 0, parent);
            captions << indent + index.data().toString();
            captions << TreeCaptions(index, indent + QStringLiteral("  "));
        }
        return captions;
    }
    // Gives -1 for a row without a state and also for one the tree leaves out, because an invalid
    // index yields an invalid QVariant.
    int StateImage(TDocumentBuilderCustomRow* row) const
    {
        const QVariant state = view->FindTreeNode(row).data(TDocumentBuilderTreeModel::StateImageRole);
        return state.isValid() ? state.toInt() : -1;
    }
};

// Reads the editor and not the row's node, so text that has not been saved yet is included.
QString EditorText(TTextRowFrame& frame)
{
    return frame.TextNode()->Frame()->Editor()->toPlainText();
}

// Inserts at the cursor as typing would, so the frame sees an edit of the text it has loaded and
// has something to store when it is left.
void TypeInto(TTextRowFrame& frame, const QString& text)
{
    frame.TextNode()->Frame()->Editor()->insertPlainText(text);
}

} // namespace

class TstDocumentBuilderView : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests of this class. Rows and frames are made by type id further down,
    // so the libraries register before the first builder exists.
    void initTestCase()
    {
        RegisterDocgen();
        RegisterDocgenUi();
    }
    // Undoes the registration after the last test; the other class in this source registers again
    // for itself.
    void cleanupTestCase() { UnregisterDocgen(); }

    // "Show all pages for edit" unchecked hides rows not visible for editing with their child
    // rows and disables adding and deleting; checked shows every row.
    void showAllDecidesTheListedRows()
    {
        BuilderWorld world;
        AddTextRow(world.Rows(), QStringLiteral("Introduction"));
        TDocumentBuilderCustomRow* hidden = AddTextRow(world.Rows(), QStringLiteral("Notes"));
        hidden->VisibleForEditing = false;
        // Visible for editing itself, yet missing from the first list because its parent is
        // hidden.
        AddTextRow(world.Rows(), QStringLiteral("Note 1"), hidden);
        AddTextRow(world.Rows(), QStringLiteral("Signatures"));
        TDocumentBuilderView& view = world.Show();
        QVERIFY(!view.ShowAllCheckBox()->isHidden());
        QVERIFY(!view.ShowAllCheckBox()->isChecked());
        QCOMPARE(world.TreeCaptions(), (QStringList{QStringLiteral("Introduction"), QStringLiteral("Signatures")}));
        QVERIFY(!view.AddRowAction()->isEnabled());
        QVERIFY(!view.DeleteAction()->isEnabled());

        // Clicks near the left edge, on the box itself: the check box can be wider than its mark
        // and caption, and a click on the empty part does not toggle it.
        QTest::mouseClick(view.ShowAllCheckBox(), Qt::LeftButton, {}, QPoint(5, view.ShowAllCheckBox()->height() / 2));
        QVERIFY(view.ShowAllCheckBox()->isChecked());
        // The choice is stored in the model and not just in the check box.
        QVERIFY(world.model->ShowAllRows);
        QCOMPARE(world.TreeCaptions(), (QStringList{QStringLiteral("Introduction"), QStringLiteral("Notes"),
                                                    QStringLiteral("  Note 1"), QStringLiteral("Signatures")}));
        QVERIFY(view.AddRowAction()->isEnabled());
        QVERIFY(view.DeleteAction()->isEnabled());
    }

    // Outside template mode rows not included are missing and every row shows its state; in
    // template mode every row is listed without state.
    void stateIconsAndInclusion_data()
    {
        QTest::addColumn<bool>("templateMode");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QList<int>>("states");
        // The states follow the five rows created in the test: 3 for selected, 2 for unselected, 6
        // for always, 3 again for the rule that applies, and -1 for the excluded row, which has no
        // place in the tree.
        QTest::newRow("document") << false
                                  << QStringList{QStringLiteral("Selected"), QStringLiteral("Unselected"),
                                                 QStringLiteral("Always"), QStringLiteral("By rule")}
                                  << QList<int>{3, 2, 6, 3, -1};
        // The fifth row is listed here, so its -1 means a row without state, not a missing one.
        QTest::newRow("template") << true
                                  << QStringList{QStringLiteral("Selected"), QStringLiteral("Unselected"),
                                                 QStringLiteral("Always"), QStringLiteral("By rule"),
                                                 QStringLiteral("Excluded")}
                                  << QList<int>{-1, -1, -1, -1, -1};
    }
    void stateIconsAndInclusion()
    {
        QFETCH(bool, templateMode);
        QFETCH(QStringList, captions);
        QFETCH(QList<int>, states);
        BuilderWorld world({kSv}, templateMode);
        // K2 is also the rule of the fourth row, which therefore counts as selected and shows 3
        // like the first.
        world.Rows().ActiveRules = {QStringLiteral("K2")};
        QList<TDocumentBuilderCustomRow*> rows;
        for (const char* caption : {"Selected", "Unselected", "Always", "By rule", "Excluded"})
            rows << AddTextRow(world.Rows(), QString::fromLatin1(caption));
        // The first row keeps the mode of a new row, which the document case shows as selected.
        rows[1]->SelectMode = TDocumentBuilderCustomRow::smUnselected;
        rows[2]->SelectMode = TDocumentBuilderCustomRow::smAlways;
        rows[3]->SelectMode = TDocumentBuilderCustomRow::smRules;
        rows[3]->SelectionRuleIds = {QStringLiteral("K2")};
        // Inclusion is separate from the select mode: this takes the row out of the document's
        // tree, while a row that is merely unselected stays listed.
        rows[4]->AlwaysIncluded = false;
        world.Show();
        QCOMPARE(world.TreeCaptions(), captions);
        // Goes over the rows as created and not over the tree, so the excluded row gets an entry
        // too and the lists line up.
        QList<int> shown;
        for (TDocumentBuilderCustomRow* row : rows)
            shown << world.StateImage(row);
        QCOMPARE(shown, states);
    }

    // A click on the state mark flips a row between selected and unselected, marking the builder
    // modified; an "always" row stays as it is.
    void stateClickTogglesSelection()
    {
        BuilderWorld world({kSv});
        TDocumentBuilderCustomRow* byRule = AddTextRow(world.Rows(), QStringLiteral("By rule"));
        byRule->SelectMode = TDocumentBuilderCustomRow::smRules;
        TDocumentBuilderCustomRow* always = AddTextRow(world.Rows(), QStringLiteral("Always"));
        always->SelectMode = TDocumentBuilderCustomRow::smAlways;
        TDocumentBuilderView& view = world.Show();
        // The row has no rule ids and no rule is active, so the rule mode comes out as unselected.
        QCOMPARE(world.StateImage(byRule), 2);

        // Writes the check state role of the tree's model in place of a mouse click. The value
        // decides the new mode: Checked gives smSelected, and Unchecked below gives smUnselected,
        // not the rule mode the row had before.
        view.TreeModel()->setData(view.FindTreeNode(byRule), Qt::Checked, Qt::CheckStateRole);
        QCOMPARE(byRule->SelectMode, TDocumentBuilderCustomRow::smSelected);
        QCOMPARE(world.StateImage(byRule), 3);
        QVERIFY(world.model->GetModified());
        view.TreeModel()->setData(view.FindTreeNode(byRule), Qt::Unchecked, Qt::CheckStateRole);
        QCOMPARE(byRule->SelectMode, TDocumentBuilderCustomRow::smUnselected);

        // An empty alternative name asks for the version of the row itself.
        const QString version = always->GetVersionText(QString());
        // The write leaves mode, mark and version of this row as they were.
        view.TreeModel()->setData(view.FindTreeNode(always), Qt::Unchecked, Qt::CheckStateRole);
        QCOMPARE(always->SelectMode, TDocumentBuilderCustomRow::smAlways);
        QCOMPARE(world.StateImage(always), 6);
        QCOMPARE(always->GetVersionText(QString()), version);
    }

    // The add-row dialog offers the type chosen last; without a help topic its Help button is gone.
    void addRowRemembersTheType()
    {
        BuilderWorld world({kSv});
        AddTextRow(world.Rows(), QStringLiteral("Introduction"));
        TDocumentBuilderView& view = world.Show();
        // The selected row decides where the new one goes: it ends up behind it on the same level.
        view.SelectRow(world.Rows().RootRow()->GetChildRow(0));
        // Prepared before the trigger, since the action blocks while the dialog is open. A failing
        // QVERIFY in here returns from the lambda, not from the test.
        dgdui::WhenModalSoon<TDocumentBuilderAddRowForm>([](TDocumentBuilderAddRowForm& form) {
            QVERIFY(form.HelpButton()->isHidden());
            // Picks the last type, so that the remembered index can be told from 0; this needs a
            // list of at least two types.
            form.RowTypeComboBox()->setCurrentIndex(form.RowTypeComboBox()->count() - 1);
            form.CaptionEdit()->setText(QStringLiteral("Page two"));
            dgdui::ClickOk(form);
        });
        view.AddRowAction()->trigger();
        QCOMPARE(world.TreeCaptions(), (QStringList{QStringLiteral("Introduction"), QStringLiteral("Page two")}));
        QVERIFY(world.model->GetModified());

        // Stays at -1 if the second dialog does not come up, and the last check then fails.
        int offered = -1;
        dgdui::WhenModalSoon<TDocumentBuilderAddRowForm>([&](TDocumentBuilderAddRowForm& form) {
            offered = form.RowTypeComboBox()->currentIndex();
            // Rejected, because the second round just reads the preset type and should add no row.
            form.reject();
        });
        view.AddRowAction()->trigger();
        QVERIFY(offered > 0);
    }

    // Only the caption changed: the nodes are renamed and the row keeps its version, but the
    // builder is modified so the new caption is saved.
    void rowSettingsMarkTheBuilderModified()
    {
        BuilderWorld world({kSv}, false, 1);
        TDocumentBuilderCustomRow* row = AddTextRow(world.Rows(), QStringLiteral("Introduction"));
        // Clears what adding the row may have set, so the flag checked at the end comes from the
        // dialog.
        world.model->SetModified(false);
        TDocumentBuilderView& view = world.Show();
        view.SelectRow(row);
        QVERIFY(view.EditNodeAction()->isVisible());
        QVERIFY(view.EditNodeAction()->isEnabled());
        const QString version = row->GetVersionText(QString());
        dgdui::WhenModalSoon<TDocumentBuilderRowSettingsForm>([](TDocumentBuilderRowSettingsForm& form) {
            QVERIFY(form.SystemPanel()->isHidden());
            form.NameEdit()->setText(QStringLiteral("Inledning"));
            dgdui::ClickOk(form);
        });
        view.EditNodeAction()->trigger();
        QCOMPARE(row->Caption, QStringLiteral("Inledning"));
        // The caption is also the name of the row's node, so the two have to change together.
        QCOMPARE(world.Rows().FindNode(row->GetNodeId(kSv))->GetName(), QStringLiteral("Inledning"));
        QVERIFY(!row->Modified);
        QCOMPARE(row->GetVersionText(QString()), version);
        QVERIFY(world.model->GetModified());
        QCOMPARE(world.TreeCaptions(), QStringList{QStringLiteral("Inledning")});
    }

    // Deleting asks first; Yes removes the row with its nodes.
    void deleteAsksFirst()
    {
        BuilderWorld world({kSv});
        TDocumentBuilderCustomRow* row = AddTextRow(world.Rows(), QStringLiteral("Introduction"));
        // Read before the deletion, because the row is gone afterwards; the id then shows that its
        // node has been removed too.
        const QString nodeId = row->GetNodeId(kSv);
        AddTextRow(world.Rows(), QStringLiteral("Signatures"));
        TDocumentBuilderView& view = world.Show();
        view.SelectRow(row);
        // The recorder still has its initial answer, which does not count as Yes, so the question
        // is recorded and both rows stay.
        view.DeleteAction()->trigger();
        QCOMPARE(world.messages->asked, QList<int>{3803});
        QCOMPARE(world.TreeCaptions().size(), 2);
        // Set on the shared recorder, so the next question is answered without a box on screen.
        world.messages->answer = TZOLAnswer::Yes;
        view.DeleteAction()->trigger();
        QCOMPARE(world.TreeCaptions(), QStringList{QStringLiteral("Signatures")});
        QVERIFY(!world.Rows().FindNode(nodeId));
        QVERIFY(world.model->GetModified());
    }

    // Moving to another row stores the text typed into the row shown.
    void selectingAnotherRowSavesTheFrame()
    {
        BuilderWorld world({kSv});
        TDocumentBuilderCustomRow* first = AddTextRow(world.Rows(), QStringLiteral("Introduction"));
        TDocumentBuilderCustomRow* second = AddTextRow(world.Rows(), QStringLiteral("Signatures"));
        TDocumentBuilderView& view = world.Show();
        view.SelectRow(first);
        // A text row is shown in a TTextRowFrame; with another kind of frame the cast gives null
        // and the test stops at the next line.
        auto* frame = dynamic_cast<TTextRowFrame*>(view.CurrentFrame());
        QVERIFY(frame);
        QCOMPARE(view.HeaderLabel()->text(), QStringLiteral("Introduction"));
        TypeInto(*frame, QStringLiteral("Koncernen"));
        // Leaving the row is what saves it: there is no call of Save here, yet the row and the
        // builder are marked as changed.
        view.SelectRow(second);
        QCOMPARE(view.CurrentRow(), second);
        QVERIFY(first->Modified);
        QVERIFY(world.model->GetModified());
        view.SelectRow(first);
        // Asks the view for its frame again, because the one fetched earlier need not be the one
        // shown after two changes of row.
        QCOMPARE(EditorText(*dynamic_cast<TTextRowFrame*>(view.CurrentFrame())), QStringLiteral("Koncernen"));
    }

    // A drop moves the dragged row onto the target and marks the builder modified; a row never
    // goes below itself.
    void dropMovesRows()
    {
        BuilderWorld world({kSv});
        TDocumentBuilderCustomRow* first = AddTextRow(world.Rows(), QStringLiteral("Introduction"));
        TDocumentBuilderCustomRow* second = AddTextRow(world.Rows(), QStringLiteral("Signatures"));
        TDocumentBuilderCustomRow* child = AddTextRow(world.Rows(), QStringLiteral("Auditor"), second);
        world.model->SetModified(false);
        TDocumentBuilderView& view = world.Show();
        // The target comes first and the dragged row second. Signatures must not land on its own
        // child Auditor, while Introduction may be dropped on Signatures.
        QVERIFY(!view.CanDrop(child, second));
        QVERIFY(view.CanDrop(second, first));
        // mimeData() hands the object over to the caller, hence the unique_ptr.
        std::unique_ptr<QMimeData> data(view.TreeModel()->mimeData({view.FindTreeNode(first)}));
        // Row -1 together with a parent index means a drop onto that item and not between two
        // rows.
        QVERIFY(view.TreeModel()->canDropMimeData(data.get(), Qt::MoveAction, -1, 0, view.FindTreeNode(second)));
        // Returns false although the row is moved. With true, the item view would take this for an
        // accepted move and remove the dragged rows from the source itself.
        QVERIFY(!view.TreeModel()->dropMimeData(data.get(), Qt::MoveAction, -1, 0, view.FindTreeNode(second)));
        // Lets work queued by the drop run before the tree is read.
        QCoreApplication::processEvents();
        // Introduction ends up behind Signatures on the same level, after the child Auditor, and
        // not as a second child.
        QCOMPARE(world.TreeCaptions(), (QStringList{QStringLiteral("Signatures"), QStringLiteral("  Auditor"),
                                                    QStringLiteral("Introduction")}));
        QVERIFY(world.model->GetModified());
    }

    // The tree panel keeps its width from one builder view to the next, but never more than the
    // view's width minus 50.
    void treeWidthCarriesOver()
    {
        BuilderWorld world({kSv});
        AddTextRow(world.Rows(), QStringLiteral("Introduction"));
        TDocumentBuilderView& first = world.Show();
        first.show();
        // The left panel sits directly in the splitter, so its parent gives access to the sizes.
        auto* splitter = qobject_cast<QSplitter*>(first.LeftPanel()->parentWidget());
        // 300 is on purpose more than the second view, 250 wide, can grant.
        splitter->setSizes({300, 500});
        QCoreApplication::processEvents();
        // The first view is deactivated before the second is made, so its width can be taken over.
        // It stays alive in the world meanwhile.
        first.Deactivate(0);
        // Declared after the world and so destroyed before it, while the manager that owns its
        // model is still open.
        auto second = std::make_unique<TDocumentBuilderView>();
        second->resize(250, 400);
        second->show();
        // An empty builder, so that no row frame asks for room.
        TDocumentBuilderViewOptions options;
        second->SetModel(&world.manager->GetOrCreateModel(2), &options);
        second->Activate();
        QCoreApplication::processEvents();
        // The smaller of 300 and 250 - 50, which is 200.
        QCOMPARE(second->LeftPanel()->width(), 200);
    }

    // Both views of the document generator take the program's look while they live: the look
    // manager styles what they hold, again after a change of the desktop's theme, and lets them
    // go with them.
    void viewsTakeTheProgramsLook_data()
    {
        QTest::addColumn<bool>("builder");
        QTest::newRow("document builder") << true;
        QTest::newRow("document structure") << false;
    }
    void viewsTakeTheProgramsLook()
    {
        QFETCH(bool, builder);
        TTKABStyleManager& look = GetTKABStyleManager();
        // The look manager is shared by the whole program, so the count is compared with the one
        // before and not with a fixed number.
        const int before = look.RegisteredCount();
        std::unique_ptr<QWidget> view;
        if (builder)
            view = std::make_unique<TDocumentBuilderView>();
        else
            view = std::make_unique<TDocGenView>();
        QCOMPARE(look.RegisteredCount(), before + 1);
        // Added after the view has registered, and owned by it. ThemeChanged has to reach the
        // panel all the same, so the styling must cover what the view holds at that time.
        auto* panel = new TGradientPanel(view.get());
        // Differs from the colour expected below, so the check fails if ThemeChanged passes the
        // panel by.
        panel->SetBeginColor(Qt::red);
        look.ThemeChanged();
        QCOMPARE(panel->BeginColor(), QColor(0x64, 0x87, 0xDC));
        QCOMPARE(panel->height(), 18);
        // Deletes the panel along with the view, so it must not be used from here on.
        view.reset();
        QCOMPARE(look.RegisteredCount(), before);
    }

    // Text rows offer a page break before the row, new-page rows do not; the frame of a new-page
    // row replaces the text frame.
    void pageBreakFollowsTheRowKind()
    {
        BuilderWorld world;
        TDocumentBuilderCustomRow* text = AddTextRow(world.Rows(), QStringLiteral("Introduction"));
        TDocumentBuilderCustomRow* page =
            AddBuilderRow(world.Rows(), QString::fromUtf16(TNewPageRow::kTypeId), QStringLiteral("New page"));
        TDocumentBuilderView& view = world.Show();
        view.show();
        // Show has made the first row current without a call of SelectRow.
        QCOMPARE(view.CurrentRow(), text);
        QVERIFY(view.InsertPagebreakAction()->isVisible());
        QVERIFY(!view.InsertPagebreakAction()->isChecked());
        view.InsertPagebreakAction()->trigger();
        QVERIFY(view.InsertPagebreakAction()->isChecked());
        // The frame's node has the break right after the trigger, before the row is left.
        QVERIFY(view.CurrentFrame()->GetNodeData()->GetStartPageBreak());
        // Saves a picture of the view when the variable names a directory; the checks do not
        // depend on it.
        if (qEnvironmentVariableIsSet("VANTREL_GRAB_DIR"))
            view.grab().save(qEnvironmentVariable("VANTREL_GRAB_DIR") + QStringLiteral("/builder-text.png"));
        view.SelectRow(page);
        QVERIFY(dynamic_cast<TNewPageFrame*>(view.CurrentFrame()));
        QVERIFY(!view.InsertPagebreakAction()->isVisible());
        // By now the text row has been left, and it carries the change of its page break.
        QVERIFY(text->Modified);
        if (qEnvironmentVariableIsSet("VANTREL_GRAB_DIR"))
            view.grab().save(qEnvironmentVariable("VANTREL_GRAB_DIR") + QStringLiteral("/builder-page.png"));
    }
};

// The row frames: language and alternative tabs, saving on a switch, and the new-page tree.
class TstDocumentBuilderRowFrames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RegisterDocgen();
        RegisterDocgenUi();
    }
    void cleanupTestCase() { UnregisterDocgen(); }

    // One tab per language the options accept, hidden with fewer than two; the edit language is
    // selected when its tab exists, else the first.
    void languageTabs_data()
    {
        QTest::addColumn<QList<int>>("languages");
        QTest::addColumn<int>("editLanguage");
        QTest::addColumn<bool>("refuseEnglish");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("visible");
        // One tab exists behind the hidden bar, and its language still counts as the selected one.
        QTest::newRow("one language") << QList<int>{kSv} << kSv << false << QStringList{QStringLiteral("Swedish")}
                                      << kSv << false;
        // The tabs keep the order of the language list, so the edit language is selected although
        // it comes second.
        QTest::newRow("two languages") << QList<int>{kSv, kEn} << kEn << false
                                       << QStringList{QStringLiteral("Swedish"), QStringLiteral("English")} << kEn
                                       << true;
        // English is the edit language but gets no tab, so the first one left, Swedish, is
        // selected. The filter also renames it, which is why its caption is Svenska.
        QTest::newRow("edit language refused") << QList<int>{kEn, kSv, 1044} << kEn << true
                                               << QStringList{QStringLiteral("Svenska"), QStringLiteral("Norwegian Bokmal")}
                                               << kSv << true;
    }
    void languageTabs()
    {
        QFETCH(QList<int>, languages);
        QFETCH(int, editLanguage);
        QFETCH(bool, refuseEnglish);
        QFETCH(QStringList, tabs);
        QFETCH(int, selected);
        QFETCH(bool, visible);
        BuilderWorld world(std::vector<int>(languages.begin(), languages.end()));
        // The world has made the first language the edit language. It is replaced before Attach,
        // which makes the tabs and selects one of them.
        world.Rows().EditLanguage = editLanguage;
        TDocumentBuilderCustomRow* row = AddTextRow(world.Rows(), QStringLiteral("Introduction"));
        TDocumentBuilderViewOptions options;
        if (refuseEnglish)
            options.OnFilterLanguage = [](int language, QString& name) {
                // The filter gets the name by reference and may change it before the tab is made;
                // returning false keeps the language from getting a tab.
                if (language == kSv)
                    name = QStringLiteral("Svenska");
                return language != kEn;
            };
        // Has no parent and is declared after the world, so it is destroyed before the row it
        // shows.
        TTextRowFrame frame(nullptr);
        frame.Attach(row, options);
        QStringList shown;
        for (int i = 0; i < frame.LanguageTabSet()->count(); ++i)
            shown << frame.LanguageTabSet()->tabText(i);
        QCOMPARE(shown, tabs);
        QCOMPARE(frame.SelectedLanguage(), selected);
        QCOMPARE(!frame.LanguageTabSet()->isHidden(), visible);
        // These are the tabs for alternatives; the row has none, so they stay hidden however many
        // languages there are.
        QVERIFY(frame.TabControl()->isHidden());
        QCOMPARE(frame.GetNodeData()->Id(), row->GetNodeId(selected));
    }

    // A switch of language stores the text shown so far first, and moves the version only when
    // that text was changed.
    void languageSwitchSavesFirst()
    {
        BuilderWorld world;
        TDocumentBuilderCustomRow* row = AddTextRow(world.Rows(), QStringLiteral("Introduction"));
        TTextRowFrame frame(nullptr);
        frame.Attach(row, TDocumentBuilderViewOptions());
        const QString version = row->GetVersionText(QString());
        // Nothing has been typed, so version and row stay as they are. The switch does move
        // EditLanguage, which belongs to the rows and is read when a frame is attached.
        frame.LanguageTabSet()->setCurrentIndex(1);
        QCOMPARE(row->GetVersionText(QString()), version);
        QVERIFY(!row->Modified);
        QCOMPARE(world.Rows().EditLanguage, kEn);

        TypeInto(frame, QStringLiteral("The group"));
        frame.LanguageTabSet()->setCurrentIndex(0);
        QVERIFY(row->GetVersionText(QString()) != version);
        QVERIFY(row->Modified);
        // Each language has a node of its own, so the Swedish text is still empty after typing in
        // English.
        QCOMPARE(EditorText(frame), QString());
        frame.LanguageTabSet()->setCurrentIndex(1);
        // Has to come from the English node, as the editor has shown the Swedish text in between.
        QCOMPARE(EditorText(frame), QStringLiteral("The group"));
    }

    // "Default" edits the row's node, an alternative tab the alternative's own node, and a change
    // there moves the alternative's version.
    void alternativeTabsEditTheirOwnNode()
    {
        BuilderWorld world({kSv});
        TDocumentBuilderCustomRow* row = AddTextRow(world.Rows(), QStringLiteral("Introduction"));
        // Added before Attach, which makes the tabs: "Default" for the row and one for K3.
        row->AddAlternative(QStringLiteral("K3"));
        TTextRowFrame frame(nullptr);
        frame.Attach(row, TDocumentBuilderViewOptions());
        QVERIFY(!frame.TabControl()->isHidden());
        QCOMPARE(frame.TabControl()->tabText(0), QStringLiteral("Default"));
        QCOMPARE(frame.GetNodeData()->Id(), row->GetNodeId(kSv));
        frame.TabControl()->setCurrentIndex(1);
        QCOMPARE(frame.CurrentAlternative(), QStringLiteral("K3"));
        QCOMPARE(frame.GetNodeData()->Id(), row->GetNodeIdFor(kSv, QStringLiteral("K3")));
        // The language is the same, yet the alternative has a separate node, so text typed there
        // does not replace the row's text.
        QVERIFY(row->GetNodeIdFor(kSv, QStringLiteral("K3")) != row->GetNodeId(kSv));
        // Both versions are noted, because one has to move and the other has to stay: going back
        // to "Default" saves the K3 text without touching the row's own version.
        const QString ownVersion = row->GetVersionText(QString());
        const QString alternativeVersion = row->GetVersionText(QStringLiteral("K3"));
        TypeInto(frame, QStringLiteral("Mindre koncern"));
        frame.TabControl()->setCurrentIndex(0);
        QCOMPARE(row->GetVersionText(QString()), ownVersion);
        QVERIFY(row->GetVersionText(QStringLiteral("K3")) != alternativeVersion);
    }

    // A table row's frame is made anew for every row and edits the row's table node; a page
    // break reaches the node when the frame is saved, and the row's version moves.
    void tableRowFrameEditsTheTableNode()
    {
        BuilderWorld world({kSv});
        const QString tableType = QString::fromUtf16(TTableRow::kTypeId);
        TDocumentBuilderCustomRow* first = AddBuilderRow(world.Rows(), tableType, QStringLiteral("Balance"));
        TDocumentBuilderCustomRow* second = AddBuilderRow(world.Rows(), tableType, QStringLiteral("Income"));
        TDocumentBuilderViewOptions options;
        // The third argument is the frame shown before, and the first row has none. The caller
        // owns the result.
        std::unique_ptr<IDocumentBuilderRowFrame> frame(CreateDocumentBuilderRowFrame(first, nullptr, nullptr, options));
        auto* table = dynamic_cast<TTableRowFrame*>(frame.get());
        QVERIFY(table);
        QCOMPARE(frame->GetNodeData()->Id(), first->GetNodeId(kSv));
        // Attaching the row must not count as an edit of its table.
        QVERIFY(!table->TableNode()->GetModified());
        QVERIFY(frame->CanPageBreak());
        QVERIFY(frame->CanInsertSumField());
        QVERIFY(!frame->CanInsertTOCField());
        const QString version = first->GetVersionText(QString());
        // The frame reports the break at once; the node found through the rows is checked after
        // Save.
        frame->SetPageBreak(true);
        QVERIFY(frame->GetPageBreak());
        frame->Save();
        QVERIFY(world.Rows().FindNode(first->GetNodeId(kSv))->GetStartPageBreak());
        QVERIFY(first->GetVersionText(QString()) != version);
        QVERIFY(first->Modified);
        // The frame before is passed in, but a table row does not take it over. If the same
        // pointer came back, two unique_ptrs would own it.
        std::unique_ptr<IDocumentBuilderRowFrame> next(CreateDocumentBuilderRowFrame(second, nullptr, frame.get(), options));
        QVERIFY(next.get() != frame.get());
        QCOMPARE(next->GetNodeData()->Id(), second->GetNodeId(kSv));
        // The break set for the first row must not carry over to the second.
        QVERIFY(!next->GetPageBreak());
    }

    // The new-page frame lists the section with its header and footer; renaming with the box
    // cancelled still moves the row's version.
    void newPageTreeAndRename()
    {
        BuilderWorld world({kSv});
        TDocumentBuilderCustomRow* row =
            AddBuilderRow(world.Rows(), QString::fromUtf16(TNewPageRow::kTypeId), QStringLiteral("New page"));
        TNewPageFrame frame(nullptr);
        frame.Attach(row, TDocumentBuilderViewOptions());
        QCOMPARE(frame.TreeView()->topLevelItemCount(), 3);
        QVERIFY(frame.LanguageTabSet()->isHidden());
        QVERIFY(frame.NodeFrame());
        // Before an item is picked, the frame works on the row's own node.
        QCOMPARE(frame.GetNodeData()->Id(), row->GetNodeId(kSv));

        // Item 1 is the header; the rename and the new row below act on this selection.
        frame.TreeView()->setCurrentItem(frame.TreeView()->topLevelItem(1));
        const QString version = row->GetVersionText(QString());
        const QString name = frame.TreeView()->topLevelItem(1)->text(0);
        // The callback takes the place of the input box: it gets the name by reference, and false
        // means cancelled.
        frame.RenameActiveNode([](QString&) { return false; });
        QVERIFY(row->GetVersionText(QString()) != version);
        QCOMPARE(frame.TreeView()->topLevelItem(1)->text(0), name);

        // Counted beforehand, because the header may have rows already; the new one is expected
        // behind them, at index children.
        const int children = frame.TreeView()->topLevelItem(1)->childCount();
        frame.AddRow(false);
        // Fetched again after the insertion, so the checks do not rely on an item that a refill of
        // the tree would delete.
        QTreeWidgetItem* header = frame.TreeView()->topLevelItem(1);
        QCOMPARE(header->childCount(), children + 1);
        QCOMPARE(header->child(children)->text(0), QStringLiteral("Text row"));
    }
};

VN_TEST_CLASS(TstDocumentBuilderView);
// Both classes use Q_OBJECT and are declared in this source instead of a header, so the moc result
// has to be included behind them.
VN_TEST_CLASS(TstDocumentBuilderRowFrames);
#include "tst_DocumentBuilderView.moc"
