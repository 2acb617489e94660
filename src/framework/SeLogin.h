#pragma once

#include <QString>
#include <functional>

class TGloClass;

// The login of a network installation and the user's legacy work files.
//
// In a network installation every program user has an instance file "NW" + user + "." +
// application code + "$" in the start folder, which the copy that logged the user in holds with an
// exclusive lock for the whole run. A held file means the user is logged in elsewhere; a file that
// nobody holds was left by a copy that ended without cleaning up and may be taken over.

// Single-user work files: the names the program always used, in the user's private temporary root
// (the program folder of an installation is read-only); no instance file.
void SetWorkFileNames(TGloClass& glo, const QString& applicationCode);
// Network work files in the program's temporary folder, carrying the user name.
void SetNetworkWorkFileNames(TGloClass& glo, const QString& applicationCode);

// Upper-cases the name in place. An empty name is invalid without a message; a name with a blank,
// a punctuation or symbol character of code page 1252 (codes 32-47, 58-62, 64, 91-95, 123-126),
// the euro or the currency sign shows message 10141 ("V1133") and is invalid.
bool UserNameIsInvalid(QString& userName);

QString NetworkInstanceFileName(const QString& startFolder, const QString& userName, const QString& applicationCode);
// Another running copy holds the user's instance file.
bool IsLoggedInElsewhere(const QString& instanceFileName);

// Finds the instance file of the user of the global record. With tryAlternatives, a user logged
// in elsewhere gives way to the start-up values "UserNameInstance1", "UserNameInstance2", ... in
// turn, the first not logged in elsewhere becoming the user. When the final user's file exists,
// question 10002 is asked: Yes is a conflict; otherwise a file nobody holds is deleted, and a held
// one (or one that cannot be deleted) is a conflict. True when there is a conflict.
bool CheckNetworkInstance(TGloClass& glo, const QString& applicationCode, bool tryAlternatives);

// Asks for a user name (filled with the offered one); false when cancelled.
using TAskUserName = std::function<bool(QString& name)>;

// The login dialog: offers the command-line user or else the start-up value "LastUserName". A
// cancel stores the quit marker and answers false; otherwise the user becomes the first six
// characters of the entry, the password is cleared and "LastUserName" is written.
bool LoginNetworkUser(TGloClass& glo, const TAskUserName& askUserName);

// The name and password the login takes when the client-register program hands a client over
// ("/R_R_ID"): start-up values with built-in defaults, never shown or logged.
QString HandOverLoginName();
QString HandOverLoginPassword();

// Logs the user in: a command-line user (or the hand-over login), the automation user, or the
// login dialog, asked again until the name is valid and not logged in elsewhere. Unless local only
// or embedded, the user's instance file is then created and held for the run; when that fails the
// attempt fails, and with a command-line user the start ends with the quit marker, as asking again
// cannot help. True when logged in; the work files are then named.
bool NetworkLogin(TGloClass& glo, const QString& applicationCode, bool localOnly, const TAskUserName& askUserName);
