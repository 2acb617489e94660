/*
 * Models the cells of one ruled table row and turns them into painted rules and fills, RTF border
 * codes and a byte block for streaming. The frame owns its cells and hooks into their OnChange, so
 * a border set on one cell is carried to its neighbour before the frame reports the change to its
 * own handler. Cells that are added, cloned or loaded get their values first and are connected
 * afterwards, so filling them raises no events. Setting Edge or LineWidth raises none either.
 */
#include "reports/ZolRowFrame.h"

#include "reports/FrameTypes.h"
#include "platform/ComponentStream.h"
#include "platform/Exception.h"

#include <QPainter>
#include <QtEndian>
#include <utility>

namespace {

// The rules take 4 units above and below the row's text.
constexpr int kRowFrameRuleRoom = 4;
// Bytes of one stored cell: Edge, four border flags, GrayBackground.
constexpr int kStoredCellSize = 8;

// Keeps the low 16 bits of value, low byte first whatever the host's byte order: 300 becomes the
// bytes 2C 01 in hex.
void RowFrameAppend16(QByteArray& data, int value)
{
    char bytes[2];
    qToLittleEndian<quint16>(quint16(value), bytes);
    data.append(bytes, 2);
}

// The result is 0 to 65535. There is no bounds check here, so the caller must know that pos and
// pos + 1 lie inside data.
int RowFrameRead16(const QByteArray& data, qsizetype pos)
{
    return qFromLittleEndian<quint16>(data.constData() + pos);
}

} // namespace

// --- TCell -----------------------------------------------------------------------------------

void TCell::SetBorders(TBorderSet value)
{
    if (value == m_borders)
        return;
    m_borders = value;
    // Called after the new value is stored, because the frame's handler reads Borders() back to
    // compare it with the neighbours.
    if (OnChange)
        OnChange(*this);
}

void TCell::SetGrayBackground(int value)
{
    if (value == m_grayBackground)
        return;
    // Raises before anything is stored, so the cell keeps its old gray and no event fires.
    if (value < 0 || value > 100)
        throw EArgumentError(
            QStringLiteral("Error in TCell.SetGrayBackground: Background must have a value between 0 and 100"));
    m_grayBackground = value;
    if (OnChange)
        OnChange(*this);
}

// --- TZolRowFrame ----------------------------------------------------------------------------

const vn::ClassInfo& TZolRowFrame::StaticClassInfo()
{
    static const vn::ClassInfo info = [] {
        vn::ClassInfo c(QStringLiteral("TZolRowFrame"), nullptr, vn::MakeFactory<TZolRowFrame>());
        // CellsStored decides whether the property is written at all; the cast holds because this
        // class info describes TZolRowFrame objects.
        c.Add(vn::MakeProperty(QStringLiteral("Cells"), vn::PropKind::Binary, &TZolRowFrame::CellsData,
                               &TZolRowFrame::SetCellsData))
            .WithStored([](const vn::Reflectable& frame) {
                return static_cast<const TZolRowFrame&>(frame).CellsStored();
            });
        return c;
    }();
    return info;
}

TZolRowFrame::TZolRowFrame()
{
    m_cells.push_back(std::make_unique<TCell>());
    Connect(*m_cells.back());
}

void TZolRowFrame::Connect(TCell& cell)
{
    // The handler captures this frame's address, so a cell must be connected to the frame that
    // holds it. Clone therefore connects the twins to the copy.
    cell.OnChange = [this](TCell& changed) { CellChanged(changed); };
}

void TZolRowFrame::Changed()
{
    if (OnChange)
        OnChange(*this);
}

const TCell& TZolRowFrame::GetCell(int index) const
{
    if (index < 0 || index >= GetCellCount())
        throw EArgumentError(QStringLiteral("Error in TZolRowFrame.GetCell: GetCell index error"));
    return *m_cells[std::size_t(index)];
}

TCell& TZolRowFrame::GetCell(int index)
{
    // Reuses the range check of the const overload; the cast is well defined because this frame is
    // itself not const here.
    return const_cast<TCell&>(std::as_const(*this).GetCell(index));
}

void TZolRowFrame::SetCellCount(int count)
{
    if (count == GetCellCount())
        return;
    // A frame without cells would leave no row edge to draw to.
    if (count < 1)
        throw EArgumentError(QStringLiteral("Error in TZolRowFrame.SetCellCount: a row frame needs at least one cell"));
    while (GetCellCount() < count) {
        auto cell = std::make_unique<TCell>();
        // Set before Connect and before the cell joins the list, so CellChanged does not run for a
        // cell it could not find.
        if (BorderSetHas(m_cells.back()->Borders(), bsRight))
            cell->SetBorders(BorderSetOf(bsLeft));
        Connect(*cell);
        m_cells.push_back(std::move(cell));
    }
    if (GetCellCount() > count) {
        // Destroys the dropped cells, so references to them obtained from GetCell end here.
        m_cells.resize(std::size_t(count));
        m_cells.back()->SetEdge(0);
    }
    // One event for the whole call, however many cells came or went.
    Changed();
}

// Brings the touching borders of both neighbours into line with the changed cell, then reports the
// change. SetBorders on a neighbour re-enters this method, but the shared border already agrees by
// then, so the nested call flips nothing back. Example: cell 0 gains bsRight, cell 1 gains bsLeft,
// and the frame's OnChange fires twice, first for cell 1 and then for cell 0.
void TZolRowFrame::CellChanged(TCell& cell)
{
    int i = 0;
    while (i < GetCellCount() && m_cells[std::size_t(i)].get() != &cell)
        ++i;
    if (i < GetCellCount() - 1) {
        TCell& next = *m_cells[std::size_t(i + 1)];
        const bool right = BorderSetHas(cell.Borders(), bsRight);
        // The two bits are known to differ, so the exclusive or makes them agree and leaves the
        // neighbour's other borders alone.
        if (right != BorderSetHas(next.Borders(), bsLeft))
            next.SetBorders(next.Borders() ^ BorderSetOf(bsLeft));
    }
    if (i > 0 && i < GetCellCount()) {
        TCell& previous = *m_cells[std::size_t(i - 1)];
        const bool left = BorderSetHas(cell.Borders(), bsLeft);
        if (left != BorderSetHas(previous.Borders(), bsRight))
            previous.SetBorders(previous.Borders() ^ BorderSetOf(bsRight));
    }
    Changed();
}

std::unique_ptr<TZolRowFrame> TZolRowFrame::Clone() const
{
    auto copy = std::make_unique<TZolRowFrame>();
    copy->OnChange = OnChange;
    // The constructor has put in one default cell, which must go before the twins are added.
    copy->m_cells.clear();
    for (const auto& cell : m_cells) {
        auto twin = std::make_unique<TCell>();
        twin->SetEdge(cell->Edge());
        twin->SetBorders(cell->Borders());
        twin->SetGrayBackground(cell->GrayBackground());
        twin->SetLineWidth(cell->LineWidth());
        // Connected only after the setters above, since the copy already has the original's change
        // handler and would call it for every twin.
        copy->Connect(*twin);
        copy->m_cells.push_back(std::move(twin));
    }
    return copy;
}

bool TZolRowFrame::Equals(const TZolRowFrame& other) const
{
    if (&other == this)
        return true;
    if (other.GetCellCount() != GetCellCount())
        return false;
    for (int i = 0; i < GetCellCount(); ++i) {
        const TCell& a = GetCell(i);
        const TCell& b = other.GetCell(i);
        // LineWidth is left out here, as it is in CellsData; DrawsAs adds it.
        if (a.Edge() != b.Edge() || a.Borders() != b.Borders() || a.GrayBackground() != b.GrayBackground())
            return false;
    }
    return true;
}

bool TZolRowFrame::DrawsAs(const TZolRowFrame& other) const
{
    if (!Equals(other))
        return false;
    for (int i = 0; i < GetCellCount(); ++i) {
        if (GetCell(i).LineWidth() != other.GetCell(i).LineWidth())
            return false;
    }
    return true;
}

int TZolRowFrame::RowFrameTop() const
{
    // One cell with a top border is enough to give the whole row its room; several do not add up.
    for (const auto& cell : m_cells) {
        if (BorderSetHas(cell->Borders(), bsTop))
            return kRowFrameRuleRoom;
    }
    return 0;
}

int TZolRowFrame::RowFrameBottom() const
{
    // Judged apart from the top, so a row with only bottom borders gets no room above.
    for (const auto& cell : m_cells) {
        if (BorderSetHas(cell->Borders(), bsBottom))
            return kRowFrameRuleRoom;
    }
    return 0;
}

void TZolRowFrame::Draw(QPainter& canvas, const QRect& rect, int res) const
{
    TFrameFillBatch fills;
    const QColor black(Qt::black);
    const int top = rect.top();
    const int bottom = rect.bottom();
    int left = rect.left();
    for (int i = 0; i < GetCellCount(); ++i) {
        const TCell& cell = GetCell(i);
        const bool last = i == GetCellCount() - 1;
        // Measured from the row's left end and not from the previous cell, so rounding errors do
        // not add up across the row.
        const int right = last ? rect.right() : rect.left() + FrameMmToPixels(cell.Edge(), res);
        if (cell.GrayBackground() > 0)
            fills.Add(left, top, right, bottom, FrameGrayColor(cell.GrayBackground()));
        // Points to pixels: a 1 point line at 300 dpi is 1 / 72 * 300, about 4.17 before rounding.
        // The rules below grow inward from the cell's edges by this width.
        const int w = RoundUnits(cell.LineWidth() / 72 * res);
        const TBorderSet borders = cell.Borders();
        if (BorderSetHas(borders, bsLeft))
            fills.Add(left, top, left + w, bottom, black);
        if (BorderSetHas(borders, bsTop))
            fills.Add(left, top, right, top + w, black);
        // Between two cells the next cell's left border stands for this one's right border.
        if (last && BorderSetHas(borders, bsRight))
            fills.Add(right - w, top, right, bottom, black);
        if (BorderSetHas(borders, bsBottom))
            fills.Add(left, bottom - w, right, bottom, black);
        left = right;
    }
    fills.Paint(canvas);
}

QString TZolRowFrame::GetRtfBorders() const
{
    if (GetCellCount() != 1)
        return {};
    const TCell& cell = GetCell(0);
    // RTF gives border widths in twips, 20 to the point, so the default 1 point line is written as
    // 20.
    const QString width = QString::number(RoundUnits(cell.LineWidth() * 20));
    QString text;
    // The background code takes a colour table index, so the exported table must hold the gray
    // steps from 16 on: gray 30 gives 19, gray 100 gives 26.
    if (cell.GrayBackground() > 0)
        text = QStringLiteral("\\cbpat") + QString::number(RoundUnits(cell.GrayBackground() / 10.0) + 16);
    const std::pair<TBorderSides, const char*> sides[] = {
        {bsTop, "\\brdrt"}, {bsBottom, "\\brdrb"}, {bsRight, "\\brdrr"}, {bsLeft, "\\brdrl"}};
    for (const auto& [side, code] : sides) {
        if (BorderSetHas(cell.Borders(), side))
            text += QLatin1String(code) + QStringLiteral("\\brdrs\\brdrw") + width + QStringLiteral("\\brsp20");
    }
    if (!text.isEmpty())
        text += QStringLiteral("\\plain");
    return text;
}

bool TZolRowFrame::CellsStored() const
{
    if (GetCellCount() > 1)
        return true;
    // What is left out matches the cell the constructor makes, apart from Edge and LineWidth,
    // which do not count here.
    const TCell& only = GetCell(0);
    return only.GrayBackground() > 0 || only.Borders() != 0;
}

QByteArray TZolRowFrame::CellsData() const
{
    QByteArray data;
    RowFrameAppend16(data, GetCellCount());
    for (const auto& cell : m_cells) {
        RowFrameAppend16(data, cell->Edge());
        for (TBorderSides side : {bsLeft, bsTop, bsRight, bsBottom})
            data.append(BorderSetHas(cell->Borders(), side) ? '\1' : '\0');
        RowFrameAppend16(data, cell->GrayBackground());
    }
    return data;
}

void TZolRowFrame::SetCellsData(const QByteArray& data)
{
    const int count = data.size() >= 2 ? RowFrameRead16(data, 0) : 0;
    // The size must fit the count exactly: two cells need 2 + 2 * 8 = 18 bytes. Missing and
    // surplus bytes are both refused, which also keeps the reads below inside data.
    if (count < 1 || data.size() != 2 + qsizetype(count) * kStoredCellSize)
        throw vn::EReadError(QStringLiteral("TZolRowFrame.Cells: the cell data is damaged"));
    std::vector<std::unique_ptr<TCell>> cells;
    for (int i = 0; i < count; ++i) {
        const qsizetype pos = 2 + qsizetype(i) * kStoredCellSize;
        auto cell = std::make_unique<TCell>();
        cell->SetEdge(RowFrameRead16(data, pos));
        TBorderSet borders = 0;
        for (TBorderSides side : {bsLeft, bsTop, bsRight, bsBottom}) {
            // The side's enum value serves as the byte offset, so it must match the order in which
            // CellsData appends the flags.
            if (data.at(pos + 2 + side) != 0)
                borders |= BorderSetOf(side);
        }
        cell->SetBorders(borders);
        // A stored gray above 100 raises EArgumentError here; the frame's own cells are still
        // untouched, as the new ones sit in a local list.
        cell->SetGrayBackground(RowFrameRead16(data, pos + 6));
        cells.push_back(std::move(cell));
    }
    m_cells = std::move(cells);
    for (const auto& cell : m_cells)
        Connect(*cell);
    Changed();
}
