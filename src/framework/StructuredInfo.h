#pragma once

#include "framework/StructuredInfoValues.h"
#include "platform/Exception.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Structured-information lists: read-only tables of reference data that ship with the program
// (the charts of accounts among them). A list has a caption, column definitions and rows of typed
// cells; it is read from an XML file, usually an entry of a zip archive of the program folder.

// A list that cannot be opened or read; the text names the list or its archive.
VN_DECLARE_EXCEPTION(TStructuredInfoReaderException, Exception);
// A calculated column whose value cannot be found.
VN_DECLARE_EXCEPTION(TStructuredInfoExpressionException, Exception);

class TStructuredInfo;
class TStructuredInfoManager;
class TStructuredInfoRow;
class TStructuredInfoColumn;
class TExpressionHandler;

enum : std::uint8_t { siSortKey = 0, siSortYes = 1, siSortNo = 2 };
enum : std::uint8_t { siAlignLeft = 0, siAlignRight = 1, siAlignCenter = 2 };
enum : std::uint8_t { siWidthPercentage = 0, siWidthMm = 1 };

class TStructuredInfoCell
{
public:
    TStructuredInfoCell(TStructuredInfoRow& row, TStructuredInfoColumn& column, std::unique_ptr<TZolData> value);
    // A calculated cell is evaluated on first use and keeps its value.
    TZolData* GetValue();
    // The value's display text under the list's format handler and the column's format.
    QString GetText();
    TStructuredInfoRow& Row() const { return m_row; }
    TStructuredInfoColumn& Column() const { return m_column; }

private:
    std::unique_ptr<TZolData> m_value;
    TStructuredInfoRow& m_row;
    TStructuredInfoColumn& m_column;
    // A calculated column whose expression names itself must not evaluate for ever.
    bool m_evaluating = false;
};

class TStructuredInfoRow
{
public:
    explicit TStructuredInfoRow(TStructuredInfo& info) : m_info(info) {}
    TStructuredInfo& Info() const { return m_info; }
    int CellCount() const { return int(m_cells.size()); }
    TStructuredInfoCell* GetCell(int index) const;
    // The cell's value (a calculated one evaluated first); none for an index out of range.
    TZolData* GetValue(int index) const;
    TZolData* GetValueByName(const QString& columnName) const;
    void GetText(int index, QString& text) const;
    void AddCell(std::unique_ptr<TStructuredInfoCell> cell) { m_cells.push_back(std::move(cell)); }

private:
    TStructuredInfo& m_info;
    std::vector<std::unique_ptr<TStructuredInfoCell>> m_cells;
};

// The values of a column in some order, for the halving searches.
using TSortedItem = std::function<TZolData*(int index)>;

// Where a value goes in items ordered by the direction: empty values at the top, equal values
// after those already there. The position may equal count (append).
int InsertPosition(int count, const TSortedItem& item, const TZolData& value, bool ascending);
// The first item at or after the text in the direction's order (empty items, which stand first,
// are never it); found when that item equals the text. Nothing for no items or a blank text, and
// ascending also when the first item lies after the text; index -1 then.
bool SearchText(int count, const TSortedItem& item, const QString& text, bool ascending, int& index);

class TStructuredInfoColumn
{
public:
    TStructuredInfoColumn(TStructuredInfo& info, int index) : m_info(info), m_index(index) {}

    TStructuredInfo& Info() const { return m_info; }
    int Index() const { return m_index; }
    std::uint8_t SortKind = siSortKey;
    QString Name;
    QString Caption;
    std::uint8_t DataType = zdtBoolean;
    bool Calculated = false;
    QString Expression;
    int Width = 0;
    std::uint8_t Alignment = siAlignLeft;
    bool Visible = false;
    QString Format;
    QStringList LookupValues;

    // True when rows in file order already stand in the direction's order, so no sorted list is
    // kept: the list's key column, ascending.
    bool InFileOrder(bool ascending) const;
    bool IsSortedAs(bool ascending) const;
    // Orders the column's cells for the direction.
    void Sort(bool ascending);
    bool Ascending() const { return m_ascending; }
    // The row at an index of the column's order in the direction, which it is sorted for.
    TStructuredInfoRow* RowAt(int index, bool ascending) const;
    bool Search(const QString& text, bool ascending, int& index) const;

private:
    TZolData* ValueAt(int index, bool ascending) const;

    TStructuredInfo& m_info;
    int m_index;
    std::vector<TStructuredInfoCell*> m_sorted;
    bool m_sortValid = false;
    bool m_ascending = true;
};

// Reads a list and serves its rows in the current order.
class TStructuredInfoReader
{
public:
    TStructuredInfoReader(TStructuredInfo& info, const QString& fileName) : m_info(info), m_fileName(fileName) {}
    virtual ~TStructuredInfoReader();

    virtual int RowCount() const = 0;
    virtual TStructuredInfoRow* GetRow(int index) = 0;
    virtual TStructuredInfoRow* GetFileRow(int index) const = 0;
    virtual void Sort(TStructuredInfoColumn& column, bool ascending) = 0;
    virtual void Load() = 0;
    virtual void GetMetaData(QString& text) const = 0;
    virtual bool Filter(const QString& query) = 0;
    virtual TStructuredInfoRow* FindRow(const QString& text, int& index);
    virtual TStructuredInfoRow* FindRowInColumn(const QString& text, TStructuredInfoColumn& column, int& index) = 0;

    const QString& FileName() const { return m_fileName; }
    const QString& Version() const { return m_version; }
    const QString& Caption() const { return m_caption; }
    std::uint8_t WidthUnit() const { return m_widthUnit; }
    int ColumnCount() const { return int(m_columns.size()); }
    TStructuredInfoColumn* GetColumn(int index) const;
    int KeyColumnIndex() const { return m_keyColumn; }
    int SortColumnIndex() const { return m_sortColumn; }
    void SetSortColumnIndex(int index) { m_sortColumn = index; }
    bool Ascending() const { return m_ascending; }
    void SetAscending(bool ascending) { m_ascending = ascending; }

protected:
    // The first column of kind key becomes the key and the current sort column.
    void FindKeyColumn();

    TStructuredInfo& m_info;
    QString m_fileName;
    std::vector<std::unique_ptr<TStructuredInfoColumn>> m_columns;
    QString m_version = QStringLiteral("1.0");
    QString m_caption;
    std::uint8_t m_widthUnit = siWidthPercentage;
    int m_keyColumn = -1;
    int m_sortColumn = -1;
    bool m_ascending = true;
};

// The query of a database list in the database's wildcards: "*" becomes "%", "?" "_", and the
// characters "%", "_" and "#" stand for themselves ("[_]"); a lone "*" stays.
QString TranslateQuery(const QString& query);

class TStructuredInfo
{
public:
    // Opens the list: an XML list from its archive (or its file); any other name raises
    // TStructuredInfoReaderException "Can not open file" (databases are not read).
    TStructuredInfo(TStructuredInfoManager& manager, TFormatHandler& formatHandler, const QString& fileName);
    ~TStructuredInfo();

    TStructuredInfoManager& Manager() const { return m_manager; }
    TFormatHandler& FormatHandler() const { return m_formatHandler; }
    const QString& Name() const { return m_name; }
    bool UseIndexes() const { return true; }
    int KeyColumnIndex() const;

    QString GetCaption() const;
    std::uint8_t GetWidthUnit() const;
    int ColumnCount() const;
    TStructuredInfoColumn* GetColumn(int index) const;
    // Exact, case-sensitive; -1 for none.
    int ColumnIndex(const QString& name) const;
    int RowCount() const;
    TStructuredInfoRow* GetRow(int index);
    TStructuredInfoRow* GetFileRow(int index) const;
    // Sorts by the column (a negative index: the key column) in the current direction.
    void SetSortColumn(int index);
    int SortColumn() const;
    // The direction of the next sort.
    void SetAscending(bool ascending);
    bool Ascending() const;
    TStructuredInfoRow* FindRow(const QString& text, int& index);
    bool Filter(const QString& query);
    void GetMetaData(QString& text) const;
    // The value of a calculated cell: its column's expression, else the manager's event; an
    // empty value of the column's type when neither gives one.
    std::unique_ptr<TZolData> EvaluateCalculated(TStructuredInfoRow& row, TStructuredInfoColumn& column);

private:
    const TZolData* EvalParameter(const QString& name, TStructuredInfoRow& row, TStructuredInfoColumn& column,
                                  std::unique_ptr<TZolData>& holder);

    TStructuredInfoManager& m_manager;
    std::unique_ptr<TExpressionHandler> m_expressionHandler;
    std::unique_ptr<TStructuredInfoReader> m_reader;
    QString m_name;
    TFormatHandler& m_formatHandler;
};
