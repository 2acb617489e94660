/*
 * Opens files, folders, web addresses and mail through the desktop, starts programs, and tells the
 * user by a numbered message when opening fails. Local paths go through OpenLocal, which separates
 * a missing target from a desktop that could not open it. Web addresses go through OpenWebAddress,
 * and the stored connection type decides beforehand whether some of them are opened at all.
 */
#include "System/Base/ShellLaunch.h"

#include "System/Base/MakerAddresses.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/ZolSettings.h"
#include "platform/Launcher.h"
#include "platform/Log.h"
#include "platform/Registry.h"

#include <QFileInfo>

namespace {

// The texts of these messages are fixed in the program, whatever the message file holds.
constexpr int kFileMissing = 1700;
// Shown with the message file's text where there is one; the English text in OpenInNotepad is the
// fallback. The file manager message, 1706, works the same way.
constexpr int kEditorFailed = 1702;
constexpr int kFolderMissing = 1704;
constexpr int kFileManagerFailed = 1706;
constexpr int kNoBrowser = 1709;
constexpr int kNoConnectionForSupport = 1740;
constexpr int kPdfMissing = 1104;
constexpr int kNoPdfReader = 1106;
constexpr int kNoConnection = 2901;
constexpr int kAskRemoteSupport = 10741;
// Its text comes from the message file alone, so without an entry there the user sees the general
// internal error text.
constexpr int kNoMailProgram = 10674;

// Puts the value in place of "%s" in a UTF-8 text. The value itself is not searched again, so a
// file name containing "%s" is shown as it is.
QString WithValue(const char* text, const QString& value)
{
    return QString::fromUtf8(text).replace(QLatin1String("%s"), value);
}

// A folder as the messages show it: without its trailing separator, except the root.
QString ShownFolder(QString folder)
{
    // "/home/a//" becomes "/home/a"; the size test keeps "/" from turning into an empty text.
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

// A message number with its finished text. Callers of OpenLocal build both the missing and the
// failed text beforehand, although at most one is shown.
struct TNumberedText
{
    int number;
    QString text;
};

// Hands a file or folder that was found to the desktop; a missing one and a failure of the
// desktop each have their message.
bool OpenLocal(const QString& path, bool found, TZOLMessageKind kind, const TNumberedText& missing,
               const TNumberedText& failed)
{
    // An empty path counts as missing whatever the caller found, so it never reaches the launcher.
    if (path.isEmpty() || !found) {
        ShowMsg(kind, missing.number, missing.text);
        return false;
    }
    if (!vn::Launcher::OpenLocalPath(path)) {
        ShowMsg(kind, failed.number, failed.text);
        return false;
    }
    return true;
}

} // namespace

bool StartProcess(const QString& commandLine, const QString& workingFolder, TProcessInformation& info)
{
    // Cleared first, so a structure used for an earlier start keeps none of its old values.
    info = TProcessInformation();
    info.ProcessId = vn::Launcher::StartCommandLine(commandLine, workingFolder);
    return true;
}

bool RunProgram(const QString& commandLine, const QString& workingFolder)
{
    TProcessInformation info;
    return StartProcess(commandLine, workingFolder, info);
}

bool RunProgramEx(const QString& commandLine, const QString& workingFolder, TProcessInformation& info)
{
    return StartProcess(commandLine, workingFolder, info);
}

bool OpenInNotepad(const QString& fileName)
{
    // isFile is false for a folder, so a folder's path gets the message about a missing file.
    return OpenLocal(fileName, QFileInfo(fileName).isFile(), TZOLMessageKind::Warning,
                     {kFileMissing, WithValue("File %s doesn't exist.", fileName)},
                     {kEditorFailed, MessageFileText(kEditorFailed, QStringLiteral("Couldn't start the text editor."))});
}

bool ShowInExplorer(const QString& folder)
{
    // Only the message uses the shortened folder name; the desktop gets the path as it was passed
    // in.
    return OpenLocal(folder, QFileInfo(folder).isDir(), TZOLMessageKind::Warning,
                     {kFolderMissing, WithValue("Path %s doesn't exist.", ShownFolder(folder))},
                     {kFileManagerFailed, MessageFileText(kFileManagerFailed, QStringLiteral("Couldn't start the file manager."))});
}

void OpenWebAddress(const QString& address)
{
    // Only Failed brings up the message; other results stay silent. OpenMailTo is stricter and
    // takes nothing but Opened as success.
    if (vn::Launcher::OpenWebAddress(address) == vn::Launcher::OpenResult::Failed)
        ShowMsg(TZOLMessageKind::Information, kNoBrowser, QStringLiteral("No web browser is installed."));
}

void OpenWebAddressIfOnline(const QString& address)
{
    if (GetInternetConnectionType() == 0) {
        ShowMsg(TZOLMessageKind::Error, kNoConnection,
                QStringLiteral("Your current Internet connection setting states there are no Internet connection "
                               "available. Change your connection type in the settings dialog."));
        return;
    }
    OpenWebAddress(address);
}

void OpenPdfFile(const QString& fileName)
{
    OpenLocal(fileName, QFileInfo(fileName).isFile(), TZOLMessageKind::Information,
              {kPdfMissing, WithValue("The PDF document %s was not found.", fileName)},
              {kNoPdfReader, QStringLiteral("No application found in the system that can read the PDF file format. If "
                                            "you want to read this file you must install Adobe Reader or another PDF "
                                            "file reader on your computer.")});
}

bool OpenMailTo(const QString& address)
{
    if (vn::Launcher::OpenWebAddress(QStringLiteral("mailto:") + address) == vn::Launcher::OpenResult::Opened)
        return true;
    ShowMsg(TZOLMessageKind::Error, kNoMailProgram, GetMessageText(kNoMailProgram));
    return false;
}

// Returns the stored connection type: 0 stops the functions that need a connection, 1 makes remote
// support ask first, 2 goes ahead. Missing settings, a missing key or value, a number out of range
// and a registry error all give 2, so only an explicit 0 blocks anything.
std::uint8_t GetInternetConnectionType()
{
    constexpr std::uint8_t kConnected = 2;
    const TZolCommonSettings* common = GetZolCommonSettings();
    if (!common)
        return kConnected;
    try {
        vn::Registry registry(vn::RegistryHive::CurrentUser, true);
        // The value is looked for only once the key is open, as || stops at the first failure.
        if (!registry.OpenKeyReadOnly(u'\\' + common->Path() + QStringLiteral("InternetConnection"))
            || !registry.ValueExists(QStringLiteral("ConnectionType")))
            return kConnected;
        const qint32 type = registry.ReadInteger(QStringLiteral("ConnectionType"));
        // The range is checked before the cast to eight bits; otherwise a stored 256 would become
        // 0 and read as no connection.
        return type >= 0 && type <= 2 ? std::uint8_t(type) : kConnected;
    } catch (const Exception& e) {
        vn::LogLine(QStringLiteral("GetInternetConnectionType: ") + e.Message());
        return kConnected;
    }
}

QString RemoteSupportAddress()
{
    return MakerAddress(TMakerAddress::RemoteHelp);
}

// Type 0 ends with a message, type 1 continues only after the user answers Yes, and type 2 goes
// straight on to the address.
void TISLLight::StartRemoteSupport()
{
    switch (GetInternetConnectionType()) {
    case 0:
        ShowMsg(TZOLMessageKind::Information, kNoConnectionForSupport,
                QStringLiteral("Enligt dina inställningar har du ingen Internet-anslutning. Ändra typ av anslutning "
                               "i inställningsdialogen för att kunna utföra denna åtgärd."));
        return;
    case 1:
        if (AskMsg(kAskRemoteSupport,
                   QStringLiteral("Vill du köra Fjärrsupport?\r\n\r\nDetta kräver en internetanslutning."),
                   TZOLQuestionButtons::YesNo)
            != TZOLAnswer::Yes)
            return;
        break;
    default: break;
    }
    const QString address = RemoteSupportAddress();
    // Checked last, so the user may already have answered the question; a missing address is only
    // logged and no message appears.
    if (address.isEmpty()) {
        vn::LogLine(QStringLiteral("TISLLight.StartRemoteSupport: no address of the remote-support program is set "
                                   "(settings \"RemoteSupport\", \"Address\")."));
        return;
    }
    // Opened without OpenWebAddressIfOnline, since the connection type was already checked above
    // with messages of its own.
    OpenWebAddress(address);
}
