#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class TVnRoot;

// Which companies a printout covers: all of them, or those ticked in the list (parent first, then
// the owned companies in order).
class TChooseCompaniesForm : public QDialog
{
    Q_OBJECT
public:
    TChooseCompaniesForm(const QStringList& companies, TVnRoot* root, QWidget* parent = nullptr);

    QRadioButton* AllCompaniesRadioButton = nullptr;
    QRadioButton* SomeCompaniesRadioButton = nullptr;
    QListWidget* CompaniesCheckListBox = nullptr;
    QCheckBox* SettingsAreForAllCheckBox = nullptr;
    QPushButton* OkButton = nullptr;

    // The chosen ids (every company's id with "all companies"); valid after OK.
    QStringList Companies() const;
    bool SettingsAreForAll() const;

    void accept() override;

private:
    void UpdateControls();

    QStringList m_ids;
};

// Shows the dialog on the companies; on OK the list holds the chosen ids and forAll whether the
// choice is to apply to every node. True when confirmed.
bool ExecuteChooseCompanies(QStringList& companies, TVnRoot* root, bool& forAll);
