#include "common/TestSupport.h"
#include "System/Base/DateRules.h"
#include "System/Data/DataProvider.h"
#include "reports/PrnObj.h"
#include "reports/group/CashFlowPrints.h"
#include "tables/CfGridManager.h"
#include "tables/VnCashFlowRowManager.h"

#include <QTest>

namespace {

// The table under lines of words that take room above it, as the words on what the statement lacks do.
class TableUnderWords : public TPrintCfGridManager
{
public:
    using TPrintCfGridManager::TPrintCfGridManager;

    void PrintBody() override
    {
        for (int i = 0; i < Lines; ++i) {
            PrintText(QStringLiteral("Ord %1").arg(i + 1), QStringLiteral("BS"), false, nullptr, TPrnTextObj::kTextWidth,
                      tabLeft, 1);
            NewRow(rs1, 0);
        }
        TPrintCfGridManager::PrintBody();
    }

    int Lines = 0;
};

// A row of the printed table: "H" for the heading row (it holds the first column's caption), a
// table row's caption; empty for any other row.
QString TableRowText(const TRowObj& row, const QString& firstCaption)
{
    QString caption;
    for (int i = 0; i < row.Items().Count(); ++i) {
        const auto* text = dynamic_cast<const TPrnTextObj*>(row.Items().Item(i));
        if (text && text->DisplayText == firstCaption)
            return QStringLiteral("H");
        if (text && text->DisplayText.startsWith(u"Rad "_qs))
            caption = text->DisplayText;
    }
    return caption;
}

} // namespace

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

    // Under 0 to 80 lines of words, wherever the page breaks in the table of 20 rows: every page
    // with table rows starts them with the heading row, once, and the heading row never ends a
    // page (it goes over with the first row); each row prints once, the last row never alone
    // under the heading. Before, a page the rows ran onto had no heading row.
    void tableUnderWordsHeadsEveryPageItRunsOnto()
    {
        TVnCashflowRowManager layout;
        for (int i = 0; i < 20; ++i) {
            TRMRow* row = layout.Root()->AddChild(std::make_unique<TVnHeaderCfRow>(&layout));
            row->SetCaption(QStringLiteral("Rad %1").arg(i + 1));
        }
        const QString heading = QStringLiteral("H");
        const QString firstCaption = layout.Table()->ColumnCaption(*layout.Table()->AllColumns().front());
        QVERIFY(!firstCaption.isEmpty());
        int runOnPages = 0;
        for (int lines = 0; lines <= 80; ++lines) {
            auto page = MakeReport<TableUnderWords>(std::make_shared<TDataProvider>(), *layout.Table(),
                                                    QStringLiteral("Kontantstrømoppstilling"));
            page->Lines = lines;
            page->Generate();
            QStringList printedRows;
            int tablePages = 0;
            int repeated = 0;
            for (int p = 1; p <= int(page->Pages().size()); ++p) {
                for (const auto& row : page->Page(p).BodyRows)
                    repeated += row->Repeated ? 1 : 0;
                QStringList texts;
                for (const auto& row : page->Page(p).BodyRows)
                    if (const QString text = TableRowText(*row, firstCaption); !text.isEmpty())
                        texts << text;
                const QString where = QStringLiteral("%1 lines, page %2: %3").arg(lines).arg(p).arg(texts.join(u'|'));
                if (texts.isEmpty())
                    continue;
                QVERIFY2(texts.first() == heading && texts.count(heading) == 1 && texts.size() >= 2, qPrintable(where));
                QVERIFY2(texts.last() != u"Rad 20"_qs || texts.size() >= 3, qPrintable(where));
                runOnPages += tablePages > 0 ? 1 : 0;
                ++tablePages;
                printedRows << texts.mid(1);
            }
            // The heading row repeated on each page the rows ran onto, and on no other.
            QCOMPARE(repeated, tablePages - 1);
            QCOMPARE(printedRows.size(), 20);
            QCOMPARE(printedRows.first(), u"Rad 1"_qs);
            QCOMPARE(printedRows.last(), u"Rad 20"_qs);
        }
        // Some of the runs broke the table across pages.
        QVERIFY(runOnPages > 10);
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

    // A caption longer than the captions' 60 mm prints whole: the column widens to it, and a page
    // takes the columns that still fit beside it; a caption as long as the statement's own keeps
    // 60 mm and 7 columns; one wider than the page less a column is cut there, and each page still
    // holds a column. Before, every caption was cut at 60 mm ("... på kontanter og ko").
    void captionsColumnFitsItsWidestCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("wider");
        QTest::addColumn<bool>("whole");
        QTest::newRow("the statement's longest") << u"Endring i kortsiktig gjeld til kredittinstitusjoner"_qs << false << true;
        QTest::newRow("longer") << u"Effekt av valutakursendringer på kontanter og kontantekvivalenter i utlandet"_qs << true
                                << true;
        QTest::newRow("wider than the page") << QStringLiteral("Effekt av valutakursendringer ").repeated(8) << true << false;
    }
    void captionsColumnFitsItsWidestCaption()
    {
        QFETCH(QString, caption);
        QFETCH(bool, wider);
        QFETCH(bool, whole);
        TVnCashflowRowManager layout;
        for (const QString& text : {u"Kontanter og kontantekvivalenter"_qs, caption}) {
            TRMRow* row = layout.Root()->AddChild(std::make_unique<TVnHeaderCfRow>(&layout));
            row->SetCaption(text);
        }
        TCfColumnDialog previous = SetCfColumnDialog([](TVnColumn&, TCfColumnDialogKind) { return true; });
        for (int i = 0; i < 7; ++i)
            QVERIFY(layout.Table()->NewAdjustmentColumn());
        SetCfColumnDialog(std::move(previous));
        QCOMPARE(int(layout.Table()->AllColumns().size()), 10);

        auto page = MakeReport<TPrintCfGridManager>(std::make_shared<TDataProvider>(), *layout.Table(),
                                                    QStringLiteral("Kontantstrømoppstilling"));
        page->Generate();
        QString printed;
        for (const auto& row : page->Page(1).BodyRows) {
            for (int i = 0; i < row->Items().Count(); ++i) {
                const auto* text = dynamic_cast<const TPrnTextObj*>(row->Items().Item(i));
                if (text && !text->DisplayText.isEmpty() && caption.startsWith(text->DisplayText)
                    && text->DisplayText.size() > printed.size())
                    printed = text->DisplayText;
            }
        }
        QCOMPARE(printed == caption, whole);
        QVERIFY2(printed.size() > 30, qPrintable(printed));
        QCOMPARE(page->CaptionWidth() > TPrintCfGridManager::kCaptionWidth, wider);
        // The columns beside the captions fit the landscape page, at least one of them.
        const int columns = page->ColumnsPerPage();
        QVERIFY(columns >= 1 && columns <= TPrintCfGridManager::kColumnsPerPage);
        QVERIFY(page->CaptionWidth() + 5 + columns * TPrintCfGridManager::kColumnWidth <= page->GetPrintableWidth());
        if (!wider)
            QCOMPARE(columns, TPrintCfGridManager::kColumnsPerPage);
        // Each column page prints: 10 columns in pages of Columns.
        QCOMPARE(page->TablePageCount(), (10 + columns - 1) / columns);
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
