#include "platform/Log.h"

#include "platform/FolderRoles.h"
#include "platform/LogRollOver.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>

#include <exception>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vn {

namespace {

constexpr qint64 kRollSize = 100 * 1024;
constexpr int kKeptFiles = 5;

QString ProgramName()
{
    const QString name = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    return name.isEmpty() ? QStringLiteral("vantrel") : name;
}

// The log and its copies are kKeptFiles files in all; a full log (kRollSize bytes) rolls.
void RollIfFull(const QString& path)
{
    RollOverLog(path, kRollSize - 1, kKeptFiles - 1, [&path](int copy) { return path + u'.' + QString::number(copy); });
}

} // namespace

QString LogFolder()
{
    return ConfigDir() + QStringLiteral("/log");
}

QString LogFilePath()
{
    return LogFolder() + QStringLiteral("/vantrel.log");
}

void LogLine(const QString& text)
{
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    if (EnsureConfigDir().isEmpty())
        return;
    const QString folder = LogFolder();
    if (!QDir().mkpath(folder))
        return;
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    const QString path = LogFilePath();
    RollIfFull(path);

    QString body = text;
    body.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                         + QStringLiteral(" -- ") + ProgramName() + u'(' + QString::number(::getpid())
                         + QStringLiteral(") ") + body + u'\n';
    const QByteArray bytes = line.toUtf8();
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                          0600);
    if (fd < 0)
        return;
    // One write call with O_APPEND keeps lines of several processes whole.
    [[maybe_unused]] const ssize_t written = ::write(fd, bytes.constData(), size_t(bytes.size()));
    ::close(fd);
}

void LogCaughtError(const QString& where)
{
    QString text = QStringLiteral("unknown error");
    try {
        if (const std::exception_ptr caught = std::current_exception())
            std::rethrow_exception(caught);
    } catch (const std::exception& error) {
        // The program's own exceptions hand their message over as UTF-8.
        text = QString::fromUtf8(error.what());
    } catch (...) {
        // Not ours: the line keeps "unknown error".
    }
    LogLine(where + QStringLiteral(": ") + text);
}

} // namespace vn
