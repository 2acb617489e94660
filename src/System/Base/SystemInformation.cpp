/*
 * Gathers facts about the running system and turns them into tab-separated text for display,
 * printing and saving. Reading and formatting are separate: ReadRunningSystem takes a snapshot of
 * raw texts and drive figures, and the resource and module line builders parse it, though module
 * dates are still looked up on disk. Component versions come from probes registered beforehand in
 * a process-wide list. TSystemInformationLists walks its finished lists through one section table,
 * which fixes order, headings and columns; a printout starts with ResetPrintLines and then calls
 * NextPrintLine until it returns false.
 */
#include "System/Base/SystemInformation.h"

#include "System/Base/DecimalRounding.h"
#include "System/Base/VersionInfo.h"
#include "platform/FormatSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace {

struct TComponent
{
    QString name;
    std::function<QString()> probe;
};

std::vector<TComponent>& Components()
{
    // Built on first use, so libraries can register during static initialisation whatever order
    // their units start in.
    static std::vector<TComponent> components;
    return components;
}

QString FileText(const QString& path)
{
    QFile file(path);
    // Files under /proc report size 0, so the text is read to its end rather than by size. A file
    // that cannot be opened gives an empty text, which the parsers below read as missing values.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString Line(const QString& label, const QString& value)
{
    return label + u'\t' + value;
}

// A value of /proc/meminfo in kB; 0 when the key is missing.
qint64 MemValue(const QString& memInfo, const QString& key)
{
    // The line anchor and the colon make the key match as a whole: "MemTotal:  16314240 kB" gives
    // 16314240 for "MemTotal".
    const QRegularExpression pattern(QStringLiteral("^%1:\\s*(\\d+)").arg(QRegularExpression::escape(key)),
                                     QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pattern.match(memInfo);
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

// 100 less the remaining share in whole percent.
int UsedPercent(qint64 remaining, qint64 total)
{
    // A system without swap has a total of 0; this keeps it from dividing by zero and shows 0 %.
    if (total <= 0)
        return 0;
    // With 4000000 of 16000000 remaining, the share is 25 and the result 75.
    return 100 - int(RoundHalfEven(0, double(remaining) / double(total) * 100.0));
}

QString CpuValue(const QString& cpuInfo, const QString& key)
{
    const QRegularExpression pattern(QStringLiteral("^%1\\s*:\\s*(.*)$").arg(QRegularExpression::escape(key)),
                                     QRegularExpression::MultilineOption);
    // The first match counts, so on a machine with several processors the first block speaks for
    // all; without a match the capture is empty.
    return pattern.match(cpuInfo).captured(1).trimmed();
}

QString ProcessorText(const TSystemFacts& facts)
{
    const QString model = CpuValue(facts.CpuInfo, QStringLiteral("model name"));
    // Some architectures have no "model name" in cpuinfo; the architecture then stands alone, and
    // "Unknown CPU" appears only when both are empty.
    if (model.isEmpty())
        return facts.CpuArchitecture.isEmpty() ? QStringLiteral("Unknown CPU") : facts.CpuArchitecture;
    return facts.CpuArchitecture.isEmpty() ? model : model + QStringLiteral(" (") + facts.CpuArchitecture + u')';
}

int ProcessorCount(const QString& cpuInfo)
{
    static const QRegularExpression pattern(QStringLiteral("^processor\\s*:"), QRegularExpression::MultilineOption);
    int count = 0;
    // Each logical processor has its own "processor : n" line, so threads of one core count
    // separately. The iterator must be advanced by next(), or the loop would not end.
    for (QRegularExpressionMatchIterator it = pattern.globalMatch(cpuInfo); it.hasNext(); it.next())
        ++count;
    return count;
}

// Bytes as megabytes (10^6) with two decimals and the program's decimal separator.
QString Megabytes(qint64 bytes)
{
    // QString::number writes a point in every locale, so the replacement finds it: 1234567890
    // bytes become "1234.57", or "1234,57" with a comma as separator.
    return QString::number(double(bytes) / 1000000.0, 'f', 2)
        .replace(u'.', vn::FormatSettings::Current().DecimalSeparator);
}

QString DriveLine(const TDriveFacts& drive)
{
    // One arg call with all three values fills the places at once, so a mount point that itself
    // contains "%2" is not filled in.
    return QStringLiteral("Remaining memory %1:\t%2 MB of total %3 MB")
        .arg(drive.MountPoint, Megabytes(drive.FreeBytes), Megabytes(drive.TotalBytes));
}

QString CurrentUserName()
{
    // The entry lives in storage the C library reuses, so the name is copied at once. A user id
    // without an entry, as can happen in containers, gives null and falls back to the environment.
    if (const passwd* entry = getpwuid(getuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

std::vector<TDriveFacts> LocalDrives()
{
    std::vector<TDriveFacts> drives;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Local file systems sit on a block device; pseudo and network file systems do not.
        if (!volume.isValid() || !volume.isReady() || !volume.device().startsWith("/dev/"))
            continue;
        // bytesAvailable is what this user may still write, which can be less than the free space
        // when the file system reserves blocks.
        drives.push_back({volume.rootPath(), volume.bytesAvailable(), volume.bytesTotal()});
    }
    return drives;
}

} // namespace

void RegisterSystemComponent(const QString& name, std::function<QString()> versionProbe)
{
    for (TComponent& component : Components())
        if (component.name == name) {
            // Replacing the probe in place keeps the component's position in the list.
            component.probe = std::move(versionProbe);
            return;
        }
    Components().push_back({name, std::move(versionProbe)});
}

QStringList SystemComponentLines()
{
    QStringList lines;
    for (const TComponent& component : Components()) {
        QString value;
        try {
            value = component.probe();
        } catch (...) {
            // Catching everything keeps one failing probe from losing the other lines; an empty
            // probe, which throws when called, ends here too.
            value = QStringLiteral("Unknown error");
        }
        // leftJustified pads short names but does not cut names longer than 40 characters.
        lines << Line(component.name.leftJustified(40), value);
    }
    return lines;
}

TSystemFacts TSystemFacts::ReadRunningSystem(bool withModules)
{
    TSystemFacts facts;
    facts.SystemName = QSysInfo::prettyProductName();
    facts.Kernel = QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion();
    facts.CpuArchitecture = QSysInfo::currentCpuArchitecture();
    facts.CpuInfo = FileText(QStringLiteral("/proc/cpuinfo"));
    facts.MemInfo = FileText(QStringLiteral("/proc/meminfo"));
    if (withModules)
        facts.ProcessMaps = FileText(QStringLiteral("/proc/self/maps"));
    facts.Drives = LocalDrives();
    facts.UserName = CurrentUserName();
    return facts;
}

QStringList SystemResourceLines(const TSystemFacts& facts)
{
    const qint64 memTotal = MemValue(facts.MemInfo, QStringLiteral("MemTotal"));
    // MemAvailable is the kernel's estimate of what programs can still get, including cache it can
    // reclaim, so it is usually well above MemFree.
    const qint64 memAvailable = MemValue(facts.MemInfo, QStringLiteral("MemAvailable"));
    const qint64 swapTotal = MemValue(facts.MemInfo, QStringLiteral("SwapTotal"));
    const qint64 swapFree = MemValue(facts.MemInfo, QStringLiteral("SwapFree"));
    const QString system =
        facts.Kernel.isEmpty() ? facts.SystemName : facts.SystemName + QStringLiteral(" (") + facts.Kernel + u')';
    QStringList lines;
    lines << Line(QStringLiteral("Operating system:"), system)
          << Line(QStringLiteral("Processor:"), ProcessorText(facts))
          << Line(QStringLiteral("Number of processors:"), QString::number(ProcessorCount(facts.CpuInfo)))
          << Line(QStringLiteral("Total physical memory:"), QStringLiteral("%1 KB").arg(memTotal))
          << Line(QStringLiteral("Remaining physical memory:"), QStringLiteral("%1 KB").arg(memAvailable))
          << Line(QStringLiteral("Used physical memory:"),
                  QStringLiteral("%1 %").arg(UsedPercent(memAvailable, memTotal)))
          << Line(QStringLiteral("Size of pagefile:"), QStringLiteral("%1 KB").arg(swapTotal - swapFree))
          << Line(QStringLiteral("Used of pagefile:"), QStringLiteral("%1 %").arg(UsedPercent(swapFree, swapTotal)));
    for (const TDriveFacts& drive : facts.Drives)
        lines << DriveLine(drive);
    lines << Line(QStringLiteral("User name:"), facts.UserName);
    return lines;
}

QString ModuleHeadingLine()
{
    // The five names follow the order in which ActiveModuleLines joins its fields, and the module
    // section has one tab position for each.
    return QStringLiteral("Name\tVersion\tType\tDate\tPath");
}

QString ModuleVersionFromFileName(const QString& fileName)
{
    // Only digits after ".so." count: "libz.so.1" gives "1", while a plain "libfoo.so" has no
    // match and gives an empty version.
    static const QRegularExpression suffix(QStringLiteral("\\.so\\.(\\d+(?:\\.\\d+)*)$"));
    return suffix.match(fileName).captured(1);
}

QStringList ActiveModuleLines(const QString& processMaps)
{
    // address perms offset device inode path; the path may hold blanks
    static const QRegularExpression mapping(QStringLiteral("^\\S+\\s+(\\S+)\\s+\\S+\\s+\\S+\\s+\\S+\\s+(/.*)$"));
    QMap<QString, QString> byKey; // sorted without regard to case, each line once
    for (const QString& entry : processMaps.split(u'\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = mapping.match(entry);
        // Anonymous mappings and names such as "[heap]" do not match, as the path must start with
        // "/". Of a library's several mappings only those with x in the permissions, such as
        // "r-xp", are taken, so data files mapped for reading stay out.
        if (!match.hasMatch() || !match.captured(1).contains(u'x'))
            continue;
        const QString path = match.captured(2);
        const QFileInfo info(path);
        // The C locale keeps day and month names in the format independent of the user's language.
        const QString date = info.exists() ? QLocale::c().toString(info.lastModified().date(),
                                                                   vn::FormatSettings::Current().ShortDateFormat)
                                           : QStringLiteral("Unknown");
        const QString line = QStringList{info.fileName(), ModuleVersionFromFileName(info.fileName()), QString(), date,
                                         path}
                                 .join(u'\t');
        // The key starts with the file name, so the map orders by name first; a library with
        // several executable mappings gives the same key and stays one line.
        byKey.insert(line.toCaseFolded(), line);
    }
    return byKey.values();
}

std::array<QString, 12> GetFileVersionStrings(const QString& fileName)
{
    // Callers get the values by position, so this order is part of the interface.
    static const char* const names[12] = {"FileDescription", "FileVersion",    "InternalName",   "OriginalFilename",
                                          "PrivateBuild",    "SpecialBuild",   "ProductName",    "ProductVersion",
                                          "LegalCopyright",  "LegalTrademarks", "CompanyName",   "Comments"};
    const TVersionInfo info(fileName);
    std::array<QString, 12> values;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = info.Info().GetStringValue(QLatin1String(names[i])).left(255);
    return values;
}

namespace {

struct TSection
{
    const char* heading;
    // A pointer to member lets one shared table serve every TSystemInformationLists object.
    QStringList TSystemInformationLists::*lines;
    QList<int> tabs;
    bool headingLineBold;
};

const std::array<TSection, 3>& Sections()
{
    // Printout and saved text both follow this table. The number of tab positions must match the
    // columns of the lines: two for label and value, five for modules.
    static const std::array<TSection, 3> sections = {{
        {"System components:", &TSystemInformationLists::Components, {0, 90}, false},
        {"System resources:", &TSystemInformationLists::Resources, {0, 90}, false},
        {"Active modules:", &TSystemInformationLists::Modules, {0, 30, 62, 77, 97}, true},
    }};
    return sections;
}

} // namespace

namespace {

TSysInfoPrintHandler& SystemInformationPrinterSlot()
{
    static TSysInfoPrintHandler printer;
    return printer;
}

} // namespace

void SetSystemInformationPrinter(TSysInfoPrintHandler printer)
{
    SystemInformationPrinterSlot() = std::move(printer);
}

const TSysInfoPrintHandler& SystemInformationPrinter()
{
    return SystemInformationPrinterSlot();
}

void TSystemInformationLists::ResetPrintLines()
{
    m_section = 0;
    // -1 means the section's heading is still to come. Without this reset a second printout would
    // get no lines, because m_section stays past the last section.
    m_line = -1;
}

bool TSystemInformationLists::NextPrintLine(QString& text, bool& bold, QList<int>& tabPositions)
{
    while (m_section < int(Sections().size())) {
        const TSection& section = Sections()[size_t(m_section)];
        const QStringList& lines = this->*section.lines;
        tabPositions = section.tabs;
        if (m_line < 0) {
            text = QString::fromLatin1(section.heading);
            bold = true;
            m_line = 0;
            return true;
        }
        if (m_line < lines.size()) {
            text = lines[m_line];
            // Tested before m_line moves on, so only the first line of the modules, their column
            // heading, is bold.
            bold = section.headingLineBold && m_line == 0;
            ++m_line;
            return true;
        }
        // The loop goes straight on to the next section's heading in the same call, so an empty
        // section prints just its heading and does not end the printout.
        ++m_section;
        m_line = -1;
    }
    return false;
}

QString TSystemInformationLists::SavedText(const QString& caption) const
{
    QStringList out{caption};
    // Works without the print position, so saving does not disturb a printout under way. Appending
    // a list adds its lines one by one, and an empty list adds none.
    for (const TSection& section : Sections())
        out << QString() << QString() << QString::fromLatin1(section.heading) << QString() << this->*section.lines;
    return out.join(u'\n') + u'\n';
}
