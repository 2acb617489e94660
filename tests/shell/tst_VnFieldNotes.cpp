#include "GroupFileTestSupport.h"
#include "common/DialogTesting.h"
#include "common/RecordingMessages.h"
#include "common/TestSupport.h"
#include "tables/TableExample.h"

#include "System/Base/MessageService.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/ui/FieldNotesDlg.h"
#include "reports/PdfExportSettings.h"
#include "reports/PdfTestSupport.h"
#include "reports/ReportsLibrary.h"
#include "reports/group/FieldNotePrintTree.h"
#include "reports/group/GroupPrintTree.h"
#include "reports/group/PrintDialogs.h"
#include "reports/group/PrintTreeFrame.h"
#include "reports/group/ReportsGroupLibrary.h"
#include "reports/ui/ReportsUiLibrary.h"
#include "framework/DefaultStorageManager.h"
#include "framework/ui/AllFieldNotesForm.h"
#include "framework/ui/MonitorClasses.h"
#include "framework/ui/WindowManager.h"
#include "shell/VnActions.h"
#include "shell/VnMainForm.h"
#include "shell/VnResourceDataModule.h"
#include "tables/TableFieldNote.h"
#include "tables/VnTableDoc.h"
#include "tables/ui/NoTableMonitorForm.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace shelltest;

// Field notes as a user reaches them: Shift+F2 on a worksheet cell, the group file keeping the
// note, Shift+F3 listing the notes of the group.
class TstVnFieldNotes : public QObject
{
    Q_OBJECT

    // Ticks the "All field notes" branch of the print dialog, set to compact, and writes the PDF file.
    static void PrintCompactNotesToPdf(TVnResourceDataModule& module, const QString& pdf)
    {
        TZOLSettings::GetInstance().WriteBool(kPdfExportSettingsSection, QStringLiteral("ViewFile"), false, false);
        TFieldNoteMainPrintSettings settings;
        settings.CompactPrintOut = true;
        settings.Save();
        ScriptedPdfDialogs pdfDialogs;
        pdfDialogs.ChosenFile = pdf;
        bool branchFound = false;
        vntest::WhenModal<TPrintDlgForm>([&](TPrintDlgForm& form) {
            TPrintNode* notes = form.Tree()->Child(form.Tree()->Count() - 1);
            branchFound = notes->Caption == QLatin1String("All field notes") && notes->Count() == 1;
            QCOMPARE(notes->SettingsText, QStringLiteral("Compact printout"));
            form.Frame()->Toggle(notes);
            QCOMPARE(notes->Child(0)->Copies, 1);
            form.PdfButton->click();
            form.CloseButton->click();
        });
        QVERIFY(module.Action(QStringLiteral("PrintDlgAction"))->Execute());
        QVERIFY(branchFound);
        QVERIFY(QFile::exists(pdf));
    }

private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterTablesUi();
        RegisterReports();
        RegisterReportsUi();
        RegisterReportsGroup();
        SetFieldNoteDialog([](const IFieldNotePtr& note, TFieldNoteShowOptions& options, bool attached) {
            return ShowFieldNoteDialog(QApplication::activeWindow(), note, options, attached);
        });
    }
    void cleanupTestCase()
    {
        SetFieldNoteDialog({});
        UnregisterMonitorClasses();
        UnregisterGroupFileLibraries();
    }
    void init() { ResetGroupFileGlobals(); }

    void noteOnAnEliminationCell()
    {
        tabletest::MessageTexts texts;
        const TGroupMessageTextProvider previousTexts =
            SetGroupMessageTextProvider([](int number) { return GetMessageText(number); });
        const TGroupQuestionHandler previous = SetGroupQuestionHandler([](const TGroupQuestion&) { return kNo; });
        auto messages = std::make_shared<vntest::RecordingMessages>();
        messages->answer = TZOLAnswer::Yes;
        SetMessageHandler(messages);
        QTemporaryDir dir;
        auto app = TProtoPlatForm::Create<GroupFileApp>();
        auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
        app->ActivateRoot(root->RootId());
        tableexample::Build(*root);
        auto* wm = dynamic_cast<TWindowManager*>(app->WindowManager());
        wm->MainForm()->show();
        QApplication::setActiveWindow(wm->MainForm());
        TVnResourceDataModule& module = VnResourceDataModule();
        QVERIFY(module.Action(QStringLiteral("ShowTableBalanceRowManagerAction"))->Execute());
        auto* monitor = dynamic_cast<TNoTableMonitorForm*>(wm->ActiveMonitor());
        QVERIFY(monitor);

        const int bank = tableexample::TableRow(*root->BalanceLayout(), QStringLiteral("Bankinnskudd"));
        TGridManager* grid = monitor->GridManager();
        int elim = 0;
        while (grid->GetColumn(2, elim)->Caption() != QLatin1String("Elim"))
            ++elim;
        grid->GetCell(2, elim, bank)->SetValue(800);
        TTkOvcTable* table = monitor->EliminateTable();
        table->setFocus();
        table->SetActiveCell(bank, elim);

        TVnAction* action = module.Action(QStringLiteral("FieldNoteAction"));
        QCOMPARE(action->shortcut(), QKeySequence(QStringLiteral("Shift+F2")));
        bool shown = false;
        vntest::WhenModal<TFieldNotesDlg>([&](TFieldNotesDlg& dialog) {
            shown = true;
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Fieldnote"));
            dialog.TitleEdit()->setText(QStringLiteral("Mellomværende"));
            dialog.NumExprGrid()->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Januar")));
            dialog.NumExprGrid()->setItem(0, 1, new QTableWidgetItem(QStringLiteral("1500")));
            dialog.NumExprGrid()->setItem(1, 0, new QTableWidgetItem(QStringLiteral("Februar")));
            dialog.NumExprGrid()->setItem(1, 1, new QTableWidgetItem(QStringLiteral("250,50")));
            dialog.SaveButton()->click();
        });
        QVERIFY(action->Execute());
        QVERIFY(shown);
        QCOMPARE(messages->asked, QList<int>{3600});
        QCOMPARE(grid->GetCell(2, elim, bank)->GetValue(), 1750.5);
        // The worksheet's name says where the note sits.
        const QString caption = grid->GetCell(2, elim, bank)->FieldNote().Caption();
        QVERIFY(!caption.isEmpty());

        // The group file keeps the note.
        const QString file = dir.filePath(QStringLiteral("Notater.vtr"));
        QVERIFY(TDefaultStorageManager::SaveDocument(root, file));
        app->CloseAllDocuments(true);
        QVERIFY(app->OpenGroupFile(QStringLiteral("Notater.vtr"), dir.path(), QString()));
        root = dynamic_cast<TVnRoot*>(app->CurrentRoot());
        QVERIFY(root);
        std::unique_ptr<TTableFieldNotesList> notes = GetTableFieldNotes(root);
        QVERIFY(notes);
        QCOMPARE(notes->Count(), 1);
        const IFieldNotePtr note = notes->GetNote(0);
        QCOMPARE(note->Title(), QStringLiteral("Mellomværende"));
        QCOMPARE(note->ItemCount(), 2);
        QCOMPARE(note->Item(1).Value, 250.5);
        QCOMPARE(note->GetFieldValue(), 1750.5);

        // The print tree ends with "All field notes"; printed compactly into a PDF file.
        const QString pdf = dir.filePath(QStringLiteral("Notater.pdf"));
        PrintCompactNotesToPdf(module, pdf);
        // The thousands separator is a no-break space, which the PDF text may give as a blank.
        const QString text = PdfToText(pdf).Output.replace(QChar(0x00A0), u' ');
        for (const QString& expected : {QStringLiteral("All field notes"), QStringLiteral("Calculations:"),
                                        QStringLiteral("Sum:"), QStringLiteral("1 750,50"), caption})
            QVERIFY2(text.contains(expected), qPrintable(expected + u'\n' + text));

        // Shift+F3 lists it; deleting it there empties the cell's note.
        TVnAction* all = module.Action(QStringLiteral("ShowAllFieldNotesAction"));
        QCOMPARE(all->shortcut(), QKeySequence(QStringLiteral("Shift+F3")));
        vntest::WhenModal<TAllFieldNotesForm>([&](TAllFieldNotesForm& form) {
            QCOMPARE(form.windowTitle(), QStringLiteral("All fieldnotes"));
            QCOMPARE(form.ListBox()->count(), 1);
            QCOMPARE(form.ListBox()->item(0)->text(), QStringLiteral("  ") + caption + QStringLiteral(": Mellomværende"));
            QVERIFY(form.ShowButton()->isEnabled());
            form.ListBox()->item(0)->setSelected(true);
            form.DeleteButton()->click();
            QCOMPARE(form.ListBox()->count(), 0);
            form.reject();
        });
        QVERIFY(all->Execute());
        QCOMPARE(messages->asked.last(), 3602);
        QVERIFY(!GetTableFieldNotes(root));
        app->CloseAllDocuments(true);
        SetMessageHandler(nullptr);
        SetGroupQuestionHandler(previous);
        SetGroupMessageTextProvider(previousTexts);
    }
};

VN_TEST_CLASS(TstVnFieldNotes);
#include "tst_VnFieldNotes.moc"
