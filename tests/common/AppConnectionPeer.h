#pragma once

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QVariantList>

namespace vntest {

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
        for (int waited = 0; waited < 15000; waited += 10) {
            ReadLines();
            for (qsizetype i = m_taken; i < m_lines.size(); ++i) {
                if (m_lines.at(i).startsWith(start)) {
                    m_taken = i + 1;
                    return m_lines.at(i);
                }
            }
            QTest::qWait(10);
        }
        return {};
    }

    QProcess m_process;
    QByteArray m_buffer;
    QStringList m_lines;
    qsizetype m_taken = 0;
};

} // namespace vntest
