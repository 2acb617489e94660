// How a table is stored inside its node: "table:table" with its columns (one per boundary of
// all grids), the header rows and the body rows, spans, row and column sections and the sum
// markers of body cells.

#include "docgen/XmlTable.h"

#include "docgen/BookmarkManager.h"
#include "docgen/RichTextSections.h"
#include "docgen/TkXmlAddressManager.h"
#include "docgen/TkXmlStyleManager.h"

#include <QTextDocument>
#include <algorithm>

namespace {

const QString kTableSec = QStringLiteral("sec");
const QString kTableCondition = QStringLiteral("condition");

// Conditions and loop addresses are edited as descriptions but stored as names. Without an address
// list, or for empty text, the input is returned unchanged.
QString TableStoredForm(TTkXMLAddressManager* addresses, const QString& text)
{
    return addresses && !text.isEmpty() ? addresses->DescriptionsToNames(text) : text;
}

// The names are those the table was stored with, which the read of its address list may have changed.
QString TableDescriptionForm(TTkXMLAddressManager* addresses, const QString& text)
{
    return addresses && !text.isEmpty() ? addresses->StoredNamesToDescriptions(text) : text;
}

} // namespace

// --- writing ---

std::vector<TXMLTable::TBoundary> TXMLTable::GatherBoundaries() const
{
    // Merges the right edges of all grids' columns into one list. With body columns of 50 and 50
    // and header columns of 30 and 70, the body gives 50 and 100, the header adds 30 and finds 100
    // known, and the sorted result is 30, 50, 100.
    std::vector<TBoundary> boundaries;
    const auto gather = [&boundaries](const TXMLGridData& grid) {
        double running = 0;
        for (const auto& column : grid.Columns) {
            running += column->Width;
            // Exact comparison of doubles: edges that differ by a rounding error count as two
            // boundaries. The first grid to supply a position decides its properties.
            const bool known = std::any_of(boundaries.begin(), boundaries.end(),
                                           [running](const TBoundary& b) { return b.Position == running; });
            if (!known)
                boundaries.push_back({running, column->Kind, column->AdjustWidth, column->Condition});
        }
    };
    // The body first: a boundary a header column shares with a body column carries the body
    // column's kind, condition and adjust-width state (header columns have none).
    gather(*m_body);
    for (const auto& header : m_headers)
        gather(*header);
    std::stable_sort(boundaries.begin(), boundaries.end(),
                     [](const TBoundary& a, const TBoundary& b) { return a.Position < b.Position; });
    return boundaries;
}

void TXMLTable::WriteContent(vn::XmlNode tableFrame, TTextWriter::TSaveParam params)
{
    // The parameters are taken by value, so the cell settings made here and further down do not
    // reach the caller.
    params.CellMode = true;
    vn::XmlNode table = tableFrame.AppendElement(QStringLiteral("table:table"));
    TXMLTableStyle style(QString(), m_tableWidth, m_body->LeftIndent, false);
    // An equal existing style is reused before a new one is added. Without a style manager the
    // style name stays empty.
    QString styleName = m_styles ? m_styles->FindEqualStyle(style) : QString();
    if (styleName.isEmpty() && m_styles)
        styleName = m_styles->AddStyle(QString(), style.CreateCopy());
    table.SetAttribute(QStringLiteral("table:name"), QStringLiteral("Table"));
    table.SetAttribute(QStringLiteral("table:style-name"), styleName);
    const std::vector<TBoundary> boundaries = GatherBoundaries();
    WriteColumns(table, boundaries, params);
    if (!m_headers.empty()) {
        params.CellHeader = true;
        vn::XmlNode headerRows = table.AppendElement(QStringLiteral("table:table-header-rows"));
        for (const auto& header : m_headers)
            WriteRows(headerRows, *header, boundaries, params, false);
        params.CellHeader = false;
    }
    // Only the body passes true for the sum markers; header cells are written without them.
    WriteRows(table, *m_body, boundaries, params, true);
}

void TXMLTable::WriteColumns(vn::XmlNode table, const std::vector<TBoundary>& boundaries, TTextWriter::TSaveParam& params)
{
    // Each stored column is the gap between two neighbouring boundaries, not a column of any one
    // grid. Boundaries 30, 50, 100 are stored as widths 30, 20 and 50, which the reader adds up
    // again.
    double previous = 0;
    for (const TBoundary& boundary : boundaries) {
        const double width = boundary.Position - previous;
        previous = boundary.Position;
        const QString styleName = m_styles ? m_styles->GetColumnStyle(boundary.AdjustWidth, width) : QString();
        vn::XmlNode parent = table;
        if (!boundary.Condition.isEmpty()) {
            // The condition is stored on a section wrapped around the column element, where
            // ReadElement picks it up before it reaches the column.
            parent = table.AppendElement(kTableSec);
            parent.SetAttribute(kTableCondition, TableStoredForm(params.AddressList, boundary.Condition));
        }
        vn::XmlNode column = parent.AppendElement(QStringLiteral("table:table-column"));
        column.SetAttribute(QStringLiteral("table:style-name"), styleName);
        if (!boundary.Kind.isEmpty())
            column.SetAttribute(QStringLiteral("tkab:col-type"), boundary.Kind);
        // A column condition and header grids exclude each other. The check fires after part of
        // the table has been written, so the caller has to undo the partial content, as SaveNode
        // does.
        if (!boundary.Condition.isEmpty() && !m_headers.empty())
            throw EAbortSaveData(QStringLiteral("Can not save column condition when header exists."), 0);
    }
}

void TXMLTable::WriteRows(vn::XmlNode parent, const TXMLGridData& grid, const std::vector<TBoundary>& boundaries,
                          TTextWriter::TSaveParam& params, bool sumRefs)
{
    for (int r = 0; r < grid.RowCount(); ++r) {
        const TRowSection& section = grid.Rows[size_t(r)];
        vn::XmlNode rowParent = parent;
        if (section.IsSet()) {
            rowParent = parent.AppendElement(kTableSec);
            rowParent.SetAttribute(QStringLiteral("loop-addr-ref"), TableStoredForm(params.AddressList, section.LoopAddress));
            rowParent.SetAttribute(kTableCondition, TableStoredForm(params.AddressList, section.Condition));
            if (section.AnythingInFields)
                rowParent.SetAttribute(QStringLiteral("anything-in-fields"), QStringLiteral("on"));
        }
        vn::XmlNode row = rowParent.AppendElement(QStringLiteral("table:table-row"));
        double edge = 0;
        // Runs through the boundaries once per row and never goes back, which needs them sorted.
        // The edge below adds the same widths in the same order as GatherBoundaries did, so each
        // column's right edge matches its boundary exactly.
        size_t cursor = 0;
        for (int c = 0; c < grid.ColumnCount(); ++c) {
            const TXMLColumn& column = *grid.Columns[size_t(c)];
            vn::XmlNode cellParent = row;
            if (!column.Condition.isEmpty()) {
                // Repeats the column's condition around the cell. ReadRow only steps through this
                // section and takes the condition from the stored column instead.
                cellParent = row.AppendElement(kTableSec);
                cellParent.SetAttribute(kTableCondition, TableStoredForm(params.AddressList, column.Condition));
            }
            vn::XmlNode cellElement = cellParent.AppendElement(QStringLiteral("table:table-cell"));
            // The column index becomes the cell's sum reference; an empty string tells WriteCell
            // to leave the sum marker out.
            params.SumRef = sumRefs ? QString::number(c) : QString();
            params.CellRow = r;
            params.CellColumn = c;
            WriteCell(cellElement, *column.Cells[size_t(r)], params);
            edge += column.Width;
            int span = 1;
            while (cursor < boundaries.size()) {
                // A boundary inside the cell belongs to another grid, so the cell spans it and a
                // covered cell holds its place. With boundaries 30, 50, 100 and body columns of 50
                // and 50, the first cell passes 30, gets one covered cell and a span of 2, and
                // stops at 50; the second stops at 100 with a span of 1.
                if (boundaries[cursor].Position < edge) {
                    row.AppendElement(QStringLiteral("table:covered-table-cell"));
                    ++span;
                    ++cursor;
                } else {
                    ++cursor;
                    break;
                }
            }
            if (span > 1)
                cellElement.SetAttribute(QStringLiteral("table:number-columns-spanned"), QString::number(span));
        }
    }
}

void TXMLTable::WriteCell(vn::XmlNode cellElement, const TXMLCell& cell, TTextWriter::TSaveParam& params)
{
    QString styleName = cell.StyleName;
    if (cell.OwnStyle && m_styles) {
        styleName = m_styles->FindEqualStyle(*cell.OwnStyle);
        // A cell's own style must be stored under an automatic name even if a named style looks
        // the same, because ReadCell takes any other name as a reference to a shared style and
        // would drop the cell's own copy.
        if (styleName.isEmpty() || !TTkXMLStyleManager::IsAutomaticStyleName(styleName))
            styleName = m_styles->AddStyle(QString(), cell.OwnStyle->CreateCopy());
    }
    cellElement.SetAttribute(QStringLiteral("table:style-name"), styleName);
    cellElement.SetAttribute(QStringLiteral("table:value-type"), QStringLiteral("string"));
    vn::XmlNode content = cellElement;
    // The marker wraps the cell's text, so everything written below goes into it; ReadCell strips
    // it again.
    if (!params.SumRef.isEmpty()) {
        content = cellElement.AppendElement(QStringLiteral("sum-add"));
        content.SetAttribute(QStringLiteral("sum-ref"), params.SumRef);
    }
    if (!DataOnly()) {
        // The text goes through a temporary rich-text document, so the stored form is generated
        // anew instead of copied from the cell.
        QTextDocument document;
        LoadCellText(cell, document);
        TTextWriter::TSaveParam cellParams = params;
        cellParams.Node = content;
        SaveRichTextToDgd(document, cellParams);
        return;
    }
    // Data only: the stored text's first paragraph, copied.
    if (!cell.Data.FirstChild()) {
        // Gives an empty cell one empty paragraph, because the copy below takes the first child
        // and needs one to exist.
        TTextWriter::AddTextParagraph(cell.Data, m_styles ? m_styles->DefaultStyleName() : QString(), QString());
    }
    vn::XmlNode copy = content.AppendCopy(cell.Data.ChildElements().front());
    // Start and end are both set on the same copied paragraph, so the cell's bookmark encloses
    // just that paragraph.
    if (params.TableBookmark) {
        WriteBookmarkStart(*params.TableBookmark, params.CellRow, params.CellColumn, true, copy, params.CellHeader);
        WriteBookmarkEnd(*params.TableBookmark, params.CellRow, params.CellColumn, copy, params.CellHeader);
    }
}

// --- reading ---

void TXMLTable::ReadContent(const vn::XmlNode& tableFrame, const TTextReader::TLoadParam& params)
{
    // A missing or empty frame is not an error: the table keeps the content it had before the
    // call.
    if (!tableFrame || !tableFrame.FirstChild())
        return;
    m_headers.clear();
    m_body->Columns.clear();
    m_body->Rows.clear();
    // The read state carries position, boundaries and the current section from element to element.
    // It must start empty, or boundaries of an earlier table would shift every column of this one.
    m_read = TReadState();
    m_read.Grid = m_body.get();
    m_read.Addresses = params.AddressList;
    try {
        for (const vn::XmlNode& child : tableFrame.ChildElements())
            ReadElement(child, params);
    } catch (const EXmlTableDamaged&) {
        // A half-read table is never kept: it is reset before the error goes on to the caller.
        m_read = TReadState();
        Reset();
        throw;
    }
    const auto* style = m_styles ? dynamic_cast<const TXMLTableStyle*>(m_styles->FindStyle(m_read.TableStyle)) : nullptr;
    std::vector<TXMLGridData*> grids;
    for (auto& header : m_headers)
        grids.push_back(header.get());
    grids.push_back(m_body.get());
    // Every grid ends up with at least one column and one row, even if the stored table had none.
    // Cell widths are set only now, because a column's width is final only after its last row.
    for (TXMLGridData* grid : grids) {
        if (grid->Columns.empty())
            AppendColumn(*grid, m_tableWidth);
        if (grid->Rows.empty())
            SetRowCount(*grid, 1);
        grid->LeftIndent = style ? style->MarginLeft() : 0;
        for (auto& column : grid->Columns) {
            for (auto& cell : column->Cells)
                cell->Width = column->Width;
        }
    }
    // Without a table style the width falls back to the last body position, which exists because
    // the loop above ensured a column.
    const double stored = style ? style->Width() : m_body->Positions().back();
    // A stored table at least as wide as the current width is first taken over at its own size and
    // then passed through SetTableWidth. With a current width of 170 and a stored one of 200,
    // everything is set to 200 and SetTableWidth(170) follows. A stored width of 150 is simply
    // kept.
    if (stored >= m_tableWidth) {
        const double current = m_tableWidth;
        m_tableWidth = stored;
        for (TXMLGridData* grid : grids)
            grid->RightEdge = stored;
        SetTableWidth(current);
    } else {
        m_tableWidth = stored;
        for (TXMLGridData* grid : grids)
            grid->RightEdge = stored;
    }
    m_current = m_body.get();
    m_read = TReadState();
    LayoutChanged();
}

void TXMLTable::ReadElement(const vn::XmlNode& element, const TTextReader::TLoadParam& params)
{
    const QString name = element.Name();
    if (name == QLatin1String("table:table")) {
        m_read.TableStyle = element.AttributeValue(QStringLiteral("table:style-name"));
        for (const vn::XmlNode& child : element.ChildElements())
            ReadElement(child, params);
    } else if (name == QLatin1String("table:table-column")) {
        const QString styleName = element.AttributeValue(QStringLiteral("table:style-name"));
        const auto* style = m_styles ? dynamic_cast<const TXMLColumnStyle*>(m_styles->FindStyle(styleName)) : nullptr;
        // The width of a stored column exists only in its style, so without the style no later
        // boundary could be placed and the table counts as damaged.
        if (!style)
            throw EXmlTableDamaged(QStringLiteral("Column style \"%1\" is missing.").arg(styleName));
        // Turns widths back into running positions: 30, 20 and 50 become boundaries at 30, 50 and
        // 100. Rows refer to these by index, so the columns have to come before the rows, as
        // WriteContent stores them.
        m_read.Position += style->Width();
        m_read.Boundaries.push_back({m_read.Position, element.AttributeValue(QStringLiteral("tkab:col-type")),
                                     style->AdjustWidth(), m_read.Condition});
    } else if (name == QLatin1String("table:table-header-rows")) {
        auto grid = std::make_unique<TXMLGridData>();
        grid->Header = true;
        m_headers.push_back(std::move(grid));
        m_read.Grid = m_headers.front().get();
        for (const vn::XmlNode& child : element.ChildElements())
            ReadElement(child, params);
        // Rows that follow the header element belong to the body again.
        m_read.Grid = m_body.get();
    } else if (name == QLatin1String("sec")) {
        // The same element wraps columns and rows. Its values are parked in the read state, and
        // the column or row found inside takes them: a column its condition, a row all three.
        m_read.Condition = TableDescriptionForm(m_read.Addresses, element.AttributeValue(QStringLiteral("condition")));
        m_read.LoopAddress = TableDescriptionForm(m_read.Addresses, element.AttributeValue(QStringLiteral("loop-addr-ref")));
        m_read.AnythingInFields = element.AttributeValue(QStringLiteral("anything-in-fields")) == QLatin1String("on");
        for (const vn::XmlNode& child : element.ChildElements())
            ReadElement(child, params);
        // Cleared after the children so that the next column or row outside a section does not
        // inherit them. An inner section would also clear the values of an outer one, so sections
        // are expected not to nest.
        m_read.Condition.clear();
        m_read.LoopAddress.clear();
        m_read.AnythingInFields = false;
    } else if (name == QLatin1String("table:table-row")) {
        ReadRow(element, params);
    }
}

void TXMLTable::ReadRow(const vn::XmlNode& row, const TTextReader::TLoadParam& params)
{
    TXMLGridData& grid = *m_read.Grid;
    const std::vector<TBoundary>& boundaries = m_read.Boundaries;
    // Turns an index past the stored columns, as from a row with too many cells, into a
    // damaged-table error instead of an access outside the vector.
    const auto boundary = [&boundaries](int index) -> const TBoundary& {
        if (index < 0 || size_t(index) >= boundaries.size())
            throw EXmlTableDamaged(QStringLiteral("List index out of bounds (%1)").arg(index));
        return boundaries[size_t(index)];
    };
    if (grid.Columns.empty()) {
        const TBoundary& first = boundary(0);
        auto column = NewColumn(grid, 0);
        column->Kind = first.Kind;
        column->AdjustWidth = first.AdjustWidth;
        column->Condition = first.Condition;
        grid.Columns.push_back(std::move(column));
    }
    const int r = grid.RowCount();
    // Every existing column gets a cell for the new row, even if the stored row has fewer cells,
    // which keeps the grid rectangular.
    for (auto& column : grid.Columns)
        column->Cells.push_back(NewCell(0));
    grid.Rows.push_back({m_read.AnythingInFields, m_read.Condition, m_read.LoopAddress});
    // Here p counts the grid's columns met so far, q counts boundaries including covered cells,
    // and e is the left edge of the column still open. For a cell, a covered cell and a cell over
    // boundaries 30, 50, 100, the first column ends at boundary 1 with width 50, and the second at
    // boundary 2 with width 100 - 50 = 50.
    int p = 0;
    int q = 0;
    double e = 0;
    // A body column takes the properties of the boundary it ends at, which is its own also when
    // header boundaries lie inside it.
    const auto endColumn = [&](int column, int last) {
        TXMLColumn& ended = *grid.Columns[size_t(column)];
        const TBoundary& at = boundary(last);
        ended.Width = at.Position - e;
        if (!grid.Header) {
            ended.Kind = at.Kind;
            ended.AdjustWidth = at.AdjustWidth;
            ended.Condition = at.Condition;
        }
    };
    std::function<void(const vn::XmlNode&)> walk = [&](const vn::XmlNode& parent) {
        for (const vn::XmlNode& child : parent.ChildElements()) {
            const QString name = child.Name();
            if (name == QLatin1String("table:table-cell")) {
                if (p > 0) {
                    // A column's end is known only when the next cell starts, because covered
                    // cells may follow it. The width is computed from the old left edge, so e
                    // moves on only afterwards.
                    endColumn(p - 1, q - 1);
                    e = boundary(q - 1).Position;
                }
                // Columns appear as the first row is read, and a later, longer row can still add
                // more. The properties taken here are provisional for the body, since endColumn
                // sets them again from the boundary where the column ends.
                if (p >= grid.ColumnCount()) {
                    const TBoundary& own = boundary(p);
                    auto column = NewColumn(grid, 0);
                    column->Kind = own.Kind;
                    column->AdjustWidth = own.AdjustWidth;
                    column->Condition = own.Condition;
                    grid.Columns.push_back(std::move(column));
                }
                ReadCell(child, grid.Cell(r, p), params);
                ++p;
                ++q;
            } else if (name == QLatin1String("table:covered-table-cell")) {
                ++q;
            } else if (name == QLatin1String("sec")) {
                // Cells inside a column's section count like any others, so p and q simply run on
                // through it.
                walk(child);
            }
        }
    };
    walk(row);
    // No cell follows the last one, so its column has to be closed here.
    if (p > 0)
        endColumn(p - 1, q - 1);
}

void TXMLTable::ReadCell(const vn::XmlNode& element, TXMLCell& cell, const TTextReader::TLoadParam& params)
{
    const QString styleName = element.AttributeValue(QStringLiteral("table:style-name"));
    // An automatic style is removed from the shared manager after loading, so the cell takes its
    // own copy and leaves its style name empty. If the style cannot be found, the default cell
    // style stands in. Any other name is kept as a reference to a shared style.
    if (TTkXMLStyleManager::IsAutomaticStyleName(styleName)) {
        const auto* own = m_styles ? dynamic_cast<const TXMLCellStyle*>(m_styles->FindStyle(styleName)) : nullptr;
        cell.OwnStyle.reset(own ? static_cast<TXMLCellStyle*>(own->CreateCopy().release()) : nullptr);
        cell.StyleName = own ? QString() : (m_styles ? m_styles->DefaultCellStyleName() : QString());
    } else {
        cell.OwnStyle.reset();
        cell.StyleName = styleName;
    }
    // The stored cell is read from a copy: reading never changes the node.
    vn::XmlDocument scratch;
    vn::XmlNode copy = scratch.CreateDocumentElement(QStringLiteral("cell"));
    for (const vn::XmlNode& child : element.ChildElements()) {
        // Unwraps the sum marker, so the cell holds only its text; WriteCell adds the marker again
        // from the column index.
        if (child.Name() == QLatin1String("sum-add")) {
            for (const vn::XmlNode& inner : child.ChildElements())
                copy.AppendCopy(inner);
        } else {
            copy.AppendCopy(child);
        }
    }
    ClearCellData(cell);
    // Data-only tables keep the stored XML as it is and never build a text document.
    if (DataOnly()) {
        for (const vn::XmlNode& child : copy.ChildElements())
            cell.Data.AppendCopy(child);
        return;
    }
    TTextReader::TLoadParam cellParams = params;
    cellParams.Node = copy;
    QTextDocument document;
    LoadRichTextFromDgd(document, cellParams);
    StoreCellText(cell, document);
    // Filling the cell from storage is not an edit, so it must not count as one.
    cell.Modified = false;
}
