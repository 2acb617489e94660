#pragma once

#include "framework/CommandLine.h"

#include <QString>
#include <QStringList>

class TGloClass;
class TProtoRoot;
class TVorakConnectionBase;

// The start-up rules of the application object's Se layer: the command line of this start, the
// start folder, the network switch and the command lines a later start hands over.
//
// Linux paths begin with "/", so a path is never read as a switch: at start-up the switches are
// asked of the parameters that name no existing file, and a handed-over line is a switch only
// when it begins with one (blanks before it ignored).

// The parameters that name no existing file.
QStringList SwitchParameters(const QStringList& parameters);

// Reads the switches of the start into the global record, cut to its widths (document paths stay
// whole). The user name is the first parameter when it is a plain word; the document is "/D" or
// else a first parameter naming an existing file. Finally the client-register connection, when
// there is one, gets the login: the command-line user with "/P", or else the current user and the
// record's password.
void ParseStartupCommandLine(TGloClass& glo, const QStringList& parameters = ProgramParameters(),
                             TVorakConnectionBase* connection = nullptr);

// The folder the program was started in, with a trailing "/". When a document was given, the
// start-up value "StartDir" stands in for it unless that folder does not exist; otherwise the
// current folder is written to "StartDir".
QString ReadStartFolder(const TGloClass& glo);

// The installation is a network installation: "IsNetworkActive" of section "Common" in the master
// INI file of the program folder (the file the settings store reads in multi-user mode).
bool IsNetworkInstallation(const QString& applicationCode);

// The values a later start handed over, read into the global record: the document, PE, ST, DI
// and AI values are cleared, then each line sets the value of the first switch it begins with,
// in the order "/D", "/NF", "/C", "/SE", "/PE", "/ST", "/#DI=", "/#AI=".
void ReadHandedOverLines(TGloClass& glo, const QStringList& lines);

// What a later start hands to the running copy: one parameter per line; a first parameter naming
// an existing file goes as "/D" with its absolute path, and "/D" paths are made absolute. Other
// parameters that name existing files are left out: the running copy would read a path that
// begins with "/D" as a document switch, and a start of its own ignores them too.
QStringList HandOverLines(const QStringList& parameters = ProgramParameters());

// ---- the current root and the quit marker, for the whole program ----

// The user-name field of the global record reads "QUIT": the start was refused.
bool IsQuitState();
bool SelectRootById(int rootId);
// -1 when there is no current root.
int CurrentRootId();
// nullptr when there is no application or no current root.
TProtoRoot* CurrentRoot();
// -1 gives the current root.
TProtoRoot* FindRootById(int rootId);
