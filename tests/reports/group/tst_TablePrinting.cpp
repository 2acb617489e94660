#include "GroupPagesExample.h"
#include "common/TestSupport.h"
#include "reports/ui/FilePrinterCatalog.h"
#include "System/Base/DateRules.h"
#include "reports/PrintoutGenerator.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/group/TablePrinting.h"
#include "tables/TablePrintOptions.h"

#include <QFile>
#include <QTest>

using namespace grouppages;

// The worksheet printed through PrintTable on a print-to-file printer, read back as text.
class TstTablePrinting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { GetDateRules().Load(1044, vntest::BuildProgramDir()); }

    void incomeStatementToPaper()
    {
        FilePrinterFixture printers;
        printers.Catalog->Printers = {FilePrinter(QStringLiteral("Office"))};
        printers.Catalog->Default = QStringLiteral("Office");
        GetReportGeneratorManager().RegisterRenderer(std::make_shared<TPrintoutGenerator>());

        Example example;
        TTablePrintOptions options(1, &example.Income());
        QVERIFY(PrintTable(example.Income(), 1, false, options, QStringLiteral("Konsernresultat"), 1));
        const QString file = printers.Catalog->OutputFile(QStringLiteral("Office"), 1);
        QVERIFY2(QFile::exists(file), qPrintable(printers.Messages->shown.join('\n')));
        const QString text = PdfText(file);
        for (const char* expected : {"Konsernresultat", "Vantrelnavn", "Mor AS", "Salgsinntekt", "-1 240 268"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + "\n" + text));
        QVERIFY(printers.Messages->shown.isEmpty());
    }
};

VN_TEST_CLASS(TstTablePrinting);
#include "tst_TablePrinting.moc"
