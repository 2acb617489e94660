/*
 * Lets the user choose between printing the whole worksheet and printing the group adjustments,
 * and edits a private copy of the print options. The constructor builds the controls, then fills
 * them from the copy. Picking a column group rewrites the copy's Kinds at once and refills the
 * company list from them, while the other choices are read from the controls when OK is pressed.
 * ExecutePrintTableDialog hands the copy back to the caller only after that.
 */
#include "reports/group/PrintTableForm.h"
#include "reports/group/GroupPageTexts.h"

#include "System/Base/FileUtils.h"
#include "group/GroupMessages.h"
#include "tables/GridManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace grouppage;

namespace {

// The text, else the caption, each without blanks and control characters at the ends; else the
// text of an unnamed column.
QString CompanyEntryText(const TVnColumn& column)
{
    // The trimmed text is also what the combo box shows, so control characters at the ends do not
    // reach the list.
    QString text = TrimControls(column.Text());
    if (text.isEmpty())
        text = TrimControls(column.Caption());
    return text.isEmpty() ? GroupMessageText(kMsgUnnamedColumn) : text;
}
} // namespace

TPrintTableForm::TPrintTableForm(const TTablePrintOptions& options, TGridManager& gridManager, QWidget* parent)
    : QDialog(parent), m_options(options), m_gridManager(gridManager)
{
    setWindowTitle(QStringLiteral("Skriv ut tablå"));
    // LoadOptions sets the controls, so they have to exist first.
    BuildLayout();
    LoadOptions();
}

TPrintTableForm::~TPrintTableForm() = default;

void TPrintTableForm::BuildLayout()
{
    m_tableRadio = new QRadioButton(QStringLiteral("Skriv ut hela &tablån"), this);
    m_elimRadio = new QRadioButton(QStringLiteral("Skriv ut &vantroljusteringar"), this);
    m_emptyRowsBox = new QCheckBox(QStringLiteral("Skriv bara ut rader med &saldo"), this);
    m_companyBox = new QCheckBox(QStringLiteral("Skriv ut &företagskolumner"), this);
    m_companySumBox = new QCheckBox(QStringLiteral("Skriv ut tot&alsumma för företagen"), this);
    m_eliminateBox = new QCheckBox(QStringLiteral("Skriv ut &elimineringskolumner"), this);
    m_totSumBox = new QCheckBox(QStringLiteral("Skriv ut totals&ummor"), this);
    m_optWidthBox = new QCheckBox(QStringLiteral("&Optimera kolumnbredd"), this);
    m_fieldNotesBox = new QCheckBox(QStringLiteral("Skriv ut fä&ltanteckningar"), this);
    m_commentsBox = new QCheckBox(QStringLiteral("Skriv &inte ut kolumnkommentar"), this);
    m_columnGroupLabel = new QLabel(QStringLiteral("Skri&v ut kolumngrupp:"), this);
    m_columnGroupCombo = new QComboBox(this);
    // The buddy lets the label's shortcut key move the focus to the combo box.
    m_columnGroupLabel->setBuddy(m_columnGroupCombo);
    m_companyLabel = new QLabel(QStringLiteral("Skriv ut fö&retag:"), this);
    m_companyCombo = new QComboBox(this);
    m_companyLabel->setBuddy(m_companyCombo);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("Avbryt"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tableRadio);
    // m_commentsBox is not among these because it belongs to the adjustments and is placed in
    // their grid below.
    for (QCheckBox* box : {m_emptyRowsBox, m_companyBox, m_companySumBox, m_eliminateBox, m_totSumBox, m_optWidthBox,
                           m_fieldNotesBox}) {
        box->setContentsMargins(20, 0, 0, 0);
        layout->addWidget(box);
    }
    layout->addWidget(m_elimRadio);
    auto* adjustments = new QGridLayout;
    adjustments->setContentsMargins(20, 0, 0, 0);
    adjustments->addWidget(m_columnGroupLabel, 0, 0);
    adjustments->addWidget(m_columnGroupCombo, 0, 1);
    adjustments->addWidget(m_companyLabel, 1, 0);
    adjustments->addWidget(m_companyCombo, 1, 1);
    adjustments->addWidget(m_commentsBox, 2, 0, 1, 2);
    layout->addLayout(adjustments);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);

    // The radio buttons share a parent, so Qt keeps them exclusive and a switch between them
    // toggles this one too; listening to it alone is enough.
    connect(m_tableRadio, &QRadioButton::toggled, this, [this] { PrintTableRadioButtonClick(); });
    // activated is sent only when the user picks an entry. Code that sets the index itself has to
    // call ColumnGroupComboBoxChange as well.
    connect(m_columnGroupCombo, &QComboBox::activated, this, [this] { ColumnGroupComboBoxChange(); });
    connect(m_okButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TPrintTableForm::LoadOptions()
{
    (m_options.ElimColumns ? m_elimRadio : m_tableRadio)->setChecked(true);
    // This box and the comments box say the opposite of their options, so the value is turned
    // around here and turned back in OkButtonClick.
    m_emptyRowsBox->setChecked(!m_options.EmptyRows);
    m_companyBox->setChecked(m_options.CompanyColumns);
    m_companySumBox->setChecked(m_options.CompanySumColumn);
    m_eliminateBox->setChecked(m_options.EliminateColumns);
    m_totSumBox->setChecked(m_options.TotSumColumns);
    m_optWidthBox->setChecked(m_options.OptColWidth);
    m_fieldNotesBox->setChecked(m_options.FieldNotes);
    m_commentsBox->setChecked(!m_options.Comments);
    // Both radio buttons start unchecked, so choosing the adjustments above does not toggle
    // m_tableRadio and no signal comes. The direct call sets the enabled state in that case too.
    PrintTableRadioButtonClick();

    // Each entry carries its kind as item data. The -1 is not looked up, because
    // ColumnGroupComboBoxChange recognises the first entry by its position.
    m_columnGroupCombo->addItem(GroupMessageText(kMsgAllCompanies), -1);
    for (int n = 0; TVnGroupColumn* group = m_gridManager.GetUsedGroupColumn(n); ++n)
        m_columnGroupCombo->addItem(group->Text(), group->Kind());
    m_columnGroupCombo->setCurrentIndex(0);
    // This replaces the Kinds that came with the options by those of all used groups. CompanyId is
    // left alone, so the earlier company can still be looked up in the new list; if it is not
    // there, the first entry, all companies, is chosen.
    ColumnGroupComboBoxChange();
    const int company = int(m_companyIds.indexOf(m_options.CompanyId));
    m_companyCombo->setCurrentIndex(company < 0 ? 0 : company);
}

void TPrintTableForm::PrintTableRadioButtonClick()
{
    // Disabled controls keep their values and OkButtonClick stores them as well, so the settings
    // of the printout that was not chosen are not lost.
    const bool table = m_tableRadio->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{m_emptyRowsBox, m_companyBox, m_companySumBox,
                                                            m_eliminateBox, m_totSumBox, m_optWidthBox,
                                                            m_fieldNotesBox})
        control->setEnabled(table);
    for (QWidget* control : std::initializer_list<QWidget*>{m_columnGroupLabel, m_columnGroupCombo, m_companyLabel,
                                                            m_companyCombo, m_commentsBox})
        control->setEnabled(!table);
}

void TPrintTableForm::ColumnGroupComboBoxChange()
{
    // Kinds is updated here and not at OK because FillCompanyCombo reads it to find the companies.
    m_options.Kinds.clear();
    const int index = m_columnGroupCombo->currentIndex();
    // Index 0 is the entry for all groups and -1 means that nothing is selected; both take every
    // used group. A null from GetUsedGroupColumn ends the walk.
    if (index <= 0) {
        for (int n = 0; TVnGroupColumn* group = m_gridManager.GetUsedGroupColumn(n); ++n)
            m_options.Kinds.push_back(group->Kind());
    } else {
        m_options.Kinds.push_back(m_columnGroupCombo->itemData(index).toInt());
    }
    FillCompanyCombo();
}

void TPrintTableForm::FillCompanyCombo()
{
    // m_companyIds runs parallel to the combo's entries, so both are cleared and extended
    // together. OkButtonClick finds the id by the entry's index.
    m_companyCombo->clear();
    m_companyIds.clear();
    const QString all = GroupMessageText(kMsgAllCompanies);
    m_companyCombo->addItem(all);
    m_companyIds << all;
    for (int kind : m_options.Kinds) {
        const TVnGroupColumn* group = m_gridManager.GetGroupColumn(kind);
        for (int i = 0; group && i < group->ColumnCount(); ++i) {
            const TVnColumn& column = *group->GetColumn(i);
            // A company that occurs in several groups is listed once, under the text of its first
            // column. Groups with the ids A, B and B, C give the entries all, A, B, C.
            if (m_companyIds.contains(column.Id()))
                continue;
            m_companyCombo->addItem(CompanyEntryText(column));
            m_companyIds << column.Id();
        }
    }
    // A change of group therefore also resets the company to all companies.
    m_companyCombo->setCurrentIndex(0);
}

void TPrintTableForm::OkButtonClick()
{
    m_options.ElimColumns = m_elimRadio->isChecked();
    m_options.EmptyRows = !m_emptyRowsBox->isChecked();
    m_options.CompanyColumns = m_companyBox->isChecked();
    m_options.CompanySumColumn = m_companySumBox->isChecked();
    m_options.EliminateColumns = m_eliminateBox->isChecked();
    m_options.TotSumColumns = m_totSumBox->isChecked();
    m_options.OptColWidth = m_optWidthBox->isChecked();
    m_options.FieldNotes = m_fieldNotesBox->isChecked();
    m_options.Comments = !m_commentsBox->isChecked();
    // An index outside the list leaves the company as it was. Kinds needs no line here, since it
    // follows the group combo as the user picks.
    m_options.CompanyId = m_companyIds.value(m_companyCombo->currentIndex(), m_options.CompanyId);
    accept();
}

bool ExecutePrintTableDialog(TTablePrintOptions& options, TGridManager& gridManager)
{
    TPrintTableForm form(options, gridManager);
    // The form has changed only its own copy, so leaving here drops everything, the Kinds
    // included.
    if (form.exec() != QDialog::Accepted)
        return false;
    options = form.Options();
    return true;
}

#include "moc_PrintTableForm.cpp"
