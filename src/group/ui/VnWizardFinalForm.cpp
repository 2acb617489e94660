/*
 * Shows the companies gathered in the wizard data as a table, in one of two modes fixed at
 * construction: a check, where companies can be removed and acquisition dates asked for, and a
 * read-only summary with a closing text. Enter fits the widgets to the mode and to the K3 choice,
 * and FillGrid then rebuilds the table from m_data.Children. The button handlers change the shared
 * data directly and refill the table afterwards, so a row number is also an index into Children.
 * The table stays empty until Enter has run.
 */
#include "group/ui/VnWizardFinalForm.h"

#include "System/Base/DateTimeValue.h"
#include "group/CompanyListHooks.h"
#include "group/GroupMessages.h"
#include "group/ui/VnWizardData.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order must match the header labels in the constructor and the texts in FillGrid;
// kFinalColumnCount stays last because it gives the number of columns, here 6.
enum FinalColumn { kFinalName, kFinalYear, kFinalOrgNo, kFinalSource, kDate, kK3, kFinalColumnCount };

// Kinds without a case of their own, such as kWizardYearEnd, take the default text.
QString SourceText(quint8 kind)
{
    switch (kind) {
    case kWizardSubGroup: return QStringLiteral("Vantrol");
    case kWizardSie: return QStringLiteral("SIE");
    case kWizardManual: return QStringLiteral("Manuell");
    default: return QStringLiteral("Harvelin");
    }
}

} // namespace

TVnWizardFinalForm::TVnWizardFinalForm(TVnWizardData& data, bool summary, QWidget* parent)
    : TVnWizardPage(data, parent), m_summary(summary)
{
    auto* layout = new QVBoxLayout(this);
    TitleLabel = new QLabel(QStringLiteral("Slutför"));
    QFont font = TitleLabel->font();
    font.setBold(true);
    TitleLabel->setFont(font);
    layout->addWidget(TitleLabel);
    MotherLabel = new QLabel;
    MotherLabel->setToolTip(QStringLiteral("Moderbolag som kommer att läggas upp i företagslistan"));
    layout->addWidget(MotherLabel);
    layout->addWidget(new QLabel(QStringLiteral("&Vantrolföretag:")));
    CompaniesStringGrid = new QTableWidget(0, kFinalColumnCount);
    CompaniesStringGrid->setObjectName(QStringLiteral("CompaniesStringGrid"));
    CompaniesStringGrid->setToolTip(QStringLiteral("Dotterföretag som kommer att läggas upp i företagslistan"));
    CompaniesStringGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    CompaniesStringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    CompaniesStringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CompaniesStringGrid->verticalHeader()->hide();
    CompaniesStringGrid->setHorizontalHeaderLabels({QStringLiteral("Namn"), QStringLiteral("Räk.år"),
                                                    QStringLiteral("Org.nr"), QStringLiteral("Importeras från"),
                                                    QStringLiteral("Förvärvsdatum"), QStringLiteral("K3")});
    layout->addWidget(CompaniesStringGrid);
    auto* buttons = new QHBoxLayout;
    AcquisitionDateButton = new QPushButton(QStringLiteral("Fö&rvärvsdatum..."));
    RemoveButton = new QPushButton(QStringLiteral("&Ta bort"));
    RemoveButton->setToolTip(QStringLiteral("Ta bort valda dotterföretag som inte ska importeras"));
    buttons->addWidget(AcquisitionDateButton);
    buttons->addWidget(RemoveButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    ClosingLabel = new QLabel(QStringLiteral("Guiden för att lägga upp en ny vantrol är nu klar. När du väljer Slutför "
                                             "importeras nedanstående företag."));
    ClosingLabel->setWordWrap(true);
    layout->addWidget(ClosingLabel);
    connect(AcquisitionDateButton, &QPushButton::clicked, this, &TVnWizardFinalForm::AcquisitionDateButtonClick);
    connect(RemoveButton, &QPushButton::clicked, this, &TVnWizardFinalForm::RemoveButtonClick);
    // A double click reaches the handler even while the date button is hidden, so the handler
    // tests the mode and the K3 choice itself.
    connect(CompaniesStringGrid, &QTableWidget::cellDoubleClicked, this,
            &TVnWizardFinalForm::AcquisitionDateButtonClick);
}

void TVnWizardFinalForm::Enter()
{
    MotherLabel->setText(QStringLiteral("Moderbolag: ") + m_data.MotherName + QStringLiteral("   Räkenskapsår ") +
                         m_data.MotherFinancialYear + QStringLiteral("   Org.nr ") + m_data.MotherOrgNo);
    TitleLabel->setVisible(m_summary);
    ClosingLabel->setVisible(m_summary);
    // Dates matter only in a K3 wizard, so the button and the two K3 columns follow that choice as
    // well as the mode.
    AcquisitionDateButton->setVisible(!m_summary && m_data.K3);
    RemoveButton->setVisible(!m_summary);
    CompaniesStringGrid->setEnabled(!m_summary);
    CompaniesStringGrid->setColumnHidden(kDate, !m_data.K3);
    CompaniesStringGrid->setColumnHidden(kK3, !m_data.K3);
    // Sorts the shared list itself, not just the view, so the import, which walks Children in
    // order, follows the order shown. It has to come before FillGrid.
    if (m_summary && m_data.K3)
        m_data.SortChildrenByAcquisitionDate();
    FillGrid();
    // In the summary the table is disabled and could not take the focus.
    if (!m_summary)
        CompaniesStringGrid->setFocus();
}

// Rebuilds every cell from the data. The table owns its items, and setItem deletes the one it
// replaces, so refilling leaks nothing.
void TVnWizardFinalForm::FillGrid()
{
    CompaniesStringGrid->setRowCount(int(m_data.Children.size()));
    for (int row = 0; row < int(m_data.Children.size()); ++row) {
        const TCompany& child = *m_data.Children[size_t(row)];
        const QStringList texts{child.Name, child.FinancialYear, child.OrgNo, SourceText(child.Kind),
                                child.AcquisitionDate, child.K3 ? QStringLiteral("X") : QString()};
        // The texts need one entry per column, since at() does not accept an index beyond the
        // list.
        for (int column = 0; column < kFinalColumnCount; ++column)
            CompaniesStringGrid->setItem(row, column, new QTableWidgetItem(texts.at(column)));
    }
    // Gives the buttons a row to work on from the start; a row that is already current is left
    // alone.
    if (CompaniesStringGrid->rowCount() > 0 && CompaniesStringGrid->currentRow() < 0)
        CompaniesStringGrid->setCurrentCell(0, 0);
    Changed();
}

// Without K3 the page is valid at once, and a K3 wizard with no group companies passes too, as the
// loop finds nothing to object to. Only emptiness is tested, not the form of the date.
bool TVnWizardFinalForm::IsValid() const
{
    if (!m_data.K3)
        return true;
    for (const auto& child : m_data.Children) {
        if (child->AcquisitionDate.isEmpty())
            return false;
    }
    return true;
}

// Does nothing in the summary, outside K3, without a K3 handler or without a current row. The
// handler's answer replaces the old date as it is, and an empty one makes IsValid false.
void TVnWizardFinalForm::AcquisitionDateButtonClick()
{
    const int row = CompaniesStringGrid->currentRow();
    IGroupK3Handler* handler = GroupK3Handler();
    if (m_summary || !m_data.K3 || !handler || row < 0 || row >= int(m_data.Children.size()))
        return;
    TCompany& child = *m_data.Children[size_t(row)];
    child.AcquisitionDate =
        handler->AskAcquisitionDate(child.Name, TodayIsoDate());
    FillGrid();
}

void TVnWizardFinalForm::RemoveButtonClick()
{
    const int row = CompaniesStringGrid->currentRow();
    if (m_summary || row < 0 || row >= int(m_data.Children.size()))
        return;
    if (AskGroupQuestion(56, m_data.Children[size_t(row)]->Name) != kGroupAnswerYes)
        return;
    // The row serves as index because FillGrid writes Children in order; the refill that follows
    // keeps the two in step for the next click.
    m_data.RemoveChild(row);
    FillGrid();
}

#include "moc_VnWizardFinalForm.cpp"
