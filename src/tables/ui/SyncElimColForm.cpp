/*
 * Lets the user link income-statement columns to balance-sheet columns, two at a time, by giving
 * both the same new id. Connect moves a pair out of the two lists of unpaired columns, first
 * asking for a common caption through ChooseColumnNames when the captions differ, and RemovePair
 * puts it back. After each change Fill redraws the lists from the vectors and UpdateButtons
 * decides what may be pressed. The forms work directly on the caller's columns, which must outlive
 * them.
 */
#include "tables/ui/SyncElimColForm.h"

#include "tables/GridManager.h"
#include "tables/TableDialogs.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The placeholder is for display only: the column's own caption stays empty, and Connect compares
// the real captions.
QString ListCaption(const TVnColumn* column)
{
    return column->Caption().isEmpty() ? QStringLiteral("Ingen rubrik") : column->Caption();
}

QListWidget* LabelledList(QGridLayout* grid, int column, const QString& caption)
{
    auto* list = new QListWidget;
    auto* label = new QLabel(caption);
    // The buddy link makes the caption's & key move the focus to the list.
    label->setBuddy(list);
    grid->addWidget(label, 0, column);
    grid->addWidget(list, 1, column);
    return list;
}

QLineEdit* ReadOnlyEdit(const QString& text)
{
    auto* edit = new QLineEdit(text);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

// The initialisers copy the group's lists of column pointers. Pairing therefore shortens the
// form's own lists and not the group's, while the columns themselves are shared with the caller.
TSyncElimColForm::TSyncElimColForm(TSyncColumnGroup& group, QWidget* parent)
    : THelpDialog(parent, QStringLiteral("Synk_av_kolumner")), m_income(group.Income), m_balance(group.Balance)
{
    setWindowTitle(QStringLiteral("Synkronisering av elimineringskolumner"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(group.Heading));
    auto* grid = new QGridLayout;
    m_incomeList = LabelledList(grid, 0, QStringLiteral("&Resultaträkning"));
    m_balanceList = LabelledList(grid, 2, QStringLiteral("&Balansräkning"));
    m_connect = new QPushButton(QStringLiteral("&Koppla"));
    grid->addWidget(m_connect, 1, 1, Qt::AlignVCenter);
    layout->addLayout(grid);
    auto* pairs = new QGroupBox(QStringLiteral("Kopplade kolumner "));
    auto* pairLayout = new QHBoxLayout(pairs);
    m_pairList = new QListWidget;
    m_remove = new QPushButton(QStringLiteral("&Ta bort"));
    pairLayout->addWidget(m_pairList, 1);
    pairLayout->addWidget(m_remove, 0, Qt::AlignTop);
    layout->addWidget(pairs);
    auto* buttons = new QDialogButtonBox;
    m_continue = buttons->addButton(QStringLiteral("&Fortsätt"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_connect, &QPushButton::clicked, this, &TSyncElimColForm::Connect);
    connect(m_remove, &QPushButton::clicked, this, &TSyncElimColForm::RemovePair);
    for (QListWidget* list : {m_incomeList, m_balanceList, m_pairList})
        connect(list, &QListWidget::currentRowChanged, this, &TSyncElimColForm::UpdateButtons);
    // Comes last because it ends in UpdateButtons, which uses the lists and buttons made above.
    Fill();
}

// Rebuilds the three lists in vector order, so that row n of a list is element n of its vector.
// Connect and RemovePair rely on this when they use a row as an index, so a change to a vector
// must be followed by a call here.
void TSyncElimColForm::Fill()
{
    const auto fill = [](QListWidget* list, const auto& items, const auto& text) {
        // Clearing and filling can move the current row; with the signals held back, UpdateButtons
        // runs once at the end instead of on half-filled lists.
        const QSignalBlocker block(list);
        list->clear();
        for (const auto& item : items)
            list->addItem(text(item));
        list->setCurrentRow(-1);
    };
    fill(m_incomeList, m_income, ListCaption);
    fill(m_balanceList, m_balance, ListCaption);
    // The income column can supply the caption for both, since the captions agree by the time a
    // pair is stored.
    fill(m_pairList, m_pairs, [](const std::pair<TVnColumn*, TVnColumn*>& pair) {
        return pair.first->Caption() + QStringLiteral(" -> ") + pair.first->Text();
    });
    UpdateButtons();
}

void TSyncElimColForm::UpdateButtons()
{
    m_connect->setEnabled(m_incomeList->currentRow() >= 0 && m_balanceList->currentRow() >= 0);
    m_remove->setEnabled(m_pairList->currentRow() >= 0);
    // Continuing needs every column paired: with two columns on each side, the button opens after
    // the second Connect.
    m_continue->setEnabled(m_income.empty() && m_balance.empty());
}

// Pairs the two selected columns. Nothing is changed before the name question is answered, so
// cancelling it leaves columns and lists as they were.
void TSyncElimColForm::Connect()
{
    const int i = m_incomeList->currentRow();
    const int b = m_balanceList->currentRow();
    if (i < 0 || b < 0 || i >= int(m_income.size()) || b >= int(m_balance.size()))
        return;
    TVnColumn* income = m_income[size_t(i)];
    TVnColumn* balance = m_balance[size_t(b)];
    if (income->Caption() != balance->Caption() && !ChooseColumnNames(*income, *balance))
        return;
    // One fresh id for both columns is what marks them as a pair.
    const QString guid = TGridManager::NewGuidString();
    income->SetId(guid);
    balance->SetId(guid);
    m_pairs.emplace_back(income, balance);
    // The pointers were fetched above because erasing shifts the later elements: with row 0 of two
    // removed, the former row 1 becomes row 0.
    m_income.erase(m_income.begin() + i);
    m_balance.erase(m_balance.begin() + b);
    Fill();
}

// Undoes the link by emptying both ids. The columns return at the end of their lists, so they may
// stand in another place than before.
void TSyncElimColForm::RemovePair()
{
    const int row = m_pairList->currentRow();
    if (row < 0 || row >= int(m_pairs.size()))
        return;
    // The binding holds a copy of the pair, so both pointers stay valid after the erase below.
    auto [income, balance] = m_pairs[size_t(row)];
    income->SetId(QString());
    balance->SetId(QString());
    m_income.push_back(income);
    m_balance.push_back(balance);
    m_pairs.erase(m_pairs.begin() + row);
    Fill();
}

// Shows each column's present caption and text read-only, above the choice between them and a new
// pair of texts. The columns are held by reference and stay untouched until Apply.
TSyncColumnNameForm::TSyncColumnNameForm(TVnColumn& income, TVnColumn& balance, QWidget* parent)
    : QDialog(parent), m_income(income), m_balance(balance)
{
    setWindowTitle(QStringLiteral("Välj rubrik för kolumnerna"));
    auto* layout = new QVBoxLayout(this);
    const auto shown = [&](const QString& title, const TVnColumn& column) {
        auto* box = new QGroupBox(title);
        auto* form = new QFormLayout(box);
        form->addRow(QStringLiteral("Kolumnrubrik:"), ReadOnlyEdit(column.Caption()));
        form->addRow(QStringLiteral("Benämning:"), ReadOnlyEdit(column.Text()));
        layout->addWidget(box);
    };
    shown(QStringLiteral("Resultattablå "), income);
    shown(QStringLiteral("Balanstablå "), balance);
    m_fromIncome = new QRadioButton(QStringLiteral("Använd rubrik från &resultattablån"));
    m_fromBalance = new QRadioButton(QStringLiteral("Använd rubrik från b&alanstablån"));
    m_new = new QRadioButton(QStringLiteral("&Ny rubrik och benämning"));
    m_new->setChecked(true);
    auto* choices = new QButtonGroup(this);
    for (QRadioButton* choice : {m_fromIncome, m_fromBalance, m_new}) {
        choices->addButton(choice);
        layout->addWidget(choice);
    }
    // A column without a caption cannot be chosen as the source, so the shared caption does not
    // come out empty that way.
    m_fromIncome->setEnabled(!income.Caption().isEmpty());
    m_fromBalance->setEnabled(!balance.Caption().isEmpty());
    auto* form = new QFormLayout;
    m_caption = new QLineEdit;
    m_text = new QLineEdit;
    form->addRow(QStringLiteral("&Kolumnrubrik:"), m_caption);
    form->addRow(QStringLiteral("&Benämning:"), m_text);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox;
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (m_ok->isEnabled())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(choices, &QButtonGroup::buttonToggled, this, &TSyncColumnNameForm::UpdateButtons);
    connect(m_caption, &QLineEdit::textChanged, this, &TSyncColumnNameForm::UpdateButtons);
    UpdateButtons();
}

// The edit fields count only for a new caption, which must not be empty; the text may be. Choosing
// an existing column's caption enables OK at once.
void TSyncColumnNameForm::UpdateButtons()
{
    m_caption->setEnabled(m_new->isChecked());
    m_text->setEnabled(m_new->isChecked());
    m_ok->setEnabled(!m_new->isChecked() || !m_caption->text().isEmpty());
}

// Meant to be called after the dialog is accepted, as it writes to both columns at once.
void TSyncColumnNameForm::Apply()
{
    QString caption = m_caption->text();
    QString text = m_text->text();
    if (m_fromIncome->isChecked() || m_fromBalance->isChecked()) {
        const TVnColumn& source = m_fromIncome->isChecked() ? m_income : m_balance;
        // Copied before the loop, because the source is itself one of the two columns written
        // there.
        caption = source.Caption();
        text = source.Text();
    }
    for (TVnColumn* column : {&m_income, &m_balance}) {
        column->SetCaption(caption);
        column->SetText(text);
    }
}

// The result lies in the ids, captions and texts of the columns, not in changed lists in the
// group.
bool SyncColumnsDialog(TSyncColumnGroup& group)
{
    TSyncElimColForm form(group);
    return form.exec() == QDialog::Accepted;
}

bool ChooseColumnNames(TVnColumn& income, TVnColumn& balance)
{
    TSyncColumnNameForm form(income, balance);
    if (form.exec() != QDialog::Accepted)
        return false;
    // The form still exists after exec returns, so its choice and fields can be read here.
    form.Apply();
    return true;
}

#include "moc_SyncElimColForm.cpp"
