/*
 * Implements two modal dialogs of the document builder, one that creates a row and one that edits
 * a row's settings. The add dialog lists the row types allowed in the current mode, and MakeRow
 * turns the accepted choice into a new row owned by the caller. The settings dialog copies the
 * row's state into its widgets on construction and writes nothing back until Apply. The type
 * chosen last and the help topic live in function statics, so they outlast a single dialog.
 */
#include "docgen/ui/DocumentBuilderDialogs.h"

#include "System/Base/MessageDialogs.h"
#include "docgen/DocumentBuilderRows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Shared by every add-row dialog of the run.
int& BuilderRememberedRowType()
{
    // This is a position in the filtered combo box, not a creator index, so it can be out of range
    // for a shorter list.
    static int index = 0;
    return index;
}

QString& BuilderAddRowHelpTopic()
{
    static QString topic;
    return topic;
}

// "id=description" pairs of the rule and kind lists; a pair without "=" is its own description.
QString BuilderPairId(const QString& item)
{
    // The first "=" splits the pair: "r1=Has notes" gives the id "r1" and the text "Has notes",
    // and "a=b=c" gives "a" and "b=c".
    const int equals = item.indexOf(u'=');
    return equals < 0 ? item : item.left(equals);
}

QString BuilderPairText(const QString& item)
{
    const int equals = item.indexOf(u'=');
    return equals < 0 ? item : item.mid(equals + 1);
}

// The callback gets the id, not the description, and is used only while the list is being filled.
// The id is stored under UserRole, where Apply reads it back.
QListWidget* BuilderCheckList(const QStringList& pairs, const std::function<bool(const QString&)>& checked)
{
    // Created without a parent; adding it to the panel's layout gives it one.
    auto* list = new QListWidget;
    for (const QString& pair : pairs) {
        auto* item = new QListWidgetItem(BuilderPairText(pair), list);
        item->setData(Qt::UserRole, BuilderPairId(pair));
        // Without ItemIsSelectable an entry can be ticked but not highlighted.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(checked(BuilderPairId(pair)) ? Qt::Checked : Qt::Unchecked);
    }
    return list;
}

bool BuilderItemChecked(const QListWidgetItem* item)
{
    return item->checkState() == Qt::Checked;
}

} // namespace

// --- add row ---

TDocumentBuilderAddRowForm::TDocumentBuilderAddRowForm(TDocumentBuilderRows& rows, const QString& helpTopic,
                                                       QWidget* parent)
    : QDialog(parent), m_rows(rows), m_helpTopic(helpTopic), m_rowType(new QComboBox(this)),
      m_caption(new QLineEdit(QStringLiteral("New row"), this)), m_isHeader(new QCheckBox(QStringLiteral("Is header"), this)),
      m_showHelp(new QCheckBox(QStringLiteral("Show help text"), this))
{
    m_help = new QPushButton(QStringLiteral("Help"), this);
    setWindowTitle(QStringLiteral("Add row"));
    BuilderAddRowHelpTopic() = helpTopic;
    for (int i = 0; i < TDocumentBuilderRowFactory::GetRowCreatorCount(); ++i) {
        const TDocumentBuilderRowFactory::TRowCreator* creator = TDocumentBuilderRowFactory::GetRowCreator(i);
        // A type must be listed at all, and outside template mode it must also be allowed there.
        if (creator->Listed && (creator->ListedOutsideTemplateMode || rows.TemplateMode)) {
            m_rowType->addItem(creator->Caption);
            // m_creators runs parallel to the combo box. If creators 0, 2 and 3 pass the filter,
            // position 1 maps to creator 2, so both lists must be filled together.
            m_creators << i;
        }
    }
    // A list without template types can be shorter than the one remembered from. With 5 remembered
    // and 4 entries, the combo box keeps its first entry.
    if (BuilderRememberedRowType() < m_rowType->count())
        m_rowType->setCurrentIndex(BuilderRememberedRowType());
    // TypeChanged is not connected yet, so the caption for the preselected type is set here.
    if (m_rowType->currentIndex() >= 0)
        m_caption->setText(m_rowType->currentText());
    // textEdited reports typing but not setText, so the caption follows the type until the user
    // changes it by hand.
    connect(m_caption, &QLineEdit::textEdited, this, [this] { m_captionEdited = true; });
    connect(m_rowType, &QComboBox::currentIndexChanged, this, &TDocumentBuilderAddRowForm::TypeChanged);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Row type:"), m_rowType);
    form->addRow(QStringLiteral("Caption:"), m_caption);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    buttons->addButton(m_help, QDialogButtonBox::HelpRole);
    // With an empty topic the button is hidden, and F1 below does nothing.
    m_help->setVisible(!helpTopic.isEmpty());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_help, &QPushButton::clicked, this, [] { ShowHelpTopic(BuilderAddRowHelpTopic()); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] {
        if (!m_helpTopic.isEmpty())
            ShowHelpTopic(m_helpTopic);
    });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_isHeader);
    layout->addWidget(m_showHelp);
    layout->addWidget(buttons);
}

void TDocumentBuilderAddRowForm::TypeChanged()
{
    if (!m_captionEdited)
        m_caption->setText(m_rowType->currentText());
}

std::unique_ptr<TDocumentBuilderCustomRow> TDocumentBuilderAddRowForm::MakeRow()
{
    const int index = m_rowType->currentIndex();
    // No type passed the filter, so there is nothing to create, and AddRowDialog returns null even
    // though it was accepted.
    if (index < 0)
        return nullptr;
    // Stored here rather than in TypeChanged, so a cancelled dialog leaves the remembered type
    // alone.
    BuilderRememberedRowType() = index;
    const TDocumentBuilderRowFactory::TRowCreator* creator = TDocumentBuilderRowFactory::GetRowCreator(m_creators[index]);
    std::unique_ptr<TDocumentBuilderCustomRow> row = creator->CreateRow(&m_rows);
    row->Kind = m_isHeader->isChecked() ? TDocumentBuilderCustomRow::rkHeader : TDocumentBuilderCustomRow::rkNode;
    row->ShowHelp = m_showHelp->isChecked();
    // Kind and help flag are in place before InitNew runs. The caption follows it, so the user's
    // text wins over anything InitNew sets.
    row->InitNew();
    row->SetCaption(m_caption->text());
    return row;
}

std::unique_ptr<TDocumentBuilderCustomRow> AddRowDialog(TDocumentBuilderRows& rows, TDocumentBuilderModel*,
                                                        const QString& helpTopic)
{
    TDocumentBuilderAddRowForm form(rows, helpTopic);
    if (form.exec() != QDialog::Accepted)
        return nullptr;
    return form.MakeRow();
}

// --- row settings ---

TDocumentBuilderRowSettingsForm::TDocumentBuilderRowSettingsForm(TDocumentBuilderCustomRow* row, bool full,
                                                                 QWidget* parent)
    : QDialog(parent), m_row(row), m_full(full), m_name(new QLineEdit(row->Caption, this)),
      m_systemPanel(new QWidget(this))
{
    setWindowTitle(QStringLiteral("Row settings"));
    TDocumentBuilderRows& rows = *row->Rows();
    // The order matters: a caption's position is the SelectMode value it stands for, so SelectMode
    // 2 checks "Not selected".
    const char* modeCaptions[] = {"Use rules", "Selected", "Not selected", "Always selected"};
    auto* system = new QVBoxLayout(m_systemPanel);
    system->setContentsMargins(0, 0, 0, 0);
    auto* modes = new QHBoxLayout;
    for (int mode = 0; mode < 4; ++mode) {
        m_modes[mode] = new QRadioButton(QString::fromLatin1(modeCaptions[mode]), m_systemPanel);
        m_modes[mode]->setChecked(row->SelectMode == mode);
        // Connected after setChecked on purpose. UpdateEnabling uses m_included and the rule
        // lists, which do not exist yet at this point.
        connect(m_modes[mode], &QRadioButton::toggled, this, &TDocumentBuilderRowSettingsForm::UpdateEnabling);
        modes->addWidget(m_modes[mode]);
    }
    system->addLayout(modes);
    m_visible = new QCheckBox(QStringLiteral("Row is always visible for editing"), m_systemPanel);
    m_visible->setToolTip(
        QStringLiteral("If this is not checked, the row is not visible unless the user selects to show all rows."));
    m_visible->setChecked(row->VisibleForEditing);
    m_included = new QCheckBox(QStringLiteral("Row is always included"), m_systemPanel);
    m_included->setChecked(row->AlwaysIncluded);
    // Connected after the initial state is set for the same reason: m_rules and m_includedRules
    // are built below.
    connect(m_included, &QCheckBox::toggled, this, &TDocumentBuilderRowSettingsForm::UpdateEnabling);
    system->addWidget(m_visible);
    system->addWidget(m_included);
    m_rules = BuilderCheckList(rows.SelectionRules.Items(), [row](const QString& id) { return row->HasSelectionRule(id); });
    m_includedRules =
        BuilderCheckList(rows.InclusionRules, [row](const QString& id) { return row->HasInclusionRule(id); });
    m_kinds = new QListWidget(m_systemPanel);
    FillKinds();
    system->addWidget(new QLabel(QStringLiteral("Rules to decide when the row should be selected:")));
    system->addWidget(m_rules);
    system->addWidget(new QLabel(QStringLiteral("Rules to decide when the row should be included:")));
    system->addWidget(m_includedRules);
    system->addWidget(new QLabel(QStringLiteral("Exclude kinds:")));
    system->addWidget(m_kinds);
    auto* kindButtons = new QHBoxLayout;
    for (const bool check : {true, false}) {
        auto* button = new QPushButton(check ? QStringLiteral("Select all") : QStringLiteral("Unselect all"));
        connect(button, &QPushButton::clicked, this, [this, check] {
            // This reaches disabled entries too, but Apply checks the enabled flag, so ticking an
            // inherited kind here does not make it the row's own.
            for (int i = 0; i < m_kinds->count(); ++i)
                m_kinds->item(i)->setCheckState(check ? Qt::Checked : Qt::Unchecked);
        });
        kindButtons->addWidget(button);
    }
    system->addLayout(kindButtons);
    // The panel is filled even when hidden; m_full keeps Apply from writing its values.
    m_systemPanel->setVisible(full);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name:"), m_name);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_systemPanel);
    layout->addWidget(buttons);
    // The initial states were set before the signals were connected, so the lists are brought in
    // line here, once all widgets exist.
    UpdateEnabling();
}

void TDocumentBuilderRowSettingsForm::FillKinds()
{
    for (const QString& pair : m_row->Rows()->ExclusionKinds) {
        const QString id = BuilderPairId(pair);
        auto* item = new QListWidgetItem(BuilderPairText(pair), m_kinds);
        item->setData(Qt::UserRole, id);
        bool inherited = false;
        // Walks up through the ancestors and stops at the first one that excludes the kind.
        for (TDocumentBuilderCustomRow* up = m_row->GetParentRow(); up && !inherited; up = up->GetParentRow())
            inherited = up->HasExcludedKind(id);
        // A kind an ancestor excludes is excluded here too and cannot be taken back.
        const bool own = m_row->HasExcludedKind(id);
        // If only the parent excludes a kind, it appears ticked and disabled. If the row excludes
        // it as well, it stays enabled so that the row's own entry can be removed.
        item->setFlags(inherited && !own ? Qt::ItemIsUserCheckable : Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(own || inherited ? Qt::Checked : Qt::Unchecked);
    }
}

// Selection rules can be edited only in mode 0, "Use rules", and inclusion rules only while the
// row is not always included. Disabled lists keep their ticks, and Apply still writes them.
void TDocumentBuilderRowSettingsForm::UpdateEnabling()
{
    m_rules->setEnabled(m_modes[0]->isChecked());
    m_includedRules->setEnabled(!m_included->isChecked());
}

void TDocumentBuilderRowSettingsForm::Apply()
{
    // Cleared first so that the test at the end reacts only to a change made during this call;
    // confirming without one does not raise the version.
    m_row->SetModifiedFlag(false);
    m_row->SetCaption(m_name->text());
    if (m_full) {
        for (int mode = 0; mode < 4; ++mode) {
            if (m_modes[mode]->isChecked())
                m_row->SetSelectMode(quint8(mode));
        }
        m_row->SetVisibleForEditing(m_visible->isChecked());
        m_row->SetAlwaysIncluded(m_included->isChecked());
        for (int i = 0; i < m_rules->count(); ++i) {
            const QString id = m_rules->item(i)->data(Qt::UserRole).toString();
            BuilderItemChecked(m_rules->item(i)) ? m_row->AddSelectionRule(id) : m_row->RemoveSelectionRule(id);
        }
        for (int i = 0; i < m_includedRules->count(); ++i) {
            const QString id = m_includedRules->item(i)->data(Qt::UserRole).toString();
            BuilderItemChecked(m_includedRules->item(i)) ? m_row->AddInclusionRule(id) : m_row->RemoveInclusionRule(id);
        }
        for (int i = 0; i < m_kinds->count(); ++i) {
            QListWidgetItem* item = m_kinds->item(i);
            const QString id = item->data(Qt::UserRole).toString();
            // An inherited kind is ticked but disabled. It takes the other branch, so it is not
            // stored as the row's own and keeps depending on the ancestor.
            if (BuilderItemChecked(item) && (item->flags() & Qt::ItemIsEnabled))
                m_row->AddExcludedKind(id);
            else
                m_row->RemoveExcludedKind(id);
        }
    }
    if (m_row->Modified)
        m_row->BumpVersion(QString());
}

bool RowSettingsDialog(TDocumentBuilderCustomRow* row, bool full, bool apply)
{
    TDocumentBuilderRowSettingsForm form(row, full);
    if (form.exec() != QDialog::Accepted)
        return false;
    // Without apply the caller learns only that the user confirmed; the entries are gone when the
    // form is destroyed on return.
    if (apply)
        form.Apply();
    return true;
}

#include "moc_DocumentBuilderDialogs.cpp"
