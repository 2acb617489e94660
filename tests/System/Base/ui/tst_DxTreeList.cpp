/*
 * Checks how a tree with check boxes derives a parent's state from its children, passes checks
 * down to descendants, reports clicks and keys through its events, and creates its nodes. Most
 * cases start from CheckTree, a parent with three children built anew each time, then change
 * checks, enabling or propagation and read the state back. Cases with mouse or keyboard input show
 * the tree first, because they need laid-out rows to act on.
 */
#include "common/TestSupport.h"
#include "System/Base/ui/DxTreeList.h"

#include <QLineEdit>
#include <QTest>
#include <memory>

namespace {

// parent with children a, b, c; c's check can be disabled.
struct CheckTree
{
    // Owns the nodes, as a tree widget does its items; the pointers below are borrowed and end
    // with it.
    TdxTreeList tree;
    TdxTreeListCheckableNode* parent = nullptr;
    std::vector<TdxTreeListCheckableNode*> children;

    CheckTree()
    {
        // Must come before the first CreateNode: with check boxes off the tree makes plain items,
        // and the static_casts below would then be wrong.
        tree.SetCheckBoxes(true);
        tree.SetPropagateChecks(true);
        parent = static_cast<TdxTreeListCheckableNode*>(tree.CreateNode());
        parent->setText(0, QStringLiteral("Konsern"));
        tree.addTopLevelItem(parent);
        for (const char* name : {"a", "b", "c"}) {
            auto* child = static_cast<TdxTreeListCheckableNode*>(tree.CreateNode());
            child->setText(0, QString::fromLatin1(name));
            parent->addChild(child);
            children.push_back(child);
        }
        // Opens the parent so that the children have rows on screen; the click case aims at the
        // box of child b.
        parent->setExpanded(true);
    }
};

} // namespace

class TstDxTreeList : public QObject
{
    Q_OBJECT
private slots:
    void parentStateFollowsEnabledChildren_data()
    {
        QTest::addColumn<QString>("checks"); // a b c: 1 checked, 0 not
        QTest::addColumn<bool>("cEnabled");
        QTest::addColumn<bool>("propagate");
        QTest::addColumn<int>("expected");
        QTest::newRow("all checked") << "111" << true << true << int(TdxTreeListCheckableNode::csChecked);
        QTest::newRow("none checked") << "000" << true << true << int(TdxTreeListCheckableNode::csUnchecked);
        QTest::newRow("one unchecked: mixed") << "110" << true << true << int(TdxTreeListCheckableNode::csMixed);
        // Only a and b count, and both are checked, so the clear but disabled c doesn't make the
        // parent mixed.
        QTest::newRow("unchecked child disabled: does not count") << "110" << false << true << int(TdxTreeListCheckableNode::csChecked);
        // All children are checked, yet the parent was never checked itself, and without
        // propagation only its own flag is read.
        QTest::newRow("without propagation the own flag") << "111" << true << false << int(TdxTreeListCheckableNode::csUnchecked);
    }
    void parentStateFollowsEnabledChildren()
    {
        QFETCH(QString, checks);
        QFETCH(bool, cEnabled);
        QFETCH(bool, propagate);
        QFETCH(int, expected);
        CheckTree t;
        for (int i = 0; i < 3; ++i)
            t.children[size_t(i)]->SetChecked(checks[i] == u'1');
        // Disabled after the checks are set, so that c receives the row's digit while still
        // enabled.
        t.children[2]->SetCheckEnabled(cEnabled);
        t.tree.SetPropagateChecks(propagate);
        QCOMPARE(t.parent->GetCheckState(), expected);
    }

    void mixedGrandchildMakesTheParentMixed()
    {
        CheckTree t;
        auto* grandchild = static_cast<TdxTreeListCheckableNode*>(t.tree.CreateNode());
        auto* other = static_cast<TdxTreeListCheckableNode*>(t.tree.CreateNode());
        t.children[0]->addChild(grandchild);
        t.children[0]->addChild(other);
        grandchild->SetChecked(true);
        // Starts at b: checking a as well would pass the check down to both grandchildren and undo
        // the mix of one checked and one clear.
        for (size_t i = 1; i < 3; ++i)
            t.children[i]->SetChecked(true);
        QCOMPARE(t.children[0]->GetCheckState(), int(TdxTreeListCheckableNode::csMixed));
        QCOMPARE(t.parent->GetCheckState(), int(TdxTreeListCheckableNode::csMixed));
    }

    void checkingAParentChecksEnabledDescendants()
    {
        CheckTree t;
        t.children[2]->SetCheckEnabled(false);
        auto* grandchild = static_cast<TdxTreeListCheckableNode*>(t.tree.CreateNode());
        t.children[0]->addChild(grandchild);
        t.parent->SetChecked(true);
        QVERIFY(grandchild->OwnChecked());
        QVERIFY(t.children[1]->OwnChecked());
        QVERIFY(!t.children[2]->OwnChecked());
        // The disabled c stayed clear, but disabled children don't count, so the parent still
        // reads as checked.
        QVERIFY(t.parent->Checked());
    }

    void clickTogglesAndAsksFirst_data()
    {
        QTest::addColumn<bool>("veto");
        QTest::addColumn<QStringList>("expectedEvents");
        QTest::addColumn<bool>("checkedAfter");
        // Two questions come before the change and two notices after it, the general one first in
        // each pair.
        QTest::newRow("allowed") << false << QStringList{"changing", "checking", "changed", "checked"} << true;
        // A veto from "changing" doesn't stop "checking" from being asked, nor does the second
        // handler, which leaves the flag alone, lift it; both notices stay away.
        QTest::newRow("vetoed by changing") << true << QStringList{"changing", "checking"} << false;
    }
    void clickTogglesAndAsksFirst()
    {
        QFETCH(bool, veto);
        QFETCH(QStringList, expectedEvents);
        QFETCH(bool, checkedAfter);
        CheckTree t;
        QStringList events;
        t.tree.OnNodeCheckChanging = [&](TdxTreeList*, TdxTreeListCheckableNode*, bool& allow) {
            events << "changing";
            if (veto)
                allow = false;
        };
        t.tree.OnNodeChecking = [&](TdxTreeList*, TdxTreeListCheckableNode*, bool&) { events << "checking"; };
        // The handlers for the other direction record too, so a click that went the wrong way
        // would show up in the list.
        t.tree.OnNodeUnchecking = [&](TdxTreeList*, TdxTreeListCheckableNode*, bool&) { events << "unchecking"; };
        t.tree.OnNodeCheckChanged = [&](TdxTreeList*, TdxTreeListCheckableNode*) { events << "changed"; };
        t.tree.OnNodeChecked = [&](TdxTreeList*, TdxTreeListCheckableNode*) { events << "checked"; };
        t.tree.OnNodeUnchecked = [&](TdxTreeList*, TdxTreeListCheckableNode*) { events << "unchecked"; };
        t.tree.resize(300, 200);
        t.tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.tree));
        const QPoint box = t.tree.CheckBoxRect(t.children[1]).center();
        // Sent to the viewport, since item views take their mouse input there and the rectangle is
        // in its coordinates.
        QTest::mouseClick(t.tree.viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(events, expectedEvents);
        QCOMPARE(t.children[1]->Checked(), checkedAfter);
        // The node remembered between press and release must be forgotten afterwards, in the
        // vetoed row as well.
        QVERIFY(!t.tree.PressedCheckNode());
    }

    void spaceTogglesUnlessACellIsEdited()
    {
        CheckTree t;
        t.tree.resize(300, 200);
        t.tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t.tree));
        t.tree.setCurrentItem(t.children[0]);
        QTest::keyClick(&t.tree, Qt::Key_Space);
        QVERIFY(t.children[0]->Checked());
        // Without the editable flag editItem would open no editor and the search for a line edit
        // would find nothing.
        t.children[0]->setFlags(t.children[0]->flags() | Qt::ItemIsEditable);
        t.tree.editItem(t.children[0], 0);
        auto* editor = t.tree.findChild<QLineEdit*>();
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Space);
        // Still checked from the first space: a second toggle would have cleared it. The space
        // must land in the editor's text instead, whether it is appended to the "a" or replaces
        // it.
        QVERIFY(t.children[0]->Checked());
        QVERIFY(editor->text().endsWith(u' '));
    }

    void nodeClassDecidesTheNodes()
    {
        TdxTreeList tree;
        // The unique_ptr is needed because a created node belongs to nobody until it is added to a
        // tree.
        QCOMPARE(std::unique_ptr<QTreeWidgetItem>(tree.CreateNode())->type(), int(QTreeWidgetItem::Type));
        tree.SetCheckBoxes(true);
        QCOMPARE(std::unique_ptr<QTreeWidgetItem>(tree.CreateNode())->type(), TdxTreeListCheckableNode::kType);
        // A node class of the caller's own wins even while check boxes are on.
        tree.NodeClass = [] { return new QTreeWidgetItem(QTreeWidgetItem::UserType + 99); };
        QCOMPARE(std::unique_ptr<QTreeWidgetItem>(tree.CreateNode())->type(), QTreeWidgetItem::UserType + 99);
    }
};

VN_TEST_CLASS(TstDxTreeList);
#include "tst_DxTreeList.moc"
