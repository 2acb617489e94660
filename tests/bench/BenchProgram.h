#pragma once
// The start the group-opening benchmarks share: a group is opened as the program opens it, so
// they start as the program does, with its settings kept out of the user's folders.

#include "System/Base/MessageService.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "common/RecordingMessages.h"
#include "framework/GloClass.h"
#include "group/GroupMessages.h"
#include "group/VnRoot.h"
#include "shell/VnApp.h"
#include "shell/VnMainBlock.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

namespace benchprogram {

// Before the application object: the folders and the platform a run uses, all under Home.
inline void KeepOutOfTheUsersFolders(const QTemporaryDir& home)
{
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VANTREL_PROGRAM_DIR", VN_BENCH_PROGRAM_DIR);
}

// After it: the libraries registered and the program named, as at the program's start.
inline void StartAsTheProgram()
{
    RegisterLibraries();
    InitMessages(QStringLiteral("VN"), 1044, false);
    GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
    // The program's own version, as its start sets it: the groups saved are of today's program.
    GetGloClass().SetVersion(kVnProgramVersion);
    TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
}

// The best of `repeats` opens of the file through the program's open command (without the
// dialog); `opened` looks at each group before it is closed again. -1 when an open fails.
template <class Opened>
qint64 BestOpenThroughApp(TVnApp& app, const QString& fileName, int repeats, Opened&& opened)
{
    qint64 best = std::numeric_limits<qint64>::max();
    const QFileInfo file(fileName);
    for (int run = 0; run < repeats; ++run) {
        QElapsedTimer timer;
        timer.start();
        auto* root = static_cast<TVnRoot*>(app.OpenGroupFile(file.fileName(), file.absolutePath() + u'/', QString()));
        best = std::min(best, timer.nsecsElapsed());
        if (!root)
            return -1;
        opened(*root);
        app.CloseAllDocuments(false);
    }
    return best;
}

// The messages the program would show: the bench runs unattended, so they are counted and the
// first few printed at the end, in place of a window that waits for a click.
class TShownMessages
{
public:
    TShownMessages()
    {
        m_previous = SetGroupMessageHandler([this](const TGroupMessage& m) {
            m_shown << QStringLiteral("%1 %2 %3").arg(m.Number).arg(m.Tag, m.Parameter);
        });
        m_messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(m_messages);
    }
    ~TShownMessages()
    {
        SetMessageHandler(nullptr);
        SetGroupMessageHandler(std::move(m_previous));
    }
    TShownMessages(const TShownMessages&) = delete;
    TShownMessages& operator=(const TShownMessages&) = delete;
    // The messages shown since the last call, each as "number tag parameter"; taking them empties
    // the list.
    QStringList Take()
    {
        QStringList all = m_shown + m_messages->shown;
        m_shown.clear();
        m_messages->shown.clear();
        return all;
    }
    void Print() const
    {
        const QStringList all = m_shown + m_messages->shown;
        if (all.isEmpty())
            return;
        std::printf("messages shown: %lld, the first: %s\n", static_cast<long long>(all.size()),
                    qPrintable(all.mid(0, 3).join(QStringLiteral("; "))));
    }

private:
    TGroupMessageHandler m_previous;
    std::shared_ptr<vntest::RecordingMessages> m_messages;
    QStringList m_shown;
};

} // namespace benchprogram
