#pragma once

#include "shell/mail/MailClient.h"

#include <functional>

class TSmtp_MailClient;

// The dialogs of the SMTP client, installed by the mail ui library: the message review before a
// send (true on Send, the mail then holds the edited values) and the settings dialog (true on OK).
using TSmtpMailEditor = std::function<bool(TMail& mail)>;
using TSmtpSettingsEditor = std::function<bool(TSmtp_MailClient& client)>;
void SetSmtpMailEditor(TSmtpMailEditor editor);
void SetSmtpSettingsEditor(TSmtpSettingsEditor editor);
// The installed editor's answer; without one the mail is sent as it stands.
bool EditMail(TMail& mail);
bool EditSmtpSettings(TSmtp_MailClient& client);

// Sends mail through the client's own SMTP server after the user reviewed it. Its settings are
// kept in an "smtp-settings" element; the password goes to the secret store.
class TSmtp_MailClient : public TMailClient
{
public:
    static inline const QString kGuid = QStringLiteral("{055F7119-3B41-4D24-A960-1566458A45FB}");

    void GetDescription(QString& description) override;
    void SaveSettings(vn::XmlNode& element) override;
    void LoadSettings(const vn::XmlNode& node) override;
    bool SupportsAttachments() override { return true; }
    bool SupportsBodyFormat(quint8 format) override { return format == TMail::kPlainText; }
    bool Send(TMail& mail) override;
    bool HasSettingsDialog() override { return true; }
    void ShowSettingsDialog() override;
    void GetClientGuid(QString& guid) override { guid = kGuid; }
    void GetShortName(QString& name) override { name = QStringLiteral("SMTP"); }

    QString Server;
    quint16 Port = 0;
    bool SimpleAuthorisation = false;
    QString Username;
    // In clear in memory only.
    QString Password;
    QString SenderName;
    QString SenderEmail;

private:
    QString SecretKey() const;
};
