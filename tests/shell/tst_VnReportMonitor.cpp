#include "GroupFileTestSupport.h"
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "tables/TableExample.h"

#include "framework/ui/MonitorClasses.h"
#include "framework/ui/WindowManager.h"
#include "reports/group/GroupTableReport.h"
#include "reports/group/PrintTableForm.h"
#include "reports/group/ReportsGroupLibrary.h"
#include "shell/VnResourceDataModule.h"
#include "tables/VnTableDoc.h"
#include "tables/ui/TablesUiLibrary.h"

#include "common/RecordingLauncher.h"
#include "reports/ExportSupport.h"
#include "group/VnSettings.h"
#include "reports/PdfTestSupport.h"
#include "reports/XlsxReader.h"
#include "reports/ui/ExportPsForm.h"
#include "reports/ui/ExportReportForm.h"
#include "reports/ui/ReportUiDialogs.h"
#include "reports/ReportDialogs.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/ReportGeneratorSetUp.h"
#include "reports/ReportsLibrary.h"
#include "shell/VnApp.h"
#include "System/Base/LocalizationUtils.h"
#include "shell/VnMainForm.h"
#include "group/CompanyList.h"
#include "framework/ProtoRoot.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace shelltest;

namespace {

// Presses the preview's "&Eksportere" in the main window's report header, a queued command, once
// the program's idle passes have shown the preview, and lets the command run; false when the
// button is not there to press.
bool PressPreviewExport(QWidget& main)
{
    const auto idle = [] {
        for (bool done = false; !done;) {
            done = true;
            VnResourceDataModule().ApplicationEventsIdle(done);
        }
    };
    idle();
    auto* button = main.findChild<QToolButton*>(QStringLiteral("ExportSpeedButton"));
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    idle();
    return true;
}

// The text cells of the first columns and rows of a workbook, joined.
QString WorkbookText(const XlsxReader& book)
{
    QStringList cells;
    for (const char column : QByteArrayLiteral("ABCDEFGH"))
        for (int row = 1; row <= 40; ++row)
            cells << book.Cell(QStringLiteral("%1%2").arg(QLatin1Char(column)).arg(row));
    return cells.join(u'\n');
}

QString FileText(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// The one file of the export folder with the extension.
// The one file of the folder with the extension; empty when there is none or more than one.
QString ExportedFile(const QString& folder, const QString& extension)
{
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.") + extension}, QDir::Files);
    return files.size() == 1 ? QDir(folder).filePath(files.first()) : QString();
}

// The program's own save dialog for the exports, as the program installs it at start.
struct ProgramExportDialogs
{
    ProgramExportDialogs() { SetReportDialogs(&dialogs); }
    ~ProgramExportDialogs() { SetReportDialogs(nullptr); }
    TReportUiDialogs dialogs;
};

// The example group's worksheets in a main window of 1000 x 800 that has the focus.
struct ExampleWorksheets
{
    ExampleWorksheets()
        : app(TProtoPlatForm::Create<GroupFileApp>()), root(dynamic_cast<TVnRoot*>(app->OpenNewRoot())),
          wm(dynamic_cast<TWindowManager*>(app->WindowManager()))
    {
        app->ActivateRoot(root->RootId());
        tableexample::Build(*root);
        wm->MainForm()->resize(1000, 800);
        wm->MainForm()->show();
        QApplication::setActiveWindow(wm->MainForm());
    }
    std::unique_ptr<GroupFileApp> app;
    TVnRoot* root;
    TWindowManager* wm;
};

} // namespace

// A worksheet previewed from the main window is a report document in its own window; the report
// settings command then opens the worksheet's print settings and shows the report again.
class TstVnReportMonitor : public QObject
{
    Q_OBJECT
    QTemporaryDir m_pictures;
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterTablesUi();
        RegisterReportsGroup();
    }
    void cleanupTestCase()
    {
        SetTablePrintServices(nullptr);
        UnregisterMonitorClasses();
        UnregisterGroupFileLibraries();
    }
    void init() { ResetGroupFileGlobals(); }

    void worksheetReportAndItsSettings()
    {
        tabletest::MessageTexts texts;
        const TGroupQuestionHandler previous = SetGroupQuestionHandler([](const TGroupQuestion&) { return kNo; });
        ExampleWorksheets example;
        TVnRoot* root = example.root;
        TWindowManager* wm = example.wm;

        TVnResourceDataModule& module = VnResourceDataModule();
        TVnAction* settings = module.Action(QStringLiteral("ReportSettingsAction"));
        QVERIFY(module.Action(QStringLiteral("ShowTableBalanceRowManagerAction"))->Execute());
        module.UpdateActions();
        QVERIFY(!settings->isEnabled());

        int dialogs = 0;
        const auto acceptSettings = [&](TPrintTableForm& form) {
            ++dialogs;
            form.OkButton()->click();
        };
        vntest::WhenModal<TPrintTableForm>(acceptSettings);
        QVERIFY(module.Action(QStringLiteral("PreviewAction"))->Execute());
        QCOMPARE(dialogs, 1);
        auto* monitor = dynamic_cast<TPSReportMonitor*>(wm->ActiveMonitor());
        QVERIFY(monitor);
        QCOMPARE(monitor->MonitorClass(), 9);
        auto* report = dynamic_cast<TVnGroupTableReport*>(monitor->Document());
        QVERIFY(report);
        QCOMPARE(report->ReportKind(), int(IGroupReportDocument::kReportKindBalanceTable));
        QCOMPARE(&report->Table(), root->FindTableDoc(kTableBalance));
        QVERIFY(report->PageCount() > 0);
        QVERIFY(monitor->Preview());
        QCOMPARE(monitor->windowTitle(), TableTitle(kTableBalance));
        // The preview fills the window once the main window laid it out.
        QTest::qWait(50);
        QVERIFY(monitor->height() > 100);
        QCOMPARE(monitor->Preview()->size(), monitor->size());
        QCOMPARE(monitor->Preview()->PageLabel()->text(), QStringLiteral("Side 1 av %1").arg(report->PageCount()));

        module.UpdateActions();
        QVERIFY(settings->isEnabled());
        const TFrmPreview* before = monitor->Preview();
        vntest::WhenModal<TPrintTableForm>(acceptSettings);
        settings->trigger();
        QCOMPARE(dialogs, 2);
        QCOMPARE(wm->ActiveMonitor(), monitor);
        QVERIFY(monitor->Preview() && monitor->Preview() != before);

        // Cancelled settings leave the report as it is.
        const TFrmPreview* shown = monitor->Preview();
        vntest::WhenModal<TPrintTableForm>([](TPrintTableForm& form) { form.CancelButton()->click(); });
        settings->trigger();
        QCOMPARE(monitor->Preview(), shown);

        // The income statement's report replaces it in the same window.
        QVERIFY(module.Action(QStringLiteral("ShowTableIncomeRowmanagerAction"))->Execute());
        vntest::WhenModal<TPrintTableForm>(acceptSettings);
        QVERIFY(module.Action(QStringLiteral("PreviewAction"))->Execute());
        auto* income = dynamic_cast<TPSReportMonitor*>(wm->ActiveMonitor());
        QVERIFY(income);
        auto* incomeReport = dynamic_cast<TVnGroupTableReport*>(income->Document());
        QVERIFY(incomeReport);
        QCOMPARE(incomeReport->ReportKind(), int(IGroupReportDocument::kReportKindIncomeTable));
        SetGroupQuestionHandler(previous);
    }

    // Run modally, the report's window blocks the others until the user closes it, shows the
    // pages meanwhile, and answers Cancel; the window manager then frees it with its report.
    void reportRunsModallyUntilClosed()
    {
        ExampleWorksheets example;
        TVnRoot* root = example.root;
        TWindowManager* wm = example.wm;
        const TGroupQuestionHandler previous = SetGroupQuestionHandler([](const TGroupQuestion&) { return kNo; });
        auto restore = qScopeGuard([previous] { SetGroupQuestionHandler(previous); });
        QVERIFY(VnResourceDataModule().Action(QStringLiteral("ShowTableBalanceRowManagerAction"))->Execute());
        auto* table = dynamic_cast<TVnTableDoc*>(root->FindTableDoc(kTableBalance));
        QVERIFY(table);

        QPointer<TPSReportMonitor> seen;
        bool modal = false;
        QString pageLabel;
        QTimer::singleShot(0, [&] {
            seen = qobject_cast<TPSReportMonitor*>(QApplication::activeModalWidget());
            if (!seen)
                return;
            modal = seen->isVisible() && seen->windowModality() == Qt::ApplicationModal;
            pageLabel = seen->Preview() ? seen->Preview()->PageLabel()->text() : QString();
            seen->close();
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (QWidget* stuck = QApplication::activeModalWidget())
                stuck->close();
        });
        guard.start(5000);
        const int result = wm->ExecMonitorModal(new TVnGroupTableReport(*table), 0);
        QVERIFY(guard.isActive());
        QCOMPARE(result, kMrCancel);
        QVERIFY(modal);
        QVERIFY(pageLabel.startsWith(QStringLiteral("Side 1 av ")));
        QTest::qWait(0);
        QVERIFY(!seen);
    }

    // The balance worksheet's preview in front: the main window shows the report header, and its
    // "&Eksportere" asks which export, offering all six, and writes the chosen file, which opens.
    // Without the desktop's program for a word processor or spreadsheet the file is written all
    // the same, into the user's own folder, and the user is told where.
    void worksheetExports_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("handedOver");
        const QString spreadsheet = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
        QTest::newRow("RTF file") << 0 << "rtf" << "" << false;
        QTest::newRow("Word") << 1 << "rtf" << "application/rtf" << true;
        QTest::newRow("Word without a word processor") << 1 << "rtf" << "" << false;
        QTest::newRow("tab-separated file") << 3 << "txt" << "" << false;
        QTest::newRow("tab-separated to the clipboard") << 2 << "" << "" << false;
        QTest::newRow("Excel") << 4 << "xlsx" << spreadsheet << true;
        QTest::newRow("Excel without a spreadsheet") << 4 << "xlsx" << "" << false;
        QTest::newRow("PDF file") << 5 << "pdf" << "" << false;
    }
    void worksheetExports()
    {
        QFETCH(int, choice);
        QFETCH(QString, extension);
        QFETCH(QString, program);
        QFETCH(bool, handedOver);
        const bool kept = (choice == 1 || choice == 4) && !handedOver;
        // Without the desktop's program, an office suite's starter on the path would open the
        // file: the machine's is out of reach for the rows that have none.
        struct PathWithoutOffice
        {
            QTemporaryDir empty;
            QByteArray saved = qgetenv("PATH");
            explicit PathWithoutOffice(bool hide)
            {
                if (hide)
                    qputenv("PATH", QFile::encodeName(empty.path()));
            }
            ~PathWithoutOffice() { Restore(); }
            void Restore() { qputenv("PATH", saved); }
        } path(kept);
        tabletest::MessageTexts texts;
        // The desktop that opens what goes directly to the word processor or the spreadsheet.
        PdfDesktop desktop(true);
        if (!program.isEmpty())
            desktop.InstallDefaultProgram(program);
        const TGroupQuestionHandler previous = SetGroupQuestionHandler([](const TGroupQuestion&) { return kNo; });
        QDir(GetExportFolder()).removeRecursively();
        QDir(GetUserVantrelFolder()).removeRecursively();
        auto messages = std::make_shared<vntest::RecordingMessages>();
        SetMessageHandler(messages);
        vntest::RecordingLauncher launcher;
        ScriptedPdfDialogs pdfDialogs;
        ProgramExportDialogs exportDialogs;
        QTemporaryDir target;
        // The export methods, as the program registers them at start.
        RegisterReports();
        auto app = TProtoPlatForm::Create<GroupFileApp>();
        auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
        app->ActivateRoot(root->RootId());
        tableexample::Build(*root);
        // Files made of the group's figures carry its name.
        root->SetDocumentFileName(target.filePath(QStringLiteral("Konsern Nord.vtr")));
        auto* wm = dynamic_cast<TWindowManager*>(app->WindowManager());
        QWidget* main = wm->MainForm();
        main->resize(1000, 800);
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        TVnResourceDataModule& module = VnResourceDataModule();
        QVERIFY(module.Action(QStringLiteral("ShowTableBalanceRowManagerAction"))->Execute());
        module.UpdateActions();
        vntest::WhenModal<TPrintTableForm>([](TPrintTableForm& form) { form.OkButton()->click(); });
        QTest::keyClick(main, Qt::Key_F2, Qt::ControlModifier);
        auto* monitor = dynamic_cast<TPSReportMonitor*>(wm->ActiveMonitor());
        QVERIFY(monitor && monitor->Preview());
        QVERIFY(monitor->Preview()->ExportButton()->isEnabled());

        const auto idle = [&module] {
            for (bool done = false; !done;) {
                done = true;
                module.ApplicationEventsIdle(done);
            }
        };
        idle();
        auto* header = main->findChild<QWidget*>(QStringLiteral("ReportHeaderPanel"));
        auto* exportButton = main->findChild<QToolButton*>(QStringLiteral("ExportSpeedButton"));
        auto* settingsButton = main->findChild<QToolButton*>(QStringLiteral("SettingsSpeedButton"));
        auto* settingsEdit = main->findChild<QLineEdit*>(QStringLiteral("SettingsEdit"));
        QVERIFY(header && exportButton && settingsButton && settingsEdit);
        QVERIFY(header->isVisible());
        QCOMPARE(exportButton->text(), QStringLiteral("&Eksportere"));
        QCOMPARE(settingsButton->text(), QStringLiteral("I&nnstillninger"));
        QVERIFY(settingsButton->isEnabled());
        QCOMPARE(settingsEdit->text(), dynamic_cast<TVnTableDoc*>(root->FindTableDoc(kTableBalance))->GetPrintDescription());
        QVERIFY(!settingsEdit->text().isEmpty());

        const QString named = target.filePath(QStringLiteral("Balanse.") + extension);
        pdfDialogs.ChosenFile = named;
        QStringList hidden;
        vntest::WhenModal<TExportPsForm>([&](TExportPsForm& form) {
            for (int i = 0; i < 6; ++i)
                if (!form.Choice(i)->isVisible())
                    hidden << form.Choice(i)->text();
            if (choice == 5)
                form.OpenInReader()->setChecked(false);
            form.Choice(choice)->click();
            // The preview's save dialog names the RTF and tab files.
            if (choice == 0 || choice == 3)
                vntest::WhenModal<QFileDialog>([named](QFileDialog& dialog) { vntest::TypeFileName(dialog, named); });
            form.grab().save(vntest::GrabPath(QStringLiteral("export-choice.png")));
            form.OkButton()->click();
        });
        QTest::mouseClick(exportButton, Qt::LeftButton);
        idle();
        // The office program reads the written file back below.
        path.Restore();
        QCOMPARE(hidden, QStringList());

        const QString written = handedOver ? ExportedFile(GetExportFolder(), extension)
                                : kept     ? ExportedFile(GetUserVantrelFolder(), extension)
                                           : named;
        QVERIFY2(extension.isEmpty() || QFile::exists(written),
                 qPrintable(written + u'\n' + messages->shown.join(u'\n')));
        if (handedOver || kept)
            QVERIFY2(QFileInfo(written).fileName().startsWith(QStringLiteral("Konsern Nord")), qPrintable(written));
        QCOMPARE(pdfDialogs.SaveDialogNames,
                 choice == 5 ? QStringList{QStringLiteral("Konsern Nord.pdf")} : QStringList());
        QString text;
        if (extension.isEmpty()) {
            text = QGuiApplication::clipboard()->text();
        } else if (extension == u"xlsx") {
            const XlsxReader book(written);
            QVERIFY(book.Ok());
            text = WorkbookText(book);
            // The user's spreadsheet program reads the workbook back with every figure in its cell.
            QString error;
            const QString csv = vntest::OfficeConvert(written, QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76"),
                                                      target.path(), error);
            QVERIFY2(!csv.isEmpty(), qPrintable(error));
            const QStringList lines = QString::fromUtf8(vntest::FileBytes(csv)).split(u'\n');
            int figures = 0;
            for (int row = 1; row <= lines.size(); ++row) {
                const QStringList read = lines[row - 1].trimmed().split(u';');
                for (int column = 0; column < 26; ++column) {
                    const QString cell = book.Cell(QStringLiteral("%1%2").arg(QChar(u'A' + column)).arg(row));
                    if (!cell.startsWith(u"n:"))
                        continue;
                    ++figures;
                    const double stored = cell.mid(2).section(u' ', 0, 0).toDouble();
                    // The office program shows the figure with the workbook's own number format.
                    QString shown = read.value(column);
                    shown.remove(u'"').remove(u' ').remove(QChar(0xA0)).replace(u',', u'.');
                    bool number = false;
                    QVERIFY2(qAbs(shown.toDouble(&number) - stored) < 0.005 && number,
                             qPrintable(QStringLiteral("%1%2: %3 read as %4").arg(QChar(u'A' + column)).arg(row).arg(stored).arg(read.value(column))));
                }
            }
            QVERIFY2(figures > 0 && lines.join(u'\n').contains(QStringLiteral("Mor")), qPrintable(lines.join(u'\n')));
        } else if (extension == u"pdf") {
            text = PdfToText(written).Output;
        } else {
            text = FileText(written);
        }
        // The worksheet's companies and the parent's bank balance of 800.
        for (const QString& expected : {QStringLiteral("Mor"), QStringLiteral("800")})
            QVERIFY2(text.contains(expected), qPrintable(expected + u'\n' + text));
        if (handedOver)
            QCOMPARE(launcher.calls, QStringList({QStringLiteral("open ") + QUrl::fromLocalFile(written).toString()}));
        else
            QCOMPARE(launcher.calls, QStringList());
        QCOMPARE(messages->shown, kept ? QStringList{QStringLiteral("10761 information Eksporten er lagret i %1.").arg(written)}
                                       : QStringList());
        app.reset();
        UnregisterReports();
        SetMessageHandler(nullptr);
        SetGroupQuestionHandler(previous);
    }

    // The preview's own RTF and tab-file exports ask through the program's save dialog: it opens in
    // the user's output folder, made only now that a file goes there, proposes the group's name
    // with the kind's extension under the kind's filter, and a name typed without extension gets it.
    void previewSaveDialogProposesTheGroup_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("filter");
        QTest::newRow("RTF file") << 0 << "rtf" << "RTF-filer (*.rtf)";
        QTest::newRow("tab-separated file") << 3 << "txt" << "Tekstfiler (*.txt)";
    }
    void previewSaveDialogProposesTheGroup()
    {
        QFETCH(int, choice);
        QFETCH(QString, extension);
        QFETCH(QString, filter);
        tabletest::MessageTexts texts;
        const TGroupQuestionHandler previous = SetGroupQuestionHandler([](const TGroupQuestion&) { return kNo; });
        auto restore = qScopeGuard([previous] { SetGroupQuestionHandler(previous); });
        QDir(GetUserVantrelFolder()).removeRecursively();
        QTemporaryDir saved;
        ProgramExportDialogs exportDialogs;
        RegisterReports();
        auto unregister = qScopeGuard([] { UnregisterReports(); });
        ExampleWorksheets example;
        example.root->SetDocumentFileName(saved.filePath(QStringLiteral("Konsern Nord.vtr")));
        QWidget* main = example.wm->MainForm();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QVERIFY(VnResourceDataModule().Action(QStringLiteral("ShowTableIncomeRowmanagerAction"))->Execute());
        vntest::WhenModal<TPrintTableForm>([](TPrintTableForm& form) { form.OkButton()->click(); });
        QTest::keyClick(main, Qt::Key_F2, Qt::ControlModifier);
        auto* monitor = dynamic_cast<TPSReportMonitor*>(example.wm->ActiveMonitor());
        QVERIFY(monitor && monitor->Preview());
        // Showing the worksheets and their preview wrote nothing into the user's folder.
        const QString folder = GetPdfFolder(true);
        QVERIFY(!QDir(folder).exists());

        QString shownFolder, proposed;
        QStringList filters;
        vntest::WhenModal<TExportPsForm>([&](TExportPsForm& form) {
            form.Choice(choice)->click();
            vntest::WhenModal<QFileDialog>([&](QFileDialog& dialog) {
                shownFolder = dialog.directory().absolutePath();
                proposed = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
                filters = dialog.nameFilters();
                dialog.grab().save(vntest::GrabPath(QStringLiteral("preview-save-%1.png").arg(extension)));
                vntest::TypeFileName(dialog, QStringLiteral("resultat"));
            });
            form.OkButton()->click();
        });
        QVERIFY(PressPreviewExport(*main));

        // Beside the group's own file, as documents are saved beside theirs.
        QCOMPARE(shownFolder, QDir(saved.path()).absolutePath());
        QCOMPARE(proposed, QStringLiteral("Konsern Nord.") + extension);
        QCOMPARE(filters, QStringList{filter});
        const QString written = QDir(saved.path()).filePath(QStringLiteral("resultat.") + extension);
        QVERIFY2(QFile::exists(written), qPrintable(QDir(saved.path()).entryList().join(u' ')));
        QVERIFY(!QDir(folder).exists());
        // The income worksheet: the subsidiary's result of 500 SEK at the average rate 0.96.
        const QString text = FileText(written);
        for (const QString& expected : {QStringLiteral("Datter"), QStringLiteral("Salgsinntekt"), QStringLiteral("480")})
            QVERIFY2(text.contains(expected), qPrintable(expected + u'\n' + text));
    }

    // Ctrl+F2 on the income worksheet of a main window of 800 x 600, then the preview's export
    // button: the export choice speaks Norwegian through the language module shipped with the
    // program (its caption, headings, choices, the reader box and the buttons were English), and
    // the save dialog of an RTF file offers its Norwegian caption and filter.
    void exportChoiceSpeaksNorwegian()
    {
        tabletest::MessageTexts texts;
        const TGroupQuestionHandler previous = SetGroupQuestionHandler([](const TGroupQuestion&) { return kNo; });
        auto restore = qScopeGuard([previous] { SetGroupQuestionHandler(previous); });
        ProgramExportDialogs exportDialogs;
        RegisterReports();
        auto unregister = qScopeGuard([] { UnregisterReports(); });
        ExampleWorksheets example;
        // The shipped module under the name this test program looks for, in a program folder of
        // its own for the moment of the language's choice.
        QTemporaryDir program;
        QVERIFY(QDir(program.path()).mkpath(QStringLiteral("translations")));
        const QString shipped = vntest::BuildProgramDir();
        QVERIFY(QFile::copy(shipped + QStringLiteral("/translations/qtbase_nb.txt"),
                            program.filePath(QStringLiteral("translations/qtbase_nb.txt"))));
        const QByteArray programDir = qgetenv("VANTREL_PROGRAM_DIR");
        qputenv("VANTREL_PROGRAM_DIR", QFile::encodeName(program.path()));
        QVERIFY(QFile::copy(shipped + QStringLiteral("/vantrel.NOR"), TLocalizationUtils::LanguageModuleFileName(1044)));
        TLocalizationUtils::SelectLanguage(1044, false);
        qputenv("VANTREL_PROGRAM_DIR", programDir);
        auto unload = qScopeGuard([] { TLocalizationUtils::UnloadLanguageModule(); });
        QWidget* main = example.wm->MainForm();
        main->resize(800, 600);
        QVERIFY(QTest::qWaitForWindowActive(main));
        QVERIFY(VnResourceDataModule().Action(QStringLiteral("ShowTableIncomeRowmanagerAction"))->Execute());
        vntest::WhenModal<TPrintTableForm>([](TPrintTableForm& form) { form.OkButton()->click(); });
        QTest::keyClick(main, Qt::Key_F2, Qt::ControlModifier);
        auto* monitor = dynamic_cast<TPSReportMonitor*>(example.wm->ActiveMonitor());
        QVERIFY(monitor && monitor->Preview());

        QStringList shown;
        QString saveCaption;
        QStringList filters;
        vntest::WhenModal<TExportPsForm>([&](TExportPsForm& form) {
            QApplication::processEvents();
            form.grab().save(vntest::GrabPath(QStringLiteral("export-choice-800x600.png")));
            shown << form.windowTitle();
            for (int group = 0; group < 3; ++group)
                shown << form.Heading(group)->text();
            for (int choice = 0; choice < 6; ++choice)
                shown << form.Choice(choice)->text();
            shown << form.OpenInReader()->text();
            for (QPushButton* button : form.findChildren<QPushButton*>())
                if (button->isVisible())
                    shown << button->text();
            form.Choice(0)->click();
            vntest::WhenModal<QFileDialog>([&](QFileDialog& dialog) {
                saveCaption = dialog.windowTitle();
                filters = dialog.nameFilters();
                dialog.reject();
            });
            form.OkButton()->click();
        });
        QVERIFY(PressPreviewExport(*main));
        QCOMPARE(shown, (QStringList{u"Eksporter"_qs, u"Tekstbehandler"_qs, u"Regneark"_qs, u"PDF"_qs, u"&RTF-fil"_qs,
                                     u"Direkte til &Word"_qs, u"&Tabulatordelt til utklippstavlen"_qs,
                                     u"Tabulatordelt til &fil"_qs, u"Direkte til &Excel"_qs, u"&PDF-fil"_qs,
                                     QString::fromUtf8("Åpne filen i PDF-&leseren"), u"OK"_qs, u"Avbryt"_qs}));
        QCOMPARE(saveCaption, u"Eksporter"_qs);
        QCOMPARE(filters, QStringList{u"RTF-filer (*.rtf)"_qs});
    }

    // The report generator's export dialog shows every method of the preview's list as a choice.
    void exportDialogShowsItsChoices()
    {
        RegisterReports();
        TExportReportForm form(nullptr, QString::fromUtf16(kPreviewExportMethods), true, false);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QStringList shown;
        for (QRadioButton* button : form.ChoiceButtons())
            if (button->isVisible() && !button->text().isEmpty())
                shown << button->text();
        QCOMPARE(shown.size(), GetReportGeneratorManager().GetExportMethodCount());
        QVERIFY(shown.size() >= 6);
        QVERIFY(form.grab().save(vntest::GrabPath(QStringLiteral("export-report.png"))));
        UnregisterReports();
    }

    void closingThePreviewLeavesNoEmptyPage_data()
    {
        QTest::addColumn<bool>("ownButton");
        QTest::newRow("the preview's Close") << true;
        QTest::newRow("the work area's close button") << false;
    }
    // The worksheet's preview in the work area (Ctrl+E, Ctrl+F2) closes with its own Close or the
    // work area's close button; the group's company list then shows, not an empty page under the
    // preview's caption and tabs.
    void closingThePreviewLeavesNoEmptyPage()
    {
        QFETCH(bool, ownButton);
        const TGroupQuestionHandler previous = SetGroupQuestionHandler([](const TGroupQuestion&) { return kNo; });
        auto restore = qScopeGuard([previous] { SetGroupQuestionHandler(previous); });
        auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
        RegisterShell();
        auto unregister = qScopeGuard([&app] {
            app.reset();
            UnregisterShell();
        });
        auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
        app->ActivateRoot(root->RootId());
        tableexample::Build(*root);
        auto* wm = dynamic_cast<TWindowManager*>(app->WindowManager());
        QWidget* main = wm->MainForm();
        main->resize(1000, 800);
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        TVnResourceDataModule& module = VnResourceDataModule();
        const auto idle = [&module] {
            // The idle passes of a moment: queued commands and the updates after them.
            for (int pass = 0; pass < 20; ++pass) {
                bool done = true;
                module.ApplicationEventsIdle(done);
                QCoreApplication::processEvents();
            }
        };
        idle();
        module.UpdateActions();
        QTest::keyClick(main, Qt::Key_E, Qt::ControlModifier);
        idle();
        vntest::WhenModal<TPrintTableForm>([](TPrintTableForm& form) { form.OkButton()->click(); });
        QTest::keyClick(main, Qt::Key_F2, Qt::ControlModifier);
        idle();
        auto* preview = dynamic_cast<TPSReportMonitor*>(wm->ActiveMonitor());
        QVERIFY(preview && preview->Preview());
        auto* caption = main->findChild<QLabel*>(QStringLiteral("DockBoxCaption"));
        auto* tabs = main->findChild<QTabBar*>(QStringLiteral("DockTabs"));
        auto* close = main->findChild<QToolButton*>(QStringLiteral("DockBoxCloseButton"));
        QVERIFY(caption && tabs && close);
        QCOMPARE(caption->text(), TableTitle(kTableIncome));
        QVERIFY(close->isVisible());

        QPushButton* own = nullptr;
        for (QPushButton* button : preview->Preview()->findChildren<QPushButton*>())
            if (button->text() == QLatin1String("&Close"))
                own = button;
        QVERIFY(own && own->isVisible());
        QTest::mouseClick(ownButton ? own : static_cast<QAbstractButton*>(close), Qt::LeftButton);
        idle();
        TProtoMonitor* shown = wm->ActiveMonitor();
        QVERIFY(shown && shown->isVisible());
        QVERIFY(!dynamic_cast<TPSReportMonitor*>(shown));
        auto* engine = dynamic_cast<TProtoEngine*>(shown->Group());
        QVERIFY(engine && engine->DocType() == TCompanyList::kDocType);
        QCOMPARE(caption->text(), shown->windowTitle());
        QVERIFY(caption->text() != TableTitle(kTableIncome));
        const QString folder = qEnvironmentVariableIsSet("VANTREL_GRAB_DIR") ? qEnvironmentVariable("VANTREL_GRAB_DIR")
                                                                             : m_pictures.path();
        QVERIFY(main->grab().save(QDir(folder).filePath(QStringLiteral("preview-closed-%1.png").arg(ownButton))));
    }
};

VN_TEST_CLASS(TstVnReportMonitor);
#include "tst_VnReportMonitor.moc"
