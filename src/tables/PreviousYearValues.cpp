/*
 * Carries the amounts of the period columns across a rebuild of the layout. Collect stores each
 * column's header as bytes and the amounts of each visible table row as scaled integers under the
 * row's GUID. Restore drops the period columns it finds, makes new ones from the stored headers
 * and writes the amounts back by GUID. Header i and value i of an entry both belong to total
 * column i + 2, and that shared position is what ties the two halves together.
 */
#include "tables/PreviousYearValues.h"

#include "group/GroupStream.h"
#include "group/VnRowManager.h"
#include "platform/Currency.h"
#include "tables/VnColumn.h"
#include "tables/VnGrid.h"

#include <QBuffer>

namespace {
// Reference-period columns start at this position of the total part.
constexpr int kFirstPeriodColumn = 2;

// Calls F(row, its table index) for every table row of the layout, in tree order.
template <class F>
void ForEachTableRow(TVnRowManager& rowManager, F f)
{
    // Rows of another class, hidden rows and rows without a place in the table are passed over,
    // for collecting and restoring alike.
    rowManager.ForEachRow([&](TRMRow* row) {
        auto* vnRow = dynamic_cast<TVnRMRow*>(row);
        if (vnRow && vnRow->Visible() && vnRow->IsTableRow())
            f(*vnRow, vnRow->TableRowIndex());
    });
}
} // namespace

void TPreviuosYearValuesList::Collect(TVnRowManager& rowManager, TVnGrid& totalGrid)
{
    const int columns = totalGrid.ColumnCount();
    for (int c = kFirstPeriodColumn; c < columns; ++c) {
        const size_t index = size_t(c - kFirstPeriodColumn);
        // A header held from an earlier call stays; only missing or empty positions are filled.
        if (index < m_headers.size() && !m_headers[index].isEmpty())
            continue;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        TGroupWriter writer(buffer);
        totalGrid.GetColumn(c)->WriteHeader(writer);
        if (m_headers.size() <= index)
            m_headers.resize(index + 1);
        m_headers[index] = buffer.data();
    }
    ForEachTableRow(rowManager, [&](TVnRMRow& row, int tableRow) {
        auto entry = std::make_unique<TPreviuosYearValues>();
        entry->RowId = row.GUID();
        for (int c = kFirstPeriodColumn; c < columns; ++c) {
            // A missing cell counts as 0, so that no value shifts to another column's position. An
            // amount of 12.5 is kept as 125000.
            const TVnCell* cell = totalGrid.GetColumn(c)->GetCell(tableRow);
            // Four decimals are kept; further ones are rounded half to even.
            entry->Values.push_back(vn::Currency::FromDouble(cell ? cell->GetValue() : 0.0).Scaled());
        }
        m_entries.push_back(std::move(entry));
    });
}

void TPreviuosYearValuesList::Restore(TVnRowManager& rowManager, TVnGrid& totalGrid)
{
    // Deleting from the end leaves the positions of the other columns unchanged: with 5 columns,
    // 4, 3 and 2 go, while 0 and 1 stay.
    while (totalGrid.ColumnCount() > kFirstPeriodColumn)
        totalGrid.DeleteColumn(totalGrid.ColumnCount() - 1);
    const int rows = totalGrid.RowCount();
    for (const QByteArray& header : m_headers) {
        auto column = std::make_unique<TVnColumn>(rows);
        QBuffer buffer;
        buffer.setData(header);
        buffer.open(QIODevice::ReadOnly);
        TGroupReader reader(buffer, QStringLiteral("TPreviuosYearValuesList.Restore"));
        column->ReadHeader(reader);
        totalGrid.AppendColumn(std::move(column));
    }
    // The new columns are in place before the grid is built, and the amounts follow after it, at
    // the row indexes the layout then gives.
    rowManager.BuildGrid();
    ForEachTableRow(rowManager, [&](TVnRMRow& row, int tableRow) {
        const TPreviuosYearValues* entry = FindEntry(row.GUID());
        if (!entry)
            return;
        for (size_t i = 0; i < entry->Values.size(); ++i) {
            TVnColumn* column = totalGrid.GetColumn(kFirstPeriodColumn + int(i));
            if (TVnCell* cell = column ? column->GetCell(tableRow) : nullptr)
                cell->SetValue(vn::Currency::FromScaled(entry->Values[i]).ToDouble());
        }
    });
}

TPreviuosYearValues* TPreviuosYearValuesList::FindEntry(const QString& rowId) const
{
    for (const auto& entry : m_entries) {
        if (entry->RowId == rowId)
            return entry.get();
    }
    return nullptr;
}
