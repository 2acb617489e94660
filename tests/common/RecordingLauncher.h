#pragma once

#include "platform/Launcher.h"

#include <QStringList>
#include <QUrl>

namespace vntest {

// Stands in for the desktop while it lives: records what would have been started or opened
// ("start <program> | <arg> | <arg> @ <folder>", "open <url>") and succeeds unless told to fail.
class RecordingLauncher : public vn::LauncherBackend
{
public:
    QStringList calls;
    bool startFails = false;
    bool openFails = false;

    RecordingLauncher() { vn::Launcher::SetBackend(this); }
    ~RecordingLauncher() override { vn::Launcher::SetBackend(nullptr); }
    RecordingLauncher(const RecordingLauncher&) = delete;
    RecordingLauncher& operator=(const RecordingLauncher&) = delete;

    bool StartDetached(const QString& program, const QStringList& arguments, const QString& workingFolder,
                       qint64& processId, QString& error) override
    {
        calls << QStringLiteral("start %1 @ %2").arg((QStringList{program} + arguments).join(QStringLiteral(" | ")),
                                                     workingFolder);
        if (startFails) {
            error = QStringLiteral("No such file or directory");
            return false;
        }
        processId = 4242;
        return true;
    }

    bool OpenUrl(const QUrl& url) override
    {
        calls << QStringLiteral("open ") + url.toString();
        return !openFails;
    }
};

} // namespace vntest
