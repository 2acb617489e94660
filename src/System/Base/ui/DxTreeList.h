#pragma once

#include <QPointer>
#include <QTreeWidget>
#include <functional>

class TdxTreeList;

// A tree node with its own check box. With check propagation its state follows its enabled
// checkable children.
class TdxTreeListCheckableNode : public QTreeWidgetItem
{
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 17;
    enum TCheckState { csChecked = 1, csUnchecked = 2, csMixed = 3 };

    TdxTreeListCheckableNode() : QTreeWidgetItem(kType) {}

    // The node's own flag, whatever its children say.
    bool OwnChecked() const { return m_checked; }
    bool Checked() const { return GetCheckState() == csChecked; }
    void SetChecked(bool value);
    bool CheckEnabled() const { return m_checkEnabled; }
    void SetCheckEnabled(bool value) { m_checkEnabled = value; Repaint(); }
    bool CheckVisible() const { return m_checkVisible; }
    void SetCheckVisible(bool value) { m_checkVisible = value; Repaint(); }
    int GetCheckState() const;

    // The node as a checkable node that may be toggled, else null.
    static TdxTreeListCheckableNode* AsCountedChild(QTreeWidgetItem* item);

private:
    TdxTreeList* Tree() const;
    bool Propagates() const;
    void Repaint() const;

    bool m_checked = false;
    bool m_checkEnabled = true;
    bool m_checkVisible = true;
};

// A tree list whose nodes can carry check boxes with three states that follow the children, drawn
// in the platform's look. Check states follow the program's own rule, not the view's automatic
// tristate: only enabled checkable children count.
class TdxTreeList : public QTreeWidget
{
    Q_OBJECT
public:
    using TNodeEvent = std::function<void(TdxTreeList* sender, TdxTreeListCheckableNode* node)>;
    using TNodeAllowEvent = std::function<void(TdxTreeList* sender, TdxTreeListCheckableNode* node, bool& allow)>;

    explicit TdxTreeList(QWidget* parent = nullptr);

    bool ExplorerLook() const { return m_explorerLook; }
    void SetExplorerLook(bool value) { m_explorerLook = value; viewport()->update(); }
    bool CheckBoxes() const { return m_checkBoxes; }
    void SetCheckBoxes(bool value) { m_checkBoxes = value; viewport()->update(); }
    bool PropagateChecks() const { return m_propagateChecks; }
    void SetPropagateChecks(bool value) { m_propagateChecks = value; viewport()->update(); }

    // Creates the nodes of the list: NodeClass when set, else a checkable node with check boxes
    // on, else a plain node.
    std::function<QTreeWidgetItem*()> NodeClass;
    QTreeWidgetItem* CreateNode() const;

    // The check box of a node, in viewport coordinates: one indent wide at the start of its
    // first visible cell.
    QRect CheckBoxRect(QTreeWidgetItem* node) const;
    int FirstVisibleColumn() const;
    TdxTreeListCheckableNode* HotCheckNode() const { return m_hotCheck; }
    TdxTreeListCheckableNode* PressedCheckNode() const { return m_pressedCheck; }

    TNodeAllowEvent OnNodeCheckChanging;
    TNodeAllowEvent OnNodeChecking;
    TNodeAllowEvent OnNodeUnchecking;
    TNodeEvent OnNodeCheckChanged;
    TNodeEvent OnNodeChecked;
    TNodeEvent OnNodeUnchecked;
    std::function<void(TdxTreeList* sender)> OnMouseLeave;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Asks the handlers and, when they allow it, gives the node the opposite state.
    void ToggleCheck(TdxTreeListCheckableNode* node);
    TdxTreeListCheckableNode* CheckNodeAt(const QPoint& point) const;

    bool m_explorerLook = true;
    bool m_checkBoxes = false;
    bool m_propagateChecks = false;
    TdxTreeListCheckableNode* m_hotCheck = nullptr;
    TdxTreeListCheckableNode* m_pressedCheck = nullptr;
};
