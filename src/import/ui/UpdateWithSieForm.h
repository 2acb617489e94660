#pragma once

#include "import/CompanyUpdate.h"

#include <QDialog>
#include <vector>

class IGroupRoot;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TJuridicalPerson;

// "Uppdatera vantrolföretag": the group's companies with their last import and their files; one
// company, all, or the changed ones are updated from their files, and a company's file can be
// chosen anew.
class TUpdateWithSIEForm : public QDialog
{
    Q_OBJECT
public:
    // Selection modes of AltComboBox.
    enum : int { kChangedCompanies = 0, kSelectedCompany = 1, kAllCompanies = 2 };

    TUpdateWithSIEForm(IGroupRoot& root, bool searchMode, bool ask, TCompanyUpdateBureau bureau,
                       QWidget* parent = nullptr);
    ~TUpdateWithSIEForm() override;

    bool Updated() const { return m_updated; }
    const std::vector<TJuridicalPerson*>& Companies() const { return m_companies; }

    void FillCompanyList();
    void UpdateButtonClick();
    void NewFileButtonClick();
    void CancelButtonClick();
    void AltComboBoxChange();
    // The open dialog for the company's file; true with the file, the company's kind follows the
    // chosen filter.
    bool ChooseImportFile(TJuridicalPerson& company, QString& fileName);
    // The bureau question and search, run once when the dialog is first shown.
    void FormShow();

    QComboBox* AltComboBox = nullptr;
    QTableWidget* UpdateStringGrid = nullptr;
    QPushButton* UpdateButton = nullptr;
    QPushButton* NewFileButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;
    QCheckBox* UpdateAccountsCheckBox = nullptr;
    QCheckBox* UpdateNotesCheckBox = nullptr;
    QCheckBox* ImportAccountWithZeroBalanceCheckBox = nullptr;
    // Names the group's financial year and whose files the list shows.
    QLabel* YearNote = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildLayout();
    void SetupColumns();
    void AddCompanyRow(TJuridicalPerson& company);
    void ShowRow(int row);
    void UpdateStates();
    bool CompanyFileUsable(TJuridicalPerson& company);
    bool UpdateRows(int first, int last);
    bool AcceptChosenFile(TJuridicalPerson& company, const QString& fileName);
    void SaveColumnWidths();
    int SelectedRow() const;

    IGroupRoot& m_root;
    TCompanyUpdateBureau m_bureau;
    std::vector<TJuridicalPerson*> m_companies;
    bool m_searchMode;
    bool m_ask;
    bool m_allFound = true;
    bool m_updated = false;
    bool m_shown = false;
};

// Shows the dialog modally; true when companies were updated.
bool ShowUpdateDialog(IGroupRoot& root, bool searchMode, bool ask, const TCompanyUpdateBureau& bureau);
