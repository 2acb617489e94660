#include "AcquisitionFormsSupport.h"
#include "CashFlowWindowSupport.h"
#include "ForeignGroupSupport.h"
#include "StatementColumnsSupport.h"

#include "Engines/DuzoModelManager/ui/ButtonCtrl.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "Engines/DuzoModelManager/ui/FieldCtrl.h"
#include "group/DcForms.h"
#include "group/ui/VnBasDialogForm.h"
#include "import/CompanyDataRules.h"
#include "import/ui/ImportUiLibrary.h"
#include "System/Base/MessageService.h"
#include "common/RecordingMessages.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QScopeGuard>

#include <array>

using namespace shelltest;

namespace {

// The parent, kept in kroner, holds the shares in its subsidiary at their price and the rest in
// the bank, and earns nothing: 132 000 + 18 000 = 150 000, in 2010 and in 2011.
SieText TwoYearParent(int year)
{
    return ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, year,
                            {{1310, 13200000}, {1920, 1800000}, {2081, -15000000}}, {});
}
// The Swedish subsidiary in SEK, all of it in the bank, each year's result moved to other equity
// the next: 2010 earns 80 000, 2011 60 000.
//   2010: 230 000 = 100 000 + 50 000 + 80 000; 2011: 290 000 = 100 000 + 130 000 + 60 000
SieText TwoYearSubsidiary(int year)
{
    if (year == 2010)
        return ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2010,
                                {{1920, 23000000}, {2081, -10000000}, {2091, -5000000}, {2099, -8000000}}, {{3010, -8000000}});
    return ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2011,
                            {{1920, 29000000}, {2081, -10000000}, {2091, -13000000}, {2099, -6000000}}, {{3010, -6000000}});
}
// 2011 with a share issue: Datter raises its share capital by SEK 50 000 in cash (100 000 ->
// 150 000), its owners each paying in their share; the parent pays its 80 %, SEK 40 000 at the
// year's average 0,95, 38 000 kroner for its new shares, and earns 40 000 (sales).
//   Mor: 170 000 + 20 000 (18 000 + 40 000 - 38 000) = 150 000 + 40 000
//   Datter: 340 000 (290 000 + 50 000) = 150 000 + 130 000 + 60 000
std::vector<SieText> ShareIssueOf2011()
{
    return {ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2011, {{1310, 17000000}, {1920, 2000000}, {2081, -15000000}},
                             {{3010, -4000000}}),
            ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2011,
                             {{1920, 34000000}, {2081, -15000000}, {2091, -13000000}, {2099, -6000000}},
                             {{3010, -6000000}})};
}

TJuridicalPerson* FirstSubsidiary(TVnRoot& root)
{
    return root.FindCompanyList() ? root.FindCompanyList()->GetChildCompany(0) : nullptr;
}

// The company's form's field; invalid when the company has no such form.
TValuePath SubsidiaryFormField(TJuridicalPerson& company, const char* form, const char* child)
{
    TValuePath field;
    DcChildPath(company.Forms().PathOfName(QLatin1String(form)), QLatin1String(child), field);
    return field;
}

// How Datter came into the group: set up under K3 in a K3 group, its purchase worked on its K3
// acquisition form (page 1 the date and the share, page 2 the analysis); bought on the earlier
// rules' acquisition analysis (page 1) and consolidation form, in a group that stays on them or
// that is then switched to K3, Datter converted with those forms (its K3 acquisition form then
// holds the date and the share alone).
enum class Setup { K3, EarlierRules, ConvertedToK3 };

struct AnalysisPlace
{
    explicit AnalysisPlace(Setup setup) : K3(setup == Setup::K3) {}
    bool K3;
    const char* Form() const { return K3 ? "FORVARV" : "ACQ"; }
    QString Page() const { return K3 ? u"sid2 "_qs : u"sid1 "_qs; }
    QString Shown() const { return K3 ? u"FORVARV-2"_qs : u"ACQ-1"_qs; }
    // The surplus value the analysis specifies first.
    int Valuation() const { return K3 ? 32601 : 101; }
    TValuePath Field(TVnRoot& root, const QString& child) const
    {
        return FormField(root, Form(), 1, (Page() + child).toLatin1().constData());
    }
};

// The group switched to K3 as a user turns the acquisition analysis on in the base data (the
// switch saves the group as File).
void SwitchedToK3(ImportedGroup& group, QMainWindow& main, const QString& file)
{
    group.Root()->GetAcquisitionModule()->SetActive(false);
    group.Recorder.Questions.Answers = {kGroupAnswerYes};
    vntest::WhenModal<TVnBasDialogForm>([](TVnBasDialogForm& form) {
        form.AmModuleOnCheckBox->click();
        form.OkButton->click();
    });
    vntest::WhenModal<QFileDialog>([file](QFileDialog& dialog) { vntest::TypeFileName(dialog, file); });
    QVERIFY(vntest::ClickMenuItem(main, QStringLiteral("&Vantrol"), QString::fromUtf8("&Basuppgifter för vantrolen...")));
    group.RunQueue();
    QVERIFY(group.Root()->IsK3Group());
}

// The group of the parent alone switched to K3; then Datter imported from its file, given its
// acquisition date (Acquired, as the date dialog takes it) and set up under K3 as the import asks.
void DatterImportedIntoAK3Group(ImportedGroup& group, QMainWindow& main, const QString& file,
                                const QString& acquired = u"2010-01-01"_qs, const SieText& datter = TwoYearSubsidiary(2010))
{
    SwitchedToK3(group, main, file);
    if (QTest::currentTestFailed())
        return;
    importtest::WriteSieFile(group.Sie.path(), datter.Name, datter.Lines);
    // Yes to "Skal datterselskapet bruke oppkjøps- og konsolidering etter ny standard (enhetssyn)?".
    group.Recorder.Questions.Answers = {kGroupAnswerYes};
    vntest::WhenModal<QInputDialog>([acquired](QInputDialog& dialog) {
        dialog.setTextValue(acquired);
        dialog.accept();
    });
    vntest::WhenModal<TImportSIEForm>(ImportEveryRow);
    QVERIFY(group.Run("ImportSIEAction"));
    group.RunQueue();
    group.Recorder.Questions.DefaultAnswer = kGroupAnswerNo;
    QCOMPARE(group.Root()->FindCompanyList()->GetChildCount(), 1);
}

// 80 % of Datter bought on 1 January 2010 for 132 000 kroner, its equity then SEK 100 000 and
// 50 000, goodwill over five years, the rate "0,88" typed in the analysis window; then the
// machines' surplus value specified through "Spesifiser" on it: SEK 20 000 more than their book
// value (0), over five years.
void BuyEightyPercentWithASurplus(ImportedGroup& group, QWidget& main, Setup setup)
{
    const AnalysisPlace place(setup);
    TVnRoot& root = *group.Root();
    TJuridicalPerson* datter = FirstSubsidiary(root);
    QVERIFY(datter);
    if (setup != Setup::EarlierRules) {
        QVERIFY(DcSetFloat(SubsidiaryFormField(*datter, "FORVARV", "sid1 F11 value"), 0.8));
        QVERIFY(DcSetString(SubsidiaryFormField(*datter, "FORVARV", "sid1 F55 value"), u"2010-01-01"_qs));
    }
    if (!place.K3) {
        QVERIFY(EightyPercentSubsidiary(root) == datter);
        QVERIFY(DcSetString(place.Field(root, u"F1 value"_qs), u"2010-1-1"_qs));
    }
    const std::pair<const char*, int> typed[] = {
        {"F3 value", 132000}, {"F10 value", 100000}, {"F11 value", 50000}, {"F23 value", 5}};
    for (const auto& [field, amount] : typed)
        QVERIFY2(DcSetInteger(place.Field(root, QLatin1String(field)), amount), field);
    group.RunQueue();
    group.Module.QueueShowForm(place.Shown(), 1);
    group.RunQueue();
    QVERIFY(ActiveFormManager(group) && ActiveFormManager(group)->CurrentView());
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    TDuzoView& view = *ActiveFormManager(group)->CurrentView();
    TypeInto(group, view, "FieldRate", u"0,88"_qs);
    QCOMPARE(DcGetFloat(place.Field(root, u"F7 value"_qs)), 0.88);
    auto* specify = dynamic_cast<TButtonCtrl*>(pagetest::ControlNamed(view, "SpecifyAsset"));
    QVERIFY(specify);
    specify->click();
    group.RunQueue();
    const std::pair<const char*, int> surplus[] = {
        {"sid1 F2 value", 223}, {"sid1 F4 value", 0}, {"sid1 F3 value", 20000}, {"sid1 F6 value", 5}};
    for (const auto& [field, amount] : surplus)
        QVERIFY2(DcSetInteger(FormField(root, "VARDE", place.Valuation(), field), amount), field);
    group.RunQueue();
}

// The group of 2010 with Datter held from 31 December 2009 and no rate typed yet: under K3 Datter
// comes in switched to K3 after its parent with that date, else its purchase on the earlier
// rules' analysis is dated so; SEK at 89 (average) and 92 (closing). Null, the test failed, when
// it could not be made.
std::unique_ptr<ImportedGroup> DatedBeforeTheYear(Setup setup)
{
    const AnalysisPlace place(setup);
    const bool k3 = setup == Setup::K3;
    std::vector<SieText> files{TwoYearParent(2010)};
    if (!k3)
        files.push_back(TwoYearSubsidiary(2010));
    auto group = std::make_unique<ImportedGroup>(QStringList{}, files);
    TVnRoot* root = group->Root();
    TVnMainForm* main = ShownMainWindow(*group);
    if (!group->Imported || !main) {
        QTest::qFail("the group was not made", __FILE__, __LINE__);
        return nullptr;
    }
    if (k3)
        DatterImportedIntoAK3Group(*group, *main, group->Sie.filePath(u"konsern.vtr"_qs), u"2009-12-31"_qs);
    else if (!EightyPercentSubsidiary(*root) || !DcSetString(place.Field(*root, u"F1 value"_qs), u"2009-12-31"_qs))
        QTest::qFail("Datter's purchase was not dated", __FILE__, __LINE__);
    if (QTest::currentTestFailed())
        return nullptr;
    SetSekRates(*root, u"89"_qs, u"92"_qs);
    return group;
}

// The group of the two years up to the end of 2010 (the purchase worked below), in a group under
// K3 with Datter set up under K3, else on the earlier rules: Datter made SEK, bought and its
// surplus value specified, the rates of 2010 (average 0,89, closing 0,92) and its translation
// booked on its "Saldo" page as the page asks, -8 400. Null (the test failed) where a step did
// not go.
std::unique_ptr<ImportedGroup> BoughtIn2010(Setup setup)
{
    const AnalysisPlace place(setup);
    const bool k3 = setup == Setup::K3;
    // Set up under K3, Datter comes into the group switched to K3 after its parent.
    std::vector<SieText> files{TwoYearParent(2010)};
    if (!k3)
        files.push_back(TwoYearSubsidiary(2010));
    auto group = std::make_unique<ImportedGroup>(QStringList{}, files);
    TVnRoot* root = group->Root();
    TVnMainForm* main = ShownMainWindow(*group);
    if (!group->Imported || !main) {
        QTest::qFail("the group was not made", __FILE__, __LINE__);
        return nullptr;
    }
    if (k3)
        DatterImportedIntoAK3Group(*group, *main, group->Sie.filePath(u"konsern.vtr"_qs));
    else if (setup == Setup::ConvertedToK3)
        SwitchedToK3(*group, *main, group->Sie.filePath(u"konsern.vtr"_qs));
    if (QTest::currentTestFailed())
        return nullptr;
    TJuridicalPerson* datter = FirstSubsidiary(*root);
    [&] {
        QVERIFY(datter);
        QCOMPARE(int(datter->K3Mode), setup == Setup::EarlierRules ? 0 : 1);
        QCOMPARE(datter->Forms().HasName(u"KOPPLING"_qs), !k3);
        if (setup != Setup::EarlierRules)
            QCOMPARE(DcGetBool(SubsidiaryFormField(*datter, "FORVARV", "Carries")), k3);
        QVERIFY(WorkOnCompany(*group, u"Datter"_qs, [setup](TShowCompanyDataForm& dialog) {
            MakeSek(dialog);
            // A K3 subsidiary has its acquisition date; the switch asked none of a company on
            // the earlier rules' forms.
            if (setup == Setup::ConvertedToK3) {
                QCOMPARE(dialog.AcquisitionDateEdit->text(), QString());
                dialog.AcquisitionDateEdit->setText(u"01.01.2010"_qs);
            }
            dialog.OKButton->click();
        }));
        QVERIFY(datter->IsForeign());
        BuyEightyPercentWithASurplus(*group, *main, setup);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(DcGetInteger(place.Field(*root, u"F21 value"_qs)), 5400);
        QCOMPARE(DcGetInteger(place.Field(*root, u"F22 value"_qs)), 18320);

        SetSekRates(*root, u"89"_qs, u"92"_qs);
        SaldoShown shown;
        QVERIFY(WorkOnCompany(*group, u"Datter"_qs, [&shown](TShowCompanyDataForm& dialog) {
            shown = ShownOnSaldo(dialog);
            dialog.reject();
        }));
        QCOMPARE(shown.Booking, u"Skriv "_qs + BalanceText(-8400) + u" i feltet for omregningsdifferanse"_qs);
        QVERIFY(BookOnSaldo(*group, u"-8400"_qs, shown));
        QCOMPARE(shown.Kroner, BalanceText(0));
    }();
    if (QTest::currentTestFailed())
        return nullptr;
    return group;
}

// "Nytt år" into 2011, the companies read from their 2011 files and SEK at 95 average and 100
// closing.
void IntoTheSecondYear(ImportedGroup& group, QMainWindow& main, const std::vector<SieText>& files)
{
    QVERIFY(NewYearFromTheMenu(group, main));
    QCOMPARE(group.Root()->GetCompanyList()->GetYearStart(), u"01012011"_qs);
    for (const SieText& file : files)
        importtest::WriteSieFile(group.Sie.path(), file.Name, file.Lines);
    QVERIFY(UpdateFromTheFiles(group, main));
    SetSekRates(*group.Root(), u"95"_qs, u"100"_qs);
}

// «Egenkapital i konsernet» as its fallback works it, where the layouts lack the template's sum
// rows the module reads the worksheets' totals from (it then writes WorksheetKnown false): from
// the companies' own figures and their eliminations. The owners' equity, the minority's, the
// result and the minority's share of it that differ from Hand, "field: shown for hand".
QString FallbackDiffers(ImportedGroup& group, const std::array<double, 4>& hand)
{
    TVnRoot& root = *group.Root();
    if (!DcSetBoolean(FormField(root, "EKKC", 1, "WorksheetKnown"), false))
        return u"no EKKC"_qs;
    QStringList wrong;
    const char* fields[] = {"sid1 F10 value", "sid1 F11 value", "sid1 F13 value", "sid1 F14 value"};
    for (size_t i = 0; i < hand.size(); ++i)
        if (const double shown = DcGetFloat(FormField(root, "EKKC", 1, fields[i])); shown != hand[i])
            wrong << QStringLiteral("%1: %2 for %3").arg(QLatin1String(fields[i])).arg(shown).arg(hand[i]);
    // The module writes it again at its next pass.
    root.GetAcquisitionModule()->RecalculateRows();
    return wrong.join(u"; "_qs);
}

// The line of the column with that caption, "caption: text"; empty without one.
QString ColumnLineOf(const ShownColumn& column, const QString& caption)
{
    for (const QString& line : column)
        if (line.startsWith(caption + u": "_qs))
            return line;
    return {};
}

// The hand-worked lines ("caption: text") the column shows otherwise, as "hand | shown".
QStringList LinesNotAsWorked(const ShownColumn& column, const QStringList& hand)
{
    QStringList differ;
    for (const QString& line : hand)
        if (ColumnLineOf(column, line.section(u": "_qs, 0, 0)) != line)
            differ << line + u" | "_qs + ColumnLineOf(column, line.section(u": "_qs, 0, 0));
    return differ;
}

// A sale of Datter's shares in 2010 on 1 July at 0,90, through Ctrl+A: the change of the share,
// the price (all of it received in cash), and the files of the parent and of Datter.
struct K3Sale
{
    int Change = 0;
    int Price = 0;
    SieText Parent;
    SieText Datter;
};

// 20 % sold for 60 000 kroner. The parent: the shares cost it 20/80 of 132 000 = 33 000, its own
// gain 27 000 (8070); shares 99 000, cash 18 000 + 60 000 = 78 000, equity 150 000 + 27 000.
// Datter as in TwoYearSubsidiary, the year's 80 000 earned.
K3Sale QuarterSold()
{
    return {-20, 60000,
            ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2010,
                             {{1310, 9900000}, {1920, 7800000}, {2081, -15000000}, {2099, -2700000}}, {{8070, -2700000}}),
            TwoYearSubsidiary(2010)};
}

// All 80 % sold for 170 000 kroner. The parent: its own gain 170 000 - 132 000 = 38 000; cash
// 18 000 + 170 000 = 188 000, equity 150 000 + 38 000. Datter's file holds the year up to the
// sale, when it left the group: SEK 40 000 earned, 190 000 in the bank = 100 000 + 50 000 + 40 000.
K3Sale EverythingSold()
{
    return {-80, 170000,
            ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2010,
                             {{1920, 18800000}, {2081, -15000000}, {2099, -3800000}}, {{8070, -3800000}}),
            ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2010,
                             {{1920, 19000000}, {2081, -10000000}, {2091, -5000000}, {2099, -4000000}}, {{3010, -4000000}})};
}

// A K3 group of 2010 with Datter set up under K3 and made SEK, 80 % of it bought on 1 January for
// 132 000 kroner at 0,88 on its K3 acquisition form (its equity SEK 100 000 and 50 000, the
// goodwill SEK 150 000 - 120 000 = 30 000 not amortised), then the sale made through Ctrl+A
// ("Nytt förvärv/avyttring") on 1 July at 0,90, its equity then SEK 100 000, 50 000 and the half
// year's 40 000, the sale's page typed as a user does. SEK at 0,89 and 0,92.
std::unique_ptr<ImportedGroup> K3Sold(const K3Sale& sale)
{
    auto group = std::make_unique<ImportedGroup>(QStringList{}, std::vector<SieText>{sale.Parent});
    TVnMainForm* main = ShownMainWindow(*group);
    if (!group->Imported || !main) {
        QTest::qFail("the group was not made", __FILE__, __LINE__);
        return nullptr;
    }
    DatterImportedIntoAK3Group(*group, *main, group->Sie.filePath(u"konsern.vtr"_qs), u"2010-01-01"_qs, sale.Datter);
    if (QTest::currentTestFailed())
        return nullptr;
    TVnRoot& root = *group->Root();
    [&] {
        TJuridicalPerson* datter = FirstSubsidiary(root);
        QVERIFY(datter && datter->IsK3());
        QVERIFY(WorkOnCompany(*group, u"Datter"_qs, [](TShowCompanyDataForm& dialog) {
            MakeSek(dialog);
            dialog.OKButton->click();
        }));
        QVERIFY(DcSetFloat(SubsidiaryFormField(*datter, "FORVARV", "sid1 F11 value"), 0.8));
        QVERIFY(DcSetString(SubsidiaryFormField(*datter, "FORVARV", "sid1 F55 value"), u"2010-01-01"_qs));
        const std::pair<const char*, int> bought[] = {
            {"sid2 F3 value", 132000}, {"sid2 F10 value", 100000}, {"sid2 F11 value", 50000}, {"sid2 F23 value", 0}};
        for (const auto& [field, amount] : bought)
            QVERIFY2(DcSetInteger(FormField(root, "FORVARV", 1, field), amount), field);
        group->RunQueue();
        group->Module.QueueShowForm(u"FORVARV-2"_qs, 1);
        group->RunQueue();
        QVERIFY(ActiveFormManager(*group) && ActiveFormManager(*group)->CurrentView());
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        TypeInto(*group, *ActiveFormManager(*group)->CurrentView(), "FieldRate", u"0,88"_qs);
        QCOMPARE(DcGetInteger(FormField(root, "FORVARV", 1, "sid2 F22 value")), 30000);

        // The dialog offers Datter for a sale only and opens the sale on its page "Oppkjøp/Salg".
        QVERIFY(group->Run("ShowTableBalanceRowManagerAction"));
        group->RunQueue();
        const std::optional<bool> refused = PressNewAcquisition(*group, main, sale.Change);
        QVERIFY2(refused && !*refused, qPrintable(group->Recorder.Messages.join(u' ')));
        QCOMPARE(DcGetFloat(FormField(root, "FORVARV", 2, "sid1 F11 value")), sale.Change / 100.0);
        QCOMPARE(DcGetInteger(FormField(root, "FORVARV", 2, "ParentInstance")), 1);
        TDuzoView* page = ActiveFormManager(*group) ? ActiveFormManager(*group)->CurrentView() : nullptr;
        QVERIFY(page);
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        // Page 1 takes no tab stops: the cursor stays in the field.
        TypeInto(*group, *page, "FieldDate", u"01.07.2010"_qs, true);
        QCOMPARE(DcGetDateText(FormField(root, "FORVARV", 2, "AcqDate"), 0), u"01.07.2010"_qs);
        SaveLook(main, u"k3-sale-page.png"_qs);
        const QSize size = main->size();
        main->resize(800, 600);
        QApplication::processEvents();
        SaveLook(main, u"k3-sale-page-800x600.png"_qs);
        main->resize(size);
        const std::pair<const char*, int> sold[] = {{"sid2 F3 value", sale.Price}, {"sid2 F4 value", sale.Price},
                                                    {"sid2 F10 value", 100000}, {"sid2 F11 value", 50000},
                                                    {"sid2 F13 value", 40000}};
        for (const auto& [field, amount] : sold)
            QVERIFY2(DcSetInteger(FormField(root, "FORVARV", 2, field), amount), field);
        group->RunQueue();
        group->Module.QueueShowForm(u"FORVARV-2"_qs, 2);
        group->RunQueue();
        QVERIFY(ActiveFormManager(*group) && ActiveFormManager(*group)->CurrentView());
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        TypeInto(*group, *ActiveFormManager(*group)->CurrentView(), "FieldRate", u"0,90"_qs);
        SetSekRates(root, u"89"_qs, u"92"_qs);
    }();
    if (QTest::currentTestFailed())
        return nullptr;
    return group;
}

} // namespace

Q_DECLARE_METATYPE(Setup)

// A Swedish subsidiary kept in SEK, bought by a Norwegian parent, over two years: in a group under
// K3 with the purchase on the subsidiary's K3 acquisition form, in a group on the earlier rules
// with it on the acquisition analysis and the consolidation form, and in such a group switched to
// K3 afterwards.
class TstVnK3ForeignSubsidiary : public QObject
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

    // A K3 subsidiary's purchase form carries the analysis's "Avskrivningsplan" as its page 3.
    // Notes a version before 2022.11 kept there on the goodwill (field 41) and what is left of it
    // (46), in the text that version stored, move as such a group opens to the fields the page
    // shows them on now (80 and 83), whole, and the page marks them; the goodwill amortised before
    // the year (81) had none and has none.
    void k3ScheduleNotesFollowTheirFigures()
    {
        const std::unique_ptr<ImportedGroup> made = BoughtIn2010(Setup::K3);
        if (!made)
            return;
        ImportedGroup& group = *made;
        TVnRoot* root = group.Root();
        TJuridicalPerson* datter = FirstSubsidiary(*root);
        QVERIFY(datter);
        const int forvarv = datter->Forms().PathOfName(u"FORVARV"_qs).Instance();
        const IDuzoAddressPtr notes =
            NewFieldAddress(QString(), root->RootId(), u"FORVARV"_qs, true, u"FieldNotes"_qs, 0, 3, forvarv);
        QVERIFY(notes);
        QVERIFY(SetDuzoValueText(*notes, u"[(41,\"Goodwill\",\"\",\"Ved kjøpet\",\"0\"),(46,\"Rest\",\"\",\"\",\"0\")]"_qs));
        QCOMPARE(MoveScheduleNotesOfEarlierForms(root->RootId()), 2);
        QCOMPARE(GetDuzoEncodedText(*notes), u"[(80,\"Goodwill\",\"\",\"Ved kjøpet\",\"0\"),(83,\"Rest\",\"\",\"\",\"0\")]"_qs);
        group.Module.QueueShowForm(u"FORVARV-3"_qs, forvarv);
        group.RunQueue();
        TFormManager* form = ActiveFormManager(group);
        QVERIFY(form && form->CurrentView());
        const auto noted = [&](const char* name) {
            auto* field = dynamic_cast<TFieldCtrl*>(pagetest::ControlNamed(*form->CurrentView(), name));
            return field && field->HasFieldNote();
        };
        QVERIFY(noted("FieldGoodwill"));
        QVERIFY(noted("FieldGoodwillRemaining"));
        QVERIFY(!noted("FieldGoodwillBefore"));
    }

    // The same purchase gives the same figures wherever it is worked: the rules of translation,
    // goodwill, surplus values and the minority are the same under K3 and before. Converted to K3
    // with its analysis, Datter's K3 acquisition form is given the date and the share, and its
    // analysis page (which it does not use) the table's closing rate 0,92 as a purchase of the
    // year is; the equity bought is still translated at the purchase's 0,88. Before, the year of
    // the purchase took it at 0,92, and Datter's translation was only 80 000 x (0,92 - 0,89) =
    // 2 400.
    //
    // The purchase: 80 % on 1 January 2010 for 132 000 kroner at 0,88 (SEK 150 000), Datter's
    // equity SEK 100 000 and 50 000; the machines worth SEK 20 000 more than their book value
    // (0), over five years, the deferred tax 27 % (5 400), net 14 600. Goodwill 150 000 - 0,8 x
    // (150 000 + 14 600) = SEK 18 320; the other way, 132 000 - 0,8 x 164 600 x 0,88 = 132 000 -
    // 115 878,4 = 16 121,6 kroner, / 0,88 = 18 320. Over five years, SEK 3 664 a year.
    //
    // 2010 (average 0,89, closing 0,92):
    //   Datter: SEK 230 000 x 0,92 = 211 600 = share capital 88 000 + other equity 44 000 (both
    //   at 0,88) + the result 80 000 x 0,89 = 71 200 + its translation 8 400, the field of its
    //   "Saldo" page -8 400; the other way, 150 000 x (0,92 - 0,88) + 80 000 x (0,92 - 0,89) =
    //   6 000 + 2 400.
    //   The surplus: 16 000 left x 0,92 = 14 720, amortised 4 000 x 0,89 = 3 560; its tax 27 %
    //   of 16 000, 4 320 x 0,92 = 3 974 (3 974,4), released 1 080 x 0,89 = 961 (961,2).
    //   Goodwill 14 656 left x 0,92 = 13 484 (13 483,52), amortised 3 664 x 0,89 = 3 261
    //   (3 260,96).
    //   Result 71 200 - 3 560 + 961 - 3 261 = 65 340. The minority's 0,2 x 71 200 = 14 240 less
    //   its share of the surplus amortised net of tax, 0,2 x 2 920 x 0,89 = 520 (519,76): 13 720;
    //   the majority's 51 620.
    //   Minority interests 0,2 x 211 600 = 42 320 and 0,2 x 11 680 x 0,92 = 2 149 (2 149,12):
    //   44 469.
    //   Assets 18 000 + 211 600 + 14 720 + 13 484 = 257 804, the deferred tax 3 974: equity
    //   253 830, the majority's 209 361.
    //   "Omregningsdifferanser" the majority's translation: 209 361 - 150 000 - 51 620 = 7 741;
    //   the other way, 0,8 x 8 400 = 6 720, the goodwill's 13 483,52 - (16 121,6 - 3 260,96) =
    //   622,88 and 80 % of the surplus net of tax's 11 680 x 0,92 - (14 600 x 0,88 - 2 920 x
    //   0,89) = 496,4, 397,12: 7 740, the krone the rounding of the amounts (the goodwill
    //   +0,48, its amortisation +0,04, the tax -0,4 and +0,2, the minority's -0,12 and +0,24).
    //   "Annen egenkapital": nothing earned before the year, less the minority's 13 720 of the
    //   result that "Årets resultat" holds whole: shown 13 720 (150 000 - 13 720 + 7 741 +
    //   65 340 = 209 361).
    //   The summary of surplus values at the closing rate, the year's amortisation at the
    //   average: the machines 20 000 x 0,92 = 18 400 bought, 3 560 amortised, 14 720 left; the
    //   goodwill 18 320 x 0,92 = 16 854 (16 854,4) bought, 3 261, 13 484 left; the deferred tax
    //   3 974.
    //
    // 2011 after "Nytt år" (average 0,95, closing 1,00): "Nytt år" carries Datter's share capital
    // at 88 000 and its other equity (SEK 130 000) at 44 000 + 71 200 = 115 200.
    //   Datter: SEK 290 000 = 88 000 + 115 200 + the result 60 000 x 0,95 = 57 000 + 29 800 of
    //   translation: 2010's 8 400 and 230 000 x 0,08 + 60 000 x 0,05 = 21 400; the field -29 800.
    //   The surplus 12 000 x 1,00 = 12 000, amortised 4 000 x 0,95 = 3 800; its tax 3 240,
    //   released 1 080 x 0,95 = 1 026.
    //   Goodwill 10 992 x 1,00 = 10 992, amortised 3 664 x 0,95 = 3 481 (3 480,8).
    //   Result 57 000 - 3 800 + 1 026 - 3 481 = 50 745; the minority's 0,2 x 57 000 = 11 400 less
    //   0,2 x 2 920 x 0,95 = 555 (554,8): 10 845; the majority's 39 900.
    //   Minority interests 0,2 x 290 000 + 0,2 x 8 760 = 58 000 + 1 752 = 59 752.
    //   Assets 18 000 + 290 000 + 12 000 + 10 992 = 330 992, the deferred tax 3 240: equity
    //   327 752, the majority's 268 000.
    //   "Omregningsdifferanser" 268 000 - 150 000 - 51 620 - 39 900 = 26 480; the other way, 0,8
    //   x 29 800 = 23 840, the goodwill's 10 992 - (16 121,6 - 3 260,96 - 3 480,8) = 1 612,16 and
    //   0,8 x (8 760 - (12 848 - 2 598,8 - 2 774)) = 0,8 x 1 284,8 = 1 027,84: 26 480.
    //   "Annen egenkapital" 2010's majority result 51 620 less the minority's 10 845 of this
    //   year's: -40 775 (150 000 + 40 775 + 26 480 + 50 745 = 268 000).
    //   The summary of surplus values: the machines 20 000 bought, 4 000 x 1,00 amortised before,
    //   3 800 this year, 12 000 left (20 000 - 4 000 - 4 000 = SEK 12 000); the goodwill 18 320
    //   bought, 3 664 before, 3 481, 10 992 left (18 320 - 2 x 3 664 = SEK 10 992); the deferred
    //   tax 3 240.
    //   The cash flow: at the start 18 000 + 230 000 x 0,92 = 229 600, at the end 18 000 +
    //   290 000 = 308 000, a change of 78 400. Datter's cash earned, SEK 60 000 x 0,95 = 57 000;
    //   what the rates moved on its cash, 230 000 x (1,00 - 0,92) + 60 000 x (1,00 - 0,95) =
    //   21 400, of which the line of tax paid holds the deferred tax's, 4 320 x (1,00 - 0,92) -
    //   1 080 x (1,00 - 0,95) = 291,6 (the tax 3 974 -> 3 240 and 1 026 released: -734 + 1 026 =
    //   292): "Effekt av valutakursendringer" 21 108 and the operating activities 57 292; the
    //   other way, by the equity: the reserve 7 741 -> 26 480 (+18 739), the minority's share of
    //   the translation 44 469 -> 59 752 less its 10 845 of the result (+4 438), less what the
    //   rates moved on the goodwill and the surplus net of tax, which are no cash: 10 992 + 3 481
    //   - 13 484 = 989 and 12 000 - 3 240 + 3 800 - 1 026 - (14 720 - 3 974) = 788, and the
    //   deferred tax's 292: 18 739 + 4 438 - 989 - 788 - 292 = 21 108. "Avvik" 229 600 + 57 292 +
    //   21 108 - 308 000 = 0.
    //   Last year's columns are 2010 as it was shown.
    void foreignSubsidiaryOverTwoYears_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::newRow("K3 group, the K3 acquisition form") << Setup::K3;
        QTest::newRow("earlier rules, ACQ and KOPPLING") << Setup::EarlierRules;
        QTest::newRow("converted to K3 with ACQ and KOPPLING") << Setup::ConvertedToK3;
    }
    void foreignSubsidiaryOverTwoYears()
    {
        QFETCH(Setup, setup);
        const std::unique_ptr<ImportedGroup> made = BoughtIn2010(setup);
        if (!made)
            return;
        ImportedGroup& group = *made;
        TVnMainForm* main = ShownMainWindow(group);
        SaldoShown shown;
        QStringList wrong = WrongFigures(group, {
            {"B", "Aksjekapital", -150000},
            {"B", "Annen egenkapital", 13720},
            {"B", "Omregningsdifferanser", -7741},
            {"B", "Goodwill", 13484},
            {"I", "Avskrivning på goodwill", 3261},
            {"B", "Sum eiendeler", 257804},
            {"B", "Sum egenkapital og gjeld", -257804},
            {"B", "Sum egenkapital", -253830},
            {"B", "Minoritetsinteresser", -44469},
            {"B", "Årets resultat", -65340},
            {"I", "Årsresultat", -65340},
            {"I", "Minoritetsinteressers andel av årsresultatet", -13720},
            {"EKKC", "sid1 F10 value", 209361},
            {"EKKC", "sid1 F11 value", 44469},
            {"EKKC", "sid1 F12 value", 253830},
            {"EKKC", "sid1 F13 value", 65340},
            {"EKKC", "sid1 F14 value", 13720},
            {"EKKC", "sid1 F15 value", 51620},
            {"SUMVARDE", "sid1 F30 value", 18400},
            {"SUMVARDE", "sid1 F31 value", 0},
            {"SUMVARDE", "sid1 F32 value", 3560},
            {"SUMVARDE", "sid1 F33 value", 14720},
            {"SUMVARDE", "sid1 F50 value", 16854},
            {"SUMVARDE", "sid1 F51 value", 0},
            {"SUMVARDE", "sid1 F52 value", 3261},
            {"SUMVARDE", "sid1 F53 value", 13484},
            {"SUMVARDE", "sid1 F60 value", 3974},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2010: "_qs + wrong.join(u"; "_qs)));
        const ClosedYear shown2010 = ClosedYearShown(group, *main);

        IntoTheSecondYear(group, *main, {TwoYearParent(2011), TwoYearSubsidiary(2011)});
        if (QTest::currentTestFailed())
            return;
        QVERIFY(BookAsAsked(group, -29800, shown));
        wrong = WrongFigures(group, {
            {"B", "Aksjekapital", -150000},
            {"B", "Annen egenkapital", -40775},
            {"B", "Omregningsdifferanser", -26480},
            {"B", "Goodwill", 10992},
            {"I", "Avskrivning på goodwill", 3481},
            {"B", "Sum eiendeler", 330992},
            {"B", "Sum egenkapital og gjeld", -330992},
            {"B", "Sum egenkapital", -327752},
            {"B", "Minoritetsinteresser", -59752},
            {"B", "Årets resultat", -50745},
            {"I", "Årsresultat", -50745},
            {"I", "Minoritetsinteressers andel av årsresultatet", -10845},
            {"EKKC", "sid1 F10 value", 268000},
            {"EKKC", "sid1 F11 value", 59752},
            {"EKKC", "sid1 F12 value", 327752},
            {"EKKC", "sid1 F13 value", 50745},
            {"EKKC", "sid1 F14 value", 10845},
            {"EKKC", "sid1 F15 value", 39900},
            {"SUMVARDE", "sid1 F30 value", 20000},
            {"SUMVARDE", "sid1 F31 value", 4000},
            {"SUMVARDE", "sid1 F32 value", 3800},
            {"SUMVARDE", "sid1 F33 value", 12000},
            {"SUMVARDE", "sid1 F50 value", 18320},
            {"SUMVARDE", "sid1 F51 value", 3664},
            {"SUMVARDE", "sid1 F52 value", 3481},
            {"SUMVARDE", "sid1 F53 value", 10992},
            {"SUMVARDE", "sid1 F60 value", 3240},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2011: "_qs + wrong.join(u"; "_qs)));

        const ShownColumn cashFlow = CashFlowColumnPlain(group, *main, 1);
        const QStringList hand{u"Effekt av valutakursendringer: 21 108"_qs,
                               u"Netto endring i kontanter og kontantekvivalenter: 78 400"_qs,
                               u"Beholdning ved periodens begynnelse: 229 600"_qs,
                               u"Beholdning ved periodens slutt: 308 000"_qs,
                               u"Avvik: begynnelse + endring - slutt: 0"_qs};
        const QStringList differ = LinesNotAsWorked(cashFlow, hand);
        QVERIFY2(differ.isEmpty(), qPrintable(u"2011's cash flow, hand | shown:\n"_qs + differ.join(u'\n')
                                              + u"\n\n"_qs + cashFlow.join(u'\n')));
        const QString lastYear = LastYearDifferences(group, *main, shown2010.Statements, shown2010.Equity);
        QVERIFY2(lastYear.isEmpty(), qPrintable(u"2010 as shown | last year's columns in 2011:\n"_qs + lastYear));
    }
    // 2011 of the two years with a share issue in Datter (ShareIssueOf2011), the parent's 38 000
    // eliminated against the share capital it bought in a column of its own as the help tells.
    // The minority paid in its 20 %, SEK 10 000 at the average 0,95 (new capital is translated at
    // it), 9 500 kroner: cash from outside the group that only the row "Innbetalt egenkapital"
    // shows, and the minority's paid-in equity wherever the purchase was worked (before, the words
    // named the 9 500 with Datter AB set up under K3, but not as the minority's paid-in equity).
    //   Datter's translation: 2010's 8 400, the year's 230 000 x (1,00 - 0,92) + 60 000 x (1,00
    //   - 0,95) = 21 400 and the new capital's 50 000 x (1,00 - 0,95) = 2 500: 32 300; the other
    //   way, 340 000 - 88 000 - 47 500 (the new capital) - 115 200 - 57 000 = 32 300.
    //   The cash: at the start 18 000 + 230 000 x 0,92 = 229 600, at the end 20 000 + 340 000 =
    //   360 000, a change of 130 400: the parent's 40 000 and Datter's 57 000 earned with the
    //   deferred tax's 292 (as in the two years): 97 292; the rates on Datter's cash 18 400 +
    //   3 000 + 2 500 = 23 900 less those 292: 23 608; the minority's 9 500 (the parent's
    //   38 000 stays in the group). 97 292 + 23 608 + 9 500 = 130 400.
    // Not typed, "Avvik" is 229 600 + 120 900 - 360 000 = -9 500 and the words name it with
    // Datter AB as the minority's paid-in equity; typed in the row "Innbetalt egenkapital" of the
    // layout editor, the check is 0 and the words name nothing.
    void minorityPaidInNamed_data() { foreignSubsidiaryOverTwoYears_data(); }
    void minorityPaidInNamed()
    {
        QFETCH(Setup, setup);
        const std::unique_ptr<ImportedGroup> made = BoughtIn2010(setup);
        if (!made)
            return;
        ImportedGroup& group = *made;
        TVnRoot* root = group.Root();
        TVnMainForm* main = ShownMainWindow(group);
        main->resize(1600, 1000);
        IntoTheSecondYear(group, *main, ShareIssueOf2011());
        if (QTest::currentTestFailed())
            return;
        SaldoShown shown;
        QVERIFY(WorkOnCompany(group, u"Datter"_qs, [&shown](TShowCompanyDataForm& dialog) {
            shown = ShownOnSaldo(dialog);
            dialog.reject();
        }));
        QCOMPARE(shown.Booking, u"Skriv "_qs + BalanceText(-32300) + u" i feltet for omregningsdifferanse"_qs);
        QVERIFY(BookOnSaldo(group, u"-32300"_qs, shown));
        QVERIFY(EliminateShareIssue(*root, 38000, {{u"Aksjekapital"_qs, 38000}}));
        root->GetAcquisitionModule()->RecalculateRows();

        const QString named = u"Minoritetsinteresser hos Datter AB, innbetalt egenkapital fra minoriteten (- 9 500 av avviket)"_qs;
        double check = 0;
        QString words = CashFlowTableWords(group, *main, check);
        QVERIFY2(check == -9500, qPrintable(QString::number(check) + u'\n' + words));
        QVERIFY2(words.contains(u"forklarer dem: "_qs + named + u". "_qs), qPrintable(words));
        const QStringList hand{u"Netto kontantstrøm fra operasjonelle aktiviteter: 97 292"_qs,
                               u"Effekt av valutakursendringer: 23 608"_qs,
                               u"Beholdning ved periodens begynnelse: 229 600"_qs,
                               u"Beholdning ved periodens slutt: 360 000"_qs};
        QStringList differ = LinesNotAsWorked(CashFlowColumnPlain(group, *main, 1), hand);
        QVERIFY2(differ.isEmpty(), qPrintable(u"2011's cash flow, hand | shown:\n"_qs + differ.join(u'\n')));

        TypePaidInOnTheCashFlow(group, *main, u"9500"_qs);
        if (QTest::currentTestFailed())
            return;
        words = CashFlowTableWords(group, *main, check);
        QVERIFY2(check == 0 && !words.contains(u"Minoritetsinteresser"_qs)
                     && !words.contains(u"Beholdningen ved periodens begynnelse pluss netto endring"_qs),
                 qPrintable(QString::number(check) + u'\n' + words));
    }
    // A purchase first dated before the year, its date then typed into the year where the user
    // keeps it: on the K3 acquisition form's page 1, or on the analysis. SEK stands at 89 average
    // and 92 closing per 100; a purchase of the year starts from the closing rate per krone, 0,92,
    // and the analysis no longer says its rate is missing. Before, a date typed on the K3 form
    // proposed no rate: the analysis said the rate was missing until the rates were set again.
    void purchaseRateProposedWhenTheDateComesIntoTheYear_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::newRow("K3 group, the K3 acquisition form") << Setup::K3;
        QTest::newRow("earlier rules, ACQ and KOPPLING") << Setup::EarlierRules;
    }
    void purchaseRateProposedWhenTheDateComesIntoTheYear()
    {
        QFETCH(Setup, setup);
        const AnalysisPlace place(setup);
        const bool k3 = setup == Setup::K3;
        const std::unique_ptr<ImportedGroup> made = DatedBeforeTheYear(setup);
        if (!made)
            return;
        ImportedGroup& group = *made;
        TVnRoot* root = group.Root();
        TVnMainForm* main = ShownMainWindow(group);
        QVERIFY(WorkOnCompany(group, u"Datter"_qs, [](TShowCompanyDataForm& dialog) {
            MakeSek(dialog);
            dialog.OKButton->click();
        }));
        const TValuePath rate = place.Field(*root, u"F7 value"_qs);
        QVERIFY(DcIsNothing(rate) || DcIsUnset(rate));

        group.Module.QueueShowForm(k3 ? u"FORVARV-1"_qs : u"ACQ-1"_qs, 1);
        group.RunQueue();
        QVERIFY(ActiveFormManager(group) && ActiveFormManager(group)->CurrentView());
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        // The K3 form's page 1 takes no tab stops: the cursor stays in the field.
        TypeInto(group, *ActiveFormManager(group)->CurrentView(), "FieldDate", u"01.01.2010"_qs, k3);
        QVERIFY(DcGetBool(FormField(*root, place.Form(), 1, "AcqYear")));
        QCOMPARE(DcGetFloat(rate), 0.92);
        QVERIFY(!DcGetBool(FormField(*root, place.Form(), 1, "RateMissing")));
    }
    // A company's first purchase dated after the year's end counts in the year, but the table's
    // closing rate of the year is no rate of its date: the analysis proposes none, says the rate
    // is missing, and the message names the company and the page the rate is typed on. SEK stands
    // at 89 average and 92 closing per 100 in 2010; the purchase is dated 1 March 2011.
    void purchaseRateLeftEmptyForADateAfterTheYear_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("page");
        QTest::newRow("K3 group, the K3 acquisition form") << Setup::K3 << u"«Oppkjøpsanalyse»:"_qs;
        QTest::newRow("earlier rules, ACQ and KOPPLING") << Setup::EarlierRules << u"«Analyse» i oppkjøpsanalysen:"_qs;
    }
    void purchaseRateLeftEmptyForADateAfterTheYear()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, page);
        const AnalysisPlace place(setup);
        const bool k3 = setup == Setup::K3;
        const std::unique_ptr<ImportedGroup> made = DatedBeforeTheYear(setup);
        if (!made)
            return;
        ImportedGroup& group = *made;
        TVnRoot* root = group.Root();
        TVnMainForm* main = ShownMainWindow(group);
        auto messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(messages);
        const auto restoreMessages = qScopeGuard([] { SetMessageHandler(nullptr); });
        QVERIFY(WorkOnCompany(group, u"Datter"_qs, [](TShowCompanyDataForm& dialog) {
            MakeSek(dialog);
            dialog.OKButton->click();
        }));
        const TValuePath rate = place.Field(*root, u"F7 value"_qs);
        QVERIFY(DcIsNothing(rate) || DcIsUnset(rate));

        group.Module.QueueShowForm(k3 ? u"FORVARV-1"_qs : u"ACQ-1"_qs, 1);
        group.RunQueue();
        QVERIFY(ActiveFormManager(group) && ActiveFormManager(group)->CurrentView());
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        TypeInto(group, *ActiveFormManager(group)->CurrentView(), "FieldDate", u"01.03.2011"_qs, k3);
        QVERIFY(DcGetBool(FormField(*root, place.Form(), 1, "DatedAfterTheYear")));
        // Counted in the year, by the cash flow as by the consolidation: its page "Kontantstrøm"
        // takes its balances at the purchase.
        QVERIFY(DcGetBool(FormField(*root, place.Form(), 1, "CountsThisYear")));
        TJuridicalPerson* datter = FirstSubsidiary(*root);
        QVERIFY(datter);
        QVERIFY(DcGetBool(SubsidiaryFormField(*datter, "KOMPKF", "AcquiredThisYear")));
        QVERIFY2(DcIsNothing(rate) || DcIsUnset(rate), qPrintable(QString::number(DcGetFloat(rate))));
        QVERIFY(DcGetBool(FormField(*root, place.Form(), 1, "RateMissing")));
        const QString told = messages->details.join(u'\n');
        QVERIFY2(told.contains(u"Datter AB: skriv kursen i feltet «Kurs på oppkjøpstidspunktet» på siden "_qs + page), qPrintable(told));
    }

    // A K3 subsidiary sold in part on its own forms gives the figures of the same sale on the
    // acquisition analysis (the earlier rules' hand working): the share sold takes 20/80 of the
    // goodwill, SEK 7 500, and 20 % of Datter's equity at the sale, SEK 190 000.
    //   Gain: the price less the shares as the group carries them, share capital and other
    //   equity 0,2 x 150 000 x 0,88 = 26 400, the result to the sale 0,2 x 40 000 x 0,89 = 7 120,
    //   goodwill 7 500 x 0,88 = 6 600: 60 000 - 40 120 = 19 880; the other way, at the sale's rate
    //   (0,2 x 190 000 + 7 500) x 0,90 = 40 950 less their translation 0,2 x (171 000 - 132 000 -
    //   35 600) = 680 and 7 500 x 0,02 = 150: 60 000 - (40 950 - 830) = 19 880.
    //   Result 27 000 of the parent less its cost over the group's, 40 120 - 33 000, and Datter's
    //   80 000 x 0,89 = 71 200: 91 080; the other way the group's gain and Datter's, 19 880 +
    //   71 200. The minority 20 % of 35 600 before the sale and 40 % after: 7 120 + 14 240 =
    //   21 360; its interests 0,4 x 211 600 = 84 640, the group holding 60 % (the company list).
    //   Goodwill 22 500 x 0,92 = 20 700; "Omregningsdifferanser" the goodwill kept's 22 500 x
    //   0,04 = 900, Datter's translation not booked on its "Saldo" page; "Annen egenkapital"
    //   -21 360 - 0,4 x 8 400 = -24 720 (the minority's result, and its share of the translation
    //   the minority interests hold). Assets 78 000 + 211 600 + 20 700 = 310 300; the equity
    //   310 300 - 8 400 = 301 900, the majority's 217 260 = 301 900 - 84 640. The cash flow takes
    //   the 60 000 received for the shares as a sale's and the gain out of operating activities.
    // Saved and opened again, the sale and its figures stay.
    void k3SubsidiarySoldInPart()
    {
        const std::unique_ptr<ImportedGroup> made = K3Sold(QuarterSold());
        if (!made)
            return;
        ImportedGroup& group = *made;
        const auto check = [&group](const QString& when) {
            TVnRoot& root = *group.Root();
            QCOMPARE(DcGetFloat(FormField(root, "FORVARV", 2, "sid2 F24 value")), 19880.0);
            QCOMPARE(FirstSubsidiary(root)->GetShare(), u"60"_qs);
            const QStringList wrong = WrongFigures(group, {
                {"B", "Aksjekapital", -150000},
                {"B", "Annen egenkapital", 24720},
                {"B", "Omregningsdifferanser", -900},
                {"B", "Goodwill", 20700},
                {"B", "Sum eiendeler", 310300},
                {"B", "Sum egenkapital og gjeld", -301900},
                {"B", "Minoritetsinteresser", -84640},
                {"B", "Årets resultat", -91080},
                {"I", "Årsresultat", -91080},
                {"I", "Minoritetsinteressers andel av årsresultatet", -21360},
                {"EKKC", "sid1 F10 value", 217260},
                {"EKKC", "sid1 F11 value", 84640},
                {"EKKC", "sid1 F13 value", 91080},
                {"EKKC", "sid1 F14 value", 21360},
                {"KOMPKFSUM", "sid1 F88 value", 60000},
                {"KOMPKFSUM", "sid1 F89 value", -19880},
            });
            QVERIFY2(wrong.isEmpty(), qPrintable(when + u": "_qs + wrong.join(u"; "_qs)));
        };
        check(u"typed"_qs);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(group.SaveCloseAndReopen(group.Sie.filePath(u"konsern.vtr"_qs)));
        QVERIFY(group.Root());
        check(u"reopened"_qs);
        if (QTest::currentTestFailed())
            return;

        // "Nytt förvärv/avyttring" (Ctrl+A) takes further sales of the 60 % held, no purchase: the
        // change from -60 to 0.
        TVnRoot& root = *group.Root();
        TVnMainForm* main = ShownMainWindow(group);
        QVERIFY(main);
        QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
        group.RunQueue();
        group.Module.UpdateActions();
        std::pair<int, int> range;
        vntest::WhenModal<TNewAcquisitionForm>([&range](TNewAcquisitionForm& form) {
            range = {form.ChangeSpin->minimum(), form.ChangeSpin->maximum()};
            form.reject();
        });
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QWidget* typing = QApplication::focusWidget();
        QTest::keyClick(typing && typing->window() == main ? typing : main, Qt::Key_A, Qt::ControlModifier);
        group.RunQueue();
        QCOMPARE(range, std::make_pair(-60, 0));
        QVERIFY(!DcFormExists(root.RootId(), u"FORVARV"_qs, 3));

        // "Ta bort förvärv/avyttring" (Ctrl+D) lists the sale alone, never the purchase, and takes
        // it away: Datter is held 80 % again.
        group.Module.UpdateActions();
        QStringList lines;
        vntest::WhenModal<TDelAcquisitionForm>([&lines](TDelAcquisitionForm& form) {
            for (int i = 0; i < form.AcquisitionList->count(); ++i)
                lines << form.AcquisitionList->item(i)->text();
            form.OkButton->click();
        });
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == main ? focus : main, Qt::Key_D, Qt::ControlModifier);
        group.RunQueue();
        // The line as an "ACQ" sale's: its date, and its share as the form holds it (-0,2 for 20 %).
        QCOMPARE(lines, QStringList{u"01.07.2010  \t-0,2%"_qs});
        QVERIFY(!DcFormExists(root.RootId(), u"FORVARV"_qs, 2));
        QVERIFY(DcFormExists(root.RootId(), u"FORVARV"_qs, 1));
        QCOMPARE(FirstSubsidiary(root)->GetShare(), u"80"_qs);
    }

    // A K3 subsidiary sold whole on its own forms leaves the group as on the acquisition analysis:
    // all 80 % sold on 1 July for 170 000 at 0,90, Datter's equity then SEK 190 000.
    //   Gain: the price less the shares as the group carries them, 0,8 x 150 000 x 0,88 = 105 600,
    //   0,8 x 40 000 x 0,89 = 28 480 and the goodwill 30 000 x 0,88 = 26 400: 170 000 - 160 480 =
    //   9 520; the other way, at the sale's rate (0,8 x 190 000 + 30 000) x 0,90 = 163 800 less
    //   their translation 0,8 x (171 000 - 167 600) = 2 720 and 30 000 x 0,02 = 600: 170 000 -
    //   160 480 = 9 520.
    //   Datter's "Saldo" page: SEK 190 000 at 0,92 = 174 800 less share capital 88 000, other
    //   equity 44 000 and the result 35 600: 7 200 of translation, typed -7200.
    //   Result: Datter's 40 000 x 0,89 = 35 600 up to the sale and the group's gain: 45 120; the
    //   other way, the parent's own 38 000 less what the group carried the shares at over their
    //   cost, 160 480 - 132 000 = 28 480, and 35 600. The minority's 0,2 x 35 600 = 7 120; it left
    //   with 0,2 x 190 000 x 0,90 = 34 200 (its 26 400 at the purchase, 7 120 and its translation
    //   0,2 x 3 400 = 680).
    //   Balance sheet: the parent's bank 188 000, nothing of Datter: no goodwill, minority or
    //   translation. Equity 188 000 = 150 000 + the result 45 120 + other equity -7 120, the
    //   minority's result that "Årets resultat" holds whole.
    void k3SubsidiarySoldWhole()
    {
        const std::unique_ptr<ImportedGroup> made = K3Sold(EverythingSold());
        if (!made)
            return;
        ImportedGroup& group = *made;
        TVnRoot& root = *group.Root();
        QVERIFY(DcGetBool(FormField(root, "FORVARV", 2, "SellsAll")));
        SaldoShown shown;
        QVERIFY(BookOnSaldo(group, u"-7200"_qs, shown));
        QCOMPARE(shown.Kroner, BalanceText(0));
        QCOMPARE(DcGetFloat(FormField(root, "FORVARV", 2, "sid2 F24 value")), 9520.0);
        const QStringList wrong = WrongFigures(group, {
            {"B", "Aksjekapital", -150000},
            {"B", "Annen egenkapital", 7120},
            {"B", "Omregningsdifferanser", 0},
            {"B", "Goodwill", 0},
            {"B", "Minoritetsinteresser", 0},
            {"B", "Årets resultat", -45120},
            {"B", "Sum eiendeler", 188000},
            {"B", "Sum egenkapital og gjeld", -188000},
            {"I", "Årsresultat", -45120},
            {"I", "Minoritetsinteressers andel av årsresultatet", -7120},
            {"EKKC", "sid1 F16 value", 34200},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_qs)));
    }

    // The year after the K3 sale of every share (k3SubsidiarySoldWhole), "Nytt år" into 2011: the
    // parent earns 20 000 in cash, 188 000 -> 208 000 = 150 000 + 38 000 + 20 000. Datter's file
    // of 2011 is read as if it were still the group's, its year not closed: SEK 240 000 in the
    // bank = 100 000 + 90 000 and the year's 50 000 earned, which its balance lacks. None of it is
    // the group's.
    //   Balance sheet: the parent's bank 208 000, nothing of Datter; "Annen egenkapital" 38 000
    //   (2010's equity 188 000 less the share capital), "Årets resultat" 20 000.
    //   Income statement: the parent's 20 000, the minority's share none.
    //   «Egenkapital i konsernet»: the owners' equity 208 000, the minority none, 208 000 in all;
    //   the result 20 000, all the owners', also where it works them from the companies' figures
    //   and eliminations (layouts without the template's sum rows). Before, that way added
    //   Datter's open year, SEK 50 000 at 0,95 = 47 500, to the result: 67 500.
    //   Cash flow: operating 20 000, net change 20 000, 188 000 -> 208 000, nothing on the line of
    //   exchange rates, "Avvik" 0; last year's columns are 2010 as shown.
    void k3SubsidiarySoldWholeTheYearAfter_data()
    {
        QTest::addColumn<bool>("saleYearOpen");
        QTest::newRow("the sale's year closed in Datter's file") << false;
        QTest::newRow("the sale's year not closed in Datter's file") << true;
    }
    void k3SubsidiarySoldWholeTheYearAfter()
    {
        QFETCH(bool, saleYearOpen);
        K3Sale sale = EverythingSold();
        if (saleYearOpen)
            sale.Datter = ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2010,
                                           {{1920, 19000000}, {2081, -10000000}, {2091, -5000000}}, {{3010, -4000000}});
        if (saleYearOpen)
            sale.Datter.Lines.removeIf([](const QString& line) { return line.startsWith(u"#RES 0 8999"_qs); });
        const std::unique_ptr<ImportedGroup> made = K3Sold(sale);
        if (!made)
            return;
        ImportedGroup& group = *made;
        TVnRoot& root = *group.Root();
        TVnMainForm* main = ShownMainWindow(group);
        QVERIFY(main);
        SaldoShown shown;
        QVERIFY(BookOnSaldo(group, u"-7200"_qs, shown));
        // The year of the sale as k3SubsidiarySoldWhole works it: the equity 188 000, the
        // owners' all of it, the result 45 120, the minority's share of it 7 120. Before, the
        // summary worked from the eliminations added Datter's own equity, SEK 190 000 at 0,92 =
        // 174 800, as if it were still the group's: 362 800.
        QStringList wrong = WrongFigures(group, {
            {"B", "Sum eiendeler", 188000},
            {"B", "Årets resultat", -45120},
            {"EKKC", "sid1 F10 value", 188000},
            {"EKKC", "sid1 F11 value", 0},
            {"EKKC", "sid1 F12 value", 188000},
            {"EKKC", "sid1 F13 value", 45120},
            {"EKKC", "sid1 F14 value", 7120},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2010: "_qs + wrong.join(u"; "_qs)));
        QVERIFY2(FallbackDiffers(group, {188000, 0, 45120, 7120}).isEmpty(),
                 qPrintable(u"2010 from the eliminations: "_qs + FallbackDiffers(group, {188000, 0, 45120, 7120})));
        const ClosedYear shown2010 = ClosedYearShown(group, *main);

        SieText datter = ClosedSieCompany(u"556000-0002"_qs, u"Datter AB"_qs, 2011,
                                          {{1920, 24000000}, {2081, -10000000}, {2091, -9000000}}, {{3010, -5000000}});
        // Not closed: no result moved to the balance.
        datter.Lines.removeIf([](const QString& line) { return line.startsWith(u"#RES 0 8999"_qs); });
        IntoTheSecondYear(group, *main,
                          {ClosedSieCompany(u"556000-0001"_qs, u"Mor AB"_qs, 2011,
                                            {{1920, 20800000}, {2081, -15000000}, {2091, -3800000}, {2099, -2000000}},
                                            {{3010, -2000000}}),
                           datter});
        if (QTest::currentTestFailed())
            return;
        root.GetAcquisitionModule()->RecalculateRows();
        wrong = WrongFigures(group, {
            {"B", "Aksjekapital", -150000},
            {"B", "Annen egenkapital", -38000},
            {"B", "Omregningsdifferanser", 0},
            {"B", "Goodwill", 0},
            {"B", "Minoritetsinteresser", 0},
            {"B", "Årets resultat", -20000},
            {"B", "Sum eiendeler", 208000},
            {"B", "Sum egenkapital og gjeld", -208000},
            {"I", "Årsresultat", -20000},
            {"I", "Minoritetsinteressers andel av årsresultatet", 0},
            {"EKKC", "sid1 F10 value", 208000},
            {"EKKC", "sid1 F11 value", 0},
            {"EKKC", "sid1 F12 value", 208000},
            {"EKKC", "sid1 F13 value", 20000},
            {"EKKC", "sid1 F14 value", 0},
            {"EKKC", "sid1 F15 value", 20000},
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(u"2011: "_qs + wrong.join(u"; "_qs)));
        QVERIFY2(FallbackDiffers(group, {208000, 0, 20000, 0}).isEmpty(),
                 qPrintable(u"2011 from the eliminations: "_qs + FallbackDiffers(group, {208000, 0, 20000, 0})));
        const ShownColumn cashFlow = CashFlowColumnPlain(group, *main, 1);
        const QStringList hand{u"Netto kontantstrøm fra operasjonelle aktiviteter: 20 000"_qs,
                               u"Effekt av valutakursendringer: "_qs,
                               u"Netto endring i kontanter og kontantekvivalenter: 20 000"_qs,
                               u"Beholdning ved periodens begynnelse: 188 000"_qs,
                               u"Beholdning ved periodens slutt: 208 000"_qs,
                               u"Avvik: begynnelse + endring - slutt: 0"_qs};
        const QStringList differ = LinesNotAsWorked(cashFlow, hand);
        QVERIFY2(differ.isEmpty(), qPrintable(u"2011's cash flow, hand | shown:\n"_qs + differ.join(u'\n')
                                              + u"\n\n"_qs + cashFlow.join(u'\n')));
        const QString lastYear = LastYearDifferences(group, *main, shown2010.Statements, shown2010.Equity);
        QVERIFY2(lastYear.isEmpty(), qPrintable(u"2010 as shown | last year's columns in 2011:\n"_qs + lastYear));
    }
};

VN_TEST_CLASS(TstVnK3ForeignSubsidiary);
#include "tst_VnK3ForeignSubsidiary.moc"
