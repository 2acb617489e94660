#pragma once

#include <QString>

class TVnResourceDataModule;
enum class TMakerAddress;

// The commands of the menus "&Verktyg", "&Hjälp" (those that need no web address) and "&Debug":
// folders, the year-end program and the client register, the chart-of-accounts tool, the program
// password, the worksheet check, the about box, the newsletter, the forms engine's developer
// tools and the bureau switches.
void WireToolHandlers(TVnResourceDataModule& module);

// The maker's separate chart-of-accounts posting tool: its folder and window caption come from
// the machine file (key "Software\Tormelund Lavrenk\BASSelvarn"). The tool runs on its own: the
// desktop gives this program no hold on another program's windows.
class TBASApplicationClass
{
public:
    // Starts "BasSV.exe" of the tool's folder; raises EOSError when it cannot be started.
    void Start();
    void GetToolSettings(QString& folder, QString& caption) const;
};

// A page of one of the maker's sites, whose address the installation sets up (information 1710
// when it has none).
void OpenMakerPage(TMakerAddress site, const QString& path);
// As OpenMakerPage, but without the site set up the program's own help page of the topic shows
// the same content, so the command is never dead.
void OpenMakerPageOrHelp(TMakerAddress site, const QString& path, const QString& topic);
// The remote-help program: tells what sharing the screen means and asks; on Yes starts the
// configured local command (information 1710 when there is none).
void AskAndStartRemoteHelp();

// The newsletter sign-up is switched off: warning 10461.
void NewsletterSubscription();
