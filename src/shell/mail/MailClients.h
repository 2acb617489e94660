#pragma once

#include "shell/mail/MailClient.h"

// Hands the mail to the desktop's mail program as a mailto address.
class TMailTo_MailClient : public TMailClient
{
public:
    static inline const QString kGuid = QStringLiteral("{B5A71CC6-5473-4695-B26F-34237C9EBFBC}");

    // Reads the desktop's mail program (its name, and whether there is one).
    TMailTo_MailClient();

    void GetDescription(QString& description) override;
    bool SupportsAttachments() override { return true; }
    bool SupportsBodyFormat(quint8 format) override { return format <= TMail::kHtml; }
    bool Send(TMail& mail) override;
    void GetClientGuid(QString& guid) override { guid = kGuid; }
    void GetShortName(QString& name) override { name = QStringLiteral("MailTo"); }

    bool MailHandlerRegistered() const { return m_handlerRegistered; }

    // "mailto:" + To, then cc, bcc, subject and body (the last two encoded), then the quoted
    // attachment paths.
    static QString MailToUrl(const TMail& mail);
    // Windows-1252 bytes outside the few unreserved characters (and the Swedish letters) as
    // "%XX"; blanks as "%20".
    static QString EncodeMailToText(const QString& text);

private:
    bool m_handlerRegistered = false;
};

// The desktop's mail program started with the message (xdg-email), in place of Simple MAPI.
class TMapi_MailClient : public TMailClient
{
public:
    static inline const QString kGuid = QStringLiteral("{A499FDF1-6FE8-41A5-A4F9-7711F0F28D59}");

    void GetDescription(QString& description) override;
    bool SupportsAttachments() override { return true; }
    bool SupportsBodyFormat(quint8 format) override { return format <= TMail::kHtml; }
    bool Send(TMail& mail) override;
    void GetClientGuid(QString& guid) override { guid = kGuid; }
    void GetAlias(QString& alias) override { alias = QStringLiteral("MAPI"); }
    void GetShortName(QString& name) override { name = QStringLiteral("MAPI"); }

    // The arguments of xdg-email for the mail: copies, blind copies, subject, body ("Text" when
    // empty), attachments, then the recipients.
    static QStringList MailProgramArguments(const TMail& mail);
};
