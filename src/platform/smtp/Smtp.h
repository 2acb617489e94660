#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Sending one mail to an SMTP server on libcurl, blocking the caller for the whole exchange.
// STARTTLS is used whenever the server offers it, port 465 speaks TLS from the start, and with
// authentication TLS is required: a password never crosses in clear. Server certificates are
// always checked. Every call stands alone: no shared state, any thread.
namespace vn::smtp {

struct Address
{
    QString name;
    QString address;
};

// The addresses of a comma text: "a@x.no", "Name <a@x.no>" and "\"Doe, Jo\" <a@x.no>" forms;
// commas inside quotes or angle brackets do not separate. Empty items are left out.
QList<Address> ParseAddressList(const QString& text);

struct Message
{
    QString senderName;
    QString senderAddress;
    QString replyTo;
    // Comma texts, parsed with ParseAddressList. Bcc recipients get the mail but no header names
    // them.
    QString to;
    QString cc;
    QString bcc;
    QString subject;
    // Plain text, sent as UTF-8.
    QString body;
    // Full paths of the files to attach.
    QStringList attachments;
    // The "X-Mailer" header; none when empty.
    QString mailer;
};

struct Options
{
    QString host;
    quint16 port = 25;
    // With authentication the server's LOGIN or PLAIN mechanism is used, over TLS only.
    bool authenticate = false;
    QString user;
    QString password;
    // How long a connection may take to open, and how long the exchange may go without a sign
    // of the server.
    int connectTimeoutMs = 15000;
    int stallTimeoutMs = 60000;
    // Certificate authorities in PEM; empty uses the system's store.
    QString caFile;
};

struct Result
{
    bool ok = false;
    // Why it failed: libcurl's text and the server's last reply. Never holds the password.
    QString error;
};

Result Send(const Message& message, const Options& options);

} // namespace vn::smtp
