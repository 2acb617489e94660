#include "AcquisitionFormsSupport.h"
#include "ImportedGroup.h"
#include "reports/ui/FilePrinterCatalog.h"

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

// The text of a PDF file with its lines as printed (pdftotext -layout); empty when unreadable.
QString PdfLaidOutText(const QString& file)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Whether a printed line holds the caption and, as its first figure, the amount written whole
// (a line of 0 shows "0" or no figure; the check row must show its "0").
bool PrintedOnItsLine(const QString& printed, const QString& caption, double amount)
{
    static const QRegularExpression firstFigure(QStringLiteral("(?:^|\\s)(-?\\s?\\d{1,3}(?:\\s?\\d{3})*)(?:\\s|$)"));
    const bool check = caption.startsWith(QStringLiteral("Avvik:"));
    for (const QString& line : printed.split(u'\n')) {
        const qsizetype at = line.indexOf(caption);
        if (at < 0)
            continue;
        const QString rest = line.mid(at + caption.size());
        const QRegularExpressionMatch figure = firstFigure.match(rest);
        if (!figure.hasMatch()) {
            if (amount == 0 && !check)
                return true;
            continue;
        }
        QString digits = figure.captured(1);
        digits.remove(QRegularExpression(QStringLiteral("\\s")));
        if (digits.toDouble() == RoundHalfEven(0, amount))
            return true;
    }
    return false;
}

// The figures printed on the line of the caption, in order, each written whole.
QStringList PrintedFigures(const QString& printed, const QString& caption)
{
    static const QRegularExpression figure(QStringLiteral("(?:^|\\s)(-?\\d{1,3}(?: \\d{3})*)(?=\\s|$)"));
    QStringList figures;
    for (const QString& line : printed.split(u'\n')) {
        const qsizetype at = line.indexOf(caption);
        if (at < 0)
            continue;
        for (const QRegularExpressionMatch& match : figure.globalMatch(line.mid(at + caption.size())))
            figures << match.captured(1).remove(u' ');
        break;
    }
    return figures;
}

// The program's report libraries with the file printer "Office" as the printer of the
// preferences: what the program prints comes out as PDF files.
struct PdfPrinting
{
    PdfPrinting()
    {
        RegisterReports();
        RegisterReportsUi();
        RegisterReportsGroup();
        Files = std::make_unique<FilePrinterFixture>();
        Files->Catalog->Printers = {FilePrinter(QStringLiteral("Office"))};
        Files->Catalog->Default = QStringLiteral("Office");
        TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
        TZOLSettings& store = TZOLSettings::GetInstance();
        store.WriteBool(kPrinterPrefsSection, QStringLiteral("UseWinDefault"), false, false);
        store.WriteString(kPrinterPrefsSection, QStringLiteral("Device"), false, QStringLiteral("Office"));
        store.WriteString(kPrinterPrefsSection, QStringLiteral("Driver"), false, QStringLiteral("Generic PDF"));
        store.WriteString(kPrinterPrefsSection, QStringLiteral("Port"), false, QStringLiteral("CUPS"));
        Ready = CreatePrinterObjects();
    }
    ~PdfPrinting()
    {
        FreePrinterObjects();
        Files.reset();
        UnregisterReports();
    }
    PdfPrinting(const PdfPrinting&) = delete;
    PdfPrinting& operator=(const PdfPrinting&) = delete;

    // The text of what the printer printed since the last call (each job is its first document),
    // or empty when nothing was printed.
    QString TakePrinted(bool asLaidOut = false) const
    {
        const QString file = Files->Catalog->OutputFile(QStringLiteral("Office"), 1);
        const QString text = !QFile::exists(file) ? QString() : asLaidOut ? PdfLaidOutText(file) : PdfText(file);
        QFile::remove(file);
        return text;
    }

    std::unique_ptr<FilePrinterFixture> Files;
    bool Ready = false;
};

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

// A company of 2025 on the Swedish chart whose year is closed (the result on 2099 through 8999),
// every account named so that the import asks nothing.
SieText CashFlowCompany(const QString& orgNo, const QString& name, const std::vector<std::pair<int, int>>& balances,
                        const std::vector<std::pair<int, int>>& results)
{
    QStringList lines{u"#FLAGGA 0"_qs, u"#ORGNR "_qs + orgNo, u"#FNAMN \""_qs + name + u'"',
                      u"#RAR 0 20250101 20251231"_qs, u"#KPTYP EUBAS97"_qs};
    for (const auto& amounts : {balances, results})
        for (const auto& [account, amount] : amounts)
            lines << QStringLiteral("#KONTO %1 \"Konto %1\"").arg(account);
    lines << u"#KONTO 8999 \"Årets resultat\""_qs;
    for (const auto& [account, amount] : balances)
        lines << QStringLiteral("#UB 0 %1 %2.00").arg(account).arg(amount);
    int result = 0;
    for (const auto& [account, amount] : results) {
        lines << QStringLiteral("#RES 0 %1 %2.00").arg(account).arg(amount);
        result += amount;
    }
    lines << QStringLiteral("#RES 0 8999 %1.00").arg(-result);
    return {name.section(u' ', 0, 0).toLower() + u".se"_qs, lines};
}

// A row of the balance worksheet by caption (null when there is none).
const TVnRMRow* CashFlowBalanceRow(TVnRoot& root, const QString& caption)
{
    const TVnRMRow* found = nullptr;
    root.BalanceLayout()->ForEachRowButCompanyRows([&](TRMRow* row) {
        if (!found && row->Caption() == caption)
            found = dynamic_cast<const TVnRMRow*>(row);
    });
    return found;
}


// The amount the cash-flow table shows on the row with that caption (NaN when there is none).
double CashFlowTableAmount(TCashFlowTableForm& table, TVnCashflowRowManager& layout, const QString& caption)
{
    QAbstractItemModel* model = table.Table(TCashFlowTableForm::kBase)->model();
    for (int row = 0; row < layout.TableRowCount(); ++row)
        if (layout.RowAtTableRow(row)->Caption() == caption)
            return model->data(model->index(row, 0), Qt::EditRole).toDouble();
    return std::nan("");
}

} // namespace

// The statement's lines and figures of a worked example.
using CashFlowExampleFigures = std::vector<std::pair<QString, double>>;
Q_DECLARE_METATYPE(CashFlowExampleFigures)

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
    // The worked examples as a user makes them, in groups imported from SIE files (the companies'
    // figures are 2025's; last year's group goes into a period column of the balance worksheet):
    // the cash-flow table of the menu and its printout show the statement to the krone, each
    // printed figure on the line of its caption, and it ties out.
    // E1: P and S, bought in 2015 at book value; P bought machinery for 300 and repaid 200 of debt
    // (typed on its page "Kontantstrøm"). E2: P, which last year held cash 1 000 and receivables
    // 500, buys all of S on 1 January 2025 for 1 000 in cash; S then held cash 260 and
    // receivables 640 (typed on its page "Kontantstrøm"), equity 900; goodwill 100 over 5 years.
    // P earns 300 in cash, S 200 that its customers still owe.
    // E3: P (last year cash 2 000) earns 600 in cash and buys all of S on 1 April for 1 800 in
    // cash. S held cash 300 and receivables 700 then, and had earned 200 since 1 January after a
    // depreciation of 80 (typed on its page); it earns 480 after a depreciation of 240 to the year
    // end. Goodwill 200 over 5 years, 30 for nine months. Operating 1 050 + 240 + 30 - 200; the
    // purchase -(1 800 - 300); P 800 and S 820 at the end.
    // E4: P and its wholly owned S (bought at book value in 2015). Last year the group held
    // machinery 2 000, cash 2 000, dividend owed 600, tax payable 300, deferred tax 100. P sells
    // 5 000 and pays costs of 3 200, depreciates 400, sells a machine of book value 500 for 350
    // (the loss 150 among its costs), buys machinery for 900, pays the dividend and last year's
    // tax; tax cost 320 (300 payable, deferred tax up 20). S earns 300 in cash. Operating 1 550 -
    // 300 + 150 + 400; investing -900 + 350; the dividend paid -600 (typed in its row).
    // E5: P owns all of F, a EUR company bought at book value (EUR 200) when the rate was 10.00;
    // last year F held cash and receivables of EUR 100 each, P cash 2 000. F earns EUR 50 in cash,
    // P 400; closing rate 11.00, average 10.50: result 400 + 525, translation difference 225 (typed
    // with F's accounts, as a user does). Receivables 1 000 -> 1 100; cash 3 000 -> 4 050.
    // E6: P owns all of S (bought at book value 1 000 in 2015); last year P held cash 1 000, S
    // 2 500. On 1 January P sells 20 % of S for 700 in cash (the group's carrying amount 500, its
    // gain 200; P's own gain 500); S earns 500 in cash. Operating 700 - 200; the cash received
    // 700 in financing; P 1 700 and S 3 000 at the end.
    void workedExampleOnScreenAndOnPaper_data()
    {
        QTest::addColumn<int>("example");
        QTest::addColumn<CashFlowExampleFigures>("expected");
        // The words the table shows above the figures; none when the statement is complete.
        QTest::addColumn<QString>("words");
        QTest::newRow("E1") << 1
                            << CashFlowExampleFigures{{u"Resultat før skattekostnad"_qs, 250},
                                       {u"Ordinære avskrivninger"_qs, 100},
                                       {u"Endring i kundefordringer"_qs, -100},
                                       {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 250},
                                       {u"Utbetalinger ved kjøp av varige driftsmidler"_qs, -300},
                                       {u"Endring i immaterielle eiendeler"_qs, 0},
                                       {u"Endring i finansielle anleggsmidler"_qs, 0},
                                       {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, -300},
                                       {u"Nedbetaling av langsiktig gjeld"_qs, -200},
                                       {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, -200},
                                       {u"Netto endring i kontanter og kontantekvivalenter"_qs, -250},
                                       {u"Beholdning ved periodens begynnelse"_qs, 500},
                                       {u"Beholdning ved periodens slutt"_qs, 250},
                                       {u"Avvik: begynnelse + endring - slutt"_qs, 0}}
                            << QString();
        // The repayment not typed: the check shows it, and the words name the debt that changed
        // with no line to explain it and say where loans are typed.
        QTest::newRow("E1 without the repayment") << 7
                            << CashFlowExampleFigures{{u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, 0},
                                       {u"Netto endring i kontanter og kontantekvivalenter"_qs, -50},
                                       {u"Avvik: begynnelse + endring - slutt"_qs, 200}}
                            << QString::fromUtf8("Beholdningen ved periodens begynnelse pluss netto endring er ikke "
                                                 "lik beholdningen ved periodens slutt: avviket står nederst. Endret "
                                                 "uten en linje i oppstillingen som forklarer dem: Gjeld til "
                                                 "kredittinstitusjoner. Kjøp og salg av driftsmidler, lån og avdrag "
                                                 "skrives inn på hvert selskaps side Kontantstrøm");
        QTest::newRow("E2") << 2
                            << CashFlowExampleFigures{{u"Resultat før skattekostnad"_qs, 480},
                                       {u"Avskrivning på goodwill"_qs, 20},
                                       {u"Endring i kundefordringer"_qs, -200},
                                       {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 300},
                                       {u"Kjøp av datterselskap, netto likvider"_qs, -740},
                                       {u"Endring i immaterielle eiendeler"_qs, 0},
                                       {u"Endring i finansielle anleggsmidler"_qs, 0},
                                       {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, -740},
                                       {u"Netto endring i kontanter og kontantekvivalenter"_qs, -440},
                                       {u"Beholdning ved periodens begynnelse"_qs, 1000},
                                       {u"Beholdning ved periodens slutt"_qs, 560},
                                       {u"Avvik: begynnelse + endring - slutt"_qs, 0}}
                            << QString();
        // S's balances at the acquisition not typed: its receivables count as a change, the check
        // shows the difference, marked, and the words name S.
        QTest::newRow("E2 without S's balances") << 3
                            << CashFlowExampleFigures{{u"Endring i kundefordringer"_qs, -840},
                                       {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, -340},
                                       {u"Netto endring i kontanter og kontantekvivalenter"_qs, -1080},
                                       {u"Beholdning ved periodens slutt"_qs, 560},
                                       {u"Avvik: begynnelse + endring - slutt"_qs, -640}}
                            << u"Balansen ved oppkjøpet mangler for Datter AB"_qs;
        QTest::newRow("E3 purchase on 1 April") << 4
                            << CashFlowExampleFigures{{u"Resultat før skattekostnad"_qs, 1050},
                                       {u"Ordinære avskrivninger"_qs, 240},
                                       {u"Avskrivning på goodwill"_qs, 30},
                                       {u"Endring i kundefordringer"_qs, -200},
                                       {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 1120},
                                       {u"Kjøp av datterselskap, netto likvider"_qs, -1500},
                                       {u"Endring i immaterielle eiendeler"_qs, 0},
                                       {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, -1500},
                                       {u"Netto endring i kontanter og kontantekvivalenter"_qs, -380},
                                       {u"Beholdning ved periodens begynnelse"_qs, 2000},
                                       {u"Beholdning ved periodens slutt"_qs, 1620},
                                       {u"Avvik: begynnelse + endring - slutt"_qs, 0}}
                            << QString();
        // S's depreciation before the purchase not typed: the line adds it back although the
        // result never held it, and the words name S.
        QTest::newRow("E3 without S's income before the purchase") << 5
                            << CashFlowExampleFigures{{u"Ordinære avskrivninger"_qs, 320},
                                       {u"Netto endring i kontanter og kontantekvivalenter"_qs, -300},
                                       {u"Avvik: begynnelse + endring - slutt"_qs, 80}}
                            << QString::fromUtf8("Avskrivninger, nedskrivninger og skattekostnad fra årets "
                                                 "begynnelse til oppkjøpet mangler for Datter AB");
        QTest::newRow("E4 disposal at a loss, dividend paid") << 9
                            << CashFlowExampleFigures{{u"Resultat før skattekostnad"_qs, 1550},
                                       {u"Periodens betalte skatt"_qs, -300},
                                       {u"Ordinære avskrivninger"_qs, 400},
                                       {u"Tap/gevinst ved salg av anleggsmidler"_qs, 150},
                                       {u"Endring i andre tidsavgrensningsposter"_qs, 0},
                                       {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 1800},
                                       {u"Utbetalinger ved kjøp av varige driftsmidler"_qs, -900},
                                       {u"Innbetalinger ved salg av varige driftsmidler"_qs, 350},
                                       {u"Netto kontantstrøm fra investeringsaktiviteter"_qs, -550},
                                       {u"Utbetalinger av utbytte"_qs, -600},
                                       {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, -600},
                                       {u"Netto endring i kontanter og kontantekvivalenter"_qs, 650},
                                       {u"Beholdning ved periodens begynnelse"_qs, 2000},
                                       {u"Beholdning ved periodens slutt"_qs, 2650},
                                       {u"Avvik: begynnelse + endring - slutt"_qs, 0}}
                            << QString();
        // E4 with S setting 40 aside to an untaxed reserve (BAS 8811 against 2120): the result before
        // tax falls by 40, the reserve's growth adds it back, so operating and the check stay as E4.
        QTest::newRow("E4 with an appropriation") << 10
                            << CashFlowExampleFigures{{u"Resultat før skattekostnad"_qs, 1510},
                                       {u"Endring i ubeskattede reserver"_qs, 40},
                                       {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 1800},
                                       {u"Netto endring i kontanter og kontantekvivalenter"_qs, 650},
                                       {u"Beholdning ved periodens slutt"_qs, 2650},
                                       {u"Avvik: begynnelse + endring - slutt"_qs, 0}}
                            << QString();
        // With or without a minority, E5's statement is the same.
        const CashFlowExampleFigures e5{{u"Resultat før skattekostnad"_qs, 925},
                                        {u"Endring i kundefordringer"_qs, -100},
                                        {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 825},
                                        {u"Effekt av valutakursendringer"_qs, 225},
                                        {u"Netto endring i kontanter og kontantekvivalenter"_qs, 1050},
                                        {u"Beholdning ved periodens begynnelse"_qs, 3000},
                                        {u"Beholdning ved periodens slutt"_qs, 4050},
                                        {u"Avvik: begynnelse + endring - slutt"_qs, 0}};
        QTest::newRow("E5 foreign subsidiary") << 8
                            << e5
                            << QString();
        // E5 with P holding 80 % of F, bought for 1 600 at book value: F's translation difference
        // 225 is the majority's 180 and the minority's 45, both on the line of exchange rates.
        QTest::newRow("E5 foreign subsidiary with a minority") << 11
                            << e5
                            << QString();
        QTest::newRow("E6 sale of shares") << 6
                            << CashFlowExampleFigures{{u"Resultat før skattekostnad"_qs, 700},
                                       {u"Gevinst ved salg av aksjer i datterselskap"_qs, -200},
                                       {u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs, 500},
                                       {u"Kjøp av datterselskap, netto likvider"_qs, 0},
                                       {u"Innbetalinger ved salg av aksjer i datterselskap"_qs, 700},
                                       {u"Netto kontantstrøm fra finansieringsaktiviteter"_qs, 700},
                                       {u"Netto endring i kontanter og kontantekvivalenter"_qs, 1200},
                                       {u"Beholdning ved periodens begynnelse"_qs, 3500},
                                       {u"Beholdning ved periodens slutt"_qs, 4700},
                                       {u"Avvik: begynnelse + endring - slutt"_qs, 0}}
                            << QString();
    }
    void workedExampleOnScreenAndOnPaper()
    {
        QFETCH(int, example);
        QFETCH(CashFlowExampleFigures, expected);
        QFETCH(QString, words);
        PdfPrinting printing;
        QVERIFY(printing.Ready);
        std::unique_ptr<ImportedGroup> made;
        MakeWorkedExample(example, true, made);
        if (QTest::currentTestFailed())
            return;
        ImportedGroup& group = *made;
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(1600, 1000);

        group.Module.UpdateActions();
        QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Vantrol"), QString::fromUtf8("V&antroltablå kassaflöde")));
        auto* table = Shown<TCashFlowTableForm>(group);
        QVERIFY(table);
        TVnCashflowRowManager* layout = CashFlowLayout(group);
        for (const auto& [caption, amount] : expected)
            QVERIFY2(CashFlowTableAmount(*table, *layout, caption) == amount,
                     qPrintable(caption + u' ' + QString::number(CashFlowTableAmount(*table, *layout, caption))));
        QCOMPARE(table->NoticeLabel()->isVisible(), !words.isEmpty());
        QVERIFY2(table->NoticeLabel()->text().startsWith(words), qPrintable(table->NoticeLabel()->text()));
        QVERIFY2(CutAmounts(*table).isEmpty(), qPrintable(CutAmounts(*table).join(u'\n')));
        QTest::qWait(50);
        SaveLook(main, QStringLiteral("cf3-example-%1-table.png").arg(example));

        // F6 prints the table: every line of the statement with its figure on the same printed
        // line, the check row's figure among them.
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        VnResourceDataModule().UpdateActions();
        QTest::keyClick(main, Qt::Key_F6);
        const QString printed = printing.TakePrinted(true);
        for (const auto& [caption, amount] : expected)
            QVERIFY2(PrintedOnItsLine(printed, caption, amount),
                     qPrintable(caption + u' ' + QString::number(amount) + QStringLiteral(" not on one line in\n") + printed));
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
        QCOMPARE(check(printing.TakePrinted()), QString());
        QToolBar* tools = main->MainToolBar();
        QWidget* printButton = tools->widgetForAction(group.Module.Action(QStringLiteral("PrintAction")));
        QVERIFY(printButton && printButton->isEnabled());
        QTest::mouseClick(printButton, Qt::LeftButton);
        QCOMPARE(check(printing.TakePrinted()), QString());

        PreviewLog previews;
        previews.Expect();
        QTest::keyClick(main, Qt::Key_F2, Qt::ControlModifier);
        QCOMPARE(previews.Shown.size(), 1);
        // The preview of the view's first page, under the view's title: the table fits one page,
        // the layout with its rows that feed the lines takes two.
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

    // E2 in its first year (no last year's figures), then "Nytt räkenskapsår": the year just
    // closed becomes last year's column of the table, and that column, on screen and on paper,
    // also after the group is saved and opened again, leaves out the start, the change lines,
    // the net change and the check its year could not make, instead of a start and a check of 0
    // that would claim the first year tied out. Its other figures stay; the new year's column
    // starts from the closing cash and checks its own figures.
    void firstYearBecomesLastYearsColumn()
    {
        PdfPrinting printing;
        QVERIFY(printing.Ready);
        std::unique_ptr<ImportedGroup> made;
        MakeWorkedExample(2, false, made);
        if (QTest::currentTestFailed())
            return;
        ImportedGroup& group = *made;
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(1600, 1000);
        const auto openTable = [&]() -> TCashFlowTableForm* {
            group.Module.UpdateActions();
            if (!vntest::ClickMenuItem(*main, QStringLiteral("&Vantrol"), QString::fromUtf8("V&antroltablå kassaflöde")))
                return nullptr;
            return Shown<TCashFlowTableForm>(group);
        };
        TCashFlowTableForm* table = openTable();
        QVERIFY(table);
        // What the sum table shows in a column on the row of a caption.
        const auto shown = [&](int column, const QString& caption) {
            TVnCashflowRowManager* layout = CashFlowLayout(group);
            QAbstractItemModel* model = table->Table(TCashFlowTableForm::kSums)->model();
            for (int row = 0; row < layout->TableRowCount(); ++row)
                if (layout->RowAtTableRow(row)->Caption() == caption)
                    return model->data(model->index(row, column), Qt::DisplayRole).toString();
            return QStringLiteral("no row");
        };
        const QString start = QString::fromUtf8("Beholdning ved periodens begynnelse");
        const QString net = QString::fromUtf8("Netto endring i kontanter og kontantekvivalenter");
        const QString check = QString::fromUtf8("Avvik: begynnelse + endring - slutt");
        const QStringList unknown{start, net, check, QString::fromUtf8("Endring i kundefordringer"),
                                  QString::fromUtf8("Endring i immaterielle eiendeler")};
        // The year's own column leaves them out too; the goodwill left at the year's end is no
        // change of the intangible assets.
        for (const QString& caption : unknown)
            QVERIFY2(shown(1, caption).isEmpty(), qPrintable(caption + u' ' + shown(1, caption)));
        QCOMPARE(shown(1, u"Resultat før skattekostnad"_qs), u"480"_qs);

        vntest::WhenModal<TConvertYearForm>([](TConvertYearForm& form) {
            form.NextButton->click();
            form.FinishButton->click();
        });
        QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Arkiv"),
                                      QString::fromUtf8("N&ytt räkenskapsår / Ny period...")));
        group.RunQueue();
        const auto lastYearsColumn = [&] {
            if (table->PartHeader(table->Table(TCashFlowTableForm::kSums), 2, Qt::DisplayRole) != u"0125-1225"_qs)
                return QStringLiteral("no column 0125-1225");
            for (const QString& caption : unknown)
                if (!shown(2, caption).isEmpty())
                    return caption + QStringLiteral(" shows ") + shown(2, caption);
            if (shown(2, u"Resultat før skattekostnad"_qs) != u"480"_qs
                || shown(2, u"Kjøp av datterselskap, netto likvider"_qs) != FormatScreenAmount(0, -740)
                || shown(2, u"Beholdning ved periodens slutt"_qs) != u"560"_qs)
                return QStringLiteral("last year's figures lost");
            // The new year starts from the closing cash and checks its own start + change - end.
            TVnCashflowRowManager* layout = CashFlowLayout(group);
            const double own = CashFlowTableAmount(*table, *layout, start) + CashFlowTableAmount(*table, *layout, net)
                               - CashFlowTableAmount(*table, *layout, u"Beholdning ved periodens slutt"_qs);
            if (shown(1, start) != u"560"_qs || shown(1, check) != FormatScreenAmount(0, own))
                return QStringLiteral("the year shows %1 and %2").arg(shown(1, start), shown(1, check));
            return QString();
        };
        table = openTable();
        QVERIFY(table);
        QCOMPARE(lastYearsColumn(), QString());
        QTest::qWait(50);
        SaveLook(main, QStringLiteral("cf-last-year-of-a-first-year.png"));

        // On paper the lines of the four columns (before adjustments, adjustments, the year, last
        // year) hold three figures where last year's could not be made.
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        VnResourceDataModule().UpdateActions();
        QTest::keyClick(main, Qt::Key_F6);
        const QString printed = printing.TakePrinted(true);
        for (const QString& caption : unknown)
            QVERIFY2(PrintedFigures(printed, caption).size() == 3, qPrintable(caption + u'\n' + printed));
        QCOMPARE(PrintedFigures(printed, u"Beholdning ved periodens slutt"_qs).value(3), u"560"_qs);

        QTemporaryDir target;
        const QString file = target.filePath(QStringLiteral("Kassa.vtr"));
        QVERIFY(group.SaveCloseAndReopen(file));
        main = ShownMainWindow(group);
        QVERIFY(main);
        table = openTable();
        QVERIFY(table);
        QCOMPARE(lastYearsColumn(), QString());
    }

    // The minority's share of the translation differences is last year's figure in the next year:
    // "Nytt räkenskapsår" carries E5's 45 (of F held 80 %) into KOMPKFSUM's last-year field, so the
    // line of exchange rates of the new year, whose companies hold no figures yet, takes the
    // whole 225 out again, the majority's 180 and the minority's 45.
    void minorityTranslationCarriedIntoTheNextYear()
    {
        std::unique_ptr<ImportedGroup> made;
        MakeWorkedExample(11, true, made);
        if (QTest::currentTestFailed())
            return;
        ImportedGroup& group = *made;
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        TVnRoot* root = group.Root();
        QCOMPARE(DcGetFloat(FormField(*root, "KOMPKFSUM", 1, "sid1 F90 value")), 45.0);
        vntest::WhenModal<TConvertYearForm>([](TConvertYearForm& form) {
            form.NextButton->click();
            form.FinishButton->click();
        });
        QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Arkiv"),
                                      QString::fromUtf8("N&ytt räkenskapsår / Ny period...")));
        group.RunQueue();
        QCOMPARE(DcGetFloat(FormField(*root, "KOMPKFSUM", 1, "sid1 F91 value")), 45.0);
        group.Module.UpdateActions();
        QVERIFY(vntest::ClickMenuItem(*main, QStringLiteral("&Vantrol"), QString::fromUtf8("V&antroltablå kassaflöde")));
        auto* table = Shown<TCashFlowTableForm>(group);
        QVERIFY(table);
        QCOMPARE(CashFlowTableAmount(*table, *CashFlowLayout(group), u"Effekt av valutakursendringer"_qs), -225.0);
    }

private:
    // Worked example Example as a user makes it (see workedExampleOnScreenAndOnPaper_data): the
    // group imported from SIE files, the acquisition and what is typed on the pages. With
    // WithLastYear last year's group goes into the balance worksheet's period column; without it
    // the group is in its first year.
    static void MakeWorkedExample(int example, bool withLastYear, std::unique_ptr<ImportedGroup>& made)
    {
        const bool e1 = example == 1 || example == 7;
        const bool e3 = example == 4 || example == 5;
        const bool e6 = example == 6;
        const bool e5 = example == 8 || example == 11;
        // E5 with a minority: P holds 80 % of F, bought for 1 600.
        const double share = example == 11 ? 0.8 : 1;
        const int price = example == 11 ? 1600 : 2000;
        const bool e4 = example == 9 || example == 10;
        std::vector<SieText> files;
        CashFlowExampleFigures lastYear;
        if (e1) {
            files = {CashFlowCompany(u"556000-0001"_qs, u"Mor AB"_qs,
                                     {{1210, 1000}, {1300, 300}, {1510, 300}, {1920, 200}, {2081, -100}, {2091, -1100},
                                      {2099, -200}, {2350, -400}},
                                     {{3010, -270}, {7832, 70}}),
                     CashFlowCompany(u"556000-0002"_qs, u"Datter AB"_qs,
                                     {{1210, 200}, {1510, 100}, {1920, 50}, {2081, -100}, {2091, -200}, {2099, -50}},
                                     {{3010, -80}, {7832, 30}})};
            lastYear = {{u"Bankinnskudd, kontanter o.l."_qs, 500},
                        {u"Kundefordringer"_qs, 300},
                        {u"Maskiner og anlegg"_qs, 1000},
                        {u"Gjeld til kredittinstitusjoner"_qs, -600}};
        } else if (e3) {
            // S's accounts hold its whole year: sales 1 000 + 3 000, costs 720 + 2 280, depreciation
            // 80 + 240.
            files = {CashFlowCompany(u"556000-0001"_qs, u"Mor AB"_qs,
                                     {{1310, 1800}, {1920, 800}, {2081, -1000}, {2091, -1000}, {2099, -600}},
                                     {{3010, -600}}),
                     CashFlowCompany(u"556000-0002"_qs, u"Datter AB"_qs,
                                     {{1210, 360}, {1510, 900}, {1920, 820}, {2081, -500}, {2091, -900}, {2099, -680}},
                                     {{3010, -4000}, {4010, 3000}, {7832, 320}})};
            lastYear = {{u"Bankinnskudd, kontanter o.l."_qs, 2000}};
        } else if (e4) {
            files = {CashFlowCompany(u"556000-0001"_qs, u"Mor AB"_qs,
                                     {{1210, 2000}, {1310, 500}, {1920, 1850}, {2081, -1000}, {2091, -2000}, {2099, -930},
                                      {2240, -120}, {2510, -300}},
                                     {{3010, -5000}, {4010, 3200}, {7832, 400}, {7970, 150}, {8910, 300}, {8940, 20}}),
                     CashFlowCompany(u"556000-0002"_qs, u"Datter AB"_qs,
                                     example == 10
                                         ? std::vector<std::pair<int, int>>{{1920, 800}, {2081, -100}, {2091, -400}, {2099, -260}, {2120, -40}}
                                         : std::vector<std::pair<int, int>>{{1920, 800}, {2081, -100}, {2091, -400}, {2099, -300}},
                                     example == 10 ? std::vector<std::pair<int, int>>{{3010, -800}, {4010, 500}, {8811, 40}}
                                                   : std::vector<std::pair<int, int>>{{3010, -800}, {4010, 500}})};
            lastYear = {{u"Bankinnskudd, kontanter o.l."_qs, 2000}, {u"Maskiner og anlegg"_qs, 2000},
                        {u"Utbytte"_qs, -600}, {u"Betalbar skatt"_qs, -300}, {u"Utsatt skatt"_qs, -100}};
        } else if (e5) {
            files = {CashFlowCompany(u"556000-0001"_qs, u"Mor AB"_qs,
                                     {{1310, price}, {1920, 2400}, {2081, -1000}, {2091, -1000 - price}, {2099, -400}},
                                     {{3010, -400}}),
                     CashFlowCompany(u"556000-0002"_qs, u"Datter AB"_qs,
                                     {{1510, 100}, {1920, 150}, {2081, -100}, {2091, -100}, {2099, -50}},
                                     {{3010, -250}, {4010, 200}})};
            lastYear = {{u"Bankinnskudd, kontanter o.l."_qs, 3000}, {u"Kundefordringer"_qs, 1000}};
        } else if (e6) {
            // P's gain on the shares sold (700 - 200 of their cost) among its financial income.
            files = {CashFlowCompany(u"556000-0001"_qs, u"Mor AB"_qs,
                                     {{1310, 800}, {1920, 1700}, {2081, -1000}, {2091, -1000}, {2099, -500}},
                                     {{8070, -500}}),
                     CashFlowCompany(u"556000-0002"_qs, u"Datter AB"_qs,
                                     {{1920, 3000}, {2081, -1000}, {2091, -1500}, {2099, -500}}, {{3010, -500}})};
            lastYear = {{u"Bankinnskudd, kontanter o.l."_qs, 3500}};
        } else {
            files = {CashFlowCompany(u"556000-0001"_qs, u"Mor AB"_qs,
                                     {{1300, 1000}, {1510, 500}, {1920, 300}, {2081, -500}, {2091, -1000}, {2099, -300}},
                                     {{3010, -300}}),
                     CashFlowCompany(u"556000-0002"_qs, u"Datter AB"_qs,
                                     {{1510, 840}, {1920, 260}, {2081, -100}, {2091, -800}, {2099, -200}}, {{3010, -200}})};
            lastYear = {{u"Bankinnskudd, kontanter o.l."_qs, 1000}, {u"Kundefordringer"_qs, 500}};
        }
        made = std::make_unique<ImportedGroup>(QStringList{}, files);
        ImportedGroup& group = *made;
        QVERIFY(group.Imported);
        TVnRoot* root = group.Root();
        auto* main = ShownMainWindow(group);
        QVERIFY(main);
        main->resize(1600, 1000);
        TAcquisitionModule& module = *root->GetAcquisitionModule();
        module.SetActive(true);
        module.Synchronize();
        TJuridicalPerson* subsidiary = SubsidiaryWithForms(*root);
        QVERIFY(subsidiary);
        QCOMPARE(subsidiary->Name(), u"Datter AB"_qs);
        TJuridicalPerson* parent = root->ParentCompany();
        QVERIFY(parent);
        QVERIFY(DcSetFloat(FormField(*root, "ACQ", 1, "sid1 F2 value"), share));
        const auto typeOnPage = [](TJuridicalPerson& company, const char* field, int amount) {
            TValuePath path;
            return DcChildPath(company.Forms().PathOfName(QStringLiteral("KOMPKF")), QLatin1String(field), path)
                   && DcSetInteger(path, amount);
        };
        if (e1) {
            QVERIFY(EnterAcquisition(*root, "2015-1-1", 300, 100, 200));
            QVERIFY(typeOnPage(*parent, "sid1 F10 value", 300));
            if (example == 1)
                QVERIFY(typeOnPage(*parent, "sid1 F25 value", 200));
        } else if (e3) {
            QVERIFY(EnterAcquisition(*root, "2025-4-1", 1800, 500, 900));
            // The result from 1 January to the purchase, the cash paid and the cash S held.
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F13 value"), 200));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F4 value"), 1800));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F5 value"), 300));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F23 value"), 5));
            QVERIFY(typeOnPage(*subsidiary, "sid1 F31 value", 700));
            if (example == 4)
                QVERIFY(typeOnPage(*subsidiary, "sid1 F41 value", 80));
        } else if (e4) {
            QVERIFY(EnterAcquisition(*root, "2015-1-1", 500, 100, 400));
            QVERIFY(typeOnPage(*parent, "sid1 F10 value", 900));
            QVERIFY(typeOnPage(*parent, "sid1 F13 value", 350));
            QVERIFY(typeOnPage(*parent, "sid1 F44 value", 150));
        } else if (e5) {
            // F in euro: the equity bought at its own rate 10.00, the other balances at the closing
            // rate 11.00, the result at the average 10.50; its translation difference 2 750 -
            // (1 000 + 1 000 + 525) typed with its accounts.
            TCurrencyTranslationForm* currencies = root->CurrencyTable();
            QVERIFY(currencies);
            if (currencies->IndexOf(QStringLiteral("EUR")) < 0)
                QVERIFY(currencies->AddCurrency(QStringLiteral("Euro"), QStringLiteral("EUR"), 1));
            const int euro = currencies->IndexOf(QStringLiteral("EUR"));
            QVERIFY(euro >= 0);
            currencies->SetRateText(euro, kRateAverage, QStringLiteral("10.5"));
            currencies->SetRateText(euro, kRateClosing, QStringLiteral("11"));
            currencies->SetRateText(euro, kRateOwn, QStringLiteral("10"));
            QVERIFY(EnterAcquisition(*root, "2015-1-1", price, 100, 100));
            subsidiary->Accounts().SetCurrency(QStringLiteral("EUR"));
            for (int i = 0; i < subsidiary->Accounts().Count(); ++i) {
                TAccountClass* account = subsidiary->Accounts().Edit(i);
                const bool bought = account->Number == 2081 || account->Number == 2091;
                account->RateKind = bought ? kRateOwn
                                    : account->AccountClass == kAccountBalance && account->Number != 2099 ? kRateClosing
                                                                                                           : kRateAverage;
            }
            subsidiary->Accounts().SetCurrencyDiff(-225);
            subsidiary->Accounts().AddCurrencyDiffAccount(subsidiary);
            subsidiary->SetForeign(true);
            root->IncomeLayout()->PlaceAllCompanies();
            root->BalanceLayout()->PlaceAllCompanies();
            module.WriteRatesToAllCompanies();
            QVERIFY(DcSetFloat(FormField(*root, "ACQ", 1, "sid1 F7 value"), 10.0));
        } else if (e6) {
            QVERIFY(EnterAcquisition(*root, "2015-1-1", 1000, 1000, 0));
            // The sale as a user makes it: "Nytt förvärv/avyttring" with -20 %, then its page.
            const std::optional<bool> refused = PressNewAcquisition(group, main, -20);
            QVERIFY(refused && !*refused);
            QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F2 value")), -0.2);
            QVERIFY(DcSetString(FormField(*root, "ACQ", 2, "sid1 F1 value"), QStringLiteral("2025-1-1")));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F3 value"), 700));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F4 value"), 700));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F10 value"), 1000));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 2, "sid1 F11 value"), 1500));
            QCOMPARE(DcGetFloat(FormField(*root, "ACQ", 2, "sid1 F24 value")), 200.0);
        } else {
            QVERIFY(EnterAcquisition(*root, "2025-1-1", 1000, 100, 800));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F4 value"), 1000));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F5 value"), 260));
            QVERIFY(DcSetInteger(FormField(*root, "ACQ", 1, "sid1 F23 value"), 5));
            if (example == 2)
                QVERIFY(typeOnPage(*subsidiary, "sid1 F31 value", 640));
        }
        QVERIFY(group.Run("ShowTableBalanceRowManagerAction"));
        group.RunQueue();
        module.RecalculateRows();
        if (withLastYear) {
            // Last year's group in the balance worksheet's period column.
            TbcEditTableRefPeriod column;
            column.Action = 2;
            column.Header = u"2024"_qs;
            column.Period = u"01012024-31122024"_qs;
            TBroadcast::Send(root, kbcEditTableRefPeriod, &column);
            auto* balance = dynamic_cast<TGridManager*>(root->BalanceLayout()->GridManager());
            QVERIFY(balance);
            for (const auto& [caption, amount] : lastYear) {
                const TVnRMRow* row = CashFlowBalanceRow(*root, caption);
                QVERIFY2(row, qPrintable(caption));
                balance->SetTotalValue(2, row->TableRowIndex(), amount);
            }
        }

        if (e4) {
            // The dividend paid, typed in its row of the layout.
            TVnCashflowRowManager* statement = CashFlowLayout(group);
            QVERIFY(statement);
            TRMRow* paid = nullptr;
            for (TRMRow* row = statement->Root(); row && !paid; row = row->NextRow())
                paid = row->Caption() == u"Utbetalt utbytte"_qs ? row : nullptr;
            QVERIFY(paid);
            paid->TRMRow::SetUB(-600);
        }
    }
};

VN_TEST_CLASS(TstVnCashFlowWindows);
#include "tst_VnCashFlowWindows.moc"
