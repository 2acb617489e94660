/*
 * Feeds hand-written RSS text to TAltinnRss and checks the items that come out, then writes them
 * with SaveToBytes or SaveToFile and reads them back to see that the cache holds the same. The
 * small builders at the top supply the feed and item markup around the part a test is about.
 * Loading with false as the second argument is the plain read; the tests that pass true load on
 * top of items already held, where marks carry over and a failed read must leave the list as it
 * was.
 */
#include "altinn/AltinnRss.h"
#include "platform/FormatSettings.h"
#include "platform/XmlDom.h"

#include "common/TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

QString RssFeed(const QString& items, const QString& root = QStringLiteral("<rss version=\"2.0\">"))
{
    return QStringLiteral("<?xml version=\"1.0\"?>") + root + QStringLiteral("<channel><title>Altinn</title>") +
           items + QStringLiteral("</channel></rss>");
}

// The arguments go into the XML as they stand, so callers must escape ampersands and signs
// themselves. All three are filled in by one arg call, so a percent sign with a digit in the title
// is not taken for a place marker.
QString RssItem(const QString& title, const QString& date, const QString& extra = QString())
{
    return QStringLiteral("<item><title>%1</title><dc:date>%2</dc:date>%3</item>").arg(title, date, extra);
}

TDateTime RssStamp(int y, int m, int d, int h, int min)
{
    return vn::FromQDateTime(QDateTime(QDate(y, m, d), QTime(h, min)));
}

} // namespace

class TstAltinnRss : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every row as well as every plain test. The locale is set through a static call
    // and would otherwise carry over from one test to the next.
    void cleanup() { vn::FormatSettings::SetCurrentLcid(1044); }

    void fieldsAreReadFromAFeed_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<int>("prio");
        QTest::addColumn<int>("status");
        // The priority is held within 1 to 10: 0 becomes 1 and 99 becomes 10. Text that is no
        // number, or a missing element, gives 5.
        QTest::newRow("prio 0 clamps up") << "<prio>0</prio>" << 1 << int(arsNew);
        QTest::newRow("prio 99 clamps down") << "<prio>99</prio>" << 10 << int(arsNew);
        QTest::newRow("prio not a number") << "<prio>x</prio>" << 5 << int(arsNew);
        QTest::newRow("status lower case") << "<status>deleted</status>" << 5 << int(arsDeleted);
        QTest::newRow("status unknown") << "<status>Archived</status>" << 5 << int(arsNew);
        // Neither the case of the element name nor that of its value matters. An unknown or
        // missing status counts as new.
        QTest::newRow("status read") << "<Status>READ</Status>" << 5 << int(arsRead);
    }
    void fieldsAreReadFromAFeed()
    {
        QFETCH(QString, extra);
        TAltinnRss rss;
        rss.LoadFromText(RssFeed(RssItem(QStringLiteral("Nedetid"), QStringLiteral("2024-03-05T10:30:00+01:00"),
                                         extra)),
                         false);
        QCOMPARE(rss.Count(), 1);
        QTEST(rss.Items(0)->Prio, "prio");
        QTEST(int(rss.Items(0)->Status), "status");
        // The feed uses dc:date without declaring the prefix: the date is read all the same.
        QCOMPARE(rss.Items(0)->Date, RssStamp(2024, 3, 5, 10, 30));
    }

    void descriptionAndDatesOfAnRss2Feed()
    {
        TAltinnRss rss;
        rss.LoadFromText(RssFeed(QStringLiteral(
                             "<item><title>A</title><pubDate>Tue, 05 Mar 2024 10:30:00 GMT</pubDate>"
                             "<description>&lt;p&gt;Altinn &lt;b&gt;er&lt;/b&gt; nede&lt;/p&gt; &amp;amp; "
                             "treg&amp;nbsp;i dag</description><link>https://x.no/a?b=1&amp;c=2</link>"
                             "<expDate>2024-03-06</expDate></item>")),
                         false);
        QCOMPARE(rss.Count(), 1);
        const TAltinnRssItem* item = rss.Items(0);
        // The text is decoded in two rounds. The XML parser turns &lt;b&gt; into a tag and
        // &amp;amp; into &amp;, after which the tags are dropped and the remaining entities
        // resolved.
        QCOMPARE(item->Description, QStringLiteral("Altinn er nede & treg i dag"));
        QCOMPARE(item->Link, QStringLiteral("https://x.no/a?b=1&c=2"));
        QCOMPARE(item->ExpDate, vn::FromQDate(QDate(2024, 3, 6)));
        // Only the day is compared, so the hour that the GMT time ends up as is not settled here.
        QCOMPARE(vn::DateOf(item->Date), QDate(2024, 3, 5));
    }

    // Only a "<" that opens a tag is markup; a comparison in the text stays, and stays again when
    // the cache is read back.
    void comparisonsInADescriptionAreText_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("expected");
        QTest::newRow("literal signs") << "Rente &lt; 5 % og kurs &gt; 3 %" << "Rente < 5 % og kurs > 3 %";
        QTest::newRow("signs and markup") << "&lt;b&gt;Rente&lt;/b&gt; &lt; 5 % &gt; 3 %" << "Rente < 5 % > 3 %";
        // After XML parsing this reads &lt;b&gt;, which is not yet a tag. Tags must therefore be
        // removed before entities are resolved; in the opposite order the <b> would vanish from
        // the text.
        QTest::newRow("escaped markup") << "Skriv &amp;lt;b&amp;gt; for fet" << "Skriv <b> for fet";
        QTest::newRow("sign at the end") << "a &lt;" << "a <";
    }
    void comparisonsInADescriptionAreText()
    {
        QFETCH(QString, description);
        QFETCH(QString, expected);
        TAltinnRss rss;
        rss.LoadFromText(RssFeed(RssItem(QStringLiteral("Rente"), QStringLiteral("2024-03-05"),
                                         QStringLiteral("<description>%1</description>").arg(description))),
                         false);
        QCOMPARE(rss.Count(), 1);
        QCOMPARE(rss.Items(0)->Description, expected);
        TAltinnRss cache;
        // The second reading goes through the same tag removal as the first. A plain text such as
        // "Skriv <b> for fet" must be written with its signs escaped for both rounds, or the cache
        // would lose the <b>.
        cache.LoadFromText(TAltinnRss::DecodeFeed(rss.SaveToBytes()), false);
        QCOMPARE(cache.Count(), 1);
        QCOMPARE(cache.Items(0)->Description, expected);
    }

    // A date before 1900 or after 9999 is unknown, on first reading and in the cache.
    void datesBefore1900AreUnknown_data()
    {
        QTest::addColumn<QString>("date");
        QTest::newRow("dc:date") << "<dc:date>0268-05-01T16:00:00</dc:date>";
        QTest::newRow("pubDate") << "<pubDate>Tue, 05 Mar 1850 10:30:00 GMT</pubDate>";
        QTest::newRow("five-digit year") << "<pubDate>Tue, 05 Mar 20025 10:30:00 GMT</pubDate>";
    }
    void datesBefore1900AreUnknown()
    {
        QFETCH(QString, date);
        TAltinnRss rss;
        rss.LoadFromText(RssFeed(QStringLiteral("<item><title>Gammel</title>%1</item>").arg(date)), false);
        QCOMPARE(rss.Count(), 1);
        // Zero is the value for an unknown date, and the item itself is kept. Written to the cache
        // and read again, it must still be zero and not turn into a real date.
        QCOMPARE(rss.Items(0)->Date, TDateTime(0));
        TAltinnRss cache;
        cache.LoadFromText(TAltinnRss::DecodeFeed(rss.SaveToBytes()), false);
        QCOMPARE(cache.Items(0)->Date, TDateTime(0));
    }

    void downloadKeepsTheMarksOfCachedItems()
    {
        TAltinnRss rss;
        rss.LoadFromText(RssFeed(RssItem(QStringLiteral("Nedetid"), QStringLiteral("2024-03-05T10:30:00"),
                                         QStringLiteral("<status>Read</status>"))),
                         false);
        // An item is recognised by its title, whatever the letter case, together with its date.
        // NEDETID at the same time inherits the Read mark, while the same title one day later is a
        // new item. The count of 2 shows that the recognised item is not doubled.
        rss.LoadFromText(RssFeed(RssItem(QStringLiteral("NEDETID"), QStringLiteral("2024-03-05T10:30:00")) +
                                 RssItem(QStringLiteral("Nedetid"), QStringLiteral("2024-03-06T10:30:00"))),
                         true);
        QCOMPARE(rss.Count(), 2);
        QCOMPARE(int(rss.Items(0)->Status), int(arsRead));
        QCOMPARE(int(rss.Items(1)->Status), int(arsNew));
    }

    void cacheSurvivesLinksWithAmpersands()
    {
        // Written with the Norwegian long time format; read back whole, marks and all.
        vn::FormatSettings::SetCurrentLcid(1044);
        QTemporaryDir dir;
        const QString file = dir.filePath(AltinnRssCacheFileName(0));
        TAltinnRss rss;
        rss.LoadFromText(RssFeed(RssItem(QStringLiteral("Vedlikehold &amp; drift"),
                                         QStringLiteral("2024-03-05T10:30:15"),
                                         QStringLiteral("<link>https://x.no/?a=1&amp;b=2</link><prio>3</prio>"
                                                        "<description>Blåbær &amp;amp; &quot;ok&quot;</description>"
                                                        "<expDate>2024-04-01T00:00:00</expDate>"))),
                         false);
        // Deleting is only a mark: the item is still saved and counted when the cache is read, so
        // a later download can recognise it.
        rss.Items(0)->Status = arsDeleted;
        rss.SaveToFile(file);
        const QByteArray bytes = rss.SaveToBytes();
        QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
        // The ampersand has to be escaped on writing, since a bare one would make the whole cache
        // unreadable as XML.
        QVERIFY(bytes.contains("    <link>https://x.no/?a=1&amp;b=2</link>"));
        QVERIFY(bytes.contains("    <dc:date>2024-03-05T10:30:15</dc:date>"));
        // In ISO-8859-1 each of these letters is one byte, matching the declared encoding. The
        // literal is split because the b would otherwise be read as one more hex digit.
        QVERIFY(bytes.contains("Bl\xe5" "b\xe6r"));

        TAltinnRss cache;
        cache.LoadFromFile(file);
        QCOMPARE(cache.Count(), 1);
        const TAltinnRssItem* item = cache.Items(0);
        QCOMPARE(item->Link, QStringLiteral("https://x.no/?a=1&b=2"));
        QCOMPARE(item->Title, QStringLiteral("Vedlikehold & drift"));
        QCOMPARE(item->Description, QStringLiteral("Blåbær & \"ok\""));
        QCOMPARE(int(item->Status), int(arsDeleted));
        QCOMPARE(item->Prio, 3);
        QCOMPARE(item->Date, rss.Items(0)->Date);
        QCOMPARE(item->ExpDate, vn::FromQDate(QDate(2024, 4, 1)));
    }

    void unreadableTextChangesNothing()
    {
        TAltinnRss rss;
        rss.LoadFromText(RssFeed(RssItem(QStringLiteral("A"), QStringLiteral("2024-03-05"))), false);
        // The broken text must fail before the list is touched. Empty text, tried next, raises
        // nothing and also leaves the item in place.
        QVERIFY_THROWS_EXCEPTION(vn::EXmlDomError, rss.LoadFromText(QStringLiteral("<rss><item>"), true));
        QCOMPARE(rss.Count(), 1);
        rss.LoadFromText(QString(), true);
        QCOMPARE(rss.Count(), 1);
    }
};

VN_TEST_CLASS(TstAltinnRss);
#include "tst_AltinnRss.moc"
