/*
 * Works out where the program's folders are, with an environment variable taking precedence over
 * the computed default. The plain getters only build a path and look it up afresh at each call;
 * the Ensure functions also create the folder through MakePrivateDir and answer an empty string
 * when it cannot be made private.
 */
#include "platform/FolderRoles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace vn {

namespace {

QString FromEnv(const char* name)
{
    const QByteArray v = qgetenv(name);
    if (v.isEmpty())
        return {};
    return QDir::cleanPath(QString::fromLocal8Bit(v));
}

bool MakePrivateDir(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (!QDir().mkpath(path))
        return false;
    struct stat st {};
    // mkpath also succeeds on a folder that already exists, so its type and owner are checked
    // here. lstat does not follow links, so a link at this path is refused even when it leads to a
    // folder of ours.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    // A folder of ours that is open to others is narrowed, not refused: 0755 & 0077 leaves 0055,
    // so it becomes 0700.
    if ((st.st_mode & 0077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

} // namespace

QString ProgramDir()
{
    QString dir = FromEnv("VANTREL_PROGRAM_DIR");
    if (!dir.isEmpty())
        return dir;
    if (QCoreApplication::instance())
        return QDir::cleanPath(QCoreApplication::applicationDirPath());
    return QDir::cleanPath(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
}

QString ConfigDir()
{
    QString dir = FromEnv("VANTREL_CONFIG_DIR");
    if (!dir.isEmpty())
        return dir;
    QString base = FromEnv("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Tarvesk");
}

QString TempRootDir()
{
    QString dir = FromEnv("VANTREL_TEMP_DIR");
    if (!dir.isEmpty())
        return dir;
    return QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/vantrel-") + QString::number(::getuid());
}

QString EnsureConfigDir()
{
    const QString dir = ConfigDir();
    return MakePrivateDir(dir) ? dir : QString();
}

QString EnsureTempRootDir()
{
    const QString dir = TempRootDir();
    return MakePrivateDir(dir) ? dir : QString();
}

} // namespace vn
