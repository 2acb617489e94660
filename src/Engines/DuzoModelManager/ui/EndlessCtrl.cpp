/*
 * Shows a scrolling table whose columns each hold at most one cell control, shared by the rows.
 * Rows are counted in two ways: m_currentRow starts at 1, m_engineRow at 0. Loaded collects the
 * columns and lays them out, Init binds the link and reads the row from the bridge, and Execute
 * then hands each command to its handler or to the current cell. GotoCell merely asks for the
 * focus; the current column and row are set in Activate, which dcActivateControl calls.
 * SetCurrentRow also refreshes the scroll range and brings the row into view.
 */
#include "Engines/DuzoModelManager/ui/EndlessCtrl.h"

#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoModelManager/VifStyleManager.h"
#include "Engines/DuzoModelManager/ui/EndlessHeaderCtrl.h"
#include "Engines/DuzoModelManager/ui/ParentFieldCtrl.h"
#include "System/Base/SimpleObjects.h"
#include "System/Base/ZolMessages.h"

#include <QRegularExpression>
#include <QStyle>

namespace {

// Every table made in this run gets its own number; navigation keeps the rows of a table together.
int g_tablesMade = 0;

} // namespace

const vn::ClassInfo& TEndlessCtrl::StaticClassInfo()
{
    static const vn::ClassInfo info = [] {
        using T = TEndlessCtrl;
        using vn::MakeProperty;
        using vn::PropKind;
        vn::ClassInfo c("TEndlessCtrl", &TPageControl::StaticClassInfo(), vn::MakeFactory<T>());
        AddControlProperties(c, ckEndlessTable, true);
        c.Add(MakeProperty("EndlessAddress", PropKind::Integer, &T::EndlessAddress, &T::SetEndlessAddress)).WithDefault(0);
        c.Add(MakeProperty("RowCountAddress", PropKind::Integer, &T::RowCountAddress, &T::SetRowCountAddress)).WithDefault(0);
        c.Add(MakeProperty("CurrentRowAddress", PropKind::Integer, &T::CurrentRowAddress, &T::SetCurrentRowAddress))
            .WithDefault(0);
        c.Add(MakeProperty("MaxRowsAddress", PropKind::Integer, &T::MaxRowsAddress, &T::SetMaxRowsAddress)).WithDefault(0);
        c.Add(MakeProperty("MinRowsAddress", PropKind::Integer, &T::MinRowsAddress, &T::SetMinRowsAddress)).WithDefault(0);
        c.Add(MakeProperty("MaxRow", PropKind::Integer, &T::MaxRow, &T::SetMaxRow)).WithDefault(0);
        c.Add(MakeProperty("MinRow", PropKind::Integer, &T::MinRow, &T::SetMinRow)).WithDefault(0);
        c.Add(MakeProperty("IntAdd", PropKind::Integer, &T::IntAdd, &T::SetIntAdd)).WithDefault(1);
        c.Add(MakeProperty("VisualRowCount", PropKind::Integer, &T::VisualRowCount, &T::SetVisualRowCount)).WithDefault(5);
        c.Add(MakeProperty("RowSpacing", PropKind::Integer, &T::RowSpacing, &T::SetRowSpacing)).WithDefault(4);
        c.Add(MakeProperty("ColumnSpacing", PropKind::Integer, &T::ColumnSpacing, &T::SetColumnSpacing)).WithDefault(4);
        c.Add(MakeProperty("ShowHeaders", PropKind::Boolean, &T::ShowHeaders, &T::SetShowHeaders)).WithDefault(0);
        c.Add(MakeProperty("TextStyle", PropKind::Enumeration, &T::TextStyle, &T::SetTextStyle))
            .WithNames(TextStyleNames())
            .WithDefault(tsNormal);
        c.Add(MakeProperty("BorderStyle", PropKind::Enumeration, &T::BorderStyle, &T::SetBorderStyle))
            .WithNames({"bsNone", "bsSingle"})
            .WithDefault(0);
        c.Add(MakeProperty("TabStop", PropKind::Boolean, &T::TabStop, &T::SetTabStop)).WithDefault(1);
        c.Add(MakeProperty("Ident", PropKind::String, &T::Ident, &T::SetIdent));
        c.Add(MakeProperty("PrintRowCount", PropKind::Integer, &T::PrintRowCount, &T::SetPrintRowCount)).WithDefault(0);
        return c;
    }();
    return info;
}

TEndlessCtrl::TEndlessCtrl(QWidget* parent) : TPageControl(parent), m_serial(++g_tablesMade)
{
    SetTag(ckEndlessTable);
    // The navigator groups the cells of one table by this number.
    setProperty("RowGroup", m_serial);
    // Scrolling only repaints: the callback leaves the current row and column as they are.
    m_bar = std::make_unique<TEndlessScrollBar>(this, TVifStyleManager::GetInstance().Style().UsesModernControls(),
                                                [this] { update(); });
    // The bar's events reach the view first, as those of every window of the page.
    m_bar->Widget()->installEventFilter(this);
    resize(100, 100);
}

TEndlessCtrl::~TEndlessCtrl() = default;

void TEndlessCtrl::SetVisualRowCount(int v)
{
    // At least one row is shown, which also keeps the page step of the bar above 0. While loading,
    // the layout waits for Loaded, when the columns are known.
    m_visualRowCount = qMax(1, v);
    if (!IsLoading())
        Layout();
}

void TEndlessCtrl::SetRowSpacing(int v)
{
    m_rowSpacing = qMax(0, v);
    if (!IsLoading())
        Layout();
}

void TEndlessCtrl::SetTextStyle(int v)
{
    m_textStyle = v;
    // The font follows the current scale, so a style set on a scaled table needs no further step.
    setFont(ScaledStyleFont(v, m_scale));
}

void TEndlessCtrl::Loading()
{
    TPageControl::Loading();
    // A stored table names its spacing whenever it differs from 4; a table stored before the
    // property existed had none.
    m_rowSpacing = 0;
}

vn::Reflectable* TEndlessCtrl::AddStreamChild(std::unique_ptr<Reflectable> child)
{
    auto* column = dynamic_cast<TColumnCtrl*>(child.get());
    if (!column)
        return TPageControl::AddStreamChild(std::move(child));
    // The table becomes the Qt parent and owner before the unique_ptr lets go. Children that are
    // no columns are left to the base class.
    column->setParent(this);
    return child.release();
}

std::vector<const vn::Reflectable*> TEndlessCtrl::StreamChildren() const
{
    // After loading, the headers are children of the table too, but they are left out here since
    // each column lists its own.
    std::vector<const Reflectable*> out;
    for (TColumnCtrl* column : findChildren<TColumnCtrl*>(Qt::FindDirectChildrenOnly))
        out.push_back(column);
    return out;
}

void TEndlessCtrl::Loaded()
{
    TPageControl::Loaded();
    // Starts from an empty list, so the index given to a column is its place in m_columns.
    // TakeChildren must come before SetIndex, which passes the number to the cell, and before the
    // header is moved out of the column.
    m_columns.clear();
    for (TColumnCtrl* column : findChildren<TColumnCtrl*>(Qt::FindDirectChildrenOnly)) {
        column->TakeChildren();
        column->SetIndex(int(m_columns.size()));
        m_columns.push_back(column);
        if (TEndlessHeaderCtrl* header = column->Header()) {
            // A child of the column could not be seen, as the column itself is hidden, so the
            // header moves to the table. Changing the parent hides a widget in Qt, hence the
            // show() below.
            header->setParent(this);
            header->setFont(font());
            header->show();
        }
    }
    m_designHint = Hint();
    Layout();
}

int TEndlessCtrl::Border() const
{
    // The sum of both sides; the layout uses half of it on each side, 1 or 2 pixels.
    return PageFlatLook() ? 2 : 4;
}

void TEndlessCtrl::MeasureRows()
{
    m_headerHeight = 0;
    m_rowHeight = 0;
    for (TColumnCtrl* column : m_columns) {
        // Hidden columns still count for the row height, so hiding one does not make the rows
        // lower. Their headers do not count for the header height.
        m_rowHeight = qMax(m_rowHeight, column->CellSize().height());
        if (column->Hidden() || !column->Header())
            continue;
        // The height is read only after the header has fitted itself to its text.
        column->Header()->FitHeightToText();
        m_headerHeight = qMax(m_headerHeight, column->Header()->height());
    }
}

// Places the visible columns from left to right and returns the x position just behind the last
// one. Layout adds the bar and the right border to that. Heights must have been measured before.
int TEndlessCtrl::PlaceColumns(int border)
{
    const int spacing = ColumnSpacing();
    // Found in advance, because the header of the last visible column is widened to cover the
    // space above the scroll bar.
    int last = -1;
    for (TColumnCtrl* column : m_columns)
        if (!column->Hidden())
            last = column->Index();
    int x = border / 2;
    bool first = true;
    for (TColumnCtrl* column : m_columns) {
        TEndlessHeaderCtrl* header = column->Header();
        TParentFieldCtrl* cell = column->Cell();
        // A hidden column is moved to the corner, its header gets no size, and x does not advance,
        // so the next column closes the gap.
        if (column->Hidden()) {
            column->move(0, 0);
            if (cell)
                cell->move(0, 0);
            if (header)
                header->setGeometry(0, 0, 0, 0);
            continue;
        }
        int columnWidth = column->CellSize().width() + spacing;
        // At 100 percent the width follows from the cell: a cell of 80 with a spacing of 4 gives
        // 84. At any other scale the column keeps the width SetScale gave it, and a cell too wide
        // for it is narrowed.
        if (m_scale != 100) {
            columnWidth = column->width();
            if (cell && cell->width() > columnWidth - spacing)
                cell->resize(columnWidth - spacing, cell->height());
        }
        column->setGeometry(x, border / 2 + m_headerHeight, columnWidth, m_rowHeight);
        // The table's own x and y are added, so the cell is placed in the coordinates of the
        // table's parent, while the column above uses those of the table.
        if (cell)
            cell->setGeometry(x + spacing / 2 + this->x(), column->y() + this->y(), cell->width(), m_rowHeight);
        if (header) {
            // Outside the flat look neighbouring headers share one pixel. A column at x = 2 with
            // width 84 has a header from 1 to 85, and the header of the next column, at x = 86,
            // starts at 85 again.
            int headerWidth = columnWidth + (PageFlatLook() ? 0 : 1);
            if (column->Index() == last)
                headerWidth += m_bar->BarWidth() + 1;
            header->setGeometry(x - 1, border / 2 - 1, headerWidth, header->height());
            header->setProperty("FirstColumn", first);
        }
        first = false;
        x += columnWidth;
    }
    return x;
}

// Computes the whole geometry anew: first the row and header heights, then the columns, then the
// size of the table and its bar. Each step uses results of the one before, so the order matters.
// It does nothing while loading.
void TEndlessCtrl::Layout()
{
    if (IsLoading())
        return;
    const int border = Border();
    m_columnSpacing = 4;
    MeasureRows();
    const int barWidth = m_bar->BarWidth();
    const int newWidth = PlaceColumns(border) + barWidth + border / 2;
    // Takes the rows that fit into the scaled height, at least one. With an unscaled height of 146
    // at 200 percent, rows of 40, a header of 36, spacing 4 and border 4, this is (292 - 36 - 4 -
    // 4) / 44 = 5.
    if (m_scale != 100)
        m_visualRowCount = qMax(1, (m_unscaledHeight * m_scale / 100 - m_headerHeight - m_rowSpacing - border)
                                       / qMax(1, m_rowHeight + m_rowSpacing));
    // One more spacing than there are rows. Five rows of 20 with spacing 4, a header of 18 and
    // border 4 give 24 * 5 + 18 + 4 + 4 = 146.
    const int newHeight = (m_rowHeight + m_rowSpacing) * m_visualRowCount + m_headerHeight + m_rowSpacing + border;
    // Scaled, the table shows the rows that fit the height it has unscaled, as laid out.
    if (m_scale == 100)
        m_unscaledHeight = newHeight;
    resize(newWidth, newHeight);
    // In the flat look the bar starts one pixel higher and is one pixel taller, so its lower end
    // stays in place.
    const int flat = PageFlatLook() ? 1 : 0;
    m_bar->Widget()->setGeometry(newWidth - barWidth - border / 2, border / 2 + m_headerHeight - flat, barWidth,
                                 newHeight - m_headerHeight - border + flat);
    m_bar->SetLargeChange(m_visualRowCount);
    update();
}

void TEndlessCtrl::SetScale(int percent)
{
    if (percent <= 0 || percent == m_scale)
        return;
    // The old scale is kept because widths are scaled step by step from their present value: going
    // from 100 to 150 turns 80 into 120, and going on to 200 turns 120 into 160. m_scale is set
    // before Layout, which chooses its way of measuring by it.
    const int previous = m_scale;
    m_scale = percent;
    setFont(ScaledStyleFont(m_textStyle, percent));
    // The columns and cells scale with the table; the rows shown follow from the scaled height.
    for (TColumnCtrl* column : m_columns) {
        column->resize(column->width() * percent / previous, column->height());
        if (TParentFieldCtrl* cell = column->Cell()) {
            cell->resize(cell->width() * percent / previous, cell->height());
            cell->setFont(ScaledStyleFont(cell->TextStyle(), percent));
            column->ScaleCell(percent);
        }
    }
    m_bar->SetBarWidth(style() ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 16);
    Layout();
}

bool TEndlessCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // The event is reported to the owner but not consumed here; the base class decides what is
    // returned.
    if (watched == m_bar->Widget())
        NotifyOwnerOfEvent(m_link.Owner, m_bar->Widget(), event);
    return TPageControl::eventFilter(watched, event);
}

int TEndlessCtrl::VisibleDiff()
{
    // Height of the rows that do not fit, without their spacing: 8 rows with 5 shown and a height
    // of 20 give 60. It is negative when there are fewer rows than places.
    return (RowCount() - m_visualRowCount) * m_rowHeight;
}

void TEndlessCtrl::Assign(const TEndlessCtrl& source)
{
    CopyControlBounds(*this, source);
    SetHelpContext(source.HelpContext());
    m_tabStop = source.m_tabStop;
    m_borderStyle = source.m_borderStyle;
    m_columnSpacing = source.ColumnSpacing();
    m_maxRow = source.m_maxRow;
    m_minRow = source.m_minRow;
    m_rowSpacing = source.m_rowSpacing;
    m_showHeaders = source.m_showHeaders;
    // Goes through the setter so that the font is rebuilt for the scale of this table. The other
    // values are only stored; nothing here calls Layout.
    SetTextStyle(source.m_textStyle);
    m_visualRowCount = source.m_visualRowCount;
}

// ---- rows ----

IControlDataHandlePtr TEndlessCtrl::Handle(int address, int row) const
{
    return m_link.Handle(address, row);
}

IControlDataHandlePtr TEndlessCtrl::RowHandle(int address) const
{
    // The row-count and current-row attributes belong to the block, not to a row.
    return Handle(address, -1);
}

int TEndlessCtrl::RowCount()
{
    // A table without a bridge counts as having one row. Otherwise the bridge is asked on every
    // call, so the count can differ before and after a row is added.
    if (!m_link.Bridge)
        return 1;
    return m_link.Bridge->GetRowCount(RowHandle(m_rowCountAddress).get());
}

bool TEndlessCtrl::IsRowVisible(int row) const
{
    // The position is the number of rows scrolled away above. At position 3 with 5 rows shown,
    // rows 4 to 8 are visible.
    const int position = m_bar->Position();
    return position < row && row <= position + m_visualRowCount;
}

void TEndlessCtrl::UpdateScrollRange()
{
    // The largest position puts the last row at the bottom: 12 rows with 5 shown give 7, which
    // shows rows 8 to 12.
    m_bar->SetMaximum(qMax(0, RowCount() - m_visualRowCount));
}

// Takes a row counted from 1 and tells the bridge about it. Row 0 means the opposite direction:
// the row is taken from m_engineRow and nothing is sent to the bridge.
void TEndlessCtrl::SetCurrentRow(int row)
{
    if (row == 0) {
        row = m_engineRow + 1;
    } else {
        m_engineRow = row - 1;
        if (m_link.Bridge)
            m_link.Bridge->SetCurrentRow(RowHandle(m_currentRowAddress).get(), qint16(m_engineRow));
    }
    const int count = RowCount();
    // The row becomes 0 when the table has no rows. Only the shown row is limited here;
    // m_engineRow and the bridge already have the value as requested.
    row = qBound(0, row, count);
    // The range is refreshed before the position, or a row just added could lie beyond the old
    // maximum.
    UpdateScrollRange();
    // Moving down brings the row to the bottom, moving up to the top. With 5 rows shown, row 9
    // gives position 4 and so rows 5 to 9; going back to row 2 gives position 1. The comparison
    // needs the old m_currentRow, which is therefore set last.
    if (!IsRowVisible(row))
        m_bar->SetPosition(row > m_currentRow ? qMax(0, row - m_visualRowCount) : qMax(0, row - 1));
    m_currentRow = row;
}

TColumnCtrl* TEndlessCtrl::CurrentColumnCtrl() const
{
    // Also covers a table without columns, where m_currentColumn stays 0.
    if (m_currentColumn < 0 || m_currentColumn >= int(m_columns.size()))
        return nullptr;
    return m_columns[size_t(m_currentColumn)];
}

IDuzoControl* TEndlessCtrl::CurrentCell() const
{
    TColumnCtrl* column = CurrentColumnCtrl();
    return column ? column->CellControl() : nullptr;
}

int TEndlessCtrl::GetFieldNo()
{
    // Packs the field number of the current column and the row counted from 1 into one value; the
    // field part is 0 without a current column.
    TColumnCtrl* column = CurrentColumnCtrl();
    TDuzoCellPos position = 0;
    SetCellPosField(position, column ? column->CellFieldNo() : 0);
    SetCellPosRow(position, m_currentRow);
    return position;
}

int TEndlessCtrl::ColumnOfField(int fieldNo) const
{
    for (TColumnCtrl* column : m_columns)
        if (column->CellFieldNo() == (fieldNo & 0xFFFF))
            return column->Index();
    return -1;
}

// Asks the owner to focus a cell. The row may lie one past the end; Activate then tries to add it.
void TEndlessCtrl::GotoCell(int column, int row)
{
    if (!m_link.Owner || column < 0 || column >= int(m_columns.size()))
        return;
    TColumnCtrl* target = m_columns[size_t(column)];
    // A row past the end has no data yet, so its cell is not asked to update its state.
    if (row <= RowCount()) {
        TEngineRowSwitch rowSwitch(m_engineRow, row - 1);
        if (IDuzoControl* cell = target->CellControl())
            cell->Execute(dcUpdateState2, nullptr);
    }
    TDuzoCellPos position = 0;
    SetCellPosField(position, target->CellFieldNo());
    SetCellPosRow(position, row);
    m_link.AskForFocus(this, position);
}

int TEndlessCtrl::Init(TObject* param)
{
    auto* init = dynamic_cast<TInitControlParam*>(param);
    // The link is bound first, since the bridge and form handle tested below come from it. A
    // parameter of another type leaves m_addPastEnd false.
    m_link.Bind(param);
    // The Enter-key style of the view: with the page style of navigation Down below the last row
    // adds a row.
    m_addPastEnd = init && init->ControlStyle != 0;
    if (m_link.Bridge && m_link.FormHandle) {
        m_engineRow = m_link.Bridge->GetCurrentRow(RowHandle(m_currentRowAddress).get());
        // The bridge counts rows from 0, SetCurrentRow from 1.
        SetCurrentRow(m_engineRow + 1);
    }
    update();
    return 0;
}

// Makes the table active at the requested cell, adding a row if the request lies past the end. A
// position without a row means the engine's current row, and an unknown field keeps the current
// column.
int TEndlessCtrl::Activate(TObject* param)
{
    auto* activate = dynamic_cast<TActivateControlParam*>(param);
    m_active = true;
    const int fieldNo = activate ? activate->FieldNo : 0;
    int row = CellPosRow(fieldNo);
    if (row == 0)
        row = m_engineRow + 1;
    const int column = ColumnOfField(fieldNo);
    int count = RowCount();
    if (row > count) {
        if (m_intAdd) {
            // A limit of 0 or less means there is no maximum.
            if (m_maxRow > 0 && row > m_maxRow) {
                ShowMsg(TZOLMessageKind::Error, 3503, QStringLiteral("This is last row for form-print."));
            } else if (m_link.Bridge) {
                // Below a row that holds nothing no row is added; a table without rows gets its first.
                bool add = !m_link.IsEngine() || count == 0;
                // One filled cell in a visible column is enough. Nothing is checked if add is
                // already true.
                for (TColumnCtrl* c : m_columns)
                    if (!add && !c->Hidden() && !c->IsCellEmpty())
                        add = true;
                if (add && m_link.Bridge->AddEndlessRow(Handle(m_endlessAddress, -1).get()))
                    UpdateScrollRange();
            }
        }
        // Counted again to cover both outcomes. With 3 rows and row 4 requested, an added row
        // gives 4, and a refused one falls back to row 3.
        count = RowCount();
        row = count;
    }
    SetCurrentRow(row);
    if (column >= 0)
        m_currentColumn = column;
    // Without columns the upper bound would be -1, so it is raised to 0.
    m_currentColumn = qBound(0, m_currentColumn, qMax(0, int(m_columns.size()) - 1));
    if (TColumnCtrl* current = CurrentColumnCtrl()) {
        // The shared cell control is moved to the current row before it is activated there.
        PlaceCell(*current, m_currentRow);
        if (IDuzoControl* cell = current->CellControl()) {
            // The cell gets a parameter with its plain field number, and the control it reports is
            // handed back to the caller.
            TActivateControlParam inner(current->CellFieldNo());
            cell->Execute(dcActivateControl, &inner);
            if (activate)
                activate->Control = inner.Control;
        }
    }
    // The bar is disabled while all rows fit, for example 5 rows with 5 shown.
    m_bar->Widget()->setEnabled(RowCount() > m_visualRowCount);
    update();
    return 0;
}

void TEndlessCtrl::Deactivate()
{
    if (IDuzoControl* cell = CurrentCell())
        cell->Execute(dcDeactivateControl, nullptr);
    m_active = false;
    update();
}

void TEndlessCtrl::RowAdded()
{
    // An active table moves the focus to the engine's row, which also refreshes the range through
    // Activate. An inactive one only adjusts its bar and leaves the focus alone.
    if (m_active)
        GotoCell(m_currentColumn, m_engineRow + 1);
    else
        UpdateScrollRange();
    update();
}

void TEndlessCtrl::RowDeleted()
{
    if (m_active) {
        // If the last row went away, the one before it takes over: engine row 3 is row 4, and with
        // 3 rows left the target is row 3.
        GotoCell(m_currentColumn, qMin(m_engineRow + 1, RowCount()));
    } else {
        UpdateScrollRange();
        if (m_currentRow > RowCount())
            SetCurrentRow(RowCount());
    }
    update();
}

// Returns 1 if the notification concerned the row count or the current row of this table,
// otherwise 0.
int TEndlessCtrl::Redraw(TObject* param)
{
    int fieldNo = 0;
    const TBinParamObj* value = nullptr;
    if (!ReadNotification(param, fieldNo, value))
        return 0;
    // Address 0 stands for no attribute and must not match a notification for field 0, hence the
    // second test.
    if (fieldNo == m_rowCountAddress && m_rowCountAddress > 0) {
        update();
        if (!m_active)
            m_bar->SetMaximum(qMax(0, value->DataInt32() - m_visualRowCount));
        SetCurrentRow(m_currentRow);
        return 1;
    }
    if (fieldNo == m_currentRowAddress && m_currentRowAddress > 0) {
        update();
        m_engineRow = value->DataInt32();
        // 0 takes over m_engineRow without writing it back to the bridge, where the change came
        // from.
        SetCurrentRow(0);
        return 1;
    }
    return 0;
}

void TEndlessCtrl::RedrawCell(TObject* param)
{
    auto* cell = dynamic_cast<TRedrawEndlessFieldParam*>(param);
    if (!cell || !cell->Message)
        return;
    // The path counts rows from 0, IsRowVisible from 1. Changes in rows scrolled out of view cause
    // no repaint.
    const int row = cell->Message->Path().Row + 1;
    if (IsRowVisible(row))
        update();
}

void TEndlessCtrl::SetHeaderText(TObject* param)
{
    auto* header = dynamic_cast<TSetEndlessHeaderParam*>(param);
    if (!header)
        return;
    const int column = ColumnOfField(header->Position);
    if (column < 0 || !m_columns[size_t(column)]->Header())
        return;
    // The pair \r\n comes first in the pattern, so it counts as one line break and not as two.
    QStringList lines = header->Text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (lines.isEmpty())
        lines << QString();
    m_columns[size_t(column)]->Header()->SetHeaderText(lines);
    // The number of lines can change the header height, which moves all rows.
    Layout();
}

void TEndlessCtrl::SetColumnVisible(TObject* param)
{
    auto* visible = dynamic_cast<TSetFieldVisibleParam*>(param);
    const int column = visible ? ColumnOfField(visible->FieldNo) : -1;
    if (column < 0)
        return;
    TColumnCtrl* target = m_columns[size_t(column)];
    target->SetHidden(!visible->Visible);
    // The index is unchanged; the call passes the new hidden flag on to the cell.
    target->SetIndex(column);
    if (IDuzoControl* cell = target->CellControl())
        cell->Execute(dcSetFieldVisible, param);
    Layout();
}

void TEndlessCtrl::GotoPosition(int position)
{
    // An active table asks for the focus and so can change the column too. An inactive one only
    // moves its row, and the field in the position is ignored.
    if (m_active) {
        GotoCell(ColumnOfField(position), CellPosRow(position));
    } else {
        SetCurrentRow(CellPosRow(position));
        update();
    }
}

// Puts the display back to the first row and column. m_engineRow is left alone and the bridge is
// not told.
void TEndlessCtrl::ResetRows()
{
    m_bar->SetPosition(0);
    m_bar->SetMaximum(0);
    m_currentColumn = 0;
    m_currentRow = 1;
    update();
}

void TEndlessCtrl::ForEachCell(quint8 command, TObject* param)
{
    for (TColumnCtrl* column : m_columns)
        if (IDuzoControl* cell = column->CellControl())
            cell->Execute(command, param);
}

// Distributes the commands. Several cases cast param without a check, so the caller must pass the
// type that belongs to the command.
int TEndlessCtrl::Execute(quint8 command, TObject* param)
{
    switch (command) {
    case dcIsEditing: {
        // Only an active table can be editing; otherwise the answer is 0.
        IDuzoControl* cell = m_active ? CurrentCell() : nullptr;
        return cell ? cell->Execute(dcIsEditing, nullptr) : 0;
    }
    case dcSetEndlessHeader: SetHeaderText(param); return 0;
    case dcRefreshRows:
    case dcScrollRowsToEnd: UpdateScrollRange(); update(); return 0;
    case dcRowAdded: RowAdded(); return 0;
    case dcRowDeleted: RowDeleted(); return 0;
    case dcGotoCell: GotoPosition(static_cast<TIntegerObject*>(param)->Value); return 0;
    case dcGetVisualRowCount: static_cast<TIntegerObject*>(param)->Value = m_visualRowCount; return 0;
    case dcRedraw: return Redraw(param);
    case dcRefreshValue: UpdateScrollRange(); update(); return 0;
    case dcRedrawEndlessField: RedrawCell(param); return 0;
    case dcResetRows: ResetRows(); return 0;
    case dcScrollToRow:
        // Scrolls without changing the current row. Row 3 gives position 2 and becomes the top row
        // if the range allows it; rows past the end count as the last one.
        m_bar->SetPosition(qMax(0, qMin(CellPosRow(static_cast<TIntegerObject*>(param)->Value), RowCount()) - 1));
        update();
        return 0;
    case dcSetFieldVisible: SetColumnVisible(param); return 0;
    // Without a cell position every column looks at its state again.
    case dcSetFieldEnabled: ForEachCell(dcUpdateState2, nullptr); update(); return 0;
    case dcSetIdentMode: ForEachCell(command, param); update(); return 0;
    case dcSetBrowseMode:
        m_browseMode = static_cast<TBooleanObject*>(param)->Value;
        ForEachCell(command, param);
        return 0;
    case dcActivateControl: return Activate(param);
    case dcDeactivateControl: Deactivate(); return 0;
    case dcInit: return Init(param);
    case dcNavigateEndless: Navigate(static_cast<TNavigateEndlessParam*>(param)->Kind); return 0;
    case dcGetEndlessRow:
        // The parameter is optional here, as the row counted from 0 is also the return value.
        if (auto* row = dynamic_cast<TIntegerObject*>(param))
            row->Value = m_engineRow;
        return m_engineRow;
    case dcQueryEnabled: return Enabled() ? 1 : 0;
    case dcColumnVisibilityChanged: Layout(); return 0;
    // Commands without a case of their own go to the current cell, whether the table is active or
    // not.
    default: {
        IDuzoControl* cell = CurrentCell();
        return cell ? cell->Execute(command, param) : 0;
    }
    }
}

#include "moc_EndlessCtrl.cpp"
