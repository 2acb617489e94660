#pragma once

#include "tables/VnColumn.h"

// An ordered list of columns: the company part and the total part of a worksheet, and the visible
// columns of the group part. Columns handed over as unique_ptr are owned by the grid; a grid can
// also list columns that another container owns (InsertBorrowed).
class TVnGrid : public TColumnContainer
{
public:
    explicit TVnGrid(bool ownsColumns = true) { m_ownsColumns = ownsColumns; }
    ~TVnGrid() override;

    void RemoveColumn(TVnColumn* column) override;

    int ColumnCount() const { return int(m_columns.size()); }
    // nullptr when Index is out of range.
    TVnColumn* GetColumn(int index) const;
    // Cells of the first column; 0 without columns.
    int RowCount() const;
    // nullptr when either index is out of range.
    TVnCell* GetCell(int column, int row) const;

    TVnColumn* InsertColumn(int index, std::unique_ptr<TVnColumn> column);
    TVnColumn* AppendColumn(std::unique_ptr<TVnColumn> column);
    void InsertBorrowed(int index, TVnColumn* column);
    // Takes the column out of the list without freeing it: an owned column is handed back, a
    // borrowed one stays with its owner (nullptr). A column that feeds a sum column leaves it.
    std::unique_ptr<TVnColumn> DetachColumn(int index);
    void DeleteColumn(int index);
    // Forgets (and frees the owned ones of) every column.
    void Clear();

    void InsertRow(int row);
    void DeleteRow(int row);
    void MoveRow(int fromRow, int toRow);

    void SaveToStream(TGroupWriter& writer) const;
    // Reads a grid record into an empty grid; RowCount is the table's, which the record's must
    // equal when it has columns.
    void LoadFromStream(TGroupReader& reader, const QString& version, int rowCount);

private:
    std::vector<TVnColumn*> m_columns;
};

// The group part of a worksheet: its group columns (one per kind) with the columns inside them,
// and the list of the columns shown. The flattened group part lists each group column followed
// by its inner columns; the visible columns are the flattened ones whose visible flag is set.
class TVnGroupGrid : public TColumnContainer
{
public:
    explicit TVnGroupGrid(int rowCount);
    ~TVnGroupGrid() override;

    // The group column leaves the list; the visible columns are rebuilt.
    void RemoveColumn(TVnColumn* column) override;

    int RowCount() const { return m_rowCount; }
    int GroupColumnCount() const { return int(m_groups.size()); }
    TVnGroupColumn* GetGroupColumn(int index) const;
    // Position of the first group column of that kind; -1 when none.
    int IndexOfKind(int kind) const;
    TVnGroupColumn* GroupColumnOfKind(int kind) const;
    TVnGroupColumn* InsertGroupColumn(int index, std::unique_ptr<TVnGroupColumn> column);
    TVnGroupColumn* AppendGroupColumn(std::unique_ptr<TVnGroupColumn> column);

    int FlatColumnCount() const;
    // nullptr past the end.
    TVnColumn* GetFlatColumn(int index) const;
    int ShownGroupColumnCount() const;
    int VisibleColumnCount() const { return m_visible.ColumnCount(); }
    TVnColumn* GetVisibleColumn(int index) const { return m_visible.GetColumn(index); }
    void RebuildVisible();

    // Places the column in the group column of its kind: appended when Position lies beyond the
    // inner columns, else inserted there. False (and the column freed) without such a group.
    bool AddToGroup(std::unique_ptr<TVnColumn> column, int position);
    void CollapseGroup(int kind);
    void ExpandGroup(int kind);

    void InsertRow(int row);
    void DeleteRow(int row);
    void MoveRow(int fromRow, int toRow);

    // Calls F for each flattened column, in order.
    template <class F>
    void ForEachFlatColumn(F f) const
    {
        for (TVnGroupColumn* group : m_groups) {
            f(static_cast<TVnColumn*>(group));
            for (int i = 0; i < group->ColumnCount(); ++i)
                f(group->GetColumn(i));
        }
    }
    // Calls F for each inner column of every group column, in order.
    template <class F>
    void ForEachInnerColumn(F f) const
    {
        for (TVnGroupColumn* group : m_groups) {
            for (int i = 0; i < group->ColumnCount(); ++i)
                f(group->GetColumn(i));
        }
    }

    void SaveToStream(TGroupWriter& writer) const;
    // Reads a group-grid record into an empty group part and completes it: a part stored before
    // the marker gains a kind-7 group column when it has none, every part a kind-8 group column
    // with the special columns "101" to "103" (or those of them its kind-8 column lacks).
    void LoadFromStream(TGroupReader& reader, int rowCount);

private:
    void Complete(bool oldFormat);
    std::unique_ptr<TVnGroupColumn> NewGroupColumn(int kind, int textMessage, int headerMessage) const;

    std::vector<TVnGroupColumn*> m_groups;
    int m_rowCount;
    TVnGrid m_visible{false};
};
