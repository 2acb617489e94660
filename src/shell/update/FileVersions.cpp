#include "shell/update/FileVersions.h"

#include "System/Base/Crc32.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolMessages.h"
#include "platform/Exception.h"
#include "platform/FolderRoles.h"
#include "platform/Registry.h"
#include "shell/update/ServicePackages.h"
#include "shell/update/UpdateSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cstring>

namespace {

// "name=a.b.c.d" lines of the program folder's version list, names in lower case.
QHash<QString, QString> ReadFileVersionList()
{
    QHash<QString, QString> versions;
    QFile list(vn::ProgramDir() + QStringLiteral("/fileversions.txt"));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return versions;
    while (!list.atEnd()) {
        const QString line = QString::fromUtf8(list.readLine()).trimmed();
        const qsizetype equals = line.indexOf(u'=');
        if (line.startsWith(u'#') || equals <= 0)
            continue;
        versions.insert(line.left(equals).trimmed().toLower(), line.mid(equals + 1).trimmed());
    }
    return versions;
}

bool VersionPartIsNumber(const QString& part, qulonglong& number)
{
    bool ok = false;
    number = part.isEmpty() ? 0 : part.toULongLong(&ok);
    return part.isEmpty() || ok;
}

} // namespace

TFileVersion ParseFileVersion(const QString& text)
{
    TFileVersion version{};
    const QStringList parts = text.trimmed().split(u'.');
    for (int i = 0; i < 4 && i < parts.size(); ++i) {
        bool ok = false;
        const uint number = parts[i].toUInt(&ok);
        if (!ok || number > 0xFFFF)
            throw EConvertError(QStringLiteral("'%1' is not a valid version").arg(text));
        version[i] = std::uint16_t(number);
    }
    return version;
}

QString FormatFileVersion(const TFileVersion& version)
{
    return QStringLiteral("%1.%2.%3.%4").arg(version[0]).arg(version[1]).arg(version[2]).arg(version[3]);
}

int CompareVersionTexts(const QString& left, const QString& right)
{
    const QStringList a = left.trimmed().split(u'.');
    const QStringList b = right.trimmed().split(u'.');
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString x = a.value(i);
        const QString y = b.value(i);
        qulonglong m = 0;
        qulonglong n = 0;
        if (VersionPartIsNumber(x, m) && VersionPartIsNumber(y, n)) {
            if (m != n)
                return m < n ? -1 : 1;
        } else if (const int order = x.compare(y); order != 0) {
            return order < 0 ? -1 : 1;
        }
    }
    return 0;
}

TFileVersion GetFileVersion(const QString& path)
{
    const QString programFolder = QDir(vn::ProgramDir()).absolutePath() + u'/';
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString name = absolute.startsWith(programFolder) ? absolute.mid(programFolder.size()) : QFileInfo(path).fileName();
    const QString listed = ReadFileVersionList().value(name.toLower());
    if (listed.isEmpty())
        return TFileVersion{};
    try {
        return ParseFileVersion(listed);
    } catch (const EConvertError&) {
        return TFileVersion{};
    }
}

std::uint32_t GetFileCrc(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return 0;
    try {
        return FileCrc32(path);
    } catch (const EInOutError&) {
        return 0;
    }
}

QString PackFileRelativePath(const QString& fileName)
{
    QString name = fileName;
    name.replace(u'\\', u'/');
    const bool drive = name.size() >= 2 && name[1] == u':';
    if (name.isEmpty() || name.startsWith(u'/') || drive || name.split(u'/').contains(QStringLiteral("..")))
        return QString();
    return name;
}

bool FilesNeedUpdate(const TFileVersionList* files)
{
    if (!files)
        return false;
    const QString folder = ZolUpdateSettings().ProgramFolder;
    for (const TFileVersionListItem& file : *files) {
        const QString relative = PackFileRelativePath(file.FileName);
        if (relative.isEmpty())
            continue; // a name outside the program folder is never ours to replace
        const QString path = folder + relative;
        if (!QFileInfo::exists(path))
            return true;
        if (file.VersionType == TVersionType::vStd) {
            if (CompareVersionTexts(FormatFileVersion(file.Version), FormatFileVersion(GetFileVersion(path))) > 0)
                return true;
        } else if (std::uint32_t(file.Checksum) != GetFileCrc(path)) {
            return true;
        }
    }
    return false;
}

QString UpdateBackupFolder()
{
    return GetWindowsTempPath() + QStringLiteral("UpdBackup/");
}

bool BackupFiles(const QStringList* names)
{
    if (!names)
        return false;
    const QString backup = UpdateBackupFolder();
    if (GetWindowsTempPath().isEmpty() || !QDir().mkpath(backup))
        return false;
    const QString folder = ZolUpdateSettings().ProgramFolder;
    for (const QString& name : *names) {
        const QString relative = PackFileRelativePath(name);
        if (relative.isEmpty())
            continue;
        const QString copy = backup + relative;
        if (QFileInfo::exists(copy)) {
            QFile::setPermissions(copy, QFile::permissions(copy) | QFile::WriteOwner);
            QFile::remove(copy);
        }
        const QString source = folder + relative;
        if (!QFileInfo::exists(source))
            continue;
        QFile file(source);
        if (!QDir().mkpath(QFileInfo(copy).absolutePath()) || !file.copy(copy)) {
            ShowMsg(TZOLMessageKind::Error, 0, QStringLiteral("ServicePackages.BackupFiles: ") + file.errorString());
            return false;
        }
    }
    return true;
}

bool RegistryValueExists(const QString& path)
{
    const qsizetype backslash = path.lastIndexOf(u'\\');
    if (path.isEmpty() || backslash < 0)
        return false;
    QString key = path.left(backslash);
    if (!key.startsWith(u'\\'))
        key.prepend(u'\\');
    try {
        vn::Registry registry(vn::RegistryHive::CurrentUser, true);
        return registry.OpenKeyReadOnly(key) && registry.ValueExists(path.mid(backslash + 1));
    } catch (const Exception&) {
        return false;
    }
}

QString SystemErrorText(int code)
{
    return code == 0 ? QString() : QString::fromLocal8Bit(std::strerror(code));
}
