/*
 * Lays a tree of nodes over the rows of a grid. The node manager holds the tree and the selection,
 * and the grid keeps a flat list of the nodes now on show. NumberNodes gives the nodes that are
 * not hidden their index, level and line flags in depth-first order; the index is the node's model
 * row. RebuildRows then collects the shown rows from those levels and the expanded flags, so after
 * a change of structure numbering must come first. Nodes that are removed report to the manager,
 * which drops them from the selection and the shown rows, as both hold plain pointers.
 */
#include "System/Base/modelview/MvTreeGrid.h"

#include "System/Base/modelview/MvValueNodes.h"

#include <algorithm>
#include <array>

namespace {

const std::array<QString, 3>& OptionNames()
{
    // The position of a name is the option's number, for writing and for reading alike, so a new
    // order would change what stored documents mean.
    static const std::array<QString, 3> names = {QStringLiteral("none"), QStringLiteral("multi"),
                                                 QStringLiteral("ext-multi")};
    return names;
}

} // namespace

QString SelectionOptionName(int option)
{
    return option >= 0 && option < int(OptionNames().size()) ? OptionNames()[size_t(option)] : QString();
}

// --- TTreeGridNode -----------------------------------------------------------------------------

TTreeGridNode::TTreeGridNode(TNodeManager* manager) : TCustomRow(manager)
{
}

TTreeGridNode::~TTreeGridNode()
{
    if (m_ownsData)
        delete m_data;
}

void TTreeGridNode::SetData(TObject* data, bool owns)
{
    // Setting the same pointer again only changes who owns it; the data is deleted only when other
    // data takes its place.
    if (m_ownsData && m_data != data)
        delete m_data;
    m_data = data;
    m_ownsData = owns;
}

TNodeManager* TTreeGridNode::NodeManager() const
{
    return static_cast<TNodeManager*>(Manager());
}

TTreeGridMd* TTreeGridNode::Grid() const
{
    return NodeManager() ? NodeManager()->Grid() : nullptr;
}

void TTreeGridNode::SetExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    TTreeGridMd* grid = Grid();
    // A node at a negative level, such as a root that is not shown, has no row, and CollectShown
    // ignores its expanded flag, so there is nothing to rebuild.
    if (m_level < 0 || !grid)
        return;
    // The handler runs while the shown rows are still the old ones; flags it changes on other
    // nodes are picked up by the rebuild that follows.
    if (grid->OnExpanded)
        grid->OnExpanded(*grid, this);
    grid->RebuildRows(true);
}

bool TTreeGridNode::IsSelected() const
{
    return NodeManager() && NodeManager()->Selection().Contains(this);
}

void TTreeGridNode::Select(bool select)
{
    if (NodeManager())
        NodeManager()->Selection().Select(this, select);
}

// --- TTreeGridSelectedNodes --------------------------------------------------------------------

TTreeGridSelectedNodes::TTreeGridSelectedNodes(TTreeGridMd* grid) : m_grid(grid)
{
    SetOwnsObjects(false);
    // Hidden nodes keep the index of an older numbering, so two nodes may share one.
    SetDuplicates(dupAccept);
}

int TTreeGridSelectedNodes::Compare(TObject* a, TObject* b) const
{
    const int left = static_cast<TTreeGridNode*>(a)->Index();
    const int right = static_cast<TTreeGridNode*>(b)->Index();
    return (left > right) - (left < right);
}

bool TTreeGridSelectedNodes::Contains(const TTreeGridNode* node) const
{
    auto* object = const_cast<TTreeGridNode*>(node);
    int index = 0;
    if (!Find(object, index))
        return false;
    // Find goes by index alone, so a hidden node with an old index 4 can match a shown node
    // numbered 4. The pointers of all neighbours with an equal index are compared to tell them
    // apart.
    for (; index < GetCount() && Compare(GetItem(index), object) == 0; ++index) {
        if (GetItem(index) == object)
            return true;
    }
    return false;
}

// Decides against what is selected already and replaces nothing: with tsoNone a second node is
// refused while one is selected. With tsoMulti the first selected node stands for the rest, as
// each later one had to share its parent.
bool TTreeGridSelectedNodes::OkToSelect(const TTreeGridNode* node) const
{
    switch (m_option) {
    case tsoNone:
        return GetCount() == 0;
    case tsoMulti:
        return GetCount() == 0 || Node(0)->Parent() == node->Parent();
    case tsoExtMulti:
        return true;
    default:
        throw EMvModelException(QStringLiteral("TTreeGridSelectedNodes.OkToSelect: Invalid SelectionOption."));
    }
}

// Observers hear only of real changes: selecting a selected or refused node, or deselecting one
// that is not selected, ends without a notice.
void TTreeGridSelectedNodes::Select(TTreeGridNode* node, bool select)
{
    if (select) {
        if (Contains(node) || !OkToSelect(node))
            return;
        Add(node);
    } else if (!Extract(node)) {
        return;
    }
    Notify(node);
}

void TTreeGridSelectedNodes::ClearSelection()
{
    // The nodes are copied first so that the notices can go out after the list is empty; an
    // observer that asks then finds nothing selected.
    std::vector<TTreeGridNode*> were;
    for (int i = 0; i < GetCount(); ++i)
        were.push_back(Node(i));
    Clear();
    for (const TTreeGridNode* node : were)
        Notify(node);
}

// Sends no notice, since Notify would read the index of a node that is going away.
void TTreeGridSelectedNodes::Forget(const TObject* node)
{
    Extract(const_cast<TObject*>(node));
}

void TTreeGridSelectedNodes::Notify(const TTreeGridNode* node) const
{
    if (m_grid)
        m_grid->NotifyChange(omkChanged, m_grid->GetChildCount() > 0 ? m_grid->GetChild(0) : nullptr, node->Index());
}

// --- TNodeManager ------------------------------------------------------------------------------

TNodeManager::TNodeManager(TTreeGridMd* grid) : m_grid(grid), m_selection(grid)
{
}

TNodeManager::~TNodeManager()
{
    // Here, not in the base destructor, so that the removals still reach RowChanged below.
    FreeRootRow();
}

std::unique_ptr<TTreeGridNode> TNodeManager::NewNode()
{
    // A handler may return null to leave the choice to the plain node class.
    std::unique_ptr<TTreeGridNode> node = OnCreateNode ? OnCreateNode(*this) : nullptr;
    return node ? std::move(node) : std::make_unique<TTreeGridNode>(this);
}

std::unique_ptr<TCustomRow> TNodeManager::CreateRow()
{
    std::unique_ptr<TTreeGridNode> node = NewNode();
    node->m_expanded = true;
    // Each node needs a cell in the columns, so a new node adds a grid row, except while the grid
    // is being built and the columns bring their own.
    if (m_grid && !m_grid->Building())
        m_grid->AddRow();
    return node;
}

void TNodeManager::RowChanged(int action, TCustomRow* row)
{
    // Only the identity is used: a row freed without FreeRow tells from its base destructor.
    if (action != rcaRemoved)
        return;
    m_selection.Forget(row);
    if (m_grid)
        m_grid->ForgetShown(row);
}

// --- TTreeGridMd -------------------------------------------------------------------------------

TTreeGridMd::TTreeGridMd(const QString& name)
    : TCustomGridMd(name), m_nodeManager(std::make_unique<TNodeManager>(this))
{
}

TTreeGridMd::~TTreeGridMd()
{
    // Removing the nodes calls back into ForgetShown, so the manager must go while this grid still
    // stands; with the list emptied first, those calls have nothing to search.
    m_shown.clear();
    m_nodeManager.reset();
}

int TTreeGridMd::GetModelRowCount() const
{
    // Counts the cells of the first column, so rows of collapsed nodes count too; without columns
    // there are none.
    return GetChildCount() > 0 ? GetChild(0)->GetChildCount() : 0;
}

// The binary search needs the shown nodes in ascending index, which holds because numbering and
// collecting walk the tree in the same order. With shown indexes 0, 1 and 5, model row 5 gives row
// 2, while model row 3, inside a collapsed node, gives -1.
int TTreeGridMd::ModelRowToRow(int modelRow) const
{
    const auto it = std::lower_bound(m_shown.begin(), m_shown.end(), modelRow,
                                     [](const TTreeGridNode* node, int index) { return node->Index() < index; });
    return it != m_shown.end() && (*it)->Index() == modelRow ? int(it - m_shown.begin()) : -1;
}

int TTreeGridMd::RowToModelRow(int row) const
{
    const TTreeGridNode* node = NodeAt(row);
    return node ? node->Index() : -1;
}

TTreeGridNode* TTreeGridMd::NodeAt(int row) const
{
    return row >= 0 && row < int(m_shown.size()) ? m_shown[size_t(row)] : nullptr;
}

void TTreeGridMd::SelectRange(int from, int to)
{
    TTreeGridNode* first = NodeAt(from);
    TTreeGridNode* second = NodeAt(to);
    if (!first || !second)
        return;
    // The direction comes from the indexes, so a range may be given from either end. Each node
    // still has to pass OkToSelect.
    const bool forward = first->Index() < second->Index();
    for (TCustomRow* row = first; row && row != second; row = forward ? row->GetNext() : row->GetPrevious())
        static_cast<TTreeGridNode*>(row)->Select(true);
    // The loop stops before the second node; this also covers a range of one row, where the loop
    // does not run.
    second->Select(true);
}

// Numbers a node before its children. A root with children A (holding A1) and B gives root 0, A 1,
// A1 2, B 3; with A hidden, B becomes 1, and A and A1 keep their old numbers.
void TTreeGridMd::NumberNode(TTreeGridNode* node, int level, int& counter)
{
    node->m_lineFlags = tlfLineUp | tlfLineDown | tlfLineRight;
    node->m_index = counter++;
    node->m_level = level;
    TTreeGridNode* lastNumbered = nullptr;
    for (int i = 0; i < node->GetChildCount(); ++i) {
        TTreeGridNode* child = node->ChildNode(i);
        if (child->m_hidden)
            continue;
        NumberNode(child, level + 1, counter);
        lastNumbered = child;
    }
    // The last child may be followed by hidden siblings, so the last one numbered is the one that
    // loses its line down.
    if (lastNumbered)
        lastNumbered->m_lineFlags &= ~tlfLineDown;
}

void TTreeGridMd::NumberNodes()
{
    if (!m_nodeManager->HasRootRow())
        return;
    TTreeGridNode* root = m_nodeManager->RootNode();
    if (root->m_hidden)
        return;
    const bool showRoot = m_nodeManager->ShowRoot();
    int counter = 0;
    // A root that is not shown still takes index 0; its level of -1 puts its children at level 0.
    NumberNode(root, showRoot ? 0 : -1, counter);
    if (showRoot) {
        root->m_lineFlags &= ~tlfLineUp;
    } else {
        // Without a shown root, the first child that is not hidden has nothing above it to be
        // joined to.
        for (int i = 0; i < root->GetChildCount(); ++i) {
            if (!root->ChildNode(i)->m_hidden) {
                root->ChildNode(i)->m_lineFlags &= ~tlfLineUp;
                break;
            }
        }
    }
    // The selection is ordered by index, and its searches would miss nodes if it kept the order of
    // the old numbers.
    m_nodeManager->Selection().Sort();
}

void TTreeGridMd::CollectShown(TTreeGridNode* node, bool visible)
{
    if (node->m_hidden)
        return;
    bool childrenVisible = visible;
    // A root at level -1 gets no row and passes visibility on even when collapsed; otherwise its
    // children could never be reached.
    if (node->m_level >= 0) {
        if (visible)
            m_shown.push_back(node);
        childrenVisible = visible && node->m_expanded;
    }
    if (!childrenVisible)
        return;
    for (int i = 0; i < node->GetChildCount(); ++i)
        CollectShown(node->ChildNode(i), true);
}

void TTreeGridMd::RebuildRows(bool notify)
{
    if (m_suspended)
        return;
    m_shown.clear();
    if (m_nodeManager->HasRootRow())
        CollectShown(m_nodeManager->RootNode(), true);
    if (notify)
        NotifyChange(omkChanged);
}

void TTreeGridMd::ForgetShown(const TObject* node)
{
    const auto it = std::find(m_shown.begin(), m_shown.end(), node);
    // Erasing keeps the order of the rest, so ModelRowToRow still works before the next rebuild.
    if (it != m_shown.end())
        m_shown.erase(it);
}

// --- XML: "treenode_data" ----------------------------------------------------------------------

void TTreeGridMd::ReadTreeNode(TTreeGridNode* node, const vn::XmlNode& element)
{
    // Anything but "1" reads as collapsed.
    node->m_expanded = element.AttributeValue(QStringLiteral("x")) == u"1";
    if (element.HasAttribute(QStringLiteral("i"))) {
        const QString text = element.AttributeValue(QStringLiteral("i"));
        bool ok = false;
        node->m_imageIndex = text.trimmed().toInt(&ok);
        // Surrounding blanks are accepted, but an empty text or one like "7a" ends the read.
        if (!ok)
            throw EConvertError(
                QStringLiteral("TTreeGridMd.CreateFromXml: '%1' is not a valid integer value").arg(text));
    }
    for (const vn::XmlNode& childElement : element.ChildElements(QStringLiteral("c"))) {
        // NewNode is used directly, as CreateRow would mark the node expanded and could add a grid
        // row.
        std::unique_ptr<TCustomRow> child = m_nodeManager->NewNode();
        auto* childNode = static_cast<TTreeGridNode*>(child.get());
        node->AddChild(child);
        ReadTreeNode(childNode, childElement);
    }
}

void TTreeGridMd::ReadXml(const vn::XmlNode& element, const QString& version)
{
    // The columns bring their rows with them: the root node made below must not add another.
    const bool wasBuilding = Building();
    SetBuilding(true);
    try {
        ReadCommonXml(element, version);
        const vn::XmlNode data = element.ChildElement(QStringLiteral("treenode_data"));
        if (data) {
            m_nodeManager->SetShowRoot(data.AttributeValue(QStringLiteral("show-root")) == u"1");
            const QString option = data.AttributeValue(QStringLiteral("selection-option"));
            // An unknown name leaves the option as it was.
            for (size_t i = 0; i < OptionNames().size(); ++i) {
                if (OptionNames()[i] == option)
                    SetSelectionOption(int(i));
            }
            // The old tree and its selection go before the new root is made, so nothing read is
            // added to old nodes.
            m_nodeManager->Selection().Clear();
            m_nodeManager->FreeRootRow();
            const vn::XmlNode root = data.ChildElement(QStringLiteral("root"));
            if (root)
                ReadTreeNode(m_nodeManager->RootNode(), root);
        }
        SetBuilding(wasBuilding);
    } catch (...) {
        SetBuilding(wasBuilding);
        throw;
    }
    // Collecting reads the levels that numbering sets, so this order matters.
    NumberNodes();
    RebuildRows(true);
}

void TTreeGridMd::WriteTreeNode(const TTreeGridNode* node, vn::XmlNode& element)
{
    element.SetAttribute(QStringLiteral("x"), node->m_expanded ? QStringLiteral("1") : QStringLiteral("0"));
    // An index of -1 is left out, and ReadTreeNode then leaves the new node's image index
    // untouched.
    if (node->m_imageIndex != -1)
        element.SetAttribute(QStringLiteral("i"), QString::number(node->m_imageIndex));
    for (int i = 0; i < node->GetChildCount(); ++i) {
        vn::XmlNode childElement = element.AppendElement(QStringLiteral("c"));
        WriteTreeNode(node->ChildNode(i), childElement);
    }
}

vn::XmlNode TTreeGridMd::WriteXml(vn::XmlNode parent, int options) const
{
    vn::XmlNode md = TCustomGridMd::WriteXml(parent, options);
    vn::XmlNode data = md.AppendElement(QStringLiteral("treenode_data"));
    data.SetAttribute(QStringLiteral("show-root"), m_nodeManager->ShowRoot() ? QStringLiteral("1") : QStringLiteral("0"));
    const QString option = SelectionOptionName(SelectionOption());
    // An option without a name is written as "none", so that ReadXml finds a name it knows.
    data.SetAttribute(QStringLiteral("selection-option"), option.isEmpty() ? OptionNames()[0] : option);
    // Asking for the root node can create one, so a grid without a tree is checked first and
    // writes no "root" element.
    if (m_nodeManager->HasRootRow()) {
        vn::XmlNode root = data.AppendElement(QStringLiteral("root"));
        WriteTreeNode(const_cast<TNodeManager&>(*m_nodeManager).RootNode(), root);
    }
    return md;
}
