#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

// What a service-pack run reports to its window: value and maximum of the bar of the package
// being fetched, of the unpacking and of the packages done.
struct TServicePackRunProgress
{
    std::function<void(int value, int maximum)> Package;
    std::function<void(int value, int maximum)> Extraction;
    std::function<void(int value, int maximum)> Total;
    // Set (by the window, while a package comes) to stop the run: the fetch under way is abandoned,
    // no further package is fetched, nothing is unpacked and no message tells of a failure.
    const std::atomic_bool* Cancel = nullptr;
};

// The file name a package location ends in: the text after its last "/", or the whole location.
QString ServicePackFileName(const QString& location);
// The first "upd<N>/" (N from 1) below the backup folder that does not exist yet, created; empty
// when it cannot be made.
QString NewServicePackExtractionFolder();
// Unpacks the archive into the folder, entry by entry, sub-folders included. An entry whose name
// would land outside the folder (absolute, a drive, "." or "..") is refused with error 2409 and
// written nowhere; the others are unpacked. An archive that cannot be read gives 2409 too.
void ExtractServicePack(const QString& archive, const QString& folder);
// The lines of "UpdCmds" for what lies directly in the extraction folder and the files fetched in
// this order: "[replace]" and the file names (sorted, once each) when a fetched file is no patch,
// "[patch]" and the patch files' paths, last fetched first, when one is. A patch file's path
// contains ".upd".
QStringList UpdateCommandLines(const QString& folder, const QStringList& downloaded);

// Fetches the packages of the locations from the configured update server (host + path + the
// location's file name) into the temporary root, unpacks the archives into a new extraction
// folder and writes "UpdCmds" there (CR LF line ends, Windows-1252). A package that cannot be
// fetched shows 2408 and is taken out of the locations. The program files belong to the system's
// package manager, so nothing replaces them from here: with a command file written, information
// 2415 tells the user to update through the package manager, and the run does not count as done.
// The archives are deleted afterwards; the patch files stay. True when everything went well and
// the update was applied.
bool RunServicePackInstall(QStringList& locations, const TServicePackRunProgress& progress);
