/*
 * Supplies the start page's theme colours, lightens or darkens a colour by a percentage, and
 * paints flat outlined boxes.
 */
#include "shell/StartPageColors.h"

#include <QPainter>
#include <QRect>
#include <algorithm>

QColor ThemeColor(TStartPageThemeColor theme)
{
    switch (theme) {
    case TStartPageThemeColor::tcDarkBlue: return QColor(0, 86, 137);
    case TStartPageThemeColor::tcLightBlue: return QColor(14, 121, 190);
    case TStartPageThemeColor::tcDarkGreen: return QColor(75, 130, 41);
    case TStartPageThemeColor::tcLightGreen: return QColor(110, 205, 154);
    case TStartPageThemeColor::tcRed: return QColor(221, 18, 84);
    case TStartPageThemeColor::tcGray: return QColor(107, 106, 112);
    }
    return QColor(0, 86, 137);
}

QColor AdjustColor(const QColor& colour, int percent)
{
    // Integer arithmetic: 137 at -20 gives 137 - 27 = 110. The result is built from red, green and
    // blue alone, so it is opaque.
    const auto shade = [percent](int channel) { return std::clamp(channel + channel * percent / 100, 0, 255); };
    return QColor(shade(colour.red()), shade(colour.green()), shade(colour.blue()));
}

namespace startpage {
void DrawBox(QPainter& painter, const QRect& rect, const QColor& brush, const QColor& pen)
{
    if (rect.isEmpty())
        return;
    painter.fillRect(rect, brush);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws drawRect one pixel wider and higher than its rectangle, hence the
    // shrink.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}
} // namespace startpage
