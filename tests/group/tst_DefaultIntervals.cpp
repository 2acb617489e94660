/*
 * Checks the tables of default account intervals and what happens when they are applied to a
 * layout. The lookups are tested by themselves first, then ApplyDefaultIntervals on layouts built
 * row by row, and last SetDefaultAccountIntervals, which finds its layouts through the current
 * group. Each row has two interval sets, and a company's chart decides which of them places its
 * accounts. Most cases therefore check both the interval texts and the row an account ends up on.
 * Applying either changes the whole layout or leaves it as it was.
 */
#include "common/TestSupport.h"
#include "PlacementTestSupport.h"
#include "group/ChartOfAccounts.h"
#include "group/DefaultIntervals.h"

#include <QTest>

using namespace grouptest;

namespace {
const QString kCash = QStringLiteral("{8A33B1A1-8A28-4D52-A30B-B5D8DDA2CFC4}");    // set 1: 1900-1959
const QString kGoodwill = QStringLiteral("{57F81F85-5717-4AAD-AB6B-B324302D8FFD}"); // set 1: 1000-1019
const QString kShare = QStringLiteral("{CA26F4BB-E753-4926-988D-CE8F6CE4FA19}");    // set 1: 2000-2009
const QString kParent = QStringLiteral("556677-8899");

// Makes the current group for the duration of a test.
class CurrentRoot
{
public:
    // The provider hands out a plain pointer, so the root must outlive this object; declare it
    // after the root. Setting a provider returns the one it replaces, which is kept for the
    // destructor.
    explicit CurrentRoot(IGroupRoot* Root) { m_previous = SetVnRootProvider([Root](bool) { return Root; }); }
    // Putting back the replaced provider lets these objects be nested or follow each other, as
    // long as they end in reverse order.
    ~CurrentRoot() { SetVnRootProvider(std::move(m_previous)); }

private:
    TVnRootProvider m_previous;
};

QStringList Intervals(TRMRow* row, int set)
{
    return row->GetIntervalSet(set);
}
} // namespace

class TstDefaultIntervals : public QObject
{
    Q_OBJECT

private slots:
    void lookup_data()
    {
        QTest::addColumn<bool>("income");
        QTest::addColumn<QString>("guid");
        QTest::addColumn<bool>("set0");
        QTest::addColumn<QStringList>("expected");
        // A default may have several lines, and each becomes one entry in the list. Commas inside
        // a line separate intervals and are left alone.
        QTest::newRow("two lines in set 1") << true << "SUM{DD47AE18-F469-4D05-8F53-718910DDF23F}" << false
                                           << QStringList{"6100-7079,7090-7370,7390-7439,7450-7451",
                                                          "7500-7529,7540-7999"};
        QTest::newRow("set 0") << true << "SUM{DD47AE18-F469-4D05-8F53-718910DDF23F}" << true
                               << QStringList{"5000-6999,7900-7999"};
        // A known row with an empty default gives a list with one empty string, while an unknown
        // row gives an empty list. Callers can tell the two apart only by the size of the list.
        QTest::newRow("empty value is one empty line") << true << "{527A1864-2F12-4ECF-82CF-501179615F6A}" << true
                                                       << QStringList{""};
        QTest::newRow("balance row") << false << kCash << false << QStringList{"1900-1959"};
        QTest::newRow("unknown") << false << "{00000000-0000-0000-0000-000000000000}" << false << QStringList{};
        QTest::newRow("case matters") << false << kCash.toLower() << false << QStringList{};
        // The two statements have separate tables: the cash row is found among the balance
        // defaults above but not among the income ones.
        QTest::newRow("other statement's row") << true << kCash << false << QStringList{};
    }
    void lookup()
    {
        QFETCH(bool, income);
        QFETCH(QString, guid);
        QFETCH(bool, set0);
        QTEST(income ? DefaultIncomeIntervals(guid, set0) : DefaultBalanceIntervals(guid, set0), "expected");
    }

    // The standard layouts take every default without a conflict, hidden rows included.
    void standardLayoutsTakeAllDefaults_data()
    {
        QTest::addColumn<bool>("income");
        QTest::newRow("income statement") << true;
        QTest::newRow("balance sheet") << false;
    }
    void standardLayoutsTakeAllDefaults()
    {
        QFETCH(bool, income);
        PlacementRoot root;
        TestLayout layout(&root, income ? kLayoutIncome : kLayoutBalance);
        // Rows of the tables; each starts with the default of the next one.
        QStringList guids;
        for (const char* g : {"SUM{C76F6EFB-E59F-4CD2-B0BC-C1DF20928065}", "SUM{DD47AE18-F469-4D05-8F53-718910DDF23F}",
                              "{85BBE641-E9FB-4BEC-8746-21964E0C432E}", "SUM{53B21C42-A8FE-46A3-BE4E-27F4AAD8E5B3}"})
            guids << g;
        if (!income)
            guids = QStringList{kGoodwill, kCash, kShare, "SUM{E54832C6-DC11-408C-9ADD-1E3D54761C13}"};
        std::vector<TRMRow*> rows;
        for (const QString& guid : guids)
            rows.push_back(layout.AddTextRow(guid, {}, 2));
        // Old intervals that overlap the defaults of the other rows; the first row is hidden.
        const auto defaults = [&](const QString& g) {
            return income ? DefaultIncomeIntervals(g, false) : DefaultBalanceIntervals(g, false);
        };
        for (size_t i = 0; i < rows.size(); ++i) {
            // Row 0 holds the default of row 1, and the last row, by the modulo, that of row 0.
            // Every default is thus occupied by another row at the start, so setting the rows one
            // at a time without first clearing the old intervals would report conflicts that
            // vanish once all are done.
            QStringList texts = defaults(guids[int((i + 1) % rows.size())]);
            rows[i]->SetAccountIntervals(1, texts);
        }
        rows[0]->SetVisible(false);
        QVERIFY(ApplyDefaultIntervals(layout, income));
        // A default can contain empty lines, which a row does not keep. The filter matches lines
        // with at least one character and so drops the empty ones before comparing.
        for (size_t i = 0; i < rows.size(); ++i)
            QCOMPARE(Intervals(rows[i], 1), defaults(guids[int(i)]).filter(QRegularExpression(".")));
    }

    // Rows of other types keep their intervals; a text row not in the table loses both sets.
    void rowTypesAndUnknownRows()
    {
        PlacementRoot root;
        Companies companies(root);
        companies.Add(kParent, {{1930, 500}, {1010, 7}});
        TestLayout layout(&root, kLayoutBalance);
        // The last argument is the row type: 1 makes a heading and 2 a text row. In a balance
        // sheet only the latter is given defaults.
        TRMRow* heading = layout.AddTextRow("{11111111-0000-0000-0000-000000000000}", "1500-1599", 1);
        TRMRow* unknown = layout.AddTextRow("{22222222-0000-0000-0000-000000000000}", "1930", 2);
        TestLayout::SetIntervals(unknown, "1400-1499", 0);
        TRMRow* cash = layout.AddTextRow(kCash, {}, 2);
        TRMRow* goodwill = layout.AddTextRow(kGoodwill, "1010", 2);
        layout.PlaceAllCompanies();
        // Confirms the starting point: account 1930 is on the unknown row, so the later checks
        // show a real move.
        QCOMPARE(Placed(unknown, 1930, kParent), QString("500"));
        QVERIFY(ApplyDefaultIntervals(layout, false));
        QCOMPARE(Intervals(heading, 1), QStringList({"1500-1599"}));
        QCOMPARE(Intervals(unknown, 0), QStringList());
        QCOMPARE(Intervals(unknown, 1), QStringList());
        QCOMPARE(Intervals(cash, 1), QStringList({"1900-1959"}));
        // Both sets are filled in one call, and their ranges differ: 1900-1999 in set 0 against
        // 1900-1959 in set 1.
        QCOMPARE(Intervals(cash, 0), QStringList({"1900-1999"}));
        QCOMPARE(Intervals(goodwill, 1), QStringList({"1000-1019"}));
        // The accounts moved with their intervals.
        QCOMPARE(Placed(unknown, 1930, kParent), QString("-"));
        // No new placement is asked for after the defaults are applied; the amounts must follow
        // the intervals within that call.
        QCOMPARE(Placed(cash, 1930, kParent), QString("500"));
        QCOMPARE(Placed(goodwill, 1010, kParent), QString("7"));
        // The income statement changes headings too.
        TestLayout income(&root, kLayoutIncome);
        const QString sales = "SUM{C76F6EFB-E59F-4CD2-B0BC-C1DF20928065}";
        // The same row type as the balance heading above, which kept its intervals; here it
        // receives 3000-3599.
        TRMRow* incomeHeading = income.AddTextRow(sales, {}, 1);
        QVERIFY(ApplyDefaultIntervals(income, true));
        QCOMPARE(Intervals(incomeHeading, 1), QStringList({"3000-3599"}));
    }

    // Set 0 serves the group's BAS companies: by the older chart only when every one is on it.
    // The subsidiary's 1930 is a bank account in the Norwegian chart and in the current BAS, a
    // machine in the older BAS.
    void setZeroFollowsTheGroupsBasCharts_data()
    {
        QTest::addColumn<QList<int>>("charts");
        QTest::addColumn<QString>("cashSet0");
        QTest::addColumn<QString>("row");
        // With no BAS company in the group, set 0 falls back to the current chart.
        QTest::newRow("no BAS company") << QList<int>{kChartNorwegian, kChartNorwegian} << "1900-1999" << "cash";
        QTest::newRow("current BAS") << QList<int>{kChartNorwegian, kChartBas} << "1900-1999" << "cash";
        QTest::newRow("older BAS only") << QList<int>{kChartNorwegian, kChartOlderBas} << "1000-1001" << "machines";
        // Set 0 follows the older chart because the parent is the only BAS company. The subsidiary
        // is Norwegian and is placed by set 1, where 1930 lies in 1900-1959, so it still lands on
        // cash.
        QTest::newRow("older BAS parent") << QList<int>{kChartOlderBas, kChartNorwegian} << "1000-1001" << "cash";
        // One company on the current BAS is enough to turn set 0 away from the older chart. The
        // subsidiary is that company, and its 1930 lies within 1900-1999.
        QTest::newRow("both BAS charts") << QList<int>{kChartOlderBas, kChartBas} << "1900-1999" << "cash";
    }
    void setZeroFollowsTheGroupsBasCharts()
    {
        QFETCH(QList<int>, charts);
        QFETCH(QString, cashSet0);
        QFETCH(QString, row);
        PlacementRoot root;
        Companies companies(root);
        // The charts must be set before the defaults are applied, since they decide the contents
        // of set 0, and before placement, since they decide which set a company uses.
        companies.Add(kParent, {{2050, -500}})->ChartOfAccounts = uint8_t(charts[0]);
        const QString subsidiary = QStringLiteral("556000-0001");
        companies.Add(subsidiary, {{1930, 7}})->ChartOfAccounts = uint8_t(charts[1]);
        TestLayout layout(&root, kLayoutBalance);
        TRMRow* cash = layout.AddTextRow(kCash, {}, 2);
        TRMRow* machines = layout.AddTextRow(QStringLiteral("SUM{9D82F1D2-2B4F-404E-BBC4-D4360996EE74}"), {}, 2);
        QVERIFY(ApplyDefaultIntervals(layout, false));
        QCOMPARE(Intervals(cash, 0), QStringList{cashSet0});
        QCOMPARE(Intervals(cash, 1), QStringList{"1900-1959"});
        layout.PlaceAllCompanies();
        QCOMPARE(Placed(row == "cash" ? cash : machines, 1930, subsidiary), QString("7"));
        // The account may be on one row only; "-" means that the row has no amount for it.
        QCOMPARE(Placed(row == "cash" ? machines : cash, 1930, subsidiary), QString("-"));
    }

    // A default that collides with a row that keeps its intervals is reported and nothing is
    // changed, not even the rows handled before it.
    void conflictLeavesLayoutAsItWas()
    {
        PlacementRoot root;
        MessageLog messages;
        Companies companies(root);
        companies.Add(kParent, {{1930, 500}, {2005, -20}});
        TestLayout layout(&root, kLayoutBalance);
        TRMRow* cash = layout.AddTextRow(kCash, "1930", 2);
        // Its 2000-2009 is exactly the default of the share row below, and as a heading it does
        // not give the interval up. Cash comes first and has no conflict, so its change has to be
        // undone when the share row fails.
        TRMRow* heading = layout.AddTextRow("{11111111-0000-0000-0000-000000000000}", "2000-2009", 1);
        TRMRow* share = layout.AddTextRow(kShare, "2990", 2);
        layout.PlaceAllCompanies();
        // Created after the placement, so that it counts only the events of the failed attempt.
        EventLog events(root.Hub);
        QVERIFY(!ApplyDefaultIntervals(layout, false));
        QCOMPARE(Intervals(cash, 1), QStringList({"1930"}));
        QCOMPARE(Intervals(heading, 1), QStringList({"2000-2009"}));
        QCOMPARE(Intervals(share, 1), QStringList({"2990"}));
        QCOMPARE(Placed(cash, 1930, kParent), QString("500"));
        QCOMPARE(Placed(heading, 2005, kParent), QString("-20"));
        // No account may be left without a row after the intervals are put back.
        QCOMPARE(NotConnectedText(layout), QString());
        QCOMPARE(messages.Messages.size(), size_t(1));
        QVERIFY(messages.Messages[0].Tag.startsWith('F'));
        // The message names the row that stands in the way, not the one whose default could not be
        // set.
        QVERIFY(messages.Messages[0].Parameter.contains("{11111111-0000-0000-0000-000000000000}"));
        // Listeners are told exactly once even though nothing has changed in the end.
        QCOMPARE(std::count(events.Events.begin(), events.Events.end(), int(kbcLayoutChanged)), 1L);
    }

    void actionOnTheCurrentGroup()
    {
        MessageLog messages;
        {
            // The inner block ends this provider before the real group is installed further down.
            CurrentRoot none(nullptr);
            QVERIFY(!SetDefaultAccountIntervals(true, true));
        }
        QCOMPARE(messages.Messages.size(), size_t(1));
        QCOMPARE(messages.Messages[0].Parameter, QString("Ingen root finns!"));

        PlacementRoot root;
        TestLayout balance(&root, kLayoutBalance);
        TestLayout income(&root, kLayoutIncome);
        root.Balance = &balance;
        root.Income = &income;
        TRMRow* cash = balance.AddTextRow(kCash, "1930", 2);
        TRMRow* sales = income.AddTextRow("SUM{C76F6EFB-E59F-4CD2-B0BC-C1DF20928065}", "3010", 2);
        CurrentRoot current(&root);
        // The first flag selects the income statement and the second the balance sheet. With
        // neither chosen the call succeeds and changes nothing, so true does not mean that
        // defaults were set.
        QVERIFY(SetDefaultAccountIntervals(false, false));
        QCOMPARE(Intervals(cash, 1), QStringList({"1930"}));
        QCOMPARE(Intervals(sales, 1), QStringList({"3010"}));
        QVERIFY(SetDefaultAccountIntervals(false, true));
        QCOMPARE(Intervals(cash, 1), QStringList({"1900-1959"}));
        // The income layout keeps its 3010 when only the balance sheet is chosen.
        QCOMPARE(Intervals(sales, 1), QStringList({"3010"}));
        QVERIFY(SetDefaultAccountIntervals(true, false));
        QCOMPARE(Intervals(sales, 1), QStringList({"3000-3599"}));
    }
};

VN_TEST_CLASS(TstDefaultIntervals);
#include "tst_DefaultIntervals.moc"
