#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TTiVorakProtoConnection;

// Asks for the register's user name and password and checks them with the back-end before it
// closes.
class TTiPasswordDlg : public QDialog
{
    Q_OBJECT
public:
    TTiPasswordDlg(TTiVorakProtoConnection& backEnd, QWidget* parent = nullptr);

    // True with the pair the back-end accepted; the edits start empty.
    static bool Execute(TTiVorakProtoConnection& backEnd, QString& userName, QString& password);

    QLineEdit* UserNameEdit() const { return m_userNameEdit; }
    QLineEdit* PasswordEdit() const { return m_passwordEdit; }
    QPushButton* LoginButton() const { return m_loginButton; }
    // The pair last sent to the back-end, as it was sent.
    const QString& CheckedUserName() const { return m_checkedUserName; }
    const QString& CheckedPassword() const { return m_checkedPassword; }

private:
    void LoginClicked();

    TTiVorakProtoConnection& m_backEnd;
    QString m_registerName;
    bool m_bureauConnected;
    QLineEdit* m_userNameEdit;
    QLineEdit* m_passwordEdit;
    QPushButton* m_loginButton;
    QString m_checkedUserName;
    QString m_checkedPassword;
};
