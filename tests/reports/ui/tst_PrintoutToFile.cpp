/*
 * Prints a scripted three-page report through the report manager onto a printer that writes a PDF
 * file, then reads the text back to check that the pages come out in order. The fixture supplies
 * the printer catalog and collects the messages, so it is set up before the manager prints. The
 * output file is read only once Print has returned.
 */
#include "FilePrinterCatalog.h"
#include "common/TestSupport.h"
#include "reports/PrintoutGenerator.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/ScriptedReport.h"

#include <QFile>
#include <QTest>

// The printout on a real printer of the print system's layer: a print-to-file printer that
// writes PDF, read back with pdftotext.
class TstPrintoutToFile : public QObject
{
    Q_OBJECT

private slots:
    void threePagesInOrder()
    {
        FilePrinterFixture printers;
        printers.Catalog->Printers = {FilePrinter(QStringLiteral("Office"))};
        printers.Catalog->Default = QStringLiteral("Office");
        TReportGeneratorManager& manager = GetReportGeneratorManager();
        auto printout = std::make_shared<TPrintoutGenerator>();
        printout->SetOneDocumentPerReport(true);
        manager.RegisterRenderer(printout);

        auto report = MakeScriptedReport();
        report->Body = [](ScriptedReport& r) {
            const QStringList pages{"Opening balance", "Group result", "Closing balance"};
            for (int i = 0; i < pages.size(); ++i) {
                // The report already stands on its first page, so three strings need only two
                // NextPage calls.
                if (i > 0)
                    r.NextPage();
                r.Text(pages[i], 20);
                r.EndRow();
            }
        };
        QVERIFY(manager.Print(report));
        const QString file = printers.Catalog->OutputFile(QStringLiteral("Office"), 1);
        QVERIFY2(QFile::exists(file), qPrintable(printers.Messages->shown.join('\n')));
        const QString text = PdfText(file);
        // pdftotext ends each page with a form feed, so the split leaves an empty last part that
        // SkipEmptyParts drops.
        const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 3);
        QVERIFY(pages[0].contains("Opening balance"));
        QVERIFY(pages[1].contains("Group result"));
        QVERIFY(pages[2].contains("Closing balance"));
        QVERIFY(printers.Messages->shown.isEmpty());
    }
};

VN_TEST_CLASS(TstPrintoutToFile);
#include "tst_PrintoutToFile.moc"
