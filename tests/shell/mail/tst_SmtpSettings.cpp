/*
 * Checks how the SMTP settings are kept in their two forms, as an XML element read and written by
 * TSmtp_MailClient and as the record behind ReadSmtpSettings and WriteSmtpSettings. In both forms
 * the password goes to the secret store, and passwords left in older places are still understood.
 * The cases share a MailSettingsRun for settings and an in-memory secret store, which must exist
 * before anything is saved. Ports get the closest look, because a number above 65535 cut to 16
 * bits would turn into another, believable port.
 */
#include "System/Base/Crypt.h"
#include "platform/XmlDom.h"
#include "shell/mail/MailTestSupport.h"
#include "shell/mail/SmtpMailClient.h"
#include "shell/mail/SmtpSettings.h"

#include <QTest>

namespace {

QString SmtpClientFields(const TSmtp_MailClient& client)
{
    return QStringList{client.Server, QString::number(client.Port), client.SimpleAuthorisation ? "1" : "0",
                       client.Username, client.Password, client.SenderName, client.SenderEmail}
        .join(u'|');
}

TSmtp_MailClient FilledSmtpClient()
{
    TSmtp_MailClient client;
    client.Server = QStringLiteral("smtp.x.no");
    client.Port = 587;
    client.SimpleAuthorisation = true;
    client.Username = QStringLiteral("kari");
    // The blank and the letter outside ASCII must survive the way through the secret store as
    // well.
    client.Password = QStringLiteral("hemmelig æ");
    client.SenderName = QStringLiteral("Kari");
    client.SenderEmail = QStringLiteral("kari@x.no");
    return client;
}

} // namespace

class TstSmtpSettings : public QObject
{
    Q_OBJECT
private slots:
    // The element holds six values in their order and no password; the password comes back from
    // the secret store.
    void settingsXmlRoundTrip()
    {
        mailtest::MailSettingsRun run;
        vn::XmlDocument document;
        vn::XmlNode root = document.CreateDocumentElement(QStringLiteral("mail"));
        vn::XmlNode element = root.AppendElement(QStringLiteral("smtp-settings"));
        TSmtp_MailClient saved = FilledSmtpClient();
        saved.SaveSettings(element);
        QCOMPARE(element.ToString(),
                 QStringLiteral("<smtp-settings><server>smtp.x.no</server><port>587</port><simple-authorisation>true"
                                "</simple-authorisation><username>kari</username><sender-name>Kari</sender-name>"
                                "<sender-email>kari@x.no</sender-email></smtp-settings>"));
        TSmtp_MailClient loaded;
        // Saving was given the smtp-settings element itself, but loading takes its parent and
        // finds the element by name.
        loaded.LoadSettings(root);
        QCOMPARE(SmtpClientFields(loaded), SmtpClientFields(saved));
    }

    void loadsOlderAndDamagedElements_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("fields");
        // Encoded at run time with the program's own routine, so the row follows TCrypt and holds
        // no fixed scrambled text.
        const QString scrambled = TCrypt::EncodeHexText("gammelt");
        // Values in the element replace those of the client, and absent ones leave the client as
        // it was: server, port and user name change, the sender stays.
        QTest::newRow("without password")
            << "<m><smtp-settings><server>s</server><port>25</port><username>u</username></smtp-settings></m>"
            << "s|25|0|u||old name|old@x.no";
        // A password element is still read and unscrambled. The port and user name are absent
        // here, so the client's 2525 and "old" remain.
        QTest::newRow("older scrambled password")
            << "<m><smtp-settings><server>s</server><password>" + scrambled + "</password></smtp-settings></m>"
            << "s|2525|0|old|gammelt|old name|old@x.no";
        // Reading goes in element order and stops at the bad port. The server before it is already
        // taken, while the user name after it is not, so the result is a mix of new and old.
        QTest::newRow("port not a number ends the reading")
            << "<m><smtp-settings><server>s</server><port>abc</port><username>u</username></smtp-settings></m>"
            << "s|2525|0|old||old name|old@x.no";
        // 65561 is 65536 + 25, so cutting it to 16 bits would give port 25. It must count as no
        // port and leave 2525.
        QTest::newRow("port 65561 is no port")
            << "<m><smtp-settings><server>s</server><port>65561</port><username>u</username></smtp-settings></m>"
            << "s|2525|0|old||old name|old@x.no";
        QTest::newRow("no element") << "<m/>" << "old|2525|0|old||old name|old@x.no";
    }
    void loadsOlderAndDamagedElements()
    {
        QFETCH(QString, xml);
        QFETCH(QString, fields);
        mailtest::MailSettingsRun run;
        vn::XmlDocument document;
        document.LoadString(xml);
        TSmtp_MailClient client;
        // The client is filled beforehand so that a kept value can be told from a read one. The
        // password and the authorisation flag stay as constructed, which is why the rows expect an
        // empty text and 0.
        client.Server = QStringLiteral("old");
        client.Port = 2525;
        client.Username = QStringLiteral("old");
        client.SenderName = QStringLiteral("old name");
        client.SenderEmail = QStringLiteral("old@x.no");
        client.LoadSettings(document.DocumentElement());
        QCOMPARE(SmtpClientFields(client), fields);
    }

    // The record: the password in the secret store only, an older clear password moved there,
    // an unset or impossible port read as 25.
    void settingsRecord()
    {
        mailtest::MailSettingsRun run;
        TSmtpSettingsRecord record;
        ReadSmtpSettings(record);
        QCOMPARE(record.Port, quint16(25));
        QVERIFY(!IsSmtpActivated());
        record.Server = QStringLiteral("smtp.x.no");
        // Differs from the fallback 25, so the value read back below must have come from the
        // settings.
        record.Port = 465;
        record.SimpleAuthorisation = true;
        record.Username = QStringLiteral("kari");
        record.Password = QStringLiteral("hemmelig");
        record.SenderName = QStringLiteral("Kari");
        record.SenderEmail = QStringLiteral("kari@x.no");
        WriteSmtpSettings(record);
        SetSmtpActivated(true);
        QVERIFY(IsSmtpActivated());
        QString stored;
        // Reads the raw setting past ReadSmtpSettings, which would fill in the password from the
        // secret store and hide a clear copy.
        run.Settings().ReadString(QStringLiteral("SMTP"), QStringLiteral("Password"), stored, false);
        QVERIFY(stored.isEmpty());
        TSmtpSettingsRecord read;
        ReadSmtpSettings(read);
        QCOMPARE(read.Password, QStringLiteral("hemmelig"));
        QCOMPARE(read.Port, quint16(465));
        QCOMPARE(read.Server, record.Server);

        // Plants a clear password and a port that does not fit 16 bits, as the record's own writer
        // would not leave them. The store still holds the earlier password, so reading "klar"
        // shows that the clear one takes precedence.
        run.Settings().WriteString(QStringLiteral("SMTP"), QStringLiteral("Password"), false, QStringLiteral("klar"));
        run.Settings().WriteInteger(QStringLiteral("SMTP"), QStringLiteral("Port"), false, 65561);
        ReadSmtpSettings(read);
        QCOMPARE(read.Password, QStringLiteral("klar"));
        // The record held 465 from the read before, so 25 is set by this read and not left over.
        QCOMPARE(read.Port, quint16(25));
        run.Settings().ReadString(QStringLiteral("SMTP"), QStringLiteral("Password"), stored, false);
        // Reading has a side effect: the clear password is removed from the settings once it has
        // been moved.
        QVERIFY(stored.isEmpty());
    }

    // The accepted range is 1 to 65535, tested at its upper edge and just outside both ends. -1
    // stands for an empty optional, since no port can have that value.
    void portTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("port");
        QTest::newRow("25") << "25" << 25;
        QTest::newRow("65535") << "65535" << 65535;
        QTest::newRow("abc") << "abc" << -1;
        QTest::newRow("0") << "0" << -1;
        QTest::newRow("65536") << "65536" << -1;
        QTest::newRow("65561") << "65561" << -1;
    }
    void portTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, port);
        const std::optional<quint16> parsed = SmtpPortOfText(text);
        QCOMPARE(parsed ? int(*parsed) : -1, port);
    }

    void remembersAddresses()
    {
        mailtest::MailSettingsRun run;
        QVERIFY(ReadRememberedAddresses().isEmpty());
        RememberAddress(QStringLiteral("a@x.no"));
        RememberAddress(QStringLiteral("b@x.no"));
        // Addresses come back in the order they were remembered, and the stored count follows
        // them.
        QCOMPARE(ReadRememberedAddresses(), QStringList({"a@x.no", "b@x.no"}));
        QCOMPARE(run.Settings().ReadInteger(QStringLiteral("Email"), QStringLiteral("NoOfAddresses"), false, 0), 2);
    }

    // Without settings nothing is read or written.
    void withoutSettings()
    {
        // No MailSettingsRun is made here, and the one in an earlier case frees the settings when
        // it ends. The calls must return quietly, leaving the record untouched and the activation
        // unset.
        TSmtpSettingsRecord record;
        record.Server = QStringLiteral("kept");
        ReadSmtpSettings(record);
        WriteSmtpSettings(record);
        SetSmtpActivated(true);
        QCOMPARE(record.Server, QStringLiteral("kept"));
        QVERIFY(!IsSmtpActivated());
    }
};

VN_TEST_CLASS(TstSmtpSettings);
#include "tst_SmtpSettings.moc"
