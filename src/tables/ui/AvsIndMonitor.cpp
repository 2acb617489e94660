/*
 * Shows the row layout of one statement, balance sheet or income statement, as a list of visible
 * rows with the accounts that lack a row on a page below. The document owns the commands and the
 * layout holds the rows, so the view passes user actions on and rebuilds its list from the layout
 * afterwards. A list index is the same number as the layout's visible row index, which is why it
 * can be exchanged with the document as it is. Drags pass through an event filter that checks the
 * target first and changes the layout on the drop.
 */
#include "tables/ui/AvsIndMonitor.h"

#include "System/Base/MessageDialogs.h"
#include "System/Base/ZolSettings.h"
#include "group/AccountIntervals.h"
#include "group/BalansAvsInd.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/RowManager.h"
#include "group/VnAvsIndDoc.h"
#include "group/VnRowManager.h"
#include "group/VnShellHooks.h"
#include "tables/AvsIndDocumentNavigator.h"
#include "tables/ui/LayoutAccountsPage.h"
#include "tables/ui/LayoutRowList.h"
#include "tables/ui/NoValorFrame.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
constexpr int kLayoutItemHeight = 17;
constexpr int kStatementListWidth = 140;
// These two are positions in the statement list filled in BuildForm, so they must follow the order
// of the entries added there.
constexpr int kIncomeItem = 0;
constexpr int kBalanceItem = 1;
constexpr int kLayoutValorWidth = 140;

// Both views keep their column widths under the same names.
const QString kColumnSection = QStringLiteral("RowManager\\Columns");
const QString kTextKey = QStringLiteral("Text");
const QString kCompanyKey = QStringLiteral("Company");
const QString kAmountKey = QStringLiteral("UB");
constexpr int kLayoutColumnWidth = 100;
// A row refused a moved account, or an account of the page of accounts on no row, for its
// intervals; a row takes no accounts at all; a row of the balance sheet takes no balance of that
// sign.
constexpr int kMoveRefused = 6120;
constexpr int kConnectRefused = 6121;
constexpr int kNoAccountsOnRow = 6122;
constexpr int kWrongSideOfBalance = 6123;
// An account row may go to a row only as its first child (the rows keep their accounts in order).
constexpr TRMPositions kAsFirstChild = 0b010;
} // namespace

// Shared by the windows of both statements. While it is empty the connect action does nothing,
// even when it is enabled.
std::function<void(TVnAvsIndDoc& document)> TvnAvsIndMonitor::ConnectRowsDialog;

TvnAvsIndMonitor::TvnAvsIndMonitor(QWidget* owner, TVnAvsIndDoc* document, bool balance)
    : TProtoMonitor(owner), m_balance(balance)
{
    Create(document);
}

TvnAvsIndMonitor::TvnAvsIndMonitor(QWidget* owner, TVnAvsIndDoc* document, bool balance, const QString& monitorName,
                                   QWidget* host)
    : TProtoMonitor(owner, nullptr, monitorName, host), m_balance(balance)
{
    Create(document);
}

// The order matters: the actions are put on the tool bar made by BuildForm, the popup menu looks
// up actions made by BuildActions, and SetUp fills widgets that must exist by then.
void TvnAvsIndMonitor::Create(TVnAvsIndDoc* document)
{
    BuildForm();
    BuildActions();
    BuildPopupMenu();
    SetUp(document);
}

// The current row is handed to the document so that the next window on it can start there. This is
// skipped when the base class no longer has m_document as its group.
TvnAvsIndMonitor::~TvnAvsIndMonitor()
{
    if (m_document && Group() == m_document)
        m_document->SetSavedListIndex(CurrentIndex());
}

// ---------------------------------------------------------------------------------------------
// The form

void TvnAvsIndMonitor::BuildForm()
{
    auto* top = new QWidget(this);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    m_toolBar = new QToolBar(top);
    m_statements = new QComboBox(m_toolBar);
    m_statements->setFixedWidth(kStatementListWidth);
    m_statements->setFrame(false);
    // The stored third entry, the cash flow, has a window of its own.
    m_statements->addItems({QStringLiteral("Resultaträkning"), QStringLiteral("Balansräkning")});
    m_toolBar->addWidget(m_statements);
    topLayout->addWidget(m_toolBar, 1);
    m_valorFrame = new TNoValorFrame(top);
    m_valorFrame->setFixedWidth(kLayoutValorWidth);
    topLayout->addWidget(m_valorFrame);
    // Qt sends activated for a choice by the user and not for setCurrentIndex, so SetUp and
    // StatementChosen can set the entry without starting a change of window.
    connect(m_statements, &QComboBox::activated, this, &TvnAvsIndMonitor::StatementChosen);

    // A header of its own above the list, since a list view has none. Its model has no rows and
    // serves just to carry the three captions.
    m_header = new QHeaderView(Qt::Horizontal, this);
    auto* captions = new QStandardItemModel(0, 3, m_header);
    captions->setHorizontalHeaderLabels(
        {QStringLiteral("Tekst/Selskap"), QStringLiteral("Selskap"), QStringLiteral("UB")});
    m_header->setModel(captions);
    m_header->setStretchLastSection(false);
    // As high as its captions: a scroll area's least size would make the header several rows high.
    m_header->setFixedHeight(m_header->sizeHint().height());
    m_header->setSectionsClickable(false);
    // Dragging a column edge moves the columns and stores the widths at once. The flag keeps out
    // the resizes made by RestoreColumnWidths, which would otherwise store widths while some
    // sections still have their old size.
    connect(m_header, &QHeaderView::sectionResized, this, [this] {
        if (!m_applyingWidths)
            ApplyColumnPositions();
    });

    m_list = new QListView(this);
    m_model = new TLayoutRowListModel(TLayoutRowListModel::VisibleRows, m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new TLayoutRowDelegate(m_model, kLayoutItemHeight, m_list));
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // With scrolling per item the scroll bar's value counts rows, not pixels. ScrollAndSelect adds
    // a number of rows to it and depends on this.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_list->setMouseTracking(true);
    // Account rows can be dragged onto another row; the rows themselves stay where they are.
    m_list->setDragEnabled(true);
    m_list->setCursor(Qt::ArrowCursor);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The selection model is created by setModel, so this connection has to come after the model
    // is set and would be lost if another model were set later.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateActions(); });
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        UpdateActions();
        m_popup->popup(m_list->viewport()->mapToGlobal(position));
    });

    // The rows take lines dragged from the accounts page and their own account rows.
    m_list->viewport()->setAcceptDrops(true);
    // Drag and drop events of a scrolling view arrive at its viewport, so the filter sits there,
    // and the positions it gets are already those indexAt expects.
    m_list->viewport()->installEventFilter(this);

    // Of the window's further pages only the accounts on no row (and of the wrong sign) are
    // shown, below the rows so that their lines can be dragged up onto a row.
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setChildrenCollapsible(false);
    auto* rows = new QWidget(m_splitter);
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    rowsLayout->addWidget(m_header);
    rowsLayout->addWidget(m_list, 1);
    m_pages = new QTabWidget(m_splitter);
    m_accountsPage = new TLayoutAccountsPage(m_balance, m_pages);
    m_pages->addTab(m_accountsPage, QStringLiteral("Kontoer uten rad"));
    m_splitter->addWidget(rows);
    m_splitter->addWidget(m_pages);
    m_splitter->setStretchFactor(0, 2);
    m_splitter->setStretchFactor(1, 1);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(top);
    main->addWidget(m_splitter, 1);
}

// Registers an action under its name and wraps its command. The enabled states are worked out
// again before and after the command, because it may change the rows, the levels or the current
// row. A name used twice would leave the later action in the map.
QAction* TvnAvsIndMonitor::AddAction(const QString& name, const QString& caption, const QKeySequence& shortcut,
                                     bool shown, std::function<void()> execute)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    // The key works while the focus is in this window or one of its children, so the balance and
    // income windows can use the same keys without making them ambiguous.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Actions that are not shown keep their keys: they belong to the window, never to a menu.
    addAction(action);
    action->setProperty("shown", shown);
    connect(action, &QAction::triggered, this, [this, execute = std::move(execute)] {
        UpdateActions();
        execute();
        UpdateActions();
    });
    m_actions[name] = action;
    return action;
}

void TvnAvsIndMonitor::BuildActions()
{
    using Doc = TVnAvsIndDoc;
    // Turns a document method into an action command. The document is looked up when the action
    // runs, not when it is built, so the actions stay valid after Replace gives the window another
    // document.
    auto onDocument = [this](bool (Doc::*command)()) {
        return [this, command] { ExecuteOnDocument([command](Doc& doc) { return (doc.*command)(); }); };
    };
    // Changing the number of levels needs no current row, so this bypasses ExecuteOnDocument and
    // rebuilds the list itself.
    auto levels = [this](void (Doc::*command)()) {
        return [this, command] {
            if (m_document)
                (m_document->*command)();
            RebuildList();
        };
    };
    AddAction(QStringLiteral("AddRowAction"), QStringLiteral("&Lägg till rad..."), QKeySequence(u"Ctrl+Ins"_qs), false,
              onDocument(&Doc::AddRow));
    AddAction(QStringLiteral("DeleteRowAction"), QStringLiteral("&Ta bort rad"), QKeySequence(u"Ctrl+Del"_qs), false,
              onDocument(&Doc::DeleteRow));
    // Moves have a handler of their own because the document can refuse them with an
    // EAvsIntervallError, which MoveCurrentRow turns into a message.
    AddAction(QStringLiteral("MoveUpAction"), QStringLiteral("&Flytta upp rad"), QKeySequence(u"Ctrl+Up"_qs), false,
              [this] { MoveCurrentRow(&Doc::MoveRowUp); });
    AddAction(QStringLiteral("MoveDownAction"), QStringLiteral("F&lytta ner rad"), QKeySequence(u"Ctrl+Down"_qs), false,
              [this] { MoveCurrentRow(&Doc::MoveRowDown); });
    AddAction(QStringLiteral("ShowLessAction"), QStringLiteral("Vi&sa mindre"), QKeySequence(u"Ctrl+Left"_qs), true,
              levels(&Doc::ShowFewerLevels));
    AddAction(QStringLiteral("ShowMoreAction"), QStringLiteral("Vis&a mer"), QKeySequence(u"Ctrl+Right"_qs), true,
              levels(&Doc::ShowMoreLevels));
    if (m_balance) {
        AddAction(QStringLiteral("SelectDiffRowAction"),
                  QStringLiteral("Välj a&ktuell rad till \"Rad för omräkningsdifferens\""), QKeySequence(u"Ctrl+U"_qs),
                  true, onDocument(&Doc::SelectCurrencyDiffRow));
        AddAction(QStringLiteral("SelectYearResultRowAction"), QStringLiteral("Välj akt&uell rad till \"Årets resultat\""),
                  QKeySequence(u"Ctrl+Y"_qs), true, onDocument(&Doc::SelectYearResultRow));
    }
    AddAction(QStringLiteral("ConnectRowToAMAction"), QStringLiteral("K&oppla rader till konsolideringsmodulen..."),
              QKeySequence(u"Ctrl+F10"_qs), true, [this] {
                  if (ConnectRowsDialog && m_document) {
                      ConnectRowsDialog(*m_document);
                      m_document->RefreshViews();
                  }
              });
    if (m_balance) {
        AddAction(QStringLiteral("CopyRowGuidAction"), QStringLiteral("Copy Row GUID to Clipboard"), QKeySequence(),
                  true, [this] { CopyRowGuid(); });
    }
    m_toolBar->addSeparator();
    m_toolBar->addAction(Action(QStringLiteral("ShowLessAction")));
    m_toolBar->addAction(Action(QStringLiteral("ShowMoreAction")));
    m_toolBar->addSeparator();
    m_toolBar->addAction(Action(QStringLiteral("ConnectRowToAMAction")));
}

void TvnAvsIndMonitor::BuildPopupMenu()
{
    m_popup = new QMenu(this);
    m_popup->addAction(Action(QStringLiteral("ShowLessAction")));
    m_popup->addAction(Action(QStringLiteral("ShowMoreAction")));
    if (m_balance) {
        // Kept so that ApplyK3 can hide it together with the two actions below it. It exists in
        // the balance window alone, where ApplyK3 uses it.
        m_specialSeparator = m_popup->addSeparator();
        m_popup->addAction(Action(QStringLiteral("SelectDiffRowAction")));
        m_popup->addAction(Action(QStringLiteral("SelectYearResultRowAction")));
    }
    m_popup->addSeparator();
    m_popup->addAction(Action(QStringLiteral("ConnectRowToAMAction")));
    if (m_balance)
        m_popup->addAction(Action(QStringLiteral("CopyRowGuidAction")));
}

// Answers nullptr for an unknown name. The income window lacks the special row actions and the
// GUID action, so a caller that serves both windows has to test the result.
QAction* TvnAvsIndMonitor::Action(const QString& name) const
{
    const auto found = m_actions.find(name);
    return found == m_actions.end() ? nullptr : found->second;
}

// ---------------------------------------------------------------------------------------------
// Setting up and showing

void TvnAvsIndMonitor::SetUp(TVnAvsIndDoc* document)
{
    m_document = document;
    m_layout = document ? &document->Layout() : nullptr;
    SetGroup(document);
    m_model->SetRowManager(m_layout);
    m_statements->setCurrentIndex(m_balance ? kBalanceItem : kIncomeItem);
    if (!document)
        return;
    RebuildList();
    SetCurrentIndex(document->SavedListIndex());
    // The page area is there while it has lines to show, or when a check asked for it.
    m_accountsPageAsked = document->TakeRequestedPage() == 0;
    if (m_accountsPageAsked || m_accountsPage->HasLines())
        ShowPages();
    else
        m_pages->hide();
    setWindowTitle(m_balance ? QStringLiteral("Linjeinndeling balanse") : QStringLiteral("Linjeinndeling resultat"));
    if (IGroupRoot* root = m_layout->GroupRoot()) {
        m_valorFrame->SetRoot(root);
        m_valorFrame->Update();
        if (m_balance)
            AddToNavigationHistory(std::make_unique<TBalansAvsIndDocumentNavigator>(
                root->RootId(), QStringLiteral("ShowBalanceRowmanagerAction")));
        else
            AddToNavigationHistory(std::make_unique<TResultatAvsIndDocumentNavigator>(
                root->RootId(), QStringLiteral("ShowIncomeRowmanagerAction")));
    }
    UpdateActions();
}

// Reuses the open window for another document. The old document gets its current row before SetUp
// overwrites m_document. A document of another type becomes null in the cast and leaves the window
// without a layout.
void TvnAvsIndMonitor::Replace(TProtoGroup* document, std::intptr_t)
{
    if (m_document && Group() == m_document)
        m_document->SetSavedListIndex(CurrentIndex());
    SetUp(dynamic_cast<TVnAvsIndDoc*>(document));
    show();
    // Shown already, the show event does not come again.
    ApplyK3();
    RestoreColumnWidths();
    BringAccountsPageToFront();
}

// The window is not modal: the call returns 0 at once while the window stays open.
int TvnAvsIndMonitor::Exec(QWidget*)
{
    show();
    return 0;
}

bool TvnAvsIndMonitor::IsK3Group() const
{
    IGroupRoot* root = m_layout ? m_layout->GroupRoot() : nullptr;
    return root && root->IsK3Group();
}

// Hides and disables the two special row actions for a K3 group. UpdateActions tests for K3 as
// well, since otherwise the next change of current row would enable them again.
void TvnAvsIndMonitor::ApplyK3()
{
    if (!m_balance)
        return;
    // K3 groups keep their special rows where the standard puts them.
    const bool k3 = IsK3Group();
    for (const char* name : {"SelectDiffRowAction", "SelectYearResultRowAction"}) {
        QAction* action = Action(QLatin1String(name));
        action->setVisible(!k3);
        action->setEnabled(!k3);
    }
    m_specialSeparator->setVisible(!k3);
}

// Column widths are restored here and not while building, because the default text width depends
// on the header's actual width. The accounts page comes last so that its focus replaces the one
// just given to the list.
void TvnAvsIndMonitor::showEvent(QShowEvent* event)
{
    TProtoMonitor::showEvent(event);
    ApplyK3();
    m_list->setFocus();
    RestoreColumnWidths();
    BringAccountsPageToFront();
}

// Works once per request: the flag is cleared first, so showing the window again later leaves the
// focus in the rows. The first line is made current if none is, which lets the keyboard be used at
// once.
void TvnAvsIndMonitor::BringAccountsPageToFront()
{
    if (!m_accountsPageAsked)
        return;
    m_accountsPageAsked = false;
    ShowPages();
    m_pages->setCurrentWidget(m_accountsPage);
    QTreeView* lines = m_accountsPage->NotConnectedView();
    lines->setFocus();
    if (!lines->currentIndex().isValid() && lines->model()->rowCount() > 0)
        lines->setCurrentIndex(lines->model()->index(0, 0));
}

void TvnAvsIndMonitor::closeEvent(QCloseEvent* event)
{
    if (m_document && Group() == m_document)
        m_document->SetSavedListIndex(CurrentIndex());
    TProtoMonitor::closeEvent(event);
}

// Company and amount fall back to 100 each, and the text column to what is left. With a header of
// 800 and a scroll bar of 16 that is 800 - 100 - 100 - 16 - 8 = 576. A narrow header of 150 gives
// -74, which is raised to 0. The closing ApplyColumnPositions stores the widths, so a computed
// default becomes the stored width from then on.
void TvnAvsIndMonitor::RestoreColumnWidths()
{
    TZOLSettings& settings = TZOLSettings::GetInstance();
    const int company = settings.ReadInteger(kColumnSection, kCompanyKey, false, kLayoutColumnWidth);
    const int amount = settings.ReadInteger(kColumnSection, kAmountKey, false, kLayoutColumnWidth);
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int text = settings.ReadInteger(kColumnSection, kTextKey, false,
                                          m_header->width() - company - amount - scrollBar - 8);
    m_applyingWidths = true;
    m_header->resizeSection(0, std::max(0, text));
    m_header->resizeSection(1, company);
    m_header->resizeSection(2, amount);
    m_applyingWidths = false;
    ApplyColumnPositions();
    if (m_layout)
        m_layout->ShowLevels();
}

// Gives the layout the right edges of the columns. Widths of 576, 100 and 100 give the edges 576
// and 676 and an amount edge of 776. The model itself does not change, so the viewport has to be
// told to repaint.
void TvnAvsIndMonitor::ApplyColumnPositions()
{
    if (m_layout) {
        m_layout->SetColumnEdges(m_header->sectionSize(0), m_header->sectionPosition(1) + m_header->sectionSize(1), 0);
        m_layout->SetAmountRight(m_header->sectionPosition(2) + m_header->sectionSize(2));
    }
    TZOLSettings& settings = TZOLSettings::GetInstance();
    settings.WriteInteger(kColumnSection, kTextKey, false, m_header->sectionSize(0));
    settings.WriteInteger(kColumnSection, kCompanyKey, false, m_header->sectionSize(1));
    settings.WriteInteger(kColumnSection, kAmountKey, false, m_header->sectionSize(2));
    m_list->viewport()->update();
}

// ---------------------------------------------------------------------------------------------
// The list

int TvnAvsIndMonitor::CurrentIndex() const
{
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// An index outside the list, -1 included, clears the current row. Callers can therefore pass a row
// count minus one even when the list is empty.
void TvnAvsIndMonitor::SetCurrentIndex(int index)
{
    if (index < 0 || index >= m_model->rowCount()) {
        m_list->setCurrentIndex(QModelIndex());
        return;
    }
    m_list->setCurrentIndex(m_model->index(index, 0));
}

// Resetting the model loses the current row and the scroll position, so both are read first. The
// items are laid out before the scroll bar is set, because its range would otherwise not yet fit
// the new rows and could cut the value. If row 9 was current and 7 rows remain, row 6 becomes
// current.
void TvnAvsIndMonitor::RebuildList()
{
    const int current = CurrentIndex();
    // A rebuilt list would start again at the top: the rows under the user's pointer stay.
    const int top = m_list->verticalScrollBar()->value();
    m_model->Reset();
    m_list->doItemsLayout();
    m_list->verticalScrollBar()->setValue(top);
    SetCurrentIndex(std::min(current, m_model->rowCount() - 1));
    m_list->viewport()->update();
    RefreshAccountsPage();
    UpdateActions();
}

void TvnAvsIndMonitor::RefreshAccountsPage()
{
    m_accountsPage->Refresh(m_layout);
    // Lines that come while the window is open show the page; it stays when they are gone.
    if (m_accountsPage->HasLines())
        ShowPages();
}

// Gives the page a third of the height when it appears: 500 is split into 334 and 166, the rows
// taking the rounding. A page already shown is left alone, so a division the user has dragged
// survives later refreshes.
void TvnAvsIndMonitor::ShowPages()
{
    if (!m_pages->isHidden())
        return;
    m_pages->show();
    // Before the window is first laid out the stretch factors share the height.
    if (const int height = m_splitter->height(); height > 0)
        m_splitter->setSizes({height - height / 3, height / 3});
}

// ---------------------------------------------------------------------------------------------
// Dropping a line of the accounts page or an account row on a row

int TvnAvsIndMonitor::RowUnder(const QPoint& position) const
{
    const QModelIndex at = m_list->indexAt(position);
    TRMRow* row = at.isValid() ? m_layout->GetVisibleRow(at.row()) : nullptr;
    // Dropped on an account or company row, an account goes to the row they stand on.
    while (row && (dynamic_cast<TVnAccountRow*>(row) || dynamic_cast<TVnBolagRad*>(row)))
        row = row->GetParentRow();
    return row ? m_layout->IndexOfRow(row) : -1;
}

// Answers 0 when the row can take the line, else the number of the message that explains why not.
// An account on no row passes as soon as the row takes accounts; a clash of intervals shows up
// later, as an exception from ConnectAccount. A line of the other list needs a balance layout that
// agrees to the move.
int TvnAvsIndMonitor::LineRefusal(int row, const TLayoutAccountLine& line) const
{
    if (m_layout->RowAcceptsAccounts(row) == 0)
        return kNoAccountsOnRow;
    if (line.List == TLayoutAccountList::NotConnected)
        return 0;
    auto* balance = dynamic_cast<TBalansAvsInd*>(m_layout);
    TRMPositions modes = 0;
    return balance && balance->CanMovePosNegEntry(row, line.Item, modes) ? 0 : kWrongSideOfBalance;
}

// Judges a drag without changing anything, so the same test serves each move and the final drop. A
// row that is not set means the drag is not ours to take; a row with a refusal means that the drop
// should be explained. Source is filled for account rows alone, and Drop tells the two kinds of
// drag apart by it.
TvnAvsIndMonitor::TLayoutDrop TvnAvsIndMonitor::DropAt(const QMimeData* data, const QPoint& position) const
{
    TLayoutDrop drop;
    const int row = m_layout && data ? RowUnder(position) : -1;
    if (row < 0)
        return drop;
    if (TLayoutAccountLine::Decode(data->data(kLayoutAccountLineMime), drop.Line)) {
        drop.Row = row;
        drop.Refusal = LineRefusal(row, drop.Line);
        return drop;
    }
    qint32 accountNo = 0;
    if (!TLayoutRowListModel::DecodeAccountRow(data, drop.Source, accountNo))
        return drop;
    // A drag from another window, or one that outlived a change of the rows, is not taken.
    const auto* account = dynamic_cast<const TVnAccountRow*>(m_layout->GetVisibleRow(drop.Source));
    const TRMRow* target = m_layout->GetVisibleRow(row);
    if (!account || account->AccountNo() != accountNo || !account->CanDrag())
        return drop;
    // Back on its own row the account stays where it is: nothing to do and nothing to say.
    if (target == account->GetParentRow())
        return drop;
    drop.Row = row;
    // One bit of the allowed positions counts here: 0b011 lets the account in, while 0b101 refuses
    // it although other positions are open.
    drop.Refusal = target->MoveTargets(account) & kAsFirstChild ? 0 : kNoAccountsOnRow;
    return drop;
}

// Expects a drop with a row, as checked in the event filter. A refusal ends in a message;
// otherwise the layout is changed and the list rebuilt, also after an exception, because the
// attempt may have replaced rows.
void TvnAvsIndMonitor::Drop(const TLayoutDrop& drop)
{
    if (drop.Refusal != 0) {
        const TRMRow* row = m_layout->GetVisibleRow(drop.Row);
        ShowGroupMessage(QStringLiteral("I%1").arg(drop.Refusal), drop.Refusal, row ? row->Caption() : QString());
        return;
    }
    const int top = m_list->verticalScrollBar()->value();
    const bool accountRow = drop.Source >= 0;
    int placed = -1;
    try {
        placed = accountRow ? m_document->MoveAccountTo(drop.Row, drop.Source)
                            : m_document->ConnectAccount(drop.Row, drop.Line.Item,
                                                         drop.Line.List == TLayoutAccountList::PosNeg);
    } catch (const EAvsIntervallError& error) {
        // The row keeps its intervals; the user learns which row holds the account already.
        ShowRefusal(accountRow ? kMoveRefused : kConnectRefused, error);
    }
    RebuildList();
    // RebuildList restores the scroll position but then selects a row, which can scroll the list,
    // so the position is set once more before the final selection.
    m_list->verticalScrollBar()->setValue(top);
    // A result of 0 or the initial -1 means that no new place is known. The selection then goes to
    // the dragged account row, or to the target row for a line from the accounts page.
    SelectInPlace(placed > 0 ? placed : accountRow ? drop.Source : drop.Row);
}

// Selects without moving the list under the user's pointer: a Qt item view scrolls to a new
// current item while auto scroll is on. The former setting is put back afterwards.
void TvnAvsIndMonitor::SelectInPlace(int index)
{
    const bool autoScroll = m_list->hasAutoScroll();
    m_list->setAutoScroll(false);
    SetCurrentIndex(std::min(index, m_model->rowCount() - 1));
    m_list->setAutoScroll(autoScroll);
}

// Names the row that already holds the account when the error knows it, else the row the error
// arose on. With neither, the message gets an empty caption.
void TvnAvsIndMonitor::ShowRefusal(int number, const EAvsIntervallError& error)
{
    const TRMRow* holder = error.ConflictRow() ? error.ConflictRow() : error.Row();
    ShowGroupMessage(QStringLiteral("I%1").arg(number), number, holder ? holder->Caption() : QString());
}

// Handles drags over the rows and answers true for them, which keeps the list view's own drop
// handling from running. Other events and other objects go on to the base class.
bool TvnAvsIndMonitor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_list->viewport())
        return TProtoMonitor::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so this cast holds for both event types.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const QMimeData* data = drag->mimeData();
        // A line or an account row enters the rows anywhere. Over a row it is taken also where the
        // row refuses it: only a drop that arrives can say why it cannot land.
        const bool accepted = event->type() == QEvent::DragEnter
                                  ? data->hasFormat(kLayoutAccountLineMime) || data->hasFormat(kLayoutAccountRowMime)
                                  : DropAt(data, drag->position().toPoint()).Row >= 0;
        if (accepted)
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* dropEvent = static_cast<QDropEvent*>(event);
        // The target is judged afresh, since the rows or the pointer may have changed after the
        // last move event.
        const TLayoutDrop drop = DropAt(dropEvent->mimeData(), dropEvent->position().toPoint());
        // A refused drop is not taken, so that no source counts it as moved.
        if (drop.Row >= 0 && drop.Refusal == 0)
            dropEvent->acceptProposedAction();
        else
            dropEvent->ignore();
        if (drop.Row >= 0)
            Drop(drop);
        return true;
    }
    default: return TProtoMonitor::eventFilter(watched, event);
    }
}

// Scrolls by the document's number of rows before selecting, so that the new current row keeps its
// place on the screen where possible. The value is held at 0 or above: at 10 with a delta of -15
// it becomes 0.
void TvnAvsIndMonitor::ScrollAndSelect()
{
    if (const int delta = m_document->ScrollDelta(); delta != 0) {
        QScrollBar* bar = m_list->verticalScrollBar();
        bar->setValue(std::clamp(bar->value() + delta, 0, std::max(0, m_model->rowCount())));
    }
    SetCurrentIndex(m_document->GetCurrentRow());
}

// Answers requests from the document: it can ask for the current row, have one selected or have
// the list rebuilt. Events from another sender are ignored. The notification flag returns to its
// former value, not simply to true, so a caller that had switched it off finds it still off.
void TvnAvsIndMonitor::Notify(TProtoGroup* sender, int event, std::intptr_t)
{
    if (!m_document || sender != m_document)
        return;
    // What the view does here must not come back to it as another notification.
    const bool notify = m_document->NotifyViews();
    m_document->SetNotifyViews(false);
    switch (event) {
    case kLayoutViewReadCurrentRow: m_document->SetCurrentRowFromView(CurrentIndex()); break;
    case kLayoutViewSelectCurrentRow: ScrollAndSelect(); break;
    case kLayoutViewRebuild: RebuildList(); break;
    default: break;
    }
    m_document->SetNotifyViews(notify);
}

// ---------------------------------------------------------------------------------------------
// Commands

void TvnAvsIndMonitor::ExecuteOnDocument(const std::function<bool(TVnAvsIndDoc&)>& command)
{
    if (m_document && CurrentIndex() >= 0)
        command(*m_document);
}

void TvnAvsIndMonitor::MoveCurrentRow(bool (TVnAvsIndDoc::*command)())
{
    const int current = CurrentIndex();
    if (!m_document || current < 0)
        return;
    // A refused move places the account again, on a new account row: keep what finds it.
    const auto* account = dynamic_cast<const TVnAccountRow*>(m_layout->GetVisibleRow(current));
    // Copied before the move because the account row object may be gone afterwards. Zero stands
    // for a row that is not an account row, in which case the old index is selected again after a
    // refusal.
    const qint32 accountNo = account ? account->AccountNo() : 0;
    const quint8 set = account ? account->IntervalSet() : 0;
    const TIntervalKinds kinds = account ? account->Kinds() : TIntervalKinds(0);
    try {
        (m_document->*command)();
    } catch (const EAvsIntervallError& error) {
        ShowRefusal(kMoveRefused, error);
        RebuildList();
        const int placed = accountNo != 0 ? m_layout->ReplaceAccount(set, accountNo, kinds) : 0;
        SelectInPlace(placed > 0 ? placed : current);
    }
}

// A window keeps its statement for life. Choosing the other one sets the list back to this
// window's own entry and queues the shell action that shows the other window; without shell hooks
// just the reset happens.
void TvnAvsIndMonitor::StatementChosen(int index)
{
    const int own = m_balance ? kBalanceItem : kIncomeItem;
    if (index == own)
        return;
    m_statements->setCurrentIndex(own);
    if (IVnShellHooks* hooks = VnShellHooks())
        hooks->QueueAction(index == kIncomeItem ? QStringLiteral("ShowIncomeRowmanagerAction")
                                                : QStringLiteral("ShowBalanceRowmanagerAction"));
}

void TvnAvsIndMonitor::CopyRowGuid()
{
    const TRMRow* row = m_layout ? m_layout->GetVisibleRow(CurrentIndex()) : nullptr;
    if (row)
        QApplication::clipboard()->setText(row->GUID());
}

// Derives the enabled states from the current row, the layout and the group. Without a layout or a
// current row, the row commands are disabled.
void TvnAvsIndMonitor::UpdateActions()
{
    const int index = CurrentIndex();
    const TRMRow* row = m_layout && index >= 0 ? m_layout->GetVisibleRow(index) : nullptr;
    const int last = m_layout ? m_layout->VisibleRowCount() - 1 : -1;
    const bool k3 = IsK3Group();
    auto enable = [this](const char* name, bool enabled) {
        if (QAction* action = Action(QLatin1String(name)))
            action->setEnabled(enabled);
    };
    enable("AddRowAction", row && row->AllowedAddModes() != 0);
    enable("DeleteRowAction", row && row->CanDelete());
    // The first and last rows of the balance sheet stay in place, and row 1 may not pass row 0.
    // With 10 visible rows that can be dragged, up is open for rows 2 to 8 and down for rows 1 to
    // 8. In the income statement up is open for 1 to 9 and down for 0 to 8.
    enable("MoveUpAction", row && row->CanDrag() && index != 0 && (!m_balance || (index != 1 && index != last)));
    enable("MoveDownAction", row && row->CanDrag() && index != last && (!m_balance || index != 0));
    enable("ShowLessAction", m_layout && m_layout->CanShowFewerLevels());
    enable("ShowMoreAction", m_layout && m_layout->CanShowMoreLevels());
    enable("SelectDiffRowAction", !k3 && row && row->CanDelete() && row->RowTypeIndex() != 0);
    enable("SelectYearResultRowAction", !k3 && row && row->CanDelete());
    IGroupRoot* root = m_layout ? m_layout->GroupRoot() : nullptr;
    enable("ConnectRowToAMAction", root && root->IsAcquisitionActive());
}

// ---------------------------------------------------------------------------------------------

TvnBalansAvsIndMonitor::TvnBalansAvsIndMonitor(QWidget* owner, TVnAvsIndDoc* document)
    : TvnAvsIndMonitor(owner, document, true)
{
}

// The form for a window placed in a host, which also passes a fixed monitor name to the base
// class. The balance flag is the same as in the form without a host.
TvnBalansAvsIndMonitor::TvnBalansAvsIndMonitor(QWidget* owner, TVnAvsIndDoc* document, QWidget* host)
    : TvnAvsIndMonitor(owner, document, true, QStringLiteral("VnBalansAvsIndMonitor"), host)
{
}

// With the balance flag off, the special row actions and the copying of row GUIDs are never
// created, and moves have no fixed first and last row.
TvnResultatAvsIndMonitor::TvnResultatAvsIndMonitor(QWidget* owner, TVnAvsIndDoc* document)
    : TvnAvsIndMonitor(owner, document, false)
{
}

TvnResultatAvsIndMonitor::TvnResultatAvsIndMonitor(QWidget* owner, TVnAvsIndDoc* document, QWidget* host)
    : TvnAvsIndMonitor(owner, document, false, QStringLiteral("VnResultatAvsIndMonitor"), host)
{
}

#include "moc_AvsIndMonitor.cpp"
