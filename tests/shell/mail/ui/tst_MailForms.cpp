/*
 * Works the mail and internet dialogs as a user would, by setting texts and clicking buttons, and
 * checks what they store, report and send. Modal dialogs are reached through WhenModal, which is
 * given its steps before the call that opens the dialog, because that call does not return until
 * the dialog is done. Mail goes over a real SMTP exchange with a LoopbackSmtpServer inside the
 * test, whose received mails are then examined. Most cases first make a MailSettingsRun, since the
 * helpers and dialogs read and write the program's settings, and its recorders take the place of
 * message boxes that would wait for a user.
 */
#include "System/Base/HttpProxy.h"
#include "common/DialogTesting.h"
#include "common/LoopbackSmtpServer.h"
#include "platform/Registry.h"
#include "shell/mail/MailTestSupport.h"
#include "shell/mail/SmtpMailClient.h"
#include "shell/mail/ui/EmailComposeForm.h"
#include "shell/mail/ui/InternetPropertyForm.h"
#include "shell/mail/ui/InternetSettings.h"
#include "shell/mail/ui/MailUiLibrary.h"
#include "shell/mail/ui/SmtpDialogs.h"
#include "shell/update/UpdateSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

using vntest::LoopbackSmtpScript;
using vntest::LoopbackSmtpServer;

namespace {

// The SMTP settings of the program pointed at the loopback server.
void UseLoopbackServer(const LoopbackSmtpServer& server, bool authenticate)
{
    // Needs a live MailSettingsRun, as everything here is written to the program's settings. The
    // server must already be running, because its port is asked for at this point.
    TSmtpSettingsRecord record;
    record.Server = QStringLiteral("127.0.0.1");
    record.Port = server.Port();
    record.SimpleAuthorisation = authenticate;
    record.Username = QStringLiteral("kari");
    record.Password = QStringLiteral("hemmelig");
    record.SenderName = QStringLiteral("Kari");
    record.SenderEmail = QStringLiteral("kari@x.no");
    WriteSmtpSettings(record);
    SetSmtpActivated(true);
    // Gives the test server's own certificate as the CA file, so that the client can verify a
    // server no public authority vouches for.
    TZOLSettings::GetInstance().WriteString(QStringLiteral("SMTP"), QStringLiteral("CAFile"), false,
                                            vntest::LoopbackCertificateFile());
}

// Leaves the edit as a user does: focus elsewhere.
void LeaveEdit(QLineEdit* edit)
{
    // The event goes straight to the edit and is handled before sendEvent returns. The form
    // therefore need not be shown or hold the focus, and its reaction can be checked on the next
    // line.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(edit, &out);
}

// Writes the raw number past the settings page, so that a case can store values such as 7 or -1
// that stand for no choice. The path comes from the common settings, which must be set up first. A
// failed QVERIFY marks the case as failed but leaves only this helper.
void WriteConnectionType(qint32 type)
{
    vn::Registry registry(vn::RegistryHive::CurrentUser, false);
    QVERIFY(registry.OpenKey(u'\\' + GetZolCommonSettings()->Path() + QStringLiteral("InternetConnection"), true));
    registry.WriteInteger(QStringLiteral("ConnectionType"), type);
}

// Names come out in the order of the given widgets, so an expected list must follow that order as
// well.
QStringList EnabledOf(const QList<QWidget*>& widgets)
{
    QStringList names;
    for (QWidget* widget : widgets) {
        if (widget->isEnabled())
            names << widget->objectName();
    }
    return names;
}

} // namespace

class TstMailForms : public QObject
{
    Q_OBJECT
private slots:
    // The mail UI is registered and unregistered around every row. The locals of a case are
    // destroyed before cleanup runs, so unregistering takes place when the case's settings are
    // already gone.
    void init() { RegisterMailUi(); }
    void cleanup() { UnregisterMailUi(); }

    // The frame of the SMTP client's settings: the password fields follow the box, and a text
    // that is no port keeps the port the client had.
    void smtpSettingsFrame_data()
    {
        QTest::addColumn<QString>("portText");
        QTest::addColumn<int>("port");
        QTest::newRow("587") << "587" << 587;
        QTest::newRow("abc") << "abc" << 2525;
        QTest::newRow("65561 no longer wraps to 25") << "65561" << 2525;
    }
    void smtpSettingsFrame()
    {
        QFETCH(QString, portText);
        QFETCH(int, port);
        TSmtp_MailClient client;
        // Differs from 25 and from the port typed in any row, so a kept port is told from a
        // default and from a wrapped one: 65561 - 65536 is 25.
        client.Port = 2525;
        client.SimpleAuthorisation = true;
        client.Username = QStringLiteral("kari");
        // The frame works on the client object it is given, so this case needs no program
        // settings.
        TSmtpPropertyFrame frame;
        frame.LoadFrom(client);
        QVERIFY(frame.UserNameEdit->isEnabled());
        // The box starts ticked from the client, so the click takes the tick away. That disables
        // the user name and also clears it, and the empty name is then saved to the client.
        frame.UseAuthorisationCheckBox->click();
        QVERIFY(!frame.UserNameEdit->isEnabled());
        QVERIFY(frame.UserNameEdit->text().isEmpty());
        frame.PortEdit->setText(portText);
        frame.SaveTo(client);
        QCOMPARE(int(client.Port), port);
        // Saving also corrects the edit: after "abc" it shows 2525, the port that was kept, so the
        // screen and the client agree.
        QCOMPARE(frame.PortEdit->text(), QString::number(port));
        QVERIFY(!client.SimpleAuthorisation);
        QVERIFY(client.Username.isEmpty());
    }

    void connectionTypeReads_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("type");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("1") << 1 << 1;
        // 0 and 1 come back as stored. Numbers that name no type, below as well as above the
        // range, are read as 2.
        QTest::newRow("7") << 7 << 2;
        QTest::newRow("-1") << -1 << 2;
        QTest::newRow("255") << 255 << 2;
    }
    void connectionTypeReads()
    {
        QFETCH(int, stored);
        QFETCH(int, type);
        mailtest::MailSettingsRun run;
        WriteConnectionType(stored);
        QCOMPARE(int(TInternetSettingsFrame::ConnectionType()), type);
    }

    void internetPageEnabling_data()
    {
        QTest::addColumn<bool>("email");
        QTest::addColumn<bool>("authentication");
        QTest::addColumn<QStringList>("enabled");
        // The names stand in the same order as the controls listed in the case, server fields
        // before account fields, because the lists are compared element by element.
        const QStringList server{"SMTPServerEdit", "SMTPLabel", "SMTPPortEdit", "PortLabel", "smtpAuthenticationCheckBox",
                                 "smtpSenderLabel", "smtpSenderName", "sendernamelabel", "smtpSenderEmail",
                                 "senderemaillabel"};
        const QStringList account{"smtpAccountEdit", "UsernameLabel", "smtpPasswordEdit", "PasswordLabel"};
        // Authentication is ticked in this row, yet the account fields stay disabled: switching
        // e-mail off overrides it and disables the authentication box too.
        QTest::newRow("off") << false << true << QStringList();
        QTest::newRow("on without authentication") << true << false << server;
        QTest::newRow("on with authentication") << true << true << server + account;
    }
    void internetPageEnabling()
    {
        QFETCH(bool, email);
        QFETCH(bool, authentication);
        QFETCH(QStringList, enabled);
        mailtest::MailSettingsRun run;
        TInternetPropertyForm page;
        // Set with setChecked because click() does nothing on a disabled button, and this box is
        // disabled while e-mail is off.
        if (page.smtpAuthenticationCheckBox->isChecked() != authentication)
            page.smtpAuthenticationCheckBox->setChecked(authentication);
        // A click toggles, so it is made only when the box differs from the wanted state.
        if (page.EmailEnabledCheckBox->isChecked() != email)
            page.EmailEnabledCheckBox->click();
        const QList<QWidget*> controls{page.SMTPServerEdit, page.SMTPLabel, page.SMTPPortEdit, page.PortLabel,
                                       page.smtpAuthenticationCheckBox, page.smtpSenderLabel, page.smtpSenderName,
                                       page.sendernamelabel, page.smtpSenderEmail, page.senderemaillabel,
                                       page.smtpAccountEdit, page.UsernameLabel, page.smtpPasswordEdit,
                                       page.PasswordLabel};
        QCOMPARE(EnabledOf(controls), enabled);
    }

    // The page loads what is stored; a port text that is no port gives 10694 and "25" when left,
    // and is stored as 25; OK stores every value.
    void internetPageStores_data()
    {
        QTest::addColumn<QString>("portText");
        QTest::addColumn<bool>("refused");
        QTest::newRow("abc") << "abc" << true;
        QTest::newRow("65561") << "65561" << true;
        QTest::newRow("587") << "587" << false;
    }
    void internetPageStores()
    {
        QFETCH(QString, portText);
        QFETCH(bool, refused);
        mailtest::MailSettingsRun run;
        // The connection type and the update flag start opposite to what is chosen on the page
        // below, so the values found after saving cannot be the old ones.
        WriteConnectionType(1);
        SetShowUpdates(false);
        TSmtpSettingsRecord record;
        record.Server = QStringLiteral("smtp.x.no");
        record.Password = QStringLiteral("hemmelig");
        // No port is set in the record, and the page is expected to show 25 for it.
        WriteSmtpSettings(record);
        TInternetPropertyForm page;
        QVERIFY(page.Frame->ModemRadioButton->isChecked());
        QCOMPARE(page.SMTPServerEdit->text(), QStringLiteral("smtp.x.no"));
        QCOMPARE(page.SMTPPortEdit->text(), QStringLiteral("25"));
        QCOMPARE(page.smtpPasswordEdit->text(), QStringLiteral("hemmelig"));
        page.SMTPPortEdit->setText(portText);
        LeaveEdit(page.SMTPPortEdit);
        // Leaving the edit with "abc" or "65561" gives one message that quotes the text; a valid
        // port gives none.
        QCOMPARE(run.dialogs.shown,
                 refused ? QStringList{"information: " + portText + " er ikke et gyldig portnummer. Porten settes til 25."}
                         : QStringList());
        // Leaving the edit has replaced a bad text by "25", so it is typed again. This time the
        // edit is not left, and saving itself has to cope with the text, as when OK is reached
        // without a change of focus.
        page.SMTPPortEdit->setText(portText);
        page.Frame->NotConnectedRadioButton->setChecked(true);
        page.CheckForUpdatesAtStartUpCheckBox->setChecked(true);
        page.EmailEnabledCheckBox->setChecked(true);
        page.SaveInternetSettings();
        QCOMPARE(int(TInternetSettingsFrame::ConnectionType()), 0);
        QVERIFY(GetShowUpdates());
        QVERIFY(IsSmtpActivated());
        TSmtpSettingsRecord stored;
        ReadSmtpSettings(stored);
        // Both refused texts end as 25, so 65561 gives the fallback and 587 is the row that shows
        // a typed port being stored.
        QCOMPARE(int(stored.Port), refused ? 25 : 587);
        QCOMPARE(stored.Password, QStringLiteral("hemmelig"));
    }

    // With no record the dialog offers the proxy with empty texts; OK stores Enabled and port 0.
    void proxyDialogWithoutARecord()
    {
        mailtest::MailSettingsRun run;
        // Set up before EditProxySettings, which opens the dialog and holds until these steps have
        // closed it with OK.
        vntest::WhenModal<TProxySettingsForm>([](TProxySettingsForm& form) {
            QVERIFY(form.UseProxyCheckBox->isChecked());
            QVERIFY(form.ServerEdit->text().isEmpty() && form.PortEdit->text().isEmpty());
            QVERIFY(!form.BasicAuthorisationCheckBox->isChecked());
            form.OKButton->click();
        });
        QVERIFY(EditProxySettings());
        TZOLHttproxySettingsRecord record;
        QVERIFY(ReadHttpProxySettings(record));
        QVERIFY(record.Enabled);
        // The port text was left empty, and that is stored as 0.
        QCOMPARE(record.Port, 0);
    }

    void proxyDialogRules()
    {
        mailtest::MailSettingsRun run;
        // Notes whether a record exists and which password it has, whatever that is, so that the
        // end of the case can show that nothing was written.
        TZOLHttproxySettingsRecord before;
        const bool stored = ReadHttpProxySettings(before);
        TProxySettingsForm form;
        form.LoadSettings();
        form.BasicAuthorisationCheckBox->click();
        QVERIFY(form.UserEdit->isEnabled());
        // isHidden is asked because the form has not been shown yet: isVisible answers false for
        // the children of a window that is not on screen.
        QVERIFY(!form.EmbeddedHelpPanel->isHidden());
        form.UseProxyCheckBox->click();
        for (QWidget* control : std::initializer_list<QWidget*>{form.ServerEdit, form.PortEdit,
                                                                form.BasicAuthorisationCheckBox, form.UserEdit})
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        // Switching the proxy off disables the authorisation box but keeps its tick, so switching
        // it on again brings the earlier choice back. The help panel is hidden meanwhile.
        QVERIFY(form.BasicAuthorisationCheckBox->isChecked());
        QVERIFY(form.EmbeddedHelpPanel->isHidden());

        // The port is taken as a whole: "80a" is emptied when the edit is left, not shortened to
        // 80.
        form.PortEdit->setText(QStringLiteral("80a"));
        LeaveEdit(form.PortEdit);
        QVERIFY(form.PortEdit->text().isEmpty());

        form.UseProxyCheckBox->click();
        // Two different passwords make OK fail. The proxy was switched on again just before, so
        // the rule is tested with the proxy in use.
        form.PasswordEdit->setText(QStringLiteral("a"));
        form.Password2Edit->setText(QStringLiteral("b"));
        // The form must be on screen before OK is pressed, or isVisible below could not tell a
        // form that stayed open from one that was never shown.
        form.show();
        form.OKButton->click();
        QCOMPARE(run.messages->Numbers(), QList<int>{2900});
        QVERIFY(form.isVisible());
        // After message 2900 both password fields are emptied, so the user has to type the two
        // again.
        QVERIFY(form.PasswordEdit->text().isEmpty() && form.Password2Edit->text().isEmpty());
        form.reject();
        TZOLHttproxySettingsRecord after;
        // Neither the refused OK nor the rejection may write: the record exists or not just as
        // before, with the same password.
        QCOMPARE(ReadHttpProxySettings(after), stored);
        QCOMPARE(after.Password, before.Password);
    }

    // The compose form over the loopback server: the attachment line, the file byte for byte,
    // 10731 and the new address remembered.
    void composeFormSendsTheFile()
    {
        mailtest::MailSettingsRun run;
        LoopbackSmtpServer server(LoopbackSmtpScript(), vntest::LoopbackCertificateFile(), vntest::LoopbackKeyFile());
        UseLoopbackServer(server, false);
        QTemporaryDir folder;
        QByteArray bytes;
        // Runs from 255 down to 0 and then from 255 to 212, so every byte value occurs, among them
        // NUL, CR, LF and those above 127. A transfer that treats the file as text would change
        // some of them.
        for (int i = 0; i < 300; ++i)
            bytes += char(255 - i % 256);
        const QString file = folder.filePath(QStringLiteral("konsern.vtr"));
        QVERIFY(vntest::WriteFileBytes(file, bytes));
        QString attachLine;
        QString body;
        // The texts are copied out while the dialog is open, before Send, and compared after the
        // call has returned.
        vntest::WhenModal<TEmailComposeForm>([&](TEmailComposeForm& form) {
            attachLine = form.AttachLabel->text();
            body = form.BodyMemo->toPlainText();
            form.SendButton->click();
        });
        // The blank and the tab around the address must be trimmed: both the recipient the server
        // sees and the remembered address are expected without them.
        QVERIFY(SendFileByEmailForm(QStringLiteral(" ny@x.no\t"), file, QString(), QStringLiteral("$$$")));
        QCOMPARE(attachLine, QStringLiteral("Vedlegg:konsern.vtr (") + folder.path() + u')');
        // The form opens with its own prompt as the body, and the "$$$" passed in the call is not
        // shown.
        QCOMPARE(body, QStringLiteral("Here you can write a message to the reciver..."));
        QCOMPARE(server.Mails().size(), 1);
        QCOMPARE(server.Mails().first().rcptTo, QList<QByteArray>{"ny@x.no"});
        const QList<vntest::LoopbackMimePart> parts = vntest::LoopbackMimeParts(server.Mails().first().data);
        // The first part is the message text and the second the file, which must decode to the
        // very bytes written above.
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[1].body, bytes);
        QCOMPARE(run.dialogs.shown, QStringList{"information: E-posten er sendt."});
        QCOMPARE(ReadRememberedAddresses(), QStringList{"ny@x.no"});
    }

    // A failed send says in Norwegian what went wrong and with which server, the server's own
    // refusal after it, and leaves the form open; the address is remembered all the same, once.
    // It once showed libcurl's English text alone ("Login denied").
    void composeFormFailures_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("expected");
        // The first text of each row must begin the message, and the others may stand anywhere in
        // it. The port is left out because it differs from run to run.
        QTest::newRow("535 on AUTH") << false << false
                                     << QStringList{"E-postserveren 127.0.0.1:",
                                                    " godtok ikke brukernavnet eller passordet. (",
                                                    "\r\nSvar fra serveren: 535 5.7.8 Authentication credentials invalid"};
        QTest::newRow("silent server") << true << false
                                       << QStringList{"E-postserveren 127.0.0.1:", " svarte ikke "};
        QTest::newRow("nobody listening")
            << false << true
            << QStringList{"Kunne ikke koble til e-postserveren 127.0.0.1:", "Kontroller SMTP-serveren og porten"};
    }
    void composeFormFailures()
    {
        QFETCH(bool, silent);
        QFETCH(bool, refused);
        QFETCH(QStringList, expected);
        mailtest::MailSettingsRun run;
        LoopbackSmtpScript script;
        script.silent = silent;
        // The same reply is scripted for every row but matters in the first alone: a silent server
        // says nothing, and in the last row the client is pointed at another port.
        script.authReply = "535 5.7.8 Authentication credentials invalid";
        LoopbackSmtpServer server(script, vntest::LoopbackCertificateFile(), vntest::LoopbackKeyFile());
        // Authentication is switched on so that the client sends AUTH and meets the scripted
        // refusal.
        UseLoopbackServer(server, true);
        if (refused) {
            // The port of a server that has ended: nothing listens there any more.
            TSmtpSettingsRecord record;
            ReadSmtpSettings(record);
            {
                // The inner scope ends this server at once, which leaves a port number that was
                // just in use and has no listener. A fixed number could belong to some other
                // program on the machine.
                LoopbackSmtpServer ended(script, vntest::LoopbackCertificateFile(), vntest::LoopbackKeyFile());
                record.Port = ended.Port();
            }
            WriteSmtpSettings(record);
        }
        // An address from before lets the end of the case check the order as well: the new one
        // comes after it.
        RememberAddress(QStringLiteral("gammel@x.no"));
        // A silent server is given up after a second here.
        SetSmtpTimeouts(1000, 1000);
        bool openAfterFirst = false;
        bool openAfterSecond = false;
        vntest::WhenModal<TEmailComposeForm>([&](TEmailComposeForm& form) {
            // By the time click() returns, the sending has failed and been reported, since the
            // recorded dialog does not wait. The form's state can therefore be read on the next
            // line.
            form.SendButton->click();
            openAfterFirst = form.isVisible();
            // Sending again from the same open form shows that it can be retried, and gives the
            // address a second chance to be remembered twice.
            form.SendButton->click();
            openAfterSecond = form.isVisible();
        });
        QVERIFY(!SendFileByEmailForm(QStringLiteral("ny@x.no"), QString(), QString(), QStringLiteral("$$$")));
        QVERIFY(openAfterFirst && openAfterSecond);
        // One message for each of the two attempts.
        QCOMPARE(run.dialogs.shown.size(), 2);
        for (const QString& part : expected)
            QVERIFY2(run.dialogs.shown.first().contains(part), qPrintable(run.dialogs.shown.first()));
        // The Norwegian cause comes first; libcurl's text follows in brackets for the support.
        QVERIFY2(run.dialogs.shown.first().startsWith(expected.first()), qPrintable(run.dialogs.shown.first()));
        // The message carries text from the server and from libcurl, and the password must not
        // slip in with it.
        QVERIFY(!run.dialogs.shown.first().contains(QLatin1String("hemmelig")));
        QVERIFY(server.Mails().isEmpty());
        QCOMPARE(ReadRememberedAddresses(), QStringList({"gammel@x.no", "ny@x.no"}));
        // The timeouts belong to the program and not to MailSettingsRun, so they would stay at one
        // second for later cases if they were not set here.
        SetSmtpTimeouts(15000, 60000);
    }

    void composeFormNeedsEmailActivated()
    {
        mailtest::MailSettingsRun run;
        // While SMTP is switched off, the call answers false.
        SetSmtpActivated(false);
        bool shown = false;
        vntest::WhenModal<TEmailComposeForm>([&shown](TEmailComposeForm&) { shown = true; });
        QVERIFY(!SendFileByEmailForm(QStringLiteral("a@x.no"), QString(), QString(), QString()));
        SetSmtpActivated(true);
        // With SMTP switched on the form opens, but the steps above do not press Send, so the
        // answer is false again. The flag is what shows that the form was reached this time.
        QVERIFY(SendFileByEmailForm(QStringLiteral("a@x.no"), QString(), QString(), QString()) == false);
        QVERIFY(shown);
    }

    // The SMTP client lets the user review the message: To, Cc and Bcc give three RCPT TO and no
    // header names the blind copy; cancelling sends nothing and still answers true.
    void smtpClientSendsTheReviewedMail()
    {
        mailtest::MailSettingsRun run;
        LoopbackSmtpServer server(LoopbackSmtpScript(), vntest::LoopbackCertificateFile(), vntest::LoopbackKeyFile());
        // Only the CA file is taken from the settings here. Server, port and sender are set on the
        // client object itself.
        TZOLSettings::GetInstance().WriteString(QStringLiteral("SMTP"), QStringLiteral("CAFile"), false,
                                                vntest::LoopbackCertificateFile());
        TSmtp_MailClient client;
        client.Server = QStringLiteral("127.0.0.1");
        client.Port = server.Port();
        client.SenderEmail = QStringLiteral("kari@x.no");
        TMail mail;
        mail.To = QStringLiteral("a@x.no");
        // The form arrives filled from the mail, and what the user adds there goes into the
        // message: Cc, Bcc and subject were not set in the mail.
        vntest::WhenModal<TEMailClientForm>([](TEMailClientForm& form) {
            QCOMPARE(form.ToEdit->text(), QStringLiteral("a@x.no"));
            form.CcEdit->setText(QStringLiteral("b@x.no"));
            form.BccEdit->setText(QStringLiteral("c@x.no"));
            form.SubjectEdit->setText(QStringLiteral("Hei"));
            form.SendButton->click();
        });
        QVERIFY(client.Send(mail));
        QCOMPARE(server.Mails().size(), 1);
        const vntest::LoopbackSmtpMail sent = server.Mails().first();
        QCOMPARE(sent.rcptTo, QList<QByteArray>({"a@x.no", "b@x.no", "c@x.no"}));
        // Headers end at the first empty line, so the body is cut off before the search for the
        // blind copy.
        const QByteArray head = sent.data.left(sent.data.indexOf("\r\n\r\n"));
        QVERIFY(vntest::LoopbackHeader(head, "Bcc").isEmpty());
        // The message id ends in "@" and the sender's domain, so only the bracketed address counts.
        QVERIFY2(!head.contains("<c@x.no>"), head.constData());
        QCOMPARE(vntest::LoopbackHeader(head, "Subject"), QByteArray("Hei"));

        // The same mail is offered for review again and cancelled. Send still answers true, so the
        // unchanged number of mails on the server is what shows that nothing went out.
        vntest::WhenModal<TEMailClientForm>([](TEMailClientForm& form) { form.CancelButton->click(); });
        QVERIFY(client.Send(mail));
        QCOMPARE(server.Mails().size(), 1);
    }
};

VN_TEST_CLASS(TstMailForms);
#include "tst_MailForms.moc"
