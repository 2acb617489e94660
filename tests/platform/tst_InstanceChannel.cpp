/*
 * Checks how one running copy of a program is marked and how a later start hands its command lines
 * to it over a local socket. A channel first takes the running mark, then listens; HandOver
 * connects to the socket and sends one frame, a length followed by a serialized string list. The
 * refusal tests write such frames by hand to reach cases that HandOver itself would not produce.
 */
#include "common/TestSupport.h"
#include "platform/InstanceChannel.h"
#include "platform/Log.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTest>
#include <future>

using vn::InstanceChannel;

namespace {

const QString kProgram = QStringLiteral("vantrel");

// The length is passed apart from the payload so that a frame can announce more than it carries.
// QDataStream writes it big-endian: 3 becomes 00 00 00 03.
QByteArray LengthThen(quint32 size, const QByteArray& payload)
{
    QByteArray frame;
    QDataStream out(&frame, QIODevice::WriteOnly);
    out << size;
    return frame + payload;
}

QByteArray ListFrame(const QStringList& lines)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    // The fixed stream version keeps the bytes the same whichever Qt 6 the test is built with.
    out.setVersion(QDataStream::Qt_6_0);
    out << lines;
    return LengthThen(quint32(payload.size()), payload);
}

QString LogText()
{
    QFile file(vn::LogFilePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TstInstanceChannel : public QObject
{
    Q_OBJECT
private slots:
    void runningMarkIsHeldByOneCopy()
    {
        QVERIFY(!InstanceChannel::RunningElsewhere(kProgram));
        auto first = std::make_unique<InstanceChannel>(kProgram);
        QVERIFY(first->TakeRunningMark());
        QVERIFY(QFileInfo(InstanceChannel::MarkPath(kProgram)).fileName() == QStringLiteral("VANTREL"));
        QVERIFY(InstanceChannel::RunningElsewhere(kProgram));
        InstanceChannel second(kProgram);
        QVERIFY(!second.TakeRunningMark());
        // Listening needs the running mark, so a copy that failed to take it cannot take over the
        // socket either.
        QVERIFY(!second.Listen([](const QStringList&) {}));
        // Destroying the channel gives the mark back, which is why this one is held by pointer and
        // can go in the middle of the test.
        first.reset();
        QVERIFY(!InstanceChannel::RunningElsewhere(kProgram));
        QVERIFY(second.TakeRunningMark());
    }

    void linesReachTheRunningCopy()
    {
        InstanceChannel channel(kProgram);
        QVERIFY(channel.TakeRunningMark());
        // A socket a copy left when it died is no obstacle.
        QFile leftover(InstanceChannel::ServerPath());
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        QList<QStringList> received;
        QVERIFY(channel.Listen([&](const QStringList& lines) { received << lines; }));
        const QFileInfo socket(InstanceChannel::ServerPath());
        // Group and others have no access to the socket file, not even to read it.
        QCOMPARE(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());

        // The line break, the quotes, the non-ASCII letters and the empty last entry show that the
        // list arrives entry by entry and is not joined and split again.
        const QStringList lines{QStringLiteral("/D/home/ola/g.vtr"), QString::fromUtf8("/NF\"Årsoppgjør\nny.vtr\""),
                                QString()};
        for (const QStringList& sent : {lines, QStringList()}) {
            // The hand-over runs in another thread because this one has to keep its event loop
            // going, inside QTRY_COMPARE, for the channel to receive anything.
            auto handedOver = std::async(std::launch::async, [sent] { return InstanceChannel::HandOver(sent); });
            // The empty list is sent second and still has to reach the callback, giving a count of
            // 2.
            QTRY_COMPARE(received.size(), sent.isEmpty() ? 2 : 1);
            QVERIFY(handedOver.get());
            QCOMPARE(received.last(), sent);
        }
    }

    void refusedHandOvers_data()
    {
        QTest::addColumn<bool>("otherUser");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("logged");
        QTest::newRow("another user") << true << ListFrame({QStringLiteral("/Dx.vtr")}) << "Hand-over from user";
        // The limit is 1048576 bytes and the frame announces one more. Just one byte follows, so
        // the refusal rests on the announced length and does not wait for the data.
        QTest::newRow("too large") << false << LengthThen(InstanceChannel::kMaxHandOverBytes + 1, "x")
                                   << "Hand-over of 1048577 bytes refused";
        // The length is right, but three bytes are too few even for the entry count that a string
        // list starts with.
        QTest::newRow("no list") << false << LengthThen(3, "abc") << "Damaged hand-over dropped";
    }
    void refusedHandOvers()
    {
        QFETCH(bool, otherUser);
        QFETCH(QByteArray, frame);
        QFETCH(QString, logged);
        // A channel meant for another user sees this process as a stranger.
        const std::uint32_t uid = InstanceChannel::CurrentUid() + (otherUser ? 1 : 0);
        InstanceChannel channel(kProgram, uid);
        QVERIFY(channel.TakeRunningMark());
        bool called = false;
        QVERIFY(channel.Listen([&](const QStringList&) { called = true; }));

        QLocalSocket peer;
        peer.connectToServer(InstanceChannel::ServerPath(uid));
        QVERIFY(peer.waitForConnected(2000));
        peer.write(frame);
        peer.flush();
        // The channel shows a refusal to the sender by closing the connection. The events are then
        // run once more so that a wrongly queued callback would show before the flag is checked.
        QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
        QCoreApplication::processEvents();
        QVERIFY(!called);
        QVERIFY(LogText().contains(logged));
        if (otherUser) // nor does a start hand its lines to a copy of someone else
            QVERIFY(!InstanceChannel::HandOver({QStringLiteral("/Pgeheim")}, 300, uid));
    }
};

VN_TEST_CLASS(TstInstanceChannel);
#include "tst_InstanceChannel.moc"
