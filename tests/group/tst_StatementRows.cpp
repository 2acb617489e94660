#include "common/TestSupport.h"
#include "CompanyListTestSupport.h"
#include "PlacementTestSupport.h"

#include "group/BalansAvsInd.h"
#include "group/ResultatAvsInd.h"
#include "group/StatementLayouts.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace grouptest;

namespace {

template <class Row>
TRMRow* Add(TRMRow* parent, TVnRowManager& layout, const QString& caption, const QString& intervals = {},
            int typeIndex = 0)
{
    return grouptest::AddStatementRow<Row>(parent, layout, caption, intervals, typeIndex);
}

// The add-row dialog of the tests: answers a kind (and a text-row type) and records what it was
// offered as "kinds/asked".
class AddRowDouble
{
public:
    AddRowDouble(int kind, int type = 0) : m_kind(kind), m_type(type)
    {
        m_previous = SetAddRowDialog([this](int kinds, bool askType, int& typeIndex) {
            Offered << QStringLiteral("%1/%2").arg(kinds).arg(askType ? 1 : 0);
            typeIndex = m_type;
            return m_kind;
        });
    }
    ~AddRowDouble() { SetAddRowDialog(std::move(m_previous)); }
    QStringList Offered;

private:
    int m_kind;
    int m_type;
    TAddRowDialog m_previous;
};

// Balance sheet: assets with a nested heading, equity and liabilities; both sides totalled.
struct BalanceTree
{
    BalanceTree()
    {
        root.Balance = &layout;
        root.Income = &income;
        assets = Add<TBalansRubrikRad>(layout.Root(), layout, "Eiendeler");
        fixed = Add<TBalansRubrikRad>(assets, layout, "Anleggsmidler");
        machines = Add<TBalansSaldoRad>(fixed, layout, "Maskiner", "1200-1299", brtAT);
        bank = Add<TBalansSaldoRad>(assets, layout, "Bank", "1900-1999", brtOT);
        assetTotal = Add<TBalansSummaRad>(assets, layout, "Sum eiendeler");
        equity = Add<TBalansRubrikRad>(layout.Root(), layout, "Egenkapital og gjeld");
        capital = Add<TBalansSaldoRad>(equity, layout, "Aksjekapital", "2000-2099", brtEK);
        creditors = Add<TBalansSaldoRad>(equity, layout, "Leverandørgjeld", "2400-2499", brtKS);
        equityTotal = Add<TBalansSummaRad>(equity, layout, "Sum egenkapital og gjeld");
    }
    int Visible(TRMRow* row) const { return layout.IndexOfRow(row); }

    PlacementRoot root;
    TBalansAvsInd layout{&root};
    TResultatAvsInd income{&root};
    TRMRow *assets, *fixed, *machines, *bank, *assetTotal, *equity, *capital, *creditors, *equityTotal;
};

} // namespace

class TstStatementRows : public QObject
{
    Q_OBJECT

private slots:
    // A company row shows its amount with reversed sign on an equity-and-liabilities row when the
    // layout reverses signs; the income statement reverses every row, a company kept per row (its
    // amounts on account 0, at the accounts' sign) with the others.
    void companyRowSigns()
    {
        BalanceTree t;
        Companies companies(t.root);
        companies.Add("P", {{1930, -100}, {2440, -100}});
        t.layout.SetChangeSign(true);
        t.layout.PlaceAllCompanies();
        QCOMPARE(Placed(t.creditors, 2440, "P"), QString("100"));
        QCOMPARE(Placed(t.bank, 1930, "P"), QString("-100"));
        t.layout.SetChangeSign(false);
        QCOMPARE(Placed(t.creditors, 2440, "P"), QString("-100"));

        TResultatAvsInd income(&t.root);
        TRMRow* sales = Add<TResultatSaldoRad>(income.Root(), income, "Salg", "3000-3999");
        income.SetChangeSign(true);
        auto account = income.CreateAccountRow(0, kLayoutIncome);
        auto company = income.CreateCompanyRow();
        company->SetUB(-7);
        TRMRow* zero = sales->AddChild(std::move(account));
        static_cast<TVnAccountRow*>(zero)->AddCompanyRow(std::move(company));
        QCOMPARE(zero->GetChild(0)->GetUB(), 7.0);
        t.root.Income = &income;
        income.PlaceAllCompanies();
        QCOMPARE(Placed(sales, 3010, "P"), QString("-"));
        companies.Replace(t.root.Parent, {{3010, -40}});
        QCOMPARE(Placed(sales, 3010, "P"), QString("40"));
    }

    // Side totals are the level-1 sum rows; the layout is calculated only with exactly two sides.
    void sidesAndShape()
    {
        BalanceTree t;
        Companies companies(t.root);
        companies.Add("P", {{1210, 300}, {1930, 200}, {2081, -100}, {2440, -350}});
        t.layout.PlaceAllCompanies();
        QCOMPARE(t.assetTotal->GetUB(), 500.0);
        QCOMPARE(t.equityTotal->GetUB(), -450.0);
        QCOMPARE(t.layout.Difference(), 50.0);
        // A third top-level row: nothing is calculated any more.
        Add<TBalansRubrikRad>(t.layout.Root(), t.layout, "Noter");
        companies.Replace(t.root.Parent, {{1930, 999}});
        QCOMPARE(t.assetTotal->GetUB(), 500.0);
        QCOMPARE(t.layout.Difference(), 50.0);
    }

    void balanceMoveTargets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("moved");
        QTest::addColumn<int>("positions");
        QTest::newRow("text row before and after a text row") << "creditors" << "bank" << int(kPosBefore | kPosAfter);
        QTest::newRow("next sibling loses after") << "capital" << "creditors" << int(kPosBefore);
        QTest::newRow("text row into a level-0 heading") << "equity" << "bank" << int(kPosChild);
        QTest::newRow("sum row into a level-1 heading") << "fixed" << "assetTotal" << 0;
        QTest::newRow("level-0 heading never moves") << "equity" << "assets" << 0;
        QTest::newRow("heading never into its descendants") << "machines" << "fixed" << 0;
        QTest::newRow("heading onto the next text row") << "bank" << "fixed" << int(kPosChild | kPosAfter);
    }
    void balanceMoveTargets()
    {
        QFETCH(QString, target);
        QFETCH(QString, moved);
        BalanceTree t;
        const QMap<QString, TRMRow*> rows{{"assets", t.assets},     {"fixed", t.fixed},       {"machines", t.machines},
                                          {"bank", t.bank},         {"assetTotal", t.assetTotal}, {"equity", t.equity},
                                          {"capital", t.capital},   {"creditors", t.creditors}};
        QTEST(int(rows[target]->MoveTargets(rows[moved])), "positions");
    }

    // New rows go where the selected row's kind says; the dialog offers the kinds the row allows.
    void balanceAddRow_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("after"); // caption of the row before the new one, or "^parent"
        QTest::newRow("heading under a level-0 heading") << "assets" << 1 << "3/1" << "^Eiendeler";
        QTest::newRow("heading before a deeper heading") << "fixed" << 1 << "6/1" << "^Eiendeler";
        QTest::newRow("text row before a text row") << "bank" << 2 << "7/1" << "Anleggsmidler";
        QTest::newRow("sum row after a text row") << "bank" << 3 << "7/1" << "Bank";
    }
    void balanceAddRow()
    {
        QFETCH(QString, selected);
        QFETCH(int, kind);
        BalanceTree t;
        const QMap<QString, TRMRow*> rows{{"assets", t.assets}, {"fixed", t.fixed}, {"bank", t.bank}};
        AddRowDouble dialog(kind, brtEK);
        const int index = t.layout.AddRow(t.Visible(rows[selected]));
        QVERIFY(index > 0);
        QFETCH(QString, offered);
        QCOMPARE(dialog.Offered.join(u' '), offered);
        TRMRow* added = t.layout.GetVisibleRow(index);
        QCOMPARE(int(added->RowType()), kind);
        if (kind == kStatementText)
            QCOMPARE(added->RowTypeIndex(), int(brtEK));
        QFETCH(QString, after);
        const int position = added->IndexInParent();
        const QString before = position == 0 ? u'^' + added->GetParentRow()->Caption()
                                             : added->GetParentRow()->GetChild(position - 1)->Caption();
        QCOMPARE(before, after);
        SetAddRowDialog(nullptr);
        QCOMPARE(t.layout.AddRow(t.Visible(t.bank)), -1);
    }

    // The year-result row and the currency-difference row stay; in a K3 group only the two fixed
    // rows do.
    void protectedRows()
    {
        BalanceTree t;
        MessageLog messages;
        t.layout.SetAretsResultatRow(t.capital);
        t.layout.SetCurrencyDiffRow(t.creditors);
        QVERIFY(!t.layout.DeleteRow(t.Visible(t.capital)));
        QVERIFY(!t.layout.DeleteRow(t.Visible(t.creditors)));
        QCOMPARE(int(messages.Messages.size()), 2);
        QCOMPARE(messages.Messages[0].Number, 95);
        QCOMPARE(messages.Messages[1].Number, 94);
        t.root.K3Group = true;
        t.bank->SetGUID(kBalanceK3AccountRowGuid);
        QVERIFY(!t.layout.DeleteRow(t.Visible(t.bank)));
        QVERIFY(messages.Messages.back().Parameter.endsWith("Denna rad har fix funktionalitet."));
        // The fixed row of K3 groups carries the pseudo-account 22 in both interval sets.
        t.layout.ConnectK3FixedAccount();
        QCOMPARE(t.bank->GetIntervalSet(0), QStringList{"22"});
        QCOMPARE(t.bank->GetIntervalSet(1).join(u','), QStringLiteral("1900-1999,22"));
        QVERIFY(t.layout.DeleteRow(t.Visible(t.capital)));
        QVERIFY(!t.layout.DeleteRow(t.Visible(t.assets)));     // level 0 heading
        QVERIFY(!t.layout.DeleteRow(t.Visible(t.assetTotal))); // side total
    }

    void checkBeforeTable()
    {
        BalanceTree t;
        QuestionScript questions(kGroupAnswerYes);
        int page = -1;
        // No year-result row in either layout: question 96, Yes opens page 2 of the layout view.
        QVERIFY(!t.layout.CheckBeforeTable(page));
        QCOMPARE(page, 2);
        questions.DefaultAnswer = kGroupAnswerNo;
        QVERIFY(t.layout.CheckBeforeTable(page));
        TRMRow* result = Add<TResultatSaldoRad>(t.income.Root(), t.income, "Årets resultat");
        t.income.SetAretsResultatRow(result);
        t.layout.SetAretsResultatRow(t.capital);
        QVERIFY(t.layout.CheckBeforeTable(page));
        QVERIFY(t.income.CheckBeforeTable(page));
        QCOMPARE(questions.Asked, (QStringList{"96 ", "96 "}));
        // Accounts that found no row come first: question 74, Yes opens page 0.
        Companies companies(t.root);
        companies.Add("P", {{1500, 10}});
        t.layout.PlaceAllCompanies();
        questions.DefaultAnswer = kGroupAnswerYes;
        QVERIFY(!t.layout.CheckBeforeTable(page));
        QCOMPARE(page, 0);
        QCOMPARE(questions.Asked.last(), QStringLiteral("74 "));
    }

    // A negative amount on the asset side or a positive one on the other side is kept in the
    // positive/negative list; exempt accounts and equity rows never are.
    void positiveNegativeEntries()
    {
        BalanceTree t;
        Companies companies(t.root);
        TJuridicalPerson* parent = companies.Add("P", {{1930, -50}, {2440, 70}, {2081, 30}});
        t.layout.PlaceAllCompanies();
        QCOMPARE(t.layout.PosNegAllowed(), QStringLiteral("$<P>-U1930,$<P>+U2440"));
        companies.Replace(parent, {{1930, 50}, {2440, 70}});
        QCOMPARE(t.layout.PosNegAllowed(), QStringLiteral("$<P>+U2440"));
        QCOMPARE(int(static_cast<TBalansSaldoRad*>(t.bank)->AcceptsPosNeg(true)), int(kPosChild));
        QCOMPARE(int(static_cast<TBalansSaldoRad*>(t.creditors)->AcceptsPosNeg(false)), int(kPosChild));
        QCOMPARE(int(static_cast<TBalansSaldoRad*>(t.capital)->AcceptsPosNeg(false)), 0);
    }

    // A negative bank balance moved to the creditors: the bank row keeps the account only for a
    // positive balance, the creditors row takes it for a negative closing balance.
    void movePosNegEntry()
    {
        BalanceTree t;
        Companies companies(t.root);
        companies.Add("P", {{1930, -50}});
        t.layout.PlaceAllCompanies();
        QCOMPARE(t.layout.PosNegAllowed(), QStringLiteral("$<P>-U1930"));
        const QString item = QStringLiteral("0, 1930 -U P");
        std::vector<TRMRow*> targets;
        t.layout.RowsForPosNegEntry(targets, item);
        QCOMPARE(targets, (std::vector<TRMRow*>{t.creditors}));
        TRMPositions modes = 0;
        QVERIFY(!t.layout.CanMovePosNegEntry(t.Visible(t.capital), item, modes));
        QVERIFY(t.layout.CanMovePosNegEntry(t.Visible(t.creditors), item, modes));
        QCOMPARE(int(modes), int(kPosChild));
        QCOMPARE(t.layout.MovePosNegEntry(t.Visible(t.creditors), QStringLiteral("7, nothing")), t.Visible(t.creditors));
        t.layout.MovePosNegEntry(t.Visible(t.creditors), item);
        QCOMPARE(Placed(t.creditors, 1930, "P"), QString("-50"));
        QCOMPARE(Placed(t.bank, 1930, "P"), QString("-"));
        QCOMPARE(t.creditors->GetIntervalSet(1).join(u','), QStringLiteral("2400-2499,-U1930"));
        QCOMPARE(t.layout.PosNegAllowed(), QString());
    }

    // Inside a heading of the income statement: a distribution row first, then the account rows in
    // number order, then everything else.
    void incomeChildOrder()
    {
        PlacementRoot root;
        TResultatAvsInd income(&root);
        root.Income = &income;
        income.SetFunktionsIndelad(true);
        TRMRow* heading = Add<TResultatRubrikRad>(income.Root(), income, "Kostnader", "4000-4999");
        Add<TResultatSaldoRad>(heading, income, "Varer", "5000-5999");
        Companies companies(root);
        companies.Add("P", {{4500, 1}, {4100, 2}});
        income.PlaceAllCompanies();
        AddRowDouble dialog(kStatementDistribution);
        QVERIFY(income.AddRow(income.IndexOfRow(heading)) > 0);
        AddRowDouble sum(kStatementSum);
        income.AddRow(income.IndexOfRow(heading));
        QStringList order;
        for (int i = 0; i < heading->ChildCount(); ++i)
            order << QString::number(heading->GetChild(i)->RowType());
        QCOMPARE(order.join(u' '), QStringLiteral("7 4 4 3 2"));
        QCOMPARE(static_cast<TVnAccountRow*>(heading->GetChild(1))->AccountNo(), 4100);
        QCOMPARE(dialog.Offered, QStringList{"15/0"});
    }

    // A text row dropped on a heading becomes its first child after the account rows, whatever
    // the position asked.
    void incomeMoveTextRowOntoHeading()
    {
        PlacementRoot root;
        TResultatAvsInd income(&root);
        root.Income = &income;
        TRMRow* first = Add<TResultatRubrikRad>(income.Root(), income, "Inntekter", "3000-3999");
        Add<TResultatSaldoRad>(first, income, "Annet");
        TRMRow* second = Add<TResultatRubrikRad>(income.Root(), income, "Kostnader");
        TRMRow* moved = Add<TResultatSaldoRad>(second, income, "Varer");
        Companies companies(root);
        companies.Add("P", {{3010, 5}});
        income.PlaceAllCompanies();
        income.MoveRow(income.IndexOfRow(first), income.IndexOfRow(moved), 2);
        QCOMPARE(moved->GetParentRow(), first);
        QCOMPARE(moved->IndexInParent(), 1);
    }

    // With the acquisition module on, a row it does not feed carries a red mark at its left edge;
    // the caption of a row at the outer level starts past the mark, so no letter is covered.
    void unconnectedMarkLeavesTheCaptionWhole()
    {
        PlacementRoot root;
        root.AcquisitionActive = true;
        TResultatAvsInd income(&root);
        root.Income = &income;
        TRMRow* row = Add<TResultatSaldoRad>(income.Root(), income, "Årets resultat");
        QCOMPARE(static_cast<TVnRMRow*>(row)->FmRowId(), -1);
        QImage image(240, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setPen(Qt::black);
            row->Draw(QRect(0, 0, 240, 20), &painter, 0);
        }
        int markRight = -1;
        int textLeft = image.width();
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                    markRight = std::max(markRight, x);
                else if (c.red() < 100 && c.green() < 100 && c.blue() < 100)
                    textLeft = std::min(textLeft, x);
            }
        }
        QVERIFY2(markRight >= 0, "the mark is drawn");
        QVERIFY2(textLeft < image.width(), "the caption is drawn");
        QVERIFY2(markRight < textLeft,
                 qPrintable(QStringLiteral("mark ends at %1, caption starts at %2").arg(markRight).arg(textLeft)));
    }
};

VN_TEST_CLASS(TstStatementRows);
#include "tst_StatementRows.moc"
