/*
 * Checks the monitor that shows note tables for a group of companies, the dialog that matches the
 * parent's notes with those of the subsidiaries, and the printed note list. The tests start from
 * an ExampleGroup, change it through the view, the dialog or the manager, and compare the result
 * as plain text made by the helpers below. Locale, class registration and printing are set up once
 * for all tests, since the expected texts depend on them. Matching choices stay in the dialog
 * until WriteBack, and Rebuild then has to respect them.
 */
#include "notes/NoteTableTestSupport.h"

#include "System/Base/MessageDialogs.h"
#include "notes/ui/NoteListPrint.h"
#include "notes/ui/NoteMatchingForm.h"
#include "notes/ui/NoteTablesUiLibrary.h"
#include "notes/ui/NotesMonitor.h"
#include "platform/FormatSettings.h"
#include "reports/group/PaperPrinter.h"
#include "tables/ui/NoValorFrame.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace notetabletest;

namespace {

// Questions answered as scripted, their texts kept.
class NoteTableQuestions : public IMessageDialogs
{
public:
    // Installs itself for as long as it lives and puts the previous dialogs back when destroyed,
    // so a local variable is enough and nested ones unwind in the right order.
    NoteTableQuestions() : m_previous(GetMessageDialogs()) { SetMessageDialogs(this); }
    ~NoteTableQuestions() override { SetMessageDialogs(m_previous); }
    int MessageDialog(TZOLMessageKind, const QString&, const QString&, const QString&, bool&, bool,
                      const QString&) override
    {
        return 1;
    }
    int QuestionDialog(const QString&, const QString& text, const QString&, bool&, bool, int defaultButton,
                       TZOLQuestionButtons, const QString&) override
    {
        // The number of the default button is kept with the text, so one comparison covers both,
        // for example a text ending in "[2]".
        asked << QStringLiteral("%1 [%2]").arg(text).arg(defaultButton);
        return answer;
    }
    void ShowInfoWindow(const QString&) override {}
    void CloseInfoWindow() override {}
    void ShowPlainMessage(const QString&) override {}
    std::shared_ptr<IZOLMessages> CreateMessageInterface() override { return nullptr; }
    std::shared_ptr<IZOLMessages> CreateDefaultHandler() override { return nullptr; }

    QStringList asked;
    // With 6 the reset in matchingDialog goes ahead, with 7 it is called off.
    int answer = 6;

private:
    // Only remembered for putting back, never deleted here.
    IMessageDialogs* m_previous;
};

// Amounts are shown with no-break spaces between the thousands. Every space in the text is
// replaced, so a label with an ordinary space must not be passed through here.
QString Nb(QString text)
{
    return text.replace(u' ', QChar(0x00A0));
}

// Every row of the tree with its cells, children indented.
QStringList Rows(TNoNotesMonitor& view)
{
    QStringList rows;
    // A std::function because the lambda calls itself for the children. A parent comes before its
    // children, each level indented by two spaces.
    std::function<void(QTreeWidgetItem*, int)> add = [&](QTreeWidgetItem* item, int level) {
        QStringList cells;
        for (int c = 0; c < view.TreeList()->columnCount(); ++c)
            cells << view.CellText(item, c);
        // Empty cells stay as empty text between the bars, so "  En|1||||1" still shows which
        // column an amount is in.
        rows << QString(2 * level, u' ') + cells.join(u'|');
        for (int i = 0; i < item->childCount(); ++i)
            add(item->child(i), level + 1);
    };
    for (int i = 0; i < view.TreeList()->topLevelItemCount(); ++i)
        add(view.TreeList()->topLevelItem(i), 0);
    return rows;
}

QString HeaderCaptions(QTreeWidget* tree)
{
    QStringList captions;
    for (int c = 0; c < tree->columnCount(); ++c)
        captions << tree->headerItem()->text(c);
    return captions.join(u'|');
}

// Gives one entry per subsidiary: the id of the linked note, or "-" for none, with "!" added when
// the user chose it. "A4 -!" means A4 matched automatically and a deliberate choice of no note for
// B.
QString Links(TConsolidatedDataVantrolNoteXml* note)
{
    QStringList ids;
    for (int j = 0; j < note->DaughterNoteCount(); ++j) {
        TConsolidatedDataVantrolDaughterNoteXml* link = note->GetDaughterNote(j);
        ids << (link->Note() ? link->Note()->Id() : QStringLiteral("-")) + (link->ManuallyMatched() ? QStringLiteral("!") : QString());
    }
    return ids.join(u' ');
}

} // namespace

// Each test creates its own ExampleGroup, so changed amounts and links do not reach the next test.
class TstNoteTablesUi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SetUpGroupPrinting();
        // The expected texts have decimal commas and spaced thousands, so the format has to be set
        // before any view shows an amount.
        vn::FormatSettings::SetCurrentLcid(1044);
        RegisterNoteTableClasses();
        RegisterNoteTablesUi();
    }
    void cleanupTestCase() { TearDownGroupPrinting(); }

    void notesTableShowsTheExample()
    {
        ExampleGroup group;
        TNoNotesMonitor view(nullptr, group.manager);
        view.resize(1000, 300);
        view.show();
        QCOMPARE(view.windowTitle(), QStringLiteral("Noter"));
        QVERIFY(!view.ToolBar()->isHidden());
        QCOMPARE(view.NoteComboBox()->count(), 1);
        QCOMPARE(view.NoteComboBox()->currentText(), QStringLiteral("5 - Varige driftsmidler"));
        QCOMPARE(HeaderCaptions(view.TreeList()), QStringLiteral("Navn|Mor|A|B|Eliminering|Sum"));
        // Each sum is the row added up: 1 000 000 + 400 000 + 200 000 = 1 600 000. A missing
        // amount is shown as an empty cell, not as 0.
        QCOMPARE(Rows(view), QStringList({Nb("Inngående|1 000 000|400 000|200 000||1 600 000"),
                                          Nb("Tilgang|250 000|60 000|||310 000"), Nb("Avgang||-30 000|||-30 000")}));
        QVERIFY(view.ConnectionsAction()->isEnabled());

        // The elimination is typed into its cell; Enter opens the editor.
        QTreeWidget* tree = view.TreeList();
        tree->setFocus();
        // The current column matters as well as the row, because Enter edits the current cell.
        tree->setCurrentItem(tree->topLevelItem(0), view.EliminationColumn());
        QTest::keyClick(tree, Qt::Key_Return);
        auto* editor = tree->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(Nb("-100 000"));
        QTest::keyClick(editor, Qt::Key_Return);
        // Closing the editor may take a turn of the event loop, so the value is waited for rather
        // than read once.
        QTRY_COMPARE(group.Field(10)->Elimination(), -100000.0);
        // 1 600 000 less the elimination of 100 000.
        QCOMPARE(view.CellText(tree->topLevelItem(0), view.SumColumn()), Nb("1 500 000"));
        // Only the elimination of a field has an editor.
        tree->setCurrentItem(tree->topLevelItem(0), 1);
        QTest::keyClick(tree, Qt::Key_Return);
        // An editor that has been closed may still exist until it is deleted, so a hidden one is
        // accepted too.
        QVERIFY(!tree->findChild<QLineEdit*>() || !tree->findChild<QLineEdit*>()->isVisible());

        // Another unit repaints in it.
        view.ValorFrame()->ValorComboBox()->setCurrentIndex(2);
        // Setting the index in code does not emit activated, which only a user's choice does, so
        // the test emits it itself.
        emit view.ValorFrame()->ValorComboBox()->activated(2);
        QCOMPARE(group.manager->ValueScale(), 2);
        // The sum of 1 500 000 is now shown in the larger unit; the stored amounts are the same.
        QCOMPARE(view.CellText(tree->topLevelItem(0), view.SumColumn()), QStringLiteral("1,5"));
        QCOMPARE(view.CellText(tree->topLevelItem(0), 1), QStringLiteral("1,0"));

        // Right clicks offer "Feltanmerkning" on the elimination cells only.
        const QRect elimination = tree->visualRect(tree->model()->index(1, view.EliminationColumn()));
        QVERIFY(view.TreeListContextPopup(elimination.center(), false));
        QVERIFY(!view.TreeListContextPopup(tree->visualRect(tree->model()->index(1, 1)).center(), false));

        // A field with a note marks its elimination cell with a red corner.
        const QRect noted = tree->visualRect(tree->model()->index(0, view.EliminationColumn()));
        // Checked before the note is given a title too, so the red found later must come from the
        // note. The point lies just inside the upper right corner of the cell.
        QVERIFY(tree->viewport()->grab().toImage().pixelColor(noted.right() - 2, noted.top() + 1) != QColor(Qt::red));
        group.Field(10)->FieldNote().SetTitle(QStringLiteral("Internt salg"));
        tree->viewport()->repaint();
        QCOMPARE(tree->viewport()->grab().toImage().pixelColor(noted.right() - 2, noted.top() + 1), QColor(Qt::red));
    }

    void cashFlowAndHiddenRows()
    {
        ExampleGroup group;
        // Set before the view is created, since title, toolbar and list of notes all depend on the
        // mode.
        group.manager->SetCashFlowMode(true);
        TNoNotesMonitor view(nullptr, group.manager);
        QCOMPARE(view.windowTitle(), QString::fromUtf8("Kontantstrøm"));
        QVERIFY(view.ToolBar()->isHidden());
        QCOMPARE(view.NoteComboBox()->currentText(), QString::fromUtf8("20 - Kontantstrøm"));
        // Parent 5 000 and A 700 make 5 700; B has no amount.
        QCOMPARE(Rows(view), QStringList({Nb("Resultat|5 000|700|||5 700")}));

        // Empty fields and groups holding only such fields stay out; a remembered note beyond the
        // list selects nothing.
        group.parent->ReplaceNotes(*NotesOf(
            ParentNotes()
            + QStringLiteral("<Note Id=\"P8\" NoteId=\"X\" NoteNumber=\"8\" Name=\"Tom\"><Group Name=\"Tomme\">"
                             "<Field FieldNo=\"1\" Name=\"Null\">0</Field></Group><Group Name=\"Fylt\">"
                             "<Field FieldNo=\"2\" Name=\"En\">1</Field><Field FieldNo=\"3\" Name=\"Null\">0</Field>"
                             "</Group></Note>")));
        group.manager->SetCashFlowMode(false);
        // The selection is a position in the list, so 1 is the added note, after note 5.
        group.manager->SetSelectedNote(1);
        // Giving the view the same manager again makes it read the notes, the mode and the
        // selection anew.
        view.SetManager(group.manager);
        QCOMPARE(view.NoteComboBox()->count(), 2);
        QCOMPARE(Rows(view), QStringList({QStringLiteral("Fylt|||||"), QStringLiteral("  En|1||||1")}));
        // The list has two notes, so position 5 does not exist; the view must show nothing rather
        // than fall back to another note.
        group.manager->SetSelectedNote(5);
        view.SetManager(group.manager);
        QCOMPARE(view.NoteComboBox()->currentIndex(), -1);
        QVERIFY(Rows(view).isEmpty());
        // Choosing a note remembers it for the next view.
        view.NoteComboBox()->setCurrentIndex(0);
        QCOMPARE(group.manager->SelectedNote(), 0);
        // Position 0 is note 5 with its three rows.
        QCOMPARE(Rows(view).size(), 3);
    }

    void matchingDialog()
    {
        ExampleGroup group;
        group.parent->ReplaceNotes(*NotesOf(
            ParentNotes() + QStringLiteral("<Note Id=\"P6\" NoteId=\"VDM\" NoteNumber=\"6\" Name=\"Andre\">"
                                           "<Field FieldNo=\"10\" Name=\"Inngående\">10</Field></Note>")));
        QCOMPARE(Links(group.Note(QStringLiteral("P5"))), QStringLiteral("A4 B5"));
        // Note 6 of the parent finds no match in A but one in B, which gives the dialog both an
        // empty and a filled cell to work with.
        QCOMPARE(Links(group.Note(QStringLiteral("P6"))), QStringLiteral("- B6"));
        {
            // This first dialog is rejected, so none of the choices made in the block may reach
            // the links checked after it.
            TNoNoteMatchingForm form(*group.manager, nullptr);
            // The cash-flow note has no row.
            QCOMPARE(form.TreeList()->topLevelItemCount(), 2);
            QCOMPARE(HeaderCaptions(form.TreeList()), QStringLiteral("Mor|A|B"));
            QCOMPARE(form.CellText(0, 0), QStringLiteral("5 - Varige driftsmidler"));
            QCOMPARE(form.CellText(0, 1), QStringLiteral("4 - varige driftsmidler"));
            QCOMPARE(form.CellText(1, 1), QString());
            // Row 1 is the parent's note 6 and column 2 is B: two notes to choose from and the
            // entry for no note, which comes last.
            const auto picks = form.PickList(1, 2);
            QCOMPARE(picks.size(), 3);
            QCOMPARE(picks.last().first, QStringLiteral("(Ingen note)"));
            // B's note 5 chosen for note 6 leaves note 5; both links are the user's now.
            form.ChooseText(1, 2, QStringLiteral("5 - Maskiner"));
            QCOMPARE(form.CellText(1, 2), QStringLiteral("5 - Maskiner"));
            QCOMPARE(form.CellText(0, 2), QStringLiteral("(Ingen note)"));
            QVERIFY(form.CellManual(0, 2) && form.CellManual(1, 2));
            // The note already linked, on a link not the user's, stays automatic.
            form.ChooseText(0, 1, QStringLiteral("4 - varige driftsmidler"));
            QVERIFY(!form.CellManual(0, 1));
            // A text that matches no entry is ignored and the cell keeps its note.
            form.ChooseText(0, 1, QStringLiteral("9 - Finnes ikke"));
            QCOMPARE(form.CellText(0, 1), QStringLiteral("4 - varige driftsmidler"));
            form.reject();
        }
        QCOMPARE(Links(group.Note(QStringLiteral("P5"))), QStringLiteral("A4 B5"));

        // Starts again from the automatic links, as the rejected dialog left nothing behind.
        TNoNoteMatchingForm form(*group.manager, nullptr);
        form.ChooseText(1, 2, QStringLiteral("5 - Maskiner"));
        form.WriteBack();
        // Rebuild matches the notes anew. The manual marks have to hold it back, or note 5 would
        // get its automatic match B5 again.
        group.manager->Rebuild();
        QCOMPARE(Links(group.Note(QStringLiteral("P5"))), QStringLiteral("A4 -!"));
        QCOMPARE(Links(group.Note(QStringLiteral("P6"))), QStringLiteral("- B5!"));

        // "Tilbakestill" asks (No by default) and resets the manager at once.
        NoteTableQuestions questions;
        questions.answer = 7;
        form.ResetButtonClick();
        QCOMPARE(Links(group.Note(QStringLiteral("P6"))), QStringLiteral("- B5!"));
        questions.answer = 6;
        form.ResetButtonClick();
        QCOMPARE(questions.asked.last(),
                 QStringLiteral("Dette vil tilbakestille alle de manuelle endringene som er gjort. Vil du fortsette? [2]"));
        // Both manual links are gone and B6 is matched again, with no WriteBack in between.
        QCOMPARE(Links(group.Note(QStringLiteral("P6"))), QStringLiteral("- B6"));
        // The open dialog shows the reset links too, not its earlier choice.
        QCOMPARE(form.CellText(1, 2), QStringLiteral("6 - Bygninger"));
    }

    void matchingDialogWidthIsCapped()
    {
        ExampleGroup group;
        // Three more subsidiaries besides A and B, and the parent's own column, make six columns.
        for (int i = 3; i <= 5; ++i)
            AddCompany(*group.root, QStringLiteral("90000001%1").arg(i), QStringLiteral("D%1").arg(i), false, QString());
        TNoNoteMatchingForm form(*group.manager, nullptr);
        QCOMPARE(form.TreeList()->columnCount(), 6);
        // The width stops growing with the number of columns at this value.
        QCOMPARE(form.width(), 640);
    }

    // With 267 mm to print on, a slice holds 8 amount columns: 12 subsidiaries print their 15
    // columns in two slices, the second on a page of its own with continued titles.
    void printoutInSlices()
    {
        // The fifteen columns are the parent, twelve subsidiaries, the elimination and the sum.
        // Eight go in the first slice, the remaining seven in the second.
        QCOMPARE(TNoteListPrint::ColumnsPerSlice(267), 8);
        ExampleGroup group;
        for (int i = 3; i <= 12; ++i)
            AddCompany(*group.root, QStringLiteral("9000001%1").arg(i, 2, 10, QLatin1Char('0')),
                       QStringLiteral("D%1").arg(i), false, QString());
        group.Field(10)->SetElimination(-100000);
        group.Field(10)->FieldNote().SetTitle(QStringLiteral("Internt salg"));
        // Must exist before the print call, as its text is read from what was printed while it was
        // there.
        PaperPrinter printer;
        group.manager->PrintNoteList(1, 1);
        const QString text = printer.Text();
        // Pages are separated by a form feed, so index 0 is the first page.
        const QStringList pages = text.split(u'\f');
        QVERIFY2(pages.size() >= 3, qPrintable(text));
        QVERIFY2(pages[0].contains(QStringLiteral("Noter")) && pages[0].contains(QStringLiteral("5 - Varige driftsmidler")),
                 qPrintable(pages[0]));
        // The first slice is the parent, A, B and D3 to D7, eight columns in all, so D8 has to
        // wait for the next page.
        QVERIFY(pages[0].contains(QStringLiteral("D7")) && !pages[0].contains(QStringLiteral("D8")));
        QVERIFY(!pages[0].contains(QStringLiteral("(fort.)")));
        QVERIFY2(pages[1].contains(QStringLiteral("5 - Varige driftsmidler (fort.)")), qPrintable(pages[1]));
        QVERIFY(pages[1].contains(QStringLiteral("D12")) && pages[1].contains(QStringLiteral("Eliminering")));
        // 1 600 000 less 100 000, printed in the second slice. The pattern does not tie the check
        // to one kind of space between the thousands.
        QVERIFY(pages[1].contains(QRegularExpression(QStringLiteral("1\\s500\\s000"))));
        QVERIFY(text.contains(QStringLiteral("Internt salg")));
        // Outside cash-flow mode the cash-flow note must stay out of the printout, as it stays out
        // of the list.
        QVERIFY(!text.contains(QString::fromUtf8("Kontantstrøm")));
    }
};

// As the class is defined in a .cpp file, its moc output is included after it to supply the
// meta-object.
VN_TEST_CLASS(TstNoteTablesUi);
#include "tst_NoteTablesUi.moc"
