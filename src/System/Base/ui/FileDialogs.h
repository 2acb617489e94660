#pragma once

#include <QString>
#include <QStringList>

// The program's open and save dialogs, always Qt's own file dialog. The folder comes in and goes
// out with a trailing "/", the file name without folder. A history kind other than 0 offers the
// texts typed before for that purpose in the file-name box and adds the chosen path to them once.
// The filter is "description|patterns|description|patterns..." with patterns separated by ";".
//
// Open: a chosen path over 255 characters is refused with warning 10247 and the dialog comes back
// in the chosen folder. Save: in addition a name longer than its file system allows ends the dialog
// as cancelled after warning 10272, and a name that repeats the initial name's extension before
// another one loses the other one (Konsern.vtr.xls becomes Konsern.vtr when the initial name ended
// in ".vtr"). No overwrite prompt: the caller decides about replacing a file.
bool ExecuteOpenDialog(const QString& title, const QString& defaultExtension, const QString& filter,
                       QString& fileName, QString& folder, int historyKind, int helpContext);
bool ExecuteOpenDialogEx(const QString& title, const QString& defaultExtension, const QString& filter,
                         int& filterIndex, QString& fileName, QString& folder, int historyKind, int helpContext);
bool ExecuteSaveDialog(const QString& title, const QString& defaultExtension, const QString& filter,
                       QString& fileName, QString& folder, int historyKind, int helpContext);
bool ExecuteSaveDialogEx(const QString& title, const QString& defaultExtension, const QString& filter,
                         int& filterIndex, QString& fileName, QString& folder, int historyKind, int helpContext);

// The save dialog on long names, shown once, without the length checks; the extension repair and
// the history as above.
class TStdDialog
{
public:
    static bool SaveFile(const QString& title, const QString& defaultExtension, QString& fileName, QString& folder,
                         int historyKind, int helpContext, const QString& filter);
    static bool SaveFileEx(const QString& title, const QString& defaultExtension, int& filterIndex,
                           QString& fileName, QString& folder, int historyKind, int helpContext,
                           const QString& filter);
};

// A save dialog's folder that does not exist yet (a default folder of the user's, made only once
// something is written there): made for the while the dialog shows, so that it opens there, and
// removed again, while still empty, unless the chosen file goes into it.
class TSaveDialogFolder
{
public:
    explicit TSaveDialogFolder(const QString& folder);
    ~TSaveDialogFolder();
    TSaveDialogFolder(const TSaveDialogFolder&) = delete;
    TSaveDialogFolder& operator=(const TSaveDialogFolder&) = delete;
    // The chosen file: its folder, and those above it, stay.
    void Chosen(const QString& path);

private:
    QStringList m_made;
};

// The folder an open dialog starts in: the folder when it exists, else the nearest one above it
// that does (nothing can be opened in a folder not yet made).
QString ExistingDialogFolder(const QString& folder);

// The filter text as the dialog's list of name filters ("Konsernfil (*.vtr)").
QStringList FileDialogNameFilters(const QString& filter);
// The name without its own extension when it holds the remembered (upper-cased) extension of the
// initial name but ends in another one; otherwise unchanged.
QString RepairDoubledExtension(const QString& name, const QString& initialExtension);
