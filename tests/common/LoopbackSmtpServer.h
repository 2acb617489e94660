#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>

class QTcpServer;

namespace vntest {

// What the loopback SMTP server does; set before the client connects.
struct LoopbackSmtpScript
{
    // Accepts connections but never says a word.
    bool silent = false;
    // Offers STARTTLS (only with a certificate given to the server).
    bool offerStartTls = true;
    // Offers AUTH LOGIN PLAIN.
    bool offerAuth = true;
    // The answer to a completed AUTH.
    QByteArray authReply = "235 2.7.0 Authentication successful";
};

// One mail as the server received it.
struct LoopbackSmtpMail
{
    QByteArray mailFrom;
    QList<QByteArray> rcptTo;
    // The DATA text with dot-stuffing undone and without the closing dot.
    QByteArray data;
    // The credentials of a completed AUTH (empty without one) and whether TLS carried them.
    QByteArray authUser;
    QByteArray authPassword;
    bool authOverTls = false;
};

// An SMTP server on 127.0.0.1 with an ephemeral port, on a thread of its own so that a blocking
// client on the test's thread can talk to it. It answers EHLO, offers STARTTLS on the certificate
// it was given, takes AUTH LOGIN and PLAIN, and records every command line (AUTH data lines as
// "<auth data>") and every mail it accepted.
class LoopbackSmtpServer
{
public:
    explicit LoopbackSmtpServer(const LoopbackSmtpScript& script = LoopbackSmtpScript(),
                                const QString& certificateFile = QString(), const QString& keyFile = QString());
    ~LoopbackSmtpServer();
    LoopbackSmtpServer(const LoopbackSmtpServer&) = delete;
    LoopbackSmtpServer& operator=(const LoopbackSmtpServer&) = delete;

    quint16 Port() const { return m_port; }
    const LoopbackSmtpScript& Script() const { return m_script; }
    bool HasCertificate() const { return !m_certificateFile.isEmpty(); }
    QString CertificateFile() const { return m_certificateFile; }
    QString KeyFile() const { return m_keyFile; }

    QList<QByteArray> Commands() const;
    QList<LoopbackSmtpMail> Mails() const;

    // Called by the connections on the server's thread.
    void Record(const QByteArray& command);
    void Accept(const LoopbackSmtpMail& mail);

private:
    LoopbackSmtpScript m_script;
    QString m_certificateFile;
    QString m_keyFile;
    QThread m_thread;
    QTcpServer* m_server = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QList<QByteArray> m_commands;
    QList<LoopbackSmtpMail> m_mails;
};

// The fixture certificate and key for 127.0.0.1; the certificate is its own authority.
QString LoopbackCertificateFile();
QString LoopbackKeyFile();

// The parts of a multipart mail as (headers, decoded body): base64 and quoted-printable bodies
// decoded.
struct LoopbackMimePart
{
    QByteArray headers;
    QByteArray body;
};
QList<LoopbackMimePart> LoopbackMimeParts(const QByteArray& data);
// The value of a header of a mail or part head (unfolded), empty when absent.
QByteArray LoopbackHeader(const QByteArray& head, const QByteArray& name);

} // namespace vntest
