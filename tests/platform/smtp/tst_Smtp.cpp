/*
 * Checks address parsing and the sending of mail against a loopback SMTP server that records the
 * commands and mails it gets. A sending test starts from SmtpTestMessage and SmtpTestOptions,
 * changes what it is about, calls Send once and then looks at both sides: the result and what the
 * server recorded. The server must exist before the options are built, because they take its port.
 * A failure counts as proven only if the server also holds no mail.
 */
#include "common/LoopbackHttpServer.h"
#include "common/LoopbackSmtpServer.h"
#include "common/TestSupport.h"
#include "platform/smtp/Smtp.h"

#include <QTemporaryDir>
#include <QTest>

using vntest::LoopbackSmtpScript;
using vntest::LoopbackSmtpServer;

namespace {

// The subject has letters outside ASCII and the body a line break, so sending has to encode the
// one and keep the other.
vn::smtp::Message SmtpTestMessage()
{
    vn::smtp::Message message;
    message.senderName = QStringLiteral("Kari Nordmann");
    message.senderAddress = QStringLiteral("kari@x.no");
    message.replyTo = QStringLiteral("kari@x.no");
    message.to = QStringLiteral("a@x.no");
    message.subject = QStringLiteral("Årsoppgjør");
    message.body = QStringLiteral("Hei,\r\nvedlagt.");
    return message;
}

// Gives the client the server's certificate as authority, so STARTTLS can succeed unless a test
// clears caFile. The 1000 ms stall limit is what ends the wait for a silent server.
vn::smtp::Options SmtpTestOptions(const LoopbackSmtpServer& server)
{
    vn::smtp::Options options;
    options.host = QStringLiteral("127.0.0.1");
    options.port = server.Port();
    options.caFile = vntest::LoopbackCertificateFile();
    options.connectTimeoutMs = 3000;
    options.stallTimeoutMs = 1000;
    return options;
}

} // namespace

class TstSmtp : public QObject
{
    Q_OBJECT
private slots:
    // Parsed entries are written as name, bar, address, so an address without a name starts with
    // the bar.
    void parsesAddressLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("parsed");
        QTest::newRow("plain") << "a@x.no" << QStringList{"|a@x.no"};
        QTest::newRow("two with blanks") << " a@x.no , b@x.no " << QStringList{"|a@x.no", "|b@x.no"};
        QTest::newRow("name form") << "Ola Nordmann <ola@x.no>" << QStringList{"Ola Nordmann|ola@x.no"};
        // The comma inside the quotes belongs to the name, so this gives two addresses, not three.
        QTest::newRow("quoted comma") << "\"Doe, Jo\" <jo@x.no>, b@x.no" << QStringList{"Doe, Jo|jo@x.no", "|b@x.no"};
        QTest::newRow("empty items") << ",,a@x.no," << QStringList{"|a@x.no"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void parsesAddressLists()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, parsed);
        QStringList got;
        for (const vn::smtp::Address& address : vn::smtp::ParseAddressList(text))
            got << address.name + u'|' + address.address;
        QCOMPARE(got, parsed);
    }

    // To, Cc and Bcc each get their RCPT TO; only To and Cc are named in the headers; the body
    // and a binary attachment arrive unchanged.
    void sendsToEveryRecipientWithTheAttachment()
    {
        LoopbackSmtpServer server(LoopbackSmtpScript(), vntest::LoopbackCertificateFile(), vntest::LoopbackKeyFile());
        QTemporaryDir folder;
        QByteArray bytes;
        // 7 and 256 have no common factor, so the first 256 steps give every byte value once, zero
        // and line ends included. The last 44 repeat.
        for (int i = 0; i < 300; ++i)
            bytes += char(i * 7 % 256);
        const QString file = folder.filePath(QStringLiteral("Rapport 2026.pdf"));
        QVERIFY(vntest::WriteFileBytes(file, bytes));
        vn::smtp::Message message = SmtpTestMessage();
        message.cc = QStringLiteral("Bo <b@x.no>");
        message.bcc = QStringLiteral("c@x.no");
        message.attachments << file;
        const vn::smtp::Result result = vn::smtp::Send(message, SmtpTestOptions(server));
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(server.Mails().size(), 1);
        const vntest::LoopbackSmtpMail mail = server.Mails().first();
        QCOMPARE(mail.mailFrom, QByteArray("kari@x.no"));
        // To, Cc and Bcc in this order; the name "Bo" is not part of the envelope.
        QCOMPARE(mail.rcptTo, QList<QByteArray>({"a@x.no", "b@x.no", "c@x.no"}));
        // The headers end at the first empty line.
        const QByteArray head = mail.data.left(mail.data.indexOf("\r\n\r\n"));
        QCOMPARE(vntest::LoopbackHeader(head, "To"), QByteArray("<a@x.no>"));
        QCOMPARE(vntest::LoopbackHeader(head, "Cc"), QByteArray("\"Bo\" <b@x.no>"));
        QCOMPARE(vntest::LoopbackHeader(head, "Reply-To"), QByteArray("<kari@x.no>"));
        QCOMPARE(vntest::LoopbackHeader(head, "From"), QByteArray("\"Kari Nordmann\" <kari@x.no>"));
        // The Bcc recipient is named in no header; the Message-ID is left out of the check, as
        // its random part may end in "c" before the sender's "@x.no".
        QVERIFY(vntest::LoopbackHeader(head, "Bcc").isEmpty());
        QByteArray headWithoutId;
        for (const QByteArray& line : head.split('\n'))
            if (!line.startsWith("Message-ID:"))
                headWithoutId += line + '\n';
        QVERIFY(!headWithoutId.contains("c@x.no"));
        // A subject outside ASCII travels as an encoded word: charset, B for Base64, then the
        // Base64 of its UTF-8 bytes.
        QCOMPARE(vntest::LoopbackHeader(head, "Subject"), "=?UTF-8?B?" + QStringLiteral("Årsoppgjør").toUtf8().toBase64() + "?=");
        const QList<vntest::LoopbackMimePart> parts = vntest::LoopbackMimeParts(mail.data);
        QCOMPARE(parts.size(), 2);
        QCOMPARE(QString::fromUtf8(parts[0].body), message.body);
        QVERIFY(vntest::LoopbackHeader(parts[1].headers, "Content-Disposition").contains("Rapport 2026.pdf"));
        QCOMPARE(parts[1].body, bytes);
        // Without authentication the exchange still went over TLS, as the server offered it.
        QVERIFY(server.Commands().count("STARTTLS") == 1);
    }

    void authenticates_data()
    {
        QTest::addColumn<QByteArray>("authReply");
        QTest::addColumn<bool>("ok");
        QTest::newRow("accepted") << QByteArray("235 2.7.0 Authentication successful") << true;
        QTest::newRow("535") << QByteArray("535 5.7.8 Authentication credentials invalid") << false;
    }
    void authenticates()
    {
        QFETCH(QByteArray, authReply);
        QFETCH(bool, ok);
        LoopbackSmtpScript script;
        script.authReply = authReply;
        LoopbackSmtpServer server(script, vntest::LoopbackCertificateFile(), vntest::LoopbackKeyFile());
        vn::smtp::Options options = SmtpTestOptions(server);
        options.authenticate = true;
        options.user = QStringLiteral("kari");
        options.password = QStringLiteral("hemmelig");
        const vn::smtp::Result result = vn::smtp::Send(SmtpTestMessage(), options);
        QCOMPARE(result.ok, ok);
        QCOMPARE(server.Mails().size(), ok ? 1 : 0);
        if (ok) {
            QCOMPARE(server.Mails().first().authUser, QByteArray("kari"));
            QCOMPARE(server.Mails().first().authPassword, QByteArray("hemmelig"));
            QVERIFY(server.Mails().first().authOverTls);
        } else {
            // The error quotes the server's reply so the user learns why, but must not contain the
            // password.
            QVERIFY2(result.error.contains(QLatin1String(authReply)), qPrintable(result.error));
            QVERIFY(!result.error.contains(QLatin1String("hemmelig")));
        }
    }

    // A password never crosses in clear: a server without STARTTLS gets no AUTH and no mail.
    void authenticationNeedsTls()
    {
        // Started without a certificate, this server offers no STARTTLS. The options still hold a
        // user and a password, so keeping them back has to be the client's own decision.
        LoopbackSmtpServer server;
        vn::smtp::Options options = SmtpTestOptions(server);
        options.authenticate = true;
        options.user = QStringLiteral("kari");
        options.password = QStringLiteral("hemmelig");
        const vn::smtp::Result result = vn::smtp::Send(SmtpTestMessage(), options);
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        for (const QByteArray& command : server.Commands())
            QVERIFY2(!command.startsWith("AUTH") && command != "<auth data>", command.constData());
        QVERIFY(server.Mails().isEmpty());
    }

    // Kinds: 0 a silent server, 1 a refused port, 2 no authority for the certificate, 3 a bad
    // recipient list, 4 a missing attachment. The order counts: from 3 upwards the message itself
    // is at fault, and failures() expects that no command was sent. A new kind has to be put on
    // the right side of that line.
    void failures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("to");
        QTest::newRow("silent server") << 0 << "a@x.no";
        QTest::newRow("refused port") << 1 << "a@x.no";
        QTest::newRow("self-signed without its authority") << 2 << "a@x.no";
        QTest::newRow("no recipient") << 3 << " , ";
        // Written out as it is, this address would end its command line and add a second RCPT TO.
        QTest::newRow("line break in an address") << 3 << "a@x.no\r\nRCPT TO:evil@x.no";
        QTest::newRow("missing attachment") << 4 << "a@x.no";
    }
    void failures()
    {
        QFETCH(int, kind);
        QFETCH(QString, to);
        LoopbackSmtpScript script;
        script.silent = kind == 0;
        LoopbackSmtpServer server(script, vntest::LoopbackCertificateFile(), vntest::LoopbackKeyFile());
        vn::smtp::Message message = SmtpTestMessage();
        message.to = to;
        if (kind == 4)
            message.attachments << QStringLiteral("/nonexistent/file.pdf");
        vn::smtp::Options options = SmtpTestOptions(server);
        if (kind == 1)
            options.port = vntest::RefusedLoopbackPort();
        // The server keeps its certificate; only the client loses the authority to check it by.
        if (kind == 2)
            options.caFile.clear();
        const vn::smtp::Result result = vn::smtp::Send(message, options);
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        QVERIFY(server.Mails().isEmpty());
        // A faulty message has to be refused before the client sends the server a command.
        if (kind >= 3)
            QVERIFY(server.Commands().isEmpty());
    }
};

VN_TEST_CLASS(TstSmtp);
#include "tst_Smtp.moc"
