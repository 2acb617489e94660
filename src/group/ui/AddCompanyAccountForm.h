#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TSortedAccountList;

// What the add-account dialog needs of the company data dialog that opens it.
class ICompanyDataDialog
{
public:
    virtual ~ICompanyDataDialog() = default;
    // The company's currency as chosen in the dialog.
    virtual QString CurrencyText() const = 0;
    // The chart of accounts chosen in the dialog (0 or 1; others have no chart).
    virtual int ChartSelection() const = 0;
    // An account was added: the dialog shows its accounts again and counts as modified.
    virtual void RefreshAccountView() = 0;
    virtual void SetModified() = 0;
};

// "Lägg till konto": adds accounts keyed in by hand to a company's account list, one after the
// other, looked up in the background chart of accounts where there is one.
class TAddCompanyAccountForm : public QDialog
{
    Q_OBJECT
public:
    TAddCompanyAccountForm(TSortedAccountList& accounts, QTableWidget& accountTable, ICompanyDataDialog& dialog,
                           QWidget* parent = nullptr);

    void AddButtonClick();

    QLineEdit* AccountEdit = nullptr;
    QLineEdit* NameEdit = nullptr;
    QLineEdit* BalanceEdit = nullptr;
    QComboBox* RateComboBox = nullptr;
    QComboBox* AccountTypeComboBox = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* CloseButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildLayout();
    void Reset();
    void AccountTextEdited(const QString& text);
    void AccountEnter();
    void AccountLeft();
    void BalanceLeft();
    void RateLeft();
    bool LeavingTowardsClose() const;
    QLineEdit* RateEdit() const;

    TSortedAccountList& m_accounts;
    QTableWidget& m_table;
    ICompanyDataDialog& m_dialog;
    bool m_checking = false;
};

// Shows "Lägg till konto" modally for the account list and table of the company data dialog.
void ShowAddCompanyAccountDialog(TSortedAccountList& accounts, QTableWidget& accountTable,
                                 ICompanyDataDialog& dialog);
// Result account numbers: 300-999, 3000-9999, 30000-99999 and 300000-999999.
bool IsResultAccountNumber(qint64 number);
