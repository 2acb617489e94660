/*
 * Offers the group's companies in a chooser and, once a question is answered with Yes, has the
 * note manager remove the chosen company's notes, leaving the dialog open for another choice.
 */
#include "notes/ui/RemoveCompanyNotesForm.h"

#include "group/GroupMessages.h"
#include "notes/VnNoteManager.h"
#include "notes/ui/YearbookNoteDialogs.h"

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
    for (const TYearbookCompany& company : YearbookCompanies(manager.Root())) {
        m_companies->addItem(company.Name);
        // Runs parallel to the chooser: entry i has its company id at m_ids[i], so both must be
        // filled together and in the same order. The name alone would not identify a company if
        // two shared one.
        m_ids << company.Id;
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
    // An empty chooser reports -1 as its current index; the test keeps that from reaching
    // m_ids.at, which requires a valid position.
    if (index < 0 || index >= m_ids.size())
        return;
    if (AskGroupQuestion(kQuesYearbookRemoveCompanyNotes, m_companies->currentText()) == kGroupAnswerYes)
        m_manager.RemoveCompanyNotes(m_ids.at(index));
}

#include "moc_RemoveCompanyNotesForm.cpp"
