#include "reports/FrameTypes.h"

#include "System/Base/DecimalRounding.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kFullResolution = 300;
// Rounded corners are cut by an ellipse of 30 x 30 units.
constexpr double kCornerRadius = 15;

} // namespace

int RoundUnits(double value)
{
    // Every frame, row and cell edge is rounded here. A double less its floor is exact, and a
    // double is never near enough to a half for the base routine's tolerance to tell, so halves
    // to even by hand give its result without its extended precision.
    if (!(std::abs(value) < 1.0e15))
        return int(RoundHalfEven(0, value));
    const double whole = std::floor(value);
    const double rest = value - whole;
    auto rounded = static_cast<long long>(whole);
    if (rest > 0.5 || (rest == 0.5 && (rounded & 1) != 0))
        ++rounded;
    return int(rounded);
}

int FrameLineWidth(int width, int res)
{
    if (res <= 0 || res >= kFullResolution)
        return width;
    // Ceil(300 / res) in whole numbers.
    const int least = (kFullResolution + res - 1) / res;
    return std::max(width, least);
}

QColor FrameGrayColor(int percent)
{
    const int level = 255 - RoundUnits(percent / 100.0 * 255);
    return QColor(level, level, level);
}

void FrameFillEdges(QPainter& canvas, int left, int top, int right, int bottom, const QColor& color)
{
    if (right <= left || bottom <= top)
        return;
    canvas.fillRect(QRect(left, top, right - left, bottom - top), color);
}

void TFrameFillBatch::Add(int left, int top, int right, int bottom, const QColor& color)
{
    if (right <= left || bottom <= top)
        return;
    const QRect rect(left, top, right - left, bottom - top);
    // The latest run of the colour, unless a run of another colour after it lies under the new
    // fill: that run is painted later, so it would cover what was painted over it.
    TColorRun* target = nullptr;
    for (auto run = m_runs.rbegin(); run != m_runs.rend(); ++run) {
        if (run->Color == color) {
            target = &*run;
            break;
        }
        if (std::any_of(run->Rects.begin(), run->Rects.end(), [&](const QRect& r) { return r.intersects(rect); }))
            break;
    }
    if (target)
        target->Rects.push_back(rect);
    else
        m_runs.push_back({color, {rect}});
}

void TFrameFillBatch::Paint(QPainter& canvas)
{
    if (m_runs.empty())
        return;
    const QPen oldPen = canvas.pen();
    const QBrush oldBrush = canvas.brush();
    canvas.setPen(Qt::NoPen);
    for (const TColorRun& run : m_runs) {
        canvas.setBrush(run.Color);
        canvas.drawRects(run.Rects.data(), int(run.Rects.size()));
    }
    canvas.setBrush(oldBrush);
    canvas.setPen(oldPen);
    m_runs.clear();
}

void FrameFillRounded(QPainter& canvas, int left, int top, int right, int bottom, const QColor& color)
{
    if (right <= left || bottom <= top)
        return;
    QPainterPath path;
    path.addRoundedRect(QRectF(left, top, right - left, bottom - top), kCornerRadius, kCornerRadius);
    canvas.fillPath(path, color);
}

int FrameMmToPixels(double mm, int res)
{
    return RoundUnits(mm * res / 25.4);
}
