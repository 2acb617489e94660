/*
 * Gives access to a table read from an XML list, with typed cell values, calculated columns,
 * sorting and text search. TStructuredInfo owns the reader and passes most requests on to it,
 * while rows, cells and columns call back into it for indexes, formats and calculated values. Each
 * column keeps one sorted view made of pointers to the cells, so those cells must outlive the
 * view. Sorting has to precede positional access or a search in a column, except for the ascending
 * key column, which uses the file order directly.
 */
#include "framework/StructuredInfo.h"

#include "framework/StructuredInfoExpression.h"
#include "framework/StructuredInfoManager.h"
#include "framework/StructuredInfoXmlReader.h"

#include <QStringList>

namespace {

// Stands for a value that a cell does not have (a calculated column of an unknown type).
const TZolData& NoValue()
{
    // This one instance is shared and handed out through const_cast, so callers must not change
    // it.
    static const TStringZolData kEmpty;
    return kEmpty;
}

// The first of the items that is not empty (empty items stand first in either direction).
int FirstNonEmpty(int count, const TSortedItem& item)
{
    // The halving works because InsertPosition puts every empty value at position 0, in front of
    // the others for both directions.
    int low = 0;
    int high = count;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (item(mid)->IsEmpty())
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

} // namespace

int InsertPosition(int count, const TSortedItem& item, const TZolData& value, bool ascending)
{
    if (count == 0 || value.IsEmpty())
        return 0;
    // The first position whose item lies after the value in the direction's order.
    int low = FirstNonEmpty(count, item);
    int high = count;
    // Equal items are passed over, so a new value lands behind them and rows with equal values
    // keep their file order. With 1, 3, 3, 5 ascending and the value 3, low goes from 0 to 3, then
    // high drops to 3, and the answer is 3.
    while (low < high) {
        const int mid = (low + high) / 2;
        const int c = item(mid)->Compare(value);
        if (ascending ? c > 0 : c < 0)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

// Returns true only for an exact match, but index can still point to the nearest place. With "",
// "B", "D" ascending, "C" gives false with index 2, "E" also gives 2, and "A" gives -1. If all
// items are empty, index is the last position.
bool SearchText(int count, const TSortedItem& item, const QString& text, bool ascending, int& index)
{
    index = -1;
    if (count == 0 || text.trimmed().isEmpty())
        return false;
    int low = FirstNonEmpty(count, item);
    if (low == count) {
        index = count - 1;
        return false;
    }
    if (ascending && item(low)->CompareText(text) > 0)
        return false;
    // The upper bound is the last item and not count, so a text beyond the end stops on the last
    // item and the final comparison stays in range.
    int high = count - 1;
    while (low < high) {
        const int mid = (low + high) / 2;
        const int c = item(mid)->CompareText(text);
        if (ascending ? c < 0 : c > 0)
            low = mid + 1;
        else
            high = mid;
    }
    index = low;
    return item(low)->CompareText(text) == 0;
}

TStructuredInfoCell::TStructuredInfoCell(TStructuredInfoRow& row, TStructuredInfoColumn& column,
                                         std::unique_ptr<TZolData> value)
    : m_value(std::move(value)), m_row(row), m_column(column)
{
}

TZolData* TStructuredInfoCell::GetValue()
{
    // A calculated value is worked out on first request and then kept. The flag stops an
    // expression that leads back to its own cell: the inner request gets null instead of recursing
    // without end.
    if (!m_value && m_column.Calculated && !m_evaluating) {
        m_evaluating = true;
        try {
            m_value = m_column.Info().EvaluateCalculated(m_row, m_column);
        } catch (...) {
            // Without this reset, a failed evaluation would make later calls return null instead
            // of trying again.
            m_evaluating = false;
            throw;
        }
        m_evaluating = false;
    }
    return m_value.get();
}

QString TStructuredInfoCell::GetText()
{
    QString text;
    if (TZolData* value = GetValue())
        value->Format(m_column.Info().FormatHandler(), m_column.Format, text);
    return text;
}

TStructuredInfoCell* TStructuredInfoRow::GetCell(int index) const
{
    return index >= 0 && index < CellCount() ? m_cells[std::size_t(index)].get() : nullptr;
}

TZolData* TStructuredInfoRow::GetValue(int index) const
{
    TStructuredInfoCell* cell = GetCell(index);
    return cell ? cell->GetValue() : nullptr;
}

TZolData* TStructuredInfoRow::GetValueByName(const QString& columnName) const
{
    // An unknown name gives index -1, which GetCell turns into null.
    return GetValue(m_info.ColumnIndex(columnName));
}

void TStructuredInfoRow::GetText(int index, QString& text) const
{
    TStructuredInfoCell* cell = GetCell(index);
    text = cell ? cell->GetText() : QString();
}

bool TStructuredInfoColumn::InFileOrder(bool ascending) const
{
    // The file rows are taken to be in ascending key order already; this is not checked here.
    return ascending && m_index == m_info.KeyColumnIndex();
}

bool TStructuredInfoColumn::IsSortedAs(bool ascending) const
{
    return InFileOrder(ascending) || (m_sortValid && m_ascending == ascending);
}

// Inserts the cells one by one, each at the place a binary search finds. It asks every cell for
// its value, so sorting a calculated column evaluates it for all rows. In file order the view
// stays empty, because ValueAt and RowAt then read the rows themselves.
void TStructuredInfoColumn::Sort(bool ascending)
{
    m_sorted.clear();
    m_ascending = ascending;
    m_sortValid = true;
    if (InFileOrder(ascending))
        return;
    const TSortedItem item = [this](int i) -> TZolData* {
        TZolData* value = m_sorted[std::size_t(i)]->GetValue();
        return value ? value : const_cast<TZolData*>(&NoValue());
    };
    const int rows = m_info.RowCount();
    m_sorted.reserve(std::size_t(rows));
    for (int r = 0; r < rows; ++r) {
        // Every file row must have a cell for this column, since the pointer is used directly.
        TStructuredInfoCell* cell = m_info.GetFileRow(r)->GetCell(m_index);
        const TZolData* value = cell->GetValue();
        const int at = InsertPosition(int(m_sorted.size()), item, value ? *value : NoValue(), ascending);
        m_sorted.insert(m_sorted.begin() + at, cell);
    }
}

TZolData* TStructuredInfoColumn::ValueAt(int index, bool ascending) const
{
    // The direction only chooses between file rows and the sorted view. The view holds just the
    // direction last sorted, so it must match the one asked for, and the index must be in range.
    TZolData* value = InFileOrder(ascending) ? m_info.GetFileRow(index)->GetValue(m_index)
                                             : m_sorted[std::size_t(index)]->GetValue();
    return value ? value : const_cast<TZolData*>(&NoValue());
}

TStructuredInfoRow* TStructuredInfoColumn::RowAt(int index, bool ascending) const
{
    if (index < 0 || index >= m_info.RowCount())
        return nullptr;
    return InFileOrder(ascending) ? m_info.GetFileRow(index) : &m_sorted[std::size_t(index)]->Row();
}

bool TStructuredInfoColumn::Search(const QString& text, bool ascending, int& index) const
{
    // Taking the count from the view means that a column not yet sorted is searched as an empty
    // list.
    const int count = InFileOrder(ascending) ? m_info.RowCount() : int(m_sorted.size());
    return SearchText(count, [this, ascending](int i) { return ValueAt(i, ascending); }, text, ascending, index);
}

TStructuredInfoReader::~TStructuredInfoReader() = default;

TStructuredInfoColumn* TStructuredInfoReader::GetColumn(int index) const
{
    return index >= 0 && index < ColumnCount() ? m_columns[std::size_t(index)].get() : nullptr;
}

TStructuredInfoRow* TStructuredInfoReader::FindRow(const QString& text, int& index)
{
    index = -1;
    TStructuredInfoColumn* column = GetColumn(m_sortColumn);
    return column ? FindRowInColumn(text, *column, index) : nullptr;
}

// The first key column wins. The sort column is reset along with it, so a sort column chosen
// earlier is lost; without a key column both are -1.
void TStructuredInfoReader::FindKeyColumn()
{
    m_keyColumn = -1;
    for (const auto& column : m_columns) {
        if (column->SortKind == siSortKey) {
            m_keyColumn = column->Index();
            break;
        }
    }
    m_sortColumn = m_keyColumn;
}

// Turns * and ? into the SQL wildcards % and _, and puts characters that are special in a pattern
// into brackets. For example, "A* * 5%" becomes "A% * 5[%]": the lone * stays. Runs of blanks
// shrink to one.
QString TranslateQuery(const QString& query)
{
    QStringList words = query.split(u' ', Qt::SkipEmptyParts);
    for (QString& word : words) {
        if (word == u"*")
            continue;
        QString translated;
        for (const QChar c : word) {
            if (c == u'%' || c == u'_' || c == u'#')
                translated += u'[' + QString(c) + u']';
            else if (c == u'*')
                translated += u'%';
            else if (c == u'?')
                translated += u'_';
            else
                translated += c;
        }
        word = translated;
    }
    return words.join(u' ');
}

TStructuredInfo::TStructuredInfo(TStructuredInfoManager& manager, TFormatHandler& formatHandler,
                                 const QString& fileName)
    : m_manager(manager), m_name(fileName), m_formatHandler(formatHandler)
{
    // The handler's callback holds this, so the object must stay at its address as long as the
    // handler exists.
    m_expressionHandler = std::make_unique<TExpressionHandler>(
        [this](const QString& name, TStructuredInfoRow& row, TStructuredInfoColumn& column,
               std::unique_ptr<TZolData>& holder) { return EvalParameter(name, row, column, holder); });
    // Databases were opened through a driver this platform does not have; the program's own lists
    // are XML.
    if (!fileName.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
        throw TStructuredInfoReaderException(QStringLiteral("Can not open file \"%1\"").arg(fileName));
    // The reader is stored before Load runs, because columns and rows that ask this object for
    // counts or indexes are answered through m_reader.
    m_reader = std::make_unique<TXmlStructuredInfoReader>(*this, fileName, manager.FindArchiveOf(fileName));
    m_reader->Load();
}

TStructuredInfo::~TStructuredInfo() = default;

QString TStructuredInfo::GetCaption() const { return m_reader->Caption(); }
std::uint8_t TStructuredInfo::GetWidthUnit() const { return m_reader->WidthUnit(); }
int TStructuredInfo::ColumnCount() const { return m_reader->ColumnCount(); }
TStructuredInfoColumn* TStructuredInfo::GetColumn(int index) const { return m_reader->GetColumn(index); }
int TStructuredInfo::KeyColumnIndex() const { return m_reader->KeyColumnIndex(); }
int TStructuredInfo::RowCount() const { return m_reader->RowCount(); }
TStructuredInfoRow* TStructuredInfo::GetRow(int index) { return m_reader->GetRow(index); }
TStructuredInfoRow* TStructuredInfo::GetFileRow(int index) const { return m_reader->GetFileRow(index); }
int TStructuredInfo::SortColumn() const { return m_reader->SortColumnIndex(); }
void TStructuredInfo::SetAscending(bool ascending) { m_reader->SetAscending(ascending); }
bool TStructuredInfo::Ascending() const { return m_reader->Ascending(); }
bool TStructuredInfo::Filter(const QString& query) { return m_reader->Filter(query); }
void TStructuredInfo::GetMetaData(QString& text) const { m_reader->GetMetaData(text); }

int TStructuredInfo::ColumnIndex(const QString& name) const
{
    // The match is case-sensitive, and the first of several equal names is taken.
    for (int i = 0; i < ColumnCount(); ++i)
        if (GetColumn(i)->Name == name)
            return i;
    return -1;
}

void TStructuredInfo::SetSortColumn(int index)
{
    // A negative index selects the key column. If there is none, GetColumn gives null and nothing
    // is sorted.
    const int column = index < 0 ? m_reader->KeyColumnIndex() : index;
    m_reader->SetSortColumnIndex(column);
    if (TStructuredInfoColumn* sortColumn = GetColumn(column))
        m_reader->Sort(*sortColumn, m_reader->Ascending());
}

TStructuredInfoRow* TStructuredInfo::FindRow(const QString& text, int& index)
{
    return m_reader->FindRow(text, index);
}

// The column's own expression goes first; with a blank one the manager supplies the value. A null
// result is replaced by an empty value of the column's type.
std::unique_ptr<TZolData> TStructuredInfo::EvaluateCalculated(TStructuredInfoRow& row, TStructuredInfoColumn& column)
{
    std::unique_ptr<TZolData> value;
    if (!column.Expression.trimmed().isEmpty())
        value = m_expressionHandler->Evaluate(column.Expression, row, column);
    else
        value = m_manager.EvaluateExpression(*this, row, column);
    return value ? std::move(value) : CreateEmptyValue(column.DataType);
}

// Resolves a name inside an expression, first as a column and then through the manager. An exact
// match beats one that differs in case, so "NAME" finds "Name" only when no column is called
// "NAME". Reading the column may evaluate another calculated cell.
const TZolData* TStructuredInfo::EvalParameter(const QString& name, TStructuredInfoRow& row,
                                               TStructuredInfoColumn& column, std::unique_ptr<TZolData>& holder)
{
    int index = ColumnIndex(name);
    // The expression language hands its names over upper-cased.
    for (int i = 0; index < 0 && i < ColumnCount(); ++i)
        if (GetColumn(i)->Name.compare(name, Qt::CaseInsensitive) == 0)
            index = i;
    if (index >= 0)
        return row.GetValue(index);
    // This value belongs to no cell; the holder owns it, so the returned pointer is good only
    // while the caller keeps the holder.
    holder = m_manager.EvaluateParameter(*this, row, name, column);
    return holder.get();
}
