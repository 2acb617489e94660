#pragma once

#include "clientregister/Periods.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The duplicate check: the register already holds clients with this personal or organisation
// number; the user picks one of them or, when offered, adds the client as a new one.
class TTiPersonForm : public QDialog
{
    Q_OBJECT
public:
    // `list` ends with the add-new entry; it belongs to the caller.
    TTiPersonForm(const QString& number, const QString& name, const TtiPersonLightList& list,
                  QWidget* parent = nullptr);

    // The row chosen with OK, -1 otherwise.
    static int Execute(const QString& number, const QString& name, const TtiPersonLightList& list);

    bool IsLegalPerson() const { return m_legalPerson; }
    QListWidget* List() const { return m_list; }
    QLabel* NumberLabel() const { return m_numberLabel; }
    QLabel* HeaderText() const { return m_headerText; }
    QLabel* Description() const { return m_description; }
    QPushButton* TransferButton() const { return m_transferButton; }

private:
    void FillList(const TtiPersonLightList& list);

    bool m_legalPerson;
    QLabel* m_numberLabel;
    QLabel* m_headerText;
    QLabel* m_description;
    QListWidget* m_list;
    QPushButton* m_transferButton;
};
