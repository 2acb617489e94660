/*
 * Drives the column dialogs, the sub-sums window and the column synchronisation by key presses and
 * button clicks, then checks the grids, settings and captions they leave behind. The modal dialogs
 * block their caller, so a test first queues its script with OnModal and only then sends the key
 * or call that opens the dialog. Key sends its press to whatever widget has the focus, which is
 * why Focus comes before it, again after each dialog that took the activation away. Many checks
 * compare the balance grid with the income grid, because the group and total columns of the two
 * worksheets are kept in step.
 */
#include "common/TestSupport.h"
#include "tables/CashFlowTestSupport.h"
#include "tables/TableExample.h"
#include "tables/ui/TableWindow.h"

#include "System/Base/HelpSystem.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "group/GroupMessages.h"
#include "tables/GridManager.h"
#include "tables/ui/ColumnDialogs.h"
#include "tables/ui/SyncElimColForm.h"
#include "tables/ui/TablesUiLibrary.h"
#include "tables/ui/TotalSumDetailForm.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

using namespace tablemonitortest;

namespace columndialogstest {

// Runs F on the modal dialog of type T once it is shown; whatever F leaves open is cancelled, so
// a failing check never leaves the test waiting.
template <class T>
void OnModal(std::function<void(T&)> f)
{
    // The zero timer fires inside the event loop the dialog itself runs, so OnModal must be called
    // before the action that opens the dialog; called afterwards, it would come too late to
    // release the blocked caller.
    QTimer::singleShot(0, [f] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog) {
            QFAIL("the expected dialog is not shown");
            return;
        }
        // Focus moves only inside the active window.
        QApplication::setActiveWindow(dialog);
        // A failing QVERIFY or QCOMPARE only returns from f, so control still reaches the cleanup
        // below.
        f(*dialog);
        // Accepting or rejecting hides the dialog, so one that f has already closed is not
        // rejected a second time.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// The text must match exactly, with the "&" of the mnemonic. A missing button gives nullptr, which
// newColumns uses to check that there is no help button.
QPushButton* Button(QWidget& dialog, const char* text)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == QString::fromUtf8(text))
            return button;
    }
    return nullptr;
}

// The texts come in row order; callers sort the result where the order is not part of the check.
QStringList Items(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// A dialog opened by the key runs to its end before keyClick returns, so the statements after Key
// already see its outcome. A missing focus widget is recorded as a failure but returns only from
// this function, not from the test.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, key, modifiers);
}

// The window becomes active again (a dialog closed before) and the cell of the table focused.
void Focus(Window& w, TTkOvcTable* table, int row, int column)
{
    // Without an active window QApplication::focusWidget() is null and the next Key would have no
    // target.
    QApplication::setActiveWindow(w.Monitor.get());
    w.Focus(table, row, column);
}

// The inner column of a kind with that caption; nullptr when none.
TVnColumn* Inner(TGridManager* grid, int kind, const QString& caption)
{
    TVnGroupColumn* group = grid->GetGroupColumn(kind);
    // A missing group ends the loop at once, so the result is then nullptr too. With equal
    // captions the first column wins.
    for (int i = 0; group && i < group->ColumnCount(); ++i) {
        if (group->GetColumn(i)->Caption() == caption)
            return group->GetColumn(i);
    }
    return nullptr;
}

TGridManager* IncomeGrid(TVnRoot& root)
{
    return dynamic_cast<TGridManager*>(root.ResultLayout()->GridManager());
}

// Records the numbered messages shown.
struct Messages
{
    Messages()
    {
        // The handler captures this and replaces the earlier one, which gets no messages while
        // this object lives.
        m_previous = SetGroupMessageHandler([this](const TGroupMessage& m) { Shown << m.Number; });
    }
    // Puts the earlier handler back, since the installed one would otherwise point to a destroyed
    // object.
    ~Messages() { SetGroupMessageHandler(std::move(m_previous)); }
    QList<int> Shown;

private:
    TGroupMessageHandler m_previous;
};

} // namespace columndialogstest

using namespace columndialogstest;

class TstColumnDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { SetUpTablesUi(); }
    void cleanupTestCase() { TearDownTablesUi(); }

    // Ctrl+Insert in the group part: the eight groups without position 2, the active column's
    // group chosen, the companies without a column there; a company column goes into both
    // worksheets, an own column gets a GUID, and a blank caption cannot be added.
    void newColumns()
    {
        Window w;
        // Column positions are looked up by caption, as adding a column can shift them; later
        // steps look them up again.
        const int elim = w.GroupColumn(QStringLiteral("Elim"));
        Focus(w, w.Monitor->EliminateTable(), w.Row("Bankinnskudd"), elim);
        QVERIFY(w.Monitor->Action(QStringLiteral("AddColumnAction"))->isEnabled());
        QString help;
        // The handler writes to the local help string, so it has to be removed before the test
        // function returns.
        THelpSystem::SetUnhandledHelpHandler([&help](const QString& topic) { help = topic; });
        OnModal<TNewColumnForm>([](TNewColumnForm& form) {
            QCOMPARE(form.windowTitle(), QStringLiteral("Lägg till kolumn"));
            QVERIFY(!Button(form, "&Hjälp"));
            QTest::keyClick(&form, Qt::Key_F1);
            QCOMPARE(form.GroupComboBox()->count(), 8);
            // The entry's data is the group's kind, not its index in the list: Elim belongs to
            // kind 1.
            QCOMPARE(form.GroupComboBox()->currentData().toInt(), 1);
            QCOMPARE(Items(form.AvailableList()), (QStringList{"Mor AS", "Datter AB"}));
            QVERIFY(!form.OkButton()->isEnabled());
            // Selecting a company is not enough; the button has to move it to the selected list
            // before OK has anything to add.
            form.AvailableList()->item(1)->setSelected(true);
            Button(form, "Lä&gg till >")->click();
            QCOMPARE(Items(form.SelectedList()), QStringList{"Datter AB"});
            form.OkButton()->click();
        });
        Key(Qt::Key_Insert);
        THelpSystem::SetUnhandledHelpHandler({});
        QCOMPARE(help, QStringLiteral("justoelimkolumn"));
        TVnColumn* added = Inner(w.Grid, 1, QStringLiteral("Datter"));
        QVERIFY(added);
        // The column is tied to its company by id, takes the short form "Datter" as caption and
        // keeps the full name "Datter AB" as text.
        QCOMPARE(added->Id(), tableexample::kSubId);
        QCOMPARE(added->Text(), QStringLiteral("Datter AB"));
        QVERIFY(Inner(IncomeGrid(w.Root), 1, QStringLiteral("Datter")));
        QVERIFY(w.Document->GetModified());

        Focus(w, w.Monitor->EliminateTable(), 0, w.GroupColumn(QStringLiteral("Elim")));
        OnModal<TNewColumnForm>([](TNewColumnForm& form) {
            // Datter AB has its column now, so only the parent is still on offer.
            QCOMPARE(Items(form.AvailableList()), QStringList{"Mor AS"});
            form.OwnColumnRadio()->setChecked(true);
            // Spaces and tabs alone count as a blank caption.
            form.CaptionEdit()->setText(QStringLiteral("  \t "));
            QVERIFY(!form.OkButton()->isEnabled());
            form.CaptionEdit()->setText(QStringLiteral("Just A"));
            form.TextEdit()->setText(QStringLiteral("Justering A"));
            QVERIFY(form.OkButton()->isEnabled());
            form.OkButton()->click();
        });
        Key(Qt::Key_Insert);
        TVnColumn* own = Inner(w.Grid, 1, QStringLiteral("Just A"));
        QVERIFY(own);
        // A GUID in braces has 32 hex digits, 4 hyphens and 2 braces: 38 characters.
        QCOMPARE(own->Id().size(), 38);
        QVERIFY(own->Id().startsWith(u'{'));
        // The shared id is what links the two worksheets' columns, so it must be the same GUID,
        // not one generated for each grid.
        QCOMPARE(Inner(IncomeGrid(w.Root), 1, QStringLiteral("Just A"))->Id(), own->Id());
    }

    // The dialog starts on the active column's own group: the special columns sit at position 8,
    // which is entry 7 (counting the groups that hold columns would give the elimination group).
    void newColumnPreselectsTheActiveGroup()
    {
        Window w;
        Focus(w, w.Monitor->EliminateTable(), 0, w.GroupColumn(QStringLiteral("S102")));
        // No group has the kind -1, so the check below fails if the script never ran.
        int kind = -1;
        // The script only reads the choice; OnModal then cancels the dialog, so no column is
        // added.
        OnModal<TNewColumnForm>([&kind](TNewColumnForm& form) { kind = form.GroupComboBox()->currentData().toInt(); });
        Key(Qt::Key_Insert);
        QCOMPARE(kind, 8);
    }

    // Ctrl+Enter on a company column: its company is chosen; choosing another sets the id at once
    // and Cancel restores it; OK mirrors the texts into the income worksheet.
    void editColumn()
    {
        Window w;
        auto column = std::make_unique<TVnColumn>(w.Grid->RowCount());
        column->SetId(tableexample::kSubId);
        column->SetCaption(QStringLiteral("Datter"));
        column->SetKind(1);
        TGridManager* income = IncomeGrid(w.Root);
        // The copy has to be made before the original is moved into the balance grid below. It is
        // built with the income grid's own row count, as the two worksheets need not have equally
        // many rows.
        income->AddGroupColumn(TVnColumn::CreateCopy(income->RowCount(), *column));
        // Ownership passes to the grid; sub stays as a plain pointer for watching the column while
        // the dialog edits it.
        TVnColumn* sub = w.Grid->AddGroupColumn(std::move(column));
        // The columns were added behind the window's back, so it has to refresh before the new one
        // can be focused.
        w.Document->Request(kTableRequestRefresh);

        Focus(w, w.Monitor->EliminateTable(), 0, w.GroupColumn(QStringLiteral("Datter")));
        OnModal<TEditColumnForm>([sub](TEditColumnForm& form) {
            QCOMPARE(form.CompanyComboBox()->currentText(), QStringLiteral("Datter AB"));
            QCOMPARE(form.CompanyComboBox()->itemText(0), QStringLiteral("Mor AS"));
            // Setting the current index in code does not emit activated, which Qt keeps for a
            // choice by the user, so the signal is emitted by hand.
            emit form.CompanyComboBox()->activated(0);
            QCOMPARE(sub->Id(), tableexample::kParentId);
            QCOMPARE(form.CaptionEdit()->text(), QStringLiteral("Mor"));
            form.reject();
        });
        Key(Qt::Key_Return);
        // The id had already changed while the dialog was open, so this proves that cancelling
        // writes the old values back, not merely that nothing was stored.
        QCOMPARE(sub->Id(), tableexample::kSubId);
        QCOMPARE(sub->Caption(), QStringLiteral("Datter"));

        const int position = w.GroupColumn(QStringLiteral("Datter"));
        Focus(w, w.Monitor->EliminateTable(), 0, position);
        OnModal<TEditColumnForm>([](TEditColumnForm& form) {
            form.CaptionEdit()->setText(QStringLiteral("Datter 2"));
            // A blank group header blocks OK just as a blank caption does, even though the caption
            // is valid here.
            form.GroupHeaderEdit()->setText(QStringLiteral("   "));
            QVERIFY(!form.OkButton()->isEnabled());
            form.GroupHeaderEdit()->setText(QStringLiteral("Elimineringer"));
            form.OkButton()->click();
        });
        Key(Qt::Key_Return);
        QCOMPARE(sub->Caption(), QStringLiteral("Datter 2"));
        // The same position is valid in the income grid because both grids got the column in the
        // same group.
        QCOMPARE(income->GetColumn(2, position)->Caption(), QStringLiteral("Datter 2"));
        QCOMPARE(income->GetGroupColumn(1)->GroupHeader(), QStringLiteral("Elimineringer"));

        // A column of the user's own (a GUID id) belongs to no company.
        Focus(w, w.Monitor->EliminateTable(), 0, w.GroupColumn(QStringLiteral("Elim")));
        // Starts at a valid index, so that -1 can only come from the dialog.
        int chosen = 0;
        OnModal<TEditColumnForm>([&chosen](TEditColumnForm& form) { chosen = form.CompanyComboBox()->currentIndex(); });
        Key(Qt::Key_Return);
        QCOMPARE(chosen, -1);
        // The acquisition module's special columns have no company choice at all.
        Focus(w, w.Monitor->EliminateTable(), 0, w.GroupColumn(QStringLiteral("S101")));
        bool hidden = false;
        OnModal<TEditColumnForm>([&hidden](TEditColumnForm& form) {
            // isHidden tells whether the widget itself was hidden, whatever the state of its
            // parents.
            hidden = form.CompanyComboBox()->isHidden() && form.CompanyLabel()->isHidden();
        });
        Key(Qt::Key_Return);
        QVERIFY(hidden);
    }

    // A typed period is normalised and names the header by months and two-digit years; a wrong
    // one gives message 60 and keeps the focus; OK adds the column to both worksheets.
    void periodColumn()
    {
        Window w;
        Messages messages;
        const int before = w.Grid->TotalColumnCount();
        Focus(w, w.Monitor->TotSumTable(), 0, 2);
        OnModal<TEditPeriodColumnForm>([&messages](TEditPeriodColumnForm& form) {
            QCOMPARE(form.windowTitle(), QStringLiteral("Totalkolumn"));
            form.PeriodEdit()->setFocus();
            QTest::keyClicks(form.PeriodEdit(), QStringLiteral("01.01.2021-31.12.2021"));
            // Leaving the field is what triggers the normalising. The dots go, and the caption
            // takes month and short year of both ends: 01.01.2021 gives 0121 and 31.12.2021 gives
            // 1221.
            form.CaptionEdit()->setFocus();
            QCOMPARE(form.PeriodEdit()->text(), QStringLiteral("01012021-31122021"));
            QCOMPARE(form.CaptionEdit()->text(), QStringLiteral("0121-1221"));

            form.PeriodEdit()->setFocus();
            // Selects the old period so that the typed text replaces it instead of being added to
            // it.
            form.PeriodEdit()->selectAll();
            QTest::keyClicks(form.PeriodEdit(), QStringLiteral("2021"));
            form.CaptionEdit()->setFocus();
            // Lets pending events run first, so the focus is checked where it finally settles.
            QApplication::processEvents();
            QCOMPARE(messages.Shown, QList<int>{60});
            QVERIFY(form.PeriodEdit()->hasFocus());
            // With the wrong period still in the field, OK must not close the dialog.
            form.OkButton()->click();
            QVERIFY(form.isVisible());

            form.PeriodEdit()->selectAll();
            QTest::keyClicks(form.PeriodEdit(), QStringLiteral("01012020-31122020"));
            // OK is clicked while the focus is still in the period field, so accepting has to take
            // in the typed period by itself. The caption follows it, from 0121-1221 to 0120-1220.
            form.OkButton()->click();
        });
        Key(Qt::Key_Insert);
        QCOMPARE(w.Grid->TotalColumnCount(), before + 1);
        QCOMPARE(IncomeGrid(w.Root)->TotalColumnCount(), before + 1);
        bool found = false;
        // Searches by caption, so the check does not depend on where among the total columns the
        // new one was put.
        for (int i = 2; i < w.Grid->TotalColumnCount(); ++i)
            found = found || w.Grid->TotalGrid().GetColumn(i)->Caption() == QStringLiteral("0120-1220");
        QVERIFY(found);
    }

    // The comment keeps its lines without the empty ones at the end; the band marks the group
    // and shows the comment; a collapsed group is edited as a whole.
    void commentsAndCollapsedGroups()
    {
        Window w;
        const int elim = w.GroupColumn(QStringLiteral("Elim"));
        // Taken before any comment exists, so that red found later can only come from the comment
        // mark.
        QImage before = w.Monitor->GroupHeaderPaintBox()->grab().toImage();
        Focus(w, w.Monitor->EliminateTable(), 0, elim);
        OnModal<TColumnCommentForm>([](TColumnCommentForm& form) {
            QCOMPARE(form.windowTitle(), QStringLiteral("Kolumnkommentar"));
            form.Memo()->setPlainText(QStringLiteral("Internhandel\n\n"));
            Button(form, "&Spara")->click();
        });
        Key(Qt::Key_F2, Qt::ControlModifier | Qt::ShiftModifier);
        // Both line breaks at the end are gone: one line is left, with no empty strings after it.
        QCOMPARE(w.Grid->GetGroupColumn(1)->Comments(), QStringList{"Internhandel"});
        // Five pixels right of the column's left edge, so the point is inside the band of the
        // group that holds Elim.
        const QPoint inBand(w.Monitor->EliminateTable()->columnViewportPosition(elim) + 5, 10);
        QCOMPARE(w.Monitor->GroupCommentHint(inBand), QStringLiteral("Internhandel"));
        // One pixel of exactly pure red is enough; blended shades do not count.
        const auto hasRed = [](const QImage& image) {
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (image.pixelColor(x, y) == QColor(Qt::red))
                        return true;
                }
            }
            return false;
        };
        QVERIFY(!hasRed(before));
        QVERIFY(hasRed(w.Monitor->GroupHeaderPaintBox()->grab().toImage()));

        w.Grid->SetGroupCollapsed(elim, true);
        w.Document->Request(kTableRequestRefresh);
        Focus(w, w.Monitor->EliminateTable(), 0, elim);
        QString title;
        // The same key as for a single column now opens another form, since the focused cell
        // stands for the whole collapsed group.
        OnModal<TEditSumColumnForm>([&title](TEditSumColumnForm& form) { title = form.windowTitle(); });
        Key(Qt::Key_Return);
        QCOMPARE(title, QStringLiteral("Ändra kolumngrupp"));
    }

    // The sub-sums of the bank row: one line per company; copy, eliminate and transfer into the
    // elimination cell, never into a cell the window keeps read-only; the size comes back.
    void subSums()
    {
        // Size and check box are kept in the settings between runs, so leftovers would disturb the
        // first checks.
        TZOLSettings::GetInstance().EraseSection(QStringLiteral("TotalSumDetailForm"), false);
        Window w;
        const int bank = w.Row("Bankinnskudd");
        const int elim = w.GroupColumn(QStringLiteral("Elim"));
        Focus(w, w.Monitor->EliminateTable(), bank, elim);
        Key(Qt::Key_F7);
        // This window is not modal: the key returns with it open, and the test works on it
        // directly while the table can still take the focus.
        TTotalSumDetailForm* sums = w.Monitor->SubSumsWindow();
        QVERIFY(sums && sums->isVisible());
        QCOMPARE(sums->windowTitle(), QStringLiteral("Delsummor"));
        QCOMPARE(sums->Heading()->text(), QStringLiteral(" Bankinnskudd"));
        QCOMPARE(sums->Grid()->rowCount(), 2);
        QCOMPARE(sums->Grid()->item(0, 1)->text(), QStringLiteral("800,00"));
        // Amounts are shown with a decimal comma and a non-breaking space between thousands, so an
        // ordinary space would not match.
        QCOMPARE(sums->Grid()->item(1, 1)->text(), QStringLiteral("1") + kNbsp + QStringLiteral("425,00"));
        QCOMPARE(sums->Grid()->item(1, 0)->text(), QStringLiteral("Datter"));

        sums->Grid()->setCurrentCell(1, 0);
        sums->CopyButton()->click();
        // The clipboard gets the bare number, without the separator and the zero decimals of the
        // display.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1425"));
        QVERIFY(sums->EliminateButton()->isEnabled());
        sums->EliminateButton()->click();
        // Eliminating writes the selected line with its sign turned, 1425 to -1425. The row's sum
        // falls from 800 + 1425 = 2225 to 800.
        QCOMPARE(w.Grid->GetValue(2, elim, bank), -1425.0);
        QCOMPARE(w.Grid->GetValue(3, 1, bank), 800.0);
        sums->Grid()->setCurrentCell(1, 0);
        // With the box ticked the sum of all lines is used and not the selected one: 800 + 1425 =
        // 2225. It replaces the -1425 in the cell; adding would have given 800.
        sums->TotalSumCheck()->setChecked(true);
        sums->TransferButton()->click();
        QCOMPARE(w.Grid->GetValue(2, elim, bank), 2225.0);

        // A heading row is locked.
        Focus(w, w.Monitor->EliminateTable(), w.Row("Eiendeler"), elim);
        // The open window follows the focused cell, so its buttons change without it being opened
        // again.
        QVERIFY(!sums->EliminateButton()->isEnabled() && !sums->TransferButton()->isEnabled());
        // Kept lines stay while the cell moves.
        Focus(w, w.Monitor->EliminateTable(), bank, elim);
        sums->KeepRadio()->setChecked(true);
        Focus(w, w.Monitor->EliminateTable(), w.Row("Aksjekapital"), elim);
        QCOMPARE(sums->Heading()->text(), QStringLiteral(" Bankinnskudd"));
        sums->FollowRadio()->setChecked(true);
        // Going back to following shows the current cell at once, with no further move of the
        // focus.
        QCOMPARE(sums->Heading()->text(), QStringLiteral(" Aksjekapital"));
        // A collapsed group is its sum.
        w.Grid->SetGroupCollapsed(elim, true);
        w.Document->Request(kTableRequestRefresh);
        Focus(w, w.Monitor->EliminateTable(), bank, elim);
        QVERIFY(!sums->EliminateButton()->isEnabled() && !sums->TransferButton()->isEnabled());

        sums->resize(420, 333);
        // Destroying the table window takes the sub-sums window with it, so sums must not be used
        // from here on; the document remembers that it was open.
        w.Monitor.reset();
        QVERIFY(w.Document->SubSumsVisible);
        w.Open(kTableBalance);
        TTotalSumDetailForm* again = w.Monitor->SubSumsWindow();
        QVERIFY(again && again->isVisible());
        QCOMPARE(again->size(), QSize(420, 333));
        // The default is false, so true proves that the box ticked earlier was stored.
        QVERIFY(TZOLSettings::GetInstance().ReadBool(QStringLiteral("TotalSumDetailForm"), QStringLiteral("TotalSum"),
                                                     false, false));
    }

    // In the income worksheet the year-result row takes no amount from the window.
    void subSumsKeepTheYearResult()
    {
        Window w(kTableIncome);
        const int elim = w.GroupColumn(QStringLiteral("Elim"));
        Focus(w, w.Monitor->EliminateTable(), w.Row("Salgsinntekt"), elim);
        Key(Qt::Key_F7);
        TTotalSumDetailForm* sums = w.Monitor->SubSumsWindow();
        // Checked on an ordinary row first, so that the disabled buttons below are due to the
        // year-result row and not to the worksheet.
        QVERIFY(sums->EliminateButton()->isEnabled());
        Focus(w, w.Monitor->EliminateTable(), w.Row("Årets resultat"), elim);
        QVERIFY(!sums->EliminateButton()->isEnabled() && !sums->TransferButton()->isEnabled());
        // The key works as a switch: pressed again, it hides the window.
        Key(Qt::Key_F7);
        QVERIFY(!sums->isVisible());
    }

    // Two worksheets of an old file: the year result goes, equal columns share a new GUID, the
    // balance side short of two columns gets "Ny kolumn" 1 and 2, and the user pairs the rest
    // (differing captions through the column-name dialog) before "Fortsätt" is possible.
    void synchronisation()
    {
        Window w;
        TGridManager* income = IncomeGrid(w.Root);
        TGridManager* balance = w.Grid;
        const int result = income->GetResultRowIndex();
        QVERIFY(result >= 0);
        // Any value other than zero serves here and in the total column below; both have to be 0
        // after the synchronisation.
        income->SetGroupValue(w.GroupColumn(QStringLiteral("Elim")), result, 77);
        income->TotalGrid().GetCell(2, result)->SetValue(66);
        // The columns get no id, as in an old file, so matching can rely only on caption and text.
        const auto add = [](TGridManager* grid, const char* caption, const char* text) {
            auto column = std::make_unique<TVnColumn>(grid->RowCount());
            column->SetCaption(QString::fromUtf8(caption));
            column->SetText(QString::fromUtf8(text));
            column->SetKind(1);
            grid->AddGroupColumn(std::move(column));
        };
        // Equal caption and text on both sides let this column pair up without the user. That
        // leaves three income columns against one in the balance, so 3 - 1 = 2 new ones are made
        // up.
        add(income, "Like", "Felles");
        add(balance, "Like", "Felles");
        add(income, "Justering RR", "");
        add(income, "Ekstra A", "");
        add(income, "Ekstra B", "");
        add(balance, "Justering BR", "");

        // Queued here, but run inside SyncGroupColumns further down, which opens the dialog.
        OnModal<TSyncElimColForm>([](TSyncElimColForm& form) {
            QCOMPARE(form.windowTitle(), QStringLiteral("Synkronisering av elimineringskolumner"));
            QStringList income = Items(form.IncomeList());
            income.sort();
            QCOMPARE(income, (QStringList{"Ekstra A", "Ekstra B", "Justering RR"}));
            QCOMPARE(Items(form.BalanceList()), (QStringList{"Justering BR", "Ny kolumn 1", "Ny kolumn 2"}));
            QVERIFY(!form.ContinueButton()->isEnabled());
            QVERIFY(!form.ConnectButton()->isEnabled());
            for (int i = 0; i < 3; ++i) {
                // Connecting takes both columns out of their lists, so the next unpaired ones are
                // at row 0 each time.
                form.IncomeList()->setCurrentRow(0);
                form.BalanceList()->setCurrentRow(0);
                // A second script is queued from within the first, as the click on Connect opens
                // the name dialog on top of this one. The captions differ in each of the three
                // rounds, so it is needed every time.
                OnModal<TSyncColumnNameForm>([](TSyncColumnNameForm& names) {
                    QCOMPARE(names.windowTitle(), QStringLiteral("Välj rubrik för kolumnerna"));
                    QVERIFY(names.NewChoice()->isChecked());
                    // The choice of a new caption is preset but nothing is typed yet, so OK waits
                    // until the income caption is chosen.
                    QVERIFY(!names.OkButton()->isEnabled());
                    names.IncomeChoice()->setChecked(true);
                    names.OkButton()->click();
                });
                QVERIFY(form.ConnectButton()->isEnabled());
                form.ConnectButton()->click();
                // Continue needs every column paired, which is so only after the third round, i ==
                // 2.
                QCOMPARE(form.ContinueButton()->isEnabled(), i == 2);
            }
            QCOMPARE(form.PairList()->count(), 3);
            // A pair taken apart is unpaired again, without ids, until it is paired anew.
            form.PairList()->setCurrentRow(0);
            form.RemoveButton()->click();
            QCOMPARE(form.IncomeList()->count(), 1);
            QVERIFY(!form.ContinueButton()->isEnabled());
            form.IncomeList()->setCurrentRow(0);
            form.BalanceList()->setCurrentRow(0);
            // No script is queued for a name dialog here: the first pairing gave both columns the
            // same caption, so there is nothing left to choose.
            form.ConnectButton()->click();
            QVERIFY(form.ContinueButton()->isEnabled());
            QStringList pairs = Items(form.PairList());
            // Pairing one anew may change the order, so the pairs are compared sorted.
            pairs.sort();
            QCOMPARE(pairs, (QStringList{"Ekstra A -> ", "Ekstra B -> ", "Justering RR -> "}));
            form.ContinueButton()->click();
        });
        QVERIFY(SyncGroupColumns(*income, *balance));

        QCOMPARE(income->GetValue(2, w.GroupColumn(QStringLiteral("Elim")), result), 0.0);
        QCOMPARE(income->TotalGrid().GetCell(2, result)->GetValue(), 0.0);
        const QString like = Inner(income, 1, QStringLiteral("Like"))->Id();
        QCOMPARE(like.size(), 38);
        QCOMPARE(Inner(balance, 1, QStringLiteral("Like"))->Id(), like);
        // The income caption was chosen for each pair, so the balance columns are found under it
        // as well, and both sides must share one GUID.
        for (const char* caption : {"Justering RR", "Ekstra A", "Ekstra B"}) {
            TVnColumn* left = Inner(income, 1, QString::fromUtf8(caption));
            TVnColumn* right = Inner(balance, 1, QString::fromUtf8(caption));
            QVERIFY2(left && right, caption);
            QCOMPARE(left->Id().size(), 38);
            QCOMPARE(right->Id(), left->Id());
        }
        QCOMPARE(income->GetGroupColumn(1)->ColumnCount(), balance->GetGroupColumn(1)->ColumnCount());
    }

    // Cancel gives up; an old file's upgrade then closes the document, "Fortsätt" keeps it.
    void synchronisationCancelled_data()
    {
        QTest::addColumn<bool>("carryOn");
        QTest::newRow("cancel") << false;
        QTest::newRow("continue") << true;
    }
    void synchronisationCancelled()
    {
        QFETCH(bool, carryOn);
        Shell shell;
        tabletest::MessageTexts texts;
        TVnRoot root;
        Build(root);
        // Added to the income worksheet alone, so the two differ and the upgrade has to ask the
        // user.
        auto column = std::make_unique<TVnColumn>(IncomeGrid(root)->RowCount());
        column->SetCaption(QStringLiteral("Bare RR"));
        column->SetKind(1);
        IncomeGrid(root)->AddGroupColumn(std::move(column));
        OnModal<TSyncElimColForm>([carryOn](TSyncElimColForm& form) {
            if (!carryOn) {
                // Leaving the dialog by its button ends the script, so the pairing steps below are
                // for the other data row only.
                Button(form, "Avbryt")->click();
                return;
            }
            form.IncomeList()->setCurrentRow(0);
            form.BalanceList()->setCurrentRow(0);
            OnModal<TSyncColumnNameForm>([](TSyncColumnNameForm& names) { names.IncomeChoice()->click(); names.accept(); });
            form.ConnectButton()->click();
            form.ContinueButton()->click();
        });
        // Upgrading from an old version starts the synchronisation, so the script above has to be
        // queued already.
        root.UpgradeFrom(QStringLiteral("2000.1"));
        // The close is only queued in the shell, not carried out here, so root can still be
        // examined afterwards.
        QCOMPARE(shell.Queued.contains(QStringLiteral("CloseAction")), !carryOn);
        if (carryOn)
            QVERIFY(Inner(dynamic_cast<TGridManager*>(root.BalanceLayout()->GridManager()), 1, QStringLiteral("Bare RR")));
    }

    // The cash-flow table's comment and period requests open the worksheets' dialogs.
    void cashFlowRequests()
    {
        tabletest::MessageTexts texts;
        cftest::CfRoot root;
        TVnCashflowRowManager& layout = *root.Layout;
        auto* header = cftest::AddCf<TVnHeaderCfRow>(layout, nullptr, QStringLiteral("Drift"));
        cftest::AddCf<TVnAmountCfRow>(layout, header, QStringLiteral("Beløp"), 100);
        cftest::Calculate(layout);
        TCfGridManager& table = *layout.Table();
        // A new adjustment column comes from the cash-flow view's own dialog.
        TCfColumnDialog installed = SetCfColumnDialog([](TVnColumn&, TCfColumnDialogKind) { return true; });
        QVERIFY(table.NewAdjustmentColumn());
        SetCfColumnDialog(installed);

        OnModal<TColumnCommentForm>([](TColumnCommentForm& form) {
            form.Memo()->setPlainText(QStringLiteral("Kassa\n"));
            Button(form, "&Spara")->click();
        });
        // Index 0 is the adjustment column just added; true means that the comment was saved and
        // not cancelled.
        QVERIFY(table.EditAdjustmentComment(0));
        QCOMPARE(table.AdjustmentGrid().GetColumn(0)->Comments(), QStringList{"Kassa"});

        const int before = table.SumGrid().ColumnCount();
        OnModal<TEditPeriodColumnForm>([](TEditPeriodColumnForm& form) {
            form.PeriodEdit()->setFocus();
            QTest::keyClicks(form.PeriodEdit(), QStringLiteral("01012020-31122020"));
            form.OkButton()->click();
        });
        QVERIFY(table.RequestNewPeriodColumn());
        QCOMPARE(table.SumGrid().ColumnCount(), before + 1);
        // Indices start at 0, so the old count is the index of the column appended at the end.
        QCOMPARE(table.SumGrid().GetColumn(before)->Caption(), QStringLiteral("0120-1220"));
    }
};

VN_TEST_CLASS(TstColumnDialogs);
#include "tst_ColumnDialogs.moc"
