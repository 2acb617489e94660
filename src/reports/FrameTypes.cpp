#include "reports/FrameTypes.h"

#include "System/Base/DecimalRounding.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

constexpr int kFullResolution = 300;
// Rounded corners are cut by an ellipse of 30 x 30 units.
constexpr double kCornerRadius = 15;

} // namespace

int RoundUnits(double value)
{
    return int(RoundHalfEven(0, value));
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
