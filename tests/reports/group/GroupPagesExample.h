#pragma once

// A small group for the print pages: a parent and two owned companies, an income statement with a
// heading, two account rows, a row only an elimination touches, a sum row and the year-result
// row, and a balance sheet with a heading, two account rows and a sum row. Each worksheet has one
// group column (kind 1) with two eliminations, the special columns' group collapsed into its sum,
// and two total columns.

#include "reports/ReportPage.h"
#include "reports/ZolReport.h"
#include "tables/TablesTestSupport.h"

#include "group/BalansAvsInd.h"
#include "group/ResultatAvsInd.h"

#include <QStringList>

namespace grouppages {

const QString kParentId = QStringLiteral("911111111");
const QString kElim2Id = QStringLiteral("{0B5C6E2A-2222-4222-8333-944455556666}");

template <class Row>
TRMRow* AddRow(tabletest::TableLayout& layout, const QString& caption, const QString& intervals, quint16 type)
{
    TRMRow* row = grouptest::AddStatementRow<Row>(layout.Root(), layout, caption, intervals);
    row->SetRowType(type);
    return row;
}

// Table rows of the income statement and of the balance sheet.
enum IncomeRow { kRevenueHeading, kSales, kCosts, kOther, kOperatingSum, kYearResult, kIncomeRows };
enum BalanceRow { kAssetsHeading, kBank, kDebt, kBalanceSum, kBalanceRows };

struct Example
{
    // BigSale: DatterB's sales; Other: the two eliminations of "Andre kostnader", which cancel out
    // in the group total.
    explicit Example(double bigSale = -1234567.89, double other = 25)
    {
        Group.Root.YearStart = QStringLiteral("01012022");
        Group.Root.YearEnd = QStringLiteral("31122022");
        TJuridicalPerson* parent = Group.AddCompany(kParentId, QStringLiteral("Mor"),
                                                    {{1930, 1000}, {2440, -1000}, {3010, -5000}, {4010, 3000}, {8960, 2000}});
        parent->SetCompanyName(QStringLiteral("Mor AS"));
        Group.AddCompany(QStringLiteral("922222222"), QStringLiteral("DatterA"),
                         {{1930, 200}, {2440, -200}, {3010, -700}, {4010, 300}});
        Group.AddCompany(QStringLiteral("933333333"), QStringLiteral("DatterB"),
                         {{1930, 50}, {2440, -50}, {3010, bigSale}});

        AddRow<TResultatRubrikRad>(Group.Income, QStringLiteral("Driftsinntekter"), {}, 1);
        AddRow<TResultatSaldoRad>(Group.Income, QStringLiteral("Salgsinntekt"), QStringLiteral("3000-3999"), 2);
        AddRow<TResultatSaldoRad>(Group.Income, QStringLiteral("Varekostnad"), QStringLiteral("4000-5999"), 2);
        AddRow<TResultatSaldoRad>(Group.Income, QStringLiteral("Andre kostnader"), QStringLiteral("7000-7999"), 2);
        AddRow<TResultatSummaRad>(Group.Income, QStringLiteral("Driftsresultat"), {}, 3);
        TRMRow* result =
            AddRow<TResultatSaldoRad>(Group.Income, QStringLiteral("Årets resultat"), QStringLiteral("8900-8999"), 2);
        Group.Income.SetAretsResultatRow(result);
        AddRow<TBalansRubrikRad>(Group.Balance, QStringLiteral("Eiendeler"), {}, 1);
        AddRow<TBalansSaldoRad>(Group.Balance, QStringLiteral("Bankinnskudd"), QStringLiteral("1900-1959"), 2);
        AddRow<TBalansSaldoRad>(Group.Balance, QStringLiteral("Leverandørgjeld"), QStringLiteral("2400-2499"), 2);
        AddRow<TBalansSummaRad>(Group.Balance, QStringLiteral("Sum"), {}, 3);

        Group.Open(Worksheet(kBalanceRows, {0, 60, -60}, {}), Worksheet(kIncomeRows, {0, -100, 40, other}, {0, 0, 0, -other}));
    }

    // The standard group columns with the two eliminations of kind 1.
    static tabletest::TableShape Worksheet(int rows, const std::vector<double>& elim1, const std::vector<double>& elim2)
    {
        tabletest::TableShape table = tabletest::StandardTable(rows);
        table.Groups[1].Text = QStringLiteral("Elimineringer");
        table.Groups[1].Inner.push_back(
            tabletest::ColumnShape{tabletest::kElimId, QStringLiteral("E1"), 1, elim1}.WithText(
                QStringLiteral("Internhandel"), {QStringLiteral("Salg mellom selskapene")}));
        table.Groups[1].Inner.push_back(tabletest::ColumnShape{kElim2Id, QStringLiteral("E2"), 1, elim2});
        // The special columns' group shows as its sum.
        table.Groups[8].Collapsed = true;
        return table;
    }

    TGridManager& Income() { return Group.IncomeGM(); }
    TGridManager& Balance() { return Group.BalanceGM(); }

    tabletest::Group Group;
};

// The texts of a row as "x:alignment:font:text" items in x order ("r" right, "l" left).
inline QString RowTexts(const TRowObj& row)
{
    QStringList items;
    for (int i = 0; i < row.Items().Count(); ++i) {
        const auto* text = dynamic_cast<const TPrnTextObj*>(row.Items().Item(i));
        if (!text)
            continue;
        const QString shown = dynamic_cast<const TPrnPageNoObj*>(text) ? QStringLiteral("#page") : text->DisplayText;
        items << QStringLiteral("%1:%2:%3:%4")
                     .arg(text->X)
                     .arg(text->Alignment == tabRight ? QStringLiteral("r") : QStringLiteral("l"))
                     .arg(text->FontAlias, shown);
    }
    return items.join(QStringLiteral(" | "));
}

// Only the texts of a row, in x order.
inline QStringList RowStrings(const TRowObj& row)
{
    QStringList items;
    for (int i = 0; i < row.Items().Count(); ++i) {
        if (const auto* text = dynamic_cast<const TPrnTextObj*>(row.Items().Item(i)))
            items << text->DisplayText;
    }
    return items;
}

// The text of a row at x (mm), where a figure ends right-aligned or a text starts; empty where
// the row prints nothing there, as for a blank cell.
inline QString TextAt(const TRowObj& row, double x)
{
    for (int i = 0; i < row.Items().Count(); ++i) {
        const auto* text = dynamic_cast<const TPrnTextObj*>(row.Items().Item(i));
        if (text && text->X == x)
            return text->DisplayText;
    }
    return {};
}

// The row frame's cells as "edge:borders:gray" items (borders as l, t, r, b letters).
inline QString FrameCells(const TRowObj& row)
{
    const TZolRowFrame* frame = row.RowFrame();
    if (!frame)
        return QStringLiteral("none");
    QStringList cells;
    for (int i = 0; i < frame->GetCellCount(); ++i) {
        const TCell& cell = frame->GetCell(i);
        QString sides;
        const char* letters = "ltrb";
        for (int side = 0; side < 4; ++side) {
            if (BorderSetHas(cell.Borders(), TBorderSides(side)))
                sides += QLatin1Char(letters[side]);
        }
        cells << QStringLiteral("%1:%2:%3").arg(cell.Edge()).arg(sides).arg(cell.GrayBackground());
    }
    return cells.join(u' ');
}

// The body rows of a page (1-based) whose first text is the caption.
inline const TRowObj* BodyRow(TZolReport& report, int page, const QString& caption)
{
    for (const auto& row : report.Page(page).BodyRows) {
        const QStringList texts = RowStrings(*row);
        if (!texts.isEmpty() && texts.first() == caption)
            return row.get();
    }
    return nullptr;
}

} // namespace grouppages
