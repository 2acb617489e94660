// The worksheet window: its panes and tables, showing a document, the requests of the document,
// the commands and actions, and scrolling. Cells, editing and the clipboard are in
// TableMonitorCells.cpp.
#include "tables/ui/TableMonitorForm.h"

#include "tables/ui/LayoutRowList.h"
#include "tables/ui/SidewaysBody.h"

#include "System/Base/ui/SplitterWnd.h"
#include "framework/PlatForm.h"
#include "group/Broadcast.h"
#include "group/GroupRoot.h"
#include "group/VnRowDrawing.h"
#include "group/VnRowManager.h"
#include "group/VnShellHooks.h"
#include "tables/GridManager.h"
#include "tables/TableDocumentNavigator.h"
#include "tables/VnTableDoc.h"
#include "tables/ui/CashFlowTableForm.h"
#include "tables/ui/TotalSumDetailForm.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The height asked for; the height in use is what CompactRowHeight makes of it with the window's
// font. BuildForm does this once and gives the result to the tables, the row list and the control
// rows, since rows in different panes line up only when all use the same height.
constexpr int kMonitorRowHeight = 17;
// The command numbers HandleCommand looks for in the low 16 bits of WParam.
constexpr int kCommandEditField = 5222;
constexpr int kCommandClear = 5238;
constexpr int kCommandCopy = 5243;
constexpr int kCommandCut = 5244;
constexpr int kCommandPaste = 5245;
// The switch box's third entry shows the cash-flow table.
constexpr int kCashFlowEntry = 2;

// The band of group captions over the group table.
class TGroupHeaderBox : public QWidget
{
public:
    // The painter function is called on every paint without a test, so it must not be empty. The
    // one given here calls back into the form, which is why the form deletes its child widgets in
    // its own destructor.
    explicit TGroupHeaderBox(std::function<void(QPainter*)> paint) : m_paint(std::move(paint))
    {
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_paint(&painter);
    }

private:
    std::function<void(QPainter*)> m_paint;
};

// One row of the table BuildActions works through: a new command of the document needs only a new
// entry here, as long as it is a TVnTableDoc method without arguments.
struct ActionEntry
{
    // Becomes the QAction's object name, the only key by which Action() finds it again. Changing
    // it means changing each lookup by that name too.
    const char* Name;
    const char* Caption;
    QKeySequence Shortcut;
    void (TVnTableDoc::*Execute)();
};
} // namespace

TTableMonitorForm::TTableMonitorForm(QWidget* owner, TVnTableDoc* document)
    : TProtoMonitor(owner, QStringLiteral("VnTableMonitor"))
{
    FormCreate();
    ShowDocument(document);
}

TTableMonitorForm::TTableMonitorForm(QWidget* owner, TVnTableDoc* document, TProtoMonitor* parentMonitor,
                                     QWidget* host)
    : TProtoMonitor(owner, parentMonitor, QStringLiteral("VnTableMonitor"), host)
{
    FormCreate();
    ShowDocument(document);
}

// LeaveDocument must run first, because it finishes edits and reads pane and column sizes, and for
// that the tables must still exist.
TTableMonitorForm::~TTableMonitorForm()
{
    LeaveDocument();
    // The tables ask this window for their cells and captions until they are gone: they go
    // first, while the window still answers.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete child;
}

// Lets go of the document after writing back what it keeps of the view. The order matters: edits
// are finished and sizes stored while m_document is still set, and only then are the pointers
// cleared. A second call, or one without a document, does nothing.
void TTableMonitorForm::LeaveDocument()
{
    if (!m_document)
        return;
    // Comes before the rest because it notes in the document whether the sub-sums window was open,
    // and because that window was built on this document's row manager.
    CloseSubSums();
    for (TTkOvcTable* t : m_tables)
        t->FinishEdit();
    StoreViewState();
    SavePaneSizes();
    SaveColumnWidths();
    m_document = nullptr;
    m_rowManager = nullptr;
    m_gridManager = nullptr;
    SetGroup(nullptr);
}

// The three steps depend on each other: BuildActions puts its actions on the tool bar made by
// BuildForm, and BuildMenus looks those actions up by name and hooks the menus to the tables.
void TTableMonitorForm::FormCreate()
{
    BuildForm();
    BuildActions();
    BuildMenus();
}

// Makes one context menu per part. The menus share the same QAction objects, also with the tool
// bar, so the enabled state of an action holds everywhere at once and has to be set for the right
// part just before a menu opens; TableContextMenu does that.
void TTableMonitorForm::BuildMenus()
{
    // The action looks for its table when it is triggered, not when it is made, so one action
    // serves all four tables. Without a focused table it does nothing.
    const auto clipboardAction = [this](const char* caption, bool (TTkOvcTable::*operation)()) {
        auto* action = new QAction(QString::fromUtf8(caption), this);
        connect(action, &QAction::triggered, this, [this, operation] {
            if (TTkOvcTable* table = FocusedTable())
                (table->*operation)();
        });
        return action;
    };
    m_cutAction = clipboardAction("Klipp &ut", &TTkOvcTable::CutToClipboard);
    m_copyAction = clipboardAction("&Kopiera", &TTkOvcTable::CopyToClipboard);
    m_pasteAction = clipboardAction("K&listra in", &TTkOvcTable::PasteFromClipboard);
    const auto action = [this](const char* name) { return Action(QLatin1String(name)); };
    for (int part = 0; part < 4; ++part) {
        auto* menu = new QMenu(this);
        m_menus[size_t(part)] = menu;
        if (part >= TGridManager::kPartGroup)
            menu->addAction(m_cutAction);
        menu->addAction(m_copyAction);
        if (part >= TGridManager::kPartGroup) {
            menu->addAction(m_pasteAction);
            menu->addSeparator();
            menu->addAction(action("AddColumnAction"));
        }
        if (part != TGridManager::kPartCompany)
            menu->addAction(action("EditColumnAction"));
        if (part >= TGridManager::kPartGroup)
            menu->addAction(action("DeleteColumnAction"));
        if (part == TGridManager::kPartGroup) {
            menu->addAction(action("ColumnCommentAction"));
            menu->addSeparator();
            menu->addAction(action("ShowSumGroupAction"));
        }
        if (part != TGridManager::kPartTotal)
            menu->addAction(action("ShowSumsAction"));
    }
    for (int part = 0; part < 4; ++part) {
        m_tables[size_t(part)]->OnContextMenu = [this](TTkOvcTable* table, const QPoint& position) {
            TableContextMenu(table, position);
        };
    }
}

// Moves the active cell and the focus before anything else, because the enabling of the actions,
// and later the clipboard actions themselves, go by the focused table and its active cell.
void TTableMonitorForm::TableContextMenu(TTkOvcTable* table, const QPoint& position)
{
    // The cell under the mouse becomes the active one (in the company sum only its row).
    const QModelIndex index = table->indexAt(position);
    if (index.isValid())
        table->SetActiveCell(index.row(), table->Part() == TGridManager::kPartCompanySum ? 0 : index.column());
    table->setFocus();
    UpdateActions();
    // Runs after UpdateActions because it sets some of the same actions again for the group part,
    // and the later call decides what the menu shows.
    UpdateMenu(table->Part());
    const QRect cell = table->visualRect(table->currentIndex());
    // A menu opened away from a cell under the mouse still appears over the active cell; the given
    // position is used only when the active cell has no visible rectangle.
    const QPoint at = cell.isValid() ? cell.center() : position;
    m_menus[size_t(table->Part())]->popup(table->viewport()->mapToGlobal(at));
}

void TTableMonitorForm::UpdateMenu(int part)
{
    TTkOvcTable* table = m_tables[size_t(part)];
    // Cutting and pasting need a part from the group part on, and an active cell that may be
    // changed. The two company parts fail the first test, so MayChangeActiveCell is not even asked
    // for them.
    const bool editable = part >= TGridManager::kPartGroup && MayChangeActiveCell(table);
    m_cutAction->setEnabled(editable);
    m_pasteAction->setEnabled(editable);
    m_copyAction->setEnabled(true);
    if (part == TGridManager::kPartGroup && m_gridManager) {
        const int column = table->ActiveCol();
        const bool groupSum = m_gridManager->IsGroupColumn(column);
        Action(QStringLiteral("DeleteColumnAction"))
            ->setEnabled(!groupSum && !m_gridManager->IsAcquisitionColumnAt(column, false));
        Action(QStringLiteral("AddColumnAction"))->setEnabled(!groupSum);
    }
}

// Wraps the content in a scroll area without scroll bars of its own, because the form scrolls all
// panes together with its own bars. Index 0 is the row captions and index part + 1 the pane of a
// part, the same numbering as in m_topSpacers.
QWidget* TTableMonitorForm::BuildPane(int index, QWidget* content)
{
    auto* pane = new TPane;
    pane->setWidgetResizable(true);
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setFrameShape(QFrame::StyledPanel);
    // However narrow the pane, what it holds is no wider: a table reaching past the pane's edge
    // would have its amounts cut off there, out of its own sight; within the pane it shows a cell
    // it cannot show whole as "#".
    for (QWidget* child : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setMinimumWidth(1);
    pane->setWidget(content);
    pane->SetSplitterWnd(m_splitter);
    if (index == 1 || index == 2)
        pane->SetMinPaneSize(30);
    m_panes[size_t(index)] = pane;
    return pane;
}

// Connects one table's events to the form. It is called for the control rows as well as the part
// tables, so a handler that is meant for part tables only has to check IsControl(), as
// CompanyTableActiveCellChanged does.
void TTableMonitorForm::SetupTable(TTkOvcTable* table)
{
    table->OnActiveCellChanged = [this](TTkOvcTable* t, int row, int) { CompanyTableActiveCellChanged(t, row); };
    table->OnKeyDown = [this](TTkOvcTable* t, QKeyEvent* e) { return TableKeyDown(t, e); };
    table->OnDoneEdit = [this](TTkOvcTable* t) { DoneEdit(t); };
    table->OnClipboardCopy = [this](TTkOvcTable* t) { ClipboardCopy(t); };
    if (table->Part() >= TGridManager::kPartGroup) {
        table->OnClipboardCut = [this](TTkOvcTable* t) { ClipboardCut(t); };
        table->OnClipboardPaste = [this](TTkOvcTable* t) { ClipboardPaste(t); };
    }
    table->OnDoneColSizing = [this](TTkOvcTable* t, int column) {
        const int width = t->columnWidth(column);
        // The control row is a table of its own with its own column widths; without this its
        // amounts would no longer stand under the columns they belong to.
        ControlTable(t->Part())->setColumnWidth(column, width);
        // Every part but the company sum (which takes its pane's width) keeps the width in its
        // model column, so that a refresh shows the column as the user left it.
        if (t->Part() != TGridManager::kPartCompanySum) {
            if (TVnColumn* model = m_gridManager ? m_gridManager->GetColumn(t->Part(), column) : nullptr) {
                model->SetWidth(width);
                model->SetSizedByUser(true);
                // The width is kept with the group, so the group has changed.
                m_document->SetModified(true);
            }
        }
        UpdateScrollBars();
    };
    table->SetRowHeight(m_rowHeight);
    // Only the part tables report vertical scrolling. A control row stands still below its table
    // and must not move the others.
    if (!table->IsControl())
        table->OnVScroll = [this](TTkOvcTable* t) { SyncTopRow(t->TopRow()); };
    // Lets eventFilter see the focus arriving in a table, so that the actions and the cell help
    // follow it.
    table->installEventFilter(this);
}

void TTableMonitorForm::BuildForm()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_topPanel = new QWidget;
    auto* top = new QHBoxLayout(m_topPanel);
    top->setContentsMargins(0, 0, 0, 0);
    m_switcher = new QComboBox;
    m_switcher->setObjectName(QStringLiteral("SwitchMonitorComboBox"));
    m_switcher->addItems({QStringLiteral("Vantroltablå resultaträkning"), QStringLiteral("Vantroltablå balansräkning"),
                          QStringLiteral("Vantroltablå kassaflöde")});
    m_switcher->setFixedWidth(140);
    connect(m_switcher, &QComboBox::activated, this, &TTableMonitorForm::SwitcherChanged);
    m_toolBar = new QToolBar;
    m_toolBar->addWidget(m_switcher);
    top->addWidget(m_toolBar, 1);
    layout->addWidget(m_topPanel);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    m_splitter = new TSplitterWnd;
    m_body = MakeSidewaysBody(m_splitter, this);
    body->addWidget(m_body, 1);
    m_vScroll = new QScrollBar(Qt::Vertical);
    m_vScroll->setObjectName(QStringLiteral("VScrollBar"));
    connect(m_vScroll, &QScrollBar::valueChanged, this, &TTableMonitorForm::ScrollBarChanged);
    body->addWidget(m_vScroll);
    layout->addLayout(body, 1);

    m_rowHeight = CompactRowHeight(font(), kMonitorRowHeight);
    // Entries 0 to 3 are the part tables and 4 to 7 their control rows, so the control row of a
    // part is at part + 4. For i = 6 this gives part 2 (6 % 4) as a control row (6 >= 4).
    for (int i = 0; i < 8; ++i) {
        m_tables[size_t(i)] = new TTkOvcTable(this, i % 4, i >= 4);
        SetupTable(m_tables[size_t(i)]);
    }
    m_tables[0]->setObjectName(QStringLiteral("CompanyTable"));
    m_tables[1]->setObjectName(QStringLiteral("CompanyTotSumTable"));
    m_tables[2]->setObjectName(QStringLiteral("EliminateTable"));
    m_tables[3]->setObjectName(QStringLiteral("TotSumTable"));

    BuildRowPane();
    for (int part = 0; part < 4; ++part)
        BuildPartPane(part);
    CompanyTotSumTable()->viewport()->installEventFilter(this);
    // The body's sideways bar taking its height from the tables, or giving it back, changes how
    // many rows show.
    TotSumTable()->viewport()->installEventFilter(this);
    m_hScroll[1]->setEnabled(false);
    // Set after the tables, panes and scroll bars are made, since UpdateScrollBars goes through
    // all of them.
    m_splitter->OnPaneResize = [this](TSplitterWnd*) { UpdateScrollBars(); };
}

// Pane 1: the row captions with the amount-unit and sign labels and the control-row caption.
void TTableMonitorForm::BuildRowPane()
{
    auto* rows = new QWidget;
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    m_topSpacers[0] = new QWidget;
    rowsLayout->addWidget(m_topSpacers[0]);
    m_displayFormatLabel = new QLabel;
    m_plusSignLabel = new QLabel;
    m_minusSignLabel = new QLabel;
    auto* labels = new QWidget;
    labels->setFixedHeight(23);
    auto* labelsLayout = new QHBoxLayout(labels);
    labelsLayout->setContentsMargins(2, 0, 2, 0);
    labelsLayout->addWidget(m_displayFormatLabel, 1);
    labelsLayout->addWidget(m_plusSignLabel);
    labelsLayout->addWidget(m_minusSignLabel);
    rowsLayout->addWidget(labels);
    m_rowList = new QListView;
    m_rowList->setObjectName(QStringLiteral("RowListBox"));
    auto* rowModel = new TLayoutRowListModel(TLayoutRowListModel::TableRows, m_rowList);
    m_rowListModel = rowModel;
    m_rowList->setModel(rowModel);
    m_rowList->setItemDelegate(new TLayoutRowDelegate(rowModel, m_rowHeight, m_rowList));
    m_rowList->setUniformItemSizes(true);
    m_rowList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rowList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolling per item makes the value of the list's scroll bar a row number, not a pixel
    // offset. SyncTopRow relies on this when it takes that value as the top row and when it sets
    // it.
    m_rowList->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_rowList->setFrameShape(QFrame::NoFrame);
    connect(m_rowList->verticalScrollBar(), &QScrollBar::valueChanged, this, &TTableMonitorForm::SyncTopRow);
    // A click on a caption selects that row in the part tables, each keeping its own active
    // column. A table without an active column reports a negative one, which becomes column 0.
    connect(m_rowList, &QListView::clicked, this, [this](const QModelIndex& index) {
        for (int i = 0; i < 4; ++i)
            m_tables[size_t(i)]->SetActiveCell(index.row(), qMax(0, m_tables[size_t(i)]->ActiveCol()));
    });
    rowsLayout->addWidget(m_rowList, 1);
    m_ctrlRow0Label = new QLabel(QStringLiteral("Ej bokfört resultat:"));
    // The same height as the control tables get in BuildPartPane, so the caption stands level with
    // its amounts.
    m_ctrlRow0Label->setFixedHeight(m_rowHeight + 2);
    m_ctrlRow1Label = new QLabel(QStringLiteral("Resultat BR-RR:"));
    m_ctrlRow1Label->hide();
    rowsLayout->addWidget(m_ctrlRow0Label);
    rowsLayout->addWidget(m_ctrlRow1Label);
    // Leaves as much room as the horizontal scroll bar takes under each part table. Without it the
    // row list would be taller than the tables and its last rows would not line up with theirs.
    rowsLayout->addSpacing(QScrollBar(Qt::Horizontal).sizeHint().height());
    BuildPane(0, rows);
}

// Panes 2 to 5: a part's table, its control row and its scroll bar.
void TTableMonitorForm::BuildPartPane(int part)
{
    auto* content = new QWidget;
    auto* partLayout = new QVBoxLayout(content);
    partLayout->setContentsMargins(0, 0, 0, 0);
    partLayout->setSpacing(0);
    m_topSpacers[size_t(part + 1)] = new QWidget;
    partLayout->addWidget(m_topSpacers[size_t(part + 1)]);
    if (part == TGridManager::kPartGroup) {
        m_groupHeaderBox = new TGroupHeaderBox([this](QPainter* p) { PaintGroupHeader(p); });
        m_groupHeaderBox->setObjectName(QStringLiteral("GroupHeaderPaintBox"));
        m_groupHeaderBox->setFixedHeight(23);
        partLayout->addWidget(m_groupHeaderBox);
    }
    partLayout->addWidget(m_tables[size_t(part)], 1);
    TTkOvcTable* control = m_tables[size_t(4 + part)];
    control->setFixedHeight(m_rowHeight + 2);
    partLayout->addWidget(control);
    auto* bar = new QScrollBar(Qt::Horizontal);
    m_hScroll[size_t(part)] = bar;
    TTkOvcTable* table = m_tables[size_t(part)];
    // The user's way of scrolling sideways: the bar moves the table and its control row. While
    // m_synchronising is set the bar is only being brought into line with its table, and passing
    // that on would send the change round in a circle.
    connect(bar, &QScrollBar::valueChanged, this, [this, table, control](int value) {
        if (m_synchronising)
            return;
        table->SetLeftCol(value);
        control->SetLeftCol(value);
    });
    connect(table->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { UpdateScrollBars(); });
    // However the table scrolls (its bar, the keys), its control row and the band follow.
    connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, control, bar](int value) {
        control->SetLeftCol(value);
        // The flag is put back to what it was, not to false. This code can run inside another
        // synchronising step, and clearing the flag would open the guard while the outer step is
        // still at work.
        const bool sync = m_synchronising;
        m_synchronising = true;
        bar->setValue(value);
        m_synchronising = sync;
        if (m_groupHeaderBox)
            m_groupHeaderBox->update();
    });
    m_paneLayouts[size_t(part)] = partLayout;
    partLayout->addWidget(bar);
    BuildPane(part + 1, content);
}

// Makes the QAction of each entry and puts it both on the window, where its shortcut is active,
// and on the tool bar.
void TTableMonitorForm::BuildActions()
{
    static const ActionEntry entries[] = {
        {"AddColumnAction", "&Lägg till ny just./elim. kolumn...", QKeySequence(Qt::CTRL | Qt::Key_Insert),
         &TVnTableDoc::NewColumn},
        {"EditColumnAction", "Ä&ndra just./elim. kolumn...", QKeySequence(Qt::CTRL | Qt::Key_Return),
         &TVnTableDoc::EditColumn},
        {"DeleteColumnAction", "&Ta bort just./elim. kolumn", QKeySequence(Qt::CTRL | Qt::Key_Delete),
         &TVnTableDoc::DeleteColumn},
        {"ColumnCommentAction", "&Skriv kolumnkommentar...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F2),
         &TVnTableDoc::EditComment},
        {"ShowSumsAction", "Visa &delsummor...", QKeySequence(Qt::CTRL | Qt::Key_F7), &TVnTableDoc::ShowSums},
        {"ShowSumGroupAction", "&Visa summa per kolumngrupp", QKeySequence(Qt::CTRL | Qt::Key_G),
         &TVnTableDoc::ToggleGroupSum},
        {"ResetColumnAction", "Återställ k&olumner", QKeySequence(Qt::CTRL | Qt::Key_F5), &TVnTableDoc::ResetColumns},
        {"ExportExcelAction", "&Exportera till Excel...", QKeySequence(Qt::CTRL | Qt::Key_F12),
         &TVnTableDoc::ExportToExcel},
    };
    for (const ActionEntry& entry : entries) {
        auto* action = new QAction(QString::fromUtf8(entry.Caption), this);
        action->setObjectName(QLatin1String(entry.Name));
        action->setShortcut(entry.Shortcut);
        // The shortcut works while the focus is in this window or one of its child widgets, so
        // several of these windows can hold the same keys without clashing.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        const auto execute = entry.Execute;
        connect(action, &QAction::triggered, this, [this, execute, action] {
            // The window can be without a document, after LeaveDocument or after WndProc has
            // dropped it, while its actions are still there.
            if (!m_document)
                return;
            (m_document->*execute)();
            if (action->objectName() == QLatin1String("ResetColumnAction"))
                EliminateTable()->setFocus();
        });
        addAction(action);
        m_toolBar->addAction(action);
    }
    // The check mark is set by UpdateActions through setChecked, which does not emit triggered. So
    // showing the state never calls ToggleGroupSum; only the user's choice does.
    Action(QStringLiteral("ShowSumGroupAction"))->setCheckable(true);
}

// Gives null for an unknown name. Some callers use the result without a test, so the names they
// pass must match an entry in BuildActions.
QAction* TTableMonitorForm::Action(const QString& name) const
{
    return findChild<QAction*>(name);
}

// ---- showing a document ----

void TTableMonitorForm::ShowDocument(TVnTableDoc* document)
{
    m_document = document;
    m_rowManager = document ? document->RowManager() : nullptr;
    m_gridManager = document ? document->GridManager() : nullptr;
    SetGroup(document);
    if (!document)
        return;
    ShowTexts();
    static_cast<TLayoutRowListModel*>(m_rowListModel)->SetRowManager(m_rowManager);
    RebuildColumns();
    RebuildRows();
    // The panes take their widths once the splitter has its size: now, or when first shown.
    m_panesPending = document->PaneWidthsSaved && !isVisible();
    if (document->PaneWidthsSaved && !m_panesPending)
        RestorePaneSizes();
    if (document->ColumnWidthsSaved)
        RestoreColumnWidths();
    if (!m_panesPending)
        FitPanesToContent();
    if (document->SubSumsVisible)
        ShowSubSums();
    EliminateTable()->SetActiveCell(0, document->SavedActiveColumn);
    // The saved row counts from 1, as StoreViewState writes it: 5 stands for table row 4. A value
    // of 0 would give -1, which qMax turns into row 0.
    CompanyTableActiveCellChanged(EliminateTable(), qMax(0, document->SavedActiveRow - 1));
    UpdateScrollBars();
    m_ctrlRow1Label->hide();
    if (TProtoPlatForm* app = TProtoPlatForm::Application(); app && document->GroupRoot()) {
        const bool income = document->TableKind() == kTableIncome;
        // The navigator is given the root's id, the table kind and the name of an action, not the
        // document pointer.
        AddToNavigationHistory(std::make_unique<TTableDocumentNavigator>(
            document->GroupRoot()->RootId(), document->TableKind(),
            income ? QStringLiteral("ShowTableIncomeRowmanagerAction") : QStringLiteral("ShowTableBalanceRowManagerAction")));
    }
    UpdateActions();
}

void TTableMonitorForm::ShowTexts()
{
    setWindowTitle(m_document->GetCaption());
    m_switcher->setCurrentIndex(m_document->TableKind() == kTableIncome ? 0 : 1);
    // The amount unit can change while the window is open (the unit is chosen in any window).
    m_displayFormatLabel->setText(m_document->GetAmountUnitText());
    m_plusSignLabel->setText(m_document->GetPlusSignText());
    m_minusSignLabel->setText(m_document->GetMinusSignText());
    m_ctrlRow0Label->setText(m_document->GetControlRowText());
}

// Resets the models of all eight tables and gives each column its width again, from its model
// column where there is one and otherwise the standard width. The same width goes to the control
// row.
void TTableMonitorForm::RebuildColumns()
{
    // While the flag is set UpdateScrollBars returns at once; otherwise the changing column widths
    // would call it again and again on half-built tables. The old value is kept so that a nested
    // rebuild does not end the outer one early.
    const bool rebuilding = m_rebuilding;
    m_rebuilding = true;
    // Read before the reset, because resetting a model makes the view lose its current cell.
    const int activeColumn = EliminateTable()->ActiveCol();
    const int activeRow = EliminateTable()->ActiveRow();
    for (TTkOvcTable* table : m_tables)
        table->PartModel()->Reset();
    for (int part = 0; part < 4 && m_gridManager; ++part) {
        TTkOvcTable* table = m_tables[size_t(part)];
        for (int c = 0; c < table->PartModel()->columnCount(); ++c) {
            const TVnColumn* column = m_gridManager->GetColumn(part, c);
            int width = column && part != TGridManager::kPartCompanySum ? column->Width() : kStandardColumnWidth;
            if (part != TGridManager::kPartCompanySum)
                width = FittedColumnWidth(table, c, width);
            table->setColumnWidth(c, width);
            ControlTable(part)->setColumnWidth(c, width);
        }
    }
    // Replaces the standard width set in the loop: the company sum has its pane's width, which
    // eventFilter keeps up when the pane changes size.
    CompanyTotSumTable()->setColumnWidth(0, CompanyTotSumTable()->viewport()->width());
    ControlTable(1)->setColumnWidth(0, CompanyTotSumTable()->viewport()->width());
    if (activeRow >= 0)
        EliminateTable()->SetActiveCell(activeRow, qMax(0, activeColumn));
    // Must come before the call of UpdateScrollBars below, which would otherwise do nothing.
    m_rebuilding = rebuilding;
    m_groupHeaderBox->update();
    UpdateScrollBars();
}

// Refreshes the captions and keeps the selected row and the scroll position if that row still
// exists. With row 12 selected and only 10 rows left, neither is restored here and
// UpdateScrollBars alone settles the position.
void TTableMonitorForm::RebuildRows()
{
    const int item = m_rowList->currentIndex().row();
    const int top = m_vScroll->value();
    static_cast<TLayoutRowListModel*>(m_rowListModel)->Reset();
    const int count = m_rowManager ? m_rowManager->TableRowCount() : 0;
    if (item >= 0 && item < count) {
        m_rowList->setCurrentIndex(m_rowListModel->index(item, 0));
        // Keeps the position within the new rows: an old top of 40 with 30 rows left becomes 29.
        // SyncTopRow then limits it further, to the last top row.
        ScrollBarChanged(qMin(top, count - 1));
    }
    UpdateScrollBars();
}

// ---- requests of the document ----

void TTableMonitorForm::Notify(TProtoGroup* sender, int event, std::intptr_t data)
{
    TProtoMonitor::Notify(sender, event, data);
    if (!m_document || sender != m_document)
        return;
    const bool enabled = m_document->NotificationsEnabled;
    m_document->NotificationsEnabled = false;
    try {
        RequestAnswer(event);
    } catch (...) {
        m_document->NotificationsEnabled = enabled;
        throw;
    }
    m_document->NotificationsEnabled = enabled;
}

// Questions are answered by writing to the document's Answer fields, which the document can read
// as soon as its notification returns; the other requests make the window do something. Without a
// focused table that has columns, the active row and column are answered with -1.
void TTableMonitorForm::RequestAnswer(int request)
{
    TTkOvcTable* focused = FocusedTable();
    const bool hasColumns = focused && focused->PartModel()->columnCount() > 0;
    switch (request) {
    case kTableRequestActiveColumn:
        m_document->AnswerActiveColumn = hasColumns ? focused->ActiveCol() : -1;
        break;
    case kTableRequestRefresh:
        RebuildRows();
        // Goes after RebuildRows, and fitting the panes goes last, since it depends on the new
        // captions and column widths.
        RebuildColumns();
        ShowTexts();
        // A caption or a column may have grown.
        if (!m_panesPending)
            FitPanesToContent();
        break;
    case kTableRequestFocusedPart:
        m_document->AnswerFocusedPart = FocusedPart();
        break;
    case kTableRequestToggleSums:
        ToggleSubSums();
        break;
    case kTableRequestResetPanes:
        ResetPanes();
        break;
    case kTableRequestActiveRow:
        // Rows are counted from 1 (row 0 is the header row).
        m_document->AnswerActiveRow = hasColumns ? focused->ActiveRow() + 1 : -1;
        break;
    case kTableRequestReadOnly:
        m_document->AnswerReadOnly =
            !focused || !IsCellEditable(focused->Part(), focused->ActiveRow(), focused->ActiveCol());
        break;
    default:
        break;
    }
}

// Looks only at the four part tables, so a focused control row counts as no table. A widget inside
// a table, such as a cell's editor, counts as that table, so commands still reach it during an
// edit.
TTkOvcTable* TTableMonitorForm::FocusedTable() const
{
    // While no window of the program is active (no window manager has activated it yet), the
    // focus is the control that gets it once the window is: the one last given the focus here.
    QWidget* focus = QApplication::focusWidget();
    if (!focus && !QApplication::activeWindow())
        focus = focusWidget();
    for (int i = 0; i < 4; ++i) {
        TTkOvcTable* table = m_tables[size_t(i)];
        if (focus && (focus == table || table->isAncestorOf(focus)))
            return table;
    }
    return nullptr;
}

int TTableMonitorForm::FocusedPart() const
{
    TTkOvcTable* table = FocusedTable();
    return table ? table->Part() : kTablePartNone;
}

// ---- commands ----

void TTableMonitorForm::HandleCommand(TMessage& message)
{
    TProtoMonitor::HandleCommand(message);
    if (message.Msg != kWmCommand)
        return;
    TTkOvcTable* focused = FocusedTable();
    switch (int(message.WParam & 0xFFFF)) {
    case kCommandEditField:
        if (focused)
            focused->EditActiveCell();
        break;
    case kCommandClear:
        ClearActiveCell();
        break;
    case kCommandCopy:
        if (focused)
            focused->CopyToClipboard();
        break;
    case kCommandCut:
        if (focused)
            focused->CutToClipboard();
        break;
    case kCommandPaste:
        if (focused)
            focused->PasteFromClipboard();
        break;
    default:
        break;
    }
}

// Connected to activated, which QComboBox emits only for a choice by the user, so setting the
// index in code does not come back here.
void TTableMonitorForm::SwitcherChanged(int index)
{
    if (!m_document)
        return;
    const int shown = m_document->TableKind() == kTableIncome ? 0 : 1;
    if (index == kCashFlowEntry) {
        // The cash-flow table opens by a call of its own while this window keeps its document, so
        // the box goes back to the entry of the table shown here.
        m_switcher->setCurrentIndex(shown);
        ShowCashFlowTableView();
        return;
    }
    // After this test the index is 0 or 1 and differs from the table on show. This window does not
    // change the table itself; it queues the action that shows the other one.
    if (index == shown || index < 0 || index > 1)
        return;
    if (IVnShellHooks* hooks = VnShellHooks())
        hooks->QueueAction(index == 0 ? QStringLiteral("ShowTableIncomeRowmanagerAction")
                                      : QStringLiteral("ShowTableBalanceRowManagerAction"));
}

// Needs m_document set, which both callers check. Without an active cell column 0 and row 1 are
// stored, as the row is counted from 1: table row 4 is stored as 5.
void TTableMonitorForm::StoreViewState()
{
    TTkOvcTable* group = EliminateTable();
    m_document->SavedActiveColumn = qMax(0, group->ActiveCol());
    m_document->SavedLeftColumn = group->LeftCol();
    m_document->SavedActiveRow = qMax(0, group->ActiveRow()) + 1;
}

// Reuses the window for another document. Anything that is not a TVnTableDoc, or is already on
// show, is ignored.
void TTableMonitorForm::Replace(TProtoGroup* document, std::intptr_t)
{
    auto* table = dynamic_cast<TVnTableDoc*>(document);
    if (!table || table == m_document)
        return;
    // Finished while the old document is still the current one, so a typed value goes there and
    // not to the new document.
    for (TTkOvcTable* t : m_tables)
        t->FinishEdit();
    if (m_document) {
        StoreViewState();
        SavePaneSizes();
        SaveColumnWidths();
        // The window was made with the old document's group root and row manager, so it cannot be
        // kept. ShowDocument opens a new one if the new document had it visible.
        CloseSubSums();
    }
    ShowDocument(table);
    show();
    EliminateTable()->setFocus();
    TBroadcast::Send(table->GroupRoot(), kbcCompanyListChanged);
}

void TTableMonitorForm::WndProc(TMessage& message)
{
    // The clipboard messages the application sends to the focused window while this window is
    // current: the focused table's clipboard events.
    if (message.Msg == kWmCut || message.Msg == kWmCopy || message.Msg == kWmPaste) {
        if (TTkOvcTable* table = FocusedTable()) {
            if (message.Msg == kWmCut)
                table->CutToClipboard();
            else if (message.Msg == kWmCopy)
                table->CopyToClipboard();
            else
                table->PasteFromClipboard();
        }
        // Clipboard messages end here even when no table has the focus; the base class does not
        // see them.
        return;
    }
    TProtoMonitor::WndProc(message);
    // The base class may have changed the group while handling the message. The pointers are then
    // dropped at once and the models emptied, so that no later paint reads the old managers.
    // Unlike LeaveDocument, nothing is written to the old document.
    if (m_document && Group() != m_document) {
        m_document = nullptr;
        m_rowManager = nullptr;
        m_gridManager = nullptr;
        static_cast<TLayoutRowListModel*>(m_rowListModel)->SetRowManager(nullptr);
        for (TTkOvcTable* table : m_tables)
            table->PartModel()->Reset();
    }
}

// Shows the window without waiting for it to close, so the 0 comes back at once and says nothing
// about what the user did.
int TTableMonitorForm::Exec(QWidget*)
{
    show();
    return 0;
}

// Sets the actions from the focused part and the active column. It must run after every change of
// either; the focus filter, CompanyTableActiveCellChanged and TableContextMenu see to that.
void TTableMonitorForm::UpdateActions()
{
    const int part = FocusedPart();
    TTkOvcTable* group = EliminateTable();
    const int column = group->ActiveCol();
    const bool groupSum = m_gridManager && part == TGridManager::kPartGroup && m_gridManager->IsGroupColumn(column);
    if (QAction* remove = Action(QStringLiteral("DeleteColumnAction"))) {
        if (part == TGridManager::kPartGroup)
            remove->setEnabled(groupSum || (m_gridManager && !m_gridManager->IsAcquisitionColumnAt(column, false)));
        else if (part == TGridManager::kPartTotal)
            remove->setEnabled(TotSumTable()->ActiveCol() > 1);
        else if (part != kTablePartNone)
            remove->setEnabled(false);
    }
    // With nothing focused (a dialog, the tool bar) the actions keep their state.
    if (part != kTablePartNone) {
        const bool companyPart = part == TGridManager::kPartCompany || part == TGridManager::kPartCompanySum;
        Action(QStringLiteral("AddColumnAction"))->setEnabled(!companyPart);
        Action(QStringLiteral("EditColumnAction"))->setEnabled(part != TGridManager::kPartCompany);
        Action(QStringLiteral("ColumnCommentAction"))->setEnabled(part == TGridManager::kPartGroup);
    }
    if (QAction* sum = Action(QStringLiteral("ShowSumGroupAction"))) {
        sum->setChecked(groupSum);
        // Stays enabled while checked so that the user can switch the group sum off again; to
        // switch it on, the active column must be an editable group column.
        sum->setEnabled(sum->isChecked() || (m_gridManager && part == TGridManager::kPartGroup &&
                                             m_gridManager->IsEditableGroupColumn(column)));
    }
}

// ---- rows kept together and scrolling ----

void TTableMonitorForm::CompanyTableActiveCellChanged(TTkOvcTable* table, int row)
{
    if (m_synchronising || table->IsControl())
        return;
    if (m_subSums && m_subSums->isVisible())
        m_subSums->MoveToCell(EliminateTable()->ActiveCol(), row + 1);
    // Setting the active cell of the other tables raises this same event for them, and the guard
    // at the top ends those calls. The flag is cleared on an exception too, or the panes would
    // stop following each other for good.
    m_synchronising = true;
    try {
        const int top = table->TopRow();
        for (int i = 0; i < 4; ++i) {
            TTkOvcTable* other = m_tables[size_t(i)];
            if (other != table && other->PartModel()->columnCount() > 0)
                other->SetActiveCell(row, qMax(0, other->ActiveCol()));
            other->SetTopRow(top);
        }
        m_rowList->setCurrentIndex(m_rowListModel->index(row, 0));
        m_rowList->verticalScrollBar()->setValue(top);
        m_vScroll->setValue(top);
    } catch (...) {
        m_synchronising = false;
        throw;
    }
    m_synchronising = false;
    UpdateActions();
    ShowCellHelp();
}

void TTableMonitorForm::ScrollBarChanged(int position)
{
    SyncTopRow(position);
}

// The single place where rows scroll. The row list, the vertical bar and the part tables all
// report here; the first to move sets the flag, and the echoes from the others return at once.
void TTableMonitorForm::SyncTopRow(int top)
{
    if (m_synchronising)
        return;
    // Limits the position to the range UpdateScrollBars has stored: with a last top row of 30, a
    // request for 45 gives 30. The inner qMax keeps the upper bound from falling below the lower
    // one, which qBound does not allow.
    top = qBound(0, top, qMax(0, TotSumTable()->LastTopRow()));
    m_synchronising = true;
    m_rowList->verticalScrollBar()->setValue(top);
    for (int i = 0; i < 4; ++i)
        m_tables[size_t(i)]->SetTopRow(top);
    m_vScroll->setValue(top);
    m_synchronising = false;
}

// Works out all scroll ranges again and must run whenever the rows, the column widths or the
// height of the tables change.
void TTableMonitorForm::UpdateScrollBars()
{
    if (m_rebuilding)
        return;
    const int rows = m_rowManager ? m_rowManager->TableRowCount() : 0;
    // Only whole rows count. A viewport of 345 pixels with 17-pixel rows shows 20, so 50 rows give
    // a maximum of 30. At least 1 is kept, so a window with no height yet does not get a page step
    // of 0.
    const int visible = qMax(1, TotSumTable()->viewport()->height() / m_rowHeight);
    // The bar's position is the top layout row, so the last one can come into sight.
    const int maximum = qMax(rows - visible, 0);
    for (int i = 0; i < 4; ++i) {
        m_tables[size_t(i)]->SetLastTopRow(maximum);
        QScrollBar* bar = m_hScroll[size_t(i)];
        const int columns = qMax(0, m_tables[size_t(i)]->ScrollColumnCount());
        const bool sync = m_synchronising;
        // setMaximum can pull the bar's value down and so emit valueChanged. The flag keeps that
        // from scrolling the table, whose own left column is put into the bar next.
        m_synchronising = true;
        bar->setMaximum(columns);
        bar->setValue(m_tables[size_t(i)]->LeftCol());
        m_synchronising = sync;
        bar->setEnabled(i != 1 && columns > 0);
    }
    m_vScroll->setMaximum(maximum);
    m_vScroll->setPageStep(visible);
    m_vScroll->setEnabled(maximum > 0);
    // Called even if the bar's value did not change, because the tables have just got a new last
    // top row and may lie beyond it.
    SyncTopRow(m_vScroll->value());
}

namespace {
// The height a widget of fixed height takes in its column (nothing when hidden).
int HeightTaken(const QWidget* widget)
{
    if (widget->isHidden() && !widget->sizePolicy().retainSizeWhenHidden())
        return 0;
    return qBound(widget->minimumHeight(), widget->sizeHint().height(), widget->maximumHeight());
}
} // namespace

// Adds up the heights above the first row in a pane, including a table's column header. The pane's
// spacer is left out, since AlignRowTops sets it from this result and counting it would make the
// spacers grow with each call.
int TTableMonitorForm::RowsTop(int pane) const
{
    QWidget* rows = pane == 0 ? static_cast<QWidget*>(m_rowList) : m_tables[size_t(pane - 1)];
    const QLayout* layout = m_topSpacers[size_t(pane)]->parentWidget()->layout();
    int top = 0;
    for (int i = 0; i < layout->count() && layout->itemAt(i)->widget() != rows; ++i) {
        const QWidget* widget = layout->itemAt(i)->widget();
        if (widget && widget != m_topSpacers[size_t(pane)])
            top += HeightTaken(widget);
    }
    if (pane > 0)
        top += HeightTaken(m_tables[size_t(pane - 1)]->horizontalHeader());
    return top;
}

// Pushes the rows of every pane down to the lowest start among them. If one pane's rows start at
// 43 and another's at 23, the first gets a spacer of 0 and the second one of 20.
void TTableMonitorForm::AlignRowTops()
{
    std::array<int, kPanes> tops{};
    for (int pane = 0; pane < kPanes; ++pane)
        tops[size_t(pane)] = RowsTop(pane);
    const int lowest = *std::max_element(tops.begin(), tops.end());
    for (int pane = 0; pane < kPanes; ++pane)
        m_topSpacers[size_t(pane)]->setFixedHeight(lowest - tops[size_t(pane)]);
}

void TTableMonitorForm::resizeEvent(QResizeEvent* event)
{
    TProtoMonitor::resizeEvent(event);
    // The splitter has shared the new width out in proportion; what that leaves a pane short of
    // (a narrower window) or what it gives (a larger one) is set right here.
    if (m_document && isVisible() && !m_panesPending)
        FitPanesToContent(true);
    UpdateScrollBars();
}

// Finishes what ShowDocument could not do before the window had its size: the row tops, pending
// pane widths and the saved left column.
void TTableMonitorForm::showEvent(QShowEvent* event)
{
    TProtoMonitor::showEvent(event);
    AlignRowTops();
    if (m_panesPending && m_document) {
        m_panesPending = false;
        RestorePaneSizes();
    }
    EliminateTable()->setFocus();
    if (m_document)
        EliminateTable()->SetLeftCol(m_document->SavedLeftColumn);
    UpdateScrollBars();
}

// Receives the events of the tables and of two viewports. It only reacts to them; the base class
// decides whether an event goes on, so the tables still handle their own focus and resizing.
bool TTableMonitorForm::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        UpdateActions();
        ShowCellHelp();
    }
    if (event->type() == QEvent::Resize && object == TotSumTable()->viewport())
        UpdateScrollBars();
    // The company-sum column fills its pane.
    if (event->type() == QEvent::Resize && object == CompanyTotSumTable()->viewport()) {
        const int width = CompanyTotSumTable()->viewport()->width();
        CompanyTotSumTable()->setColumnWidth(0, width);
        ControlTable(TGridManager::kPartCompanySum)->setColumnWidth(0, width);
    }
    return TProtoMonitor::eventFilter(object, event);
}

// ---- the sub-sums window ----

void TTableMonitorForm::ToggleSubSums()
{
    if (m_subSums && m_subSums->isVisible())
        m_subSums->hide();
    else
        ShowSubSums();
}

void TTableMonitorForm::ShowSubSums()
{
    if (!m_document)
        return;
    if (!m_subSums) {
        // The sub-sums window asks this form whether a cell may be edited, so both follow one
        // rule. It gives the column first, while IsCellEditable takes the row first.
        m_subSums = new TTotalSumDetailForm(this, m_document->GroupRoot(), m_rowManager, [this](int column, int row) {
            return IsCellEditable(TGridManager::kPartGroup, row, column);
        });
    }
    // The window counts rows from 1: active row 4 becomes 5, and without an active row it opens on
    // row 1.
    m_subSums->MoveToCell(EliminateTable()->ActiveCol(), qMax(0, EliminateTable()->ActiveRow()) + 1);
    m_subSums->show();
}

void TTableMonitorForm::CloseSubSums()
{
    // Must be read before the window is deleted. A window that exists but is hidden counts as not
    // visible, so ShowDocument will not open it again for this document.
    if (m_document)
        m_document->SubSumsVisible = m_subSums && m_subSums->isVisible();
    delete m_subSums;
    m_subSums = nullptr;
}

#include "moc_TableMonitorForm.cpp"
