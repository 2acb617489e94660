#pragma once

#include "System/Base/ZolDate.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <memory>
#include <memory_resource>
#include <vector>

class TGroupReader;
class TGroupWriter;
class TTableFieldNote;
class TVnColumn;
class TVnGroupColumn;
class TVnSumColumn;

// The sum structure of a column's cells: for each row, the rows of the same column it sums
// (sources) and the rows that sum it (dependents), as lists threaded through one pool, so the
// structure costs no allocation per cell. The columns of a worksheet whose rows sum alike share
// one: a change of the rows of one column gives it its own first.
struct TVnSumLinks
{
    struct Link
    {
        qint32 Row;
        qint32 Next;
    };
    explicit TVnSumLinks(int rowCount);

    // Appends the rows as sources of Row (rows outside the column and Row itself are passed
    // over) and makes Row a sum row.
    void AddSources(int row, const std::vector<int>& rows);
    // Row leaves every source and is a sum row no more.
    void ClearSources(int row);
    void InsertRow(int row);
    // Row leaves its sources and its dependents (which keep their sums).
    void DeleteRow(int row);
    void MoveRow(int fromRow, int toRow);

    std::vector<Link> Links;
    std::vector<qint32> Sources;    // head per row, -1 for none
    std::vector<qint32> Dependents; // head per row, -1 for none
    std::vector<quint8> Sum;        // per row: a sum row (also one over no rows)
    qint32 FreeLinks = -1;

private:
    // A link to Row taken from the free list or the pool's end, in no list yet.
    qint32 NewLink(int row);
    void AddLink(qint32& head, int row);
    void RemoveLink(qint32& head, int row);
    void FreeList(qint32& head);
    template <class F>
    void RenumberLinks(F newRow);
};

// The value model of the consolidation worksheets: cells of one amount, columns of cells, sum
// columns that add the same row of other columns, and group columns that hold the adjustment and
// elimination columns of one kind. A value change travels at once through every sum, so a table
// never needs a separate recalculation pass.

// The 8 bytes that follow a cell's value and a group part's counts in the table block (an Int64
// whose low double word is FF00FF00 hexadecimal); blocks written before field notes lack them.
extern const QByteArray kTableMarker;

// A new GUID text in the registry form with braces ("{xxxxxxxx-...}", upper case).
QString NewGuidString();

// Base of everything that holds columns. A container that owns a column frees it when it is
// freed; one column may be registered in several containers but is owned by one of them only.
class TColumnContainer
{
public:
    TColumnContainer() = default;
    virtual ~TColumnContainer() = default;
    TColumnContainer(const TColumnContainer&) = delete;
    TColumnContainer& operator=(const TColumnContainer&) = delete;

    // The flag the grid record stores; a new container owns its columns.
    bool OwnsColumns() const { return m_ownsColumns; }
    void SetOwnsColumns(bool value) { m_ownsColumns = value; }
    // Forgets a column without freeing it.
    virtual void RemoveColumn(TVnColumn* column) = 0;

protected:
    // Unregisters every column of the list from this container and frees those it owns.
    void ReleaseColumns(std::vector<TVnColumn*>& columns);
    // Puts an owned column into the list at Index (clamped to the list) and registers it.
    template <class T>
    T* AdoptColumn(std::vector<T*>& list, int index, std::unique_ptr<T> column)
    {
        T* raw = column.release();
        index = std::clamp(index, 0, int(list.size()));
        list.insert(list.begin() + index, raw);
        raw->RegisterContainer(this, true);
        return raw;
    }

    bool m_ownsColumns = true;
};

// One amount of a worksheet. Its value is the stored value plus an adjustment that only the
// grid manager writes (rounding differences of the group total). A cell can sum cells of its own
// column (the layout's sum rows) and holds a field note.
class TVnCell
{
public:
    explicit TVnCell(TVnColumn* column = nullptr) noexcept;
    ~TVnCell();
    // Cells live in their column's array; moving one keeps its note pointing at it.
    TVnCell(TVnCell&& other) noexcept;
    TVnCell& operator=(TVnCell&& other) noexcept;

    double GetValue() const { return m_stored + m_adjustment; }
    // Stores the value and passes the change on (Changed).
    void SetValue(double value);
    double StoredValue() const { return m_stored; }
    // Stores the value without passing anything on.
    void SetStoredValue(double value) { m_stored = value; }
    double Adjustment() const { return m_adjustment; }
    void SetAdjustment(double value) { m_adjustment = value; }
    // Tells the column (which carries the change into the sum columns, its callback and its
    // total), then recalculates every cell that sums this one, in order.
    void Changed();
    // SetValue with the sum of the source cells' values.
    void Recalculate();
    // The cells at these rows of the same column become sources of this cell (existing sources
    // stay); then the cell recalculates. Rows outside the column and the cell's own row are
    // passed over. A column that shared its sum structure gets its own.
    void SetSources(const std::vector<int>& rows);
    // Leaves every source; the stored value stays.
    void ClearSources();
    bool IsSum() const;
    bool Locked() const { return m_locked; }
    void SetLocked(bool value) { m_locked = value; }
    // Position in the column, -1 without a column.
    int RowIndex() const;
    TVnColumn* Column() const { return m_column; }

    // The cell's field note, made when first asked for.
    TTableFieldNote& FieldNote();
    // The same note, for the lists that share it with the cell.
    std::shared_ptr<TTableFieldNote> FieldNotePtr();
    // Whether the cell has a note that is not empty (an empty note is not stored).
    bool HasFieldNote() const;

    // Value, marker, note flag and, when set, the note stream.
    void SaveToStream(TGroupWriter& writer) const;
    // Reads the value; a block without the marker there has no note and goes on right after it.
    void LoadFromStream(TGroupReader& reader);

private:
    friend class TVnColumn;
    void TakeFrom(TVnCell& other) noexcept;

    TVnColumn* m_column = nullptr;
    double m_stored = 0;
    double m_adjustment = 0;
    bool m_locked = false;
    std::shared_ptr<TTableFieldNote> m_note;
};

// One column of a worksheet: one cell per table row, texts, comments, a period and a total over
// the rows the layout names.
class TVnColumn : public TColumnContainer
{
public:
    static constexpr int kDefaultWidth = 65;
    // The fewest bytes a column record takes (id and texts empty, no comments, no cells): counts
    // read from a damaged block are checked against the bytes left with it.
    static constexpr qint64 kMinRecordSize = 1 + 4 + 1 + 4 + 1 + 1 + 1 + 4 + 4;

    // The cells lie in CellMemory where one is given (the worksheet's company columns, made
    // together), else on the heap; the memory outlives the column.
    explicit TVnColumn(int rowCount, std::pmr::memory_resource* cellMemory = nullptr);
    // A column with the id, caption, text and kind of Source (not its comments, width,
    // visibility or period).
    static std::unique_ptr<TVnColumn> CreateCopy(int rowCount, const TVnColumn& source);
    ~TVnColumn() override;

    void RemoveColumn(TVnColumn*) override {}
    // The value at Row changed: the sum column fed recalculates that row, the change callback
    // runs and the total is recomputed.
    virtual void CellChanged(int row);
    virtual void SetVisible(bool value) { m_visible = value; }
    bool Visible() const { return m_visible; }
    virtual void SaveToStream(TGroupWriter& writer) const;
    virtual void LoadFromStream(TGroupReader& reader, const QString& version);
    // The column's header record: id, texts, width, comments and period, without cells. It keeps
    // a reference-period column while its layout is made again.
    void WriteHeader(TGroupWriter& writer) const;
    void ReadHeader(TGroupReader& reader);
    // Starts feeding SumColumn (nothing when the column already feeds one).
    void AddToSum(TVnSumColumn* sumColumn);
    // Sets every cell to 0 (so all sums drop the column's amounts), unregisters the column from
    // every container and frees it.
    void Delete();
    void RemoveFromContainer(TColumnContainer* container);
    void RemoveFromAllContainers();
    virtual void AssignTexts(const TVnColumn& source);
    // Id, caption and text equal, compared exactly (letter case counts).
    bool SameTexts(const TVnColumn& source) const;

    int CellCount() const { return int(m_cells.size()); }
    TVnCell* GetCell(int row);
    const TVnCell* GetCell(int row) const;
    void InsertCell(int row);
    void DeleteCell(int row);
    void MoveCell(int fromRow, int toRow);
    // Leaves every cell of the column without sources at once.
    void ClearCellSums();
    // The cell at Row of this column and of every column sharing its sum structure sums these
    // rows too (as TVnCell::SetSources, without recalculating any cell).
    void AddSharedSources(int row, const std::vector<int>& rows);
    // Takes the sum structure of Other, as a column whose rows sum alike: only a column of as
    // many cells with no sums of its own takes it. Whether the two share one now.
    bool ShareSums(TVnColumn& other);
    // Brings the column back to the state of a new column of the same cells (texts, width,
    // comments, period, notes, locks, sums and totals); the values stay unless ClearValues. Rows
    // that are rebuilt from their source again and again keep their cells this way. With
    // KeepSums the sum links and the total's rows stay, for a column whose values and rows are
    // the ones they were wired for.
    void ResetToNew(bool clearValues, bool keepSums = false);

    double Total() const { return m_total; }
    void RecalcTotal();
    void SetTotalRows(const std::vector<int>& rows);
    void ClearTotalRows() { SetTotalRows({}); }
    const std::vector<int>& TotalRows() const { return m_totalRows; }
    bool IsEmpty() const;
    void ClearValues();
    bool HasComments() const { return !m_comments.isEmpty(); }
    // "ddmmyyyy-ddmmyyyy", empty when both dates are empty.
    QString GetPeriod() const;
    // Reads the start date from characters 1 to 8 and the end date from characters 10 to 17.
    void SetPeriod(const QString& text);

    const QString& Id() const { return m_id; }
    void SetId(const QString& value) { m_id = value; }
    int Kind() const { return m_kind; }
    void SetKind(int value) { m_kind = value; }
    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& value) { m_caption = value; }
    const QString& Text() const { return m_text; }
    void SetText(const QString& value) { m_text = value; }
    const QStringList& Comments() const { return m_comments; }
    void SetComments(const QStringList& value) { m_comments = value; }
    int Width() const { return m_width; }
    void SetWidth(int value) { m_width = value; }
    // The user sized the column: its width no longer follows its amounts. Kept with the group in
    // a bit of the column's spare byte, which files of earlier builds hold as 0.
    bool SizedByUser() const { return (m_reserved & kSizedByUserBit) != 0; }
    void SetSizedByUser(bool value)
    {
        m_reserved = value ? quint8(m_reserved | kSizedByUserBit) : quint8(m_reserved & ~kSizedByUserBit);
    }
    // A period column of the cash-flow table whose year had no last year's figures (the group's
    // first year): its start, change lines, net change and check were never made. Kept in
    // another bit of the spare byte: earlier builds read and write the byte whole, and their
    // files hold the bit as 0.
    bool WithoutLastYear() const { return (m_reserved & kWithoutLastYearBit) != 0; }
    void SetWithoutLastYear(bool value)
    {
        m_reserved = value ? quint8(m_reserved | kWithoutLastYearBit) : quint8(m_reserved & ~kWithoutLastYearBit);
    }
    // A period column of the income worksheet that holds on its year-result row the result its
    // year showed there ("Nytt år" of this build on). Earlier ones left that row empty and show
    // the column's total on it. A third bit of the spare byte, 0 in earlier files.
    bool HoldsYearResult() const { return (m_reserved & kHoldsYearResultBit) != 0; }
    void SetHoldsYearResult(bool value)
    {
        m_reserved = value ? quint8(m_reserved | kHoldsYearResultBit) : quint8(m_reserved & ~kHoldsYearResultBit);
    }
    const TZolDate& PeriodStart() const { return m_periodStart; }
    const TZolDate& PeriodEnd() const { return m_periodEnd; }
    TVnSumColumn* SumColumn() const { return m_sumColumn; }
    TColumnContainer* Owner() const { return m_owner; }
    // Called after every change of a cell value; unassigned after construction.
    std::function<void()> OnChange;

    // Registers the column in a container (which becomes its owner when AsOwner is set).
    void RegisterContainer(TColumnContainer* container, bool asOwner);
    // Drops a container from the list without calling it back (its list is being emptied).
    void ForgetContainer(TColumnContainer* container);

protected:
    friend class TVnCell;
    friend class TVnSumColumn;
    friend class TVnGroupColumn;
    void WriteTexts(TGroupWriter& writer) const;
    void ReadTexts(TGroupReader& reader);
    void ReadPeriod(TGroupReader& reader, const QString& version);
    void WriteCells(TGroupWriter& writer) const;
    int ReadCellCount(TGroupReader& reader) const;
    // The column's sum structure to change: made where it has none, its own where it shared one.
    TVnSumLinks& OwnSums();

    bool m_visible = true;
    std::pmr::vector<TVnCell> m_cells;
    // The sums of the cells; none where no cell sums.
    std::shared_ptr<TVnSumLinks> m_sums;
    TVnSumColumn* m_sumColumn = nullptr;
    QString m_id;
    int m_kind = 0;
    QString m_caption;
    QString m_text;
    QStringList m_comments;
    TColumnContainer* m_owner = nullptr;
    static constexpr quint8 kSizedByUserBit = 0x01;
    static constexpr quint8 kWithoutLastYearBit = 0x02;
    static constexpr quint8 kHoldsYearResultBit = 0x04;
    quint8 m_reserved = 0;
    int m_width = kDefaultWidth;
    std::vector<TColumnContainer*> m_containers;
    double m_total = 0;
    std::vector<int> m_totalRows;
    std::vector<int> m_sortedTotalRows;
    TZolDate m_periodStart;
    TZolDate m_periodEnd;
};

// A column whose cell at row r holds the sum of the values at row r of its source columns.
class TVnSumColumn : public TVnColumn
{
public:
    explicit TVnSumColumn(int rowCount) : TVnColumn(rowCount) {}
    ~TVnSumColumn() override;

    void SaveToStream(TGroupWriter& writer) const override;
    void LoadFromStream(TGroupReader& reader, const QString& version) override;
    // The stored value at Row := the sum of the sources' values there, in order; then the change
    // goes on as from any other cell of the column (not to the cells that sum it).
    void RecalcRow(int row);
    void RecalcAll();
    const std::vector<TVnColumn*>& Sources() const { return m_sources; }
    // Forgets a source without recalculating.
    void RemoveSource(TVnColumn* source);

protected:
    friend class TVnColumn;
    std::vector<TVnColumn*> m_sources;
};

// The group column of one kind: the sum of the columns placed inside it, which it owns.
class TVnGroupColumn : public TVnSumColumn
{
public:
    explicit TVnGroupColumn(int rowCount) : TVnSumColumn(rowCount) {}
    ~TVnGroupColumn() override;

    // The column leaves the inner list and the sources.
    void RemoveColumn(TVnColumn* column) override;
    // A shown group column is the group collapsed into its sum: the inner columns take the
    // opposite visibility.
    void SetVisible(bool value) override;
    void SaveToStream(TGroupWriter& writer) const override;
    void LoadFromStream(TGroupReader& reader, const QString& version) override;
    void AssignTexts(const TVnColumn& source) override;

    TVnColumn* InsertColumn(int index, std::unique_ptr<TVnColumn> column);
    TVnColumn* AppendColumn(std::unique_ptr<TVnColumn> column);
    TVnColumn* GetColumn(int index) const;
    int ColumnCount() const { return int(m_inner.size()); }
    bool HasColumns() const { return !m_inner.empty(); }
    // Visible itself, or its first inner column is visible.
    bool IsShown() const;
    // Orders the inner columns (Compare answers negative, 0 or positive); the group grid that owns
    // the column then rebuilds its visible columns.
    void SortColumns(const std::function<int(const TVnColumn&, const TVnColumn&)>& compare);

    const QString& GroupHeader() const { return m_groupHeader; }
    void SetGroupHeader(const QString& value) { m_groupHeader = value; }

private:
    std::vector<TVnColumn*> m_inner;
    QString m_groupHeader;
};
