/*
 * Drives the Altinn manager through logon, expiry and refusal against a loopback server with
 * scripted answers, a set of recording dialogs and a clock that the test sets. Before each test
 * init starts the server and supplies the manager, and cleanup stops it again. A test scripts the
 * service's answer first and then calls the manager, because the request goes out during that
 * call. What the user would have seen is read from the recorded dialog calls.
 */
#include "AltinnDialogsDouble.h"
#include "AltinnStandIn.h"
#include "altinn/AltinnExceptions.h"
#include "altinn/AltinnLibrary.h"
#include "altinn/VnAltinnManager.h"
#include "System/Base/DateTimeValue.h"
#include "System/Base/HttpProxy.h"
#include "System/Base/ZolGlobal.h"
#include "common/LoopbackHttpServer.h"
#include "common/TestSupport.h"
#include "platform/secrets/SecretStore.h"

#include <QTest>

namespace {

// The host's data system as a setting of the test.
class SessionTestManager : public TVnAltinnManager
{
public:
    // HasRejectedCredentials compares the id and password returned here with the pair that Altinn
    // refused, so a test changes the host's side by assigning the two fields.
    QString GetDataSystemId() const override { return hostId; }
    QString GetDataSystemPassword() const override { return hostPassword; }
    QString hostId;
    QString hostPassword;
};

// Gives the message of an EAltinnException, or an empty text when the call went through, so a
// table can hold both outcomes in one column. Exceptions of other types pass on and fail the test.
QString SessionRaised(const std::function<void()>& call)
{
    try {
        call();
    } catch (const EAltinnException& error) {
        return error.Message();
    }
    return QString();
}

} // namespace

// The logon the manager keeps: identity number, data system, reportee, the 30 hours, the
// challenge and the credentials Altinn refused.
class TstAltinnSession : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<vntest::LoopbackHttpServer> m_server;
    SessionTestManager* m_manager = nullptr;
    // The time the manager goes by. StartAltinnTest is given this variable, and a test lets hours
    // pass by assigning to it.
    QDateTime m_now;

    // A challenge answered "Ok" and the code typed: the session then counts from now.
    bool LogOn(altinntest::RecordingAltinnDialogs& dialogs)
    {
        // The answer must be in place before AskForPincode, which sends the challenge and, on Ok,
        // opens the code dialog that returns dialogs.code.
        m_server->Script(altinntest::kAuthPath, altinntest::StandInChallenge(QStringLiteral("Ok"), QStringLiteral("Kode sendt")));
        dialogs.code = QStringLiteral("55555");
        if (!m_manager->AskForPincode(QStringLiteral("123 456 789 01"), QStringLiteral("hemmelig"), 1))
            return false;
        m_manager->SetSessionValid(true);
        return m_manager->IsSessionValid();
    }

private slots:
    void initTestCase()
    {
        altinntest::InitAltinnTestSettings();
    }
    void init()
    {
        m_server = altinntest::StartAltinnTest(m_manager, m_now);
    }
    void cleanup()
    {
        altinntest::StopAltinnTest(m_server);
    }
    void cleanupTestCase() { TZOLSettings::FreeInstance(); }

    void identityNumberIsKeptAsDigits()
    {
        altinntest::RecordingAltinnDialogs dialogs;
        QVERIFY(LogOn(dialogs));
        QCOMPARE(m_manager->GetUserSsn(), QStringLiteral("12345678901"));
        QCOMPARE(dialogs.calls, QStringList{QStringLiteral("pincode Kode sendt")});
        // Asking for value(0) gives an empty request when none arrived, so the test fails on its
        // checks and does not read past the end of the list.
        const QByteArray request = m_server->Requests().value(0).body;
        // The last argument of AskForPincode picks the method of the code: 1 goes out as
        // AltinnPin.
        QVERIFY(request.contains(">AltinnPin<"));
        QVERIFY(request.contains(">12345678901<"));

        // The same digits typed again, with or without blanks, keep the logon.
        m_manager->SetUserSsn(QStringLiteral("12345678901"));
        m_manager->SetUserSsn(QStringLiteral("123-456 789 01"));
        QVERIFY(m_manager->IsSessionValid());
        // One other digit means another person, so the logon made for the first number must not be
        // used.
        m_manager->SetUserSsn(QStringLiteral("12345678902"));
        QVERIFY(!m_manager->IsSessionValid());
    }

    void dataSystemAndReportee_data()
    {
        QTest::addColumn<QString>("setter");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("raised");
        QTest::addColumn<QString>("reportee");
        QTest::newRow("id 0") << "id" << "0" << "DatasystemId mangler!" << "";
        QTest::newRow("id empty") << "id" << "" << "DatasystemId mangler!" << "";
        QTest::newRow("id set") << "id" << "4711" << "" << "";
        QTest::newRow("password empty") << "password" << "" << "Datasystem-passord mangler!" << "";
        // The number is stored although it is refused: ReporteeNumber gives the ten digits after
        // the exception.
        QTest::newRow("10-digit reportee") << "orgno" << "1234567890"
                                           << "Organisasjonsnummer/fødselsnummer er ugyldig!" << "1234567890";
        QTest::newRow("9 digits in groups") << "orgno" << "987 654 321" << "" << "987654321";
        QTest::newRow("identity number") << "orgno" << "010170 12345" << "" << "01017012345";
    }
    void dataSystemAndReportee()
    {
        QFETCH(QString, setter);
        QFETCH(QString, value);
        const auto set = [&] {
            if (setter == QLatin1String("id"))
                m_manager->SetDataSystemId(value);
            else if (setter == QLatin1String("password"))
                m_manager->SetDataSystemPassword(value);
            else
                m_manager->ValidateOrgNo(value);
        };
        QTEST(SessionRaised(set), "raised");
        // The check is made on every call, also when the value was stored before.
        QTEST(SessionRaised(set), "raised");
        // Only the reportee has a value to read back here; the rows for id and password leave that
        // column empty.
        if (setter == QLatin1String("orgno"))
            QTEST(m_manager->ReporteeNumber(), "reportee");
    }

    void aSessionLastsLessThan30Hours()
    {
        altinntest::RecordingAltinnDialogs dialogs;
        QVERIFY(LogOn(dialogs));
        const QDateTime start = m_now;
        // One second short of the limit, 107 999 seconds, the logon still holds. At 108 000 it has
        // ended, so the limit itself is outside.
        m_now = start.addSecs(30 * 3600 - 1);
        QVERIFY(m_manager->IsSessionValid());
        QVERIFY(m_manager->EnsureSession(0));
        m_now = start.addSecs(30 * 3600);
        QVERIFY(!m_manager->IsSessionValid());
        // A stale logon opens the logon dialog again.
        QVERIFY(!m_manager->EnsureSession(2));
        // The argument of EnsureSession is passed on to the dialog, which records it as "connect
        // 2".
        QCOMPARE(dialogs.calls.last(), QStringLiteral("connect 2"));
    }

    void aRefusedChallengeGivesNoCode()
    {
        altinntest::RecordingAltinnDialogs dialogs;
        m_server->Script(altinntest::kAuthPath,
                         altinntest::StandInChallenge(QStringLiteral("InvalidCredentials"), QStringLiteral("Feil passord")));
        QVERIFY(!m_manager->AskForPincode(QStringLiteral("12345678901"), QStringLiteral("feil"), 0));
        QCOMPARE(dialogs.calls, QStringList{QStringLiteral("error Feil passord")});
        QVERIFY(m_manager->OneTimeCode().isEmpty());
        QVERIFY(!m_manager->IsSessionValid());

        // A cancelled code dialog leaves no code either.
        m_server->Script(altinntest::kAuthPath, altinntest::StandInChallenge(QStringLiteral("Ok"), QStringLiteral("Kode")));
        // The service accepts the challenge this time, so the false result comes from the user's
        // cancelling alone.
        dialogs.pincodeConfirmed = false;
        QVERIFY(!m_manager->AskForPincode(QStringLiteral("12345678901"), QStringLiteral("riktig"), 0));
        QVERIFY(m_manager->OneTimeCode().isEmpty());
    }

    void rejectedCredentialsIgnoreLetterCase()
    {
        altinntest::RecordingAltinnDialogs dialogs;
        m_manager->SetDataSystemId(QStringLiteral("System1"));
        m_manager->SetDataSystemPassword(QStringLiteral("Passord"));
        // This fault concerns the data system's id and password, not the user's. The manager
        // remembers the pair it sent, System1 and Passord, as refused.
        m_server->Script(altinntest::kAuthPath,
                         altinntest::StandInFault(0, QStringLiteral("incorrect username/password given for system")));
        QVERIFY(!m_manager->AskForPincode(QStringLiteral("12345678901"), QStringLiteral("x"), 0));
        QCOMPARE(dialogs.calls.value(0), QStringLiteral("error incorrect username/password given for system"));
        // The host's spelling differs from the refused pair in letter case only and must still be
        // recognised. A password with other letters, nytt, is a new one that may be tried.
        m_manager->hostId = QStringLiteral("SYSTEM1");
        m_manager->hostPassword = QStringLiteral("passord");
        QVERIFY(m_manager->HasRejectedCredentials());
        m_manager->hostPassword = QStringLiteral("nytt");
        QVERIFY(!m_manager->HasRejectedCredentials());
        // The refused pair is put back first, so that the last check can only succeed through the
        // clearing.
        m_manager->hostPassword = QStringLiteral("passord");
        m_manager->ClearRejectedCredentials();
        QVERIFY(!m_manager->HasRejectedCredentials());
    }
};

VN_TEST_CLASS(TstAltinnSession);
#include "tst_AltinnSession.moc"
