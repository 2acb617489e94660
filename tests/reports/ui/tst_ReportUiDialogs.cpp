/*
 * Checks the windows of the report code: the registered dialogs, the print job window, the export
 * wait window and the save dialog. RegisterReportsUi installs the dialog objects behind global
 * getters; the window cases fetch their windows through these and cast them to the concrete class
 * to look inside. The save dialog case creates its dialog object directly and needs no
 * registration. The global pointers are cleared after each case.
 */
#include "common/TestSupport.h"
#include "System/Base/ui/FileDialogs.h"
#include "reports/PdfGenerator.h"
#include "reports/ScriptedReportDialogs.h"
#include "reports/ui/PdfUiDialogs.h"
#include "reports/ui/ReportUiDialogs.h"
#include "reports/ui/ReportsUiLibrary.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include "System/Base/ui/WaitForm.h"
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TstReportUiDialogs : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        // Both setters take a plain pointer to something global, so a case must not leave its own
        // object behind: scripted, for instance, is a local that dies when its case returns.
        SetReportDialogs(nullptr);
        SetPdfDialogs(nullptr);
    }

    // Registration replaces whatever stood in for the windows.
    void registeredInPlaceOfScriptedDialogs()
    {
        ScriptedReportDialogs scripted;
        SetReportDialogs(&scripted);
        RegisterReportsUi();
        QVERIFY(dynamic_cast<TReportUiDialogs*>(GetReportDialogs()));
        QVERIFY(dynamic_cast<TPdfUiDialogs*>(GetPdfDialogs()));
        // The renderers of a group document: printout, preview and PDF.
        const std::vector<TPageRendererRef> renderers = MakeReportRenderers();
        QCOMPARE(renderers.size(), std::size_t(3));
        QVERIFY(std::dynamic_pointer_cast<TPdfGenerator>(renderers[2]));
    }

    void printJobWindow()
    {
        RegisterReportsUi();
        std::unique_ptr<IPrintJobWindow> window = GetReportDialogs()->CreatePrintJobWindow(true);
        auto* dialog = dynamic_cast<TPrintJobDialog*>(window.get());
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Cancel print"));
        QCOMPARE(dialog->Label()->text(), QStringLiteral("Printing in progress..."));
        window->SetDialogText(QStringLiteral("Printing Balance"));
        QCOMPARE(dialog->Label()->text(), QStringLiteral("Printing Balance"));

        int cancels = 0;
        window->SetCancelHandler([&] { ++cancels; });
        // The button and Escape each reach the handler once, which gives 2; neither closes the
        // window, as the checks after them show.
        dialog->CancelButton()->click();
        QTest::keyClick(dialog, Qt::Key_Escape);
        QCOMPARE(cancels, 2);
        // Only the job ends the window.
        QVERIFY(!dialog->close());
        QVERIFY(dialog->isVisible());

        const std::unique_ptr<IPrintJobWindow> hidden = GetReportDialogs()->CreatePrintJobWindow(false);
        QVERIFY(!dynamic_cast<QWidget*>(hidden.get())->isVisible());
    }

    // The export's wait window keeps the main window disabled while it lives.
    void exportWaitWindow()
    {
        RegisterReportsUi();
        QMainWindow main;
        main.show();
        {
            // The inner block ends the window's life before the last two checks, which show that
            // its destruction enables the main window again and removes the override cursor.
            std::unique_ptr<IExportWaitWindow> window =
                GetReportDialogs()->CreateExportWaitWindow(QStringLiteral("Exporting to Excel"),
                                                           QStringLiteral("Please wait. Exporting to Microsoft Excel."), 6);
            auto* wait = dynamic_cast<TExportWaitWindow*>(window.get());
            QVERIFY(wait && wait->Form()->isVisible());
            QCOMPARE(wait->Form()->windowTitle(), QStringLiteral("Exporting to Excel"));
            QCOMPARE(wait->Form()->InfoLabel()->text(), QStringLiteral("Please wait. Exporting to Microsoft Excel."));
            QCOMPARE(wait->Form()->ProgressBar()->maximum(), 6);
            QVERIFY(!main.isEnabled());
            QVERIFY(QApplication::overrideCursor());
            window->SetPosition(4);
            QCOMPARE(wait->Form()->ProgressBar()->value(), 4);
        }
        QVERIFY(main.isEnabled());
        QVERIFY(!QApplication::overrideCursor());
    }

    // The dialog shows the filters as the file dialog writes them, and adds the default extension.
    void saveDialog_data()
    {
        // An empty typed text stands for cancelling. An extension the user typed wins over the
        // default one: report.doc stays as it is although .rtf is the default.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("name without extension") << "report" << true << "report.rtf";
        QTest::newRow("name with extension") << "report.doc" << true << "report.doc";
        QTest::newRow("cancelled") << "" << false << "";
    }
    void saveDialog()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        TSaveFileRequest request;
        request.Title = QStringLiteral("Export to RTF");
        request.DefaultExt = QStringLiteral(".rtf");
        request.Filter = QStringLiteral("RTF-files (*.rtf)|*.rtf|All files (*.*)|*.*");
        request.InitialFolder = dir.path();
        request.FileName = QStringLiteral("Job.rtf");
        QStringList filters;
        QString title;
        QString proposed;
        // ExecuteSaveDialog blocks in the dialog's own event loop, so the timer has to be started
        // before the call; it fires inside that loop, when the dialog is the active modal widget.
        // The captured locals are still alive then, because the call has not returned.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            filters = dialog->nameFilters();
            title = dialog->windowTitle();
            // This is the object name of the name field in Qt's own file dialog widget; a native
            // system dialog has no such child.
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(edit);
            proposed = edit->text();
            if (typed.isEmpty()) {
                dialog->reject();
                return;
            }
            edit->setText(typed);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        TReportUiDialogs dialogs;
        // A recognisable start value shows that a cancelled dialog leaves the caller's file name
        // untouched.
        QString fileName = QStringLiteral("unchanged");
        QCOMPARE(dialogs.ExecuteSaveDialog(request, fileName), accepted);
        QCOMPARE(title, request.Title);
        QCOMPARE(proposed, QStringLiteral("Job.rtf"));
        QCOMPARE(filters, (QStringList{QStringLiteral("RTF-files (*.rtf)"), QStringLiteral("All files (*.*)")}));
        QFETCH(QString, chosen);
        QCOMPARE(fileName, accepted ? QDir(dir.path()).filePath(chosen) : QStringLiteral("unchanged"));
    }

    void nameFilters_data()
    {
        // Each pair divided by a bar turns into "description (patterns)". A parenthesised pattern
        // in the description gives way to the real one, so *.rtf becomes *.RTF, and semicolons
        // become spaces, so *.vtr;*.~vt becomes *.vtr *.~vt.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("patterns replace the description's")
            << "RTF-files (*.rtf)|*.RTF" << QStringList{QStringLiteral("RTF-files (*.RTF)")};
        QTest::newRow("several patterns")
            << "Vantrelfiler|*.vtr;*.~vt|Alle filer (*.*)|*.*"
            << QStringList{QStringLiteral("Vantrelfiler (*.vtr *.~vt)"), QStringLiteral("Alle filer (*.*)")};
        QTest::newRow("description without patterns dropped") << "Text" << QStringList{};
    }
    void nameFilters()
    {
        QFETCH(QString, filter);
        QTEST(FileDialogNameFilters(filter), "expected");
    }
};
VN_TEST_CLASS(TstReportUiDialogs);
#include "tst_ReportUiDialogs.moc"
