/*
 * Builds a balance layout and an income layout for one root, in an old or a current variant chosen
 * by a flag. ConvLayouts adds a heading row to each layout, hangs saldo rows with fixed GUIDs
 * under it through ConvRow, and has ConvOpenWorksheet attach a grid. Only then does the finished
 * layout move into the root.
 */
#pragma once

// Statement layouts of an old group file (row GUIDs of earlier layouts) and of the current layout
// template, with worksheets, for the tests of the group file conversion.

#include "group/PlacementTestSupport.h"
#include "tables/TablesTestSupport.h"

#include "group/BalansAvsInd.h"
#include "group/ResultatAvsInd.h"
#include "group/VnRoot.h"
#include "import/VnLayoutConversion.h"

#include <QBuffer>

namespace convtest {

inline const QString kOldEquity = QStringLiteral("{5BDFAAF6-120B-11D3-A6AD-00600849A041}");
inline const QString kOldMinority = QStringLiteral("{8E23A9E3-351A-11D3-8964-0060979EA15F}");
inline const QString kUnknownRow = QStringLiteral("{00000000-0000-0000-0000-0000000000AA}");

inline void ConvOpenWorksheet(TVnRowManager& layout)
{
    QBuffer buffer;
    // The data goes in before open(), since QBuffer ignores setData() while it is open.
    buffer.setData(tabletest::TableBlock(tabletest::StandardTable(layout.TableRowCount())));
    buffer.open(QIODevice::ReadOnly);
    layout.SetGridManager(layout.CreateGridManager(buffer, QStringLiteral("2021.1")));
    layout.BuildGrid();
    layout.PlaceAllCompanies();
}

// Row can't be deduced from the arguments, so each call names it. Without intervals and type, the
// row gets no account range and type 0.
template <class Row>
inline void ConvRow(TRMRow* parent, TVnRowManager& layout, const QString& caption, const QString& guid,
             const QString& intervals = {}, int type = 0)
{
    grouptest::AddStatementRow<Row>(parent, layout, caption, intervals, type)->SetGUID(guid);
}

// The layouts of a group: the old ones with old row GUIDs, or the current ones of the template.
inline void ConvLayouts(TVnRoot& root, bool old)
{
    auto balance = std::make_unique<TBalansAvsInd>(&root);
    TRMRow* top = grouptest::AddStatementRow<TBalansRubrikRad>(balance->Root(), *balance, u"Egenkapital"_qs);
    if (old) {
        ConvRow<TBalansSaldoRad>(top, *balance, u"Annen egenkapital"_qs, kOldEquity, u"2000-2099"_qs, brtEK);
        // Same range 1900-1959 and type as Bank in the current variant; only caption and GUID
        // differ.
        ConvRow<TBalansSaldoRad>(top, *balance, u"Ukjent rad"_qs, kUnknownRow, u"1900-1959"_qs, brtOT);
    } else {
        // The "SUM" before the brace is part of the GUID string given to the row.
        ConvRow<TBalansSaldoRad>(top, *balance, u"Sum egenkapital"_qs, u"SUM{356C5188-75F3-4C6E-AD3D-4A8065159B0F}"_qs,
                                 u"2000-2099"_qs, brtEK);
        ConvRow<TBalansSaldoRad>(top, *balance, u"Bank"_qs, u"{AB4704C5-C812-4CBC-B229-8622408220FB}"_qs,
                                 u"1900-1959"_qs, brtOT);
    }
    ConvOpenWorksheet(*balance);
    // The move leaves `balance` null, so rows and worksheet must be finished before it.
    root.SetBalanceLayout(std::move(balance));
    auto income = std::make_unique<TResultatAvsInd>(&root);
    TRMRow* result = grouptest::AddStatementRow<TResultatRubrikRad>(income->Root(), *income, u"Resultat"_qs);
    if (old) {
        ConvRow<TResultatSaldoRad>(result, *income, u"Minoritet"_qs, kOldMinority, u"3000-5999"_qs);
    } else {
        ConvRow<TResultatSaldoRad>(result, *income, u"Minoritetsandel"_qs, u"{ADA86776-E707-4F02-8CF8-C44152F4F884}"_qs,
                                   u"3000-5999"_qs);
        // Has no counterpart in the old variant and carries no account interval.
        ConvRow<TResultatSaldoRad>(result, *income, u"Årets resultat"_qs, kConvResultRowGuid);
    }
    ConvOpenWorksheet(*income);
    root.SetResultLayout(std::move(income));
}

} // namespace convtest
