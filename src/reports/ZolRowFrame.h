#pragma once

#include "reports/FrameTypes.h"
#include "platform/Reflect.h"

#include <QByteArray>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

// One cell of a ruled table row.
class TCell
{
public:
    // Right edge in mm from the left of the row frame; the last cell ignores it and runs to the
    // row's right end.
    int Edge() const { return m_edge; }
    void SetEdge(int value) { m_edge = value; }
    TBorderSet Borders() const { return m_borders; }
    void SetBorders(TBorderSet value);
    // 0..100 percent.
    int GrayBackground() const { return m_grayBackground; }
    void SetGrayBackground(int value);
    // Border line width in points.
    double LineWidth() const { return m_lineWidth; }
    void SetLineWidth(double value) { m_lineWidth = value; }

    // Fired after every effective change of Borders or GrayBackground.
    std::function<void(TCell&)> OnChange;

private:
    int m_edge = 0;
    TBorderSet m_borders = 0;
    int m_grayBackground = 0;
    double m_lineWidth = 1.0;
};

// The rules of one printed table row: the row is cut into cells at given positions, each with its
// own borders, line width and gray background. A border between two cells is kept the same from
// both sides: one cell's right border is the next cell's left border. Never without a cell.
class TZolRowFrame : public vn::Reflectable
{
    VN_REFLECTABLE
public:
    TZolRowFrame();
    TZolRowFrame(const TZolRowFrame&) = delete;
    TZolRowFrame& operator=(const TZolRowFrame&) = delete;

    int GetCellCount() const { return int(m_cells.size()); }
    // An index outside the cells raises.
    TCell& GetCell(int index);
    const TCell& GetCell(int index) const;
    // Growing appends cells (a new cell gets the left border when the one before has the right
    // border); shrinking drops cells from the end and clears the new last cell's Edge. A count
    // below 1 raises and changes nothing.
    void SetCellCount(int count);

    // Fired after a change of the cell count or of any cell.
    std::function<void(TZolRowFrame&)> OnChange;

    // A new frame with the same change handler and copies of all cells.
    std::unique_ptr<TZolRowFrame> Clone() const;
    // The same cell count with equal Edge, Borders and GrayBackground in every cell.
    bool Equals(const TZolRowFrame& other) const;
    // Equals, and the same LineWidth in every cell: a copy of either draws the same.
    bool DrawsAs(const TZolRowFrame& other) const;

    // The room the row's rules take above and below the row's text.
    int RowFrameTop() const;
    int RowFrameBottom() const;

    // Draws the cells across rect (right() and bottom() as the row's right and bottom edges) at
    // res dots per inch.
    void Draw(QPainter& canvas, const QRect& rect, int res) const;
    // The paragraph border codes of a one-cell frame for the RTF export; empty otherwise.
    QString GetRtfBorders() const;

    // The streamed "Cells" property: a 16-bit count, then per cell a 16-bit Edge, a byte each for
    // left, top, right and bottom (1 set, 0 not), and a 16-bit GrayBackground (little-endian).
    QByteArray CellsData() const;
    // A frame of one cell without borders and gray is not stored.
    bool CellsStored() const;
    // Replaces all cells; data that does not hold whole cells raises vn::EReadError and changes
    // nothing.
    void SetCellsData(const QByteArray& data);

private:
    // Makes the frame hear the cell's changes.
    void Connect(TCell& cell);
    void CellChanged(TCell& cell);
    void Changed();

    std::vector<std::unique_ptr<TCell>> m_cells;
};
