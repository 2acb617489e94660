/*
 * Exercises the row tree of TCustomRow and TCustomRowManager: walking, inserting, moving and
 * freeing rows. RecordingManager makes named rows and logs each notice it gets, and TreeText turns
 * the tree into a short string, so a test can compare both the shape and the order of notices.
 * Tests that check the log after building a tree clear it first, because adding rows is logged
 * too. Rows point back to their manager, which therefore has to outlive them.
 */
#include "common/TestSupport.h"
#include "System/Base/CustomRow.h"

#include <QTest>

namespace {

class NamedRow : public TCustomRow
{
public:
    NamedRow(TCustomRowManager* manager, QString name) : TCustomRow(manager), name(std::move(name)) {}
    // Tells its removal while it is still a named row: the base destructor's notice would reach
    // the manager with only a TCustomRow left.
    ~NamedRow() override { NotifyRemoval(); }
    QString name;
};

// Names its rows "root", then "r1", "r2"... and records what it hears as "added x", "removed x",
// "moved x".
class RecordingManager : public TCustomRowManager
{
public:
    // The tree is freed here, while the RowChanged override and the log still exist; once this
    // destructor is done, virtual calls no longer reach this class.
    ~RecordingManager() override { FreeRootRow(); }
    std::unique_ptr<TCustomRow> CreateRow() override
    {
        // The first row is requested while there is no root yet and becomes "root"; the counter
        // moves only for later ones, so they start at "r1".
        return std::make_unique<NamedRow>(this, HasRootRow() ? QStringLiteral("r%1").arg(++m_made) : QStringLiteral("root"));
    }
    void RowChanged(int action, TCustomRow* row) override
    {
        // The order has to match the action numbers: 0 added, 1 removed, 2 moved. The action is
        // used as an index without a check.
        static const char* const kActions[] = {"added", "removed", "moved"};
        log << QStringLiteral("%1 %2").arg(QLatin1String(kActions[action]), NameOf(row));
    }
    // The cast is unchecked, so each row passed in must still be a NamedRow, which is why the
    // removal notice has to come from that class's own destructor.
    static QString NameOf(const TCustomRow* row) { return row ? static_cast<const NamedRow*>(row)->name : QStringLiteral("none"); }
    // A new row with the name, outside the tree.
    std::unique_ptr<TCustomRow> Row(const QString& name) { return std::make_unique<NamedRow>(this, name); }
    TCustomRow* Add(TCustomRow* parent, const QString& name)
    {
        auto row = Row(name);
        // The plain pointer is taken before AddChild, which takes the row over and leaves the
        // unique_ptr empty. The tree owns the row afterwards, and the returned pointer is valid
        // only as long as the row stays in it.
        TCustomRow* added = row.get();
        parent->AddChild(row);
        return added;
    }
    QStringList log;

private:
    int m_made = 0;
};

// "root(a(a1),b)".
QString TreeText(const TCustomRow* row)
{
    QString text = RecordingManager::NameOf(row);
    // A leaf is its bare name; brackets appear only around children.
    if (!row->HasChildren())
        return text;
    QStringList children;
    for (int i = 0; i < row->GetChildCount(); ++i)
        children << TreeText(row->GetChild(i));
    return text + u'(' + children.join(u',') + u')';
}

} // namespace

class TstCustomRow : public QObject
{
    Q_OBJECT
private slots:
    void walkingFromNoneStartsAtANewRootAndVisitsTheTreeInPreOrder()
    {
        RecordingManager manager;
        QVERIFY(!manager.HasRootRow());
        TCustomRow* root = manager.GetNextRow(nullptr);
        QVERIFY(manager.HasRootRow());
        QCOMPARE(RecordingManager::NameOf(root), QStringLiteral("root"));
        TCustomRow* a = manager.Add(root, QStringLiteral("a"));
        manager.Add(a, QStringLiteral("a1"));
        manager.Add(manager.Add(root, QStringLiteral("b")), QStringLiteral("b1"));

        QStringList visited;
        // With a root already present, passing null starts at that root instead of making another,
        // and null after the last row ends the loop.
        for (TCustomRow* row = manager.GetNextRow(nullptr); row; row = manager.GetNextRow(row))
            visited << RecordingManager::NameOf(row);
        QCOMPARE(visited, QStringList({"root", "a", "a1", "b", "b1"}));
        QStringList backwards;
        // Stepping back from b goes to a1, the deepest last row below the sibling before it, and
        // not to a itself, which makes this the exact reverse of the forward walk.
        for (TCustomRow* row = root->GetChild(1)->GetChild(0); row; row = row->GetPrevious())
            backwards << RecordingManager::NameOf(row);
        QCOMPARE(backwards, QStringList({"b1", "b", "a1", "a", "root"}));
    }

    void insertModesPlaceTheRowRelativeToASiblingOrTheRoot_data()
    {
        QTest::addColumn<bool>("relativeToRoot");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("inserted");
        QTest::addColumn<QString>("tree");
        // The reference row is a, which has the child a1 and the later sibling b. As a is the
        // first child of the root, modes 1 and 4 give the same tree here.
        QTest::newRow("0 last sibling") << false << 0 << true << "root(a(a1),b,x)";
        QTest::newRow("1 first sibling") << false << 1 << true << "root(x,a(a1),b)";
        QTest::newRow("2 last child") << false << 2 << true << "root(a(a1,x),b)";
        QTest::newRow("3 first child") << false << 3 << true << "root(a(x,a1),b)";
        QTest::newRow("4 before") << false << 4 << true << "root(x,a(a1),b)";
        QTest::newRow("5 after") << false << 5 << true << "root(a(a1),x,b)";
        QTest::newRow("6 unknown") << false << 6 << false << "root(a(a1),b)";
        // The root has no siblings, so modes 0 and 1 fall back to its children, while 4 and 5 have
        // no place to put the row and are refused.
        QTest::newRow("root 0 last child") << true << 0 << true << "root(a(a1),b,x)";
        QTest::newRow("root 1 first child") << true << 1 << true << "root(x,a(a1),b)";
        QTest::newRow("root 4 refused") << true << 4 << false << "root(a(a1),b)";
        QTest::newRow("root 5 refused") << true << 5 << false << "root(a(a1),b)";
    }
    void insertModesPlaceTheRowRelativeToASiblingOrTheRoot()
    {
        QFETCH(bool, relativeToRoot);
        QFETCH(int, mode);
        QFETCH(bool, inserted);
        QFETCH(QString, tree);
        RecordingManager manager;
        TCustomRow* root = manager.GetRootRow();
        TCustomRow* a = manager.Add(root, QStringLiteral("a"));
        manager.Add(a, QStringLiteral("a1"));
        manager.Add(root, QStringLiteral("b"));
        // Declared after the manager so that a refused row, still owned here, is destroyed before
        // the manager its destructor reports to.
        auto x = manager.Row(QStringLiteral("x"));
        QCOMPARE((relativeToRoot ? root : a)->InsertRelative(x, mode), inserted);
        // Ownership passes only on success: an inserted row leaves x empty, a refused one stays
        // with the caller.
        QCOMPARE(x == nullptr, inserted);
        QCOMPARE(TreeText(root), tree);
    }

    void movingARowUnderItselfIsRefusedAndOtherMovesAreTold()
    {
        RecordingManager manager;
        TCustomRow* root = manager.GetRootRow();
        TCustomRow* a = manager.Add(root, QStringLiteral("a"));
        TCustomRow* a1 = manager.Add(a, QStringLiteral("a1"));
        TCustomRow* b = manager.Add(root, QStringLiteral("b"));
        manager.log.clear();

        // The argument is the row to move next to, not the one that moves. Putting a below its own
        // child a1 would cut both off from the root in a loop.
        QVERIFY(!a->MoveRow(a1, rimLastChild));
        QVERIFY(!a->MoveRow(a, rimAfter));
        // Refused before the row leaves its place: a root has no siblings to go before.
        QVERIFY(!a->MoveRow(root, rimBefore));
        QCOMPARE(TreeText(root), QStringLiteral("root(a(a1),b)"));
        QVERIFY(manager.log.isEmpty());

        QVERIFY(b->MoveRow(a1, rimBefore));
        QCOMPARE(TreeText(root), QStringLiteral("root(a(b,a1))"));
        // A move gives a single notice, not a removal followed by an addition.
        QCOMPARE(manager.log, QStringList({"moved b"}));
    }

    void freeingARowTellsOfItFirstThenOfEachDescendant()
    {
        RecordingManager manager;
        TCustomRow* root = manager.GetRootRow();
        TCustomRow* a = manager.Add(root, QStringLiteral("a"));
        manager.Add(manager.Add(a, QStringLiteral("a1")), QStringLiteral("a1x"));
        manager.Add(a, QStringLiteral("a2"));
        manager.Add(root, QStringLiteral("b"));
        manager.log.clear();

        a->Delete();
        // Each row reports before its children are freed, and children go from last to first: a2
        // before a1, then a1x below it.
        QCOMPARE(manager.log, QStringList({"removed a", "removed a2", "removed a1", "removed a1x"}));
        QCOMPARE(TreeText(root), QStringLiteral("root(b)"));

        manager.log.clear();
        // From here on the root pointer is dangling, so only the manager and its log are checked.
        // The manager's destructor later calls FreeRootRow with no root left.
        root->Delete();
        QVERIFY(!manager.HasRootRow());
        QCOMPARE(manager.log, QStringList({"removed root", "removed b"}));
    }

    void addingTellsTheManagerAndASiblingOfTheRootBecomesItsChild()
    {
        RecordingManager manager;
        TCustomRow* root = manager.GetRootRow();
        auto a = manager.Row(QStringLiteral("a"));
        // AddSibling on the root is accepted and makes a its child, whereas InsertRow on the root,
        // tried below with c, is refused and leaves no entry in the log.
        QVERIFY(root->AddSibling(a));
        auto b = manager.Row(QStringLiteral("b"));
        QVERIFY(root->GetChild(0)->InsertRow(b));
        auto c = manager.Row(QStringLiteral("c"));
        QVERIFY(!root->InsertRow(c));
        QCOMPARE(TreeText(root), QStringLiteral("root(a,b)"));
        QCOMPARE(manager.log, QStringList({"added a", "added b"}));
        QCOMPARE(root->GetChild(1)->GetIndex(), 1);
        // A row without a parent has no position among siblings and gives -1.
        QCOMPARE(root->GetIndex(), -1);
        QVERIFY(root->IsAncestorOf(root->GetChild(1)));
        QVERIFY(!root->GetChild(0)->IsAncestorOf(root->GetChild(1)));
    }
};

VN_TEST_CLASS(TstCustomRow);
#include "tst_CustomRow.moc"
