#pragma once

#include <QString>
#include <functional>

// The product's user preferences and default folders in the settings store. Everything else in
// the program reads and writes them through these accessors only, so section names, value names,
// types and defaults are kept in one place (the settings dialog relies on the same ones).
//
// Before the settings store is set up, reads answer the defaults and writes are dropped.

// "FileNameLength"/"LongFileName", default true.
bool GetLongFileName();
void SetLongFileName(bool value);
// "Save"/"MakeBackupAtSave", default true.
bool GetMakeBackupAtSave();
void SetMakeBackupAtSave(bool value);
// "Save"/"CompositionFilename", default true.
bool GetCompositionFilename();
void SetCompositionFilename(bool value);
// "Save"/"Composition": the parts of the default export file name, 0 to 4; default 3.
int GetComposition();
void SetComposition(int value);
// "About"/"State", default 1.
int GetAboutState();
void SetAboutState(int value);
// "AmModule"/"UseDefault": a new group's acquisition module starts active; the default is the
// acquisition-module flag of the product globals.
bool GetAmModuleUseDefault();
void SetAmModuleUseDefault(bool value);
// "Import"/"BalanceZero": import accounts with a zero balance; default false.
bool GetImportBalanceZero();
void SetImportBalanceZero(bool value);
// "More"/"UseTkColors", default true.
bool GetUseTkColors();
void SetUseTkColors(bool value);
// "More"/"UseWindowsTheme", default true.
bool GetUseWindowsTheme();
void SetUseWindowsTheme(bool value);
// "Application"/"LockNotes", default true.
bool GetLockNotes();
void SetLockNotes(bool value);
// "Application"/"NotesExportPassword": the word that protects the notes export for the year-end
// program, default "Brama". Never logged.
QString GetNotesExportPassword();
// "Application"/"UseNavigator", default true. Writing it also runs the navigator hook.
bool GetUseNavigator();
void SetUseNavigator(bool value);
// "More"/"CheckFileUpdatesOnStartup", default true; only the settings dialog shows and stores it.
bool GetCheckFileUpdatesOnStartup();
void SetCheckFileUpdatesOnStartup(bool value);
// "More"/"ShowAcqusitionModule", default true.
bool GetShowAcqusitionModule();
void SetShowAcqusitionModule(bool value);
// "More"/"ShowWorkflow", default true.
bool GetShowWorkflow();
void SetShowWorkflow(bool value);
// "More"/"ShowFieldHelp", default true.
bool GetShowFieldHelp();
void SetShowFieldHelp(bool value);

// The user's own folder of the program's files: "Vantrel" in the desktop's documents folder, with
// a trailing "/"; empty when the desktop names no documents folder.
QString GetUserVantrelFolder();
// Whether the folder (one %NAME% expanded) is the program folder or lies inside it.
bool IsInsideProgramFolder(const QString& folder);

// Default folders, section "Paths"; each defaults to the user's own folder (GetUserVantrelFolder,
// made when first asked for), never to the program folder, which is read-only once installed.
// With expand, the first %NAME% in the value is replaced by that environment variable (one
// reference only). Writing stamps the section with the program version first.
//
// "Save": folder of group files. While the client register works on checked-out local files
// (connection kind 2) that folder is answered instead, unless useSetting asks for the setting
// itself (the explorer action for the save folder does).
QString GetSaveFolder(bool expand, bool useSetting = false);
void SetSaveFolder(const QString& folder);
// While the client register works on checked-out local files, whether the folder lies outside
// their folder (a save there is refused); false in every other connection kind.
bool OutsideCheckedOutFolder(const QString& folder);
// "SIEImport": SIE files to import.
QString GetSieImportFolder(bool expand);
void SetSieImportFolder(const QString& folder);
// "TextImport": text files (text import, group-total export).
QString GetTextImportFolder(bool expand);
void SetTextImportFolder(const QString& folder);
// "Harvelinfiles": the year-end program's files.
QString GetYearEndFilesFolder(bool expand);
void SetYearEndFilesFolder(const QString& folder);
// "Backupfiles": backup copies made when saving.
QString GetBackupFolder(bool expand);
void SetBackupFolder(const QString& folder);
// Where a save keeps the previous version: the configured "Backupfiles" folder, or empty (beside
// the saved file) when none is configured or it lies in the program folder, which a shared or
// source-built program would otherwise fill with every user's backups.
QString GetBackupFolderForSave();
// "PDFfiles": PDF output.
QString GetPdfFolder(bool expand);
void SetPdfFolder(const QString& folder);

// What GetSaveFolder needs of the client-register connection, installed by the library that owns
// it. Without it the connection kind is 0 (none).
struct TVnCheckOutSource
{
    std::function<int()> ConnectionKind;
    std::function<QString()> CheckedOutFolder;
};
void SetVnCheckOutSource(TVnCheckOutSource source);

// Run after "Application"/"UseNavigator" was written; the shell queues its show-or-hide action for
// the navigation bar when a document is current.
void SetUseNavigatorChangedHook(std::function<void()> hook);
