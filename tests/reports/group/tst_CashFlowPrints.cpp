#include "common/TestSupport.h"
#include "System/Base/DateRules.h"
#include "System/Data/DataProvider.h"
#include "reports/group/CashFlowPrints.h"
#include "tables/CfGridManager.h"
#include "tables/VnCashFlowRowManager.h"

#include <QTest>

// The cash-flow printouts: the table cut into pages of 7 columns and 37 rows, the layout as its
// captions.
class TstCashFlowPrints : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { GetDateRules().Load(1044, vntest::BuildProgramDir()); }

    void tableOf80RowsAnd10ColumnsPrintsSixPages()
    {
        TVnCashflowRowManager layout;
        for (int i = 0; i < 80; ++i) {
            TRMRow* row = layout.Root()->AddChild(std::make_unique<TVnHeaderCfRow>(&layout));
            row->SetCaption(QStringLiteral("Rad %1").arg(i + 1));
        }
        TCfColumnDialog previous = SetCfColumnDialog([](TVnColumn&, TCfColumnDialogKind) { return true; });
        for (int i = 0; i < 7; ++i)
            QVERIFY(layout.Table()->NewAdjustmentColumn());
        SetCfColumnDialog(std::move(previous));
        QCOMPARE(layout.Table()->RowCount(), 80);
        QCOMPARE(int(layout.Table()->AllColumns().size()), 10);

        auto page = MakeReport<TPrintCfGridManager>(std::make_shared<TDataProvider>(), *layout.Table(),
                                                    QStringLiteral("Kontantstrømoppstilling"));
        page->Generate();
        // Three row pages (0-36, 37-73, 74-79) for each of two column pages (7 and 3 columns).
        QCOMPARE(page->TablePageCount(), 6);
        QCOMPARE(int(page->Pages().size()), 6);
    }

    void commentsFollowOnAPageOfTheirOwn()
    {
        TVnCashflowRowManager layout;
        layout.Root()->AddChild(std::make_unique<TVnHeaderCfRow>(&layout));
        TCfColumnDialog previous = SetCfColumnDialog([](TVnColumn& column, TCfColumnDialogKind) {
            column.SetComments({QStringLiteral("Omklassifisering av lån")});
            return true;
        });
        QVERIFY(layout.Table()->NewAdjustmentColumn());
        SetCfColumnDialog(std::move(previous));
        auto page = MakeReport<TPrintCfGridManager>(std::make_shared<TDataProvider>(), *layout.Table(),
                                                    QStringLiteral("Kontantstrømoppstilling"));
        page->Generate();
        QCOMPARE(page->TablePageCount(), 1);
        QCOMPARE(int(page->Pages().size()), 2);
    }

    void layoutPrintsOnePageForAFewRows()
    {
        TVnCashflowRowManager layout;
        TRMRow* header = layout.Root()->AddChild(std::make_unique<TVnHeaderCfRow>(&layout));
        header->AddChild(std::make_unique<TVnAmountCfRow>(&layout));
        layout.Root()->AddChild(std::make_unique<TVnTotalsumCfRow>(&layout));
        auto page = MakeReport<TPrintCfRowManager>(std::make_shared<TDataProvider>(), layout,
                                                   QStringLiteral("Avsnittsindelning kassaflöde"));
        page->Generate();
        QCOMPARE(int(page->Pages().size()), 1);
    }
};

VN_TEST_CLASS(TstCashFlowPrints);
#include "tst_CashFlowPrints.moc"
