#include "ExportTestSupport.h"
#include "GeneratorDoubles.h"
#include "PdfTestSupport.h"
#include "XlsxReader.h"
#include "common/RecordingLauncher.h"
#include "common/TestSupport.h"
#include "reports/ExportExcel.h"
#include "reports/ExportRtf.h"
#include "reports/ExportWord.h"
#include "System/Base/TempFiles.h"

#include <QDir>
#include <QTest>
#include <QUrl>

namespace {

const QString kSpreadsheetType = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");

// A statement with numbers as the print operations place them: a heading in bold, per line an
// account and a right-aligned amount, and a total whose zero shows as nothing.
std::shared_ptr<ScriptedReport> NumberStatement()
{
    auto report = MakeScriptedReport();
    report->FixedCharWidth = 8;
    report->Header = [](ScriptedReport& r, int) {
        r.Text(QStringLiteral("Konsern AS"), 0, tabLeft, QStringLiteral("BM"));
        r.EndRow();
    };
    report->Body = [](ScriptedReport& r) {
        r.Text(QStringLiteral("Driftsinntekter"), 0);
        r.Number(QStringLiteral("12 345,50"), QStringLiteral("12345.50"), 180);
        r.EndRow();
        r.Text(QStringLiteral("0301"), 0, tabCenter, QStringLiteral("IL"));
        r.Number(QString(), QString(), 180, tabRight, QStringLiteral("BL"));
        r.EndRow();
    };
    report->Footer = [](ScriptedReport& r, int) {
        r.Text(QStringLiteral("Bunn"), 0, tabLeft, QStringLiteral("IS"));
        r.EndRow();
    };
    return report;
}

QStringList TempFiles(const QString& pattern)
{
    return QDir(GetTempFolder()).entryList({pattern}, QDir::Files);
}

} // namespace

// The word-processor and spreadsheet exports: what reaches the desktop's programs.
class TestExportOffice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The temporary folder lasts for the whole class; each case counts only its own files.
    void init()
    {
        for (const QString& name : TempFiles(QStringLiteral("*.*")))
            QFile::remove(QDir(GetTempFolder()).filePath(name));
    }

    void workbookCells()
    {
        QTemporaryDir folder;
        const QString fileName = folder.filePath(QStringLiteral("book.xlsx"));
        auto report = NumberStatement();
        report->Generate();
        QList<int> progress;
        QVERIFY(WriteExcelFile(*report, fileName, [&](int row) { progress << row; }));
        const XlsxReader book(fileName);
        QVERIFY(book.Ok());
        QCOMPARE(book.Cell("A1"), QStringLiteral("s:Konsern AS | Arial 9 bold | left | @"));
        QCOMPARE(book.Cell("A2"), QStringLiteral("s:Driftsinntekter | Arial 9 | left | @"));
        QCOMPARE(book.Cell("B2"), QStringLiteral("n:12345.5 | Arial 9 | right"));
        QCOMPARE(book.Cell("A3"), QStringLiteral("s:0301 | Arial 12 italic | center | @"));
        // A zero shown as nothing leaves its cell empty, in its font.
        QCOMPARE(book.Cell("B3"), QStringLiteral("blank | Arial 12 bold | -"));
        // The header and the body end in an empty row, so the next list starts on it.
        QCOMPARE(book.Cell("A4"), QStringLiteral("s:Bunn | Arial 8 italic | left | @"));
        QCOMPARE(book.Row(5), QStringList());
        QCOMPARE(progress, QList<int>({1, 2, 2, 3, 4, 4}));
        QCOMPARE(ExcelRowCount(*report), 6);
        // Each column is as wide as its longest text ("Driftsinntekter", "12 345,50") and a little.
        QVERIFY(book.ColumnWidth(1) > 15 && book.ColumnWidth(1) < 18);
        QVERIFY(book.ColumnWidth(2) > 9 && book.ColumnWidth(2) < 12);
    }

    // Every column gets its value and its font, the 27th and later as well.
    void wideRow()
    {
        auto report = MakeScriptedReport();
        report->FixedCharWidth = 1;
        report->Body = [](ScriptedReport& r) {
            for (int column = 1; column <= 28; ++column)
                r.Text(QString::number(column), column * 5, tabLeft, column == 27 ? QStringLiteral("BIL") : QStringLiteral("NM"));
            r.EndRow();
        };
        report->Generate();
        QTemporaryDir folder;
        const QString fileName = folder.filePath(QStringLiteral("wide.xlsx"));
        QVERIFY(WriteExcelFile(*report, fileName, {}));
        const XlsxReader book(fileName);
        QCOMPARE(book.Row(1).size(), 28);
        QCOMPARE(book.Cell("AA1"), QStringLiteral("s:27 | Arial 12 bold italic | left | @"));
        QCOMPARE(book.Cell("AB1"), QStringLiteral("s:28 | Arial 9 | left | @"));
    }

    void opensInTheSpreadsheetProgram()
    {
        PdfDesktop desktop(true);
        desktop.InstallDefaultProgram(kSpreadsheetType);
        vntest::RecordingLauncher launcher;
        ExportDesk desk;
        auto report = NumberStatement();
        TExportExcel method;
        QCOMPARE(method.GetName(), QStringLiteral("EXCEL"));
        method.Export(report, nullptr);
        const QStringList books = TempFiles(QStringLiteral("*.xlsx"));
        QCOMPARE(books.size(), 1);
        const QString book = QDir(GetTempFolder()).filePath(books.first());
        QCOMPARE(launcher.calls, QStringList({QStringLiteral("open ") + QUrl::fromLocalFile(book).toString()}));
        QVERIFY(XlsxReader(book).Ok());
        QCOMPARE(desk.Dialogs.WaitWindows,
                 QStringList({"Exporting to Excel|Please wait. Exporting to Microsoft Excel.|6"}));
        QCOMPARE(desk.Messages->shown, QStringList());
        QVERIFY(!method.IsExporting());
    }

    void pageThreshold_data()
    {
        QTest::addColumn<TZOLAnswer>("answer");
        QTest::addColumn<bool>("exported");
        QTest::newRow("yes") << TZOLAnswer::Yes << true;
        QTest::newRow("no") << TZOLAnswer::No << false;
        QTest::newRow("cancel") << TZOLAnswer::Cancel << false;
    }

    void pageThreshold()
    {
        QFETCH(TZOLAnswer, answer);
        QFETCH(bool, exported);
        PdfDesktop desktop(true);
        desktop.InstallDefaultProgram(kSpreadsheetType);
        vntest::RecordingLauncher launcher;
        ExportDesk desk;
        desk.Messages->answer = answer;
        auto report = ExportStatement({QStringLiteral("A|1|break"), QStringLiteral("B|2")});
        report->SetExcelPageThreshold(2);
        ExportReportToExcel(report.get());
        QCOMPARE(desk.Messages->asked, QList<int>({10685}));
        QCOMPARE(launcher.calls.size(), exported ? 1 : 0);
        QCOMPARE(TempFiles(QStringLiteral("*.xlsx")).size(), exported ? 1 : 0);
        QCOMPARE(desk.Dialogs.WaitWindows.size(), exported ? 1 : 0);
    }

    void withoutSpreadsheetProgram()
    {
        PdfDesktop desktop(false);
        vntest::RecordingLauncher launcher;
        ExportDesk desk;
        auto report = NumberStatement();
        report->SetExcelPageThreshold(5);
        ExportReportToExcel(report.get());
        QCOMPARE(desk.Messages->shown, QStringList({"1102 warning Microsoft Excel is not installed."}));
        QCOMPARE(desk.Messages->asked, QList<int>());
        QCOMPARE(launcher.calls, QStringList());
        QCOMPARE(TempFiles(QStringLiteral("*.xlsx")), QStringList());

        desk.Messages->shown.clear();
        ReportList nothing({});
        ExportReportToExcel(&nothing);
        QCOMPARE(desk.Messages->shown, QStringList({"5000 information No information to export exists."}));
    }

    // The RTF reaches the desktop's program for RTF and stays for it to read.
    void wordProcessor()
    {
        PdfDesktop desktop(true);
        desktop.InstallDefaultProgram(QStringLiteral("application/rtf"));
        vntest::RecordingLauncher launcher;
        ExportDesk desk;
        auto report = ExportStatement({QStringLiteral("Sum|1")});
        TExportWord method;
        QCOMPARE(method.GetName(), QStringLiteral("WORD"));
        method.Export(report, nullptr);
        const QStringList files = TempFiles(QStringLiteral("*.rtf"));
        QCOMPARE(files.size(), 1);
        const QString file = QDir(GetTempFolder()).filePath(files.first());
        QCOMPARE(launcher.calls, QStringList({QStringLiteral("open ") + QUrl::fromLocalFile(file).toString()}));
        QCOMPARE(vntest::FileBytes(file), RtfDocument(*report));
        QCOMPARE(desk.Messages->shown, QStringList());
    }

    void withoutWordProcessor()
    {
        PdfDesktop desktop(false);
        vntest::RecordingLauncher launcher;
        ExportDesk desk;
        ExportToWord(ExportStatement({QStringLiteral("Sum|1")}).get());
        QCOMPARE(desk.Messages->shown, QStringList({"1104 warning Microsoft Word is not installed."}));
        QCOMPARE(launcher.calls, QStringList());
        QCOMPARE(TempFiles(QStringLiteral("*.rtf")), QStringList());
    }
};

VN_TEST_CLASS(TestExportOffice);
#include "tst_ExportOffice.moc"
