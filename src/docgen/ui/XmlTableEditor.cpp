#include "docgen/ui/XmlTableEditor.h"

#include "System/Base/DecimalRounding.h"
#include "System/Base/MessageService.h"
#include "docgen/XmlTable.h"
#include "docgen/ui/DgdRichText.h"
#include "docgen/ui/SectionDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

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
    return left->isChecked() ? 0 : (right->isChecked() ? 1 : -1);
}

} // namespace

int XmlTableMmToPixels(double mm)
{
    return int(RoundHalfEven(0, mm * 38 / 10));
}

double XmlTablePixelsToMm(int pixels)
{
    return std::round(pixels * 10.0 / 38);
}

// --- grid ---

TXMLGrid::TXMLGrid(TXMLTableEditor* editor, TXMLGridData& grid) : QTableWidget(editor), m_tableEditor(editor), m_grid(grid)
{
    horizontalHeader()->hide();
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
    QPalette colours = palette();
    colours.setColor(QPalette::Base, grid.Header ? colours.color(QPalette::Light) : colours.color(QPalette::Base));
    setPalette(colours);
    connect(this, &QTableWidget::cellPressed, this, [this](int row, int column) { CellPressed(row, column); });
    Refill();
}

void TXMLGrid::Refill()
{
    EndEdit(true);
    setColumnCount(m_grid.ColumnCount() + 1);
    setRowCount(m_grid.RowCount());
    setColumnWidth(0, TXMLTableEditor::kMarkerWidth);
    TXMLTable& table = m_tableEditor->Table();
    for (int c = 0; c < m_grid.ColumnCount(); ++c)
        setColumnWidth(c + 1, XmlTableMmToPixels(m_grid.Columns[size_t(c)]->Width));
    for (int r = 0; r < m_grid.RowCount(); ++r) {
        auto* marker = new QTableWidgetItem(m_grid.Rows[size_t(r)].IsSet() ? QStringLiteral("§") : QString());
        marker->setToolTip(QStringLiteral("Row condition"));
        setItem(r, 0, marker);
        for (int c = 0; c < m_grid.ColumnCount(); ++c)
            setItem(r, c + 1, new QTableWidgetItem(table.CellPlainText(m_grid.Cell(r, c))));
    }
    resizeRowsToContents();
    for (int r = 0; r < rowCount(); ++r)
        setRowHeight(r, std::max(rowHeight(r), 17));
}

int TXMLGrid::PreferredHeight() const
{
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
    bool anything = section.AnythingInFields;
    QString condition = section.Condition;
    QString loop = section.LoopAddress;
    if (!ExecuteConditionDialog(anything, condition, loop))
        return;
    section = {anything, condition, loop};
    m_grid.Modified = true;
    item(row, 0)->setText(section.IsSet() ? QStringLiteral("§") : QString());
}

void TXMLGrid::StartEdit(int row, int column)
{
    if (m_editRow == row && m_editColumn == column)
        return;
    EndEdit(true);
    TXMLTable& table = m_tableEditor->Table();
    m_editor = new TDGDRichText(this);
    m_editor->OnNewUserField = m_tableEditor->OnNewUserField;
    m_editor->OnEditUserField = m_tableEditor->OnEditUserField;
    m_editor->setFrameStyle(QFrame::NoFrame);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->LoadFromDGD(table.CellLoadParam(m_grid.Cell(row, column)));
    m_editor->document()->setModified(false);
    m_editRow = row;
    m_editColumn = column;
    table.SetCurrentGrid(&m_grid);
    table.SetActiveCell(row, column);
    setCellWidget(row, column + 1, m_editor);
    m_editor->setFocus();
    if (m_tableEditor->OnEditorSelected)
        m_tableEditor->OnEditorSelected(m_editor);
    if (m_tableEditor->OnCellStyleChanged)
        m_tableEditor->OnCellStyleChanged(m_grid.Cell(row, column));
}

void TXMLGrid::EndEdit(bool keep)
{
    if (m_editRow < 0)
        return;
    const int row = m_editRow;
    const int column = m_editColumn;
    m_editRow = m_editColumn = -1;
    TDGDRichText* editor = m_editor;
    m_editor = nullptr;
    if (keep && editor->document()->isModified() && row < m_grid.RowCount() && column < m_grid.ColumnCount()) {
        TXMLTable& table = m_tableEditor->Table();
        TXMLCell& cell = m_grid.Cell(row, column);
        table.ClearCellData(cell);
        editor->SaveToDGD(table.CellSaveParam(cell));
        cell.Modified = true;
        if (QTableWidgetItem* shown = item(row, column + 1))
            shown->setText(table.CellPlainText(cell));
    }
    removeCellWidget(row, column + 1);
    if (m_tableEditor->OnEditorSelected)
        m_tableEditor->OnEditorSelected(nullptr);
}

// --- ruler ---

TXMLRuler::TXMLRuler(TXMLTableEditor* editor) : QWidget(editor), m_editor(editor)
{
    setFixedHeight(20);
    setMouseTracking(false);
}

int TXMLRuler::PixelOf(double mm) const
{
    return TXMLTableEditor::kMarkerWidth + XmlTableMmToPixels(mm);
}

double TXMLRuler::MmOf(int x) const
{
    return SnapHalfMillimetre((x - TXMLTableEditor::kMarkerWidth) * 10.0 / 38);
}

std::vector<double> TXMLRuler::TabPositions() const
{
    return m_editor->ShownGrid().Positions();
}

void TXMLRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    const double width = m_editor->Table().TableWidth();
    painter.setPen(Qt::black);
    painter.drawLine(PixelOf(0), height() - 1, PixelOf(width), height() - 1);
    QFont font(QStringLiteral("Arial"), 7);
    painter.setFont(font);
    for (int mm = 0; mm <= int(width); mm += 5) {
        const int x = PixelOf(mm);
        const int top = mm % 10 == 0 ? 10 : 15;
        painter.setPen(Qt::black);
        painter.drawLine(x, height() - 2, x, top);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(x + 1, height() - 2, x + 1, top);
        if (mm % 10 == 0 && mm > 0) {
            painter.setPen(Qt::black);
            painter.drawText(x + 2, 9, QString::number(mm / 10));
        }
    }
    const std::vector<double> tabs = TabPositions();
    for (size_t k = 0; k < tabs.size(); ++k) {
        const double mm = int(k) == m_dragTab ? m_dragMm : tabs[k];
        if (int(k) == m_dragTab && m_dragOff)
            continue;
        const int x = PixelOf(mm);
        const QPoint outline[] = {{x - 4, 0}, {x + 4, 0}, {x + 4, 3}, {x, 7}, {x - 4, 3}};
        painter.setPen(Qt::black);
        painter.setBrush(palette().color(QPalette::Button));
        painter.drawPolygon(outline, 5);
    }
}

int TXMLRuler::TabAt(int x) const
{
    const std::vector<double> tabs = TabPositions();
    for (size_t k = 0; k < tabs.size(); ++k) {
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
    std::vector<const TXMLGridData*> grids{&table.BodyGrid()};
    for (int g = 0; g < table.HeaderGridCount(); ++g)
        grids.push_back(&table.HeaderGrid(g));
    if (tab == 0) {
        low = 0;
        high = 1e9;
        for (const TXMLGridData* grid : grids)
            high = std::min(high, grid->Positions()[1] - kTableEditorMinColumn);
    } else if (tab == n) {
        low = 0;
        for (const TXMLGridData* grid : grids) {
            const std::vector<double> p = grid->Positions();
            low = std::max(low, p[p.size() - 2] + kTableEditorMinColumn);
        }
        high = table.TableWidth();
    } else {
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
    m_dragOff = m_dragTab > 0 && m_dragTab < n && event->position().y() > height();
    update();
}

void TXMLRuler::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragTab < 0 || event->button() != Qt::LeftButton)
        return;
    mouseMoveEvent(event);
    const int tab = m_dragTab;
    const bool off = m_dragOff;
    const double mm = m_dragMm;
    m_dragTab = -1;
    m_dragOff = false;
    TXMLTable& table = m_editor->Table();
    TXMLGridData& grid = m_editor->ShownGrid();
    if (off) {
        const int kept = TableEditorAskKeptColumn(this);
        if (kept >= 0)
            table.RemoveBoundary(grid, tab, kept == 1);
        m_editor->Relayout();
        return;
    }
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
    m_area = new QWidget;
    m_scroll->setWidget(m_area);
    layout->addWidget(m_scroll, 1);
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
    bool same = wanted.size() == m_grids.size();
    for (size_t i = 0; same && i < wanted.size(); ++i)
        same = &m_grids[i]->Data() == wanted[i];
    if (!same) {
        for (TXMLGrid* grid : m_grids) {
            // A grid the table no longer has cannot take its edit back.
            grid->EndEdit(std::find(wanted.begin(), wanted.end(), &grid->Data()) != wanted.end());
            grid->deleteLater();
            grid->setParent(nullptr);
        }
        m_grids.clear();
        for (TXMLGridData* data : wanted) {
            auto* grid = new TXMLGrid(this, *data);
            grid->setParent(m_area);
            grid->show();
            m_grids.push_back(grid);
        }
    }
    int y = 0;
    int width = 0;
    for (TXMLGrid* grid : m_grids) {
        if (same)
            grid->Refill();
        const TXMLGridData& data = grid->Data();
        const int w = kMarkerWidth + XmlTableMmToPixels(data.RightEdge - data.LeftIndent) + 2 * grid->frameWidth() + 1;
        grid->setGeometry(XmlTableMmToPixels(data.LeftIndent), y, w, grid->PreferredHeight());
        y += grid->PreferredHeight();
        width = std::max(width, XmlTableMmToPixels(data.LeftIndent) + w);
    }
    m_area->resize(width + 25, y);
    m_ruler->setMinimumWidth(XmlTableMmToPixels(m_table.TableWidth()) + kMarkerWidth + 20);
    m_ruler->update();
}

TXMLGrid* TXMLTableEditor::GridWidget(const TXMLGridData& grid) const
{
    for (TXMLGrid* widget : m_grids) {
        if (&widget->Data() == &grid)
            return widget;
    }
    return nullptr;
}

TXMLGrid* TXMLTableEditor::CurrentGridWidget() const
{
    return m_table.CurrentGrid() ? GridWidget(*m_table.CurrentGrid()) : nullptr;
}

TXMLGridData& TXMLTableEditor::ShownGrid() const
{
    return m_table.CurrentGrid() ? *m_table.CurrentGrid() : m_table.BodyGrid();
}

void TXMLTableEditor::GridFocused(TXMLGrid* grid)
{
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
    return grid && grid->Editing() ? grid->CellEditor() : nullptr;
}
