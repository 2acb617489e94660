#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

// "Lägg till rad": the kind of a new layout row (heading, text, sum or distribution row) and, for
// a text row of the balance sheet, its type.
class TAddForm : public QDialog
{
    Q_OBJECT
public:
    // allowedKinds: bits 1 heading, 2 text, 4 sum, 8 distribution row. rowTypeIndex preselects
    // the text row's type when askRowType is set.
    TAddForm(int allowedKinds, bool askRowType, int rowTypeIndex, QWidget* parent = nullptr);

    // The kind chosen: 1 heading, 2 text, 3 sum, 7 distribution row.
    int ChosenKind() const;
    // The text row's type index (the list position, "OR" being left out of the list); -1 when
    // no type is asked for or none is chosen.
    int ChosenRowTypeIndex() const;

    QRadioButton* DistributionButton = nullptr;
    QRadioButton* SumButton = nullptr;
    QRadioButton* TextButton = nullptr;
    QRadioButton* HeadingButton = nullptr;
    QLabel* RowTypeLabel = nullptr;
    QComboBox* RowTypeList = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildLayout();
    void UpdateControls();
    void AddButtonClick();

    bool m_askRowType;
};

// Shows the dialog modally: the kind chosen, or -1 when it was cancelled. rowTypeIndex in and out.
int ExecAddRowDialog(int allowedKinds, bool askRowType, int& rowTypeIndex);
