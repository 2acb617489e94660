#pragma once

// The dialogs of the cash-flow layout editor: the add-row dialog, the choice of a statement row to
// link to, and the key filter of the amount edit "UB:".

#include <QDialog>
#include <QObject>
#include <map>
#include <memory>
#include <vector>

class IGroupRoot;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class TRMRow;
class TVnCashflowRow;

// "Lägg till rad": the kind and caption of a row added next to the selected row.
class TCfAddRowForm : public QDialog
{
    Q_OBJECT
public:
    TCfAddRowForm(TVnCashflowRow* selected, QWidget* parent = nullptr);
    // The radio button of a row kind (kCfHeader ... kCfDifference).
    QRadioButton* KindButton(int kind) const;
    QLineEdit* CaptionEdit() const { return m_caption; }
    QPushButton* CreateButton() const { return m_create; }
    // The row the dialog's choice makes, owned by the caller.
    std::unique_ptr<TVnCashflowRow> NewRow() const;
    // The kinds offered for a selected row, as the dialog enables them.
    static std::vector<int> OfferedKinds(const TVnCashflowRow* selected);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void KindChosen(int kind);
    int ChosenKind() const;
    TVnCashflowRow* m_selected;
    std::map<int, QRadioButton*> m_kinds;
    QLineEdit* m_caption = nullptr;
    QPushButton* m_create = nullptr;
};

// The rows a cash-flow row can be linked to: the text and sum rows of the income statement and of
// the balance sheet, each in depth-first order.
class TGetRmRow
{
public:
    explicit TGetRmRow(IGroupRoot* root);
    const std::vector<TRMRow*>& IncomeRows() const { return m_income; }
    const std::vector<TRMRow*>& BalanceRows() const { return m_balance; }

private:
    std::vector<TRMRow*> m_income;
    std::vector<TRMRow*> m_balance;
};

// "Välj rad": picks a row of either statement.
class TGetRmRowForm : public QDialog
{
    Q_OBJECT
public:
    TGetRmRowForm(const TGetRmRow& rows, QWidget* parent = nullptr);
    // The row selected; nullptr when none.
    TRMRow* SelectedRow() const;
    QRadioButton* IncomeButton() const { return m_income; }
    QRadioButton* BalanceButton() const { return m_balance; }
    QListWidget* List() const { return m_list; }

private:
    void Fill();
    const TGetRmRow& m_rows;
    QRadioButton* m_income = nullptr;
    QRadioButton* m_balance = nullptr;
    QListWidget* m_list = nullptr;
};

// Typing in "UB:": digits, one decimal separator (that of the format settings) and one leading
// minus; a minus typed into a zero amount clears it first. Other characters are dropped; keys
// without text pass.
class TUbKeyFilter : public QObject
{
public:
    using QObject::QObject;
    // What a character does to the edit: false when it is dropped.
    static bool Accept(QLineEdit& edit, QChar key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
// The amount of a "UB:" text ("-1234,5"); 0 for what is no number.
double UbTextValue(const QString& text);
QString UbValueText(double value);
