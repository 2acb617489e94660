/*
 * Adds check boxes to a QTreeWidget: a delegate paints them in the first visible column, and the
 * tree turns mouse and keyboard input into check changes. Painting and hit testing both reserve a
 * strip as wide as the tree's indentation and must stay in step. The tree keeps the hot and the
 * pressed node, which the delegate reads for the look of the box. Mouse and Space both lead to
 * ToggleCheck, which asks the owner's handlers, calls SetChecked and reports the result. With
 * propagation on, a parent's state is worked out from its children.
 */
#include "System/Base/ui/DxTreeList.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

// Draws the check box at the start of the first visible cell and the cell after it.
class TdxTreeListDelegate : public QStyledItemDelegate
{
public:
    explicit TdxTreeListDelegate(TdxTreeList* tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QTreeWidgetItem* item = m_tree->itemFromIndex(index);
        // The type number is tested before the static cast, because the tree can also hold plain
        // items.
        auto* node = item && item->type() == TdxTreeListCheckableNode::kType ? static_cast<TdxTreeListCheckableNode*>(item) : nullptr;
        if (!node || !m_tree->CheckBoxes() || index.column() != m_tree->FirstVisibleColumn()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const int indent = m_tree->indentation();
        if (node->CheckVisible())
            DrawCheckBox(painter, option, node, QRect(option.rect.left(), option.rect.top(), indent, option.rect.height()));
        // The text moves right by the strip even when the node hides its box, so it lines up with
        // the text of nodes that show one.
        QStyleOptionViewItem rest = option;
        rest.rect.setLeft(option.rect.left() + indent);
        QStyledItemDelegate::paint(painter, rest, index);
    }

private:
    void DrawCheckBox(QPainter* painter, const QStyleOptionViewItem& cell, const TdxTreeListCheckableNode* node, const QRect& box) const
    {
        // The standard painting covers just the rest of the cell, so the strip gets its background
        // here.
        painter->fillRect(box, m_tree->palette().color(QPalette::Base));
        QStyleOptionButton option;
        option.initFrom(m_tree);
        option.rect = QStyle::alignedRect(cell.direction, Qt::AlignCenter,
                                          QSize(m_tree->style()->pixelMetric(QStyle::PM_IndicatorWidth),
                                                m_tree->style()->pixelMetric(QStyle::PM_IndicatorHeight)),
                                          box);
        // initFrom takes over the state of the whole tree, so without this the mouse anywhere over
        // the tree could make the box look hot.
        option.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange | QStyle::State_MouseOver);
        const int state = node->GetCheckState();
        option.state |= state == TdxTreeListCheckableNode::csChecked ? QStyle::State_On
                        : state == TdxTreeListCheckableNode::csMixed ? QStyle::State_NoChange
                                                                     : QStyle::State_Off;
        if (!node->CheckEnabled())
            option.state &= ~QStyle::State_Enabled;
        const bool hot = m_tree->HotCheckNode() == node;
        if (hot)
            option.state |= QStyle::State_MouseOver;
        // The box looks pushed in just while the mouse is over it, so dragging away shows it
        // released.
        if (hot && m_tree->PressedCheckNode() == node)
            option.state |= QStyle::State_Sunken;
        m_tree->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, painter, m_tree);
    }

    TdxTreeList* m_tree;
};

} // namespace

TdxTreeList* TdxTreeListCheckableNode::Tree() const { return qobject_cast<TdxTreeList*>(treeWidget()); }

// A node outside a TdxTreeList gets null from Tree(), does not propagate and goes by its own flag.
bool TdxTreeListCheckableNode::Propagates() const
{
    const TdxTreeList* tree = Tree();
    return tree && tree->PropagateChecks();
}

void TdxTreeListCheckableNode::Repaint() const
{
    if (const TdxTreeList* tree = Tree())
        tree->viewport()->update();
}

// Gives null for a null item, another item type or a node with its check disabled. Disabled nodes
// therefore neither count in their parent's state nor change with it, and CheckNodeAt and
// keyPressEvent rely on the same test to keep the user from toggling them.
TdxTreeListCheckableNode* TdxTreeListCheckableNode::AsCountedChild(QTreeWidgetItem* item)
{
    if (!item || item->type() != kType)
        return nullptr;
    auto* node = static_cast<TdxTreeListCheckableNode*>(item);
    return node->m_checkEnabled ? node : nullptr;
}

int TdxTreeListCheckableNode::GetCheckState() const
{
    if (Propagates()) {
        // Here 0 means that no counted child has been seen, so the cs values must differ from it.
        // Children that are checked, checked and unchecked give csMixed at the third. Without a
        // counted child the node's own flag decides.
        int state = 0;
        for (int i = 0; i < childCount(); ++i) {
            const TdxTreeListCheckableNode* node = AsCountedChild(child(i));
            if (!node)
                continue;
            const int childState = node->GetCheckState();
            // The first conflict (or a mixed child) decides: no need to look further.
            if (childState == csMixed || (state != 0 && childState != state))
                return csMixed;
            state = childState;
        }
        if (state != 0)
            return state;
    }
    return m_checked ? csChecked : csUnchecked;
}

// With propagation a parent hands the value down and leaves its own m_checked alone, since
// GetCheckState goes by the counted children first.
void TdxTreeListCheckableNode::SetChecked(bool value)
{
    if (Propagates() && childCount() > 0) {
        for (int i = 0; i < childCount(); ++i)
            if (TdxTreeListCheckableNode* node = AsCountedChild(child(i)))
                node->SetChecked(value);
        Repaint();
        return;
    }
    if (value == Checked())
        return;
    m_checked = value;
    Repaint();
}

TdxTreeList::TdxTreeList(QWidget* parent)
    : QTreeWidget(parent)
{
    // The view does not take ownership of a delegate; this one is deleted as a child of the tree.
    setItemDelegate(new TdxTreeListDelegate(this));
    setTextElideMode(Qt::ElideRight);
    // Moves without a button held are needed to find the hot check box.
    setMouseTracking(true);
}

// NodeClass takes precedence over the check box setting. The new node is not attached to the tree
// here.
QTreeWidgetItem* TdxTreeList::CreateNode() const
{
    if (NodeClass)
        return NodeClass();
    if (m_checkBoxes)
        return new TdxTreeListCheckableNode;
    return new QTreeWidgetItem;
}

int TdxTreeList::FirstVisibleColumn() const
{
    // Columns are walked in screen order, but the logical index is returned: if column 2 was moved
    // to the front, the result is 2.
    for (int visual = 0; visual < header()->count(); ++visual) {
        const int logical = header()->logicalIndex(visual);
        if (!header()->isSectionHidden(logical))
            return logical;
    }
    return 0;
}

QRect TdxTreeList::CheckBoxRect(QTreeWidgetItem* node) const
{
    const QRect cell = visualRect(indexFromItem(node, FirstVisibleColumn()));
    // This must match the strip the delegate paints, or clicks would miss the box.
    return QRect(cell.left(), cell.top(), indentation(), cell.height());
}

TdxTreeListCheckableNode* TdxTreeList::CheckNodeAt(const QPoint& point) const
{
    if (!m_checkBoxes)
        return nullptr;
    QTreeWidgetItem* item = itemAt(point);
    TdxTreeListCheckableNode* node = TdxTreeListCheckableNode::AsCountedChild(item);
    if (!node || !node->CheckVisible() || !CheckBoxRect(item).contains(point))
        return nullptr;
    return node;
}

void TdxTreeList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (TdxTreeListCheckableNode* node = CheckNodeAt(event->position().toPoint())) {
            m_pressedCheck = node;
            viewport()->update();
        }
    }
    // The base class gets the press as well, so its usual click handling still takes place.
    QTreeWidget::mousePressEvent(event);
}

void TdxTreeList::mouseMoveEvent(QMouseEvent* event)
{
    TdxTreeListCheckableNode* hot = CheckNodeAt(event->position().toPoint());
    if (hot != m_hotCheck) {
        m_hotCheck = hot;
        viewport()->update();
    }
    QTreeWidget::mouseMoveEvent(event);
}

void TdxTreeList::mouseReleaseEvent(QMouseEvent* event)
{
    TdxTreeListCheckableNode* pressed = m_pressedCheck;
    // Cleared before the toggle, so a repaint caused by a handler finds no pressed box.
    m_pressedCheck = nullptr;
    if (pressed && event->button() == Qt::LeftButton && CheckNodeAt(event->position().toPoint()))
        ToggleCheck(pressed);
    viewport()->update();
    QTreeWidget::mouseReleaseEvent(event);
}

void TdxTreeList::keyPressEvent(QKeyEvent* event)
{
    // A cell being edited gets its keys from the editor, so Space here is never typed text.
    if (event->key() == Qt::Key_Space && m_checkBoxes && state() != QAbstractItemView::EditingState) {
        if (auto* node = TdxTreeListCheckableNode::AsCountedChild(currentItem())) {
            if (node->CheckVisible()) {
                ToggleCheck(node);
                // Returning here keeps the base class from also acting on Space.
                return;
            }
        }
    }
    QTreeWidget::keyPressEvent(event);
}

void TdxTreeList::leaveEvent(QEvent* event)
{
    // No mouse move follows once the mouse has left, so the hot box must be reset here.
    m_hotCheck = nullptr;
    viewport()->update();
    QTreeWidget::leaveEvent(event);
    if (OnMouseLeave)
        OnMouseLeave(this);
}

// Permission starts as true, so without handlers the toggle goes ahead. The general question comes
// first and the specific one follows even after a refusal, both with the same variable. The node
// is used again after the handlers return, so they must not delete it.
void TdxTreeList::ToggleCheck(TdxTreeListCheckableNode* node)
{
    bool allow = true;
    const bool wasChecked = node->Checked();
    if (OnNodeCheckChanging)
        OnNodeCheckChanging(this, node, allow);
    const TNodeAllowEvent& question = wasChecked ? OnNodeUnchecking : OnNodeChecking;
    if (question)
        question(this, node, allow);
    if (!allow)
        return;
    node->SetChecked(!wasChecked);
    if (OnNodeCheckChanged)
        OnNodeCheckChanged(this, node);
    // The state is read again, because with propagation the result depends on the children and may
    // differ from the value requested.
    const TNodeEvent& done = node->Checked() ? OnNodeChecked : OnNodeUnchecked;
    if (done)
        done(this, node);
}

#include "moc_DxTreeList.cpp"
