#pragma once

#include "tables/ui/ColumnDialogs.h"

#include <utility>

class QListWidget;
class QPushButton;
class QRadioButton;
struct TSyncColumnGroup;

// "Synkronisering av elimineringskolumner": the user pairs the columns of one column group that
// the two worksheets of an old file hold under different texts.
class TSyncElimColForm : public THelpDialog
{
    Q_OBJECT
public:
    explicit TSyncElimColForm(TSyncColumnGroup& group, QWidget* parent = nullptr);

    QListWidget* IncomeList() const { return m_incomeList; }
    QListWidget* BalanceList() const { return m_balanceList; }
    QListWidget* PairList() const { return m_pairList; }
    QPushButton* ConnectButton() const { return m_connect; }
    QPushButton* RemoveButton() const { return m_remove; }
    QPushButton* ContinueButton() const { return m_continue; }

private:
    void Connect();
    void RemovePair();
    void Fill();
    void UpdateButtons();

    std::vector<TVnColumn*> m_income;
    std::vector<TVnColumn*> m_balance;
    std::vector<std::pair<TVnColumn*, TVnColumn*>> m_pairs;
    QListWidget* m_incomeList = nullptr;
    QListWidget* m_balanceList = nullptr;
    QListWidget* m_pairList = nullptr;
    QPushButton* m_connect = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_continue = nullptr;
};

// "Välj rubrik för kolumnerna": the caption and text two paired columns share.
class TSyncColumnNameForm : public QDialog
{
    Q_OBJECT
public:
    TSyncColumnNameForm(TVnColumn& income, TVnColumn& balance, QWidget* parent = nullptr);
    // Both columns take the chosen caption and text.
    void Apply();

    QRadioButton* IncomeChoice() const { return m_fromIncome; }
    QRadioButton* BalanceChoice() const { return m_fromBalance; }
    QRadioButton* NewChoice() const { return m_new; }
    QLineEdit* CaptionEdit() const { return m_caption; }
    QLineEdit* TextEdit() const { return m_text; }
    QPushButton* OkButton() const { return m_ok; }

private:
    void UpdateButtons();

    TVnColumn& m_income;
    TVnColumn& m_balance;
    QRadioButton* m_fromIncome = nullptr;
    QRadioButton* m_fromBalance = nullptr;
    QRadioButton* m_new = nullptr;
    QLineEdit* m_caption = nullptr;
    QLineEdit* m_text = nullptr;
    QPushButton* m_ok = nullptr;
};

// Shows the pairing dialog for one group; false when the user gave up.
bool SyncColumnsDialog(TSyncColumnGroup& group);
// The common caption and text of two columns; false when the user cancelled.
bool ChooseColumnNames(TVnColumn& income, TVnColumn& balance);
