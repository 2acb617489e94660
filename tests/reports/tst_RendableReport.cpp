/*
 * Checks the behaviour a report inherits from TRendableReport, using a minimal subclass whose page
 * count and first page are fixed by the test. The cases cover the defaults after construction, a
 * report acting as a container of itself, the lock on printout options, and page ranges turned
 * into a sequence with a cursor. Each case creates its own report, so no state passes between
 * them.
 */
#include "common/TestSupport.h"
#include "reports/RendableReport.h"

#include <QTest>

namespace {

// The smallest report: a page count and nothing to draw.
class PagedReport : public TRendableReport
{
public:
    // A first page of -1 makes a report that does not support page ranges; withoutSequence()
    // relies on this.
    PagedReport(const QString& name, int pages, int firstPage = 1)
        : TRendableReport(std::make_shared<TDataProvider>()), m_pages(pages), m_firstPage(firstPage)
    {
        SetName(name);
    }
    // shared_from_this() needs an object already held by a shared_ptr, so these reports are
    // created through MakeReport and not on the stack.
    std::shared_ptr<IRendableReportData> GetReportData() override { return shared_from_this(); }
    int GetFirstPageNo() override { return m_firstPage; }
    int GetPageCount(const QString&) override { return m_pages; }

private:
    int m_pages;
    int m_firstPage;
};

std::shared_ptr<PagedReport> MakePaged(int pages = 5, int firstPage = 1)
{
    return MakeReport<PagedReport>(QStringLiteral("Balance"), pages, firstPage);
}

} // namespace

class TstRendableReport : public QObject
{
    Q_OBJECT
private slots:
    void creation()
    {
        const QString raised = vntest::RaisedText([] {
            // The base constructor raises on the null provider, so the object never comes into
            // being and its GetReportData() is not called.
            struct NoProvider : TRendableReport
            {
                NoProvider() : TRendableReport(nullptr) {}
                std::shared_ptr<IRendableReportData> GetReportData() override { return nullptr; }
            } report;
        });
        QCOMPARE(raised, QStringLiteral("No data provider was provided for the form layout."));

        auto report = MakePaged();
        const TPrintoutOptions options = report->GetPrintoutOptions();
        QCOMPARE(options.PageRange, QStringLiteral("?"));
        QCOMPARE(options.Copies, 1);
        QVERIFY(report->GetDeviceTextAlign());
        QVERIFY(!report->GetLocked());
        QCOMPARE(report->GetPageRangeText(), QString());
        QCOMPARE(report->GetDocumentTitle(), QString());
    }

    void iteration()
    {
        auto report = MakePaged();
        IRendableReportContainer& job = *report;
        job.ResetIteration();
        // The report hands out itself as the only item. Once it has been given out, further calls
        // keep answering null until ResetIteration().
        QCOMPARE(job.GetNextReport().get(), static_cast<IRendableReportData*>(report.get()));
        QVERIFY(!job.GetNextReport());
        QVERIFY(!job.GetNextReport());
        job.ResetIteration();
        QVERIFY(job.GetNextReport());
        QCOMPARE(job.GetReportCount(), 1);
    }

    void findReport_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("same name") << "Balance" << true;
        // Names are compared exactly, so a different letter case is a different report.
        QTest::newRow("other letter case") << "balance" << false;
        QTest::newRow("other name") << "Result" << false;
        QTest::newRow("empty") << "" << false;
    }
    void findReport()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        auto report = MakePaged();
        QCOMPARE(report->FindReport(name) != nullptr, found);
    }

    void lockedOptions_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("unlocked") << false;
        QTest::newRow("locked") << true;
    }
    void lockedOptions()
    {
        QFETCH(bool, locked);
        auto report = MakePaged();
        // The lock has to be set before the options: a locked report silently keeps its defaults,
        // one copy and the range "?".
        report->SetLocked(locked);
        TPrintoutOptions options;
        options.Copies = 3;
        options.PageRange = QStringLiteral("2-4");
        report->SetPrintoutOptions(options);
        QCOMPARE(report->GetPrintoutOptions().Copies, locked ? 1 : 3);
        report->SetOptionsPageRange(QStringLiteral("1,3"));
        QCOMPARE(report->GetPrintoutOptions().PageRange, locked ? QStringLiteral("?") : QStringLiteral("1,3"));
        // The page range text is separate from the options and can be changed even when the report
        // is locked.
        report->SetPageRangeText(QStringLiteral("5"));
        QCOMPARE(report->GetPageRangeText(), QStringLiteral("5"));
    }

    void pageRanges()
    {
        auto report = MakePaged(6);
        QString first;
        QVERIFY(report->SetPageRange(first, QStringLiteral("1,3-5"), false));
        QVERIFY(!first.isEmpty());
        // "1,3-5" expands to pages 1, 3, 4 and 5, hence four entries; GetNextPage then walks them
        // in that order.
        QCOMPARE(report->GetSequenceCount(), 4);
        int page = 0;
        QVERIFY(report->GetNextPage(page));
        QCOMPARE(page, 1);
        QVERIFY(report->GetNextPage(page));
        QCOMPARE(page, 3);

        // The same range again is the same sequence, its cursor back at the start.
        QString again;
        QVERIFY(report->SetPageRange(again, QStringLiteral("1,3-5"), false));
        QCOMPARE(again, first);
        QCOMPARE(report->GetSequencePosition(), 0);

        QString alternate;
        // The same text with the last argument true is a different sequence, so it gets an
        // identifier of its own.
        QVERIFY(report->SetPageRange(alternate, QStringLiteral("1,3-5"), true));
        QVERIFY(alternate != first);

        // A refused range answers no identifier and keeps the current sequence.
        QVERIFY(report->SetPageRange(again, QStringLiteral("1,3-5"), false));
        QCOMPARE(again, first);
        // Filled in advance to show that a refusal clears the identifier. The report has six
        // pages, so page 9 is out of range, and "?" is refused as well.
        QString refused = QStringLiteral("old");
        QVERIFY(!report->SetPageRange(refused, QStringLiteral("9"), false));
        QCOMPARE(refused, QString());
        QVERIFY(!report->SetPageRange(refused, QStringLiteral("?"), false));
        // Positions count from 1: position 1 of 1, 3, 4, 5 is page 1. Getting it here shows that
        // the refused ranges left the sequence in place.
        QVERIFY(report->GetPageAt(page, 1));
        QCOMPARE(page, 1);
    }

    void withoutSequence_data()
    {
        QTest::addColumn<int>("firstPage");
        QTest::newRow("no range set yet") << 1;
        QTest::newRow("report without page ranges") << -1;
    }
    void withoutSequence()
    {
        QFETCH(int, firstPage);
        auto report = MakePaged(5, firstPage);
        if (firstPage == -1) {
            // A report without page ranges refuses even an empty range and clears the identifier
            // passed in.
            QString id = QStringLiteral("old");
            QVERIFY(!report->SetPageRange(id, QString(), false));
            QCOMPARE(id, QString());
        }
        // Set to 7 before each lookup, so the -1 afterwards must have been written by the failing
        // call.
        int page = 7;
        QVERIFY(!report->GetNextPage(page));
        QCOMPARE(page, -1);
        page = 7;
        QVERIFY(!report->GetPreviousPage(page));
        QCOMPARE(page, -1);
        page = 7;
        QVERIFY(!report->GetPageAt(page, 1));
        QCOMPARE(page, -1);
        QCOMPARE(report->GetSequenceCount(), 0);
        QCOMPARE(report->GetSequencePosition(), 0);
    }
};

VN_TEST_CLASS(TstRendableReport);
#include "tst_RendableReport.moc"
