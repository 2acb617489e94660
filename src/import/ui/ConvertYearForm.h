#pragma once

#include "import/NewPeriod.h"

#include <QDialog>

class IGroupRoot;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
struct TbcNewPeriodRec;

// The new-year wizard: a new financial year or a new period within the current one, its dates,
// the comparison period and whether the worksheets keep their entered values.
class TConvertYearForm : public QDialog
{
    Q_OBJECT
public:
    explicit TConvertYearForm(IGroupRoot& root, QWidget* parent = nullptr);
    ~TConvertYearForm() override;

    const TNewPeriodState& State() const { return m_state; }
    // The choices after OK: the kind (1 new year, 2 new period) with the record filled.
    int FillRecord(TbcNewPeriodRec& record);

    void NextButtonClick();
    void PreviousButtonClick();
    void FinishButtonClick();
    // The new-period field after a change of the interval or the radio buttons.
    void UpdateNewPeriod();
    // Leaving a period field: true when its text is a valid period (then written back).
    bool CheckPeriodField(QLineEdit* edit);

    QStackedWidget* Pages = nullptr;
    QRadioButton* FYearRadioButton = nullptr;
    QRadioButton* PeriodRadioButton = nullptr;
    QComboBox* IntervalComboBox = nullptr;
    QLineEdit* FYMotherCompanyEdit = nullptr;
    QLineEdit* FYCurrentFYearEdit = nullptr;
    QLineEdit* FYNewYearEdit = nullptr;
    QLineEdit* FYNewPeriodEdit = nullptr;
    QComboBox* FYRefComboBox = nullptr;
    QCheckBox* FYKeepValuesCheckBox = nullptr;
    QCheckBox* FYKeepAccountsCheckBox = nullptr;
    QLineEdit* FYBkPathEdit = nullptr;
    QLineEdit* PMotherCompanyEdit = nullptr;
    QLineEdit* PCurrentPeriodEdit = nullptr;
    QLineEdit* PCurrentFYearEdit = nullptr;
    QLineEdit* PNewPeriodEdit = nullptr;
    QComboBox* PRefComboBox = nullptr;
    QCheckBox* PKeepValuesCheckBox = nullptr;
    QCheckBox* PKeepAccountsCheckBox = nullptr;
    QPushButton* PreviousButton = nullptr;
    QPushButton* NextButton = nullptr;
    QPushButton* FinishButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildFirstPage();
    QWidget* BuildYearPage();
    QWidget* BuildPeriodPage();
    bool CheckYearPage();
    bool CheckPeriodPage();

    IGroupRoot& m_root;
    TNewPeriodState m_state;
};

// Shows the wizard; fills the record and answers the kind (1 or 2), or 0 when cancelled (the
// record is then left alone).
int AskNewPeriod(TbcNewPeriodRec& record, IGroupRoot& root);
