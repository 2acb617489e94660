#pragma once

#include <QString>

class TCompanyList;
class TVnActionLinks;

// The product globals: values the shell, the group document, the imports and the client register
// share for the whole run. One instance (GetVnGlo); a second one only holds a saved copy.
class TVn_Glo
{
public:
    TVn_Glo() = default;
    // Copies go through Assign, which leaves the refresh request alone.
    TVn_Glo(const TVn_Glo&) = delete;
    TVn_Glo& operator=(const TVn_Glo&) = delete;

    // Every field but RefreshAcquisition: texts by value, the borrowed pointers shared. The company
    // update saves the globals in a second object and restores them around its work, and a refresh
    // asked for meanwhile must not be lost or invented by the restore.
    void Assign(const TVn_Glo& other);

    // The open group document's company list (borrowed); nullptr while none is open.
    TCompanyList* CompanyList = nullptr;
    // True only while start-up restores auto-saved documents.
    bool RestoringAutoSave = false;
    // Set while a sub-group is imported.
    bool SubGroupImport = false;
    // The open group's client in the client register; a later "/C" is compared with it.
    QString ClientId;
    // A second client-register text, kept and written back as it was read.
    QString ClientText;
    // The parent company's year-end file, chosen in the basic information or the group wizard; the
    // hand-over to the year-end program needs it.
    QString ParentYearEndFile;
    // The default of the acquisition module's "use by default" setting.
    quint8 AmModuleDefault = 1;
    // Used in update file names and the update path.
    QString ProductWord = QStringLiteral("Vantrel");
    // The update list name begins with it.
    QString FilePrefix = QStringLiteral("vn");
    // The shell's tabs of linked actions (borrowed).
    TVnActionLinks* ActionLinks = nullptr;
    // Asks the idle handler to recompute the acquisition overview; it clears the flag.
    bool RefreshAcquisition = false;
    // Form values the forms engine changes are offered to the group model only while this is on.
    bool TrackFieldChanges = true;
};

// The one instance, made on first use.
TVn_Glo& GetVnGlo();
// Frees it (the next GetVnGlo makes a fresh one); the end of the program and tests.
void FreeVnGlo();
