#pragma once

#include <QWidget>
#include <functional>

class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;
class TDocumentBuilderCustomRow;
class TDocumentBuilderRows;
class TDGDTableNode;
class TDocumentBuilderViewOptions;
class TIdBaseFrame;
class TTreeNodeData;
class TWpToolFrame;

// What the builder view and a host ask of the editing frame of a row. The editing commands go to
// the node editor the frame shows; a frame without one answers false and does nothing.
class IDocumentBuilderRowFrame
{
public:
    virtual ~IDocumentBuilderRowFrame() = default;
    virtual QWidget* GetControl() = 0;
    // Raises EAbortSaveData when the node editor refuses to save.
    virtual void Save() = 0;
    virtual TTreeNodeData* GetNodeData() = 0;
    virtual bool CanRestoreFromTemplate() { return true; }
    virtual void SetPageBreak(bool) {}
    virtual bool GetPageBreak() { return false; }
    virtual bool CanPageBreak() { return false; }
    virtual void FocusEditor() = 0;
    // None: the frames bring no toolbar of their own.
    virtual QWidget* CreateToolbar(QWidget*) { return nullptr; }

    // The node editor the commands go to; none when there is none.
    virtual TIdBaseFrame* CommandTarget() = 0;
    void InsertEnumField();
    bool CanInsertEnumField();
    void InsertField();
    bool CanInsertField();
    void InsertPageNumberField();
    bool CanInsertPageNumberField();
    void InsertSection();
    bool CanInsertSection();
    virtual void InsertSumField(bool) {}
    virtual bool CanInsertSumField() { return false; }
    void ModifyField();
    bool CanModifyField();
    void ModifyEnumField();
    bool CanModifyEnumField();
    void ModifySection();
    bool CanModifySection();
    void InsertPicture();
    bool CanInsertPicture();
    virtual void InsertTOCField();
    virtual bool CanInsertTOCField();
    void ShowFontDialog();
    bool CanShowFontDialog();
    void ShowParagraphDialog();
    bool CanShowParagraphDialog();
    virtual void ShowTabDialog();
    virtual bool CanShowTabDialog();
    void ShowCellDialog();
    bool CanShowCellDialog();
    virtual void EditColumnSettings() {}
    virtual bool CanEditColumnSettings() { return false; }
    virtual void PastePlainText();
};

// A text node's editing frame wrapped as one control, as the text row frames embed it.
class TDGDTextNode : public QWidget
{
    Q_OBJECT
public:
    explicit TDGDTextNode(QWidget* parent = nullptr);
    TWpToolFrame* Frame() const { return m_frame; }
    bool ShowAddFieldButton() const;
    void SetShowAddFieldButton(bool show);
    void Attach(TTreeNodeData* node, TDocumentBuilderRows& rows);
    bool GetModified() const;
    void SetModified(bool on);
    void SaveNode();
    void FocusEditor();

private:
    TWpToolFrame* m_frame;
};

// The frames of text and table rows: a tab per alternative on top, a tab per language below, and
// the node of the chosen language and alternative in the middle.
class TDocumentBuilderNodeRowFrame : public QWidget, public IDocumentBuilderRowFrame
{
    Q_OBJECT
public:
    explicit TDocumentBuilderNodeRowFrame(QWidget* owner);

    void Attach(TDocumentBuilderCustomRow* row, const TDocumentBuilderViewOptions& options);
    QWidget* GetControl() override { return this; }
    void Save() override;
    TTreeNodeData* GetNodeData() override;
    bool CanPageBreak() override { return true; }
    bool GetPageBreak() override;
    void SetPageBreak(bool on) override;

    TDocumentBuilderCustomRow* Row() const { return m_row; }
    QTabBar* TabControl() const { return m_tabControl; }
    QTabBar* LanguageTabSet() const { return m_languageTabSet; }
    const QString& CurrentAlternative() const { return m_currentAlternative; }
    // The language of the selected tab; 0 without one.
    int SelectedLanguage() const;

protected:
    // The node editor attached to the node; the frame's editor is replaced for each node.
    virtual void AttachNode(TTreeNodeData* node) = 0;
    virtual bool NodeModified() const = 0;
    virtual void SetNodeModified(bool on) = 0;
    virtual void SaveNodeContent() = 0;
    virtual void SetShowAddFieldButton(bool show) = 0;
    void PlaceEditor(QWidget* editor);

private:
    void ShowNode(bool saveFirst);
    void FillAlternativeTabs();

    TDocumentBuilderCustomRow* m_row = nullptr;
    QString m_currentAlternative;
    bool m_loading = false;
    QTabBar* m_tabControl;
    QTabBar* m_languageTabSet;
    class QVBoxLayout* m_layout;
};

class TTextRowFrame : public TDocumentBuilderNodeRowFrame
{
    Q_OBJECT
public:
    explicit TTextRowFrame(QWidget* owner);
    TDGDTextNode* TextNode() const { return m_textNode; }
    TIdBaseFrame* CommandTarget() override;
    void FocusEditor() override;

protected:
    void AttachNode(TTreeNodeData* node) override;
    bool NodeModified() const override;
    void SetNodeModified(bool on) override;
    void SaveNodeContent() override;
    void SetShowAddFieldButton(bool show) override;

private:
    TDGDTextNode* m_textNode;
};

// A table row shows its node in the table control.
class TTableRowFrame : public TDocumentBuilderNodeRowFrame
{
    Q_OBJECT
public:
    explicit TTableRowFrame(QWidget* owner);
    TIdBaseFrame* CommandTarget() override;
    TDGDTableNode* TableNode() const { return m_tableNode; }
    void FocusEditor() override;
    bool GetPageBreak() override;
    void SetPageBreak(bool on) override;
    bool CanInsertTOCField() override { return false; }
    bool CanShowTabDialog() override { return false; }
    void InsertTOCField() override {}
    void ShowTabDialog() override {}
    void InsertSumField(bool total) override;
    bool CanInsertSumField() override { return true; }
    void EditColumnSettings() override;
    bool CanEditColumnSettings() override { return true; }
    void PastePlainText() override;

protected:
    void AttachNode(TTreeNodeData* node) override;
    bool NodeModified() const override;
    void SetNodeModified(bool on) override;
    void SaveNodeContent() override;
    void SetShowAddFieldButton(bool show) override;

private:
    TDGDTableNode* m_tableNode;
};

// A new-page row: the page's section group with its header and footer groups in a tree, and the
// frame of the chosen node beside it.
class TNewPageFrame : public QWidget, public IDocumentBuilderRowFrame
{
    Q_OBJECT
public:
    explicit TNewPageFrame(QWidget* owner);

    void Attach(TDocumentBuilderCustomRow* row, const TDocumentBuilderViewOptions& options);
    QWidget* GetControl() override { return this; }
    void Save() override { SaveNodeFrame(); }
    TTreeNodeData* GetNodeData() override;
    void FocusEditor() override;
    TIdBaseFrame* CommandTarget() override { return m_nodeFrame; }
    bool CanInsertTOCField() override { return false; }
    void InsertTOCField() override {}
    // On the node frame when it is a table frame.
    void InsertSumField(bool total) override;
    bool CanInsertSumField() override;
    void EditColumnSettings() override;
    bool CanEditColumnSettings() override;

    QTreeWidget* TreeView() const { return m_treeView; }
    QTabBar* LanguageTabSet() const { return m_languageTabSet; }
    TIdBaseFrame* NodeFrame() const { return m_nodeFrame; }
    // The popup's commands, as the menu runs them.
    void RenameActiveNode(const std::function<bool(QString&)>& askName);
    void AddRow(bool table);
    void DeleteRow();
    void DropOn(QTreeWidgetItem* target, QTreeWidgetItem* dragged);
    bool CanDropOn(QTreeWidgetItem* target, QTreeWidgetItem* dragged) const;

private:
    void ShowPage(bool saveFirst);
    void SaveNodeFrame();
    void ShowNodeFrame(QTreeWidgetItem* item);
    void SelectionChanging(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void BumpRow();
    void ShowPopup(const QPoint& position);
    TTreeNodeData* SectionGroup() const;

    TDocumentBuilderCustomRow* m_row = nullptr;
    TIdBaseFrame* m_nodeFrame = nullptr;
    QTreeWidget* m_treeView;
    QWidget* m_mainPanel;
    QTabBar* m_languageTabSet;
    bool m_changingSelection = false;
};

// The row's frame: the current one again when it is of the row's kind and not a table frame,
// else a new one owned by the owner. None for a row without a frame.
IDocumentBuilderRowFrame* CreateDocumentBuilderRowFrame(TDocumentBuilderCustomRow* row, QWidget* owner,
                                                        IDocumentBuilderRowFrame* current,
                                                        const TDocumentBuilderViewOptions& options);
// The language tabs of a row tree: one per language the options accept, carrying its locale
// id; the edit language's tab is selected, else the first. Visible only with two or more.
void FillDocumentBuilderLanguageTabs(QTabBar* tabs, TDocumentBuilderRows& rows,
                                     const TDocumentBuilderViewOptions& options);
