/*
 * Holds the body grid and header grids of one table and carries out edits to their columns, rows
 * and cell texts. A grid owns columns, a column owns one cell per row, and the text of a cell
 * lives as an element in a document shared by the whole table. Texts are changed by loading that
 * element into a QTextDocument and writing it back with the same managers. SetMode has to come
 * before Attach, which decides by the mode whether to clone the styles, and Attach or Reset gives
 * the body its first column and row. Edits set modified flags on grid, column or cell, and
 * IsModified gathers them.
 */
#include "docgen/XmlTable.h"

#include "docgen/RichTextFormat.h"
#include "docgen/RichTextStyles.h"
#include "docgen/TkXmlAddressManager.h"
#include "docgen/TkXmlFieldFormatManager.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/TreeNodeData.h"
#include "docgen/XmlStyle.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kTableMinColumn = 0.5;

} // namespace

double SnapHalfMillimetre(double mm)
{
    // Doubling makes half millimetres whole numbers for the rounding: 12.3 becomes 24.6, then 25,
    // then 12.5. Ties go away from zero, so 12.25 also gives 12.5.
    return std::round(mm * 2) / 2;
}

std::vector<double> TXMLGridData::Positions() const
{
    // The list has one entry more than there are columns: an indent of 5 with widths 50 and 30
    // gives 5, 55, 85. Column k lies between entries k and k + 1, which the width code below
    // relies on.
    std::vector<double> positions{LeftIndent};
    for (const auto& column : Columns)
        positions.push_back(positions.back() + column->Width);
    return positions;
}

TXMLTable::TXMLTable()
    : m_cellAddresses(std::make_unique<TTkXMLAddressManager>()), m_body(std::make_unique<TXMLGridData>())
{
    // NewCell appends its element under this root, so the root has to exist before the first cell
    // is made. The body still has no column or row here; Reset adds them.
    m_cellDocument.CreateDocumentElement(QStringLiteral("root"));
    m_current = m_body.get();
}

// Defined here and not in the header, because the unique_ptr members need the complete manager
// types, which the header only forward declares.
TXMLTable::~TXMLTable() = default;

void TXMLTable::SetMode(int bits)
{
    // Data only implies no layout, so bit 0 sets both bits whatever else was passed: 1 becomes 3,
    // while 2 stays 2.
    m_mode = (bits & tmDataOnly) ? (tmDataOnly | tmNoLayout) : bits;
}

void TXMLTable::Attach(TTkXMLStyleManager* styles, bool templateMode, const TDgdPageSettings& page,
                       TTkXMLFieldFormatManager* fieldFormats)
{
    m_styles = styles;
    m_fieldFormats = fieldFormats;
    m_templateMode = templateMode;
    // Cell texts work on a clone, so styles added for them do not go into the caller's manager. In
    // data-only mode there is no clone and the cell methods fall back on m_styles.
    m_cellStyles = (!DataOnly() && styles) ? styles->Clone() : nullptr;
    m_cellFormats = fieldFormats ? fieldFormats->Clone() : nullptr;
    m_cellAddresses->Clear();
    // A margin counts for at most 2, and the factor 10 brings the page lengths to the table's
    // millimetres. A page width of 21 with margins 2.5 and 1.5 gives (21 - 3.5) * 10 = 175. Reset
    // reads the result, so it runs afterwards.
    m_tableWidth = (page.PageWidth - (std::min(page.LeftMargin, 2.0) + std::min(page.RightMargin, 2.0))) * 10;
    Reset();
}

void TXMLTable::Reset()
{
    m_headers.clear();
    ClearGrid(*m_body);
    m_body->LeftIndent = 0;
    m_body->RightEdge = m_tableWidth;
    // The column is made while the grid has no rows and so starts without cells; SetRowCount then
    // adds the row section and the cell together. It also marks the body modified, so a fresh
    // table counts as modified until SetModified(false).
    m_body->Columns.push_back(NewColumn(*m_body, m_tableWidth));
    SetRowCount(*m_body, 1);
    m_current = m_body.get();
    m_activeRow = m_activeColumn = 0;
    LayoutChanged();
}

void TXMLTable::ClearGrid(TXMLGridData& grid)
{
    grid.Columns.clear();
    grid.Rows.clear();
}

std::unique_ptr<TXMLCell> TXMLTable::NewCell(double width)
{
    auto cell = std::make_unique<TXMLCell>();
    cell->Width = width;
    // Without an attached style manager the cell still gets a style name, the built-in default.
    cell->StyleName = m_styles ? m_styles->DefaultCellStyleName() : QString::fromUtf16(TTkXMLStyleManager::kDefaultCellStyleName);
    cell->Data = m_cellDocument.DocumentElement().AppendElement(QStringLiteral("celldata"));
    return cell;
}

std::unique_ptr<TXMLColumn> TXMLTable::NewColumn(const TXMLGridData& grid, double width)
{
    auto column = std::make_unique<TXMLColumn>();
    column->Width = width;
    // One cell for each existing row keeps the new column level with the others. The caller puts
    // it into the grid and sets the flags.
    for (int r = 0; r < grid.RowCount(); ++r)
        column->Cells.push_back(NewCell(width));
    return column;
}

TXMLGridData& TXMLTable::GridAt(int index)
{
    // Any negative index means the body; an index past the last header grid throws
    // std::out_of_range.
    return index < 0 ? *m_body : *m_headers.at(size_t(index));
}

void TXMLTable::SetActiveCell(int row, int column)
{
    m_activeRow = row;
    m_activeColumn = column;
}

void TXMLTable::LayoutChanged()
{
    // Calling an empty std::function would throw, and a table used without an editor may have no
    // callback.
    if (OnLayoutChanged)
        OnLayoutChanged();
}

// --- widths ---

// Positions from the left indent; the last column takes a change of the right edge and the
// columns at the right keep 0.5 mm each when the table narrows.
bool TXMLTable::ScaleGrid(TXMLGridData& grid, double x)
{
    std::vector<double> p = grid.Positions();
    const size_t n = p.size() - 1;
    if (n == 0)
        return false;
    if (p[n] == grid.RightEdge)
        p[n] = x;
    if (x < grid.RightEdge) {
        // Walks from the right and pushes each inner edge left until it is 0.5 from its neighbour.
        // Edges 0, 100, 170 narrowed to 80 become 0, 79.5, 80. The first edge with enough room
        // ends the walk, since nothing left of it has moved. Stopping at 1 leaves the left indent
        // alone and keeps the unsigned index from wrapping.
        for (size_t k = n - 1; k >= 1; --k) {
            if (!(p[k] + kTableMinColumn > p[k + 1]))
                break;
            p[k] = p[k + 1] - kTableMinColumn;
        }
    }
    // Only the first column can still be too narrow here. Nothing has been written to the grid
    // yet, so a refusal leaves it as it was.
    if (p[0] + kTableMinColumn > p[1])
        return false;
    for (size_t k = 0; k < n; ++k)
        grid.Columns[k]->Width = p[k + 1] - p[k];
    grid.RightEdge = x;
    return true;
}

void TXMLTable::SetTableWidth(double mm)
{
    // Every grid takes the width or none does.
    std::vector<std::vector<double>> kept;
    std::vector<TXMLGridData*> grids;
    for (auto& header : m_headers)
        grids.push_back(header.get());
    grids.push_back(m_body.get());
    for (TXMLGridData* grid : grids) {
        std::vector<double> widths;
        for (const auto& column : grid->Columns)
            widths.push_back(column->Width);
        kept.push_back(widths);
    }
    // Grids scaled before the one that refuses already have new widths, so all of them are put
    // back from the copies. m_tableWidth still holds the old width at that point, because it
    // changes only after every grid has succeeded.
    for (TXMLGridData* grid : grids) {
        if (!ScaleGrid(*grid, mm)) {
            for (size_t g = 0; g < grids.size(); ++g) {
                for (size_t c = 0; c < kept[g].size(); ++c)
                    grids[g]->Columns[c]->Width = kept[g][c];
                grids[g]->RightEdge = m_tableWidth;
            }
            return;
        }
    }
    // Cells carry a copy of their column's width. They are updated only now, so the way back above
    // needs to restore columns alone.
    for (TXMLGridData* grid : grids) {
        for (auto& column : grid->Columns) {
            column->Modified = true;
            for (auto& cell : column->Cells)
                cell->Width = column->Width;
        }
    }
    m_tableWidth = mm;
    LayoutChanged();
}

void TXMLTable::SplitLastColumn(double mm)
{
    TXMLGridData& grid = m_current ? *m_current : *m_body;
    TXMLColumn& last = *grid.Columns.back();
    // A width of zero, or one that reaches the column's present width, would leave one part empty,
    // so nothing is split.
    if (mm == 0 || !(mm < last.Width))
        return;
    const double rest = last.Width - mm;
    last.Width = mm;
    for (auto& cell : last.Cells)
        cell->Width = mm;
    last.Modified = true;
    // The rest goes to a new column with empty cells, while the texts stay in the left part.
    // Splitting a last column of 70 at 20 gives 20 and 50.
    grid.Columns.push_back(NewColumn(grid, rest));
    grid.Modified = true;
    LayoutChanged();
}

void TXMLTable::SplitColumnAt(TXMLGridData& grid, double position)
{
    const std::vector<double> p = grid.Positions();
    for (size_t k = 0; k + 1 < p.size(); ++k) {
        // Both comparisons are strict, so a position exactly on an edge splits nothing. With edges
        // 0, 100, 170 the position 120 falls in the second column, which becomes 20 wide and is
        // followed by a new one of 50.
        if (position > p[k] && position < p[k + 1]) {
            TXMLColumn& column = *grid.Columns[k];
            column.Width = position - p[k];
            for (auto& cell : column.Cells)
                cell->Width = column.Width;
            column.Modified = true;
            // The left part keeps its texts, kind and condition; the new column starts with empty
            // cells and default settings.
            grid.Columns.insert(grid.Columns.begin() + std::ptrdiff_t(k + 1), NewColumn(grid, p[k + 1] - position));
            grid.Modified = true;
            LayoutChanged();
            return;
        }
    }
}

bool TXMLTable::MoveBoundary(TXMLGridData& grid, int k, double x)
{
    const auto move = [](TXMLGridData& g, int b, double to) {
        const std::vector<double> p = g.Positions();
        // Widths are stored, not edges, so a move adds the difference on one side and takes it
        // from the other, and the remaining edges stay put. With edges 0, 100, 170, moving
        // boundary 1 to 110 turns widths 100 and 70 into 110 and 60.
        const double delta = to - p[size_t(b)];
        if (b == 0) {
            g.Columns[0]->Width -= delta;
            g.LeftIndent = to;
        } else {
            g.Columns[size_t(b - 1)]->Width += delta;
            if (b < g.ColumnCount())
                g.Columns[size_t(b)]->Width -= delta;
            else
                g.RightEdge = to;
        }
        for (auto& column : g.Columns) {
            column->Modified = true;
            for (auto& cell : column->Cells)
                cell->Width = column->Width;
        }
    };
    const bool outer = k == 0 || k == grid.ColumnCount();
    std::vector<TXMLGridData*> grids;
    if (outer) {
        for (auto& header : m_headers)
            grids.push_back(header.get());
        grids.push_back(m_body.get());
    } else {
        grids.push_back(&grid);
    }
    for (TXMLGridData* g : grids) {
        // Grids may differ in their number of columns, so the right edge has its own index in each
        // grid.
        const int b = k == 0 ? 0 : (outer ? g->ColumnCount() : k);
        move(*g, b, x);
        g->Modified = true;
    }
    // The table width follows the right edge, since new header grids and Reset take their width
    // from it.
    if (outer && k > 0)
        m_tableWidth = x;
    LayoutChanged();
    return true;
}

void TXMLTable::RemoveBoundary(TXMLGridData& grid, int k, bool keepRight)
{
    // The outer edges have a column on one side only and cannot be merged away.
    if (k <= 0 || k >= grid.ColumnCount())
        return;
    const size_t left = size_t(k - 1);
    const double both = grid.Columns[left]->Width + grid.Columns[left + 1]->Width;
    // The kept column brings its texts, kind and condition along; those of the other column are
    // lost. The widths are added before the erase, while both columns still exist.
    const size_t kept = keepRight ? left + 1 : left;
    grid.Columns[kept]->Width = both;
    grid.Columns[kept]->Modified = true;
    for (auto& cell : grid.Columns[kept]->Cells)
        cell->Width = both;
    grid.Columns.erase(grid.Columns.begin() + std::ptrdiff_t(keepRight ? left : left + 1));
    grid.Modified = true;
    LayoutChanged();
}

// --- rows and columns ---

TXMLGridData& TXMLTable::RowGrid(bool inHeader)
{
    return inHeader && !m_headers.empty() ? *m_headers.front() : *m_body;
}

void TXMLTable::AddRow()
{
    TXMLGridData& grid = m_current ? *m_current : *m_body;
    SetRowCount(grid, grid.RowCount() + 1);
}

void TXMLTable::InsertRow(int row, bool inHeader)
{
    // The grid is chosen before the negative row is replaced, because -1 also selects the current
    // grid. Without a current grid, inHeader decides.
    TXMLGridData& grid = row < 0 && m_current ? *m_current : RowGrid(inHeader);
    if (row < 0)
        row = m_activeRow;
    // A row past the end is appended, so inserting at 9 in a grid of 3 rows adds the fourth.
    row = std::clamp(row, 0, grid.RowCount());
    for (auto& column : grid.Columns)
        column->Cells.insert(column->Cells.begin() + row, NewCell(column->Width));
    grid.Rows.insert(grid.Rows.begin() + row, TRowSection());
    grid.Modified = true;
    LayoutChanged();
}

void TXMLTable::DeleteRow(int row, bool inHeader)
{
    TXMLGridData& grid = row < 0 && m_current ? *m_current : RowGrid(inHeader);
    if (row < 0)
        row = m_activeRow;
    if (row < 0 || row >= grid.RowCount())
        return;
    for (auto& column : grid.Columns)
        column->Cells.erase(column->Cells.begin() + row);
    grid.Rows.erase(grid.Rows.begin() + row);
    grid.Modified = true;
    // A grid keeps at least one row. SetRowCount reports the layout change itself, hence the else.
    if (grid.RowCount() == 0)
        SetRowCount(grid, 1);
    else
        LayoutChanged();
}

void TXMLTable::SetRowCount(TXMLGridData& grid, int rows)
{
    // RowCount reads the section list, so cells and sections have to grow and shrink together:
    // that keeps one cell per row in each column and ends the loops. Rows are added and dropped at
    // the end. The flag and the callback come even when the count already fits.
    while (grid.RowCount() < rows) {
        for (auto& column : grid.Columns)
            column->Cells.push_back(NewCell(column->Width));
        grid.Rows.emplace_back();
    }
    while (grid.RowCount() > rows) {
        for (auto& column : grid.Columns)
            column->Cells.pop_back();
        grid.Rows.pop_back();
    }
    grid.Modified = true;
    LayoutChanged();
}

void TXMLTable::AppendColumn(TXMLGridData& grid, double width)
{
    grid.Columns.push_back(NewColumn(grid, width));
    grid.Modified = true;
}

void TXMLTable::RemoveLastColumn(TXMLGridData& grid)
{
    // The last remaining column stays, as SplitLastColumn takes the back of the list without a
    // check.
    if (grid.ColumnCount() > 1)
        grid.Columns.pop_back();
    grid.Modified = true;
}

TXMLGridData& TXMLTable::AddHeaderGrid()
{
    auto grid = std::make_unique<TXMLGridData>();
    grid->Header = true;
    grid->RightEdge = m_tableWidth;
    grid->Columns.push_back(NewColumn(*grid, m_tableWidth));
    SetRowCount(*grid, 1);
    m_headers.push_back(std::move(grid));
    // The reference stays valid when further header grids are added, because the vector moves only
    // the owning pointers.
    return *m_headers.back();
}

void TXMLTable::RemoveHeaderGrids()
{
    // The current grid may be one of those about to be freed, so it moves to the body first.
    if (m_current && m_current->Header)
        m_current = m_body.get();
    m_headers.clear();
}

void TXMLTable::ToggleHeader(bool on)
{
    if (on) {
        AddHeaderGrid();
    } else {
        m_headers.clear();
        // With no current grid, AddRow and SplitLastColumn work on the body, and
        // SetActiveCellStyleName does nothing.
        m_current = nullptr;
    }
    m_body->Modified = true;
    LayoutChanged();
}

// --- year conversion ---

bool TXMLTable::NeedsYearConversion() const
{
    // One column of either kind is enough here, whereas ConvertYear changes nothing unless both
    // kinds are present.
    return std::any_of(m_body->Columns.begin(), m_body->Columns.end(), [](const auto& column) {
        return column->Kind == QLatin1String("Closing") || column->Kind == QLatin1String("Opening");
    });
}

void TXMLTable::ConvertYear()
{
    TXMLColumn* closing = nullptr;
    TXMLColumn* opening = nullptr;
    // The first column of each kind counts; later ones are ignored.
    for (auto& column : m_body->Columns) {
        if (!closing && column->Kind == QLatin1String("Closing"))
            closing = column.get();
        if (!opening && column->Kind == QLatin1String("Opening"))
            opening = column.get();
    }
    if (!closing || !opening)
        return;
    // With m_useHeaders the first body row is left as it is. In the other rows the opening text is
    // replaced by a copy of the closing text, the closing column stays unchanged, and the cell
    // styles are not touched.
    for (int r = m_useHeaders ? 1 : 0; r < m_body->RowCount(); ++r) {
        TXMLCell& target = *opening->Cells[size_t(r)];
        const TXMLCell& source = *closing->Cells[size_t(r)];
        ClearCellData(target);
        for (const vn::XmlNode& child : source.Data.ChildElements())
            target.Data.AppendCopy(child);
        target.Modified = true;
    }
}

// --- cells ---

void TXMLTable::ClearCellData(TXMLCell& cell)
{
    // The element itself stays in the document, so the cell's Data remains usable for the text
    // written next.
    cell.Data.RemoveChildren();
    for (const vn::XmlAttribute& attribute : cell.Data.Attributes())
        cell.Data.RemoveAttribute(attribute.Name());
}

TTextReader::TLoadParam TXMLTable::CellLoadParam(const TXMLCell& cell) const
{
    TTextReader::TLoadParam params;
    params.Node = cell.Data;
    // Loading and saving choose the managers in the same way, so style names written into a cell
    // are found again when it is read.
    params.StyleList = m_cellStyles ? m_cellStyles.get() : m_styles;
    params.AddressList = m_cellAddresses.get();
    params.FormatList = m_cellFormats.get();
    return params;
}

TTextWriter::TSaveParam TXMLTable::CellSaveParam(const TXMLCell& cell) const
{
    TTextWriter::TSaveParam params;
    params.Node = cell.Data;
    params.StyleList = m_cellStyles ? m_cellStyles.get() : m_styles;
    params.AddressList = m_cellAddresses.get();
    params.FormatList = m_cellFormats.get();
    // Sum fields stay in the stored text.
    params.SumRef = QStringLiteral("1");
    return params;
}

void TXMLTable::LoadCellText(const TXMLCell& cell, QTextDocument& document) const
{
    LoadRichTextFromDgd(document, CellLoadParam(cell));
}

void TXMLTable::StoreCellText(TXMLCell& cell, const QTextDocument& document)
{
    // The old content goes first, so the element ends up with the new text alone.
    ClearCellData(cell);
    SaveRichTextToDgd(document, CellSaveParam(cell));
    cell.Modified = true;
}

QString TXMLTable::CellPlainText(const TXMLCell& cell) const
{
    QTextDocument document;
    LoadCellText(cell, document);
    return document.toPlainText();
}

void TXMLTable::SetCellText(int row, int column, int grid, const TXMLParagraphStyle& style, const QString& text)
{
    TTkXMLStyleManager* styles = m_cellStyles && !DataOnly() ? m_cellStyles.get() : m_styles;
    QString name = style.Name();
    // A style without a name, or with one the manager lacks, is added as a copy, and the text then
    // uses the name AddStyle returns. With no manager the style's own name is written as it
    // stands.
    if (styles && (name.isEmpty() || !styles->FindStyle(name)))
        name = styles->AddStyle(QString(), style.CreateCopy());
    SetCellTextWithStyleName(row, column, grid, name, text);
}

void TXMLTable::SetCellTextWithStyleName(int row, int column, int grid, const QString& styleName, const QString& text)
{
    TXMLCell& cell = GridAt(grid).Cell(row, column);
    ClearCellData(cell);
    TTextWriter::AddTextParagraph(cell.Data, styleName, text);
    if (!DataOnly()) {
        // Read and stored again: the stored form is the editor's.
        QTextDocument document;
        LoadCellText(cell, document);
        StoreCellText(cell, document);
    }
    // StoreCellText has set the flag already, but data-only mode skips it.
    cell.Modified = true;
}

void TXMLTable::SetCellStyleName(int row, int column, int grid, const QString& name)
{
    TXMLCell& cell = GridAt(grid).Cell(row, column);
    // A style of the cell's own would win over the name in CellStyle, so it has to go.
    cell.OwnStyle.reset();
    cell.StyleName = name;
    cell.Modified = true;
}

void TXMLTable::FormatCell(int row, int column, int grid, bool rightAligned, const QString& cellStyle,
                           const QString& paragraphStyle)
{
    TXMLCell& cell = GridAt(grid).Cell(row, column);
    QTextDocument document;
    LoadCellText(cell, document);
    // A new cursor stands at the start of the document, so only the first paragraph is formatted.
    // GetCellInfo reads the first paragraph too.
    QTextCursor cursor(&document);
    QTextBlockFormat block = cursor.blockFormat();
    TTkXMLStyleManager* styles = CellLoadParam(cell).StyleList;
    if (const auto* style = styles ? dynamic_cast<const TXMLParagraphStyle*>(styles->FindStyle(paragraphStyle)) : nullptr) {
        block.setProperty(vn::richtext::kStyleName, style->Name());
        ApplyRichTextParagraphStyle(*style, block);
    }
    // Set after the paragraph style, so that rightAligned wins over an alignment the style brings.
    // An unknown paragraph style leaves the old one in place, and the alignment is still applied.
    block.setProperty(vn::richtext::kLocalAlignment, rightAligned ? 1 : 0);
    block.setAlignment(rightAligned ? Qt::AlignRight : Qt::AlignLeft);
    cursor.setBlockFormat(block);
    StoreCellText(cell, document);
    SetCellStyleName(row, column, grid, cellStyle);
}

void TXMLTable::GetCellInfo(int row, int column, int grid, bool& rightAligned, QString& cellStyle,
                            QString& paragraphStyle, QString& plainText)
{
    const TXMLCell& cell = GridAt(grid).Cell(row, column);
    QTextDocument document;
    LoadCellText(cell, document);
    const QTextBlockFormat block = document.begin().blockFormat();
    rightAligned = block.alignment() & Qt::AlignRight;
    paragraphStyle = block.stringProperty(vn::richtext::kStyleName);
    // Empty for a cell with its own style, because SetCellOwnStyle clears the name.
    cellStyle = cell.StyleName;
    plainText = document.toPlainText();
}

void TXMLTable::SetActiveCellStyleName(const QString& name)
{
    // Deleting rows or columns does not move the active cell, so it may lie past the end of the
    // grid.
    if (!m_current || m_activeRow >= m_current->RowCount() || m_activeColumn >= m_current->ColumnCount())
        return;
    TXMLCell& cell = m_current->Cell(m_activeRow, m_activeColumn);
    cell.OwnStyle.reset();
    cell.StyleName = name;
    cell.Modified = true;
    if (OnCellStyleChanged)
        OnCellStyleChanged(cell);
}

const TXMLCellStyle* TXMLTable::CellStyle(const TXMLCell& cell) const
{
    if (cell.OwnStyle)
        return cell.OwnStyle.get();
    // The cast also gives null when the name belongs to a style that is not a cell style.
    return m_styles ? dynamic_cast<const TXMLCellStyle*>(m_styles->FindStyle(cell.StyleName)) : nullptr;
}

void TXMLTable::SetCellOwnStyle(TXMLCell& cell, std::unique_ptr<TXMLCellStyle> style)
{
    cell.OwnStyle = std::move(style);
    // A cell has either its own style or a named one; the setters for named styles drop the own
    // style in turn.
    cell.StyleName.clear();
    cell.Modified = true;
    if (OnCellStyleChanged)
        OnCellStyleChanged(cell);
}

// --- modified flags ---

bool TXMLTable::IsModified() const
{
    // A change may be flagged on one level only, such as a text on its cell alone, so all three
    // levels are searched.
    const auto gridModified = [](const TXMLGridData& grid) {
        if (grid.Modified)
            return true;
        for (const auto& column : grid.Columns) {
            if (column->Modified)
                return true;
            for (const auto& cell : column->Cells) {
                if (cell->Modified)
                    return true;
            }
        }
        return false;
    };
    if (gridModified(*m_body))
        return true;
    return std::any_of(m_headers.begin(), m_headers.end(), [&](const auto& grid) { return gridModified(*grid); });
}

void TXMLTable::SetModified(bool on)
{
    // Clears or sets every level that IsModified looks at; one flag left on would keep the table
    // modified.
    const auto set = [on](TXMLGridData& grid) {
        grid.Modified = on;
        for (auto& column : grid.Columns) {
            column->Modified = on;
            for (auto& cell : column->Cells)
                cell->Modified = on;
        }
    };
    set(*m_body);
    for (auto& grid : m_headers)
        set(*grid);
}

void TXMLTable::MarkGridModified(TXMLGridData& grid)
{
    grid.Modified = true;
}
