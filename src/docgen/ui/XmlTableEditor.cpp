/*
 * Edits a table on screen as a ruler above a stack of grid widgets, header grids first and the
 * body last. A press on a cell opens a rich-text editor over it; closing that editor writes
 * changed text to the cell and rebuilds the label that the delegate paints. Dragging or clicking
 * on the ruler moves, removes or splits column boundaries in the table data. The table's current
 * grid decides whose boundaries the ruler shows. Relayout brings the widgets back in line with the
 * data, and open edits are closed before cells or grids are replaced.
 */
#include "docgen/ui/XmlTableEditor.h"

#include "System/Base/DecimalRounding.h"
#include "System/Base/MessageService.h"
#include "docgen/RichTextFormat.h"
#include "docgen/XmlTable.h"
#include "docgen/ui/DgdRichText.h"
#include "docgen/ui/SectionDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QAbstractTextDocumentLayout>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// The narrowest column, in millimetres, that dragging a ruler tab may leave on either side.
constexpr double kTableEditorMinColumn = 0.5;

// "Do you want to keep the left or right column?": 0 left, 1 right, -1 neither.
int TableEditorAskKeptColumn(QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TableKeepColumnDialog"));
    dialog.setWindowTitle(ApplicationTitle());
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Do you want to keep the left or right column?"), &dialog));
    auto* left = new QRadioButton(QStringLiteral("Keep left column"), &dialog);
    auto* right = new QRadioButton(QStringLiteral("Keep right column"), &dialog);
    layout->addWidget(left);
    layout->addWidget(right);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    // Neither button starts checked, so OK without a choice counts as -1, the same as Cancel.
    return left->isChecked() ? 0 : (right->isChecked() ? 1 : -1);
}

// Paints the row markers and the cells' formatted labels on the cell colour.
class TXMLGridLabelPainter : public QStyledItemDelegate
{
public:
    explicit TXMLGridLabelPainter(TXMLGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->fillRect(option.rect, m_grid->palette().color(QPalette::Base));
        // View column 0 is the row marker, so data column c is drawn in view column c + 1; the
        // same shift by one recurs throughout the grid.
        if (index.column() == 0) {
            painter->drawImage(option.rect.topLeft(), XmlTableRowMarker(m_grid->RowHasSection(index.row())));
            return;
        }
        const QTextDocument* label = m_grid->CellLabel(index.row(), index.column() - 1);
        if (!label)
            return;
        // save and restore are needed because the painter is shared with the other cells, and the
        // clip and offset must not reach them.
        painter->save();
        painter->setClipRect(option.rect);
        painter->translate(option.rect.left() + 1, option.rect.top());
        QAbstractTextDocumentLayout::PaintContext context;
        // A document draws with the palette of this context, not the widget's, so the text colour
        // has to be handed over.
        context.palette.setColor(QPalette::Text, m_grid->palette().color(QPalette::WindowText));
        label->documentLayout()->draw(painter, context);
        painter->restore();
    }

private:
    TXMLGrid* m_grid;
};

// The button-face colours the pictures are drawn in, whatever the style.
constexpr QRgb kTableButtonFace = 0xFFF0F0F0;
constexpr QRgb kTableButtonShadow = 0xFFA0A0A0;
constexpr QRgb kTableButtonHighlight = 0xFFFFFFFF;

QImage TableDrawRowMarker(bool section)
{
    QImage image(TXMLTableEditor::kMarkerWidth, TXMLTableEditor::kMarkerHeight, QImage::Format_ARGB32);
    image.fill(kTableButtonFace);
    QPainter painter(&image);
    painter.setPen(QColor(kTableButtonShadow));
    // A shadow line on the right edge separates the marker from the first cell.
    painter.drawLine(image.width() - 1, 0, image.width() - 1, image.height() - 1);
    if (section) {
        // A funnel: the row passes through a condition or a loop.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QColor(0, 0, 128));
        painter.setBrush(QColor(0, 0, 128));
        const QPoint funnel[] = {{3, 4}, {12, 4}, {9, 8}, {9, 13}, {6, 13}, {6, 8}};
        painter.drawPolygon(funnel, 6);
    }
    return image;
}

QImage TableDrawRulerTab()
{
    QImage image(9, 8, QImage::Format_ARGB32);
    image.fill(kTableButtonFace);
    QPainter painter(&image);
    painter.setPen(QColor(kTableButtonHighlight));
    painter.drawLine(1, 1, 7, 1);
    painter.drawLine(1, 1, 1, 3);
    painter.setPen(QColor(kTableButtonShadow));
    painter.drawLine(7, 1, 7, 3);
    const QPoint outline[] = {{0, 0}, {8, 0}, {8, 3}, {4, 7}, {0, 3}, {0, 0}};
    painter.setPen(Qt::black);
    painter.drawPolyline(outline, 6);
    // Painting must have ended before the pixels are changed directly.
    painter.end();
    // The two lower corners outside the outline show what lies under the tab.
    for (int y = 4; y < 8; ++y) {
        for (int x = 0; x < 9; ++x) {
            // The point narrows by one pixel a side per line: at y 4 columns 1 to 7 are kept, at y
            // 7 only column 4. The rest become fully transparent.
            if (std::abs(x - 4) > 7 - y)
                image.setPixel(x, y, 0);
        }
    }
    return image;
}

} // namespace

const QImage& XmlTableRowMarker(bool section)
{
    // Both pictures are drawn once, on the first call, and live until the program ends, so callers
    // may hold the reference.
    static const QImage withSection = TableDrawRowMarker(true);
    static const QImage without = TableDrawRowMarker(false);
    return section ? withSection : without;
}

const QImage& XmlTableRulerTab()
{
    static const QImage tab = TableDrawRulerTab();
    return tab;
}

int XmlTableMmToPixels(double mm)
{
    // The scale is 38 pixels to 10 mm, so 25 mm is 95 pixels. Grids, labels and ruler all convert
    // here, which keeps the tabs on the column edges.
    return int(RoundHalfEven(0, mm * 38 / 10));
}

double XmlTablePixelsToMm(int pixels)
{
    // The result is in whole millimetres: 20 pixels are 5.26 mm and give 5. The ruler does not use
    // this, as it works in half millimetres.
    return std::round(pixels * 10.0 / 38);
}

// --- grid ---

TXMLGrid::TXMLGrid(TXMLTableEditor* editor, TXMLGridData& grid) : QTableWidget(editor), m_tableEditor(editor), m_grid(grid)
{
    horizontalHeader()->hide();
    // Without this the style's own minimum could make narrow columns and low rows larger than the
    // sizes set here.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    // No frame: the column edges sit exactly under the ruler's tabs.
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(true);
    // Must exist before Refill, which registers it with each label.
    m_fieldPainter = new TRichTextObjectHandler(this);
    setItemDelegate(new TXMLGridLabelPainter(this));
    QPalette colours = palette();
    // The delegate and the cell editor both take their background from the Base colour, so setting
    // it here marks header grids throughout.
    colours.setColor(QPalette::Base, grid.Header ? colours.color(QPalette::Light) : colours.color(QPalette::Base));
    setPalette(colours);
    connect(this, &QTableWidget::cellPressed, this, [this](int row, int column) { CellPressed(row, column); });
    // The editor does not list this grid yet, so the row heights set now do not make it stack the
    // grids; Relayout does that once all are created.
    Refill();
}

void TXMLGrid::Refill()
{
    // An open edit is closed first, while its row and column still refer to the table as laid out,
    // so that the labels below are built from the saved text.
    EndEdit(true);
    setColumnCount(m_grid.ColumnCount() + 1);
    setRowCount(m_grid.RowCount());
    setColumnWidth(0, TXMLTableEditor::kMarkerWidth);
    for (int c = 0; c < m_grid.ColumnCount(); ++c)
        setColumnWidth(c + 1, XmlTableMmToPixels(m_grid.Columns[size_t(c)]->Width));
    // Labels are keyed by the address of their cell, so entries for cells that no longer exist
    // must go before new ones are made.
    m_labels.clear();
    for (int r = 0; r < m_grid.RowCount(); ++r) {
        for (int c = 0; c < m_grid.ColumnCount(); ++c)
            LayoutLabel(r, c);
        FitRowHeight(r);
    }
    viewport()->update();
}

void TXMLGrid::LayoutLabel(int row, int column)
{
    const TXMLCell& cell = m_grid.Cell(row, column);
    auto label = std::make_unique<QTextDocument>();
    // Registered before the text is loaded, so that field objects can be measured and drawn as
    // soon as they are in the document.
    label->documentLayout()->registerHandler(vn::richtext::kFieldObjectType, m_fieldPainter);
    label->setDocumentMargin(1);
    m_tableEditor->Table().LoadCellText(cell, *label);
    // One pixel less than the column, matching the one-pixel offset the delegate draws with: 20 mm
    // are 76 pixels and the text wraps at 75. The lower bound keeps the width positive, since a
    // negative text width would turn wrapping off.
    label->setTextWidth(std::max(1, XmlTableMmToPixels(m_grid.Columns[size_t(column)]->Width) - 1));
    m_labels[&cell] = std::move(label);
}

const QTextDocument* TXMLGrid::CellLabel(int row, int column) const
{
    // Null tells the delegate and FitRowHeight that there is no label, so they can ask about
    // positions outside the grid.
    if (row < 0 || column < 0 || row >= m_grid.RowCount() || column >= m_grid.ColumnCount())
        return nullptr;
    const auto found = m_labels.find(&m_grid.Cell(row, column));
    return found == m_labels.end() ? nullptr : found->second.get();
}

bool TXMLGrid::RowHasSection(int row) const
{
    return row >= 0 && row < m_grid.RowCount() && m_grid.Rows[size_t(row)].IsSet();
}

// A row is as high as its tallest label, but not lower than the marker. While one of its cells is
// edited, the editor's document counts too, so the row grows as text is typed.
void TXMLGrid::FitRowHeight(int row)
{
    int height = TXMLTableEditor::kMarkerHeight;
    for (int c = 0; c < m_grid.ColumnCount(); ++c) {
        if (const QTextDocument* label = CellLabel(row, c))
            height = std::max(height, int(std::ceil(label->size().height())));
    }
    if (m_editor && row == m_editRow)
        height = std::max(height, int(std::ceil(m_editor->document()->size().height())));
    // An unchanged height ends here, which spares a new stacking of the grids on each change of
    // the document layout.
    if (rowHeight(row) == height)
        return;
    setRowHeight(row, height);
    // The grids below move with a row that grew or shrank.
    if (m_tableEditor->GridWidget(m_grid) == this)
        m_tableEditor->StackGrids();
}

int TXMLGrid::PreferredHeight() const
{
    // One pixel more than the frame and the rows. With the scroll bars switched off, the grid has
    // to be given its full height to show its last row.
    int height = 2 * frameWidth() + 1;
    for (int r = 0; r < rowCount(); ++r)
        height += rowHeight(r);
    return height;
}

void TXMLGrid::focusInEvent(QFocusEvent* event)
{
    QTableWidget::focusInEvent(event);
    m_tableEditor->GridFocused(this);
}

bool TXMLGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Only keys of the open editor are examined; returning true keeps a handled key from reaching
    // it. StartEdit installs this filter.
    if (watched == m_editor && event->type() == QEvent::KeyPress && EditorKey(*static_cast<QKeyEvent*>(event)))
        return true;
    return QTableWidget::eventFilter(watched, event);
}

// Enter and Tab move on as arrows do (Shift+Tab back), Up on the first line and Down on the last
// go to the cell above or below; Ctrl+Enter breaks the paragraph, Ctrl+Shift+Enter the line.
bool TXMLGrid::EditorKey(const QKeyEvent& key)
{
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (enter && (modifiers & Qt::ControlModifier)) {
        // textCursor() returns a copy, so the changed cursor has to be set back for the caret to
        // follow the break.
        QTextCursor cursor = m_editor->textCursor();
        if (modifiers & Qt::ShiftModifier)
            cursor.insertText(QString(QChar::LineSeparator));
        else
            cursor.insertBlock();
        m_editor->setTextCursor(cursor);
        return true;
    }
    // Shift+Tab arrives as Key_Backtab, so no modifier needs testing.
    if (enter || key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) {
        MoveEdit(key.key() == Qt::Key_Backtab ? -1 : 1);
        return true;
    }
    if ((key.key() == Qt::Key_Up || key.key() == Qt::Key_Down) && !(modifiers & Qt::ShiftModifier)) {
        // The move is tried on a copy of the cursor. If it succeeds, there is another line in this
        // cell and the editor handles the key itself; if it fails, the edit moves by one whole row
        // of cells.
        QTextCursor probe = m_editor->textCursor();
        if (probe.movePosition(key.key() == Qt::Key_Up ? QTextCursor::Up : QTextCursor::Down))
            return false;
        MoveEdit(key.key() == Qt::Key_Up ? -m_grid.ColumnCount() : m_grid.ColumnCount());
        return true;
    }
    return false;
}

void TXMLGrid::MoveEdit(int step)
{
    const int cells = m_grid.RowCount() * m_grid.ColumnCount();
    // Cells are numbered row by row. With 3 columns, a step of 1 from row 1, column 2 gives 1 * 3
    // + 2 + 1 = 6, which is row 2, column 0. In a grid of 2 rows 6 is past the end, so the edit
    // stays where it is.
    const int to = m_editRow * m_grid.ColumnCount() + m_editColumn + step;
    if (m_editRow < 0 || to < 0 || to >= cells)
        return;
    // Later: the editor that took the key is still handling it.
    QMetaObject::invokeMethod(this, [this, to] {
        // Tested again because the grid may have lost rows or columns before the queued call runs.
        if (to < m_grid.RowCount() * m_grid.ColumnCount())
            StartEdit(to / m_grid.ColumnCount(), to % m_grid.ColumnCount());
    }, Qt::QueuedConnection);
}

void TXMLGrid::CellPressed(int row, int column)
{
    m_tableEditor->GridFocused(this);
    if (column == 0) {
        EditRowSection(row);
        return;
    }
    StartEdit(row, column - 1);
}

void TXMLGrid::EditRowSection(int row)
{
    TRowSection& section = m_grid.Rows.at(size_t(row));
    // The dialog changes these copies, so cancelling leaves the row as it was.
    bool anything = section.AnythingInFields;
    QString condition = section.Condition;
    QString loop = section.LoopAddress;
    if (!ExecuteConditionDialog(anything, condition, loop))
        return;
    section = {anything, condition, loop};
    m_grid.Modified = true;
    // Only the marker depends on the section, so only its cell is repainted.
    viewport()->update(visualRect(model()->index(row, 0)));
}

void TXMLGrid::StartEdit(int row, int column)
{
    // A second press on the cell being edited keeps its editor, and with it the caret and unsaved
    // text.
    if (m_editRow == row && m_editColumn == column)
        return;
    EndEdit(true);
    TXMLTable& table = m_tableEditor->Table();
    m_editor = new TDGDRichText(this);
    // The table editor's callbacks are copied here, so one that is replaced later reaches the next
    // cell editor but not this one.
    m_editor->OnNewUserField = m_tableEditor->OnNewUserField;
    m_editor->OnEditUserField = m_tableEditor->OnEditUserField;
    m_editor->installEventFilter(this);
    m_editor->setFrameStyle(QFrame::NoFrame);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->document()->setDocumentMargin(1);
    m_editor->setAutoFillBackground(true);
    QPalette paper = m_editor->palette();
    paper.setColor(QPalette::Base, palette().color(QPalette::Base));
    m_editor->setPalette(paper);
    m_editor->LoadFromDGD(table.CellLoadParam(m_grid.Cell(row, column)));
    // Loading counts as a change. The flag is reset so that EndEdit writes the cell only when
    // something was changed after loading.
    m_editor->document()->setModified(false);
    // Set before the size signal is connected, because FitRowHeight takes the editor into account
    // only for m_editRow.
    m_editRow = row;
    m_editColumn = column;
    connect(m_editor->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this, row] { FitRowHeight(row); });
    table.SetCurrentGrid(&m_grid);
    table.SetActiveCell(row, column);
    // The view takes ownership of the editor and keeps it over the cell; EndEdit has it removed
    // again.
    setCellWidget(row, column + 1, m_editor);
    m_editor->setFocus();
    if (m_tableEditor->OnEditorSelected)
        m_tableEditor->OnEditorSelected(m_editor);
    if (m_tableEditor->OnCellStyleChanged)
        m_tableEditor->OnCellStyleChanged(m_grid.Cell(row, column));
}

// With keep false the typed text is dropped. With gridGone true the data behind m_grid must not be
// touched, so neither the cell nor the row height is looked at and only the widget is closed.
void TXMLGrid::EndEdit(bool keep, bool gridGone)
{
    if (m_editRow < 0)
        return;
    const int row = m_editRow;
    const int column = m_editColumn;
    // The editing state is cleared before anything else happens, so a call that comes back here
    // during the steps below returns at once and FitRowHeight no longer measures the closing
    // editor.
    m_editRow = m_editColumn = -1;
    TDGDRichText* editor = m_editor;
    m_editor = nullptr;
    // An untouched document is not written back. The range test covers a grid that has shrunk
    // since the edit began.
    if (!gridGone && keep && editor->document()->isModified() && row < m_grid.RowCount() && column < m_grid.ColumnCount()) {
        TXMLTable& table = m_tableEditor->Table();
        TXMLCell& cell = m_grid.Cell(row, column);
        // The old content is cleared first, so that the save starts from an empty cell.
        table.ClearCellData(cell);
        editor->SaveToDGD(table.CellSaveParam(cell));
        cell.Modified = true;
        LayoutLabel(row, column);
    }
    // The text has to be saved by now, since the view discards the widget here.
    removeCellWidget(row, column + 1);
    if (!gridGone && row < m_grid.RowCount())
        FitRowHeight(row);
    if (m_tableEditor->OnEditorSelected)
        m_tableEditor->OnEditorSelected(nullptr);
}

// --- ruler ---

TXMLRuler::TXMLRuler(TXMLTableEditor* editor) : QWidget(editor), m_editor(editor)
{
    setFixedHeight(20);
    // Move events then arrive only while a button is held, which is all that dragging needs.
    setMouseTracking(false);
}

int TXMLRuler::PixelOf(double mm) const
{
    // Millimetre 0 lies just right of the row markers, and scrolling shifts it left. With no
    // scrolling, 10 mm is 38 pixels past the marker width.
    return TXMLTableEditor::kMarkerWidth + XmlTableMmToPixels(mm) - m_scrollOffset;
}

double TXMLRuler::MmOf(int x) const
{
    // The inverse of PixelOf, but snapped, so a dragged or new boundary falls on the
    // half-millimetre raster.
    return SnapHalfMillimetre((x + m_scrollOffset - TXMLTableEditor::kMarkerWidth) * 10.0 / 38);
}

void TXMLRuler::SetScrollOffset(int pixels)
{
    m_scrollOffset = pixels;
    update();
}

std::vector<double> TXMLRuler::TabPositions() const
{
    return m_editor->ShownGrid().Positions();
}

// The baseline, a tick every 5 mm (to y 10 on whole centimetres, which carry their number, to
// y 15 on half ones), each a black line with a highlight beside it.
void TXMLRuler::PaintScale(QPainter& painter, double width) const
{
    painter.setPen(Qt::black);
    painter.drawLine(PixelOf(0), height() - 1, PixelOf(width), height() - 1);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(7);
    painter.setFont(font);
    for (int mm = 0; mm <= int(width); mm += 5) {
        const int x = PixelOf(mm);
        const bool whole = mm % 10 == 0;
        const int top = whole ? 10 : 15;
        painter.setPen(Qt::black);
        painter.drawLine(x, height() - 2, x, top);
        painter.setPen(QColor(kTableButtonHighlight));
        painter.drawLine(x + 1, height() - 2, x + 1, top);
        if (whole) {
            painter.setPen(Qt::black);
            painter.drawText(QRect(x + 2, 5, 40, height() - 5), Qt::AlignLeft | Qt::AlignTop, QString::number(mm / 10));
        }
    }
}

void TXMLRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(kTableButtonFace));
    // The scale spans the whole table, while the tabs below follow the current grid, which may be
    // indented or narrower.
    PaintScale(painter, m_editor->Table().TableWidth());
    // The tabs sit on the baseline and point down at the column edges of the shown grid.
    const std::vector<double> tabs = TabPositions();
    const QImage& tab = XmlTableRulerTab();
    for (size_t k = 0; k < tabs.size(); ++k) {
        // During a drag the table is unchanged; the tab is drawn at the mouse position, or left
        // out while it is pulled off the ruler.
        const bool dragged = int(k) == m_dragTab;
        if (dragged && m_dragOff)
            continue;
        const int x = PixelOf(dragged ? m_dragMm : tabs[k]);
        painter.drawImage(x - tab.width() / 2, height() - 1 - tab.height(), tab);
    }
}

int TXMLRuler::TabAt(int x) const
{
    const std::vector<double> tabs = TabPositions();
    for (size_t k = 0; k < tabs.size(); ++k) {
        // Four pixels either side of the edge cover the tab's width of 9. Where two tabs overlap,
        // the left one is found.
        if (std::abs(PixelOf(tabs[k]) - x) <= 4)
            return int(k);
    }
    return -1;
}

void TXMLRuler::AllowedRange(int tab, double& low, double& high) const
{
    TXMLTable& table = m_editor->Table();
    const std::vector<double> q = TabPositions();
    const int n = int(q.size()) - 1;
    // The outer edges are limited by every grid of the table, the inner ones only by their
    // neighbours in the shown grid.
    std::vector<const TXMLGridData*> grids{&table.BodyGrid()};
    for (int g = 0; g < table.HeaderGridCount(); ++g)
        grids.push_back(&table.HeaderGrid(g));
    if (tab == 0) {
        low = 0;
        high = 1e9;
        // The nearest first boundary counts: with first columns ending at 30 in a header and 20 in
        // the body, the left edge may go up to 19.5.
        for (const TXMLGridData* grid : grids)
            high = std::min(high, grid->Positions()[1] - kTableEditorMinColumn);
    } else if (tab == n) {
        low = 0;
        for (const TXMLGridData* grid : grids) {
            const std::vector<double> p = grid->Positions();
            // Here the farthest last inner boundary counts: with 100 and 120 the right edge stops
            // at 120.5. It cannot pass the table width either.
            low = std::max(low, p[p.size() - 2] + kTableEditorMinColumn);
        }
        high = table.TableWidth();
    } else {
        // Between neighbours at 20 and 60 a tab moves from 20.5 to 59.5.
        low = q[size_t(tab - 1)] + kTableEditorMinColumn;
        high = q[size_t(tab + 1)] - kTableEditorMinColumn;
    }
}

void TXMLRuler::mousePressEvent(QMouseEvent* event)
{
    const int x = int(event->position().x());
    if (event->button() == Qt::RightButton) {
        if (m_editor->OnChangeColumns)
            m_editor->OnChangeColumns(m_editor->ShownGrid().Header);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // Open edits are saved first, since moving, removing or splitting a boundary changes the cells
    // they belong to.
    m_editor->EndEdits();
    const int tab = TabAt(x);
    if (tab >= 0) {
        m_dragTab = tab;
        m_dragMm = TabPositions()[size_t(tab)];
        m_dragOff = false;
        return;
    }
    const std::vector<double> tabs = TabPositions();
    const double mm = MmOf(x);
    // A press between tabs splits the column there. On or beyond the outer edges there is no
    // column to split.
    if (mm > tabs.front() && mm < tabs.back())
        m_editor->Table().SplitColumnAt(m_editor->ShownGrid(), mm);
}

void TXMLRuler::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragTab < 0)
        return;
    double low = 0;
    double high = 0;
    AllowedRange(m_dragTab, low, high);
    m_dragMm = std::clamp(MmOf(int(event->position().x())), low, high);
    const int n = int(TabPositions().size()) - 1;
    // Only inner boundaries can be pulled off, and only downwards. The outer two delimit the grid
    // and cannot be removed.
    m_dragOff = m_dragTab > 0 && m_dragTab < n && event->position().y() > height();
    update();
}

void TXMLRuler::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragTab < 0 || event->button() != Qt::LeftButton)
        return;
    // Takes in the release point, which may differ from that of the last move event.
    mouseMoveEvent(event);
    const int tab = m_dragTab;
    const bool off = m_dragOff;
    const double mm = m_dragMm;
    // The drag ends before the question is asked, because the dialog runs its own event loop and
    // the ruler can be repainted meanwhile.
    m_dragTab = -1;
    m_dragOff = false;
    TXMLTable& table = m_editor->Table();
    TXMLGridData& grid = m_editor->ShownGrid();
    if (off) {
        const int kept = TableEditorAskKeptColumn(this);
        if (kept >= 0)
            table.RemoveBoundary(grid, tab, kept == 1);
        // Also done when the answer was neither, so that the tab pulled off appears again.
        m_editor->Relayout();
        return;
    }
    // A tab released where it was leaves the table unmodified.
    if (mm != TabPositions()[size_t(tab)])
        table.MoveBoundary(grid, tab, mm);
    m_editor->Relayout();
}

// --- editor ---

TXMLTableEditor::TXMLTableEditor(TXMLTable& table, QWidget* parent) : QWidget(parent), m_table(table)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_ruler = new TXMLRuler(this);
    layout->addWidget(m_ruler);
    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // Created without a parent; setWidget hands it to the scroll area, which then owns it.
    m_area = new QWidget;
    m_scroll->setWidget(m_area);
    layout->addWidget(m_scroll, 1);
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, m_ruler, &TXMLRuler::SetScrollOffset);
    // The callback holds this editor, so the destructor has to clear it. The table must therefore
    // outlive the editor.
    m_table.OnLayoutChanged = [this] { Relayout(); };
    Relayout();
}

TXMLTableEditor::~TXMLTableEditor()
{
    m_table.OnLayoutChanged = {};
}

void TXMLTableEditor::Relayout()
{
    std::vector<TXMLGridData*> wanted;
    for (int g = 0; g < m_table.HeaderGridCount(); ++g)
        wanted.push_back(&m_table.HeaderGrid(g));
    wanted.push_back(&m_table.BodyGrid());
    // Widgets are kept only when they stand for the same grids in the same order, compared by
    // address. Otherwise all are made anew, as each is bound to its data for life.
    bool same = wanted.size() == m_grids.size();
    for (size_t i = 0; same && i < wanted.size(); ++i)
        same = &m_grids[i]->Data() == wanted[i];
    if (!same) {
        // Out of the list first: a grid that closes its edit must not stack grids that are gone.
        const std::vector<TXMLGrid*> old = std::move(m_grids);
        m_grids.clear();
        for (TXMLGrid* grid : old) {
            // A grid the table no longer has cannot take its edit back.
            grid->EndEdit(true, std::find(wanted.begin(), wanted.end(), &grid->Data()) == wanted.end());
            // Deletion waits, because one of the grid's own handlers may still be running. Taking
            // away the parent removes it from the screen at once.
            grid->deleteLater();
            grid->setParent(nullptr);
        }
        for (TXMLGridData* data : wanted) {
            auto* grid = new TXMLGrid(this, *data);
            grid->setParent(m_area);
            // setParent hides a widget, so it has to be shown again.
            grid->show();
            m_grids.push_back(grid);
        }
    }
    // New grids were filled by their constructor; kept ones still have to take over the changed
    // data.
    if (same) {
        for (TXMLGrid* grid : m_grids)
            grid->Refill();
    }
    StackGrids();
    m_ruler->setMinimumWidth(XmlTableMmToPixels(m_table.TableWidth()) + kMarkerWidth + 20);
    m_ruler->update();
}

void TXMLTableEditor::StackGrids()
{
    int y = 0;
    int width = 0;
    for (TXMLGrid* grid : m_grids) {
        const TXMLGridData& data = grid->Data();
        // The width covers the marker, the columns and the frame: an indent of 10 and a right edge
        // of 110 give 380 pixels of columns, placed 38 pixels from the left.
        const int w = kMarkerWidth + XmlTableMmToPixels(data.RightEdge - data.LeftIndent) + 2 * grid->frameWidth() + 1;
        grid->setGeometry(XmlTableMmToPixels(data.LeftIndent), y, w, grid->PreferredHeight());
        y += grid->PreferredHeight();
        width = std::max(width, XmlTableMmToPixels(data.LeftIndent) + w);
    }
    m_area->resize(width + 25, y);
}

TXMLGrid* TXMLTableEditor::GridWidget(const TXMLGridData& grid) const
{
    for (TXMLGrid* widget : m_grids) {
        if (&widget->Data() == &grid)
            return widget;
    }
    // A grid still under construction, or already taken off the list, is not found, and
    // FitRowHeight relies on that to leave the stacking alone.
    return nullptr;
}

TXMLGrid* TXMLTableEditor::CurrentGridWidget() const
{
    return m_table.CurrentGrid() ? GridWidget(*m_table.CurrentGrid()) : nullptr;
}

TXMLGridData& TXMLTableEditor::ShownGrid() const
{
    // Until a grid has been entered, the ruler works on the body.
    return m_table.CurrentGrid() ? *m_table.CurrentGrid() : m_table.BodyGrid();
}

void TXMLTableEditor::GridFocused(TXMLGrid* grid)
{
    // Focus and press can both report the same grid; the second report changes nothing.
    if (m_table.CurrentGrid() == &grid->Data())
        return;
    m_table.SetCurrentGrid(&grid->Data());
    m_ruler->update();
}

void TXMLTableEditor::EndEdits(bool keep)
{
    for (TXMLGrid* grid : m_grids)
        grid->EndEdit(keep);
}

TDGDRichText* TXMLTableEditor::ActiveEditor() const
{
    TXMLGrid* grid = CurrentGridWidget();
    // Looks at the current grid only, and gives null when none of its cells is being edited.
    return grid && grid->Editing() ? grid->CellEditor() : nullptr;
}

#include "moc_XmlTableEditor.cpp"
