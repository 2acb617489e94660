#include "GeneratorDoubles.h"
#include "PrintoutDoubles.h"
#include "ScriptedReportDialogs.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "reports/FrameTypes.h"
#include "reports/PrinterDevice.h"
#include "reports/PrintoutGenerator.h"
#include "reports/RenderOptions.h"
#include "reports/ReportGeneratorManager.h"

#include <QTest>

namespace {

// The lines of the log that start with one of the prefixes, in order.
QStringList Only(const QStringList& log, const QStringList& words)
{
    QStringList lines;
    for (const QString& line : log) {
        for (const QString& word : words) {
            if (line.contains(word)) {
                lines << line;
                break;
            }
        }
    }
    return lines;
}

} // namespace

class TstPrintoutGenerator : public QObject
{
    Q_OBJECT
    QStringList m_log;
    std::unique_ptr<RecordingPrinter> m_printer;
    ScriptedReportDialogs m_dialogs;
    std::shared_ptr<TPrintoutGenerator> m_printout;
    std::shared_ptr<vntest::RecordingMessages> m_messages;

    TReportGeneratorManager& Manager() { return GetReportGeneratorManager(); }
    TRenderOptions& Options() { return Manager().RenderOptions(); }

    std::shared_ptr<RecordingReport> Report(const QString& name, int pages)
    {
        return MakeReport<RecordingReport>(m_log, name, pages);
    }
    std::shared_ptr<ReportList> Reports(const QStringList& names, int pages)
    {
        std::vector<std::shared_ptr<IRendableReportData>> reports;
        for (const QString& name : names)
            reports.push_back(Report(name, pages));
        return std::make_shared<ReportList>(std::move(reports));
    }
    // Runs the container in a job begun first, so the options set for the case are those the
    // printer's device options left.
    void PrintInJob(const std::shared_ptr<IRendableReportContainer>& container,
                    const std::function<void()>& setOptions = {})
    {
        QVERIFY(Manager().BeginJob());
        if (setOptions)
            setOptions();
        m_log.clear();
        QVERIFY(Manager().Print(container));
        QVERIFY(Manager().EndJob());
    }

private slots:
    void init()
    {
        m_log.clear();
        m_dialogs = ScriptedReportDialogs();
        m_messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(m_messages);
        m_printer = std::make_unique<RecordingPrinter>(m_log);
        SetPrinterPlatform(m_printer.get());
        SetReportDialogs(&m_dialogs);
        m_printout = std::make_shared<TPrintoutGenerator>();
        m_printout->SetOneDocumentPerReport(true);
        Manager().RegisterRenderer(m_printout);
    }
    void cleanup()
    {
        m_printout.reset();
        FreeReportGeneratorManager();
        SetReportDialogs(nullptr);
        SetPrinterPlatform(nullptr);
        SetMessageHandler(nullptr);
    }

    // Copies and collation: each report is generated once and told it was printed once, after
    // its last copy.
    void copies_data()
    {
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("collate");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("collated: the whole set twice")
            << 2 << true
            << QStringList{"A generate", "A draw 1", "B generate", "B draw 1", "C generate", "C draw 1",
                           "A draw 1", "A printed A-text", "B draw 1", "B printed B-text", "C draw 1",
                           "C printed C-text"};
        QTest::newRow("not collated: each report twice in a row")
            << 2 << false
            << QStringList{"A generate", "A draw 1", "A draw 1", "A printed A-text", "B generate", "B draw 1",
                           "B draw 1", "B printed B-text", "C generate", "C draw 1", "C draw 1",
                           "C printed C-text"};
        QTest::newRow("no copies: nothing is generated") << 0 << true << QStringList();
    }
    void copies()
    {
        QFETCH(int, copies);
        QFETCH(bool, collate);
        QFETCH(QStringList, expected);
        PrintInJob(Reports({"A", "B", "C"}, 1), [&] {
            Options().SetValidationOff(true);
            QVERIFY(Options().SetCopies(copies));
            Options().SetCollate(collate);
        });
        QCOMPARE(Only(m_log, {"generate", "draw", "printed"}), expected);
        // One report a document.
        QCOMPARE(Only(m_log, {"doc "}).size(), copies == 0 ? 0 : 6);
    }

    // Two pages a sheet: the device page ends only before page 3, and a landscape page does not
    // turn the job's paper.
    void twoPagesPerSheet()
    {
        const auto report = Report(QStringLiteral("R"), 4);
        report->Landscape = {2};
        PrintInJob(report, [&] { QVERIFY(Options().SetPagesPerSheet(2)); });
        QCOMPARE(Only(m_log, {"doc", "sheet", "draw"}),
                 QStringList({"doc R", "R draw 1", "R draw 2", "sheet", "R draw 3", "R draw 4", "end doc"}));
        QVERIFY(!m_printer->Orientations.contains(2));
        QCOMPARE(Options().Orientation(), poPortrait);
    }

    // One page a sheet: a landscape page turns the paper, and the job's orientation comes back.
    void onePagePerSheetFollowsThePage()
    {
        const auto report = Report(QStringLiteral("R"), 2);
        report->Landscape = {2};
        PrintInJob(report);
        QVERIFY(m_printer->Orientations.contains(2));
        QCOMPARE(m_printer->Orientations.last(), 1);
        QCOMPARE(Options().Orientation(), poPortrait);
    }

    // Manual feed with duplex: every two-sided sheet is a document of its own.
    void manualFeedWithDuplex()
    {
        PrintInJob(Report(QStringLiteral("R"), 7), [&] {
            QVERIFY(Options().SetTray(-2));
            QVERIFY(Options().SetDuplex(1));
        });
        QCOMPARE(Only(m_log, {"doc", "draw"}),
                 QStringList({"doc R", "R draw 1", "R draw 2", "end doc", "doc R", "R draw 3", "R draw 4", "end doc",
                              "doc R", "R draw 5", "R draw 6", "end doc", "doc R", "R draw 7", "end doc"}));
    }

    // Folder order: five pages take eight slots; the empty ones count as sheets but draw nothing.
    void folderOrderEmptySlots()
    {
        QList<int> counters;
        Manager().OnQueryRenderSheet = [&](IPageRenderer*, const QString&, int, int counter, TPaperSize,
                                           TPrinterOrientation, const TMargins&) {
            counters << counter;
            return true;
        };
        PrintInJob(Report(QStringLiteral("R"), 5), [&] { QVERIFY(Options().SetFolderPrint(true)); });
        QCOMPARE(counters, QList<int>({1, 2, 3, 4, 5, 6, 7, 8}));
        QCOMPARE(Only(m_log, {"draw"}).size(), 5);
        QCOMPARE(Only(m_log, {"sheet"}).size(), 7);
    }

    // A sheet the query refuses is neither started nor counted.
    void refusedSheet()
    {
        QList<int> counters;
        Manager().OnQueryRenderSheet = [&](IPageRenderer*, const QString&, int shown, int counter, TPaperSize,
                                           TPrinterOrientation, const TMargins&) {
            counters << counter;
            return shown != 2;
        };
        PrintInJob(Report(QStringLiteral("R"), 3));
        QCOMPARE(counters, QList<int>({1, 2, 2}));
        QCOMPARE(Only(m_log, {"doc", "sheet", "draw"}),
                 QStringList({"doc R", "R draw 1", "sheet", "R draw 3", "end doc"}));
    }

    // An A4 portrait page: 300 units an inch on the window, the printer's pixels on the viewport,
    // its origin at the target area less the unprintable offset.
    void pageMapping()
    {
        const auto report = Report(QStringLiteral("R"), 1);
        PrintInJob(report);
        QCOMPARE(report->Windows, QList<QRect>({QRect(0, 0, 2480, 3508)}));
        const TMargins area = Options().LastTargetArea();
        const QRect viewport = report->Viewports.value(0);
        QCOMPARE(viewport.size(), QSize(2480, 3508));
        QCOMPARE(viewport.topLeft(), QPoint(RoundUnits(300 * area.Left / 25.4) - RecordingPrinter::kOffset,
                                            RoundUnits(300 * area.Top / 25.4) - RecordingPrinter::kOffset));
    }

    // Printing the current page from the preview: only that page, Copies times, in a job of its
    // own, without generating the report again.
    void printFromPreviewCurrentPage()
    {
        const auto report = Report(QStringLiteral("R"), 5);
        Manager().OnBeforeBeginJob = [&] { m_log << QStringLiteral("job begins"); };
        Manager().OnAfterEndJob = [&] { m_log << QStringLiteral("job ends"); };
        QVERIFY(Options().SetCopies(2));
        m_printout->PrintFromPreview(report, QString(), 1, 4);
        QCOMPARE(Only(m_log, {"job", "doc", "draw", "generate", "printed"}),
                 QStringList({"job begins", "doc R", "R draw 4", "end doc", "doc R", "R draw 4", "end doc",
                              "job ends"}));
        QVERIFY(!Manager().IsJobActive());
    }

    // Cancel in the print-job window: the page in hand is finished, the rest is skipped, the
    // document is dropped and the window closes with the job.
    void cancelDuringJob()
    {
        const auto reports = Reports({"A", "B", "C"}, 2);
        std::static_pointer_cast<RecordingReport>(reports->Reports[0])->OnDraw = [&](int) {
            QVERIFY(m_dialogs.Cancel);
            m_dialogs.Cancel();
        };
        QVERIFY(Manager().Print(reports));
        QCOMPARE(Only(m_log, {"doc", "sheet", "draw"}), QStringList({"doc A", "A draw 1", "abort doc"}));
        QCOMPARE(m_dialogs.OpenWindows, 0);
        QVERIFY(!Manager().IsJobActive());
        QVERIFY(m_messages->shown.isEmpty());
    }
};

VN_TEST_CLASS(TstPrintoutGenerator);
#include "tst_PrintoutGenerator.moc"
