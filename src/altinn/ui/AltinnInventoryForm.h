#pragma once

#include <QDialog>
#include <QTreeWidgetItem>

class QLineEdit;
class QTreeWidget;

// A row of the message-box list with a flag telling whether the user may check it.
class TExListItem : public QTreeWidgetItem
{
public:
    TExListItem() = default;
    bool CanCheck() const { return m_canCheck; }
    void SetCanCheck(bool value) { m_canCheck = value; }

private:
    bool m_canCheck = true;
};

// "Altinn meldingsboks": the elements of a reportee's Altinn message box for the user to choose
// from. Rows whose flag forbids checking show a greyed box and never become checked.
class TAltinnInventoryForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAltinnInventoryForm(QWidget* parent = nullptr);
    ~TAltinnInventoryForm() override;

    // Whether the dialog can offer the message box; this one always can.
    virtual bool CanShowInventory() const { return true; }

    QLineEdit* ClientIdEdit = nullptr;
    QLineEdit* ClientNameEdit = nullptr;
    QTreeWidget* ListView = nullptr;

private:
    void LoadSettings();
    void SaveSettings();
};
