/*
 * Runs reports through the PDF output and reads the finished files back. Most tests build a
 * scripted report, register a TPdfGenerator with the shared report manager and start it there, as
 * an export method or as a renderer; the others use TPdfDocument or the printer's PDF document
 * directly. Where the file goes depends on what the generator is given: settings with a file name,
 * settings without one, which open the save dialog, an already started document, or nothing at
 * all. The manager is shared by the tests, and cleanup() frees it after each of them.
 */
#include "GeneratorDoubles.h"
#include "PdfTestSupport.h"
#include "ScriptedReport.h"
#include "common/TestSupport.h"
#include "reports/PdfGenerator.h"
#include "reports/PrinterPlatform.h"
#include "reports/PrintoutGenerator.h"
#include "reports/PrnObj.h"
#include "reports/ReportPage.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/ZolPrinter.h"
#include "System/Base/TempFiles.h"
#include "System/Base/ZolSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTest>

namespace {

// A landscape report of rows: a heading, a company and its lines of account and amount.
std::shared_ptr<ScriptedReport> StatementReport(const QString& heading, const QStringList& rows)
{
    auto report = MakeScriptedReport();
    report->SetOrientation(poLandscape);
    report->SetDocumentTitle(heading);
    // The body runs when the report is generated, after this function has returned, so heading and
    // rows are captured by value.
    report->Body = [heading, rows](ScriptedReport& r) {
        r.Text(heading, 0, tabLeft, QStringLiteral("H1"));
        r.EndRow();
        for (const QString& row : rows) {
            // A row is "label|amount". QStringList::value answers an empty string for a missing
            // cell, so a row without the bar would not read past the end of the list.
            const QStringList cells = row.split(u'|');
            r.Text(cells.value(0), 0);
            r.Text(cells.value(1), 200, tabRight);
            r.EndRow();
        }
    };
    return report;
}

// The settings move into the options, so a caller that still needs the file name has to keep it
// separately.
std::shared_ptr<TPdfExportOptions> OptionsWith(std::unique_ptr<TPdfExportSettings> settings)
{
    auto options = std::make_shared<TPdfExportOptions>();
    options->SetSettings(std::move(settings));
    return options;
}

// Settings that store nothing, writing to the file given.
std::unique_ptr<TPdfExportSettings> FileSettings(const QString& fileName)
{
    auto settings = std::make_unique<TPdfExportSettings>();
    settings->SaveOnDestroy = false;
    settings->FileName = fileName;
    return settings;
}

// Answers bare file names without the folder, which lets a test compare the complete contents of a
// folder.
QStringList PdfFilesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
}

} // namespace

// The PDF output: the document, the export method and page renderer, and the printer driver's
// PDF document, read back with the poppler tools.
class TstPdfGenerator : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and data row, also after a failed one. Each
    // test therefore registers its own generators anew.
    void cleanup() { FreeReportGeneratorManager(); }

    void documentStates()
    {
        PdfDesktop desktop(false);
        QTemporaryDir folder;
        TPdfDocument document;
        // A document has no canvas until BeginDoc, and asking for one raises an error. After Abort
        // the same text is raised, as the NewPage call further down shows.
        QCOMPARE(vntest::RaisedText([&] { document.Canvas(); }), QStringLiteral("Generation PDF file not activated"));
        document.FileName = folder.filePath(QStringLiteral("aborted.pdf"));
        document.BeginDoc();
        document.Canvas().drawText(100, 100, QStringLiteral("Never written"));
        // Abort drops the text already drawn, so no file is left under the name that was set.
        document.Abort();
        QCOMPARE(document.State(), TPdfDocument::TState::Aborted);
        QVERIFY(!QFile::exists(document.FileName));
        QCOMPARE(vntest::RaisedText([&] { document.NewPage(); }), QStringLiteral("Generation PDF file not activated"));

        // Each page keeps the size and orientation it was given before anything was drawn on it.
        TPdfDocument pages;
        pages.FileName = folder.filePath(QStringLiteral("pages.pdf"));
        pages.BeginDoc();
        pages.SetPageOrientation(poLandscape);
        pages.Canvas().drawText(100, 100, QStringLiteral("Wide"));
        // The settings made next apply to the second page; the first one stays landscape A4, as
        // the sizes read back below show.
        pages.NewPage();
        pages.SetPageOrientation(poPortrait);
        pages.SetPageSize(psA3);
        pages.Canvas().drawText(100, 100, QStringLiteral("Tall"));
        pages.EndDoc();
        // With a page range pdfinfo prints one size line per page instead of a single "Page size"
        // line, which is why the keys contain the page number and its padding.
        const QString info = PdfInfo(pages.FileName, {"-f", "1", "-l", "2"}).Output;
        // A4 is 297 x 210 mm, and 297 / 25.4 * 72 gives 842 points for the long side, which comes
        // first in landscape.
        QVERIFY2(PdfInfoValue(info, "Page    1 size").startsWith("842 x 595 pts (A4)"), qPrintable(info));
        QVERIFY2(PdfInfoValue(info, "Page    2 size").contains("(A3)"), qPrintable(info));
    }

    void containerWithoutReportsWritesNothing()
    {
        PdfDesktop desktop(false);
        ScriptedPdfDialogs dialogs;
        QTemporaryDir folder;
        TPdfGenerator pdf;
        // The file name is given, so its absence afterwards comes from the empty container and not
        // from a missing target.
        const QString file = folder.filePath(QStringLiteral("empty.pdf"));
        pdf.Export(std::make_shared<ReportList>(std::vector<std::shared_ptr<IRendableReportData>>{}),
                   OptionsWith(FileSettings(file)));
        QVERIFY(!QFile::exists(file));
        QVERIFY(dialogs.SaveDialogNames.isEmpty());
        QVERIFY(!pdf.IsExporting());
        QVERIFY(desktop.Messages->shown.isEmpty());
    }

    // A label the page cuts to its column goes into the PDF whole, squeezed into the column; the
    // amount beside it keeps its place and the page itself still shows what fits.
    void labelsWhole()
    {
        PdfDesktop desktop(false);
        QTemporaryDir folder;
        const QString caption = QStringLiteral("Minoritet og internhandel i konsernet");
        auto report = MakeScriptedReport();
        report->SetDocumentTitle(QStringLiteral("Konsernbalanse"));
        report->Body = [caption](ScriptedReport& r) {
            // The caption gets the column from 0 to 30, too narrow for its full text, and the
            // amount stands at 60.
            r.Caption(caption, 0, 30);
            r.Number(QStringLiteral("1 250"), QStringLiteral("1250"), 60);
            r.EndRow();
        };
        const QString file = folder.filePath(QStringLiteral("Whole.pdf"));
        TReportGeneratorManager& manager = GetReportGeneratorManager();
        manager.RegisterExportMethod(std::make_shared<TPdfGenerator>());
        QVERIFY(manager.ExportContainer(report, OptionsWith(FileSettings(file)), "PDF"));
        const QString text = PdfToText(file).Output;
        // The blanks after the caption show that it is complete and ends before the amount instead
        // of running into it.
        QVERIFY2(text.contains(caption + QStringLiteral("   ")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("1 250")), qPrintable(text));
        // Looks at the generated page itself, not at the PDF: the first item of the first body row
        // must hold a real beginning of the caption, shorter than the whole.
        const auto* shown = dynamic_cast<const TPrnTextObj*>(report->Page(1).BodyRows.front()->Items().Item(0));
        QVERIFY(shown && shown->DisplayText.size() < caption.size() && caption.startsWith(shown->DisplayText));
        // The export must not leave whole labels switched on in the report, or later output of the
        // same report would be set differently.
        QVERIFY(!report->GetWholeLabels());
        // Setting this variable keeps a copy of the file to look at. QFile::copy does not
        // overwrite, so an earlier copy in that folder stays as it is.
        if (qEnvironmentVariableIsSet("VANTREL_GRAB_DIR"))
            QFile::copy(file, qEnvironmentVariable("VANTREL_GRAB_DIR") + QStringLiteral("/labels-whole.pdf"));
    }

    void settingsWithoutFileNameAskForIt_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }
    void settingsWithoutFileNameAskForIt()
    {
        QFETCH(bool, confirm);
        PdfDesktop desktop(false);
        ScriptedPdfDialogs dialogs;
        QTemporaryDir folder;
        // The dialog is answered during the export call, so both the answer and the chosen file
        // have to be set before it.
        dialogs.SaveAnswer = confirm;
        dialogs.ChosenFile = folder.filePath(QStringLiteral("Chosen.pdf"));
        TReportGeneratorManager& manager = GetReportGeneratorManager();
        manager.RegisterExportMethod(std::make_shared<TPdfGenerator>());
        auto report = StatementReport(QStringLiteral("Konsernbalanse"), {QStringLiteral("Bank|1 425")});

        // A cancelled dialog makes the export answer false; it is not reported as an error.
        const bool exported = manager.ExportContainer(report, OptionsWith(FileSettings(QString())), "PDF");
        QCOMPARE(exported, confirm);
        // The dialog proposed the job's name.
        QCOMPARE(dialogs.SaveDialogNames, QStringList{QStringLiteral("Konsernbalanse.pdf")});
        QVERIFY(!dialogs.PostActionsShown);
        // A cancelled export has to close its run too, or the manager would still count as
        // exporting.
        QVERIFY(!manager.IsExporting());
        QCOMPARE(PdfFilesIn(folder.path()), confirm ? QStringList{"Chosen.pdf"} : QStringList{});
        // Neither outcome may leave a PDF behind in the temporary folder.
        QVERIFY(PdfFilesIn(GetTempFolder()).isEmpty());
        if (confirm)
            QVERIFY(PdfToText(dialogs.ChosenFile).Output.contains("Konsernbalanse"));
    }

    // Without settings and without a job name the file is a new one in the temporary folder, and
    // it opens in the reader.
    void withoutSettingsOrJobNameToTempFileAndReader()
    {
        PdfDesktop desktop(true);
        TReportGeneratorManager& manager = GetReportGeneratorManager();
        // Registered as a renderer here, because Print picks its generator by renderer class,
        // whereas the export calls name the method "PDF".
        manager.RegisterRenderer(std::make_shared<TPdfGenerator>());
        auto report = StatementReport(QString(), {QStringLiteral("Bank|1 425")});
        QVERIFY(manager.Print(report, TRendererClass::Of<TPdfGenerator>()));

        const QStringList files = PdfFilesIn(GetTempFolder());
        // The count of 1 relies on a temporary folder that held no PDF before the print.
        QCOMPARE(files.size(), 1);
        const QString file = QDir(GetTempFolder()).filePath(files.first());
        QVERIFY(PdfToText(file).Output.contains("1 425"));
        // The reader is a separate process, so its record is waited for. The path in it must be
        // the absolute one of the new file.
        QTRY_VERIFY(QFileInfo(desktop.OpenedRecord()).size() > 0);
        QFile record(desktop.OpenedRecord());
        QVERIFY(record.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLocal8Bit(record.readAll()), QFileInfo(file).absoluteFilePath());
        QVERIFY(desktop.Messages->shown.isEmpty());
    }

    void driverDocumentEndsOrWritesNothing()
    {
        PdfDesktop desktop(true);
        QTemporaryDir folder;
        TZolPrinter printer;
        auto settings = FileSettings(folder.filePath(QStringLiteral("never.pdf")));
        settings->ViewFile = true;
        // This makes the document active but does not start it; that takes BeginDoc. Ending it at
        // this point therefore writes no file, and there is nothing to view although ViewFile is
        // on and a reader exists.
        printer.BeginPdfDocument(*settings, nullptr);
        QVERIFY(printer.IsPdfActive());
        printer.EndPdfDocument();
        QVERIFY(!printer.IsPdfActive());
        QVERIFY(!QFile::exists(settings->FileName));

        // A user password without an owner password protects nothing.
        settings->FileName = folder.filePath(QStringLiteral("open.pdf"));
        settings->ViewFile = false;
        settings->UserPassword = PdfOpenPassword();
        printer.BeginPdfDocument(*settings, nullptr);
        // With BeginDoc and some drawing the same printer object now writes a file, which shows
        // that the unused document before it left nothing blocking.
        printer.PdfDocument()->BeginDoc();
        printer.PdfDocument()->Canvas().drawText(100, 100, QStringLiteral("Driver page"));
        printer.EndPdfDocument();
        // No password is passed, so the exit code 0 already shows that the file opens without one.
        const PdfToolAnswer info = PdfInfo(settings->FileName);
        QCOMPARE(info.ExitCode, 0);
        QCOMPARE(PdfInfoValue(info.Output, "Encrypted"), QStringLiteral("no"));
        // Covers both documents: the first wanted viewing but had no file, and the second was
        // written with viewing off.
        QVERIFY(!QFile::exists(desktop.OpenedRecord()));
    }

    void detachedDriverDocumentTakesTheReportPages()
    {
        PdfDesktop desktop(false);
        QTemporaryDir folder;
        TZolPrinter printer;
        const auto settings = FileSettings(folder.filePath(QStringLiteral("joined.pdf")));
        printer.BeginPdfDocument(*settings, nullptr);
        printer.PdfDocument()->BeginDoc();
        printer.PdfDocument()->Canvas().drawText(100, 100, QStringLiteral("Driver page"));
        auto options = std::make_shared<TPdfExportOptions>();
        // Detaching hands the started document from the printer to the options. The printer is no
        // longer active afterwards, and the generator goes on in the same document. No settings
        // are given, so the file name is the one the document got from the printer.
        options->SetDocument(printer.DetachPdfDocument());
        QVERIFY(!printer.IsPdfActive());

        TReportGeneratorManager& manager = GetReportGeneratorManager();
        manager.RegisterExportMethod(std::make_shared<TPdfGenerator>());
        QVERIFY(manager.ExportContainer(StatementReport(QStringLiteral("Noter"), {QStringLiteral("Note 1|12")}),
                                        options, "PDF"));
        // The export takes the document out of the options and finishes it, so the same options
        // cannot add to it again.
        QVERIFY(!options->Document());
        // pdftotext ends each page with a form feed, so splitting there gives one text per page;
        // the empty part after the last one is skipped.
        const QStringList pages = PdfToText(settings->FileName).Output.split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages[0].contains("Driver page"));
        QVERIFY(pages[1].contains("Noter"));
        // The report starts on a page of its own instead of drawing over the driver's page.
        QVERIFY(!pages[0].contains("Noter"));
    }

    // Two reports in one export run of "PDF": one file with the run's information, landscape A4
    // pages and both reports' text; with a password, protected.
    void twoReportsInOneRun_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("open") << QString();
        QTest::newRow("protected") << QStringLiteral("hemmelig");
    }
    void twoReportsInOneRun()
    {
        QFETCH(QString, password);
        PdfDesktop desktop(false);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("Konsern 2021.pdf"));
        auto settings = FileSettings(file);
        settings->DocumentInfo.Author = QStringLiteral("Revisor AS");
        settings->DocumentInfo.Title = QStringLiteral("Konsern 2021");
        // The owner password is what turns protection on; the user password is the word needed to
        // open the file for reading.
        if (!password.isEmpty()) {
            settings->OwnerPassword = password;
            settings->UserPassword = PdfOpenPassword();
        }
        TReportGeneratorManager& manager = GetReportGeneratorManager();
        manager.RegisterExportMethod(std::make_shared<TPdfGenerator>());
        // The options belong to the whole run, so the two exports below pass nullptr and still
        // land in the same document. The file is complete after EndExport.
        QVERIFY(manager.BeginExport("PDF", OptionsWith(std::move(settings))));
        // "Morselskap AS|" has an empty second cell, which makes a company row without an amount.
        QVERIFY(manager.ExportContainer(
            StatementReport(QStringLiteral("Konsernresultatregnskap"),
                            {QStringLiteral("Morselskap AS|"), QStringLiteral("Salgsinntekt|12 000")}),
            nullptr, "PDF"));
        QVERIFY(manager.ExportContainer(
            StatementReport(QStringLiteral("Konsernbalanse"),
                            {QStringLiteral("Morselskap AS|"), QStringLiteral("1930 Bank|1 425")}),
            nullptr, "PDF"));
        QVERIFY(manager.EndExport());

        QCOMPARE(PdfFilesIn(folder.path()), QStringList{"Konsern 2021.pdf"});
        // The poppler tools take the user password after -upw. For the open file the list stays
        // empty and the same calls serve both rows.
        const QStringList open = password.isEmpty() ? QStringList{} : QStringList{"-upw", PdfOpenPassword()};
        const PdfToolAnswer info = PdfInfo(file, open);
        QCOMPARE(info.ExitCode, 0);
        QCOMPARE(PdfInfoValue(info.Output, "Author"), QStringLiteral("Revisor AS"));
        QCOMPARE(PdfInfoValue(info.Output, "Title"), QStringLiteral("Konsern 2021"));
        // Each report fills one page, so two pages mean that the second was added to the first and
        // did not replace it.
        QCOMPARE(PdfInfoValue(info.Output, "Pages"), QStringLiteral("2"));
        QVERIFY2(PdfInfoValue(info.Output, "Page size").startsWith("842 x 595 pts (A4)"), qPrintable(info.Output));
        const PdfToolAnswer text = PdfToText(file, open);
        QCOMPARE(text.ExitCode, 0);
        for (const char* expected : {"Konsernresultatregnskap", "Konsernbalanse", "Morselskap AS", "1 425"})
            QVERIFY2(text.Output.contains(QLatin1String(expected)), expected);

        if (password.isEmpty()) {
            QCOMPARE(PdfInfoValue(info.Output, "Encrypted"), QStringLiteral("no"));
            // The remaining checks concern a protected file and would fail for this row.
            return;
        }
        QVERIFY2(PdfInfoValue(info.Output, "Encrypted").startsWith("yes"), qPrintable(info.Output));
        // Without a password both tools must refuse the file; with the owner password, given after
        // -opw, the text can be read; with a wrong one it is refused again.
        QVERIFY(PdfInfo(file).ExitCode != 0);
        QVERIFY(PdfToText(file).ExitCode != 0);
        const PdfToolAnswer owner = PdfToText(file, {"-opw", password});
        QCOMPARE(owner.ExitCode, 0);
        QVERIFY(owner.Output.contains("Konsernbalanse"));
        QVERIFY(PdfToText(file, {"-opw", "kopmelav-not"}).ExitCode != 0);
    }

    // "Print" in a preview on a desktop without a printer: the printout goes into the PDF file
    // named in the save dialog, with the pages the preview asked for (the whole report, or the
    // page shown), once however many copies paper would take; each print a file of its own.
    void printFromPreviewWithoutPrinter_data()
    {
        // The number goes to PrintFromPreview as it is: 0 prints the whole report, 1 the page
        // shown.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("whole report") << 0 << QStringList{"Side en", "Side to"} << QStringList{};
        QTest::newRow("page shown") << 1 << QStringList{"Side to"} << QStringList{"Side en"};
    }
    void printFromPreviewWithoutPrinter()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        PdfDesktop desktop(false);
        // The print below passes no PDF settings, so the choice not to view the file has to stand
        // in the store.
        TZOLSettings::GetInstance().WriteBool(kPdfExportSettingsSection, QStringLiteral("ViewFile"), false, false);
        // No printer, whatever the machine has.
        SetPrinterPlatform(nullptr);
        ScriptedPdfDialogs dialogs;
        QTemporaryDir folder;
        TReportGeneratorManager& manager = GetReportGeneratorManager();
        // Kept in a variable because the test calls PrintFromPreview on it directly. The PDF
        // generator is registered beside it, as it has to take over the printout.
        auto printout = std::make_shared<TPrintoutGenerator>();
        manager.RegisterRenderer(printout);
        manager.RegisterRenderer(std::make_shared<TPdfGenerator>());
        // Two copies of the two pages would be four on paper. The page counts checked below are 2
        // and 1, so the copies do not multiply the pages in the file.
        QVERIFY(manager.RenderOptions().SetCopies(2));
        // Two pages, as the preview generated them.
        auto report = MakeScriptedReport();
        report->SetDocumentTitle(QStringLiteral("Feltnotat"));
        report->Body = [](ScriptedReport& r) {
            r.Text(QStringLiteral("Side en"), 0);
            r.EndRow();
            r.NextPage();
            r.Text(QStringLiteral("Side to"), 0);
            r.EndRow();
        };
        // Generated before printing, since a preview already has its pages. The count is checked
        // first, because the page asked for below is number 2.
        report->Generate();
        QCOMPARE(report->GetPageCount(QString()), 2);
        // The second pass shows that each print asks for a name again and writes there. The first
        // name has a letter outside ASCII, so such file names are tried as well.
        for (const QString& name : {QStringLiteral("Første.pdf"), QStringLiteral("Andre.pdf")}) {
            dialogs.ChosenFile = folder.filePath(name);
            // The last argument is the page shown, 2. With mode 1 the file then holds "Side to"
            // and not "Side en"; with mode 0 it holds both.
            printout->PrintFromPreview(report, QString(), mode, 2);
            // The job must have ended before the next pass starts another print on the same
            // manager.
            QVERIFY(!manager.IsJobActive());
            const PdfToolAnswer info = PdfInfo(dialogs.ChosenFile);
            QCOMPARE(info.ExitCode, 0);
            QCOMPARE(PdfInfoValue(info.Output, "Pages").toInt(), int(expected.size()));
            const QString text = PdfToText(dialogs.ChosenFile).Output;
            for (const QString& word : expected)
                QVERIFY2(text.contains(word), qPrintable(word + u'\n' + text));
            for (const QString& word : absent)
                QVERIFY2(!text.contains(word), qPrintable(word + u'\n' + text));
        }
        // One dialog for each of the two prints, and none for the extra copies.
        QCOMPARE(dialogs.SaveDialogNames.size(), 2);
        // The missing printer is no error here: the printout goes to the PDF without any message.
        QVERIFY2(desktop.Messages->shown.isEmpty(), qPrintable(desktop.Messages->shown.join(u'\n')));
    }
};

VN_TEST_CLASS(TstPdfGenerator);
#include "tst_PdfGenerator.moc"
