#pragma once

#include "tables/TablePrintOptions.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TGridManager;

// "Skriv ut tablå": the choice between the whole worksheet and the list of group adjustments, with
// the options of each. The dialog works on its own copy of the options; the caller's options take
// the choices only when the user confirms (ExecutePrintTableDialog).
class TPrintTableForm : public QDialog
{
    Q_OBJECT
public:
    TPrintTableForm(const TTablePrintOptions& options, TGridManager& gridManager, QWidget* parent = nullptr);
    ~TPrintTableForm() override;

    // The options as the dialog holds them (after OK: with every control stored).
    const TTablePrintOptions& Options() const { return m_options; }
    // The company ids behind the company combo's entries.
    const QStringList& CompanyIds() const { return m_companyIds; }

    QRadioButton* PrintTableRadioButton() const { return m_tableRadio; }
    QRadioButton* PrintElimColRadioButton() const { return m_elimRadio; }
    QCheckBox* PrintEmptyRowsCheckBox() const { return m_emptyRowsBox; }
    QCheckBox* PrintCompanyCheckBox() const { return m_companyBox; }
    QCheckBox* PrintCompanySumCheckBox() const { return m_companySumBox; }
    QCheckBox* PrintEliminateCheckBox() const { return m_eliminateBox; }
    QCheckBox* PrintTotSumCheckBox() const { return m_totSumBox; }
    QCheckBox* OptColWidthCheckBox() const { return m_optWidthBox; }
    QCheckBox* PrintFieldNotesCheckBox() const { return m_fieldNotesBox; }
    QCheckBox* PrintCommentsCheckBox() const { return m_commentsBox; }
    QComboBox* ColumnGroupComboBox() const { return m_columnGroupCombo; }
    QComboBox* CompanyComboBox() const { return m_companyCombo; }
    QPushButton* OkButton() const { return m_okButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }

    // The enabled state follows the chosen printout.
    void PrintTableRadioButtonClick();
    void ColumnGroupComboBoxChange();
    // Stores every control into the dialog's options and closes it confirmed.
    void OkButtonClick();

private:
    void BuildLayout();
    void LoadOptions();
    void FillCompanyCombo();

    TTablePrintOptions m_options;
    TGridManager& m_gridManager;
    QStringList m_companyIds;

    QRadioButton* m_tableRadio = nullptr;
    QRadioButton* m_elimRadio = nullptr;
    QCheckBox* m_emptyRowsBox = nullptr;
    QCheckBox* m_companyBox = nullptr;
    QCheckBox* m_companySumBox = nullptr;
    QCheckBox* m_eliminateBox = nullptr;
    QCheckBox* m_totSumBox = nullptr;
    QCheckBox* m_optWidthBox = nullptr;
    QCheckBox* m_fieldNotesBox = nullptr;
    QCheckBox* m_commentsBox = nullptr;
    QLabel* m_columnGroupLabel = nullptr;
    QComboBox* m_columnGroupCombo = nullptr;
    QLabel* m_companyLabel = nullptr;
    QComboBox* m_companyCombo = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

// Shows the table print dialog for the options; true when the user pressed OK, and only then do
// the options change. Storing them in the settings is the caller's work.
bool ExecutePrintTableDialog(TTablePrintOptions& options, TGridManager& gridManager);
