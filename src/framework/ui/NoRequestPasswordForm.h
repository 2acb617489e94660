#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The prompt for a document's password: when opening a protected document, or when a save would
// replace a file that carries another password.
class TNoRequestPasswordForm : public QDialog
{
public:
    TNoRequestPasswordForm(bool opening, QWidget* parent);

    QLabel* OpeningTextLabel;
    QLabel* SavingTextLabel;
    QLineEdit* PasswordEdit;
    QPushButton* OKButton;
    QPushButton* CancelButton;
};

// Shows the prompt modally over the main window; true with the typed text when confirmed.
bool ShowNoRequestPasswordForm(bool opening, QString& password);
