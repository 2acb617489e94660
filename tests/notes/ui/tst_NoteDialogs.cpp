/*
 * Runs the note dialogs without a user and checks both their widgets and the note tree behind
 * them. Most tests attach the notes of a parent and a subsidiary to a NotesTree, let ConnectAll
 * form the sum notes, then open a dialog and call its button handlers directly. Expected sums
 * follow from the amounts in the helpers below. Cancel can put a new root in the tree, so after a
 * reject the tests look notes up again by name and company instead of using old pointers. The
 * message handler is shared by the whole program and is cleared after each test.
 */
#include "../NoteTestSupport.h"

#include "System/Base/ZolMessages.h"
#include "System/Base/ui/MvEdits.h"
#include "System/Base/ui/MvEndless.h"
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "notes/ui/ChooseSumNotForm.h"
#include "notes/ui/ModifyNoteForm.h"
#include "notes/ui/NoteForm.h"

#include <QCheckBox>
#include <QMenu>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace notestest;

namespace {

const QString kDialogsParentId = QStringLiteral("556677-8899");
const QString kDialogsSubId = QStringLiteral("112233-4455");

// Answers the message questions with a set answer and keeps their numbers.
class DialogsAnswers : public IZOLMessages
{
public:
    // Read at each question, so a test can change it between two clicks while the same handler
    // stays installed.
    TZOLAnswer Answer = TZOLAnswer::Yes;
    // Numbers are kept in the order asked. Comparing the whole list therefore also shows that no
    // further question came up.
    QList<int> Asked;
    void ShowMsg(TZOLMessageKind, int, const QString&, const QString&, const QString&, bool, bool&) override {}
    TZOLAnswer AskMsg(int number, const QString&, const QString&, TZOLQuestionButtons, const QString&,
                      TZOLDefaultAnswer, bool, bool&) override
    {
        Asked << number;
        return Answer;
    }
};

// A company note with one table: a text column and an amount column with a sum.
std::unique_ptr<TNote> DialogsTableNote(const QString& name, double amount, TListOptions options = 0)
{
    // The name serves twice, as the name of the note and as the text in row 0 of its table, so a
    // row can be traced to its note.
    std::unique_ptr<TNote> note = TNote::Create(NewNoteId(), name, QStringLiteral("TYP"));
    // The column order matters to the tests: text is column 0 and the amount is column 1, which is
    // where they read cells and sums.
    std::unique_ptr<TListGroup> table =
        TListGroup::Create({MakeColumn(nftText), MakeColumn(nftAmount, {coHasSum})}, options, 1);
    table->SetHasCaption(true);
    table->SetCaption(QStringLiteral("Tabell"));
    SetRow(*table, 0, {name, amount});
    // The note takes over the table here and the local pointer is null afterwards, so caption and
    // cells have to be set before this line.
    note->AddChild(std::move(table));
    return note;
}

// The parent brings "Byggnader" and "Mark" (one signature, two sum notes), the subsidiary
// "Byggnader" too.
void DialogsGiveNotes(NotesTree& tree, TListOptions options = 0)
{
    // The amounts give the sums used below: "Byggnader" is 100 + 20 = 120, while "Mark" has a
    // member from the parent only and stays at 40.
    auto parent = CompanySet(kDialogsParentId, QStringLiteral("Moder"));
    parent->AddChild(DialogsTableNote(QStringLiteral("Byggnader"), 100, options));
    parent->AddChild(DialogsTableNote(QStringLiteral("Mark"), 40, options));
    tree.Root->AttachCompanyNotes(*parent);
    auto sub = CompanySet(kDialogsSubId, QStringLiteral("Dotter"));
    sub->AddChild(DialogsTableNote(QStringLiteral("Byggnader"), 20, options));
    tree.Root->AttachCompanyNotes(*sub);
    // Connecting comes last, when the notes of both companies are attached; the sum notes that the
    // tests look up exist from here on.
    tree.Root->ConnectAll(tree.Manager);
}

// Looked up from the manager's root: Cancel after "&Koppla" puts a new root in place.
TSumNote* DialogsSumNote(NotesTree& tree, const QString& name)
{
    // The first sum note with the name wins. Null means that there is none, which the tests use to
    // notice a name that was not put back.
    for (TSumNote* sumNote : static_cast<TNoteManager*>(tree.Manager.RootModel())->SumNotes()) {
        if (sumNote->GetNoteName() == name)
            return sumNote;
    }
    return nullptr;
}

// Writes the whole tree as bytes, so that one comparison before and after a dialog catches a
// difference in any part that is written.
QByteArray DialogsTreeXml(NotesTree& tree)
{
    return ModelXmlBytes(tree.Manager.RootModel(), QStringLiteral("1"), 0);
}

template <class T>
T* DialogsFrameControl(TNoteDialogBase& form, int frame)
{
    // A frame number without a frame gives null instead of a failed lookup. Otherwise the result
    // is the first control of type T found in the frame, so it suits only types that occur there
    // once or come first.
    return form.Frames().value(frame) ? form.Frames()[frame]->findChild<T*>() : nullptr;
}

} // namespace

// Each test builds its own tree and dialogs; only the class registration, done once at the start,
// and the message handler are shared between them.
class TstNoteDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterNoteClasses(); }
    // Runs after a failed test too, so the handler set by chooseSumNoteCancel cannot answer
    // questions in a later test.
    void cleanup() { SetMessageHandler(nullptr); }

    void settingsKeywords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("options");
        // The expected text is in the standard spelling of the keyword, whatever case was typed.
        QTest::newRow("lower case") << "ub" << "UB";
        // "Clonex" starts with the keyword "Clone", but a letter follows directly, so it must not
        // count.
        QTest::newRow("letter after") << "Clonex" << "";
        QTest::newRow("letter before") << "xUB" << "";
        QTest::newRow("longer keyword") << "StyleSmallBold" << "StyleSmallBold";
        QTest::newRow("list") << "IB, hassum;Right" << "IB,HasSum,Right";
        // The search has to go on after a rejected hit: "Clone" at position 0 is followed by a
        // letter, the one at position 7 stands alone.
        QTest::newRow("second occurrence") << "Clonex Clone" << "Clone";
    }
    void settingsKeywords()
    {
        QFETCH(QString, text);
        QFETCH(QString, options);
        // The text goes to options and back, so the comparison covers both directions, and unknown
        // words are lost on the way.
        QCOMPARE(NoteColumnOptionsText(NoteColumnOptionsFromText(text)), options);
    }

    // The table settings show one grid row per column and apply the options "Gruppval:" names.
    void tableSettings()
    {
        std::unique_ptr<TListGroup> table = TListGroup::Create(
            {MakeColumn(nftText), MakeColumn(nftAmount, {coUB}), MakeColumn(nftCheck)}, OptionBit(loUseHeader), 3);
        TListGroupSettingsForm form(*table);
        // Three columns and one heading row give four grid rows, so grid row 2 is the second
        // column of the table, the amount with coUB.
        QCOMPARE(form.Columns()->rowCount(), 4);
        QCOMPARE(form.Columns()->item(2, 2)->text(), QStringLiteral("Belopp"));
        QCOMPARE(form.Columns()->item(2, 4)->text(), QStringLiteral("UB"));
        QCOMPARE(form.GroupOptions()->text(), QStringLiteral("UseHeader"));
        // The table was created without loFixedRowCount, so its number of rows cannot be edited
        // here.
        QVERIFY(!form.RowCount()->isEnabled());

        // Unchecked "Fast antal rader" with FixedRowCount still named: fixed, with one row.
        form.GroupOptions()->setText(QStringLiteral("fixedrowcount"));
        // Cell 2 holds the field type, cell 3 the width and cell 4 the options. All are typed in
        // lower case or with an unknown word to show that the reading is lenient: "bred" becomes
        // 100 and "Clonex" is dropped.
        form.Columns()->item(1, 2)->setText(QStringLiteral("belopp"));
        form.Columns()->item(1, 3)->setText(QStringLiteral("bred"));
        form.Columns()->item(1, 4)->setText(QStringLiteral("twodecimals,Clonex"));
        // Going from three columns to two removes the last grid row, the check column. The edits
        // in row 1 must survive this, as they are checked after accept.
        form.ColumnCount()->setValue(2);
        QCOMPARE(form.Columns()->rowCount(), 3);
        form.accept();
        QCOMPARE(table->ColumnCount(), 2);
        QVERIFY(table->HasOption(loFixedRowCount));
        // The option text replaces the old options rather than adding to them: "UseHeader" is no
        // longer named, so it is gone.
        QVERIFY(!table->HasOption(loUseHeader));
        // The table had three rows; fixing the count without checking the box brings it down to
        // one.
        QCOMPARE(table->RowCount(), 1);
        QCOMPARE(table->Columns()[0].FieldType, quint8(nftAmount));
        QCOMPARE(table->Columns()[0].Width, 100);
        QCOMPARE(table->Columns()[0].Options, OptionBit(coTwoDecimals));
        // The second column was not edited and must come through accept with its option unchanged.
        QCOMPARE(table->Columns()[1].Options, OptionBit(coUB));
    }

    // The groups dialog adds, moves and removes groups of the note at once.
    void groupsDialog()
    {
        std::unique_ptr<TNote> note = DialogsTableNote(QStringLiteral("Byggnader"), 1);
        TModifyNoteForm form(*note);
        // The entry is the caption followed by the kind of group in parentheses; here both happen
        // to read "Tabell".
        QCOMPARE(form.Blocks()->item(0)->text(), QStringLiteral("Tabell (Tabell)"));
        form.AddText();
        form.AddTable();
        // The note itself is counted and the dialog was never accepted, which shows that the
        // buttons work on the note directly.
        QCOMPARE(note->GroupCount(), 3);
        QCOMPARE(form.Blocks()->item(1)->text(), QStringLiteral("Rubrik (Text)"));
        auto* added = dynamic_cast<TListGroup*>(note->Group(2));
        QVERIFY(added);
        QCOMPARE(added->RowCount(), 2);
        QCOMPARE(added->Columns()[0].Width, 200);
        QCOMPARE(form.Blocks()->currentRow(), 2);

        // The groups are now table, text, added table. One step up makes that table, added table,
        // text, and the selection follows the moved group.
        form.Move(-1);
        QVERIFY(dynamic_cast<TListGroup*>(note->Group(1)));
        QCOMPARE(form.Blocks()->currentRow(), 1);
        form.Move(-1);
        // The second move has already reached row 0, so this third one must change nothing.
        form.Move(-1);
        QCOMPARE(form.Blocks()->currentRow(), 0);
        QVERIFY(dynamic_cast<TTextGroup*>(note->Group(2)));

        // Removing the last group selects the new last one.
        form.Blocks()->setCurrentRow(2);
        form.Remove();
        QCOMPARE(note->GroupCount(), 2);
        QCOMPARE(form.Blocks()->currentRow(), 1);
    }

    // Cancel after "&Koppla" puts back the whole tree and the note as they were.
    void noteCancelAfterConnect()
    {
        NotesTree tree;
        DialogsGiveNotes(tree);
        TSumNote* buildings = DialogsSumNote(tree, QStringLiteral("Byggnader"));
        TNote* note = FindMember(*buildings, kDialogsParentId);
        // Taken before the dialog is created, so it holds neither the amount typed below nor the
        // new connection.
        const QByteArray before = DialogsTreeXml(tree);
        TShowCallbacks callbacks;
        TNoteForm form(*note, tree.Manager, callbacks);
        QCOMPARE(form.ParentName()->text(), QStringLiteral("Byggnader"));
        // Cells are addressed by column and then row, so this is the amount in the first row.
        // Setting it changes the model, not a widget.
        auto* amount = static_cast<TFloatMd*>(MemberTable(note)->Grid()->GetCell(1, 0));
        amount->SetValue(555);
        // The sum follows at once: 555 from the parent and 20 from the subsidiary.
        QCOMPARE(SumValue(*static_cast<TListGroup*>(buildings->Group(0)), nskSum, 1), 575.0);

        // Has to be prepared before the button is clicked, because the click opens the chooser as
        // a modal dialog and the checks after it need the chooser closed again.
        vntest::WhenModal<TChooseSumNotForm>([](TChooseSumNotForm& chooser) {
            QCOMPARE(chooser.List()->count(), 2);
            QCOMPARE(chooser.Selected()->GetNoteName(), QStringLiteral("Byggnader"));
            // Row 0 is "Byggnader", the present sum note, which is preselected. Row 1 is "Mark",
            // as the name shown afterwards confirms.
            chooser.List()->setCurrentRow(1);
            chooser.OkButtonClick();
        });
        form.OwnerNoteButtonClick();
        QCOMPARE(form.ParentName()->text(), QStringLiteral("Mark"));
        // The note is moved under the other sum note as the same object; the dialog must not go on
        // with a copy.
        QCOMPARE(&form.Note(), note);
        QCOMPARE(note->Parent(), DialogsSumNote(tree, QStringLiteral("Mark")));

        // From here on the earlier pointers belong to the replaced tree, so the sum note, the
        // member and the cell are all fetched again.
        form.reject();
        QCOMPARE(DialogsTreeXml(tree), before);
        buildings = DialogsSumNote(tree, QStringLiteral("Byggnader"));
        QVERIFY(buildings);
        // The typed 555 is undone together with the connection, back to the 100 the note began
        // with.
        QCOMPARE(CellAmount(*MemberTable(FindMember(*buildings, kDialogsParentId)), 1, 0), 100.0);
        // The sums run again on the tree put back.
        amount = static_cast<TFloatMd*>(MemberTable(FindMember(*buildings, kDialogsParentId))->Grid()->GetCell(1, 0));
        // 10 from the parent and 20 from the subsidiary make 30, which requires the restored cells
        // to be connected to the restored sum.
        amount->SetValue(10);
        QCOMPARE(SumValue(*static_cast<TListGroup*>(buildings->Group(0)), nskSum, 1), 30.0);
    }

    // The body binds its controls to the note: the grid shows the rows, the sum edit the sum, and
    // Cancel of the sum-note dialog puts back its own changes.
    void sumNoteBody()
    {
        NotesTree tree;
        DialogsGiveNotes(tree);
        TSumNote* buildings = DialogsSumNote(tree, QStringLiteral("Byggnader"));
        TShowCallbacks callbacks;
        callbacks.ShowRows = [](QStringList& guids, QStringList& items) {
            // The items start as a copy of the ids, so an id without a replacement would be shown
            // as it is.
            items = guids;
            items.replaceInStrings(QStringLiteral("{R1}"), QStringLiteral("Byggnader och mark"));
        };
        // Set before the dialog is created. It therefore belongs to the state that Cancel returns
        // to, as the last check of this test expects.
        buildings->RowGuids() = {QStringLiteral("{R1}")};
        TSumNoteForm form(*buildings, tree.Manager, callbacks);
        QCOMPARE(form.Rows()->item(0)->text(), QStringLiteral("Byggnader och mark"));
        TMvEndless* grid = form.Frames().at(0)->Grid();
        QVERIFY(grid);
        QCOMPARE(grid->Columns().Count(), 2);
        // Same node, not equal content: the dialog's grid works directly on the grid of the sum
        // table.
        QCOMPARE(grid->GridNode(), static_cast<TListGroup*>(buildings->Group(0))->Grid());
        auto* sumEdit = DialogsFrameControl<TFloatMvEdit>(form, 0);
        QVERIFY(sumEdit);
        QCOMPARE(sumEdit->text(), QStringLiteral("120,00"));
        // A member's change reaches the open dialog through the sums.
        static_cast<TFloatMd*>(MemberTable(FindMember(*buildings, kDialogsSubId))->Grid()->GetCell(1, 0))->SetValue(50);
        QCOMPARE(sumEdit->text(), QStringLiteral("150,00"));
        // Fetching from the members, the grid is not edited by hand.
        QVERIFY(!grid->Columns().Items(0)->Control()->isEnabled());
        QVERIFY(grid->EndlessOptions() == TEndlessOptionsSet());
        auto* fetch = DialogsFrameControl<QCheckBox>(form, 0);
        QVERIFY(fetch && fetch->isChecked());
        // The click clears the box; from then on the sum table is edited by hand and rows may be
        // added.
        fetch->click();
        QVERIFY(grid->Columns().Items(0)->Control()->isEnabled());
        QVERIFY(grid->EndlessOptions().testFlag(eoAllowAddRow));

        // The rename goes past the dialog straight into the model. If it survived the reject, the
        // lookup by the old name would give null.
        buildings->SetNoteName(QStringLiteral("Ändrad"));
        form.reject();
        buildings = DialogsSumNote(tree, QStringLiteral("Byggnader"));
        QVERIFY(buildings);
        QCOMPARE(buildings->RowGuids(), QStringList{QStringLiteral("{R1}")});
    }

    // An adjustment note's fixed-row table lets only amount cells be edited; a fixed-row sum
    // table has the extra-row buttons while it does not fetch.
    void fixedRowTables()
    {
        NotesTree tree;
        DialogsGiveNotes(tree, OptionBit(loFixedRowCount));
        TSumNote* buildings = DialogsSumNote(tree, QStringLiteral("Byggnader"));
        // Looked up by its Adjust flag, since an adjustment note belongs to neither of the two
        // companies whose ids the tests know.
        TNote* adjustment = nullptr;
        for (TNote* member : buildings->Members()) {
            if (member->Adjust())
                adjustment = member;
        }
        QVERIFY(adjustment);
        TShowCallbacks callbacks;
        {
            // The inner block closes this dialog before the sum note dialog opens on the same
            // tree.
            TNoteForm form(*adjustment, tree.Manager, callbacks);
            QVERIFY(!form.ConnectButton()->isEnabled());
            TMvEndless* grid = form.Frames().at(0)->Grid();
            QVERIFY(!grid->Columns().Items(0)->Control()->isEnabled());
            QVERIFY(grid->Columns().Items(1)->Control()->isEnabled());
        }
        TSumNoteForm form(*buildings, tree.Manager, callbacks);
        const QList<QToolButton*> buttons = form.Frames().at(0)->findChildren<QToolButton*>();
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons[0]->toolTip(), QStringLiteral("Lägg till extrarad"));
        // The form is never shown, so isVisible would be false for every button. isHidden tells
        // whether the button itself was hidden.
        QVERIFY(buttons[0]->isHidden());
        // Turns fetching off, which is when extra rows may be added by hand.
        DialogsFrameControl<QCheckBox>(form, 0)->click();
        QVERIFY(!buttons[0]->isHidden());
    }

    // Under a two-line heading, the join menu of a sum table acts on the data row under the
    // cursor; a joined row is offered for splitting only.
    void joinMenu()
    {
        // Rows with the same text in this column share one sum row, so "El" from both companies
        // becomes a single row.
        TColumn key = MakeColumn(nftText, {coSumEqual});
        // The line break gives the heading two lines, and so two fixed grid rows, which shifts the
        // data rows down by two.
        key.Header = QStringLiteral("Typ\nav post");
        auto noteWith = [&](const QVariantList& first, const QVariantList& second) {
            std::unique_ptr<TNote> note = TNote::Create(NewNoteId(), QStringLiteral("Poster"), QStringLiteral("TYP"));
            std::unique_ptr<TListGroup> table =
                TListGroup::Create({key, MakeColumn(nftAmount, {coHasSum})}, OptionBit(loUseHeader), 1);
            SetRow(*table, 0, first);
            SetRow(*table, 1, second);
            note->AddChild(std::move(table));
            return note;
        };
        NotesTree tree;
        auto parent = CompanySet(kDialogsParentId, QStringLiteral("Moder"));
        parent->AddChild(noteWith({QStringLiteral("Hyror"), 10.0}, {QStringLiteral("El"), 20.0}));
        tree.Root->AttachCompanyNotes(*parent);
        auto sub = CompanySet(kDialogsSubId, QStringLiteral("Dotter"));
        sub->AddChild(noteWith({QStringLiteral("Lokalhyra"), 5.0}, {QStringLiteral("El"), 1.0}));
        tree.Root->AttachCompanyNotes(*sub);
        tree.Root->ConnectAll(tree.Manager);
        TSumNote* sumNote = DialogsSumNote(tree, QStringLiteral("Poster"));
        auto* sumTable = static_cast<TSumListGroup*>(sumNote->Group(0));
        // Four member rows give three sum rows: "Hyror", the shared "El", and "Lokalhyra" last.
        QCOMPARE(sumTable->RowCount(), 3);
        QCOMPARE(CellText(*sumTable, 0, 2), QStringLiteral("Lokalhyra"));

        TShowCallbacks callbacks;
        TSumNoteForm form(*sumNote, tree.Manager, callbacks);
        TMvEndless* grid = form.Frames().at(0)->Grid();
        QCOMPARE(grid->FixedRows(), 2);
        // Grid row 4 less the two heading rows is data row 2, "Lokalhyra".
        grid->FocusCell(0, 4);
        // The menus are filled for the focused row, so this must run after each change of focus
        // and before the actions are read.
        form.SumPopupMenuPopup(grid);
        QStringList targets;
        for (QAction* action : form.JoinMenu()->actions())
            targets << action->text();
        // The row itself is not among its own targets; the other two are listed in table order.
        QCOMPARE(targets, (QStringList{QStringLiteral("Hyror"), QStringLiteral("El")}));
        QVERIFY(form.JoinMenu()->isEnabled());
        QVERIFY(!form.SplitMenu()->isEnabled());
        form.JoinMenu()->actions().at(0)->trigger();
        // Taken from the note again, so the test does not depend on the table object surviving the
        // join.
        sumTable = static_cast<TSumListGroup*>(sumNote->Group(0));
        QCOMPARE(sumTable->RowCount(), 2);
        // "Hyror" 10 and "Lokalhyra" 5 are now one row.
        QCOMPARE(CellAmount(*sumTable, 1, 0), 15.0);

        // Grid row 2 is data row 0, the joined row.
        grid->FocusCell(0, 2);
        form.SumPopupMenuPopup(grid);
        QVERIFY(!form.JoinMenu()->isEnabled());
        QVERIFY(form.SplitMenu()->isEnabled());
        QCOMPARE(form.SplitMenu()->actions().last()->text(), QStringLiteral("Lokalhyra"));
        QCOMPARE(form.SplitMenu()->actions().last()->objectName(), QStringLiteral("SplitMenuItem1"));
        form.SplitMenu()->actions().last()->trigger();
        // Splitting off "Lokalhyra" undoes the join, so the three rows are back.
        QCOMPARE(static_cast<TSumListGroup*>(sumNote->Group(0))->RowCount(), 3);
    }

    // Add mode: Cancel at the question about the removed note keeps the dialog open; Yes
    // restores the note and closes it.
    void chooseSumNoteCancel()
    {
        NotesTree tree;
        DialogsGiveNotes(tree);
        TSumNote* buildings = DialogsSumNote(tree, QStringLiteral("Byggnader"));
        // The removed note stays a member and is only marked, which is why FindMember still finds
        // it below.
        tree.Root->RemoveNote(tree.Manager, FindMember(*buildings, kDialogsSubId));
        auto handler = std::make_shared<DialogsAnswers>();
        // The handler is shared with the message system; this reference lets the test change the
        // answer afterwards.
        DialogsAnswers& answers = *handler;
        SetMessageHandler(handler);
        answers.Answer = TZOLAnswer::Cancel;
        TChooseSumNotForm form(tree.Manager, kDialogsSubId, false, QStringLiteral("Dotter"));
        QVERIFY(form.NewButton()->isHidden());
        // "Mark" has no member of the subsidiary; "Byggnader" has a removed one.
        QCOMPARE(form.List()->count(), 2);
        // The dialog must be visible first, or the checks of isVisible could not tell staying open
        // from closing.
        form.show();
        form.OkButtonClick();
        // One question only, and after Cancel the note is still marked as removed.
        QCOMPARE(answers.Asked, QList<int>{2100});
        QVERIFY(form.isVisible());
        QVERIFY(FindMember(*buildings, kDialogsSubId)->Removed());
        answers.Answer = TZOLAnswer::Yes;
        form.OkButtonClick();
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QVERIFY(!FindMember(*buildings, kDialogsSubId)->Removed());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included below
// it; without that its meta-object would be missing at link time.
VN_TEST_CLASS(TstNoteDialogs);
#include "tst_NoteDialogs.moc"
