/*
 * Builds the cash-flow worksheet's window: a row list and three table panes in a splitter, with
 * one vertical bar for them all and a horizontal bar for each table. The constructors create the
 * widgets before they show a document, since showing one fills the list, tables and bars made
 * here. The tables fetch their contents from the form and report active cells, scrolling, keys and
 * menus through callbacks. Vertical scrolling by bar or table meets in SyncTop, where m_syncing
 * stops the widgets from answering each other. Tool bar, menus and shortcuts share the same
 * actions, which lead to RunColumnCommand.
 */
#include "tables/ui/CashFlowTableForm.h"

#include "tables/ui/AmountFit.h"
#include "tables/ui/SidewaysBody.h"

#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "group/VnShellHooks.h"
#include "platform/Messages.h"
#include "tables/CashFlowDocumentNavigators.h"
#include "tables/CfGridManager.h"
#include "tables/VnCashFlowDocs.h"
#include "tables/VnCashFlowRowManager.h"
#include "tables/VnColumn.h"
#include "tables/VnGrid.h"
#include "tables/ui/CfRowList.h"
#include "tables/ui/LayoutRowList.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QHBoxLayout>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
constexpr int kCfTableRowPixels = 13;
} // namespace

// Does nothing while no shell hooks are installed.
void ShowCashFlowTableView()
{
    if (IVnShellHooks* hooks = VnShellHooks())
        hooks->ShowCashFlowTable();
}

QString CfFittedText(const QString& text, const QFontMetrics& metrics, int width, bool& tooWide)
{
    return FittedAmount(text, metrics, width, tooWide);
}

TCashFlowTableForm::TCashFlowTableForm(QWidget* owner, TVnCashFlowTableDoc* document) : TProtoMonitor(owner)
{
    BuildForm();
    ShowDocument(document);
}

TCashFlowTableForm::TCashFlowTableForm(QWidget* owner, TVnCashFlowTableDoc* document, QWidget* host)
    : TProtoMonitor(owner, nullptr, QStringLiteral("VnCashFlowTableMonitor"), host)
{
    BuildForm();
    ShowDocument(document);
}

// Qt would cut the connection in the QObject base's destructor, but m_actions, which UpdateActions
// searches, is destroyed before that.
TCashFlowTableForm::~TCashFlowTableForm()
{
    // The focus moves while the window's widgets go; the actions are gone by then.
    disconnect(m_focusConnection);
}

// ---------------------------------------------------------------------------------------------
// The form

void TCashFlowTableForm::BuildForm()
{
    setWindowTitle(QStringLiteral("Vantroltablå kassaflöde"));
    // The list's delegate and the tables get this same height; a difference would make the
    // captions drift away from their figures.
    m_rowHeight = CompactRowHeight(font(), kCfTableRowPixels);
    // Captions and headings of one height in every pane, so the rows of all panes start level.
    m_headingHeight = fontMetrics().height() + 6;
    m_toolBar = new QToolBar(this);
    m_toolBar->addWidget(new QLabel(QStringLiteral("Välj:"), m_toolBar));
    m_switch = new QComboBox(m_toolBar);
    m_switch->addItems({QStringLiteral("Vantroltablå resultaträkning"), QStringLiteral("Vantroltablå balansräkning"),
                        QStringLiteral("Vantroltablå kassaflöde")});
    m_switch->setCurrentIndex(2);
    m_toolBar->addWidget(m_switch);
    // activated is sent for the user's picks and not for setCurrentIndex, so going back to entry 2
    // does not call this again. Picking entry 2 itself queues nothing.
    connect(m_switch, &QComboBox::activated, this, [this](int index) {
        m_switch->setCurrentIndex(2);
        if (IVnShellHooks* hooks = VnShellHooks(); hooks && index < 2)
            hooks->QueueAction(index == 0 ? QStringLiteral("ShowTableIncomeRowmanagerAction")
                                          : QStringLiteral("ShowTableBalanceRowManagerAction"));
    });

    m_splitter = new QSplitter(Qt::Horizontal, this);
    // Dragged to nothing, a pane would hide the captions or figures the user needs.
    m_splitter->setChildrenCollapsible(false);
    auto* listPane = new QWidget(m_splitter);
    m_listPane = listPane;
    auto* listLayout = new QVBoxLayout(listPane);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    m_list = new QListView(listPane);
    // The count is read through m_layout at each call, so showing another document takes a reset
    // of the model and not a new one.
    m_model = new TCfRowListModel([this] { return m_layout ? m_layout->TableRowCount() : 0; }, m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new TCfRowDelegate(
        [this](int index, const QRect& rect, int state, QPainter* canvas) {
            if (m_layout)
                m_layout->PaintTableRow(index, rect, state, canvas);
        },
        m_rowHeight, m_list));
    m_list->setUniformItemSizes(true);
    // Makes the value of the list's bar a row number, the unit in which SyncTop moves the tables
    // and the shared bar.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The hidden bar still scrolls the list: SyncTop sets its value and SelectListRow reads it.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::NoFrame);
    // The list starts where the tables' rows start, under their captions and headings.
    auto* spacer = new QWidget(listPane);
    // One height for the pane's caption and one for the column headings: with a heading of 19
    // pixels the list starts at 38.
    spacer->setFixedHeight(2 * m_headingHeight);
    listLayout->addWidget(spacer);
    listLayout->addWidget(m_list, 1);
    auto* listBar = new QWidget(listPane);
    // An empty strip as high as the tables' horizontal bars, so that the list and the tables have
    // the same height for rows.
    listBar->setFixedHeight(style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    listLayout->addWidget(listBar);
    m_splitter->addWidget(listPane);
    // Indexed by TPart, so the order must follow kBase, kAdjustments, kSums.
    const char* const captions[] = {"Innan justeringar", "Justeringar", "Totalsummor"};
    for (int part = kBase; part <= kSums; ++part)
        m_splitter->addWidget(BuildTablePane(part, QString::fromUtf8(captions[part])));
    // Provisional equal shares; FitPanes replaces them as soon as it runs.
    m_splitter->setSizes({200, 200, 200, 200});
    m_body = MakeSidewaysBody(m_splitter, this);
    m_vScroll = new QScrollBar(Qt::Vertical, this);
    m_vScroll->setObjectName(QStringLiteral("VScrollBar"));
    connect(m_vScroll, &QScrollBar::valueChanged, this, &TCashFlowTableForm::SyncTop);
    // The selection model belongs to the model set above, so this connection must come after
    // setModel. m_syncing filters out selections that the code makes itself.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        if (index.isValid() && !m_syncing)
            SelectListRow(index.row());
    });

    auto* body = new QHBoxLayout();
    body->setSpacing(0);
    body->addWidget(m_body, 1);
    body->addWidget(m_vScroll);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(m_toolBar);
    // What the statement cannot show in figures, in its own words; hidden while it has none.
    m_notices = new QLabel(this);
    m_notices->setObjectName(QStringLiteral("NoticeLabel"));
    m_notices->setWordWrap(true);
    m_notices->setContentsMargins(6, 4, 6, 4);
    m_notices->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_notices->hide();
    main->addWidget(m_notices);
    main->addLayout(body, 1);
    // The body's bar taking its height from the tables, or giving it back, changes how many rows
    // show.
    m_tables[kSums]->viewport()->installEventFilter(this);
    // The panes fit the room the body gives the splitter whenever that changes.
    m_splitter->installEventFilter(this);
    // Needs the tool bar, and the focus handler it installs reads m_tables, so the panes must
    // exist by now.
    BuildActions();
}

// Stacks caption, table and horizontal bar, and files the three widgets under the part's number,
// which the rest of the form uses as index. The splitter's widget tree owns them.
QWidget* TCashFlowTableForm::BuildTablePane(int part, const QString& caption)
{
    auto* pane = new QWidget(m_splitter);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* label = new QLabel(caption, pane);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFixedHeight(m_headingHeight);
    // The form is passed as the table's host, which answers for its counts, texts, editing and
    // painting.
    auto* table = new TTkOvcTable(this, part, false, pane);
    table->SetRowHeight(m_rowHeight);
    table->horizontalHeader()->setFixedHeight(m_headingHeight);
    table->setObjectName(QStringLiteral("Table%1").arg(part));
    table->OnActiveCellChanged = [this](TTkOvcTable* t, int row, int) { ActiveCellChanged(t, row); };
    table->OnVScroll = [this](TTkOvcTable* t) { SyncTop(t->TopRow()); };
    table->OnKeyDown = [this](TTkOvcTable* t, QKeyEvent* e) { return TableKey(t, e); };
    table->OnContextMenu = [this](TTkOvcTable* t, const QPoint& at) { OpenPopup(t, at); };
    // Stores the dragged width in the grid's column and marks it as the user's, so that
    // BuildColumns does not widen it to its amounts again. The panes are fitted before the bars,
    // whose range depends on the room the columns get.
    table->OnDoneColSizing = [this](TTkOvcTable* t, int column) {
        if (TVnColumn* model = GridOf(t->Part()) ? GridOf(t->Part())->GetColumn(column) : nullptr) {
            model->SetWidth(t->columnWidth(column));
            model->SetSizedByUser(true);
        }
        FitPanes();
        UpdateScrollBars();
    };
    auto* bar = new QScrollBar(Qt::Horizontal, pane);
    connect(bar, &QScrollBar::valueChanged, this, [table](int column) {
        // The bar counts columns, not pixels. With column 1 active, scrolling to column 3 makes 3
        // active in the same row, or in row 0 when no row was active.
        table->SetLeftCol(column);
        // The active cell stays in sight.
        if (table->ActiveCol() >= 0 && table->ActiveCol() < column)
            table->SetActiveCell(qMax(0, table->ActiveRow()), column);
    });
    layout->addWidget(label);
    layout->addWidget(table, 1);
    layout->addWidget(bar);
    m_tables[size_t(part)] = table;
    m_hScrolls[size_t(part)] = bar;
    m_panes[size_t(part)] = pane;
    table->installEventFilter(this);
    return pane;
}

void TCashFlowTableForm::BuildActions()
{
    auto add = [this](const char* name, const char* caption, const char* key) {
        auto* action = new QAction(QString::fromUtf8(caption), this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(QKeySequence(QString::fromLatin1(key)));
        // The shortcuts work while the focus is inside this form, so another window can use the
        // same keys. This needs the action added to the form itself, not just to the tool bar.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        // The captured name is a view of the characters and not a copy, so add must be called with
        // string literals.
        connect(action, &QAction::triggered, this, [this, name = QLatin1String(name)] { RunColumnCommand(name); });
        m_actions[QLatin1String(name)] = action;
        return action;
    };
    // UpdateActions and RunColumnCommand find the actions by these names, so a name changed here
    // must change there too.
    QAction* add_ = add("NewColumnAction", "Lägg till ny kolumn...", "Ctrl+Ins");
    QAction* edit = add("EditColumnAction", "Ä&ndra kolumn...", "Ctrl+Return");
    QAction* remove = add("DeleteColumnAction", "&Ta bort kolumn", "Ctrl+Del");
    QAction* comment = add("CommentAction", "&Skriv kolumnkommentar...", "Ctrl+Shift+F2");
    m_toolBar->addSeparator();
    m_toolBar->addActions({add_, remove, edit, comment});
    // One menu for each table that takes column commands; the comment command is in the
    // adjustments' menu alone. OpenPopup picks between them.
    m_adjustmentMenu = new QMenu(this);
    m_adjustmentMenu->addActions({add_, edit, remove});
    m_adjustmentMenu->addSeparator();
    m_adjustmentMenu->addAction(comment);
    m_totalMenu = new QMenu(this);
    m_totalMenu->addActions({add_, edit, remove});
    // Which commands are enabled depends on the table with the focus, so they are worked out again
    // at each focus change.
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, [this] { UpdateActions(); });
}

// Null for an unknown name, while UpdateActions uses the result unchecked.
QAction* TCashFlowTableForm::Action(const QString& name) const
{
    const auto found = m_actions.find(name);
    return found == m_actions.end() ? nullptr : found->second;
}

#include "moc_CashFlowTableForm.cpp"
