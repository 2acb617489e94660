// The cash-flow table view's document, cells, synchronised scrolling and commands.
#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "platform/Messages.h"
#include "tables/CashFlowDocumentNavigators.h"
#include "tables/CfGridManager.h"
#include "tables/VnCashFlowDocs.h"
#include "tables/VnCashFlowRowManager.h"
#include "tables/VnColumn.h"
#include "tables/VnGrid.h"
#include "tables/ui/CashFlowTableForm.h"
#include "tables/ui/AmountFit.h"
#include "tables/ui/CfRowList.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>

namespace {
// Background of cells that cannot be typed into; the editable ones are white.
constexpr QRgb kCfGrayCells = 0xE6E6E6;
constexpr int kCfEditFieldCommand = 5222;
// Column of the totals table, counted from 0, that can be typed into; CellEditable refuses the
// others there.
constexpr int kCfTotalEditColumn = 2;
// Columns 0 and 1 of the totals table cannot be deleted.
constexpr int kCfFirstPeriodToDelete = 2;
// Cells take amounts of at most 11 characters.
constexpr int kCfCellCharacters = 11;
// Room beside a row caption: the list draws it two pixels in from its edge, and a margin after it
// keeps it off the first table.
constexpr int kCfCaptionMargins = 8;
} // namespace

// Works for a null document too: row and column counts then come out as 0 and the view is empty.
void TCashFlowTableForm::ShowDocument(TVnCashFlowTableDoc* document)
{
    // Held false during the calculation and the rebuild, so that Notify ignores refresh events
    // until the pointers and the table agree. The two calls at the end then fill the view once.
    m_initialised = false;
    m_document = document;
    m_layout = document ? &document->Layout() : nullptr;
    m_table = document ? document->Table() : nullptr;
    SetGroup(document);
    if (m_layout && m_table) {
        // Opening the view calculates the cash flow and builds the table again.
        m_layout->BeginUpdate();
        m_layout->EndUpdate();
        m_table->Rebuild();
    }
    m_initialised = true;
    if (IGroupRoot* root = document ? document->GroupRoot() : nullptr)
        AddToNavigationHistory(std::make_unique<TCashFlowTableDocumentNavigator>(
            root->RootId(), QStringLiteral("ShowTableCashFlowAction")));
    BuildColumns();
    RefreshRows();
}

void TCashFlowTableForm::Replace(TProtoGroup* document, std::intptr_t)
{
    // A group of another class becomes null here and empties the view.
    ShowDocument(dynamic_cast<TVnCashFlowTableDoc*>(document));
    show();
}

int TCashFlowTableForm::Exec(QWidget*)
{
    show();
    return 0;
}

// Columns and rows are built again at each showing. Focus goes to the adjustments so that
// ActivePart finds a table and the column commands can be used at once.
void TCashFlowTableForm::showEvent(QShowEvent* event)
{
    TProtoMonitor::showEvent(event);
    BuildColumns();
    RefreshRows();
    m_tables[kAdjustments]->setFocus();
    UpdateScrollBars();
}

void TCashFlowTableForm::resizeEvent(QResizeEvent* event)
{
    TProtoMonitor::resizeEvent(event);
    UpdateScrollBars();
}

// The splitter's size decides the pane widths, and the totals' viewport height decides how many
// rows are visible. The event is passed on in either case.
bool TCashFlowTableForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_splitter)
            FitPanes();
        else if (watched == m_tables[kSums]->viewport())
            UpdateScrollBars();
    }
    return TProtoMonitor::eventFilter(watched, event);
}

// A grid that is not null implies that m_table is set, and the callers use m_table on the strength
// of it. Parts other than the first two get the totals' grid.
TVnGrid* TCashFlowTableForm::GridOf(int part) const
{
    if (!m_table)
        return nullptr;
    return part == kBase ? &m_table->BaseGrid() : part == kAdjustments ? &m_table->AdjustmentGrid() : &m_table->SumGrid();
}

void TCashFlowTableForm::BuildColumns()
{
    for (TTkOvcTable* table : m_tables) {
        table->setUpdatesEnabled(false);
        // The reset makes the view take up the new number of columns, and a width can be set just
        // for a column that exists.
        table->PartModel()->Reset();
        if (TVnGrid* grid = GridOf(table->Part())) {
            // The row test matches PartColumnCount, which reports no columns while the table has
            // no rows.
            for (int c = 0; c < grid->ColumnCount() && m_table->RowCount() > 0; ++c) {
                // A column the user did not size is at least as wide as its widest amount, which
                // would otherwise show as a run of "#".
                const TVnColumn* model = grid->GetColumn(c);
                // A stored width of 60 with amounts needing 74 gives 74, while a column the user
                // set to 40 stays at 40.
                const int width = model->SizedByUser() ? model->Width()
                                                       : qMax(model->Width(), WidestAmountWidth(table, c));
                table->setColumnWidth(c, width);
            }
        }
        table->setUpdatesEnabled(true);
    }
    // Reads the column widths just set, and the scroll bars in turn depend on the pane widths.
    FitPanes();
    UpdateScrollBars();
}

void TCashFlowTableForm::FitPanes()
{
    constexpr int kPanes = 4;
    std::array<QWidget*, kPanes> panes{m_listPane, m_panes[kBase], m_panes[kAdjustments], m_panes[kSums]};
    std::array<int, kPanes> least{};
    std::array<int, kPanes> whole{};
    const int captions = m_layout ? m_layout->TableCaptionWidth(m_list->font()) + kCfCaptionMargins : 0;
    // The list's least and whole widths are equal, so it takes no part in the sharing of spare
    // room below.
    least[0] = whole[0] = qMax(captions, m_listPane->minimumSizeHint().width());
    for (int part = kBase; part <= kSums; ++part) {
        const TTkOvcTable* table = m_tables[size_t(part)];
        int widest = 0;
        int all = 0;
        for (int c = 0; c < table->PartModel()->columnCount(); ++c) {
            widest = qMax(widest, table->columnWidth(c));
            all += table->columnWidth(c);
        }
        // The frame lies outside the viewport on both sides, so it is added to the column widths.
        const int frame = 2 * table->frameWidth();
        // The pane's heading and bar set its least width too.
        least[size_t(part + 1)] = qMax(m_panes[size_t(part)]->minimumSizeHint().width(), widest + frame);
        whole[size_t(part + 1)] = qMax(least[size_t(part + 1)], all + frame);
    }
    QList<int> widths;
    // What remains after the three handles between four panes. It falls below zero when the least
    // widths do not fit; then no pane grows, and their minimum widths hold.
    int room = m_splitter->width() - m_splitter->handleWidth() * (kPanes - 1);
    for (int i = 0; i < kPanes; ++i) {
        panes[size_t(i)]->setMinimumWidth(least[size_t(i)]);
        widths << least[size_t(i)];
        room -= least[size_t(i)];
    }
    // Index 0 is the list, hence part + 1. For example, a room of 985 and least widths of 200,
    // 100, 100 and 100 leave 485. If the totals want 300, the base 150 and the adjustments 120 in
    // all, they grow by 200, 50 and 20. The last 215 make the adjustments 335, and the sum is 985
    // again.
    for (const int part : {kSums, kBase, kAdjustments}) {
        const int grow = qMax(0, qMin(whole[size_t(part + 1)] - widths[part + 1], room));
        widths[part + 1] += grow;
        room -= grow;
    }
    // The rest goes to the adjustments, where the user adds columns, as the worksheets do.
    widths[kAdjustments + 1] += qMax(0, room);
    // Equal sizes are not set again, which saves a layout pass on resizes that change nothing.
    if (widths != m_splitter->sizes())
        m_splitter->setSizes(widths);
}

int TCashFlowTableForm::WidestAmountWidth(const TTkOvcTable* table, int column) const
{
    const QFontMetrics metrics(table->font());
    int widest = 0;
    // Measures the same text that PaintCell draws, after scaling and blanking.
    for (int row = 0; row < table->model()->rowCount(); ++row)
        widest = qMax(widest, metrics.horizontalAdvance(PartData(table, row, column, Qt::DisplayRole).toString()));
    // The caption stands above the amounts, in bold while its column is active.
    QFont bold = table->font();
    bold.setBold(true);
    // A widest text of 58 pixels asks for 64, which leaves it whole after PaintCell's margins of 4
    // and the grid line. Measuring the heading in bold keeps it from outgrowing the column when
    // its cell becomes active.
    widest = qMax(widest, QFontMetrics(bold).horizontalAdvance(PartHeader(table, column, Qt::DisplayRole).toString()));
    // The text stands two pixels in from each edge, and the grid line takes one.
    return widest > 0 ? widest + 6 : 0;
}

// Resets the models of the list and tables while keeping the place. Resetting drops the current
// row and can move the scroll position, so both are saved first; a row that no longer exists is
// not selected again.
void TCashFlowTableForm::RefreshRows()
{
    const int current = m_list->currentIndex().row();
    const int top = m_vScroll->value();
    // Without this, selecting the row again would reach SelectListRow and be written to the
    // document as the user's choice.
    m_syncing = true;
    m_model->Reset();
    for (TTkOvcTable* table : m_tables)
        table->PartModel()->Reset();
    if (current >= 0 && current < m_model->rowCount())
        m_list->setCurrentIndex(m_model->index(current, 0));
    m_syncing = false;
    // Sets the new maximum before SyncTop bounds the old position by it: a top row of 40 becomes
    // 25 when 25 is the last possible one. m_syncing must be false by now, or SyncTop would return
    // at once.
    UpdateScrollBars();
    SyncTop(top);
    const QStringList notices = m_layout ? m_layout->Notices() : QStringList();
    m_notices->setText(notices.join(u'\n'));
    m_notices->setVisible(!notices.isEmpty());
}

void TCashFlowTableForm::Notify(TProtoGroup* sender, int event, std::intptr_t)
{
    if (!m_document || sender != m_document)
        return;
    // The rows come first, and BuildColumns then measures the refreshed amounts for the widths.
    if (event == kCfTableViewRefresh && m_initialised) {
        RefreshRows();
        BuildColumns();
    } else if (event == 2) {
        // Gives 1 for the adjustments, 2 for the totals and 0 when the focus is in neither.
        m_document->SetActiveTable(quint8(ActivePart()));
    }
}

void TCashFlowTableForm::HandleCommand(TMessage& message)
{
    TProtoMonitor::HandleCommand(message);
    if (message.Msg != kWmCommand || int(message.WParam & 0xFFFF) != kCfEditFieldCommand)
        return;
    for (TTkOvcTable* table : m_tables) {
        // While a cell is being edited its editor holds the focus and not the table, so the
        // command does not start a second edit.
        if (table->hasFocus())
            table->EditActiveCell();
    }
}

// ---------------------------------------------------------------------------------------------
// Cells

int TCashFlowTableForm::PartRowCount(const TTkOvcTable*) const
{
    // The same count serves the list and the three tables, so a row number means the same row in
    // each of them.
    return m_layout ? m_layout->TableRowCount() : 0;
}

int TCashFlowTableForm::PartColumnCount(const TTkOvcTable* table) const
{
    TVnGrid* grid = GridOf(table->Part());
    return grid && m_table->RowCount() > 0 ? grid->ColumnCount() : 0;
}

// Takes the column before the row, as the grid manager does, while PartData and CellEditable take
// the row first. Without a table the value is 0.
double TCashFlowTableForm::ValueAt(int part, int column, int row) const
{
    if (!m_table)
        return 0;
    switch (part) {
    case kBase: return m_table->BaseValueAt(column, row);
    case kAdjustments: return m_table->AdjustmentValueAt(column, row);
    default: return m_table->SumValueAt(column, row);
    }
}

bool TCashFlowTableForm::ShownValueAt(int part, int column, int row, double& value) const
{
    value = ValueAt(part, column, row);
    TVnGrid* grid = GridOf(part);
    const TVnColumn* model = grid ? grid->GetColumn(column) : nullptr;
    // A missing grid or column counts as shown, with the plain value from ValueAt.
    return !model || m_table->ShownValue(*model, row, value);
}

// The blank test comes before the roles, so a blank cell has neither an edit value nor a tooltip.
// Editing gets the unscaled value, while the display text is scaled to the layout's unit.
QVariant TCashFlowTableForm::PartData(const TTkOvcTable* table, int row, int column, int role) const
{
    double value = 0;
    // A figure the year cannot make stays blank.
    if (!ShownValueAt(table->Part(), column, row, value))
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    if (role == Qt::EditRole)
        return value;
    if (role == Qt::DisplayRole && m_table && m_table->IsCheckRow(row))
        // A check that ties out says so with its 0: blank is a check that cannot be made.
        return FormatScreenAmount(m_layout->ValueScale() == vsMillion ? kAmountOneDecimal : 0,
                                  m_table->ScaledAmount(value));
    if (role == Qt::DisplayRole && m_table)
        return CellAmountText(m_table->ScaledAmount(value), m_layout->ValueScale() == vsMillion);
    // An amount its cell cannot show whole reads whole here.
    if (role == Qt::ToolTipRole && m_table) {
        // Calls itself for the display text and measures it against the cell less two pixels on
        // each side, as PaintCell does, so the tooltip appears where the drawn amount is cut.
        const QString text = PartData(table, row, column, Qt::DisplayRole).toString();
        const QRect cell = table->visualRect(table->model()->index(row, column)).adjusted(2, 0, -2, 0);
        bool cut = false;
        FittedAmount(text, table->fontMetrics(), cell.width(), cut);
        return cut ? text : QString();
    }
    return {};
}

QVariant TCashFlowTableForm::PartHeader(const TTkOvcTable* table, int column, int role) const
{
    TVnGrid* grid = GridOf(table->Part());
    TVnColumn* model = grid ? grid->GetColumn(column) : nullptr;
    if (role == Qt::DisplayRole && model)
        return m_table->ColumnCaption(*model);
    return {};
}

// Decides for the model, for the white or grey background and for PartSetValue, so a cell that
// looks open to typing is one that takes a value. The base table takes none, and the totals take
// them in one column.
bool TCashFlowTableForm::CellEditable(int part, int row, int column) const
{
    if (part == kBase || (part == kSums && column != kCfTotalEditColumn))
        return false;
    TVnGrid* grid = GridOf(part);
    const TVnCell* cell = grid ? grid->GetCell(column, row) : nullptr;
    // The check is worked out from the column's own figures, and a figure the column's year
    // could not make is not typed over.
    double value = 0;
    // The cell is tested first: a cell implies a grid and so m_table, which the later terms use.
    return cell && !cell->IsSum() && !cell->Locked() && !m_table->IsCheckRow(row)
           && ShownValueAt(part, column, row, value);
}

bool TCashFlowTableForm::PartEditable(const TTkOvcTable* table, int row, int column) const
{
    return CellEditable(table->Part(), row, column);
}

void TCashFlowTableForm::PartSetValue(TTkOvcTable* table, int row, int column, double value)
{
    // Tested here as well, so that a value for a closed cell is dropped however it arrives. Base
    // cells do not pass, which is why the other branch below can mean the totals.
    if (!m_table || !CellEditable(table->Part(), row, column))
        return;
    if (table->Part() == kAdjustments)
        m_table->SetAdjustmentValue(column, row, value);
    else
        m_table->SetSumValue(column, row, value);
    // The row is repainted in each table, since a figure typed in one can show in another.
    for (TTkOvcTable* other : m_tables)
        other->InvalidateRow(row);
}

void TCashFlowTableForm::PaintCell(TTkOvcTable* table, QPainter* painter, const QRect& rect, int row, int column)
{
    painter->save();
    const bool editable = CellEditable(table->Part(), row, column);
    const bool active = table->ActiveRow() == row && table->ActiveCol() == column;
    // Selecting a row in the list gives the tables an active cell without giving them the focus,
    // and this highlight shows the row in cells that cannot be edited. With the focus, a frame
    // marks the active cell instead.
    if (!editable && active && !table->hasFocus()) {
        painter->fillRect(rect, palette().color(QPalette::Highlight));
        painter->setPen(palette().color(QPalette::HighlightedText));
    } else {
        painter->fillRect(rect, editable ? QColor(Qt::white) : QColor::fromRgb(kCfGrayCells));
        painter->setPen(palette().color(QPalette::WindowText));
        if (active && table->hasFocus())
            painter->drawRect(rect.adjusted(0, 0, -1, -1));
    }
    // A check that does not tie out stands out in every table.
    if (double value = 0; m_table && m_table->IsCheckRow(row) && ShownValueAt(table->Part(), column, row, value)
                          && m_table->ScaledAmount(value) != 0)
        painter->setPen(QColor(176, 0, 0));
    // The same margins are assumed by WidestAmountWidth and by the tooltip in PartData; change the
    // three together.
    const QRect textRect = rect.adjusted(2, 0, -2, 0);
    bool tooWide = false;
    const QString text = CfFittedText(PartData(table, row, column, Qt::DisplayRole).toString(), painter->fontMetrics(),
                                      textRect.width(), tooWide);
    if (!text.isEmpty())
        painter->drawText(textRect, int(Qt::AlignRight | Qt::AlignVCenter), text);
    painter->restore();
}

void TCashFlowTableForm::PaintHeader(TTkOvcTable* table, QPainter* painter, const QRect& rect, int column)
{
    painter->save();
    painter->fillRect(rect, palette().color(QPalette::Button));
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    QFont font = painter->font();
    // Bold marks the active column, and just in the table that has the focus.
    font.setBold(table->hasFocus() && table->ActiveCol() == column);
    painter->setFont(font);
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(rect.adjusted(2, 2, -2, 0), int(Qt::AlignLeft | Qt::AlignTop),
                      PartHeader(table, column, Qt::DisplayRole).toString());
    TVnGrid* grid = GridOf(table->Part());
    TVnColumn* model = grid ? grid->GetColumn(column) : nullptr;
    if (table->Part() == kAdjustments && model && model->HasComments()) {
        // Marks a commented column with a red corner. For a heading 19 pixels high half is 9, so
        // with its top right corner at (99, 0) the triangle runs to (90, 0) and (99, 9).
        const int half = rect.height() / 2;
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(255, 0, 0));
        painter->drawPolygon(QPolygon({rect.topRight(), rect.topRight() - QPoint(half, 0),
                                       rect.topRight() + QPoint(0, half)}));
    }
    painter->restore();
}

// True keeps the key from the editor. Backspace, arrows and the like carry no single printable
// character and pass. A digit typed after 10 characters goes in, after 11 it is held back, and
// letters are held back at any length.
bool TCashFlowTableForm::EditorKey(TTkOvcTable*, QLineEdit* editor, QKeyEvent* event)
{
    const QString text = event->text();
    if (text.size() != 1 || !text.at(0).isPrint())
        return false;
    const QChar c = text.at(0);
    const bool allowed = c.isDigit() || c == u',' || c == u'.' || c == u'-';
    return !allowed || editor->text().size() >= kCfCellCharacters;
}

// ---------------------------------------------------------------------------------------------
// Scrolling together

void TCashFlowTableForm::UpdateScrollBars()
{
    const int rows = m_layout ? m_layout->TableRowCount() : 0;
    // The totals' viewport stands for the three tables, which have the same heading and bar
    // heights. The lower bounds avoid division by zero and a page of no rows before the layout has
    // given the tables a height.
    const int visible = qMax(1, m_tables[kSums]->viewport()->height() / qMax(1, m_rowHeight));
    // With 40 rows and 10 visible the maximum is 30, so the last page ends with the last row; when
    // everything fits it is 0.
    const int maximum = qMax(0, rows - visible);
    for (int part = kBase; part <= kSums; ++part) {
        TTkOvcTable* table = m_tables[size_t(part)];
        table->SetLastTopRow(maximum);
        QScrollBar* bar = m_hScrolls[size_t(part)];
        const bool syncing = m_syncing;
        // Setting the bar can run its slot, which may move the active cell; the flag stops
        // ActiveCellChanged from carrying that to the other tables. The former value is restored
        // for callers that already hold the flag.
        m_syncing = true;
        bar->setMaximum(qMax(0, table->ScrollColumnCount()));
        bar->setValue(table->LeftCol());
        bar->setEnabled(bar->maximum() > 0);
        m_syncing = syncing;
    }
    // Set outside the guarded part: if the new maximum is below the present value, the bar changes
    // its value and SyncTop brings the list and tables along.
    m_vScroll->setMaximum(maximum);
    m_vScroll->setPageStep(visible);
    m_vScroll->setEnabled(maximum > 0);
}

// Brings the list, the tables and the shared bar to the same top row. Each of them reports its own
// change, which would call this again, so the flag makes those calls return.
void TCashFlowTableForm::SyncTop(int top)
{
    if (m_syncing)
        return;
    top = qBound(0, top, m_vScroll->maximum());
    m_syncing = true;
    m_list->verticalScrollBar()->setValue(top);
    for (TTkOvcTable* table : m_tables)
        table->SetTopRow(top);
    m_vScroll->setValue(top);
    m_syncing = false;
}

// Selects the row in the list and tables and records it in the document. A row outside the layout
// is ignored.
void TCashFlowTableForm::SelectListRow(int row)
{
    if (!m_layout || row < 0 || row >= m_layout->TableRowCount())
        return;
    m_syncing = true;
    m_list->setCurrentIndex(m_model->index(row, 0));
    // Read after the selection, because making a row current may scroll the list to it; the tables
    // then follow the list's position.
    const int top = m_list->verticalScrollBar()->value();
    for (TTkOvcTable* table : m_tables) {
        // Each table keeps its own active column, or takes column 0 if it had none; a table
        // without columns has no cell to activate.
        if (table->PartModel()->columnCount() > 0)
            table->SetActiveCell(row, qMax(0, table->ActiveCol()));
        table->SetTopRow(top);
    }
    m_vScroll->setValue(top);
    m_syncing = false;
    if (m_document)
        m_document->SetSelectedRow(row);
}

// The counterpart of SelectListRow for a cell chosen in a table: here that table's position leads
// and the others follow. Changes that this method causes itself return at the flag.
void TCashFlowTableForm::ActiveCellChanged(TTkOvcTable* table, int row)
{
    if (m_syncing || row < 0)
        return;
    m_syncing = true;
    const int top = table->TopRow();
    for (TTkOvcTable* other : m_tables) {
        if (other != table && other->PartModel()->columnCount() > 0)
            other->SetActiveCell(row, qMax(0, other->ActiveCol()));
        other->SetTopRow(top);
    }
    m_list->setCurrentIndex(m_model->index(row, 0));
    // Set after the current row, whose selection may have scrolled the list away from the table's
    // position.
    m_list->verticalScrollBar()->setValue(top);
    m_vScroll->setValue(top);
    m_syncing = false;
    if (m_document)
        m_document->SetSelectedRow(row);
    // The active column may have changed along with the row, and the delete command depends on it.
    UpdateActions();
}

// ---------------------------------------------------------------------------------------------
// Keys and commands

bool TCashFlowTableForm::TableKey(TTkOvcTable* table, QKeyEvent* event)
{
    if (table->Part() == kBase)
        return false;
    switch (event->key()) {
    case Qt::Key_Menu:
        // A key brings no mouse position, so the menu opens at the centre of the active cell, or
        // of cell (0, 0) when there is none.
        OpenPopup(table, table->visualRect(table->PartModel()->index(qMax(0, table->ActiveRow()),
                                                                      qMax(0, table->ActiveCol())))
                             .center());
        return true;
    case Qt::Key_Delete: table->EditActiveCell(); return true;
    default: break;
    }
    const QString text = event->text();
    // Typing a number starts no edit: the editor opens by Delete, the edit command or a double click.
    return text.size() == 1 && (text.at(0).isDigit() || text.at(0) == u',' || text.at(0) == u'-');
}

void TCashFlowTableForm::OpenPopup(TTkOvcTable* table, const QPoint& at)
{
    if (table->Part() == kBase)
        return;
    // The position is in viewport coordinates. Beside the cells no index is found, and the active
    // cell stays as it was.
    const QModelIndex cell = table->indexAt(at);
    if (cell.isValid())
        table->SetActiveCell(cell.row(), cell.column());
    // Must come before UpdateActions, which enables commands for the table that has the focus.
    table->setFocus();
    if (m_document && cell.isValid())
        m_document->SetSelectedRow(cell.row());
    UpdateActions();
    (table->Part() == kAdjustments ? m_adjustmentMenu : m_totalMenu)->popup(table->viewport()->mapToGlobal(at));
}

// 0 means that neither the adjustments nor the totals have the focus. It equals kBase, so focus in
// the base table counts as no active part. An open cell editor is a child of its table and counts
// as that table.
int TCashFlowTableForm::ActivePart() const
{
    QWidget* focus = QApplication::focusWidget();
    for (int part = kAdjustments; part <= kSums; ++part) {
        TTkOvcTable* table = m_tables[size_t(part)];
        if (focus && (focus == table || table->isAncestorOf(focus)))
            return part;
    }
    return 0;
}

void TCashFlowTableForm::UpdateActions()
{
    const int part = ActivePart();
    const int column = part ? m_tables[size_t(part)]->ActiveCol() : -1;
    Action(QStringLiteral("NewColumnAction"))->setEnabled(part != 0);
    Action(QStringLiteral("EditColumnAction"))->setEnabled(part != 0 && column >= 0);
    // The first adjustment column and the first two columns of the totals cannot be deleted.
    Action(QStringLiteral("DeleteColumnAction"))
        ->setEnabled((part == kAdjustments && column > 0) || (part == kSums && column >= kCfFirstPeriodToDelete));
    Action(QStringLiteral("CommentAction"))->setEnabled(part == kAdjustments && column >= 0);
}

void TCashFlowTableForm::RunColumnCommand(const QString& name)
{
    // Brings the enabled states up to date before they are tested, since that test is what keeps a
    // command from running on a column it does not suit.
    UpdateActions();
    QAction* action = Action(name);
    const int part = ActivePart();
    if (!m_table || !action || !action->isEnabled() || part == 0)
        return;
    const int column = m_tables[size_t(part)]->ActiveCol();
    const bool adjustments = part == kAdjustments;
    bool done = false;
    if (name == QLatin1String("NewColumnAction"))
        done = adjustments ? m_table->NewAdjustmentColumn() : m_table->RequestNewPeriodColumn();
    else if (name == QLatin1String("EditColumnAction"))
        done = adjustments ? m_table->EditAdjustmentColumn(column) : m_table->RequestEditPeriodColumn(column);
    else if (name == QLatin1String("DeleteColumnAction"))
        done = adjustments ? m_table->DeleteAdjustmentColumn(column) : m_table->RequestDeletePeriodColumn(column);
    else if (name == QLatin1String("CommentAction") && adjustments && m_table->EditAdjustmentComment(column)) {
        // A comment alters no column, so refreshing the rows is enough and done stays false.
        // m_document needs no test, because ShowDocument takes m_table from it.
        RefreshRows();
        m_document->SetModified(true);
    }
    if (done)
        BuildColumns();
    // The active column may have moved or gone with the change, so the commands are judged anew.
    UpdateActions();
}
