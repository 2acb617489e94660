/*
 * Edits a document builder model with a tree of its rows on the left and the editing frame of the
 * selected row on the right. A selection change runs through CurrentChanged, which saves the old
 * row with SaveRow and then lets ShowRow fetch a frame for the new one. Commands that alter the
 * structure change the model's rows first and then call RefreshTree, which rebuilds the tree from
 * them. SetModel only prepares the view; Activate has to follow, because ShowRow does nothing
 * while m_active is false. The flags m_refreshing and m_reverting keep the view's own selection
 * changes from being taken for the user's.
 */
#include "docgen/ui/DocumentBuilderView.h"

#include "System/Base/SimpleObjects.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/ui/TKABStyleManager.h"
#include "System/Base/ui/ZolViewManager.h"
#include "docgen/DocumentBuilderModel.h"
#include "docgen/DocumentBuilderModelManager.h"
#include "docgen/DocumentBuilderRows.h"
#include "docgen/RichTextSections.h"
#include "docgen/TreeNodeData.h"
#include "docgen/ui/DocumentBuilderDialogs.h"
#include "docgen/ui/DocumentBuilderRowFrames.h"
#include "docgen/ui/NodeTreeView.h"
#include "docgen/ui/XbrlDefinitionEditForm.h"
#include "docgen/xbrl/XbrlValueDefinition.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString kBuilderRowMime = QStringLiteral("application/x-vantrel-builder-row");

// Shared by every builder view: the tree panel's width once a view was deactivated.
int& BuilderSavedTreeWidth()
{
    // Zero means no width has been stored yet, and Activate then leaves the splitter at its
    // initial sizes.
    static int width = 0;
    return width;
}

QString BuilderRemoveQuestion(const QString& caption)
{
    return QStringLiteral("Do you want to remove \"%1\"?").arg(caption);
}

QLabel* BuilderTitleStrip(const QString& text, QWidget* parent, bool bold)
{
    auto* label = new QLabel(text, parent);
    label->setFixedHeight(18);
    label->setAutoFillBackground(true);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    if (bold) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
        label->setPalette(palette);
    }
    return label;
}


// The tree panel's width inside its splitter, the rest going to the frame.
void BuilderSetTreeWidth(QWidget* panel, int width)
{
    // The panel must sit directly in the splitter, otherwise nothing happens. In a splitter 800
    // wide, a width of 200 leaves 600 for the frame; if the splitter is narrower than the width,
    // the frame side gets 0 instead of a negative size.
    if (auto* splitter = qobject_cast<QSplitter*>(panel->parentWidget()))
        splitter->setSizes({width, qMax(0, splitter->width() - width)});
}

} // namespace

// --- the tree model ---

TDocumentBuilderTreeModel::TDocumentBuilderTreeModel(TDocumentBuilderView* view)
    : TNodeTreeModel(kBuilderRowMime, view), m_view(view)
{
}

// Items carry their row as an untyped pointer under RowRole and do not own it. An invalid index
// gives null, so callers can pass the current index unchecked.
TDocumentBuilderCustomRow* TDocumentBuilderTreeModel::RowOf(const QModelIndex& index)
{
    return index.isValid() ? static_cast<TDocumentBuilderCustomRow*>(index.data(RowRole).value<void*>()) : nullptr;
}

bool TDocumentBuilderTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // A click on the state mark flips the row's selection instead of the mark.
    if (role == Qt::CheckStateRole && RowOf(index)) {
        // ToggleState ends in UpdateStateIcon, which writes the mark on the item itself and so
        // does not come back through this method.
        m_view->ToggleState(RowOf(index));
        return true;
    }
    return QStandardItemModel::setData(index, value, role);
}

// The drag carries the row's address as decimal text, so a row at 0x1000 travels as 4096. It has
// meaning only inside this process, and DraggedRow looks it up in the tree before using it.
QByteArray TDocumentBuilderTreeModel::DragData(const QModelIndex& index) const
{
    TDocumentBuilderCustomRow* row = RowOf(index);
    return row ? QByteArray::number(quintptr(row)) : QByteArray();
}

// Walks the tree depth first and compares addresses without following the carried one, so a row
// deleted in the meantime is simply not found. Text that is not a number converts to 0, which
// matches no item that holds a row.
TDocumentBuilderCustomRow* TDocumentBuilderTreeModel::DraggedRow(const QMimeData* data) const
{
    const QByteArray carried = DroppedData(data);
    if (carried.isEmpty())
        return nullptr;
    const quintptr address = carried.toULongLong();
    // The pointer counts only when it still is a row of the tree.
    for (QModelIndex index = this->index(0, 0); index.isValid();) {
        if (quintptr(RowOf(index)) == address)
            return RowOf(index);
        // Children come before siblings. For A with child A1, followed by B, the order is A, A1,
        // B.
        if (hasChildren(index)) {
            index = this->index(0, 0, index);
            continue;
        }
        // Climbs until an item has a next sibling. From A1 this stops at A, whose sibling is B;
        // from the last item it runs past the top level, the index becomes invalid and the search
        // ends.
        while (index.isValid() && !index.sibling(index.row() + 1, 0).isValid())
            index = index.parent();
        if (index.isValid())
            index = index.sibling(index.row() + 1, 0);
    }
    return nullptr;
}

// Only the parent counts, not the position between its children. A drop on the empty area has an
// invalid parent, so the target is null and CanDrop refuses it.
bool TDocumentBuilderTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                                                const QModelIndex& parent) const
{
    return m_view->CanDrop(RowOf(parent), DraggedRow(data));
}

bool TDocumentBuilderTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                             const QModelIndex& parent)
{
    // Both rows are resolved now, while the mime data of the drag is available, because the queued
    // call receives only the two pointers. DropRow checks CanDrop again when it runs, and Qt
    // discards the call if the view is destroyed first.
    TDocumentBuilderCustomRow* dragged = DraggedRow(data);
    TDocumentBuilderCustomRow* target = RowOf(parent);
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // The tree is rebuilt once the drag has ended; the rows move now. False keeps Qt from
    // removing the dragged item itself.
    QMetaObject::invokeMethod(m_view, [view = m_view, target, dragged] { view->DropRow(target, dragged); },
                              Qt::QueuedConnection);
    return false;
}

// --- the view ---

TDocumentBuilderView::TDocumentBuilderView(QWidget* owner)
    : QWidget(owner), m_options(std::make_unique<TOptions>()), m_leftPanel(new QWidget(this)),
      m_toolBar(new QToolBar(m_leftPanel)), m_showAll(new QCheckBox(QStringLiteral("Show all pages for edit"), m_leftPanel)),
      m_treeView(new QTreeView(m_leftPanel)), m_treeModel(new TDocumentBuilderTreeModel(this)),
      m_headerLabel(BuilderTitleStrip(QString(), this, true)), m_frameToolbarPanel(new QWidget(this)),
      m_helpPanel(new QWidget(this)), m_helpText(new QTextBrowser(m_helpPanel)), m_mainPanel(new QWidget(this))
{
    // The order matters: BuildLayout puts the actions into the toolbar and so needs them created,
    // and HideFrame then brings the finished panels into the state of a view without a row.
    BuildActions();
    BuildLayout();
    HideFrame();
    // The program's look, now and after every change of the desktop's theme.
    GetTKABStyleManager().RegisterFrame(this);
}

TDocumentBuilderView::~TDocumentBuilderView()
{
    // The frame goes while the model and its rows are still attached. SaveRow inside the
    // Deactivate that follows then finds no frame and writes nothing, so edits are kept only if
    // the view was saved or deactivated earlier.
    HideFrame();
    SetModel(nullptr, nullptr);
    m_listeners.clear();
    GetTKABStyleManager().UnregisterFrame(this);
}

void TDocumentBuilderView::BuildActions()
{
    QStyle* style = QApplication::style();
    m_addRowAction = new QAction(style->standardIcon(QStyle::SP_FileDialogNewFolder), QStringLiteral("Add row..."), this);
    m_addRowAction->setToolTip(QStringLiteral("Add a new row to the document"));
    m_deleteAction = new QAction(style->standardIcon(QStyle::SP_TrashIcon), QStringLiteral("Delete active node"), this);
    m_deleteAction->setToolTip(QStringLiteral("Delete a row in the document"));
    m_editNodeAction = new QAction(QStringLiteral("Edit active node..."), this);
    m_saveTemplateAction = new QAction(style->standardIcon(QStyle::SP_DialogSaveButton), QString(), this);
    m_saveTemplateAction->setToolTip(QStringLiteral("Save as template"));
    m_insertPagebreakAction = new QAction(QStringLiteral("Insert pagebreak before row"), this);
    m_insertPagebreakAction->setCheckable(true);
    m_editXbrlAction = new QAction(QStringLiteral("Edit XBRL on active node..."), this);
    m_restoreAction = new QAction(QStringLiteral("Restore node from template"), this);
    connect(m_addRowAction, &QAction::triggered, this, &TDocumentBuilderView::AddRow);
    connect(m_deleteAction, &QAction::triggered, this, &TDocumentBuilderView::DeleteRow);
    connect(m_editNodeAction, &QAction::triggered, this, &TDocumentBuilderView::EditRowSettings);
    connect(m_saveTemplateAction, &QAction::triggered, this, [this] {
        // Pending edits go into the model before the template is taken from it. SaveRow answers
        // false when the user chooses to stay on a node that refused to save, and then no template
        // is saved.
        if (SaveRow(true) && m_options->OnSaveTemplate)
            m_options->OnSaveTemplate(m_model);
    });
    connect(m_insertPagebreakAction, &QAction::triggered, this, [this] {
        // Qt has already flipped the action's own check mark by now. The frame's flag is what
        // counts, and UpdateActions sets the mark from it again.
        if (m_currentFrame)
            m_currentFrame->SetPageBreak(!m_currentFrame->GetPageBreak());
        UpdateActions();
    });
    connect(m_editXbrlAction, &QAction::triggered, this, &TDocumentBuilderView::EditXbrl);
    connect(m_restoreAction, &QAction::triggered, this, &TDocumentBuilderView::RestoreFromTemplate);
}

void TDocumentBuilderView::BuildLayout()
{
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->addAction(m_addRowAction);
    m_toolBar->addAction(m_deleteAction);
    m_separatorAction = m_toolBar->addSeparator();
    m_toolBar->addAction(m_saveTemplateAction);
    auto* left = new QVBoxLayout(m_leftPanel);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    left->addWidget(BuilderTitleStrip(QStringLiteral("Document builder"), m_leftPanel, false));
    left->addWidget(m_toolBar);
    left->addWidget(m_showAll);
    left->addWidget(m_treeView, 1);
    SetUpNodeTreeView(m_treeView, m_treeModel, this,
                      {[this](const QModelIndex& current, const QModelIndex& previous) { CurrentChanged(current, previous); },
                       [this](const QPoint& position) { ShowPopup(position); },
                       [](const QModelIndex& index, bool expanded) {
                           // Kept on the row because RefreshTree throws the items away;
                           // FillChildren reads the state back for the new ones.
                           if (TDocumentBuilderCustomRow* row = TDocumentBuilderTreeModel::RowOf(index))
                               row->Expanded = expanded;
                       }});
    connect(m_treeView, &QTreeView::doubleClicked, this, [this] {
        // The actions may be out of date, so they are refreshed before the enabled state decides.
        // In template mode the edit action can be enabled while hidden, and a double click still
        // opens the settings.
        UpdateActions();
        if (m_editNodeAction->isEnabled())
            EditRowSettings();
    });
    connect(m_treeView, &QTreeView::clicked, this, [this] {
        if (m_currentFrame)
            m_currentFrame->FocusEditor();
    });
    // The clicked signal comes only from the user. UpdateShowAllCheckBox can therefore call
    // setChecked without writing to the model or starting another refresh.
    connect(m_showAll, &QCheckBox::clicked, this, [this](bool checked) {
        if (!m_active || !m_model)
            return;
        m_model->ShowAllRows = checked;
        RefreshTree();
    });

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    m_headerLabel->setParent(right);
    rightLayout->addWidget(m_headerLabel);
    m_frameToolbarPanel->setParent(right);
    m_frameToolbarPanel->setFixedHeight(24);
    // The panel owns this layout. HideFrame deletes only child widgets, so the layout stays for
    // the next toolbar.
    new QVBoxLayout(m_frameToolbarPanel);
    m_frameToolbarPanel->layout()->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(m_frameToolbarPanel);
    m_helpPanel->setParent(right);
    m_helpPanel->setFixedHeight(97);
    auto* help = new QVBoxLayout(m_helpPanel);
    help->setContentsMargins(2, 2, 2, 2);
    help->addWidget(new QLabel(QStringLiteral("Help text:"), m_helpPanel));
    help->addWidget(m_helpText);
    rightLayout->addWidget(m_helpPanel);
    m_mainPanel->setParent(right);
    new QVBoxLayout(m_mainPanel);
    m_mainPanel->layout()->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(m_mainPanel, 1);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_leftPanel);
    splitter->addWidget(right);
    // Extra width from resizing goes to the frame side, and the tree keeps its width.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({185, 600});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

// Works out each action's state afresh from the selection, the flags, the model and the current
// frame, so it has to run after any of them changes. With flags of 3, both the edit action and,
// given an OnSaveTemplate handler, the template action are shown; with 2, only the latter.
void TDocumentBuilderView::UpdateActions()
{
    TDocumentBuilderCustomRow* row = SelectedRow();
    const bool showAll = m_showAll->isChecked();
    // Rows are added and deleted only while all pages are shown. AddRow and DeleteRow test the
    // same box, and UpdateShowAllCheckBox keeps it checked when no row is hidden.
    m_addRowAction->setEnabled(showAll);
    m_deleteAction->setEnabled(row && showAll);
    m_editNodeAction->setVisible((m_flags & 1) != 0);
    m_editNodeAction->setEnabled(row && (m_templateMode || (m_flags & 1) != 0));
    const bool saveTemplate = (m_flags & 2) != 0 && m_options->OnSaveTemplate;
    m_saveTemplateAction->setEnabled(saveTemplate);
    m_saveTemplateAction->setVisible(saveTemplate);
    m_separatorAction->setVisible(saveTemplate);
    m_insertPagebreakAction->setVisible(m_currentFrame && m_currentFrame->CanPageBreak());
    m_insertPagebreakAction->setChecked(m_currentFrame && m_currentFrame->GetPageBreak());
    TDocumentBuilderModelManager* manager = m_model ? m_model->Manager() : nullptr;
    m_editXbrlAction->setVisible(manager && manager->XbrlTaxonomy);
    m_editXbrlAction->setEnabled(row != nullptr);
    m_restoreAction->setEnabled(m_currentFrame && m_currentFrame->CanRestoreFromTemplate() && m_model &&
                                m_model->HasTemplate());
}

// --- IZOLView ---

void TDocumentBuilderView::Notify(TObject*, int32_t event, TObject*)
{
    // A save by notification never puts a question to the user: a node that refuses is left as it
    // is. Events other than 0 and 1 are ignored.
    if (event == 0)
        SaveRow(false);
    else if (event == 1)
        RefreshTree();
}

void TDocumentBuilderView::ShowIn(QWidget* parent)
{
    ShowViewControl(this, parent);
}

void TDocumentBuilderView::HideView()
{
    HideViewControl(this);
}

TObject* TDocumentBuilderView::GetModel()
{
    return m_model;
}

void TDocumentBuilderView::SetModel(TObject* model, TObject* options)
{
    // Must run while m_model still points to the old model, since deactivating saves the open
    // frame into it.
    if (m_model)
        Deactivate(0);
    SwitchViewModel(this, m_model, model);
    m_model = dynamic_cast<TDocumentBuilderModel*>(model);
    // For null or an object of another type the view is left without a model, and the options,
    // mode and flags keep their previous values.
    if (!m_model)
        return;
    const auto* given = dynamic_cast<TOptions*>(options);
    // The view works on its own copy, so the caller may release or change its options afterwards.
    // Options of another type count as none given.
    m_options = given ? given->Copy() : std::make_unique<TOptions>();
    m_toolBar->setVisible(m_options->ShowToolbar);
    TDocumentBuilderModelManager* manager = m_model->Manager();
    m_templateMode = manager && manager->Settings().TemplateMode;
    m_flags = manager ? manager->Settings().Flags : 0;
    m_showAll->setChecked(m_model->ShowAllRows);
}

void TDocumentBuilderView::Activate()
{
    if (m_active)
        return;
    // The tree has to be filled first, because the start row is looked up in it. If the model's
    // current row is missing or filtered out, the first item is taken.
    RefreshTree();
    QModelIndex start = m_model ? FindTreeNode(m_model->CurrentRow) : QModelIndex();
    if (!start.isValid())
        start = m_treeModel->index(0, 0);
    if (start.isValid()) {
        // Keeps CurrentChanged from reacting to this selection. The frame is shown once, by the
        // ShowRow call below.
        m_refreshing = true;
        m_treeView->setCurrentIndex(start);
        m_treeView->scrollTo(start, QAbstractItemView::PositionAtTop);
        m_refreshing = false;
    }
    // The saved width may come from a wider view, so at least 50 pixels are left over. With 300
    // saved and a view 320 wide, the tree gets 270.
    if (BuilderSavedTreeWidth() != 0)
        BuilderSetTreeWidth(m_leftPanel, qMin(BuilderSavedTreeWidth(), width() - 50));
    if (m_model) {
        TStringObject title(m_model->Title);
        NotifyListeners(1, &title);
    }
    // Set before ShowRow, which returns at once in an inactive view.
    m_active = true;
    ShowRow();
    // The navigator is released to the listeners, so it is built only when there is one to receive
    // it. A model without a storage unit gets -1 as its unit key.
    if (m_model && !m_listeners.empty()) {
        TZOLStorageUnit* unit = m_model->Manager() ? m_model->Manager()->GetStorageUnit() : nullptr;
        auto navigator = std::make_unique<TNavigator>(unit ? unit->Id() : -1, m_model->Id(), *m_options);
        NotifyListeners(2, navigator.release());
    }
}

// Mode 2 skips the save. In the other modes the save asks nothing, so content that a node editor
// refuses to store is dropped together with the frame. A second call has no effect.
void TDocumentBuilderView::Deactivate(int32_t mode)
{
    if (!m_active)
        return;
    m_active = false;
    if (mode != 2)
        SaveRow(false);
    BuilderSavedTreeWidth() = m_leftPanel->width();
    HideFrame();
}

void TDocumentBuilderView::AddEventListener(IZOLEventListener* listener)
{
    m_listeners.push_back(listener);
}

void TDocumentBuilderView::RemoveEventListener(IZOLEventListener* listener)
{
    std::erase(m_listeners, listener);
}

void TDocumentBuilderView::NotifyListeners(uint8_t command, TObject* data)
{
    NotifyEventListeners(m_listeners, command, data);
}

// --- the tree ---

TDocumentBuilderCustomRow* TDocumentBuilderView::SelectedRow() const
{
    return TDocumentBuilderTreeModel::RowOf(m_treeView->currentIndex());
}

QModelIndex TDocumentBuilderView::FindTreeNode(TDocumentBuilderCustomRow* row) const
{
    // Items without a row also read as null, so a null row is turned away before the search.
    if (!row)
        return {};
    const QModelIndexList found = m_treeModel->match(m_treeModel->index(0, 0), TDocumentBuilderTreeModel::RowRole,
                                                     QVariant::fromValue(static_cast<void*>(row)), 1,
                                                     Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? QModelIndex() : found.first();
}

// Takes the same way as a click: the changed index leads to CurrentChanged, which saves the old
// row and shows the new one. A row that is not in the tree clears the selection.
void TDocumentBuilderView::SelectRow(TDocumentBuilderCustomRow* row)
{
    m_treeView->setCurrentIndex(FindTreeNode(row));
}

// Rebuilds all items from the model's rows and then restores the selection and scroll position.
// The open frame is neither saved nor reloaded, and it stays as long as its row is still in the
// tree.
void TDocumentBuilderView::RefreshTree()
{
    TDocumentBuilderCustomRow* top = TDocumentBuilderTreeModel::RowOf(m_treeView->indexAt(QPoint(1, 1)));
    // Rows are remembered instead of indexes, which do not survive the clear. The pointers are
    // only compared afterwards, so a row that was just deleted, as in DeleteRow, is merely not
    // found.
    TDocumentBuilderCustomRow* selected = SelectedRow();
    m_refreshing = true;
    m_treeModel->clear();
    if (m_model)
        FillChildren(m_model->GetRows().RootRow(), nullptr);
    const QModelIndex selectedIndex = FindTreeNode(selected);
    if (selectedIndex.isValid())
        m_treeView->setCurrentIndex(selectedIndex);
    // Comes after the selection, because setting the current index may itself scroll the view.
    if (const QModelIndex topIndex = FindTreeNode(top); topIndex.isValid())
        m_treeView->scrollTo(topIndex, QAbstractItemView::PositionAtTop);
    m_refreshing = false;
    UpdateShowAllCheckBox();
    UpdateActions();
    // The row whose frame was shown may have left the tree.
    if (m_currentRow && !selectedIndex.isValid())
        HideFrame();
}

void TDocumentBuilderView::FillChildren(TDocumentBuilderCustomRow* row, QStandardItem* parent)
{
    TDocumentBuilderRows& rows = m_model->GetRows();
    QStyle* style = QApplication::style();
    for (int i = 0; i < row->GetChildCount(); ++i) {
        TDocumentBuilderCustomRow* child = row->GetChildRow(i);
        // A skipped row takes its whole subtree with it, since the recursion below is not reached.
        // In template mode rows that are not included still appear, so they can be edited.
        if ((!m_showAll->isChecked() && !child->VisibleForEditing) || (!m_templateMode && !rows.IsIncluded(child)) ||
            !m_options->FilterRow(child))
            continue;
        auto* item = new QStandardItem(child->Caption);
        item->setData(QVariant::fromValue(static_cast<void*>(child)), TDocumentBuilderTreeModel::RowRole);
        const bool header = child->Kind == TDocumentBuilderCustomRow::rkHeader;
        item->setData(header ? 0 : 1, TDocumentBuilderTreeModel::ImageRole);
        item->setIcon(style->standardIcon(header ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
        item->setEditable(false);
        (parent ? parent : m_treeModel->invisibleRootItem())->appendRow(item);
        // The item must already be in the model: UpdateStateIcon finds the row through the item's
        // index, which is invalid before it is appended.
        UpdateStateIcon(item);
        FillChildren(child, item);
        m_treeView->setExpanded(item->index(), child->Expanded);
    }
}

// Sets the mark that shows whether a row is selected; template mode has no marks. The smAlways
// mode is tested first, so such a row gets state 6 and a partial check even if IsSelected would
// answer true. Other rows get 3 when selected and 2 when not.
void TDocumentBuilderView::UpdateStateIcon(QStandardItem* item)
{
    TDocumentBuilderCustomRow* row = TDocumentBuilderTreeModel::RowOf(item->index());
    if (m_templateMode || !row)
        return;
    int state = 2;
    Qt::CheckState check = Qt::Unchecked;
    if (row->SelectMode == TDocumentBuilderCustomRow::smAlways) {
        state = 6;
        check = Qt::PartiallyChecked;
    } else if (row->IsSelected()) {
        state = 3;
        check = Qt::Checked;
    }
    item->setCheckable(true);
    item->QStandardItem::setData(state, TDocumentBuilderTreeModel::StateImageRole);
    item->QStandardItem::setData(check, Qt::CheckStateRole);
}

void TDocumentBuilderView::ToggleState(TDocumentBuilderCustomRow* row)
{
    row->ToggleSelected();
    row->SetModifiedFlag(true);
    m_model->GetRows().NotifyChanged();
    // Only this item is redrawn, so the selection and the open frame are left alone. A row that
    // has no item in the tree is skipped.
    if (QStandardItem* item = m_treeModel->itemFromIndex(FindTreeNode(row)))
        UpdateStateIcon(item);
}

void TDocumentBuilderView::UpdateShowAllCheckBox()
{
    bool someHidden = false;
    if (m_model) {
        TDocumentBuilderCustomRow* root = m_model->GetRows().RootRow();
        // Goes through the rows in GetNext order, starting after the root, and stops at the first
        // one hidden from editing.
        for (TCustomRow* row = root->GetNext(); row && !someHidden; row = row->GetNext())
            someHidden = !static_cast<TDocumentBuilderCustomRow*>(row)->VisibleForEditing;
    }
    m_showAll->setVisible(someHidden);
    // With nothing hidden the box is out of sight but checked, which keeps adding and deleting
    // rows enabled. Otherwise it follows the model's setting.
    m_showAll->setChecked(someHidden ? (m_model && m_model->ShowAllRows) : true);
}

bool TDocumentBuilderView::CanDrop(TDocumentBuilderCustomRow* target, TDocumentBuilderCustomRow* dragged) const
{
    // A row cannot be dropped on itself or on one of its own descendants, which would cut the
    // branch loose from the tree. The null tests come first because the later ones call into both
    // rows.
    return target && dragged && !dragged->IsAncestorOf(target) && target != dragged && target->CanAcceptDrop(dragged);
}

void TDocumentBuilderView::DropRow(TDocumentBuilderCustomRow* target, TDocumentBuilderCustomRow* dragged)
{
    // The call arrives from the event queue after the drag, so the earlier answer may no longer
    // hold.
    if (!CanDrop(target, dragged))
        return;
    target->AcceptDrop(dragged);
    m_model->GetRows().SetModified(true);
    m_model->GetRows().NotifyChanged();
    RefreshTree();
}

void TDocumentBuilderView::CurrentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (m_refreshing || m_reverting)
        return;
    // A question is asked only when the selection leaves the row whose frame is open. After
    // HideFrame m_currentRow is null, and nothing needs saving.
    if (m_currentRow && TDocumentBuilderTreeModel::RowOf(current) != m_currentRow && !SaveRow(true)) {
        // The frame refused to save and the user stays on the row.
        m_reverting = true;
        // Setting the index back calls this method again; m_reverting stops that call from saving
        // and asking a second time.
        m_treeView->setCurrentIndex(previous);
        m_reverting = false;
        return;
    }
    ShowRow();
    UpdateActions();
}

// --- the frame ---

void TDocumentBuilderView::ShowRow()
{
    if (!m_active || m_refreshing)
        return;
    TDocumentBuilderCustomRow* row = SelectedRow();
    if (!row) {
        HideFrame();
        return;
    }
    // Remembered on the model, so a later Activate opens the same row.
    m_model->CurrentRow = row;
    try {
        IDocumentBuilderRowFrame* frame = CreateDocumentBuilderRowFrame(row, m_mainPanel, m_currentFrame, *m_options);
        // The factory may hand back the current frame, already attached to the new row. Only a
        // different control, or none, means the old frame has to go. This comes before
        // m_currentRow is set, because HideFrame clears it.
        if (!frame || !m_currentFrame || frame->GetControl() != m_currentFrame->GetControl())
            HideFrame();
        if (!frame)
            return;
        m_currentRow = row;
        m_helpPanel->setVisible(row->ShowHelp);
        m_helpText->setPlainText(row->HelpText);
        // From here on the modified state means that the user typed in the help text, which is
        // what SaveRow tests.
        m_helpText->document()->setModified(false);
        ShowFrameToolbar(frame);
        m_currentFrame = frame;
        QWidget* control = frame->GetControl();
        m_mainPanel->layout()->addWidget(control);
        control->show();
        m_headerLabel->setText(row->Caption);
    } catch (...) {
        // After a failure the view falls back to showing no row instead of a half-built one, and
        // the error still reaches the caller.
        HideFrame();
        throw;
    }
    UpdateActions();
}

// Removes the frame and its toolbar without saving. Callers that want to keep the edits call
// SaveRow first; DeleteRow leaves that out on a row that is about to go.
void TDocumentBuilderView::HideFrame()
{
    m_headerLabel->clear();
    m_helpPanel->hide();
    // Only direct children are listed, since each deletes its own child widgets; a deeper search
    // would return pointers that are already gone when their turn comes.
    const QList<QWidget*> tools = m_frameToolbarPanel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (auto it = tools.rbegin(); it != tools.rend(); ++it) {
        (*it)->hide();
        delete *it;
    }
    if (m_currentFrame) {
        QWidget* control = m_currentFrame->GetControl();
        // Cleared before the delete, so that code running while the control is destroyed does not
        // find the dying frame here.
        m_currentFrame = nullptr;
        delete control;
        m_currentRow = nullptr;
    }
}

void TDocumentBuilderView::ShowFrameToolbar(IDocumentBuilderRowFrame* frame)
{
    const QList<QWidget*> tools = m_frameToolbarPanel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    qDeleteAll(tools);
    QWidget* toolbar = frame->CreateToolbar(m_frameToolbarPanel);
    if (toolbar) {
        m_frameToolbarPanel->setFixedHeight(toolbar->height());
        m_frameToolbarPanel->layout()->addWidget(toolbar);
    }
    // Frames that keep the default CreateToolbar return none, and the empty strip is then hidden.
    m_frameToolbarPanel->setVisible(toolbar != nullptr);
}

// Answers whether the caller may leave the row, not whether everything was stored. True also
// covers no open frame, a refusal with ask off, and a user who chose to leave without saving.
bool TDocumentBuilderView::SaveRow(bool ask)
{
    if (!m_currentFrame)
        return true;
    // The help text belongs to the row and is stored before the node, so it is kept even when the
    // node editor refuses. Resetting the modified state prevents a second version bump at the next
    // save.
    if (m_helpText->document()->isModified() && m_currentRow) {
        m_currentRow->HelpText = m_helpText->toPlainText();
        m_helpText->document()->setModified(false);
        m_currentRow->BumpVersion(QString());
        m_currentRow->SetModifiedFlag(true);
    }
    try {
        m_currentFrame->Save();
        return true;
    } catch (const EAbortSaveData& error) {
        if (!ask)
            return true;
        const QString text = QStringLiteral("Fel vid lagring av nod. Felmeddelande: \"%1\".\r\n\r\nVill du lämna noden "
                                            "utan att spara?")
                                 .arg(error.Message());
        // Yes means leaving without saving and lets the caller go on. The default is No, so a
        // hasty Enter keeps the user on the unsaved node.
        return AskMsg(1263, text, TZOLQuestionButtons::YesNo, QString(), QString(), TZOLDefaultAnswer::No) ==
               TZOLAnswer::Yes;
    }
}

// --- commands ---

void TDocumentBuilderView::AddRow()
{
    if (!m_model || !m_showAll->isChecked())
        return;
    std::unique_ptr<TDocumentBuilderCustomRow> row = AddRowDialog(m_model->GetRows(), m_model, m_options->HelpTopic);
    if (!row)
        return;
    // Ownership of the new row passes to the rows object. The selected row, which may be null,
    // tells it where to insert.
    m_model->GetRows().InsertRow(SelectedRow(), std::move(row));
    RefreshTree();
}

void TDocumentBuilderView::DeleteRow()
{
    TDocumentBuilderCustomRow* row = SelectedRow();
    if (!row || !m_showAll->isChecked())
        return;
    if (AskMsg(3803, BuilderRemoveQuestion(row->Caption), TZOLQuestionButtons::YesNo) != TZOLAnswer::Yes)
        return;
    // The frame holds a pointer to the row and must be gone before the row is deleted.
    HideFrame();
    row->GetParentRow()->DeleteChild(row->GetIndex());
    // The row no longer exists at this point; its old address is only compared, so that the model
    // does not keep it as the current row.
    if (m_model->CurrentRow == row)
        m_model->CurrentRow = nullptr;
    m_model->GetRows().SetModified(true);
    m_model->GetRows().NotifyChanged();
    RefreshTree();
}

void TDocumentBuilderView::EditRowSettings()
{
    TDocumentBuilderCustomRow* row = SelectedRow();
    if (!row || !RowSettingsDialog(row, m_templateMode, true))
        return;
    // The builder is modified whatever the row's own flag says, so a new caption is saved.
    m_model->GetRows().SetModified(true);
    RefreshTree();
    // RefreshTree keeps the open frame as it is, so the title above it has to be updated
    // separately.
    if (m_currentRow == row)
        m_headerLabel->setText(row->Caption);
}

void TDocumentBuilderView::RestoreFromTemplate()
{
    if (!m_currentFrame || AskMsg(3804, QStringLiteral("Do you want to restore the node from the template?"),
                                  TZOLQuestionButtons::YesNo) != TZOLAnswer::Yes)
        return;
    // Fetched before HideFrame, because only the frame knows which language and alternative are
    // chosen.
    TTreeNodeData* node = m_currentFrame->GetNodeData();
    if (!node)
        return;
    if (!SaveRow(true))
        return;
    // The editor must let go of the node before its content is replaced. ShowRow then builds a new
    // frame, which reads the restored content.
    HideFrame();
    node->RestoreFromTemplate();
    ShowRow();
}

void TDocumentBuilderView::EditXbrl()
{
    TDocumentBuilderCustomRow* row = SelectedRow();
    TDocumentBuilderModelManager* manager = m_model ? m_model->Manager() : nullptr;
    if (!row || !manager || !manager->XbrlTaxonomy)
        return;
    // The dialog works on a clone, so cancelling leaves the row's own values untouched. A row
    // without values starts from null.
    std::unique_ptr<TXbrlValueDefinitionList> values =
        row->XbrlValues() ? row->XbrlValues()->Clone() : nullptr;
    if (!EditXbrlValueDefinitions(*manager->XbrlTaxonomy, values, false, false, this))
        return;
    row->SetXbrlValues(std::move(values));
    row->BumpVersion(QString());
    m_model->GetRows().SetModified(true);
}

void TDocumentBuilderView::ShowPopup(const QPoint& position)
{
    // The menu shares its actions with the toolbar, so their state is brought up to date for the
    // row under the selection first.
    UpdateActions();
    QMenu menu(this);
    menu.addAction(m_addRowAction);
    menu.addAction(m_deleteAction);
    menu.addSeparator();
    menu.addAction(m_editNodeAction);
    menu.addAction(m_insertPagebreakAction);
    menu.addSeparator()->setVisible(m_editXbrlAction->isVisible());
    menu.addAction(m_restoreAction);
    menu.addAction(m_editXbrlAction);
    // The position is relative to the tree's viewport and has to be converted to screen
    // coordinates.
    menu.exec(m_treeView->viewport()->mapToGlobal(position));
}

// --- navigator ---

TDocumentBuilderView::TNavigator::TNavigator(qint32 unitKey, qint32 modelId, const TOptions& options)
    : m_unitKey(unitKey), m_modelId(modelId), m_options(options.Copy())
{
}

// Looks the model up by its keys at each call instead of holding a pointer, so a navigator can
// outlive the model it leads to. Null comes back when the unit, the manager or the model cannot be
// found.
TDocumentBuilderModel* TDocumentBuilderView::TNavigator::FindModel() const
{
    TZOLStorageUnit* unit = GetZOLStorageUnitManager().FindStorageUnit(m_unitKey);
    const auto manager = unit ? unit->FindModelManager<TDocumentBuilderModelManager>() : nullptr;
    return manager ? manager->FindModel(m_modelId) : nullptr;
}

bool TDocumentBuilderView::TNavigator::IsValid()
{
    return FindModel() != nullptr;
}

// Two navigators match when unit and model agree; their options are not compared. Null or a
// navigator of another kind does not match.
bool TDocumentBuilderView::TNavigator::IsSamePlace(TViewNavigator* other)
{
    const auto* same = dynamic_cast<TNavigator*>(other);
    return same && same->m_unitKey == m_unitKey && same->m_modelId == m_modelId;
}

void TDocumentBuilderView::TNavigator::Navigate(TZOLViewManager* viewManager)
{
    TDocumentBuilderModel* model = FindModel();
    if (!model)
        return;
    TDocumentBuilderModelManager* manager = model->Manager();
    for (int i = 0; i < manager->GetModelCount(); ++i) {
        if (manager->GetModel(i) == model) {
            // The view manager gets a temporary copy that lives only for this call, so the
            // navigator keeps its own options for the next time. SetModel makes the view's own
            // copy.
            const std::unique_ptr<TOptions> options = m_options->Copy();
            viewManager->ShowModelView(manager->GetModelIntf(i), options.get());
        }
    }
}

void RegisterDocumentBuilderView()
{
    // An existing builder view is handed back for reuse, and only a null or different view leads
    // to a new one, which is created without a parent.
    SetDocumentBuilderViewFactory([](TDocumentBuilderModelManager&, IZOLView* current) -> IZOLView* {
        if (auto* view = dynamic_cast<TDocumentBuilderView*>(current))
            return view;
        return new TDocumentBuilderView;
    });
}

void UnregisterDocumentBuilderView()
{
    SetDocumentBuilderViewFactory(nullptr);
}

#include "moc_DocumentBuilderView.cpp"
