/*
 * Keeps the user's SMTP settings and remembered addresses in the program's settings, and the SMTP
 * password in the secret store. Reading first moves a clear password out of the settings, and
 * writing clears any that is left, so the secret store stays the one source. SmtpOptionsOf turns
 * server values from any caller into connection options, adding the certificate file and the two
 * time-outs shared by the process. The settings store may not exist yet; the functions that use it
 * directly ask for it at each call and do without it when it is null.
 */
#include "shell/mail/SmtpSettings.h"

#include "System/Base/MessageService.h"
#include "System/Base/ShellLaunch.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/ZolSettings.h"
#include "platform/secrets/SecretStore.h"
#include "reports/PdfExportSettings.h"
#include "reports/PdfReader.h"

namespace {

const QString kSmtpSection = QStringLiteral("SMTP");
const QString kEmailSection = QStringLiteral("Email");
const QString kPasswordName = QStringLiteral("Password");
constexpr quint16 kDefaultSmtpPort = 25;
constexpr int kNoMailProgram = 10674;
int g_smtpConnectTimeoutMs = 15000;
int g_smtpStallTimeoutMs = 60000;

// Null before the settings are initialised; callers must check it.
TZOLSettings* SmtpSettingsStore()
{
    return TZOLSettings::IsInitialized() ? &TZOLSettings::GetInstance() : nullptr;
}

// The secret store's name for the password: the settings key it belongs to.
QString SmtpSecretKey(const TZOLSettings& store)
{
    // One arg call fills all five places in a single pass, so a "%" in a company or user name is
    // left alone. The name differs from that of TSmtp_MailClient::SecretKey, which keeps the two
    // passwords apart.
    return QStringLiteral("%1\\%2\\%3\\%4\\%5")
        .arg(store.CompanyKey(), store.ProductKey(), store.UserName(), kSmtpSection, kPasswordName);
}

QString SmtpText(TZOLSettings& store, const QString& name)
{
    QString value;
    store.ReadString(kSmtpSection, name, value, false);
    return value;
}

// Older versions kept the password in clear in the settings: it moves to the secret store.
void MoveClearSmtpPassword(TZOLSettings& store)
{
    const QString clear = SmtpText(store, kPasswordName);
    if (clear.isEmpty())
        return;
    // The secret is written before the setting is emptied: if the write throws, the clear password
    // is still there and nothing is lost. Once emptied, later calls return at the check above.
    vn::SecretStore::Instance().Write(SmtpSecretKey(store), clear);
    store.WriteString(kSmtpSection, kPasswordName, false, QString());
}

} // namespace

bool IsSmtpActivated()
{
    return IsSmtpMailActivated();
}

void SetSmtpActivated(bool activated)
{
    if (TZOLSettings* store = SmtpSettingsStore())
        store->WriteBool(kSmtpSection, QStringLiteral("Activated"), false, activated);
}

std::optional<quint16> SmtpPortOfText(const QString& text)
{
    bool number = false;
    // Read as int and checked before the narrowing: 70000 cast straight to quint16 would pass as
    // port 4464. " 587 " gives 587; "0", "25x" and an empty text give nothing.
    const int port = text.trimmed().toInt(&number);
    if (!number || port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

void ReadSmtpSettings(TSmtpSettingsRecord& settings)
{
    TZOLSettings* store = SmtpSettingsStore();
    if (!store)
        return;
    // Must run before the password is read below, so that a password just moved is found in the
    // same call.
    MoveClearSmtpPassword(*store);
    settings.Server = SmtpText(*store, QStringLiteral("Server"));
    // A stored port outside the range of ports is no port: the default serves.
    const qint32 port = store->ReadInteger(kSmtpSection, QStringLiteral("Port"), false, kDefaultSmtpPort);
    settings.Port = port >= 1 && port <= 65535 ? quint16(port) : kDefaultSmtpPort;
    settings.SimpleAuthorisation = store->ReadBool(kSmtpSection, QStringLiteral("SimpleAuthorisation"), false, false);
    settings.Username = SmtpText(*store, QStringLiteral("Username"));
    settings.Password = vn::SecretStore::Instance().Read(SmtpSecretKey(*store)).value_or(QString());
    settings.SenderName = SmtpText(*store, QStringLiteral("SenderName"));
    settings.SenderEmail = SmtpText(*store, QStringLiteral("SenderEmail"));
}

void WriteSmtpSettings(const TSmtpSettingsRecord& settings)
{
    TZOLSettings* store = SmtpSettingsStore();
    if (!store)
        return;
    store->WriteString(kSmtpSection, QStringLiteral("Server"), false, settings.Server);
    store->WriteInteger(kSmtpSection, QStringLiteral("Port"), false, settings.Port);
    store->WriteBool(kSmtpSection, QStringLiteral("SimpleAuthorisation"), false, settings.SimpleAuthorisation);
    store->WriteString(kSmtpSection, QStringLiteral("Username"), false, settings.Username);
    store->WriteString(kSmtpSection, QStringLiteral("SenderName"), false, settings.SenderName);
    store->WriteString(kSmtpSection, QStringLiteral("SenderEmail"), false, settings.SenderEmail);
    // A clear password left here would be moved over the new secret by the next ReadSmtpSettings.
    // The check avoids creating an empty value where there was none.
    if (store->ValueExists(kSmtpSection, kPasswordName, false))
        store->WriteString(kSmtpSection, kPasswordName, false, QString());
    // An empty password deletes the secret, so the next read gives an empty one.
    if (settings.Password.isEmpty())
        vn::SecretStore::Instance().Remove(SmtpSecretKey(*store));
    else
        vn::SecretStore::Instance().Write(SmtpSecretKey(*store), settings.Password);
}

vn::smtp::Options SmtpOptionsOf(const QString& server, quint16 port, bool authenticate, const QString& user,
                                const QString& password)
{
    vn::smtp::Options options;
    options.host = server;
    // TSmtp_MailClient::Port starts at 0, so a client nobody has set up connects to port 25.
    options.port = port == 0 ? kDefaultSmtpPort : port;
    if (TZOLSettings* store = SmtpSettingsStore())
        options.caFile = SmtpText(*store, QStringLiteral("CAFile"));
    options.authenticate = authenticate;
    // Without authentication the user name and password stay out of the options, even when the
    // caller passes them.
    if (authenticate) {
        options.user = user;
        options.password = password;
    }
    options.connectTimeoutMs = g_smtpConnectTimeoutMs;
    options.stallTimeoutMs = g_smtpStallTimeoutMs;
    return options;
}

void SetSmtpTimeouts(int connectMs, int stallMs)
{
    // Counts for options made from now on; those already returned keep their own values.
    g_smtpConnectTimeoutMs = connectMs;
    g_smtpStallTimeoutMs = stallMs;
}

QStringList ReadRememberedAddresses()
{
    QStringList addresses;
    TZOLSettings* store = SmtpSettingsStore();
    if (!store)
        return addresses;
    // The count decides what is read: 3 reads Address1 to Address3 in this order, and 0 or less
    // gives an empty list.
    const qint32 count = store->ReadInteger(kEmailSection, QStringLiteral("NoOfAddresses"), false, 0);
    for (qint32 i = 1; i <= count; ++i) {
        QString address;
        store->ReadString(kEmailSection, QStringLiteral("Address%1").arg(i), address, false);
        addresses << address;
    }
    return addresses;
}

void RememberAddress(const QString& address)
{
    TZOLSettings* store = SmtpSettingsStore();
    if (!store)
        return;
    // With two addresses stored, the count becomes 3 and the text goes to Address3. Duplicates are
    // not looked for here; TEmailComposeForm::RememberRecipient does that before it calls.
    const qint32 next = store->ReadInteger(kEmailSection, QStringLiteral("NoOfAddresses"), false, 0) + 1;
    store->WriteInteger(kEmailSection, QStringLiteral("NoOfAddresses"), false, next);
    store->WriteString(kEmailSection, QStringLiteral("Address%1").arg(next), false, address);
}

bool MailTo(const QString& address)
{
    // Checked first so that the user gets a clear message instead of an attempt to open the
    // address with nothing to take it.
    if (GetDefaultProgramFor(QStringLiteral("x-scheme-handler/mailto")).isEmpty()) {
        ShowMsg(TZOLMessageKind::Error, kNoMailProgram, GetMessageText(kNoMailProgram));
        return false;
    }
    return OpenMailTo(address);
}

QByteArray SmtpHexTextKey()
{
    QString key = QStringLiteral("5D3AC719");
    if (TZOLSettings* store = SmtpSettingsStore())
        store->ReadString(kSmtpSection, QStringLiteral("PasswordKey"), key, false, key);
    const QByteArray bytes = QByteArray::fromHex(key.toLatin1());
    // The key must be exactly four bytes, which is eight hex digits; a setting that gives more or
    // fewer falls back to the default.
    return bytes.size() == 4 ? bytes : QByteArray::fromHex("5D3AC719");
}
