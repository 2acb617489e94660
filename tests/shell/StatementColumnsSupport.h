#pragma once

// What the group's statements show in one column, as the user opens them from the menu: the
// worksheets' total part and the cash-flow table's sum part, a line a row ("caption: text"), to
// compare a year with the same year shown again later (last year's column after "Nytt år").

#include "AcquisitionFormsSupport.h"
#include "CashFlowWindowSupport.h"
#include "ImportedGroup.h"
#include "ShellTesting.h"

#include "System/Data/DataProvider.h"
#include "group/Broadcast.h"
#include "reports/RendableReport.h"
#include "reports/group/PrintGridManager.h"
#include "tables/GridManager.h"
#include "tables/TablePrintOptions.h"
#include "tables/ui/TableMonitorForm.h"

#include <QMainWindow>
#include <climits>
#include <tuple>

namespace shelltest {

// One column of what a window shows, a line a row: "caption: text" (the control row "Kontroll").
using ShownColumn = QStringList;

// The worksheet the action opens, as its window shows the total part's column (1 the year, 2 last
// year), the control row last.
inline ShownColumn WorksheetColumn(ImportedGroup& group, const char* action, bool income, int column)
{
    if (!group.Run(action))
        return {u"no worksheet"_qs};
    group.RunQueue();
    auto* monitor = dynamic_cast<TTableMonitorForm*>(group.Windows()->ActiveMonitor());
    TVnRowManager* layout = income ? group.Root()->IncomeLayout() : group.Root()->BalanceLayout();
    if (!monitor || !layout)
        return {u"no worksheet window"_qs};
    ShownColumn lines;
    for (int row = 0; row < layout->TableRowCount(); ++row)
        lines << layout->TableRowAt(row)->Caption() + u": "_qs
                     + monitor->CellText(TGridManager::kPartTotal, row, column, INT_MAX);
    // The balance sheet's control row checks each column's own sides. The income worksheet's
    // checks the year's companies against the balance sheet; a period column holds no companies
    // and shows none.
    if (!income)
        lines << u"Kontroll: "_qs + monitor->CellText(TGridManager::kPartTotal, -1, column, INT_MAX);
    return lines;
}

// Last year's group (balance rows by caption and their figures) typed into a period column of the
// balance worksheet, as a user types it.
inline void TypeLastYear(TVnRoot& root, const std::vector<std::pair<QString, double>>& lastYear)
{
    // The year before the group's ("ddmmyyyy").
    const int year = root.GroupYearStart().right(4).toInt() - 1;
    TbcEditTableRefPeriod column;
    column.Action = 2;
    column.Header = QString::number(year);
    column.Period = QStringLiteral("0101%1-3112%1").arg(year);
    TBroadcast::Send(&root, kbcEditTableRefPeriod, &column);
    auto* balance = dynamic_cast<TGridManager*>(root.BalanceLayout()->GridManager());
    QVERIFY(balance);
    for (const auto& [caption, amount] : lastYear) {
        const int row = RowOfCaption(*root.BalanceLayout(), caption);
        QVERIFY2(row >= 0, qPrintable(caption));
        balance->SetTotalValue(2, row, amount);
    }
}

// The cash-flow table from the menu, as its sum part shows a column (1 the year, 2 last year).
inline ShownColumn CashFlowColumn(ImportedGroup& group, QMainWindow& main, int column)
{
    group.Module.UpdateActions();
    if (!vntest::ClickMenuItem(main, QStringLiteral("&Vantrol"), QString::fromUtf8("V&antroltablå kassaflöde")))
        return {u"no menu item"_qs};
    auto* table = Shown<TCashFlowTableForm>(group);
    TVnCashflowRowManager* layout = CashFlowLayout(group);
    if (!table || !layout)
        return {u"no cash-flow table"_qs};
    QAbstractItemModel* model = table->Table(TCashFlowTableForm::kSums)->model();
    ShownColumn lines;
    for (int row = 0; row < layout->TableRowCount(); ++row)
        lines << layout->RowAtTableRow(row)->Caption() + u": "_qs
                     + model->data(model->index(row, column), Qt::DisplayRole).toString();
    return lines;
}

// The same with the no-break spaces of the figures as plain spaces, as hand-worked lines write them.
inline ShownColumn CashFlowColumnPlain(ImportedGroup& group, QMainWindow& main, int column)
{
    ShownColumn lines = CashFlowColumn(group, main, column);
    for (QString& line : lines)
        line.replace(QChar(0xA0), u' ');
    return lines;
}

// Every statement of the group as shown in one column: the year's (1) or last year's (2).
struct ShownStatements
{
    ShownColumn Balance, Income, CashFlow;
};

inline ShownStatements StatementsShown(ImportedGroup& group, QMainWindow& main, int column)
{
    return {WorksheetColumn(group, "ShowTableBalanceRowManagerAction", false, column),
            WorksheetColumn(group, "ShowTableIncomeRowmanagerAction", true, column),
            CashFlowColumn(group, main, column)};
}

// The texts the printed worksheet (the income statement's "Konsernresultat" or the balance
// sheet's "Konsernbalanse", the total part: "Sum justeringer" and the group's column, and last
// year's where it prints) gives the row with that caption: the caption, then one text per column
// of its page, read where the column's figure ends (empty where the cell is blank); empty when no
// page holds the row.
inline QStringList PrintedWorksheetRow(TVnRoot& root, bool income, const QString& caption)
{
    TVnRowManager* layout = income ? root.IncomeLayout() : root.BalanceLayout();
    auto* grid = layout ? dynamic_cast<TGridManager*>(layout->GridManager()) : nullptr;
    if (!grid)
        return {};
    TTablePrintOptions options(1, grid);
    options.CompanyColumns = false;
    options.CompanySumColumn = false;
    options.EliminateColumns = false;
    options.TotSumColumns = true;
    auto report = MakeReport<TPrintGridManager>(std::make_shared<TDataProvider>(), false, options, *grid,
                                                income ? u"Konsernresultat"_qs : u"Konsernbalanse"_qs);
    report->Generate();
    for (int page = 1; page <= report->GetPageCount(QString()) && page <= int(report->PageBreaks().size()); ++page)
        for (const auto& row : report->Page(page).BodyRows) {
            const auto textAt = [&row](double x) {
                for (int i = 0; i < row->Items().Count(); ++i)
                    if (const auto* text = dynamic_cast<const TPrnTextObj*>(row->Items().Item(i)); text && text->X == x)
                        return text->DisplayText;
                return QString();
            };
            if (textAt(1) != caption)
                continue;
            QStringList texts{caption};
            const TPageBreakData& columns = report->PageBreaks()[std::size_t(page - 1)];
            for (int k = 0; k <= columns.LastColumn - columns.FirstColumn; ++k)
                texts << textAt(report->CaptionEdge() - 1 + k * report->ColumnWidth());
            return texts;
        }
    return {};
}

// The lines where last year's column differs from the year as it was shown, "was | now".
inline QStringList Differences(const ShownColumn& was, const ShownColumn& now)
{
    QStringList differ;
    if (was.size() != now.size())
        differ << QStringLiteral("%1 lines for %2").arg(now.size()).arg(was.size());
    for (qsizetype i = 0; i < std::min(was.size(), now.size()); ++i)
        if (was[i] != now[i])
            differ << was[i] + u" | "_qs + now[i];
    return differ;
}

inline QString StatementDifferences(const ShownStatements& was, const ShownStatements& now)
{
    QStringList differ;
    for (const auto& [name, a, b] : {std::tuple{"balance", &was.Balance, &now.Balance},
                                     std::tuple{"income", &was.Income, &now.Income},
                                     std::tuple{"cash flow", &was.CashFlow, &now.CashFlow}})
        for (const QString& line : Differences(*a, *b))
            differ << QLatin1String(name) + u": "_qs + line;
    return differ.join(u'\n');
}

// One column of "Egenkapital i konsernet" as the window shows it: 0 the year, 1 "I fjor".
inline QStringList EquitySummaryColumn(ImportedGroup& group, QMainWindow& main, int column)
{
    QStringList lines;
    for (const QString& line : EquitySummaryShown(group, main))
        lines << line.section(u" | "_qs, column, column);
    return lines;
}

// Where last year's columns differ from the year as it was shown when closed ("was | now"): the
// statements', and the "I fjor" column of "Egenkapital i konsernet" against the year's column
// then (its lines as shown, or that column alone).
inline QString LastYearDifferences(ImportedGroup& group, QMainWindow& main, const ShownStatements& closed,
                                   const QStringList& closedEquity)
{
    QString differ = StatementDifferences(closed, StatementsShown(group, main, 2));
    QStringList was;
    for (const QString& line : closedEquity)
        was << line.section(u" | "_qs, 0, 0);
    for (const QString& line : Differences(was, EquitySummaryColumn(group, main, 1)))
        differ += u"\nequity: "_qs + line;
    return differ;
}

// A year as its statements and "Egenkapital i konsernet" show it when it is closed, to be found
// again in the next years' last-year columns.
struct ClosedYear
{
    ShownStatements Statements;
    QStringList Equity;
};

inline ClosedYear ClosedYearShown(ImportedGroup& group, QMainWindow& main)
{
    return {StatementsShown(group, main, 1), EquitySummaryColumn(group, main, 0)};
}

// The cash-flow table's sum column as the hand working gives it, a line a row in the table's
// order ("caption: text"): the figures given on their rows, every other row empty. A caption the
// table does not have stands as a line of its own, so that the comparison names it.
inline ShownColumn CashFlowLines(std::initializer_list<std::pair<QString, QString>> figures)
{
    static const QStringList captions{
        u"Kontantstrømmer fra operasjonelle aktiviteter"_qs,
        u"Resultat før skattekostnad"_qs,
        u"Ekstraordinære poster"_qs,
        u"Periodens betalte skatt"_qs,
        u"Ordinære avskrivninger"_qs,
        u"Avskrivning på goodwill"_qs,
        u"Nedskrivning av anleggsmidler"_qs,
        u"Endring i ubeskattede reserver"_qs,
        u"Tap/gevinst ved salg av anleggsmidler"_qs,
        u"Gevinst ved salg av aksjer i datterselskap"_qs,
        u"Endring i varer"_qs,
        u"Endring i kundefordringer"_qs,
        u"Endring i leverandørgjeld"_qs,
        u"Endring i andre tidsavgrensningsposter"_qs,
        u"Netto kontantstrøm fra operasjonelle aktiviteter"_qs,
        u"Kontantstrømmer fra investeringsaktiviteter"_qs,
        u"Utbetalinger ved kjøp av varige driftsmidler"_qs,
        u"Innbetalinger ved salg av varige driftsmidler"_qs,
        u"Kjøp av datterselskap, netto likvider"_qs,
        u"Innbetalinger ved salg av datterselskap"_qs,
        u"Endring i immaterielle eiendeler"_qs,
        u"Endring i finansielle anleggsmidler"_qs,
        u"Netto kontantstrøm fra investeringsaktiviteter"_qs,
        u"Kontantstrømmer fra finansieringsaktiviteter"_qs,
        u"Utbytte betalt til minoritet"_qs,
        u"Opptak av langsiktig gjeld"_qs,
        u"Nedbetaling av langsiktig gjeld"_qs,
        u"Endring i kortsiktig gjeld til kredittinstitusjoner"_qs,
        u"Innbetalinger ved salg av aksjer i datterselskap"_qs,
        u"Innbetalinger av egenkapital"_qs,
        u"Utbetalinger av utbytte"_qs,
        u"Netto kontantstrøm fra finansieringsaktiviteter"_qs,
        u"Effekt av valutakursendringer"_qs,
        u"Netto endring i kontanter og kontantekvivalenter"_qs,
        u"Kontanter og kontantekvivalenter"_qs,
        u"Beholdning ved periodens begynnelse"_qs,
        u"Beholdning ved periodens slutt"_qs,
        u"Avvik: begynnelse + endring - slutt"_qs,
    };
    ShownColumn lines;
    for (const QString& caption : captions)
        lines << caption + u": "_qs;
    for (const auto& [caption, text] : figures) {
        const qsizetype row = captions.indexOf(caption);
        if (row < 0)
            lines << u"no such row: "_qs + caption;
        else
            lines[row] += text;
    }
    return lines;
}

} // namespace shelltest
