#pragma once

#include <QDialog>
#include <functional>

class IGroupRoot;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTableWidget;
class TGridManager;
class TVnRowManager;

// "Delsummor": beside the worksheet window, the company amounts that make up the row of the
// active cell, from which the user copies an amount or transfers or eliminates it into the
// active group cell.
class TTotalSumDetailForm : public QDialog
{
    Q_OBJECT
public:
    // Whether the worksheet window lets the user type into the group cell (visible column, table
    // row counted from 0).
    using TEditableCell = std::function<bool(int column, int row)>;

    TTotalSumDetailForm(QWidget* owner, IGroupRoot* root, TVnRowManager* rowManager, TEditableCell editable);
    ~TTotalSumDetailForm() override;

    // The active cell moved: visible group column, table row counted from 1.
    void MoveToCell(int column, int row);

    QTableWidget* Grid() const { return m_grid; }
    QLabel* Heading() const { return m_heading; }
    QPushButton* CopyButton() const { return m_copy; }
    QPushButton* EliminateButton() const { return m_eliminate; }
    QPushButton* TransferButton() const { return m_transfer; }
    QRadioButton* KeepRadio() const { return m_keep; }
    QRadioButton* FollowRadio() const { return m_follow; }
    QCheckBox* TotalSumCheck() const { return m_totalSum; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TGridManager* GridManager() const;
    void Rebuild();
    // The chosen line's amount, or the sum of all lines with "Hantera totalsumma"; false without.
    bool ChosenAmount(double& amount) const;
    void Copy();
    void SetGroupCell(double sign);
    void ReadSettings();
    void WriteSettings();

    IGroupRoot* m_root;
    TVnRowManager* m_rowManager;
    TEditableCell m_editable;
    int m_column = -1;
    int m_row = 0;
    bool m_cellEditable = false;
    std::vector<double> m_amounts;
    QLabel* m_heading = nullptr;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_eliminate = nullptr;
    QPushButton* m_transfer = nullptr;
    QRadioButton* m_follow = nullptr;
    QRadioButton* m_keep = nullptr;
    QCheckBox* m_totalSum = nullptr;
    QStatusBar* m_status = nullptr;
};
