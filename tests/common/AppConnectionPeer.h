#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QVariantList>

#include <functional>

namespace vntest {

// Runs the event loop as the program does (waiting for events, so idle passes happen) until the
// condition holds or the time is up; answers the condition.
inline bool RunLoopUntil(const std::function<bool()>& condition, int milliseconds = 15000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < milliseconds) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return condition();
}

// Drives the stand-in application-connection server (tests/common/AppConnectionPeerMain.cpp,
// built as VN_APPCONNECTION_PEER): starts it, fires its events and reads the calls it saw. While
// waiting for an answer the test's event loop runs, so the program under test answers the event.
class AppConnectionPeer
{
public:
    static inline const QString kServerName = QStringLiteral("AppConnectionPeerTest");

    explicit AppConnectionPeer(const QString& serverVersion)
    {
        m_process.setProgram(QStringLiteral(VN_APPCONNECTION_PEER));
        m_process.setArguments({kServerName, serverVersion});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~AppConnectionPeer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    AppConnectionPeer(const AppConnectionPeer&) = delete;
    AppConnectionPeer& operator=(const AppConnectionPeer&) = delete;

    bool WaitReady() { return !WaitFor(QStringLiteral("ready")).isEmpty(); }

    // The calls the server saw so far, each "<operation> <JSON args>".
    QStringList Calls()
    {
        ReadLines();
        QStringList calls;
        for (const QString& line : m_lines) {
            if (line.startsWith(QLatin1String("call ")))
                calls << line.mid(5);
        }
        return calls;
    }

    // Fires the event and answers the argument list the program sent back (empty when it failed).
    QVariantList Fire(int dispatchId, const QVariantList& arguments)
    {
        const QByteArray json = QJsonDocument(QJsonArray::fromVariantList(arguments)).toJson(QJsonDocument::Compact);
        m_process.write(QByteArray("event ") + QByteArray::number(dispatchId) + ' ' + json + '\n');
        const QString line = WaitFor(QStringLiteral("answer %1 ").arg(dispatchId));
        const QString rest = line.section(u' ', 2);
        return QJsonDocument::fromJson(rest.toUtf8()).array().toVariantList();
    }

private:
    void ReadLines()
    {
        m_buffer += m_process.readAllStandardOutput();
        qsizetype end = 0;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            m_lines << QString::fromUtf8(m_buffer.left(end));
            m_buffer.remove(0, end + 1);
        }
    }
    // The first unread line starting with the text; it and the lines before it are taken.
    QString WaitFor(const QString& start)
    {
        QString found;
        RunLoopUntil([&] {
            ReadLines();
            for (qsizetype i = m_taken; i < m_lines.size(); ++i) {
                if (m_lines.at(i).startsWith(start)) {
                    m_taken = i + 1;
                    found = m_lines.at(i);
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    QProcess m_process;
    QByteArray m_buffer;
    QStringList m_lines;
    qsizetype m_taken = 0;
};

} // namespace vntest
