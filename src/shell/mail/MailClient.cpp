/*
 * Keeps the available mail clients in one shared manager and sends mail through the one chosen as
 * default. Creating a TMailComponent registers the three clients; SetClientGuid then picks one by
 * its id, and Send goes through the manager to that client. Nothing is sent until the chosen id
 * matches a registered client.
 */
#include "shell/mail/MailClient.h"

#include "platform/XmlDom.h"
#include "shell/mail/MailClients.h"
#include "shell/mail/SmtpMailClient.h"

#include <QDebug>

namespace {

// Holds the pointer itself, so that MailManager can fill it on demand and FreeMailManager can
// empty it again.
std::unique_ptr<TMailManager>& MailManagerInstance()
{
    static std::unique_ptr<TMailManager> manager;
    return manager;
}

QString GuidOf(TMailClient& client)
{
    QString guid;
    client.GetClientGuid(guid);
    return guid;
}

} // namespace

void TMailClient::SaveSettings(vn::XmlNode&) {}

void TMailClient::LoadSettings(const vn::XmlNode&) {}

bool TMailClient::CanSend(QString&)
{
    return true;
}

bool TMailClient::HasSettingsDialog()
{
    return false;
}

void TMailClient::ShowSettingsDialog() {}

// A client that keeps this default has an empty id, and RegisterMailClient accepts at most one of
// those.
void TMailClient::GetClientGuid(QString& guid)
{
    guid.clear();
}

void TMailClient::GetAlias(QString& alias)
{
    alias.clear();
}

void TMailClient_Xml::AddTextElement(vn::XmlNode& parent, const QString& name, const QString& text)
{
    parent.AppendElement(name).SetText(text);
}

QString TMailClient_Xml::BoolText(bool flag)
{
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

TMailManager::TMailManager() = default;

TMailManager::~TMailManager() = default;

void TMailManager::SetDefaultClient(const QString& guid)
{
    m_defaultGuid = guid;
}

TMailClient* TMailManager::GetDefaultClient() const
{
    return FindClient(m_defaultGuid);
}

// The manager keeps ownership: the returned pointer is valid only until FreeMailManager. An
// unknown id gives null.
TMailClient* TMailManager::FindClient(const QString& guid) const
{
    for (const auto& client : m_clients) {
        if (GuidOf(*client) == guid)
            return client.get();
    }
    return nullptr;
}

TMailClient* TMailManager::GetMailClient(int index) const
{
    qDebug().noquote() << QStringLiteral("TMailManager.GetMailClient, Index = %1").arg(index);
    qDebug().noquote() << QStringLiteral("TMailManager.GetMailClient, FClientList.Count = %1").arg(m_clients.size());
    return index >= 0 && index < int(m_clients.size()) ? m_clients[size_t(index)].get() : nullptr;
}

void TMailManager::RegisterMailClient(std::unique_ptr<TMailClient> client)
{
    if (!client)
        return;
    const QString guid = GuidOf(*client);
    // The first client with an id stays; a later one is destroyed on return. This lets several
    // TMailComponent objects be created without doubling the list.
    if (FindClient(guid)) {
        qDebug().noquote() << QStringLiteral("TMailManager.RegisterMailClient, Already added!, strClientGUID = ") + guid;
        return;
    }
    qDebug().noquote() << QStringLiteral("TMailManager.RegisterMailClient, FClientList.Add(MailClient), strClientGUID = ")
                              + guid;
    m_clients.push_back(std::move(client));
}

// False stands for several cases: no default client, a client that is not ready, a body format or
// attachments it cannot handle, or a failed send. The mail reaches the client only after these
// checks.
bool TMailManager::SendMail(TMail& mail)
{
    TMailClient* client = GetDefaultClient();
    if (!client)
        return false;
    QString error;
    if (!client->CanSend(error) || !client->SupportsBodyFormat(mail.BodyFormat))
        return false;
    if (!mail.Attachments.isEmpty() && !client->SupportsAttachments())
        return false;
    return client->Send(mail);
}

TMailManager& MailManager()
{
    std::unique_ptr<TMailManager>& manager = MailManagerInstance();
    if (!manager)
        manager = std::make_unique<TMailManager>();
    return *manager;
}

void FreeMailManager()
{
    // A later MailManager call builds a new, empty manager, which has no clients until another
    // TMailComponent is created.
    MailManagerInstance().reset();
}

TMailComponent::TMailComponent()
{
    TMailManager& manager = MailManager();
    manager.RegisterMailClient(std::make_unique<TMapi_MailClient>());
    manager.RegisterMailClient(std::make_unique<TSmtp_MailClient>());
    manager.RegisterMailClient(std::make_unique<TMailTo_MailClient>());
}

void TMailComponent::SetClientGuid(const QString& guid)
{
    MailManager().SetDefaultClient(guid);
}

bool TMailComponent::Send(TMail& mail)
{
    return MailManager().SendMail(mail);
}
