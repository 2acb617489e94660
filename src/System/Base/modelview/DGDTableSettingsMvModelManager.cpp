/*
 * Holds the settings of a table, its columns and its advanced header rows, as a tree of model
 * nodes under "base", and reads and writes them through string paths. The setters change single
 * nodes; observers hear of the change and refresh what derives from it: running numbers, width
 * sums, the display text of a header and the cells of an advanced row. The grid "advancedRows" and
 * the list "rowColumns" describe the same rows at the same index, so they have to change together.
 * A model must be in place, as CreateDefaultModel makes it, before the accessors are used.
 */
#include "System/Base/modelview/DGDTableSettingsMvModelManager.h"

#include "System/Base/modelview/MvValueNodes.h"
#include "platform/Log.h"

namespace {

// Type of a new column, and the one SetColumnType stores in place of an empty text.
const QString kEditingType = QStringLiteral("Editing");
// Width of a new column and of the first cell of a new advanced row.
constexpr double kDefaultWidth = 5;

// True when a row came or went, which shifts the running numbers; a mere change of value does not.
bool IsRowKind(std::uint8_t kind)
{
    return kind == omkRowAppended || kind == omkRowDeleted || kind == omkRowInserted;
}

// Name of the node that a message is about, which the observers branch on. An address without
// steps gives an empty name, which matches none of their branches.
QString LastStepName(const IAddress& address)
{
    return address.Count() > 0 ? StepName(address.Step(address.Count() - 1)) : QString();
}

// Adds a column to the grid and passes the ownership of the template node to it.
template <class T>
void AddColumn(TGridMd& grid, const QString& name, std::unique_ptr<T> templ)
{
    grid.AddNew<TColMd>(name, std::move(templ));
}

} // namespace

// --- observers ---------------------------------------------------------------------------------

void TColumnsObserver::Update(const std::shared_ptr<IObserverMessage>& message)
{
    // Watches "base/columns". What it writes in response cannot start it again: "displayHeader"
    // and "colNo" match no branch below, and "totalWidth" lies outside the watched grid.
    const std::shared_ptr<IAddress> address = message->GetAddress();
    const QString name = LastStepName(*address);
    const std::uint8_t kind = message->GetKind();
    // A deleted header cell has no column left whose display text could be updated. A negative row
    // index means that the address names no single cell.
    if (name == u"header" && kind != omkRowDeleted) {
        if (address->RowIndex() >= 0)
            m_manager->UpdateDisplayHeader(address->RowIndex());
    } else if (name == u"columns" && IsRowKind(kind)) {
        // Inserting or deleting a column shifts those behind it, so the whole grid is renumbered.
        m_manager->NumberColumns();
    } else if (name == u"width") {
        // Not limited by kind: a width cell that goes has to leave the total as well.
        m_manager->SumColumnWidths();
    }
}

// Watches the elements of "base/rowColumns". The number of Parent() steps follows from the depth
// of the node: in "base/rowColumns[2]/columnData/width[1]" the row stands two levels above the
// width, while "columnCount" and "columnData" lie directly below the row element.
void TAdvancedHeaderObserver::Update(const std::shared_ptr<IObserverMessage>& message)
{
    const std::shared_ptr<IAddress> address = message->GetAddress();
    const QString name = LastStepName(*address);
    const std::uint8_t kind = message->GetKind();
    // The count can also be set straight on the node, without SetRowColumnCount; the cells follow
    // it here.
    if (name == u"columnCount" && kind != omkRowDeleted) {
        const int row = address->Parent()->RowIndex();
        if (row >= 0)
            m_manager->SyncRowColumns(row);
    } else if (name == u"width") {
        // Also when a cell went: the row's width is the sum of the cells it still has.
        const int row = address->Parent()->Parent()->RowIndex();
        if (row >= 0)
            m_manager->SumRowWidth(row);
    } else if (name == u"columnData" && IsRowKind(kind)) {
        const int row = address->Parent()->RowIndex();
        if (row >= 0)
            m_manager->NumberRowCells(row);
    }
}

// Keeps the two header kinds exclusive: switching one on switches the other off, while both may be
// off. With "useHeader" on, setting "useAdvancedHeader" to true leads here and sets "useHeader" to
// false.
void THeaderCheckBoxObserver::Update(const std::shared_ptr<IObserverMessage>& message)
{
    const std::shared_ptr<IAddress> address = message->GetAddress();
    const auto* changed = dynamic_cast<TBoolMd*>(m_manager->FindByAddress(*address));
    // Stops the chain: the SetValue(false) below reports a change too, and that second call ends
    // here.
    if (!changed || !changed->GetValue())
        return;
    const QString other = LastStepName(*address) == u"useHeader" ? QStringLiteral("base/useAdvancedHeader")
                                                                   : QStringLiteral("base/useHeader");
    if (auto* otherNode = dynamic_cast<TBoolMd*>(m_manager->FindByPath(other)); otherNode && otherNode->GetValue())
        otherNode->SetValue(false);
}

// --- the manager -------------------------------------------------------------------------------

TDGDTableSettingsMvModelManager::TDGDTableSettingsMvModelManager(const QString& defaultStyleName,
                                                                 const QString& defaultCellStyleName)
    : m_defaultStyleName(defaultStyleName),
      m_defaultCellStyleName(defaultCellStyleName),
      m_columnsObserver(std::make_shared<TColumnsObserver>(this)),
      m_advancedHeaderObserver(std::make_shared<TAdvancedHeaderObserver>(this)),
      m_headerCheckBoxObserver(std::make_shared<THeaderCheckBoxObserver>(this))
{
}

TDGDTableSettingsMvModelManager::~TDGDTableSettingsMvModelManager()
{
    // The observers point back at this manager: none may be told anything once it goes.
    ClearObservers();
}

// Finds the node and checks its type in one go. A null result and a node of another type raise the
// same exception, so callers use the reference without a test. The reference is writable although
// the method is const; the setters rely on that.
template <class T>
T& TDGDTableSettingsMvModelManager::At(const QString& path) const
{
    auto* node = dynamic_cast<T*>(FindByPath(path));
    if (!node)
        throw EMvModelException(
            QStringLiteral("TDGDTableSettingsMvModelManager: \"%1\" is missing or of another kind.").arg(path));
    return *node;
}

// Indexes are zero-based in this class's methods and one-based in paths: "width" of column 0 is
// "base/columns/width[1]". The index stands behind the value's name, since a grid is stored by
// columns.
QString TDGDTableSettingsMvModelManager::ColumnPath(const QString& name, int column) const
{
    return QStringLiteral("base/columns/%1[%2]").arg(name).arg(column + 1);
}

// Path into the summary grid: "columns" of row 2 is "base/advancedRows/columns[3]".
QString TDGDTableSettingsMvModelManager::AdvancedRowPath(const QString& name, int row) const
{
    return QStringLiteral("base/advancedRows/%1[%2]").arg(name).arg(row + 1);
}

// Path of the list element that holds the cells of the row: row 0 is "base/rowColumns[1]".
QString TDGDTableSettingsMvModelManager::ElementPath(int row) const
{
    return QStringLiteral("base/rowColumns[%1]").arg(row + 1);
}

// Row and cell are both raised by one: "text" of cell 0 in row 1 is
// "base/rowColumns[2]/columnData/text[1]".
QString TDGDTableSettingsMvModelManager::CellPath(int row, const QString& name, int cell) const
{
    return QStringLiteral("%1/columnData/%2[%3]").arg(ElementPath(row), name).arg(cell + 1);
}

// Builds the empty tree, then fills in one column and one advanced row through the same methods
// that later edits use.
void TDGDTableSettingsMvModelManager::CreateDefaultModel()
{
    // No observer may react while the tree is being built.
    ClearObservers();
    auto root = std::make_unique<TMd>(QStringLiteral("base"));
    root->AddNew<TIntMd>(QStringLiteral("rowCount"), 5);
    // Both header switches start off, which agrees with the rule that THeaderCheckBoxObserver
    // keeps.
    root->AddNew<TBoolMd>(QStringLiteral("useHeader"), false);
    root->AddNew<TBoolMd>(QStringLiteral("useAdvancedHeader"), false);
    root->AddNew<TFloatMd>(QStringLiteral("totalWidth"), 0);
    auto* columns = root->AddNew<TGridMd>(QStringLiteral("columns"));
    AddColumn(*columns, QStringLiteral("colNo"), std::make_unique<TIntMd>(QStringLiteral("colNo"), 1));
    for (const char* name : {"displayHeader", "type"})
        AddColumn(*columns, QString::fromLatin1(name), std::make_unique<TStrMd>(QString::fromLatin1(name)));
    AddColumn(*columns, QStringLiteral("width"), std::make_unique<TFloatMd>(QStringLiteral("width")));
    for (const char* name : {"header", "headerFontStyle", "headerCellStyle"})
        AddColumn(*columns, QString::fromLatin1(name), std::make_unique<TStrMd>(QString::fromLatin1(name)));
    AddColumn(*columns, QStringLiteral("headerRightAligned"),
              std::make_unique<TBoolMd>(QStringLiteral("headerRightAligned"), false));
    for (const char* name : {"columnFontStyle", "columnCellStyle"})
        AddColumn(*columns, QString::fromLatin1(name), std::make_unique<TStrMd>(QString::fromLatin1(name)));
    AddColumn(*columns, QStringLiteral("columnRightAligned"),
              std::make_unique<TBoolMd>(QStringLiteral("columnRightAligned"), false));
    // A summary with one line per advanced row. "columns" and "width" are derived from the element
    // at the same index in "rowColumns", and "row" is the running number.
    auto* advancedRows = root->AddNew<TGridMd>(QStringLiteral("advancedRows"));
    AddColumn(*advancedRows, QStringLiteral("row"), std::make_unique<TIntMd>(QStringLiteral("row")));
    AddColumn(*advancedRows, QStringLiteral("columns"), std::make_unique<TIntMd>(QStringLiteral("columns")));
    AddColumn(*advancedRows, QStringLiteral("width"), std::make_unique<TFloatMd>(QStringLiteral("width")));
    root->AddNew<TIndLstMd>(QStringLiteral("rowColumns"));
    // The tree has to be the root before the next two calls, because they look up their nodes by
    // path from there.
    SetRootModel(std::move(root));
    AppendColumn();
    InsertAdvancedRow(0);
    // InsertAdvancedRow has already put an observer on its row. Clearing first keeps
    // RegisterObservers from adding it to that address a second time.
    ClearObservers();
    RegisterObservers();
}

// Makes the list element for one advanced row: the wanted number of cells and the grid that holds
// them. It is not part of the tree yet, so the caller fills in the cell values after inserting it.
std::unique_ptr<TMd> TDGDTableSettingsMvModelManager::NewAdvancedRowElement() const
{
    auto element = std::make_unique<TMd>();
    element->AddNew<TIntMd>(QStringLiteral("columnCount"), 1);
    auto* data = element->AddNew<TGridMd>(QStringLiteral("columnData"));
    AddColumn(*data, QStringLiteral("col"), std::make_unique<TIntMd>(QStringLiteral("col")));
    AddColumn(*data, QStringLiteral("width"), std::make_unique<TFloatMd>(QStringLiteral("width")));
    for (const char* name : {"text", "fontStyle", "cellStyle"})
        AddColumn(*data, QString::fromLatin1(name), std::make_unique<TStrMd>(QString::fromLatin1(name)));
    AddColumn(*data, QStringLiteral("rightAligned"), std::make_unique<TBoolMd>(QStringLiteral("rightAligned"), false));
    // One cell to match the "columnCount" of 1, so that SyncRowColumns finds nothing to add or
    // remove.
    data->AddRow();
    return element;
}

// Elements of "rowColumns" are watched one by one at their own address, so inserting or deleting a
// row has to adjust the registrations. The last argument is true where the observer looks for
// names below the address, and false for the two switches, which are single values.
void TDGDTableSettingsMvModelManager::RegisterObservers()
{
    const TMd& list = At<TIndLstMd>(QStringLiteral("base/rowColumns"));
    for (int i = 0; i < list.GetChildCount(); ++i)
        AddObserver(TMd::GetAddress(list.GetChild(i)), m_advancedHeaderObserver, true);
    AddObserver(QStringLiteral("base/columns"), m_columnsObserver, true);
    AddObserver(QStringLiteral("base/useHeader"), m_headerCheckBoxObserver, false);
    AddObserver(QStringLiteral("base/useAdvancedHeader"), m_headerCheckBoxObserver, false);
}

// Counterpart of RegisterObservers. It takes the addresses from the rows present now, so the list
// must still be in the tree and match what was registered.
void TDGDTableSettingsMvModelManager::UnregisterObservers()
{
    const TMd& list = At<TIndLstMd>(QStringLiteral("base/rowColumns"));
    for (int i = 0; i < list.GetChildCount(); ++i)
        RemoveObserver(*TMd::GetAddress(list.GetChild(i)), m_advancedHeaderObserver.get());
    RemoveObserver(TAddress(QStringLiteral("base/columns")), m_columnsObserver.get());
    RemoveObserver(TAddress(QStringLiteral("base/useHeader")), m_headerCheckBoxObserver.get());
    RemoveObserver(TAddress(QStringLiteral("base/useAdvancedHeader")), m_headerCheckBoxObserver.get());
}

// --- table -------------------------------------------------------------------------------------

int TDGDTableSettingsMvModelManager::GetRowCount() const
{
    return At<TIntMd>(QStringLiteral("base/rowCount")).GetValue();
}

// Stores the number alone; the tree has no nodes for the table's body rows.
void TDGDTableSettingsMvModelManager::SetRowCount(int count)
{
    At<TIntMd>(QStringLiteral("base/rowCount")).SetValue(count);
}

bool TDGDTableSettingsMvModelManager::GetUseHeader() const
{
    return At<TBoolMd>(QStringLiteral("base/useHeader")).GetValue();
}

// While the observers are registered, true also switches the advanced header off.
void TDGDTableSettingsMvModelManager::SetUseHeader(bool use)
{
    At<TBoolMd>(QStringLiteral("base/useHeader")).SetValue(use);
}

bool TDGDTableSettingsMvModelManager::GetUseAdvancedHeader() const
{
    return At<TBoolMd>(QStringLiteral("base/useAdvancedHeader")).GetValue();
}

// While the observers are registered, true also switches the plain header off.
void TDGDTableSettingsMvModelManager::SetUseAdvancedHeader(bool use)
{
    At<TBoolMd>(QStringLiteral("base/useAdvancedHeader")).SetValue(use);
}

// Returns the stored sum. It is refreshed by SumColumnWidths when a column width changes, not
// worked out here.
double TDGDTableSettingsMvModelManager::GetTotalWidth() const
{
    return At<TFloatMd>(QStringLiteral("base/totalWidth")).GetValue();
}

// --- columns -----------------------------------------------------------------------------------

int TDGDTableSettingsMvModelManager::GetColumnCount() const
{
    return At<TGridMd>(QStringLiteral("base/columns")).GetRowCount();
}

// Adds or removes columns at the end, so the remaining ones keep their index and settings. A
// negative count is taken as 0; without qMax the second loop would go on after the last column was
// gone.
void TDGDTableSettingsMvModelManager::SetColumnCount(int count)
{
    while (GetColumnCount() < count)
        AppendColumn();
    while (GetColumnCount() > qMax(count, 0))
        DeleteColumn(GetColumnCount() - 1);
}

// Returns the zero-based index of the new column. With the observers registered, the added row
// brings new column numbers and the width set below a new total.
int TDGDTableSettingsMvModelManager::AppendColumn()
{
    TGridMd& grid = At<TGridMd>(QStringLiteral("base/columns"));
    grid.AddRow();
    const int column = grid.GetRowCount() - 1;
    SetColumn(column, kEditingType, false, false, kDefaultWidth, m_defaultCellStyleName, m_defaultStyleName,
              m_defaultCellStyleName, m_defaultStyleName, QString());
    return column;
}

// Numbers and total width are not touched here; TColumnsObserver brings them up to date from the
// messages about the deleted row.
void TDGDTableSettingsMvModelManager::DeleteColumn(int column)
{
    At<TGridMd>(QStringLiteral("base/columns")).DeleteRow(column);
}

QString TDGDTableSettingsMvModelManager::GetColumnType(int column) const
{
    return At<TStrMd>(ColumnPath(QStringLiteral("type"), column)).GetValue();
}

// An empty type becomes "Editing", so a column set through here has a type.
void TDGDTableSettingsMvModelManager::SetColumnType(int column, const QString& type)
{
    At<TStrMd>(ColumnPath(QStringLiteral("type"), column)).SetValue(type.isEmpty() ? kEditingType : type);
}

double TDGDTableSettingsMvModelManager::GetColumnWidth(int column) const
{
    return At<TFloatMd>(ColumnPath(QStringLiteral("width"), column)).GetValue();
}

// The total width follows through TColumnsObserver.
void TDGDTableSettingsMvModelManager::SetColumnWidth(int column, double width)
{
    At<TFloatMd>(ColumnPath(QStringLiteral("width"), column)).SetValue(width);
}

QString TDGDTableSettingsMvModelManager::GetColumnHeader(int column) const
{
    return At<TStrMd>(ColumnPath(QStringLiteral("header"), column)).GetValue();
}

// Stores the text unchanged. The version without control characters goes to "displayHeader"
// through TColumnsObserver.
void TDGDTableSettingsMvModelManager::SetColumnHeader(int column, const QString& header)
{
    At<TStrMd>(ColumnPath(QStringLiteral("header"), column)).SetValue(header);
}

QString TDGDTableSettingsMvModelManager::GetHeaderFontStyle(int column) const
{
    return At<TStrMd>(ColumnPath(QStringLiteral("headerFontStyle"), column)).GetValue();
}

void TDGDTableSettingsMvModelManager::SetHeaderFontStyle(int column, const QString& style)
{
    At<TStrMd>(ColumnPath(QStringLiteral("headerFontStyle"), column)).SetValue(style);
}

QString TDGDTableSettingsMvModelManager::GetHeaderCellStyle(int column) const
{
    return At<TStrMd>(ColumnPath(QStringLiteral("headerCellStyle"), column)).GetValue();
}

void TDGDTableSettingsMvModelManager::SetHeaderCellStyle(int column, const QString& style)
{
    At<TStrMd>(ColumnPath(QStringLiteral("headerCellStyle"), column)).SetValue(style);
}

bool TDGDTableSettingsMvModelManager::GetHeaderRightAligned(int column) const
{
    return At<TBoolMd>(ColumnPath(QStringLiteral("headerRightAligned"), column)).GetValue();
}

void TDGDTableSettingsMvModelManager::SetHeaderRightAligned(int column, bool rightAligned)
{
    At<TBoolMd>(ColumnPath(QStringLiteral("headerRightAligned"), column)).SetValue(rightAligned);
}

QString TDGDTableSettingsMvModelManager::GetColumnFontStyle(int column) const
{
    return At<TStrMd>(ColumnPath(QStringLiteral("columnFontStyle"), column)).GetValue();
}

void TDGDTableSettingsMvModelManager::SetColumnFontStyle(int column, const QString& style)
{
    At<TStrMd>(ColumnPath(QStringLiteral("columnFontStyle"), column)).SetValue(style);
}

QString TDGDTableSettingsMvModelManager::GetColumnCellStyle(int column) const
{
    return At<TStrMd>(ColumnPath(QStringLiteral("columnCellStyle"), column)).GetValue();
}

void TDGDTableSettingsMvModelManager::SetColumnCellStyle(int column, const QString& style)
{
    At<TStrMd>(ColumnPath(QStringLiteral("columnCellStyle"), column)).SetValue(style);
}

bool TDGDTableSettingsMvModelManager::GetColumnRightAligned(int column) const
{
    return At<TBoolMd>(ColumnPath(QStringLiteral("columnRightAligned"), column)).GetValue();
}

void TDGDTableSettingsMvModelManager::SetColumnRightAligned(int column, bool rightAligned)
{
    At<TBoolMd>(ColumnPath(QStringLiteral("columnRightAligned"), column)).SetValue(rightAligned);
}

// Mind the order of the arguments: the alignment of the cells comes before that of the header, and
// the cell style before the font style. Swapped neighbours have the same type and would still
// compile.
void TDGDTableSettingsMvModelManager::SetColumn(int column, const QString& type, bool cellsRightAligned,
                                                bool headerRightAligned, double width,
                                                const QString& columnCellStyle, const QString& columnStyle,
                                                const QString& headerCellStyle, const QString& headerStyle,
                                                const QString& header)
{
    SetColumnType(column, type);
    SetColumnWidth(column, width);
    SetColumnHeader(column, header);
    SetHeaderFontStyle(column, headerStyle);
    SetHeaderCellStyle(column, headerCellStyle);
    SetHeaderRightAligned(column, headerRightAligned);
    SetColumnFontStyle(column, columnStyle);
    SetColumnCellStyle(column, columnCellStyle);
    SetColumnRightAligned(column, cellsRightAligned);
}

// --- advanced rows -----------------------------------------------------------------------------

int TDGDTableSettingsMvModelManager::GetAdvancedRowCount() const
{
    return At<TGridMd>(QStringLiteral("base/advancedRows")).GetRowCount();
}

void TDGDTableSettingsMvModelManager::SetAdvancedRowCount(int count)
{
    while (GetAdvancedRowCount() < count)
        AppendAdvancedRow();
    while (GetAdvancedRowCount() > qMax(count, 0))
        DeleteAdvancedRow(GetAdvancedRowCount() - 1);
}

void TDGDTableSettingsMvModelManager::AppendAdvancedRow()
{
    InsertAdvancedRow(GetAdvancedRowCount());
}

// Inserts the row in both the grid and the list, fills its first cell and sets the derived values.
// Failures inside the two try blocks are logged and not passed on, so the caller sees them only by
// the unchanged row count.
void TDGDTableSettingsMvModelManager::InsertAdvancedRow(int row)
{
    TGridMd& advancedRows = At<TGridMd>(QStringLiteral("base/advancedRows"));
    TIndLstMd& list = At<TIndLstMd>(QStringLiteral("base/rowColumns"));
    advancedRows.InsertRow(row);
    // A half-made row is taken out again, so that the grid and the list keep one entry per row;
    // the guide goes on with the rows it has.
    try {
        // The element goes to the index that the grid row just got; the two are matched by
        // position alone.
        list.InsertChild(row, NewAdvancedRowElement(), true);
    } catch (const std::exception& e) {
        vn::LogLine(QStringLiteral("TDGDTableSettingsMvModelManager.InsertAdvancedRow: %1").arg(QString::fromUtf8(e.what())));
        advancedRows.DeleteRow(row);
        return;
    }
    try {
        SetRowCell(row, 0, kDefaultWidth, m_defaultCellStyleName, m_defaultStyleName, QString());
        // Called directly, because observers may not be registered, as in CreateDefaultModel, or
        // not yet cover this address. With the one default cell the row gets the column count 1
        // and the width 5.
        SyncRowColumns(row);
        SumRowWidth(row);
        NumberRowCells(row);
        NumberAdvancedRows();
    } catch (const std::exception& e) {
        vn::LogLine(QStringLiteral("TDGDTableSettingsMvModelManager.InsertAdvancedRow: %1").arg(QString::fromUtf8(e.what())));
        // Here the list already has its element, so both entries go; in the first catch only the
        // grid row existed.
        list.DeleteChildAt(row, true);
        advancedRows.DeleteRow(row);
        return;
    }
    // The elements from `row` on moved one place down: observing the last address as well
    // covers every element again.
    AddObserver(TMd::GetAddress(list.GetChild(list.GetChildCount() - 1)), m_advancedHeaderObserver, true);
}

// Removes the row from the grid and the list. An index outside either of them is ignored.
void TDGDTableSettingsMvModelManager::DeleteAdvancedRow(int row)
{
    TIndLstMd& list = At<TIndLstMd>(QStringLiteral("base/rowColumns"));
    if (row < 0 || row >= GetAdvancedRowCount() || row >= list.GetChildCount())
        return;
    // Taken before the deletion, because afterwards no element has this address. With three rows
    // and the first deleted, the others move up to [1] and [2], which stay watched, and [3] is the
    // registration to drop.
    const std::shared_ptr<IAddress> lastAddress = TMd::GetAddress(list.GetChild(list.GetChildCount() - 1));
    At<TGridMd>(QStringLiteral("base/advancedRows")).DeleteRow(row);
    list.DeleteChildAt(row, true);
    RemoveObserver(*lastAddress, m_advancedHeaderObserver.get());
    // Needed here, since no observer watches "base/advancedRows".
    NumberAdvancedRows();
}

QString TDGDTableSettingsMvModelManager::GetRowCellText(int row, int cell) const
{
    return At<TStrMd>(CellPath(row, QStringLiteral("text"), cell)).GetValue();
}

void TDGDTableSettingsMvModelManager::SetRowCellText(int row, int cell, const QString& text)
{
    At<TStrMd>(CellPath(row, QStringLiteral("text"), cell)).SetValue(text);
}

QString TDGDTableSettingsMvModelManager::GetRowCellFontStyle(int row, int cell) const
{
    return At<TStrMd>(CellPath(row, QStringLiteral("fontStyle"), cell)).GetValue();
}

void TDGDTableSettingsMvModelManager::SetRowCellFontStyle(int row, int cell, const QString& style)
{
    At<TStrMd>(CellPath(row, QStringLiteral("fontStyle"), cell)).SetValue(style);
}

QString TDGDTableSettingsMvModelManager::GetRowCellCellStyle(int row, int cell) const
{
    return At<TStrMd>(CellPath(row, QStringLiteral("cellStyle"), cell)).GetValue();
}

void TDGDTableSettingsMvModelManager::SetRowCellCellStyle(int row, int cell, const QString& style)
{
    At<TStrMd>(CellPath(row, QStringLiteral("cellStyle"), cell)).SetValue(style);
}

bool TDGDTableSettingsMvModelManager::GetRowCellRightAligned(int row, int cell) const
{
    return At<TBoolMd>(CellPath(row, QStringLiteral("rightAligned"), cell)).GetValue();
}

void TDGDTableSettingsMvModelManager::SetRowCellRightAligned(int row, int cell, bool rightAligned)
{
    At<TBoolMd>(CellPath(row, QStringLiteral("rightAligned"), cell)).SetValue(rightAligned);
}

double TDGDTableSettingsMvModelManager::GetRowCellWidth(int row, int cell) const
{
    return At<TFloatMd>(CellPath(row, QStringLiteral("width"), cell)).GetValue();
}

// The observer of the row then renews the width in "advancedRows".
void TDGDTableSettingsMvModelManager::SetRowCellWidth(int row, int cell, double width)
{
    At<TFloatMd>(CellPath(row, QStringLiteral("width"), cell)).SetValue(width);
}

// Sets everything about a cell but its alignment, which keeps its value.
void TDGDTableSettingsMvModelManager::SetRowCell(int row, int cell, double width, const QString& cellStyle,
                                                 const QString& style, const QString& text)
{
    SetRowCellWidth(row, cell, width);
    SetRowCellCellStyle(row, cell, cellStyle);
    SetRowCellFontStyle(row, cell, style);
    SetRowCellText(row, cell, text);
}

int TDGDTableSettingsMvModelManager::GetRowColumnCount(int row) const
{
    return At<TIntMd>(ElementPath(row) + QStringLiteral("/columnCount")).GetValue();
}

// With the observer registered, SetValue already adjusts the cells, and the second call finds
// nothing left to do. Without it, the direct call does the work.
void TDGDTableSettingsMvModelManager::SetRowColumnCount(int row, int count)
{
    At<TIntMd>(ElementPath(row) + QStringLiteral("/columnCount")).SetValue(count);
    SyncRowColumns(row);
}

// --- derived values ----------------------------------------------------------------------------

void TDGDTableSettingsMvModelManager::SyncRowColumns(int row)
{
    // "columnCount" is the leading value: it is copied to the summary grid, and the cells are then
    // added or removed to match. For a row with one cell of width 5, a count of 3 adds two cells
    // of width 5, and the row's width becomes 15 once it is summed.
    const int count = GetRowColumnCount(row);
    At<TIntMd>(AdvancedRowPath(QStringLiteral("columns"), row)).SetValue(count);
    TGridMd& data = At<TGridMd>(ElementPath(row) + QStringLiteral("/columnData"));
    // Cells go from the end, and their text and styles are lost; raising the count later does not
    // bring them back. A negative count removes all cells.
    while (data.GetRowCount() > qMax(count, 0))
        data.DeleteRow(data.GetRowCount() - 1);
    while (data.GetRowCount() < count) {
        data.AddRow();
        const int cell = data.GetRowCount() - 1;
        // A new cell takes width and styles from its left neighbour and starts without text; the
        // alignment is not copied. Cell 0 has no neighbour and stays as AddRow made it.
        if (cell > 0)
            SetRowCell(row, cell, GetRowCellWidth(row, cell - 1), GetRowCellCellStyle(row, cell - 1),
                       GetRowCellFontStyle(row, cell - 1), QString());
    }
}

// Adds up one grid column, given by its path without an index: widths 5, 5 and 2.5 give 12.5, and
// a column without cells gives 0.
double TDGDTableSettingsMvModelManager::SumCells(const QString& columnPath) const
{
    const TColMd& column = At<TColMd>(columnPath);
    double sum = 0;
    for (int i = 0; i < column.GetChildCount(); ++i)
        sum += column.GetChild(i)->AsFloat();
    return sum;
}

// Writes 1, 2, 3 and so on from the top. After the second of three rows is deleted, the remaining
// 1 and 3 become 1 and 2. Nodes that are not integers are passed over but still count as a
// position.
void TDGDTableSettingsMvModelManager::NumberCells(const QString& columnPath)
{
    const TColMd& column = At<TColMd>(columnPath);
    for (int i = 0; i < column.GetChildCount(); ++i) {
        if (auto* cell = dynamic_cast<TIntMd*>(column.GetChild(i)))
            cell->SetValue(i + 1);
    }
}

// The sum goes to "advancedRows", outside the watched row element, so it does not call the
// observer again.
void TDGDTableSettingsMvModelManager::SumRowWidth(int row)
{
    At<TFloatMd>(AdvancedRowPath(QStringLiteral("width"), row))
        .SetValue(SumCells(ElementPath(row) + QStringLiteral("/columnData/width")));
}

// Writes to "col", a name that TAdvancedHeaderObserver does not react to, so the numbering does
// not repeat itself.
void TDGDTableSettingsMvModelManager::NumberRowCells(int row)
{
    NumberCells(ElementPath(row) + QStringLiteral("/columnData/col"));
}

void TDGDTableSettingsMvModelManager::NumberAdvancedRows()
{
    NumberCells(QStringLiteral("base/advancedRows/row"));
}

void TDGDTableSettingsMvModelManager::NumberColumns()
{
    NumberCells(QStringLiteral("base/columns/colNo"));
}

void TDGDTableSettingsMvModelManager::SumColumnWidths()
{
    At<TFloatMd>(QStringLiteral("base/totalWidth")).SetValue(SumCells(QStringLiteral("base/columns/width")));
}

void TDGDTableSettingsMvModelManager::UpdateDisplayHeader(int column)
{
    QString text = GetColumnHeader(column);
    // Drops characters below 32, such as tabs and line breaks, without putting a space in their
    // place: "Net", a line break and "price" become "Netprice". Only the display copy is changed;
    // "header" keeps its line breaks.
    text.removeIf([](QChar c) { return c.unicode() < 32; });
    At<TStrMd>(ColumnPath(QStringLiteral("displayHeader"), column)).SetValue(text);
}
