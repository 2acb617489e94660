/*
 * Checks the printed list of group adjustments as plain text. The tests build an Example, choose
 * kinds, company and comments in TTablePrintOptions, and pass both to Listing, which generates the
 * page and flattens its body rows into strings. Line and the two heading constants build the
 * expected rows in the same notation of position, alignment, font and text, so one list comparison
 * covers layout, order and amounts together. The date rules are loaded once, before the first
 * test.
 */
#include "GroupPagesExample.h"
#include "common/TestSupport.h"
#include "System/Base/DateRules.h"
#include "reports/RendableReport.h"
#include "System/Data/DataProvider.h"
#include "reports/group/PrintGroupAdjustments.h"
#include "tables/TablePrintOptions.h"

#include <QTest>

using namespace grouppages;

namespace {

// The body of the adjustments list as rows of texts, empty rows left out.
QStringList Listing(TGridManager& gm, const TTablePrintOptions& options)
{
    // The page is generated anew on each call, so a test can change the options or the columns and
    // call Listing again to compare the results.
    auto page = MakeReport<TPrintGroupAdjustments>(std::make_shared<TDataProvider>(), options, gm,
                                                   QStringLiteral("m259"));
    page->Generate();
    QStringList rows;
    for (std::size_t p = 0; p < page->Pages().size(); ++p) {
        // Rows are gathered across all pages in page order, so the expected lists do not depend on
        // where a page break falls.
        for (const auto& row : page->Pages()[p]->BodyRows) {
            if (const QString texts = RowTexts(*row); !texts.isEmpty())
                rows << texts;
        }
    }
    return rows;
}

// The two heads differ only in their caption, m275 or m278, which is how an expected list tells
// the income part from the balance part.
const QString kIncomeHead = QStringLiteral("5:l:BS:m275 | 95:r:BS:m276 | 125:r:BS:m277");
const QString kBalanceHead = QStringLiteral("5:l:BS:m278 | 95:r:BS:m276 | 125:r:BS:m277");

// Builds one expected row: the caption from 5, debit ending at 95, credit ending at 125. An empty
// amount adds no cell at all, because the expected rows hold no entry for a blank side. Sum rows
// pass "BS" as the font; the default suits ordinary rows.
QString Line(const QString& caption, const QString& debit, const QString& credit, const QString& font = "NS")
{
    QString line = QStringLiteral("5:l:%1:%2").arg(font, caption);
    if (!debit.isEmpty())
        line += QStringLiteral(" | 95:r:%1:%2").arg(font, debit);
    if (!credit.isEmpty())
        line += QStringLiteral(" | 125:r:%1:%2").arg(font, credit);
    return line;
}

} // namespace

// The list of group adjustments: debit and credit per statement, the year result, the company
// filter and the comments.
class TstPrintGroupAdjustments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { GetDateRules().Load(1044, vntest::BuildProgramDir()); }

    // Traces both columns of kind 1. In Internhandel, sales of -100 are a debit, while costs of 40
    // and 25 are credits. The year result of -35 changes sign to 35 and becomes a credit, so both
    // sides reach 100. In E2 the -25 is a debit and its year result a credit of 25. E2 gets no
    // balance heading, as it has no balance rows to list.
    void debitAndCreditPerStatement()
    {
        Example example;
        TGridManager& gm = example.Income();
        TTablePrintOptions options(1, &gm);
        options.Kinds = {1};
        // Income: a positive amount is a credit, the rest debit; the year-result row comes with its
        // sign changed. Balance: 0 or more is a debit. Sum rows of the layouts are not listed.
        QCOMPARE(Listing(gm, options),
                 (QStringList{
                     QStringLiteral("0:l:BL:Elimineringer"),
                     QStringLiteral("0:l:BM:Internhandel"),
                     kIncomeHead,
                     Line("Salgsinntekt", "100,0", ""),
                     Line("Varekostnad", "", "40,0"),
                     Line("Andre kostnader", "", "25,0"),
                     Line("Årets resultat", "", "35,0"),
                     Line("m280", "100,0", "100,0", "BS"),
                     kBalanceHead,
                     Line("Bankinnskudd", "60,0", ""),
                     Line("Leverandørgjeld", "", "60,0"),
                     Line("m280", "60,0", "60,0", "BS"),
                     QStringLiteral("0:l:BM:E2"),
                     kIncomeHead,
                     Line("Andre kostnader", "25,0", ""),
                     Line("Årets resultat", "", "25,0"),
                     Line("m280", "25,0", "25,0", "BS"),
                 }));
        // The balance sheet's manager lists the same, from its income peer.
        QCOMPARE(Listing(example.Balance(), options), Listing(gm, options));
    }

    // With the second Example argument at 0, E2 has no adjustment left to list, yet its year
    // result still prints. Zero is not positive, so it lands on the debit side as "0,0", and the
    // sum row shows "0,0" on both sides.
    void yearResultAloneGoesToDebitAtZero()
    {
        Example example(-1234567.89, 0);
        TGridManager& gm = example.Income();
        TTablePrintOptions options(1, &gm);
        options.Kinds = {1};
        options.CompanyId = kElim2Id;
        QCOMPARE(Listing(gm, options), (QStringList{
                                           QStringLiteral("0:l:BL:Elimineringer"),
                                           QStringLiteral("0:l:BM:E2"),
                                           kIncomeHead,
                                           Line("Årets resultat", "0,0", ""),
                                           Line("m280", "0,0", "0,0", "BS"),
                                       }));
    }

    void companyFilter_data()
    {
        QTest::addColumn<QString>("companyId");
        QTest::addColumn<QStringList>("headings");
        QTest::newRow("all companies") << "m388" << QStringList{"0:l:BM:Internhandel", "0:l:BM:E2"};
        QTest::newRow("one company") << tabletest::kElimId << QStringList{"0:l:BM:Internhandel"};
        QTest::newRow("no such company") << "{unknown}" << QStringList{};
    }
    // Only "BM" rows at position 0 are collected, which are the company headings; the group
    // heading uses "BL" and is passed over. The id "m388" lets every company through, while an
    // unknown id yields no company heading rather than falling back to all.
    void companyFilter()
    {
        QFETCH(QString, companyId);
        Example example;
        TGridManager& gm = example.Income();
        TTablePrintOptions options(1, &gm);
        options.Kinds = {1};
        options.CompanyId = companyId;
        QStringList headings;
        for (const QString& row : Listing(gm, options)) {
            if (row.startsWith(QStringLiteral("0:l:BM:")))
                headings << row;
        }
        QTEST(headings, "headings");
    }

    void commentsOfBothGroupColumns()
    {
        Example example;
        TGridManager& gm = example.Income();
        gm.GetGroupColumn(1)->SetComments({QStringLiteral("Intern handel"), QStringLiteral("er eliminert")});
        example.Balance().GetGroupColumn(1)->SetComments({QStringLiteral("Mellomværende")});
        TTablePrintOptions options(1, &gm);
        options.Kinds = {1};
        options.Comments = true;
        // The comments come last in the listing, so the final four rows are the single heading
        // m279 and the three comment lines.
        const QStringList rows = Listing(gm, options);
        // After the group's columns: the income group column's lines, then the balance one's.
        QCOMPARE(rows.mid(rows.size() - 4),
                 (QStringList{QStringLiteral("0:l:BM:m279"), QStringLiteral("5:l:NS:Intern handel"),
                              QStringLiteral("5:l:NS:er eliminert"), QStringLiteral("5:l:NS:Mellomværende")}));
        options.Comments = false;
        // Without the option the heading disappears too, even though both columns still hold
        // comments.
        QVERIFY(!Listing(gm, options).contains(QStringLiteral("0:l:BM:m279")));
    }
};

VN_TEST_CLASS(TstPrintGroupAdjustments);
#include "tst_PrintGroupAdjustments.moc"
