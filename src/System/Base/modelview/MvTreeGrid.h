#pragma once

#include "System/Base/CustomRow.h"
#include "System/Base/SortedObjectList.h"
#include "System/Base/modelview/MvModel.h"

// A tree grid: an Mv grid whose rows are arranged as a tree. Every model row belongs to a node
// (a row of the generic row tree); nodes can be expanded, collapsed and hidden, and only the nodes
// of expanded branches are shown. Numbering walks the tree depth first and gives every node that
// is not hidden its index (its model row), its level and its tree-line flags.

class TTreeGridMd;
class TNodeManager;

// The tree-line flags of a node.
enum TTreeLineFlag : int {
    tlfLineUp = 1,    // line to the node above; not for a shown root or the first row of a hidden one
    tlfLineDown = 2,  // line on to the next sibling; not for the last child
    tlfLineRight = 4, // line to the node itself
};

// How many nodes may be selected.
enum TTreeGridSelectionOption : int {
    tsoNone = 0,     // at most one
    tsoMulti = 1,    // several, all with the same parent
    tsoExtMulti = 2, // any
};

class TTreeGridNode : public TCustomRow
{
public:
    explicit TTreeGridNode(TNodeManager* manager);
    ~TTreeGridNode() override;

    // The position in the numbering (the model row); -1 before numbering.
    int Index() const { return m_index; }
    // The depth; -1 before numbering and for a root that is not shown.
    int Level() const { return m_level; }
    int LineFlags() const { return m_lineFlags; }
    bool Expanded() const { return m_expanded; }
    // A numbered node whose flag changes tells the grid's expanded handler and rebuilds the rows.
    void SetExpanded(bool expanded);
    // A hidden node and its subtree are neither numbered nor shown; it keeps the index and level
    // of the last numbering that saw it. Takes effect with the next numbering and rebuild.
    bool Hidden() const { return m_hidden; }
    void SetHidden(bool hidden) { m_hidden = hidden; }
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index) { m_imageIndex = index; }
    int StateIndex() const { return m_stateIndex; }
    void SetStateIndex(int index) { m_stateIndex = index; }
    // An object attached to the node; freed with the node when it owns it.
    TObject* Data() const { return m_data; }
    void SetData(TObject* data, bool owns);

    bool IsSelected() const;
    void Select(bool select);

    TNodeManager* NodeManager() const;
    TTreeGridMd* Grid() const;
    TTreeGridNode* ParentNode() const { return static_cast<TTreeGridNode*>(Parent()); }
    TTreeGridNode* ChildNode(int index) const { return static_cast<TTreeGridNode*>(GetChild(index)); }

private:
    friend class TTreeGridMd;
    friend class TNodeManager;

    int m_index = -1;
    int m_lineFlags = 0;
    int m_level = -1;
    bool m_expanded = true;
    bool m_hidden = false;
    int m_imageIndex = -1;
    int m_stateIndex = -1;
    TObject* m_data = nullptr;
    bool m_ownsData = false;
};

// The selected nodes of a tree grid, kept sorted by index (not owned).
class TTreeGridSelectedNodes : public TSortedObjectList
{
public:
    explicit TTreeGridSelectedNodes(TTreeGridMd* grid);

    int SelectionOption() const { return m_option; }
    // Checked when a node is selected.
    void SetSelectionOption(int option) { m_option = option; }

    bool Contains(const TTreeGridNode* node) const;
    TTreeGridNode* Node(int index) const { return static_cast<TTreeGridNode*>(GetItem(index)); }
    // Selecting a selected node does nothing; otherwise the node is added when the option allows
    // it. Deselecting removes a selected node. Either change is told as a change of the grid with
    // the first column and the node's index as row.
    void Select(TTreeGridNode* node, bool select);
    // EMvModelException "TTreeGridSelectedNodes.OkToSelect: Invalid SelectionOption." for an
    // option outside 0 to 2.
    bool OkToSelect(const TTreeGridNode* node) const;
    // Empties the selection, then tells of every node that was selected.
    void ClearSelection();
    // Takes a node that goes away out of the selection, without notice.
    void Forget(const TObject* node);

    int Compare(TObject* a, TObject* b) const override;

private:
    void Notify(const TTreeGridNode* node) const;

    TTreeGridMd* m_grid;
    int m_option = tsoNone;
};

using TCreateNodeEvent = std::function<std::unique_ptr<TTreeGridNode>(TNodeManager& manager)>;

// The row manager of a tree grid: its rows are the grid's nodes.
class TNodeManager : public TCustomRowManager
{
public:
    explicit TNodeManager(TTreeGridMd* grid);
    ~TNodeManager() override;

    // A new expanded node that brings a new row into the grid. While the grid is being read the
    // rows are there already, so none is added.
    std::unique_ptr<TCustomRow> CreateRow() override;
    // A node that goes away leaves the selection and the shown rows.
    void RowChanged(int action, TCustomRow* row) override;

    // A node from the creation handler, or a plain one; adds no grid row.
    std::unique_ptr<TTreeGridNode> NewNode();
    TTreeGridNode* RootNode() { return static_cast<TTreeGridNode*>(GetRootRow()); }

    TTreeGridMd* Grid() const { return m_grid; }
    bool ShowRoot() const { return m_showRoot; }
    void SetShowRoot(bool show) { m_showRoot = show; }
    TTreeGridSelectedNodes& Selection() { return m_selection; }
    const TTreeGridSelectedNodes& Selection() const { return m_selection; }

    TCreateNodeEvent OnCreateNode;

private:
    TTreeGridMd* m_grid;
    bool m_showRoot = false;
    TTreeGridSelectedNodes m_selection;
};

using TTreeGridExpandedEvent = std::function<void(TTreeGridMd& grid, TTreeGridNode* node)>;

class TTreeGridMd : public TCustomGridMd
{
public:
    explicit TTreeGridMd(const QString& name = {});
    ~TTreeGridMd() override;

    // The cells of the first column.
    int GetModelRowCount() const override;
    // The rows shown.
    int GetRowCount() const override { return int(m_shown.size()); }
    // The shown position of the node with that index (the shown rows are sorted by index, so the
    // list is halved at each step); -1 when not shown.
    int ModelRowToRow(int modelRow) const override;
    // The index of the node shown there; -1 outside.
    int RowToModelRow(int row) const override;

    TTreeGridNode* NodeAt(int row) const;
    TNodeManager& NodeManager() { return *m_nodeManager; }
    const TNodeManager& NodeManager() const { return *m_nodeManager; }

    int SelectionOption() const { return m_nodeManager->Selection().SelectionOption(); }
    void SetSelectionOption(int option) { m_nodeManager->Selection().SetSelectionOption(option); }
    void ClearSelection() { m_nodeManager->Selection().ClearSelection(); }
    // Selects the nodes from the one shown at `from` to the one shown at `to`, walking the tree
    // forward when the first has the lower index and backward otherwise.
    void SelectRange(int from, int to);

    // Numbers the tree (see the header comment); the selection is sorted again.
    void NumberNodes();
    // Refills the shown rows from the tree, unless suspended; with notify the grid's observers
    // hear of it.
    void RebuildRows(bool notify);
    bool Suspended() const { return m_suspended; }
    void SetSuspended(bool suspended) { m_suspended = suspended; }

    void ReadXml(const vn::XmlNode& element, const QString& version) override;
    vn::XmlNode WriteXml(vn::XmlNode parent, int options) const override;

    TTreeGridExpandedEvent OnExpanded;

private:
    friend class TTreeGridNode;
    friend class TNodeManager;

    void NumberNode(TTreeGridNode* node, int level, int& counter);
    void CollectShown(TTreeGridNode* node, bool visible);
    void ForgetShown(const TObject* node);
    void ReadTreeNode(TTreeGridNode* node, const vn::XmlNode& element);
    static void WriteTreeNode(const TTreeGridNode* node, vn::XmlNode& element);

    std::vector<TTreeGridNode*> m_shown;
    bool m_suspended = false;
    std::unique_ptr<TNodeManager> m_nodeManager;
};

// The names of the selection options in the file: "none", "multi", "ext-multi".
QString SelectionOptionName(int option);
