#pragma once

#include "System/Base/ui/UiDlgForm.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TSmtp_MailClient;
struct TMail;

// The server settings of the SMTP client.
class TSmtpPropertyFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TSmtpPropertyFrame(QWidget* parent = nullptr);

    // Fills the edits from the client, and stores them back into it.
    void LoadFrom(const TSmtp_MailClient& client);
    void SaveTo(TSmtp_MailClient& client);

    QLineEdit* ServerEdit = nullptr;
    QLineEdit* PortEdit = nullptr;
    QLineEdit* SenderNameEdit = nullptr;
    QLineEdit* SenderEMailEdit = nullptr;
    QLineEdit* UserNameEdit = nullptr;
    QLineEdit* PasswordEdit = nullptr;
    QCheckBox* UseAuthorisationCheckBox = nullptr;

private:
    void ApplyAuthorisationRule();
};

class TSmtpSettingsForm : public TUiDlgForm
{
    Q_OBJECT
public:
    explicit TSmtpSettingsForm(QWidget* owner = nullptr);

    TSmtpPropertyFrame* Frame = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
};

// The review of a message before the SMTP client sends it.
class TEMailClientForm : public TUiDlgForm
{
    Q_OBJECT
public:
    explicit TEMailClientForm(QWidget* owner = nullptr);

    void ShowMail(const TMail& mail);
    void TakeMail(TMail& mail) const;
    const QStringList& Attachments() const { return m_attachments; }

    QLineEdit* ToEdit = nullptr;
    QLineEdit* CcEdit = nullptr;
    QLineEdit* BccEdit = nullptr;
    QLineEdit* SubjectEdit = nullptr;
    QPlainTextEdit* MsgMemo = nullptr;
    QLineEdit* AttachEdit = nullptr;
    QPushButton* AttachSpeedButton = nullptr;
    QPushButton* SendButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

private:
    void AttachClicked();

    QStringList m_attachments;
};

// The list of files to attach.
class TAttachFilesForm : public TUiDlgForm
{
    Q_OBJECT
public:
    explicit TAttachFilesForm(const QStringList& files, QWidget* owner = nullptr);
    QStringList Files() const;

    QListWidget* FilesListBox = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* AddFileButton = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

private:
    void AddFileClicked();
    void DeleteClicked();
};

// Runs the dialogs modally; true on OK, and then the argument holds the dialog's values.
bool ExecuteSmtpSettingsForm(TSmtp_MailClient& client);
bool ExecuteEMailClientForm(TMail& mail);
bool EditAttachments(QStringList& files);
