/*
 * Drives the mail clients and the manager that picks among them while recorders stand where mail
 * would leave the program. A TMail goes either straight to a client's Send or through
 * TMailManager::SendMail, which weighs it against the default client first. RecordingMailClient
 * writes sends and its own destruction to a log, and the recording launcher keeps the command or
 * address a desktop program would have been started with. The cases compare these records with the
 * answers the calls gave. MailManager() is shared by the whole program, so it is freed between
 * cases.
 */
#include "common/RecordingLauncher.h"
#include "platform/XmlDom.h"
#include "reports/PdfTestSupport.h"
#include "shell/mail/MailClients.h"
#include "shell/mail/SmtpMailClient.h"
#include "shell/mail/SmtpSettings.h"
#include "shell/mail/MailTestSupport.h"

#include <QTest>

namespace {

// A client that records what it was asked to send.
class RecordingMailClient : public TMailClient
{
public:
    // One GUID serves as description, short name and identity, so a log line tells which client
    // wrote it. The log is borrowed and must outlive the client, because the destructor still
    // appends to it.
    RecordingMailClient(QString guid, QStringList* log) : m_guid(std::move(guid)), m_log(log) {}
    ~RecordingMailClient() override { *m_log << QStringLiteral("freed ") + m_guid; }
    void GetDescription(QString& description) override { description = m_guid; }
    bool SupportsAttachments() override { return attachments; }
    bool SupportsBodyFormat(quint8 format) override { return format == TMail::kPlainText; }
    bool Send(TMail& mail) override
    {
        *m_log << QStringLiteral("sent ") + mail.Subject;
        return true;
    }
    bool CanSend(QString&) override { return ready; }
    void GetClientGuid(QString& guid) override { guid = m_guid; }
    void GetShortName(QString& name) override { name = m_guid; }

    bool attachments = true;
    bool ready = true;

private:
    QString m_guid;
    QStringList* m_log;
};

} // namespace

class TstMailClients : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this after every row of a data-driven case too, so clients put into the shared
    // manager by one case are gone when the next one counts them.
    void cleanup() { FreeMailManager(); }

    void mailtoUrls_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("attachments");
        QTest::addColumn<QString>("url");
        // An unescaped "&" in the body would end the body field and start a new one, hence %26.
        // The cc and bcc fields stand in the address even when they are empty.
        QTest::newRow("x&y") << "r1" << "Hi there" << "x&y" << QStringList()
                             << "mailto:r1?cc=&bcc=&subject=Hi%20there&body=x%26y";
        QTest::newRow("line break") << "r1" << "" << "a\r\nb" << QStringList() << "mailto:r1?cc=&bcc=&subject=&body=a%0D%0Ab";
        // The escapes are single Latin-1 bytes, æ as %E6 and ø as %F8. UTF-8 would have given two
        // escapes for each letter, such as %C3%A6.
        QTest::newRow("æø encoded, å and Ö kept") << "r1" << "æøåÖ" << "" << QStringList()
                                                 << "mailto:r1?cc=&bcc=&subject=%E6%F8åÖ&body=";
        // The percent sign must be escaped once and before, or together with, the others: escaped
        // last, it would turn the %3D made from "=" into %253D.
        QTest::newRow("reserved characters") << "r1" << "a=b?c#d+e,f/g:h;i%" << "" << QStringList()
                                            << "mailto:r1?cc=&bcc=&subject=a%3Db%3Fc%23d%2Be%2Cf%2Fg%3Ah%3Bi%25&body=";
        // Paths are quoted and joined by commas but not escaped, so the blank in the first one
        // stays a blank. Without files the attach field is left out altogether.
        QTest::newRow("attachments quoted") << "r1" << "" << "" << QStringList{"/t/a b.pdf", "/t/c.vtr"}
                                           << "mailto:r1?cc=&bcc=&subject=&body=&attach=\"/t/a b.pdf\",\"/t/c.vtr\"";
    }
    void mailtoUrls()
    {
        QFETCH(QString, to);
        QFETCH(QString, subject);
        QFETCH(QString, body);
        QFETCH(QStringList, attachments);
        QFETCH(QString, url);
        TMail mail;
        mail.To = to;
        mail.Subject = subject;
        mail.Body = body;
        mail.Attachments = attachments;
        QCOMPARE(TMailTo_MailClient::MailToUrl(mail), url);
    }

    // The mail program gets copies, blind copies, subject, body and files as options and the
    // recipients last; a program that cannot start is "Error".
    void mailProgramArguments()
    {
        mailtest::MailSettingsRun run;
        vntest::RecordingLauncher launcher;
        TMail mail;
        mail.To = QStringLiteral("a@x.no, b@x.no");
        mail.Cc = QStringLiteral("c@x.no");
        // The comma at the end must not yield an empty recipient: one --bcc option is expected,
        // while the two addresses in To become two separate arguments.
        mail.Bcc = QStringLiteral("d@x.no,");
        mail.Subject = QStringLiteral("Årsoppgjør");
        mail.Attachments << QStringLiteral("/t/k.pdf");
        TMapi_MailClient client;
        QVERIFY(client.Send(mail));
        QCOMPARE(launcher.calls, QStringList{"start xdg-email | --cc | c@x.no | --bcc | d@x.no | --subject | Årsoppgjør | "
                                             "--body | Text | --attach | /t/k.pdf | a@x.no | b@x.no @ "});
        // The same mail is sent again, so the answer changes for no other reason than the failing
        // start.
        launcher.startFails = true;
        QVERIFY(!client.Send(mail));
        QCOMPARE(run.dialogs.shown, QStringList{"Error"});
    }

    // Each refused row breaks a single condition and meets the others, so a failing row points at
    // the check that went wrong.
    void sendMailRefusals_data()
    {
        QTest::addColumn<QString>("defaultGuid");
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("withAttachment");
        QTest::addColumn<bool>("sent");
        QTest::newRow("no default client") << "" << 0 << false << false;
        QTest::newRow("plain text") << "{R}" << 0 << true << true;
        QTest::newRow("RTF") << "{R}" << 2 << false << false;
        QTest::newRow("not ready") << "{NOT READY}" << 0 << false << false;
        QTest::newRow("attachment it cannot carry") << "{NO FILES}" << 0 << true << false;
    }
    void sendMailRefusals()
    {
        QFETCH(QString, defaultGuid);
        QFETCH(int, format);
        QFETCH(bool, withAttachment);
        QFETCH(bool, sent);
        // Declared before the manager, since locals are destroyed in reverse order and the clients
        // still write "freed" lines when they go.
        QStringList log;
        TMailManager manager;
        // This client is ready and takes files and plain text. In the "not ready" and "attachment"
        // rows it could carry the mail, so the refusal also shows that the manager does not fall
        // back to another client.
        manager.RegisterMailClient(std::make_unique<RecordingMailClient>(QStringLiteral("{R}"), &log));
        auto notReady = std::make_unique<RecordingMailClient>(QStringLiteral("{NOT READY}"), &log);
        notReady->ready = false;
        manager.RegisterMailClient(std::move(notReady));
        auto noFiles = std::make_unique<RecordingMailClient>(QStringLiteral("{NO FILES}"), &log);
        noFiles->attachments = false;
        manager.RegisterMailClient(std::move(noFiles));
        manager.SetDefaultClient(defaultGuid);
        TMail mail;
        mail.Subject = QStringLiteral("s");
        mail.BodyFormat = quint8(format);
        if (withAttachment)
            mail.Attachments << QStringLiteral("/t/a.pdf");
        QCOMPARE(manager.SendMail(mail), sent);
        // The answer alone is not enough: the log shows whether the mail reached a client, so
        // answering true without sending, or sending and answering false, fails here.
        QCOMPARE(log.contains(QStringLiteral("sent s")), sent);
    }

    // RTF is refused by all three clients, HTML by the SMTP client; a second registration under a
    // GUID is freed and the first stays.
    void theProgramsClients()
    {
        mailtest::MailSettingsRun run;
        TMailComponent component;
        TMailManager& manager = MailManager();
        QCOMPARE(manager.ClientCount(), 3);
        QStringList guids;
        for (int i = 0; i < manager.ClientCount(); ++i) {
            QString guid;
            manager.GetMailClient(i)->GetClientGuid(guid);
            guids << guid;
            QVERIFY(!manager.GetMailClient(i)->SupportsBodyFormat(TMail::kRtf));
            QCOMPARE(manager.GetMailClient(i)->SupportsBodyFormat(TMail::kHtml), guid != TSmtp_MailClient::kGuid);
        }
        QCOMPARE(guids, QStringList({TMapi_MailClient::kGuid, TSmtp_MailClient::kGuid, TMailTo_MailClient::kGuid}));
        // The index one past the last client gives null.
        QVERIFY(!manager.GetMailClient(3));
        TMailClient* first = manager.FindClient(TSmtp_MailClient::kGuid);
        TMailComponent second;
        QCOMPARE(manager.ClientCount(), 3);
        // Comparing pointers tells the client that stayed from an equal one put in its place,
        // which the count of 3 could not show.
        QCOMPARE(manager.FindClient(TSmtp_MailClient::kGuid), first);
        QStringList log;
        manager.RegisterMailClient(std::make_unique<RecordingMailClient>(TMailTo_MailClient::kGuid, &log));
        // The log already holds the line here, so the refused client is freed inside the
        // registration call, while the log is still alive.
        QCOMPARE(log, QStringList{"freed " + TMailTo_MailClient::kGuid});
    }

    // The mailto client names the desktop's mail program and hands it the address.
    void mailtoClientOpensTheAddress()
    {
        PdfDesktop desktop(true);
        desktop.InstallDefaultProgram(QStringLiteral("x-scheme-handler/mailto"));
        vntest::RecordingLauncher launcher;
        TMailTo_MailClient client;
        QVERIFY(client.MailHandlerRegistered());
        QString description;
        client.GetDescription(description);
        // The name in brackets comes from the program installed for the mailto scheme above.
        QCOMPARE(description, QStringLiteral("MailTo protocol (Test program)"));
        TMail mail;
        mail.To = QStringLiteral("a@x.no");
        mail.Subject = QStringLiteral("Hi");
        QVERIFY(client.Send(mail));
        QCOMPARE(launcher.calls.size(), 1);
        QVERIFY2(launcher.calls.first().startsWith(QLatin1String("open mailto:a@x.no?cc=&bcc=&subject=Hi")),
                 qPrintable(launcher.calls.first()));
        QVERIFY(MailTo(QStringLiteral("b@x.no")));
        // With the handler still installed, a failed opening alone must turn the answer to false.
        launcher.openFails = true;
        QVERIFY(!client.Send(mail));
    }

    void mailToWithoutAMailProgram()
    {
        PdfDesktop desktop(false);
        vntest::RecordingLauncher launcher;
        QVERIFY(!MailTo(QStringLiteral("b@x.no")));
        // The missing program is reported by message 10674 before the launcher is tried, which is
        // why its list of calls stays empty.
        QCOMPARE(desktop.Messages->Numbers(), QList<int>{10674});
        QVERIFY(launcher.calls.isEmpty());
    }
};

VN_TEST_CLASS(TstMailClients);
#include "tst_MailClients.moc"
