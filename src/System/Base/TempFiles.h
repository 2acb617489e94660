#pragma once

#include "platform/StagingFolder.h"

#include <QString>

// The program's temporary folder and temporary files.
//
// Every temporary file lives below the user's private temp root (mode 0700, see
// vn::EnsureTempRootDir). While a vn::TempSession exists, the temporary folder is a folder of that
// session only, made with a unique name and removed with everything in it when the session ends,
// so two running copies never share a folder and nothing is left behind on exit.

// The per-user private temp root with a trailing "/" (the system temp path of this program), or
// an empty string when no private folder can be had.
QString GetWindowsTempPath(bool addSlash = true);

// The program's temporary folder with a trailing "/": the folder named by the start-up value
// "TempFilePath" when it is set and names a folder of ours that can be made private (mode 0700),
// else the private temp root; while a vn::TempSession exists, that session's folder. A sub-folder (a relative path without "."
// or ".." parts) is appended and created on demand. A folder that cannot be created is reported
// (message 1715 for the temporary folder, once per folder and run; 1716 for a sub-folder) and the
// private temp root is used instead. Never throws.
QString GetTempFolder(const QString& subFolder = QString());

// A new unique file name in GetTempFolder() with up to three characters of prefix and the
// extension ".tmp". The empty file is created atomically (mode 0600) and kept when keep is true;
// otherwise it is removed again and only the name is returned. Raises EInOutError when no file
// can be created in the temporary folder.
QString CreateTempFileName(bool keep, const QString& prefix = QString());

// A new unique file name in GetTempFolder() with the given extension (".tmp" when empty; a point
// is put in front when missing). The file is created atomically, empty; it stays when create is
// true and is removed again otherwise. Raises EInOutError when no file can be created.
QString CreateUniqueTempFile(const QString& prefix = QString(), const QString& extension = QString(),
                             bool create = false);

class TFileUtils
{
public:
    // Deletes a file, or a folder with its contents, silently. A folder is deleted only when this
    // program made it: it lies below the private temp root or the temporary folder, or it was
    // noted with vn::NoteCreatedFolder. Symbolic links are removed, never followed. With
    // toRecycleBin the file or folder goes to the desktop's trash instead. True on success.
    static bool DeleteFiles(const QString& path, bool toRecycleBin = false);
};

namespace vn {

// Records that this program made a folder, so TFileUtils::DeleteFiles may remove it.
void NoteCreatedFolder(const QString& folder);

// Removes from the folder what runs that were killed left there and no running program holds:
// empty lock files ("*.lock", as the numbers of open documents are claimed with) and unfinished
// downloads. The number removed. Every new session does it for the private temp root.
int RemoveLeftoversOfEndedRuns(const QString& folder);

// The temporary folder of one run of the program ("run-..." in the temporary folder). The main
// block holds one for the whole run. A run's folder is locked while the run lasts; the folders of
// runs that ended without removing theirs (killed, or crashed) go when the next session starts,
// and so do the forms-data files that runs of earlier builds left loose in the private temp root,
// once no other run is going.
class TempSession
{
public:
    TempSession();
    ~TempSession();
    TempSession(const TempSession&) = delete;
    TempSession& operator=(const TempSession&) = delete;

    // The session's folder with a trailing "/", or empty when it could not be made.
    QString Folder() const;

private:
    StagingFolder m_folder;
    QString m_previous;
};

} // namespace vn
