#include "ImportedGroup.h"

#include "framework/QovDocument.h"
#include "framework/ui/MonitorClasses.h"
#include "notes/NotesLibrary.h"
#include "tables/CfGridManager.h"
#include "tables/VnCashFlowRowManager.h"
#include "tables/ui/CashFlowRMForm.h"
#include "tables/ui/CashFlowTableForm.h"
#include "tables/ui/CfLayoutDialogs.h"
#include "tables/ui/CfRowList.h"
#include "tables/ui/NoTableMonitorForm.h"
#include "tables/ui/TablesUiLibrary.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

using namespace shelltest;

namespace {

QStringList VisibleCaptions(TVnCashflowRowManager& layout)
{
    QStringList captions;
    for (int i = 0; i < layout.VisibleRowCount(); ++i)
        captions << layout.GetVisibleRow(i)->Caption();
    return captions;
}

TVnCashflowRowManager* CashFlowLayout(ImportedGroup& group)
{
    return group.Root() ? dynamic_cast<TVnCashflowRowManager*>(group.Root()->CashFlowLayout()) : nullptr;
}

template <class Monitor>
Monitor* Shown(ImportedGroup& group)
{
    // Deferred requests first, then the idle passes they leave work for, as the program's loop runs them.
    QApplication::processEvents();
    group.RunQueue();
    QApplication::processEvents();
    return dynamic_cast<Monitor*>(group.Windows()->ActiveMonitor());
}

// The amounts the table's first column shows against what the layout computes, row by row;
// the rows with an amount are counted.
int CompareBaseColumn(TCashFlowTableForm& table, TVnCashflowRowManager& layout)
{
    QAbstractItemModel* model = table.Table(TCashFlowTableForm::kBase)->model();
    if (model->rowCount() != layout.TableRowCount() || model->columnCount() != 1)
        return -1;
    int amounts = 0;
    for (int row = 0; row < layout.TableRowCount(); ++row) {
        const double expected = layout.TableAmountAt(row);
        if (!qFuzzyCompare(1 + model->data(model->index(row, 0), Qt::EditRole).toDouble(), 1 + expected))
            return -1;
        amounts += expected != 0 ? 1 : 0;
    }
    return amounts;
}

// The amounts of the table that do not fit their columns, as "part/row: text"; shown they
// would be runs of "#".
QStringList CutAmounts(TCashFlowTableForm& form)
{
    QStringList cut;
    for (int part = TCashFlowTableForm::kBase; part <= TCashFlowTableForm::kSums; ++part) {
        TTkOvcTable* table = form.Table(part);
        QAbstractItemModel* model = table->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QString text = model->data(model->index(row, column), Qt::DisplayRole).toString();
                // The cell's text stands two pixels in from each edge.
                bool tooWide = false;
                CfFittedText(text, table->fontMetrics(), table->visualRect(model->index(row, column)).width() - 4,
                             tooWide);
                if (tooWide)
                    cut << QStringLiteral("%1/%2: %3").arg(part).arg(row).arg(text);
            }
        }
    }
    return cut;
}

} // namespace

// The two cash-flow windows as the main window's commands and the worksheets' switch box open them.
class TstVnCashFlowWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterGroupFileLibraries();
        RegisterTablesUi();
        // The group's note tables, which hold the cash-flow note of year-end data.
        RegisterNotes();
        // The group's forms keep query-overview documents, which a group file read back needs.
        RegisterQovDocument();
    }
    void cleanupTestCase()
    {
        UnregisterMonitorClasses();
        UnregisterGroupFileLibraries();
    }
    void init() { ResetGroupFileGlobals(); }

    // "Avsnittsindelning kassaflöde" opens the layout editor; a row added there and moved down is
    // in the group file saved, and the editor of the group opened again shows the same rows.
    void layoutEditorAddsMovesAndSaves()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        QWidget* main = group.Windows()->MainForm();
        main->resize(1200, 700);
        main->show();
        TVnAction* show = group.Module.Action(QStringLiteral("ShowCashflowAction"));
        show->Update();
        QVERIFY(show->isVisible() && show->isEnabled());
        show->trigger();
        auto* editor = Shown<TCashFlowRMForm>(group);
        QVERIFY(editor);
        TVnCashflowRowManager* layout = CashFlowLayout(group);
        QVERIFY(layout);
        const int rows = layout->VisibleRowCount();
        QVERIFY(rows > 3);
        QCOMPARE(editor->RowList()->model()->rowCount(), rows);
        main->grab().save(QStringLiteral("/tmp/cf1-layout-editor.png"));

        editor->SetCurrentIndex(0);
        vntest::WhenModal<TCfAddRowForm>([](TCfAddRowForm& form) {
            form.KindButton(kCfHeader)->setChecked(true);
            form.CaptionEdit()->setText(QStringLiteral("Egen rubrik"));
            form.accept();
        });
        editor->Action(QStringLiteral("AddRowAction"))->trigger();
        QCOMPARE(layout->VisibleRowCount(), rows + 1);
        const int added = editor->CurrentIndex();
        QCOMPARE(layout->GetVisibleRow(added)->Caption(), QStringLiteral("Egen rubrik"));
        editor->Action(QStringLiteral("MoveDownAction"))->trigger();
        QVERIFY(editor->CurrentIndex() != added);
        QCOMPARE(layout->GetVisibleRow(editor->CurrentIndex())->Caption(), QStringLiteral("Egen rubrik"));
        const QStringList captions = VisibleCaptions(*layout);

        QTemporaryDir target;
        const QString file = target.filePath(QStringLiteral("Kassa.vtr"));
        vntest::WhenModal<QFileDialog>([file](QFileDialog& dialog) { vntest::TypeFileName(dialog, file); });
        QVERIFY(group.Run("SaveAction"));
        QVERIFY(group.Run("CloseAction"));
        QVERIFY(!group.Root());
        QVERIFY(group.Run("MRUAction1"));
        // Opening shows the company list first.
        group.RunQueue();
        group.Module.Action(QStringLiteral("ShowCashflowAction"))->trigger();
        QVERIFY(Shown<TCashFlowRMForm>(group));
        QCOMPARE(VisibleCaptions(*CashFlowLayout(group)), captions);
    }

    // The worksheet's switch box leads to the cash-flow table, whose own box leads back.
    void worksheetSwitchesToTheCashFlowTable()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        QWidget* main = group.Windows()->MainForm();
        main->resize(1200, 700);
        main->show();
        QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
        auto* worksheet = Shown<TNoTableMonitorForm>(group);
        QVERIFY(worksheet);
        QComboBox* box = worksheet->SwitchMonitorComboBox();
        QCOMPARE(box->itemText(2), QString::fromUtf8("Vantroltablå kassaflöde"));
        emit box->activated(2);
        auto* table = Shown<TCashFlowTableForm>(group);
        QVERIFY(table);
        QCOMPARE(table->windowTitle(), QString::fromUtf8("Vantroltablå kassaflöde"));
        TVnCashflowRowManager* layout = CashFlowLayout(group);
        QVERIFY(layout->TableRowCount() > 0);
        QCOMPARE(table->RowList()->model()->rowCount(), layout->TableRowCount());
        QCOMPARE(table->Table(TCashFlowTableForm::kBase)->model()->rowCount(), layout->TableRowCount());
        QTest::qWait(50);
        main->grab().save(QStringLiteral("/tmp/cf1-cashflow-table.png"));

        emit table->SwitchBox()->activated(0);
        QVERIFY(Shown<TNoTableMonitorForm>(group));
    }

    // "Vantroltablå kassaflöde" of a group made by SIE import, whose companies delivered no
    // cash-flow note, shows the table of what the layout computes, also after the group is saved
    // and opened again.
    void tableShowsTheLayoutAmounts()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        QWidget* main = group.Windows()->MainForm();
        main->resize(1200, 700);
        main->show();
        const auto openTable = [&group]() -> TCashFlowTableForm* {
            TVnAction* show = group.Module.Action(QStringLiteral("ShowTableCashFlowAction"));
            show->Update();
            if (!show->isEnabled())
                return nullptr;
            show->trigger();
            return Shown<TCashFlowTableForm>(group);
        };
        TCashFlowTableForm* table = openTable();
        QVERIFY(table);
        const int amounts = CompareBaseColumn(*table, *CashFlowLayout(group));
        QVERIFY2(amounts > 0, qPrintable(QString::number(amounts)));
        // Each amount shows whole in the window's first size.
        QVERIFY2(CutAmounts(*table).isEmpty(), qPrintable(CutAmounts(*table).join(u'\n')));
        QTest::qWait(50);
        main->grab().save(QStringLiteral("/tmp/cf-table-imported.png"));

        QTemporaryDir target;
        const QString file = target.filePath(QStringLiteral("Kassa.vtr"));
        vntest::WhenModal<QFileDialog>([file](QFileDialog& dialog) { vntest::TypeFileName(dialog, file); });
        QVERIFY(group.Run("SaveAction"));
        QVERIFY(group.Run("CloseAction"));
        QVERIFY(group.Run("MRUAction1"));
        group.RunQueue();
        table = openTable();
        QVERIFY(table);
        QCOMPARE(CompareBaseColumn(*table, *CashFlowLayout(group)), amounts);
        QVERIFY2(CutAmounts(*table).isEmpty(), qPrintable(CutAmounts(*table).join(u'\n')));
    }
};

VN_TEST_CLASS(TstVnCashFlowWindows);
#include "tst_VnCashFlowWindows.moc"
