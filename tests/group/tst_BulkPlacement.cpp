#include "common/TestSupport.h"
#include "group/BalansAvsInd.h"
#include "group/Broadcast.h"
#include "group/GroupLibrary.h"
#include "group/PlacementRules.h"
#include "PlacementTestSupport.h"

#include <QTest>
#include <functional>

using namespace grouptest;

// A whole group placed into an empty placement at once must leave exactly what placing its
// companies one after another leaves: the same rows with the same records, counts, not-connected
// entries, positive/negative list and currency warnings. Each case builds one group twice and
// places it both ways.

namespace {

// A balance sheet with rows of every interval kind: plain, one sign only, both signs merged on
// one row, and a row taking balances by its GUID.
struct BulkGroup
{
    PlacementRoot Root;
    Companies List{Root};
    TBalansAvsInd Layout{&Root};
    TRMRow* ByGuid = nullptr;

    // The parent, then every owned company, each placed on its own in one update.
    void PlaceOneByOne()
    {
        Layout.BeginUpdate();
        Layout.PlaceCompany(Root.Parent);
        for (TJuridicalPerson* company : Root.Owned)
            Layout.PlaceCompany(company);
        Layout.EndUpdate();
    }

    BulkGroup()
    {
        Root.Balance = &Layout;
        TRMRow* assets = AddStatementRow<TBalansRubrikRad>(Layout.Root(), Layout, "Assets");
        AddStatementRow<TBalansSaldoRad>(assets, Layout, "Plain", "1000-1199", brtAT);
        AddStatementRow<TBalansSaldoRad>(assets, Layout, "Debit", "+U1200-1299,+1300-1349", brtOT);
        AddStatementRow<TBalansSaldoRad>(assets, Layout, "Merged", "+U1400-1499,-1400-1499", brtOT);
        AddStatementRow<TBalansSaldoRad>(assets, Layout, "Merged other way", "+1500-1599,-U1500-1599", brtOT);
        AddStatementRow<TBalansSaldoRad>(assets, Layout, "Far", "100000000-299999999", brtOT);
        ByGuid = AddStatementRow<TBalansSaldoRad>(assets, Layout, "By GUID", {}, brtOT);
        ByGuid->SetGUID(QStringLiteral("{BULK-GUID}"));
        AddStatementRow<TBalansSummaRad>(assets, Layout, "Total assets");
        TRMRow* equity = AddStatementRow<TBalansRubrikRad>(Layout.Root(), Layout, "Equity and liabilities");
        AddStatementRow<TBalansSaldoRad>(equity, Layout, "Credit", "-U2400-2499,-2300-2349", brtKS);
        AddStatementRow<TBalansSaldoRad>(equity, Layout, "Capital", "2000-2099", brtEK);
        AddStatementRow<TBalansSummaRad>(equity, Layout, "Total equity");
        const int euro = (Root.Table.AddCurrency("Euro", "EUR", 1), Root.Table.IndexOf("EUR"));
        for (uint8_t kind = kRateAverage; kind <= kRateOwn; ++kind)
            Root.Table.SetRateText(euro, kind, QString::number(11 + kind));
    }

    std::unique_ptr<TAccountClass> ByRow(const QString& guid, double balance)
    {
        auto account = List.MakeAccount({0, balance, kAccountNeither});
        account->Id = guid;
        account->ExplicitRate = 1.0;
        return account;
    }

    // What a placement leaves, read before the rows are looked at.
    QString State()
    {
        QStringList warnings;
        for (const TCurrencyWarning& warning : Root.Warnings.Items())
            warnings << warning.Text();
        QStringList notConnected;
        for (int i = 0; i < Layout.NotConnected().Count(); ++i) {
            const TVnRMNotConnected& e = Layout.NotConnected().Items(i);
            notConnected << QStringLiteral("%1:%2:%3:%4=%5").arg(e.AccountNo).arg(e.Kind).arg(e.CompanyId, e.AccountName)
                                .arg(e.UB);
        }
        QStringList sums;
        Layout.ForEachRowButCompanyRows([&](TRMRow* row) {
            if (!dynamic_cast<TVnAccountRow*>(row))
                sums << QStringLiteral("%1=%2").arg(row->Caption()).arg(row->GetUB());
        });
        return QStringList{Counts(Layout), notConnected.join(' '), Layout.PosNeg()->Text(), warnings.join('|'),
                           sums.join(' '), Dump(Layout)}
            .join('\n');
    }
};

using GroupShape = std::function<void(BulkGroup&)>;

void SignsAndMerges(BulkGroup& g)
{
    g.List.Add("P", {{1010, 500}, {1020, -30}, {1210, 70}, {1220, -70}, {1310, 5}, {1410, 40}, {1420, -40},
                     {1510, 8}, {1520, -8}, {2410, -90}, {2420, 90}, {2310, -3}, {2010, -100}, {1030, 0.004},
                     {1230, -0.004}, {3000, 12}, {1700, 6}, {1710, -6}});
    g.List.Add("S1", {{1010, 20}, {1410, -5}, {1510, -9}, {2410, -1}, {1700, 1}});
    g.List.Add("S2", {{1010, 7}, {1020, 2}, {1420, 3}, {2010, -4}});
}

void TwoAccountsOfOneNumber(BulkGroup& g)
{
    TJuridicalPerson* parent = g.List.Add("P", {{1010, 100}, {1410, 25}});
    // The account placed second (the first in the list) finds the company's record of the
    // number and sets it as its row's kind says.
    parent->Accounts().Insert(g.List.MakeAccount({1010, 11}));
    parent->Accounts().Insert(g.List.MakeAccount({1410, -60}));
    g.List.Add("S", {{1010, 1}, {3000, 2}});
}

// As above, with the rows of higher numbers placed before a company's record is set again.
void AccountSetAgainAfterOthers(BulkGroup& g)
{
    TJuridicalPerson* parent = g.List.Add("P", {{1010, 100}, {1410, 25}, {2410, -90}, {2010, -7}});
    parent->Accounts().Insert(g.List.MakeAccount({1010, -11}));
    g.List.Add("S", {{1010, 1}, {1410, -2}, {2410, 3}});
}

// Two of one number found no row at all, two others no row for their sign: the not-connected
// list joins or replaces each pair's entries in the order they came.
void TwoUnplacedAccountsOfOneNumber(BulkGroup& g)
{
    TJuridicalPerson* parent = g.List.Add("P", {{1010, 100}, {3000, 12}, {1220, -70}});
    parent->Accounts().Insert(g.List.MakeAccount({3000, 4}));
    parent->Accounts().Insert(g.List.MakeAccount({1220, -5}));
    g.List.Add("S", {{1010, 1}, {3000, 2}});
}

// Beside each account of the layout's class, one of another class with the same number: it
// reaches neither a row nor the not-connected list, whether its number has a row, has a row for
// the other sign only, or has none. Accounts of another class alone still report a balance that
// cannot be translated.
void AnotherClassOnEachNumber(BulkGroup& g)
{
    TJuridicalPerson* parent = g.List.Add("P", {{1010, 100}, {1220, -70}, {2410, -9}, {1800, 6}});
    for (const AccountShape& other : {AccountShape{1010, 3, kAccountIncome}, AccountShape{1220, -4, kAccountIncome},
                                      AccountShape{2410, 8, kAccountNeither}, AccountShape{1800, 5, kAccountIncome}})
        parent->Accounts().Insert(g.List.MakeAccount(other));
    g.List.Add("S", {{1010, 1}, {1220, -2}, {1800, 1}});
    g.List.Add("EU", {{3010, 4}, {1010, 2}}, "EUR");
    g.List.Add("XX", {{3010, 5}, {4010, -5}}, "XYZ");
}

// A company on the other chart of accounts finds no row of this layout: its entries come first
// in the not-connected list, before those of lower numbers from the others.
void CompaniesOnBothCharts(BulkGroup& g)
{
    SignsAndMerges(g);
    TJuridicalPerson* other = g.List.Add("O", {{1010, 5}, {3000, 7}, {2410, -1}});
    other->ChartOfAccounts = 0;
}

void CurrenciesAndFailures(BulkGroup& g)
{
    g.List.Add("P", {{1010, 100}, {1410, -40}});
    g.List.Add("EU", {{1010, 10}, {1210, 3}, {2410, -2}}, "EUR");
    TJuridicalPerson* own = g.List.Add("OWN", {{1010, 4}}, "EUR");
    own->EditAccountByNumber(1010)->RateKind = kRateClosing;
    own->EditAccountByNumber(1010)->ExplicitRate = 2.5;
    g.List.Add("XX", {{1010, 5}, {2010, -5}}, "XYZ");
}

void BalancesByRow(BulkGroup& g)
{
    TJuridicalPerson* parent = g.List.Add("P", {{1010, 1}});
    parent->Accounts().Insert(g.ByRow("{BULK-GUID}", 12.5));
    parent->Accounts().Insert(g.ByRow("{NO-SUCH-ROW}", 3));
    TJuridicalPerson* sub = g.List.Add("S", {});
    sub->Accounts().Insert(g.ByRow("{BULK-GUID}", -2));
}

void CompaniesSharingAnId(BulkGroup& g)
{
    g.List.Add("P", {{1010, 10}, {1410, 5}});
    g.List.Add("S", {{1010, 20}, {1410, -6}});
    g.List.Add("S", {{1010, 30}, {1420, 7}});
}

// The companies name one number differently: a company's record takes the row's caption of its
// own name, also where that is not the caption the company before took.
void NamesDifferingByCompany(BulkGroup& g)
{
    g.List.Add("P", {{1010, 10}, {1410, 5}});
    g.List.Add("S1", {{1010, 20}, {1410, -6}})->EditAccountByNumber(1010)->Name = QStringLiteral("Bank");
    g.List.Add("S2", {{1010, 30}, {1410, 7}});
    g.List.Add("S3", {{1010, 40}})->EditAccountByNumber(1010)->Name = QStringLiteral("Bank");
}

// Numbers too far apart to be looked up in one table by number.
void NumbersFarApart(BulkGroup& g)
{
    g.List.Add("P", {{250000000, 4, kAccountBalance}, {1010, 2}, {150000000, 3, kAccountBalance}});
    g.List.Add("S", {{1010, 5}, {250000000, 6, kAccountBalance}, {299999999, 7, kAccountBalance}});
}

void RowsShownWithoutCompanies(BulkGroup& g)
{
    SignsAndMerges(g);
    g.Layout.SetShowLevelState(slsAccount);
}

// The account of the number placed second has nothing: it empties the company's only record on
// the row, the account row goes, and a row made later for the number stands where the general
// path puts it.
void RowEmptiedOnTheWay(BulkGroup& g)
{
    TJuridicalPerson* parent = g.List.Add("P", {{1010, 0}, {1020, 3}});
    parent->Accounts().Insert(g.List.MakeAccount({1010, 100}));
    g.List.Add("S", {{1010, 9}});
}

// A group of many subsidiaries, each with accounts on the rows of both signs: an addition to it
// places no more than an addition to a group of two.
void ManySubsidiaries(BulkGroup& g)
{
    SignsAndMerges(g);
    for (int c = 3; c < 28; ++c)
        g.List.Add(QStringLiteral("S%1").arg(c), {{1010, 10.0 + c}, {1410, c % 2 ? -1.25 * c : 0.5 * c}, {2410, -3.0},
                                                  {1700, 0.01 * c}});
}

} // namespace

class TstBulkPlacement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterGroup(); }

    void sameAsOneCompanyAfterAnother_data()
    {
        QTest::addColumn<GroupShape>("shape");
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("signs, merges, negligible and other-class accounts") << GroupShape(SignsAndMerges) << true;
        QTest::newRow("two accounts of one number") << GroupShape(TwoAccountsOfOneNumber) << true;
        QTest::newRow("an account set again after other rows") << GroupShape(AccountSetAgainAfterOthers) << true;
        QTest::newRow("two unplaced accounts of one number") << GroupShape(TwoUnplacedAccountsOfOneNumber) << false;
        QTest::newRow("an account of another class on each number") << GroupShape(AnotherClassOnEachNumber) << true;
        QTest::newRow("companies on both charts of accounts") << GroupShape(CompaniesOnBothCharts) << true;
        QTest::newRow("currencies, own rates and failures") << GroupShape(CurrenciesAndFailures) << true;
        QTest::newRow("balances by row GUID") << GroupShape(BalancesByRow) << true;
        QTest::newRow("companies sharing an id") << GroupShape(CompaniesSharingAnId) << true;
        QTest::newRow("one number named differently") << GroupShape(NamesDifferingByCompany) << true;
        QTest::newRow("company rows hidden") << GroupShape(RowsShownWithoutCompanies) << true;
        QTest::newRow("account numbers far apart") << GroupShape(NumbersFarApart) << true;
        QTest::newRow("account row emptied on the way") << GroupShape(RowEmptiedOnTheWay) << false;
    }
    void sameAsOneCompanyAfterAnother()
    {
        QFETCH(GroupShape, shape);
        QFETCH(bool, atOnce);
        BulkGroup oneByOne;
        shape(oneByOne);
        oneByOne.PlaceOneByOne();

        // Each account placed on its own, in the order placing its company takes them: every amount
        // reaches the positive/negative and not-connected lists as it comes, none gathered.
        BulkGroup single;
        shape(single);
        single.Layout.BeginUpdate();
        std::vector<TJuridicalPerson*> companies{single.Root.Parent};
        companies.insert(companies.end(), single.Root.Owned.begin(), single.Root.Owned.end());
        for (TJuridicalPerson* company : companies) {
            const TSortedAccountList& accounts = company->Accounts();
            for (int i = accounts.Count() - 1; i >= 0; --i)
                single.Layout.PlaceAccount(accounts.Items(i), company, -1);
        }
        single.Layout.EndUpdate();
        QCOMPARE(single.State(), oneByOne.State());

        BulkGroup bulk;
        shape(bulk);
        const QString empty = bulk.State();
        bulk.Layout.BeginUpdate();
        QCOMPARE(bulk.Layout.PlaceAllInBulk(bulk.Root.Parent), atOnce);
        bulk.Layout.EndUpdate();
        if (!atOnce) {
            // Refused with nothing changed; the layout's own placement then takes the general path.
            QCOMPARE(bulk.State(), empty);
            bulk.Layout.PlaceAllCompanies();
        }
        QCOMPARE(bulk.State(), oneByOne.State());
    }

    // A company added after all the others is placed alone, into what the others made, and leaves
    // what placing the whole group again would: one company placed, however large the group (placing
    // the whole group at each addition made adding companies one by one cost the square of their
    // number). A company whose id the group holds already takes the whole placement again.
    void anAddedCompanyIsPlacedAlone_data()
    {
        sameAsOneCompanyAfterAnother_data();
        QTest::newRow("many subsidiaries") << GroupShape(ManySubsidiaries) << true;
    }
    void anAddedCompanyIsPlacedAlone()
    {
        QFETCH(GroupShape, shape);
        BulkGroup whole;
        shape(whole);
        whole.PlaceOneByOne();

        BulkGroup added;
        shape(added);
        QVERIFY(!added.Root.Owned.empty());
        TJuridicalPerson* last = added.Root.Owned.back();
        added.Root.Owned.pop_back();
        added.Layout.PlaceAllCompanies();
        added.Root.Owned.push_back(last);
        int sameId = 0;
        for (const TJuridicalPerson* company : added.Root.Owned)
            sameId += company->CompanyId() == last->CompanyId() ? 1 : 0;
        const quint64 before = added.Layout.CompanyPlacements();
        TbcCompanyAddedRec rec{last->CompanyId()};
        added.Layout.OnBroadcast(kbcCompanyAdded, &rec);
        QCOMPARE(added.State(), whole.State());
        const quint64 expected = sameId == 1 ? 1 : 1 + added.Root.Owned.size();
        QCOMPARE(added.Layout.CompanyPlacements() - before, expected);
    }

    // An account changed in place after a placement is placed as it now is by the next one at
    // once, whichever statement it has moved to.
    void followsAnAccountChangedInPlace_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("accountClass");
        QTest::newRow("to another class") << 1010 << int(kAccountIncome);
        QTest::newRow("to the layout's class") << 3000 << int(kAccountBalance);
    }
    void followsAnAccountChangedInPlace()
    {
        QFETCH(int, number);
        QFETCH(int, accountClass);
        const auto change = [&](BulkGroup& g) {
            g.Root.Parent->EditAccountByNumber(number)->AccountClass = uint8_t(accountClass);
        };
        BulkGroup bulk;
        SignsAndMerges(bulk);
        bulk.Layout.BeginUpdate();
        QVERIFY(bulk.Layout.PlaceAllInBulk(bulk.Root.Parent));
        bulk.Layout.EndUpdate();
        change(bulk);
        bulk.Layout.BeginUpdate();
        bulk.Layout.ClearPlacement();
        QVERIFY(bulk.Layout.PlaceAllInBulk(bulk.Root.Parent));
        bulk.Layout.EndUpdate();

        BulkGroup oneByOne;
        SignsAndMerges(oneByOne);
        change(oneByOne);
        oneByOne.PlaceOneByOne();
        QCOMPARE(bulk.State(), oneByOne.State());
    }

    // A row that keeps its children as they come gets its account rows in the order placing the
    // companies one after another makes them, not in number order.
    void accountRowsInTheOrderMade()
    {
        const auto placed = [](bool atOnce) {
            PlacementRoot root;
            Companies list(root);
            TestLayout layout(&root, kLayoutBalance);
            layout.AddTextRow(QStringLiteral("{A}"), "1000-1999,+U2000-2999,-2000-2999");
            list.Add("P", {{1500, 1}, {1200, 2}, {2100, -3}});
            list.Add("S", {{1700, 4}, {1100, 5}, {2100, 6}, {2200, 7}});
            layout.BeginUpdate();
            if (atOnce) {
                if (!layout.PlaceAllInBulk(root.Parent))
                    return QStringLiteral("not placed at once");
            } else {
                layout.PlaceCompany(root.Parent);
                layout.PlaceCompany(root.Owned[0]);
            }
            layout.EndUpdate();
            return Counts(layout) + '\n' + NotConnectedText(layout) + '\n' + Dump(layout);
        };
        const QString oneByOne = placed(false);
        QVERIFY(oneByOne.contains("{A} 1500 k1 Account 1500 v1\n  P/0 Company P Account 1500 =1 v1\n{A} 1200"));
        QCOMPARE(placed(true), oneByOne);
    }

    // The buffers a placement gives back when done hold what is written to their last element,
    // whatever their size against the large pages they are aligned to.
    void releasingBuffersHoldTheirSize_data()
    {
        QTest::addColumn<qsizetype>("count");
        QTest::newRow("small") << qsizetype(3);
        QTest::newRow("one large page less one") << qsizetype((2 << 20) / 8 - 1);
        QTest::newRow("past three large pages") << qsizetype(3 * (2 << 20) / 8 + 513);
    }
    void releasingBuffersHoldTheirSize()
    {
        QFETCH(qsizetype, count);
        placement::ReleasingVector<qint64> values;
        for (qsizetype i = 0; i < count; ++i)
            values.push_back(i * 7);
        values.shrink_to_fit();
        qint64 sum = 0;
        for (qint64 value : values)
            sum += value;
        QCOMPARE(qsizetype(values.size()), count);
        QCOMPARE(sum, 7 * count * (count - 1) / 2);
    }

    // A placement already there is never placed over at once; a group placed at once takes its
    // later changes as any other.
    void onlyIntoAnEmptyPlacement()
    {
        BulkGroup g;
        SignsAndMerges(g);
        g.Layout.PlaceAllCompanies();
        const QString placed = g.State();
        g.Layout.BeginUpdate();
        QVERIFY(!g.Layout.PlaceAllInBulk(g.Root.Parent));
        g.Layout.EndUpdate();
        QCOMPARE(g.State(), placed);

        g.List.Replace(g.Root.Owned[0], {{1010, 21}, {1420, -2}});
        BulkGroup again;
        SignsAndMerges(again);
        again.List.Replace(again.Root.Owned[0], {{1010, 21}, {1420, -2}});
        again.Layout.PlaceAllCompanies();
        QCOMPARE(g.State(), again.State());
    }
};

VN_TEST_CLASS(TstBulkPlacement);
#include "tst_BulkPlacement.moc"
