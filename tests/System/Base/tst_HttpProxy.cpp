/*
 * Checks how proxy settings are stored and how downloads and reachability checks use them.
 * Settings go into the registry key and the password into a secret store, here one held in memory.
 * A loopback HTTP server then plays the proxy or the web server, and the requests it recorded show
 * what was really sent. init clears the key and replaces the store before each slot and data row,
 * while TZOLSettings lives for the whole class, so slots that change shared settings have to
 * consider the ones after them.
 */
#include "common/LoopbackHttpServer.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "System/Base/Crypt.h"
#include "System/Base/HttpProxy.h"
#include "System/Base/MakerAddresses.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "platform/Registry.h"
#include "platform/Text8.h"
#include "platform/secrets/SecretStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kProxyKey = QStringLiteral("\\Software\\Tarvesk\\Common settings\\HttpProxy");
// The secret is named after the registry value that used to hold the password, so both places can
// be checked with the same key.
const QString kProxySecret = kProxyKey + QStringLiteral("\\Password");

vn::Registry OpenProxyKey()
{
    // The second argument lets OpenKey create the key, which is needed because init deletes it. A
    // slot that depends on the key being absent must therefore not call this helper before its
    // check.
    vn::Registry registry;
    registry.OpenKey(kProxyKey, true);
    return registry;
}

} // namespace

class TstHttpProxy : public QObject
{
    Q_OBJECT
private:
    // Borrowed: the object belongs to SecretStore after SetInstance, so this pointer must not be
    // used once another instance is set.
    vn::SecretStore* m_secrets = nullptr;

private slots:
    void initTestCase()
    {
        FreeZOLGlobal();
        InitCommonSettings(QStringLiteral("Tarvesk"));
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
    }
    void init()
    {
        auto secrets = std::make_unique<vn::MemorySecretStore>();
        // Taken before the move, because the unique_ptr is null afterwards.
        m_secrets = secrets.get();
        vn::SecretStore::SetInstance(std::move(secrets));
        vn::Registry().DeleteKey(kProxyKey);
    }
    void cleanupTestCase()
    {
        vn::SecretStore::SetInstance(nullptr);
        TZOLSettings::FreeInstance();
    }

    void aMissingKeyLeavesTheRecord()
    {
        TZOLHttproxySettingsRecord settings;
        // A marker that must survive: without the key the call returns false and leaves the
        // caller's record alone.
        settings.Server = QStringLiteral("kept");
        QVERIFY(!ReadHttpProxySettings(settings));
        QCOMPARE(settings.Server, QStringLiteral("kept"));
    }

    void aKeyWithOnlyServerReadsTheDefaults()
    {
        OpenProxyKey().WriteString(QStringLiteral("Server"), QStringLiteral("proxy.local"));
        TZOLHttproxySettingsRecord settings;
        // The record is filled with other values first, so the checks prove that absent values are
        // overwritten with defaults and do not keep what the caller had.
        settings.Enabled = true;
        settings.Port = 8080;
        settings.Username = QStringLiteral("old");
        settings.Password = QStringLiteral("old");
        QVERIFY(ReadHttpProxySettings(settings));
        QCOMPARE(settings.Enabled, false);
        QCOMPARE(settings.Server, QStringLiteral("proxy.local"));
        QCOMPARE(settings.Port, 0);
        QCOMPARE(settings.BasicAuthorisation, false);
        QCOMPARE(settings.Username, QString());
        QCOMPARE(settings.Password, QString());
    }

    void thePasswordGoesToTheSecretStore()
    {
        TZOLHttproxySettingsRecord written{true, QStringLiteral("proxy.local"), 3128, true, QStringLiteral("anne"),
                                           QStringLiteral("Kvist-æøå")};
        WriteHttpProxySettings(written);
        // The password must not also be written to the registry, where it could be read as plain
        // text.
        QVERIFY(!OpenProxyKey().ValueExists(QStringLiteral("Password")));
        QCOMPARE(m_secrets->Read(kProxySecret), std::optional<QString>(QStringLiteral("Kvist-æøå")));
        TZOLHttproxySettingsRecord read;
        QVERIFY(ReadHttpProxySettings(read));
        QCOMPARE(read.Enabled, true);
        QCOMPARE(read.Port, 3128);
        QCOMPARE(read.BasicAuthorisation, true);
        QCOMPARE(read.Username, QStringLiteral("anne"));
        QCOMPARE(read.Password, QStringLiteral("Kvist-æøå"));

        // An empty password removes the secret altogether: Read then gives nullopt, not an empty
        // string.
        written.Password.clear();
        WriteHttpProxySettings(written);
        QCOMPARE(m_secrets->Read(kProxySecret), std::nullopt);
    }

    void aScrambledPasswordIsMovedOnce_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << "hemmelig";
        // The key is applied from its last character, so the first "e" meets an "e" and stays.
        QTest::newRow("a character equal to its key character") << "ekstra";
        // The password has 24 characters and the key 10, so the key is used twice in full and a
        // third time in part.
        QTest::newRow("longer than the key") << "Kvistbølge-Kvistbølge-12";
    }
    void aScrambledPasswordIsMovedOnce()
    {
        QFETCH(QString, password);
        // The registry value is prepared with the same XOR routine and key that the reading code
        // has to undo, since XOR with the same key restores the text.
        const QByteArray scrambled = TCrypt::XorWithKey(vn::ToText8(password), vn::ToText8(QStringLiteral("Kvistbølge")));
        OpenProxyKey().WriteString(QStringLiteral("Password"), vn::FromText8(scrambled));
        TZOLHttproxySettingsRecord read;
        // Reading does the move as a side effect: it returns the plain password, stores it as a
        // secret and deletes the registry value, so later reads find it in the store.
        QVERIFY(ReadHttpProxySettings(read));
        QCOMPARE(read.Password, password);
        QVERIFY(!OpenProxyKey().ValueExists(QStringLiteral("Password")));
        QCOMPARE(m_secrets->Read(kProxySecret), std::optional<QString>(password));
    }

    void downloadsGoThroughTheStoredProxy_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QByteArray>("authorization");
        // The password contains a colon on purpose. Basic authentication separates user and
        // password at the first colon, so later ones belong to the password and need no escaping.
        QTest::newRow("proxy with basic authentication") << true << "anne" << QByteArray("Basic YW5uZTpzM2NyZXQ6eA==");
        QTest::newRow("proxy without authentication") << true << "" << QByteArray();
        QTest::newRow("proxy off") << false << "" << QByteArray();
    }
    void downloadsGoThroughTheStoredProxy()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, user);
        QFETCH(QByteArray, authorization);
        // The stand-in answers for the update host, which no resolver knows.
        vntest::LoopbackHttpServer proxy;
        vntest::LoopbackAnswer list;
        list.body = "<?xml version=\"1.0\"?><list/>";
        proxy.Script("/update/spinfo", list);
        // Authentication is switched on by a non-empty user. The password is written in all rows,
        // so the rows without a user also prove that it is not sent when authentication is off.
        WriteHttpProxySettings({enabled, QStringLiteral("127.0.0.1"), proxy.Port(), !user.isEmpty(), user,
                                QStringLiteral("s3cret:x")});
        // With the proxy off, the same server is addressed directly. A host under .invalid cannot
        // resolve, so a successful download in the other rows must have gone through the proxy.
        const QString url = enabled ? QStringLiteral("http://update.vantrel.invalid/update/spinfo")
                                    : proxy.Url(QStringLiteral("/update/spinfo"));
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("spinfo"));
        QVERIFY(DownloadUrlToFile(url, target));
        QCOMPARE(vntest::FileBytes(target), list.body);
        const QList<vntest::LoopbackRequest> requests = proxy.Requests();
        // One request means the credentials went out with the first attempt, without waiting for
        // the proxy to ask for them.
        QCOMPARE(requests.size(), 1);
        // A proxy is sent the complete address as its request target, a web server just the path.
        QCOMPARE(requests[0].target, enabled ? url.toLatin1() : QByteArray("/update/spinfo"));
        QCOMPARE(requests[0].headers.value("proxy-authorization"), authorization);
    }

    void aFailedDownloadKeepsTheTarget()
    {
        vntest::LoopbackHttpServer server;
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("sptmp"));
        QVERIFY(vntest::WriteFileBytes(target, "earlier"));
        // Nothing is scripted for /missing, so the download fails.
        QVERIFY(!DownloadUrlToFile(server.Url(QStringLiteral("/missing")), target));
        QCOMPARE(vntest::FileBytes(target), QByteArray("earlier"));
        // The folder must hold the target and nothing else, so a failed download also has to clear
        // away any temporary file it made there.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("sptmp")});
    }

    void aDownloadKeepsToTheSettingsOfItsKind()
    {
        // A server dripping a byte every 50 ms would take 10 s; one second is set.
        vntest::LoopbackHttpServer server;
        vntest::LoopbackAnswer drip;
        drip.body = QByteArray(200, 'x');
        drip.dripMs = 50;
        server.Script("/list", drip);
        // 3 * 1024 = 3072 bytes: above the 2 KB set for pages below, but within the limit for
        // ordinary downloads. The same address can thus fail for one kind and succeed for the
        // other.
        server.Script("/large", vntest::LoopbackAnswer{200, {}, QByteArray(3 * 1024, 'x')});
        TZOLSettings& settings = TZOLSettings::GetInstance();
        settings.WriteInteger(QStringLiteral("Http"), QStringLiteral("UpdateListSeconds"), false, 1);
        settings.WriteInteger(QStringLiteral("Http"), QStringLiteral("PageMaxKB"), false, 2);
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("spinfo"));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!DownloadUrlToFile(server.Url(QStringLiteral("/list")), target, THttpCallKind::UpdateList));
        // Five seconds leaves room for a slow machine, yet stays well under the ten the full
        // answer would take. As bytes keep arriving, a timeout on silence alone would not end the
        // call; the limit has to cover its whole duration.
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(!DownloadUrlToFile(server.Url(QStringLiteral("/large")), target, THttpCallKind::Page));
        QVERIFY(DownloadUrlToFile(server.Url(QStringLiteral("/large")), target, THttpCallKind::Download));
        QCOMPARE(vntest::FileBytes(target).size(), 3 * 1024);
        QCOMPARE(HttpLimitsFor(THttpCallKind::UpdateList).DeadlineMs, 1000);
        QCOMPARE(HttpLimitsFor(THttpCallKind::Page).MaxBytes, 2 * 1024);
        // A value that sets no limit takes the default.
        settings.WriteInteger(QStringLiteral("Http"), QStringLiteral("PageMaxKB"), false, 0);
        QCOMPARE(HttpLimitsFor(THttpCallKind::Page).MaxBytes, 16 * 1024 * 1024);
        QCOMPARE(HttpLimitsFor(THttpCallKind::Soap).DeadlineMs, 600 * 1000);
        // The settings object outlives this slot and init does not reset it, so the one-second and
        // 2 KB limits would otherwise apply to the slots that follow.
        settings.EraseSection(QStringLiteral("Http"), false);
    }

    void reachabilityPrefixesOnlyAddressesWithoutScheme_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("asked");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("no scheme") << "update.vantrel.invalid/ok" << QByteArray("http://update.vantrel.invalid/ok") << true;
        QTest::newRow("http") << "http://update.vantrel.invalid/ok" << QByteArray("http://update.vantrel.invalid/ok") << true;
        QTest::newRow("http in capitals") << "HTTP://update.vantrel.invalid/ok" << QByteArray("http://update.vantrel.invalid/ok")
                                          << true;
        // For https the client first asks the proxy for a tunnel, and the target of that request
        // is host and port. This server does not provide one, so the address counts as
        // unreachable.
        QTest::newRow("https stays") << "https://update.vantrel.invalid/ok" << QByteArray("update.vantrel.invalid:443")
                                     << false;
        QTest::newRow("not found") << "update.vantrel.invalid/missing" << QByteArray("http://update.vantrel.invalid/missing")
                                   << false;
        QTest::newRow("moved for good") << "update.vantrel.invalid/moved" << QByteArray("http://update.vantrel.invalid/moved")
                                        << false;
    }
    void reachabilityPrefixesOnlyAddressesWithoutScheme()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, asked);
        QFETCH(bool, reachable);
        vntest::LoopbackHttpServer proxy;
        proxy.Script("/ok", vntest::LoopbackAnswer());
        vntest::LoopbackAnswer moved;
        // A redirect is not taken as success: 301 has to give the same answer as a page that is
        // not found.
        moved.status = 301;
        proxy.Script("/moved", moved);
        WriteHttpProxySettings({true, QStringLiteral("127.0.0.1"), proxy.Port(), false, QString(), QString()});
        QCOMPARE(IsUrlReachable(address), reachable);
        // Ends the slot when nothing was asked, before the next line takes the first element of
        // the list.
        QVERIFY(!proxy.Requests().isEmpty());
        QCOMPARE(proxy.Requests()[0].target, asked);
    }

    void anAddressNotSetUpSaysSo()
    {
        auto messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(messages);
        // Without a configured address the caller gets an empty string and the user has already
        // been told, so the caller need not show a message of its own.
        QCOMPARE(MakerAddressOrMessage(TMakerAddress::StartPageBase), QString());
        QCOMPARE(messages->shown,
                 QStringList{QStringLiteral("1710 information Adressen er ikke satt opp i denne installasjonen.")});
        TZOLSettings::GetInstance().WriteString(QStringLiteral("QvReg"), QStringLiteral("WebServer"), false,
                                                QStringLiteral(" https://qvreg.example/ "));
        // Blanks around the stored address are trimmed, and the count on the next line shows that
        // a configured address brings no further message.
        QCOMPARE(MakerAddressOrMessage(TMakerAddress::QvRegWebServer), QStringLiteral("https://qvreg.example/"));
        QCOMPARE(messages->shown.size(), 1);
        // The class has no cleanup slot, so the recorder has to be taken out here or it would keep
        // receiving messages from later tests.
        SetMessageHandler(nullptr);
    }
};

VN_TEST_CLASS(TstHttpProxy);
#include "tst_HttpProxy.moc"
