#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TInternetSettingsFrame;

// "Inställningar internet", the Internet page of the program settings: the Internet policy, the
// update check at start, the e-mail server and the HTTP proxy.
class TInternetPropertyForm : public QWidget
{
    Q_OBJECT
public:
    explicit TInternetPropertyForm(QWidget* parent = nullptr);

    // Stores every value of the page; the settings dialog's OK runs it.
    void SaveInternetSettings();

    TInternetSettingsFrame* Frame = nullptr;
    QWidget* ConnectionSettingsPanel = nullptr;
    QCheckBox* CheckForUpdatesAtStartUpCheckBox = nullptr;
    QCheckBox* EmailEnabledCheckBox = nullptr;
    QLabel* SMTPLabel = nullptr;
    QLineEdit* SMTPServerEdit = nullptr;
    QLabel* PortLabel = nullptr;
    QLineEdit* SMTPPortEdit = nullptr;
    QCheckBox* smtpAuthenticationCheckBox = nullptr;
    QLabel* UsernameLabel = nullptr;
    QLineEdit* smtpAccountEdit = nullptr;
    QLabel* PasswordLabel = nullptr;
    QLineEdit* smtpPasswordEdit = nullptr;
    QLabel* smtpSenderLabel = nullptr;
    QLabel* sendernamelabel = nullptr;
    QLineEdit* smtpSenderName = nullptr;
    QLabel* senderemaillabel = nullptr;
    QLineEdit* smtpSenderEmail = nullptr;
    QLabel* HTTPProxyOptionsLabel = nullptr;
    QPushButton* HttpProxyOptionsButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildEmailPanel();
    void LoadEmailSettings();
    void ApplyEmailRule();
    void ApplyAuthenticationRule();
    void PortEditExit();
};
