#include "common/TestSupport.h"
#include "GroupTestSupport.h"
#include "PlacementTestSupport.h"

#include "group/AccountClass.h"
#include "group/AcquisitionModule.h"
#include "group/CurrencyWarnings.h"
#include "group/GroupStream.h"
#include "group/SortedAccountList.h"

#include <QTest>
#include <QtEndian>

using namespace grouptest;

namespace {

const QString kDiffRowA = QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000001}");
const QString kDiffRowB = QStringLiteral("{BBBBBBBB-0000-0000-0000-000000000002}");

std::unique_ptr<TAccountClass> Account(IGroupRoot* root, int32_t number, double balance)
{
    auto a = std::make_unique<TAccountClass>(root);
    a->Number = number;
    a->Balance = balance;
    a->AccountClass = DefaultAccountClass(number);
    // Balance-sheet accounts take the closing rate, income-statement accounts the average rate.
    a->RateKind = a->AccountClass == kAccountBalance ? kRateClosing : kRateAverage;
    a->Name = QStringLiteral("Konto %1").arg(number);
    return a;
}

// Accounts by number and balance.
using TBalances = QList<QPair<int, double>>;

// A subsidiary's accounts in account mode.
std::unique_ptr<TSortedAccountList> AccountModeList(IGroupRoot* root, const QString& currency,
                                                    const QList<QPair<int, double>>& balances)
{
    auto list = std::make_unique<TSortedAccountList>(root);
    list->SetRowMode(false);
    list->SetCompanyId(QStringLiteral("556677-8899"));
    list->SetCurrency(currency);
    for (const auto& [number, balance] : balances)
        list->Insert(Account(root, number, balance));
    return list;
}

} // namespace

class TstCompanyAccounts : public QObject
{
    Q_OBJECT
private slots:
    void defaultAccountClass_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("kind");
        QTest::newRow("99") << 99 << 2;
        QTest::newRow("100") << 100 << 1;
        QTest::newRow("299") << 299 << 1;
        QTest::newRow("300") << 300 << 0;
        QTest::newRow("999") << 999 << 0;
        QTest::newRow("1930") << 1930 << 1;
        QTest::newRow("3010") << 3010 << 0;
        QTest::newRow("29999") << 29999 << 1;
        QTest::newRow("300000") << 300000 << 0;
        QTest::newRow("999999") << 999999 << 0;
        QTest::newRow("1000000") << 1000000 << 2;
    }
    void defaultAccountClass()
    {
        QFETCH(int, number);
        QTEST(int(DefaultAccountClass(number)), "kind");
    }

    // A SEK subsidiary, units 100, closing rate 95, average rate 96.
    void workedExample()
    {
        TestRoot root;
        root.LoadTable(StoredTable({{"Svenska kronor", "SEK", "100", "95", "96", "1"}}));
        auto list = AccountModeList(&root, "SEK",
                                    {{1930, 1500}, {2081, -600}, {2440, -400}, {3010, -2000}, {5010, 1500}});
        QCOMPARE(list->Count(), 5);
        TCurrencyWarnings warnings;
        QList<double> translated;
        for (int i = 0; i < list->Count(); ++i)
            translated << list->TranslatedBalance(i, &warnings);
        QCOMPARE(translated, (QList<double>{1425, -570, -380, -1920, 1440}));
        QVERIFY(warnings.Items().empty());
        QCOMPARE(list->BalanceOf(2440), -400.0);
        QCOMPARE(list->BalanceOf(2441), 0.0);
        QCOMPARE(list->BalanceSheetSum(), 500.0);
        QCOMPARE(list->IncomeSum(), -500.0);
    }

    // A year is open when its balance accounts lack its result: the income accounts of classes
    // 3 to 8, as the closing books them; class 9 (internal accounting) is in no closing. A file
    // exported before its closing, with 100 on the suspense account 9999: bank 1 200, share
    // capital 700, other equity 300, sales 300. Its balance 1 200 - 700 - 300 = 200 lacks the
    // result -300; the reader's closing books it, -300 on 2099 against 8999, and leaves the balance
    // at -100 with the result 0 (-300 + 300) beside it: closed. Counting 9999, the result 100 would
    // fill the balance's -100, and the closed year would read as open.
    void yearOpenLeavesClass9Out_data()
    {
        QTest::addColumn<TBalances>("balances");
        QTest::addColumn<bool>("open");
        const TBalances file{{1920, 1200}, {2081, -700}, {2091, -300}, {3010, -300}, {9999, 100}};
        QTest::newRow("not closed, class 9 holding an amount") << file << true;
        QTest::newRow("closed by the reader, class 9 holding an amount")
            << (file + TBalances{{2099, -300}, {8999, 300}}) << false;
        QTest::newRow("closed, nothing in class 9")
            << TBalances{{1920, 1200}, {2081, -700}, {2091, -300}, {2099, -200}, {3010, -200}, {8999, 200}}
            << false;
    }
    void yearOpenLeavesClass9Out()
    {
        QFETCH(TBalances, balances);
        TestRoot root;
        auto list = AccountModeList(&root, QString(), balances);
        QTEST(list->YearOpen(), "open");
    }

    void explicitRateAndMissingDocument()
    {
        TestRoot root;
        root.LoadTable(StoredTable({{"Svenska kronor", "SEK", "100", "95", "96", "1"}}));
        auto a = Account(&root, 1930, 100);
        a->ExplicitRate = 0.5;
        QCOMPARE(a->GetTranslatedBalance("SEK"), 50.0);
        QCOMPARE(a->GetTranslatedBalance("XYZ"), 50.0);
        auto loose = Account(nullptr, 1930, 100);
        const TTranslationResult r = loose->TranslateBalance("SEK");
        QVERIFY(r.Ok);
        QCOMPARE(r.Value, 100.0);
    }

    // A balance that cannot be translated keeps its face value but is reported once per company
    // and currency, and the company gets a mark.
    void untranslatableBalanceIsReported()
    {
        TestRoot root;
        root.LoadTable(StoredTable({{"Svenska kronor", "SEK", "100", "0", "96", "1"}}));
        auto dkk = AccountModeList(&root, "DKK", {{1930, 100}, {2440, -100}});
        auto sek = AccountModeList(&root, "SEK", {{1930, 100}, {3010, -100}});
        sek->SetCompanyId("111111-1111");
        TCurrencyWarnings warnings;
        QStringList shown;
        warnings.OnWarning = [&](const TCurrencyWarning& w) { shown << w.Text(); };
        QCOMPARE(dkk->TranslatedBalance(0, &warnings), 100.0);
        QCOMPARE(dkk->TranslatedBalance(1, &warnings), -100.0);
        QCOMPARE(sek->TranslatedBalance(0, &warnings), 100.0); // closing rate 0: no rate
        QCOMPARE(sek->TranslatedBalance(1, &warnings), -96.0);  // average rate fine
        QCOMPARE(warnings.Items().size(), size_t(2));
        QCOMPARE(warnings.Items()[0].Problem, TCurrencyProblem::UnknownCurrency);
        QCOMPARE(warnings.Items()[1].Problem, TCurrencyProblem::NoRate);
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown[0].contains("556677-8899") && shown[0].contains("DKK"));
        QVERIFY(warnings.HasWarning("556677-8899"));
        QVERIFY(warnings.HasWarning("111111-1111"));
        warnings.ClearCompany("556677-8899");
        QVERIFY(!warnings.HasWarning("556677-8899"));
        QVERIFY(warnings.HasWarning("111111-1111"));
    }

    void accountRecordRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("stored");
        auto a = Account(nullptr, 1930, -1234.56);
        a->ExplicitRate = 1.25;
        a->Order = 7;
        a->Id = "{1F2E3D4C-0000-0000-0000-000000000000}";
        a->Name = "Bank, spärrade medel €";
        QTest::newRow("balance account") << Bytes([&](QIODevice& d) { a->SaveToStream(d); });
        auto p = Account(nullptr, 0, 42);
        p->AccountClass = kAccountNeither;
        p->Name.clear();
        QTest::newRow("pseudo account without name") << Bytes([&](QIODevice& d) { p->SaveToStream(d); });
    }
    void accountRecordRoundTrip()
    {
        QFETCH(QByteArray, stored);
        QBuffer buffer(&stored);
        buffer.open(QIODevice::ReadOnly);
        TAccountClass read;
        read.LoadFromStream(buffer);
        QCOMPARE(buffer.bytesAvailable(), qint64(0));
        QCOMPARE(Bytes([&](QIODevice& d) { read.SaveToStream(d); }), stored);
    }

    void accountRecordLayout()
    {
        auto a = Account(nullptr, 3010, 2.5);
        a->Name = "Sales";
        const QByteArray bytes = Bytes([&](QIODevice& d) { a->SaveToStream(d); });
        QByteArray expected;
        // Name, an empty Id and the class letter, each ended by CR LF, then a zero byte.
        PutInt32(expected, 13);
        expected += QByteArray("Sales\r\n\r\nR\r\n", 12) + QByteArray(1, '\0');
        QCOMPARE(bytes.left(17), expected);
        QCOMPARE(bytes.size(), 17 + 8 + 1 + 4 + 8 + 4);
        QCOMPARE(int(uint8_t(bytes[17 + 8])), int(kRateAverage));
        QCOMPARE(qFromLittleEndian<int32_t>(bytes.constData() + 17 + 9), 3010);
    }

    // Files of older versions have two text lines; the class then follows the number.
    void twoLineRecordTakesDefaultClass()
    {
        QByteArray stored;
        PutInt32(stored, 9);
        stored += QByteArray("Bank\r\n\r\n", 8) + QByteArray(1, '\0');
        stored += QByteArray(8, '\0') + QByteArray(1, '\1');
        PutInt32(stored, 1930);
        stored += QByteArray(8, '\0');
        PutInt32(stored, 0);
        QBuffer buffer(&stored);
        buffer.open(QIODevice::ReadOnly);
        TAccountClass read;
        read.LoadFromStream(buffer);
        QCOMPARE(read.Name, QStringLiteral("Bank"));
        QCOMPARE(read.Number, 1930);
        QCOMPARE(read.AccountClass, uint8_t(kAccountBalance));
    }

    void accountListRoundTrip()
    {
        TestRoot root;
        auto list = AccountModeList(&root, "SEK", {{5010, 1500}, {1930, 1500}, {2440, -400}, {1930, 7}});
        list->SetCurrencyDiff(-12.5);
        list->SetDiffRowId(kDiffRowA);
        QCOMPARE(list->Items(0)->Number, 1930);
        QCOMPARE(list->Items(1)->Balance, 7.0); // equal numbers keep their order
        const QByteArray stored = Bytes([&](QIODevice& d) { list->SaveToStream(d); });

        TSortedAccountList read(&root);
        QBuffer buffer;
        buffer.setData(stored);
        buffer.open(QIODevice::ReadOnly);
        read.LoadFromStream(buffer);
        QVERIFY(!read.RowMode());
        QCOMPARE(read.Currency(), QStringLiteral("SEK"));
        QCOMPARE(read.CompanyId(), QStringLiteral("556677-8899"));
        QCOMPARE(read.GetCurrencyDiff(), -12.5);
        QCOMPARE(read.Count(), 4);
        QCOMPARE(Bytes([&](QIODevice& d) { read.SaveToStream(d); }), stored);
    }

    void damagedAccountListIsALoadError_data()
    {
        QTest::addColumn<int>("cut");
        QTest::addColumn<int>("countByte");
        QTest::newRow("truncated in the last account") << 10 << 0;
        QTest::newRow("truncated in the header") << 0 << -1;
        QTest::newRow("count beyond the data") << 0 << 100;
        QTest::newRow("negative count") << 0 << 0xff;
    }
    void damagedAccountListIsALoadError()
    {
        QFETCH(int, cut);
        QFETCH(int, countByte);
        TestRoot root;
        auto list = AccountModeList(&root, "SEK", {{1930, 1}, {2440, 2}});
        QByteArray stored = Bytes([&](QIODevice& d) { list->SaveToStream(d); });
        const int countAt = 4 + int(qFromLittleEndian<int32_t>(stored.constData())) + 1 + 1 + 8;
        if (countByte == -1)
            stored.truncate(countAt - 3);
        else if (countByte > 0)
            stored[countAt + 3] = char(countByte); // high byte: a huge or negative count
        stored.chop(cut);
        QBuffer buffer(&stored);
        buffer.open(QIODevice::ReadOnly);
        TSortedAccountList read(&root);
        QVERIFY_THROWS_EXCEPTION(EGroupReadError, read.LoadFromStream(buffer));
    }

    // When the currency table changes, every company not in the group currency is placed again.
    void currencyTableChangeReplacesForeignCompanies()
    {
        TestRoot root;
        EventLog log(root.Hub);
        auto nok = AccountModeList(&root, "NOK", {{1930, 1}});
        nok->SetCompanyId("NOK-AS");
        auto sek = AccountModeList(&root, "SEK", {{1930, 1}});
        sek->SetCompanyId("SEK-AB");
        auto eur = AccountModeList(&root, "eur", {{1930, 1}});
        eur->SetCompanyId("EUR-GMBH");
        root.Hub.Notify(kbcCurrencyTableChanged);
        QCOMPARE(log.CompanyIds, (QStringList{"SEK-AB", "EUR-GMBH"}));
        QCOMPARE(log.Events, (std::vector<int>{kbcCurrencyTableChanged, kbcAccountsChanged, kbcAccountsChanged}));

        // The group currency is a setting of the table, not a fixed code.
        root.Table.SetGroupCurrency("SEK");
        log.CompanyIds.clear();
        root.Hub.Notify(kbcCurrencyTableChanged);
        QCOMPARE(log.CompanyIds, (QStringList{"NOK-AS", "EUR-GMBH"}));
    }

    void currencyDifferenceAccount()
    {
        TestRoot root;
        root.DiffRowGuid = kDiffRowA;
        auto list = AccountModeList(&root, "SEK", {{1930, 1}});
        list->SetCurrencyDiff(33);
        list->AddCurrencyDiffAccount(nullptr);
        list->AddCurrencyDiffAccount(nullptr); // once only
        int index = 0;
        QVERIFY(list->FindById(kDiffRowA, index));
        QCOMPARE(list->Count(), 2);
        QCOMPARE(list->Items(index)->Balance, 33.0);
        QCOMPARE(list->TranslatedBalance(index, nullptr), 33.0); // never translated again

        // The user picks another row: the layout moves first, then tells the lists.
        root.DiffRowGuid = kDiffRowB;
        TbcCurrencyRoundRowChangedRec rec{"Omregningsdifferanse", kDiffRowB};
        root.Hub.Notify(kbcCurrencyRoundRowChanged, &rec);
        QVERIFY(!list->FindById(kDiffRowA, index));
        QVERIFY(list->FindById(kDiffRowB, index));
        QCOMPARE(list->Count(), 2);
        QCOMPARE(list->DiffRowText(), QStringLiteral("Omregningsdifferanse"));

        list->RemoveCurrencyDiffAccount(nullptr);
        QCOMPARE(list->Count(), 1);
        QVERIFY(list->DiffExcluded());

        root.DiffRowGuid.clear();
        list->SetDiffRowId({});
        auto empty = AccountModeList(&root, "SEK", {});
        empty->AddCurrencyDiffAccount(nullptr);
        QCOMPARE(empty->Count(), 0);
    }

    // Rebuilding a row-mode list keeps the balances of rows that still exist, creates new
    // entries from the layouts' amounts and never divides by a missing rate.
    void sortByLayoutRows()
    {
        TestRoot root;
        root.LoadTable(StoredTable({{"Svenska kronor", "SEK", "100", "95", "96", "1"}}));
        root.SaldoRows = {{"Sales", "{R1}", 960, true},
                          {"Bank", "{B1}", 0, false},
                          {"Stock", "{B2}", 190, false},
                          {"Payables", "{22ccadc9-bfcf-4149-9eb9-2d9674fd7acb}", 96, false}};
        TSortedAccountList list(&root);
        list.SetCurrency("SEK");
        auto kept = std::make_unique<TAccountClass>(&root);
        kept->Id = "{B1}";
        kept->Balance = 777;
        kept->RateKind = kRateClosing;
        list.Insert(std::move(kept));
        auto gone = std::make_unique<TAccountClass>(&root);
        gone->Id = "{OLD}";
        list.Insert(std::move(gone));

        list.SortByLayoutRows();
        QCOMPARE(list.Count(), 4);
        QCOMPARE(list.Items(0)->Id, QStringLiteral("{R1}"));
        QCOMPARE(list.Items(0)->Balance, 1000.0); // 960 at average rate 0.96
        QCOMPARE(list.Items(0)->RateKind, uint8_t(kRateAverage));
        QCOMPARE(list.Items(1)->Balance, 777.0);
        QCOMPARE(list.Items(2)->Balance, 200.0); // 190 at closing rate 0.95
        QCOMPARE(list.Items(3)->RateKind, uint8_t(kRateAverage));
        QCOMPARE(list.Items(3)->Balance, 100.0);
        QCOMPARE(list.Items(2)->Name, QStringLiteral("Stock"));
        QCOMPARE(list.Items(2)->Order, 2);

        root.LoadTable(StoredTable({{"Svenska kronor", "SEK", "100", "0", "96", "1"}}));
        TSortedAccountList noRate(&root);
        noRate.SetCurrency("SEK");
        noRate.SortByLayoutRows();
        QCOMPARE(noRate.Items(2)->Balance, 190.0); // rate 0: the amount as it stands
    }

    // A company's list brought into row mode (its dialog does it each time it opens) keeps the
    // accounts that stand on no row, after the rows and by number: the rows take only the amounts
    // of the accounts placed on them, so 9999's 50 would be gone (as it was before). Connected to
    // a row later, the account stays beside the row's own entry when the list is rebuilt; a row
    // whose entry is made anew from the row's amount (-950 = 3010's -1 000 + 9999's 50) holds it
    // already, and the account goes rather than count twice.
    void rowModeKeepsAccountsOnNoRow()
    {
        PlacementRoot root;
        TestLayout income{&root, kLayoutIncome};
        root.Income = &income;
        TRMRow* sales = income.AddTextRow("{R1}", "3000-3999");
        Companies companies(root);
        TJuridicalPerson* company = companies.Add("A1", {{3010, -1000}, {9999, 50}});
        income.PlaceAllCompanies();
        QCOMPARE(NotConnectedText(income), QStringLiteral("9999:0:A1"));
        const auto texts = [](const TSortedAccountList& list) {
            QStringList lines;
            for (int i = 0; i < list.Count(); ++i)
                lines << QStringLiteral("%1 %2 %3 %4")
                             .arg(list.Items(i)->Number)
                             .arg(list.Items(i)->Id)
                             .arg(list.Items(i)->Balance, 0, 'f', 2)
                             .arg(list.Items(i)->Order);
            return lines;
        };
        root.SaldoRows = {{"Sales", "{R1}", -1000, true}};
        std::unique_ptr<TSortedAccountList> rows = company->CopyAccounts();
        rows->SetRowMode(true);
        const QStringList kept{u"0 {R1} -1000.00 0"_qs, u"9999  50.00 1"_qs};
        QCOMPARE(texts(*rows), kept);

        // Stored so, the row's entry goes to its row by GUID and 9999 is listed on no row again.
        company->SetAccounts(*rows);
        QCOMPARE(Placed(sales, 0, "A1"), QStringLiteral("-1000"));
        QCOMPARE(NotConnectedText(income), QStringLiteral("9999:0:A1"));
        QCOMPARE(company->FindAccountByNumber(9999)->Balance, 50.0);
        // Connected to the row, as a drop of the page's line does: the row takes it.
        TestLayout::SetIntervals(sales, "3000-3999,9999");
        QCOMPARE(NotConnectedText(income), QString());
        QCOMPARE(Placed(sales, 9999, "A1"), QStringLiteral("50"));
        // A consolidation row connected to the row reads each account row's own balance: the
        // row's entry and 9999 once each, -1 000 + 50 = -950 shown as a profit of 950 (before,
        // the entry's -1 000 twice, 2 000).
        TAcquisitionModule module(&root);
        TAmRow consolidation;
        consolidation.Connect(TAmLayout::Income, QStringLiteral("{R1}"));
        const std::vector<TAmCompanyAmount> amounts = module.CompanyAmounts(consolidation);
        QCOMPARE(int(amounts.size()), 1);
        QCOMPARE(amounts[0].LayoutAmount, 950.0);
        QCOMPARE(amounts[0].AccountAmount, 950.0);

        std::unique_ptr<TSortedAccountList> again = company->CopyAccounts();
        again->SortByLayoutRows();
        QCOMPARE(texts(*again), kept);
        again->Delete(0);
        root.SaldoRows = {{"Sales", "{R1}", -950, true}};
        again->SortByLayoutRows();
        QCOMPARE(texts(*again), QStringList{u"0 {R1} -950.00 0"_qs});
    }

    void copyIsIndependent()
    {
        TestRoot root;
        auto list = AccountModeList(&root, "SEK", {{1930, 1}, {3010, 2}});
        auto copy = TSortedAccountList::CreateCopy(*list);
        copy->SetBalance(0, 99);
        QCOMPARE(list->Items(0)->Balance, 1.0);
        QCOMPARE(copy->Currency(), QStringLiteral("SEK"));
        QVERIFY(!copy->RowMode());
        const int before = root.Hub.Count();
        copy.reset();
        QCOMPARE(root.Hub.Count(), before - 1);
    }

    // Companies of one group keep each account name once, whether their accounts were made by hand
    // or read from a stream; a list outside a group that shares names keeps its own copies.
    void groupSharesAccountNames()
    {
        struct NamedRoot : TestRoot
        {
            TAccountNames* AccountNames() override { return &Names; }
            TAccountNames Names;
        } root;
        auto first = AccountModeList(&root, "SEK", {{1930, 1}, {3010, 2}});
        auto second = AccountModeList(&root, "SEK", {{1930, 5}, {2440, 6}});
        auto renamed = Account(&root, 3010, 3);
        renamed->Name = QStringLiteral("Försäljning");
        second->Insert(std::move(renamed));
        const auto data = [](const TSortedAccountList& list, int number) {
            return list.Items(list.IndexOfNumber(number))->Name.constData();
        };
        QCOMPARE(data(*second, 1930), data(*first, 1930));
        QVERIFY(data(*second, 3010) != data(*first, 3010));
        QCOMPARE(second->Items(second->IndexOfNumber(3010))->Name, QStringLiteral("Försäljning"));
        QCOMPARE(root.Names.Count(), 4);

        TSortedAccountList read(&root);
        QBuffer buffer;
        buffer.setData(Bytes([&](QIODevice& d) { first->SaveToStream(d); }));
        buffer.open(QIODevice::ReadOnly);
        read.LoadFromStream(buffer);
        QCOMPARE(data(read, 3010), data(*first, 3010));

        TestRoot plain;
        auto own = AccountModeList(&plain, "SEK", {{1930, 1}});
        auto other = AccountModeList(&plain, "SEK", {{1930, 1}});
        QVERIFY(data(*own, 1930) != data(*other, 1930));

        // A shared name changed in one account leaves the others as they were.
        first->Edit(first->IndexOfNumber(1930))->Name += QLatin1String(" 2");
        QCOMPARE(second->Items(second->IndexOfNumber(1930))->Name, QStringLiteral("Konto 1930"));
    }
};

VN_TEST_CLASS(TstCompanyAccounts);
#include "tst_CompanyAccounts.moc"
