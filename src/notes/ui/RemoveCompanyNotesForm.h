#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
class TVnNoteManager;

// Removes all notes of one company of the group ("Ta bort noter"); stays open until "&Stäng".
class TVnRemoveCompanyNotesForm : public QDialog
{
    Q_OBJECT
public:
    TVnRemoveCompanyNotesForm(TVnNoteManager& manager, QWidget* parent = nullptr);

    QComboBox* Companies() const { return m_companies; }
    QPushButton* RemoveButton() const { return m_remove; }
    // Asks question 425 for the chosen company and removes its notes on Yes.
    void RemoveChosen();

private:
    TVnNoteManager& m_manager;
    QComboBox* m_companies = nullptr;
    QPushButton* m_remove = nullptr;
    QStringList m_ids;
};
