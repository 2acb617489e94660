/*
 * Turns failed file operations into Norwegian text for the user. An error number is looked up in a
 * fixed table of phrases; a Qt file error is first mapped to such a number where its category
 * allows, so both routes share the same wording. The resulting reason is then passed in by the
 * caller and joined to a sentence naming the action and the path.
 */
#include "platform/SystemErrorText.h"

#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace vn {

QString SystemErrorText(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("ingen tilgang");
    case ENOENT:
        return QStringLiteral("finnes ikke");
    case ENOTDIR:
        return QStringLiteral("en del av stien er ikke en mappe");
    case EISDIR:
        return QStringLiteral("er en mappe");
    case EEXIST:
        return QStringLiteral("finnes fra før");
    case EROFS:
        return QStringLiteral("stasjonen er skrivebeskyttet");
    case ENOSPC:
        return QStringLiteral("disken er full");
    case EDQUOT:
        return QStringLiteral("diskkvoten er brukt opp");
    case EWOULDBLOCK:
        return QStringLiteral("filen er i bruk av et annet program");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("filen er i bruk");
    case ENAMETOOLONG:
        return QStringLiteral("navnet er for langt");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("for mange åpne filer");
    case EIO:
        return QStringLiteral("lese- eller skrivefeil på disken");
    default:
        // The second arg fills %2, the lowest marker left, so the number must come first.
        return QStringLiteral("systemfeil %1 (%2)").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

QString FileErrorText(const QFileDevice& file)
{
    switch (file.error()) {
    case QFileDevice::PermissionsError:
        return SystemErrorText(EACCES);
    case QFileDevice::ResourceError:
        return SystemErrorText(ENOSPC);
    case QFileDevice::OpenError:
    case QFileDevice::ReadError:
        // This looks at the disk now, not when the operation failed. A file without a name skips
        // the check, and one that exists keeps Qt's own text.
        if (!file.fileName().isEmpty() && !QFileInfo::exists(file.fileName()))
            return SystemErrorText(ENOENT);
        break;
    default:
        break;
    }
    return file.errorString();
}

QString FileFailureText(FileAction action, const QString& path, const QString& reason)
{
    QString what;
    switch (action) {
    case FileAction::Open: what = QStringLiteral("Kan ikke åpne filen «%1»"); break;
    case FileAction::Create: what = QStringLiteral("Kan ikke lage filen «%1»"); break;
    case FileAction::Read: what = QStringLiteral("Kan ikke lese filen «%1»"); break;
    case FileAction::Write: what = QStringLiteral("Kan ikke skrive filen «%1»"); break;
    case FileAction::Replace: what = QStringLiteral("Kan ikke erstatte filen «%1»"); break;
    case FileAction::Delete: what = QStringLiteral("Kan ikke slette filen «%1»"); break;
    case FileAction::CreateFolderIn: what = QStringLiteral("Kan ikke lage en mappe i «%1»"); break;
    }
    what = what.arg(path);
    // The reason is appended after arg has run, so a "%1" inside it stays as it is. Only the form
    // without a reason gets a full stop here.
    return reason.isEmpty() ? what + u'.' : what + QStringLiteral(": ") + reason;
}

} // namespace vn
