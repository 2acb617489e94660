/*
 * A grid whose columns may carry a control bound to a model address, with one row shown per row of
 * a grid node. Columns hold a pointer back to the grid and report their changes through it, while
 * the grid takes their controls onto its viewport. BindColumnEditors joins grid and controls to a
 * view; RefreshGridModel then looks up the grid node and sets the row count, and ModelChanged
 * keeps rows and heights in step. Grid rows include the fixed ones, whereas addresses count model
 * rows from 1, so the address methods convert between them. Flags cut off notices during
 * destruction and while the grid sets widths itself.
 */
#include "System/Base/ui/MvEndless.h"

#include "System/Base/modelview/MvTreeGrid.h"
#include "System/Base/modelview/MvValueNodes.h"
#include "System/Base/ui/EndlessColumnHandlers.h"
#include "System/Base/ui/ImageList.h"
#include "System/Base/ui/SystemColors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QStyle>

namespace {

TView* ControlView(QWidget* control)
{
    // A cast across from the widget to its bound side; a null control, or one that is not bound,
    // yields no view.
    auto* bound = dynamic_cast<TMvBoundControl*>(control);
    return bound ? bound->View() : nullptr;
}

} // namespace

// --- TMvEndlessColumn ---------------------------------------------------------------------------

TMvEndlessColumn::TMvEndlessColumn(const QString& caption, int width, Qt::Alignment alignment, QWidget* control)
    : m_caption(caption),
      m_captionLines(QString(caption).remove(u'\r').split(u'\n')),
      m_width(width),
      m_alignment(alignment),
      m_control(control)
{
}

TMvEndlessColumn::~TMvEndlessColumn() = default;

void TMvEndlessColumn::Changed()
{
    if (m_grid)
        m_grid->ColumnsChanged();
}

void TMvEndlessColumn::SetCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    // Works on a copy, as remove changes the string: "Net\r\nprice" becomes the two lines "Net"
    // and "price".
    m_captionLines = QString(caption).remove(u'\r').split(u'\n');
    Changed();
}

void TMvEndlessColumn::SetWidth(int width)
{
    // An equal width stops here, so when ColWidthsChanged copies the widths back, just the columns
    // that differ announce a change.
    if (width == m_width)
        return;
    m_width = width;
    Changed();
}

void TMvEndlessColumn::SetAlignment(Qt::Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    Changed();
}

void TMvEndlessColumn::SetSplitTextInLines(bool on)
{
    if (on == m_splitTextInLines)
        return;
    m_splitTextInLines = on;
    Changed();
}

void TMvEndlessColumn::SetControl(QWidget* control)
{
    if (control == m_control)
        return;
    // The old control must let go of the grid's event filters while m_control still points to it.
    // FindHandler, in turn, has to wait for the new pointer, because it looks the handler up by
    // m_control.
    if (m_grid && m_control)
        m_grid->ReleaseControl(m_control);
    m_control = control;
    FindHandler();
    if (m_grid && control)
        m_grid->AdoptControl(control);
    Changed();
}

void TMvEndlessColumn::FindHandler()
{
    m_handler = TRegisteredEndlessColumnHandlers::Instance().Find(m_control);
}

// --- TMvEndlessColumns --------------------------------------------------------------------------

TMvEndlessColumns::~TMvEndlessColumns()
{
    // The columns are destroyed after this body; without a grid pointer they can no longer call
    // into a grid that may be going away as well.
    for (const auto& column : m_items)
        column->m_grid = nullptr;
}

TMvEndlessColumn* TMvEndlessColumns::Insert(int index, std::unique_ptr<TMvEndlessColumn> column)
{
    // Taken before the move below empties the unique pointer. The column must not be null.
    TMvEndlessColumn* inserted = column.get();
    inserted->m_grid = m_grid;
    // The index is clamped: with three columns, -1 inserts at the front and 99 at the end.
    m_items.insert(m_items.begin() + qBound(0, index, Count()), std::move(column));
    if (m_grid) {
        // The count comes first, because SetColumnWidths stops at ColCount() and would leave the
        // last column without its width.
        m_grid->SetColCount(Count());
        m_grid->AdjustWidth();
    }
    if (inserted->Control()) {
        inserted->FindHandler();
        // Columns collected without a grid get their controls adopted later, in SetColumns.
        if (m_grid)
            m_grid->AdoptControl(inserted->Control());
    }
    return inserted;
}

void TMvEndlessColumns::Clear()
{
    for (const auto& column : m_items) {
        // Done before m_items is cleared, while the column can still name its control.
        if (m_grid && column->Control())
            m_grid->ReleaseControl(column->Control());
        column->m_grid = nullptr;
    }
    m_items.clear();
    if (m_grid)
        m_grid->SetColCount(0);
}

// --- TMvInplaceEdit -----------------------------------------------------------------------------

TMvInplaceEdit::TMvInplaceEdit(TMvEndless& grid) : TInplaceEditor(grid.viewport()), m_grid(grid)
{
    // The editor must not take the focus from the column's control, which is what the user types
    // into.
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void TMvInplaceEdit::Place(const QRect& cell)
{
    // The editor gets no size of its own: the column's control is what shows in the cell, and this
    // widget serves to receive the grid's keys.
    setGeometry(cell.left(), cell.top(), 0, 0);
    show();
    m_grid.ShowCellControl(m_grid.Col(), m_grid.Row(), true);
}

void TMvInplaceEdit::keyPressEvent(QKeyEvent* event)
{
    const int col = m_grid.Col();
    QWidget* control = col < m_grid.Columns().Count() ? m_grid.Columns().Items(col)->Control() : nullptr;
    // Taken in any case: passed on to the grid, a character would open this editor again.
    event->accept();
    if (!control || !control->isVisible() || !IsTypedCharacter(event))
        return;
    // The widget of the control that has the focus takes the character, as if it had been typed there.
    QWidget* target = QApplication::focusWidget();
    if (!target || (target != control && !control->isAncestorOf(target)))
        target = control;
    // A new event, so that whatever the target does with its accepted flag leaves the original
    // accepted.
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat());
    QCoreApplication::sendEvent(target, &copy);
}

// --- TMvEndless: properties and binding ---------------------------------------------------------

TMvEndless::TMvEndless(QWidget* parent)
    : TDrawGrid(parent),
      m_columns(std::make_unique<TMvEndlessColumns>(this)),
      m_activeRowBrush(QColor(32, 32, 128)),
      m_activeCellBrush(QColor(255, 255, 191)),
      m_oddRowBrush(QColor(255, 255, 255)),
      m_evenRowBrush(QColor(240, 240, 240)),
      m_blackBrush(Qt::black),
      m_blackPen(Qt::black),
      m_boxPen(SystemColor(scActiveCaption))
{
    // Tree lines: every pixel whose column and row have the same parity is black.
    QImage pattern(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            pattern.setPixel(x, y, x % 2 == y % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    m_dotBrush = QBrush(pattern);
    SetColCount(0);
    SetFixedRows(1);
    // One fixed and one data row, the same least number that RefreshGridModel keeps for an empty
    // model.
    SetRowCount(2);
    SetDefaultRowHeight(21);
    SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goEditing);
}

TMvEndless::~TMvEndless()
{
    // Set first: ModelChanged and ColumnsChanged return at once from here on, so nothing is
    // measured or repainted during the teardown.
    m_destroying = true;
    for (int col = 0; col < m_columns->Count(); ++col) {
        if (QWidget* control = m_columns->Items(col)->Control())
            ReleaseControl(control);
    }
    if (TView* view = View())
        view->UnregisterControl(this);
}

void TMvEndless::SetColumns(std::unique_ptr<TMvEndlessColumns> columns)
{
    // The old columns are cleared while they still know the grid, so their controls lose its event
    // filters. The new ones may have been built without a grid, which is why container and columns
    // get the pointer here; null stands for an empty set.
    m_columns->Clear();
    m_columns = columns ? std::move(columns) : std::make_unique<TMvEndlessColumns>();
    m_columns->m_grid = this;
    for (const auto& column : m_columns->m_items) {
        column->m_grid = this;
        column->FindHandler();
        if (column->Control())
            AdoptControl(column->Control());
    }
    SetColCount(m_columns->Count());
    AdjustWidth();
}

void TMvEndless::SetBrushColor(QBrush& brush, const QColor& color)
{
    // A brush of its own per colour: painting shares it with every cell instead of making one.
    brush = QBrush(color);
    viewport()->update();
}

void TMvEndless::SetColorActiveRow(const QColor& color)
{
    SetBrushColor(m_activeRowBrush, color);
}

void TMvEndless::SetColorActiveCell(const QColor& color)
{
    SetBrushColor(m_activeCellBrush, color);
}

void TMvEndless::SetColorOddRow(const QColor& color)
{
    SetBrushColor(m_oddRowBrush, color);
}

void TMvEndless::SetColorEvenRow(const QColor& color)
{
    SetBrushColor(m_evenRowBrush, color);
}

void TMvEndless::SetColumnsUseHot(bool on)
{
    m_columnsUseHot = on;
    // Tracking makes mouse moves arrive without a pressed button. Switching off clears the hot
    // column but leaves tracking on.
    if (on)
        viewport()->setMouseTracking(true);
    else
        SetHotColumn(-1);
}

void TMvEndless::SetImages(TImageList* images)
{
    m_images = images;
    viewport()->update();
}

void TMvEndless::SetStateImages(TImageList* images)
{
    m_stateImages = images;
    viewport()->update();
}

TView* TMvEndless::View() const
{
    TView* view = m_view.data();
    // A view that has begun its destruction counts as none, so callers test a single pointer.
    return view && !view->Destroying() ? view : nullptr;
}

TGridMd* TMvEndless::GridMd() const
{
    return dynamic_cast<TGridMd*>(GridNode());
}

TTreeGridMd* TMvEndless::TreeGrid() const
{
    return dynamic_cast<TTreeGridMd*>(GridNode());
}

TTreeGridNode* TMvEndless::NodeAtRow(int row) const
{
    const TTreeGridMd* tree = TreeGrid();
    return tree ? tree->NodeAt(row - FixedRows()) : nullptr;
}

void TMvEndless::AdoptControl(QWidget* control)
{
    // Cell rectangles are viewport coordinates, so the controls stand on the viewport.
    if (control->parentWidget() != viewport())
        control->setParent(viewport());
    // Qt hides a widget when its parent changes; a control already standing on the viewport needs
    // this call.
    control->hide();
}

void TMvEndless::ReleaseControl(QWidget* control)
{
    // The counterpart of FilterControl. It also covers children that never got the filter, which
    // Qt ignores. The control keeps its parent and is not deleted.
    control->removeEventFilter(this);
    for (QWidget* child : control->findChildren<QWidget*>())
        child->removeEventFilter(this);
}

void TMvEndless::FilterControl(QWidget* control)
{
    control->installEventFilter(this);
    for (QWidget* child : control->findChildren<QWidget*>()) {
        // Children in a window of their own, such as a popup, are left out.
        if (child->window() == control->window())
            child->installEventFilter(this);
    }
}

void TMvEndless::BindColumnEditors(TView* view)
{
    if (view && view->Destroying())
        view = nullptr;
    // The node may belong to a manager that is gone; until the look-up below there is none.
    m_gridNode = nullptr;
    m_gridNodeLifetime.reset();
    for (int col = 0; col < m_columns->Count(); ++col) {
        TMvEndlessColumn* column = m_columns->Items(col);
        QWidget* control = column->Control();
        if (!control)
            continue;
        column->FindHandler();
        IEndlessColumnHandler* handler = column->Handler();
        if (!handler)
            continue;
        // The control of the current column gets the address of the current cell before SetView,
        // so it is bound with the right address. The other columns' controls just get the view.
        if (col == Col()) {
            handler->PrepareControl(*this, control);
            handler->SetControlAddress(control, CellAddress(col, Row()));
        }
        handler->SetView(control, view);
    }
    // View() reads m_view, so the old view has to be left before the pointer is replaced. A null
    // argument makes the grid search for a view from its own place.
    if (TView* old = View())
        old->UnregisterControl(this);
    m_view = view ? view : FindView(this);
    if (TView* bound = View())
        bound->RegisterControl(this, m_address, false);
    // Needs the new view, and sets the row count that RecalcRowHeights works on.
    RefreshGridModel();
    RecalcRowHeights();
    viewport()->update();
}

void TMvEndless::RefreshGridModel()
{
    TView* view = View();
    TMd* node = view ? view->FindModel(*view->MakeAddress(m_address)) : nullptr;
    m_gridNode = dynamic_cast<TCustomGridMd*>(node);
    // m_gridNode is a raw pointer; the weak pointer beside it tells whether the node's manager
    // still lives.
    m_gridNodeLifetime = m_gridNode && m_gridNode->Manager() ? m_gridNode->Manager()->Lifetime() : std::weak_ptr<void>();
    // An empty or missing grid node keeps one blank data row: with one fixed row that makes 2
    // rows, and three model rows make 4.
    const int rows = FixedRows() + qMax(1, m_gridNode ? m_gridNode->GetRowCount() : 0);
    if (rows != RowCount())
        SetRowCount(rows);
}

void TMvEndless::ModelChanged(const std::shared_ptr<IObserverMessage>& message)
{
    if (m_destroying)
        return;
    // Notices other than a change, which may concern the whole structure, re-read the grid node
    // and measure the rows anew.
    if (message->GetKind() != omkChanged) {
        RefreshGridModel();
        RecalcRowHeights();
        viewport()->update();
        return;
    }
    // Remembered before RefreshGridModel changes it, to detect below that rows have come or gone.
    const int oldRows = RowCount();
    RefreshGridModel();
    const TCustomGridMd* grid = GridNode();
    const int index = message->GetAddress()->RowIndex();
    // The message names a model row, which may stand elsewhere in the grid or not be shown; -1
    // means that no single row can be refreshed. Mapped row 4 under one fixed row is grid row 5.
    const int mapped = grid && index >= 0 ? grid->ModelRowToRow(index) : -1;
    if (mapped < 0) {
        // A tree that opened or closed a branch shows other rows: they are measured like new ones.
        if (RowCount() != oldRows)
            RecalcRowHeights();
        viewport()->update();
        return;
    }
    const int row = mapped + FixedRows();
    if (row >= RowCount())
        return;
    ResolveColumnNodes();
    SetRowHeight(row, MeasureRow(row));
    // These are raw node pointers, looked up for this one measurement; clearing them keeps them
    // from outliving their nodes.
    m_columnNodes.clear();
    InvalidateRow(row);
}

// --- Addresses ----------------------------------------------------------------------------------

int TMvEndless::ModelRowNumber(int row) const
{
    // The result counts from 1, as addresses do. With one fixed row, grid row 2 is data row 1; if
    // RowToModelRow(1) gives 5, the number is 6. A data row without a model row gives 1, and
    // without a grid node the data row itself is counted.
    const int dataRow = row - FixedRows();
    if (const TTreeGridMd* tree = TreeGrid()) {
        const TTreeGridNode* node = tree->NodeAt(dataRow);
        return node ? node->Index() + 1 : 1;
    }
    if (const TCustomGridMd* grid = GridNode()) {
        const int modelRow = grid->RowToModelRow(dataRow);
        return modelRow == -1 ? 1 : modelRow + 1;
    }
    return dataRow + 1;
}

QString TMvEndless::ColumnAddress(int col) const
{
    const TMvEndlessColumn* column = m_columns->Items(col);
    const IEndlessColumnHandler* handler = column->Handler();
    if (!handler)
        return QString();
    const QString address = handler->GetControlAddress(column->Control());
    // The control carries the address of the cell it last stood on, so a closing index is cut off:
    // "Lines.Price[3]" gives "Lines.Price", to which CellAddress adds the index of the wanted row.
    return address.endsWith(u']') ? address.left(address.lastIndexOf(u'[')) : address;
}

QString TMvEndless::CellAddress(int col, int row) const
{
    return ColumnAddress(col) + u'[' + QString::number(ModelRowNumber(row)) + u']';
}

void TMvEndless::ResolveColumnNodes()
{
    // One slot per column; a column without an address keeps null, which CellNode answers with no
    // node. The look-up uses the view of the column's control, not the grid's.
    m_columnNodes.assign(size_t(m_columns->Count()), nullptr);
    for (int col = 0; col < m_columns->Count(); ++col) {
        const QString address = ColumnAddress(col);
        if (!address.isEmpty())
            m_columnNodes[size_t(col)] = FindNodeAt(ControlView(m_columns->Items(col)->Control()), address);
    }
}

const TMd* TMvEndless::CellNode(int col, int modelRow) const
{
    const TMd* column = size_t(col) < m_columnNodes.size() ? m_columnNodes[size_t(col)] : nullptr;
    // Model rows count from 1 and children from 0: row 4 is child 3, and rows outside 1 to
    // GetChildCount() have no node.
    if (!column || modelRow < 1 || modelRow > column->GetChildCount())
        return nullptr;
    return column->GetChild(modelRow - 1);
}

// --- Widths -------------------------------------------------------------------------------------

void TMvEndless::SetColumnWidths()
{
    const bool wasSetting = m_settingWidths;
    // While this is set, ColWidthsChanged returns at once, so widths going from the columns to the
    // grid are not copied back or announced as the user's change. The earlier value is restored
    // for nested calls.
    m_settingWidths = true;
    for (int col = 0; col < m_columns->Count() && col < ColCount(); ++col)
        SetColWidth(col, m_columns->Items(col)->Width());
    m_settingWidths = wasSetting;
}

void TMvEndless::AdjustWidth()
{
    SetColumnWidths();
    // A grid that a layout sizes fills its place there, as one aligned to its parent's client area.
    const QWidget* parent = parentWidget();
    if (parent && parent->layout() && parent->layout()->indexOf(const_cast<TMvEndless*>(this)) >= 0)
        return;
    int width = 0;
    for (int col = 0; col < m_columns->Count(); ++col)
        width += m_columns->Items(col)->Width();
    if (Options() & (goFixedVertLine | goVertLine))
        width += m_columns->Count() * GridLineWidth();
    width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 2 * frameWidth();
    resize(width, height());
}

void TMvEndless::ColumnsChanged()
{
    if (m_destroying)
        return;
    // The handler runs before widths and row heights are brought up to date, so it sees the new
    // column settings beside the old grid measures.
    if (OnChange)
        OnChange(this);
    SetColumnWidths();
    RecalcRowHeights();
    viewport()->update();
}

bool TMvEndless::CanSizeColumn(int col) const
{
    // A grid column beyond the column list has no setting to forbid it, so it can be sized.
    return col >= m_columns->Count() || m_columns->Items(col)->Sizing();
}

void TMvEndless::ColWidthsChanged()
{
    if (m_settingWidths)
        return;
    // The way from the grid to the columns. SetWidth on a changed column runs ColumnsChanged,
    // which sets the grid's widths again under m_settingWidths; OnChange therefore comes before
    // OnChangedColumnsWidth.
    for (int col = 0; col < m_columns->Count() && col < ColCount(); ++col)
        m_columns->Items(col)->SetWidth(ColWidth(col));
    if (OnChangedColumnsWidth)
        OnChangedColumnsWidth(this);
}

void TMvEndless::changeEvent(QEvent* event)
{
    TDrawGrid::changeEvent(event);
    // Row heights depend on the font and are measured again; the pen holds a copy of the colour,
    // so a new palette does not reach it by itself.
    if (event->type() == QEvent::FontChange)
        RecalcRowHeights();
    else if (event->type() == QEvent::PaletteChange)
        m_boxPen.setColor(SystemColor(scActiveCaption));
}

#include "moc_MvEndless.cpp"
