#include "AcquisitionFormsSupport.h"
#include "GroupFileTestSupport.h"
#include "ImportedGroup.h"
#include "common/DialogTesting.h"
#include "common/TestSupport.h"

#include "Engines/DuzoModelManager/ui/DuzoView.h"
#include "System/Base/FieldNoteList.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/ui/FieldNotesDlg.h"
#include "framework/QovDocument.h"
#include "reports/PdfExportSettings.h"
#include "reports/PdfTestSupport.h"
#include "reports/ReportsLibrary.h"
#include "reports/group/ReportsGroupLibrary.h"
#include "reports/ui/FilePrinterCatalog.h"
#include "reports/ui/PdfUiDialogs.h"
#include "reports/ui/PreviewForm.h"
#include "reports/ui/PreviewPanel.h"
#include "reports/ui/ReportsUiLibrary.h"
#include "shell/VnMainForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace shelltest;

namespace {

// Text typed into a cell of the note's calculation as a user types it: a click on the cell opens
// its editor (F2 when it is the cell already current), the keys, then Tab, which keeps the text.
void TypeIntoCell(QTableWidget* grid, int row, int column, const QString& text)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    const auto cellEditor = [grid] {
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return editor && grid->isAncestorOf(editor) ? editor : nullptr;
    };
    if (!cellEditor())
        QTest::keyClick(grid, Qt::Key_F2);

    QLineEdit* editor = cellEditor();
    QVERIFY2(editor, qPrintable(QStringLiteral("no editor in cell %1/%2").arg(row).arg(column)));
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Tab);
    QCOMPARE(grid->item(row, column) ? grid->item(row, column)->text() : QString(), text);
}

// The PDF files in a folder.
QStringList PdfFiles(const QString& folder)
{
    QStringList files;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
        files << QDir(folder).filePath(name);
    return files;
}

// The editor of "Kjøpesum" on the subsidiary's analysis (ACQ-1 page 1) of the main window shown
// over the group, a purchase typed and the PDF files not opened after they are written: where
// the user presses Shift+F2 for a field note. Null where any step fails.
QWidget* PriceEditorForANote(ImportedGroup& group)
{
    if (!group.Imported || !group.Root())
        return nullptr;
    TVnRoot& root = *group.Root();
    if (!SubsidiaryWithForms(root) || !EnterAcquisition(root, "2023-1-1", 1500, 400, 800))
        return nullptr;
    TZOLSettings::GetInstance().WriteBool(kPdfExportSettingsSection, QStringLiteral("ViewFile"), false, false);
    TVnMainForm* main = ShownMainWindow(group);
    if (!main)
        return nullptr;
    group.Module.QueueShowForm(QStringLiteral("ACQ-1"), 1);
    group.RunQueue();
    TFormManager* monitor = ActiveFormManager(group);
    if (!monitor || !monitor->CurrentView())
        return nullptr;
    TDuzoView& view = *monitor->CurrentView();
    main->activateWindow();
    if (!QTest::qWaitForWindowActive(main))
        return nullptr;
    IDuzoControl* price = pagetest::ControlNamed(view, "FieldPrice");
    QWidget* editor = price ? FocusedEditor(view, *price) : nullptr;
    if (editor)
        group.Module.UpdateActions();
    return editor;
}

} // namespace

// A field note printed from its own preview, as a user gets there: Shift+F2 on "Kjøpesum" of the
// acquisition analysis, the note's lines typed, "&Print...", then the preview's "&Print", twice,
// with the note window still open behind the preview. Each print writes the note the preview
// shows: into the PDF file the user names on a desktop without a printer, or through a printer
// whose output is a file.
class TstVnFieldNotePreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RegisterFormPageLibraries();
        // The note window as the program installs it.
        SetFieldNoteDialog([](const IFieldNotePtr& note, TFieldNoteShowOptions& options, bool attached) {
            return ShowFieldNoteDialog(QApplication::activeWindow(), note, options, attached);
        });
    }
    void cleanupTestCase()
    {
        SetFieldNoteDialog({});
        UnregisterFormPageLibraries();
    }
    void init()
    {
        ResetGroupFileGlobals();
        RegisterQovDocument();
    }

    void printFromTheNotePreview_data()
    {
        QTest::addColumn<bool>("printer");
        QTest::addColumn<bool>("cups");
        QTest::newRow("no printer, PDF file") << false << false;
        QTest::newRow("printer writing a file") << true << false;
        QTest::newRow("Qt's CUPS support without a print server") << false << true;
    }
    void printFromTheNotePreview()
    {
        QFETCH(bool, printer);
        QFETCH(bool, cups);
        RegisterReports();
        RegisterReportsUi();
        RegisterReportsGroup();
        // A desktop without printers, one printer whose output is a PDF file, or the printers as
        // the program finds them on this machine through Qt's CUPS support (without a print
        // server, none); the last outlives the fixture, which frees the printer it opened.
        TQtPrinterPlatform cupsPrinters(std::make_unique<TCupsPrinterCatalog>());
        FilePrinterFixture printers;
        const QString printerName = QStringLiteral("Kontorskriver");
        if (printer) {
            printers.Catalog->Printers = {FilePrinter(printerName)};
            printers.Catalog->Default = printerName;
        }
        if (cups) {
            if (!cupsPrinters.Printers().isEmpty())
                QSKIP("this machine has a printer");
            SetPrinterPlatform(&cupsPrinters);
        }
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        SetMessageHandler(printers.Messages);
        QWidget* editor = PriceEditorForANote(group);
        QVERIFY(editor);

        QTemporaryDir target;
        // What each print left: the text of the one PDF file it wrote, its pages, and how many
        // files it wrote.
        QStringList texts;
        QList<int> pages;
        QList<int> fileCounts;
        int previewPages = 0;
        bool noteShown = false;
        bool noteStillOpen = false;
        vntest::WhenModal<TFieldNotesDlg>([&](TFieldNotesDlg& note) {
            noteShown = true;
            // The window comes in front of the main window, as the desktop brings a new one.
            QApplication::setActiveWindow(&note);
            QVERIFY(QTest::qWaitForWindowActive(&note));
            note.TitleEdit()->setFocus();
            QTest::keyClicks(note.TitleEdit(), QStringLiteral("Kjøpesum spesifisert"));
            TypeIntoCell(note.NumExprGrid(), 0, 0, QStringLiteral("Aksjer"));
            TypeIntoCell(note.NumExprGrid(), 0, 1, QStringLiteral("1200"));
            TypeIntoCell(note.NumExprGrid(), 1, 0, QStringLiteral("Honorar"));
            TypeIntoCell(note.NumExprGrid(), 1, 1, QStringLiteral("300,50"));
            note.CommentMemo()->setFocus();
            QTest::keyClicks(note.CommentMemo(), QStringLiteral("Avtale av 1. januar"));
            vntest::WhenModal<TPreviewForm>([&](TPreviewForm& preview) {
                QApplication::setActiveWindow(&preview);
                QVERIFY(QTest::qWaitForWindowActive(&preview));
                previewPages = preview.Panel().PageCount();
                QApplication::processEvents();
                SaveLook(&preview, QStringLiteral("note-preview-%1.png").arg(printer ? u"printer"_qs : u"pdf"_qs));
                for (int print = 1; print <= 2; ++print) {
                    const QString folder = printer ? printers.Folder.path() : target.path();
                    if (!printer) {
                        const QString pdf = target.filePath(QStringLiteral("Notat %1.pdf").arg(print));
                        vntest::WhenModal<TSavePdfDialog>([pdf](TSavePdfDialog& dialog) {
                            vntest::TypeFileName(dialog, pdf);
                        });
                    }
                    QTest::mouseClick(preview.PrintButton(), Qt::LeftButton);
                    const QStringList files = PdfFiles(folder);
                    fileCounts << int(files.size());
                    for (const QString& file : files) {
                        if (qEnvironmentVariableIsSet("VANTREL_GRAB_DIR"))
                            QFile::copy(file, vntest::GrabPath(QStringLiteral("note-preview-print-%1-%2.pdf")
                                                                   .arg(printer ? u"printer"_qs : u"pdf"_qs)
                                                                   .arg(print)));
                        texts << PdfToText(file).Output.replace(QChar(0x00A0), u' ');
                        pages << PdfInfoValue(PdfInfo(file).Output, QStringLiteral("Pages")).toInt();
                        QFile::remove(file);
                    }
                }
                preview.reject();
            });
            QTest::mouseClick(note.PrintButton(), Qt::LeftButton);
            noteStillOpen = note.isVisible();
            note.reject();
        });
        QTest::keyClick(editor, Qt::Key_F2, Qt::ShiftModifier);
        QTRY_VERIFY(noteShown);
        QVERIFY(noteStillOpen);
        QVERIFY2(printers.Messages->shown.isEmpty(), qPrintable(printers.Messages->shown.join(u'\n')));
        QCOMPARE(previewPages, 1);
        // Each print wrote one file of the one page the preview showed.
        QCOMPARE(fileCounts, (QList<int>{1, 1}));
        QCOMPARE(pages, (QList<int>{1, 1}));
        // The lines typed with their amounts and their sum (1 200 + 300,50 = 1 500,50).
        for (const QString& text : texts) {
            for (const QString& expected :
                 {QStringLiteral("Kjøpesum spesifisert"), QStringLiteral("Aksjer"), QStringLiteral("1 200,00"),
                  QStringLiteral("Honorar"), QStringLiteral("300,50"), QStringLiteral("1 500,50"),
                  QStringLiteral("Avtale av 1. januar")})
                QVERIFY2(text.contains(expected), qPrintable(expected + u'\n' + text));
        }
    }

    // The PDF file of the preview's print cannot be written (a folder the user may not write): the
    // user is told once, in Norwegian with the file and the cause; a print whose save dialog is
    // then cancelled says nothing, the old failure not again.
    void failedPdfIsSaidOnce()
    {
        // Root may write any folder: the check runs again as a user.
        bool ran = false;
        const bool passed = vntest::RerunUnprivileged(*this, ran);
        if (ran) {
            QVERIFY2(passed, "the check as the user \"nobody\" failed (its output above)");
            return;
        }
        RegisterReports();
        RegisterReportsUi();
        RegisterReportsGroup();
        // A desktop without printers.
        FilePrinterFixture printers;
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        SetMessageHandler(printers.Messages);
        QWidget* editor = PriceEditorForANote(group);
        QVERIFY(editor);

        QTemporaryDir target;
        const QString closed = target.filePath(QStringLiteral("Lukket"));
        QVERIFY(QDir().mkdir(closed));
        QVERIFY(QFile::setPermissions(closed, QFile::ReadOwner | QFile::ExeOwner));
        const QString pdf = QDir(closed).filePath(QStringLiteral("Notat.pdf"));
        // The messages after the failed print and after the cancelled one.
        QStringList afterFailure;
        QStringList afterCancel;
        bool noteShown = false;
        vntest::WhenModal<TFieldNotesDlg>([&](TFieldNotesDlg& note) {
            noteShown = true;
            QApplication::setActiveWindow(&note);
            QVERIFY(QTest::qWaitForWindowActive(&note));
            note.TitleEdit()->setFocus();
            QTest::keyClicks(note.TitleEdit(), QStringLiteral("Kjøpesum spesifisert"));
            vntest::WhenModal<TPreviewForm>([&](TPreviewForm& preview) {
                QApplication::setActiveWindow(&preview);
                QVERIFY(QTest::qWaitForWindowActive(&preview));
                vntest::WhenModal<TSavePdfDialog>([pdf](TSavePdfDialog& dialog) { vntest::TypeFileName(dialog, pdf); });
                QTest::mouseClick(preview.PrintButton(), Qt::LeftButton);
                afterFailure = printers.Messages->shown;
                vntest::WhenModal<TSavePdfDialog>([](TSavePdfDialog& dialog) { dialog.reject(); });
                QTest::mouseClick(preview.PrintButton(), Qt::LeftButton);
                afterCancel = printers.Messages->shown;
                preview.reject();
            });
            QTest::mouseClick(note.PrintButton(), Qt::LeftButton);
            note.reject();
        });
        QTest::keyClick(editor, Qt::Key_F2, Qt::ShiftModifier);
        QTRY_VERIFY(noteShown);
        // Message 1109 with the file and why: the folder may not be written.
        const QStringList expected{QStringLiteral("1109 error Kan ikke skrive filen «%1»: ingen tilgang").arg(pdf)};
        QCOMPARE(afterFailure, expected);
        QCOMPARE(afterCancel, expected);
        QVERIFY(!QFileInfo::exists(pdf));
    }
};

VN_TEST_CLASS(TstVnFieldNotePreview);
#include "tst_VnFieldNotePreview.moc"
