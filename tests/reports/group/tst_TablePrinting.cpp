/*
 * Prints the same kind of worksheet by two routes and looks for its headings, names and amounts in
 * the text of the resulting paper. The first route starts from a table document and its stored
 * options, as the print command does, and the second calls PrintTable with a grid manager and
 * options made on the spot. Both depend on the shared setup made once before the tests.
 */
#include "GroupPagesExample.h"
#include "PaperPrinter.h"
#include "common/TestSupport.h"
#include "reports/ui/FilePrinterCatalog.h"
#include "System/Base/DateRules.h"
#include "reports/PrintoutGenerator.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/group/TablePrinting.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "reports/group/ReportsGroupLibrary.h"
#include "tables/TableExample.h"
#include "tables/TablePrintOptions.h"
#include "tables/VnTableDoc.h"

#include <QFile>
#include <QTest>

using namespace grouppages;

// The worksheet printed through PrintTable on a print-to-file printer, read back as text.
class TstTablePrinting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { SetUpGroupPrinting(); }
    void cleanupTestCase() { TearDownGroupPrinting(); }

    // The worksheet window's print command: the income statement's table document printed with
    // its stored options through the print services this library installs.
    void worksheetDocumentToPaper()
    {
        // The real message texts are needed because the expected headings come from them; the
        // former provider is put back at the end.
        const TGroupMessageTextProvider previous =
            SetGroupMessageTextProvider([](int number) { return GetMessageText(number); });
        {
            PaperPrinter paper;
            TVnRoot root;
            tableexample::Build(root);
            // The cast gives null if the root's document is of another type, so it is checked
            // before it is dereferenced.
            auto* document = dynamic_cast<TVnTableDoc*>(root.GetResultTableDoc());
            QVERIFY(document);
            QVERIFY(PrintGroupTable(*document, false, 1, 1));
            const QString text = paper.Text();
            // The expected words hold letters outside ASCII, hence fromUtf8 before the comparison.
            for (const char* expected : {"Konsernresultat", "Vantrelnavn", "Mor AS", "Beløp i kroner", "Salgsinntekt", "-1 440"})
                QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + "\n" + text));
        }
        SetGroupMessageTextProvider(previous);
    }

    // The page made straight from a grid manager and its options.
    void incomeStatementToPaper()
    {
        PaperPrinter paper;
        Example example;
        TTablePrintOptions options(1, &example.Income());
        QVERIFY(PrintTable(example.Income(), 1, false, options, QStringLiteral("Konsernresultat"), 1));
        const QString text = paper.Text();
        for (const char* expected : {"Konsernresultat", "Vantrelnavn", "Mor AS", "Salgsinntekt", "-1 240 268"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + "\n" + text));
        // Text on the paper is not enough: the print must also have finished without any message
        // to the user.
        QVERIFY(paper.printers.Messages->shown.isEmpty());
    }
};

VN_TEST_CLASS(TstTablePrinting);
#include "tst_TablePrinting.moc"
