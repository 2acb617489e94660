#include "AcquisitionTestGroup.h"

namespace intragrouptest {

const QString kMor = QStringLiteral("911111111");
const QString kDatter = QStringLiteral("922222222");
const QString kReceivables = QStringLiteral("Kundefordringer konsern");
const QString kPayables = QStringLiteral("Leverandørgjeld konsern");

// The worked example (2023, tax 0.22): M sells goods to S (owned in full) for 800 of its sales of
// 2 000; S has 500 of them in its inventory of 620 at the end of the year, at a margin of 15 %.
// M's receivable on S (account 1780) is 240, S's payable to M (account 2300) 225.
acqgroup::Accounts ParentAccounts()
{
    return {{1300, 500}, {1780, 240}, {1920, 1360}, {2000, -1500}, {2099, -600}, {3000, -2000}, {4000, 1400}};
}
acqgroup::Accounts SubsidiaryAccounts()
{
    return {{1460, 620}, {1920, 405}, {2000, -500}, {2099, -200}, {2300, -225}, {2400, -100}, {3000, -1100}, {4000, 900}};
}

} // namespace intragrouptest

namespace igt = intragrouptest;

// Balances and sales between group companies: the balances leave the balance sheet through its
// intra-group difference column, the internal sales leave revenue and cost of goods in the
// seller's column "Minoritet og internhandel", with the profit in the buyer's inventory and its
// deferred tax, which the year conversion carries into the next year once.
class TstIntraGroupTrade : public QObject, acqgroup::AcquisitionTestGroup
{
    Q_OBJECT

    // The template with the intra-group rows of the example, each on a row of its own that the
    // user connected to its acquisition row (the payables' row left unconnected when asked).
    void BuildGroup(bool payablesConnected)
    {
        BuildCompanies(2023, igt::kMor, igt::ParentAccounts(), igt::kDatter, igt::SubsidiaryAccounts(), QStringLiteral("100"),
                       [&] {
                           TVnRMRow* receivables = acqgroup::RowOf(Balance(), QStringLiteral("Krav på innbetaling av selskapskapital"));
                           TVnRMRow* payables = acqgroup::RowOf(Balance(), QStringLiteral("Konvertible lån, kortsiktige"));
                           QVERIFY(receivables && payables);
                           receivables->SetCaption(igt::kReceivables);
                           receivables->SetFmRowId(242);
                           payables->SetCaption(igt::kPayables);
                           payables->SetFmRowId(payablesConnected ? 252 : -1);
                       });
        Module().RecalculateRows();
    }
    TValuePath SellerField(const QString& child)
    {
        TValuePath path;
        DcChildPath(CompanyForm(igt::kMor, QStringLiteral("KOPPLING")), child, path);
        return path;
    }
    // M's sales to S, entered on its page "Internt salg".
    void EnterSales()
    {
        QVERIFY(DcSetInteger(SellerField(QStringLiteral("sid2 Sales RowCount")), 1));
        QVERIFY(DcSetString(SellerField(QStringLiteral("sid2 Sales 0 F20 value")), igt::kDatter));
        QVERIFY(DcSetInteger(SellerField(QStringLiteral("sid2 Sales 0 F21 value")), 800));
        QVERIFY(DcSetInteger(SellerField(QStringLiteral("sid2 Sales 0 F22 value")), 500));
        QVERIFY(DcSetFloat(SellerField(QStringLiteral("sid2 Sales 0 F23 value")), 0.15));
    }
    // The group moves on to 2024 and its forms are converted, as the new-year command does.
    void ConvertToNextYear()
    {
        TValuePath start, stop;
        QVERIFY(DcChildPath(Form(QStringLiteral("BAS"), 1), QStringLiteral("FYearStart"), start));
        QVERIFY(DcChildPath(Form(QStringLiteral("BAS"), 1), QStringLiteral("FYearStop"), stop));
        QVERIFY(DcSetString(start, QStringLiteral("2024-1-1")));
        QVERIFY(DcSetString(stop, QStringLiteral("2024-12-31")));
        QVERIFY(DcApi().ConvertFormInstances(m_root->RootId(), TVnDcApi::kConvertYear));
    }
    // The cell of the balance sheet's intra-group difference column (the kind-0 column with a
    // GUID for its id); NaN without the column.
    double DifferenceCell(const QString& caption)
    {
        auto* grid = dynamic_cast<TGridManager*>(Balance()->GridManager());
        const TVnGroupColumn* group = grid ? grid->GetGroupColumn(0) : nullptr;
        const TVnRMRow* row = acqgroup::RowOf(Balance(), caption);
        for (int i = 0; group && row && i < group->ColumnCount(); ++i)
            if (group->GetColumn(i)->Id().size() > 30)
                return group->GetColumn(i)->GetCell(row->TableRowIndex())->GetValue();
        return std::nan("");
    }
    TVnRowManager* Layout(const QString& name) { return name == QLatin1String("B") ? Balance() : Income(); }
    double SellerCell(const QString& layout, const QString& caption)
    {
        return Cell(Layout(layout), caption, igt::kMor, acqgroup::kMinorityColumn);
    }

private slots:
    void initTestCase() { InitTestCase(); }
    void cleanupTestCase() { CleanupTestCase(); }
    void init() { Init(); }
    void cleanup() { Cleanup(); }

    // M's cells of its column "Minoritet og internhandel" (income cells show the form's amount
    // negated), and the group totals (kind 0 here): Uc = round(500 x 0.15) = 75, its tax
    // round(0.22 x 75) = round(16.5) = 16.
    void internalSales_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("expected");
        const struct { const char* layout; const char* caption; int kind; double expected; } rows[] = {
            {"I", "Salgsinntekt", 3, -800},
            {"I", "Varekostnad", 3, 725},
            {"I", "Skattekostnad på ordinært resultat", 3, 16},
            {"B", "Årets resultat", 3, 59},
            {"B", "Varer", 3, -75},
            {"B", "Utsatt skatt", 3, 16},
            {"B", "Annen egenkapital", 3, 0},
            {"I", "Salgsinntekt", 0, 2300},
            {"I", "Varekostnad", 0, -1575},
            {"I", "Årsresultat", 0, 741},
            {"B", "Varer", 0, 545},
            {"B", "Sum eiendeler", 0, 2825},
            {"B", "Sum egenkapital og gjeld", 0, -2825},
        };
        for (const auto& row : rows)
            QTest::addRow("%s %s kind %d", row.layout, row.caption, row.kind)
                << QString::fromLatin1(row.layout) << QString::fromUtf8(row.caption) << row.kind << row.expected;
    }
    void internalSales()
    {
        QFETCH(QString, layout);
        QFETCH(QString, caption);
        QFETCH(int, kind);
        BuildGroup(true);
        EnterSales();
        QCOMPARE(DcGetFloat(SellerField(QStringLiteral("sid2 Sales 0 F24 value"))), 75.0);
        const double value = kind == 0 ? Total(Layout(layout), caption) : SellerCell(layout, caption);
        QTEST(value, "expected");
    }

    // The summary of the internal sales: the sales, the profit unrealised at the end and at the
    // start of the year, and what eliminating it does to the group result.
    void salesSummary()
    {
        BuildGroup(true);
        EnterSales();
        const QString form = QStringLiteral("SUMMAINTERNFORSALJ");
        QCOMPARE(Value(form, 1, QStringLiteral("sid1 F10")), 800.0);
        QCOMPARE(Value(form, 1, QStringLiteral("sid1 F11")), 75.0);
        QCOMPARE(Value(form, 1, QStringLiteral("sid1 F12")), 0.0);
        QCOMPARE(Value(form, 1, QStringLiteral("sid1 F13")), -59.0);
        QCOMPARE(Value(QStringLiteral("EKKC"), 1, QStringLiteral("sid1 F13")), 741.0);
    }

    // The next year, the handler of the year conversion run at each of the form's three pages,
    // and then once more: the profit unrealised a year ago is realised, once.
    void nextYear_data()
    {
        QTest::addColumn<int>("conversions");
        QTest::newRow("converted") << 1;
        QTest::newRow("converted twice") << 2;
    }
    void nextYear()
    {
        QFETCH(int, conversions);
        BuildGroup(true);
        EnterSales();
        for (int i = 0; i < conversions; ++i)
            ConvertToNextYear();
        QCOMPARE(DcGetFloat(SellerField(QStringLiteral("sid2 F32 value"))), 75.0);
        QCOMPARE(DcGetInteger(SellerField(QStringLiteral("sid2 Sales RowCount"))), 0);
        QCOMPARE(SellerCell(QStringLiteral("I"), QStringLiteral("Salgsinntekt")), 0.0);
        QCOMPARE(SellerCell(QStringLiteral("I"), QStringLiteral("Varekostnad")), 75.0);
        QCOMPARE(SellerCell(QStringLiteral("I"), QStringLiteral("Skattekostnad på ordinært resultat")), -16.0);
        QCOMPARE(SellerCell(QStringLiteral("B"), QStringLiteral("Årets resultat")), -59.0);
        QCOMPARE(SellerCell(QStringLiteral("B"), QStringLiteral("Annen egenkapital")), 59.0);
        QCOMPARE(SellerCell(QStringLiteral("B"), QStringLiteral("Varer")), 0.0);
        QCOMPARE(SellerCell(QStringLiteral("B"), QStringLiteral("Utsatt skatt")), 0.0);
    }

    // The balances between the companies: matched, they vanish and the difference goes to
    // "Andre fordringer"; a payable on a row connected to nothing counts nowhere, so the
    // receivable lands there whole.
    void balances_data()
    {
        QTest::addColumn<bool>("payablesConnected");
        QTest::addColumn<double>("payables");
        QTest::addColumn<double>("difference");
        QTest::addColumn<double>("payablesCell");
        QTest::addColumn<double>("payablesTotal");
        QTest::newRow("matched") << true << 225.0 << 15.0 << 225.0 << 0.0;
        QTest::newRow("payable unconnected") << false << 0.0 << 240.0 << 0.0 << -225.0;
    }
    void balances()
    {
        QFETCH(bool, payablesConnected);
        BuildGroup(payablesConnected);
        const QString form = QStringLiteral("SUMMAMELLANHAV");
        QCOMPARE(Value(form, 1, QStringLiteral("sid1 F18")), -240.0);
        QTEST(Value(form, 1, QStringLiteral("sid1 F19")), "payables");
        QTEST(Value(form, 1, QStringLiteral("sid1 F53")), "difference");
        QCOMPARE(DifferenceCell(igt::kReceivables), -240.0);
        QTEST(DifferenceCell(igt::kPayables), "payablesCell");
        QTEST(DifferenceCell(QStringLiteral("Andre fordringer")), "difference");
        QCOMPARE(Total(Balance(), igt::kReceivables), 0.0);
        QTEST(Total(Balance(), igt::kPayables), "payablesTotal");
        QTEST(Total(Balance(), QStringLiteral("Andre fordringer")), "difference");
    }
};

VN_TEST_CLASS(TstIntraGroupTrade);
#include "tst_IntraGroupTrade.moc"
