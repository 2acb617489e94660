#pragma once

#include <QColor>

class QPainter;
class QRect;

// The flat palette of the start page, the support panel and the navigation bar.
enum class TStartPageThemeColor { tcDarkBlue, tcLightBlue, tcDarkGreen, tcLightGreen, tcRed, tcGray };

QColor ThemeColor(TStartPageThemeColor theme);

// Changes each channel c to c + c * percent / 100 (the division truncating toward zero), kept
// within 0..255: -20 darkens by a fifth.
QColor AdjustColor(const QColor& colour, int percent);

namespace startpage {
inline const QColor kBackground{0xF5, 0xF5, 0xF5};
inline const QColor kHighlight{0xCE, 0xE7, 0xF7};
inline const QColor kGrayText{0x80, 0x80, 0x80};
inline const QColor kSeparator{0xA8, 0xA8, 0xA8};

// Fills the rectangle with the brush and draws its one-pixel outline inside it with the pen,
// as a window rectangle is drawn: the outline covers the first and the last row and column.
void DrawBox(QPainter& painter, const QRect& rect, const QColor& brush, const QColor& pen);
} // namespace startpage
