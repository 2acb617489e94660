/*
 * Checks how a band page finds its layout, fills in macros, runs hooks and is printed, and what
 * the test print dialog answers. Each printing test first writes a layout store into the program
 * folder and then runs the page by entry name and report id. Values come from two sources, the
 * group reached through the root provider and the owner window, whose widgets are found by object
 * name. The root provider and the clock are global: they are replaced once before the tests and
 * put back after them, while the group is made anew for every test.
 */
#include "PaperPrinter.h"
#include "reports/ForeTestSupport.h"
#include "reports/GeneratorDoubles.h"
#include "common/RecordingDialogs.h"

#include "System/Base/DateRules.h"
#include "System/Base/DateTimeValue.h"
#include "group/DcForms.h"
#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "group/JuridicalPerson.h"
#include "platform/FolderRoles.h"
#include "platform/Text8.h"
#include "reports/ForestManager.h"
#include "reports/group/TestPrintForm.h"
#include "reports/group/VnForePage.h"
#include "System/Data/ReportDataLibrary.h"
#include "tables/TablesTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// An owner window with an edit, a check box and a period edit, which counts the hooks it is asked
// to run and prints a line for each.
class ForeOwnerWindow : public QWidget, public IForePageOwner
{
public:
    // The object names are the link to the macros: "%Ticked" is answered by the widget named
    // "Ticked". The first name is in lower case on purpose, so that it differs from the group's
    // own macro "%MotherCompany" only in case.
    ForeOwnerWindow()
    {
        auto* edit = new QLineEdit(QStringLiteral("Eierens tekst"), this);
        edit->setObjectName(QStringLiteral("mothercompany"));
        auto* ticked = new QCheckBox(this);
        ticked->setObjectName(QStringLiteral("Ticked"));
        ticked->setChecked(true);
        auto* unticked = new QCheckBox(this);
        unticked->setObjectName(QStringLiteral("Unticked"));
        auto* period = new QLineEdit(QStringLiteral("01012022-31122022"), this);
        period->setObjectName(QStringLiteral("FinancialYearEdit"));
    }
    // Each call leaves a name in the list and one row on the page, so a test can check both that
    // the hook was asked for and where its output landed.
    void RunForePageHook(TVnForePage& page, const QString& name) override
    {
        Hooks << name;
        page.PrintText(QStringLiteral("Eierlinje"), QStringLiteral("NM"), false, nullptr, TPrnTextObj::kTextWidth,
                       tabLeft, 1);
        page.NewRow(rs1, 0);
    }
    QStringList Hooks;
};

// A body whose sections run the hooks in order.
QString ForeHookLayout(const QStringList& hooks)
{
    QString body;
    // The sections get rising positions, 10 for the first hook and 11 for the next, so they run in
    // the order of the list. An empty list gives a body without sections.
    int top = 10;
    for (const QString& hook : hooks)
        body += QStringLiteral("    object S%1: TForeSection\n      Top = %1\n      CodeHook = '%2'\n    end\n")
                    .arg(top++)
                    .arg(hook);
    return QStringLiteral("object L: TForeReport\n  ReportId = 'K0042'\n  DescriptionDetail = 'Skjema'\n"
                          "  IsDetail = True\n  object B: TForeBody\n%1  end\nend\n")
        .arg(body);
}

// Writes the program's layout store with the layouts (entry name, report id, page).
void WriteProgramForeStore(const std::vector<std::tuple<QString, QString, int>>& layouts, const QString& layout)
{
    QByteArray reports;
    std::vector<std::pair<QString, QByteArray>> entries;
    // Every entry gets the same layout text; only the name, report id and page differ.
    for (const auto& [entry, id, page] : layouts) {
        reports += ForeMetadataReport(id, QString::number(page), false, true, entry);
        entries.emplace_back(entry, vn::ToText8(layout));
    }
    // The metadata describes all the layouts, so it can be added only after the loop; it is put in
    // front of them.
    entries.insert(entries.begin(), {kForeMetadataEntry, ForeMetadata(reports)});
    const QString store = vn::ProgramDir() + QStringLiteral("/VNfore.dat");
    // The program folder is shared between tests, so a store from an earlier one is removed before
    // the new one is written.
    QFile::remove(store);
    WriteForeStore(store, kForeStoreWordDefault, entries);
}

} // namespace

// The group's band pages: macros, headings and hooks, the layout lookup of a form page, copies,
// and the test print dialog. The group: "Moder AB" owning "Dotter AS" (912345678), which holds
// instance 2 of K0042; the clock stands at 15.03.2022 10:20:30.
class TstVnForePage : public QObject
{
    Q_OBJECT

    std::unique_ptr<tabletest::Group> m_group;
    TVnRootProvider m_previousRoot;
    std::function<QDateTime()> m_previousClock;

    // Builds the group anew. Without a parent it has only its year and no company at all, which is
    // the case where the mother company's macro must be empty.
    void MakeGroup(bool withParent)
    {
        m_group.reset(); // its message texts go before the new group's come
        m_group = std::make_unique<tabletest::Group>();
        m_group->Root.YearStart = QStringLiteral("01012022");
        m_group->Root.YearEnd = QStringLiteral("31122022");
        if (!withParent)
            return;
        m_group->AddCompany(QStringLiteral("911111111"), QStringLiteral("Mor"))->SetCompanyName(QStringLiteral("Moder AB"));
        TJuridicalPerson* daughter = m_group->AddCompany(QStringLiteral("912345678"), QStringLiteral("Datter"));
        daughter->SetCompanyName(QStringLiteral("Dotter AS"));
        auto form = std::make_unique<TDcForm>();
        form->FormName = QStringLiteral("K0042");
        // This is the instance the pages are run for; it must agree with the 2 the tests pass, or
        // the daughter would not be found as the company holding the form.
        form->Path.Words[3] = 2;
        daughter->Forms().Add(std::move(form));
    }

private slots:
    void initTestCase()
    {
        GetDateRules().Load(1044, vntest::BuildProgramDir());
        GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
        RegisterReportData();
        // The provider looks at m_group at the time of each call, so it follows every rebuild and
        // answers null while there is no group.
        m_previousRoot = SetVnRootProvider([this](bool) -> IGroupRoot* { return m_group ? &m_group->Root : nullptr; });
        // A fixed clock makes the printed date and time comparable with constant texts.
        m_previousClock = vn::SetClock([] { return QDateTime(QDate(2022, 3, 15), QTime(10, 20, 30)); });
    }
    void cleanupTestCase()
    {
        vn::SetClock(m_previousClock);
        SetVnRootProvider(m_previousRoot);
        UnregisterReportData();
        FreeForestManager();
    }
    void init() { MakeGroup(true); }
    void cleanup() { m_group.reset(); }

    void macros_data()
    {
        QTest::addColumn<QString>("macro");
        QTest::addColumn<bool>("withParent");
        QTest::addColumn<QString>("value");
        QTest::newRow("app in capitals") << "%APP" << true << "m172";
        QTest::newRow("app") << "%App" << true << "m172";
        QTest::newRow("mother company") << "%MotherCompany" << true << "Moder AB";
        // Case decides the source here: this spelling is not the group's macro, so the search goes
        // on to the owner's edit of that name.
        QTest::newRow("mother company in lower case: the owner") << "%mothercompany" << true << "Eierens tekst";
        // A known macro without a value gives an empty text, unlike the unknown one in the last
        // row, which comes back unchanged.
        QTest::newRow("mother company without parent") << "%MotherCompany" << false << "";
        QTest::newRow("mother id") << "%MotherJPID" << true << "911111111";
        QTest::newRow("print date") << "%PrintDate" << true << "15.03.2022";
        QTest::newRow("ticked box") << "%Ticked" << true << "X";
        QTest::newRow("unticked box") << "%Unticked" << true << "";
        QTest::newRow("period edit") << "%FinancialYearEdit" << true << FormatPeriodText("01012022-31122022");
        QTest::newRow("unknown: the macro itself") << "%Nowhere" << true << "%Nowhere";
    }
    void macros()
    {
        QFETCH(QString, macro);
        QFETCH(bool, withParent);
        QFETCH(QString, value);
        // init has already made a group with a parent, so it is replaced by the one this row asks
        // for.
        MakeGroup(withParent);
        ForeOwnerWindow owner;
        TVnForePage page(QStringLiteral("k0042.for"), QStringLiteral("K0042"), &owner, kForeFlagDetail, 2);
        // The answer starts with a text so that the rows expecting an empty value prove that it
        // was really overwritten.
        QString answer = QStringLiteral("stale");
        page.GetMacroValue(macro, answer);
        QCOMPARE(answer, value);
    }

    // "%Ticked" is no macro of the group, so the page turns to its owner. With none there, the
    // user gets one message and the macro comes back as it was.
    void withoutOwnerTheLookupIsReported()
    {
        FilePrinterFixture printers;
        TVnForePage page(QStringLiteral("k0042.for"), QStringLiteral("K0042"), nullptr, kForeFlagDetail, 2);
        QString answer;
        page.GetMacroValue(QStringLiteral("%Ticked"), answer);
        QCOMPARE(answer, QStringLiteral("%Ticked"));
        QCOMPARE(printers.Messages->shown, QStringList{"0 information Saknar Komponentnamn eller Formulär"});
    }

    // The company heading of the subsidiary holding the instance, the group heading of the parent
    // and the owner's hook, printed on a file printer.
    void headingsAndOwnerHooks()
    {
        PaperPrinter printer;
        // The first two hooks are handled by the page itself and never reach the owner. The third
        // is unknown to the page and is passed on, in capitals although the layout has it in lower
        // case.
        WriteProgramForeStore({{QStringLiteral("k0042.for"), QStringLiteral("K0042"), 2}},
                              ForeHookLayout({QStringLiteral("COMPANYHEADER"), QStringLiteral("GROUPHEADER"),
                                              QStringLiteral("eierfelt")}));
        ForeOwnerWindow owner;
        RunVnForePage(QStringLiteral("k0042.for"), QStringLiteral("K0042"), 2, &owner, false, 1, kForeFlagDetail);
        QCOMPARE(owner.Hooks, QStringList{"EIERFELT"});
        const QStringList lines = printer.LayoutText().split(u'\n', Qt::SkipEmptyParts);
        const QString year = FormatPeriodText(QStringLiteral("01012022-31122022"));
        QStringList found;
        // Runs of spaces between the columns are reduced to one, so the lines can be compared
        // without knowing the column positions.
        for (const QString& line : lines)
            found << line.simplified();
        const QString text = found.join(u'\n');
        QVERIFY2(text.contains(QStringLiteral("m367 m364 m365 m366\nDotter AS %1 15.03.2022 1 (1)\n912345678 10:20:30")
                                   .arg(year)),
                 qPrintable(text));
        // The group heading names the parent where the company heading above named the daughter,
        // and the owner's row must follow directly after it.
        QVERIFY2(text.contains(QStringLiteral("\nModer AB %1 15.03.2022 1 (1)\n911111111 10:20:30\nEierlinje").arg(year)),
                 qPrintable(text));
    }

    void formDescription_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("entry");
        // A layout stored for page 2 answers page 2 only: page 3 of the same form gives the draft
        // kind and an empty entry. A layout stored for page 0 answers any page, here page 4.
        QTest::newRow("the page's layout") << "K0042" << 2 << kFormDescriptionBand << "k0042-2.for";
        QTest::newRow("another page: none") << "K0042" << 3 << kFormDescriptionDraft << "";
        QTest::newRow("page 0 serves every page") << "K0050" << 4 << kFormDescriptionBand << "k0050.for";
        QTest::newRow("unknown form") << "K0099" << 1 << kFormDescriptionDraft << "";
    }
    void formDescription()
    {
        QFETCH(QString, form);
        QFETCH(int, page);
        QFETCH(int, kind);
        QFETCH(QString, entry);
        WriteProgramForeStore({{QStringLiteral("k0042-2.for"), QStringLiteral("K0042"), 2},
                               {QStringLiteral("k0050.for"), QStringLiteral("K0050"), 0}},
                              ForeHookLayout({}));
        QString text;
        int modeFlag = 0;
        QCOMPARE(GetFormDescription(form, page, text, modeFlag), kind);
        QCOMPARE(text, entry);
        // The flag is the same in every row, so it is set to detail even when no layout is found.
        QCOMPARE(modeFlag, kForeFlagDetail);
    }

    void copiesOfPreviews_data()
    {
        QTest::addColumn<int>("copies");
        QTest::newRow("three") << 3;
        QTest::newRow("none") << 0;
    }
    void copiesOfPreviews()
    {
        QFETCH(int, copies);
        WriteProgramForeStore({{QStringLiteral("k0042.for"), QStringLiteral("K0042"), 2}}, ForeHookLayout({}));
        QStringList log;
        // The renderer writes into the local list, so it has to be released before the list goes;
        // FreeReportGeneratorManager below does that.
        GetReportGeneratorManager().RegisterRenderer(std::make_shared<RecordingPreview>(log));
        RunVnForePage(QStringLiteral("k0042.for"), QStringLiteral("K0042"), 2, nullptr, true, copies, kForeFlagDetail);
        FreeReportGeneratorManager();
        // The layout makes a single page, so the number of preview pages equals the copies: 3
        // gives 3, and 0 gives none.
        QCOMPARE(log.filter(QStringLiteral("preview page")).size(), copies);
    }

    void testPrintDialog_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("test");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("mode");
        // The test box adds 4 to the mode: the detail type gives 1 with an id from the store and 5
        // as a test printout. The mode in the last row is not compared, since that dialog refuses
        // to close.
        QTest::newRow("quick test printout") << 0 << "" << true << true << 6;
        QTest::newRow("detail test printout") << 1 << "" << true << true << 5;
        QTest::newRow("id from the store") << 1 << "k0042.for" << false << true << 1;
        QTest::newRow("neither id nor test") << 1 << "" << false << false << 0;
    }
    void testPrintDialog()
    {
        QFETCH(int, type);
        QFETCH(QString, id);
        QFETCH(bool, test);
        QFETCH(bool, closes);
        QFETCH(int, mode);
        bool stillOpen = false;
        // The call below blocks while the dialog is open, so the handler is queued first and runs
        // from the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TTestPrintForm*>(QApplication::activeModalWidget());
            QVERIFY(form);
            QCOMPARE(form->TypeComboBox->currentIndex(), 1);
            QVERIFY(form->TestCheckBox->isChecked());
            form->TypeComboBox->setCurrentIndex(type);
            form->ReportIdEdit->setText(id);
            form->TestCheckBox->setChecked(test);
            form->PrintButton->click();
            // With neither an id nor the test box the print button must leave the dialog open. It
            // is then cancelled here, or the call would never return.
            stillOpen = form->isVisible();
            if (stillOpen)
                form->CancelButton->click();
        });
        QString reportId;
        // Starts as true, so that the check for false shows that the print button sets it.
        bool preview = true;
        int chosen = 0;
        QCOMPARE(ExecuteTestPrintDialog(reportId, preview, chosen), closes);
        QCOMPARE(stillOpen, !closes);
        if (closes) {
            QCOMPARE(chosen, mode);
            QCOMPARE(reportId, id);
            QVERIFY(!preview);
        }
    }

    // Mode 4 reads the working copy in the program folder; without it the user is told.
    void workingCopyOfTheProgramFolder()
    {
        PaperPrinter printer;
        vntest::RecordingDialogs dialogs;
        SetMessageDialogs(&dialogs);
        const QString copy = vn::ProgramDir() + QStringLiteral("/~Fore.for");
        // Removed first, so that the run below surely finds no working copy and has to tell the
        // user.
        QFile::remove(copy);
        // No entry name or id is given; the flag alone sends the page to the file in the program
        // folder.
        RunVnForePage(QString(), QString(), 1, nullptr, false, 1, kForeFlagDetail | kForeFlagWorkingCopy);
        QCOMPARE(dialogs.shown, QStringList{kForeNoWorkingCopyText});
        QFile file(copy);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(vn::ToText8(QStringLiteral(
            "object L: TForeReport\n  ReportId = 'PROVE'\n  IsDetail = True\n  object B: TForeBody\n"
            "    object R: TForeRow\n    end\n    object T: TForeText\n      Caption = 'Arbeidskopi'\n    end\n"
            "  end\nend\n")));
        // Closing writes the buffered text to disk; the page opens the file by itself and could
        // otherwise find it empty.
        file.close();
        RunVnForePage(QString(), QString(), 1, nullptr, false, 1, kForeFlagDetail | kForeFlagWorkingCopy);
        // The recorder is a local object, so the global pointer to it is cleared before the test
        // ends.
        SetMessageDialogs(nullptr);
        QVERIFY2(printer.Text().contains(QStringLiteral("Arbeidskopi")), qPrintable(printer.Text()));
        // A copy left in the program folder would be found by later runs.
        QFile::remove(copy);
    }
};

VN_TEST_CLASS(TstVnForePage);
#include "tst_VnForePage.moc"
