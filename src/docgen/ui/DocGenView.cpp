/*
 * Shows a generator document as a tree of nodes beside an editing frame for the selected node, and
 * carries edits back into the document. Activate builds the tree from the model's stream. From
 * then on, a change of the current row saves the open frame and puts the new node's frame in its
 * place. The tree items hold bare pointers to the document's nodes, so rebuilding goes through
 * BuildTree, which refills the model and reopens a frame. BuildTree drops the open frame without
 * saving it, so edits have to be stored with SaveCurrentNode first. The building and reverting
 * flags keep the tree's own signals from being taken for user actions.
 */
#include "docgen/ui/DocGenView.h"

#include "System/Base/ZolMessages.h"
#include "System/Base/modelview/ZolStorageUnit.h"
#include "System/Base/modelview/ZolEventManager.h"
#include "System/Base/ui/TKABStyleManager.h"
#include "System/Base/ui/ZolViewManager.h"
#include "docgen/DgdStream.h"
#include "docgen/DocGenViewDocuments.h"
#include "docgen/RichTextSections.h"
#include "docgen/StyleModelManager.h"
#include "docgen/TreeNodeKinds.h"
#include "docgen/WpSettings.h"
#include "docgen/ui/IdBaseFrame.h"
#include "docgen/ui/NodeTreeView.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString kDocGenNodeMime = QStringLiteral("application/x-vantrel-generator-node");

// Shared by every structure view: the tree panel's width once a view was deactivated.
int& DocGenSavedTreeWidth()
{
    // Zero means that no width has been saved yet; Activate then leaves the splitter at its
    // initial sizes.
    static int width = 0;
    return width;
}

// The node of that id anywhere in the document; none when it is gone.
TTreeNodeData* DocGenFindNode(TTreeNodeData* root, const QString& id)
{
    return root ? root->FindNodeById(id, root, QString::fromUtf16(TTreeNodeData::kPrunedNodeId)) : nullptr;
}

IDocGenViewDocuments* DocGenDocuments()
{
    return GetDocGenViewDocuments();
}

// These numbers are the keys DocGenImageIcon switches on, and they are also stored in the item's
// ImageRole, so both functions must change together. Text (3) and the default (1) end up with the
// same file icon but stay distinct in the role.
int DocGenNodeImage(const TTreeNodeData* node)
{
    switch (node->NodeType()) {
    case TTreeNodeData::ntDocument: return 5;
    case TTreeNodeData::ntGroup: return 2;
    case TTreeNodeData::ntTOC: return 7;
    case TTreeNodeData::ntTable: return 4;
    case TTreeNodeData::ntText: return 3;
    default: return 1;
    }
}

QIcon DocGenImageIcon(int image)
{
    QStyle* style = QApplication::style();
    switch (image) {
    case 2: return style->standardIcon(QStyle::SP_DirIcon);
    case 5: return style->standardIcon(QStyle::SP_DriveHDIcon);
    case 7: return style->standardIcon(QStyle::SP_FileDialogListView);
    case 4: return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    default: return style->standardIcon(QStyle::SP_FileIcon);
    }
}


// The tree panel's width inside its splitter, the rest going to the frame.
void DocGenSetTreeWidth(QWidget* panel, int width)
{
    // A panel that does not sit directly in a splitter is left alone. With a splitter 800 wide and
    // a width of 207 the sizes become 207 and 593; qMax keeps the second from going negative when
    // the panel asks for more than there is.
    if (auto* splitter = qobject_cast<QSplitter*>(panel->parentWidget()))
        splitter->setSizes({width, qMax(0, splitter->width() - width)});
}

} // namespace

// --- the tree model ---

TDocGenTreeModel::TDocGenTreeModel(TDocGenView* view) : TNodeTreeModel(kDocGenNodeMime, view), m_view(view) {}

// The pointer was stored as void* made from a TTreeNodeData*, so it must be cast back to exactly
// that type. An invalid index, such as the parent of a drop on empty space, gives null.
TTreeNodeData* TDocGenTreeModel::NodeOf(const QModelIndex& index)
{
    return index.isValid() ? static_cast<TTreeNodeData*>(index.data(NodeRole).value<void*>()) : nullptr;
}

// The id travels instead of the pointer, so a node that vanished during the drag is simply not
// found again.
QByteArray TDocGenTreeModel::DragData(const QModelIndex& index) const
{
    const TTreeNodeData* node = NodeOf(index);
    return node ? node->Id().toUtf8() : QByteArray();
}

bool TDocGenTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                                       const QModelIndex& parent) const
{
    // Row and column are ignored: a drop counts as a drop on the parent item, and that node
    // decides whether it accepts. An unknown id gives a null node, which CanDrop refuses.
    const QByteArray carried = DroppedData(data);
    if (carried.isEmpty() || !m_view->Root())
        return false;
    TTreeNodeData* dragged = DocGenFindNode(m_view->Root(), QString::fromUtf8(carried));
    return m_view->CanDrop(NodeOf(parent), dragged);
}

bool TDocGenTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                    const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    TTreeNodeData* target = NodeOf(parent);
    // Only the id is kept for the dragged node, and it is looked up again when the queued call
    // runs. With the view as context object, Qt discards the call if the view is destroyed before
    // then.
    const QString draggedId = QString::fromUtf8(DroppedData(data));
    // The tree is rebuilt once the drag has ended; false keeps Qt from removing the item itself.
    QMetaObject::invokeMethod(
        m_view,
        [view = m_view, target, draggedId] {
            if (TTreeNodeData* dragged = DocGenFindNode(view->Root(), draggedId))
                view->DropNode(target, dragged);
        },
        Qt::QueuedConnection);
    return false;
}

// --- the view ---

TDocGenView::TDocGenView(QWidget* owner)
    : QWidget(owner), m_commands(std::make_unique<TDocGenViewCommands>(this)), m_treePanel(new QWidget(this)),
      m_treeView(new QTreeView(m_treePanel)), m_treeModel(new TDocGenTreeModel(this)),
      m_titleLabel(new QLabel(QStringLiteral("Text"), this)), m_hostPanel(new QWidget(this))
{
    // The actions must exist before the layout, which puts them into the tool bar. Registration
    // with the event manager and the document comes last, when the widgets a notification touches
    // are in place.
    BuildActions();
    BuildLayout();
    GetZOLEventManager().AddListener(ekWordProcessorView, this);
    // The program's look, now and after every change of the desktop's theme.
    GetTKABStyleManager().RegisterFrame(this);
    TTreeNodeData::RegisterDocumentView(this);
}

TDocGenView::~TDocGenView()
{
    // Teardown starts by cutting the links to the outside, so that no listener is told anything
    // and no event arrives while the members go away. The frame is freed before SetModel, so the
    // Deactivate inside it finds no frame to save and just records the panel's width.
    m_listeners.clear();
    TTreeNodeData::UnregisterDocumentView(this);
    GetTKABStyleManager().UnregisterFrame(this);
    GetZOLEventManager().RemoveListenerFromAll(this);
    FreeFrame();
    SetModel(nullptr, nullptr);
}

void TDocGenView::BuildActions()
{
    QStyle* style = QApplication::style();
    m_addNodeAction = new QAction(style->standardIcon(QStyle::SP_FileIcon), QStringLiteral("Add node..."), this);
    m_addNodeAction->setToolTip(QStringLiteral("Add a new node to the document"));
    m_addGroupAction = new QAction(style->standardIcon(QStyle::SP_DirIcon), QStringLiteral("Add group..."), this);
    m_addGroupAction->setToolTip(QStringLiteral("Add a new group to the document"));
    m_deleteAction = new QAction(style->standardIcon(QStyle::SP_TrashIcon), QStringLiteral("Delete active node"), this);
    m_renameAction = new QAction(QStringLiteral("Rename active node..."), this);
    m_copyAction = new QAction(QStringLiteral("Copy active node"), this);
    m_pasteAction = new QAction(QStringLiteral("Paste node"), this);
    m_saveAction = new QAction(style->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Save"), this);
    m_saveAction->setToolTip(QStringLiteral("Save as template"));
    connect(m_addNodeAction, &QAction::triggered, this, [this] { m_commands->AddNode(); });
    connect(m_addGroupAction, &QAction::triggered, this, [this] { m_commands->AddGroup(); });
    connect(m_deleteAction, &QAction::triggered, this, [this] { m_commands->Delete(); });
    connect(m_copyAction, &QAction::triggered, this, [this] { m_commands->Copy(); });
    connect(m_pasteAction, &QAction::triggered, this, [this] { m_commands->Paste(); });
    connect(m_renameAction, &QAction::triggered, this, [this] {
        // The command supplies the current name and gets the answer back. Cancelling returns
        // nullopt, which differs from an accepted empty text: that is passed on as an empty
        // string.
        m_commands->Rename([this](const QString& current) -> std::optional<QString> {
            bool ok = false;
            const QString answer = QInputDialog::getText(this, QApplication::applicationName(),
                                                         QStringLiteral("Change name"), QLineEdit::Normal, current, &ok);
            return ok ? std::optional<QString>(answer) : std::nullopt;
        });
    });
    connect(m_saveAction, &QAction::triggered, this, [this] {
        if (SaveCurrentNode(false) && m_options && m_model && DocGenDocuments())
            DocGenDocuments()->Save(m_model, *m_options);
    });
}

void TDocGenView::BuildLayout()
{
    auto* toolBar = new QToolBar(m_treePanel);
    toolBar->setIconSize(QSize(16, 16));
    toolBar->addAction(m_addGroupAction);
    toolBar->addAction(m_addNodeAction);
    toolBar->addAction(m_deleteAction);
    // The separator is kept as a member because UpdateActions shows and hides it together with the
    // Save action.
    m_saveSeparator = toolBar->addSeparator();
    toolBar->addAction(m_saveAction);
    auto* title = new QLabel(QStringLiteral("Document structure"), m_treePanel);
    title->setFixedHeight(20);
    auto* left = new QVBoxLayout(m_treePanel);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    left->addWidget(title);
    left->addWidget(toolBar);
    left->addWidget(m_treeView, 1);
    SetUpNodeTreeView(m_treeView, m_treeModel, this,
                      {[this](const QModelIndex& current, const QModelIndex& previous) { CurrentChanged(current, previous); },
                       [this](const QPoint& position) { ShowPopup(position); },
                       [this](const QModelIndex& index, bool expanded) {
                           TTreeNodeData* node = TDocGenTreeModel::NodeOf(index);
                           // The expanded state is written to the node only for a user's click.
                           // While building, AddTreeNode sets it from the node itself, and in
                           // template mode the document keeps the state it had.
                           if (node && !m_building && !(DocGenDocuments() && DocGenDocuments()->GetTemplateMode(m_model)))
                               node->SetExpanded(expanded);
                       }});

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    // The title and the host panel were created as children of the view; here they move into the
    // right half, which the splitter then owns.
    m_titleLabel->setParent(right);
    m_titleLabel->setFixedHeight(20);
    rightLayout->addWidget(m_titleLabel);
    m_hostPanel->setParent(right);
    new QVBoxLayout(m_hostPanel);
    m_hostPanel->layout()->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(m_hostPanel, 1);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setHandleWidth(5);
    splitter->addWidget(m_treePanel);
    splitter->addWidget(right);
    // Only the right side has a stretch factor, so the extra space of a resized window goes to the
    // frame and the tree keeps its width.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({207, 600});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

// The enabled states are asked from the commands and not updated by themselves, so this has to run
// after anything that changes the selection or the tree. Save is hidden altogether unless the
// options carry an OnSave handler.
void TDocGenView::UpdateActions()
{
    m_addNodeAction->setEnabled(m_commands->CanAddNode());
    m_addGroupAction->setEnabled(m_commands->CanAddGroup());
    m_deleteAction->setEnabled(m_commands->CanDelete());
    m_renameAction->setEnabled(m_commands->CanRename());
    m_copyAction->setEnabled(m_commands->CanCopy());
    m_pasteAction->setEnabled(m_commands->CanPaste());
    const bool save = m_options && m_options->OnSave;
    m_saveAction->setVisible(save);
    m_saveSeparator->setVisible(save);
}

// Null without a model or without the documents service; BuildTree then shows an empty tree.
TDGDStream* TDocGenView::Stream() const
{
    return m_model && DocGenDocuments() ? DocGenDocuments()->GetDgdStream(m_model) : nullptr;
}

void TDocGenView::MarkModified()
{
    // A model that is null or does not implement IZOLModel is passed over silently.
    if (auto* model = dynamic_cast<IZOLModel*>(m_model))
        model->SetModified(true);
}

// --- IZOLView ---

void TDocGenView::Notify(TObject*, int32_t event, TObject*)
{
    if (event == 2) {
        TTreeNodeData* selected = m_commands->SelectedNode();
        // The selection is remembered by id, because the nodes may be other objects after the
        // change. BuildTree(nullptr) first opens the top row; SelectNode then moves to the
        // remembered node if it still exists, which swaps the frame through CurrentChanged.
        const QString selectedId = selected ? selected->Id() : QString();
        SaveCurrentNode(false);
        BuildTree(nullptr);
        if (m_root && !selectedId.isEmpty())
            SelectNode(DocGenFindNode(m_root, selectedId));
    } else if (event == 3) {
        StoreForCompile();
    }
}

void TDocGenView::Notify(uint8_t kind, TObject* data)
{
    // The hub's events reach every listener of this kind, so IsStoreEvent picks out those that
    // concern this view's own document.
    if (kind == ekWordProcessorView && m_model && DocGenDocuments() && DocGenDocuments()->IsStoreEvent(data, m_model))
        StoreForCompile();
}

void TDocGenView::NodeChanged(TTreeNodeData*)
{
    // Rewrites the name of every item, whichever node was passed, by walking the tree depth first
    // without recursion: down to the first child, else to the next sibling, else up until an
    // ancestor has one. For a root with children A and B the order is root, A, B; climbing from B
    // passes the root, whose parent is invalid, and the loop ends.
    for (QModelIndex index = m_treeModel->index(0, 0); index.isValid();) {
        if (TTreeNodeData* node = TDocGenTreeModel::NodeOf(index))
            m_treeModel->setData(index, node->GetName(), Qt::DisplayRole);
        if (m_treeModel->hasChildren(index)) {
            index = m_treeModel->index(0, 0, index);
            continue;
        }
        while (index.isValid() && !index.sibling(index.row() + 1, 0).isValid())
            index = index.parent();
        if (index.isValid())
            index = index.sibling(index.row() + 1, 0);
    }
    m_treeView->viewport()->update();
}

void TDocGenView::ShowIn(QWidget* parent)
{
    ShowViewControl(this, parent);
}

void TDocGenView::HideView()
{
    HideViewControl(this);
}

void TDocGenView::SetModel(TObject* model, TObject* options)
{
    // The old model has to be left while m_model still points to it, since saving the open frame
    // marks that model as modified. The tree is not rebuilt here: Deactivate clears the active
    // flag, and the next Activate does it.
    if (m_model)
        Deactivate(0);
    SwitchViewModel(this, m_model, model);
    m_model = model;
    if (const auto* given = dynamic_cast<TWordProcessorViewOptions*>(options))
        m_options = given->Clone();
    else
        m_options = model ? std::make_unique<TWordProcessorViewOptions>() : nullptr;
}

void TDocGenView::Activate()
{
    if (!m_active) {
        TDGDStream* stream = Stream();
        TTreeNodeData* start = nullptr;
        if (stream) {
            // The node shown last is opened again. If no id was recorded, the first content node
            // is taken; if the recorded node is gone, start is null and BuildTree falls back to
            // the top row.
            const QString startId = DocGenDocuments()->GetStartNodeId(m_model);
            TTreeNodeDocumentInfoData* root = stream->Root();
            start = startId.isEmpty() ? root->FirstContentNode() : DocGenFindNode(root, startId);
        }
        BuildTree(start);
        // At least 50 pixels are left beside the tree: a saved width of 400 in a view 300 wide
        // becomes 250.
        if (DocGenSavedTreeWidth() != 0)
            DocGenSetTreeWidth(m_treePanel, qMin(DocGenSavedTreeWidth(), width() - 50));
        m_active = true;
    }
    // This part runs on every call, even when the view was already active. The navigator is made
    // only if someone listens, because the view gives up ownership with release(). A document
    // without a storage unit is recorded with the unit key -1.
    if (m_model && m_options && !m_listeners.empty()) {
        TZOLStorageUnit* unit = DocGenDocuments()->GetStorageUnit(m_model);
        auto navigator = std::make_unique<TNavigator>(unit ? unit->Id() : -1,
                                                      DocGenDocuments()->GetDocumentId(m_model), *m_options);
        NotifyEventListeners(m_listeners, 2, navigator.release());
    }
}

void TDocGenView::Deactivate(int32_t)
{
    if (!m_active)
        return;
    // Edits are stored without a question here, so a frame that refuses to save cannot hold the
    // view open. The frame itself stays until the next BuildTree or the destructor.
    if (m_model)
        SaveCurrentNode(false);
    DocGenSavedTreeWidth() = m_treePanel->width();
    m_active = false;
}

void TDocGenView::AddEventListener(IZOLEventListener* listener)
{
    // Listeners are neither owned nor checked for duplicates: one added twice is notified twice,
    // and a single removal drops both entries.
    m_listeners.push_back(listener);
}

void TDocGenView::RemoveEventListener(IZOLEventListener* listener)
{
    std::erase(m_listeners, listener);
}

// --- tree and frame ---

QModelIndex TDocGenView::FindTreeNode(TTreeNodeData* node) const
{
    if (!node)
        return {};
    // The search compares stored void* values, so the node must be wrapped just as AddTreeNode did
    // it. A node that was left out of the tree gives an invalid index.
    const QModelIndexList found =
        m_treeModel->match(m_treeModel->index(0, 0), TDocGenTreeModel::NodeRole, QVariant::fromValue(static_cast<void*>(node)),
                           1, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? QModelIndex() : found.first();
}

void TDocGenView::SelectNode(TTreeNodeData* node)
{
    const QModelIndex index = FindTreeNode(node);
    if (index.isValid())
        m_treeView->setCurrentIndex(index);
}

void TDocGenView::BuildTree(TTreeNodeData* selectNode)
{
    // The frame goes first, because it edits a node of the tree that is about to be replaced.
    // Unsaved input in it is lost, so callers save beforehand.
    FreeFrame();
    // While this is set, CurrentChanged returns at once and expansion is not written back. The
    // frame is therefore opened exactly once, by the explicit ShowFrame below, instead of during
    // the rebuild.
    m_building = true;
    m_treeModel->clear();
    TDGDStream* stream = Stream();
    m_root = stream ? stream->Root() : nullptr;
    if (m_root)
        AddTreeNode(m_root, nullptr);
    const QModelIndex first = m_treeModel->index(0, 0);
    m_treeView->expand(first);
    QModelIndex selected = FindTreeNode(selectNode);
    // Reached for a null node and for one that AddTreeNode skipped. In an empty tree the first
    // index is invalid too; then no frame is shown, but the actions are still updated.
    if (!selected.isValid())
        selected = first;
    m_treeView->setCurrentIndex(selected);
    m_building = false;
    if (TTreeNodeData* node = TDocGenTreeModel::NodeOf(selected))
        ShowFrame(node);
    UpdateActions();
}

void TDocGenView::AddTreeNode(TTreeNodeData* node, QStandardItem* parent)
{
    // A node whose excluded kinds match the stream is skipped along with its whole subtree, since
    // the recursion stops here.
    if (Stream()->HasAnyKind(node->GetExcludedKinds()))
        return;
    auto* item = new QStandardItem(node->GetName());
    item->setData(QVariant::fromValue(static_cast<void*>(node)), TDocGenTreeModel::NodeRole);
    const int image = DocGenNodeImage(node);
    item->setData(image, TDocGenTreeModel::ImageRole);
    item->setIcon(DocGenImageIcon(image));
    // Only table and text nodes get a state image: 1 if they have conditions, 0 if not. For other
    // nodes the role stays unset.
    if (node->NodeType() == TTreeNodeData::ntTable || node->NodeType() == TTreeNodeData::ntText)
        item->setData(node->HasConditions() ? 1 : 0, TDocGenTreeModel::StateImageRole);
    item->setEditable(false);
    (parent ? parent : m_treeModel->invisibleRootItem())->appendRow(item);
    if (!node->ShowsChildren())
        return;
    for (int i = 0; i < node->Count(); ++i)
        AddTreeNode(node->Child(i), item);
    // This must come after appendRow, because an item has no valid index until it belongs to the
    // model.
    m_treeView->setExpanded(item->index(), node->IsExpanded());
}

void TDocGenView::FreeFrame()
{
    delete m_currentFrame;
    m_currentFrame = nullptr;
}

// Needs m_root to be set, as BuildTree does before calling it. The new frame is created and shown
// before the old one is deleted. CreateFrame may return null; the host panel is then left empty,
// but the title and start node still change.
void TDocGenView::ShowFrame(TTreeNodeData* node)
{
    TFrameParameters parameters;
    parameters.DocumentKinds = &m_root->GetDocumentKinds();
    parameters.NodeSettingsOption = m_options ? m_options->NodeSettingsOption : 0;
    parameters.Stream = Stream();
    parameters.FieldFormatManager = m_root->FieldFormatManager();
    TZOLStorageUnit* unit = DocGenDocuments()->GetStorageUnit(m_model);
    parameters.StyleManager = unit ? GetDGDStyleManager(*unit, QString()) : nullptr;
    TIdBaseFrame* frame = node->CreateFrame(m_hostPanel, parameters);
    if (frame) {
        m_hostPanel->layout()->addWidget(frame);
        // Filling the frame must not count as an edit, or merely looking at a node would make
        // SaveCurrentNode store it and mark the document modified.
        frame->SetModified(false);
        frame->SetShowAddFieldButton(m_options && m_options->ShowAddFieldButtons);
        frame->show();
    }
    FreeFrame();
    m_currentFrame = frame;
    m_titleLabel->setText(node->GetName());
    // Recorded so that the next Activate opens the same node.
    DocGenDocuments()->SetStartNodeId(m_model, node->Id());
}

bool TDocGenView::SaveCurrentNode(bool ask)
{
    // No frame, or an unchanged one, counts as success, so callers may call this freely before any
    // step that replaces the frame.
    if (!m_currentFrame || !m_currentFrame->GetModified())
        return true;
    MarkModified();
    try {
        m_currentFrame->SaveNode();
    } catch (const EAbortSaveData& error) {
        // Only EAbortSaveData is handled; other exceptions pass through. When asked, any answer
        // but Yes returns false and leaves the frame modified, so the user can correct the input.
        // With Yes, or when ask is false, the input is given up and the result is true.
        if (ask) {
            const QString text = QStringLiteral("Error on saving node. Error message: \"%1\".\r\n\r\nDo you want to "
                                                "leave the node without saving?")
                                     .arg(error.Message());
            if (AskMsg(1263, text, TZOLQuestionButtons::YesNo, QString(), QString(), TZOLDefaultAnswer::No) !=
                TZOLAnswer::Yes)
                return false;
        }
        // Clearing the flag keeps the abandoned input from being tried, and asked about, again at
        // the next save.
        m_currentFrame->SetModified(false);
    }
    return true;
}

void TDocGenView::StoreForCompile()
{
    // Throwing stops the caller from going on with a document that lacks the edits the user chose
    // to keep working on.
    if (!SaveCurrentNode(true))
        throw Exception(QStringLiteral("Could not save template."));
    if (m_root)
        m_root->StoreFieldFormats();
}

void TDocGenView::CurrentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (m_building || m_reverting)
        return;
    // A change to no current item leaves the open frame as it is.
    TTreeNodeData* node = TDocGenTreeModel::NodeOf(current);
    if (!node)
        return;
    if (!SaveCurrentNode(true)) {
        // Setting the old row back triggers this handler again. Without the flag it would try to
        // save the refused frame and ask the user a second time.
        m_reverting = true;
        m_treeView->setCurrentIndex(previous);
        m_reverting = false;
        return;
    }
    ShowFrame(node);
    UpdateActions();
}

bool TDocGenView::CanDrop(TTreeNodeData* target, TTreeNodeData* dragged) const
{
    return target && dragged && target->CanAcceptDrop(dragged);
}

void TDocGenView::DropNode(TTreeNodeData* target, TTreeNodeData* dragged)
{
    // The check is repeated because the drop arrives through a queued call, and the tree may have
    // changed since the mouse was released.
    if (!CanDrop(target, dragged))
        return;
    // A move is a change of the document like any command, and is saved with it.
    SaveCurrentNode(false);
    target->DropNode(dragged);
    MarkModified();
    // The rebuild shows the new structure and selects the moved node in its new place.
    BuildTree(dragged);
}

void TDocGenView::ShowPopup(const QPoint& position)
{
    // The enabled states may date from the last selection change, so they are refreshed just
    // before the menu opens.
    UpdateActions();
    QMenu menu(this);
    menu.addAction(m_addGroupAction);
    menu.addAction(m_addNodeAction);
    menu.addAction(m_deleteAction);
    menu.addSeparator();
    menu.addAction(m_copyAction);
    menu.addAction(m_pasteAction);
    menu.addSeparator();
    menu.addAction(m_renameAction);
    menu.exec(m_treeView->viewport()->mapToGlobal(position));
}

// --- navigator ---

TDocGenView::TNavigator::TNavigator(int unitKey, int documentId, const TWordProcessorViewOptions& options)
    : m_unitKey(unitKey), m_documentId(documentId), m_options(options.Clone())
{
}

bool TDocGenView::TNavigator::IsValid()
{
    // The navigator holds keys and not the model, so it can outlive the document; it is valid as
    // long as those keys still find one.
    return DocGenDocuments() && DocGenDocuments()->FindDocument(m_unitKey, m_documentId);
}

bool TDocGenView::TNavigator::IsSamePlace(TViewNavigator* other)
{
    // Options are not compared: the same document shown with other options is still the same
    // place.
    const auto* same = dynamic_cast<TNavigator*>(other);
    return same && same->m_unitKey == m_unitKey && same->m_documentId == m_documentId;
}

void TDocGenView::TNavigator::Navigate(TZOLViewManager* viewManager)
{
    const auto model = DocGenDocuments() ? DocGenDocuments()->FindDocument(m_unitKey, m_documentId) : nullptr;
    if (!model)
        return;
    // A fresh copy is handed over and destroyed on return, so the navigator's own options stay
    // unchanged for a later visit. SetModel clones what it receives for the same reason.
    const std::unique_ptr<TWordProcessorViewOptions> options = m_options->Clone();
    viewManager->ShowModelView(model, options.get());
}

IZOLView* CreateDocGenView()
{
    // The view is created without a parent widget, so nothing deletes it until it is given one.
    return new TDocGenView;
}

#include "moc_DocGenView.cpp"
