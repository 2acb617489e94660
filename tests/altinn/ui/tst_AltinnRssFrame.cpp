/*
 * Runs the RSS frame against a loopback server and a cache file in a temporary folder. A test
 * writes the cache and the connection type first and then calls Start, because the checks right
 * after Start expect the cached rows and the download decision to be in place. Rows, bold marks
 * and popup actions are then compared with the status of the items behind them. The server
 * address, proxy record and connection type are shared settings, so each test sets the connection
 * type it depends on.
 */
#include "altinn/AltinnRss.h"
#include "altinn/AltinnRssThread.h"
#include "altinn/ui/AltinnRssFrame.h"
#include "System/Base/HttpProxy.h"
#include "System/Base/ZolSettings.h"
#include "common/LoopbackHttpServer.h"
#include "common/RecordingLauncher.h"
#include "common/TestSupport.h"
#include "platform/Registry.h"
#include "platform/secrets/SecretStore.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The tests use 2 for a connection that downloads at once, and 0 and 1 for the two cases where
// Start must not fetch anything. Call it before Start.
void RssFrameConnectionType(qint32 type)
{
    // The key lies under the common settings path, so InitCommonSettings must have run before this
    // is called.
    vn::Registry registry(vn::RegistryHive::CurrentUser, false);
    QVERIFY(registry.OpenKey(u'\\' + GetZolCommonSettings()->Path() + QStringLiteral("InternetConnection"), true));
    registry.WriteInteger(QStringLiteral("ConnectionType"), type);
}

// The items go in as raw XML without escaping, so callers pass finished item elements. The same
// text serves as cache content and as server answer, which keeps the two comparable.
QByteArray RssFrameFeed(const QString& items)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><rss version=\"2.0\"><channel>") + items +
            QStringLiteral("</channel></rss>"))
        .toUtf8();
}

// The extra part carries ready elements such as status, description or link. All three values are
// filled in by one arg call, so a percent marker inside a title or link is not replaced in turn.
QString RssFrameItem(const QString& title, const QString& date, const QString& extra = QString())
{
    return QStringLiteral("<item><title>%1</title><pubDate>%2</pubDate>%3</item>").arg(title, date, extra);
}

} // namespace

class TstAltinnRssFrame : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<vntest::LoopbackHttpServer> m_server;

    QString Folder() const { return m_dir->filePath(QStringLiteral("arkiv")); }
    // Parsing and saving through TAltinnRss gives the file the form that class writes itself. The
    // name is built from index 0, the index the tests pass to Start, so the frame finds this file.
    void WriteCache(const QString& items)
    {
        TAltinnRss rss;
        rss.LoadFromText(QString::fromUtf8(RssFrameFeed(items)), false);
        QDir().mkpath(Folder());
        rss.SaveToFile(Folder() + u'/' + AltinnRssCacheFileName(0));
    }
    // Column 1 holds the title and column 0 the date. The rows come back in display order, so
    // comparisons also check the sorting.
    QStringList Rows(const TAltinnRssFrame& frame) const
    {
        QStringList rows;
        for (int i = 0; i < frame.ListViewRss()->topLevelItemCount(); ++i)
            rows << frame.ListViewRss()->topLevelItem(i)->text(1);
        return rows;
    }

private slots:
    void initTestCase()
    {
        // The settings must exist before the proxy record is written, and the memory store is put
        // in first so that the run works with a store of its own.
        InitCommonSettings(QStringLiteral("Tarvesk"));
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        vn::SecretStore::SetInstance(std::make_unique<vn::MemorySecretStore>());
        WriteHttpProxySettings(TZOLHttproxySettingsRecord());
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_server = std::make_unique<vntest::LoopbackHttpServer>();
        // Each test has its own server, so the feed address is written again once that server
        // exists. The path must match the one given to Script.
        TZOLSettings::GetInstance().WriteString(QStringLiteral("Altinn"), QStringLiteral("Rss Driftsmeldinger Address"),
                                                false, m_server->Url(QStringLiteral("/rss/drift")));
    }
    void cleanup()
    {
        // The frames are locals of the tests and are gone by now, so nothing still uses the server
        // or the folder.
        m_server.reset();
        m_dir.reset();
    }
    void cleanupTestCase()
    {
        TZOLSettings::FreeInstance();
        vn::SecretStore::SetInstance(nullptr);
    }

    void downloadMergesIntoTheCache()
    {
        // Nedetid is in both cache and feed, Gammel only in the cache and Ny versjon only in the
        // feed. This covers an item that is kept, one that is absent from the feed and one that is
        // added.
        WriteCache(RssFrameItem(QStringLiteral("Nedetid"), QStringLiteral("2024-03-05T10:30:00"),
                                QStringLiteral("<status>Read</status>")) +
                   RssFrameItem(QStringLiteral("Gammel"), QStringLiteral("2024-01-01T08:00:00"),
                                QStringLiteral("<status>Deleted</status>")));
        vntest::LoopbackAnswer answer;
        answer.body = RssFrameFeed(RssFrameItem(QStringLiteral("Nedetid"), QStringLiteral("2024-03-05T10:30:00")) +
                                   RssFrameItem(QStringLiteral("Ny versjon"), QStringLiteral("2024-03-07T09:00:00")));
        m_server->Script("/rss/drift", answer);
        RssFrameConnectionType(2);
        {
            TAltinnRssFrame frame;
            int contents = 0;
            frame.OnContent = [&contents](TAltinnRssFrame*) { ++contents; };
            frame.Start(0, Folder());
            // No events have been processed yet, so this is the cached list alone: Gammel is left
            // out because its status is deleted.
            QCOMPARE(Rows(frame), QStringList{QStringLiteral("Nedetid")});
            QVERIFY(frame.Thread());
            // Thread() is non-null while the download runs and null afterwards. The macro keeps
            // the event loop going while it waits, which lets the answer be handled.
            QTRY_VERIFY(!frame.Thread());
            QCOMPARE(m_server->Requests().size(), 1);
            QCOMPARE(contents, 2);
            // Newest first; the deleted one stays out of the list.
            QCOMPARE(Rows(frame), (QStringList{QStringLiteral("Ny versjon"), QStringLiteral("Nedetid")}));
            // The feed's 2024-03-05T10:30:00 is shown with the day first and without seconds.
            QCOMPARE(frame.ListViewRss()->topLevelItem(1)->text(0), QStringLiteral("05.03.2024 10:30"));
            // Bold marks an unread item. Nedetid comes in the feed without a status, yet it stays
            // plain because the cached read status wins.
            QVERIFY(frame.ListViewRss()->topLevelItem(0)->font(1).bold());
            QVERIFY(!frame.ListViewRss()->topLevelItem(1)->font(1).bold());
        }
        // The frame's block has ended, so the file is read as the frame leaves it behind.
        TAltinnRss cache;
        cache.LoadFromFile(Folder() + u'/' + AltinnRssCacheFileName(0));
        // The file keeps its own order, unlike the list: the two cached items stay at 0 and 1 and
        // the new one is added at 2. Gammel is still stored as deleted, although it is hidden and
        // no longer in the feed.
        QCOMPARE(cache.Count(), 3);
        QCOMPARE(int(cache.Items(0)->Status), int(arsRead));
        QCOMPARE(int(cache.Items(1)->Status), int(arsDeleted));
        QCOMPARE(int(cache.Items(2)->Status), int(arsNew));
    }

    void noDownloadUnlessConnected_data()
    {
        QTest::addColumn<int>("connection");
        QTest::newRow("no connection") << 0;
        QTest::newRow("ask first") << 1;
    }
    void noDownloadUnlessConnected()
    {
        QFETCH(int, connection);
        WriteCache(RssFrameItem(QStringLiteral("Nedetid"), QStringLiteral("2024-03-05T10:30:00")));
        // An answer is ready, so an unwanted request would be served and counted instead of
        // failing for lack of a script.
        m_server->Script("/rss/drift", vntest::LoopbackAnswer{});
        RssFrameConnectionType(connection);
        TAltinnRssFrame frame;
        frame.Start(0, Folder());
        QVERIFY(!frame.Thread());
        // The wait runs the event loop, so a request that was queued rather than sent inside Start
        // would also show up.
        QTest::qWait(50);
        QVERIFY(m_server->Requests().isEmpty());
        QCOMPARE(Rows(frame), QStringList{QStringLiteral("Nedetid")});
    }

    void marksOfThePopup()
    {
        WriteCache(RssFrameItem(QStringLiteral("Nedetid"), QStringLiteral("2024-03-05T10:30:00"),
                                QStringLiteral("<description>Altinn er nede</description>")));
        // Without a download, only the actions below can change the item's status.
        RssFrameConnectionType(0);
        TAltinnRssFrame frame;
        frame.Start(0, Folder());
        QTreeWidgetItem* row = frame.ListViewRss()->topLevelItem(0);
        // Selecting the row fills the memo and starts the timer. The status becomes read only when
        // the timer fires, hence the waiting comparison further down.
        frame.ListViewRss()->setCurrentItem(row);
        QCOMPARE(frame.MemoRss()->toPlainText(), QStringLiteral("Altinn er nede"));
        QVERIFY(frame.TimerMarkAsRead()->isActive());
        QTRY_COMPARE(int(frame.Rss()->Items(0)->Status), int(arsRead));
        // The actions' visibility follows the current item's status only after this call, so it is
        // repeated after each change of status.
        frame.UpdatePopup();
        QVERIFY(frame.DeleteAction()->isVisible());
        QVERIFY(!frame.UndeleteAction()->isVisible());
        frame.DeleteAction()->trigger();
        QCOMPARE(int(frame.Rss()->Items(0)->Status), int(arsDeleted));
        // The row stays until the next refresh, and undoing before it makes the item read.
        QCOMPARE(frame.ListViewRss()->topLevelItemCount(), 1);
        frame.UpdatePopup();
        QVERIFY(frame.UndeleteAction()->isVisible());
        frame.UndeleteAction()->trigger();
        QCOMPARE(int(frame.Rss()->Items(0)->Status), int(arsRead));
        // The refresh is what drops deleted rows. This one survives because it was restored first.
        frame.RefreshList();
        QCOMPARE(frame.ListViewRss()->topLevelItemCount(), 1);
    }

    void openOnlyWebLinks_data()
    {
        QTest::addColumn<QString>("link");
        // Holds the launcher calls expected for the link; an empty list means that nothing may be
        // opened. The &amp; in the first link is XML escaping, so the launcher receives a plain &.
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("https") << "https://www.altinn.no/drift?a=1&amp;b=2"
                               << QStringList{QStringLiteral("open https://www.altinn.no/drift?a=1&b=2")};
        QTest::newRow("http") << "http://altinn.no/" << QStringList{QStringLiteral("open http://altinn.no/")};
        QTest::newRow("file") << "file:///usr/bin/xterm" << QStringList();
        QTest::newRow("mailto") << "mailto:a@b.no" << QStringList();
        QTest::newRow("no scheme") << "/usr/bin/xterm" << QStringList();
    }
    void openOnlyWebLinks()
    {
        QFETCH(QString, link);
        WriteCache(RssFrameItem(QStringLiteral("Nedetid"), QStringLiteral("2024-03-05T10:30:00"),
                                QStringLiteral("<link>%1</link>").arg(link)));
        RssFrameConnectionType(0);
        vntest::RecordingLauncher launcher;
        TAltinnRssFrame frame;
        frame.Start(0, Folder());
        frame.ListViewRss()->setCurrentItem(frame.ListViewRss()->topLevelItem(0));
        frame.UpdatePopup();
        // The action is enabled for each link in the table, including file and mailto. The refusal
        // happens on trigger and shows only as an empty call list.
        QVERIFY(frame.OpenAction()->isEnabled());
        frame.OpenAction()->trigger();
        QTEST(launcher.calls, "calls");
    }
};

VN_TEST_CLASS(TstAltinnRssFrame);
#include "tst_AltinnRssFrame.moc"
