#pragma once

#include <QImage>
#include <QTableWidget>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QScrollArea;
class QTextDocument;
class TRichTextObjectHandler;
class TDGDRichText;
class TXMLCell;
class TXMLGridData;
class TXMLTable;
class TXMLTableEditor;
struct TUserFieldData;

// Millimetres on screen: 3.8 pixels each.
int XmlTableMmToPixels(double mm);
double XmlTablePixelsToMm(int pixels);
// The row-marker pictures of a row with a section and of one without ("TkTableSection" and
// "TkTableEmptySection"); drawn once, as wide as the marker column.
const QImage& XmlTableRowMarker(bool section);
// The ruler's tab: 9 x 8 pixels pointing down, transparent outside its outline.
const QImage& XmlTableRulerTab();

// One grid of the table: column 0 marks the rows that have a section, every further column is
// a table column; a cell is edited in place with the rich-text editor.
class TXMLGrid : public QTableWidget
{
    Q_OBJECT

public:
    TXMLGrid(TXMLTableEditor* editor, TXMLGridData& grid);

    TXMLGridData& Data() const { return m_grid; }
    // Rows, widths and shown texts again from the table.
    void Refill();
    // Stores the in-cell editor's text when it changed and closes it; a grid the table no longer
    // holds only closes it.
    void EndEdit(bool keep = true, bool gridGone = false);
    void StartEdit(int row, int column);
    TDGDRichText* CellEditor() const { return m_editor; }
    bool Editing() const { return m_editRow >= 0; }
    int PreferredHeight() const;
    // The formatted text a cell shows while it is not edited, laid out at the column's width.
    const QTextDocument* CellLabel(int row, int column) const;
    bool RowHasSection(int row) const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    // The in-cell editor's keys that move between cells or break its lines.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool EditorKey(const class QKeyEvent& key);
    // The edit moves by that many cells, row after row; it stays within the grid.
    void MoveEdit(int step);
    void CellPressed(int row, int column);
    void EditRowSection(int row);
    void LayoutLabel(int row, int column);
    // Each row as tall as its tallest cell (the open editor included), at least the marker.
    void FitRowHeight(int row);

    TXMLTableEditor* m_tableEditor;
    TXMLGridData& m_grid;
    TDGDRichText* m_editor = nullptr;
    int m_editRow = -1;
    int m_editColumn = -1;
    TRichTextObjectHandler* m_fieldPainter;
    std::map<const TXMLCell*, std::unique_ptr<QTextDocument>> m_labels;
};

// The millimetre ruler with one tab per column boundary of the shown grid.
class TXMLRuler : public QWidget
{
    Q_OBJECT

public:
    explicit TXMLRuler(TXMLTableEditor* editor);
    // The ruler's x of a position in millimetres.
    int PixelOf(double mm) const;
    // Millimetres of a ruler x, to the nearest 0.5.
    double MmOf(int x) const;
    std::vector<double> TabPositions() const;
    // Follows the grids when they scroll sideways.
    void SetScrollOffset(int pixels);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int TabAt(int x) const;
    void AllowedRange(int tab, double& low, double& high) const;
    void PaintScale(class QPainter& painter, double width) const;

    TXMLTableEditor* m_editor;
    int m_scrollOffset = 0;
    int m_dragTab = -1;
    double m_dragMm = 0;
    bool m_dragOff = false;
};

// The table editor: the ruler above a stack of header grids and the body grid.
class TXMLTableEditor : public QWidget
{
    Q_OBJECT

public:
    // The row-marker column: as wide as its pictures.
    static constexpr int kMarkerWidth = 16;
    static constexpr int kMarkerHeight = 17;

    TXMLTableEditor(TXMLTable& table, QWidget* parent = nullptr);
    ~TXMLTableEditor() override;

    TXMLTable& Table() const { return m_table; }
    TXMLRuler* Ruler() const { return m_ruler; }
    // Grids are rebuilt when the table's grids changed, else laid out again.
    void Relayout();
    // The header grids one under the other, the body grid under them.
    void StackGrids();
    TXMLGrid* GridWidget(const TXMLGridData& grid) const;
    TXMLGrid* CurrentGridWidget() const;
    // The grid whose tabs the ruler shows: the current grid, else the body.
    TXMLGridData& ShownGrid() const;
    void GridFocused(TXMLGrid* grid);
    // Ends every in-cell edit.
    void EndEdits(bool keep = true);
    // The in-cell editor of the current grid while it is open.
    TDGDRichText* ActiveEditor() const;

    // The frame binds its tools to the editor placed on a cell, and hears of cell styles.
    std::function<void(TDGDRichText*)> OnEditorSelected;
    std::function<void(TXMLCell&)> OnCellStyleChanged;
    // The document's user-field handlers, handed to every in-cell editor.
    std::function<bool(TUserFieldData&)> OnNewUserField;
    std::function<bool(TUserFieldData&)> OnEditUserField;
    // The "Change columns width" dialog of a right click on the ruler.
    std::function<void(bool inHeader)> OnChangeColumns;

private:
    TXMLTable& m_table;
    TXMLRuler* m_ruler;
    QScrollArea* m_scroll;
    QWidget* m_area;
    std::vector<TXMLGrid*> m_grids;
};
