/*
 * Checks command lines, addresses and paths, then passes them to a backend, which is Qt's process
 * and desktop services unless another is installed. Failed starts raise EOSError, while the
 * opening methods report failure in their result. The installed backend is one pointer shared by
 * the whole process and read afresh on each call, without a lock.
 */
#include "platform/Launcher.h"

#include "platform/Log.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace vn {

namespace {

class DesktopBackend : public LauncherBackend
{
public:
    bool StartDetached(const QString& program, const QStringList& arguments, const QString& workingFolder,
                       qint64& processId, QString& error) override
    {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setWorkingDirectory(workingFolder);
        // Gives the started program an empty input instead of a share in this program's own.
        process.setStandardInputFile(QProcess::nullDevice());
        if (process.startDetached(&processId))
            return true;
        error = process.errorString();
        return false;
    }

    bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

// Returns a reference to the pointer itself, so that SetBackend can assign through it.
LauncherBackend*& InstalledBackend()
{
    static LauncherBackend* backend = nullptr;
    return backend;
}

LauncherBackend& Backend()
{
    static DesktopBackend desktop;
    LauncherBackend* installed = InstalledBackend();
    return installed ? *installed : desktop;
}

} // namespace

// The backend must stay alive until it is replaced, since later calls go straight to it.
void Launcher::SetBackend(LauncherBackend* backend)
{
    InstalledBackend() = backend;
}

qint64 Launcher::StartCommandLine(const QString& commandLine, const QString& workingFolder)
{
    QStringList words = QProcess::splitCommand(commandLine);
    // An empty or blank text yields no words, and takeFirst needs at least one. For "my app" -v,
    // with the quotes, the words are my app and -v, and the first becomes the program.
    if (words.isEmpty())
        throw EOSError(QStringLiteral("StartProcess: no program named in the command line."));
    const QString program = words.takeFirst();
    return StartProgram(program, words, workingFolder);
}

qint64 Launcher::StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    qint64 processId = 0;
    QString error;
    if (!Backend().StartDetached(program, arguments, workingFolder, processId, error))
        throw EOSError(QStringLiteral("StartProcess: %1: %2").arg(program, error));
    return processId;
}

bool Launcher::IsWebAddress(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A mailto address has no host, its recipient being the path; "mailto:?subject=Hi" has neither
    // and is refused.
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

Launcher::OpenResult Launcher::OpenWebAddress(const QString& address)
{
    // Guesses a missing scheme, so the check must follow it: an absolute path turns into a file
    // URL and "ftp.x.no" into an ftp one, and both are refused.
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    if (!IsWebAddress(url)) {
        // The scheme only: an address may carry a token the log must not keep.
        LogLine(QStringLiteral("Launcher: refused an address of scheme \"%1\"; only http, https and mailto are "
                               "opened.")
                    .arg(url.scheme()));
        return OpenResult::Refused;
    }
    return Backend().OpenUrl(url) ? OpenResult::Opened : OpenResult::Failed;
}

bool Launcher::OpenLocalPath(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return false;
    // Made absolute so that the URL does not depend on the current folder; fromLocalFile also
    // keeps a "#" as in "a#2.pdf" part of the name, not the start of a fragment.
    return Backend().OpenUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

} // namespace vn
