#pragma once

#include "System/Base/ui/UiDlgForm.h"
#include "shell/mail/SmtpSettings.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "E-mail": sends one file through the user's SMTP server, with a message and a recipient
// chosen from the addresses used before.
class TEmailComposeForm : public TUiDlgForm
{
    Q_OBJECT
public:
    static constexpr int kMaxAttachLabelWidth = 444;

    explicit TEmailComposeForm(QWidget* owner = nullptr);

    // Shows the file on the attachment line and attaches it.
    void AttachFile(const QString& fileName);
    QStringList Attachments() const { return m_attachments; }

    QComboBox* ToComboBox = nullptr;
    QLabel* AttachLabel = nullptr;
    QLineEdit* SubjectEdit = nullptr;
    QPlainTextEdit* BodyMemo = nullptr;
    QPushButton* SendButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QPushButton* HelpButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SendButtonClick();
    // Sends the mail; the error text (empty when none was given) when it failed.
    bool SendMessage(QString& error);
    void RememberRecipient(const QString& recipient);

    TSmtpSettingsRecord m_settings;
    QStringList m_attachments;
};

// The compose form for the file; true when the mail was sent. False at once while e-mail is not
// activated. A body of "$$$" keeps the form's own text.
bool SendFileByEmailForm(const QString& recipient, const QString& fileName, const QString& subject,
                         const QString& body);
