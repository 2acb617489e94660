/*
 * Exercises a tree grid on a small fixed tree: numbering of nodes, mapping between displayed rows
 * and model rows, hiding, expanding, and the selection rules. TreeFixture builds the tree and
 * translates between node pointers and short names, so expectations read as lists of names. Nodes
 * get their numbers from NumberNodes and the displayed rows come from RebuildRows, so a test that
 * reads rows calls Refresh first. Several tests attach a recording observer to base/tree and
 * compare the exact notifications as well as the resulting state.
 */
#include "common/TestSupport.h"
#include "MvFixtures.h"

#include "System/Base/modelview/MvTreeGrid.h"

#include <QHash>
#include <QTest>

namespace {

// base/tree with one integer column and the tree
//   root
//     A: A1, A2
//     B: B1
//     C: C1
// made through the node manager, so every node brought its own grid row.
struct TreeFixture
{
    TreeFixture()
    {
        auto base = std::make_unique<TMd>(QStringLiteral("base"));
        tree = base->AddNew<TTreeGridMd>(QStringLiteral("tree"));
        AddColumn(*tree, std::make_unique<TIntMd>(QStringLiteral("n")));
        manager.SetRootModel(std::move(base));
        names.insert(tree->NodeManager().RootNode(), QStringLiteral("root"));
        TTreeGridNode* root = tree->NodeManager().RootNode();
        for (const char* name : {"A", "B", "C"}) {
            TTreeGridNode* node = Add(root, QString::fromLatin1(name));
            // GetIndex is the node's position among its siblings, so A at position 0 gets two
            // children while B and C get one each. With the root that makes eight nodes.
            for (int i = 1; i <= (node->GetIndex() == 0 ? 2 : 1); ++i)
                Add(node, QString::fromLatin1(name) + QString::number(i));
        }
    }
    TTreeGridNode* Add(TTreeGridNode* parent, const QString& name)
    {
        // The raw pointer is taken before AddChild, because the owning pointer is passed by
        // reference and may no longer hold the node afterwards.
        std::unique_ptr<TCustomRow> row = tree->NodeManager().CreateRow();
        auto* node = static_cast<TTreeGridNode*>(row.get());
        parent->AddChild(row);
        names.insert(node, name);
        byName.insert(name, node);
        return node;
    }
    // An unknown name gives a null pointer, which the tests would dereference, so use only names
    // passed to Add. The root is not among them: it is entered in names but not in byName.
    TTreeGridNode* operator[](const char* name) const { return byName.value(QString::fromLatin1(name)); }
    // Numbering has to come first, since the row mapping relies on the node indexes. Call this
    // after building the tree or changing hidden flags.
    void Refresh()
    {
        tree->NumberNodes();
        tree->RebuildRows(false);
    }
    // Reads the displayed rows from top to bottom through NodeAt, so a collapsed or hidden branch
    // is simply absent from the list.
    QStringList Shown() const
    {
        QStringList shown;
        for (int row = 0; row < tree->GetRowCount(); ++row)
            shown << names.value(tree->NodeAt(row));
        return shown;
    }
    // Returns names in the order the selection keeps them, which is index order and not the order
    // of the Select calls.
    QStringList Selected() const
    {
        QStringList selected;
        const TTreeGridSelectedNodes& selection = tree->NodeManager().Selection();
        for (int i = 0; i < selection.GetCount(); ++i)
            selected << names.value(selection.Node(i));
        return selected;
    }

    TModelManager manager;
    TTreeGridMd* tree = nullptr;
    // Neither map is updated when a node is deleted. Names are looked up by address alone, but a
    // pointer taken from byName must not be used once its node is gone.
    QHash<const TTreeGridNode*, QString> names;
    QHash<QString, TTreeGridNode*> byName;
};

} // namespace

class TstMvTreeGrid : public QObject
{
    Q_OBJECT
private slots:
    void numberingGivesIndexLevelAndLines_data()
    {
        QTest::addColumn<bool>("showRoot");
        QTest::addColumn<QStringList>("numbers");
        // name index:level:line flags (1 up, 2 down to the next sibling, 4 right)
        QTest::newRow("root hidden") << false
                                     << QStringList{"root 0:-1:7", "A 1:0:6", "A1 2:1:7", "A2 3:1:5",
                                                    "B 4:0:5", "B1 5:1:5", "C -1:-1:0", "C1 -1:-1:0"};
        // Showing the root leaves the indexes alone but moves each numbered node one level down. A
        // also gains the line upwards, going from 6 to 7, because a visible node now stands above
        // it. B stays at 5, which is 1 + 4 without the 2, as its only later sibling C is hidden.
        QTest::newRow("root shown") << true
                                    << QStringList{"root 0:0:6", "A 1:1:7", "A1 2:2:7", "A2 3:2:5",
                                                   "B 4:1:5", "B1 5:2:5", "C -1:-1:0", "C1 -1:-1:0"};
    }
    void numberingGivesIndexLevelAndLines()
    {
        QFETCH(bool, showRoot);
        QFETCH(QStringList, numbers);
        TreeFixture f;
        f.tree->NodeManager().SetShowRoot(showRoot);
        // C is hidden before the first numbering, so C and C1 still carry their initial -1:-1:0. A
        // node hidden after it was numbered behaves differently and keeps its old values.
        f["C"]->SetHidden(true);
        f.tree->NumberNodes();
        QStringList actual;
        // GetNext visits parents before their children and does not skip hidden nodes, which is
        // why C and C1 appear in the expected lists.
        for (TCustomRow* row = f.tree->NodeManager().RootNode(); row; row = row->GetNext()) {
            const auto* node = static_cast<TTreeGridNode*>(row);
            actual << QStringLiteral("%1 %2:%3:%4").arg(f.names.value(node)).arg(node->Index()).arg(node->Level()).arg(node->LineFlags());
        }
        QCOMPARE(actual, numbers);
        // The model row count includes the root and the hidden branch: 1 + 3 + 4 = 8.
        QCOMPARE(f.tree->GetModelRowCount(), 8);
    }

    void onlyExpandedBranchesAreShownAndRowsMapByHalving()
    {
        TreeFixture f;
        QStringList log;
        f.manager.AddObserver(QStringLiteral("base/tree"), std::make_shared<RecordingObserver>(QStringLiteral("o"), &log), false);
        QStringList expanded;
        f.tree->OnExpanded = [&](TTreeGridMd&, TTreeGridNode* node) { expanded << f.names.value(node); };
        for (const char* name : {"A", "B", "C"})
            f[name]->SetExpanded(false);
        f.Refresh();
        QCOMPARE(f.Shown(), QStringList({"A", "B", "C"}));
        QVERIFY(expanded.isEmpty());

        // No Refresh follows: expanding a node rebuilds the displayed rows by itself.
        f["A"]->SetExpanded(true);
        QCOMPARE(expanded, QStringList({"A"}));
        // The log has been running since before the three collapses, so this single entry also
        // shows that collapsing and refreshing told the observer nothing.
        QCOMPARE(log, QStringList({"o 0 base/tree"}));
        QCOMPARE(f.Shown(), QStringList({"A", "A1", "A2", "B", "C"}));
        // Indexes run root 0, A 1, A1 2, A2 3, B 4, B1 5, C 6, C1 7. The displayed rows hold 1, 2,
        // 3, 4, 6 in rising order, so 3 is found at row 2 and 6 at row 4. B1's 5 lies in the gap
        // and the root's 0 lies before the first row, so both give -1.
        QCOMPARE(f.tree->ModelRowToRow(f["A2"]->Index()), 2);
        QCOMPARE(f.tree->ModelRowToRow(f["C"]->Index()), 4);
        QCOMPARE(f.tree->ModelRowToRow(f["B1"]->Index()), -1);
        QCOMPARE(f.tree->ModelRowToRow(0), -1);
        QCOMPARE(f.tree->RowToModelRow(3), f["B"]->Index());
        QCOMPARE(f.tree->RowToModelRow(5), -1);
        QVERIFY(!f.tree->NodeAt(-1));
    }

    void aHiddenNodeKeepsItsLastNumbersAndIsNotShown()
    {
        TreeFixture f;
        f.Refresh();
        const int index = f["C"]->Index();
        QCOMPARE(f.Shown().last(), QStringLiteral("C1"));
        f["B"]->SetHidden(true);
        f.Refresh();
        QCOMPARE(f.Shown(), QStringList({"A", "A1", "A2", "C", "C1"}));
        // B keeps its old index 4 while C moves from 6 to 4, so the two now share a number. An
        // index identifies a node only as long as that node is not hidden.
        QCOMPARE(f["B"]->Index(), 4);
        QCOMPARE(f["B"]->Level(), 0);
        QCOMPARE(f["C"]->Index(), index - 2);
        QCOMPARE(f.tree->ModelRowToRow(f["C1"]->Index()), 4);
    }

    void theSelectionOptionLimitsWhatJoins_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("told");
        // A2, A1 and B1 are selected in this order; the selection stands in index order.
        QTest::newRow("0 one node") << 0 << QStringList{"A2"} << QStringList{"o 0 base/tree/n[4]"};
        // The number in brackets is the node's index plus one: A2 has index 3 and is told as n[4].
        // B1 is refused here because its parent is B. The second Select of A2 finds it already
        // selected and tells nothing.
        QTest::newRow("1 same parent") << 1 << QStringList{"A1", "A2"}
                                       << QStringList{"o 0 base/tree/n[4]", "o 0 base/tree/n[3]"};
        QTest::newRow("2 any") << 2 << QStringList{"A1", "A2", "B1"}
                               << QStringList{"o 0 base/tree/n[4]", "o 0 base/tree/n[3]", "o 0 base/tree/n[6]"};
    }
    void theSelectionOptionLimitsWhatJoins()
    {
        QFETCH(int, option);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, told);
        TreeFixture f;
        f.Refresh();
        f.tree->SetSelectionOption(option);
        QStringList log;
        f.manager.AddObserver(QStringLiteral("base/tree"), std::make_shared<RecordingObserver>(QStringLiteral("o"), &log), false);
        for (const char* name : {"A2", "A1", "B1", "A2"})
            f[name]->Select(true);
        QCOMPARE(f.Selected(), selected);
        QCOMPARE(log, told);
    }

    void anOptionOutsideTheThreeIsAnError()
    {
        TreeFixture f;
        f.Refresh();
        // The setter accepts the value without complaint; the error appears only when a node is
        // about to join the selection. That is why this call stands outside the try block.
        f.tree->SetSelectionOption(3);
        try {
            f["A"]->Select(true);
            QFAIL("selecting was expected to fail");
        } catch (const EMvModelException& e) {
            QCOMPARE(e.Message(), QStringLiteral("TTreeGridSelectedNodes.OkToSelect: Invalid SelectionOption."));
        }
        QVERIFY(!f["A"]->IsSelected());
    }

    void rangesClearingAndRemovedNodes()
    {
        TreeFixture f;
        f.Refresh();
        f.tree->SetSelectionOption(tsoExtMulti);
        QStringList log;
        f.manager.AddObserver(QStringLiteral("base/tree"), std::make_shared<RecordingObserver>(QStringLiteral("o"), &log), false);
        // Backward from A2 (shown row 2) to A (shown row 0).
        f.tree->SelectRange(2, 0);
        QCOMPARE(f.Selected(), QStringList({"A", "A1", "A2"}));
        // A range adds to what is already selected instead of replacing it, and both of its end
        // rows are included.
        f.tree->SelectRange(3, 4);
        QCOMPARE(f.Selected(), QStringList({"A", "A1", "A2", "B", "B1"}));
        QVERIFY(f["B1"]->IsSelected());

        f["A1"]->Select(false);
        QVERIFY(!f["A1"]->IsSelected());
        // A2 was still selected at this point, so deleting A must take its descendants out of the
        // selection too. The displayed rows follow without a Refresh.
        f["A"]->Delete();
        QCOMPARE(f.Selected(), QStringList({"B", "B1"}));
        QCOMPARE(f.Shown(), QStringList({"B", "B1", "C", "C1"}));

        log.clear();
        f.tree->ClearSelection();
        QVERIFY(f.Selected().isEmpty());
        // The paths still use the numbers given before A was deleted: B had index 4 and B1 index
        // 5, hence n[5] and n[6].
        QCOMPARE(log, QStringList({"o 0 base/tree/n[5]", "o 0 base/tree/n[6]"}));
    }
};

VN_TEST_CLASS(TstMvTreeGrid);
#include "tst_MvTreeGrid.moc"
