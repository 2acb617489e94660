#include "CashFlowWindowSupport.h"
#include "AcquisitionFormsSupport.h"

#include "group/AccountClass.h"
#include "group/Broadcast.h"
#include "group/CurrencyTranslationForm.h"
#include "group/SortedAccountList.h"
#include "import/ui/ConvertYearForm.h"
#include "import/ui/ImportUiLibrary.h"
#include "tables/GridManager.h"

#include "System/Base/DecimalRounding.h"
#include "System/Base/ZolSettings.h"
#include "framework/QovDocument.h"
#include "framework/ui/MonitorClasses.h"
#include "group/GroupMessages.h"
#include "group/GroupUtils.h"
#include "notes/NotesLibrary.h"
#include "reports/PrinterOption.h"
#include "reports/ReportsLibrary.h"
#include "reports/ZolPrinter.h"
#include "reports/group/ReportsGroupLibrary.h"
#include "reports/ui/PreviewForm.h"
#include "reports/ui/ReportsUiLibrary.h"
#include "shell/VnMainForm.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

using namespace shelltest;

namespace {

QStringList VisibleCaptions(TVnCashflowRowManager& layout)
{
    QStringList captions;
    for (int i = 0; i < layout.VisibleRowCount(); ++i)
        captions << layout.GetVisibleRow(i)->Caption();
    return captions;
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

// The title and page label of each preview that comes up, closed again; a preview left open
// would wait for the user.
struct PreviewLog
{
    void Expect()
    {
        vntest::WhenModal<TPreviewForm>([this](TPreviewForm& preview) {
            Shown << preview.windowTitle() + u'|' + preview.PageLabel()->text();
            preview.reject();
        });
    }
    QStringList Shown;
};

// A whole amount as the printout writes it, grouped by threes with any blank between.
QRegularExpression PrintedAmount(double value)
{
    const double whole = RoundHalfEven(0, value);
    QString digits = QString::number(qAbs(qint64(whole)));
    QString pattern;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            pattern += QStringLiteral("\\s?");
        pattern += digits.at(i);
    }
    return QRegularExpression((whole < 0 ? QStringLiteral("-\\s?") : QString()) + pattern);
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
        // "Nytt räkenskapsår" asks for the next year through the import's wizard.
        RegisterImportUi();
    }
    void cleanupTestCase()
    {
        UnregisterMonitorClasses();
        UnregisterGroupFileLibraries();
    }
    void init() { ResetGroupFileGlobals(); }

    // A group given its new year by version 2021.11, whose companies were not read again since:
    // they hold nothing of the new year, the balance worksheet's period column holds last year,
    // and nothing carried last year's closing rate of SEK, the currency of its subsidiary. What
    // is missing is that rate (with it the statement would weigh what the rates moved on the
    // subsidiary's machinery and loans), so the table opened with Ctrl+O and the menu says so,
    // naming the currency, the company it concerns and where the rate is typed, and does not name
    // those lines as changed without a flow. Before, its words were only "Endret uten en linje
    // ..." naming "Maskiner og anlegg" and "Gjeld til kredittinstitusjoner".
    void earlierNewYearSaysLastYearsRateIsMissing()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Konsern-2021.11.vtr"));
        QVERIFY(QFile::copy(vntest::FixturesDir() + QStringLiteral("/compat/Konsern-2021.11.vtr"), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        ImportedGroup group({});
        auto* main = dynamic_cast<TVnMainForm*>(group.Windows()->MainForm());
        QVERIFY(main);
        main->resize(1400, 800);
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        vntest::WhenModal<QFileDialog>([file](QFileDialog& dialog) { vntest::TypeFileName(dialog, file); });
        group.Module.UpdateActions();
        QTest::keyClick(main, Qt::Key_O, Qt::ControlModifier);
        group.RunQueue();
        TVnRoot* root = group.Root();
        QVERIFY(root);
        TJuridicalPerson* subsidiary = root->FindCompanyList()->GetChildCompany(0);
        QVERIFY(subsidiary && subsidiary->IsForeign());
        QCOMPARE(subsidiary->GetCurrency(), QStringLiteral("SEK"));
        group.Module.UpdateActions();
        QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Vantrol"), QString::fromUtf8("V&antroltablå kassaflöde")));
        auto* table = Shown<TCashFlowTableForm>(group);
        QVERIFY(table);
        const QString words = table->NoticeLabel()->text();
        QVERIFY(table->NoticeLabel()->isVisible());
        QVERIFY2(words.contains(QString::fromUtf8("Fjorårets balansekurs for SEK er ikke kjent, så det valutakursene "
                                                  "flyttet på varige driftsmidler, langsiktig gjeld og merverdier "
                                                  "hos %1 kan ikke regnes ut")
                                    .arg(subsidiary->Name())),
                 qPrintable(words));
        QVERIFY2(words.contains(QString::fromUtf8("Skriv den inn som Fjorårets balansekurs for SEK på siden Valutor "
                                                  "under Verktyg > Inställningar...")),
                 qPrintable(words));
        for (const QString& line : {QStringLiteral("Maskiner og anlegg"), QStringLiteral("Gjeld til kredittinstitusjoner")})
            QVERIFY2(!words.contains(line + QStringLiteral(" (")), qPrintable(words));
        QTest::qWait(50);
        SaveLook(main, QStringLiteral("cf6-earlier-new-year-rate-missing.png"));
    }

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
        main->grab().save(vntest::GrabPath(QStringLiteral("cf1-layout-editor.png")));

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
        // Opening shows the company list first.
        QVERIFY(group.SaveCloseAndReopen(file));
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
        main->grab().save(vntest::GrabPath(QStringLiteral("cf1-cashflow-table.png")));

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
        main->grab().save(vntest::GrabPath(QStringLiteral("cf-table-imported.png")));

        QTemporaryDir target;
        const QString file = target.filePath(QStringLiteral("Kassa.vtr"));
        QVERIFY(group.SaveCloseAndReopen(file));
        table = openTable();
        QVERIFY(table);
        QCOMPARE(CompareBaseColumn(*table, *CashFlowLayout(group)), amounts);
        QVERIFY2(CutAmounts(*table).isEmpty(), qPrintable(CutAmounts(*table).join(u'\n')));
    }
    // A group imported from SIE files in its first year has no last year's figures: the table
    // opened from the menu leaves the start and the changes out and says so in words, and how to
    // get them, instead of showing whole balances as changes.
    void firstYearTableSaysWhatItLacks()
    {
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        auto* main = dynamic_cast<TVnMainForm*>(group.Windows()->MainForm());
        QVERIFY(main);
        main->resize(1200, 700);
        main->show();
        group.Module.UpdateActions();
        QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Vantrol"), QString::fromUtf8("V&antroltablå kassaflöde")));
        auto* table = Shown<TCashFlowTableForm>(group);
        QVERIFY(table);
        TVnCashflowRowManager* layout = CashFlowLayout(group);
        QVERIFY(layout->MissingReference());
        QLabel* words = table->NoticeLabel();
        QVERIFY(words->isVisible());
        QVERIFY2(words->text().startsWith(QString::fromUtf8("Fjorårets tall mangler")), qPrintable(words->text()));
        QVERIFY(words->text().contains(QString::fromUtf8("lag året fra fjorårets konsern")));
        // No change line and no start carry a figure; the end of the period does.
        for (int row = 0; row < layout->TableRowCount(); ++row) {
            const QString caption = layout->RowAtTableRow(row)->Caption();
            if (caption.startsWith(QStringLiteral("Endring i")) || caption == QString::fromUtf8("Beholdning ved periodens begynnelse"))
                QVERIFY2(layout->TableAmountAt(row) == 0, qPrintable(caption));
        }
        QVERIFY2(CutAmounts(*table).isEmpty(), qPrintable(CutAmounts(*table).join(u'\n')));
        QTest::qWait(50);
        SaveLook(main, QStringLiteral("cf2-first-year-table.png"));
    }

    // The cash-flow table and the cash-flow layout print and preview through the main window's
    // commands, as the worksheets do: F6 and the toolbar's print button print the view, Ctrl+F2
    // and "Arkiv" > "Förhandsgranska" preview it, and the preview prints it too.
    void printAndPreviewFromTheMainWindow_data()
    {
        QTest::addColumn<QString>("show");
        QTest::addColumn<bool>("table");
        QTest::newRow("cash-flow table") << "ShowTableCashFlowAction" << true;
        QTest::newRow("cash-flow layout") << "ShowCashflowAction" << false;
    }
    void printAndPreviewFromTheMainWindow()
    {
        QFETCH(QString, show);
        QFETCH(bool, table);
        PdfPrinting printing;
        QVERIFY(printing.Ready);
        ImportedGroup group({QStringLiteral("Sie1.se"), QStringLiteral("Test1.SE")});
        QVERIFY(group.Imported);
        auto* main = dynamic_cast<TVnMainForm*>(group.Windows()->MainForm());
        QVERIFY(main);
        main->resize(1600, 1000);
        main->show();
        const auto activate = [main] {
            main->activateWindow();
            const bool active = QTest::qWaitForWindowActive(main);
            VnResourceDataModule().UpdateActions();
            return active;
        };
        group.Module.Action(show)->trigger();
        QVERIFY(table ? static_cast<QWidget*>(Shown<TCashFlowTableForm>(group))
                      : static_cast<QWidget*>(Shown<TCashFlowRMForm>(group)));
        QVERIFY(activate());

        // What the page must show: its title, the captions and, in the table, the amounts.
        TVnCashflowRowManager* layout = CashFlowLayout(group);
        QStringList captions;
        std::vector<QRegularExpression> amounts;
        for (int row = 0; row < layout->TableRowCount() && captions.size() < 4; ++row) {
            if (layout->TableAmountAt(row) == 0)
                continue;
            captions << layout->RowAtTableRow(row)->Caption();
            amounts.push_back(PrintedAmount(layout->TableAmountAt(row)));
        }
        QVERIFY(!captions.isEmpty());
        // Both under the statement's own title; the table's columns under what they hold: the
        // figures before adjustments, the adjustments and the group's year 2010.
        captions << GroupMessageText(257);
        // The group of a first year: the table prints, above its figures, that last year's are missing.
        if (table)
            captions << QStringLiteral("Innan justeringar") << QStringLiteral("Justeringar") << QStringLiteral("0110-1210")
                     << QString::fromUtf8("Fjorårets tall mangler");
        // A heading row prints its caption alone, no amount beside it.
        std::vector<QRegularExpression> headingAmounts;
        for (int row = 0; row < layout->TableRowCount() && table; ++row)
            if (layout->RowAtTableRow(row)->RowType() == kCfHeader)
                headingAmounts.emplace_back(QRegularExpression::escape(layout->RowAtTableRow(row)->Caption())
                                            + QStringLiteral(" +-?[0-9]"));
        QVERIFY(!table || !headingAmounts.empty());
        const auto check = [&](const QString& printed) {
            for (const QString& caption : captions)
                if (!printed.contains(caption))
                    return caption + QStringLiteral(" missing in\n") + printed;
            for (const QRegularExpression& amount : amounts)
                if (table && !printed.contains(amount))
                    return amount.pattern() + QStringLiteral(" missing in\n") + printed;
            for (const QRegularExpression& amount : headingAmounts)
                if (printed.contains(amount))
                    return amount.pattern() + QStringLiteral(" found in\n") + printed;
            return QString();
        };

        QTest::keyClick(main, Qt::Key_F6);
        const QString laidOut = printing.TakePrinted(true, QStringLiteral("cf-printed-%1.pdf").arg(table));
        QCOMPARE(check(laidOut), QString());
        // The statement of 38 rows under the words on what it lacks fits one landscape page: its
        // last row, the check "Avvik", once went alone onto a second page (the rows were cut into
        // pages of 37), and the layout's rows take two pages.
        QCOMPARE(laidOut.count(u'\f'), table ? 1 : 2);
        if (table)
            QVERIFY2(laidOut.section(u'\f', 0, 0).contains(QStringLiteral("Avvik: ")), qPrintable(laidOut));
        QToolBar* tools = main->MainToolBar();
        QWidget* printButton = tools->widgetForAction(group.Module.Action(QStringLiteral("PrintAction")));
        QVERIFY(printButton && printButton->isEnabled());
        QTest::mouseClick(printButton, Qt::LeftButton);
        QCOMPARE(check(printing.TakePrinted()), QString());

        PreviewLog previews;
        previews.Expect();
        QTest::keyClick(main, Qt::Key_F2, Qt::ControlModifier);
        QCOMPARE(previews.Shown.size(), 1);
        // The preview of the view's first page, under the view's title: the table of a first year,
        // with the words on what it lacks above its lines, takes one page, the layout with its
        // rows that feed the lines two.
        const QString& preview = previews.Shown.front();
        QVERIFY2(preview.contains(GroupMessageText(257))
                     && preview.endsWith(table ? QStringLiteral("1 of 1") : QStringLiteral("1 of 2")),
                 qPrintable(preview));

        // The preview of the menu item prints what it shows.
        QVERIFY(activate());
        vntest::WhenModal<TPreviewForm>([table](TPreviewForm& preview) {
            preview.grab().save(vntest::GrabPath(QStringLiteral("cf-preview-%1.png").arg(table)));
            preview.PrintButton()->click();
            preview.reject();
        });
        QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Arkiv"), QString::fromUtf8("För&handsgranska")));
        QCOMPARE(check(printing.TakePrinted()), QString());
        QCOMPARE(printing.Files->Messages->shown, QStringList());
    }
};

VN_TEST_CLASS(TstVnCashFlowWindows);
#include "tst_VnCashFlowWindows.moc"
