#pragma once

#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/DuzoControl.h"
#include "Engines/DuzoModelManager/ui/ControlLink.h"
#include "Engines/DuzoModelManager/ui/FatScrollBar.h"
#include "Engines/DuzoModelManager/ui/PageControl.h"

#include <QImage>
#include <memory>
#include <vector>

class QScrollBar;
class TEndlessHeaderCtrl;
class TParentFieldCtrl;

// One column of an endless table: never shown itself, it holds the cell control (an edit field or
// a toggle) that paints every row of the column, and optionally the column's header.
class TColumnCtrl : public TPageControl
{
    Q_OBJECT
    VN_REFLECTABLE
public:
    explicit TColumnCtrl(QWidget* parent = nullptr);

    bool Hidden() const { return m_hidden; }
    void SetHidden(bool v) { m_hidden = v; }
    int Index() const { return m_index; }
    void SetIndex(int index);

    // The cell control (a field or toggle), or null.
    TParentFieldCtrl* Cell() const { return m_cell; }
    IDuzoControl* CellControl() const;
    TEndlessHeaderCtrl* Header() const { return m_header; }
    int CellFieldNo() const;
    bool IsEnterable() const;
    bool CellTabStop() const;
    bool IsCellEmpty() const;
    void ClearCurrentRow();
    // The cell's size; empty without a cell control.
    QSize CellSize() const;
    // Paints the cell's value for a row (-1: an empty cell) into rect, in the table's coordinates.
    void PaintCell(QPainter& painter, const QRect& rect, int row);
    void ClickToggle();
    // The cell control measures itself at a scale in percent.
    void ScaleCell(int percent);
    void Assign(const TColumnCtrl& source);

    // Takes the cell and header from the children read; the header moves onto the table.
    void TakeChildren();

    Reflectable* AddStreamChild(std::unique_ptr<Reflectable> child) override;
    std::vector<const Reflectable*> StreamChildren() const override;

protected:
    void PaintControl(QPainter&) override {}

private:
    bool m_hidden = false;
    int m_index = 0;
    TParentFieldCtrl* m_cell = nullptr;
    TEndlessHeaderCtrl* m_header = nullptr;
};

// The modern bar of an endless table: 16 pixels wide, in the frame and area colours of the style
// with a grey-and-white track.
class TModernScrollBar : public TFatScrollBar
{
    Q_OBJECT
public:
    explicit TModernScrollBar(QWidget* parent = nullptr);
    // The 4x4 track pattern: grey where x + y is odd, white elsewhere.
    static QImage TrackPattern();
};

// Holds the one scroll bar of a table, classic or modern as the visual style says.
class TEndlessScrollBar
{
public:
    TEndlessScrollBar(QWidget* table, bool modern, std::function<void()> onChange);
    ~TEndlessScrollBar();
    QWidget* Widget() const;
    bool IsModern() const { return m_modern != nullptr; }
    int Position() const;
    void SetPosition(int v);
    int Maximum() const;
    void SetMaximum(int v);
    int LargeChange() const;
    void SetLargeChange(int v);
    void SetBarWidth(int v) { m_width = v; }
    int BarWidth() const { return m_width; }

private:
    QScrollBar* m_classic = nullptr;
    TModernScrollBar* m_modern = nullptr;
    int m_width = 16;
};

// The table of a repeating group of a form: one column per field of the group, one line per row.
// The engine holds the rows; the table asks the bridge to add, insert and delete them, and moves
// between cells by asking the view for the focus with a cell position.
class TEndlessCtrl : public TPageControl, public IDuzoControl
{
    Q_OBJECT
    VN_REFLECTABLE
public:
    explicit TEndlessCtrl(QWidget* parent = nullptr);
    ~TEndlessCtrl() override;

    int EndlessAddress() const { return m_endlessAddress; }
    void SetEndlessAddress(int v) { m_endlessAddress = v; }
    int RowCountAddress() const { return m_rowCountAddress; }
    void SetRowCountAddress(int v) { m_rowCountAddress = v; }
    int CurrentRowAddress() const { return m_currentRowAddress; }
    void SetCurrentRowAddress(int v) { m_currentRowAddress = v; }
    int MaxRowsAddress() const { return m_maxRowsAddress; }
    void SetMaxRowsAddress(int v) { m_maxRowsAddress = v; }
    int MinRowsAddress() const { return m_minRowsAddress; }
    void SetMinRowsAddress(int v) { m_minRowsAddress = v; }
    int MaxRow() const { return m_maxRow; }
    void SetMaxRow(int v) { m_maxRow = v; }
    int MinRow() const { return m_minRow; }
    void SetMinRow(int v) { m_minRow = v; }
    int IntAdd() const { return m_intAdd; }
    void SetIntAdd(int v) { m_intAdd = quint8(v); }
    int VisualRowCount() const { return m_visualRowCount; }
    void SetVisualRowCount(int v);
    int RowSpacing() const { return m_rowSpacing; }
    void SetRowSpacing(int v);
    int ColumnSpacing() const { return m_columnSpacing * m_scale / 100; }
    void SetColumnSpacing(int v) { m_columnSpacing = v; }
    bool ShowHeaders() const { return m_showHeaders; }
    void SetShowHeaders(bool v) { m_showHeaders = v; }
    int TextStyle() const { return m_textStyle; }
    void SetTextStyle(int v);
    int BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(int v) { m_borderStyle = v; }
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool v) { m_tabStop = v; }
    QString Ident() const { return m_ident; }
    void SetIdent(const QString& v) { m_ident = v; }
    int PrintRowCount() const { return m_printRowCount; }
    void SetPrintRowCount(int v) { m_printRowCount = v; }
    // How much taller the table is when every row is printed.
    int VisibleDiff();
    QString GetIdent() const { return m_ident; }

    const std::vector<TColumnCtrl*>& Columns() const { return m_columns; }
    int RowCount();
    int CurrentRow() const { return m_currentRow; }
    int EngineRow() const { return m_engineRow; }
    int CurrentColumn() const { return m_currentColumn; }
    int RowHeight() const { return m_rowHeight; }
    int HeaderHeight() const { return m_headerHeight; }
    int SerialNumber() const { return m_serial; }
    bool IsActive() const { return m_active; }
    TEndlessScrollBar& ScrollBar() { return *m_bar; }
    // The cell of a visible row in the table's coordinates (row 1-based), without the spacing.
    QRect CellRect(int column, int row) const;
    // Where a point lies: column index and row, false off the cells.
    bool HitTest(QPoint point, int& column, int& row);

    void Layout();
    void SetScale(int percent);
    void Assign(const TEndlessCtrl& source);

    // --- IDuzoControl ---
    QObject* GetControl() override { return this; }
    int GetFieldNo() override;
    int Execute(quint8 command, TObject* param) override;

    void PaintInto(QPainter& painter, int mode) override;
    int PrintGrowth() override { return VisibleDiff(); }
    Reflectable* AddStreamChild(std::unique_ptr<Reflectable> child) override;
    std::vector<const Reflectable*> StreamChildren() const override;
    void Loading() override;
    void Loaded() override;

protected:
    void PaintControl(QPainter& painter) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Commands and rows (EndlessCtrl.cpp).
    IControlDataHandlePtr Handle(int address, int row) const;
    IControlDataHandlePtr RowHandle(int address) const;
    void SetCurrentRow(int row);
    bool IsRowVisible(int row) const;
    void UpdateScrollRange();
    void GotoCell(int column, int row);
    void GotoPosition(int position);
    void ResetRows();
    void MeasureRows();
    // Places columns, cells and headers from the left; answers the right edge of the last column.
    int PlaceColumns(int border);
    int Init(TObject* param);
    int Activate(TObject* param);
    void Deactivate();
    int Redraw(TObject* param);
    void RedrawCell(TObject* param);
    void RowAdded();
    void RowDeleted();
    void SetHeaderText(TObject* param);
    void SetColumnVisible(TObject* param);
    void ForEachCell(quint8 command, TObject* param);
    int ColumnOfField(int fieldNo) const;
    TColumnCtrl* CurrentColumnCtrl() const;
    IDuzoControl* CurrentCell() const;

    // Navigation (EndlessCtrlNavigate.cpp).
    void Navigate(int kind);
    int NextColumn(int from, int step, bool tabStop);
    bool Enterable(int column) const;
    void InsertRow();
    void DeleteRow();
    void PassToOwner(int kind);

    // Painting (EndlessCtrlPaint.cpp).
    void PaintRow(QPainter& painter, int row);
    void PaintGridLines(QPainter& painter);
    void PaintFrame(QPainter& painter);
    void PlaceCell(TColumnCtrl& column, int row);
    void PrintRows(QPainter& painter, int mode);
    int Border() const;
    int FirstVisibleColumn() const;

    int m_endlessAddress = 0;
    int m_rowCountAddress = 0;
    int m_currentRowAddress = 0;
    int m_maxRowsAddress = 0;
    int m_minRowsAddress = 0;
    int m_maxRow = 0;
    int m_minRow = 0;
    quint8 m_intAdd = 1;
    int m_visualRowCount = 5;
    int m_rowSpacing = 4;
    int m_columnSpacing = 4;
    bool m_showHeaders = false;
    int m_textStyle = tsNormal;
    int m_borderStyle = 0;
    bool m_tabStop = true;
    QString m_ident;
    int m_printRowCount = 0;

    std::vector<TColumnCtrl*> m_columns;
    TControlLink m_link;
    bool m_addPastEnd = false;
    int m_currentColumn = 0;
    int m_currentRow = 1;
    int m_engineRow = 0;
    bool m_active = false;
    bool m_browseMode = false;
    int m_serial = 0;
    int m_headerHeight = 0;
    int m_rowHeight = 0;
    int m_unscaledHeight = 0;
    int m_scale = 100;
    QString m_designHint;
    std::unique_ptr<TEndlessScrollBar> m_bar;
};

// Switches an endless table's engine row for the lifetime of the object and back.
class TEngineRowSwitch
{
public:
    TEngineRowSwitch(int& engineRow, int row) : m_engineRow(engineRow), m_saved(engineRow) { engineRow = row; }
    ~TEngineRowSwitch() { m_engineRow = m_saved; }
    TEngineRowSwitch(const TEngineRowSwitch&) = delete;
    TEngineRowSwitch& operator=(const TEngineRowSwitch&) = delete;

private:
    int& m_engineRow;
    int m_saved;
};
