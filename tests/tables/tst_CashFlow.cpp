/*
 * Tests the cash flow statement from its row calculation to its table, storage, forms-engine
 * fields, year-end export, editing and documents. A test builds a tree of rows in a layout, sets
 * fixed figures in the income and balance grids, links import and difference rows to worksheet
 * rows and then runs Calculate, after which the rows and the table can be read. Amounts are stored
 * unrounded and scaled, rounded and signed when shown, and sums add the shown amounts, so expected
 * values follow the rounding. Dialogs, message handlers and the field source are global hooks; a
 * test that replaces one puts the previous one back before it ends.
 */
#include "common/TestSupport.h"
#include "CashFlowTestSupport.h"

#include "System/Base/DateRules.h"
#include "System/Base/ZolGlobal.h"
#include "group/GroupMessages.h"
#include "group/GroupStream.h"
#include "platform/FormatSettings.h"
#include "tables/TablesLibrary.h"
#include "tables/VnCashFlowDocs.h"

#include <QBuffer>
#include <QTest>

using namespace cftest;

namespace {

// Fixed GUIDs let the export test spell out its expected lines; rows without one set here could
// not be compared literally.
const QString kHeaderGuid = QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000001}");
const QString kCollection1Guid = QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000002}");
const QString kCollection2Guid = QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000003}");
const QString kTotalGuid = QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000004}");

// Returns the stored layout followed by its table, the form in which CfLoad reads it back.
// payloadReadsAndWritesByteIdentical checks where the two blocks meet.
QByteArray CfSaved(TVnCashflowRowManager& layout)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    layout.SaveToStream(buffer);
    return buffer.data();
}

// The bytes are taken by value because QBuffer works on a modifiable array that must live until
// the read is done. The version decides which upgrades are made on loading, so tests of older
// files pass their own.
void CfLoad(TVnCashflowRowManager& layout, QByteArray bytes, const QString& version = QStringLiteral("2021.1"))
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    layout.LoadFromStream(buffer, version);
}

// Reads four bytes with the least significant first, starting from the last one: 2C 01 00 00
// becomes 300. The cast to quint8 keeps a byte of 0x80 or more from being sign-extended into the
// higher bits. The offset must leave four bytes to read.
qint32 Int32At(const QByteArray& bytes, int offset)
{
    qint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[offset + i]);
    return value;
}

// Confirms the adjustment-column dialog with a caption.
struct CfConfirmColumns
{
    // Returning true stands for the user pressing OK, so NewAdjustmentColumn can run unattended.
    // The replacement stays in force for the life of this object, which therefore has to be
    // declared before the column is added.
    CfConfirmColumns()
    {
        m_previous = SetCfColumnDialog([](TVnColumn& column, TCfColumnDialogKind) {
            column.SetCaption(QStringLiteral("Justering"));
            return true;
        });
    }
    ~CfConfirmColumns() { SetCfColumnDialog(std::move(m_previous)); }
    TCfColumnDialog m_previous;
};

// Records the notifications a document sends its views.
class CfViewRecorder : public IGroupNotification
{
public:
    // Just the event number is kept; the group and the argument are dropped, so tests can compare
    // the list with plain integers.
    void Notify(TProtoGroup*, int event, std::intptr_t) override { Events.push_back(event); }
    std::vector<int> Events;
};

// A section: a header whose children are an amount row of 100, an import row linked to the income
// row and a difference row linked to the balance row, closed by a sum at level 1; then a sum at
// level 0 and a total sum.
struct CfSection
{
    // The figures are set before the final Calculate. They give 100 from the amount row, 480 from
    // the import and 1000 - 1200 = -200 from the difference, 380 in all. The children stand in the
    // order amount, import, difference, sum; tests that reload a saved section fetch the import
    // and the difference by the indexes 1 and 2.
    explicit CfSection(CfRoot& root)
    {
        TVnCashflowRowManager& layout = *root.Layout;
        root.IncomeGrid->Totals[0] = 480;
        root.BalanceGrid->Totals[0] = 1200;
        root.BalanceGrid->References[0] = 1000;
        Header = AddCf<TVnHeaderCfRow>(layout, nullptr, QStringLiteral("Den operative virksomheten"));
        AddCf<TVnAmountCfRow>(layout, Header, QStringLiteral("Beløp"), 100);
        Import = AddCf<TVnImportCfRow>(layout, Header, QStringLiteral("Driftsresultat"));
        Import->LinkRow(root.IncomeRow);
        Difference = AddCf<TVnDifferenceCFRow>(layout, Header, QStringLiteral("Endring kundefordringer"));
        Difference->LinkRow(root.BalanceRow);
        InnerSum = AddCf<TVnSumCfRow>(layout, Header, QStringLiteral("Sum operativ"));
        OuterSum = AddCf<TVnSumCfRow>(layout, nullptr, QStringLiteral("Sum seksjon"));
        Total = AddCf<TVnTotalsumCfRow>(layout, nullptr, QStringLiteral("Netto kontantstrøm"));
        Calculate(layout);
    }
    // These pointers lead into the layout of the root passed in, so that root must outlive the
    // section, and a pointer is of no use once its row is deleted.
    TVnHeaderCfRow* Header = nullptr;
    TVnImportCfRow* Import = nullptr;
    TVnDifferenceCFRow* Difference = nullptr;
    TVnSumCfRow* InnerSum = nullptr;
    TVnSumCfRow* OuterSum = nullptr;
    TVnTotalsumCfRow* Total = nullptr;
};


// A statement of one change line and the cash at the start (last year's bank and a correction) and
// at the end, under the rows whose GUIDs name them to the program.
struct CashRows
{
    // The net change, start and end rows get their meaning from their GUIDs, not from captions or
    // position. No check row is added, so a test that needs one adds it under Cash. The correction
    // and the closing cash are typed amounts, which lets a test choose the difference: start + net
    // change - end.
    CashRows(CfRoot& root, TVnCashflowRowManager& layout, double correction, double endCash)
    {
        auto* header = AddCf<TVnHeaderCfRow>(layout, nullptr, QStringLiteral("Drift"));
        Change = AddCf<TVnCollectionCfRow>(layout, header, QStringLiteral("Endring"));
        AddCf<TVnDifferenceCFRow>(layout, Change, QStringLiteral("Fordringer"))->LinkRow(root.BalanceRow);
        AddCf<TVnTotalsumCfRow>(layout, nullptr, QStringLiteral("Netto endring"))->SetGUID(kCfNetChangeRowGuid);
        Cash = AddCf<TVnHeaderCfRow>(layout, nullptr, QStringLiteral("Kontanter"));
        Start = AddCf<TVnCollectionCfRow>(layout, Cash, QStringLiteral("Begynnelse"));
        Start->SetGUID(kCfStartCashRowGuid);
        auto* startImport = AddCf<TVnImportCfRow>(layout, Start, QStringLiteral("I fjor"));
        startImport->LinkRow(root.BalanceRow);
        // The switch makes the import read last year's figure of the balance row instead of this
        // year's. With 400 last year and a correction of 100 the start is 500.
        startImport->SetSwitchUbAndIb(true);
        AddCf<TVnAmountCfRow>(layout, Start, QStringLiteral("Korreksjon"), correction);
        auto* end = AddCf<TVnCollectionCfRow>(layout, Cash, QStringLiteral("Slutt"));
        end->SetGUID(kCfEndCashRowGuid);
        AddCf<TVnAmountCfRow>(layout, end, QStringLiteral("Bank"), endCash);
    }
    // Just the rows the tests read or extend are kept; the others are found again by GUID.
    TVnCollectionCfRow* Change = nullptr;
    TVnHeaderCfRow* Cash = nullptr;
    TVnCollectionCfRow* Start = nullptr;
};

} // namespace

// Tests build their own roots and layouts and share no rows. What they do share is the locale and
// date rules from initTestCase and the global hooks, so a hook left in place would change the
// tests that follow.
class TstCashFlow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Done once, before any layout exists. The tests compare formatted amounts such as 1,2 and
        // captions made from periods, such as 0120-1220, so they depend on the locale and date
        // rules chosen here.
        RegisterTables();
        vn::FormatSettings::SetCurrentLcid(1044);
        GetDateRules().Load(1044, vntest::BuildProgramDir());
    }

    // ---- calculation ----

    void sectionSumsAddUpAsShown()
    {
        CfRoot root;
        CfSection s(root);
        QCOMPARE(s.Import->GetUB(), 480.0);
        QCOMPARE(s.Difference->GetUB(), -200.0); // previous year minus this year
        // 100 + 480 - 200 = 380. The outer sum and the total below show the same 380, so a sum row
        // is not itself added again by the sums after it.
        QCOMPARE(s.InnerSum->GetUB(), 380.0);
        QCOMPARE(s.OuterSum->GetUB(), 380.0);
        QCOMPARE(s.Total->GetUB(), 380.0);
        // The table takes the layout's figures of its table rows: header, the two sums, the total.
        TCfGridManager& table = *root.Layout->Table();
        QCOMPARE(table.RowCount(), 4);
        // Table rows are numbered apart from layout rows: 0 is the header, 1 the inner sum, 2 the
        // outer sum and 3 the total. The amount, import and difference rows have no row there.
        QCOMPARE(table.TotalAt(1), 380.0);
        QCOMPARE(table.TotalAt(3), 380.0);
    }

    void collectionAddsItsChildrenWithTheirSign()
    {
        CfRoot root;
        // The import reads -40 and its own change of sign makes it 40, so the collection gives 100
        // + 40 = 140. The sign belongs to the child and is applied before the adding.
        root.IncomeGrid->Totals[0] = -40;
        TVnCashflowRowManager& layout = *root.Layout;
        auto* header = AddCf<TVnHeaderCfRow>(layout, nullptr, QStringLiteral("H"));
        auto* collection = AddCf<TVnCollectionCfRow>(layout, header, QStringLiteral("Samling"));
        AddCf<TVnAmountCfRow>(layout, collection, QStringLiteral("Beløp"), 100);
        auto* import = AddCf<TVnImportCfRow>(layout, collection, QStringLiteral("Import"));
        import->LinkRow(root.IncomeRow);
        import->SetChangeSign(true);
        auto* total = AddCf<TVnTotalsumCfRow>(layout, nullptr, QStringLiteral("Total"));
        Calculate(layout);
        QCOMPARE(collection->GetUB(), 140.0);
        QCOMPARE(total->GetUB(), 140.0);
    }

    // The worksheets show incomes, equity and debts positive when their statement's change of
    // sign is on; the statement reads every amount in the accounts' signs all the same.
    void worksheetSignsAreTurnedBack_data()
    {
        QTest::addColumn<bool>("income");
        QTest::addColumn<int>("rowType");
        QTest::addColumn<bool>("changeSign");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("reference");
        QTest::addColumn<double>("expected");
        // A result of -250 in the accounts' signs stands unchanged while the worksheet's change of
        // sign is off. The next row gives the grid 250 with the setting on, and it is turned back
        // to the same -250.
        QTest::newRow("result, accounts' signs") << true << 0 << false << -250.0 << 0.0 << -250.0;
        QTest::newRow("result shown positive") << true << 0 << true << 250.0 << 0.0 << -250.0;
        // A change is last year minus this year: -300 - (-400) = 100, so a growing debt counts as
        // cash coming in. Shown positive, 400 and 300 are first turned back and give the same 100.
        QTest::newRow("debt change, accounts' signs") << false << int(brtKS) << false << -400.0 << -300.0 << 100.0;
        QTest::newRow("debt change shown positive") << false << int(brtKS) << true << 400.0 << 300.0 << 100.0;
        // The setting does not turn an asset row, so its figures are used as they stand: 300 - 400
        // = -100.
        QTest::newRow("asset change, sign changed") << false << int(brtOT) << true << 400.0 << 300.0 << -100.0;
    }
    void worksheetSignsAreTurnedBack()
    {
        QFETCH(bool, income);
        QFETCH(int, rowType);
        QFETCH(bool, changeSign);
        QFETCH(double, total);
        QFETCH(double, reference);
        CfRoot root;
        // The fixed grid does not react to the change-of-sign setting. The test has to give it the
        // figure the worksheet would show, which is why the data rows pair the setting with a
        // turned total.
        FixedGrid* grid = income ? root.IncomeGrid : root.BalanceGrid;
        grid->Totals[0] = total;
        grid->References[0] = reference;
        root.BalanceRow->SetRowTypeIndex(rowType);
        (income ? static_cast<TVnRowManager&>(root.Income) : root.Balance).SetChangeSign(changeSign);
        // The conditional gives both branches one pointer type, which works because the difference
        // row derives from the import row.
        TVnImportCfRow* row = income ? AddCf<TVnImportCfRow>(*root.Layout, nullptr, QStringLiteral("Resultat"))
                                     : AddCf<TVnDifferenceCFRow>(*root.Layout, nullptr, QStringLiteral("Endring"));
        row->LinkRow(income ? root.IncomeRow : root.BalanceRow);
        Calculate(*root.Layout);
        QTEST(row->GetUB(), "expected");
    }

    // The check row shows start + net change - end of the template's rows and is marked while
    // that is not 0; without last year's figures the changes and the start are left out, and the
    // statement says so instead.
    void checkRowAndMissingLastYear_data()
    {
        QTest::addColumn<bool>("lastYear");
        QTest::addColumn<double>("endCash");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("change");
        QTest::addColumn<double>("check");
        QTest::addColumn<int>("notices");
        QTest::addColumn<bool>("checkRow");
        // Start 400 + 100 = 500, change 400 - 650 = -250, end 250: 500 - 250 - 250 = 0, so there
        // is no notice.
        QTest::newRow("ties out") << true << 250.0 << 500.0 << -250.0 << 0.0 << 0 << true;
        // With 240 at the end, 10 is left over; the check row shows it and one notice is given.
        QTest::newRow("difference") << true << 240.0 << 500.0 << -250.0 << 10.0 << 1 << true;
        // Start and change show 0 without last year's figures, and the check stays at 0 instead of
        // reporting the 250 at the end as a difference. The one notice is about the missing year.
        QTest::newRow("no last year") << false << 250.0 << 0.0 << 0.0 << 0.0 << 1 << true;
        // A layout of an earlier version, without a check row: the words name the difference.
        QTest::newRow("earlier layout, difference") << true << 240.0 << 500.0 << -250.0 << 0.0 << 1 << false;
        QTest::newRow("earlier layout, ties out") << true << 250.0 << 500.0 << -250.0 << 0.0 << 0 << false;
    }
    void checkRowAndMissingLastYear()
    {
        QFETCH(bool, lastYear);
        QFETCH(double, endCash);
        QFETCH(bool, checkRow);
        CfRoot root;
        // One balance row serves as the receivables (650, last year 400) and, with 100 more, as
        // last year's cash.
        root.BalanceGrid->Totals[0] = 650;
        // Leaving the reference unset is what makes the layout report a missing last year.
        if (lastYear)
            root.BalanceGrid->References[0] = 400;
        TVnCashflowRowManager& layout = *root.Layout;
        // The correction is 0 without last year, so the start has nothing in it that could hide a
        // figure left in by mistake.
        const CashRows rows(root, layout, lastYear ? 100 : 0, endCash);
        auto* change = rows.Change;
        auto* start = rows.Start;
        auto* cash = rows.Cash;
        auto* check = AddCf<TVnCustomCfRow>(layout, cash, QStringLiteral("Avvik"));
        // Without this GUID the row is an ordinary custom row whose figure stays 0, and the
        // difference is told in the notice instead.
        if (checkRow)
            check->SetGUID(kCfCheckRowGuid);
        Calculate(layout);
        QTEST(start->GetUB(), "start");
        QTEST(change->GetUB(), "change");
        QTEST(check->GetUB(), "check");
        QCOMPARE(check->IsCheckDifference(), check->GetUB() != 0);
        QCOMPARE(layout.MissingReference(), !lastYear);
        QTEST(int(layout.Notices().size()), "notices");
        // Of the data rows this picks just the earlier layout with a difference: 500 - 250 - 240 =
        // 10, the amount the sentence must end with.
        if (!checkRow && endCash == 240)
            QVERIFY2(layout.Notices().front().endsWith(QStringLiteral("avviket er 10.")), qPrintable(layout.Notices().front()));
        // The check row is a row of the table, and its figure is the table's too.
        QCOMPARE(layout.TableAmountAt(layout.TableRowOf(check)), check->GetUB());
    }

    // Without last year's figures a change line shows nothing, not even what corrects it (the
    // goodwill bought, typed here as an amount row), and neither do the sum of its section and
    // the net change: the lines that need no last year are no change of cash. A section without
    // change lines keeps its sum. With last year's figures all of them count.
    void firstYearShowsNoChangeNorNetChange_data()
    {
        QTest::addColumn<bool>("lastYear");
        QTest::addColumn<double>("change");
        QTest::addColumn<double>("sum");
        QTest::addColumn<double>("otherSum");
        QTest::addColumn<double>("net");
        // The change is 250 - 36600 = -36350, and with the 36136 bought -214. The section gives
        // 250 - 214 = 36, and with the 70 of the other section the net change is 106.
        QTest::newRow("last year known") << true << -214.0 << 36.0 << 70.0 << 106.0;
        // The typed 250 and 36136 are still in the layout, yet the change line, its section's sum
        // and the net change show 0. The financing section has no change line and keeps its 70.
        QTest::newRow("first year") << false << 0.0 << 0.0 << 70.0 << 0.0;
    }
    void firstYearShowsNoChangeNorNetChange()
    {
        QFETCH(bool, lastYear);
        CfRoot root;
        // Intangibles 36 600, last year 250: -36 350 as a change, 36 136 of it bought.
        root.BalanceGrid->Totals[0] = 36600;
        if (lastYear)
            root.BalanceGrid->References[0] = 250;
        TVnCashflowRowManager& layout = *root.Layout;
        auto* header = AddCf<TVnHeaderCfRow>(layout, nullptr, QStringLiteral("Drift"));
        AddCf<TVnAmountCfRow>(layout, AddCf<TVnCollectionCfRow>(layout, header, QStringLiteral("Resultat")),
                              QStringLiteral("Resultat"), 250);
        // Because a difference row stands in this collection, the whole line counts as a change
        // line, the typed amount beside it included.
        auto* change = AddCf<TVnCollectionCfRow>(layout, header, QStringLiteral("Endring i immaterielle eiendeler"));
        AddCf<TVnDifferenceCFRow>(layout, change, QStringLiteral("Immaterielle eiendeler"))->LinkRow(root.BalanceRow);
        AddCf<TVnAmountCfRow>(layout, change, QStringLiteral("Ved oppkjøp"), 36136);
        auto* sum = AddCf<TVnSumCfRow>(layout, header, QStringLiteral("Netto drift"));
        auto* other = AddCf<TVnHeaderCfRow>(layout, nullptr, QStringLiteral("Finansiering"));
        AddCf<TVnAmountCfRow>(layout, AddCf<TVnCollectionCfRow>(layout, other, QStringLiteral("Lån")),
                              QStringLiteral("Lån"), 70);
        auto* otherSum = AddCf<TVnSumCfRow>(layout, other, QStringLiteral("Netto finansiering"));
        auto* net = AddCf<TVnTotalsumCfRow>(layout, nullptr, QStringLiteral("Netto endring"));
        net->SetGUID(kCfNetChangeRowGuid);
        Calculate(layout);
        QTEST(change->GetUB(), "change");
        QTEST(sum->GetUB(), "sum");
        QTEST(otherSum->GetUB(), "otherSum");
        QTEST(net->GetUB(), "net");
        QCOMPARE(layout.MissingReference(), !lastYear);
        // The table leaves out what the year cannot make, and the words name the sums.
        const TCfGridManager& table = *layout.Table();
        double value = 0;
        // ShownValue answers whether there is a figure to show at all, which a 0 from GetUB can't
        // tell. These three rows have one just when last year is known.
        for (const TRMRow* row : std::initializer_list<const TRMRow*>{change, sum, net})
            QCOMPARE(table.ShownValue(*table.BaseGrid().GetColumn(0), layout.TableRowOf(row), value), lastYear);
        QVERIFY(table.ShownValue(*table.BaseGrid().GetColumn(0), layout.TableRowOf(otherSum), value));
        QCOMPARE(value, 70.0);
        // The notice lists the two sums that build on change lines, and Netto finansiering is not
        // among them.
        QCOMPARE(layout.Notices().join(u'|').contains(QStringLiteral("summene som bygger på dem (Netto drift, Netto endring)")),
                 !lastYear);
    }

    // A statement in millions shows one decimal; a layout of an earlier version (no check row)
    // compares start + net change - end as shown, not the binary rest of the sums: 0.1 + 0.2 -
    // 0.2 - 0.1 million ties out.
    void earlierLayoutInMillionsComparesTheShownDifference_data()
    {
        QTest::addColumn<double>("endCash");
        QTest::addColumn<int>("notices");
        QTest::addColumn<QString>("words");
        // Start 100000 + 200000 = 300000, change 100000 - 300000 = -200000 and end 100000 show as
        // 0.3, -0.2 and 0.1 million. Added as binary fractions these need not give exactly 0, so
        // the comparison has to be made on the rounded result.
        QTest::newRow("ties out") << 100000.0 << 0 << QString();
        // 110000 shows as 0.1 million like 100000, so the ten thousand kroner are not visible and
        // no notice is given.
        QTest::newRow("ten thousand off is none shown") << 110000.0 << 0 << QString();
        // 0.3 - 0.2 - 0.3 = -0.2 million, which the notice writes with two decimals and a space
        // after the minus sign.
        QTest::newRow("two hundred thousand off") << 300000.0 << 1 << QStringLiteral("avviket er - 0,20.");
    }
    void earlierLayoutInMillionsComparesTheShownDifference()
    {
        QFETCH(double, endCash);
        QFETCH(int, notices);
        QFETCH(QString, words);
        CfRoot root;
        // Receivables 300 000, last year 100 000: a change of -200 000.
        root.BalanceGrid->Totals[0] = 300000;
        root.BalanceGrid->References[0] = 100000;
        TVnCashflowRowManager& layout = *root.Layout;
        // The scale is set before rows are added and calculated, since sums are built from amounts
        // as shown in that scale.
        layout.SetValueScale(vsMillion);
        // The rows stay in the layout after this temporary object is gone. None of them carries
        // the check row's GUID, which is what makes this an earlier layout.
        CashRows(root, layout, 200000, endCash);
        Calculate(layout);
        const QStringList shown = layout.Notices();
        QVERIFY2(shown.size() == notices, qPrintable(shown.join(u'\n')));
        if (!words.isEmpty())
            QVERIFY2(shown.front().endsWith(words), qPrintable(shown.front()));
    }

    // A layout saved before the statement read its figures in the accounts' signs: a row whose
    // sign its user turned to make up for a figure the worksheet showed turned now shows the
    // opposite of before, and opening it says so once, naming the row.
    void earlierTurnedRowsAreNamedOnceWhenOpened_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("rowTurned");
        QTest::addColumn<bool>("worksheetTurned");
        QTest::addColumn<int>("messages");
        // The message needs three things together: a version before 2021.5, a row whose own sign
        // is turned, and a worksheet with its change of sign on. The rows after this one take away
        // one condition each.
        QTest::newRow("2021.4, turned row, worksheet turned") << "2021.4" << true << true << 1;
        QTest::newRow("2021.4, row not turned") << "2021.4" << false << true << 0;
        QTest::newRow("2021.4, worksheet in the accounts' signs") << "2021.4" << true << false << 0;
        QTest::newRow("2021.5 reads as it saved") << "2021.5" << true << true << 0;
    }
    void earlierTurnedRowsAreNamedOnceWhenOpened()
    {
        QFETCH(QString, version);
        QFETCH(bool, rowTurned);
        QFETCH(bool, worksheetTurned);
        CfRoot root;
        auto* result = AddCf<TVnImportCfRow>(*root.Layout, nullptr, QStringLiteral("Resultat"));
        result->LinkRow(root.IncomeRow);
        result->SetChangeSign(rowTurned);
        // This row's sign is not turned, so it must not be named in the message; the expected
        // parameter holds Resultat alone.
        AddCf<TVnDifferenceCFRow>(*root.Layout, nullptr, QStringLiteral("Fordringer"))->LinkRow(root.BalanceRow);
        const QByteArray saved = CfSaved(*root.Layout);
        QList<TGroupMessage> shown;
        const TGroupMessageHandler previous = SetGroupMessageHandler([&shown](const TGroupMessage& m) { shown << m; });
        {
            // The layout is opened under a second root, whose worksheet setting is chosen before
            // loading. The inner scope ends the opened root while messages are still being
            // recorded.
            CfRoot opened;
            opened.Income.SetChangeSign(worksheetTurned);
            CfLoad(*opened.Layout, saved, version);
            // Two passes are run because the message may come just once, however often the
            // statement is calculated afterwards.
            Calculate(*opened.Layout);
            Calculate(*opened.Layout);
        }
        // The handler writes to a local list through a reference, so it has to be replaced before
        // the comparisons, any of which can leave the function early.
        SetGroupMessageHandler(previous);
        QFETCH(int, messages);
        QCOMPARE(int(shown.size()), messages);
        if (messages > 0) {
            QCOMPARE(shown.front().Number, 6140);
            QCOMPARE(shown.front().Parameter, QString::fromUtf8("«Resultat»"));
        }
    }

    void importOfADeletedRowGivesNothingAndLosesItsGuid()
    {
        CfRoot root;
        CfSection s(root);
        // The balance row is deleted while the difference row is still linked to it.
        QVERIFY(root.Balance.DeleteRow(root.Balance.IndexOfRow(root.BalanceRow)));
        Calculate(*root.Layout);
        QCOMPARE(s.Difference->GetUB(), 0.0);
        // The lost row counts as 0, leaving 100 + 480 = 580 in the total.
        QCOMPARE(s.Total->GetUB(), 580.0);
        CfRoot other;
        CfLoad(*other.Layout, CfSaved(*root.Layout));
        // Index 2 is the difference row's place under the header in CfSection. The row itself is
        // stored and read again; just its link is gone.
        auto* difference = dynamic_cast<TVnDifferenceCFRow*>(other.Layout->Root()->GetChild(0)->GetChild(2));
        QVERIFY(difference);
        QVERIFY(difference->ImportRowGuid().isEmpty());
        // Looks for the start of the deleted row's GUID in the raw bytes, so a trace of it
        // anywhere in the stored layout or table would be found.
        QVERIFY(!CfSaved(*root.Layout).contains("22222222-0000"));
    }

    void aGuidFoundNowhereIsDroppedAtTheNextPass()
    {
        // Unlike a link to a row deleted in the session, this GUID matches no row from the start,
        // as in a file whose worksheet row has disappeared. One calculation clears it, and the
        // import then gives 0.
        CfRoot root;
        auto* import = AddCf<TVnImportCfRow>(*root.Layout, nullptr, QStringLiteral("Import"));
        import->SetImportRowGuid(QStringLiteral("{99999999-0000-0000-0000-000000000009}"));
        Calculate(*root.Layout);
        QVERIFY(import->ImportRowGuid().isEmpty());
        QCOMPARE(import->GetUB(), 0.0);
    }

    void shownAmounts_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("decimals");
        QTest::addColumn<bool>("changeSign");
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("shown");
        // Halves are rounded to the even neighbour: 1.5 goes up to 2, and 2.5 in the next row goes
        // down to 2. Rounding halves upwards would give 3 there.
        QTest::newRow("thousands: 1 500 to the even 2") << int(vsThousend) << false << false << 1500.0 << 2.0;
        QTest::newRow("thousands: 2 500 to the even 2") << int(vsThousend) << false << false << 2500.0 << 2.0;
        // Millions with decimals show one of them, and 1.25 goes to the even 1.2.
        QTest::newRow("millions with decimals: 1 250 000") << int(vsMillion) << true << false << 1250000.0 << 1.2;
        // Kroner with decimals show two, and 10.125 goes to the even 10.12. The value is exact in
        // binary, so this is a true half.
        QTest::newRow("kroner with decimals: 10.125") << int(vsNothing) << true << false << 10.125 << 10.12;
        QTest::newRow("sign changed") << int(vsNothing) << false << true << 100.0 << -100.0;
    }
    void shownAmounts()
    {
        QFETCH(int, scale);
        QFETCH(bool, decimals);
        QFETCH(bool, changeSign);
        QFETCH(double, stored);
        QFETCH(double, shown);
        // No root and no calculation are needed: GetUB works out the shown amount from the stored
        // one when it is read.
        TVnCashflowRowManager layout;
        layout.SetValueScale(scale);
        layout.SetWithDecimals(decimals);
        auto* row = AddCf<TVnAmountCfRow>(layout, nullptr, QStringLiteral("Beløp"), stored);
        row->SetChangeSign(changeSign);
        QCOMPARE(row->GetUB(), shown);
        // Scale, rounding and sign affect what is shown and leave the stored amount as typed, so
        // changing the scale loses nothing.
        QCOMPARE(row->StoredUB(), stored);
    }

    void aPassNeverRunsInsideItself()
    {
        TVnCashflowRowManager layout;
        int notified = 0;
        layout.OnLayoutChanged = [&](int) { ++notified; };
        auto* total = AddCf<TVnTotalsumCfRow>(layout, nullptr, QStringLiteral("Total"), 50);
        // Adding the row has already notified, so the count starts again here to measure the pass
        // alone.
        notified = 0;
        Calculate(layout);
        // The only row is a total sum: the pass sets it to 0, and its own change starts no pass.
        QCOMPARE(total->StoredUB(), 0.0);
        // The pass changes the total from 50 to 0. Were that change to start another pass, the
        // count would be higher than 1.
        QCOMPARE(notified, 1);
    }

    // ---- the table ----

    void adjustmentColumnsSumTheirSectionOnly()
    {
        CfRoot root;
        // Needed before NewAdjustmentColumn, which asks for a caption through the dialog; the
        // object puts the old dialog back at the end of the test.
        CfConfirmColumns confirm;
        TVnCashflowRowManager& layout = *root.Layout;
        auto* header = AddCf<TVnHeaderCfRow>(layout, nullptr, QStringLiteral("H"));
        auto* first = AddCf<TVnCollectionCfRow>(layout, header, QStringLiteral("Første"));
        AddCf<TVnAmountCfRow>(layout, first, QStringLiteral("a"), 100);
        auto* sum1 = AddCf<TVnSumCfRow>(layout, header, QStringLiteral("Sum 1"));
        auto* second = AddCf<TVnCollectionCfRow>(layout, header, QStringLiteral("Andre"));
        AddCf<TVnAmountCfRow>(layout, second, QStringLiteral("b"), 50);
        auto* sum2 = AddCf<TVnSumCfRow>(layout, header, QStringLiteral("Sum 2"));
        auto* total = AddCf<TVnTotalsumCfRow>(layout, nullptr, QStringLiteral("Total"));
        Calculate(layout);
        // The layout's second sum shows everything under the header so far.
        QCOMPARE(sum1->GetUB(), 100.0);
        QCOMPARE(sum2->GetUB(), 150.0);
        // The total takes the 100 and the 50 from the collections; adding the two sum rows instead
        // would give 250.
        QCOMPARE(total->GetUB(), 150.0);

        TCfGridManager& table = *layout.Table();
        QVERIFY(table.NewAdjustmentColumn());
        // The typed amount rows have no table row, so table positions have to be asked for instead
        // of being counted from the layout.
        const int rowSecond = layout.TableRowOf(second), rowSum1 = layout.TableRowOf(sum1);
        const int rowSum2 = layout.TableRowOf(sum2), rowTotal = layout.TableRowOf(total);
        // The 100 is typed at the second collection. The first sum stands above it and stays at 0,
        // while the second sum and the total below take it up.
        table.SetAdjustmentValue(0, rowSecond, 100);
        QCOMPARE(table.AdjustmentValueAt(0, rowSum1), 0.0);
        QCOMPARE(table.AdjustmentValueAt(0, rowSum2), 100.0);
        QCOMPARE(table.AdjustmentValueAt(0, rowTotal), 100.0);
        // Column 0 of the sum grid holds the adjustment columns added together, here the single
        // column's 100. The totals that follow add it to the layout's own figure: 150 + 100 = 250.
        QCOMPARE(table.SumValueAt(0, rowSum2), 100.0);
        QCOMPARE(table.TotalAt(rowSum2), 250.0);
        QCOMPARE(table.TotalAt(rowTotal), 250.0);
        QCOMPARE(table.TotalAt(rowSum1), 100.0);
        // A header takes no input in the adjustment columns.
        QVERIFY(table.AdjustmentGrid().GetCell(0, layout.TableRowOf(header))->Locked());
    }

    void newPeriodMovesTheYearToTheReferenceColumn()
    {
        CfRoot root;
        CfConfirmColumns confirm;
        CfSection s(root);
        TCfGridManager& table = *root.Layout->Table();
        // Action 2 adds a period column. An older column has to be there beforehand so that the
        // test can see it moved along and renamed.
        TbcEditTableRefPeriod older;
        older.Action = 2;
        older.Header = QStringLiteral("Föregående");
        older.Period = QStringLiteral("01012019-31122019");
        root.Hub.Notify(kbcEditTableRefPeriod, &older);
        QVERIFY(table.NewAdjustmentColumn());
        // The 7 is put in the header's table row, which has no figure of its own in the layout, so
        // whatever shows up there after the roll-over comes from the adjustment.
        table.SetAdjustmentValue(0, 0, 7);

        TbcNewPeriodRec record;
        record.Kind = 1;
        record.OldYearStart = QStringLiteral("01012020");
        record.OldYearEnd = QStringLiteral("31122020");
        record.NewYearStart = QStringLiteral("01012021");
        record.NewYearEnd = QStringLiteral("31122021");
        root.Hub.Notify(kbcNewPeriod, &record);

        // The columns are now the adjustments' sum, the year, the year just closed and the older
        // period, in that order.
        QCOMPARE(table.SumGrid().ColumnCount(), 4);
        // The caption is made of month and two-digit year of both ends: 01012020-31122020 becomes
        // 0120-1220.
        QCOMPARE(table.SumGrid().GetColumn(2)->Caption(), QStringLiteral("0120-1220"));
        QCOMPARE(table.SumGrid().GetColumn(2)->GetPeriod(), QStringLiteral("01012020-31122020"));
        // The column captioned Föregående has moved one place to the right and taken the caption
        // for older values.
        QCOMPARE(table.SumGrid().GetColumn(3)->Caption(), QStringLiteral("Äldre värden"));
        QCOMPARE(table.SumGrid().GetColumn(1)->Caption(), QStringLiteral("0121-1221"));
        // The header's year total (its adjustment) is carried over; the sum rows of the new column
        // sum the section's table rows again. The amount typed in the year closed, 100, is a flow
        // of that year, not of the new one: the section's sum is the result 480 less the change of
        // the receivables 1 200 - 1 000, 280 (380 with the 100).
        QCOMPARE(table.ReferenceAt(0), 7.0);
        // The sum is made anew from the table rows of its section. The header's 7 is the one
        // figure there; the 480 and the -200 belong to rows outside the table.
        QCOMPARE(table.ReferenceAt(1), 7.0);
        QCOMPARE(table.AdjustmentValueAt(0, 0), 0.0);
        QCOMPARE(table.TotalAt(3), 280.0);

        // Changing the financial year without a roll-over rewrites the caption of the year's
        // column; a year that runs from July to June shows both years.
        TbcUpdatedFYearRec year;
        year.YearStart = QStringLiteral("01072021");
        year.YearEnd = QStringLiteral("30062022");
        root.Hub.Notify(kbcUpdatedFYear, &year);
        QCOMPARE(table.SumGrid().GetColumn(1)->Caption(), QStringLiteral("0721-0622"));
    }

    // "Nytt år" makes the year last year's column. Of a year without last year's figures the
    // column keeps that its start, change line, net change and check were never made, also in
    // the group file; of any year its check is the column's own start + net change - end, also
    // after a figure of the column is typed there.
    void lastYearsColumnKeepsWhatItsYearLacked_data()
    {
        QTest::addColumn<bool>("lastYear");
        QTest::newRow("year with last year's figures") << true;
        QTest::newRow("first year") << false;
    }
    void lastYearsColumnKeepsWhatItsYearLacked()
    {
        QFETCH(bool, lastYear);
        CfRoot root;
        // Receivables 650 (last year 400); last year's cash 400 + 100 = 500, 250 at the end.
        root.BalanceGrid->Totals[0] = 650;
        // As in checkRowAndMissingLastYear, an unset reference is what makes this a first year.
        if (lastYear)
            root.BalanceGrid->References[0] = 400;
        TVnCashflowRowManager& layout = *root.Layout;
        const CashRows rows(root, layout, lastYear ? 100 : 0, 250);
        // The check row goes in before the calculation and the roll-over, so the closed year's
        // column has a row for it.
        AddCf<TVnCustomCfRow>(layout, rows.Cash, QStringLiteral("Avvik"))->SetGUID(kCfCheckRowGuid);
        Calculate(layout);
        TbcNewPeriodRec record;
        record.Kind = 1;
        record.OldYearStart = QStringLiteral("01012020");
        record.OldYearEnd = QStringLiteral("31122020");
        record.NewYearStart = QStringLiteral("01012021");
        record.NewYearEnd = QStringLiteral("31122021");
        root.Hub.Notify(kbcNewPeriod, &record);

        CfRoot reopened;
        CfLoad(*reopened.Layout, CfSaved(layout));
        // The same checks run on the live statement and on the copy read back, so what the column
        // remembers must be in the stored bytes and not just in memory.
        for (TVnCashflowRowManager* statement : {&layout, reopened.Layout.get()}) {
            TCfGridManager& table = *statement->Table();
            // Column 2 is the year just closed.
            const TVnColumn& column = *table.SumGrid().GetColumn(2);
            QCOMPARE(column.WithoutLastYear(), !lastYear);
            const int check = statement->TableRowOfGuid(kCfCheckRowGuid);
            double value = 0;
            for (const QString& guid : {kCfStartCashRowGuid, kCfNetChangeRowGuid, kCfCheckRowGuid})
                QCOMPARE(table.ShownValue(column, statement->TableRowOfGuid(guid), value), lastYear);
            // The first child of the first header is the change line, which has no GUID and so is
            // reached by position.
            QCOMPARE(table.ShownValue(column, statement->TableRowOf(statement->Root()->GetChild(0)->GetChild(0)), value),
                     lastYear);
            // The closing cash is a typed amount that needs no last year, so it is shown in both
            // cases.
            QVERIFY(table.ShownValue(column, statement->TableRowOfGuid(kCfEndCashRowGuid), value));
            QCOMPARE(value, 250.0);
            // In a first year the check has no figure, so the typing below would have nothing to
            // prove.
            if (!lastYear)
                continue;
            QVERIFY(table.ShownValue(column, check, value));
            QCOMPARE(value, 0.0);
            // With the start typed as 510 the check becomes 510 - 250 - 250 = 10. It is worked out
            // from the column's own figures when read, not kept from the roll-over.
            table.SetSumValue(2, statement->TableRowOfGuid(kCfStartCashRowGuid), 510);
            QVERIFY(table.ShownValue(column, check, value));
            QCOMPARE(value, 10.0);
        }
    }

    void periodColumnsFollowEvent23()
    {
        CfRoot root;
        CfSection s(root);
        TCfGridManager& table = *root.Layout->Table();
        TbcEditTableRefPeriod add;
        add.Action = 2;
        add.Header = QStringLiteral("2019");
        add.Period = QStringLiteral("01012019-31122019");
        // The same record is sent twice with a new caption and period, giving two added columns
        // beside the two every table here starts with.
        root.Hub.Notify(kbcEditTableRefPeriod, &add);
        add.Header = QStringLiteral("2020");
        add.Period = QStringLiteral("01012020-31122020");
        root.Hub.Notify(kbcEditTableRefPeriod, &add);
        QCOMPARE(table.SumGrid().ColumnCount(), 4);
        QCOMPARE(table.SumGrid().GetColumn(3)->Caption(), QStringLiteral("2020")); // sorted after column 2
        QVERIFY(table.RequestDeletePeriodColumn(3));
        QCOMPARE(table.SumGrid().ColumnCount(), 3);
        // Column 1 is the statement's own year and may not be deleted; a refusal is told by false.
        QVERIFY(!table.RequestDeletePeriodColumn(1));
    }

    // ---- storage ----

    void payloadReadsAndWritesByteIdentical()
    {
        CfRoot root;
        CfConfirmColumns confirm;
        CfSection s(root);
        s.Import->SetChangeSign(true);
        root.Layout->Table()->NewAdjustmentColumn();
        root.Layout->Table()->SetAdjustmentValue(0, 0, 12.5);
        const QByteArray first = CfSaved(*root.Layout);
        // Each block opens with its name, preceded by one byte for the length: 18 for
        // CashflowRowManager and 13 for CashflowTable.
        QCOMPARE(int(quint8(first[0])), 18);
        QCOMPARE(first.mid(1, 18), QByteArray("CashflowRowManager"));
        // The number at offset 41 is the size of the layout block, counted from its start, so it
        // is also the place where the table block begins. The table has its own size at the same
        // offset within its block, and the two together fill the payload.
        const qint32 layoutSize = Int32At(first, 41);
        QCOMPARE(int(quint8(first[layoutSize])), 13);
        QCOMPARE(first.mid(layoutSize + 1, 13), QByteArray("CashflowTable"));
        QCOMPARE(Int32At(first, layoutSize + 41), first.size() - layoutSize);

        CfRoot other;
        other.IncomeGrid->Totals[0] = 480;
        CfLoad(*other.Layout, first);
        // Compared before any calculation, so that the bytes depend on what was read and not on
        // figures worked out afresh.
        QCOMPARE(CfSaved(*other.Layout), first);
        Calculate(*other.Layout);
        QCOMPARE(other.Layout->Table()->AdjustmentValueAt(0, 0), 12.5);
        auto* import = dynamic_cast<TVnImportCfRow*>(other.Layout->Root()->GetChild(0)->GetChild(1));
        QVERIFY(import && import->ChangeSign());
        // The worksheet's figure is not part of the payload, which is why 480 was set in the
        // second root above. The stored change of sign turns it to -480.
        QCOMPARE(import->GetUB(), -480.0);
    }

    void damagedTableIsALoadError_data()
    {
        QTest::addColumn<int>("cut");
        QTest::addColumn<qint32>("rowCount");
        QTest::newRow("row count past the end") << 0 << qint32(0x7fffffff);
        QTest::newRow("negative row count") << 0 << qint32(-1);
        // A row count of 0 in the data means that the stored count is left alone, so this case
        // tests the ten missing bytes by themselves.
        QTest::newRow("cut short") << 10 << qint32(0);
    }
    void damagedTableIsALoadError()
    {
        QFETCH(int, cut);
        QFETCH(qint32, rowCount);
        CfRoot root;
        CfSection s(root);
        QByteArray bytes = CfSaved(*root.Layout);
        const qint32 layoutSize = Int32At(bytes, 41);
        if (rowCount != 0) {
            // The table's row count is the four bytes after its size: 41 + 4 = 45 from the block's
            // start, least significant byte first. Writing there damages the count and leaves both
            // block sizes right.
            for (int i = 0; i < 4; ++i)
                bytes[layoutSize + 45 + i] = char((rowCount >> (8 * i)) & 0xff);
        }
        bytes.chop(cut);
        CfRoot other;
        // Such a count must end in a read error; taking it at its word would mean a huge or
        // negative number of rows.
        QVERIFY_THROWS_EXCEPTION(EGroupReadError, CfLoad(*other.Layout, bytes));
    }

    void storedTableRowsFitTheLayout()
    {
        CfRoot root;
        CfSection s(root);
        QBuffer shortTable;
        shortTable.open(QIODevice::ReadWrite);
        // A table stored for two rows, read for a layout of four: two empty rows follow.
        {
            CfRoot two;
            AddCf<TVnHeaderCfRow>(*two.Layout, nullptr, QStringLiteral("H"));
            AddCf<TVnTotalsumCfRow>(*two.Layout, nullptr, QStringLiteral("T"));
            // Gives the stored two-row table a figure of its own in its last row, next to where
            // the empty rows are added.
            two.Layout->Table()->SetSumValue(1, 1, 5);
            two.Layout->Table()->SaveToStream(shortTable);
        }
        // Writing leaves the buffer at its end, so it has to be wound back before the table can be
        // read from it.
        shortTable.seek(0);
        // The layout decides the number of rows: on reading, the table is filled up or cut to
        // match it. Cells and table rows are found by the same index, so the two counts may not
        // differ.
        TCfGridManager grown(*root.Layout, shortTable, QStringLiteral("2021.1"));
        QCOMPARE(grown.RowCount(), 4);
        QCOMPARE(grown.SumGrid().GetColumn(1)->CellCount(), 4);
        QCOMPARE(grown.SumValueAt(1, 3), 0.0);
        // The four-row table read for a layout of two loses its last rows.
        QBuffer longTable;
        longTable.open(QIODevice::ReadWrite);
        root.Layout->Table()->SaveToStream(longTable);
        longTable.seek(0);
        CfRoot two;
        AddCf<TVnHeaderCfRow>(*two.Layout, nullptr, QStringLiteral("H"));
        AddCf<TVnTotalsumCfRow>(*two.Layout, nullptr, QStringLiteral("T"));
        // Four stored rows are read for a layout with two table rows, and the surplus at the end
        // is dropped.
        TCfGridManager trimmed(*two.Layout, longTable, QStringLiteral("2021.1"));
        QCOMPARE(trimmed.RowCount(), 2);
        QCOMPARE(trimmed.AdjustmentGrid().ColumnCount(), 0);
    }

    void upgradeFieldIndexes_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("upgraded");
        // From 2009.2 on an index is kept as stored. Before that, index 4 has no successor and
        // becomes -1, while those above it move up by one, so 5 becomes 6 and 15 becomes 16.
        QTest::newRow("2009.2 keeps 4") << QStringLiteral("2009.2") << 4 << 4;
        QTest::newRow("2009.2 keeps 5") << QStringLiteral("2009.2") << 5 << 5;
        QTest::newRow("older: 3 stays") << QStringLiteral("2009.1") << 3 << 3;
        QTest::newRow("older: 4 leaves") << QStringLiteral("2009.1") << 4 << -1;
        QTest::newRow("older: 5 becomes 6") << QStringLiteral("2008.2") << 5 << 6;
        QTest::newRow("older: 15 becomes 16") << QStringLiteral("2001.1") << 15 << 16;
    }
    void upgradeFieldIndexes()
    {
        QFETCH(QString, version);
        QFETCH(int, stored);
        QFETCH(int, upgraded);
        CfRoot root;
        auto* import = AddCf<TVnImportCfRow>(*root.Layout, nullptr, QStringLiteral("Felt"));
        import->SetVifIndex(stored);
        // The upgrade goes by the version handed in and can't tell whether it has been done
        // already; a second run for an old version would turn 5 into 6 and then 7.
        root.Layout->UpgradeFieldIndexes(version);
        QCOMPARE(import->VifIndex(), upgraded);
    }

    // ---- forms-engine fields ----

    void exportListEntriesFeedImportRows()
    {
        // The text is a list of entries, each a quoted name followed by three field numbers that
        // end up in A, B and C in that order.
        const auto entries = TCfDuzoController::ParseExportList(
            QStringLiteral("((\"Avskrivninger\", 12, 13, 14),(\"Skatt\", 20, 21, 22))"));
        QCOMPARE(int(entries.size()), 2);
        QCOMPARE(entries[0].Name, QStringLiteral("Avskrivninger"));
        QCOMPARE(entries[0].A, 12);
        QCOMPARE(entries[0].C, 14);
        QCOMPARE(entries[1].Name, QStringLiteral("Skatt"));
        QCOMPARE(entries[1].B, 21);

        // Stands in for the forms engine. A field's value is its number times 100, so the expected
        // amounts reveal which field was read: field 1 gives 100 and field 2 gives 200.
        struct Source : ICfFieldSource
        {
            QString ExportListText(const TValuePath&) override { return QStringLiteral("((\"A\", 1, 2, 3))"); }
            TValuePath FieldPath(int rootId, int number) override
            {
                TValuePath path;
                path.Words = {rootId, 40, number, 1, -1};
                return path;
            }
            double GetFloat(const TValuePath& path) override { return path.Words[2] * 100.0; }
        } source;
        // The source is a local object, so the previous one has to be put back before this
        // function ends.
        ICfFieldSource* previous = SetCfFieldSource(&source);
        CfRoot root;
        auto* import = AddCf<TVnImportCfRow>(*root.Layout, nullptr, QStringLiteral("Felt"));
        import->SetVifIndex(0);
        auto* difference = AddCf<TVnDifferenceCFRow>(*root.Layout, nullptr, QStringLiteral("Endring"));
        difference->SetVifIndex(0);
        // The layout learns of the form through this event; until then the rows have an index but
        // no path to read from. Root 7 and form 40 are what later field changes are matched
        // against.
        TbcNewFormAddedRec form;
        form.FormName = QStringLiteral("KOMPKFSUM");
        form.Path.Words = {7, 40, -1, 1, -1};
        root.Hub.Notify(kbcNewFormAdded, &form);
        Calculate(*root.Layout);
        // Index 0 means the list's first entry, and the import reads the first of its numbers,
        // field 1.
        QCOMPARE(import->GetUB(), 100.0);
        // 100 - 200 = -100, read from fields 1 and 2 of the same entry.
        QCOMPARE(difference->GetUB(), -100.0); // first minus second
        TValuePath changed;
        // Field 5 is not among the entry's numbers 1, 2 and 3, yet the change is accepted: root
        // and form decide. With another form number it is refused.
        changed.Words = {7, 40, 5, 1, -1};
        QVERIFY(root.Layout->CashflowFieldChanged(changed));
        changed.Words[1] = 41;
        QVERIFY(!root.Layout->CashflowFieldChanged(changed));
        SetCfFieldSource(previous);
    }

    // ---- export ----

    void exportWritesTheYearEndText()
    {
        CfRoot root;
        TVnCashflowRowManager& layout = *root.Layout;
        layout.SetValueScale(vsMillion);
        auto* header = AddCf<TVnHeaderCfRow>(layout, nullptr, QStringLiteral("Kontantstrømmer"));
        header->SetGUID(kHeaderGuid);
        auto* first = AddCf<TVnCollectionCfRow>(layout, header, QStringLiteral("Drift"));
        first->SetGUID(kCollection1Guid);
        AddCf<TVnAmountCfRow>(layout, first, QStringLiteral("a"), 1250000);
        auto* second = AddCf<TVnCollectionCfRow>(layout, header, QStringLiteral("Investering"));
        second->SetGUID(kCollection2Guid);
        // In millions 500.4 shows as 0, but the unscaled line still reports it, rounded to 500.
        AddCf<TVnAmountCfRow>(layout, second, QStringLiteral("b"), 500.4);
        // An amount row directly under the header is not exported as a row, and the header's child
        // count stays at 2.
        AddCf<TVnAmountCfRow>(layout, header, QStringLiteral("c"), 100);
        auto* total = AddCf<TVnTotalsumCfRow>(layout, nullptr, QStringLiteral("Netto"));
        total->SetGUID(kTotalGuid);
        Calculate(layout);
        TbcEditTableRefPeriod add;
        add.Action = 2;
        add.Period = QStringLiteral("01012020-31122020");
        root.Hub.Notify(kbcEditTableRefPeriod, &add);
        // Puts last year's million in the reference column at table row 1, Drift. The total's
        // last-year figure follows from it without being set.
        layout.Table()->SetSumValue(2, 1, 1000000);

        // The total adds amounts as shown: 1.2 + 0 + 0 million gives 1200000, not the 1250600.4
        // that the stored amounts would make. Scaled values are written with a decimal comma, and
        // a header carries zeros.
        const QStringList expected = {
            "#HarvelinVersion 2001.2", "#Version 2021.1", "#IsFirstYear FALSE",
            "#Rowtype Header", "#ChildCount 2", "#GUID " + kHeaderGuid, "#Rowtext Kontantstrømmer",
            "#LastYearValue 0", "#ThisYearValue 0", "#LastYearScaledValue 0", "#ThisYearScaledValue 0",
            "#Rowtype Row", "#GUID " + kCollection1Guid, "#Rowtext Drift", "#LastYearValue 1000000",
            "#ThisYearValue 1250000", "#LastYearScaledValue 1", "#ThisYearScaledValue 1,2",
            "#Rowtype Row", "#GUID " + kCollection2Guid, "#Rowtext Investering", "#LastYearValue 0",
            "#ThisYearValue 500", "#LastYearScaledValue 0", "#ThisYearScaledValue 0",
            "#Rowtype Sum", "#Rowkind TS", "#GUID " + kTotalGuid, "#Rowtext Netto", "#LastYearValue 1000000",
            "#ThisYearValue 1200000", "#LastYearScaledValue 1", "#ThisYearScaledValue 1,2"};
        // The version goes in with four parts and is written with the first two. The second
        // argument ends up in the first-year line.
        QCOMPARE(layout.ExportLines(QStringLiteral("2021.1.0.57"), false), expected);
    }

    // ---- editing ----

    void addedRowsTakeTheirPlaceByKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("selected"); // visible index: 0 header, 1 amount, 2 sum, 3 total
        QTest::addColumn<int>("expected"); // visible index of the new row, -1 not placed
        // A header goes in front of a selected header, but after a selected sum, so a new section
        // never lands between a section and its sum.
        QTest::newRow("header before a header") << int(kCfHeader) << 0 << 0;
        QTest::newRow("header after a sum") << int(kCfHeader) << 2 << 3;
        QTest::newRow("sum as a header's first child") << int(kCfSum) << 0 << 1;
        QTest::newRow("total sum at the end") << int(kCfTotalSum) << 1 << 4;
        // With a header selected the amount becomes the last child: it comes after the existing
        // amount at 1 and so lands at 2. A sum in the same situation becomes the first child.
        QTest::newRow("amount into a header") << int(kCfAmount) << 0 << 2;
        QTest::newRow("amount before an amount") << int(kCfAmount) << 1 << 1;
        // The sum stands at the top level, outside a header, where an amount is not allowed; -1
        // tells that nothing was added.
        QTest::newRow("amount beside a sum is refused") << int(kCfAmount) << 2 << -1;
    }
    void addedRowsTakeTheirPlaceByKind()
    {
        QFETCH(int, kind);
        QFETCH(int, selected);
        QFETCH(int, expected);
        CfRoot root;
        TVnCashflowRowManager& layout = *root.Layout;
        auto* header = AddCf<TVnHeaderCfRow>(layout, nullptr, QStringLiteral("H"));
        AddCf<TVnAmountCfRow>(layout, header, QStringLiteral("A"), 10);
        AddCf<TVnSumCfRow>(layout, nullptr, QStringLiteral("S"));
        AddCf<TVnTotalsumCfRow>(layout, nullptr, QStringLiteral("T"));
        const int tableRows = layout.TableRowCount();
        // Takes the user's place in the dialog by handing back a row of the wanted kind. The
        // caller receives ownership and decides where the row goes.
        TCfAddRowDialog previous = SetCfAddRowDialog([&](TVnCashflowRow*) -> std::unique_ptr<TVnCashflowRow> {
            switch (kind) {
            case kCfHeader: return std::make_unique<TVnHeaderCfRow>();
            case kCfSum: return std::make_unique<TVnSumCfRow>();
            case kCfTotalSum: return std::make_unique<TVnTotalsumCfRow>();
            default: return std::make_unique<TVnAmountCfRow>();
            }
        });
        const int added = layout.AddRowAt(selected);
        SetCfAddRowDialog(std::move(previous));
        QCOMPARE(added, expected);
        // An amount has no table row and a refused row is not there at all, so in both cases the
        // count must stay as it was.
        const bool tableRow = kind != kCfAmount && expected >= 0;
        QCOMPARE(layout.TableRowCount(), tableRows + (tableRow ? 1 : 0));
        // The table has to grow together with the layout, since both are addressed by the same row
        // number.
        QCOMPARE(layout.Table()->RowCount(), layout.TableRowCount());
    }

    void deletingAHeaderTakesItsTableRowsAlong()
    {
        CfRoot root;
        CfSection s(root);
        AddCf<TVnCollectionCfRow>(*root.Layout, s.Header, QStringLiteral("Samling"));
        // Header, inner sum, outer sum and total make four; the collection added after the
        // calculation is the fifth.
        QCOMPARE(root.Layout->Table()->RowCount(), 5);
        QVERIFY(root.Layout->DeleteRow(root.Layout->IndexOfRow(s.Header)));
        // The header takes its children along, so the inner sum and the collection go with it. The
        // outer sum and the total are left.
        QCOMPARE(root.Layout->TableRowCount(), 2);
        QCOMPARE(root.Layout->Table()->RowCount(), 2);
    }

    // ---- documents ----

    void layoutDocumentMovesTheSelectionWithItsRow()
    {
        CfRoot root;
        TVnCashflowRowManager& layout = *root.Layout;
        for (int i = 0; i < 3; ++i) {
            auto* header = AddCf<TVnHeaderCfRow>(layout, nullptr, QStringLiteral("H%1").arg(i));
            AddCf<TVnAmountCfRow>(layout, header, QStringLiteral("A%1").arg(i), 1);
            // The middle section gets a second amount, so the visible rows are H0, A0, H1, A1, B1,
            // H2 and A2, numbered from 0. Its three rows are what H2 has to pass.
            if (i == 1)
                AddCf<TVnAmountCfRow>(layout, header, QStringLiteral("B%1").arg(i), 1);
        }
        TVnCashFlowRMDoc doc(layout, &root);
        CfViewRecorder view;
        doc.AddObserver(&view, QStringLiteral("view"));
        doc.SetSelectedRow(5, 0);
        QVERIFY(doc.MoveRowUp());
        // H2 moves from 5 to 2 over the whole section H1, and the scroll position follows by 2 - 5
        // = -3 so the row stays in sight.
        QCOMPARE(doc.SelectedRow(), 2);
        QCOMPARE(doc.ScrollDelta(), -3);
        QCOMPARE(layout.GetVisibleRow(2)->Caption(), QStringLiteral("H2"));
        view.Events.clear();
        // The notice names the layout it concerns. One from a different layout must leave this
        // document's views alone.
        TVnCashflowRowManager other;
        root.Hub.Notify(kbcCashFlowLayoutChanged, &other);
        QVERIFY(view.Events.empty());
        root.Hub.Notify(kbcCashFlowLayoutChanged, &layout);
        QCOMPARE(view.Events, std::vector<int>{kCfLayoutViewRebuild});
        // The recorder is declared after the document and so destroyed before it; removing it
        // first keeps the document from holding a dead observer.
        doc.RemoveObserver(&view);
    }

    void tableDocumentRefreshesOnTableChanges()
    {
        CfRoot root;
        TVnCashFlowTableDoc doc(*root.Layout, &root);
        CfViewRecorder view;
        doc.AddObserver(&view, QStringLiteral("view"));
        // The section is built after the observer is added, because it is the building and
        // calculating that must reach the view.
        CfSection s(root);
        QVERIFY(!view.Events.empty());
        view.Events.clear();
        // With notification switched off, a table change that would otherwise refresh the views
        // passes without an event.
        doc.SetNotifyViews(false);
        root.Layout->Table()->NotifyTableChanged();
        QVERIFY(view.Events.empty());
        doc.RemoveObserver(&view);
    }
};

VN_TEST_CLASS(TstCashFlow);
#include "tst_CashFlow.moc"
