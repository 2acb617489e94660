#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace vn {
class XmlNode;
}

// One message; the creator owns it.
struct TMail
{
    enum TBodyFormat : quint8 { kPlainText = 0, kHtml = 1, kRtf = 2 };

    // Recipients, each a comma text.
    QString To;
    QString Cc;
    QString Bcc;
    QString Subject;
    QString Body;
    quint8 BodyFormat = kPlainText;
    // Full paths of the files to attach.
    QStringList Attachments;
};

// A way of sending mail, registered in the mail manager under its GUID.
class TMailClient
{
public:
    virtual ~TMailClient() = default;

    virtual void GetDescription(QString& description) = 0;
    // Writes the client's settings below the node, and reads them back.
    virtual void SaveSettings(vn::XmlNode& node);
    virtual void LoadSettings(const vn::XmlNode& node);
    virtual bool SupportsAttachments() = 0;
    virtual bool SupportsBodyFormat(quint8 format) = 0;
    // True when the mail was sent or handed to the mail program.
    virtual bool Send(TMail& mail) = 0;
    virtual bool CanSend(QString& error);
    virtual bool HasSettingsDialog();
    virtual void ShowSettingsDialog();
    virtual void GetClientGuid(QString& guid);
    virtual void GetAlias(QString& alias);
    virtual void GetShortName(QString& name) = 0;
};

// The settings XML of the clients.
struct TMailClient_Xml
{
    static void AddTextElement(vn::XmlNode& parent, const QString& name, const QString& text);
    static QString BoolText(bool flag);
};

// The process's registered clients and its default one.
class TMailManager
{
public:
    TMailManager();
    ~TMailManager();
    TMailManager(const TMailManager&) = delete;
    TMailManager& operator=(const TMailManager&) = delete;

    void SetDefaultClient(const QString& guid);
    TMailClient* GetDefaultClient() const;
    TMailClient* FindClient(const QString& guid) const;
    TMailClient* GetMailClient(int index) const;
    int ClientCount() const { return int(m_clients.size()); }
    // Takes the client; one whose GUID is registered already is freed at once.
    void RegisterMailClient(std::unique_ptr<TMailClient> client);
    // Sends through the default client; false without one, when it is not ready, or when it cannot
    // carry the body format or the attachments.
    bool SendMail(TMail& mail);

private:
    QString m_defaultGuid;
    std::vector<std::unique_ptr<TMailClient>> m_clients;
};

// The manager, made on first use.
TMailManager& MailManager();
// Frees it (end of the program, tests).
void FreeMailManager();

// Sets up the mail framework: registers the MAPI, SMTP and mailto clients, in this order.
class TMailComponent
{
public:
    TMailComponent();
    void SetClientGuid(const QString& guid);
    bool Send(TMail& mail);
};
