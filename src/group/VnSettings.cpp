/*
 * Reads and writes the program's preferences and default folders through typed helpers that look
 * up the settings store on each call, so nothing is cached here. Folder reads go through
 * ReadVnFolder, which supplies the user's own folder as default and expands an environment
 * reference on request. Two replaceable callbacks are kept as shared state: the check-out source,
 * which can redirect the save folder and limit where saves may go, and the navigator hook, which
 * runs after its setting is written. Both are installed by the setters at the end, and the code
 * works without them.
 */
#include "group/VnSettings.h"

#include "Engines/DuzoApi/DuzoAddress.h"
#include "System/Base/FileUtils.h"
#include "System/Base/ZolSettings.h"
#include "group/VnGlo.h"

#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <utility>

namespace {

// The connection kind in which the client register hands out checked-out local files.
constexpr int kVnSettingsCheckedOutKind = 2;

// Section and value names are the keys of what users have already stored. Renaming one makes the
// stored value unfindable, and reads fall back to the default.
const QString kVnSettingsPaths = QStringLiteral("Paths");

TVnCheckOutSource& VnSettingsCheckOutSource()
{
    // A function-local static is built on first use, so the source can be installed or asked for
    // during start-up without depending on the initialization order of other files.
    static TVnCheckOutSource source;
    return source;
}

std::function<void()>& VnSettingsNavigatorHook()
{
    static std::function<void()> hook;
    return hook;
}

// Names are stored as given: none of these sections or values needs encoding.
bool ReadVnBool(const QString& section, const QString& name, bool defaultValue)
{
    TZOLSettings* settings = TryGetSettingsInstance();
    return settings ? settings->ReadBool(section, name, false, defaultValue) : defaultValue;
}

void WriteVnBool(const QString& section, const QString& name, bool value)
{
    if (TZOLSettings* settings = TryGetSettingsInstance())
        settings->WriteBool(section, name, false, value);
}

int ReadVnInteger(const QString& section, const QString& name, int defaultValue)
{
    TZOLSettings* settings = TryGetSettingsInstance();
    return settings ? settings->ReadInteger(section, name, false, defaultValue) : defaultValue;
}

void WriteVnInteger(const QString& section, const QString& name, int value)
{
    if (TZOLSettings* settings = TryGetSettingsInstance())
        settings->WriteInteger(section, name, false, value);
}

// Takes its own copy because ExpandEnvVariable changes the string in place; the caller's text
// keeps its reference.
QString ExpandedVnFolder(QString folder, bool expand)
{
    if (expand)
        ExpandEnvVariable(folder);
    return folder;
}

// The folders' default. The program folder is read-only on an installed system and shared by
// every user of the machine, so the default is a folder of the user's own. Reading it makes
// nothing: whatever writes there makes it (a save dialog while it shows, the writers of files).
QString DefaultVnFolder()
{
    return GetUserVantrelFolder();
}

QString ReadVnFolder(const QString& name, bool expand)
{
    const QString defaultFolder = DefaultVnFolder();
    // Starts as the default so that a missing store still yields a usable answer. Expansion comes
    // last and therefore applies to a stored value and to the default alike.
    QString folder = defaultFolder;
    if (TZOLSettings* settings = TryGetSettingsInstance())
        settings->ReadString(kVnSettingsPaths, name, folder, false, defaultFolder);
    return ExpandedVnFolder(folder, expand);
}

void WriteVnFolder(const QString& name, const QString& folder)
{
    TZOLSettings* settings = TryGetSettingsInstance();
    if (!settings)
        return;
    settings->WriteSectionVersion(kVnSettingsPaths, false);
    // The text is stored as passed, so a %NAME% in it stays a reference and is resolved at each
    // expanding read. To keep the reference when editing a folder, read it with expand false
    // before writing it back.
    settings->WriteString(kVnSettingsPaths, name, false, folder);
}

} // namespace

QString GetUserVantrelFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without a documents folder the result stays empty instead of becoming the relative path
    // "Vantrel/", which would depend on the current directory.
    return documents.isEmpty() ? QString() : QDir(documents).filePath(QStringLiteral("Vantrel")) + u'/';
}

bool IsInsideProgramFolder(const QString& folder)
{
    if (folder.trimmed().isEmpty())
        return false;
    const auto resolved = [](const QString& path) {
        // canonicalFilePath resolves symbolic links but is empty for a path that does not exist,
        // so such a folder is compared by its cleaned absolute path instead.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        return (canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical) + u'/';
    };
    QString expanded = folder;
    ExpandEnvVariable(expanded);
    // The slash that the lambda appends to both sides makes the prefix match whole folder names:
    // "/opt/app2/" is not inside "/opt/app/", while the program folder itself counts as inside.
    return resolved(expanded).startsWith(resolved(GetModuleFolder()));
}

bool GetLongFileName()
{
    return ReadVnBool(QStringLiteral("FileNameLength"), QStringLiteral("LongFileName"), true);
}

void SetLongFileName(bool value)
{
    WriteVnBool(QStringLiteral("FileNameLength"), QStringLiteral("LongFileName"), value);
}

bool GetMakeBackupAtSave()
{
    return ReadVnBool(QStringLiteral("Save"), QStringLiteral("MakeBackupAtSave"), true);
}

void SetMakeBackupAtSave(bool value)
{
    WriteVnBool(QStringLiteral("Save"), QStringLiteral("MakeBackupAtSave"), value);
}

bool GetCompositionFilename()
{
    return ReadVnBool(QStringLiteral("Save"), QStringLiteral("CompositionFilename"), true);
}

void SetCompositionFilename(bool value)
{
    WriteVnBool(QStringLiteral("Save"), QStringLiteral("CompositionFilename"), value);
}

int GetComposition()
{
    // The number is passed on as stored; neither this function nor SetComposition clamps it.
    return ReadVnInteger(QStringLiteral("Save"), QStringLiteral("Composition"), 3);
}

void SetComposition(int value)
{
    WriteVnInteger(QStringLiteral("Save"), QStringLiteral("Composition"), value);
}

int GetAboutState()
{
    return ReadVnInteger(QStringLiteral("About"), QStringLiteral("State"), 1);
}

void SetAboutState(int value)
{
    WriteVnInteger(QStringLiteral("About"), QStringLiteral("State"), value);
}

bool GetAmModuleUseDefault()
{
    // The default is taken from the globals on every call, so until a value is stored the answer
    // follows that flag.
    return ReadVnBool(QStringLiteral("AmModule"), QStringLiteral("UseDefault"), GetVnGlo().AmModuleDefault != 0);
}

void SetAmModuleUseDefault(bool value)
{
    WriteVnBool(QStringLiteral("AmModule"), QStringLiteral("UseDefault"), value);
}

bool GetImportBalanceZero()
{
    return ReadVnBool(QStringLiteral("Import"), QStringLiteral("BalanceZero"), false);
}

void SetImportBalanceZero(bool value)
{
    WriteVnBool(QStringLiteral("Import"), QStringLiteral("BalanceZero"), value);
}

bool GetUseTkColors()
{
    return ReadVnBool(QStringLiteral("More"), QStringLiteral("UseTkColors"), true);
}

void SetUseTkColors(bool value)
{
    WriteVnBool(QStringLiteral("More"), QStringLiteral("UseTkColors"), value);
}

bool GetUseWindowsTheme()
{
    return ReadVnBool(QStringLiteral("More"), QStringLiteral("UseWindowsTheme"), true);
}

void SetUseWindowsTheme(bool value)
{
    WriteVnBool(QStringLiteral("More"), QStringLiteral("UseWindowsTheme"), value);
}

bool GetLockNotes()
{
    return ReadVnBool(QStringLiteral("Application"), QStringLiteral("LockNotes"), true);
}

void SetLockNotes(bool value)
{
    WriteVnBool(QStringLiteral("Application"), QStringLiteral("LockNotes"), value);
}

QString GetNotesExportPassword()
{
    const QString defaultWord = QStringLiteral("Brama");
    // Preset for the case without a store, as in ReadVnFolder; with a store, the same default is
    // passed along for a value that is absent.
    QString word = defaultWord;
    if (TZOLSettings* settings = TryGetSettingsInstance())
        settings->ReadString(QStringLiteral("Application"), QStringLiteral("NotesExportPassword"), word, false,
                             defaultWord);
    return word;
}

bool GetUseNavigator()
{
    return ReadVnBool(QStringLiteral("Application"), QStringLiteral("UseNavigator"), true);
}

void SetUseNavigator(bool value)
{
    WriteVnBool(QStringLiteral("Application"), QStringLiteral("UseNavigator"), value);
    // Runs after the write, so a hook that calls GetUseNavigator sees the new value. It also runs
    // when the value did not change.
    if (const auto& hook = VnSettingsNavigatorHook())
        hook();
}

bool GetCheckFileUpdatesOnStartup()
{
    return ReadVnBool(QStringLiteral("More"), QStringLiteral("CheckFileUpdatesOnStartup"), true);
}

void SetCheckFileUpdatesOnStartup(bool value)
{
    WriteVnBool(QStringLiteral("More"), QStringLiteral("CheckFileUpdatesOnStartup"), value);
}

bool GetShowAcqusitionModule()
{
    // The spelling of the value name is part of the key; correcting it would lose stored choices
    // and bring back the default.
    return ReadVnBool(QStringLiteral("More"), QStringLiteral("ShowAcqusitionModule"), true);
}

void SetShowAcqusitionModule(bool value)
{
    WriteVnBool(QStringLiteral("More"), QStringLiteral("ShowAcqusitionModule"), value);
}

bool GetShowWorkflow()
{
    return ReadVnBool(QStringLiteral("More"), QStringLiteral("ShowWorkflow"), true);
}

void SetShowWorkflow(bool value)
{
    WriteVnBool(QStringLiteral("More"), QStringLiteral("ShowWorkflow"), value);
}

bool GetShowFieldHelp()
{
    return ReadVnBool(QStringLiteral("More"), QStringLiteral("ShowFieldHelp"), true);
}

void SetShowFieldHelp(bool value)
{
    WriteVnBool(QStringLiteral("More"), QStringLiteral("ShowFieldHelp"), value);
}

QString GetSaveFolder(bool expand, bool useSetting)
{
    const TVnCheckOutSource& source = VnSettingsCheckOutSource();
    // Both members are tested before use because calling an empty std::function throws. No
    // ConnectionKind counts as kind 0, which leads to the ordinary setting.
    const int kind = source.ConnectionKind ? source.ConnectionKind() : 0;
    if (kind == kVnSettingsCheckedOutKind && !useSetting && source.CheckedOutFolder)
        return ExpandedVnFolder(source.CheckedOutFolder(), expand);
    return ReadVnFolder(QStringLiteral("Save"), expand);
}

bool OutsideCheckedOutFolder(const QString& folder)
{
    const TVnCheckOutSource& source = VnSettingsCheckOutSource();
    const int kind = source.ConnectionKind ? source.ConnectionKind() : 0;
    if (kind != kVnSettingsCheckedOutKind)
        return false;
    const QString checkedOut = source.CheckedOutFolder ? ExpandedVnFolder(source.CheckedOutFolder(), true) : QString();
    // With checked-out files in use but their folder unknown, every folder counts as outside.
    if (checkedOut.isEmpty())
        return true;
    // Cleaning removes ".." steps and the added slash keeps the match to whole names: with
    // "/data/co" checked out, "/data/co/a" and "/DATA/CO" are inside, while "/data/co2" is
    // outside. The folder argument is not expanded here, so the caller must pass it without a
    // %NAME% reference.
    const QString inside = QDir::cleanPath(QDir(checkedOut).absolutePath()) + u'/';
    const QString target = QDir::cleanPath(QDir(folder).absolutePath()) + u'/';
    return !target.startsWith(inside, Qt::CaseInsensitive);
}

void SetSaveFolder(const QString& folder)
{
    WriteVnFolder(QStringLiteral("Save"), folder);
}

QString GetSieImportFolder(bool expand)
{
    return ReadVnFolder(QStringLiteral("SIEImport"), expand);
}

void SetSieImportFolder(const QString& folder)
{
    WriteVnFolder(QStringLiteral("SIEImport"), folder);
}

QString GetTextImportFolder(bool expand)
{
    return ReadVnFolder(QStringLiteral("TextImport"), expand);
}

void SetTextImportFolder(const QString& folder)
{
    WriteVnFolder(QStringLiteral("TextImport"), folder);
}

QString GetYearEndFilesFolder(bool expand)
{
    return ReadVnFolder(QStringLiteral("Harvelinfiles"), expand);
}

void SetYearEndFilesFolder(const QString& folder)
{
    WriteVnFolder(QStringLiteral("Harvelinfiles"), folder);
}

QString GetBackupFolder(bool expand)
{
    return ReadVnFolder(QStringLiteral("Backupfiles"), expand);
}

QString GetBackupFolderForSave()
{
    TZOLSettings* settings = TryGetSettingsInstance();
    // Existence is checked first because GetBackupFolder answers the user's default folder when
    // nothing is stored, and that could not be told apart from a configured one.
    if (!settings || !settings->ValueExists(kVnSettingsPaths, QStringLiteral("Backupfiles"), false))
        return {};
    const QString folder = GetBackupFolder(true);
    // A value can exist and still be blank; that is treated like no configuration.
    if (folder.trimmed().isEmpty())
        return {};
    return IsInsideProgramFolder(folder) ? QString() : folder;
}

void SetBackupFolder(const QString& folder)
{
    WriteVnFolder(QStringLiteral("Backupfiles"), folder);
}

QString GetPdfFolder(bool expand)
{
    return ReadVnFolder(QStringLiteral("PDFfiles"), expand);
}

void SetPdfFolder(const QString& folder)
{
    WriteVnFolder(QStringLiteral("PDFfiles"), folder);
}

void SetVnCheckOutSource(TVnCheckOutSource source)
{
    // Replaces both callbacks together; installing a default-constructed source returns to kind 0
    // and the ordinary save folder.
    VnSettingsCheckOutSource() = std::move(source);
}

void SetUseNavigatorChangedHook(std::function<void()> hook)
{
    // An empty function removes the hook, since SetUseNavigator tests it before calling.
    VnSettingsNavigatorHook() = std::move(hook);
}
