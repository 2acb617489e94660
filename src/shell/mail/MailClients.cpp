/*
 * Passes a TMail to the desktop in two ways: as one mailto address opened by the launcher, or as
 * an argument list for xdg-email. In both, Send leaves the text to a static builder that starts
 * nothing itself. True means only that the desktop took the request; what the user then does in
 * the mail program is not seen here.
 */
#include "shell/mail/MailClients.h"

#include "System/Base/MessageDialogs.h"
#include "platform/Exception.h"
#include "platform/Launcher.h"
#include "platform/Log.h"
#include "platform/Text8.h"
#include "reports/PdfReader.h"

namespace {

const QString kMailToType = QStringLiteral("x-scheme-handler/mailto");

// The blank is kept here because EncodeMailToText turns it into "%20" in a step of its own. "%" is
// not kept, so a percent sign in the text becomes "%25" and cannot be taken for an escape.
bool PassesUnencoded(uchar byte)
{
    static const QByteArray kKept = QByteArrayLiteral(" !$'()*-.@_\xC4\xC5\xD6\xE4\xE5\xF6");
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
           || kKept.contains(char(byte));
}

// The items of a comma text, trimmed; empty ones left out.
QStringList MailItems(const QString& text)
{
    // An entry of blanks counts as empty too: "a, ,b" gives "a" and "b".
    QStringList items;
    for (const QString& item : text.split(u',')) {
        if (!item.trimmed().isEmpty())
            items << item.trimmed();
    }
    return items;
}

} // namespace

TMailTo_MailClient::TMailTo_MailClient()
{
    // Asked once, so MailHandlerRegistered keeps this answer for the object's life, while
    // GetDescription asks for the name at each call.
    m_handlerRegistered = !GetDefaultProgramFor(kMailToType).isEmpty();
}

void TMailTo_MailClient::GetDescription(QString& description)
{
    description = QStringLiteral("MailTo protocol (%1)").arg(GetDefaultApplicationName(kMailToType));
}

QString TMailTo_MailClient::EncodeMailToText(const QString& text)
{
    QString encoded;
    // Works byte by byte, so an escape has exactly two digits: "&" is 0x26 and becomes "%26",
    // which keeps it from ending the subject or body early.
    for (const char c : vn::ToText8(text)) {
        const auto byte = uchar(c);
        if (PassesUnencoded(byte))
            encoded += vn::FromText8Char(byte);
        else
            encoded += u'%' + QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    }
    return encoded.replace(u' ', QStringLiteral("%20"));
}

QString TMailTo_MailClient::MailToUrl(const TMail& mail)
{
    QString url = QStringLiteral("mailto:") + mail.To;
    url += QStringLiteral("?cc=") + mail.Cc;
    url += QStringLiteral("&bcc=") + mail.Bcc;
    url += QStringLiteral("&subject=") + EncodeMailToText(mail.Subject);
    url += QStringLiteral("&body=") + EncodeMailToText(mail.Body);
    if (!mail.Attachments.isEmpty()) {
        QStringList quoted;
        for (const QString& path : mail.Attachments)
            quoted << u'"' + path + u'"';
        url += QStringLiteral("&attach=") + quoted.join(u',');
    }
    return url;
}

bool TMailTo_MailClient::Send(TMail& mail)
{
    return vn::Launcher::OpenWebAddress(MailToUrl(mail)) == vn::Launcher::OpenResult::Opened;
}

void TMapi_MailClient::GetDescription(QString& description)
{
    description = QStringLiteral("Messaging Applications Programming Interface(MAPI)");
}

QStringList TMapi_MailClient::MailProgramArguments(const TMail& mail)
{
    QStringList arguments;
    for (const QString& item : MailItems(mail.Cc))
        arguments << QStringLiteral("--cc") << item;
    for (const QString& item : MailItems(mail.Bcc))
        arguments << QStringLiteral("--bcc") << item;
    arguments << QStringLiteral("--subject") << mail.Subject;
    arguments << QStringLiteral("--body") << (mail.Body.isEmpty() ? QStringLiteral("Text") : mail.Body);
    for (const QString& path : mail.Attachments)
        arguments << QStringLiteral("--attach") << path;
    return arguments + MailItems(mail.To);
}

bool TMapi_MailClient::Send(TMail& mail)
{
    try {
        vn::Launcher::StartProgram(QStringLiteral("xdg-email"), MailProgramArguments(mail), QString());
        // Reached when StartProgram threw no Exception; the exit code of xdg-email plays no part.
        return true;
    } catch (const Exception& e) {
        vn::LogLine(QStringLiteral("TMapi_MailClient.Send: ") + e.Message());
        if (IMessageDialogs* dialogs = GetMessageDialogs())
            dialogs->ShowPlainMessage(QStringLiteral("Error"));
        return false;
    }
}
