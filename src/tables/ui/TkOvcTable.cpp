/*
 * Connects a Qt table view to the window that shows one worksheet part. Model, header and delegate
 * store no amounts: counts, values, editability and painting are asked of the ITablePartHost, with
 * the table pointer telling it which part is asking. A typed figure goes from the cell editor
 * through setModelData, which checks length and then parses, to the model's setData and on to
 * PartSetValue; a refused one ends in a posted message. Scrolling, column sizing, keys and the end
 * of an edit reach the window through optional callbacks. The host is held as a plain pointer and
 * must outlive the grid's use of it.
 */
#include "tables/ui/TkOvcTable.h"

#include "System/Base/LocaleValueTexts.h"
#include "framework/TypedFigures.h"
#include "group/GroupUtils.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
constexpr int kRowHeight = 17;
constexpr int kHeaderHeight = 23;
constexpr int kDefaultColumnWidth = 80;
// Room for a grouped amount with øre and sign ("-1.234.567,89").
constexpr int kEditorMaxLength = 16;
} // namespace

bool TellCellFigureTooLong(QObject* context, const QString& text, const QString& field)
{
    // Blanks around the text are not counted, but sign and separators are: "1.234.567,89" counts
    // 12 and passes, 16 characters still pass, 17 do not.
    if (text.trimmed().size() <= kEditorMaxLength)
        return false;
    PostTooLongFigure(context, text, field, kEditorMaxLength);
    return true;
}

// ---- model ----

TTablePartModel::TTablePartModel(ITablePartHost* host, TTkOvcTable* table) : m_host(host), m_table(table)
{
}

int TTablePartModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent means Qt is asking for the children of a cell; a flat table has none.
    return parent.isValid() ? 0 : m_host->PartRowCount(m_table);
}

int TTablePartModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_host->PartColumnCount(m_table);
}

QVariant TTablePartModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    return m_host->PartData(m_table, index.row(), index.column(), role);
}

QVariant TTablePartModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The row header is hidden, so the host is asked for column captions alone.
    if (orientation != Qt::Horizontal)
        return {};
    return m_host->PartHeader(m_table, section, role);
}

Qt::ItemFlags TTablePartModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Editability is asked anew on each call, so a change in the host's answer takes effect
    // without a model reset.
    if (index.isValid() && m_host->PartEditable(m_table, index.row(), index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TTablePartModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // The host stores the figure and no dataChanged is emitted here, so refreshing other cells
    // that depend on it is left to the host. A value that is no number would arrive as 0; the
    // delegate passes parsed doubles.
    m_host->PartSetValue(m_table, index.row(), index.column(), value.toDouble());
    return true;
}

void TTablePartModel::Reset()
{
    // The counts live in the host, so there is nothing to change between the two calls. The host
    // must have its new counts ready before this runs. A reset also drops the view's current cell,
    // so ActiveRow and ActiveCol give -1 until a cell is set again.
    beginResetModel();
    endResetModel();
}

// ---- editor ----

TTableCellEditor::TTableCellEditor(ITablePartHost* host, TTkOvcTable* table, QWidget* parent)
    : QLineEdit(parent), m_host(host), m_table(table)
{
    setFrame(false);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

bool TTableCellEditor::ReadValue(double& value) const
{
    const QString typed = text().trimmed();
    // Set first, so that the empty and lone minus cases leave 0 in value; EmptiedFigureIsZero then
    // decides whether that 0 is accepted.
    value = 0;
    // An emptied edit, or a lone minus, stands for 0.
    const bool wholeKroner = m_host->PartWholeKroner(m_table);
    if (typed.isEmpty() || typed == u"-")
        return EmptiedFigureIsZero(wholeKroner ? TTypedFigure::WholeKroner : TTypedFigure::Amount);
    return wholeKroner ? ReadTypedWholeKroner(typed, value) : ReadTypedNumber(typed, value);
}

void TTableCellEditor::keyPressEvent(QKeyEvent* event)
{
    // The host sees the key before the line edit does; a key it handles never changes the text.
    if (m_host->EditorKey(m_table, this, event))
        return;
    QLineEdit::keyPressEvent(event);
}

// ---- delegate ----

TTableCellDelegate::TTableCellDelegate(ITablePartHost* host, TTkOvcTable* table)
    : QStyledItemDelegate(table), m_host(host), m_table(table)
{
}

void TTableCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The base class is not called, so background, text and active-cell marking all come from the
    // host. No save and restore stands around the call, so PaintCell should leave the painter as
    // it found it.
    m_host->PaintCell(m_table, painter, option.rect, index.row(), index.column());
}

QWidget* TTableCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    return new TTableCellEditor(m_host, m_table, parent);
}

void TTableCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The cast relies on createEditor, which makes no other type of editor.
    auto* line = static_cast<TTableCellEditor*>(editor);
    const double value = index.data(Qt::EditRole).toDouble();
    // A zero cell opens as an empty field, which ReadValue turns back into the value 0.
    line->setText(value == 0 ? QString() : ScreenEditAmount(value, -1));
    // With the old figure selected, the first key typed replaces it.
    line->selectAll();
}

void TTableCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* edit = static_cast<TTableCellEditor*>(editor);
    // The cell keeps its amount where the text is refused; the message comes once the editor is
    // closed, never from inside the view's commit (a modal box there lets the view delete the
    // editor under it).
    const auto field = [&] {
        // A caption broken over several lines is joined by single spaces to fit inside the
        // message; without a caption the message speaks of the cell.
        const QString caption = m_host->PartHeader(m_table, index.column(), Qt::DisplayRole).toString().simplified();
        return caption.isEmpty() ? QStringLiteral("cellen") : QStringLiteral("kolonnen «%1»").arg(caption);
    };
    // A figure longer than the cell takes is said, typed or pasted alike, not cut to another one.
    if (TellCellFigureTooLong(m_table, edit->text(), field()))
        return;
    double value = 0;
    if (edit->ReadValue(value)) {
        model->setData(index, value, Qt::EditRole);
        return;
    }
    // The model is not touched on this path. The grid is passed as context, not the editor,
    // because the editor is gone by the time the message comes.
    PostRefusedFigure(m_table, edit->text(), field(),
                      m_host->PartWholeKroner(m_table) ? TTypedFigure::WholeKroner : TTypedFigure::Amount);
}

bool TTableCellDelegate::eventFilter(QObject* object, QEvent* event)
{
    // Enter ends the edit at once (the plain delegate waits for the event loop), so the window
    // sees the value stored before it moves on.
    auto* editor = qobject_cast<TTableCellEditor*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Returning true below keeps Enter from the editor's own keyPressEvent, so the host is
            // told of the key here. Its answer is not used: the edit ends either way. The commit
            // must come before the close, as the text is read from the editor.
            m_host->EditorKey(m_table, editor, static_cast<QKeyEvent*>(event));
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// ---- header ----

TTableHeader::TTableHeader(ITablePartHost* host, TTkOvcTable* table)
    : QHeaderView(Qt::Horizontal, table), m_host(host), m_table(table)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    setDefaultSectionSize(kDefaultColumnWidth);
    // Lets a column be narrowed to 4 pixels, below the minimum the style would set.
    setMinimumSectionSize(4);
    setFixedHeight(kHeaderHeight);
}

void TTableHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // Pen, font or clipping the host sets for one caption does not reach past this call.
    painter->save();
    m_host->PaintHeader(m_table, painter, rect, logicalIndex);
    painter->restore();
}

// ---- grid ----

TTkOvcTable::TTkOvcTable(ITablePartHost* host, int part, bool control, QWidget* parent)
    : QTableView(parent), m_part(part), m_control(control), m_model(new TTablePartModel(host, this))
{
    auto* header = new TTableHeader(host, this);
    setHorizontalHeader(header);
    // Attaching the model makes the view ask the host for counts while this constructor still
    // runs. The host must therefore answer for a table pointer it has not stored yet; Part() and
    // IsControl() already work, being set in the initializer list.
    setModel(m_model);
    setItemDelegate(new TTableCellDelegate(host, this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    SetRowHeight(kRowHeight);
    // Without selection, the current index alone marks the active cell.
    setSelectionMode(QAbstractItemView::NoSelection);
    // Per-item scrolling makes the scroll bar values row and column numbers, which TopRow,
    // SetTopRow, LeftCol and AlignTopRow depend on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    // The hidden bars still hold the scroll position and can be set from code.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                    QAbstractItemView::EditKeyPressed);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setTabKeyNavigation(false);
    if (control)
        header->hide();
    // This signal comes for each step of a drag and also for widths set by code, so it just notes
    // the column; eventFilter decides when a sizing is done.
    connect(header, &QHeaderView::sectionResized, this, [this](int index, int, int) { m_sizedColumn = index; });
    header->viewport()->installEventFilter(this);
}

bool TTkOvcTable::eventFilter(QObject* object, QEvent* event)
{
    // The end of a column sizing is the release of the button after the header resized a column.
    if (object == horizontalHeader()->viewport()) {
        // Forgets a column noted from a width set by code, so that a plain click is not taken for
        // a sizing. Dragging column 3 goes from -1 at the press to 3 while moving, and the release
        // reports 3.
        if (event->type() == QEvent::MouseButtonPress)
            m_sizedColumn = -1;
        else if (event->type() == QEvent::MouseButtonRelease && m_sizedColumn >= 0) {
            const int column = m_sizedColumn;
            m_sizedColumn = -1;
            // Queued because this filter runs before the header has handled the release itself;
            // the callback then finds the header finished with the drag.
            if (OnDoneColSizing)
                QMetaObject::invokeMethod(this, [this, column] { OnDoneColSizing(this, column); }, Qt::QueuedConnection);
        }
    }
    return QTableView::eventFilter(object, event);
}

int TTkOvcTable::ActiveRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

int TTkOvcTable::ActiveCol() const
{
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

void TTkOvcTable::SetActiveCell(int row, int column)
{
    // A cell outside the table gives an invalid index and is moved to the nearest one: row 12 of
    // 10 rows becomes row 9. In an empty table the current cell is left alone.
    const QModelIndex index = m_model->index(row, column);
    if (index.isValid())
        setCurrentIndex(index);
    else if (m_model->columnCount() > 0 && m_model->rowCount() > 0)
        setCurrentIndex(m_model->index(qBound(0, row, m_model->rowCount() - 1), qBound(0, column, m_model->columnCount() - 1)));
}

void TTkOvcTable::SetRowHeight(int height)
{
    // The header's own minimum follows its font and margins and would make rows taller than the
    // other panes' rows: the minimum goes down with the height.
    verticalHeader()->setMinimumSectionSize(height);
    verticalHeader()->setDefaultSectionSize(height);
}

int TTkOvcTable::RowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

int TTkOvcTable::TopRow() const
{
    return verticalScrollBar()->value();
}

void TTkOvcTable::SetTopRow(int row)
{
    // With a last top row of 5, asking for 8 gives 5. Until SetLastTopRow is called the limit is
    // 0, which holds the grid at its first row; a negative row is stopped by the bar's own
    // minimum.
    verticalScrollBar()->setValue(qMin(row, qMax(m_lastTopRow, 0)));
}

int TTkOvcTable::LeftCol() const
{
    return horizontalScrollBar()->value();
}

void TTkOvcTable::SetLeftCol(int column)
{
    horizontalScrollBar()->setValue(column);
}

int TTkOvcTable::ScrollColumnCount() const
{
    return horizontalScrollBar()->maximum();
}

void TTkOvcTable::InvalidateRow(int row)
{
    // Rows out of range are ignored, so the -1 from ActiveRow can be passed straight in.
    if (row < 0 || row >= m_model->rowCount())
        return;
    emit m_model->dataChanged(m_model->index(row, 0), m_model->index(row, qMax(0, m_model->columnCount() - 1)));
}

void TTkOvcTable::InvalidateColumn(int column)
{
    if (column < 0 || column >= m_model->columnCount())
        return;
    emit m_model->dataChanged(m_model->index(0, column), m_model->index(qMax(0, m_model->rowCount() - 1), column));
    // dataChanged repaints cells but not the caption above them.
    horizontalHeader()->viewport()->update();
}

bool TTkOvcTable::CutToClipboard()
{
    // True means that a handler was called, not that it cut anything; false lets keyPressEvent go
    // on to the plain grid.
    if (!OnClipboardCut)
        return false;
    OnClipboardCut(this);
    return true;
}

bool TTkOvcTable::CopyToClipboard()
{
    if (!OnClipboardCopy)
        return false;
    OnClipboardCopy(this);
    return true;
}

bool TTkOvcTable::PasteFromClipboard()
{
    if (!OnClipboardPaste)
        return false;
    OnClipboardPaste(this);
    return true;
}

void TTkOvcTable::EditActiveCell()
{
    if (currentIndex().isValid())
        edit(currentIndex());
}

void TTkOvcTable::FinishEdit()
{
    if (!IsEditing())
        return;
    // The open editor is found as the widget of the current index. A refused figure leaves the
    // cell unchanged, yet the editor still closes, and closeEditor then calls OnDoneEdit.
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TTkOvcTable::keyPressEvent(QKeyEvent* event)
{
    // The window comes first and can take over any key, the clipboard shortcuts included. What
    // nobody handles goes to the plain grid, which moves the active cell or starts an edit.
    if (OnKeyDown && OnKeyDown(this, event))
        return;
    if (event == QKeySequence::Cut && CutToClipboard())
        return;
    if (event == QKeySequence::Copy && CopyToClipboard())
        return;
    if (event == QKeySequence::Paste && PasteFromClipboard())
        return;
    QTableView::keyPressEvent(event);
}

void TTkOvcTable::mouseMoveEvent(QMouseEvent* event)
{
    QTableView::mouseMoveEvent(event);
    if (OnMouseMove)
        OnMouseMove(this, event);
}

void TTkOvcTable::contextMenuEvent(QContextMenuEvent* event)
{
    // The position is in viewport coordinates, so a handler must map it through viewport() to
    // place a menu on the screen.
    if (OnContextMenu)
        OnContextMenu(this, event->pos());
}

void TTkOvcTable::AlignTopRow()
{
    QHeaderView* rows = verticalHeader();
    const int top = verticalScrollBar()->value();
    // With rows 17 high and row 10 on top the offset has to be 170; if the plain grid stopped at
    // 165 to fit the last row, it is moved to 170 here. The count check covers an empty table, and
    // the comparison avoids needless repaints.
    if (top < rows->count() && rows->offset() != rows->sectionPosition(top)) {
        rows->setOffsetToSectionPosition(top);
        viewport()->update();
    }
}

void TTkOvcTable::updateGeometries()
{
    // The base class may set the row offset anew after a resize, so the alignment has to follow
    // it.
    QTableView::updateGeometries();
    AlignTopRow();
}

void TTkOvcTable::scrollContentsBy(int dx, int dy)
{
    // Alignment comes after the base scroll and before OnVScroll, so the handler finds the rows in
    // their final place. A handler may set other grids' top rows: setting a bar to the value it
    // already has sends no further scroll.
    QTableView::scrollContentsBy(dx, dy);
    if (dy != 0)
        AlignTopRow();
    if (dy != 0 && OnVScroll)
        OnVScroll(this);
}

void TTkOvcTable::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Reached from the delegate's signal as well as from FinishEdit, and for a cancelled edit too,
    // so OnDoneEdit does not tell that a value was stored.
    QTableView::closeEditor(editor, hint);
    if (OnDoneEdit)
        OnDoneEdit(this);
}

void TTkOvcTable::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Repainted so that the host can draw the captions according to the new active column.
    horizontalHeader()->viewport()->update();
    if (OnActiveCellChanged && current.isValid())
        OnActiveCellChanged(this, current.row(), current.column());
}

#include "moc_TkOvcTable.cpp"
