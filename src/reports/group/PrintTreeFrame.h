#pragma once

#include <QAbstractItemModel>
#include <QTreeView>
#include <QWidget>
#include <memory>
#include <vector>

class TPrintNode;

// The settings section of the print selection dialogs.
inline const QString kPrintDlgSection = QStringLiteral("PrintDlg");

// The rows a print tree shows: every node with a caption, under the row of its nearest ancestor
// that has one (so the children of a node without caption are rows of their grandparent). The
// model reads the nodes live; it owns the rows, not the nodes.
class TPrintTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum TColumn { ColCaption = 0, ColCopies = 1, ColEdit = 2, ColSettings = 3, ColCount = 4 };

    explicit TPrintTreeModel(QObject* parent = nullptr);
    ~TPrintTreeModel() override;

    void SetTree(TPrintNode* tree);
    TPrintNode* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const TPrintNode* node, int column = 0) const;
    // The node's row parent: none for a top-level row.
    TPrintNode* RowParent(const TPrintNode* node) const;
    std::vector<TPrintNode*> RowChildren(const TPrintNode* node) const;
    // The first node that is not a folder, in pre-order.
    TPrintNode* FirstLeaf() const;
    // Every shown row changed.
    void RepaintAll();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct TRow;
    void AddRows(TPrintNode* node, TRow* parentRow);
    TRow* RowOf(const QModelIndex& index) const;
    TRow* FindRow(const TPrintNode* node) const;

    std::unique_ptr<TRow> m_top;
};

class TPrintTreeFrame;

// The tree list: toggling with the mouse in the check box, the space key and Enter.
class TPrintTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit TPrintTreeView(TPrintTreeFrame& frame);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TPrintTreeFrame& m_frame;
};

// Shows a print tree in a tree list: a check box and the caption, the number of copies, an
// "Edit" button for nodes with settings and the settings text. The frame does not own the tree.
class TPrintTreeFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TPrintTreeFrame(QWidget* parent = nullptr);
    ~TPrintTreeFrame() override;

    // Prunes the tree and shows it; false without a tree (or when nothing is left to show).
    bool ShowTree(TPrintNode* tree);
    void Refresh();
    TPrintNode* Tree() const { return m_tree; }
    TPrintTreeView* TreeList() const { return m_view; }
    TPrintTreeModel* Model() const { return m_model; }

    // What the user does to a node.
    void Toggle(TPrintNode* node);
    // The text typed into "No": a number, or 0.
    void SetCopiesText(TPrintNode* node, const QString& text);
    void EditSettings(TPrintNode* node);
    TPrintNode* FocusedNode() const;

    // Rectangle of the check box in a caption cell.
    static QRect CheckBoxRect(const QRect& cell);

signals:
    // Copies of some node changed.
    void Changed();

private:
    void ApplyTreeRules(TPrintNode* node);
    void RestoreColumnWidths();
    void FitCaptionColumn();
    void StoreColumnWidth(int column, int width);

    TPrintTreeModel* m_model;
    TPrintTreeView* m_view;
    TPrintNode* m_tree = nullptr;
    bool m_restoring = false;
};
