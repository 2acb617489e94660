/*
 * Edits the section nodes that a document builder row holds for one language, with a tree on the
 * left, the current node's editor frame on the right and language tabs below. Attach supplies the
 * row and must come before the other operations. ShowPage rebuilds the tree for the current tab,
 * and ShowNodeFrame swaps the editor. Changing the selection or the tab first saves the open frame
 * through SaveNodeFrame. Commands that add, delete, rename or move nodes change the data directly
 * and mark the row with BumpRow.
 */
#include "System/Base/ZolMessages.h"
#include "docgen/DocumentBuilderRow.h"
#include "docgen/DocumentBuilderRows.h"
#include "docgen/RichTextSections.h"
#include "docgen/TreeNodeKinds.h"
#include "docgen/ui/DocumentBuilderRowFrames.h"
#include "docgen/ui/DocumentBuilderViewOptions.h"
#include "docgen/ui/IdBaseFrame.h"
#include "docgen/ui/XmlTableFrame.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QSplitter>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A tree that hands drops to its frame instead of moving items itself.
class BuilderPageTree : public QTreeWidget
{
public:
    explicit BuilderPageTree(TNewPageFrame* frame) : QTreeWidget(frame), m_frame(frame) {}

protected:
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        QTreeWidgetItem* target = itemAt(event->position().toPoint());
        // Only drags that began in this tree are considered. Over empty space the target is null,
        // which CanDropOn refuses.
        if (event->source() == this && m_frame->CanDropOn(target, currentItem()))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dropEvent(QDropEvent* event) override
    {
        QTreeWidgetItem* target = itemAt(event->position().toPoint());
        QTreeWidgetItem* dragged = currentItem();
        // After a move action Qt would remove the dragged item from the tree by itself. Reporting
        // IgnoreAction prevents that, since DropOn moves the node and rebuilds the items.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        if (m_frame->CanDropOn(target, dragged))
            m_frame->DropOn(target, dragged);
    }

private:
    TNewPageFrame* m_frame;
};

TTreeNodeData* BuilderPageItemNode(const QTreeWidgetItem* item)
{
    // The item only refers to the node and does not own it. The pointer is stored as void*, so it
    // must be cast back to exactly the type it was stored from.
    return item ? static_cast<TTreeNodeData*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

QTreeWidgetItem* BuilderPageItem(QTreeWidgetItem* parent, QTreeWidget* tree, TTreeNodeData* node)
{
    // With a parent the tree argument is not used, which is why BuilderPageDescendants passes null
    // for it.
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, node->GetName());
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(node)));
    return item;
}

void BuilderPageDescendants(QTreeWidgetItem* parent, TTreeNodeData* node)
{
    for (int i = 0; i < node->Count(); ++i)
        BuilderPageDescendants(BuilderPageItem(parent, nullptr, node->Child(i)), node->Child(i));
}

// Recognises the header and footer groups, which CanDropOn does not let the user drag.
bool BuilderPageIsFixedGroup(const TTreeNodeData* node)
{
    return dynamic_cast<const TTreeNodeHeadFootGroupData*>(node) ||
           dynamic_cast<const TTreeNodeHeaderGroupData*>(node) || dynamic_cast<const TTreeNodeFooterGroupData*>(node);
}

} // namespace

TNewPageFrame::TNewPageFrame(QWidget* owner)
    : QWidget(owner), m_treeView(new BuilderPageTree(this)), m_mainPanel(new QWidget(this)),
      m_languageTabSet(new QTabBar(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_treeView);
    splitter->addWidget(m_mainPanel);
    splitter->setSizes({161, 400});
    // Only the editor panel stretches, so extra width goes to it and not to the tree.
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_languageTabSet);
    m_languageTabSet->setShape(QTabBar::RoundedSouth);
    m_languageTabSet->setFixedHeight(21);
    m_languageTabSet->setDrawBase(false);
    m_languageTabSet->setExpanding(false);
    // ShowNodeFrame adds its frames through this panel's layout, so the layout has to exist before
    // the first page is shown.
    auto* panelLayout = new QVBoxLayout(m_mainPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    m_treeView->setHeaderHidden(true);
    m_treeView->setIndentation(19);
    m_treeView->setDragEnabled(true);
    m_treeView->setAcceptDrops(true);
    m_treeView->setDragDropMode(QAbstractItemView::InternalMove);
    m_treeView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_treeView, &QTreeWidget::currentItemChanged, this, &TNewPageFrame::SelectionChanging);
    connect(m_treeView, &QWidget::customContextMenuRequested, this, &TNewPageFrame::ShowPopup);
    // The tab has already changed when this runs, but the save goes through the open frame, not
    // through the current tab, so edits still reach the node they were made on.
    connect(m_languageTabSet, &QTabBar::currentChanged, this, [this] { ShowPage(true); });
}

void TNewPageFrame::Attach(TDocumentBuilderCustomRow* row, const TDocumentBuilderViewOptions& options)
{
    // Set before the tabs are filled, because adding a first tab can emit currentChanged and so
    // run ShowPage, which needs the row.
    m_row = row;
    FillDocumentBuilderLanguageTabs(m_languageTabSet, *row->Rows(), options);
    ShowPage(false);
}

TTreeNodeData* TNewPageFrame::SectionGroup() const
{
    if (!m_row || m_languageTabSet->count() == 0)
        return nullptr;
    // The language number comes from the tab's data, not its position, so the tabs need not cover
    // all languages or follow their numbering.
    const int language = m_languageTabSet->tabData(m_languageTabSet->currentIndex()).toInt();
    return m_row->Rows()->FindNode(m_row->GetNodeId(language));
}

TTreeNodeData* TNewPageFrame::GetNodeData()
{
    return SectionGroup();
}

namespace {

// The command is guarded by its Can operation; any other frame is a caller's error.
TXMLTableFrame& BuilderPageTableFrame(TIdBaseFrame* frame)
{
    auto* table = dynamic_cast<TXMLTableFrame*>(frame);
    if (!table)
        RaiseInvalidCast();
    return *table;
}

} // namespace

void TNewPageFrame::InsertSumField(bool total)
{
    BuilderPageTableFrame(m_nodeFrame).InsertSumField(total);
}

bool TNewPageFrame::CanInsertSumField()
{
    // The cast gives null both for no frame and for another kind of frame, so the command is then
    // unavailable and InsertSumField is not reached with a wrong one.
    return dynamic_cast<TXMLTableFrame*>(m_nodeFrame) && m_nodeFrame->CanInsertField();
}

void TNewPageFrame::EditColumnSettings()
{
    BuilderPageTableFrame(m_nodeFrame).EditColumnSettings();
}

bool TNewPageFrame::CanEditColumnSettings()
{
    return dynamic_cast<TXMLTableFrame*>(m_nodeFrame) != nullptr;
}

void TNewPageFrame::FocusEditor()
{
    m_treeView->setFocus();
}

void TNewPageFrame::ShowPage(bool saveFirst)
{
    if (saveFirst)
        SaveNodeFrame();
    TTreeNodeData* section = SectionGroup();
    {
        // Clearing and filling the tree would otherwise report selection changes and have
        // SelectionChanging save and swap frames midway.
        const QSignalBlocker blocker(m_treeView);
        m_changingSelection = true;
        m_treeView->clear();
        if (section) {
            BuilderPageItem(nullptr, m_treeView, section);
            // The section and its first two children all become top-level items, side by side. A
            // section with three children therefore shows three top-level entries: itself and
            // children 0 and 1.
            for (int i = 0; i < 2 && i < section->Count(); ++i) {
                QTreeWidgetItem* item = BuilderPageItem(nullptr, m_treeView, section->Child(i));
                BuilderPageDescendants(item, section->Child(i));
                item->setExpanded(true);
            }
        }
        m_changingSelection = false;
    }
    if (QTreeWidgetItem* first = m_treeView->topLevelItem(0)) {
        const QSignalBlocker blocker(m_treeView);
        m_treeView->setCurrentItem(first);
        // Signals are blocked, so the frame for the first item, the section itself, has to be
        // shown by a direct call.
        ShowNodeFrame(first);
    }
    if (m_languageTabSet->count() > 0)
        m_row->Rows()->EditLanguage = m_languageTabSet->tabData(m_languageTabSet->currentIndex()).toInt();
}

void TNewPageFrame::ShowNodeFrame(QTreeWidgetItem* item)
{
    TTreeNodeData* node = BuilderPageItemNode(item);
    if (!node)
        return;
    const TFrameParameters parameters = m_row->Rows()->CreateFrameParameters();
    TIdBaseFrame* frame = node->CreateFrame(m_mainPanel, parameters);
    if (frame) {
        m_mainPanel->layout()->addWidget(frame);
        // Filling the editors may count as a change; resetting the flag means only later edits
        // cause a save.
        frame->SetModified(false);
        frame->show();
    }
    // The old frame goes even when the node has no frame of its own, leaving the panel empty. Its
    // unsaved edits are lost, so callers that want them kept run SaveNodeFrame first.
    delete m_nodeFrame;
    m_nodeFrame = frame;
}

void TNewPageFrame::SaveNodeFrame()
{
    if (!m_nodeFrame || !m_nodeFrame->GetModified())
        return;
    // SaveNode can refuse by throwing EAbortSaveData. The modified flag then stays set and the
    // row's version is not raised.
    m_nodeFrame->SaveNode();
    m_nodeFrame->SetModified(false);
    BumpRow();
}

void TNewPageFrame::BumpRow()
{
    m_row->BumpVersion(QString());
    m_row->SetModifiedFlag(true);
}

void TNewPageFrame::SelectionChanging(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // Ignores changes made while ShowPage rebuilds the tree, and the loss of a current item.
    if (m_changingSelection || !BuilderPageItemNode(current))
        return;
    try {
        SaveNodeFrame();
    } catch (const EAbortSaveData& error) {
        // The selection stays on the node whose frame refused.
        const QSignalBlocker blocker(m_treeView);
        // Signals are blocked here so that moving back does not start another save and show the
        // same error again.
        m_treeView->setCurrentItem(previous);
        ShowMsg(TZOLMessageKind::Error, 0, error.Message());
        return;
    }
    ShowNodeFrame(current);
}

void TNewPageFrame::RenameActiveNode(const std::function<bool(QString&)>& askName)
{
    QTreeWidgetItem* item = m_treeView->currentItem();
    TTreeNodeData* node = BuilderPageItemNode(item);
    if (!node || !node->CanRename())
        return;
    QString name = node->GetName();
    // A cancelled box answers the old name, which is set again; the row's version moves anyway.
    if (!askName(name))
        name = node->GetName();
    node->SetName(name);
    item->setText(0, name);
    BumpRow();
}

void TNewPageFrame::AddRow(bool table)
{
    TTreeNodeData* node = BuilderPageItemNode(m_treeView->currentItem());
    if (!node || !node->CanAddNode())
        return;
    // A header or footer group takes the new row itself; for any other node the row goes into its
    // parent, beside the selected one.
    TTreeNodeData* target = (dynamic_cast<TTreeNodeHeaderGroupData*>(node) ||
                             dynamic_cast<TTreeNodeFooterGroupData*>(node))
                                ? node
                                : node->Parent();
    TDocumentBuilderRows* rows = m_row->Rows();
    // The rows object returns the new node's id, so the node is looked up again to be given its
    // name.
    const QString id = table ? rows->NewTableNode(target) : rows->NewTextNode(target);
    if (TTreeNodeData* added = rows->FindNode(id))
        added->SetName(table ? QStringLiteral("Table row") : QStringLiteral("Text row"));
    BumpRow();
    ShowPage(true);
}

void TNewPageFrame::DeleteRow()
{
    QTreeWidgetItem* item = m_treeView->currentItem();
    TTreeNodeData* node = BuilderPageItemNode(item);
    // The section group is the root of this page and cannot be deleted from it.
    if (!node || !node->CanDelete() || node == SectionGroup())
        return;
    // The frame goes to the first item first, so no frame is left on the deleted node.
    {
        const QSignalBlocker blocker(m_treeView);
        m_treeView->setCurrentItem(m_treeView->topLevelItem(0));
    }
    ShowNodeFrame(m_treeView->topLevelItem(0));
    node->Delete();
    // No save is needed: the frame on the first item was just created and is unmodified.
    ShowPage(false);
    BumpRow();
}

bool TNewPageFrame::CanDropOn(QTreeWidgetItem* target, QTreeWidgetItem* dragged) const
{
    TTreeNodeData* draggedNode = BuilderPageItemNode(dragged);
    TTreeNodeData* targetNode = BuilderPageItemNode(target);
    if (!draggedNode || !targetNode || BuilderPageIsFixedGroup(draggedNode))
        return false;
    // Nothing can be dropped on the section itself; for other targets the node decides.
    return targetNode != SectionGroup() && targetNode->CanAcceptDrop(draggedNode);
}

void TNewPageFrame::DropOn(QTreeWidgetItem* target, QTreeWidgetItem* dragged)
{
    // Both items must already have passed CanDropOn, as their nodes are used unchecked. ShowPage
    // then clears the tree, so neither item pointer is valid afterwards.
    BuilderPageItemNode(target)->DropNode(BuilderPageItemNode(dragged));
    ShowPage(true);
    BumpRow();
}

void TNewPageFrame::ShowPopup(const QPoint& position)
{
    TTreeNodeData* node = BuilderPageItemNode(m_treeView->currentItem());
    QMenu menu(this);
    QAction* rename = menu.addAction(QStringLiteral("Rename active node"));
    QAction* addText = menu.addAction(QStringLiteral("Add textrow"));
    QAction* addTable = menu.addAction(QStringLiteral("Add tablerow"));
    QAction* remove = menu.addAction(QStringLiteral("Delete row"));
    // These conditions mirror the checks inside the commands, so an enabled entry is not silently
    // refused.
    rename->setEnabled(node && node->CanRename());
    addText->setEnabled(node && node->CanAddNode());
    addTable->setEnabled(node && node->CanAddNode());
    remove->setEnabled(node && node->CanDelete() && node != SectionGroup());
    QAction* chosen = menu.exec(m_treeView->viewport()->mapToGlobal(position));
    if (chosen == rename)
        RenameActiveNode([this](QString& name) {
            bool ok = false;
            // On cancel getText returns an empty string, which overwrites name; RenameActiveNode
            // then restores the old name because ok is false.
            name = QInputDialog::getText(this, QStringLiteral("Rename node"), QStringLiteral("Rename node"),
                                         QLineEdit::Normal, name, &ok);
            return ok;
        });
    else if (chosen == addText || chosen == addTable)
        AddRow(chosen == addTable);
    else if (chosen == remove)
        DeleteRow();
}
