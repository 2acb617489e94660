#include "System/Base/TempFiles.h"

#include "System/Base/FileUtils.h"
#include "System/Base/ZolSettings.h"
#include "platform/Exception.h"
#include "platform/FileLock.h"
#include "platform/FolderRoles.h"
#include "platform/Log.h"
#include "platform/http/Http.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TempState
{
    QString sessionFolder;     // with "/", empty without a session
    QSet<QString> checked;     // folders from the setting found private
    QSet<QString> refused;     // folders from the setting already reported
    QStringList created;       // folders this program made (canonical)
};

TempState& TempFilesState()
{
    static TempState state;
    return state;
}

QString WithSlashUnlessEmpty(QString path)
{
    if (!path.isEmpty() && !path.endsWith(u'/'))
        path += u'/';
    return path;
}

QString CannotCreateText(const QString& folder, const QString& fallback)
{
    return QStringLiteral("Cannot create temp path \"%1\". Using \"%2\" instead.").arg(folder, fallback);
}

// Creates the folder when missing and makes sure it is a real folder of ours that nobody else can
// read or write.
bool MakePrivateFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        return false;
    const QByteArray native = QFile::encodeName(QDir::cleanPath(path));
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    return (st.st_mode & 0077) == 0 || ::chmod(native.constData(), 0700) == 0;
}

QString ReadTempFilePath(const QString& defaultPath)
{
    try {
        return ReadInitAppString(QStringLiteral("TempFilePath"), defaultPath, false);
    } catch (const Exception& e) {
        qWarning("GetTempFolder: %s", qPrintable(e.Message()));
        return defaultPath;
    }
}

// The temporary folder without a session: the folder of the "TempFilePath" setting when it is
// private, else the private temp root.
QString BaseFolder()
{
    TempState& state = TempFilesState();
    const QString root = GetWindowsTempPath(true);
    const QString folder = WithSlashUnlessEmpty(ReadTempFilePath(root));
    if (folder.isEmpty() || folder == root || state.checked.contains(folder))
        return folder.isEmpty() ? root : folder;
    if (state.refused.contains(folder))
        return root;
    if (QDir::isAbsolutePath(folder) && MakePrivateFolder(folder)) {
        state.checked.insert(folder);
        return folder;
    }
    state.refused.insert(folder);
    vn::ShowFileMessage(1715, QString(), CannotCreateText(folder, root));
    return root;
}

QString SafeNamePart(QString part)
{
    part.remove(u'/');
    part.remove(u'\\');
    part.remove(QChar(0));
    return part;
}

// Creates a new empty file atomically (exclusive create, mode 0600) and returns its name.
QString CreateExclusiveFile(const QString& prefix, const QString& extension, bool keep)
{
    const QString folder = GetTempFolder();
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        throw EInOutError(QStringLiteral("CreateUniqueTempFile: no private temporary folder"));
    QTemporaryFile file(folder + SafeNamePart(prefix) + QStringLiteral("XXXXXX") + SafeNamePart(extension));
    file.setAutoRemove(false);
    if (!file.open())
        throw EInOutError(QStringLiteral("CreateUniqueTempFile: cannot create a file in \"%1\": %2")
                              .arg(folder, file.errorString()));
    const QString name = file.fileName();
    file.close();
    if (!keep)
        QFile::remove(name);
    return name;
}

QString Canonical(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir::current().absoluteFilePath(path)) : canonical;
}

// The forms engine's data files as runs of earlier builds kept them: loose in the temp root, not
// in the run's folder, and under no lock (nor what a half-done write of one left beside it).
const QStringList kLooseFormsDataFiles{QStringLiteral("duzo*.tmp"), QStringLiteral("duzo*.tmp.*")};

// Whether a run is going that keeps its folder "<prefix>..." in the folder. Asked after the folders
// of ended runs went, so a folder still there is held.
bool AnyRunGoing(const QString& folder, const QString& prefix)
{
    return !QDir(folder)
                .entryList({prefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)
                .isEmpty();
}

// Removes the loose forms-data files of the folder; only when no run is going may they be taken
// for leftovers.
void RemoveLooseFormsData(const QString& folder)
{
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(kLooseFormsDataFiles, QDir::Files | QDir::Hidden | QDir::System)) {
        if (!info.isSymLink())
            QFile::remove(info.absoluteFilePath());
    }
}

bool IsOwnedFolder(const QString& folder)
{
    const QString path = Canonical(folder);
    const TempState& state = TempFilesState();
    for (const QString& created : state.created)
        if (path == created || vn::IsPathInside(created, path))
            return true;
    QStringList temps{GetWindowsTempPath(true), state.sessionFolder};
    temps << BaseFolder();
    return std::any_of(temps.begin(), temps.end(), [&](const QString& temp) {
        return !temp.isEmpty() && vn::IsPathInside(temp, path);
    });
}

} // namespace

QString GetWindowsTempPath(bool addSlash)
{
    const QString root = vn::EnsureTempRootDir();
    return addSlash ? WithSlashUnlessEmpty(root) : root;
}

QString GetTempFolder(const QString& subFolder)
{
    const QString& session = TempFilesState().sessionFolder;
    const QString folder = session.isEmpty() ? BaseFolder() : session;
    if (subFolder.isEmpty())
        return folder;
    const QString path = vn::JoinPathInside(folder, subFolder);
    if (!path.isEmpty() && QDir().mkpath(path))
        return WithSlashUnlessEmpty(path);
    const QString root = GetWindowsTempPath(true);
    vn::ShowFileMessage(1716, QString(), CannotCreateText(folder + subFolder, root));
    return root;
}

QString CreateTempFileName(bool keep, const QString& prefix)
{
    return CreateExclusiveFile(prefix.left(3), QStringLiteral(".tmp"), keep);
}

QString CreateUniqueTempFile(const QString& prefix, const QString& extension, bool create)
{
    QString ext = extension.isEmpty() ? QStringLiteral(".tmp") : extension;
    if (!ext.startsWith(u'.'))
        ext.prepend(u'.');
    return CreateExclusiveFile(prefix, ext, create);
}

bool TFileUtils::DeleteFiles(const QString& path, bool toRecycleBin)
{
    QString target = path;
    while (target.size() > 1 && target.endsWith(u'/'))
        target.chop(1);
    const QFileInfo info(target);
    if (!info.exists() && !info.isSymLink())
        return false;
    if (info.isDir() && !info.isSymLink()) {
        if (!IsOwnedFolder(target)) {
            qWarning("TFileUtils.DeleteFiles: refused to delete the folder %s, which this program did not make",
                     qPrintable(target));
            return false;
        }
        return toRecycleBin ? QFile::moveToTrash(target) : QDir(target).removeRecursively();
    }
    return toRecycleBin ? QFile::moveToTrash(target) : QFile::remove(target);
}

namespace vn {

void NoteCreatedFolder(const QString& folder)
{
    const QString path = Canonical(folder);
    if (!TempFilesState().created.contains(path))
        TempFilesState().created << path;
}

int RemoveLeftoversOfEndedRuns(const QString& folder)
{
    if (folder.isEmpty())
        return 0;
    return RemoveUnheldFiles(folder, QStringLiteral("*.lock"), true) + vn::http::RemovePartialDownloads(folder);
}

TempSession::TempSession()
{
    const QString parent = BaseFolder();
    if (parent.isEmpty())
        return;
    const QString folder = QDir::cleanPath(parent);
    const QString prefix = QStringLiteral("run-");
    RemoveStaleFolders(folder, prefix, QString());
    RemoveLeftoversOfEndedRuns(GetWindowsTempPath());
    if (!AnyRunGoing(folder, prefix))
        RemoveLooseFormsData(GetWindowsTempPath());
    try {
        m_folder = StagingFolder(folder, prefix, QString());
    } catch (const EInOutError& e) {
        // The program goes on with the temporary folder itself.
        vn::LogLine(QStringLiteral("TempSession: ") + e.Message());
        return;
    }
    m_previous = TempFilesState().sessionFolder;
    TempFilesState().sessionFolder = WithSlashUnlessEmpty(m_folder.Path());
}

TempSession::~TempSession()
{
    if (m_folder.IsNull())
        return;
    if (TempFilesState().sessionFolder == WithSlashUnlessEmpty(m_folder.Path()))
        TempFilesState().sessionFolder = m_previous;
    m_folder.Remove();
}

QString TempSession::Folder() const
{
    return m_folder.IsNull() ? QString() : WithSlashUnlessEmpty(m_folder.Path());
}

} // namespace vn
