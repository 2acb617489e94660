/*
 * Checks that the store's metadata is read in file order, that searches pick the right entries by
 * id, page and kind, and that unreadable stores raise an error. WriteStore() builds a small store
 * file with five entries, and init() writes it afresh and points the shared manager at it before
 * each test. Setting a source does not read it; the tests see errors first when they ask for the
 * count. The manager is one object for all tests and is freed after the last.
 */
#include "ForeTestSupport.h"
#include "common/TestSupport.h"
#include "reports/ForestManager.h"
#include "System/Base/ZolSettings.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The file names of a search's entries, with their pages.
QStringList ForeFound(const IForestMetadataList& list)
{
    // Gives entries as "bal01_1.for/1" in the order of the list, so comparing the result checks
    // the order as well.
    QStringList found;
    for (int i = 0; i < list.GetCount(); ++i)
        found << QStringLiteral("%1/%2").arg(list.GetItem(i)->FileName).arg(list.GetItem(i)->Page);
    return found;
}

} // namespace

// The layout store's metadata and its searches, over a small store the test writes.
class TstForestManager : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    void WriteStore(const QString& word = kForeStoreWordDefault)
    {
        // The two flags are quick and then detail. The entries are chosen for the searches: two
        // pages of one id, an id in lower case, a page 0, and one entry with no page at all.
        const QByteArray reports =
            ForeMetadataReport("BAL01", "1", false, true, "bal01_1.for", {}, "Balanse 1") +
            ForeMetadataReport("BAL01", "2", true, true, "bal01_2.for", "Kort balanse", "Full balanse") +
            ForeMetadataReport("bal02", "1", false, true, "bal02.for") +
            ForeMetadataReport("KONC", "0", false, true, "konc.for") + ForeMetadataReport("X", {}, false, true, "x.for");
        // The old file goes first so that the new store starts from nothing. On the first run
        // there is no file, and the result of the removal does not matter.
        QFile::remove(m_folder.filePath("VNfore.dat"));
        WriteForeStore(m_folder.filePath("VNfore.dat"), word, {{kForeMetadataEntry, ForeMetadata(reports)}});
    }

private slots:
    void init()
    {
        WriteStore();
        // The source is set after the file is written, and again whenever a test has replaced the
        // file.
        GetForestManager().SetSource(m_folder.path(), QStringLiteral("VN"));
    }
    void cleanupTestCase() { FreeForestManager(); }

    void metadataInFileOrder()
    {
        TForestManager2& store = GetForestManager();
        QCOMPARE(store.Count(), 5);
        // Items are counted from 0, so this is the second entry written, page 2 of BAL01.
        const TMetaDataItem2& second = *store.GetItem(1);
        QCOMPARE(second.ReportId, QStringLiteral("BAL01"));
        QCOMPARE(second.Page, 2);
        QVERIFY(second.IsQuick && second.IsDetail);
        QCOMPARE(second.QuickDescription, QStringLiteral("Kort balanse"));
        QVERIFY(!store.GetItem(0)->IsQuick);
        // Without a page element the page is -1.
        QCOMPARE(store.GetItem(4)->Page, -1);
    }

    void searches_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QStringList>("found");
        // Page -1 asks for all pages. In the flags 1 is detail, 2 is quick and 3 is both. The
        // asked id is in lower case and still finds BAL01.
        QTest::newRow("bal01 every page") << "bal01" << -1 << 1 << false << QStringList{"bal01_1.for/1", "bal01_2.for/2"};
        // The stored id is compared as it stands: the asked id is turned to upper case, but
        // "bal02" in the store is not, so the two do not meet.
        QTest::newRow("stored lower case") << "BAL02" << -1 << 1 << false << QStringList{};
        QTest::newRow("KONC page 0") << "KONC" << 0 << 1 << false << QStringList{"konc.for/0"};
        QTest::newRow("KONC any page") << "KONC" << -1 << 1 << false << QStringList{"konc.for/0"};
        QTest::newRow("KONC page 1") << "KONC" << 1 << 1 << false << QStringList{};
        QTest::newRow("X any page") << "X" << -1 << 1 << false << QStringList{"x.for/-1"};
        // An entry without a page is stored with -1 and is found when all pages are asked for, but
        // it does not count as page 0.
        QTest::newRow("X page 0") << "X" << 0 << 1 << false << QStringList{};
        // Only -1 means all pages; another negative number is compared like a page and matches
        // nothing here.
        QTest::newRow("page below -1") << "BAL01" << -2 << 1 << false << QStringList{};
        QTest::newRow("quick") << "BAL01" << -1 << 2 << false << QStringList{"bal01_2.for/2"};
        // Without exact, sharing one flag is enough, so 3 finds the detail entry too. With exact
        // the flags must be equal: 3 leaves out bal01_1.for, and 1 leaves out bal01_2.for, which
        // is both kinds.
        QTest::newRow("quick or detail") << "BAL01" << -1 << 3 << false << QStringList{"bal01_1.for/1", "bal01_2.for/2"};
        QTest::newRow("exactly quick and detail") << "BAL01" << -1 << 3 << true << QStringList{"bal01_2.for/2"};
        QTest::newRow("exactly detail") << "BAL01" << -1 << 1 << true << QStringList{"bal01_1.for/1"};
    }
    void searches()
    {
        QFETCH(QString, id);
        QFETCH(int, page);
        QFETCH(int, flags);
        QFETCH(bool, exact);
        QFETCH(QStringList, found);
        // FindReports takes exact before flags, the reverse of the table's columns. A bool and an
        // int convert into each other silently, so a swap would compile.
        QCOMPARE(ForeFound(*GetForestManager().FindReports(id, page, exact, flags, false, QString())), found);
    }

    void findReportDescriptions_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("description");
        // Page 2 is of both kinds. Asked for both, it gives the quick description; asked for
        // detail alone, the other one.
        QTest::newRow("both kinds asked: quick") << 2 << 3 << "bal01_2.for" << "Kort balanse";
        QTest::newRow("detail") << 2 << 1 << "bal01_2.for" << "Full balanse";
        QTest::newRow("quick of a detail entry") << 1 << 2 << "" << "";
        QTest::newRow("detail of page 1") << 1 << 1 << "bal01_1.for" << "Balanse 1";
    }
    void findReportDescriptions()
    {
        QFETCH(int, page);
        QFETCH(int, flags);
        QFETCH(QString, fileName);
        QFETCH(QString, description);
        // Both texts start as "old" to show that a search without a match empties them instead of
        // leaving them as they were.
        QString file = QStringLiteral("old");
        QString text = QStringLiteral("old");
        GetForestManager().FindReport(QStringLiteral("BAL01"), page, file, false, text, flags, false, QString());
        QCOMPARE(file, fileName);
        QCOMPARE(text, description);
    }

    void paths()
    {
        // A manager of its own, so the shared one keeps its source. Nothing is read, so the folder
        // need not exist.
        TForestManager2 store;
        store.SetSource(QStringLiteral("/opt/v"), QStringLiteral("VN"));
        QCOMPARE(store.GetStorePath(), QStringLiteral("/opt/v/VNfore.dat"));
        // A slash is added only where the folder lacks one, so both spellings give the same path.
        store.SetSource(QStringLiteral("/opt/v/"), QStringLiteral("VN"));
        QCOMPARE(store.GetStorePath(), QStringLiteral("/opt/v/VNfore.dat"));
        QCOMPARE(store.GetWorkingCopyPath(), QStringLiteral("/opt/v/~Fore.for"));
        // An empty folder gives the bare file name, with no slash that would make it a path from
        // the root.
        store.SetSource(QString(), QStringLiteral("VN"));
        QCOMPARE(store.GetStorePath(), QStringLiteral("VNfore.dat"));
    }

    void unreadableStoresStayUnread()
    {
        TForestManager2& store = GetForestManager();
        store.SetSource(m_folder.filePath("missing"), QStringLiteral("VN"));
        // The missing folder is accepted by SetSource; the error comes when the count forces a
        // read.
        QVERIFY(!vntest::RaisedText([&] { store.Count(); }).isEmpty());
        // Another word: the zip layer's error; with the setting holding that word it reads.
        WriteStore(QStringLiteral("annet"));
        store.SetSource(m_folder.path(), QStringLiteral("VN"));
        QCOMPARE(vntest::RaisedText([&] { store.Count(); }), QStringLiteral("Bad password."));
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        TZOLSettings::GetInstance().WriteString(QStringLiteral("Storage"), kForeStoreWordSetting, false,
                                                QStringLiteral("annet"));
        // The same manager reads the store now without a new SetSource: the failed attempt above
        // is not remembered, and the word is taken from the setting on the next try.
        QCOMPARE(store.Count(), 5);
        // The settings must be gone before the next store is read, since that one is written with
        // the default word again.
        TZOLSettings::FreeInstance();
        // Metadata without a report list holds nothing.
        QFile::remove(m_folder.filePath("VNfore.dat"));
        WriteForeStore(m_folder.filePath("VNfore.dat"), kForeStoreWordDefault,
                       {{kForeMetadataEntry, "<reports><other/></reports>"}});
        store.SetSource(m_folder.path(), QStringLiteral("VN"));
        // A well-formed file without the report list is an empty store and not an error.
        QCOMPARE(store.Count(), 0);
    }
};

VN_TEST_CLASS(TstForestManager);
#include "tst_ForestManager.moc"
