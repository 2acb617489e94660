#include "common/TestSupport.h"
#include "group/GroupLibrary.h"
#include "PlacementTestSupport.h"

#include <QBuffer>
#include <QtEndian>
#include <QTest>

using namespace grouptest;

namespace {
const QString kA = QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000001}");
const QString kB = QStringLiteral("{BBBBBBBB-0000-0000-0000-000000000002}");
const QString kParentCompany = QStringLiteral("556677-8899");
const QString kSub = QStringLiteral("112233-4455");

QString Describe(TVnRowManager& layout, TRMRow* a, TRMRow* b, int32_t accountNo, const QString& companyId)
{
    return QStringLiteral("A=%1 B=%2 NC=%3")
        .arg(Placed(a, accountNo, companyId), Placed(b, accountNo, companyId), NotConnectedText(layout));
}
} // namespace

class TstVnRowManager : public QObject
{
    Q_OBJECT

private slots:
    // The layout and row classes are known to the streams once the library is registered.
    void initTestCase() { RegisterGroup(); }
    // One account of one company against rows A and B of a balance-sheet layout. B's intervals
    // are set first, so a kind-0 interval on A may cover a signed one on B.
    void placementTable_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("number");
        QTest::addColumn<double>("balance");
        QTest::addColumn<int>("accountClass");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const char* a, const char* b, int n, double bal, int cls, const char* e) {
            QTest::newRow(name) << QString(a) << QString(b) << n << bal << cls << QString(e);
        };
        row("kind 0, positive", "1900-1999", "", 1930, 500, -1, "A=500 B=- NC=");
        row("kind 0, negative", "1900-1999", "", 1930, -500, -1, "A=-500 B=- NC=");
        row("kind 0, zero", "1900-1999", "", 1930, 0, -1, "A=- B=- NC=");
        row("kind 0 wins over signed", "1900-1999", "+1930", 1930, -500, -1, "A=-500 B=- NC=");
        row("kind 1, positive", "+1930", "", 1930, 500, -1, "A=500 B=- NC=");
        row("kind 1 only, negative", "+1930", "", 1930, -500, -1, "A=- B=- NC=1930:4:556677-8899");
        row("kind 1 only, zero", "+1930", "", 1930, 0, -1, "A=- B=- NC=");
        row("kind 2 only, positive", "-1930", "", 1930, 500, -1, "A=- B=- NC=1930:3:556677-8899");
        row("kind 2, negative", "-1930", "", 1930, -500, -1, "A=-500 B=- NC=");
        row("kind 3 and 2, positive", "+U1930", "-1930", 1930, 500, -1, "A=500 B=- NC=");
        row("kind 3 and 2, negative", "+U1930", "-1930", 1930, -500, -1, "A=- B=-500 NC=");
        row("kind 3 only, negative", "+U1930", "", 1930, -500, -1, "A=- B=- NC=1930:4:556677-8899");
        row("kind 4, negative", "-U1930", "", 1930, -500, -1, "A=-500 B=- NC=");
        row("kind 5 only, positive", "+I1930", "", 1930, 500, -1, "A=- B=- NC=1930:3:556677-8899");
        row("kind 6 only, negative", "-I1930", "", 1930, -500, -1, "A=- B=- NC=1930:4:556677-8899");
        row("no row, positive", "1000-1099", "", 1930, 500, -1, "A=- B=- NC=1930:0:556677-8899");
        row("no row, small", "1000-1099", "", 1930, 5, -1, "A=- B=- NC=1930:0:556677-8899");
        row("no row, at most 0.0001", "1000-1099", "", 1930, 0.0001, -1, "A=- B=- NC=");
        row("small balance makes a row", "1900-1999", "", 1930, 0.01, -1, "A=0.01 B=- NC=");
        row("below a hundredth", "1900-1999", "", 1930, 0.004, -1, "A=- B=- NC=");
        row("class R on the balance sheet", "1900-1999", "", 1930, 500, kAccountIncome, "A=- B=- NC=");
        row("class N on the balance sheet", "1900-1999", "", 1930, 500, kAccountNeither, "A=- B=- NC=");
        row("class R without row", "1000-1099", "", 1930, 500, kAccountIncome, "A=- B=- NC=");
    }
    void placementTable()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, number);
        QFETCH(double, balance);
        QFETCH(int, accountClass);
        PlacementRoot root;
        Companies companies(root);
        companies.Add(kParentCompany, {{number, balance, accountClass}});
        TestLayout layout(&root, kLayoutBalance);
        TRMRow* rowA = layout.AddTextRow(kA);
        TRMRow* rowB = layout.AddTextRow(kB, b);
        TestLayout::SetIntervals(rowA, a);
        layout.PlaceAllCompanies();
        QTEST(Describe(layout, rowA, rowB, number, kParentCompany), "expected");
        // Placing again changes nothing.
        layout.PlaceAllCompanies();
        QTEST(Describe(layout, rowA, rowB, number, kParentCompany), "expected");
    }

    // Whether a company row is made does not depend on the scale shown; the scale only changes
    // the values the table is given.
    void scaleChangesOnlyWhatIsShown_data()
    {
        QTest::addColumn<int>("scale");
        QTest::newRow("kronor") << int(vsNothing);
        QTest::newRow("thousands") << int(vsThousend);
        QTest::newRow("millions") << int(vsMillion);
    }
    void scaleChangesOnlyWhatIsShown()
    {
        QFETCH(int, scale);
        PlacementRoot root;
        Companies companies(root);
        companies.Add(kParentCompany, {{1930, 5}, {1940, 0.004}});
        companies.Add(kSub, {{1930, 7}});
        TestLayout layout(&root, kLayoutBalance);
        root.Balance = &layout;
        TRMRow* row = layout.AddTextRow(kA, "1900-1999");
        layout.SetValueScale(scale);
        layout.PlaceAllCompanies();
        QCOMPARE(Placed(row, 1930, kParentCompany), QString("5"));
        QCOMPARE(Placed(row, 1930, kSub), QString("7"));
        QCOMPARE(Placed(row, 1940, kParentCompany), QString("-"));
        QCOMPARE(layout.GetCompanyValue(0, 0), ScaleValue(scale, 5));
        QCOMPARE(layout.GetCompanyValue(0, 1), ScaleValue(scale, 7));
        // Changing the scale afterwards keeps the same rows.
        layout.SetValueScale(scale == vsNothing ? vsMillion : vsNothing);
        QCOMPARE(Placed(row, 1930, kParentCompany), QString("5"));
        QCOMPARE(Placed(row, 1930, kSub), QString("7"));
    }

    // The balance changes sign: the company row on the old side goes, the other side takes it.
    void reimportMovesAccountBetweenSides()
    {
        PlacementRoot root;
        Companies companies(root);
        TJuridicalPerson* parent = companies.Add(kParentCompany, {{1930, 500}});
        TestLayout layout(&root, kLayoutBalance);
        TRMRow* rowA = layout.AddTextRow(kA, "+U1930");
        TRMRow* rowB = layout.AddTextRow(kB, "-1930");
        layout.PlaceAllCompanies();
        QCOMPARE(Describe(layout, rowA, rowB, 1930, kParentCompany), QString("A=500 B=- NC="));
        const int before = layout.Recalcs;
        companies.Replace(parent, {{1930, -300}});
        QCOMPARE(Describe(layout, rowA, rowB, 1930, kParentCompany), QString("A=- B=-300 NC="));
        QCOMPARE(rowA->ChildCount(), 0);
        QCOMPARE(layout.Recalcs, before + 1);
    }

    // Row-mode entries (number 0) and the currency-difference account go to the row with their
    // GUID, whatever their class; an unknown GUID places and records nothing.
    void placementByRowGuid()
    {
        PlacementRoot root;
        root.LoadTable(StoredTable({{"Svenska kronor", "SEK", "100", "95", "96", "1"}}));
        const QString diffRow = QStringLiteral("{DDDDDDDD-0000-0000-0000-000000000004}");
        root.DiffRowGuid = diffRow;
        const TGroupMessageTextProvider previous =
            SetGroupMessageTextProvider([](int n) { return n == 297 ? QString("Row amount") : QString(); });
        Companies companies(root);
        companies.Add(kParentCompany, {});
        TJuridicalPerson* sub = companies.Add(kSub, {}, "SEK");
        TSortedAccountList& accounts = sub->Accounts();
        accounts.AddPseudoAccount(kB, "Row entry", 200, kAccountNeither);
        accounts.AddPseudoAccount("{00000000-0000-0000-0000-00000000FFFF}", "Lost", 100, kAccountNeither);
        accounts.SetCurrencyDiff(40);
        accounts.AddCurrencyDiffAccount(sub);
        TestLayout layout(&root, kLayoutBalance);
        layout.AddTextRow(kA, "1900-1999");
        TRMRow* rowB = layout.AddTextRow(kB);
        TRMRow* rowD = layout.AddTextRow(diffRow);
        layout.PlaceAllCompanies();
        QCOMPARE(Placed(rowB, 0, kSub), QString("192")); // average rate 96 per 100
        QCOMPARE(Placed(rowD, 0, kSub), QString("40"));  // already in the group currency
        QCOMPARE(rowD->GetChild(0)->Caption(), QString("Row amount"));
        QCOMPARE(NotConnectedText(layout), QString());
        SetGroupMessageTextProvider(previous);
    }

    void notConnectedList()
    {
        TVnRMNotConnectedList list(kLayoutBalance);
        TVnRMNotConnected e;
        e.AccountNo = 1930;
        e.CompanyId = "A";
        e.AccountClass = kLayoutBalance;
        list.Add(e, IntervalKindBit(ikPlus), 0, 5);
        list.Add(e, IntervalKindBit(ikMinus), 0, -5);
        QCOMPARE(list.Count(), 1);
        QCOMPARE(int(list.Items(0).Kind), int(ikNone));
        // "+U" and "+I" join to "+"; kinds whose sign the amounts lack are not kept.
        e.CompanyId = "B";
        list.Add(e, IntervalKindBit(ikPlusUB) | IntervalKindBit(ikPlusIB) | IntervalKindBit(ikMinusUB), 3, 4);
        QCOMPARE(list.Count(), 2);
        QCOMPARE(int(list.Items(1).Kind), int(ikPlus));
        QStringList lines;
        list.GroupLines(lines);
        QCOMPARE(lines, QStringList({"0", "1"}));
        e.CompanyId = "C";
        e.Kind = 0;
        list.Add(e, IntervalKindBit(ikNone), 0, 9);
        list.GroupLines(lines);
        QCOMPARE(lines, QStringList({"0", "1", "2"}));
        // No amount removes the company account's entries of those kinds.
        list.Add(e, IntervalKindBit(ikNone), 0, 0.00005);
        QCOMPARE(list.Count(), 2);
        // Another class is not taken.
        e.AccountClass = kLayoutIncome;
        list.Add(e, IntervalKindBit(ikNone), 0, 9);
        QCOMPARE(list.Count(), 2);
    }

    // The positive/negative list gives one line per account and kind, whatever companies share
    // it; the same account of the older chart, or of the other sign, is a line of its own.
    void posNegLines()
    {
        TVnRMPosNegList list;
        list.SetText(QStringLiteral("$<B>-U1930,$<A>-U1930,$<C>+U1930,$<A>+U2440,#<A>-U2440"));
        QStringList lines;
        list.GroupLines(lines);
        QCOMPARE(lines, QStringList({"0", "1,2", "3", "4"}));
        QCOMPARE(list.Items(2).CompanyId, QStringLiteral("B"));
        list.Clear();
        list.GroupLines(lines);
        QCOMPARE(lines, QStringList());
    }

    // Entered together, the adds leave the list exactly as Add one by one does, whatever the list
    // held and however it was filled; so do single changes after them.
    void notConnectedAddAll_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("startTogether");
        QTest::addColumn<bool>("sameAccountTwice");
        QTest::newRow("empty list, separate accounts") << "" << false << false;
        QTest::newRow("one company account twice") << "" << false << true;
        QTest::newRow("list holds an account of the adds") << "1930 A" << false << false;
        QTest::newRow("entered together: an account of the adds") << "1930 A" << true << false;
        QTest::newRow("entered together: other accounts") << "1930 C,1511 A,1000 B,2440 A" << true << false;
        QTest::newRow("entered together, then one account twice") << "1930 C" << true << true;
    }
    void notConnectedAddAll()
    {
        QFETCH(QString, start);
        QFETCH(bool, startTogether);
        QFETCH(bool, sameAccountTwice);
        using Add = TVnRMNotConnectedList::TPendingAdd;
        auto add = [](qint32 number, const QString& company, int kind, double ub,
                      quint8 accountClass = kLayoutBalance) {
            Add a;
            a.Entry.AccountNo = number;
            a.Entry.AccountName = QString("Account %1").arg(number);
            a.Entry.CompanyId = company;
            a.Entry.IntervalSet = number % 2 ? 1 : 0;
            a.Entry.AccountClass = accountClass;
            a.Kinds = IntervalKindBit(kind);
            a.UB = ub;
            return a;
        };
        std::vector<Add> adds{add(1930, "B", ikNone, 7),    add(1510, "A", ikPlusUB, 4),
                              add(1510, "C", ikMinusUB, 4), add(1930, "A", ikMinusUB, -3),
                              add(2440, "A", ikNone, 0.00005), add(3010, "A", ikNone, 9, kLayoutIncome),
                              add(1511, "B", ikPlusUB, 12)};
        if (sameAccountTwice)
            adds.push_back(add(1930, "A", ikPlusUB, 3));
        auto text = [](const TVnRMNotConnectedList& list) {
            QStringList shown;
            for (int i = 0; i < list.Count(); ++i) {
                const TVnRMNotConnected& e = list.Items(i);
                shown << QString("%1:%2:%3:%4:%5").arg(e.IntervalSet).arg(e.AccountNo).arg(e.CompanyId).arg(e.Kind).arg(e.UB);
            }
            QStringList lines;
            list.GroupLines(lines);
            return shown.join(' ') + " / " + lines.join(' ');
        };
        TVnRMNotConnectedList oneByOne(kLayoutBalance);
        TVnRMNotConnectedList together(kLayoutBalance);
        std::vector<Add> starting;
        for (const QString& account : start.split(',', Qt::SkipEmptyParts))
            starting.push_back(add(account.section(' ', 0, 0).toInt(), account.section(' ', 1), ikPlusUB, 5));
        for (const Add& a : starting)
            oneByOne.Add(a.Entry, a.Kinds, a.IB, a.UB);
        if (startTogether) {
            together.AddAll(starting);
        } else {
            for (const Add& a : starting)
                together.Add(a.Entry, a.Kinds, a.IB, a.UB);
        }
        QCOMPARE(text(together), text(oneByOne));
        for (const Add& a : adds)
            oneByOne.Add(a.Entry, a.Kinds, a.IB, a.UB);
        together.AddAll(adds);
        QCOMPARE(text(together), text(oneByOne));
        QVERIFY(together.Count() >= 4);
        // A company's entries go, and a single add joins one it meets.
        for (TVnRMNotConnectedList* list : {&oneByOne, &together}) {
            list->RemoveCompany("C");
            list->Add(add(1511, "B", ikPlusIB, 0).Entry, IntervalKindBit(ikPlusIB), 2, 0);
        }
        QCOMPARE(text(together), text(oneByOne));
        QVERIFY(text(together).contains(QString("1:1511:B:%1").arg(int(ikPlus))));
        QVERIFY(!text(together).contains(":C:"));
        const std::vector<TVnRMNotConnected> taken = together.TakeAll();
        QCOMPARE(int(taken.size()), oneByOne.Count());
        QCOMPARE(together.Count(), 0);
    }

    // Entries handed over in list order: an empty list takes them as they stand, one that holds
    // some enters them as single adds, and both end as Add one by one leaves them.
    void notConnectedAddSorted()
    {
        auto entry = [](qint32 number, const char* company, int kind, double ub) {
            return TVnRMNotConnected{.AccountName = QString("Account %1").arg(number),
                                     .CompanyId = company,
                                     .UB = ub,
                                     .AccountNo = number,
                                     .Kind = quint8(kind),
                                     .IntervalSet = 1,
                                     .AccountClass = kLayoutBalance};
        };
        const std::vector<TVnRMNotConnected> sorted{entry(1510, "A", ikPlusUB, 4), entry(1510, "B", ikNone, -2),
                                                    entry(1930, "A", ikMinusUB, -3)};
        auto text = [](const TVnRMNotConnectedList& list) {
            QStringList shown;
            for (int i = 0; i < list.Count(); ++i)
                shown << QString("%1:%2:%3:%4").arg(list.Items(i).AccountNo).arg(list.Items(i).CompanyId).arg(list.Items(i).Kind).arg(list.Items(i).UB);
            return shown.join(' ');
        };
        for (bool startFilled : {false, true}) {
            TVnRMNotConnectedList oneByOne(kLayoutBalance);
            TVnRMNotConnectedList handed(kLayoutBalance);
            if (startFilled) {
                // Meets the last entry: "+I" and "-U" of one account do not join, both stay.
                for (TVnRMNotConnectedList* list : {&oneByOne, &handed})
                    list->Add(entry(1930, "A", ikPlusIB, 0), IntervalKindBit(ikPlusIB), 6, 0);
            }
            for (const TVnRMNotConnected& e : sorted)
                oneByOne.Add(e, IntervalKindBit(e.Kind), e.IB, e.UB);
            std::vector<TVnRMNotConnected> entries = sorted;
            handed.AddSorted(entries);
            QCOMPARE(text(handed), text(oneByOne));
            QCOMPARE(handed.Count(), startFilled ? 4 : 3);
        }
    }

    void posNegListText()
    {
        TVnRMPosNegList list;
        TVnRMPosNeg entry = TVnRMPosNeg::Make(2440, true, true);
        entry.CompanyId = "A1";
        list.UpdatePosNeg(entry, 1, false, 120);
        QCOMPARE(list.Text(), QString("$<A1>+U2440"));
        list.UpdatePosNeg(entry, 1, false, -120); // the allowed side again: removed
        QCOMPARE(list.Count(), 0);
        TVnRMPosNeg exempt = TVnRMPosNeg::Make(1200, true, true);
        list.UpdatePosNeg(exempt, 1, false, 120);
        QCOMPARE(list.Count(), 0);
        // The older BAS chart's rule keeps it, and exempts its contra accounts (1700-1999).
        list.UpdatePosNeg(exempt, 0, false, 120);
        QCOMPARE(list.Text(), QString("$<>+U1200"));
        list.UpdatePosNeg(TVnRMPosNeg::Make(1790, false, true), 0, true, -120);
        QCOMPARE(list.Count(), 1);
        list.Clear();
        list.SetText("#<X>-I2440,$<A1>+U2440,garbage");
        QCOMPARE(list.Count(), 2);
        QCOMPARE(int(list.Items(0).IntervalSet), 0);
        QCOMPARE(int(list.Items(0).Kind), int(ikMinusIB));
        QCOMPARE(list.Text(), QString("#<X>-I2440,$<A1>+U2440"));
    }

    // Single updates outside a batch reach a list that holds entries in their places: a put
    // replaces the entry of its company account (with its caption), a removal takes it out, new
    // ones go between the others, and a read in between sees every update before it.
    void posNegSingleUpdatesIntoFilledList()
    {
        TVnRMPosNegList list;
        list.SetText("$<A>+U2440,$<C>+U2440,#<A>-U1930");
        const auto update = [&](quint8 set, qint32 account, bool closing, const char* company, const char* caption,
                                bool assetSide, double amount) {
            TVnRMPosNeg entry = TVnRMPosNeg::Make(account, amount > 0, closing);
            entry.IntervalSet = set;
            entry.CompanyId = company;
            entry.Text = caption;
            // The older BAS chart's exemptions go with set 0 here, as its companies' would.
            list.UpdatePosNeg(entry, set, assetSide, amount);
        };
        const auto shown = [&] {
            QStringList items;
            for (int i = 0; i < list.Count(); ++i)
                items << list.Items(i).ToText() + '=' + list.Items(i).Text;
            return items.join(',');
        };
        update(1, 2440, true, "A", "renamed", false, 8);
        QCOMPARE(shown(), QString("#<A>-U1930=,$<A>+U2440=renamed,$<C>+U2440="));
        update(1, 2440, true, "C", "c", false, -8);
        update(1, 2440, true, "B", "new", false, 2);
        update(0, 2500, true, "B", "new", true, -2);
        update(0, 2500, true, "0", "first", true, -1);
        QCOMPARE(shown(), QString("#<A>-U1930=,#<0>-U2500=first,#<B>-U2500=new,$<A>+U2440=renamed,$<B>+U2440=new"));
        list.RemoveCompany("A");
        QCOMPARE(list.Text(), QString("#<0>-U2500,#<B>-U2500,$<B>+U2440"));
    }

    // Updates gathered in a batch leave the list as the same updates one by one: of the updates
    // of one entry the last counts (also its caption), entries stand in the list's order of
    // company ids (case-sensitive, not as they came), a list that held entries keeps the ones no
    // update names, and reading the list while a batch is open sees every update before it.
    // An update: "set/account/kind/company/caption/side/amount", kind U or I (closing or
    // opening) and its sign, side a (asset) or l (liability); "?" reads the list.
    void posNegBatchAsOneByOne_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("updates");
        QTest::newRow("last update of an entry counts")
            << QString() << "1/2440/+U/A/first/l/5 1/2440/+U/A/second/l/7 1/2440/+U/B/b/l/5 1/2440/+U/B/b/l/-5 "
                            "1/2441/-U/A/gone/a/-3 1/2441/-U/A/gone/a/3 1/2441/-U/A/back/a/-2";
        QTest::newRow("company ids in text order")
            << QString() << "1/2440/+U/b/x/l/1 1/2440/+U/B/x/l/1 1/2440/+U/10/x/l/1 1/2440/+U/9/x/l/1 "
                            "1/2440/+U/a/x/l/1 1/1930/-U/b/y/a/-1 1/1930/-U/B/y/a/-1";
        QTest::newRow("sets, opening amounts and exempt numbers")
            << QString() << "0/2440/+I/A/o/l/4 1/2440/+I/A/o/l/4 0/2440/+U/A/c/l/4 1/1200/-U/A/e/a/-9 "
                            "0/1750/+U/A/e/l/9 1/2440/-I/A/p/l/0";
        QTest::newRow("into a list holding entries")
            << "$<A>+U2440,$<C>+U2440,#<A>-U1930"
            << "1/2440/+U/A/renamed/l/8 1/2440/+U/C/c/l/-8 1/2440/+U/B/new/l/2 0/1930/-U/B/new/a/-2";
        QTest::newRow("read while open")
            << "$<A>+U2440" << "1/2440/+U/A/a/l/-1 ? 1/2440/+U/B/b/l/3 ? 1/2440/+U/A/a/l/2";
        // Account numbers far apart: a sort key of three digits, and one past 32 bits.
        QTest::newRow("numbers far apart")
            << QString() << "1/2099592/+U/B/x/l/1 1/2440/+U/B/y/l/1 1/2099592/+U/A/z/l/1 1/2440/+U/A/w/l/2 "
                            "1/2440/+U/A/v/l/3 1/2099592/+U/B/u/l/4";
        QTest::newRow("numbers past 32 bits of key")
            << QString() << "1/2000000000/+U/B/x/l/1 1/2440/+U/B/y/l/1 1/2000000000/+U/A/z/l/1 1/2440/+U/A/w/l/2 "
                            "1/2440/+U/A/v/l/3 1/2000000000/+U/B/u/l/4";
    }
    void posNegBatchAsOneByOne()
    {
        QFETCH(QString, before);
        QFETCH(QString, updates);
        const auto shown = [](const TVnRMPosNegList& list) {
            QStringList items;
            for (int i = 0; i < list.Count(); ++i)
                items << list.Items(i).ToText() + '=' + list.Items(i).Text;
            return items.join(',');
        };
        // A batch told how many updates come gathers them in room of that size and passes over
        // removals of entries it never put; one told nothing gathers every update.
        const qsizetype count = updates.count(' ') + 1;
        // Both ways gather and sort alike: the entries are also checked to stand in list order.
        bool inOrder = true;
        const auto run = [&](bool batched, size_t expected) {
            TVnRMPosNegList list;
            list.SetText(before);
            QStringList reads;
            if (batched)
                list.BeginBatch(expected);
            for (const QString& update : updates.split(' ')) {
                if (update == "?") {
                    reads << shown(list);
                    continue;
                }
                const QStringList f = update.split('/');
                TVnRMPosNeg entry = TVnRMPosNeg::Make(f[1].toInt(), f[2][0] == '+', f[2][1] == 'U');
                entry.IntervalSet = quint8(f[0].toInt());
                entry.CompanyId = f[3];
                entry.Text = f[4];
                // The older BAS chart's exemptions go with set 0 here, as its companies' would.
                list.UpdatePosNeg(entry, entry.IntervalSet, f[5] == "a", f[6].toDouble());
            }
            if (batched)
                list.EndBatch();
            for (int i = 1; i < list.Count(); ++i)
                inOrder = inOrder && TVnRMPosNeg::Compare(list.Items(i - 1), list.Items(i)) < 0;
            return (reads << shown(list)).join('\n');
        };
        const QString oneByOne = run(false, 0);
        QVERIFY(!oneByOne.section('\n', -1).isEmpty()); // every case leaves entries
        QCOMPARE(run(true, 0), oneByOne);
        QCOMPARE(run(true, size_t(count)), oneByOne);
        QCOMPARE(run(true, size_t(2 * count)), oneByOne);
        QVERIFY(inOrder);
    }

    // New intervals dissolve the row's accounts into the not-connected list and place them where
    // the intervals now send them, with one notification; a line of the list can be dropped on a
    // row, which then takes the account for every company.
    void intervalChangeAndConnect()
    {
        PlacementRoot root;
        Companies companies(root);
        companies.Add(kParentCompany, {{1930, 500}, {1910, 20}});
        companies.Add(kSub, {{1930, 70}});
        TestLayout layout(&root, kLayoutBalance);
        TRMRow* rowA = layout.AddTextRow(kA, "1900-1999");
        TRMRow* rowB = layout.AddTextRow(kB);
        layout.PlaceAllCompanies();
        EventLog events(root.Hub);
        TestLayout::SetIntervals(rowA, "1900-1919");
        QCOMPARE(std::count(events.Events.begin(), events.Events.end(), int(kbcLayoutChanged)), 1L);
        QCOMPARE(Placed(rowA, 1910, kParentCompany), QString("20"));
        QCOMPARE(Placed(rowA, 1930, kParentCompany), QString("-"));
        QCOMPARE(NotConnectedText(layout), QString("1930:0:112233-4455 1930:0:556677-8899"));
        QStringList lines;
        layout.NotConnected().GroupLines(lines);
        QCOMPARE(lines, QStringList({"0,1"}));
        layout.ConnectNotConnected(layout.IndexOfRow(rowB), lines[0]);
        QCOMPARE(rowB->GetIntervalSet(1), QStringList({"1930"}));
        QCOMPARE(Placed(rowB, 1930, kParentCompany), QString("500"));
        QCOMPARE(Placed(rowB, 1930, kSub), QString("70"));
        QCOMPARE(NotConnectedText(layout), QString());
        QVERIFY(std::count(events.Events.begin(), events.Events.end(), int(kbcGroupDataChanged)) == 1);
        // A conflicting change is refused and leaves everything in place.
        QVERIFY_THROWS_EXCEPTION(EAvsIntervallError, TestLayout::SetIntervals(rowA, "1900-1999"));
        QCOMPARE(rowA->GetIntervalSet(1), QStringList({"1900-1919"}));
        QCOMPARE(Placed(rowB, 1930, kParentCompany), QString("500"));
    }

    // Moving an account row moves the account's interval to the target row.
    void moveAccountRow()
    {
        PlacementRoot root;
        Companies companies(root);
        companies.Add(kParentCompany, {{1930, 500}});
        TestLayout layout(&root, kLayoutBalance);
        layout.SetShowLevelState(slsAccount); // everything -> nothing
        QCOMPARE(layout.ShowLevelState(), int(slsNothing));
        layout.SetShowLevelState(slsAccount); // nothing -> everything
        QCOMPARE(layout.ShowLevelState(), int(slsEverything));
        TRMRow* rowA = layout.AddTextRow(kA, "1930");
        TRMRow* rowB = layout.AddTextRow(kB, "1800-1899");
        layout.PlaceAllCompanies();
        TRMRow* accountRow = rowA->GetChild(0);
        accountRow->SetVisible(true);
        layout.MoveRow(layout.IndexOfRow(rowB), layout.IndexOfRow(accountRow), 1);
        QCOMPARE(rowA->GetIntervalSet(1), QStringList());
        QCOMPARE(rowB->GetIntervalSet(1), QStringList({"1800-1899,1930"}));
        QCOMPARE(Placed(rowB, 1930, kParentCompany), QString("500"));
    }

    void changeEvents()
    {
        PlacementRoot root;
        Companies companies(root);
        TJuridicalPerson* parent = companies.Add(kParentCompany, {{1930, 500}});
        TJuridicalPerson* sub = companies.Add(kSub, {{1930, 70}});
        TestLayout layout(&root, kLayoutBalance);
        TRMRow* row = layout.AddTextRow(kA, "1900-1999");
        layout.PlaceAllCompanies();
        // Event 2: the rows of the old id go, the company is placed under its new id.
        sub->SetCompanyId("999999-0000");
        QCOMPARE(Placed(row, 1930, kSub), QString("-"));
        QCOMPARE(Placed(row, 1930, "999999-0000"), QString("70"));
        // Event 3: company rows take the new name.
        TbcCompanyNameChangedRec rename{kParentCompany, "Renamed"};
        root.Hub.Notify(kbcCompanyNameChanged, &rename);
        auto* account = static_cast<TVnAccountRow*>(row->GetChild(0));
        QCOMPARE(account->CompanyRowOf(kParentCompany, 0)->CompanyName(), QString("Renamed"));
        // Event 5: a new company is placed.
        companies.Add("777777-7777", {{1930, 3}});
        TbcCompanyAddedRec added{"777777-7777"};
        root.Hub.Notify(kbcCompanyAdded, &added);
        QCOMPARE(Placed(row, 1930, "777777-7777"), QString("3"));
        // A new company places the group again: the account row is a new one.
        account = static_cast<TVnAccountRow*>(row->GetChild(0));
        QCOMPARE(account->ChildCount(), 3);
        // Event 8: positions 1 and 2 swap.
        std::swap(root.Owned[0], root.Owned[1]);
        TbcMovedCompanyRec moved{1, 2};
        root.Hub.Notify(kbcCompanyMoved, &moved);
        QCOMPARE(static_cast<TVnBolagRad*>(account->GetChild(1))->CompanyId(), QString("777777-7777"));
        QCOMPARE(account->CompanyRowOf("999999-0000", 2)->GetUB(), 70.0);
        // Event 1 through an import of the parent.
        companies.Replace(parent, {{1930, 1}, {1940, 2}});
        QCOMPARE(Placed(row, 1940, kParentCompany), QString("2"));
        QCOMPARE(Placed(row, 1930, kParentCompany), QString("1"));
    }

    // Re-placing a company after a move finds its rows under its new position, also in account
    // rows after the first one it appears in, and leaves the other companies' rows alone.
    void replaceAfterMove()
    {
        const QString third = QStringLiteral("777777-7777");
        PlacementRoot root;
        Companies companies(root);
        companies.Add(kParentCompany, {{1930, 500}});
        companies.Add(kSub, {{1940, 70}});
        TJuridicalPerson* moving = companies.Add(third, {{1940, 4}, {1950, 5}});
        TestLayout layout(&root, kLayoutBalance);
        TRMRow* row = layout.AddTextRow(kA, "1900-1999");
        layout.PlaceAllCompanies();
        std::swap(root.Owned[0], root.Owned[1]);
        TbcMovedCompanyRec moved{1, 2};
        root.Hub.Notify(kbcCompanyMoved, &moved);
        companies.Replace(moving, {{1930, 9}});
        QCOMPARE(Placed(row, 1930, kParentCompany), QString("500"));
        QCOMPARE(Placed(row, 1930, third), QString("9"));
        QCOMPARE(Placed(row, 1940, kSub), QString("70"));
        QCOMPARE(Placed(row, 1940, third), QString("-"));
        QCOMPARE(row->ChildCount(), 2); // the account row of 1950 went with its last company row
    }

    // A balance that cannot be translated is placed at face value and reported once per company
    // and currency, by both layouts and every placement.
    void currencyWarnings()
    {
        PlacementRoot root;
        Companies companies(root);
        companies.Add(kParentCompany, {{1930, 500}});
        companies.Add(kSub, {{1930, 70}, {3010, -40}}, "DKK");
        TestLayout balance(&root, kLayoutBalance);
        TestLayout income(&root, kLayoutIncome);
        TRMRow* row = balance.AddTextRow(kA, "1900-1999");
        TRMRow* result = income.AddTextRow(kB, "3000-3999");
        int shown = 0;
        root.Warnings.OnWarning = [&](const TCurrencyWarning&) { ++shown; };
        income.PlaceAllCompanies();
        balance.PlaceAllCompanies();
        QCOMPARE(Placed(row, 1930, kSub), QString("70"));
        QCOMPARE(Placed(result, 3010, kSub), QString("-40"));
        QCOMPARE(root.Warnings.Items().size(), size_t(1));
        QVERIFY(root.Warnings.HasWarning(kSub));
        QVERIFY(!root.Warnings.HasWarning(kParentCompany));
        QCOMPARE(shown, 1);
        balance.ReplaceCompany(kSub, kSub);
        QCOMPARE(root.Warnings.Items().size(), size_t(1));
        QCOMPARE(shown, 1);
        // Once the currency is in the table the warning goes.
        root.LoadTable(StoredTable({{"Danske kroner", "DKK", "100", "150", "150", "1"}}));
        balance.ReplaceCompany(kSub, kSub);
        QCOMPARE(Placed(row, 1930, kSub), QString("105"));
        QVERIFY(!root.Warnings.HasWarning(kSub));
    }

    // The layout block: header with tag and size, the component stream, and after reading the
    // companies placed again.
    void streamRoundTrip()
    {
        PlacementRoot root;
        Companies companies(root);
        companies.Add(kParentCompany, {{1930, 500}, {2440, 30}});
        const TGroupMessageTextProvider previous =
            SetGroupMessageTextProvider([](int n) { return n == 138 ? QString("Layout") : QString(); });
        TestLayout layout(&root, kLayoutBalance);
        layout.AddTextRow(kA, "1900-1999");
        layout.SetRoundKontoNo(2999);
        layout.SetPosNegAllowed("$<X>+U2440");
        layout.PlaceAllCompanies();
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        buffer.write("pre");
        layout.SaveToStream(buffer);
        const QByteArray data = buffer.data();
        QCOMPARE(data.mid(3, 7), QByteArray("\x06Layout"));
        const qint32 size = qFromLittleEndian<qint32>(data.constData() + 3 + 41);
        QCOMPARE(size, qint32(data.size() - 3));

        TestLayout copy(&root, kLayoutBalance);
        buffer.seek(3);
        copy.LoadFromStream(buffer);
        QCOMPARE(copy.RoundKontoNo(), 2999);
        QCOMPARE(copy.RootChildCount(), 1);
        TRMRow* row = copy.RootChild(0);
        QVERIFY(dynamic_cast<TVnRMRow*>(row));
        QCOMPARE(row->GetIntervalSet(1), QStringList({"1900-1999"}));
        QCOMPARE(Placed(row, 1930, kParentCompany), QString("500"));
        QCOMPARE(NotConnectedText(copy), QString("2440:0:556677-8899"));
        SetGroupMessageTextProvider(previous);
    }

    // A damaged block is a load error, not an empty layout.
    void damagedBlockIsAnError()
    {
        PlacementRoot root;
        TestLayout layout(&root, kLayoutBalance);
        QByteArray data(45, '\0');
        data += "TPF0garbage";
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QVERIFY_THROWS_EXCEPTION(Exception, layout.LoadFromStream(buffer));
    }

    // Deleting a row unlinks it and its sub-rows from the cash-flow layout and keeps the table
    // count; a row with sub-rows that are not accounts is refused.
    void deleteRows()
    {
        PlacementRoot root;
        MessageLog messages;
        TestLayout layout(&root, kLayoutBalance);
        TRMRow* head = layout.AddTextRow(kA);
        TRMRow* child = head->AddChild(std::make_unique<TextRow>(&layout));
        QCOMPARE(layout.TableRowCount(), 2);
        QCOMPARE(layout.TableRowAt(1), child);
        QVERIFY(!layout.DeleteRow(layout.IndexOfRow(head)));
        QCOMPARE(messages.Messages.size(), size_t(1));
        QCOMPARE(messages.Messages[0].Number, 93);
        layout.Root()->DeleteChild(0);
        QCOMPARE(layout.TableRowCount(), 0);
        QCOMPARE(root.Unlinked.size(), size_t(2));
    }
};

VN_TEST_CLASS(TstVnRowManager);
#include "tst_VnRowManager.moc"
