/*
 * Drives the process-wide report generator manager through jobs, previews, export runs and group
 * set-up, with recording doubles in place of real renderers and export methods. Before each test
 * init fills the manager with a preview, a printout renderer and two export methods that all write
 * to one shared log, and cleanup takes the registrations down again. A test steers the doubles
 * through their answers and callbacks, calls the manager, then compares the whole log, so the
 * order of events is checked and an unexpected extra event fails too.
 */
#include "GeneratorDoubles.h"
#include "ScriptedReport.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "group/GroupRoot.h"
#include "group/ReportGeneratorHook.h"
#include "reports/PdfGenerator.h"
#include "reports/PrinterSettings.h"
#include "reports/ReportGeneratorSetUp.h"
#include "reports/ReportsLibrary.h"
#include "System/Base/ZolSettings.h"

#include <QTest>

namespace {

// The same text is given at creation and as the document title, so a test need not care which of
// the two is read.
std::shared_ptr<ScriptedReport> TitledReport(const QString& title)
{
    auto report = MakeReport<ScriptedReport>(title);
    report->SetDocumentTitle(title);
    return report;
}

// A group document root as the group model runs the report generator's hook: on set-up and when
// it closes.
class HookedRoot : public IGroupRoot
{
public:
    // Running the hook from the constructor and destructor bodies ties both events to the object's
    // lifetime. In both bodies the overrides below are still the ones a virtual call reaches.
    HookedRoot() { RunReportGeneratorHook(*this, TGroupRootEvent::SetUp); }
    ~HookedRoot() override { RunReportGeneratorHook(*this, TGroupRootEvent::Closing); }
    TBroadcast* Broadcast() override { return nullptr; }
    TCurrencyTranslationForm* CurrencyTable() override { return nullptr; }
    int RootId() const override { return 1; }
    bool HasBalanceLayout() const override { return false; }
    QString CurrencyDiffRowGuid() const override { return {}; }
    QString CurrencyDiffRowText() const override { return {}; }
    void SetCurrencyDiffRowGuid(const QString&) override {}
    void CollectSaldoRows(const QString&, TAvsIndSaldoRowInfoList&) override {}
};

} // namespace

class TstReportGeneratorManager : public QObject
{
    Q_OBJECT
    QStringList m_log;
    // Kept as the concrete doubles, since the tests set BeginAnswer, OnBegin and OnRender on them
    // after the manager has received its own shared reference.
    std::shared_ptr<RecordingRenderer> m_printout;
    std::shared_ptr<RecordingPreview> m_preview;
    std::shared_ptr<RecordingExport> m_excel;
    std::shared_ptr<vntest::RecordingMessages> m_messages;

    // Looks the manager up at every call. A stored reference would dangle in
    // twoRootsCloseFirstPrint, which frees the manager halfway through.
    TReportGeneratorManager& Manager() { return GetReportGeneratorManager(); }

private slots:
    // QTest runs this before each test function and each data row, so log, doubles and callbacks
    // start fresh every time.
    void init()
    {
        m_log.clear();
        m_messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(m_messages);
        TReportGeneratorManager& manager = Manager();
        m_printout = std::make_shared<RecordingRenderer>(m_log, QStringLiteral("printout"));
        m_preview = std::make_shared<RecordingPreview>(m_log);
        m_excel = std::make_shared<RecordingExport>(m_log, QStringLiteral("EXCEL"));
        // The preview goes in before the printout on purpose: findRenderer then shows that a
        // lookup without a class does not simply take the first renderer registered.
        manager.RegisterRenderer(m_preview);
        manager.RegisterRenderer(m_printout);
        manager.RegisterExportMethod(std::make_shared<RecordingExport>(m_log, QStringLiteral("RTF")));
        manager.RegisterExportMethod(m_excel);
        manager.SetDefaultTitle(QStringLiteral("Vantrel"));
    }
    void cleanup()
    {
        UnregisterReports();
        SetReportRendererFactory({});
        SetMessageHandler(nullptr);
        // Guarded because the settings are set up by twoRootsCloseFirstPrint alone; after the
        // other tests there is normally no instance to free.
        if (TZOLSettings::IsInitialized())
            TZOLSettings::FreeInstance();
    }

    // Without a class the printout generator is found; the preview class finds the preview.
    void findRenderer()
    {
        QCOMPARE(Manager().FindRenderer({}), std::static_pointer_cast<IPageRenderer>(m_printout));
        QCOMPARE(Manager().FindRenderer(PreviewRendererClass()), std::static_pointer_cast<IPageRenderer>(m_preview));
        // A class that no registered renderer has gives null, with no fallback to the printout
        // renderer.
        QCOMPARE(Manager().FindRenderer(TRendererClass::Of<RecordingExport>()), nullptr);
    }

    void findExportMethod_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("inRun");
        QTest::addColumn<QString>("found");
        QTest::newRow("exact name") << "EXCEL" << false << "EXCEL";
        QTest::newRow("lower case finds nothing") << "excel" << false << "";
        QTest::newRow("empty name while idle") << "" << false << "";
        // The empty name is a question about the current run: with EXCEL begun it answers EXCEL,
        // while the idle row above gets nothing.
        QTest::newRow("empty name answers the running method") << "" << true << "EXCEL";
    }
    void findExportMethod()
    {
        QFETCH(QString, name);
        QFETCH(bool, inRun);
        QFETCH(QString, found);
        if (inRun)
            QVERIFY(Manager().BeginExport(QStringLiteral("EXCEL"), nullptr));
        const TExportFilterRef method = Manager().FindExportMethod(name);
        // A method that is not found becomes a null QString, which compares equal to the empty
        // text in the data rows.
        QCOMPARE(method ? method->GetName() : QString(), found);
    }

    // A second job or export run is refused and changes nothing.
    void secondBeginRefused()
    {
        QVERIFY(Manager().BeginJob());
        QVERIFY(!Manager().BeginJob(PreviewRendererClass()));
        QCOMPARE(Manager().ActiveRenderer(), std::static_pointer_cast<IPageRenderer>(m_printout));
        // An export run may begin while a print job is open; the two are tracked separately, and
        // each refuses only a second one of its own kind.
        QVERIFY(Manager().BeginExport(QStringLiteral("RTF"), nullptr));
        QVERIFY(!Manager().BeginExport(QStringLiteral("EXCEL"), nullptr));
        QCOMPARE(Manager().GetActiveExportMethod()->GetName(), QStringLiteral("RTF"));
        // No "preview begin" and no "EXCEL begin": the refused calls are turned away before the
        // renderer or method is even asked.
        QCOMPARE(m_log, QStringList({"printout begin", "RTF begin"}));
    }

    void renderersBeginFailing()
    {
        m_printout->BeginAnswer = false;
        QVERIFY(!Manager().BeginJob());
        QVERIFY(!Manager().ActiveRenderer());
        // Print without an open job begins one itself, so it meets the same refusal and answers
        // false.
        QVERIFY(!Manager().Print(TitledReport(QStringLiteral("Balance"))));
    }

    // A job the printer refused as it began (it reported the error and aborted the job on the
    // way) leaves nothing aborted: the next preview and the next print run.
    void refusedJobLeavesTheNextUnaffected()
    {
        const auto report = TitledReport(QStringLiteral("Balance"));
        m_printout->BeginAnswer = false;
        // Aborts from inside the renderer's begin, at a moment when BeginJob has not yet returned.
        m_printout->OnBegin = [this] { Manager().AbortJob(); };
        QVERIFY(!Manager().Print(report));
        QVERIFY(!Manager().ActiveRenderer());
        QVERIFY(Manager().PreviewContainer(report, 1));
        m_printout->BeginAnswer = true;
        // The callback has to go as well as the false answer, or the next print would be aborted
        // as it begins.
        m_printout->OnBegin = nullptr;
        QVERIFY(Manager().Print(report));
        // The refused job has no "printout end": a job that never began is not ended. The preview
        // needs no job of its own.
        QCOMPARE(m_log, QStringList({"printout begin", "printout abort", "preview callback", "preview page 1",
                                     "printout begin", "printout render Balance", "printout end"}));
    }

    // While an export run is open a print request exports with the run's method and options.
    void printDuringExportRun()
    {
        auto options = std::make_shared<IExportOptions>();
        QVERIFY(Manager().BeginExport(QStringLiteral("EXCEL"), options));
        QVERIFY(Manager().Print(TitledReport(QStringLiteral("Balance"))));
        QVERIFY(Manager().EndExport());
        // The log holds no printout entry, so the request went to the export method alone, and the
        // options given to BeginExport arrived with it.
        QCOMPARE(m_log, QStringList({"EXCEL begin", "EXCEL export 1 options", "EXCEL end"}));
    }

    // After AbortJob the job is not active and nothing renders or previews until EndJob.
    void abortedJobRefusesUntilEnded()
    {
        const auto report = TitledReport(QStringLiteral("Balance"));
        QVERIFY(Manager().BeginJob());
        Manager().AbortJob();
        QVERIFY(!Manager().IsJobActive());
        QVERIFY(!Manager().PreviewContainer(report, 1));
        QVERIFY(!Manager().RenderContainer(report));
        QVERIFY(!Manager().Print(report));
        // An aborted job still has to be ended. EndJob answers true, reaches the renderer as
        // "printout end" and lifts the refusal, so the preview of page 3 goes through.
        QVERIFY(Manager().EndJob());
        QVERIFY(Manager().PreviewContainer(report, 3));
        QCOMPARE(m_log, QStringList({"printout begin", "printout abort", "printout end", "preview callback",
                                     "preview page 3"}));
    }

    // A render that raises still ends the job it began (and only that one); Print answers false.
    void failingRenderEndsOwnJobOnly()
    {
        m_printout->OnRender = [] { throw std::runtime_error("paper jam"); };
        QVERIFY(!Manager().Print(TitledReport(QStringLiteral("Balance"))));
        QCOMPARE(m_log, QStringList({"printout begin", "printout render Balance", "printout end"}));
        QVERIFY(!Manager().ActiveRenderer());

        m_log.clear();
        // Now the caller owns the job. OnRender still throws, but Print merely joined this job, so
        // the renderer stays active and no "printout end" is logged.
        QVERIFY(Manager().BeginJob());
        QVERIFY(!Manager().Print(TitledReport(QStringLiteral("Notes"))));
        QVERIFY(Manager().ActiveRenderer());
        QCOMPARE(m_log, QStringList({"printout begin", "printout render Notes"}));
    }

    // A report that sets a page range during the job does not keep it after the job.
    void endJobRestoresPageRange()
    {
        Manager().SetRestoreOptions(true);
        TRenderOptions& options = Manager().RenderOptions();
        QVERIFY(options.SetPageRangeText(QStringLiteral("1-2")));
        // Changes the range in the middle of the job: "1-2" before it, "3" while rendering, and
        // "1-2" again once Print has ended the job.
        m_printout->OnRender = [&] { options.SetPageRangeText(QStringLiteral("3")); };
        QVERIFY(Manager().Print(TitledReport(QStringLiteral("Balance"))));
        QCOMPARE(options.GetPageRangeText(), QStringLiteral("1-2"));
    }

    void jobTitle_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<bool>("perReport");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("fileName");
        const QString konsern = QStringLiteral("Konsern: 2021/22 'B'");
        // For the file name the colon, the slash and both quotes each become an underscore while
        // spaces stay, so "2021/22 'B'" gives "2021_22 _B_". The title itself is left as it is.
        QTest::newRow("one report") << QStringList{konsern} << true << konsern << "Konsern_ 2021_22 _B_";
        // With more than one report no single title fits the job, so title and file name both fall
        // back to the default.
        QTest::newRow("two reports") << QStringList{konsern, "Notes"} << true << "Vantrel" << "Vantrel";
        QTest::newRow("one report without per-report titles") << QStringList{konsern} << false << "Vantrel"
                                                               << "Vantrel";
        QTest::newRow("backslash") << QStringList{"A\\B"} << true << "A\\B" << "A_B";
    }
    void jobTitle()
    {
        QFETCH(QStringList, titles);
        QFETCH(bool, perReport);
        QFETCH(QString, title);
        QFETCH(QString, fileName);
        std::vector<std::shared_ptr<IRendableReportData>> reports;
        for (const QString& t : titles)
            reports.push_back(TitledReport(t));
        Manager().SetPerReportTitle(perReport);
        QString seen, seenFile;
        bool titled = false;
        // The values are captured during the render because the report's title lasts no longer
        // than the job; the last check finds the default title back.
        m_printout->OnRender = [&] {
            seen = Manager().GetJobTitle();
            seenFile = Manager().GetJobFileName();
            titled = Manager().HasReportJobTitle();
        };
        QVERIFY(Manager().Print(std::make_shared<ReportList>(reports)));
        QCOMPARE(seen, title);
        QCOMPARE(seenFile, fileName);
        // The default title doubles as the sign that no report gave the title, so no data row may
        // name a report "Vantrel".
        QCOMPARE(titled, title != QStringLiteral("Vantrel"));
        QCOMPARE(Manager().GetJobTitle(), QStringLiteral("Vantrel"));
    }

    void hooksAround()
    {
        QStringList fired;
        Manager().OnBeforeBeginJob = [&] { fired << "before begin"; };
        Manager().OnAfterEndJob = [&] { fired << "after end"; };
        Manager().OnBeforeRenderContainer = [&](IPageRenderer* r, IRendableReportContainer*) {
            fired << (r == m_printout.get() ? "before render printout" : "before render other");
        };
        // Answering false skips the sheet but not the job: the log goes straight from begin to
        // end, and the after-end hook still fires.
        Manager().OnQueryRenderSheet = [&](IPageRenderer*, const QString&, int, int, TPaperSize, TPrinterOrientation,
                                           const TMargins&) { return false; };
        QVERIFY(Manager().Print(TitledReport(QStringLiteral("Balance"))));
        QCOMPARE(fired, QStringList({"before begin", "before render printout", "after end"}));
        QCOMPARE(m_log, QStringList({"printout begin", "printout end"}));
    }

    // Every report's default fonts are told to the manager, with the report's class.
    void initDefaultFontsFires()
    {
        QString seen;
        int fonts = 0;
        // Has to be set before the report is made, because the hook fires while MakeReport runs.
        Manager().OnInitDefaultFonts = [&](TFontList& list, const QString& className, const QString& what) {
            seen = className + u' ' + what;
            fonts = list.Count();
        };
        const auto report = MakeReport<ScriptedReport>();
        QCOMPARE(seen, QStringLiteral("ScriptedReport InitDefaultFonts"));
        QCOMPARE(fonts, report->Fonts().Count());
        // Rules out a match of zero with zero, which the comparison above would accept.
        QVERIFY(fonts > 0);
    }

    // Two group roots set up, the first closed, then a print: the renderers were registered
    // once, the query handlers answer without a root, and the second set-up's printer settings
    // are the ones in use.
    void twoRootsCloseFirstPrint()
    {
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        // Drops the manager that init filled, so the counts and names below come from
        // RegisterReports and the factory alone.
        FreeReportGeneratorManager();
        int made = 0;
        SetReportRendererFactory([&] {
            ++made;
            // Hands out the doubles from init, so their events still land in m_log.
            return std::vector<TPageRendererRef>{m_printout, m_preview};
        });
        RegisterReports();
        QStringList registered;
        for (int i = 0; i < Manager().GetExportMethodCount(); ++i)
            registered << Manager().GetExportMethod(i)->GetName();
        QCOMPARE(registered, QStringList({"RTF", "WORD", "EXCEL", "TABFILE", "TABCLIPBOARD", "PDF"}));
        QVERIFY(std::dynamic_pointer_cast<TPdfGenerator>(Manager().FindExportMethod(QStringLiteral("PDF"))));
        auto first = std::make_unique<HookedRoot>();
        // Holding the first settings keeps their address taken, so the later inequality proves a
        // new object and not a reused address.
        const std::shared_ptr<IPrinterSettings> firstSettings = Manager().GetPrinterSettings();
        auto second = std::make_unique<HookedRoot>();
        QVERIFY(Manager().GetPrinterSettings() && Manager().GetPrinterSettings() != firstSettings);
        // Closes the older root while the newer one lives on; the print below must still find
        // renderers and settings in place.
        first.reset();

        QVERIFY(Manager().Print(TitledReport(QStringLiteral("Balance"))));
        QCOMPARE(made, 1);
        QCOMPARE(Manager().GetRendererCount(), 2);
        // The preview lists EXCEL before WORD, although WORD was registered first, so this order
        // is not the registration order checked above.
        QCOMPARE(m_preview->GetExportMethodNames(), QStringLiteral("RTF,EXCEL,WORD,TABFILE,TABCLIPBOARD,PDF"));
        QCOMPARE(m_log, QStringList({"printout begin", "printout render Balance", "printout end"}));
        QVERIFY(Manager().RestoreOptions());
        QVERIFY(Manager().PerReportTitle());
        QVERIFY(!Manager().DefaultTitle().isEmpty());
        // No printer installed: the device logged it without a message box, and the settings
        // chose the default printer.
        QVERIFY(!m_messages->Numbers().contains(1109));
        QVERIFY(vntest::LogTexts().contains(QStringLiteral("TPrinterDevice.RefreshPrinters: no printer installed")));
        // The cast to a reference throws std::bad_cast for any other settings class, so this line
        // checks the type too.
        QVERIFY(dynamic_cast<TPrinterSettings&>(*Manager().GetPrinterSettings()).UseWinDefault());
    }
};

VN_TEST_CLASS(TstReportGeneratorManager);
#include "tst_ReportGeneratorManager.moc"
