/*
 * Builds and runs the modal dialogs that add table columns or edit columns, column groups, period
 * columns and comments. The entry functions at the end create a form on the stack, run it and,
 * once it is accepted, fetch the result: Columns() for new columns, Apply() for edits. Until then
 * the input stays in the form's widgets, except for the column id in TEditColumnForm, which
 * changes as soon as a company is picked and is put back by RestoreId on cancel. Forms with
 * required fields keep their OK button disabled until those are filled.
 */
#include "tables/ui/ColumnDialogs.h"

#include "System/Base/FileUtils.h"
#include "System/Base/HelpSystem.h"
#include "group/Broadcast.h"
#include "group/GroupUtils.h"
#include "group/JuridicalPerson.h"
#include "tables/GridManager.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

const char* const kColumnHelpTopic = "justoelimkolumn";

namespace {

constexpr int kCaptionLength = 20;
constexpr int kGroupTextLength = 30;
// A GUID text in braces: the id of the user's own columns.
constexpr int kGuidLength = 38;

// Company data stored on the list items themselves. It travels with an item between the two lists,
// so Columns() can build a column without looking the company up again.
enum CompanyRole { kRoleId = Qt::UserRole, kRoleName, kRoleShortName };

QLineEdit* Edit(const QString& text, int maxLength = 0)
{
    auto* edit = new QLineEdit(text);
    // Zero leaves the limit of QLineEdit in place. The limit is set after the text, so a longer
    // existing text is cut to it as the form opens, and Apply would write back the shortened text.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

// A label whose mnemonic focuses Buddy, in a form row.
void AddRow(QFormLayout* form, const QString& caption, QWidget* buddy)
{
    auto* label = new QLabel(caption);
    label->setBuddy(buddy);
    form->addRow(label, buddy);
}

// The OK and cancel buttons of a dialog; answers the OK button.
QPushButton* AddButtons(QDialog* dialog, QBoxLayout* layout, const QString& okCaption)
{
    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(okCaption, QDialogButtonBox::AcceptRole);
    // Enter in a line edit presses the default button; while that button is disabled, Enter does
    // nothing.
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // The caller keeps this pointer to enable or disable OK as its required fields change. The
    // button box belongs to the dialog through the layout.
    return ok;
}

// Decides whether a required field counts as filled: a text of which TrimControls leaves nothing
// is treated as empty.
bool Filled(const QLineEdit* edit)
{
    return !TrimControls(edit->text()).isEmpty();
}

QString ShortNameOf(const TJuridicalPerson& company)
{
    return company.ShortName().isEmpty() ? company.Name() : company.ShortName();
}

QStringList MemoLines(const QPlainTextEdit* memo)
{
    const QString text = memo->toPlainText();
    // Splitting an empty text would give a list with one empty line, so an empty memo is answered
    // with an empty list. Otherwise blank lines are kept: "a", newline, newline, "b" gives three
    // entries.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

} // namespace

THelpDialog::THelpDialog(QWidget* parent, const QString& helpTopic) : QDialog(parent), m_helpTopic(helpTopic) {}

void THelpDialog::keyPressEvent(QKeyEvent* event)
{
    // F1 without modifiers is consumed here. Other keys go on to QDialog, which needs them for
    // Enter and Escape.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        THelpSystem::ShowTopic(m_helpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------
// New columns

TNewColumnForm::TNewColumnForm(TGridManager& manager, int preselected, QWidget* parent)
    : THelpDialog(parent, QLatin1String(kColumnHelpTopic)), m_manager(manager)
{
    setWindowTitle(QStringLiteral("Lägg till kolumn"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    m_groups = new QComboBox;
    m_groups->setObjectName(QStringLiteral("GroupComboBox"));
    // The last entry is left out, and entries without a group column are skipped, so a position in
    // the box need not equal the entry number. That is why the kind is stored as item data and
    // read back by ChosenKind. The preselected value is checked against the filled box, so it is a
    // position in the box, not a kind.
    for (int entry = 0; entry < TGridManager::kGroupKinds - 1; ++entry) {
        if (const TVnGroupColumn* group = manager.GroupColumnAt(EntryPosition(entry)))
            m_groups->addItem(group->Text(), group->Kind());
    }
    AddRow(top, QStringLiteral("I kol&umngrupp:"), m_groups);
    layout->addLayout(top);

    m_company = new QRadioButton(QStringLiteral("&Företagskolumn"));
    m_company->setChecked(true);
    m_own = new QRadioButton(QStringLiteral("&Egen kolumn "));
    auto* modes = new QButtonGroup(this);
    modes->addButton(m_company);
    modes->addButton(m_own);
    layout->addWidget(m_company);
    layout->addWidget(BuildCompanyPage());
    layout->addWidget(m_own);
    auto* own = new QFormLayout;
    m_caption = Edit(QString(), kCaptionLength);
    m_text = Edit(QString());
    AddRow(own, QStringLiteral("&Kolumnrubrik:"), m_caption);
    AddRow(own, QStringLiteral("&Benämning:"), m_text);
    layout->addLayout(own);
    m_ok = AddButtons(this, layout, QStringLiteral("&Lägg till"));
    // The help button of the form is hidden; F1 still opens the topic.

    m_groups->setCurrentIndex(preselected >= 0 && preselected < m_groups->count() ? preselected : -1);
    // The signals are connected only after this point, so the first filling of the company list
    // has to be called directly.
    GroupChosen();
    connect(m_groups, &QComboBox::currentIndexChanged, this, &TNewColumnForm::GroupChosen);
    connect(m_own, &QRadioButton::toggled, this, &TNewColumnForm::ModeChanged);
    connect(m_caption, &QLineEdit::textChanged, this, &TNewColumnForm::UpdateButtons);
    // Run once by hand to disable the caption and text edits, since the form opens in company mode
    // and no toggle signal has been sent.
    ModeChanged();
}

// Builds the two company lists with the move buttons between them. The lists hold the state of
// company mode: what stands in m_selected when the form is accepted becomes the new columns.
QWidget* TNewColumnForm::BuildCompanyPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    m_available = new QListWidget;
    m_available->setObjectName(QStringLiteral("AvailableList"));
    m_selected = new QListWidget;
    m_selected->setObjectName(QStringLiteral("SelectedList"));
    for (QListWidget* list : {m_available, m_selected})
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* availableLabel = new QLabel(QStringLiteral("&Tillgängliga företag"));
    availableLabel->setBuddy(m_available);
    auto* selectedLabel = new QLabel(QStringLiteral("&Skapa kolumner för följande företag"));
    selectedLabel->setBuddy(m_selected);
    grid->addWidget(availableLabel, 0, 0);
    grid->addWidget(selectedLabel, 0, 2);
    grid->addWidget(m_available, 1, 0);
    grid->addWidget(m_selected, 1, 2);
    auto* buttons = new QVBoxLayout;
    // The inner handler copies from, to and all, because it runs long after this function has
    // returned; capturing them by reference would leave it with dead locals. The buttons are also
    // collected in m_moveButtons so that ModeChanged can switch them together.
    const auto button = [&](const char* caption, QListWidget* from, QListWidget* to, bool all) {
        auto* b = new QPushButton(QString::fromUtf8(caption));
        connect(b, &QPushButton::clicked, this, [this, from, to, all] { Move(from, to, all); });
        buttons->addWidget(b);
        m_moveButtons << b;
    };
    button("Lä&gg till >", m_available, m_selected, false);
    button("< T&a bort", m_selected, m_available, false);
    button("Lägg t&ill alla >", m_available, m_selected, true);
    button("< Ta b&ort alla", m_selected, m_available, true);
    grid->addLayout(buttons, 1, 1);
    // A double click goes through the selection, just as the buttons do, instead of moving the
    // clicked item as such.
    connect(m_available, &QListWidget::itemDoubleClicked, this, [this] { Move(m_available, m_selected, false); });
    connect(m_selected, &QListWidget::itemDoubleClicked, this, [this] { Move(m_selected, m_available, false); });
    return page;
}

int TNewColumnForm::ChosenKind() const
{
    // Without a chosen group the box has no data and toInt would give 0, which could pass for a
    // kind; -1 keeps the two apart.
    return m_groups->currentIndex() < 0 ? -1 : m_groups->currentData().toInt();
}

// Rebuilds the available list for the chosen group while keeping the companies already selected,
// as far as they still fit. A company dropped from the selection because the new group has a
// column for it does not appear as available either, since both loops use the same test. Going
// back to the earlier group lists it as available again, but no longer as selected.
void TNewColumnForm::GroupChosen()
{
    const int kind = ChosenKind();
    m_available->clear();
    // A company already chosen but holding a column in the new group cannot be chosen there.
    for (int i = m_selected->count() - 1; i >= 0; --i) {
        // takeItem hands the item over to the caller, hence the delete. Counting downwards keeps
        // the remaining indexes valid when an item is removed.
        if (m_manager.HasColumnId(m_selected->item(i)->data(kRoleId).toString(), kind))
            delete m_selected->takeItem(i);
    }
    // The ids still selected are gathered so that a company never stands in both lists, which
    // would allow two columns for it.
    QStringList chosen;
    for (int i = 0; i < m_selected->count(); ++i)
        chosen << m_selected->item(i)->data(kRoleId).toString();
    for (const TJuridicalPerson* company : m_manager.GroupCompanies()) {
        const QString id = company->CompanyId();
        if (m_manager.HasColumnId(id, kind) || chosen.contains(id))
            continue;
        auto* item = new QListWidgetItem(company->Name(), m_available);
        item->setData(kRoleId, id);
        item->setData(kRoleName, company->Name());
        item->setData(kRoleShortName, company->ShortName());
    }
    UpdateButtons();
}

// Moves the selected items, or all of them, to the end of the other list. Ownership passes from
// one list to the other, together with the stored company data.
void TNewColumnForm::Move(QListWidget* from, QListWidget* to, bool all)
{
    // The index advances only past items that stay, because taking one shifts the next into its
    // place. With A, B and C, of which A and B are selected, index 0 takes A, then B, and then
    // steps over C.
    for (int i = 0; i < from->count();) {
        if (all || from->item(i)->isSelected())
            to->addItem(from->takeItem(i));
        else
            ++i;
    }
    UpdateButtons();
}

void TNewColumnForm::ModeChanged()
{
    const bool own = m_own->isChecked();
    if (own) {
        // Choosing an own column gives the selected companies back, so a return to company mode
        // starts with an empty selection.
        Move(m_selected, m_available, true);
        if (m_groups->currentIndex() < 0 && m_groups->count() > 0)
            m_groups->setCurrentIndex(0);
    }
    m_available->setEnabled(!own);
    m_selected->setEnabled(!own);
    for (QPushButton* button : m_moveButtons)
        button->setEnabled(!own);
    m_caption->setEnabled(own);
    m_text->setEnabled(own);
    UpdateButtons();
}

void TNewColumnForm::UpdateButtons()
{
    // The OK button is created after the lists and edits; a call made before it is set has nothing
    // to update.
    if (!m_ok)
        return;
    // Without a chosen group the columns would have no group to go into.
    const bool chosen = m_groups->currentIndex() >= 0;
    // An own column needs a caption, while its description may stay empty. In company mode at
    // least one company must be selected.
    m_ok->setEnabled(chosen && (m_own->isChecked() ? Filled(m_caption) : m_selected->count() > 0));
}

// Makes the columns from the current state of the widgets, in the order of the selected list. They
// are handed to the caller and are not added to the manager here. Each one is created for the
// manager's present row count, so the rows should not change between this call and the insertion.
std::vector<std::unique_ptr<TVnColumn>> TNewColumnForm::Columns() const
{
    std::vector<std::unique_ptr<TVnColumn>> columns;
    const int kind = ChosenKind();
    const auto make = [&](const QString& id, const QString& text, const QString& caption) {
        auto column = std::make_unique<TVnColumn>(m_manager.RowCount());
        column->SetId(id);
        column->SetText(text);
        column->SetCaption(caption);
        column->SetKind(kind);
        columns.push_back(std::move(column));
    };
    if (m_own->isChecked()) {
        // An own column has no company id, so it gets a new GUID text as its id. FillCompanies
        // later recognises such ids by their length of 38.
        make(TGridManager::NewGuidString(), m_text->text(), m_caption->text());
        return columns;
    }
    for (int i = 0; i < m_selected->count(); ++i) {
        const QListWidgetItem* item = m_selected->item(i);
        const QString name = item->data(kRoleName).toString();
        const QString shortName = item->data(kRoleShortName).toString();
        // The caption is the short name, or the full name when there is no short name; the text is
        // the full name in both cases.
        make(item->data(kRoleId).toString(), name, shortName.isEmpty() ? name : shortName);
    }
    return columns;
}

// ---------------------------------------------------------------------------------------------
// An inner column

TEditColumnForm::TEditColumnForm(TVnColumn& column, TGridManager& manager, QWidget* parent)
    : THelpDialog(parent, QLatin1String(kColumnHelpTopic))
    , m_column(column)
    , m_manager(manager)
    , m_group(manager.GetGroupColumn(column.Kind()))
    , m_oldId(column.Id())
{
    // The group is looked up by the column's kind and may be missing; the group fields then start
    // empty. The id was saved in m_oldId before the user can pick another company.
    setWindowTitle(QStringLiteral("Ändra kolumn"));
    auto* layout = new QVBoxLayout(this);
    auto* own = new QFormLayout;
    m_caption = Edit(column.Caption(), kCaptionLength);
    m_text = Edit(column.Text());
    AddRow(own, QStringLiteral("&Kolumnrubrik:"), m_caption);
    AddRow(own, QStringLiteral("&Benämning:"), m_text);
    m_companies = new QComboBox;
    m_companies->setObjectName(QStringLiteral("CompanyComboBox"));
    m_companyLabel = new QLabel(QStringLiteral("&Företagskolumn::"));
    m_companyLabel->setBuddy(m_companies);
    own->addRow(m_companyLabel, m_companies);
    layout->addLayout(own);

    auto* groupBox = new QGroupBox(QStringLiteral("Kolumngrupp "));
    auto* groupForm = new QFormLayout(groupBox);
    m_groupText = Edit(m_group ? m_group->Text() : QString());
    m_groupHeader = Edit(m_group ? m_group->GroupHeader() : QString(), kGroupTextLength);
    AddRow(groupForm, QStringLiteral("B&enämning:"), m_groupText);
    AddRow(groupForm, QStringLiteral("&Grupprubrik:"), m_groupHeader);
    layout->addWidget(groupBox);
    auto* commentBox = new QGroupBox(QStringLiteral("Kommentar "));
    auto* commentLayout = new QVBoxLayout(commentBox);
    m_comments = new QPlainTextEdit(m_group ? m_group->Comments().join(QLatin1Char('\n')) : QString());
    commentLayout->addWidget(m_comments);
    layout->addWidget(commentBox);
    m_ok = AddButtons(this, layout, QStringLiteral("Ä&ndra"));

    FillCompanies();
    // The activated signal is sent only for a choice by the user. Selecting the column's own
    // company in FillCompanies therefore does not overwrite a caption the user has changed
    // earlier.
    connect(m_companies, &QComboBox::activated, this, &TEditColumnForm::CompanyChosen);
    const auto update = [this] { m_ok->setEnabled(Filled(m_groupHeader) && Filled(m_caption)); };
    connect(m_caption, &QLineEdit::textChanged, this, update);
    connect(m_groupHeader, &QLineEdit::textChanged, this, update);
    // Sets the state of OK for the texts loaded above, which sent no change signal to this
    // handler.
    update();
}

// Offers the companies that have no column in this group yet, plus the company the column belongs
// to now. That one is added last, so its index is count - 1, and it is shown as the current
// choice. For a column without a company nothing is selected.
void TEditColumnForm::FillCompanies()
{
    const QString id = m_column.Id();
    const TJuridicalPerson* own = nullptr;
    for (const TJuridicalPerson* company : m_manager.GroupCompanies()) {
        // An id of GUID length marks a column of the user's own, and an empty id names no company,
        // so neither is matched.
        if (company->CompanyId() == id && !id.isEmpty() && id.size() != kGuidLength)
            own = company;
        if (!m_manager.HasColumnId(company->CompanyId(), m_column.Kind()))
            m_companies->addItem(company->Name(), company->CompanyId());
    }
    if (own) {
        m_companies->addItem(own->Name(), own->CompanyId());
        m_companies->setCurrentIndex(m_companies->count() - 1);
    } else {
        m_companies->setCurrentIndex(-1);
    }
    // The acquisition module's own columns belong to no company.
    const QStringList special{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")};
    if (m_column.Kind() == 8 && special.contains(id, Qt::CaseInsensitive)) {
        m_companies->hide();
        m_companyLabel->hide();
    }
}

// Fills the caption and text from the picked company and gives the column its id at once, before
// the dialog is confirmed. This is why a cancelled dialog has to call RestoreId. The caption edit
// cuts a long short name: of 25 characters the first 20 remain.
void TEditColumnForm::CompanyChosen(int index)
{
    const QString id = m_companies->itemData(index).toString();
    for (const TJuridicalPerson* company : m_manager.GroupCompanies()) {
        if (company->CompanyId() != id)
            continue;
        m_caption->setText(ShortNameOf(*company));
        m_text->setText(company->Name());
        m_column.SetId(id);
        return;
    }
}

// The id is not written here, since CompanyChosen has already set it. Without a group only the
// column's own texts are stored. The group's texts and comments are shared by the columns of that
// group, so a change made here shows for them too.
void TEditColumnForm::Apply()
{
    m_column.SetCaption(m_caption->text());
    m_column.SetText(m_text->text());
    if (!m_group)
        return;
    m_group->SetComments(MemoLines(m_comments));
    m_group->SetText(m_groupText->text());
    m_group->SetGroupHeader(m_groupHeader->text());
}

// Undoes the id set by CompanyChosen. It belongs to the cancel path only; after Apply it would
// separate the new texts from their company.
void TEditColumnForm::RestoreId()
{
    m_column.SetId(m_oldId);
}

// ---------------------------------------------------------------------------------------------
// A collapsed group, the general columns, the period columns and the comments

TEditSumColumnForm::TEditSumColumnForm(TVnGroupColumn& column, QWidget* parent)
    : THelpDialog(parent, QLatin1String(kColumnHelpTopic)), m_column(column)
{
    setWindowTitle(QStringLiteral("Ändra kolumngrupp"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_caption = Edit(column.Caption(), kGroupTextLength);
    m_text = Edit(column.Text());
    m_groupHeader = Edit(column.GroupHeader(), kGroupTextLength);
    AddRow(form, QStringLiteral("&Kolumnrubrik:"), m_caption);
    AddRow(form, QStringLiteral("&Benämning:"), m_text);
    AddRow(form, QStringLiteral("&Grupprubrik:"), m_groupHeader);
    layout->addLayout(form);
    auto* commentBox = new QGroupBox(QStringLiteral("Kommentar "));
    auto* commentLayout = new QVBoxLayout(commentBox);
    m_comments = new QPlainTextEdit(column.Comments().join(QLatin1Char('\n')));
    commentLayout->addWidget(m_comments);
    layout->addWidget(commentBox);
    m_ok = AddButtons(this, layout, QStringLiteral("Ä&ndra"));
    // Caption and group header are required; the description may be left empty. The direct call
    // below sets the initial state, so a group opened without a header starts with OK disabled.
    const auto update = [this] { m_ok->setEnabled(Filled(m_caption) && Filled(m_groupHeader)); };
    connect(m_caption, &QLineEdit::textChanged, this, update);
    connect(m_groupHeader, &QLineEdit::textChanged, this, update);
    update();
}

// Writes all four values to the group column, including those the user left unchanged.
void TEditSumColumnForm::Apply()
{
    m_column.SetCaption(m_caption->text());
    m_column.SetText(m_text->text());
    m_column.SetGroupHeader(m_groupHeader->text());
    m_column.SetComments(MemoLines(m_comments));
}

TEditGeneralColumnForm::TEditGeneralColumnForm(TVnColumn& column, QWidget* parent)
    : THelpDialog(parent, QLatin1String(kColumnHelpTopic)), m_column(column)
{
    setWindowTitle(QStringLiteral("Ändra kolumn"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("Inställningar "));
    auto* form = new QFormLayout(box);
    m_caption = Edit(column.Caption());
    m_text = Edit(column.Text());
    AddRow(form, QStringLiteral("&Kolumnrubrik:"), m_caption);
    AddRow(form, QStringLiteral("&Benämning:"), m_text);
    layout->addWidget(box);
    // The returned OK button is not kept, because this form has no required fields; empty texts
    // can be confirmed.
    AddButtons(this, layout, QStringLiteral("OK"));
}

void TEditGeneralColumnForm::Apply()
{
    m_column.SetCaption(m_caption->text());
    m_column.SetText(m_text->text());
}

TEditPeriodColumnForm::TEditPeriodColumnForm(TbcEditTableRefPeriod& record, QWidget* parent)
    : THelpDialog(parent, QLatin1String(kColumnHelpTopic)), m_record(record)
{
    setWindowTitle(QStringLiteral("Totalkolumn"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_caption = Edit(record.Header);
    m_text = Edit(record.Text);
    m_period = Edit(record.Period);
    m_period->setObjectName(QStringLiteral("PeriodEdit"));
    AddRow(form, QStringLiteral("&Kolumnrubrik:"), m_caption);
    AddRow(form, QStringLiteral("&Benämning:"), m_text);
    AddRow(form, QStringLiteral("K&olumnen avser perioden:"), m_period);
    layout->addLayout(form);
    // The buttons are built here and not by AddButtons, which connects OK straight to accept().
    // Here OK must go through Confirm, so that a wrong period keeps the dialog open.
    auto* buttons = new QDialogButtonBox;
    m_ok = buttons->addButton(QStringLiteral("Ä&ndra"), QDialogButtonBox::AcceptRole);
    m_ok->setDefault(true);
    buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TEditPeriodColumnForm::Confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // textEdited reports only what the user types. The setText calls in the form do not set the
    // flag, so rewriting the period in LeavePeriod does not count as typing.
    connect(m_period, &QLineEdit::textEdited, this, [this] { m_periodTyped = true; });
    m_period->installEventFilter(this);
}

bool TEditPeriodColumnForm::eventFilter(QObject* object, QEvent* event)
{
    // Each visit to the field starts afresh: passing through it without typing leaves the header
    // alone.
    if (object == m_period && event->type() == QEvent::FocusIn)
        m_periodTyped = false;
    // A period that is wrong keeps the focus, once the focus change under way is over.
    if (object == m_period && event->type() == QEvent::FocusOut && isVisible() && !LeavePeriod())
        QTimer::singleShot(0, m_period, [period = m_period] { period->setFocus(); period->selectAll(); });
    // The event is only observed here; the edit still needs it for its own focus handling.
    return THelpDialog::eventFilter(object, event);
}

// Checks the period as the field is left and answers whether it may be left. An empty period is
// allowed and changes nothing. The header is built from two parts of the text: characters 0 to 7
// and characters 9 to 16, with the separator at position 8 skipped.
bool TEditPeriodColumnForm::LeavePeriod()
{
    QString period = m_period->text();
    if (period.isEmpty())
        return true;
    if (!ValidatePeriodText(period, true)) {
        m_period->selectAll();
        return false;
    }
    // The text is taken back from the variable that went through the check, so the field shows the
    // period in the form the check left it, and the header is made from that same form.
    m_period->setText(period);
    // The header follows a period the user typed, not one that was only shown.
    if (m_periodTyped)
        m_caption->setText(TGridManager::PeriodColumnCaption(period.left(8), period.mid(9, 8)));
    return true;
}

void TEditPeriodColumnForm::Confirm()
{
    // Confirming from the period field (Enter) checks it as leaving it would.
    if (m_period->hasFocus() && !LeavePeriod())
        return;
    QString period = m_period->text();
    // This check also catches a wrong period when the focus is already on the button, where the
    // first test does not apply. The dialog then stays open with the period selected for retyping.
    if (!period.isEmpty() && !ValidatePeriodText(period, false)) {
        m_period->setFocus();
        m_period->selectAll();
        return;
    }
    accept();
}

// Runs after Confirm has accepted the period, so the record receives either an empty period or one
// that passed the check.
void TEditPeriodColumnForm::Apply()
{
    m_record.Header = m_caption->text();
    m_record.Text = m_text->text();
    m_record.Period = m_period->text();
}

TColumnCommentForm::TColumnCommentForm(TVnColumn& column, QWidget* parent) : QDialog(parent), m_column(column)
{
    setWindowTitle(QStringLiteral("Kolumnkommentar"));
    auto* layout = new QVBoxLayout(this);
    m_memo = new QPlainTextEdit(column.Comments().join(QLatin1Char('\n')));
    auto* label = new QLabel(QStringLiteral("&Kolumngrupp: ") + column.Text());
    label->setBuddy(m_memo);
    layout->addWidget(label);
    layout->addWidget(m_memo);
    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("&Spara"));
    // None of the three buttons is a default or auto-default button, so Enter does not save or
    // discard the comment by accident.
    save->setDefault(false);
    save->setAutoDefault(false);
    auto* clear = new QPushButton(QStringLiteral("&Rensa"));
    clear->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Avbryt"));
    cancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(clear);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &TColumnCommentForm::Save);
    // Clearing only empties the memo. The column keeps its comments until the empty memo is saved,
    // and cancelling still leaves them as they were.
    connect(clear, &QPushButton::clicked, m_memo, &QPlainTextEdit::clear);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Drops blank lines at the end and keeps those in between: "a", "", "b", "", " " becomes "a", "",
// "b". The result goes back into the memo because Apply reads the memo after the dialog has
// closed. A memo of blank lines alone ends up empty and so clears the comments.
void TColumnCommentForm::Save()
{
    QStringList lines = MemoLines(m_memo);
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    m_memo->setPlainText(lines.join(QLatin1Char('\n')));
    accept();
}

void TColumnCommentForm::Apply()
{
    m_column.SetComments(MemoLines(m_memo));
}

// ---------------------------------------------------------------------------------------------
// Entry functions

namespace {
// Shows the form made for Subject modally; confirmed, the form writes its results back.
template <class Form, class Subject>
bool ShowForm(Subject& subject)
{
    // Form must be constructible from the subject alone and have an Apply method. It holds a
    // reference to the subject, which therefore has to outlive this call.
    Form form(subject);
    if (form.exec() != QDialog::Accepted)
        return false;
    form.Apply();
    return true;
}
} // namespace

// On cancel the caller's vector is left untouched; on confirmation its former contents are
// replaced, not added to.
bool NewColumnDialog(TGridManager& manager, std::vector<std::unique_ptr<TVnColumn>>& columns, int preselected)
{
    TNewColumnForm form(manager, preselected);
    if (form.exec() != QDialog::Accepted)
        return false;
    columns = form.Columns();
    return true;
}

// Does not use ShowForm, because this form also needs the manager and because cancelling must put
// the column's id back.
bool EditColumnDialog(TVnColumn& column, TGridManager& manager)
{
    TEditColumnForm form(column, manager);
    if (form.exec() != QDialog::Accepted) {
        form.RestoreId();
        return false;
    }
    form.Apply();
    return true;
}

bool EditGroupColumnDialog(IGroupRoot*, TVnGroupColumn& column)
{
    return ShowForm<TEditSumColumnForm>(column);
}

bool EditGeneralColumnDialog(TVnColumn& column)
{
    return ShowForm<TEditGeneralColumnForm>(column);
}

bool EditTotalColumn(TbcEditTableRefPeriod& record)
{
    return ShowForm<TEditPeriodColumnForm>(record);
}

bool EditColumnCommentDialog(TVnColumn& column)
{
    return ShowForm<TColumnCommentForm>(column);
}

#include "moc_ColumnDialogs.cpp"
