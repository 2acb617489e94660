#pragma once

#include <QString>

class TVnResourceDataModule;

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

// The newsletter sign-up is switched off: warning 10461.
void NewsletterSubscription();
