#pragma once

#include "System/Base/ui/DrawGrid.h"
#include "System/Base/ui/MvBoundControl.h"

#include <QPen>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

class IEndlessColumnHandler;
class TCustomGridMd;
class TGridMd;
class TImageList;
class TMvEndless;
class TTreeGridMd;
class TTreeGridNode;

enum TEndlessOption : int { eoAllowDeleteRow = 0x1, eoAllowInsertRow = 0x2, eoAllowAddRow = 0x4 };
Q_DECLARE_FLAGS(TEndlessOptionsSet, TEndlessOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TEndlessOptionsSet)

// A column of an endless grid: its caption (line k shown in fixed row k), width and header
// alignment, and the model-bound control that defines it. The control's address names the column
// node; its kind decides, through its column handler, how cells are shown; and it is the cell
// editor, moved over the current cell and re-addressed to the cell's node.
class TMvEndlessColumn
{
public:
    TMvEndlessColumn(const QString& caption, int width, Qt::Alignment alignment = Qt::AlignLeft,
                     QWidget* control = nullptr);
    ~TMvEndlessColumn();
    TMvEndlessColumn(const TMvEndlessColumn&) = delete;
    TMvEndlessColumn& operator=(const TMvEndlessColumn&) = delete;

    // Each setter tells the grid (ColumnsChanged) when the value really changes.
    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    // Line k of the caption; empty past the last line.
    QString CaptionLine(int line) const { return line < m_captionLines.size() ? m_captionLines.at(line) : QString(); }
    int Width() const { return m_width; }
    void SetWidth(int width);
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);
    // The cell text is word-wrapped and the row grows to fit.
    bool SplitTextInLines() const { return m_splitTextInLines; }
    void SetSplitTextInLines(bool on);
    // Whether the user may drag the column's width.
    bool Sizing() const { return m_sizing; }
    void SetSizing(bool on) { m_sizing = on; }
    // A control that is destroyed is forgotten.
    QWidget* Control() const { return m_control.data(); }
    // Also looks the control's handler up.
    void SetControl(QWidget* control);
    // None without a control or when no handler accepts it.
    IEndlessColumnHandler* Handler() const { return m_control ? m_handler.get() : nullptr; }
    TMvEndless* Grid() const { return m_grid; }
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

private:
    friend class TMvEndlessColumns;
    friend class TMvEndless;

    void FindHandler();
    void Changed();

    QString m_caption;
    QStringList m_captionLines;
    int m_width;
    Qt::Alignment m_alignment;
    bool m_splitTextInLines = false;
    bool m_sizing = true;
    QPointer<QWidget> m_control;
    std::shared_ptr<IEndlessColumnHandler> m_handler;
    TMvEndless* m_grid = nullptr;
    int m_tag = 0;
};

// The columns of an endless grid, owned.
class TMvEndlessColumns
{
public:
    explicit TMvEndlessColumns(TMvEndless* grid = nullptr) : m_grid(grid) {}
    ~TMvEndlessColumns();
    TMvEndlessColumns(const TMvEndlessColumns&) = delete;
    TMvEndlessColumns& operator=(const TMvEndlessColumns&) = delete;

    TMvEndlessColumn* Add(std::unique_ptr<TMvEndlessColumn> column) { return Insert(Count(), std::move(column)); }
    // The column joins the grid, which takes the new column count and adjusts its width; its
    // control gets its handler and is hidden until it edits a cell.
    TMvEndlessColumn* Insert(int index, std::unique_ptr<TMvEndlessColumn> column);
    // Detaches and frees every column.
    void Clear();
    TMvEndlessColumn* Items(int index) const { return m_items[size_t(index)].get(); }
    int Count() const { return int(m_items.size()); }
    TMvEndless* Grid() const { return m_grid; }

private:
    friend class TMvEndless;

    TMvEndless* m_grid;
    std::vector<std::unique_ptr<TMvEndlessColumn>> m_items;
};

// The endless grid's in-place editor: it never shows itself. Placed over a cell, it shrinks to
// nothing and has the grid show the column's own control there; characters typed into it go on to
// that control.
class TMvInplaceEdit : public TInplaceEditor
{
    Q_OBJECT
public:
    explicit TMvInplaceEdit(TMvEndless& grid);
    void Place(const QRect& cell) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TMvEndless& m_grid;
};

// A grid node of an Mv model shown as a table with one row per model row: a TGridMd (row n is
// element n of every column node) or a TTreeGridMd (rows shown as a tree with lines, expand
// buttons and images). The user edits cells in place with the columns' own controls, inserts,
// deletes and appends rows. The grid is itself bound to a TView: callers create it, add columns
// with their controls, set Address and call BindColumnEditors.
class TMvEndless : public TDrawGrid, public IMvControl
{
    Q_OBJECT
public:
    using TDeleteEndlessRowEvent = std::function<bool(TMvEndless& sender, int row)>;
    // Answers false when it drew the cell itself.
    using TSpecialDrawCellEvent = std::function<bool(TMvEndless& sender, int col, int row, const QRect& rect,
                                                     TGridDrawState state, QPainter& painter)>;
    using TGetCellFontEvent = std::function<void(TMvEndless& sender, int col, int row, QFont& font)>;
    using TMeasureRowEvent = std::function<int(TMvEndless& sender, int row)>;
    using TImageClickedEvent = std::function<void(TMvEndless& sender, TTreeGridNode* node, int row)>;

    // Indent per tree level and width of the expand-button zone.
    static constexpr int kTreeIndent = 15;

    explicit TMvEndless(QWidget* parent = nullptr);
    ~TMvEndless() override;

    void ModelChanged(const std::shared_ptr<IObserverMessage>& message) override;
    void SetView(TView* view) override { BindColumnEditors(view); }
    void UpdateModel() override { HideEditors(true); }
    void UpdateModelIfFocused() override { HideEditors(true); }
    bool Focused() const override { return hasFocus(); }

    // The grid node's address; a change takes effect at the next binding.
    const QString& Address() const { return m_address; }
    void SetAddress(const QString& address) { m_address = address; }
    TMvEndlessColumns& Columns() { return *m_columns; }
    // Frees the previous columns and takes these over.
    void SetColumns(std::unique_ptr<TMvEndlessColumns> columns);
    TEndlessOptionsSet EndlessOptions() const { return m_endlessOptions; }
    void SetEndlessOptions(TEndlessOptionsSet options) { m_endlessOptions = options; }
    QColor ColorActiveRow() const { return m_activeRowBrush.color(); }
    void SetColorActiveRow(const QColor& color);
    QColor ColorActiveCell() const { return m_activeCellBrush.color(); }
    void SetColorActiveCell(const QColor& color);
    QColor ColorOddRow() const { return m_oddRowBrush.color(); }
    void SetColorOddRow(const QColor& color);
    QColor ColorEvenRow() const { return m_evenRowBrush.color(); }
    void SetColorEvenRow(const QColor& color);
    // Cell texts are drawn without measuring them first.
    bool FixedLineHeight() const { return m_fixedLineHeight; }
    void SetFixedLineHeight(bool on) { m_fixedLineHeight = on; }
    // The header item under the mouse is drawn hot.
    bool ColumnsUseHot() const { return m_columnsUseHot; }
    void SetColumnsUseHot(bool on);
    int HotColumn() const { return m_hotColumn; }
    // Not owned.
    TImageList* Images() const { return m_images; }
    void SetImages(TImageList* images);
    TImageList* StateImages() const { return m_stateImages; }
    void SetStateImages(TImageList* images);
    int Rows() const { return RowCount(); }

    // None while unbound or when the view is being destroyed.
    TView* View() const;
    // None also when its model manager has gone since the last look-up.
    TCustomGridMd* GridNode() const { return m_gridNodeLifetime.expired() ? nullptr : m_gridNode; }
    // The grid node when it is a TGridMd, which alone can add, insert and delete rows.
    TGridMd* GridMd() const;
    TTreeGridMd* TreeGrid() const;
    // The tree node shown in the grid row; none outside a tree grid.
    TTreeGridNode* NodeAtRow(int row) const;

    // Binds the grid and every column control to the view, or each to the one it finds.
    void BindColumnEditors(TView* view);
    // Hides the in-place editor and every column control; with focusGrid the grid takes the focus
    // first, so that the control that had it writes its value.
    void HideEditors(bool focusGrid);
    // Looks the grid node up again and shows its rows (at least one).
    void RefreshGridModel();
    // Measures every row.
    void RecalcRowHeights();
    // Column widths from the columns; outside a layout the grid takes the width of its columns.
    void AdjustWidth();
    // Right, then to column 0 of the next row; past the last cell a row is appended (eoAllowAddRow)
    // unless the last row still holds its template values.
    void MoveToNextCell();
    // Re-addresses the column's control to the cell and shows it over the cell.
    void ShowCellControl(int col, int row, bool focus);

    // The 1-based model row shown in a data row.
    int ModelRowNumber(int row) const;
    // The column control's address without a trailing "[n]".
    QString ColumnAddress(int col) const;
    // The column address followed by "[model row number]".
    QString CellAddress(int col, int row) const;
    // Draws a cell text with the painter's brush behind it, 3 pixels in from both sides and 2
    // below the top, and answers the height it needs + 4 (4 alone when FixedLineHeight skips
    // measuring).
    int DrawCellText(QPainter& painter, QRect rect, bool split, Qt::Alignment alignment, const QString& text);
    // The height + 4 a text needs in a cell of that width.
    int MeasureCellText(const QFont& font, int width, bool split, Qt::Alignment alignment, const QString& text) const;
    const QPen& BlackPen() const { return m_blackPen; }
    const QBrush& BlackBrush() const { return m_blackBrush; }

    TMvNotifyEvent OnChange;
    TDeleteEndlessRowEvent OnDeleteEndlessRow;
    TSpecialDrawCellEvent OnSpecialDrawCellEvent;
    TMeasureRowEvent OnMeasureRow;
    TGetCellFontEvent OnGetCellFont;
    TMvNotifyEvent OnChangedColumnsWidth;
    TImageClickedEvent OnImageClicked;
    TImageClickedEvent OnStateImageClicked;

protected:
    // True when OnSpecialDrawCellEvent is unassigned, otherwise its answer.
    virtual bool DoSpecialDrawCell(int col, int row, TGridDrawState state, const QRect& rect, QPainter& painter);
    // OnMeasureRow, or the height the word-wrapped texts of the row need, at least DefaultRowHeight.
    virtual int MeasureRow(int row);
    // A column changed: the widths are set again and the rows measured again.
    virtual void ColumnsChanged();

    void DrawCell(QPainter& painter, int col, int row, const QRect& rect, TGridDrawState state) override;
    bool SelectCell(int col, int row) override;
    TInplaceEditor* CreateEditor() override;
    bool CanEditShow() const override;
    bool CanSizeColumn(int col) const override;
    void ColWidthsChanged() override;
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers) override;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TMvEndlessColumns;
    friend class TMvEndlessColumn;

    // Where a press in the tree area of column 0 landed.
    enum class TTreeHit { None, Button, Image, StateImage };

    void AdoptControl(QWidget* control);
    void SetBrushColor(QBrush& brush, const QColor& color);
    // Key and focus events of the control and its child widgets pass the grid first.
    void FilterControl(QWidget* control);
    void ReleaseControl(QWidget* control);
    void SetColumnWidths();
    // The node of every column, looked up once before the rows are painted or measured.
    void ResolveColumnNodes();
    const TMd* CellNode(int col, int modelRow) const;
    bool LastRowEmpty() const;
    void InsertRowKey();
    void DeleteRowKey();
    // Keys that reach the grid from a cell control; true when the grid used them.
    bool ChildKey(QWidget* control, QKeyEvent* event);
    QWidget* ColumnControlOf(QObject* object) const;
    bool FocusLeftGrid() const;
    TTreeHit TreeHitAt(const TTreeGridNode* node, int x) const;
    // Where the cell's own area of column 0 begins, past indent, button zone and images.
    int TreeAreaWidth(const TTreeGridNode* node) const;
    void PressTreeArea(int col, int row, const QPoint& point);
    void SetHotColumn(int col);
    void ForwardPendingClick(QWidget* control);

    void DrawFixedCell(QPainter& painter, int col, int row, const QRect& rect);
    void DrawHeaderCell(QPainter& painter, int col, const QRect& rect);
    void DrawDataCell(QPainter& painter, int col, int row, const QRect& rect, TGridDrawState state);
    // Draws lines, expand box and images of a tree row and moves the rectangle's left edge past them.
    void DrawTreeArea(QPainter& painter, QRect& rect, const TTreeGridNode* node);
    const QBrush& RowBrush(int col, int row, const TTreeGridNode* node) const;

    QPointer<TView> m_view;
    TCustomGridMd* m_gridNode = nullptr;
    std::weak_ptr<void> m_gridNodeLifetime;
    QString m_address;
    std::unique_ptr<TMvEndlessColumns> m_columns;
    TEndlessOptionsSet m_endlessOptions;
    QBrush m_activeRowBrush;
    QBrush m_activeCellBrush;
    QBrush m_oddRowBrush;
    QBrush m_evenRowBrush;
    QBrush m_blackBrush;
    QBrush m_dotBrush;
    QPen m_blackPen;
    QPen m_boxPen;
    bool m_fixedLineHeight = false;
    bool m_columnsUseHot = false;
    int m_hotColumn = -1;
    TImageList* m_images = nullptr;
    TImageList* m_stateImages = nullptr;
    // Set while the grid writes column widths itself.
    bool m_settingWidths = false;
    bool m_destroying = false;
    int m_rangeAnchor = -1;
    Qt::KeyboardModifiers m_eventModifiers;
    TTreeHit m_pressHit = TTreeHit::None;
    bool m_pendingClick = false;
    QPoint m_pressPoint;
    // The widget a forwarded press went to; it also gets the release.
    QPointer<QWidget> m_forwardedPress;
    // Set while a press or release is sent on: one the control ignores comes back to the grid.
    bool m_forwarding = false;
    std::vector<const TMd*> m_columnNodes;
};
