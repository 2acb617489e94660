/*
 * Checks the dialog that edits TTablePrintOptions, in two ways. The first tests construct
 * TPrintTableForm directly and read its enabled controls, combo box items and working options. The
 * last two run it through ExecutePrintTableDialog, with the user's actions supplied beforehand as
 * a callback, and compare the caller's options before and after. Items and Describe turn combo
 * boxes and options into text, so that one comparison covers everything.
 */
#include "GroupPagesExample.h"
#include "common/DialogTesting.h"
#include "common/TestSupport.h"
#include "reports/group/PrintTableForm.h"
#include "tables/TablePrintOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace grouppages;

namespace {

// Returns the item texts in display order, so a comparison also fixes which index belongs to which
// entry.
QStringList Items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Every option as text, so a comparison shows what changed.
QString Describe(const TTablePrintOptions& o)
{
    QStringList kinds;
    for (int kind : o.Kinds)
        kinds << QString::number(kind);
    // QString::arg fills the lowest remaining marker, so the calls must follow the order of the
    // numbers. The id and the kinds go into %10 and %11 in one call, which keeps a percent sign
    // inside the id from being taken for a marker.
    return QStringLiteral("elim=%1 empty=%2 co=%3 sum=%4 group=%5 tot=%6 opt=%7 notes=%8 comments=%9 id=%10 kinds=%11")
        .arg(o.ElimColumns)
        .arg(o.EmptyRows)
        .arg(o.CompanyColumns)
        .arg(o.CompanySumColumn)
        .arg(o.EliminateColumns)
        .arg(o.TotSumColumns)
        .arg(o.OptColWidth)
        .arg(o.FieldNotes)
        .arg(o.Comments)
        .arg(o.CompanyId, kinds.join(u','));
}

} // namespace

// The table print dialog: what it shows for the options, and that only OK changes them.
class TstPrintTableForm : public QObject
{
    Q_OBJECT

private slots:
    void adjustmentChoiceEnablesItsControls_data()
    {
        QTest::addColumn<bool>("elimColumns");
        QTest::newRow("whole table") << false;
        QTest::newRow("group adjustments") << true;
    }
    // The two printouts use separate sets of controls, and exactly one set is enabled at a time.
    // Both starting states are tested, so the switch is exercised in each direction.
    void adjustmentChoiceEnablesItsControls()
    {
        QFETCH(bool, elimColumns);
        Example example;
        TTablePrintOptions options(1, &example.Income());
        options.ElimColumns = elimColumns;
        TPrintTableForm form(options, example.Income());
        QCOMPARE(form.windowTitle(), QStringLiteral("Skriv ut tablå"));
        QCOMPARE(form.PrintElimColRadioButton()->isChecked(), elimColumns);
        QCOMPARE(form.PrintTableRadioButton()->isChecked(), !elimColumns);
        // The explicit list type is needed because the controls are of different classes and share
        // only the QWidget base.
        for (QWidget* w : std::initializer_list<QWidget*>{form.ColumnGroupComboBox(), form.CompanyComboBox(),
                                                          form.PrintCommentsCheckBox()})
            QCOMPARE(w->isEnabled(), elimColumns);
        for (QWidget* w : std::initializer_list<QWidget*>{form.PrintEmptyRowsCheckBox(), form.PrintCompanyCheckBox(),
                                                          form.PrintCompanySumCheckBox(), form.PrintEliminateCheckBox(),
                                                          form.PrintTotSumCheckBox(), form.OptColWidthCheckBox(),
                                                          form.PrintFieldNotesCheckBox()})
            QCOMPARE(w->isEnabled(), !elimColumns);
        // Choosing the other printout turns the enabled state round.
        QTest::mouseClick(elimColumns ? form.PrintTableRadioButton() : form.PrintElimColRadioButton(), Qt::LeftButton);
        // One control from each set is enough here, since the loops above have covered the full
        // sets.
        QCOMPARE(form.ColumnGroupComboBox()->isEnabled(), !elimColumns);
        QCOMPARE(form.PrintCompanyCheckBox()->isEnabled(), elimColumns);
    }

    void combosAsDocumented()
    {
        Example example;
        TGridManager& gm = example.Income();
        TTablePrintOptions options(1, &gm);
        options.CompanyId = kElim2Id;
        options.Kinds = {8};
        TPrintTableForm form(options, gm);
        // "All" first, then the group columns that hold columns; item 0 selects every kind.
        QCOMPARE(Items(form.ColumnGroupComboBox()), (QStringList{"m388", "Elimineringer", "G8"}));
        QCOMPARE(form.ColumnGroupComboBox()->currentIndex(), 0);
        // The options came in with kind 8 alone, but opening the form selects item 0 and widens
        // the working kinds to 1 and 8.
        QCOMPARE(form.Options().Kinds, (std::vector<int>{1, 8}));
        // Companies: the text, else the caption, of each column of those kinds, each id once.
        QCOMPARE(Items(form.CompanyComboBox()), (QStringList{"m388", "Internhandel", "E2", "S101", "S102", "S103"}));
        // The ids run parallel to the combo box items. E2's id is at index 2, which is why the
        // CompanyId set above preselects that entry.
        QCOMPARE(form.CompanyIds().mid(0, 3), (QStringList{"m388", tabletest::kElimId, kElim2Id}));
        QCOMPARE(form.CompanyComboBox()->currentIndex(), 2);
        // One group column: only its kind and its columns.
        form.ColumnGroupComboBox()->setCurrentIndex(1);
        // The change handler is called explicitly after the index is set; the kinds and companies
        // checked next are the ones it leaves behind.
        form.ColumnGroupComboBoxChange();
        QCOMPARE(form.Options().Kinds, std::vector<int>{1});
        QCOMPARE(Items(form.CompanyComboBox()), (QStringList{"m388", "Internhandel", "E2"}));
        // The company choice falls back to the first entry, although E2 is still in the shortened
        // list at index 2.
        QCOMPARE(form.CompanyComboBox()->currentIndex(), 0);
        // The caption is a negation, so a ticked box means that comments are left out.
        QCOMPARE(form.PrintCommentsCheckBox()->text(), QStringLiteral("Skriv &inte ut kolumnkommentar"));
    }

    void okStoresEveryControl()
    {
        Example example;
        TGridManager& gm = example.Income();
        TTablePrintOptions options(1, &gm);
        const QString before = Describe(options);
        // The callback must be registered before the dialog is executed, because that call does
        // not return until the form is closed.
        vntest::WhenModal<TPrintTableForm>([](TPrintTableForm& form) {
            form.PrintElimColRadioButton()->click();
            // Choosing the adjustments has disabled this box and the other table controls, but
            // setChecked still works on a disabled widget, and OK stores their values all the
            // same.
            form.PrintEmptyRowsCheckBox()->setChecked(false);
            form.PrintCompanyCheckBox()->setChecked(false);
            form.PrintCompanySumCheckBox()->setChecked(false);
            form.PrintEliminateCheckBox()->setChecked(false);
            form.PrintTotSumCheckBox()->setChecked(false);
            form.OptColWidthCheckBox()->setChecked(true);
            form.PrintFieldNotesCheckBox()->setChecked(false);
            form.PrintCommentsCheckBox()->setChecked(false);
            form.ColumnGroupComboBox()->setCurrentIndex(1);
            form.ColumnGroupComboBoxChange();
            // The company has to be picked after the group change, which rebuilds the list and
            // returns it to index 0.
            form.CompanyComboBox()->setCurrentIndex(2);
            form.OkButton()->click();
        });
        QVERIFY(ExecutePrintTableDialog(options, gm));
        QVERIFY(Describe(options) != before);
        // Unticking gives 0 for most boxes but 1 for empty rows and comments, whose boxes hold the
        // opposite of the option. Group item 1 gives kinds=1, and company index 2 gives the id of
        // E2.
        QCOMPARE(Describe(options), QStringLiteral("elim=1 empty=1 co=0 sum=0 group=0 tot=0 "
                                                   "opt=1 notes=0 comments=1 id=%1 kinds=1")
                                        .arg(kElim2Id));
    }

    // The dialog works on a copy: Cancel leaves even the group-column list as it was.
    void cancelChangesNothing()
    {
        Example example;
        TGridManager& gm = example.Income();
        TTablePrintOptions options(1, &gm);
        // Starting from kind 8 alone makes a leak visible: the form widens its kinds to 1 and 8 on
        // opening and narrows them to 1 after the group choice, so either result in the caller's
        // options would differ from the text taken before.
        options.Kinds = {8};
        const QString before = Describe(options);
        vntest::WhenModal<TPrintTableForm>([](TPrintTableForm& form) {
            form.PrintElimColRadioButton()->click();
            form.ColumnGroupComboBox()->setCurrentIndex(1);
            form.ColumnGroupComboBoxChange();
            form.OptColWidthCheckBox()->setChecked(true);
            form.CancelButton()->click();
        });
        QVERIFY(!ExecutePrintTableDialog(options, gm));
        QCOMPARE(Describe(options), before);
    }
};

VN_TEST_CLASS(TstPrintTableForm);
#include "tst_PrintTableForm.moc"
