#pragma once

#include "group/AcquisitionEdit.h"

#include <QDialog>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolBox;
class TVnRowManager;

// "Reserverade rader": the acquisition row a layout row is connected to.
class TNewAmConnectionForm : public QDialog
{
    Q_OBJECT
public:
    TNewAmConnectionForm(TAmRowConnections& connections, TNewAmConnection::TNextRow nextRow, QWidget* parent = nullptr);

    QLineEdit* RowEdit = nullptr;
    QRadioButton* SingleRadio = nullptr;
    QRadioButton* MultiRadio = nullptr;
    QListWidget* SingleList = nullptr;
    QListWidget* MultiList = nullptr;
    QPushButton* ConnectCloseButton = nullptr;
    QPushButton* ConnectNextButton = nullptr;
    TNewAmConnection& Model() { return m_model; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Fill();
    void ChoiceChanged();
    bool ConnectSelected();

    TAmRowConnections& m_connections;
    TNewAmConnection m_model;
    TNewAmConnection::TNextRow m_nextRow;
    std::vector<TAmRow*> m_single;
    std::vector<TAmRow*> m_multi;
};

// "Koppla rader till förvärv och konsolidering": the balance rows of a layout with the acquisition
// rows they are connected to.
class TConnectAmRowForm : public QDialog
{
    Q_OBJECT
public:
    TConnectAmRowForm(TAcquisitionModule& module, int layoutKind, QWidget* parent = nullptr);
    ~TConnectAmRowForm() override;

    TAmRowConnections& Connections() { return m_connections; }
    QTableWidget* Grid = nullptr;
    QLabel* CaptionLabel = nullptr;
    QToolBox* LookOutBar = nullptr;
    QRadioButton* AllRadio = nullptr;
    QRadioButton* ConnectedRadio = nullptr;
    QRadioButton* UnconnectedRadio = nullptr;
    QAction* IncomeAction = nullptr;
    QAction* BalanceAction = nullptr;
    QAction* ConnectAction = nullptr;
    QAction* DisconnectAction = nullptr;
    QAction* ClearAction = nullptr;
    QAction* CloseAction = nullptr;

    // The layout row of the grid's current line; nullptr when none.
    TVnRMRow* SelectedRow() const;
    void SelectRow(const TVnRMRow* row);
    // The row choice for the selected row; true when it ended with a connection.
    bool ConnectSelectedRow();
    void RebuildGrid();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* BuildLookOutBar();
    void ShowKind(int kind);
    void UpdateCommands();
    void Disconnect();
    void ClearAll();

    TAmRowConnections m_connections;
};

// The layouts' command that connects rows to the module: with a row of the current list that row's
// choice at once, else the dialog. The acquisition rows are recalculated afterwards.
void OpenRowConnectionDialog(TVnRowManager& layout, TVnRMRow* layoutRow);
