#pragma once

#include "altinn/AltinnExceptions.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// A logon input the user must mend: the control it speaks of has the focus when the message shows.
class EAltinnConnectFormException : public EAltinnException
{
public:
    EAltinnConnectFormException(const QString& message, QWidget* control);
};

// "Koble til Altinn": identity number, personal password and the kind of one-time code; Continue
// asks Altinn for the challenge through the manager.
class TAltinnConnectForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAltinnConnectForm(QWidget* parent = nullptr);
    ~TAltinnConnectForm() override;

    QComboBox* AuthMethodComboBox;
    QLineEdit* UserPasswordEdit;
    QLineEdit* UserSSNEdit;
    QPushButton* ContinueButton;
    QPushButton* CancelButton;

    // The checks of Continue in order; raises EAltinnConnectFormException for the first that fails.
    void CheckInput();

public slots:
    void ContinueButtonClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The method entries of the logon dialog, in the order of their numbers.
QStringList AltinnAuthMethodEntries();
// The stored method clamped to the entries: below 0 the first, beyond the last the last.
int AltinnStoredAuthMethod(int entries);

// Shows the logon dialog of the class for a purpose (0 submission, 2 prefill); true on OK.
bool ShowConnectForm(const QString& formClass, int purpose);
