/*
 * Checks the cash-flow windows: the layout editor with its add-row dialog, drop zones and amount
 * typing, and the table view with its three tables. A test that needs a layout builds its own
 * group, puts a document on it and a form on the document, then drives the form through its
 * controls and reads the result from the layout or the document. The add-row dialog, the key
 * filter and the text helpers are tried directly, without a document. What outlives a test is
 * process-wide: the dialog hooks, the format settings and the default locale, and each test that
 * changes one relies on a guard, on cleanup() or on putting the old value back.
 */
#include "../CashFlowTestSupport.h"
#include "TablesUiTesting.h"
#include "group/GroupUtils.h"

#include "tables/VnCashFlowDocs.h"
#include "tables/ui/CashFlowRMForm.h"
#include "tables/ui/CashFlowTableForm.h"
#include "tables/ui/CfLayoutDialogs.h"
#include "tables/ui/CfRowList.h"
#include "platform/FormatSettings.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QLocale>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>

using namespace cftest;

namespace {

// A layout with a header holding an amount, a collection with an amount inside, an import row
// linked to the income row, a difference row linked to the balance row, a sum and a total.
struct CfEditorGroup
{
    // The order of the calls matters: a row is passed as the parent of later ones, so Header and
    // Collection must exist before their children, and the amounts and links must be in place
    // before Calculate runs over the layout.
    CfEditorGroup()
    {
        TVnCashflowRowManager& layout = *Root.Layout;
        Header = AddCf<TVnHeaderCfRow>(layout, nullptr, QStringLiteral("Rörelsen"));
        Amount = AddCf<TVnAmountCfRow>(layout, Header, QStringLiteral("Manuellt"), 1000);
        Collection = AddCf<TVnCollectionCfRow>(layout, Header, QStringLiteral("Samlat"));
        Inner = AddCf<TVnAmountCfRow>(layout, Collection, QStringLiteral("Inuti"), 500);
        Import = AddCf<TVnImportCfRow>(layout, Header, QStringLiteral("Hämtad"));
        Import->LinkRow(Root.IncomeRow);
        Difference = AddCf<TVnDifferenceCFRow>(layout, Header, QStringLiteral("Förändring"));
        Difference->LinkRow(Root.BalanceRow);
        Sum = AddCf<TVnSumCfRow>(layout, Header, QStringLiteral("Summa"));
        Total = AddCf<TVnTotalsumCfRow>(layout, nullptr, QStringLiteral("Totalt"));
        Calculate(layout);
    }
    // The editor's list is addressed by this index, so tests pass it to SetCurrentIndex instead of
    // fixed numbers, which would shift if a row were added above.
    int Index(const TRMRow* row) const { return Root.Layout->IndexOfRow(row); }

    CfRoot Root;
    TVnHeaderCfRow* Header = nullptr;
    TVnAmountCfRow* Amount = nullptr;
    TVnCollectionCfRow* Collection = nullptr;
    TVnAmountCfRow* Inner = nullptr;
    TVnImportCfRow* Import = nullptr;
    TVnDifferenceCFRow* Difference = nullptr;
    TVnSumCfRow* Sum = nullptr;
    TVnTotalsumCfRow* Total = nullptr;
};

// An adjustment column and two period columns, so that every table has columns.
void AddColumns(CfRoot& root)
{
    TCfGridManager& table = *root.Layout->Table();
    // The column dialog is answered by code, so that no window waits for a user: the caption is
    // filled in and true accepts the column. The hook is global, so the earlier one is put back
    // straight after the call.
    const TCfColumnDialog previous = SetCfColumnDialog([](TVnColumn& column, TCfColumnDialogKind) {
        column.SetCaption(QStringLiteral("Just"));
        return true;
    });
    QVERIFY(table.NewAdjustmentColumn());
    SetCfColumnDialog(previous);
    for (const char* year : {"2019", "2020"}) {
        TbcEditTableRefPeriod add;
        add.Action = 2;
        add.Header = QLatin1String(year);
        // Both %1 markers are replaced by the one argument, so "2019" gives the period
        // "01012019-31122019".
        add.Period = QStringLiteral("0101%1-3112%1").arg(QLatin1String(year));
        root.Hub.Notify(kbcEditTableRefPeriod, &add);
    }
    // The tests on cells address columns 1 to 3 of the total table, so all four columns must be
    // there before they start.
    QCOMPARE(table.SumGrid().ColumnCount(), 4);
}

// Finds a control of the editor by name and casts it to the wanted widget type; the result is null
// when the control is of another type.
template <class T>
T* ControlOf(TCashFlowRMForm& editor, const char* name)
{
    return qobject_cast<T*>(editor.Control(QLatin1String(name)));
}

} // namespace

class TstCashFlowWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { SetUpTablesUi(); }
    void cleanupTestCase() { TearDownTablesUi(); }
    // Runs after each test, also one that stopped at a failed check, so the row chooser set by one
    // test never answers in the next.
    void cleanup() { TCashFlowRMForm::ChooseRowDialog = nullptr; }

    // The kinds the add-row dialog offers depend on the selected row.
    void addRowDialogOffersByKind_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QList<int>>("offered");
        const QList<int> groupRows{kCfHeader, kCfSum, kCfTotalSum};
        const QList<int> all{kCfHeader, kCfSum, kCfTotalSum, kCfImport, kCfDifference, kCfAmount, kCfCollection};
        // A copy, so that taking the collection kind out leaves the full list as it is for the
        // rows below that use it.
        QList<int> noCollection = all;
        noCollection.removeOne(kCfCollection);
        QTest::newRow("sum row") << "Summa" << groupRows;
        QTest::newRow("total sum row") << "Totalt" << groupRows;
        QTest::newRow("amount under a header") << "Manuellt" << all;
        QTest::newRow("amount in a collection") << "Inuti" << noCollection;
        // A collection cannot be offered inside another: both the collection itself and an amount
        // in it lack that kind, while an amount directly under a header has it.
        QTest::newRow("collection") << "Samlat" << noCollection;
        QTest::newRow("header") << "Rörelsen" << all;
    }
    void addRowDialogOffersByKind()
    {
        QFETCH(QString, selected);
        QFETCH(QList<int>, offered);
        CfEditorGroup group;
        TVnCashflowRow* row = nullptr;
        // Starts after the root row and stops at the first row with the caption. If none has it,
        // row stays null and the check below ends the test before the dialog is built on it.
        for (TRMRow* r = group.Root.Layout->Root()->NextRow(); r && !row; r = r->NextRow())
            if (r->Caption() == selected)
                row = static_cast<TVnCashflowRow*>(r);
        QVERIFY(row);
        TCfAddRowForm form(row);
        // Every kind is checked both ways: a button enabled without being in the list fails just
        // as a missing one does, and the message gives the kind's number.
        for (int kind : {kCfHeader, kCfSum, kCfTotalSum, kCfImport, kCfDifference, kCfAmount, kCfCollection})
            QVERIFY2(form.KindButton(kind)->isEnabled() == offered.contains(kind), qPrintable(QString::number(kind)));
        // The caption follows the kind while it is a default text.
        QCOMPARE(form.CaptionEdit()->text(), QStringLiteral("Ny rubrik"));
        // The caption still holds the default text of the header kind, so choosing another kind
        // may replace it. With an empty caption the row cannot be created.
        form.KindButton(kCfSum)->setChecked(true);
        QCOMPARE(form.CaptionEdit()->text(), QStringLiteral("Ny summa"));
        form.CaptionEdit()->setText(QString());
        QVERIFY(!form.CreateButton()->isEnabled());
    }

    // Where a dragged row lands on a row 17 pixels high: the edges only where the row takes them.
    void dropZones_data()
    {
        // The flags add up what the row accepts: 1 before it, 2 as its first child, 4 after it, so
        // 7 is everything and 5 is all but a child. The zones are 0 before, 1 first child, 2 after
        // and -1 for no drop.
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("zone");
        QTest::newRow("bottom, after allowed") << 14 << 7 << 2;
        // The bottom edge falls back to the first child when after is not allowed: y 14 with flags
        // 2 gives zone 1, whereas flags 1 leave nothing to fall back on and give -1.
        QTest::newRow("bottom, only first child") << 14 << 2 << 1;
        QTest::newRow("bottom, only before") << 14 << 1 << -1;
        QTest::newRow("top, before allowed") << 2 << 7 << 0;
        QTest::newRow("top, only after") << 2 << 4 << -1;
        QTest::newRow("middle, first child") << 8 << 2 << 1;
        QTest::newRow("middle, no first child") << 8 << 5 << -1;
    }
    void dropZones()
    {
        QFETCH(int, y);
        QFETCH(int, flags);
        // QTEST compares with the "zone" column of the current data row, which is why that column
        // is not fetched above.
        QTEST(CfDropZone(QRect(0, 0, 100, 17), y, flags), "zone");
    }

    // What the key filter makes of keys typed into the amount field. A minus replaces a zero
    // amount and otherwise goes in front, even with the cursor at the end, so "15" becomes "-15".
    // Only the decimal sign of the current settings is taken, and only once: "1,5,2" loses its
    // second comma but keeps the 2, giving "1,52". Under the English settings the comma is dropped
    // like a letter, so "1,5" becomes "15".
    void ubTyping_data()
    {
        QTest::addColumn<int>("lcid");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::newRow("minus on zero") << 1044 << "0,00" << "-" << "-";
        QTest::newRow("minus then digits") << 1044 << "0,00" << "-12" << "-12";
        QTest::newRow("second minus dropped") << 1044 << "0,00" << "-1-" << "-1";
        QTest::newRow("minus goes in front") << 1044 << "15" << "-" << "-15";
        QTest::newRow("second comma dropped") << 1044 << "" << "1,5,2" << "1,52";
        QTest::newRow("letters dropped") << 1044 << "" << "4a b7" << "47";
        QTest::newRow("English settings: one point") << 1033 << "" << "1.5.2" << "1.52";
        QTest::newRow("English settings: no comma") << 1033 << "" << "1,5" << "15";
    }
    void ubTyping()
    {
        QFETCH(int, lcid);
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        vn::FormatSettings::SetCurrentLcid(lcid);
        // The language setting is process-wide and a failed comparison returns early, so the guard
        // sets 1044 again on every way out.
        const auto restore = qScopeGuard([] { vn::FormatSettings::SetCurrentLcid(1044); });
        QLineEdit edit;
        TUbKeyFilter filter;
        edit.installEventFilter(&filter);
        // Setting the text sends no key events, so the start value gets past the filter unchanged
        // and leaves the cursor at its end.
        edit.setText(start);
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.text(), result);
    }

    // A cancelled "Koppla" unlinks a difference row when applied, while an import row keeps its link.
    void applyAfterCancelledLink()
    {
        CfEditorGroup group;
        // Locals are destroyed in reverse order, so the editor goes before the document it shows,
        // and both go before the group that owns the layout.
        TVnCashFlowRMDoc document(*group.Root.Layout, &group.Root);
        TCashFlowRMForm editor(nullptr, &document);
        TCashFlowRMForm::ChooseRowDialog = [](IGroupRoot*) -> TRMRow* { return nullptr; };
        // The cast gives both elements of the list the same type, which the braces need; a
        // difference row is a kind of import row, so one loop serves both.
        for (TVnImportCfRow* row : {static_cast<TVnImportCfRow*>(group.Difference), group.Import}) {
            editor.SetCurrentIndex(group.Index(row));
            const QString prefix = row == group.Import ? QStringLiteral("Import") : QStringLiteral("Difference");
            QVERIFY(qobject_cast<QRadioButton*>(editor.Control(prefix + QStringLiteral("LinkRowRadio")))->isChecked());
            QVERIFY(!editor.Control(QStringLiteral("ApplyButton"))->isEnabled());
            // The chooser returns null, as when the user cancels, yet the click alone counts as a
            // change and enables Apply. What a cancelled choice means is settled only when it is
            // applied, and differently for the two kinds of row.
            editor.LinkClicked();
            QVERIFY(editor.Control(QStringLiteral("ApplyButton"))->isEnabled());
            editor.Apply();
        }
        QVERIFY(!group.Difference->LinkedRow());
        QVERIFY(group.Difference->ImportRowGuid().isEmpty());
        QCOMPARE(group.Import->LinkedRow(), group.Root.IncomeRow);
    }

    // Applying takes the caption and the typed amount; "Å&ngra" shows the row again.
    void applyAmountAndUndo()
    {
        CfEditorGroup group;
        TVnCashFlowRMDoc document(*group.Root.Layout, &group.Root);
        TCashFlowRMForm editor(nullptr, &document);
        editor.SetCurrentIndex(group.Index(group.Amount));
        auto* ub = ControlOf<QLineEdit>(editor, "UbEdit");
        QCOMPARE(ub->text(), QStringLiteral("1000,00"));
        ub->setText(QStringLiteral("-2500,5"));
        // Setting the text from code does not emit textEdited, which only the user's typing does,
        // so the signal is sent by hand to make the editor see an edit.
        emit ub->textEdited(ub->text());
        editor.Undo();
        QCOMPARE(ub->text(), QStringLiteral("1000,00"));
        ub->setText(QStringLiteral("-2500,5"));
        emit ub->textEdited(ub->text());
        editor.Apply();
        // The amount goes in with its sign and the comma read as the decimal sign: "-2500,5" is
        // stored as -2500.5.
        QCOMPARE(group.Amount->SignedUB(), -2500.5);
    }

    // The selected row stands out from the others, blue while the list has the focus and grey
    // while the details have it; the rows around it keep the window's colour.
    void selectedRowShows()
    {
        CfEditorGroup group;
        TVnCashFlowRMDoc document(*group.Root.Layout, &group.Root);
        TCashFlowRMForm editor(nullptr, &document);
        editor.resize(900, 400);
        editor.show();
        editor.activateWindow();
        // A widget gets the keyboard focus only in the active window, so the waits for focus below
        // would time out without this.
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        const int selected = group.Index(group.Amount);
        editor.SetCurrentIndex(selected);
        TCfRowListView* list = editor.RowList();
        // Left of every caption, where no text is drawn.
        const auto colourOf = [list](int row) {
            // Draws the list anew at each call and reads one pixel at the row's middle height, so
            // it must be called after the focus has changed, not before.
            const QRect rect = list->visualRect(list->model()->index(row, 0));
            return list->viewport()->grab().toImage().pixelColor(4, rect.center().y());
        };
        // The reference colour comes from a row that is not selected: row 0, or row 1 if the
        // selected one is row 0.
        const QColor window = colourOf(selected == 0 ? 1 : 0);
        list->setFocus();
        QVERIFY(QTest::qWaitFor([list] { return list->hasFocus(); }));
        const QColor focused = colourOf(selected);
        QVERIFY2(focused != window, qPrintable(focused.name()));
        // More blue than red tells the focused colour from a grey; the equal red and blue checked
        // at the end are what make the other one grey.
        QVERIFY(focused.blue() > focused.red());
        editor.Control(QStringLiteral("AmountCaption"))->setFocus();
        QVERIFY(QTest::qWaitFor([list] { return !list->hasFocus(); }));
        const QColor unfocused = colourOf(selected);
        QVERIFY2(unfocused != window && unfocused != focused, qPrintable(unfocused.name()));
        QCOMPARE(unfocused.red(), unfocused.blue());
    }

    // "Saldon i tusental kronor" scales the three layouts and marks the document modified.
    void valueScaleOfAllLayouts()
    {
        CfEditorGroup group;
        TVnCashFlowRMDoc document(*group.Root.Layout, &group.Root);
        TCashFlowRMForm editor(nullptr, &document);
        QVERIFY(editor.ScaleButton(0)->isChecked());
        QVERIFY(!document.Modified());
        // One click must reach all three layouts, the income and balance ones as well as the cash
        // flow's own, since amounts are fetched from rows of both.
        editor.ScaleButton(1)->click();
        QCOMPARE(group.Root.Layout->ValueScale(), int(vsThousend));
        QCOMPARE(group.Root.Income.ValueScale(), int(vsThousend));
        QCOMPARE(group.Root.Balance.ValueScale(), int(vsThousend));
        QVERIFY(document.Modified());
    }

    // The table writes its amounts as every other window does, by the program's format settings,
    // whatever the system's locale would write ("11,324,634" reads as a decimal in Norwegian).
    void tableAmountTexts_data()
    {
        QTest::addColumn<int>("lcid");
        QTest::addColumn<QString>("systemLocale");
        QTest::addColumn<int>("scale");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        // The system locale is set against the program's settings in every row, so a text made by
        // the wrong one shows. In thousands 1234567 becomes 1234.567 and is rounded to "1 235"; in
        // millions it becomes 1.234567 and keeps one decimal, "1,2", or "1.2" with the English
        // settings. Zero is written as an empty text.
        QTest::newRow("kronor") << 1044 << "en_US" << int(vsNothing) << 11324634.0 << "11 324 634";
        QTest::newRow("negative") << 1044 << "en_US" << int(vsNothing) << -14608.0 << "- 14 608";
        QTest::newRow("thousands") << 1044 << "en_US" << int(vsThousend) << 1234567.0 << "1 235";
        QTest::newRow("millions") << 1044 << "en_US" << int(vsMillion) << 1234567.0 << "1,2";
        QTest::newRow("millions, English settings") << 1033 << "sv_SE" << int(vsMillion) << 1234567.0 << "1.2";
        QTest::newRow("zero") << 1044 << "en_US" << int(vsMillion) << 0.0 << "";
    }
    void tableAmountTexts()
    {
        QFETCH(int, lcid);
        QFETCH(QString, systemLocale);
        QFETCH(int, scale);
        QFETCH(double, amount);
        QFETCH(QString, text);
        // A default-constructed QLocale is the current default, kept here so that the guard can
        // put it back together with the language setting.
        const QLocale system;
        QLocale::setDefault(QLocale(systemLocale));
        vn::FormatSettings::SetCurrentLcid(lcid);
        const auto restore = qScopeGuard([system] {
            QLocale::setDefault(system);
            vn::FormatSettings::SetCurrentLcid(1044);
        });
        CfEditorGroup group;
        TCfGridManager& table = *group.Root.Layout->Table();
        group.Root.Layout->SetValueScale(TValueScale(scale));
        // The amount is scaled by the table first and formatted after; the flag is true only for
        // millions, the scale whose expected texts have a decimal.
        QCOMPARE(CellAmountText(table.ScaledAmount(amount), scale == vsMillion), text);
    }

    // An amount too wide for its cell shows an ellipsis (it showed "#" of its length), whole in
    // the cell's tooltip.
    void tooWideAmountShowsAnEllipsis()
    {
        const QFontMetrics metrics(QApplication::font());
        // Starts as true so that the first call must clear it: the flag has to be written also
        // when the text fits.
        bool tooWide = true;
        QCOMPARE(CfFittedText(QStringLiteral("1 235"), metrics, 200, tooWide), QStringLiteral("1 235"));
        QVERIFY(!tooWide);
        QCOMPARE(CfFittedText(QStringLiteral("123 456 789"), metrics, 10, tooWide), QStringLiteral("\u2026"));
        QVERIFY(tooWide);
    }

    // Selecting row 40 of the list makes it the active row of all three tables, aligned.
    void tablesScrollTogether()
    {
        CfRoot root;
        // Sixty rows do not fit in a window 400 pixels high, so selecting row 40 forces the list
        // to scroll; the check that top is above zero keeps the comparisons from passing on an
        // unscrolled view.
        for (int i = 0; i < 60; ++i)
            AddCf<TVnCollectionCfRow>(*root.Layout, nullptr, QStringLiteral("Rad %1").arg(i));
        Calculate(*root.Layout);
        AddColumns(root);
        TVnCashFlowTableDoc document(*root.Layout, &root);
        TCashFlowTableForm view(nullptr, &document);
        view.resize(900, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.RowList()->model()->rowCount(), 60);
        view.SelectListRow(40);
        // The list's scroll value counts rows, not pixels, so it can be compared directly with the
        // top row of each table and with the shared scroll bar.
        const int top = view.RowList()->verticalScrollBar()->value();
        QVERIFY(top > 0);
        for (int part = 0; part < 3; ++part) {
            QCOMPARE(view.Table(part)->ActiveRow(), 40);
            QCOMPARE(view.Table(part)->TopRow(), top);
        }
        QCOMPARE(view.VScrollBar()->value(), top);
        QCOMPARE(document.SelectedRow(), 40);
    }

    // In the total table only column 2 takes typing, and not on sum rows; the adjustment table
    // takes it on every row but sums and headers.
    void editableCells()
    {
        CfEditorGroup group;
        TVnCashflowRowManager& layout = *group.Root.Layout;
        AddColumns(group.Root);
        TVnCashFlowTableDoc document(layout, &group.Root);
        TCashFlowTableForm view(nullptr, &document);
        const int collection = layout.TableRowOf(group.Collection);
        const int sum = layout.TableRowOf(group.Sum);
        const int header = layout.TableRowOf(group.Header);
        // All three rows must be found in the tables first; otherwise the refusals below could
        // pass merely because the row does not exist.
        QVERIFY(collection >= 0 && sum >= 0 && header >= 0);
        // The same collection row is tried in columns 1, 2 and 3, so only the column can account
        // for the difference; sum and header rows are then refused even in column 2.
        QVERIFY(view.CellEditable(TCashFlowTableForm::kSums, collection, 2));
        QVERIFY(!view.CellEditable(TCashFlowTableForm::kSums, collection, 3));
        QVERIFY(!view.CellEditable(TCashFlowTableForm::kSums, collection, 1));
        QVERIFY(!view.CellEditable(TCashFlowTableForm::kSums, sum, 2));
        QVERIFY(!view.CellEditable(TCashFlowTableForm::kSums, header, 2));
        QVERIFY(view.CellEditable(TCashFlowTableForm::kAdjustments, collection, 0));
        QVERIFY(!view.CellEditable(TCashFlowTableForm::kAdjustments, sum, 0));
        // The base table refuses even the collection row, which both other tables accept.
        QVERIFY(!view.CellEditable(TCashFlowTableForm::kBase, collection, 0));
    }
};

VN_TEST_CLASS(TstCashFlowWindows);
#include "tst_CashFlowWindows.moc"
