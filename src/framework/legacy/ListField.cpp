/*
 * Keeps the rows of a list field as lines of cells and lets a column read and write its own cell
 * in the current row. The columns of one list share a TListFieldCollection and with it the current
 * row, so moving the row through one column moves it for the others. A caller sets the row first
 * and then uses GetData or SetData, which find the cell through CurrentCell. Once a row counter is
 * set the list is virtual: values and row count come from the callbacks, and the columns' calls to
 * store, add, insert or delete do nothing.
 */
#include "framework/legacy/ListField.h"

#include "framework/TvBasic.h"
#include "framework/legacy/LegacyStream.h"
#include "platform/Exception.h"

#include <algorithm>
#include <type_traits>

namespace {

constexpr int kMsgNoVirtualRows = 10099;
constexpr int kShortStringBuffer = 256;
constexpr std::uint16_t kCellShowZero = 0x0001;

} // namespace

// ---- TListFieldLine ----

TListFieldLine::TListFieldLine(int cellCount)
{
    if (cellCount <= 0)
        throw Exception(QStringLiteral("TListFieldLine.Create failure"));
    m_cells.resize(size_t(cellCount));
}

bool TListFieldLine::IsEmpty() const
{
    return std::all_of(m_cells.cbegin(), m_cells.cend(), [](const Cell& cell) {
        return std::all_of(cell.Data.cbegin(), cell.Data.cend(), [](char c) { return c == 0; });
    });
}

void TListFieldLine::Clear()
{
    // Only the values go; the cells stay in place and their Flags keep their bits.
    for (Cell& cell : m_cells)
        cell.Data.clear();
}

// ---- TListFieldCollection ----

TListFieldCollection::TListFieldCollection(std::vector<int> fieldNumbers, int rowLimit)
    : TProtoGroup(10, 10), m_fieldNumbers(std::move(fieldNumbers)), m_rowLimit(rowLimit)
{
}

TListFieldLine* TListFieldCollection::Line(int index) const
{
    return index >= 0 && index < Count() ? static_cast<TListFieldLine*>(At(index)) : nullptr;
}

bool TListFieldCollection::EnsureLine(int index)
{
    if (index >= 0 && index < Count())
        return Line(index) != nullptr;
    // Lines grow only at the end: with 3 lines index 3 adds one, index 4 fails. The row limit is
    // not tested here but in AppendLine and InsertLine.
    if (index != Count() || CellsPerLine() == 0)
        return false;
    Add(new TListFieldLine(CellsPerLine()));
    return true;
}

int TListFieldCollection::AppendLine(int index)
{
    // The test of the last line keeps repeated calls from piling up blank rows; a line whose cells
    // hold only zero bytes counts as blank too.
    if (IsFull() || index == -1 || (Count() > 0 && Line(Count() - 1)->IsEmpty()))
        return 0;
    if (!EnsureLine(index))
        return 0;
    m_currentRow = index;
    return 1;
}

int TListFieldCollection::InsertLine(int index, int count)
{
    const TListFieldLine* current = Line(m_currentRow);
    if (IsFull() || index == -1 || (current && current->IsEmpty()) || index < 0 || index > Count()
        || CellsPerLine() == 0)
        return 0;
    if (count < Count()) {
        TObject* last = At(Count() - 1);
        Delete(Count() - 1);
        InsertAt(std::min(index, Count()), last);
    } else {
        InsertAt(index, new TListFieldLine(CellsPerLine()));
    }
    return 1;
}

void TListFieldCollection::DeleteLine(int index)
{
    TListFieldLine* line = Line(index);
    if (!line)
        return;
    if (Count() == 1) {
        line->Clear();
    } else {
        AtFree(index);
        // Of 3 lines with row 2 current, deleting any one leaves 2 lines and the current row
        // becomes 1. If the current row is still inside the list its number stays, even when the
        // lines below have moved up.
        if (m_currentRow >= Count())
            --m_currentRow;
    }
    SetModified(true);
}

void TListFieldCollection::ClearLines()
{
    FreeAll();
    EnsureLine(0);
    m_currentRow = 0;
}

void TListFieldCollection::SetSource(const TListRowReader& reader, const TListRowCounter& counter)
{
    // Stored lines are dropped before the source changes. An empty counter makes the list a stored
    // one again, starting from one blank line.
    ClearLines();
    m_rowReader = reader;
    m_rowCounter = counter;
}

// ---- TListColumn ----

template <class Field>
TListFieldLine::Cell* TListColumn<Field>::CurrentCell() const
{
    // Null when the current row has no line or the column lies outside it; callers must test for
    // it.
    TListFieldLine* line = m_collection->Line(m_collection->CurrentRow());
    return line && m_column >= 0 && m_column < line->CellCount() ? &line->At(m_column) : nullptr;
}

template <class Field>
int TListColumn<Field>::MaxCellSize() const
{
    return this->RecordType() == kRecordText ? kShortStringBuffer : this->DataSize();
}

template <class Field>
void TListColumn<Field>::SetCurrentRow(int row)
{
    if (row == -1)
        return;
    if (!m_collection->IsVirtual())
        while (m_collection->LineCount() <= row)
            if (!m_collection->EnsureLine(m_collection->LineCount()))
                return;
    m_collection->SetCurrentRow(row);
}

template <class Field>
int TListColumn<Field>::RowCount() const
{
    if (!m_collection->IsVirtual())
        return m_collection->LineCount();
    const int count = m_collection->RowCounter()(this->Number());
    if (count == 0)
        TvShowMsgFmt(QStringLiteral("Fxxxx"), kMsgNoVirtualRows, {});
    return count;
}

template <class Field>
void TListColumn<Field>::SetData(const QByteArray& data)
{
    if (m_collection->IsVirtual())
        return;
    // Without a cell for the current row the value is dropped.
    if (TListFieldLine::Cell* cell = CurrentCell())
        cell->Data = this->StoredForm(data);
}

template <class Field>
QByteArray TListColumn<Field>::GetData() const
{
    // As into a cleared buffer: a value of the stored form's size, zeros where the cell has none
    // (a text's buffer holds the empty short string then).
    const int size = MaxCellSize();
    // A text needs just its zero length byte, other types their full size: a cell without data and
    // a DataSize of 8 gives 8 zero bytes.
    const int cleared = this->RecordType() == kRecordText ? 1 : size;
    QByteArray value;
    if (m_collection->IsVirtual()) {
        const TListRowReader& reader = m_collection->RowReader();
        // The reader counts rows from 1, the collection from 0. Longer answers are cut to the cell
        // size.
        if (reader)
            value = reader(this->Number(), m_collection->CurrentRow() + 1, size).left(size);
    } else if (const TListFieldLine::Cell* cell = CurrentCell()) {
        value = cell->Data.left(size);
    }
    return value.size() >= cleared ? value : value.leftJustified(cleared, '\0');
}

template <class Field>
int TListColumn<Field>::AddRow()
{
    return m_collection->IsVirtual() ? 0 : m_collection->AppendLine(m_collection->LineCount());
}

template <class Field>
int TListColumn<Field>::InsertRow()
{
    // The new line takes the current row's index, so it becomes the current one and the old one
    // moves down.
    return m_collection->IsVirtual() ? 0 : m_collection->InsertLine(m_collection->CurrentRow(), m_collection->LineCount());
}

template <class Field>
int TListColumn<Field>::DeleteRow()
{
    if (m_collection->IsVirtual())
        return 0;
    m_collection->DeleteLine(m_collection->CurrentRow());
    return 1;
}

template <class Field>
void TListColumn<Field>::ClearRows()
{
    m_collection->ClearLines();
    m_collection->SetCurrentRow(0);
}

template <class Field>
void TListColumn<Field>::SetVirtualSource(const TListRowReader& reader, const TListRowCounter& counter)
{
    m_collection->SetSource(reader, counter);
}

template <class Field>
void TListColumn<Field>::WriteValue(TLegacyWriter& writer)
{
    // The loop moves the row shared by the columns, so it is noted here and put back after the end
    // marker.
    const int current = CurrentRow();
    const int rows = RowCount();
    for (int i = 0; i < rows; ++i) {
        m_collection->SetCurrentRow(i);
        // The row, counted from 1, goes into the upper 16 bits and the field number into the
        // lower: row 0 of field 5 gives 0x00010005.
        this->WriteRecord(writer, (std::uint32_t(i + 1) << 16) | std::uint32_t(this->Number()));
    }
    writer.WriteUInt32(kLegacyListEndMarker);
    m_collection->SetCurrentRow(current);
}

template <class Field>
void TListColumn<Field>::StoreSample(int row)
{
    // Field 12 in row 3 gets 1203, as text or number. Other field types store nothing here;
    // TDateListfield overrides this.
    if constexpr (std::is_base_of_v<TTextField, Field>)
        this->SetValue(QString::number(this->Number() * 100 + row));
    else if constexpr (std::is_base_of_v<TRealField, Field>)
        this->SetValue(this->Number() * 100.0 + row);
}

template <class Field>
void TListColumn<Field>::FillSampleValue()
{
    // A list without a row limit wraps round the 16-bit row count.
    if (!TakesSample())
        return;
    const int rows = m_collection->RowLimit() > 0 ? m_collection->RowLimit() : 65536;
    for (int i = 0; i < rows; ++i) {
        SetCurrentRow(i);
        StoreSample(i);
    }
}

// The template's bodies are in this source file, so a column over another field class needs its
// own line here to link.
template class TListColumn<TTextField>;
template class TListColumn<TRealField>;
template class TListColumn<TToggleField>;
template class TListColumn<TDateField>;
template class TListColumn<TBtnField>;

// ---- column classes ----

void TRealListfield::SetAttribute(int attribute, bool value)
{
    if (attribute != 1) {
        TRealField::SetAttribute(attribute, value);
        return;
    }
    // The flag belongs to the current row's cell, so the row must be set before; without a cell
    // the call has no effect and GetAttribute gives false.
    if (TListFieldLine::Cell* cell = CurrentCell())
        cell->Flags = value ? std::uint16_t(cell->Flags | kCellShowZero) : std::uint16_t(cell->Flags & ~kCellShowZero);
}

bool TRealListfield::GetAttribute(int attribute) const
{
    if (attribute != 1)
        return TRealField::GetAttribute(attribute);
    const TListFieldLine::Cell* cell = CurrentCell();
    return cell && (cell->Flags & kCellShowZero);
}

void TDateListfield::StoreSample(int row)
{
    // Field number and row both go into the date, so samples differ between rows and between
    // columns.
    SetData(TLegacyDate{std::uint16_t(Number()), 0, std::uint16_t(row)}.ToStored());
}
