/*
 * Settles who the program's user is and names the work files that go with that user. NetworkLogin
 * drives it: FirstLogin puts a user into the TGloClass record, then each round checks the name
 * and, unless the login is local only, the instance file; a rejected user leads to the dialog
 * until one passes or the dialog is cancelled. The user name travels in AppState, which also
 * carries the quit marker. CheckNetworkInstance has to run before HoldInstanceFile, because it
 * stores the file name that the latter locks.
 */
#include "framework/SeLogin.h"

#include "framework/GloClass.h"
#include "framework/TvBasic.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/ZolSettings.h"
#include "platform/FileLock.h"
#include "platform/Log.h"
#include "platform/Registry.h"
#include "platform/Text8.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kLastUserName = QStringLiteral("LastUserName");
// The automation server's user.
const QString kEmbeddedUser = QStringLiteral("oopsvr");
constexpr int kUserNameWidth = 6;

// Digits (48 to 57) and letters (65 to 90, 97 to 122) fall in the gaps between the ranges: "A1"
// passes, while "A 1" is stopped by its blank, code 32.
bool IsRefusedInUserName(uchar code)
{
    return (code >= 32 && code <= 47) || (code >= 58 && code <= 62) || code == 64 || (code >= 91 && code <= 95) ||
           (code >= 123 && code <= 126) || code == 128 || code == 164;
}

// The start-up value "UserNameInstance" + n, upper-cased; false when there is no such value.
bool AlternativeUserName(int n, QString& name)
{
    vn::Registry registry(vn::RegistryHive::CurrentUser, true);
    const QString valueName = QStringLiteral("UserNameInstance") + QString::number(n);
    // A missing start-up key counts as a missing value, which ends the caller's search.
    if (InitAppKey().isEmpty() || !registry.OpenKeyReadOnly(InitAppKey()) || !registry.ValueExists(valueName))
        return false;
    name = UpperCaseText(registry.ReadString(valueName));
    return true;
}

// With the user logged in elsewhere, the first alternative user who is not (or, when every one
// is, the last one tried) becomes the user.
void TryAlternativeUsers(TGloClass& glo, const QString& applicationCode)
{
    const QString folder = glo.GetStartFolder();
    QString user = glo.GetAppState();
    QString candidate;
    // The lock is probed first, so a value is looked up only while the current user is taken. The
    // first gap in the numbering ends the search: with values 1 and 3 present, 3 is not tried.
    for (int n = 1; IsLoggedInElsewhere(NetworkInstanceFileName(folder, user, applicationCode)) &&
                    AlternativeUserName(n, candidate);
         ++n) {
        // An empty value keeps the previous user; the loop then probes that user again and goes on
        // to the next number.
        if (!candidate.isEmpty())
            user = candidate;
    }
    glo.SetAppState(user);
}

// Creates the user's instance file and holds it for the run.
bool HoldInstanceFile(TGloClass& glo)
{
    const QString name = glo.InstanceFileName();
    QFile file(name);
    // Append: a file another copy grabbed in the meantime is left as it is.
    if (!file.open(QIODevice::Append)) {
        vn::LogLine(QStringLiteral("Instance file %1 not created: %2").arg(name, file.errorString()));
        return false;
    }
    // Opening only made sure that the file exists. The lock is taken by name and belongs to the
    // global record, so it outlasts this function.
    file.close();
    vn::FileLock& lock = glo.InstanceLock();
    if (lock.Lock(name, vn::FileLockMode::Exclusive) != vn::FileLockResult::Locked) {
        vn::LogLine(QStringLiteral("Instance file %1 not held: %2").arg(name, lock.ErrorString()));
        return false;
    }
    return true;
}

// The first login step: who the start says the user is; the dialog when it says nobody.
bool FirstLogin(TGloClass& glo, const TAskUserName& askUserName)
{
    // A command-line user takes precedence over an embedded start. With a hand-over id that name
    // only selects this branch; the user and password come from the hand-over values.
    if (!glo.CommandLineUser().isEmpty()) {
        if (!glo.HandOverId().isEmpty()) {
            glo.SetAppState(HandOverLoginName());
            glo.SetPassword(HandOverLoginPassword());
        } else {
            glo.SetAppState(glo.CommandLineUser());
        }
        return true;
    }
    if (glo.EmbeddedStart()) {
        glo.SetAppState(kEmbeddedUser);
        return true;
    }
    return LoginNetworkUser(glo, askUserName);
}

} // namespace

void SetWorkFileNames(TGloClass& glo, const QString& applicationCode)
{
    // The code is joined directly to the next part: with "AB" the swap file is called "ABWSWAP".
    const QString folder = GetWindowsTempPath(true) + applicationCode;
    glo.SetInstanceFileName(QString());
    glo.SetSwapFile(folder + QStringLiteral("WSWAP"));
    glo.SetTempBackupFile(folder + QStringLiteral("WTEMP.BAK"));
    glo.SetInstallDataFile(folder + QStringLiteral("WPINST.DAT"));
    glo.SetDecodeFile1(folder + QStringLiteral("CR.BAK"));
    glo.SetDecodeFile2(folder + QStringLiteral("C2.BAK"));
}

void SetNetworkWorkFileNames(TGloClass& glo, const QString& applicationCode)
{
    const QString folder = GetTempFolder();
    // The user must be final by now, as the name goes into each file: user "USER1" with code "AB"
    // gives "WWUSER1.AB$", "WSUSER1" and "WPUSER1.INI".
    const QString user = glo.GetAppState();
    const QString suffix = u'.' + applicationCode + u'$';
    glo.SetTempBackupFile(folder + QStringLiteral("WW") + user + suffix);
    glo.SetSwapFile(folder + QStringLiteral("WS") + user);
    glo.SetInstallDataFile(folder + QStringLiteral("WP") + user + QStringLiteral(".INI"));
    glo.SetDecodeFile1(folder + QStringLiteral("CR") + user + suffix);
    glo.SetDecodeFile2(folder + QStringLiteral("C2") + user + suffix);
}

bool UserNameIsInvalid(QString& userName)
{
    if (userName.isEmpty())
        return true;
    // Done before the check, so the caller gets the upper-case name back even when it is refused.
    userName = UpperCaseText(userName);
    for (const QChar c : userName) {
        if (IsRefusedInUserName(vn::ToText8Char(c.unicode()))) {
            TvShowMsg(QStringLiteral("V1133"), 10141);
            return true;
        }
    }
    return false;
}

QString NetworkInstanceFileName(const QString& startFolder, const QString& userName, const QString& applicationCode)
{
    return startFolder + QStringLiteral("NW") + userName + u'.' + applicationCode + u'$';
}

bool IsLoggedInElsewhere(const QString& instanceFileName)
{
    vn::FileLock probe;
    // The answer holds only for this moment, since another copy may take the file right
    // afterwards; the lock in HoldInstanceFile is what decides.
    const vn::FileLockResult result = probe.Lock(instanceFileName, vn::FileLockMode::Exclusive);
    // A file we may not even read belongs to someone we cannot take it from.
    return result != vn::FileLockResult::Locked && result != vn::FileLockResult::Missing;
}

bool CheckNetworkInstance(TGloClass& glo, const QString& applicationCode, bool tryAlternatives)
{
    // Must come first, as it may change the user from whom the file name below is built.
    if (tryAlternatives)
        TryAlternativeUsers(glo, applicationCode);
    const QString name = NetworkInstanceFileName(glo.GetStartFolder(), glo.GetAppState(), applicationCode);
    glo.SetInstanceFileName(name);
    if (!QFileInfo::exists(name))
        return false;
    if (TvAskMsgEx(10002, kTvButtonsYesNo, QStringLiteral("QUES_10002"), 0) == kMrYes)
        return true;
    // Taking the lock first: a file some copy holds is never deleted.
    vn::FileLock lock;
    if (lock.Lock(name, vn::FileLockMode::Exclusive) != vn::FileLockResult::Locked)
        return true;
    return !QFile::remove(name);
}

bool LoginNetworkUser(TGloClass& glo, const TAskUserName& askUserName)
{
    QString name = glo.CommandLineUser();
    if (name.isEmpty())
        name = ReadInitAppString(kLastUserName, QString(), false);
    // A missing callback counts as a cancelled dialog.
    if (!askUserName || !askUserName(name)) {
        glo.SetAppState(kAppStateQuit);
        return false;
    }
    // Cut after the dialog, so "ADMINISTRATOR" is stored as "ADMINI". The characters are not
    // checked here; NetworkLogin does that in its next round.
    name = name.left(kUserNameWidth);
    glo.SetAppState(name);
    glo.SetPassword(QString());
    WriteInitAppString(kLastUserName, name, false);
    return true;
}

QString HandOverLoginName()
{
    return ReadInitAppString(QStringLiteral("HandOverUser"), QStringLiteral("RRV"), false);
}

QString HandOverLoginPassword()
{
    return ReadInitAppString(QStringLiteral("HandOverPassword"), QStringLiteral("VRK21"), false);
}

bool NetworkLogin(TGloClass& glo, const QString& applicationCode, bool localOnly, const TAskUserName& askUserName)
{
    const bool commandLineUser = !glo.CommandLineUser().isEmpty();
    bool loggedIn = FirstLogin(glo, askUserName);
    while (loggedIn) {
        QString user = glo.GetAppState();
        const bool invalid = UserNameIsInvalid(user);
        // Written back because UserNameIsInvalid upper-cased it, and CheckNetworkInstance builds
        // the file name from AppState.
        glo.SetAppState(user);
        // The order matters: an invalid name never reaches the instance check, and a local login
        // skips it. Alternatives stay allowed in later rounds too when the start named a user.
        if (!invalid && (localOnly || !CheckNetworkInstance(glo, applicationCode, commandLineUser)))
            break;
        loggedIn = LoginNetworkUser(glo, askUserName);
    }
    if (!loggedIn)
        return false;
    if (localOnly) {
        SetWorkFileNames(glo, applicationCode);
    } else if (glo.EmbeddedStart()) {
        SetNetworkWorkFileNames(glo, applicationCode);
    } else if (HoldInstanceFile(glo)) {
        SetNetworkWorkFileNames(glo, applicationCode);
    } else {
        if (commandLineUser)
            glo.SetAppState(kAppStateQuit);
        // Without a command-line user the name stays in AppState, unlike after a cancelled dialog,
        // which stores the quit marker.
        return false;
    }
    // Makes a later NetworkLogin start from this user without opening the dialog first.
    glo.SetCommandLineUser(glo.GetAppState());
    return true;
}
