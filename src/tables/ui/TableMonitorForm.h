#pragma once

#include "framework/ui/ProtoMonitor.h"
#include "tables/ui/TkOvcTable.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <array>

class QScrollArea;
class TGridManager;
class TPane;
class TTotalSumDetailForm;
class TSplitterWnd;
class TVnRowManager;
class TVnTableDoc;

// The window of a consolidation worksheet: the row captions, the company columns, the company
// sum, the group part and the total part side by side, each with its control row. All values
// come from the table's grid manager and every edit goes back to it.
class TTableMonitorForm : public TProtoMonitor, public ITablePartHost
{
    Q_OBJECT
public:
    static constexpr int kMonitorClass = 21;
    enum : int { kPanes = 5 };

    TTableMonitorForm(QWidget* owner, TVnTableDoc* document);
    TTableMonitorForm(QWidget* owner, TVnTableDoc* document, TProtoMonitor* parentMonitor, QWidget* host);
    ~TTableMonitorForm() override;

    // ---- TProtoMonitor ----
    void HandleCommand(TMessage& message) override;
    void Notify(TProtoGroup* sender, int event, std::intptr_t data) override;
    void Replace(TProtoGroup* document, std::intptr_t viewParameter) override;
    int Exec(QWidget* ownerWindow) override;
    int MonitorClass() override { return kMonitorClass; }
    bool WantsDialogKeys() override { return false; }
    // A document that goes away is let go of at once (nothing is kept in it any more).
    void WndProc(TMessage& message) override;

    virtual void ShowDocument(TVnTableDoc* document);
    virtual void SavePaneSizes();
    virtual void RestorePaneSizes();
    virtual void SaveColumnWidths();
    virtual void RestoreColumnWidths();
    // Fills a cell before its value is drawn.
    virtual void PaintCellBackground(TTkOvcTable* table, QPainter* painter, const QRect& rect, int row, int column);

    TVnTableDoc* Document() const { return m_document; }
    TGridManager* GridManager() const { return m_gridManager; }
    // The eight tables: company, company sum, group, total, then their control tables.
    TTkOvcTable* Table(int index) const { return m_tables[size_t(index)]; }
    TTkOvcTable* CompanyTable() const { return m_tables[0]; }
    TTkOvcTable* CompanyTotSumTable() const { return m_tables[1]; }
    TTkOvcTable* EliminateTable() const { return m_tables[2]; }
    TTkOvcTable* TotSumTable() const { return m_tables[3]; }
    TTkOvcTable* ControlTable(int part) const { return m_tables[size_t(4 + part)]; }
    QListView* RowListBox() const { return m_rowList; }
    QComboBox* SwitchMonitorComboBox() const { return m_switcher; }
    QScrollBar* VScrollBar() const { return m_vScroll; }
    TSplitterWnd* Splitter() const { return m_splitter; }
    // The panes side by side; scrolls sideways where the window is narrower than their least
    // widths together.
    QScrollArea* Body() const { return m_body; }
    TPane* Pane(int index) const { return m_panes[size_t(index)]; }
    QLabel* DisplayFormatLabel() const { return m_displayFormatLabel; }
    QLabel* CtrlRow0Label() const { return m_ctrlRow0Label; }
    QWidget* GroupHeaderPaintBox() const { return m_groupHeaderBox; }
    QAction* Action(const QString& name) const;
    // The context menu of a part (0 company, 1 company sum, 2 group, 3 total).
    QMenu* PopupMenu(int part) const { return m_menus[size_t(part)]; }

    // The part of the focused table (4 none) and whether a cell may be edited.
    int FocusedPart() const;
    bool IsCellEditable(int part, int row, int column) const;
    // Clears the active cell (command 5238).
    void ClearActiveCell();
    // The text a cell shows ("" for 0, an ellipsis when too wide for Width pixels).
    QString CellText(int part, int row, int column, int width) const;
    // Where the amount of the cell at Rect (viewport pixels) stands: the part of its text area the
    // table shows, and the text there, right-aligned, or an ellipsis when it does not fit (the
    // amount then reads whole in the cell's tooltip).
    struct TShownAmount
    {
        QString Text;
        QRect Area;
    };
    TShownAmount ShownAmount(const TTkOvcTable* table, const QRect& rect, int row, int column) const;
    // The width a column needs to show each of its amounts whole, the control row's among them,
    // and a company column its caption too.
    int WidestAmountWidth(const TTkOvcTable* table, int column) const;
    // The width given, widened to the widest amount unless the user sized the column.
    int FittedColumnWidth(const TTkOvcTable* table, int column, int width) const;
    // The width the user gave a column, kept with the group; 0 where the user gave none.
    int UserSizedWidth(int part, int column) const;
    void FitColumnsToAmounts();
    static constexpr int kStandardColumnWidth = 80;
    // How far a cell's text stands in from its left and right edges.
    static constexpr int kCellTextInset = 2;
    void ResetPanes();
    // The least width a pane may have and the width that shows all it holds.
    struct TPaneNeed
    {
        int Least = 0;
        int Whole = 0;
    };
    // Gives each pane what it needs to show its amounts whole: the total and company-sum panes
    // all of theirs, the row captions theirs, whole, and the company and adjustment panes, which
    // scroll, at least one column, then, as far as the window has room, the company pane all its
    // columns. Where the window is narrower than those least widths together, the body scrolls
    // sideways. With ShareSpareRoom, what room panes have beyond all they show then goes to the
    // adjustments. Run when the panes are set (where panes keep what room they were given), when
    // the layout or the columns change and, sharing the spare room, whenever the window changes
    // size.
    void FitPanesToContent(bool shareSpareRoom = false);
    void RebuildColumns();
    void RebuildRows();
    // Caption, switcher and labels from the document.
    virtual void ShowTexts();
    // The sub-sums window, made on first use; nullptr before that and after it was closed.
    TTotalSumDetailForm* SubSumsWindow() const { return m_subSums; }
    void ToggleSubSums();

    // ---- ITablePartHost ----
    int PartRowCount(const TTkOvcTable* table) const override;
    int PartColumnCount(const TTkOvcTable* table) const override;
    QVariant PartData(const TTkOvcTable* table, int row, int column, int role) const override;
    QVariant PartHeader(const TTkOvcTable* table, int column, int role) const override;
    bool PartEditable(const TTkOvcTable* table, int row, int column) const override;
    void PartSetValue(TTkOvcTable* table, int row, int column, double value) override;
    void PaintCell(TTkOvcTable* table, QPainter* painter, const QRect& rect, int row, int column) override;
    void PaintHeader(TTkOvcTable* table, QPainter* painter, const QRect& rect, int column) override;
    bool EditorKey(TTkOvcTable* table, QLineEdit* editor, QKeyEvent* event) override;
    bool PartWholeKroner(const TTkOvcTable* table) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;
    // The frame of a header cell; answers the rectangle its caption goes into.
    virtual QRect PaintHeaderFrame(TTkOvcTable* table, QPainter* painter, const QRect& rect, int column);
    // The band of group captions over the group table.
    virtual void PaintGroupHeader(QPainter* painter);
    // One group's caption in the band.
    virtual void PaintGroupBandItem(QPainter* painter, const QRect& rect, const QString& caption);
    // The rectangle of the n-th shown group column in the band; empty when out of sight.
    QRect GroupBandRect(int n) const;
    void FormCreate();
    // Keeps the view state and the widths in the document (and, by the overrides, the settings)
    // and lets the document go.
    void LeaveDocument();
    void UpdateScrollBars();
    void RefreshRow(int row);
    // Row r of every pane stands level with row r of the captions, whatever stands above each
    // pane's rows (header bars, the group band, the column captions).
    void AlignRowTops();
    // The shared height of the rows of every pane.
    int RowHeight() const { return m_rowHeight; }

private:
    void BuildForm();
    void BuildRowPane();
    void BuildPartPane(int part);
    void BuildActions();
    void BuildMenus();
    void TableContextMenu(TTkOvcTable* table, const QPoint& position);
    void UpdateMenu(int part);
    QWidget* BuildPane(int index, QWidget* content);
    std::array<TPaneNeed, kPanes> PaneNeeds() const;
    void SetupTable(TTkOvcTable* table);
    double CellValue(int part, bool control, int row, int column) const;
    void CompanyTableActiveCellChanged(TTkOvcTable* table, int row);
    void ScrollBarChanged(int position);
    // However one pane scrolled (wheel, keys, the shared bar), every pane shows the same top row.
    void SyncTopRow(int top);
    // The height of what stands above a pane's first row.
    int RowsTop(int pane) const;
    bool TableKeyDown(TTkOvcTable* table, QKeyEvent* event);
    void DoneEdit(TTkOvcTable* table);
    void ClipboardCopy(TTkOvcTable* table);
    void ClipboardPaste(TTkOvcTable* table);
    void ClipboardCut(TTkOvcTable* table);
    bool MayChangeActiveCell(TTkOvcTable* table) const;
    // The field help of the cell the user stands on, to the main window's "Felthjelp".
    void ShowCellHelp();
    void SwitcherChanged(int index);
    void UpdateActions();
    void StoreViewState();
    TTkOvcTable* FocusedTable() const;
    void RequestAnswer(int request);
    void ShowSubSums();
    // Frees the sub-sums window, recording in the document whether it was shown.
    void CloseSubSums();

    TVnTableDoc* m_document = nullptr;
    TVnRowManager* m_rowManager = nullptr;
    TGridManager* m_gridManager = nullptr;
    std::array<TTkOvcTable*, 8> m_tables{};
    std::array<TPane*, kPanes> m_panes{};
    std::array<QWidget*, kPanes> m_topSpacers{};
    int m_rowHeight = 0;
    std::array<QScrollBar*, 4> m_hScroll{};
    std::array<QVBoxLayout*, 4> m_paneLayouts{};
    std::array<QMenu*, 4> m_menus{};
    QAction* m_cutAction = nullptr;
    QAction* m_copyAction = nullptr;
    QAction* m_pasteAction = nullptr;
    TSplitterWnd* m_splitter = nullptr;
    QScrollArea* m_body = nullptr;
    QListView* m_rowList = nullptr;
    QAbstractItemModel* m_rowListModel = nullptr;
    QScrollBar* m_vScroll = nullptr;
    QComboBox* m_switcher = nullptr;
    QLabel* m_displayFormatLabel = nullptr;
    QLabel* m_plusSignLabel = nullptr;
    QLabel* m_minusSignLabel = nullptr;
    QLabel* m_ctrlRow0Label = nullptr;
    QLabel* m_ctrlRow1Label = nullptr;
    QWidget* m_groupHeaderBox = nullptr;
    TTotalSumDetailForm* m_subSums = nullptr;

protected:
    // The column of a part's pane: its tables, control row and scroll bar.
    QVBoxLayout* PaneLayout(int part) const { return m_paneLayouts[size_t(part)]; }
    QScrollBar* HorizontalBar(int part) const { return m_hScroll[size_t(part)]; }

    QToolBar* m_toolBar = nullptr;
    QWidget* m_topPanel = nullptr;
    bool m_synchronising = false;
    bool m_rebuilding = false;
    bool m_moveDown = false;
    bool m_firstKey = false;
    bool m_panesPending = false;
    int m_editRow = -1;
};
