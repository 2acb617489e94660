#pragma once

#include <QAbstractScrollArea>
#include <QBrush>
#include <functional>
#include <vector>

class QPainter;

// Options of a draw grid.
enum TGridOption : int {
    goFixedVertLine = 0x1,
    goFixedHorzLine = 0x2,
    goVertLine = 0x4,
    goHorzLine = 0x8,
    goColSizing = 0x10,
    goEditing = 0x20,
    goAlwaysShowEditor = 0x40,
    goRowSelect = 0x80,
    goTabs = 0x100,
};
Q_DECLARE_FLAGS(TGridOptions, TGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridOptions)

// How a cell is drawn: in the selection, the focused current cell, a fixed (caption) cell.
enum TGridDrawStateFlag : int { gdSelected = 0x1, gdFocused = 0x2, gdFixed = 0x4 };
Q_DECLARE_FLAGS(TGridDrawState, TGridDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridDrawState)

class TDrawGrid;

// The in-place editor of a draw grid: made by the grid on first use and placed over the current
// cell whenever editing starts or the cell moves on the screen.
class TInplaceEditor : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Moves the editor over the cell (viewport coordinates), shows and focuses it.
    virtual void Place(const QRect& cell);
};

// An owner-drawn grid: fixed caption rows on top, then the data rows, each with its own height,
// every cell drawn by DrawCell. Columns scroll by pixels, data rows by whole rows below the fixed
// ones. The current cell moves with the keyboard and the mouse; the user may drag the right edge of
// a column in the fixed rows to size it (goColSizing, where CanSizeColumn allows it).
class TDrawGrid : public QAbstractScrollArea
{
    Q_OBJECT
public:
    using TSelectCellEvent = std::function<bool(int col, int row)>;
    using TDrawCellEvent = std::function<void(QPainter& painter, int col, int row, const QRect& rect, TGridDrawState state)>;

    explicit TDrawGrid(QWidget* parent = nullptr);
    ~TDrawGrid() override;

    int ColCount() const { return int(m_colWidths.size()); }
    // New columns take DefaultColWidth; the current column stays inside.
    void SetColCount(int count);
    int RowCount() const { return int(m_rowHeights.size()); }
    // New rows take DefaultRowHeight; the current and the top row stay inside.
    void SetRowCount(int count);
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int count);
    int DefaultColWidth() const { return m_defaultColWidth; }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    // Every row takes the new height.
    void SetDefaultRowHeight(int height);
    int ColWidth(int col) const { return m_colWidths[size_t(col)]; }
    void SetColWidth(int col, int width);
    int RowHeight(int row) const { return m_rowHeights[size_t(row)]; }
    void SetRowHeight(int row, int height);
    // The heights of all rows at once; a list of another length is ignored.
    void SetRowHeights(const std::vector<int>& heights);
    int GridLineWidth() const { return m_gridLineWidth; }
    void SetGridLineWidth(int width);
    TGridOptions Options() const { return m_options; }
    void SetOptions(TGridOptions options);
    QColor FixedColor() const { return m_fixedBrush.color(); }
    void SetFixedColor(const QColor& color);

    int Col() const { return m_col; }
    int Row() const { return m_row; }
    // Makes the cell current when SelectCell allows it, and scrolls it into view.
    void FocusCell(int col, int row);
    int TopRow() const { return m_topRow; }
    void SetTopRow(int row);
    // The columns and data rows that fit whole into the viewport.
    int VisibleColCount() const;
    int VisibleRowCount() const;

    // The cell's rectangle in viewport coordinates; empty when it is scrolled out of sight.
    QRect CellRect(int col, int row) const;
    // The cell under a viewport point; false outside every cell.
    bool MouseCoord(const QPoint& point, int& col, int& row) const;
    void InvalidateCell(int col, int row);
    void InvalidateRow(int row);

    bool EditorMode() const { return m_editorMode; }
    TInplaceEditor* InplaceEditor() const { return m_editor; }
    // Places the in-place editor over the current cell when CanEditShow allows it.
    void ShowEditor();
    void HideEditor();

    TSelectCellEvent OnSelectCell;
    std::function<void()> OnTopLeftChanged;
    TDrawCellEvent OnDrawCell;

protected:
    // Draws one cell; the grid lines, focus rectangle and edges are drawn around it by the grid.
    virtual void DrawCell(QPainter& painter, int col, int row, const QRect& rect, TGridDrawState state);
    // Whether the cell may become current: OnSelectCell, or true.
    virtual bool SelectCell(int col, int row);
    // The in-place editor; none means the grid does not edit.
    virtual TInplaceEditor* CreateEditor() { return nullptr; }
    virtual bool CanEditShow() const;
    // Whether the user may drag this column's width.
    virtual bool CanSizeColumn(int) const { return true; }
    // After the user dragged a column's width.
    virtual void ColWidthsChanged() {}
    // The navigation keys; true when the key was used.
    virtual bool KeyDown(int key, Qt::KeyboardModifiers modifiers);
    // A typed character with goEditing: shows the editor and hands it the key.
    virtual void EditorKey(QKeyEvent* event);
    bool ColumnSizing() const { return m_sizingCol >= 0; }
    const QBrush& FixedBrush() const { return m_fixedBrush; }

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int ColLeft(int col) const;
    int FixedHeight() const;
    // The largest top row with which the last row is still shown whole.
    int MaxTopRow() const;
    void UpdateScrollBars();
    void ClampCurrent();
    void ScrollInView(int col, int row);
    void MoveBy(int cols, int rows);
    // The column whose right edge lies near x in the fixed rows, or -1.
    int SizingColumnAt(const QPoint& point) const;
    void PlaceEditor();
    void DrawLines(QPainter& painter, const QRect& cell, bool fixed);

    std::vector<int> m_colWidths;
    std::vector<int> m_rowHeights;
    int m_fixedRows = 1;
    int m_defaultColWidth = 64;
    int m_defaultRowHeight = 24;
    int m_gridLineWidth = 1;
    TGridOptions m_options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine;
    int m_col = 0;
    int m_row = 1;
    int m_topRow = 1;
    bool m_editorMode = false;
    TInplaceEditor* m_editor = nullptr;
    int m_sizingCol = -1;
    int m_sizingStartX = 0;
    int m_sizingStartWidth = 0;
    QBrush m_fixedBrush;
    QBrush m_lineBrush;
    QBrush m_fixedLineBrush;
};
