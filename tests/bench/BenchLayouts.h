#pragma once

// The statement layouts and worksheets the consolidation benchmarks share: layouts shaped like the
// templates (sides, headings, text rows, subtotals, side totals, a top-level total and the
// year-result row) and a reproducible stream of account balances.

#include "group/BalansAvsInd.h"
#include "group/ResultatAvsInd.h"
#include "group/VnRoot.h"
#include "tables/TablesTestSupport.h"

#include <QBuffer>

namespace benchlayouts {

template <class Row>
inline TRMRow* Add(TRMRow* parent, TVnRowManager& layout, const QString& caption, int from = -1, int to = -1, int type = 0)
{
    const QString intervals = from >= 0 ? QStringLiteral("%1-%2").arg(from).arg(to) : QString();
    return grouptest::AddStatementRow<Row>(parent, layout, caption, intervals, type);
}

// Two sides of four headings of ten text rows each, a sum row closing each heading and each side.
inline void BuildBalance(TBalansAvsInd& layout)
{
    for (int side = 0; side < 2; ++side) {
        TRMRow* top = Add<TBalansRubrikRad>(layout.Root(), layout, side == 0 ? "Eiendeler" : "Egenkapital og gjeld");
        for (int h = 0; h < 4; ++h) {
            TRMRow* heading = Add<TBalansRubrikRad>(top, layout, QStringLiteral("Gruppe %1").arg(h));
            for (int r = 0; r < 10; ++r) {
                const int from = 1000 + side * 1000 + h * 250 + r * 25;
                const int type = side == 0 ? brtOT : (h == 0 ? brtEK : brtKS);
                Add<TBalansSaldoRad>(heading, layout, QStringLiteral("Rad %1").arg(from), from, from + 24, type);
            }
            Add<TBalansSummaRad>(heading, layout, QStringLiteral("Sum %1").arg(h));
        }
        Add<TBalansSummaRad>(top, layout, QStringLiteral("Sum side %1").arg(side));
    }
}

// Six headings of ten text rows with a subtotal each, a top-level total and the year-result row.
inline TRMRow* BuildIncome(TResultatAvsInd& layout)
{
    for (int h = 0; h < 6; ++h) {
        TRMRow* heading = Add<TResultatRubrikRad>(layout.Root(), layout, QStringLiteral("Gruppe %1").arg(h));
        for (int r = 0; r < 10; ++r) {
            const int from = 3000 + h * 1000 + r * 100;
            Add<TResultatSaldoRad>(heading, layout, QStringLiteral("Rad %1").arg(from), from, from + 99);
        }
        Add<TResultatSummaRad>(heading, layout, QStringLiteral("Delsum %1").arg(h), -1, -1, kIncomeSubtotal);
    }
    Add<TResultatSummaRad>(layout.Root(), layout, "Resultat", -1, -1, kIncomeTotal);
    return Add<TResultatSaldoRad>(layout.Root(), layout, "Årets resultat", 9000, 9099, kIncomeYearResultRow);
}

inline void OpenWorksheet(TVnRowManager& layout)
{
    tabletest::TableShape table = tabletest::StandardTable(layout.TableRowCount());
    table.Groups[1].Inner.push_back(tabletest::ColumnShape{tabletest::kElimId, QStringLiteral("Elim"), 1});
    QBuffer buffer;
    buffer.setData(tabletest::TableBlock(table));
    buffer.open(QIODevice::ReadOnly);
    layout.SetGridManager(layout.CreateGridManager(buffer, QStringLiteral("2021.1")));
    layout.BuildGrid();
}

// Both statements laid out, their worksheets open and every company placed, as a group the user
// has worked on.
inline void PlaceBothStatements(TVnRoot& root)
{
    auto balance = std::make_unique<TBalansAvsInd>(&root);
    BuildBalance(*balance);
    OpenWorksheet(*balance);
    balance->PlaceAllCompanies();
    root.SetBalanceLayout(std::move(balance));
    auto income = std::make_unique<TResultatAvsInd>(&root);
    income->SetChangeSign(true);
    BuildIncome(*income);
    OpenWorksheet(*income);
    income->PlaceAllCompanies();
    root.SetResultLayout(std::move(income));
}

inline double NextBalance(quint32& seed)
{
    seed = seed * 1664525u + 1013904223u;
    const int value = int(seed >> 8) % 200000;
    return (value % 5 == 0 ? -1 : 1) * (value / 100.0 + 1);
}

} // namespace benchlayouts
