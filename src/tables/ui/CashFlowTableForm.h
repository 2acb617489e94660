#pragma once

#include "framework/ui/ProtoMonitor.h"
#include "tables/ui/TkOvcTable.h"

#include <array>
#include <map>

class QAction;
class QComboBox;
class QLabel;
class QFontMetrics;
class QListView;
class QMenu;
class QScrollArea;
class QScrollBar;
class QSplitter;
class QToolBar;
class TCfGridManager;
class TCfRowListModel;
class TVnCashFlowTableDoc;
class TVnCashflowRowManager;
class TVnGrid;

// The text a cell of Width shows: the text, or an ellipsis when it does not fit (TooWide: the
// amount then reads whole in the cell's tooltip).
QString CfFittedText(const QString& text, const QFontMetrics& metrics, int width, bool& tooWide);

// Asks the shell to show the cash-flow table of the current group (the worksheets' switch box).
void ShowCashFlowTableView();

// "Vantroltablå kassaflöde": the cash-flow worksheet as a row list and three tables that scroll
// together, the layout's figures ("Innan justeringar"), the adjustment columns ("Justeringar") and
// the totals with the period columns ("Totalsummor").
class TCashFlowTableForm : public TProtoMonitor, public ITablePartHost
{
    Q_OBJECT
public:
    static constexpr int kMonitorClass = 26;
    enum TPart { kBase = 0, kAdjustments = 1, kSums = 2 };
    TCashFlowTableForm(QWidget* owner, TVnCashFlowTableDoc* document);
    TCashFlowTableForm(QWidget* owner, TVnCashFlowTableDoc* document, QWidget* host);
    ~TCashFlowTableForm() override;

    void Notify(TProtoGroup* sender, int event, std::intptr_t data) override;
    void Replace(TProtoGroup* document, std::intptr_t viewParameter) override;
    int Exec(QWidget* ownerWindow) override;
    int MonitorClass() override { return kMonitorClass; }
    bool WantsDialogKeys() override { return false; }
    void HandleCommand(TMessage& message) override;

    QListView* RowList() const { return m_list; }
    TTkOvcTable* Table(int part) const { return m_tables[size_t(part)]; }
    QScrollBar* VScrollBar() const { return m_vScroll; }
    QScrollBar* HScrollBar(int part) const { return m_hScrolls[size_t(part)]; }
    QComboBox* SwitchBox() const { return m_switch; }
    // The row list and the three tables side by side; scrolls sideways where the window is
    // narrower than the captions whole and a column of each table.
    QScrollArea* Body() const { return m_body; }
    // The statement's words on what it lacks (hidden when it lacks nothing).
    QLabel* NoticeLabel() const { return m_notices; }
    QAction* Action(const QString& name) const;
    // Selects a row of the list as a click does.
    void SelectListRow(int row);
    void UpdateActions();
    // Whether the user may type into a cell of a table.
    bool CellEditable(int part, int row, int column) const;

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

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    QWidget* BuildTablePane(int part, const QString& caption);
    void BuildActions();
    void ShowDocument(TVnCashFlowTableDoc* document);
    void BuildColumns();
    // Widths of the row list and the tables' panes: the list as wide as its widest caption, each
    // table at least its widest column and its heading, then, as far as the window has room, all
    // its columns (the totals first, the adjustments last); what is left goes to the adjustments.
    // Where even the least widths do not fit, the body scrolls sideways.
    void FitPanes();
    // The width that shows each amount of the column whole; 0 for a column of no amounts.
    int WidestAmountWidth(const TTkOvcTable* table, int column) const;
    void RefreshRows();
    void UpdateScrollBars();
    void SyncTop(int top);
    void ActiveCellChanged(TTkOvcTable* table, int row);
    bool TableKey(TTkOvcTable* table, QKeyEvent* event);
    void OpenPopup(TTkOvcTable* table, const QPoint& at);
    void RunColumnCommand(const QString& name);
    int ActivePart() const;
    TVnGrid* GridOf(int part) const;
    double ValueAt(int part, int column, int row) const;
    // The value as the table shows it (TCfGridManager::ShownValue): false when it stays blank.
    bool ShownValueAt(int part, int column, int row, double& value) const;

    TVnCashFlowTableDoc* m_document = nullptr;
    TVnCashflowRowManager* m_layout = nullptr;
    TCfGridManager* m_table = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_notices = nullptr;
    QComboBox* m_switch = nullptr;
    QSplitter* m_splitter = nullptr;
    QScrollArea* m_body = nullptr;
    QWidget* m_listPane = nullptr;
    std::array<QWidget*, 3> m_panes{};
    QListView* m_list = nullptr;
    TCfRowListModel* m_model = nullptr;
    std::array<TTkOvcTable*, 3> m_tables{};
    std::array<QScrollBar*, 3> m_hScrolls{};
    QScrollBar* m_vScroll = nullptr;
    QMenu* m_adjustmentMenu = nullptr;
    QMenu* m_totalMenu = nullptr;
    std::map<QString, QAction*> m_actions;
    int m_rowHeight = 13;
    int m_headingHeight = 19;
    bool m_initialised = false;
    bool m_syncing = false;
    bool m_enterPending = false;
    QMetaObject::Connection m_focusConnection;
};
