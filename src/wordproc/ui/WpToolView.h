#pragma once

#include "System/Base/modelview/DataModelTypes.h"
#include "System/Base/modelview/ViewNavigator.h"
#include "docgen/RtfDocument.h"

#include <QAction>
#include <QWidget>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolBar;
class TBookmark;
class TBookmarkAction;
class TTreeNodeData;
class TWordProcessorModel;
class TWordProcessorViewOptions;
class TWPToolViewCommands;
class TWpPagePainter;
class TWpRichText;
class IWPViewCommands;

// A word-processor document read and edited as paginated rich text: the result file is loaded into
// the main editor and written back when the view is left. Generated documents (kinds 4 and 5) are
// locked: the user picks bookmark actions at the caret, which change the generator document and
// make the text again; a check box unlocks them for editing by hand. Headers and footers, with a
// separate first page, are edited on a page of their own.
class TWpToolView : public QWidget, public IZOLView, public IZOLEventHubListener
{
    Q_OBJECT

public:
    explicit TWpToolView(QWidget* parent = nullptr);
    ~TWpToolView() override;

    // IZOLView
    QWidget* GetViewObject() override { return this; }
    void ShowIn(QWidget* parent) override;
    void HideView() override;
    TObject* GetModel() override;
    void SetModel(TObject* model, TObject* options) override;
    void Activate() override;
    void Deactivate(int32_t modalResult) override;
    bool StoreChanges() override { return SaveChanges(); }
    void AddEventListener(IZOLEventListener* listener) override;
    void RemoveEventListener(IZOLEventListener* listener) override;
    QObject* GetOwnerObject() override { return this; }
    // 0 the editor's modified flag into the box, 1 from it, 2 store, update and reload.
    void Notify(TObject* model, int32_t event, TObject* data) override;
    // The event hub's word-processor events: kind 2 stores the text.
    void Notify(uint8_t kind, TObject* data) override;

    bool SaveChanges();
    // Loads the result file; with post-processing the empty paragraphs before section changes of
    // a document open for editing go.
    void Reload(bool postProcess);
    // Shows a document without a model, read-only (a generated attachment's preview).
    void ShowReadOnlyHtml(const QString& html);

    TWordProcessorModel* Model() const { return m_model; }
    const TWordProcessorViewOptions& Options() const { return *m_options; }
    IWPViewCommands& Commands() const;
    TWPToolViewCommands& CommandObject() const { return *m_commands; }
    TRtfDocument& Document() { return *m_document; }
    TWpPagePainter& PagePainter() { return *m_painter; }
    bool IsActive() const { return m_active; }

    TWpRichText* MainWPRichText = nullptr;
    TWpRichText* HeaderWPRichText = nullptr;
    TWpRichText* FooterWPRichText = nullptr;
    QWidget* ReadOnlyPanel = nullptr;
    QCheckBox* AllowEditingCheckBox = nullptr;
    QToolBar* WPToolBar = nullptr;
    QMenu* BookmarkPopupMenu = nullptr;
    QStackedWidget* PageControl = nullptr;
    QAction* UseSpecialHeaderFirstPageAction = nullptr;
    QAction* UseSpecialFooterFirstPageAction = nullptr;
    QAction* EditFirstPageHeaderAction = nullptr;
    QAction* EditFirstPageFooterAction = nullptr;

    // The RTF of the header and footer texts not shown in their editors.
    QByteArray FirstPageHeader;
    QByteArray AllPagesHeader;
    QByteArray FirstPageFooter;
    QByteArray AllPagesFooter;

    // The read-only state of a generated document after the box or the model changed.
    void ApplyReadOnlyState();
    void AllowEditingCheckBoxClick();
    // The locked message (1259 with the editing lock shown, else 1258), unless silenced.
    void ShowLockedMessage();

    // The bookmark start at or before the caret (or the start of the end the caret stands on);
    // -1 when none. With select, the bookmarked text becomes the selection.
    int BookmarkAtCaret(bool select, QString& name);
    // The actions the user may take at the caret and the bookmark they belong to.
    std::vector<TBookmarkAction*> GetBookmarkActions(bool select, TBookmark*& bookmark, QString& name);
    // Fills the bookmark menu; true when a bookmark action was listed.
    bool BuildBookmarkMenu(bool select);
    // Rebuilds the menu with selection and opens it, or shows message 1264 when it lists no
    // bookmark action.
    void PopupBookmarkMenu(const QPoint& globalPosition);
    // Runs a bookmark action and makes the document again when it changed something; a failure
    // shows its error and leaves the document as it was.
    void ExecuteBookmarkAction(TBookmarkAction* action, const QString& bookmarkName);
    void RestoreNodeFromTemplate(TTreeNodeData* node);
    void ToggleNodePageBreak(TTreeNodeData* node);
    // The page settings of the section at the node (or at the caret) for a locked generated
    // document; the editor's page dialog otherwise.
    void ShowPageSettings(TTreeNodeData* node);

    void ShowEditorPage();
    void ShowHeaderFooterPage();
    bool HeaderFooterPageShown() const;
    void EditFirstPageHeaderActionExecute();
    void EditFirstPageFooterActionExecute();
    void UseSpecialHeaderFirstPageActionExecute();
    void UseSpecialFooterFirstPageActionExecute();

    // A place in the history: the document of a storage unit shown with these options.
    class TNavigator : public TViewNavigator
    {
    public:
        TNavigator(int unitId, int documentId, const TWordProcessorViewOptions& options);
        ~TNavigator() override;
        bool IsValid() override;
        bool IsSamePlace(TViewNavigator* other) override;
        void Navigate(TZOLViewManager* viewManager) override;

    private:
        TWordProcessorModel* FindModel() const;
        int m_unitId;
        int m_documentId;
        std::unique_ptr<TWordProcessorViewOptions> m_options;
    };

protected:
    void focusInEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void BuildEditorPage();
    void BuildHeaderFooterPage();
    void BuildToolBar();
    void ConnectEditor(TWpRichText* editor);
    bool LockedKey(QKeyEvent* event);
    void CaretMoved();
    void Idle();
    void DropEmptyParagraphsBeforeSections();
    void SwitchFirstPage(TWpRichText* editor, QAction* editFirst, QByteArray& allPages, QByteArray& firstPage);
    void UseSpecialFirstPage(TWpRichText* editor, QAction* editFirst, QAction* useSpecial, QByteArray& allPages);
    QAction* AddNodeItem(const QString& caption, const QKeySequence& shortcut, std::function<void()> run);
    TTreeNodeData* NodeAtCaret(bool& exact);

    TWordProcessorModel* m_model = nullptr;
    std::vector<IZOLEventListener*> m_listeners;
    bool m_active = false;
    std::shared_ptr<TWPToolViewCommands> m_commands;
    quint8 m_activeEditor = 0;
    std::unique_ptr<TWordProcessorViewOptions> m_options;
    bool m_inWheel = false;
    bool m_silentCheck = false;
    bool m_silentLock = false;
    bool m_loading = false;
    // The main editor holds the model's result: only then is it written back.
    bool m_loaded = false;
    bool m_readFailed = false;
    std::unique_ptr<TRtfDocument> m_document;
    std::unique_ptr<TWpPagePainter> m_painter;
    QWidget* m_editorPage = nullptr;
    QWidget* m_headerFooterPage = nullptr;
};

// Makes the rich-text view the one word-processor documents are shown in.
void RegisterWpToolView();
void UnregisterWpToolView();
