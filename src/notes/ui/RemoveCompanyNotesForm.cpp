#include "notes/ui/RemoveCompanyNotesForm.h"

#include "group/CompanyList.h"
#include "group/GroupMessages.h"
#include "group/JuridicalPerson.h"
#include "group/VnRoot.h"
#include "notes/VnNoteManager.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kQuesYearbookRemoveCompanyNotes = 425;
}

TVnRemoveCompanyNotesForm::TVnRemoveCompanyNotesForm(TVnNoteManager& manager, QWidget* parent)
    : QDialog(parent), m_manager(manager)
{
    setWindowTitle(QStringLiteral("Ta bort noter"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Välj företaget som du vill ta bort alla noter för:"), this);
    m_companies = new QComboBox(this);
    label->setBuddy(m_companies);
    layout->addWidget(label);
    layout->addWidget(m_companies);
    if (TCompanyList* companies = manager.Root().FindCompanyList()) {
        std::vector<TJuridicalPerson*> list;
        if (TJuridicalPerson* parentCompany = companies->GetParentCompany())
            list.push_back(parentCompany);
        for (int i = 0; i < companies->GetChildCount(); ++i)
            list.push_back(companies->GetChildCompany(i));
        for (TJuridicalPerson* company : list) {
            if (company) {
                m_companies->addItem(company->Name());
                m_ids << company->CompanyId();
            }
        }
    }
    auto* buttons = new QHBoxLayout;
    m_remove = new QPushButton(QStringLiteral("&Ta bort"), this);
    auto* close = new QPushButton(QStringLiteral("&Stäng"), this);
    buttons->addStretch();
    buttons->addWidget(m_remove);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    m_remove->setEnabled(!m_ids.isEmpty());
    connect(m_remove, &QPushButton::clicked, this, &TVnRemoveCompanyNotesForm::RemoveChosen);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void TVnRemoveCompanyNotesForm::RemoveChosen()
{
    const int index = m_companies->currentIndex();
    if (index < 0 || index >= m_ids.size())
        return;
    if (AskGroupQuestion(kQuesYearbookRemoveCompanyNotes, m_companies->currentText()) == kGroupAnswerYes)
        m_manager.RemoveCompanyNotes(m_ids.at(index));
}
