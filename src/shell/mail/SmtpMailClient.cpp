/*
 * Sends mail over SMTP with the settings held in the client's public fields, and carries those
 * fields to and from XML. A send runs from the review by the installed editor through the copy
 * into an SMTP message to the connection options built in SmtpSettings. The password takes its own
 * way through the secret store, under a name made from user and server, so these two must be set
 * before it is read or written. The two editors are shared by the whole process and empty until
 * installed.
 */
#include "shell/mail/SmtpMailClient.h"

#include "System/Base/Crypt.h"
#include "System/Base/MessageDialogs.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/Text8.h"
#include "platform/XmlDom.h"
#include "platform/secrets/SecretStore.h"
#include "platform/smtp/Smtp.h"
#include "shell/mail/SmtpSettings.h"

namespace {

TSmtpMailEditor& SmtpMailEditor()
{
    // Made on first use, so an editor can be installed during static initialisation as well,
    // whatever the order of the source files.
    static TSmtpMailEditor editor;
    return editor;
}

TSmtpSettingsEditor& SmtpSettingsEditor()
{
    static TSmtpSettingsEditor editor;
    return editor;
}

// Reading stops at the first value that cannot be taken over; what was read stays.
struct SmtpSettingsReadStop
{
};

// Tells a missing element from an empty one: LoadSettings keeps the field's old value for the
// first and takes over the empty text for the second.
QString SmtpElementText(const vn::XmlNode& settings, const QString& name, bool& present)
{
    const vn::XmlNode element = settings.ChildElement(name);
    present = !element.IsNull();
    return present ? element.Text() : QString();
}

} // namespace

void SetSmtpMailEditor(TSmtpMailEditor editor)
{
    SmtpMailEditor() = std::move(editor);
}

void SetSmtpSettingsEditor(TSmtpSettingsEditor editor)
{
    SmtpSettingsEditor() = std::move(editor);
}

bool EditMail(TMail& mail)
{
    return !SmtpMailEditor() || SmtpMailEditor()(mail);
}

bool EditSmtpSettings(TSmtp_MailClient& client)
{
    // Without an editor the answer is false, the opposite of EditMail: a mail can go out
    // unreviewed, but settings nobody edited are not confirmed.
    return SmtpSettingsEditor() && SmtpSettingsEditor()(client);
}

void TSmtp_MailClient::GetDescription(QString& description)
{
    description = QStringLiteral("Simple Mail Transfer Protocol client (SMTP)");
}

QString TSmtp_MailClient::SecretKey() const
{
    return QStringLiteral("smtp-settings\\%1@%2").arg(Username, Server);
}

void TSmtp_MailClient::SaveSettings(vn::XmlNode& element)
{
    // The values go directly below the given element, while LoadSettings looks for them in a child
    // "smtp-settings" of its node.
    TMailClient_Xml::AddTextElement(element, QStringLiteral("server"), Server);
    TMailClient_Xml::AddTextElement(element, QStringLiteral("port"), QString::number(Port));
    TMailClient_Xml::AddTextElement(element, QStringLiteral("simple-authorisation"),
                                    TMailClient_Xml::BoolText(SimpleAuthorisation));
    TMailClient_Xml::AddTextElement(element, QStringLiteral("username"), Username);
    TMailClient_Xml::AddTextElement(element, QStringLiteral("sender-name"), SenderName);
    TMailClient_Xml::AddTextElement(element, QStringLiteral("sender-email"), SenderEmail);
    // An empty password removes the secret; otherwise LoadSettings would bring the former one
    // back.
    if (Password.isEmpty())
        vn::SecretStore::Instance().Remove(SecretKey());
    else
        vn::SecretStore::Instance().Write(SecretKey(), Password);
}

void TSmtp_MailClient::LoadSettings(const vn::XmlNode& node)
{
    try {
        const vn::XmlNode settings = node.ChildElement(QStringLiteral("smtp-settings"));
        // Without the section every field stays as it was, the password included.
        if (settings.IsNull())
            throw SmtpSettingsReadStop();
        bool present = false;
        auto text = [&](const char* name, QString& field) {
            const QString value = SmtpElementText(settings, QLatin1String(name), present);
            if (present)
                field = value;
        };
        text("server", Server);
        const QString port = SmtpElementText(settings, QStringLiteral("port"), present);
        if (present) {
            // A port such as "70000" ends the reading here: Server is already the new one, while
            // Port and all that follows keep their old values.
            const std::optional<quint16> number = SmtpPortOfText(port);
            if (!number)
                throw SmtpSettingsReadStop();
            Port = *number;
        }
        const QString flag = SmtpElementText(settings, QStringLiteral("simple-authorisation"), present);
        if (present)
            SimpleAuthorisation = flag.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        text("username", Username);
        text("sender-name", SenderName);
        text("sender-email", SenderEmail);
        // Older versions wrote the password scrambled into the element; it moves to the secret store.
        const QString scrambled = SmtpElementText(settings, QStringLiteral("password"), present);
        // Comes after username and server because SecretKey is built from them; read earlier, the
        // password would be looked up under the name of the old values.
        if (present) {
            Password = vn::FromText8(TCrypt::DecodeHexText(scrambled, SmtpHexTextKey()));
            vn::SecretStore::Instance().Write(SecretKey(), Password);
        } else {
            Password = vn::SecretStore::Instance().Read(SecretKey()).value_or(QString());
        }
    } catch (const SmtpSettingsReadStop&) {
    } catch (const Exception& e) {
        vn::LogLine(QStringLiteral("TSmtp_MailClient.LoadSettings: ") + e.Message());
    }
}

bool TSmtp_MailClient::Send(TMail& mail)
{
    // Closing the review without sending also returns true, so the user's own choice is not
    // reported as a failure; true alone does not prove that a mail went out.
    if (!EditMail(mail))
        return true;
    vn::smtp::Message message;
    message.senderName = SenderName;
    message.senderAddress = SenderEmail;
    message.replyTo = SenderEmail;
    // Copied after EditMail, so the values edited in the review are the ones sent.
    message.to = mail.To;
    message.cc = mail.Cc;
    message.bcc = mail.Bcc;
    message.subject = mail.Subject;
    message.body = mail.Body;
    message.attachments = mail.Attachments;
    const vn::smtp::Result result =
        vn::smtp::Send(message, SmtpOptionsOf(Server, Port, SimpleAuthorisation, Username, Password));
    if (result.ok)
        return true;
    vn::LogLine(QStringLiteral("TSmtp_MailClient.Send: ") + result.error);
    if (IMessageDialogs* dialogs = GetMessageDialogs())
        dialogs->ShowPlainMessage(result.error.isEmpty() ? QStringLiteral("Connection failure!") : result.error);
    return false;
}

void TSmtp_MailClient::ShowSettingsDialog()
{
    // The answer is dropped: the editor gets the client itself and can change its fields directly.
    EditSmtpSettings(*this);
}
