#pragma once

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

class TTkOvcTable;

// What the grid of one worksheet part asks of the window that shows it: the cells are counted,
// read, painted and written through here, so the grid keeps no amounts of its own. Rows are the
// layout's table rows (the column captions stand in the header).
class ITablePartHost
{
public:
    virtual ~ITablePartHost() = default;
    virtual int PartRowCount(const TTkOvcTable* table) const = 0;
    virtual int PartColumnCount(const TTkOvcTable* table) const = 0;
    // Display and edit roles of a cell; the header's caption and hint.
    virtual QVariant PartData(const TTkOvcTable* table, int row, int column, int role) const = 0;
    virtual QVariant PartHeader(const TTkOvcTable* table, int column, int role) const = 0;
    virtual bool PartEditable(const TTkOvcTable* table, int row, int column) const = 0;
    virtual void PartSetValue(TTkOvcTable* table, int row, int column, double value) = 0;
    virtual void PaintCell(TTkOvcTable* table, QPainter* painter, const QRect& rect, int row, int column) = 0;
    virtual void PaintHeader(TTkOvcTable* table, QPainter* painter, const QRect& rect, int column) = 0;
    // A key typed into the cell editor; true when it was handled (swallowed).
    virtual bool EditorKey(TTkOvcTable* table, QLineEdit* editor, QKeyEvent* event) = 0;
    // True when the cells of the part take whole kroner: typed øre are rounded away.
    virtual bool PartWholeKroner(const TTkOvcTable*) const { return false; }
};

// Whether a figure typed or pasted into a worksheet cell is longer than a cell takes (16
// characters, room for "-1.234.567.890,12"); then message 10873 is posted for the field named
// (after the event that brought the text is done) and the cell keeps its amount.
bool TellCellFigureTooLong(QObject* context, const QString& text, const QString& field);

// The model of one part: counts and values from the host.
class TTablePartModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    TTablePartModel(ITablePartHost* host, TTkOvcTable* table);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // The counts changed: the views read everything again.
    void Reset();

private:
    ITablePartHost* m_host;
    TTkOvcTable* m_table;
};

// The one-line numeric editor of a cell: at most 16 characters; the host filters its keys.
class TTableCellEditor : public QLineEdit
{
    Q_OBJECT
public:
    TTableCellEditor(ITablePartHost* host, TTkOvcTable* table, QWidget* parent);
    // The editor's text as a value by the one reading of typed amounts, rounded to whole kroner
    // where the part takes them: a lone "-" or nothing reads as 0; false when it is no amount.
    bool ReadValue(double& value) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ITablePartHost* m_host;
    TTkOvcTable* m_table;
};

// Paints every cell through the host and edits with TTableCellEditor; Enter commits at once.
class TTableCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TTableCellDelegate(ITablePartHost* host, TTkOvcTable* table);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    ITablePartHost* m_host;
    TTkOvcTable* m_table;
};

// The column captions, painted by the host.
class TTableHeader : public QHeaderView
{
    Q_OBJECT
public:
    TTableHeader(ITablePartHost* host, TTkOvcTable* table);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    ITablePartHost* m_host;
    TTkOvcTable* m_table;
};

// The table grid of every part of a worksheet window: a grid over the part's model with the
// header row as its column captions, a fixed row height, and the events the window needs.
class TTkOvcTable : public QTableView
{
    Q_OBJECT
public:
    // Part: 0 company, 1 company sum, 2 group, 3 total; Control: the control-row table.
    TTkOvcTable(ITablePartHost* host, int part, bool control, QWidget* parent = nullptr);

    int Part() const { return m_part; }
    bool IsControl() const { return m_control; }
    TTablePartModel* PartModel() const { return m_model; }

    // Active cell (rows of the model), top row and left column.
    int ActiveRow() const;
    int ActiveCol() const;
    void SetActiveCell(int row, int column);
    int TopRow() const;
    void SetTopRow(int row);
    int LeftCol() const;
    void SetLeftCol(int column);
    // Every row's height (the header keeps its own).
    void SetRowHeight(int height);
    int RowHeight() const;
    // The highest row that may stand at the top.
    void SetLastTopRow(int row) { m_lastTopRow = row; }
    int LastTopRow() const { return m_lastTopRow; }
    // The columns that can be scrolled, less 1 (the maximum of the part's scroll bar).
    int ScrollColumnCount() const;
    // Repaints one row, or one column.
    void InvalidateRow(int row);
    void InvalidateColumn(int column);

    // Events.
    std::function<void(TTkOvcTable*)> OnVScroll;
    std::function<void(TTkOvcTable*, int column)> OnDoneColSizing;
    std::function<void(TTkOvcTable*, int row, int column)> OnActiveCellChanged;
    // A key pressed in the grid (not in its editor); true when handled.
    std::function<bool(TTkOvcTable*, QKeyEvent*)> OnKeyDown;
    // The editor closed.
    std::function<void(TTkOvcTable*)> OnDoneEdit;
    std::function<void(TTkOvcTable*, QMouseEvent*)> OnMouseMove;
    std::function<void(TTkOvcTable*, const QPoint&)> OnContextMenu;
    // The clipboard events; without one the clipboard key does what the plain grid does.
    std::function<void(TTkOvcTable*)> OnClipboardCut;
    std::function<void(TTkOvcTable*)> OnClipboardCopy;
    std::function<void(TTkOvcTable*)> OnClipboardPaste;

    // The clipboard messages (WM_CUT, WM_COPY, WM_PASTE): the event when assigned; false when the
    // message goes to the default handling.
    bool CutToClipboard();
    bool CopyToClipboard();
    bool PasteFromClipboard();
    // Starts editing the active cell (when it may be edited).
    void EditActiveCell();

public slots:
    // The edit commands of the application reach the focused grid through these, as they reach an
    // edit control through its own.
    void cut() { CutToClipboard(); }
    void copy() { CopyToClipboard(); }
    void paste() { PasteFromClipboard(); }

public:
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }
    // Ends an edit in progress, keeping the value typed.
    void FinishEdit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // The top row stands at the top edge also at the end of the rows (the plain grid moves the
    // last row to the bottom edge there), so that every part shows the same rows at the same place.
    void AlignTopRow();

    int m_part;
    bool m_control;
    TTablePartModel* m_model;
    int m_lastTopRow = 0;
    int m_sizedColumn = -1;
};
