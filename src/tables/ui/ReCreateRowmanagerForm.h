#pragma once

#include <QCheckBox>
#include <QDialog>

// "Skapa om": which layouts are made again from the template. The income-statement and
// balance-sheet layouts go together; the cash-flow box stays hidden.
class TReCreateRowmanagerForm : public QDialog
{
    Q_OBJECT
public:
    explicit TReCreateRowmanagerForm(QWidget* parent = nullptr);

    QCheckBox* StatementsCheckBox() const { return m_statements; }
    QCheckBox* CashFlowCheckBox() const { return m_cashFlow; }
    // The three flags: income statement, balance sheet, cash flow.
    bool Income() const { return m_statements->isChecked(); }
    bool Balance() const { return m_statements->isChecked(); }
    bool CashFlow() const { return m_cashFlow->isChecked(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ReCreateClick();

    QCheckBox* m_statements;
    QCheckBox* m_cashFlow;
};

// Shows the dialog; true with the flags when the user confirmed.
bool ExecuteReCreateRowmanagerDialog(QWidget* parent, bool& income, bool& balance, bool& cashFlow);
