#pragma once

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

// A new, empty file with a unique name in the folder of `besideFile` (same file system, so it can
// later be renamed over it). Raises EInOutError when none can be made.
QString CreateFileBeside(const QString& besideFile);

// Flushes `source` to disk and renames it over `target`, then flushes the folder, so that after a
// crash the target is either the old or the new file. Raises EInOutError with the system's text.
void ReplaceFileDurably(const QString& source, const QString& target);

// True when nobody may write the file (no write permission bit set).
bool IsReadOnlyFile(const QString& fileName);

} // namespace vn::storage
