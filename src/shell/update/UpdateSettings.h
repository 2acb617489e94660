#pragma once

#include <QString>
#include <functional>

// What every step of the update check reads: the installed version, the update server and the
// program to update. One instance per process.
class TZolUpdateSettings
{
public:
    TZolUpdateSettings();
    ~TZolUpdateSettings();
    TZolUpdateSettings(const TZolUpdateSettings&) = delete;
    TZolUpdateSettings& operator=(const TZolUpdateSettings&) = delete;

    // The update server's base address (no trailing "/") and the path of the lists on it:
    // settings "Update", "Host" and "Path" with the defaults below.
    QString GetHost() const;
    QString GetPath() const;

    // Compared with the versions of the service-pack list ("2021.1").
    QString InstalledVersion;
    // Must equal the list's application id for its packs to count ("Vantrel").
    QString ApplicationId;
    // "%s" of the update messages.
    QString ApplicationTitle;
    // Last part of the list's address ("vn2021_1.xml").
    QString ListFileName;
    // Defaults of the settings "Host" and "Path". No update server is built in: the installation
    // sets "Host" up.
    QString DefaultHost;
    QString DefaultPath;
    // The running program and its folder (with a trailing "/"), whose files packs replace.
    QString ProgramFileName;
    QString ProgramFolder;
    bool RestartAfterUpdate = true;
    QString ExtraUpdaterArgument;
    // Asked before installation starts; false stops it.
    std::function<bool()> BeforeUpdate;
};

// The settings object, created on first use.
TZolUpdateSettings& ZolUpdateSettings();
// Frees it at the end of the program (and between tests).
void FreeZolUpdateSettings();

// The settings of section "Update" of the user's settings.
bool IsUpdateEnabled();
bool GetShowUpdates();
void SetShowUpdates(bool show);
// Day number of the last check (whole days since 30 December 1899); yesterday when never checked.
int GetLastUpdateCheck();
void SetLastUpdateCheck(int day);

// Whether the update dialog has shown the next-year version (Init-App value
// "NewYearApplicationMessageShown").
bool GetNewYearApplicationMessageShown();
void SetNewYearApplicationMessageShown(bool shown);
