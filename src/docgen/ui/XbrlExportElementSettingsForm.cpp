/*
 * Lets the user pick a concept from the tree of a taxonomy's export settings. SelectExportElement
 * fills the tree through ShowSettings, runs the dialog, and reads the selected node's setting once
 * TrySelect has accepted it. The tree nodes point at the settings without owning them, so the
 * settings must outlive the dialog. Expansion state and the last selection are written to those
 * settings, which lets the next dialog open in the same state.
 */
#include "docgen/ui/XbrlExportElementSettingsForm.h"

#include "docgen/xbrl/XbrlExportSettings.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The state image of a top-level node, by kind: item, tuple, item with dimensions, heading.
QIcon XbrlKindIcon(std::uint8_t kind)
{
    static const QStyle::StandardPixmap kPixmaps[] = {QStyle::SP_FileIcon, QStyle::SP_FileDialogDetailedView,
                                                      QStyle::SP_FileDialogListView, QStyle::SP_DirIcon};
    // The kind serves as the index. With four images, a kind of 4 or more gets an empty icon
    // instead of reading past the array.
    return kind < std::size(kPixmaps) ? QApplication::style()->standardIcon(kPixmaps[kind]) : QIcon();
}

// The cast is unchecked and holds because ShowSettings and AddChildren put nothing but TNodeData
// into the tree. A plain QTreeWidgetItem added there would break it.
TXbrlExportElementSettingsFrame::TNodeData* XbrlNodeData(QTreeWidgetItem* item)
{
    return static_cast<TXbrlExportElementSettingsFrame::TNodeData*>(item);
}

} // namespace

TXbrlExportElementSettingsFrame::TXbrlExportElementSettingsFrame(QWidget* parent)
    : QFrame(parent), m_tree(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("XbrlExportElementSettingsFrame"));
    m_tree->setObjectName(QStringLiteral("TreeView"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    // Stored as it happens, so the expansion state survives even when the dialog is cancelled.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem* item) { XbrlNodeData(item)->Setting->Expanded = true; });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* item) { XbrlNodeData(item)->Setting->Expanded = false; });
}

void TXbrlExportElementSettingsFrame::ShowSettings(TXbrlExportSettings& settings)
{
    m_settings = &settings;
    m_tree->clear();
    // Nodes are expanded as their settings say while the tree is built; that must not write back.
    const QSignalBlocker blocker(m_tree);
    for (int i = 0; i < settings.ElementSettings.GetCount(); ++i) {
        TXbrlExportElementSetting* setting = settings.ElementSettings.GetItem(i);
        auto* node = new TNodeData(setting);
        node->setText(0, setting->Caption);
        node->setIcon(0, XbrlKindIcon(setting->Kind));
        // The node joins the tree before its children are built, because Qt ignores setExpanded on
        // an item that belongs to no tree.
        m_tree->addTopLevelItem(node);
        AddChildren(node);
    }
    // Visits nested nodes too, each parent before its children, and stops at the first match.
    // Making the node current also selects it, so SelectedSetting returns it at once. Without a
    // match, the loop selects nothing.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if (XbrlNodeData(*it)->Setting == settings.LastSelected) {
            m_tree->setCurrentItem(*it);
            m_tree->scrollToItem(*it);
            break;
        }
    }
    m_tree->setFocus();
}

// Calls itself for each child, building the whole subtree depth first. A node is expanded after
// its children are in place. Nodes made here get no icon, unlike the top-level ones.
void TXbrlExportElementSettingsFrame::AddChildren(TNodeData* node)
{
    const TXbrlExportElementSettingList& children = node->Setting->Children;
    for (int i = 0; i < children.GetCount(); ++i) {
        auto* child = new TNodeData(children.GetItem(i));
        child->setText(0, child->Setting->Caption);
        // Attached before the recursion, so that the child is already in the tree when its own
        // expansion is set.
        node->addChild(child);
        AddChildren(child);
    }
    if (node->Setting->Expanded)
        node->setExpanded(true);
}

TXbrlExportElementSetting* TXbrlExportElementSettingsFrame::SelectedSetting() const
{
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    return selected.isEmpty() ? nullptr : XbrlNodeData(selected.first())->Setting;
}

TXbrlExportElementSettingsForm::TXbrlExportElementSettingsForm(QWidget* parent)
    : QDialog(parent)
    , m_frame(new TXbrlExportElementSettingsFrame(this))
    , m_okButton(new QPushButton(QStringLiteral("Select"), this))
    , m_cancelButton(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("XbrlExportElementSettingsForm"));
    setWindowTitle(QStringLiteral("Select export element"));
    m_okButton->setObjectName(QStringLiteral("OkButton"));
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    m_okButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_frame);
    layout->addLayout(buttons);
    resize(420, 480);
    // The button goes through TrySelect instead of accept, so that it obeys the same rule as a
    // double click.
    connect(m_okButton, &QPushButton::clicked, this, &TXbrlExportElementSettingsForm::TrySelect);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_frame->Tree(), &QTreeWidget::itemDoubleClicked, this, &TXbrlExportElementSettingsForm::TrySelect);
}

// With a heading or no node selected the dialog simply stays open. Callers can therefore count on
// a setting once the dialog is accepted.
void TXbrlExportElementSettingsForm::TrySelect()
{
    const TXbrlExportElementSetting* setting = m_frame->SelectedSetting();
    if (setting && setting->Kind != xekHeading)
        accept();
}

TXbrlExportElementSetting* SelectExportElement(TXbrlExportSettings& settings, QWidget* parent)
{
    TXbrlExportElementSettingsForm form(parent);
    form.Frame()->ShowSettings(settings);
    // Cancelling leaves LastSelected as it was.
    if (form.exec() != QDialog::Accepted)
        return nullptr;
    // Read while the form still exists. The pointer stays valid after the tree is gone, since it
    // refers to the setting and not to the node.
    TXbrlExportElementSetting* setting = form.Frame()->SelectedSetting();
    settings.LastSelected = setting;
    return setting;
}

#include "moc_XbrlExportElementSettingsForm.cpp"
