#pragma once

#include "docgen/TextReader.h"
#include "docgen/TextWriter.h"
#include "docgen/XmlTableStyles.h"
#include "platform/Exception.h"
#include "platform/XmlDom.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QTextDocument;
class TTableBookMark;
class TTkXMLAddressManager;
class TTkXMLFieldFormatManager;
class TTkXMLPictureManager;
class TTkXMLStyleManager;
class TXMLParagraphStyle;
class TDGDTableSettingsMvModelManager;
struct TDgdPageSettings;

// A stored table the reader cannot follow: a row before any column, more cells than columns, a
// column or table style that is not there.
VN_DECLARE_EXCEPTION(EXmlTableDamaged, Exception);

// The section of one row: the row is left out, or repeated per loop entry, when the document
// is compiled.
struct TRowSection
{
    bool AnythingInFields = false;
    // Description form.
    QString Condition;
    QString LoopAddress;
    bool IsSet() const { return AnythingInFields || !Condition.isEmpty() || !LoopAddress.isEmpty(); }
};

// One cell: its style (a named one, or its own) and its text in the generator text format, kept
// as a "celldata" element of the table's private document.
class TXMLCell
{
public:
    double Width = 0;
    QString StyleName;
    std::unique_ptr<TXMLCellStyle> OwnStyle;
    vn::XmlNode Data;
    bool Modified = false;
};

class TXMLColumn
{
public:
    double Width = 0;
    // Description form.
    QString Condition;
    TAdjustWidthState AdjustWidth = aws_Nothing;
    // "Editing", "Closing", "Opening" or empty; these English words whatever the language.
    QString Kind;
    bool Modified = false;
    std::vector<std::unique_ptr<TXMLCell>> Cells;
};

// The columns and rows of one grid: the body or one header band. Every column holds one cell
// per row and the row-section list one section per row.
class TXMLGridData
{
public:
    double LeftIndent = 0;
    double RightEdge = 0;
    bool Header = false;
    bool Modified = false;
    std::vector<std::unique_ptr<TXMLColumn>> Columns;
    std::vector<TRowSection> Rows;

    int ColumnCount() const { return int(Columns.size()); }
    int RowCount() const { return int(Rows.size()); }
    TXMLCell& Cell(int row, int column) const { return *Columns.at(size_t(column))->Cells.at(size_t(row)); }
    // The running sums of the widths from the left indent: the positions of the column edges.
    std::vector<double> Positions() const;
};

// The table of a table node: a body grid under any number of header grids, every length a
// double in millimetres. It reads and writes the node's "table:table" and keeps the node's own
// section while the node is open. The editor widget shows it; the node's transient and
// programmatic uses need no widget at all.
class TXMLTable
{
public:
    // Bit 0: data only (cell texts are copied as stored); bit 1: no layout.
    enum TMode : int { tmDataOnly = 1, tmNoLayout = 2 };

    TXMLTable();
    ~TXMLTable();
    TXMLTable(const TXMLTable&) = delete;
    TXMLTable& operator=(const TXMLTable&) = delete;

    void SetMode(int bits);
    int Mode() const { return m_mode; }
    bool DataOnly() const { return m_mode & tmDataOnly; }
    // Keeps the managers; one empty body row and the table width of the page.
    void Attach(TTkXMLStyleManager* styles, bool templateMode, const TDgdPageSettings& page,
                TTkXMLFieldFormatManager* fieldFormats);
    // No header grids; one body column as wide as the table, one empty row.
    void Reset();

    // Raises EXmlTableDamaged for a stored table it cannot follow; the editor is then empty.
    void ReadContent(const vn::XmlNode& tableFrame, const TTextReader::TLoadParam& params);
    // EAbortSaveData for a column condition while header grids exist.
    void WriteContent(vn::XmlNode tableFrame, TTextWriter::TSaveParam params);

    double TableWidth() const { return m_tableWidth; }
    // Every grid scaled to the width; a width that leaves a column under 0.5 mm changes nothing.
    void SetTableWidth(double mm);
    void SplitLastColumn(double mm);
    // Splits the column the position (from the grid's left indent origin) falls in; nothing at
    // a column's left edge or outside the grid.
    void SplitColumnAt(TXMLGridData& grid, double position);
    // Moves the boundary k of the grid (0 the left indent, ColumnCount the right edge) to x;
    // outer boundaries move in every grid. False when that leaves a column under 0.5 mm.
    bool MoveBoundary(TXMLGridData& grid, int k, double x);
    // The inner boundary k goes: the kept column takes the width of both, the other is freed.
    void RemoveBoundary(TXMLGridData& grid, int k, bool keepRight);

    TXMLGridData& BodyGrid() { return *m_body; }
    const TXMLGridData& BodyGrid() const { return *m_body; }
    int HeaderGridCount() const { return int(m_headers.size()); }
    TXMLGridData& HeaderGrid(int index) { return *m_headers.at(size_t(index)); }
    // -1 the body grid, 0 and up the header grids.
    TXMLGridData& GridAt(int index);
    TXMLGridData* CurrentGrid() const { return m_current; }
    void SetCurrentGrid(TXMLGridData* grid) { m_current = grid; }
    bool HasCurrentGrid() const { return m_current != nullptr; }
    int ActiveRow() const { return m_activeRow; }
    int ActiveColumn() const { return m_activeColumn; }
    void SetActiveCell(int row, int column);

    // Row -1: the active row of the current grid; else inHeader picks the first header grid
    // (when there is one) or the body grid.
    void AddRow();
    void InsertRow(int row, bool inHeader);
    // The last row of a grid is replaced by an empty one.
    void DeleteRow(int row, bool inHeader);
    void SetRowCount(TXMLGridData& grid, int rows);
    void AppendColumn(TXMLGridData& grid, double width);
    void RemoveLastColumn(TXMLGridData& grid);

    void ToggleHeader(bool on);
    // A header grid of one column as wide as the table with one empty row.
    TXMLGridData& AddHeaderGrid();
    void RemoveHeaderGrids();

    bool UseHeaders() const { return m_useHeaders; }
    void SetUseHeaders(bool on) { m_useHeaders = on; }
    void ConvertYear();
    bool NeedsYearConversion() const;

    // Cell texts: one paragraph of the style holding the text.
    void SetCellText(int row, int column, int grid, const TXMLParagraphStyle& style, const QString& text);
    void SetCellTextWithStyleName(int row, int column, int grid, const QString& styleName, const QString& text);
    void SetCellStyleName(int row, int column, int grid, const QString& name);
    void FormatCell(int row, int column, int grid, bool rightAligned, const QString& cellStyle, const QString& paragraphStyle);
    void GetCellInfo(int row, int column, int grid, bool& rightAligned, QString& cellStyle, QString& paragraphStyle,
                     QString& plainText);
    // The active cell of the current grid takes the named style.
    void SetActiveCellStyleName(const QString& name);
    // The style the cell shows: its own, else the named one; null when neither exists.
    const TXMLCellStyle* CellStyle(const TXMLCell& cell) const;
    void SetCellOwnStyle(TXMLCell& cell, std::unique_ptr<TXMLCellStyle> style);

    // The cell's text into a rich text, and back (the cell is marked modified).
    void LoadCellText(const TXMLCell& cell, QTextDocument& document) const;
    void StoreCellText(TXMLCell& cell, const QTextDocument& document);
    QString CellPlainText(const TXMLCell& cell) const;
    // What the in-cell editor reads a cell with and stores it with.
    TTextReader::TLoadParam CellLoadParam(const TXMLCell& cell) const;
    TTextWriter::TSaveParam CellSaveParam(const TXMLCell& cell) const;
    void ClearCellData(TXMLCell& cell);

    bool IsModified() const;
    void SetModified(bool on);
    void MarkGridModified(TXMLGridData& grid);

    void FillGuideModel(TDGDTableSettingsMvModelManager& model) const;
    void ApplyGuideModel(const TDGDTableSettingsMvModelManager& model);

    TTkXMLStyleManager* Styles() const { return m_styles; }
    TTkXMLFieldFormatManager* FieldFormats() const { return m_fieldFormats; }

    // The node's own section, kept between load and save.
    bool NodeAnythingInFields = false;
    QString NodeCondition;
    QString NodeLoopAddress;

    // Called after every change of columns, rows or widths: the editor lays its grids out again.
    std::function<void()> OnLayoutChanged;
    // Called when a cell's style changed.
    std::function<void(TXMLCell&)> OnCellStyleChanged;

private:
    struct TBoundary
    {
        double Position = 0;
        QString Kind;
        TAdjustWidthState AdjustWidth = aws_Nothing;
        QString Condition;
    };
    std::unique_ptr<TXMLCell> NewCell(double width);
    std::unique_ptr<TXMLColumn> NewColumn(const TXMLGridData& grid, double width);
    void ClearGrid(TXMLGridData& grid);
    TXMLGridData& RowGrid(bool inHeader);
    void LayoutChanged();
    static bool ScaleGrid(TXMLGridData& grid, double x);
    std::vector<TBoundary> GatherBoundaries() const;
    void WriteColumns(vn::XmlNode table, const std::vector<TBoundary>& boundaries, TTextWriter::TSaveParam& params);
    void WriteRows(vn::XmlNode parent, const TXMLGridData& grid, const std::vector<TBoundary>& boundaries,
                   TTextWriter::TSaveParam& params, bool sumRefs);
    void WriteCell(vn::XmlNode cellElement, const TXMLCell& cell, TTextWriter::TSaveParam& params);
    void ReadElement(const vn::XmlNode& element, const TTextReader::TLoadParam& params);
    void ReadRow(const vn::XmlNode& row, const TTextReader::TLoadParam& params);
    void ReadCell(const vn::XmlNode& element, TXMLCell& cell, const TTextReader::TLoadParam& params);

    int m_mode = 0;
    TTkXMLStyleManager* m_styles = nullptr;
    TTkXMLFieldFormatManager* m_fieldFormats = nullptr;
    bool m_templateMode = false;
    double m_tableWidth = 170;
    bool m_useHeaders = false;
    vn::XmlDocument m_cellDocument;
    std::unique_ptr<TTkXMLStyleManager> m_cellStyles;
    std::unique_ptr<TTkXMLAddressManager> m_cellAddresses;
    std::unique_ptr<TTkXMLFieldFormatManager> m_cellFormats;
    std::unique_ptr<TXMLGridData> m_body;
    std::vector<std::unique_ptr<TXMLGridData>> m_headers;
    TXMLGridData* m_current = nullptr;
    int m_activeRow = 0;
    int m_activeColumn = 0;

    // While reading.
    struct TReadState
    {
        std::vector<TBoundary> Boundaries;
        double Position = 0;
        TXMLGridData* Grid = nullptr;
        QString Condition;
        QString LoopAddress;
        bool AnythingInFields = false;
        QString TableStyle;
        TTkXMLAddressManager* Addresses = nullptr;
    } m_read;
};

// Millimetres to the nearest 0.5.
double SnapHalfMillimetre(double mm);
