#include "AcquisitionFormsSupport.h"
#include "CashFlowWindowSupport.h"
#include "ForeignGroupSupport.h"
#include "StatementColumnsSupport.h"

#include "dc/ui/FrameworkDcUiLibrary.h"
#include "framework/QovDocument.h"
#include "framework/ui/MonitorClasses.h"
#include "group/Broadcast.h"
#include "group/CurrencyTranslationForm.h"
#include "import/ui/ImportUiLibrary.h"
#include "import/ui/ShowCompanyDataForm.h"
#include "platform/Text8.h"
#include "tables/GridManager.h"
#include "tables/VnColumn.h"
#include "tables/ui/CashFlowTableForm.h"

#include <QFile>
#include <cmath>

using namespace shelltest;

namespace {

// A company's SIE file of the walk (tests/fixtures/walk, PC8 as the accounting programs write
// it; its letters are the same in code page 850, in which the tests write them), under the name the company files under every year: Mor AS (kroner), Datter AB (SEK) and
// Aust GmbH (EUR).
SieText WalkFile(const char* company, int year)
{
    QFile file(vntest::FixturesDir() + QStringLiteral("/walk/%1-%2.se").arg(QLatin1String(company)).arg(year));
    QStringList lines;
    if (file.open(QIODevice::ReadOnly))
        lines = vn::FromText8(file.readAll(), vn::CodePage::Dos437).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    return {QLatin1String(company) + u".se"_qs, lines};
}
std::vector<SieText> WalkFiles(int year)
{
    return {WalkFile("mor", year), WalkFile("datter", year), WalkFile("aust", year)};
}

// The translation difference of the company booked on its "Saldo" page, where the page asks for
// Asked: false, naming what it asked, where it asked for another figure or left one to book.
bool BookWhatIsAsked(ImportedGroup& group, const QString& company, double asked)
{
    SaldoShown shown;
    if (!WorkOnCompany(group, company, [&shown](TShowCompanyDataForm& dialog) {
            shown = ShownOnSaldo(dialog);
            dialog.reject();
        }))
        return false;
    const QString expected = asked == 0 ? QString() : u"Skriv "_qs + BalanceText(asked) + u" i feltet for omregningsdifferanse"_qs;
    if (shown.Booking != expected) {
        qWarning("%s: the page asked «%s»", qPrintable(company), qPrintable(shown.Booking));
        return false;
    }
    if (asked != 0 && !BookOnSaldo(group, QString::number(asked, 'f', 0), shown, {}, company))
        return false;
    if (shown.Kroner != BalanceText(0)) {
        qWarning("%s: left after the booking: %s", qPrintable(company), qPrintable(shown.Kroner));
        return false;
    }
    return true;
}

// The goodwill of "Avskrivningsplan" of the analysis numbered Analysis as its page shows it: at
// the purchase, amortised before the year, this year, left.
QStringList ScheduleShown(ImportedGroup& group, int analysis)
{
    group.Module.QueueShowForm(QStringLiteral("ACQ-2"), analysis);
    group.RunQueue();
    QStringList shown;
    TFormManager* form = ActiveFormManager(group);
    if (!form || !form->CurrentView())
        return shown;
    for (const char* name : {"FieldGoodwill", "FieldGoodwillBefore", "FieldGoodwillThisYear", "FieldGoodwillRemaining"}) {
        auto* field = dynamic_cast<TFieldCtrl*>(pagetest::ControlNamed(*form->CurrentView(), name));
        shown << (field ? field->Text().replace(QChar(0xA0), u' ') : u"?"_qs);
    }
    return shown;
}

} // namespace

// A group built over three years as a user builds it from the companies' SIE files: Mor AS in
// kroner buys 80 % of Datter AB (SEK) and all of Aust GmbH (EUR) on 1 January 2010, sells a quarter
// of its Datter shares on 1 July 2011, and rolls the group into 2011 and 2012 with "Nytt år".
class TstVnGroupWalk : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterFormPageLibraries();
        RegisterImportUi();
    }
    void cleanupTestCase()
    {
        UnregisterFormPageLibraries();
    }
    void init()
    {
        ResetGroupFileGlobals();
        RegisterQovDocument();
    }

    void threeYearsWithAPartSaleAndTwoCurrencies();
};

// The files (tests/fixtures/walk): Mor AS, kroner. 2010: bank 350 000 = share capital; the
// shares bought 1 January (1310 Datter 133 760, 1311 Aust 200 000), bank 16 240. 2011: 20 of its
// 80 % of Datter sold 1 July for 67 900, the cost 133 760 / 4 = 33 440 out, its gain 34 460
// (8070): 100 320 + 200 000 + 84 140 = 350 000 + 34 460. 2012: sales 20 000 in the bank: 100 320 +
// 200 000 + 104 140 = 350 000 + 34 460 + 20 000.
// Datter AB, SEK, all in the bank: equity at the purchase 100 000 + 50 000; results (sales less
// rent 70 000 and salaries 50 000) 80 000 in 2010, 60 000 in 2011 (30 000 to the sale), 50 000
// in 2012: bank 230 000, 290 000, 340 000. Aust GmbH, EUR: 15 000 in the bank = 10 000 + 5 000,
// no result.
// Rates: SEK at 0,88 at the purchase, 0,89 / 0,92 in 2010, 0,95 / 0,93 in 2011 (the sale at 0,97),
// 0,86 / 0,84 in 2012; EUR 8,00 at the purchase and 8,00 / 8,00, 7,80 / 7,60, 7,60 / 7,50.
// Goodwill: Datter 133 760 / 0,88 - 0,8 x 150 000 = SEK 32 000 over five years; Aust 200 000 / 8 -
// 15 000 = EUR 10 000 over five years.
void TstVnGroupWalk::threeYearsWithAPartSaleAndTwoCurrencies()
{
    ImportedGroup group({}, WalkFiles(2010));
    QVERIFY(group.Imported);
    TVnRoot* root = group.Root();
    auto* main = ShownMainWindow(group);
    QVERIFY(main);
    main->resize(800, 600);
    // The files name their currency: the subsidiaries come in foreign, each in its own.
    TJuridicalPerson* datter = CompanyNamed(*root, u"Datter"_qs);
    TJuridicalPerson* aust = CompanyNamed(*root, u"Aust"_qs);
    QVERIFY(datter && aust);
    QVERIFY(datter->IsForeign() && datter->GetCurrency() == u"SEK"_qs);
    QVERIFY(aust->IsForeign() && aust->GetCurrency() == u"EUR"_qs);
    SetSekRates(*root, u"89"_qs, u"92"_qs);
    SetEurRates(*root, u"8,00"_qs, u"8,00"_qs);
    QCOMPARE(EightyPercentSubsidiary(*root), datter);
    QVERIFY(BuyEightyPercentAt(group, *main, 133760, 100000, 50000, u"0,88"_qs));
    QCOMPARE(DcGetInteger(FormField(*root, "ACQ", 1, "sid1 F22 value")), 32000);
    for (const char* form : {"ACQ", "KOPPLING"})
        if (!aust->Forms().HasName(QLatin1String(form)))
            root->GetAcquisitionModule()->AddForm(aust->CompanyId(), QLatin1String(form), -1, true);
    group.RunQueue();
    const int austAcq = aust->Forms().PathOfName(u"ACQ"_qs).Instance();
    QVERIFY(austAcq > 1);
    QVERIFY(DcSetString(FormField(*root, "ACQ", austAcq, "sid1 F1 value"), u"2010-1-1"_qs));
    QVERIFY(DcSetFloat(FormField(*root, "ACQ", austAcq, "sid1 F2 value"), 1.0));
    for (const auto& [field, amount] : {std::pair{"sid1 F3 value", 200000}, std::pair{"sid1 F10 value", 10000},
                                        std::pair{"sid1 F11 value", 5000}, std::pair{"sid1 F23 value", 5}})
        QVERIFY(DcSetInteger(FormField(*root, "ACQ", austAcq, field), amount));
    QVERIFY(DcSetFloat(FormField(*root, "ACQ", austAcq, "sid1 F7 value"), 8.0));
    group.RunQueue();
    QCOMPARE(DcGetInteger(FormField(*root, "ACQ", austAcq, "sid1 F22 value")), 10000);

    // 2010. Datter's translation: 230 000 x 0,92 - 150 000 x 0,88 - 80 000 x 0,89 = 211 600 -
    // 132 000 - 71 200 = 8 400; the other way 150 000 x 0,04 + 80 000 x 0,03. Aust's: none.
    QVERIFY(BookWhatIsAsked(group, u"Datter"_qs, -8400));
    QVERIFY(BookWhatIsAsked(group, u"Aust"_qs, 0));
    //   Goodwill: Datter 25 600 x 0,92 = 23 552, Aust 8 000 x 8 = 64 000: 87 552; amortised
    //   6 400 x 0,89 = 5 696 and 2 000 x 8 = 16 000: 21 696. Datter's goodwill's translation
    //   23 552 - (28 160 - 5 696) = 1 088. "Omregningsdifferanser" 0,8 x 8 400 + 1 088 = 7 808.
    //   Minority 0,2 x 211 600 = 42 320. Result 71 200 - 21 696 = 49 504. Assets 16 240 +
    //   211 600 + 120 000 + 87 552 = 435 392 = 350 000 + 7 808 + 42 320 + the majority's 49 504 -
    //   14 240.
    QStringList wrong = WrongFigures(group, {
        {"B", "Goodwill", 87552},
        {"B", "Omregningsdifferanser", -7808},
        {"B", "Minoritetsinteresser", -42320},
        {"B", "Sum eiendeler", 435392},
        {"I", "Avskrivning på goodwill", 21696},
        {"I", "Årsresultat", -49504},
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(u"2010: "_qs + wrong.join(u"; "_qs)));
    ClosedYear closed = ClosedYearShown(group, *main);

    QVERIFY(NewYearFromTheMenu(group, *main));
    QString differ = LastYearDifferences(group, *main, closed.Statements, closed.Equity);
    QVERIFY2(differ.isEmpty(), qPrintable(u"2011 after the roll, 2010 as shown | last year's column:\n"_qs + differ));
    for (const SieText& file : WalkFiles(2011))
        importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
    QVERIFY(UpdateFromTheFiles(group, *main));
    SellShares(group, *main, -20, "2011-7-1", 67900, 100000, 130000, 30000, u"0,97"_qs, austAcq + 1);
    if (QTest::currentTestFailed())
        return;
    SetSekRates(*root, u"95"_qs, u"93"_qs);
    SetEurRates(*root, u"7,80"_qs, u"7,60"_qs);
    // The gain: 67 900 less a quarter of the equity and goodwill the group carried at the sale,
    // 16 704 (worked in tst_VnForeignSubsidiary's part sale with the goodwill amortised).
    QCOMPARE(DcGetFloat(FormField(*root, "ACQ", austAcq + 1, "sid1 F24 value")), 16704.0);
    // 2011. Datter's translation so far: 290 000 x 0,93 - (132 000 + 71 200 + 60 000 x 0,95) =
    // 269 700 - 260 200 = 9 500; the other way 8 400 + 230 000 x 0,01 - 60 000 x 0,02. Aust's:
    // 15 000 x (7,60 - 8,00) = -6 000.
    QVERIFY(BookWhatIsAsked(group, u"Datter"_qs, -9500));
    QVERIFY(BookWhatIsAsked(group, u"Aust"_qs, 6000));
    //   Goodwill: Datter's 3/4 held 14 400 x 0,93 = 13 392, Aust 6 000 x 7,60 = 45 600: 58 992;
    //   amortised 5 600 x 0,95 = 5 320 and 2 000 x 7,80 = 15 600: 20 920. The translation of
    //   Datter's goodwill held: 0,75 x 1 088 + 19 200 x 0,01 + 4 800 x 0,02 = 1 104, the other way
    //   13 392 - (0,75 x 22 464 - 4 800 x 0,95 = 12 288); Aust's 45 600 - (64 000 - 15 600) =
    //   -2 800. "Omregningsdifferanser" 0,6 x 9 500 + 1 104 - 6 000 - 2 800 = -1 996 (a debit).
    //   Minority 0,4 x 269 700 = 107 880. Result 16 704 + 57 000 - 20 920 = 52 784. Assets
    //   84 140 + 269 700 + 114 000 + 58 992 = 526 832 = 350 000 - 1 996 + 107 880 + 35 264 -
    //   17 100 + 52 784.
    wrong = WrongFigures(group, {
        {"B", "Goodwill", 58992},
        {"B", "Omregningsdifferanser", 1996},
        {"B", "Minoritetsinteresser", -107880},
        {"B", "Sum eiendeler", 526832},
        {"I", "Avskrivning på goodwill", 20920},
        {"I", "Årsresultat", -52784},
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(u"2011: "_qs + wrong.join(u"; "_qs)));
    // The cash flow: 57 000 from the operations, 67 900 for the shares sold, the rates on the
    // cash Datter's 230 000 x 0,01 - 60 000 x 0,02 = 1 100 and Aust's -6 000: 120 000 = 467 840
    // (84 140 + 269 700 + 114 000) - 347 840 (16 240 + 211 600 + 120 000).
    const ShownColumn expected2011 = CashFlowLines({
        {u"Resultat før skattekostnad"_qs, u"52 784"_qs},
        {u"Avskrivning på goodwill"_qs, u"20 920"_qs},
        {u"Gevinst ved salg av aksjer i datterselskap"_qs, u"- 16 704"_qs},
        {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, u"57 000"_qs},
        {u"Innbetalinger ved salg av aksjer i datterselskap"_qs, u"67 900"_qs},
        {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, u"67 900"_qs},
        {u"Effekt av valutakursendringer"_qs, u"- 4 900"_qs},
        {u"Netto endring i kontanter og kontantekvivalenter"_qs, u"120 000"_qs},
        {u"Beholdning ved periodens begynnelse"_qs, u"347 840"_qs},
        {u"Beholdning ved periodens slutt"_qs, u"467 840"_qs},
        {u"Avvik: begynnelse + endring - slutt"_qs, u"0"_qs},
    });
    differ = Differences(expected2011, CashFlowColumnPlain(group, *main, 1)).join(u'\n');
    QVERIFY2(differ.isEmpty(), qPrintable(u"2011's cash flow, hand | shown:\n"_qs + differ));
    closed = ClosedYearShown(group, *main);

    QVERIFY(NewYearFromTheMenu(group, *main));
    differ = LastYearDifferences(group, *main, closed.Statements, closed.Equity);
    QVERIFY2(differ.isEmpty(), qPrintable(u"2012 after the roll, 2011 as shown | last year's column:\n"_qs + differ));
    for (const SieText& file : WalkFiles(2012))
        importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
    QVERIFY(UpdateFromTheFiles(group, *main));
    SetSekRates(*root, u"86"_qs, u"84"_qs);
    SetEurRates(*root, u"7,60"_qs, u"7,50"_qs);
    // 2012. Datter's translation: 340 000 x 0,84 - (260 200 + 50 000 x 0,86) = 285 600 - 303 200
    // = -17 600; the other way 9 500 + 290 000 x (0,84 - 0,93) + 50 000 x (0,84 - 0,86) = 9 500 -
    // 27 100. Aust's 15 000 x (7,50 - 8,00) = -7 500.
    QVERIFY(BookWhatIsAsked(group, u"Datter"_qs, 17600));
    QVERIFY(BookWhatIsAsked(group, u"Aust"_qs, 7500));
    //   Goodwill: Datter 9 600 x 0,84 = 8 064, Aust 4 000 x 7,50 = 30 000: 38 064; amortised
    //   4 800 x 0,86 = 4 128 and 2 000 x 7,60 = 15 200: 19 328. The translation of Datter's
    //   goodwill held: 8 064 - (12 288 - 4 128) = -96, the other way 1 104 + 14 400 x (0,84 -
    //   0,93) + 4 800 x (0,86 - 0,84) = 1 104 - 1 296 + 96; Aust's 30 000 - (80 000 - 16 000 -
    //   15 600 - 15 200) = -3 200, the other way -2 800 + 6 000 x -0,10 + 2 000 x 0,10.
    //   "Omregningsdifferanser" 0,6 x -17 600 - 96 - 7 500 - 3 200 = -21 356, the other way last
    //   year's -1 996 and this year's 0,6 x -27 100 - 1 296 + 96 - 1 500 - 600 + 200 = -19 360.
    //   Minority 0,4 x 285 600 = 114 240; its share of the result 0,4 x 43 000 = 17 200. Result
    //   20 000 + 43 000 - 19 328 = 43 672. Assets 104 140 + 285 600 + 112 500 + 38 064 = 540 304 =
    //   350 000 - 21 356 + 114 240 + "Annen egenkapital" + 43 672: the majority's results of 2010
    //   and 2011, 35 264 + 35 684 = 70 948, less the minority's 17 200 of this year's, 53 748.
    wrong = WrongFigures(group, {
        {"B", "Goodwill", 38064},
        {"B", "Omregningsdifferanser", 21356},
        {"B", "Annen egenkapital", -53748},
        {"B", "Minoritetsinteresser", -114240},
        {"B", "Sum eiendeler", 540304},
        {"B", "Sum egenkapital og gjeld", -540304},
        {"I", "Avskrivning på goodwill", 19328},
        {"I", "Årsresultat", -43672},
        {"I", "Minoritetsinteressers andel av årsresultatet", -17200},
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(u"2012: "_qs + wrong.join(u"; "_qs)));
    // Each company's own cells of the balance worksheet: the goodwill and its translation in the
    // eliminations (kind 2), what the shares Datter's purchase still holds carry: 8 064 and the
    // translation -96 (a debit of 96, 8 064 - 8 160), Aust's 30 000 and -3 200; the minority's
    // part (kind 3) of Datter's translation 0,4 x -17 600 = -7 040, out of the group's reserve.
    const auto cell = [root](const QString& caption, int kind, const TJuridicalPerson& company) {
        auto* grid = dynamic_cast<TGridManager*>(root->BalanceLayout()->GridManager());
        const int row = RowOfCaption(*root->BalanceLayout(), caption);
        const TVnGroupColumn* column = grid ? grid->GetGroupColumn(kind) : nullptr;
        for (int i = 0; column && row >= 0 && i < column->ColumnCount(); ++i)
            if (column->GetColumn(i)->Id() == company.CompanyId())
                return column->GetColumn(i)->GetCell(row)->GetValue();
        return std::nan("");
    };
    QCOMPARE(cell(u"Goodwill"_qs, 2, *datter), 8064.0);
    QCOMPARE(cell(u"Omregningsdifferanser"_qs, 2, *datter), 96.0);
    QCOMPARE(cell(u"Omregningsdifferanser"_qs, 3, *datter), -7040.0);
    QCOMPARE(cell(u"Goodwill"_qs, 2, *aust), 30000.0);
    QCOMPARE(cell(u"Omregningsdifferanser"_qs, 2, *aust), 3200.0);

    // The line of rates: the minority's row 0,4 x -27 100 = -10 840 (its 0,4 x -17 600 = -7 040
    // at the end less 0,4 x 9 500 = 3 800 at the start); no shares sold this year.
    QCOMPARE(DcGetFloat(FormField(*root, "KOMPKFSUM", 1, "sid1 F92 value")), -10840.0);
    QCOMPARE(DcGetFloat(FormField(*root, "KOMPKFSUM", 1, "sid1 F94 value")), 0.0);
    // The cash flow: 43 672 + 19 328 = 63 000 from the operations; the rates on the cash,
    // Datter's 290 000 x -0,09 + 50 000 x -0,02 = -27 100 and Aust's 15 000 x -0,10 = -1 500:
    // -28 600; the other way the reserve's -19 360 and the minority's -10 840 less the goodwill's
    // -1 296 + 96 - 600 + 200 = -1 600. 34 400 = 502 240 (104 140 + 285 600 + 112 500) - 467 840.
    const ShownColumn expected2012 = CashFlowLines({
        {u"Resultat før skattekostnad"_qs, u"43 672"_qs},
        {u"Avskrivning på goodwill"_qs, u"19 328"_qs},
        {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, u"63 000"_qs},
        {u"Effekt av valutakursendringer"_qs, u"- 28 600"_qs},
        {u"Netto endring i kontanter og kontantekvivalenter"_qs, u"34 400"_qs},
        {u"Beholdning ved periodens begynnelse"_qs, u"467 840"_qs},
        {u"Beholdning ved periodens slutt"_qs, u"502 240"_qs},
        {u"Avvik: begynnelse + endring - slutt"_qs, u"0"_qs},
    });
    differ = Differences(expected2012, CashFlowColumnPlain(group, *main, 1)).join(u'\n');
    QVERIFY2(differ.isEmpty(), qPrintable(u"2012's cash flow, hand | shown:\n"_qs + differ));
    QTest::qWait(50);
    SaveLook(main, u"walk-2012-cash-flow.png"_qs);
    // "Sammenstilling merverdier": at the purchases 26 400 x 0,84 + 10 000 x 7,50 = 97 176,
    // amortised before 12 000 x 0,84 + 4 000 x 7,50 = 40 080, this year 19 328, left 38 064.
    QCOMPARE(GoodwillSummaryShown(group, *main), (QStringList{u"97176"_qs, u"40080"_qs, u"19328"_qs, u"38064"_qs}));
    // "Avskrivningsplan" of Datter's purchase goes on from the 3/4 of its shares held: 24 000, of
    // which 9 600 amortised before (2010's 4 800 and 2011's), 4 800 this year, 9 600 left as the
    // balance sheet holds it (8 064 / 0,84); the sale's page none; Aust's EUR 10 000, 4 000,
    // 2 000 and 4 000 left (30 000 / 7,50).
    QCOMPARE(ScheduleShown(group, 1), (QStringList{u"24 000"_qs, u"9 600"_qs, u"4 800"_qs, u"9 600"_qs}));
    SaveLook(main, u"walk-2012-schedule.png"_qs);
    QCOMPARE(ScheduleShown(group, austAcq + 1), (QStringList{u"0"_qs, u"0"_qs, u"0"_qs, u"0"_qs}));
    QCOMPARE(ScheduleShown(group, austAcq), (QStringList{u"10 000"_qs, u"4 000"_qs, u"2 000"_qs, u"4 000"_qs}));
}

VN_TEST_CLASS(TstVnGroupWalk);
#include "tst_VnGroupWalk.moc"
