#pragma once

#include <QColor>
#include <QRect>
#include <cstdint>
#include <vector>

class QPainter;

// The sides of a framed box and what the field frame, the page frame and the row frame share
// when they draw. Lengths are device units of the canvas drawn on.

enum TBorderSides : std::uint8_t { bsLeft, bsTop, bsRight, bsBottom };

// A set of TBorderSides: bit (1 << side), so left 1, top 2, right 4, bottom 8.
using TBorderSet = std::uint8_t;

constexpr TBorderSet BorderSetOf(TBorderSides side)
{
    return TBorderSet(1u << side);
}

constexpr bool BorderSetHas(TBorderSet set, TBorderSides side)
{
    return (set & BorderSetOf(side)) != 0;
}

inline constexpr TBorderSet kAllBorders = 0x0F;

// A length in whole units, halves to the even neighbour.
int RoundUnits(double value);

// A border of width w stays visible on a coarse canvas: below 300 dpi it is at least
// Ceil(300 / res) wide. A resolution of 0 or less is taken as 300, as no line can be scaled by it.
int FrameLineWidth(int width, int res);

// White less Round(percent / 100 x 255) in each of red, green and blue (halves to even, so 50 is
// 127).
QColor FrameGrayColor(int percent);

// Fills from (left, top) up to but not including (right, bottom).
void FrameFillEdges(QPainter& canvas, int left, int top, int right, int bottom, const QColor& color);

// Fills a rectangle with corners rounded by a 30 x 30 ellipse, from (left, top) up to but not
// including (right, bottom).
void FrameFillRounded(QPainter& canvas, int left, int top, int right, int bottom, const QColor& color);

// Round(mm x res / 25.4), halves to even.
int FrameMmToPixels(double mm, int res);

// Fills of solid colours gathered and painted with as few painter calls as the result allows: a
// fill joins the earlier fills of its colour unless it overlaps a fill of another colour made
// since, so what ends up on the page is what filling one by one in the order given paints. A
// printer document gains most: each single fill costs it a change of pen and brush and back.
class TFrameFillBatch
{
public:
    // Fills from (left, top) up to but not including (right, bottom); nothing when empty.
    void Add(int left, int top, int right, int bottom, const QColor& color);
    // Paints the gathered fills without pen, leaves pen and brush as they were, and starts anew.
    void Paint(QPainter& canvas);

private:
    struct TColorRun
    {
        QColor Color;
        std::vector<QRect> Rects;
    };
    std::vector<TColorRun> m_runs;
};
