/*
 * Plays the server's side of SMTP for tests and takes apart the mails it receives. The listener
 * hands out sockets, each with a session that cuts the incoming bytes into lines and treats every
 * line according to its current state: command, credentials or mail text. Sessions run on the
 * server's thread and pass commands and finished mails to the owner, whose mutex guards those
 * lists while the test's thread copies them. The script is fixed at construction and read without
 * a lock. The functions at the end work on mail text alone and need no server.
 */
#include "common/LoopbackSmtpServer.h"

#include "common/TestSupport.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>

namespace vntest {
namespace {

// Hands out sockets that can turn to TLS after STARTTLS.
class StartTlsTcpServer : public QTcpServer
{
protected:
    // Queues QSslSocket objects in place of plain ones, which the cast in the server's constructor
    // relies on. The socket starts unencrypted and is a child of the listener, so the destructor
    // finds it there.
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        if (socket->setSocketDescriptor(descriptor))
            addPendingConnection(socket);
        else
            delete socket;
    }
};

// One client's conversation.
class SmtpSession : public QObject
{
public:
    // The session is a child of its socket and is deleted with it, so nobody else keeps a pointer.
    // The greeting goes out at once, because in SMTP the server speaks first.
    SmtpSession(LoopbackSmtpServer& owner, QSslSocket* socket) : QObject(socket), m_owner(owner), m_socket(socket)
    {
        connect(socket, &QSslSocket::readyRead, this, [this] { Read(); });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        if (!owner.Script().silent)
            Reply("220 loopback ESMTP ready");
    }

private:
    enum class State { Command, LoginUser, LoginPassword, Plain, Data };

    void Reply(const QByteArray& line) { m_socket->write(line + "\r\n"); }

    void Read()
    {
        if (m_owner.Script().silent) {
            // The bytes are read and dropped so that they don't pile up in the socket.
            m_socket->readAll();
            return;
        }
        m_buffer += m_socket->readAll();
        qsizetype end;
        // One read may hold several lines or part of one: "NOOP" CRLF "QU" yields one line and
        // leaves "QU" for the next read.
        while ((end = m_buffer.indexOf("\r\n")) >= 0) {
            const QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 2);
            Line(line);
        }
    }

    void Line(const QByteArray& line)
    {
        // The state comes before the content: while mail text is being received, a line reading
        // "QUIT" is text and not a command.
        switch (m_state) {
        case State::Data: DataLine(line); return;
        case State::LoginUser:
            m_mail.authUser = QByteArray::fromBase64(line);
            m_owner.Record("<auth data>");
            m_state = State::LoginPassword;
            Reply("334 UGFzc3dvcmQ6");
            return;
        case State::LoginPassword:
            m_owner.Record("<auth data>");
            FinishAuth(m_mail.authUser, QByteArray::fromBase64(line));
            return;
        case State::Plain:
            m_owner.Record("<auth data>");
            PlainCredentials(line);
            return;
        case State::Command: Command(line); return;
        }
    }

    void Command(const QByteArray& line)
    {
        const QList<QByteArray> words = line.split(' ');
        const QByteArray verb = words.value(0).toUpper();
        const bool auth = verb == "AUTH";
        // Credentials may follow the mechanism on the same line, so only the mechanism is recorded
        // with the verb.
        m_owner.Record(auth ? "AUTH " + words.value(1) : line);
        if (verb == "EHLO" || verb == "HELO") {
            // A STARTTLS or AUTH that the script does not offer matches no branch here and ends at
            // the 502 reply.
            Hello();
        } else if (verb == "STARTTLS" && CanStartTls()) {
            Reply("220 2.0.0 Ready to start TLS");
            // The reply has to leave unencrypted before the handshake starts, as the client waits
            // for it.
            m_socket->flush();
            m_socket->startServerEncryption();
        } else if (auth && m_owner.Script().offerAuth) {
            Authenticate(line);
        } else if (verb == "MAIL") {
            m_mail.mailFrom = Bracketed(line);
            // One connection may send several mails; the recipients of the last one must not carry
            // over. The credentials stay and appear in each later mail.
            m_mail.rcptTo.clear();
            Reply("250 2.1.0 Ok");
        } else if (verb == "RCPT") {
            m_mail.rcptTo << Bracketed(line);
            Reply("250 2.1.5 Ok");
        } else if (verb == "DATA") {
            m_mail.data.clear();
            m_state = State::Data;
            Reply("354 End data with <CR><LF>.<CR><LF>");
        } else if (verb == "QUIT") {
            Reply("221 2.0.0 Bye");
            m_socket->disconnectFromHost();
        } else if (verb == "RSET" || verb == "NOOP") {
            Reply("250 2.0.0 Ok");
        } else {
            Reply("502 5.5.2 Command not recognized");
        }
    }

    void Hello()
    {
        QList<QByteArray> lines{"loopback"};
        if (CanStartTls() && !m_socket->isEncrypted())
            lines << "STARTTLS";
        if (m_owner.Script().offerAuth)
            lines << "AUTH LOGIN PLAIN";
        lines << "8BITMIME";
        // A hyphen after the code says that more lines follow, a space marks the last:
        // "250-loopback", "250-STARTTLS", "250-AUTH LOGIN PLAIN", "250 8BITMIME". Since 8BITMIME
        // is always added, it is the one that ends the list.
        for (qsizetype i = 0; i < lines.size(); ++i)
            Reply("250" + QByteArray(i + 1 < lines.size() ? "-" : " ") + lines[i]);
    }

    bool CanStartTls() const { return m_owner.Script().offerStartTls && m_owner.HasCertificate(); }

    void Authenticate(const QByteArray& line)
    {
        const QList<QByteArray> words = line.split(' ');
        const QByteArray mechanism = words.value(1).toUpper();
        // Only the mechanism is put in upper case; the initial response is base64, where case
        // matters.
        const QByteArray initial = words.value(2);
        if (mechanism == "LOGIN") {
            if (initial.isEmpty()) {
                m_state = State::LoginUser;
                Reply("334 VXNlcm5hbWU6");
            } else {
                m_mail.authUser = QByteArray::fromBase64(initial);
                m_state = State::LoginPassword;
                Reply("334 UGFzc3dvcmQ6");
            }
        } else if (mechanism == "PLAIN") {
            if (initial.isEmpty()) {
                m_state = State::Plain;
                Reply("334 ");
            } else {
                PlainCredentials(initial);
            }
        } else {
            Reply("504 5.5.4 Unrecognized authentication type");
        }
    }

    void PlainCredentials(const QByteArray& encoded)
    {
        // The text is an identity to act as, the user and the password, parted by zero bytes. The
        // first is ignored, and missing parts come out empty.
        const QList<QByteArray> parts = QByteArray::fromBase64(encoded).split('\0');
        FinishAuth(parts.value(1), parts.value(2));
    }

    // Nothing is checked: the credentials are kept for the test to compare, and the scripted reply
    // is sent even if it is a refusal. Either way the session takes commands again.
    void FinishAuth(const QByteArray& user, const QByteArray& password)
    {
        m_state = State::Command;
        m_mail.authUser = user;
        m_mail.authPassword = password;
        m_mail.authOverTls = m_socket->isEncrypted();
        Reply(m_owner.Script().authReply);
    }

    void DataLine(const QByteArray& line)
    {
        if (line == ".") {
            m_state = State::Command;
            // The mail is stored before the reply, so a client that has seen the 250 finds it in
            // Mails().
            m_owner.Accept(m_mail);
            Reply("250 2.0.0 Ok: queued");
            return;
        }
        // Read() cut the line end off, so it is put back. A leading dot was doubled by the client:
        // "..x" becomes ".x".
        m_mail.data += (line.startsWith('.') ? line.mid(1) : line) + "\r\n";
    }

    // Takes what stands between the angle brackets and leaves out parameters after them. An empty
    // pair and missing brackets both give an empty result.
    static QByteArray Bracketed(const QByteArray& line)
    {
        const qsizetype open = line.indexOf('<');
        const qsizetype close = line.indexOf('>', open);
        return open >= 0 && close > open ? line.mid(open + 1, close - open - 1) : QByteArray();
    }

    LoopbackSmtpServer& m_owner;
    QSslSocket* m_socket;
    QByteArray m_buffer;
    State m_state = State::Command;
    // Filled in step by step over the connection; Accept() stores a copy, so it can be reused for
    // the next mail.
    LoopbackSmtpMail m_mail;
};

QSslConfiguration ServerTls(const QString& certificateFile, const QString& keyFile)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    if (certificateFile.isEmpty())
        return configuration;
    QFile certificate(certificateFile);
    QFile key(keyFile);
    if (certificate.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly)) {
        configuration.setLocalCertificate(QSslCertificate(certificate.readAll()));
        configuration.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
    }
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

QByteArray QuotedPrintableDecoded(const QByteArray& text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A "=" before a line end is a soft break and vanishes with it. This is tested first, or
        // the CRLF would be taken for two hex digits.
        if (text[i] == '=' && i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n') {
            i += 2;
        } else if (text[i] == '=' && i + 2 < text.size()) {
            // "a=3Db" becomes "a=b": the two digits give one byte, and the loop's own step passes
            // the third character. A "=" with fewer than two characters after it is copied as it
            // is.
            out += QByteArray::fromHex(text.mid(i + 1, 2));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

LoopbackSmtpServer::LoopbackSmtpServer(const LoopbackSmtpScript& script, const QString& certificateFile,
                                       const QString& keyFile)
    : m_script(script), m_certificateFile(certificateFile), m_keyFile(keyFile)
{
    m_server = new StartTlsTcpServer;
    m_server->moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(
        m_server,
        [this] {
            const QSslConfiguration tls = ServerTls(m_certificateFile, m_keyFile);
            // The configuration is captured by value because this handler outlives the local
            // variable.
            QObject::connect(m_server, &QTcpServer::pendingConnectionAvailable, m_server, [this, tls] {
                while (auto* socket = static_cast<QSslSocket*>(m_server->nextPendingConnection())) {
                    // Set before any STARTTLS can arrive, since the handshake uses the
                    // configuration the socket has by then.
                    socket->setSslConfiguration(tls);
                    new SmtpSession(*this, socket);
                }
            });
            m_server->listen(QHostAddress::LocalHost, 0);
            m_port = m_server->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

LoopbackSmtpServer::~LoopbackSmtpServer()
{
    // Runs on the server's thread because the sockets live there. Deleting the listener takes its
    // sockets and their sessions along, so no session is left to use this object.
    QMetaObject::invokeMethod(
        m_server,
        [this] {
            for (QTcpSocket* socket : m_server->findChildren<QTcpSocket*>())
                socket->abort();
            delete m_server;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QList<QByteArray> LoopbackSmtpServer::Commands() const
{
    QMutexLocker lock(&m_mutex);
    return m_commands;
}

QList<LoopbackSmtpMail> LoopbackSmtpServer::Mails() const
{
    QMutexLocker lock(&m_mutex);
    return m_mails;
}

void LoopbackSmtpServer::Record(const QByteArray& command)
{
    QMutexLocker lock(&m_mutex);
    m_commands << command;
}

void LoopbackSmtpServer::Accept(const LoopbackSmtpMail& mail)
{
    QMutexLocker lock(&m_mutex);
    m_mails << mail;
}

QString LoopbackCertificateFile()
{
    return FixturesDir() + QStringLiteral("/http/loopback.crt");
}

QString LoopbackKeyFile()
{
    return FixturesDir() + QStringLiteral("/http/loopback.key");
}

QByteArray LoopbackHeader(const QByteArray& head, const QByteArray& name)
{
    // A line starting with a space or tab continues the one before, so it is joined to it before
    // the split. The first header of that name wins.
    const QByteArray unfolded = QByteArray(head).replace("\r\n ", " ").replace("\r\n\t", " ");
    for (const QByteArray& line : unfolded.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

QList<LoopbackMimePart> LoopbackMimeParts(const QByteArray& data)
{
    const qsizetype headEnd = data.indexOf("\r\n\r\n");
    const QByteArray type = LoopbackHeader(data.left(headEnd), "Content-Type");
    const qsizetype at = type.indexOf("boundary=");
    if (headEnd < 0 || at < 0)
        return {};
    // The 9 is the length of "boundary=". The value ends at the next semicolon, and surrounding
    // quotes are removed.
    QByteArray boundary = type.mid(at + 9).split(';').first().trimmed();
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    QList<LoopbackMimePart> parts;
    const QByteArray text = data.mid(headEnd + 4);
    const QByteArray delimiter = "--" + boundary;
    // Text ahead of the first delimiter is skipped.
    qsizetype from = text.indexOf(delimiter);
    while (from >= 0) {
        from += delimiter.size();
        if (text.mid(from, 2) == "--")
            break;
        // The CRLF before a delimiter belongs to the delimiter, so it is kept out of the part's
        // body. A part with no delimiter after it is left out.
        const qsizetype next = text.indexOf("\r\n" + delimiter, from);
        if (next < 0)
            break;
        const QByteArray section = text.mid(from + 2, next - from - 2);
        const qsizetype split = section.indexOf("\r\n\r\n");
        LoopbackMimePart part;
        part.headers = section.left(split);
        const QByteArray raw = split < 0 ? QByteArray() : section.mid(split + 4);
        const QByteArray encoding = LoopbackHeader(part.headers, "Content-Transfer-Encoding").toLower();
        part.body = encoding == "base64"             ? QByteArray::fromBase64(raw)
                    : encoding == "quoted-printable" ? QuotedPrintableDecoded(raw)
                                                     : raw;
        parts << part;
        // Steps over that CRLF onto the delimiter's dashes, where the loop expects to start. With
        // boundary "b" and a next of 15, from becomes 17, then 20 after the delimiter, where "--"
        // ends the list.
        from = next + 2;
    }
    return parts;
}

} // namespace vntest
