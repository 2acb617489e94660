/*
 * Lets the user pick a sum note from a list and then has the note manager make the change, either
 * for an existing note or for a company. m_note tells the two uses apart: the connect constructor
 * sets it, the add constructor leaves it null. Each list entry carries its sum note as a pointer,
 * which Selected() reads back for OK. The dialog is accepted only after the call that makes the
 * change.
 */
#include "notes/ui/ChooseSumNotForm.h"

#include "notes/NoteManager.h"
#include "notes/ui/NoteForm.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Keeps pointers to the note and the callbacks, so both must outlive the dialog.
TChooseSumNotForm::TChooseSumNotForm(TModelManager& manager, TNote& note, const TShowCallbacks& callbacks,
                                     QWidget* parent)
    : QDialog(parent), m_manager(manager), m_note(&note), m_callbacks(&callbacks)
{
    BuildForm(false);
    const QString signature = note.Signature();
    for (TSumNote* sumNote : Notes().SumNotes()) {
        // A sum note is offered only when its signature equals the note's, so the list can be
        // empty.
        if (sumNote->Signature() == signature)
            AddEntry(sumNote);
    }
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->data(Qt::UserRole).value<void*>() == note.Parent())
            m_list->setCurrentRow(i);
    }
    // Without this the list would have no current row when the note's parent is not listed, and OK
    // would do nothing.
    if (m_list->currentRow() < 0 && m_list->count() > 0)
        m_list->setCurrentRow(0);
}

TChooseSumNotForm::TChooseSumNotForm(TModelManager& manager, const QString& companyId, bool adjust,
                                     const QString& companyName, QWidget* parent)
    : QDialog(parent), m_manager(manager), m_companyId(companyId), m_companyName(companyName), m_adjust(adjust)
{
    BuildForm(true);
    for (TSumNote* sumNote : Notes().SumNotes()) {
        TNote* member = FindMember(*sumNote, companyId);
        // With sum notes A (company's note present), B (its note removed) and C (no note of it), a
        // company note can go to B or C, while an adjustment note can go to all three.
        if (adjust || !member || member->Removed())
            AddEntry(sumNote);
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void TChooseSumNotForm::BuildForm(bool addMode)
{
    setWindowTitle(QStringLiteral("Välj summeringsnot"));
    auto* layout = new QHBoxLayout(this);
    m_list = new QListWidget(this);
    layout->addWidget(m_list, 1);
    auto* buttons = new QVBoxLayout;
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setDefault(true);
    m_newButton = new QPushButton(QStringLiteral("Ny not"), this);
    m_disconnectButton = new QPushButton(QStringLiteral("Koppla loss"), this);
    auto* cancel = new QPushButton(QStringLiteral("Avbryt"), this);
    if (addMode) {
        // OK takes the place of "Koppla loss".
        m_newButton->hide();
        // Both buttons are children of the dialog but in no layout here, so they must be hidden or
        // they would show in its corner. They are still created, so that the accessors return real
        // buttons.
        m_disconnectButton->hide();
        buttons->addWidget(m_okButton);
    } else {
        buttons->addWidget(m_okButton);
        buttons->addWidget(m_newButton);
        buttons->addWidget(m_disconnectButton);
    }
    buttons->addWidget(cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(m_okButton, &QPushButton::clicked, this, &TChooseSumNotForm::OkButtonClick);
    connect(m_newButton, &QPushButton::clicked, this, &TChooseSumNotForm::NewButtonClick);
    connect(m_disconnectButton, &QPushButton::clicked, this, &TChooseSumNotForm::DisconnectButtonClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TChooseSumNotForm::OkButtonClick);
}

void TChooseSumNotForm::AddEntry(TSumNote* sumNote)
{
    auto* item = new QListWidgetItem(sumNote->GetNoteName(), m_list);
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(sumNote)));
}

// The cast is unchecked: the manager's root model must be a TNoteManager.
TNoteManager& TChooseSumNotForm::Notes() const
{
    return *static_cast<TNoteManager*>(m_manager.RootModel());
}

TSumNote* TChooseSumNotForm::Selected() const
{
    QListWidgetItem* item = m_list->currentItem();
    return item ? static_cast<TSumNote*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}

void TChooseSumNotForm::OkButtonClick()
{
    TSumNote* selected = Selected();
    if (!selected)
        return;
    if (m_note) {
        Notes().MoveToSumNote(m_manager, selected, m_note);
    } else if (!Notes().AddCompanyNote(m_manager, selected, m_adjust, m_companyName, m_companyId)) {
        return;
    }
    accept();
}

void TChooseSumNotForm::NewButtonClick()
{
    // In add mode m_note is null, so a call made through the public method does nothing.
    if (!m_note || !m_callbacks || !m_callbacks->SelectRows)
        return;
    QStringList rows, items;
    if (!m_callbacks->SelectRows(rows, items, false))
        return;
    Notes().NewSumNote(m_manager, rows, m_note);
    accept();
}

void TChooseSumNotForm::DisconnectButtonClick()
{
    if (!m_note)
        return;
    // Disconnecting moves the note to a new sum note with an empty row list.
    Notes().NewSumNote(m_manager, {}, m_note);
    accept();
}

bool ChooseSumNote(TModelManager& manager, TNote& note, const TShowCallbacks& callbacks, QWidget* parent)
{
    TChooseSumNotForm form(manager, note, callbacks, parent);
    return form.exec() == QDialog::Accepted;
}

bool ChooseSumNoteForCompany(TModelManager& manager, const QString& companyId, bool adjust, const QString& companyName,
                             QWidget* parent)
{
    TChooseSumNotForm form(manager, companyId, adjust, companyName, parent);
    return form.exec() == QDialog::Accepted;
}

#include "moc_ChooseSumNotForm.cpp"
