/*
 * Checks the login from the parts up: user names, work file names, the search for another running
 * copy, and NetworkLogin, which joins them. A file named NW plus the user name in the start folder
 * marks a user as logged in, and a lock on it tells a running copy from a file left behind.
 * ScriptedLogin stands in for the dialog and the answer in MessageLog for the user's reply, so no
 * test waits for input. The global TGloClass object is renewed for each test, but settings written
 * with WriteInitAppString are kept outside it and carry over.
 */
#include "common/TestSupport.h"
#include "common/TvMessageLog.h"
#include "framework/GloClass.h"
#include "framework/SeLogin.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolSettings.h"
#include "platform/FileLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kApp = QStringLiteral("VN");

using MessageLog = vntest::TvMessageLog;

// Creates the file empty, or empties one that exists. It is closed again when the function
// returns, so a lock can be taken on it afterwards. A failed QVERIFY leaves only this function,
// and the calling test goes on.
void Touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// A login dialog that gives the names in turn (upper-cased, as the user-name dialog does) and
// cancels when they run out; records what it was offered.
struct ScriptedLogin
{
    QStringList names;
    QStringList offered;
    TAskUserName Ask()
    {
        // The function keeps a pointer to this object, which must therefore live until the login
        // has returned. The same reference brings in the name to offer and takes back the name
        // entered.
        return [this](QString& name) {
            offered << name;
            if (names.isEmpty())
                return false;
            // Each name is used up, so when one is refused the next question gets the following
            // one.
            name = names.takeFirst().toUpper();
            return true;
        };
    }
};

} // namespace

class TstSeLogin : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test, whereas init runs before each of them, so all
    // tests share one key for their settings.
    void initTestCase() { SetInitAppKey(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel")); }
    void init()
    {
        // Dropped first, so that no user, password or file name from the previous test is left in
        // the object that gets the new folder.
        FreeGloClass();
        m_start = std::make_unique<QTemporaryDir>();
        // The path from QTemporaryDir has no closing slash, and the start folder is given with
        // one.
        GetGloClass().SetStartFolder(m_start->path() + u'/');
    }
    void cleanup() { FreeGloClass(); }

    void userNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("invalid");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("messages");
        // The single message expected for a refused name; the row for an empty name is the one
        // that is refused without it.
        const QStringList refused{"V1133 10141"};
        QTest::newRow("lower case is stored upper") << "ola" << false << "OLA" << QStringList{};
        QTest::newRow("Norwegian letters") << QString::fromUtf8("bjørn") << false << QString::fromUtf8("BJØRN")
                                           << QStringList{};
        QTest::newRow("empty, no message") << "" << true << "" << QStringList{};
        QTest::newRow("blank") << "o la" << true << "O LA" << refused;
        QTest::newRow("at sign") << "ola@" << true << "OLA@" << refused;
        QTest::newRow("euro sign") << QString::fromUtf8("ola€") << true << QString::fromUtf8("OLA€") << refused;
        QTest::newRow("currency sign") << QString::fromUtf8("¤") << true << QString::fromUtf8("¤") << refused;
        // The user name becomes part of file names such as NWOLA.VN$, where a slash would point
        // into another folder.
        QTest::newRow("path separator") << "a/b" << true << "A/B" << refused;
    }
    void userNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, invalid);
        QFETCH(QString, stored);
        QFETCH(QStringList, messages);
        MessageLog log;
        // The call also changes its argument to upper case, even for a name it refuses, which is
        // why name is compared with stored afterwards.
        QCOMPARE(UserNameIsInvalid(name), invalid);
        QCOMPARE(name, stored);
        QCOMPARE(log.entries, messages);
    }

    void workFiles()
    {
        TGloClass& glo = GetGloClass();
        glo.SetAppState(QStringLiteral("OLA"));
        // Filled in so that the last check can show that SetWorkFileNames clears it.
        glo.SetInstanceFileName(QStringLiteral("/somewhere/NWOLA.VN$"));
        SetNetworkWorkFileNames(glo, kApp);
        const QString temp = GetTempFolder();
        const QStringList network{glo.TempBackupFile(), glo.SwapFile(), glo.InstallDataFile(), glo.DecodeFile1(),
                                  glo.DecodeFile2()};
        // Each network name contains the user name, so two users with the same temp folder do not
        // get the same work files.
        QCOMPARE(network, (QStringList{temp + "WWOLA.VN$", temp + "WSOLA", temp + "WPOLA.INI", temp + "CROLA.VN$",
                                       temp + "C2OLA.VN$"}));

        // The names for a single user are fixed: they start with the application code instead of
        // holding the user name, and they lie in the Windows temp path.
        SetWorkFileNames(glo, kApp);
        const QString root = GetWindowsTempPath(true);
        const QStringList single{glo.TempBackupFile(), glo.SwapFile(), glo.InstallDataFile(), glo.DecodeFile1(),
                                 glo.DecodeFile2()};
        QCOMPARE(single, (QStringList{root + "VNWTEMP.BAK", root + "VNWSWAP", root + "VNWPINST.DAT",
                                      root + "VNCR.BAK", root + "VNC2.BAK"}));
        QVERIFY(glo.InstanceFileName().isEmpty());
    }

    void instanceCheck_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("held");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("conflict");
        QTest::addColumn<bool>("remains");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("no file") << false << false << 7 << false << false << QStringList{};
        // Answer 7 takes the file over: it is deleted and there is no conflict.
        QTest::newRow("stale file taken over") << true << false << 7 << false << false << QStringList{"?10002"};
        // Answer 6 leaves the same file alone and reports a conflict, so that the caller can ask
        // for another name.
        QTest::newRow("stale file, another name wanted") << true << false << 6 << true << true
                                                         << QStringList{"?10002"};
        // The answer is 7 as in the row for taking over, but the lock outweighs it: the file stays
        // and the conflict is reported.
        QTest::newRow("held file is never deleted") << true << true << 7 << true << true << QStringList{"?10002"};
    }
    void instanceCheck()
    {
        QFETCH(bool, exists);
        QFETCH(bool, held);
        QFETCH(int, answer);
        QFETCH(bool, conflict);
        QFETCH(bool, remains);
        QFETCH(QStringList, asked);
        TGloClass& glo = GetGloClass();
        glo.SetAppState(QStringLiteral("OLA"));
        const QString file = m_start->filePath(QStringLiteral("NWOLA.VN$"));
        if (exists)
            Touch(file);
        // Another running copy holds its user's file; a lock of this process counts alike.
        vn::FileLock other;
        if (held)
            QCOMPARE(other.Lock(file, vn::FileLockMode::Exclusive), vn::FileLockResult::Locked);
        MessageLog log;
        log.answer = answer;
        QCOMPARE(CheckNetworkInstance(glo, kApp, false), conflict);
        // The name is set whatever the outcome, also when there is a conflict.
        QCOMPARE(glo.InstanceFileName(), file);
        // A file taken over is gone at this point. The check does not make a new one; the full
        // login ends up with the file locked.
        QCOMPARE(QFile::exists(file), remains);
        QCOMPARE(log.entries, asked);
    }

    void alternativeUsers_data()
    {
        QTest::addColumn<QStringList>("alternatives");
        QTest::addColumn<QStringList>("loggedIn");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("conflict");
        QTest::newRow("first alternative free") << QStringList{"kari", "per"} << QStringList{"OLA"} << "KARI" << false;
        // An empty entry does not end the search: the first setting is passed over and the second
        // gives PER.
        QTest::newRow("empty value skipped") << QStringList{"", "per"} << QStringList{"OLA"} << "PER" << false;
        QTest::newRow("user free: no alternative") << QStringList{"kari"} << QStringList{} << "OLA" << false;
        // When the last alternative is taken too, the user name stays at the one tried last, KARI,
        // and does not go back to OLA.
        QTest::newRow("all logged in") << QStringList{"kari"} << QStringList{"OLA", "KARI"} << "KARI" << true;
    }
    void alternativeUsers()
    {
        QFETCH(QStringList, alternatives);
        QFETCH(QStringList, loggedIn);
        QFETCH(QString, user);
        QFETCH(bool, conflict);
        // The settings count from one, so alternatives[0] goes to UserNameInstance1.
        for (int i = 0; i < alternatives.size(); ++i)
            WriteInitAppString(QStringLiteral("UserNameInstance%1").arg(i + 1), alternatives[i], false);
        // The locks have to be held while the check runs, so they live as long as the test and not
        // just for one turn of the loop.
        std::vector<vn::FileLock> others(size_t(loggedIn.size()));
        for (int i = 0; i < loggedIn.size(); ++i) {
            const QString file = m_start->filePath(QStringLiteral("NW%1.VN$").arg(loggedIn[i]));
            Touch(file);
            QCOMPARE(others[size_t(i)].Lock(file, vn::FileLockMode::Exclusive), vn::FileLockResult::Locked);
        }
        MessageLog log;
        TGloClass& glo = GetGloClass();
        glo.SetAppState(QStringLiteral("OLA"));
        // With true as the last argument, the check goes on to the alternative names in the
        // settings when the user is logged in already.
        QCOMPARE(CheckNetworkInstance(glo, kApp, true), conflict);
        QCOMPARE(glo.GetAppState(), user);
        // Blanks the settings for the next row. If PER from the second row stayed in
        // UserNameInstance2, the last row would find a free name where it expects a conflict.
        for (int i = 0; i < alternatives.size(); ++i)
            WriteInitAppString(QStringLiteral("UserNameInstance%1").arg(i + 1), QString(), false);
    }

    void commandLineLogin()
    {
        TGloClass& glo = GetGloClass();
        glo.SetCommandLineUser(QStringLiteral("ola"));
        ScriptedLogin dialog;
        QVERIFY(NetworkLogin(glo, kApp, false, dialog.Ask()));
        // A valid user from the command line goes straight in, without the dialog being opened.
        QVERIFY(dialog.offered.isEmpty());
        QCOMPARE(glo.GetAppState(), QStringLiteral("OLA"));
        QCOMPARE(glo.CommandLineUser(), QStringLiteral("OLA"));
        const QString file = m_start->filePath(QStringLiteral("NWOLA.VN$"));
        QCOMPARE(glo.InstanceFileName(), file);
        QVERIFY(IsLoggedInElsewhere(file));
        // The user name in the swap file shows that the login chose the network names for the work
        // files.
        QVERIFY(glo.SwapFile().endsWith(QStringLiteral("WSOLA")));

        // A second copy with the same user is refused while the first holds the file: the dialog
        // asks for another name.
        TGloClass second;
        second.SetCommandLineUser(QStringLiteral("OLA"));
        MessageLog log;
        // With this answer the existing file is not taken over, and the login turns to the dialog.
        log.answer = 6;
        ScriptedLogin other;
        other.names = {QStringLiteral("kari")};
        QVERIFY(NetworkLogin(second, kApp, false, other.Ask()));
        QCOMPARE(second.GetAppState(), QStringLiteral("KARI"));
        // The dialog starts from the name that was refused.
        QCOMPARE(other.offered, QStringList{"OLA"});
        QCOMPARE(ReadInitAppString(QStringLiteral("LastUserName"), QString(), false), QStringLiteral("KARI"));
        second.InstanceLock().Unlock();
    }

    void dialogLogin()
    {
        TGloClass& glo = GetGloClass();
        // Replaces whatever name an earlier login left in the settings, so that the first offer is
        // known.
        WriteInitAppString(QStringLiteral("LastUserName"), QStringLiteral("PER"), false);
        MessageLog log;
        ScriptedLogin dialog;
        // The first name is refused for its blank, the second is valid but longer than what is
        // kept.
        dialog.names = {QStringLiteral("o la"), QStringLiteral("karianne")};
        // Set beforehand to show that a login through the dialog clears it.
        glo.SetPassword(QStringLiteral("ABCDE"));
        QVERIFY(NetworkLogin(glo, kApp, false, dialog.Ask()));
        // The entry is remembered before it is checked, and offered again.
        QCOMPARE(dialog.offered, (QStringList{"PER", "O LA"}));
        QCOMPARE(log.entries, QStringList{"V1133 10141"});
        // KARIANNE has eight letters and is cut to the first six, KARIAN.
        QCOMPARE(glo.GetAppState(), QStringLiteral("KARIAN"));
        QVERIFY(glo.Password().isEmpty());
        glo.InstanceLock().Unlock();

        TGloClass cancelled;
        // Without names the first question is cancelled. The login then returns false and leaves
        // QUIT as the user name.
        ScriptedLogin none;
        QVERIFY(!NetworkLogin(cancelled, kApp, false, none.Ask()));
        QCOMPARE(cancelled.GetAppState(), QStringLiteral("QUIT"));
    }

    void otherLogins_data()
    {
        QTest::addColumn<QString>("handOverId");
        QTest::addColumn<bool>("embedded");
        QTest::addColumn<bool>("localOnly");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("instanceFile");
        // OLA is on the command line in this row as well, so the hand-over id goes before it.
        QTest::newRow("client-register hand-over") << "42" << false << false << HandOverLoginName() << true;
        // The automation login brings its own user name and holds no lock on an instance file.
        QTest::newRow("automation") << "" << true << false << "OOPSVR" << false;
        // The user name is kept, but no instance file is locked and the work files get their
        // single-user names.
        QTest::newRow("local only") << "" << false << true << "OLA" << false;
    }
    void otherLogins()
    {
        QFETCH(QString, handOverId);
        QFETCH(bool, embedded);
        QFETCH(bool, localOnly);
        QFETCH(QString, user);
        QFETCH(bool, instanceFile);
        TGloClass& glo = GetGloClass();
        glo.SetCommandLineUser(embedded ? QString() : QStringLiteral("OLA"));
        glo.SetHandOverId(handOverId);
        glo.SetEmbeddedStart(embedded);
        // Has no names to give, so a question would be cancelled and the login would fail. Its
        // success shows that none of these ways opens the dialog.
        ScriptedLogin dialog;
        QVERIFY(NetworkLogin(glo, kApp, localOnly, dialog.Ask()));
        QCOMPARE(glo.GetAppState(), user);
        QCOMPARE(glo.Password(), handOverId.isEmpty() ? QString() : HandOverLoginPassword());
        QCOMPARE(glo.InstanceLock().IsLocked(), instanceFile);
        QCOMPARE(glo.SwapFile().endsWith(QStringLiteral("VNWSWAP")), localOnly);
    }

    void instanceFileThatCannotBeMade()
    {
        TGloClass& glo = GetGloClass();
        // This folder is not created, so there is no place where the instance file could be made.
        glo.SetStartFolder(m_start->filePath(QStringLiteral("gone/")));
        glo.SetCommandLineUser(QStringLiteral("OLA"));
        ScriptedLogin dialog;
        QVERIFY(!NetworkLogin(glo, kApp, false, dialog.Ask()));
        // The failure ends in the same state as a cancelled dialog, instead of a login without an
        // instance file.
        QCOMPARE(glo.GetAppState(), QStringLiteral("QUIT"));
    }

private:
    // The start folder of the current test. Replacing it in init removes the previous folder with
    // the files in it.
    std::unique_ptr<QTemporaryDir> m_start;
};

VN_TEST_CLASS(TstSeLogin);
#include "tst_SeLogin.moc"
