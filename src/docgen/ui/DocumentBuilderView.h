#pragma once

#include "System/Base/modelview/DataModelTypes.h"
#include "System/Base/modelview/ViewNavigator.h"
#include "docgen/ui/DocumentBuilderViewOptions.h"
#include "docgen/ui/NodeTreeView.h"

#include <QStandardItemModel>
#include <QWidget>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QTextBrowser;
class QToolBar;
class QTreeView;
class TDocumentBuilderCustomRow;
class TDocumentBuilderModel;
class IDocumentBuilderRowFrame;

class TDocumentBuilderView;

// The rows of the builder view's tree: one item per listed row, its row pointer in the user role,
// its tree image and state image in roles of their own, and the state shown as a check mark
// (checked: selected, unchecked: not selected, partly: always). Drags carry the row; a drop and a
// click on the mark go to the view.
class TDocumentBuilderTreeModel : public TNodeTreeModel
{
    Q_OBJECT
public:
    enum : int { RowRole = Qt::UserRole + 1, ImageRole, StateImageRole };
    explicit TDocumentBuilderTreeModel(TDocumentBuilderView* view);

    static TDocumentBuilderCustomRow* RowOf(const QModelIndex& index);
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

protected:
    // The row's address: only this process reads it back, and only while the row lives.
    QByteArray DragData(const QModelIndex& index) const override;

private:
    TDocumentBuilderCustomRow* DraggedRow(const QMimeData* data) const;
    TDocumentBuilderView* m_view;
};

// The editor of a document builder: its rows in a tree on the left, the frame of the selected row
// on the right under its caption, with the row's help text when it shows one.
class TDocumentBuilderView : public QWidget, public IZOLView
{
    Q_OBJECT
public:
    using TOptions = TDocumentBuilderViewOptions;

    // The place of a builder in the view manager's history.
    class TNavigator : public TViewNavigator
    {
    public:
        TNavigator(qint32 unitKey, qint32 modelId, const TOptions& options);
        bool IsValid() override;
        bool IsSamePlace(TViewNavigator* other) override;
        void Navigate(TZOLViewManager* viewManager) override;

    private:
        TDocumentBuilderModel* FindModel() const;
        qint32 m_unitKey;
        qint32 m_modelId;
        std::unique_ptr<TOptions> m_options;
    };

    explicit TDocumentBuilderView(QWidget* owner = nullptr);
    ~TDocumentBuilderView() override;

    // IZOLView
    void Notify(TObject* model, int32_t event, TObject* data) override;
    QWidget* GetViewObject() override { return this; }
    void ShowIn(QWidget* parent) override;
    void HideView() override;
    TObject* GetModel() override;
    // Keeps a copy of the options.
    void SetModel(TObject* model, TObject* options) override;
    void Activate() override;
    void Deactivate(int32_t mode) override;
    bool StoreChanges() override { return SaveRow(false); }
    void AddEventListener(IZOLEventListener* listener) override;
    void RemoveEventListener(IZOLEventListener* listener) override;
    QObject* GetOwnerObject() override { return this; }

    TDocumentBuilderModel* Model() const { return m_model; }
    const TOptions& Options() const { return *m_options; }
    TDocumentBuilderCustomRow* SelectedRow() const;
    TDocumentBuilderCustomRow* CurrentRow() const { return m_currentRow; }
    IDocumentBuilderRowFrame* CurrentFrame() const { return m_currentFrame; }
    QModelIndex FindTreeNode(TDocumentBuilderCustomRow* row) const;
    // Selects the row's tree node as a click does (its frame is saved first and may refuse).
    void SelectRow(TDocumentBuilderCustomRow* row);

    QTreeView* TreeView() const { return m_treeView; }
    TDocumentBuilderTreeModel* TreeModel() const { return m_treeModel; }
    QCheckBox* ShowAllCheckBox() const { return m_showAll; }
    QLabel* HeaderLabel() const { return m_headerLabel; }
    QWidget* HelpPanel() const { return m_helpPanel; }
    QTextBrowser* HelpTextMemo() const { return m_helpText; }
    QWidget* MainPanel() const { return m_mainPanel; }
    QWidget* LeftPanel() const { return m_leftPanel; }
    QToolBar* ToolBar() const { return m_toolBar; }
    QAction* AddRowAction() const { return m_addRowAction; }
    QAction* DeleteAction() const { return m_deleteAction; }
    QAction* EditNodeAction() const { return m_editNodeAction; }
    QAction* SaveTemplateAction() const { return m_saveTemplateAction; }
    QAction* InsertPagebreakAction() const { return m_insertPagebreakAction; }
    QAction* EditXbrlOnNodeAction() const { return m_editXbrlAction; }
    QAction* RestoreNodeFromTemplateAction() const { return m_restoreAction; }
    // Brings the actions' enabled, visible and checked states up to date.
    void UpdateActions();

    void RefreshTree();
    // False when the frame refused and the user chose to stay.
    bool SaveRow(bool ask);
    void ToggleState(TDocumentBuilderCustomRow* row);
    bool CanDrop(TDocumentBuilderCustomRow* target, TDocumentBuilderCustomRow* dragged) const;
    void DropRow(TDocumentBuilderCustomRow* target, TDocumentBuilderCustomRow* dragged);

private:
    void BuildLayout();
    void BuildActions();
    void FillChildren(TDocumentBuilderCustomRow* row, QStandardItem* parent);
    void UpdateStateIcon(QStandardItem* item);
    void UpdateShowAllCheckBox();
    void ShowRow();
    void HideFrame();
    void ShowFrameToolbar(IDocumentBuilderRowFrame* frame);
    void CurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    void AddRow();
    void DeleteRow();
    void EditRowSettings();
    void RestoreFromTemplate();
    void EditXbrl();
    void ShowPopup(const QPoint& position);
    void NotifyListeners(uint8_t command, TObject* data);

    std::vector<IZOLEventListener*> m_listeners;
    TDocumentBuilderModel* m_model = nullptr;
    bool m_active = false;
    bool m_refreshing = false;
    bool m_reverting = false;
    std::unique_ptr<TOptions> m_options;
    bool m_templateMode = false;
    quint8 m_flags = 0;
    IDocumentBuilderRowFrame* m_currentFrame = nullptr;
    TDocumentBuilderCustomRow* m_currentRow = nullptr;

    QWidget* m_leftPanel;
    QToolBar* m_toolBar;
    QCheckBox* m_showAll;
    QTreeView* m_treeView;
    TDocumentBuilderTreeModel* m_treeModel;
    QLabel* m_headerLabel;
    QWidget* m_frameToolbarPanel;
    QWidget* m_helpPanel;
    QTextBrowser* m_helpText;
    QWidget* m_mainPanel;
    QAction* m_addRowAction;
    QAction* m_deleteAction;
    QAction* m_editNodeAction;
    QAction* m_saveTemplateAction;
    QAction* m_separatorAction;
    QAction* m_insertPagebreakAction;
    QAction* m_editXbrlAction;
    QAction* m_restoreAction;
};

// Makes the builder managers answer their models with this view.
void RegisterDocumentBuilderView();
void UnregisterDocumentBuilderView();
