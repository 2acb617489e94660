#pragma once

#include "System/Base/modelview/DataModelTypes.h"
#include "System/Base/modelview/ViewNavigator.h"
#include "docgen/TreeNodeData.h"
#include "docgen/ui/NodeTreeView.h"

#include <QDialog>
#include <QStandardItemModel>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeView;
class TDGDStream;
class TDocGenView;
class TIdBaseFrame;
class TTreeNodeDocumentInfoData;
class TWordProcessorViewOptions;

// The nodes of the structure view's tree: the node in the user role, its image and state image in
// roles of their own. Drags carry the node; drops go to the view.
class TDocGenTreeModel : public TNodeTreeModel
{
    Q_OBJECT
public:
    enum : int { NodeRole = Qt::UserRole + 1, ImageRole, StateImageRole };
    explicit TDocGenTreeModel(TDocGenView* view);

    static TTreeNodeData* NodeOf(const QModelIndex& index);
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

protected:
    // The node's id: only the view that started the drag reads it back, and only its own node.
    QByteArray DragData(const QModelIndex& index) const override;

private:
    TDocGenView* m_view;
};

// The commands behind the structure view's actions, on the selected node.
class TDocGenViewCommands
{
public:
    explicit TDocGenViewCommands(TDocGenView* view) : View(view) {}
    virtual ~TDocGenViewCommands() = default;
    virtual void AddField();
    virtual bool CanAddField();

    TTreeNodeData* SelectedNode() const;
    void AddGroup();
    void AddNode();
    void Delete();
    void Copy();
    void Paste();
    // The name asked for: the answer, or none when cancelled.
    void Rename(const std::function<std::optional<QString>(const QString& current)>& askName);
    bool CanAddGroup() const;
    bool CanAddNode() const;
    bool CanDelete() const;
    bool CanCopy() const;
    bool CanPaste() const;
    bool CanRename() const;

    TDocGenView* View;
};

// The editor of a generator document as a whole: its groups and nodes in a tree on the left, the
// frame of the selected node on the right.
class TDocGenView : public QWidget, public IZOLView, public IZOLEventHubListener, public IDGDDocumentView
{
    Q_OBJECT
public:
    class TNavigator : public TViewNavigator
    {
    public:
        TNavigator(int unitKey, int documentId, const TWordProcessorViewOptions& options);
        bool IsValid() override;
        bool IsSamePlace(TViewNavigator* other) override;
        void Navigate(TZOLViewManager* viewManager) override;

    private:
        int m_unitKey;
        int m_documentId;
        std::unique_ptr<TWordProcessorViewOptions> m_options;
    };

    explicit TDocGenView(QWidget* owner = nullptr);
    ~TDocGenView() override;

    // IZOLView
    void Notify(TObject* model, int32_t event, TObject* data) override;
    QWidget* GetViewObject() override { return this; }
    void ShowIn(QWidget* parent) override;
    void HideView() override;
    TObject* GetModel() override { return m_model; }
    // Keeps a copy of the options.
    void SetModel(TObject* model, TObject* options) override;
    void Activate() override;
    void Deactivate(int32_t modalResult) override;
    bool StoreChanges() override { return SaveCurrentNode(false); }
    void AddEventListener(IZOLEventListener* listener) override;
    void RemoveEventListener(IZOLEventListener* listener) override;
    QObject* GetOwnerObject() override { return this; }
    // IZOLEventHubListener
    void Notify(uint8_t kind, TObject* data) override;
    // IDGDDocumentView
    void NodeChanged(TTreeNodeData* node) override;

    TDocGenViewCommands& Commands() { return *m_commands; }
    TIdBaseFrame* CurrentFrame() const { return m_currentFrame; }
    TTreeNodeDocumentInfoData* Root() const { return m_root; }
    QTreeView* TreeView() const { return m_treeView; }
    TDocGenTreeModel* TreeModel() const { return m_treeModel; }
    QLabel* TitleLabel() const { return m_titleLabel; }
    QWidget* TreePanel() const { return m_treePanel; }
    QAction* AddNodeAction() const { return m_addNodeAction; }
    QAction* AddGroupAction() const { return m_addGroupAction; }
    QAction* DeleteAction() const { return m_deleteAction; }
    QAction* RenameNodeAction() const { return m_renameAction; }
    QAction* CopyNodeAction() const { return m_copyAction; }
    QAction* PasteNodeAction() const { return m_pasteAction; }
    QAction* SaveAction() const { return m_saveAction; }
    void UpdateActions();

    QModelIndex FindTreeNode(TTreeNodeData* node) const;
    void SelectNode(TTreeNodeData* node);
    void BuildTree(TTreeNodeData* selectNode);
    // False when the frame refused and the user chose to stay.
    bool SaveCurrentNode(bool ask);
    void StoreForCompile();
    void MarkModified();
    bool CanDrop(TTreeNodeData* target, TTreeNodeData* dragged) const;
    void DropNode(TTreeNodeData* target, TTreeNodeData* dragged);
    TDGDStream* Stream() const;

private:
    void BuildLayout();
    void BuildActions();
    void AddTreeNode(TTreeNodeData* node, QStandardItem* parent);
    void ShowFrame(TTreeNodeData* node);
    void FreeFrame();
    void CurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    void ShowPopup(const QPoint& position);

    TObject* m_model = nullptr;
    bool m_active = false;
    bool m_building = false;
    bool m_reverting = false;
    std::unique_ptr<TDocGenViewCommands> m_commands;
    TIdBaseFrame* m_currentFrame = nullptr;
    TTreeNodeDocumentInfoData* m_root = nullptr;
    std::vector<IZOLEventListener*> m_listeners;
    std::unique_ptr<TWordProcessorViewOptions> m_options;

    QWidget* m_treePanel;
    QTreeView* m_treeView;
    TDocGenTreeModel* m_treeModel;
    QLabel* m_titleLabel;
    QWidget* m_hostPanel;
    QAction* m_addNodeAction;
    QAction* m_addGroupAction;
    QAction* m_deleteAction;
    QAction* m_renameAction;
    QAction* m_copyAction;
    QAction* m_pasteAction;
    QAction* m_saveAction;
    QAction* m_saveSeparator;
};

// "Add group": a normal, external or imported group under the selected node.
class TAddGroupForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAddGroupForm(QWidget* parent = nullptr);
    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* DataEdit() const { return m_data; }
    QRadioButton* NormalButton() const { return m_normal; }
    QRadioButton* ExternalButton() const { return m_external; }
    QRadioButton* ImportedButton() const { return m_imported; }
    QLabel* AddressLabel() const { return m_addressLabel; }
    QLabel* FileNameLabel() const { return m_fileLabel; }
    TTreeNodeData* AddTo(TTreeNodeData* node) const;

private:
    void KindClicked();
    QLineEdit* m_name;
    QLineEdit* m_data;
    QRadioButton* m_normal;
    QRadioButton* m_external;
    QRadioButton* m_imported;
    QLabel* m_addressLabel;
    QLabel* m_fileLabel;
};

// "Add node": a text, table or table-of-contents node; the selected node's kind is proposed.
class TAddNodeForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAddNodeForm(TTreeNodeData* selected, QWidget* parent = nullptr);
    QLineEdit* NameEdit() const { return m_name; }
    QRadioButton* KindButton(int kind) const { return m_kinds[kind]; }
    TTreeNodeData* AddTo(TTreeNodeData* node) const;

private:
    QLineEdit* m_name;
    QRadioButton* m_kinds[3];
};

// Makes the structure view answer the word-processor documents' structure requests.
IZOLView* CreateDocGenView();
