#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace vn {

// One running copy of the program per user, and the hand-over of a later start's command line to
// that copy.
//
// The running mark is a lock file named after the upper-cased program name in the user's runtime
// folder; it is held for as long as the copy runs and is taken over when the copy that left it
// has died. The copy holding it listens on the local socket "TKDBAppDdeServerConv" followed by the
// user id, in the same folder and open to the user only. Both ends check the other's user id:
// lines are taken only from the same user, and a start hands its lines only to a copy of the same
// user. Lines from anyone else are dropped and logged.
class InstanceChannel : public QObject
{
    Q_OBJECT
public:
    using LinesHandler = std::function<void(const QStringList& lines)>;

    // uid is the user whose copies meet here; the current user unless a caller says otherwise.
    explicit InstanceChannel(const QString& programName, std::uint32_t uid = CurrentUid());
    ~InstanceChannel() override;
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    static std::uint32_t CurrentUid();
    // The user's runtime folder; empty when none can be had.
    static QString RuntimeFolder();
    static QString MarkPath(const QString& programName);
    static QString ServerPath(std::uint32_t uid = CurrentUid());

    // Takes the running mark; false when another copy holds it (or it cannot be made).
    bool TakeRunningMark();
    bool HoldsRunningMark() const;
    // Another live copy holds the running mark.
    static bool RunningElsewhere(const QString& programName);

    // Starts listening; only the holder of the running mark listens, so a socket left by a copy
    // that died is removed first. Every complete hand-over reaches the handler from the event
    // loop, after the sender was answered. False when listening failed (logged).
    bool Listen(LinesHandler handler);
    bool IsListening() const;

    // Hands the lines (possibly none) to the running copy of the user and waits for its answer.
    // False when no copy of the user answered within the time (logged).
    static bool HandOver(const QStringList& lines, int timeoutMs = 5000, std::uint32_t uid = CurrentUid());

    // The most bytes one hand-over may carry; a peer that announces more is dropped.
    static constexpr std::uint32_t kMaxHandOverBytes = 1u << 20;

private:
    void AcceptConnection();
    void ReadFrom(QLocalSocket* socket);

    QString m_programName;
    std::uint32_t m_uid;
    std::unique_ptr<QLockFile> m_mark;
    std::unique_ptr<QLocalServer> m_server;
    LinesHandler m_handler;
};

} // namespace vn
