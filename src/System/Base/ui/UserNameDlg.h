#pragma once

#include "System/Base/ui/UiDlgForm.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The dialogs with which the program's users log in and protect their client files. Each is an
// English form with, where the program shows it, a Norwegian variant. Help and F1 show the help
// topic of the dialog.

// Asks for the password that protects client data; the password and its confirmation must agree
// (case is ignored), else message 10153 is shown and both boxes are emptied.
class TPasswordDlgForm : public TUiDlgForm
{
    Q_OBJECT
public:
    explicit TPasswordDlgForm(QWidget* owner = nullptr);
    ~TPasswordDlgForm() override;

    QLineEdit* PasswordEdit() const { return m_passwordEdit; }
    QLineEdit* VerifieraPEdit() const { return m_verifyEdit; }
    QPushButton* OKButton() const { return m_okButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }
    QPushButton* HelpButton() const { return m_helpButton; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OKButtonClick();

    QLineEdit* m_passwordEdit;
    QLineEdit* m_verifyEdit;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
    QPushButton* m_helpButton;
};

// Asks for a user name of at most six characters.
class TUserNameDlgForm : public QDialog
{
    Q_OBJECT
public:
    explicit TUserNameDlgForm(QWidget* owner = nullptr);
    ~TUserNameDlgForm() override;

    QLabel* NamnLabel() const { return m_nameLabel; }
    QLineEdit* NameEdit() const { return m_nameEdit; }
    QPushButton* OKButton() const { return m_okButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }
    QPushButton* HelpButton() const { return m_helpButton; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // F1 shows the help topic; the Norwegian variant turns it off.
    bool m_f1ShowsHelp = true;

private:
    QLabel* m_nameLabel;
    QLineEdit* m_nameEdit;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
    QPushButton* m_helpButton;
};

class TNoUsernameDlgForm : public TUserNameDlgForm
{
    Q_OBJECT
public:
    explicit TNoUsernameDlgForm(QWidget* owner = nullptr);
};

// Asks for a user name and, optionally, a password that protects the client files; OK does
// nothing while the name is empty, and a confirmation that differs (case ignored) shows message
// 3750 and empties both password boxes.
class TUserNameAndPasswordForm : public QDialog
{
    Q_OBJECT
public:
    explicit TUserNameAndPasswordForm(QWidget* owner = nullptr);
    ~TUserNameAndPasswordForm() override;

    QLabel* NamnLabel() const { return m_nameLabel; }
    QLineEdit* NameEdit() const { return m_nameEdit; }
    QLabel* PasswordLabel() const { return m_passwordLabel; }
    QLineEdit* PasswordEdit() const { return m_passwordEdit; }
    QLabel* VerifieraLabel() const { return m_verifyLabel; }
    QLineEdit* VerifieraPEdit() const { return m_verifyEdit; }
    QLabel* HeadingLabel() const { return m_heading; }
    QLabel* ExplanationLabel() const { return m_explanation; }
    QPushButton* OKButton() const { return m_okButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }
    QPushButton* HelpButton() const { return m_helpButton; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OKButtonClick();

    QLabel* m_nameLabel;
    QLineEdit* m_nameEdit;
    QLabel* m_passwordLabel;
    QLineEdit* m_passwordEdit;
    QLabel* m_verifyLabel;
    QLineEdit* m_verifyEdit;
    QLabel* m_heading;
    QLabel* m_explanation;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
    QPushButton* m_helpButton;
};

class TNoUsernameAndPasswordForm : public TUserNameAndPasswordForm
{
    Q_OBJECT
public:
    explicit TNoUsernameAndPasswordForm(QWidget* owner = nullptr);
};

// The password dialog; on OK the password upper-cased. True on OK.
bool AskPassword(QString& text);
// The Norwegian user-name dialog with the name filled in; on OK the name upper-cased. True on OK.
bool AskUserName(QString& name);
// The Norwegian user-name and password dialog with the name filled in; on OK the name and the
// password exactly as typed (an empty password leaves the client files unprotected). True on OK.
bool AskUserNameAndPassword(QString& name, QString& password);
