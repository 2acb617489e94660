/*
 * Runs the edit commands of the document tree and holds the two dialogs that ask for a new group
 * or node. Adding, deleting and pasting repeat their own Can check, change the node data, report
 * it with Changed, then have the view rebuild its tree and mark the document modified. Adding
 * saves the open frame before its dialog appears, and the dialog's AddTo creates the node.
 * Renaming updates the one tree entry in place instead.
 */
#include "docgen/TreeNodeKinds.h"
#include "docgen/ui/DocGenView.h"
#include "docgen/ui/IdBaseFrame.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The shipped help has no pages for these dialogs yet, so they offer no Help button.
QDialogButtonBox* DocGenDialogButtons(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(dialog);
    // The roles decide the outcome: AcceptRole ends in accept() and RejectRole in reject(), which
    // is what exec() reports to AddGroup and AddNode.
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

// --- commands ---

void TDocGenViewCommands::AddField()
{
    if (TIdBaseFrame* frame = View->CurrentFrame())
        frame->InsertUserField();
}

bool TDocGenViewCommands::CanAddField()
{
    return View->CurrentFrame() && View->CurrentFrame()->CanInsertUserField();
}

// Null when the tree has no current node, so callers test the result. Fetch it anew for each
// command, since rebuilding or deleting can leave an older pointer stale.
TTreeNodeData* TDocGenViewCommands::SelectedNode() const
{
    return TDocGenTreeModel::NodeOf(View->TreeView()->currentIndex());
}

// Without a selection the command is unavailable; otherwise the node itself decides. The Can
// methods below follow the same pattern.
bool TDocGenViewCommands::CanAddGroup() const
{
    return SelectedNode() && SelectedNode()->CanAddGroup();
}

bool TDocGenViewCommands::CanAddNode() const
{
    return SelectedNode() && SelectedNode()->CanAddNode();
}

bool TDocGenViewCommands::CanDelete() const
{
    return SelectedNode() && SelectedNode()->CanDelete();
}

bool TDocGenViewCommands::CanCopy() const
{
    return SelectedNode() && SelectedNode()->CanCopy();
}

bool TDocGenViewCommands::CanPaste() const
{
    return SelectedNode() && SelectedNode()->CanPaste();
}

bool TDocGenViewCommands::CanRename() const
{
    return SelectedNode() && SelectedNode()->CanRename();
}

void TDocGenViewCommands::AddGroup()
{
    TTreeNodeData* node = SelectedNode();
    // CanAddGroup also rules out a null node. If SaveCurrentNode returns false, the command ends
    // before the dialog opens.
    if (!CanAddGroup() || !View->SaveCurrentNode(true))
        return;
    TAddGroupForm form(View);
    if (form.exec() != QDialog::Accepted)
        return;
    // A null result means no group was made, and then neither the tree nor the modified mark is
    // touched.
    if (TTreeNodeData* group = form.AddTo(node)) {
        // Changed goes to the new group's actual parent, which is not assumed to be the selected
        // node.
        if (group->Parent())
            group->Parent()->Changed();
        View->BuildTree(group);
        View->MarkModified();
    }
}

void TDocGenViewCommands::AddNode()
{
    TTreeNodeData* node = SelectedNode();
    if (!CanAddNode() || !View->SaveCurrentNode(true))
        return;
    TAddNodeForm form(node, View);
    if (form.exec() != QDialog::Accepted)
        return;
    if (TTreeNodeData* added = form.AddTo(node)) {
        if (added->Parent())
            added->Parent()->Changed();
        View->BuildTree(added);
        View->MarkModified();
    }
}

void TDocGenViewCommands::Delete()
{
    TTreeNodeData* node = SelectedNode();
    if (!CanDelete())
        return;
    // Read before Delete, because the node must not be used afterwards.
    TTreeNodeData* parent = node->Parent();
    // The frame belongs to the node that goes; its edits go with it.
    View->BuildTree(nullptr);
    node->Delete();
    if (parent)
        parent->Changed();
    // The first rebuild ran while the node was still in the data, so the tree is built again now
    // that it is gone.
    View->BuildTree(nullptr);
    View->MarkModified();
}

void TDocGenViewCommands::Copy()
{
    if (TTreeNodeData* node = SelectedNode())
        node->CopyToClipboard();
}

void TDocGenViewCommands::Paste()
{
    TTreeNodeData* node = SelectedNode();
    if (!CanPaste())
        return;
    node->PasteFromClipboard();
    node->Changed();
    View->BuildTree(nullptr);
    View->MarkModified();
}

void TDocGenViewCommands::Rename(const std::function<std::optional<QString>(const QString& current)>& askName)
{
    TTreeNodeData* node = SelectedNode();
    if (!CanRename())
        return;
    const QModelIndex index = View->TreeView()->currentIndex();
    const QString caption = index.data(Qt::DisplayRole).toString();
    // A cancelled prompt gives nullopt, which becomes the old caption. With the caption "Intro",
    // both nullopt and "Intro" stop at the next test, while "Summary" goes on to rename.
    const QString answer = askName(caption).value_or(caption);
    if (answer == caption)
        return;
    node->SetName(answer);
    View->TreeModel()->setData(index, answer, Qt::DisplayRole);
    View->MarkModified();
}

// --- add group ---

TAddGroupForm::TAddGroupForm(QWidget* parent)
    : QDialog(parent), m_name(new QLineEdit(this)), m_data(new QLineEdit(this)),
      m_normal(new QRadioButton(QStringLiteral("N&ormal"), this)),
      m_external(new QRadioButton(QStringLiteral("E&xternal"), this)),
      m_imported(new QRadioButton(QStringLiteral("&Imported"), this)),
      m_addressLabel(new QLabel(QStringLiteral("&External address:"), this)),
      m_fileLabel(new QLabel(QStringLiteral("&Filename:"), this))
{
    setWindowTitle(QStringLiteral("Add group"));
    auto* form = new QFormLayout;
    auto* nameLabel = new QLabel(QStringLiteral("&Name:"), this);
    nameLabel->setBuddy(m_name);
    form->addRow(nameLabel, m_name);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_normal);
    layout->addWidget(m_external);
    layout->addWidget(m_imported);
    layout->addWidget(m_addressLabel);
    layout->addWidget(m_fileLabel);
    layout->addWidget(m_data);
    layout->addWidget(DocGenDialogButtons(this));
    // Both labels lead to the one edit field; KindClicked shows just one of them at a time.
    m_addressLabel->setBuddy(m_data);
    m_fileLabel->setBuddy(m_data);
    m_normal->setChecked(true);
    for (QRadioButton* button : {m_normal, m_external, m_imported})
        connect(button, &QRadioButton::clicked, this, &TAddGroupForm::KindClicked);
    // setChecked does not emit clicked, so the initial state has to be set by a direct call.
    KindClicked();
}

void TAddGroupForm::KindClicked()
{
    const bool normal = m_normal->isChecked();
    // Normal shows the address label greyed out over a disabled field, External enables both, and
    // Imported puts the file label in its place.
    m_addressLabel->setVisible(!m_imported->isChecked());
    m_addressLabel->setEnabled(m_external->isChecked());
    m_fileLabel->setVisible(m_imported->isChecked());
    m_data->setEnabled(!normal);
    m_data->setBackgroundRole(normal ? QPalette::Button : QPalette::Base);
}

TTreeNodeData* TAddGroupForm::AddTo(TTreeNodeData* node) const
{
    // Text left in m_data from an earlier choice is ignored for a normal group, which takes the
    // name alone.
    if (m_external->isChecked())
        return node->AddExternalGroup(m_name->text(), m_data->text());
    if (m_imported->isChecked())
        return node->AddImportGroup(m_name->text(), m_data->text());
    return node->AddGroup(m_name->text());
}

// --- add node ---

TAddNodeForm::TAddNodeForm(TTreeNodeData* selected, QWidget* parent) : QDialog(parent), m_name(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Add node"));
    m_kinds[0] = new QRadioButton(QStringLiteral("&Text"), this);
    m_kinds[1] = new QRadioButton(QStringLiteral("T&able"), this);
    m_kinds[2] = new QRadioButton(QStringLiteral("Table of &Contents"), this);
    auto* form = new QFormLayout;
    auto* nameLabel = new QLabel(QStringLiteral("&Name:"), this);
    nameLabel->setBuddy(m_name);
    form->addRow(nameLabel, m_name);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    for (QRadioButton* button : m_kinds)
        layout->addWidget(button);
    layout->addWidget(DocGenDialogButtons(this));
    // Picking this kind replaces the typed name with the button's caption minus its shortcut mark,
    // "Table of Contents".
    connect(m_kinds[2], &QRadioButton::clicked, this,
            [this] { m_name->setText(m_kinds[2]->text().remove(QLatin1Char('&'))); });
    // The selected node's kind is proposed; proposing a table of contents names it too.
    m_kinds[0]->setChecked(true);
    if (selected && selected->NodeType() == TTreeNodeData::ntTable)
        m_kinds[1]->setChecked(true);
    if (selected && selected->NodeType() == TTreeNodeData::ntTOC) {
        m_kinds[2]->setChecked(true);
        m_name->setText(m_kinds[2]->text().remove(QLatin1Char('&')));
    }
}

TTreeNodeData* TAddNodeForm::AddTo(TTreeNodeData* node) const
{
    // The number handed to AddNewNode is the button's position in m_kinds, with text (0) as the
    // fallback.
    const int kind = m_kinds[1]->isChecked() ? 1 : (m_kinds[2]->isChecked() ? 2 : 0);
    return node->AddNewNode(kind, m_name->text());
}
