/*
 * Dialogs that let the user connect a note to statement rows, pick the company of a new note, and
 * bring back removed notes. The row and company dialogs change no notes: the caller runs them and
 * then asks Result or Chosen. The restore dialog instead works on the notes directly while it is
 * open. YearbookCompanies builds the company list that callers hand in, and the company dialogs
 * use positions in that list. Entries carry their key in Qt::UserRole, either a row GUID or a sum
 * note pointer, so refilling a list replaces the keys as well.
 */
#include "notes/ui/YearbookNoteDialogs.h"

#include "System/Base/MessageDialogs.h"
#include "framework/TvBasic.h"
#include "group/CompanyList.h"
#include "group/GroupMessages.h"
#include "group/JuridicalPerson.h"
#include "group/RowManager.h"
#include "group/VnRoot.h"
#include "notes/NoteManager.h"
#include "notes/VnNoteManager.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kMsgYearbookAdjustmentEntry = 411, kQuesYearbookRestoreNote = 2101;
const QString kSelectRowsSeparator = QStringLiteral("==============================");
constexpr int kSelectRowsGuidRole = Qt::UserRole;

// An entry of the row list; an empty GUID means an entry without object.
void SelectRowsAddEntry(QListWidget& list, const QString& text, const QString& guid)
{
    auto* item = new QListWidgetItem(text, &list);
    item->setData(kSelectRowsGuidRole, guid);
}

// Adds a row and then its children, depth first. A row type outside the range (1 to 3 in the group
// layout, 100 to 103 elsewhere) drops the row with its whole subtree: a group row of type 4 hides
// its children too, whatever their types. YearbookRowShown in the notes view uses the same ranges,
// so change both together.
void SelectRowsAddRow(QListWidget& list, TRMRow& row, TRowManager& layout, int level)
{
    const bool groupLayout = layout.AsGroupLayout() != nullptr;
    const int type = row.RowType();
    if (groupLayout ? (type < 1 || type > 3) : (type < 100 || type > 103))
        return;
    // A group row that takes no notes is still listed, but with an empty GUID, which ItemClicked
    // and Result treat as not connectible. Rows of other layouts are not tested.
    const bool accepts = !groupLayout || YearbookRowAcceptsNotes(row);
    // Level 2 gives four leading spaces, so code that reads the entry text back as a caption has
    // to trim it.
    const QString indent = groupLayout ? QString(level * 2, u' ') : QString();
    SelectRowsAddEntry(list, indent + row.Caption(), accepts ? row.GUID() : QString());
    for (int i = 0; i < row.ChildCount(); ++i)
        SelectRowsAddRow(list, *row.GetChild(i), layout, level + 1);
}
} // namespace

std::vector<TYearbookCompany> YearbookCompanies(TVnRoot& root)
{
    std::vector<TYearbookCompany> list;
    TCompanyList* companies = root.FindCompanyList();
    if (!companies)
        return list;
    if (TJuridicalPerson* parent = companies->GetParentCompany())
        list.push_back({parent->Name(), parent->CompanyId()});
    for (int i = 0; i < companies->GetChildCount(); ++i) {
        // A null child company is skipped, so a position in the returned list need not equal the
        // child index used here.
        if (TJuridicalPerson* company = companies->GetChildCompany(i))
            list.push_back({company->Name(), company->CompanyId()});
    }
    return list;
}

// ---- TSelectNoteRowsForm ----

TSelectNoteRowsForm::TSelectNoteRowsForm(const std::array<TRowManager*, 3>& layouts, const QStringList& rowGuids,
                                         const QStringList& items, bool multiple, QWidget* parent)
    : QDialog(parent), m_layouts(layouts), m_multiple(multiple), m_guids(rowGuids), m_captions(items)
{
    setWindowTitle(QStringLiteral("Välj rad ur avsnittindelningen"));
    auto* layout = new QVBoxLayout(this);
    m_layout = new QComboBox(this);
    // The position in this chooser is the index into m_layouts, so the order of the texts must
    // match the order of the array.
    m_layout->addItems({QStringLiteral("Balansräkning"), QStringLiteral("Resultaträkning"),
                        QStringLiteral("Kassaflödesanalys")});
    layout->addWidget(m_layout);
    m_list = new QListWidget(this);
    m_list->setSelectionMode(multiple ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    layout->addWidget(m_list, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Avbryt"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_layout, &QComboBox::activated, this, &TSelectNoteRowsForm::Fill);
    connect(m_list, &QListWidget::itemClicked, this, &TSelectNoteRowsForm::ItemClicked);
    resize(480, 520);
    // Makes m_captions[i] belong to m_guids[i]: two GUIDs with one caption get one empty string.
    // ItemClicked removes from both lists at the same position and relies on equal lengths.
    while (m_captions.size() < m_guids.size())
        m_captions << QString();
    // The chooser's activated signal reports user choices only, so the first fill has to be called
    // here.
    Fill();
}

// Rebuilds the entries for the chosen statement and marks those whose GUID is in m_guids. In
// multiple mode the rows picked under another statement thus survive a switch, although their
// entries are gone. Marking from code raises no itemClicked, so m_guids stays as it is.
void TSelectNoteRowsForm::Fill()
{
    m_list->clear();
    SelectRowsAddEntry(*m_list, QStringLiteral("Ej kopplad till någon rad"), {});
    SelectRowsAddEntry(*m_list, kSelectRowsSeparator, {});
    const int choice = std::max(0, m_layout->currentIndex());
    if (TRowManager* layout = m_layouts[size_t(choice)]) {
        for (int i = 0; i < layout->RootChildCount(); ++i)
            SelectRowsAddRow(*m_list, *layout->RootChild(i), *layout, 0);
    }
    // Choice 0 is the balance sheet, the one statement that also offers the special rows.
    if (choice == 0) {
        SelectRowsAddEntry(*m_list, kSelectRowsSeparator, {});
        for (const TYearbookSpecialRow& special : YearbookSpecialRows())
            SelectRowsAddEntry(*m_list, special.Caption, special.Guid);
    }
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        const QString guid = item->data(kSelectRowsGuidRole).toString();
        if (guid.isEmpty() || !m_guids.contains(guid))
            continue;
        if (m_multiple)
            item->setSelected(true);
        else
            m_list->setCurrentItem(item);
    }
}

// Keeps m_guids and m_captions in step with the clicks in multiple mode. The list has already
// toggled the entry when itemClicked arrives, so isSelected tells the new state. Row 0, the entry
// for no connection, is passed over before the check that reports unconnectible rows.
void TSelectNoteRowsForm::ItemClicked(QListWidgetItem* item)
{
    if (!m_multiple || !item || m_list->row(item) == 0)
        return;
    const QString guid = item->data(kSelectRowsGuidRole).toString();
    if (guid.isEmpty()) {
        if (item->isSelected()) {
            if (IMessageDialogs* dialogs = GetMessageDialogs())
                dialogs->ShowPlainMessage(QStringLiteral("kan inte koppla denna rad"));
            item->setSelected(false);
        }
        return;
    }
    // With m_guids {A, B}, deselecting B finds position 1 and removes it from both lists.
    // Selecting a GUID that is already held adds nothing, so no duplicate arises.
    const int at = m_guids.indexOf(guid);
    if (item->isSelected() && at < 0) {
        m_guids << guid;
        m_captions << item->text().trimmed();
    } else if (!item->isSelected() && at >= 0) {
        m_guids.removeAt(at);
        m_captions.removeAt(at);
    }
}

void TSelectNoteRowsForm::Result(QStringList& rowGuids, QStringList& items) const
{
    if (m_multiple) {
        rowGuids = m_guids;
        items = m_captions;
        return;
    }
    // Single mode does not read m_guids, which serves there just to preselect an entry. If the
    // current entry is a separator, the entry for no connection or a row that takes no notes, both
    // lists come back empty.
    rowGuids.clear();
    items.clear();
    QListWidgetItem* item = m_list->currentItem();
    const QString guid = item ? item->data(kSelectRowsGuidRole).toString() : QString();
    if (!guid.isEmpty()) {
        rowGuids << guid;
        items << item->text().trimmed();
    }
}

// ---- TChooseCompanyForm ----

TChooseCompanyForm::TChooseCompanyForm(const std::vector<TYearbookCompany>& companies, QWidget* parent)
    : QDialog(parent), m_companyCount(int(companies.size()))
{
    setWindowTitle(QStringLiteral("Välj företag"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Välj företag för den nya noten.\n"
                                                "Om du väljer Justeringsnot så skapas en ny justeringsnot."),
                                 this));
    m_list = new QListWidget(this);
    for (const TYearbookCompany& company : companies)
        m_list->addItem(company.Name);
    // The adjustment entry comes after the companies, so its row equals m_companyCount and the
    // company rows match the positions in the caller's vector.
    m_list->addItem(TvGetMsgText(kMsgYearbookAdjustmentEntry));
    m_list->setCurrentRow(0);
    layout->addWidget(m_list, 1);
    auto* buttons = new QDialogButtonBox(this);
    m_choose = buttons->addButton(QStringLiteral("&Välj"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);
    m_choose->setEnabled(!companies.empty());
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int TChooseCompanyForm::Chosen() const
{
    const int row = m_list->currentRow();
    // With three companies, rows 0 to 2 are returned as they are; row 3, the adjustment entry,
    // gives -1, and so does having no current row.
    return row >= 0 && row < m_companyCount ? row : -1;
}

// ---- TRecoverNoteForm ----

TRecoverNoteForm::TRecoverNoteForm(const std::vector<TYearbookCompany>& companies, TModelManager& manager,
                                   QWidget* parent)
    : QDialog(parent), m_companyList(companies), m_manager(manager)
{
    setWindowTitle(QStringLiteral("Borttagna noter"));
    auto* layout = new QVBoxLayout(this);
    m_companies = new QComboBox(this);
    for (const TYearbookCompany& company : companies)
        m_companies->addItem(company.Name);
    m_companies->setCurrentIndex(0);
    layout->addWidget(m_companies);
    m_list = new QListWidget(this);
    layout->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    auto* restore = new QPushButton(QStringLiteral("Å&terställ"), this);
    auto* close = new QPushButton(QStringLiteral("&Stäng"), this);
    buttons->addStretch();
    buttons->addWidget(restore);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(m_companies, &QComboBox::activated, this, &TRecoverNoteForm::Fill);
    connect(restore, &QPushButton::clicked, this, &TRecoverNoteForm::RestoreClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    Fill();
}

// Lists the chosen company's removed notes by looking up its member in each sum note. Without
// companies the current index is -1 and the list stays empty.
void TRecoverNoteForm::Fill()
{
    m_list->clear();
    const int company = m_companies->currentIndex();
    if (company < 0 || company >= int(m_companyList.size()))
        return;
    // The cast is unchecked: the model manager handed to this form must have a TNoteManager as its
    // root model.
    auto& notes = *static_cast<TNoteManager*>(m_manager.RootModel());
    for (TSumNote* sumNote : notes.SumNotes()) {
        TNote* member = FindMember(*sumNote, m_companyList[size_t(company)].Id);
        if (!member || !member->Removed())
            continue;
        auto* item = new QListWidgetItem(member->GetNoteName(), m_list);
        // The entry holds the sum note, from which RestoreClick finds the member again by company
        // id. The void pointer was made from a TSumNote pointer and must be cast back to exactly
        // that type.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(sumNote)));
    }
}

void TRecoverNoteForm::RestoreClick()
{
    QListWidgetItem* item = m_list->currentItem();
    const int company = m_companies->currentIndex();
    if (!item || company < 0 || company >= int(m_companyList.size()))
        return;
    if (AskGroupQuestion(kQuesYearbookRestoreNote, item->text()) != kGroupAnswerYes)
        return;
    auto* sumNote = static_cast<TSumNote*>(item->data(Qt::UserRole).value<void*>());
    auto& notes = *static_cast<TNoteManager*>(m_manager.RootModel());
    if (TNote* member = FindMember(*sumNote, m_companyList[size_t(company)].Id))
        notes.RestoreNote(m_manager, sumNote, member);
    // Rebuilding the list leaves just the members that are still marked as removed.
    Fill();
}

#include "moc_YearbookNoteDialogs.cpp"
