/*
 * Checks how a typed page range becomes a sequence of pages that can be walked in both directions,
 * either in range order or in the slot order of a folded booklet. Parse fills an item, and the
 * tests then read it through GetNextPage, GetPreviousPage and GetPageAt, which share one position
 * inside the item; ResetPosition puts it before the first page. The last test covers the list,
 * which answers an item it already holds when an equal one is offered.
 */
#include "common/TestSupport.h"
#include "reports/PageSequence.h"

#include <QTest>

namespace {

// Every page the sequence answers from its start, as GetNextPage walks it.
QList<int> PageSequenceWalk(TPageSequenceItem& item)
{
    QList<int> pages;
    item.ResetPosition();
    // The end is told by the return value alone. The page cannot serve for that, because an empty
    // booklet slot also answers -1, with true.
    int page = 0;
    while (item.GetNextPage(page))
        pages << page;
    return pages;
}

QList<int> PageSequenceRun(int from, int to)
{
    QList<int> pages;
    for (int page = from; page <= to; ++page)
        pages << page;
    return pages;
}

} // namespace

class TstPageSequence : public QObject
{
    Q_OBJECT
private slots:
    // Ranges over pages 1..10, parsed after "2,4" was accepted: a refused range keeps 2, 4.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("normalized");
        QTest::addColumn<QList<int>>("pages");
        // A refused text leaves the accepted "2,4" in place, so the failing rows below expect
        // these pages whatever their normalized text says.
        const QList<int> previous{2, 4};
        QTest::newRow("open end") << "3-" << true << "3-10" << PageSequenceRun(3, 10);
        QTest::newRow("open start") << "-2" << true << "1-2" << QList<int>{1, 2};
        QTest::newRow("empty is every page") << "" << true << "1-10" << PageSequenceRun(1, 10);
        QTest::newRow("list and range") << "1,3-5" << true << "1,3-5" << QList<int>{1, 3, 4, 5};
        QTest::newRow("duplicates and order kept") << "5,1,1" << true << "5,1,1" << QList<int>{5, 1, 1};
        QTest::newRow("range of one page") << "6-6" << true << "6" << QList<int>{6};
        QTest::newRow("empty parts skipped") << "1,,3," << true << "1,3" << QList<int>{1, 3};
        QTest::newRow("page below the first") << "0,4" << false << "1,4" << previous;
        // A refused range still gets a normalized text cut to the bounds: 8-12 within 1..10
        // becomes "8-10", although the call answers false and the pages stay as they were.
        QTest::newRow("range past the last") << "8-12" << false << "8-10" << previous;
        QTest::newRow("backwards range dropped") << "7-5" << false << "" << previous;
        QTest::newRow("no number dropped") << "x,3" << false << "3" << previous;
        // A bad end drops the whole part, including its valid start 2, and parsing goes on with
        // the 5.
        QTest::newRow("range end no number") << "2-y,5" << false << "5" << previous;
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        TPageSequenceItem item;
        QString normalized;
        QVERIFY(item.Parse(QStringLiteral("2,4"), false, 1, 10, normalized));
        QCOMPARE(item.Parse(text, false, 1, 10, normalized), ok);
        QTEST(normalized, "normalized");
        QTEST(PageSequenceWalk(item), "pages");
        // The item keeps the text as typed and not its normalized form: after "3-" it answers
        // "3-", while the normalized text is "3-10".
        QCOMPARE(item.RangeText(), ok ? text : QStringLiteral("2,4"));
        QCOMPARE(item.GetSequenceCount(), PageSequenceWalk(item).size());
    }

    void questionMarkEmptiesTheSequence()
    {
        TPageSequenceItem item;
        QString normalized;
        QVERIFY(item.Parse(QStringLiteral("1-3"), true, 1, 10, normalized));
        // Unlike the other refused texts, "?" does not keep the earlier range: the pages, the
        // range text and the folded order are all gone afterwards.
        QVERIFY(!item.Parse(QStringLiteral("?"), true, 1, 10, normalized));
        QCOMPARE(item.GetSequenceCount(), 0);
        QCOMPARE(item.RangeText(), QString());
        QVERIFY(!item.Alternate());
        int page = 0;
        QVERIFY(!item.GetNextPage(page));
        QCOMPARE(page, -1);
        QVERIFY(!item.GetPreviousPage(page));
    }

    // Slots of a folded booklet: per sheet the outer pages in front, the inner ones behind; the
    // slots past the last page are empty (-1).
    void folderOrder_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QList<int>>("slots");
        QTest::newRow("1 page") << "1" << QList<int>{-1, 1, -1, -1};
        QTest::newRow("2 pages") << "1-2" << QList<int>{-1, 1, 2, -1};
        QTest::newRow("3 pages") << "1-3" << QList<int>{-1, 1, 2, 3};
        QTest::newRow("4 pages") << "1-4" << QList<int>{4, 1, 2, 3};
        QTest::newRow("5 pages") << "1-5" << QList<int>{-1, 1, 2, -1, -1, 3, 4, 5};
        QTest::newRow("6 pages") << "1-6" << QList<int>{-1, 1, 2, -1, 6, 3, 4, 5};
        QTest::newRow("7 pages") << "1-7" << QList<int>{-1, 1, 2, 7, 6, 3, 4, 5};
        QTest::newRow("8 pages") << "1-8" << QList<int>{8, 1, 2, 7, 6, 3, 4, 5};
        // Nine pages need three sheets of four slots, 12 in all. A full booklet would run 12, 1,
        // 2, 11, then 10, 3, 4, 9, then 8, 5, 6, 7; slots 10 to 12 have no page and become -1.
        QTest::newRow("9 pages") << "1-9" << QList<int>{-1, 1, 2, -1, -1, 3, 4, 9, 8, 5, 6, 7};
        // Five pages take the same slots as "1-5", with every page number raised by 2.
        QTest::newRow("slots hold the range's pages") << "3-7" << QList<int>{-1, 3, 4, -1, -1, 5, 6, 7};
    }
    void folderOrder()
    {
        QFETCH(QString, range);
        TPageSequenceItem item;
        QString normalized;
        QVERIFY(item.Parse(range, true, 1, 10, normalized));
        QTEST(PageSequenceWalk(item), "slots");
    }

    void stepping_data()
    {
        QTest::addColumn<bool>("alternate");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("range order") << false << 3 << 4;
        // The folded range 3-5 fills the slots -1, 3, 4, 5, so the first step succeeds with an
        // empty slot.
        QTest::newRow("folder order") << true << -1 << 3;
    }
    void stepping()
    {
        QFETCH(bool, alternate);
        QFETCH(int, first);
        QFETCH(int, second);
        TPageSequenceItem item;
        QString normalized;
        QVERIFY(item.Parse(QStringLiteral("3-5"), alternate, 1, 10, normalized));
        int page = 0;
        QVERIFY(item.GetNextPage(page));
        QVERIFY(item.GetNextPage(page));
        // The two steps before this move the position away from the start, so that the reset has
        // something to undo.
        item.ResetPosition();
        // Before the first page, "previous" answers the first page.
        QVERIFY(item.GetPreviousPage(page));
        QCOMPARE(page, first);
        QCOMPARE(item.GetPosition(), 1);
        QVERIFY(!item.GetPreviousPage(page));
        QCOMPARE(item.GetPosition(), 1);
        QVERIFY(item.GetNextPage(page));
        QCOMPARE(page, second);
        QVERIFY(item.GetPageAt(page, 1));
        QCOMPARE(page, first);
        // Three pages in folded order are filled up to a whole sheet of four slots.
        const int count = alternate ? 4 : 3;
        QVERIFY(item.GetPageAt(page, count));
        QVERIFY(!item.GetPageAt(page, count + 1));
        // GetPageAt counts from 1 and moves the position when it succeeds; the failed call one
        // past the end leaves it on the last page, so the next step forward fails as well.
        QCOMPARE(item.GetPosition(), count);
        QVERIFY(!item.GetNextPage(page));
        QCOMPARE(page, -1);
    }

    void listAnswersTheSequenceOfTheSameRange()
    {
        TPageSequenceList list;
        QString normalized;
        auto first = std::make_unique<TPageSequenceItem>();
        first->Parse(QStringLiteral("1-2"), false, 1, 5, normalized);
        TPageSequenceItem* kept = list.FindOrAdd(std::move(first));
        auto same = std::make_unique<TPageSequenceItem>();
        same->Parse(QStringLiteral("1-2"), false, 1, 5, normalized);
        // The list takes over the item it is given and answers the one to use from then on, which
        // for an equal range is the earlier item. Callers have to go on with the returned pointer.
        QCOMPARE(list.FindOrAdd(std::move(same)), kept);
        auto folded = std::make_unique<TPageSequenceItem>();
        folded->Parse(QStringLiteral("1-2"), true, 1, 5, normalized);
        // The key has to be read before the move, since the unique_ptr is empty afterwards.
        const QString foldedKey = folded->Key();
        TPageSequenceItem* added = list.FindOrAdd(std::move(folded));
        QVERIFY(added != kept);
        QCOMPARE(added->Key(), foldedKey);
        QVERIFY(foldedKey != kept->Key());
        QVERIFY(foldedKey.startsWith(QLatin1Char('{')) && foldedKey.endsWith(QLatin1Char('}')));
        QCOMPARE(list.Count(), 2);
    }
};
VN_TEST_CLASS(TstPageSequence);
#include "tst_PageSequence.moc"
