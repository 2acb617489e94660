#pragma once

#include "System/Base/DateRules.h"

#include <QString>
#include <cstdint>

// Starting other programs and handing documents, folders and web addresses to the desktop, with
// the numbered messages the user sees when that fails. Everything goes through the platform
// launcher: programs get an argument list, never a shell, and only http, https and mailto
// addresses are opened.

// What the caller may keep of a started program.
struct TProcessInformation
{
    qint64 ProcessId = 0;
};

// Splits the command line into program and arguments and starts it in the working folder (empty:
// the caller's current folder); nothing waits for it. Raises EOSError with the system's text when
// the program could not be started.
bool StartProcess(const QString& commandLine, const QString& workingFolder, TProcessInformation& info);
bool RunProgram(const QString& commandLine, const QString& workingFolder);
bool RunProgramEx(const QString& commandLine, const QString& workingFolder, TProcessInformation& info);

// Opens a text file with the desktop's program for it: warning 1700 when the file is missing,
// 1702 when the desktop could not open it.
bool OpenInNotepad(const QString& fileName);
// Opens the file manager on a folder: warning 1704 when the folder is missing, 1706 when the
// desktop could not open it. The messages show the path without its trailing separator.
bool ShowInExplorer(const QString& folder);
// Opens an http, https or mailto address in the user's programs; any other address is refused
// (and logged). Information 1709 when the desktop could not open it.
void OpenWebAddress(const QString& address);
// OpenWebAddress, unless the connection type is 0 (no Internet): error 2901 then.
void OpenWebAddressIfOnline(const QString& address);
// Opens a PDF file in the desktop's PDF reader: information 1104 when the file is missing, 1106
// when no program could open it.
void OpenPdfFile(const QString& fileName);
// Starts a new mail to the address in the desktop's mail program; false after error 10674 of the
// message file when none could be started.
bool OpenMailTo(const QString& address);

// The user's Internet policy, shared by the family's programs: the integer "ConnectionType" under
// "Common settings\InternetConnection" of the user's hive. 0 no connection, 1 ask before each use,
// 2 connected without asking; a missing key or value, -1, or a value outside -1..2 read as 2.
// Never fails.
std::uint8_t GetInternetConnectionType();

// The settings value that holds the web address of the remote-support program (section
// "RemoteSupport", value "Address"); empty unless the installation sets it.
QString RemoteSupportAddress();

class TISLLight
{
public:
    // Offers the remote-support program: with no Internet connection information 1740; when the
    // policy says ask, question 10741 first; then its address is opened. Without an address set
    // nothing opens (logged).
    static void StartRemoteSupport();
};

// The date rules, as GetDateRules answers them.
inline TDateRules& GetDateRulesFwd()
{
    return GetDateRules();
}
