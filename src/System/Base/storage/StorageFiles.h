#pragma once

#include "platform/StagingFolder.h"

#include <QByteArray>
#include <QString>

// File services of the storage layer: the private folders it stages files in, name checks for
// names that come from archives, and the durable replacement of a document file.
namespace vn::storage {

// A new, empty folder with a unique name in the program's temporary folder, with a trailing "/".
// Raises EInOutError when none can be made.
QString NewTempFolder();
// Removes a folder this layer made, with everything in it; silent.
void RemoveTempFolder(const QString& folder);

// True for a name that can be joined below a folder without leaving it: not empty, not absolute,
// no drive ("C:"), no NUL and no "." or ".." component. "\" counts as a separator.
bool IsSafeEntryName(const QString& name);

// Removes the staging folders beside `file` that killed saves left (those whose lock nobody holds)
// and answers how many went; the folder of a save at work, in this or another process, stays.
// The program does this for its recent files at start, and a save for its own file.
int RemoveLeftoverStagingFolders(const QString& file);

// A locked staging folder beside `besideFile` (same file system, so what it holds can later be
// renamed over it), named ".<file name>.<random>.save"; the staging folders of that file that a
// killed save left are removed first. Raises EInOutError when none can be made.
vn::StagingFolder StagingFolderBeside(const QString& besideFile);

// Gives `file` the permissions and group of `model` where it can, so that a document replaced by a
// save keeps them; when `model` does not exist, the permissions a new file gets.
void TakeModeOf(const QString& file, const QString& model);

// Flushes `source` to disk and renames it over `target`, then flushes the folder, so that after a
// crash the target is either the old or the new file. Raises EInOutError with the system's text.
void ReplaceFileDurably(const QString& source, const QString& target);

// True when nobody may write the file (no write permission bit set).
bool IsReadOnlyFile(const QString& fileName);

} // namespace vn::storage
