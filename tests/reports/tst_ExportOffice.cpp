#include "ExportTestSupport.h"
#include "GeneratorDoubles.h"
#include "PdfTestSupport.h"
#include "XlsxReader.h"
#include "common/RecordingLauncher.h"
#include "common/TestSupport.h"
#include "reports/ExportExcel.h"
#include "reports/ExportRtf.h"
#include "reports/ExportSupport.h"
#include "reports/ExportTabSeparated.h"
#include "reports/ExportWord.h"
#include "group/VnSettings.h"
#include "System/Base/TempFiles.h"

#include <QDir>
#include <QProcess>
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

QStringList ExportFiles(const QString& pattern)
{
    return QDir(GetExportFolder()).entryList({pattern}, QDir::Files);
}

// The program search path of one test: a folder of its own, holding an office suite's starter
// "soffice" (a script that does nothing) in front of the machine's path when installed; alone
// when not, so that no office suite of the machine answers. The path is put back on leaving.
class OfficeOnPath
{
public:
    explicit OfficeOnPath(bool installed) : m_saved(qgetenv("PATH"))
    {
        if (installed) {
            QFile script(Program());
            if (script.open(QIODevice::WriteOnly))
                script.write("#!/bin/sh\nexit 0\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(m_folder.path()) + (installed ? ':' + m_saved : QByteArray()));
    }
    ~OfficeOnPath() { qputenv("PATH", m_saved); }
    OfficeOnPath(const OfficeOnPath&) = delete;
    OfficeOnPath& operator=(const OfficeOnPath&) = delete;

    QString Program() const { return m_folder.filePath(QStringLiteral("soffice")); }

private:
    QTemporaryDir m_folder;
    QByteArray m_saved;
};

// The local file of the one "open" call the launcher recorded.
QString OpenedFile(const vntest::RecordingLauncher& launcher)
{
    if (launcher.calls.size() != 1 || !launcher.calls.first().startsWith(QLatin1String("open ")))
        return {};
    return QUrl(launcher.calls.first().mid(5)).toLocalFile();
}

QString ZipListing(const QString& file)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-l"), file});
    return unzip.waitForFinished(30000) && unzip.exitCode() == 0 ? QString::fromUtf8(unzip.readAllStandardOutput())
                                                                  : QString();
}

} // namespace

// The word-processor and spreadsheet exports: what reaches the desktop's programs.
class TestExportOffice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The export folder of the test's home lasts for the whole class; each case counts only its
    // own files.
    void init()
    {
        for (const QString& name : ExportFiles(QStringLiteral("*.*")))
            QFile::remove(GetExportFolder() + name);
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

    // A heading row "H" over rows 1 to 90 that run onto page 2 (77 rows of 40 units fit a page,
    // H and 1 to 76 on page 1), where the page repeats H above 77 to 90: the exports write the
    // rows as one flow with H once at the top. Before, the workbook's row 79, the text's line 78
    // and the document's paragraph after 76 held H again.
    void headingRepeatedOnAPageIsExportedOnce()
    {
        auto report = MakeScriptedReport();
        report->FixedCharWidth = 8;
        report->RunOnHeading = [](ScriptedReport& r, int) {
            r.Text(QStringLiteral("H"), 0);
            r.EndRow();
        };
        report->Body = [](ScriptedReport& r) {
            r.Text(QStringLiteral("H"), 0);
            r.EndRow();
            for (int n = 1; n <= 90; ++n) {
                r.Text(QString::number(n), 0);
                r.EndRow();
            }
        };
        report->Generate();
        QCOMPARE(report->GetPageCount(QString()), 2);
        QVERIFY(report->Page(2).BodyRows.front()->Repeated);

        QTemporaryDir folder;
        const QString fileName = folder.filePath(QStringLiteral("run-on.xlsx"));
        QVERIFY(WriteExcelFile(*report, fileName, {}));
        const XlsxReader book(fileName);
        QVERIFY(book.Ok());
        QVERIFY2(book.Cell("A1").startsWith(u"s:H |"_qs), qPrintable(book.Cell("A1")));
        QVERIFY2(book.Cell("A78").startsWith(u"s:77 |"_qs), qPrintable(book.Cell("A78")));
        QVERIFY2(book.Cell("A91").startsWith(u"s:90 |"_qs), qPrintable(book.Cell("A91")));

        const QString tabs = QString::fromLatin1(TabSeparatedText(*report));
        QCOMPARE(tabs.split(u"\r\n"_qs).mid(0, 3), (QStringList{u"H"_qs, u"1"_qs, u"2"_qs}));
        QCOMPARE(tabs.split(u"\r\n"_qs).count(u"H"_qs), 1);
        QCOMPARE(tabs.split(u"\r\n"_qs).at(77), u"77"_qs);

        const QString rtf = QString::fromLatin1(RtfDocument(*report));
        QCOMPARE(rtf.count(u" H}"_qs), 1);
        QVERIFY(rtf.indexOf(u" H}"_qs) < rtf.indexOf(u" 1}"_qs));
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
        const QStringList books = ExportFiles(QStringLiteral("*.xlsx"));
        QCOMPARE(books.size(), 1);
        const QString book = GetExportFolder() + books.first();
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
        QCOMPARE(ExportFiles(QStringLiteral("*.xlsx")).size(), exported ? 1 : 0);
        QCOMPARE(desk.Dialogs.WaitWindows.size(), exported ? 1 : 0);
    }

    void nothingToExport()
    {
        PdfDesktop desktop(false);
        vntest::RecordingLauncher launcher;
        ExportDesk desk;
        ReportList nothing({});
        ExportReportToExcel(&nothing);
        ExportToWord(&nothing);
        QCOMPARE(desk.Messages->shown, QStringList({"5000 information No information to export exists.",
                                                    "5000 information No information to export exists."}));
        QCOMPARE(launcher.calls, QStringList());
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
        const QStringList files = ExportFiles(QStringLiteral("*.rtf"));
        QCOMPARE(files.size(), 1);
        const QString file = GetExportFolder() + files.first();
        QCOMPARE(launcher.calls, QStringList({QStringLiteral("open ") + QUrl::fromLocalFile(file).toString()}));
        QCOMPARE(vntest::FileBytes(file), RtfDocument(*report));
        QCOMPARE(desk.Messages->shown, QStringList());
    }

    void withoutTheDesktopsProgram_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("kind");
        QTest::newRow("word processor") << "WORD" << "RTF";
        QTest::newRow("spreadsheet") << "EXCEL" << "xlsx";
    }
    // Without a program for the type the export is still written, into the user's own folder under
    // the job's name, and the user is told where it is; nothing is handed to the desktop. A label
    // the page cuts to its column is exported whole.
    void withoutTheDesktopsProgram()
    {
        QFETCH(QString, method);
        QFETCH(QString, kind);
        PdfDesktop desktop(false);
        OfficeOnPath path(false);
        vntest::RecordingLauncher launcher;
        ExportDesk desk;
        QDir(GetUserVantrelFolder()).removeRecursively();
        const QString caption = QStringLiteral("Minoritet og internhandel i konsernet");
        auto report = MakeScriptedReport();
        report->FixedCharWidth = 8;
        report->SetDocumentTitle(QStringLiteral("Resultat"));
        report->Body = [caption](ScriptedReport& r) {
            r.Caption(caption, 0, 20);
            r.Number(QStringLiteral("1 250"), QStringLiteral("1250"), 180);
            r.EndRow();
        };
        std::unique_ptr<TExportMethod> exporter;
        if (method == u"WORD")
            exporter = std::make_unique<TExportWord>();
        else
            exporter = std::make_unique<TExportExcel>();
        for (int i = 0; i < 2; ++i)
            exporter->Export(report, nullptr);

        const QString folder = GetUserVantrelFolder();
        QVERIFY(folder.startsWith(QDir::homePath()));
        const QString extension = u'.' + kind.toLower();
        // Named after the job, the second export beside the first with " (2)".
        const QStringList kept = QDir(folder).entryList({u'*' + extension}, QDir::Files, QDir::Name);
        QCOMPARE(kept.size(), 2);
        const QString first = folder + kept.last();
        const QString second = folder + kept.first();
        QCOMPARE(second, first.chopped(extension.size()) + QStringLiteral(" (2)") + extension);
        const QString detail = QStringLiteral("Maskinen har ikke noe program som åpner %1-filer. Filen kan åpnes når et "
                                              "slikt program er installert.").arg(kind);
        QCOMPARE(desk.Messages->shown, QStringList({QStringLiteral("10761 information Eksporten er lagret i %1.").arg(first),
                                                    QStringLiteral("10761 information Eksporten er lagret i %1.").arg(second)}));
        QCOMPARE(desk.Messages->details, QStringList({detail, detail}));
        QCOMPARE(launcher.calls, QStringList());
        QCOMPARE(ExportFiles(QStringLiteral("*")), QStringList());
        // The page shows what fits its column; the file carries the whole label.
        QVERIFY(report->Page(1).BodyRows.front()->Items().Count() == 2);
        const auto* shown = dynamic_cast<const TPrnTextObj*>(report->Page(1).BodyRows.front()->Items().Item(0));
        QVERIFY(shown && shown->DisplayText.size() < caption.size() && caption.startsWith(shown->DisplayText));
        if (method == u"WORD") {
            QCOMPARE(vntest::FileBytes(first), RtfDocument(*report));
            QVERIFY(vntest::FileBytes(first).contains(' ' + caption.toLatin1() + "}{"));
        } else {
            const XlsxReader book(first);
            QVERIFY(book.Ok());
            QCOMPARE(book.Cell("A1"), QStringLiteral("s:%1 | Arial 9 | left | @").arg(caption));
            QCOMPARE(book.Cell("B1"), QStringLiteral("n:1250 | Arial 9 | right"));
        }
        QVERIFY(QFile::exists(second));
    }

    void officeSuiteWithoutDesktopEntries_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("extension");
        QTest::newRow("word processor") << "WORD" << ".rtf";
        QTest::newRow("spreadsheet") << "EXCEL" << ".xlsx";
    }
    // An office suite installed without its desktop entries (the "-nogui" packages) is no default
    // of the desktop's, yet it is there: the export is handed to its starter on the path, with
    // the file as its argument, and no message says that nothing opens the file.
    void officeSuiteWithoutDesktopEntries()
    {
        QFETCH(QString, method);
        QFETCH(QString, extension);
        PdfDesktop desktop(false);
        OfficeOnPath path(true);
        vntest::RecordingLauncher launcher;
        ExportDesk desk;
        std::unique_ptr<TExportMethod> exporter;
        if (method == u"WORD")
            exporter = std::make_unique<TExportWord>();
        else
            exporter = std::make_unique<TExportExcel>();
        exporter->Export(NumberStatement(), nullptr);
        const QStringList files = ExportFiles(u'*' + extension);
        QCOMPARE(files.size(), 1);
        const QString file = GetExportFolder() + files.first();
        QCOMPARE(launcher.calls, QStringList({QStringLiteral("start %1 | %2 @ %3")
                                                  .arg(path.Program(), file, GetExportFolder().chopped(1))}));
        QCOMPARE(desk.Messages->shown, QStringList());
        QVERIFY(QFileInfo(file).size() > 0);
    }

    void documentOutlivesTheRun_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("type");
        QTest::newRow("word processor") << "WORD" << "application/rtf";
        QTest::newRow("spreadsheet") << "EXCEL" << kSpreadsheetType;
    }
    // The desktop's program opens the export as a document of its own, which the user edits and
    // saves after the program has ended: the file outlives the run's temporary folder, in the
    // user's data folder, one file per export.
    void documentOutlivesTheRun()
    {
        QFETCH(QString, method);
        QFETCH(QString, type);
        PdfDesktop desktop(true);
        desktop.InstallDefaultProgram(type);
        ExportDesk desk;
        std::unique_ptr<TExportMethod> exporter;
        if (method == u"WORD")
            exporter = std::make_unique<TExportWord>();
        else
            exporter = std::make_unique<TExportExcel>();
        QStringList files;
        {
            vn::TempSession run;
            QVERIFY(!run.Folder().isEmpty());
            for (int i = 0; i < 2; ++i) {
                vntest::RecordingLauncher launcher;
                exporter->Export(ExportStatement({QStringLiteral("Sum|1")}), nullptr);
                files << OpenedFile(launcher);
                QVERIFY2(!files.last().isEmpty(), qPrintable(launcher.calls.join(u'\n')));
            }
        }
        QCOMPARE(desk.Messages->shown, QStringList());
        QVERIFY(files.first() != files.last());
        for (const QString& file : files) {
            QVERIFY2(QFile::exists(file), qPrintable(file));
            QVERIFY2(file.startsWith(desktop.Folder() + QStringLiteral("/data/")), qPrintable(file));
            if (method == u"WORD")
                QVERIFY(vntest::FileBytes(file).startsWith("{\\rtf1"));
            else
                QVERIFY(ZipListing(file).contains(QStringLiteral("xl/workbook.xml")));
        }
    }

    // Documents older than the days the folder keeps them go; newer ones, and what is not a file of
    // the folder, stay.
    void oldDocumentsGo()
    {
        PdfDesktop desktop(false);
        const QDateTime now(QDate(2026, 12, 13), QTime(12, 0));
        QStringList made;
        for (const char* name : {"old.rtf", "recent.xlsx", "sub/old.rtf"}) {
            const QString file = GetExportFolder() + QLatin1String(name);
            QVERIFY(QDir().mkpath(QFileInfo(file).path()));
            QVERIFY(vntest::WriteFileBytes(file, "x"));
            QFile handle(file);
            QVERIFY(handle.open(QIODevice::ReadWrite));
            const int age = QLatin1String(name).contains(QLatin1String("old")) ? kExportFileDays + 1 : kExportFileDays - 1;
            QVERIFY(handle.setFileTime(now.addDays(-age), QFileDevice::FileModificationTime));
        }
        RemoveOldExportFiles(now);
        QCOMPARE(ExportFiles(QStringLiteral("*")), QStringList({"recent.xlsx"}));
        QVERIFY(QFile::exists(GetExportFolder() + QStringLiteral("sub/old.rtf")));
    }
};

VN_TEST_CLASS(TestExportOffice);
#include "tst_ExportOffice.moc"
