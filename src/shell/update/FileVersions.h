#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class TFileVersionList;

// Four numbers major.minor.release.build.
using TFileVersion = std::array<std::uint16_t, 4>;

// Up to four decimal numbers separated by points; a missing part is 0. Raises EConvertError for a
// part that is not a number of 0..65535.
TFileVersion ParseFileVersion(const QString& text);
QString FormatFileVersion(const TFileVersion& version);
// Compares two version texts part by part as numbers (missing parts are 0), so 2021.9 comes
// before 2021.10; a part that is not a number compares as text. Negative, 0 or positive.
int CompareVersionTexts(const QString& left, const QString& right);

// The version of a program file: its line "name=a.b.c.d" in "fileversions.txt" of the program
// folder (names compared without regard to case); 0.0.0.0 for a file not listed there.
TFileVersion GetFileVersion(const QString& path);
// The CRC-32 of the file; 0 when it does not exist or cannot be read.
std::uint32_t GetFileCrc(const QString& path);

// A file name of a service-pack list as a path below the program folder ("\" becomes "/");
// empty for an absolute name, a drive letter or a ".." part, which a list may not name.
QString PackFileRelativePath(const QString& fileName);

// True when a listed file is missing, older (vStd) or different (vCrc) in the program folder
// (ZolUpdateSettings().ProgramFolder); false for a missing list.
bool FilesNeedUpdate(const TFileVersionList* files);

// Copies the named program files into "UpdBackup" of the temporary root before installation,
// over earlier copies; names of files that do not exist are passed over. A failed copy shows
// "ServicePackages.BackupFiles: " with the system's text and answers false.
bool BackupFiles(const QStringList* names);
// The folder BackupFiles copies into, with a trailing "/".
QString UpdateBackupFolder();

// Whether "key path\value name" names a value of the user's hive.
bool RegistryValueExists(const QString& path);
// The system's text for an error number; empty for 0.
QString SystemErrorText(int code);
