#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

// What the system-information window lists: the libraries the program runs on, the system's
// resources and the modules loaded into the program. Every line is a label, a tab and a value.

// Adds (or replaces) a component line: the name and a probe that answers its version. Each
// library registers the outside libraries it links at start-up.
void RegisterSystemComponent(const QString& name, std::function<QString()> versionProbe);
// One line per registered component, in registration order: the name padded to 40 characters,
// a tab and the version; a probe that fails gives "Unknown error".
QStringList SystemComponentLines();

// A mounted local file system.
struct TDriveFacts
{
    QString MountPoint;
    qint64 FreeBytes = 0;
    qint64 TotalBytes = 0;
};

// The facts the resource and module lists are made of, read from the running system or given by
// a test.
struct TSystemFacts
{
    QString SystemName;      // "Debian GNU/Linux 12 (bookworm)"
    QString Kernel;          // "linux 6.1.0-18-amd64"
    QString CpuArchitecture; // "x86_64"
    QString CpuInfo;         // text of /proc/cpuinfo
    QString MemInfo;         // text of /proc/meminfo
    QString ProcessMaps;     // text of /proc/self/maps
    std::vector<TDriveFacts> Drives;
    QString UserName;

    // Reads the running system; the module map only with withModules.
    static TSystemFacts ReadRunningSystem(bool withModules);
};

QStringList SystemResourceLines(const TSystemFacts& facts);

// The heading line of the module list.
QString ModuleHeadingLine();
// One line per executable file mapped into the process ("name, version, type, date, path",
// tab-separated), sorted without regard to case, each once. The version is the numeric suffix of
// the file name ("libQt6Core.so.6.4.2" gives "6.4.2"); the type stays empty; the date is the
// file's, in the program's short date format, or "Unknown" when the file is gone.
QStringList ActiveModuleLines(const QString& processMaps);
QString ModuleVersionFromFileName(const QString& fileName);

// The twelve version strings of a file, at most 255 characters each: FileDescription,
// FileVersion, InternalName, OriginalFilename, PrivateBuild, SpecialBuild, ProductName,
// ProductVersion, LegalCopyright, LegalTrademarks, CompanyName, Comments. Missing ones are empty.
std::array<QString, 12> GetFileVersionStrings(const QString& fileName);

// The printout asks for one line after another: its text (columns cut at tabs), whether it is
// bold and the column positions; false after the last line.
using TSysInfoLineProvider = std::function<bool(QString& text, bool& bold, QList<int>& tabPositions)>;
// Prints the system information: caption, page title ("System information, page") and lines.
using TSysInfoPrintHandler =
    std::function<void(const QString& caption, const QString& pageTitle, const TSysInfoLineProvider& lines)>;
// The printout of the system information, installed by the print engine; empty without one.
void SetSystemInformationPrinter(TSysInfoPrintHandler printer);
const TSysInfoPrintHandler& SystemInformationPrinter();

// The three lists of the system information and what is made of them: the lines of the printout
// and the text of the saved file.
class TSystemInformationLists
{
public:
    QStringList Components;
    QStringList Resources;
    // With its heading line first once it is filled.
    QStringList Modules;

    // Starts the printout's lines from the first heading.
    void ResetPrintLines();
    // Each section's heading (bold), then its lines; the module heading line is bold too.
    // Components and resources have columns at 0 and 90, modules at 0, 30, 62, 77 and 97.
    bool NextPrintLine(QString& text, bool& bold, QList<int>& tabPositions);

    // The caption, then per section two empty lines, its heading, an empty line and its lines.
    QString SavedText(const QString& caption) const;

private:
    int m_section = 0;
    int m_line = -1;
};
