// The table and the table guide's settings model: a table is described by its columns and rows,
// and rebuilt from such a description. The model holds widths in centimetres.

#include "docgen/XmlTable.h"

#include "System/Base/modelview/DGDTableSettingsMvModelManager.h"
#include "docgen/RichTextFormat.h"
#include "docgen/TkXmlStyleManager.h"
#include "docgen/XmlStyle.h"

namespace {

// The named paragraph style, or an automatic copy of it with the wanted alignment.
QString TableGuideAlignedStyle(TTkXMLStyleManager* styles, const QString& name, bool right)
{
    // A missing style manager, an unknown name or a style that is not a paragraph style returns
    // the name unchanged, so the wanted alignment is then not applied.
    auto* named = styles ? dynamic_cast<TXMLParagraphStyle*>(styles->FindStyle(name)) : nullptr;
    if (!named)
        return name;
    const int wanted = right ? 1 : 0;
    if (named->GetAlignment() == wanted)
        return named->Name();
    // The shared named style is left alone, since other text may use it. Assign comes before
    // SetAlignment, or it would overwrite the new alignment. The caller gets the name under which
    // the copy was added.
    auto copy = std::make_unique<TXMLParagraphStyle>(QString(), named->Name());
    copy->Assign(*named);
    copy->SetAlignment(wanted);
    return styles->AddStyle(QString(), std::move(copy));
}

} // namespace

void TXMLTable::FillGuideModel(TDGDTableSettingsMvModelManager& model) const
{
    const TXMLGridData& body = *m_body;
    model.SetUseHeader(m_useHeaders);
    model.SetColumnCount(body.ColumnCount());
    model.SetRowCount(body.RowCount());
    // GetCellInfo is not a const method, hence the cast. Its third argument selects the grid: -1
    // for the body, otherwise the index of a header grid.
    auto* self = const_cast<TXMLTable*>(this);
    for (int i = 0; i < body.ColumnCount(); ++i) {
        const TXMLColumn& column = *body.Columns[size_t(i)];
        // The table counts in millimetres and the model in centimetres, so a column of 50 is given
        // as 5; ApplyGuideModel multiplies by 10 again.
        model.SetColumnWidth(i, column.Width / 10);
        model.SetColumnType(i, column.Kind.isEmpty() ? QStringLiteral("Editing") : column.Kind);
        bool right = false;
        QString cellStyle, paragraphStyle, text;
        // With headers in use, body row 0 holds the column titles and row 1 is the first data row;
        // otherwise row 0 is. That one row stands for the formatting of the whole column.
        const int first = m_useHeaders ? 1 : 0;
        if (m_useHeaders && body.RowCount() > 0) {
            self->GetCellInfo(0, i, -1, right, cellStyle, paragraphStyle, text);
            model.SetColumnHeader(i, text);
            model.SetHeaderFontStyle(i, paragraphStyle);
            model.SetHeaderCellStyle(i, cellStyle);
            model.SetHeaderRightAligned(i, right);
        }
        // A table with nothing but its title row has no data row to ask, so the column's styles
        // are not set in the model.
        if (first < body.RowCount()) {
            self->GetCellInfo(first, i, -1, right, cellStyle, paragraphStyle, text);
            model.SetColumnFontStyle(i, paragraphStyle);
            model.SetColumnCellStyle(i, cellStyle);
            model.SetColumnRightAligned(i, right);
        }
    }
    // The advanced header is the separate header grids, independent of the title row inside the
    // body. Each grid is described by its first row.
    model.SetUseAdvancedHeader(!m_headers.empty());
    if (m_headers.empty())
        return;
    model.SetAdvancedRowCount(HeaderGridCount());
    for (int k = 0; k < HeaderGridCount(); ++k) {
        const TXMLGridData& grid = *m_headers[size_t(k)];
        model.SetRowColumnCount(k, grid.ColumnCount());
        for (int j = 0; j < grid.ColumnCount(); ++j) {
            bool right = false;
            QString cellStyle, paragraphStyle, text;
            self->GetCellInfo(0, j, k, right, cellStyle, paragraphStyle, text);
            model.SetRowCell(k, j, grid.Columns[size_t(j)]->Width / 10, cellStyle, paragraphStyle, text);
            model.SetRowCellRightAligned(k, j, right);
        }
    }
}

void TXMLTable::ApplyGuideModel(const TDGDTableSettingsMvModelManager& model)
{
    m_current = m_body.get();
    m_useHeaders = model.GetUseHeader();
    // The total width goes first, so that the column widths taken from the model below have the
    // last word.
    SetTableWidth(model.GetTotalWidth() * 10);
    TXMLGridData& body = *m_body;
    const int columns = model.GetColumnCount();
    for (int i = 0; i < columns; ++i) {
        // New columns start with width 0 and get their real one on the next line. Existing columns
        // are reused, so their cells survive a change of widths.
        if (i >= body.ColumnCount())
            AppendColumn(body, 0);
        body.Columns[size_t(i)]->Width = model.GetColumnWidth(i) * 10;
    }
    // Surplus columns are dropped from the right together with their cells. One column and one row
    // remain even if the model asks for none.
    while (body.ColumnCount() > std::max(columns, 1))
        body.Columns.pop_back();
    SetRowCount(body, std::max(model.GetRowCount(), 1));
    // The second bound matters when the model has no columns: the one kept column then has no
    // entry to read from.
    for (int i = 0; i < body.ColumnCount() && i < columns; ++i) {
        TXMLColumn& column = *body.Columns[size_t(i)];
        column.Kind = model.GetColumnType(i);
        for (auto& cell : column.Cells)
            cell->Width = column.Width;
        for (int r = 0; r < body.RowCount(); ++r) {
            // Only the title row gets its text from the model. The other body rows are formatted
            // without any text being passed.
            if (m_useHeaders && r == 0) {
                const bool right = model.GetHeaderRightAligned(i);
                SetCellTextWithStyleName(0, i, -1, TableGuideAlignedStyle(m_cellStyles ? m_cellStyles.get() : m_styles,
                                                                          model.GetHeaderFontStyle(i), right),
                                         model.GetColumnHeader(i));
                SetCellStyleName(0, i, -1, model.GetHeaderCellStyle(i));
            } else {
                FormatCell(r, i, -1, model.GetColumnRightAligned(i), model.GetColumnCellStyle(i), model.GetColumnFontStyle(i));
            }
        }
    }
    // Header grids are not updated but built anew, so whatever the model does not describe is
    // gone. They come after the body, whose cells are addressed separately with -1.
    m_headers.clear();
    if (model.GetUseAdvancedHeader()) {
        for (int k = 0; k < model.GetAdvancedRowCount(); ++k) {
            TXMLGridData& grid = AddHeaderGrid();
            const int count = model.GetRowColumnCount(k);
            for (int j = 0; j < count; ++j) {
                if (j >= grid.ColumnCount())
                    AppendColumn(grid, 0);
                grid.Columns[size_t(j)]->Width = model.GetRowCellWidth(k, j) * 10;
                SetCellTextWithStyleName(0, j, k,
                                         TableGuideAlignedStyle(m_cellStyles ? m_cellStyles.get() : m_styles,
                                                                model.GetRowCellFontStyle(k, j), model.GetRowCellRightAligned(k, j)),
                                         model.GetRowCellText(k, j));
                SetCellStyleName(0, j, k, model.GetRowCellCellStyle(k, j));
            }
        }
    }
    // Set even if the model matched the table, so applying the guide always counts as an edit of
    // the body.
    body.Modified = true;
    LayoutChanged();
}
