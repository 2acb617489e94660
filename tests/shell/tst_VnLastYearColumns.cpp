#include "AcquisitionFormsSupport.h"
#include "ForeignGroupSupport.h"
#include "CashFlowWindowSupport.h"
#include "StatementColumnsSupport.h"

#include "Engines/DuzoApi/DuzoApiLibrary.h"
#include "framework/QovDocument.h"
#include "group/Broadcast.h"
#include "group/CurrencyTranslationForm.h"
#include "import/ui/ConvertYearForm.h"
#include "import/ImportLibrary.h"
#include "import/ui/ImportUiLibrary.h"
#include "import/ui/ShowCompanyDataForm.h"
#include "platform/Text8.h"
#include "tables/GridManager.h"
#include "tables/TablePrintOptions.h"
#include "reports/RendableReport.h"
#include "reports/group/PrintGridManager.h"
#include "System/Data/DataProvider.h"
#include "tables/ui/NoCompanyListMonitorForm.h"
#include "tables/ui/TableMonitorForm.h"

#include <QComboBox>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QTreeWidget>

using namespace shelltest;

// A namespace of its own: the shell tests are compiled together, where helpers of other files
// share these names.
namespace lastyear {

// The parent, kept in kroner; its name sorts after its subsidiaries', so its file is read first.
//   2010: 1 500 000 = 1 000 000 + 300 000 + 200 000 (sales 200 000)
//   2011: 1 750 000 = 1 000 000 + 500 000 + 250 000 (sales 250 000)
//   2012: 2 020 000 = 1 000 000 + 750 000 + 270 000 (sales 270 000)
SieText Parent(int year)
{
    const qint64 result = year == 2010 ? 20000000 : year == 2011 ? 25000000 : 27000000;
    const qint64 earlier = year == 2010 ? 30000000 : year == 2011 ? 50000000 : 75000000;
    return ClosedSieCompany(u"556000-0001"_qs, u"Østmor AS"_qs, year,
                            {{1920, 100000000 + earlier + result}, {2081, -100000000}, {2091, -earlier}, {2099, -result}},
                            {{3010, -result}});
}

std::vector<SieText> GroupFiles(int year)
{
    return {Parent(year), FixtureInYear(u"Sie1.se"_qs, year), FixtureInYear(u"Test1.SE"_qs, year)};
}

// The company whose name holds Name opened from the company list and made SEK on its "Saldo"
// page ("Utländskt bolag" ticked, SEK chosen), then OK.
bool MakeSek(ImportedGroup& group, const QString& name)
{
    return WorkOnCompany(group, name, [](TShowCompanyDataForm& dialog) {
        dialog.PageControl1->setCurrentWidget(dialog.SaldoPage);
        dialog.ForeignCompanyCheckBox->setChecked(true);
        dialog.ExchangeTypeComboBox->setCurrentIndex(dialog.ExchangeTypeComboBox->findText(u"SEK"_qs));
        dialog.ExchangeTypeComboBoxChange();
        dialog.OKButton->click();
    });
}

// The texts the printed income worksheet ("Konsernresultat", the total part: "Sum justeringer"
// and the group's column, and last year's where it prints) gives the row with that caption, as the
// print page lays them out; empty when no page holds the row.
QStringList PrintedIncomeRow(TVnRoot& root, const QString& caption)
{
    auto* grid = dynamic_cast<TGridManager*>(root.IncomeLayout()->GridManager());
    if (!grid)
        return {};
    TTablePrintOptions options(1, grid);
    options.CompanyColumns = false;
    options.CompanySumColumn = false;
    options.EliminateColumns = false;
    options.TotSumColumns = true;
    auto report = MakeReport<TPrintGridManager>(std::make_shared<TDataProvider>(), false, options, *grid,
                                                u"Konsernresultat"_qs);
    report->Generate();
    for (int page = 1; page <= report->GetPageCount(QString()); ++page)
        for (const auto& row : report->Page(page).BodyRows) {
            QStringList texts;
            for (int i = 0; i < row->Items().Count(); ++i)
                if (const auto* text = dynamic_cast<const TPrnTextObj*>(row->Items().Item(i)))
                    texts << text->DisplayText;
            if (!texts.isEmpty() && texts.first() == caption)
                return texts;
        }
    return {};
}

} // namespace lastyear

// Three years of a group with "Nytt år" twice: each last-year column shows the year before as it
// was shown when that year was closed, line by line, check rows included.
class TstVnLastYearColumns : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterFormPageLibraries();
        RegisterImportUi();
    }
    void cleanupTestCase() { UnregisterFormPageLibraries(); }
    void init()
    {
        ResetGroupFileGlobals();
        RegisterQovDocument();
    }

    // The parent in kroner and the subsidiaries of the shared fixtures Sie1.se and Test1.SE,
    // each year closed by its file (the result on 2099 through 8999), either kept in SEK (2010
    // at 88, 2011 at 92,5 average and 93 closing, 2012 at 86 and 84) or in kroner.
    void lastYearIsLastYearsStatement_data()
    {
        QTest::addColumn<bool>("foreign");
        QTest::newRow("two subsidiaries in SEK") << true;
        QTest::newRow("two subsidiaries in kroner") << false;
    }
    void lastYearIsLastYearsStatement()
    {
        QFETCH(bool, foreign);
        ImportedGroup group({}, lastyear::GroupFiles(2010));
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(1600, 1000);
        QCOMPARE(root->GetCompanyList()->GetChildCount(), 2);
        if (foreign) {
            SetSekRates(*root, u"88"_qs, u"88"_qs);
            for (const QString& name : {u"Övningsbolaget"_qs, u"Exempelföretag"_qs})
                QVERIFY2(lastyear::MakeSek(group, name), qPrintable(name));
        }
        const struct
        {
            int Year;
            QString Average, Closing;
        } later[] = {{2011, u"92,5"_qs, u"93"_qs}, {2012, u"86"_qs, u"84"_qs}};
        ShownStatements closed = StatementsShown(group, *main, 1);
        for (const auto& [year, average, closing] : later) {
            QVERIFY(NewYearFromTheMenu(group, *main));
            QCOMPARE(root->GetCompanyList()->GetYearStart(), QStringLiteral("0101%1").arg(year));
            QString differ = StatementDifferences(closed, StatementsShown(group, *main, 2));
            QVERIFY2(differ.isEmpty(), qPrintable(QStringLiteral("%1 after the roll:\n").arg(year) + differ));
            for (const SieText& file : lastyear::GroupFiles(year))
                importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
            QVERIFY(UpdateFromTheFiles(group, *main));
            if (foreign)
                SetSekRates(*root, average, closing);
            differ = StatementDifferences(closed, StatementsShown(group, *main, 2));
            QVERIFY2(differ.isEmpty(), qPrintable(QStringLiteral("%1 with its files:\n").arg(year) + differ));
            closed = StatementsShown(group, *main, 1);
        }
    }

    // The parent's file closes its year (8999 against 2099) and the reader closes the fixtures'
    // open years the same way: each company's result stands on its own "Overføringer og
    // disponeringer". Those are the companies' allocations, not the group's: the group's column
    // leaves them out, this year's and last year's, where before it showed their sum, - 453 574,
    // under the group's Årsresultat.
    //   Årsresultat, at the accounts' sign: the parent's profit -200 000, Sie1.se's -65 207,50 and
    //   Test1.SE's loss 718 781,23: 453 573,73, shown 453 574 (or 718 781,23 - 265 207,50).
    void companiesAllocationsLeftOutOfTheGroups()
    {
        ImportedGroup group({}, lastyear::GroupFiles(2010));
        QVERIFY(group.Imported);
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(1600, 1000);
        const QString allocation = u"Overføringer og disponeringer: "_qs;
        const QString result = u"Årsresultat: "_qs + FormatScreenAmount(0, 453574);
        QStringList shown = WorksheetColumn(group, "ShowTableIncomeRowmanagerAction", true, 1);
        QVERIFY2(shown.contains(result), qPrintable(shown.join(u'\n')));
        QVERIFY2(shown.contains(allocation), qPrintable(shown.join(u'\n')));
        // On paper ("Konsernresultat") the same: "Sum justeringer" and the group's column print 0
        // on the allocations' row, and the group's Årsresultat 453 574; the group's column once
        // printed there the companies' sum, -453 574, under the result.
        const QString printedResult = FormatScreenAmount(0, 453574);
        QCOMPARE(lastyear::PrintedIncomeRow(*group.Root(), u"Overføringer og disponeringer"_qs),
                 (QStringList{u"Overføringer og disponeringer"_qs, u"0"_qs, u"0"_qs}));
        QCOMPARE(lastyear::PrintedIncomeRow(*group.Root(), u"Årsresultat"_qs),
                 (QStringList{u"Årsresultat"_qs, u"0"_qs, printedResult}));

        // Last year's column likewise, after "Nytt år".
        QVERIFY(NewYearFromTheMenu(group, *main));
        shown = WorksheetColumn(group, "ShowTableIncomeRowmanagerAction", true, 2);
        QVERIFY2(shown.contains(result) && shown.contains(allocation), qPrintable(shown.join(u'\n')));
    }

    // A group saved by an earlier version in its second year (2011), the fixtures
    // tst_VnEarlierBuildFiles reads: the build that closed its last year kept nothing of
    // "Egenkapital i konsernet", so the column "I fjor" is empty, not 0, until the next "Nytt år"
    // from the menu, which keeps the year as the summary showed it.
    // 2022.1: a parent in kroner holding 80 % of a subsidiary in SEK. Its equity by hand: the
    // minority's fifth of the subsidiary's 1 200 000 SEK at 0,93, 223 200; the majority's, the
    // parent's 1 723 600 less its shares' 880 000, with 0,8 x 1 116 000 and the goodwill 200 880,
    // 1 937 280; in all 2 160 480 (the other way, the balance sheet's assets 2 625 480 less the
    // debts 465 000). 2022.2: 20 of its 80 % in a SEK subsidiary sold in 2011; its figures are
    // those the summary shows before the roll.
    void equitySummaryOfAnEarlierBuildUntilItsNextNewYear_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("equity");
        QTest::newRow("2022.1") << u"2022.1"_qs << QStringList{u"1937280 | "_qs, u"223200 | "_qs, u"2160480 | "_qs};
        QTest::newRow("2022.2") << u"2022.2"_qs << QStringList();
    }
    void equitySummaryOfAnEarlierBuildUntilItsNextNewYear()
    {
        QFETCH(QString, version);
        QFETCH(QStringList, equity);
        // The conversion of files of earlier versions, as the program's start installs it.
        RegisterImport();
        QTemporaryDir folder;
        const QString file = folder.filePath(u"Konsern-%1.vtr"_qs.arg(version));
        QVERIFY(QFile::copy(vntest::FixturesDir() + u"/compat/Konsern-%1.vtr"_qs.arg(version), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        ImportedGroup group({});
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        vntest::WhenModal<QFileDialog>([file](QFileDialog& dialog) { vntest::TypeFileName(dialog, file); });
        group.Module.UpdateActions();
        QVERIFY(vntest::ClickMenuItem(*main, u"&Arkiv"_qs, QString::fromUtf8("&Öppna...")));
        group.RunQueue();
        QVERIFY(group.Root());
        QCOMPARE(group.Root()->GetCompanyList()->GetYearStart(), u"01012011"_qs);
        const QStringList opened = EquitySummaryShown(group, *main);
        QCOMPARE(opened.size(), 6);
        if (!equity.isEmpty())
            QCOMPARE(opened.mid(0, 3), equity);
        for (const QString& line : opened)
            QVERIFY2(line.endsWith(u" | "_qs), qPrintable(line));

        QVERIFY(NewYearFromTheMenu(group, *main));
        QCOMPARE(group.Root()->GetCompanyList()->GetYearStart(), u"01012012"_qs);
        QStringList lastYear, shownBefore;
        for (const QString& line : EquitySummaryShown(group, *main))
            lastYear << line.section(u" | "_qs, 1);
        for (const QString& line : opened)
            shownBefore << line.section(u" | "_qs, 0, 0);
        QCOMPARE(lastYear, shownBefore);
    }
};

VN_TEST_CLASS(TstVnLastYearColumns);
#include "tst_VnLastYearColumns.moc"
