/*
 * Checks how the manager reads, merges, numbers and writes bookmarks, and how positional names are
 * built and taken apart. Reading turns stored action texts into objects through a factory set on
 * the manager class, so tests that read install a simple one by declaring a
 * BookmarkActionsInstalled first. ActionTexts then flattens a bookmark's actions into strings for
 * comparison. The positional name tests work without that factory, as they use free functions on
 * names and paragraphs.
 */
#include "common/TestSupport.h"
#include "docgen/BookmarkManager.h"

#include <QTest>

namespace {

// An action that keeps its parameter text, as the registered kinds do.
class BookmarkTestAction : public TBookmarkAction
{
public:
    using TBookmarkAction::TBookmarkAction;
    bool Execute(TTkXMLStyleManager*, const QString&) override { return true; }
    QString GetParams() const override { return m_params; }
    void SetParams(const QString& params) override { m_params = params; }

private:
    QString m_params;
};

// The factory is shared by the managers, so it is set for one scope. The destructor puts an empty
// function back even when a failed check leaves the test early.
struct BookmarkActionsInstalled
{
    BookmarkActionsInstalled()
    {
        TBookmarkManager::SetActionFactory([](const QString& name, TBookmark* bookmark) -> std::unique_ptr<TBookmarkAction> {
            // This name plays the tag that has no registered kind. The null result is how a
            // factory says so.
            if (name == QLatin1String("unknown"))
                return nullptr;
            return std::make_unique<BookmarkTestAction>(name, bookmark);
        });
    }
    ~BookmarkActionsInstalled() { TBookmarkManager::SetActionFactory({}); }
};

// Gives one "name=parameter" text per action, in the bookmark's order. An action without a
// parameter ends in "=".
QStringList ActionTexts(const TBookmark& bookmark)
{
    QStringList texts;
    for (int i = 0; i < bookmark.ActionCount(); ++i)
        texts << bookmark.GetAction(i)->GetName() + u'=' + bookmark.GetAction(i)->GetParams();
    return texts;
}

} // namespace

class TstBookmarkManager : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsKindsAndActionOrder()
    {
        BookmarkActionsInstalled actions;
        vn::XmlDocument stored;
        // Commas separate the actions, so the item whose parameter "a,b" holds a comma is put in
        // quotes and is read as one action. "linebefore$$" has an empty parameter and is kept. The
        // element "other" is no bookmark: two are read, and it is gone from the written text.
        stored.LoadString(QStringLiteral("<bookmarks><bm id=\"N0\">lineafter$$1,\"cols$$a,b\",linebefore$$</bm>"
                                         "<tbm id=\"N1\">pagebreak$$on</tbm><other id=\"x\"/></bookmarks>"));
        TBookmarkManager manager(QStringLiteral("{N}"));
        std::vector<TBookmark*> read;
        manager.ReadXML(stored.DocumentElement(), nullptr, &read, QStringLiteral("{F}"));
        QCOMPARE(int(read.size()), 2);
        QCOMPARE(ActionTexts(*manager.FindBookmark(QStringLiteral("N0"))),
                 (QStringList{QStringLiteral("lineafter=1"), QStringLiteral("cols=a,b"), QStringLiteral("linebefore=")}));
        // The element name decides the kind: "tbm" gives a table bookmark and is written as "tbm"
        // again.
        QVERIFY(dynamic_cast<TTableBookMark*>(manager.FindBookmark(QStringLiteral("N1"))));
        QCOMPARE(manager.FindBookmark(QStringLiteral("N1"))->NodeFullId(), QStringLiteral("{F}"));
        vn::XmlDocument written;
        manager.WriteXML(written.CreateDocumentElement(QStringLiteral("bookmarks")));
        QCOMPARE(written.DocumentElement().ToString(),
                 QStringLiteral("<bookmarks><bm id=\"N0\">lineafter$$1,\"cols$$a,b\",linebefore$$</bm>"
                                "<tbm id=\"N1\">pagebreak$$on</tbm></bookmarks>"));
    }

    void unknownActionsAndItemsWithoutSeparatorAreSkipped()
    {
        BookmarkActionsInstalled actions;
        vn::XmlDocument stored;
        // Of the three items, the factory refuses the first and the second has no "$$", so just
        // "lineafter" with "2" is left. A bad item doesn't stop the ones after it.
        stored.LoadString(QStringLiteral("<bookmarks><bm id=\"A\">unknown$$1,plain,lineafter$$2</bm></bookmarks>"));
        TBookmarkManager manager{QString()};
        manager.ReadXML(stored.DocumentElement(), nullptr, nullptr, QString());
        QCOMPARE(ActionTexts(*manager.FindBookmark(QStringLiteral("A"))), QStringList{QStringLiteral("lineafter=2")});
    }

    void aNameReadTwiceIsOneBookmark()
    {
        BookmarkActionsInstalled actions;
        vn::XmlDocument first, second;
        first.LoadString(QStringLiteral("<bookmarks><bm id=\"Same\">lineafter$$1</bm></bookmarks>"));
        // The second list differs in element kind, action and node id, which shows what survives a
        // merge. The bookmark keeps the kind and node of the first reading, and the new action is
        // added behind the old one.
        second.LoadString(QStringLiteral("<bookmarks><tbm id=\"Same\">linebefore$$2</tbm></bookmarks>"));
        TBookmarkManager manager{QString()};
        manager.ReadXML(first.DocumentElement(), nullptr, nullptr, QStringLiteral("{ONE}"));
        manager.ReadXML(second.DocumentElement(), nullptr, nullptr, QStringLiteral("{TWO}"));
        QCOMPARE(manager.Count(), 1);
        TBookmark* bookmark = manager.GetBookmark(0);
        QCOMPARE(bookmark->NodeFullId(), QStringLiteral("{ONE}"));
        QVERIFY(!dynamic_cast<TTableBookMark*>(bookmark));
        QCOMPARE(ActionTexts(*bookmark), (QStringList{QStringLiteral("lineafter=1"), QStringLiteral("linebefore=2")}));
    }

    void clearRestartsTheNumbering()
    {
        // A generated name is the manager's id without its braces, followed by a running number:
        // "6F9619FF-8B86" and 0 give "6F9619FF-8B860". Paragraph and table bookmarks share the
        // counter, so the table bookmark gets 1.
        TBookmarkManager manager(QStringLiteral("{6F9619FF-8B86}"));
        vn::XmlDocument output;
        vn::XmlNode paragraph = output.CreateDocumentElement(QStringLiteral("text:p"));
        QCOMPARE(manager.AddBookmarkAt(paragraph, QString(), nullptr)->Name(), QStringLiteral("6F9619FF-8B860"));
        QCOMPARE(manager.AddTableBookmark(QString(), nullptr)->Name(), QStringLiteral("6F9619FF-8B861"));
        // One start mark is in the paragraph, as the table bookmark was added without writing to
        // it.
        QCOMPARE(paragraph.ToString(), QStringLiteral("<text:p><text:bookmark-start text:name=\"6F9619FF-8B860\"/></text:p>"));
        manager.Clear();
        QCOMPARE(manager.Count(), 0);
        // The number is 0 again after Clear(), so names given out earlier can come back. Marks
        // written before and after it may carry the same name.
        QCOMPARE(manager.AddTableBookmark(QString(), nullptr)->Name(), QStringLiteral("6F9619FF-8B860"));
    }

    void positionalNames_data()
    {
        QTest::addColumn<bool>("heading");
        QTest::addColumn<QString>("expected");
        QTest::newRow("heading") << true << QStringLiteral("H3.1_BM7");
        QTest::newRow("paragraph") << false << QStringLiteral("3.1_BM7");
    }

    void positionalNames()
    {
        QFETCH(bool, heading);
        QFETCH(QString, expected);
        const TBookmark bookmark(QStringLiteral("BM7"), nullptr, QString());
        // The numbers 3 and 1 go before the bookmark's name as "3.1_", with an "H" in front for a
        // heading. Splitting gives back "BM7", and parsing gives back the numbers and the flag.
        const QString name = FormatBookmarkName(bookmark, 3, 1, heading);
        QCOMPARE(name, expected);
        QString rest;
        QVERIFY(SplitBookmarkName(name, rest));
        QCOMPARE(rest, QStringLiteral("BM7"));
        int first = 0, second = 0;
        // The flag starts as the opposite of the expected value, and the numbers start at 0, so
        // the comparisons fail if parsing leaves them untouched.
        bool isHeading = !heading;
        QVERIFY(ParseBookmarkName(name, first, second, isHeading));
        QCOMPARE(first, 3);
        QCOMPARE(second, 1);
        QCOMPARE(isHeading, heading);
        vn::XmlDocument output;
        vn::XmlNode paragraph = output.CreateDocumentElement(QStringLiteral("text:p"));
        paragraph.AppendText(QStringLiteral("x"));
        // Start and end are given the same numbers and flag, because the two marks belong together
        // by their equal names.
        WriteBookmarkStart(bookmark, 3, 1, true, paragraph, heading);
        WriteBookmarkEnd(bookmark, 3, 1, paragraph, heading);
        QCOMPARE(paragraph.ToString(), QStringLiteral("<text:p><text:bookmark-start text:name=\"%1\"/>x"
                                                      "<text:bookmark-end text:name=\"%1\"/></text:p>").arg(expected));
    }

    void malformedPositionalNames()
    {
        QString rest;
        int first = 0, second = 0;
        bool heading = false;
        QVERIFY(!SplitBookmarkName(QStringLiteral("plain"), rest));
        QVERIFY(!ParseBookmarkName(QStringLiteral("plain"), first, second, heading));
        // A name without a position is answered with false, but "H3_BM" begins like one and lacks
        // the second number, and that raises an error. Callers have to expect both outcomes.
        QVERIFY(!vntest::RaisedText([&] { ParseBookmarkName(QStringLiteral("H3_BM"), first, second, heading); }).isEmpty());
    }
};

VN_TEST_CLASS(TstBookmarkManager);
#include "tst_BookmarkManager.moc"
