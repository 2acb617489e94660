#pragma once

#include "framework/ProtoGroup.h"
#include "framework/legacy/LegacyField.h"

#include <vector>

// One row of a list field: a cell per column, each with its stored value and its flags.
class TListFieldLine : public TObject
{
public:
    struct Cell
    {
        QByteArray Data; // the value in the column's stored form; empty for no data
        std::uint16_t Flags = 0;
    };

    // Raises "TListFieldLine.Create failure" for 0 cells.
    explicit TListFieldLine(int cellCount);

    int CellCount() const { return int(m_cells.size()); }
    Cell& At(int index) { return m_cells.at(size_t(index)); }
    const Cell& At(int index) const { return m_cells.at(size_t(index)); }
    // Every cell holds only zero bytes (a cell without data counts as empty).
    bool IsEmpty() const;
    // Frees the cells' values.
    void Clear();

private:
    std::vector<Cell> m_cells;
};

// The row store shared by the columns of one list field. A list may instead be virtual: its
// rows then come from a row reader and a row counter and cannot be changed.
class TListFieldCollection : public TProtoGroup
{
public:
    // fieldNumbers: the columns' field numbers in column order; rowLimit 0 means no limit.
    TListFieldCollection(std::vector<int> fieldNumbers, int rowLimit);

    const std::vector<int>& FieldNumbers() const { return m_fieldNumbers; }
    int CellsPerLine() const { return int(m_fieldNumbers.size()); }
    TListFieldLine* Line(int index) const;

    // Inside the list: whether a line is there; at the end a new empty line is added. False when
    // it cannot be made.
    bool EnsureLine(int index);
    int RowLimit() const { return m_rowLimit; }
    // Refused (0) at the row limit, for index -1, or while the last line is still empty;
    // otherwise the line is made and becomes the current row.
    int AppendLine(int index);
    // Refused at the row limit, for index -1, or when the current line is empty; otherwise an
    // empty line goes in at the index (the last line moves there when count is below the lines).
    int InsertLine(int index, int count);
    // The only line is cleared; another is removed and the current row kept inside the list.
    // Marks the collection modified.
    void DeleteLine(int index);
    int CurrentRow() const { return m_currentRow; }
    void SetCurrentRow(int row) { m_currentRow = row; }
    int LineCount() const { return Count(); }
    // Exactly one empty line, the current row 0.
    void ClearLines();

    bool IsVirtual() const { return bool(m_rowCounter); }
    const TListRowReader& RowReader() const { return m_rowReader; }
    const TListRowCounter& RowCounter() const { return m_rowCounter; }
    void SetSource(const TListRowReader& reader, const TListRowCounter& counter);

private:
    bool IsFull() const { return m_rowLimit > 0 && Count() >= m_rowLimit; }

    std::vector<int> m_fieldNumbers;
    int m_rowLimit;
    int m_currentRow = 0;
    TListRowReader m_rowReader;
    TListRowCounter m_rowCounter;
};

// A column of a list field: the field class of its cells, working on the cell of the
// collection's current row.
template <class Field>
class TListColumn : public Field
{
public:
    TListColumn(std::uint32_t creationId, int column, TListFieldCollection* collection)
        : Field(creationId), m_collection(collection), m_column(column)
    {
    }

    TListFieldCollection* Collection() const { return m_collection; }
    int Column() const { return m_column; }

    int CurrentRow() const override { return m_collection->CurrentRow(); }
    void SetCurrentRow(int row) override;
    int RowCount() const override;
    void SetData(const QByteArray& data) override;
    QByteArray GetData() const override;
    int AddRow() override;
    int InsertRow() override;
    int DeleteRow() override;
    void ClearRows() override;
    int MaxRows() const override { return m_collection->RowLimit(); }
    void SetVirtualSource(const TListRowReader& reader, const TListRowCounter& counter) override;
    void WriteValue(TLegacyWriter& writer) override;
    void FillSampleValue() override;

protected:
    TListFieldLine::Cell* CurrentCell() const;
    // The most bytes of a cell handed out: a short string's 256 for texts.
    int MaxCellSize() const;
    // Toggle and button columns take no sample.
    virtual bool TakesSample() const { return true; }
    virtual void StoreSample(int row);

private:
    TListFieldCollection* m_collection;
    int m_column;
};

class TTextListfield : public TListColumn<TTextField>
{
public:
    using TListColumn::TListColumn;
};

// Number columns keep the show-zero attribute per cell.
class TRealListfield : public TListColumn<TRealField>
{
public:
    using TListColumn::TListColumn;
    void SetAttribute(int attribute, bool value) override;
    bool GetAttribute(int attribute) const override;
};

class TToggleListfield : public TListColumn<TToggleField>
{
public:
    using TListColumn::TListColumn;

protected:
    bool TakesSample() const override { return false; }
};

class TDateListfield : public TListColumn<TDateField>
{
public:
    using TListColumn::TListColumn;

protected:
    void StoreSample(int row) override;
};

// Buttons hold no value; per row they write the id, the type code and the attribute byte.
class TBtnListfield : public TListColumn<TBtnField>
{
public:
    using TListColumn::TListColumn;

protected:
    bool TakesSample() const override { return false; }
};
