/*
 * Drives a small group, a parent and two daughters with notes given as XML, through its note
 * tables by way of the main window's actions. A helper first writes the group to a file with no
 * note table in it. The one test then opens that file, types an elimination, prints, relinks a
 * note by hand, shows the cash flow, saves, closes and opens again. Its steps build on each other:
 * the elimination and the link made early are what the reopened file is checked for at the end.
 */
#include "GroupFileTestSupport.h"
#include "common/DialogTesting.h"
#include "framework/DefaultStorageManager.h"
#include "framework/QovDocument.h"
#include "framework/ui/MonitorClasses.h"
#include "framework/ui/WindowManager.h"
#include "group/GroupMessages.h"
#include "group/NoConsolidatedDataVantrolXml.h"
#include "group/NoteTableHooks.h"
#include "notes/NoteTableManager.h"
#include "notes/NotesLibrary.h"
#include "notes/ui/NoteMatchingForm.h"
#include "notes/ui/NoteTablesUiLibrary.h"
#include "notes/ui/NotesMonitor.h"
#include "reports/PrinterOption.h"
#include "reports/ReportsLibrary.h"
#include "reports/ZolPrinter.h"
#include "reports/ui/FilePrinterCatalog.h"
#include "reports/ui/ReportsUiLibrary.h"
#include "shell/VnResourceDataModule.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolSettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace shelltest;

namespace {

// The parent's notes lead the tables: field 10 of P5 gives the row "Inngående" that the test
// follows. The cash-flow field has no name, so its row starts with an empty cell.
const QString kNoteGroupParent = QStringLiteral(
    "<ConsolidatedData><Note Id=\"P5\" NoteId=\"VDM\" NoteNumber=\"5\" Name=\"Varige driftsmidler\">"
    "<Field FieldNo=\"10\" Name=\"Inngående\">1000000</Field><Field FieldNo=\"11\" Name=\"Tilgang\">250000</Field>"
    "<Field FieldNo=\"12\" Name=\"Avgang\">0</Field></Note>"
    "<Note Id=\"P20\" NoteId=\"KOSA\" NoteNumber=\"20\" Name=\"Kontantstrøm\"><Field FieldNo=\"1\">5000</Field></Note>"
    "</ConsolidatedData>");
// A's notes bear other numbers than the parent's (4 for 5, 3 for 20) and partly other names, but
// the same NoteId values. A's 400 000 still lands in the parent's row.
const QString kNoteGroupA = QStringLiteral(
    "<ConsolidatedData><Note Id=\"A4\" NoteId=\"VDM\" NoteNumber=\"4\" Name=\"varige driftsmidler\">"
    "<Field FieldNo=\"10\">400000</Field><Field FieldNo=\"11\">60000</Field><Field FieldNo=\"12\">-30000</Field></Note>"
    "<Note Id=\"A3\" NoteId=\"KOSA\" NoteNumber=\"3\" Name=\"Kontantstrømoppstilling\"><Field FieldNo=\"1\">700</Field>"
    "</Note></ConsolidatedData>");
// B has two notes with NoteId VDM. The tables first take B5, with 200 000 in field 10; the test
// later switches to B6, with 50 000. There is no cash-flow note, so B's cell stays empty in that
// table.
const QString kNoteGroupB = QStringLiteral(
    "<ConsolidatedData><Note Id=\"B5\" NoteId=\"VDM\" NoteNumber=\"5\" Name=\"Maskiner\">"
    "<Field FieldNo=\"10\">200000</Field><Field FieldNo=\"11\">0</Field><Field FieldNo=\"13\">99999</Field></Note>"
    "<Note Id=\"B6\" NoteId=\"VDM\" NoteNumber=\"6\" Name=\"Bygninger\"><Field FieldNo=\"10\">50000</Field></Note>"
    "</ConsolidatedData>");

void AddNoteCompany(TVnRoot& root, const QString& id, const QString& shortName, bool parent, const QString& notes)
{
    auto company = std::make_unique<TJuridicalPerson>(&root);
    company->SetCompanyId(id);
    company->SetCompanyName(shortName + QStringLiteral(" AS"));
    company->SetShortName(shortName);
    company->Period = QStringLiteral("01012021-31122021");
    // Ownership of the company moves into the list here, so the notes are set through the returned
    // pointer and no longer through the moved-from one.
    TJuridicalPerson* added = root.GetCompanyList()->AddCompany(std::move(company), parent, false);
    TConsolidatedDataXml document;
    document.LoadFromString(notes);
    added->ReplaceNotes(document);
}

// A group file of the worked example, written before the group ever showed its note tables.
void WriteNoteGroup(const QString& path)
{
    auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
    auto* root = dynamic_cast<TVnRoot*>(app->OpenNewRoot());
    QVERIFY(root);
    AddNoteCompany(*root, QStringLiteral("900000001"), QStringLiteral("Mor"), true, kNoteGroupParent);
    AddNoteCompany(*root, QStringLiteral("900000002"), QStringLiteral("A"), false, kNoteGroupA);
    AddNoteCompany(*root, QStringLiteral("900000003"), QStringLiteral("B"), false, kNoteGroupB);
    // The file has to be saved without a note table, so that the opened group must build its
    // tables from the companies' notes.
    QVERIFY(!FindNoteTable(*root));
    QVERIFY(TDefaultStorageManager::SaveDocument(root, path));
}

// Gives null both when no group is open and when the open group has no note table manager.
TNoNoteManager* NoteTablesOf(TVnApp& app)
{
    auto* root = dynamic_cast<TVnRoot*>(app.CurrentRoot());
    return root ? dynamic_cast<TNoNoteManager*>(FindNoteTable(*root)) : nullptr;
}

// Joins a top-level row's cells with bars, an empty cell showing as two bars in a row. No-break
// spaces become plain ones, so that the expected texts can be written as "1 000 000".
QString RowText(TNoNotesMonitor& view, int row)
{
    QStringList cells;
    for (int c = 0; c < view.TreeList()->columnCount(); ++c)
        cells << view.CellText(view.TreeList()->topLevelItem(row), c);
    return cells.join(u'|').replace(QChar(0x00A0), u' ');
}

} // namespace

// The note tables as a user reaches them: the main window's commands, the typed elimination, the
// matching dialog, printing, saving and opening again.
class TstVnNoteTables : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        // The group's forms keep query-overview documents, which a group file read back needs.
        RegisterQovDocument();
        RegisterNotes();
        RegisterNoteTablesUi();
        LoadMessageFile(1044);
    }
    // The reports are registered by the test method, not in initTestCase, but are taken down here
    // with the rest.
    void cleanupTestCase()
    {
        UnregisterReports();
        UnregisterMonitorClasses();
        UnregisterGroupFileLibraries();
    }
    void init() { ResetGroupFileGlobals(); }

    void notesTableThroughTheMainWindow()
    {
        const TGroupMessageTextProvider previousTexts =
            SetGroupMessageTextProvider([](int number) { return GetMessageText(number); });
        QTemporaryDir folder;
        WriteNoteGroup(folder.filePath(QStringLiteral("Noter.vtr")));
        // A failed QVERIFY in the helper returns from the helper alone, so the test has to stop
        // itself here.
        if (QTest::currentTestFailed())
            return;
        GroupFileMessages messages;
        // The printouts' renderers first; the file printers then take the place of the system's.
        RegisterReports();
        RegisterReportsUi();
        FilePrinterFixture files;
        files.Catalog->Printers = {FilePrinter(QStringLiteral("Office"))};
        files.Catalog->Default = QStringLiteral("Office");
        TZOLSettings& store = TZOLSettings::GetInstance();
        // The stored preferences turn the default printer off and name "Office", the one printer
        // in the catalog. They are in place before the printer objects are created.
        store.WriteBool(kPrinterPrefsSection, QStringLiteral("UseWinDefault"), false, false);
        store.WriteString(kPrinterPrefsSection, QStringLiteral("Device"), false, QStringLiteral("Office"));
        store.WriteString(kPrinterPrefsSection, QStringLiteral("Driver"), false, QStringLiteral("Generic PDF"));
        store.WriteString(kPrinterPrefsSection, QStringLiteral("Port"), false, QStringLiteral("CUPS"));
        QVERIFY(CreatePrinterObjects());

        auto app = TProtoPlatForm::Create<TVnApp>(QStringList{});
        RegisterShell();
        TVnResourceDataModule& module = VnResourceDataModule();
        // Calls the idle handler until it leaves "done" true, then lets Qt deliver its pending
        // events. "done" is set anew before each call, so the handler must clear it to get another
        // round.
        const auto runQueue = [&module] {
            for (bool done = false; !done;) {
                done = true;
                module.ApplicationEventsIdle(done);
            }
            QApplication::processEvents();
        };
        QVERIFY2(app->OpenGroupFile(QStringLiteral("Noter.vtr"), folder.path(), QString()),
                 qPrintable(messages.entries.join(u'\n')));
        runQueue();
        auto* windows = dynamic_cast<TWindowManager*>(app->WindowManager());
        QVERIFY(windows);
        windows->MainForm()->resize(1200, 700);
        windows->MainForm()->show();

        module.Action(QStringLiteral("ShowTableNotesAction"))->trigger();
        runQueue();
        auto* view = dynamic_cast<TNoNotesMonitor*>(windows->ActiveMonitor());
        QVERIFY(view);
        QCOMPARE(view->windowTitle(), QStringLiteral("Noter"));
        QCOMPARE(view->NoteComboBox()->currentText(), QStringLiteral("5 - Varige driftsmidler"));
        // Name, parent, A, B, elimination and total: 1 000 000 + 400 000 + 200 000 = 1 600 000,
        // with no elimination yet.
        QCOMPARE(RowText(*view, 0), QString::fromUtf8("Inngående|1 000 000|400 000|200 000||1 600 000"));
        QTreeWidget* tree = view->TreeList();
        tree->setFocus();
        // The current cell must be in the elimination column before Return is pressed, as the key
        // opens the line editor there.
        tree->setCurrentItem(tree->topLevelItem(0), view->EliminationColumn());
        QTest::keyClick(tree, Qt::Key_Return);
        auto* editor = tree->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("-100000"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The total follows the typed amount: 1 600 000 - 100 000 = 1 500 000.
        QTRY_COMPARE(RowText(*view, 0), QString::fromUtf8("Inngående|1 000 000|400 000|200 000|-100 000|1 500 000"));

        // Printing the active note table writes it to the file printer.
        module.Action(QStringLiteral("PrintAction"))->Update();
        // The enabled state is read only after Update has refreshed the action for the active note
        // table.
        QVERIFY(module.Action(QStringLiteral("PrintAction"))->isEnabled());
        module.Action(QStringLiteral("PrintAction"))->trigger();
        const QString printed = PdfText(files.Catalog->OutputFile(QStringLiteral("Office"), 1));
        for (const QString& expected : {QStringLiteral("Noter"), QStringLiteral("5 - Varige driftsmidler"),
                                        QStringLiteral("Eliminering")})
            QVERIFY2(printed.contains(expected), qPrintable(expected + u'\n' + printed + files.Messages->shown.join(u'\n')));
        QVERIFY2(printed.contains(QRegularExpression(QStringLiteral("1\\s500\\s000"))), qPrintable(printed));

        // "Koble noter" links B's note 6 instead of its note 5.
        vntest::WhenModal<TNoNoteMatchingForm>([](TNoNoteMatchingForm& form) {
            form.ChooseText(0, 2, QStringLiteral("6 - Bygninger"));
            form.OkButton()->click();
        });
        view->ConnectionsAction()->trigger();
        // B's 200 000 gives way to 50 000 while the typed elimination stays: 1 000 000 + 400 000 +
        // 50 000 - 100 000 = 1 350 000.
        QCOMPARE(RowText(*view, 0), QString::fromUtf8("Inngående|1 000 000|400 000|50 000|-100 000|1 350 000"));

        // The cash-flow command shows the same manager with the cash-flow note alone.
        module.Action(QStringLiteral("ShowTableCashFlowAction"))->trigger();
        runQueue();
        // The command brings up another view, so the pointer is fetched again before anything is
        // checked.
        view = dynamic_cast<TNoNotesMonitor*>(windows->ActiveMonitor());
        QVERIFY(view);
        QCOMPARE(view->windowTitle(), QString::fromUtf8("Kontantstrøm"));
        QVERIFY(view->ToolBar()->isHidden());
        // 5 000 + 700 = 5 700; the name, B's amount and the elimination are empty.
        QCOMPARE(RowText(*view, 0), QStringLiteral("|5 000|700|||5 700"));

        QVERIFY(module.Action(QStringLiteral("SaveAction"))->Execute());
        runQueue();
        QVERIFY(module.Action(QStringLiteral("CloseAction"))->Execute());
        runQueue();
        // With no group left open, what is checked next has to come from the file and not from
        // memory.
        QVERIFY(!app->CurrentRoot());
        QVERIFY2(app->OpenGroupFile(QStringLiteral("Noter.vtr"), folder.path(), QString()),
                 qPrintable(messages.entries.join(u'\n')));
        runQueue();
        // No note command runs after this opening, so the manager must be there from the opening
        // itself.
        TNoNoteManager* reopened = NoteTablesOf(*app);
        QVERIFY2(reopened, qPrintable(messages.entries.join(u'\n')));
        auto* note = reopened->GetNote(0);
        QCOMPARE(note->Id(), QStringLiteral("P5"));
        // Daughters count from 0 without the parent, so 1 is B. Both the link to B6 and its mark
        // as made by hand must have been saved.
        QCOMPARE(note->GetDaughterNote(1)->Note()->Id(), QStringLiteral("B6"));
        QVERIFY(note->GetDaughterNote(1)->ManuallyMatched());
        auto* field = dynamic_cast<TConsolidatedDataVantrolNoteFieldXml*>(note->FindField(10, -1, true));
        QCOMPARE(field->Elimination(), -100000.0);
        // The amount is held in ten-thousandths: 1 350 000 x 10 000 = 13 500 000 000. That is
        // beyond 32 bits, so the conversion to TFixedAmount comes before the multiplication.
        QCOMPARE(field->GetAmount(), TFixedAmount(1350000) * 10000);

        // The program object goes before the shell, and the text provider found at the start is
        // put back last.
        app.reset();
        UnregisterShell();
        FreePrinterObjects();
        SetGroupMessageTextProvider(previousTexts);
    }
};

VN_TEST_CLASS(TstVnNoteTables);
#include "tst_VnNoteTables.moc"
