#include "shell/update/ServicePackInstall.h"

#include "System/Base/TempFiles.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/storage/StorageFiles.h"
#include "System/Base/storage/ZipFile.h"
#include "System/Base/HttpProxy.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/Text8.h"
#include "shell/update/FileVersions.h"
#include "shell/update/ServicePackages.h"
#include "shell/update/UpdateSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kUpdateDeleteFailed = 2406;
constexpr int kUpdateDownloadFailed = 2408;
constexpr int kUpdateExtractFailed = 2409;
constexpr int kUpdateByPackageManager = 2415;
constexpr int kUpdatePackageSteps = 1000;
const QString kUpdateRunSource = QStringLiteral("TUpdateProgressForm.RunUpdateProcess: ");

void ReportProgress(const std::function<void(int, int)>& bar, int value, int maximum)
{
    if (bar)
        bar(value, maximum);
}

void ShowUpdateExtractError(const QString& error)
{
    ShowMsg(TZOLMessageKind::Error, kUpdateExtractFailed,
            QStringLiteral("An unexpected error occured extracting service packages"));
    ShowMsg(TZOLMessageKind::Error, 0, kUpdateRunSource + error);
}

bool IsUpdatePatchFile(const QString& path)
{
    return path.contains(QLatin1String(".upd"));
}

bool IsUpdateArchive(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0;
}

bool RunCancelled(const TServicePackRunProgress& progress)
{
    return progress.Cancel && progress.Cancel->load();
}

// Fetches one package into the temporary root, the package bar following its bytes; the local
// path, or empty after message 2408 (or, cancelled, without one).
QString FetchServicePack(const QString& location, const TServicePackRunProgress& progress)
{
    const TZolUpdateSettings& settings = ZolUpdateSettings();
    const QString name = ServicePackFileName(location);
    const QString local = GetWindowsTempPath() + name;
    QFile earlier(local);
    if (earlier.exists() && !earlier.remove()) {
        ShowMsg(TZOLMessageKind::Error, kUpdateDeleteFailed, QStringLiteral("Failed deleting file '%1'.").arg(local));
        ShowMsg(TZOLMessageKind::Error, 0, kUpdateRunSource + earlier.errorString());
    }
    // The location's own host and folders are not used: packages come from the configured server.
    vn::http::Options options = HttpOptionsFor(THttpCallKind::Download);
    options.cancel = progress.Cancel;
    options.progress = [&progress](qint64 received, qint64 total) {
        if (total > 0)
            ReportProgress(progress.Package, int(received * kUpdatePackageSteps / total), kUpdatePackageSteps);
        else
            ReportProgress(progress.Package, 0, kUpdatePackageSteps);
    };
    const vn::http::Result fetched = name.isEmpty() ? vn::http::Result()
                                                    : vn::http::GetToFile(settings.GetHost() + settings.GetPath() + name,
                                                                          local, options);
    if (!fetched.ok && RunCancelled(progress))
        return QString();
    if (!fetched.ok) {
        if (!name.isEmpty())
            vn::LogLine(QStringLiteral("FetchServicePack: ") + fetched.error);
        ShowMsg(TZOLMessageKind::Error, kUpdateDownloadFailed,
                QStringLiteral("An unexpected error occured downloading service package %1. Please check your "
                               "Internet connection and try again.")
                    .arg(QFileInfo(name).completeBaseName()));
        return QString();
    }
    return local;
}

bool WriteUpdateCommands(const QString& fileName, const QStringList& lines, QString& error)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += vn::ToText8(line) + "\r\n";
    return vn::WriteFileAtomically(fileName, bytes, -1, &error);
}

// Unpacks what was fetched, writes the command file and tells the user how to go on. False when
// the update could not be applied.
bool InstallDownloadedPacks(const QStringList& downloaded, const TServicePackRunProgress& progress)
{
    const QString folder = NewServicePackExtractionFolder();
    if (folder.isEmpty()) {
        ShowUpdateExtractError(QStringLiteral("The folder for the service packages cannot be created."));
        return false;
    }
    ReportProgress(progress.Extraction, 0, int(downloaded.size()));
    for (int i = 0; i < downloaded.size(); ++i) {
        if (IsUpdateArchive(downloaded[i]))
            ExtractServicePack(downloaded[i], folder);
        ReportProgress(progress.Extraction, i + 1, int(downloaded.size()));
    }
    const QString commandFile = folder + QStringLiteral("UpdCmds");
    QString error;
    if (!WriteUpdateCommands(commandFile, UpdateCommandLines(folder, downloaded), error))
        ShowMsg(TZOLMessageKind::Error, 0, kUpdateRunSource + error);
    if (!QFileInfo::exists(commandFile))
        return false;
    const QString title = ZolUpdateSettings().ApplicationTitle;
    ShowMsg(TZOLMessageKind::Information, kUpdateByPackageManager,
            QStringLiteral("The program files of %1 are installed by the system's package manager and cannot be "
                           "replaced from the program. Please update %1 with the package manager.")
                .arg(title));
    vn::LogLine(QStringLiteral("Service packages prepared in %1; the program files are left to the package manager.")
                    .arg(folder));
    return false;
}

// Deletes the fetched archives however the run ends; the patch files stay for the command file.
class TUpdateArchiveCleanup
{
public:
    explicit TUpdateArchiveCleanup(const QStringList& downloaded) : m_downloaded(downloaded) {}
    ~TUpdateArchiveCleanup()
    {
        for (const QString& file : m_downloaded)
            if (IsUpdateArchive(file))
                QFile::remove(file);
    }
    TUpdateArchiveCleanup(const TUpdateArchiveCleanup&) = delete;
    TUpdateArchiveCleanup& operator=(const TUpdateArchiveCleanup&) = delete;

private:
    const QStringList& m_downloaded;
};

} // namespace

QString ServicePackFileName(const QString& location)
{
    return location.mid(location.lastIndexOf(u'/') + 1);
}

QString NewServicePackExtractionFolder()
{
    const QString backup = UpdateBackupFolder();
    for (int n = 1;; ++n) {
        const QString folder = backup + QStringLiteral("upd%1/").arg(n);
        if (QFileInfo::exists(folder))
            continue;
        return QDir().mkpath(folder) ? folder : QString();
    }
}

void ExtractServicePack(const QString& archive, const QString& folder)
{
    try {
        std::unique_ptr<IZipFile> zip = OpenZipFile(archive);
        for (int i = 0; i < zip->GetCount(); ++i) {
            const QString name = zip->GetZipEntry(i).GetName();
            if (!vn::storage::IsSafeEntryName(name)) {
                ShowUpdateExtractError(QStringLiteral("The entry %1 of %2 lies outside the folder; it is not unpacked.")
                                           .arg(name, QFileInfo(archive).fileName()));
                continue;
            }
            const QString target = folder + name;
            if (name.endsWith(u'/')) {
                QDir().mkpath(target);
                continue;
            }
            QDir().mkpath(QFileInfo(target).absolutePath());
            zip->ExtractIndexToFile(target, i);
        }
    } catch (const Exception& e) {
        ShowUpdateExtractError(e.Message());
    }
}

QStringList UpdateCommandLines(const QString& folder, const QStringList& downloaded)
{
    QStringList patches;
    bool replaces = false;
    for (const QString& file : downloaded) {
        if (IsUpdatePatchFile(file))
            patches.prepend(file);
        else
            replaces = true;
    }
    QStringList lines;
    if (replaces) {
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.sort();
        names.removeDuplicates();
        lines << QStringLiteral("[replace]") << names;
    }
    if (!patches.isEmpty())
        lines << QStringLiteral("[patch]") << patches;
    return lines;
}

bool RunServicePackInstall(QStringList& locations, const TServicePackRunProgress& progress)
{
    bool allWell = true;
    QStringList downloaded;
    TUpdateArchiveCleanup cleanup(downloaded);
    int done = 0;
    ReportProgress(progress.Total, 0, int(locations.size()));
    // The count is read anew each time: a package that cannot be fetched leaves the list.
    for (int i = 0; i < locations.size();) {
        ReportProgress(progress.Package, 0, kUpdatePackageSteps);
        ReportProgress(progress.Total, done, int(locations.size()));
        const QString local = FetchServicePack(locations[i], progress);
        if (RunCancelled(progress))
            return false;
        if (local.isEmpty()) {
            locations.removeAt(i);
            allWell = false;
            continue;
        }
        downloaded << local;
        ++done;
        ++i;
    }
    ReportProgress(progress.Package, kUpdatePackageSteps, kUpdatePackageSteps);
    ReportProgress(progress.Total, int(locations.size()), int(locations.size()));
    if (!downloaded.isEmpty() && !InstallDownloadedPacks(downloaded, progress))
        allWell = false;
    return allWell;
}
